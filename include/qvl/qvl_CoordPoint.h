// qvl_CoordPoint: a point of three coordinates, in no system of its own.
#ifndef QVL_COORDPOINT_H
#define QVL_COORDPOINT_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>

/// Three coordinates; which system they are relative to is said by the value
/// that holds the point (qvl_Coordinate, qvl_CoordinateArray,
/// qvl_SpatialExtent). A plain value: copies are independent, nothing is
/// locked, comparisons are exact (no tolerance).
class QVL_API qvl_CoordPoint {
public:
    /// (0, 0, 0).
    qvl_CoordPoint();
    qvl_CoordPoint(double x, double y, double z);
    /// Copies are plain copies of the three numbers (the point is copied as
    /// bytes, so arrays of points move in bulk).
    qvl_CoordPoint(const qvl_CoordPoint &other) = default;
    qvl_CoordPoint &operator=(const qvl_CoordPoint &other) = default;

    /// x, y and z equal.
    bool operator==(const qvl_CoordPoint &other) const;
    /// Lexicographic on x, then y, then z.
    bool operator<(const qvl_CoordPoint &other) const;

    /// "x = 1.5, y = 2, z = 0" (six significant digits). Throws
    /// qvl_SystemException "Couldn't make a string of this qvl_CoordPoint
    /// object. " when the text cannot be built.
    qvl_cppUtil::String toString() const;

    double x;
    double y;
    double z;
};

extern template class QVL_API qvl_Array<qvl_CoordPoint>;
extern template class QVL_API qvl_Array<qvl_Array<qvl_CoordPoint>>;

#endif
