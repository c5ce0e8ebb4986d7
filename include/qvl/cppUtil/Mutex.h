// qvl_cppUtil::Mutex, the library's one lock, and its scope guard.
#ifndef QVL_CPPUTIL_MUTEX_H
#define QVL_CPPUTIL_MUTEX_H

#include <qvl/Export.h>

namespace qvl_cppUtil {

class MutexLock;

/// A recursive lock owned by the thread that locked it.
///
/// The owning thread may lock again without blocking and must unlock once per
/// lock; only the owner can unlock. `lock` waits at most 60000 ms and then
/// fails rather than waiting any longer. When the owner thread ends without
/// unlocking, the next `lock` by another thread succeeds and that thread owns
/// the mutex.
///
/// Copying never shares: a copy (or an assigned-to mutex) keeps a lock of its
/// own, unlocked by the copy. Every failure throws `FailedOperationException`
/// with the texts given at each operation.
class QVL_API Mutex {
public:
    /// A new mutex owned by nobody. The lock asks the system for no object,
    /// so creation cannot fail (the failure "Couldn't create an Quorvel mutex
    /// object. ", reason "hMutex is NULL after CreateMutex." never arises).
    Mutex();
    /// Another new, unlocked mutex: nothing is shared with `other`, whatever
    /// its state.
    Mutex(const Mutex &other);
    /// Changes nothing: each instance keeps its own lock. Returns *this.
    Mutex &operator=(const Mutex &other);
    /// Gives up the levels the calling thread still holds of this mutex
    /// (and tries no unlock beyond them), then releases it. Destroying a
    /// mutex that another thread holds is an error of the caller.
    ~Mutex();

    /// Waits at most 60000 ms for ownership (at once when the calling thread
    /// already owns it). Throws `FailedOperationException` with message
    /// "Couldn't lock this qvl_Mutex object. " and reason
    /// "Cannot get mutex ownership due to time-out" after the wait, or
    /// "Cannot get mutex ownership due to unknown exception" on any other
    /// failure; the caller then does not own the mutex.
    void lock();
    /// Gives up one level of ownership. Throws `FailedOperationException`
    /// with message "Couldn't un-lock this qvl_Mutex object. " and reason
    /// "Couldn't release the mutex..." when the calling thread does not own
    /// the mutex.
    void unLock();
    /// A guard that has locked this mutex and unlocks it when destroyed.
    /// Throws as `lock`, and then no guard exists.
    MutexLock getMutexLock();

private:
    // The lock lives inside the object: arrays create two mutexes each, so a
    // heap allocation per mutex would double their cost. The implementation
    // checks that its record fits.
    alignas(8) unsigned char _storage[64];
};

/// Scope guard of a `Mutex`: locks in its constructor, unlocks in its
/// destructor. It never copies (a copy would unlock twice) and must be
/// destroyed on the thread that created it.
class QVL_API MutexLock {
public:
    /// Remembers `mutex` (not owned; it must outlive the guard) and locks it.
    /// Throws as `Mutex::lock`, and then no guard exists.
    explicit MutexLock(Mutex &mutex);
    /// Unlocks the mutex. Never throws: a failed unlock (a guard destroyed on
    /// another thread than its creator) is reported on the debug channel
    /// "qvl_Mutex" and otherwise ignored.
    ~MutexLock();

    MutexLock(const MutexLock &) = delete;
    MutexLock &operator=(const MutexLock &) = delete;

private:
    Mutex *_mutex;
};

} // namespace qvl_cppUtil

#endif
