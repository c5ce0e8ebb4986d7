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
                             // Quotients that are not finite, or counts beyond int, give 0.
                             CountCase{kNaN, 10, 1, 0}, CountCase{0, kNaN, 1, 0}, CountCase{0, 10, kNaN, 0},
                             CountCase{0, kInf, 1, 0}, CountCase{-kInf, 0, 1, 0}, CountCase{kInf, kInf, 1, 0},
                             CountCase{0, 3e9f, 1, 0}, CountCase{0, -3e9f, 1, 0}, CountCase{0, 2147483646.0f, 1, 0},
                             CountCase{-3e38f, 3e38f, 1e-30f, 0}, CountCase{0, 1, 1e-45f, 0},
                             // An infinite step leaves only the start.
                             CountCase{0, 10, kInf, 1}));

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
