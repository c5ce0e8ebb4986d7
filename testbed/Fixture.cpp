#include "Fixture.h"

#include "QvlDefaults.h"

#include <fstream>
#include <map>

namespace qvl_testbed {
namespace {

std::map<std::string, ServantMaker>& kinds()
{
  static std::map<std::string, ServantMaker> table;
  return table;
}

std::string describe(const nlohmann::json& entry)
{
  auto name = entry.find("name");
  if (name != entry.end() && name->is_string())
    return "object '" + name->get<std::string>() + "'";
  return "an object";
}

PortableServer::ServantBase* makeServant(const nlohmann::json& entry,
                                         FixtureContext& context)
{
  if (entry.contains("kind")) {
    const std::string kind = context.text(entry, "kind");
    auto maker = kinds().find(kind);
    if (maker == kinds().end())
      context.fail(entry, "unknown kind '" + kind + "'");
    return maker->second(entry, context);
  }
  const std::string interface = context.text(entry, "interface");
  if (interface.empty())
    context.fail(entry, "needs a 'kind' or an 'interface'");
  PortableServer::ServantBase* servant = qvl_defaults::makeDefault(interface);
  if (!servant)
    context.fail(entry, "no default servant for '" + interface + "'");
  return servant;
}

int hexDigit(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

}  // namespace

void FixtureContext::fail(const nlohmann::json& entry,
                          const std::string& what) const
{
  throw FixtureError(describe(entry) + ": " + what);
}

std::string FixtureContext::text(const nlohmann::json& entry, const char* field,
                                 const std::string& fallback) const
{
  auto value = entry.find(field);
  if (value == entry.end() || value->is_null())
    return fallback;
  if (!value->is_string())
    fail(entry, std::string("'") + field + "' must be a string");
  return value->get<std::string>();
}

long long FixtureContext::integer(const nlohmann::json& entry,
                                  const char* field, long long fallback,
                                  long long minimum, long long maximum) const
{
  auto value = entry.find(field);
  if (value == entry.end() || value->is_null())
    return fallback;
  const std::string range = " from " + std::to_string(minimum) + " to " +
                            std::to_string(maximum);
  if (!value->is_number_integer())
    fail(entry, std::string("'") + field + "' must be an integer" + range);
  // An unsigned JSON number above the signed range reads as negative.
  if (value->is_number_unsigned() &&
      value->get<unsigned long long>() > static_cast<unsigned long long>(maximum))
    fail(entry, std::string("'") + field + "' must be an integer" + range);
  const long long number = value->get<long long>();
  if (number < minimum || number > maximum)
    fail(entry, std::string("'") + field + "' must be an integer" + range);
  return number;
}

std::vector<unsigned char> FixtureContext::bytes(const nlohmann::json& entry,
                                                 const char* field,
                                                 std::size_t size) const
{
  const std::string hex = text(entry, field);
  std::vector<unsigned char> result;
  if (hex.size() != 2 * size)
    fail(entry, std::string("'") + field + "' must have " +
                 std::to_string(2 * size) + " hexadecimal digits");
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int high = hexDigit(hex[i]);
    int low = hexDigit(hex[i + 1]);
    if (high < 0 || low < 0)
      fail(entry, std::string("'") + field + "' must be hexadecimal");
    result.push_back(static_cast<unsigned char>(high * 16 + low));
  }
  return result;
}

std::string FixtureContext::reference(const nlohmann::json& entry,
                                      const char* field)
{
  std::string name = text(entry, field);
  if (!name.empty())
    references_.emplace_back(describe(entry), name);
  return name;
}

std::vector<std::string> FixtureContext::references(const nlohmann::json& entry,
                                                    const char* field)
{
  std::vector<std::string> names;
  auto value = entry.find(field);
  if (value == entry.end() || value->is_null())
    return names;
  if (!value->is_array())
    fail(entry, std::string("'") + field + "' must be an array of names");
  for (const nlohmann::json& name : *value) {
    if (!name.is_string())
      fail(entry, std::string("'") + field + "' must be an array of names");
    names.push_back(name.get<std::string>());
    references_.emplace_back(describe(entry), names.back());
  }
  return names;
}

void FixtureContext::checkReferences() const
{
  for (const auto& reference : references_) {
    if (!testbed_.has(reference.second))
      throw FixtureError(reference.first + ": refers to '" + reference.second +
                         "', which the fixture does not serve");
  }
}

bool registerKind(const std::string& kind, ServantMaker maker)
{
  kinds()[kind] = std::move(maker);
  return true;
}

void loadFixture(const std::string& path, Testbed& testbed)
{
  std::ifstream in(path);
  if (!in)
    throw FixtureError("cannot read fixture " + path);
  nlohmann::json fixture;
  try {
    fixture = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& error) {
    throw FixtureError(path + ": " + error.what());
  }
  if (!fixture.is_object() || !fixture.contains("objects") ||
      !fixture["objects"].is_array())
    throw FixtureError(path + ": needs an array 'objects'");

  FixtureContext context(testbed);
  try {
    for (const nlohmann::json& entry : fixture["objects"]) {
      if (!entry.is_object())
        throw FixtureError("every object must be a JSON object");
      const std::string name = context.text(entry, "name");
      if (name.empty())
        context.fail(entry, "needs a 'name'");
      if (testbed.has(name))
        context.fail(entry, "appears twice");
      testbed.serve(name, makeServant(entry, context), context.text(entry, "key"));
    }
    context.checkReferences();
  } catch (const FixtureError& error) {
    throw FixtureError(path + ": " + error.what());
  }
}

}  // namespace qvl_testbed
