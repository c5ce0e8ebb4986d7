// A reply's samples read into their place from the bytes of a reply: in
// either byte order, as they came when not as asked, and a length that
// claims more than the reply holds refused before memory is planned for it,
// however its byte count overflows 32 bits.
#include "core/wire/ReplySamples.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {
namespace reply_samples_test {

// A reply's bytes: a discriminator, a length and `values` in the host's
// byte order, or with every four-byte word swapped.
cdrMemoryStream replyOf(std::uint32_t type, std::uint32_t length, const std::vector<float> &values)
{
    cdrMemoryStream stream;
    CORBA::ULong(type) >>= stream;
    CORBA::ULong(length) >>= stream;
    for (float v : values)
        CORBA::Float(v) >>= stream;
    return stream;
}

TEST(ReplySamples, SamplesAsAskedLandInPlaceOthersComeAsTheyCame)
{
    std::vector<float> place(4, -1.0f);
    EpTypes::DataSequence other;
    cdrMemoryStream asked = replyOf(EpTypes::FLOAT_TYPE, 3, {1.5f, 2.5f, 3.5f});
    EXPECT_TRUE(qvl_dataSequence::read(asked, {place.data(), DATA_TYPE_FLOAT, 3}, other));
    EXPECT_EQ(place, (std::vector<float>{1.5f, 2.5f, 3.5f, -1.0f}));

    cdrMemoryStream fewer = replyOf(EpTypes::FLOAT_TYPE, 2, {7.0f, 8.0f});
    EXPECT_FALSE(qvl_dataSequence::read(fewer, {place.data(), DATA_TYPE_FLOAT, 3}, other));
    ASSERT_EQ(other._d(), EpTypes::FLOAT_TYPE);
    ASSERT_EQ(other.floatValues().length(), 2u);
    EXPECT_EQ(other.floatValues()[1], 8.0f);
    EXPECT_EQ(place[0], 1.5f) << "the place is left alone";

    // Four longs where four floats were asked: the same bytes, another type.
    cdrMemoryStream longs = replyOf(EpTypes::LONG_TYPE, 1, {0.0f});
    EXPECT_FALSE(qvl_dataSequence::read(longs, {place.data(), DATA_TYPE_FLOAT, 1}, other));
    EXPECT_EQ(other._d(), EpTypes::LONG_TYPE);
}

TEST(ReplySamples, TheOtherByteOrderIsRead)
{
    cdrMemoryStream stream;
    // Big-endian when the host is little-endian, and the other way round.
    const unsigned char bytes[] = {0, 0, 0, 3, 0, 0, 0, 1, 0x3f, 0xc0, 0, 0};
    const unsigned char swapped[] = {3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0xc0, 0x3f};
    const bool littleEndianHost = [] {
        const std::uint16_t one = 1;
        return *reinterpret_cast<const unsigned char *>(&one) == 1;
    }();
    stream.put_octet_array(littleEndianHost ? bytes : swapped, 12);
    stream.setByteSwapFlag(!littleEndianHost);
    float value = 0;
    EpTypes::DataSequence other;
    ASSERT_TRUE(qvl_dataSequence::read(stream, {&value, DATA_TYPE_FLOAT, 1}, other));
    EXPECT_EQ(value, 1.5f);
}

TEST(ReplySamples, ALengthLongerThanTheReplyIsRefusedBeforeAnyMemory)
{
    struct Case {
        const char *what;
        std::uint32_t type, length;
    };
    const Case cases[] = {
        {"one float more than came", EpTypes::FLOAT_TYPE, 3},
        {"2^30 floats, four bytes in 32 bits", EpTypes::FLOAT_TYPE, 0x40000001u},
        {"2^29 doubles and one", EpTypes::DOUBLE_TYPE, 0x20000001u},
        {"the largest length", EpTypes::BYTE_TYPE, 0xffffffffu},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        cdrMemoryStream stream = replyOf(c.type, c.length, {1.0f, 2.0f});
        float place[2] = {};
        EpTypes::DataSequence other;
        EXPECT_THROW(qvl_dataSequence::read(stream, {place, static_cast<DataType>(c.type), c.length}, other),
                     CORBA::MARSHAL);
    }
    cdrMemoryStream noType = replyOf(9, 0, {});
    EpTypes::DataSequence other;
    EXPECT_THROW(qvl_dataSequence::read(noType, {nullptr, DATA_TYPE_FLOAT, 0}, other), CORBA::MARSHAL);
}

} // namespace reply_samples_test
} // namespace
