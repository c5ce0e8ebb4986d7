// Samples between the typed data arrays and IDL data sequences: the orders
// each form keeps or normalises, byte-exact element types, the refusals of
// untrusted sequences with their exact texts, and rows of sequences.
#include "core/wire/DataArrayUtils.h"
#include "core/wire/qvl_DataArrayEpTypesDataSequenceBuffer.h"
#include "tests/support/PublicFailure.h"

#include <qvl/cppUtil/Exception.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
namespace data_array_utils_test {

using qvl_test::Failure;
using qvl_test::failureOf;

// These are the exact texts dataSeqToDataArray throws. Each ends in a newline, and the length text
// has no full stop.
const std::string kUZero = "qvl/DataArrayUtils::dataSeqToDataArray - Internal coding error - u cannot be zero.\n";
const std::string kVZero = "qvl/DataArrayUtils::dataSeqToDataArray - Internal coding error - v cannot be zero.\n";
const std::string kLength =
    "qvl/DataArrayUtils::dataSeqToDataArray - Internal coding error - u*v must equal input data sequence length\n";

// These refusals carry no chain of inner messages, so only the type and text are compared.
Failure systemFailure(const std::string &message)
{
    return Failure{"qvl_SystemException", message, {}};
}

// Copies a std::vector into any IDL sequence that has length() and operator[]. The size is
// narrowed to ULong.
template <class Seq, class Element>
Seq seqOf(const std::vector<Element> &values)
{
    Seq seq;
    seq.length(static_cast<CORBA::ULong>(values.size()));
    for (CORBA::ULong i = 0; i < seq.length(); ++i)
        seq[i] = values[i];
    return seq;
}

EpTypes::DataSequence shorts(const std::vector<CORBA::Short> &values)
{
    EpTypes::DataSequence seq;
    seq.shortValues(seqOf<DosTypes::ShortSeq>(values));
    return seq;
}

EpTypes::DataSequence doubles(const std::vector<CORBA::Double> &values)
{
    EpTypes::DataSequence seq;
    seq.doubleValues(seqOf<DosTypes::DoubleSeq>(values));
    return seq;
}

// Records a failed expectation if the union holds another member. It then copies the float
// member's length() elements from its buffer.
std::vector<float> floatsOf(const EpTypes::DataSequence &seq)
{
    EXPECT_EQ(EpTypes::FLOAT_TYPE, seq._d());
    const DosTypes::FloatSeq &member = seq.floatValues();
    return std::vector<float>(member.get_buffer(), member.get_buffer() + member.length());
}

// 2 × 3 floats holding 1 to 6 row by row, in the given storage order.
qvl_cppUtil_DataArray2dTypeOf<float> oneToSix(DataStorageOrder2d order)
{
    // Element (i, j) is 1 + 3i + j, so row 0 holds 1, 2, 3 and row 1 holds 4, 5, 6.
    qvl_cppUtil_DataArray2dTypeOf<float> array(2, 3);
    for (unsigned i = 0; i < 2; ++i)
        for (unsigned j = 0; j < 3; ++j)
            array.set(i, j, static_cast<float>(1 + 3 * i + j));
    // With the flag true, each (i, j) keeps its value while the storage is rearranged; the raw
    // 2D_21 expectation below relies on this.
    array.setDataStorageOrder(order, true);
    return array;
}

TEST(DataArrayToDataSeqTest, TwoDimensionalFormsKeepOrNormaliseTheStoredOrder)
{
    struct Case {
        DataStorageOrder2d order;
        bool normalise;
        std::vector<float> expected;
    };
    // In 2D_21 axis 1 runs fastest in storage: (0,0),(1,0),(0,1),(1,1),(0,2),(1,2) gives
    // 1,4,2,5,3,6 raw. Normalising always yields row order 1 to 6.
    const Case cases[] = {
        {DATA_STORAGE_ORDER_2D_12, false, {1, 2, 3, 4, 5, 6}},
        {DATA_STORAGE_ORDER_2D_12, true, {1, 2, 3, 4, 5, 6}},
        {DATA_STORAGE_ORDER_2D_21, false, {1, 4, 2, 5, 3, 6}},
        {DATA_STORAGE_ORDER_2D_21, true, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.order) + (c.normalise ? " normalised" : " raw"));
        const auto array = oneToSix(c.order);
        EpTypes::DataSequence seq;
        if (c.normalise)
            dataArrayToDataSeqNormalizeOrder(array, seq);
        else
            dataArrayToDataSeq(array, seq);
        EXPECT_EQ(c.expected, floatsOf(seq));
    }
}

// Writes land on both sides after the conversion. The array keeps 1 at (0,0) and the sequence
// keeps 6 at its end, so neither sees the other's write.
TEST(DataArrayToDataSeqTest, TheSequenceSharesNothingWithTheArray)
{
    auto array = oneToSix(DATA_STORAGE_ORDER_2D_12);
    EpTypes::DataSequence seq;
    dataArrayToDataSeq(array, seq);
    seq.floatValues()[0] = 100;
    array.set(1, 2, 200);
    EXPECT_EQ(1.0f, array.get(0, 0));
    EXPECT_EQ((std::vector<float>{100, 2, 3, 4, 5, 6}), floatsOf(seq));
}

TEST(DataArrayToDataSeqTest, OneDimensionalArraysGoInIndexOrder)
{
    // Values 0, -10, -20, -30; int elements travel as the LONG_TYPE member.
    qvl_cppUtil_DataArray1dTypeOf<int> array(4);
    for (unsigned i = 0; i < 4; ++i)
        array.set(i, -10 * static_cast<int>(i));
    EpTypes::DataSequence seq;
    dataArrayToDataSeq(array, seq);
    ASSERT_EQ(EpTypes::LONG_TYPE, seq._d());
    ASSERT_EQ(4u, seq.longValues().length());
    for (CORBA::ULong i = 0; i < 4; ++i)
        EXPECT_EQ(-10 * static_cast<CORBA::Long>(i), seq.longValues()[i]);
}

// Every element type crosses byte for byte, both ways: signed bytes as the
// octets of their bit patterns, unsigned ones unchanged.
TEST(DataArrayToDataSeqTest, EveryElementTypeRoundTripsByteForByte)
{
    // The six DataType numbers 0 to 5 must equal the union discriminators, which the ASSERT_EQ on
    // _d() checks.
    for (int type = 0; type <= 5; ++type) {
        SCOPED_TRACE(type);
        qvl_cppUtil::DataArray2d array(2, 2, static_cast<DataType>(type));
        const unsigned size = dataTypeSize(static_cast<DataType>(type));
        auto *bytes = static_cast<unsigned char *>(array.rawStorage());
        for (unsigned i = 0; i < 4 * size; ++i)
            bytes[i] = static_cast<unsigned char>(0xf0 + i);
        EpTypes::DataSequence seq;
        dataArrayToDataSeq(array, seq);
        ASSERT_EQ(type, static_cast<int>(seq._d()));
        qvl_cppUtil::DataArray2d back;
        // back starts empty and takes its element type and sizes from the sequence alone.
        dataSeqToDataArray(2, 2, seq, back);
        EXPECT_EQ(type, back.dataType());
        EXPECT_EQ(0, std::memcmp(bytes, back.rawStorage(), 4 * size));
    }
}

TEST(DataArrayToDataSeqTest, SignedAndUnsignedBytesKeepTheirValues)
{
    qvl_cppUtil_DataArray2dTypeOf<signed char> signedBytes(1, 1);
    signedBytes.set(0, 0, -1);
    EpTypes::DataSequence seq;
    dataArrayToDataSeq(signedBytes, seq);
    ASSERT_EQ(EpTypes::BYTE_TYPE, seq._d());
    // -1 as a signed char goes out as the octet 255 and comes back as -1.
    EXPECT_EQ(255, seq.byteValues()[0]);
    qvl_cppUtil::DataArray2d back;
    dataSeqToDataArray(1, 1, seq, back);
    EXPECT_EQ(-1, qvl_cppUtil_DataArray2dTypeOf<signed char>(back).get(0, 0));

    qvl_cppUtil_DataArray2dTypeOf<unsigned char> unsignedBytes(1, 1);
    unsignedBytes.set(0, 0, 200);
    dataArrayToDataSeq(unsignedBytes, seq);
    ASSERT_EQ(EpTypes::UBYTE_TYPE, seq._d());
    // The Char is cast to unsigned char before comparing with 200, so the comparison does not
    // depend on the signedness of Char.
    EXPECT_EQ(200, static_cast<unsigned char>(seq.ubyteValues()[0]));
    dataSeqToDataArray(1, 1, seq, back);
    EXPECT_EQ(200, qvl_cppUtil_DataArray2dTypeOf<unsigned char>(back).get(0, 0));
}

TEST(DataArrayToDataSeqTest, ArraysWithoutSamplesGiveEmptySequencesOfTheirType)
{
    EpTypes::DataSequence seq;
    // The array is made with one double and resized to zero, and the ASSERT confirms it is empty
    // before the conversion.
    qvl_cppUtil::DataArray1d none(1, DATA_TYPE_DOUBLE);
    none.resize(0);
    ASSERT_EQ(0u, none.size());
    dataArrayToDataSeq(none, seq);
    ASSERT_EQ(EpTypes::DOUBLE_TYPE, seq._d());
    EXPECT_EQ(0u, seq.doubleValues().length());
    // A 0 × 3 array has no samples but still selects the SHORT member, replacing the double one.
    dataArrayToDataSeqNormalizeOrder(qvl_cppUtil::DataArray2d(0, 3, DATA_TYPE_SHORT), seq);
    ASSERT_EQ(EpTypes::SHORT_TYPE, seq._d());
    EXPECT_EQ(0u, seq.shortValues().length());
}

TEST(DataArrayToDataSeqTest, AnUnknownDataTypeIsRefusedOrIgnoredByForm)
{
    // 9 is outside the six types. The raw 2D form and both normalising forms throw. The raw 1D and
    // 3D forms return quietly, and seq still holds the single short 7 from before.
    const auto unknown = static_cast<DataType>(9);
    EpTypes::DataSequence seq = shorts({7});
    const Failure invalid = systemFailure("Invalid dataType in dataArrayToDataSeq");
    const qvl_cppUtil::DataArray2d flat(2, 3, unknown);
    const qvl_cppUtil::DataArray3d solid(2, 3, 4, unknown);
    EXPECT_EQ(invalid, failureOf([&] { dataArrayToDataSeq(flat, seq); }));
    EXPECT_EQ(invalid, failureOf([&] { dataArrayToDataSeqNormalizeOrder(flat, seq); }));
    EXPECT_EQ(invalid, failureOf([&] { dataArrayToDataSeqNormalizeOrder(solid, seq); }));
    dataArrayToDataSeq(qvl_cppUtil::DataArray1d(5, unknown), seq);
    dataArrayToDataSeq(solid, seq);
    ASSERT_EQ(EpTypes::SHORT_TYPE, seq._d());
    ASSERT_EQ(1u, seq.shortValues().length());
    EXPECT_EQ(7, seq.shortValues()[0]);
}

// Three dimensions in every storage order: the raw form is the storage as
// it lies, the normalising form axis 1 outermost; the raw sequence read back
// in the same order gives the same array.
TEST(DataArrayToDataSeqTest, ThreeDimensionalArraysRoundTripInEveryOrder)
{
    for (int order = 0; order <= 5; ++order) {
        SCOPED_TRACE(order);
        qvl_cppUtil_DataArray3dTypeOf<int> array(2, 3, 4);
        for (unsigned i = 0; i < 2; ++i)
            for (unsigned j = 0; j < 3; ++j)
                for (unsigned k = 0; k < 4; ++k)
                    array.set(i, j, k, static_cast<int>(100 * i + 10 * j + k));
        array.setDataStorageOrder(static_cast<DataStorageOrder3d>(order), true);

        EpTypes::DataSequence normalised;
        dataArrayToDataSeqNormalizeOrder(array, normalised);
        ASSERT_EQ(24u, normalised.longValues().length());
        for (unsigned i = 0; i < 2; ++i)
            for (unsigned j = 0; j < 3; ++j)
                for (unsigned k = 0; k < 4; ++k)
                    EXPECT_EQ(static_cast<int>(100 * i + 10 * j + k), normalised.longValues()[(i * 3 + j) * 4 + k]);

        EpTypes::DataSequence raw;
        dataArrayToDataSeq(array, raw);
        ASSERT_EQ(24u, raw.longValues().length());
        // The raw form must be the storage byte for byte, whatever the order.
        EXPECT_EQ(0, std::memcmp(array.rawStorage(), raw.longValues().get_buffer(), 24 * sizeof(int)));

        // The constructor takes the buffer holding a copy of the raw sequence. Read in the same
        // storage order, it must equal the original array value for value.
        auto *buffer = new qvl_DataArrayEpTypesDataSequenceBuffer();
        *buffer->sequenceSlot() = raw;
        const qvl_cppUtil::DataArray3d back(2, 3, 4, static_cast<DataStorageOrder3d>(order), buffer);
        EXPECT_TRUE(back == array);
    }
}

TEST(DataSeqToDataArrayTest, SixShortsMakeATwoByThreeShortArray)
{
    qvl_cppUtil::DataArray2d array;
    // Six shorts fill row by row: (0,2) is 3, (1,0) is 4 and (1,2) is -6.
    dataSeqToDataArray(2, 3, shorts({1, 2, 3, 4, 5, -6}), array);
    EXPECT_EQ(DATA_TYPE_SHORT, array.dataType());
    EXPECT_EQ(2u, array.numAxis1());
    EXPECT_EQ(3u, array.numAxis2());
    const qvl_cppUtil_DataArray2dTypeOf<short> typed(array);
    EXPECT_EQ(1, typed.get(0, 0));
    EXPECT_EQ(3, typed.get(0, 2));
    EXPECT_EQ(4, typed.get(1, 0));
    EXPECT_EQ(-6, typed.get(1, 2));
}

// The array keeps its storage order and takes the samples in address order.
TEST(DataSeqToDataArrayTest, TheArrayKeepsItsStorageOrder)
{
    // The array is first made 1 × 1 of doubles with order 2D_21 and without keeping values. After
    // the fill it keeps 2D_21, so address order gives (1,0) = 2, (0,1) = 3 and (1,2) = 6.
    qvl_cppUtil::DataArray2d array(1, 1, DATA_TYPE_DOUBLE);
    array.setDataStorageOrder(DATA_STORAGE_ORDER_2D_21, false);
    dataSeqToDataArray(2, 3, doubles({1, 2, 3, 4, 5, 6}), array);
    EXPECT_EQ(DATA_STORAGE_ORDER_2D_21, array.getDataStorageOrder());
    const qvl_cppUtil_DataArray2dTypeOf<double> typed(array);
    EXPECT_EQ(2.0, typed.get(1, 0));
    EXPECT_EQ(3.0, typed.get(0, 1));
    EXPECT_EQ(6.0, typed.get(1, 2));
}

TEST(DataSeqToDataArrayTest, ASharedBufferIsLeftToItsOtherHolders)
{
    // indexFill makes (1,2) hold its flat index 5. other shares the buffer through the copy;
    // filling array must leave other's 5 in place.
    qvl_cppUtil_DataArray2dTypeOf<short> array(2, 3);
    array.indexFill();
    const qvl_cppUtil_DataArray2dTypeOf<short> other(array);
    dataSeqToDataArray(2, 3, shorts({9, 9, 9, 9, 9, 9}), array);
    EXPECT_EQ(9, array.get(1, 2));
    EXPECT_EQ(5, other.get(1, 2));
}

TEST(DataSeqToDataArrayTest, WrongAxisCountsAreRefusedWithTheArrayUnchanged)
{
    struct Case {
        int u;
        int v;
        std::vector<CORBA::Short> values;
        std::string message;
    };
    // Five or seven shorts fail 2 × 3. u is checked before v, so 0 × 0 gives the u text. -2 × -3 =
    // 6 matches the length yet is refused. 65536 × 65536 is 2^32, which wraps to 0 in 32 bits, and
    // is still refused against length 1.
    const Case cases[] = {
        {2, 3, {1, 2, 3, 4, 5}, kLength},
        {2, 3, {1, 2, 3, 4, 5, 6, 7}, kLength},
        {0, 3, {1, 2, 3}, kUZero},
        {0, 0, {}, kUZero},
        {0, 3, {}, kUZero},
        {2, 0, {}, kVZero},
        {-2, -3, {1, 2, 3, 4, 5, 6}, kLength},
        {-1, 3, {1, 2, 3}, kLength},
        {65536, 65536, {1}, kLength},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.u) + " x " + std::to_string(c.v));
        // A 1 × 2 float array with 42 at (0,1) is the witness: after each refusal its type, size
        // and value must be unchanged.
        qvl_cppUtil_DataArray2dTypeOf<float> array(1, 2);
        array.set(0, 1, 42);
        EXPECT_EQ(systemFailure(c.message), failureOf([&] { dataSeqToDataArray(c.u, c.v, shorts(c.values), array); }));
        EXPECT_EQ(DATA_TYPE_FLOAT, array.dataType());
        EXPECT_EQ(2u, array.size());
        EXPECT_EQ(42.0f, array.get(0, 1));
    }
}

qvl_cppUtil_DataArray2dTypeOf<double> threeByFour()
{
    // Element (i, j) is 0.5 + 10i + j; e.g. (2, 3) holds 23.5.
    qvl_cppUtil_DataArray2dTypeOf<double> array(3, 4);
    for (unsigned i = 0; i < 3; ++i)
        for (unsigned j = 0; j < 4; ++j)
            array.set(i, j, 0.5 + 10 * i + j);
    return array;
}

TEST(DataSeqSeqTest, RowsRoundTrip)
{
    const auto array = threeByFour();
    EpTypes::DataSequenceSeq rows;
    dataArrayToDataSeqSeq(array, rows);
    ASSERT_EQ(3u, rows.length());
    for (CORBA::ULong i = 0; i < 3; ++i) {
        ASSERT_EQ(EpTypes::DOUBLE_TYPE, rows[i]._d());
        ASSERT_EQ(4u, rows[i].doubleValues().length());
        for (CORBA::ULong j = 0; j < 4; ++j)
            EXPECT_EQ(array.get(i, j), rows[i].doubleValues()[j]);
    }
    // back starts as 1 × 1 signed chars in order 2D_21. The rows replace its type, sizes and
    // order, leaving doubles 3 × 4 in order 2D_12.
    qvl_cppUtil::DataArray2d back(1, 1, DATA_TYPE_SIGNED_CHAR);
    back.setDataStorageOrder(DATA_STORAGE_ORDER_2D_21, false);
    dataSeqSeqToDataArray(rows, back);
    EXPECT_EQ(DATA_STORAGE_ORDER_2D_12, back.getDataStorageOrder());
    EXPECT_TRUE(back == array);
}

TEST(DataSeqSeqTest, RowsAreCutFromTheStorageAsItLies)
{
    EpTypes::DataSequenceSeq rows;
    // The rows are cut from storage in address order: 1,4,2,5,3,6 split into two rows of three.
    dataArrayToDataSeqSeq(oneToSix(DATA_STORAGE_ORDER_2D_21), rows);
    ASSERT_EQ(2u, rows.length());
    EXPECT_EQ((std::vector<float>{1, 4, 2}), floatsOf(rows[0]));
    EXPECT_EQ((std::vector<float>{5, 3, 6}), floatsOf(rows[1]));
}

TEST(DataSeqSeqTest, LongerRowsAreCutToTheFirstRowsLength)
{
    // Row 0's length 2 sets axis 2, so row 1's third element 5 is dropped and (1,1) is 4.
    EpTypes::DataSequenceSeq rows;
    rows.length(2);
    rows[0] = shorts({1, 2});
    rows[1] = shorts({3, 4, 5});
    qvl_cppUtil::DataArray2d array;
    dataSeqSeqToDataArray(rows, array);
    const qvl_cppUtil_DataArray2dTypeOf<short> typed(array);
    EXPECT_EQ(2u, typed.numAxis1());
    EXPECT_EQ(2u, typed.numAxis2());
    EXPECT_EQ(4, typed.get(1, 1));
}

TEST(DataSeqSeqTest, NoRowsGiveAnEmptyArray)
{
    // No rows give 0 × 0 and reset the order to 2D_12, whatever the array held before.
    qvl_cppUtil::DataArray2d array(2, 2, DATA_TYPE_FLOAT);
    array.setDataStorageOrder(DATA_STORAGE_ORDER_2D_21, false);
    dataSeqSeqToDataArray(EpTypes::DataSequenceSeq(), array);
    EXPECT_EQ(0u, array.numAxis1());
    EXPECT_EQ(0u, array.numAxis2());
    EXPECT_EQ(DATA_STORAGE_ORDER_2D_12, array.getDataStorageOrder());
}

// A row that does not match the first would be read past its end.
TEST(DataSeqSeqTest, MismatchedRowsAreRefusedWithTheArrayUnchanged)
{
    struct Case {
        const char *name;
        EpTypes::DataSequence second;
        std::string message;
    };
    // The texts name row 2 against row 0. A row of one or zero shorts is shorter than row 0's two,
    // and three doubles are another type.
    const Case cases[] = {
        {"shorter", shorts({1}),
         "qvl/DataArrayUtils::dataSeqSeqToDataArray - Row 2 holds fewer elements than row 0.\n"},
        {"empty", shorts({}), "qvl/DataArrayUtils::dataSeqSeqToDataArray - Row 2 holds fewer elements than row 0.\n"},
        {"other type", doubles({1, 2, 3}),
         "qvl/DataArrayUtils::dataSeqSeqToDataArray - Row 2 holds another data type than row 0.\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EpTypes::DataSequenceSeq rows;
        rows.length(3);
        rows[0] = shorts({1, 2});
        rows[1] = shorts({3, 4});
        rows[2] = c.second;
        auto array = oneToSix(DATA_STORAGE_ORDER_2D_21);
        EXPECT_EQ(systemFailure(c.message), failureOf([&] { dataSeqSeqToDataArray(rows, array); }));
        // A fresh oneToSix is the reference, so any partial write before the refusal would show.
        EXPECT_TRUE(array == oneToSix(DATA_STORAGE_ORDER_2D_21));
    }
}

TEST(DataSeqSeqTest, AnUnknownDataTypeGivesNewlyMadeRows)
{
    EpTypes::DataSequenceSeq rows;
    rows.length(1);
    rows[0] = shorts({1});
    // rows held one row before; type 9 throws nothing here and leaves four rows, one per axis-1
    // index.
    dataArrayToDataSeqSeq(qvl_cppUtil::DataArray2d(4, 2, static_cast<DataType>(9)), rows);
    EXPECT_EQ(4u, rows.length());
}

TEST(DataTypeSizeTest, ElementSizesOfEveryType)
{
    // Signed char 1, short 2, int 4, float 4, double 8 and unsigned char 1 byte. Numbers outside 0
    // to 5 give 0, including -1 and 2^30.
    const std::pair<int, unsigned> sizes[] = {{0, 1}, {1, 2}, {2, 4}, {3, 4},  {4, 8},
                                              {5, 1}, {9, 0}, {6, 0}, {-1, 0}, {1 << 30, 0}};
    for (const auto &size : sizes)
        EXPECT_EQ(size.second, dataTypeSize(static_cast<DataType>(size.first))) << size.first;
}

} // namespace data_array_utils_test
} // namespace
