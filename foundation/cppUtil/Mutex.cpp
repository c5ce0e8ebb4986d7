#include <qvl/cppUtil/Mutex.h>

#include "foundation/cppUtil/MutexTesting.h"

#include <qvl/cppUtil/Exception.h>
#include <qvl/qvl_Debug.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <new>
#include <type_traits>

#include <linux/futex.h>
#include <pthread.h>
#include <sys/single_threaded.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qvl_cppUtil {

namespace {

constexpr long long defaultLockTimeoutMs = 60000;

std::atomic<long long> lockTimeoutMs{defaultLockTimeoutMs};

const char *const lockFailed = "Couldn't lock this qvl_Mutex object. ";
const char *const unlockFailed = "Couldn't un-lock this qvl_Mutex object. ";
const char *const notOwned = "Couldn't release the mutex...";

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

// The lock is a word of our own in the mutex's storage rather than a robust
// pthread mutex: the system's robust mutexes cost three times an ordinary
// one on every acquisition, and arrays take two mutexes per element store.
// What robustness gave (a thread that ends holding a mutex leaves it to the
// next locker) is kept by each thread's list of the mutexes it holds, which
// the thread itself gives up when it ends.
struct Native;

// One per thread: the mutexes it holds. Its address is the thread's identity
// as an owner: no two living threads share it, and a thread that ended has
// given up every mutex before its record can be reused.
struct HeldList {
    Native *first;
    bool releasedAtExit; // the thread's exit handler is armed
};

// Initial-exec: the record is reached by one offset from the thread pointer,
// with no call, on every acquisition.
thread_local HeldList heldByThisThread __attribute__((tls_model("initial-exec"))) = {nullptr, false};

// What lives in a Mutex's storage.
struct Native {
    // 0 free, 1 held, 2 held with threads (possibly) waiting on it.
    std::atomic<std::uint32_t> word;
    // Levels the owner holds; touched only by the owner.
    unsigned levels;
    // The owner's HeldList, or none. Written only by the holder while it
    // holds the mutex; read by any thread to learn whether it is the holder,
    // which only the holder's own writes can make true.
    std::atomic<const HeldList *> owner;
    // Neighbours in the owner's list; touched only by the owner.
    Native *previous;
    Native *next;
};

Native *native(unsigned char *storage)
{
    return std::launder(reinterpret_cast<Native *>(storage));
}

long futex(std::atomic<std::uint32_t> &word, int operation, std::uint32_t value, const timespec *deadline)
{
    static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t), "the lock word is not a futex");
    return syscall(SYS_futex, reinterpret_cast<std::uint32_t *>(&word), operation, value, deadline, nullptr,
                   FUTEX_BITSET_MATCH_ANY);
}

void wakeOne(Native &n)
{
    futex(n.word, FUTEX_WAKE_PRIVATE, 1, nullptr);
}

// While the process has one thread nobody else can touch the word, and the
// bus-locking instructions, the larger part of an uncontended lock, are left
// out. The system sets the flag false before a second thread starts, and
// never back, so the start of that thread orders these plain accesses
// before everything it does.
bool singleThreaded()
{
    return __libc_single_threaded != 0;
}

bool tryAcquire(Native &n)
{
    if (singleThreaded()) {
        if (n.word.load(std::memory_order_relaxed) != 0)
            return false;
        n.word.store(1, std::memory_order_relaxed);
        return true;
    }
    std::uint32_t expected = 0;
    return n.word.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed);
}

// Gives the mutex back to the others once the owner's record is cleared.
void release(Native &n)
{
    if (singleThreaded() && n.word.load(std::memory_order_relaxed) == 1) {
        n.word.store(0, std::memory_order_relaxed);
        return;
    }
    if (n.word.exchange(0, std::memory_order_release) == 2)
        wakeOne(n);
}

void forgetHeld(Native &n)
{
    HeldList &held = heldByThisThread;
    if (n.previous != nullptr)
        n.previous->next = n.next;
    else
        held.first = n.next;
    if (n.next != nullptr)
        n.next->previous = n.previous;
}

// Gives up, at the thread's end, whatever the thread still holds: the next
// locker then owns the mutex as if it had been free.
void releaseAtExit(void *)
{
    HeldList &held = heldByThisThread;
    held.releasedAtExit = false;
    while (Native *n = held.first) {
        held.first = n->next;
        n->levels = 0;
        n->owner.store(nullptr, std::memory_order_relaxed);
        release(*n);
    }
}

// Arms releaseAtExit for the calling thread; false when the system has no
// thread-specific slot left for it (the thread could then leave a mutex held
// for ever, so it is refused the lock instead).
bool armReleaseAtExit(HeldList &held)
{
    static const struct Key {
        pthread_key_t key{};
        bool created = pthread_key_create(&key, releaseAtExit) == 0;
    } exitKey;
    if (!exitKey.created || pthread_setspecific(exitKey.key, &held) != 0)
        return false;
    held.releasedAtExit = true;
    return true;
}

// Waits for the word until the deadline; 0, ETIMEDOUT or another errno.
int acquireWaiting(Native &n, long long ms)
{
    // A short spin first: most holders give the lock back within it, and
    // sleeping costs two system calls.
    for (int spin = 0; spin < 100; ++spin) {
        std::uint32_t expected = 0;
        if (n.word.load(std::memory_order_relaxed) == 0 &&
            n.word.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
            return 0;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    const timespec deadline = deadlineAfter(ms);
    // From here on the word says 2 while anybody may wait, so that the
    // holder's release wakes one of them.
    while (n.word.exchange(2, std::memory_order_acquire) != 0) {
        if (futex(n.word, FUTEX_WAIT_BITSET | FUTEX_PRIVATE_FLAG, 2, &deadline) != 0) {
            const int error = errno;
            if (error == ETIMEDOUT)
                return ETIMEDOUT;
            if (error != EAGAIN && error != EINTR)
                return error;
        }
    }
    return 0;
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
    static_assert(sizeof(Native) <= sizeof(_storage), "the lock and its owner record do not fit");
    static_assert(alignof(Native) <= alignof(Mutex), "the lock is over-aligned");
    static_assert(std::atomic<std::uint32_t>::is_always_lock_free, "the lock word would need a lock");
    static_assert(std::atomic<const HeldList *>::is_always_lock_free, "the owner record would need a lock");
    static_assert(std::is_trivially_destructible_v<Native>, "the storage is never destroyed as an object");
    // Nothing here can fail: the lock needs no system object.
    new (_storage) Native{};
}

Mutex::Mutex(const Mutex &) : Mutex() {}

Mutex &Mutex::operator=(const Mutex &)
{
    return *this;
}

Mutex::~Mutex()
{
    Native *n = native(_storage);
    // The mutex sits on its owner's list until given up; were it destroyed
    // held, that thread would write into freed memory when it ends. So the
    // calling thread gives up every level it holds, and only those.
    if (n->owner.load(std::memory_order_relaxed) == &heldByThisThread) {
        forgetHeld(*n);
        n->levels = 0;
        n->owner.store(nullptr, std::memory_order_relaxed);
        release(*n);
    }
}

void Mutex::lock()
{
    Native *n = native(_storage);
    HeldList &held = heldByThisThread;
    if (n->owner.load(std::memory_order_relaxed) == &held) {
        ++n->levels;
        return;
    }
    if (!held.releasedAtExit && !armReleaseAtExit(held))
        throw FailedOperationException(lockFailed, "Cannot get mutex ownership due to unknown exception");
    if (!tryAcquire(*n)) {
        const int result = acquireWaiting(*n, lockTimeoutMs.load(std::memory_order_relaxed));
        if (result == ETIMEDOUT)
            throw FailedOperationException(lockFailed, "Cannot get mutex ownership due to time-out");
        if (result != 0)
            throw FailedOperationException(lockFailed, "Cannot get mutex ownership due to unknown exception");
    }
    n->levels = 1;
    n->previous = nullptr;
    n->next = held.first;
    if (held.first != nullptr)
        held.first->previous = n;
    held.first = n;
    n->owner.store(&held, std::memory_order_relaxed);
}

void Mutex::unLock()
{
    Native *n = native(_storage);
    // Only the owner may unlock; anyone else is refused and changes nothing.
    if (n->owner.load(std::memory_order_relaxed) != &heldByThisThread)
        throw FailedOperationException(unlockFailed, notOwned);
    if (--n->levels > 0)
        return;
    forgetHeld(*n);
    n->owner.store(nullptr, std::memory_order_relaxed);
    release(*n);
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
