// Bulk sample transfer through the seismic accessors, on the dense datasets
// of bench/seismic/accessor_bench_fixture.json (a float volume of one inline
// × 4096 crosslines × 4096 samples and a 2-D float dataset of 4096 traces
// × 4096 samples, 64 MiB each, held in flat buffers by the testbed). Each
// operation comes in three rows that move the same bytes in the same
// requests:
//   <Op>_Lib  the library's accessor;
//   <Op>_Raw  the raw omniORB stub calls the accessor makes (the same
//             accessor creations, attribute reads and transfers, in the same
//             chunks); a read copies the samples it receives once into a
//             buffer made before the timing loop and reused from call to
//             call, as an application calling the stubs itself keeps its
//             result buffer;
//   <Op>_Ref  the testbed probe's one-way transfer of the same bytes in the
//             same chunks (handOut for reads, takeIn for writes): what moving
//             the bytes costs at the least.
// Arguments: the MiB moved (4: one request just under 4 MiB, 255 rows of
// 16 KiB; 16 and 64: 1024 and 4096 rows) and the MiB a request carries (the
// bulk request size). Wall-clock time: the work runs in the testbed and on
// the ORB's threads. bench/ratios.sh runs each row on a testbed of its own
// (QVL_TESTBED_DIR) and prints throughputs and ratios.
#include "tests/support/BinGridRange.h"
#include "TestbedClient.h"
#include "tests/support/WellBench.h"
#include "foundation/RemoteAccess.h"

#include <qvl/qvl_PostStack2dAccessor.h>
#include <qvl/qvl_PostStack3dPlaneAccessor.h>
#include <qvl/qvl_PostStack3dTraceSetAccessor.h>

#include <EpiSeismic.hh>
#include <QvlTestbed.hh>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

namespace es = EpiSeismic;

// CORBA::ULong, so request sizes such as rows * kSamples are computed in the stubs' length type;
// the largest one here, 4096 rows × 4096, is 16,777,216, well within 32 bits.
constexpr CORBA::ULong kSamples = 4096;           // per trace, line or row
constexpr std::uint64_t kRowBytes = kSamples * 4; // 16 KiB of floats
constexpr std::uint64_t kMiB = 1 << 20;

// What one row of the table moves, from its arguments.
struct Shape {
    // Rows come from the first argument: 4 gives 255 rows (4,177,920 bytes, just under 4 MiB), 16
    // gives 16 × 1,048,576 / 16,384 = 1024, and 64 gives 4096. perRequest comes from the second
    // argument in the same way: 1, 4 and 8 MiB give 64, 256 and 512 rows. whole is true only for
    // {4, 4}, since 255 ≤ 256. It reads rows and perRequest, so it depends on those members being
    // declared before it.
    explicit Shape(const benchmark::State &state)
        : rows(state.range(0) == 4 ? 255 : static_cast<CORBA::ULong>(state.range(0) * kMiB / kRowBytes)),
          perRequest(static_cast<CORBA::ULong>(state.range(1) * kMiB / kRowBytes)), whole(rows <= perRequest)
    {
        // The library's bulk size is set in 4-byte samples, so 4 MiB is 1,048,576. Every benchmark
        // function builds its Shape before anything else, so the library rows run with their own
        // row's size.
        qvl_PostStackAccessor::setBulkRequestSize(static_cast<unsigned long>(state.range(1) * kMiB / 4));
    }
    // Computed in 64 bits: 4096 rows give 67,108,864 bytes, the figure each iteration reports.
    std::uint64_t bytes() const { return rows * kRowBytes; }
    // Calls chunk(first row, rows) for each request of a split transfer.
    template <class Chunk>
    void forEachChunk(Chunk chunk) const
    {
        // The last chunk takes whatever is left, so 255 rows at 256 per request make one chunk of
        // 255. perRequest is at least 64 for the arguments registered here, so the loop always
        // advances.
        for (CORBA::ULong first = 0; first < rows; first += perRequest)
            chunk(first, std::min(perRequest, rows - first));
    }

    // Rows of 4096 floats moved in one iteration.
    CORBA::ULong rows;
    // Rows one request carries.
    CORBA::ULong perRequest;
    // True when a single request carries every row. The raw rows then make one call and skip the
    // per-chunk setup.
    bool whole;
};

// SkipWithError records the error, and the range-for loop stops at its next check, so the
// remaining chunks of the current iteration still run.
void check(benchmark::State &state, bool good, const char *what)
{
    if (!good)
        state.SkipWithError(what);
}

using qvl_bench::wrapperOf;

// The library rows wrap the same named testbed objects that the raw rows fetch through
// qvl_testbed_client::object, so both address the same dataset.
qvl_PostStack3d volume()
{
    return wrapperOf<qvl_PostStack3d, es::PostStack3d>("denseVolume");
}
qvl_PostStack2d line()
{
    return wrapperOf<qvl_PostStack2d, es::PostStack2d>("denseLine");
}

using qvl_idl_test::range;

// A single inline, 1000, the one every plane and box transfer targets.
const EpiTypes::BinGridAxisRange kInline = range(EpiTypes::INLINE, 1000, 1000);
// Samples from 0 to 16,380 (4.0 × 4095); RawWindow::window sets the same bounds.
const EpiTypes::BinGridAxisRange kZ = range(EpiTypes::SAMPLES, 0, 4.0 * (kSamples - 1));

// `count` floats of `values` from `first` on, lent to `sequence` (no copy).
void lend(EpTypes::DataSequence &sequence, std::vector<float> &values, std::uint64_t first, std::uint64_t count)
{
    // Switches the union to its float branch with an empty sequence before replace() points it
    // elsewhere.
    sequence.floatValues(DosTypes::FloatSeq());
    // With release false, the sequence borrows the vector's storage and never frees it. The vector
    // must therefore outlive the request and must not be resized while the sequence points into
    // it.
    sequence.floatValues().replace(static_cast<CORBA::ULong>(count), static_cast<CORBA::ULong>(count),
                                   values.data() + first, false);
}

// Builds one sequence per row, each borrowing its own 4096 floats. Row 259 (firstRow 256, i 3),
// for example, starts at offset 259 × 4096 = 1,060,864.
void lendRows(EpTypes::DataSequenceSeq &lines, std::vector<float> &values, CORBA::ULong firstRow, CORBA::ULong rows)
{
    // Sizing the outer sequence to rows before filling lets lines[i] index straight into it.
    lines.length(rows);
    for (CORBA::ULong i = 0; i < rows; ++i)
        lend(lines[i], values, (std::uint64_t{firstRow} + i) * kSamples, kSamples);
}

// The write source, rows × 4096 floats, is filled before the timing loop so its pages are already
// in place.
std::vector<float> samplesOf(const Shape &shape)
{
    std::vector<float> values(shape.rows * std::uint64_t{kSamples});
    // The n % 1000 pattern matches rowsOf, so library and raw writes send identical values.
    for (std::size_t n = 0; n < values.size(); ++n)
        values[n] = static_cast<float>(n % 1000);
    return values;
}

// The float array of a shape's rows, as the applications write it.
qvl_cppUtil::DataArray2d rowsOf(const Shape &shape)
{
    // Allocates rows × 4096 floats in one block and writes them through the raw storage pointer,
    // using the same pattern as samplesOf.
    qvl_cppUtil::DataArray2d rows(shape.rows, kSamples, DATA_TYPE_FLOAT);
    auto *to = static_cast<float *>(rows.rawStorage());
    for (std::size_t n = 0; n < rows.size(); ++n)
        to[n] = static_cast<float>(n % 1000);
    return rows;
}

// Returns 0 when the union holds any other type. A reply of the wrong type then fails every length
// check instead of being read as floats.
CORBA::ULong floatCount(const EpTypes::DataSequence &values)
{
    return values._d() == EpTypes::FLOAT_TYPE ? values.floatValues().length() : 0;
}

// Where a raw read keeps what it receives: a buffer for a shape's rows,
// made (and its pages touched) before the timing loop and reused.
class RawResult {
public:
    // The vector zero-fills on construction, which touches every page before timing starts.
    explicit RawResult(const Shape &shape) : samples_(std::uint64_t{shape.rows} * kSamples) {}

    // The floats of `values` copied to row `firstRow` on, when they are as
    // many as `rows` rows hold.
    bool take(const EpTypes::DataSequence &values, CORBA::ULong firstRow, CORBA::ULong rows)
    {
        // The expected count, widened to 64 bits. A 256-row chunk expects 1,048,576 floats.
        const std::uint64_t count = std::uint64_t{rows} * kSamples;
        // A wrong length is rejected before copying, so memcpy writes only rows × 4096 floats from
        // row firstRow on, inside samples_ while firstRow + rows ≤ shape.rows.
        if (floatCount(values) != count)
            return false;
        // Chunk first 256 lands at float offset 256 × 4096 = 1,048,576.
        std::memcpy(samples_.data() + std::uint64_t{firstRow} * kSamples, values.floatValues().get_buffer(),
                    count * sizeof(float));
        return true;
    }
    // One line a row, from row `firstRow` on.
    bool takeLines(const EpTypes::DataSequenceSeq &lines, CORBA::ULong firstRow, CORBA::ULong rows)
    {
        // Exactly one line per requested row is required, and take() then demands 4096 floats from
        // each.
        if (lines.length() != rows)
            return false;
        for (CORBA::ULong i = 0; i < rows; ++i) {
            if (!take(lines[i], firstRow + i, 1))
                return false;
        }
        return true;
    }
    const float *data() const { return samples_.data(); }

private:
    std::vector<float> samples_;
};

// ---- The probe's one-way transfers ----

void readRef(benchmark::State &state)
{
    const Shape shape(state);
    // The probe is fetched once, outside the timing loop.
    QvlTestbed::Probe_var probe = qvl_testbed_client::object<QvlTestbed::Probe>("probe");
    for (auto _ : state) {
        shape.forEachChunk([&](CORBA::ULong, CORBA::ULong rows) {
            // The reply is checked but never copied; the _var frees it at the end of each chunk.
            EpTypes::DataSequence_var values = probe->handOut(EpTypes::FLOAT_TYPE, rows * kSamples);
            check(state, floatCount(values.in()) == rows * kSamples, "short reply");
        });
    }
    // Iterations × bytes per iteration, so throughput covers every chunk, whatever the split.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * shape.bytes()));
}

void writeRef(benchmark::State &state)
{
    const Shape shape(state);
    QvlTestbed::Probe_var probe = qvl_testbed_client::object<QvlTestbed::Probe>("probe");
    // The source is lent chunk by chunk, so the takeIn requests marshal straight from this vector.
    std::vector<float> values = samplesOf(shape);
    for (auto _ : state) {
        shape.forEachChunk([&](CORBA::ULong first, CORBA::ULong rows) {
            // A fresh sequence per chunk, borrowing rows × 4096 floats from row first on.
            EpTypes::DataSequence chunk;
            lend(chunk, values, std::uint64_t{first} * kSamples, std::uint64_t{rows} * kSamples);
            probe->takeIn(chunk);
        });
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * shape.bytes()));
}

// ---- Raw stubs: the requests the accessors make ----

// The volume's plane accessors, made as the library makes them: the
// factory asked each time, the previous accessor destroyed first.
struct RawPlanes {
    // Fetched once, when RawPlanes is constructed.
    es::PostStack3d_var volume = qvl_testbed_client::object<es::PostStack3d>("denseVolume");
    // Nil until the first make(). Afterwards it holds the single live accessor.
    es::BinGridPlanarAccessor_var current;

    // Destroying the previous accessor before creating the next keeps at most one server-side
    // accessor alive from this object.
    void make(double first, double last)
    {
        if (!CORBA::is_nil(current.in()))
            current->destroy();
        es::VolumeAccessorFactory_var found =
            volume->getVolumeAccessorFactory(es::_tc_BinGridPlanarAccessorFactory->id());
        es::BinGridPlanarAccessorFactory_var factory = es::BinGridPlanarAccessorFactory::_narrow(found.in());
        // The crossline range is 1-based and inclusive: a chunk at first 256 with 256 rows asks
        // for crosslines 257..512.
        current = factory->createType(range(EpiTypes::CROSSLINE, first, last), kZ, EpiTypes::INLINE, EpTypes::UV,
                                      EpTypes::FLOAT_TYPE, true);
    }
    // Releases the last accessor made; the earlier ones were destroyed in make().
    ~RawPlanes()
    {
        if (!CORBA::is_nil(current.in()))
            current->destroy();
    }
};

struct RawBoxes {
    es::PostStack3d_var volume = qvl_testbed_client::object<es::PostStack3d>("denseVolume");
    es::BinGridSubVolumeAccessor_var current;

    // The box always covers kInline and kZ; only its last crossline varies.
    void make(double lastCrossline)
    {
        if (!CORBA::is_nil(current.in()))
            current->destroy();
        es::VolumeAccessorFactory_var found =
            volume->getVolumeAccessorFactory(es::_tc_BinGridSubVolumeAccessorFactory->id());
        es::BinGridSubVolumeAccessorFactory_var factory = es::BinGridSubVolumeAccessorFactory::_narrow(found.in());
        // Same creation sequence as RawPlanes::make, but for a sub-volume on inline 1000 and
        // crosslines 1..lastCrossline.
        current = factory->createType(kInline, range(EpiTypes::CROSSLINE, 1, lastCrossline), kZ, EpTypes::UVW,
                                      EpTypes::FLOAT_TYPE, true);
    }
    ~RawBoxes()
    {
        if (!CORBA::is_nil(current.in()))
            current->destroy();
    }
};

// A dataset's Z window in its own unit, as the trace transfers ask for it.
struct RawWindow {
    es::SeismicDataset_var dataset;
    // Fetched once when RawWindow is constructed; each window() call only passes it to getZRange.
    EpUnitOfMeasureService::Unit_var unit = qvl_testbed_client::object<EpUnitOfMeasureService::Unit>("millisecond");

    explicit RawWindow(const char *name) : dataset(qvl_testbed_client::object<es::SeismicDataset>(name)) {}
    // Asks the dataset for its Z range in the unit, then keeps that answer's other fields but
    // overwrites the bounds with 0..16,380. With withRate set it also reads the sample rate and
    // discards it.
    es::ZRange window(bool withRate) const
    {
        es::ZRange_var answered = dataset->getZRange(unit.in());
        if (withRate)
            benchmark::DoNotOptimize(dataset->getSampleRate());
        es::ZRange result = answered.in();
        result.minZ = 0;
        result.maxZ = 4.0f * (kSamples - 1);
        return result;
    }
};

// ---- Planes ----

void PlaneRead_Lib(benchmark::State &state)
{
    const Shape shape(state);
    qvl_PostStack3dPlaneAccessor planes(volume(), qvl_INLINE);
    // Limits the plane to crosslines 1..rows, so each plane is rows × 4096 floats, exactly
    // shape.bytes().
    planes.setXlineRange(1, static_cast<float>(shape.rows));
    for (auto _ : state) {
        const qvl_cppUtil::DataArray2d plane = planes.getPlane(1000);
        check(state, plane.size() == shape.rows * kSamples, "short plane");
        benchmark::DoNotOptimize(plane.rawStorage());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * shape.bytes()));
}

// Mirrors the library's plane read. When split, each chunk makes its own accessor and reads the
// three attributes first.
void PlaneRead_Raw(benchmark::State &state)
{
    const Shape shape(state);
    RawPlanes raw;
    // The first accessor is made before timing; later ones are made inside the loop.
    raw.make(1, shape.rows);
    RawResult result(shape);
    // After a split iteration, current holds the last chunk's accessor, so the next iteration
    // first remakes one for crosslines 1..rows. In the whole case, one accessor serves every
    // iteration.
    bool stale = false;
    for (auto _ : state) {
        if (stale)
            raw.make(1, shape.rows);
        // Three attribute reads per iteration, with the results kept only to stop them being
        // optimised away.
        benchmark::DoNotOptimize(raw.current->order());
        benchmark::DoNotOptimize(raw.current->numU());
        benchmark::DoNotOptimize(raw.current->numV());
        if (shape.whole) {
            EpTypes::DataSequence_var values;
            raw.current->getPlane(1000, values.out());
            check(state, result.take(values.in(), 0, shape.rows), "short plane");
        } else {
            shape.forEachChunk([&](CORBA::ULong first, CORBA::ULong rows) {
                // Each chunk gets its own accessor for crosslines first+1..first+rows before its
                // getPlane.
                raw.make(first + 1, first + rows);
                EpTypes::DataSequence_var values;
                raw.current->getPlane(1000, values.out());
                check(state, result.take(values.in(), first, rows), "short chunk");
            });
        }
        benchmark::DoNotOptimize(result.data());
        stale = !shape.whole;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * shape.bytes()));
}

void PlaneRead_Ref(benchmark::State &state)
{
    readRef(state);
}

void PlaneWrite_Lib(benchmark::State &state)
{
    const Shape shape(state);
    qvl_PostStack3dPlaneAccessor planes(volume(), qvl_INLINE);
    planes.setXlineRange(1, static_cast<float>(shape.rows));
    // The plane is built once before timing; setPlane sends the same rows × 4096 floats every
    // iteration.
    const qvl_cppUtil::DataArray2d plane = rowsOf(shape);
    for (auto _ : state)
        planes.setPlane(1000, plane);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * shape.bytes()));
}

void PlaneWrite_Raw(benchmark::State &state)
{
    const Shape shape(state);
    RawPlanes raw;
    raw.make(1, shape.rows);
    std::vector<float> values = samplesOf(shape);
    bool stale = false;
    for (auto _ : state) {
        if (stale)
            raw.make(1, shape.rows);
        // One sequence per iteration. Each lend() resets it, so the chunks reuse it in turn.
        EpTypes::DataSequence chunk;
        if (shape.whole) {
            // The whole vector is lent in one request, 255 rows (1,044,480 floats) for {4, 4}.
            lend(chunk, values, 0, values.size());
            raw.current->setPlane(1000, chunk);
        } else {
            shape.forEachChunk([&](CORBA::ULong first, CORBA::ULong rows) {
                raw.make(first + 1, first + rows);
                lend(chunk, values, std::uint64_t{first} * kSamples, std::uint64_t{rows} * kSamples);
                raw.current->setPlane(1000, chunk);
            });
        }
        stale = !shape.whole;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * shape.bytes()));
}

void PlaneWrite_Ref(benchmark::State &state)
{
    writeRef(state);
}

// ---- Sub-volumes: one inline, so larger boxes go in runs of crosslines ----

void SubVolumeRead_Lib(benchmark::State &state)
{
    const Shape shape(state);
    qvl_PostStack3dSubVolumeAccessor boxes(volume());
    // One inline × rows crosslines × 4096 samples, the same bytes as the plane rows.
    boxes.setXlineRange(1, static_cast<float>(shape.rows));
    for (auto _ : state) {
        const qvl_cppUtil::DataArray3d box = boxes.getSubVolume();
        check(state, box.size() == shape.rows * kSamples, "short box");
        benchmark::DoNotOptimize(box.rawStorage());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * shape.bytes()));
}

// The library's sub-volume accessor names each chunk's box in its request
// and keeps its server-side accessor from transfer to transfer: made once.
void SubVolumeRead_Raw(benchmark::State &state)
{
    const Shape shape(state);
    RawBoxes raw;
    raw.make(shape.rows);
    RawResult result(shape);
    for (auto _ : state) {
        if (shape.whole) {
            EpTypes::DataSequence_var values;
            // The box is named in the request itself, so the one accessor made before the loop
            // serves every call.
            raw.current->getSubVolumeWithRanges(kInline, range(EpiTypes::CROSSLINE, 1, shape.rows), kZ, values.out());
            check(state, result.take(values.in(), 0, shape.rows), "short box");
        } else {
            shape.forEachChunk([&](CORBA::ULong first, CORBA::ULong rows) {
                EpTypes::DataSequence_var values;
                // Chunk ranges mirror the plane rows: crosslines first+1..first+rows on inline
                // 1000.
                raw.current->getSubVolumeWithRanges(kInline, range(EpiTypes::CROSSLINE, first + 1, first + rows), kZ,
                                                    values.out());
                check(state, result.take(values.in(), first, rows), "short chunk");
            });
        }
        benchmark::DoNotOptimize(result.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * shape.bytes()));
}

void SubVolumeRead_Ref(benchmark::State &state)
{
    readRef(state);
}

void SubVolumeWrite_Lib(benchmark::State &state)
{
    const Shape shape(state);
    qvl_PostStack3dSubVolumeAccessor boxes(volume());
    boxes.setXlineRange(1, static_cast<float>(shape.rows));
    // Dimensions 1 × rows × 4096, one inline, filled with the same n % 1000 pattern.
    qvl_cppUtil::DataArray3d box(1, shape.rows, kSamples, DATA_TYPE_FLOAT);
    auto *to = static_cast<float *>(box.rawStorage());
    for (std::size_t n = 0; n < box.size(); ++n)
        to[n] = static_cast<float>(n % 1000);
    for (auto _ : state)
        boxes.setSubVolume(box);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * shape.bytes()));
}

void SubVolumeWrite_Raw(benchmark::State &state)
{
    const Shape shape(state);
    RawBoxes raw;
    raw.make(shape.rows);
    std::vector<float> values = samplesOf(shape);
    // After each split iteration the box accessor is remade for crosslines 1..rows before the next
    // one. A split run therefore pays one factory lookup, one creation and one destroy per
    // iteration, while the whole run makes its accessor once.
    bool stale = false;
    for (auto _ : state) {
        if (stale)
            raw.make(shape.rows);
        EpTypes::DataSequence chunk;
        if (shape.whole) {
            lend(chunk, values, 0, values.size());
            raw.current->setSubVolumeWithRanges(kInline, range(EpiTypes::CROSSLINE, 1, shape.rows), kZ, chunk);
        } else {
            shape.forEachChunk([&](CORBA::ULong first, CORBA::ULong rows) {
                lend(chunk, values, std::uint64_t{first} * kSamples, std::uint64_t{rows} * kSamples);
                raw.current->setSubVolumeWithRanges(kInline, range(EpiTypes::CROSSLINE, first + 1, first + rows), kZ,
                                                    chunk);
            });
        }
        stale = !shape.whole;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * shape.bytes()));
}

void SubVolumeWrite_Ref(benchmark::State &state)
{
    writeRef(state);
}

// ---- Traces of the volume ----

qvl_Array<qvl_Point2d> tracePositions(const Shape &shape)
{
    // Positions (1000, j + 1): inline 1000 and crosslines 1..rows, the same traces the plane rows
    // move.
    qvl_Array<qvl_Point2d> positions(shape.rows);
    for (CORBA::ULong j = 0; j < shape.rows; ++j)
        positions.set(j, qvl_Point2d(1000, j + 1));
    return positions;
}

// The same points for one chunk: at first 256, the entry for i = 0 is crossline 257.
EpiTypes::BinGrid2dPointSeq rawPositions(CORBA::ULong first, CORBA::ULong rows)
{
    EpiTypes::BinGrid2dPointSeq positions;
    positions.length(rows);
    for (CORBA::ULong i = 0; i < rows; ++i) {
        positions[i].x = 1000;
        positions[i].y = first + i + 1;
    }
    return positions;
}

// Makes one line-set accessor for the whole Z window. The raw trace rows take it into a _var and
// destroy it after the loop.
es::BinGridLineSetAccessor_ptr rawTraces()
{
    es::PostStack3d_var volume = qvl_testbed_client::object<es::PostStack3d>("denseVolume");
    es::VolumeAccessorFactory_var found = volume->getVolumeAccessorFactory(es::_tc_BinGridLineSetAccessorFactory->id());
    es::BinGridLineSetAccessorFactory_var factory = es::BinGridLineSetAccessorFactory::_narrow(found.in());
    return factory->createType(kZ, EpiTypes::INLINE, EpiTypes::CROSSLINE, EpTypes::FLOAT_TYPE, true);
}

void TraceSetRead_Lib(benchmark::State &state)
{
    const Shape shape(state);
    const qvl_PostStack3dTraceSetAccessor traces(volume(), qvl_SAMPLES);
    const qvl_Array<qvl_Point2d> positions = tracePositions(shape);
    for (auto _ : state) {
        // Reads every position, and the library splits the request by its bulk size.
        const qvl_cppUtil::DataArray2d read = traces.getTraces(positions);
        check(state, read.size() == shape.rows * kSamples, "short traces");
        benchmark::DoNotOptimize(read.rawStorage());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * shape.bytes()));
}

void TraceSetRead_Raw(benchmark::State &state)
{
    const Shape shape(state);
    es::BinGridLineSetAccessor_var accessor = rawTraces();
    const RawWindow window("denseVolume");
    RawResult result(shape);
    for (auto _ : state) {
        // The Z range and sample-rate reads are repeated every iteration, and their results are
        // discarded.
        benchmark::DoNotOptimize(window.window(true));
        shape.forEachChunk([&](CORBA::ULong first, CORBA::ULong rows) {
            EpTypes::DataSequenceSeq_var lines;
            // One request per chunk, with the positions built inside the timing loop.
            accessor->getLineSet(rawPositions(first, rows), lines.out());
            check(state, result.takeLines(lines.in(), first, rows), "short lines");
        });
        benchmark::DoNotOptimize(result.data());
    }
    // Destroyed after timing, so its cost stays outside the measurement.
    accessor->destroy();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * shape.bytes()));
}

void TraceSetRead_Ref(benchmark::State &state)
{
    readRef(state);
}

void TraceSetWrite_Lib(benchmark::State &state)
{
    const Shape shape(state);
    qvl_PostStack3dTraceSetAccessor traces(volume(), qvl_SAMPLES);
    const qvl_Array<qvl_Point2d> positions = tracePositions(shape);
    const qvl_cppUtil::DataArray2d rows = rowsOf(shape);
    for (auto _ : state)
        traces.setTraces(positions, rows);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * shape.bytes()));
}

void TraceSetWrite_Raw(benchmark::State &state)
{
    const Shape shape(state);
    es::BinGridLineSetAccessor_var accessor = rawTraces();
    std::vector<float> values = samplesOf(shape);
    for (auto _ : state) {
        shape.forEachChunk([&](CORBA::ULong first, CORBA::ULong rows) {
            EpTypes::DataSequenceSeq lines;
            lendRows(lines, values, first, rows);
            // Unlike the read, the write makes no window or sample-rate calls before its chunks.
            accessor->setLineSet(rawPositions(first, rows), lines);
        });
    }
    accessor->destroy();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * shape.bytes()));
}

void TraceSetWrite_Ref(benchmark::State &state)
{
    writeRef(state);
}

// ---- Traces of the 2-D dataset ----

void Line2dRead_Lib(benchmark::State &state)
{
    const Shape shape(state);
    const qvl_PostStack2dTraceSetAccessor traces(line());
    for (auto _ : state) {
        // The trace range is inclusive: 0..4095 for the 64 MiB rows, or 0..254 for {4, 4}.
        const qvl_cppUtil::DataArray2d read = traces.getTraceRange(0, shape.rows - 1);
        check(state, read.size() == shape.rows * kSamples, "short traces");
        benchmark::DoNotOptimize(read.rawStorage());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * shape.bytes()));
}

es::PostStack2dAccessor_ptr raw2d()
{
    es::PostStack2d_var dataset = qvl_testbed_client::object<es::PostStack2d>("denseLine");
    // Makes a single accessor per raw row, outside timing, of float type.
    es::PostStack2dAccessorFactory_var factory = dataset->get2dAccessorFactory();
    return factory->createType(EpTypes::FLOAT_TYPE);
}

void Line2dRead_Raw(benchmark::State &state)
{
    const Shape shape(state);
    es::PostStack2dAccessor_var accessor = raw2d();
    const RawWindow window("denseLine");
    RawResult result(shape);
    for (auto _ : state) {
        // The window is read once per iteration, with the sample rate, and passed to every chunk.
        const es::ZRange z = window.window(true);
        shape.forEachChunk([&](CORBA::ULong first, CORBA::ULong rows) {
            EpTypes::DataSequence_var values;
            CORBA::ULong samples = 0;
            // The range is inclusive, first..first+rows-1. samples comes back through the
            // out-parameter and must be 4096 for the check to pass.
            accessor->getTraceRange(first, first + rows - 1, z, values.out(), samples);
            check(state, samples == kSamples && result.take(values.in(), first, rows), "short traces");
        });
        benchmark::DoNotOptimize(result.data());
    }
    accessor->destroy();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * shape.bytes()));
}

void Line2dRead_Ref(benchmark::State &state)
{
    readRef(state);
}

void Line2dWrite_Lib(benchmark::State &state)
{
    const Shape shape(state);
    qvl_PostStack2dTraceSetAccessor traces(line());
    const qvl_cppUtil::DataArray2d rows = rowsOf(shape);
    for (auto _ : state)
        traces.setTraceRange(0, shape.rows - 1, rows);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * shape.bytes()));
}

void Line2dWrite_Raw(benchmark::State &state)
{
    const Shape shape(state);
    es::PostStack2dAccessor_var accessor = raw2d();
    const RawWindow window("denseLine");
    std::vector<float> values = samplesOf(shape);
    for (auto _ : state) {
        // Without the rate: the write reads only the Z range each iteration.
        const es::ZRange z = window.window(false);
        shape.forEachChunk([&](CORBA::ULong first, CORBA::ULong rows) {
            EpTypes::DataSequence chunk;
            lend(chunk, values, std::uint64_t{first} * kSamples, std::uint64_t{rows} * kSamples);
            // Each chunk borrows its rows from values and names them by inclusive trace indices.
            accessor->setTraceRange(first, first + rows - 1, z, chunk);
        });
    }
    accessor->destroy();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * shape.bytes()));
}

void Line2dWrite_Ref(benchmark::State &state)
{
    writeRef(state);
}

// MiB moved, MiB a request: the whole request, 16 and 64 MiB in 4 MiB
// requests, and 64 MiB in requests of 1 and 8 MiB.
void sizes(benchmark::internal::Benchmark *b)
{
    // Only {4, 4} fits in one request (255 ≤ 256 rows). The three 64 MiB pairs split into 64, 16
    // and 8 requests, and {16, 4} into 4.
    b->Args({4, 4})->Args({16, 4})->Args({64, 4})->Args({64, 1})->Args({64, 8});
    // Real time, since the work runs in the testbed and on the ORB's threads, not in this thread's
    // CPU time.
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Registers the _Lib, _Raw and _Ref rows of one operation, all with the same five argument pairs.
#define QVL_BULK_ROW(Op)                                                                                               \
    BENCHMARK(Op##_Lib)->Apply(sizes);                                                                                 \
    BENCHMARK(Op##_Raw)->Apply(sizes);                                                                                 \
    BENCHMARK(Op##_Ref)->Apply(sizes);

// Eight operations × three rows × five argument pairs register 120 benchmark instances.
QVL_BULK_ROW(PlaneRead)
QVL_BULK_ROW(PlaneWrite)
QVL_BULK_ROW(SubVolumeRead)
QVL_BULK_ROW(SubVolumeWrite)
QVL_BULK_ROW(TraceSetRead)
QVL_BULK_ROW(TraceSetWrite)
QVL_BULK_ROW(Line2dRead)
QVL_BULK_ROW(Line2dWrite)

} // namespace
