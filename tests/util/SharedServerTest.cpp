// Finding the shared server: by address, by stored reference, through the
// bootstrap script; probing, dropping and finding it again.
#include "tests/support/Reason.h"
#include "tests/util/BootstrapScript.h"
#include "tests/support/RoadTest.h"

#include "util/Bootstrap.h"

#include <cstdlib>

namespace {
namespace shared_server_test {

using qvl_test::BootstrapScript;

// The prefix of every failure reason below; it ends with a space before the particular cause.
const std::string kCannotConnect = "Cannot connect to the Quorvel SharedServices. ";

class SharedServerTest : public qvl_test::RoadTest {
protected:
    // The reason of the lookup's failure; fails the test when it finds one.
    static std::string failureOfLookup()
    {
        return qvl_test::reasonOf([] { EpServer::Server_var server = qvl_util::getSharedServer(); });
    }

    // A lookup that finds the fixture's shared server.
    static void expectFound()
    {
        EpServer::Server_var server = qvl_util::getSharedServer();
        ASSERT_FALSE(CORBA::is_nil(server.in()));
        CORBA::String_var name = server->getServiceName();
        EXPECT_STREQ(name.in(), "SharedServices");
    }

    // Unsets both variables so the lookup cannot build an address from them and must find the
    // server another way.
    void noAddress()
    {
        setEnvironment("QVL_HOST", std::nullopt);
        setEnvironment("QVL_PORT", std::nullopt);
    }
};

TEST_F(SharedServerTest, ByHostAndPortThenOnePingPerCall)
{
    // Found through QVL_HOST and QVL_PORT.
    EpServer::Server_var first = qvl_util::getSharedServer();
    // The address names no interface: the server is asked whether it is one.
    EXPECT_EQ(journal(), std::vector<std::string>({"sharedServer._is_a"}));
    control_->clearJournal();
    EpServer::Server_var again = qvl_util::getSharedServer();
    // On a later call the cached server is only pinged; no new _is_a is sent.
    EXPECT_EQ(journal(), std::vector<std::string>({"sharedServer.ping"}));
    EXPECT_TRUE(again->_is_equivalent(first.in()));
    expectFound();
}

TEST_F(SharedServerTest, ByTheAgentsAddress)
{
    // With QVL_HOST and QVL_PORT unset, the agent's address and port lead to the server.
    noAddress();
    setEnvironment("OSAGENT_ADDR", std::string("127.0.0.1"));
    setEnvironment("OSAGENT_PORT", std::to_string(qvl_testbed_client::port()));
    expectFound();
}

TEST_F(SharedServerTest, ByTheStoredReferenceAlone)
{
    noAddress();
    // The stored reference is used alone, with no address to try.
    setEnvironment("QVL_SHAREDSERVER_IOR", iorOf("sharedServer"));
    expectFound();
}

TEST_F(SharedServerTest, ThroughTheBootstrapScript)
{
    noAddress();
    // The script prints name=value lines: one names the server, the other an unrelated variable.
    BootstrapScript script("echo QVL_SHAREDSERVER_IOR=" + iorOf("sharedServer") + "\necho QVL_OTHER_IOR=IOR:00\n");
    // Unset first, so the check below sees the value the script set.
    setEnvironment("QVL_OTHER_IOR", std::nullopt);
    expectFound();
    EXPECT_STREQ(std::getenv("QVL_OTHER_IOR"), "IOR:00") << "every line is loaded";
}

TEST_F(SharedServerTest, FoundAgainAfterARestart)
{
    expectFound();
    // The lookup fails while the server is down and finds it again once it is restarted.
    control_->killObject("sharedServer");
    // No installation is configured: the address tried says why.
    EXPECT_EQ(failureOfLookup(), kCannotConnect + "No shared services answered at 127.0.0.1:" +
                                     std::to_string(qvl_testbed_client::port()));
    control_->restartObject("sharedServer");
    expectFound();
}

// A dead server's reference is dropped with the variable that held it, so
// a stale reference is not tried again before the bootstrap has run.
TEST_F(SharedServerTest, ADeadServerClearsTheStoredReference)
{
    noAddress();
    setEnvironment("QVL_SHAREDSERVER_IOR", iorOf("sharedServer"));
    expectFound();
    control_->killObject("sharedServer");
    control_->clearJournal();
    // The script echoes the value it sees for QVL_SHAREDSERVER_IOR, or "none" when that variable
    // is unset.
    BootstrapScript script("echo QVL_SHAREDSERVER_IOR_SEEN=${QVL_SHAREDSERVER_IOR:-none}\n");
    setEnvironment("QVL_SHAREDSERVER_IOR_SEEN", std::nullopt);
    // Only the lookup's side effects matter here, not its reason.
    failureOfLookup();
    EXPECT_EQ(std::getenv("QVL_SHAREDSERVER_IOR"), nullptr);
    EXPECT_STREQ(std::getenv("QVL_SHAREDSERVER_IOR_SEEN"), "none") << "the script ran without the stale reference";
}

// One case of a failed lookup; a missing host or port means the variable is unset.
struct FailureCase {
    const char *name;
    std::optional<std::string> host;
    std::optional<std::string> port;
    std::optional<std::string> script; // the body of GetIORS.sh; none: no QVL_HOME
    std::string reason;
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

// Printed first when no address can be built from the variables.
const std::string kNotRunning = "Cannot connect to the Quorvel SharedServices; are they running?\n";

class SharedServerFailureTest : public SharedServerTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(SharedServerFailureTest, SaysWhatIsMissing)
{
    const FailureCase &c = GetParam();
    setEnvironment("QVL_HOST", c.host);
    // A port where nothing answers, unless the case has none.
    setEnvironment("QVL_PORT", c.port);
    // The script object stays alive until the lookup has run.
    std::unique_ptr<BootstrapScript> script;
    if (c.script)
        script = std::make_unique<BootstrapScript>(*c.script);
    EXPECT_EQ(failureOfLookup(), c.reason);
}

// Without QVL_HOST or QVL_PORT, the reason states which variable is missing and then gives the
// bootstrap's own failure. With both set to a port where nothing answers, the cases differ only in
// the bootstrap: none configured gives the address tried, a line without '=' is quoted in the
// parse error, empty output gives an empty error text, and a reference that names no server leaves
// only the prefix.
INSTANTIATE_TEST_SUITE_P(
    Texts, SharedServerFailureTest,
    testing::Values(FailureCase{"NoVariables", std::nullopt, std::nullopt, std::nullopt,
                                kNotRunning + "QVL_HOST environment variable not set.\n" + kCannotConnect +
                                    "BootstrapIOR : QVL_HOME is not set"},
                    FailureCase{"NoPort", std::string("127.0.0.1"), std::nullopt, std::nullopt,
                                kNotRunning + "QVL_PORT environment variable not set.\n" + kCannotConnect +
                                    "BootstrapIOR : QVL_HOME is not set"},
                    FailureCase{"NoHome", std::string("127.0.0.1"), std::string("1"), std::nullopt,
                                kCannotConnect + "No shared services answered at 127.0.0.1:1"},
                    FailureCase{
                        "LineWithoutEqualsSign", std::string("127.0.0.1"), std::string("1"),
                        std::string("echo QVL_A=1\necho 'C:\\> set'\n"),
                        kCannotConnect +
                            "BootstrapIOR : Error when parsing variable: Didn't encounter '=' when reading name of "
                            "variable C:\\> set\n"},
                    FailureCase{"ScriptPrintsNothing", std::string("127.0.0.1"), std::string("1"),
                                std::string("true\n"), kCannotConnect + "BootstrapIOR Error : "},
                    FailureCase{"ScriptNamesNoServer", std::string("127.0.0.1"), std::string("1"),
                                std::string("echo QVL_SHAREDSERVER_IOR=IOR:nonsense\n"), kCannotConnect}),
    [](const testing::TestParamInfo<FailureCase> &c) { return std::string(c.param.name); });

// The host and port go into an address: nothing in them may add another
// address or name another object.
TEST_F(SharedServerTest, OnlyAPlainHostAndPortMakeAnAddress)
{
    const std::string port = std::to_string(qvl_testbed_client::port());
    // A host carrying a port, path or fragment, a host list, a port with a path, and ports 0,
    // 65536 and -1, which lie outside 1 to 65535: each is refused before any address is built, so
    // the lookup goes on to the bootstrap, which is not configured.
    const std::pair<std::string, std::string> cases[] = {
        {"127.0.0.1:" + port + "/QVL_Testbed/Control#", "1"},
        {"127.0.0.1", port + "/x"},
        {"127.0.0.1,iiop:127.0.0.1", port},
        {"127.0.0.1", "0"},
        {"127.0.0.1", "65536"},
        {"127.0.0.1", "-1"},
    };
    for (const auto &c : cases) {
        setEnvironment("QVL_HOST", c.first);
        setEnvironment("QVL_PORT", c.second);
        EXPECT_EQ(failureOfLookup(), kCannotConnect + "BootstrapIOR : QVL_HOME is not set")
            << c.first << " " << c.second;
    }
    // Not one request was recorded, so none of these inputs reached the network.
    EXPECT_EQ(requests(""), 0U) << "no address was tried";
}

} // namespace shared_server_test
} // namespace
