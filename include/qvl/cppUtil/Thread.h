// qvl_cppUtil::Thread: starts, awaits and ends one operating-system thread.
#ifndef QVL_CPPUTIL_THREAD_H
#define QVL_CPPUTIL_THREAD_H

#include <qvl/Export.h>

#include <memory>

namespace qvl_cppUtil {

/// One thread of the operating system running `function(argument)`.
///
/// A thread object is Created (no thread) until `start` succeeds, then
/// Started; once the function has returned, `wait` gives its exit code at
/// once, as often as asked. `terminate` asks the thread to end and leaves the
/// object without thread again.
///
/// Copies share: a copy made after `start` refers to the same thread as the
/// original and waits for the same exit code; a later `start` or `terminate`
/// on one object changes only that object. The system's resources of a
/// thread are released when its last object is gone and the thread has
/// ended, whether or not anyone waited for it. An object does no locking of
/// its own: one object is used by one thread at a time, while copies may be
/// used on different threads.
class QVL_API Thread {
public:
    /// The function the thread runs; its result is the thread's exit code.
    /// It must not let an exception escape.
    using Function = unsigned long (*)(void *);

    /// Stores the three values; nothing starts. `argument` is passed to
    /// `function` unchanged. `stackSize` is the stack size in bytes; 0 means
    /// the system default, and a size below the system's minimum is raised
    /// to that minimum.
    Thread(Function function, void *argument, unsigned stackSize);
    Thread(const Thread &other);
    Thread &operator=(const Thread &other);
    /// Never waits for the thread and never ends it.
    ~Thread();

    /// Starts a further thread running the function, which from then on is
    /// the one this object refers to (a copy keeps the thread it had).
    /// Throws `FailedOperationException` ("Unable to start new thread.",
    /// reason "_beginthread returned error. ") when the system cannot start
    /// one, or when the function is null; the object then keeps what it had.
    void start();

    /// Waits without time limit for the thread to end, then returns its exit
    /// code: the function's result, or 0xFFFFFFFF for a thread ended by
    /// `terminate`. Throws `FailedOperationException` with message
    /// "Unable to wait for thread comletion." and reason
    /// "_handle is NULL, the thread has not been started properly. " when the
    /// object has no thread (never started, or after `terminate`), or reason
    /// "WaitForSingleObject returned error, _handle may be invalid." when
    /// called on the thread itself, which could never end while it waits.
    unsigned long wait();

    /// Without a thread: returns false. Otherwise asks the thread to end
    /// (it ends at its next cancellation point: a blocking system call such
    /// as sleep, read or poll), forgets it whether or not that succeeded, and
    /// returns true when the system accepted the request or the thread had
    /// already ended. The function's local objects are destroyed as the
    /// thread ends; copies that still refer to it see the exit code
    /// 0xFFFFFFFF, unless the function had already returned.
    bool terminate();

    /// Starts `function(argument)` on a thread of its own and, when
    /// `waitForIt` is true, returns only after the function has returned
    /// (its exit code is dropped). Throws as `start` and `wait`.
    static void start(Function function, void *argument, bool waitForIt, unsigned stackSize);

private:
    struct Running;

    Function _function;
    void *_argument;
    unsigned _stackSize;
    std::shared_ptr<Running> _handle;
};

} // namespace qvl_cppUtil

#endif
