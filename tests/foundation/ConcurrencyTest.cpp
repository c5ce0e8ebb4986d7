// The foundation classes that the library shares between threads, used from
// several threads at once. Each case checks its results; built with
// ThreadSanitizer (scripts/tsan.sh) they also show every unguarded access.
#include <qvl/cppUtil/Mutex.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Debug.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {
namespace concurrency_test {

namespace fs = std::filesystem;

using qvl_cppUtil::Mutex;
using qvl_cppUtil::MutexLock;
using qvl_cppUtil::String;

// The hash as the text class defines it: h = 31*h + c over signed bytes.
unsigned expectedHash(const char *text)
{
    unsigned h = 0;
    for (const char *c = text; *c != '\0'; ++c)
        h = 31 * h + static_cast<unsigned>(static_cast<signed char>(*c));
    return h;
}

// Starts every worker at once, so their accesses overlap; the flag orders
// the workers after the setup, not against each other.
class StartLine {
public:
    void go() { _go.store(true, std::memory_order_release); }
    void wait() const
    {
        while (!_go.load(std::memory_order_acquire))
            std::this_thread::yield();
    }

private:
    std::atomic<bool> _go{false};
};

// Elements of one representation are read without a lock (get, operator[]),
// and computing a text's hash caches it in the text: one thread hashing an
// element while another copies it (detaching its own handle) must be safe.
TEST(SharedTexts, HashingAnElementWhileAnotherHandleCopiesIt)
{
    const unsigned size = 32;
    const int rounds = 50;
    for (int round = 0; round < rounds; ++round) {
        qvl_Array<String> shared(size);
        for (unsigned i = 0; i < size; ++i) {
            String text("element ");
            text << static_cast<int>(i) << round;
            shared.set(i, text);
        }
        StartLine start;
        std::vector<unsigned> hashes(size, 0);
        qvl_Array<String> copies;
        std::thread hasher([handle = shared, &hashes, &start] {
            start.wait();
            for (unsigned i = 0; i < size; ++i)
                hashes[i] = handle[i].hashCode();
        });
        std::thread copier([handle = shared, &copies, &start]() mutable {
            start.wait();
            for (unsigned i = 0; i < size; ++i)
                handle.addElement(handle[i]);
            copies = handle;
        });
        start.go();
        hasher.join();
        copier.join();

        ASSERT_EQ(copies.size(), 2 * size);
        for (unsigned i = 0; i < size; ++i) {
            const unsigned expected = expectedHash(shared[i].value());
            EXPECT_EQ(hashes[i], expected) << shared[i].value();
            EXPECT_EQ(shared[i].hashCode(), expected);
            // A copy carries either no cached hash or the right one.
            EXPECT_EQ(copies[size + i].hashCode(), expected);
            EXPECT_EQ(copies[size + i], shared[i].value());
        }
    }
}

// Arrays lock their representations with the library's mutex: handles are
// made, changed and destroyed on other threads than the one that built the
// array, and every mutex is destroyed after its last lock elsewhere.
TEST(SharedArrays, HandlesCopiedChangedAndDestroyedOnManyThreads)
{
    auto shared = std::make_unique<qvl_Array<String>>(8);
    for (unsigned i = 0; i < 8; ++i)
        shared->set(i, String("v"));
    const int threads = 4;
    StartLine start;
    std::vector<std::unique_ptr<qvl_Array<String>>> kept(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            start.wait();
            for (int r = 0; r < 100; ++r) {
                auto mine = std::make_unique<qvl_Array<String>>(*shared);
                String value("t");
                value << t;
                mine->set(static_cast<unsigned>(r % 8), value);
                mine->addElement((*shared)[0]);
                kept[t] = std::move(mine); // the previous one dies here
            }
        });
    start.go();
    for (std::thread &worker : workers)
        worker.join();
    shared.reset(); // the representation's last sharers live on the workers' handles
    for (int t = 0; t < threads; ++t) {
        ASSERT_EQ(kept[t]->size(), 9u);
        String value("t");
        value << t;
        EXPECT_EQ((*kept[t])[99 % 8], value.value());
        EXPECT_EQ((*kept[t])[8], "v");
    }
}

// A mutex whose last holder was another thread, destroyed while nobody
// holds it, and one destroyed by the thread that still holds it.
TEST(SharedMutexes, DestroyedAfterUseOnOtherThreads)
{
    for (int holdLevels : {0, 1, 3}) {
        SCOPED_TRACE(holdLevels);
        auto mutex = std::make_unique<Mutex>();
        long counter = 0;
        std::vector<std::thread> workers;
        for (int t = 0; t < 3; ++t)
            workers.emplace_back([&] {
                for (int i = 0; i < 200; ++i) {
                    MutexLock guard = mutex->getMutexLock();
                    ++counter;
                }
            });
        for (std::thread &worker : workers)
            worker.join();
        EXPECT_EQ(counter, 600);
        for (int level = 0; level < holdLevels; ++level)
            mutex->lock();
        mutex.reset();
    }
}

// --- Diagnostic channels ----------------------------------------------------
// The environment is read once per process, so the case after this one runs
// this one again in a child process with the channel switched on.

constexpr const char *kChannel = "qvl_ConcurrentChannel";
constexpr int kPrinters = 4;
constexpr int kMessages = 200;

// Channels built, copied, destroyed and printing on several threads at once
// (silent unless the environment switched the channel on).
TEST(DebugChannels, UsedOnManyThreadsAtOnce)
{
    std::vector<std::thread> printers;
    for (int t = 0; t < kPrinters; ++t)
        printers.emplace_back([t] {
            for (int i = 0; i < kMessages; ++i) {
                // Channels are built, copied and destroyed while others print.
                const qvl_Debug channel(kChannel, true);
                const qvl_Debug copy(channel);
                if (i % 2 == 0) {
                    channel.printf("thread %d message %d\n", t, i);
                } else {
                    const std::string text = "thread " + std::to_string(t) + " message " + std::to_string(i) + "\n";
                    copy.print(text.c_str());
                }
            }
        });
    for (std::thread &printer : printers)
        printer.join();
}

TEST(DebugChannels, ThreadsPrintingTogetherKeepEveryMessageWhole)
{
    std::string pattern = (fs::path(::testing::TempDir()) / "qvl_concurrency_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    const fs::path dir = pattern;
    const fs::path log = dir / "debug.log";

    std::vector<std::string> settings;
    for (char **entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "QVL_CPP_DEBUG", 13) != 0)
            settings.emplace_back(*entry);
    settings.push_back(std::string("QVL_CPP_DEBUG=") + kChannel);
    settings.push_back("QVL_CPP_DEBUG_LOG=" + log.string());
    std::vector<char *> envp;
    for (std::string &setting : settings)
        envp.push_back(setting.data());
    envp.push_back(nullptr);

    std::string program = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=DebugChannels.UsedOnManyThreadsAtOnce";
    char *argv[] = {program.data(), filter.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0) << std::strerror(spawned);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;

    // Whole messages: one line each, the prefix glued to its text.
    std::ifstream in(log);
    std::map<std::string, int> seen;
    int lines = 0;
    for (std::string line; std::getline(in, line); ++lines)
        ++seen[line];
    EXPECT_EQ(lines, kPrinters * kMessages);
    for (int t = 0; t < kPrinters; ++t)
        for (int i = 0; i < kMessages; ++i) {
            const std::string line =
                std::string(kChannel) + ": thread " + std::to_string(t) + " message " + std::to_string(i);
            EXPECT_EQ(seen[line], 1) << line;
        }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

} // namespace concurrency_test
} // namespace
