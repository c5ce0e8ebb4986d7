/*
 * Pairs a coordinate system with one point and gives the pair copy, comparison and text. Both
 * comparisons run through qvl_coord::compared with a message naming the operator. toString runs
 * through qvl_failure::run, so failures raised while building the text are reported under this
 * class's site.
 */
#include <qvl/qvl_Coordinate.h>

#include "core/units/CoordText.h"
#include "foundation/Failure.h"

qvl_Coordinate::qvl_Coordinate() = default;

qvl_Coordinate::qvl_Coordinate(const qvl_CoordSystem &system, const qvl_CoordPoint &at) : cs(system), point(at) {}

qvl_Coordinate::qvl_Coordinate(const qvl_CoordSystem &system, double x, double y, double z) : cs(system), point(x, y, z)
{
}

qvl_Coordinate::qvl_Coordinate(const qvl_Coordinate &other) : cs(other.cs), point(other.point) {}

qvl_Coordinate::~qvl_Coordinate() = default;

qvl_Coordinate &qvl_Coordinate::operator=(const qvl_Coordinate &other)
{
    if (&other != this) {
        cs = other.cs;
        point = other.point;
    }
    return *this;
}

bool qvl_Coordinate::operator==(const qvl_Coordinate &other) const
{
    return qvl_coord::compared("Could not compare myself with rhs in qvl_Coordinate::operator==.",
                               [&] { return cs == other.cs && point == other.point; });
}

// True only when the system and the point are both less than the other's.
bool qvl_Coordinate::operator<(const qvl_Coordinate &other) const
{
    return qvl_coord::compared("Could not compare myself with rhs in qvl_Coordinate::operator<.",
                               [&] { return cs < other.cs && point < other.point; });
}

// The text is the system heading (with "Null" passed as its second argument), then a newline, then
// the point written with the axis labels of this system.
qvl_cppUtil::String qvl_Coordinate::toString() const
{
    return qvl_failure::run(QVL_SITE_WITH(qvl_Coordinate, toString,
                                          "Couldn't make a string of this qvl_Coordinate object. ",
                                          qvl_failure::corbaAsUnknown),
                            [&] {
                                qvl_cppUtil::String text = qvl_coord::systemHeading(cs, "Null");
                                text += "\n";
                                text += qvl_coord::pointText(point, qvl_coord::axisLabels(cs));
                                return text;
                            });
}
