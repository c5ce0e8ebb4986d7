// Kind "Polyline": an EpGeometry::Polyline, such as the path of a well
// bore, and the point iterators it hands out (PolylineServant.h).
#include "PolylineServant.h"

#include "Answer.h"

#include <EpGeometryDefaults.hh>

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>

namespace qvl_testbed {
namespace polyline {
namespace {

// Sorts the requested system into "nil", "own" (equivalent to the polyline's system) or "other". A
// polyline without a system (own nil) therefore calls every non-nil request "other", and
// checkSystem refuses it.
std::string systemText(EpCoordinateService::System_ptr asked, EpCoordinateService::System_ptr own)
{
    if (CORBA::is_nil(asked))
        return "nil";
    if (!CORBA::is_nil(own) && asked->_is_equivalent(own))
        return "own";
    return "other";
}

// A cursor over the polyline's points. position_ runs from 0 to size_, where size_ means past the
// last point, and ids are position_ + 1. Each request takes mutex_ through start(), which also
// records the iterator's label.
class PointIterator : public qvl_defaults::EpGeometry_PointSetIterator, public TransientObject {
public:
    // Shares the polyline's point vector through the shared_ptr and holds its own duplicate of the
    // system reference. size_ is fixed here, because the points are const.
    PointIterator(std::shared_ptr<const Points> points, EpCoordinateService::System_ptr system, CORBA::ULong replyLimit,
                  CORBA::ULong position, std::string label, const Group &group)
        : TransientObject("iterator", std::move(label)), points_(std::move(points)),
          system_(EpCoordinateService::System::_duplicate(system)), replyLimit_(replyLimit),
          size_(static_cast<CORBA::ULong>(points_->size())), group_(group), position_(position)
    {
    }

    // An injected answer for the group, when one is set, takes precedence. Without a testbed,
    // every request goes to the generated dispatch and so to the overrides below.
    CORBA::Boolean _dispatch(omniCallHandle &handle) override
    {
        return (group_.testbed && answerInjected(*group_.testbed, group_.name, *this, handle)) ||
               qvl_defaults::EpGeometry_PointSetIterator::_dispatch(handle);
    }

    CORBA::Boolean skipInvalidPoints() override
    {
        // The flag is only stored: no read consults it, since every point counts as valid
        // (numValidPoints equals numPoints).
        noteLabel();
        return skipInvalidPoints_;
    }

    void skipInvalidPoints(CORBA::Boolean skip) override
    {
        noteLabel();
        skipInvalidPoints_ = skip;
    }

    CORBA::Boolean setToFirstPoint() override
    {
        std::lock_guard<std::mutex> lock(start());
        position_ = 0;
        // An empty polyline answers false, with position_ at 0, which is already past the end.
        return size_ > 0;
    }

    CORBA::Boolean setToNextPoint() override { return setToNextNthPoint(1); }

    CORBA::Boolean setToNextNthPoint(CORBA::ULong n) override
    {
        std::lock_guard<std::mutex> lock(start());
        // Clamps the step so position_ never goes past size_ and the sum cannot overflow. For
        // example, with size 5, position 3 and n 10, the step is min(10, 2) = 2, so position
        // becomes 5 and the call answers false.
        position_ = position_ + std::min(n, size_ - position_);
        return position_ < size_;
    }

    CORBA::Boolean setToPreviousPoint() override { return setToPreviousNthPoint(1); }

    CORBA::Boolean setToPreviousNthPoint(CORBA::ULong n) override
    {
        std::lock_guard<std::mutex> lock(start());
        // A step back past the first point fails and leaves the position unchanged. For example,
        // position 2 with n 3 answers false. From past the end (size_), one step back lands on the
        // last point.
        if (n > position_)
            return false;
        position_ -= n;
        return true;
    }

    CORBA::Boolean setToLastPoint() override
    {
        std::lock_guard<std::mutex> lock(start());
        // An empty set stays at 0, past the end, and answers false.
        position_ = size_ == 0 ? 0 : size_ - 1;
        return size_ > 0;
    }

    void setToId(CORBA::Long pointId) override
    {
        std::lock_guard<std::mutex> lock(start());
        note("pointId", std::to_string(pointId));
        // Ids are 1-based. The sign test comes before the unsigned cast, so negative ids cannot
        // wrap into range.
        if (pointId < 1 || static_cast<CORBA::ULong>(pointId) > size_)
            throw EpTypes::BadIdException(pointId);
        position_ = static_cast<CORBA::ULong>(pointId) - 1;
    }

    CORBA::Boolean getPoint(EpCoordinateService::System_ptr cs, EpCoordinateService::Coordinate_out point) override
    {
        std::lock_guard<std::mutex> lock(start());
        return readPoint(cs, point, false);
    }

    CORBA::Boolean getPointSetToNext(EpCoordinateService::System_ptr cs,
                                     EpCoordinateService::Coordinate_out point) override
    {
        std::lock_guard<std::mutex> lock(start());
        return readPoint(cs, point, true);
    }

    CORBA::Boolean getPointId(CORBA::Long &pointId) override
    {
        std::lock_guard<std::mutex> lock(start());
        return readId(pointId, false);
    }

    CORBA::Boolean getPointIdSetToNext(CORBA::Long &pointId) override
    {
        std::lock_guard<std::mutex> lock(start());
        return readId(pointId, true);
    }

    CORBA::Boolean getNextNPoints(CORBA::ULong n, EpCoordinateService::System_ptr cs,
                                  EpCoordinateService::Coordinates_out points) override
    {
        std::lock_guard<std::mutex> lock(start());
        return readPoints(n, cs, points, false);
    }

    CORBA::Boolean getNextNPointsSetToNext(CORBA::ULong n, EpCoordinateService::System_ptr cs,
                                           EpCoordinateService::Coordinates_out points) override
    {
        std::lock_guard<std::mutex> lock(start());
        return readPoints(n, cs, points, true);
    }

    CORBA::Boolean getNextNPointIds(CORBA::ULong n, DosTypes::LongSeq_out pointIds) override
    {
        std::lock_guard<std::mutex> lock(start());
        return readIds(n, pointIds, false);
    }

    CORBA::Boolean getNextNPointIdsSetToNext(CORBA::ULong n, DosTypes::LongSeq_out pointIds) override
    {
        std::lock_guard<std::mutex> lock(start());
        return readIds(n, pointIds, true);
    }

    CORBA::Boolean getNumPointsRemaining(CORBA::ULong &remaining) override
    {
        std::lock_guard<std::mutex> lock(start());
        // Counts the current point too, so this is 0 once past the end.
        remaining = size_ - position_;
        return true;
    }

    // Ends the transient object. Its points and system stay held until the servant itself goes.
    void destroy() override { end(); }

private:
    // Records which iterator the request is for; returns the lock of its
    // position.
    std::mutex &start()
    {
        noteLabel();
        return mutex_;
    }

    CORBA::Boolean readPoint(EpCoordinateService::System_ptr cs, EpCoordinateService::Coordinate_out point,
                             bool advance)
    {
        // The system check comes before anything changes, so a refused request leaves the position
        // where it was.
        checkSystem(cs, system_.in());
        EpCoordinateService::Coordinate_var result = new EpCoordinateService::Coordinate;
        result->cs = EpCoordinateService::System::_duplicate(system_.in());
        // Past the end, the reply still carries a coordinate (origin, own system) alongside false.
        result->point = EpTypes::Point{0.0, 0.0, 0.0};
        const bool delivered = position_ < size_;
        if (delivered) {
            result->point = (*points_)[position_];
            if (advance)
                ++position_;
        }
        point = result._retn();
        return delivered;
    }

    CORBA::Boolean readId(CORBA::Long &pointId, bool advance)
    {
        // Past the end, the id is set to 0 and the call answers false without moving.
        if (position_ >= size_) {
            pointId = 0;
            return false;
        }
        pointId = static_cast<CORBA::Long>(position_ + 1);
        if (advance)
            ++position_;
        return true;
    }

    CORBA::Boolean readPoints(CORBA::ULong n, EpCoordinateService::System_ptr cs,
                              EpCoordinateService::Coordinates_out points, bool advance)
    {
        note("n", std::to_string(n));
        checkSystem(cs, system_.in());
        // Example: with 10 points, position 7, n 5 and replyLimit 2, count is min(5, 3) = 2
        // (points 8 and 9). Advancing moves the position to 9.
        const CORBA::ULong count = replyCount(*points_, replyLimit_, position_, n);
        points = coordinates(*points_, system_.in(), position_, count);
        if (advance)
            position_ += count;
        return count > 0;
    }

    CORBA::Boolean readIds(CORBA::ULong n, DosTypes::LongSeq_out pointIds, bool advance)
    {
        note("n", std::to_string(n));
        const CORBA::ULong count = replyCount(*points_, replyLimit_, position_, n);
        DosTypes::LongSeq_var ids = new DosTypes::LongSeq;
        ids->length(count);
        for (CORBA::ULong i = 0; i < count; ++i)
            ids[i] = static_cast<CORBA::Long>(position_ + i + 1);
        pointIds = ids._retn();
        if (advance)
            position_ += count;
        return count > 0;
    }

    const std::shared_ptr<const Points> points_;
    const EpCoordinateService::System_var system_;
    const CORBA::ULong replyLimit_;
    const CORBA::ULong size_;
    const Group group_;
    std::mutex mutex_;
    CORBA::ULong position_;
    std::atomic<bool> skipInvalidPoints_{false};
};

Points readPoints(const nlohmann::json &entry, const char *field, const FixtureContext &context)
{
    Points points;
    // A missing field gives an empty polyline, not an error.
    const nlohmann::json *value = context.field(entry, field);
    if (!value)
        return points;
    const std::string shape = std::string("'") + field + "' must be an array of [x, y, z] numbers";
    if (!value->is_array())
        context.fail(entry, shape);
    // Ids are longs.
    if (value->size() > static_cast<std::size_t>(std::numeric_limits<CORBA::Long>::max()))
        context.fail(entry, shape);
    for (const nlohmann::json &point : *value) {
        // Each point must be exactly three numbers, otherwise the fixture fails with the shape
        // message.
        if (!point.is_array() || point.size() != 3 || !point[0].is_number() || !point[1].is_number() ||
            !point[2].is_number())
            context.fail(entry, shape);
        points.push_back(EpTypes::Point{point[0].get<double>(), point[1].get<double>(), point[2].get<double>()});
    }
    return points;
}

// The points are parsed once into a const vector that the polyline and all its iterators share.
// replyLimit is kept between 0 (no limit) and the largest long.
const Fields<Values> polylineFields = {
    objectName("coordinateSystem", &Values::system),
    field("points", &Values::points,
          [](const nlohmann::json &entry, const char *name, FixtureContext &context) {
              return std::make_shared<const Points>(readPoints(entry, name, context));
          }),
    field("closed", &Values::closed),
    integer("replyLimit", &Values::replyLimit, 0, std::numeric_limits<CORBA::Long>::max()),
};

} // namespace

const Fields<Values> &fields()
{
    return polylineFields;
}

void checkSystem(EpCoordinateService::System_ptr asked, EpCoordinateService::System_ptr own)
{
    // The journal gets "nil", "own" or "other" as "cs". Only "other" is refused.
    const std::string text = systemText(asked, own);
    note("cs", text);
    if (text == "other")
        throw EpCoordinateService::NoKnownTransformException(
            "No known transformation into the requested coordinate system.");
}

// The caller must keep first + count within the points, which replyCount guarantees. The caller
// owns the returned sequence.
EpCoordinateService::Coordinates *coordinates(const Points &points, EpCoordinateService::System_ptr own,
                                              CORBA::ULong first, CORBA::ULong count)
{
    auto result = new EpCoordinateService::Coordinates;
    result->cs = EpCoordinateService::System::_duplicate(own);
    result->points.length(count);
    for (CORBA::ULong i = 0; i < count; ++i)
        result->points[i] = points[first + i];
    return result;
}

CORBA::ULong replyCount(const Points &points, CORBA::ULong limit, CORBA::ULong first, CORBA::ULong wanted)
{
    const auto size = static_cast<CORBA::ULong>(points.size());
    // A start at or past the end gives 0, which avoids the unsigned underflow of size - first.
    CORBA::ULong count = first < size ? std::min(wanted, size - first) : 0;
    // A limit of 0 means unlimited. Otherwise it caps each reply, so getAllPoints hands the rest
    // to its iterator.
    if (limit != 0)
        count = std::min(count, limit);
    return count;
}

EpGeometry::PointSetIterator_ptr pointIterator(std::shared_ptr<const Points> points,
                                               EpCoordinateService::System_ptr system, CORBA::ULong replyLimit,
                                               CORBA::ULong position, std::string label, const Group &group)
{
    // The iterator is activated as a transient object, and the caller receives its reference.
    return activateTransient<EpGeometry::PointSetIterator>(
        new PointIterator(std::move(points), system, replyLimit, position, std::move(label), group));
}

} // namespace polyline

namespace {

// The plain kind keeps the default iteratorGroup, so its iterators answer no injections.
class Polyline : public PolylineServant<qvl_defaults::EpGeometry_Polyline> {
public:
    using PolylineServant::PolylineServant;
};

// Registers the kind when static objects are initialized. The constant only carries the result.
const bool polylineServantRegistered = registerKind<Polyline>("Polyline");

} // namespace
} // namespace qvl_testbed
