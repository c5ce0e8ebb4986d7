// qvl_CoordinateArray: points in one coordinate system.
#ifndef QVL_COORDINATEARRAY_H
#define QVL_COORDINATEARRAY_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_CoordPoint.h>
#include <qvl/qvl_CoordSystem.h>

/// Points with the system they are relative to. The fields are public;
/// `cs` holds a reference of its own, `points` shares its elements with the
/// array it was given or copied from (copy on write).
class QVL_API qvl_CoordinateArray {
public:
    /// Nil system, no points.
    qvl_CoordinateArray();
    qvl_CoordinateArray(const qvl_CoordSystem &cs, const qvl_Array<qvl_CoordPoint> &points);
    qvl_CoordinateArray(const qvl_CoordinateArray &other);
    virtual ~qvl_CoordinateArray();
    qvl_CoordinateArray &operator=(const qvl_CoordinateArray &other);

    /// Equal systems (two requests) and equal point arrays. Throws "Could
    /// not compare myself with rhs in qvl_CoordinateArray::operator==."
    /// followed by what was caught.
    bool operator==(const qvl_CoordinateArray &other) const;
    /// The system less AND fewer points (the point values are not looked
    /// at). Throws as operator==.
    bool operator<(const qvl_CoordinateArray &other) const;

    /// "The Coordinate System: <name>" (or "Null."), then a line break and
    /// the point text of each point in order. Throws "Couldn't make a string
    /// of this qvl_CoordinateArray object. ".
    qvl_cppUtil::String toString() const;

    qvl_CoordSystem cs;
    qvl_Array<qvl_CoordPoint> points;
};

#endif
