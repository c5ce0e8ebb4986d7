// The value converters the wrappers share: write policies, element types,
// single data values and texts in anys, with their failure texts.
#include "core/wire/qvl_Converter.h"
#include "core/wire/qvl_DataQuantityConverter.h"
#include "core/wire/qvl_EnumConverter.h"
#include "foundation/Orb.h"
#include "tests/support/PublicFailure.h"

#include <gtest/gtest.h>

namespace {
namespace converter_test {

using qvl_test::Failure;
using qvl_test::failureOf;

TEST(WritePolicyConverterTest, PoliciesMapValueForValue)
{
    // Each pair is one policy named on both sides. The loop checks both directions, so a swapped
    // entry in either table fails.
    const std::pair<EpDataStore::WritePolicy, qvl_Entity::WritePolicy> pairs[] = {
        {EpDataStore::WP_ON_REQUEST, qvl_Entity::WP_ON_REQUEST},
        {EpDataStore::WP_IMMEDIATE, qvl_Entity::WP_IMMEDIATE},
        {EpDataStore::WP_AS_NEEDED, qvl_Entity::WP_AS_NEEDED},
        {EpDataStore::WP_NEVER, qvl_Entity::WP_NEVER},
    };
    for (const auto &pair : pairs) {
        EXPECT_EQ(pair.second, qvl_EnumConverter::makeQvlWritePolicy(pair.first));
        EXPECT_EQ(pair.first, qvl_EnumConverter::makeEpWritePolicy(pair.second));
    }
    // Pins the numbers themselves: WP_NEVER becomes 3, and 0 comes back as WP_ON_REQUEST, so the
    // four policies keep the order 0 to 3.
    EXPECT_EQ(3, qvl_EnumConverter::makeQvlWritePolicy(EpDataStore::WP_NEVER));
    EXPECT_EQ(EpDataStore::WP_ON_REQUEST,
              qvl_EnumConverter::makeEpWritePolicy(static_cast<qvl_Entity::WritePolicy>(0)));
}

TEST(WritePolicyConverterTest, NumbersBeyondTheFourAreRefused)
{
    // failureOf captures the exception's type name, its outer message and the chain of inner
    // messages. 4 is the first number past the four policies, and the innermost text ends with it.
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not convert an EpDataStore::WritePolicy to an qvl_Entity::WritePolicy. ",
                       {"Caught an qvl_SystemException exception in the qvl_EnumConverter::makeQvlWritePolicy method. ",
                        "Could not map the policy to an qvl_Entity::WritePolicy: 4"}}),
              failureOf([] { qvl_EnumConverter::makeQvlWritePolicy(CORBA::ULong(4)); }));
    // Both edges of the valid range 0 to 3 are tried. -1 and 4 each end the innermost text through
    // std::to_string, so the message carries the signed number as given.
    for (int policy : {-1, 4}) {
        EXPECT_EQ(
            (Failure{"qvl_SystemException",
                     "Could not convert an qvl_Entity::WritePolicy to an EpDataStore::WritePolicy. ",
                     {"Caught an qvl_SystemException exception in the qvl_EnumConverter::makeEpWritePolicy "
                      "method. ",
                      "The given policy couldn't be mapped a EpDataStore::WritePolicy: " + std::to_string(policy)}}),
            failureOf([&] { qvl_EnumConverter::makeEpWritePolicy(static_cast<qvl_Entity::WritePolicy>(policy)); }));
    }
}

TEST(DataTypeConverterTest, ElementTypesMapValueForValue)
{
    // The six element types in union order. 6 is the first number past them and is refused by the
    // check below.
    const std::pair<EpTypes::DataType, DataType> pairs[] = {
        {EpTypes::BYTE_TYPE, DATA_TYPE_SIGNED_CHAR}, {EpTypes::SHORT_TYPE, DATA_TYPE_SHORT},
        {EpTypes::LONG_TYPE, DATA_TYPE_INT},         {EpTypes::FLOAT_TYPE, DATA_TYPE_FLOAT},
        {EpTypes::DOUBLE_TYPE, DATA_TYPE_DOUBLE},    {EpTypes::UBYTE_TYPE, DATA_TYPE_UNSIGNED_CHAR},
    };
    for (const auto &pair : pairs)
        EXPECT_EQ(pair.second, qvl_EnumConverter::makeQvlDataType(pair.first));
    // No chain of its own: the refusal leaves unwrapped.
    EXPECT_EQ((Failure{"qvl_SystemException", "Invalid input in qvl_EnumConverter::makeQvlDataType", {}}),
              failureOf([] { qvl_EnumConverter::makeQvlDataType(CORBA::ULong(6)); }));
}

TEST(DataValueConverterTest, EveryElementTypeGivesItsFloat)
{
    struct Row {
        const char *name;
        EpTypes::DataValue value;
        float expected;
    };
    std::vector<Row> rows(9);
    rows[0].name = "octet 200 is the signed byte -56";
    // Octet 200 read as a signed byte is 200 - 256 = -56, so the conversion reinterprets the bits
    // instead of widening the octet.
    rows[0].value.byteValue(200);
    rows[0].expected = -56.0f;
    rows[1].name = "octet 127";
    rows[1].value.byteValue(127);
    rows[1].expected = 127.0f;
    rows[2].name = "char 200 is the unsigned byte 200";
    rows[2].value.ubyteValue(static_cast<CORBA::Char>(200));
    rows[2].expected = 200.0f;
    rows[3].name = "short";
    rows[3].value.shortValue(-32768);
    rows[3].expected = -32768.0f;
    rows[4].name = "long to the nearest float";
    // 16777217 is 2^24 + 1, which a float cannot hold; it rounds to 16777216, so exact equality is
    // expected with the rounded value.
    rows[4].value.longValue(16777217);
    rows[4].expected = 16777216.0f;
    rows[5].name = "float";
    rows[5].value.floatValue(2.5f);
    rows[5].expected = 2.5f;
    rows[6].name = "double 0.1 to the nearest float";
    // 0.1 as a double narrowed to float equals the literal 0.1f, the nearest float, so EXPECT_EQ
    // can compare exactly.
    rows[6].value.doubleValue(0.1);
    rows[6].expected = 0.1f;
    rows[7].name = "char 0";
    // Chars 0 and 255 are the two bounds of the unsigned byte; both must arrive unchanged, with no
    // sign extension at 255.
    rows[7].value.ubyteValue(0);
    rows[7].expected = 0.0f;
    rows[8].name = "char 255";
    rows[8].value.ubyteValue(static_cast<CORBA::Char>(255));
    rows[8].expected = 255.0f;
    for (const Row &row : rows)
        EXPECT_EQ(row.expected, qvl_DataQuantityConverter::makeQvlFloat(row.value)) << row.name;
}

TEST(DataValueConverterTest, FloatBecomesAFloatValue)
{
    // makeDataValue must pick the float member of the union, so the discriminator is FLOAT_TYPE
    // and the value is exact.
    const EpTypes::DataValue value = qvl_DataQuantityConverter::makeDataValue(2.5f);
    EXPECT_EQ(EpTypes::FLOAT_TYPE, value._d());
    EXPECT_EQ(2.5f, value.floatValue());
}

// ---- Texts in anys ----

// Anys that hold strings need the ORB's code sets: a connection's ORB
// exists before each case.
class ConverterTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Empty connection arguments are set before getOrb runs; getOrb is called only so the ORB
        // exists, and its result is dropped.
        qvl_util::setConnectionArgs(qvl_cppUtil_Array<qvl_cppUtil::String>());
        qvl_util::getOrb();
    }
};

TEST_F(ConverterTest, CopiesTheStringByteForByte)
{
    // Bytes above 0x7f must come back byte for byte, with no code-set translation. The empty
    // string that follows must come back empty, not as a failure.
    const char latin[] = "\xe6\xf8\xe5 \xff\x80!";
    CORBA::Any any;
    any <<= latin;
    EXPECT_STREQ(latin, qvl_Converter::convertAnyToString(any).value());
    any <<= "";
    EXPECT_STREQ("", qvl_Converter::convertAnyToString(any).value());
}

TEST_F(ConverterTest, ValueWithoutStringFails)
{
    CORBA::Any any;
    // The any holds a Long, not a string. The chain ends with the text naming the missing string.
    any <<= CORBA::Long(3);
    const qvl_test::Failure failure = qvl_test::failureOf([&] { qvl_Converter::convertAnyToString(any); });
    const qvl_test::Failure expected{"qvl_SystemException",
                                     "Could not convert given any to a qvl_String. ",
                                     {"Caught an qvl_SystemException exception in the "
                                      "qvl_Converter::convertAnyToString method. ",
                                      "The value holds no string."}};
    EXPECT_EQ(expected, failure);
}

} // namespace converter_test
} // namespace
