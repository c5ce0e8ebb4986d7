// A trace of `n` samples (one value each, indexed by measured depth in
// metres, travelling as one run) read and written through qvl_WellLogTrace
// (`<Row>_Lib`) beside the raw omniORB stub calls of the same operations on
// the same testbed trace ("newTrace" of tests/wells/logtrace_fixture.json,
// `<Row>_Raw`) and beside the testbed probe's one-way transfer of the same
// bytes, the index and the values as one float sequence (`<Row>_Ref`).
// bench/ratios.sh runs each row on a testbed of its own serving
// bench/wells/logtrace_bench_fixture.json (QVL_TESTBED_DIR), the repetitions
// of the three interleaved, and prints the ratios. Wall-clock time: the work
// runs in the testbed and on the ORB's threads. Sizes: 62,500 and 10^6
// samples, 16 times apart, so the growth shows.
//
// TraceRead: getTraceData in metres, FLOAT_TYPE, of the whole trace, and the
// acronyms of the reply's two units; the raw stub copies the samples into
// a buffer it reuses, the library hands out arrays of its own.
// TraceWrite: setTraceData of the whole trace, the two units looked up by
// acronym first (both variants); the library also converts its arrays.
#include "tests/support/WellBench.h"
#include "foundation/RemoteAccess.h"

#include <qvl/qvl_Unit.h>
#include <qvl/qvl_WellLogTrace.h>

#include <EpiWell.hh>
#include <QvlTestbed.hh>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

const char *const kTrace = "newTrace";

float depth(CORBA::ULong i)
{
    return 1000.0f + 0.125f * static_cast<float>(i);
}

float value(CORBA::ULong i)
{
    return static_cast<float>(i % 200) * 0.25f;
}

// The samples as the stub takes them: the index in metres and the one run
// of values (the testbed's layout: a run per element) in percent.
EpiWell::WellLogTrace::TraceData idlSamples(CORBA::ULong n)
{
    EpiWell::WellLogTrace::TraceData data;
    DosTypes::FloatSeq index(n);
    index.length(n);
    DosTypes::FloatSeq run(n);
    run.length(n);
    for (CORBA::ULong i = 0; i < n; ++i) {
        index[i] = depth(i);
        run[i] = value(i);
    }
    data.index.values.floatValues(index);
    data.index.measure = qvl_testbed_client::object<EpUnitOfMeasureService::Unit>("metre");
    data.trace.values.length(1);
    data.trace.values[0].floatValues(run);
    data.trace.measure = qvl_testbed_client::object<EpUnitOfMeasureService::Unit>("percent");
    data.ikind = EpiWell::WellLogTrace::ZMD;
    return data;
}

// The same samples as the library takes them.
qvl_WellLogTrace::TraceData librarySamples(CORBA::ULong n)
{
    qvl_Array<float> index(n);
    qvl_Array<float> run(n);
    for (CORBA::ULong i = 0; i < n; ++i) {
        index.set(i, depth(i));
        run.set(i, value(i));
    }
    qvl_Array<qvl_Array<float>> values(1);
    values.set(0, run);
    qvl_WellLogTrace::TraceData data;
    data.index = qvl_FloatQuantities(qvl_Unit::getUnit("m"), index);
    data.trace = qvl_FloatQuantitiesSeq(qvl_Unit::getUnit("%"), values);
    data.ikind = qvl_WellLogTrace::ZMD;
    return data;
}

qvl_WellLogTrace libraryTrace()
{
    qvl_bench::connectToTestbed();
    EpiWell::WellLogTrace_var trace = qvl_testbed_client::object<EpiWell::WellLogTrace>(kTrace);
    return qvl_WellLogTrace(qvl_RemoteAccess::stubOf(trace.in()), true);
}

// The trace holding the samples, written by the stub.
EpiWell::WellLogTrace_ptr filledTrace(CORBA::ULong samples)
{
    EpiWell::WellLogTrace_var trace = qvl_testbed_client::object<EpiWell::WellLogTrace>(kTrace);
    trace->setTraceData(idlSamples(samples));
    return trace._retn();
}

CORBA::ULong samplesOf(const benchmark::State &state)
{
    return static_cast<CORBA::ULong>(state.range(0));
}

void TraceRead_Lib(benchmark::State &state)
{
    const CORBA::ULong n = samplesOf(state);
    const qvl_WellLogTrace trace = libraryTrace();
    EpiWell::WellLogTrace_var filled = filledTrace(n);
    const qvl_Unit metre = qvl_Unit::getUnit("m");
    for (auto _ : state) {
        const qvl_WellLogTrace::TraceData data = trace.getTraceData(metre, qvl_WellLogTrace::ZMD);
        if (data.index.values.size() != n || data.trace.values.size() != 1 || data.trace.values[0].size() != n) {
            state.SkipWithError("short reply");
            break;
        }
        benchmark::DoNotOptimize(&data);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}

// The raw stub making the library's requests (getTraceData, then the
// acronyms of the index's and of the values' units, each read afresh from
// the reference the reply brought, as the library reads it), the samples
// copied once into a buffer made before the loop and reused, as an
// application calling the stubs itself keeps its buffer.
void TraceRead_Raw(benchmark::State &state)
{
    const CORBA::ULong n = samplesOf(state);
    EpiWell::WellLogTrace_var trace = filledTrace(n);
    EpUnitOfMeasureService::Unit_var metre = qvl_testbed_client::object<EpUnitOfMeasureService::Unit>("metre");
    std::vector<float> index(n);
    std::vector<float> values(n);
    for (auto _ : state) {
        EpiWell::WellLogTrace::TraceData_var data;
        trace->getTraceData(metre.in(), EpTypes::FLOAT_TYPE, EpTypes::FLOAT_TYPE, EpiWell::WellLogTrace::ZMD,
                            data.out());
        CORBA::String_var indexUnit = data->index.measure->acronym();
        CORBA::String_var traceUnit = data->trace.measure->acronym();
        const DosTypes::FloatSeq &indexValues = data->index.values.floatValues();
        if (indexValues.length() != n || data->trace.values.length() != 1 ||
            data->trace.values[0].floatValues().length() != n) {
            state.SkipWithError("short reply");
            break;
        }
        std::memcpy(index.data(), indexValues.get_buffer(), n * sizeof(float));
        std::memcpy(values.data(), data->trace.values[0].floatValues().get_buffer(), n * sizeof(float));
        benchmark::DoNotOptimize(index.data());
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}

void TraceWrite_Lib(benchmark::State &state)
{
    const CORBA::ULong n = samplesOf(state);
    qvl_WellLogTrace trace = libraryTrace();
    const qvl_WellLogTrace::TraceData data = librarySamples(n);
    for (auto _ : state)
        trace.setTraceData(data);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}

// The raw stub making the library's requests: the two units looked up by
// their acronyms, as the library sends each quantity in the unit the
// service finds for its acronym, then the samples.
void TraceWrite_Raw(benchmark::State &state)
{
    const CORBA::ULong n = samplesOf(state);
    EpiWell::WellLogTrace_var trace = qvl_testbed_client::object<EpiWell::WellLogTrace>(kTrace);
    EpUnitOfMeasureService::Finder_var finder =
        qvl_testbed_client::object<EpUnitOfMeasureService::Finder>("unitFinder");
    EpiWell::WellLogTrace::TraceData data = idlSamples(n);
    for (auto _ : state) {
        data.index.measure = finder->findUnit("m");
        data.trace.measure = finder->findUnit("%");
        trace->setTraceData(data);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}

// The index and the values of `n` samples moved one way as one float
// sequence: what the read or the write costs at the least.
void TraceRead_Ref(benchmark::State &state)
{
    const CORBA::ULong n = samplesOf(state);
    QvlTestbed::Probe_var probe = qvl_testbed_client::object<QvlTestbed::Probe>("probe");
    for (auto _ : state) {
        EpTypes::DataSequence_var values = probe->handOut(EpTypes::FLOAT_TYPE, 2 * n);
        if (values->floatValues().length() != 2 * n) {
            state.SkipWithError("short reply");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}

void TraceWrite_Ref(benchmark::State &state)
{
    const CORBA::ULong n = samplesOf(state);
    QvlTestbed::Probe_var probe = qvl_testbed_client::object<QvlTestbed::Probe>("probe");
    std::vector<float> samples(2 * std::size_t{n}, 0.25f);
    for (auto _ : state) {
        EpTypes::DataSequence values;
        values.floatValues(DosTypes::FloatSeq());
        values.floatValues().replace(2 * n, 2 * n, samples.data(), false);
        probe->takeIn(values);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}

#define QVL_TRACE_ROW(row) BENCHMARK(row)->Arg(62500)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()
QVL_TRACE_ROW(TraceRead_Lib);
QVL_TRACE_ROW(TraceRead_Raw);
QVL_TRACE_ROW(TraceRead_Ref);
QVL_TRACE_ROW(TraceWrite_Lib);
QVL_TRACE_ROW(TraceWrite_Raw);
QVL_TRACE_ROW(TraceWrite_Ref);

} // namespace
