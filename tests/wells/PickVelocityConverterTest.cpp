// The conversions of picks and velocities that need no server: the pick
// reference, velocity, other-value and time kinds both ways by number (the
// IDL's enumerators, their wire numbers and the library's), and float arrays
// to and from data sequences by the element rule of the well quantities.
// A reply carrying a kind beyond its enumeration never reaches these
// converters over omniORB (it refuses such a reply with MARSHAL), so their
// refusals are shown here, directly.
#include "tests/core/PublicFailure.h"
#include "wells/qvl_CoordinateConverter.h"
#include "wells/qvl_WellEnumConverter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using qvl_test::Failure;
using qvl_test::failureOf;
using Converter = qvl_WellEnumConverter;

// ---- Kinds ----

// One enumeration: the numbers it takes, and its conversions as numbers
// (from the wire, to the wire; either may be missing).
struct KindRow {
    // The name is printed with each failing expectation, so the enumeration that failed can be
    // told apart.
    const char *name;
    // Every number listed must convert to the same number in each direction present. Numbers
    // outside the list are covered by the refusal table below.
    std::vector<int> accepted;
    // This is left empty for the other-value kind, which only goes toward the servers, so the
    // round trip skips that direction.
    std::function<int(CORBA::ULong)> fromWire;
    std::function<int(int)> toWire;
};

// Each lambda casts the number into the enumeration its converter takes and casts the result back
// to int. That way one loop can compare plain numbers for all four kinds.
std::vector<KindRow> kindRows()
{
    return {
        {"pick reference",
         {0, 1, 2, 3, 4, 5, 6},
         [](CORBA::ULong n) { return static_cast<int>(Converter::makeQvlPickReference(n)); },
         [](int n) {
             return static_cast<int>(Converter::makeEpiPickReference(static_cast<qvl_WellPick::PickReference>(n)));
         }},
        {"velocity type",
         {0, 1, 2},
         [](CORBA::ULong n) { return static_cast<int>(Converter::makeQvlVelocityType(n)); },
         [](int n) {
             return static_cast<int>(Converter::makeEpiVelocityType(static_cast<qvl_WellVelocity::VelocityType>(n)));
         }},
        {"time type",
         {0, 1, 2},
         [](CORBA::ULong n) { return static_cast<int>(Converter::makeQvlTimeType(n)); },
         [](int n) {
             return static_cast<int>(Converter::makeEpiWellTimeType(static_cast<qvl_WellTypes::TimeType>(n)));
         }},
        {"velocity other type (to the servers only)",
         {3, 4, 5},
         nullptr,
         [](int n) {
             // The other-value kind accepts only 3, 4 and 5. Numbers 0, 1, 2 and 6 are refused in
             // the table further down.
             return static_cast<int>(
                 Converter::makeEpiVelocityOtherType(static_cast<qvl_WellVelocity::VelocityOtherType>(n)));
         }},
    };
}

// A number that came back as another number would fail here. So for 0..6 and 0..2, the wire, IDL
// and library numbering must agree.
TEST(PickVelocityKindTest, EveryKnownNumberConvertsToItselfBothWays)
{
    for (const KindRow &row : kindRows()) {
        for (int number : row.accepted) {
            // A row without a wire-to-library converter is only checked toward the wire.
            if (row.fromWire) {
                EXPECT_EQ(number, row.fromWire(static_cast<CORBA::ULong>(number))) << row.name << " " << number;
            }
            EXPECT_EQ(number, row.toWire(number)) << row.name << " " << number;
        }
    }
}

// The round trip only proves that numbers agree. These lines pin single enumerators by name, so a
// renumbering on one side alone shows up as a mismatch.
TEST(PickVelocityKindTest, TheIdlEnumeratorsConvertToTheLibrarysOfTheSameName)
{
    EXPECT_EQ(qvl_WellPick::TIME_PICK, Converter::makeQvlPickReference(EpiWell::WellPick::TIME_PICK));
    EXPECT_EQ(qvl_WellPick::TVDSS, Converter::makeQvlPickReference(EpiWell::WellPick::TVDSS));
    EXPECT_EQ(EpiWell::WellPick::OWT, Converter::makeEpiPickReference(qvl_WellPick::OWT));
    EXPECT_EQ(qvl_WellVelocity::INTERVAL, Converter::makeQvlVelocityType(EpiWell::WellVelocity::INTERVAL));
    EXPECT_EQ(EpiWell::WellVelocity::EFFECTIVE, Converter::makeEpiVelocityType(qvl_WellVelocity::EFFECTIVE));
    EXPECT_EQ(EpiWell::WellVelocity::VI, Converter::makeEpiVelocityOtherType(qvl_WellVelocity::VI));
    EXPECT_EQ(EpiWell::WellVelocity::UNKNOWN_OTHER, Converter::makeEpiVelocityOtherType(qvl_WellVelocity::UNKNOWN_OTHER));
    EXPECT_EQ(qvl_WellTypes::TWO_WAY_TIME, Converter::makeQvlTimeType(EpiWell::TWO_WAY_TIME));
    EXPECT_EQ(EpiWell::UNKNOWN_TIME, Converter::makeEpiWellTimeType(qvl_WellTypes::UNKNOWN_TIME));
}

// Each row holds the throwing call, the converter's name as it appears in the caught-in-method
// phrase, the outer message, and the final cause.
struct RefusalRow {
    std::function<void()> convert;
    const char *member;
    const char *message;
    const char *cause; // the phrase and the number
};

// Out-of-range values include -1 cast into the library enumerations and the largest ULong on the
// wire. The cause prints the number as the converter received it, so the wire value stays unsigned
// as 4294967295.
TEST(PickVelocityKindTest, UnknownNumbersFailWithTheMembersMessageOverPhraseAndNumber)
{
    const char *const toPick = "Couldn't convert the EpiWell::WellPick::PickReference to qvl_WellPick::PickReference. ";
    const char *const fromPick =
        "Couldn't convert the qvl_WellPick::PickReference to EpiWell::WellPick::PickReference. ";
    const char *const toVelocity =
        "Couldn't convert the EpiWell::WellVelocity::VelocityType to qvl_WellVelocity::VelocityType. ";
    const char *const fromVelocity =
        "Couldn't convert the qvl_WellVelocity::VelocityType to EpiWell::WellVelocity::VelocityType. ";
    const char *const fromOther =
        "Couldn't convert the qvl_WellVelocity::VelocityOtherType to EpiWell::WellVelocity::VelocityOtherType. ";
    const char *const toTime = "Couldn't convert the EpiWell::TimeType to qvl_WellTypes::TimeType. ";
    const char *const fromTime = "Couldn't convert the qvl_WellTypes::TimeType to EpiWell::TimeType. ";
    using Other = qvl_WellVelocity::VelocityOtherType;
    // For the pick reference, 7 is the first number past the accepted 0..6. For the velocity and
    // time types, 3 is the first past 0..2.
    const std::vector<RefusalRow> rows = {
        {[] { Converter::makeQvlPickReference(CORBA::ULong(7)); }, "makeQvlPickReference", toPick,
         "The pickReference couldn't be mapped. 7"},
        {[] { Converter::makeEpiPickReference(static_cast<qvl_WellPick::PickReference>(7)); }, "makeEpiPickReference",
         fromPick, "The pickReference couldn't be mapped. 7"},
        {[] { Converter::makeEpiPickReference(static_cast<qvl_WellPick::PickReference>(-1)); }, "makeEpiPickReference",
         fromPick, "The pickReference couldn't be mapped. -1"},
        {[] { Converter::makeQvlVelocityType(CORBA::ULong(3)); }, "makeQvlVelocityType", toVelocity,
         "The velocityType couldn't be mapped. 3"},
        {[] { Converter::makeEpiVelocityType(static_cast<qvl_WellVelocity::VelocityType>(3)); },
         "makeEpiVelocityType", fromVelocity, "The velocityType couldn't be mapped. 3"},
        {[] { Converter::makeEpiVelocityType(static_cast<qvl_WellVelocity::VelocityType>(-1)); },
         "makeEpiVelocityType", fromVelocity, "The velocityType couldn't be mapped. -1"},
        {[] { Converter::makeEpiVelocityOtherType(static_cast<Other>(0)); }, "makeEpiVelocityOtherType", fromOther,
         "The velocityOtherType couldn't be mapped. 0"},
        {[] { Converter::makeEpiVelocityOtherType(static_cast<Other>(1)); }, "makeEpiVelocityOtherType", fromOther,
         "The velocityOtherType couldn't be mapped. 1"},
        {[] { Converter::makeEpiVelocityOtherType(static_cast<Other>(2)); }, "makeEpiVelocityOtherType", fromOther,
         "The velocityOtherType couldn't be mapped. 2"},
        {[] { Converter::makeEpiVelocityOtherType(static_cast<Other>(6)); }, "makeEpiVelocityOtherType", fromOther,
         "The velocityOtherType couldn't be mapped. 6"},
        {[] { Converter::makeEpiVelocityOtherType(static_cast<Other>(-1)); }, "makeEpiVelocityOtherType", fromOther,
         "The velocityOtherType couldn't be mapped. -1"},
        {[] { Converter::makeQvlTimeType(CORBA::ULong(3)); }, "makeQvlTimeType", toTime,
         "The timeType couldn't be mapped. 3"},
        {[] { Converter::makeQvlTimeType(CORBA::ULong(4294967295u)); }, "makeQvlTimeType", toTime,
         "The timeType couldn't be mapped. 4294967295"},
        {[] { Converter::makeEpiWellTimeType(static_cast<qvl_WellTypes::TimeType>(3)); }, "makeEpiWellTimeType",
         fromTime, "The timeType couldn't be mapped. 3"},
        {[] { Converter::makeEpiWellTimeType(static_cast<qvl_WellTypes::TimeType>(-1)); }, "makeEpiWellTimeType",
         fromTime, "The timeType couldn't be mapped. -1"},
    };
    for (const RefusalRow &row : rows) {
        // A Failure compares the exception class, its message and the chain of texts in order. The
        // chain is the caught-in-method phrase built from the member name, followed by the
        // phrase-and-number cause.
        EXPECT_EQ((Failure{"qvl_SystemException",
                           row.message,
                           {std::string("Caught an qvl_SystemException exception in the qvl_WellEnumConverter::") +
                                row.member + " method. ",
                            row.cause}}),
                  failureOf(row.convert))
            << row.cause;
    }
}

// ---- Float arrays ----

template <class Seq, class Element>
Seq sequenceOf(std::initializer_list<Element> elements)
{
    // The length is set before indexing, so the elements 0..n-1 that the loop writes already exist
    // in the sequence.
    Seq sequence;
    sequence.length(static_cast<CORBA::ULong>(elements.size()));
    CORBA::ULong i = 0;
    for (Element element : elements)
        sequence[i++] = element;
    return sequence;
}

// Copying into a vector lets EXPECT_EQ compare whole arrays and print both sides on mismatch.
std::vector<float> floats(const qvl_Array<float> &array)
{
    std::vector<float> result;
    for (unsigned int i = 0; i < array.size(); ++i)
        result.push_back(array[i]);
    return result;
}

struct SequenceRow {
    const char *name;
    std::function<void(EpTypes::DataSequence &)> fill;
    std::vector<float> expected;
};

// Each row fills one branch of the data union. The converter has to read by that branch's element
// type, so the same octet value gives different floats in BYTE_TYPE and UBYTE_TYPE.
TEST(FloatArrayConverterTest, EveryElementTypeReadsByItsDeclaredSignedness)
{
    const std::vector<SequenceRow> rows = {
        {"BYTE_TYPE: signed, octet 200 is -56",
         [](EpTypes::DataSequence &s) {
             // A signed byte reads octet 200 as 200 - 256 = -56, octet 128 as -128 and octet 255
             // as -1.
             s.byteValues(sequenceOf<DosTypes::ByteSeq, CORBA::Octet>({200, 0, 127, 128, 255}));
         },
         {-56.0f, 0.0f, 127.0f, -128.0f, -1.0f}},
        {"UBYTE_TYPE: unsigned, char 200 is 200",
         [](EpTypes::DataSequence &s) {
             // The casts are needed because CORBA::Char may be signed. Read as unsigned, 200, 128
             // and 255 keep their values.
             s.ubyteValues(sequenceOf<EpTypes::UByteSeq, CORBA::Char>({static_cast<CORBA::Char>(200), 0, 127,
                                                                       static_cast<CORBA::Char>(128),
                                                                       static_cast<CORBA::Char>(255)}));
         },
         {200.0f, 0.0f, 127.0f, 128.0f, 255.0f}},
        {"SHORT_TYPE",
         [](EpTypes::DataSequence &s) {
             s.shortValues(sequenceOf<DosTypes::ShortSeq, CORBA::Short>({-32768, 32767}));
         },
         {-32768.0f, 32767.0f}},
        {"LONG_TYPE to the nearest float",
         [](EpTypes::DataSequence &s) {
             // 16777217 is 2^24 + 1, which needs 25 significant bits, while a float holds 24. The
             // nearest float is therefore 16777216. The lowest long is written as -2147483647 - 1
             // because the literal 2147483648 does not fit an int.
             s.longValues(sequenceOf<DosTypes::LongSeq, CORBA::Long>({16777217, -2147483647 - 1}));
         },
         {16777216.0f, -2147483648.0f}},
        {"FLOAT_TYPE unchanged",
         [](EpTypes::DataSequence &s) {
             // Floats pass through unconverted, so 1.05f comes back equal under exact comparison.
             s.floatValues(sequenceOf<DosTypes::FloatSeq, CORBA::Float>({1.05f, -0.0f}));
         },
         {1.05f, -0.0f}},
        {"DOUBLE_TYPE rounded to float",
         [](EpTypes::DataSequence &s) {
             // Each double becomes the nearest float. 1.0000000001 differs from 1 by less than
             // half a float step at 1, so it becomes 1.0f, and 0.1 gives the same float as the
             // literal 0.1f.
             s.doubleValues(sequenceOf<DosTypes::DoubleSeq, CORBA::Double>({0.1, 1e10, 1.0000000001}));
         },
         {0.1f, 1e10f, 1.0f}},
        {"an empty sequence",
         [](EpTypes::DataSequence &s) { s.floatValues(DosTypes::FloatSeq()); },
         {}},
    };
    // Each row gets a fresh union, so no branch set by an earlier row carries over.
    for (const SequenceRow &row : rows) {
        EpTypes::DataSequence sequence;
        row.fill(sequence);
        // makeQvlFloatArray yields one float per element of the selected branch; an empty sequence
        // gives an empty array.
        EXPECT_EQ(row.expected, floats(qvl_CoordinateConverter::makeQvlFloatArray(sequence))) << row.name;
    }
}

TEST(FloatArrayConverterTest, ArraysGoOutAsFloatSequencesAndComeBackWhole)
{
    qvl_Array<float> values;
    for (float v : {1.0f, -2.5f, 3e7f, 1.05f})
        values.addElement(v);
    // Outgoing arrays always use the FLOAT_TYPE branch with one element per array entry. Reading
    // that sequence back gives the same floats in the same order.
    const EpTypes::DataSequence sent = qvl_CoordinateConverter::makeDataSequence(values);
    ASSERT_EQ(EpTypes::FLOAT_TYPE, sent._d());
    ASSERT_EQ(4u, sent.floatValues().length());
    EXPECT_EQ(floats(values), floats(qvl_CoordinateConverter::makeQvlFloatArray(sent)));

    // An empty array still selects FLOAT_TYPE, just with length 0.
    const EpTypes::DataSequence empty = qvl_CoordinateConverter::makeDataSequence(qvl_Array<float>());
    ASSERT_EQ(EpTypes::FLOAT_TYPE, empty._d());
    EXPECT_EQ(0u, empty.floatValues().length());
}

} // namespace
