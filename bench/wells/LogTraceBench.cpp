// A trace of 10^6 samples (one value each, indexed by measured depth in
// metres, travelling as one run) read and written through qvl_WellLogTrace beside the raw omniORB
// stub calls of the same operations on the same testbed trace ("newTrace"
// of tests/wells/logtrace_fixture.json). Rows pair as in HotPathBench.cpp
// (`<Row>_Lib` against `<Row>_Ref`); bench/ratios.sh runs each row on a
// testbed of its own (QVL_TESTBED_DIR), the repetitions of library and
// reference interleaved, and prints the ratios. Wall-clock time: the work
// runs in the testbed and on the ORB's threads.
//
// TraceRead: getTraceData in metres, FLOAT_TYPE, of the whole trace; the
// library also reads the two units' acronyms and makes its arrays.
// TraceWrite: setTraceData of the whole trace; the library also converts
// its arrays and looks its two units up by acronym.
#include "WellBench.h"
#include "foundation/RemoteAccess.h"

#include <qvl/qvl_Unit.h>
#include <qvl/qvl_WellLogTrace.h>

#include <EpiWell.hh>

#include <benchmark/benchmark.h>

namespace {

constexpr CORBA::ULong kSamples = 1000000;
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
EpiWell::WellLogTrace::TraceData idlSamples()
{
    EpiWell::WellLogTrace::TraceData data;
    DosTypes::FloatSeq index(kSamples);
    index.length(kSamples);
    DosTypes::FloatSeq run(kSamples);
    run.length(kSamples);
    for (CORBA::ULong i = 0; i < kSamples; ++i) {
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
qvl_WellLogTrace::TraceData librarySamples()
{
    qvl_Array<float> index(kSamples);
    qvl_Array<float> run(kSamples);
    for (CORBA::ULong i = 0; i < kSamples; ++i) {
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
EpiWell::WellLogTrace_ptr filledTrace()
{
    EpiWell::WellLogTrace_var trace = qvl_testbed_client::object<EpiWell::WellLogTrace>(kTrace);
    trace->setTraceData(idlSamples());
    return trace._retn();
}

void TraceRead_Lib(benchmark::State &state)
{
    const qvl_WellLogTrace trace = libraryTrace();
    EpiWell::WellLogTrace_var filled = filledTrace();
    const qvl_Unit metre = qvl_Unit::getUnit("m");
    for (auto _ : state) {
        const qvl_WellLogTrace::TraceData data = trace.getTraceData(metre, qvl_WellLogTrace::ZMD);
        if (data.index.values.size() != kSamples || data.trace.values.size() != 1 ||
            data.trace.values[0].size() != kSamples) {
            state.SkipWithError("short reply");
            break;
        }
        benchmark::DoNotOptimize(&data);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSamples);
}
BENCHMARK(TraceRead_Lib)->Unit(benchmark::kMillisecond)->UseRealTime();

void TraceRead_Ref(benchmark::State &state)
{
    EpiWell::WellLogTrace_var trace = filledTrace();
    EpUnitOfMeasureService::Unit_var metre = qvl_testbed_client::object<EpUnitOfMeasureService::Unit>("metre");
    for (auto _ : state) {
        EpiWell::WellLogTrace::TraceData_var data;
        trace->getTraceData(metre.in(), EpTypes::FLOAT_TYPE, EpTypes::FLOAT_TYPE, EpiWell::WellLogTrace::ZMD,
                            data.out());
        if (data->trace.values.length() != 1 || data->trace.values[0].floatValues().length() != kSamples) {
            state.SkipWithError("short reply");
            break;
        }
        benchmark::DoNotOptimize(data->trace.values.get_buffer());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSamples);
}
BENCHMARK(TraceRead_Ref)->Unit(benchmark::kMillisecond)->UseRealTime();

void TraceWrite_Lib(benchmark::State &state)
{
    qvl_WellLogTrace trace = libraryTrace();
    const qvl_WellLogTrace::TraceData data = librarySamples();
    for (auto _ : state)
        trace.setTraceData(data);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSamples);
}
BENCHMARK(TraceWrite_Lib)->Unit(benchmark::kMillisecond)->UseRealTime();

void TraceWrite_Ref(benchmark::State &state)
{
    EpiWell::WellLogTrace_var trace = qvl_testbed_client::object<EpiWell::WellLogTrace>(kTrace);
    const EpiWell::WellLogTrace::TraceData data = idlSamples();
    for (auto _ : state)
        trace->setTraceData(data);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSamples);
}
BENCHMARK(TraceWrite_Ref)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
