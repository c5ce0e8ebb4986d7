// What the fake start program runs to bring a user server back: the
// testbed of $QVL_TESTBED_DIR drops its injected answers (the nil profile
// of a stopped server) and serves the named objects again.
//
//   user_server_restart <object>...
#include "TestbedClient.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: user_server_restart <object>...\n");
        return 2;
    }
    int status = 0;
    try {
        QvlTestbed::Control_var control = qvl_testbed_client::control();
        control->clearInjections();
        for (int i = 1; i < argc; ++i)
            control->restartObject(argv[i]);
    } catch (...) {
        std::fprintf(stderr, "user_server_restart: the testbed refused\n");
        status = 1;
    }
    qvl_testbed_client::destroyOrb();
    return status;
}
