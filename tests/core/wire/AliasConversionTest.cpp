// Aliases between the library's value and the servers' struct: the scope
// keeps its number both ways and a number of no scope is refused.
#include "core/wire/AliasConversion.h"

#include <gtest/gtest.h>

namespace {
namespace alias_conversion_test {

// Scopes 0 to 2 each cross to the library struct and back; the loop checks the scope number on
// both trips and the host, login and OS type texts on the way out.
TEST(AliasConversion, ScopesKeepTheirNumbers)
{
    for (int number = 0; number <= 2; ++number) {
        EpUser::AliasInfo sent;
        sent.host = "h.example";
        sent.login = "me";
        sent.osType = "UNIX";
        sent.scope = static_cast<EpUser::AccountScope>(number);
        const qvl_AliasInfo alias = qvl_alias::toAliasInfo(sent);
        EXPECT_STREQ(alias.host.value(), "h.example");
        EXPECT_STREQ(alias.login.value(), "me");
        EXPECT_STREQ(alias.osType.value(), "UNIX");
        EXPECT_EQ(static_cast<int>(alias.scope), number);
        const EpUser::AliasInfo back = qvl_alias::toIdl(alias);
        EXPECT_EQ(static_cast<int>(back.scope), number);
        EXPECT_STREQ(back.host.in(), "h.example");
    }
}

TEST(AliasConversion, AScopeOfNoNumberIsRefused)
{
    EpUser::AliasInfoSeq sent;
    sent.length(2);
    sent[0].scope = EpUser::qvAS_GLOBAL;
    // Element 1 carries 3, one past the last mapped scope, and element 0 maps normally. The whole
    // sequence conversion must still throw a system exception with the exact text, and must not
    // stop at the first element.
    sent[1].scope = static_cast<EpUser::AccountScope>(3);
    try {
        qvl_alias::toAliasInfos(sent);
        ADD_FAILURE() << "no exception";
    } catch (const qvl_SystemException &e) {
        EXPECT_STREQ(e.message.value(), "Couldn't map the returned scope. ");
    }
    qvl_AliasInfo alias;
    // The reverse direction refuses the same number 3 with a user exception instead, and its text
    // names the supplied AliasAccountScope parameter.
    alias.scope = static_cast<qvl_AliasInfo::AliasAccountScope>(3);
    try {
        qvl_alias::toIdl(alias);
        ADD_FAILURE() << "no exception";
    } catch (const qvl_UserException &e) {
        EXPECT_STREQ(e.message.value(), "Couldn't map the supplied AliasAccountScope parameter. ");
    }
}

} // namespace alias_conversion_test
} // namespace
