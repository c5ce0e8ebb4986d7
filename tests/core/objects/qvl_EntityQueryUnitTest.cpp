// The local rules of entity queries, in a program that never connects: a
// query is built, copied and given parameters before any ORB exists.
#include "tests/support/PublicFailure.h"

#include <qvl/qvl_EntityQuery.h>

#include <gtest/gtest.h>

#include <string>

namespace {
namespace entity_query_unit_test {

using qvl_test::Failure;
using qvl_test::failureOf;

// Message and first trace line of every failed execute in this program.
const char *const kExecuteFailed = "Could not execute the entity query. ";
const char *const kCaughtUser = "Caught an qvl_UserException exception in the qvl_EntityQuery::execute method. ";

TEST(EntityQueryUnitTest, QueryTexts)
{
    struct Case {
        bool count;
        const char *clause;
        const char *text;
    };
    // With an empty clause the text is "SELECT <type> " with a trailing space. With a clause,
    // "WHERE " and the clause follow, for example "SELECT COUNT(EpiWell_Well) WHERE ...". Count
    // mode only wraps the type in COUNT(...).
    const Case cases[] = {
        {false, "", "SELECT EpiWell_Well "},
        {true, "", "SELECT COUNT(EpiWell_Well) "},
        {false, "EpiWell_Well.project.name = :prjname",
         "SELECT EpiWell_Well WHERE EpiWell_Well.project.name = :prjname"},
        {true, "EpiWell_Well.project.name = :prjname",
         "SELECT COUNT(EpiWell_Well) WHERE EpiWell_Well.project.name = :prjname"},
    };
    for (const Case &c : cases) {
        // A fresh default query for each case, so no earlier setting carries over.
        qvl_EntityQuery query;
        query.setEntityType("EpiWell_Well");
        query.setCountQueryFlag(c.count);
        query.setWhereClause(c.clause);
        EXPECT_EQ(c.text, std::string(query.getQueryString().value()));
    }
}

TEST(EntityQueryUnitTest, ANewQueryHasNoResult)
{
    // A default query is in entity mode with no result. Both getters refuse with "Result is not
    // available."
    qvl_EntityQuery query;
    EXPECT_FALSE(query.isResultAvailable());
    EXPECT_FALSE(query.isCountQueryFlag());
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Could not return the count result of the entity query. ",
                       {"Caught an qvl_UserException exception in the qvl_EntityQuery::getCount method. ",
                        "Result is not available. "}}),
              failureOf([&] { query.getCount(); }));
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Could not return the entity array result of the entity query. ",
                       {"Caught an qvl_UserException exception in the qvl_EntityQuery::getEntityResult method. ",
                        "Result is not available. "}}),
              failureOf([&] { query.getEntityResult(); }));
}

TEST(EntityQueryUnitTest, ExecuteNeedsATypeAndASession)
{
    qvl_EntityQuery query;
    // The type is checked before the session: with neither set, the type message comes first.
    EXPECT_EQ((Failure{"qvl_UserException", kExecuteFailed, {kCaughtUser, "No entity type has been set. "}}),
              failureOf([&] { query.execute(); }));
    query.setEntityType("EpiWell_Well");
    EXPECT_EQ((Failure{"qvl_UserException", kExecuteFailed, {kCaughtUser, "No session has been set. "}}),
              failureOf([&] { query.execute(); }));
    // A default query holds nil session and project-set wrappers.
    EXPECT_TRUE(query.getSession().isNil());
    EXPECT_TRUE(query.getProjectSet().isNil());
}

TEST(EntityQueryUnitTest, LimitAndParametersWithoutAConnection)
{
    qvl_EntityQuery query;
    // The limit starts at 0, and each setLimit replaces the previous value.
    EXPECT_EQ(0u, query.getLimit());
    query.setLimit(10);
    EXPECT_EQ(10u, query.getLimit());
    query.setLimit(7);
    EXPECT_EQ(7u, query.getLimit());
    query.addParameter(":prjname", "Troll");
    query.addParameter("pair", qvl_StringPair("licence", "PL 054"));
    // A nil session can be stored. Only execute refuses it.
    query.setSession(qvl_Session());

    // Copies rebuild the parameters from the other's.
    qvl_EntityQuery copy(query);
    EXPECT_EQ(7u, copy.getLimit());
    qvl_EntityQuery assigned;
    assigned = copy;
    // Self-assignment must leave the parameters intact, so the limit is still 7.
    assigned = assigned;
    EXPECT_EQ(7u, assigned.getLimit());
    // Changing the assigned query's limit must not reach the query it descends from.
    assigned.setLimit(3);
    EXPECT_EQ(7u, query.getLimit()) << "a copy's parameters are its own";
}

TEST(EntityQueryUnitTest, CountModeAndEntityTypeChanges)
{
    qvl_EntityQuery query;
    query.setCountQueryFlag(true);
    EXPECT_TRUE(query.isCountQueryFlag());
    query.setEntityType("EpiWell_Well");
    EXPECT_EQ("EpiWell_Well", std::string(query.getEntityType().value()));
    // The count flag and the type survive copying, so the copy builds the COUNT form.
    qvl_EntityQuery copy(query);
    EXPECT_TRUE(copy.isCountQueryFlag());
    EXPECT_EQ("SELECT COUNT(EpiWell_Well) ", std::string(copy.getQueryString().value()));
}

} // namespace entity_query_unit_test
} // namespace
