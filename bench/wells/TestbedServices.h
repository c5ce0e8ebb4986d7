// The wells' benchmarks reach the testbed's shared services the way an
// application reaches them: by its host and port.
#ifndef QVL_BENCH_WELLS_TESTBEDSERVICES_H
#define QVL_BENCH_WELLS_TESTBEDSERVICES_H

#include "TestbedClient.h"
#include "foundation/Orb.h"

#include <cstdlib>
#include <string>

namespace qvl_bench {

/// Points the library at the testbed's shared services (QVL_HOST,
/// QVL_PORT and empty ORB arguments), once per process.
inline void connectToTestbed()
{
    static const bool connected = [] {
        setenv("QVL_HOST", "127.0.0.1", 1);
        setenv("QVL_PORT", std::to_string(qvl_testbed_client::port()).c_str(), 1);
        qvl_util::setConnectionArgs(qvl_cppUtil_Array<qvl_cppUtil::String>());
        return true;
    }();
    (void)connected;
}

} // namespace qvl_bench

#endif
