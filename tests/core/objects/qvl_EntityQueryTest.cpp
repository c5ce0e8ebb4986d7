// Entity queries end to end: the library's queries against the testbed's
// project sets and data-server query managers, which evaluate them over the
// entities of entity_query_fixture.json.
#include "tests/support/PublicFailure.h"
#include "tests/support/IdlTest.h"

#include "TestbedClient.h"
#include "foundation/Orb.h"
#include "foundation/RemoteAccess.h"

#include <qvl/qvl_EntityQuery.h>

#include <CosQuery.hh>
#include <EpEntity.hh>
#include <EpSession.hh>
#include <EpiProject.hh>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {
namespace entity_query_test {

using qvl_idl_test::argument;
using qvl_idl_test::journalOf;
using qvl_test::Failure;
using qvl_test::failureOf;
using Names = std::vector<std::string>;

const char *const kWell = "EpiWell_Well";
// Entity type that every well query here selects. It is also the type the local check at execute
// accepts: only letters, digits, '_' and ':'.
const char *const kWellsOfProject = "EpiWell_Well.project.name = :prjname";
// Expected failure texts. kExecuteFailed is the Failure message. kCaughtUser or kCaughtSystem
// heads its trace, depending on which exception kind execute caught.
const char *const kExecuteFailed = "Could not execute the entity query. ";
const char *const kCaughtUser = "Caught an qvl_UserException exception in the qvl_EntityQuery::execute method. ";
const char *const kCaughtSystem = "Caught an qvl_SystemException exception in the qvl_EntityQuery::execute method. ";

// Resolves a testbed object by name and wraps its stub in a library wrapper. EXPECT rather than
// ASSERT means an unknown name is reported, but the test goes on with a wrapper around a nil
// reference.
template <class Wrapper, class Interface>
Wrapper wrapperOf(const char *name)
{
    // The _var owns the reference and releases it when the function returns.
    typename Interface::_var_type reference = qvl_testbed_client::object<Interface>(name);
    EXPECT_FALSE(CORBA::is_nil(reference.in())) << name;
    return Wrapper(qvl_RemoteAccess::stubOf(reference.in()), true);
}

// The default name matches the "Session" argument that the evaluate requests are expected to
// carry.
qvl_Session session(const char *name = "session")
{
    return wrapperOf<qvl_Session, EpSession::Session>(name);
}

qvl_Project project(const char *name)
{
    return wrapperOf<qvl_Project, EpiProject::Project>(name);
}

qvl_ProjectSet projectSet(const char *name)
{
    return wrapperOf<qvl_ProjectSet, EpProject::ProjectSet>(name);
}

// The identifiers of the fixture's entities `names`, sorted.
std::vector<std::string> idsOf(const Names &names)
{
    std::vector<std::string> ids;
    for (const std::string &name : names)
        ids.push_back(wrapperOf<qvl_Entity, EpEntity::Entity>(name.c_str()).getId().value());
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<std::string> idsOf(const qvl_Array<qvl_Entity> &entities)
{
    std::vector<std::string> ids;
    for (unsigned i = 0; i < entities.size(); ++i)
        ids.push_back(entities[i].getId().value());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A project's wells, as the domain wrappers list them.
qvl_EntityQuery wellsOf(const qvl_Project &in, const char *projectName)
{
    // The query is bound to the project wrapper. The project name never enters the clause text: it
    // is only bound through the :prjname parameter.
    qvl_EntityQuery query(in, kWell);
    query.setWhereClause(kWellsOfProject);
    // The parameter name keeps its colon, so it matches the placeholder in kWellsOfProject
    // exactly.
    query.addParameter(":prjname", projectName);
    return query;
}

// What an injected evaluate answers: its result is itself an any.
template <class Value>
CORBA::Any evaluateReply(const Value &value)
{
    // Wraps twice: the inner any holds the value, and the outer any holds the inner one. An
    // injected reply stands for evaluate's return value, and that return value is itself an any.
    CORBA::Any result;
    result <<= value;
    CORBA::Any reply;
    reply <<= result;
    return reply;
}

class EntityQueryTest : public testing::Test {
protected:
    void SetUp() override
    {
        // An empty argument array, set before control() is fetched, so every test connects with
        // the same arguments.
        qvl_util::setConnectionArgs(qvl_cppUtil_Array<qvl_cppUtil::String>());
        control_ = qvl_testbed_client::control();
    }

    // The evaluate requests `target` received.
    std::vector<QvlTestbed::Request> evaluated(const char *target) const
    {
        // Reads back the journal entries that are evaluate calls on `target`. These hold the query
        // text and the bound parameters as named arguments.
        return journalOf(control_.in(), target, "evaluate");
    }

    // The testbed's control object. It clears and reads the journal, counts requests, and injects
    // replies or exceptions for later calls.
    QvlTestbed::Control_var control_;
};

// ---- Listing a project's wells, on every route ----

struct Route {
    const char *name;
    const char *project;
    const char *projectName;
    const char *answeredBy; // the object that evaluates the query
    // Fixture names of the wells the project owns. They are compared as sorted ids against the
    // answer.
    Names wells;
    Names requests; // what one execute asks, "<object> <operation>"
};

class WellsOfAProject : public EntityQueryTest, public testing::WithParamInterface<Route> {};

TEST_P(WellsOfAProject, ListAndCountExactlyTheWellsOfTheProject)
{
    const Route &route = GetParam();
    qvl_EntityQuery query = wellsOf(project(route.project), route.projectName);
    // Cleared only after the project and query are built, so `asked` holds just what the first
    // execute sent.
    control_->clearJournal();
    query.execute();
    Names asked;
    // A predicate that accepts every request yields the whole journal in the order the calls
    // arrived.
    for (const auto &request :
         qvl_idl_test::journalWhere(control_.in(), [](const QvlTestbed::Request &) { return true; }))
        asked.push_back(std::string(request.target.in()) + " " + request.operation.in());
    EXPECT_EQ(route.requests, asked);
    EXPECT_TRUE(query.isResultAvailable());
    EXPECT_EQ(idsOf(route.wells), idsOf(query.getEntityResult()));
    // After an entity listing the count is the array size. For the Troll route that is 2 wells, so
    // 2.
    EXPECT_EQ(static_cast<long>(route.wells.size()), query.getCount());

    // Count mode sends a second evaluate with COUNT(...) around the type. The count must still
    // match the listing, for example 3 for Gullfaks.
    query.setCountQueryFlag(true);
    query.execute();
    EXPECT_EQ(static_cast<long>(route.wells.size()), query.getCount());

    const auto requests = evaluated(route.answeredBy);
    // Exactly two evaluates, one per execute. The two texts differ only in the COUNT wrapper.
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("SELECT EpiWell_Well WHERE EpiWell_Well.project.name = :prjname", argument(requests[0], "query"));
    EXPECT_EQ("SELECT COUNT(EpiWell_Well) WHERE EpiWell_Well.project.name = :prjname", argument(requests[1], "query"));
    for (const auto &request : requests) {
        EXPECT_EQ(route.projectName, argument(request, ":prjname"));
        EXPECT_EQ("session", argument(request, "Session"));
        EXPECT_EQ("EpEntity::EntitySeq", argument(request, "ResultType"));
    }
    // answeredBy is one of two evaluators, so the other must have seen no evaluate at all.
    const char *other = std::string(route.answeredBy) == "exploration" ? "northQueries" : "exploration";
    EXPECT_TRUE(evaluated(other).empty()) << "one query, one evaluate";
}

// Each route fixes how far the lookup gets from project to server to local factory finder to
// factories. Only the first reaches a query manager (northQueries). In every other route the chain
// stops early and the query is evaluated by "exploration". Examples: no finder skips
// find_factories, and a factory that fails the _is_a probe is passed over.
const Route routes[] = {
    {"DataServerQueryManager",
     "trollProject",
     "Troll",
     "northQueries",
     {"wellA1", "wellA2"},
     {"trollProject _get_server", "northServer getLocalFactoryFinder", "northFinder find_factories",
      "northQueries evaluate"}},
    {"NoLocalFactoryFinder",
     "osebergProject",
     "Oseberg",
     "exploration",
     {"wellB1"},
     {"osebergProject _get_server", "southServer getLocalFactoryFinder", "exploration evaluate"}},
    {"NoFactory",
     "gullfaksProject",
     "Gullfaks",
     "exploration",
     {"wellC1", "wellC2", "wellC3"},
     {"gullfaksProject _get_server", "eastServer getLocalFactoryFinder", "eastFinder find_factories",
      "exploration evaluate"}},
    {"EmptyFactoryList",
     "heidrunProject",
     "Heidrun",
     "exploration",
     {"wellD1"},
     {"heidrunProject _get_server", "westServer getLocalFactoryFinder", "westFinder find_factories",
      "exploration evaluate"}},
    {"FactoryIsNoQueryManager",
     "draugenProject",
     "Draugen",
     "exploration",
     {"wellE1", "wellE2"},
     {"draugenProject _get_server", "plainServer getLocalFactoryFinder", "plainFinder find_factories", "probe _is_a",
      "exploration evaluate"}},
};

INSTANTIATE_TEST_SUITE_P(Routes, WellsOfAProject, testing::ValuesIn(routes), qvl_idl_test::caseName<Route>);

TEST_F(EntityQueryTest, AProjectNameTravelsAsABoundValueAndMatchesNothing)
{
    // Quotes in the value must not change the query. It travels verbatim as the :prjname argument
    // while the query text stays the same, and no project carries this name, so the answer is
    // empty.
    const char *const hostile = "x' OR '1'='1";
    // Built on the session alone, so the query is evaluated by "exploration".
    qvl_EntityQuery query(session(), kWell);
    query.setWhereClause(kWellsOfProject);
    query.addParameter(":prjname", hostile);
    query.execute();
    // getCount after an entity listing gives the array size, here 0.
    EXPECT_EQ(0, query.getCount());
    EXPECT_EQ(0u, query.getEntityResult().size());

    const auto requests = evaluated("exploration");
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("SELECT EpiWell_Well WHERE EpiWell_Well.project.name = :prjname", argument(requests[0], "query"));
    EXPECT_EQ(hostile, argument(requests[0], ":prjname"));
}

TEST_F(EntityQueryTest, AQueryWithoutClauseListsEveryEntityOfTheType)
{
    // The session together with an explicit project set. With no where clause, the text ends after
    // the type with a single trailing space.
    qvl_EntityQuery query(session(), projectSet("exploration"), "EpiSurface_Horizon");
    query.execute();
    EXPECT_EQ(idsOf({"trollHorizon"}), idsOf(query.getEntityResult()));
    EXPECT_EQ("SELECT EpiSurface_Horizon ", argument(evaluated("exploration").at(0), "query"));
}

// ---- What execute refuses ----

TEST_F(EntityQueryTest, AnEntityTypeThatIsNoNameIsRefusedBeforeAnyRequest)
{
    // Each type breaks the naming rule in a different way: a space with a clause, a dotted path, a
    // hyphen, and a trailing space.
    for (const char *type : {"EpiWell_Well WHERE 1=1", "EpiWell_Well.project.name", "Epi-Well", "EpiWell_Well "}) {
        qvl_EntityQuery query(session(), type);
        EXPECT_EQ((Failure{"qvl_UserException",
                           kExecuteFailed,
                           {kCaughtUser, "The entity type may hold only letters, digits, '_' and ':'. "}}),
                  failureOf([&] { query.execute(); }))
            << type;
        // A refused execute leaves no result behind.
        EXPECT_FALSE(query.isResultAvailable());
    }
    EXPECT_EQ(0u, control_->requestCount("", "evaluate"));
}

TEST_F(EntityQueryTest, ASessionWithoutProjectSetCannotRunAQuery)
{
    // lonelySession has no project set, and the query names none, so there is nothing to evaluate
    // against.
    qvl_EntityQuery query(session("lonelySession"), kWell);
    EXPECT_EQ((Failure{"qvl_UserException",
                       kExecuteFailed,
                       {kCaughtUser, "No projectSet has been set and the session has no associated projectSet. "}}),
              failureOf([&] { query.execute(); }));
}

TEST_F(EntityQueryTest, QueryServiceFailuresKeepTheirOwnTexts)
{
    // This clause fits none of the condition shapes the server's evaluator accepts, so the server
    // itself raises QueryInvalid. It surfaces as a user exception with no trace lines.
    qvl_EntityQuery query(session(), kWell);
    query.setWhereClause("EpiWell_Well.depth = :depth");
    query.addParameter(":depth", "1000");
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Caught a CosQuery::QueryInvalid exception in the qvl_EntityQuery::execute method. The "
                       "condition is none of <type>.project.name, <type>.projectName or <type>.name = :<name>.",
                       {}}),
              failureOf([&] { query.execute(); }));

    // Clears the clause so that the server would accept the query. Only the injected exceptions
    // make the next two executes fail.
    query.setWhereClause("");
    CORBA::Any typeInvalid;
    typeInvalid <<= CosQuery::QueryTypeInvalid();
    // The last argument is how many calls the injection answers. Here that is one: the next
    // execute's evaluate.
    control_->injectException("exploration", "evaluate", typeInvalid, 1);
    // QueryTypeInvalid surfaces as a system exception, while QueryInvalid and QueryProcessingError
    // surface as user exceptions.
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Caught a CosQuery::QueryTypeInvalid exception in the qvl_EntityQuery::execute method. . The "
                       "type of query language is not supported. ",
                       {}}),
              failureOf([&] { query.execute(); }));

    CORBA::Any processing;
    // The processing error's own text becomes the tail of the message.
    processing <<= CosQuery::QueryProcessingError("The store is busy.");
    control_->injectException("exploration", "evaluate", processing, 1);
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Caught a CosQuery::QueryProcessingError exception in the qvl_EntityQuery::execute method. The "
                       "store is busy.",
                       {}}),
              failureOf([&] { query.execute(); }));
    // Failures raised by the server also leave the query without a result.
    EXPECT_FALSE(query.isResultAvailable());
}

TEST_F(EntityQueryTest, ParametersTheServerDoesNotKnowAreSentAndRefused)
{
    qvl_EntityQuery query(session(), kWell);
    // A pair parameter is sent under its own name, with the two strings joined by '='. The server
    // does not know the name and refuses it, yet the journal shows the argument went out.
    query.addParameter("pair", qvl_StringPair("licence", "PL 054"));
    const Failure failure = failureOf([&] { query.execute(); });
    EXPECT_EQ("Caught a CosQuery::QueryInvalid exception in the qvl_EntityQuery::execute method. Unknown parameter "
              "'pair'.",
              failure.message);
    EXPECT_EQ("licence=PL 054", argument(evaluated("exploration").at(0), "pair"));
}

TEST_F(EntityQueryTest, ANilEntityInTheAnswerFailsTheWholeExecute)
{
    EpEntity::EntitySeq answer;
    // A two-element answer whose second reference is nil. The valid first entity is not kept: the
    // whole execute fails.
    answer.length(2);
    answer[0] = qvl_testbed_client::object<EpEntity::Entity>("wellA1");
    answer[1] = EpEntity::Entity::_nil();
    control_->injectReply("exploration", "evaluate", evaluateReply(answer), 1);

    qvl_EntityQuery query(session(), kWell);
    EXPECT_EQ((Failure{"qvl_SystemException", kExecuteFailed, {kCaughtSystem, "An EpEntity::Entity came back NULL. "}}),
              failureOf([&] { query.execute(); }));
    EXPECT_FALSE(query.isResultAvailable());
}

TEST_F(EntityQueryTest, AnAnswerOfTheWrongTypeFailsTheExecute)
{
    // Injected for two evaluates, one per execute. In entity mode and in count mode, the string
    // answer lacks the expected type.
    control_->injectReply("exploration", "evaluate", evaluateReply("no entities"), 2);
    qvl_EntityQuery query(session(), kWell);
    EXPECT_EQ((Failure{"qvl_SystemException",
                       kExecuteFailed,
                       {kCaughtSystem, "The query answer holds no entity sequence. "}}),
              failureOf([&] { query.execute(); }));
    query.setCountQueryFlag(true);
    EXPECT_EQ((Failure{"qvl_SystemException", kExecuteFailed, {kCaughtSystem, "The query answer holds no count. "}}),
              failureOf([&] { query.execute(); }));
}

// ---- The result and what changes it ----

TEST_F(EntityQueryTest, ResultAvailabilityFollowsTheChangesThatAlterTheAnswer)
{
    qvl_EntityQuery query = wellsOf(project("gullfaksProject"), "Gullfaks");
    query.execute();
    ASSERT_TRUE(query.isResultAvailable());
    // Setting the same type keeps the result. A different type drops it, as shown below.
    query.setEntityType(kWell);
    EXPECT_TRUE(query.isResultAvailable()) << "the same type";
    // setWhereClause drops the result even when the clause is unchanged.
    query.setWhereClause(kWellsOfProject);
    EXPECT_FALSE(query.isResultAvailable()) << "even the same clause";

    query.execute();
    query.setEntityType("EpiSurface_Horizon");
    EXPECT_FALSE(query.isResultAvailable());
    query.setEntityType(kWell);

    // Entering count mode drops the entity result.
    query.setCountQueryFlag(true);
    EXPECT_FALSE(query.isResultAvailable()) << "entering count mode";
    query.execute();
    EXPECT_EQ(3, query.getCount());
    // In count mode only the count exists, so the entity getter refuses.
    const Failure countOnly = failureOf([&] { query.getEntityResult(); });
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Could not return the entity array result of the entity query. ",
                       {"Caught an qvl_UserException exception in the qvl_EntityQuery::getEntityResult method. ",
                        "Only count result is available. "}}),
              countOnly);
    query.setCountQueryFlag(false);
    // Leaving count mode makes a result available again. getCount still answers 3, the number of
    // Gullfaks wells.
    EXPECT_TRUE(query.isResultAvailable()) << "leaving count mode";
    EXPECT_EQ(3, query.getCount());
}

TEST_F(EntityQueryTest, AnEarlierResultKeepsItsEntitiesWhenTheQueryRunsAgain)
{
    qvl_EntityQuery query = wellsOf(project("trollProject"), "Troll");
    query.execute();
    // An array taken from the result. The later execute must not change it.
    const qvl_Array<qvl_Entity> troll = query.getEntityResult();
    // The copy is made after execute, so it carries the Troll result. Its parameters are its own,
    // so changing them on either query does not reach the other.
    qvl_EntityQuery copy(query);
    EXPECT_EQ(idsOf(troll), idsOf(copy.getEntityResult())) << "a copy shares the result";

    // Adding an existing name replaces its value. The next execute lists the three Gullfaks wells,
    // not Troll's.
    query.addParameter(":prjname", "Gullfaks");
    query.execute();
    EXPECT_EQ(idsOf({"wellC1", "wellC2", "wellC3"}), idsOf(query.getEntityResult()));
    EXPECT_EQ(idsOf({"wellA1", "wellA2"}), idsOf(troll));
    EXPECT_EQ(idsOf({"wellA1", "wellA2"}), idsOf(copy.getEntityResult()));

    // The copy has its own parameters: it still asks for Troll.
    copy.execute();
    EXPECT_EQ(idsOf({"wellA1", "wellA2"}), idsOf(copy.getEntityResult()));
    qvl_EntityQuery assigned;
    // Assignment takes query's current parameters, Gullfaks, so the count after execute is 3.
    assigned = query;
    assigned.execute();
    EXPECT_EQ(3, assigned.getCount());
}

TEST_F(EntityQueryTest, LimitAndSessionTravelAsParameters)
{
    qvl_EntityQuery query(session(), kWell);
    query.setLimit(10);
    EXPECT_EQ(10u, query.getLimit());
    // The session is replaced by one without a project set. The explicit project set below lets
    // execute still run.
    query.setSession(session("lonelySession"));
    query.setProjectSet(projectSet("exploration"));
    query.execute();
    // With no clause, every well in the fixture is counted: 2 + 1 + 3 + 1 + 2 = 9. A limit of 10
    // does not cut that.
    EXPECT_EQ(9, query.getCount());
    const auto request = evaluated("exploration").at(0);
    // Limit and Session travel as named arguments of evaluate, next to the query text.
    EXPECT_EQ("10", argument(request, "Limit"));
    EXPECT_EQ("lonelySession", argument(request, "Session"));

    // Setting a nil session is accepted. Execute refuses it even though a project set is present.
    query.setSession(qvl_Session());
    EXPECT_EQ((Failure{"qvl_UserException", kExecuteFailed, {kCaughtUser, "No session has been set. "}}),
              failureOf([&] { query.execute(); }));
}

// Another thread changes the parameters while queries run: each request
// carries a consistent copy of them.
TEST_F(EntityQueryTest, ParametersChangeWhileTheQueryRuns)
{
    qvl_EntityQuery query = wellsOf(project("gullfaksProject"), "Gullfaks");
    // Stops the changer once the main thread's twenty executes are done.
    std::atomic<bool> done{false};
    std::thread changer([&] {
        for (unsigned i = 0; !done.load(); ++i) {
            // Alternates the bound project name between Gullfaks and Troll while executes are in
            // flight.
            query.addParameter(":prjname", (i % 2) != 0 ? "Gullfaks" : "Troll");
            query.setLimit(i % 100);
        }
    });
    for (int i = 0; i < 20; ++i) {
        query.execute();
        const long count = query.getCount();
        // Troll has 2 wells and Gullfaks has 3. Any other count would show a request built from a
        // mix of parameter values.
        EXPECT_TRUE(count == 2 || count == 3) << count;
    }
    done = true;
    // Joined after the flag is set, so the thread has stopped before `query` goes out of scope.
    changer.join();
}

} // namespace entity_query_test
} // namespace
