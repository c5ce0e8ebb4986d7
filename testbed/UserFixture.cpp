/*
 * Reads fixture fields shared by the user kinds: arrays whose entries must be JSON objects, and
 * alias records. The alias scope maps between its fixture name and EpUser::AccountScope through
 * one table, by position in either direction. Failures are reported against the owning object's
 * entry.
 */
#include "UserFixture.h"

#include <algorithm>
#include <iterator>

namespace qvl_testbed {
namespace {

// Order matches the enumerators of EpUser::AccountScope, since readAlias and scopeName use the
// index as the value: "qvAS_OS_TYPE" is index 1.
const char* const scopeNames[] = {"qvAS_SINGLE_HOST", "qvAS_OS_TYPE", "qvAS_GLOBAL"};

}  // namespace

const nlohmann::json& objectArray(const nlohmann::json& entry, const char* field,
                                  FixtureContext& context)
{
  // The entry is also the holder of the field.
  return objectArray(entry, entry, field, context);
}

const nlohmann::json& objectArray(const nlohmann::json& entry,
                                  const nlohmann::json& holder, const char* field,
                                  FixtureContext& context)
{
  // Static, so the returned reference to the empty array stays valid after the call.
  static const nlohmann::json empty = nlohmann::json::array();
  const nlohmann::json* value = context.field(holder, field);
  if (!value)
    return empty;
  // Failures name entry rather than holder, so the message points at the object the field belongs
  // to.
  if (!value->is_array())
    context.fail(entry, std::string("'") + field + "' must be an array");
  for (const nlohmann::json& item : *value) {
    if (!item.is_object())
      context.fail(entry, std::string("every entry of '") + field +
                            "' must be a JSON object");
  }
  return *value;
}

EpUser::AliasInfo readAlias(const nlohmann::json& entry, const nlohmann::json& item,
                            FixtureContext& context)
{
  EpUser::AliasInfo alias;
  const std::string host = context.text(item, "host");
  const std::string login = context.text(item, "login");
  const std::string osType = context.text(item, "osType");
  // A field that reads as empty fails the same as a missing one.
  if (host.empty() || login.empty() || osType.empty())
    context.fail(entry, "every alias needs a 'host', a 'login' and an 'osType'");
  const std::string scope = context.text(item, "scope", "qvAS_GLOBAL");
  auto found = std::find(std::begin(scopeNames), std::end(scopeNames), scope);
  if (found == std::end(scopeNames))
    context.fail(entry, "'scope' must be qvAS_SINGLE_HOST, qvAS_OS_TYPE or qvAS_GLOBAL");
  alias.host = host.c_str();
  alias.login = login.c_str();
  alias.osType = osType.c_str();
  // The table position becomes the enumerator: "qvAS_GLOBAL", at index 2, gives scope 2.
  alias.scope = static_cast<EpUser::AccountScope>(found - std::begin(scopeNames));
  return alias;
}

std::string scopeName(EpUser::AccountScope scope)
{
  const auto index = static_cast<std::size_t>(scope);
  // A value outside the table is written as its number, for example 7 as "7".
  return index < std::size(scopeNames) ? scopeNames[index] : std::to_string(index);
}

}  // namespace qvl_testbed
