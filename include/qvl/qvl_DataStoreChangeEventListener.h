// qvl_DataStoreChangeEventListener: follows the changes data stores report
// through the shared services' data-store event manager.
#ifndef QVL_DATASTORECHANGEEVENTLISTENER_H
#define QVL_DATASTORECHANGEEVENTLISTENER_H

#include <qvl/Export.h>
#include <qvl/cppUtil/HashMap.h>
#include <qvl/cppUtil/HashSet.h>
#include <qvl/cppUtil/Mutex.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_DataStoreChangeEvent.h>
#include <qvl/qvl_ProjectIdentifier.h>

class qvl_DSEventConsumer;

/// Registers one subscription with the data-store event manager per
/// installation name, each sending the project names (table names, key
/// strings and query types are never sent: they filter on this side only).
/// The manager pushes changes to a consumer the library hosts; each one
/// that decodes as a valid qvl_DataStoreChangeEvent and passes every
/// non-empty filter (query type, installation, project, table, at least one
/// of its key strings) goes to the callback, when set, and then to
/// handleDataStoreChangeEvent. Events of any domain other than
/// "ExplorationProduction" reach no listener.
///
/// Threads: the callback and the handler run on an ORB thread, under the
/// consumer's lock and then this listener's lock. Registering, removing
/// this listener from its consumer and destroying it wait for a dispatch
/// under way, so once unregisterListener or the destructor has returned no
/// dispatch reaches the listener. A derived class that overrides the
/// handler calls unregisterListener first in its own destructor.
///
/// A registered listener must stay where it is: its consumer holds its
/// address. Copies: a copy (construction or assignment) takes the
/// callback, user data, query types, project, table and key lists and the
/// registered and suspended flags, never the installation names, the
/// registration ids or the consumer. A copy of a registered listener
/// therefore reports registered but receives nothing until it is
/// unregistered and registered again; destroying it leaves the original's
/// subscriptions in place.
class QVL_API qvl_DataStoreChangeEventListener {
public:
    typedef void (*CallBack)(const qvl_DataStoreChangeEvent *, void *);

    /// Every list empty; unregistered.
    qvl_DataStoreChangeEventListener();
    /// Empty, then assigned from `other` (see the class comment).
    qvl_DataStoreChangeEventListener(const qvl_DataStoreChangeEventListener &other);
    qvl_DataStoreChangeEventListener(const qvl_Array<qvl_DataStoreChangeEvent::QueryType> &queryTypes,
                                     const qvl_Array<qvl_cppUtil::String> &installationNames,
                                     const qvl_Array<qvl_cppUtil::String> &projectNames,
                                     const qvl_Array<qvl_cppUtil::String> &tableNames);
    /// As above with the one installation name.
    qvl_DataStoreChangeEventListener(const qvl_Array<qvl_DataStoreChangeEvent::QueryType> &queryTypes,
                                     const qvl_cppUtil::String &installationName,
                                     const qvl_Array<qvl_cppUtil::String> &projectNames,
                                     const qvl_Array<qvl_cppUtil::String> &tableNames);
    /// The key strings only: nothing is derived from them (unlike
    /// setKeyStrings), so the listener has no installation and registers
    /// nothing.
    explicit qvl_DataStoreChangeEventListener(const qvl_Array<qvl_cppUtil::String> &keyStrings);
    /// The query types and table names, then setProjects(projects).
    qvl_DataStoreChangeEventListener(const qvl_Array<qvl_DataStoreChangeEvent::QueryType> &queryTypes,
                                     const qvl_Array<qvl_ProjectIdentifier> &projects,
                                     const qvl_Array<qvl_cppUtil::String> &tableNames);
    /// Unregisters (failures go to the "qvl_DSEventConsumer" diagnostic
    /// channel, never out) and lets the consumer go.
    virtual ~qvl_DataStoreChangeEventListener();

    /// See the class comment; self-assignment does nothing. A lock time-out
    /// throws qvl_SystemException.
    qvl_DataStoreChangeEventListener &operator=(const qvl_DataStoreChangeEventListener &other);

    /// Does nothing; override it to receive events.
    virtual void handleDataStoreChangeEvent(const qvl_DataStoreChangeEvent &event);
    /// "DataStoreChangeEvent".
    virtual qvl_cppUtil::String getEventType() const;

    /// Does nothing on a registered listener. Otherwise finds the manager
    /// and registers once per installation name, in order. Throws
    /// qvl_SystemException "Problem retrieving DataStoreEventMgr in
    /// DataStoreChangeEventListener::connect:  " followed by the reason when
    /// the manager cannot be found; the manager's and the ORB's exceptions
    /// pass unchanged. Any failure leaves the listener unregistered with
    /// nothing registered: the subscriptions made before it are ended.
    virtual void registerListener();
    /// Ends every subscription and clears the registered and suspended
    /// flags. A manager that cannot be found is ignored (the ids are kept);
    /// the manager's and the ORB's exceptions pass unchanged.
    virtual void unregisterListener();
    /// True when getEventType() equals `eventType`.
    virtual bool matches(const char *eventType);

    /// Stores both (either may be null), under the lock.
    void setCallBack(CallBack callBack, void *userData);
    /// Replaces the query-type filter; no re-registration.
    void setQueryTypes(const qvl_Array<qvl_DataStoreChangeEvent::QueryType> &queryTypes);
    /// Replaces the table filter; no re-registration.
    void setTableNames(const qvl_Array<qvl_cppUtil::String> &tableNames);
    /// Replaces the key strings. A non-empty list also sets the query types
    /// to QT_UPDATE and QT_DELETE and derives the installation names (the
    /// keys' stores) and project names (each store's projects, a project
    /// of two stores listed twice) in the order of the foundation's hash
    /// containers. Takes no lock; no re-registration.
    void setKeyStrings(const qvl_Array<qvl_cppUtil::String> &keyStrings);
    /// The distinct installations and projects of `projects`; a registered
    /// listener then registers afresh. Failures pass unchanged.
    void setProjects(const qvl_Array<qvl_ProjectIdentifier> &projects);
    /// Stores both lists and empties the key strings; a registered listener
    /// then registers afresh.
    void setProjects(const qvl_Array<qvl_cppUtil::String> &installationNames,
                     const qvl_Array<qvl_cppUtil::String> &projectNames);

    const qvl_Array<qvl_DataStoreChangeEvent::QueryType> &getQueryTypes() const;
    const qvl_Array<qvl_cppUtil::String> &getInstallationNames() const;
    const qvl_Array<qvl_cppUtil::String> &getProjectNames() const;
    const qvl_Array<qvl_cppUtil::String> &getTableNames() const;
    const qvl_Array<qvl_cppUtil::String> &getKeyStrings() const;
    bool registered() const;

    /// Record the suspended state only: delivery goes on unchanged.
    void suspendListener();
    void resumeListener();

    /// The consumer's call for a received CosNotification::StructuredEvent:
    /// decodes, drops an event that is not valid, filters, then the callback
    /// and the handler. Any failure leaves as qvl_SystemException (or
    /// qvl_UserException) "Could not dispatch the received Quorvel Data
    /// Store Changed Event. ".
    void handleEvent(void *structuredEvent);

private:
    void connect();
    void disconnect();
    bool passes(const qvl_DataStoreChangeEvent &event) const;

    qvl_Array<qvl_DataStoreChangeEvent::QueryType> _queryTypes;
    qvl_Array<qvl_cppUtil::String> _projectNames;
    qvl_Array<qvl_cppUtil::String> _tableNames;
    qvl_Array<qvl_cppUtil::String> _keyStrings;
    qvl_Array<qvl_cppUtil::String> _installationNames;
    qvl_cppUtil_HashMap<qvl_cppUtil::String, qvl_cppUtil_HashSet<qvl_cppUtil::String>> _storeProjects;
    qvl_Array<qvl_cppUtil::String> _registrationIds;
    CallBack _callBack = nullptr;
    void *_userData = nullptr;
    qvl_cppUtil::Mutex _lock;
    bool _registered = false;
    bool _suspended = false;
    qvl_DSEventConsumer *_consumer = nullptr;
};

// The consumer keeps its listeners in one of these; elements compare by
// address.
extern template class QVL_API qvl_Array<qvl_DataStoreChangeEventListener *>;

#endif
