// Grid values through qvl_Grid2dShape beside the raw omniORB stub calls of
// the same requests on the same windows (the same bytes), on a testbed
// serving bench/shapes/grid_bench_fixture.json:
// - GridWholeBelowBulk: 1023 x 1025 doubles (8 MiB), below the bulk size:
//   two getDimension, getGridOrder and one getValues of the grid;
// - GridChunkedDoubles: 3000 x 1000 doubles (23 MiB) in chunks of 1048
//   rows, each a subset accessor, getGridOrder, getValues and destroy;
// - GridChunkedFloats: 4096 x 4096 floats (64 MiB) in chunks of 256 rows;
// - GridChunkedWrite: 3000 x 1000 doubles written in the same chunks (the
//   reference copies each chunk into its sequence once, as the library
//   does).
// Wall-clock time: the work runs in the testbed and on the ORB's threads.
// bench/ratios.sh starts a testbed for it, runs the rows interleaved and
// prints the ratios and the time per MiB.
#include "foundation/RemoteAccess.h"

#include "TestbedClient.h"

#include <qvl/qvl_Grid2dShape.h>

#include <EpShape.hh>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const EpTypesService::DataTypeConverter_ptr noConverter = EpTypesService::DataTypeConverter::_nil();
const EpUnitOfMeasureService::Unit_ptr noUnit = EpUnitOfMeasureService::Unit::_nil();

EpShape::Grid2d_var rawGrid(const char *name)
{
    return qvl_testbed_client::object<EpShape::Grid2d>(name);
}

qvl_Grid2dShape libraryGrid(const char *name)
{
    EpShape::Grid2d_var grid = rawGrid(name);
    return qvl_Grid2dShape(qvl_RemoteAccess::stubOf(grid.in()), true);
}

std::uint64_t lengthOf(const EpTypes::DataSequence &data)
{
    return data._d() == EpTypes::FLOAT_TYPE ? data.floatValues().length() : data.doubleValues().length();
}

// What the library asks before any value: the dimensions twice, the order.
EpShape::Grid2dDataOrder prelude(EpShape::Grid2d_ptr grid)
{
    CORBA::ULong rows = 0, columns = 0;
    grid->getDimension(rows, columns);
    grid->getDimension(rows, columns);
    return grid->getGridOrder();
}

// The raw read of rows 0..rows-1 in chunks of `perChunk` rows.
std::uint64_t rawChunkedRead(EpShape::Grid2d_ptr grid, CORBA::ULong rows, CORBA::ULong columns, CORBA::ULong perChunk,
                             EpTypes::DataType type)
{
    const EpShape::Grid2dDataOrder order = prelude(grid);
    std::uint64_t values = 0;
    for (CORBA::ULong first = 0; first < rows; first += perChunk) {
        const CORBA::ULong last = std::min(rows, first + perChunk) - 1;
        EpShape::SubsetGrid2dAccessor_var accessor =
            grid->createSubsetGridAccessor(EpTypes::ULongRange{first, last}, EpTypes::ULongRange{0, columns - 1}, 1, 1);
        grid->getGridOrder();
        EpShape::Grid2dValues_var chunk = accessor->getValues("z", order, noUnit, type, noConverter);
        accessor->destroy();
        values += lengthOf(chunk->data);
    }
    return values;
}

void check(benchmark::State &state, std::uint64_t got, std::uint64_t expected)
{
    if (got != expected)
        state.SkipWithError("short reply");
}

void GridWholeBelowBulk_Lib(benchmark::State &state)
{
    const qvl_Grid2dShape grid = libraryGrid("belowGrid");
    for (auto _ : state) {
        const qvl_Grid2dValues values = grid.getValues("z", qvl_Unit(), DATA_TYPE_DOUBLE);
        check(state, values.values.size(), 1023u * 1025u);
        benchmark::DoNotOptimize(values.values.rawStorage());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 1023 * 1025 * 8);
}
BENCHMARK(GridWholeBelowBulk_Lib)->Unit(benchmark::kMillisecond)->UseRealTime();

void GridWholeBelowBulk_Ref(benchmark::State &state)
{
    EpShape::Grid2d_var grid = rawGrid("belowGrid");
    for (auto _ : state) {
        const EpShape::Grid2dDataOrder order = prelude(grid.in());
        EpShape::Grid2dValues_var values = grid->getValues("z", order, noUnit, EpTypes::DOUBLE_TYPE, noConverter);
        check(state, lengthOf(values->data), 1023u * 1025u);
        benchmark::DoNotOptimize(values->data.doubleValues().get_buffer());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 1023 * 1025 * 8);
}
BENCHMARK(GridWholeBelowBulk_Ref)->Unit(benchmark::kMillisecond)->UseRealTime();

void GridChunkedDoubles_Lib(benchmark::State &state)
{
    const qvl_Grid2dShape grid = libraryGrid("rowGrid");
    for (auto _ : state) {
        const qvl_Grid2dValues values = grid.getValues("z", qvl_Unit(), DATA_TYPE_DOUBLE);
        check(state, values.values.size(), 3000u * 1000u);
        benchmark::DoNotOptimize(values.values.rawStorage());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 3000 * 1000 * 8);
}
BENCHMARK(GridChunkedDoubles_Lib)->Unit(benchmark::kMillisecond)->UseRealTime();

void GridChunkedDoubles_Ref(benchmark::State &state)
{
    EpShape::Grid2d_var grid = rawGrid("rowGrid");
    for (auto _ : state)
        check(state, rawChunkedRead(grid.in(), 3000, 1000, 1048, EpTypes::DOUBLE_TYPE), 3000u * 1000u);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 3000 * 1000 * 8);
}
BENCHMARK(GridChunkedDoubles_Ref)->Unit(benchmark::kMillisecond)->UseRealTime();

void GridChunkedFloats_Lib(benchmark::State &state)
{
    const qvl_Grid2dShape grid = libraryGrid("bigFloatGrid");
    for (auto _ : state) {
        const qvl_Grid2dValues values = grid.getValues("z", qvl_Unit(), DATA_TYPE_FLOAT);
        check(state, values.values.size(), 4096u * 4096u);
        benchmark::DoNotOptimize(values.values.rawStorage());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4096 * 4096 * 4);
}
BENCHMARK(GridChunkedFloats_Lib)->Unit(benchmark::kMillisecond)->UseRealTime();

void GridChunkedFloats_Ref(benchmark::State &state)
{
    EpShape::Grid2d_var grid = rawGrid("bigFloatGrid");
    for (auto _ : state)
        check(state, rawChunkedRead(grid.in(), 4096, 4096, 256, EpTypes::FLOAT_TYPE), 4096u * 4096u);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4096 * 4096 * 4);
}
BENCHMARK(GridChunkedFloats_Ref)->Unit(benchmark::kMillisecond)->UseRealTime();

void GridChunkedWrite_Lib(benchmark::State &state)
{
    qvl_Grid2dShape grid = libraryGrid("rowGrid");
    qvl_cppUtil_DataArray2dTypeOf<double> array(3000, 1000);
    std::fill_n(array.typedStorage(), 3000 * 1000, 12.5);
    const qvl_Grid2dValues values(array);
    for (auto _ : state)
        grid.setValues("z", values, qvl_Unit());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 3000 * 1000 * 8);
}
BENCHMARK(GridChunkedWrite_Lib)->Unit(benchmark::kMillisecond)->UseRealTime();

void GridChunkedWrite_Ref(benchmark::State &state)
{
    EpShape::Grid2d_var grid = rawGrid("rowGrid");
    const std::vector<double> array(3000 * 1000, 12.5);
    for (auto _ : state) {
        const EpShape::Grid2dDataOrder order = grid->getGridOrder();
        for (CORBA::ULong first = 0; first < 3000; first += 1048) {
            const CORBA::ULong last = std::min<CORBA::ULong>(3000, first + 1048) - 1;
            const CORBA::ULong rows = last - first + 1;
            EpShape::Grid2dValues chunk;
            chunk.order = order;
            chunk.numRows = rows;
            chunk.numColumns = 1000;
            chunk.data.doubleValues(DosTypes::DoubleSeq());
            chunk.data.doubleValues().length(rows * 1000);
            std::memcpy(chunk.data.doubleValues().get_buffer(), array.data() + std::size_t{first} * 1000,
                        std::size_t{rows} * 1000 * sizeof(double));
            chunk.nullValue.floatValue(0.0f);
            EpShape::SubsetGrid2dAccessor_var accessor =
                grid->createSubsetGridAccessor(EpTypes::ULongRange{first, last}, EpTypes::ULongRange{0, 999}, 1, 1);
            grid->getGridOrder();
            accessor->setValues("z", chunk, noUnit, noConverter);
            accessor->destroy();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 3000 * 1000 * 8);
}
BENCHMARK(GridChunkedWrite_Ref)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
