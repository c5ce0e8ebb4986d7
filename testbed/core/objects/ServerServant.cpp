// Kind "Server": an EpServer::Server, such as the shared server.
//   serviceName, nodeName, userName, accountName, serverType: texts
//   timeOut: integer
//   factoryFinder: the object answering getLocalFactoryFinder (nil if none)
#include "EntityServant.h"

#include <EpServerDefaults.hh>

namespace qvl_testbed {
namespace {

const bool serverServantRegistered =
    registerKind<ServerServant<FixtureServant<qvl_defaults::EpServer_Server>>>("Server");

} // namespace
} // namespace qvl_testbed
