#include "util/SessionManager.h"

#include "util/Identity.h"
#include "foundation/Orb.h"

#include <qvl/qvl_Debug.h>

#include <EpiTypes.hh>

#include <cstring>

namespace qvl_util {

namespace {

const qvl_Debug &debug()
{
    static const qvl_Debug channel("qvl_util::SessionManager", true);
    return channel;
}

ReferenceCache<EpSession::SessionManager> &managerCache()
{
    static auto *cache = new ReferenceCache<EpSession::SessionManager>;
    return *cache;
}

EpTypes::FailedOperationException failure(const char *reason)
{
    return EpTypes::FailedOperationException(reason);
}

// The manager from the user's profile; nil when the profile names none
// that is a session manager.
EpSession::SessionManager_ptr managerFromProfile()
{
    EpUser::UserProfile_var profile = getUserProfile();
    CORBA::Object_var object = profile->sessionMgr();
    return EpSession::SessionManager::_narrow(object.in());
}

} // namespace

EpSession::SessionManager_ptr getSessionManager()
{
    ReferenceCache<EpSession::SessionManager> &cache = managerCache();
    EpSession::SessionManager_var manager = cache.get();
    if (!CORBA::is_nil(manager.in())) {
        bool gone = true;
        try {
            gone = manager->_non_existent();
        } catch (...) {
        }
        if (gone) {
            cache.drop(manager.in());
            manager = EpSession::SessionManager::_nil();
            debug().print("The cached session manager is gone; looking it up again.\n");
        }
    }
    if (!CORBA::is_nil(manager.in()))
        return manager._retn();

    try {
        manager = managerFromProfile();
        cache.set(manager.in());
        if (CORBA::is_nil(manager.in()))
            throw failure("The Quorvel user profile returned a bad session manager.");
    } catch (const EpTypes::FailedOperationException &) {
        throw;
    } catch (const CORBA::Exception &) {
        throw failure("Could not connect to the Quorvel UserServer");
    } catch (...) {
        throw failure("Unknown exception trying to connnect to the Quorvel UserServer");
    }
    return manager._retn();
}

EpSession::Session_ptr getSession(const char *name)
{
    ReferenceCache<EpSession::SessionManager> &cache = managerCache();
    EpSession::SessionManager_var manager = cache.get();
    if (CORBA::is_nil(manager.in()))
        manager = getSessionManager(); // which fills the cache
    try {
        return manager->getSession(name != nullptr ? name : "");
    } catch (const EpSession::SessionNotExistException &) {
        throw;
    } catch (const EpTypes::BadArgumentsException &) {
        throw;
    } catch (const CORBA::Exception &) {
        throw failure("Could not retrieve the session manager from the Quorvel UserServer");
    } catch (...) {
        throw failure("Unknown exception trying to connnect to the Quorvel UserServer");
    }
}

namespace Session {

CosPropertyService::Properties getInterpreter(EpSession::Session_ptr session)
{
    if (CORBA::is_nil(session))
        throw failure("Null session in qvl_util::Session.getInterpreter");
    CosPropertyService::Properties interpreters;
    try {
        CORBA::Any_var value = session->get_property_value("EpSession::User_Preferred_Interpreter_Role");
        const CosPropertyService::Properties *list = nullptr;
        if (!(value.in() >>= list))
            throw failure("Error, could not get interpreters.");
        interpreters = *list;
    } catch (const EpTypes::FailedOperationException &) {
        throw;
    } catch (const CosPropertyService::PropertyNotFound &) {
        return CosPropertyService::Properties();
    } catch (const CosPropertyService::InvalidPropertyName &) {
        throw failure("Unexpected exception in qvl_util::Session.getInterpreter");
    } catch (const CORBA::Exception &) {
        throw failure("Error, could not get interpreters.");
    } catch (...) {
        throw failure("Unknown exception, could not get interpreters");
    }
    return interpreters;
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

    EpiTypes::StoreSourcePrioritiesSeq stores;
    try {
        CORBA::Any_var value = session->get_property_value("EpiWell::User_Preferred_Source_Priorities");
        const EpiTypes::StoreSourcePrioritiesSeq *read = nullptr;
        if (!(value.in() >>= read))
            throw failure("CORBA exception, when retrieving the interpreter property from the session.");
        stores = *read;
    } catch (const EpTypes::FailedOperationException &) {
        throw;
    } catch (const CosPropertyService::PropertyNotFound &) {
        return new DosTypes::StringSeq;
    } catch (const CosPropertyService::InvalidPropertyName &) {
        throw failure("Unexpected exception in qvl_util::Session.getSourcePriority");
    } catch (const CORBA::Exception &) {
        throw failure("CORBA exception, when retrieving the interpreter property from the session.");
    } catch (...) {
        throw failure("Unknown exception, when retrieving the interpreter property from the session.");
    }

    for (CORBA::ULong s = 0; s < stores.length(); ++s) {
        const EpiTypes::StoreSourcePriorities &store = stores[s];
        if (std::strcmp(store.dataStoreName.in(), dataStoreName) != 0)
            continue;
        if (store.priorities.length() == 0)
            throw failure("No priorities in the session in qvl_util::Session.getSourcePriority");
        for (CORBA::ULong p = 0; p < store.priorities.length(); ++p) {
            if (std::strcmp(store.priorities[p].projectName.in(), projectName) == 0)
                return new DosTypes::StringSeq(store.priorities[p].interpreters);
        }
    }
    return new DosTypes::StringSeq;
}

} // namespace Session

} // namespace qvl_util
