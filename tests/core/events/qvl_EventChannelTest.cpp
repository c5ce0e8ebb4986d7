// Event channels, their servants and the event handlers against the
// testbed's notification channels: the channels sessions, project sets and
// users hand out (nil ones refused word for word); the refusals of a
// channel without its consumer side; copies sharing sides; the dispatch
// walk (order, a listener that leaves inside its handler, one that
// throws, events of another domain); the handlers' start and stop; and
// eight threads publishing while listeners come and go.
#include "tests/support/DebugLog.h"
#include "tests/support/PublicFailure.h"
#include "tests/support/SessionTestBase.h"

#include "foundation/Orb.h"
#include "foundation/RemoteAccess.h"

#include <qvl/qvl_Connection.h>
#include <qvl/qvl_Event.h>
#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_EventHandler.h>
#include <qvl/qvl_EventListener.h>
#include <qvl/qvl_Exception.h>
#include <qvl/qvl_User.h>

#include <CosNotification.hh>
#include <EpUser.hh>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {
namespace event_channel_test {

using qvl_test::debugLog;

using qvl_test::Failure;
using qvl_test::failureOf;
using Texts = std::vector<std::string>;
using namespace std::chrono_literals;

// The names of the listeners called, in order, with the thread of each call.
class Calls {
public:
    void add(const std::string &name)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        names_.push_back(name);
        threads_.push_back(std::this_thread::get_id());
        changed_.notify_all();
    }
    bool waitFor(std::size_t count, std::chrono::milliseconds limit = 10s)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return names_.size() >= count; });
    }
    Texts names()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return names_;
    }
    std::vector<std::thread::id> threads()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return threads_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    Texts names_;
    std::vector<std::thread::id> threads_;
};

// A listener of one type that notes its calls and then does what a test
// asks of it (leave, throw...).
class Probe : public qvl_EventListener {
public:
    Probe(std::string name, const char *type, Calls &calls, std::function<void(Probe &)> then = {})
        : name_(std::move(name)), type_(type), calls_(calls), then_(std::move(then))
    {
    }

    qvl_cppUtil::String getEventType() const override { return type_.c_str(); }

protected:
    void handleEvent(void *) override
    {
        calls_.add(name_);
        if (then_)
            then_(*this);
    }

private:
    std::string name_;
    std::string type_;
    Calls &calls_;
    std::function<void(Probe &)> then_;
};

CosNotification::StructuredEvent structured(const char *domain, const char *type)
{
    CosNotification::StructuredEvent event;
    event.header.fixed_header.event_type.domain_name = domain;
    event.header.fixed_header.event_type.type_name = type;
    event.header.fixed_header.event_name = "injected";
    return event;
}

const char *const notSetUp = "The qvl_EventChannel object has not been initialized. ";

class EventChannelTest : public qvl_test::SessionTestBase {
protected:
    static qvl_EventChannel channel() { return session("morning").getEventChannel(); }

    // Hands a structured event to the testbed channel `name`, which pushes
    // it to every consumer connected to it.
    void inject(const char *name, const char *domain, const char *type)
    {
        CORBA::Any any;
        any <<= structured(domain, type);
        control_->pushEvent(name, any);
    }

    CORBA::ULong proxyRequests(const char *operation) { return requests("", operation); }
};

TEST_F(EventChannelTest, SessionsProjectSetsAndUsersHandOutTheirChannelsOnce)
{
    // Each getter asked twice on one wrapper.
    const struct {
        const char *target;
        const char *attribute;
        std::function<qvl_EventChannel()> getTwice;
    } cases[] = {
        {"morning", "_get_evtChannel",
         [] {
             const qvl_Session held = session("morning");
             held.getEventChannel();
             return held.getEventChannel();
         }},
        {"morning", "_get_cursorChannel",
         [] {
             const qvl_Session held = session("morning");
             held.getCursorEventChannel();
             return held.getCursorEventChannel();
         }},
        {"set", "_get_dataStoreEventChannel",
         [] {
             const qvl_ProjectSet held = projectSet("set");
             held.getEventChannel();
             return held.getEventChannel();
         }},
        {"profile", "_get_userChannel",
         [] {
             const qvl_User held = wrapperOf<qvl_User, EpUser::UserProfile>("profile");
             held.getEventChannel();
             return held.getEventChannel();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.attribute);
        control_->clearJournal();
        const qvl_EventChannel channel = c.getTwice();
        EXPECT_FALSE(channel.isNil());
        EXPECT_EQ(1u, requests(c.target, c.attribute));
    }
    // The two channels of a session are distinct channels.
    Calls calls;
    Probe probe("probe", "GRID_SELECTION", calls);
    qvl_EventChannel cursor = session("morning").getCursorEventChannel();
    cursor.addListener(&probe);
    EXPECT_EQ(1u, requests("", "connect_structured_push_consumer"));
    EXPECT_EQ(1u, static_cast<unsigned>(received("", "obtain_notification_push_supplier").size()));
    cursor.removeListener(&probe);
}

TEST_F(EventChannelTest, NilChannelsAreRefusedWithEachOwnersText)
{
    const struct {
        std::function<void()> get;
        Failure failure;
    } cases[] = {
        {[] { session("bare").getEventChannel(); },
         {"qvl_SystemException",
          "Could not return this Session's Event Channel. ",
          {"Caught an qvl_SystemException exception in the qvl_Session::getEventChannel method. ",
           "The CosNotifyChannelAdmin::EventChannel came back nil. "}}},
        {[] { session("bare").getCursorEventChannel(); },
         {"qvl_SystemException",
          "Could not return this Session's Cursor Event Channel. ",
          {"Caught an qvl_SystemException exception in the qvl_Session::getCursorEventChannel method. ",
           "The CosNotifyChannelAdmin::EventChannel came back nil. "}}},
        {[] { projectSet("bareSet").getEventChannel(); },
         {"qvl_SystemException",
          "Could not return this ProjectSet's Event Channel. ",
          {"Caught an qvl_SystemException exception in the qvl_ProjectSet::getEventChannel method. ",
           "The CosNotifyChannelAdmin::EventChannel came back null. "}}},
        {[] { wrapperOf<qvl_User, EpUser::UserProfile>("bareProfile").getEventChannel(); },
         {"qvl_SystemException",
          "Could not return this User's Event Channel. ",
          {"Caught an qvl_SystemException exception in the qvl_User::getEventChannel method. ",
           "The CosNotifyChannelAdmin::EventChannel came back nil"}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.failure, failureOf(c.get));
    // A nil wrapper fails before any remote call, under the member's text.
    EXPECT_EQ("Could not return this Session's Event Channel. ",
              failureOf([] { qvl_Session().getEventChannel(); }).message);
}

TEST_F(EventChannelTest, WithoutAConsumerSideListenersCannotBeRemovedNorTheChannelSuspended)
{
    qvl_EventChannel events = channel();
    Calls calls;
    Probe probe("probe", "GRID_SELECTION", calls);
    const auto refusal = [](const char *message, const char *member, const char *inner) {
        return Failure{
            "qvl_SystemException",
            message,
            {std::string("Caught an qvl_SystemException exception in the qvl_EventChannel::") + member + " method. ",
             inner}};
    };
    const struct {
        std::function<void()> action;
        Failure failure;
    } cases[] = {
        {[&] { events.removeListener(&probe); },
         refusal("Could not remove an Quorvel event listener. ", "removeListener", notSetUp)},
        {[&] { events.suspendListener(&probe); },
         refusal("Could not suspend an Quorvel event listener. ", "suspendListener", notSetUp)},
        {[&] { events.resumeListener(&probe); }, refusal("Could not resume an Quorvel listener. ", "resumeListener",
                                                         "The qvl_EventChannel object is not initialized. ")},
        {[&] { events.suspendChannel(); },
         refusal("Could not suspend this event channel. ", "suspendChannel", notSetUp)},
        {[&] { events.resumeChannel(); }, refusal("Could not resume this event channel. ", "resumeChannel", notSetUp)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.failure, failureOf(c.action));
    EXPECT_EQ(0u, proxyRequests("subscription_change"));

    // Once set up, removing and suspending succeed (also for a stranger);
    // the channel itself never suspends nor resumes.
    events.addListener(&probe);
    Probe stranger("stranger", "GRID_SELECTION", calls);
    EXPECT_EQ("none", failureOf([&] { events.removeListener(&stranger); }).kind);
    EXPECT_EQ("none", failureOf([&] { events.suspendListener(&probe); }).kind);
    EXPECT_EQ("none", failureOf([&] { events.resumeListener(&probe); }).kind);
    EXPECT_EQ("none", failureOf([&] { events.removeListener(&probe); }).kind);
    EXPECT_EQ(refusal("Could not suspend this event channel. ", "suspendChannel",
                      "qvl_ConsumerEventChannel::suspendChannel: not supported"),
              failureOf([&] { events.suspendChannel(); }));
    EXPECT_EQ(refusal("Could not resume this event channel. ", "resumeChannel",
                      "qvl_ConsumerEventChannel::resumeChannel: not supported"),
              failureOf([&] { events.resumeChannel(); }));
}

TEST_F(EventChannelTest, NilAndNullChannelsAreRefused)
{
    qvl_EventChannel nil;
    const Failure sent = failureOf([&] { nil.send(qvl_Event("GRID_SELECTION")); });
    EXPECT_EQ("qvl_SystemException", sent.kind);
    EXPECT_EQ("Could not send an Quorvel Event. ", sent.message);
    ASSERT_GE(sent.trace.size(), 2u);
    EXPECT_EQ("Caught an qvl_SystemException exception in the qvl_EventChannel::send method. ", sent.trace[0]);
    EXPECT_EQ("Could not initialize the producer event channel. ", sent.trace[1]);

    const Failure made = failureOf([] { qvl_EventChannel(qvl_RemoteStub(), true); });
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not create an event channel object. ",
                       {"Caught an qvl_SystemException exception in the qvl_EventChannel::qvl_EventChannel "
                        "constructor. ",
                        "Trying to instantiate an qvl_EventChannel object using a NULL pointer."}}),
              made);
}

TEST_F(EventChannelTest, CopiesShareTheSidesThatExistWhenTheyAreMade)
{
    Calls calls;
    Probe probe("probe", "GRID_SELECTION", calls);
    Probe other("other", "GRID_SELECTION", calls);
    {
        qvl_EventChannel first = channel();
        const qvl_EventChannel early(first);
        EXPECT_TRUE(first == early);
        first.addListener(&probe);
        EXPECT_FALSE(first == early);
        EXPECT_EQ(1u, proxyRequests("connect_structured_push_consumer"));

        qvl_EventChannel late = channel();
        late = first;
        EXPECT_TRUE(late == first);
        late.addListener(&other); // the same servant: no second proxy
        EXPECT_EQ(1u, proxyRequests("connect_structured_push_consumer"));
        {
            const qvl_EventChannel copy(first);
            EXPECT_TRUE(copy == first);
        }
        EXPECT_EQ(0u, proxyRequests("disconnect_structured_push_supplier"));
        late = channel(); // one share left
        EXPECT_EQ(0u, proxyRequests("disconnect_structured_push_supplier"));
        first.removeListener(&other); // the side it shared stays with `first`
    }
    // The last share gone, the proxy supplier is let go.
    EXPECT_EQ(1u, proxyRequests("disconnect_structured_push_supplier"));
}

TEST_F(EventChannelTest, TheSameListenerTwiceIsSubscribedAndListedOnce)
{
    Calls calls;
    Probe probe("probe", "GRID_SELECTION", calls);
    Probe named("named", "ANYTHING", calls);
    qvl_EventChannel events = channel();
    // Declared last, gone first: no dispatch outlives the listeners.
    qvl_MTEventHandler handler;
    handler.start();
    events.addListener(&probe);
    events.addListener(&probe);
    EXPECT_EQ(1u, proxyRequests("subscription_change"));
    // With type names: one entry per name, and still listed once.
    qvl_Array<qvl_cppUtil::String> names;
    names.addElement("A");
    names.addElement("B");
    events.addListener(&named, names);
    events.addListener(&named, names);
    const auto subscriptions = received("", "subscription_change");
    ASSERT_EQ(2u, subscriptions.size());
    EXPECT_EQ("ExplorationProduction/A,ExplorationProduction/B", qvl_idl_test::argument(subscriptions[1], "added"));

    inject("morningChannel", "ExplorationProduction", "GRID_SELECTION");
    ASSERT_TRUE(calls.waitFor(1));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(Texts{"probe"}, calls.names());
    events.removeListener(&probe);
    events.removeListener(&named);
    handler.stop(true);
}

TEST_F(EventChannelTest, AnEventReachesTheMatchingListenersInOrderPastOnesThatLeaveOrThrow)
{
    Calls calls;
    qvl_EventChannel events = channel();
    Probe first("first", "GRID_SELECTION", calls);
    Probe leaver("leaver", "GRID_SELECTION", calls, [&](Probe &self) { events.removeListener(&self); });
    Probe missed("missed", "GRID_SELECTION", calls);
    Probe thrower("thrower", "GRID_SELECTION", calls,
                  [](Probe &) { throw qvl_UserException("The listener refuses. ", "on purpose"); });
    Probe cursor("cursor", "CURSOR_LOCATION", calls);
    Probe last("last", "GRID_SELECTION", calls);
    qvl_MTEventHandler handler;
    handler.start();
    for (Probe *probe : {&first, &leaver, &missed, &thrower, &cursor, &last})
        events.addListener(probe);

    // Another domain reaches nobody; the one after it everybody it should.
    inject("morningChannel", "Exploration", "GRID_SELECTION");
    inject("morningChannel", "ExplorationProduction", "GRID_SELECTION");
    ASSERT_TRUE(calls.waitFor(4));
    // The leaver is gone from the list and the next listener moved into its
    // place, past the walk: it misses this one event.
    inject("morningChannel", "ExplorationProduction", "GRID_SELECTION");
    ASSERT_TRUE(calls.waitFor(8));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ((Texts{"first", "leaver", "thrower", "last", "first", "missed", "thrower", "last"}), calls.names());
    for (const std::thread::id &thread : calls.threads())
        EXPECT_NE(std::this_thread::get_id(), thread);
    handler.stop(true);

    const std::string log = debugLog();
    EXPECT_NE(std::string::npos,
              log.find("Caught an qvl_UserException exception in the qvl_ConsumerEventChannel::push_structured_event "
                       "method. when processing a GRID_SELECTION event. "))
        << log;
    EXPECT_NE(std::string::npos, log.find("The domain name is not recognized. Inform the user: Exploration")) << log;
    for (Probe *probe : {&first, &missed, &thrower, &cursor, &last})
        events.removeListener(probe);
}

// start delivers on the caller's thread until the ORB goes, whoever shuts
// it down from another thread: the library (a connection's end) or the
// application itself.
TEST_F(EventChannelTest, TheSingleThreadedHandlerDeliversInsideStartUntilTheOrbGoes)
{
    const struct {
        const char *name;
        std::function<void()> shutDown;
    } cases[] = {
        {"the library", [] { qvl_util::shutdownOrb(); }},
        {"the application", [] { static_cast<CORBA::ORB_ptr>(qvl_Connection::getOrb())->shutdown(false); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Calls calls;
        Probe probe("probe", "GRID_SELECTION", calls);
        qvl_EventChannel events = channel();
        events.addListener(&probe);
        inject("morningChannel", "ExplorationProduction", "GRID_SELECTION");
        std::mutex mutex;
        std::condition_variable returned;
        bool done = false;
        bool forced = false;
        std::thread other([&] {
            calls.waitFor(1);
            c.shutDown();
            // Should start not return, the library's own shut-down ends it.
            std::unique_lock<std::mutex> lock(mutex);
            if (!returned.wait_for(lock, 5s, [&] { return done; })) {
                forced = true;
                lock.unlock();
                qvl_util::shutdownOrb();
            }
        });
        qvl_EventHandler handler;
        EXPECT_EQ("none", failureOf([&] { handler.start(); }).kind);
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        returned.notify_all();
        other.join();
        EXPECT_FALSE(forced) << "start() went on after the ORB was shut down";
        EXPECT_EQ(Texts{"probe"}, calls.names());
        EXPECT_EQ(std::this_thread::get_id(), calls.threads().at(0));

        // The ORB that was shut down is destroyed: the next case, and the
        // next test, make a new one.
        events.removeListener(&probe);
        control_ = QvlTestbed::Control::_nil();
        qvl_util::shutdownOrb();
        control_ = qvl_testbed_client::control();
    }
}

TEST_F(EventChannelTest, TheBackgroundHandlerStartsOnceAndStopsForGood)
{
    // Never started: stopping returns at once.
    {
        qvl_MTEventHandler idle;
        EXPECT_EQ("none", failureOf([&] { idle.stop(true); }).kind);
    }
    Calls calls;
    Probe probe("probe", "GRID_SELECTION", calls);
    qvl_EventChannel events = channel();
    events.addListener(&probe);

    qvl_MTEventHandler handler;
    handler.start();
    handler.start();
    handler.stop(); // the connection's stop: the thread goes on
    inject("morningChannel", "ExplorationProduction", "GRID_SELECTION");
    inject("morningChannel", "ExplorationProduction", "GRID_SELECTION");
    ASSERT_TRUE(calls.waitFor(2));
    const auto threads = calls.threads();
    EXPECT_EQ(threads[0], threads[1]);
    EXPECT_NE(std::this_thread::get_id(), threads[0]);

    const auto before = std::chrono::steady_clock::now();
    handler.stop(false);
    handler.stop(true);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    handler.start(); // stopped for good
    inject("morningChannel", "ExplorationProduction", "GRID_SELECTION");
    EXPECT_FALSE(calls.waitFor(3, 300ms));

    // A copy does not own the thread: stopping it never waits for ever.
    qvl_MTEventHandler running;
    running.start();
    ASSERT_TRUE(calls.waitFor(3));
    {
        qvl_MTEventHandler copy(running);
        copy.stop(true);
    }
    inject("morningChannel", "ExplorationProduction", "GRID_SELECTION");
    EXPECT_TRUE(calls.waitFor(4));
    running.stop(true);
    events.removeListener(&probe);
}

// Eight threads, each with its wrapper of the one channel, send events while
// adding and removing listeners of their own; a steady listener hears every
// event, and the background handler walks the lists all the while.
TEST_F(EventChannelTest, EightThreadsPublishWhileListenersComeAndGo)
{
    constexpr int threads = 8;
    constexpr int rounds = 10;
    Calls steadyCalls;
    Probe steady("steady", "LOAD", steadyCalls);
    qvl_EventChannel steadyChannel = channel();
    steadyChannel.addListener(&steady);
    qvl_MTEventHandler handler;
    handler.start();

    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            try {
                Calls mine;
                Probe churner("churner" + std::to_string(t), "LOAD", mine);
                qvl_EventChannel own = channel();
                qvl_EventChannel sender = channel();
                for (int round = 0; round < rounds; ++round) {
                    own.addListener(&churner);
                    sender.send(qvl_Event("LOAD"));
                    own.removeListener(&churner);
                }
            } catch (const qvl_Exception &e) {
                ++failures;
                ADD_FAILURE() << e.toString().value();
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    EXPECT_EQ(0, failures.load());
    EXPECT_TRUE(steadyCalls.waitFor(threads * rounds, 30s));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(static_cast<std::size_t>(threads * rounds), steadyCalls.names().size());
    handler.stop(true);
    steadyChannel.removeListener(&steady);
}

// A listener that registers with its channel when made and leaves it first
// thing when destroyed, as every listener class does, and takes its time
// over each event.
class Leaving : public qvl_EventListener {
public:
    Leaving(const qvl_EventChannel &channel, std::atomic<int> &calls) : qvl_EventListener(channel), calls_(calls)
    {
        connect();
    }
    ~Leaving() override { leaveChannel(); }

    qvl_cppUtil::String getEventType() const override { return "LOAD"; }

protected:
    void handleEvent(void *) override
    {
        std::this_thread::sleep_for(1ms);
        ++calls_;
    }

private:
    std::atomic<int> &calls_;
};

// Listeners destroyed on one thread while the background handler dispatches
// to them on another: destruction waits for a dispatch under way, and none
// reaches a listener that is partly gone (the sanitizers watch).
TEST_F(EventChannelTest, ListenersDestroyedDuringADispatchAreNeverReachedHalfGone)
{
    qvl_MTEventHandler handler;
    handler.start();
    std::atomic<bool> sending{true};
    std::thread sender([&] {
        qvl_EventChannel out = channel();
        while (sending)
            out.send(qvl_Event("LOAD"));
    });
    std::atomic<int> calls{0};
    const qvl_EventChannel in = channel();
    for (int round = 0; round < 50; ++round) {
        auto listener = std::make_unique<Leaving>(in, calls);
        std::this_thread::sleep_for(2ms);
        listener.reset();
    }
    sending = false;
    sender.join();
    handler.stop(true);
    EXPECT_GT(calls.load(), 0);
}

} // namespace event_channel_test
} // namespace
