// The event base against a testbed: the variable header this process
// writes (its user from the user server, fetched once), a round trip of it
// through the decoding, and listeners registering, moving and receiving on
// a session's channel.
#include "TestEvent.h"
#include "tests/support/SessionTestBase.h"

#include "foundation/Orb.h"

#include <qvl/qvl_EntityEventListener.h>
#include <qvl/qvl_Event.h>
#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_EventHandler.h>
#include <qvl/qvl_EventListener.h>

#include <CosNotification.hh>
#include <EpTypes.hh>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

namespace {
namespace event_test {

using qvl_test::Failure;
using qvl_test::failureOf;

using qvl_test::TestEvent;

// Keeps what it receives; the tests wait for it.
class RecordingListener : public qvl_EventListener {
public:
    explicit RecordingListener(const char *type) : _type(type) {}
    RecordingListener(const qvl_EventChannel &channel, const char *type) : qvl_EventListener(channel), _type(type) {}
    RecordingListener(const RecordingListener &other) : qvl_EventListener(other), _type(other._type) {}
    // Destroying a listener unregisters it; the no-channel test shows unregistering a listener
    // that never registered raises nothing, so every instance can be destroyed this way.
    ~RecordingListener() override { unregisterListener(); }

    // The base compares incoming type names against this text exactly: case, length and trailing
    // blanks all count, as the matching test shows.
    qvl_cppUtil::String getEventType() const override { return _type.c_str(); }

    // Waits up to a few seconds for `count` events; answers those there are.
    std::vector<TestEvent> awaitEvents(size_t count)
    {
        // The predicate form returns on timeout as well, so callers may get fewer than `count`
        // events and must check the size themselves.
        std::unique_lock<std::mutex> lock(_mutex);
        _arrived.wait_for(lock, std::chrono::seconds(5), [&] { return _events.size() >= count; });
        return _events;
    }
    std::vector<TestEvent> events()
    {
        // Returns a copy taken under the lock, so later arrivals never change what the caller
        // holds.
        std::lock_guard<std::mutex> lock(_mutex);
        return _events;
    }

protected:
    // A rejected event is noted, then its failure goes on to the consumer
    // side, which drops the event.
    void handleEvent(void *structuredEvent) override
    {
        // Decoding happens before the lock is taken, so a malformed event never leaves the mutex
        // held when its exception propagates.
        try {
            TestEvent received(structuredEvent);
            std::lock_guard<std::mutex> lock(_mutex);
            _events.push_back(received);
            _arrived.notify_all();
        } catch (const qvl_Exception &e) {
            std::lock_guard<std::mutex> lock(_mutex);
            // The second trace entry holds the decoding's reason, so each note reads "message |
            // reason", the form the malformed-event test expects; this needs a trace of at least
            // two entries.
            _rejections.push_back(std::string(e.message.value()) + " | " + e.trace[1].value());
            // A bare rethrow passes on the original exception object unchanged.
            throw;
        }
    }

public:
    std::vector<std::string> rejections()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _rejections;
    }

private:
    std::string _type;
    // Guards all three vectors below; handleEvent writes them while the test thread reads them
    // through awaitEvents, events and rejections.
    std::mutex _mutex;
    // Signalled after each stored event; awaitEvents rechecks the count on every wake.
    std::condition_variable _arrived;
    std::vector<TestEvent> _events;
    std::vector<std::string> _rejections;
};

// Its type is fixed and it ignores what it receives; the tests use it only for its entity names,
// its comparison and its copying.
class EntityListener : public qvl_EntityEventListener {
public:
    qvl_cppUtil::String getEventType() const override { return "OBJECT_SELECTION"; }

protected:
    void handleEvent(void *) override {}
};

std::string hostName()
{
    // The buffer starts zeroed and only size - 1 bytes are offered, so the last byte stays a
    // terminator even if the name is truncated.
    char name[1024] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

class EventTest : public qvl_test::SessionTestBase {
protected:
    // The handler starts only after the session base is up and stops before it is torn down, the
    // reverse order, so event handling never outlives the session.
    void SetUp() override
    {
        SessionTestBase::SetUp();
        handler_.start();
    }
    void TearDown() override
    {
        handler_.stop(true);
        SessionTestBase::TearDown();
    }

    // Each call returns a new handle to the same session's channel; the malformed-event test
    // pushes to it directly as "morningChannel".
    static qvl_EventChannel channel() { return session("morning").getEventChannel(); }

    // How many subscriptions the channel's consumer proxies were told of.
    size_t subscriptions()
    {
        // Counts journal requests ending in ".subscription_change"; the size check keeps compare
        // from being given a start position beyond a shorter request. Three register calls for two
        // listeners yield 2.
        size_t count = 0;
        for (const std::string &request : journal())
            count += request.size() >= 20 && request.compare(request.size() - 20, 20, ".subscription_change") == 0;
        return count;
    }

    qvl_MTEventHandler handler_;
};

TEST_F(EventTest, TheHeaderNamesThisProcessAndItsUserInEightEntries)
{
    const TestEvent event("CURSOR_LOCATION", "viewer");
    const auto header = event.header();
    // Eight entries: a blank slot at 0, the timestamp at 1, and six texts at 2 to 7.
    ASSERT_EQ(header->length(), 8u);
    EXPECT_STREQ((*header)[0].name.in(), "");
    CORBA::TypeCode_var empty = (*header)[0].value.type();
    EXPECT_EQ(empty->kind(), CORBA::tk_null);

    EXPECT_STREQ((*header)[1].name.in(), "Timestamp");
    const EpTypes::Date *date = nullptr;
    ASSERT_TRUE((*header)[1].value >>= date);
    EXPECT_GE(date->year, 2024u);
    EXPECT_STREQ(date->timezone.in(), "");

    // Expected name and value for entries 2 to 7, in order, indexed by i - 2; "tester" and "7"
    // come from the testbed's user server.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"ServerType", qvl_Event::getThisSenderId().value()},
        {"ServiceName", "viewer"},
        {"UserName", "tester"},
        {"HostName", hostName()},
        {"HostType", "UNIX"},
        {"UserID", "7"}};
    for (CORBA::ULong i = 2; i < 8; ++i) {
        const char *value = nullptr;
        EXPECT_STREQ((*header)[i].name.in(), texts[i - 2].first.c_str());
        ASSERT_TRUE((*header)[i].value >>= value) << i;
        EXPECT_EQ(std::string(value), texts[i - 2].second) << texts[i - 2].first;
    }
}

TEST_F(EventTest, TheUserIsAskedForOnceAProcess)
{
    const TestEvent event("CURSOR_LOCATION");
    event.header();
    // Counts the user server's profile requests so far; repeating the header, even for a new
    // event, must not add to it, because the user is fetched once per process.
    const CORBA::ULong asked = requests("profile");
    EXPECT_GT(asked, 0u);
    event.header();
    TestEvent("OTHER").header();
    EXPECT_EQ(requests("profile"), asked);
}

TEST_F(EventTest, WhatAnEventWritesDecodesBackToItsSender)
{
    const TestEvent sent("CURSOR_LOCATION", "viewer");
    // The built struct has a fresh id but an empty variable header, so the header is copied in
    // before decoding.
    auto event = sent.eventStruct();
    event->header.variable_header = *sent.header();
    const TestEvent received(event.get());
    // The id is this sender's id with the first counter value, "_#0".
    EXPECT_EQ(std::string(received.getEventId().value()), qvl_Event::getThisSenderId().value() + std::string("_#0"));
    EXPECT_STREQ(received.getEventType().value(), "CURSOR_LOCATION");
    EXPECT_STREQ(received.getSenderId().value(), qvl_Event::getThisSenderId().value());
    EXPECT_STREQ(received.getSenderName().value(), "viewer");
    EXPECT_STREQ(received.getUserName().value(), "tester");
    EXPECT_EQ(received.getHostName().value(), hostName());
    EXPECT_STREQ(received.getHostType().value(), "UNIX");
    EXPECT_EQ(received.getUserID(), 7);
    // An empty timezone leaves the timestamp as date and time alone, with no zone suffix.
    EXPECT_TRUE(std::regex_match(received.getTimestamp().value(),
                                 std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}")));
}

TEST_F(EventTest, AListenerWithoutAChannelCannotRegister)
{
    RecordingListener listener("CURSOR_LOCATION");
    // A listener built without a channel fails to connect, and the failure names both the connect
    // step and the missing channel.
    EXPECT_EQ(failureOf([&] { listener.registerListener(); }),
              (Failure{"qvl_SystemException",
                       "Could not connect to an Quorvel event channel. ",
                       {"Caught an qvl_SystemException exception in the qvl_EventListener::connect method. ",
                        "The Event Channel has not been inititialzed. "}}));
    EXPECT_FALSE(listener.registered());
    // Kind "none" means no exception was thrown: unregistering or detaching an unregistered
    // listener is harmless.
    EXPECT_EQ(failureOf([&] { listener.unregisterListener(); }).kind, "none");
    EXPECT_EQ(failureOf([&] { listener.detach(); }).kind, "none");
}

TEST_F(EventTest, MatchingIsExactText)
{
    RecordingListener listener("GRID_SELECTION");
    const struct {
        const char *type;
        bool matches;
    } cases[] = {{"GRID_SELECTION", true},
                 {"GRID_SELECTION ", false},
                 {"grid_selection", false},
                 {"GRID_SELECTIO", false},
                 {"", false},
                 {nullptr, false}};
    for (const auto &c : cases)
        EXPECT_EQ(listener.matches(c.type), c.matches) << (c.type ? c.type : "(null)");
}

TEST_F(EventTest, ARegisteredListenerReceivesWhatTheChannelCarries)
{
    RecordingListener listener(channel(), "CURSOR_LOCATION");
    RecordingListener other(channel(), "OTHER_KIND");
    listener.registerListener();
    // Registering a second time adds no subscription: three calls yield the two counted below.
    listener.registerListener();
    other.registerListener();
    EXPECT_TRUE(listener.registered());
    EXPECT_EQ(subscriptions(), 2u);

    qvl_EventChannel sender = channel();
    const TestEvent event("CURSOR_LOCATION", "viewer");
    // Each send takes a fresh id from the counter, so the two received events differ in id.
    event.send(sender);
    event.send(sender);
    const std::vector<TestEvent> received = listener.awaitEvents(2);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_STREQ(received[0].getSenderName().value(), "viewer");
    EXPECT_EQ(received[0].getUserID(), 7);
    EXPECT_STRNE(received[0].getEventId().value(), received[1].getEventId().value());
    // Sending leaves the sender's own event id empty; only decoding fills it in.
    EXPECT_STREQ(event.getEventId().value(), "");
    // A listener for another type receives nothing from this channel.
    EXPECT_TRUE(other.events().empty());
}

// A structured event as another process might push it.
CosNotification::StructuredEvent pushed(const char *domain, const char *eventName, const char *userIdEntry)
{
    CosNotification::StructuredEvent event;
    event.header.fixed_header.event_type.domain_name = domain;
    event.header.fixed_header.event_type.type_name = "CURSOR_LOCATION";
    event.header.fixed_header.event_name = eventName;
    // All eight entries first get the text "x"; entry 1 then receives a date and entry 7 the user
    // ID, which decodes like atol: "42abc" gives 42.
    event.header.variable_header.length(8);
    // Only the last name varies; entry 0's name is never checked, so "Sender" is arbitrary.
    const char *const names[] = {"Sender",   "Timestamp", "ServerType", "ServiceName",
                                 "UserName", "HostName",  "HostType",   userIdEntry};
    for (CORBA::ULong i = 0; i < 8; ++i) {
        event.header.variable_header[i].name = names[i];
        event.header.variable_header[i].value <<= "x";
    }
    EpTypes::Date date{2025, 6, 1, 12, 0, 0, {}};
    date.timezone = "";
    event.header.variable_header[1].value <<= date;
    event.header.variable_header[7].value <<= "42abc";
    return event;
}

TEST_F(EventTest, MalformedEventsAreDroppedAndTheNextOneArrives)
{
    RecordingListener listener(channel(), "CURSOR_LOCATION");
    listener.registerListener();
    // Three of these are malformed: a domain with a trailing blank, a lower-case domain, and
    // "UserId" in place of "UserID". Only "good" decodes.
    const CosNotification::StructuredEvent events[] = {
        pushed("ExplorationProduction ", "blank", "UserID"),
        pushed("explorationproduction", "lower", "UserID"),
        pushed("ExplorationProduction", "misnamed", "UserId"),
        pushed("ExplorationProduction", "good", "UserID"),
    };
    for (const CosNotification::StructuredEvent &event : events) {
        CORBA::Any any;
        any <<= event;
        // Pushing the raw struct bypasses qvl_Event, so the malformed headers reach the channel
        // unchanged.
        control_->pushEvent("morningChannel", any);
    }
    const std::vector<TestEvent> received = listener.awaitEvents(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_STREQ(received[0].getEventId().value(), "good");
    EXPECT_EQ(received[0].getUserID(), 42);
    // The consumer side may drop a foreign domain before any listener sees
    // it; whatever a listener sees is rejected with the decoding's texts.
    const std::string message = "Could not construct a base Quorvel Event object.  | ";
    const std::vector<std::string> possible = {
        message + "An Invalid Quorvel Event was received.  event_name : blank type_name : CURSOR_LOCATION",
        message + "An Invalid Quorvel Event was received.  event_name : lower type_name : CURSOR_LOCATION",
        message + "An Invalid Quorvel Event was received. The 8th element of the variable header property "
                  "does not contain the user ID. event->header.variable_header[7].name: UserId"};
    const std::vector<std::string> rejections = listener.rejections();
    ASSERT_FALSE(rejections.empty());
    // The misnamed entry has the exact domain, so it always reaches the listener, and it is the
    // last rejection because it was pushed last of the three.
    EXPECT_EQ(rejections.back(), possible.back());
    for (const std::string &rejection : rejections)
        EXPECT_NE(std::find(possible.begin(), possible.end(), rejection), possible.end()) << rejection;
}

TEST_F(EventTest, ACopyOfARegisteredListenerReceivesNothing)
{
    RecordingListener listener(channel(), "CURSOR_LOCATION");
    listener.registerListener();
    {
        // The copy reports the original's registration, yet nothing is delivered to it.
        RecordingListener copy(listener);
        EXPECT_TRUE(copy.registered());
        qvl_EventChannel sender = channel();
        TestEvent("CURSOR_LOCATION").send(sender);
        ASSERT_EQ(listener.awaitEvents(1).size(), 1u);
        EXPECT_TRUE(copy.events().empty());
    }
    EXPECT_TRUE(listener.registered());
    qvl_EventChannel sender = channel();
    TestEvent("CURSOR_LOCATION").send(sender);
    EXPECT_EQ(listener.awaitEvents(2).size(), 2u);
}

TEST_F(EventTest, AttachMovesOnlyARegistration)
{
    RecordingListener idle("CURSOR_LOCATION");
    // Attaching an unregistered listener gives it a channel without registering it.
    idle.attach(channel());
    EXPECT_FALSE(idle.registered());

    RecordingListener moving(channel(), "CURSOR_LOCATION");
    moving.registerListener();
    // A registered listener stays registered after being attached to a channel.
    moving.attach(channel());
    EXPECT_TRUE(moving.registered());

    moving.detach();
    EXPECT_FALSE(moving.registered());
    // The detached listener keeps its channel: registering listens there again.
    moving.registerListener();
    qvl_EventChannel sender = channel();
    TestEvent("CURSOR_LOCATION", "after").send(sender);
    const std::vector<TestEvent> received = moving.awaitEvents(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_STREQ(received[0].getSenderName().value(), "after");
    EXPECT_TRUE(idle.events().empty());
}

TEST_F(EventTest, EntityListenersKeepTheirNamesAndCompareByIdentity)
{
    EntityListener first, second;
    qvl_Array<qvl_cppUtil::String> names;
    names.addElement("well A");
    first.setEntities(names);
    second.setEntities(names);
    // Two listeners with equal names are still unequal; only an instance equals itself.
    EXPECT_FALSE(first == second);
    EXPECT_TRUE(first == first);
    EXPECT_EQ(first.getEntities().size(), 1u);
    EntityListener copy(first);
    EXPECT_STREQ(copy.getEntities()[0].value(), "well A");
    // A copy keeps the entity names but starts unregistered.
    EXPECT_FALSE(copy.registered());
}

} // namespace event_test
} // namespace
