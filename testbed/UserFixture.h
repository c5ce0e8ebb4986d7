// Fixture fields shared by the user kinds (AliasService, UserProfile).
#ifndef QVL_TESTBED_USERFIXTURE_H
#define QVL_TESTBED_USERFIXTURE_H

#include "Fixture.h"

#include <EpUser.hh>

namespace qvl_testbed {

// An array field of `holder` (by default the object's entry itself) whose
// every entry is a JSON object; empty when missing. Failures name `entry`.
const nlohmann::json& objectArray(const nlohmann::json& entry, const char* field,
                                  FixtureContext& context);
const nlohmann::json& objectArray(const nlohmann::json& entry,
                                  const nlohmann::json& holder, const char* field,
                                  FixtureContext& context);

// { "host", "login", "osType", "scope" }, all but the scope required; the
// scope is "qvAS_SINGLE_HOST", "qvAS_OS_TYPE" or "qvAS_GLOBAL" (the
// default). Failures name `entry`, the object the alias belongs to.
EpUser::AliasInfo readAlias(const nlohmann::json& entry, const nlohmann::json& item,
                            FixtureContext& context);

// The enumerator's name, as fixtures write it.
std::string scopeName(EpUser::AccountScope scope);

}  // namespace qvl_testbed

#endif
