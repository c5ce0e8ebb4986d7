// qvl_PolylineSetShape: a shape made of polylines.
#ifndef QVL_POLYLINESETSHAPE_H
#define QVL_POLYLINESETSHAPE_H

#include <qvl/Export.h>
#include <qvl/qvl_BaseShape.h>
#include <qvl/qvl_Entity.h>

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
    void deletePolylines(const qvl_Array<qvl_cppUtil::String> &ids);
};

#endif
