// The value records of shapes and statistics: their defaults, what their
// equality compares (and what it leaves aside), and copies that share
// arrays without sharing later changes.
#include <qvl/qvl_Grid2dValues.h>
#include <qvl/qvl_PolylineData.h>
#include <qvl/qvl_ShapeProperty.h>
#include <qvl/qvl_Statistic.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

// Shared NaN for the cases where a value or a null value must never compare equal, even to itself.
const double nan = std::numeric_limits<double>::quiet_NaN();

// The statistic constants are objects of the library, made when it loads.
TEST(SeismicRecordTest, StatisticNamesAreTheServersNames)
{
    // Each row binds a reference to the library's constant itself, not a copy, beside the text it
    // must hold; EXPECT_STREQ compares the characters, not the pointers.
    const struct {
        const qvl_cppUtil::String &constant;
        const char *text;
    } names[] = {{qvl_Statistic::MINIMUM, "minimum"},
                 {qvl_Statistic::MAXIMUM, "maximum"},
                 {qvl_Statistic::MEAN, "mean"},
                 {qvl_Statistic::STANDARD_DEVIATION, "standardDeviation"},
                 {qvl_Statistic::ROOT_MEAN_SQUARE, "rootMeanSquare"},
                 {qvl_Statistic::HISTOGRAM_FREQUENCY, "histogramFrequency"},
                 {qvl_Statistic::HISTOGRAM_MINVALUE, "histogramMinValue"},
                 {qvl_Statistic::HISTOGRAM_BINSIZE, "histogramBinSize"}};
    for (const auto &n : names)
        EXPECT_STREQ(n.constant.value(), n.text);
}

TEST(SeismicRecordTest, DefaultsAreEmptyZeroAndNow)
{
    // A default statistic stamps the current date when made, so the clock is read before and after
    // construction and the stamp must match one of the two readings, which allows a tick between
    // them.
    const qvl_Date before = qvl_Date::getCurrentDate();
    const qvl_Statistic statistic;
    const qvl_Date after = qvl_Date::getCurrentDate();
    EXPECT_EQ(statistic.name.length(), 0u);
    EXPECT_EQ(statistic.values.size(), 0u);
    EXPECT_EQ(statistic.percentSampled, 0.0f);
    EXPECT_TRUE(statistic.dateCalculated == before || statistic.dateCalculated == after);

    const qvl_ShapeProperty property;
    EXPECT_EQ(property.name.length(), 0u);
    EXPECT_EQ(property.type.length(), 0u);
    EXPECT_TRUE(property.dataUnit.isNil());
    EXPECT_EQ(property.dataType, DATA_TYPE_SIGNED_CHAR);
    EXPECT_EQ(property.nullValue, 0.0);
    EXPECT_TRUE(property.color == qvl_Color());

    const qvl_ShapePropertyStatistics statistics;
    EXPECT_EQ(statistics.propertyName.length(), 0u);
    EXPECT_EQ(statistics.statistics.size(), 0u);
    EXPECT_EQ(statistics.percentageNull, 0.0f);

    const qvl_Grid2dValues values;
    EXPECT_EQ(values.values.dataType(), DATA_TYPE_SIGNED_CHAR);
    // A default grid holds one node, 1 by 1, not an empty array.
    EXPECT_EQ(values.values.numAxis1(), 1u);
    EXPECT_EQ(values.values.numAxis2(), 1u);
    EXPECT_EQ(values.nullValue, 0.0);

    const qvl_Grid2dNodes node;
    EXPECT_EQ(node.row, 0u);
    EXPECT_EQ(node.column, 0u);

    const qvl_PolylineData line;
    EXPECT_EQ(line.id.length(), 0u);
    EXPECT_EQ(line.vertices.size(), 0u);
}

// Builds a fresh statistic with the same fields on every call, so comparing a possibly shared
// original against a new one shows whether a copy's change reached it.
qvl_Statistic mean()
{
    qvl_Statistic s;
    s.name = "mean";
    s.values.addElement(1.5);
    s.percentSampled = 50;
    s.dateCalculated = qvl_Date(2026, 3, 4, 5, 6, 7, "UTC");
    return s;
}

TEST(SeismicRecordTest, StatisticsCompareEveryField)
{
    const qvl_Statistic base = mean();
    const struct {
        const char *change;
        std::function<void(qvl_Statistic &)> apply;
        bool equal;
    } cases[] = {
        {"nothing", [](qvl_Statistic &) {}, true},
        {"the name", [](qvl_Statistic &s) { s.name = "Mean"; }, false},
        {"a value", [](qvl_Statistic &s) { s.values.set(0, 1.25); }, false},
        {"one value more", [](qvl_Statistic &s) { s.values.addElement(1.5); }, false},
        {"the percentage", [](qvl_Statistic &s) { s.percentSampled = 50.5f; }, false},
        {"the second of the date", [](qvl_Statistic &s) { s.dateCalculated = qvl_Date(2026, 3, 4, 5, 6, 8, "UTC"); },
         false},
        {"a NaN value", [](qvl_Statistic &s) { s.values.set(0, nan); }, false},
    };
    // Each case changes one field of a copy of base, and only the no-op case stays equal; a NaN in
    // the values differs from 1.5 because NaN equals nothing.
    for (const auto &c : cases) {
        qvl_Statistic changed = base;
        c.apply(changed);
        EXPECT_EQ(changed == base, c.equal) << c.change;
        // The copy's change never reaches the original it shared with.
        EXPECT_TRUE(base == mean()) << c.change;
    }

    // This record compares its property name, its statistics element by element, and its
    // percentageNull; each step below breaks one of them.
    qvl_ShapePropertyStatistics one, two;
    one.propertyName = two.propertyName = "depth";
    one.statistics.addElement(base);
    two.statistics.addElement(mean());
    EXPECT_TRUE(one == two);
    // A default statistic, with an empty name and no values, in the first slot makes the arrays
    // differ.
    two.statistics.set(0, qvl_Statistic());
    EXPECT_FALSE(one == two);
    two = one;
    // After the assignment only percentageNull differs: 0.5 against the default 0.
    two.percentageNull = 0.5f;
    EXPECT_FALSE(one == two);
}

TEST(SeismicRecordTest, GridValuesShareTheirArrayAndANanNullIsNeverEqual)
{
    // Two by three floats, six in all; the fifth float of the storage is set through the raw
    // pointer before the grid wraps the array.
    qvl_cppUtil::DataArray2d array(2, 3, DATA_TYPE_FLOAT);
    static_cast<float *>(array.rawStorage())[4] = 2.5f;
    qvl_Grid2dValues values(array);
    values.nullValue = -1;
    const qvl_Grid2dValues &shared = values;
    // Both sides are read through const references, so the const rawStorage is used; equal
    // pointers show the grid wraps the caller's storage and does not hold its own.
    EXPECT_EQ(shared.values.rawStorage(), static_cast<const qvl_cppUtil::DataArray2d &>(array).rawStorage());

    qvl_Grid2dValues copy = values;
    EXPECT_TRUE(copy == values);
    // Writing through the copy's non-const storage changes the copy alone: the original still
    // reads 2.5 at the same index.
    static_cast<float *>(copy.values.rawStorage())[4] = 3.5f;
    EXPECT_FALSE(copy == values);
    EXPECT_EQ(static_cast<const float *>(static_cast<const qvl_cppUtil::DataArray2d &>(values.values).rawStorage())[4],
              2.5f);

    qvl_Grid2dValues nanNull = values;
    nanNull.nullValue = nan;
    const qvl_Grid2dValues nanCopy = nanNull;
    // Both hold a NaN null value, and NaN compares unequal to itself, so even an unchanged copy is
    // not equal.
    EXPECT_FALSE(nanCopy == nanNull);

    // Nodes compare row and column by position, so 3,4 against 4,3 differ.
    qvl_Grid2dNodes a{3, 4}, b{3, 4}, c{4, 3};
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
}

TEST(SeismicRecordTest, PolylinesCompareIdAndVerticesInOrder)
{
    qvl_PolylineData line;
    line.id = "pl-1";
    line.vertices.addElement(qvl_CoordPoint(1, 2, 3));
    line.vertices.addElement(qvl_CoordPoint(4, 5, 6));
    qvl_PolylineData copy = line;
    EXPECT_TRUE(copy == line);
    copy.vertices.set(1, qvl_CoordPoint(4, 5, 6.5));
    EXPECT_FALSE(copy == line);
    copy = line;
    copy.id = "pl-2";
    EXPECT_FALSE(copy == line);
    qvl_PolylineData reversed = line;
    // The vertices are replaced by a new empty array before the same two points go in reversed;
    // the same points in another order still differ.
    reversed.vertices = qvl_Array<qvl_CoordPoint>();
    reversed.vertices.addElement(qvl_CoordPoint(4, 5, 6));
    reversed.vertices.addElement(qvl_CoordPoint(1, 2, 3));
    EXPECT_FALSE(reversed == line);
}

} // namespace
