// Who the local account is: its login name and home directory from the
// operating system, the host name, and the identity it shows the user
// alias service.
#ifndef QVL_UTIL_LOCALACCOUNT_H
#define QVL_UTIL_LOCALACCOUNT_H

#include <EpUser.hh>

#include <string>

namespace qvl_util {

/// The account's login name from the operating system (what USERNAME
/// means on the platforms the framework came from); empty when it has none.
std::string getLoginName();

/// HOME, or the account's home directory when HOME is unset or empty;
/// empty when neither is known.
std::string getHomeDirectory();

/// The local host's full name, as gethostname gives it; empty when it has
/// none.
std::string getHostName();

/// The parts of the local identity: the account's login name from the
/// operating system (empty when it has none), the host name up to its
/// first ".", and the operating-system type "UNIX".
struct IdentityParts {
    std::string login;
    std::string host;
    std::string osType;
};
IdentityParts getIdentityParts();

/// The local identity: the full host name, the account's login name, the
/// type "UNIX" and the scope qvAS_GLOBAL. Throws
/// EpTypes::FailedOperationException "Could not obtain host name or user
/// name from the environment." when either is empty.
void getLocalIdentity(EpUser::AliasInfo &identity);

} // namespace qvl_util

#endif
