// One attribute read on the testbed: the raw stub call against the same read
// through a wrapper built on qvl_RemoteObject (failure convention included).
// Run with bench/run.sh, which starts a testbed for it.
#include "tests/support/TestWrapper.h"
#include "foundation/RemoteAccess.h"

#include <EpBase.hh>

#include "TestbedClient.h"
#include "foundation/Orb.h"

#include <benchmark/benchmark.h>

namespace {

EpBase::BaseObject_ptr project()
{
    static EpBase::BaseObject_var object = qvl_testbed_client::object<EpBase::BaseObject>("project");
    return object.in();
}

void RemoteIdRawStub(benchmark::State &state)
{
    EpBase::BaseObject_ptr object = project();
    for (auto _ : state) {
        DosTypes::UUID_var id = object->id();
        benchmark::DoNotOptimize(id[0]);
    }
}
BENCHMARK(RemoteIdRawStub);

void RemoteIdWrapper(benchmark::State &state)
{
    qvl_util::setConnectionArgs(qvl_cppUtil_Array<qvl_cppUtil::String>());
    qvl_test::TestWrapper wrapper(qvl_RemoteAccess::stubOf(project()), true);
    for (auto _ : state) {
        std::array<unsigned char, 16> id = wrapper.getId();
        benchmark::DoNotOptimize(id);
    }
}
BENCHMARK(RemoteIdWrapper);

} // namespace
