// Reading the process environment without holding on to getenv's pointer.
#ifndef QVL_FOUNDATION_CPPUTIL_ENVIRONMENT_H
#define QVL_FOUNDATION_CPPUTIL_ENVIRONMENT_H

#include <qvl/cppUtil/String.h>

namespace qvl_cppUtil {

/// The value of the environment variable `name`, copied in full into
/// `value`: 1 when the variable is set (an empty value counts as set), 0
/// when it is not or `name` is null or empty, `value` then untouched.
///
/// In a process running with raised privileges (set-user-ID, set-group-ID,
/// file capabilities) every variable reads as not set: the values steer
/// started programs and written files, and there they come from a less
/// trusted caller.
///
/// Use this form for values of any length: a stringified object reference
/// runs to kilobytes.
int safeGetenv(String &value, const char *name);

/// The same into a caller's buffer of `capacity` bytes: 1 when the variable
/// is set, its value copied as a NUL-terminated text and cut to
/// `capacity` - 1 bytes when it is longer; 0 when it is not set, or when
/// `destination` or `name` is null or `name` is empty, the buffer then
/// untouched. A capacity of 0 writes nothing. Never writes beyond
/// `capacity` bytes. Values that must not be cut (references, paths) are
/// read with the form above.
int safeGetenv(char *destination, unsigned capacity, const char *name);

} // namespace qvl_cppUtil

#endif
