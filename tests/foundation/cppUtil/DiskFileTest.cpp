// Tests of qvl_cppUtil::DiskFile.
#include <qvl/cppUtil/DiskFile.h>

#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace cpp_util_disk_file_test {

using qvl_cppUtil::DiskFile;
using qvl_cppUtil::String;
using qvl_cppUtil::StringArray;

// Converts a StringArray into std::strings so whole results can be compared with EXPECT_EQ and
// printed on failure.
std::vector<std::string> names(const StringArray &a)
{
    std::vector<std::string> out;
    for (unsigned i = 0; i < a.size(); ++i)
        out.emplace_back(a[i].value());
    return out;
}

// Builds a StringArray of the same length as v, element by element, to feed writeLines.
StringArray texts(const std::vector<std::string> &v)
{
    StringArray a(static_cast<unsigned>(v.size()));
    for (unsigned i = 0; i < a.size(); ++i)
        a[i] = v[i].c_str();
    return a;
}

// Fixture: gtest makes a new instance for each test, so each test works in its own TempDirectory
// and names like "f" never collide between tests.
class DiskFileTest : public ::testing::Test {
protected:
    // Full path of name inside the test's directory, since DiskFile takes the path as a C string.
    std::string path(const std::string &name) const { return _dir / name; }

    qvl_test::TempDirectory _dir;
};

// writeLine adds no line break. Two writes of "x" and "y" leave the bytes "xy", which read back as
// one line followed by the empty text that marks the end.
TEST_F(DiskFileTest, LinesAreWrittenWithoutBreaks)
{
    const std::string p = path("f");
    {
        // The inner block ends this DiskFile before the file is inspected, so the written bytes
        // must be on disk once its destructor has run.
        DiskFile f(p.c_str(), "w");
        EXPECT_TRUE(f.writeLine("x"));
        EXPECT_TRUE(f.writeLine("y"));
    }
    EXPECT_EQ(_dir.read("f"), "xy");
    DiskFile r(p.c_str(), "r");
    EXPECT_STREQ(r.readLine(100).value(), "xy");
    EXPECT_STREQ(r.readLine(100).value(), "");
}

// Writes that carry nothing must not open the stream, so constructing with "w" alone neither
// creates nor truncates the file.
TEST_F(DiskFileTest, NothingToWriteOpensNothing)
{
    const std::string p = path("never");
    DiskFile f(p.c_str(), "w");
    EXPECT_TRUE(f.writeLine(""));
    EXPECT_TRUE(f.writeLine(nullptr));
    EXPECT_TRUE(f.writeLines(StringArray()));
    EXPECT_FALSE(DiskFile::doesFileExist(p.c_str()));
}

// Empty elements add nothing and the others are written as given, breaks included: "a\n", "", "b",
// "c\n" give "a\nbc\n".
TEST_F(DiskFileTest, WriteLinesSkipsEmptyTexts)
{
    const std::string p = path("f");
    {
        DiskFile f(p.c_str(), "w");
        EXPECT_TRUE(f.writeLines(texts({"a\n", "", "b", "c\n"})));
    }
    EXPECT_EQ(_dir.read("f"), "a\nbc\n");
}

// size is the room for one piece including its terminator, so each call yields at most size - 1
// characters. A longer line comes back in several pieces, and a break left over after a full piece
// shows as an empty piece of its own.
TEST_F(DiskFileTest, ReadLineInPieces)
{
    struct Case {
        const char *what;
        std::string content;
        int size;
        std::vector<std::string> lines; // successive readLine results
    };
    // Traces with a size of 4: "abcdefg\n" gives "abc", "def", then "g" with its break consumed,
    // while "abc\nd\n" gives "abc" and then "" for the leftover break. Past the end, every call
    // gives "".
    const Case cases[] = {
        {"lines", "one\ntwo\n", 100, {"one", "two", ""}},
        {"last line without break", "one\ntwo", 100, {"one", "two", ""}},
        {"empty line", "one\n\ntwo\n", 100, {"one", "", "two", ""}},
        {"longer line in pieces", "abcdefg\nh\n", 4, {"abc", "def", "g", "h", ""}},
        {"exactly size - 1 before the break", "abc\nd\n", 4, {"abc", "", "d", ""}},
        {"only line feeds are trimmed", "a\r\n\n\nb\n", 100, {"a\r", "", "", "b"}},
        {"leading line feeds of a piece", "ab\ncd\n", 3, {"ab", "", "cd", ""}},
        {"empty file", "", 100, {"", ""}},
        {"embedded NUL cuts the text", std::string("ab\0cd\nef\n", 9), 100, {"ab", "ef"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        _dir.write("f", c.content);
        const std::string p = path("f");
        DiskFile f(p.c_str(), "r");
        for (const std::string &line : c.lines)
            EXPECT_EQ(std::string(f.readLine(c.size).value()), line);
    }
}

// A size of 1 or less leaves no room for a character, so nothing is consumed and the later call
// with 100 still finds "line".
TEST_F(DiskFileTest, ReadLineWithNoRoomReadsNothing)
{
    _dir.write("f", "line\n");
    const std::string p = path("f");
    DiskFile f(p.c_str(), "r");
    for (int size : {-5, 0, 1})
        EXPECT_STREQ(f.readLine(size).value(), "") << size;
    EXPECT_STREQ(f.readLine(100).value(), "line");
}

// readLines keeps empty lines inside the file but adds no element for the end of the file. With a
// size of 4, "three" arrives as "thr" and "ee", and with no room at all the result is empty.
TEST_F(DiskFileTest, ReadLines)
{
    const std::string long5000(5000, 'q');
    struct Case {
        const char *what;
        std::string content;
        int size;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"lines", "one\n\ntwo\nthree", 100, {"one", "", "two", "three"}},
        {"long lines split", "one\nthree\n", 4, {"one", "", "thr", "ee"}},
        {"a long line read whole", long5000 + "\n", 6000, {long5000}},
        {"empty file", "", 100, {}},
        {"no room", "one\ntwo\n", 1, {}},
        {"no room at all", "one\ntwo\n", 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        _dir.write("f", c.content);
        const std::string p = path("f");
        DiskFile f(p.c_str(), "r");
        EXPECT_EQ(names(f.readLines(c.size)), c.lines);
    }
}

// Each scalar write returns 1, the count of values moved, while writeChars returns the count of
// bytes. The sizes 2 + 4 + 4 + 4 + 8 + 1 + 3 give the position 26; long takes 4 bytes here, as
// LongIsFourBytes checks separately.
TEST_F(DiskFileTest, RawValuesRoundTrip)
{
    const std::string p = path("values");
    {
        DiskFile f(p.c_str(), "wb");
        EXPECT_EQ(f.writeShort(258), 1);
        EXPECT_EQ(f.writeInt(0x01020304), 1);
        EXPECT_EQ(f.writeLong(-2L), 1);
        EXPECT_EQ(f.writeFloat(1.5F), 1);
        EXPECT_EQ(f.writeDouble(-0.25), 1);
        EXPECT_EQ(f.writeChar('Z'), 1);
        EXPECT_EQ(f.writeChars(3, "abc"), 3);
        EXPECT_EQ(f.getFilePosition(), 2 + 4 + 4 + 4 + 8 + 1 + 3);
    }
    // The substr offsets 0, 2, 6, 10, 14 and 22 follow from those sizes laid end to end.
    const std::string bytes = _dir.read("values");
    ASSERT_EQ(bytes.size(), 26U);
    // Machine order, nothing between values.
    EXPECT_EQ(bytes.substr(0, 2), std::string("\x02\x01", 2));
    EXPECT_EQ(bytes.substr(2, 4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(bytes.substr(6, 4), std::string("\xfe\xff\xff\xff", 4));
    EXPECT_EQ(bytes.substr(10, 4), std::string("\x00\x00\xc0\x3f", 4));
    EXPECT_EQ(bytes.substr(14, 8), std::string("\x00\x00\x00\x00\x00\x00\xd0\xbf", 8));
    EXPECT_EQ(bytes.substr(22), "Zabc");

    // Reading back in the same order with the same types must restore each value exactly.
    DiskFile f(p.c_str(), "rb");
    short s = 0;
    int i = 0;
    long l = 0;
    float fl = 0;
    double d = 0;
    char c = 0;
    char chars[4] = {0, 0, 0, 0};
    EXPECT_EQ(f.readShort(s), 1);
    EXPECT_EQ(f.readInt(i), 1);
    EXPECT_EQ(f.readLong(l), 1);
    EXPECT_EQ(f.readFloat(fl), 1);
    EXPECT_EQ(f.readDouble(d), 1);
    EXPECT_EQ(f.readChar(c), 1);
    EXPECT_EQ(f.readChars(3, chars), 3);
    EXPECT_EQ(s, 258);
    EXPECT_EQ(i, 0x01020304);
    EXPECT_EQ(l, -2L);
    EXPECT_EQ(fl, 1.5F);
    EXPECT_EQ(d, -0.25);
    EXPECT_EQ(c, 'Z');
    EXPECT_STREQ(chars, "abc");

    // At the end: nothing moves and the values stay.
    EXPECT_EQ(f.readInt(i), 0);
    EXPECT_EQ(i, 0x01020304);
    EXPECT_EQ(f.readDouble(d), 0);
    EXPECT_EQ(d, -0.25);
    EXPECT_EQ(f.readChars(3, chars), 0);
}

// Three bytes cannot make a four-byte int, so readInt returns 0 and leaves i at 77. After
// rewinding, readChars reports the 3 bytes it could take out of the 8 asked for.
TEST_F(DiskFileTest, PartialValueAtTheEndIsNotRead)
{
    _dir.write("f", std::string("\x01\x02\x03", 3));
    const std::string p = path("f");
    DiskFile f(p.c_str(), "rb");
    int i = 77;
    EXPECT_EQ(f.readInt(i), 0);
    EXPECT_EQ(i, 77);
    char chars[8] = {};
    EXPECT_EQ(f.resetToBeginning(), 0);
    EXPECT_EQ(f.readChars(8, chars), 3); // the number actually moved
}

// "w+b" allows reading back what was written. The two refused values lie just outside the 32-bit
// range, so after two accepted writes the position is 8, not 16.
TEST_F(DiskFileTest, LongIsFourBytes)
{
    const std::string p = path("f");
    DiskFile f(p.c_str(), "w+b");
    EXPECT_EQ(f.writeLong(2147483647L), 1);
    EXPECT_EQ(f.writeLong(-2147483647L - 1), 1);
    // A value that does not fit is refused rather than cut.
    EXPECT_EQ(f.writeLong(2147483648L), 0);
    EXPECT_EQ(f.writeLong(-2147483649L), 0);
    EXPECT_EQ(f.getFilePosition(), 8);
    EXPECT_EQ(f.resetToBeginning(), 0);
    long a = 0;
    long b = 0;
    EXPECT_EQ(f.readLong(a), 1);
    EXPECT_EQ(f.readLong(b), 1);
    EXPECT_EQ(a, 2147483647L);
    EXPECT_EQ(b, -2147483647L - 1);
}

// A null buffer or a count of zero or less is rejected before anything moves, so the position
// stays 0, the result for an open stream rather than the -1 of one that could not be opened.
TEST_F(DiskFileTest, NullOrEmptyByteBuffers)
{
    const std::string p = path("f");
    DiskFile f(p.c_str(), "w+b");
    char buffer[4] = {};
    EXPECT_EQ(f.writeChars(3, nullptr), 0);
    EXPECT_EQ(f.writeChars(0, "abc"), 0);
    EXPECT_EQ(f.writeChars(-1, "abc"), 0);
    EXPECT_EQ(f.readChars(3, nullptr), 0);
    EXPECT_EQ(f.readChars(-3, buffer), 0);
    EXPECT_EQ(f.getFilePosition(), 0);
}

// The parent directory does not exist, so no open can succeed. Every read and write reports
// failure, outputs keep their prior contents, the positioning calls and getFilePosition return -1,
// and both times are 0.
TEST_F(DiskFileTest, PathThatCannotBeOpened)
{
    const std::string p = path("missing/file");
    DiskFile f(p.c_str(), "r");
    int i = 5;
    short s = 6;
    double d = 7;
    char c = 'c';
    char buffer[4] = {'k', 'k', 'k', 0};
    EXPECT_EQ(f.readInt(i), 0);
    EXPECT_EQ(i, 5);
    EXPECT_EQ(f.readShort(s), 0);
    EXPECT_EQ(f.readDouble(d), 0);
    EXPECT_EQ(f.readChar(c), 0);
    EXPECT_EQ(f.readChars(3, buffer), 0);
    EXPECT_STREQ(buffer, "kkk");
    EXPECT_EQ(f.writeInt(1), 0);
    EXPECT_EQ(f.writeChars(3, "abc"), 0);
    EXPECT_FALSE(f.writeLine("x"));
    EXPECT_STREQ(f.readLine(100).value(), "");
    EXPECT_EQ(f.readLines(100).size(), 0U);
    EXPECT_EQ(f.resetToBeginning(), -1);
    EXPECT_EQ(f.resetToEnd(), -1);
    EXPECT_EQ(f.resetBeginningOffset(1), -1);
    EXPECT_EQ(f.resetEndOffset(-1), -1);
    EXPECT_EQ(f.resetCurrentOffset(1), -1);
    EXPECT_EQ(f.getFilePosition(), -1);
    EXPECT_EQ(f.lastModified(), 0);
    EXPECT_EQ(f.lastAccessed(), 0);
}

// Mode strings the runtime rejects, and a null mode, behave like a path that cannot be opened, and
// the file keeps its content because nothing truncated it.
TEST_F(DiskFileTest, ModeTheRuntimeRefuses)
{
    _dir.write("f", "content\n");
    const std::string p = path("f");
    for (const char *mode : {"", "z", "q+"}) {
        SCOPED_TRACE(mode);
        DiskFile f(p.c_str(), mode);
        EXPECT_STREQ(f.readLine(100).value(), "");
        EXPECT_EQ(f.getFilePosition(), -1);
    }
    DiskFile nullMode(p.c_str(), nullptr);
    EXPECT_EQ(nullMode.resetToBeginning(), -1);
    EXPECT_EQ(_dir.read("f"), "content\n");
}

// On the ten bytes "0123456789", resetEndOffset(-1) lands on offset 9, reading '9' moves to 10,
// and resetCurrentOffset(-4) then gives 6. Each reset call returns 0 on success.
TEST_F(DiskFileTest, Positioning)
{
    _dir.write("f", "0123456789");
    const std::string p = path("f");
    DiskFile f(p.c_str(), "rb");
    char c = 0;
    EXPECT_EQ(f.resetToEnd(), 0);
    EXPECT_EQ(f.getFilePosition(), 10);
    EXPECT_EQ(f.resetBeginningOffset(2), 0);
    EXPECT_EQ(f.readChar(c), 1);
    EXPECT_EQ(c, '2');
    EXPECT_EQ(f.resetEndOffset(-1), 0);
    EXPECT_EQ(f.readChar(c), 1);
    EXPECT_EQ(c, '9');
    EXPECT_EQ(f.resetCurrentOffset(-4), 0);
    EXPECT_EQ(f.getFilePosition(), 6);
    EXPECT_EQ(f.readChar(c), 1);
    EXPECT_EQ(c, '6');
    EXPECT_EQ(f.resetToBeginning(), 0);
    EXPECT_EQ(f.getFilePosition(), 0);
    // A failed move is non-zero, and not the "could not open" -1.
    EXPECT_EQ(f.resetBeginningOffset(-5), 1);
    EXPECT_EQ(f.getFilePosition(), 0);
}

// The rewind between writing and reading is what lets the lines just written be read from the
// start of the file.
TEST_F(DiskFileTest, ReadBackAfterWritingInUpdateMode)
{
    const std::string p = path("f");
    DiskFile f(p.c_str(), "w+");
    EXPECT_TRUE(f.writeLine("first\nsecond\n"));
    EXPECT_EQ(f.resetToBeginning(), 0);
    EXPECT_EQ(names(f.readLines(100)), (std::vector<std::string>{"first", "second"}));
}

// Closing twice is harmless, and the next read opens the file again from its beginning, so it
// returns the first line once more.
TEST_F(DiskFileTest, CloseAndReopen)
{
    _dir.write("f", "one\ntwo\n");
    const std::string p = path("f");
    DiskFile f(p.c_str(), "r");
    EXPECT_STREQ(f.readLine(100).value(), "one");
    f.closeFile();
    f.closeFile();
    EXPECT_STREQ(f.readLine(100).value(), "one");
}

// Mode "a" keeps the existing "a" and adds the new text after it.
TEST_F(DiskFileTest, AppendMode)
{
    _dir.write("f", "a");
    const std::string p = path("f");
    {
        DiskFile f(p.c_str(), "a");
        EXPECT_TRUE(f.writeLine("b"));
    }
    EXPECT_EQ(_dir.read("f"), "ab");
}

// The copy takes the path but not the position: it opens its own stream and reads from the start,
// while the original goes on after its first line.
TEST_F(DiskFileTest, CopyHasItsOwnStream)
{
    _dir.write("f", "hello\nworld\n");
    const std::string p = path("f");
    DiskFile f(p.c_str(), "r");
    EXPECT_STREQ(f.readLine(100).value(), "hello");
    DiskFile copy(f);
    EXPECT_STREQ(copy.filename().value(), p.c_str());
    EXPECT_STREQ(copy.readLine(100).value(), "hello");
    EXPECT_STREQ(f.readLine(100).value(), "world");
}

// Assignment replaces the path and drops the stream that was open on a, so the target then reads b
// from its start.
TEST_F(DiskFileTest, AssignmentMovesToTheNewPath)
{
    _dir.write("a", "from a\n");
    _dir.write("b", "from b\n");
    const std::string a = path("a");
    const std::string b = path("b");
    DiskFile target(a.c_str(), "r");
    EXPECT_EQ(target.resetToEnd(), 0); // the stream on a is open
    DiskFile source(b.c_str(), "r");
    target = source;
    EXPECT_STREQ(target.filename().value(), b.c_str());
    EXPECT_STREQ(target.readLine(100).value(), "from b");

    // Self-assignment keeps the current stream, so the read after it finds the end of b rather
    // than its first line again.
    DiskFile &self = target;
    target = self;
    EXPECT_STREQ(target.readLine(100).value(), "");
    EXPECT_STREQ(target.filename().value(), b.c_str());
}

// A directory does not count as an existing file for doesFileExist and validFile, yet it is
// readable and writeable. A missing path, an empty path and null are none of these.
TEST_F(DiskFileTest, ExistenceAndAccess)
{
    _dir.write("file", "x");
    const std::string file = path("file");
    const std::string dir = _dir.path().string();
    const std::string missing = path("missing");
    struct Case {
        const char *path;
        bool exists, readable, writeable;
    };
    const Case cases[] = {
        {file.c_str(), true, true, true}, {dir.c_str(), false, true, true}, {missing.c_str(), false, false, false},
        {"", false, false, false},        {nullptr, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(null)");
        EXPECT_EQ(DiskFile::doesFileExist(c.path), c.exists);
        EXPECT_EQ(DiskFile::validFile(c.path), c.exists);
        EXPECT_EQ(DiskFile::isFileReadable(c.path), c.readable);
        EXPECT_EQ(DiskFile::isFileWriteable(c.path), c.writeable);
    }
    DiskFile f(file.c_str(), "r");
    EXPECT_TRUE(f.readAccess());
    EXPECT_TRUE(f.writeAccess());
    EXPECT_STREQ(f.owner().value(), "");
    DiskFile gone(missing.c_str(), "r");
    EXPECT_FALSE(gone.readAccess());
    EXPECT_FALSE(gone.writeAccess());
}

// The superuser ignores permission bits, so the test is skipped for it. With mode 0444, opening
// for "w" must fail without truncating, so the file keeps "x".
TEST_F(DiskFileTest, ReadOnlyFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser may write anywhere";
    _dir.write("ro", "x");
    const std::string ro = path("ro");
    ASSERT_EQ(chmod(ro.c_str(), 0444), 0);
    EXPECT_TRUE(DiskFile::isFileReadable(ro.c_str()));
    EXPECT_FALSE(DiskFile::isFileWriteable(ro.c_str()));
    DiskFile f(ro.c_str(), "w");
    EXPECT_FALSE(f.writeLine("y"));
    EXPECT_EQ(_dir.read("ro"), "x");
}

// utimensat gives the file distinct access and modification times, so getters that swapped the two
// would fail.
TEST_F(DiskFileTest, Times)
{
    _dir.write("f", "x");
    const std::string p = path("f");
    const timespec times[2] = {{1000000000, 0}, {1234567890, 0}}; // access, modification
    ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
    DiskFile f(p.c_str(), "r");
    EXPECT_EQ(f.lastAccessed(), 1000000000L);
    EXPECT_EQ(f.lastModified(), 1234567890L);
}

} // namespace cpp_util_disk_file_test
} // namespace
