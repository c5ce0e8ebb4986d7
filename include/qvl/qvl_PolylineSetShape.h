// qvl_PolylineSetShape: a shape made of polylines.
#ifndef QVL_POLYLINESETSHAPE_H
#define QVL_POLYLINESETSHAPE_H

#include <qvl/Export.h>
#include <qvl/qvl_BaseShape.h>
#include <qvl/qvl_Entity.h>
#include <qvl/qvl_PolylineData.h>
#include <qvl/qvl_SpatialExtent3d.h>

/// A set of polylines (fault sticks, contours), each a list of 3-D vertices
/// with an id the server gave it: counted, listed, read, added, replaced and
/// deleted. Everything shapes share comes from qvl_BaseShape, whose texts
/// and copies it keeps.
class QVL_API qvl_PolylineSetShape : public qvl_BaseShape {
    QVL_REMOTE_CLASS(qvl_PolylineSetShape)
public:
    /// "PolylineSet": what shapeType() answers for a polyline set.
    static const qvl_cppUtil::String SHAPE_TYPE;

    /// The same remote object as a polyline set: nil for a nil entity or one
    /// that is no polyline set; with mustNarrow the latter throws
    /// qvl_SystemException "Could not narrow the given entity object to a
    /// qvl_PolylineSetShape object. ", "The EpShape::PolylineSet came back
    /// NULL. " chained.
    static qvl_PolylineSetShape narrow(const qvl_Entity &entity, bool mustNarrow);

    /// "The getNumPolylines() call failed. ".
    unsigned int getNumPolylines() const;
    qvl_Array<qvl_cppUtil::String> getPolylineIds() const;
    /// Every polyline, its vertices in `cs` (a nil system: the default one,
    /// qvl_CoordSystem::getDefaultSystem()).
    qvl_Array<qvl_PolylineData> getPolylines(const qvl_CoordSystem &cs) const;
    /// The polylines of those ids, in the server's order; `cs` is sent as it
    /// is, nil included.
    qvl_Array<qvl_PolylineData> getPolylinesByIds(const qvl_Array<qvl_cppUtil::String> &ids,
                                                  const qvl_CoordSystem &cs) const;
    /// The polylines that meet `box` (in its own system, or the default one
    /// when it has none), their vertices in `cs` or the default system.
    qvl_Array<qvl_PolylineData> getPolylinesByIntersection(const qvl_SpatialExtent3d &box,
                                                           const qvl_CoordSystem &cs) const;
    /// Adds the polylines' vertices (their ids are not sent; `cs` as it is)
    /// and returns the ids the server gave them, in its order.
    qvl_Array<qvl_cppUtil::String> addPolylines(const qvl_Array<qvl_PolylineData> &polylines,
                                                const qvl_CoordSystem &cs);
    /// Replaces the polylines of the given ids by their vertices (`cs` as it
    /// is).
    void updatePolylines(const qvl_Array<qvl_PolylineData> &polylines, const qvl_CoordSystem &cs);
    void deletePolylines(const qvl_Array<qvl_cppUtil::String> &ids);
};

#endif
