// The remote-execution client against a stand-in service on 127.0.0.1.
#include "tests/support/FakeRexecService.h"

#include "util/RemoteExecution.h"

#include <qvl/qvl_Exception.h>

#include <gtest/gtest.h>

#include <dirent.h>

namespace {
namespace remote_execution_test {

using qvl_test::FakeRexecService;
using qvl_util::RexecClient;

// Returns the message of the qvl_SystemException that `action` throws, and also fails the test if
// the exception carries a trace. Any other exception propagates, and no exception at all yields a
// text that matches no expected message.
std::string messageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const qvl_SystemException &e) {
        EXPECT_EQ(e.trace.size(), 0U) << "the message alone";
        return e.message.value();
    }
    return "no qvl_SystemException";
}

// Counts the entries of /proc/self/fd. The count includes "." and ".." and the descriptor of the
// open directory itself, which cancel out when two counts are compared.
int openDescriptors()
{
    int count = 0;
    DIR *directory = opendir("/proc/self/fd");
    while (directory != nullptr && readdir(directory) != nullptr)
        ++count;
    if (directory != nullptr)
        closedir(directory);
    return count;
}

TEST(RexecClient, SendsTheExactExchange)
{
    // The service answers a single zero byte as its status, and execute raises nothing on it.
    FakeRexecService service(std::string(1, '\0'));
    RexecClient client(service.port());
    client.open("127.0.0.1");
    client.execute("qvluser", "pass word", "/opt/qvl/bin/start 'a b'");
    const std::string received = service.received();
    EXPECT_TRUE(service.errorChannelConnected());

    // The announced port, then the three texts, each with its NUL.
    const std::size_t portEnd = received.find('\0');
    ASSERT_NE(portEnd, std::string::npos);
    const std::string port = received.substr(0, portEnd);
    EXPECT_FALSE(port.empty());
    EXPECT_EQ(port.find_first_not_of("0123456789"), std::string::npos) << port;
    // The length is given explicitly because the literal contains NULs, which the plain C-string
    // constructor would stop at. "qvluser\0" (8) + "pass word\0" (10) + "/opt/qvl/bin/start 'a
    // b'\0" (25) gives 43.
    EXPECT_EQ(received.substr(portEnd + 1), std::string("qvluser\0pass word\0/opt/qvl/bin/start 'a b'\0", 43));
    // The first close returns 0; the second finds nothing open and returns -1.
    EXPECT_EQ(client.close(), 0);
    EXPECT_EQ(client.close(), -1);
}

struct RefusalCase {
    const char *name;
    std::string answer;
    std::string message;
};

void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class RexecRefusalTest : public testing::TestWithParam<RefusalCase> {};

// A refused command is always raised, whatever the service sends after its
// status byte.
TEST_P(RexecRefusalTest, IsRaised)
{
    const RefusalCase &c = GetParam();
    FakeRexecService service(c.answer);
    RexecClient client(service.port());
    client.open("127.0.0.1");
    EXPECT_EQ(messageOf([&] { client.execute("qvluser", "secret", "start"); }), c.message);
}

// In OverlongError, 3000 'e's come back cut to 2047. An answer with no status byte at all gives a
// different message from a bare status byte.
INSTANTIATE_TEST_SUITE_P(Answers, RexecRefusalTest,
                         testing::Values(RefusalCase{"ErrorLine", "\x01Login incorrect.\nmore", "Login incorrect."},
                                         RefusalCase{"ErrorWithoutLineEnd", "\x01No such command", "No such command"},
                                         RefusalCase{"NoError", "\x01", "The remote service refused the command."},
                                         RefusalCase{"OverlongError", "\x01" + std::string(3000, 'e') + "\n",
                                                     std::string(2047, 'e')},
                                         RefusalCase{"NoStatus", "", "Error getting return status."}),
                         [](const testing::TestParamInfo<RefusalCase> &c) { return std::string(c.param.name); });

TEST(RexecClient, AnUnresolvableHostFailsBeforeAnySocket)
{
    // Port 1 is never tried, since lookup fails before any socket exists.
    RexecClient client(1);
    const int before = openDescriptors();
    // A label longer than 63 bytes is refused by the resolver itself: no
    // question leaves this machine.
    EXPECT_EQ(messageOf([&] { client.open((std::string(70, 'a') + ".invalid").c_str()); }),
              "Lookup of server hostname failed.");
    EXPECT_EQ(messageOf([&] { client.open(""); }), "Lookup of server hostname failed.");
    // Equal counts show that the failed lookups left no descriptor open.
    EXPECT_EQ(openDescriptors(), before);
}

TEST(RexecClient, NobodyListening)
{
    // A port that was free a moment ago.
    unsigned short port = 0;
    {
        // Port 0 lets the system pick a free loopback port. The probe is gone once the block ends,
        // so the port is unbound when the client connects.
        qvl_util::Socket probe = qvl_util::makeTcpSocket(AF_INET);
        struct sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(bind(probe.get(), reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        socklen_t length = sizeof address;
        getsockname(probe.get(), reinterpret_cast<sockaddr *>(&address), &length);
        port = ntohs(address.sin_port);
    }
    RexecClient client(port);
    EXPECT_EQ(messageOf([&] { client.open("127.0.0.1"); }), "I/O socket connection failed.");
    EXPECT_EQ(client.close(), -1) << "a failed open leaves nothing open";
}

TEST(RexecClient, NeverOpened)
{
    RexecClient client;
    EXPECT_EQ(client.close(), -1);
    // A client that was never opened fails at its first send.
    EXPECT_EQ(messageOf([&] { client.execute("u", "p", "c"); }), "Error: socket send failed.");
}

TEST(RexecClient, QuotedArguments)
{
    // Each argument is wrapped in single quotes, and an embedded quote becomes '\'' (close,
    // escaped quote, reopen). Shell substitutions such as $(...) and backticks stay literal inside
    // the quotes.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "'plain'"},
        {"", "''"},
        {"a b", "'a b'"},
        {"it's", "'it'\\''s'"},
        {"$(rm -rf /);`x`", "'$(rm -rf /);`x`'"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RexecClient::quoteArgument(c.first), c.second);
}

} // namespace remote_execution_test
} // namespace
