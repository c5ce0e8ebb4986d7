// A connection whose servers stop answering (the testbed paused, as a hung
// server is): every call gives up after the ORB's call time-out and fails
// as any communication failure does; once the servers answer again, so
// does the connection.
#include "ConnectionTestBase.h"
#include "tests/support/PausedTestbed.h"

#include <qvl/qvl_Connection.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#ifndef QVL_TESTBED_FIXTURE_SCRIPT
#error "QVL_TESTBED_FIXTURE_SCRIPT names testbed/testbed-fixture.sh"
#endif

namespace {
namespace connection_time_out_test {

using Clock = std::chrono::steady_clock;
using qvl_test::failureOf;

// The time-out the tests' ORB is given: short enough that the three calls
// a connected isConnected makes on a silent server (the profile's probe,
// the shared server's ping, the address lookup) stay within it plus 2 s.
constexpr std::chrono::milliseconds kCallTimeOut(500);
const std::chrono::milliseconds kBound = kCallTimeOut + std::chrono::seconds(2);

// The testbed paused while this lives; resumed after 10 s at the latest.
class Paused : public qvl_test::PausedTestbed {
public:
    Paused() : PausedTestbed(std::chrono::seconds(10)) {}
};

class ConnectionTimeOutTest : public qvl_test::ConnectionTestBase {
protected:
    void SetUp() override
    {
        ConnectionTestBase::SetUp();
        registerLocalAccount();
        // The ORB is made afresh, from the connection's own arguments.
        qvl_util::shutdownOrb();
    }

    void TearDown() override
    {
        ConnectionTestBase::TearDown();
        qvl_util::shutdownOrb(); // no later test inherits the short time-out
    }

    static qvl_Array<qvl_cppUtil::String> shortTimeOut()
    {
        qvl_Array<qvl_cppUtil::String> arguments;
        arguments.addElement(qvl_cppUtil::String("-ORBclientCallTimeOutPeriod"));
        arguments.addElement(qvl_cppUtil::String(std::to_string(kCallTimeOut.count()).c_str()));
        return arguments;
    }
};

TEST_F(ConnectionTimeOutTest, ConnectGivesUpOnASilentServer)
{
    qvl_Connection connection(shortTimeOut());
    {
        Paused paused;
        const Clock::time_point start = Clock::now();
        const qvl_test::Failure failure = failureOf([&] { connection.connect(); });
        EXPECT_LT(Clock::now() - start, kBound);
        // The address did not answer in time, and nothing else names the
        // shared services.
        EXPECT_EQ(failure.kind, "qvl_UserException");
        EXPECT_EQ(failure.message, "Cannot connect to the Quorvel SharedServices. No shared services answered at "
                                   "127.0.0.1:" +
                                       std::to_string(qvl_testbed_client::port()));
        EXPECT_FALSE(connection.isConnected());
    }
    connection.connect();
    EXPECT_TRUE(connection.isConnected());
}

TEST_F(ConnectionTimeOutTest, AConnectedConnectionIsNotConnectedWhileTheServerIsSilent)
{
    qvl_Connection connection(shortTimeOut());
    connection.connect();
    ASSERT_TRUE(connection.isConnected());
    {
        Paused paused;
        const Clock::time_point start = Clock::now();
        EXPECT_FALSE(connection.isConnected());
        EXPECT_LT(Clock::now() - start, kBound);
    }
    EXPECT_TRUE(connection.isConnected());
}

} // namespace connection_time_out_test
} // namespace
