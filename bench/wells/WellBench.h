// What the wells' benchmarks share: the road to the testbed that
// bench/ratios.sh starts for them (QVL_TESTBED_DIR).
#ifndef QVL_BENCH_WELLS_WELLBENCH_H
#define QVL_BENCH_WELLS_WELLBENCH_H

#include "TestbedClient.h"
#include "foundation/Orb.h"

#include <cstdlib>
#include <string>

namespace qvl_bench {

/// The shared services of the testbed (its unit service among them), once
/// per process.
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
