// Grid values through qvl_Grid2dShape beside the raw omniORB stub calls of
// the same requests on the same windows (the same bytes), and beside the
// testbed probe's one-way transfer of the same bytes in the same chunks, on
// a testbed serving bench/shapes/grid_bench_fixture.json. Each row comes as
// `<Row>_Lib` (the library), `<Row>_Raw` (the raw stub calls it makes, as an
// application calling the stubs itself would: each reply's samples copied
// once into a result buffer allocated before the timing loop and reused
// from call to call; a write copies each chunk once into a sequence it
// reuses) and `<Row>_Ref` (the one-way transfer: handOut for reads, takeIn
// for writes, what moving the bytes costs at the least):
// - GridWholeBelowBulk: 1023 x 1025 doubles (8 MiB), below the bulk size:
//   two getDimension, getGridOrder and one getValues of the grid;
// - GridChunkedDoubles: 3000 x 1000 doubles (23 MiB) in chunks of 1048
//   rows, each a subset accessor, getGridOrder, getValues and destroy;
// - GridFloats/<side>: side x side floats in chunks of as many rows as the
//   bulk size holds: 1024 (4 MiB, one chunk) and 4096 (64 MiB, 16 chunks of
//   256 rows), 16 times apart so the growth shows;
// - GridFloatsHeld/4096: the same while the caller still holds the previous
//   call's result (the raw calls alternate between two buffers);
// - GridChunkedWrite: 3000 x 1000 doubles written in the same chunks (the
//   raw calls copy each chunk into its sequence once, as the library does).
// Wall-clock time: the work runs in the testbed and on the ORB's threads.
// bench/ratios.sh runs each row on a testbed of its own, the three
// interleaved, and prints the ratios and the time per MiB.
#include "foundation/RemoteAccess.h"

#include "TestbedClient.h"

#include <qvl/qvl_Grid2dShape.h>

#include <EpShape.hh>
#include <QvlTestbed.hh>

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

// The samples of `data` copied into `into`, at most `room` bytes; how many
// samples there were.
std::uint64_t copyInto(const EpTypes::DataSequence &data, unsigned char *into, std::size_t room)
{
    const bool floats = data._d() == EpTypes::FLOAT_TYPE;
    const std::uint64_t count = lengthOf(data);
    const std::size_t bytes = static_cast<std::size_t>(count) * (floats ? sizeof(float) : sizeof(double));
    if (bytes <= room && count != 0)
        std::memcpy(into,
                    floats ? static_cast<const void *>(data.floatValues().get_buffer())
                           : static_cast<const void *>(data.doubleValues().get_buffer()),
                    bytes);
    return count;
}

// A result buffer of `bytes`, its pages in place before the timing loop.
std::vector<unsigned char> resultBuffer(std::size_t bytes)
{
    return std::vector<unsigned char>(bytes, 1);
}

// What the library asks before any value: the dimensions twice, the order.
EpShape::Grid2dDataOrder prelude(EpShape::Grid2d_ptr grid)
{
    CORBA::ULong rows = 0, columns = 0;
    grid->getDimension(rows, columns);
    grid->getDimension(rows, columns);
    return grid->getGridOrder();
}

// The raw read of rows 0..rows-1 in chunks of `perChunk` rows, each
// chunk's samples copied into their place in `result`.
std::uint64_t rawChunkedRead(EpShape::Grid2d_ptr grid, CORBA::ULong rows, CORBA::ULong columns, CORBA::ULong perChunk,
                             EpTypes::DataType type, std::vector<unsigned char> &result)
{
    const EpShape::Grid2dDataOrder order = prelude(grid);
    const std::size_t sampleSize = type == EpTypes::FLOAT_TYPE ? sizeof(float) : sizeof(double);
    std::uint64_t values = 0;
    for (CORBA::ULong first = 0; first < rows; first += perChunk) {
        const CORBA::ULong last = std::min(rows, first + perChunk) - 1;
        EpShape::SubsetGrid2dAccessor_var accessor =
            grid->createSubsetGridAccessor(EpTypes::ULongRange{first, last}, EpTypes::ULongRange{0, columns - 1}, 1, 1);
        grid->getGridOrder();
        EpShape::Grid2dValues_var chunk = accessor->getValues("z", order, noUnit, type, noConverter);
        accessor->destroy();
        const std::size_t at = std::size_t{first} * columns * sampleSize;
        values += copyInto(chunk->data, result.data() + at, result.size() - at);
    }
    return values;
}

void check(benchmark::State &state, std::uint64_t got, std::uint64_t expected)
{
    if (got != expected)
        state.SkipWithError("short reply");
}

QvlTestbed::Probe_ptr probe()
{
    return qvl_testbed_client::object<QvlTestbed::Probe>("probe");
}

// The one-way read of rows x columns values of `type` in chunks of
// `perChunk` rows.
std::uint64_t oneWayRead(QvlTestbed::Probe_ptr probe, CORBA::ULong rows, CORBA::ULong columns, CORBA::ULong perChunk,
                         EpTypes::DataType type)
{
    std::uint64_t values = 0;
    for (CORBA::ULong first = 0; first < rows; first += perChunk) {
        const CORBA::ULong n = std::min(rows - first, perChunk);
        EpTypes::DataSequence_var chunk = probe->handOut(type, n * columns);
        values += lengthOf(chunk.in());
    }
    return values;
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

void GridWholeBelowBulk_Raw(benchmark::State &state)
{
    EpShape::Grid2d_var grid = rawGrid("belowGrid");
    std::vector<unsigned char> result = resultBuffer(std::size_t{1023} * 1025 * 8);
    for (auto _ : state) {
        const EpShape::Grid2dDataOrder order = prelude(grid.in());
        EpShape::Grid2dValues_var values = grid->getValues("z", order, noUnit, EpTypes::DOUBLE_TYPE, noConverter);
        check(state, copyInto(values->data, result.data(), result.size()), 1023u * 1025u);
        benchmark::DoNotOptimize(result.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 1023 * 1025 * 8);
}
BENCHMARK(GridWholeBelowBulk_Raw)->Unit(benchmark::kMillisecond)->UseRealTime();

void GridWholeBelowBulk_Ref(benchmark::State &state)
{
    QvlTestbed::Probe_var reference = probe();
    for (auto _ : state)
        check(state, oneWayRead(reference.in(), 1023, 1025, 1023, EpTypes::DOUBLE_TYPE), 1023u * 1025u);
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

void GridChunkedDoubles_Raw(benchmark::State &state)
{
    EpShape::Grid2d_var grid = rawGrid("rowGrid");
    std::vector<unsigned char> result = resultBuffer(std::size_t{3000} * 1000 * 8);
    for (auto _ : state)
        check(state, rawChunkedRead(grid.in(), 3000, 1000, 1048, EpTypes::DOUBLE_TYPE, result), 3000u * 1000u);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 3000 * 1000 * 8);
}
BENCHMARK(GridChunkedDoubles_Raw)->Unit(benchmark::kMillisecond)->UseRealTime();

void GridChunkedDoubles_Ref(benchmark::State &state)
{
    QvlTestbed::Probe_var reference = probe();
    for (auto _ : state)
        check(state, oneWayRead(reference.in(), 3000, 1000, 1048, EpTypes::DOUBLE_TYPE), 3000u * 1000u);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 3000 * 1000 * 8);
}
BENCHMARK(GridChunkedDoubles_Ref)->Unit(benchmark::kMillisecond)->UseRealTime();

// The float grid of `side` x `side` nodes and the rows one chunk of it holds.
const char *floatGrid(CORBA::ULong side)
{
    return side == 4096 ? "bigFloatGrid" : "smallFloatGrid";
}

CORBA::ULong rowsPerChunk(CORBA::ULong side)
{
    return static_cast<CORBA::ULong>(qvl_Grid2dShape::getBulkRequestSize() / side);
}

void GridFloats_Lib(benchmark::State &state)
{
    const auto side = static_cast<CORBA::ULong>(state.range(0));
    const qvl_Grid2dShape grid = libraryGrid(floatGrid(side));
    for (auto _ : state) {
        const qvl_Grid2dValues values = grid.getValues("z", qvl_Unit(), DATA_TYPE_FLOAT);
        check(state, values.values.size(), std::uint64_t{side} * side);
        benchmark::DoNotOptimize(values.values.rawStorage());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * side * side * 4);
}

void GridFloats_Raw(benchmark::State &state)
{
    const auto side = static_cast<CORBA::ULong>(state.range(0));
    EpShape::Grid2d_var grid = rawGrid(floatGrid(side));
    std::vector<unsigned char> result = resultBuffer(std::size_t{side} * side * 4);
    for (auto _ : state)
        check(state, rawChunkedRead(grid.in(), side, side, rowsPerChunk(side), EpTypes::FLOAT_TYPE, result),
              std::uint64_t{side} * side);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * side * side * 4);
}

void GridFloats_Ref(benchmark::State &state)
{
    const auto side = static_cast<CORBA::ULong>(state.range(0));
    QvlTestbed::Probe_var reference = probe();
    for (auto _ : state)
        check(state, oneWayRead(reference.in(), side, side, rowsPerChunk(side), EpTypes::FLOAT_TYPE),
              std::uint64_t{side} * side);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * side * side * 4);
}

BENCHMARK(GridFloats_Lib)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GridFloats_Raw)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GridFloats_Ref)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

// The caller keeps each result until the next one has come: two results
// alive at once.
void GridFloatsHeld_Lib(benchmark::State &state)
{
    const auto side = static_cast<CORBA::ULong>(state.range(0));
    const qvl_Grid2dShape grid = libraryGrid(floatGrid(side));
    qvl_Grid2dValues previous;
    for (auto _ : state) {
        const qvl_Grid2dValues values = grid.getValues("z", qvl_Unit(), DATA_TYPE_FLOAT);
        check(state, values.values.size(), std::uint64_t{side} * side);
        benchmark::DoNotOptimize(values.values.rawStorage());
        previous = values;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * side * side * 4);
}

void GridFloatsHeld_Raw(benchmark::State &state)
{
    const auto side = static_cast<CORBA::ULong>(state.range(0));
    EpShape::Grid2d_var grid = rawGrid(floatGrid(side));
    std::vector<unsigned char> results[2] = {resultBuffer(std::size_t{side} * side * 4),
                                             resultBuffer(std::size_t{side} * side * 4)};
    std::size_t next = 0;
    for (auto _ : state) {
        check(state, rawChunkedRead(grid.in(), side, side, rowsPerChunk(side), EpTypes::FLOAT_TYPE, results[next]),
              std::uint64_t{side} * side);
        next = 1 - next;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * side * side * 4);
}

BENCHMARK(GridFloatsHeld_Lib)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GridFloatsHeld_Raw)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
// The one-way transfer of the same bytes: what holding a result changes
// nothing of.
void GridFloatsHeld_Ref(benchmark::State &state)
{
    GridFloats_Ref(state);
}
BENCHMARK(GridFloatsHeld_Ref)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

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

void GridChunkedWrite_Raw(benchmark::State &state)
{
    EpShape::Grid2d_var grid = rawGrid("rowGrid");
    const std::vector<double> array(3000 * 1000, 12.5);
    // The chunk's sequence, made before the loop and reused.
    EpShape::Grid2dValues chunk;
    chunk.numColumns = 1000;
    chunk.data.doubleValues(DosTypes::DoubleSeq());
    chunk.data.doubleValues().length(1048 * 1000);
    std::fill_n(chunk.data.doubleValues().get_buffer(), 1048 * 1000, 0.0);
    chunk.nullValue.floatValue(0.0f);
    for (auto _ : state) {
        const EpShape::Grid2dDataOrder order = grid->getGridOrder();
        for (CORBA::ULong first = 0; first < 3000; first += 1048) {
            const CORBA::ULong last = std::min<CORBA::ULong>(3000, first + 1048) - 1;
            const CORBA::ULong rows = last - first + 1;
            chunk.order = order;
            chunk.numRows = rows;
            chunk.data.doubleValues().length(rows * 1000);
            std::memcpy(chunk.data.doubleValues().get_buffer(), array.data() + std::size_t{first} * 1000,
                        std::size_t{rows} * 1000 * sizeof(double));
            EpShape::SubsetGrid2dAccessor_var accessor =
                grid->createSubsetGridAccessor(EpTypes::ULongRange{first, last}, EpTypes::ULongRange{0, 999}, 1, 1);
            grid->getGridOrder();
            accessor->setValues("z", chunk, noUnit, noConverter);
            accessor->destroy();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 3000 * 1000 * 8);
}
BENCHMARK(GridChunkedWrite_Raw)->Unit(benchmark::kMillisecond)->UseRealTime();

void GridChunkedWrite_Ref(benchmark::State &state)
{
    QvlTestbed::Probe_var reference = probe();
    std::vector<double> array(3000 * 1000, 12.5);
    for (auto _ : state) {
        for (CORBA::ULong first = 0; first < 3000; first += 1048) {
            const CORBA::ULong rows = std::min<CORBA::ULong>(3000 - first, 1048);
            EpTypes::DataSequence chunk;
            chunk.doubleValues(DosTypes::DoubleSeq());
            chunk.doubleValues().replace(rows * 1000, rows * 1000, array.data() + std::size_t{first} * 1000, false);
            reference->takeIn(chunk);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 3000 * 1000 * 8);
}
BENCHMARK(GridChunkedWrite_Ref)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
