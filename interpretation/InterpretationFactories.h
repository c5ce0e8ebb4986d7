// The creating factories of interpretation data: those the data server of
// a project or an earth model offers, found through its factory finder by
// the factory's repository ID.
// Internal: not installed, not exported.
#ifndef QVL_INTERPRETATION_INTERPRETATIONFACTORIES_H
#define QVL_INTERPRETATION_INTERPRETATIONFACTORIES_H

#include "util/ServiceLookup.h"

#include <EpBase.hh>
#include <EpServer.hh>

namespace qvl_interpretation {

/// The first factory the server of `owner` offers for `Factory`, narrowed
/// to it: nil when the factory found is of another kind. Raises
/// CosLifeCycle::NoFactory when the server offers none (two requests: the
/// server, its finder; a third when the finder's answer must be narrowed).
template <class Factory>
typename Factory::_ptr_type serverFactory(EpBase::BaseObject_ptr owner)
{
    EpServer::Server_var server = owner->server();
    CORBA::Object_var found = qvl_util::findFactory(server.in(), Factory::_PD_repoId);
    return Factory::_narrow(found.in());
}

} // namespace qvl_interpretation

#endif
