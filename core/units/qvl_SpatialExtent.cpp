/*
 * Holds an axis-aligned box in a coordinate system as a pair of corner points, with copying,
 * comparisons, a text form and a point classification. The comparisons and toString run their work
 * inside qvl_coord and qvl_failure helpers, which take a message and a location to use for
 * failures. intersect first converts the coordinate into the extent's own system, then tests the
 * converted point against the box one axis at a time. qvl_SpatialExtent3d at the end keeps the
 * same three members, with plain copying and equality.
 */
#include <qvl/qvl_SpatialExtent.h>
#include <qvl/qvl_SpatialExtent3d.h>

#include "core/units/CoordText.h"
#include "foundation/Failure.h"

#include <qvl/qvl_Coordinate.h>

// Corner coordinates that the default constructor uses on all three axes. They are non-const
// statics, so a change to them affects every extent built afterwards.
double qvl_SpatialExtent::QVL_DBL_MIN = 0.0;
double qvl_SpatialExtent::QVL_DBL_MAX = 100000.0;

// Leaves cs default-constructed. min is (QVL_DBL_MIN, QVL_DBL_MIN, QVL_DBL_MIN) and max is the
// same with QVL_DBL_MAX, which gives 0 and 100000 unless those statics were changed.
qvl_SpatialExtent::qvl_SpatialExtent()
    : min(QVL_DBL_MIN, QVL_DBL_MIN, QVL_DBL_MIN), max(QVL_DBL_MAX, QVL_DBL_MAX, QVL_DBL_MAX)
{
}

// Takes low and high as given, without checking that low lies below high on each axis.
qvl_SpatialExtent::qvl_SpatialExtent(const qvl_CoordSystem &system, const qvl_CoordPoint &low,
                                     const qvl_CoordPoint &high)
    : cs(system), min(low), max(high)
{
}

qvl_SpatialExtent::qvl_SpatialExtent(const qvl_SpatialExtent &other) : cs(other.cs), min(other.min), max(other.max) {}

qvl_SpatialExtent::~qvl_SpatialExtent() = default;

qvl_SpatialExtent &qvl_SpatialExtent::operator=(const qvl_SpatialExtent &other)
{
    if (&other != this) {
        cs = other.cs;
        min = other.min;
        max = other.max;
    }
    return *this;
}

bool qvl_SpatialExtent::operator==(const qvl_SpatialExtent &other) const
{
    return qvl_coord::compared("Could not compare myself with rhs in qvl_SpatialExtent::operator==.",
                               [&] { return cs == other.cs && min == other.min && max == other.max; });
}

// True only when cs, min and max are each less than the matching member of other. If any one pair
// is equal or greater, the result is false.
bool qvl_SpatialExtent::operator<(const qvl_SpatialExtent &other) const
{
    return qvl_coord::compared("Could not compare myself with rhs in qvl_SpatialExtent::operator<.",
                               [&] { return cs < other.cs && min < other.min && max < other.max; });
}

// Builds the heading for cs, then writes both corners with the axis labels of cs, so the two
// points share one set of labels.
qvl_cppUtil::String qvl_SpatialExtent::toString() const
{
    return qvl_failure::run(QVL_SITE_WITH(qvl_SpatialExtent, toString,
                                          "Couldn't make a string of this qvl_SpatialExtent object. ",
                                          qvl_failure::corbaAsUnknown),
                            [&] {
                                qvl_cppUtil::String text = qvl_coord::systemHeading(cs, "Null.");
                                const qvl_coord::AxisLabels labels = qvl_coord::axisLabels(cs);
                                text += "\nThe Spatial Extent's minimum point: ";
                                text += qvl_coord::pointText(min, labels);
                                text += "\nThe Spatial Extent's maximum point: ";
                                text += qvl_coord::pointText(max, labels);
                                return text;
                            });
}

namespace {

// Open interval test: a value equal to either bound is not between.
bool strictlyBetween(double low, double value, double high)
{
    return low < value && value < high;
}

// A value equal to a bound is not outside. So for a value lying on a bound, both strictlyBetween
// and outside are false.
bool outside(double low, double value, double high)
{
    return value < low || value > high;
}

} // namespace

qvl_SpatialExtent::CoordSystemIntersectionType qvl_SpatialExtent::intersect(const qvl_Coordinate &coordinate) const
{
    // The location names the system: the extent asks its system to convert.
    return qvl_failure::run(
        qvl_failure::Site{"Couldn't determine the type of intersection for the provided coordinate in this coord "
                          "system. ",
                          "qvl_CoordSystem::intersect method. "},
        [&] {
            // Only the converted point is used. The tests below compare it against min and max,
            // which are already in the units of cs.
            const qvl_CoordPoint p = cs.transform(coordinate).point;
            // Example with min (0,0,0) and max (10,10,10): (5,5,5) is inside, (5,11,5) is outside,
            // and (10,10,10) passes both of these tests and reaches the corner check.
            if (strictlyBetween(min.x, p.x, max.x) && strictlyBetween(min.y, p.y, max.y) &&
                strictlyBetween(min.z, p.z, max.z))
                return CS_INTERSECT_INSIDE;
            if (outside(min.x, p.x, max.x) || outside(min.y, p.y, max.y) || outside(min.z, p.z, max.z))
                return CS_INTERSECT_OUTSIDE;
            // Only points that touch a bound on some axis get here. The point counts as boundary
            // only when it exactly equals one of the two corners.
            if (p == min || p == max)
                return CS_INTERSECT_BOUNDARY;
            throw qvl_SystemException("Couldn't decide the type of intersection type. ");
        });
}

qvl_SpatialExtent3d::qvl_SpatialExtent3d() = default;

qvl_SpatialExtent3d::qvl_SpatialExtent3d(const qvl_SpatialExtent3d &other)
    : cs(other.cs), min(other.min), max(other.max)
{
}

qvl_SpatialExtent3d::~qvl_SpatialExtent3d() = default;

qvl_SpatialExtent3d &qvl_SpatialExtent3d::operator=(const qvl_SpatialExtent3d &other)
{
    cs = other.cs;
    min = other.min;
    max = other.max;
    return *this;
}

bool qvl_SpatialExtent3d::operator==(const qvl_SpatialExtent3d &other)
{
    return cs == other.cs && min == other.min && max == other.max;
}
