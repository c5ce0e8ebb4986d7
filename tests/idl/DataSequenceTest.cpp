// Sample data through the wire and back: every element type of
// EpTypes::DataSequence and EpTypes::DataValue echoes unchanged, and a
// 16 MiB sequence passes with the library's ORB settings.
#include "tests/support/IdlTest.h"

#include <EpTypes.hh>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <vector>

namespace qvl_idl_test {
namespace {
namespace data_sequence_test {

// Builds each of the 256 byte values in order, passed through unsigned char first so every bit
// pattern from 0x00 to 0xFF appears exactly once, even when Element is a signed char type.
template <class Element>
std::vector<Element> allOctets()
{
    std::vector<Element> values;
    for (int i = 0; i < 256; ++i)
        values.push_back(static_cast<Element>(static_cast<unsigned char>(i)));
    return values;
}

// One test parameter: a label for the report and a DataSequence whose branch is already selected.
struct Case {
    const char *name;
    EpTypes::DataSequence values;
};

// Prints only the label, so a failing case is reported by name and not by its sequence contents.
std::ostream &operator<<(std::ostream &out, const Case &c)
{
    return out << c.name;
}

// Selects the union branch through the setter passed as a member pointer; e.g. make("Shorts",
// &S::shortValues, {...}) calls c.values.shortValues(...), which also sets _d() to SHORT_TYPE.
template <class Sequence, class Element>
Case make(const char *name, void (EpTypes::DataSequence::*set)(const Sequence &), const std::vector<Element> &values)
{
    Case c{name, {}};
    (c.values.*set)(sequenceOf<Sequence>(values));
    return c;
}

// Each element type gets a case covering its extremes and a paired empty case, which checks that a
// zero-length sequence keeps its discriminator.
std::vector<Case> cases()
{
    using S = EpTypes::DataSequence;
    // The float and double cases include -0.0, denormals, infinities and NaN, which are why
    // results are compared by bytes rather than by value.
    const float fmax = std::numeric_limits<float>::max();
    const double dmax = std::numeric_limits<double>::max();
    return {
        make("Bytes", &S::byteValues, allOctets<CORBA::Octet>()),
        make("BytesEmpty", &S::byteValues, std::vector<CORBA::Octet>{}),
        make("Shorts", &S::shortValues, std::vector<CORBA::Short>{-32768, -1, 0, 1, 255, 256, 32767}),
        make("ShortsEmpty", &S::shortValues, std::vector<CORBA::Short>{}),
        make("Longs", &S::longValues,
             std::vector<CORBA::Long>{std::numeric_limits<CORBA::Long>::min(), -1, 0, 1, 65536,
                                      std::numeric_limits<CORBA::Long>::max()}),
        make("LongsEmpty", &S::longValues, std::vector<CORBA::Long>{}),
        make("Floats", &S::floatValues,
             std::vector<CORBA::Float>{-fmax, -1.5f, -0.0f, 0.0f, std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::min(), 3.25f, fmax,
                                       std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::quiet_NaN()}),
        make("FloatsEmpty", &S::floatValues, std::vector<CORBA::Float>{}),
        make("Doubles", &S::doubleValues,
             std::vector<CORBA::Double>{
                 -dmax, -1.5, -0.0, 0.0, std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                 1e300, dmax, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                 std::numeric_limits<double>::quiet_NaN()}),
        make("DoublesEmpty", &S::doubleValues, std::vector<CORBA::Double>{}),
        // Unsigned bytes are IDL chars: all 256 values pass only because both
        // sides use ISO-8859-1 as their native char code set.
        make("UnsignedBytes", &S::ubyteValues, allOctets<CORBA::Char>()),
        make("UnsignedBytesEmpty", &S::ubyteValues, std::vector<CORBA::Char>{}),
    };
}

// Raw bytes of the case's sequence: compares NaN and -0.0 exactly.
std::vector<unsigned char> bytesOf(const EpTypes::DataSequence &values)
{
    // Copies length × element size bytes, e.g. 7 shorts give 14 bytes; the size is passed in
    // because each branch has its own element type.
    auto raw = [](const auto &sequence, std::size_t size) {
        const unsigned char *begin = reinterpret_cast<const unsigned char *>(sequence.get_buffer());
        return std::vector<unsigned char>(begin, begin + sequence.length() * size);
    };
    // Every listed discriminator returns from its case, so reaching the code after the switch
    // means the union holds some other discriminator.
    switch (values._d()) {
    case EpTypes::BYTE_TYPE:
        return raw(values.byteValues(), 1);
    case EpTypes::SHORT_TYPE:
        return raw(values.shortValues(), 2);
    case EpTypes::LONG_TYPE:
        return raw(values.longValues(), 4);
    case EpTypes::FLOAT_TYPE:
        return raw(values.floatValues(), 4);
    case EpTypes::DOUBLE_TYPE:
        return raw(values.doubleValues(), 8);
    case EpTypes::UBYTE_TYPE:
        return raw(values.ubyteValues(), 1);
    }
    // Records a non-fatal failure and returns no bytes, so the caller's comparison still runs and
    // reports.
    ADD_FAILURE() << "unexpected discriminator " << values._d();
    return {};
}

// Element count, checked on its own so a truncated echo is reported as a count mismatch before the
// byte comparison.
CORBA::ULong lengthOf(const EpTypes::DataSequence &values)
{
    switch (values._d()) {
    case EpTypes::BYTE_TYPE:
        return values.byteValues().length();
    case EpTypes::SHORT_TYPE:
        return values.shortValues().length();
    case EpTypes::LONG_TYPE:
        return values.longValues().length();
    case EpTypes::FLOAT_TYPE:
        return values.floatValues().length();
    case EpTypes::DOUBLE_TYPE:
        return values.doubleValues().length();
    case EpTypes::UBYTE_TYPE:
        return values.ubyteValues().length();
    }
    return 0;
}

// Fetches the fixture's "probe" object; the ASSERT in SetUp stops the test when it is nil, so test
// bodies use probe_ without checking.
class ProbeTest : public IdlTest {
protected:
    void SetUp() override
    {
        IdlTest::SetUp();
        probe_ = object<QvlTestbed::Probe>("probe");
        ASSERT_FALSE(CORBA::is_nil(probe_.in()));
    }

    QvlTestbed::Probe_var probe_;
};

class DataSequenceTest : public ProbeTest, public testing::WithParamInterface<Case> {};

TEST_P(DataSequenceTest, EchoesUnchanged)
{
    const EpTypes::DataSequence &sent = GetParam().values;
    EpTypes::DataSequence_var received = probe_->echoDataSequence(sent);
    // ASSERT rather than EXPECT: with differing branches, reading the sent branch from the
    // received union would be meaningless.
    ASSERT_EQ(sent._d(), received->_d());
    EXPECT_EQ(lengthOf(sent), lengthOf(received.in()));
    // Byte equality is needed because NaN never compares equal to itself and -0.0 compares equal
    // to 0.0.
    EXPECT_EQ(bytesOf(sent), bytesOf(received.in()));
}

// Runs EchoesUnchanged once per element of cases(), named by each case's label.
INSTANTIATE_TEST_SUITE_P(EveryElementType, DataSequenceTest, testing::ValuesIn(cases()), caseName<Case>);

class BulkDataTest : public ProbeTest {};

TEST_F(BulkDataTest, SixteenMebibytesPass)
{
    // Eight times what the ORB's default message limit lets through.
    const CORBA::ULong count = 16u * 1024u * 1024u / sizeof(CORBA::Double);
    // count is 16 × 1024 × 1024 / 8 = 2,097,152 doubles, exactly 16 MiB of payload.
    DosTypes::DoubleSeq doubles;
    doubles.length(count);
    // Each index gets a distinct value (i = 0 gives -1000.0, i = 2000 gives 0.0), so a dropped or
    // shifted block fails the memcmp.
    for (CORBA::ULong i = 0; i < count; ++i)
        doubles[i] = 0.5 * i - 1000.0;
    EpTypes::DataSequence sent;
    sent.doubleValues(doubles);

    EpTypes::DataSequence_var received = probe_->echoDataSequence(sent);
    ASSERT_EQ(EpTypes::DOUBLE_TYPE, received->_d());
    // Checked as an ASSERT so memcmp never reads past the end of a shorter received buffer.
    ASSERT_EQ(count, received->doubleValues().length());
    EXPECT_EQ(0,
              std::memcmp(doubles.get_buffer(), received->doubleValues().get_buffer(), count * sizeof(CORBA::Double)));
}

class DataValueTest : public ProbeTest {};

TEST_F(DataValueTest, EveryElementTypeEchoesUnchanged)
{
    // One value per discriminator; each setter selects that branch of the union.
    EpTypes::DataValue values[6];
    values[0].byteValue(200);
    values[1].shortValue(-12345);
    values[2].longValue(-1234567890);
    values[3].floatValue(-0.0f);
    values[4].doubleValue(std::numeric_limits<double>::denorm_min());
    values[5].ubyteValue(static_cast<CORBA::Char>(200));

    for (const EpTypes::DataValue &sent : values) {
        EpTypes::DataValue received = probe_->echoDataValue(sent);
        ASSERT_EQ(sent._d(), received._d());
        switch (sent._d()) {
        case EpTypes::BYTE_TYPE:
            EXPECT_EQ(sent.byteValue(), received.byteValue());
            break;
        case EpTypes::SHORT_TYPE:
            EXPECT_EQ(sent.shortValue(), received.shortValue());
            break;
        case EpTypes::LONG_TYPE:
            EXPECT_EQ(sent.longValue(), received.longValue());
            break;
        case EpTypes::FLOAT_TYPE:
            // -0.0f equals 0.0f under ==, so only signbit shows whether the sign of values[3]
            // survived the round trip.
            EXPECT_TRUE(std::signbit(received.floatValue()));
            EXPECT_EQ(0.0f, received.floatValue());
            break;
        case EpTypes::DOUBLE_TYPE:
            // Plain equality works here because denorm_min is neither NaN nor zero.
            EXPECT_EQ(sent.doubleValue(), received.doubleValue());
            break;
        case EpTypes::UBYTE_TYPE:
            EXPECT_EQ(sent.ubyteValue(), received.ubyteValue());
            break;
        }
    }
}

TEST_F(DataValueTest, ByteTypesKeepTheirBitsAndReadWithTheirDeclaredSignedness)
{
    // BYTE_TYPE is a signed byte carried in an octet, UBYTE_TYPE an unsigned
    // byte carried in a char (signed in this C++ mapping): the same bits,
    // 0xC8, read -56 and 200.
    EpTypes::DataValue signedByte;
    // 0xC8 is 200 as an unsigned byte and -56 as two's-complement signed.
    signedByte.byteValue(0xC8);
    EpTypes::DataValue unsignedByte;
    unsignedByte.ubyteValue(static_cast<CORBA::Char>(0xC8));

    EpTypes::DataValue receivedSigned = probe_->echoDataValue(signedByte);
    EpTypes::DataValue receivedUnsigned = probe_->echoDataValue(unsignedByte);

    // Reinterpreting the octet's bits as signed char turns 200 into -56, the value a signed byte
    // with bits 0xC8 stands for.
    EXPECT_EQ(-56, static_cast<signed char>(receivedSigned.byteValue()));
    // Reading the char's bits as unsigned gives 200 back, whatever signedness the char type has.
    EXPECT_EQ(200, static_cast<unsigned char>(receivedUnsigned.ubyteValue()));
}

} // namespace data_sequence_test
} // namespace
} // namespace qvl_idl_test
