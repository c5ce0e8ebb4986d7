// Finding the framework's services by interface: life-cycle keys, the
// shared server's factory finder, the process-wide caches of the services
// used again and again (each probed by one cheap call before reuse), and a
// session's own factory finder.
#ifndef QVL_UTIL_SERVICELOOKUP_H
#define QVL_UTIL_SERVICELOOKUP_H

#include <CosLifeCycle.hh>
#include <EpCoordinateService.hh>
#include <EpProject.hh>
#include <EpReferenceValueService.hh>
#include <EpServer.hh>
#include <EpSession.hh>
#include <EpTypes.hh>
#include <EpUser.hh>

namespace qvl_util {

/// A key of up to three components, in this order and each only when its
/// value is given and not empty: (store name, "store name"), (factory type,
/// "factory type"), (interface repository ID, "factory interface"). The
/// caller owns it.
CosLifeCycle::Key *makeFactoryKey(const char *storeName, const char *factoryType, const char *factoryInterface);

/// The first factory the server's local factory finder knows for the
/// interface `repositoryId`; the caller owns it. A nil server or an empty
/// ID, and an empty answer, raise CosLifeCycle::NoFactory;
/// the finder's own exceptions and CORBA exceptions pass unchanged.
CORBA::Object_ptr findFactory(EpServer::Server_ptr server, const char *repositoryId);

/// The first factory of interface `Factory` that the server of `owner` (any
/// persistent object, as its typed reference) offers, narrowed to it and
/// owned by the caller: nil when the object found is of another kind.
/// Raises CosLifeCycle::NoFactory as findFactory does (requests: the
/// server, its finder, and the narrowing's when the answer's type is not
/// known yet).
template <class Factory, class Owner>
typename Factory::_ptr_type serverFactory(Owner owner)
{
    EpServer::Server_var server = owner->server();
    CORBA::Object_var found = findFactory(server.in(), Factory::_PD_repoId);
    return Factory::_narrow(found.in());
}

/// The cached services, each looked up through the shared server's factory
/// finder by its repository ID when the cache is empty or its probe fails.
/// Each returns a duplicate the caller owns, or throws
/// EpTypes::FailedOperationException with the service's own text:
/// - "Error in getFinder; cannot resolve 'EpCoordinateService::Finder' service."
/// - "Error in getFactory; cannot resolve 'EpCoordinateService::Factory' service."
/// - "Error in getFinder; cannot resolve 'EpProject::DataStoreDescriptorFinder' service."
/// - "Error in getFinder; cannot resolve 'EpReferenceValueService::ReferenceValueService' service."
/// - the alias service: the shared server's failure when it has one, else
///   "Cannot connect to the Quorvel user alias ervice. Are the Quorvel
///   shared services running?"
EpCoordinateService::Finder_ptr getCoordinateFinder();
EpCoordinateService::Factory_ptr getCoordinateFactory();
EpProject::DataStoreDescriptorFinder_ptr getDataStoreDescriptorFinder();
EpReferenceValueService::ReferenceValueService_ptr getReferenceValueService();
EpUser::AliasService_ptr getAliasService();

/// The user-profile repository, looked up afresh on every call (not
/// cached); the caller owns it. Failures pass unchanged: NoFactory, the
/// shared server's EpTypes::FailedOperationException, CORBA exceptions.
/// A factory that is no repository gives nil.
EpUser::UserProfileRepository_ptr getUserProfileRepository();

/// The first factory the session's own finder knows for the key of
/// makeFactoryKey(storeName, factoryType, factoryInterface); the caller owns
/// it. Throws EpTypes::FailedOperationException: "No factories met the
/// search criteria" (NoFactory, or an empty answer), "Error trying to find
/// factory" (a nil session, after "Session object is_nil, can not find
/// factories" on standard error, or a CORBA exception), "Unknown exception
/// trying to find factory".
CORBA::Object_ptr findSessionFactory(EpSession::Session_ptr session, const char *factoryType, const char *storeName,
                                     const char *factoryInterface);
/// findSessionFactory(session, factoryType, storeName, factoryInterface).
CORBA::Object_ptr findStoreFactory(EpSession::Session_ptr session, const char *factoryInterface,
                                   const char *factoryType, const char *storeName);
/// findSessionFactory with no factory type and no store name.
CORBA::Object_ptr findStorelessFactory(EpSession::Session_ptr session, const char *factoryInterface);

/// The local time now (year, month 1 to 12, day, hour, minute, second, an
/// empty time zone); all numbers 0 when the local time cannot be had. The
/// caller owns it.
EpTypes::Date *makeCurrentDate();

} // namespace qvl_util

#endif
