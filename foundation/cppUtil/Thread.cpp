#include <qvl/cppUtil/Thread.h>

#include <qvl/cppUtil/Exception.h>

#include <condition_variable>
#include <mutex>

#include <pthread.h>
#include <unistd.h>

namespace qvl_cppUtil {

namespace {

constexpr unsigned long cancelledExitCode = 0xFFFFFFFFUL;

const char *const waitFailed = "Unable to wait for thread comletion.";

[[noreturn]] void throwStartFailure()
{
    throw FailedOperationException("Unable to start new thread.", "_beginthread returned error. ");
}

} // namespace

// One started thread, shared by the thread objects that refer to it and by
// the thread itself while it runs.
struct Thread::Running {
    Function function;
    void *argument;
    pthread_t thread{};

    std::mutex mutex; // guards what follows
    std::condition_variable ended;
    bool started = false;
    bool finished = false;
    bool joined = false;
    unsigned long exitCode = cancelledExitCode;

    Running(Function f, void *a) : function(f), argument(a) {}
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

    // The thread is joined by its first waiter and otherwise detached when
    // nothing refers to it any more, so its resources go in either case.
    ~Running()
    {
        if (started && !joined)
            pthread_detach(thread);
    }

    // Hidden: the enclosing class is exported, this is not part of it.
    __attribute__((visibility("hidden"))) static void *entry(void *start);
};

namespace {

// The record of the thread running on this thread, to recognise a thread
// that waits for itself.
thread_local const void *currentThread = nullptr;

} // namespace

void *Thread::Running::entry(void *start)
{
    // Owning a reference keeps the record alive until the thread is done
    // with it, even when every thread object is gone.
    const std::unique_ptr<std::shared_ptr<Running>> owner(static_cast<std::shared_ptr<Running> *>(start));
    const std::shared_ptr<Running> self = *owner;
    currentThread = self.get();

    // Runs on return and while a cancelled thread unwinds alike.
    struct Finish {
        Running &running;
        ~Finish()
        {
            int ignored = 0;
            pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &ignored);
            {
                std::lock_guard<std::mutex> lock(running.mutex);
                running.finished = true;
            }
            running.ended.notify_all();
        }
    } finish{*self};

    const unsigned long exitCode = self->function(self->argument);
    std::lock_guard<std::mutex> lock(self->mutex);
    self->exitCode = exitCode;
    return nullptr;
}

Thread::Thread(Function function, void *argument, unsigned stackSize)
    : _function(function), _argument(argument), _stackSize(stackSize), _handle()
{
}

Thread::Thread(const Thread &other) = default;
Thread &Thread::operator=(const Thread &other) = default;
Thread::~Thread() = default;

void Thread::start()
{
    if (_function == nullptr)
        throwStartFailure();

    auto running = std::make_shared<Running>(_function, _argument);
    // The new thread's own reference, handed over only once it runs.
    auto reference = std::make_unique<std::shared_ptr<Running>>(running);

    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        throwStartFailure();
    int result = 0;
    if (_stackSize != 0) {
        const long minimum = sysconf(_SC_THREAD_STACK_MIN);
        std::size_t size = _stackSize;
        if (minimum > 0 && size < static_cast<std::size_t>(minimum))
            size = static_cast<std::size_t>(minimum);
        result = pthread_attr_setstacksize(&attributes, size);
    }
    if (result == 0)
        result = pthread_create(&running->thread, &attributes, &Running::entry, reference.get());
    pthread_attr_destroy(&attributes);
    if (result != 0)
        throwStartFailure();
    reference.release();
    running->started = true;
    _handle = std::move(running);
}

unsigned long Thread::wait()
{
    if (!_handle)
        throw FailedOperationException(waitFailed, "_handle is NULL, the thread has not been started properly. ");
    Running &running = *_handle;
    if (currentThread == &running)
        throw FailedOperationException(waitFailed, "WaitForSingleObject returned error, _handle may be invalid.");

    std::unique_lock<std::mutex> lock(running.mutex);
    running.ended.wait(lock, [&running] { return running.finished; });
    // Joined exactly once, by whichever copy gets here first; the thread has
    // already signalled its end, so this returns promptly, and holding the
    // lock keeps `terminate` from addressing a thread that is being reaped.
    if (!running.joined) {
        pthread_join(running.thread, nullptr);
        running.joined = true;
    }
    return running.exitCode;
}

bool Thread::terminate()
{
    if (!_handle)
        return false;
    const std::shared_ptr<Running> running = std::move(_handle);
    _handle.reset();
    std::lock_guard<std::mutex> lock(running->mutex);
    if (running->finished)
        return true;
    return pthread_cancel(running->thread) == 0;
}

void Thread::start(Function function, void *argument, bool waitForIt, unsigned stackSize)
{
    Thread thread(function, argument, stackSize);
    thread.start();
    if (waitForIt)
        thread.wait();
}

} // namespace qvl_cppUtil
