/*
 * Implements an rexec client over POSIX sockets. open resolves the host and connects the main
 * socket to the service port. It then listens on the main connection's local address with a
 * system-chosen port, sends that port as NUL-terminated text, and accepts the service's connection
 * back as the error channel. The sockets are stored in the members only after every step has
 * succeeded. execute sends user, password and command, reads one status byte, and turns a nonzero
 * status into an exception carrying the service's message line; every wait is bounded by _timeout.
 */
#include "util/RemoteExecution.h"

#include <qvl/qvl_Exception.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <vector>

namespace qvl_util {

namespace {

// The longest error line kept of a refused command.
constexpr std::size_t kStatusTextLimit = 2047;

[[noreturn]] void fail(const char *message)
{
    throw qvl_SystemException(message);
}

class AddressList {
public:
    explicit AddressList(const char *host)
    {
        struct addrinfo hints;
        std::memset(&hints, 0, sizeof hints);
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_protocol = IPPROTO_TCP;
        // On a failed lookup _list stays null, and open reports that as a hostname lookup failure.
        if (getaddrinfo(host, nullptr, &hints, &_list) != 0)
            _list = nullptr;
    }
    AddressList(const AddressList &) = delete;
    AddressList &operator=(const AddressList &) = delete;
    ~AddressList()
    {
        if (_list != nullptr)
            freeaddrinfo(_list);
    }

    const struct addrinfo *first() const { return _list; }

private:
    struct addrinfo *_list = nullptr;
};

// The port of a socket address, in host order.
unsigned short portOf(const struct sockaddr_storage &address)
{
    // Any family other than AF_INET6 is read with the IPv4 layout.
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const struct sockaddr_in6 *>(&address)->sin6_port);
    return ntohs(reinterpret_cast<const struct sockaddr_in *>(&address)->sin_port);
}

void setPort(struct sockaddr_storage &address, unsigned short port)
{
    if (address.ss_family == AF_INET6)
        reinterpret_cast<struct sockaddr_in6 *>(&address)->sin6_port = htons(port);
    else
        reinterpret_cast<struct sockaddr_in *>(&address)->sin_port = htons(port);
}

} // namespace

RexecClient::RexecClient(unsigned short port, std::chrono::milliseconds timeout) : _port(port), _timeout(timeout) {}

RexecClient::~RexecClient()
{
    close();
}

unsigned short RexecClient::servicePort() const
{
    // A port given at construction overrides the services table.
    if (_port != 0)
        return _port;
    struct servent entry;
    struct servent *found = nullptr;
    std::vector<char> buffer(4096);
    // This is the reentrant lookup with a 4096-byte work buffer. A failure or a missing entry
    // gives 0, which open turns into an exception.
    if (getservbyname_r("exec", "tcp", &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return 0;
    // s_port holds the port in network byte order.
    return ntohs(static_cast<unsigned short>(found->s_port));
}

void RexecClient::open(const qvl_cppUtil::String &host)
{
    // Closing first means a reopened client drops its earlier sockets.
    close();
    AddressList addresses(host.value());
    const struct addrinfo *first = addresses.first();
    // An empty host is refused even if the lookup succeeded. Only the first resolved address is
    // ever tried.
    if (first == nullptr || host.length() == 0)
        fail("Lookup of server hostname failed.");
    const unsigned short port = servicePort();
    if (port == 0)
        fail("Lookup of port number for rexec service failed");

    struct sockaddr_storage service;
    std::memset(&service, 0, sizeof service);
    // The copy is clamped to the storage size. The resolved address carries no port because
    // getaddrinfo was given no service, so setPort fills it in.
    std::memcpy(&service, first->ai_addr, std::min<std::size_t>(first->ai_addrlen, sizeof service));
    setPort(service, port);

    Socket main = makeTcpSocket(first->ai_family);
    if (!main.valid())
        fail("I/O socket creation failed.");
    if (!connectWithin(main.get(), reinterpret_cast<const struct sockaddr *>(&service), first->ai_addrlen, _timeout))
        fail("I/O socket connection failed.");

    // The service connects back to the address it was reached from: listen
    // there only, not on every interface of the machine.
    struct sockaddr_storage local;
    socklen_t localLength = sizeof local;
    Socket listener = makeTcpSocket(first->ai_family);
    if (!listener.valid())
        fail("Error: socket creation failed.");
    if (getsockname(main.get(), reinterpret_cast<struct sockaddr *>(&local), &localLength) != 0)
        fail("Error: socket bind failed.");
    // Zeroing the port lets bind pick a free one on the same local address.
    setPort(local, 0);
    if (bind(listener.get(), reinterpret_cast<const struct sockaddr *>(&local), localLength) != 0)
        fail("Error: socket bind failed.");
    if (listen(listener.get(), 1) != 0)
        fail("Error: socket listen failed.");
    // The length is reset because the first getsockname overwrote it.
    localLength = sizeof local;
    if (getsockname(listener.get(), reinterpret_cast<struct sockaddr *>(&local), &localLength) != 0)
        fail("Error: socket bind failed.");

    // Eight bytes hold the longest port, "65535", plus its NUL.
    char portText[8];
    std::snprintf(portText, sizeof portText, "%hu", portOf(local));
    if (!sendString(main.get(), portText))
        fail("Error: socket send failed.");

    Socket errors = acceptWithin(listener.get(), _timeout);
    if (!errors.valid())
        fail("Error: socket accept failed.");

    // Each earlier failure throws before this point, so the members keep the state that close()
    // left them in.
    _main = std::move(main);
    _errors = std::move(errors);
}

void RexecClient::execute(const qvl_cppUtil::String &user, const qvl_cppUtil::String &password,
                          const qvl_cppUtil::String &command)
{
    const int socket = _main.get();
    if (!sendString(socket, user.value()) || !sendString(socket, password.value()) ||
        !sendString(socket, command.value()))
        fail("Error: socket send failed.");

    using SteadyClock = std::chrono::steady_clock;
    // One deadline covers the whole reply, so the status byte and every byte of the reason share
    // the same budget. The left lambda never returns a negative wait.
    const SteadyClock::time_point deadline = SteadyClock::now() + _timeout;
    auto left = [&] {
        return std::max(std::chrono::milliseconds(0),
                        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()));
    };

    char status = 0;
    if (receiveWithin(socket, &status, 1, left()) != 1)
        fail("Error getting return status.");
    // A zero status byte means the service accepted the command.
    if (status == 0)
        return;

    // Refused: the service's reason follows, up to a line feed. A reason cut
    // short (closed, silent or overlong) still reports the refusal.
    std::string reason;
    char c = 0;
    // Bytes are read one at a time until the limit, a failed or timed-out receive, or a line feed.
    while (reason.size() < kStatusTextLimit && receiveWithin(socket, &c, 1, left()) == 1 && c != '\n')
        reason += c;
    if (reason.empty())
        fail("The remote service refused the command.");
    throw qvl_SystemException(reason.c_str());
}

int RexecClient::close()
{
    _errors.reset();
    return _main.reset();
}

bool RexecClient::sendAll(int socket, const char *data, std::size_t length)
{
    while (length > 0) {
        // MSG_NOSIGNAL makes a closed peer produce an error return instead of a SIGPIPE.
        const ssize_t sent = send(socket, data, length, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        // Zero bytes sent counts as failure, so the loop cannot spin without progress.
        if (sent <= 0)
            return false;
        data += sent;
        length -= static_cast<std::size_t>(sent);
    }
    return true;
}

bool RexecClient::sendString(int socket, const char *text)
{
    // The +1 sends the terminating NUL, which separates the protocol's fields.
    return sendAll(socket, text, std::strlen(text) + 1);
}

std::string RexecClient::quoteArgument(const std::string &argument)
{
    std::string quoted("'");
    for (char c : argument) {
        // Example: it's becomes 'it'\''s'. The quote closes the word, adds an escaped quote, and
        // reopens it.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += "'";
    return quoted;
}

} // namespace qvl_util
