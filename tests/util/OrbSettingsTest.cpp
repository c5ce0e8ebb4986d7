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
        qvl_testing::resetProcessState();
        qvl_cppUtil_Array<qvl_cppUtil::String> arguments(static_cast<unsigned>(c.arguments.size()));
        for (unsigned i = 0; i < c.arguments.size(); ++i)
            arguments[i] = c.arguments[i].c_str();
        qvl_util::setConnectionArgs(arguments);
        ASSERT_FALSE(CORBA::is_nil(qvl_util::getOrb()));
        EXPECT_EQ(callTimeOutMs(), c.callTimeOutMs) << testing::PrintToString(c.arguments);
    }
    qvl_testing::resetProcessState();
}

} // namespace orb_settings_test
} // namespace
