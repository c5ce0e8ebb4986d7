// Samples written and read back bit for bit, in all six data types, at the
// bulk request size of load and at one small enough to split every kind of
// transfer: a sub-volume written, read back whole, as planes across each
// axis, as lines along each axis and as points; traces of a 2-D dataset
// written, read back as ranges both ways, as lists and as points, also
// through an accessor whose Z unit is seconds.
#include "tests/support/AccessorTest.h"

#include <qvl/qvl_PostStack2dAccessor.h>
#include <qvl/qvl_PostStack3dPlaneAccessor.h>
#include <qvl/qvl_PostStack3dTraceSetAccessor.h>

#include <tuple>

namespace qvl_test {
namespace {

// cubeX: 5 inlines from 1000, 8 crosslines from 2000 by 2, 12 samples from
// 0 by 4 ms; lineX: 41 traces of 25 samples from 0 by 4 ms.
constexpr unsigned int kI = 5, kJ = 8, kK = 12;
constexpr unsigned int kTraces = 41, kSamples = 25;

// Each instance runs with one data type and one bulk request size, the two elements of the tuple
// parameter, so every test below runs once for each type at each size.
class AccessorRoundTripTest : public AccessorTest,
                              public testing::WithParamInterface<std::tuple<DataType, unsigned long>> {
protected:
    DataType type() const { return std::get<0>(GetParam()); }
    void SetUp() override
    {
        AccessorTest::SetUp();
        // The bulk request size is set through a static setter on qvl_PostStackAccessor, so it
        // covers every accessor the test body builds. It is set after the base SetUp, before any
        // accessor exists.
        qvl_PostStackAccessor::setBulkRequestSize(std::get<1>(GetParam()));
    }

    /// The written samples of node (i, j, k) of the cube, or (trace, k) of
    /// the line, as bytes.
    std::string cubeSample(std::uint64_t i, std::uint64_t j, std::uint64_t k) const
    {
        // Flat index with k fastest, then j, then i. This matches the order the first test fills
        // the box in. Example: (1, 2, 3) gives (1*8+2)*12+3 = 123.
        return sample((i * kJ + j) * kK + k);
    }
    // Flat index trace-major; for example trace 2, sample 3 gives 2*25+3 = 53. The expected bytes
    // assume the written line holds the pattern of trace * kSamples + k at each node.
    std::string lineSample(std::uint64_t trace, std::uint64_t k) const { return sample(trace * kSamples + k); }

    std::string sample(std::uint64_t n) const
    {
        // The buffer is 8 bytes, but only dataTypeSize(type()) bytes of it are returned, so
        // narrower types ignore the rest.
        unsigned char bytes[8];
        patternSample(type(), n, bytes);
        return std::string(reinterpret_cast<const char *>(bytes), dataTypeSize(type()));
    }

    // Element n of any flat array, taken at byte offset n * element size and returned as raw
    // bytes. Comparisons are therefore bitwise, not numeric.
    static std::string at(const qvl_cppUtil::AbstractDataArray &array, std::uint64_t n)
    {
        const std::size_t size = dataTypeSize(array.dataType());
        return std::string(static_cast<const char *>(array.rawStorage()) + n * size, size);
    }
};

// The box has the cube's own dimensions, so setSubVolume writes every node. Every read below is
// checked against the pattern recomputed from (i, j, k).
TEST_P(AccessorRoundTripTest, ASubVolumeWrittenReadsBackWholeAsPlanesLinesAndPoints)
{
    const std::string name = "cube" + typeSuffix(type());
    const qvl_PostStack3d cube = volume(name);
    qvl_cppUtil::DataArray3d box(kI, kJ, kK, type());
    // Element n gets the pattern for n, and cubeSample later recomputes n as (i*kJ+j)*kK+k. The
    // box's storage is therefore taken to run k fastest.
    for (std::uint64_t n = 0; n < box.size(); ++n)
        patternSample(type(), n, static_cast<unsigned char *>(box.rawStorage()) + n * dataTypeSize(type()));
    qvl_PostStack3dSubVolumeAccessor boxes(cube);
    boxes.setSubVolume(box);
    const qvl_cppUtil::DataArray3d whole = boxes.getSubVolume();
    ASSERT_EQ(whole.size(), box.size());
    ASSERT_EQ(whole.dataType(), type());
    EXPECT_EQ(bytesOf(type(), whole.rawStorage(), box.size()), bytesOf(type(), box.rawStorage(), box.size()));

    // Planes across each axis, at every position.
    const qvl_PostStack3dPlaneAccessor inlines(cube, qvl_INLINE), crosslines(cube, qvl_CROSSLINE),
        slices(cube, qvl_SAMPLES);
    for (unsigned int i = 0; i < kI; ++i) {
        // Planes are addressed by annotation value, not index: inline 1000+i, crossline 2000+2j,
        // time 4k ms. Each plane is indexed by the two remaining axes in cube order.
        const qvl_cppUtil::DataArray2d plane = inlines.getPlane(1000.0f + i);
        ASSERT_EQ(plane.size(), kJ * kK);
        for (unsigned int j = 0; j < kJ; ++j) {
            for (unsigned int k = 0; k < kK; ++k)
                ASSERT_EQ(sampleBytes(plane, j, k), cubeSample(i, j, k)) << "inline " << i << ": " << j << "," << k;
        }
    }
    for (unsigned int j = 0; j < kJ; ++j) {
        const qvl_cppUtil::DataArray2d plane = crosslines.getPlane(2000.0f + 2 * j);
        ASSERT_EQ(plane.size(), kI * kK);
        for (unsigned int i = 0; i < kI; ++i) {
            for (unsigned int k = 0; k < kK; ++k)
                ASSERT_EQ(sampleBytes(plane, i, k), cubeSample(i, j, k)) << "crossline " << j << ": " << i << "," << k;
        }
    }
    for (unsigned int k = 0; k < kK; ++k) {
        const qvl_cppUtil::DataArray2d plane = slices.getPlane(4.0f * k);
        ASSERT_EQ(plane.size(), kI * kJ);
        for (unsigned int i = 0; i < kI; ++i) {
            for (unsigned int j = 0; j < kJ; ++j)
                ASSERT_EQ(sampleBytes(plane, i, j), cubeSample(i, j, k)) << "slice " << k << ": " << i << "," << j;
        }
    }

    // Lines along each axis through every node of the two others.
    qvl_Array<qvl_Point2d> traces, inlineLines, crosslineLines;
    // Traces along time: one per (inline, crossline) pair, 5*8 = 40 traces of 12 samples.
    for (unsigned int i = 0; i < kI; ++i) {
        for (unsigned int j = 0; j < kJ; ++j)
            traces.addElement(qvl_Point2d(1000 + i, 2000 + 2 * j));
    }
    // Lines along the inline axis, addressed by (crossline, time): 8*12 = 96 lines of 5 samples.
    for (unsigned int j = 0; j < kJ; ++j) {
        for (unsigned int k = 0; k < kK; ++k)
            inlineLines.addElement(qvl_Point2d(2000 + 2 * j, 4 * k));
    }
    // Lines along the crossline axis, addressed by (inline, time): 5*12 = 60 lines of 8 samples.
    // Each of the three sets holds 480 samples, the box size.
    for (unsigned int i = 0; i < kI; ++i) {
        for (unsigned int k = 0; k < kK; ++k)
            crosslineLines.addElement(qvl_Point2d(1000 + i, 4 * k));
    }
    const qvl_cppUtil::DataArray2d alongSamples = qvl_PostStack3dTraceSetAccessor(cube, qvl_SAMPLES).getTraces(traces);
    const qvl_cppUtil::DataArray2d alongInlines =
        qvl_PostStack3dTraceSetAccessor(cube, qvl_INLINE).getTraces(inlineLines);
    const qvl_cppUtil::DataArray2d alongCrosslines =
        qvl_PostStack3dTraceSetAccessor(cube, qvl_CROSSLINE).getTraces(crosslineLines);
    ASSERT_EQ(alongSamples.size(), box.size());
    ASSERT_EQ(alongInlines.size(), box.size());
    ASSERT_EQ(alongCrosslines.size(), box.size());
    // The row of each result follows the order its list was built in. For example, alongInlines
    // row j*kK+k holds inline i in column i.
    for (unsigned int i = 0; i < kI; ++i) {
        for (unsigned int j = 0; j < kJ; ++j) {
            for (unsigned int k = 0; k < kK; ++k) {
                ASSERT_EQ(sampleBytes(alongSamples, i * kJ + j, k), cubeSample(i, j, k));
                ASSERT_EQ(sampleBytes(alongInlines, j * kK + k, i), cubeSample(i, j, k));
                ASSERT_EQ(sampleBytes(alongCrosslines, i * kK + k, j), cubeSample(i, j, k));
            }
        }
    }

    // Every node as a point, the last first.
    qvl_Array<qvl_CoordPoint> points;
    // Counts n down from size-1 to 0 and decodes it as i = n/(kJ*kK), j = n/kK % kJ, k = n%kK.
    // Example: n = 123 gives i 1, j 10%8 = 2, k 3, so the point is (1001, 2004, 12).
    for (std::uint64_t n = box.size(); n-- > 0;)
        points.addElement(qvl_CoordPoint(1000.0 + n / (kJ * kK), 2000.0 + 2 * (n / kK % kJ), 4.0 * (n % kK)));
    const qvl_cppUtil::DataArray1d samples = qvl_PostStack3dPointSetAccessor(cube).getPoints(points);
    ASSERT_EQ(samples.size(), box.size());
    // The list runs backwards, so result n must hold the sample written at size-1-n.
    for (std::uint64_t n = 0; n < box.size(); ++n)
        ASSERT_EQ(at(samples, n), sample(box.size() - 1 - n)) << n;
}

TEST_P(AccessorRoundTripTest, TracesWrittenReadBackAsRangesListsAndPointsInEitherZUnit)
{
    const std::string name = "line" + typeSuffix(type());
    const qvl_PostStack2d line2d = line(name);
    qvl_PostStack2dTraceSetAccessor traces(line2d);
    // All 41 traces are written in one range, through an accessor left in the dataset's own Z
    // unit.
    traces.setTraceRange(0, kTraces - 1, patterned(type(), kTraces, kSamples));

    // A second accessor on the same line differs only in its Z unit. With no Z range set, it must
    // read the same bytes as the first.
    qvl_PostStack2dTraceSetAccessor inSeconds(line2d);
    inSeconds.setUnitsZ(qvl_Unit::getUnit("s"));
    for (const qvl_PostStack2dTraceSetAccessor *accessor : {&traces, &inSeconds}) {
        SCOPED_TRACE(accessor == &traces ? "ms" : "s");
        const qvl_cppUtil::DataArray2d forward = accessor->getTraceRange(0, kTraces - 1);
        // A range given last-to-first returns traces reversed, so row kTraces-1-t holds trace t.
        const qvl_cppUtil::DataArray2d backward = accessor->getTraceRange(kTraces - 1, 0);
        qvl_Array<unsigned int> odd;
        // Odd traces 1, 3, …, 39 make 20 traces, so trace t lands in row t/2; for example, 39
        // lands in row 19.
        for (unsigned int t = 1; t < kTraces; t += 2)
            odd.addElement(t);
        const qvl_cppUtil::DataArray2d listed = accessor->getTraces(odd);
        ASSERT_EQ(forward.size(), kTraces * kSamples);
        ASSERT_EQ(backward.size(), kTraces * kSamples);
        ASSERT_EQ(listed.size(), odd.size() * kSamples);
        ASSERT_EQ(forward.dataType(), type());
        for (unsigned int t = 0; t < kTraces; ++t) {
            for (unsigned int k = 0; k < kSamples; ++k) {
                ASSERT_EQ(sampleBytes(forward, t, k), lineSample(t, k)) << t << "," << k;
                ASSERT_EQ(sampleBytes(backward, kTraces - 1 - t, k), lineSample(t, k)) << t << "," << k;
                if (t % 2 == 1) {
                    ASSERT_EQ(sampleBytes(listed, t / 2, k), lineSample(t, k)) << t << "," << k;
                }
            }
        }
    }

    // Points, their Z in the accessor's unit; and written back through it.
    qvl_PostStack2dPointSetAccessor points(line2d), pointsInSeconds(line2d);
    pointsInSeconds.setUnitsZ(qvl_Unit::getUnit("s"));
    qvl_Array<qvl_Point2d> inMs, inS;
    // Every third trace (0 to 39, 14 of them) and every fourth sample (0 to 24, 7 of them) give 98
    // points. The seconds list addresses the same nodes at trace t + 0.5 and Z 0.004*k s, which
    // equals 4k ms.
    for (unsigned int t = 0; t < kTraces; t += 3) {
        for (unsigned int k = 0; k < kSamples; k += 4) {
            inMs.addElement(qvl_Point2d(t, 4.0 * k));
            inS.addElement(qvl_Point2d(t + 0.5, 0.004 * k));
        }
    }
    const qvl_cppUtil::DataArray1d fromMs = points.getPoints(inMs);
    const qvl_cppUtil::DataArray1d fromS = pointsInSeconds.getPoints(inS);
    ASSERT_EQ(fromMs.size(), inMs.size());
    ASSERT_EQ(fromS.size(), inMs.size());
    for (unsigned int n = 0; n < inMs.size(); ++n) {
        const std::string expected =
            lineSample(static_cast<std::uint64_t>(inMs[n].x), static_cast<std::uint64_t>(inMs[n].y / 4));
        ASSERT_EQ(at(fromMs, n), expected) << n;
        ASSERT_EQ(at(fromS, n), expected) << n;
    }
    // Copies fromS in reverse order, element by element at the type's byte size.
    qvl_cppUtil::DataArray1d reversed(fromS.size(), type());
    for (unsigned int n = 0; n < fromS.size(); ++n)
        std::memcpy(static_cast<unsigned char *>(reversed.rawStorage()) + n * dataTypeSize(type()),
                    static_cast<const unsigned char *>(fromS.rawStorage()) +
                        (fromS.size() - 1 - n) * dataTypeSize(type()),
                    dataTypeSize(type()));
    // Writing the reversed values through the seconds accessor puts them on the same nodes.
    // Reading those nodes back in ms must therefore give fromS in reverse order.
    pointsInSeconds.setPoints(inS, reversed);
    const qvl_cppUtil::DataArray1d back = points.getPoints(inMs);
    for (unsigned int n = 0; n < inMs.size(); ++n)
        ASSERT_EQ(at(back, n), at(fromS, inMs.size() - 1 - n)) << n;
}

TEST_P(AccessorRoundTripTest, TracesWrittenInSecondsLandWhereTheirWindowSays)
{
    const qvl_PostStack2d line2d = line("line" + typeSuffix(type()));
    // The seconds window 0.008 to 0.040 s is the same span as the ms window 8 to 40 ms: 9 samples,
    // (40-8)/4+1.
    qvl_PostStack2dTraceSetAccessor inSeconds(line2d), inMs(line2d);
    inSeconds.setUnitsZ(qvl_Unit::getUnit("s"));
    inSeconds.setZRange(0.008f, 0.040f);
    inMs.setZRange(8, 40);
    const qvl_cppUtil::DataArray2d written = patterned(type(), 5, 9, 1000);
    // Traces 20 down to 16, five of them, matching the 5 by 9 array. The read uses the same
    // descending range, so rows compare one to one.
    inSeconds.setTraceRange(20, 16, written);
    const qvl_cppUtil::DataArray2d read = inMs.getTraceRange(20, 16);
    ASSERT_EQ(read.size(), written.size());
    EXPECT_EQ(bytesOf(type(), read.rawStorage(), read.size()), bytesOf(type(), written.rawStorage(), written.size()));
}

// Crosses each type in kDataTypes with both bulk sizes. Each instance is named by the type suffix
// and the size joined by an underscore.
INSTANTIATE_TEST_SUITE_P(EveryTypeAtTwoBulkSizes, AccessorRoundTripTest,
                         testing::Combine(testing::ValuesIn(kDataTypes), testing::Values(1048576ul, 24ul)),
                         [](const testing::TestParamInfo<std::tuple<DataType, unsigned long>> &shown) {
                             return typeSuffix(std::get<0>(shown.param)) + "_" +
                                    std::to_string(std::get<1>(shown.param));
                         });

} // namespace
} // namespace qvl_test
