// Linked into every testbed test program: destroys the program's ORB after
// the last test, while the program is still whole.
#include "TestbedClient.h"

#include <gtest/gtest.h>

namespace {

class OrbEnvironment : public testing::Environment {
public:
  void TearDown() override { qvl_testbed_client::destroyOrb(); }
};

testing::Environment* const environment =
  testing::AddGlobalTestEnvironment(new OrbEnvironment);

}  // namespace
