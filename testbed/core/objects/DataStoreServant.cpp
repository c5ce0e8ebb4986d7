// Kind "EntityStore": an EpEntity::EntityStore, the data store of the
// fixture's entities.
//   id, owner, server: as for "BaseObject"
//   storeKey: its store key; storeKeyString: that key's text
//   storeName, storeType, installationName: texts
//   canSendDataStoreChangeEvent: boolean
// dataKeyToString and removeData know the data keys of the objects whose
// "dataStore" names this store (EntityServant.h).
#include "EntityServant.h"

#include <EpEntityDefaults.hh>

namespace qvl_testbed {
namespace {

using EntityStore = StoreServant<BaseObjectServant<FixtureServant<qvl_defaults::EpEntity_EntityStore>>>;

const bool dataStoreServantRegistered = registerKind<EntityStore>("EntityStore");

} // namespace
} // namespace qvl_testbed
