// Making the local account known to the framework as an alias of a user.
//
// The password goes to the alias service only: never to a log, a trace or
// an exception text.
#ifndef QVL_UTIL_ALIASREGISTRATION_H
#define QVL_UTIL_ALIASREGISTRATION_H

#include <EpUser.hh>

namespace qvl_util {

/// Registers the local account, with `scope`, as an alias of the user whose
/// master account is `masterLogin` on `masterHost`, proven by `password`.
/// Throws EpTypes::FailedOperationException: the alias service's lookup
/// failure, "Error connecting to User Alias Service to register an alias"
/// (also for the service's refusals), "Unknown exception connecting to
/// User Alias Service to register an alias".
void registerAlias(EpUser::AccountScope scope, const char *masterHost, const char *masterLogin, const char *password);

} // namespace qvl_util

#endif
