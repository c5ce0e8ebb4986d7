// qvl_Session: the user's named working context on the user server.
#ifndef QVL_SESSION_H
#define QVL_SESSION_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_Date.h>
#include <qvl/qvl_ProjectIdentifier.h>
#include <qvl/qvl_PropertyObject.h>
#include <qvl/qvl_SessionInfo.h>
#include <qvl/qvl_UnitMeasureSet.h>

class qvl_Project;
class qvl_ProjectSet;
class qvl_User;

/// A remote session: its name, description, dates, owner, its one project
/// set, the preferred units and coordinate systems, the user's interpreter
/// and source-priority preferences per project, and its named properties
/// (qvl_PropertyObject).
///
/// Nothing is cached: every member asks the server. Where the session
/// leaves a preference unset, the readers fall back to its project set and
/// then to the process-wide defaults (qvl_UnitMeasureSet::getDefaultUnits,
/// qvl_CoordSystem::getPreferredDepthSystem / getPreferredTimeSystem).
///
/// Copies hold their own reference (see QVL_REMOTE_CLASS). Every member
/// throws qvl_SystemException, or qvl_UserException for a failure the
/// caller caused (a missing session, a duplicate name, a bad argument),
/// with the member's message and the cause chained or in the trace.
class QVL_API qvl_Session : public qvl_PropertyObject {
    QVL_REMOTE_CLASS(qvl_Session)
public:
    /// The same remote session: equal UUIDs (two requests).
    bool operator==(const qvl_Session &other) const;
    /// The UUID texts in byte order (two requests).
    bool operator<(const qvl_Session &other) const;

    qvl_cppUtil::String getName() const;
    qvl_cppUtil::String getDescription() const;
    /// The session's UUID as 8-4-4-4-12 lower-case hexadecimal text.
    qvl_cppUtil::String getId() const;
    /// Throws when the server's date is no valid qvl_Date.
    qvl_Date getCreatedDate() const;
    qvl_Date getModifiedDate() const;
    /// The session's project set; nil when it has none.
    qvl_ProjectSet getProjectSet() const;
    /// The user whose session this is; a session without one throws.
    qvl_User getOwner() const;
    /// The session's own system, else its project set's, else the
    /// process-wide preferred system (which may be nil).
    qvl_CoordSystem getPreferredDepthSystem() const;
    qvl_CoordSystem getPreferredTimeSystem() const;
    /// The session's unit for each measure type; where it has none, the
    /// project set's preferred unit, or the process-wide default when the
    /// session has no project set.
    qvl_UnitMeasureSet getPreferredUnits() const;
    /// The projects of the session's project set (an entity query); every
    /// entity found must be a project.
    qvl_Array<qvl_Project> getProjects() const;
    /// One interpreter name per identifier, in their order: the user's
    /// preferred interpreter for that installation and project, or the
    /// empty text. The identifiers' data-store types are not used.
    qvl_Array<qvl_cppUtil::String> getPreferredInterpreters(const qvl_Array<qvl_ProjectIdentifier> &identifiers) const;
    /// The interpreters in the user's order of preference for the
    /// identifier's installation and project; empty when none is set.
    qvl_Array<qvl_cppUtil::String> getSourcePriority(const qvl_ProjectIdentifier &identifier) const;

    /// Writes the description, also an empty one.
    void setDescription(const qvl_cppUtil::String &description);
    /// Makes `projectSet` the session's project set. A nil wrapper is
    /// refused before any request (qvl_UserException).
    void setProjectSet(const qvl_ProjectSet &projectSet);
    /// Writes all thirteen units; a nil unit is sent as "none".
    void setPreferredUnits(const qvl_UnitMeasureSet &units);
    /// A nil system clears the session's own preference.
    void setPreferredDepthSystem(const qvl_CoordSystem &system);
    void setPreferredTimeSystem(const qvl_CoordSystem &system);
    /// Deletes the session on the server; the wrapper becomes nil. When the
    /// server refuses, the wrapper is left as it was.
    void remove();

    /// True when the user has a session of that name, false when the
    /// manager says there is none.
    static bool sessionExist(const qvl_cppUtil::String &name);
    /// The user's session of that name; a missing one throws
    /// qvl_UserException.
    static qvl_Session getSession(const qvl_cppUtil::String &name);
    /// A new session without a project set, its description written.
    static qvl_Session createSession(const qvl_cppUtil::String &name, const qvl_cppUtil::String &description);
    /// The session of a stringified object reference; a reference that is
    /// no session throws qvl_UserException.
    static qvl_Session getFromString(const qvl_cppUtil::String &reference);
    /// What the manager tells of each of the user's sessions, in its order.
    static qvl_Array<qvl_SessionInfo> getSessionInfo();
    /// The session's general event channel, read once per held session and
    /// then handed out as copies (without sides). Throws "Could not return
    /// this Session's Event Channel. ".
    qvl_EventChannel getEventChannel() const;
    /// The session's cursor channel, cached likewise. Throws "Could not
    /// return this Session's Cursor Event Channel. ".
    qvl_EventChannel getCursorEventChannel() const;

private:
    mutable qvl_EventChannelCache _eventChannel;
    mutable qvl_EventChannelCache _cursorChannel;
};

extern template class QVL_API qvl_Array<qvl_Session>;

#endif
