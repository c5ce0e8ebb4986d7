#include <qvl/qvl_Exception.h>
#include <qvl/qvl_NumericRange.h>

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace {
namespace numeric_range_test {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

struct CountCase {
    float start, end, increment;
    int count;
};

std::ostream &operator<<(std::ostream &os, const CountCase &c)
{
    return os << "(" << c.start << ", " << c.end << ", " << c.increment << ") -> " << c.count;
}

class NumericRangeCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(NumericRangeCount, CountsTheValues)
{
    const CountCase &c = GetParam();
    EXPECT_EQ(qvl_NumericRange(c.start, c.end, c.increment).getCount(), c.count);
}

INSTANTIATE_TEST_SUITE_P(Ranges, NumericRangeCount,
                         ::testing::Values(
                             // Ranges of every direction have a count.
                             CountCase{0, 10, 2, 6}, CountCase{10, 0, -2, 6}, CountCase{0, 10, -2, 4},
                             CountCase{10, 0, 2, 4},
                             // Halves round upward.
                             CountCase{0, 10, 4, 4}, CountCase{0, 10, 3, 4}, CountCase{5, 5, 1, 1},
                             // A zero increment of either sign gives no values.
                             CountCase{0, 10, 0, 0}, CountCase{0, 10, -0.0f, 0}, CountCase{0, 0, 0, 0},
                             // The quotient rounded to float decides: 3.4999999627 becomes 3.5,
                             // 4.4999998882 becomes 4.5.
                             CountCase{0, 1, 0.4f, 4}, CountCase{0, 0.7f, 0.2f, 5},
                             // Large counts: 1e9 + 1 rounds to the float 1e9.
                             CountCase{0, 1e9f, 1, 1000000000}, CountCase{0, 1000, 0.001f, 1000001},
                             // The largest count an int holds, and an increment pointing away
                             // from the end by one step: no values.
                             CountCase{0, 2147483520.0f, 1, 2147483520}, CountCase{0, -1, 1, 0},
                             // An infinite step leaves only the start.
                             CountCase{0, 10, kInf, 1}));

// A range whose count cannot be told (a quotient that is not finite, or a
// count beyond int) is refused, never counted as empty: an array sized by
// it would hold nothing of what the range stands for.
TEST(qvl_NumericRange, ACountThatCannotBeToldIsRefused)
{
    const struct {
        qvl_NumericRange range;
        const char *message;
    } cases[] = {
        {{kNaN, 10, 1}, "The range from nan to 10 by 1 has no count: its values are not finite numbers. "},
        {{0, kNaN, 1}, "The range from 0 to nan by 1 has no count: its values are not finite numbers. "},
        {{0, 10, kNaN}, "The range from 0 to 10 by nan has no count: its values are not finite numbers. "},
        {{0, kInf, 1}, "The range from 0 to inf by 1 has no count: its values are not finite numbers. "},
        {{-kInf, 0, 1}, "The range from -inf to 0 by 1 has no count: its values are not finite numbers. "},
        {{kInf, kInf, 1}, "The range from inf to inf by 1 has no count: its values are not finite numbers. "},
        {{0, 3e9f, 1}, "The range from 0 to 3e+09 by 1 holds more values than an int counts. "},
        {{0, -3e9f, 1}, "The range from 0 to -3e+09 by 1 holds more values than an int counts. "},
        // 2147483647 values: the float quotient rounds up to 2^31.
        {{0, 2147483646.0f, 1}, "The range from 0 to 2.14748e+09 by 1 holds more values than an int counts. "},
        {{1000, 1004, 4.0f / 2147483646.0f},
         "The range from 1000 to 1004 by 1.86265e-09 holds more values than an int counts. "},
        {{-3e38f, 3e38f, 1e-30f}, "The range from -3e+38 to 3e+38 by 1e-30 holds more values than an int counts. "},
        {{0, 1, 1e-45f}, "The range from 0 to 1 by 1.4013e-45 holds more values than an int counts. "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        try {
            const int count = c.range.getCount();
            ADD_FAILURE() << "counted " << count;
        } catch (const qvl_SystemException &e) {
            EXPECT_STREQ(e.message.value(), c.message);
            EXPECT_EQ(e.trace.size(), 0u);
        }
    }
}

TEST(qvl_NumericRange, DefaultRangeIsZeroAndCountsNothing)
{
    const qvl_NumericRange range;
    EXPECT_EQ(range.start, 0.0f);
    EXPECT_EQ(range.end, 0.0f);
    EXPECT_EQ(range.increment, 0.0f);
    EXPECT_EQ(range.getCount(), 0);
}

TEST(qvl_NumericRange, KeepsItsValuesInOrder)
{
    const qvl_NumericRange range(1.5f, -2.5f, 0.25f);
    EXPECT_EQ(range.start, 1.5f);
    EXPECT_EQ(range.end, -2.5f);
    EXPECT_EQ(range.increment, 0.25f);

    qvl_NumericRange copy(range);
    qvl_NumericRange assigned;
    qvl_NumericRange &result = (assigned = range);
    EXPECT_EQ(&result, &assigned);
    EXPECT_EQ(copy.start, 1.5f);
    EXPECT_EQ(assigned.end, -2.5f);
    EXPECT_EQ(assigned.increment, 0.25f);
}

TEST(qvl_NumericRange, EqualityIgnoresTheSignOfTheIncrement)
{
    struct Case {
        qvl_NumericRange a, b;
        bool equal;
    };
    const Case cases[] = {
        {{0, 10, 2}, {0, 10, 2}, true},        {{0, 10, 2}, {0, 10, -2}, true},
        {{0, 10, 2}, {0, 10.5f, 2}, false},    {{0, 10, 2}, {1, 10, 2}, false},
        {{0, 10, 2}, {0, 10, 3}, false},       {{0, 10, 0.0f}, {0, 10, -0.0f}, true},
        {{kNaN, 10, 2}, {kNaN, 10, 2}, false}, {{0, 10, kNaN}, {0, 10, kNaN}, false},
    };
    for (const Case &c : cases) {
        std::ostringstream trace;
        trace << c.a.start << " " << c.a.end << " " << c.a.increment << " vs " << c.b.start << " " << c.b.end << " "
              << c.b.increment;
        SCOPED_TRACE(trace.str());
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
    }
}

TEST(qvl_NumericRange, RangeWithNaNEqualsNotEvenItself)
{
    const qvl_NumericRange range(0, kNaN, 1);
    EXPECT_FALSE(range == range);
}

} // namespace numeric_range_test
} // namespace
