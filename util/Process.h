// Running a helper program of the installation and reading what it prints:
// spawned from an argument vector (no shell), its standard output read
// through a pipe with a time-out, the child always reaped.
#ifndef QVL_UTIL_PROCESS_H
#define QVL_UTIL_PROCESS_H

#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace qvl_util {

/// Why running a program failed, and the system's error number.
class ProcessError : public std::runtime_error {
public:
    enum class Stage {
        Pipe,     // no pipe could be made
        Spawn,    // the program could not be started
        Read,     // reading its output failed
        TimedOut, // it did not close its output in time
    };

    ProcessError(Stage stage, int error, const std::string &what)
        : std::runtime_error(what), _stage(stage), _error(error)
    {
    }

    Stage stage() const noexcept { return _stage; }
    int error() const noexcept { return _error; }

private:
    Stage _stage;
    int _error;
};

/// Runs the program at the path `argv[0]` with the arguments `argv`, the
/// caller's environment and working directory, as the leader of a process
/// group of its own. Only the child's standard output is redirected, into
/// a pipe; its standard input and error are this process's, and no other
/// descriptor of this process reaches it.
///
/// Reads the output until the child closes it, `limit` bytes have come, or
/// the child has ended: then what it left in the pipe is taken without
/// waiting, even while a background process it started still holds the
/// pipe open (such a process is left alone). The pipe is then closed (a
/// child still writing gets SIGPIPE). The child is always reaped before
/// this returns: when `timeout` (counted from the start) has passed, its
/// whole process group is killed with SIGKILL first. The exit status is not
/// examined: the output is the answer.
///
/// Returns the bytes read (at most `limit`). Throws ProcessError: Pipe,
/// Spawn, Read, or TimedOut when the child still ran with its output open
/// at the time-out (nothing of it is returned then).
std::string runAndReadOutput(const std::vector<std::string> &argv, std::size_t limit,
                             std::chrono::milliseconds timeout);

} // namespace qvl_util

#endif
