/*
 * Hands out the shared server's data-store event manager, keeping one reference in a process-wide
 * cache. A held reference is probed before each reuse, and it is looked up again only when the
 * probe drops it. A lookup asks the shared server's factory finder for the manager's repository ID
 * and narrows the answer. Every way of finding no manager gives the same FailedOperationException
 * text.
 */
#include "core/events/DataStoreEventManager.h"

#include "util/Bootstrap.h"
#include "util/ProbedCache.h"
#include "util/ServiceLookup.h"

#include <qvl/qvl_Debug.h>

namespace qvl_util {

namespace {

const char *const kMissing = "No DataStoreEventMgr in SharedServer";

ProbedCache<EpEventService::DataStoreEventMgr> &cache()
{
    // Lives as long as the process (see OrbBoundCache).
    static auto *instance = new ProbedCache<EpEventService::DataStoreEventMgr>;
    return *instance;
}

const qvl_Debug &managerDebug()
{
    static const qvl_Debug channel("qvl_util::DataStoreEventManager", true);
    return channel;
}

EpEventService::DataStoreEventMgr_ptr lookUp()
{
    EpServer::Server_var server = getSharedServer();
    CORBA::Object_var factory;
    try {
        // An empty answer raises NoFactory too.
        factory = findFactory(server.in(), EpEventService::_tc_DataStoreEventMgr->id());
    } catch (const CosLifeCycle::NoFactory &) {
        throw EpTypes::FailedOperationException(kMissing);
    }
    EpEventService::DataStoreEventMgr_var manager = EpEventService::DataStoreEventMgr::_narrow(factory.in());
    // A factory that does not narrow to a manager gets the same missing-manager failure as a
    // NoFactory answer.
    if (CORBA::is_nil(manager.in()))
        throw EpTypes::FailedOperationException(kMissing);
    // _retn takes the reference out of the _var, so it is not released when this returns.
    return manager._retn();
}

} // namespace

EpEventService::DataStoreEventMgr_ptr getDataStoreEventMgr()
{
    // The first lambda probes a cached reference and lookUp replaces a dropped one; the last
    // lambda only logs that a stale one was dropped.
    return cache().get([](EpEventService::DataStoreEventMgr_ptr manager) { probeExistence(manager); }, lookUp,
                       [] { managerDebug().print("The cached DataStoreEventMgr is gone; looking it up again.\n"); });
}

} // namespace qvl_util
