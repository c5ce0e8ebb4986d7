#include <qvl/cppUtil/Mutex.h>

#include "foundation/cppUtil/MutexTesting.h"

#include <qvl/cppUtil/Exception.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {
namespace cpp_util_mutex_test {

using qvl_cppUtil::FailedOperationException;
using qvl_cppUtil::Mutex;
using qvl_cppUtil::MutexLock;
namespace testing_hooks = qvl_cppUtil::testing;

const std::string lockMessage = "Couldn't lock this qvl_Mutex object. ";
const std::string timeOutReason = "Cannot get mutex ownership due to time-out";
const std::string unlockMessage = "Couldn't un-lock this qvl_Mutex object. ";
const std::string unlockReason = "Couldn't release the mutex...";

// What a lock attempt from a fresh thread gives: "locked" (the lock was had
// and given back) or the failure's message and reason.
std::string lockFromAnotherThread(Mutex &mutex)
{
    std::string outcome;
    std::thread([&mutex, &outcome] {
        try {
            mutex.lock();
            mutex.unLock();
            outcome = "locked";
        } catch (const FailedOperationException &e) {
            outcome = std::string(e.message.value()) + "|" + e.reason.value();
        }
    }).join();
    return outcome;
}

const std::string timedOut = lockMessage + "|" + timeOutReason;

std::string unlockFailure(Mutex &mutex)
{
    try {
        mutex.unLock();
    } catch (const FailedOperationException &e) {
        return std::string(e.message.value()) + "|" + e.reason.value();
    }
    return "unlocked";
}

const std::string notOwner = unlockMessage + "|" + unlockReason;

// Holds a mutex on a thread of its own until released.
class Holder {
public:
    explicit Holder(Mutex &mutex)
        : _thread([&mutex, locked = &_locked, release = _release.get_future()] {
              mutex.lock();
              locked->set_value();
              release.wait();
              mutex.unLock();
          })
    {
        _locked.get_future().wait();
    }
    ~Holder() { release(); }
    Holder(const Holder &) = delete;
    Holder &operator=(const Holder &) = delete;

    void release()
    {
        if (_thread.joinable()) {
            _release.set_value();
            _thread.join();
        }
    }

private:
    std::promise<void> _locked;
    std::promise<void> _release;
    std::thread _thread; // last: starts once the promises exist
};

// Lock attempts that must fail give up after a short wait instead of a minute.
class MutexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _saved = testing_hooks::lockTimeout();
        testing_hooks::setLockTimeout(std::chrono::milliseconds(100));
    }
    void TearDown() override { testing_hooks::setLockTimeout(_saved); }

private:
    std::chrono::milliseconds _saved{};
};

TEST(MutexDefaults, WaitsAMinuteForALock)
{
    EXPECT_EQ(testing_hooks::lockTimeout(), std::chrono::milliseconds(60000));
}

TEST_F(MutexTest, FreeMutexIsLockedFromAnyThread)
{
    Mutex mutex;
    EXPECT_EQ(lockFromAnotherThread(mutex), "locked");
    mutex.lock();
    mutex.unLock();
    EXPECT_EQ(lockFromAnotherThread(mutex), "locked");
}

TEST_F(MutexTest, LockedTwiceIsFreeForOthersOnlyAfterTwoUnlocks)
{
    Mutex mutex;
    mutex.lock();
    mutex.lock();
    EXPECT_EQ(lockFromAnotherThread(mutex), timedOut);
    mutex.unLock();
    EXPECT_EQ(lockFromAnotherThread(mutex), timedOut);
    mutex.unLock();
    EXPECT_EQ(lockFromAnotherThread(mutex), "locked");
}

TEST_F(MutexTest, UnlockByAThreadThatDoesNotOwnItThrows)
{
    Mutex mutex;
    mutex.lock();
    std::string outcome;
    std::thread([&] { outcome = unlockFailure(mutex); }).join();
    EXPECT_EQ(outcome, notOwner);
    // The owner is unaffected.
    EXPECT_EQ(lockFromAnotherThread(mutex), timedOut);
    mutex.unLock();
}

TEST_F(MutexTest, UnlockWithoutLockThrows)
{
    Mutex mutex;
    EXPECT_EQ(unlockFailure(mutex), notOwner);
    mutex.lock();
    mutex.unLock();
    EXPECT_EQ(unlockFailure(mutex), notOwner);
    EXPECT_EQ(lockFromAnotherThread(mutex), "locked");
}

TEST_F(MutexTest, LockHeldElsewhereTimesOut)
{
    Mutex mutex;
    Holder holder(mutex);
    try {
        mutex.lock();
        FAIL() << "lock did not time out";
    } catch (const FailedOperationException &e) {
        EXPECT_EQ(std::string(e.message.value()), lockMessage);
        EXPECT_EQ(std::string(e.reason.value()), timeOutReason);
    }
    // After a failed lock the caller does not own the mutex.
    EXPECT_EQ(unlockFailure(mutex), notOwner);
    holder.release();
    mutex.lock();
    mutex.unLock();
}

TEST_F(MutexTest, OwnerEndingWithoutUnlockLeavesTheMutexToTheNextLocker)
{
    Mutex mutex;
    std::thread([&mutex] {
        mutex.lock();
        mutex.lock();
    }).join();

    mutex.lock(); // the previous owner is gone: this thread owns it now, once
    EXPECT_EQ(lockFromAnotherThread(mutex), timedOut);
    mutex.lock();
    mutex.unLock();
    mutex.unLock();
    EXPECT_EQ(unlockFailure(mutex), notOwner);
    EXPECT_EQ(lockFromAnotherThread(mutex), "locked");
}

TEST_F(MutexTest, CopyOfALockedMutexIsUnlockedAndIndependent)
{
    Mutex original;
    original.lock();
    Mutex copy(original);
    EXPECT_EQ(unlockFailure(copy), notOwner);
    EXPECT_EQ(lockFromAnotherThread(copy), "locked");
    EXPECT_EQ(lockFromAnotherThread(original), timedOut);

    // Locking the copy elsewhere leaves the original to its owner.
    Holder holder(copy);
    original.unLock();
    EXPECT_EQ(lockFromAnotherThread(original), "locked");
    EXPECT_EQ(lockFromAnotherThread(copy), timedOut);
}

TEST_F(MutexTest, AssignmentChangesNeitherMutex)
{
    Mutex locked;
    Mutex target;
    locked.lock();
    Mutex &result = (target = locked);
    EXPECT_EQ(&result, &target);
    EXPECT_EQ(lockFromAnotherThread(target), "locked");
    EXPECT_EQ(lockFromAnotherThread(locked), timedOut);

    target.lock();
    locked.unLock();
    locked = target;
    EXPECT_EQ(lockFromAnotherThread(locked), "locked");
    EXPECT_EQ(lockFromAnotherThread(target), timedOut);
    target.unLock();
}

TEST_F(MutexTest, GuardHoldsTheLockForItsScope)
{
    Mutex mutex;
    {
        MutexLock guard = mutex.getMutexLock();
        EXPECT_EQ(lockFromAnotherThread(mutex), timedOut);
        {
            MutexLock inner(mutex); // recursion through guards
            EXPECT_EQ(lockFromAnotherThread(mutex), timedOut);
        }
        EXPECT_EQ(lockFromAnotherThread(mutex), timedOut);
    }
    EXPECT_EQ(lockFromAnotherThread(mutex), "locked");
    EXPECT_EQ(unlockFailure(mutex), notOwner);
}

TEST_F(MutexTest, NoGuardExistsWhenLockingFails)
{
    Mutex mutex;
    Holder holder(mutex);
    for (bool throughGetMutexLock : {false, true}) {
        SCOPED_TRACE(throughGetMutexLock ? "getMutexLock" : "MutexLock");
        try {
            if (throughGetMutexLock) {
                MutexLock guard = mutex.getMutexLock();
            } else {
                MutexLock guard(mutex);
            }
            ADD_FAILURE() << "a guard was built";
        } catch (const FailedOperationException &e) {
            EXPECT_EQ(std::string(e.reason.value()), timeOutReason);
        }
    }
    // No guard's destructor gave back a lock this thread never had.
    EXPECT_EQ(lockFromAnotherThread(mutex), timedOut);
    holder.release();
    EXPECT_EQ(lockFromAnotherThread(mutex), "locked");
}

TEST_F(MutexTest, GuardDestroyedOnAnotherThreadDoesNotThrow)
{
    Mutex mutex;
    std::optional<MutexLock> guard;
    guard.emplace(mutex);
    std::thread([&guard] { guard.reset(); }).join();
    // The unlock was refused, so the mutex is still this thread's.
    EXPECT_EQ(lockFromAnotherThread(mutex), timedOut);
    mutex.unLock();
    EXPECT_EQ(lockFromAnotherThread(mutex), "locked");
}

TEST_F(MutexTest, GuardsSerialiseThreads)
{
    // Every lock must be had: on a busy machine a worker can wait longer
    // than the fixture's short wait for seven others.
    testing_hooks::setLockTimeout(std::chrono::seconds(30));
    Mutex mutex;
    long counter = 0;
    constexpr int threads = 8;
    constexpr int rounds = 5000;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < rounds; ++i) {
                MutexLock outer = mutex.getMutexLock();
                MutexLock inner(mutex);
                const long seen = counter;
                counter = seen + 1;
            }
        });
    for (std::thread &worker : workers)
        worker.join();
    EXPECT_EQ(counter, long{threads} * rounds);
}

TEST_F(MutexTest, MutexDestroyedWhileHeldByItsThreadReleasesIt)
{
    // Destroying a mutex that the calling thread still holds gives it up
    // first; the thread can then end and other mutexes keep working.
    std::thread([] {
        auto mutex = std::make_unique<Mutex>();
        mutex->lock();
        mutex->lock();
        mutex.reset();
        Mutex next;
        next.lock();
        next.unLock();
    }).join();
    Mutex other;
    EXPECT_EQ(lockFromAnotherThread(other), "locked");
}

TEST_F(MutexTest, ThreadEndingWithSeveralMutexesLeavesEachToTheNextLocker)
{
    // Which of the three the thread gives back before it ends: the first,
    // one in the middle, the last it locked, or none.
    for (int givenBack : {0, 1, 2, -1}) {
        SCOPED_TRACE(givenBack);
        Mutex mutexes[3];
        std::thread([&] {
            for (Mutex &mutex : mutexes)
                mutex.lock();
            mutexes[1].lock();
            if (givenBack >= 0)
                mutexes[givenBack].unLock();
        }).join();
        for (Mutex &mutex : mutexes) {
            EXPECT_EQ(unlockFailure(mutex), notOwner);
            EXPECT_EQ(lockFromAnotherThread(mutex), "locked");
            mutex.lock(); // once: nothing of the ended thread's levels is left
            mutex.unLock();
            EXPECT_EQ(unlockFailure(mutex), notOwner);
        }
    }
}

TEST_F(MutexTest, WaiterGetsTheMutexWhenItsOwnerEndsHoldingIt)
{
    testing_hooks::setLockTimeout(std::chrono::seconds(30));
    Mutex mutex;
    std::promise<void> locked;
    std::thread owner([&] {
        mutex.lock();
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    locked.get_future().wait();
    const auto start = std::chrono::steady_clock::now();
    const std::string outcome = lockFromAnotherThread(mutex); // waits for the owner to end
    owner.join();
    EXPECT_EQ(outcome, "locked");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(MutexTest, MutexesGivenBackInAnyOrderAreNotReleasedAgainWhenTheThreadEnds)
{
    testing_hooks::setLockTimeout(std::chrono::milliseconds(20));
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {1, 2, 0}, {0, 2, 1}};
    for (const std::vector<int> &order : orders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        Mutex mutexes[3];
        std::promise<void> unlocked;
        std::promise<void> end;
        std::thread worker([&, mayEnd = end.get_future()] {
            for (Mutex &mutex : mutexes)
                mutex.lock();
            for (int index : order)
                mutexes[index].unLock();
            unlocked.set_value();
            mayEnd.wait();
        });
        unlocked.get_future().wait();
        {
            // Others hold them now; the worker's end must leave them alone.
            Holder first(mutexes[0]);
            Holder second(mutexes[1]);
            Holder third(mutexes[2]);
            end.set_value();
            worker.join();
            for (Mutex &mutex : mutexes)
                EXPECT_EQ(lockFromAnotherThread(mutex), timedOut);
        }
        for (Mutex &mutex : mutexes)
            EXPECT_EQ(lockFromAnotherThread(mutex), "locked");
    }
}

TEST_F(MutexTest, MutexDestroyedByItsOwnerAmongOthersItHolds)
{
    // The thread holds three, destroys the middle one while holding it, and
    // ends holding the other two: those go to the next locker, and the
    // destroyed one is never touched again.
    Mutex first;
    Mutex last;
    std::thread([&] {
        first.lock();
        auto middle = std::make_unique<Mutex>();
        middle->lock();
        middle->lock();
        last.lock();
        middle.reset();
    }).join();
    EXPECT_EQ(lockFromAnotherThread(first), "locked");
    EXPECT_EQ(lockFromAnotherThread(last), "locked");
}

TEST_F(MutexTest, ManyWaitersEachGetTheMutexInTurn)
{
    testing_hooks::setLockTimeout(std::chrono::seconds(30));
    Mutex mutex;
    int inside = 0;
    int most = 0;
    int entries = 0;
    std::vector<std::thread> waiters;
    {
        Holder holder(mutex);
        for (int t = 0; t < 6; ++t)
            waiters.emplace_back([&] {
                for (int round = 0; round < 20; ++round) {
                    MutexLock guard(mutex);
                    ++inside;
                    most = std::max(most, inside);
                    ++entries;
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    --inside;
                }
            });
        // Long enough for the waiters to fall asleep on the held mutex.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (std::thread &waiter : waiters)
        waiter.join();
    EXPECT_EQ(entries, 6 * 20);
    EXPECT_EQ(most, 1);
}

// A process that has never started a second thread locks without bus-locked
// instructions; a thread started later must still find the mutex held.
TEST(MutexBeforeASecondThread, HoldsAgainstThreadsStartedLater)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            testing_hooks::setLockTimeout(std::chrono::milliseconds(50));
            int faults = 0;
            Mutex mutex;
            mutex.lock();
            mutex.lock();
            mutex.unLock();
            if (lockFromAnotherThread(mutex) != timedOut)
                faults |= 1;
            std::string outcome;
            std::thread([&] { outcome = unlockFailure(mutex); }).join();
            if (outcome != notOwner)
                faults |= 2;
            mutex.unLock();
            if (lockFromAnotherThread(mutex) != "locked")
                faults |= 4;
            if (unlockFailure(mutex) != notOwner)
                faults |= 8;
            std::exit(faults);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace cpp_util_mutex_test
} // namespace
