/*
 * Wraps a remote polyline set so callers work with library arrays and coordinate systems. Each
 * method runs its remote work inside qvl_failure::run, whose site names the method and its failure
 * text, and whose trailing handlers turn the listed remote exceptions into library failures.
 * Counts, ids, adds, updates and deletes call the stub from remote() directly. Reads of polyline
 * data go through qvl_shapes::readFromSet, which is given the operation name, a lambda that writes
 * the request arguments, and qvl_shapes::readPolylines to decode the reply.
 */
#include <qvl/qvl_PolylineSetShape.h>

#include "core/DomainRules.h"
#include "core/EntityClass.h"
#include "core/wire/IdlText.h"
#include "core/wire/PointValues.h"
#include "foundation/RemoteAccess.h"
#include "shapes/ShapeValues.h"

#include <EpDataStore.hh>
#include <EpShape.hh>

// Ties qvl_PolylineSetShape, derived from qvl_BaseShape, to the EpShape::PolylineSet stub, with
// qvl_shapes::checkedStub passed as its check.
QVL_DEFINE_REMOTE_CLASS_CHECKED(qvl_PolylineSetShape, qvl_BaseShape, EpShape::PolylineSet, qvl_shapes::checkedStub)

qvl_PolylineSetShape qvl_PolylineSetShape::narrow(const qvl_Entity &entity, bool mustNarrow)
{
    // A nil entity, as a representation without a reference, is no polyline
    // set.
    constexpr auto texts = qvl_entity::Texts()
                               .narrowing("Could not narrow the given entity object to a qvl_PolylineSetShape object. ",
                                          "The EpShape::PolylineSet came back NULL. ")
                               .nilEntityIsOfNoType();
    // With mustNarrow false, the outcome on a mismatch is left to qvl_entity::narrow; texts
    // supplies both the site's failure text and the narrowing texts.
    return qvl_entity::narrow<qvl_PolylineSetShape, EpShape::PolylineSet>(
        entity, mustNarrow, QVL_SITE(qvl_PolylineSetShape, narrow, texts.narrowFailure), texts);
}

unsigned int qvl_PolylineSetShape::getNumPolylines() const
{
    // Only store failures are mapped here, since the call takes no arguments and no coordinate
    // system.
    return qvl_failure::run(
        QVL_SITE(qvl_PolylineSetShape, getNumPolylines, "The getNumPolylines() call failed. "),
        [&] { return static_cast<unsigned int>(remote()->getNumPolylines()); }, qvl_domain::storeFailureWithA());
}

qvl_Array<qvl_cppUtil::String> qvl_PolylineSetShape::getPolylineIds() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_PolylineSetShape, getPolylineIds, "Could not getPolylineIds from PolylineSetShape. "),
        [&] {
            // The _var owns the returned sequence and releases it when the lambda returns, after
            // textsOf has produced the library strings.
            EpShape::PolylineIdSeq_var ids = remote()->getPolylineIds();
            return qvl_idl::textsOf(ids.in());
        },
        qvl_domain::storeFailureWithA());
}

qvl_Array<qvl_PolylineData> qvl_PolylineSetShape::getPolylines(const qvl_CoordSystem &cs) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_PolylineSetShape, getPolylines, "Could not getPolylines from PolylineSetShape. "),
        [&] {
            // Whole-set reads resolve cs with systemOrDefault, whereas the id-based read and all
            // writes use systemAsGiven.
            EpCoordinateService::System_var system = qvl_shapes::systemOrDefault(cs);
            const auto set = remote();
            // The lambda writes only the request arguments, in the operation's parameter order;
            // the system reference is the sole argument here.
            return qvl_shapes::readFromSet<qvl_shapes::SetReadRaises>(
                set.in(), "getPolylines",
                [&](cdrStream &out) { EpCoordinateService::System_Helper::marshalObjRef(system.in(), out); },
                qvl_shapes::readPolylines);
        },
        qvl_domain::storeFailureWithA(), qvl_domain::noTransform());
}

qvl_Array<qvl_PolylineData> qvl_PolylineSetShape::getPolylinesByIds(const qvl_Array<qvl_cppUtil::String> &ids,
                                                                    const qvl_CoordSystem &cs) const
{
    // The handler list also includes badArguments, because the requested ids are sent to the
    // remote side.
    return qvl_failure::run(
        QVL_SITE(qvl_PolylineSetShape, getPolylinesByIds, "Could not getPolylinesByIds of PolylineSetShape. "),
        [&] {
            EpCoordinateService::System_var system = qvl_shapes::systemAsGiven(cs);
            // Ids are converted before remote() is called, so a conversion failure comes before
            // any remote request.
            const EpShape::PolylineIdSeq asked = qvl_idl::sequenceOf<EpShape::PolylineIdSeq>(ids);
            const auto set = remote();
            return qvl_shapes::readFromSet<qvl_shapes::SetReadByIdRaises>(
                set.in(), "getPolylinesByIds",
                [&](cdrStream &out) {
                    // Ids come first and the system second, matching getPolylinesByIds; swapping
                    // them would write a request the operation cannot decode.
                    asked >>= out;
                    EpCoordinateService::System_Helper::marshalObjRef(system.in(), out);
                },
                qvl_shapes::readPolylines);
        },
        qvl_domain::badArguments(), qvl_domain::storeFailureWithA(), qvl_domain::noTransform());
}

qvl_Array<qvl_PolylineData> qvl_PolylineSetShape::getPolylinesByIntersection(const qvl_SpatialExtent3d &box,
                                                                             const qvl_CoordSystem &cs) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_PolylineSetShape, getPolylinesByIntersection,
                 "Could not getPolylinesByIntersection from PolylineSetShape. "),
        [&] {
            EpCoordinateService::System_var system = qvl_shapes::systemOrDefault(cs);
            EpShape::SpatialExtent3d extent;
            // The box's own system is resolved separately from cs, so the query box and the
            // returned points may be in different systems.
            extent.cs = qvl_shapes::systemOrDefault(box.cs);
            extent.min = EpTypes::Point{box.min.x, box.min.y, box.min.z};
            extent.max = EpTypes::Point{box.max.x, box.max.y, box.max.z};
            const auto set = remote();
            return qvl_shapes::readFromSet<qvl_shapes::SetReadRaises>(
                set.in(), "getPolylinesByIntersection",
                [&](cdrStream &out) {
                    // Writes the extent (its system, min and max) before the result system, in the
                    // operation's parameter order.
                    extent >>= out;
                    EpCoordinateService::System_Helper::marshalObjRef(system.in(), out);
                },
                qvl_shapes::readPolylines);
        },
        qvl_domain::badArguments(), qvl_domain::storeFailureWithA(), qvl_domain::noTransform());
}

qvl_Array<qvl_cppUtil::String> qvl_PolylineSetShape::addPolylines(const qvl_Array<qvl_PolylineData> &polylines,
                                                                  const qvl_CoordSystem &cs)
{
    return qvl_failure::run(
        QVL_SITE(qvl_PolylineSetShape, addPolylines, "Could not addPolylines from PolylineSetShape. "),
        [&] {
            EpCoordinateService::System_var system = qvl_shapes::systemAsGiven(cs);
            EpTypes::PointSeqSeq vertices;
            // Only vertices are sent, one inner sequence per input polyline in input order; any
            // ids already on the inputs are ignored, and the ids in the reply are returned.
            vertices.length(polylines.size());
            for (CORBA::ULong i = 0; i < vertices.length(); ++i)
                qvl_points::toIdl(polylines[i].vertices, vertices[i]);
            EpShape::PolylineIdSeq_var ids = remote()->addPolylines(vertices, system.in());
            return qvl_idl::textsOf(ids.in());
        },
        qvl_domain::noTransform("Caught a EpCoordinateService::NoKnownTransformException exception in "),
        qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
}

void qvl_PolylineSetShape::updatePolylines(const qvl_Array<qvl_PolylineData> &polylines, const qvl_CoordSystem &cs)
{
    qvl_failure::run(
        QVL_SITE(qvl_PolylineSetShape, updatePolylines, "Could not updatePolylines from PolylineSetShape. "),
        [&] {
            // Unlike the read paths, this update path maps NoKnownTransformException with its own
            // text, like addPolylines.
            EpCoordinateService::System_var system = qvl_shapes::systemAsGiven(cs);
            EpShape::PolylineDataSeq sent;
            sent.length(polylines.size());
            for (CORBA::ULong i = 0; i < sent.length(); ++i) {
                const qvl_PolylineData polyline = polylines[i];
                // Each polyline is matched on the remote side by its id, so its id must be set;
                // its vertices replace the stored ones.
                sent[i].id = polyline.id.value();
                qvl_points::toIdl(polyline.vertices, sent[i].vertices);
            }
            remote()->updatePolylines(sent, system.in());
        },
        qvl_domain::noTransform("Caught a EpCoordinateService::NoKnownTransformException exception in "),
        qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
}

// There is no coordinate system here, so only bad arguments and store failures are mapped.
void qvl_PolylineSetShape::deletePolylines(const qvl_Array<qvl_cppUtil::String> &ids)
{
    qvl_failure::run(
        QVL_SITE(qvl_PolylineSetShape, deletePolylines, "Could not deletePolylines of PolylineSetShape. "),
        [&] { remote()->deletePolylines(qvl_idl::sequenceOf<EpShape::PolylineIdSeq>(ids)); },
        qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
}
