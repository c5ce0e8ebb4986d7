// The shared services' data-store event manager, found through the shared
// server and kept for the process.
#ifndef QVL_CORE_DATASTOREEVENTMANAGER_H
#define QVL_CORE_DATASTOREEVENTMANAGER_H

#include <EpEventService.hh>

namespace qvl_util {

/// The manager, as a duplicate the caller owns. A cached reference is
/// reused after one `_non_existent` probe; a probe that answers true or
/// raises anything drops it and the manager is looked up again: the shared
/// server's local factory finder asked for the factories of the manager's
/// repository ID (kind "factory interface"), the first one narrowed. The
/// cache is emptied when the ORB shuts down.
///
/// Throws EpTypes::FailedOperationException: the shared server's own one
/// when it cannot be reached, "No DataStoreEventMgr in SharedServer" when
/// the finder raises NoFactory, answers no factory at all, or the first
/// factory is no manager. The finder's CORBA exceptions pass unchanged.
EpEventService::DataStoreEventMgr_ptr getDataStoreEventMgr();

} // namespace qvl_util

#endif
