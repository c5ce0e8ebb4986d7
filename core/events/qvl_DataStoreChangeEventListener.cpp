/*
 * Filters data store change events for one listener and registers it with the data store event
 * manager. The filters are query types, installation names, project names, table names and key
 * strings, and they are set by the constructors and setters. registerListener calls connect, which
 * adds this listener to its own push consumer and registers that consumer once per installation
 * name, keeping each returned id. The consumer later passes structured events to handleEvent,
 * which builds an event, tests it in passes under _lock, then calls the callback and the
 * overridable handler. disconnect ends the kept registrations; the destructor disconnects, then
 * takes the listener out of the consumer and releases it.
 */
#include <qvl/qvl_DataStoreChangeEventListener.h>

#include "core/events/DataStoreEventManager.h"
#include "core/events/qvl_DSEventConsumer.h"
#include "foundation/Failure.h"
#include "foundation/UnderLock.h"

#include <qvl/cppUtil/Exception.h>
#include <qvl/cppUtil/Key.h>
#include <qvl/cppUtil/KeyParser.h>
#include <qvl/qvl_Connection.h>
#include <qvl/qvl_Debug.h>
#include <qvl/qvl_Exception.h>

#include <EpEventService.hh>

#include <string>

// Explicit instantiation: the member code of the array of listener pointers is generated in this
// unit.
template class qvl_Array<qvl_DataStoreChangeEventListener *>;

using qvl_cppUtil::String;
typedef qvl_cppUtil_HashSet<String> StringSet;

namespace {

using qvl_util::underLock;

// Copies a hash set into an array in the set's iteration order, and an empty set gives an empty
// array. setProjects uses it after the sets have dropped duplicate names.
qvl_Array<String> arrayOf(const StringSet &set)
{
    qvl_Array<String> result;
    StringSet::Iterator it = set.getIterator();
    while (it.next())
        result.addElement(it.getKey());
    return result;
}

// Linear search with operator==. An empty list contains nothing, so passes checks each filter's
// size first, and an empty filter accepts every value.
template <class T>
bool among(const qvl_Array<T> &list, const T &value)
{
    for (unsigned int i = 0; i < list.size(); ++i)
        if (list[i] == value)
            return true;
    return false;
}

// Builds a wire string sequence of the same length; each element is a string_dup copy that the
// sequence then owns.
DosTypes::StringSeq sequenceOf(const qvl_Array<String> &texts)
{
    DosTypes::StringSeq sequence;
    sequence.length(texts.size());
    for (CORBA::ULong i = 0; i < sequence.length(); ++i)
        sequence[i] = CORBA::string_dup(texts[i].value());
    return sequence;
}

// The manager, or the connect failure with the lookup's reason.
EpEventService::DataStoreEventMgr_ptr manager()
{
    try {
        return qvl_util::getDataStoreEventMgr();
    } catch (const EpTypes::FailedOperationException &e) {
        // The message names connect even when the lookup fails inside disconnect, which catches
        // this qvl_SystemException and returns.
        std::string message = "Problem retrieving DataStoreEventMgr in DataStoreChangeEventListener::connect:  ";
        message += e.reason.in();
        throw qvl_SystemException(message.c_str());
    }
}

} // namespace

qvl_DataStoreChangeEventListener::qvl_DataStoreChangeEventListener() = default;

// Built through operator=, which does not copy the consumer, so the copy never shares other's
// consumer.
qvl_DataStoreChangeEventListener::qvl_DataStoreChangeEventListener(const qvl_DataStoreChangeEventListener &other)
{
    *this = other;
}

// Takes every filter at once; nothing is registered until registerListener is called.
qvl_DataStoreChangeEventListener::qvl_DataStoreChangeEventListener(
    const qvl_Array<qvl_DataStoreChangeEvent::QueryType> &queryTypes, const qvl_Array<String> &installationNames,
    const qvl_Array<String> &projectNames, const qvl_Array<String> &tableNames)
    : _queryTypes(queryTypes), _projectNames(projectNames), _tableNames(tableNames),
      _installationNames(installationNames)
{
}

// Single-installation form: the one name becomes the whole installation filter.
qvl_DataStoreChangeEventListener::qvl_DataStoreChangeEventListener(
    const qvl_Array<qvl_DataStoreChangeEvent::QueryType> &queryTypes, const String &installationName,
    const qvl_Array<String> &projectNames, const qvl_Array<String> &tableNames)
    : _queryTypes(queryTypes), _projectNames(projectNames), _tableNames(tableNames)
{
    _installationNames.addElement(installationName);
}

// Sets only the key filter. Unlike setKeyStrings, this does not derive query types or store and
// project names from the keys.
qvl_DataStoreChangeEventListener::qvl_DataStoreChangeEventListener(const qvl_Array<String> &keyStrings)
    : _keyStrings(keyStrings)
{
}

// setProjects splits the identifiers into installation and project name filters with duplicates
// removed.
qvl_DataStoreChangeEventListener::qvl_DataStoreChangeEventListener(
    const qvl_Array<qvl_DataStoreChangeEvent::QueryType> &queryTypes, const qvl_Array<qvl_ProjectIdentifier> &projects,
    const qvl_Array<String> &tableNames)
    : _queryTypes(queryTypes), _tableNames(tableNames)
{
    setProjects(projects);
}

qvl_DataStoreChangeEventListener::~qvl_DataStoreChangeEventListener()
{
    // A destructor must not let exceptions out, so disconnect failures are only logged here.
    try {
        disconnect();
    } catch (const qvl_Exception &e) {
        qvl_DSEventConsumer::debug().print(e.toString().value());
    } catch (...) {
        qvl_DSEventConsumer::debug().print(
            "Caught an Unknown Exception in qvl_DataStoreChangeEventListener::~qvl_DataStoreChangeEventListener\n");
    }
    if (_consumer != nullptr) {
        // Out of the list whatever disconnect did: no dispatch may reach
        // this listener any more.
        try {
            _consumer->removeListener(this);
        } catch (...) {
            qvl_DSEventConsumer::debug().print("Could not remove listener. \n");
        }
        // Released only after removeListener, so the consumer is still alive while the listener
        // leaves it; the pointer is then cleared.
        _consumer->release();
        _consumer = nullptr;
    }
}

qvl_DataStoreChangeEventListener &
qvl_DataStoreChangeEventListener::operator=(const qvl_DataStoreChangeEventListener &other)
{
    if (&other == this)
        return *this;
    // Filters, callback and state flags are copied under this listener's lock, so a dispatch in
    // progress never sees a half-copied set.
    underLock(_lock, [&] {
        _callBack = other._callBack;
        _userData = other._userData;
        _queryTypes = other._queryTypes;
        _projectNames = other._projectNames;
        _tableNames = other._tableNames;
        _keyStrings = other._keyStrings;
        _registered = other._registered;
        _suspended = other._suspended;
        // The consumer stays this listener's own: two listeners never hold
        // one consumer.
    });
    return *this;
}

// The default handler does nothing; a subclass overrides it to act on events that pass the
// filters.
void qvl_DataStoreChangeEventListener::handleDataStoreChangeEvent(const qvl_DataStoreChangeEvent &) {}

String qvl_DataStoreChangeEventListener::getEventType() const
{
    return String("DataStoreChangeEvent");
}

// A second call while registered does nothing. If connect throws, the flags keep their old values.
void qvl_DataStoreChangeEventListener::registerListener()
{
    if (_registered)
        return;
    connect();
    _registered = true;
    _suspended = false;
}

// Both flags are cleared even when disconnect returned early because the manager could not be
// found; the registration ids stay kept in that case.
void qvl_DataStoreChangeEventListener::unregisterListener()
{
    disconnect();
    _registered = false;
    _suspended = false;
}

// A null type never matches; otherwise the text is compared with getEventType.
bool qvl_DataStoreChangeEventListener::matches(const char *eventType)
{
    return eventType != nullptr && getEventType() == eventType;
}

void qvl_DataStoreChangeEventListener::connect()
{
    // The manager is looked up first, so a lookup failure throws before any state changes. Old ids
    // are dropped, not ended: setProjects disconnects first, and registerListener only connects
    // when unregistered.
    EpEventService::DataStoreEventMgr_var eventManager = manager();
    _registrationIds = qvl_Array<String>();
    const DosTypes::StringSeq projects = sequenceOf(_projectNames);
    // Entity and query type sequences are sent empty; query type and table filtering happens
    // locally in passes.
    const DosTypes::StringSeq entities;
    const EpQuery::QueryTypeSeq queryTypes;
    // The consumer is made once, on the connection's object adapter, and reused across reconnects.
    if (_consumer == nullptr)
        _consumer = new qvl_DSEventConsumer(static_cast<PortableServer::POA_ptr>(qvl_Connection::getOa()));
    // Added before any registration, so an event pushed right after the first one already finds
    // this listener.
    _consumer->addListener(this);
    try {
        CosNotifyComm::StructuredPushConsumer_var consumer = _consumer->reference();
        // One registration per installation name, all with the same project list. For example,
        // installations A and B with project P give two ids, each covering P in its own
        // installation.
        for (unsigned int i = 0; i < _installationNames.size(); ++i) {
            CORBA::String_var id = eventManager->registerEventListener(_installationNames[i].value(), projects,
                                                                       entities, queryTypes, consumer.in());
            _registrationIds.addElement(String(id.in()));
        }
    } catch (...) {
        // A refused registration is no half success: what was registered
        // before it is ended, and the failure goes on unchanged.
        for (unsigned int i = 0; i < _registrationIds.size(); ++i) {
            try {
                eventManager->deregisterEventListener(_registrationIds[i].value());
            } catch (...) {
                qvl_DSEventConsumer::debug().print("Could not end a registration made before a failed one.\n");
            }
        }
        _registrationIds = qvl_Array<String>();
        try {
            _consumer->removeListener(this);
        } catch (...) {
            qvl_DSEventConsumer::debug().print("Could not remove listener. \n");
        }
        throw;
    }
}

void qvl_DataStoreChangeEventListener::disconnect()
{
    // Does nothing unless registered. The listener leaves the consumer first, so no event is
    // dispatched to it while its registrations are being ended.
    if (!_registered)
        return;
    if (_consumer != nullptr)
        _consumer->removeListener(this);
    EpEventService::DataStoreEventMgr_var eventManager;
    try {
        eventManager = manager();
    } catch (const qvl_SystemException &) {
        return; // the ids stay for a later try
    }
    // If one deregistration throws, the loop stops and every id stays in _registrationIds,
    // including those already ended.
    for (unsigned int i = 0; i < _registrationIds.size(); ++i)
        eventManager->deregisterEventListener(_registrationIds[i].value());
    _registrationIds = qvl_Array<String>();
}

void qvl_DataStoreChangeEventListener::setCallBack(CallBack callBack, void *userData)
{
    // The callback and its user data are set together under the lock, so handleEvent never sees
    // one without the other.
    underLock(_lock, [&] {
        _callBack = callBack;
        _userData = userData;
    });
}

void qvl_DataStoreChangeEventListener::setQueryTypes(const qvl_Array<qvl_DataStoreChangeEvent::QueryType> &queryTypes)
{
    // Takes effect from the next event and needs no reconnect, because query types are applied
    // only locally in passes.
    underLock(_lock, [&] { _queryTypes = queryTypes; });
}

void qvl_DataStoreChangeEventListener::setTableNames(const qvl_Array<String> &tableNames)
{
    // Like query types, table names are filtered only locally, so no reconnect is made.
    underLock(_lock, [&] { _tableNames = tableNames; });
}

void qvl_DataStoreChangeEventListener::setKeyStrings(const qvl_Array<String> &keyStrings)
{
    // An empty array clears the key filter and leaves the other filters as they were. Otherwise
    // query types become update and delete only, and the installation and project filters are
    // replaced by what the keys name.
    _keyStrings = keyStrings;
    if (keyStrings.size() == 0)
        return;
    _storeProjects = qvl_cppUtil_HashMap<String, StringSet>();
    qvl_Array<qvl_DataStoreChangeEvent::QueryType> queryTypes;
    queryTypes.addElement(qvl_DataStoreChangeEvent::QT_UPDATE);
    queryTypes.addElement(qvl_DataStoreChangeEvent::QT_DELETE);
    _queryTypes = queryTypes;

    qvl_cppUtil::KeyParser parser;
    for (unsigned int i = 0; i < keyStrings.size(); ++i) {
        qvl_cppUtil::Key key(1, "", "");
        // A text that does not read still gives what was read of it.
        (void)parser.parseKey(keyStrings[i].value(), key);
        // Read, add, write back: the store's project set grows key by key, and a repeated project
        // is stored once per store.
        StringSet projects;
        _storeProjects.get(key.store(), projects);
        projects.put(key.project());
        _storeProjects.put(key.store(), projects);
    }

    // Flattened per store. For example, keys in store S1 with projects P1 and P2, plus store S2
    // with P1, give installations S1, S2 and projects P1, P2, P1, so a project shared by two
    // stores appears once for each.
    qvl_Array<String> installationNames;
    qvl_Array<String> projectNames;
    qvl_cppUtil_HashMap<String, StringSet>::Iterator it = _storeProjects.getIterator();
    while (it.next()) {
        installationNames.addElement(it.getKey());
        StringSet::Iterator project = it.getValue().getIterator();
        while (project.next())
            projectNames.addElement(project.getKey());
    }
    // Unlike both setProjects overloads, this does not reconnect while registered.
    _installationNames = installationNames;
    _projectNames = projectNames;
}

void qvl_DataStoreChangeEventListener::setProjects(const qvl_Array<qvl_ProjectIdentifier> &projects)
{
    underLock(_lock, [&] {
        // The sets drop duplicates, and the pairing of installation with project is lost, so each
        // project name matches in every listed installation.
        StringSet installations;
        StringSet projectNames;
        for (unsigned int i = 0; i < projects.size(); ++i) {
            installations.put(projects[i].dataStoreInstallationName);
            projectNames.put(projects[i].projectName);
        }
        _projectNames = arrayOf(projectNames);
        _installationNames = arrayOf(installations);
    });
    // Reregistered outside the lock, for the reason given in the overload below.
    if (_registered) {
        disconnect();
        connect();
    }
}

void qvl_DataStoreChangeEventListener::setProjects(const qvl_Array<String> &installationNames,
                                                   const qvl_Array<String> &projectNames)
{
    underLock(_lock, [&] {
        _installationNames = installationNames;
        _projectNames = projectNames;
        // Clears the key filter, which the other overload leaves as it was.
        _keyStrings = qvl_Array<String>();
    });
    // Registered afresh outside the lock: a dispatch takes the consumer's
    // lock before this one, and connecting takes the consumer's.
    if (_registered) {
        disconnect();
        connect();
    }
}

// Each getter returns a reference to the member, so a later setter changes what the caller sees
// through it.
const qvl_Array<qvl_DataStoreChangeEvent::QueryType> &qvl_DataStoreChangeEventListener::getQueryTypes() const
{
    return _queryTypes;
}

const qvl_Array<String> &qvl_DataStoreChangeEventListener::getInstallationNames() const
{
    return _installationNames;
}

const qvl_Array<String> &qvl_DataStoreChangeEventListener::getProjectNames() const
{
    return _projectNames;
}

const qvl_Array<String> &qvl_DataStoreChangeEventListener::getTableNames() const
{
    return _tableNames;
}

const qvl_Array<String> &qvl_DataStoreChangeEventListener::getKeyStrings() const
{
    return _keyStrings;
}

bool qvl_DataStoreChangeEventListener::registered() const
{
    return _registered;
}

void qvl_DataStoreChangeEventListener::suspendListener()
{
    // Only the flag changes; the registrations and the consumer stay in place.
    _suspended = true;
}

void qvl_DataStoreChangeEventListener::resumeListener()
{
    _suspended = false;
}

// Each non-empty filter must contain the event's value, and an empty filter accepts anything. Keys
// differ: the event passes if any of its keys is among the listener's, so an event with no keys
// fails a non-empty key filter. handleEvent calls this under _lock.
bool qvl_DataStoreChangeEventListener::passes(const qvl_DataStoreChangeEvent &event) const
{
    if (_queryTypes.size() > 0 && !among(_queryTypes, event.getQueryType()))
        return false;
    if (_installationNames.size() > 0 && !among(_installationNames, event.getInstallationName()))
        return false;
    if (_projectNames.size() > 0 && !among(_projectNames, event.getProjectName()))
        return false;
    if (_tableNames.size() > 0 && !among(_tableNames, event.getTableName()))
        return false;
    if (_keyStrings.size() > 0) {
        const qvl_Array<String> &keys = event.getKeyStrings();
        for (unsigned int i = 0; i < keys.size(); ++i)
            if (among(_keyStrings, keys[i]))
                return true;
        return false;
    }
    return true;
}

void qvl_DataStoreChangeEventListener::handleEvent(void *structuredEvent)
{
    // Failures inside are reported through qvl_failure::run with this site text.
    qvl_failure::run(QVL_SITE(qvl_DataStoreChangeEventListener, handleEvent,
                              "Could not dispatch the received Quorvel Data Store Changed Event. "),
                     [&] {
                         const qvl_DataStoreChangeEvent event(structuredEvent);
                         if (!event.isValid()) {
                             qvl_DSEventConsumer::debug().print(
                                 "Dropped a received Data Store Change Event that is not valid.\n");
                             return;
                         }
                         // Validity is checked before the lock is taken. Filtering, the callback
                         // and the handler all run under _lock, so setters wait until the dispatch
                         // ends.
                         qvl_cppUtil::MutexLock lock(_lock);
                         if (!passes(event))
                             return;
                         // The callback runs before the handler, and the event's address is valid
                         // only during this call.
                         if (_callBack != nullptr)
                             _callBack(&event, _userData);
                         handleDataStoreChangeEvent(event);
                     });
}
