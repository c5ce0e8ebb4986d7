// qvl_WellBoreList: a named, persistent list of well bores of a project.
#ifndef QVL_WELLBORELIST_H
#define QVL_WELLBORELIST_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Date.h>
#include <qvl/qvl_Entity.h>
#include <qvl/qvl_WellBore.h>

class qvl_Project;
class qvl_Session;

/// A bore list: a persistent entity (qvl_Entity) of a project, with a name,
/// a data source and its bores. Adding or removing a bore is announced on
/// the session's event channel (see qvl_WellBoreListDataChangedEvent).
///
/// Nothing is cached: every member asks the server (one request, unless
/// said otherwise). Copies hold their own reference (see QVL_REMOTE_CLASS).
/// Failures throw qvl_SystemException, or qvl_UserException for a value
/// or bore the list refuses or an argument the caller got wrong, with the
/// member's message and the cause in the trace; a nil list fails in every
/// member that asks the server.
class QVL_API qvl_WellBoreList : public qvl_Entity {
    QVL_ENTITY_CLASS(qvl_WellBoreList)
public:
    /// One change of a list: `changeType` 0 when `bore` was added, 1 when it
    /// was removed. A plain value; the bore holds a reference of its own.
    /// Default: 0 and a nil bore.
    struct WellBoreListChange {
        int changeType = 0;
        qvl_WellBore bore;
    };

    /// The same list: equal UUIDs (two requests).
    bool operator==(const qvl_WellBoreList &other) const;
    /// The UUID texts in byte order (two requests).
    bool operator<(const qvl_WellBoreList &other) const;

    /// The lists of `project` (an entity query); every entity found must be
    /// a list. A nil project throws qvl_UserException before any request.
    static qvl_Array<qvl_WellBoreList> getWellBoreListsInProject(const qvl_Project &project);
    /// A new list of `bores` known only to `session`; the two texts go to
    /// the factory in their order. A nil project, then a nil session, throw
    /// qvl_UserException before any request; a nil bore fails once the
    /// factory is found, before any list is made. The caller's bores keep
    /// their own references.
    static qvl_WellBoreList createStorelessWellBoreList(const qvl_Project &project, const qvl_cppUtil::String &first,
                                                        const qvl_cppUtil::String &second,
                                                        const qvl_Array<qvl_WellBore> &bores,
                                                        const qvl_Session &session);
    /// The same in the project's data store, through the factory the
    /// session finds for that store.
    static qvl_WellBoreList createNewWellBoreList(const qvl_Project &project, const qvl_cppUtil::String &first,
                                                  const qvl_cppUtil::String &second,
                                                  const qvl_Array<qvl_WellBore> &bores, const qvl_Session &session);

    /// The list's project; nil when the store names none.
    qvl_Project getProject() const override;
    qvl_cppUtil::String getDataSource() const;
    void setDataSource(const qvl_cppUtil::String &dataSource);
    qvl_cppUtil::String getName() const;
    void setName(const qvl_cppUtil::String &name);

    /// Adds `bore`. A bore the list holds already throws qvl_UserException
    /// with the list's reason; one the list cannot take throws
    /// qvl_SystemException. A nil bore throws qvl_UserException before any
    /// request.
    void addBore(const qvl_WellBore &bore);
    /// Removes `bore`. A bore the list lacks throws qvl_UserException with
    /// the list's reason; a nil bore throws qvl_UserException before any
    /// request.
    void removeBore(const qvl_WellBore &bore);
    /// The bores in the list's order; a nil one among them fails the call.
    qvl_Array<qvl_WellBore> getBores() const;
    /// The date of the last change; `selector` goes to the server as it is.
    /// The empty text gives the null date.
    qvl_Date getLastModified(qvl_cppUtil::String selector) const;
};

extern template class QVL_API qvl_Array<qvl_WellBoreList>;

#endif
