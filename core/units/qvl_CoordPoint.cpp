/*
 * A plain three-component point with exact equality, a lexicographic ordering and a text form;
 * none of its members makes a request.
 */
#include <qvl/qvl_CoordPoint.h>

#include "core/units/CoordText.h"
#include "foundation/Failure.h"

// Explicit instantiations, so the members of the point arrays and of arrays of those arrays are
// compiled in this file.
template class qvl_Array<qvl_CoordPoint>;
template class qvl_Array<qvl_Array<qvl_CoordPoint>>;

qvl_CoordPoint::qvl_CoordPoint() : x(0.0), y(0.0), z(0.0) {}

qvl_CoordPoint::qvl_CoordPoint(double xValue, double yValue, double zValue) : x(xValue), y(yValue), z(zValue) {}

bool qvl_CoordPoint::operator==(const qvl_CoordPoint &other) const
{
    return x == other.x && y == other.y && z == other.z;
}

// Orders by x, then y, then z: (1, 5, 0) sorts before (2, 0, 0), and points equal in x and y are
// ordered by z.
bool qvl_CoordPoint::operator<(const qvl_CoordPoint &other) const
{
    if (x != other.x)
        return x < other.x;
    if (y != other.y)
        return y < other.y;
    return z < other.z;
}

// Builds a text of the form "x = 1.5, y = 2, z = 0", with each number written by String's stream
// operator; any failure is reported under this method's text.
qvl_cppUtil::String qvl_CoordPoint::toString() const
{
    return qvl_failure::run(QVL_SITE_WITH(qvl_CoordPoint, toString,
                                          "Couldn't make a string of this qvl_CoordPoint object. ",
                                          qvl_failure::corbaAsUnknown),
                            [&] {
                                qvl_cppUtil::String text("x = ");
                                text << x;
                                text += ", y = ";
                                text << y;
                                text += ", z = ";
                                text << z;
                                return text;
                            });
}
