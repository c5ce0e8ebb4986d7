// qvl_Point2d: a point of two coordinates.
#ifndef QVL_POINT2D_H
#define QVL_POINT2D_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>

/// Two coordinates, x and y. A plain value: copies are independent, nothing
/// is locked, comparisons are exact.
class QVL_API qvl_Point2d {
public:
    /// (0, 0).
    qvl_Point2d();
    qvl_Point2d(double x, double y);
    qvl_Point2d(const qvl_Point2d &other);
    qvl_Point2d &operator=(const qvl_Point2d &other);

    /// x and y equal.
    bool operator==(const qvl_Point2d &other) const;
    /// x less, or x equal and y less.
    bool operator<(const qvl_Point2d &other) const;

    /// "x = 1.5, y = 2" (six significant digits).
    qvl_cppUtil::String toString() const;

    double x;
    double y;
};

extern template class QVL_API qvl_Array<qvl_Point2d>;
extern template class QVL_API qvl_Array<qvl_Array<qvl_Point2d>>;

#endif
