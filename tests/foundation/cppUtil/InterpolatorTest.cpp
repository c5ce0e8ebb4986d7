// Tests of qvl_cppUtil::Interpolator.
#include <qvl/cppUtil/Interpolator.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace cpp_util_interpolator_test {

using qvl_cppUtil::Interpolator;

// Parallel x and y columns; make hands their data and the x count to the constructor, so both
// vectors must have the same length.
struct Table {
    std::vector<float> x, y;
    Interpolator make() const { return Interpolator(x.data(), y.data(), static_cast<unsigned>(x.size())); }
};

// Maps the inputs; fails the test when calculate refuses.
std::vector<float> run(const Interpolator &interpolator, const std::vector<float> &in, bool useNull = false,
                       float null = 0.0F)
{
    // calculate takes out by reference, allocates the result there and returns true; on refusal it
    // leaves out as it was, as the tests of unusable tables show.
    float *out = nullptr;
    if (!interpolator.calculate(in.data(), out, useNull, null, static_cast<unsigned>(in.size()))) {
        ADD_FAILURE() << "calculate refused";
        return {};
    }
    std::unique_ptr<float[]> owned(out); // the caller owns the result
    // The result holds one value per input.
    return std::vector<float>(owned.get(), owned.get() + in.size());
}

struct Point {
    float in, out;
};

// EXPECT_FLOAT_EQ allows a difference of a few units in the last place, so float rounding in a
// slope does not fail the check.
void expectMapping(const Table &table, const std::vector<Point> &points)
{
    const Interpolator interpolator = table.make();
    std::vector<float> in;
    for (const Point &p : points)
        in.push_back(p.in);
    const std::vector<float> out = run(interpolator, in);
    ASSERT_EQ(out.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_FLOAT_EQ(out[i], points[i].out) << "input " << points[i].in;
}

TEST(Interpolator, IncreasingTable)
{
    // Inside the table the value is read off the segment around the input: 15 lies halfway from 10
    // to 20, so 100 + 0.5 * (400 - 100) = 250. Outside it the end segment is extended: 30 gives
    // 400 + 1 * 300 = 700 and -5 gives 0 - 0.5 * 100 = -50.
    expectMapping({{0, 10, 20}, {0, 100, 400}}, {
                                                    {5, 50},
                                                    {15, 250},
                                                    {10, 100},
                                                    {0, 0},
                                                    {20, 400},
                                                    {-5, -50},
                                                    {30, 700},
                                                    {19.5F, 385},
                                                });
}

TEST(Interpolator, DecreasingTable)
{
    // x may fall instead of rise: 25 lies beyond the first point and extends the segment from 20
    // to 10, whose slope is 30 per unit, so 400 + 5 * 30 = 550; -10 extends the last segment, 10
    // per unit, to -100.
    expectMapping({{20, 10, 0}, {400, 100, 0}}, {
                                                    {20, 400},
                                                    {25, 550},
                                                    {-10, -100},
                                                    {15, 250},
                                                    {10, 100},
                                                    {0, 0},
                                                    {5, 50},
                                                });
}

TEST(Interpolator, EqualNeighboursAreAllowed)
{
    // 2 lies on the segment from the second 2 to 3.
    expectMapping({{1, 2, 2, 3}, {10, 20, 30, 40}}, {{2, 30}, {2.5F, 35}, {1.5F, 15}, {1, 10}, {3, 40}, {4, 50}});
    // An end segment of zero width gives its end point's y.
    expectMapping({{0, 0, 1}, {5, 7, 9}}, {{-1, 5}, {0, 5}, {0.5F, 8}, {2, 11}});
    // Here the zero-width segment is at the high end: inputs at or beyond 1 give 9, while -1
    // extends the first segment, 2 per unit, to 5 - 2 = 3.
    expectMapping({{0, 1, 1}, {5, 7, 9}}, {{2, 9}, {1, 9}, {-1, 3}});
    // A falling table with equal first points: 4 gives the first point's 5, 2 lies halfway from 3
    // to 1 and gives 8, and 0 extends that segment to 10.
    expectMapping({{3, 3, 1}, {5, 7, 9}}, {{4, 5}, {2, 8}, {0, 10}});
}

TEST(Interpolator, LongTablesFindTheirSegment)
{
    // y = 2x + 1 on x = 0..n-1 (and the same falling), probed in every segment.
    for (unsigned n : {2U, 3U, 4U, 5U, 17U, 1000U}) {
        SCOPED_TRACE(n);
        Table rising;
        Table falling;
        for (unsigned i = 0; i < n; ++i) {
            rising.x.push_back(static_cast<float>(i));
            rising.y.push_back(2.0F * static_cast<float>(i) + 1.0F);
            falling.x.push_back(static_cast<float>(n - 1 - i));
            falling.y.push_back(2.0F * static_cast<float>(n - 1 - i) + 1.0F);
        }
        std::vector<Point> points;
        // One probe a quarter into every segment, then every table point itself, so each segment
        // of tables up to 1000 points is looked up.
        for (unsigned i = 0; i + 1 < n; ++i) {
            const float v = static_cast<float>(i) + 0.25F;
            points.push_back({v, 2.0F * v + 1.0F});
        }
        for (unsigned i = 0; i < n; ++i)
            points.push_back({static_cast<float>(i), 2.0F * static_cast<float>(i) + 1.0F});
        expectMapping(rising, points);
        // The falling table holds the same points in reverse order, so the same expected values
        // apply.
        expectMapping(falling, points);
    }
}

TEST(Interpolator, UnusableTablesAndEmptyRequests)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char *what;
        Table table;
    };
    // Each table here lacks two distinct x values, changes direction, or has a non-finite x;
    // calculate must refuse it.
    const Case cases[] = {
        {"all x equal", {{5, 5}, {1, 2}}},
        {"one point", {{1}, {1}}},
        {"no point", {{}, {}}},
        {"rises and falls", {{0, 1, 0}, {1, 2, 3}}},
        {"falls and rises", {{2, 1, 1, 3}, {1, 2, 3, 4}}},
        {"x not a number", {{0, nan, 1}, {1, 2, 3}}},
        {"x infinite at the end", {{0, 1, inf}, {1, 2, 3}}},
    };
    const float input[] = {1.0F};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Interpolator interpolator = c.table.make();
        float sentinel = 0;
        float *out = &sentinel;
        EXPECT_FALSE(interpolator.calculate(input, out, false, 0, 1));
        // The sentinel address shows that a refused call writes nothing to out.
        EXPECT_EQ(out, &sentinel);
    }

    const Interpolator good = Table{{0, 1}, {0, 1}}.make();
    float sentinel = 0;
    float *out = &sentinel;
    // A usable table still refuses a request for zero values or a null input array.
    EXPECT_FALSE(good.calculate(input, out, false, 0, 0));
    EXPECT_EQ(out, &sentinel);
    EXPECT_FALSE(good.calculate(nullptr, out, false, 0, 1));
    EXPECT_EQ(out, &sentinel);

    const float xs[] = {0, 1};
    // A null y or x array does not stop construction; it shows up as a refusal from calculate.
    EXPECT_FALSE(Interpolator(xs, nullptr, 2).calculate(input, out, false, 0, 1));
    EXPECT_FALSE(Interpolator(nullptr, xs, 2).calculate(input, out, false, 0, 1));
    EXPECT_EQ(out, &sentinel);
}

TEST(Interpolator, NullValuesPassThrough)
{
    // y = x + 1000 over the whole table.
    const Interpolator interpolator = Table{{-1000, 0, 1000}, {0, 1000, 2000}}.make();
    // Within one thousandth of 999.25 of the null value.
    const std::vector<float> out = run(interpolator, {-999.25F, -999.5F, -998.5F, -998.0F, -1000.25F}, true, -999.25F);
    EXPECT_FLOAT_EQ(out[0], -999.25F);
    // The match is relative to the null value: -999.5 is 0.25 away, about 0.00025 of 999.25, and
    // passes through, while -998.0 is 1.25 away, about 0.00125, and is interpolated to 2;
    // -1000.25, 1.0 away, is just over the limit too.
    EXPECT_FLOAT_EQ(out[1], -999.25F);
    EXPECT_FLOAT_EQ(out[2], -999.25F);
    EXPECT_FLOAT_EQ(out[3], 2.0F); // interpolated
    EXPECT_FLOAT_EQ(out[4], -0.25F);

    // Not honoured: the null value is interpolated like any other.
    EXPECT_FLOAT_EQ(run(interpolator, {-999.25F}, false, -999.25F)[0], 0.75F);

    // A null value of 0 matches only 0 itself.
    const std::vector<float> zero = run(interpolator, {0.0F, -0.0F, 1e-30F, -1e-30F, 1.0F}, true, 0.0F);
    // With a null value of 0 the relative window shrinks to nothing: 0 and -0 pass through, but
    // 1e-30 is interpolated to 1000.
    EXPECT_EQ(zero[0], 0.0F);
    EXPECT_EQ(zero[1], 0.0F);
    EXPECT_FLOAT_EQ(zero[2], 1000.0F);
    EXPECT_FLOAT_EQ(zero[3], 1000.0F);
    EXPECT_FLOAT_EQ(zero[4], 1001.0F);
}

TEST(Interpolator, ResultsBeyondTheFloatRange)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The slope is 3e38 per unit, so 10 maps to 3e39, beyond the float range, and comes out as
    // infinity; -10 gives minus infinity and a NaN input yields NaN.
    const Interpolator interpolator = Table{{0, 1}, {0, 3e38F}}.make();
    const std::vector<float> out = run(interpolator, {10, -10, std::numeric_limits<float>::quiet_NaN()});
    EXPECT_EQ(out[0], inf);
    EXPECT_EQ(out[1], -inf);
    EXPECT_TRUE(std::isnan(out[2]));
}

TEST(Interpolator, CopiesHaveTheirOwnTable)
{
    // The original lives on the heap and is destroyed before use, so copy and assigned work only
    // if they hold their own tables.
    auto original = std::make_unique<Interpolator>(Table{{0, 10, 20}, {0, 100, 400}}.make());
    const Interpolator copy(*original);
    Interpolator assigned = Table{{0, 1}, {5, 5}}.make();
    assigned = *original;
    Interpolator invalid = Table{{1}, {1}}.make();
    // Copying an unusable interpolator gives one that refuses too, as checked below; assigning a
    // good one over it makes it usable.
    const Interpolator invalidCopy(invalid);
    original.reset();
    EXPECT_FLOAT_EQ(run(copy, {15})[0], 250);
    EXPECT_FLOAT_EQ(run(assigned, {15})[0], 250);

    Interpolator &self = assigned;
    assigned = self;
    // Self-assignment keeps the table: -5 still extends the first segment to -50.
    EXPECT_FLOAT_EQ(run(assigned, {-5})[0], -50);

    float *out = nullptr;
    const float input[] = {1};
    EXPECT_FALSE(invalidCopy.calculate(input, out, false, 0, 1));
    invalid = copy;
    EXPECT_FLOAT_EQ(run(invalid, {5})[0], 50);
}

TEST(Interpolator, TheTableIsCopiedAtConstruction)
{
    std::vector<float> x{0, 10};
    std::vector<float> y{0, 100};
    const Interpolator interpolator(x.data(), y.data(), 2);
    // Changing the source arrays after construction does not change the result: 5 still maps to
    // 50.
    x[1] = 1000;
    y[1] = -1;
    EXPECT_FLOAT_EQ(run(interpolator, {5})[0], 50);
}

} // namespace cpp_util_interpolator_test
} // namespace
