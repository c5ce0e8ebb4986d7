// A stand-in for a host's remote-execution service, for one exchange: it
// listens on 127.0.0.1 only, reads the announced port, connects back to it
// for the error channel, reads user, password and command, and answers
// with the bytes it was given. Every wait is bounded.
#ifndef QVL_TESTS_SUPPORT_FAKEREXECSERVICE_H
#define QVL_TESTS_SUPPORT_FAKEREXECSERVICE_H

#include "util/Socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

namespace qvl_test {

class FakeRexecService {
public:
    /// `answer` is sent once the three texts have come (nothing more
    /// arrives after them: the client waits for it).
    explicit FakeRexecService(std::string answer) : _answer(std::move(answer))
    {
        _listener = qvl_util::makeTcpSocket(AF_INET);
        struct sockaddr_in address = loopback(0);
        if (!_listener.valid() || bind(_listener.get(), reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            listen(_listener.get(), 1) != 0)
            throw std::runtime_error("the fake service cannot listen");
        socklen_t length = sizeof address;
        getsockname(_listener.get(), reinterpret_cast<sockaddr *>(&address), &length);
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] { serve(); });
    }
    FakeRexecService(const FakeRexecService &) = delete;
    FakeRexecService &operator=(const FakeRexecService &) = delete;
    ~FakeRexecService()
    {
        if (_thread.joinable())
            _thread.join();
    }

    unsigned short port() const { return _port; }

    /// Waits for the exchange to end, then: every byte the client sent on
    /// its connection, and whether the error channel was connected.
    std::string received()
    {
        if (_thread.joinable())
            _thread.join();
        return _received;
    }
    bool errorChannelConnected() const { return _errorChannel; }

private:
    static constexpr std::chrono::milliseconds kWait{10000};

    static struct sockaddr_in loopback(unsigned short port)
    {
        struct sockaddr_in address;
        std::memset(&address, 0, sizeof address);
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    // Reads up to and with the next NUL; false when the stream ended first.
    bool readText(int socket, std::string &text)
    {
        text.clear();
        char c = 0;
        while (qvl_util::receiveWithin(socket, &c, 1, kWait) == 1) {
            _received += c;
            if (c == '\0')
                return true;
            text += c;
        }
        return false;
    }

    void serve()
    {
        qvl_util::Socket connection = qvl_util::acceptWithin(_listener.get(), kWait);
        if (!connection.valid())
            return;
        std::string port;
        if (!readText(connection.get(), port))
            return;
        qvl_util::Socket errors;
        char *end = nullptr;
        const long number = std::strtol(port.c_str(), &end, 10);
        if (*end == '\0' && number > 0 && number < 65536) {
            errors = qvl_util::makeTcpSocket(AF_INET);
            struct sockaddr_in back = loopback(static_cast<unsigned short>(number));
            _errorChannel =
                qvl_util::connectWithin(errors.get(), reinterpret_cast<sockaddr *>(&back), sizeof back, kWait);
        }
        std::string text;
        for (int i = 0; i < 3; ++i)
            if (!readText(connection.get(), text))
                return;
        send(connection.get(), _answer.data(), _answer.size(), MSG_NOSIGNAL);
    }

    std::string _answer;
    qvl_util::Socket _listener;
    unsigned short _port = 0;
    std::thread _thread;
    std::string _received;
    bool _errorChannel = false;
};

} // namespace qvl_test

#endif
