// qvl_Coordinate: a point in a coordinate system.
#ifndef QVL_COORDINATE_H
#define QVL_COORDINATE_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_CoordPoint.h>
#include <qvl/qvl_CoordSystem.h>

/// A point with the system it is relative to. The fields are public; `cs`
/// holds a reference of its own (copies included), nil by default.
class QVL_API qvl_Coordinate {
public:
    /// Nil system, point (0, 0, 0).
    qvl_Coordinate();
    qvl_Coordinate(const qvl_CoordSystem &cs, const qvl_CoordPoint &point);
    qvl_Coordinate(const qvl_CoordSystem &cs, double x, double y, double z);
    qvl_Coordinate(const qvl_Coordinate &other);
    virtual ~qvl_Coordinate();
    qvl_Coordinate &operator=(const qvl_Coordinate &other);

    /// Equal systems (two requests) and equal points. Throws
    /// qvl_SystemException (qvl_UserException) "Could not compare myself
    /// with rhs in qvl_Coordinate::operator==." followed by what was caught,
    /// e.g. for a nil system.
    bool operator==(const qvl_Coordinate &other) const;
    /// The system less AND the point less. Throws as operator==.
    bool operator<(const qvl_Coordinate &other) const;

    /// "The Coordinate System: <name>" (or "Null"), a line break and
    /// "x = 1 (m), y = 2 (m), z = 3 (s)" with the axis units' acronyms.
    /// Throws "Couldn't make a string of this qvl_Coordinate object. ".
    qvl_cppUtil::String toString() const;

    qvl_CoordSystem cs;
    qvl_CoordPoint point;
};

#endif
