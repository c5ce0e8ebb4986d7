// Data arrays shaped by outside numbers: hostile lengths, storage orders
// inside and outside their enumerations, shared buffers. Every index within
// the lengths must address an element inside the buffer, rearranging must
// keep every element's value, and refusals must change nothing.
#include "FuzzCheck.h"

#include <qvl/cppUtil/AbstractDataArray.h>
#include <qvl/cppUtil/DataArray1d.h>
#include <qvl/cppUtil/DataArray2d.h>
#include <qvl/cppUtil/DataArray3d.h>
#include <qvl/cppUtil/DataArrayMemoryBuffer.h>
#include <qvl/cppUtil/Exception.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using qvl_cppUtil::AbstractDataArray;
using qvl_cppUtil::BadArgumentsException;
using qvl_cppUtil::DataArray1d;
using qvl_cppUtil::DataArray2d;
using qvl_cppUtil::DataArray3d;
using qvl_cppUtil::DataArrayException;
using qvl_cppUtil::DataArrayExternalPointerMemoryBuffer;
using qvl_cppUtil::DataArrayHeapMemoryBuffer;
using qvl_cppUtil::DataArrayMemoryBuffer;

namespace {

// Shapes with more elements than this are only ever offered where they must
// be refused before anything is allocated.
constexpr std::uint64_t kMaxElements = 4096;
constexpr std::uint64_t kMaxCount = 0xffffffffULL;

// With QVL_FUZZ_TRACE set, each step is printed: how a saved input is read
// when it is replayed (see README.md).
bool tracing()
{
    static const bool on = std::getenv("QVL_FUZZ_TRACE") != nullptr;
    return on;
}
#define trace(...)                                                                                                     \
    do {                                                                                                               \
        if (tracing())                                                                                                 \
            std::fprintf(stderr, __VA_ARGS__);                                                                         \
    } while (0)

unsigned length(FuzzedDataProvider &in)
{
    static const unsigned hostile[] = {0, 1, 2, 3, 65535, 65536, 0x7fffffffU, 0x80000000U, 0xffffffffU};
    if (in.ConsumeIntegralInRange<int>(0, 3) == 0)
        return in.PickValueInArray(hostile);
    return in.ConsumeIntegralInRange<unsigned>(0, 17);
}

int order(FuzzedDataProvider &in, int count)
{
    static const int hostile[] = {-1, 2, 6, 7, 100, INT_MIN, INT_MAX};
    if (in.ConsumeIntegralInRange<int>(0, 3) == 0)
        return in.PickValueInArray(hostile);
    return in.ConsumeIntegralInRange<int>(0, count - 1);
}

template <class T>
DataType typeOf();
template <>
DataType typeOf<signed char>()
{
    return DATA_TYPE_SIGNED_CHAR;
}
template <>
DataType typeOf<short>()
{
    return DATA_TYPE_SHORT;
}
template <>
DataType typeOf<int>()
{
    return DATA_TYPE_INT;
}
template <>
DataType typeOf<float>()
{
    return DATA_TYPE_FLOAT;
}
template <>
DataType typeOf<double>()
{
    return DATA_TYPE_DOUBLE;
}
template <>
DataType typeOf<unsigned char>()
{
    return DATA_TYPE_UNSIGNED_CHAR;
}

// What indexFill stores at storage position p.
template <class T>
T positionValue(std::size_t p)
{
    return static_cast<T>(static_cast<std::uint32_t>(p));
}

// Reads every byte of the element at `position`, so that an element outside
// the buffer's block is reported by the address checker.
void touch(const AbstractDataArray &array, std::size_t position)
{
    const unsigned size = dataTypeSize(array.dataType());
    const auto *bytes = static_cast<const volatile unsigned char *>(array.rawStorage());
    if (bytes == nullptr || size == 0)
        return;
    for (unsigned b = 0; b < size; ++b)
        (void)bytes[position * size + b];
}

template <int Rank>
using Base = std::conditional_t<Rank == 2, DataArray2d, DataArray3d>;
template <int Rank, class T>
using Typed = std::conditional_t<Rank == 2, qvl_cppUtil_DataArray2dTypeOf<T>, qvl_cppUtil_DataArray3dTypeOf<T>>;
template <int Rank>
using Order = std::conditional_t<Rank == 2, DataStorageOrder2d, DataStorageOrder3d>;

using Lengths = std::array<unsigned, 3>;

template <int Rank>
Lengths lengthsOf(const Base<Rank> &a)
{
    if constexpr (Rank == 2)
        return {a.numAxis1(), a.numAxis2(), 1};
    else
        return {a.numAxis1(), a.numAxis2(), a.numAxis3()};
}

std::uint64_t product(const Lengths &l)
{
    return std::uint64_t(l[0]) * l[1] * l[2];
}

// Whether the lengths describe more elements than a buffer can count (for
// three axes also: a product of two of them, which is a delta).
template <int Rank>
bool tooMany(const Lengths &l)
{
    const std::uint64_t twelve = std::uint64_t(l[0]) * l[1];
    if (Rank == 2)
        return twelve > kMaxCount;
    return std::uint64_t(l[0]) * l[2] > kMaxCount || std::uint64_t(l[1]) * l[2] > kMaxCount || twelve > kMaxCount ||
           twelve * l[2] > kMaxCount;
}

// The deltas of a valid order over `l`.
template <int Rank>
Lengths deltasOf(int o, const Lengths &l)
{
    if constexpr (Rank == 2) {
        return o == 0 ? Lengths{l[1], 1, 0} : Lengths{1, l[0], 0};
    } else {
        switch (o) {
        case 0:
            return {l[1] * l[2], l[2], 1};
        case 1:
            return {l[2], l[0] * l[2], 1};
        case 2:
            return {l[1], 1, l[0] * l[1]};
        case 3:
            return {1, l[0], l[0] * l[1]};
        case 4:
            return {l[1] * l[2], 1, l[1]};
        default:
            return {1, l[0] * l[2], l[0]};
        }
    }
}

template <int Rank>
bool validOrder(int o)
{
    return o >= 0 && o < (Rank == 2 ? 2 : 6);
}

template <int Rank, class T>
class Session {
public:
    explicit Session(FuzzedDataProvider &in) : _in(in) {}

    void run()
    {
        if (!create())
            return;
        for (int step = 0; step < 24 && _in.remaining_bytes() > 0; ++step) {
            if (!operate())
                return;
            check();
        }
    }

private:
    using A = Typed<Rank, T>;

    Lengths pickLengths()
    {
        Lengths l{length(_in), length(_in), Rank == 3 ? length(_in) : 1U};
        return l;
    }

    std::unique_ptr<A> makeHeap(const Lengths &l)
    {
        if constexpr (Rank == 2)
            return std::make_unique<A>(l[0], l[1]);
        else
            return std::make_unique<A>(l[0], l[1], l[2]);
    }

    std::unique_ptr<Base<Rank>> makeOver(const Lengths &l, int o, DataArrayMemoryBuffer *buffer)
    {
        if constexpr (Rank == 2)
            return std::make_unique<Base<Rank>>(l[0], l[1], static_cast<Order<Rank>>(o), buffer);
        else
            return std::make_unique<Base<Rank>>(l[0], l[1], l[2], static_cast<Order<Rank>>(o), buffer);
    }

    bool create()
    {
        Lengths l = pickLengths();
        const int o = order(_in, Rank == 2 ? 2 : 6);
        const int kind = _in.ConsumeIntegralInRange<int>(0, 2);
        trace("rank %d, element size %zu: lengths %u %u %u, order %d, buffer kind %d\n", Rank, sizeof(T), l[0], l[1],
              l[2], o, kind);
        if (kind == 0) { // a new heap buffer
            if (tooMany<Rank>(l)) {
                expectRefusal([&] { makeHeap(l); });
                return false;
            }
            if (product(l) > kMaxElements)
                return false;
            _array = makeHeap(l);
            _valid = false; // not yet written
            if (o != 0)
                setOrder(o, _in.ConsumeBool());
            return true;
        }
        // A buffer of a given count, of the caller's memory or the heap's.
        const unsigned count = _in.ConsumeIntegralInRange<unsigned>(0, kMaxElements);
        DataArrayMemoryBuffer *buffer = nullptr;
        if (kind == 1) {
            // The caller's memory is large enough for any count an array
            // may later ask of this buffer: keeping it so is the caller's
            // part of the contract.
            _memory.assign(kMaxElements, T());
            buffer = new DataArrayExternalPointerMemoryBuffer(typeOf<T>(), count, _memory.data());
            _external = true;
        } else {
            buffer = new DataArrayHeapMemoryBuffer(typeOf<T>(), count);
        }
        trace("buffer of %u elements\n", count);
        const bool refused = tooMany<Rank>(l) || product(l) > buffer->size();
        std::unique_ptr<Base<Rank>> base;
        try {
            base = makeOver(l, o, buffer); // on refusal the buffer is gone
        } catch (const BadArgumentsException &) {
            FUZZ_CHECK(refused);
            return false;
        }
        FUZZ_CHECK(!refused);
        FUZZ_CHECK(lengthsOf<Rank>(*base) == l);
        FUZZ_CHECK(base->getDataStorageOrder() == o);
        // An order outside the enumeration starts with the deltas of order 0.
        const Lengths expected = deltasOf<Rank>(validOrder<Rank>(o) ? o : 0, l);
        for (unsigned axis = 0; axis < Rank; ++axis)
            FUZZ_CHECK(base->axisDelta(axis) == expected[axis]);
        _array = std::make_unique<A>(*base);
        base.reset(); // the typed array is the buffer's only holder now
        _valid = false;
        check();
        return true;
    }

    template <class F>
    void expectRefusal(F make)
    {
        try {
            make();
        } catch (const BadArgumentsException &) {
            return;
        }
        FUZZ_CHECK(false);
    }

    void setOrder(int o, bool rearrange)
    {
        A &a = *_array;
        const int from = a.getDataStorageOrder();
        const Lengths deltas = currentDeltas();
        trace("order %d -> %d%s\n", from, o, rearrange ? ", rearranged" : "");
        a.setDataStorageOrder(static_cast<Order<Rank>>(o), rearrange);
        FUZZ_CHECK(a.getDataStorageOrder() == o);
        if (!validOrder<Rank>(o)) {
            FUZZ_CHECK(currentDeltas() == deltas); // kept, nothing moved
            return;
        }
        FUZZ_CHECK(currentDeltas() == (deltasOf<Rank>(o, lengthsOf<Rank>(a))));
        // Values by index survive only a rearrangement between valid orders.
        if (from != o && !(rearrange && validOrder<Rank>(from)))
            _valid = false;
    }

    Lengths currentDeltas() const
    {
        return {_array->axisDelta(0), _array->axisDelta(1), Rank == 3 ? _array->axisDelta(2) : 0U};
    }

    T get(const Lengths &at) const
    {
        if constexpr (Rank == 2)
            return static_cast<const A &>(*_array).get(at[0], at[1]);
        else
            return static_cast<const A &>(*_array).get(at[0], at[1], at[2]);
    }

    void set(A &a, const Lengths &at, T value)
    {
        if constexpr (Rank == 2)
            a.set(at[0], at[1], value);
        else
            a.set(at[0], at[1], at[2], value);
    }

    std::size_t flat(const Lengths &at, const Lengths &l) const
    {
        return (std::size_t(at[0]) * l[1] + at[1]) * l[2] + at[2];
    }

    template <class F>
    void forEach(F f) const
    {
        const Lengths l = lengthsOf<Rank>(*_array);
        if (product(l) == 0)
            return; // no element, however long the other axes
        for (unsigned i = 0; i < l[0]; ++i)
            for (unsigned j = 0; j < l[1]; ++j)
                for (unsigned k = 0; k < l[2]; ++k)
                    f(Lengths{i, j, k}, l);
    }

    // Every index within the lengths lies inside the buffer; the values
    // agree with the model while it knows them.
    void check() const
    {
        const A &a = *_array;
        const Lengths l = lengthsOf<Rank>(a);
        FUZZ_CHECK(a.size() == product(l));
        const std::uint64_t elements = a.dataBuffer()->size();
        const Lengths d = currentDeltas();
        forEach([&](const Lengths &at, const Lengths &) {
            const std::uint64_t position =
                std::uint64_t(at[0]) * d[0] + std::uint64_t(at[1]) * d[1] + std::uint64_t(at[2]) * d[2];
            FUZZ_CHECK(position < elements);
            touch(a, static_cast<std::size_t>(position));
            if (_valid)
                FUZZ_CHECK(get(at) == _model[flat(at, l)]);
        });
    }

    void fill(unsigned seed)
    {
        const Lengths l = lengthsOf<Rank>(*_array);
        _model.assign(product(l), T());
        forEach([&](const Lengths &at, const Lengths &) {
            const T value = static_cast<T>((at[0] * 7 + at[1] * 3 + at[2] + seed) % 100);
            set(*_array, at, value);
            _model[flat(at, l)] = value;
        });
        _valid = true;
    }

    // New lengths: refused ones change nothing, others lose the values.
    template <class F>
    void reshape(F apply)
    {
        const Lengths l = pickLengths();
        if (!tooMany<Rank>(l) && product(l) > kMaxElements)
            return;
        trace("new lengths %u %u %u\n", l[0], l[1], l[2]);
        const Lengths before = lengthsOf<Rank>(*_array);
        const Lengths deltas = currentDeltas();
        const unsigned count = _array->dataBuffer()->size();
        try {
            apply(l);
        } catch (const BadArgumentsException &) {
            FUZZ_CHECK(tooMany<Rank>(l));
            FUZZ_CHECK(lengthsOf<Rank>(*_array) == before && currentDeltas() == deltas);
            return;
        }
        FUZZ_CHECK(!tooMany<Rank>(l));
        FUZZ_CHECK(lengthsOf<Rank>(*_array) == l);
        FUZZ_CHECK(_array->dataBuffer()->size() >= product(l));
        const int o = _array->getDataStorageOrder();
        if (validOrder<Rank>(o))
            FUZZ_CHECK(currentDeltas() == (deltasOf<Rank>(o, l)));
        // New lengths, or a buffer count that had to change, lose the values.
        if (l != before || _array->dataBuffer()->size() != count)
            _valid = false;
    }

    bool operate()
    {
        A &a = *_array;
        const int op = _in.ConsumeIntegralInRange<int>(0, 8);
        trace("operation %d\n", op);
        switch (op) {
        case 0:
            fill(_in.ConsumeIntegral<std::uint8_t>());
            break;
        case 1:
            setOrder(order(_in, Rank == 2 ? 2 : 6), _in.ConsumeBool());
            break;
        case 2:
            reshape([&](const Lengths &l) {
                if constexpr (Rank == 2)
                    a.resize(l[0], l[1]);
                else
                    a.resize(l[0], l[1], l[2]);
            });
            break;
        case 3:
            reshape([&](const Lengths &l) {
                if constexpr (Rank == 2)
                    a.setDataTypeAndSize(typeOf<T>(), l[0], l[1]);
                else
                    a.setDataTypeAndSize(typeOf<T>(), l[0], l[1], l[2]);
            });
            break;
        case 4: { // a copy written under copy-on-write leaves the original
                  // alone, unless both describe the caller's memory
            if (!_valid || a.size() == 0)
                break;
            A copy(a);
            const Lengths l = lengthsOf<Rank>(a);
            forEach([&](const Lengths &at, const Lengths &) {
                set(copy, at, static_cast<T>(101));
                if (_external)
                    _model[flat(at, l)] = static_cast<T>(101);
            });
            check();
            break;
        }
        case 5: { // with copy-on-write off, a copy writes into the shared buffer
            if (!_valid || a.size() == 0)
                break;
            A copy(a);
            copy.setCopyOnWriteEnabled(false);
            const Lengths l = lengthsOf<Rank>(a);
            forEach([&](const Lengths &at, const Lengths &) {
                set(copy, at, static_cast<T>(_model[flat(at, l)] + 1));
                _model[flat(at, l)] = static_cast<T>(_model[flat(at, l)] + 1);
            });
            break;
        }
        case 6: { // indexFill: every storage position holds its own number
            a.indexFill();
            const Lengths l = lengthsOf<Rank>(a);
            const Lengths d = currentDeltas();
            _model.assign(product(l), T());
            forEach([&](const Lengths &at, const Lengths &) {
                _model[flat(at, l)] =
                    positionValue<T>(std::size_t(at[0]) * d[0] + std::size_t(at[1]) * d[1] + std::size_t(at[2]) * d[2]);
            });
            _valid = true;
            break;
        }
        case 7: { // assignment shares the buffer and the shape
            A other = makeSmall();
            other = a;
            FUZZ_CHECK(other == a);
            FUZZ_CHECK(other.dataBuffer() == a.dataBuffer());
            break;
        }
        default: { // a view of another element type is refused
            try {
                if constexpr (std::is_same_v<T, int>)
                    Typed<Rank, short> wrong(a);
                else
                    Typed<Rank, int> wrong(a);
            } catch (const DataArrayException &) {
                FUZZ_CHECK(Rank == 2);
                break;
            } catch (const BadArgumentsException &) {
                FUZZ_CHECK(Rank == 3);
                break;
            }
            FUZZ_CHECK(false);
        }
        }
        return true;
    }

    A makeSmall()
    {
        if constexpr (Rank == 2)
            return A(1, 1);
        else
            return A(1, 1, 1);
    }

    FuzzedDataProvider &_in;
    std::vector<T> _memory; // the caller's memory of an external-pointer buffer
    std::unique_ptr<A> _array;
    std::vector<T> _model;
    bool _valid = false;
    bool _external = false;
};

// One axis: the length is the buffer's count.
void oneAxis(FuzzedDataProvider &in)
{
    const unsigned count = in.ConsumeIntegralInRange<unsigned>(0, kMaxElements);
    qvl_cppUtil_DataArray1dTypeOf<short> a(count);
    FUZZ_CHECK(a.size() == (count == 0 ? 1U : count));
    for (int step = 0; step < 16 && in.remaining_bytes() > 0; ++step) {
        switch (in.ConsumeIntegralInRange<int>(0, 3)) {
        case 0:
            a.resize(in.ConsumeIntegralInRange<unsigned>(0, kMaxElements));
            break;
        case 1:
            a.indexFill();
            break;
        case 2: {
            qvl_cppUtil_DataArray1dTypeOf<short> copy(a);
            if (copy.size() > 0)
                copy.set(copy.size() - 1, 7);
            break;
        }
        default: {
            try {
                qvl_cppUtil_DataArray1dTypeOf<int> wrong(a);
                FUZZ_CHECK(false);
            } catch (int code) {
                FUZZ_CHECK(code == 0);
            }
        }
        }
        for (unsigned i = 0; i < a.size(); ++i)
            touch(a, i);
    }
    // A type outside the enumeration has elements of no size: nothing to
    // touch, nothing written.
    a.setDataType(static_cast<DataType>(in.ConsumeIntegralInRange<int>(6, 1000)));
    a.indexFill();
    FUZZ_CHECK(dataTypeSize(a.dataType()) == 0);
}

template <int Rank>
void session(FuzzedDataProvider &in)
{
    switch (in.ConsumeIntegralInRange<int>(0, 5)) {
    case 0:
        Session<Rank, signed char>(in).run();
        break;
    case 1:
        Session<Rank, short>(in).run();
        break;
    case 2:
        Session<Rank, int>(in).run();
        break;
    case 3:
        Session<Rank, float>(in).run();
        break;
    case 4:
        Session<Rank, double>(in).run();
        break;
    default:
        Session<Rank, unsigned char>(in).run();
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
        oneAxis(in);
        break;
    case 1:
        session<2>(in);
        break;
    default:
        session<3>(in);
        break;
    }
    return 0;
}
