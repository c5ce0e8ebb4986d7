// A large float array to an IDL data sequence and back, beside plain
// memcpy of the same bytes. Rows pair as in HotPathBench.cpp (`<Row>_Lib`
// against `<Row>_Ref`); bench/ratios.sh prints their ratios.
//
// SequenceRoundTrip: an array in storage order 0, where the stored order is
// the sequence's and each direction is one block copy. NormalisedRoundTrip:
// the array in storage order 1, normalised on the way out, so the way out
// reorders every sample; the way back is a block copy into an order-0 array.
// The reference is the same two block copies between preallocated buffers in
// both rows, so the second row's ratio shows what the reordering costs.
#include "core/wire/DataArrayUtils.h"

#include <qvl/cppUtil/DataArray2d.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

qvl_cppUtil::DataArray2d filledArray(unsigned int side, DataStorageOrder2d order)
{
    qvl_cppUtil::DataArray2d array(side, side, DATA_TYPE_FLOAT);
    array.indexFill();
    array.setDataStorageOrder(order, false);
    return array;
}

void roundTrip(benchmark::State &state, DataStorageOrder2d order, bool normalise)
{
    const auto side = static_cast<unsigned int>(state.range(0));
    const qvl_cppUtil::DataArray2d array = filledArray(side, order);
    qvl_cppUtil::DataArray2d back(side, side, DATA_TYPE_FLOAT);
    EpTypes::DataSequence sequence;
    for (auto _ : state) {
        if (normalise)
            dataArrayToDataSeqNormalizeOrder(array, sequence);
        else
            dataArrayToDataSeq(array, sequence);
        dataSeqToDataArray(static_cast<int>(side), static_cast<int>(side), sequence, back);
        benchmark::DoNotOptimize(back.rawStorage());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * side * side * sizeof(float));
}

void memcpyRoundTrip(benchmark::State &state)
{
    const auto side = static_cast<std::size_t>(state.range(0));
    const std::vector<float> array(side * side, 1.5f);
    std::vector<float> sequence(side * side);
    std::vector<float> back(side * side);
    for (auto _ : state) {
        std::memcpy(sequence.data(), array.data(), side * side * sizeof(float));
        std::memcpy(back.data(), sequence.data(), side * side * sizeof(float));
        benchmark::DoNotOptimize(back.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * side * side * sizeof(float));
}

void SequenceRoundTrip_Lib(benchmark::State &state)
{
    roundTrip(state, DATA_STORAGE_ORDER_2D_12, false);
}
void SequenceRoundTrip_Ref(benchmark::State &state)
{
    memcpyRoundTrip(state);
}
void NormalisedRoundTrip_Lib(benchmark::State &state)
{
    roundTrip(state, DATA_STORAGE_ORDER_2D_21, true);
}
void NormalisedRoundTrip_Ref(benchmark::State &state)
{
    memcpyRoundTrip(state);
}

// 2048 × 2048 floats: 4 Mi samples, 16 MiB each way.
BENCHMARK(SequenceRoundTrip_Lib)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(SequenceRoundTrip_Ref)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(NormalisedRoundTrip_Lib)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(NormalisedRoundTrip_Ref)->Arg(2048)->Unit(benchmark::kMillisecond);

} // namespace
