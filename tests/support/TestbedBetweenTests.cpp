// Linked into every test executable: in a program that has a testbed of its
// own (CTest names it in QVL_TESTBED_DIR), before each test the testbed goes
// back to its fixture's state, and the process keeps no ORB from the test
// before, as a fresh process has none. A program without one is left as it
// is.
#include "BetweenTests.h"

#include "TestbedClient.h"
#include "foundation/Orb.h"

#include <cstdlib>

namespace {

void resetTestbedAndOrb()
{
    // The testbed is reached through whatever ORB lives (perhaps the
    // library's); only then do the library's state and the ORB go.
    struct DropOrb {
        ~DropOrb()
        {
            qvl_testing::resetProcessState();
            qvl_testbed_client::destroyOrb();
        }
    } dropOrb;
    qvl_testbed_client::resetToFixture();
}

void destroyOrb()
{
    qvl_testbed_client::destroyOrb();
}

const bool registered =
    std::getenv("QVL_TESTBED_DIR") == nullptr ||
    (qvl_test::addResetBetweenTests(&resetTestbedAndOrb) && qvl_test::addFinishAfterTests(&destroyOrb));

} // namespace
