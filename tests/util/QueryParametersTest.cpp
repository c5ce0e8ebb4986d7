// Tests of the parameter table of entity queries. The program never
// connects: the first case builds and copies string anys before any
// connection arguments exist, which is what the lazy ORB set-up is for.
#include "foundation/Orb.h"
#include "tests/support/Reason.h"
#include "util/QueryParameters.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {
namespace query_parameters_test {

using qvl_util::QueryParameters;

// Every parameter of `parameters` by name, the value as a text that tells
// its type ("s:" string, "l:" long, "d:" double, "o:" object reference).
std::map<std::string, std::string> contents(const QueryParameters &parameters)
{
    CosPropertyService::Properties_var list = parameters.toProperties();
    std::map<std::string, std::string> result;
    for (CORBA::ULong i = 0; i < list->length(); ++i) {
        const CORBA::Any &value = list[i].property_value;
        const char *text = nullptr;
        CORBA::Long number = 0;
        CORBA::Double real = 0;
        std::string shown = "?";
        if (value >>= text)
            shown = std::string("s:") + text;
        else if (value >>= number)
            shown = "l:" + std::to_string(number);
        else if (value >>= real)
            shown = "d:" + std::to_string(real);
        else if (value.type()->kind() == CORBA::tk_objref)
            shown = std::string("o:") + value.type()->id();
        EXPECT_TRUE(result.emplace(list[i].property_name.in(), shown).second)
            << "name stored twice: " << list[i].property_name.in();
    }
    return result;
}

using Contents = std::map<std::string, std::string>;

// A session reference that names nothing reachable: storing it needs no
// server. Needs the process ORB, hence connection arguments (but no
// connection).
EpSession::Session_ptr unreachableSession()
{
    qvl_util::setConnectionArgs(qvl_cppUtil_Array<qvl_cppUtil::String>());
    CORBA::Object_var object = qvl_util::getOrb()->string_to_object("corbaloc:iiop:127.0.0.1:1/NoSuchSession");
    return EpSession::Session::_unchecked_narrow(object.in());
}

// Runs first in the program, in a process where no ORB was ever made.
TEST(QueryParameters, StringValuesAreCopiedBeforeAnyConnection)
{
    QueryParameters parameters;
    parameters.setDefaultResultType();
    parameters.setString(":prjname", "North Sea");
    CosPropertyService::Properties_var list = parameters.toProperties();
    const QueryParameters copy(list->get_buffer(), list->length());
    EXPECT_EQ(contents(copy), (Contents{{"ResultType", "s:EpEntity::EntitySeq"}, {":prjname", "s:North Sea"}}));
    // The library neither stored connection arguments nor kept an ORB.
    EXPECT_EQ(qvl_test::reasonOf([] { qvl_util::getOrb(); }), "A connection to Quorvel has not been established yet.");
}

TEST(QueryParameters, AFreshSetHoldsOnlyTheResultTypeOnceSet)
{
    QueryParameters parameters;
    EXPECT_TRUE(contents(parameters).empty());
    parameters.setDefaultResultType();
    CosPropertyService::Properties_var list = parameters.toProperties();
    ASSERT_EQ(list->length(), 1U);
    EXPECT_STREQ(list[0].property_name.in(), "ResultType");
    const char *type = nullptr;
    ASSERT_TRUE(list[0].property_value >>= type);
    EXPECT_STREQ(type, "EpEntity::EntitySeq");
}

TEST(QueryParameters, ALaterLimitReplacesTheEarlierOne)
{
    QueryParameters parameters;
    parameters.setLimit(5);
    parameters.setLimit(7);
    EXPECT_EQ(parameters.getLimit(), 7UL);
    EXPECT_EQ(contents(parameters), (Contents{{"Limit", "l:7"}}));
    // Stored as a 32-bit long; read back as the unsigned value set.
    parameters.setLimit(4000000000UL);
    EXPECT_EQ(parameters.getLimit(), 4000000000UL);
}

TEST(QueryParameters, LimitIsZeroWhenAbsentOrNotALong)
{
    EXPECT_EQ(QueryParameters().getLimit(), 0UL);
    CORBA::Any text, real, shortNumber;
    text <<= "12";
    real <<= CORBA::Double(12.0);
    shortNumber <<= CORBA::Short(12);
    for (const CORBA::Any *value : {&text, &real, &shortNumber}) {
        QueryParameters parameters;
        parameters.set("Limit", *value);
        EXPECT_EQ(parameters.getLimit(), 0UL);
    }
}

TEST(QueryParameters, NamesAreComparedByteForByte)
{
    QueryParameters parameters;
    parameters.setString("name", "lower");
    parameters.setString("Name", "capital");
    parameters.setString("", "empty");
    parameters.setString("name ", "blank");
    EXPECT_EQ(contents(parameters),
              (Contents{{"name", "s:lower"}, {"Name", "s:capital"}, {"", "s:empty"}, {"name ", "s:blank"}}));
    // The empty name is a name like any other: it can be replaced.
    parameters.setString("", "again");
    EXPECT_EQ(contents(parameters).at(""), "s:again");
    EXPECT_EQ(contents(parameters).size(), 4U);
}

TEST(QueryParameters, SessionIsStoredAndANilOneReplacesIt)
{
    QueryParameters parameters;
    EXPECT_TRUE(CORBA::is_nil(EpSession::Session_var(parameters.getSession())));
    EpSession::Session_var session = unreachableSession();
    parameters.setSession(session.in());
    EpSession::Session_var stored = parameters.getSession();
    ASSERT_FALSE(CORBA::is_nil(stored));
    EXPECT_TRUE(stored->_is_equivalent(session.in()));

    parameters.setSession(EpSession::Session::_nil());
    EXPECT_TRUE(CORBA::is_nil(EpSession::Session_var(parameters.getSession())));
    CosPropertyService::Properties_var list = parameters.toProperties();
    ASSERT_EQ(list->length(), 1U);
    EXPECT_STREQ(list[0].property_name.in(), "Session");
    CORBA::TypeCode_var type = list[0].property_value.type();
    EXPECT_TRUE(type->equivalent(EpSession::_tc_Session)) << "a nil reference of the session type";
    CORBA::Object_var object;
    const bool extracted = list[0].property_value >>= CORBA::Any::to_object(object.out());
    EXPECT_TRUE(!extracted || CORBA::is_nil(object));

    // A value of another type is no session.
    parameters.setString("Session", "not a reference");
    EXPECT_TRUE(CORBA::is_nil(EpSession::Session_var(parameters.getSession())));
}

TEST(QueryParameters, AListCopyKeepsEveryNameAndValue)
{
    QueryParameters original;
    original.setDefaultResultType();
    original.setLimit(12);
    original.setString(":prjname", "Troll");
    original.setString("", "");
    CORBA::Any real;
    real <<= CORBA::Double(2.5);
    original.set("depth", real);
    for (int i = 0; i < 60; ++i) // enough to make the table grow
        original.setString(("p" + std::to_string(i)).c_str(), std::to_string(i * i).c_str());
    const Contents expected = contents(original);
    ASSERT_EQ(expected.size(), 65U);

    CosPropertyService::Properties_var list = original.toProperties();
    const QueryParameters copy(list->get_buffer(), list->length());
    EXPECT_EQ(contents(copy), expected);
    EXPECT_EQ(copy.getLimit(), 12UL);

    EXPECT_TRUE(contents(QueryParameters(nullptr, 3)).empty());
}

TEST(QueryParameters, AStoredAnyIsReadBackAsACopy)
{
    qvl_util::NVPList list;
    CORBA::Any value;
    value <<= "Brent group";
    list.add("formation", value);
    value <<= "changed afterwards";
    CORBA::Any_var read = list.get("formation");
    const char *text = nullptr;
    ASSERT_TRUE(read.in() >>= text);
    EXPECT_STREQ(text, "Brent group");
    CORBA::Any_var missing = list.get("Formation");
    CORBA::TypeCode_var type = missing->type();
    EXPECT_EQ(type->kind(), CORBA::tk_null);
}

} // namespace query_parameters_test
} // namespace
