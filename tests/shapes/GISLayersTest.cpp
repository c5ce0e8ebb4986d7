// The GIS features and layers as values (indexed lines and holes, copies
// and layer-array assignment, comparisons, the requests a comparison of
// layers makes) and their IDL forms, against the interpretation testbed's
// coordinate systems.
#include "tests/support/InterpretationTest.h"

#include "shapes/qvl_ShapeConverter.h"

#include <qvl/qvl_GISLayers.h>

namespace {

using qvl_test::Failure;
using qvl_test::failureOf;

class GISLayersTest : public qvl_test::InterpretationTest {
protected:
    static qvl_Array<qvl_CoordPoint> points(std::initializer_list<double> xs)
    {
        qvl_Array<qvl_CoordPoint> result;
        for (double x : xs)
            result.addElement(qvl_CoordPoint(x, x + 1, x + 2));
        return result;
    }
    static qvl_Array<qvl_Point2d> points2d(std::initializer_list<double> xs)
    {
        qvl_Array<qvl_Point2d> result;
        for (double x : xs)
            result.addElement(qvl_Point2d(x, -x));
        return result;
    }
    template <class T>
    static qvl_Array<T> arrayOf(std::initializer_list<T> elements)
    {
        qvl_Array<T> result;
        for (const T &element : elements)
            result.addElement(element);
        return result;
    }

    static qvl_PointLayer pointLayer(const char *name, const char *systemKey)
    {
        return qvl_PointLayer(
            name, systemKey ? system(systemKey) : qvl_CoordSystem(),
            arrayOf({qvl_PointFeature("wells", points({1, 2})), qvl_PointFeature("empty", points({}))}));
    }
};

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

    qvl_PolygonalArea2d area(points2d({0, 1, 2}), qvl_Array<qvl_Array<qvl_Point2d>>());
    EXPECT_THROW(area.getInnerBoundary(0), qvl_ArrayOutOfBoundsException);
    area.setInnerBoundary(1, points2d({5}));
    EXPECT_EQ(2U, area.getNumInnerBoundaries());
    EXPECT_EQ(0U, area.getInnerBoundary(0).size());
    EXPECT_TRUE(area.getInnerBoundary(1) == points2d({5}));
    area.setNumInnerBoundaries(0);
    EXPECT_EQ(0U, area.getNumInnerBoundaries());
}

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
    EXPECT_TRUE(assigned[1].getCoordinateSystem() == system("bingrid:troll:depth"));
    assigned.set(0, pointLayer("c", nullptr));
    EXPECT_STREQ("a", layers[0].getName().value()) << "the source keeps its layers";
}

TEST_F(GISLayersTest, EqualNamesAreNeverOrdered)
{
    const qvl_PointFeature one("a", points({1})), three("a", points({1, 2, 3})), later("b", points({1, 2}));
    EXPECT_FALSE(one < three);
    EXPECT_FALSE(three < one);
    EXPECT_TRUE(one < later) << "name less and fewer points";
    EXPECT_FALSE(later < one);
    EXPECT_FALSE(three < later) << "more points";
    const qvl_PolygonalArea2d small(points2d({1}), qvl_Array<qvl_Array<qvl_Point2d>>());
    const qvl_PolygonalArea2d large(points2d({1, 2}), arrayOf({points2d({3})}));
    EXPECT_TRUE(small < large);
    EXPECT_FALSE(large < small);
    EXPECT_TRUE(qvl_PolygonalArea2dFeature("x", arrayOf({small})) == qvl_PolygonalArea2dFeature("x", arrayOf({small})));
    EXPECT_FALSE(qvl_PolygonalArea2dFeature("x", arrayOf({small})) ==
                 qvl_PolygonalArea2dFeature("x", arrayOf({large})));
}

TEST_F(GISLayersTest, LayersCompareTheirSystemsOnTheServers)
{
    EXPECT_TRUE(pointLayer("a", "bingrid:troll:time") == pointLayer("a", "bingrid:troll:time"));
    EXPECT_FALSE(pointLayer("a", "bingrid:troll:time") == pointLayer("a", "bingrid:troll:depth"))
        << "only the systems differ";
    EXPECT_FALSE(pointLayer("a", "bingrid:troll:time") < pointLayer("a", "bingrid:troll:depth"));

    const qvl_Array<qvl_PointFeature> noPoints;
    const qvl_Array<qvl_PolylineFeature> noLines;
    // Different names settle it without a request; equal ones need the
    // systems, which nil ones cannot give.
    control_->clearJournal();
    EXPECT_FALSE(qvl_PointLayer("a", qvl_CoordSystem(), noPoints) == qvl_PointLayer("b", qvl_CoordSystem(), noPoints));
    EXPECT_EQ(std::vector<std::string>{}, journal());
    EXPECT_THROW((void)(qvl_PointLayer() == qvl_PointLayer()), qvl_SystemException);
    EXPECT_THROW(
        (void)(qvl_PolylineLayer("a", qvl_CoordSystem(), noLines) < qvl_PolylineLayer("b", qvl_CoordSystem(), noLines)),
        qvl_SystemException);
}

TEST_F(GISLayersTest, LayerArraysRoundTripTheirIdlFormsEqual)
{
    qvl_PointLayerArray pointLayers(3);
    pointLayers.set(0, pointLayer("wells", "bingrid:troll:time"));
    pointLayers.set(1, qvl_PointLayer("no features", system("map:ED50/UTM31N"), qvl_Array<qvl_PointFeature>()));
    pointLayers.set(2, pointLayer("nil system", nullptr));
    EpShape::PointLayerSeq_var pointSeq = qvl_ShapeConverter::makePointLayerSeq(pointLayers);
    ASSERT_EQ(3U, pointSeq->length());
    EXPECT_TRUE(CORBA::is_nil(pointSeq[2].cs.in()));
    EXPECT_EQ(0U, pointSeq[1].features.length());
    EXPECT_EQ(0U, pointSeq[0].features[1].points.length());
    const qvl_PointLayerArray pointsBack = qvl_ShapeConverter::makeQvlPointLayerArray(pointSeq.in());
    ASSERT_EQ(3U, pointsBack.size());
    EXPECT_EQ(1U, pointsBack.count());
    EXPECT_TRUE(pointsBack[0] == pointLayers[0]);
    EXPECT_TRUE(pointsBack[1] == pointLayers[1]);
    EXPECT_TRUE(pointsBack[2].getCoordinateSystem().isNil());
    EXPECT_TRUE(pointsBack[2].getFeatures() == pointLayers[2].getFeatures());

    qvl_PolylineLayerArray polylineLayers(1);
    polylineLayers.set(
        0, qvl_PolylineLayer("faults", system("bingrid:troll:depth"),
                             arrayOf({qvl_PolylineFeature("f1", arrayOf({points({1, 2}), points({})})),
                                      qvl_PolylineFeature("none", qvl_Array<qvl_Array<qvl_CoordPoint>>())})));
    const qvl_PolylineLayerArray polylinesBack =
        qvl_ShapeConverter::makeQvlPolylineLayerArray(qvl_ShapeConverter::makePolylineLayerSeq(polylineLayers).in());
    EXPECT_TRUE(polylinesBack == polylineLayers);

    qvl_PolygonalArea2dLayerArray areaLayers(1);
    const qvl_PolygonalArea2d holed(points2d({0, 4, 8}), arrayOf({points2d({1, 2}), points2d({})}));
    const qvl_PolygonalArea2d plain(points2d({0, 1, 2}), qvl_Array<qvl_Array<qvl_Point2d>>());
    areaLayers.set(0, qvl_PolygonalArea2dLayer("blocks", system("map:ED50/UTM31N"),
                                               arrayOf({qvl_PolygonalArea2dFeature("b", arrayOf({holed, plain}))})));
    const qvl_PolygonalArea2dLayerArray areasBack = qvl_ShapeConverter::makeQvlPolygonalArea2dLayerArray(
        qvl_ShapeConverter::makePolygonalArea2dLayerSeq(areaLayers).in());
    EXPECT_TRUE(areasBack == areaLayers);
    EXPECT_EQ(0U, areasBack[0].getFeatures()[0].getAreas()[1].getNumInnerBoundaries());

    // Empty at the top level too.
    EXPECT_EQ(0U, qvl_ShapeConverter::makePointLayerSeq(qvl_PointLayerArray())->length());
    EXPECT_EQ(0U, qvl_ShapeConverter::makeQvlPolygonalArea2dLayerArray(EpShape::PolygonalArea2dLayerSeq()).size());
}

TEST_F(GISLayersTest, AFailureDeepInsideArrivesWrappedOncePerLevel)
{
    // A layer whose system wrapper holds something that is no system.
    qvl_PointLayerArray layers(1);
    layers.set(0, qvl_PointLayer("odd", fixtureObject<qvl_CoordSystem, CORBA::Object>("metre"),
                                 qvl_Array<qvl_PointFeature>()));
    const Failure failure = failureOf([&] { qvl_ShapeConverter::makePointLayerSeq(layers); });
    EXPECT_EQ("qvl_SystemException", failure.kind);
    EXPECT_EQ("Couldn't convert the qvl_PointLayerArray to EpShape::PointLayerSeq. ", failure.message);
    ASSERT_LE(4U, failure.trace.size());
    EXPECT_EQ("Caught an qvl_SystemException exception in the qvl_ShapeConverter::makePointLayerSeq method. ",
              failure.trace[0]);
    EXPECT_EQ("Couldn't convert the qvl_PointLayer to EpShape::PointLayer.", failure.trace[1]);
    EXPECT_EQ("Caught an qvl_SystemException exception in the qvl_ShapeConverter::makePointLayer method. ",
              failure.trace[2]);
    EXPECT_EQ("Could not convert an qvl_CoordSystem to an EpCoordinateService::System. ", failure.trace[3]);
}

} // namespace
