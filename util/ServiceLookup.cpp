/*
 * Finds services of the shared server through its factory finder and keeps one reference per
 * interface in a ProbedCache. A cheap remote call, the probe, checks a cached reference before it
 * is reused. cachedService supplies the cache with its lookup and its log line, while each get
 * function gives the probe and the message for a failed lookup. The session lookups build a
 * CosLifeCycle key from the parts given and ask the session for factories. makeCurrentDate returns
 * the local time as an EpTypes::Date.
 */
#include "util/ServiceLookup.h"

#include "util/Bootstrap.h"
#include "util/InternalFailure.h"
#include "util/ProbedCache.h"

#include <qvl/qvl_Debug.h>

#include <ctime>
#include <iostream>

namespace qvl_util {

namespace {

const qvl_Debug &lookupDebug()
{
    static const qvl_Debug channel("qvl_util::ServiceLookup", true);
    return channel;
}

template <class Interface>
ProbedCache<Interface> &cacheOf()
{
    // There is one cache per Interface, allocated on first use and never deleted, so it outlives
    // the destructors of other statics.
    static auto *cache = new ProbedCache<Interface>;
    return *cache;
}

bool given(const char *text)
{
    // Null and empty text both count as not given.
    return text != nullptr && *text != '\0';
}

// Whether the shared server's own failure reaches the caller of a cached
// service, or only the service's message does.
enum class SharedServerFailure { Swallowed, Passed };

// The cached service of `Interface`: probed when cached, looked up again
// when missing or dead.
template <class Interface, class Probe>
typename Interface::_ptr_type cachedService(Probe probe, const char *message, SharedServerFailure sharedServerFailure)
{
    typename Interface::_var_type service = cacheOf<Interface>().get(
        probe,
        [&]() -> typename Interface::_ptr_type {
            try {
                EpServer::Server_var server = getSharedServer();
                CORBA::Object_var factory = findFactory(server.in(), Interface::_PD_repoId);
                // _narrow yields nil when the factory is not of this interface, and that nil ends
                // in the message exception below.
                return Interface::_narrow(factory.in());
            } catch (const EpTypes::FailedOperationException &) {
                // With Passed, the shared server's FailedOperationException reaches the caller. Of
                // the callers in this file, only getAliasService asks for it.
                if (sharedServerFailure == SharedServerFailure::Passed)
                    throw;
            } catch (...) {
                // Why the lookup failed is not the caller's concern: the
                // service's own message below says what is missing.
            }
            return Interface::_nil();
        },
        [] { lookupDebug().printf("A cached %s did not answer; looking it up again.\n", Interface::_PD_repoId); });
    // A nil result from the cache, from any cause, throws the service's own message.
    if (CORBA::is_nil(service.in()))
        throw EpTypes::FailedOperationException(message);
    // _retn hands the caller the reference, and the caller must release it.
    return service._retn();
}

} // namespace

CosLifeCycle::Key *makeFactoryKey(const char *storeName, const char *factoryType, const char *factoryInterface)
{
    // Each part is paired with its kind label. Parts not given are left out, so a key holds zero
    // to three elements. Example: only a repository id gives one element, with that id and kind
    // "factory interface".
    const char *const values[][2] = {
        {storeName, "store name"},
        {factoryType, "factory type"},
        {factoryInterface, "factory interface"},
    };
    CosLifeCycle::Key_var key = new CosLifeCycle::Key;
    CORBA::ULong count = 0;
    for (const auto &value : values)
        if (given(value[0]))
            ++count;
    key->length(count);
    CORBA::ULong at = 0;
    for (const auto &value : values) {
        if (!given(value[0]))
            continue;
        key[at].id = value[0];
        key[at].kind = value[1];
        ++at;
    }
    return key._retn();
}

CORBA::Object_ptr findFactory(EpServer::Server_ptr server, const char *repositoryId)
{
    // A nil server or a missing id throws NoFactory with an empty key, before any remote call.
    if (CORBA::is_nil(server) || !given(repositoryId))
        throw CosLifeCycle::NoFactory(CosLifeCycle::Key());
    CosLifeCycle::FactoryFinder_var finder = server->getLocalFactoryFinder();
    if (CORBA::is_nil(finder.in()))
        throw CosLifeCycle::NoFactory(CosLifeCycle::Key());
    CosLifeCycle::Key_var key = makeFactoryKey(nullptr, nullptr, repositoryId);
    CosLifeCycle::Factories_var factories = finder->find_factories(key.in());
    if (factories->length() == 0)
        throw CosLifeCycle::NoFactory(key.in());
    // Only the first factory found is returned. It is duplicated because Factories_var releases
    // its own references.
    return CORBA::Object::_duplicate(factories[0].in());
}

EpCoordinateService::Finder_ptr getCoordinateFinder()
{
    // Each probe makes one remote call and discards the result; only whether the call completes
    // matters.
    return cachedService<EpCoordinateService::Finder>(
        [](EpCoordinateService::Finder_ptr finder) { DosTypes::UUID_var id = finder->id(); },
        "Error in getFinder; cannot resolve 'EpCoordinateService::Finder' service.", SharedServerFailure::Swallowed);
}

EpCoordinateService::Factory_ptr getCoordinateFactory()
{
    return cachedService<EpCoordinateService::Factory>(
        [](EpCoordinateService::Factory_ptr factory) {
            EpCoordinateService::GeographicalSystem_var system = factory->WGS84();
        },
        "Error in getFactory; cannot resolve 'EpCoordinateService::Factory' service.", SharedServerFailure::Swallowed);
}

EpProject::DataStoreDescriptorFinder_ptr getDataStoreDescriptorFinder()
{
    return cachedService<EpProject::DataStoreDescriptorFinder>(
        [](EpProject::DataStoreDescriptorFinder_ptr finder) {
            DosTypes::StringSeq_var types = finder->dataStoreTypes();
        },
        "Error in getFinder; cannot resolve 'EpProject::DataStoreDescriptorFinder' service.",
        SharedServerFailure::Swallowed);
}

EpReferenceValueService::ReferenceValueService_ptr getReferenceValueService()
{
    return cachedService<EpReferenceValueService::ReferenceValueService>(
        [](EpReferenceValueService::ReferenceValueService_ptr service) {
            CORBA::String_var version = service->version();
        },
        "Error in getFinder; cannot resolve 'EpReferenceValueService::ReferenceValueService' service.",
        SharedServerFailure::Swallowed);
}

EpUser::AliasService_ptr getAliasService()
{
    return cachedService<EpUser::AliasService>(
        [](EpUser::AliasService_ptr service) { EpServer::Server_var server = service->theServer(); },
        "Cannot connect to the Quorvel user alias ervice. Are the Quorvel shared services running?",
        SharedServerFailure::Passed);
}

EpUser::UserProfileRepository_ptr getUserProfileRepository()
{
    // This lookup is not cached: each call asks the shared server again, its failures pass
    // unchanged, and a wrong type narrows to nil.
    EpServer::Server_var server = getSharedServer();
    CORBA::Object_var factory = findFactory(server.in(), EpUser::UserProfileRepository::_PD_repoId);
    return EpUser::UserProfileRepository::_narrow(factory.in());
}

CORBA::Object_ptr findSessionFactory(EpSession::Session_ptr session, const char *factoryType, const char *storeName,
                                     const char *factoryInterface)
{
    CosLifeCycle::Key_var key = makeFactoryKey(storeName, factoryType, factoryInterface);
    // A nil session is reported on standard error and then throws, before any remote call.
    if (CORBA::is_nil(session)) {
        std::cerr << "Session object is_nil, can not find factories" << std::endl;
        throw EpTypes::FailedOperationException("Error trying to find factory");
    }
    return internal_failure::run(
        {"Error trying to find factory", "Unknown exception trying to find factory"},
        [&] {
            CosLifeCycle::Factories_var factories = session->find_factories(key.in());
            if (factories->length() == 0)
                throw CosLifeCycle::NoFactory(key.in());
            return CORBA::Object::_duplicate(factories[0].in());
        },
        internal_failure::becomes<CosLifeCycle::NoFactory>("No factories met the search criteria"));
}

CORBA::Object_ptr findStoreFactory(EpSession::Session_ptr session, const char *factoryInterface,
                                   const char *factoryType, const char *storeName)
{
    // Only the argument order differs: interface, type and store are passed on as type, store and
    // interface.
    return findSessionFactory(session, factoryType, storeName, factoryInterface);
}

CORBA::Object_ptr findStorelessFactory(EpSession::Session_ptr session, const char *factoryInterface)
{
    // Only the interface is given, so the key has a single element.
    return findSessionFactory(session, nullptr, nullptr, factoryInterface);
}

EpTypes::Date *makeCurrentDate()
{
    EpTypes::Date_var date = new EpTypes::Date;
    // These zeros and the empty timezone are what callers get when the clock or localtime_r fails.
    date->year = date->month = date->day = 0;
    date->hour = date->minute = date->second = 0;
    date->timezone = CORBA::string_dup("");
    const std::time_t now = std::time(nullptr);
    struct tm local;
    if (now != static_cast<std::time_t>(-1) && localtime_r(&now, &local) != nullptr) {
        // tm_year counts from 1900 and tm_mon from 0, so a tm_mon of 0 becomes month 1.
        date->year = static_cast<CORBA::ULong>(local.tm_year + 1900);
        date->month = static_cast<CORBA::ULong>(local.tm_mon + 1);
        date->day = static_cast<CORBA::ULong>(local.tm_mday);
        date->hour = static_cast<CORBA::ULong>(local.tm_hour);
        date->minute = static_cast<CORBA::ULong>(local.tm_min);
        date->second = static_cast<CORBA::ULong>(local.tm_sec);
    }
    return date._retn();
}

} // namespace qvl_util
