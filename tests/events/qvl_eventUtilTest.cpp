// The lightweight consumers against the testbed's session channels and
// entities: each keeps the raw values of an event that the library's own
// event classes sent, calls back once, and keeps its values through events
// of other kinds and malformed ones; connecting, disconnecting and
// destroying a connected consumer while events arrive.
#include "tests/support/SessionTestBase.h"

#include "events/qvl_eventUtil.h"

#include <qvl/qvl_CursorLocationEvent.h>
#include <qvl/qvl_EntitySelectionEvent.h>
#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_PointOfInterestEvent.h>

#include <CosNotification.hh>
#include <DosTypes.hh>
#include <EpCoordinateService.hh>
#include <EpEntity.hh>
#include <EpEventService.hh>
#include <EpSession.hh>
#include <EpTypes.hh>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {
namespace event_util_test {

using qvl_cppUtil::String;
using qvl_test::Texts;

// Counts the calls of a consumer; `during` runs inside each.
class Calls final : public qvl_eventUtil::EventCallBack {
public:
    // Counts the call and wakes every waiter while holding the lock, then runs `during` only after
    // the lock is released, so a slow `during` (the deletion test sleeps in it) never holds up
    // waitFor or count on another thread.
    void eventReceived() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++count_;
            arrived_.notify_all();
        }
        // An empty std::function is skipped, so a Calls with no hook only counts.
        if (during)
            during();
    }

    // Blocks until at least `count` calls have arrived, or ten seconds pass. The predicate makes a
    // count already reached return at once and guards against spurious wakeups; false on timeout
    // lets ASSERT_TRUE report a lost event instead of hanging the test.
    bool waitFor(int count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return count_ >= count; });
    }

    // Reads under the same mutex as eventReceived, since the consumer may call back from another
    // thread, as waitFor already assumes.
    int count()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return count_;
    }

    // Optional hook run inside every call, after the count has risen; waiters can therefore see a
    // call counted before its hook has finished.
    std::function<void()> during;

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    // Guarded by mutex_; only eventReceived raises it.
    int count_ = 0;
};

// Builds the library's string array in the given order, for the axis labels of the library's own
// events; empty texts give an empty array.
qvl_Array<String> arrayOf(const Texts &texts)
{
    qvl_Array<String> array;
    for (const std::string &text : texts)
        array.addElement(String(text.c_str()));
    return array;
}

// Copies a CORBA string sequence into Texts so EXPECT_EQ can compare and print it; `.in()` reads
// each element without taking it over.
Texts textsOf(const CORBA::StringSeq &sequence)
{
    Texts texts;
    for (CORBA::ULong i = 0; i < sequence.length(); ++i)
        texts.emplace_back(sequence[i].in());
    return texts;
}

// Only the point's three values; the coordinate system `cs` is compared separately with same.
std::vector<double> pointOf(const EpCoordinateService::Coordinate &location)
{
    return {location.point.x, location.point.y, location.point.z};
}

// Order is button 1, 2, 3, control, shift. With only isButton2 and isShiftDown set this gives
// {false, true, false, false, true}, as the point-of-interest check expects.
std::vector<bool> flagsOf(const EpEventService::MouseButtonPressed &buttons)
{
    return {buttons.isButton1 != 0, buttons.isButton2 != 0, buttons.isButton3 != 0, buttons.isControlDown != 0,
            buttons.isShiftDown != 0};
}

// Two nil references count as the same and a nil one never matches a non-nil one; only when both
// are set is _is_equivalent asked, so it is never called on a nil reference.
bool same(CORBA::Object_ptr a, CORBA::Object_ptr b)
{
    if (CORBA::is_nil(a) || CORBA::is_nil(b))
        return CORBA::is_nil(a) && CORBA::is_nil(b);
    return a->_is_equivalent(b);
}

// Wraps any value with its type's Any insertion operator; used for event bodies, header senders
// and the event handed to the testbed control.
template <class Value>
CORBA::Any anyOf(const Value &value)
{
    CORBA::Any any;
    any <<= value;
    return any;
}

// Only the point is filled in; `cs` stays as the struct leaves it, so these coordinates name no
// coordinate system.
CORBA::Any coordinateAny(double x, double y, double z)
{
    EpCoordinateService::Coordinate coordinate;
    coordinate.point.x = x;
    coordinate.point.y = y;
    coordinate.point.z = z;
    return anyOf(coordinate);
}

// The sequence length is set before the loop, so each label is assigned by position; an empty list
// gives an empty sequence.
CORBA::Any labelsAny(const Texts &texts)
{
    CORBA::StringSeq sequence;
    sequence.length(static_cast<CORBA::ULong>(texts.size()));
    for (CORBA::ULong i = 0; i < sequence.length(); ++i)
        sequence[i] = texts[i].c_str();
    return anyOf(sequence);
}

using Properties = std::vector<std::pair<const char *, CORBA::Any>>;

// A structured event as a server would push it: the header holds only the
// sender entry, named `senderName` and holding `sender`.
CosNotification::StructuredEvent structured(const char *domain, const char *type, const Properties &body,
                                            const CORBA::Any &sender, const char *senderName = "Sender")
{
    // Every pushed event carries the same event name; consumers here are only checked on type,
    // body and sender.
    CosNotification::StructuredEvent event;
    event.header.fixed_header.event_type.domain_name = domain;
    event.header.fixed_header.event_type.type_name = type;
    event.header.fixed_header.event_name = "pushed_#1";
    // Exactly one header entry. The "names no sender" case renames it through `senderName` rather
    // than leaving the header empty.
    event.header.variable_header.length(1);
    event.header.variable_header[0].name = senderName;
    event.header.variable_header[0].value = sender;
    // Body entries keep the order given in `body`; the case with the labels before the location
    // depends on this order reaching the consumer unchanged.
    event.filterable_data.length(static_cast<CORBA::ULong>(body.size()));
    for (CORBA::ULong i = 0; i < event.filterable_data.length(); ++i) {
        event.filterable_data[i].name = body[i].first;
        event.filterable_data[i].value = body[i].second;
    }
    return event;
}

// An event of any type with a body of the test's making, sent through the
// library's channel like the library's own kinds.
class RawEvent : public qvl_Event {
public:
    // The type is any text the test chooses, so events of kinds the library has no class for can
    // go through a qvl_EventChannel.
    RawEvent(const char *type, Properties body) : qvl_Event(type, "raw sender"), body_(std::move(body)) {}

protected:
    // Builds a newly allocated body from body_, entry by entry in order, and hands it to the
    // qvl_Event base as void*.
    void *createFilterableData() const override
    {
        auto *body = new CosNotification::FilterableEventBody();
        body->length(static_cast<CORBA::ULong>(body_.size()));
        for (CORBA::ULong i = 0; i < body->length(); ++i) {
            (*body)[i].name = body_[i].first;
            (*body)[i].value = body_[i].second;
        }
        return body;
    }

private:
    // Name and value pairs, copied into each body this event creates.
    Properties body_;
};

// Gives each test the testbed's session and helpers to see the channels, push raw events and read
// the journal of requests.
class EventUtilTest : public qvl_test::SessionTestBase {
protected:
    void SetUp() override
    {
        // The base's SetUp must run first so the testbed and its control exist before the session
        // is fetched.
        SessionTestBase::SetUp();
        qvl_util::prepareAnyCopies();
        // The session every channel consumer here is built on; held in a _var so it is released
        // with the fixture.
        session_ = qvl_testbed_client::object<EpSession::Session>("session");
    }

    // A plain reference to a fixture object by name, for comparing with same; each caller keeps it
    // in an Object_var.
    static CORBA::Object_ptr fixtureObject(const char *name) { return qvl_testbed_client::object<CORBA::Object>(name); }

    // The channels seen through a wrapper of their own, as another
    // application would send.
    static qvl_EventChannel cursorChannel() { return session("session").getCursorEventChannel(); }
    // The channel carrying point-of-interest, selection and data-change events in these tests,
    // next to the separate cursor channel.
    static qvl_EventChannel eventChannel() { return session("session").getEventChannel(); }

    // Pushes through the testbed's control; it returns once the consumers
    // of `target` have the event.
    void push(const char *target, const CosNotification::StructuredEvent &event)
    {
        // The event is handed to the control inside an Any; `target` is a fixture name such as
        // "cursor", "events" or "wellA".
        control_->pushEvent(target, anyOf(event));
    }

    // An any holding the reference of the fixture's probe: a sender that is
    // no entity. (omniORB cannot send an any holding a nil reference.)
    static CORBA::Any probeSender()
    {
        // Held in a _var so the reference is released once it has been inserted into the Any.
        CORBA::Object_var probe = fixtureObject("probe");
        return anyOf(probe.in());
    }

    // The subscriptions the channels' proxies received, as "domain/type".
    Texts subscriptions()
    {
        // Filters the journal down to subscription_change requests and keeps each one's "added"
        // argument, in the order the requests arrived; two subscriptions of one type give two
        // entries.
        Texts added;
        for (const QvlTestbed::Request &request :
             qvl_idl_test::journalWhere(control_.in(), [](const QvlTestbed::Request &r) {
                 return std::string(r.operation.in()) == "subscription_change";
             }))
            added.push_back(qvl_idl_test::argument(request, "added"));
        return added;
    }

    // Counts the journal's requests for `operation` through the base's requests with an empty
    // target name, so the proxies of both channels add to one count.
    CORBA::ULong proxyCalls(const char *operation) { return requests("", operation); }

    // Narrowed session from the fixture, refreshed for each test by SetUp.
    EpSession::Session_var session_;
};

// A consumer's reason, read from the exception it throws.
template <class Body>
std::string reasonOf(Body &&body)
{
    // Returns the reason of a FailedOperationException thrown by `body`; any other exception
    // passes through, and a body that throws nothing returns "(no exception)", which then shows up
    // in the failing EXPECT_EQ.
    try {
        body();
    } catch (const EpTypes::FailedOperationException &e) {
        return e.reason.in();
    }
    return "(no exception)";
}

// ---- The library's own events, received ----

TEST_F(EventUtilTest, EachChannelConsumerKeepsTheValuesOfItsKindAndCallsBackOnce)
{
    Calls cursorCalls;
    Calls pointCalls;
    Calls selectionCalls;
    // A callback can be given at construction, as here, or set later, as the selection consumer's
    // is.
    qvl_eventUtil::CursorLocationEventConsumer cursor(session_.in(), &cursorCalls);
    qvl_eventUtil::PointOfInterestEventConsumer point(session_.in(), &pointCalls);
    qvl_eventUtil::ObjectSelectionEventConsumer selection(session_.in());
    selection.setCallBack(&selectionCalls);

    // Nothing stored before the first event.
    CORBA::Object_var none = cursor.getSender();
    // Before any event the sender and location system are nil, the point is zeros, no button is
    // pressed and no object is selected.
    EXPECT_TRUE(CORBA::is_nil(none.in()));
    EXPECT_TRUE(CORBA::is_nil(cursor.getLocation().cs.in()));
    EXPECT_EQ((std::vector<double>{0, 0, 0}), pointOf(point.getLocation()));
    EXPECT_EQ(std::vector<bool>(5, false), flagsOf(point.getMouseStruct()));
    EXPECT_EQ(0u, selection.getObjects().length());

    // Each connect subscribes its consumer to exactly one type, so the journal lists the three
    // types in connect order.
    cursor.connectConsumer();
    point.connectConsumer();
    selection.connectConsumer();
    EXPECT_EQ((Texts{"ExplorationProduction/CURSOR_LOCATION", "ExplorationProduction/POINT_OF_INTEREST",
                     "ExplorationProduction/OBJECT_SELECTION"}),
              subscriptions());

    // Sent through the library's own event classes and channel wrappers, as another application
    // would send them.
    cursorChannel().send(
        qvl_CursorLocationEvent(qvl_Coordinate(system("local"), 1.5, -2.25, 3e6), arrayOf({"X", "Y", "Z"}), "tool"));
    qvl_MouseButtonPressed buttons;
    buttons.isButton2 = true;
    buttons.isShiftDown = true;
    qvl_EventChannel events = eventChannel();
    events.send(
        qvl_PointOfInterestEvent(qvl_Coordinate(system("local"), 7, 8, 9), buttons, arrayOf({"I", "J"}), "picker"));
    qvl_Array<qvl_Entity> selected;
    selected.addElement(wrapperOf<qvl_Entity, EpEntity::Entity>("wellB"));
    selected.addElement(wrapperOf<qvl_Entity, EpEntity::Entity>("wellA"));
    events.send(qvl_EntitySelectionEvent(selected, "selector"));
    // Each consumer must have called back once before the values are read.
    ASSERT_TRUE(cursorCalls.waitFor(1));
    ASSERT_TRUE(pointCalls.waitFor(1));
    ASSERT_TRUE(selectionCalls.waitFor(1));
    // Whatever the library sent before has arrived once these are in.
    push("cursor", structured("ExplorationProduction", "GRID_SELECTION", {}, probeSender()));
    push("events", structured("ExplorationProduction", "GRID_SELECTION", {}, probeSender()));

    CORBA::Object_var local = fixtureObject("local");
    CORBA::Object_var cursorChannelObject = fixtureObject("cursor");
    CORBA::Object_var eventChannelObject = fixtureObject("events");
    // Still one call: the GRID_SELECTION events reached the consumers without matching their kind.
    EXPECT_EQ(1, cursorCalls.count());
    const EpCoordinateService::Coordinate cursorAt = cursor.getLocation();
    EXPECT_TRUE(same(cursorAt.cs.in(), local.in()));
    EXPECT_EQ((std::vector<double>{1.5, -2.25, 3e6}), pointOf(cursorAt));
    EXPECT_EQ((Texts{"X", "Y", "Z"}), textsOf(cursor.getAxisLabels()));
    // The library names its channel as the sender.
    CORBA::Object_var sender = cursor.getSender();
    EXPECT_TRUE(same(sender.in(), cursorChannelObject.in()));

    // Each consumer of the event channel kept only the events of its kind.
    EXPECT_EQ(1, pointCalls.count());
    EXPECT_TRUE(same(point.getLocation().cs.in(), local.in()));
    EXPECT_EQ((std::vector<double>{7, 8, 9}), pointOf(point.getLocation()));
    EXPECT_EQ((std::vector<bool>{false, true, false, false, true}), flagsOf(point.getMouseStruct()));
    EXPECT_EQ((Texts{"I", "J"}), textsOf(point.getAxisLabels()));
    sender = point.getSender();
    EXPECT_TRUE(same(sender.in(), eventChannelObject.in()));

    EXPECT_EQ(1, selectionCalls.count());
    // Selected objects keep the order they were added in: wellB first, then wellA.
    const DosTypes::ObjectSeq objects = selection.getObjects();
    ASSERT_EQ(2u, objects.length());
    CORBA::Object_var wellA = fixtureObject("wellA");
    CORBA::Object_var wellB = fixtureObject("wellB");
    EXPECT_TRUE(same(objects[0].in(), wellB.in()));
    EXPECT_TRUE(same(objects[1].in(), wellA.in()));
}

TEST_F(EventUtilTest, DataChangeConsumerOnASessionKeepsTheChangeAndItsNames)
{
    Calls calls;
    qvl_eventUtil::DataChangeEventConsumer consumer(session_.in(), &calls);
    consumer.connectConsumer();
    // Any value will do as the changed data; the consumer stores the Any as it arrives, and this
    // one is recognisable by button 3 alone.
    EpEventService::MouseButtonPressed description{};
    description.isButton3 = true;
    qvl_EventChannel events = eventChannel();
    RawEvent change("EpiWell::WellBore::DATA_CHANGED", {{"ChangedData", anyOf(description)}});
    events.send(change);
    ASSERT_TRUE(calls.waitFor(1));
    // CURSOR_LOCATION is not a data change, so the count must stay at one; the push only makes
    // sure the sent change has arrived.
    push("events", structured("ExplorationProduction", "CURSOR_LOCATION", {}, probeSender()));

    EXPECT_EQ(1, calls.count());
    EXPECT_STREQ("EpiWell::WellBore::DATA_CHANGED", consumer.getType());
    // The library names each event it sends after its sender id followed by "_#", so only that
    // prefix is compared.
    const std::string id = qvl_Event::getThisSenderId().value();
    EXPECT_EQ(id + "_#", std::string(consumer.getName()).substr(0, id.size() + 2));
    const CORBA::Any data = consumer.getData();
    const EpEventService::MouseButtonPressed *read = nullptr;
    // `read` points into `data`, which must outlive every use of it.
    ASSERT_TRUE(data >>= read);
    EXPECT_EQ((std::vector<bool>{false, false, true, false, false}), flagsOf(*read));
    CORBA::Object_var channel = fixtureObject("events");
    EXPECT_TRUE(same(consumer.getSender(), channel.in()));
}

TEST_F(EventUtilTest, DataChangeConsumerOnAnEntityTakesChangesAndPropertyEventsOnly)
{
    CORBA::Object_var wellObject = fixtureObject("wellA");
    EpEntity::Entity_var well = EpEntity::Entity::_narrow(wellObject.in());
    Calls calls;
    qvl_eventUtil::DataChangeEventConsumer consumer(well.in(), &calls);
    consumer.connectConsumer();
    // On an entity the consumer connects through the entity itself, not through a session channel.
    ASSERT_EQ(1u, requests("wellA", "connectStructuredPushConsumer"));

    EpEntity::PropertyChangeDataSeq changed;
    changed.length(1);
    changed[0].name = "colour";
    const CORBA::Any sender = anyOf(well.in());
    // The consumer reports the events it rejects on stderr; everything written during the steps is
    // compared at the end.
    testing::internal::CaptureStderr();
    // Steps run in order on one consumer, and each row holds the cumulative state after it: calls
    // so far, the type stored, and whether the first step's property change is still the data
    // held.
    struct Step {
        const char *name;
        CosNotification::StructuredEvent event;
        int calls;        // after the step
        const char *type; // stored after the step
        bool data;        // the property change still held
    } steps[] = {
        {"a property change",
         structured("ExplorationProduction", "EpEntity::PROPERTY_CHANGE_EVENT",
                    {{"PropertyChangeData", anyOf(changed)}}, sender),
         1, "EpEntity::PROPERTY_CHANGE_EVENT", true},
        {"a data change without body keeps the data",
         structured("ExplorationProduction", "EpGeometry::PointSet::DATA_CHANGED", {}, sender), 2,
         "EpGeometry::PointSet::DATA_CHANGED", true},
        {"another kind is ignored", structured("ExplorationProduction", "CURSOR_LOCATION", {}, sender), 2,
         "EpGeometry::PointSet::DATA_CHANGED", true},
        {"another domain is ignored",
         structured("Elsewhere", "EpiWell::Well::DATA_CHANGED", {{"ChangedData", anyOf(CORBA::Long(1))}}, sender), 2,
         "EpGeometry::PointSet::DATA_CHANGED", true},
        {"a body of another name keeps the data",
         structured("ExplorationProduction", "EpiWell::Well::DATA_CHANGED", {{"Other", anyOf(CORBA::Long(1))}}, sender),
         2, "EpiWell::Well::DATA_CHANGED", true},
    };
    // Each push returns once the entity's consumers have the event, so the checks that follow see
    // its effect.
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        push("wellA", step.event);
        EXPECT_EQ(step.calls, calls.count());
        EXPECT_STREQ(step.type, consumer.getType());
        const CORBA::Any data = consumer.getData();
        const EpEntity::PropertyChangeDataSeq *held = nullptr;
        // The data still held is the one-entry property change from the first step, since no later
        // step brings a body the consumer takes.
        EXPECT_EQ(step.data, (data >>= held) && held->length() == 1);
        // Every event names the well as sender, so the sender never changes.
        EXPECT_TRUE(same(consumer.getSender(), well.in()));
    }
    // Only two steps write to stderr: the other domain and the body under another name; an unknown
    // kind is ignored silently.
    EXPECT_EQ("Exception in push_strucured_event : Invalid event.  Expected event domain = ExplorationProduction not "
              "Elsewhere\n"
              "Exception in push_strucured_event : Invalid data change event.\n Cannot find the data in the "
              "filterable_data field of the event\n",
              testing::internal::GetCapturedStderr());
}

// ---- Connecting ----

TEST_F(EventUtilTest, ConsumersConnectOnceDisconnectAndConnectAgain)
{
    Calls calls;
    qvl_eventUtil::CursorLocationEventConsumer cursor(session_.in(), &calls);
    cursor.disconnectConsumer(); // not connected: nothing
    cursor.connectConsumer();
    cursor.connectConsumer(); // the same proxy, subscribed again
    // Connecting twice obtains one proxy but sends two subscription changes.
    EXPECT_EQ(1u, proxyCalls("obtain_notification_push_supplier"));
    EXPECT_EQ(2u, subscriptions().size());

    // A second disconnect finds nothing connected and asks no proxy.
    cursor.disconnectConsumer();
    cursor.disconnectConsumer();
    EXPECT_EQ(1u, proxyCalls("disconnect_structured_push_supplier"));
    const CosNotification::StructuredEvent event =
        structured("ExplorationProduction", "CURSOR_LOCATION", {{"Location", coordinateAny(1, 2, 3)}}, probeSender());
    // Once disconnected, a pushed event neither calls back nor changes the values.
    push("cursor", event);
    EXPECT_EQ(0, calls.count());

    cursor.connectConsumer();
    // Connecting after a disconnect obtains a new proxy; the old one is not reused.
    EXPECT_EQ(2u, proxyCalls("obtain_notification_push_supplier"));
    push("cursor", event);
    EXPECT_EQ(1, calls.count());
    EXPECT_EQ((std::vector<double>{1, 2, 3}), pointOf(cursor.getLocation()));

    // The data-change consumer connects once, and needs something to
    // connect to.
    qvl_eventUtil::DataChangeEventConsumer change(session_.in());
    // Unlike the channel consumers, a second connect is refused while connected; after a
    // disconnect, connecting works again.
    change.connectConsumer();
    EXPECT_EQ("Either already connected or entity is null", reasonOf([&] { change.connectConsumer(); }));
    change.disconnectConsumer();
    change.connectConsumer();
    // A nil entity is accepted at construction and only refused when connecting.
    qvl_eventUtil::DataChangeEventConsumer nothing(EpEntity::Entity::_nil());
    EXPECT_EQ("Either already connected or entity is null", reasonOf([&] { nothing.connectConsumer(); }));
}

TEST_F(EventUtilTest, FailuresToConnectAndNilSessionsAreReported)
{
    const char *nilSession = "A consumer needs a session: the session given is nil.";
    // Each channel consumer refuses a nil session in its constructor, with the same reason.
    EXPECT_EQ(nilSession, reasonOf([] { qvl_eventUtil::CursorLocationEventConsumer c(EpSession::Session::_nil()); }));
    EXPECT_EQ(nilSession, reasonOf([] { qvl_eventUtil::ObjectSelectionEventConsumer c(EpSession::Session::_nil()); }));
    EXPECT_EQ(nilSession, reasonOf([] { qvl_eventUtil::PointOfInterestEventConsumer c(EpSession::Session::_nil()); }));

    // The failure is injected where the cursor channel's consumer admin is obtained, so connecting
    // fails before any proxy exists.
    injectException("cursor", "_get_default_consumer_admin", CORBA::NO_RESOURCES());
    qvl_eventUtil::CursorLocationEventConsumer cursor(session_.in());
    EXPECT_EQ("Problem in connectStructuredPushConsumer ", reasonOf([&] { cursor.connectConsumer(); }));

    // A reload of the testbed ends every proxy: subscribing again through
    // the proxy held fails.
    qvl_eventUtil::ObjectSelectionEventConsumer selection(session_.in());
    qvl_eventUtil::PointOfInterestEventConsumer point(session_.in());
    cursor.connectConsumer();
    selection.connectConsumer();
    point.connectConsumer();
    // Each consumer gives a reason of its own wording for the same failure; the texts differ in a
    // word and a full stop.
    qvl_testbed_client::resetToFixture();
    EXPECT_EQ("Failed to change subscription types", reasonOf([&] { cursor.connectConsumer(); }));
    EXPECT_EQ("Failed to change event subscription type.", reasonOf([&] { selection.connectConsumer(); }));
    EXPECT_EQ("Failed to change event subscription type", reasonOf([&] { point.connectConsumer(); }));

    // Connecting on an entity and on a session fail with different reasons, one for each path.
    injectException("wellA", "connectStructuredPushConsumer", CORBA::NO_RESOURCES());
    CORBA::Object_var wellObject = fixtureObject("wellA");
    EpEntity::Entity_var well = EpEntity::Entity::_narrow(wellObject.in());
    qvl_eventUtil::DataChangeEventConsumer onEntity(well.in());
    EXPECT_EQ("Unable to connect to the entity as an event consumer", reasonOf([&] { onEntity.connectConsumer(); }));
    injectException("events", "_get_default_consumer_admin", CORBA::NO_RESOURCES());
    qvl_eventUtil::DataChangeEventConsumer onSession(session_.in());
    EXPECT_EQ("Unable to connect to the session as an event consumer", reasonOf([&] { onSession.connectConsumer(); }));
}

TEST_F(EventUtilTest, CursorConsumerRefusesOffersOfOtherTypes)
{
    qvl_eventUtil::CursorLocationEventConsumer cursor(session_.in());
    CosNotification::EventTypeSeq added;
    added.length(2);
    added[0].domain_name = "ExplorationProduction";
    added[0].type_name = "CURSOR_LOCATION";
    added[1].domain_name = "ExplorationProduction";
    added[1].type_name = "GRID_SELECTION";
    // The whole offer is refused, naming the first type that is not CURSOR_LOCATION.
    try {
        cursor.offer_change(added, CosNotification::EventTypeSeq());
        ADD_FAILURE() << "no exception";
    } catch (const CosNotifyComm::InvalidEventType &e) {
        EXPECT_STREQ("GRID_SELECTION", e.type.type_name.in());
    }
    added.length(1);
    // An offer of the cursor type alone is accepted.
    EXPECT_NO_THROW(cursor.offer_change(added, CosNotification::EventTypeSeq()));
}

// ---- Malformed and foreign events ----

TEST_F(EventUtilTest, EventsThatAreNotAWholeEventOfTheKindLeaveTheValues)
{
    Calls cursorCalls;
    Calls pointCalls;
    Calls selectionCalls;
    qvl_eventUtil::CursorLocationEventConsumer cursor(session_.in(), &cursorCalls);
    qvl_eventUtil::PointOfInterestEventConsumer point(session_.in(), &pointCalls);
    qvl_eventUtil::ObjectSelectionEventConsumer selection(session_.in(), &selectionCalls);
    // The first three whole events, sent by wellA, set the values every case below must leave
    // untouched.
    cursor.connectConsumer();
    point.connectConsumer();
    selection.connectConsumer();

    CORBA::Object_var wellA = fixtureObject("wellA");
    CORBA::Object_var wellB = fixtureObject("wellB");
    const CORBA::Any first = anyOf(wellA.in());
    const CORBA::Any other = anyOf(wellB.in());
    EpEventService::MouseButtonPressed buttons{};
    buttons.isControlDown = true;
    DosTypes::ObjectSeq objects;
    objects.length(1);
    objects[0] = CORBA::Object::_duplicate(wellA.in());
    const CORBA::Any location = coordinateAny(1, 2, 3);
    const CORBA::Any labels = labelsAny({"X"});
    const CORBA::Any text = anyOf("not a value of that type");
    push("cursor", structured("ExplorationProduction", "CURSOR_LOCATION",
                              {{"Location", location}, {"AxisLabels", labels}}, first));
    push("events",
         structured("ExplorationProduction", "POINT_OF_INTEREST",
                    {{"Location", location}, {"MouseButton", anyOf(buttons)}, {"AxisLabels", labels}}, first));
    push("events", structured("ExplorationProduction", "OBJECT_SELECTION", {{"Selection", anyOf(objects)}}, first));
    ASSERT_EQ(1, cursorCalls.count());
    ASSERT_EQ(1, pointCalls.count());
    ASSERT_EQ(1, selectionCalls.count());

    // What a case does to the sender of the consumer it reaches: kept, replaced by `other` (wellB)
    // even though the values stay, or cleared to nil after a failure.
    enum Sender { kept, replaced, cleared };
    // An event, the channel it is pushed to, its effect on the sender, and what the consumer
    // writes to stderr.
    struct Case {
        const char *name;
        const char *channel;
        CosNotification::StructuredEvent event;
        Sender sender;
        const char *stderrText;
    } cases[] = {
        {"cursor of another domain", "cursor",
         structured("Elsewhere", "CURSOR_LOCATION", {{"Location", coordinateAny(9, 9, 9)}}, other), kept, ""},
        {"another type on the cursor channel", "cursor",
         structured("ExplorationProduction", "POINT_OF_INTEREST", {{"Location", coordinateAny(9, 9, 9)}}, other), kept,
         ""},
        {"cursor without body", "cursor", structured("ExplorationProduction", "CURSOR_LOCATION", {}, other), replaced,
         ""},
        {"cursor with the labels first", "cursor",
         structured("ExplorationProduction", "CURSOR_LOCATION", {{"AxisLabels", labels}, {"Location", location}},
                    other),
         replaced, ""},
        {"cursor whose location is a text", "cursor",
         structured("ExplorationProduction", "CURSOR_LOCATION", {{"Location", text}}, other), replaced, ""},
        {"cursor whose labels are a text", "cursor",
         structured("ExplorationProduction", "CURSOR_LOCATION",
                    {{"Location", coordinateAny(9, 9, 9)}, {"AxisLabels", text}}, other),
         replaced, ""},
        {"cursor whose header names no sender", "cursor",
         structured("ExplorationProduction", "CURSOR_LOCATION", {{"Location", coordinateAny(9, 9, 9)}}, other,
                    "Source"),
         cleared, "Failed operation...\n"},
        {"cursor whose sender is a text", "cursor",
         structured("ExplorationProduction", "CURSOR_LOCATION", {{"Location", coordinateAny(9, 9, 9)}}, text), cleared,
         "Failed operation...\n"},
        {"point of interest with the location only", "events",
         structured("ExplorationProduction", "POINT_OF_INTEREST", {{"Location", coordinateAny(9, 9, 9)}}, other),
         replaced, ""},
        {"point of interest whose buttons are a text", "events",
         structured("ExplorationProduction", "POINT_OF_INTEREST",
                    {{"Location", coordinateAny(9, 9, 9)}, {"MouseButton", text}}, other),
         replaced, ""},
        {"point of interest whose labels are a location", "events",
         structured("ExplorationProduction", "POINT_OF_INTEREST",
                    {{"Location", coordinateAny(9, 9, 9)}, {"MouseButton", anyOf(buttons)}, {"AxisLabels", location}},
                    other),
         replaced, ""},
        {"selection of texts", "events",
         structured("ExplorationProduction", "OBJECT_SELECTION", {{"Selection", labels}}, other), replaced, ""},
        {"selection under another name", "events",
         structured("ExplorationProduction", "OBJECT_SELECTION", {{"Selected", anyOf(objects)}}, other), replaced, ""},
    };
    // Expected senders, by index cursor, point, selection; all start as wellA and are updated case
    // by case.
    CORBA::Object_var senders[3];
    senders[0] = cursor.getSender();
    senders[1] = point.getSender();
    senders[2] = selection.getSender();
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        push(c.channel, c.event);
        // Only the cases whose sender cannot be read print "Failed operation...".
        EXPECT_EQ(c.stderrText, testing::internal::GetCapturedStderr());

        // In every case neither the counts nor any consumer's values change.
        EXPECT_EQ(1, cursorCalls.count());
        EXPECT_EQ(1, pointCalls.count());
        EXPECT_EQ(1, selectionCalls.count());
        EXPECT_EQ((std::vector<double>{1, 2, 3}), pointOf(cursor.getLocation()));
        EXPECT_EQ(Texts{"X"}, textsOf(cursor.getAxisLabels()));
        EXPECT_EQ((std::vector<double>{1, 2, 3}), pointOf(point.getLocation()));
        EXPECT_EQ((std::vector<bool>{false, false, false, true, false}), flagsOf(point.getMouseStruct()));
        EXPECT_EQ(Texts{"X"}, textsOf(point.getAxisLabels()));
        const DosTypes::ObjectSeq kept = selection.getObjects();
        ASSERT_EQ(1u, kept.length());
        EXPECT_TRUE(same(kept[0].in(), wellA.in()));

        // The sender of the consumer the event reached (the cursor channel
        // has one; the other events are meant for one of the two).
        const bool toCursor = std::string(c.channel) == "cursor";
        const bool toSelection =
            std::string(c.event.header.fixed_header.event_type.type_name.in()) == "OBJECT_SELECTION";
        const int reached = toCursor ? 0 : toSelection ? 2 : 1;
        // Read before the expectations are updated, then compared with them.
        CORBA::Object_var now[3] = {cursor.getSender(), point.getSender(), selection.getSender()};
        // The expected senders carry over between cases, so each case is compared with the sender
        // the earlier cases left.
        if (c.sender == replaced)
            senders[reached] = CORBA::Object::_duplicate(wellB.in());
        else if (c.sender == cleared)
            senders[reached] = CORBA::Object::_nil();
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(same(now[i].in(), senders[i].in())) << "consumer " << i;
    }

    // Whole events of the kind still arrive: a cursor without labels and a
    // point of interest without them empty the labels.
    push("cursor",
         structured("ExplorationProduction", "CURSOR_LOCATION", {{"Location", coordinateAny(4, 5, 6)}}, probeSender()));
    push("events", structured("ExplorationProduction", "POINT_OF_INTEREST",
                              {{"Location", coordinateAny(4, 5, 6)}, {"Buttons", anyOf(buttons)}}, first));
    EXPECT_EQ(2, cursorCalls.count());
    EXPECT_EQ(2, pointCalls.count());
    EXPECT_EQ((std::vector<double>{4, 5, 6}), pointOf(cursor.getLocation()));
    EXPECT_EQ(Texts{}, textsOf(cursor.getAxisLabels()));
    EXPECT_EQ(Texts{}, textsOf(point.getAxisLabels()));
    CORBA::Object_var probe = fixtureObject("probe");
    CORBA::Object_var lastSender = cursor.getSender();
    // The whole cursor event replaces the sender again, this time with the probe.
    EXPECT_TRUE(same(lastSender.in(), probe.in()));
}

// ---- Lifetime ----

TEST_F(EventUtilTest, DeletingAConnectedConsumerWaitsForTheCallbackUnderWay)
{
    Calls calls;
    std::atomic<bool> inside{false};
    std::atomic<bool> finished{false};
    // Only the first callback sleeps, then sets `finished`; every later one returns at once
    // through the exchange.
    calls.during = [&] {
        if (inside.exchange(true))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        finished = true;
    };
    // On the heap so it can be deleted while a callback is under way.
    auto *cursor = new qvl_eventUtil::CursorLocationEventConsumer(session_.in(), &calls);
    cursor->connectConsumer();
    qvl_EventChannel channel = cursorChannel();
    // Several events, so more may still be arriving when the consumer is deleted.
    for (int i = 0; i < 5; ++i)
        channel.send(qvl_CursorLocationEvent(qvl_Coordinate(), arrayOf({"X"}), "tool"));
    // The count rises before `during` runs, so once the wait returns the first callback is in
    // progress or about to be.
    ASSERT_TRUE(calls.waitFor(1));
    delete cursor;
    // The destructor returned only after the sleeping callback had finished.
    EXPECT_TRUE(finished);
    EXPECT_EQ(1u, proxyCalls("disconnect_structured_push_supplier"));
    // Anywhere from one to five calls may have arrived by now; none may follow.
    const int delivered = calls.count();
    // The channel has nobody left to reach, and nothing breaks.
    channel.send(qvl_CursorLocationEvent(qvl_Coordinate(), arrayOf({"X"}), "tool"));
    push("cursor",
         structured("ExplorationProduction", "CURSOR_LOCATION", {{"Location", coordinateAny(1, 1, 1)}}, probeSender()));
    EXPECT_EQ(delivered, calls.count());

    // A data-change consumer is not disconnected by its destructor; the
    // entity's later events miss it.
    CORBA::Object_var wellObject = fixtureObject("wellA");
    EpEntity::Entity_var well = EpEntity::Entity::_narrow(wellObject.in());
    Calls changes;
    auto *change = new qvl_eventUtil::DataChangeEventConsumer(well.in(), &changes);
    change->connectConsumer();
    const CosNotification::StructuredEvent event =
        structured("ExplorationProduction", "EpiWell::Well::DATA_CHANGED", {}, anyOf(well.in()));
    push("wellA", event);
    EXPECT_EQ(1, changes.count());
    delete change;
    push("wellA", event);
    EXPECT_EQ(1, changes.count());
}

} // namespace event_util_test
} // namespace
