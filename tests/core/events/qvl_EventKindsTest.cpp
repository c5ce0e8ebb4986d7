// The event kinds through the public API: each kind sent on a testbed
// channel reaches a listener of another consumer of that channel with its
// payload and the sender's header, on the thread the event handler names;
// the data-selection and data-changed listeners filter as they promise; and
// received structured events that do not hold what a kind expects are
// refused word for word and reach no handler.
#include "tests/support/PublicFailure.h"
#include "tests/support/SessionTestBase.h"

#include <qvl/cppUtil/Key.h>
#include <qvl/qvl_CursorLocationEvent.h>
#include <qvl/qvl_DataChangedEvent.h>
#include <qvl/qvl_DataSelectionEvent.h>
#include <qvl/qvl_EntitySelectionEvent.h>
#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_EventHandler.h>
#include <qvl/qvl_PointOfInterestEvent.h>
#include <qvl/qvl_PropertyEvent.h>

#include <CosNotification.hh>
#include <DosTypes.hh>
#include <EpCoordinateService.hh>
#include <EpEntity.hh>
#include <EpEventService.hh>
#include <QvlTestbed.hh>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {
namespace event_kinds_test {

using qvl_cppUtil::String;
using qvl_test::Failure;
using qvl_test::failureOf;
using qvl_test::Texts;
using qvl_test::textsOf;

// Builds the library's string array from test texts, one element per text in the same order; an
// empty list gives an empty array, as the second cursor event uses for its labels.
qvl_Array<String> arrayOf(const Texts &texts)
{
    qvl_Array<String> array;
    for (const std::string &text : texts)
        array.addElement(String(text.c_str()));
    return array;
}

// What a listener received, copied out of the dispatch, with the thread it
// came on; a test waits for a number of events.
template <class Event>
class Received {
public:
    // Matches the callback shape that setCallBack takes, with `self` being the Received passed as
    // user data. The event is copied under the lock so the test can read it after dispatch has
    // returned. The calling thread's id is stored too, so tests can tell which thread delivered.
    // notify_all wakes any waitFor blocked on the count.
    static void collect(const Event *event, void *self)
    {
        auto *received = static_cast<Received *>(self);
        std::lock_guard<std::mutex> lock(received->mutex_);
        received->events_.push_back(*event);
        received->threads_.push_back(std::this_thread::get_id());
        received->arrived_.notify_all();
    }

    // Waits with a predicate, so events that arrived before the call count at once and spurious
    // wakeups are ignored. `count` is a total since construction, not a number of new events.
    // Returns false once `limit` passes (10 seconds by default) with fewer events.
    bool waitFor(std::size_t count, std::chrono::seconds limit = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return arrived_.wait_for(lock, limit, [&] { return events_.size() >= count; });
    }

    // Returns a copy taken under the lock, so a test can iterate while a dispatch thread may still
    // append.
    std::vector<Event> events()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }

    // Copied under the lock like events(); entry i is the thread that delivered events()[i].
    std::vector<std::thread::id> threads()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return threads_;
    }

private:
    // Guards both vectors and the condition, since collect can run on a handler thread while the
    // test reads.
    std::mutex mutex_;
    std::condition_variable arrived_;
    // Kept parallel to threads_: both get one entry per collect call, in arrival order.
    std::vector<Event> events_;
    std::vector<std::thread::id> threads_;
};

// A listener whose dispatch a test calls directly with a structured event
// of its own making, as the channel's consumer would.
template <class Listener>
class Exposed : public Listener {
public:
    using Listener::handleEvent;
    using Listener::Listener;
};

// An event of any type with a body of the test's making, sent through the
// library's channel like the servers' own events.
class RawEvent : public qvl_Event {
public:
    // The base is given the caller's type and a fixed sender name. `fill` is stored rather than
    // run here, so the body is built only when the base asks for it.
    RawEvent(const char *type, std::function<void(CosNotification::FilterableEventBody &)> fill)
        : qvl_Event(type, "raw sender"), fill_(std::move(fill))
    {
    }

protected:
    // Each call makes a new body and lets fill_ append properties to it, so the test chooses the
    // body while the header comes from the library's normal send path.
    void *createFilterableData() const override
    {
        auto *body = new CosNotification::FilterableEventBody();
        fill_(*body);
        return body;
    }

private:
    std::function<void(CosNotification::FilterableEventBody &)> fill_;
};

// Grows the sequence by one and fills the new slot. Properties therefore keep the order they were
// appended in, which matters because the decoders check names and values by position; for example,
// a cursor body must hold Location at index 0.
void append(CosNotification::FilterableEventBody &body, const char *name, const CORBA::Any &value)
{
    const CORBA::ULong at = body.length();
    body.length(at + 1);
    body[at].name = CORBA::string_dup(name);
    body[at].value = value;
}

// The length is set first so the loop can bound itself on sequence.length(); {"X"} gives a
// one-element StringSeq inside the Any.
CORBA::Any stringsAny(const Texts &texts)
{
    CORBA::StringSeq sequence;
    sequence.length(static_cast<CORBA::ULong>(texts.size()));
    for (CORBA::ULong i = 0; i < sequence.length(); ++i)
        sequence[i] = CORBA::string_dup(texts[i].c_str());
    CORBA::Any value;
    value <<= sequence;
    return value;
}

// Only the point is set and the coordinate system is left at its default. Cursor events decoded
// from this value are therefore expected to have a nil cs.
CORBA::Any coordinateAny(double x, double y, double z)
{
    EpCoordinateService::Coordinate coordinate;
    coordinate.point.x = x;
    coordinate.point.y = y;
    coordinate.point.z = z;
    CORBA::Any value;
    value <<= coordinate;
    return value;
}

// A received structured event of `type` whose header is only the sender
// entry (when `sender` is given) and whose body is `body`.
CosNotification::StructuredEvent incoming(const char *type, const CosNotification::FilterableEventBody &body,
                                          CORBA::Object_ptr sender = CORBA::Object::_nil(),
                                          const char *senderName = "Sender")
{
    // The domain must be exactly this text. AnotherDomainIsRefusedBeforeTheKindLooksAtItsBody
    // shows that a trailing space or lowercase is refused.
    CosNotification::StructuredEvent event;
    event.header.fixed_header.event_type.domain_name = CORBA::string_dup("ExplorationProduction");
    event.header.fixed_header.event_type.type_name = CORBA::string_dup(type);
    // The event name is arbitrary. None of the tests here looks at it.
    event.header.fixed_header.event_name = CORBA::string_dup("test_#0");
    // A null senderName leaves the variable header empty, which the "data changed, no header" case
    // needs. With the defaults, the single entry is named "Sender" and holds a nil reference,
    // which kinds that need a sender refuse.
    if (senderName != nullptr) {
        event.header.variable_header.length(1);
        event.header.variable_header[0].name = CORBA::string_dup(senderName);
        event.header.variable_header[0].value <<= sender;
    }
    event.filterable_data = body;
    return event;
}

class EventKindsTest : public qvl_test::SessionTestBase {
protected:
    // The base setup runs first, before the Any preparation call that every test here relies on.
    void SetUp() override
    {
        SessionTestBase::SetUp();
        qvl_util::prepareAnyCopies();
    }

    // The caller holds the result in a CORBA::Object_var, which then owns the reference.
    static CORBA::Object_ptr fixtureObject(const char *name) { return qvl_testbed_client::object<CORBA::Object>(name); }

    // Wraps the testbed entity of that name as a library entity. The tests use these to send
    // entity selections and to compare ids.
    static qvl_Entity entity(const char *name) { return wrapperOf<qvl_Entity, EpEntity::Entity>(name); }

    // A wrapper of the session of its own: its channels share no side with
    // the listeners' ones.
    static qvl_Session sendingSession() { return session("session"); }
};

// ---- Sent and received through a channel ----

// The header of a received event describes this process, its user and the
// sender name given.
void expectHeaderOfThisProcess(const qvl_Event &event, const char *senderName, const char *type)
{
    // The event id must begin with this process's sender id followed by "_#". For a sender id
    // "abc", the first five characters of the id must be "abc_#", and substr takes senderId.size()
    // + 2 of them.
    const std::string id = event.getEventId().value();
    const std::string senderId = qvl_Event::getThisSenderId().value();
    EXPECT_EQ(senderId + "_#", id.substr(0, senderId.size() + 2));
    EXPECT_STREQ(type, event.getEventType().value());
    // Only the timestamp's length is checked, so any text of exactly 19 characters passes; the
    // timestamp is streamed on failure to show the text.
    EXPECT_EQ(19u, std::string(event.getTimestamp().value()).size()) << event.getTimestamp().value();
    EXPECT_STREQ(senderName, event.getSenderName().value());
    EXPECT_EQ(senderId, event.getSenderId().value());
    // User, host and host type must be filled in; for the user, an empty value and the text
    // UNKNOWN both fail.
    EXPECT_STRNE("", event.getUserName().value());
    EXPECT_STRNE("UNKNOWN", event.getUserName().value());
    EXPECT_STRNE("", event.getHostName().value());
    EXPECT_STRNE("", event.getHostType().value());
    EXPECT_EQ(7, event.getUserID());
}

TEST_F(EventKindsTest, CursorLocationReachesAnotherConsumerOnTheBackgroundThread)
{
    // The multithreaded handler delivers on a thread of its own, so the test thread is free to
    // send and wait. The loop at the end checks this.
    qvl_MTEventHandler handler;
    handler.start();
    Received<qvl_CursorLocationEvent> received;
    // The listener's session and the sending one are separate wrappers, so the event has to cross
    // the channel to another consumer.
    qvl_CursorLocationEventListener listener(session("session"));
    listener.setCallBack(&Received<qvl_CursorLocationEvent>::collect, &received);
    listener.registerListener();

    qvl_EventChannel channel = sendingSession().getCursorEventChannel();
    channel.send(qvl_CursorLocationEvent(qvl_Coordinate(system("local"), 1.5, -2.25, 3e6), arrayOf({"X", "Y", "Z"}),
                                         "cursor tool"));
    // An empty coordinate, empty labels and an empty sender name must still travel. They come back
    // as a nil cs and no labels.
    channel.send(qvl_CursorLocationEvent(qvl_Coordinate(), qvl_Array<String>(), ""));
    // Waiting for both events before stop(true) means nothing sent is still in flight when the
    // handler stops.
    ASSERT_TRUE(received.waitFor(2));
    handler.stop(true);

    const std::vector<qvl_CursorLocationEvent> events = received.events();
    ASSERT_EQ(2u, events.size());
    expectHeaderOfThisProcess(events[0], "cursor tool", "CURSOR_LOCATION");
    const qvl_Coordinate location = events[0].getCursorLocation();
    // The "local" system is expected to arrive under the display name "Local grid".
    EXPECT_EQ("Local grid", systemName(location.cs));
    EXPECT_EQ(1.5, location.point.x);
    EXPECT_EQ(-2.25, location.point.y);
    EXPECT_EQ(3e6, location.point.z);
    EXPECT_EQ((Texts{"X", "Y", "Z"}), textsOf(events[0].getAxisLabels()));
    EXPECT_TRUE(events[1].getCursorLocation().cs.isNil());
    EXPECT_EQ(Texts{}, textsOf(events[1].getAxisLabels()));
    // Two sends from the same process must get distinct event ids.
    EXPECT_NE(events[0].getEventId(), events[1].getEventId());
    // Every delivery must have come from a thread other than the test's.
    for (const std::thread::id &thread : received.threads())
        EXPECT_NE(std::this_thread::get_id(), thread);
}

TEST_F(EventKindsTest, CursorLocationReachesAnotherConsumerInsideStart)
{
    // No handler exists yet. The event is sent before start(), and it is delivered once start()
    // runs on this thread.
    Received<qvl_CursorLocationEvent> received;
    qvl_CursorLocationEventListener listener(session("session"));
    listener.setCallBack(&Received<qvl_CursorLocationEvent>::collect, &received);
    listener.registerListener();
    qvl_EventChannel channel = sendingSession().getCursorEventChannel();
    channel.send(qvl_CursorLocationEvent(qvl_Coordinate(system("local"), 4, 5, 6), arrayOf({"E", "N"}), "picker"));

    // start() delivers on this thread until the ORB goes, which is what
    // destroying the connection does; here once the event is in.
    std::thread ender([&] {
        // The result is ignored on purpose. If the event never arrives within 10 seconds, the ORB
        // is still shut down, so start() returns and the size check below fails instead of the
        // test hanging.
        received.waitFor(1);
        qvl_util::shutdownOrb();
    });
    qvl_EventHandler handler;
    // Blocks here, delivering on the test thread, until the ender thread shuts the ORB down.
    handler.start();
    ender.join();

    const std::vector<qvl_CursorLocationEvent> events = received.events();
    ASSERT_EQ(1u, events.size());
    // The plain handler must have delivered on the thread that called start().
    EXPECT_EQ(std::this_thread::get_id(), received.threads()[0]);
    expectHeaderOfThisProcess(events[0], "picker", "CURSOR_LOCATION");
    EXPECT_EQ(4.0, events[0].getCursorLocation().point.x);
    EXPECT_EQ(5.0, events[0].getCursorLocation().point.y);
    EXPECT_EQ(6.0, events[0].getCursorLocation().point.z);
    EXPECT_EQ((Texts{"E", "N"}), textsOf(events[0].getAxisLabels()));
}

TEST_F(EventKindsTest, EveryKindRoundTripsItsPayload)
{
    qvl_MTEventHandler handler;
    handler.start();
    // One session wrapper serves all five listeners, so they all consume the same channel.
    const qvl_Session listening = session("session");

    Received<qvl_PointOfInterestEvent> points;
    qvl_PointOfInterestEventListener pointListener(listening);
    pointListener.setCallBack(&Received<qvl_PointOfInterestEvent>::collect, &points);
    pointListener.registerListener();

    Received<qvl_DataSelectionEvent> selections;
    qvl_DataSelectionEventListener selectionListener(listening);
    selectionListener.setCallBack(&Received<qvl_DataSelectionEvent>::collect, &selections);
    selectionListener.registerListener();

    Received<qvl_EntitySelectionEvent> entities;
    qvl_EntitySelectionEventListener entityListener(listening);
    entityListener.setCallBack(&Received<qvl_EntitySelectionEvent>::collect, &entities);
    entityListener.registerListener();

    Received<qvl_DataChangedEvent> changes;
    qvl_DataChangedEventListener changeListener(listening);
    changeListener.addEntityType("EpiWell::WellBore");
    changeListener.setCallBack(&Received<qvl_DataChangedEvent>::collect, &changes);
    changeListener.registerListener();

    Received<qvl_PropertyEvent> properties;
    qvl_PropertyEventListener propertyListener(listening);
    propertyListener.setCallBack(&Received<qvl_PropertyEvent>::collect, &properties);
    propertyListener.registerListener();

    // The general channel carries every kind sent below. Cursor events alone went over the cursor
    // channel above.
    qvl_EventChannel channel = sendingSession().getEventChannel();
    qvl_MouseButtonPressed buttons;
    buttons.isButton2 = true;
    buttons.isShiftDown = true;
    channel.send(
        qvl_PointOfInterestEvent(qvl_Coordinate(system("local"), 7, 8, 9), buttons, arrayOf({"I", "J"}), "picker"));
    // These texts are passed as they are; the selection listener has no entity types, so both must
    // pass unfiltered.
    const Texts keys{"<key type=\"Well\" project=\"p\"/>", "<key type=\"Well\" project=\"q\"/>"};
    channel.send(qvl_DataSelectionEvent(arrayOf(keys), "selector"));
    qvl_Array<qvl_Entity> selected;
    selected.addElement(entity("wellB"));
    selected.addElement(entity("wellA"));
    channel.send(qvl_EntitySelectionEvent(selected, "selector"));
    // The servers' own kinds: a data change of a listened type with a
    // description, another type first; and a property change.
    channel.send(RawEvent("EpiWell::Well::DATA_CHANGED", [](CosNotification::FilterableEventBody &) {}));
    channel.send(RawEvent("EpiWell::WellBore::DATA_CHANGED", [](CosNotification::FilterableEventBody &body) {
        EpEventService::MouseButtonPressed description{};
        CORBA::Any value;
        value <<= description;
        append(body, "ChangedData", value);
    }));
    // Two changed properties, the second with no old value. Only their names are checked on
    // arrival.
    channel.send(RawEvent("EpEntity::PROPERTY_CHANGE_EVENT", [](CosNotification::FilterableEventBody &body) {
        EpEntity::PropertyChangeDataSeq changed;
        changed.length(2);
        changed[0].name = CORBA::string_dup("a");
        changed[0].oldValue <<= CORBA::Long(1);
        changed[1].name = CORBA::string_dup("b");
        CORBA::Any value;
        value <<= changed;
        append(body, "ChangedData", value);
    }));

    // Each kind is awaited on its own, so no order across kinds is assumed.
    ASSERT_TRUE(points.waitFor(1));
    ASSERT_TRUE(selections.waitFor(1));
    ASSERT_TRUE(entities.waitFor(1));
    ASSERT_TRUE(changes.waitFor(1));
    ASSERT_TRUE(properties.waitFor(1));
    handler.stop(true);

    // Each kind's payload and header are checked separately below.
    const qvl_PointOfInterestEvent point = points.events().at(0);
    expectHeaderOfThisProcess(point, "picker", "POINT_OF_INTEREST");
    EXPECT_EQ("Local grid", systemName(point.getCursorLocation().cs));
    EXPECT_EQ(9.0, point.getCursorLocation().point.z);
    const qvl_MouseButtonPressed flags = point.getMouseButtonPressed();
    EXPECT_EQ(
        (std::vector<bool>{false, true, false, false, true}),
        (std::vector<bool>{flags.isButton1, flags.isButton2, flags.isButton3, flags.isControlDown, flags.isShiftDown}));
    EXPECT_EQ((Texts{"I", "J"}), textsOf(point.getAxisLabels()));

    EXPECT_EQ(keys, textsOf(selections.events().at(0).getDataKeys()));
    expectHeaderOfThisProcess(selections.events().at(0), "selector", "DATA_SELECTION");

    // The count and order of the selected entities must survive the trip; the ids are expected in
    // the order the array was built.
    const qvl_Array<qvl_Entity> got = entities.events().at(0).getEntityArray();
    ASSERT_EQ(2u, got.size());
    EXPECT_STREQ("b2b2b2b2-b2b2-b2b2-b2b2-b2b2b2b2b2b2", got[0].getId().value());
    EXPECT_STREQ("a1a1a1a1-a1a1-a1a1-a1a1-a1a1a1a1a1a1", got[1].getId().value());

    const std::vector<qvl_DataChangedEvent> changed = changes.events();
    ASSERT_EQ(1u, changed.size());
    EXPECT_STREQ("EpiWell::WellBore::DATA_CHANGED", changed[0].getEventType().value());
    // The WellBore change carried a ChangedData entry, so the event reports data and names its
    // type.
    EXPECT_TRUE(changed[0].isContainingData());
    EXPECT_STREQ("MouseButtonPressed", changed[0].getDataTypeName().value());
    // The library's channel names itself as the sender: no entity.
    EXPECT_TRUE(changed[0].getEntity().isNil());

    const qvl_PropertyEvent property = properties.events().at(0);
    EXPECT_STREQ("EpEntity::PROPERTY_CHANGE_EVENT", property.getEventType().value());
    EXPECT_EQ((Texts{"a", "b"}), textsOf(property.getPropertyNameArray()));
    // The property change was also sent through the library's channel, so it too carries no entity
    // sender.
    EXPECT_TRUE(property.getSender().isNil());
}

TEST_F(EventKindsTest, DataSelectionListenerPassesOnlyKeysOfItsEntityTypes)
{
    // Two WellBore keys and one Well key, serialised with getXML. The two WellBore keys differ
    // only in their first argument, so the filter must keep both.
    const String wellBore1 = qvl_cppUtil::Key("north", "EpiWell::WellBore", 1, "LogStore", "s").getXML();
    const String well = qvl_cppUtil::Key("north", "EpiWell::Well", 1, "LogStore", "s").getXML();
    const String wellBore3 = qvl_cppUtil::Key("south", "EpiWell::WellBore", 1, "LogStore", "s").getXML();
    qvl_Array<String> mixed;
    // A text that is not a key sits among real keys, to test what each listener mode does with it.
    for (const String &key : {wellBore1, String("not a key"), well, wellBore3})
        mixed.addElement(key);
    CosNotification::FilterableEventBody body;
    append(body, "DataSelection", stringsAny(textsOf(mixed)));
    CosNotification::FilterableEventBody others;
    // A body holding only a key of another type and a non-key, so a restricted listener finds
    // nothing to pass.
    append(others, "DataSelection", stringsAny({well.value(), "not a key"}));
    // An empty body, with no DataSelection property at all.
    CosNotification::FilterableEventBody none;

    struct Case {
        const char *name;
        Texts entityTypes;
        const CosNotification::FilterableEventBody *body;
        // Each inner Texts is one event handed to the callback. An empty outer vector means no
        // event was handed on at all.
        std::vector<Texts> passed; // the keys of each event handed on
    } cases[] = {
        {"restricted, mixed", {"EpiWell::WellBore"}, &body, {{wellBore1.value(), wellBore3.value()}}},
        {"restricted twice",
         {"EpiWell::WellBore", "EpiWell::WellBore"},
         &body,
         {{wellBore1.value(), wellBore3.value()}}},
        {"restricted, none of its types", {"EpiWell::WellBore"}, &others, {}},
        {"restricted, no body", {"EpiWell::WellBore"}, &none, {}},
        {"unrestricted", {}, &body, {textsOf(mixed)}},
        {"unrestricted, no body", {}, &none, {{}}},
    };
    // Cases: a restricted listener keeps only its type's keys in order, and adding the type twice
    // does not double them. With nothing left, or no body, it hands on no event. An unrestricted
    // listener passes every text, "not a key" included, and with no body it hands on one event
    // with no keys.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh listener for each case, never registered; handleEvent is called directly, so no
        // channel is involved.
        Exposed<qvl_DataSelectionEventListener> listener;
        for (const std::string &type : c.entityTypes)
            listener.addEntityType(type.c_str());
        Received<qvl_DataSelectionEvent> received;
        listener.setCallBack(&Received<qvl_DataSelectionEvent>::collect, &received);
        // Uses the default header with a nil sender, which is enough for a data selection.
        CosNotification::StructuredEvent event = incoming("DATA_SELECTION", *c.body);
        listener.handleEvent(&event);
        std::vector<Texts> passed;
        for (const qvl_DataSelectionEvent &e : received.events())
            passed.push_back(textsOf(e.getDataKeys()));
        EXPECT_EQ(c.passed, passed);
    }
}

// ---- Decoding what arrives ----

CosNotification::FilterableEventBody bodyOf(std::vector<std::pair<const char *, CORBA::Any>> properties)
{
    // Appends in the given order, so a case controls which name sits at which index.
    CosNotification::FilterableEventBody body;
    for (const auto &property : properties)
        append(body, property.first, property.second);
    return body;
}

// The event is copied so the const input can be passed to handleEvent, which takes a mutable
// pointer. A change listener is given the WellBore type so that the cases' change type is one it
// takes.
template <class Listener>
Failure dispatchFailure(const CosNotification::StructuredEvent &event)
{
    Exposed<Listener> listener;
    if constexpr (std::is_same<Listener, qvl_DataChangedEventListener>::value)
        listener.addEntityType("EpiWell::WellBore");
    CosNotification::StructuredEvent copy = event;
    return failureOf([&] { listener.handleEvent(&copy); });
}

// Builds the expected failure: the kind's dispatch message, then a trace of the listener's catch
// line, the decode text, the decode catch line and the inner lines. Two inner lines give a trace
// of five, so trace[1] is the decode text and trace[3] is the first inner line.
Failure refused(const char *dispatchText, const char *listenerClass, const char *decodeText, const char *decodeContext,
                std::vector<std::string> inner)
{
    const std::string caught = "Caught an qvl_SystemException exception in the ";
    Failure failure{"qvl_SystemException",
                    dispatchText,
                    {caught + listenerClass + "::handleEvent method. ", decodeText, caught + decodeContext}};
    failure.trace.insert(failure.trace.end(), inner.begin(), inner.end());
    return failure;
}

// Fixes the cursor kind's texts. Only the inner detail varies from case to case.
Failure cursorRefused(std::vector<std::string> inner)
{
    return refused("Could not dispatch the received Quorvel Cursor Location Event. ", "qvl_CursorLocationEventListener",
                   "Could not construct a Cursor Location Event object. ",
                   "qvl_CursorLocationEvent::qvl_CursorLocationEvent constructor. ", std::move(inner));
}

// Fixes the data-changed kind's texts. Only the inner detail varies.
Failure changeRefused(std::vector<std::string> inner)
{
    return refused("Could not dispatch the received Quorvel Data Changed Event. ", "qvl_DataChangedEventListener",
                   "Could not construct a Data Changed Event object. ",
                   "qvl_DataChangedEvent::qvl_DataChangedEvent method. ", std::move(inner));
}

// Fixes the property kind's texts. Only the inner detail varies.
Failure propertyRefused(std::vector<std::string> inner)
{
    return refused("Could not dispatch the received Quorvel Property Event. ", "qvl_PropertyEventListener",
                   "Could not construct an Property Event object. ", "qvl_PropertyEvent::qvl_PropertyEvent method. ",
                   std::move(inner));
}

TEST_F(EventKindsTest, MalformedEventsAreRefusedWithTheKindsTexts)
{
    CORBA::Object_var well = fixtureObject("wellA");
    const CORBA::Any location = coordinateAny(1, 2, 3);
    const CORBA::Any labels = stringsAny({"X"});
    // An empty delete sequence: a valid value for the delete type but the wrong type for a
    // property change.
    EpEntity::PropertyDeleteDataSeq deleted;
    CORBA::Any deletedAny;
    deletedAny <<= deleted;
    // The refusal ends with the name of the first header entry, so an empty header leaves nothing
    // after the colon.
    const char *noSender =
        "The first element of the variable header property does not contain the sender object.event->header."
        "variable_header[0].name: ";
    const char *changeType = "EpiWell::WellBore::DATA_CHANGED";
    const char *propertyType = "EpEntity::PROPERTY_CHANGE_EVENT";

    struct Case {
        const char *name;
        std::function<Failure()> run;
        Failure expected;
    } cases[] = {
        {"cursor, no body",
         [&] { return dispatchFailure<qvl_CursorLocationEventListener>(incoming("CURSOR_LOCATION", bodyOf({}))); },
         cursorRefused({"An Invalid Cursor Location event was received. ", "body.length() = 0"})},
        {"cursor, labels first",
         [&] {
             return dispatchFailure<qvl_CursorLocationEventListener>(
                 incoming("CURSOR_LOCATION", bodyOf({{"AxisLabels", labels}, {"Location", location}})));
         },
         cursorRefused(
             {"An Invalid Cursor Location event was received. ", "body.length() = 2. body[0].name = AxisLabels"})},
        {"point of interest, location only",
         [&] {
             return dispatchFailure<qvl_PointOfInterestEventListener>(
                 incoming("POINT_OF_INTEREST", bodyOf({{"Location", location}})));
         },
         refused("Could not dispatch the received Quorvel Point of Interest Event. ",
                 "qvl_PointOfInterestEventListener", "Could not construct a Point of Interest Event object. ",
                 "qvl_PointOfInterestEvent::qvl_PointOfInterestEvent constructor. ",
                 {"An Invalid Point of Interest Event event was received. ",
                  "body.length() = 1. body[0].name = Location"})},
        {"entity selection, another name",
         [&] {
             return dispatchFailure<qvl_EntitySelectionEventListener>(
                 incoming("OBJECT_SELECTION", bodyOf({{"Selected", labels}})));
         },
         refused("Could not dispatch the received Quorvel Entity Selection Event. ", "qvl_EntitySelectionEventListener",
                 "Could not construct an Entity Selection Event object. ",
                 "qvl_EntitySelectionEvent::qvl_EntitySelectionEvent method. ",
                 {"An Invalid Entity Selection Event was received. "})},
        {"data changed, first header entry misnamed",
         [&] {
             return dispatchFailure<qvl_DataChangedEventListener>(
                 incoming(changeType, bodyOf({}), well.in(), "Source"));
         },
         changeRefused({std::string("An Invalid Quorvel Data Changed Event was received. ") + noSender + "Source"})},
        {"data changed, no header",
         [&] {
             return dispatchFailure<qvl_DataChangedEventListener>(
                 incoming(changeType, bodyOf({}), CORBA::Object::_nil(), nullptr));
         },
         changeRefused({std::string("An Invalid Quorvel Data Changed Event was received. ") + noSender})},
        {"data changed, nil sender",
         [&] { return dispatchFailure<qvl_DataChangedEventListener>(incoming(changeType, bodyOf({}))); },
         changeRefused({"An Invalid Quorvel Data Changed Event was received. The sender object is nil."})},
        {"data changed, description second",
         [&] {
             return dispatchFailure<qvl_DataChangedEventListener>(
                 incoming(changeType, bodyOf({{"Other", labels}, {"ChangedData", labels}}), well.in()));
         },
         changeRefused({"An Invalid Data Changed Event was received.", "body.length() = 2. body[0].name = Other"})},
        {"property, no body",
         [&] { return dispatchFailure<qvl_PropertyEventListener>(incoming(propertyType, bodyOf({}), well.in())); },
         propertyRefused({"An Invalid Property Event event was received.", "body.length() = 0"})},
        {"property, unknown type",
         [&] {
             return dispatchFailure<qvl_PropertyEventListener>(
                 incoming("EpEntity::PROPERTY_RENAME_EVENT", bodyOf({{"ChangedData", deletedAny}}), well.in()));
         },
         propertyRefused(
             {"An Invalid Property event type was received.", "body.length() = 1. body[0].name = ChangedData"})},
        {"property, the sequence of another type",
         [&] {
             return dispatchFailure<qvl_PropertyEventListener>(
                 incoming(propertyType, bodyOf({{"ChangedData", deletedAny}}), well.in()));
         },
         propertyRefused(
             {"An Invalid Property Event event was received.", "body.length() = 1. body[0].name = ChangedData"})},
        {"property, nil sender",
         [&] {
             return dispatchFailure<qvl_PropertyEventListener>(
                 incoming(propertyType, bodyOf({{"ChangedData", deletedAny}})));
         },
         propertyRefused({"An Invalid Quorvel Property Event was received. The sender object is nil."})},
    };
    // Each case compares the whole failure (type, message and every trace line), so any wording
    // change in a kind's refusal fails here.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, c.run());
    }
}

TEST_F(EventKindsTest, AnotherDomainIsRefusedBeforeTheKindLooksAtItsBody)
{
    // One domain has a trailing space and one is in lowercase. Both must be refused even though
    // the body is a valid cursor body.
    for (const char *domain : {"ExplorationProduction ", "explorationproduction"}) {
        SCOPED_TRACE(domain);
        CosNotification::StructuredEvent event =
            incoming("CURSOR_LOCATION", bodyOf({{"Location", coordinateAny(1, 2, 3)}}));
        event.header.fixed_header.event_type.domain_name = CORBA::string_dup(domain);
        const Failure failure = dispatchFailure<qvl_CursorLocationEventListener>(event);
        EXPECT_EQ("Could not dispatch the received Quorvel Cursor Location Event. ", failure.message);
        // Checked before indexing, so a shorter trace fails cleanly instead of reading out of
        // range.
        ASSERT_GE(failure.trace.size(), 5u);
        EXPECT_EQ("Could not construct a Cursor Location Event object. ", failure.trace[1]);
        // The base event's own refusal must appear, showing that the domain is checked before the
        // cursor decoder reads the body.
        EXPECT_EQ("Could not construct a base Quorvel Event object. ", failure.trace[3]);
    }
}

TEST_F(EventKindsTest, DecodersTakeWhatTheyCanUse)
{
    CORBA::Object_var well = fixtureObject("wellA");
    CORBA::Object_var otherWell = fixtureObject("wellB");
    CORBA::Object_var probe = fixtureObject("probe");
    const CORBA::Any location = coordinateAny(1, 2, 3);
    const CORBA::Any labels = stringsAny({"X", "Y"});

    // Cursor: labels count only in second place and under their own name.
    for (const auto &body : {bodyOf({{"Location", location}, {"Other", labels}}),
                             bodyOf({{"Location", location}, {"Other", labels}, {"AxisLabels", labels}})}) {
        Exposed<qvl_CursorLocationEventListener> listener;
        Received<qvl_CursorLocationEvent> got;
        listener.setCallBack(&Received<qvl_CursorLocationEvent>::collect, &got);
        CosNotification::StructuredEvent event = incoming("CURSOR_LOCATION", body);
        listener.handleEvent(&event);
        ASSERT_EQ(1u, got.events().size());
        EXPECT_EQ(Texts{}, textsOf(got.events()[0].getAxisLabels()));
        // coordinateAny leaves the system unset, so only the point survives.
        EXPECT_TRUE(got.events()[0].getCursorLocation().cs.isNil());
        EXPECT_EQ(3.0, got.events()[0].getCursorLocation().point.z);
    }

    // Point of interest: the second value is the buttons whatever its name.
    {
        EpEventService::MouseButtonPressed pressed{};
        pressed.isControlDown = true;
        CORBA::Any buttons;
        buttons <<= pressed;
        Exposed<qvl_PointOfInterestEventListener> listener;
        Received<qvl_PointOfInterestEvent> got;
        listener.setCallBack(&Received<qvl_PointOfInterestEvent>::collect, &got);
        CosNotification::StructuredEvent event =
            incoming("POINT_OF_INTEREST", bodyOf({{"Location", location}, {"Anything", buttons}}));
        listener.handleEvent(&event);
        ASSERT_EQ(1u, got.events().size());
        EXPECT_TRUE(got.events()[0].getMouseButtonPressed().isControlDown);
        EXPECT_FALSE(got.events()[0].getMouseButtonPressed().isButton1);
    }

    // Entity selection: nil references and other objects are left out.
    {
        // The order is wellB, nil, a non-entity object, wellA. Only the two entities must remain,
        // in that order.
        DosTypes::ObjectSeq objects;
        objects.length(4);
        objects[0] = CORBA::Object::_duplicate(otherWell.in());
        objects[1] = CORBA::Object::_nil();
        objects[2] = CORBA::Object::_duplicate(probe.in());
        objects[3] = CORBA::Object::_duplicate(well.in());
        CORBA::Any selection;
        selection <<= objects;
        Exposed<qvl_EntitySelectionEventListener> listener;
        Received<qvl_EntitySelectionEvent> got;
        listener.setCallBack(&Received<qvl_EntitySelectionEvent>::collect, &got);
        // The body name here is "Selection", and it is accepted.
        CosNotification::StructuredEvent event = incoming("OBJECT_SELECTION", bodyOf({{"Selection", selection}}));
        listener.handleEvent(&event);
        ASSERT_EQ(1u, got.events().size());
        const qvl_Array<qvl_Entity> entities = got.events()[0].getEntityArray();
        ASSERT_EQ(2u, entities.size());
        EXPECT_STREQ("b2b2b2b2-b2b2-b2b2-b2b2-b2b2b2b2b2b2", entities[0].getId().value());
        EXPECT_STREQ("a1a1a1a1-a1a1-a1a1-a1a1-a1a1a1a1a1a1", entities[1].getId().value());
    }

    // Data changed: an entity sender is kept, any other sender gives nil.
    for (CORBA::Object_ptr sender : {well.in(), probe.in()}) {
        Exposed<qvl_DataChangedEventListener> listener;
        Received<qvl_DataChangedEvent> got;
        listener.setCallBack(&Received<qvl_DataChangedEvent>::collect, &got);
        CosNotification::StructuredEvent event = incoming("EpiWell::WellBore::DATA_CHANGED", bodyOf({}), sender);
        listener.handleEvent(&event);
        ASSERT_EQ(1u, got.events().size());
        // An empty body is accepted and reports no data and an empty type name.
        EXPECT_FALSE(got.events()[0].isContainingData());
        EXPECT_STREQ("", got.events()[0].getDataTypeName().value());
        // Only an entity sender yields an entity; the probe yields nil.
        EXPECT_EQ(sender == well.in(), !got.events()[0].getEntity().isNil());
    }

    // Property events: one name per element, for each of the three types.
    EpEntity::PropertyCreateDataSeq created;
    // A create sequence carries its name inside the nested `created` member, while a delete
    // sequence names each element directly.
    created.length(1);
    created[0].created.property_name = CORBA::string_dup("c");
    created[0].created.property_value <<= CORBA::Long(3);
    created[0].created.property_mode = CosPropertyService::normal;
    EpEntity::PropertyDeleteDataSeq deleted;
    deleted.length(2);
    deleted[0].name = CORBA::string_dup("d");
    deleted[1].name = CORBA::string_dup("e");
    CORBA::Any createdAny, deletedAny;
    createdAny <<= created;
    deletedAny <<= deleted;
    const struct {
        const char *type;
        const CORBA::Any *data;
        Texts names;
    } properties[] = {{"EpEntity::PROPERTY_CREATE_EVENT", &createdAny, {"c"}},
                      {"EpEntity::PROPERTY_DELETE_EVENT", &deletedAny, {"d", "e"}}};
    // Each type must give one name per element and resolve the wellA sender to an entity.
    for (const auto &p : properties) {
        SCOPED_TRACE(p.type);
        Exposed<qvl_PropertyEventListener> listener;
        Received<qvl_PropertyEvent> got;
        listener.setCallBack(&Received<qvl_PropertyEvent>::collect, &got);
        CosNotification::StructuredEvent event = incoming(p.type, bodyOf({{"ChangedData", *p.data}}), well.in());
        listener.handleEvent(&event);
        ASSERT_EQ(1u, got.events().size());
        EXPECT_EQ(p.names, textsOf(got.events()[0].getPropertyNameArray()));
        EXPECT_STREQ("a1a1a1a1-a1a1-a1a1-a1a1-a1a1a1a1a1a1", got.events()[0].getSender().getId().value());
    }
}

// ---- Listener rules ----

TEST_F(EventKindsTest, TypeListsDecideWhatTheServersKindsMatch)
{
    // Neither listener has a session. matches() depends only on their type lists.
    qvl_DataChangedEventListener changes;
    qvl_PropertyEventListener properties;
    const struct {
        const char *type;
        bool changeBeforeAdding, change, property;
    } cases[] = {
        {"EpiWell::WellBore::DATA_CHANGED", false, true, false},
        {"EpiWell::WellBore::DATA_CHANGED_EVENT", false, false, false},
        {"EpiWell::WellBore::data_changed", false, false, false},
        {"EpiWell::Well::DATA_CHANGED", false, false, false},
        {"EpEntity::PROPERTY_CHANGE_EVENT", false, false, true},
        {"EpEntity::PROPERTY_CREATE_EVENT", false, false, true},
        {"EpEntity::PROPERTY_DELETE_EVENT", false, false, true},
        {"EpEntity::PROPERTY_DELETE_EVENT ", false, false, false},
        {"EpEntity::PROPERTY_(CHANGE|CREATE|DELETE)_EVENT", false, false, false},
        {"<ModuleName>::<EntityTypeName>::DATA_CHANGED_EVENT", false, false, false},
    };
    // Before any entity type is added, the change listener matches nothing, not even its own kind.
    for (const auto &c : cases)
        EXPECT_EQ(c.changeBeforeAdding, changes.matches(c.type)) << c.type;
    // After this, only the exact "EpiWell::WellBore::DATA_CHANGED" matches. The _EVENT suffix,
    // lowercase and another entity type are all rejected. The property listener matches exactly
    // its three types, with no trailing space and no pattern text.
    changes.addEntityType("EpiWell::WellBore");
    for (const auto &c : cases) {
        EXPECT_EQ(c.change, changes.matches(c.type)) << c.type;
        EXPECT_EQ(c.property, properties.matches(c.type)) << c.type;
    }
    // Adding an entity type stores the full event type name built from it.
    EXPECT_EQ(Texts{"EpiWell::WellBore::DATA_CHANGED"}, textsOf(changes.getEventTypes()));
    // setEventTypes replaces the list rather than adding to it, so the WellBore type no longer
    // matches.
    changes.setEventTypes(arrayOf({"A::B::DATA_CHANGED"}));
    EXPECT_TRUE(changes.matches("A::B::DATA_CHANGED"));
    EXPECT_FALSE(changes.matches("EpiWell::WellBore::DATA_CHANGED"));
}

TEST_F(EventKindsTest, ListenersOnNoChannelRefuseToRegister)
{
    qvl_DataChangedEventListener changes;
    qvl_PropertyEventListener properties;
    qvl_CursorLocationEventListener cursor;
    const Failure expected{"qvl_SystemException", "Could not connect to an Quorvel event channel. ", {}};
    // Default-constructed listeners of three kinds have no channel. Registering must throw, and
    // each must stay unregistered.
    for (qvl_EventListener *listener : std::vector<qvl_EventListener *>{&changes, &properties, &cursor}) {
        const Failure failure = failureOf([&] { listener->registerListener(); });
        EXPECT_EQ(expected.message, failure.message);
        EXPECT_FALSE(listener->registered());
    }
}

// The application's handler: it sees each event after the callback, and
// what it throws reaches the channel as the kind's dispatch failure.
class Recording : public Exposed<qvl_DataSelectionEventListener> {
public:
    // Must be set before any dispatch, since the handler appends to it unchecked.
    std::vector<std::string> *steps = nullptr;
    // When set, the handler throws after recording, to test how dispatch wraps application
    // failures.
    bool fail = false;

    // Records its turn first, so the order shows up even when the call then throws.
    void handleDataSelectionEvent(const qvl_DataSelectionEvent &) override
    {
        steps->push_back("handler");
        if (fail)
            throw qvl_UserException("The application gave up. ");
    }
};

// Used as the data-selection callback, with `steps` as its user data.
void noteCallback(const qvl_DataSelectionEvent *, void *steps)
{
    static_cast<std::vector<std::string> *>(steps)->push_back("callback");
}

TEST_F(EventKindsTest, CallbackFirstThenHandlerAndTheirFailuresBecomeTheDispatchFailure)
{
    // The first dispatch has no callback set, so only the handler may run.
    std::vector<std::string> steps;
    Recording listener;
    listener.steps = &steps;
    // An empty body is a valid data selection and is dispatched with no keys.
    CosNotification::StructuredEvent event = incoming("DATA_SELECTION", bodyOf({}));
    listener.handleEvent(&event);
    EXPECT_EQ(std::vector<std::string>{"handler"}, steps);

    // With a callback set, the callback runs before the handler.
    listener.setCallBack(&noteCallback, &steps);
    listener.fail = true;
    steps.clear();
    const Failure failure = failureOf([&] { listener.handleEvent(&event); });
    EXPECT_EQ((std::vector<std::string>{"callback", "handler"}), steps);
    // The application's exception keeps its own type and message, wrapped in the kind's dispatch
    // message and a catch line.
    EXPECT_EQ(
        (Failure{"qvl_UserException",
                 "Could not dispatch the received Quorvel Data Selection Event. ",
                 {"Caught an qvl_UserException exception in the qvl_DataSelectionEventListener::handleEvent method. ",
                  "The application gave up. "}}),
        failure);

    // Assigning a listener without a callback keeps this one's.
    Recording other;
    other.steps = &steps;
    // `other` has no callback, and after assignment the callback must still run; assigning also
    // copies `steps` and `fail`.
    listener = other;
    listener.fail = false;
    steps.clear();
    listener.handleEvent(&event);
    EXPECT_EQ((std::vector<std::string>{"callback", "handler"}), steps);
}

// All of these events are built and compared without any session or channel.
TEST_F(EventKindsTest, EventsAreValuesBeforeAnyConnection)
{
    const qvl_DataSelectionEvent selection(arrayOf({"k1", "k2"}), "me");
    qvl_DataSelectionEvent copy;
    copy = selection;
    EXPECT_TRUE(copy == selection);
    EXPECT_FALSE(copy < selection);
    EXPECT_STREQ("DATA_SELECTION", copy.getEventType().value());
    EXPECT_STREQ("me", copy.getSenderName().value());
    // Filtering by an entity type keeps no texts that are not keys of that type, so "k1" and "k2"
    // give nothing.
    EXPECT_EQ(Texts{}, textsOf(selection.getDataKeys("EpiWell::WellBore")));

    // A default data change has no type, no entity and no data.
    const qvl_DataChangedEvent change;
    EXPECT_STREQ("", change.getEventType().value());
    EXPECT_TRUE(change.getEntity().isNil());
    EXPECT_FALSE(change.isContainingData());
    const qvl_PropertyEvent property;
    EXPECT_EQ(0u, property.getPropertyNameArray().size());
    EXPECT_TRUE(property == qvl_PropertyEvent(property));
    const qvl_EntitySelectionEvent entities;
    // A default entity selection is empty but still has its kind's type.
    EXPECT_EQ(0, entities.getEntityArraySize());
    EXPECT_STREQ("OBJECT_SELECTION", entities.getEventType().value());
    // A default point of interest has no buttons pressed and a nil coordinate system.
    const qvl_PointOfInterestEvent point;
    EXPECT_FALSE(point.getMouseButtonPressed().isShiftDown);
    EXPECT_TRUE(point.getCursorLocation().cs.isNil());
}

} // namespace event_kinds_test
} // namespace
