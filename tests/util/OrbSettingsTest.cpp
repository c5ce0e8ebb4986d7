// The ORB settings the library adds to the application's arguments, as the
// ORB took them.
#include "foundation/Orb.h"

#include <omniORB4/internal/orbParameters.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace orb_settings_test {

long long callTimeOutMs()
{
    const omni_time_t period = omni::orbParameters::clientCallTimeOutPeriod;
    return static_cast<long long>(period.s) * 1000 + static_cast<long long>(period.ns) / 1000000;
}

// Stores `given` as the connection's arguments, in a fresh process state.
void connectWith(const std::vector<std::string> &given)
{
    qvl_testing::resetProcessState();
    qvl_cppUtil_Array<qvl_cppUtil::String> arguments(static_cast<unsigned>(given.size()));
    for (unsigned i = 0; i < given.size(); ++i)
        arguments[i] = given[i].c_str();
    qvl_util::setConnectionArgs(arguments);
}

struct SettingsCase {
    std::vector<std::string> arguments;
    long long callTimeOutMs;
};

// No call may wait for ever on a server that stopped answering, unless the
// application says otherwise itself.
TEST(OrbSettings, ACallTimeOutUnlessTheApplicationGivesItsOwn)
{
    const SettingsCase cases[] = {
        {{"-ORBclientCallTimeOutPeriod", "1234"}, 1234},
        {{}, 60000},
        {{"-ORBgiopMaxMsgSize", "1048576"}, 60000},
        {{"-ORBclientCallTimeOutPeriod", "0"}, 0}, // the application's choice: no time-out
    };
    for (const SettingsCase &c : cases) {
        connectWith(c.arguments);
        ASSERT_FALSE(CORBA::is_nil(qvl_util::getOrb()));
        EXPECT_EQ(callTimeOutMs(), c.callTimeOutMs) << testing::PrintToString(c.arguments);
    }
    qvl_testing::resetProcessState();
}

// The one-way clean-up after a failed transfer waits 2 s at most, unless
// the application says otherwise with an argument of the library's own,
// which ORB_init leaves alone. A value that is no count of ms of 32 bits
// refuses the ORB, as ORB_init refuses a value of its own options.
TEST(OrbSettings, ACleanUpTimeOutOfItsOwnUnlessTheApplicationGivesOne)
{
    struct CleanUpCase {
        std::vector<std::string> arguments;
        long long cleanUpTimeOutMs; // -1: the ORB is refused
    };
    const long long refused = -1;
    const CleanUpCase cases[] = {
        {{}, 2000},
        {{"-qvlCleanUpTimeOutPeriod", "250"}, 250},
        {{"-qvlCleanUpTimeOutPeriod", "0"}, 0}, // none of its own: the call time-out's
        {{"-ORBclientCallTimeOutPeriod", "1234", "-qvlCleanUpTimeOutPeriod", "250", "-ORBgiopMaxMsgSize", "1048576"},
         250},
        {{"-qvlCleanUpTimeOutPeriod", "4294967295"}, 4294967295LL},
        {{"-qvlCleanUpTimeOutPeriod", "4294967296"}, refused},
        {{"-qvlCleanUpTimeOutPeriod", "99999999999999999999999"}, refused},
        {{"-qvlCleanUpTimeOutPeriod", "-1"}, refused},
        {{"-qvlCleanUpTimeOutPeriod", "2s"}, refused},
        {{"-qvlCleanUpTimeOutPeriod", ""}, refused},
        {{"-qvlCleanUpTimeOutPeriod"}, refused},
    };
    for (const CleanUpCase &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        connectWith(c.arguments);
        if (c.cleanUpTimeOutMs == refused) {
            EXPECT_THROW(qvl_util::getOrb(), CORBA::INITIALIZE);
            continue;
        }
        ASSERT_FALSE(CORBA::is_nil(qvl_util::getOrb()));
        EXPECT_EQ(static_cast<long long>(qvl_util::cleanUpTimeOut()), c.cleanUpTimeOutMs);
        EXPECT_EQ(callTimeOutMs(), c.arguments.size() > 2 ? 1234 : 60000) << "the ORB took its own options";
    }
    qvl_testing::resetProcessState();
}

} // namespace orb_settings_test
} // namespace
