// qvl_FaultSegment and qvl_FaultPolylineSet: the sticks of a fault in an
// earth model, each with the origin it was picked at.
#ifndef QVL_FAULTPOLYLINESET_H
#define QVL_FAULTPOLYLINESET_H

#include <qvl/Export.h>
#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_EarthModel.h>
#include <qvl/qvl_GeologicFault.h>
#include <qvl/qvl_PolylineData.h>
#include <qvl/qvl_PolylineSetShape.h>
#include <qvl/qvl_SeismicGeometry.h>
#include <qvl/qvl_StringPair.h>

/// One fault segment: a polyline and the origin it was picked at (see
/// qvl_InterpretationTypes), one pair per origin property in the server's
/// order.
///
/// A plain value: copies share the arrays copy-on-write.
class QVL_API qvl_FaultSegment {
public:
    /// "AxisName": the origin key of the axis the segment was picked along.
    static const qvl_cppUtil::String AXIS_NAME_KIND;
    /// "AxisIndex": the origin key of the index along that axis.
    static const qvl_cppUtil::String AXIS_INDEX_KIND;

    /// An empty id, no vertices, an empty origin.
    qvl_FaultSegment();
    qvl_FaultSegment(const qvl_FaultSegment &other);
    ~qvl_FaultSegment();
    qvl_FaultSegment &operator=(const qvl_FaultSegment &other);

    /// Equal ids, vertices point by point and origins pair by pair.
    bool operator==(const qvl_FaultSegment &other) const;

    qvl_PolylineData polyline;
    qvl_Array<qvl_StringPair> origin;
};

extern template class QVL_API qvl_Array<qvl_FaultSegment>;

/// The representation of one fault in one earth model as a set of
/// segments: created for a model and a fault, listed in a project, read
/// whole, by id or by origin, added to (picked on one seismic geometry) and
/// moved to another set. The same remote object is a polyline-set shape.
///
/// Reading members take a coordinate system for the vertices (a nil one:
/// the default system, qvl_CoordSystem::getDefaultSystem()). Copies,
/// narrowing and the null stub as for qvl_Feature, with the texts "Could
/// not narrow the given entity object to a FaultPolylineSet object. " and
/// "The EpiInterpretation::FaultPolylineSet came back NULL. ". Each member
/// throws with its own message ("Could not getSegments from
/// FaultPolylineSet. "...); a nil argument is refused before any request
/// with qvl_UserException and the single trace entry "<class> input
/// parameter is nil. ".
class QVL_API qvl_FaultPolylineSet : public qvl_FeatureRepresentation {
    QVL_ENTITY_CLASS(qvl_FaultPolylineSet)
public:
    /// The same object: equal ids (two requests). Throws "Could not compare
    /// this FaultPolylineSet with given FaultPolylineSet. ".
    bool operator==(const qvl_FaultPolylineSet &other) const;
    bool operator<(const qvl_FaultPolylineSet &other) const;

    /// The sets of `project` (an entity query); "Couldn't return any
    /// FaultPolylineSet objects for given project. ".
    static qvl_Array<qvl_FaultPolylineSet> getFaultPolylineSetsInProject(const qvl_Project &project);

    /// A new set of `fault` in `model`, made by the factory of the model's
    /// data server ("Could not createFaultPolylineSet. "): a nil model, then
    /// a nil fault, is refused first; a factory of another kind fails with
    /// "couldn't get the NewFaultPolylineSet factory in the
    /// qvl_FaultPolylineSet::createFaultPolylineSet method. ".
    static qvl_FaultPolylineSet createFaultPolylineSet(const qvl_EarthModel &model, const qvl_GeologicFault &fault);

    /// The same object as a polyline-set shape; nil for a nil set.
    qvl_PolylineSetShape getPolylineSetShape() const;

    /// The origin of every segment, in the server's order: geometries as
    /// their data-key texts (a nil one as the empty text), numbers as their
    /// texts, other values as theirs.
    qvl_Array<qvl_Array<qvl_StringPair>> getSegmentOrigins() const;
    qvl_Array<qvl_Array<qvl_StringPair>> getSegmentOriginsByIds(const qvl_Array<qvl_cppUtil::String> &ids) const;
    /// Every segment, its vertices in `cs`.
    qvl_Array<qvl_FaultSegment> getSegments(const qvl_CoordSystem &cs) const;
    qvl_Array<qvl_FaultSegment> getSegmentsByIds(const qvl_Array<qvl_cppUtil::String> &ids,
                                                 const qvl_CoordSystem &cs) const;
    /// The segments picked at `origin` (sent as qvl_InterpretationTypes
    /// says).
    qvl_Array<qvl_FaultSegment> getSegmentsByOrigin(const qvl_Array<qvl_StringPair> &origin,
                                                    const qvl_CoordSystem &cs) const;
    /// Adds one segment per polyline, its vertices (their ids are not sent)
    /// picked on `geometry`, in `cs` as it is (nil included); returns the
    /// ids the server gave them. A nil geometry is refused first.
    qvl_Array<qvl_cppUtil::String> addSegments(const qvl_Array<qvl_PolylineData> &polylines,
                                               const qvl_SeismicGeometry &geometry, const qvl_CoordSystem &cs);
    /// Moves the segments of those ids to `target`; returns the ids the
    /// server answers. A nil target is refused first.
    qvl_Array<qvl_cppUtil::String> reassignSegments(const qvl_Array<qvl_cppUtil::String> &ids,
                                                    const qvl_FaultPolylineSet &target);
};

extern template class QVL_API qvl_Array<qvl_FaultPolylineSet>;

#endif
