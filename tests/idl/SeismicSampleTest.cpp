// The testbed's seismic sample engine on its own: the documented formula,
// the conversion into each data type, the accessor conversions, bin-grid
// positions and ranges, the visiting order of regions and the sparse
// overlay of written samples.
#include "seismic/SeismicSampleEngine.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {
namespace seismic_sample_test {

using namespace qvl_testbed::seismic;

// Tests the seismic sample engine piece by piece: the formula, typed rounding and saturation, type
// names and sizes, conversions, snapping on an axis and ranges along it, the order in which
// regions are visited, and sample cubes. A sparse cube reads untouched samples from the formula in
// its stored type and keeps written samples in an overlay. A dense cube keeps writes in its own
// type and has no overlay. The last tests read the same regions through both kinds of cube. The
// readValues and storedBytes helpers collect samples in visiting order, so the results can be
// compared index by index.
TEST(SeismicSample, FormulaIsTheDocumentedOne)
{
    EXPECT_EQ(formula(0, 0, 0), -128.0);
    // A half appears in these odd-k cases: 0 + 0 + 3 - 128 + 0.5 gives -124.5.
    EXPECT_EQ(formula(0, 0, 1), -124.5);
    EXPECT_EQ(formula(1, 2, 3), 37 + 22 + 9 - 128 + 0.5);
    // The expected value wraps modulo 256 before the shift: 37 * 7 = 259 wraps to 3, and 3 - 128
    // gives -125.
    EXPECT_EQ(formula(7, 0, 0), (37 * 7) % 256 - 128);
    // Every value lies within [-128, 127.5].
    for (std::uint64_t n = 0; n < 600; ++n) {
        // Scaling the three indices differently drives the sum through many wraps; 127.5 is the
        // upper bound because it is 127 plus the half.
        const double value = formula(n, 2 * n, 3 * n);
        EXPECT_GE(value, -128.0);
        EXPECT_LE(value, 127.5);
    }
}

TEST(SeismicSample, TypesRoundHalfAwayFromZeroAndSaturate)
{
    struct Case {
        SampleType type;
        double value;
        double expected;
    };
    // For Float the expected saturation bound is ±FLT_MAX, not infinity.
    const double floatMax = FLT_MAX;
    // Ties round away from zero: -2.5 gives -3, 2.5 gives 3 and 254.5 gives 255. Values that round
    // past a limit clamp to it, so 127.5 becomes 127 as a Byte. A NaN stored as Long becomes 0.
    const Case cases[] = {
        {SampleType::Byte, 127.5, 127},
        {SampleType::Byte, -128.5, -128},
        {SampleType::Byte, -2.5, -3},
        {SampleType::Byte, 300, 127},
        {SampleType::UByte, -0.4, 0},
        {SampleType::UByte, -7, 0},
        {SampleType::UByte, 254.5, 255},
        {SampleType::UByte, 1e9, 255},
        {SampleType::Short, 32767.5, 32767},
        {SampleType::Short, -40000, -32768},
        {SampleType::Short, 2.5, 3},
        {SampleType::Long, 3e10, 2147483647.0},
        {SampleType::Long, -3e10, -2147483648.0},
        {SampleType::Long, -0.5, -1},
        {SampleType::Float, 0.1, static_cast<double>(0.1f)},
        {SampleType::Float, 1e300, floatMax},
        {SampleType::Float, -1e300, -floatMax},
        {SampleType::Double, 0.1, 0.1},
        {SampleType::Long, std::nan(""), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(inType(c.type, c.value), c.expected) << sampleTypeName(c.type) << " " << c.value;
    // Double passes NaN through unchanged instead of clamping it.
    EXPECT_TRUE(std::isnan(inType(SampleType::Double, std::nan(""))));
}

TEST(SeismicSample, TypeNamesAndSizes)
{
    // Each name is the upper-case type word with a _TYPE suffix; Long is expected to be 4 bytes
    // wide.
    const std::vector<std::tuple<const char *, SampleType, std::size_t>> table = {
        {"BYTE_TYPE", SampleType::Byte, 1},     {"SHORT_TYPE", SampleType::Short, 2},
        {"LONG_TYPE", SampleType::Long, 4},     {"FLOAT_TYPE", SampleType::Float, 4},
        {"DOUBLE_TYPE", SampleType::Double, 8}, {"UBYTE_TYPE", SampleType::UByte, 1},
    };
    for (const auto &row : table) {
        // The output starts as Double, so a successful lookup must actually overwrite it for the
        // check to pass.
        SampleType type = SampleType::Double;
        ASSERT_TRUE(sampleTypeNamed(std::get<0>(row), type));
        EXPECT_EQ(type, std::get<1>(row));
        EXPECT_STREQ(sampleTypeName(type), std::get<0>(row));
        EXPECT_EQ(sampleSize(type), std::get<2>(row));
    }
    SampleType type = SampleType::Double;
    // Lookup rejects this lower-case name.
    EXPECT_FALSE(sampleTypeNamed("float", type));
}

TEST(SeismicSample, ConversionsFollowTheirFormulas)
{
    // A default Conversion leaves values unchanged.
    Conversion none;
    EXPECT_EQ(none.apply(-3.5), -3.5);

    Conversion scaling;
    scaling.kind = Conversion::Kind::Scaling;
    scaling.factor = 2;
    scaling.addend = 10;
    // Scaling multiplies, then adds: -3.5 * 2 + 10 = 3.
    EXPECT_EQ(scaling.apply(-3.5), 3);

    Conversion clip;
    clip.kind = Conversion::Kind::ClipShiftScale;
    clip.minClip = -50;
    clip.maxClip = 50;
    clip.shift = 5;
    clip.scale = 0.5;
    // The value is clipped first, then shifted, then scaled.
    EXPECT_EQ(clip.apply(-128), -22.5); // (-50 + 5) * 0.5
    EXPECT_EQ(clip.apply(100), 27.5);   // (50 + 5) * 0.5
    EXPECT_EQ(clip.apply(1), 3);        // (1 + 5) * 0.5
}

TEST(SeismicSample, PositionsSnapToTheNearestNode)
{
    const Axis inlines{100, 2, 11}; // 100, 102, ... 120
    std::uint32_t n = 99;
    // The result is the nearest node: (103.2 - 100) / 2 = 1.6, which rounds to node 2.
    ASSERT_TRUE(inlines.node(103.2, n));
    EXPECT_EQ(n, 2u);
    ASSERT_TRUE(inlines.node(99.1, n)); // within half a step of the first
    EXPECT_EQ(n, 0u);
    // 98.9 is 0.55 of a step before node 0, so no node takes it; 121.1 lies the same distance past
    // node 10.
    EXPECT_FALSE(inlines.node(98.9, n));
    EXPECT_FALSE(inlines.node(121.1, n));
    EXPECT_EQ(inlines.position(10), 120);

    const Axis backward{120, -1, 21}; // an inline range the volume lists backward
    // With a negative step, 120 - 20 = 100 gives node 20.
    ASSERT_TRUE(backward.node(100, n));
    EXPECT_EQ(n, 20u);
}

TEST(SeismicSample, RangesRunBothWays)
{
    const Axis crosslines{10, 1, 8};
    std::vector<std::uint32_t> nodes;
    // Ranges are inclusive, and they are walked from the first bound to the second, so swapped
    // bounds give descending nodes.
    ASSERT_TRUE(crosslines.nodes(11, 14, nodes));
    EXPECT_EQ(nodes, (std::vector<std::uint32_t>{1, 2, 3, 4}));
    ASSERT_TRUE(crosslines.nodes(14, 11, nodes));
    EXPECT_EQ(nodes, (std::vector<std::uint32_t>{4, 3, 2, 1}));
    ASSERT_TRUE(crosslines.nodes(12, 12, nodes));
    EXPECT_EQ(nodes, (std::vector<std::uint32_t>{2}));
    // 18 lies past the last position, 17, so the whole range fails.
    EXPECT_FALSE(crosslines.nodes(12, 18, nodes));

    const Axis backward{120, -1, 21};
    ASSERT_TRUE(backward.nodes(100, 102, nodes));
    EXPECT_EQ(nodes, (std::vector<std::uint32_t>{20, 19, 18}));
}

TEST(SeismicSample, RegionsVisitTheLastDirectionFastest)
{
    Region region;
    // Each entry is an axis with its nodes; the last entry varies fastest. Fixed gives the
    // coordinate of the axis not listed (5 on axis 1). Its 9s sit on listed axes and do not show
    // up in the output.
    region.directions = {{2, {0, 1}}, {0, {3, 2}}};
    region.fixed = {9, 5, 9};
    std::vector<std::vector<std::uint32_t>> seen;
    region.forEach([&](std::uint32_t i, std::uint32_t j, std::uint32_t k) { seen.push_back({i, j, k}); });
    const std::vector<std::vector<std::uint32_t>> expected = {{3, 5, 0}, {2, 5, 0}, {3, 5, 1}, {2, 5, 1}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(region.size(), 4u);

    Region listed;
    // A listed region visits its points in the given order, and its size is the number of points.
    listed.listed = true;
    listed.points = {{{4, 0, 1}}, {{0, 0, 0}}};
    seen.clear();
    listed.forEach([&](std::uint32_t i, std::uint32_t j, std::uint32_t k) { seen.push_back({i, j, k}); });
    EXPECT_EQ(seen, (std::vector<std::vector<std::uint32_t>>{{4, 0, 1}, {0, 0, 0}}));
    EXPECT_EQ(listed.size(), 2u);
    listed.points.clear();
    EXPECT_EQ(listed.size(), 0u);

    Region point;
    // With no directions, forEach visits the fixed point exactly once.
    point.fixed = {1, 2, 3};
    seen.clear();
    point.forEach([&](std::uint32_t i, std::uint32_t j, std::uint32_t k) { seen.push_back({i, j, k}); });
    EXPECT_EQ(seen, (std::vector<std::vector<std::uint32_t>>{{1, 2, 3}}));
}

TEST(SeismicSample, WritesGoToAnOverlayInTheStoredType)
{
    // A cube far too large to hold: only what is written takes memory.
    SampleCube cube(100000, 100000, 100000, SampleType::Short);
    // An unwritten sample is the formula converted to the stored type.
    EXPECT_EQ(cube.at(99999, 5, 7), inType(SampleType::Short, formula(99999, 5, 7)));
    cube.put(99999, 5, 7, 1e6);
    // put saturates in the stored type: 1e6 becomes 32767 as a Short.
    EXPECT_EQ(cube.at(99999, 5, 7), 32767);
    EXPECT_EQ(cube.at(99999, 5, 8), inType(SampleType::Short, formula(99999, 5, 8)));
    // written counts the overlay entries; the neighbouring sample read above stays unwritten.
    EXPECT_EQ(cube.written(), 1u);

    Region line;
    line.directions = {{1, {4, 3, 2}}};
    line.fixed = {7, 0, 1};
    double next = 0.4;
    // Each visited node pulls one value, in visiting order, so nodes 4, 3 and 2 get 1.4, 2.4 and
    // 3.4.
    cube.write(line, [&] { return next += 1; });
    std::vector<double> read;
    cube.read(line, [&](double value) { read.push_back(value); });
    EXPECT_EQ(read, (std::vector<double>{1, 2, 3})); // 1.4, 2.4, 3.4 as shorts
    // One earlier sample plus three from the line gives 4.
    EXPECT_EQ(cube.written(), 4u);
}

TEST(SeismicSample, UnsignedBytesHoldOnlyTheUpperHalfOfTheFormula)
{
    SampleCube cube(2, 2, 2, SampleType::UByte);
    // formula(0, 0, 0) is -128, which an unsigned byte clamps to 0.
    EXPECT_EQ(cube.at(0, 0, 0), 0); // -128 saturates
    EXPECT_EQ(cube.at(1, 1, 1), inType(SampleType::UByte, formula(1, 1, 1)));
}

// The stored bytes of the region's samples of a dense cube.
std::vector<unsigned char> storedBytes(const SampleCube &cube, const Region &region)
{
    // The buffer holds one stored-size slot per region sample; readStored fills it in visiting
    // order.
    std::vector<unsigned char> bytes(region.size() * sampleSize(cube.storedType()));
    cube.readStored(region, bytes.data());
    return bytes;
}

// What a cube reads for the region, as numbers.
std::vector<double> readValues(const SampleCube &cube, const Region &region)
{
    std::vector<double> values;
    cube.read(region, [&](double value) { values.push_back(value); });
    return values;
}

TEST(SeismicSample, ADenseCubeServesTheSameSamplesAsASparseOneInRunsOrOneByOne)
{
    // Both cubes have the same shape and type; the trailing true makes the second one dense.
    SampleCube sparse(3, 4, 9, SampleType::Short), dense(3, 4, 9, SampleType::Short, true);
    EXPECT_FALSE(sparse.dense());
    ASSERT_TRUE(dense.dense());
    struct Case {
        const char *name;
        Region region;
    };
    Region listed;
    listed.listed = true;
    listed.points = {{{2, 3, 8}}, {{0, 0, 0}}, {{1, 2, 3}}};
    // The cases cover runs along K forward, backward and with gaps, J varying fastest, a single
    // node and listed points. The fields are given as directions, fixed, listed and points.
    const Case cases[] = {
        {"runs along K", Region{{{0, {0, 1, 2}}, {1, {3, 1}}, {2, {2, 3, 4, 5}}}, {{0, 0, 0}}, false, {}}},
        {"K backward", Region{{{1, {0, 1}}, {2, {5, 4, 3}}}, {{2, 0, 0}}, false, {}}},
        {"K with a gap", Region{{{2, {0, 2, 3}}}, {{1, 1, 0}}, false, {}}},
        {"J fastest", Region{{{2, {7, 8}}, {1, {0, 1, 2, 3}}}, {{1, 0, 0}}, false, {}}},
        {"one node", Region{{}, {{2, 3, 8}}, false, {}}},
        {"listed points", listed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> expected = readValues(sparse, c.region);
        EXPECT_EQ(readValues(dense, c.region), expected);
        const std::vector<unsigned char> bytes = storedBytes(dense, c.region);
        // Each Short takes 2 bytes.
        ASSERT_EQ(bytes.size(), expected.size() * 2);
        for (std::size_t n = 0; n < expected.size(); ++n) {
            std::int16_t value = 0;
            // memcpy reads each value from a possibly unaligned byte offset in host byte order.
            std::memcpy(&value, bytes.data() + 2 * n, 2);
            EXPECT_EQ(value, expected[n]) << n;
        }
    }
}

TEST(SeismicSample, ADenseCubeKeepsWhatIsWrittenInItsTypeWhicheverWayItComes)
{
    SampleCube cube(2, 3, 6, SampleType::Float, true);
    // J goes 2 then 1 and K goes 1 to 3 fastest, so the first value lands at (1, 2, 1) and the
    // second at (1, 2, 2).
    Region run{{{1, {2, 1}}, {2, {1, 2, 3}}}, {{1, 0, 0}}, false, {}};
    const float written[] = {1.5f, -2.25f, 3e38f, 4, 5, 6};
    cube.writeStored(run, reinterpret_cast<const unsigned char *>(written));
    // 3e38 is below FLT_MAX, so it survives unclamped.
    EXPECT_EQ(readValues(cube, run), (std::vector<double>{1.5, -2.25, 3e38f, 4, 5, 6}));
    Region across{{{1, {0, 1, 2}}}, {{1, 0, 2}}, false, {}};
    double next = 0;
    // 1e300, 2e300 and 3e300 all clamp to FLT_MAX. The line runs along J at (1, 2), so it
    // overwrites (1, 2, 2) from the run.
    cube.write(across, [&] { return next += 1e300; }); // saturates as the type does
    EXPECT_EQ(readValues(cube, across), (std::vector<double>{FLT_MAX, FLT_MAX, FLT_MAX}));
    // (1, 2, 1) lies off the second line and keeps the first value written there.
    EXPECT_EQ(cube.at(1, 2, 1), 1.5);
    // An unwritten sample still follows the formula; -128 is exact in float.
    EXPECT_EQ(cube.at(0, 0, 0), formula(0, 0, 0));
    EXPECT_EQ(cube.written(), 0u) << "a dense cube keeps no overlay";
}

} // namespace seismic_sample_test
} // namespace
