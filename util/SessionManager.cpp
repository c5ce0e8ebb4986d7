/*
 * Gives the user's session manager, sessions by name and two session preferences.
 * getSessionManager probes the process-wide cached manager for existence and, when it is missing
 * or dead, reads the manager from the user profile, keeps it in the cache and fails on nil.
 * getSession takes the cached manager unprobed and only calls getSessionManager to fill the cache.
 * getInterpreter and getSourcePriority each read one session property, extract a typed sequence
 * from the Any and treat a missing property as empty. Each remote step runs inside
 * internal_failure::run, which turns exceptions other than the listed ones into
 * EpTypes::FailedOperationException with one of its two texts.
 */
#include "util/SessionManager.h"

#include "util/UserProfile.h"
#include "util/InternalFailure.h"
#include "util/ProbedCache.h"

#include <qvl/qvl_Debug.h>

#include <EpiTypes.hh>

#include <cstring>

namespace qvl_util {

namespace {

const qvl_Debug &sessionManagerDebug()
{
    // Made on first use, so the order of static initialisation does not matter.
    static const qvl_Debug channel("qvl_util::SessionManager", true);
    return channel;
}

ProbedCache<EpSession::SessionManager> &managerCache()
{
    // Allocated once and never destroyed, so the cache stays usable even from code running during
    // static destruction.
    static auto *cache = new ProbedCache<EpSession::SessionManager>;
    return *cache;
}

using internal_failure::failure;

// The manager from the user's profile; nil when the profile names none
// that is a session manager.
EpSession::SessionManager_ptr managerFromProfile()
{
    EpUser::UserProfile_var profile = getUserProfile();
    CORBA::Object_var object = profile->sessionMgr();
    // Nil both when the profile holds no reference and when it refers to an object of another
    // kind.
    return EpSession::SessionManager::_narrow(object.in());
}

} // namespace

EpSession::SessionManager_ptr getSessionManager()
{
    ProbedCache<EpSession::SessionManager> &cache = managerCache();
    // A manager whose object no longer exists is as dead as one that does
    // not answer.
    EpSession::SessionManager_var manager = cache.live(probeExistence, [] {
        sessionManagerDebug().print("The cached session manager is gone; looking it up again.\n");
    });
    if (!CORBA::is_nil(manager.in()))
        return manager._retn();

    // FailedOperationException raised by the profile passes through, so the profile's own text
    // reaches the caller.
    return internal_failure::run(
        {"Could not connect to the Quorvel UserServer",
         "Unknown exception trying to connnect to the Quorvel UserServer"},
        [&] {
            manager = managerFromProfile();
            cache.keep(manager.in());
            if (CORBA::is_nil(manager.in()))
                throw failure("The Quorvel user profile returned a bad session manager.");
            // _retn hands the reference to the caller and leaves manager empty, so nothing is
            // released twice.
            return manager._retn();
        },
        internal_failure::passes<EpTypes::FailedOperationException>());
}

EpSession::Session_ptr getSession(const char *name)
{
    // Trusted without a probe: only getSessionManager probes the manager.
    EpSession::SessionManager_var manager = managerCache().trusted();
    if (CORBA::is_nil(manager.in()))
        manager = getSessionManager(); // which fills the cache
    // A null name is sent as the empty string, since a CORBA string argument cannot be null.
    return internal_failure::run(
        {"Could not retrieve the session manager from the Quorvel UserServer",
         "Unknown exception trying to connnect to the Quorvel UserServer"},
        [&] { return manager->getSession(name != nullptr ? name : ""); },
        internal_failure::passes<EpSession::SessionNotExistException>(),
        internal_failure::passes<EpTypes::BadArgumentsException>());
}

namespace Session {

CosPropertyService::Properties getInterpreter(EpSession::Session_ptr session)
{
    if (CORBA::is_nil(session))
        throw failure("Null session in qvl_util::Session.getInterpreter");
    return internal_failure::run(
        {"Error, could not get interpreters.", "Unknown exception, could not get interpreters"},
        [&] {
            CORBA::Any_var value = session->get_property_value("EpSession::User_Preferred_Interpreter_Role");
            const CosPropertyService::Properties *list = nullptr;
            // Extraction into a const pointer leaves the data owned by the Any, so the list is
            // copied out below before value is released.
            if (!(value.in() >>= list))
                throw failure("Error, could not get interpreters.");
            return *list;
        },
        internal_failure::passes<EpTypes::FailedOperationException>(),
        internal_failure::answered<CosPropertyService::PropertyNotFound>(
            [](const CosPropertyService::PropertyNotFound &) { return CosPropertyService::Properties(); }),
        internal_failure::becomes<CosPropertyService::InvalidPropertyName>(
            "Unexpected exception in qvl_util::Session.getInterpreter"));
}

DosTypes::StringSeq *getSourcePriority(EpSession::Session_ptr session, const char *dataStoreName,
                                       const char *projectName)
{
    if (projectName == nullptr)
        throw failure("Null project name in qvl_util::Session.getSourcePriority");
    if (dataStoreName == nullptr)
        throw failure("Null dataStoreName in qvl_util::Session.getSourcePriority");
    if (CORBA::is_nil(session))
        throw failure("Null session in qvl_util::Session.getSourcePriority");

    // No property: no store entries, so no interpreters.
    const EpiTypes::StoreSourcePrioritiesSeq stores = internal_failure::run(
        {"CORBA exception, when retrieving the interpreter property from the session.",
         "Unknown exception, when retrieving the interpreter property from the session."},
        [&] {
            CORBA::Any_var value = session->get_property_value("EpiWell::User_Preferred_Source_Priorities");
            const EpiTypes::StoreSourcePrioritiesSeq *read = nullptr;
            if (!(value.in() >>= read))
                throw failure("CORBA exception, when retrieving the interpreter property from the session.");
            // The sequence is copied out while value still owns the data.
            return *read;
        },
        internal_failure::passes<EpTypes::FailedOperationException>(),
        internal_failure::answered<CosPropertyService::PropertyNotFound>(
            [](const CosPropertyService::PropertyNotFound &) { return EpiTypes::StoreSourcePrioritiesSeq(); }),
        internal_failure::becomes<CosPropertyService::InvalidPropertyName>(
            "Unexpected exception in qvl_util::Session.getSourcePriority"));

    // Every store entry with a matching name is searched, in order, until a project matches.
    for (CORBA::ULong s = 0; s < stores.length(); ++s) {
        const EpiTypes::StoreSourcePriorities &store = stores[s];
        if (std::strcmp(store.dataStoreName.in(), dataStoreName) != 0)
            continue;
        // A matching store entry with no projects ends the search with a failure even when a later
        // entry of the same name would match: for stores [{"A", []}, {"A", [P]}] and store "A",
        // the first entry throws.
        if (store.priorities.length() == 0)
            throw failure("No priorities in the session in qvl_util::Session.getSourcePriority");
        for (CORBA::ULong p = 0; p < store.priorities.length(); ++p) {
            if (std::strcmp(store.priorities[p].projectName.in(), projectName) == 0)
                return new DosTypes::StringSeq(store.priorities[p].interpreters);
        }
    }
    // No matching store or project, including an absent property, gives an empty sequence rather
    // than null.
    return new DosTypes::StringSeq;
}

} // namespace Session

} // namespace qvl_util
