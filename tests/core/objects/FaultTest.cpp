// Servers that die, come back and fall silent in the middle of a session,
// seen through the public API: the shared server, the user server (its
// profile, session manager and sessions), a data server answering entity
// queries, the whole testbed paused as a hung host is, and an event
// channel that dies while the handler is delivering one of its events.
// During an outage every call fails with its own exception, within the
// ORB's call time-out, and nothing hangs or crashes; afterwards the caches
// find the services again without any action of the application.
#include "tests/support/Outage.h"
#include "tests/support/PublicFailure.h"
#include "tests/support/SessionTestBase.h"
#include "tests/support/PausedTestbed.h"

#include "foundation/Orb.h"

#include <qvl/qvl_Connection.h>
#include <qvl/qvl_EntityQuery.h>
#include <qvl/qvl_Event.h>
#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_EventHandler.h>
#include <qvl/qvl_EventListener.h>
#include <qvl/qvl_Unit.h>
#include <qvl/qvl_User.h>

#include <CosNotification.hh>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifndef QVL_TESTBED_FIXTURE_SCRIPT
#error "QVL_TESTBED_FIXTURE_SCRIPT names testbed/testbed-fixture.sh"
#endif

namespace {
namespace fault_test {

using Clock = std::chrono::steady_clock;
using qvl_test::Failure;
using qvl_test::failureOf;
using qvl_test::OutageCase;
using namespace std::chrono_literals;

// Every call of this program gives up after it: short, so that a silent
// server costs the tests little, yet long enough that a sound request on a
// loaded two-core machine never runs out of it.
constexpr std::chrono::milliseconds kCallTimeOut(1000);

// The longest a public call may take on a silent server: each of its
// requests waits at most the time-out, and none makes more than four of
// them before it fails (a cache probe, the lookup that follows it, the
// call itself); the rest is slack for a loaded machine.
const std::chrono::milliseconds kBound = 4 * kCallTimeOut + 3s;

// The testbed paused while this lives; resumed after 30 s at the latest.
class Paused : public qvl_test::PausedTestbed {
public:
    Paused() : PausedTestbed(std::chrono::seconds(30)) {}
};

const char *const kSystem = "qvl_SystemException";
const char *const kWell = "EpiWell_Well";
const char *const kNoSessionName = "Could not return the name of this Session. ";
const char *const kNotExecuted = "Could not execute the entity query. ";
// Where the services were looked for: the testbed's address.
std::string noSharedServices()
{
    return "Cannot connect to the Quorvel SharedServices. No shared services answered at 127.0.0.1:" +
           std::to_string(qvl_testbed_client::port());
}

// The trace entry of a remote call that failed in `method`.
std::string caughtCorba(const std::string &method)
{
    return "Caught a CORBA::Exception exception in the " + method + " method. ";
}

class FaultTest : public qvl_test::SessionTestBase {
protected:
    void SetUp() override
    {
        qvl_test::makeOrbWithCallTimeOut(kCallTimeOut);
        SessionTestBase::SetUp();
    }

    // Each call fails as its case says, within the bound.
    static void expectFailures(const std::vector<OutageCase> &cases) { qvl_test::expectOutageFailures(cases, kBound); }

    // The troll project's wells, through its data server's query manager.
    static qvl_EntityQuery wellQuery()
    {
        qvl_EntityQuery query(project("trollProject"), kWell);
        query.setWhereClause("EpiWell_Well.project.name = :prjname");
        query.addParameter(":prjname", "Troll");
        return query;
    }

    static long wellCount(qvl_EntityQuery &query)
    {
        query.execute();
        return static_cast<long>(query.getEntityResult().size());
    }

    // The user server as a process: its profile, its session manager, its
    // sessions and its server object go together, and the repository of
    // the shared services no longer hands the profile out.
    void killUserServer()
    {
        for (const char *name : kUserServer)
            control_->killObject(name);
        CORBA::Any nil;
        nil <<= EpUser::UserProfile::_nil();
        control_->injectReply("profileRepository", "retrieve", nil, 0);
    }

    void restartUserServer()
    {
        control_->clearInjections();
        for (const char *name : kUserServer)
            control_->restartObject(name);
    }

    static constexpr const char *kUserServer[] = {"profile", "sessionManager", "morning", "userServer"};
};

// ---- The shared server ----

TEST_F(FaultTest, TheSharedServerDiesAndComesBackMidSession)
{
    qvl_Connection connection(qvl_Array<qvl_cppUtil::String>{});
    connection.connect();
    const qvl_Session morning = qvl_Session::getSession("Morning");
    const qvl_Unit metre = qvl_Unit::getUnit("m");

    // Alone, its death goes unnoticed: every cache in use probes its own
    // service, and none of them is the shared server.
    control_->killObject("sharedServer");
    control_->clearJournal();
    EXPECT_TRUE(connection.isConnected());
    EXPECT_EQ(7, qvl_User::getUser().getID());
    EXPECT_EQ("Morning", std::string(morning.getName().value()));
    EXPECT_NEAR(1000.0, metre.transform(1.0, qvl_Unit::getUnit("km")), 1e-9);
    EXPECT_EQ(0U, requests("sharedServer"));

    // Once the user's profile is gone too, it must be found afresh, and
    // that road leads through the shared server.
    control_->killObject("profile");
    expectFailures({
        {"connect",
         [&] { connection.connect(); },
         {"qvl_UserException",
          noSharedServices(),
          {"Caught an EpTypes::FailedOperationException exception in the qvl_Connection::connect method. "}}},
        {"getUser",
         [] { qvl_User::getUser(); },
         {kSystem,
          "Could not return a User object from the local process. ",
          {"Caught an EpTypes::FailedOperationException exception in the qvl_User::getUser method. " +
           noSharedServices()}}},
    });
    EXPECT_FALSE(connection.isConnected());

    control_->restartObject("sharedServer");
    control_->restartObject("profile");
    control_->clearJournal();
    EXPECT_TRUE(connection.isConnected());
    // The dead server was dropped: its address is asked again, once.
    EXPECT_EQ(1U, requests("sharedServer", "_is_a"));
    EXPECT_EQ(1U, requests("profileRepository", "retrieve"));
    control_->clearJournal();
    EXPECT_TRUE(connection.isConnected());
    EXPECT_EQ(1U, requests("profile", "_get_ID")) << "cached again, probed once";
    EXPECT_EQ(1U, requests(""));
    connection.connect();
}

// ---- The user server ----

TEST_F(FaultTest, TheUserServerDiesAndComesBackMidSession)
{
    const qvl_User user = qvl_User::getUser();
    const qvl_Session morning = qvl_Session::getSession("Morning");
    const std::string noServer =
        "Cannot connect to your Quorvel user server, Make sure your Quorvel user server is running.";

    killUserServer();
    expectFailures({
        {"getUser",
         [] { qvl_User::getUser(); },
         {kSystem,
          "Could not return a User object from the local process. ",
          {"Caught an EpTypes::FailedOperationException exception in the qvl_User::getUser method. " + noServer}}},
        {"user.getID",
         [&] { user.getID(); },
         {kSystem, "Could not return this User's ID. ", {caughtCorba("qvl_User::getID")}}},
        {"getSession",
         [] { qvl_Session::getSession("Morning"); },
         {kSystem,
          "Could not return a session object for given name. ",
          {"Caught an EpTypes::FailedOperationException exception in the qvl_Session::getSession method. " +
           noServer}}},
        {"session.getName",
         [&] { morning.getName(); },
         {kSystem, kNoSessionName, {caughtCorba("qvl_Session::getName")}}},
    });

    restartUserServer();
    control_->clearJournal();
    // The failed probe dropped the profile: it is found afresh, once.
    EXPECT_EQ(7, qvl_User::getUser().getID());
    EXPECT_EQ(1U, requests("profileRepository", "retrieve"));
    control_->clearJournal();
    const qvl_User again = qvl_User::getUser();
    EXPECT_EQ(1U, requests("profile", "_get_ID")) << "cached again, probed once";
    EXPECT_EQ(1U, requests(""));
    EXPECT_EQ(user, again);
    EXPECT_EQ("Morning", std::string(morning.getName().value()));
    EXPECT_EQ("Morning", std::string(qvl_Session::getSession("Morning").getName().value()));
}

// ---- A data server ----

TEST_F(FaultTest, ADataServerDiesAndComesBackBetweenTwoQueries)
{
    qvl_EntityQuery query = wellQuery();
    EXPECT_EQ(2, wellCount(query));

    control_->killObject("northServer");
    expectFailures({
        {"execute", [&] { query.execute(); }, {kSystem, kNotExecuted, {caughtCorba("qvl_EntityQuery::execute")}}},
    });
    EXPECT_FALSE(query.isResultAvailable());
    EXPECT_EQ(0U, requests("exploration", "evaluate")) << "a dead server is no reason to ask the project set";

    control_->restartObject("northServer");
    control_->clearJournal();
    EXPECT_EQ(2, wellCount(query));
    EXPECT_EQ(1U, requests("northServer", "getLocalFactoryFinder"));
    EXPECT_EQ(1U, requests("northQueries", "evaluate"));
}

// ---- Every server restarted, its state lost ----

// Each object served afresh by a new servant under its old reference, as a
// server restarted from its store: the caches' probes pass, and what the
// session had changed is gone.
TEST_F(FaultTest, AfterEveryServerRestartsTheSessionGoesOn)
{
    qvl_Connection connection(qvl_Array<qvl_cppUtil::String>{});
    connection.connect();
    qvl_Session morning = qvl_Session::getSession("Morning");
    morning.setDescription("Changed before the restart");
    const qvl_Unit metre = qvl_Unit::getUnit("m");
    qvl_EntityQuery query = wellQuery();
    EXPECT_EQ(2, wellCount(query));

    control_->reloadFixture();
    control_->clearJournal();
    EXPECT_TRUE(connection.isConnected());
    EXPECT_EQ(7, qvl_User::getUser().getID());
    EXPECT_EQ("Daily review", std::string(morning.getDescription().value()));
    EXPECT_NEAR(1000.0, metre.transform(1.0, qvl_Unit::getUnit("km")), 1e-9);
    EXPECT_EQ(2, wellCount(query));
    EXPECT_EQ(0U, requests("profileRepository", "retrieve")) << "the probes passed: nothing was looked up again";
    EXPECT_EQ(0U, requests("sharedServer"));
}

// ---- Every server silent ----

TEST_F(FaultTest, WhileTheServersAreSilentEveryCallGivesUpInTime)
{
    qvl_Connection connection(qvl_Array<qvl_cppUtil::String>{});
    connection.connect();
    const qvl_User user = qvl_User::getUser();
    const qvl_Session morning = qvl_Session::getSession("Morning");
    const qvl_Unit metre = qvl_Unit::getUnit("m");
    qvl_EntityQuery query = wellQuery();
    EXPECT_EQ(2, wellCount(query));

    {
        Paused paused;
        expectFailures({
            // The profile's probe, the alias service's, the shared server's
            // ping and its address all time out; the lookup then has
            // nowhere else to go.
            {"getUser",
             [] { qvl_User::getUser(); },
             {kSystem,
              "Could not return a User object from the local process. ",
              {"Caught an EpTypes::FailedOperationException exception in the qvl_User::getUser method. " +
               noSharedServices()}}},
            {"user.getDescription",
             [&] { user.getDescription(); },
             {kSystem, "Could not return the description of this User. ", {caughtCorba("qvl_User::getDescription")}}},
            {"session.getName",
             [&] { morning.getName(); },
             {kSystem, kNoSessionName, {caughtCorba("qvl_Session::getName")}}},
            {"getSession",
             [] { qvl_Session::getSession("Morning"); },
             {kSystem,
              "Could not return a session object for given name. ",
              {"Caught an EpTypes::FailedOperationException exception in the qvl_Session::getSession method. " +
               noSharedServices()}}},
            {"getUnit",
             [] { qvl_Unit::getUnit("ft"); },
             {kSystem,
              "Could not return a unit for this acronym. ",
              {"Caught a CORBA::Exception exception in the qvl_Unit::getUnit method for acronym:  ft ."}}},
            {"execute", [&] { query.execute(); }, {kSystem, kNotExecuted, {caughtCorba("qvl_EntityQuery::execute")}}},
        });
        const Clock::time_point start = Clock::now();
        EXPECT_FALSE(connection.isConnected());
        EXPECT_LT(Clock::now() - start, kBound);
    }

    EXPECT_TRUE(connection.isConnected());
    EXPECT_EQ(7, qvl_User::getUser().getID());
    EXPECT_EQ("Daily review", std::string(morning.getDescription().value()));
    EXPECT_EQ("Morning", std::string(qvl_Session::getSession("Morning").getName().value()));
    EXPECT_NEAR(0.3048, metre.transform(1.0, qvl_Unit::getUnit("ft")), 1e-12);
    EXPECT_EQ(2, wellCount(query));
}

// ---- An event channel ----

// Counts the events it hears; the first one kills the channel it came on.
class Killer : public qvl_EventListener {
public:
    explicit Killer(std::function<void()> onFirst) : _onFirst(std::move(onFirst)) {}

    qvl_cppUtil::String getEventType() const override { return "GRID_SELECTION"; }

    bool waitFor(int count)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        return _changed.wait_for(lock, 10s, [&] { return _heard >= count; });
    }

protected:
    void handleEvent(void *) override
    {
        bool first;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            first = _heard == 0;
        }
        if (first)
            _onFirst();
        std::lock_guard<std::mutex> lock(_mutex);
        ++_heard;
        _changed.notify_all();
    }

private:
    std::function<void()> _onFirst;
    std::mutex _mutex;
    std::condition_variable _changed;
    int _heard = 0;
};

CORBA::Any gridSelection()
{
    CosNotification::StructuredEvent event;
    event.header.fixed_header.event_type.domain_name = "ExplorationProduction";
    event.header.fixed_header.event_type.type_name = "GRID_SELECTION";
    event.header.fixed_header.event_name = "injected";
    CORBA::Any any;
    any <<= event;
    return any;
}

TEST_F(FaultTest, AnEventChannelDiesWhileItsListenerRuns)
{
    const qvl_Session morning = session("morning");
    qvl_EventChannel events = morning.getEventChannel();
    Killer killer([this] { control_->killObject("morningChannel"); });
    qvl_MTEventHandler handler;
    handler.start();
    events.addListener(&killer);

    control_->pushEvent("morningChannel", gridSelection());
    ASSERT_TRUE(killer.waitFor(1));

    // The channel is gone: nothing new can be set up on it.
    qvl_EventChannel fresh = morning.getEventChannel();
    Killer other([] {});
    expectFailures({
        {"addListener",
         [&] { fresh.addListener(&other); },
         {kSystem,
          "Could not add a listener to Quorvel Events. ",
          {"Caught an qvl_SystemException exception in the qvl_EventChannel::addListener method. ",
           "Could not initialize the consumer event channel. ", caughtCorba("qvl_EventChannel::initConsumer")}}},
        {"send",
         [&] { fresh.send(qvl_Event("GRID_SELECTION")); },
         {kSystem,
          "Could not send an Quorvel Event. ",
          {"Caught an qvl_SystemException exception in the qvl_EventChannel::send method. ",
           "Could not initialize the producer event channel. ", caughtCorba("qvl_EventChannel::initSupplier")}}},
    });
    // What was set up before stays usable and comes apart cleanly.
    events.removeListener(&killer);
    const Clock::time_point start = Clock::now();
    handler.stop(true);
    EXPECT_LT(Clock::now() - start, 1s);

    control_->restartObject("morningChannel");
    qvl_MTEventHandler again;
    again.start();
    Killer listener([] {});
    qvl_EventChannel revived = morning.getEventChannel();
    revived.addListener(&listener);
    control_->pushEvent("morningChannel", gridSelection());
    EXPECT_TRUE(listener.waitFor(1));
    revived.removeListener(&listener);
    again.stop(true);
}

// A channel whose server falls silent while a listener is registered and
// the handler runs: sending fails in time, and taking the listener off,
// dropping the wrapper (whose proxy cannot be told) and stopping the
// handler neither hang nor throw.
TEST_F(FaultTest, AnEventChannelFallsSilentWhileItsHandlerRuns)
{
    const qvl_Session morning = session("morning");
    qvl_MTEventHandler handler;
    handler.start();
    Killer listener([] {});
    {
        qvl_EventChannel events = morning.getEventChannel();
        events.addListener(&listener);
        control_->pushEvent("morningChannel", gridSelection());
        ASSERT_TRUE(listener.waitFor(1));

        Paused paused;
        qvl_EventChannel fresh = morning.getEventChannel();
        expectFailures({
            {"send",
             [&] { fresh.send(qvl_Event("GRID_SELECTION")); },
             {kSystem,
              "Could not send an Quorvel Event. ",
              {"Caught an qvl_SystemException exception in the qvl_EventChannel::send method. ",
               "Could not initialize the producer event channel. ", caughtCorba("qvl_EventChannel::initSupplier")}}},
            {"removeListener", [&] { events.removeListener(&listener); }, {"none", "", {}}},
        });
        const Clock::time_point start = Clock::now();
        events = qvl_EventChannel();
        handler.stop(true);
        EXPECT_LT(Clock::now() - start, kBound);
    }

    qvl_MTEventHandler again;
    again.start();
    qvl_EventChannel revived = morning.getEventChannel();
    Killer other([] {});
    revived.addListener(&other);
    control_->pushEvent("morningChannel", gridSelection());
    EXPECT_TRUE(other.waitFor(1));
    revived.removeListener(&other);
    again.stop(true);
}

} // namespace fault_test
} // namespace
