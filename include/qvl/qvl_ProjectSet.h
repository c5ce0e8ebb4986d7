// qvl_ProjectSet: a named set of projects, the scope of sessions and queries.
#ifndef QVL_PROJECTSET_H
#define QVL_PROJECTSET_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_Date.h>
#include <qvl/qvl_ProjectIdentifier.h>
#include <qvl/qvl_ProjectSetInfo.h>
#include <qvl/qvl_PropertyObject.h>
#include <qvl/qvl_SpatialExtent.h>
#include <qvl/qvl_UnitMeasureSet.h>
#include <qvl/qvl_UserInfo.h>

/// A remote project set: a named, owned set of projects with its authorised
/// users and administrators, dates, preferred units and coordinate systems
/// and an extent of interest. Sessions work in one, and entity queries take
/// one as their scope.
///
/// Reading asks the set itself. Every change goes through the administrator
/// that the user's project-set manager hands out for the set's name, looked
/// up afresh on each call (the manager from the user profile, then the set's
/// name, then the administrator); nothing is cached. Sets are found, made,
/// tested for and removed by name through the same manager.
///
/// Copies hold their own reference (see QVL_REMOTE_CLASS). Failures throw
/// qvl_UserException or qvl_SystemException with the member's message, the
/// cause chained; where the manager refuses with an IDL exception, the
/// exception thrown carries that refusal as its one trace entry instead.
class QVL_API qvl_ProjectSet : public qvl_PropertyObject {
    QVL_REMOTE_CLASS(qvl_ProjectSet)
public:
    /// Equal names (two requests). Throws "Could not compare this
    /// ProjectSet with given ProjectSet. ".
    bool operator==(const qvl_ProjectSet &other) const;
    /// This name byte-wise below the other's (two requests); throws as
    /// operator==.
    bool operator<(const qvl_ProjectSet &other) const;

    // Attributes: one request each.

    /// Throws "Could not return the name of this ProjectSet. ".
    qvl_cppUtil::String getName() const;
    /// Throws "Could not return the description of this ProjectSet. ".
    qvl_cppUtil::String getDescription() const;
    /// The owner's user id. Throws "Could not return the name of the owner
    /// of this ProjectSet. ".
    qvl_cppUtil::String getOwner() const;
    /// Throws "Could not determine the public read access flag. ".
    bool getPublicReadAccess() const;
    /// Throws "Could not return the date when this ProjectSet was created. "
    /// (also for a date the server sends out of range).
    qvl_Date getCreatedDate() const;
    /// Throws "Could not return the date when this ProjectSet was last
    /// modified. ".
    qvl_Date getModifiedDate() const;
    /// The set's depth system; when it has none, the process-wide preferred
    /// depth system (possibly nil). Throws "Could not return the preferred
    /// depth coordinate system set on this ProjectSet. ".
    qvl_CoordSystem getPreferredDepthSystem() const;
    /// The same for time: "Could not return the preferred time coordinate
    /// system set on this ProjectSet. ".
    qvl_CoordSystem getPreferredTimeSystem() const;
    /// The set's unit for each measure type, the process-wide default
    /// set's unit where the set has none (one request per unit it has).
    /// Throws "Could not return the Preferred Units set on this ProjectSet. ".
    qvl_UnitMeasureSet getPreferredUnits() const;
    /// The extent of interest; the default extent when the set's has no
    /// coordinate system. Throws "Could not return this ProjectSet's Spatial
    /// Extent. ".
    qvl_SpatialExtent getSpatialExtent() const;

    // Changes, through the administrator.

    /// Throws "Could not update the public read access flag. ".
    void setPublicReadAccess(const bool &flag);
    /// Throws "Could not update the description of this ProjectSet. ".
    void setDescription(const qvl_cppUtil::String &description);
    /// A nil system clears the set's depth system. Throws "Could not update
    /// this ProjectSet's preferred depth coordinate system. ".
    void setPreferredDepthSystem(const qvl_CoordSystem &system);
    /// Throws "Could not update this ProjectSet's preferred time coordinate
    /// system. ".
    void setPreferredTimeSystem(const qvl_CoordSystem &system);
    /// A nil unit clears that measure type. Throws "Could not update this
    /// ProjectSet's set of preferred units. ".
    void setPreferredUnits(const qvl_UnitMeasureSet &units);
    /// Refuses an extent without a coordinate system (qvl_UserException,
    /// after the administrator lookup; nothing is sent). Throws "Could not
    /// update the Spatial Extent of this ProjectSet. ".
    void setSpatialExtent(const qvl_SpatialExtent &extent);

    // Whole sets, by name, through the user's project-set manager.

    /// Deletes the set on the server; this wrapper keeps its reference,
    /// which later calls find gone. Throws "Could not remove this ProjectSet
    /// from Quorvel. ".
    void remove();
    /// Whether the user may see a set of this name: false when the manager
    /// knows none. Throws "Could not determine if a ProjectSet exist, within
    /// Quorvel, for given name. " (also when permission is denied).
    static bool projectSetExist(const qvl_cppUtil::String &name);
    /// Throws "Could not return a ProjectSet object for given name. ".
    static qvl_ProjectSet getProjectSet(const qvl_cppUtil::String &name);
    /// Makes a set owned by the current user, describes it when
    /// `description` is not empty, and returns it as getProjectSet finds it.
    /// Throws "Could not create a ProjectSet object, within Quorvel, for
    /// given name. ".
    static qvl_ProjectSet createProjectSet(const qvl_cppUtil::String &name, const qvl_cppUtil::String &description);
    /// The set of a stringified object reference. Throws "Couldn't create a
    /// ProjectSet object from given stringified ProjectSet. ".
    static qvl_ProjectSet getFromString(const qvl_cppUtil::String &ior);

    // Membership.

    /// The users allowed to use the set, as full records. Throws "Could not
    /// return a list of allowed users of this ProjectSet. ".
    qvl_Array<qvl_UserInfo> getAuthorizedUsers() const;
    /// The administrators, as full records. Throws "Could not return a list
    /// of administrators having the privileges to give users access to this
    /// ProjectSet. ".
    qvl_Array<qvl_UserInfo> getAdministrators() const;
    /// The projects in the set. Throws "Could not return the project
    /// identifiers in this ProjectSet. ".
    qvl_Array<qvl_ProjectIdentifier> getProjects() const;

    /// Adds one project (data-store type, installation name, project name).
    /// Throws "Could not add project to this ProjectSet. ".
    void addProject(const qvl_cppUtil::String &dataStoreType, const qvl_cppUtil::String &dataStoreInstallationName,
                    const qvl_cppUtil::String &projectName);
    void addProject(const qvl_ProjectIdentifier &project);
    /// Adds all in one request, in array order (an empty array still sends
    /// an empty list). Throws "Could not add projects to this ProjectSet. ".
    void addProjects(const qvl_Array<qvl_ProjectIdentifier> &projects);
    /// Removes every entry of the set that equals the project exactly (byte
    /// for byte), one request each; a project not in the set is no error.
    /// Throws "Could not remove project from this ProjectSet. ".
    void removeProject(const qvl_cppUtil::String &dataStoreType, const qvl_cppUtil::String &dataStoreInstallationName,
                       const qvl_cppUtil::String &projectName);
    void removeProject(const qvl_ProjectIdentifier &project);
    /// Removes all in one request, in array order. Throws "Could not remove
    /// projects from this ProjectSet. " (also when the server knows one of
    /// them not).
    void removeProjects(const qvl_Array<qvl_ProjectIdentifier> &projects);

    // Listings for choosing projects and sets.

    /// The data-store type names the shared services know. Throws "Could not
    /// return the data store types. ".
    static qvl_Array<qvl_cppUtil::String> getDataStoreTypes();
    /// The installation names of every data store in which the user has
    /// projects. Throws "Could not return the data store names. ".
    static qvl_Array<qvl_cppUtil::String> getAllDataStoreNames();
    /// The same, only for the data stores of the given types (a type listed
    /// twice gives its names twice). Throws as getAllDataStoreNames.
    static qvl_Array<qvl_cppUtil::String> getDataStoreNames(const qvl_Array<qvl_cppUtil::String> &dataStoreTypes);
    /// The user's projects in the named installations; an installation that
    /// one data store does not know is skipped for that store. Throws
    /// "Could not return the project identifiers. ".
    static qvl_Array<qvl_ProjectIdentifier> getProjects(const qvl_Array<qvl_cppUtil::String> &installationNames);
    /// Every project set's description. Throws "Could not return a list of
    /// ProjectSet info objects.".
    static qvl_Array<qvl_ProjectSetInfo> getProjectSetInfo();
    /// The descriptions of the sets available to the current user. Throws
    /// "Could not return a list of ProjectSet info objects available to
    /// current user. ".
    static qvl_Array<qvl_ProjectSetInfo> getProjectSetInfoByUser();
    /// The set's data-store event channel, read once per held set and then
    /// handed out as copies. Throws "Could not return this ProjectSet's
    /// Event Channel. ".
    qvl_EventChannel getEventChannel() const;

private:
    mutable qvl_EventChannelCache _eventChannel;
};

extern template class QVL_API qvl_Array<qvl_ProjectSet>;

#endif
