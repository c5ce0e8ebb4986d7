// A bore's path read through its iterator while the server falls silent
// in the middle of the transfer (the testbed is stopped just before the
// iterator's first part is asked for, as a hung host stops): the read
// fails within one call time-out, not two (the iterator's clean-up goes one
// way, nobody waits for its answer); once the server runs again the
// iterator's destroy reaches it, and the next read is whole.
#include "tests/support/InjectionTest.h"
#include "tests/support/Outage.h"
#include "tests/support/PausedTestbed.h"
#include "tests/wells/WellTest.h"

#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_WellBore.h>

#include <omniORB4/CORBA.h>
#include <omniORB4/omniInterceptors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>

#ifndef QVL_TESTBED_FIXTURE_SCRIPT
#error "QVL_TESTBED_FIXTURE_SCRIPT names testbed/testbed-fixture.sh"
#endif

namespace {
namespace well_silent_path_test {

using qvl_test::Failure;
using qvl_test::failureOf;

// Every call of this program gives up after it: short, so that the silence
// costs the test little, yet long enough that a sound request on a loaded
// machine never runs out of it.
constexpr std::chrono::milliseconds kCallTimeOut(1000);

// The operation before whose request the testbed is stopped; empty while
// nothing is armed.
std::atomic<const char *> pauseBefore{nullptr};

// The ORB's hook before every request this process sends: stops the testbed
// before the armed operation goes out (once).
CORBA::Boolean pauseTheTestbed(omni::omniInterceptors::clientSendRequest_T::info_T &info)
{
    const char *armed = pauseBefore.load();
    if (armed != nullptr && std::strcmp(info.operation(), armed) == 0 &&
        pauseBefore.compare_exchange_strong(armed, nullptr))
        qvl_test::testbed("pause");
    return true;
}

// While it lives, the testbed is stopped just before this process next
// sends `operation`; it runs again when this goes (every call of the
// program gives up after its time-out, so this goes in time).
class PausedBefore {
public:
    explicit PausedBefore(const char *operation)
    {
        pauseBefore = operation;
        omniORB::getInterceptors()->clientSendRequest.add(pauseTheTestbed);
    }
    PausedBefore(const PausedBefore &) = delete;
    PausedBefore &operator=(const PausedBefore &) = delete;
    ~PausedBefore()
    {
        omniORB::getInterceptors()->clientSendRequest.remove(pauseTheTestbed);
        pauseBefore = nullptr;
        qvl_test::testbed("resume");
    }
};

class WellSilentPathTest : public qvl_test::WellTest {
protected:
    void SetUp() override
    {
        qvl_test::makeOrbWithCallTimeOut(kCallTimeOut);
        WellTest::SetUp();
    }
};

// boreA1's path has seven points, three a reply: the reply to getAllPoints
// brings three and an iterator for the rest.
TEST_F(WellSilentPathTest, APathWhoseServerFallsSilentMidTransferFailsWithinOneTimeOut)
{
    using Clock = std::chrono::steady_clock;
    const qvl_WellBore boreA1 = bore("boreA1");
    const qvl_CoordSystem utm31 = system("utm31");
    // Every cache on the road is warm; the path is read in parts.
    const qvl_CoordinateArray before = boreA1.getPath(utm31);
    ASSERT_EQ(7u, before.points.size());
    ASSERT_EQ(2u, received("", "getNextNPointsSetToNext").size());
    control_->clearJournal();

    Failure failure;
    std::chrono::milliseconds took{};
    {
        const PausedBefore paused("getNextNPointsSetToNext");
        const Clock::time_point start = Clock::now();
        failure = failureOf([&] { boreA1.getPath(utm31); });
        took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    }
    EXPECT_EQ(qvl_test::corbaFailure("Could not return the well path for this wellbore. ",
                                     "qvl_WellBore::getPath (coordSystem)"),
              failure);
    // One time-out (the iterator's part), with room for the requests before
    // it and for stopping the testbed; a second time-out would pass it.
    EXPECT_LT(took.count(), (kCallTimeOut * 18 / 10).count()) << "milliseconds";
    RecordProperty("ms", static_cast<int>(took.count()));

    // Running again, the testbed takes the iterator's destroy.
    const auto handedOut = received("", "getAllPoints");
    ASSERT_EQ(1u, handedOut.size());
    const std::string iterator = qvl_idl_test::argument(handedOut[0], "iterator");
    const auto destroyed = receivedOnceSent("", "destroy", 1);
    ASSERT_EQ(1u, destroyed.size()) << "the iterator was left on the server";
    EXPECT_EQ(iterator, qvl_idl_test::argument(destroyed[0], "iterator"));

    // And the next read is whole.
    const qvl_CoordinateArray after = boreA1.getPath(utm31);
    ASSERT_EQ(7u, after.points.size());
    for (unsigned int i = 0; i < 7; ++i)
        EXPECT_TRUE(after.points[i] == before.points[i]) << i;
}

} // namespace well_silent_path_test
} // namespace
