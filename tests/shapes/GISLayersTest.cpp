// The GIS features and layers as values (indexed lines and holes, copies
// and layer-array assignment, comparisons, the requests a comparison of
// layers makes) and their marshalled forms in anys (the bytes the generated
// code writes and reads, hostile counts refused, every entry made as its
// bytes are read), against the interpretation testbed's coordinate systems.
#include "tests/shapes/SameLayers.h"
#include "tests/support/Encoded.h"
#include "tests/support/InterpretationTest.h"
#include "tests/support/PeakMemory.h"

#include "shapes/qvl_ShapeConverter.h"

#include <qvl/qvl_GISLayers.h>

#include <omniORB4/anyStream.h>
#include <omniORB4/cdrStream.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

namespace {

using qvl_test::Failure;
using qvl_test::failureOf;

// Fixture for these tests, built on the interpretation testbed whose system(key) gives the
// coordinate systems named by key. Its helpers derive every coordinate from one number, so two
// calls with the same list give equal arrays that tests can compare with ==.
class GISLayersTest : public qvl_test::InterpretationTest {
protected:
    // Each x gives the point (x, x+1, x+2), so {1, 2} yields (1,2,3) and (2,3,4). An empty list
    // yields an empty array, which tests use for features and lines without points.
    static qvl_Array<qvl_CoordPoint> points(std::initializer_list<double> xs)
    {
        qvl_Array<qvl_CoordPoint> result;
        for (double x : xs)
            result.addElement(qvl_CoordPoint(x, x + 1, x + 2));
        return result;
    }
    // Each x gives the point (x, -x), so {5} yields (5,-5). Used for outer and inner boundaries of
    // areas.
    static qvl_Array<qvl_Point2d> points2d(std::initializer_list<double> xs)
    {
        qvl_Array<qvl_Point2d> result;
        for (double x : xs)
            result.addElement(qvl_Point2d(x, -x));
        return result;
    }
    // Appends the elements in list order, so an index in the list is the same index in the array.
    template <class T>
    static qvl_Array<T> arrayOf(std::initializer_list<T> elements)
    {
        qvl_Array<T> result;
        for (const T &element : elements)
            result.addElement(element);
        return result;
    }

    // Every layer built here holds a feature "wells" with two points and a feature "empty" with
    // none. A null systemKey gives a default qvl_CoordSystem, which the round trip below reads
    // back as nil. Any other key asks the testbed for that system.
    static qvl_PointLayer pointLayer(const char *name, const char *systemKey)
    {
        return qvl_PointLayer(
            name, systemKey ? system(systemKey) : qvl_CoordSystem(),
            arrayOf({qvl_PointFeature("wells", points({1, 2})), qvl_PointFeature("empty", points({}))}));
    }
};

// Setting past the end grows the line array. Reading past the end throws instead.
TEST_F(GISLayersTest, LinesAndHolesGrowToTheIndexSet)
{
    qvl_PolylineFeature feature("faults", arrayOf({points({1}), points({2, 3})}));
    EXPECT_THROW(feature.getLine(2), qvl_ArrayOutOfBoundsException);
    feature.setLine(5, points({9}));
    ASSERT_EQ(6U, feature.getNumLines());
    for (unsigned int i : {2U, 3U, 4U})
        EXPECT_EQ(0U, feature.getLine(i).size()) << i;
    EXPECT_TRUE(feature.getLine(5) == points({9}));
    EXPECT_TRUE(feature.getLine(1) == points({2, 3}));
    feature.setNumLines(1);
    EXPECT_EQ(1U, feature.getNumLines());
    feature.setNumLines(3);
    EXPECT_EQ(0U, feature.getLine(2).size());

    // Three outer points and no holes, so hole 0 does not exist yet.
    qvl_PolygonalArea2d area(points2d({0, 1, 2}), qvl_Array<qvl_Array<qvl_Point2d>>());
    EXPECT_THROW(area.getInnerBoundary(0), qvl_ArrayOutOfBoundsException);
    // Setting hole 1 makes two holes, and hole 0 is filled in as an empty boundary.
    area.setInnerBoundary(1, points2d({5}));
    EXPECT_EQ(2U, area.getNumInnerBoundaries());
    EXPECT_EQ(0U, area.getInnerBoundary(0).size());
    EXPECT_TRUE(area.getInnerBoundary(1) == points2d({5}));
    area.setNumInnerBoundaries(0);
    EXPECT_EQ(0U, area.getNumInnerBoundaries());
}

// count() reports how many arrays hold the same storage. After assignment and copy construction
// the source still reports 1, so those two copy layer by layer. Binding the array as a plain
// qvl_Array<qvl_PointLayer> shares storage instead, and both then report 2.
TEST_F(GISLayersTest, LayerArraysCopyLayerByLayerWhereAnArrayShares)
{
    qvl_PointLayerArray layers(2);
    layers.set(0, pointLayer("a", "bingrid:troll:time"));
    layers.set(1, pointLayer("b", "bingrid:troll:depth"));

    qvl_PointLayerArray assigned;
    assigned = layers;
    EXPECT_EQ(1U, layers.count());
    EXPECT_EQ(1U, assigned.count());
    const qvl_PointLayerArray copied(layers);
    EXPECT_EQ(1U, copied.count());
    EXPECT_EQ(1U, layers.count());
    const qvl_Array<qvl_PointLayer> shared = layers;
    EXPECT_EQ(2U, layers.count());
    EXPECT_EQ(2U, shared.count());

    // Equal layers on the same remote systems.
    EXPECT_TRUE(assigned == layers);
    // Comparing the copied layer's system against a fresh one from the testbed shows the system
    // travelled with the copy.
    EXPECT_TRUE(assigned[1].getCoordinateSystem() == system("bingrid:troll:depth"));
    // Replacing a layer in the assigned array must not reach the source, because assignment made
    // separate layers.
    assigned.set(0, pointLayer("c", nullptr));
    EXPECT_STREQ("a", layers[0].getName().value()) << "the source keeps its layers";
}

// Equal names never give an order, in either direction, whatever the point counts. With names "a"
// < "b", the smaller name wins only while it has no more points than the other feature.
TEST_F(GISLayersTest, EqualNamesAreNeverOrdered)
{
    const qvl_PointFeature one("a", points({1})), three("a", points({1, 2, 3})), later("b", points({1, 2}));
    EXPECT_FALSE(one < three);
    EXPECT_FALSE(three < one);
    EXPECT_TRUE(one < later) << "name less and fewer points";
    EXPECT_FALSE(later < one);
    EXPECT_FALSE(three < later) << "more points";
    // The small area has one outer point and no holes. The large one has two outer points and one
    // hole, and it compares greater.
    const qvl_PolygonalArea2d small(points2d({1}), qvl_Array<qvl_Array<qvl_Point2d>>());
    const qvl_PolygonalArea2d large(points2d({1, 2}), arrayOf({points2d({3})}));
    EXPECT_TRUE(small < large);
    EXPECT_FALSE(large < small);
    // Area features compare their areas as well as their names: same name, different areas, not
    // equal.
    EXPECT_TRUE(qvl_PolygonalArea2dFeature("x", arrayOf({small})) == qvl_PolygonalArea2dFeature("x", arrayOf({small})));
    EXPECT_FALSE(qvl_PolygonalArea2dFeature("x", arrayOf({small})) ==
                 qvl_PolygonalArea2dFeature("x", arrayOf({large})));
}

// Layers with equal names and features are equal only when their systems are equal. Settling that
// needs a request to the systems' servers.
TEST_F(GISLayersTest, LayersCompareTheirSystemsOnTheServers)
{
    EXPECT_TRUE(pointLayer("a", "bingrid:troll:time") == pointLayer("a", "bingrid:troll:time"));
    EXPECT_FALSE(pointLayer("a", "bingrid:troll:time") == pointLayer("a", "bingrid:troll:depth"))
        << "only the systems differ";
    // Different systems alone do not order the two layers either way.
    EXPECT_FALSE(pointLayer("a", "bingrid:troll:time") < pointLayer("a", "bingrid:troll:depth"));

    const qvl_Array<qvl_PointFeature> noPoints;
    const qvl_Array<qvl_PolylineFeature> noLines;
    // Different names settle it without a request; equal ones need the
    // systems, which nil ones cannot give.
    control_->clearJournal();
    EXPECT_FALSE(qvl_PointLayer("a", qvl_CoordSystem(), noPoints) == qvl_PointLayer("b", qvl_CoordSystem(), noPoints));
    EXPECT_EQ(std::vector<std::string>{}, journal());
    // Default layers have equal names, so equality must ask the nil systems, and that throws.
    EXPECT_THROW((void)(qvl_PointLayer() == qvl_PointLayer()), qvl_SystemException);
    // Ordering asks the systems even when the names already differ ("a" against "b"). With nil
    // systems it throws, where the == above returned without a request.
    EXPECT_THROW(
        (void)(qvl_PolylineLayer("a", qvl_CoordSystem(), noLines) < qvl_PolylineLayer("b", qvl_CoordSystem(), noLines)),
        qvl_SystemException);
}

namespace gis_layers_test {

// Acceptance test handed to the read*Layers calls. It accepts every object reference as a system.
bool anySystem(CORBA::Object_ptr)
{
    return true;
}

// Refuses every object reference. The read tests show the read then returns false and leaves the
// target array as it was.
bool noSystem(CORBA::Object_ptr)
{
    return false;
}

} // namespace gis_layers_test

// Writing each layer kind into an any and reading it back gives equal layers. The read replaces
// the target's contents.
TEST_F(GISLayersTest, LayerArraysRoundTripThroughTheirAnysEqual)
{
    using gis_layers_test::anySystem;
    qvl_PointLayerArray pointLayers(3);
    pointLayers.set(0, pointLayer("wells", "bingrid:troll:time"));
    pointLayers.set(1, qvl_PointLayer("no features", system("map:ED50/UTM31N"), qvl_Array<qvl_PointFeature>()));
    // A layer with a nil system must survive the wire and come back still nil, since it cannot be
    // compared through its system.
    pointLayers.set(2, pointLayer("nil system", nullptr));
    CORBA::Any pointAny;
    qvl_ShapeConverter::putPointLayers(pointAny, pointLayers);
    qvl_PointLayerArray pointsBack;
    ASSERT_TRUE(qvl_ShapeConverter::readPointLayers(pointAny, anySystem, pointsBack));
    ASSERT_EQ(3U, pointsBack.size());
    // The read array holds its own storage and is shared with nothing.
    EXPECT_EQ(1U, pointsBack.count());
    EXPECT_TRUE(pointsBack[0] == pointLayers[0]);
    EXPECT_TRUE(pointsBack[1] == pointLayers[1]);
    EXPECT_TRUE(pointsBack[2].getCoordinateSystem().isNil());
    EXPECT_TRUE(pointsBack[2].getFeatures() == pointLayers[2].getFeatures());
    // The feature "empty" comes back with zero points, not a missing entry.
    EXPECT_EQ(0U, pointsBack[0].getFeatures()[1].getPoints().size());

    qvl_PolylineLayerArray polylineLayers(1);
    polylineLayers.set(
        0, qvl_PolylineLayer("faults", system("bingrid:troll:depth"),
                             arrayOf({qvl_PolylineFeature("f1", arrayOf({points({1, 2}), points({})})),
                                      qvl_PolylineFeature("none", qvl_Array<qvl_Array<qvl_CoordPoint>>())})));
    CORBA::Any polylineAny;
    qvl_ShapeConverter::putPolylineLayers(polylineAny, polylineLayers);
    qvl_PolylineLayerArray polylinesBack;
    ASSERT_TRUE(qvl_ShapeConverter::readPolylineLayers(polylineAny, anySystem, polylinesBack));
    EXPECT_TRUE(polylinesBack == polylineLayers);

    qvl_PolygonalArea2dLayerArray areaLayers(1);
    const qvl_PolygonalArea2d holed(points2d({0, 4, 8}), arrayOf({points2d({1, 2}), points2d({})}));
    const qvl_PolygonalArea2d plain(points2d({0, 1, 2}), qvl_Array<qvl_Array<qvl_Point2d>>());
    areaLayers.set(0, qvl_PolygonalArea2dLayer("blocks", system("map:ED50/UTM31N"),
                                               arrayOf({qvl_PolygonalArea2dFeature("b", arrayOf({holed, plain}))})));
    CORBA::Any areaAny;
    qvl_ShapeConverter::putPolygonalArea2dLayers(areaAny, areaLayers);
    qvl_PolygonalArea2dLayerArray areasBack;
    ASSERT_TRUE(qvl_ShapeConverter::readPolygonalArea2dLayers(areaAny, anySystem, areasBack));
    EXPECT_TRUE(areasBack == areaLayers);
    // The plain area had no holes and must come back with none, not with an empty hole.
    EXPECT_EQ(0U, areasBack[0].getFeatures()[0].getAreas()[1].getNumInnerBoundaries());

    // Empty at the top level too.
    CORBA::Any none;
    // An empty layer array still writes a valid any of that kind.
    qvl_ShapeConverter::putPolygonalArea2dLayers(none, qvl_PolygonalArea2dLayerArray());
    // The target starts with two layers. A successful read of an empty sequence must leave it with
    // zero.
    qvl_PolygonalArea2dLayerArray noneBack(2);
    ASSERT_TRUE(qvl_ShapeConverter::readPolygonalArea2dLayers(none, anySystem, noneBack));
    EXPECT_EQ(0U, noneBack.size());
}

// A conversion failure deep inside the layers throws one qvl_SystemException. Each converter level
// adds its own message to the trace, outermost first.
TEST_F(GISLayersTest, AFailureDeepInsideArrivesWrappedOncePerLevelAndLeavesTheAnyUntouched)
{
    // A layer whose system wrapper holds something that is no system.
    qvl_PointLayerArray layers(1);
    // The wrapper is typed as a coordinate system but holds the testbed object "metre", which is
    // no system, so converting the layer's system fails.
    layers.set(0, qvl_PointLayer("odd", fixtureObject<qvl_CoordSystem, CORBA::Object>("metre"),
                                 qvl_Array<qvl_PointFeature>()));
    CORBA::Any any;
    // The any is filled beforehand so the test can show a failed put leaves its old content in
    // place.
    any <<= CORBA::Long(4);
    const Failure failure = failureOf([&] { qvl_ShapeConverter::putPointLayers(any, layers); });
    EXPECT_EQ("qvl_SystemException", failure.kind);
    // The thrown message is the outermost one, from the sequence conversion. The trace then runs
    // inward: the sequence method, the single layer, the layer method, and last the system
    // conversion.
    EXPECT_EQ("Couldn't convert the qvl_PointLayerArray to EpShape::PointLayerSeq. ", failure.message);
    ASSERT_LE(4U, failure.trace.size());
    EXPECT_EQ("Caught an qvl_SystemException exception in the qvl_ShapeConverter::makePointLayerSeq method. ",
              failure.trace[0]);
    EXPECT_EQ("Couldn't convert the qvl_PointLayer to EpShape::PointLayer.", failure.trace[1]);
    EXPECT_EQ("Caught an qvl_SystemException exception in the qvl_ShapeConverter::makePointLayer method. ",
              failure.trace[2]);
    EXPECT_EQ("Could not convert an qvl_CoordSystem to an EpCoordinateService::System. ", failure.trace[3]);
    CORBA::Long untouched = 0;
    // Extraction as a Long still succeeds and yields 4, so nothing was written into the any.
    EXPECT_TRUE(any >>= untouched);
    EXPECT_EQ(4, untouched);
}

namespace gis_layers_test {

using qvl_test::encoded;

// The most address space this process has held so far, in KiB: what a
// decoder planned for a count shows here even once it is given back.
long addressSpacePeakKiB()
{
    // This is the Linux per-process status file. Its "VmPeak:" line gives the peak virtual size
    // followed by " kB".
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 7, "VmPeak:") == 0)
            return std::stol(line.substr(7));
    // Returned when the file or line is missing. The test checks for a positive value before
    // relying on it.
    return -1;
}

using qvl_test::bytesAs;
using qvl_test::oneFeature;
using qvl_test::oneLayer;

// Layers of every shape the wire form has: empty layers, features without
// points, lines or areas, empty lines and holes, nil and remote systems,
// and a feature of many points (one block on the wire).
class GISLayerWireTest : public GISLayersTest {
protected:
    // Gives 20000 points, where point i is (0.5i, -0.25i, 1e300/(i+1)). The last x is 0.5 * 19999
    // = 9999.5, which the extraction test checks. The z values span many magnitudes, so each
    // double must pass bit for bit.
    static qvl_Array<qvl_CoordPoint> manyPoints()
    {
        qvl_Array<qvl_CoordPoint> result(20000);
        for (unsigned int i = 0; i < result.size(); ++i)
            result.set(i, qvl_CoordPoint(0.5 * i, -0.25 * i, 1e300 / (i + 1)));
        return result;
    }

    // Three layers: one with many, unnamed-empty and single-point features; one on a remote system
    // with no features; and one with a nil system.
    qvl_PointLayerArray pointLayers() const
    {
        qvl_PointLayerArray layers(3);
        layers.set(0, qvl_PointLayer("wells", system("bingrid:troll:time"),
                                     arrayOf({qvl_PointFeature("many", manyPoints()), qvl_PointFeature("", points({})),
                                              qvl_PointFeature("one", points({7}))})));
        layers.set(1, qvl_PointLayer("no features", system("map:ED50/UTM31N"), qvl_Array<qvl_PointFeature>()));
        layers.set(2,
                   qvl_PointLayer("nil system", qvl_CoordSystem(), arrayOf({qvl_PointFeature("p", points({1, 2}))})));
        return layers;
    }

    // The first layer mixes a two-point line, an empty line and the long line in one feature, next
    // to a feature without lines. The second layer has neither features nor a system.
    qvl_PolylineLayerArray polylineLayers() const
    {
        qvl_PolylineLayerArray layers(2);
        layers.set(0, qvl_PolylineLayer(
                          "faults", system("bingrid:troll:depth"),
                          arrayOf({qvl_PolylineFeature("f1", arrayOf({points({1, 2}), points({}), manyPoints()})),
                                   qvl_PolylineFeature("none", qvl_Array<qvl_Array<qvl_CoordPoint>>())})));
        layers.set(1, qvl_PolylineLayer("empty", qvl_CoordSystem(), qvl_Array<qvl_PolylineFeature>()));
        return layers;
    }

    // Here `nothing` is a default area with neither outer points nor holes. The second layer has
    // an empty name, a nil system and no features.
    qvl_PolygonalArea2dLayerArray areaLayers() const
    {
        const qvl_PolygonalArea2d holed(points2d({0, 4, 8}), arrayOf({points2d({1, 2}), points2d({})}));
        const qvl_PolygonalArea2d plain(points2d({0, 1, 2}), qvl_Array<qvl_Array<qvl_Point2d>>());
        const qvl_PolygonalArea2d nothing;
        qvl_PolygonalArea2dLayerArray layers(2);
        layers.set(0, qvl_PolygonalArea2dLayer(
                          "blocks", system("map:ED50/UTM31N"),
                          arrayOf({qvl_PolygonalArea2dFeature("b", arrayOf({holed, plain, nothing})),
                                   qvl_PolygonalArea2dFeature("no areas", qvl_Array<qvl_PolygonalArea2d>())})));
        layers.set(1, qvl_PolygonalArea2dLayer("", qvl_CoordSystem(), qvl_Array<qvl_PolygonalArea2dFeature>()));
        return layers;
    }
};

// put*Layers types each any as an unnamed sequence of its record type, and a peer's generated
// extraction still reads it.
TEST_F(GISLayerWireTest, APeersExtractionReadsTheConvertersSequenceOfEachKind)
{
    const qvl_PointLayerArray points = pointLayers();
    const qvl_PolylineLayerArray polylines = polylineLayers();
    const qvl_PolygonalArea2dLayerArray areas = areaLayers();
    CORBA::Any pointAny;
    CORBA::Any polylineAny;
    CORBA::Any areaAny;
    qvl_ShapeConverter::putPointLayers(pointAny, points);
    qvl_ShapeConverter::putPolylineLayers(polylineAny, polylines);
    qvl_ShapeConverter::putPolygonalArea2dLayers(areaAny, areas);

    const CORBA::TypeCode_ptr records[] = {EpShape::_tc_PointLayer, EpShape::_tc_PolylineLayer,
                                           EpShape::_tc_PolygonalArea2dLayer};
    const CORBA::Any *anys[] = {&pointAny, &polylineAny, &areaAny};
    for (int i = 0; i < 3; ++i) {
        CORBA::TypeCode_var type = anys[i]->type();
        // A bound of 0 makes an unbounded sequence TypeCode. equal() then compares structure, so
        // the any's type must match this unnamed sequence.
        CORBA::TypeCode_var unnamed = qvl_testbed_client::orb()->create_sequence_tc(0, records[i]);
        EXPECT_TRUE(type->equal(unnamed.in())) << records[i]->name();
    }

    // What the generated extraction reads is, byte for byte, what the
    // converter's IDL values marshal to.
    const EpShape::PointLayerSeq *peerPoints = nullptr;
    const EpShape::PolylineLayerSeq *peerPolylines = nullptr;
    const EpShape::PolygonalArea2dLayerSeq *peerAreas = nullptr;
    ASSERT_TRUE(pointAny >>= peerPoints);
    ASSERT_TRUE(polylineAny >>= peerPolylines);
    ASSERT_TRUE(areaAny >>= peerAreas);
    // The bytes the generated extraction read back equal the bytes of the converter's IDL values,
    // as produced by qvl_test::idlOf.
    EXPECT_EQ(encoded(qvl_test::idlOf(points)), encoded(*peerPoints));
    EXPECT_EQ(encoded(qvl_test::idlOf(polylines)), encoded(*peerPolylines));
    EXPECT_EQ(encoded(qvl_test::idlOf(areas)), encoded(*peerAreas));
    ASSERT_EQ(3U, peerPoints->length());
    EXPECT_EQ(20000U, (*peerPoints)[0].features[0].points.length());
    EXPECT_EQ(9999.5, (*peerPoints)[0].features[0].points[19999].x);
    // The nil system of the third point layer travels as a nil object reference.
    EXPECT_TRUE(CORBA::is_nil((*peerPoints)[2].cs.in()));
    EXPECT_FALSE(CORBA::is_nil((*peerAreas)[0].cs.in()));
}

// The reads accept both forms a peer may send. A wrong kind or a refused system reads nothing.
TEST_F(GISLayerWireTest, EachKindReadBackIsWhatAPeerSent)
{
    // Sent by a peer as the generated insertion types it (the typedef) and
    // as the event types it (the unnamed sequence).
    const EpShape::PointLayerSeq points = qvl_test::idlOf(pointLayers());
    const EpShape::PolylineLayerSeq polylines = qvl_test::idlOf(polylineLayers());
    const EpShape::PolygonalArea2dLayerSeq areas = qvl_test::idlOf(areaLayers());
    CORBA::Any byTypedef[3];
    byTypedef[0] <<= points;
    byTypedef[1] <<= polylines;
    byTypedef[2] <<= areas;
    CORBA::Any unnamed[3] = {qvl_test::unnamedAny(points), qvl_test::unnamedAny(polylines),
                             qvl_test::unnamedAny(areas)};

    // Each pass takes one array of three anys, ordered points, polylines, areas. The same reads
    // must succeed on both the typedef form and the unnamed form.
    for (const CORBA::Any *sent : {byTypedef, unnamed}) {
        qvl_PointLayerArray pointsBack;
        qvl_PolylineLayerArray polylinesBack;
        qvl_PolygonalArea2dLayerArray areasBack;
        ASSERT_TRUE(qvl_ShapeConverter::readPointLayers(sent[0], anySystem, pointsBack));
        ASSERT_TRUE(qvl_ShapeConverter::readPolylineLayers(sent[1], anySystem, polylinesBack));
        ASSERT_TRUE(qvl_ShapeConverter::readPolygonalArea2dLayers(sent[2], anySystem, areasBack));
        qvl_test::expectSameLayers(pointLayers(), pointsBack);
        qvl_test::expectSameLayers(polylineLayers(), polylinesBack);
        qvl_test::expectSameLayers(areaLayers(), areasBack);
        EXPECT_EQ(1U, pointsBack.count());
        EXPECT_TRUE(areasBack[0].getFeatures()[0].getAreas()[0].getInnerBoundary(0) == points2d({1, 2}));

        // Another kind, or a refused system: nothing is read into the layers.
        qvl_PointLayerArray untouched(1);
        untouched.set(0, qvl_PointLayer("mine", qvl_CoordSystem(), qvl_Array<qvl_PointFeature>()));
        // The polyline any is not a point sequence, so the point read returns false.
        EXPECT_FALSE(qvl_ShapeConverter::readPointLayers(sent[1], anySystem, untouched));
        // The point any is of the right kind, but noSystem refuses its system, so the read returns
        // false too.
        EXPECT_FALSE(qvl_ShapeConverter::readPointLayers(sent[0], noSystem, untouched));
        // After both refusals the target still holds its single layer "mine".
        ASSERT_EQ(1U, untouched.size());
        EXPECT_STREQ("mine", untouched[0].getName().value());
    }
}

// Values written in the byte order opposite the host's must come back equal, for the point and
// area kinds.
TEST_F(GISLayerWireTest, PointsOfTheOtherByteOrderAreReadValueByValue)
{
    const EpShape::PointLayerSeq points = qvl_test::idlOf(pointLayers());
    const EpShape::PolygonalArea2dLayerSeq areas = qvl_test::idlOf(areaLayers());
    // The value passed to setByteSwapFlag is the negation of omni::myByteOrder, so on either host
    // the stream is written in the other byte order.
    const bool bigEndianHere = !omni::myByteOrder;
    const CORBA::Any pointAny = bytesAs<EpShape::PointLayerSeq>([&](cdrAnyMemoryStream &stream) {
        stream.setByteSwapFlag(bigEndianHere);
        points >>= stream;
    });
    const CORBA::Any areaAny = bytesAs<EpShape::PolygonalArea2dLayerSeq>([&](cdrAnyMemoryStream &stream) {
        stream.setByteSwapFlag(bigEndianHere);
        areas >>= stream;
    });
    qvl_PointLayerArray pointsBack;
    qvl_PolygonalArea2dLayerArray areasBack;
    ASSERT_TRUE(qvl_ShapeConverter::readPointLayers(pointAny, anySystem, pointsBack));
    ASSERT_TRUE(qvl_ShapeConverter::readPolygonalArea2dLayers(areaAny, anySystem, areasBack));
    qvl_test::expectSameLayers(pointLayers(), pointsBack);
    qvl_test::expectSameLayers(areaLayers(), areasBack);
}

// Each hostile value claims more entries than its remaining bytes can hold. The read must throw
// CORBA::MARSHAL without reserving memory for the claimed count, and must leave the target array
// alone.
TEST_F(GISLayerWireTest, CountsBeyondTheBytesLeftAreRefusedBeforeAnythingIsPlannedForThem)
{
    // One layer, one feature, then a point count: its 24-byte points would
    // need 4 GiB and 8 bytes, which 32-bit arithmetic wraps to 8; or a
    // million of them, in a value that ends after 8 bytes.
    const auto layerWithPoints = [](CORBA::ULong count) {
        // After the count there is a single 8-byte double, so even one 24-byte point cannot be
        // complete.
        return oneFeature<EpShape::PointLayerSeq>([count](cdrStream &stream) {
            count >>= stream;
            CORBA::Double(1.0) >>= stream;
        });
    };
    const struct {
        const char *what;
        CORBA::Any value;
    } cases[] = {
        {"points of 4 GiB", layerWithPoints(0x0AAAAAABu)},
        {"a million points in 8 bytes", layerWithPoints(1000000u)},
        {"4 billion layers",
         bytesAs<EpShape::PointLayerSeq>([](cdrStream &stream) { CORBA::ULong(0xFFFFFFFFu) >>= stream; })},
        {"features past the end", bytesAs<EpShape::PointLayerSeq>([](cdrStream &stream) {
             // One layer with a name and a nil system claims two features, then the value ends.
             CORBA::ULong(1) >>= stream;
             stream.marshalString("layer", 0);
             EpCoordinateService::System_Helper::marshalObjRef(EpCoordinateService::System::_nil(), stream);
             CORBA::ULong(2) >>= stream;
         })},
    };
    // The peak address space before the reads. Any large reservation made for a count would raise
    // the peak permanently.
    const long peakBefore = addressSpacePeakKiB();
    ASSERT_LT(0, peakBefore);
    for (const auto &hostile : cases) {
        SCOPED_TRACE(hostile.what);
        qvl_PointLayerArray layers(1);
        EXPECT_THROW(qvl_ShapeConverter::readPointLayers(hostile.value, anySystem, layers), CORBA::MARSHAL);
        // The read threw, so the target keeps its one layer.
        EXPECT_EQ(1U, layers.size());
    }
    // The peak may grow by less than 64 MiB (64 * 1024 KiB) over all four reads.
    EXPECT_LT(addressSpacePeakKiB() - peakBefore, 64 * 1024) << "memory was planned for a hostile count";
    // Lines and holes of areas too.
    const CORBA::Any holes = bytesAs<EpShape::PolygonalArea2dLayerSeq>([](cdrStream &stream) {
        CORBA::ULong(1) >>= stream;
        stream.marshalString("layer", 0);
        EpCoordinateService::System_Helper::marshalObjRef(EpCoordinateService::System::_nil(), stream);
        CORBA::ULong(1) >>= stream;
        stream.marshalString("feature", 0);
        CORBA::ULong(1) >>= stream;           // one area
        CORBA::ULong(0) >>= stream;           // no outer boundary
        // 0x7FFFFFFF holes are claimed and no bytes follow, so reading the holes must fail before
        // anything is reserved for them.
        CORBA::ULong(0x7FFFFFFFu) >>= stream; // holes
    });
    qvl_PolygonalArea2dLayerArray areas;
    EXPECT_THROW(qvl_ShapeConverter::readPolygonalArea2dLayers(holes, anySystem, areas), CORBA::MARSHAL);
    // The failed area read leaves the empty target empty.
    EXPECT_EQ(0U, areas.size());
}

// One list of points of `pointSize` bytes that takes up at least `bytes`.
void longList(cdrStream &stream, CORBA::ULong bytes, CORBA::ULong pointSize)
{
    // Rounds up: for 4 MiB (4194304 bytes) of 24-byte points this gives 174763 points, or 4194312
    // bytes.
    const CORBA::ULong points = (bytes + pointSize - 1) / pointSize;
    points >>= stream;
    // Each point is pointSize / 8 doubles: three for 3D points, two for 2D points.
    for (CORBA::ULong i = 0; i < points * (pointSize / 8); ++i)
        CORBA::Double(0.5 * i) >>= stream;
}

// A count that the bytes left can hold (at the least bytes an entry takes)
// but whose entries do not come: the first takes up those bytes with its
// points, and nothing follows. Each entry is made as its bytes are read, so
// the read plans nothing for the rest and fails when the bytes end.
TEST_F(GISLayerWireTest, EntriesThatACountClaimsButThatDoNotComeArePlannedForNothing)
{
    // A read of the wrong kind returns false, so || moves on to the next kind. Only the matching
    // kind's read runs and throws.
    const auto read = [](const CORBA::Any &value) {
        qvl_PointLayerArray points;
        qvl_PolylineLayerArray polylines;
        qvl_PolygonalArea2dLayerArray areas;
        // Whichever kind the value holds reads it.
        return qvl_ShapeConverter::readPointLayers(value, anySystem, points) ||
               qvl_ShapeConverter::readPolylineLayers(value, anySystem, polylines) ||
               qvl_ShapeConverter::readPolygonalArea2dLayers(value, anySystem, areas);
    };
    // Claimed counts of 1 MiB and 4 MiB entries (1048576 and 4194304).
    for (const CORBA::ULong n : {CORBA::ULong{1} << 20, CORBA::ULong{1} << 22}) {
        const std::string each = " of " + std::to_string(n);
        const struct {
            std::string what;
            CORBA::Any value;
        } cases[] = {
            {"lines" + each, oneFeature<EpShape::PolylineLayerSeq>([n](cdrStream &stream) {
                 n >>= stream;
                 // The first line's points fill 4 bytes per claimed line, enough bytes for a count
                 // check to accept n lines.
                 longList(stream, 4 * n, 24);
             })},
            {"holes" + each, oneFeature<EpShape::PolygonalArea2dLayerSeq>([n](cdrStream &stream) {
                 CORBA::ULong(1) >>= stream; // one area
                 CORBA::ULong(0) >>= stream; // no outer boundary
                 n >>= stream;
                 // One area with no outer points claims n holes. The first hole's 2D points fill
                 // 4n bytes.
                 longList(stream, 4 * n, 16);
             })},
            {"areas" + each, oneFeature<EpShape::PolygonalArea2dLayerSeq>([n](cdrStream &stream) {
                 n >>= stream;
                 // The area list fills 8 bytes per claimed area.
                 longList(stream, 8 * n, 16);
             })},
            {"features" + each, oneLayer<EpShape::PointLayerSeq>([n](cdrStream &stream) {
                 n >>= stream;
                 stream.marshalString("F", 0);
                 // The first feature, named "F", carries points filling 8 bytes per claimed
                 // feature.
                 longList(stream, 8 * n, 24);
             })},
            {"layers" + each, bytesAs<EpShape::PolylineLayerSeq>([n](cdrStream &stream) {
                 n >>= stream;
                 stream.marshalString("L", 0);
                 EpCoordinateService::System_Helper::marshalObjRef(EpCoordinateService::System::_nil(), stream);
                 CORBA::ULong(1) >>= stream;
                 stream.marshalString("F", 0);
                 CORBA::ULong(1) >>= stream;
                 // The first layer holds one feature with one point list, filling 16 bytes per
                 // claimed layer.
                 longList(stream, 16 * n, 24);
             })},
        };
        for (const auto &hostile : cases) {
            SCOPED_TRACE(hostile.what);
            // The size of the any's encoded buffer, used as the yardstick for memory use.
            const std::uint64_t bytes = hostile.value.PR_streamToRead().bufSize();
            const std::uint64_t before = qvl_test::liveResidentBytes();
            qvl_test::PeakResident peak;
            // Restarts peak tracking from now. The assertion stops the case if tracking cannot
            // start.
            ASSERT_TRUE(peak.restart());
            EXPECT_THROW(read(hostile.value), CORBA::MARSHAL);
            const std::uint64_t most = peak.bytes();
            // The one long list read, and a little more.
            EXPECT_LE(most, qvl_test::boundOfCopies(before, bytes, 2))
                << "peak " << (most - before) / 1024 << " KiB for " << bytes / 1024 << " KiB";
        }
    }
    // The next read of good layers is whole.
    CORBA::Any good;
    // After all the failing reads, a correct any of many-point lines still reads back whole and
    // equal.
    qvl_ShapeConverter::putPolylineLayers(good, polylineLayers());
    qvl_PolylineLayerArray back;
    ASSERT_TRUE(qvl_ShapeConverter::readPolylineLayers(good, anySystem, back));
    qvl_test::expectSameLayers(polylineLayers(), back);
}

} // namespace gis_layers_test
} // namespace
