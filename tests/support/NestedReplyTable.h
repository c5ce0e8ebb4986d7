// Hostile replies of nested entries (polylines, fault segments) injected
// into the testbed and read through a public call: millions of entries
// that hold nothing, and counts of entries that do not come, each read in
// no more memory than the result and the reply's bytes take, the next read
// whole.
#ifndef QVL_TESTS_SUPPORT_NESTEDREPLYTABLE_H
#define QVL_TESTS_SUPPORT_NESTEDREPLYTABLE_H

#include "tests/support/PeakMemory.h"
#include "tests/support/PublicFailure.h"
#include "tests/support/ReplyBody.h"

#include <qvl/qvl_Array.h>

#include <omniORB4/CORBA.h>

#include <EpTypes.hh>
#include <QvlTestbed.hh>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qvl_test {

/// A hostile reply of nested entries, and what reading it gives.
struct NestedReply {
    std::string what;
    CORBA::Any reply;
    /// The entries the result holds, each of them empty; 0: the reply is
    /// refused.
    CORBA::ULong entries;
};

/// The rows of `n` entries of a reply of `Sequence`, whose entries each
/// begin with a polyline's id and vertices (a polyline, a fault segment)
/// and are followed by `counts` more counts, so that one takes `least`
/// bytes at least (4 a count or a text's length):
/// - `n` entries of an empty id and empty counts, read whole;
/// - a count of `n`, then `least` bytes for each, all taken up by the first
///   entry's vertices, and nothing after them: the count passes the check
///   of the bytes left, and the entries that do not come must cost
///   nothing;
/// - a count of `n` in about as many bytes: refused at once.
/// The last two are replies of a type of their own whose bytes are those.
template <class Sequence>
std::vector<NestedReply> nestedReplies(CORBA::ULong n, CORBA::ULong counts, CORBA::ULong least)
{
    const CORBA::Any empty = bytesAs<Sequence>([n, counts](cdrStream &stream) {
        n >>= stream;
        for (CORBA::ULong i = 0; i < n; ++i) {
            stream.marshalString("", 0);
            for (CORBA::ULong j = 0; j < counts; ++j)
                CORBA::ULong(0) >>= stream;
        }
    });
    const auto notComing = [n](CORBA::ULong bytesEach) {
        EpTypes::PointSeq vertices;
        vertices.length(bytesEach * n / sizeof(EpTypes::Point) + 1);
        for (CORBA::ULong i = 0; i < vertices.length(); ++i)
            vertices[i] = EpTypes::Point{1.0 * i, 2.0, 3.0};
        return replyBody({held(n), held("p1"), held(vertices)});
    };
    const std::string count = std::to_string(n);
    return {
        {"empty entries of " + count, empty, n},
        {"a count of " + count + " entries, one long one", notComing(least), 0},
        {"a count of " + count + " entries in as many bytes", notComing(1), 0},
    };
}

/// Each of `rows` injected as the next reply of `operation` on the
/// testbed's object `target`, then read by `read`: a row of entries reads
/// that many, the first and the last `empty`; a row of none fails as
/// `refused`. Either way the most memory the read takes stays within what
/// the process holds after it with the result alive, twice the reply's
/// bytes (its any here and the ORB's buffer) and 32 MiB for the ORB's
/// buffers and threads: in resident memory, with what the sanitizer keeps
/// freed on top, and in the bytes the allocator hands out, which such
/// memory does not blur. Then the next read, of the testbed's own answer,
/// equals the one made before the rows.
template <class Entry>
void expectNestedReplies(QvlTestbed::Control_ptr control, const char *target, const char *operation,
                         const std::vector<NestedReply> &rows, const std::function<qvl_Array<Entry>()> &read,
                         const std::function<bool(const Entry &)> &empty, const Failure &refused)
{
    const std::uint64_t slack = std::uint64_t{32} << 20;
    // A growth in KiB, which may be negative.
    const auto kib = [](std::uint64_t now, std::uint64_t then) { return static_cast<std::int64_t>(now - then) / 1024; };
    const qvl_Array<Entry> good = read();
    ASSERT_LT(0U, good.size());
    for (const NestedReply &row : rows) {
        SCOPED_TRACE(row.what);
        const std::uint64_t bytes = row.reply.PR_streamToRead().bufSize();
        control->injectReply(target, operation, row.reply, 1);
        const std::uint64_t before = liveResidentBytes();
        const std::uint64_t allocatedBefore = allocatedBytes();
        PeakResident peak;
        ASSERT_TRUE(peak.restart());
        {
            qvl_Array<Entry> result;
            Failure failure;
            const std::uint64_t allocatedMost =
                peakDuring(allocatedBytes, [&] { failure = failureOf([&] { result = read(); }); });
            const std::uint64_t most = peak.bytes();
            if (row.entries == 0) {
                EXPECT_EQ(refused, failure);
            } else {
                EXPECT_EQ("none", failure.kind);
                ASSERT_EQ(row.entries, result.size());
                EXPECT_TRUE(empty(result[0]));
                EXPECT_TRUE(empty(result[row.entries - 1]));
            }
            // The result, the reply's bytes and a little more.
            const std::uint64_t held = liveResidentBytes();
            EXPECT_LE(most, boundOfCopies(held, bytes, 2))
                << "peak " << kib(most, before) << " KiB, held " << kib(held, before) << " KiB, bytes " << bytes / 1024
                << " KiB";
            const std::uint64_t allocated = allocatedBytes();
            EXPECT_LE(allocatedMost, allocated + 2 * bytes + slack)
                << "allocated at the peak " << kib(allocatedMost, allocatedBefore) << " KiB, held "
                << kib(allocated, allocatedBefore) << " KiB, bytes " << bytes / 1024 << " KiB";
        }
        control->clearInjections();
        EXPECT_TRUE(read() == good) << "the next read is whole";
    }
}

} // namespace qvl_test

#endif
