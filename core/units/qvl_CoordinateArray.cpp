/*
 * Pairs one coordinate system with an array of points that share it, mirroring the single-point
 * coordinate. Comparisons go through qvl_coord::compared, and toString goes through
 * qvl_failure::run.
 */
#include <qvl/qvl_CoordinateArray.h>

#include "core/units/CoordText.h"
#include "foundation/Failure.h"

qvl_CoordinateArray::qvl_CoordinateArray() = default;

qvl_CoordinateArray::qvl_CoordinateArray(const qvl_CoordSystem &system, const qvl_Array<qvl_CoordPoint> &given)
    : cs(system), points(given)
{
}

qvl_CoordinateArray::qvl_CoordinateArray(const qvl_CoordinateArray &other) : cs(other.cs), points(other.points) {}

qvl_CoordinateArray::~qvl_CoordinateArray() = default;

qvl_CoordinateArray &qvl_CoordinateArray::operator=(const qvl_CoordinateArray &other)
{
    if (&other != this) {
        cs = other.cs;
        points = other.points;
    }
    return *this;
}

bool qvl_CoordinateArray::operator==(const qvl_CoordinateArray &other) const
{
    return qvl_coord::compared("Could not compare myself with rhs in qvl_CoordinateArray::operator==.",
                               [&] { return cs == other.cs && points == other.points; });
}

// Points are compared by count only: the result is true when the system is less and this array
// also holds fewer points.
bool qvl_CoordinateArray::operator<(const qvl_CoordinateArray &other) const
{
    return qvl_coord::compared("Could not compare myself with rhs in qvl_CoordinateArray::operator<.",
                               [&] { return cs < other.cs && points.size() < other.points.size(); });
}

// Writes the system heading, then one line per point; e.g. two points give the heading, a newline,
// the first point, a newline, then the second point.
qvl_cppUtil::String qvl_CoordinateArray::toString() const
{
    return qvl_failure::run(QVL_SITE_WITH(qvl_CoordinateArray, toString,
                                          "Couldn't make a string of this qvl_CoordinateArray object. ",
                                          qvl_failure::corbaAsUnknown),
                            [&] {
                                // The heading's second argument here is "Null." with a period,
                                // unlike the single coordinate's "Null".
                                qvl_cppUtil::String text = qvl_coord::systemHeading(cs, "Null.");
                                const unsigned int n = points.size();
                                // With no points only the heading is returned, and the axis labels
                                // are never looked up.
                                if (n == 0)
                                    return text;
                                // The labels are fetched once and reused for every point.
                                const qvl_coord::AxisLabels labels = qvl_coord::axisLabels(cs);
                                for (unsigned int i = 0; i < n; ++i) {
                                    text += "\n";
                                    text += qvl_coord::pointText(points[i], labels);
                                }
                                return text;
                            });
}
