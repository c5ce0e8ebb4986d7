// qvl_Connection for an account that is no alias of any user.
#include "ConnectionTestBase.h"

#include <qvl/qvl_Connection.h>

#include "util/UserProfile.h"

namespace {
namespace connection_no_alias_test {

using qvl_test::Failure;
using qvl_test::failureOf;

// Checks what a connection does for an account with no registered alias. connect fails with a user
// exception whose reason asks for an alias and whose trace names the failed operation caught in
// connect. The failed connect leaves the connection unconnected. The profile lookups that connect
// relies on fail with the same reason. Unlike the connecting tests, the fixture here registers no
// local account, so no profile can be found.
class NoAliasTest : public qvl_test::ConnectionTestBase {};

TEST_F(NoAliasTest, ConnectSaysToRegisterAnAlias)
{
    qvl_Connection connection(noArguments());
    EXPECT_EQ(
        failureOf([&] { connection.connect(); }),
        (Failure{"qvl_UserException",
                 "Could not obtain user information:  Make sure an alias is registered for this account.",
                 {"Caught an EpTypes::FailedOperationException exception in the qvl_Connection::connect method. "}}));
    // A failed connect must not leave the connection reporting itself connected.
    EXPECT_FALSE(connection.isConnected());
}

TEST_F(NoAliasTest, SoDoTheLookupsBelowIt)
{
    qvl_Connection connection(noArguments());
    try {
        // The returned profile is released at once. Reaching the next line means the lookup
        // succeeded, which this test counts as a failure.
        CORBA::release(qvl_util::getUserProfile());
        FAIL() << "no exception";
    } catch (const EpTypes::FailedOperationException &e) {
        EXPECT_STREQ(e.reason.in(),
                     "Could not obtain user information:  Make sure an alias is registered for this account.");
    }
    try {
        // The lookup for an explicit account words its reason slightly differently from the one
        // above: one space after the colon and no final full stop. Both texts are compared
        // exactly.
        CORBA::release(qvl_util::getUserProfileFor("other.example", "stranger", "Stranger-Pa55"));
        FAIL() << "no exception";
    } catch (const EpTypes::FailedOperationException &e) {
        EXPECT_STREQ(e.reason.in(),
                     "Could not obtain user information: Make sure an alias is registered for this account");
    }
    // After the failed lookups, the user server is reported as not running.
    EXPECT_FALSE(qvl_util::isUserServerRunning());
}

} // namespace connection_no_alias_test
} // namespace
