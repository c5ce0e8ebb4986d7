/*
 * Wraps the seismic server's 2-D line geometries and the sets that hold them. Each method narrows
 * the held reference to its EpiSeismic interface and makes its requests inside qvl_failure::run,
 * where the site's failure text and the listed clauses turn server and CORBA exceptions into qvl
 * exceptions. A reference that does not narrow gives an empty result for a line, but a set's
 * getName, getProject, getComments and getLineGeometry2ds throw. Annotations are copied field by
 * field between the server's struct and qvl_Line2dAnnotation in both directions. Creation finds a
 * factory on the parent set or project and checks the name through it before asking it to create.
 */
#include <qvl/qvl_LineGeometry2d.h>

#include "seismic/SeismicAccess.h"
#include "seismic/SeismicCreation.h"
#include "seismic/SeismicEntity.h"
#include "seismic/SeismicSites.h"

#include "util/ServiceLookup.h"

#include <EpiProject.hh>
#include <EpiSeismic.hh>

#include <iostream>

// Explicit instantiations, so the array members for these three element types are emitted in this
// file.
template class qvl_Array<qvl_Line2dAnnotation>;
template class qvl_Array<qvl_LineGeometry2d>;
template class qvl_Array<qvl_LineGeometry2dSet>;

namespace es = EpiSeismic;
using qvl_failure::standardClauses;
using qvl_seismic::narrowed;

qvl_Line2dAnnotation::qvl_Line2dAnnotation() = default;

bool qvl_Line2dAnnotation::operator==(const qvl_Line2dAnnotation &other) const
{
    // Every field but traceIndex takes part, so two annotations at different trace indices with
    // the same x, y, CDP and shot point compare equal.
    return x == other.x && y == other.y && cdp == other.cdp && shotPoint == other.shotPoint.value();
}

qvl_Line2dAnnotationCoordinates::qvl_Line2dAnnotationCoordinates() = default;

qvl_Line2dAnnotationCoordinates::qvl_Line2dAnnotationCoordinates(const qvl_Array<qvl_Line2dAnnotation> &given,
                                                                 const qvl_CoordSystem &system)
    : annotations(given), coordSystem(system)
{
}

namespace {

// The refusal texts the entity macros below give qvl_LineGeometry2d; kSetTexts does the same for
// the set class.
constexpr auto kLineTexts =
    QVL_SEISMIC_ENTITY_TEXTS(LineGeometry2d, "Could not narrow the given entity object to a LineGeometry2d object. ",
                             "Could not narrow the given list of entity objects to a list of LineGeometry2d objects. ",
                             "The given entity array contains other types of entities than LineGeometry2d. ",
                             "Couldn't create a LineGeometry2d object from given stringified reference. ");

constexpr auto kSetTexts = QVL_SEISMIC_ENTITY_TEXTS(
    LineGeometry2dSet, "Could not narrow the given entity object to a LineGeometry2dSet object. ",
    "Could not narrow the given list of entity objects to a list of LineGeometry2dSet objects. ",
    "The given entity array contains other types of entities than LineGeometry2dSet. ",
    "Couldn't create a LineGeometry2dSet object from given stringified reference. ");

} // namespace

// The line class is declared on qvl_SeismicGeometry and the set on qvl_Entity, each with its texts
// and its per-project lookup.
QVL_DEFINE_ENTITY_CLASS(qvl_LineGeometry2d, qvl_SeismicGeometry, EpiSeismic, LineGeometry2d, kLineTexts)
QVL_SEISMIC_ENTITY_MEMBERS(qvl_LineGeometry2d, "Could not compare this LineGeometry2d with given LineGeometry2d. ",
                           "Could not compare this LineGeometry2d with given LineGeometry2d. ",
                           getLineGeometry2dsInProject,
                           "Couldn't return any LineGeometry2d objects for given project. ")

QVL_DEFINE_ENTITY_CLASS(qvl_LineGeometry2dSet, qvl_Entity, EpiSeismic, LineGeometry2dSet, kSetTexts)
QVL_SEISMIC_ENTITY_MEMBERS(qvl_LineGeometry2dSet,
                           "Could not compare this LineGeometry2dSet with given LineGeometry2dSet. ",
                           "Could not compare this LineGeometry2dSet with given LineGeometry2dSet. ",
                           getLineGeometry2dSetsInProject,
                           "Couldn't return any LineGeometry2dSet objects for given project. ")

namespace {

// Field-by-field copy of one server annotation, used for every element getAnnotations receives.
qvl_Line2dAnnotation annotationOf(const es::Line2dAnnotation &given)
{
    qvl_Line2dAnnotation annotation;
    annotation.traceIndex = given.traceIndex;
    annotation.x = given.x;
    annotation.y = given.y;
    annotation.cdp = given.cdp;
    annotation.shotPoint = given.shotPoint.in();
    return annotation;
}

// The refusal of a creating factory's BadArgumentsException that also
// reports it on standard error.
struct ReportedBadArguments {
    // The text is the fixed prefix, the site's IDL location and the server's reason joined with no
    // separator, so the location text must end in its own spacing.
    template <class S>
    qvl_cppUtil::String operator()(const EpTypes::BadArgumentsException &e, const S &site) const
    {
        std::cerr << "Caught BadArgumentsException: " << e.reason.in() << std::endl;
        return qvl_cppUtil::String("Caught a EpTypes::BadArgumentsException exception in ") + site.idlLocation() +
               e.reason.in();
    }
};

} // namespace

unsigned int qvl_LineGeometry2d::getNumPositions() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_LineGeometry2d, getNumPositions, "Couldn't return any LineGeometry2d objects for given project. "),
        [&]() -> unsigned int {
            es::LineGeometry2d_var line = narrowed<es::LineGeometry2d>(*this);
            // A reference that does not narrow to a line counts as no positions rather than a
            // failure; getExtent uses this count to decide whether a range covers the whole line.
            return CORBA::is_nil(line.in()) ? 0 : line->getNumTraces();
        },
        qvl_seismic::storeA());
}

qvl_LineGeometry2dSet qvl_LineGeometry2d::getLineGeometry2dSet() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_LineGeometry2d, getLineGeometry2dSet,
                 "Couldn't return any LineGeometry2d objects for given project. "),
        [&] {
            es::LineGeometry2d_var line = narrowed<es::LineGeometry2d>(*this);
            // A reference that does not narrow gives a default set, not an exception.
            if (CORBA::is_nil(line.in()))
                return qvl_LineGeometry2dSet();
            es::LineGeometry2dSet_var set = line->getLineGeometry2dSet();
            return qvl_LineGeometry2dSet(stubOrNull(set.in()), true);
        },
        qvl_seismic::storeA());
}

qvl_Line2dAnnotationCoordinates qvl_LineGeometry2d::getAnnotations(const qvl_CoordSystem &system, unsigned int first,
                                                                   unsigned int last, float length,
                                                                   const qvl_Unit &unit) const
{
    // Named once, both for the located clauses and for the prefix of the StoreException text.
    const char *const function = "qvl_LineGeometry2d::getAnnotations function. ";
    return qvl_failure::run(
        QVL_SITE_WITH(qvl_LineGeometry2d, getAnnotations,
                      "Could not get the Annotations of this LineGeometry2d object. ",
                      standardClauses.locatedAt(qvl_failure::Library | qvl_failure::Corba, function)),
        [&] {
            es::LineGeometry2d_var line = narrowed<es::LineGeometry2d>(*this);
            if (CORBA::is_nil(line.in()))
                return qvl_Line2dAnnotationCoordinates();
            // The unit and the system are narrowed to the interfaces the request takes; getExtent
            // passes a length of 0 with qvl_Unit().
            EpUnitOfMeasureService::Linear_var linear = narrowed<EpUnitOfMeasureService::Linear>(unit);
            EpCoordinateService::System_var target = narrowed<EpCoordinateService::System>(system);
            es::Line2dAnnotationSeq_var answered = line->getAnnotations(target.in(), first, last, length, linear.in());
            // An empty answer gives default coordinates, without `system`, rather than an empty
            // array tagged with it.
            if (answered->length() == 0)
                return qvl_Line2dAnnotationCoordinates();
            // Sized to the answer and filled in the server's order, so index i here is element i
            // of the reply.
            qvl_Array<qvl_Line2dAnnotation> annotations(answered->length());
            for (CORBA::ULong i = 0; i < answered->length(); ++i)
                annotations.set(i, annotationOf(answered[i]));
            return qvl_Line2dAnnotationCoordinates(annotations, system);
        },
        QVL_AS_SYSTEM_TEXT(EpDataStore::StoreException,
                           qvl_failure::prefixedAt("Caught a EpDataStore::StoreException exception in the ", function,
                                                   qvl_failure::ReasonAndDetail())),
        qvl_seismic::badArgumentsAfterLocation(),
        qvl_seismic::noTransform("Caught a EpCoordinateService::NoKnownTransformExceptio exception in "));
}

qvl_CoordinateArray qvl_LineGeometry2d::getExtent(const qvl_CoordSystem &system, unsigned int first,
                                                  unsigned int last) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_LineGeometry2d, getExtent, "Could not get the Extent of this LineGeometry2d object. "),
        [&] {
            es::LineGeometry2d_var line = narrowed<es::LineGeometry2d>(*this);
            if (CORBA::is_nil(line.in()))
                return qvl_CoordinateArray();
            // A nil system falls back to the default system, and the same target is both sent in
            // the request and stamped on the result.
            const qvl_CoordSystem target = system.isNil() ? qvl_CoordSystem::getDefaultSystem() : system;
            EpCoordinateService::System_var narrowedTarget = narrowed<EpCoordinateService::System>(target);
            // A second request, for the number of traces: with 10 positions lastIndex is 9.
            const unsigned int lastIndex = getNumPositions() - 1u;
            // Only a range from the first position to at least the last asks the server for the
            // whole line's extent: first 0 with last 9, or with last 20, takes this path.
            if (first == 0 && last >= lastIndex) {
                EpTypes::PointSeq_var points = line->getExtent(narrowedTarget.in());
                return qvl_seismic::coordinatesOf(target, points.in());
            }
            // An end past the line is pulled back to the last position only when first is not 0:
            // first 2 with last 20 gives end 9, and first 0 with last 5 keeps 5.
            const unsigned int end = first != 0 && last > lastIndex ? lastIndex : last;
            const qvl_Array<qvl_Line2dAnnotation> annotations =
                getAnnotations(target, first, end, 0.0f, qvl_Unit()).annotations;
            // The box starts at the first annotation and widens to take in every one, x and y
            // separately.
            const qvl_Line2dAnnotation start = annotations[0];
            double minX = start.x, maxX = start.x, minY = start.y, maxY = start.y;
            for (unsigned int i = 0; i < annotations.size(); ++i) {
                const qvl_Line2dAnnotation a = annotations[i];
                if (a.x < minX)
                    minX = a.x;
                if (a.y < minY)
                    minY = a.y;
                if (a.x > maxX)
                    maxX = a.x;
                if (a.y > maxY)
                    maxY = a.y;
            }
            // Corners go round the box from (minX, minY) through (maxX, minY) and (maxX, maxY) to
            // (minX, maxY), all at z 0: annotations at (1, 5) and (3, 2) give (1, 2), (3, 2), (3,
            // 5), (1, 5).
            qvl_Array<qvl_CoordPoint> corners(4);
            corners.set(0, qvl_CoordPoint(minX, minY, 0));
            corners.set(1, qvl_CoordPoint(maxX, minY, 0));
            corners.set(2, qvl_CoordPoint(maxX, maxY, 0));
            corners.set(3, qvl_CoordPoint(minX, maxY, 0));
            return qvl_CoordinateArray(target, corners);
        },
        qvl_seismic::storeA(), qvl_seismic::noTransform());
}

qvl_LineGeometry2d qvl_LineGeometry2d::createLineGeometry2d(const qvl_Session &session,
                                                            const qvl_LineGeometry2dSet &set,
                                                            const qvl_cppUtil::String &name,
                                                            const qvl_Line2dAnnotationCoordinates &coordinates)
{
    // The site is made first so that the nil checks below, which run outside qvl_failure::run,
    // throw with its failure text.
    const qvl_failure::Site site =
        QVL_SITE(qvl_LineGeometry2d, createLineGeometry2d, "Could not create new LineGeometry2d . ");
    qvl_entity::refuseNil(session, site.failure);
    qvl_entity::refuseNil(set, site.failure);
    // A BadArgumentsException from the factory becomes a user exception through
    // ReportedBadArguments, which also prints the reason on standard error.
    return qvl_failure::run(
        site,
        [&] {
            // Holders that are not nil can still hold references that do not narrow; each of these
            // is refused with a user exception naming the parameter.
            es::LineGeometry2dSet_var parent = narrowed<es::LineGeometry2dSet>(set);
            if (CORBA::is_nil(parent.in()))
                throw qvl_UserException(site.failure, "qvl_LineGeometry2dSet input parameter is nil. ");
            EpSession::Session_var owner = narrowed<EpSession::Session>(session);
            if (CORBA::is_nil(owner.in()))
                throw qvl_UserException(site.failure, "qvl_Session input parameter is nil. ");
            // The factory is found on the parent set itself, not on the session.
            es::NewLineGeometry2dFactory_var factory = qvl_seismic::factoryOn<es::NewLineGeometry2dFactory>(
                parent.in(), site.failure, "Could not find the NewLineGeometry2dFactory. ");
            // The name is checked through the factory before anything is created, with texts for
            // an invalid, a null and a too long name.
            qvl_seismic::checkName(site.failure, name, factory.in(), "The name of the new line is invalid, ",
                                   "line name is invalid, ", "Input line name is null. ",
                                   "Input line name is too long. ");
            const qvl_Array<qvl_Line2dAnnotation> &given = coordinates.annotations;
            // Built with the size as its maximum and then given that length, so every element
            // exists before it is written.
            es::Line2dAnnotationSeq annotations(given.size());
            annotations.length(given.size());
            for (unsigned int i = 0; i < given.size(); ++i) {
                const qvl_Line2dAnnotation a = given[i];
                annotations[i].traceIndex = a.traceIndex;
                annotations[i].x = a.x;
                annotations[i].y = a.y;
                annotations[i].cdp = a.cdp;
                // A shot point with no value goes as an empty text rather than a null pointer.
                annotations[i].shotPoint = a.shotPoint.value() == nullptr ? "" : a.shotPoint.value();
            }
            // The coordinates must be in a map system; any other kind of system, or none, is
            // refused before the factory is asked.
            EpCoordinateService::MapSystem_var map = narrowed<EpCoordinateService::MapSystem>(coordinates.coordSystem);
            if (CORBA::is_nil(map.in()))
                throw qvl_UserException(site.failure, "Could not get the MapSystem. ");
            es::LineGeometry2d_var made =
                factory->createLineGeometry2d(parent.in(), name.value(), annotations, map.in(), owner.in());
            return qvl_LineGeometry2d(stubOrNull(made.in()), true);
        },
        QVL_AS_USER_TEXT(EpTypes::BadArgumentsException, ReportedBadArguments()), qvl_seismic::storeA());
}

// ---- Line-geometry sets ----

namespace {

// Narrows a set's reference and refuses a nil result with a system exception carrying only
// `refusal`; each caller takes the returned reference into a _var, which releases it.
es::LineGeometry2dSet_ptr setOf(const qvl_LineGeometry2dSet &set, const char *refusal)
{
    es::LineGeometry2dSet_ptr typed = narrowed<es::LineGeometry2dSet>(set);
    if (CORBA::is_nil(typed))
        throw qvl_SystemException(refusal);
    return typed;
}

// The refusal shared by getName, getProject and getComments.
const char *const kNotASet = "Could not narrow to EpiSeismic::LineGeometry2dSet. ";

} // namespace

qvl_cppUtil::String qvl_LineGeometry2dSet::getName() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_LineGeometry2dSet, getName,
                 "Could not compare this LineGeometry2dSet with given LineGeometry2dSet. "),
        [&] {
            es::LineGeometry2dSet_var set = setOf(*this, kNotASet);
            return qvl_seismic::nameOf(set.in());
        },
        qvl_seismic::storeAn());
}

qvl_Project qvl_LineGeometry2dSet::getProject() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_LineGeometry2dSet, getProject,
                 "Could not return the project which this LineGeometry2dSet belongs to. "),
        [&] {
            es::LineGeometry2dSet_var set = setOf(*this, kNotASet);
            return qvl_seismic::projectOf(set.in());
        },
        qvl_seismic::storeAn());
}

qvl_cppUtil::String qvl_LineGeometry2dSet::getComments() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_LineGeometry2dSet, getComments,
                 "Could not compare this LineGeometry2dSet with given LineGeometry2dSet. "),
        [&] {
            es::LineGeometry2dSet_var set = setOf(*this, kNotASet);
            return qvl_seismic::commentsOf(set.in());
        },
        qvl_seismic::storeAn());
}

void qvl_LineGeometry2dSet::setComments(const qvl_cppUtil::String &text)
{
    // Goes straight through remote(), without setOf's narrowing check; the text is sent in the
    // form commentLines makes of it.
    qvl_failure::run(
        QVL_SITE(qvl_LineGeometry2dSet, setComments, "Could not update the general comment of qvl_LineGeometry2dSet. "),
        [&] { remote()->setComments(qvl_seismic::commentLines(text)); }, qvl_seismic::storeAn());
}

qvl_Array<qvl_LineGeometry2d> qvl_LineGeometry2dSet::getLineGeometry2ds() const
{
    const char *const failure = "Couldn't return any LineGeometry2dSet objects for given project. ";
    const char *const remoteLocation = "qvl_LineGeometry2d::getLineGeometry2ds method. ";
    return qvl_failure::run(
        QVL_SITE_WITH(qvl_LineGeometry2dSet, getLineGeometry2ds, failure,
                      standardClauses.locatedAt(qvl_failure::Corba, remoteLocation).idlLocatedAt(remoteLocation)),
        [&] {
            // Here the refusal is the method's own failure text, not kNotASet.
            es::LineGeometry2dSet_var set = setOf(*this, failure);
            es::LineGeometry2dSeq_var lines = set->getLineGeometry2ds();
            // Each returned reference is wrapped in order; a nil one among them is refused with
            // this text.
            return wrapAll<qvl_LineGeometry2d>(lines.in(), "The server answered a nil LineGeometry2d. ");
        },
        qvl_seismic::storeA());
}

qvl_LineGeometry2dSet qvl_LineGeometry2dSet::createNewLineGeometry2dSet(const qvl_Session &session,
                                                                        const qvl_Project &project,
                                                                        const qvl_cppUtil::String &name)
{
    const char *const method = "LineGeometry2dSet::createNewLineGeometry2dSet method. ";
    const qvl_failure::Site site =
        QVL_SITE_WITH(qvl_LineGeometry2dSet, createNewLineGeometry2dSet, "Could not create new LineGeometry2dSet . ",
                      standardClauses.locatedAt(qvl_failure::Corba, method).idlLocatedAt(method));
    // As in createLineGeometry2d, these run outside qvl_failure::run and throw with the site's
    // failure text.
    qvl_entity::refuseNil(session, site.failure);
    qvl_entity::refuseNil(project, site.failure);
    return qvl_failure::run(
        site,
        [&] {
            EpiProject::Project_var target = narrowed<EpiProject::Project>(project);
            if (CORBA::is_nil(target.in()))
                throw qvl_UserException(site.failure, "qvl_Project input parameter is nil. ");
            EpSession::Session_var owner = narrowed<EpSession::Session>(session);
            if (CORBA::is_nil(owner.in()))
                throw qvl_UserException(site.failure, "qvl_Session input parameter is nil. ");
            // The factory is looked up on the project; a project without one is refused with a
            // text saying it cannot create 2-D surveys.
            es::NewLineGeometry2dSetFactory_var factory = qvl_seismic::factoryOn<es::NewLineGeometry2dSetFactory>(
                target.in(), site.failure,
                "Could not find the NewLineGeometry2dSetFactory. This project does not support creating 2D surveys. "
                "LineGeometry2dSet::createNewLineGeometry2dSet method. ");
            qvl_seismic::checkName(site.failure, name, factory.in(), "Survey name is invalid, ",
                                   "Survey name is invalid, ", "Input Survey name is Null. ",
                                   "Input Survey name is too long. ");
            es::LineGeometry2dSet_var made = factory->createLineGeometry2dSet(target.in(), name.value(), owner.in());
            // A nil answer is refused with a system exception, so stubOf is only ever given a
            // reference that is not nil.
            if (CORBA::is_nil(made.in()))
                throw qvl_SystemException(site.failure, "LineGeometry2dSet was NOT created");
            return qvl_LineGeometry2dSet(qvl_RemoteAccess::stubOf(made.in()), true);
        },
        qvl_seismic::badArgumentsAfterMessage(), qvl_seismic::storeA());
}
