// A 1024 x 1024 float plane (4 MiB) off the testbed's "large" volume
// (testbed/seismic/SeismicVolumeFixture.json) through the bin-grid plane stub, one
// getPlane per iteration on an accessor made once, beside the testbed
// probe's one-way transfer of the same 4 MiB of floats (a plane read moves
// its bytes one way only). Wall-clock time: the work runs in the testbed and on the ORB's
// threads. bench/ratios.sh starts a testbed for it and prints the ratio.
#include <EpiSeismic.hh>
#include <QvlTestbed.hh>

#include "tests/support/BinGridRange.h"
#include "TestbedClient.h"

#include <benchmark/benchmark.h>

namespace {

using qvl_idl_test::range;

constexpr CORBA::ULong side = 1024;
constexpr std::int64_t bytes = std::int64_t{side} * side * sizeof(CORBA::Float);

void SeismicFloatPlane_Lib(benchmark::State &state)
{
    EpiSeismic::PostStack3d_var volume = qvl_testbed_client::object<EpiSeismic::PostStack3d>("large");
    EpiSeismic::VolumeAccessorFactory_var found =
        volume->getVolumeAccessorFactory(EpiSeismic::_tc_BinGridPlanarAccessorFactory->id());
    EpiSeismic::BinGridPlanarAccessorFactory_var factory = EpiSeismic::BinGridPlanarAccessorFactory::_narrow(found);
    // Crosslines 1..1024, all 1024 samples: 4 MiB of floats per inline.
    EpiSeismic::BinGridPlanarAccessor_var plane =
        factory->createType(range(EpiTypes::CROSSLINE, 1, side), range(EpiTypes::SAMPLES, 0, 4.0 * (side - 1)),
                            EpiTypes::INLINE, EpTypes::UV, EpTypes::FLOAT_TYPE, false);
    for (auto _ : state) {
        EpTypes::DataSequence_var values;
        plane->getPlane(2, values.out());
        if (values->floatValues().length() != side * side) {
            state.SkipWithError("short reply");
            break;
        }
        benchmark::DoNotOptimize(values->floatValues().get_buffer());
    }
    plane->destroy();
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(SeismicFloatPlane_Lib)->Unit(benchmark::kMillisecond)->UseRealTime();

void SeismicFloatPlane_Ref(benchmark::State &state)
{
    QvlTestbed::Probe_var probe = qvl_testbed_client::object<QvlTestbed::Probe>("probe");
    for (auto _ : state) {
        EpTypes::DataSequence_var values = probe->handOut(EpTypes::FLOAT_TYPE, side * side);
        if (values->floatValues().length() != side * side) {
            state.SkipWithError("short reply");
            break;
        }
        benchmark::DoNotOptimize(values->floatValues().get_buffer());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(SeismicFloatPlane_Ref)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
