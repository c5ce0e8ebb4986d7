#include <qvl/cppUtil/Mutex.h>

#include "foundation/cppUtil/MutexTesting.h"

#include <qvl/cppUtil/Exception.h>
#include <qvl/qvl_Debug.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <new>

#include <pthread.h>

namespace qvl_cppUtil {

namespace {

constexpr long long defaultLockTimeoutMs = 60000;

std::atomic<long long> lockTimeoutMs{defaultLockTimeoutMs};

const char *const lockFailed = "Couldn't lock this qvl_Mutex object. ";

// Recursive so a method holding the lock can call another that takes it;
// robust so that a thread ending while it holds the lock does not block the
// others for ever: the next locker is told, repairs the state and owns it.
// A recursive mutex also refuses an unlock by a thread that does not own it.
const pthread_mutexattr_t *mutexAttributes()
{
    static const pthread_mutexattr_t *const attributes = [] {
        static pthread_mutexattr_t a;
        if (pthread_mutexattr_init(&a) != 0 ||
            pthread_mutexattr_settype(&a, PTHREAD_MUTEX_RECURSIVE) != 0 ||
            pthread_mutexattr_setrobust(&a, PTHREAD_MUTEX_ROBUST) != 0)
            return static_cast<const pthread_mutexattr_t *>(nullptr);
        return static_cast<const pthread_mutexattr_t *>(&a);
    }();
    return attributes;
}

timespec deadlineAfter(long long ms)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long nanoseconds = now.tv_nsec + (ms % 1000) * 1000000LL;
    timespec deadline{};
    deadline.tv_sec = now.tv_sec + static_cast<time_t>(ms / 1000 + nanoseconds / 1000000000LL);
    deadline.tv_nsec = static_cast<long>(nanoseconds % 1000000000LL);
    return deadline;
}

} // namespace

namespace testing {

void setLockTimeout(std::chrono::milliseconds timeout)
{
    lockTimeoutMs.store(timeout.count() < 0 ? 0 : static_cast<long long>(timeout.count()));
}

std::chrono::milliseconds lockTimeout()
{
    return std::chrono::milliseconds(lockTimeoutMs.load());
}

} // namespace testing

namespace {

pthread_mutex_t *native(unsigned char *storage)
{
    return std::launder(reinterpret_cast<pthread_mutex_t *>(storage));
}

void reportUnlockFailure(const Exception &e) noexcept
{
    try {
        static const qvl_Debug debug("qvl_Mutex", true);
        if (debug.isTurnedOn())
            debug.printf("MutexLock could not unlock its mutex: %s(%s)\n", e.message.value(),
                         e.reason.value());
    } catch (...) {
        // Reporting is best effort; a destructor never throws.
    }
}

} // namespace

Mutex::Mutex() : _storage()
{
    static_assert(sizeof(pthread_mutex_t) <= sizeof(_storage), "pthread_mutex_t does not fit");
    static_assert(alignof(pthread_mutex_t) <= alignof(Mutex), "pthread_mutex_t is over-aligned");
    const pthread_mutexattr_t *attributes = mutexAttributes();
    if (attributes == nullptr ||
        pthread_mutex_init(new (_storage) pthread_mutex_t, attributes) != 0)
        throw FailedOperationException("Couldn't create an Quorvel mutex object. ",
                                       "hMutex is NULL after CreateMutex.");
}

Mutex::Mutex(const Mutex &) : Mutex() {}

Mutex &Mutex::operator=(const Mutex &)
{
    return *this;
}

Mutex::~Mutex()
{
    pthread_mutex_t *mutex = native(_storage);
    // A robust mutex sits on its owner's list of held locks until unlocked;
    // were it destroyed while held, the system would write into freed memory
    // when that thread ends. Releasing every level the calling thread holds
    // stops at the first refusal, at once when it holds none.
    while (pthread_mutex_unlock(mutex) == 0) {
    }
    pthread_mutex_destroy(mutex);
}

void Mutex::lock()
{
    pthread_mutex_t *mutex = native(_storage);
    int result = pthread_mutex_trylock(mutex);
    if (result == EBUSY) {
        const timespec deadline = deadlineAfter(lockTimeoutMs.load());
        result = pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &deadline);
    }
    if (result == EOWNERDEAD) {
        // The previous owner ended while holding it; we own it now.
        if (pthread_mutex_consistent(mutex) == 0)
            return;
        pthread_mutex_unlock(mutex);
        result = EINVAL;
    }
    if (result == 0)
        return;
    if (result == ETIMEDOUT)
        throw FailedOperationException(lockFailed, "Cannot get mutex ownership due to time-out");
    throw FailedOperationException(lockFailed, "Cannot get mutex ownership due to unknown exception");
}

void Mutex::unLock()
{
    if (pthread_mutex_unlock(native(_storage)) != 0)
        throw FailedOperationException("Couldn't un-lock this qvl_Mutex object. ",
                                       "Couldn't release the mutex...");
}

MutexLock Mutex::getMutexLock()
{
    return MutexLock(*this);
}

MutexLock::MutexLock(Mutex &mutex) : _mutex(&mutex)
{
    _mutex->lock();
}

MutexLock::~MutexLock()
{
    try {
        _mutex->unLock();
    } catch (const Exception &e) {
        // Only a guard destroyed on another thread than its creator gets
        // here; the mutex stays with the thread that locked it.
        reportUnlockFailure(e);
    } catch (...) {
    }
}

} // namespace qvl_cppUtil
