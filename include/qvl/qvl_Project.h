// qvl_Project: one project of one data store.
#ifndef QVL_PROJECT_H
#define QVL_PROJECT_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_Entity.h>
#include <qvl/qvl_ProjectIdentifier.h>
#include <qvl/qvl_SpatialExtent.h>

class qvl_Session;

/// A project: a persistent entity (qvl_Entity) with a name, a description,
/// coordinate systems, an extent and the interpreters that work in it; the
/// scope most domain calls take. The user's interpreter and source-priority
/// preferences for the project are asked of the project's session.
///
/// Nothing is cached: every member asks the server. Copies hold their own
/// reference (see QVL_REMOTE_CLASS). Failures throw qvl_SystemException (or
/// qvl_UserException) with the member's message, the cause chained:
/// "Could not narrow the given entity object to a project object. " (narrow;
/// a nil entity fails, an entity of another type fails with "The
/// EpiProject::Project::_narrow came back NULL. "), "Could not narrow the
/// given list of entity objects to a list of project objects. " (narrow of an
/// array), "Couldn't create a project object from given stringified project. "
/// (getFromString; "Nil reference in getFromString. " for an object of
/// another type).
class QVL_API qvl_Project : public qvl_Entity {
    QVL_ENTITY_CLASS(qvl_Project)
public:
    /// The same project: equal UUIDs (two requests).
    bool operator==(const qvl_Project &other) const;
    /// The UUID texts in byte order (two requests).
    bool operator<(const qvl_Project &other) const;

    /// The projects of the session's project set (an entity query).
    static qvl_Array<qvl_Project> getProjects(const qvl_Session &session);
    /// The first project of that name in the session's project set; none
    /// throws qvl_UserException.
    static qvl_Project getProjectByName(const qvl_cppUtil::String &name, const qvl_Session &session);
    /// The session's projects whose data server lists `entityType` among its
    /// entity types, each once, in the order of getProjects.
    static qvl_Array<qvl_Project> getProjectsByType(const qvl_Session &session, const qvl_cppUtil::String &entityType);

    qvl_cppUtil::String getName() const;
    qvl_cppUtil::String getDescription() const;
    void setDescription(const qvl_cppUtil::String &description);
    /// Store type, installation name and project name (three requests, each
    /// failing with its own message).
    qvl_ProjectIdentifier getIdentifier() const;
    /// The project's systems; nil when it has none.
    qvl_CoordSystem getCoordinateSystem() const;
    qvl_CoordSystem getTimeCoordinateSystem() const;
    qvl_CoordSystem getDepthCoordinateSystem() const;
    /// The project's extent in `system` (a nil system is sent as such).
    qvl_SpatialExtent getSpatialExtent(const qvl_CoordSystem &system) const;
    /// The extent in qvl_CoordSystem::getDefaultSystem().
    qvl_SpatialExtent getSpatialExtent() const;
    /// The interpreters available to the user in this project.
    qvl_Array<qvl_cppUtil::String> getInterpreters() const;
    /// The session's source priorities for this project (see
    /// qvl_Session::getSourcePriority).
    qvl_Array<qvl_cppUtil::String> getSourcePriority() const;
    /// The user's preferred interpreter for this project, or the empty text.
    qvl_cppUtil::String getPreferredInterpreter() const;
};

extern template class QVL_API qvl_Array<qvl_Project>;

#endif
