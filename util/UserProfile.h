// The user's profile on the user server, the root of everything personal:
// found through the alias service's key and the user-profile repository,
// cached for the process and probed before reuse.
#ifndef QVL_UTIL_USERPROFILE_H
#define QVL_UTIL_USERPROFILE_H

#include <EpUser.hh>

namespace qvl_util {

/// The user's profile, cached for the process and probed (its ID read)
/// before reuse; found through the alias service's key and the user-profile
/// repository. Returns a duplicate the caller owns. Throws
/// EpTypes::FailedOperationException: the lookups' own failures, "Could not
/// obtain user information:  Make sure an alias is registered for this
/// account." when the alias service knows no such account, and "Cannot
/// connect to your Quorvel user server, Make sure your Quorvel user server
/// is running." when no profile comes back.
EpUser::UserProfile_ptr getUserProfile();

/// Empties the profile cache: the next getUserProfile looks it up afresh.
void forgetUserProfile();

/// Whether a user profile can be had now. Caches nothing; never throws.
bool isUserServerRunning();

/// The profile of the user whose alias is `login` on `host`, checked with
/// `password`; not cached; the caller owns it. Throws
/// EpTypes::FailedOperationException "Could not obtain user information:
/// Make sure an alias is registered for this account" when the alias
/// service knows no such account, and "Cannot connect to your Quorvel user
/// server, Make sure your Quorvel user server is running." when no profile
/// comes back.
EpUser::UserProfile_ptr getUserProfileFor(const char *host, const char *login, const char *password);

} // namespace qvl_util

#endif
