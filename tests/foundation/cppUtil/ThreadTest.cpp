/*
 * Tests for qvl_cppUtil::Thread, which runs a plain function pointer with a void* argument on a
 * new thread and reports the function's return value as the exit code. A thread runs only after
 * start(); wait() returns the exit code or throws FailedOperationException. terminate() ends the
 * thread and leaves the object unstarted. Copies made after start() refer to the same thread; a
 * copy made before start() stays unstarted. The tests also cover the static start(), stack sizes,
 * and objects that are destroyed while their thread still runs.
 */
#include <qvl/cppUtil/Thread.h>

#include <qvl/cppUtil/Exception.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {
namespace cpp_util_thread_test {

using qvl_cppUtil::FailedOperationException;
using qvl_cppUtil::Thread;

// The expected failure texts, joined with "|" in the same form that waitOutcome builds them.
const std::string waitMessage = "Unable to wait for thread comletion.";
const std::string neverStarted = waitMessage + "|_handle is NULL, the thread has not been started properly. ";
// The failure that a thread gets when it waits for itself.
const std::string badHandle = waitMessage + "|WaitForSingleObject returned error, _handle may be invalid.";

// The exit code, or the failure's message and reason.
std::string waitOutcome(Thread &thread)
{
    try {
        return std::to_string(thread.wait());
    } catch (const FailedOperationException &e) {
        // Both optionals are read with value(), so these tests expect every failure to carry both
        // a message and a reason.
        return std::string(e.message.value()) + "|" + e.reason.value();
    }
}

unsigned long returnArgument(void *argument)
{
    // The caller owns the pointed-to value, and it must stay alive until the thread has read it.
    return *static_cast<const unsigned long *>(argument);
}

unsigned long countUp(void *argument)
{
    // Pre-increment on the atomic returns the new value, so two threads on a counter that starts
    // at 0 return 1 and 2 in some order.
    return ++*static_cast<std::atomic<unsigned long> *>(argument);
}

// Blocks until the future it is given becomes ready, then returns 7.
unsigned long blockUntilReleased(void *argument)
{
    static_cast<std::shared_future<void> *>(argument)->wait();
    return 7;
}

TEST(Thread, WaitReturnsTheExitCode)
{
    // The last two codes sit at the top of the 32-bit range, and each must come back unchanged.
    for (unsigned long code : {0UL, 1UL, 42UL, 0xFFFFFFFEUL, 0xFFFFFFFFUL}) {
        SCOPED_TRACE(code);
        // Passing &code is sound because the same iteration waits before the loop variable
        // changes.
        Thread thread(&returnArgument, &code, 0);
        thread.start();
        EXPECT_EQ(waitOutcome(thread), std::to_string(code));
    }
}

TEST(Thread, WaitMayBeRepeatedAndCopiesShareTheThread)
{
    unsigned long code = 42;
    Thread thread(&returnArgument, &code, 0);
    thread.start();
    // A copy and an assignment made after start() both share the running thread, and waiting
    // through any of them can be repeated.
    Thread copy(thread);
    Thread assigned(&returnArgument, nullptr, 0);
    assigned = thread;
    EXPECT_EQ(waitOutcome(thread), "42");
    EXPECT_EQ(waitOutcome(thread), "42");
    EXPECT_EQ(waitOutcome(copy), "42");
    EXPECT_EQ(waitOutcome(assigned), "42");
}

TEST(Thread, PassesTheArgumentUnchanged)
{
    struct Seen {
        void *argument = nullptr;
    } seen;
    Thread thread(
        [](void *argument) -> unsigned long {
            // A lambda without captures converts to the plain function pointer that Thread takes.
            static_cast<Seen *>(argument)->argument = argument;
            return 0;
        },
        &seen, 0);
    thread.start();
    thread.wait();
    EXPECT_EQ(seen.argument, &seen);
}

TEST(Thread, WaitWithoutAStartedThreadThrows)
{
    unsigned long code = 1;
    Thread thread(&returnArgument, &code, 0);
    const Thread copyBeforeStart(thread);
    EXPECT_EQ(waitOutcome(thread), neverStarted);

    thread.start();
    // A copy made before start() does not see that later start, even when it is copied again
    // afterwards.
    Thread stillNotStarted(copyBeforeStart);
    EXPECT_EQ(waitOutcome(stillNotStarted), neverStarted);
    EXPECT_EQ(waitOutcome(thread), "1");
}

TEST(Thread, TerminateWithoutAStartedThreadReturnsFalse)
{
    Thread thread(&returnArgument, nullptr, 0);
    // Calling terminate() twice on a thread that never started gives false both times and changes
    // nothing.
    EXPECT_FALSE(thread.terminate());
    EXPECT_FALSE(thread.terminate());
    EXPECT_EQ(waitOutcome(thread), neverStarted);
}

// Blocks in a cancellation point until the thread is terminated; records
// that its local objects were destroyed.
struct Blocked {
    // Fulfilled once the thread is about to block, so terminate() cannot run before the thread
    // exists.
    std::promise<void> running;
    // Set by CleanUp's destructor, which shows that cancellation unwound the thread's stack.
    std::atomic<bool> cleanedUp{false};
};

unsigned long blockForEver(void *argument)
{
    auto &blocked = *static_cast<Blocked *>(argument);
    struct CleanUp {
        std::atomic<bool> &flag;
        ~CleanUp() { flag = true; }
    } cleanUp{blocked.cleanedUp};
    // A cancellation that arrives during pthread_mutex_lock, which is not a cancellation point,
    // takes effect at pthread_cond_wait.
    blocked.running.set_value();
    // Blocked in a cancellation point that thread checkers follow through a
    // cancellation: a condition nobody signals.
    static pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    static pthread_cond_t never = PTHREAD_COND_INITIALIZER;
    pthread_mutex_lock(&mutex);
    // pthread_cond_wait reacquires the mutex before it acts on a cancellation, so this handler
    // must unlock the static mutex or it stays locked.
    pthread_cleanup_push([](void *m) { pthread_mutex_unlock(static_cast<pthread_mutex_t *>(m)); }, &mutex);
    for (;;)
        pthread_cond_wait(&never, &mutex);
    // Never reached, but the push and pop macros must be paired in the same scope to compile.
    pthread_cleanup_pop(1);
}

TEST(Thread, TerminateEndsTheThreadAndForgetsIt)
{
    Blocked blocked;
    Thread thread(&blockForEver, &blocked, 0);
    thread.start();
    // The thread is known to be running before it is copied or terminated.
    blocked.running.get_future().wait();
    Thread copy(thread);

    // After terminate() succeeds, this object forgets the thread, so wait() throws neverStarted
    // and a second terminate() returns false.
    EXPECT_TRUE(thread.terminate());
    EXPECT_EQ(waitOutcome(thread), neverStarted);
    EXPECT_FALSE(thread.terminate());

    // A copy still refers to the ended thread and sees the cancelled code.
    EXPECT_EQ(waitOutcome(copy), std::to_string(0xFFFFFFFFUL));
    // The thread's local destructor ran before the copy's wait returned.
    EXPECT_TRUE(blocked.cleanedUp);
}

TEST(Thread, TerminateAfterTheThreadEndedKeepsItsExitCode)
{
    unsigned long code = 5;
    Thread thread(&returnArgument, &code, 0);
    thread.start();
    Thread copy(thread);
    EXPECT_EQ(waitOutcome(copy), "5");
    // terminate() on a thread that has already finished still returns true and clears this object,
    // while the copy keeps the code 5.
    EXPECT_TRUE(thread.terminate());
    EXPECT_EQ(waitOutcome(thread), neverStarted);
    EXPECT_EQ(waitOutcome(copy), "5");
}

TEST(Thread, StartingAgainKeepsOnlyTheNewestThread)
{
    std::atomic<unsigned long> counter{0};
    Thread thread(&countUp, &counter, 0);
    thread.start();
    Thread first(thread);
    // Starting again replaces the thread this object refers to; `first` still refers to the first
    // run.
    thread.start();
    const unsigned long newest = thread.wait();
    const unsigned long earlier = first.wait();
    EXPECT_EQ(newest + earlier, 3UL); // one returned 1, the other 2
    EXPECT_NE(newest, earlier);
    // Waiting again returns the newest run's code, not the earlier one.
    EXPECT_EQ(thread.wait(), newest);
}

TEST(Thread, WaitersOnSeveralThreadsAllGetTheExitCode)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    Thread thread(&blockUntilReleased, &released, 0);
    thread.start();

    std::vector<std::string> outcomes(4);
    std::vector<std::thread> waiters;
    for (std::string &outcome : outcomes)
        waiters.emplace_back([copy = thread, &outcome]() mutable { outcome = waitOutcome(copy); });
    // Released only after every waiter has been launched, so their waits can overlap.
    release.set_value();
    for (std::thread &waiter : waiters)
        waiter.join();
    for (const std::string &outcome : outcomes)
        EXPECT_EQ(outcome, "7");
    EXPECT_EQ(waitOutcome(thread), "7");
}

TEST(Thread, WaitingForItselfThrowsInsteadOfHanging)
{
    struct Context {
        std::promise<Thread> self;
        std::string outcome;
    } context;
    Thread thread(
        [](void *argument) -> unsigned long {
            auto &c = *static_cast<Context *>(argument);
            // This blocks until the main thread hands over the started Thread, so `self` refers to
            // the calling thread itself.
            Thread self = c.self.get_future().get();
            c.outcome = waitOutcome(self);
            return 3;
        },
        &context, 0);
    thread.start();
    // The Thread is handed over only after start(), so the copy carries the running thread.
    context.self.set_value(thread);
    EXPECT_EQ(waitOutcome(thread), "3");
    EXPECT_EQ(context.outcome, badHandle);
}

TEST(Thread, StackSizes)
{
    // A size below the system's minimum is raised to it.
    for (unsigned stackSize : {0U, 1U, 256U * 1024U, 4U * 1024U * 1024U}) {
        SCOPED_TRACE(stackSize);
        // Each size gets its own code, so a result from the wrong run would not match.
        unsigned long code = stackSize + 1UL;
        Thread thread(&returnArgument, &code, stackSize);
        thread.start();
        EXPECT_EQ(waitOutcome(thread), std::to_string(code));
    }
}

TEST(Thread, StartWithoutFunctionFails)
{
    Thread thread(nullptr, nullptr, 0);
    try {
        thread.start();
        FAIL() << "started a thread without function";
    } catch (const FailedOperationException &e) {
        EXPECT_EQ(std::string(e.message.value()), "Unable to start new thread.");
        EXPECT_EQ(std::string(e.reason.value()), "_beginthread returned error. ");
    }
    // A failed start leaves the object unstarted, so wait() throws and terminate() returns false.
    EXPECT_EQ(waitOutcome(thread), neverStarted);
    EXPECT_FALSE(thread.terminate());
}

TEST(Thread, StaticStartWaitingReturnsAfterTheFunction)
{
    std::atomic<bool> done{false};
    // With waiting set to true this call blocks until the function returns, and the 50 ms sleep
    // makes an early return show up as done being false.
    Thread::start(
        [](void *argument) -> unsigned long {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            *static_cast<std::atomic<bool> *>(argument) = true;
            return 9;
        },
        &done, true, 0);
    EXPECT_TRUE(done);
}

TEST(Thread, StaticStartWithoutWaitingRunsTheFunction)
{
    std::promise<void *> ran;
    std::future<void *> hasRun = ran.get_future();
    // With waiting set to false the call may return first; get() blocks until the function has run
    // and checks that its argument arrived unchanged.
    Thread::start(
        [](void *argument) -> unsigned long {
            static_cast<std::promise<void *> *>(argument)->set_value(argument);
            return 0;
        },
        &ran, false, 0);
    EXPECT_EQ(hasRun.get(), &ran);
}

TEST(Thread, ObjectsMayGoBeforeTheirThread)
{
    // The last object disappears while the thread still runs; the thread
    // finishes on its own and its resources are released then.
    struct Context {
        std::promise<void> release;
        std::atomic<bool> done{false};
    } context;
    {
        Thread thread(
            [](void *argument) -> unsigned long {
                auto &c = *static_cast<Context *>(argument);
                c.release.get_future().wait();
                c.done = true; // the last touch of the context
                return 0;
            },
            &context, 0);
        // The Thread object is destroyed at the closing brace while its thread is still blocked on
        // the future.
        thread.start();
    }
    context.release.set_value();
    // The context lives on this stack frame, so the test must not return before the thread's last
    // access to it.
    while (!context.done)
        std::this_thread::yield();

    // Many short threads that nobody waits for must not pile up.
    std::atomic<unsigned long> counter{0};
    for (int i = 0; i < 200; ++i) {
        Thread thread(&countUp, &counter, 0);
        thread.start();
    }
    // The counter is local, so the test spins until all 200 increments are done before it returns.
    while (counter.load() < 200)
        std::this_thread::yield();
}

} // namespace cpp_util_thread_test
} // namespace
