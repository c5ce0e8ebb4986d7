// The per-user log directory the library reports on request.
#ifndef QVL_UTIL_LOGDIRECTORY_H
#define QVL_UTIL_LOGDIRECTORY_H

#include <string>

namespace qvl_util {

/// "$HOME/Quorvel" (HOME unset: the account's home directory), created with
/// mode 0700 when missing. Throws EpTypes::FailedOperationException "The
/// Quorvel log dir path exists but is not a directory." or "Could not
/// create the Quorvel log directory.".
std::string getLogDir();

} // namespace qvl_util

#endif
