// A 1024 x 1024 double grid (8 MiB) off the testbed's "bigGrid"
// (tests/idl/shape_fixture.json, grown by shapes/shape_bench_fixture.json):
// one getValues of the whole grid, and the same values as four 256-row
// bands through subset accessors (create, read, destroy), each beside the
// testbed probe's one-way transfer of the same bytes in the same requests,
// the floor no transfer can beat. Wall-clock time: the work runs in the
// testbed and on the ORB's threads. bench/ratios.sh starts a testbed for it
// and prints the ratios.
#include <EpShape.hh>

#include "TestbedClient.h"

#include <QvlTestbed.hh>

#include <benchmark/benchmark.h>

namespace {

constexpr CORBA::ULong side = 1024;
constexpr std::size_t bytes = std::size_t{side} * side * sizeof(double);

EpShape::Grid2d_ptr bigGrid()
{
    static EpShape::Grid2d_var grid = qvl_testbed_client::object<EpShape::Grid2d>("bigGrid");
    return grid.in();
}

EpShape::Grid2dValues *read(EpShape::Grid2d_ptr grid)
{
    return grid->getValues("Z", EpShape::ROW_COLUMN, EpUnitOfMeasureService::Unit::_nil(), EpTypes::DOUBLE_TYPE,
                           EpTypesService::DataTypeConverter::_nil());
}

// The floor: the 8 MiB handed out by the probe in `requests` equal parts.
void oneWayEightMiB(benchmark::State &state, CORBA::ULong requests)
{
    QvlTestbed::Probe_var probe = qvl_testbed_client::object<QvlTestbed::Probe>("probe");
    for (auto _ : state) {
        for (CORBA::ULong part = 0; part < requests; ++part) {
            EpTypes::DataSequence_var values = probe->handOut(EpTypes::DOUBLE_TYPE, side * side / requests);
            if (values->doubleValues().length() != side * side / requests) {
                state.SkipWithError("short reply");
                break;
            }
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void GridOneGetValues_Lib(benchmark::State &state)
{
    EpShape::Grid2d_ptr grid = bigGrid();
    for (auto _ : state) {
        EpShape::Grid2dValues_var values = read(grid);
        if (values->data.doubleValues().length() != side * side)
            state.SkipWithError("short reply");
        benchmark::DoNotOptimize(values->data.doubleValues().get_buffer());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(GridOneGetValues_Lib)->Unit(benchmark::kMillisecond)->UseRealTime();

void GridOneGetValues_Ref(benchmark::State &state)
{
    oneWayEightMiB(state, 1);
}
BENCHMARK(GridOneGetValues_Ref)->Unit(benchmark::kMillisecond)->UseRealTime();

void GridFourAccessorBands_Lib(benchmark::State &state)
{
    EpShape::Grid2d_ptr grid = bigGrid();
    for (auto _ : state) {
        for (CORBA::ULong band = 0; band < 4; ++band) {
            EpShape::SubsetGrid2dAccessor_var accessor = grid->createSubsetGridAccessor(
                EpTypes::ULongRange{band * 256, band * 256 + 255}, EpTypes::ULongRange{0, side - 1}, 1, 1);
            EpShape::Grid2dValues_var values = read(accessor.in());
            accessor->destroy();
            if (values->data.doubleValues().length() != 256 * side) {
                state.SkipWithError("short reply");
                break;
            }
            benchmark::DoNotOptimize(values->data.doubleValues().get_buffer());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(GridFourAccessorBands_Lib)->Unit(benchmark::kMillisecond)->UseRealTime();

void GridFourAccessorBands_Ref(benchmark::State &state)
{
    oneWayEightMiB(state, 4);
}
BENCHMARK(GridFourAccessorBands_Ref)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
