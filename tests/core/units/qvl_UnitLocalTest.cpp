// The local rules of units, in a program that never connects: factors and
// their text, the conversion arithmetic, quantities' texts and comparisons,
// the measure-set slots, and the failures of the caches' callers when no
// unit service exists.
#include "tests/support/PublicFailure.h"

#include "core/units/UnitCaches.h"

#include <qvl/qvl_Quantity.h>
#include <qvl/qvl_Unit.h>
#include <qvl/qvl_UnitFactors.h>
#include <qvl/qvl_UnitMeasure.h>
#include <qvl/qvl_UnitMeasureSet.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {
namespace unit_local_test {

using qvl_test::Failure;
using qvl_test::failureOf;

// A nil unit carrying an acronym, as the unit cache's search keys are: the
// quantities' texts and comparisons need nothing else of a unit.
class AcronymOnly : public qvl_Unit {
public:
    explicit AcronymOnly(const char *acronym) : qvl_Unit(qvl_cppUtil::String(acronym)) {}
};

qvl_Unit unitNamed(const char *acronym)
{
    // Returns the derived object as a plain qvl_Unit by value; AcronymOnly adds no fields, so the
    // base copy keeps everything its constructor set.
    return AcronymOnly(acronym);
}

std::string text(const qvl_cppUtil::String &s)
{
    // A null C string reads as "", so in these tests a nil acronym and an empty one compare the
    // same.
    return s.value() ? s.value() : "";
}

qvl_Array<double> doubles(std::initializer_list<double> values)
{
    // Appends in list order, so index i of the result is the i-th listed value; an empty list
    // gives an empty array.
    qvl_Array<double> array;
    for (double v : values)
        array.addElement(v);
    return array;
}

qvl_Array<float> floats(std::initializer_list<float> values)
{
    qvl_Array<float> array;
    for (float v : values)
        array.addElement(v);
    return array;
}

TEST(UnitFactorsTest, TextOfDefaultFactorsIsSevenLines)
{
    // Every coefficient of a default factor prints as 0. A blank line separates the coefficients
    // from the acronyms, and each empty acronym still leaves the space after its colon.
    EXPECT_EQ("a: 0\nb: 0\nc: 0\nd: 0\n\nfromAcronym: \ntargetAcronym: ", text(qvl_UnitFactors().toString()));
}

TEST(UnitFactorsTest, TextWritesSixSignificantDigits)
{
    // Arguments go from, target, a, b, c, d, as the text shows. Six significant digits turn
    // 1234567 into 1.23457e+06 and 1e-5 into 1e-05.
    const qvl_UnitFactors f("ft", "m", 1e-5, 0.3048, 1234567.0, -2.5);
    EXPECT_EQ("a: 1e-05\nb: 0.3048\nc: 1.23457e+06\nd: -2.5\n\nfromAcronym: ft\ntargetAcronym: m", text(f.toString()));
}

TEST(UnitFactorsTest, EqualityIsThePairOrderNeedsBothAcronymsLess)
{
    // Equality looks only at the two acronyms: coefficients 0,1,1,0 against 5,6,7,8 still compare
    // equal, while swapping from and target makes the factors unequal.
    EXPECT_TRUE(qvl_UnitFactors("ft", "m", 0, 1, 1, 0) == qvl_UnitFactors("ft", "m", 5, 6, 7, 8));
    EXPECT_FALSE(qvl_UnitFactors("ft", "m", 0, 1, 1, 0) == qvl_UnitFactors("m", "ft", 0, 1, 1, 0));
    const qvl_UnitFactors ftM("ft", "m", 0, 0, 0, 0), mFt("m", "ft", 0, 0, 0, 0);
    // "<" holds only when both the from and the target acronyms are less. "ft" < "m" but "m" >
    // "ft", so neither ordering of this pair holds, even though the two are unequal.
    EXPECT_FALSE(ftM < mFt);
    EXPECT_FALSE(mFt < ftM);
    EXPECT_TRUE(qvl_UnitFactors("a", "b", 0, 0, 0, 0) < qvl_UnitFactors("c", "d", 0, 0, 0, 0));
}

TEST(UnitTransformTest, FormulaInBothPrecisions)
{
    // The result is (a + b*x) / (c + d*x): (0 + 0.3048*10) / (1 + 0*10) = 3.048.
    EXPECT_DOUBLE_EQ(3.048, qvl_Unit::transform(10.0, qvl_UnitFactors("ft", "m", 0, 0.3048, 1, 0)));
    // (32 + 1.8*100) / (1 + 0) = 212, which the float form gives exactly.
    EXPECT_EQ(212.0f, qvl_Unit::transform(100.0f, qvl_UnitFactors("degC", "degF", 32, 1.8, 1, 0)));
    // A reciprocal relation: slowness in us/ft to velocity in m/s.
    EXPECT_DOUBLE_EQ(3048.0, qvl_Unit::transform(100.0, qvl_UnitFactors("us/ft", "m/s", 304800, 0, 0, 1)));
}

TEST(UnitTransformTest, FloatFormRoundsTheCoefficientsFirst)
{
    const qvl_UnitFactors f("a", "b", 0.1, 1.0 / 3.0, 1, 0);
    const float x = 7.0f;
    // Each coefficient is rounded to float before the arithmetic, so the float overload must match
    // this bit for bit (EXPECT_EQ). Computing in double and rounding only at the end could differ.
    const float expected = (0.1f + (1.0f / 3.0f) * x) / (1.0f + 0.0f * x);
    EXPECT_EQ(expected, qvl_Unit::transform(x, f));
}

TEST(UnitTransformTest, ZeroDenominatorGivesIeeeResults)
{
    // With c = d = 0 the denominator is 0: (1 + 1*2) / 0 gives infinity, and all-zero factors give
    // 0/0, which is NaN. Nothing throws.
    const qvl_UnitFactors zero("a", "b", 1, 1, 0, 0);
    EXPECT_TRUE(std::isinf(qvl_Unit::transform(2.0, zero)));
    EXPECT_TRUE(std::isnan(qvl_Unit::transform(2.0, qvl_UnitFactors("a", "b", 0, 0, 0, 0))));
}

TEST(UnitTransformTest, ArraysConvertEveryElementIntoANewArray)
{
    const qvl_UnitFactors f("degC", "degF", 32, 1.8, 1, 0);
    const qvl_Array<double> source = doubles({-40, 0, 100});
    // -40 maps to (32 + 1.8*-40) / 1 = -40, 0 maps to 32, and 100 maps to 212.
    const qvl_Array<double> result = qvl_Unit::transform(source, f);
    ASSERT_EQ(3u, result.size());
    EXPECT_DOUBLE_EQ(-40, result[0]);
    EXPECT_DOUBLE_EQ(32, result[1]);
    EXPECT_DOUBLE_EQ(212, result[2]);
    // The source keeps its values, and count() stays 1. As CopiesShareTheArrays shows, a copy
    // raises count(), so the result does not share the source's storage.
    EXPECT_DOUBLE_EQ(100, source[2]);
    EXPECT_EQ(1u, source.count());

    const qvl_Array<float> floatSource = floats({1.5f, -3.25f});
    const qvl_Array<float> floatResult = qvl_Unit::transform(floatSource, f);
    ASSERT_EQ(2u, floatResult.size());
    for (unsigned i = 0; i < 2; ++i)
        EXPECT_EQ(qvl_Unit::transform(floatSource[i], f), floatResult[i]);

    // Empty input gives an empty result in both precisions.
    EXPECT_EQ(0u, qvl_Unit::transform(qvl_Array<double>(), f).size());
    EXPECT_EQ(0u, qvl_Unit::transform(qvl_Array<float>(), f).size());
}

TEST(UnitLocalTest, IdentityIsTheAcronym)
{
    // Two default units compare equal, and "ft" < "m" orders lexicographically. isUnitless matches
    // the exact, case-sensitive acronym "unitless", so a default unit is not unitless.
    EXPECT_TRUE(qvl_Unit() == qvl_Unit());
    EXPECT_TRUE(unitNamed("m") == unitNamed("m"));
    EXPECT_FALSE(unitNamed("m") == unitNamed("ft"));
    EXPECT_TRUE(unitNamed("ft") < unitNamed("m"));
    EXPECT_TRUE(unitNamed("unitless").isUnitless());
    EXPECT_FALSE(unitNamed("Unitless").isUnitless());
    EXPECT_FALSE(qvl_Unit().isUnitless());
    EXPECT_EQ("unitless", text(qvl_Unit::unitless));
}

TEST(UnitLocalTest, EqualAcronymsConvertWithoutAnyService)
{
    // No connection exists: any lookup would fail.
    EXPECT_EQ(2.5, unitNamed("m").transform(2.5, unitNamed("m")));
    EXPECT_EQ(2.5f, unitNamed("m").transform(2.5f, unitNamed("m")));
    // A conversion to the same acronym returns quantities equal to the input, with no lookup.
    const qvl_DoubleQuantities q(unitNamed("m"), doubles({1, 2}));
    EXPECT_TRUE(unitNamed("m").transform(q) == q);
}

TEST(UnitLocalTest, NilStubIsRefused)
{
    // A nil qvl_RemoteStub makes the constructor throw qvl_SystemException with this message and
    // an empty trace.
    EXPECT_EQ((Failure{"qvl_SystemException", "Trying to instantiate an qvl_Unit object using a NULL pointer", {}}),
              failureOf([] { qvl_Unit("m", "metre", "", qvl_RemoteStub(), true); }));
}

TEST(UnitLocalTest, ConversionWithoutAServiceReportsEachLayer)
{
    // The outermost layer's text becomes the message. Each layer that catches and rethrows adds an
    // entry, from the outer transform call first to the innermost cache lookup last.
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not transform the supplied value (double) to a value of this Unit. ",
                       {"Caught an qvl_SystemException exception in the qvl_Unit::transform method. ",
                        "Could not find any unit transform factors. ",
                        "Caught an qvl_SystemException exception in the qvl_Unit::transformToFactors method. ",
                        "Could not return unit factors from the cache. ",
                        "Caught an Unknown Exception. in the CachedUnitFactors::getUnitFactors method. "}}),
              failureOf([] { unitNamed("ft").transform(1.0, unitNamed("m")); }));
    // A failed lookup leaves nothing in the factor cache.
    EXPECT_EQ(0u, qvl_UnitCaches::cachedFactorCount());
}

TEST(UnitLocalTest, CachedFactorsConvertWithoutAService)
{
    // The kept factors convert m to ft. The receiver is the target, so transform(10, m) on ft
    // gives 10 / 0.3048 ft. The returned factors read from "m" and target "ft".
    qvl_UnitCaches::keepFactors(qvl_UnitFactors("m", "ft", 0, 1 / 0.3048, 1, 0));
    EXPECT_DOUBLE_EQ(10 / 0.3048, unitNamed("ft").transform(10.0, unitNamed("m")));
    const qvl_UnitFactors f = unitNamed("ft").tranformToFactors(unitNamed("m"));
    EXPECT_EQ("m", text(f.getFromAcronym()));
    EXPECT_EQ("ft", text(f.getTargetAcronym()));
    const qvl_FloatQuantities converted =
        unitNamed("ft").transform(qvl_FloatQuantities(unitNamed("m"), floats({3.048f})));
    // The converted quantities take the receiver's unit, ft, and 3.048 m becomes 10 ft.
    EXPECT_EQ("ft", text(converted.unit.getAcronym()));
    EXPECT_FLOAT_EQ(10.0f, converted.values[0]);
}

TEST(UnitLocalTest, CachesAreEmptyAtTheStartOfEachTest)
{
    // This passes only if the caches are emptied between tests, because
    // CachedFactorsConvertWithoutAService stores a factor.
    EXPECT_EQ(0u, qvl_UnitCaches::cachedFactorCount());
    EXPECT_EQ(0u, qvl_UnitCaches::cachedUnitCount());
}

// Each row holds a unit acronym, a builder that makes one quantity kind and returns its text, and
// the exact text expected.
struct QuantityText {
    const char *acronym;
    std::string (*make)(const qvl_Unit &);
    const char *expected;
};

// The kinds differ in layout. A float scalar puts its value right after "is:", while a double
// scalar starts a new line. Arrays print one value per line and nothing after "are:" when empty. A
// sequence prints an Index line for each inner array.
const QuantityText quantityTexts[] = {
    {"unitless", [](const qvl_Unit &u) { return text(qvl_FloatQuantity(u, 0).toString()); },
     "The qvl_FloatQuantity's unit is: unitless\nThe qvl_FloatQuantity's value is:0"},
    {"m", [](const qvl_Unit &u) { return text(qvl_FloatQuantity(u, 1.25f).toString()); },
     "The qvl_FloatQuantity's unit is: m\nThe qvl_FloatQuantity's value is:1.25"},
    {"m", [](const qvl_Unit &u) { return text(qvl_DoubleQuantity(u, 2.5).toString()); },
     "The qvl_DoubleQuantity's unit is: m\nThe qvl_DoubleQuantity's value is:\n2.5"},
    {"unitless", [](const qvl_Unit &u) { return text(qvl_DoubleQuantity(u, 1234567.0).toString()); },
     "The qvl_DoubleQuantity's unit is: unitless\nThe qvl_DoubleQuantity's value is:\n1.23457e+06"},
    {"ft", [](const qvl_Unit &u) { return text(qvl_FloatQuantities(u, qvl_Array<float>()).toString()); },
     "The qvl_FloatQuantities' unit is: ft\nThe qvl_FloatQuantities' values are:"},
    {"ft",
     [](const qvl_Unit &u) {
         return text(qvl_FloatQuantities(u, floats({1, 0.5f})).toString());
     },
     "The qvl_FloatQuantities' unit is: ft\nThe qvl_FloatQuantities' values are:\n1\n0.5"},
    {"s",
     [](const qvl_Unit &u) {
         return text(qvl_DoubleQuantities(u, doubles({0.0001, 3})).toString());
     },
     "The qvl_DoubleQuantities' unit is: s\nThe qvl_DoubleQuantities' values are:\n0.0001\n3"},
    {"ms",
     [](const qvl_Unit &u) {
         qvl_Array<qvl_Array<float>> values;
         values.addElement(floats({7}));
         values.addElement(qvl_Array<float>());
         return text(qvl_FloatQuantitiesSeq(u, values).toString());
     },
     "The qvl_FloatQuantitiesSeq's unit is: ms\nIndex: 0 , values: \n7\nIndex: 1 , values: "},
};

TEST(QuantityTest, Texts)
{
    // The expected text is streamed so that a failure shows which row broke.
    for (const QuantityText &c : quantityTexts)
        EXPECT_EQ(c.expected, c.make(unitNamed(c.acronym))) << c.expected;
}

TEST(QuantityTest, ComparisonsUseValuesAndAcronyms)
{
    // Equality needs equal acronyms and equal values. Because NaN != NaN, two NaN quantities are
    // unequal.
    EXPECT_TRUE(qvl_DoubleQuantity(unitNamed("m"), 1) == qvl_DoubleQuantity(unitNamed("m"), 1));
    EXPECT_FALSE(qvl_DoubleQuantity(unitNamed("m"), 1) == qvl_DoubleQuantity(unitNamed("ft"), 1));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(qvl_DoubleQuantity(unitNamed("m"), nan) == qvl_DoubleQuantity(unitNamed("m"), nan));
    // "m" is not less than "ft", so the smaller value alone does not order.
    EXPECT_FALSE(qvl_FloatQuantity(unitNamed("m"), 1) < qvl_FloatQuantity(unitNamed("ft"), 2));
    // For scalars, "<" needs both the acronym and the value to be less: ft < m with 1 < 2 holds,
    // while m with 1 against ft with 2 does not.
    EXPECT_TRUE(qvl_FloatQuantity(unitNamed("ft"), 1) < qvl_FloatQuantity(unitNamed("m"), 2));
    // For arrays, the single 9, larger than both 1 and 2, does not stop the order here, unlike the
    // scalar case.
    EXPECT_TRUE(qvl_FloatQuantities(unitNamed("ft"), floats({9})) <
                qvl_FloatQuantities(unitNamed("m"), floats({1, 2})));
    EXPECT_TRUE(qvl_DoubleQuantities(unitNamed("m"), doubles({1, 2})) ==
                qvl_DoubleQuantities(unitNamed("m"), doubles({1, 2})));
    EXPECT_FALSE(qvl_DoubleQuantities(unitNamed("m"), doubles({1, 2})) ==
                 qvl_DoubleQuantities(unitNamed("m"), doubles({1, 3})));
}

TEST(QuantityTest, CopiesShareTheArrays)
{
    // Copying raises the shared count to 2, and the copy compares equal.
    const qvl_DoubleQuantities q(unitNamed("m"), doubles({1, 2}));
    const qvl_DoubleQuantities copy(q);
    EXPECT_EQ(2u, q.values.count());
    EXPECT_TRUE(copy == q);
}

TEST(QuantityTest, DefaultUnitNeedsTheService)
{
    // The default constructor needs a unit from the service, so it throws when there is none.
    EXPECT_EQ("qvl_SystemException", failureOf([] { qvl_FloatQuantity(); }).kind);
}

TEST(UnitMeasureSetTest, SlotsAndFurtherTypes)
{
    qvl_UnitMeasureSet set;
    // A new set lists no further measure types.
    EXPECT_EQ(0u, set.getMeasureTypes().size());
    set.setUnit("Colour", unitNamed("rgb"));
    EXPECT_EQ("rgb", text(set.getUnit("Colour").getAcronym()));
    // An unknown measure name yields a nil unit whose acronym reads as "".
    EXPECT_TRUE(set.getUnit("Nothing").isNil());
    EXPECT_EQ("", text(set.getUnit("Nothing").getAcronym()));
    // Nil units in standard slots are not preferences.
    set.setUnit(qvl_UnitMeasure::timeType, unitNamed("s"));
    // A standard slot set through timeType reads back by its name "Time". getMeasureTypes lists
    // only the further type "Colour", never the standard slots.
    EXPECT_EQ("s", text(set.getUnit("Time").getAcronym()));
    const qvl_Array<qvl_cppUtil::String> types = set.getMeasureTypes();
    ASSERT_EQ(1u, types.size());
    EXPECT_EQ("Colour", text(types[0]));

    const qvl_UnitMeasureSet copy(set);
    // The copy does not carry the further slot "Colour", yet it compares equal to the set, so
    // equality looks at the standard slots alone.
    EXPECT_TRUE(copy.getUnit("Colour").getAcronym() == "");
    EXPECT_TRUE(copy == set);
    qvl_UnitMeasureSet assigned;
    assigned.setUnit("Colour", unitNamed("cmyk"));
    assigned = set;
    // Assignment leaves the target's further slot ("cmyk") in place and copies the standard ones,
    // such as Time.
    EXPECT_EQ("cmyk", text(assigned.getUnit("Colour").getAcronym()));
    EXPECT_EQ("s", text(assigned.getUnit("Time").getAcronym()));
}

TEST(UnitMeasureTest, TypeNames)
{
    const qvl_cppUtil::String *names[] = {&qvl_UnitMeasure::angleType,
                                          &qvl_UnitMeasure::horizontalDistanceType,
                                          &qvl_UnitMeasure::densityType,
                                          &qvl_UnitMeasure::massType,
                                          &qvl_UnitMeasure::porosityType,
                                          &qvl_UnitMeasure::timeType,
                                          &qvl_UnitMeasure::volumeType,
                                          &qvl_UnitMeasure::areaType,
                                          &qvl_UnitMeasure::verticalDistanceType,
                                          &qvl_UnitMeasure::frequencyType,
                                          &qvl_UnitMeasure::pressureType,
                                          &qvl_UnitMeasure::temperatureType,
                                          &qvl_UnitMeasure::velocityType};
    const char *expected[] = {
        "Angle", "HorizontalDistance", "Density",   "Mass",     "Porosity",    "Time",    "Volume",
        "Area",  "VerticalDistance",   "Frequency", "Pressure", "Temperature", "Velocity"};
    // Both arrays hold 13 entries in the same order, so the bound covers each name.
    for (unsigned i = 0; i < 13; ++i)
        EXPECT_EQ(expected[i], text(*names[i]));
}

TEST(UnitMeasureTest, FactoryWithoutAServiceNamesItsMeasure)
{
    // Without a service, the factory's message names its measure, and the first trace entry names
    // the factory method.
    const Failure failure = failureOf([] { qvl_UnitMeasure::getHorizontalDistance(); });
    EXPECT_EQ("qvl_SystemException", failure.kind);
    EXPECT_EQ("Could not return a unit measure object for the horizontal distance measure type. ", failure.message);
    ASSERT_FALSE(failure.trace.empty());
    EXPECT_EQ("Caught an qvl_SystemException exception in the qvl_UnitMeasure::getHorizontalDistance method. ",
              failure.trace[0]);
}

} // namespace unit_local_test
} // namespace
