// The session manager behind the user's profile, sessions by name, and the
// two session preferences, against the testbed.
#include "tests/support/Reason.h"
#include "tests/support/RoadTest.h"

#include "util/SessionManager.h"

#include <EpiTypes.hh>

namespace {
namespace session_manager_test {

using qvl_test::reasonOf;

// Fixture for the session manager tests: the base class's setup runs first, then
// registerLocalAccount; session_ is the testbed's object named "session".
class SessionManagerTest : public qvl_test::RoadTest {
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        registerLocalAccount();
    }

    // The session's next answer to get_property_value is `value`.
    void answerProperty(const CORBA::Any &value)
    {
        // The property value is itself an any, so the injected reply is an any wrapping the given
        // any.
        CORBA::Any reply;
        reply <<= value;
        control_->injectReply("session", "get_property_value", reply, 1);
    }

    EpSession::Session_var session_ = qvl_testbed_client::object<EpSession::Session>("session");
};

TEST_F(SessionManagerTest, ReadFromTheProfileThenProbed)
{
    // The first lookup asks the profile for the manager once, and the manager found is the
    // testbed's "sessionManager".
    EpSession::SessionManager_var manager = qvl_util::getSessionManager();
    CORBA::Object_var expected = control_->objectNamed("sessionManager");
    EXPECT_TRUE(manager->_is_equivalent(expected.in()));
    EXPECT_EQ(requests("profile", "_get_sessionMgr"), 1U);

    // With the journal cleared, the second lookup shows its only request: a _non_existent probe of
    // the cached manager, with no new request to the profile.
    control_->clearJournal();
    EpSession::SessionManager_var again = qvl_util::getSessionManager();
    EXPECT_EQ(journal(), std::vector<std::string>({"sessionManager._non_existent"}));
}

// A manager whose object no longer exists answers the probe with "true":
// it is gone, and the profile is asked again.
TEST_F(SessionManagerTest, AGoneManagerIsLookedUpAgain)
{
    // killObject makes the probe of the cached manager answer that it is gone; the journal is
    // cleared just before, so the single _get_sessionMgr counted is the new profile request made
    // by the second lookup.
    EpSession::SessionManager_var manager = qvl_util::getSessionManager();
    control_->killObject("sessionManager");
    control_->clearJournal();
    EpSession::SessionManager_var again = qvl_util::getSessionManager();
    EXPECT_EQ(requests("profile", "_get_sessionMgr"), 1U);
}

// Three failures of the profile lookup, each with its own reason: a nil reference from the
// profile, a communication failure on the request, and a user server that is not running at all.
TEST_F(SessionManagerTest, ABadManager)
{
    CORBA::Any nil;
    nil <<= CORBA::Object::_nil();
    control_->injectReply("profile", "_get_sessionMgr", nil, 1);
    EXPECT_EQ(reasonOf([] { CORBA::release(qvl_util::getSessionManager()); }),
              "The Quorvel user profile returned a bad session manager.");
    injectException("profile", "_get_sessionMgr", CORBA::COMM_FAILURE());
    EXPECT_EQ(reasonOf([] { CORBA::release(qvl_util::getSessionManager()); }),
              "Could not connect to the Quorvel UserServer");
    stopUserServer();
    EXPECT_EQ(reasonOf([] { CORBA::release(qvl_util::getSessionManager()); }),
              "Cannot connect to your Quorvel user server, Make sure your Quorvel user server is running.");
}

TEST_F(SessionManagerTest, SessionsByName)
{
    // The session comes back by name through the manager.
    EpSession::Session_var session = qvl_util::getSession("Interpretation");
    EXPECT_TRUE(session->_is_equivalent(session_.in()));
    // The cached manager is trusted: no probe before getSession.
    control_->clearJournal();
    EpSession::Session_var again = qvl_util::getSession("Interpretation");
    // Unlike getSessionManager, getSession sends no _non_existent probe before its request.
    EXPECT_EQ(journal(), std::vector<std::string>({"sessionManager.getSession"}));

    try {
        EpSession::Session_var none = qvl_util::getSession("Nothing");
        // A missing session must throw; reaching this line fails the test.
        FAIL() << "no exception";
    } catch (const EpSession::SessionNotExistException &e) {
        // The exception carries the name that was asked for.
        EXPECT_STREQ(e.name.in(), "Nothing");
    }
    // A BadArgumentsException from the manager reaches the caller unchanged, while a communication
    // failure is turned into a reason.
    injectException("sessionManager", "getSession", EpTypes::BadArgumentsException("empty"));
    EXPECT_THROW(CORBA::release(qvl_util::getSession("")), EpTypes::BadArgumentsException);
    injectException("sessionManager", "getSession", CORBA::COMM_FAILURE());
    EXPECT_EQ(reasonOf([] { CORBA::release(qvl_util::getSession("Interpretation")); }),
              "Could not retrieve the session manager from the Quorvel UserServer");
}

TEST_F(SessionManagerTest, PreferredInterpreters)
{
    // The fixture's interpreter property holds two entries; the first is named "Store1" and its
    // value is a name sequence with one component of kind "geologist".
    CosPropertyService::Properties roles = qvl_util::Session::getInterpreter(session_.in());
    ASSERT_EQ(roles.length(), 2U);
    EXPECT_STREQ(roles[0].property_name.in(), "Store1");
    const CosNaming::Name *pairs = nullptr;
    // Extracting into a pointer to const leaves the sequence owned by the any, so pairs is not
    // freed here.
    ASSERT_TRUE(roles[0].property_value >>= pairs);
    ASSERT_EQ(pairs->length(), 1U);
    EXPECT_STREQ((*pairs)[0].kind.in(), "geologist");
    // One property request serves the whole call.
    EXPECT_EQ(requests("session", "get_property_value"), 1U);
}

TEST_F(SessionManagerTest, PreferredInterpreterFailures)
{
    // A missing property is not an error: the result is just empty.
    injectException("session", "get_property_value", CosPropertyService::PropertyNotFound());
    EXPECT_EQ(qvl_util::Session::getInterpreter(session_.in()).length(), 0U);

    // Any other property exception becomes a reason naming getInterpreter.
    injectException("session", "get_property_value", CosPropertyService::InvalidPropertyName());
    EXPECT_EQ(reasonOf([&] { qvl_util::Session::getInterpreter(session_.in()); }),
              "Unexpected exception in qvl_util::Session.getInterpreter");

    CORBA::Any text;
    text <<= "not a list";
    // A string where a list belongs makes the extraction fail.
    answerProperty(text);
    EXPECT_EQ(reasonOf([&] { qvl_util::Session::getInterpreter(session_.in()); }),
              "Error, could not get interpreters.");

    // No answer from the testbed's plain session.
    EpSession::Session_var plain = qvl_testbed_client::object<EpSession::Session>("plainSession");
    // The plain session gives no answer, and it fails with the same reason as a value of the wrong
    // type.
    EXPECT_EQ(reasonOf([&] { qvl_util::Session::getInterpreter(plain.in()); }), "Error, could not get interpreters.");
}

// Builds one store entry: the store's name and, in the order given, each project with its
// interpreters.
EpiTypes::StoreSourcePriorities
store(const char *name, std::initializer_list<std::pair<const char *, std::vector<const char *>>> projects)
{
    EpiTypes::StoreSourcePriorities entry;
    entry.dataStoreName = name;
    entry.priorities.length(static_cast<CORBA::ULong>(projects.size()));
    CORBA::ULong p = 0;
    for (const auto &project : projects) {
        entry.priorities[p].projectName = project.first;
        entry.priorities[p].interpreters.length(static_cast<CORBA::ULong>(project.second.size()));
        for (CORBA::ULong i = 0; i < project.second.size(); ++i)
            entry.priorities[p].interpreters[i] = project.second[i];
        ++p;
    }
    return entry;
}

// One case of the source-priority lookup; when reason is not empty the call must fail with it, and
// expected is not used.
struct PriorityCase {
    const char *name;
    std::vector<EpiTypes::StoreSourcePriorities> stores;
    const char *store;
    const char *project;
    std::vector<std::string> expected; // or a failure:
    std::string reason;
};

// Lets gtest print a case by its name.
void PrintTo(const PriorityCase &c, std::ostream *os)
{
    *os << c.name;
}

class SourcePriorityTest : public SessionManagerTest, public testing::WithParamInterface<PriorityCase> {};

// The stores are sent as the session's property value, then the call is made with the case's store
// and project.
TEST_P(SourcePriorityTest, FollowsTheStoreEntriesInOrder)
{
    const PriorityCase &c = GetParam();
    EpiTypes::StoreSourcePrioritiesSeq stores;
    stores.length(static_cast<CORBA::ULong>(c.stores.size()));
    for (CORBA::ULong i = 0; i < stores.length(); ++i)
        stores[i] = c.stores[i];
    CORBA::Any value;
    value <<= stores;
    answerProperty(value);
    if (!c.reason.empty()) {
        EXPECT_EQ(reasonOf([&] { delete qvl_util::Session::getSourcePriority(session_.in(), c.store, c.project); }),
                  c.reason);
        return;
    }
    DosTypes::StringSeq_var interpreters = qvl_util::Session::getSourcePriority(session_.in(), c.store, c.project);
    std::vector<std::string> got;
    for (CORBA::ULong i = 0; i < interpreters->length(); ++i)
        got.push_back(interpreters[i].in());
    EXPECT_EQ(got, c.expected);
}

// In FirstMatch the first Alpha of the store wins and the later one is ignored. In
// SecondEntryOfTheStore, an entry of the right store that lacks the project lets the search go on
// to the next entry of that store. CaseSensitive shows that "store1" does not match "Store1".
// NoMatch and NoEntries give an empty list. EntryWithoutProjects fails on the empty entry even
// though a later entry would match. The last argument names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, SourcePriorityTest,
    testing::Values(PriorityCase{"FirstMatch",
                                 {store("Store1", {{"Alpha", {"log", "core"}}, {"Alpha", {"other"}}})},
                                 "Store1",
                                 "Alpha",
                                 {"log", "core"},
                                 ""},
                    PriorityCase{"SecondEntryOfTheStore",
                                 {store("Store1", {{"Beta", {"x"}}}), store("Store1", {{"Alpha", {"picks", "log"}}})},
                                 "Store1",
                                 "Alpha",
                                 {"picks", "log"},
                                 ""},
                    PriorityCase{"CaseSensitive", {store("store1", {{"Alpha", {"x"}}})}, "Store1", "Alpha", {}, ""},
                    PriorityCase{"NoMatch", {store("Store1", {{"Beta", {"x"}}})}, "Store1", "Alpha", {}, ""},
                    PriorityCase{"NoEntries", {}, "Store1", "Alpha", {}, ""},
                    PriorityCase{"EntryWithoutProjects",
                                 {store("Store1", {}), store("Store1", {{"Alpha", {"x"}}})},
                                 "Store1",
                                 "Alpha",
                                 {},
                                 "No priorities in the session in qvl_util::Session.getSourcePriority"}),
    [](const testing::TestParamInfo<PriorityCase> &c) { return std::string(c.param.name); });

// Uses the fixture's own property, with no injected reply.
TEST_F(SessionManagerTest, SourcePrioritiesAsTheSessionHoldsThem)
{
    // The fixture's first entry of Store1 lacks Alpha; its second has it.
    DosTypes::StringSeq_var interpreters = qvl_util::Session::getSourcePriority(session_.in(), "Store1", "Alpha");
    ASSERT_EQ(interpreters->length(), 2U);
    EXPECT_STREQ(interpreters[0].in(), "picks");
    EXPECT_STREQ(interpreters[1].in(), "log");
    // A store the property lacks gives an empty list, not an error.
    DosTypes::StringSeq_var none = qvl_util::Session::getSourcePriority(session_.in(), "Store2", "Alpha");
    EXPECT_EQ(none->length(), 0U);
}

TEST_F(SessionManagerTest, SourcePriorityFailures)
{
    // As with getInterpreter, a missing property gives an empty list.
    injectException("session", "get_property_value", CosPropertyService::PropertyNotFound());
    DosTypes::StringSeq_var none = qvl_util::Session::getSourcePriority(session_.in(), "Store1", "Alpha");
    EXPECT_EQ(none->length(), 0U);

    injectException("session", "get_property_value", CosPropertyService::InvalidPropertyName());
    EXPECT_EQ(reasonOf([&] { delete qvl_util::Session::getSourcePriority(session_.in(), "Store1", "Alpha"); }),
              "Unexpected exception in qvl_util::Session.getSourcePriority");

    CORBA::Any text;
    text <<= "not a list";
    answerProperty(text);
    // The text for a value of the wrong type differs from getInterpreter's.
    EXPECT_EQ(reasonOf([&] { delete qvl_util::Session::getSourcePriority(session_.in(), "Store1", "Alpha"); }),
              "CORBA exception, when retrieving the interpreter property from the session.");
}

} // namespace session_manager_test
} // namespace
