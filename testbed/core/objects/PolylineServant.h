// The servant of EpGeometry::Polyline as a mix-in over the generated
// default servant of EpGeometry::Polyline or of an interface derived from
// it (the planar polygon answers as a polyline through it). Fields:
//   coordinateSystem: the system of its points (nil if missing)
//   points: [[x, y, z], ...]; the points' ids are 1, 2, ... in this order
//   closed: boolean, what isClosed answers
//   replyLimit: the most points one reply carries (getAllPoints and the
//     iterators' reads of several points); no limit when missing or 0
// Points are delivered in the polyline's own system: a request for any
// other (neither nil nor an equivalent reference) fails with
// NoKnownTransformException. getAllPoints answers up to `count` points
// and, always, an iterator standing on the first point the reply left
// out; createPointSetIterator one standing on the first point. The
// iterators are transient objects (ServantSupport.h) labelled
// "<polyline>/points/<n>", recorded as the argument "iterator" of each of
// their requests; their reads of several points answer true when they
// delivered any point, and destroy ends them. A polyline that answers the
// injections of a group (a bore's paths) hands that group on to its
// iterators, so that a read can fail at any of its parts. The polyline is
// an event producer like the entities.
#ifndef QVL_TESTBED_POLYLINESERVANT_H
#define QVL_TESTBED_POLYLINESERVANT_H

#include "EntityServant.h"

#include <EpGeometry.hh>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qvl_testbed {
namespace polyline {

using Points = std::vector<EpTypes::Point>;

struct Values {
    std::string system;
    std::shared_ptr<const Points> points;
    bool closed = false;
    CORBA::ULong replyLimit = 0; // none
};
const Fields<Values> &fields();

// Records the system asked for and checks that the points can be given in
// it.
void checkSystem(EpCoordinateService::System_ptr asked, EpCoordinateService::System_ptr own);

// The points [first, first + count) in the system `own`.
EpCoordinateService::Coordinates *coordinates(const Points &points, EpCoordinateService::System_ptr own,
                                              CORBA::ULong first, CORBA::ULong count);

// How many points a reply asked for `wanted` carries from `first` on.
CORBA::ULong replyCount(const Points &points, CORBA::ULong limit, CORBA::ULong first, CORBA::ULong wanted);

// The injections an object handed out answers (Testbed::injectGroup):
// none without a testbed.
struct Group {
    Testbed *testbed = nullptr;
    std::string name;
};

// A new point iterator standing on the point at `position`, answering what
// is injected into `group`.
EpGeometry::PointSetIterator_ptr pointIterator(std::shared_ptr<const Points> points,
                                               EpCoordinateService::System_ptr system, CORBA::ULong replyLimit,
                                               CORBA::ULong position, std::string label, const Group &group = {});

} // namespace polyline

template <class Base>
class PolylineServant : public EventProducerServant<Base> {
public:
    PolylineServant(const nlohmann::json &entry, FixtureContext &context)
        : EventProducerServant<Base>(entry, context), values_(readFields(entry, context, polyline::fields()))
    {
    }

    /// Over `values` computed by another servant (a bore's path), not read
    /// from the entry: a path of many points is not written out as text and
    /// read back on every request that makes one.
    PolylineServant(const nlohmann::json &entry, FixtureContext &context, polyline::Values values)
        : EventProducerServant<Base>(entry, context), values_(std::move(values))
    {
    }

    CORBA::ULong numPoints() override { return size(); }
    CORBA::ULong numValidPoints() override { return size(); }
    CORBA::Boolean isEmpty() override { return values_.points->empty(); }
    CORBA::Boolean isClosed() override { return values_.closed; }
    EpCoordinateService::System_ptr coordinateSystem() override { return system(); }

    EpGeometry::SpatialExtent *extent() override
    {
        auto extent = new EpGeometry::SpatialExtent;
        extent->cs = system();
        extent->min = EpTypes::Point{0.0, 0.0, 0.0};
        extent->max = extent->min;
        for (std::size_t i = 0; i < values_.points->size(); ++i) {
            const EpTypes::Point &point = (*values_.points)[i];
            if (i == 0) {
                extent->min = point;
                extent->max = point;
                continue;
            }
            extent->min = EpTypes::Point{std::min(extent->min.x, point.x), std::min(extent->min.y, point.y),
                                         std::min(extent->min.z, point.z)};
            extent->max = EpTypes::Point{std::max(extent->max.x, point.x), std::max(extent->max.y, point.y),
                                         std::max(extent->max.z, point.z)};
        }
        return extent;
    }

    EpCoordinateService::Coordinate *getPoint(CORBA::Long pointId, EpCoordinateService::System_ptr cs) override
    {
        note("pointId", std::to_string(pointId));
        EpCoordinateService::System_var own = system();
        polyline::checkSystem(cs, own.in());
        if (pointId < 1 || static_cast<CORBA::ULong>(pointId) > size())
            throw EpTypes::BadIdException(pointId);
        auto point = new EpCoordinateService::Coordinate;
        point->cs = own._retn();
        point->point = (*values_.points)[static_cast<std::size_t>(pointId) - 1];
        return point;
    }

    void getAllPoints(EpCoordinateService::System_ptr cs, CORBA::ULong count,
                      EpCoordinateService::Coordinates_out points, EpGeometry::PointSetIterator_out rest) override
    {
        note("count", std::to_string(count));
        EpCoordinateService::System_var own = system();
        polyline::checkSystem(cs, own.in());
        const CORBA::ULong delivered = polyline::replyCount(*values_.points, values_.replyLimit, 0, count);
        EpCoordinateService::Coordinates_var reply = polyline::coordinates(*values_.points, own.in(), 0, delivered);
        EpGeometry::PointSetIterator_var iterator = iteratorAt(delivered, own.in());
        points = reply._retn();
        rest = iterator._retn();
    }

    EpGeometry::PointSetIterator_ptr createPointSetIterator() override
    {
        EpCoordinateService::System_var own = system();
        return iteratorAt(0, own.in());
    }

protected:
    // The group whose injections the iterators handed out answer.
    virtual polyline::Group iteratorGroup() { return {}; }

private:
    CORBA::ULong size() const { return static_cast<CORBA::ULong>(values_.points->size()); }

    EpCoordinateService::System_ptr system() const
    {
        return served<EpCoordinateService::System>(this->testbed_, values_.system);
    }

    EpGeometry::PointSetIterator_ptr iteratorAt(CORBA::ULong position, EpCoordinateService::System_ptr own)
    {
        const std::string label = transientLabel(this->testbed_.nameOf(*this), "points");
        note("iterator", label);
        return polyline::pointIterator(values_.points, own, values_.replyLimit, position, label, iteratorGroup());
    }

    const polyline::Values values_;
};

} // namespace qvl_testbed

#endif
