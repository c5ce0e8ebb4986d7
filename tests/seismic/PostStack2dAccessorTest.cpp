// The 2-D accessors end to end (accessor_fixture.json: lineFloat, 41 traces
// of 25 samples from 0 to 96 ms; longLine, 21 traces of 1001 samples from 0
// to 4000 ms): trace ranges both ways, whole over the reply or in chunks,
// trace lists, points, the refusals before any request, and every reply
// checked before its samples are used.
#include "tests/support/AccessorTest.h"

#include "foundation/ResultBuffer.h"

#include <qvl/qvl_PostStack2dAccessor.h>

#include <cmath>
#include <functional>
#include <limits>

namespace qvl_test {
namespace {

// Drives the 2-D trace-set and point-set accessors against lineFloat and longLine, and compares
// every sample read with servedBytes at its trace and sample.
// qvl_PostStackAccessor::setBulkRequestSize decides whether a transfer goes in one request or in
// chunks of whole traces, so each case sets it before reading. Clearing the journal first lets
// transferArguments and transfers see only that case's requests. replyAt, injectReply and failAt
// replace the server's answer to a chosen call, and failureOf turns the thrown exception into a
// Failure that is compared whole: kind, message and trace lines.
class PostStack2dAccessorTest : public AccessorTest {
protected:
    /// Row k of `traces` holds the trace `first` + k × `step` as the testbed
    /// serves it, in `type`, from sample `firstSample` on.
    static void expectTraces(const qvl_cppUtil::DataArray2d &traces, DataType type, long first, long step,
                             unsigned int firstSample = 0)
    {
        // Checked first so that a result in another type fails here, rather than as a run of
        // mismatched bytes in the loop below.
        ASSERT_EQ(traces.dataType(), type);
        for (unsigned int row = 0; row < traces.numAxis1(); ++row) {
            // The trace number is worked out in signed long before the cast, so a step of -1 walks
            // backward from `first`: with first 10 and step -1, row 3 is trace 7. Sample k of a
            // row is sample firstSample + k of its trace, which lets a narrowed Z window be
            // checked from its first sample.
            for (unsigned int k = 0; k < traces.numAxis2(); ++k)
                ASSERT_EQ(sampleBytes(traces, row, k),
                          servedBytes(type, 0, static_cast<std::uint64_t>(first + step * row), firstSample + k))
                    << row << "," << k;
        }
    }

    /// Whether `array` lies in kept memory of the library's bulk results
    /// (the replies are read straight into it).
    static bool inKeptMemory(const qvl_cppUtil::AbstractDataArray &array)
    {
        // dynamic_cast gives null for any other kind of buffer, and the address check then
        // requires the array's samples to sit at that buffer's own storage, so samples anywhere
        // else do not count.
        const auto *buffer = dynamic_cast<const qvl_bulk::ResultBuffer *>(array.dataBuffer());
        return buffer != nullptr && buffer->storage() == array.rawStorage();
    }

    // Copies the listed points into a qvl_Array in the order given, so getPoints and setPoints
    // calls can be written inline.
    static qvl_Array<qvl_Point2d> pointsAt(std::initializer_list<qvl_Point2d> points)
    {
        qvl_Array<qvl_Point2d> result;
        for (const qvl_Point2d &point : points)
            result.addElement(point);
        return result;
    }

    // Keeps the order given, so {7, 3, 40} reaches getTraces unsorted.
    static qvl_Array<unsigned int> positionsOf(std::initializer_list<unsigned int> positions)
    {
        qvl_Array<unsigned int> result;
        for (unsigned int position : positions)
            result.addElement(position);
        return result;
    }

    /// A sample reply of `count` floats and the samples per trace it
    /// claims, as getTraceRange answers.
    static CORBA::Any traceRangeReply(CORBA::ULong count, CORBA::ULong samplesPerTrace)
    {
        // The reply body holds the sample sequence first and the per-trace count second, and the
        // two need not agree: the refusal cases pair 275 floats with a claim of 26 samples a
        // trace.
        return replyBody({held(floatSequence(count)), held(samplesPerTrace)});
    }
};

TEST_F(PostStack2dAccessorTest, ATraceRangeComesWholeIntoKeptMemoryInTheDirectionAsked)
{
    const qvl_PostStack2dTraceSetAccessor traces(line("lineFloat"));
    // Cleared once the accessor exists, so transferArguments below sees only the two reads.
    control_->clearJournal();
    // First equal to last is a one-trace range: 1 row of the line's 25 samples.
    const qvl_cppUtil::DataArray2d one = traces.getTraceRange(5, 5);
    EXPECT_EQ(one.numAxis1(), 1u);
    EXPECT_EQ(one.numAxis2(), 25u);
    expectTraces(one, DATA_TYPE_FLOAT, 5, 1);
    EXPECT_TRUE(inKeptMemory(one));

    // Last below first reads backward: 10..0 is 11 traces, with row 0 holding trace 10 and row 10
    // holding trace 0.
    const qvl_cppUtil::DataArray2d backward = traces.getTraceRange(10, 0);
    EXPECT_EQ(backward.numAxis1(), 11u);
    expectTraces(backward, DATA_TYPE_FLOAT, 10, -1);
    EXPECT_TRUE(inKeptMemory(backward));
    // No bulk size is set in this test, so each range goes in a single request whose bounds keep
    // the order they were asked in.
    EXPECT_EQ(transferArguments("getTraceRange", "traces"), (std::vector<std::string>{"5..5", "10..0"}));
}

TEST_F(PostStack2dAccessorTest, ALargerRangeGoesInChunksOfWholeTracesInItsDirection)
{
    // 25 floats a trace: 100 bytes.
    const struct {
        // Bulk size in 4-byte words: 125 words is 500 bytes, five traces of 25 floats, so 0..10
        // goes as 0..4, 5..9 and the remaining 10..10. At 100 words a chunk holds four traces. A
        // size below one trace, 24 or even 0, still sends one whole trace a request, and a
        // backward range is cut from its first trace downward.
        unsigned long words;
        unsigned int first, last;
        std::vector<std::string> chunks;
    } cases[] = {
        {125, 0, 10, {"0..4", "5..9", "10..10"}},     {100, 0, 10, {"0..3", "4..7", "8..10"}},
        {125, 10, 0, {"10..6", "5..1", "0..0"}},      {0, 2, 4, {"2..2", "3..3", "4..4"}},
        {24, 40, 38, {"40..40", "39..39", "38..38"}},
    };
    qvl_PostStack2dTraceSetAccessor traces(line("lineFloat"));
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
        qvl_PostStackAccessor::setBulkRequestSize(c.words);
        control_->clearJournal();
        const qvl_cppUtil::DataArray2d read = traces.getTraceRange(c.first, c.last);
        EXPECT_EQ(transferArguments("getTraceRange", "traces"), c.chunks);
        // The row count is the distance between the bounds plus one, in either direction: 40..38
        // gives 3.
        EXPECT_EQ(read.numAxis1(), (c.first > c.last ? c.first - c.last : c.last - c.first) + 1);
        expectTraces(read, DATA_TYPE_FLOAT, c.first, c.first > c.last ? -1 : 1);
        EXPECT_TRUE(inKeptMemory(read));
    }
    EXPECT_EQ(accessors("lineFloat"), (std::vector<CORBA::ULong>{1, 0, 1})) << "one server-side accessor for all";
}

// A read's result lands in the memory the last result of its size gave
// back, whole or chunk by chunk: no read pays for fresh pages. longLine: 21
// traces of 1001 floats, 84 KB.
TEST_F(PostStack2dAccessorTest, AReadTakesTheMemoryTheLastResultGaveBack)
{
    const qvl_PostStack2dTraceSetAccessor traces(line("longLine"));
    // All 21 longLine positions in order, so the list read covers the same traces as the two range
    // reads.
    qvl_Array<unsigned int> all;
    for (unsigned int i = 0; i < 21; ++i)
        all.addElement(i);
    const struct {
        const char *name;
        unsigned long words; // 2002: two traces a request
        // 1048576 words is far above 21 × 1001 floats, so the first entry reads the range whole.
        // 2002 words cuts it into eleven chunks, the last holding one trace.
        std::function<qvl_cppUtil::DataArray2d()> read;
    } reads[] = {
        {"a whole trace range", 1048576, [&] { return traces.getTraceRange(0, 20); }},
        {"a trace range in chunks", 2002, [&] { return traces.getTraceRange(0, 20); }},
        {"a trace list in chunks", 2002, [&] { return traces.getTraces(all); }},
    };
    for (const auto &r : reads) {
        SCOPED_TRACE(r.name);
        qvl_PostStackAccessor::setBulkRequestSize(r.words);
        const void *first = nullptr;
        {
            // This first result lives only inside the block. Its storage address is kept, so the
            // second read can be checked to land at the same place once this result has given its
            // memory back.
            const qvl_cppUtil::DataArray2d read = r.read();
            first = read.rawStorage();
            EXPECT_TRUE(inKeptMemory(read));
        }
        const qvl_cppUtil::DataArray2d again = r.read();
        // An equal address shows that the second read took the memory the first released.
        EXPECT_EQ(again.rawStorage(), first);
        EXPECT_EQ(again.numAxis1(), 21u);
        EXPECT_EQ(again.numAxis2(), 1001u);
        expectTraces(again, DATA_TYPE_FLOAT, 0, 1);
    }
}

TEST_F(PostStack2dAccessorTest, TheServersCountOfSamplesPerTraceShapesTheResult)
{
    qvl_PostStack2dTraceSetAccessor traces(line("lineFloat"));
    // Whole: 11 traces of the 20 samples the server says it sent.
    replyAt("lineFloat", "getTraceRange", traceRangeReply(11 * 20, 20));
    // The injected reply claims 20 samples a trace, so the result takes 20 columns instead of the
    // line's 25. All 220 floats are accepted because 11 × 20 matches.
    qvl_cppUtil::DataArray2d read = traces.getTraceRange(0, 10);
    EXPECT_EQ(read.numAxis1(), 11u);
    EXPECT_EQ(read.numAxis2(), 20u);
    EXPECT_TRUE(inKeptMemory(read));

    // In chunks: the first chunk's count resizes the result.
    qvl_PostStackAccessor::setBulkRequestSize(125);
    // Only the first chunk's reply is replaced. At 125 words that chunk asks for five traces of 25
    // floats, and its 20-sample claim sets the second axis for all 10 rows.
    control_->injectReply("lineFloat/accessor", "getTraceRange", traceRangeReply(5 * 20, 20), 0);
    read = traces.getTraceRange(0, 9);
    EXPECT_EQ(read.numAxis1(), 10u);
    ASSERT_EQ(read.numAxis2(), 20u);
    const qvl_cppUtil_DataArray2dTypeOf<float> floats(read);
    // Index (0, 19) is the last sample of row 0 under the 20-sample width.
    EXPECT_EQ(floats.get(0, 19), 19.0f);
    EXPECT_EQ(floats.get(9, 0), 80.0f);
    // The journal was not cleared in this test, so three counts the whole read above as well as
    // this read's chunks.
    EXPECT_EQ(transfers("getTraceRange"), 3u);
}

TEST_F(PostStack2dAccessorTest, ATraceRangeReplyOfAnotherLengthOrTypeIsRefusedBeforeItsSamplesAreUsed)
{
    const auto failure = [](const std::string &detail) {
        return Failure{"qvl_SystemException",
                       "getTraceRange from qvl_PostStack2dTraceSetAccessor failed.",
                       {"Caught an qvl_SystemException exception in the PostStack2dTraceSetAccessor::getTraceRange "
                        "method. ",
                        detail}};
    };
    // Five traces of shorts, the size of one 125-word chunk: the type differs while the count
    // matches.
    EpTypes::DataSequence shorts = shortSequence(5 * 25);
    const struct {
        const char *name;
        // words picks a whole read (1048576) or chunks of five traces (125), and call picks which
        // getTraceRange request gets the reply. The second chunk's 126 floats are one over 5 × 25.
        // A claim of 26 samples a trace makes 11 × 26 = 286 the count expected of the 275 sent.
        unsigned long words;
        CORBA::ULong call;
        CORBA::Any reply;
        Failure failure;
    } cases[] = {
        {"whole, short", 1048576, 1, traceRangeReply(11 * 25 - 1, 25),
         failure("The server answered 274 samples of FLOAT_TYPE where 275 samples were asked for. ")},
        {"whole, a count beyond the samples", 1048576, 1, traceRangeReply(11 * 25, 26),
         failure("The server answered 275 samples of FLOAT_TYPE where 286 samples were asked for. ")},
        {"second chunk, long", 125, 2, traceRangeReply(5 * 25 + 1, 25),
         failure("The server answered 126 samples of FLOAT_TYPE where 125 samples of FLOAT_TYPE were asked for. ")},
        {"first chunk, another type", 125, 1, replyBody({held(shorts), held(CORBA::ULong(25))}),
         failure("The server answered 125 samples of SHORT_TYPE where 125 samples of FLOAT_TYPE were asked for. ")},
    };
    qvl_PostStack2dTraceSetAccessor traces(line("lineFloat"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        qvl_PostStackAccessor::setBulkRequestSize(c.words);
        // Drops the previous case's injection so that it cannot answer this case's calls.
        control_->clearInjections();
        replyAt("lineFloat", "getTraceRange", c.reply, c.call);
        // Each mismatch surfaces as a qvl_SystemException whose trace gives the detail after the
        // location line.
        EXPECT_EQ(failureOf([&] { traces.getTraceRange(0, 10); }), c.failure);
    }
}

TEST_F(PostStack2dAccessorTest, TheZWindowIsTheAccessorsAndAReversedOneIsRefused)
{
    qvl_PostStack2dTraceSetAccessor traces(line("lineFloat"));
    // A window whose minimum lies above its maximum is refused at once, as a qvl_UserException
    // with no trace lines.
    EXPECT_EQ(failureOf([&] { traces.setZRange(2.0f, 1.0f); }),
              (Failure{"qvl_UserException", "minZ can not be greater than maxZ", {}}));
    // A one-value window is allowed and yields a single sample.
    traces.setZRange(1.0f, 1.0f);
    EXPECT_EQ(traces.getTraceRange(3, 3).numAxis2(), 1u);
    // lineFloat's 25 samples over 0 to 96 ms are 4 ms apart, so 8 to 20 ms is samples 2 to 5: four
    // columns starting at sample 2.
    traces.setZRange(8, 20);
    const qvl_cppUtil::DataArray2d read = traces.getTraceRange(3, 4);
    EXPECT_EQ(read.numAxis2(), 4u);
    expectTraces(read, DATA_TYPE_FLOAT, 3, 1, 2);
    // The window reaches the server as the Z values given, not as sample indices.
    EXPECT_EQ(transferArguments("getTraceRange", "z"), (std::vector<std::string>{"1..1", "8..20"}));
    EXPECT_EQ(accessors("lineFloat"), (std::vector<CORBA::ULong>{1, 0, 1})) << "the window outdates nothing";
}

TEST_F(PostStack2dAccessorTest, RowsAreWrittenFromTheFirstTraceTowardsTheLast)
{
    qvl_PostStack2dTraceSetAccessor traces(line("lineFloat"));
    const qvl_cppUtil::DataArray2d rows = patterned(DATA_TYPE_FLOAT, 3, 25);
    // The range 40..0 is longer than the array's three rows. Only as many traces as there are rows
    // are written, from 40 downward, as the journal shows.
    traces.setTraceRange(40, 0, rows);
    EXPECT_EQ(transferArguments("setTraceRange", "traces"), (std::vector<std::string>{"40..38"}));
    // Reading 40, 39 and 38 as a list returns the rows in the order they were written, so the 75
    // floats compare byte for byte.
    const qvl_cppUtil::DataArray2d back = traces.getTraces(positionsOf({40, 39, 38}));
    EXPECT_EQ(bytesOf(DATA_TYPE_FLOAT, back.rawStorage(), 75), bytesOf(DATA_TYPE_FLOAT, rows.rawStorage(), 75));
}

TEST_F(PostStack2dAccessorTest, AnArrayInTheOtherStorageOrderGoesTraceByTraceAndStaysAsItWas)
{
    qvl_PostStack2dTraceSetAccessor traces(line("lineFloat"));
    qvl_cppUtil::DataArray2d columns = patterned(DATA_TYPE_FLOAT, 4, 25);
    // The array now reports 2D_21 storage order. Its raw bytes are saved next, so any
    // rearrangement during the writes would show.
    columns.setDataStorageOrder(DATA_STORAGE_ORDER_2D_21, false);
    const std::string before = bytesOf(DATA_TYPE_FLOAT, columns.rawStorage(), 100);
    qvl_PostStackAccessor::setBulkRequestSize(50); // two traces a request
    traces.setTraceRange(1, 4, columns);
    traces.setTraces(positionsOf({20, 22, 24, 26}), columns);
    EXPECT_EQ(columns.getDataStorageOrder(), DATA_STORAGE_ORDER_2D_21);
    EXPECT_EQ(bytesOf(DATA_TYPE_FLOAT, columns.rawStorage(), 100), before);
    // Four traces at two a request make two requests for the range and two for the list.
    EXPECT_EQ(transfers("setTraceRange"), 2u);
    EXPECT_EQ(transfers("setTraces"), 2u);
    // Both reads are compared through logical (trace, sample) indexes, so the check holds whatever
    // order each array stores its samples in.
    for (const qvl_cppUtil::DataArray2d &back :
         {traces.getTraceRange(1, 4), traces.getTraces(positionsOf({20, 22, 24, 26}))}) {
        for (unsigned int i = 0; i < 4; ++i) {
            for (unsigned int k = 0; k < 25; ++k)
                ASSERT_EQ(sampleBytes(back, i, k), sampleBytes(columns, i, k)) << i << "," << k;
        }
    }
}

TEST_F(PostStack2dAccessorTest, TraceListsGoInChunksAndEveryReplyIsCheckedFirst)
{
    qvl_PostStack2dTraceSetAccessor traces(line("lineFloat"));
    // 50 words is two traces of 25 floats, so the three positions go as a list of two and then a
    // list of one.
    qvl_PostStackAccessor::setBulkRequestSize(50);
    const qvl_cppUtil::DataArray2d read = traces.getTraces(positionsOf({7, 3, 40}));
    // The journal records each chunk's list length, not its positions.
    EXPECT_EQ(transferArguments("getTraces", "traces"), (std::vector<std::string>{"2", "1"}));
    ASSERT_EQ(read.numAxis1(), 3u);
    for (unsigned int k = 0; k < 25; ++k) {
        EXPECT_EQ(sampleBytes(read, 0, k), servedBytes(DATA_TYPE_FLOAT, 0, 7, k));
        EXPECT_EQ(sampleBytes(read, 1, k), servedBytes(DATA_TYPE_FLOAT, 0, 3, k));
        EXPECT_EQ(sampleBytes(read, 2, k), servedBytes(DATA_TYPE_FLOAT, 0, 40, k));
    }

    // `more` appends trace lines after the detail, for a per-line cause under the line's own
    // failure.
    const auto failure = [](const std::string &detail, const std::vector<std::string> &more = {}) {
        Failure f{
            "qvl_SystemException",
            "getTraces from qvl_PostStack2dTraceSetAccessor failed.",
            {"Caught an qvl_SystemException exception in the PostStack2dTraceSetAccessor::getTraces method. ", detail}};
        f.trace.insert(f.trace.end(), more.begin(), more.end());
        return f;
    };
    // Replies for a two-trace request: one holds a single line, one has a second line a sample
    // short, and one has a first line of shorts.
    EpTypes::DataSequenceSeq one, shortLine, shortsLine;
    one.length(1);
    one[0] = floatSequence(25);
    shortLine.length(2);
    shortLine[0] = floatSequence(25);
    shortLine[1] = floatSequence(24);
    shortsLine.length(2);
    shortsLine[0] = shortSequence(25);
    shortsLine[1] = floatSequence(25);
    const struct {
        const char *name;
        EpTypes::DataSequenceSeq reply;
        Failure failure;
    } cases[] = {
        {"one line for two", one, failure("The server answered 1 lines where 2 were asked for. ")},
        {"a short line", shortLine,
         failure("Line 1 of the server's answer is not as asked for. ",
                 {"The server answered 24 samples of FLOAT_TYPE where 25 samples of FLOAT_TYPE were asked for. "})},
        {"a line of another type", shortsLine,
         failure("Line 0 of the server's answer is not as asked for. ",
                 {"The server answered 25 samples of SHORT_TYPE where 25 samples of FLOAT_TYPE were asked for. "})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        control_->clearInjections();
        // The 50-word size is still set, so the two-position requests below go as one request, and
        // that request gets this reply.
        replyAt("lineFloat", "getTraces", replyBody({held(c.reply)}));
        EXPECT_EQ(failureOf([&] { traces.getTraces(positionsOf({7, 3})); }), c.failure);
    }
}

TEST_F(PostStack2dAccessorTest, SetTracesRefusesPositionsThatDoNotMatchTheRowsBeforeAnyRequest)
{
    qvl_PostStack2dTraceSetAccessor traces(line("lineFloat"));
    control_->clearJournal();
    EXPECT_EQ(failureOf([&] {
                  traces.setTraces(positionsOf({1, 2, 3}), patterned(DATA_TYPE_FLOAT, 2, 25));
              }),
              (Failure{"qvl_UserException",
                       "setTraces in qvl_PostStack2dTraceSetAccessor failed.",
                       {"Input trace positions array has size 3 positions, but the data array has data for 2 "
                        "positions."}}));
    // Nothing was sent, because the count check runs before any request.
    EXPECT_TRUE(journal().empty());
}

TEST_F(PostStack2dAccessorTest, TransfersThatCannotBeSizedOrWouldLeaveTheTracePositionsAreRefusedBeforeAnyRequest)
{
    qvl_PostStack2dTraceSetAccessor traces(line("lineFloat"));
    qvl_PostStack2dPointSetAccessor points(line("lineFloat"));
    qvl_PostStack2dTraceSetAccessor bogus(line("lineFloat"));
    // The expected failure below shows that this value is taken as none of the six sample types,
    // so no sample size can be worked out.
    bogus.setDataType(static_cast<DataType>(9));
    const auto failure = [](const char *kind, const char *method, const char *message, const char *detail) {
        return Failure{
            kind, message, {std::string("Caught an ") + kind + " exception in the " + method + " method. ", detail}};
    };
    const char *const tooMany = "The samples asked for are more than one data array or request holds. ";
    const struct {
        const char *name;
        // The cases are a range of 2^32 traces (0 to 4294967295), a type of unknown size, rows of
        // zero samples, and writes whose rows run past either end of the positions. Three rows
        // descending from 1 would reach -1, and three rows ascending from 4294967294 would need
        // 4294967296.
        std::function<void()> transfer;
        Failure failure;
    } cases[] = {
        {"more traces than an array holds", [&] { traces.getTraceRange(0, 4294967295u); },
         failure("qvl_UserException", "PostStack2dTraceSetAccessor::getTraceRange",
                 "getTraceRange from qvl_PostStack2dTraceSetAccessor failed.", tooMany)},
        {"a data type of no size", [&] { bogus.getTraceRange(0, 1); },
         failure("qvl_UserException", "PostStack2dTraceSetAccessor::getTraceRange",
                 "getTraceRange from qvl_PostStack2dTraceSetAccessor failed.",
                 "The data type is none of the six sample types. ")},
        {"traces without samples",
         [&] {
             traces.setTraces(positionsOf({1, 2}), qvl_cppUtil::DataArray2d(2, 0, DATA_TYPE_FLOAT));
         },
         failure("qvl_UserException", "PostStack2dTraceSetAccessor::setTraces",
                 "setTraces in qvl_PostStack2dTraceSetAccessor failed.",
                 "A trace, line or row of the transfer holds no sample. ")},
        {"descending below trace 0", [&] { traces.setTraceRange(1, 0, patterned(DATA_TYPE_FLOAT, 3, 25)); },
         failure("qvl_UserException", "PostStack2dTraceSetAccessor::setTraceRange",
                 "setTraceRange in qvl_PostStack2dTraceSetAccessor failed.",
                 "The traces to write run below trace position 0. ")},
        {"ascending beyond 4294967295",
         [&] { traces.setTraceRange(4294967294u, 4294967295u, patterned(DATA_TYPE_FLOAT, 3, 25)); },
         failure("qvl_UserException", "PostStack2dTraceSetAccessor::setTraceRange",
                 "setTraceRange in qvl_PostStack2dTraceSetAccessor failed.",
                 "The traces to write run beyond trace position 4294967295. ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        control_->clearJournal();
        EXPECT_EQ(failureOf(c.transfer), c.failure);
        // Each refusal leaves the journal empty, so every check runs before the first request.
        EXPECT_TRUE(journal().empty());
    }

    const char *const outside = "A point's trace position is no number or lies outside 0 to 4294967295. ";
    // NaN, a negative value, 2^32 and infinity all fall outside the trace positions. The valid
    // first point (3, 8) shows that one bad point refuses the whole set.
    for (double x : {std::nan(""), -1.0, 4294967296.0, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(x);
        control_->clearJournal();
        const qvl_Array<qvl_Point2d> at = pointsAt({qvl_Point2d(3, 8), qvl_Point2d(x, 8)});
        EXPECT_EQ(failureOf([&] { points.getPoints(at); }),
                  failure("qvl_UserException", "PostStack2dPointSetAccessor::getPoints",
                          "getPoints from qvl_PostStack2dPointSetAccessor failed.", outside));
        // setPoints gets the same points and a two-sample array, so only the position is at fault.
        EXPECT_EQ(failureOf([&] { points.setPoints(at, qvl_cppUtil::DataArray1d(2, DATA_TYPE_FLOAT)); }),
                  failure("qvl_UserException", "PostStack2dPointSetAccessor::setPoints",
                          "setPoints in qvl_PostStack2dPointSetAccessor failed.", outside));
        EXPECT_TRUE(journal().empty());
    }
}

TEST_F(PostStack2dAccessorTest, AWindowThatGivesNoSampleIndexFailsBeforeAnyServerSideAccessorIsMade)
{
    qvl_PostStack2dTraceSetAccessor traces(line("lineFloat"));
    // A maximum Z of 1e12 lies so far beyond the line's samples that no sample index can be
    // formed.
    traces.setZRange(0, 1e12f);
    EXPECT_EQ(failureOf([&] { traces.getTraceRange(0, 1); }),
              (Failure{"qvl_UserException",
                       "getTraceRange from qvl_PostStack2dTraceSetAccessor failed.",
                       {"Caught an qvl_UserException exception in the PostStack2dTraceSetAccessor::getTraceRange "
                        "method. ",
                        "The Z value lies too far from the Z range for a sample index. "}}));
    traces.setZRange(0, 8);
    // A zero sample rate leaves the Z range with no increment. Unlike the user's window above,
    // this is reported as a qvl_SystemException.
    control_->injectReply("lineFloat", "getSampleRate", held(CORBA::Double(0)), 0);
    EXPECT_EQ(failureOf([&] { traces.getTraces(positionsOf({1})); }),
              (Failure{"qvl_SystemException",
                       "getTraces from qvl_PostStack2dTraceSetAccessor failed.",
                       {"Caught an qvl_SystemException exception in the PostStack2dTraceSetAccessor::getTraces "
                        "method. ",
                        "The Z range has no increment: no sample index can be worked out. "}}));
    // No createType was sent, so both failures come before a server-side accessor would be made.
    EXPECT_EQ(transfers("createType"), 0u);
}

TEST_F(PostStack2dAccessorTest, APointsTraceIsItsXTruncatedAndAllPointsGoInOneRequest)
{
    const qvl_PostStack2dPointSetAccessor points(line("longLine"));
    // x 12.9 truncates to trace 12, and -0.5 truncates to trace 0. longLine's 1001 samples over 0
    // to 4000 ms are 4 ms apart, so Z 800 is sample 200 and Z 8 is sample 2.
    const qvl_cppUtil::DataArray1d read = points.getPoints(pointsAt({qvl_Point2d(12.9, 800), qvl_Point2d(-0.5, 8)}));
    EXPECT_EQ(transfers("getPointSet"), 1u);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_TRUE(inKeptMemory(read));
    const qvl_cppUtil_DataArray1dTypeOf<float> floats(read);
    EXPECT_EQ(bytesOf(DATA_TYPE_FLOAT, &floats.typedStorage()[0], 1), servedBytes(DATA_TYPE_FLOAT, 0, 12, 200));
    EXPECT_EQ(bytesOf(DATA_TYPE_FLOAT, &floats.typedStorage()[1], 1), servedBytes(DATA_TYPE_FLOAT, 0, 0, 2));
}

TEST_F(PostStack2dAccessorTest, ARefusedArgumentCarriesTheServersReasonAsMessageOrAfterTheLocation)
{
    qvl_PostStack2dTraceSetAccessor traces(line("lineFloat"));
    // Trace 41 lies past lineFloat's last trace, 40. For getTraceRange the server's reason becomes
    // the message, and the trace holds only the location.
    EXPECT_EQ(failureOf([&] { traces.getTraceRange(40, 41); }),
              (Failure{"qvl_UserException",
                       "The trace range leaves the dataset.",
                       {"Caught an EpTypes::BadArgumentsException exception in thePostStack2dTraceSetAccessor::"
                        "getTraceRange method. "}}));
    // For setTraces the message stays the generic one, and the server's reason follows the
    // location on the same trace line.
    EXPECT_EQ(failureOf([&] { traces.setTraces(positionsOf({41}), patterned(DATA_TYPE_FLOAT, 1, 25)); }),
              (Failure{"qvl_UserException",
                       "setTraces in qvl_PostStack2dTraceSetAccessor failed.",
                       {"Caught an EpTypes::BadArgumentsException exception in the "
                        "PostStack2dTraceSetAccessor::setTraces method. The trace lies outside the dataset."}}));
    // A store exception's reason and detail are joined after the location, and the failure is a
    // qvl_SystemException rather than a user exception.
    EpDataStore::StoreException closed;
    closed.reason = "Store closed. ";
    closed.detail = "Try later.";
    failAt("lineFloat", "getTraces", closed);
    EXPECT_EQ(failureOf([&] { traces.getTraces(positionsOf({1})); }),
              (Failure{"qvl_SystemException",
                       "getTraces from qvl_PostStack2dTraceSetAccessor failed.",
                       {"Caught an EpDataStore::StoreException exception in the "
                        "PostStack2dTraceSetAccessor::getTraces method. Store closed. Try later."}}));
}

} // namespace
} // namespace qvl_test
