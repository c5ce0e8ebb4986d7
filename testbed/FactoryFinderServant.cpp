// Kind "FactoryFinder": a CosLifeCycle::FactoryFinder answering by key.
//   factories: [ { "store": ..., "factoryType": ..., "interface": ...,
//                  "objects": [ names ] } ]
// Each entry's key is built as the library builds its keys: one component
// per given value, in that order, of kinds "store name", "factory type"
// and "factory interface". find_factories answers the objects of the
// entry whose key equals the one asked for (an empty list if so written),
// and NoFactory for any other key.
#include "Fixture.h"
#include "Observed.h"

#include <CosLifeCycle.hh>

#include <vector>

namespace qvl_testbed {
namespace {

using Component = std::pair<std::string, std::string>;  // id, kind

class FactoryFinder : public Observed<POA_CosLifeCycle::FactoryFinder> {
public:
  FactoryFinder(const nlohmann::json& entry, FixtureContext& context)
    : testbed_(context.testbed())
  {
    auto factories = entry.find("factories");
    if (factories == entry.end())
      return;
    if (!factories->is_array())
      context.fail(entry, "'factories' must be an array");
    for (const nlohmann::json& factory : *factories) {
      if (!factory.is_object())
        context.fail(entry, "every factory must be a JSON object");
      Entry row;
      const char* const fields[][2] = {{"store", "store name"},
                                       {"factoryType", "factory type"},
                                       {"interface", "factory interface"}};
      for (const auto& field : fields) {
        std::string id = context.text(factory, field[0]);
        if (!id.empty())
          row.key.emplace_back(id, field[1]);
      }
      row.objects = context.references(factory, "objects");
      entries_.push_back(std::move(row));
    }
  }

  CosLifeCycle::Factories* find_factories(const CosLifeCycle::Key& key) override
  {
    std::vector<Component> asked;
    for (CORBA::ULong i = 0; i < key.length(); ++i) {
      asked.emplace_back(key[i].id.in(), key[i].kind.in());
      note(asked.back().second, asked.back().first);
    }
    for (const Entry& row : entries_) {
      if (row.key != asked)
        continue;
      CosLifeCycle::Factories_var factories = new CosLifeCycle::Factories;
      factories->length(static_cast<CORBA::ULong>(row.objects.size()));
      for (CORBA::ULong i = 0; i < factories->length(); ++i)
        factories[i] = testbed_.reference(row.objects[i]);
      return factories._retn();
    }
    throw CosLifeCycle::NoFactory(key);
  }

private:
  struct Entry {
    std::vector<Component> key;
    std::vector<std::string> objects;
  };

  Testbed& testbed_;
  std::vector<Entry> entries_;
};

const bool registered = registerKind(
  "FactoryFinder", [](const nlohmann::json& entry, FixtureContext& context) {
    return new FactoryFinder(entry, context);
  });

}  // namespace
}  // namespace qvl_testbed
