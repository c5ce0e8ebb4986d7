// A change made holding one of the library's mutexes. A lock that cannot be
// taken in time leaves as the library's other lock failures do: a system
// exception with the lock's own message and reason.
#ifndef QVL_FOUNDATION_UNDERLOCK_H
#define QVL_FOUNDATION_UNDERLOCK_H

#include <qvl/cppUtil/Exception.h>
#include <qvl/cppUtil/Mutex.h>
#include <qvl/qvl_Exception.h>

namespace qvl_util {

/// Runs `change` holding `mutex` and returns what it returns.
template <class Change>
auto underLock(qvl_cppUtil::Mutex &mutex, Change &&change) -> decltype(change())
{
    try {
        qvl_cppUtil::MutexLock lock(mutex);
        return change();
    } catch (const qvl_cppUtil::FailedOperationException &e) {
        throw qvl_SystemException(e.message, e.reason);
    }
}

} // namespace qvl_util

#endif
