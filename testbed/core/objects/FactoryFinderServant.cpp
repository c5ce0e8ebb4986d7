// Kind "FactoryFinder": a CosLifeCycle::FactoryFinder answering by key.
//   factories: [ { "store": ..., "factoryType": ..., "interface": ...,
//                  "objects": [ names ] } ]
// Each entry's key is built as the library builds its keys: one component
// per given value, in that order, of kinds "store name", "factory type"
// and "factory interface". find_factories answers the objects of the
// entry whose key equals the one asked for (an empty list if so written),
// and NoFactory for any other key.
#include "Observed.h"
#include "ServantSupport.h"

namespace qvl_testbed {
namespace {

class FactoryFinder : public Observed<POA_CosLifeCycle::FactoryFinder> {
public:
    FactoryFinder(const nlohmann::json &entry, FixtureContext &context)
        : testbed_(context.testbed()), factories_(entry, context)
    {
    }

    CosLifeCycle::Factories *find_factories(const CosLifeCycle::Key &key) override
    {
        return factories_.find(testbed_, key);
    }

private:
    Testbed &testbed_;
    const FactoryTable factories_;
};

const bool factoryFinderServantRegistered = registerKind<FactoryFinder>("FactoryFinder");

} // namespace
} // namespace qvl_testbed
