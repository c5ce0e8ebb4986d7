// Kind "BaseObject": an EpBase::BaseObject.
//   id: 32 hexadecimal digits, the object's 16-octet identifier
//   owner, server: other objects (nil if missing or null)
#include "EntityServant.h"

#include <EpBaseDefaults.hh>

namespace qvl_testbed {
namespace {

const bool baseObjectServantRegistered =
    registerKind<BaseObjectServant<FixtureServant<qvl_defaults::EpBase_BaseObject>>>("BaseObject");

} // namespace
} // namespace qvl_testbed
