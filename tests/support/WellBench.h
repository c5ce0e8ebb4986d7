// What the domain's benchmarks share: the road to the testbed that
// bench/ratios.sh starts for them (QVL_TESTBED_DIR), wrappers of its
// objects and columns of samples to load them with.
#ifndef QVL_TESTS_SUPPORT_WELLBENCH_H
#define QVL_TESTS_SUPPORT_WELLBENCH_H

#include "TestbedClient.h"
#include "foundation/Orb.h"
#include "foundation/RemoteAccess.h"

#include <EpiTypes.hh>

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

/// A wrapper of the testbed object `name`, over the road above.
template <class Wrapper, class Interface>
Wrapper wrapperOf(const char *name)
{
    connectToTestbed();
    typename Interface::_var_type object = qvl_testbed_client::object<Interface>(name);
    return Wrapper(qvl_RemoteAccess::stubOf(object.in()), true);
}

/// `n` floats first, first + step, ... in the testbed's unit `unit`.
inline EpiTypes::DataQuantities column(CORBA::ULong n, const char *unit, float first, float step)
{
    EpiTypes::DataQuantities quantities;
    DosTypes::FloatSeq values(n);
    values.length(n);
    for (CORBA::ULong i = 0; i < n; ++i)
        values[i] = first + step * static_cast<float>(i);
    quantities.values.floatValues(values);
    quantities.measure = qvl_testbed_client::object<EpUnitOfMeasureService::Unit>(unit);
    return quantities;
}

} // namespace qvl_bench

#endif
