// The converters of the well wrappers: enumerations both ways by number,
// quantities and float arrays between the IDL and the library (with the
// units the unit service knows), and coordinates in their systems; with
// their failure texts. A reply carrying an enumerator beyond its
// enumeration never reaches the converters over omniORB (it refuses such a
// reply with MARSHAL), so their refusals of numbers are shown here,
// directly.
#include "core/wire/qvl_DataQuantityConverter.h"
#include "tests/support/PublicFailure.h"
#include "tests/support/DomainTest.h"
#include "wells/qvl_CoordinateConverter.h"
#include "wells/qvl_WellEnumConverter.h"

#include "util/UnitService.h"

#include <qvl/qvl_Unit.h>

#include <EpiWell.hh>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using qvl_test::Failure;
using qvl_test::failureOf;
using Converter = qvl_WellEnumConverter;

// ---- Enumerations ----

// One enumeration: its numbers, and both conversions as numbers.
struct EnumRow {
    // Label streamed after each failed expectation, so a failure names the enumeration it came
    // from.
    const char *name;
    // Numbers that must convert to themselves in each direction the row has. The gaps are
    // deliberate: calculation method leaves out 2, and velocity other type starts at 3; the
    // refusal test below shows those numbers refused.
    std::vector<int> accepted;
    // Converts a wire number to the library's enumeration and returns it as an int. Null when the
    // enumeration only goes to the servers, and the identity test then skips this direction.
    std::function<int(CORBA::ULong)> fromWire;
    // Converts a library number, cast to its enumeration, to the IDL enumerator and returns that
    // as an int. Null when the enumeration only comes from the servers.
    std::function<int(int)> toWire;
};

// Builds the table of enumerations. Every lambda casts the converter's result to int, so both
// directions compare as plain numbers and the test loop stays the same for every enumeration.
std::vector<EnumRow> enumRows()
{
    // The wire lambdas pass a CORBA::ULong, the type in which a reply's enumerator reaches the
    // converters. The library lambdas cast the int to the library enumeration first.
    return {
        {"well depth datum",
         {0, 1, 2, 3, 4, 5, 6},
         [](CORBA::ULong n) { return static_cast<int>(Converter::makeQvlWellDepthDatum(n)); },
         [](int n) {
             // Both casts are needed: the int becomes a qvl_WellBore::WellDepthDatum before
             // conversion, and the EpiWell enumerator that comes back becomes an int again to be
             // compared.
             return static_cast<int>(Converter::makeEpiWellDepthDatum(static_cast<qvl_WellBore::WellDepthDatum>(n)));
         }},
        {"total depth reference",
         {0, 1, 2, 3},
         [](CORBA::ULong n) { return static_cast<int>(Converter::makeQvlTotalDepthReference(n)); },
         [](int n) {
             // The same round of casts as for the depth datum, with the total depth reference
             // types.
             return static_cast<int>(
                 Converter::makeEpiTotalDepthReference(static_cast<qvl_WellBore::TotalDepthReference>(n)));
         }},
        {"depth type",
         {0, 1, 2, 3},
         [](CORBA::ULong n) { return static_cast<int>(Converter::makeQvlDepthType(n)); },
         [](int n) {
             // The library side of the depth type lives in qvl_WellTypes, not in a class of its
             // own.
             return static_cast<int>(Converter::makeEpiWellDepthType(static_cast<qvl_WellTypes::DepthType>(n)));
         }},
        {"index kind",
         {0, 1, 2, 3, 4},
         [](CORBA::ULong n) { return static_cast<int>(Converter::makeQvlIndexKind(n)); },
         [](int n) {
             // Index kinds run from 0 to 4. The refusal test shows 5 and -1 rejected.
             return static_cast<int>(Converter::makeEpiIndexKind(static_cast<qvl_WellLogTrace::IndexKind>(n)));
         }},
        {"trace process state",
         {0, 1, 2, 3, 4, 5, 6},
         [](CORBA::ULong n) { return static_cast<int>(Converter::makeQvlTraceProcessState(n)); },
         [](int n) {
             // Trace process states run from 0 to 6, like the depth datums.
             return static_cast<int>(
                 Converter::makeEpiTraceProcessState(static_cast<qvl_WellLogTrace::TraceProcessState>(n)));
         }},
        {"calculation method (from the servers only)",
         {0, 1, 3, 4, 5},
         [](CORBA::ULong n) { return static_cast<int>(Converter::makeQvlCalculationMethod(n)); },
         nullptr},
        {"pick reference",
         {0, 1, 2, 3, 4, 5, 6},
         [](CORBA::ULong n) { return static_cast<int>(Converter::makeQvlPickReference(n)); },
         [](int n) {
             // Pick references accept 0 to 6. The name check below ties TIME_PICK and OWT to the
             // enumerators of the same name.
             return static_cast<int>(Converter::makeEpiPickReference(static_cast<qvl_WellPick::PickReference>(n)));
         }},
        {"velocity type",
         {0, 1, 2},
         [](CORBA::ULong n) { return static_cast<int>(Converter::makeQvlVelocityType(n)); },
         [](int n) {
             // Velocity types accept only 0 to 2; 3 is refused in both directions.
             return static_cast<int>(Converter::makeEpiVelocityType(static_cast<qvl_WellVelocity::VelocityType>(n)));
         }},
        {"time type",
         {0, 1, 2},
         [](CORBA::ULong n) { return static_cast<int>(Converter::makeQvlTimeType(n)); },
         [](int n) {
             // Time types accept 0 to 2, as velocity types do.
             return static_cast<int>(Converter::makeEpiWellTimeType(static_cast<qvl_WellTypes::TimeType>(n)));
         }},
        {"velocity other type (to the servers only)",
         {3, 4, 5},
         nullptr,
         [](int n) {
             // Only 3, 4 and 5 go out; the refusal rows show that 0, 1, 2 and 6 fail.
             return static_cast<int>(
                 Converter::makeEpiVelocityOtherType(static_cast<qvl_WellVelocity::VelocityOtherType>(n)));
         }},
    };
}

// With accepted {0, 1, 2, 3} in a row, for example, each of the four numbers must come back
// unchanged from fromWire and from toWire, if the row has them.
TEST(WellEnumConverterTest, EveryKnownNumberConvertsToItselfBothWays)
{
    // The table is built anew on each call to enumRows, so the loop walks a temporary vector that
    // lives until the loop ends.
    for (const EnumRow &row : enumRows()) {
        // Each accepted number is checked on its own, and the streamed name and number identify it
        // when it fails.
        for (int number : row.accepted) {
            // A null std::function tests false, so a row with only one direction skips the other.
            if (row.fromWire) {
                // The number goes out as a CORBA::ULong, since the wire side takes unsigned
                // numbers; the refusal test feeds it 4294967295.
                EXPECT_EQ(number, row.fromWire(static_cast<CORBA::ULong>(number))) << row.name << " " << number;
            }
            // Checked apart from fromWire, so a row with only toWire, such as the velocity other
            // type, is still covered.
            if (row.toWire) {
                // The identity must hold with the int handed straight to the lambda, which does
                // its own cast to the library type.
                EXPECT_EQ(number, row.toWire(number)) << row.name << " " << number;
            }
        }
    }
}

// The number test alone cannot tell whether an enumerator of one name reaches the enumerator of
// the same name on the other side. This test pins one name per conversion, in each direction.
TEST(WellEnumConverterTest, TheIdlEnumeratorsConvertToTheLibrarysOfTheSameName)
{
    // An IDL enumerator is passed straight to the wire side, not through a ULong cast.
    EXPECT_EQ(qvl_WellBore::BORE_SURFACE, Converter::makeQvlWellDepthDatum(EpiWell::WellBore::BORE_SURFACE));
    // AVERAGE_ANGLE is one of the accepted calculation methods. BALANCED_TANGENTIAL is refused in
    // the test below.
    EXPECT_EQ(qvl_WellBore::AVERAGE_ANGLE, Converter::makeQvlCalculationMethod(EpiWell::WellBore::AVERAGE_ANGLE));
    // The library enumerator on the left is compared with the converted IDL one.
    EXPECT_EQ(qvl_WellBore::LOGGERS_TOTAL_DEPTH,
              Converter::makeQvlTotalDepthReference(EpiWell::WellBore::LOGGERS_TOTAL_DEPTH));
    // Depth and time types are at namespace level in EpiWell but inside qvl_WellTypes in the
    // library.
    EXPECT_EQ(qvl_WellTypes::TVDSS, Converter::makeQvlDepthType(EpiWell::TVDSS));
    // ZOWT converts from the wire. ZTWT, further down, goes the other way.
    EXPECT_EQ(qvl_WellLogTrace::ZOWT, Converter::makeQvlIndexKind(EpiWell::WellLogTrace::ZOWT));
    // SYNTHETIC checks the wire direction; RAW below checks the library direction.
    EXPECT_EQ(qvl_WellLogTrace::SYNTHETIC, Converter::makeQvlTraceProcessState(EpiWell::WellLogTrace::SYNTHETIC));
    // From here the library enumerator is converted and compared with the IDL one.
    EXPECT_EQ(EpiWell::WellBore::SEA_LEVEL, Converter::makeEpiWellDepthDatum(qvl_WellBore::SEA_LEVEL));
    // TOTAL_DEPTH goes to the IDL enumerator of the same name.
    EXPECT_EQ(EpiWell::WellBore::TOTAL_DEPTH, Converter::makeEpiTotalDepthReference(qvl_WellBore::TOTAL_DEPTH));
    // UNKNOWN_DEPTH reaches EpiWell::UNKNOWN_DEPTH, outside any class.
    EXPECT_EQ(EpiWell::UNKNOWN_DEPTH, Converter::makeEpiWellDepthType(qvl_WellTypes::UNKNOWN_DEPTH));
    // ZTWT, the enumerator also marshalled after the sequences in a later test.
    EXPECT_EQ(EpiWell::WellLogTrace::ZTWT, Converter::makeEpiIndexKind(qvl_WellLogTrace::ZTWT));
    // RAW maps to RAW.
    EXPECT_EQ(EpiWell::WellLogTrace::RAW, Converter::makeEpiTraceProcessState(qvl_WellLogTrace::RAW));
    // Pick references are checked in both directions, with TIME_PICK and OWT.
    EXPECT_EQ(qvl_WellPick::TIME_PICK, Converter::makeQvlPickReference(EpiWell::WellPick::TIME_PICK));
    // The library OWT becomes EpiWell::WellPick::OWT.
    EXPECT_EQ(EpiWell::WellPick::OWT, Converter::makeEpiPickReference(qvl_WellPick::OWT));
    // INTERVAL comes from the wire unchanged.
    EXPECT_EQ(qvl_WellVelocity::INTERVAL, Converter::makeQvlVelocityType(EpiWell::WellVelocity::INTERVAL));
    // EFFECTIVE goes out unchanged.
    EXPECT_EQ(EpiWell::WellVelocity::EFFECTIVE, Converter::makeEpiVelocityType(qvl_WellVelocity::EFFECTIVE));
    // VI is one of the velocity other types that are accepted.
    EXPECT_EQ(EpiWell::WellVelocity::VI, Converter::makeEpiVelocityOtherType(qvl_WellVelocity::VI));
    // TWO_WAY_TIME from the wire lands in qvl_WellTypes.
    EXPECT_EQ(qvl_WellTypes::TWO_WAY_TIME, Converter::makeQvlTimeType(EpiWell::TWO_WAY_TIME));
    // UNKNOWN_TIME goes out as EpiWell::UNKNOWN_TIME.
    EXPECT_EQ(EpiWell::UNKNOWN_TIME, Converter::makeEpiWellTimeType(qvl_WellTypes::UNKNOWN_TIME));
}

// One expected refusal: a call that must throw, and the texts of the failure it must produce.
struct RefusalRow {
    // Calls one converter with a number outside its enumeration; failureOf runs it and captures
    // what it throws.
    std::function<void()> convert;
    // The converter method's name, spliced into the first cause text.
    const char *member;
    // The outer message, which names the conversion and its direction.
    const char *message;
    // For example "The wellDepthDatum couldn't be mapped. 7", where the number is the one refused.
    std::string cause; // the phrase and the number
};

// Each refusal must be a qvl_SystemException whose message names the conversion and whose causes
// name the method, then the phrase and the number.
TEST(WellEnumConverterTest, UnknownNumbersFailWithTheMembersMessageOverPhraseAndNumber)
{
    // The "to" texts are for conversions from EpiWell to the library, and the "from" texts for the
    // reverse. Each text keeps its closing space, as the converter writes it.
    const char *const toDatum =
        "Couldn't convert the EpiWell::WellBore::WellDepthDatum to qvl_WellBore::WellDepthDatum. ";
    // The reverse direction swaps the two type names.
    const char *const fromDatum =
        "Couldn't convert the qvl_WellBore::WellDepthDatum to EpiWell::WellBore::WellDepthDatum. ";
    const char *const toReference =
        "Couldn't convert the EpiWell::WellBore::TotalDepthReference to qvl_WellBore::TotalDepthReference. ";
    const char *const fromReference =
        "Couldn't convert the qvl_WellBore::TotalDepthReference to EpiWell::WellBore::TotalDepthReference. ";
    // The texts for index kinds.
    const char *const toKind = "Couldn't convert the EpiWell::WellLogTrace::IndexKind to qvl_WellLogTrace::IndexKind. ";
    const char *const fromKind =
        "Couldn't convert the qvl_WellLogTrace::IndexKind to EpiWell::WellLogTrace::IndexKind. ";
    // Split over two literals only for line length; the compiler joins them.
    const char *const toState = "Couldn't convert the EpiWell::WellLogTrace::TraceProcessState to "
                                "qvl_WellLogTrace::TraceProcessState. ";
    const char *const fromState = "Couldn't convert the qvl_WellLogTrace::TraceProcessState to "
                                  "EpiWell::WellLogTrace::TraceProcessState. ";
    // The texts for pick references.
    const char *const toPick = "Couldn't convert the EpiWell::WellPick::PickReference to qvl_WellPick::PickReference. ";
    const char *const fromPick =
        "Couldn't convert the qvl_WellPick::PickReference to EpiWell::WellPick::PickReference. ";
    // The texts for velocity types.
    const char *const toVelocity =
        "Couldn't convert the EpiWell::WellVelocity::VelocityType to qvl_WellVelocity::VelocityType. ";
    const char *const fromVelocity =
        "Couldn't convert the qvl_WellVelocity::VelocityType to EpiWell::WellVelocity::VelocityType. ";
    // The velocity other type goes to the servers only, so it has only a "from" text.
    const char *const fromOther =
        "Couldn't convert the qvl_WellVelocity::VelocityOtherType to EpiWell::WellVelocity::VelocityOtherType. ";
    // Time types sit directly under EpiWell and qvl_WellTypes.
    const char *const toTime = "Couldn't convert the EpiWell::TimeType to qvl_WellTypes::TimeType. ";
    const char *const fromTime = "Couldn't convert the qvl_WellTypes::TimeType to EpiWell::TimeType. ";
    using Other = qvl_WellVelocity::VelocityOtherType;
    // The rows probe each range just past its ends. The wire side gets one past the last accepted
    // number and, for the depth datum, the largest ULong, 4294967295. The library side gets one
    // past the last and -1, cast to the enumeration. The depth type's library cause reads "The
    // given DepthType" and is pinned as it stands.
    const std::vector<RefusalRow> rows = {
        {[] { Converter::makeQvlWellDepthDatum(CORBA::ULong(7)); }, "makeQvlWellDepthDatum", toDatum,
         "The wellDepthDatum couldn't be mapped. 7"},
        {[] { Converter::makeQvlWellDepthDatum(CORBA::ULong(4294967295u)); }, "makeQvlWellDepthDatum", toDatum,
         "The wellDepthDatum couldn't be mapped. 4294967295"},
        {[] { Converter::makeEpiWellDepthDatum(static_cast<qvl_WellBore::WellDepthDatum>(7)); },
         "makeEpiWellDepthDatum", fromDatum, "The wellDepthDatum couldn't be mapped. 7"},
        {[] { Converter::makeEpiWellDepthDatum(static_cast<qvl_WellBore::WellDepthDatum>(-1)); },
         "makeEpiWellDepthDatum", fromDatum, "The wellDepthDatum couldn't be mapped. -1"},
        {[] { Converter::makeQvlCalculationMethod(EpiWell::WellBore::BALANCED_TANGENTIAL); },
         "makeQvlCalculationMethod",
         "Couldn't convert the EpiWell::WellBore::CalculationMethod to qvl_WellBore::CalculationMethod. ",
         "The calculationMethod couldn't be mapped. 2"},
        {[] { Converter::makeQvlCalculationMethod(CORBA::ULong(6)); }, "makeQvlCalculationMethod",
         "Couldn't convert the EpiWell::WellBore::CalculationMethod to qvl_WellBore::CalculationMethod. ",
         "The calculationMethod couldn't be mapped. 6"},
        {[] { Converter::makeQvlTotalDepthReference(CORBA::ULong(4)); }, "makeQvlTotalDepthReference", toReference,
         "The totalDepthReference couldn't be mapped. 4"},
        {[] { Converter::makeEpiTotalDepthReference(static_cast<qvl_WellBore::TotalDepthReference>(4)); },
         "makeEpiTotalDepthReference", fromReference, "The totalDepthReference couldn't be mapped. 4"},
        {[] { Converter::makeEpiTotalDepthReference(static_cast<qvl_WellBore::TotalDepthReference>(-1)); },
         "makeEpiTotalDepthReference", fromReference, "The totalDepthReference couldn't be mapped. -1"},
        {[] { Converter::makeQvlDepthType(CORBA::ULong(4)); }, "makeQvlDepthType",
         "Couldn't convert the EpiWell::DepthType to qvl_WellTypes::DepthType. ",
         "The depthType couldn't be mapped. 4"},
        {[] { Converter::makeEpiWellDepthType(static_cast<qvl_WellTypes::DepthType>(4)); }, "makeEpiWellDepthType",
         "Couldn't convert the qvl_WellTypes::DepthType to EpiWell::DepthType. ",
         "The given DepthType couldn't be mapped. 4"},
        {[] { Converter::makeEpiWellDepthType(static_cast<qvl_WellTypes::DepthType>(-1)); }, "makeEpiWellDepthType",
         "Couldn't convert the qvl_WellTypes::DepthType to EpiWell::DepthType. ",
         "The given DepthType couldn't be mapped. -1"},
        {[] { Converter::makeQvlIndexKind(CORBA::ULong(5)); }, "makeQvlIndexKind", toKind,
         "The indexKind couldn't be mapped. 5"},
        {[] { Converter::makeEpiIndexKind(static_cast<qvl_WellLogTrace::IndexKind>(5)); }, "makeEpiIndexKind", fromKind,
         "The indexKind couldn't be mapped. 5"},
        {[] { Converter::makeEpiIndexKind(static_cast<qvl_WellLogTrace::IndexKind>(-1)); }, "makeEpiIndexKind",
         fromKind, "The indexKind couldn't be mapped. -1"},
        {[] { Converter::makeQvlTraceProcessState(CORBA::ULong(7)); }, "makeQvlTraceProcessState", toState,
         "The traceProcessState couldn't be mapped. 7"},
        {[] { Converter::makeEpiTraceProcessState(static_cast<qvl_WellLogTrace::TraceProcessState>(7)); },
         "makeEpiTraceProcessState", fromState, "The traceProcessState couldn't be mapped. 7"},
        {[] { Converter::makeEpiTraceProcessState(static_cast<qvl_WellLogTrace::TraceProcessState>(-1)); },
         "makeEpiTraceProcessState", fromState, "The traceProcessState couldn't be mapped. -1"},
        {[] { Converter::makeQvlPickReference(CORBA::ULong(7)); }, "makeQvlPickReference", toPick,
         "The pickReference couldn't be mapped. 7"},
        {[] { Converter::makeEpiPickReference(static_cast<qvl_WellPick::PickReference>(7)); }, "makeEpiPickReference",
         fromPick, "The pickReference couldn't be mapped. 7"},
        {[] { Converter::makeEpiPickReference(static_cast<qvl_WellPick::PickReference>(-1)); }, "makeEpiPickReference",
         fromPick, "The pickReference couldn't be mapped. -1"},
        {[] { Converter::makeQvlVelocityType(CORBA::ULong(3)); }, "makeQvlVelocityType", toVelocity,
         "The velocityType couldn't be mapped. 3"},
        {[] { Converter::makeEpiVelocityType(static_cast<qvl_WellVelocity::VelocityType>(3)); }, "makeEpiVelocityType",
         fromVelocity, "The velocityType couldn't be mapped. 3"},
        {[] { Converter::makeEpiVelocityType(static_cast<qvl_WellVelocity::VelocityType>(-1)); }, "makeEpiVelocityType",
         fromVelocity, "The velocityType couldn't be mapped. -1"},
        {[] { Converter::makeEpiVelocityOtherType(static_cast<Other>(0)); }, "makeEpiVelocityOtherType", fromOther,
         "The velocityOtherType couldn't be mapped. 0"},
        {[] { Converter::makeEpiVelocityOtherType(static_cast<Other>(1)); }, "makeEpiVelocityOtherType", fromOther,
         "The velocityOtherType couldn't be mapped. 1"},
        {[] { Converter::makeEpiVelocityOtherType(static_cast<Other>(2)); }, "makeEpiVelocityOtherType", fromOther,
         "The velocityOtherType couldn't be mapped. 2"},
        {[] { Converter::makeEpiVelocityOtherType(static_cast<Other>(6)); }, "makeEpiVelocityOtherType", fromOther,
         "The velocityOtherType couldn't be mapped. 6"},
        {[] { Converter::makeQvlTimeType(CORBA::ULong(3)); }, "makeQvlTimeType", toTime,
         "The timeType couldn't be mapped. 3"},
        {[] { Converter::makeEpiWellTimeType(static_cast<qvl_WellTypes::TimeType>(3)); }, "makeEpiWellTimeType",
         fromTime, "The timeType couldn't be mapped. 3"},
        {[] { Converter::makeEpiWellTimeType(static_cast<qvl_WellTypes::TimeType>(-1)); }, "makeEpiWellTimeType",
         fromTime, "The timeType couldn't be mapped. -1"},
    };
    // For each row the expected Failure is built from the class name, the row's message, and two
    // causes. The first cause names the method, for example
    // "...qvl_WellEnumConverter::makeQvlTimeType method. ". The second is the row's cause, which
    // is also streamed so that a failing row can be identified.
    for (const RefusalRow &row : rows) {
        // The extra parentheses keep the braces' commas from being read as EXPECT_EQ macro
        // arguments.
        EXPECT_EQ((Failure{"qvl_SystemException",
                           row.message,
                           {std::string("Caught an qvl_SystemException exception in the qvl_WellEnumConverter::") +
                                row.member + " method. ",
                            row.cause}}),
                  failureOf(row.convert))
            << row.cause;
    }
}

// ---- Values and sequences: no server ----

// One element type: a value and a sequence of it, and the floats expected.
struct ElementRow {
    // The element type and what the row shows, printed when an expectation fails.
    const char *name;
    // Sets one branch of the DataValue union, which also sets its discriminator. The same lambda
    // fills the value of an EpiTypes::DataQuantity later on.
    std::function<void(EpTypes::DataValue &)> value;
    // The float that value must convert to, a single number the converter must reach exactly.
    float valueExpected;
    // Sets one branch of the DataSequence union. It is reused for bare sequences, for quantities,
    // and for the members of sequences of sequences.
    std::function<void(EpTypes::DataSequence &)> sequence;
    // The floats the sequence must convert to, in order.
    std::vector<float> sequenceExpected;
};

// Builds an IDL sequence of the given type from a brace list. Seq is named explicitly because it
// cannot be deduced from the list.
template <class Seq, class Element>
Seq sequenceOf(std::initializer_list<Element> elements)
{
    // A default-constructed IDL sequence starts with length zero.
    Seq sequence;
    // The length is set before indexing, so that every index below it is valid.
    sequence.length(static_cast<CORBA::ULong>(elements.size()));
    // Counts the position the next element goes to.
    CORBA::ULong i = 0;
    // Each element is copied into the next position, in the order of the list.
    for (Element element : elements)
        sequence[i++] = element;
    // Returned by value; for an empty list the sequence keeps length zero.
    return sequence;
}

// The one table of element types, with its expected floats worked out. Byte values read as signed:
// 128 gives -128 and 200 gives 200 - 256 = -56. Unsigned bytes keep 255. Long 16777217 is 2^24 +
// 1, which a float cannot hold, so it becomes 16777216. Doubles are rounded to the nearest float.
std::vector<ElementRow> elementRows()
{
    return {
        {"BYTE_TYPE: signed bytes",
         [](EpTypes::DataValue &v) { v.byteValue(255); },
         -1.0f,
         [](EpTypes::DataSequence &s) {
             // The octets 128, 200 and 255 are the ones whose signed reading differs from their
             // unsigned one.
             s.byteValues(sequenceOf<DosTypes::ByteSeq, CORBA::Octet>({0, 127, 128, 200, 255}));
         },
         {0.0f, 127.0f, -128.0f, -56.0f, -1.0f}},
        {"UBYTE_TYPE: unsigned bytes",
         [](EpTypes::DataValue &v) { v.ubyteValue(static_cast<CORBA::Char>(255)); },
         255.0f,
         [](EpTypes::DataSequence &s) {
             // CORBA::Char is the element of the unsigned byte sequence; the same numbers convert
             // unchanged here.
             s.ubyteValues(sequenceOf<EpTypes::UByteSeq, CORBA::Char>({0, 127, 128, 200, 255}));
         },
         {0.0f, 127.0f, 128.0f, 200.0f, 255.0f}},
        {"SHORT_TYPE",
         [](EpTypes::DataValue &v) { v.shortValue(-32768); },
         -32768.0f,
         [](EpTypes::DataSequence &s) {
             // The extremes of a short, -1 and 32767, convert exactly.
             s.shortValues(sequenceOf<DosTypes::ShortSeq, CORBA::Short>({-1, 32767}));
         },
         {-1.0f, 32767.0f}},
        {"LONG_TYPE to the nearest float",
         [](EpTypes::DataValue &v) { v.longValue(16777217); },
         16777216.0f,
         [](EpTypes::DataSequence &s) {
             // Written as -2147483647 - 1 because 2147483648 does not fit an int, so the literal
             // -2147483648 would not have type int. The smallest long is -2^31, which a float
             // holds exactly.
             s.longValues(sequenceOf<DosTypes::LongSeq, CORBA::Long>({16777217, -2147483647 - 1}));
         },
         {16777216.0f, -2147483648.0f}},
        {"FLOAT_TYPE unchanged",
         [](EpTypes::DataValue &v) { v.floatValue(-999.25f); },
         -999.25f,
         [](EpTypes::DataSequence &s) {
             // Floats are passed through, negative zero included.
             s.floatValues(sequenceOf<DosTypes::FloatSeq, CORBA::Float>({1.5f, -0.0f}));
         },
         {1.5f, -0.0f}},
        {"DOUBLE_TYPE rounded",
         [](EpTypes::DataValue &v) { v.doubleValue(0.1); },
         0.1f,
         [](EpTypes::DataSequence &s) {
             // 1e10 as a double rounds to the same float as 1e10f, so the comparison is exact.
             s.doubleValues(sequenceOf<DosTypes::DoubleSeq, CORBA::Double>({0.1, 1e10}));
         },
         {0.1f, 1e10f}},
    };
}

// Copies a qvl_Array into a std::vector, so whole arrays compare with EXPECT_EQ and are printed
// when they differ.
std::vector<float> floats(const qvl_Array<float> &array)
{
    // An empty array gives an empty vector.
    std::vector<float> result;
    // Reads through size() and the index operator only.
    for (unsigned int i = 0; i < array.size(); ++i)
        result.push_back(array[i]);
    // Returned by value, so the vector does not depend on the array's storage.
    return result;
}

// A DataValue through makeQvlFloat and a DataSequence through makeQvlFloatArray must give the same
// floats for each element type, from the one table.
TEST(DataQuantityConverterTest, ValuesAndSequencesOfEveryElementTypeFollowOneRule)
{
    // The same table later drives the quantity tests, so the rule stays one.
    for (const ElementRow &row : elementRows()) {
        // Filled by the row's lambda before it is converted.
        EpTypes::DataValue value;
        row.value(value);
        // For example, the byte 255 must come back as -1.0f.
        EXPECT_EQ(row.valueExpected, qvl_DataQuantityConverter::makeQvlFloat(value)) << row.name;
        // Bare sequences (a velocity's anisotropy factors) read alike.
        EpTypes::DataSequence sequence;
        // The sequence's branch and elements come from the row.
        row.sequence(sequence);
        // The array converter is compared through floats(), element by element.
        EXPECT_EQ(row.sequenceExpected, floats(qvl_CoordinateConverter::makeQvlFloatArray(sequence))) << row.name;
    }
    // An empty sequence whose branch is set to doubles.
    EpTypes::DataSequence empty;
    // Setting the branch with an empty sequence gives the union a discriminator but no elements.
    empty.doubleValues(DosTypes::DoubleSeq());
    // An empty double sequence converts to an empty float array.
    EXPECT_EQ(0u, qvl_CoordinateConverter::makeQvlFloatArray(empty).size());
}

// makeDataSequence always sends the float branch, and reading that sequence back gives the same
// floats.
TEST(DataQuantityConverterTest, FloatArraysGoOutAsOneFloatSequence)
{
    // Four floats, among them 3e7f and 1.05f, so the round trip is checked on values that are not
    // small whole numbers.
    qvl_Array<float> values;
    // addElement appends each value in order.
    for (float v : {1.0f, -2.5f, 3e7f, 1.05f})
        values.addElement(v);
    // The converter from floats to the wire.
    const EpTypes::DataSequence sent = qvl_CoordinateConverter::makeDataSequence(values);
    // The float branch is required whatever the values are; ASSERT stops the test here, because
    // reading floatValues() of another branch would be invalid.
    ASSERT_EQ(EpTypes::FLOAT_TYPE, sent._d());
    // One wire element per array element.
    ASSERT_EQ(4u, sent.floatValues().length());
    // The round trip must give back the same floats in the same order.
    EXPECT_EQ(floats(values), floats(qvl_CoordinateConverter::makeQvlFloatArray(sent)));

    // An empty array must still produce a sequence with the float branch set.
    const EpTypes::DataSequence none = qvl_CoordinateConverter::makeDataSequence(qvl_Array<float>());
    // Even with nothing to send, the discriminator is FLOAT_TYPE.
    ASSERT_EQ(EpTypes::FLOAT_TYPE, none._d());
    // And that float sequence has no elements.
    EXPECT_EQ(0u, none.floatValues().length());
}

// ---- Quantities and coordinates: the unit service and systems of the
// domain fixture ----

class WellConverterTest : public qvl_test::DomainTest {
protected:
    // Fetches a testbed Unit object by its testbed name, such as "metre", and returns a reference
    // to it.
    static EpUnitOfMeasureService::Unit_ptr unitNamed(const char *name)
    {
        // The fixture's testbed client resolves the name and narrows it to the Unit interface.
        return qvl_testbed_client::object<EpUnitOfMeasureService::Unit>(name);
    }

    // Returns "nil" for a nil reference, so that a mismatch prints something readable instead of
    // making a call on nil.
    static std::string acronymOf(EpUnitOfMeasureService::Unit_ptr unit)
    {
        // A nil unit must not be asked anything, so it is checked before the acronym is requested.
        if (CORBA::is_nil(unit))
            return "nil";
        // A remote call. The String_var frees the returned string when it leaves scope.
        CORBA::String_var acronym = unit->acronym();
        // The string is copied into the std::string before the String_var releases it.
        return acronym.in();
    }
};

// The element table again, now wrapped as quantities. The metre unit must give the acronym "m",
// and a non-nil unit, for a single value. The foot unit must give "ft" for a sequence.
TEST_F(WellConverterTest, QuantitiesOfEveryElementTypeCarryTheServersUnit)
{
    for (const ElementRow &row : elementRows()) {
        // A quantity is built anew for each row.
        EpiTypes::DataQuantity quantity;
        // The quantity's value is a DataValue, so the row's value lambda fills it as it does a
        // bare one.
        row.value(quantity.value);
        // The measure is the testbed's metre.
        quantity.measure = unitNamed("metre");
        // A single value, converted with its unit.
        const qvl_FloatQuantity single = qvl_DataQuantityConverter::makeQvlFloatQuantity(quantity);
        // The values follow the same rule as bare values.
        EXPECT_EQ(row.valueExpected, single.value) << row.name;
        // The unit's acronym is "m".
        EXPECT_STREQ("m", single.unit.getAcronym().value());
        // A measure that is set must give a unit that is not nil.
        EXPECT_FALSE(single.unit.isNil());

        // A quantities object is built anew for each row.
        EpiTypes::DataQuantities quantities;
        // Its values are a DataSequence, filled by the same sequence lambda.
        row.sequence(quantities.values);
        // The measure here is a different unit from the single value's.
        quantities.measure = unitNamed("foot");
        // A sequence of values, converted with its unit.
        const qvl_FloatQuantities several = qvl_DataQuantityConverter::makeQvlFloatQuantities(quantities);
        // The floats come out as in the bare sequence test.
        EXPECT_EQ(row.sequenceExpected, floats(several.values)) << row.name;
        // The unit's acronym is "ft".
        EXPECT_STREQ("ft", several.unit.getAcronym().value());
    }
}

// Four values under one measure must cost a single acronym request, not one per value.
TEST_F(WellConverterTest, AMeasureIsAskedForItsAcronymOncePerConversion)
{
    EpiTypes::DataQuantities quantities;
    // Four floats in one sequence.
    quantities.values.floatValues(sequenceOf<DosTypes::FloatSeq, CORBA::Float>({1, 2, 3, 4}));
    // The measure whose acronym requests are counted.
    quantities.measure = unitNamed("metre");
    // The result is discarded; only the requests it made matter here.
    qvl_DataQuantityConverter::makeQvlFloatQuantities(quantities);
    // Counts the acronym requests the testbed's metre received: exactly one.
    EXPECT_EQ(1u, requests("metre", "_get_acronym"));
}

// When the caller passes the unit it expects and the server's measure is that unit, the conversion
// makes no request. When they differ, or no unit is passed, the measure's own acronym is asked for
// and wins.
TEST_F(WellConverterTest, AnAnswerInTheUnitAskedNeedsNoRequest)
{
    // Units looked up in the library before the journal is cleared, so the lookups are not
    // counted.
    const qvl_Unit metre = qvl_Unit::getUnit("m");
    const qvl_Unit foot = qvl_Unit::getUnit("ft");
    // A sequence and a single value, both in metres.
    EpiTypes::DataQuantities quantities;
    quantities.values.floatValues(sequenceOf<DosTypes::FloatSeq, CORBA::Float>({1, 2}));
    quantities.measure = unitNamed("metre");
    EpiTypes::DataQuantity quantity;
    quantity.value.floatValue(3.0f);
    quantity.measure = unitNamed("metre");
    // Clears what earlier steps put in the journal, so only the conversions below are checked.
    control_->clearJournal();
    // Metre asked and metre answered: the result is in "m".
    EXPECT_STREQ("m", qvl_DataQuantityConverter::makeQvlFloatQuantities(quantities, metre).unit.getAcronym().value());
    // The same holds for a single value.
    EXPECT_STREQ("m", qvl_DataQuantityConverter::makeQvlFloatQuantity(quantity, metre).unit.getAcronym().value());
    // Neither call reached any server.
    EXPECT_TRUE(journal().empty());
    // An answer in another unit than the one asked names its own.
    EXPECT_STREQ("m", qvl_DataQuantityConverter::makeQvlFloatQuantities(quantities, foot).unit.getAcronym().value());
    // An empty qvl_Unit as the expected unit also leads to the measure being asked.
    EXPECT_STREQ("m", qvl_DataQuantityConverter::makeQvlFloatQuantity(quantity, qvl_Unit()).unit.getAcronym().value());
    // Only the two mismatched calls asked metre for its acronym.
    EXPECT_EQ(2u, requests("metre", "_get_acronym"));

    // Taken, the values leave their memory behind, the unit stays.
    const qvl_FloatQuantities taken = qvl_DataQuantityConverter::takeQvlFloatQuantities(quantities, metre);
    // The taken floats are the ones that were sent.
    EXPECT_EQ((std::vector<float>{1, 2}), floats(taken.values));
    // The unit is still "m".
    EXPECT_STREQ("m", taken.unit.getAcronym().value());
    // The float branch stays set in the source.
    ASSERT_EQ(EpTypes::FLOAT_TYPE, quantities.values._d());
    // But the source's float sequence is now empty.
    EXPECT_EQ(0u, quantities.values.floatValues().length());
    // The measure is left in place by the take.
    EXPECT_FALSE(CORBA::is_nil(quantities.measure.in()));
}

// Without a measure each member has its own result. A single value gets a nil unit whose acronym
// is "". A sequence gets a non-nil "unitless" unit. A sequence of sequences gets a nil unit.
TEST_F(WellConverterTest, NilMeasuresGiveEachMembersOwnUnit)
{
    EpiTypes::DataQuantity quantity;
    quantity.value.floatValue(3.0f);
    // No measure is set on the single quantity.
    const qvl_FloatQuantity single = qvl_DataQuantityConverter::makeQvlFloatQuantity(quantity);
    // The unit is nil.
    EXPECT_TRUE(single.unit.isNil());
    // The empty acronym of the nil unit.
    EXPECT_STREQ("", single.unit.getAcronym().value());
    // The value converts regardless of the unit.
    EXPECT_EQ(3.0f, single.value);

    EpiTypes::DataQuantities quantities;
    // An empty float sequence and no measure.
    quantities.values.floatValues(DosTypes::FloatSeq());
    const qvl_FloatQuantities several = qvl_DataQuantityConverter::makeQvlFloatQuantities(quantities);
    // Unlike the single value, the sequence's unit is "unitless".
    EXPECT_STREQ("unitless", several.unit.getAcronym().value());
    // And that unit is not nil.
    EXPECT_FALSE(several.unit.isNil());
    // No values come out.
    EXPECT_EQ(0u, several.values.size());

    EpiTypes::DataQuantitiesSeq sequences;
    // No members and no measure.
    sequences.values.length(0);
    // A sequence of sequences with nothing in it.
    const qvl_FloatQuantitiesSeq none = qvl_DataQuantityConverter::makeQvlFloatQuantitiesSeq(sequences);
    // Here the unit is nil, as for the single value.
    EXPECT_TRUE(none.unit.isNil());
    // An empty outer array.
    EXPECT_EQ(0u, none.values.size());
}

// Each member of a sequence of sequences carries its own element type, and each must convert by
// the table's rule while all share the outer measure.
TEST_F(WellConverterTest, SequencesOfSequencesConvertEachByItsOwnElementType)
{
    // The table is kept so that each member's expected floats can be looked up by index.
    const std::vector<ElementRow> rows = elementRows();
    EpiTypes::DataQuantitiesSeq sequences;
    // One measure for all members.
    sequences.measure = unitNamed("second");
    // One member per element type.
    sequences.values.length(static_cast<CORBA::ULong>(rows.size()));
    // Member i gets the element type of row i.
    for (CORBA::ULong i = 0; i < rows.size(); ++i)
        rows[i].sequence(sequences.values[i]);
    // Converts all members at once.
    const qvl_FloatQuantitiesSeq converted = qvl_DataQuantityConverter::makeQvlFloatQuantitiesSeq(sequences);
    // Every member shares the unit "s".
    EXPECT_STREQ("s", converted.unit.getAcronym().value());
    // ASSERT, because the loop below indexes converted.values by the rows.
    ASSERT_EQ(rows.size(), converted.values.size());
    // Each member is compared with the expected floats of its row.
    for (unsigned int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].sequenceExpected, floats(converted.values[i])) << rows[i].name;
}

// Quantities read straight from a reply's bytes (as the direct calls of
// the bulk readers read them) convert as those the stubs decode: every
// element type by the one rule, floats handed out where they landed, the
// unit by its acronym; a count beyond the bytes is refused before any
// memory is planned for it.
TEST_F(WellConverterTest, QuantitiesReadInPlaceConvertAsTheStubsReadThem)
{
    // The element table again; each row is read back from marshalled bytes.
    const std::vector<ElementRow> rows = elementRows();
    // The combined sequence, whose members are filled inside the loop.
    EpiTypes::DataQuantitiesSeq sequences;
    sequences.measure = unitNamed("second");
    sequences.values.length(static_cast<CORBA::ULong>(rows.size()));
    // The total number of values across all members, to be compared with valueCount().
    std::uint64_t values = 0;
    for (CORBA::ULong i = 0; i < rows.size(); ++i) {
        const ElementRow &row = rows[i];
        // Each row is also sent alone as a quantities object.
        EpiTypes::DataQuantities quantities;
        // The row's sequence is in its element type.
        row.sequence(quantities.values);
        quantities.measure = unitNamed("foot");
        // An in-memory CDR buffer. In omniORB, value >>= stream marshals into it and value <<=
        // stream reads from it.
        cdrMemoryStream reply;
        // Marshals the quantities as a reply would carry them.
        quantities >>= reply;
        // The reader of quantities from the bytes.
        qvl_ReceivedQuantities received;
        // Reads the quantities from the stream.
        received.read(reply);
        // The reader has already turned the row's elements into floats.
        EXPECT_EQ(row.sequenceExpected, floats(received.values.floats)) << row.name;
        // Converts what was read into a quantity of floats with its unit.
        const qvl_FloatQuantities converted = qvl_DataQuantityConverter::makeQvlFloatQuantities(received);
        // A count of two means the converted array and the reader's share one storage, the floats
        // "handed out where they landed".
        EXPECT_EQ(2u, converted.values.count()) << row.name << ": the values read were copied";
        // The converted floats are those expected.
        EXPECT_EQ(row.sequenceExpected, floats(converted.values)) << row.name;
        // The acronym "ft" comes from the measure read.
        EXPECT_STREQ("ft", converted.unit.getAcronym().value());
        // The same row also fills member i of the combined sequence.
        row.sequence(sequences.values[i]);
        // Adds the row's length to the total.
        values += row.sequenceExpected.size();
    }

    // The combined sequence is sent as one reply.
    cdrMemoryStream reply;
    // Marshals the sequence of sequences.
    sequences >>= reply;
    // The reader for sequences of sequences.
    qvl_ReceivedQuantitiesSeq received;
    // Reads them from the stream.
    received.read(reply);
    // valueCount() is the sum of the members' lengths, counted in 64 bits.
    EXPECT_EQ(values, received.valueCount());
    // Converts what was read.
    const qvl_FloatQuantitiesSeq converted = qvl_DataQuantityConverter::makeQvlFloatQuantitiesSeq(received);
    // All members share the unit "s".
    EXPECT_STREQ("s", converted.unit.getAcronym().value());
    // As many members as rows.
    ASSERT_EQ(rows.size(), converted.values.size());
    // Each member follows its row's rule.
    for (unsigned int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].sequenceExpected, floats(converted.values[i])) << rows[i].name;

    // No measure: each member's own unit, as from the stubs.
    EpiTypes::DataQuantities bare;
    // An empty float sequence with no measure.
    bare.values.floatValues(DosTypes::FloatSeq());
    // Its own buffer.
    cdrMemoryStream bareReply;
    // Marshals it.
    bare >>= bareReply;
    // The reader for it.
    qvl_ReceivedQuantities bareReceived;
    // Reads it.
    bareReceived.read(bareReply);
    // As from the stubs, a missing measure gives "unitless".
    EXPECT_STREQ("unitless", qvl_DataQuantityConverter::makeQvlFloatQuantities(bareReceived).unit.getAcronym().value());

    // Counts beyond the bytes that follow them.
    cdrMemoryStream lyingFloats;
    // The float branch.
    EpTypes::FLOAT_TYPE >>= lyingFloats;
    // 2^28 floats would be 2^30 bytes, but a single float follows.
    CORBA::ULong(1u << 28) >>= lyingFloats;
    // The single float that follows.
    CORBA::Float(1.0f) >>= lyingFloats;
    // One reader is reused for every lying stream below.
    qvl_ReceivedValues lying;
    // The count is refused with MARSHAL.
    EXPECT_THROW(lying.read(lyingFloats), CORBA::MARSHAL);
    // 2^29 doubles are 2^32 bytes: beyond any reply, however the sum is
    // taken.
    for (CORBA::ULong claimed : {1u << 28, 1u << 29, 0xffffffffu}) {
        // A fresh stream for each claimed count.
        cdrMemoryStream lyingDoubles;
        // The double branch.
        EpTypes::DOUBLE_TYPE >>= lyingDoubles;
        // Only the count follows, with no elements at all.
        claimed >>= lyingDoubles;
        // The claimed count is streamed if the refusal is missing.
        EXPECT_THROW(lying.read(lyingDoubles), CORBA::MARSHAL) << claimed;
    }
    // A count of members with nothing after it.
    cdrMemoryStream lyingRuns;
    // 2^30 members.
    CORBA::ULong(1u << 30) >>= lyingRuns;
    // The sequence reader.
    qvl_ReceivedQuantitiesSeq lyingSeq;
    // Refused with MARSHAL before any member is read.
    EXPECT_THROW(lyingSeq.read(lyingRuns), CORBA::MARSHAL);
}

// Sequences of a reply keep their places whatever lies between them, and
// one longer than the pieces its elements are converted in comes whole:
// empty sequences, a long one of shorts, an empty one of doubles, a byte.
TEST_F(WellConverterTest, SequencesReadInPlaceKeepTheirPlacesAndValues)
{
    // 10007 shorts, more than the pieces the elements are converted in, so the sequence must come
    // whole.
    const CORBA::ULong longRun = 10007;
    // The constructor's argument sets the maximum; the length set next gives the elements.
    DosTypes::ShortSeq shorts(longRun);
    // Without setting the length the sequence would have no elements to index.
    shorts.length(longRun);
    std::vector<float> expectedShorts;
    // Each short and the float expected of it.
    for (CORBA::ULong i = 0; i < longRun; ++i) {
        // i % 65536 - 32768 starts at -32768 for i = 0 and reaches -22762 for the last index,
        // 10006.
        shorts[i] = static_cast<CORBA::Short>(static_cast<int>(i % 65536) - 32768);
        // A short converts to a float exactly.
        expectedShorts.push_back(static_cast<float>(shorts[i]));
    }
    // Five members with an empty member between each pair of non-empty ones.
    EpiTypes::DataQuantitiesSeq sequences;
    // Five members.
    sequences.values.length(5);
    // Empty floats.
    sequences.values[0].floatValues(DosTypes::FloatSeq());
    // The long run of shorts.
    sequences.values[1].shortValues(shorts);
    // Empty doubles.
    sequences.values[2].doubleValues(DosTypes::DoubleSeq());
    // A single byte, 200.
    sequences.values[3].byteValues(sequenceOf<DosTypes::ByteSeq, CORBA::Octet>({200}));
    // Empty unsigned bytes at the end.
    sequences.values[4].ubyteValues(EpTypes::UByteSeq());
    // The reply buffer.
    cdrMemoryStream reply;
    // Marshals the sequence of sequences.
    sequences >>= reply;
    // An enumerator marshalled after the sequences shows where the reader stops.
    EpiWell::WellLogTrace::ZTWT >>= reply;

    // The sequence reader.
    qvl_ReceivedQuantitiesSeq received;
    // Reads the sequences from the stream.
    received.read(reply);
    // Starts at ZMD, which differs from ZTWT, so the check cannot pass unless the enumerator is
    // read.
    EpiWell::WellLogTrace::IndexKind after = EpiWell::WellLogTrace::ZMD;
    // Reads what comes after the sequences.
    after <<= reply;
    EXPECT_EQ(EpiWell::WellLogTrace::ZTWT, after) << "the reader did not end where the sequences end";
    // 10007 shorts plus one byte give 10008 values.
    EXPECT_EQ(std::uint64_t{longRun} + 1, received.valueCount());
    // Converts what was read.
    const qvl_FloatQuantitiesSeq converted = qvl_DataQuantityConverter::makeQvlFloatQuantitiesSeq(received);
    // With no measure, the unit is nil.
    EXPECT_TRUE(converted.unit.isNil());
    // All five members are there.
    ASSERT_EQ(5u, converted.values.size());
    // The empty floats member.
    EXPECT_EQ(0u, converted.values[0].size());
    // The shorts member, compared with expectedShorts.
    EXPECT_EQ(expectedShorts, floats(converted.values[1]));
    // The empty doubles member.
    EXPECT_EQ(0u, converted.values[2].size());
    // The byte 200 reads as signed, -56.
    EXPECT_EQ((std::vector<float>{-56.0f}), floats(converted.values[3]));
    // The empty unsigned bytes member.
    EXPECT_EQ(0u, converted.values[4].size());
    // The outer array is shared with the reader, with two holders.
    EXPECT_EQ(2u, converted.values.count()) << "the arrays read were copied";
}

// A quantity sent uses its unit's own reference and makes no request. Without a unit, the measure
// is nil.
TEST_F(WellConverterTest, AQuantitySentCarriesItsUnitsOwnReferenceAndAsksNothing)
{
    // The unit is looked up before the journal is cleared, so the lookup is not counted.
    const qvl_Unit metre = qvl_Unit::getUnit("m");
    // Only what the conversion does is journaled from here.
    control_->clearJournal();
    // Converts a single value in metres.
    const EpiTypes::DataQuantity sent = qvl_DataQuantityConverter::makeDataQuantity(qvl_FloatQuantity(metre, 12.5f));
    // Nothing was asked of any server.
    EXPECT_TRUE(journal().empty()) << "a request was made";
    // A single value goes out on the float branch.
    EXPECT_EQ(EpTypes::FLOAT_TYPE, sent.value._d());
    // The value is 12.5.
    EXPECT_EQ(12.5f, sent.value.floatValue());
    // The testbed's metre, to compare references with.
    EpUnitOfMeasureService::Unit_var metreReference = unitNamed("metre");
    // The measure must be the same object as the testbed's metre.
    EXPECT_TRUE(sent.measure->_is_equivalent(metreReference.in()));

    // A quantity with an empty unit.
    const EpiTypes::DataQuantity without =
        qvl_DataQuantityConverter::makeDataQuantity(qvl_FloatQuantity(qvl_Unit(), 1.0f));
    // It goes out with a nil measure.
    EXPECT_TRUE(CORBA::is_nil(without.measure.in()));
    // The value still goes out.
    EXPECT_EQ(1.0f, without.value.floatValue());
}

// Quantities sent become a single float sequence, and their measure is found by acronym through
// the unit finder.
TEST_F(WellConverterTest, ValuesSentAreOneFloatSequenceInTheUnitTheFinderFinds)
{
    // The floats to send.
    qvl_Array<float> values;
    // Three values, among them 3e7f.
    for (float v : {1.0f, -2.5f, 3e7f})
        values.addElement(v);
    // The values in feet.
    const qvl_FloatQuantities feet(qvl_Unit::getUnit("ft"), values);
    // From here only the conversion is journaled.
    control_->clearJournal();
    // Converts the quantities in feet.
    const EpiTypes::DataQuantities sent = qvl_DataQuantityConverter::makeDataQuantities(feet);
    // The float branch.
    ASSERT_EQ(EpTypes::FLOAT_TYPE, sent.values._d());
    // A reference to the sent floats.
    const DosTypes::FloatSeq &sentValues = sent.values.floatValues();
    // Three of them.
    ASSERT_EQ(3u, sentValues.length());
    // Each value is sent unchanged, in order.
    EXPECT_EQ(1.0f, sentValues[0]);
    EXPECT_EQ(-2.5f, sentValues[1]);
    EXPECT_EQ(3e7f, sentValues[2]);
    // The sent measure answers "ft".
    EXPECT_EQ("ft", acronymOf(sent.measure.in()));
    // The acronym is asked for anew, whatever the unit cache holds.
    std::vector<std::string> asked;
    // Collects the acronym argument of each findUnit request the unit finder received.
    for (const QvlTestbed::Request &request : received("unitFinder", "findUnit"))
        asked.push_back(qvl_idl_test::argument(request, "acronym"));
    // "ft" was asked for exactly once.
    EXPECT_EQ(1, std::count(asked.begin(), asked.end(), "ft"));

    // An empty array in metres.
    const EpiTypes::DataQuantities empty =
        qvl_DataQuantityConverter::makeDataQuantities(qvl_FloatQuantities(qvl_Unit::getUnit("m"), qvl_Array<float>()));
    // It still goes out on the float branch.
    ASSERT_EQ(EpTypes::FLOAT_TYPE, empty.values._d());
    // With no elements.
    EXPECT_EQ(0u, empty.values.floatValues().length());

    // Two arrays: the three values and an empty one.
    qvl_Array<qvl_Array<float>> arrays;
    // The first member, with the three values.
    arrays.addElement(values);
    // The second member, empty.
    arrays.addElement(qvl_Array<float>());
    // Converts them in seconds.
    const EpiTypes::DataQuantitiesSeq sentSeq =
        qvl_DataQuantityConverter::makeDataQuantitiesSeq(qvl_FloatQuantitiesSeq(qvl_Unit::getUnit("s"), arrays));
    // The shared measure answers "s".
    EXPECT_EQ("s", acronymOf(sentSeq.measure.in()));
    // One wire member per array.
    ASSERT_EQ(2u, sentSeq.values.length());
    // The first member is on the float branch.
    ASSERT_EQ(EpTypes::FLOAT_TYPE, sentSeq.values[0]._d());
    // It has three elements.
    EXPECT_EQ(3u, sentSeq.values[0].floatValues().length());
    // The middle element is -2.5.
    EXPECT_EQ(-2.5f, sentSeq.values[0].floatValues()[1]);
    // The empty member is also on the float branch.
    ASSERT_EQ(EpTypes::FLOAT_TYPE, sentSeq.values[1]._d());
    // It has no elements.
    EXPECT_EQ(0u, sentSeq.values[1].floatValues().length());
}

// Lending puts the arrays' own storage into the wire sequences, without copying or taking it over.
TEST_F(WellConverterTest, LentValuesAreTheArraysOwnAndStayItsOwn)
{
    // The floats to lend.
    qvl_Array<float> values;
    // Three values.
    for (float v : {1.0f, -2.5f, 3e7f})
        values.addElement(v);
    // The values in feet.
    const qvl_FloatQuantities feet(qvl_Unit::getUnit("ft"), values);
    // Two arrays: the values and an empty one.
    qvl_Array<qvl_Array<float>> arrays;
    // The first member, with the values.
    arrays.addElement(values);
    // The second member, empty.
    arrays.addElement(qvl_Array<float>());
    // The arrays in seconds.
    const qvl_FloatQuantitiesSeq seconds(qvl_Unit::getUnit("s"), arrays);
    {
        // The target of the lend.
        EpiTypes::DataQuantities lent;
        // Lends the quantities in feet.
        qvl_DataQuantityConverter::lendDataQuantities(feet, lent);
        // The lent measure answers "ft".
        EXPECT_EQ("ft", acronymOf(lent.measure.in()));
        // The float branch.
        ASSERT_EQ(EpTypes::FLOAT_TYPE, lent.values._d());
        // No copy: the sequence reads the array's storage, and leaves it to
        // the array.
        EXPECT_EQ(&feet.values[0], lent.values.floatValues().get_buffer());
        // Three elements.
        EXPECT_EQ(3u, lent.values.floatValues().length());
        // release() false: the sequence does not own the buffer, so it does not free it when it is
        // destroyed.
        EXPECT_FALSE(lent.values.floatValues().release());

        // The target of the lend of sequences.
        EpiTypes::DataQuantitiesSeq lentSeq;
        // Lends the arrays in seconds.
        qvl_DataQuantityConverter::lendDataQuantitiesSeq(seconds, lentSeq);
        // The shared measure answers "s".
        EXPECT_EQ("s", acronymOf(lentSeq.measure.in()));
        // Two members.
        ASSERT_EQ(2u, lentSeq.values.length());
        // The first member reads the first array's storage in place.
        EXPECT_EQ(&seconds.values[0][0], lentSeq.values[0].floatValues().get_buffer());
        // The empty member is on the float branch.
        ASSERT_EQ(EpTypes::FLOAT_TYPE, lentSeq.values[1]._d());
        // With no elements.
        EXPECT_EQ(0u, lentSeq.values[1].floatValues().length());
    }
    // After the lent sequences are destroyed, the arrays still hold their values.
    EXPECT_EQ(-2.5f, feet.values[1]);
    // The array of arrays keeps its values too.
    EXPECT_EQ(3e7f, seconds.values[0][2]);
}

// An acronym the finder rejects leads to a qvl_SystemException naming the conversion, with the
// finder's BadArgumentsException and its reason as the cause.
TEST_F(WellConverterTest, AnAcronymTheFinderDoesNotKnowFailsWithItsReason)
{
    // A unit without a reference has the empty acronym, which the finder
    // refuses.
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not convert an qvl_FloatQuantities object to an EpiTypes::DataQuantities object. ",
                       {"Caught a EpTypes::BadArgumentsException exception in the "
                        "qvl_DataQuantityConverter::makeDataQuantities method. No unit has the acronym ''."}}),
              failureOf([] {
                  // An empty unit and no values are enough to reach the finder.
                  qvl_DataQuantityConverter::makeDataQuantities(qvl_FloatQuantities(qvl_Unit(), qvl_Array<float>()));
              }));
    // The conversion of sequences fails the same way, naming its own types and method.
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not convert an qvl_FloatQuantitiesSeq object to an EpiTypes::DataQuantitiesSeq object. ",
                       {"Caught a EpTypes::BadArgumentsException exception in the "
                        "qvl_DataQuantityConverter::makeDataQuantitiesSeq method. No unit has the acronym ''."}}),
              failureOf([] {
                  // An empty array of arrays with an empty unit.
                  qvl_DataQuantityConverter::makeDataQuantitiesSeq(
                      qvl_FloatQuantitiesSeq(qvl_Unit(), qvl_Array<qvl_Array<float>>()));
              }));
}

// A coordinate keeps its system, or none when the reference is nil. A coordinate array keeps its
// system even with no points.
TEST_F(WellConverterTest, CoordinatesKeepTheirSystemOrNone)
{
    // A coordinate with no system set.
    EpCoordinateService::Coordinate coordinate;
    // A point in x, y and z.
    coordinate.point = EpTypes::Point{453000.0, 6710000.0, -25.5};
    // Converts the coordinate.
    const qvl_Coordinate withoutSystem = qvl_CoordinateConverter::makeQvlCoordinate(coordinate);
    // No system gives a nil cs.
    EXPECT_TRUE(withoutSystem.cs.isNil());
    // Each component of the point is copied unchanged.
    EXPECT_EQ(453000.0, withoutSystem.point.x);
    EXPECT_EQ(6710000.0, withoutSystem.point.y);
    EXPECT_EQ(-25.5, withoutSystem.point.z);

    // The testbed's system named "utm31".
    coordinate.cs = qvl_testbed_client::object<EpCoordinateService::System>("utm31");
    // The same point, now with a system.
    const qvl_Coordinate inSystem = qvl_CoordinateConverter::makeQvlCoordinate(coordinate);
    // The converted system answers its name.
    EXPECT_STREQ("ED50 / UTM zone 31N", inSystem.cs.getName().value());

    // Coordinates with a system and no points.
    EpCoordinateService::Coordinates coordinates;
    // The testbed's system named "surveyDepth".
    coordinates.cs = qvl_testbed_client::object<EpCoordinateService::System>("surveyDepth");
    // Converts the empty coordinates.
    const qvl_CoordinateArray empty = qvl_CoordinateConverter::makeQvlCoordinateArray(coordinates);
    // No points.
    EXPECT_EQ(0u, empty.points.size());
    // The system is kept.
    EXPECT_STREQ("Troll survey depth", empty.cs.getName().value());

    // The system is set back to nil.
    coordinates.cs = EpCoordinateService::System::_nil();
    // Three points.
    coordinates.points.length(3);
    for (CORBA::ULong i = 0; i < 3; ++i)
        coordinates.points[i] = EpTypes::Point{1.0 + i, 10.0 + i, 100.0 + i};
    // Converts the points with no system.
    const qvl_CoordinateArray points = qvl_CoordinateConverter::makeQvlCoordinateArray(coordinates);
    // The system is nil.
    EXPECT_TRUE(points.cs.isNil());
    // All three points are there.
    ASSERT_EQ(3u, points.points.size());
    // Each point keeps its place and its components.
    for (unsigned int i = 0; i < 3; ++i) {
        EXPECT_EQ(1.0 + i, points.points[i].x);
        EXPECT_EQ(10.0 + i, points.points[i].y);
        EXPECT_EQ(100.0 + i, points.points[i].z);
    }
}

} // namespace
