// A velocity's table of `n` samples read through qvl_WellVelocity
// (`<Row>_Lib`) beside the raw omniORB stub call of the same operation on
// the same testbed velocity (`<Row>_Raw`) and beside the testbed probe's
// one-way transfer of the table's five columns as one float sequence
// (`<Row>_Ref`). bench/ratios.sh starts a testbed serving
// bench/wells/velocity_bench_fixture.json (QVL_TESTBED_DIR) and prints the
// ratios. The library and the raw call ask for the same data type and units
// (the default units: s, m, m/s), so the server does the same work for
// each; the rows are measured in wall-clock time.
//
// VelocityData/<n>: getVelocityData() of the fixture's "checkshot", its
// table first replaced by `n` samples (setVelocityData through the stub):
// 10^4 and 160,000, 16 times apart, so the growth shows.
#include "TestbedClient.h"
#include "tests/support/WellBench.h"
#include "foundation/RemoteAccess.h"

#include <qvl/qvl_WellVelocity.h>

#include <EpiWell.hh>
#include <QvlTestbed.hh>

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using qvl_bench::column;

// The fixture's checkshot holding `n` samples.
EpiWell::WellVelocity_var loadedVelocity(CORBA::ULong n)
{
    EpiWell::WellVelocity_var velocity = qvl_testbed_client::object<EpiWell::WellVelocity>("checkshot");
    EpiWell::WellVelocity::WellVelocityData table;
    table.twoWayTime = column(n, "millisecond", 0.0f, 0.5f);
    table.md = column(n, "metre", 25.0f, 0.6f);
    table.tvd = column(n, "metre", 25.0f, 0.55f);
    table.Vi = column(n, "metrePerSecond", 1800.0f, 0.1f);
    table.Ve = column(n, "metrePerSecond", 1800.0f, 0.05f);
    velocity->setVelocityData(table);
    return velocity;
}

void VelocityData_Lib(benchmark::State &state)
{
    qvl_bench::connectToTestbed();
    const auto n = static_cast<CORBA::ULong>(state.range(0));
    EpiWell::WellVelocity_var loaded = loadedVelocity(n);
    const qvl_WellVelocity velocity(qvl_RemoteAccess::stubOf(loaded.in()), true);
    for (auto _ : state) {
        qvl_WellVelocity::WellVelocityData table = velocity.getVelocityData();
        if (table.Ve.values.size() != n)
            state.SkipWithError("the table came back short");
        benchmark::DoNotOptimize(&table);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}

// The raw stub making the library's request (the library takes the
// reply's units, those asked for, without a request), the five columns
// copied once into a buffer made before the loop and reused, as an
// application calling the stubs itself keeps its buffer.
void VelocityData_Raw(benchmark::State &state)
{
    qvl_bench::connectToTestbed();
    const auto n = static_cast<CORBA::ULong>(state.range(0));
    EpiWell::WellVelocity_var velocity = loadedVelocity(n);
    EpUnitOfMeasureService::Unit_var second = qvl_testbed_client::object<EpUnitOfMeasureService::Unit>("second");
    EpUnitOfMeasureService::Unit_var metre = qvl_testbed_client::object<EpUnitOfMeasureService::Unit>("metre");
    EpUnitOfMeasureService::Unit_var metrePerSecond =
        qvl_testbed_client::object<EpUnitOfMeasureService::Unit>("metrePerSecond");
    std::vector<float> columns(5 * std::size_t{n});
    for (auto _ : state) {
        EpiWell::WellVelocity::WellVelocityData_var table;
        velocity->getVelocityData(EpTypes::FLOAT_TYPE, second.in(), metre.in(), metrePerSecond.in(), table.out());
        const EpiTypes::DataQuantities *const given[] = {&table->twoWayTime, &table->md, &table->tvd, &table->Vi,
                                                         &table->Ve};
        float *to = columns.data();
        for (const EpiTypes::DataQuantities *column : given) {
            const DosTypes::FloatSeq &values = column->values.floatValues();
            if (values.length() != n) {
                state.SkipWithError("the table came back short");
                break;
            }
            std::memcpy(to, values.get_buffer(), n * sizeof(float));
            to += n;
        }
        benchmark::DoNotOptimize(columns.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}

void VelocityData_Ref(benchmark::State &state)
{
    const auto n = static_cast<CORBA::ULong>(state.range(0));
    QvlTestbed::Probe_var probe = qvl_testbed_client::object<QvlTestbed::Probe>("probe");
    for (auto _ : state) {
        EpTypes::DataSequence_var values = probe->handOut(EpTypes::FLOAT_TYPE, 5 * n);
        if (values->floatValues().length() != 5 * n)
            state.SkipWithError("short reply");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}

BENCHMARK(VelocityData_Lib)->Arg(10000)->Arg(160000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(VelocityData_Raw)->Arg(10000)->Arg(160000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(VelocityData_Ref)->Arg(10000)->Arg(160000)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
