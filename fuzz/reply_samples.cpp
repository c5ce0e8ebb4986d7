// A reply's data sequence read straight into its place, from outside bytes:
// whatever the bytes, the reader agrees with the ORB's own decoding of the
// same bytes. It places the samples exactly when they are of the type and
// count asked, byte for byte as the ORB decodes them, and writes nothing
// beyond the place; otherwise it hands back the sequence as the ORB decodes
// it. Bytes the ORB refuses it refuses too, with CORBA::MARSHAL only, and
// no length is believed before the stream is seen to hold it.
#include "FuzzAny.h"
#include "FuzzCheck.h"
#include "FuzzSamples.h"

#include "core/wire/ReplySamples.h"

#include <omniORB4/cdrStream.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The model's type and its samples' bytes.
bool modelBytes(const EpTypes::DataSequence &sequence, int &type, std::vector<unsigned char> &bytes)
{
    type = static_cast<int>(sequence._d());
    auto take = [&](const auto &member) {
        const std::size_t size = std::size_t(member.length()) * sampleSize(type);
        bytes.assign(size, 0);
        if (size != 0)
            std::memcpy(bytes.data(), member.get_buffer(), size);
    };
    switch (sequence._d()) {
    case EpTypes::BYTE_TYPE:
        take(sequence.byteValues());
        return true;
    case EpTypes::SHORT_TYPE:
        take(sequence.shortValues());
        return true;
    case EpTypes::LONG_TYPE:
        take(sequence.longValues());
        return true;
    case EpTypes::FLOAT_TYPE:
        take(sequence.floatValues());
        return true;
    case EpTypes::DOUBLE_TYPE:
        take(sequence.doubleValues());
        return true;
    case EpTypes::UBYTE_TYPE:
        take(sequence.ubyteValues());
        return true;
    }
    return false;
}

// Whether the reply's length claims more bytes than follow it, read from
// the raw bytes: the ORB's own overrun check multiplies in 32 bits and
// would plan memory for such a length.
bool claimsTooMuch(const std::vector<unsigned char> &reply, bool littleEndian)
{
    if (reply.size() < 8)
        return false; // the ORB refuses it while reading the header
    auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= std::uint32_t(reply[at + (littleEndian ? i : 3 - i)]) << (8 * i);
        return value;
    };
    const std::uint32_t type = word(0);
    if (type > 5)
        return false; // no type: the ORB refuses the discriminator
    return std::uint64_t(word(4)) * sampleSize(static_cast<int>(type)) > reply.size() - 8;
}

// The ORB's decoding of a data sequence: its discriminator, then the
// member's sequence through the generated unmarshalling. (The union's own
// unmarshalling would do the same, but loses the member it made when the
// member's decoding throws.)
void decode(cdrStream &in, EpTypes::DataSequence &sequence)
{
    EpTypes::DataType type = EpTypes::BYTE_TYPE;
    type <<= in;
    auto member = [&](auto values, auto set) {
        values <<= in;
        set(values);
    };
    switch (type) {
    case EpTypes::BYTE_TYPE:
        return member(DosTypes::ByteSeq(), [&](const DosTypes::ByteSeq &v) { sequence.byteValues(v); });
    case EpTypes::SHORT_TYPE:
        return member(DosTypes::ShortSeq(), [&](const DosTypes::ShortSeq &v) { sequence.shortValues(v); });
    case EpTypes::LONG_TYPE:
        return member(DosTypes::LongSeq(), [&](const DosTypes::LongSeq &v) { sequence.longValues(v); });
    case EpTypes::FLOAT_TYPE:
        return member(DosTypes::FloatSeq(), [&](const DosTypes::FloatSeq &v) { sequence.floatValues(v); });
    case EpTypes::DOUBLE_TYPE:
        return member(DosTypes::DoubleSeq(), [&](const DosTypes::DoubleSeq &v) { sequence.doubleValues(v); });
    case EpTypes::UBYTE_TYPE:
        return member(EpTypes::UByteSeq(), [&](const EpTypes::UByteSeq &v) { sequence.ubyteValues(v); });
    }
}

cdrMemoryStream streamOf(const std::vector<unsigned char> &bytes)
{
    cdrMemoryStream stream;
    if (!bytes.empty())
        stream.put_octet_array(bytes.data(), static_cast<int>(bytes.size()));
    return stream;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool started = (startOfflineOrb(), true);
    (void)started;
    FuzzedDataProvider input(data, size);
    const int askedType = input.ConsumeIntegralInRange<int>(0, 5);
    const std::uint32_t asked = input.ConsumeIntegral<std::uint32_t>();
    const bool littleEndian = input.ConsumeBool();
    std::vector<unsigned char> reply = input.ConsumeRemainingBytes<unsigned char>();

    // The model: the ORB's own decoding of the bytes.
    cdrMemoryStream model = streamOf(reply);
    model.setByteSwapFlag(littleEndian);
    EpTypes::DataSequence decoded;
    bool modelRefused = claimsTooMuch(reply, littleEndian);
    if (!modelRefused) {
        try {
            decode(model, decoded);
        } catch (const CORBA::MARSHAL &) {
            modelRefused = true;
        }
    }

    // The place, with a guard beyond it; no more room than the input could
    // ever fill, whatever count is asked.
    const std::size_t room = std::size_t(8192);
    std::vector<unsigned char> place(room + 16, 0xa5);
    cdrMemoryStream stream = streamOf(reply);
    stream.setByteSwapFlag(littleEndian);
    EpTypes::DataSequence other;
    bool placed = false;
    bool refused = false;
    try {
        placed = qvl_dataSequence::read(stream, {place.data(), static_cast<DataType>(askedType), asked}, other);
    } catch (const CORBA::MARSHAL &) {
        refused = true;
    }
    FUZZ_CHECK(refused == modelRefused);
    for (std::size_t i = room; i < place.size(); ++i)
        FUZZ_CHECK(place[i] == 0xa5);
    if (refused)
        return 0;

    int type = -1;
    std::vector<unsigned char> bytes;
    FUZZ_CHECK(modelBytes(decoded, type, bytes));
    const bool asAsked = type == askedType && bytes.size() / sampleSize(type) == asked;
    FUZZ_CHECK(placed == asAsked);
    if (placed) {
        FUZZ_CHECK(bytes.size() <= room);
        FUZZ_CHECK(bytes.empty() || std::memcmp(place.data(), bytes.data(), bytes.size()) == 0);
    } else {
        int otherType = -1;
        std::vector<unsigned char> otherBytes;
        FUZZ_CHECK(modelBytes(other, otherType, otherBytes));
        FUZZ_CHECK(otherType == type && otherBytes == bytes);
        for (std::size_t i = 0; i < room; ++i)
            FUZZ_CHECK(place[i] == 0xa5);
    }
    return 0;
}
