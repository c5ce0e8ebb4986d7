// The seismic enumerations between their IDL and library forms, and the
// storage precision of a sample type: every value of each table, and what
// each conversion refuses.
#include "seismic/qvl_SeismicEnumConverter.h"

#include "core/wire/qvl_EnumConverter.h"
#include "tests/support/PublicFailure.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using qvl_test::Failure;
using qvl_test::failureOf;

// Builds the failure a conversion should end in: a qvl_SystemException with the given text and no
// trace entries, so each comparison also checks that nothing was caught on the way.
Failure systemFailure(const char *message)
{
    return Failure{"qvl_SystemException", message, {}};
}

// Each of the three storage types must convert both ways, so one table checks both directions.
// Only the library-to-IDL direction is then tried with values outside the table.
TEST(SeismicEnumTest, StorageTypesMapOneToOneBothWays)
{
    const struct {
        EpiSeismic::VolumeStorageType idl;
        qvl_VolumeStorageType library;
    } cases[] = {{EpiSeismic::TRACE_STORAGE, qvl_TRACE_STORAGE},
                 {EpiSeismic::SLICE_STORAGE, qvl_SLICE_STORAGE},
                 {EpiSeismic::BRICK_STORAGE, qvl_BRICK_STORAGE}};
    for (const auto &c : cases) {
        EXPECT_EQ(qvl_SeismicEnumConverter::epiVST2qvlVST(c.idl), c.library);
        EXPECT_EQ(qvl_SeismicEnumConverter::qvlVST2epiVST(c.library), c.idl);
    }
    // Neither cast value appears in the table above. Both are refused with the same text, which
    // names the function.
    EXPECT_EQ(failureOf([] { qvl_SeismicEnumConverter::qvlVST2epiVST(static_cast<qvl_VolumeStorageType>(3)); }),
              systemFailure("Error: invalid input in qvlVST2epiVST()"));
    EXPECT_EQ(failureOf([] { qvl_SeismicEnumConverter::qvlVST2epiVST(static_cast<qvl_VolumeStorageType>(-1)); }),
              systemFailure("Error: invalid input in qvlVST2epiVST()"));
}

// Only IDL-to-library is converted here. The number column pins each library order to its integer,
// so renumbering qvl_VolumeStorageOrder fails here even if the mapping still holds. For example,
// IKJ must become qvl_IKJ, whose value is 4, not its list position 1.
TEST(SeismicEnumTest, StorageOrdersTakeTheLibrarysNumbersAndRefuseUnknown)
{
    const struct {
        EpTypes::Grid3dOrder idl;
        qvl_VolumeStorageOrder library;
        int number;
    } cases[] = {{EpTypes::IJK, qvl_IJK, 0}, {EpTypes::IKJ, qvl_IKJ, 4}, {EpTypes::JIK, qvl_JIK, 1},
                 {EpTypes::JKI, qvl_JKI, 5}, {EpTypes::KIJ, qvl_KIJ, 2}, {EpTypes::KJI, qvl_KJI, 3}};
    for (const auto &c : cases) {
        EXPECT_EQ(qvl_SeismicEnumConverter::epVSO2qvlVSO(c.idl), c.library);
        EXPECT_EQ(static_cast<int>(c.library), c.number);
    }
    // UNKNOWN has no library counterpart, so it must be refused rather than mapped to some order.
    EXPECT_EQ(failureOf([] { qvl_SeismicEnumConverter::epVSO2qvlVSO(EpTypes::UNKNOWN); }),
              systemFailure("Error: invalid input in epVSO2qvlVSO()"));
}

// The domain names of the two enumerations must compare equal, and the axis names share the IDL's
// numbers, so a value can pass between them by a plain cast.
TEST(SeismicEnumTest, TheSeismicAndTheCoordinateDomainsAreOneEnumeration)
{
    EXPECT_EQ(qvl_TIME, TIME_DOMAIN);
    EXPECT_EQ(qvl_DEPTH, DEPTH_DOMAIN);
    EXPECT_EQ(static_cast<int>(qvl_DEPTH), 1);
    EXPECT_EQ(static_cast<int>(qvl_SAMPLES), static_cast<int>(EpiTypes::SAMPLES));
    EXPECT_EQ(static_cast<int>(qvl_CROSSLINE), static_cast<int>(EpiTypes::CROSSLINE));
}

TEST(SeismicEnumTest, DataTypesGoToTheServersTypeOfTheSameNumber)
{
    // makeEpDataType keeps the number: each DataType from 0 to 5 must come back as the server type
    // with the same integer.
    for (int type = 0; type <= 5; ++type)
        EXPECT_EQ(static_cast<int>(qvl_EnumConverter::makeEpDataType(static_cast<DataType>(type))), type);
    // One value just outside that range on each side and one far outside are all refused; the
    // streamed number names the one that failed.
    for (int type : {-1, 6, 1000}) {
        EXPECT_EQ(failureOf([&] { qvl_EnumConverter::makeEpDataType(static_cast<DataType>(type)); }),
                  systemFailure("Invalid input in qvl_EnumConverter::makeEpDataType"))
            << type;
    }
}

// The whole precision table: for each sample type and each storage
// precision, the bits or nothing (a failure).
TEST(SeismicEnumTest, NumBitsPrecisionFollowsTheWholeTable)
{
    // Column order of the table below: bits[p] is the answer for precisions[p].
    const EpTypes::DataType precisions[] = {EpTypes::BYTE_TYPE,  EpTypes::SHORT_TYPE,  EpTypes::LONG_TYPE,
                                            EpTypes::FLOAT_TYPE, EpTypes::DOUBLE_TYPE, EpTypes::UBYTE_TYPE};
    // Marks a cell where the conversion must fail instead of giving a bit count.
    const int none = -1;
    const struct {
        int type;
        int bits[6]; // by precision, in the order above
    } rows[] = {
        {0, {8, 16, 32, 32, none, none}},           {1, {8, 16, 32, 32, none, none}},
        {2, {8, 16, 32, 32, none, none}},           {3, {8, 16, none, 32, none, none}},
        {4, {none, none, none, none, none, none}},  {5, {none, none, none, none, none, none}},
        {-1, {none, none, none, none, none, none}}, {6, {none, none, none, none, none, none}},
    };
    // All 8 × 6 = 48 cells are tried. Row 3 shows the table is not uniform: with LONG_TYPE it
    // fails while FLOAT_TYPE still gives 32. Types 4 and 5 and both out-of-range types fail in
    // every column.
    for (const auto &row : rows) {
        for (int p = 0; p < 6; ++p) {
            const auto convert = [&] {
                return qvl_SeismicEnumConverter::makeNumBitsPrecision(static_cast<DataType>(row.type), precisions[p]);
            };
            if (row.bits[p] == none) {
                EXPECT_EQ(failureOf(convert),
                          systemFailure("Invalid input in qvl_SeismicEnumConverter::makeNumBitsPrecision"))
                    << "type " << row.type << ", precision " << p;
            } else {
                EXPECT_EQ(convert(), row.bits[p]) << "type " << row.type << ", precision " << p;
            }
        }
    }
}

// The opposite direction: a sample type and a bit count give a storage type. The same 32 bits give
// FLOAT_TYPE only for type 3 and LONG_TYPE for types 2, 0 and 4. Counts the table lacks (64, 12,
// 0) are refused.
TEST(SeismicEnumTest, DataTypePrecisionMakesTheStorageTypeOfTheBits)
{
    const struct {
        int type;
        unsigned short bits;
        std::optional<EpTypes::DataType> storage;
        const char *failure;
    } cases[] = {
        {3, 32, EpTypes::FLOAT_TYPE, nullptr},
        {2, 32, EpTypes::LONG_TYPE, nullptr},
        {0, 32, EpTypes::LONG_TYPE, nullptr},
        {4, 32, EpTypes::LONG_TYPE, nullptr},
        {3, 8, EpTypes::BYTE_TYPE, nullptr},
        {5, 16, EpTypes::SHORT_TYPE, nullptr},
        {4, 64, std::nullopt, "Invalid input in qvl_SeismicEnumConverter::makeEpDataTypePrecision"},
        {1, 12, std::nullopt, "Invalid input in qvl_SeismicEnumConverter::makeEpDataTypePrecision"},
        {1, 0, std::nullopt, "Invalid input in qvl_SeismicEnumConverter::makeEpDataTypePrecision"},
        // The sample type is checked first, with the core converter's text.
        {6, 32, std::nullopt, "Invalid input in qvl_EnumConverter::makeEpDataType"},
        {-1, 12, std::nullopt, "Invalid input in qvl_EnumConverter::makeEpDataType"},
    };
    for (const auto &c : cases) {
        const auto convert = [&] {
            return qvl_SeismicEnumConverter::makeEpDataTypePrecision(static_cast<DataType>(c.type), c.bits);
        };
        // An empty storage selects the failure comparison; c.failure is read only on that path.
        if (c.storage)
            EXPECT_EQ(convert(), *c.storage) << c.type << "/" << c.bits;
        else
            EXPECT_EQ(failureOf(convert), systemFailure(c.failure)) << c.type << "/" << c.bits;
    }
}

} // namespace
