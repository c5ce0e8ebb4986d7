// Hostile answers to the seismic sample reads (accessor_fixture.json):
// counts no result can be sized by (a survey of 2147483647 inlines, a
// plane of more rows or columns than the accessor's ranges, a negative
// survey count), replies of another length or type at a chunk or whole,
// and lengths that claim more than the reply carries. Each is refused with
// its member's message and trace, the process's resident memory stays
// bounded, and the next good read is whole; millions of empty lines where
// three were asked for are let go as they come, in no more memory than the
// reply's bytes. Then a server that falls silent under a split read: the read fails within one call time-out,
// clean-up included, and the next read after the server comes back is
// whole.
#include "tests/support/AccessorTest.h"

#include "tests/support/InjectionTest.h"
#include "tests/support/Outage.h"
#include "tests/support/PausedTestbed.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/ReplyBody.h"

#include <qvl/qvl_PostStack2dAccessor.h>
#include <qvl/qvl_PostStack3dPlaneAccessor.h>
#include <qvl/qvl_PostStack3dTraceSetAccessor.h>
#include <qvl/qvl_SeismicGeometry.h>

#include <omniORB4/anyStream.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#ifndef QVL_TESTBED_FIXTURE_SCRIPT
#error "QVL_TESTBED_FIXTURE_SCRIPT names testbed/testbed-fixture.sh"
#endif

namespace {
namespace seismic_hostile_reply_test {

using qvl_test::Failure;
using qvl_test::failureOf;
using qvl_test::floatSequence;
using qvl_test::held;
using qvl_test::replyBody;
using qvl_test::residentBytes;
using qvl_test::shortSequence;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kCallTimeOut(1000);

const char *const kSystem = "qvl_SystemException";

// Milliseconds since `start`.
long long msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

std::string bytes(const qvl_cppUtil::AbstractDataArray &read)
{
    return qvl_test::bytesOf(read.dataType(), read.rawStorage(), read.size());
}

// The member's message, where its catches are, and its readings.
struct Member {
    std::string message;
    std::string location;

    // A check of the library's refused the reply: its words under the
    // catch of a library exception.
    Failure refused(std::vector<std::string> words) const
    {
        words.insert(words.begin(), "Caught an qvl_SystemException exception in the " + location);
        return Failure{kSystem, message, words};
    }
    // The ORB refused the reply (MARSHAL).
    Failure unreadable() const
    {
        return Failure{kSystem, message, {"Caught a CORBA::Exception exception in the " + location}};
    }
};

const Member kPlane{"getPlane from qvl_PostStack3dPlaneAccessor failed.",
                    "PostStack3dPlaneAccessor::getPlane method. "};
const Member kBox{"getSubVolume from qvl_PostStack3dSubVolumeAccessor failed.",
                  "PostStack3dSubVolumeAccessor::getSubVolume method. "};
const Member kLines{"getTraces from qvl_PostStack3dTraceSetAccessor failed.",
                    "PostStack3dTraceSetAccessor::getTraces method. "};
const Member kTraces{"getTraces from qvl_PostStack2dTraceSetAccessor failed.",
                     "PostStack2dTraceSetAccessor::getTraces method. "};
const Member kRange{"getTraceRange from qvl_PostStack2dTraceSetAccessor failed.",
                    "PostStack2dTraceSetAccessor::getTraceRange method. "};

// getPlane words its catch of a library exception with the message after
// the location.
Failure planeRefused(const std::string &words)
{
    return Failure{
        kSystem,
        kPlane.message,
        {"Caught an qvl_SystemException exception in the PostStack3dPlaneAccessor::getPlane method: " + words, words}};
}

std::string answered(CORBA::ULong got, const char *type, CORBA::ULong asked)
{
    return "The server answered " + std::to_string(got) + " samples of " + type + " where " + std::to_string(asked) +
           " samples of FLOAT_TYPE were asked for. ";
}

// A data sequence whose length claims far more floats than the reply
// carries: its type, then the length, and nothing after it.
CORBA::Any claimingFloats(CORBA::ULong length)
{
    return replyBody({held(CORBA::ULong{EpTypes::FLOAT_TYPE}), held(length)});
}

CORBA::Any lines(std::vector<EpTypes::DataSequence> each)
{
    EpTypes::DataSequenceSeq all;
    all.length(static_cast<CORBA::ULong>(each.size()));
    for (CORBA::ULong i = 0; i < all.length(); ++i)
        all[i] = each[i];
    return replyBody({held(all)});
}

DosTypes::LongSeq counts(std::initializer_list<CORBA::Long> values)
{
    DosTypes::LongSeq result;
    result.length(static_cast<CORBA::ULong>(values.size()));
    CORBA::ULong i = 0;
    for (CORBA::Long value : values)
        result[i++] = value;
    return result;
}

class SeismicHostileReplyTest : public qvl_test::AccessorTest {
protected:
    void SetUp() override
    {
        qvl_test::makeOrbWithCallTimeOut(kCallTimeOut);
        AccessorTest::SetUp();
    }

    static qvl_Array<qvl_Point2d> volumeTraces()
    {
        qvl_Array<qvl_Point2d> at;
        at.addElement(qvl_Point2d(1000, 2000));
        at.addElement(qvl_Point2d(1001, 2002));
        at.addElement(qvl_Point2d(1002, 2004));
        return at;
    }
    static qvl_Array<unsigned int> lineTraces()
    {
        qvl_Array<unsigned int> at;
        for (unsigned int i = 0; i < 4; ++i)
            at.addElement(3 + i);
        return at;
    }

    // Each read through an accessor made for it, as bytes.
    static std::string plane()
    {
        return bytes(qvl_PostStack3dPlaneAccessor(volume("cubeFloat"), qvl_INLINE).getPlane(1002));
    }
    static std::string box() { return bytes(qvl_PostStack3dSubVolumeAccessor(volume("cubeFloat")).getSubVolume()); }
    static std::string volumeLines()
    {
        return bytes(qvl_PostStack3dTraceSetAccessor(volume("cubeFloat"), qvl_SAMPLES).getTraces(volumeTraces()));
    }
    static std::string traces()
    {
        return bytes(qvl_PostStack2dTraceSetAccessor(line("lineFloat")).getTraces(lineTraces()));
    }
    static std::string traceRange()
    {
        return bytes(qvl_PostStack2dTraceSetAccessor(line("lineFloat")).getTraceRange(2, 5));
    }
    static std::string inlineCount()
    {
        return std::to_string(
            fixtureObject<qvl_SeismicGeometry3d, EpiSeismic::SeismicGeometry3d>("survey").getNumInlines());
    }
};

// One hostile answer: what answers it (a fixture object, or
// "<dataset>/accessor" for every accessor the dataset hands out), on which
// request (0: every one), with the bulk request size that makes the read
// go whole or split; the read and what its caller sees.
struct Hostile {
    const char *name;
    const char *target;
    const char *operation;
    std::function<CORBA::Any()> answer; // made when the row runs
    CORBA::ULong at;
    unsigned long words;
    std::function<std::string()> read;
    Failure expected;
};

TEST_F(SeismicHostileReplyTest, EachHostileAnswerIsRefusedWithinBoundedMemoryAndTheNextReadIsWhole)
{
    // cubeFloat: 5 inlines (1000 to 1004) x 8 crosslines x 12 floats;
    // lineFloat: 41 traces of 25 floats. At 24 words an inline plane goes in
    // chunks of two rows, at 96 a sub-volume in chunks of one inline.
    const std::string planeTooLarge = "The server's plane of 300000000 x 12 samples is larger than the accessor's "
                                      "ranges of 8 x 12. ";
    const std::string planeTooWide = "The server's plane of 8 x 300000000 samples is larger than the accessor's "
                                     "ranges of 8 x 12. ";
    const std::vector<Hostile> table = {
        {"a survey of 2147483647 inlines and crosslines", "cubeFloat", "getNumIJK",
         [] {
             return held(counts({2147483647, 2147483647, 12}));
         },
         0, 1048576, box,
         kBox.refused({"The range from 1000 to 1004 by 1.86265e-09 holds more values than an int counts. "})},
        {"a negative survey count", "survey", "getNumIJ",
         [] {
             return held(counts({-5, 8}));
         },
         0, 1048576, inlineCount,
         Failure{kSystem,
                 "Could not getNumInlines of qvl_SeismicGeometry3d. ",
                 {"Caught an qvl_SystemException exception in the SeismicGeometry3d::getNumInlines method. ",
                  "The server answered a negative count. "}}},
        {"a plane of 300000000 rows", "cubeFloat/accessor", "_get_numU", [] { return held(CORBA::ULong{300000000}); },
         1, 1048576, plane, planeRefused(planeTooLarge)},
        {"a plane of 300000000 columns", "cubeFloat/accessor", "_get_numV",
         [] { return held(CORBA::ULong{300000000}); }, 1, 1048576, plane, planeRefused(planeTooWide)},
        {"a whole plane claiming a billion floats", "cubeFloat/accessor", "getPlane",
         [] { return claimingFloats(1000000000); }, 1, 1048576, plane, kPlane.unreadable()},
        // 2^30 + 1 floats: four bytes each, 4 GiB and four more, which a
        // product of 32 bits takes for four bytes.
        {"a whole plane claiming 2^30 + 1 floats", "cubeFloat/accessor", "getPlane",
         [] { return claimingFloats(1073741825); }, 1, 1048576, plane, kPlane.unreadable()},
        {"a whole plane of another type", "cubeFloat/accessor", "getPlane",
         [] { return replyBody({held(shortSequence(96))}); }, 1, 1048576, plane,
         planeRefused(answered(96, "SHORT_TYPE", 96))},
        {"plane chunk 2 short", "cubeFloat/accessor", "getPlane", [] { return replyBody({held(floatSequence(23))}); },
         2, 24, plane, planeRefused(answered(23, "FLOAT_TYPE", 24))},
        {"plane chunk 2 claiming a billion floats", "cubeFloat/accessor", "getPlane",
         [] { return claimingFloats(1000000000); }, 2, 24, plane, kPlane.unreadable()},
        {"a whole sub-volume short", "cubeFloat/accessor", "getSubVolumeWithRanges",
         [] { return replyBody({held(floatSequence(479))}); }, 1, 1048576, box,
         kBox.refused({answered(479, "FLOAT_TYPE", 480)})},
        {"a whole sub-volume of another type", "cubeFloat/accessor", "getSubVolumeWithRanges",
         [] { return replyBody({held(shortSequence(480))}); }, 1, 1048576, box,
         kBox.refused({answered(480, "SHORT_TYPE", 480)})},
        {"sub-volume chunk 2 long", "cubeFloat/accessor", "getSubVolumeWithRanges",
         [] { return replyBody({held(floatSequence(97))}); }, 2, 96, box,
         kBox.refused({answered(97, "FLOAT_TYPE", 96)})},
        {"sub-volume chunk 3 claiming a billion floats", "cubeFloat/accessor", "getSubVolumeWithRanges",
         [] { return claimingFloats(1000000000); }, 3, 96, box, kBox.unreadable()},
        {"3-D traces with a line short", "cubeFloat/accessor", "getLineSet",
         [] {
             return lines({floatSequence(12), floatSequence(11), floatSequence(12)});
         },
         1, 1048576, volumeLines,
         kLines.refused({"Line 1 of the server's answer is not as asked for. ", answered(11, "FLOAT_TYPE", 12)})},
        {"3-D traces with a line too many", "cubeFloat/accessor", "getLineSet",
         [] {
             return lines({floatSequence(12), floatSequence(12), floatSequence(12), floatSequence(12)});
         },
         1, 1048576, volumeLines, kLines.refused({"The server answered 4 lines where 3 were asked for. "})},
        {"3-D traces claiming 2^29 + 1 lines", "cubeFloat/accessor", "getLineSet",
         [] { return replyBody({held(CORBA::ULong{536870913})}); }, 1, 1048576, volumeLines, kLines.unreadable()},
        {"3-D traces claiming a billion lines", "cubeFloat/accessor", "getLineSet",
         [] { return replyBody({held(CORBA::ULong{1000000000})}); }, 1, 1048576, volumeLines, kLines.unreadable()},
        {"2-D traces, chunk 2 with a line of another type", "lineFloat/accessor", "getTraces",
         [] {
             return lines({floatSequence(25), shortSequence(25)});
         },
         2, 50, traces,
         kTraces.refused({"Line 1 of the server's answer is not as asked for. ", answered(25, "SHORT_TYPE", 25)})},
        {"2-D traces, fewer lines", "lineFloat/accessor", "getTraces", [] { return lines({floatSequence(25)}); }, 1,
         1048576, traces, kTraces.refused({"The server answered 1 lines where 4 were asked for. "})},
        {"a 2-D trace range claiming a billion floats", "lineFloat/accessor", "getTraceRange",
         [] { return claimingFloats(1000000000); }, 1, 1048576, traceRange, kRange.unreadable()},
        {"2-D trace range chunk 2 short", "lineFloat/accessor", "getTraceRange",
         [] {
             return replyBody({held(floatSequence(49)), held(CORBA::ULong{25})});
         },
         2, 50, traceRange, kRange.refused({answered(49, "FLOAT_TYPE", 50)})},
    };

    // What each read gives when nothing is wrong, and the memory that takes.
    std::vector<std::string> good;
    for (const Hostile &row : table)
        good.push_back(row.read());
    const std::uint64_t before = residentBytes();

    for (std::size_t n = 0; n < table.size(); ++n) {
        const Hostile &row = table[n];
        SCOPED_TRACE(row.name);
        control_->reloadFixture();
        control_->clearInjections();
        control_->clearJournal();
        qvl_PostStackAccessor::setBulkRequestSize(row.words);
        if (row.at == 0)
            control_->injectReply(row.target, row.operation, row.answer(), 0);
        else
            control_->injectReplyAt(row.target, row.operation, row.answer(), row.at);
        EXPECT_EQ(failureOf([&] { row.read(); }), row.expected);
        const bool group = std::string(row.target).find('/') != std::string::npos;
        EXPECT_LE(row.at, requests(group ? "" : row.target, row.operation)) << "the answer reached no request";
        EXPECT_LT(residentBytes(), before + (std::uint64_t{32} << 20)) << "memory planned for what did not come";

        control_->clearInjections();
        EXPECT_EQ(row.read(), good[n]) << "the next read is whole";
    }
}

// `n` lines of no floats, as the reply of a trace set's lines carries them.
CORBA::Any emptyLines(CORBA::ULong n)
{
    return qvl_test::bytesAs<EpTypes::DataSequenceSeq>([n](cdrStream &stream) {
        n >>= stream;
        for (CORBA::ULong i = 0; i < n; ++i) {
            CORBA::ULong{EpTypes::FLOAT_TYPE} >>= stream;
            CORBA::ULong(0) >>= stream;
        }
    });
}

// The reads above under the library's default call time-out: a reply of
// millions of lines takes longer to come and be read than the second the
// hostile replies above are given.
class SeismicManyLinesTest : public SeismicHostileReplyTest {
protected:
    void SetUp() override
    {
        qvl_test::makeOrbWithCallTimeOut(std::chrono::minutes(1));
        AccessorTest::SetUp();
    }
};

// Each line lands in its row as it comes, and one beyond those asked for is
// read and let go: a reply of millions of lines plans nothing for its
// count. It is refused for that count, the most held over the read is its
// bytes and a little more, and the next read is whole.
TEST_F(SeismicManyLinesTest, MillionsOfEmptyLinesAreRefusedInTheMemoryOfTheirBytes)
{
    qvl_PostStackAccessor::setBulkRequestSize(1048576);
    const std::string good = volumeLines();
    for (const CORBA::ULong n : {CORBA::ULong{1} << 20, CORBA::ULong{1} << 22}) {
        SCOPED_TRACE(n);
        CORBA::Any reply = emptyLines(n);
        const std::uint64_t bytes = reply.PR_streamToRead().bufSize();
        control_->injectReplyAt("cubeFloat/accessor", "getLineSet", reply, 1);
        reply = CORBA::Any();
        const std::uint64_t before = qvl_test::liveResidentBytes();
        qvl_test::PeakResident peak;
        ASSERT_TRUE(peak.restart());
        EXPECT_EQ(failureOf(volumeLines),
                  kLines.refused({"The server answered " + std::to_string(n) + " lines where 3 were asked for. "}));
        const std::uint64_t most = peak.bytes();
        EXPECT_LE(most, qvl_test::boundOfCopies(before, bytes, 2))
            << "peak " << (most - before) / 1024 << " KiB for " << bytes / 1024 << " KiB";
        control_->clearInjections();
        EXPECT_EQ(volumeLines(), good) << "the next read is whole";
    }
}

// ---- A server that falls silent under a split read ----

// A split read through an accessor of its own.
struct SplitRead {
    const char *name;
    const char *operation; // what each chunk asks
    unsigned long words;
    std::function<std::function<std::string()>()> make; // the accessor, and a read through it
    Member member;
};

// The server stops answering while an accessor holds its server-side
// accessor: the next split read (whose first request, for a plane, is the
// destroy of the accessor the last chunk left; for a 2-D line, a request to
// the line) fails within one call time-out, and so does an accessor going
// after its read failed (its clean-up goes one way). Once the server answers again the same accessor
// reads whole, and so does a new one.
TEST_F(SeismicHostileReplyTest, ASplitReadOnASilentServerFailsWithinOneCallTimeOutAndIsWholeAfterIt)
{
    const std::vector<SplitRead> reads = {
        {"plane", "getPlane", 24,
         [] {
             auto planes = std::make_shared<qvl_PostStack3dPlaneAccessor>(volume("cubeFloat"), qvl_INLINE);
             return std::function<std::string()>([planes] { return bytes(planes->getPlane(1002)); });
         },
         kPlane},
        {"sub-volume", "getSubVolumeWithRanges", 96,
         [] {
             auto boxes = std::make_shared<qvl_PostStack3dSubVolumeAccessor>(volume("cubeFloat"));
             return std::function<std::string()>([boxes] { return bytes(boxes->getSubVolume()); });
         },
         kBox},
        // Its first request goes to the line, not to its accessor.
        {"2-D trace list", "getTraces", 50,
         [] {
             auto lines = std::make_shared<qvl_PostStack2dTraceSetAccessor>(line("lineFloat"));
             return std::function<std::string()>([lines] { return bytes(lines->getTraces(lineTraces())); });
         },
         kTraces},
    };
    const long long bound = kCallTimeOut.count() * 18 / 10;
    for (const SplitRead &r : reads) {
        SCOPED_TRACE(r.name);
        control_->reloadFixture();
        qvl_PostStackAccessor::setBulkRequestSize(r.words);
        std::function<std::string()> kept = r.make();
        std::function<std::string()> dropped = r.make();
        const std::string whole = kept();
        EXPECT_EQ(dropped(), whole);
        control_->clearJournal();
        ASSERT_GE((kept(), transfers(r.operation)), 2u) << "the read is split";
        {
            qvl_test::PausedTestbed paused(std::chrono::seconds(30));
            Clock::time_point start = Clock::now();
            EXPECT_EQ(failureOf(kept), (Failure{kSystem,
                                                r.member.message,
                                                {"Caught a CORBA::Exception exception in the " + r.member.location}}));
            EXPECT_LT(msSince(start), bound);

            start = Clock::now();
            EXPECT_EQ(failureOf(dropped).kind, kSystem);
            dropped = nullptr; // the accessor goes: its clean-up must not wait
            EXPECT_LT(msSince(start), bound);
        }
        EXPECT_EQ(kept(), whole) << "the same accessor, once the server answers";
        EXPECT_EQ(r.make()(), whole) << "a new accessor";
    }
}

} // namespace seismic_hostile_reply_test
} // namespace
