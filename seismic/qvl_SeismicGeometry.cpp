/*
 * Wraps remote seismic surveys. qvl_SeismicGeometry and its 3-D subclass qvl_SeismicGeometry3d are
 * defined by entity macros over their EpiSeismic interfaces. Each accessor narrows itself to the
 * remote interface inside qvl_failure::run, which rewords whatever the body throws using the
 * member's site. Plain geometries answer name, project, comments, datasets and map coordinate
 * systems, and 3-D surveys add line counts, bin-grid systems and an extent. Creating a survey goes
 * through the project's NewSeismicGeometry3dFactory after the session, project, bin grid and name
 * are checked.
 */
#include <qvl/qvl_SeismicDataset.h>
#include <qvl/qvl_SeismicGeometry.h>

#include "seismic/SeismicAccess.h"
#include "seismic/SeismicCreation.h"
#include "seismic/SeismicEntity.h"
#include "seismic/SeismicSites.h"

#include "util/ServiceLookup.h"

#include <EpiProject.hh>
#include <EpiSeismic.hh>

// Explicit instantiations, so the array code for both entity types is emitted in this file.
template class qvl_Array<qvl_SeismicGeometry>;
template class qvl_Array<qvl_SeismicGeometry3d>;

namespace es = EpiSeismic;
using qvl_seismic::narrowed;

namespace {

// Refusal texts the entity macro is given: for narrowing one entity, for narrowing a list, for an
// array holding other entity types, and for a stringified reference that yields no object.
constexpr auto kGeometryTexts =
    QVL_SEISMIC_ENTITY_TEXTS(SeismicGeometry, "Could not narrow the given entity object to a SeismicGeometry object. ",
                             "Could not narrow the given list of entity objects to a list of SeismicGeometry objects. ",
                             "The given entity array contains other types of entities than SeismicGeometry. ",
                             "Couldn't create a SeismicGeometry object from given stringified reference. ");

constexpr auto kGeometry3dTexts = QVL_SEISMIC_ENTITY_TEXTS(
    SeismicGeometry3d, "Could not narrow the given entity object to a SeismicGeometry object. ",
    "Could not narrow the given list of entity objects to a list of SeismicGeometry3d objects. ",
    "The given entity array contains other types of entities than SeismicGeometry3d. ",
    "Couldn't create a SeismicGeometry3d object from given stringified reference. ");

} // namespace

// The macro is given the C++ base, the IDL module and interface, and the texts above. The members
// macro after it takes two comparison messages, the project lookup and that lookup's failure text.
QVL_DEFINE_ENTITY_CLASS(qvl_SeismicGeometry, qvl_Entity, EpiSeismic, SeismicGeometry, kGeometryTexts)
QVL_SEISMIC_ENTITY_MEMBERS(qvl_SeismicGeometry, "Could not compare this SeismicGeometry with given SeismicGeometry. ",
                           "Could not compare this SeismicGeometry with given SeismicGeometry. ",
                           getSeismicGeometrysInProject,
                           "Couldn't return any SeismicGeometry objects for given project. ")

QVL_DEFINE_ENTITY_CLASS(qvl_SeismicGeometry3d, qvl_SeismicGeometry, EpiSeismic, SeismicGeometry3d, kGeometry3dTexts)
QVL_SEISMIC_ENTITY_MEMBERS(qvl_SeismicGeometry3d, "Could not compare this SeismicGeometry with given SeismicGeometry. ",
                           "Could not compare this SeismicGeometry3d with given SeismicGeometry. ",
                           getSeismicGeometry3dsInProject,
                           "Couldn't return any SeismicGeometry3d objects for given project. ")

namespace {

// The geometry's reference, or the refusal a geometry that is none gets.
es::SeismicGeometry_ptr geometryOf(const qvl_SeismicGeometry &geometry)
{
    // A nil narrow result becomes a system exception here, so no caller ever calls the server
    // through a nil reference.
    es::SeismicGeometry_ptr typed = narrowed<es::SeismicGeometry>(geometry);
    if (CORBA::is_nil(typed))
        throw qvl_SystemException("Could not narrow to EpiSeismic::SeismicGeometry. ");
    // The caller owns the returned reference, and each caller below keeps it in a _var, so it is
    // released when the lambda ends, thrown or not.
    return typed;
}

} // namespace

qvl_cppUtil::String qvl_SeismicGeometry::getName() const
{
    // Each accessor below has this shape: the site gives the failure message and its contexts, the
    // lambda does the remote work, and run either returns the lambda's value or throws the
    // reworded failure.
    return qvl_failure::run(
        QVL_SITE(qvl_SeismicGeometry, getName, "getName call failed. "),
        [&] {
            es::SeismicGeometry_var geometry = geometryOf(*this);
            return qvl_seismic::nameOf(geometry.in());
        },
        qvl_seismic::storeAn());
}

qvl_Project qvl_SeismicGeometry::getProject() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_SeismicGeometry, getProject,
                 "Could not return the project which this SeismicGeometry belongs to. "),
        [&] {
            es::SeismicGeometry_var geometry = geometryOf(*this);
            return qvl_seismic::projectOf(geometry.in());
        },
        qvl_seismic::storeAn());
}

qvl_cppUtil::String qvl_SeismicGeometry::getComments() const
{
    return qvl_failure::run(
        QVL_SITE_WITH(
            qvl_SeismicGeometry, getComments, "getComments call failed. ",
            qvl_failure::standardClauses.locatedAt(qvl_failure::User, "qvl_SeismicGeometry:getComments: method. ")),
        [&] {
            es::SeismicGeometry_var geometry = geometryOf(*this);
            return qvl_seismic::commentsOf(geometry.in());
        },
        qvl_seismic::storeAn());
}

qvl_Array<qvl_SeismicDataset> qvl_SeismicGeometry::getSeismicDatasets() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_SeismicGeometry, getSeismicDatasets, "getSeismicDatasets call failed. "),
        [&] {
            es::SeismicGeometry_var geometry = geometryOf(*this);
            // The sequence _var owns the answer and frees it once wrapAll has wrapped its
            // elements.
            es::SeismicDatasetSeq_var datasets = geometry->getSeismicDatasets();
            // A nil element in the answer is refused with this text rather than wrapped.
            return wrapAll<qvl_SeismicDataset>(datasets.in(), "The server answered a nil SeismicDataset. ");
        },
        qvl_seismic::storeAn());
}

qvl_MapSystem qvl_SeismicGeometry::getMapTimeCoordinateSystem() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_SeismicGeometry, getMapTimeCoordinateSystem, "getMapTimeCoordinateSystem call failed. "),
        [&] {
            es::SeismicGeometry_var geometry = geometryOf(*this);
            EpCoordinateService::MapSystem_var system = geometry->getMapTimeCoordinateSystem();
            // The answer goes to wrapOrNil with no nil check here, and the _var releases the
            // remote reference when the lambda returns.
            return wrapOrNil<qvl_MapSystem>(system.in());
        },
        qvl_seismic::storeAn());
}

qvl_MapSystem qvl_SeismicGeometry::getMapDepthCoordinateSystem() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_SeismicGeometry, getMapDepthCoordinateSystem, "getMapDepthCoordinateSystem call failed. "),
        [&] {
            es::SeismicGeometry_var geometry = geometryOf(*this);
            EpCoordinateService::MapSystem_var system = geometry->getMapDepthCoordinateSystem();
            return wrapOrNil<qvl_MapSystem>(system.in());
        },
        qvl_seismic::storeAn());
}

// ---- 3-D surveys ----

namespace {

// A member of a 3-D survey placed at "SeismicGeometry3d::<member> method. "
// in its user, system and store catches (as `owned` says) and at the
// class-prefixed name in the others.
#define QVL_SURVEY_SITE(member, failureText, ownedCatches)                                                             \
    QVL_SITE_WITH(qvl_SeismicGeometry3d, member, failureText,                                                          \
                  qvl_failure::standardClauses.locatedAt(ownedCatches, "SeismicGeometry3d::" #member " method. ")      \
                      .idlLocatedAt("SeismicGeometry3d::" #member " method. "))

// The survey's two counts: an answer of fewer, or a negative count, is
// refused (as the volumes refuse theirs) rather than read as a count of
// about four billion.
unsigned int surveyCount(const qvl_SeismicGeometry3d &survey, CORBA::ULong which)
{
    // A reference that does not narrow to a 3-D survey yields a count of 0 rather than an error,
    // unlike geometryOf.
    es::SeismicGeometry3d_var geometry = narrowed<es::SeismicGeometry3d>(survey);
    if (CORBA::is_nil(geometry.in()))
        return 0;
    // One call answers both counts: index 0 is passed by getNumInlines and index 1 by
    // getNumXlines.
    DosTypes::LongSeq_var counts = geometry->getNumIJ();
    // Checked before indexing, so a short answer never reads past the sequence.
    if (counts->length() < 2)
        throw qvl_SystemException("The server answered fewer than two counts. ");
    // The counts are signed, and without this check -1 would be cast to 4294967295.
    if (counts[which] < 0)
        throw qvl_SystemException("The server answered a negative count. ");
    return static_cast<unsigned int>(counts[which]);
}

// `time` picks the annotation time or depth system. A reference that is not a 3-D survey gives a
// default-constructed system rather than a failure.
qvl_SeismicBinGridSystem binGridOf(const qvl_SeismicGeometry3d &survey, bool time)
{
    es::SeismicGeometry3d_var geometry = narrowed<es::SeismicGeometry3d>(survey);
    if (CORBA::is_nil(geometry.in()))
        return qvl_SeismicBinGridSystem();
    EpCoordinateService::SeismicBinGridSystem_var system =
        time ? geometry->getAnnotationTimeCoordinateSystem() : geometry->getAnnotationDepthCoordinateSystem();
    return wrapOrNil<qvl_SeismicBinGridSystem>(system.in());
}

} // namespace

qvl_SeismicBinGridSystem qvl_SeismicGeometry3d::getSeismicBinGridTimeCS() const
{
    // Library and CORBA catches are placed at the survey member's context, and storeA() is passed
    // as the extra handler, whereas the count members pass storeAn().
    return qvl_failure::run(
        QVL_SURVEY_SITE(getSeismicBinGridTimeCS, "Could not get SeismicBinGridTimeCS of qvl_SeismicBinGridSystem.",
                        qvl_failure::Library | qvl_failure::Corba),
        [&] { return binGridOf(*this, true); }, qvl_seismic::storeA());
}

qvl_SeismicBinGridSystem qvl_SeismicGeometry3d::getSeismicBinGridDepthCS() const
{
    return qvl_failure::run(
        QVL_SURVEY_SITE(getSeismicBinGridDepthCS, "Could not get SeismicBinGridDepthCS of qvl_SeismicBinGridSystem.",
                        qvl_failure::Library | qvl_failure::Corba),
        [&] { return binGridOf(*this, false); }, qvl_seismic::storeA());
}

unsigned int qvl_SeismicGeometry3d::getNumInlines() const
{
    // Only library exceptions get a located clause here, unlike the Library | Corba sites of the
    // bin-grid members.
    return qvl_failure::run(
        QVL_SITE_WITH(
            qvl_SeismicGeometry3d, getNumInlines, "Could not getNumInlines of qvl_SeismicGeometry3d. ",
            qvl_failure::standardClauses.locatedAt(qvl_failure::Library, "SeismicGeometry3d::getNumInlines method. ")),
        [&] { return surveyCount(*this, 0); }, qvl_seismic::storeAn());
}

unsigned int qvl_SeismicGeometry3d::getNumXlines() const
{
    return qvl_failure::run(
        QVL_SITE_WITH(
            qvl_SeismicGeometry3d, getNumXlines, "Could not getNumXlines of qvl_SeismicGeometry3d. ",
            qvl_failure::standardClauses.locatedAt(qvl_failure::Library, "SeismicGeometry3d::getNumXlines method. ")),
        [&] { return surveyCount(*this, 1); }, qvl_seismic::storeAn());
}

qvl_CoordinateArray qvl_SeismicGeometry3d::getExtent(const qvl_CoordSystem &cs) const
{
    // noTransform() is passed as a further handler alongside storeA().
    return qvl_failure::run(
        QVL_SURVEY_SITE(getExtent, "Could not getExtent of this SeismicGeometry3d object.",
                        qvl_failure::Library | qvl_failure::Corba),
        [&] {
            // A reference that is not a 3-D survey gives an empty coordinate array.
            es::SeismicGeometry3d_var geometry = narrowed<es::SeismicGeometry3d>(*this);
            if (CORBA::is_nil(geometry.in()))
                return qvl_CoordinateArray();
            // A nil cs falls back to the survey's time bin-grid system, which is fetched through
            // its own run. The chosen target is also the system the answer is labelled with.
            const qvl_CoordSystem target = cs.isNil() ? qvl_CoordSystem(getSeismicBinGridTimeCS()) : cs;
            EpCoordinateService::System_var system = narrowed<EpCoordinateService::System>(target);
            // The server answers the points in `system`, and coordinatesOf pairs them with target.
            EpTypes::PointSeq_var points = geometry->getExtent(system.in());
            return qvl_seismic::coordinatesOf(target, points.in());
        },
        qvl_seismic::storeA(), qvl_seismic::noTransform());
}

qvl_SeismicGeometry3d qvl_SeismicGeometry3d::createNewSeismicGeometry3d(const qvl_Session &session,
                                                                        const qvl_Project &project,
                                                                        const qvl_cppUtil::String &name,
                                                                        unsigned int numInlines, unsigned int numXlines,
                                                                        qvl_SeismicBinGridSystem binGrid)
{
    // The site is built once, so the nil checks before run and the throws inside the lambda carry
    // the same failure message.
    const qvl_failure::Site site =
        QVL_SURVEY_SITE(createNewSeismicGeometry3d, "Could not create new SeismicGeometry3d . ",
                        qvl_failure::Library | qvl_failure::Corba);
    // A nil session or project is refused before run starts, so these refusals are not reworded by
    // the site.
    qvl_entity::refuseNil(session, site.failure);
    qvl_entity::refuseNil(project, site.failure);
    return qvl_failure::run(
        site,
        [&] {
            // A non-nil wrapper of another interface still fails to narrow, and it is refused with
            // the same text as a nil one.
            EpiProject::Project_var target = narrowed<EpiProject::Project>(project);
            if (CORBA::is_nil(target.in()))
                throw qvl_UserException(site.failure, "qvl_Project input parameter is nil. ");
            EpSession::Session_var owner = narrowed<EpSession::Session>(session);
            if (CORBA::is_nil(owner.in()))
                throw qvl_UserException(site.failure, "qvl_Session input parameter is nil. ");
            EpCoordinateService::SeismicBinGridSystem_var grid =
                narrowed<EpCoordinateService::SeismicBinGridSystem>(binGrid);
            // The bin grid gets no nil check before run; it is refused only here, when it fails to
            // narrow.
            if (CORBA::is_nil(grid.in()))
                throw qvl_UserException(site.failure, "Invalid qvl_SeismicBinGridSystem input parameter. ");
            // A project whose server offers no such factory cannot create surveys, and the refusal
            // says so.
            es::NewSeismicGeometry3dFactory_var factory = qvl_seismic::factoryOn<es::NewSeismicGeometry3dFactory>(
                target.in(), site.failure,
                "Could not find the NewSeismicGeometry3dFactory. This project does not support creating 3D surveys. "
                "SeismicGeometry3d::createNewSeismicGeometry method. ");
            // The name is checked against the factory for being null, too long or otherwise
            // invalid before the creation call.
            qvl_seismic::checkName(site.failure, name, factory.in(), "Survey name is invalid, ",
                                   "Survey name is invalid, ", "Input Survey name is Null. ",
                                   "Input Survey name is too long. ");
            // numInlines and numXlines go to the server as given, with no range check here, zero
            // included.
            es::SeismicGeometry3d_var made = factory->createSeismicGeometry3d(target.in(), name.value(), numInlines,
                                                                              numXlines, grid.in(), owner.in());
            // A nil answer with no exception is still a failure.
            if (CORBA::is_nil(made.in()))
                throw qvl_SystemException(site.failure, "SeismicGeometry3d was NOT created");
            // The new survey is wrapped from the stub of the created reference.
            return qvl_SeismicGeometry3d(qvl_RemoteAccess::stubOf(made.in()), true);
        },
        qvl_seismic::badArgumentsAfterMessage(), qvl_seismic::storeA());
}
