// Malformed GIS feature-selection events through the testbed's channel to a
// listener on the multi-threaded handler: a property of the three layer
// names holding another type, nothing, or another kind's layers (alone or
// after good layers), or a layer whose system is another kind of object,
// reaches neither the callback nor the handler; the
// dispatch goes on and the good event sent after each arrives whole.
#include "tests/interpretation/InterpretationTest.h"

#include "foundation/Orb.h"
#include "util/LayerAny.h"

#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_EventHandler.h>
#include <qvl/qvl_GISFeatureSelectionEvent.h>

#include <CosNotification.hh>
#include <EpiWell.hh>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {
namespace gis_malformed_event_test {

using Body = CosNotification::FilterableEventBody;

// A GIS event whose body the test writes.
class Written : public qvl_Event {
public:
    explicit Written(std::function<void(Body &)> fill)
        : qvl_Event("GIS_FEATURE_SELECTION", "malformed sender"), fill_(std::move(fill))
    {
    }

protected:
    void *createFilterableData() const override
    {
        auto *body = new Body();
        fill_(*body);
        return body;
    }

private:
    std::function<void(Body &)> fill_;
};

void append(Body &body, const char *name, const CORBA::Any &value)
{
    const CORBA::ULong at = body.length();
    body.length(at + 1);
    body[at].name = name;
    body[at].value = value;
}

// One point layer `name` of one feature of two points.
CORBA::Any pointLayers(const char *name)
{
    EpShape::PointLayerSeq layers;
    layers.length(1);
    layers[0].name = name;
    layers[0].features.length(1);
    layers[0].features[0].name = "wells";
    layers[0].features[0].points.length(2);
    layers[0].features[0].points[0].x = 1.5;
    layers[0].features[0].points[0].y = -2.5;
    layers[0].features[0].points[0].z = 3;
    layers[0].features[0].points[1].x = 453000;
    layers[0].features[0].points[1].y = 6710000;
    layers[0].features[0].points[1].z = -1e300;
    CORBA::Any value;
    qvl_util::layersToAny(value, layers);
    return value;
}

// One point layer whose system is the fixture's well wellA, sent as a
// coordinate system: a kind of object this process knows (its stubs are
// linked, as in any application of the wells), and no coordinate system.
CORBA::Any pointLayersOnAWell()
{
    EpShape::PointLayerSeq layers;
    layers.length(1);
    layers[0].name = "on a well";
    EpiWell::Well_var well = qvl_testbed_client::object<EpiWell::Well>("wellA");
    layers[0].cs = EpCoordinateService::System::_unchecked_narrow(well.in());
    CORBA::Any value;
    qvl_util::layersToAny(value, layers);
    return value;
}

CORBA::Any polylineLayers()
{
    EpShape::PolylineLayerSeq layers;
    layers.length(1);
    layers[0].name = "faults";
    CORBA::Any value;
    qvl_util::layersToAny(value, layers);
    return value;
}

CORBA::Any areaLayers()
{
    EpShape::PolygonalArea2dLayerSeq layers;
    layers.length(1);
    layers[0].name = "blocks";
    CORBA::Any value;
    qvl_util::layersToAny(value, layers);
    return value;
}

// What reached the listener's receivers, in order.
class Receivers : public qvl_GISFeatureSelectionEventListener {
public:
    explicit Receivers(const qvl_Session &session) : qvl_GISFeatureSelectionEventListener(session)
    {
        setCallBack(&Receivers::callBack, this);
    }

    void handleGISFeatureSelectionEvent(const qvl_GISFeatureSelectionEvent &event) override { note("handler", event); }

    bool waitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::seconds(20), [&] { return events_.size() >= count; });
    }

    std::vector<std::pair<std::string, qvl_GISFeatureSelectionEvent>> events()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }

private:
    static void callBack(const qvl_GISFeatureSelectionEvent *event, void *self)
    {
        static_cast<Receivers *>(self)->note("callback", *event);
    }

    void note(const char *step, const qvl_GISFeatureSelectionEvent &event)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.emplace_back(step, event);
        arrived_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::pair<std::string, qvl_GISFeatureSelectionEvent>> events_;
};

class GISMalformedEventTest : public qvl_test::InterpretationTest {};

TEST_F(GISMalformedEventTest, NoReceiverRunsForAMalformedEventAndTheNextGoodOneArrivesWhole)
{
    qvl_util::prepareAnyCopies();
    CORBA::Any text;
    text <<= "not layers";
    CORBA::Any number;
    number <<= CORBA::Long(3);
    const CORBA::Any points = pointLayers("misplaced");
    const CORBA::Any polylines = polylineLayers();
    const CORBA::Any areas = areaLayers();
    // The layers typed by their sequence's own name, not as the unnamed
    // sequence they travel as: the same layers.
    EpShape::PointLayerSeq aliased;
    aliased.length(1);
    aliased[0].name = "aliased";
    CORBA::Any pointsByName;
    pointsByName <<= aliased;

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
        {"a layer whose system is a well", [&](Body &body) { append(body, "GISPointLayers", pointLayersOnAWell()); }},
        {"good area layers after a text for point layers",
         [&](Body &body) {
             append(body, "GISPointLayers", text);
             append(body, "GISAreaLayers", areas);
         }},
    };

    Receivers receivers(qvl_Session::getSession(kSessionName));
    receivers.registerListener();
    qvl_MTEventHandler handler;
    handler.start();
    qvl_EventChannel channel = session().getEventChannel();
    std::size_t expected = 0;
    for (const auto &malformed : cases) {
        SCOPED_TRACE(malformed.what);
        channel.send(Written(malformed.fill));
        channel.send(Written([&](Body &body) {
            append(body, "Other", text);
            append(body, "GISPointLayers", pointsByName);
            append(body, "GISPointLayers", pointLayers("after"));
        }));
        expected += 2;
        // Dispatched in order: once the good event is in, the malformed
        // one was dispatched before it.
        ASSERT_TRUE(receivers.waitFor(expected));
        EXPECT_EQ(expected, receivers.events().size());
    }
    handler.stop(true);

    const auto events = receivers.events();
    ASSERT_EQ(2 * std::size(cases), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(cases[i / 2].what);
        EXPECT_EQ(i % 2 == 0 ? "callback" : "handler", events[i].first);
        const qvl_GISFeatureSelectionEvent &event = events[i].second;
        EXPECT_STREQ("malformed sender", event.getSenderName().value());
        EXPECT_EQ(0U, event.getPolylineLayers().size());
        EXPECT_EQ(0U, event.getPolygonalArea2dLayers().size());
        const qvl_PointLayerArray layers = event.getPointLayers();
        ASSERT_EQ(1U, layers.size());
        EXPECT_STREQ("after", layers[0].getName().value());
        EXPECT_TRUE(layers[0].getCoordinateSystem().isNil());
        const qvl_Array<qvl_PointFeature> features = layers[0].getFeatures();
        ASSERT_EQ(1U, features.size());
        EXPECT_STREQ("wells", features[0].getName().value());
        const qvl_Array<qvl_CoordPoint> at = features[0].getPoints();
        ASSERT_EQ(2U, at.size());
        EXPECT_EQ(qvl_CoordPoint(1.5, -2.5, 3), at[0]);
        EXPECT_EQ(qvl_CoordPoint(453000, 6710000, -1e300), at[1]);
    }
}

} // namespace gis_malformed_event_test
} // namespace
