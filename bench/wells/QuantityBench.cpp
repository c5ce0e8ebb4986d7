// The wells' quantity conversions of 10^6 floats beside a plain copy loop of
// the same floats into a buffer of their own. Rows pair as in
// HotPathBench.cpp (`<Row>_Lib` against `<Row>_Ref`); bench/ratios.sh
// starts a testbed serving tests/support/domain_fixture.json
// (QVL_TESTBED_DIR) for the unit service and prints the ratios. The rows
// are measured in wall-clock time: each conversion also makes its one
// request (the measure's acronym, or the unit finder's look-up).
//
// FloatQuantitiesFromIdl: makeQvlFloatQuantities of a FLOAT_TYPE sequence in
// metres. DataQuantitiesToIdl: makeDataQuantities of floats in metres.
#include "tests/support/WellBench.h"
#include "core/wire/qvl_DataQuantityConverter.h"

#include <qvl/qvl_Unit.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

float sample(CORBA::ULong i)
{
    return static_cast<float>(i) * 0.5f - 1000.0f;
}

// The reference: the floats copied one by one into a new buffer.
void copyLoop(benchmark::State &state, const float *from, CORBA::ULong n)
{
    for (auto _ : state) {
        std::unique_ptr<float[]> to(new float[n]);
        for (CORBA::ULong i = 0; i < n; ++i)
            to[i] = from[i];
        benchmark::DoNotOptimize(to.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n * sizeof(float));
}

EpiTypes::DataQuantities idlQuantities(CORBA::ULong n)
{
    EpiTypes::DataQuantities quantities;
    DosTypes::FloatSeq values;
    values.length(n);
    for (CORBA::ULong i = 0; i < n; ++i)
        values[i] = sample(i);
    quantities.values.floatValues(values);
    quantities.measure = qvl_testbed_client::object<EpUnitOfMeasureService::Unit>("metre");
    return quantities;
}

qvl_FloatQuantities libraryQuantities(CORBA::ULong n)
{
    qvl_Array<float> values(n);
    for (CORBA::ULong i = 0; i < n; ++i)
        values.set(i, sample(i));
    return qvl_FloatQuantities(qvl_Unit::getUnit("m"), values);
}

void FloatQuantitiesFromIdl_Lib(benchmark::State &state)
{
    qvl_bench::connectToTestbed();
    const auto n = static_cast<CORBA::ULong>(state.range(0));
    const EpiTypes::DataQuantities quantities = idlQuantities(n);
    for (auto _ : state) {
        qvl_FloatQuantities converted = qvl_DataQuantityConverter::makeQvlFloatQuantities(quantities);
        benchmark::DoNotOptimize(&converted);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n * sizeof(float));
}

void FloatQuantitiesFromIdl_Ref(benchmark::State &state)
{
    const auto n = static_cast<CORBA::ULong>(state.range(0));
    const EpiTypes::DataQuantities quantities = idlQuantities(n);
    copyLoop(state, quantities.values.floatValues().get_buffer(), n);
}

void DataQuantitiesToIdl_Lib(benchmark::State &state)
{
    qvl_bench::connectToTestbed();
    const auto n = static_cast<CORBA::ULong>(state.range(0));
    const qvl_FloatQuantities quantities = libraryQuantities(n);
    for (auto _ : state) {
        EpiTypes::DataQuantities converted = qvl_DataQuantityConverter::makeDataQuantities(quantities);
        benchmark::DoNotOptimize(&converted);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n * sizeof(float));
}

void DataQuantitiesToIdl_Ref(benchmark::State &state)
{
    qvl_bench::connectToTestbed();
    const auto n = static_cast<CORBA::ULong>(state.range(0));
    const qvl_FloatQuantities quantities = libraryQuantities(n);
    copyLoop(state, &quantities.values[0], n);
}

constexpr int64_t kFloats = 1000000;

BENCHMARK(FloatQuantitiesFromIdl_Lib)->Arg(kFloats)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(FloatQuantitiesFromIdl_Ref)->Arg(kFloats)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(DataQuantitiesToIdl_Lib)->Arg(kFloats)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(DataQuantitiesToIdl_Ref)->Arg(kFloats)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
