#include <qvl/cppUtil/Mutex.h>

#include "foundation/cppUtil/MutexTesting.h"

#include <qvl/cppUtil/Exception.h>
#include <qvl/qvl_Debug.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <new>
#include <thread>
#include <type_traits>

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
        if (pthread_mutexattr_init(&a) != 0 || pthread_mutexattr_settype(&a, PTHREAD_MUTEX_RECURSIVE) != 0 ||
            pthread_mutexattr_setrobust(&a, PTHREAD_MUTEX_ROBUST) != 0)
            return static_cast<const pthread_mutexattr_t *>(nullptr);
        return static_cast<const pthread_mutexattr_t *>(&a);
    }();
    return attributes;
}

timespec deadlineAfter(clockid_t clock, long long ms)
{
    timespec now{};
    clock_gettime(clock, &now);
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

// What lives in a Mutex's storage: the system's mutex and a record of who
// holds it how often. The system mutex counts its levels too, but does not
// say whether the calling thread holds it; asking it by trying to unlock
// would make every refused unlock look like a fault to thread checkers.
struct Native {
    pthread_mutex_t mutex;
    // The holding thread, or no thread. Written only by the holder while it
    // holds the mutex; read by any thread to learn whether it is the holder,
    // which only the holder's own writes can make true.
    std::atomic<std::thread::id> owner;
    // Levels the owner holds; touched only by the owner.
    unsigned levels;
};

Native *native(unsigned char *storage)
{
    return std::launder(reinterpret_cast<Native *>(storage));
}

bool heldByCaller(const Native &n)
{
    return n.owner.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

// Thread checkers of this platform do not follow pthread_mutex_clocklock;
// their builds wait on the real-time clock instead, which they follow.
#if defined(__SANITIZE_THREAD__)
#define QVL_WAIT_ON_REALTIME_CLOCK 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QVL_WAIT_ON_REALTIME_CLOCK 1
#endif
#endif

int lockWithin(pthread_mutex_t *mutex, long long ms)
{
#if defined(QVL_WAIT_ON_REALTIME_CLOCK)
    const timespec deadline = deadlineAfter(CLOCK_REALTIME, ms);
    return pthread_mutex_timedlock(mutex, &deadline);
#else
    const timespec deadline = deadlineAfter(CLOCK_MONOTONIC, ms);
    return pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &deadline);
#endif
}

void reportUnlockFailure(const Exception &e) noexcept
{
    try {
        static const qvl_Debug debug("qvl_Mutex", true);
        if (debug.isTurnedOn())
            debug.printf("MutexLock could not unlock its mutex: %s(%s)\n", e.message.value(), e.reason.value());
    } catch (...) {
        // Reporting is best effort; a destructor never throws.
    }
}

} // namespace

Mutex::Mutex() : _storage()
{
    static_assert(sizeof(Native) <= sizeof(_storage), "the system mutex and its owner record do not fit");
    static_assert(alignof(Native) <= alignof(Mutex), "the system mutex is over-aligned");
    static_assert(std::atomic<std::thread::id>::is_always_lock_free, "the owner record would need a lock");
    static_assert(std::is_trivially_destructible_v<Native>, "the storage is never destroyed as an object");
    const pthread_mutexattr_t *attributes = mutexAttributes();
    Native *n = new (_storage) Native{};
    n->owner.store(std::thread::id(), std::memory_order_relaxed);
    n->levels = 0;
    if (attributes == nullptr || pthread_mutex_init(&n->mutex, attributes) != 0)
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
    Native *n = native(_storage);
    // A robust mutex sits on its owner's list of held locks until unlocked;
    // were it destroyed while held, the system would write into freed memory
    // when that thread ends. So the calling thread gives up every level it
    // holds, and only those: an unlock that is bound to be refused is never
    // tried.
    if (heldByCaller(*n)) {
        for (unsigned held = n->levels; held > 0; --held)
            if (pthread_mutex_unlock(&n->mutex) != 0)
                break;
    }
    pthread_mutex_destroy(&n->mutex);
}

void Mutex::lock()
{
    Native *n = native(_storage);
    int result = pthread_mutex_trylock(&n->mutex);
    if (result == EBUSY)
        result = lockWithin(&n->mutex, lockTimeoutMs.load());
    if (result == EOWNERDEAD) {
        // The previous owner ended while holding it; we own it now, once,
        // whatever its record still says.
        if (pthread_mutex_consistent(&n->mutex) == 0) {
            n->levels = 0;
            result = 0;
        } else {
            pthread_mutex_unlock(&n->mutex);
            result = EINVAL;
        }
    }
    if (result == 0) {
        if (n->levels++ == 0)
            n->owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
        return;
    }
    if (result == ETIMEDOUT)
        throw FailedOperationException(lockFailed, "Cannot get mutex ownership due to time-out");
    throw FailedOperationException(lockFailed, "Cannot get mutex ownership due to unknown exception");
}

void Mutex::unLock()
{
    Native *n = native(_storage);
    // Only the owner may unlock; anyone else is refused without asking the
    // system, whose refusal thread checkers would report as a fault.
    if (!heldByCaller(*n))
        throw FailedOperationException("Couldn't un-lock this qvl_Mutex object. ", "Couldn't release the mutex...");
    const unsigned levels = n->levels;
    if (levels == 1)
        n->owner.store(std::thread::id(), std::memory_order_relaxed);
    n->levels = levels - 1;
    if (pthread_mutex_unlock(&n->mutex) != 0) {
        // The record named this thread, the system does not (a thread that
        // ended holding the mutex left its id to a newer one): the mutex is
        // abandoned, and the next locker repairs it.
        throw FailedOperationException("Couldn't un-lock this qvl_Mutex object. ", "Couldn't release the mutex...");
    }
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
