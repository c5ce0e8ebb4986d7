/*
 * Wraps a remote EpiProject::Project reference as a value whose accessors call through remote()
 * and turn remote exceptions into this library's user or system failures. Nearly every method runs
 * its body inside qvl_failure::run, with a site that names the method and its message, followed by
 * rules that map specific remote exceptions. Equality and ordering go through getId().
 * getIdentifier combines the project name, store installation and store type, and the two
 * session-backed lookups pass that identifier to the session. The static finders run an entity
 * query in a given session and narrow the result to projects, and getProjectsByType also filters
 * by asking each project's data server for its entity types.
 */
#include <qvl/qvl_Project.h>

#include "core/EntityClass.h"
#include "core/EntityFrames.h"
#include "core/wire/IdlText.h"
#include "core/wire/InfoValues.h"

#include <qvl/qvl_EntityQuery.h>
#include <qvl/qvl_Session.h>

#include <EpServer.hh>
#include <EpiProject.hh>

// Explicitly instantiates qvl_Array for projects here, so every member of the template is compiled
// once in this file for all users of project arrays.
template class qvl_Array<qvl_Project>;

namespace {

// The preferences' rule for a user failure of the session: a system
// failure with the same message, whose one trace entry is `prefix`
// followed by every entry of the caught trace; nothing is chained.
auto userAsSystem(const char *prefix)
{
    // The returned rule goes to qvl_failure::run as a trailing argument; getSourcePriority and
    // getPreferredInterpreter pass it with their own prefix texts.
    return QVL_RAISE(qvl_UserException, System, qvl_failure::thrownMessage, qvl_failure::traceAfter(prefix));
}

} // namespace

// Failure texts for the conversions that QVL_DEFINE_ENTITY_CLASS below generates: narrowing one
// entity, going through the entity, narrowing a list of entities, and building a project from a
// stringified reference. Because it is constexpr, the builder chain is evaluated at compile time.
constexpr auto kProjectTexts =
    qvl_entity::Texts()
        .narrowing("Could not narrow the given entity object to a project object. ",
                   "The EpiProject::Project::_narrow came back NULL. ")
        .throughEntity("The EpEntity::Entity came back NULL. ")
        .narrowingAll("Could not narrow the given list of entity objects to a list of project objects. ",
                      "The given entity array contains other types of entities than projects. ")
        .fromString("Couldn't create a project object from given stringified project. ",
                    "Nil reference in getFromString. ")
        .fromStringNamingTheText();

// Generates the entity-class members that tie qvl_Project to the EpiProject Project interface,
// with qvl_Entity named alongside it, and hands them kProjectTexts.
QVL_DEFINE_ENTITY_CLASS(qvl_Project, qvl_Entity, EpiProject, Project, kProjectTexts)

bool qvl_Project::operator==(const qvl_Project &other) const
{
    return qvl_failure::run(QVL_SITE(qvl_Project, operator==, "Could not compare this project with given project. "),
                            [&] {
                                // The other project's id is fetched into a local first, so a
                                // remote failure on either side is reported with this comparison's
                                // message.
                                const qvl_cppUtil::String theirs = other.getId();
                                return getId() == theirs;
                            });
}

bool qvl_Project::operator<(const qvl_Project &other) const
{
    // Orders by id with the same String comparison as ==, so projects sorted with it follow id
    // order and each comparison costs one remote call per side.
    return qvl_failure::run(QVL_SITE(qvl_Project, operator<, "Could not compare this project with given project. "),
                            [&] {
                                const qvl_cppUtil::String theirs = other.getId();
                                return getId() < theirs;
                            });
}

qvl_cppUtil::String qvl_Project::getName() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Project, getName, "Could not return the name of this project. "),
        [&] { return qvl_idl::fromIdl(remote()->getName()); }, QVL_STORE_FAILURE);
}

qvl_cppUtil::String qvl_Project::getDescription() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Project, getDescription, "Could not return the description of this project. "),
        [&] { return qvl_idl::fromIdl(remote()->getDescription()); }, QVL_STORE_FAILURE);
}

void qvl_Project::setDescription(const qvl_cppUtil::String &description)
{
    qvl_failure::run(
        QVL_SITE(qvl_Project, setDescription, "Could not update the description of this project. "),
        [&] { remote()->setDescription(description.value()); }, QVL_STORE_FAILURE,
        QVL_AS_USER(EpEntity::ValidationException));
}

qvl_ProjectIdentifier qvl_Project::getIdentifier() const
{
    // Each call fails with its own message: the identifier adds none.
    const qvl_cppUtil::String name = getName();
    const qvl_cppUtil::String installation = getStoreInstallationName();
    const qvl_cppUtil::String type = getStoreType();
    // The constructor takes type, installation, then name, the reverse of the order in which they
    // were fetched. For example, name "Z", installation "Y" and type "X" give an identifier equal
    // only to one built with all three same parts.
    return qvl_ProjectIdentifier(type, installation, name);
}

qvl_CoordSystem qvl_Project::getCoordinateSystem() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Project, getCoordinateSystem, "Could not find a preferred coordinate system for this prject. "),
        [&] {
            // The _var owns the returned reference and releases it when the lambda ends; wrapOrNil
            // receives only the borrowed pointer from in(), and a nil system is handed to it as is
            // rather than rejected here.
            EpCoordinateService::System_var system = remote()->getCoordinateSystem();
            return wrapOrNil<qvl_CoordSystem>(system.in());
        },
        QVL_STORE_FAILURE);
}

qvl_CoordSystem qvl_Project::getTimeCoordinateSystem() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Project, getTimeCoordinateSystem,
                 "Could not return the preferred time coordinate system for this project. "),
        [&] {
            EpCoordinateService::System_var system = remote()->getTimeCoordinateSystem();
            return wrapOrNil<qvl_CoordSystem>(system.in());
        },
        QVL_STORE_FAILURE);
}

qvl_CoordSystem qvl_Project::getDepthCoordinateSystem() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Project, getDepthCoordinateSystem,
                 "Could not return the preferred depth coordinate system for this project. "),
        [&] {
            EpCoordinateService::System_var system = remote()->getDepthCoordinateSystem();
            return wrapOrNil<qvl_CoordSystem>(system.in());
        },
        QVL_STORE_FAILURE);
}

qvl_SpatialExtent qvl_Project::getSpatialExtent(const qvl_CoordSystem &system) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Project, getSpatialExtent,
                 "Could not return this project's extent in the specified coordinate system. "),
        [&] {
            // A nil argument is sent as the CORBA nil reference instead of being resolved through
            // qvl_RemoteAccess; otherwise sent borrows the reference held by system, so nothing is
            // released here.
            EpCoordinateService::System_ptr sent =
                system.isNil() ? EpCoordinateService::System::_nil()
                               : qvl_RemoteAccess::reference<EpCoordinateService::System>(system);
            EpGeometry::SpatialExtent_var extent = remote()->getExtent(sent);
            // Unlike the project-set extent, a nil system in the reply is refused here by nonNil
            // instead of producing an empty extent.
            qvl_failure::nonNil(extent->cs.in(), "The EpCoordinateService::System came back NULL. ");
            return qvl_SpatialExtent(wrapOrNil<qvl_CoordSystem>(extent->cs.in()),
                                     qvl_CoordPoint(extent->min.x, extent->min.y, extent->min.z),
                                     qvl_CoordPoint(extent->max.x, extent->max.y, extent->max.z));
        },
        QVL_AS_USER(EpCoordinateService::NoKnownTransformException), QVL_STORE_FAILURE);
}

qvl_SpatialExtent qvl_Project::getSpatialExtent() const
{
    // Delegates to the one-argument overload with the default system; corbaAsUnknown in this site
    // applies to what escapes that call, after the overload's own rules have run.
    return qvl_failure::run(QVL_SITE_WITH(qvl_Project, getSpatialExtent,
                                          "Could not return this project's extent in the default coordinate system. ",
                                          qvl_failure::corbaAsUnknown),
                            [&] { return getSpatialExtent(qvl_CoordSystem::getDefaultSystem()); });
}

qvl_Array<qvl_cppUtil::String> qvl_Project::getInterpreters() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Project, getInterpreters,
                 "Could not return a list of interpreters available to the user for this project. "),
        [&] {
            DosTypes::StringSeq_var interpreters = remote()->getInterpreters();
            // The _var keeps ownership of the returned sequence while inout() lends it to
            // takeTexts, so the sequence is freed when the lambda returns.
            return qvl_info::takeTexts(interpreters.inout());
        },
        QVL_STORE_FAILURE);
}

qvl_Array<qvl_cppUtil::String> qvl_Project::getSourcePriority() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Project, getSourcePriority, "Could not return the source priority for project. "),
        [&] { return getSession().getSourcePriority(getIdentifier()); },
        userAsSystem("Caught an qvl_UserException exception in the qvl_Project::getSourcePriority method: "));
}

qvl_cppUtil::String qvl_Project::getPreferredInterpreter() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Project, getPreferredInterpreter,
                 "Could not return the preferred interpreter available to the user for this project. "),
        [&] {
            // The session takes an array of identifiers, so a one-element array is built, and
            // element 0 of the answer is this project's preferred interpreter.
            qvl_Array<qvl_ProjectIdentifier> identifiers(1);
            identifiers.set(0, getIdentifier());
            return getSession().getPreferredInterpreters(identifiers)[0];
        },
        userAsSystem("Caught an qvl_UserException exception in the qvl_Project::getPreferredInterpreter method: "));
}

// ---- Finding projects ----

qvl_Array<qvl_Project> qvl_Project::getProjects(const qvl_Session &session)
{
    return qvl_failure::run(QVL_SITE(qvl_Project, getProjects, "Couldn't return a list of projects in given session. "),
                            [&] {
                                qvl_EntityQuery query(session, getEntityType());
                                query.execute();
                                // Every entity of the project type returned by the query in this
                                // session is converted by the class's narrow; the true argument is
                                // passed as narrow's second parameter.
                                return narrow(query.getEntityResult(), true);
                            });
}

qvl_Project qvl_Project::getProjectByName(const qvl_cppUtil::String &name, const qvl_Session &session)
{
    return qvl_failure::run(
        QVL_SITE(qvl_Project, getProjectByName, "Couldn't return a Project object for given name. "), [&] {
            qvl_EntityQuery query(session, getEntityType());
            const qvl_Array<qvl_Project> projects =
                qvl_entity::queryNamed<qvl_Project>(query, ".name = :prjname", name);
            // No match is a user failure. With several matches, the first in query result order is
            // returned.
            if (projects.size() == 0)
                throw qvl_UserException("Couldn't find a project matching given name ...");
            return projects[0];
        });
}

qvl_Array<qvl_Project> qvl_Project::getProjectsByType(const qvl_Session &session, const qvl_cppUtil::String &entityType)
{
    // The site's message is built at run time so it names the requested type; for "Well" it ends
    // "entity type of 'Well'".
    const qvl_cppUtil::String failure =
        qvl_cppUtil::String("Could not return a list of projects that support entity type of '") + entityType + "'";
    return qvl_failure::run(
        qvl_failure::Site{failure.value(), "qvl_Project::getProjectsByType method. "},
        [&] {
            const qvl_Array<qvl_Project> projects = getProjects(session);
            // Sized for the case where every project qualifies and filled from index 0, with kept
            // as the next free slot; the array is trimmed afterwards.
            qvl_Array<qvl_Project> supporting(projects.size());
            unsigned int kept = 0;
            for (unsigned int i = 0; i < projects.size(); ++i) {
                // Each project's server is fetched and narrowed to DataServer, because that
                // interface is the one asked for the entity type list.
                EpServer::Server_var server = projects[i].remote()->server();
                EpServer::DataServer_var dataServer = EpServer::DataServer::_narrow(server.in());
                // A project without a data server supports no entity type.
                if (CORBA::is_nil(dataServer.in()))
                    continue;
                DosTypes::StringSeq_var types = dataServer->entityTypes();
                for (CORBA::ULong j = 0; j < types->length(); ++j) {
                    // The match is an exact string comparison, and break stops at the first match,
                    // so a project is added at most once even if its server lists the type twice.
                    if (entityType == types[j].in()) {
                        supporting.set(kept++, projects[i]);
                        break;
                    }
                }
            }
            // For example, with 5 projects of which 2 support the type, kept ends at 2 and the
            // array shrinks from 5 to 2; if all 5 match, no resize happens.
            if (kept < supporting.size())
                supporting.setSize(kept);
            return supporting;
        },
        QVL_STORE_FAILURE);
}
