// TCP sockets owned for their whole life (closed on every path out), with
// the waits of a client that must never hang on a silent peer.
#ifndef QVL_UTIL_SOCKET_H
#define QVL_UTIL_SOCKET_H

#include "util/FileDescriptor.h"

#include <chrono>
#include <sys/socket.h>

namespace qvl_util {

/// A socket is an owned descriptor.
typedef FileDescriptor Socket;

/// A new TCP socket of `family`, closed on exec; invalid when none can be
/// made (errno tells why).
Socket makeTcpSocket(int family);

/// Waits until `socket` is ready for `events` (POLLIN, POLLOUT). True when
/// it is; false when `timeout` passed first or the wait failed.
bool waitUntilReady(int socket, short events, std::chrono::milliseconds timeout);

/// Connects `socket` to `address`, giving up after `timeout`. The socket
/// is left blocking. True on success.
bool connectWithin(int socket, const struct sockaddr *address, socklen_t length, std::chrono::milliseconds timeout);

/// Accepts one connection on the listening `socket` within `timeout`; an
/// invalid socket when none came or accepting failed.
Socket acceptWithin(int socket, std::chrono::milliseconds timeout);

/// Receives up to `length` bytes within `timeout`: the count received, 0 at
/// the end of the stream, -1 on a failure or when nothing came in time.
long receiveWithin(int socket, char *data, std::size_t length, std::chrono::milliseconds timeout);

} // namespace qvl_util

#endif
