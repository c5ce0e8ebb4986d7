// Tests of qvl_util::Stream.
#include "util/Stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
namespace stream_test {

using qvl_util::Stream;

TEST(UtilStream, ReadsCharactersUntilTheEnd)
{
    std::vector<char> bytes = {'x', 'y'};
    // The arguments are the size, the source, whether to copy it, and whether the block already
    // holds data to read.
    Stream s(2, bytes.data(), true, true);
    char c = '?';
    s >> c;
    EXPECT_FALSE(s.failed());
    EXPECT_EQ(c, 'x');
    s >> c;
    EXPECT_FALSE(s.failed());
    EXPECT_EQ(c, 'y');
    c = '#';
    s >> c; // third read: nothing left
    EXPECT_TRUE(s.failed());
    // A failed read leaves its target as it was.
    EXPECT_EQ(c, '#'); // target unchanged
}

TEST(UtilStream, ShortReadReadsNothing)
{
    std::vector<char> bytes = {'a', 'b'};
    Stream s(2, bytes.data(), true, true);
    std::vector<char> dest = {'-', '-', '-'};
    // Three bytes are asked of two: the read takes nothing, so the destination and both available
    // bytes are untouched.
    s.read(dest.data(), 3);
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(dest, (std::vector<char>{'-', '-', '-'}));
    EXPECT_EQ(s.available(), 2U);
    s.read(dest.data(), 2); // a read that succeeds clears failed
    EXPECT_FALSE(s.failed());
    EXPECT_EQ(dest, (std::vector<char>{'a', 'b', '-'}));
    EXPECT_EQ(s.available(), 0U);
}

TEST(UtilStream, SuccessfulCharacterReadClearsFailed)
{
    std::vector<char> bytes = {'a'};
    Stream s(1, bytes.data(), true, true);
    char dest = 0;
    // Asking for two bytes of one fails, yet the single-character read after it still finds the
    // byte.
    s.read(&dest, 2);
    EXPECT_TRUE(s.failed());
    s >> dest;
    EXPECT_FALSE(s.failed());
    EXPECT_EQ(dest, 'a');
}

TEST(UtilStream, ReadsChain)
{
    std::vector<char> bytes = {'1', '2', '3'};
    Stream s(3, bytes.data(), true, true);
    char a = 0, b = 0, c = 0;
    s >> a >> b >> c;
    EXPECT_EQ(a, '1');
    EXPECT_EQ(b, '2');
    EXPECT_EQ(c, '3');
    EXPECT_FALSE(s.failed());
}

TEST(UtilStream, EmptyReadChangesNothing)
{
    std::vector<char> bytes = {'a'};
    Stream s(1, bytes.data(), true, true);
    char c = 0;
    // Five bytes asked of one sets failed first.
    s.read(&c, 5);
    ASSERT_TRUE(s.failed());
    s.read(&c, 0); // n = 0: failed unchanged
    EXPECT_TRUE(s.failed());
    s.read(nullptr, 1); // null dest: failed unchanged, nothing consumed
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(s.available(), 1U);

    Stream ok(1, bytes.data(), true, true);
    // On a stream that has not failed, a null destination also leaves failed false and consumes
    // nothing.
    ok.read(nullptr, 1);
    EXPECT_FALSE(ok.failed());
    EXPECT_EQ(ok.available(), 1U);
}

TEST(UtilStream, CopyTakesASnapshot)
{
    std::vector<unsigned char> bytes = {1, 2, 3, 4};
    Stream s(4, bytes.data(), true, true);
    // With copy true the stream holds a new block, so later changes to the source do not reach it;
    // the first byte read is still 1, not 9.
    EXPECT_NE(s.buffer(), bytes.data());
    EXPECT_EQ(s.capacity(), 4U);
    bytes[0] = 9;
    char c = 0;
    s >> c;
    EXPECT_EQ(c, 1);
}

TEST(UtilStream, WithoutCopyTheStreamOwnsTheSource)
{
    // Allocated with new[] because the stream takes the block and frees it.
    auto *block = new unsigned char[3]{'p', 'q', 'r'};
    Stream s(3, block, false, true); // freed by the stream's destructor
    EXPECT_EQ(s.buffer(), block);
    std::vector<char> dest(3);
    s.read(dest.data(), 3);
    EXPECT_EQ(dest, (std::vector<char>{'p', 'q', 'r'}));
}

TEST(UtilStream, LentMemoryIsDetachedBeforeDestruction)
{
    // As the unique-identifier reader does: 16 bytes of the caller's memory,
    // copy = false, full = true, read, detach.
    std::vector<unsigned char> uuid(16);
    for (unsigned i = 0; i < 16; ++i)
        uuid[i] = static_cast<unsigned char>(0xF0 + i);
    std::vector<unsigned char> out(16);
    {
        Stream s(16, uuid.data(), false, true);
        s.read(out.data(), 16);
        EXPECT_FALSE(s.failed());
        // Without detach the destructor would free the vector's memory; detach drops the block and
        // sets both sizes to zero.
        s.detach();
        EXPECT_EQ(s.buffer(), nullptr);
        EXPECT_EQ(s.available(), 0U);
        EXPECT_EQ(s.capacity(), 0U);
        EXPECT_FALSE(s.failed());
    }
    EXPECT_EQ(out, uuid);
    EXPECT_EQ(uuid[0], 0xF0); // still ours, untouched
}

TEST(UtilStream, DetachClearsFailed)
{
    std::vector<char> bytes = {'a'};
    Stream s(1, bytes.data(), false, true);
    char c = 0;
    s.read(&c, 2);
    EXPECT_TRUE(s.failed()); // no ASSERT: the lent memory must be detached
    s.detach();
    // Detaching also clears failed, and the stream has nothing left to read afterwards.
    EXPECT_FALSE(s.failed());
    s >> c; // nothing to read after detaching
    EXPECT_TRUE(s.failed());
    s.detach();
}

TEST(UtilStream, NullSourceGivesANewZeroedBlock)
{
    // A null source makes the stream allocate a block of the given size, filled with zeros.
    Stream s(4, nullptr, false, true);
    ASSERT_NE(s.buffer(), nullptr);
    EXPECT_EQ(s.capacity(), 4U);
    std::vector<unsigned char> dest(4, 0xAA);
    s.read(dest.data(), 4);
    EXPECT_EQ(dest, (std::vector<unsigned char>(4, 0)));
}

TEST(UtilStream, NotFullHasNothingToRead)
{
    std::vector<char> bytes = {'a', 'b'};
    // With full false nothing counts as data yet, so capacity is 2 and available is 0.
    Stream s(2, bytes.data(), true, false);
    EXPECT_EQ(s.capacity(), 2U);
    EXPECT_EQ(s.available(), 0U);
    char c = '=';
    s >> c;
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(c, '=');
}

TEST(UtilStream, EmptyStreams)
{
    Stream def;
    char c = '=';
    def >> c;
    EXPECT_TRUE(def.failed());
    EXPECT_EQ(c, '=');
    EXPECT_EQ(def.buffer(), nullptr);

    std::vector<char> bytes = {'a'};
    // Size 0 takes nothing even when a source is given, leaving the stream as empty as one built
    // by default.
    Stream zero(0, bytes.data(), true, true); // size 0: empty, nothing taken
    EXPECT_EQ(zero.buffer(), nullptr);
    EXPECT_EQ(zero.available(), 0U);
    zero.read(&c, 1);
    EXPECT_TRUE(zero.failed());
}

TEST(UtilStream, ResetKeepingTheBuffer)
{
    std::vector<char> bytes = {'a', 'b'};
    Stream s(2, bytes.data(), true, true);
    char c = 0;
    s.read(&c, 3);
    ASSERT_TRUE(s.failed());
    const unsigned char *buffer = s.buffer();
    // reset(false) keeps the block but sets both sizes to 0 and clears failed.
    s.reset(false);
    EXPECT_EQ(s.buffer(), buffer); // still owned, freed by the destructor
    EXPECT_FALSE(s.failed());
    EXPECT_EQ(s.available(), 0U); // data end back at the start
    EXPECT_EQ(s.capacity(), 0U);
}

TEST(UtilStream, ResetFreeingTheBuffer)
{
    std::vector<char> bytes = {'a', 'b'};
    Stream s(2, bytes.data(), true, true);
    // reset(true) frees the block and leaves the stream with none.
    s.reset(true);
    EXPECT_EQ(s.buffer(), nullptr);
    EXPECT_EQ(s.available(), 0U);
    s.reset(true); // again: nothing to free
    EXPECT_EQ(s.buffer(), nullptr);
}

TEST(UtilStream, SetBufferReplacesTheOldOne)
{
    std::vector<char> first = {'a', 'b'};
    std::vector<char> second = {'x', 'y', 'z'};
    Stream s(2, first.data(), true, true);
    char c = 0;
    s >> c;
    s.read(&c, 5);
    ASSERT_TRUE(s.failed());
    // setBuffer clears failed and makes the new three bytes available from the start.
    s.setBuffer(3, second.data(), true, true); // frees the old copy
    EXPECT_FALSE(s.failed());
    EXPECT_EQ(s.available(), 3U);
    s >> c;
    EXPECT_EQ(c, 'x');
    // Size 0 with a null source leaves the stream with no block.
    s.setBuffer(0, nullptr, true, true);
    EXPECT_EQ(s.buffer(), nullptr);
}

TEST(UtilStream, ReadsHighBytesUnchanged)
{
    std::vector<unsigned char> bytes = {0x00, 0x80, 0xFF};
    Stream s(3, bytes.data(), true, true);
    // Bytes such as 0x80 and 0xFF come through unchanged; they are compared as unsigned char
    // because plain char may be signed.
    char a = 1, b = 0, c = 0;
    s >> a >> b >> c;
    EXPECT_EQ(a, '\0');
    EXPECT_EQ(static_cast<unsigned char>(b), 0x80);
    EXPECT_EQ(static_cast<unsigned char>(c), 0xFF);
}

} // namespace stream_test
} // namespace
