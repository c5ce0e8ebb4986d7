// Hooks for the tests of the library's mutex. Not exported from the shared
// library; only code linked with the static archive sees them.
#ifndef QVL_FOUNDATION_CPPUTIL_MUTEXTESTING_H
#define QVL_FOUNDATION_CPPUTIL_MUTEXTESTING_H

#include <chrono>

namespace qvl_cppUtil::testing {

/// Replaces the 60000 ms that `Mutex::lock` waits, for every mutex of the
/// process, so a test can see a time-out without waiting a minute. Safe to
/// call while other threads lock.
void setLockTimeout(std::chrono::milliseconds timeout);

/// The wait currently in force.
std::chrono::milliseconds lockTimeout();

} // namespace qvl_cppUtil::testing

#endif
