// qvl_SpatialExtent3d: two corners in a coordinate system.
#ifndef QVL_SPATIALEXTENT3D_H
#define QVL_SPATIALEXTENT3D_H

#include <qvl/Export.h>
#include <qvl/qvl_CoordPoint.h>
#include <qvl/qvl_CoordSystem.h>

/// Two corners relative to a system, as the shape wrappers hand them out.
/// The fields are public; `cs` holds a reference of its own.
class QVL_API qvl_SpatialExtent3d {
public:
    /// Nil system, both corners (0, 0, 0).
    qvl_SpatialExtent3d();
    qvl_SpatialExtent3d(const qvl_SpatialExtent3d &other);
    ~qvl_SpatialExtent3d();
    qvl_SpatialExtent3d &operator=(const qvl_SpatialExtent3d &other);

    /// Equal systems (two requests; a nil system throws as
    /// qvl_CoordSystem::getId) and equal corners.
    bool operator==(const qvl_SpatialExtent3d &other);

    qvl_CoordSystem cs;
    qvl_CoordPoint min;
    qvl_CoordPoint max;
};

#endif
