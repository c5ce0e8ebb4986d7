// The sample accessors' check of a reply, from outside answers: what was
// asked (a Z window's samples from any range, start and step, times a
// number of traces; a sample type, or any) against what came (a sequence
// built of any type and length, or the ORB's decoding of outside bytes as
// one). A reply is taken exactly when it holds as many samples as asked, of
// the type asked; anything else is refused with the library's system
// exception. Replies read straight off the wire (built ones or outside
// bytes) into part of a result land at their place and nowhere else: as
// they came, transposed, or line by line; what the ORB cannot read is its
// MARSHAL, with no memory planned for it.
#include "FuzzAny.h"
#include "FuzzCheck.h"
#include "FuzzSamples.h"

#include "seismic/SampleReplies.h"
#include "seismic/SeismicTransfer.h"

#include "foundation/BulkMemory.h"

#include <qvl/cppUtil/DataArray2d.h>
#include <qvl/qvl_Exception.h>

#include <omniORB4/cdrStream.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <optional>
#include <vector>

namespace {

using qvl_seismic::anyType;

// A sequence of `count` samples of `type` made of the input's bytes (zero
// when it runs out); its bytes are left in `image`.
EpTypes::DataSequence made(int type, CORBA::ULong count, FuzzedDataProvider &data, std::vector<unsigned char> &image)
{
    image.assign(std::size_t(count) * sampleSize(type), 0);
    const std::vector<unsigned char> given = data.ConsumeBytes<unsigned char>(image.size());
    if (!given.empty())
        std::memcpy(image.data(), given.data(), given.size());
    return samplesOf(type, image);
}

// What came: its type and length, read independently of the library.
struct Came {
    int type;
    std::uint64_t length;
};

Came cameOf(const EpTypes::DataSequence &reply)
{
    switch (reply._d()) {
    case EpTypes::BYTE_TYPE:
        return {0, reply.byteValues().length()};
    case EpTypes::SHORT_TYPE:
        return {1, reply.shortValues().length()};
    case EpTypes::LONG_TYPE:
        return {2, reply.longValues().length()};
    case EpTypes::FLOAT_TYPE:
        return {3, reply.floatValues().length()};
    case EpTypes::DOUBLE_TYPE:
        return {4, reply.doubleValues().length()};
    case EpTypes::UBYTE_TYPE:
        return {5, reply.ubyteValues().length()};
    default:
        return {anyType, 0};
    }
}

bool taken(const Came &came, int type, std::uint64_t count)
{
    return came.type != anyType && came.length == count && (type == anyType || came.type == type);
}

// The count a request asks for: the window's samples (or none), times the
// traces; empty when the library refuses to size it.
std::optional<std::uint64_t> asked(FuzzedDataProvider &data)
{
    const float start = data.ConsumeFloatingPoint<float>();
    const float increment = data.ConsumeFloatingPoint<float>();
    const float from = data.ConsumeFloatingPoint<float>();
    const float to = data.ConsumeFloatingPoint<float>();
    const std::uint64_t traces = data.ConsumeIntegral<std::uint64_t>() >> data.ConsumeIntegralInRange<int>(0, 63);
    try {
        const std::uint32_t samples = qvl_seismic::samplesBetween(qvl_seismic::sampleIndex(from, start, increment),
                                                                  qvl_seismic::sampleIndex(to, start, increment));
        FUZZ_CHECK(samples >= 1);
        return qvl_seismic::product(samples, traces);
    } catch (const qvl_Exception &) {
        return std::nullopt;
    }
}

void checkOne(const EpTypes::DataSequence &reply, int type, std::uint64_t count)
{
    const Came came = cameOf(reply);
    try {
        qvl_seismic::checkReply(reply, type, count);
        FUZZ_CHECK(taken(came, type, count));
    } catch (const qvl_SystemException &) {
        FUZZ_CHECK(!taken(came, type, count));
    }
    try {
        FUZZ_CHECK(qvl_seismic::replyLength(reply) == came.length);
        FUZZ_CHECK(came.type != anyType);
    } catch (const qvl_SystemException &) {
        FUZZ_CHECK(came.type == anyType);
    }
}

// `value` as a reply carries it, ready to be read.
template <class Value>
void onTheWire(cdrMemoryStream &stream, const Value &value)
{
    value >>= stream;
}

// A result of rows × columns; the samples of a reply read straight into
// `viewRows` of its rows from `first` on: as they came, transposed (read
// into a block of their own, then rearranged into place), one sequence a
// row, or outside bytes read as either. What is refused never lands
// outside its place, and is refused after the read in the checks' words;
// what is taken lands at its place, and only there.
void checkPlaced(FuzzedDataProvider &data)
{
    const int type = data.ConsumeIntegralInRange<int>(0, 5);
    const unsigned int rows = data.ConsumeIntegralInRange<unsigned int>(1, 8);
    const unsigned int columns = data.ConsumeIntegralInRange<unsigned int>(0, 8);
    const unsigned int first = data.ConsumeIntegralInRange<unsigned int>(0, rows - 1);
    const unsigned int viewRows = data.ConsumeIntegralInRange<unsigned int>(0, rows - first);
    const unsigned int size = sampleSize(type);
    const std::size_t total = std::size_t(rows) * columns * size;

    qvl_cppUtil::DataArray2d result(rows, columns, static_cast<DataType>(type));
    auto *storage = static_cast<unsigned char *>(result.rawStorage());
    if (total != 0)
        std::memset(storage, 0xA5, total);
    std::vector<unsigned char> expected(total, 0xA5);
    const std::size_t offset = std::size_t(first) * columns * size;
    const std::uint64_t count = std::uint64_t(viewRows) * columns;
    const std::size_t placeBytes = std::size_t(count) * size;
    unsigned char *place = storage + offset;
    // Outside the place nothing ever changes.
    const auto sameBytes = [](const unsigned char *a, const unsigned char *b, std::size_t n) {
        return n == 0 || std::memcmp(a, b, n) == 0;
    };
    const auto outsideIntact = [&] {
        return sameBytes(storage, expected.data(), offset) &&
               sameBytes(storage + offset + placeBytes, expected.data() + offset + placeBytes,
                         total - offset - placeBytes);
    };

    const int way = data.ConsumeIntegralInRange<int>(0, 4);
    cdrMemoryStream stream;
    bool fits = false;
    std::vector<unsigned char> image; // what lands when it fits
    if (way < 2) {
        const int cameType = data.ConsumeBool() ? type : data.ConsumeIntegralInRange<int>(0, 5);
        const CORBA::ULong length =
            data.ConsumeBool() ? CORBA::ULong(count) : data.ConsumeIntegralInRange<CORBA::ULong>(0, 70);
        onTheWire(stream, made(cameType, length, data, image));
        fits = cameType == type && length == count;
    } else if (way == 2) {
        EpTypes::DataSequenceSeq replies;
        const CORBA::ULong lines = data.ConsumeBool() ? viewRows : data.ConsumeIntegralInRange<CORBA::ULong>(0, 9);
        replies.length(lines);
        fits = lines == viewRows;
        for (CORBA::ULong i = 0; i < lines; ++i) {
            const int cameType =
                data.ConsumeProbability<float>() < 0.9f ? type : data.ConsumeIntegralInRange<int>(0, 5);
            const CORBA::ULong length =
                data.ConsumeProbability<float>() < 0.9f ? columns : data.ConsumeIntegralInRange<CORBA::ULong>(0, 10);
            std::vector<unsigned char> line;
            replies[i] = made(cameType, length, data, line);
            fits = fits && cameType == type && length == columns;
            image.insert(image.end(), line.begin(), line.end());
        }
        onTheWire(stream, replies);
    } else {
        // Outside bytes, read as one sequence (3) or as lines (4).
        const std::vector<unsigned char> wire = data.ConsumeRemainingBytes<unsigned char>();
        if (!wire.empty())
            stream.put_octet_array(wire.data(), static_cast<CORBA::ULong>(wire.size()));
    }
    stream.rewindInputPtr();
    qvl_bulk::Block swapped(placeBytes);
    bool read = true;
    bool refused = false;
    try {
        if (way == 0 || way == 3) {
            qvl_seismic::Landing landing(place, static_cast<DataType>(type), count);
            landing.read(stream);
            FUZZ_CHECK(way == 3 || landing.placed() == fits);
            fits = landing.placed();
            if (fits && way == 3)
                image.assign(place, place + placeBytes);
            try {
                landing.check();
            } catch (const qvl_SystemException &) {
                refused = true;
            }
        } else if (way == 1) {
            qvl_seismic::Landing landing(swapped.bytes(), static_cast<DataType>(type), count);
            landing.read(stream);
            FUZZ_CHECK(landing.placed() == fits);
            try {
                landing.check();
                qvl_seismic::transposeInto(place, swapped.bytes(), viewRows, columns, size);
            } catch (const qvl_SystemException &) {
                refused = true;
            }
            if (fits) {
                std::vector<unsigned char> transposed(image.size());
                for (unsigned int c = 0; c < columns; ++c)
                    for (unsigned int r = 0; r < viewRows; ++r)
                        std::memcpy(transposed.data() + (std::size_t(r) * columns + c) * size,
                                    image.data() + (std::size_t(c) * viewRows + r) * size, size);
                image = transposed;
            }
        } else {
            qvl_seismic::LinesLanding lines(place, static_cast<DataType>(type), viewRows, columns);
            lines.read(stream);
            try {
                lines.check();
                if (way == 4) {
                    fits = true;
                    image.assign(place, place + placeBytes);
                }
            } catch (const qvl_SystemException &) {
                refused = true;
                if (way == 4)
                    fits = false;
            }
        }
    } catch (const CORBA::SystemException &) {
        // Bytes the ORB cannot read as the reply: refused as the stub
        // refuses them (MARSHAL), nothing planned for them.
        read = false;
        FUZZ_CHECK(way >= 3);
    }
    FUZZ_CHECK(outsideIntact());
    if (!read)
        return;
    FUZZ_CHECK(refused == !fits);
    if (fits)
        FUZZ_CHECK(sameBytes(place, image.data(), placeBytes));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    startOfflineOrb();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    switch (data.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: {
        // A reply built of any type and length against a sized request.
        const std::optional<std::uint64_t> count = asked(data);
        if (!count)
            return 0;
        const int type = data.ConsumeIntegralInRange<int>(anyType, 5);
        const int cameType = data.ConsumeIntegralInRange<int>(0, 5);
        CORBA::ULong length = data.ConsumeIntegralInRange<CORBA::ULong>(0, 64);
        if (data.ConsumeBool() && *count <= 4096)
            length = static_cast<CORBA::ULong>(*count);
        std::vector<unsigned char> image;
        checkOne(made(cameType, length, data, image), type, *count);
        break;
    }
    case 1: {
        // Outside bytes decoded as a reply: what the ORB refuses never
        // arrives, what it takes is checked.
        const int type = data.ConsumeIntegralInRange<int>(anyType, 5);
        const std::uint64_t count = data.ConsumeIntegralInRange<std::uint64_t>(0, 64);
        const std::vector<unsigned char> wire = data.ConsumeRemainingBytes<unsigned char>();
        // Off the wire as a reply's any: its value decoded under the
        // reply's type code, then taken out.
        CORBA::Any value;
        const EpTypes::DataSequence *held = nullptr;
        try {
            if (!anyFromBytes(value, EpTypes::_tc_DataSequence, wire.data(), wire.size()) || !(value >>= held))
                return 0;
        } catch (const CORBA::SystemException &) {
            return 0;
        }
        const EpTypes::DataSequence &reply = *held;
        checkOne(reply, type, count);
        break;
    }
    default:
        checkPlaced(data);
        break;
    }
    return 0;
}
