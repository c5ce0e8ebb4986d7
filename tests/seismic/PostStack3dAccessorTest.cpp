// The 3-D accessors end to end (accessor_fixture.json: cubeFloat, inlines
// 1000 to 1004 × crosslines 2000 to 2014 by 2 × 12 samples from 0 to 44 ms;
// seismic_fixture.json's volShort lists its inlines backward, 1020 to
// 1000): planes across each axis and sub-volumes, whole over the reply or
// in chunks with their ranges narrowed and set back, lines along each axis,
// points, the ranges an accessor fixes, and every reply checked before its
// samples are used.
#include "tests/support/AccessorTest.h"

#include "foundation/ResultBuffer.h"

#include <qvl/qvl_PostStack3dPlaneAccessor.h>
#include <qvl/qvl_PostStack3dTraceSetAccessor.h>

#include <array>
#include <functional>

namespace qvl_test {
namespace {

// Exercises the 3-D plane, sub-volume, line-set and point-set accessors against the testbed
// volumes, and compares samples with servedBytes at their (inline, crossline, sample) node
// indexes. setBulkRequestSize decides whether a plane or box goes in one request or in runs of
// whole rows, inlines or crosslines. The journal and transferArguments then show each server-side
// accessor made with its narrowed ranges, and each transfer. Many cases end by reading
// getInlineRange, getXlineRange or getZRange back, to show that ranges narrowed for chunks are set
// back. reloadFixture and clearInjections reset the testbed between cases, and failureOf gives the
// Failure each refused transfer throws.
class PostStack3dAccessorTest : public AccessorTest {
protected:
    /// Whether `array` lies in kept memory of the library's bulk results
    /// (the replies are read straight into it).
    static bool inKeptMemory(const qvl_cppUtil::AbstractDataArray &array)
    {
        // Null for any other buffer kind. The address check then requires the samples to sit at
        // that buffer's own storage.
        const auto *buffer = dynamic_cast<const qvl_bulk::ResultBuffer *>(array.dataBuffer());
        return buffer != nullptr && buffer->storage() == array.rawStorage();
    }

    /// Every sample of `plane` is the served one at node(u, v).
    template <class Node>
    static void expectPlane(const qvl_cppUtil::DataArray2d &plane, DataType type, unsigned int rows,
                            unsigned int columns, Node node)
    {
        // Shape and type are asserted first, so a wrongly sized plane stops the test before the
        // loop indexes past it.
        ASSERT_EQ(plane.numAxis1(), rows);
        ASSERT_EQ(plane.numAxis2(), columns);
        ASSERT_EQ(plane.dataType(), type);
        for (unsigned int u = 0; u < rows; ++u) {
            for (unsigned int v = 0; v < columns; ++v) {
                // node maps a plane's row and column to served node indexes; for an inline plane
                // at 1002 it is (2, u, v).
                const std::array<std::uint64_t, 3> at = node(u, v);
                ASSERT_EQ(sampleBytes(plane, u, v), servedBytes(type, at[0], at[1], at[2])) << u << "," << v;
            }
        }
    }

    /// The sub-volume holds the served samples from node (i0, j0, k0) on,
    /// inlines stepping by `iStep`.
    static void expectBox(const qvl_cppUtil::DataArray3d &box, DataType type, std::uint64_t i0, long iStep,
                          std::uint64_t j0 = 0, std::uint64_t k0 = 0)
    {
        // Walks the raw storage in order, with inline outermost and sample innermost, so the box's
        // layout is checked too.
        const auto *samples = static_cast<const unsigned char *>(box.rawStorage());
        const std::size_t size = dataTypeSize(type);
        std::uint64_t n = 0;
        // The inline index steps by iStep from i0; the crossline and sample indexes step by one
        // from j0 and k0.
        for (unsigned int i = 0; i < box.numAxis1(); ++i) {
            for (unsigned int j = 0; j < box.numAxis2(); ++j) {
                for (unsigned int k = 0; k < box.numAxis3(); ++k, ++n)
                    ASSERT_EQ(std::string(reinterpret_cast<const char *>(samples + n * size), size),
                              servedBytes(type, i0 + iStep * static_cast<long>(i), j0 + j, k0 + k))
                        << i << "," << j << "," << k;
            }
        }
    }

    static qvl_Array<qvl_Point2d> positions(std::initializer_list<qvl_Point2d> points)
    {
        qvl_Array<qvl_Point2d> result;
        for (const qvl_Point2d &point : points)
            result.addElement(point);
        return result;
    }
};

TEST_F(PostStack3dAccessorTest, APlaneAcrossEachAxisComesWholeIntoKeptMemory)
{
    const struct {
        qvl_BinGridAxis axis;
        float position;
        unsigned int rows, columns;
        // Indexes follow cubeFloat's geometry. Inline 1002 is index 2 of 1000..1004, crossline
        // 2004 is (2004 - 2000) / 2 = 2, and Z 8 ms is 8 / 4 = 2 with 4 ms between samples. An
        // inline plane is 8 crosslines × 12 samples, a crossline plane 5 × 12, and a slice 5 × 8.
        std::function<std::array<std::uint64_t, 3>(unsigned int, unsigned int)> node;
    } cases[] = {
        {qvl_INLINE, 1002, 8, 12,
         [](unsigned int u, unsigned int v) {
             return std::array<std::uint64_t, 3>{2, u, v};
         }},
        {qvl_CROSSLINE, 2004, 5, 12,
         [](unsigned int u, unsigned int v) {
             return std::array<std::uint64_t, 3>{u, 2, v};
         }},
        {qvl_SAMPLES, 8, 5, 8,
         [](unsigned int u, unsigned int v) {
             return std::array<std::uint64_t, 3>{u, v, 2};
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.axis);
        const qvl_PostStack3dPlaneAccessor planes(volume("cubeFloat"), c.axis);
        control_->clearJournal();
        const qvl_cppUtil::DataArray2d plane = planes.getPlane(c.position);
        expectPlane(plane, DATA_TYPE_FLOAT, c.rows, c.columns, c.node);
        EXPECT_TRUE(inKeptMemory(plane));
        // A whole plane needs one server-side accessor and one getPlane. The access order and the
        // U and V sizes are fetched before the transfer.
        EXPECT_EQ(journal(), (std::vector<std::string>{"cubeFloat.getVolumeAccessorFactory", ".createType",
                                                       "._get_order", "._get_numU", "._get_numV", ".getPlane"}));
    }
}

TEST_F(PostStack3dAccessorTest, APlaneOfExactlyTheLimitGoesWholeAndOneRowLessSplitsItOverItsRows)
{
    qvl_PostStack3dPlaneAccessor planes(volume("cubeFloat"), qvl_INLINE);
    // 8 rows of 12 floats: 384 bytes, 96 words.
    qvl_PostStackAccessor::setBulkRequestSize(96);
    // Exactly 96 words holds the plane, so it goes in a single getPlane.
    EXPECT_TRUE(inKeptMemory(planes.getPlane(1001)));
    EXPECT_EQ(transfers("getPlane"), 1u);

    const auto node = [](unsigned int u, unsigned int v) { return std::array<std::uint64_t, 3>{1, u, v}; };
    const struct {
        // 84 words is seven rows of 12 floats, so the eight crosslines go as 2000..2012 and
        // 2014..2014. One word is less than a row and still sends one whole crossline a request.
        unsigned long words;
        std::vector<std::string> chunks;
    } cases[] = {
        {84, {"CROSSLINE 2000..2012", "CROSSLINE 2014..2014"}},
        // The earlier split left the ranges changed: the full plane's
        // accessor is made again before its rows are split.
        {1,
         {"CROSSLINE 2000..2014", "CROSSLINE 2000..2000", "CROSSLINE 2002..2002", "CROSSLINE 2004..2004",
          "CROSSLINE 2006..2006", "CROSSLINE 2008..2008", "CROSSLINE 2010..2010", "CROSSLINE 2012..2012",
          "CROSSLINE 2014..2014"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.words);
        qvl_PostStackAccessor::setBulkRequestSize(c.words);
        control_->reloadFixture();
        control_->clearJournal();
        const qvl_cppUtil::DataArray2d plane = planes.getPlane(1001);
        expectPlane(plane, DATA_TYPE_FLOAT, 8, 12, node);
        EXPECT_EQ(transferArguments("createType", "u"), c.chunks) << "one server-side accessor per chunk";
        // Two chunks at 84 words; eight at one word, one per crossline.
        EXPECT_EQ(transfers("getPlane"), c.words == 84 ? 2u : 8u);
        // After the split narrowed it for each chunk, the crossline range is back to 2000..2014
        // with step 2.
        EXPECT_EQ(planes.getXlineRange(), qvl_NumericRange(2000, 2014, 2));
    }
}

TEST_F(PostStack3dAccessorTest, AnInlinePlaneSplitsOverCrosslinesTheOthersOverInlinesAndTheRangesComeBack)
{
    // Seven rows of 12 floats a request, four of 12, two of 8.
    const struct {
        qvl_BinGridAxis axis;
        float position;
        unsigned int rows, columns;
        unsigned long words;
        // 48 words is four inlines of 12 samples, and 16 words is two inlines of 8 crosslines. A
        // SAMPLES plane over 1000..1004 therefore goes as 1000..1001, 1002..1003 and 1004..1004.
        std::vector<std::string> creates;
    } cases[] = {
        {qvl_INLINE, 1003, 8, 12, 84, {"CROSSLINE 2000..2014", "CROSSLINE 2000..2012", "CROSSLINE 2014..2014"}},
        {qvl_CROSSLINE, 2010, 5, 12, 48, {"INLINE 1000..1004", "INLINE 1000..1003", "INLINE 1004..1004"}},
        {qvl_SAMPLES,
         40,
         5,
         8,
         16,
         {"INLINE 1000..1004", "INLINE 1000..1001", "INLINE 1002..1003", "INLINE 1004..1004"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.axis);
        control_->reloadFixture();
        qvl_PostStack3dPlaneAccessor planes(volume("cubeFloat"), c.axis);
        qvl_PostStackAccessor::setBulkRequestSize(c.words);
        const qvl_cppUtil::DataArray2d written = patterned(DATA_TYPE_FLOAT, c.rows, c.columns);
        control_->clearJournal();
        // The write is split under the set bulk size, and the read back uses the same size before
        // the bytes are compared.
        planes.setPlane(c.position, written);
        EXPECT_EQ(transferArguments("createType", "u"), c.creates) << "the whole plane's, then one per chunk";
        const qvl_cppUtil::DataArray2d read = planes.getPlane(c.position);
        ASSERT_EQ(read.size(), written.size());
        EXPECT_EQ(bytesOf(DATA_TYPE_FLOAT, read.rawStorage(), written.size()),
                  bytesOf(DATA_TYPE_FLOAT, written.rawStorage(), written.size()));
        // All three ranges read as the full volume again after the chunked write and read, with Z
        // at its 4 ms step.
        EXPECT_EQ(planes.getInlineRange(), qvl_NumericRange(1000, 1004, 1));
        EXPECT_EQ(planes.getXlineRange(), qvl_NumericRange(2000, 2014, 2));
        EXPECT_EQ(planes.getZRange(), qvl_NumericRange(0, 44, 4));
    }
}

TEST_F(PostStack3dAccessorTest, ASplitReadInTheOtherAccessOrderIsTransposedIntoPlace)
{
    // Every reply lists V outermost: element (v, r) of a chunk of r rows is
    // 100 r + v.
    const auto vu = [](CORBA::ULong rows, CORBA::ULong columns) {
        DosTypes::FloatSeq values;
        // Filled with v outermost: index v × rows + r holds 100 r + v, so with 4 rows the value
        // 203 sits at index 3 × 4 + 2 = 14.
        values.length(rows * columns);
        for (CORBA::ULong v = 0; v < columns; ++v) {
            for (CORBA::ULong r = 0; r < rows; ++r)
                values[v * rows + r] = static_cast<CORBA::Float>(100 * r + v);
        }
        EpTypes::DataSequence sequence;
        sequence.floatValues(values);
        return replyBody({held(sequence)});
    };
    const qvl_PostStack3dPlaneAccessor planes(volume("cubeFloat"), qvl_INLINE);
    // The accessor's order is answered as VU, so every reply has to be transposed into the
    // result's 2D_12 layout.
    control_->injectReply("cubeFloat/accessor", "_get_order", held(EpTypes::VU), 0);
    for (const unsigned long words : {1048576ul, 48ul}) {
        SCOPED_TRACE(words);
        qvl_PostStackAccessor::setBulkRequestSize(words);
        // 48 words is four rows of 12 floats, so the 8-row plane takes two chunks, and both get
        // the same 4-row reply.
        const CORBA::ULong rows = words == 48 ? 4 : 8;
        control_->injectReply("cubeFloat/accessor", "getPlane", vu(rows, 12), 0);
        const qvl_cppUtil_DataArray2dTypeOf<float> plane(planes.getPlane(1000));
        ASSERT_EQ(plane.getDataStorageOrder(), DATA_STORAGE_ORDER_2D_12);
        // Row u comes from row u % rows of its chunk's reply: with 4 rows, (5, 7) is r 1 and v 7,
        // so the value is 107.
        for (unsigned int u = 0; u < 8; ++u) {
            for (unsigned int v = 0; v < 12; ++v)
                ASSERT_EQ(plane.get(u, v), static_cast<float>(100 * (u % rows) + v)) << u << "," << v;
        }
    }
}

TEST_F(PostStack3dAccessorTest, AnAccessOrderOutsideTheEnumerationFailsWithTheTransfersMessage)
{
    const qvl_PostStack3dPlaneAccessor planes(volume("cubeFloat"), qvl_SAMPLES);
    // An order value outside the enumeration. The failure carries only a CORBA::Exception location
    // and no detail.
    replyAt("cubeFloat", "_get_order", held(CORBA::ULong(7)));
    EXPECT_EQ(failureOf([&] { planes.getPlane(0); }),
              (Failure{"qvl_SystemException",
                       "getPlane from qvl_PostStack3dPlaneAccessor failed.",
                       {"Caught a CORBA::Exception exception in the PostStack3dPlaneAccessor::getPlane method. "}}));
}

TEST_F(PostStack3dAccessorTest, ABlockReplyOfAnotherLengthOrTypeIsRefusedAndTheRangesComeBack)
{
    // Plane failures give the detail twice: after the location and again as a trace line of its
    // own.
    const auto plane = [](const std::string &detail) {
        return Failure{
            "qvl_SystemException",
            "getPlane from qvl_PostStack3dPlaneAccessor failed.",
            {"Caught an qvl_SystemException exception in the PostStack3dPlaneAccessor::getPlane method: " + detail,
             detail}};
    };
    const auto box = [](const std::string &detail) {
        return Failure{"qvl_SystemException",
                       "getSubVolume from qvl_PostStack3dSubVolumeAccessor failed.",
                       {"Caught an qvl_SystemException exception in the PostStack3dSubVolumeAccessor::getSubVolume "
                        "method. ",
                        detail}};
    };
    qvl_PostStack3dPlaneAccessor planes(volume("cubeFloat"), qvl_INLINE);
    qvl_PostStack3dSubVolumeAccessor boxes(volume("cubeFloat"));
    const std::function<void()> readPlane = [&] { planes.getPlane(1000); };
    const std::function<void()> readBox = [&] { boxes.getSubVolume(); };
    // An inline plane is 8 rows of 12 floats; the box 5 inlines of 8 × 12.
    const struct {
        const char *name;
        const char *operation;
        // Held by reference to readPlane and readBox, which outlive the cases array.
        const std::function<void()> &transfer;
        unsigned long words;
        // call picks which request gets the reply. At 84 words the plane's second chunk is
        // crossline 2014 alone, 12 floats. At 192 words the box goes two inlines (2 × 96) a
        // request. At 36 words it goes in runs of three crosslines of 12 samples, so call 4 is
        // inline 1001's first run.
        CORBA::ULong call;
        EpTypes::DataSequence reply;
        Failure failure;
    } cases[] = {
        {"whole plane, short", "getPlane", readPlane, 1048576, 1, floatSequence(95),
         plane("The server answered 95 samples of FLOAT_TYPE where 96 samples of FLOAT_TYPE were asked for. ")},
        {"whole plane, another type", "getPlane", readPlane, 1048576, 1, shortSequence(96),
         plane("The server answered 96 samples of SHORT_TYPE where 96 samples of FLOAT_TYPE were asked for. ")},
        {"second chunk of a plane, long", "getPlane", readPlane, 84, 2, floatSequence(13),
         plane("The server answered 13 samples of FLOAT_TYPE where 12 samples of FLOAT_TYPE were asked for. ")},
        {"whole box, long", "getSubVolumeWithRanges", readBox, 1048576, 1, floatSequence(481),
         box("The server answered 481 samples of FLOAT_TYPE where 480 samples of FLOAT_TYPE were asked for. ")},
        {"a run of inlines, another type", "getSubVolumeWithRanges", readBox, 192, 2, shortSequence(192),
         box("The server answered 192 samples of SHORT_TYPE where 192 samples of FLOAT_TYPE were asked for. ")},
        {"a run of crosslines, short", "getSubVolumeWithRanges", readBox, 36, 4, floatSequence(35),
         box("The server answered 35 samples of FLOAT_TYPE where 36 samples of FLOAT_TYPE were asked for. ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        qvl_PostStackAccessor::setBulkRequestSize(c.words);
        control_->clearInjections();
        replyAt("cubeFloat", c.operation, replyBody({held(c.reply)}), c.call);
        EXPECT_EQ(failureOf(c.transfer), c.failure);
        // After every refusal, both accessors report their full inline and crossline ranges,
        // whichever chunk failed.
        for (const qvl_PostStack3dBoundedAccessor *accessor :
             std::initializer_list<const qvl_PostStack3dBoundedAccessor *>{&planes, &boxes}) {
            EXPECT_EQ(accessor->getInlineRange(), qvl_NumericRange(1000, 1004, 1));
            EXPECT_EQ(accessor->getXlineRange(), qvl_NumericRange(2000, 2014, 2));
        }
    }
    // A refusal at a chunk leaves the ranges as they were too.
    control_->clearInjections();
    qvl_PostStackAccessor::setBulkRequestSize(84);
    // The server refuses the second setPlane chunk. Its BadArgumentsException becomes a
    // qvl_UserException, with the reason after the location.
    failAt("cubeFloat", "setPlane", EpTypes::BadArgumentsException("Not this chunk."), 2);
    EXPECT_EQ(failureOf([&] { planes.setPlane(1000, patterned(DATA_TYPE_FLOAT, 8, 12)); }),
              (Failure{"qvl_UserException",
                       "setPlane from qvl_PostStack3dPlaneAccessor failed.",
                       {"Caught an EpTypes::BadArgumentsException exception in the "
                        "PostStack3dPlaneAccessor::setPlane method. Not this chunk."}}));
    EXPECT_EQ(planes.getXlineRange(), qvl_NumericRange(2000, 2014, 2));
}

TEST_F(PostStack3dAccessorTest, APlaneToWriteIsChunkedByItsOwnDataType)
{
    qvl_PostStack3dPlaneAccessor planes(volume("cubeFloat"), qvl_INLINE);
    // 96 words holds a whole plane of floats. Doubles are 8 bytes, though, so a row of 12 is 24
    // words and four rows make 48 values.
    qvl_PostStackAccessor::setBulkRequestSize(96);
    // Doubles of a float accessor: four rows of 12 a request, refused.
    EXPECT_EQ(
        failureOf([&] { planes.setPlane(1000, patterned(DATA_TYPE_DOUBLE, 8, 12)); }),
        (Failure{"qvl_UserException",
                 "setPlane from qvl_PostStack3dPlaneAccessor failed.",
                 {"Caught an EpTypes::BadArgumentsException exception in the "
                  "PostStack3dPlaneAccessor::setPlane method. The values are not of the accessor's data type."}}));
    // Only the first chunk was sent, because the server's refusal stops the write.
    EXPECT_EQ(transferArguments("setPlane", "values"), (std::vector<std::string>{"DOUBLE_TYPE 48 values, 384 bytes"}));
    // Delivered as doubles, they are written and read back.
    planes.setDataType(DATA_TYPE_DOUBLE);
    const qvl_cppUtil::DataArray2d doubles = patterned(DATA_TYPE_DOUBLE, 8, 12);
    planes.setPlane(1000, doubles);
    // Three is the refused request above plus this write's two chunks.
    EXPECT_EQ(transfers("setPlane"), 3u);
    const qvl_cppUtil::DataArray2d read = planes.getPlane(1000);
    EXPECT_EQ(read.dataType(), DATA_TYPE_DOUBLE);
    // Stored as floats by the volume.
    const qvl_cppUtil_DataArray2dTypeOf<double> back(read);
    const qvl_cppUtil_DataArray2dTypeOf<double> sent(doubles);
    // The double read back equals the double sent rounded to float.
    EXPECT_EQ(back.get(7, 11), static_cast<double>(static_cast<float>(sent.get(7, 11))));
}

TEST_F(PostStack3dAccessorTest, AnAccessorFixesItsOwnRangesAndTheOthersMoveAsTheyAreSet)
{
    qvl_PostStack3dPlaneAccessor inlinePlanes(volume("cubeFloat"), qvl_INLINE);
    qvl_PostStack3dPlaneAccessor slices(volume("cubeFloat"), qvl_SAMPLES);
    qvl_PostStack3dTraceSetAccessor traces(volume("cubeFloat"), qvl_SAMPLES);
    qvl_PostStack3dTraceSetAccessor inlineLines(volume("cubeFloat"), qvl_INLINE);
    control_->clearJournal();
    // Refusals to set a locked range are qvl_SystemExceptions with no trace lines.
    const Failure inlineFixed{"qvl_SystemException", "setInlineRange is not allowed for this Accessor. ", {}};
    const Failure crosslineFixed{"qvl_SystemException", "setXlineRange is not allowed for this Accessor. ", {}};
    const Failure zFixed{"qvl_SystemException", "setZRange is not allowed for this Accessor. ", {}};
    // An inline plane locks its inline range and a sample slice its Z range. Traces along samples
    // lock inline and crossline, and lines along inlines lock Z and crossline.
    EXPECT_EQ(failureOf([&] { inlinePlanes.setInlineRange(1000, 1001); }), inlineFixed);
    EXPECT_EQ(failureOf([&] { slices.setZRange(0, 8); }), zFixed);
    EXPECT_EQ(failureOf([&] { traces.setInlineRange(1000, 1001); }), inlineFixed);
    EXPECT_EQ(failureOf([&] { traces.setXlineRange(2000, 2002); }), crosslineFixed);
    EXPECT_EQ(failureOf([&] { inlineLines.setZRange(0, 8); }), zFixed);
    EXPECT_EQ(failureOf([&] { inlineLines.setXlineRange(2000, 2002); }), crosslineFixed);
    EXPECT_EQ(inlinePlanes.getInlineRange(), qvl_NumericRange(1000, 1004, 1));

    // A reversed range keeps its order and takes a negative step, -2 here. A one-value range keeps
    // the positive step 2.
    inlinePlanes.setXlineRange(2014, 2000);
    EXPECT_EQ(inlinePlanes.getXlineRange(), qvl_NumericRange(2014, 2000, -2));
    inlinePlanes.setXlineRange(2004, 2004);
    EXPECT_EQ(inlinePlanes.getXlineRange(), qvl_NumericRange(2004, 2004, 2));
    inlinePlanes.setZRange(100, 100);
    // The refused reversed Z leaves the 100..100 window in place, with the volume's 4 ms step.
    EXPECT_EQ(failureOf([&] { inlinePlanes.setZRange(100, 99); }),
              (Failure{"qvl_UserException", "minZ can not be greater than maxZ. ", {}}));
    EXPECT_EQ(inlinePlanes.getZRange(), qvl_NumericRange(100, 100, 4));
    traces.setZRange(8, 12);
    // Inline lines accept a reversed inline range, with step -1.
    inlineLines.setInlineRange(1004, 1002);
    EXPECT_EQ(inlineLines.getInlineRange(), qvl_NumericRange(1004, 1002, -1));
    EXPECT_TRUE(journal().empty()) << "no setter sends anything";
}

TEST_F(PostStack3dAccessorTest, AnAxisOutsideTheThreeIsRefusedBeforeAnyRequest)
{
    const Failure refused{"qvl_UserException",
                          "Cannot create the PostStack accessor. ",
                          {"The bin-grid axis is none of INLINE, CROSSLINE and SAMPLES. "}};
    // A value outside the three axes. Both constructors refuse it, and the journal stays empty.
    const auto axis = static_cast<qvl_BinGridAxis>(3);
    EXPECT_EQ(failureOf([&] { qvl_PostStack3dPlaneAccessor(volume("cubeFloat"), axis); }), refused);
    EXPECT_EQ(failureOf([&] { qvl_PostStack3dTraceSetAccessor(volume("cubeFloat"), axis); }), refused);
    EXPECT_TRUE(journal().empty());
}

TEST_F(PostStack3dAccessorTest, ASliceOfADepthVolumeIsAskedInTheBinGridsVerticalUnit)
{
    qvl_PostStack3dPlaneAccessor slices(volume("depthFloat"), qvl_SAMPLES);
    const auto node = [](unsigned int u, unsigned int v) { return std::array<std::uint64_t, 3>{u, v, 2}; };
    expectPlane(slices.getPlane(1010), DATA_TYPE_FLOAT, 3, 3, node);
    // With Z in km, position 1.010 reaches the server as 1010, the same value the default unit
    // sent, so both reads are the same slice.
    slices.setUnitsZ(qvl_Unit::getUnit("km"));
    expectPlane(slices.getPlane(1.010f), DATA_TYPE_FLOAT, 3, 3, node);
    EXPECT_EQ(transferArguments("getPlane", "position"), (std::vector<std::string>{"1010", "1010"}));
}

TEST_F(PostStack3dAccessorTest, ASubVolumeComesWholeOrInRunsOfInlinesOrOfCrosslinesThroughOneAccessor)
{
    const qvl_PostStack3dSubVolumeAccessor whole1(volume("cubeFloat"));
    control_->clearJournal();
    // The default sub-volume covers the whole cube, 5 × 8 × 12 floats, in one request.
    const qvl_cppUtil::DataArray3d whole = whole1.getSubVolume();
    EXPECT_EQ(whole.numAxis1(), 5u);
    EXPECT_EQ(whole.numAxis2(), 8u);
    EXPECT_EQ(whole.numAxis3(), 12u);
    expectBox(whole, DATA_TYPE_FLOAT, 0, 1);
    EXPECT_TRUE(inKeptMemory(whole));

    // An inline is 8 × 12 floats, 384 bytes.
    const struct {
        // 192 words is two inlines of 96 floats, with the crossline range left whole. 36 words is
        // less than an inline, so each inline goes in runs of three crosslines of 12 samples, and
        // the last run holds two.
        unsigned long words;
        std::vector<std::string> u, v;
    } cases[] = {
        {192,
         {"INLINE 1000..1001", "INLINE 1002..1003", "INLINE 1004..1004"},
         {"CROSSLINE 2000..2014", "CROSSLINE 2000..2014", "CROSSLINE 2000..2014"}},
        {36,
         {"INLINE 1000..1000", "INLINE 1000..1000", "INLINE 1000..1000", "INLINE 1001..1001", "INLINE 1001..1001",
          "INLINE 1001..1001", "INLINE 1002..1002", "INLINE 1002..1002", "INLINE 1002..1002", "INLINE 1003..1003",
          "INLINE 1003..1003", "INLINE 1003..1003", "INLINE 1004..1004", "INLINE 1004..1004", "INLINE 1004..1004"},
         {"CROSSLINE 2000..2004", "CROSSLINE 2006..2010", "CROSSLINE 2012..2014", "CROSSLINE 2000..2004",
          "CROSSLINE 2006..2010", "CROSSLINE 2012..2014", "CROSSLINE 2000..2004", "CROSSLINE 2006..2010",
          "CROSSLINE 2012..2014", "CROSSLINE 2000..2004", "CROSSLINE 2006..2010", "CROSSLINE 2012..2014",
          "CROSSLINE 2000..2004", "CROSSLINE 2006..2010", "CROSSLINE 2012..2014"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.words);
        qvl_PostStackAccessor::setBulkRequestSize(c.words);
        control_->reloadFixture();
        const qvl_PostStack3dSubVolumeAccessor boxes(volume("cubeFloat"));
        control_->clearJournal();
        const qvl_cppUtil::DataArray3d read = boxes.getSubVolume();
        expectBox(read, DATA_TYPE_FLOAT, 0, 1);
        EXPECT_EQ(transferArguments("getSubVolumeWithRanges", "u"), c.u);
        EXPECT_EQ(transferArguments("getSubVolumeWithRanges", "v"), c.v);
        EXPECT_EQ(accessors("cubeFloat"), (std::vector<CORBA::ULong>{1, 0, 1}));
        EXPECT_EQ(boxes.getInlineRange(), qvl_NumericRange(1000, 1004, 1));
        EXPECT_EQ(boxes.getXlineRange(), qvl_NumericRange(2000, 2014, 2));
    }
}

TEST_F(PostStack3dAccessorTest, AReversedInlineRangeNarrowsTowardLowerInlinesAndFillsFromRowZero)
{
    qvl_PostStack3dSubVolumeAccessor boxes(volume("volShort"));
    // volShort lists its inlines from 1020 down to 1000, so its range has step -1.
    ASSERT_EQ(boxes.getInlineRange(), qvl_NumericRange(1020, 1000, -1));
    boxes.setInlineRange(1020, 1016);
    boxes.setXlineRange(2000, 2002);
    boxes.setZRange(0, 8);
    // An inline: 2 × 3 shorts, 12 bytes; two a request.
    qvl_PostStackAccessor::setBulkRequestSize(6);
    // At two inlines a request, the runs go 1020..1019, 1018..1017 and 1016..1016. Row 0 of the
    // box holds inline 1020, which is node index 0.
    const qvl_cppUtil::DataArray3d read = boxes.getSubVolume();
    EXPECT_EQ(transferArguments("getSubVolumeWithRanges", "u"),
              (std::vector<std::string>{"INLINE 1020..1019", "INLINE 1018..1017", "INLINE 1016..1016"}));
    expectBox(read, DATA_TYPE_SHORT, 0, 1);
    // The narrowed range 1020..1016 is set back after the runs.
    EXPECT_EQ(boxes.getInlineRange(), qvl_NumericRange(1020, 1016, -1));
}

TEST_F(PostStack3dAccessorTest, AZRangeWithoutIncrementIsAnEmptySubVolumeInOneRequestWhateverComes)
{
    // A zero sample rate leaves the Z range without an increment, which gives zero samples a
    // trace.
    control_->injectReply("cubeFloat", "getSampleRate", held(CORBA::Double(0)), 0);
    const qvl_PostStack3dSubVolumeAccessor boxes(volume("cubeFloat"));
    // Seven floats do not match the empty box, yet this reply is accepted and the read succeeds.
    replyAt("cubeFloat", "getSubVolumeWithRanges", replyBody({held(floatSequence(7))}));
    const qvl_cppUtil::DataArray3d empty = boxes.getSubVolume();
    EXPECT_EQ(empty.numAxis1(), 5u);
    EXPECT_EQ(empty.numAxis2(), 8u);
    EXPECT_EQ(empty.numAxis3(), 0u);
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_EQ(empty.dataType(), DATA_TYPE_FLOAT);
    EXPECT_EQ(transfers("getSubVolumeWithRanges"), 1u);
}

TEST_F(PostStack3dAccessorTest, TracesAndLinesAlongEachAxisComeInChunksOfWholeLines)
{
    const struct {
        qvl_BinGridAxis axis;
        qvl_Point2d position;
        unsigned int length;
        // Traces along samples take (inline, crossline): 1003 and 2006 are indexes 3 and 3. Lines
        // along inlines take (crossline, Z): 2006 and 8 ms give 3 and 2. Lines along crosslines
        // take (inline, Z).
        std::function<std::array<std::uint64_t, 3>(unsigned int)> node;
    } cases[] = {
        {qvl_SAMPLES, qvl_Point2d(1003, 2006), 12,
         [](unsigned int n) {
             return std::array<std::uint64_t, 3>{3, 3, n};
         }},
        {qvl_INLINE, qvl_Point2d(2006, 8), 5,
         [](unsigned int n) {
             return std::array<std::uint64_t, 3>{n, 3, 2};
         }},
        {qvl_CROSSLINE, qvl_Point2d(1003, 8), 8,
         [](unsigned int n) {
             return std::array<std::uint64_t, 3>{3, n, 2};
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.axis);
        control_->reloadFixture();
        qvl_PostStack3dTraceSetAccessor lines(volume("cubeFloat"), c.axis);
        // Two lines a request.
        qvl_PostStackAccessor::setBulkRequestSize(2 * c.length);
        control_->clearJournal();
        // Four copies of one position are read as four separate rows, two a request.
        const qvl_cppUtil::DataArray2d read =
            lines.getTraces(positions({c.position, c.position, c.position, c.position}));
        EXPECT_EQ(transferArguments("getLineSet", "lines"), (std::vector<std::string>{"2", "2"}));
        ASSERT_EQ(read.numAxis1(), 4u);
        ASSERT_EQ(read.numAxis2(), c.length);
        for (unsigned int row = 0; row < 4; ++row) {
            for (unsigned int n = 0; n < c.length; ++n)
                ASSERT_EQ(sampleBytes(read, row, n),
                          servedBytes(DATA_TYPE_FLOAT, c.node(n)[0], c.node(n)[1], c.node(n)[2]))
                    << row << "," << n;
        }
        EXPECT_EQ(accessors("cubeFloat"), (std::vector<CORBA::ULong>{1, 0, 1}));
    }
}

TEST_F(PostStack3dAccessorTest, LinesAcrossTheSamplesTakeTheirYAsAZValueInTheAccessorsUnit)
{
    qvl_PostStack3dTraceSetAccessor lines(volume("cubeFloat"), qvl_INLINE);
    lines.setUnitsZ(qvl_Unit::getUnit("s"));
    // A Y of 0.008 s is 8 ms, which is sample 2, on a line along inlines through crossline 2006.
    const qvl_cppUtil::DataArray2d read = lines.getTraces(positions({qvl_Point2d(2006, 0.008)}));
    for (unsigned int n = 0; n < 5; ++n)
        EXPECT_EQ(sampleBytes(read, 0, n), servedBytes(DATA_TYPE_FLOAT, n, 3, 2));
    qvl_PostStack3dTraceSetAccessor traces(volume("cubeFloat"), qvl_SAMPLES);
    traces.setUnitsZ(qvl_Unit::getUnit("s"));
    // A window of 4 to 8 ms is samples 1 and 2, so the trace has two samples and its second is
    // sample 2.
    traces.setZRange(0.004f, 0.008f);
    const qvl_cppUtil::DataArray2d trace = traces.getTraces(positions({qvl_Point2d(1001, 2002)}));
    ASSERT_EQ(trace.numAxis2(), 2u);
    EXPECT_EQ(sampleBytes(trace, 0, 1), servedBytes(DATA_TYPE_FLOAT, 1, 1, 2));
}

TEST_F(PostStack3dAccessorTest, LineSetsRefuseMismatchedAndEmptyInputAndWriteNothingForNothing)
{
    qvl_PostStack3dTraceSetAccessor traces(volume("cubeFloat"), qvl_SAMPLES);
    control_->clearJournal();
    // Three points for two rows is refused, and the trace repeats the message after the location.
    EXPECT_EQ(failureOf([&] {
                  traces.setTraces(
                      positions({qvl_Point2d(1000, 2000), qvl_Point2d(1001, 2000), qvl_Point2d(1002, 2000)}),
                      patterned(DATA_TYPE_FLOAT, 2, 100));
              }),
              (Failure{"qvl_UserException",
                       "setTraces in qvl_PostStack3dTraceSetAccessor failed.",
                       {"Caught an qvl_UserException exception in the PostStack3dTraceSetAccessor::setTraces method. ",
                        "setTraces in qvl_PostStack3dTraceSetAccessor failed.",
                        "Input points array has size 3 points, but the data array has data for 2 points."}}));
    // An empty point list with an empty array writes nothing and throws nothing, while an empty
    // read is refused.
    traces.setTraces(qvl_Array<qvl_Point2d>(), qvl_cppUtil::DataArray2d(0, 0, DATA_TYPE_FLOAT));
    EXPECT_EQ(failureOf([&] { traces.getTraces(qvl_Array<qvl_Point2d>()); }),
              (Failure{"qvl_UserException",
                       "getTraces from qvl_PostStack3dTraceSetAccessor failed.",
                       {"Caught an qvl_UserException exception in the PostStack3dTraceSetAccessor::getTraces method. ",
                        "getTraces from qvl_PostStack3dTraceSetAccessor failed.",
                        "Input point array is empty in the PostStack3dTraceSetAccessor::getTraces method. "}}));
    // None of the three calls sent a request.
    EXPECT_TRUE(journal().empty());

    EpTypes::DataSequenceSeq shortLines;
    shortLines.length(2);
    shortLines[0] = floatSequence(12);
    shortLines[1] = floatSequence(11);
    // Two lines, the second one sample short of the 12 a trace.
    replyAt("cubeFloat", "getLineSet", replyBody({held(shortLines)}));
    EXPECT_EQ(
        failureOf([&] {
            traces.getTraces(positions({qvl_Point2d(1000, 2000), qvl_Point2d(1001, 2000)}));
        }),
        (Failure{"qvl_SystemException",
                 "getTraces from qvl_PostStack3dTraceSetAccessor failed.",
                 {"Caught an qvl_SystemException exception in the PostStack3dTraceSetAccessor::getTraces method. ",
                  "Line 1 of the server's answer is not as asked for. ",
                  "The server answered 11 samples of FLOAT_TYPE where 12 samples of FLOAT_TYPE were asked "
                  "for. "}}));
}

TEST_F(PostStack3dAccessorTest, AHundredThousandPointsGoInOneRequestAndLandInKeptMemory)
{
    qvl_PostStack3dPointSetAccessor points(volume("cubeFloat"));
    qvl_Array<qvl_CoordPoint> at(100000);
    for (unsigned int n = 0; n < at.size(); ++n)
        at.set(n, qvl_CoordPoint(1000 + n % 5, 2000 + 2 * (n % 8), 4.0 * (n % 12)));
    control_->clearJournal();
    const qvl_cppUtil::DataArray1d read = points.getPoints(at);
    EXPECT_EQ(transfers("getPointSet"), 1u);
    ASSERT_EQ(read.size(), 100000u);
    EXPECT_TRUE(inKeptMemory(read));
    const auto *samples = static_cast<const unsigned char *>(read.rawStorage());
    for (unsigned int n = 0; n < at.size(); n += 997)
        ASSERT_EQ(bytesOf(DATA_TYPE_FLOAT, samples + 4 * n, 1), servedBytes(DATA_TYPE_FLOAT, n % 5, n % 8, n % 12))
            << n;

    // Z in seconds reaches the server in the bin grid's milliseconds.
    points.setUnitsZ(qvl_Unit::getUnit("s"));
    qvl_Array<qvl_CoordPoint> one;
    one.addElement(qvl_CoordPoint(1004, 2014, 0.044));
    // 0.044 s is 44 ms, sample 11, and 1004 and 2014 are inline 4 and crossline 7.
    EXPECT_EQ(bytesOf(DATA_TYPE_FLOAT, points.getPoints(one).rawStorage(), 1), servedBytes(DATA_TYPE_FLOAT, 4, 7, 11));

    // A two-sample reply to a one-point request is refused.
    replyAt("cubeFloat", "getPointSet", replyBody({held(floatSequence(2))}));
    EXPECT_EQ(
        failureOf([&] { points.getPoints(one); }),
        (Failure{"qvl_SystemException",
                 "getPoints from qvl_PostStack3dPointSetAccessor failed.",
                 {"Caught an qvl_SystemException exception in the PostStack3dPointSetAccessor::getPoints method. ",
                  "The server answered 2 samples of FLOAT_TYPE where 1 samples were asked for. "}}));
    // A write with an empty point list is refused, even with a one-sample array.
    EXPECT_EQ(
        failureOf([&] { points.setPoints(qvl_Array<qvl_CoordPoint>(), qvl_cppUtil::DataArray1d(1, DATA_TYPE_FLOAT)); }),
        (Failure{"qvl_UserException",
                 "setPoints from qvl_PostStack3dPointSetAccessor failed.",
                 {"Caught an qvl_UserException exception in the PostStack3dPointSetAccessor::setPoints method. ",
                  "setPoints from qvl_PostStack3dPointSetAccessor failed.",
                  "Input point array is empty in the PostStack3dPointSetAccessor::setPoints method. "}}));
}

TEST_F(PostStack3dAccessorTest, ClipShiftAndScaleGoToTheFactoryWithTheOutputType)
{
    qvl_PostStack3dPointSetAccessor points(volume("cubeFloat"));
    points.setDataType(DATA_TYPE_SHORT);
    // The clipped value -10 plus the shift 1, times the scale 2, gives the expected -18. The
    // attributes reach createClipShiftScale together with SHORT_TYPE.
    points.setClipShiftScaleAttributes(qvl_ClipShiftScaleAttributes(-10, 10, 1, 2));
    qvl_Array<qvl_CoordPoint> one;
    one.addElement(qvl_CoordPoint(1000, 2000, 0));
    const qvl_cppUtil::DataArray1d read = points.getPoints(one);
    EXPECT_EQ(read.dataType(), DATA_TYPE_SHORT);
    EXPECT_EQ(qvl_cppUtil_DataArray1dTypeOf<short>(read).get(0), (-10 + 1) * 2) << "f(0, 0, 0) = -128 clipped";
    EXPECT_EQ(transferArguments("createClipShiftScale", "clipShiftScale"),
              (std::vector<std::string>{"-10,10,1,2,SHORT_TYPE"}));
}

} // namespace
} // namespace qvl_test
