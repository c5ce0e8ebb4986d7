// qvl_SpatialExtent: a box in a coordinate system.
#ifndef QVL_SPATIALEXTENT_H
#define QVL_SPATIALEXTENT_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_CoordPoint.h>
#include <qvl/qvl_CoordSystem.h>

class qvl_Coordinate;

/// The box between two corners, relative to a system. The fields are
/// public; `cs` holds a reference of its own.
class QVL_API qvl_SpatialExtent {
public:
    enum CoordSystemIntersectionType { CS_INTERSECT_INSIDE = 0, CS_INTERSECT_OUTSIDE = 1, CS_INTERSECT_BOUNDARY = 2 };

    /// The corners of the default extent: plain constants (0.0 and
    /// 100000.0), not the limits of double.
    static double QVL_DBL_MIN;
    static double QVL_DBL_MAX;

    /// Nil system, corners (QVL_DBL_MIN, ...) and (QVL_DBL_MAX, ...).
    qvl_SpatialExtent();
    qvl_SpatialExtent(const qvl_CoordSystem &cs, const qvl_CoordPoint &min, const qvl_CoordPoint &max);
    qvl_SpatialExtent(const qvl_SpatialExtent &other);
    virtual ~qvl_SpatialExtent();
    qvl_SpatialExtent &operator=(const qvl_SpatialExtent &other);

    /// Equal systems (two requests) and equal corners. Throws "Could not
    /// compare myself with rhs in qvl_SpatialExtent::operator==." followed
    /// by what was caught.
    bool operator==(const qvl_SpatialExtent &other) const;
    /// The system less AND `min` less AND `max` less. Throws as operator==.
    bool operator<(const qvl_SpatialExtent &other) const;

    /// "The Coordinate System: <name>" (or "Null."), then the two corners
    /// with the axis units' acronyms. Throws "Couldn't make a string of this
    /// qvl_SpatialExtent object. ".
    qvl_cppUtil::String toString() const;

    /// Where `coordinate`, converted into this extent's system by the
    /// server, lies: strictly inside, outside the closed box, or on one of
    /// the two corners. Any other point of the boundary (a face or an edge)
    /// and every failure throw "Couldn't determine the type of intersection
    /// for the provided coordinate in this coord system. ".
    CoordSystemIntersectionType intersect(const qvl_Coordinate &coordinate) const;

    qvl_CoordSystem cs;
    qvl_CoordPoint min;
    qvl_CoordPoint max;
};

#endif
