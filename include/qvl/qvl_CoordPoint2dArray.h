// qvl_CoordPoint2dArray: two-dimensional points in a coordinate system.
#ifndef QVL_COORDPOINT2DARRAY_H
#define QVL_COORDPOINT2DARRAY_H

#include <qvl/Export.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_Point2d.h>

/// Points of two coordinates with the system they are relative to. The
/// fields are public; `cs` holds a reference of its own, `points` shares its
/// elements with the array it was copied from (copy on write).
class QVL_API qvl_CoordPoint2dArray {
public:
    /// No points, nil system.
    qvl_CoordPoint2dArray();
    qvl_CoordPoint2dArray(const qvl_CoordPoint2dArray &other);
    ~qvl_CoordPoint2dArray();
    qvl_CoordPoint2dArray &operator=(const qvl_CoordPoint2dArray &other);

    qvl_Array<qvl_Point2d> points;
    qvl_CoordSystem cs;
};

#endif
