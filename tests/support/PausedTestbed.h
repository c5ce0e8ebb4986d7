// Pausing the test program's testbed, as a hung server behaves: it keeps its
// connections and answers nothing. Programs that use it define
// QVL_TESTBED_FIXTURE_SCRIPT (the path of testbed/testbed-fixture.sh).
#ifndef QVL_TESTS_SUPPORT_PAUSEDTESTBED_H
#define QVL_TESTS_SUPPORT_PAUSEDTESTBED_H

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace qvl_test {

/// "pause" or "resume" the program's testbed, by the pid its fixture kept.
inline void testbed(const char *command)
{
    const char *dir = std::getenv("QVL_TESTBED_DIR");
    ASSERT_NE(dir, nullptr);
    const std::string line = std::string("bash '") + QVL_TESTBED_FIXTURE_SCRIPT + "' " + command + " '" + dir + "'";
    ASSERT_EQ(std::system(line.c_str()), 0) << line;
}

/// The testbed paused while this lives; resumed at the end, or after
/// `longest` should a call hang for ever, so that the program's wall time
/// stays bounded.
class PausedTestbed {
public:
    explicit PausedTestbed(std::chrono::seconds longest)
    {
        testbed("pause");
        _watchdog = std::thread([this, longest] {
            std::unique_lock<std::mutex> lock(_mutex);
            if (!_ended.wait_for(lock, longest, [this] { return _done; }))
                testbed("resume");
        });
    }
    PausedTestbed(const PausedTestbed &) = delete;
    PausedTestbed &operator=(const PausedTestbed &) = delete;
    ~PausedTestbed()
    {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _done = true;
        }
        _ended.notify_all();
        _watchdog.join();
        testbed("resume");
    }

private:
    std::mutex _mutex;
    std::condition_variable _ended;
    bool _done = false;
    std::thread _watchdog;
};

} // namespace qvl_test

#endif
