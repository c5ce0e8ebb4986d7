// Received grids handed over to the application's threads: a listener
// passes a copy of each received grid-selection event, which shares its
// samples, to one of eight threads through a queue of the application's
// own, and those threads read and drop their copies while the handler's
// thread drops its event and more arrive. Every sample is checked; built
// with ThreadSanitizer (scripts/tsan.sh), the shared arrays' holder counts,
// their destruction and their reads show every unordered access.
#include "tests/support/SessionTestBase.h"

#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_EventHandler.h>
#include <qvl/qvl_GridSelectionEvent.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {
namespace grid_handoff_test {

typedef qvl_GridSelectionEvent::FloatArray2d Grid;

constexpr int kThreads = 8;
constexpr int kEvents = 96;
constexpr unsigned int kCols = 48;
constexpr unsigned int kRows = 32;
constexpr float kNull = -999.0f;

// Sample k of grid n. Every third grid is mostly missing samples, so that
// it travels compressed and the listener makes its grid on receipt.
float sampleOf(int n, unsigned int k)
{
    if (n % 3 == 2 && k % 16 != 0)
        return kNull;
    return static_cast<float>(n * 10000 + static_cast<int>(k));
}

// One application thread's queue, guarded by the application's own mutex.
class Inbox {
public:
    void put(const qvl_GridSelectionEvent &event)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            events_.push_back(event);
        }
        ready_.notify_one();
    }

    void close()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closed_ = true;
        }
        ready_.notify_one();
    }

    // The next event, false once closed and empty.
    bool take(qvl_GridSelectionEvent &event)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [&] { return closed_ || !events_.empty(); });
        if (events_.empty())
            return false;
        event = events_.front();
        events_.pop_front();
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<qvl_GridSelectionEvent> events_;
    bool closed_ = false;
};

// Hands each whole grid, shared, to the inboxes in turn.
class HandingListener : public qvl_GridSelectionEventListener {
public:
    HandingListener(const qvl_Session &session, std::vector<Inbox> &inboxes)
        : qvl_GridSelectionEventListener(session), inboxes_(inboxes)
    {
    }
    ~HandingListener() override { leaveChannel(); }

    void handleGridSelectionEvent(const qvl_GridSelectionEvent &event) override
    {
        inboxes_[static_cast<std::size_t>(next_++ % kThreads)].put(event);
    }

private:
    std::vector<Inbox> &inboxes_;
    int next_ = 0; // the handler's thread only
};

class GridHandoffTest : public qvl_test::SessionTestBase {};

TEST_F(GridHandoffTest, EightApplicationThreadsReadAndDropSharedGridsWhileMoreArrive)
{
    qvl_util::prepareAnyCopies();
    std::vector<Inbox> inboxes(kThreads);
    std::mutex resultMutex;
    std::vector<std::string> wrong;
    std::vector<int> seen(kEvents, 0);

    std::vector<std::thread> readers;
    for (int t = 0; t < kThreads; ++t) {
        readers.emplace_back([&, t] {
            qvl_GridSelectionEvent event;
            while (inboxes[static_cast<std::size_t>(t)].take(event)) {
                const int n = std::atoi(event.getGridName().value());
                Grid samples = event.getZValues();
                std::string fault;
                if (n < 0 || n >= kEvents || samples.numAxis1() != kCols || samples.numAxis2() != kRows) {
                    fault = "grid " + std::to_string(n) + " has another shape";
                } else {
                    const float *values = static_cast<const Grid &>(samples).typedStorage();
                    for (unsigned int k = 0; k < kCols * kRows && fault.empty(); ++k)
                        if (values[k] != sampleOf(n, k))
                            fault = "grid " + std::to_string(n) + " sample " + std::to_string(k);
                }
                // Dropped here, on this thread, while the handler's thread
                // may still hold the samples or drop its own event.
                event = qvl_GridSelectionEvent();
                // A write through the last copy: in place once the handler's
                // thread has let go too, else into a copy of its own.
                samples.set(0, 0, -1.0f);
                if (fault.empty() && samples.get(0, 0) != -1.0f)
                    fault = "grid " + std::to_string(n) + " lost a write";
                std::lock_guard<std::mutex> lock(resultMutex);
                if (!fault.empty())
                    wrong.push_back(fault);
                else
                    ++seen[static_cast<std::size_t>(n)];
            }
        });
    }

    qvl_MTEventHandler handler;
    handler.start();
    {
        HandingListener listener(session("session"), inboxes);
        listener.registerListener();
        qvl_EventChannel channel = session("session").getEventChannel();
        for (int n = 0; n < kEvents; ++n) {
            Grid grid(kCols, kRows);
            float *values = grid.typedStorage();
            for (unsigned int k = 0; k < kCols * kRows; ++k)
                values[k] = sampleOf(n, k);
            qvl_GridSelectionEvent event;
            event.setGridName(std::to_string(n).c_str());
            event.setNullValue(kNull);
            event.setZValues(grid);
            event.send(channel);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(resultMutex);
                int total = static_cast<int>(wrong.size());
                for (int count : seen)
                    total += count;
                if (total >= kEvents)
                    break;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "not every grid arrived";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        handler.stop(true);
    }
    for (Inbox &inbox : inboxes)
        inbox.close();
    for (std::thread &reader : readers)
        reader.join();

    EXPECT_EQ(std::vector<std::string>{}, wrong);
    EXPECT_EQ(std::vector<int>(kEvents, 1), seen);
}

} // namespace grid_handoff_test
} // namespace
