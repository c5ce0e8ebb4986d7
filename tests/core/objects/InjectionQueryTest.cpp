// Answers forced on data-store types, data stores and attribute queries run
// over the testbed's data servers: declared and undeclared exceptions, system
// exceptions, nil references and replies cut short, against the exact texts
// the caller must see.
#include "tests/support/InjectionTest.h"
#include "tests/support/SessionTestBase.h"

#include <qvl/qvl_AttributeQuery.h>
#include <qvl/qvl_DataStore.h>
#include <qvl/qvl_DataStoreType.h>

#include <EpProject.hh>
#include <EpQuery.hh>
#include <EpServer.hh>
#include <EpTypes.hh>

#include <gtest/gtest.h>

#include <string>

namespace {
namespace injection_query_test {

using qvl_test::Answer;
using qvl_test::corbaFailure;
using qvl_test::Failure;
using qvl_test::holding;
using qvl_test::nilOf;
using qvl_test::noBody;

// No extra state; the forced answers go through control_ from SessionTestBase.
class InjectionQueryTest : public qvl_test::SessionTestBase {};

// Covers the data-store type finder and one data store's project-name listing.
TEST_F(InjectionQueryTest, DataStoreTypesAndDataStores)
{
    // Messages the two wrappers use whatever the cause; every case in this test expects
    // corbaFailure with one of them.
    const std::string find = "Unable to find data store type.";
    const std::string names = "Unable to get project names from the data store object.";
    // Only looks the type up, so the descriptor finder cases reach it directly.
    const auto findGeo = [] { qvl_DataStoreType::find("GeoStore"); };
    // The cases answer only "northInst"'s getProjectNames, so find and getDataStore before it must
    // succeed for the forced answer to be reached.
    const auto namesOfNorth = [] { qvl_DataStoreType::find("GeoStore").getDataStore("north").getProjectNames(); };

    // Even a declared FailedOperation on getProjectNames expects the same CORBA-branch failure as
    // an undeclared raise or an empty reply.
    qvl_test::runInjections(control_.in(),
                            {
                                // The finder's and the installation's exceptions, declared or
                                // not, all take the CORBA branch.
                                {"find UndefinedName", "descriptorFinder", "find", Answer::Raise,
                                 holding(EpTypes::UndefinedNameException("GeoStore")), findGeo,
                                 corbaFailure(find, "qvl_DataStoreType::find")},
                                {"find undeclared", "descriptorFinder", "find", Answer::Raise,
                                 holding(EpTypes::FailedOperationException("Not declared here.")), findGeo,
                                 corbaFailure(find, "qvl_DataStoreType::find")},
                                {"find no body", "descriptorFinder", "find", Answer::Reply, noBody(), findGeo,
                                 corbaFailure(find, "qvl_DataStoreType::find")},
                                {"getProjectNames FailedOperation", "northInst", "getProjectNames", Answer::Raise,
                                 holding(EpTypes::FailedOperationException("Store offline.")), namesOfNorth,
                                 corbaFailure(names, "qvl_DataStore::getProjectNames")},
                                {"getProjectNames undeclared", "northInst", "getProjectNames", Answer::Raise,
                                 holding(EpTypes::BadArgumentsException("Not declared here.")), namesOfNorth,
                                 corbaFailure(names, "qvl_DataStore::getProjectNames")},
                                {"getProjectNames no body", "northInst", "getProjectNames", Answer::Reply, noBody(),
                                 namesOfNorth, corbaFailure(names, "qvl_DataStore::getProjectNames")},
                            });
}

// Covers a single-server attribute query: answers forced on the table's execute, the data store's
// getDataServer and the query manager's createQuery.
TEST_F(InjectionQueryTest, AttributeQueries)
{
    // Top-level message of every failure in this test; the lines after it tell the causes apart.
    const std::string execute = "Exception in method qvl_AttributeQuery::execute";
    // Builds a one-project scope, sets the query text and scope, then executes.
    const auto run = [] {
        qvl_Array<qvl_ProjectIdentifier> scope;
        // The first two parts match the type and store names the data-store test reaches through
        // find and getDataStore.
        scope.addElement(qvl_ProjectIdentifier("GeoStore", "north", "North"));
        qvl_AttributeQuery query;
        query.setQueryString("SELECT depth FROM Picks");
        query.setQueryScope(scope);
        query.execute();
        // Reached only when execute returns, which among these cases is only the nil result-set
        // one.
        EXPECT_TRUE(query.isResultAvailable());
    };
    // Line that recurs each time a wrapper layer rethrows a qvl_SystemException, so nested reports
    // list it once per layer.
    const std::string caughtSystem = "Caught an qvl_SystemException exception.";
    // Expected failure for the CORBA branch here: a system exception under execute's message with
    // one generic line. It is used for undeclared raises and empty replies alike.
    const Failure corba{"qvl_SystemException", execute, {"Caught a CORBA::Exception exception. "}};
    // Local no-exception outcome, used by the nil result-set case, where execute must return.
    const Failure kNone{"none", "", {}};

    // Exceptions the table declares arrive as one line "type: text", while getDataServer's
    // FailedOperation line has a space before the colon; both forms are compared as written. A nil
    // data server gives three lines: the rethrow, execute's message again, then the NULL notice.
    // createQuery failures are wrapped once per inner method, so a missing body shows four lines
    // before the CORBA line. An InvalidQuery becomes a qvl_UserException rather than a system one.
    qvl_test::runInjections(
        control_.in(),
        {
            {"table UnsupportedQuery", "northPicks", "execute", Answer::Raise,
             holding(EpQuery::UnsupportedQueryException("No joins.")), run,
             Failure{"qvl_SystemException", execute, {"EpQuery::UnsupportedQueryException: No joins."}}},
            {"table QueryProcessing", "northPicks", "execute", Answer::Raise,
             holding(EpQuery::QueryProcessingException("Disk full.")), run,
             Failure{"qvl_SystemException", execute, {"EpQuery::QueryProcessingException: Disk full."}}},
            // Caught by name when the merge raises it; from the table it is
            // undeclared and must not pass as the declared kind.
            {"table undeclared", "northPicks", "execute", Answer::Raise,
             holding(EpTypes::BadArgumentsException("Not declared here.")), run, corba},
            {"table no body", "northPicks", "execute", Answer::Reply, noBody(), run, corba},
            // A table may answer no result set: its server adds no rows.
            {"table nil result set", "northPicks", "execute", Answer::Reply, nilOf<EpQuery::ResultSet>(), run, kNone},
            {"getDataServer FailedOperation", "geoStore", "getDataServer", Answer::Raise,
             holding(EpTypes::FailedOperationException("Busy.")), run,
             Failure{"qvl_SystemException", execute, {"EpTypes::FailedOperationException : Busy."}}},
            {"getDataServer undeclared", "geoStore", "getDataServer", Answer::Raise,
             holding(EpQuery::QueryProcessingException("Not declared here.")), run, corba},
            {"getDataServer nil", "geoStore", "getDataServer", Answer::Reply, nilOf<EpServer::DataServer>(), run,
             Failure{
                 "qvl_SystemException", execute, {caughtSystem, execute, "An EpServer::DataServer came back NULL. "}}},
            {"getDataServer no body", "geoStore", "getDataServer", Answer::Reply, noBody(), run, corba},
            // The remote query is made inside the query string's setting.
            {"createQuery no body", "queryManager", "createQuery", Answer::Reply, noBody(), run,
             Failure{"qvl_SystemException",
                     execute,
                     {caughtSystem, "Exception in method qvl_AttributeQueryObject::setQueryString", caughtSystem,
                      "Exception in method qvl_AttributeQueryObject::createQuery",
                      "Caught a CORBA::Exception exception. "}}},
            {"createQuery InvalidQuery", "queryManager", "createQuery", Answer::Raise,
             holding(EpQuery::InvalidQueryException("No such table.")), run,
             Failure{"qvl_UserException",
                     execute,
                     {"Caught an qvl_UserException exception.",
                      "Exception in method qvl_AttributeQueryObject::setQueryString",
                      "Caught an qvl_UserException exception.",
                      "Exception in method qvl_AttributeQueryObject::createQuery",
                      "EpQuery::InvalidQueryException: No such table."}}},
        });
}

// Covers the merge step of a DISTINCT query whose scope spans two data servers.
TEST_F(InjectionQueryTest, MergedResultSets)
{
    // Same top-level message as the single-server test.
    const std::string execute = "Exception in method qvl_AttributeQuery::execute";
    // A distinct query over two data servers reads one merged result set.
    const auto run = [] {
        // Two scope entries, one per store, are what bring the mergeResultSets call into play.
        qvl_Array<qvl_ProjectIdentifier> scope;
        scope.addElement(qvl_ProjectIdentifier("GeoStore", "north", "North"));
        scope.addElement(qvl_ProjectIdentifier("GeoStore", "south", "South"));
        qvl_AttributeQuery query;
        // The DISTINCT keyword is part of the query; every case here answers mergeResultSets, so
        // the query has to reach that call.
        query.setQueryString("SELECT DISTINCT depth FROM Picks");
        query.setQueryScope(scope);
        query.execute();
    };
    // CORBA-branch failure for this test, the same shape as in the single-server test.
    const Failure corba{"qvl_SystemException", execute, {"Caught a CORBA::Exception exception. "}};

    // A declared BadArguments from the merge is a user exception with one "type: text" line, while
    // an undeclared raise or a missing body both give corba. A nil merged set fails later, when
    // its column info is read, so its lines come from qvl_DSResultSet::getResultSetInfo.
    qvl_test::runInjections(
        control_.in(),
        {
            {"merge BadArguments", "queryManager", "mergeResultSets", Answer::Raise,
             holding(EpTypes::BadArgumentsException("Too many.")), run,
             Failure{"qvl_UserException", execute, {"EpTypes::BadArgumentsException: Too many."}}},
            {"merge undeclared", "queryManager", "mergeResultSets", Answer::Raise,
             holding(EpQuery::QueryProcessingException("Not declared here.")), run, corba},
            {"merge no body", "queryManager", "mergeResultSets", Answer::Reply, noBody(), run, corba},
            // The merged result set describes its columns first.
            {"merge nil", "queryManager", "mergeResultSets", Answer::Reply, nilOf<EpQuery::ResultSet>(), run,
             Failure{"qvl_SystemException",
                     execute,
                     {"Caught an qvl_SystemException exception.", "Could not get info on this ResultSet. ",
                      "Caught an qvl_SystemException exception in the qvl_DSResultSet::getResultSetInfo method. ",
                      "The result set object is null."}}},
        });
}

} // namespace injection_query_test
} // namespace
