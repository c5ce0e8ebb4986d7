// What the tests of servers that die, come back or fall silent share: the
// process's ORB made with a short call time-out, and tables of public calls
// made during an outage, each of which must fail with its own exception
// within a bound rather than hang.
#ifndef QVL_TESTS_SUPPORT_OUTAGE_H
#define QVL_TESTS_SUPPORT_OUTAGE_H

#include "tests/support/PublicFailure.h"

#include "foundation/Orb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace qvl_test {

/// Makes the process's ORB with `timeOut` for every call: before anything
/// else makes it, since the testbed's client and the library share it.
inline void makeOrbWithCallTimeOut(std::chrono::milliseconds timeOut)
{
    qvl_cppUtil_Array<qvl_cppUtil::String> arguments;
    arguments.append(qvl_cppUtil::String("-ORBclientCallTimeOutPeriod"));
    arguments.append(qvl_cppUtil::String(std::to_string(timeOut.count()).c_str()));
    qvl_util::setConnectionArgs(arguments);
    qvl_util::getOrb();
}

/// One public call during an outage and what its caller must see.
struct OutageCase {
    const char *name;
    std::function<void()> call;
    Failure failure;
};

/// Each call fails as its case says, within `bound`; how long its caller
/// waited goes into the XML report as "<name>.ms".
inline void expectOutageFailures(const std::vector<OutageCase> &cases, std::chrono::milliseconds bound)
{
    using Clock = std::chrono::steady_clock;
    for (const OutageCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(c.failure, failureOf(c.call));
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        EXPECT_LT(took, bound);
        testing::Test::RecordProperty(std::string(c.name) + ".ms", static_cast<int>(took.count()));
    }
}

} // namespace qvl_test

#endif
