// GIS feature-selection events through the session's channel of the
// testbed: what their filterable data holds, the layers a listener of
// another consumer receives (on the same remote systems), how a received
// body is read (the last property of a name wins, look-alike names are
// ignored, a property of another type, of another kind's layers, or a layer
// on another kind of object drops the event before any receiver runs, and
// the next good one arrives whole), every shape of layers crossing whole,
// the bytes a peer's generated extraction reads, the order of callback and
// handler, and millions of empty entries read in no more memory than their
// result and their bytes take.
#include "tests/shapes/SameLayers.h"
#include "tests/support/Encoded.h"
#include "tests/support/InterpretationTest.h"
#include "tests/support/PeakMemory.h"

#include "foundation/Orb.h"
#include "shapes/qvl_ShapeConverter.h"

#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_EventHandler.h>
#include <qvl/qvl_GISFeatureSelectionEvent.h>

#include <CosNotification.hh>
#include <EpiWell.hh>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Body = CosNotification::FilterableEventBody;

// The events a listener took in, copied out of the dispatch; a test waits
// for a number of them.
class Received {
public:
    // Runs on the dispatching thread with `self` being the Received passed to setCallBack; it
    // copies `*event` into the vector, so the stored event is owned here, then wakes every
    // waitFor.
    static void collect(const qvl_GISFeatureSelectionEvent *event, void *self)
    {
        auto *received = static_cast<Received *>(self);
        std::lock_guard<std::mutex> lock(received->mutex_);
        received->events_.push_back(*event);
        received->arrived_.notify_all();
    }

    // Answers true as soon as at least `count` events are held, or false once `patience` runs out;
    // `count` is a running total since the last clear, so a test that sends in rounds passes the
    // sum so far, not the round's own number.
    bool waitFor(std::size_t count, std::chrono::seconds patience = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return arrived_.wait_for(lock, patience, [&] { return events_.size() >= count; });
    }

    // Hands back a copy taken under the lock, so the test can inspect it while the dispatch keeps
    // appending to the original.
    std::vector<qvl_GISFeatureSelectionEvent> events()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }

    /// Lets the events taken in so far go.
    void clear()
    {
        // After this, waitFor counts from zero again and events() starts with the next event to
        // arrive.
        std::lock_guard<std::mutex> lock(mutex_);
        events_.clear();
    }

private:
    // Guards `events_` and is the mutex `arrived_` waits with; collect and the test's readers run
    // on different threads.
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<qvl_GISFeatureSelectionEvent> events_;
};

// A listener whose handler counts the events it is handed.
class Counting : public qvl_GISFeatureSelectionEventListener {
public:
    using qvl_GISFeatureSelectionEventListener::qvl_GISFeatureSelectionEventListener;
    // Only counts calls, so a test can compare how often the handler ran with how many events the
    // callback copied; atomic because the test reads it from its own thread.
    void handleGISFeatureSelectionEvent(const qvl_GISFeatureSelectionEvent &) override { ++handled; }
    std::atomic<int> handled{0};
};

// The event's filterable data as it would be sent.
class Packed : public qvl_GISFeatureSelectionEvent {
public:
    using qvl_GISFeatureSelectionEvent::qvl_GISFeatureSelectionEvent;
    // Takes ownership of the body createFilterableData allocates and lists the property names in
    // their order in the body. An event with no layers of any kind gives an empty list.
    std::vector<std::string> names() const
    {
        std::unique_ptr<Body> body(static_cast<Body *>(createFilterableData()));
        std::vector<std::string> result;
        for (CORBA::ULong i = 0; i < body->length(); ++i)
            result.emplace_back((*body)[i].name.in());
        return result;
    }
};

// A GIS event whose body the test writes.
class RawEvent : public qvl_Event {
public:
    // The type name "GIS_FEATURE_SELECTION" makes the receiver read it as a feature-selection
    // event; the sender name "raw sender" is what the malformed-event test checks on each received
    // event.
    explicit RawEvent(std::function<void(Body &)> fill)
        : qvl_Event("GIS_FEATURE_SELECTION", "raw sender"), fill_(std::move(fill))
    {
    }

protected:
    // Each call makes a new body and lets `fill_` write it; the caller owns the result, as Packed
    // and Filterable show by wrapping the same virtual in a unique_ptr.
    void *createFilterableData() const override
    {
        auto *body = new Body();
        fill_(*body);
        return body;
    }

private:
    std::function<void(Body &)> fill_;
};

// Grows the sequence by one and writes at the new last index, so properties keep the order of the
// calls and a repeated name becomes a second entry rather than replacing the first; the last-wins
// test relies on both.
void append(Body &body, const char *name, const CORBA::Any &value)
{
    const CORBA::ULong at = body.length();
    body.length(at + 1);
    body[at].name = CORBA::string_dup(name);
    body[at].value = value;
}

// One layer named `name` of one point feature (of `points`), as the
// servers send it.
CORBA::Any pointLayers(const char *name, std::initializer_list<EpTypes::Point> points = {})
{
    // The layer's coordinate system is left unset, which is why received copies of these layers
    // report a nil system.
    EpShape::PointLayerSeq layers;
    layers.length(1);
    layers[0].name = CORBA::string_dup(name);
    layers[0].features.length(1);
    layers[0].features[0].name = CORBA::string_dup("feature");
    // The point count is the size of `points`; the default empty list gives a feature with no
    // points.
    layers[0].features[0].points.length(static_cast<CORBA::ULong>(points.size()));
    CORBA::ULong at = 0;
    for (const EpTypes::Point &point : points)
        layers[0].features[0].points[at++] = point;
    // unnamedAny is the helper the file uses for the unnamed-sequence form the servers send, in
    // contrast to the typed `<<=` used for `aliased` further down.
    return qvl_test::unnamedAny(layers);
}

// One layer named `name`, of no feature, of the kind `Layers` holds.
template <class Layers>
CORBA::Any emptyLayer(const char *name)
{
    // A layer with a name and zero features. Typed as polyline or area layers, it gives a value
    // that is a well-formed layer sequence, but of the wrong kind for the property it is put
    // under.
    Layers layers;
    layers.length(1);
    layers[0].name = CORBA::string_dup(name);
    return qvl_test::unnamedAny(layers);
}

class GISFeatureSelectionEventTest : public qvl_test::InterpretationTest {
protected:
    // Adds the elements in the given order, so index i of the result is the i-th element of the
    // list.
    template <class T>
    static qvl_Array<T> arrayOf(std::initializer_list<T> elements)
    {
        qvl_Array<T> result;
        for (const T &element : elements)
            result.addElement(element);
        return result;
    }

    // One layer "faults" with one feature "F1" of one line running from (1,2,3) to (4,5,6), on the
    // system the receiving test later compares with `system("bingrid:troll:depth")`.
    static qvl_PolylineLayerArray polylineLayers()
    {
        qvl_Array<qvl_CoordPoint> line;
        line.addElement(qvl_CoordPoint(1, 2, 3));
        line.addElement(qvl_CoordPoint(4, 5, 6));
        qvl_PolylineLayerArray layers(1);
        layers.set(0, qvl_PolylineLayer("faults", system("bingrid:troll:depth"),
                                        arrayOf({qvl_PolylineFeature("F1", arrayOf({line}))})));
        return layers;
    }

    // Two layers: "blocks" holding one triangular area without holes, and "none" holding no
    // features; the received event is expected to keep both, the empty one included.
    static qvl_PolygonalArea2dLayerArray areaLayers()
    {
        qvl_Array<qvl_Point2d> outer;
        outer.addElement(qvl_Point2d(0, 0));
        outer.addElement(qvl_Point2d(10, 0));
        outer.addElement(qvl_Point2d(0, 10));
        qvl_PolygonalArea2dLayerArray layers(2);
        layers.set(0, qvl_PolygonalArea2dLayer(
                          "blocks", system("map:ED50/UTM31N"),
                          arrayOf({qvl_PolygonalArea2dFeature(
                              "block", arrayOf({qvl_PolygonalArea2d(outer, qvl_Array<qvl_Array<qvl_Point2d>>())}))})));
        layers.set(
            1, qvl_PolygonalArea2dLayer("none", system("map:ED50/UTM31N"), qvl_Array<qvl_PolygonalArea2dFeature>()));
        return layers;
    }

    /// A listener on the session of a wrapper of its own, whose events land
    /// in `received`.
    template <class Listener = qvl_GISFeatureSelectionEventListener>
    std::unique_ptr<Listener> listening(Received &received)
    {
        // The listener gets its own wrapper of the session named `kSessionName`. Its callback is
        // set to `received` before registerListener, and it is returned as a unique_ptr so it
        // stays registered until the test's scope ends.
        auto listener = std::make_unique<Listener>(qvl_Session::getSession(kSessionName));
        listener->setCallBack(&Received::collect, &received);
        listener->registerListener();
        return listener;
    }
};

// Checks which properties are packed. Worked through: empty point, one-layer polyline and empty
// area arrays give only "GISPolylineLayers"; a default event gives none; `qvl_PointLayerArray(1)`,
// which has one layer, and two area layers give "GISPointLayers" then "GISAreaLayers", so point
// layers come before area layers.
TEST_F(GISFeatureSelectionEventTest, OnlyTheKindsWithLayersAreSent)
{
    qvl_util::prepareAnyCopies();
    EXPECT_EQ((std::vector<std::string>{"GISPolylineLayers"}),
              Packed(qvl_PointLayerArray(), polylineLayers(), qvl_PolygonalArea2dLayerArray(), "map").names());
    EXPECT_EQ(std::vector<std::string>{}, Packed().names());
    EXPECT_EQ((std::vector<std::string>{"GISPointLayers", "GISAreaLayers"}),
              Packed(qvl_PointLayerArray(1), qvl_PolylineLayerArray(), areaLayers(), "map").names());
}

TEST_F(GISFeatureSelectionEventTest, AListenerOfTheSessionReceivesTheLayersOnTheSameSystems)
{
    // The handler is started before anything is sent and stopped only after the expected events
    // have been collected.
    qvl_MTEventHandler handler;
    handler.start();
    Received received;
    const auto listener = listening(received);
    const qvl_GISFeatureSelectionEvent sent(qvl_PointLayerArray(), polylineLayers(), areaLayers(), "map window");
    qvl_EventChannel channel = session().getEventChannel();
    channel.send(sent);
    // A second, default event with no layers; the test expects it to arrive as well, with every
    // kind of layer empty.
    channel.send(qvl_GISFeatureSelectionEvent());
    // Both events are awaited before anything is read; below, `events[0]` is taken as the full
    // event and `events[1]` as the empty one, in the order they were sent.
    ASSERT_TRUE(received.waitFor(2));
    handler.stop(true);

    const std::vector<qvl_GISFeatureSelectionEvent> events = received.events();
    // The header is made when the event goes out; the layers come back
    // equal, on the same remote systems.
    EXPECT_TRUE(events[0].getPointLayers() == sent.getPointLayers());
    EXPECT_TRUE(events[0].getPolylineLayers() == sent.getPolylineLayers());
    EXPECT_TRUE(events[0].getPolygonalArea2dLayers() == sent.getPolygonalArea2dLayers());
    // Copy construction must compare equal to the received event it was taken from.
    qvl_GISFeatureSelectionEvent copy = events[0];
    EXPECT_TRUE(copy == events[0]);
    // The sender name given to the constructor crosses the channel with the event.
    EXPECT_STREQ("map window", events[0].getSenderName().value());
    EXPECT_TRUE(events[0].getPolylineLayers()[0].getCoordinateSystem() == system("bingrid:troll:depth"));
    EXPECT_EQ(2U, events[0].getPolygonalArea2dLayers().size());
    EXPECT_EQ(0U, events[0].getPointLayers().size());
    EXPECT_EQ(0U, events[1].getPolylineLayers().size());
    EXPECT_EQ(0U, events[1].getPolygonalArea2dLayers().size());
}

// Of the five properties only the two spelled exactly "GISPointLayers" count: the lower-case,
// longer and "Other" names are skipped. The second one replaces the first instead of adding to it,
// so exactly one layer, "second", arrives.
TEST_F(GISFeatureSelectionEventTest, TheLastPropertyOfANameWinsAndLookAlikesAreIgnored)
{
    qvl_MTEventHandler handler;
    handler.start();
    Received received;
    const auto listener = listening(received);
    qvl_EventChannel channel = session().getEventChannel();
    channel.send(RawEvent([](Body &body) {
        append(body, "GISPointLayers", pointLayers("first"));
        append(body, "gispointlayers", pointLayers("lower case"));
        append(body, "GISPointLayersX", pointLayers("longer"));
        append(body, "Other", pointLayers("other"));
        append(body, "GISPointLayers", pointLayers("second"));
    }));
    ASSERT_TRUE(received.waitFor(1));
    handler.stop(true);
    const qvl_PointLayerArray layers = received.events().at(0).getPointLayers();
    ASSERT_EQ(1U, layers.size());
    EXPECT_STREQ("second", layers[0].getName().value());
    // pointLayers sets no coordinate system, so the layer arrives with a nil one.
    EXPECT_TRUE(layers[0].getCoordinateSystem().isNil());
    EXPECT_STREQ("feature", layers[0].getFeatures()[0].getName().value());
}

// The first event has good point layers but point layers under the polyline name, and the second
// has a string under the area name. Neither may be delivered, not even in part; only the third
// reaches the callback, and the handler runs exactly once.
TEST_F(GISFeatureSelectionEventTest, APropertyOfAnotherTypeDropsTheEventBeforeAnyoneSeesIt)
{
    qvl_MTEventHandler handler;
    handler.start();
    Received received;
    const auto listener = listening<Counting>(received);
    qvl_EventChannel channel = session().getEventChannel();
    // Point layers where polyline layers belong: never read as stale ones.
    channel.send(RawEvent([](Body &body) {
        append(body, "GISPointLayers", pointLayers("good"));
        append(body, "GISPolylineLayers", pointLayers("misplaced"));
    }));
    channel.send(RawEvent([](Body &body) {
        CORBA::Any text;
        text <<= "not layers";
        append(body, "GISAreaLayers", text);
    }));
    channel.send(RawEvent([](Body &body) { append(body, "GISPointLayers", pointLayers("after")); }));
    // Waiting for one event is enough here: the third event's arrival is the sign that the first
    // two have already been turned away.
    ASSERT_TRUE(received.waitFor(1));
    handler.stop(true);
    const std::vector<qvl_GISFeatureSelectionEvent> events = received.events();
    ASSERT_EQ(1U, events.size());
    EXPECT_STREQ("after", events[0].getPointLayers()[0].getName().value());
    EXPECT_EQ(1, listener->handled.load());
}

TEST_F(GISFeatureSelectionEventTest, NoReceiverRunsForAMalformedEventAndTheNextGoodOneArrivesWhole)
{
    qvl_util::prepareAnyCopies();
    // Values that cannot be read as layers at all: a string, a long and, further down, an empty
    // Any.
    CORBA::Any text;
    text <<= "not layers";
    CORBA::Any number;
    number <<= CORBA::Long(3);
    const CORBA::Any points = pointLayers("misplaced");
    const CORBA::Any polylines = emptyLayer<EpShape::PolylineLayerSeq>("faults");
    const CORBA::Any areas = emptyLayer<EpShape::PolygonalArea2dLayerSeq>("blocks");
    // A layer whose system is a well, sent as a coordinate system: a kind
    // of object this process knows (its stubs are linked, as in any
    // application of the wells), and no coordinate system.
    EpShape::PointLayerSeq onAWell;
    // The layer's system is a reference to a well object. An unchecked narrow makes no remote type
    // check, so the reference is stored as a coordinate system while its object is a well.
    onAWell.length(1);
    onAWell[0].name = "on a well";
    EpiWell::Well_var well = qvl_testbed_client::object<EpiWell::Well>("wellA");
    onAWell[0].cs = EpCoordinateService::System::_unchecked_narrow(well.in());
    const CORBA::Any wellSystem = qvl_test::unnamedAny(onAWell);
    // The layers typed by their sequence's own name, not as the unnamed
    // sequence they travel as: the same layers.
    EpShape::PointLayerSeq aliased;
    aliased.length(1);
    aliased[0].name = "aliased";
    CORBA::Any pointsByName;
    pointsByName <<= aliased;
    // Includes -1e300 to check that an extreme double arrives unchanged.
    const CORBA::Any good = pointLayers("after", {{1.5, -2.5, 3}, {453000, 6710000, -1e300}});

    // Each case writes one malformed body, named for SCOPED_TRACE; the last two show that a good
    // property next to a bad one does not save the event.
    const struct {
        const char *what;
        std::function<void(Body &)> fill;
    } cases[] = {
        {"a text for point layers", [&](Body &body) { append(body, "GISPointLayers", text); }},
        {"a number for polyline layers", [&](Body &body) { append(body, "GISPolylineLayers", number); }},
        {"nothing for area layers", [&](Body &body) { append(body, "GISAreaLayers", CORBA::Any()); }},
        {"polyline layers for point layers", [&](Body &body) { append(body, "GISPointLayers", polylines); }},
        {"area layers for polyline layers", [&](Body &body) { append(body, "GISPolylineLayers", areas); }},
        {"point layers for area layers", [&](Body &body) { append(body, "GISAreaLayers", points); }},
        {"good point layers, then area layers for polyline layers",
         [&](Body &body) {
             append(body, "GISPointLayers", pointLayers("good"));
             append(body, "GISPolylineLayers", areas);
         }},
        {"a layer whose system is a well", [&](Body &body) { append(body, "GISPointLayers", wellSystem); }},
        {"good area layers after a text for point layers",
         [&](Body &body) {
             append(body, "GISPointLayers", text);
             append(body, "GISAreaLayers", areas);
         }},
    };

    qvl_MTEventHandler handler;
    handler.start();
    Received received;
    const auto listener = listening<Counting>(received);
    qvl_EventChannel channel = session().getEventChannel();
    // Counts only the good events sent, which is also the number that should have arrived by the
    // end of each round.
    std::size_t sent = 0;
    for (const auto &malformed : cases) {
        SCOPED_TRACE(malformed.what);
        // Each malformed event is followed at once by a good one with the same sender, so a
        // wrongly delivered malformed event would be at index `sent - 1` where the good one is
        // expected.
        channel.send(RawEvent(malformed.fill));
        channel.send(RawEvent([&](Body &body) {
            append(body, "Other", text);
            append(body, "GISPointLayers", pointsByName);
            append(body, "GISPointLayers", good);
        }));
        ++sent;
        // A cumulative total: one good event per round, nothing from the malformed ones.
        ASSERT_TRUE(received.waitFor(sent));
        // Dispatched in order: a malformed event that reached the callback
        // would stand here in the good one's place.
        const qvl_GISFeatureSelectionEvent event = received.events()[sent - 1];
        EXPECT_STREQ("raw sender", event.getSenderName().value());
        EXPECT_EQ(0U, event.getPolylineLayers().size());
        EXPECT_EQ(0U, event.getPolygonalArea2dLayers().size());
        const qvl_PointLayerArray layers = event.getPointLayers();
        ASSERT_EQ(1U, layers.size());
        EXPECT_STREQ("after", layers[0].getName().value());
        EXPECT_TRUE(layers[0].getCoordinateSystem().isNil());
        const qvl_Array<qvl_PointFeature> features = layers[0].getFeatures();
        ASSERT_EQ(1U, features.size());
        EXPECT_STREQ("feature", features[0].getName().value());
        const qvl_Array<qvl_CoordPoint> at = features[0].getPoints();
        ASSERT_EQ(2U, at.size());
        EXPECT_TRUE(qvl_CoordPoint(1.5, -2.5, 3) == at[0]);
        EXPECT_TRUE(qvl_CoordPoint(453000, 6710000, -1e300) == at[1]);
    }
    handler.stop(true);
    // After the handler stops, the callback and the handler have each seen exactly the good
    // events. A malformed event that reached either one would make a count larger than `sent`.
    EXPECT_EQ(sent, received.events().size());
    EXPECT_EQ(static_cast<int>(sent), listener->handled.load());
}

TEST_F(GISFeatureSelectionEventTest, TheCallbackComesFirstThenTheHandlerWithTheSameEvent)
{
    // What the dispatch thread saw, in order, and the events' addresses.
    struct Calls {
        // Called from the dispatching thread by both the callback and the handler. It records who
        // called and the address of the event each one got, and wakes the waiting test.
        void note(const char *who, const void *event)
        {
            std::lock_guard<std::mutex> lock(mutex);
            order.emplace_back(who);
            events.push_back(event);
            changed.notify_all();
        }
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::string> order;
        std::vector<const void *> events;
    };
    // The handler override records "handler"; the callback, set below, records "callback" into the
    // same Calls.
    class Recording : public qvl_GISFeatureSelectionEventListener {
    public:
        Recording(const qvl_Session &session, Calls &calls)
            : qvl_GISFeatureSelectionEventListener(session), calls_(calls)
        {
        }
        void handleGISFeatureSelectionEvent(const qvl_GISFeatureSelectionEvent &event) override
        {
            calls_.note("handler", &event);
        }

    private:
        Calls &calls_;
    };
    Calls calls;
    qvl_MTEventHandler handler;
    handler.start();
    Recording listener(qvl_Session::getSession(kSessionName), calls);
    // A lambda without captures converts to the plain function-pointer callback; `&calls` comes
    // back to it as `data`.
    listener.setCallBack([](const qvl_GISFeatureSelectionEvent *event,
                            void *data) { static_cast<Calls *>(data)->note("callback", event); },
                         &calls);
    listener.registerListener();
    session().getEventChannel().send(qvl_GISFeatureSelectionEvent());
    {
        std::unique_lock<std::mutex> lock(calls.mutex);
        // Waits at most ten seconds for both notes. Running out of time is not asserted here; the
        // expectations below then fail instead.
        calls.changed.wait_for(lock, std::chrono::seconds(10), [&] { return calls.order.size() >= 2; });
    }
    handler.stop(true);
    std::lock_guard<std::mutex> lock(calls.mutex);
    // The callback is expected to run before the handler for the same event.
    EXPECT_EQ((std::vector<std::string>{"callback", "handler"}), calls.order);
    ASSERT_EQ(2U, calls.events.size());
    // Equal addresses mean the callback and the handler were handed one and the same event object,
    // not two copies.
    EXPECT_EQ(calls.events[0], calls.events[1]);
}

// Probe makes currentCallBack public; its pair holds the callback function first and its data
// second.
TEST_F(GISFeatureSelectionEventTest, AssigningAListenerWithoutCallbackKeepsTheTargets)
{
    class Probe : public qvl_GISFeatureSelectionEventListener {
    public:
        using qvl_GISFeatureSelectionEventListener::currentCallBack;
    };
    int data = 0;
    const auto callBack = [](const qvl_GISFeatureSelectionEvent *, void *) {};
    Probe target;
    target.setCallBack(callBack, &data);
    const Probe without;
    // The source listener has no callback, so the target keeps both its own function and `&data`.
    target = without;
    EXPECT_EQ(static_cast<void *>(&data), target.currentCallBack().second);
    EXPECT_NE(nullptr, target.currentCallBack().first);
    Probe other;
    int otherData = 0;
    other.setCallBack(callBack, &otherData);
    // When the source does have a callback, assignment takes both the source's function and its
    // data.
    target = other;
    EXPECT_EQ(static_cast<void *>(&otherData), target.currentCallBack().second);
    // The event type is the same after either assignment.
    EXPECT_STREQ("GIS_FEATURE_SELECTION", target.getEventType().value());
}

// Only falsehoods are checked. `some` (one of each kind) is not below `none`. `partly` (1,0,1) is
// not below `some` (1,1,1) because the point counts are equal, and `none` is not below `partly`
// because both have zero polyline layers.
TEST_F(GISFeatureSelectionEventTest, EventsAreOrderedOnlyByFewerLayersOfEveryKind)
{
    qvl_util::prepareAnyCopies();
    const qvl_GISFeatureSelectionEvent none;
    const qvl_GISFeatureSelectionEvent some(qvl_PointLayerArray(1), qvl_PolylineLayerArray(1),
                                            qvl_PolygonalArea2dLayerArray(1), "");
    const qvl_GISFeatureSelectionEvent partly(qvl_PointLayerArray(1), qvl_PolylineLayerArray(),
                                              qvl_PolygonalArea2dLayerArray(1), "");
    EXPECT_FALSE(some < none);
    EXPECT_FALSE(partly < some) << "as many point layers";
    EXPECT_FALSE(none < partly) << "as many polyline layers";
    // Copies are layer by layer.
    const qvl_GISFeatureSelectionEvent copy(some);
    EXPECT_EQ(1U, copy.getPointLayers().count());
    qvl_GISFeatureSelectionEvent assigned;
    assigned = some;
    EXPECT_EQ(1U, assigned.getPolylineLayers().size());
}

namespace gis_feature_selection_event_test {

using qvl_test::Failure;
using qvl_test::failureOf;

using qvl_test::encoded;

// The event's filterable data as it would be sent, whole.
class Filterable : public qvl_GISFeatureSelectionEvent {
public:
    using qvl_GISFeatureSelectionEvent::qvl_GISFeatureSelectionEvent;
    // Owns the body createFilterableData returns, so each test frees it even when an assertion
    // returns early.
    std::unique_ptr<Body> body() const { return std::unique_ptr<Body>(static_cast<Body *>(createFilterableData())); }
};

// Layers of every shape: many points (one block on the wire), features
// without points, lines or areas, empty lines and holes, empty layers, nil
// and remote systems.
class EveryShape : public GISFeatureSelectionEventTest {
protected:
    // Point i is (from + i, from - 0.5*i, -1e-300*i). For example, line(3, 1) gives (1,1,0),
    // (2,0.5,-1e-300) and (3,0,-2e-300), so the tiny z values check that doubles arrive exactly.
    static qvl_Array<qvl_CoordPoint> line(unsigned int n, double from)
    {
        qvl_Array<qvl_CoordPoint> result(n);
        for (unsigned int i = 0; i < n; ++i)
            result.set(i, qvl_CoordPoint(from + i, from - 0.5 * i, -1e-300 * i));
        return result;
    }

    // Vertex i is (i, 2i); ring(3) is (0,0), (1,2) and (2,4).
    static qvl_Array<qvl_Point2d> ring(unsigned int n)
    {
        qvl_Array<qvl_Point2d> result(n);
        for (unsigned int i = 0; i < n; ++i)
            result.set(i, qvl_Point2d(i, 2.0 * i));
        return result;
    }

    // Three layers: "selected" on a nil system with a 16000-point feature and a nameless feature
    // without points, "none" with no features, and "one" whose single feature has the single point
    // (7,7,0).
    static qvl_PointLayerArray pointLayers()
    {
        qvl_PointLayerArray layers(3);
        layers.set(0, qvl_PointLayer("selected", qvl_CoordSystem(),
                                     arrayOf({qvl_PointFeature("wells", line(16000, 453000)),
                                              qvl_PointFeature("", qvl_Array<qvl_CoordPoint>())})));
        layers.set(1, qvl_PointLayer("none", system("map:ED50/UTM31N"), qvl_Array<qvl_PointFeature>()));
        layers.set(
            2, qvl_PointLayer("one", system("bingrid:troll:time"), arrayOf({qvl_PointFeature("single", line(1, 7))})));
        return layers;
    }

    // "faults" holds F1, whose three lines are 3 points, no points and 5000 points, plus a feature
    // with no lines; the second layer has no name, a nil system and no features.
    static qvl_PolylineLayerArray everyPolyline()
    {
        qvl_PolylineLayerArray layers(2);
        layers.set(
            0,
            qvl_PolylineLayer(
                "faults", system("bingrid:troll:depth"),
                arrayOf({qvl_PolylineFeature("F1", arrayOf({line(3, 1), qvl_Array<qvl_CoordPoint>(), line(5000, -2)})),
                         qvl_PolylineFeature("no lines", qvl_Array<qvl_Array<qvl_CoordPoint>>())})));
        layers.set(1, qvl_PolylineLayer("", qvl_CoordSystem(), qvl_Array<qvl_PolylineFeature>()));
        return layers;
    }

    static qvl_PolygonalArea2dLayerArray everyArea()
    {
        // A 4-vertex outer ring with two holes, the second of them empty; `nothing` is a
        // default-constructed area.
        const qvl_PolygonalArea2d holed(ring(4), arrayOf({ring(3), qvl_Array<qvl_Point2d>()}));
        const qvl_PolygonalArea2d nothing;
        qvl_PolygonalArea2dLayerArray layers(2);
        layers.set(0, qvl_PolygonalArea2dLayer(
                          "blocks", system("map:ED50/UTM31N"),
                          arrayOf({qvl_PolygonalArea2dFeature("b", arrayOf({holed, nothing})),
                                   qvl_PolygonalArea2dFeature("no areas", qvl_Array<qvl_PolygonalArea2d>())})));
        // A layer with a nil system and no features, next to "blocks" on a remote system.
        layers.set(1, qvl_PolygonalArea2dLayer("nil", qvl_CoordSystem(), qvl_Array<qvl_PolygonalArea2dFeature>()));
        return layers;
    }
};

TEST_F(EveryShape, EveryShapeOfLayersCrossesTheChannelWhole)
{
    qvl_MTEventHandler handler;
    handler.start();
    Received received;
    const auto listener = listening(received);
    // Point, polyline and area layers all at once, with every empty and edge shape described
    // above, in one event.
    const qvl_GISFeatureSelectionEvent sent(pointLayers(), everyPolyline(), everyArea(), "map window");
    session().getEventChannel().send(sent);
    ASSERT_TRUE(received.waitFor(1));
    handler.stop(true);

    const qvl_GISFeatureSelectionEvent event = received.events().at(0);
    qvl_test::expectSameLayers(pointLayers(), event.getPointLayers());
    qvl_test::expectSameLayers(everyPolyline(), event.getPolylineLayers());
    qvl_test::expectSameLayers(everyArea(), event.getPolygonalArea2dLayers());
    // The 16000-point feature of the first point layer.
    const qvl_Array<qvl_CoordPoint> points = event.getPointLayers()[0].getFeatures()[0].getPoints();
    ASSERT_EQ(16000U, points.size());
    // The last point worked out: (453000 + 15999, 453000 - 7999.5, -1e-300 * 15999), which is
    // (468999, 445000.5, about -1.6e-296).
    EXPECT_TRUE(qvl_CoordPoint(453000 + 15999, 453000 - 0.5 * 15999, -1e-300 * 15999) == points[15999]);
    // The second hole of the holed area was sent empty and must arrive as an empty ring, not be
    // dropped.
    EXPECT_EQ(0U, event.getPolygonalArea2dLayers()[0].getFeatures()[0].getAreas()[0].getInnerBoundary(1).size());
}

TEST_F(EveryShape, APeersExtractionReadsTheConvertersSequencesFromTheFilterableData)
{
    qvl_util::prepareAnyCopies();
    // Three non-empty kinds give three properties, in the order point, polyline, area; the
    // extractions below rely on that order.
    const std::unique_ptr<Body> body = Filterable(pointLayers(), everyPolyline(), everyArea(), "map").body();
    ASSERT_EQ(3U, body->length());
    const EpShape::PointLayerSeq *points = nullptr;
    const EpShape::PolylineLayerSeq *polylines = nullptr;
    const EpShape::PolygonalArea2dLayerSeq *areas = nullptr;
    // Extraction to a const pointer leaves the sequence owned by the Any, which lives as long as
    // `body`.
    ASSERT_TRUE((*body)[0].value >>= points);
    ASSERT_TRUE((*body)[1].value >>= polylines);
    ASSERT_TRUE((*body)[2].value >>= areas);
    // The bytes must equal those of the converter's own IDL sequences for the same layers, which
    // is what a peer's generated extraction reads.
    EXPECT_EQ(encoded(qvl_test::idlOf(pointLayers())), encoded(*points));
    EXPECT_EQ(encoded(qvl_test::idlOf(everyPolyline())), encoded(*polylines));
    EXPECT_EQ(encoded(qvl_test::idlOf(everyArea())), encoded(*areas));
    for (CORBA::ULong i = 0; i < body->length(); ++i) {
        CORBA::TypeCode_var type = (*body)[i].value.type();
        // tk_sequence, not tk_alias: the values travel as unnamed sequences, like the ones
        // pointLayers builds.
        EXPECT_EQ(CORBA::tk_sequence, type->kind()) << i;
    }
}

TEST_F(EveryShape, ALayerThatCannotBeConvertedFailsTheFilterableDataAsBefore)
{
    qvl_util::prepareAnyCopies();
    qvl_PointLayerArray layers(1);
    // The layer's system is a fixture object of plain CORBA::Object type, which putPointLayers
    // cannot convert.
    layers.set(0, qvl_PointLayer("odd", fixtureObject<qvl_CoordSystem, CORBA::Object>("metre"),
                                 qvl_Array<qvl_PointFeature>()));
    CORBA::Any any;
    // The converter's own failure for the same layers, which the event's failure is expected to
    // wrap.
    const Failure converted = failureOf([&] { qvl_ShapeConverter::putPointLayers(any, layers); });
    const Failure failure =
        failureOf([&] { Filterable(layers, qvl_PolylineLayerArray(), qvl_PolygonalArea2dLayerArray(), "map").body(); });
    EXPECT_EQ("qvl_SystemException", failure.kind);
    EXPECT_EQ("Could not construct Filterable Data for this GIS Feature Selection Event. ", failure.message);
    // The event adds exactly two trace entries ahead of the converter's: its catch message and
    // then the converter's message. The converter's trace follows unchanged.
    ASSERT_EQ(converted.trace.size() + 2, failure.trace.size());
    EXPECT_EQ("Caught an qvl_SystemException exception in the qvl_GISFeatureSelectionEvent::createFilterableData "
              "method. ",
              failure.trace[0]);
    EXPECT_EQ(converted.message, failure.trace[1]);
    EXPECT_EQ(converted.trace, std::vector<std::string>(failure.trace.begin() + 2, failure.trace.end()));
}

// ---- Millions of empty entries: memory follows the bytes

// `n` empty point lists, after their count.
void emptyLists(cdrStream &stream, CORBA::ULong n)
{
    // `>>=` with the value on the left writes it into the stream. Each empty list is just a zero
    // count, so n lists take about 4 bytes apiece: 2^19 of them take 2 MiB.
    n >>= stream;
    for (CORBA::ULong i = 0; i < n; ++i)
        CORBA::ULong(0) >>= stream;
}

// The feature of the one layer an event holds of its kind.
template <class Layers>
auto theFeature(const Layers &layers)
{
    // Expects exactly one layer with exactly one feature and returns that feature; the failures
    // are non-fatal, so the [0] reads still run when they fail.
    EXPECT_EQ(1U, layers.size());
    EXPECT_EQ(1U, layers[0].getFeatures().size());
    return layers[0].getFeatures()[0];
}

// One row of the memory test: the property to send, its encoded value, how to count what arrived,
// and the count expected.
struct ManyEntries {
    std::string what;
    const char *property;
    CORBA::Any value;
    /// The lists (or features) the event arrives with.
    std::function<unsigned int(const qvl_GISFeatureSelectionEvent &)> lists;
    unsigned int expected;
};

TEST_F(GISFeatureSelectionEventTest, MillionsOfEmptyEntriesArriveInTheMemoryOfTheirResultAndBytesAndTheNextEventWhole)
{
    qvl_util::prepareAnyCopies();
    // Number of lines in the single polyline feature.
    const auto lines = [](const qvl_GISFeatureSelectionEvent &event) {
        return theFeature(event.getPolylineLayers()).getNumLines();
    };
    // Number of holes in the one area of the single area feature.
    const auto holes = [](const qvl_GISFeatureSelectionEvent &event) {
        const qvl_Array<qvl_PolygonalArea2d> areas = theFeature(event.getPolygonalArea2dLayers()).getAreas();
        EXPECT_EQ(1U, areas.size());
        return areas[0].getNumInnerBoundaries();
    };
    // Number of features in the single point layer.
    const auto features = [](const qvl_GISFeatureSelectionEvent &event) {
        const qvl_PointLayerArray layers = event.getPointLayers();
        EXPECT_EQ(1U, layers.size());
        return layers[0].getFeatures().size();
    };
    // Builds the three rows for n entries: n empty lines, n empty holes, and n features with an
    // empty name and zero points. The helpers wrap what each lambda writes as one feature, or one
    // layer, of the given kind.
    const auto rows = [&](CORBA::ULong n) {
        const std::string each = " of " + std::to_string(n);
        return std::vector<ManyEntries>{
            {"empty lines" + each, "GISPolylineLayers",
             qvl_test::oneFeature<EpShape::PolylineLayerSeq>([n](cdrStream &stream) { emptyLists(stream, n); }), lines,
             n},
            {"empty holes" + each, "GISAreaLayers",
             qvl_test::oneFeature<EpShape::PolygonalArea2dLayerSeq>([n](cdrStream &stream) {
                 // Only the area count and an empty outer boundary come before the n empty holes.
                 CORBA::ULong(1) >>= stream; // one area
                 CORBA::ULong(0) >>= stream; // no outer boundary
                 emptyLists(stream, n);
             }),
             holes, n},
            {"nameless features of no points" + each, "GISPointLayers",
             qvl_test::oneLayer<EpShape::PointLayerSeq>([n](cdrStream &stream) {
                 n >>= stream;
                 for (CORBA::ULong i = 0; i < n; ++i) {
                     // Each feature is an empty name followed by a zero point count.
                     stream.marshalString("", 0);
                     CORBA::ULong(0) >>= stream;
                 }
             }),
             features, n},
        };
    };

    qvl_MTEventHandler handler;
    handler.start();
    Received received;
    const auto listener = listening(received);
    qvl_EventChannel channel = session().getEventChannel();
    const CORBA::Any good = pointLayers("after", {{1.5, -2.5, 3}});
    // Two sizes: 2^19 = 524288 and 2^21 = 2097152 entries per row.
    for (const CORBA::ULong n : {CORBA::ULong{1} << 19, CORBA::ULong{1} << 21}) {
        for (const ManyEntries &row : rows(n)) {
            SCOPED_TRACE(row.what);
            // The size of the encoded value's buffer, which the memory bound is allowed in
            // addition to the result.
            const std::uint64_t bytes = row.value.PR_streamToRead().bufSize();
            // The baseline the diagnostic message subtracts, so it reports growth rather than the
            // whole process.
            const std::uint64_t before = qvl_test::liveResidentBytes();
            qvl_test::PeakResident peak;
            // Starts a fresh peak measurement for this row alone; the test stops if it cannot.
            ASSERT_TRUE(peak.restart());
            channel.send(RawEvent([&](Body &body) { append(body, row.property, row.value); }));
            channel.send(RawEvent([&](Body &body) { append(body, "GISPointLayers", good); }));
            // Up to two minutes for the large reads; two events are expected because received was
            // cleared after the previous row.
            ASSERT_TRUE(received.waitFor(2, std::chrono::seconds(120)));
            const std::uint64_t most = peak.bytes();
            const std::vector<qvl_GISFeatureSelectionEvent> events = received.events();
            ASSERT_EQ(2U, events.size());
            // The first event must carry all n entries; a partly read list would give a smaller
            // count.
            EXPECT_EQ(row.expected, row.lists(events[0]));
            // The next event, whole.
            const qvl_PointLayerArray after = events.back().getPointLayers();
            ASSERT_EQ(1U, after.size());
            EXPECT_STREQ("after", after[0].getName().value());
            EXPECT_TRUE(qvl_CoordPoint(1.5, -2.5, 3) == after[0].getFeatures()[0].getPoints()[0]);
            // The most held over the read: what the result holds, its bytes
            // (as the test sent them and as they were received) and a
            // little more.
            const std::uint64_t held = qvl_test::liveResidentBytes();
            EXPECT_LE(most, qvl_test::boundOfCopies(held, bytes, 4))
                << "peak " << (most - before) / 1024 << " KiB, held " << (held - before) / 1024 << " KiB, bytes "
                << bytes / 1024 << " KiB";
            // Empties the list so the next row's waitFor(2) and `events[0]` refer to that row's
            // own events.
            received.clear();
        }
    }
    handler.stop(true);
}

// ---- Layers whose memory cannot be had

// Opens the constructor that reads a received structured event.
class Decoded : public qvl_GISFeatureSelectionEvent {
public:
    // Gives the test direct access to the event's constructor that reads a structured event, with
    // no channel involved.
    explicit Decoded(CosNotification::StructuredEvent &event) : qvl_GISFeatureSelectionEvent(&event) {}
};

// Reads a received event whose point layer holds a list of 64 MiB of
// points, in this process with its address space ending 16 MiB beyond
// what it has mapped, so that the list's block cannot be had. Answers 0
// when the event fails as expected.
int readingLayersWhoseMemoryCannotBeHad()
{
    qvl_util::prepareAnyCopies();
    CosNotification::StructuredEvent event;
    // The fixed header is filled by hand with the domain, type and event name that a received
    // feature-selection event carries.
    event.header.fixed_header.event_type.domain_name = "ExplorationProduction";
    event.header.fixed_header.event_type.type_name = "GIS_FEATURE_SELECTION";
    event.header.fixed_header.event_name = "large";
    event.filterable_data.length(1);
    event.filterable_data[0].name = "GISPointLayers";
    // (64 << 20) / 24 = 2796202 after integer division. At three doubles of 8 bytes each, that is
    // 67108848 bytes of coordinates, just under 64 MiB.
    const CORBA::ULong points = (CORBA::ULong{64} << 20) / 24;
    event.filterable_data[0].value = qvl_test::oneFeature<EpShape::PointLayerSeq>([&](cdrStream &stream) {
        points >>= stream;
        // Writes all 3 * points doubles, one per coordinate, so the encoded block really holds the
        // full 64 MiB.
        for (CORBA::ULong i = 0; i < 3 * points; ++i)
            CORBA::Double(i) >>= stream;
    });
    // The current virtual size, read from the "VmSize:" field, plus 16 MiB. Soft and hard limits
    // are set alike, so the process can no longer raise the limit.
    const rlim_t limit = qvl_test::statusBytes("VmSize:") + (rlim_t{16} << 20);
    const rlimit room{limit, limit};
    // Exit code 2 tells a failed setrlimit apart from a read that fails in the wrong way, which
    // gives 1.
    if (setrlimit(RLIMIT_AS, &room) != 0)
        return 2;
    // The decode runs only after the limit is set, so its allocation of the 64 MiB block is the
    // one that fails.
    const Failure failure = failureOf([&] { Decoded decoded(event); });
    const Failure expected{"qvl_SystemException",
                           "Could not construct an GIS Feature Selection Event object. ",
                           {"Caught a CORBA::Exception exception in the "
                            "qvl_GISFeatureSelectionEvent::qvl_GISFeatureSelectionEvent method. "}};
    if (failure == expected)
        return 0;
    // Printed to stderr so the failure that was actually thrown shows up in the test output.
    std::cerr << testing::PrintToString(failure) << std::endl;
    return 1;
}

// The allocator's failure under a read of layers reaches the event's
// reading as the ORB's own NO_MEMORY, the system exception its catches word
// as a CORBA failure, never as an unknown one. In a process of its own: the
// limit holds for every thread of the process it is set in.
TEST_F(GISFeatureSelectionEventTest, LayersWhoseMemoryCannotBeHadFailTheEventWithTheOrbsNoMemory)
{
    // The threadsafe style re-runs the test binary in the child process, so the address-space
    // limit only ever applies there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // _Exit returns the function's code at once, without running exit handlers or static
    // destructors in the memory-limited child.
    EXPECT_EXIT(std::_Exit(readingLayersWhoseMemoryCannotBeHad()), testing::ExitedWithCode(0), "");
}

} // namespace gis_feature_selection_event_test
} // namespace
