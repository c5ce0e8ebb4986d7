/*
 * Wraps fault segments and the remote EpiInterpretation::FaultPolylineSet that holds them; a
 * qvl_FaultSegment pairs a polyline with its origin, a list of string pairs. Origins alone come
 * back through the generated stub and are turned into pairs by originsOf. Whole segments are read
 * instead by writing the request through qvl_shapes::readFromSet and parsing the reply with
 * readSegments, readSegment, readOrigin and readProperty, after which segmentsOf turns each
 * received origin into pairs. Writing goes the other way: addSegments builds one seismic-geometry
 * origin and sends it with every polyline, and getSegmentsByOrigin turns caller pairs into
 * properties with originProperties.
 */
#include <qvl/qvl_FaultPolylineSet.h>

#include "core/DomainRules.h"
#include "core/EntityClass.h"
#include "core/EntityFrames.h"
#include "core/wire/IdlText.h"
#include "core/wire/PointValues.h"
#include "interpretation/FaultSegments.h"
#include "interpretation/InterpretationTexts.h"
#include "interpretation/InterpretationValues.h"
#include "interpretation/Origins.h"
#include "shapes/ShapeValues.h"
#include "util/SeismicGeometryOrigin.h"
#include "util/ServiceLookup.h"

#include <EpiInterpretation.hh>
#include <EpiSeismic.hh>

#include <memory>
#include <optional>
#include <utility>

// Explicit instantiations of qvl_Array for segments and for sets, emitted in this translation
// unit.
template class qvl_Array<qvl_FaultSegment>;
template class qvl_Array<qvl_FaultPolylineSet>;

// ---- qvl_FaultSegment ----

qvl_FaultSegment::qvl_FaultSegment() = default;
// The defaulted copy members copy a segment member by member, its polyline and its origin pairs
// included.
qvl_FaultSegment::qvl_FaultSegment(const qvl_FaultSegment &other) = default;
qvl_FaultSegment::~qvl_FaultSegment() = default;
qvl_FaultSegment &qvl_FaultSegment::operator=(const qvl_FaultSegment &other) = default;

// Two segments are equal when their polylines and their origin pair arrays both compare equal; no
// id takes part.
bool qvl_FaultSegment::operator==(const qvl_FaultSegment &other) const
{
    return polyline == other.polyline && origin == other.origin;
}

// ---- qvl_FaultPolylineSet ----

constexpr auto kFaultPolylineSetTexts = QVL_INTERPRETATION_TEXTS("FaultPolylineSet");

// Binds qvl_FaultPolylineSet, with base qvl_FeatureRepresentation, to the
// EpiInterpretation::FaultPolylineSet interface.
QVL_DEFINE_ENTITY_CLASS(qvl_FaultPolylineSet, qvl_FeatureRepresentation, EpiInterpretation, FaultPolylineSet,
                        kFaultPolylineSetTexts)

// The segment operations word their store and transform failures with the
// exceptions' short names.
#define QVL_FAULT_SET_RULES                                                                                            \
    qvl_domain::badArguments(), qvl_domain::storeFailure("Caught an StoreException exception in the "),                \
        qvl_domain::noTransform("Caught a NoKnownTransformException exception in the ")

namespace {

// One pair array per received origin, in the server's order. The result is sized to the count
// first and filled by index, so an empty sequence gives an empty array. Each origin goes through
// originPairs: a seismic geometry becomes its data-key text, and a double goes through numberText,
// so a value of 3.0 reads as 3.
qvl_Array<qvl_Array<qvl_StringPair>> originsOf(const EpiInterpretation::FaultSegmentOriginSeq &origins)
{
    qvl_Array<qvl_Array<qvl_StringPair>> result(origins.length());
    for (CORBA::ULong i = 0; i < origins.length(); ++i)
        result.set(i, qvl_interpretation::originPairs(origins[i]));
    return result;
}

// The segments `operation` answers, its arguments written by `write`, read
// from the reply as they come (qvl_interpretation::readSegments), their
// origins read once the reply is.
template <class Raised, class Write>
qvl_Array<qvl_FaultSegment> receiveSegments(EpiInterpretation::FaultPolylineSet_ptr set, const char *operation,
                                            Write write)
{
    // segmentsOf runs on the finished Arrived list, so any request originPairs makes for a
    // geometry's data key is made only after readFromSet has read the whole reply.
    return qvl_interpretation::segmentsOf(
        qvl_shapes::readFromSet<Raised>(set, operation, write, qvl_interpretation::readSegments));
}

// One property of an origin; none for a nameless one of no value.
std::optional<CosPropertyService::Property> readProperty(cdrStream &in)
{
    // The property is read in full from the stream before it is judged, so a dropped property
    // still consumes its bytes.
    CosPropertyService::Property property;
    property <<= in;
    const CORBA::TypeCode_var type = property.property_value.type();
    // Only the pair of an empty name and a null-kind value is dropped: a nameless property that
    // holds a value, or a named one holding null, is kept.
    if (property.property_name[0] == '\0' && type->kind() == CORBA::tk_null)
        return std::nullopt;
    return property;
}

// The properties of an origin, made as they come; none for none.
std::unique_ptr<CosPropertyService::Properties> readOrigin(cdrStream &in)
{
    // A name's length and a value's type code at least.
    constexpr CORBA::ULong leastProperty = 8;
    qvl_reply::Arrived<CosPropertyService::Property> arrived =
        qvl_reply::Arrived<CosPropertyService::Property>::read(in, leastProperty, readProperty);
    // When no property arrived, the origin is null rather than an empty list; segmentsOf then
    // leaves that segment's pairs as default-made.
    if (arrived.size() == 0)
        return nullptr;
    auto origin = std::make_unique<CosPropertyService::Properties>();
    // The list is sized to the count before drain writes each property at the place it hands over.
    origin->length(arrived.size());
    arrived.drain(
        [&](CORBA::ULong place, const CosPropertyService::Property &property) { (*origin)[place] = property; });
    return origin;
}

std::optional<qvl_interpretation::ReceivedSegment> readSegment(cdrStream &in)
{
    // The polyline is read before the origin, the order each segment takes in the reply.
    std::optional<qvl_PolylineData> polyline = qvl_shapes::readPolyline(in);
    std::unique_ptr<CosPropertyService::Properties> origin = readOrigin(in);
    // A segment with neither a polyline nor an origin yields nothing; one with an origin only
    // keeps a default-made polyline.
    if (!polyline && !origin)
        return std::nullopt;
    qvl_interpretation::ReceivedSegment segment;
    if (polyline)
        segment.polyline = *polyline;
    segment.origin = std::move(origin);
    return segment;
}

} // namespace

namespace qvl_interpretation {

qvl_reply::Arrived<ReceivedSegment> readSegments(cdrStream &in)
{
    // An id, a count of vertices and a count of origin properties at least.
    constexpr CORBA::ULong leastSegment = 12;
    // This is the reply reader receiveSegments passes for all three segment reads: getSegments,
    // getSegmentsByIds and getSegmentsByOrigin.
    return qvl_reply::Arrived<ReceivedSegment>::read(in, leastSegment, readSegment);
}

qvl_Array<qvl_FaultSegment> segmentsOf(qvl_reply::Arrived<ReceivedSegment> received)
{
    // Each received segment becomes one qvl_FaultSegment: the polyline is copied, and origin pairs
    // are made only when an origin arrived.
    return received.array<qvl_FaultSegment>([](ReceivedSegment &read) {
        qvl_FaultSegment segment;
        segment.polyline = read.polyline;
        if (read.origin)
            segment.origin = originPairs(*read.origin);
        return segment;
    });
}

} // namespace qvl_interpretation

// Equality and order of sets are by entity id, through sameId and idBefore.
bool qvl_FaultPolylineSet::operator==(const qvl_FaultPolylineSet &other) const
{
    return qvl_entity::sameId(*this, other,
                              QVL_SITE(qvl_FaultPolylineSet, operator==,
                                       "Could not compare this FaultPolylineSet with given FaultPolylineSet. "));
}

bool qvl_FaultPolylineSet::operator<(const qvl_FaultPolylineSet &other) const
{
    return qvl_entity::idBefore(*this, other,
                                QVL_SITE(qvl_FaultPolylineSet, operator<,
                                         "Could not compare this FaultPolylineSet with given FaultPolylineSet. "));
}

// Lists the project's fault polyline sets through listInProject with the project-name clause.
qvl_Array<qvl_FaultPolylineSet> qvl_FaultPolylineSet::getFaultPolylineSetsInProject(const qvl_Project &project)
{
    return qvl_entity::listInProject<qvl_FaultPolylineSet>(
        project,
        QVL_SITE(qvl_FaultPolylineSet, getFaultPolylineSetsInProject,
                 "Couldn't return any FaultPolylineSet objects for given project. "),
        qvl_entity::kProjectNameAttributeClause);
}

qvl_FaultPolylineSet qvl_FaultPolylineSet::createFaultPolylineSet(const qvl_EarthModel &model,
                                                                  const qvl_GeologicFault &fault)
{
    const qvl_failure::Site site =
        QVL_SITE(qvl_FaultPolylineSet, createFaultPolylineSet, "Could not createFaultPolylineSet. ");
    // Model and fault are refused when nil before run is entered. The model is checked again by
    // argumentAs inside run, with a location text for a model that is nil there.
    qvl_entity::refuseNil(model, site.failure);
    qvl_entity::refuseNil(fault, site.failure);
    return qvl_failure::run(
        site,
        [&] {
            EpiInterpretation::EarthModel_var remoteModel =
                qvl_interpretation::argumentAs<EpiInterpretation::EarthModel>(
                    model, site.failure,
                    qvl_failure::locationText("Input parameter qvl_EarthModel is nil in the ", site));
            EpiInterpretation::GeologicFault_var remoteFault =
                EpiInterpretation::GeologicFault::_narrow(qvl_RemoteAccess::object(fault));
            // The factory is found through the model's server by qvl_util::serverFactory; a nil
            // factory throws a system exception whose text is located at this site.
            EpiInterpretation::NewFaultPolylineSetFactory_var factory =
                qvl_util::serverFactory<EpiInterpretation::NewFaultPolylineSetFactory>(remoteModel.in());
            if (CORBA::is_nil(factory.in()))
                throw qvl_SystemException(
                    site.failure,
                    qvl_failure::locationText("couldn't get the NewFaultPolylineSet factory in the ", site));
            // The new set is made for the model and the fault and wrapped through stubOrNull.
            EpiInterpretation::FaultPolylineSet_var created =
                factory->createFaultPolylineSet(remoteModel.in(), remoteFault.in());
            return qvl_FaultPolylineSet(stubOrNull(created.in()), true);
        },
        qvl_domain::noFactory(), qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
}

qvl_PolylineSetShape qvl_FaultPolylineSet::getPolylineSetShape() const
{
    // The set seen as a polyline set shape through qvl_PolylineSetShape::narrow.
    return qvl_PolylineSetShape::narrow(*this, false);
}

qvl_Array<qvl_Array<qvl_StringPair>> qvl_FaultPolylineSet::getSegmentOrigins() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_FaultPolylineSet, getSegmentOrigins, "Could not getSegmentOrigins from FaultPolylineSet. "),
        [&] {
            // All segment origins, as the server lists them, through the generated stub; this
            // reply is not parsed by the readers above.
            EpiInterpretation::FaultSegmentOriginSeq_var origins = remote()->getSegmentOrigins();
            return originsOf(origins.in());
        },
        QVL_FAULT_SET_RULES);
}

qvl_Array<qvl_Array<qvl_StringPair>>
qvl_FaultPolylineSet::getSegmentOriginsByIds(const qvl_Array<qvl_cppUtil::String> &ids) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_FaultPolylineSet, getSegmentOriginsByIds,
                 "Could not getSegmentOriginsByIds from FaultPolylineSet. "),
        [&] {
            // The id texts are packed into an EpShape::PolylineIdSeq for the call; the origins
            // come back in the server's order.
            EpiInterpretation::FaultSegmentOriginSeq_var origins =
                remote()->getSegmentOriginsByIds(qvl_idl::sequenceOf<EpShape::PolylineIdSeq>(ids));
            return originsOf(origins.in());
        },
        QVL_FAULT_SET_RULES);
}

qvl_Array<qvl_FaultSegment> qvl_FaultPolylineSet::getSegments(const qvl_CoordSystem &cs) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_FaultPolylineSet, getSegments, "Could not getSegments from FaultPolylineSet. "),
        [&] {
            // The request is built from the operation name and the bytes the writer puts out, not
            // through a stub call, so the name and the argument order must match the IDL
            // operation. Here the only argument is the coordinate system reference from
            // systemOrDefault.
            EpCoordinateService::System_var system = qvl_shapes::systemOrDefault(cs);
            const auto set = remote();
            return receiveSegments<qvl_shapes::SetReadRaises>(set.in(), "getSegments", [&](cdrStream &out) {
                EpCoordinateService::System_Helper::marshalObjRef(system.in(), out);
            });
        },
        QVL_FAULT_SET_RULES);
}

qvl_Array<qvl_FaultSegment> qvl_FaultPolylineSet::getSegmentsByIds(const qvl_Array<qvl_cppUtil::String> &ids,
                                                                   const qvl_CoordSystem &cs) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_FaultPolylineSet, getSegmentsByIds, "Could not getSegmentsByIds from FaultPolylineSet. "),
        [&] {
            EpCoordinateService::System_var system = qvl_shapes::systemOrDefault(cs);
            // The ids are packed before the writer runs; the writer puts them out ahead of the
            // system, in the operation's parameter order.
            const EpShape::PolylineIdSeq asked = qvl_idl::sequenceOf<EpShape::PolylineIdSeq>(ids);
            const auto set = remote();
            return receiveSegments<qvl_shapes::SetReadByIdRaises>(set.in(), "getSegmentsByIds", [&](cdrStream &out) {
                asked >>= out;
                EpCoordinateService::System_Helper::marshalObjRef(system.in(), out);
            });
        },
        QVL_FAULT_SET_RULES);
}

qvl_Array<qvl_FaultSegment> qvl_FaultPolylineSet::getSegmentsByOrigin(const qvl_Array<qvl_StringPair> &origin,
                                                                      const qvl_CoordSystem &cs) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_FaultPolylineSet, getSegmentsByOrigin, "Could not getSegmentsByOrigin from FaultPolylineSet. "),
        [&] {
            EpCoordinateService::System_var system = qvl_shapes::systemOrDefault(cs);
            // The caller's pairs become a property list before the request is written, by the same
            // rule getRepresentationsByOrigin uses; the writer sends that list, then the system.
            const CosPropertyService::Properties properties = qvl_interpretation::originProperties(origin, *this);
            const auto set = remote();
            return receiveSegments<qvl_shapes::SetReadRaises>(set.in(), "getSegmentsByOrigin", [&](cdrStream &out) {
                properties >>= out;
                EpCoordinateService::System_Helper::marshalObjRef(system.in(), out);
            });
        },
        QVL_FAULT_SET_RULES);
}

qvl_Array<qvl_cppUtil::String> qvl_FaultPolylineSet::addSegments(const qvl_Array<qvl_PolylineData> &polylines,
                                                                 const qvl_SeismicGeometry &geometry,
                                                                 const qvl_CoordSystem &cs)
{
    const qvl_failure::Site site =
        QVL_SITE(qvl_FaultPolylineSet, addSegments, "Could not addSegments for FaultPolylineSet. ");
    // A nil geometry is refused before run; each added segment gets an origin naming it.
    qvl_entity::refuseNil(geometry, site.failure);
    return qvl_failure::run(
        site,
        [&] {
            const auto set = remote();
            EpiSeismic::SeismicGeometry_ptr picked = qvl_RemoteAccess::reference<EpiSeismic::SeismicGeometry>(geometry);
            // The system comes from systemAsGiven, where the reading methods use systemOrDefault.
            EpCoordinateService::System_var system = qvl_shapes::systemAsGiven(cs);
            // Every segment was picked on the one geometry.
            const CosPropertyService::Properties_var origin = qvl_util::makeSeismicGeometryOrigin(picked);
            // Vertices and origins are sized to the polyline count, so no polylines sends two
            // empty sequences. Slot i of each describes polyline i, and the one origin list is
            // copied into every origins slot.
            EpTypes::PointSeqSeq vertices;
            vertices.length(polylines.size());
            EpiInterpretation::FaultSegmentOriginSeq origins;
            origins.length(polylines.size());
            for (CORBA::ULong i = 0; i < vertices.length(); ++i) {
                qvl_points::toIdl(polylines[i].vertices, vertices[i]);
                origins[i] = origin.in();
            }
            // The server's ids for the added segments come back as texts.
            EpShape::PolylineIdSeq_var ids = set->addSegments(vertices, origins, system.in());
            return qvl_idl::textsOf(ids.in());
        },
        QVL_FAULT_SET_RULES);
}

qvl_Array<qvl_cppUtil::String> qvl_FaultPolylineSet::reassignSegments(const qvl_Array<qvl_cppUtil::String> &ids,
                                                                      const qvl_FaultPolylineSet &target)
{
    const qvl_failure::Site site =
        QVL_SITE(qvl_FaultPolylineSet, reassignSegments, "Could not reassignSegments from FaultPolylineSet. ");
    // A nil target set is refused before run. The ids go as an EpShape::PolylineIdSeq with the
    // target's reference, and the ids in the server's reply come back as texts.
    qvl_entity::refuseNil(target, site.failure);
    return qvl_failure::run(
        site,
        [&] {
            EpShape::PolylineIdSeq_var moved =
                remote()->reassignSegments(qvl_idl::sequenceOf<EpShape::PolylineIdSeq>(ids),
                                           qvl_RemoteAccess::reference<EpiInterpretation::FaultPolylineSet>(target));
            return qvl_idl::textsOf(moved.in());
        },
        QVL_FAULT_SET_RULES);
}
