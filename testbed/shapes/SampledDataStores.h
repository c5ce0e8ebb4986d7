// Mix-ins for the store factories of EpSampledData, over the generated
// default servant of the factory interface or of an interface derived from
// one (a data-store adapter's factory derives its servant from the same
// mix-in):
//
//   using Svx10GridStores =
//       qvl_testbed::sampled::GridStoreFactoryServant<qvl_defaults::Svx10_PostStack3dGrid3dStoreFactory>;
//
// Each reads the fixture field "store" (required), the object that its own
// create operation and the inherited createStore answer. Its own create
// operation records the session first, then the store key (as "session"
// and "storeKey", its name); createStore records them in its own order,
// the key first.
#ifndef QVL_TESTBED_SAMPLEDDATASTORES_H
#define QVL_TESTBED_SAMPLEDDATASTORES_H

#include "core/objects/EntityServant.h"
#include "ServantSupport.h"

#include <EpSampledData.hh>

#include <string>

namespace qvl_testbed {
namespace sampled {

template <class Default>
class StoreFactoryServant : public FixtureServant<Default> {
public:
    StoreFactoryServant(const nlohmann::json &entry, FixtureContext &context)
        : FixtureServant<Default>(entry, context), store_(context.reference(entry, "store"))
    {
    }

    EpDataStore::Store_ptr createStore(const EpDataStore::StoreKey &key, EpSession::Session_ptr requester) override
    {
        note("storeKey", key.name.in());
        note("session", describe(this->testbed_, requester));
        return served<EpDataStore::Store>(this->testbed_, store_);
    }

protected:
    template <class Store>
    typename Store::_ptr_type create(EpSession::Session_ptr session, const EpDataStore::StoreKey &key)
    {
        note("session", describe(this->testbed_, session));
        note("storeKey", key.name.in());
        return served<Store>(this->testbed_, store_);
    }

    const std::string store_;
};

#define QVL_SAMPLED_STORE_FACTORY_SERVANT(Name)                                                                        \
    template <class Default>                                                                                           \
    class Name##FactoryServant : public StoreFactoryServant<Default> {                                                 \
    public:                                                                                                            \
        using StoreFactoryServant<Default>::StoreFactoryServant;                                                       \
        EpSampledData::Name##_ptr create##Name(EpSession::Session_ptr session,                                         \
                                               const EpDataStore::StoreKey &key) override                              \
        {                                                                                                              \
            return this->template create<EpSampledData::Name>(session, key);                                           \
        }                                                                                                              \
    };

QVL_SAMPLED_STORE_FACTORY_SERVANT(GridStore)
QVL_SAMPLED_STORE_FACTORY_SERVANT(GridMeasureStore)
QVL_SAMPLED_STORE_FACTORY_SERVANT(ConstantGridMeasureStore)
QVL_SAMPLED_STORE_FACTORY_SERVANT(LinearGridMeasureStore)
QVL_SAMPLED_STORE_FACTORY_SERVANT(PolyEdgeGroupStore)
QVL_SAMPLED_STORE_FACTORY_SERVANT(PolyEdgeStore)
QVL_SAMPLED_STORE_FACTORY_SERVANT(MeshMeasureStore)
#undef QVL_SAMPLED_STORE_FACTORY_SERVANT

} // namespace sampled
} // namespace qvl_testbed

#endif
