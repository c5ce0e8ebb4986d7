// Attribute queries: their parameters, scope and failures, and their run
// over the data servers of attribute_query_fixture.json, where the projects
// North and East lie on one data server, South on a second, Twin on a
// third that reports the first one's store name, Lonely on a server without
// a data source and Orphan in an installation without a server.
#include "tests/support/SessionTestBase.h"

#include "foundation/Orb.h"

#include <qvl/qvl_AttributeQuery.h>
#include <qvl/qvl_Unit.h>
#include <qvl/qvl_UnitMeasureSet.h>

#include <qvl/cppUtil/Key.h>

#include <CosLifeCycle.hh>
#include <EpQuery.hh>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {
namespace attribute_query_test {

using qvl_idl_test::argument;
using qvl_test::Failure;
using qvl_test::failureOf;
using qvl_test::Texts;

// The query text most tests run; getQueryString is expected to give it back unchanged.
const char *const kPicks = "SELECT depth FROM Picks";
// The opening texts of the expected failure message and trace entries of execute, shared by the
// cases below.
const char *const kExecute = "Exception in method qvl_AttributeQuery::execute";
const char *const kCaughtUser = "Caught an qvl_UserException exception.";
const char *const kCaughtSystem = "Caught an qvl_SystemException exception.";

// A project identifier of store type GeoStore; installation and project must match names the
// fixture knows, such as north and North.
qvl_ProjectIdentifier geo(const char *installation, const char *project)
{
    return qvl_ProjectIdentifier("GeoStore", installation, project);
}

// Keeps the order given, which matters: table calls list their projects in scope order.
qvl_Array<qvl_ProjectIdentifier> scopeOf(std::initializer_list<qvl_ProjectIdentifier> projects)
{
    qvl_Array<qvl_ProjectIdentifier> scope;
    for (const qvl_ProjectIdentifier &project : projects)
        scope.addElement(project);
    return scope;
}

template <class T>
qvl_Array<T> arrayOf(std::initializer_list<T> values)
{
    qvl_Array<T> array;
    for (const T &value : values)
        array.addElement(value);
    return array;
}

std::vector<std::string> texts(const qvl_Array<qvl_cppUtil::String> &array)
{
    return qvl_test::textsOf(array);
}

// The depths of every row, read through the combined result.
std::vector<double> depthsOf(qvl_ResultSet result)
{
    std::vector<double> depths;
    // Each next() may fetch another batch from a server, which is what the getData counts in the
    // tests below measure; column 1 holds the depth.
    while (result.next())
        depths.push_back(result.getDouble(1u));
    return depths;
}

// Sets the text first and the scope second, without running the query; setting a text later clears
// the parameters set so far.
qvl_AttributeQuery picksQuery(const qvl_Array<qvl_ProjectIdentifier> &scope, const char *text = kPicks)
{
    qvl_AttributeQuery query;
    query.setQueryString(text);
    query.setQueryScope(scope);
    return query;
}

// ---- Local rules: no server ----

TEST(AttributeQueryLocalTest, ParameterTexts)
{
    // Each case applies one setter at position 1, then expects its text both from
    // getParameterStringValue and as the only entry of getParameters.
    struct Case {
        const char *what;
        std::function<void(qvl_AttributeQuery &)> set;
        const char *text;
    };
    const std::vector<Case> cases = {
        {"point", [](qvl_AttributeQuery &q) { q.setPoint(1, qvl_CoordPoint(1, 2, 3)); },
         "[x = 1.000000, y = 2.000000, z = 3.000000]"},
        {"booleans",
         [](qvl_AttributeQuery &q) {
             q.setBooleanSeq(1, arrayOf<bool>({true, false}));
         },
         "[TRUE, FALSE]"},
        {"boolean", [](qvl_AttributeQuery &q) { q.setBoolean(1, false); }, "FALSE"},
        {"double", [](qvl_AttributeQuery &q) { q.setDouble(1, 1.5); }, "1.500000"},
        {"float", [](qvl_AttributeQuery &q) { q.setFloat(1, 0.25f); }, "0.250000"},
        {"long", [](qvl_AttributeQuery &q) { q.setLong(1, INT32_MIN); }, "-2147483648"},
        {"ulong", [](qvl_AttributeQuery &q) { q.setULong(1, UINT32_MAX); }, "4294967295"},
        {"string", [](qvl_AttributeQuery &q) { q.setString(1, "North"); }, "North"},
        {"doubles",
         [](qvl_AttributeQuery &q) {
             q.setDoubleSeq(1, arrayOf<double>({1.5, 2}));
         },
         "[1.500000, 2.000000]"},
        {"floats", [](qvl_AttributeQuery &q) { q.setFloatSeq(1, arrayOf<float>({0.5f})); }, "[0.500000]"},
        {"no longs", [](qvl_AttributeQuery &q) { q.setLongSeq(1, qvl_Array<long>()); }, "[]"},
        {"ulongs",
         [](qvl_AttributeQuery &q) {
             q.setULongSeq(1, arrayOf<unsigned long>({1, 2}));
         },
         "[1, 2]"},
        {"strings",
         [](qvl_AttributeQuery &q) {
             // Unlike every other sequence here, a string sequence is expected without brackets:
             // "a, b".
             q.setStringSeq(1, arrayOf<qvl_cppUtil::String>({"a", "b"}));
         },
         "a, b"},
        {"points", [](qvl_AttributeQuery &q) { q.setPointSeq(1, arrayOf<qvl_CoordPoint>({qvl_CoordPoint(0, 0, 1)})); },
         "[[x = 0.000000, y = 0.000000, z = 1.000000]]"},
    };
    // A fresh query for each case, so no parameter carries over from the case before.
    for (const Case &c : cases) {
        qvl_AttributeQuery query;
        c.set(query);
        EXPECT_EQ(c.text, std::string(query.getParameterStringValue(1).value())) << c.what;
        EXPECT_EQ((Texts{c.text}), texts(query.getParameters())) << c.what;
    }
}

TEST(AttributeQueryLocalTest, ParametersGrowToTheirPosition)
{
    // Positions start at 1; setting position 3 first fills positions 1 and 2 with the placeholder
    // "Not supported", and a later set at 1 replaces only that slot.
    qvl_AttributeQuery query;
    query.setLong(3, 7);
    EXPECT_EQ((Texts{"Not supported", "Not supported", "7"}), texts(query.getParameters()));
    query.setString(1, "x");
    EXPECT_EQ((Texts{"x", "Not supported", "7"}), texts(query.getParameters()));

    // A new text starts without parameters.
    query.setQueryString(kPicks);
    EXPECT_TRUE(texts(query.getParameters()).empty());
}

TEST(AttributeQueryLocalTest, ParameterFailures)
{
    // The expected failure of a setter: the parameter kind in the message, then a two-entry trace
    // naming the setter and giving the detail.
    const auto setterFailure = [](const char *kind, const char *method, const char *detail) {
        return Failure{
            "qvl_UserException",
            std::string("Could not set the ") + kind + " parameter of the attribute query. ",
            {std::string("Caught an qvl_UserException exception in the qvl_AttributeQuery::") + method + " method. ",
             detail}};
    };
    // Index 0 is out of bound because positions start at 1.
    const char *const kBound = "Parameter index out of bound.";
    qvl_AttributeQuery query;
    EXPECT_EQ(setterFailure("Long", "setLong", kBound), failureOf([&] { query.setLong(0, 7); }));
    EXPECT_EQ(setterFailure("PointSeq", "setPointSeq", kBound),
              failureOf([&] { query.setPointSeq(0, qvl_Array<qvl_CoordPoint>()); }));

    // Values that do not fit the 32 bits they travel in are refused, not cut.
    EXPECT_EQ(setterFailure("Long", "setLong",
                            "The parameter cannot take the value 2147483648: a long value travels in 32 bits."),
              failureOf([&] { query.setLong(1, 2147483648L); }));
    // -2147483649 is one below the smallest 32-bit signed value, and 2147483648 above is one past
    // the largest.
    EXPECT_EQ(setterFailure("Long", "setLong",
                            "The parameter cannot take the value -2147483649: a long value travels in 32 bits."),
              failureOf([&] { query.setLong(1, -2147483649L); }));
    // 4294967296 is one past the largest 32-bit unsigned value.
    EXPECT_EQ(setterFailure("ULong", "setULong",
                            "The parameter cannot take the value 4294967296: a unsigned long value travels in 32 "
                            "bits."),
              failureOf([&] { query.setULong(1, 4294967296UL); }));
    // In a sequence, the detail names the value that does not fit: LONG_MAX here, after 1, which
    // fits. The expected text assumes a 64-bit long.
    EXPECT_EQ(setterFailure("LongSeq", "setLongSeq",
                            "The parameter cannot take the value 9223372036854775807: a long value travels in 32 "
                            "bits."),
              failureOf([&] {
                  query.setLongSeq(1, arrayOf<long>({1, LONG_MAX}));
              }));
    EXPECT_EQ(setterFailure("ULongSeq", "setULongSeq",
                            "The parameter cannot take the value 18446744073709551615: a unsigned long value "
                            "travels in 32 bits."),
              failureOf([&] { query.setULongSeq(1, arrayOf<unsigned long>({ULONG_MAX})); }));
    // Nothing was stored by the refused calls.
    EXPECT_TRUE(texts(query.getParameters()).empty());

    // A failed read has a one-entry trace, unlike the two-entry trace of a setter.
    const auto readFailure = [](const char *detail) {
        return Failure{"qvl_UserException", "Could not get parameter string value.", {detail}};
    };
    // Setting position 2 creates two slots, so both 0 and 3 fall outside them.
    query.setDouble(2, 1);
    EXPECT_EQ(readFailure(kBound), failureOf([&] { query.getParameterStringValue(0); }));
    EXPECT_EQ(readFailure(kBound), failureOf([&] { query.getParameterStringValue(3); }));
    // After destroy the parameters are gone: even position 1 fails, with "No parameter" instead of
    // the out-of-bound text.
    query.destroy();
    EXPECT_EQ(readFailure("No parameter"), failureOf([&] { query.getParameterStringValue(1); }));
    EXPECT_TRUE(texts(query.getParameters()).empty());
}

TEST(AttributeQueryLocalTest, WhatANewQueryRefuses)
{
    // Before any execute there is no result, so getResultSet and getCount fail as user errors,
    // while the three flags below fail as system errors.
    qvl_AttributeQuery query;
    EXPECT_FALSE(query.isResultAvailable());
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Could not return the result set of the attribute query. ",
                       {"Caught an qvl_UserException exception in the qvl_AttributeQuery::getResultSet method. ",
                        "Result is not available. "}}),
              failureOf([&] { query.getResultSet(); }));
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Could not return the count result of the attribute query. ",
                       {"Caught an qvl_UserException exception in the qvl_AttributeQuery::getCount method. ",
                        "Result is not available. "}}),
              failureOf([&] { query.getCount(); }));
    // The string comparison selects which flag to call; all three are expected to fail the same
    // way, their method name in the message.
    for (const char *method : {"isCount", "isDistinct", "isOrdered"}) {
        const Failure failure = failureOf([&] {
            if (std::string(method) == "isCount")
                query.isCount();
            else if (std::string(method) == "isDistinct")
                query.isDistinct();
            else
                query.isOrdered();
        });
        EXPECT_EQ((Failure{"qvl_SystemException",
                           std::string("Exception in method qvl_AttributeQuery::") + method,
                           {"Query not available"}}),
                  failure);
    }
    // The text is kept locally and returned unchanged without any server involved.
    query.setQueryString(kPicks);
    EXPECT_EQ(kPicks, std::string(query.getQueryString().value()));
}

TEST(AttributeQueryLocalTest, ScopeFromKeyTexts)
{
    // Builds the XML text of a key for a project, with the store type and installation passed to
    // the Key constructor.
    const auto keyOf = [](const char *type, const char *store, const char *project) {
        qvl_cppUtil::Key key(project, "EpiProject::Project", 1, type, store);
        return key.getXML();
    };
    // Flattens each scope entry into type/installation/project for easy comparison.
    const auto scopeTexts = [](const qvl_Array<qvl_ProjectIdentifier> &scope) {
        std::vector<std::string> result;
        for (unsigned int i = 0; i < scope.size(); ++i)
            result.push_back(std::string(scope[i].dataStoreType.value()) + "/" +
                             scope[i].dataStoreInstallationName.value() + "/" + scope[i].projectName.value());
        return result;
    };
    qvl_AttributeQuery query;
    // Of two keys of one installation and project the first wins, whatever
    // their types; texts that are no key are left out.
    query.setQueryScope(arrayOf<qvl_cppUtil::String>(
        {keyOf("GeoStore", "north", "North"), "not a key", keyOf("OtherStore", "north", "North")}));
    EXPECT_EQ((std::vector<std::string>{"GeoStore/north/North"}), scopeTexts(query.getQueryScope()));

    // A truncated key and an empty text both yield no project, leaving the scope empty.
    query.setQueryScope(arrayOf<qvl_cppUtil::String>({"<key", ""}));
    EXPECT_TRUE(scopeTexts(query.getQueryScope()).empty());
}

// ---- Against the testbed ----

class AttributeQueryTest : public qvl_test::SessionTestBase {
protected:
    // The label of the remote query the query manager made `n`-th (from 0).
    std::string createdQuery(std::size_t n = 0)
    {
        // Each createQuery request on the manager records the label of the query it made. Asking
        // past the last one gives "(none)", so a comparison fails instead of indexing out of
        // range.
        const auto made = received("queryManager", "createQuery");
        if (made.size() <= n)
            return "(none)";
        return argument(made[n], "query");
    }

    // The requests of `operation` that the remote query `label` received.
    std::size_t remoteRequests(const std::string &label, const char *operation)
    {
        std::size_t n = 0;
        // Only the requests journalled for the transient query with this label are counted,
        // filtered by operation name.
        for (const QvlTestbed::Request &request : qvl_idl_test::journalOfTransient(control_.in(), "query", label)) {
            if (std::string(request.operation.in()) == operation)
                ++n;
        }
        return n;
    }

    // One entry per execute request on the named table, holding its projects argument as text,
    // such as "North,East".
    std::vector<std::string> tableCalls(const char *table)
    {
        std::vector<std::string> projects;
        for (const QvlTestbed::Request &request : received(table, "execute"))
            projects.push_back(argument(request, "projects"));
        return projects;
    }

    // Counts getData requests across the whole journal, keeping only those whose target text is
    // empty.
    CORBA::ULong getDataCalls()
    {
        CORBA::ULong n = 0;
        for (const QvlTestbed::Request &request :
             qvl_idl_test::journalWhere(control_.in(), [](const QvlTestbed::Request &r) {
                 return std::string(r.operation.in()) == "getData";
             }))
            n += request.target.in()[0] == '\0' ? 1 : 0;
        return n;
    }
};

TEST_F(AttributeQueryTest, ThreeProjectsOnTwoServersReadAsOneResult)
{
    qvl_AttributeQuery query =
        picksQuery(scopeOf({geo("north", "North"), geo("south", "South"), geo("north", "East")}));
    query.execute();
    ASSERT_TRUE(query.isResultAvailable());

    // One table query per data server, its projects in scope order.
    EXPECT_EQ((std::vector<std::string>{"North,East"}), tableCalls("northPicks"));
    EXPECT_EQ((std::vector<std::string>{"South"}), tableCalls("southPicks"));
    // A plain query over two servers is read part after part, without a merge; DISTINCT and ORDER
    // BY below need one.
    EXPECT_EQ(0u, received("queryManager", "mergeResultSets").size());

    qvl_ResultSet result = query.getResultSet();
    // 5 rows: North and East give depths 1 to 3 on the north server, and South gives 4 and 5.
    EXPECT_EQ(5, query.getCount());
    EXPECT_EQ((std::vector<double>{1, 2, 3, 4, 5}), depthsOf(result));
    // After the last row, next keeps reporting no row.
    EXPECT_FALSE(result.next());
    // Each part is read until its server answers no rows: 3 then 0, 2 then 0.
    EXPECT_EQ(4u, getDataCalls());
    EXPECT_EQ(kPicks, std::string(query.getQueryString().value()));
}

TEST_F(AttributeQueryTest, ServersOfOneStoreAnswerInOneTableCall)
{
    // Twin's server reports the north server's store name, so Twin joins the north table call and
    // twinPicks is never asked.
    qvl_AttributeQuery query = picksQuery(scopeOf({geo("north", "North"), geo("south", "South"), geo("twin", "Twin")}));
    query.execute();
    EXPECT_EQ((std::vector<std::string>{"North,Twin"}), tableCalls("northPicks"));
    EXPECT_EQ((std::vector<std::string>{"South"}), tableCalls("southPicks"));
    EXPECT_TRUE(tableCalls("twinPicks").empty());
    // Store names are asked anew at every comparison: South against North,
    // Twin against North.
    EXPECT_EQ(2u, received("northServer", "getStoreName").size());
    // The merged call still yields the same five depths as the three-server run above.
    EXPECT_EQ((std::vector<double>{1, 2, 3, 4, 5}), depthsOf(query.getResultSet()));
}

TEST_F(AttributeQueryTest, DistinctAndOrderedQueriesOverTwoServersAreMerged)
{
    // The journal is cleared on each pass, so every count below belongs to one text only.
    for (const char *text : {"SELECT DISTINCT depth FROM Picks", "SELECT depth FROM Picks ORDER BY depth"}) {
        control_->clearJournal();
        qvl_AttributeQuery query = picksQuery(scopeOf({geo("north", "North"), geo("south", "South")}), text);
        query.execute();
        const auto merges = received("queryManager", "mergeResultSets");
        ASSERT_EQ(1u, merges.size()) << text;
        // The manager merges the two per-server result sets into one part.
        EXPECT_EQ("2", argument(merges[0], "resultSets"));
        EXPECT_EQ((std::vector<double>{1, 2, 3, 4, 5}), depthsOf(query.getResultSet())) << text;
        // One merged part: batches of 3, 2 and then none.
        EXPECT_EQ(3u, getDataCalls()) << text;
    }

    // Over one server there is nothing to merge.
    control_->clearJournal();
    // South alone gives only depths 4 and 5, with no merge request.
    qvl_AttributeQuery one = picksQuery(scopeOf({geo("south", "South")}), "SELECT DISTINCT depth FROM Picks");
    one.execute();
    EXPECT_TRUE(received("queryManager", "mergeResultSets").empty());
    EXPECT_EQ((std::vector<double>{4, 5}), depthsOf(one.getResultSet()));
}

TEST_F(AttributeQueryTest, ProjectsTheServersDenyAreLeftOut)
{
    // An unknown type, installation or project; a server without a data
    // source; a table the data source does not know.
    qvl_AttributeQuery query =
        picksQuery(scopeOf({qvl_ProjectIdentifier("NoStore", "north", "North"), geo("nowhere", "North"),
                            geo("north", "Gone"), geo("lonely", "Lonely")}));
    // Every project is denied, yet execute succeeds: a result is available with a count of 0 and
    // no rows.
    query.execute();
    EXPECT_TRUE(query.isResultAvailable());
    EXPECT_EQ(0, query.getCount());
    EXPECT_FALSE(query.getResultSet().next());

    // An unknown table in the text also leads to an empty result, and northPicks is never
    // executed.
    qvl_AttributeQuery elsewhere = picksQuery(scopeOf({geo("north", "North")}), "SELECT depth FROM Nowhere");
    elsewhere.execute();
    EXPECT_TRUE(elsewhere.isResultAvailable());
    EXPECT_FALSE(elsewhere.getResultSet().next());
    EXPECT_TRUE(tableCalls("northPicks").empty());
}

TEST_F(AttributeQueryTest, FailuresOfExecute)
{
    // arrange injects a server failure before the query is built; failure is the expected kind,
    // message and trace of execute.
    struct Case {
        const char *what;
        std::function<void()> arrange;
        const char *text;
        qvl_Array<qvl_ProjectIdentifier> scope;
        Failure failure;
    };
    const auto nothing = [] {};
    const qvl_Array<qvl_ProjectIdentifier> north = scopeOf({geo("north", "North")});
    const std::vector<Case> cases = {
        // First: the manager is not yet kept, and stays unkept for the next.
        {"no query manager registered",
         [this] { injectException("userFinder", "find_factories", CosLifeCycle::NoFactory(CosLifeCycle::Key())); },
         kPicks,
         north,
         {"qvl_SystemException",
          kExecute,
          {kCaughtSystem, "Exception in method qvl_AttributeQueryObject::setQueryString", kCaughtSystem,
           "Exception in method qvl_AttributeQueryObject::createQuery", kCaughtSystem,
           "Exception in method qvl_AttributeQueryObject::getQueryManager", "CosLifeCycle::NoFactory"}}},
        {"empty scope",
         nothing,
         kPicks,
         qvl_Array<qvl_ProjectIdentifier>(),
         {"qvl_UserException",
          kExecute,
          {kCaughtUser, "Error in qvl_AttributeQuery::execute(): The query scope has not been set..."}}},
        {"parameters the text does not take",
         nothing,
         "SELECT depth FROM Picks WHERE depth > ?",
         north,
         {"qvl_UserException",
          kExecute,
          {kCaughtUser, "Exception in method qvl_AttributeQueryObject::setQueryString", kCaughtUser,
           "Exception in method qvl_AttributeQueryObject::createQuery",
           "EpQuery::InvalidQueryException: The query takes 1 parameter values, not 0."}}},
        {"an installation without a server",
         nothing,
         kPicks,
         scopeOf({geo("orphan", "Orphan")}),
         {"qvl_SystemException",
          kExecute,
          {"EpServer::ServerNotExistException: : No server serves data store 'orphan'."}}},
        {"a table that cannot process the query",
         [this] { injectException("northPicks", "execute", EpQuery::QueryProcessingException("Disk full.")); },
         kPicks,
         north,
         {"qvl_SystemException", kExecute, {"EpQuery::QueryProcessingException: Disk full."}}},
        {"a table that does not support the query",
         [this] { injectException("northPicks", "execute", EpQuery::UnsupportedQueryException("No joins.")); },
         kPicks,
         north,
         {"qvl_SystemException", kExecute, {"EpQuery::UnsupportedQueryException: No joins."}}},
        {"a descriptor that fails",
         [this] { injectException("geoStore", "getDataServer", EpTypes::FailedOperationException("Busy.")); },
         kPicks,
         north,
         {"qvl_SystemException", kExecute, {"EpTypes::FailedOperationException : Busy."}}},
        {"a merge refused",
         [this] { injectException("queryManager", "mergeResultSets", EpTypes::BadArgumentsException("Too many.")); },
         "SELECT DISTINCT depth FROM Picks",
         scopeOf({geo("north", "North"), geo("south", "South")}),
         {"qvl_UserException", kExecute, {"EpTypes::BadArgumentsException: Too many."}}},
        {"a system exception",
         [this] { injectException("northPicks", "execute", CORBA::NO_RESOURCES()); },
         kPicks,
         north,
         {"qvl_SystemException", kExecute, {"Caught a CORBA::Exception exception. "}}},
    };
    for (const Case &c : cases) {
        // Injections are cleared before each case so one case's failure does not leak into the
        // next. Only the first case depends on order, because its failed lookup leaves no manager
        // kept.
        control_->clearInjections();
        c.arrange();
        qvl_AttributeQuery query = picksQuery(c.scope, c.text);
        EXPECT_EQ(c.failure, failureOf([&] { query.execute(); })) << c.what;
        // A failed execute leaves no result behind.
        EXPECT_FALSE(query.isResultAvailable()) << c.what;
    }
}

TEST_F(AttributeQueryTest, TheRemoteQueryIsDestroyedOnceByItsLastSharer)
{
    std::string label;
    {
        qvl_AttributeQuery query = picksQuery(scopeOf({geo("south", "South")}));
        query.execute();
        label = createdQuery();
        {
            // A copy and an assigned copy share the remote query; their flag calls go through it
            // without another createQuery.
            qvl_AttributeQuery copy(query);
            qvl_AttributeQuery assigned;
            assigned = copy;
            EXPECT_FALSE(copy.isCount());
            EXPECT_FALSE(assigned.isDistinct());
            // Copies share the one remote query.
            EXPECT_EQ(1u, received("queryManager", "createQuery").size());
        }
        // The copies are gone, but the remote query survives because the original still shares it.
        EXPECT_EQ(0u, remoteRequests(label, "destroy"));
        EXPECT_FALSE(query.isCount());

        // A new text on a copy gives it a remote query of its own.
        qvl_AttributeQuery other(query);
        // A new text on the shared copy detaches it, so its execute creates a second remote query
        // while the original keeps its own.
        other.setQueryString("SELECT COUNT(depth) FROM Picks");
        other.execute();
        EXPECT_EQ(2u, received("queryManager", "createQuery").size());
        EXPECT_TRUE(other.isCount());
        EXPECT_FALSE(query.isCount());
        EXPECT_EQ(0u, remoteRequests(label, "destroy"));
    }
    // When the last sharer of each remote query is gone, each has received exactly one destroy.
    EXPECT_EQ(1u, remoteRequests(label, "destroy"));
    EXPECT_EQ(1u, remoteRequests(createdQuery(1), "destroy"));

    // destroy() and then the destructor: still once.
    control_->clearJournal();
    {
        qvl_AttributeQuery query = picksQuery(scopeOf({geo("south", "South")}));
        query.execute();
        // A second destroy and then the destructor add no further destroy request.
        query.destroy();
        query.destroy();
    }
    EXPECT_EQ(1u, remoteRequests(createdQuery(), "destroy"));
}

TEST_F(AttributeQueryTest, TheQueryManagerIsFoundOnceAndReleasedWithTheOrb)
{
    const auto lookups = [&] { return received("userFinder", "find_factories").size(); };
    for (int i = 0; i < 2; ++i) {
        qvl_AttributeQuery query = picksQuery(scopeOf({geo("south", "South")}));
        query.execute();
    }
    qvl_AttributeQuery second = picksQuery(scopeOf({geo("north", "North")}));
    second.setQueryString("SELECT DISTINCT depth FROM Picks");
    second.setQueryScope(scopeOf({geo("north", "North"), geo("south", "South")}));
    second.execute(); // the merge uses the kept manager
    // Three queries, three remote queries and one merge, yet only one manager lookup across them
    // all.
    EXPECT_EQ(3u, received("queryManager", "createQuery").size());
    EXPECT_EQ(1u, received("queryManager", "mergeResultSets").size());
    EXPECT_EQ(1u, lookups());
    second.destroy();

    // The ORB goes with the connection, and the kept manager with it: the
    // next connection looks it up again.
    control_ = QvlTestbed::Control::_nil();
    qvl_util::shutdownOrb();
    control_ = qvl_testbed_client::control();
    // The journal is cleared, so the single lookup counted next belongs to the new connection.
    control_->clearJournal();
    qvl_AttributeQuery again = picksQuery(scopeOf({geo("south", "South")}));
    again.execute();
    EXPECT_EQ((std::vector<double>{4, 5}), depthsOf(again.getResultSet()));
    EXPECT_EQ(1u, lookups());
}

// The user server is killed and started again between two queries of one
// connection: its objects come back under new references, the kept manager
// fails as gone, and the second query looks the manager up again and runs.
TEST_F(AttributeQueryTest, AQueryAfterTheUserServerRestartsLooksTheManagerUpAgain)
{
    const auto lookups = [&] { return received("userFinder", "find_factories").size(); };
    qvl_AttributeQuery first = picksQuery(scopeOf({geo("south", "South")}));
    first.execute();
    EXPECT_EQ((std::vector<double>{4, 5}), depthsOf(first.getResultSet()));
    EXPECT_EQ(1u, lookups());

    // Each object comes back under a new reference, so the manager kept from the first query no
    // longer answers.
    for (const char *name : {"userServer", "userFinder", "queryManager"})
        control_->restartObjectAnew(name);
    qvl_AttributeQuery second = picksQuery(scopeOf({geo("south", "South")}));
    second.execute();
    EXPECT_EQ((std::vector<double>{4, 5}), depthsOf(second.getResultSet()));
    // The second lookup follows the failed call on the old manager; the createQuery count spans
    // both managers, since the journal keeps the name.
    EXPECT_EQ(2u, lookups());
    EXPECT_EQ(2u, received("queryManager", "createQuery").size());

    // The new manager is kept: the next query looks nothing up.
    qvl_AttributeQuery third = picksQuery(scopeOf({geo("north", "North")}));
    third.execute();
    EXPECT_EQ(2u, lookups());
}

TEST_F(AttributeQueryTest, ThreadsMakingTheFirstQueriesShareOneLookUp)
{
    constexpr int kThreads = 6;
    // One text per thread; it stays empty when the thread read the expected rows 4 and 5.
    std::vector<std::string> failures(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&failures, i] {
            try {
                qvl_AttributeQuery query = picksQuery(scopeOf({geo("south", "South")}));
                query.execute();
                if (depthsOf(query.getResultSet()) != std::vector<double>{4, 5})
                    failures[i] = "wrong rows";
            } catch (const qvl_Exception &e) {
                failures[i] = e.message.value();
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    // Six empty texts means every thread succeeded.
    EXPECT_EQ(std::vector<std::string>(kThreads), failures);
    // Six threads making their first queries at once still cause only one lookup, while each
    // thread creates its own remote query.
    EXPECT_EQ(1u, received("userFinder", "find_factories").size());
    EXPECT_EQ(static_cast<std::size_t>(kThreads), received("queryManager", "createQuery").size());
}

TEST_F(AttributeQueryTest, QualifiersOfAProject)
{
    qvl_AttributeQuery query;
    query.setPreferredInterpreter(project("pNorth"));
    query.setPreferredInterpreter(project("pSouth")); // none: nothing added
    query.setSourcePriority(project("pNorth"));
    query.setSourcePriority(project("pSouth"));
    query.setPreferredInterpreter(project("pNorth")); // a second of one name
    const qvl_Array<qvl_QueryQualifier> qualifiers = query.getQualifiers();
    // Three qualifiers: pSouth added none, and the repeated pNorth interpreter added a second
    // entry with the same name.
    ASSERT_EQ(3u, qualifiers.size());
    EXPECT_EQ("interpreter.north.North", std::string(qualifiers[0].getName().value()));
    // The interpreter value and the source priorities come from the projects' data in the testbed.
    EXPECT_EQ("geologist", std::string(qualifiers[0].getString().value()));
    EXPECT_EQ("sourcepriority.north.North", std::string(qualifiers[1].getName().value()));
    EXPECT_EQ((Texts{"picks", "logs"}), texts(qualifiers[1].getStringSeq()));
    EXPECT_EQ("interpreter.north.North", std::string(qualifiers[2].getName().value()));

    // A default-constructed project fails, and the message names getPreferredInterpreter, not the
    // setter.
    const Failure nil = failureOf([&] { query.setPreferredInterpreter(qvl_Project()); });
    EXPECT_EQ("qvl_SystemException", nil.kind);
    EXPECT_EQ("Caught qvl_SystemException in getPreferredInterpreter", nil.message);
}

TEST_F(AttributeQueryTest, UnitsCoordinateSystemAndQualifiersOnTheRemoteQuery)
{
    qvl_AttributeQuery query = picksQuery(scopeOf({geo("south", "South")}));
    qvl_UnitMeasureSet units;
    units.setUnit("VerticalDistance", qvl_Unit::getUnit("m"));
    query.setUnits(units);
    query.setCoordinateSystem(system("grid"));
    qvl_QueryQualifier qualifier("interpreter.south.South");
    qualifier.setString("geologist");
    // Two qualifiers, one of them with only a name; the remote query receives their count, "2".
    query.setQualifiers(arrayOf<qvl_QueryQualifier>({qualifier, qvl_QueryQualifier("empty")}));
    query.execute();
    const std::string label = createdQuery();

    // Takes, for one operation on the created query, the argument that operation carries: domains,
    // coordinate system or qualifier count.
    const auto sent = [&](const char *operation) {
        std::vector<std::string> values;
        for (const QvlTestbed::Request &request : qvl_idl_test::journalOfTransient(control_.in(), "query", label)) {
            if (std::string(request.operation.in()) != operation)
                continue;
            if (std::string(operation) == "_set_measurementSystem")
                values.push_back(argument(request, "domains"));
            else if (std::string(operation) == "_set_coordinateSystem")
                values.push_back(argument(request, "coordinateSystem"));
            else
                values.push_back(argument(request, "qualifiers"));
        }
        return values;
    };
    EXPECT_EQ((std::vector<std::string>{"VerticalDistance"}), sent("_set_measurementSystem"));
    EXPECT_EQ((std::vector<std::string>{"grid"}), sent("_set_coordinateSystem"));
    EXPECT_EQ((std::vector<std::string>{"2"}), sent("_set_qualifiers"));

    // Unchanged: only the qualifiers go again.
    query.execute();
    EXPECT_EQ(1u, sent("_set_measurementSystem").size());
    EXPECT_EQ(1u, sent("_set_coordinateSystem").size());
    EXPECT_EQ(2u, sent("_set_qualifiers").size());

    // New units between two runs of one text are sent once more.
    query.setUnits(qvl_UnitMeasureSet());
    query.execute();
    // The empty unit set goes out as empty domains text, after the first set's VerticalDistance.
    EXPECT_EQ((std::vector<std::string>{"VerticalDistance", ""}), sent("_set_measurementSystem"));
    EXPECT_EQ(1u, sent("_set_coordinateSystem").size());
}

TEST_F(AttributeQueryTest, ANewTextSendsUnitsAndCoordinateSystemNeverSet)
{
    qvl_AttributeQuery query = picksQuery(scopeOf({geo("south", "South")}));
    query.execute();
    const std::string label = createdQuery();
    std::vector<std::string> operations;
    for (const QvlTestbed::Request &request : qvl_idl_test::journalOfTransient(control_.in(), "query", label)) {
        const std::string operation = request.operation.in();
        if (operation == "_set_measurementSystem")
            operations.push_back(operation + "=" + argument(request, "domains"));
        else if (operation == "_set_coordinateSystem")
            operations.push_back(operation + "=" + argument(request, "coordinateSystem"));
        else if (operation == "_set_qualifiers")
            operations.push_back(operation + "=" + argument(request, "qualifiers"));
    }
    // A query with nothing set still sends, in this order, zero qualifiers, empty measurement
    // domains and a nil coordinate system.
    EXPECT_EQ((std::vector<std::string>{"_set_qualifiers=0", "_set_measurementSystem=", "_set_coordinateSystem=nil"}),
              operations);
}

} // namespace attribute_query_test
} // namespace
