// The fixture: a JSON file that says which objects the testbed serves.
//
//   { "objects": [ { "name": "...", "kind": "...", ... }, ... ] }
//
// Every object has a unique "name" (how tests and other objects refer to
// it) and either a "kind", one of the servant kinds registered with
// registerKind (with fields of its own), or an "interface", a repository
// ID for which the testbed serves a default servant answering
// NO_IMPLEMENT (useful with injected answers). An optional "key" serves
// the object under that plain object key, so a corbaloc address reaches
// it.
//
// "key" is the loader's alone: a kind reads its fields through
// FixtureContext (field() and every reader below goes through it), which
// refuses the fixture when a kind asks an object's own entry for "key".
// So no kind field can hide behind the object key; a kind whose interface
// has an attribute "key" names its field otherwise ("systemKey",
// "dataKey", "storeKey").
#ifndef QVL_TESTBED_FIXTURE_H
#define QVL_TESTBED_FIXTURE_H

#include "Testbed.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace qvl_testbed {

// A fixture that cannot be served; the message names the object and field.
class FixtureError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// What a servant kind gets while its object is made.
class FixtureContext {
public:
  explicit FixtureContext(Testbed& testbed) : testbed_(testbed) {}

  Testbed& testbed() const { return testbed_; }

  // The field of an entry (the object's own or one nested in it), or null
  // when it is missing or null. Asked for the object key of the object
  // being made, it fails: see above.
  const nlohmann::json* field(const nlohmann::json& entry, const char* name) const;

  // Typed fields of an object's fixture entry: a missing or null field
  // gives the fallback, one of another type a FixtureError.
  std::string text(const nlohmann::json& entry, const char* field,
                   const std::string& fallback = std::string()) const;
  // An integer field must lie within [minimum, maximum].
  long long integer(const nlohmann::json& entry, const char* field,
                    long long fallback, long long minimum,
                    long long maximum) const;
  // The hexadecimal field as bytes; it must have `size` of them.
  std::vector<unsigned char> bytes(const nlohmann::json& entry,
                                   const char* field, std::size_t size) const;
  // The name of another object held by the field (empty when null or
  // missing); checked once every object of the fixture is served.
  std::string reference(const nlohmann::json& entry, const char* field);
  // Names of other objects held by an array field.
  std::vector<std::string> references(const nlohmann::json& entry,
                                      const char* field);

  // Throws a FixtureError that names the object.
  [[noreturn]] void fail(const nlohmann::json& entry,
                         const std::string& what) const;

  // Throws a FixtureError for the first reference to an object that the
  // fixture does not serve.
  void checkReferences() const;

private:
  friend void loadFixture(const std::string& path, Testbed& testbed);

  Testbed& testbed_;
  std::vector<std::pair<std::string, std::string>> references_;  // from, to
  // The entry of the object being made, and its kind.
  const nlohmann::json* object_ = nullptr;
  std::string kind_;
};

// ---- Fields that kinds read alike ----

// A boolean field; a missing or null one gives the fallback.
bool flag(const nlohmann::json& entry, const char* field, bool fallback,
          const FixtureContext& context);
// A number field; a missing or null one gives the fallback.
double number(const nlohmann::json& entry, const char* field, double fallback,
              const FixtureContext& context);
// An array of strings; a missing or null one gives an empty list. The
// message of a fault calls them `items`.
std::vector<std::string> texts(const nlohmann::json& entry, const char* field,
                               const FixtureContext& context,
                               const char* items = "strings");
// An array field (of anything), or a JSON object field; empty when missing
// or null.
const nlohmann::json& array(const nlohmann::json& entry, const char* field,
                            const FixtureContext& context);
const nlohmann::json& member(const nlohmann::json& entry, const char* field,
                             const FixtureContext& context);

// ---- Servant kinds ----

// Makes the servant of one fixture object, returning one reference.
using ServantMaker =
  std::function<PortableServer::ServantBase*(const nlohmann::json& entry,
                                             FixtureContext& context)>;

// Called at load by each servant kind's source; always true. A kind
// registered twice ends the program at start-up: two sources would
// otherwise race for the kind, and the loser's servants would never run.
bool registerKind(const std::string& kind, ServantMaker maker);

// The kind served by `Servant`, made from the fixture entry and context,
// or by its default constructor for a kind without fields.
template <class Servant>
bool registerKind(const std::string& kind)
{
  return registerKind(kind, []([[maybe_unused]] const nlohmann::json& entry,
                              [[maybe_unused]] FixtureContext& context) {
    if constexpr (std::is_constructible_v<Servant, const nlohmann::json&, FixtureContext&>)
      return new Servant(entry, context);
    else
      return new Servant;
  });
}

// Reads the fixture file and serves its objects.
void loadFixture(const std::string& path, Testbed& testbed);

}  // namespace qvl_testbed

#endif
