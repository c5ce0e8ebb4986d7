// The GIS layer anys of the feature-selection event crossing a server: the
// testbed sends each value back as it came.
#include "tests/support/Encoded.h"
#include "tests/support/IdlTest.h"
#include "tests/support/LayerAnys.h"

#include <EpShape.hh>
#include <EpTypes.hh>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {
namespace shape_layer_echo_test {

// The shared IDL fixture; the test body reaches the testbed through its control_ reference, which
// each echo call below is handed.
class ShapeLayerEchoTest : public qvl_idl_test::IdlTest {};

using qvl_test::encoded;

// Builds a point sequence from a flat list read three values at a time as x, y, z, so six numbers
// give two points; the length is the count divided by three, truncated, so one or two trailing
// values are never read.
EpTypes::PointSeq points(std::initializer_list<double> coordinates)
{
    EpTypes::PointSeq result;
    result.length(static_cast<CORBA::ULong>(coordinates.size() / 3));
    auto next = coordinates.begin();
    for (CORBA::ULong i = 0; i < result.length(); ++i) {
        result[i].x = *next++;
        result[i].y = *next++;
        result[i].z = *next++;
    }
    return result;
}

// `sent`, put into an any of its kind by the generated marshalling, comes
// back from the testbed typed and encoded as it went.
template <class Layers>
void expectEchoedUnchanged(QvlTestbed::Control_ptr control, const Layers &sent, CORBA::TypeCode_ptr element)
{
    // The any sent out is built by the support helper from the typed sequence; whatever comes back
    // is owned by the _var and released with it.
    CORBA::Any_var back = control->echoAny(qvl_test::unnamedAny(sent));

    CORBA::TypeCode_var type = back->type();
    // The expected type is an anonymous sequence with bound 0 (unbounded) of the element record,
    // built fresh from the ORB, so the returned any must carry that shape and not a named sequence
    // alias.
    CORBA::TypeCode_var unnamed = qvl_testbed_client::orb()->create_sequence_tc(0, element);
    // equal, unlike equivalent, also compares names and IDs, so an any coming back under a
    // different alias fails here.
    EXPECT_TRUE(type->equal(unnamed.in())) << element->name();
    Layers received;
    // ASSERT ends the helper when extraction fails, so the encodings are compared only when a
    // value was actually taken out.
    ASSERT_TRUE(qvl_test::takeLayers(back.in(), received)) << element->name();
    EXPECT_EQ(encoded(sent), encoded(received)) << element->name();
}

TEST_F(ShapeLayerEchoTest, EachLayerKindCrossesTheServerUnchanged)
{
    EpShape::PointLayerSeq pointLayers;
    pointLayers.length(2);
    pointLayers[0].name = "wells";
    pointLayers[0].features.length(1);
    pointLayers[0].features[0].name = "W-1";
    pointLayers[0].features[0].points = points({1.5, 2.5, -3.0, 4.0, 5.0, 6.0});
    // A second layer with an empty name and no features makes the echo carry an empty string and
    // an empty nested sequence as well.
    pointLayers[1].name = "";
    expectEchoedUnchanged(control_.in(), pointLayers, EpShape::_tc_PointLayer);

    EpShape::PolylineLayerSeq polylineLayers;
    polylineLayers.length(1);
    polylineLayers[0].name = "faults";
    polylineLayers[0].features.length(1);
    polylineLayers[0].features[0].name = "F-7";
    // Two lines are allotted but only the first is filled; the second stays an empty point
    // sequence inside a non-empty one.
    polylineLayers[0].features[0].lines.length(2);
    polylineLayers[0].features[0].lines[0] = points({0.0, 0.0, 0.0, 10.0, 10.0, 0.0});
    expectEchoedUnchanged(control_.in(), polylineLayers, EpShape::_tc_PolylineLayer);

    EpShape::PolygonalArea2dLayerSeq areaLayers;
    areaLayers.length(1);
    areaLayers[0].name = "leases";
    areaLayers[0].features.length(1);
    areaLayers[0].features[0].name = "block 4";
    areaLayers[0].features[0].areas.length(1);
    EpShape::PolygonalArea2d &area = areaLayers[0].features[0].areas[0];
    area.outerBoundary.length(3);
    area.outerBoundary[1].x = 100.0;
    area.outerBoundary[2].y = 100.0;
    area.innerBoundaries.length(1);
    area.innerBoundaries[0].length(1);
    area.innerBoundaries[0][0].x = 10.0;
    expectEchoedUnchanged(control_.in(), areaLayers, EpShape::_tc_PolygonalArea2dLayer);

    // An empty sequence must still come back typed as the unnamed sequence of PointLayer, not as
    // an untyped or empty any.
    expectEchoedUnchanged(control_.in(), EpShape::PointLayerSeq(), EpShape::_tc_PointLayer);
}

} // namespace shape_layer_echo_test
} // namespace
