// EpGeometry polylines through their stubs, as the library reads the path
// of a well bore: numPoints, then getAllPoints with that count, the rest
// drained from the point iterator, which is then destroyed.
#include "ObjectModelTest.h"

#include <EpGeometry.hh>

#include <array>

namespace qvl_idl_test {
namespace {
namespace geometry_test {

// The points of the fixture's "path", in order; its replies carry at most
// two points each.
const std::array<EpTypes::Point, 5> pathPoints = {
    {{0.0, 0.0, 0.0}, {1.5, 0.0, -10.0}, {3.0, 0.5, -20.25}, {4.0, 1.0, -30.0}, {4.5, 1.25, -40.5}}};

// Helpers for the fixture polyline "path" and its coordinate system "wellCs".
class GeometryTest : public IdlTest {
protected:
    EpGeometry::Polyline_var path() { return object<EpGeometry::Polyline>("path"); }
    EpCoordinateService::System_var wellSystem() { return object<EpCoordinateService::System>("wellCs"); }

    static void expectPoint(const EpTypes::Point &expected, const EpTypes::Point &actual)
    {
        // Exact equality is used for the doubles, so the points must come back with exactly the
        // values the fixture holds.
        EXPECT_EQ(expected.x, actual.x);
        EXPECT_EQ(expected.y, actual.y);
        EXPECT_EQ(expected.z, actual.z);
    }

    // Reads the rest of the points from the iterator until it delivers
    // none, then destroys it, as the library does; returns the points.
    static std::vector<EpTypes::Point> drain(EpGeometry::PointSetIterator_ptr iterator,
                                             EpCoordinateService::System_ptr cs, CORBA::ULong wanted)
    {
        std::vector<EpTypes::Point> points;
        // Ends on a false result or an empty batch; each pass asks for up to wanted points, but
        // the fixture sends at most two per reply.
        for (;;) {
            EpCoordinateService::Coordinates_var batch;
            // Passing batch.out() frees the previous batch before each call.
            const CORBA::Boolean delivered = iterator->getNextNPointsSetToNext(wanted, cs, batch.out());
            if (!delivered || batch->points.length() == 0)
                break;
            for (CORBA::ULong i = 0; i < batch->points.length(); ++i)
                points.push_back(batch->points[i]);
        }
        // The iterator is destroyed after the loop even when it delivered nothing, so the server
        // object does not linger.
        iterator->destroy();
        return points;
    }
};

TEST_F(GeometryTest, ReadingAPathDrainsItsPointIteratorAndDestroysIt)
{
    EpGeometry::Polyline_var polyline = path();
    EpCoordinateService::System_var cs = wellSystem();
    const CORBA::ULong count = polyline->numPoints();
    ASSERT_EQ(pathPoints.size(), count);

    EpCoordinateService::Coordinates_var first;
    EpGeometry::PointSetIterator_var rest;
    // Five points are asked for, but a reply carries at most two, so first holds two and the
    // iterator holds the other three.
    polyline->getAllPoints(cs.in(), count, first.out(), rest.out());
    ASSERT_FALSE(CORBA::is_nil(rest.in()));
    EXPECT_TRUE(first->cs->_is_equivalent(cs.in()));
    ASSERT_EQ(2u, first->points.length());

    std::vector<EpTypes::Point> points(first->points.get_buffer(), first->points.get_buffer() + first->points.length());
    // Trace with count 5: the iterator gives two points, then one, then an empty batch that ends
    // the loop; that is three reads plus destroy, the four requests checked below.
    const std::vector<EpTypes::Point> remaining = drain(rest.in(), cs.in(), count);
    points.insert(points.end(), remaining.begin(), remaining.end());
    ASSERT_EQ(pathPoints.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        expectPoint(pathPoints[i], points[i]);

    const auto asked = journalOf(control_.in(), "path", "getAllPoints");
    ASSERT_EQ(1u, asked.size());
    // The journal writes count in decimal and cs as "own" when the request named the polyline's
    // own system.
    EXPECT_EQ("5", argument(asked[0], "count"));
    EXPECT_EQ("own", argument(asked[0], "cs"));
    const std::string label = argument(asked[0], "iterator");

    // Two batches of two and one, the empty read that ends the loop, the
    // destruction.
    const auto iteratorRequests = journalOfTransient(control_.in(), "iterator", label);
    ASSERT_EQ(4u, iteratorRequests.size());
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_STREQ("getNextNPointsSetToNext", iteratorRequests[i].operation.in());
    EXPECT_STREQ("destroy", iteratorRequests[3].operation.in());

    // Nothing of it is left on the server.
    EpCoordinateService::Coordinates_var after;
    // After destroy, the old reference fails with OBJECT_NOT_EXIST.
    EXPECT_THROW(rest->getNextNPointsSetToNext(1, cs.in(), after.out()), CORBA::OBJECT_NOT_EXIST);
}

TEST_F(GeometryTest, AnEmptyPathStillHandsOutAnIteratorToDestroy)
{
    EpGeometry::Polyline_var polyline = object<EpGeometry::Polyline>("emptyPath");
    EXPECT_EQ(0u, polyline->numPoints());
    EXPECT_TRUE(polyline->isEmpty());
    EpCoordinateService::Coordinates_var points;
    EpGeometry::PointSetIterator_var rest;
    // With no points, a nil system and a count of 0, the reply is empty and its cs is nil, yet an
    // iterator is still handed out and has to be destroyed.
    polyline->getAllPoints(EpCoordinateService::System::_nil(), 0, points.out(), rest.out());
    EXPECT_EQ(0u, points->points.length());
    EXPECT_TRUE(CORBA::is_nil(points->cs.in()));
    ASSERT_FALSE(CORBA::is_nil(rest.in()));
    // Starting at 99 shows that the out argument really gets overwritten with 0.
    CORBA::ULong remaining = 99;
    EXPECT_TRUE(rest->getNumPointsRemaining(remaining));
    EXPECT_EQ(0u, remaining);
    EXPECT_TRUE(drain(rest.in(), EpCoordinateService::System::_nil(), 10).empty());
}

TEST_F(GeometryTest, PointsComeInThePolylinesOwnSystemOrNotAtAll)
{
    EpGeometry::Polyline_var polyline = path();
    EpCoordinateService::Coordinates_var points;
    EpGeometry::PointSetIterator_var rest;
    // Nil: whatever system the polyline has.
    polyline->getAllPoints(EpCoordinateService::System::_nil(), 1, points.out(), rest.out());
    EpCoordinateService::System_var cs = wellSystem();
    EXPECT_TRUE(points->cs->_is_equivalent(cs.in()));
    ASSERT_EQ(1u, points->points.length());
    expectPoint(pathPoints[0], points->points[0]);
    // Destroys the first iterator before rest.out() is reused for the next call.
    rest->destroy();

    EpCoordinateService::System_var other = object<EpCoordinateService::System>("otherCs");
    try {
        // A system the polyline cannot convert into is refused with NoKnownTransformException and
        // a fixed reason.
        polyline->getAllPoints(other.in(), 5, points.out(), rest.out());
        ADD_FAILURE() << "points given in a system without transformation";
    } catch (const EpCoordinateService::NoKnownTransformException &e) {
        EXPECT_STREQ("No known transformation into the requested coordinate system.", e.reason.in());
    }
    const auto asked = journalOf(control_.in(), "path", "getAllPoints");
    ASSERT_EQ(2u, asked.size());
    // The journal records a nil system as "nil" and the fixture's "otherCs" as "other".
    EXPECT_EQ("nil", argument(asked[0], "cs"));
    EXPECT_EQ("other", argument(asked[1], "cs"));
}

TEST_F(GeometryTest, AnIteratorWalksThePointsOneByOne)
{
    // A new iterator reports all five points as remaining.
    EpGeometry::PointSetIterator_var iterator = path()->createPointSetIterator();
    EpCoordinateService::System_var cs = wellSystem();
    CORBA::ULong remaining = 0;
    EXPECT_TRUE(iterator->getNumPointsRemaining(remaining));
    EXPECT_EQ(5u, remaining);

    CORBA::Long id = 0;
    // Trace: point ids start at 1; getPointIdSetToNext returns 1 and moves on, so
    // getPointSetToNext returns id 2, which is pathPoints[1].
    EXPECT_TRUE(iterator->getPointIdSetToNext(id));
    EXPECT_EQ(1, id);
    EpCoordinateService::Coordinate_var point;
    EXPECT_TRUE(iterator->getPointSetToNext(cs.in(), point.out()));
    expectPoint(pathPoints[1], point->point);

    // At id 5, getPoint reads the last point without moving, and then moving past the end returns
    // false.
    iterator->setToId(5);
    EXPECT_TRUE(iterator->getPoint(EpCoordinateService::System::_nil(), point.out()));
    expectPoint(pathPoints[4], point->point);
    EXPECT_FALSE(iterator->setToNextPoint());
    EXPECT_FALSE(iterator->getPointSetToNext(cs.in(), point.out()));

    try {
        // An id that does not exist is refused with BadIdException, which carries the id that was
        // asked for.
        iterator->setToId(99);
        ADD_FAILURE() << "moved to a point that does not exist";
    } catch (const EpTypes::BadIdException &e) {
        EXPECT_EQ(99, e.id);
    }

    EXPECT_TRUE(iterator->setToFirstPoint());
    DosTypes::LongSeq_var ids;
    // Ten ids are asked for from the first point, but the reply holds only ids 1 and 2.
    EXPECT_TRUE(iterator->getNextNPointIds(10, ids.out()));
    ASSERT_EQ(2u, ids->length()); // at most two per reply
    EXPECT_EQ(2, ids[1]);
    iterator->destroy();
}

TEST_F(GeometryTest, PolylineAttributesAndBases)
{
    EpGeometry::Polyline_var polyline = path();
    EXPECT_FALSE(polyline->isClosed());
    EXPECT_FALSE(polyline->isEmpty());
    // All five points are valid.
    EXPECT_EQ(5u, polyline->numValidPoints());
    EpCoordinateService::System_var cs = polyline->coordinateSystem();
    EpCoordinateService::System_var wellCs = wellSystem();
    EXPECT_TRUE(cs->_is_equivalent(wellCs.in()));

    EpGeometry::SpatialExtent_var extent = polyline->extent();
    // The extent is the smallest and largest value on each axis over pathPoints: x from 0 to 4.5,
    // y from 0 to 1.25, z from -40.5 to 0.
    expectPoint(EpTypes::Point{0.0, 0.0, -40.5}, extent->min);
    expectPoint(EpTypes::Point{4.5, 1.25, 0.0}, extent->max);

    // getPoint uses the same ids, starting at 1: id 3 is pathPoints[2], and id 0 is refused.
    EpCoordinateService::Coordinate_var point = polyline->getPoint(3, cs.in());
    expectPoint(pathPoints[2], point->point);
    EXPECT_THROW(EpCoordinateService::Coordinate_var none = polyline->getPoint(0, cs.in()), EpTypes::BadIdException);

    CORBA::Object_var reference = control_->objectNamed("path");
    // The polyline also narrows to PointSet, Shape and EventProducer.
    EXPECT_FALSE(CORBA::is_nil(EpGeometry::PointSet::_narrow(reference.in())));
    EXPECT_FALSE(CORBA::is_nil(EpGeometry::Shape::_narrow(reference.in())));
    EXPECT_FALSE(CORBA::is_nil(EpEventService::EventProducer::_narrow(reference.in())));
}

TEST_F(GeometryTest, DataChangedConstantsNameTheirInterfaces)
{
    // Each DATA_CHANGED constant is the fully qualified name of the interface it belongs to.
    EXPECT_STREQ("EpGeometry::PointSet::DATA_CHANGED", EpGeometry::PointSet::DATA_CHANGED);
    EXPECT_STREQ("EpGeometry::Polyline::DATA_CHANGED", EpGeometry::Polyline::DATA_CHANGED);
    EXPECT_STREQ("EpGeometry::PolylineSet::DATA_CHANGED", EpGeometry::PolylineSet::DATA_CHANGED);
}

} // namespace geometry_test
} // namespace
} // namespace qvl_idl_test
