// The foundation's hot paths, each beside the standard-library code it
// stands for, measured in one run so their ratio means something.
//
// Naming: every row is a pair `<Row>_Lib/<arg>` (the library's path) and
// `<Row>_Ref/<arg>` (the reference); bench/ratios.sh pairs them by name.
// Each iteration does the whole job (fill, append, look up n keys), so the
// time per iteration of the two halves of a row compares directly.
#include <qvl/cppUtil/Array.h>
#include <qvl/cppUtil/DataArray1d.h>
#include <qvl/cppUtil/DataArray2d.h>
#include <qvl/cppUtil/HashMap.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using qvl_cppUtil::String;

// Short runs: the quadratic paths take seconds per iteration at 10^5, and
// the whole program has to stay within a couple of minutes.
constexpr double kMinTime = 0.05;

constexpr unsigned int kElementRow = 100000; // set, read and fill rows

// 16 bytes, not counting the terminator.
constexpr const char kPiece[] = "0123456789abcdef";
static_assert(sizeof(kPiece) == 17, "a piece is 16 bytes");

// Key texts shaped like the names applications use as keys.
std::vector<std::string> keyTexts(unsigned int n)
{
    std::vector<std::string> keys;
    keys.reserve(n);
    char text[32];
    for (unsigned int i = 0; i < n; ++i) {
        std::snprintf(text, sizeof text, "WELL-%08u/pick", i * 2654435761u);
        keys.emplace_back(text);
    }
    return keys;
}

// ---- qvl_Array::addElement against push_back under the two lock pairs ----

void AddElement_Lib(benchmark::State &state)
{
    const auto n = static_cast<unsigned int>(state.range(0));
    for (auto _ : state) {
        qvl_Array<double> a;
        for (unsigned int i = 0; i < n; ++i)
            a.addElement(i * 0.5);
        benchmark::DoNotOptimize(a);
        benchmark::ClobberMemory();
    }
}

void AddElement_Ref(benchmark::State &state)
{
    const auto n = static_cast<unsigned int>(state.range(0));
    for (auto _ : state) {
        // One mutex for the handle, one for the elements it points at, as
        // the library's array takes them.
        std::recursive_mutex handleMutex;
        std::recursive_mutex elementMutex;
        std::vector<double> v;
        for (unsigned int i = 0; i < n; ++i) {
            std::lock_guard<std::recursive_mutex> handle(handleMutex);
            std::lock_guard<std::recursive_mutex> elements(elementMutex);
            v.push_back(i * 0.5);
        }
        benchmark::DoNotOptimize(v.data());
        benchmark::ClobberMemory();
    }
}

// ---- qvl_cppUtil_Array::append against std::vector::push_back ----

void Append_Lib(benchmark::State &state)
{
    const auto n = static_cast<unsigned int>(state.range(0));
    for (auto _ : state) {
        qvl_cppUtil_Array<double> a;
        for (unsigned int i = 0; i < n; ++i)
            a.append(i * 0.5);
        benchmark::DoNotOptimize(&a[0]);
        benchmark::ClobberMemory();
    }
}

void Append_Ref(benchmark::State &state)
{
    const auto n = static_cast<unsigned int>(state.range(0));
    for (auto _ : state) {
        std::vector<double> v;
        for (unsigned int i = 0; i < n; ++i)
            v.push_back(i * 0.5);
        benchmark::DoNotOptimize(v.data());
        benchmark::ClobberMemory();
    }
}

// ---- String::operator+= against std::string, to state.range(0) bytes ----

void StringAppendChar_Lib(benchmark::State &state)
{
    const auto bytes = static_cast<unsigned int>(state.range(0));
    for (auto _ : state) {
        String s;
        for (unsigned int i = 0; i < bytes; ++i)
            s += static_cast<char>('a' + i % 26);
        // The text only, as the reference hands over: handing over the
        // string itself would keep its members in memory during the loop.
        benchmark::DoNotOptimize(s.value());
        benchmark::ClobberMemory();
    }
}

void StringAppendChar_Ref(benchmark::State &state)
{
    const auto bytes = static_cast<unsigned int>(state.range(0));
    for (auto _ : state) {
        std::string s;
        for (unsigned int i = 0; i < bytes; ++i)
            s += static_cast<char>('a' + i % 26);
        benchmark::DoNotOptimize(s.data());
        benchmark::ClobberMemory();
    }
}

// The pieces come as C texts, as they do from callers; the reference pays
// the same strlen per piece.
void StringAppendPiece_Lib(benchmark::State &state)
{
    const auto bytes = static_cast<unsigned int>(state.range(0));
    const char *piece = kPiece;
    benchmark::DoNotOptimize(piece);
    for (auto _ : state) {
        String s;
        for (unsigned int i = 0; i < bytes; i += 16)
            s += piece;
        benchmark::DoNotOptimize(s.value());
        benchmark::ClobberMemory();
    }
}

void StringAppendPiece_Ref(benchmark::State &state)
{
    const auto bytes = static_cast<unsigned int>(state.range(0));
    const char *piece = kPiece;
    benchmark::DoNotOptimize(piece);
    for (auto _ : state) {
        std::string s;
        for (unsigned int i = 0; i < bytes; i += 16)
            s += piece;
        benchmark::DoNotOptimize(s.data());
        benchmark::ClobberMemory();
    }
}

// ---- qvl_Array<double>::set against a vector store under a mutex pair ----

void ArraySet_Lib(benchmark::State &state)
{
    const auto n = static_cast<unsigned int>(state.range(0));
    qvl_Array<double> a(n);
    for (auto _ : state) {
        for (unsigned int i = 0; i < n; ++i)
            a.set(i, i * 0.5);
        benchmark::DoNotOptimize(a);
        benchmark::ClobberMemory();
    }
}

void ArraySet_Ref(benchmark::State &state)
{
    const auto n = static_cast<unsigned int>(state.range(0));
    std::vector<double> v(n);
    std::recursive_mutex handleMutex;
    std::recursive_mutex elementMutex;
    for (auto _ : state) {
        for (unsigned int i = 0; i < n; ++i) {
            std::lock_guard<std::recursive_mutex> handle(handleMutex);
            std::lock_guard<std::recursive_mutex> elements(elementMutex);
            v[i] = i * 0.5;
        }
        benchmark::DoNotOptimize(v.data());
        benchmark::ClobberMemory();
    }
}

// ---- qvl_Array<double> read a[i] against a vector read ----

void ArrayRead_Lib(benchmark::State &state)
{
    const auto n = static_cast<unsigned int>(state.range(0));
    qvl_Array<double> a(n);
    for (unsigned int i = 0; i < n; ++i)
        a.set(i, i * 0.5);
    const qvl_Array<double> &reader = a;
    for (auto _ : state) {
        benchmark::ClobberMemory(); // the elements may have changed: reload
        double sum = 0;
        for (unsigned int i = 0; i < reader.size(); ++i)
            sum += reader[i];
        benchmark::DoNotOptimize(sum);
    }
}

void ArrayRead_Ref(benchmark::State &state)
{
    const auto n = static_cast<unsigned int>(state.range(0));
    std::vector<double> v(n);
    for (unsigned int i = 0; i < n; ++i)
        v[i] = i * 0.5;
    const std::vector<double> &reader = v;
    for (auto _ : state) {
        benchmark::ClobberMemory(); // the elements may have changed: reload
        double sum = 0;
        for (unsigned int i = 0; i < reader.size(); ++i)
            sum += reader[i];
        benchmark::DoNotOptimize(sum);
    }
}

// ---- DataArray1d::set fill against a plain loop over a buffer ----

void DataArrayFill_Lib(benchmark::State &state)
{
    const auto n = static_cast<unsigned int>(state.range(0));
    qvl_cppUtil_DataArray1dTypeOf<double> a(n);
    for (auto _ : state) {
        for (unsigned int i = 0; i < n; ++i)
            a.set(i, i * 0.5);
        benchmark::DoNotOptimize(a.typedStorage());
        benchmark::ClobberMemory();
    }
}

void DataArrayFill_Ref(benchmark::State &state)
{
    const auto n = static_cast<unsigned int>(state.range(0));
    std::unique_ptr<double[]> buffer(new double[n]);
    double *samples = buffer.get();
    benchmark::DoNotOptimize(samples);
    for (auto _ : state) {
        for (unsigned int i = 0; i < n; ++i)
            samples[i] = i * 0.5;
        benchmark::DoNotOptimize(samples);
        benchmark::ClobberMemory();
    }
}

// ---- HashMap<String, int> against std::unordered_map<std::string, int> ----
//
// A String keeps its hash once computed, so keys reused from one pass to the
// next would spare the library the hashing the reference pays every time.
// Each pass therefore gets keys of its own, made from the texts outside the
// timing on both sides, as keys freshly read from a caller are.

template <class Key>
std::vector<Key> freshKeys(benchmark::State &state, const std::vector<std::string> &texts)
{
    state.PauseTiming();
    std::vector<Key> keys;
    keys.reserve(texts.size());
    for (const std::string &text : texts)
        keys.emplace_back(text.c_str());
    state.ResumeTiming();
    return keys;
}

void HashInsert_Lib(benchmark::State &state)
{
    const auto n = static_cast<unsigned int>(state.range(0));
    const std::vector<std::string> texts = keyTexts(n);
    for (auto _ : state) {
        const std::vector<String> keys = freshKeys<String>(state, texts);
        qvl_cppUtil_HashMap<String, int> map;
        for (unsigned int i = 0; i < n; ++i)
            map.put(keys[i], static_cast<int>(i));
        benchmark::DoNotOptimize(map);
        benchmark::ClobberMemory();
    }
}

void HashInsert_Ref(benchmark::State &state)
{
    const auto n = static_cast<unsigned int>(state.range(0));
    const std::vector<std::string> texts = keyTexts(n);
    for (auto _ : state) {
        const std::vector<std::string> keys = freshKeys<std::string>(state, texts);
        std::unordered_map<std::string, int> map;
        for (unsigned int i = 0; i < n; ++i)
            map.insert_or_assign(keys[i], static_cast<int>(i));
        benchmark::DoNotOptimize(map);
        benchmark::ClobberMemory();
    }
}

// The lookup keys are equal to the stored ones but not the same objects.
void HashFind_Lib(benchmark::State &state)
{
    const auto n = static_cast<unsigned int>(state.range(0));
    const std::vector<std::string> texts = keyTexts(n);
    qvl_cppUtil_HashMap<String, int> map;
    for (unsigned int i = 0; i < n; ++i)
        map.put(String(texts[i].c_str()), static_cast<int>(i));
    for (auto _ : state) {
        const std::vector<String> keys = freshKeys<String>(state, texts);
        long sum = 0;
        int value = 0;
        for (unsigned int i = 0; i < n; ++i)
            if (map.get(keys[i], value))
                sum += value;
        benchmark::DoNotOptimize(sum);
    }
}

void HashFind_Ref(benchmark::State &state)
{
    const auto n = static_cast<unsigned int>(state.range(0));
    const std::vector<std::string> texts = keyTexts(n);
    std::unordered_map<std::string, int> map;
    for (unsigned int i = 0; i < n; ++i)
        map.emplace(texts[i], static_cast<int>(i));
    for (auto _ : state) {
        const std::vector<std::string> keys = freshKeys<std::string>(state, texts);
        long sum = 0;
        for (unsigned int i = 0; i < n; ++i) {
            auto found = map.find(keys[i]);
            if (found != map.end())
                sum += found->second;
        }
        benchmark::DoNotOptimize(sum);
    }
}

// ---- storage-order change of a 2-D array against a plain transpose ----

// Each iteration flips the order once; the elements keep their (i, j).
void StorageOrder_Lib(benchmark::State &state)
{
    const auto rows = static_cast<unsigned int>(state.range(0));
    const auto columns = static_cast<unsigned int>(state.range(1));
    qvl_cppUtil_DataArray2dTypeOf<double> a(rows, columns);
    double *samples = a.typedStorage();
    for (unsigned int i = 0; i < rows * columns; ++i)
        samples[i] = i * 0.5;
    bool rowsSlowest = true;
    for (auto _ : state) {
        a.setDataStorageOrder(rowsSlowest ? DATA_STORAGE_ORDER_2D_21 : DATA_STORAGE_ORDER_2D_12, true);
        rowsSlowest = !rowsSlowest;
        benchmark::DoNotOptimize(a.typedStorage());
        benchmark::ClobberMemory();
    }
}

void StorageOrder_Ref(benchmark::State &state)
{
    auto rows = static_cast<unsigned int>(state.range(0));
    auto columns = static_cast<unsigned int>(state.range(1));
    std::vector<double> from(rows * columns);
    std::vector<double> to(from.size());
    for (unsigned int i = 0; i < from.size(); ++i)
        from[i] = i * 0.5;
    for (auto _ : state) {
        const double *in = from.data();
        double *out = to.data();
        for (unsigned int i = 0; i < rows; ++i)
            for (unsigned int j = 0; j < columns; ++j)
                out[j * rows + i] = in[i * columns + j];
        from.swap(to);
        std::swap(rows, columns);
        benchmark::DoNotOptimize(from.data());
        benchmark::ClobberMemory();
    }
}

// ---- the locking rows again, once the process has had a second thread ----
//
// The library's mutex skips its atomic operations while the process has
// only ever had one thread, as this program has up to here; applications
// that lock usually have more. One short-lived thread ends that state for
// the rest of the run, so these rows are registered last.

void leaveSingleThreadedState()
{
    std::thread([] {}).join();
}

void AddElementThreaded_Lib(benchmark::State &state)
{
    leaveSingleThreadedState();
    AddElement_Lib(state);
}

void AddElementThreaded_Ref(benchmark::State &state)
{
    leaveSingleThreadedState();
    AddElement_Ref(state);
}

void ArraySetThreaded_Lib(benchmark::State &state)
{
    leaveSingleThreadedState();
    ArraySet_Lib(state);
}

void ArraySetThreaded_Ref(benchmark::State &state)
{
    leaveSingleThreadedState();
    ArraySet_Ref(state);
}

#define QVL_PAIR(row, ...)                                                                                             \
    BENCHMARK(row##_Lib)->MinTime(kMinTime)->Unit(benchmark::kMicrosecond) __VA_ARGS__;                                \
    BENCHMARK(row##_Ref)->MinTime(kMinTime)->Unit(benchmark::kMicrosecond) __VA_ARGS__

QVL_PAIR(AddElement, ->Arg(1000)->Arg(100000));
QVL_PAIR(Append, ->Arg(1000)->Arg(100000));
QVL_PAIR(StringAppendChar, ->Arg(100000)->Arg(1000000));
QVL_PAIR(StringAppendPiece, ->Arg(100000)->Arg(1000000));
QVL_PAIR(ArraySet, ->Arg(kElementRow));
QVL_PAIR(ArrayRead, ->Arg(kElementRow));
QVL_PAIR(DataArrayFill, ->Arg(kElementRow));
QVL_PAIR(HashInsert, ->Arg(10000)->Arg(1000000));
QVL_PAIR(HashFind, ->Arg(10000)->Arg(1000000));
QVL_PAIR(StorageOrder, ->Args({1000, 700}));
// Last: they leave the process with more than one thread.
QVL_PAIR(AddElementThreaded, ->Arg(100000));
QVL_PAIR(ArraySetThreaded, ->Arg(kElementRow));

} // namespace
