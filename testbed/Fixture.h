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
#ifndef QVL_TESTBED_FIXTURE_H
#define QVL_TESTBED_FIXTURE_H

#include "Testbed.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <stdexcept>
#include <string>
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
  Testbed& testbed_;
  std::vector<std::pair<std::string, std::string>> references_;  // from, to
};

// Makes the servant of one fixture object, returning one reference.
using ServantMaker =
  std::function<PortableServer::ServantBase*(const nlohmann::json& entry,
                                             FixtureContext& context)>;

// Called at load by each servant kind's source; always true.
bool registerKind(const std::string& kind, ServantMaker maker);

// Reads the fixture file and serves its objects.
void loadFixture(const std::string& path, Testbed& testbed);

}  // namespace qvl_testbed

#endif
