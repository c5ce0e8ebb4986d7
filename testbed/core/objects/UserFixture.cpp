/*
 * Reads a fixture's aliases from JSON into Alias records and turns each one into an
 * EpUser::AliasInfo. A scope name becomes the enumerator whose value equals the name's position in
 * scopeNames, and scopeName maps it back the same way. The field table comes from aliasFields,
 * which builds it on its first call.
 */
#include "UserFixture.h"

#include <algorithm>
#include <iterator>

namespace qvl_testbed {
namespace {

// Each name's index is taken as the enumerator's value, both here and in scopeName, so the order
// must follow the enumeration.
const char *const scopeNames[] = {"qvAS_SINGLE_HOST", "qvAS_OS_TYPE", "qvAS_GLOBAL"};

EpUser::AccountScope scope(const nlohmann::json &owner, const nlohmann::json &item, const char *name,
                           FixtureContext &context)
{
    // A missing field reads as qvAS_GLOBAL, which is index 2.
    const std::string scope = context.text(item, name, "qvAS_GLOBAL");
    auto found = std::find(std::begin(scopeNames), std::end(scopeNames), scope);
    if (found == std::end(scopeNames))
        context.fail(owner, "'scope' must be qvAS_SINGLE_HOST, qvAS_OS_TYPE or qvAS_GLOBAL");
    return static_cast<EpUser::AccountScope>(found - std::begin(scopeNames));
}

const char *const incomplete = "every alias needs a 'host', a 'login' and an 'osType'";

} // namespace

const Fields<Alias> &aliasFields()
{
    // The table is built on the first call, so field tables elsewhere can use it during their own
    // static initialization.
    static const Fields<Alias> table = {
        field("host", &Alias::host).required(incomplete),
        field("login", &Alias::login).required(incomplete),
        field("osType", &Alias::osType).required(incomplete),
        field("scope", &Alias::scope, scope),
    };
    return table;
}

EpUser::AliasInfo Alias::idl() const
{
    EpUser::AliasInfo result;
    result.host = host.c_str();
    result.login = login.c_str();
    result.osType = osType.c_str();
    result.scope = scope;
    return result;
}

std::string scopeName(EpUser::AccountScope scope)
{
    const auto index = static_cast<std::size_t>(scope);
    // An index with no name gives its number instead; for example, 7 gives "7".
    return index < std::size(scopeNames) ? scopeNames[index] : std::to_string(index);
}

} // namespace qvl_testbed
