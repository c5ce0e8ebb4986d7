// Running a command on another host through its remote-execution service
// (the "exec" service over TCP): the client announces a port on which the
// service connects back for the command's error channel, sends the user
// name, the password and the command, and reads one status byte.
#ifndef QVL_UTIL_REMOTEEXECUTION_H
#define QVL_UTIL_REMOTEEXECUTION_H

#include "util/Socket.h"

#include <qvl/cppUtil/String.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace qvl_util {

/// One exchange with a remote-execution service. One thread uses a client
/// at a time; clients are independent of each other. Not copyable. Every
/// wait is bounded by the client's time-out.
///
/// The password travels as the protocol has it, in the clear: use the
/// service on trusted networks only. It is never logged.
class RexecClient {
public:
    /// `port` 0 takes the "exec" service's port from the services table;
    /// another value is used as it is (a service of a test, for example).
    explicit RexecClient(unsigned short port = 0, std::chrono::milliseconds timeout = std::chrono::milliseconds(30000));
    RexecClient(const RexecClient &) = delete;
    RexecClient &operator=(const RexecClient &) = delete;
    /// Closes what is still open.
    ~RexecClient();

    /// Resolves `host` and the service, connects, and takes the service's
    /// connection back for the error channel. Throws qvl_SystemException
    /// (message only): "Lookup of server hostname failed.", "Lookup of port
    /// number for rexec service failed", "I/O socket creation failed.", "I/O
    /// socket connection failed.", "Error: socket creation failed.", "Error:
    /// socket bind failed.", "Error: socket listen failed.", "Error: socket
    /// send failed.", "Error: socket accept failed.". A failed open leaves
    /// nothing open.
    void open(const qvl_cppUtil::String &host);

    /// Sends user, password and command, each with its terminating NUL, and
    /// reads the status. Returns when the service accepted the command.
    /// Throws qvl_SystemException: "Error: socket send failed.", "Error
    /// getting return status.", or for a refused command the service's
    /// error line (without its line feed, at most 2047 bytes), or "The
    /// remote service refused the command." when it sent none.
    void execute(const qvl_cppUtil::String &user, const qvl_cppUtil::String &password,
                 const qvl_cppUtil::String &command);

    /// Closes the connection and the error channel: close()'s result for
    /// the connection, -1 when it was not open.
    int close();

    /// Sends all `length` bytes; false as soon as a send fails.
    static bool sendAll(int socket, const char *data, std::size_t length);
    /// sendAll of `text` with its terminating NUL.
    static bool sendString(int socket, const char *text);

    /// `argument` as one word of a POSIX shell command line: in single
    /// quotes, each single quote in it written as '\''.
    static std::string quoteArgument(const std::string &argument);

private:
    unsigned short servicePort() const;

    unsigned short _port;
    std::chrono::milliseconds _timeout;
    Socket _main;
    Socket _errors;
};

} // namespace qvl_util

#endif
