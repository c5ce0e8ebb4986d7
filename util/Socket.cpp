/*
 * Bounds every blocking TCP step by a timeout. waitUntilReady polls against a fixed deadline,
 * retrying interrupted or capped polls with the time left. connectWithin, acceptWithin and
 * receiveWithin each wait through it before their system call, and connectWithin makes the socket
 * non-blocking only for the connect.
 */
#include "util/Socket.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>

namespace qvl_util {

namespace {

using Clock = std::chrono::steady_clock;

int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Clamped to 0..60000 ms so it fits an int for poll: with 90 s left, poll waits 60 s and the
    // loop polls again; past the deadline the value is 0 and poll returns at once.
    return static_cast<int>(std::max<long long>(0, std::min<long long>(left, 60000)));
}

} // namespace

Socket makeTcpSocket(int family)
{
    return Socket(socket(family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP));
}

bool waitUntilReady(int socket, short events, std::chrono::milliseconds timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        struct pollfd waitFor = {socket, events, 0};
        const int ready = poll(&waitFor, 1, remainingMs(deadline));
        if (ready > 0)
            return true;
        // EINTR, and a poll that timed out after a capped wait, fall through to the deadline check
        // and loop.
        if (ready < 0 && errno != EINTR)
            return false;
        if (Clock::now() >= deadline)
            return false;
    }
}

bool connectWithin(int socket, const struct sockaddr *address, socklen_t length, std::chrono::milliseconds timeout)
{
    const int flags = fcntl(socket, F_GETFL);
    if (flags < 0 || fcntl(socket, F_SETFL, flags | O_NONBLOCK) < 0)
        return false;
    bool connected = ::connect(socket, address, length) == 0;
    if (!connected && errno == EINPROGRESS && waitUntilReady(socket, POLLOUT, timeout)) {
        int error = 0;
        socklen_t size = sizeof error;
        // Once the socket turns writable, the connect's outcome is read from SO_ERROR.
        connected = getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    // The original flags are restored on every path; failing to restore them also counts as
    // failure.
    return fcntl(socket, F_SETFL, flags) == 0 && connected;
}

Socket acceptWithin(int socket, std::chrono::milliseconds timeout)
{
    if (!waitUntilReady(socket, POLLIN, timeout))
        return Socket();
    for (;;) {
        Socket accepted(accept4(socket, nullptr, nullptr, SOCK_CLOEXEC));
        // Only an interrupted accept is retried; other failures return the invalid socket with
        // errno set.
        if (accepted.valid() || errno != EINTR)
            return accepted;
    }
}

long receiveWithin(int socket, char *data, std::size_t length, std::chrono::milliseconds timeout)
{
    if (!waitUntilReady(socket, POLLIN, timeout))
        return -1;
    for (;;) {
        const ssize_t got = recv(socket, data, length, 0);
        if (got >= 0 || errno != EINTR)
            return static_cast<long>(got);
    }
}

} // namespace qvl_util
