// Local hot paths of the foundation against the plain loops they stand for.
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr unsigned int kElements = 4096;

void ArrayReadQvl(benchmark::State &state)
{
    qvl_Array<double> a(kElements);
    for (unsigned int i = 0; i < kElements; ++i)
        a.set(i, i * 0.5);
    for (auto _ : state) {
        double sum = 0;
        for (unsigned int i = 0; i < a.size(); ++i)
            sum += a[i];
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(ArrayReadQvl);

void ArrayReadVector(benchmark::State &state)
{
    std::vector<double> v(kElements);
    for (unsigned int i = 0; i < kElements; ++i)
        v[i] = i * 0.5;
    for (auto _ : state) {
        double sum = 0;
        for (unsigned int i = 0; i < v.size(); ++i)
            sum += v[i];
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(ArrayReadVector);

// Filling by set() on an unshared array takes two locks per element.
void ArrayFillQvl(benchmark::State &state)
{
    for (auto _ : state) {
        qvl_Array<double> a(kElements);
        for (unsigned int i = 0; i < kElements; ++i)
            a.set(i, i * 0.5);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(ArrayFillQvl);

void ArrayFillVector(benchmark::State &state)
{
    for (auto _ : state) {
        std::vector<double> v(kElements);
        for (unsigned int i = 0; i < kElements; ++i)
            v[i] = i * 0.5;
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(ArrayFillVector);

// Passing an array by value: a new handle and one count change.
void ArrayCopyQvl(benchmark::State &state)
{
    qvl_Array<double> a(kElements);
    for (auto _ : state) {
        qvl_Array<double> copy(a);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(ArrayCopyQvl);

void StringHashCached(benchmark::State &state)
{
    qvl_cppUtil::String s("EpUnitOfMeasureService::Declaration");
    for (auto _ : state)
        benchmark::DoNotOptimize(s.hashCode());
}
BENCHMARK(StringHashCached);

} // namespace
