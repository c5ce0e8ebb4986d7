/*
 * Copying for an array of points tied to a coordinate system; both the points and the system cs
 * are copied member by member.
 */
#include <qvl/qvl_CoordPoint2dArray.h>

qvl_CoordPoint2dArray::qvl_CoordPoint2dArray() = default;

qvl_CoordPoint2dArray::qvl_CoordPoint2dArray(const qvl_CoordPoint2dArray &other) : points(other.points), cs(other.cs) {}

qvl_CoordPoint2dArray::~qvl_CoordPoint2dArray() = default;

qvl_CoordPoint2dArray &qvl_CoordPoint2dArray::operator=(const qvl_CoordPoint2dArray &other)
{
    cs = other.cs;
    points = other.points;
    return *this;
}
