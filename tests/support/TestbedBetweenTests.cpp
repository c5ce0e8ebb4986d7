// Linked into every test program that has a testbed of its own: before each
// test the testbed goes back to its fixture's state, and the process keeps
// no ORB from the test before, as a fresh process has none.
#include "BetweenTests.h"

#include "TestbedClient.h"
#include "foundation/Orb.h"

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
    qvl_test::addResetBetweenTests(&resetTestbedAndOrb) && qvl_test::addFinishAfterTests(&destroyOrb);

} // namespace
