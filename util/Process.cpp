#include "util/Process.h"

#include "util/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace qvl_util {

namespace {

using Clock = std::chrono::steady_clock;

// How often the end of the program is checked while its output is open.
constexpr long long kExitCheckMs = 20;

std::string describe(const char *what, int error)
{
    return std::string(what) + ": " + std::strerror(error);
}

// Keeps a pipe end clear of descriptors 0 to 2, so that making it the
// child's standard output can never clobber or alias one of those.
FileDescriptor aboveStandardStreams(FileDescriptor fd)
{
    if (fd.get() > 2)
        return fd;
    FileDescriptor moved(fcntl(fd.get(), F_DUPFD_CLOEXEC, 3));
    if (!moved.valid())
        throw ProcessError(ProcessError::Stage::Pipe, errno, describe("fcntl", errno));
    return moved;
}

class SpawnActions {
public:
    SpawnActions()
    {
        if (int error = posix_spawn_file_actions_init(&_actions))
            throw ProcessError(ProcessError::Stage::Spawn, error, describe("posix_spawn_file_actions_init", error));
    }
    SpawnActions(const SpawnActions &) = delete;
    SpawnActions &operator=(const SpawnActions &) = delete;
    ~SpawnActions() { posix_spawn_file_actions_destroy(&_actions); }

    posix_spawn_file_actions_t *get() { return &_actions; }

private:
    posix_spawn_file_actions_t _actions;
};

class SpawnAttributes {
public:
    SpawnAttributes()
    {
        if (int error = posix_spawnattr_init(&_attributes))
            throw ProcessError(ProcessError::Stage::Spawn, error, describe("posix_spawnattr_init", error));
    }
    SpawnAttributes(const SpawnAttributes &) = delete;
    SpawnAttributes &operator=(const SpawnAttributes &) = delete;
    ~SpawnAttributes() { posix_spawnattr_destroy(&_attributes); }

    posix_spawnattr_t *get() { return &_attributes; }

private:
    posix_spawnattr_t _attributes;
};

// A started child, leader of a process group of its own, reaped on every
// way out: killed first, with everything it started, when it still runs.
class Child {
public:
    explicit Child(pid_t pid) : _pid(pid) {}
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    ~Child() { killAndReap(); }

    // True once the child has ended (and is reaped).
    bool ended() { return reap(WNOHANG); }

    // Waits for the child to end until `deadline`; true when it was reaped.
    bool waitUntil(Clock::time_point deadline)
    {
        for (;;) {
            if (reap(WNOHANG))
                return true;
            if (Clock::now() >= deadline)
                return false;
            const struct timespec pause = {0, 5 * 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
    }

    // Kills the child's whole process group (what it started in the
    // background would otherwise outlive it), then reaps the child. The
    // group is signalled while the child is not yet reaped, so its id
    // cannot have passed to another process.
    void killAndReap()
    {
        if (_pid > 0) {
            kill(-_pid, SIGKILL);
            kill(_pid, SIGKILL); // should the group not have been made
            reap(0);
        }
    }

private:
    // True once the child is gone (also when it was reaped elsewhere, as
    // with SIGCHLD ignored).
    bool reap(int options)
    {
        if (_pid <= 0)
            return true;
        for (;;) {
            int status = 0;
            const pid_t result = waitpid(_pid, &status, options);
            if (result == _pid || (result < 0 && errno == ECHILD)) {
                _pid = -1;
                return true;
            }
            if (result < 0 && errno == EINTR)
                continue;
            return false;
        }
    }

    pid_t _pid;
};

// Appends to `output` what `fd` holds now, up to `limit` bytes in all,
// without waiting for more.
void readWhatIsThere(int fd, std::string &output, std::size_t limit)
{
    char chunk[4096];
    while (output.size() < limit) {
        struct pollfd ready = {fd, POLLIN, 0};
        const int count = poll(&ready, 1, 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        const ssize_t got = read(fd, chunk, std::min(sizeof chunk, limit - output.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        output.append(chunk, static_cast<std::size_t>(got));
    }
}

} // namespace

std::string runAndReadOutput(const std::vector<std::string> &argv, std::size_t limit, std::chrono::milliseconds timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    if (argv.empty())
        throw ProcessError(ProcessError::Stage::Spawn, EINVAL, "no program to run");

    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        throw ProcessError(ProcessError::Stage::Pipe, errno, describe("pipe2", errno));
    FileDescriptor readEnd(ends[0]);
    FileDescriptor writeEnd(ends[1]);
    readEnd = aboveStandardStreams(std::move(readEnd));
    writeEnd = aboveStandardStreams(std::move(writeEnd));

    SpawnActions actions;
    if (int error = posix_spawn_file_actions_adddup2(actions.get(), writeEnd.get(), STDOUT_FILENO))
        throw ProcessError(ProcessError::Stage::Spawn, error, describe("posix_spawn_file_actions_adddup2", error));
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // The ORB's sockets and the application's files are none of its business.
    if (int error = posix_spawn_file_actions_addclosefrom_np(actions.get(), 3))
        throw ProcessError(ProcessError::Stage::Spawn, error,
                           describe("posix_spawn_file_actions_addclosefrom_np", error));
#endif

    std::vector<char *> args;
    args.reserve(argv.size() + 1);
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);

    // A process group of its own, so that a time-out ends everything the
    // program started, not the program alone.
    SpawnAttributes attributes;
    if (int error = posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETPGROUP))
        throw ProcessError(ProcessError::Stage::Spawn, error, describe("posix_spawnattr_setflags", error));
    if (int error = posix_spawnattr_setpgroup(attributes.get(), 0))
        throw ProcessError(ProcessError::Stage::Spawn, error, describe("posix_spawnattr_setpgroup", error));

    pid_t pid = -1;
    if (int error = posix_spawn(&pid, argv[0].c_str(), actions.get(), attributes.get(), args.data(), environ))
        throw ProcessError(ProcessError::Stage::Spawn, error, describe("posix_spawn", error));
    Child child(pid);
    // Only the child may hold the write end now, or the end of its output
    // would never be seen.
    writeEnd.reset();

    std::string output;
    char chunk[4096];
    while (output.size() < limit) {
        // Once the program has ended, its output is complete: what it left
        // in the pipe is read, and a background process of its own that
        // still holds the pipe open is not waited for.
        if (child.ended()) {
            readWhatIsThere(readEnd.get(), output, limit);
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            readEnd.reset();
            child.killAndReap();
            throw ProcessError(ProcessError::Stage::TimedOut, ETIMEDOUT, "no end of output before the time-out");
        }
        // Short waits, so that the end of the program is noticed soon.
        struct pollfd waitFor = {readEnd.get(), POLLIN, 0};
        const int ready = poll(&waitFor, 1, static_cast<int>(std::min<long long>(left.count(), kExitCheckMs)));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            throw ProcessError(ProcessError::Stage::Read, errno, describe("poll", errno));
        }
        if (ready == 0)
            continue;
        const std::size_t wanted = std::min(sizeof chunk, limit - output.size());
        const ssize_t got = read(readEnd.get(), chunk, wanted);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            throw ProcessError(ProcessError::Stage::Read, errno, describe("read", errno));
        }
        if (got == 0)
            break;
        output.append(chunk, static_cast<std::size_t>(got));
    }
    readEnd.reset();

    // The output is complete; a child that lingers past the time-out is
    // not left behind as a zombie.
    if (!child.waitUntil(deadline))
        child.killAndReap();
    return output;
}

} // namespace qvl_util
