// Tests of qvl_cppUtil::DiskDirectory.
#include <qvl/cppUtil/DiskDirectory.h>

#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {
namespace cpp_util_disk_directory_test {

using qvl_cppUtil::DiskDirectory;
using qvl_cppUtil::StringArray;

// Copies the elements in index order, so callers can compare order as well as content.
std::vector<std::string> names(const StringArray &a)
{
    std::vector<std::string> out;
    for (unsigned i = 0; i < a.size(); ++i)
        out.emplace_back(a[i].value());
    return out;
}

std::set<std::string> nameSet(const StringArray &a)
{
    const std::vector<std::string> v = names(a);
    return std::set<std::string>(v.begin(), v.end());
}

// Changes the working directory for one scope.
class ScopedWorkingDirectory {
public:
    // The old directory is saved before the change. If current_path(to) throws, the object never
    // exists and nothing is restored.
    explicit ScopedWorkingDirectory(const std::filesystem::path &to) : _old(std::filesystem::current_path())
    {
        std::filesystem::current_path(to);
    }
    ~ScopedWorkingDirectory()
    {
        // The error_code overload keeps the destructor from throwing, and a failed restore is
        // ignored.
        std::error_code ignored;
        std::filesystem::current_path(_old, ignored);
    }

private:
    std::filesystem::path _old;
};

// Each test gets a directory of its own, removed with the fixture.
class DiskDirectoryTest : public ::testing::Test {
protected:
    qvl_test::TempDirectory _dir;
};

// A slash is added only when the last character is not one, so "/" and "a//" come back as given,
// with doubled slashes kept.
TEST(DiskDirectory, PathEndsWithSlash)
{
    struct Case {
        const char *given;
        const char *path;
    };
    const Case cases[] = {
        {"C:/data", "C:/data/"}, {"C:/data/", "C:/data/"}, {"/", "/"}, {"a", "a/"}, {"a//", "a//"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(DiskDirectory(c.given).dirPath().value(), c.path) << c.given;
}

// Only a const char* is caught, so any other exception type fails the test as uncaught.
TEST(DiskDirectory, EmptyPathThrowsTheStringIndexError)
{
    for (const char *path : {"", static_cast<const char *>(nullptr)}) {
        try {
            DiskDirectory d(path);
            ADD_FAILURE() << "accepted";
        } catch (const char *e) {
            EXPECT_STREQ(e, "String index out of bounds.");
        }
    }
}

// The list is read on first use and kept. c.txt, written later, is missing from d, while a new
// object sees five entries. "." and ".." are always listed.
TEST_F(DiskDirectoryTest, EntriesAreReadOnceAndKept)
{
    _dir.write("a.txt", "a");
    _dir.write("b.log", "b");
    DiskDirectory d(_dir.path().c_str());
    EXPECT_EQ(nameSet(d.getFiles()), (std::set<std::string>{".", "..", "a.txt", "b.log"}));
    EXPECT_EQ(d.getFiles().size(), 4U);
    EXPECT_EQ(d.numFiles(), 4U);

    _dir.write("c.txt", "c");
    EXPECT_EQ(d.numFiles(), 4U);
    EXPECT_EQ(nameSet(d.getFiles()), (std::set<std::string>{".", "..", "a.txt", "b.log"}));
    EXPECT_EQ(DiskDirectory(_dir.path().c_str()).numFiles(), 5U);
}

// The listing is not recursive: inner.txt does not appear, and "sub" is a bare leaf name.
TEST_F(DiskDirectoryTest, SubdirectoriesCountAndNamesCarryNoPath)
{
    std::filesystem::create_directory(_dir.path() / "sub");
    _dir.write("sub/inner.txt", "x");
    DiskDirectory d(_dir.path().c_str());
    EXPECT_EQ(nameSet(d.getFiles()), (std::set<std::string>{".", "..", "sub"}));
}

// numFiles on a new object reads the list itself: "only" plus "." and ".." gives 3.
TEST_F(DiskDirectoryTest, NumFilesReadsTheListFirst)
{
    _dir.write("only", "");
    DiskDirectory d(_dir.path().c_str());
    EXPECT_EQ(d.numFiles(), 3U);
}

// The relative leaf is resolved against the working directory set just above, which stays in force
// while the list is read.
TEST_F(DiskDirectoryTest, RelativePathWhateverTheWorkingDirectory)
{
    _dir.write("a.txt", "a");
    std::filesystem::create_directory(_dir.path() / "elsewhere");
    const std::string leaf = _dir.path().filename().string();
    ScopedWorkingDirectory cwd(_dir.path().parent_path());
    DiskDirectory d(leaf.c_str());
    EXPECT_EQ(nameSet(d.getFiles()), (std::set<std::string>{".", "..", "a.txt", "elsewhere"}));
}

// A missing directory gives empty results from every call. Once the directory exists, the next
// call reads "." and "..", which gives 2.
TEST_F(DiskDirectoryTest, MissingDirectoryGivesNoEntries)
{
    DiskDirectory d((_dir / "missing").c_str());
    EXPECT_EQ(d.getFiles().size(), 0U);
    EXPECT_EQ(d.numFiles(), 0U);
    EXPECT_EQ(d.filterFiles("").size(), 0U);
    EXPECT_EQ(d.filterFilesBySuffix(".txt").size(), 0U);
    // Created later, it is read on the next call: an empty list is not kept.
    std::filesystem::create_directory(_dir.path() / "missing");
    EXPECT_EQ(d.numFiles(), 2U);
}

// The filters are case sensitive (".TXT" finds only A.TXT). Suffix "txt" also matches the bare
// name "txt", and prefix "." matches "." and "..". An empty or null argument returns every entry.
TEST_F(DiskDirectoryTest, Filters)
{
    for (const char *name : {"a.txt", "a.txt.bak", "ba.txt", "A.TXT", "b.log", "txt"})
        _dir.write(name, "");
    DiskDirectory d(_dir.path().c_str());
    // The full list fixes the reference order for the in-order check below.
    const std::vector<std::string> all = names(d.getFiles());

    struct Case {
        const char *what;
        std::function<StringArray(DiskDirectory &)> filter;
        std::set<std::string> expected;
    };
    const std::set<std::string> everything(all.begin(), all.end());
    const Case cases[] = {
        {"suffix .txt", [](DiskDirectory &x) { return x.filterFilesBySuffix(".txt"); }, {"a.txt", "ba.txt"}},
        {"suffix .bak", [](DiskDirectory &x) { return x.filterFilesBySuffix(".bak"); }, {"a.txt.bak"}},
        {"suffix .TXT", [](DiskDirectory &x) { return x.filterFilesBySuffix(".TXT"); }, {"A.TXT"}},
        {"suffix txt", [](DiskDirectory &x) { return x.filterFilesBySuffix("txt"); }, {"a.txt", "ba.txt", "txt"}},
        {"prefix a", [](DiskDirectory &x) { return x.filterFilesByPrefix("a"); }, {"a.txt", "a.txt.bak"}},
        {"prefix .", [](DiskDirectory &x) { return x.filterFilesByPrefix("."); }, {".", ".."}},
        {"prefix longer than every name", [](DiskDirectory &x) { return x.filterFilesByPrefix("a.txt.bak.old"); }, {}},
        {"contains txt",
         [](DiskDirectory &x) { return x.filterFiles("txt"); },
         {"a.txt", "a.txt.bak", "ba.txt", "txt"}},
        {"contains a.", [](DiskDirectory &x) { return x.filterFiles("a."); }, {"a.txt", "a.txt.bak", "ba.txt"}},
        {"contains nothing found", [](DiskDirectory &x) { return x.filterFiles("zzz"); }, {}},
        {"empty text", [](DiskDirectory &x) { return x.filterFiles(""); }, everything},
        {"null text", [](DiskDirectory &x) { return x.filterFiles(nullptr); }, everything},
        {"empty prefix", [](DiskDirectory &x) { return x.filterFilesByPrefix(""); }, everything},
        {"null suffix", [](DiskDirectory &x) { return x.filterFilesBySuffix(nullptr); }, everything},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> got = names(c.filter(d));
        EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), c.expected);
        // In list order.
        std::vector<std::string> inOrder;
        // The expected set is walked in list order, so each result must be a subsequence of the
        // kept list.
        for (const std::string &n : all)
            if (c.expected.count(n))
                inOrder.push_back(n);
        EXPECT_EQ(got, inOrder);
    }
}

TEST_F(DiskDirectoryTest, ExistenceAndAccess)
{
    _dir.write("file", "x");
    const std::string dir = _dir.path().string();
    const std::string file = _dir / "file";
    const std::string missing = _dir / "missing";
    struct Case {
        const char *path;
        bool exists, readable, writeable;
    };
    // Existence is true only for directories, while the readable and writeable checks hold for a
    // plain file too. Empty and null paths give false everywhere.
    const Case
        cases[] =
            {
                {dir.c_str(), true, true, true},
                {file.c_str(), false, true, true}, // access is tested for any kind of entry
                {missing.c_str(), false, false, false},
                {"", false, false, false},
                {nullptr, false, false, false},
            };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(null)");
        EXPECT_EQ(DiskDirectory::doesDirExist(c.path), c.exists);
        EXPECT_EQ(DiskDirectory::validDir(c.path), c.exists);
        EXPECT_EQ(DiskDirectory::isDirReadable(c.path), c.readable);
        EXPECT_EQ(DiskDirectory::isDirWriteable(c.path), c.writeable);
    }

    DiskDirectory d(dir.c_str());
    EXPECT_TRUE(d.readAccess());
    EXPECT_TRUE(d.writeAccess());
    EXPECT_TRUE(d.executeAccess());
    EXPECT_TRUE(d.groupWritable());
    EXPECT_TRUE(d.worldWritable());
    // For a path that does not exist, these expectations have executeAccess true while read and
    // write access are false.
    DiskDirectory gone(missing.c_str());
    EXPECT_FALSE(gone.readAccess());
    EXPECT_FALSE(gone.writeAccess());
    EXPECT_TRUE(gone.executeAccess());
}

TEST_F(DiskDirectoryTest, ReadOnlyDirectory)
{
    // Permission bits do not bind the superuser, so the write checks would not hold.
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser may write anywhere";
    std::filesystem::create_directory(_dir.path() / "ro");
    std::filesystem::permissions(_dir.path() / "ro",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const std::string ro = _dir / "ro";
    EXPECT_TRUE(DiskDirectory::isDirReadable(ro.c_str()));
    EXPECT_FALSE(DiskDirectory::isDirWriteable(ro.c_str()));
    EXPECT_FALSE(DiskDirectory(ro.c_str()).writeAccess());
    // The EXPECT checks above do not return, so this restore always runs and the directory stays
    // removable.
    std::filesystem::permissions(_dir.path() / "ro", std::filesystem::perms::owner_all);
}

// changeDir moves the whole process, so the guard restores the old directory at the end. The
// failing calls must leave it unchanged. Both sides are made canonical because the temporary path
// may pass through links.
TEST_F(DiskDirectoryTest, ChangeDirMovesTheProcess)
{
    const std::filesystem::path old = std::filesystem::current_path();
    ScopedWorkingDirectory restore(old);
    EXPECT_FALSE(DiskDirectory::changeDir(nullptr));
    EXPECT_FALSE(DiskDirectory::changeDir(""));
    EXPECT_FALSE(DiskDirectory::changeDir((_dir / "missing").c_str()));
    EXPECT_EQ(std::filesystem::current_path(), old);

    EXPECT_TRUE(DiskDirectory::changeDir(_dir.path().c_str()));
    EXPECT_EQ(std::filesystem::canonical(std::filesystem::current_path()), std::filesystem::canonical(_dir.path()));
}

TEST_F(DiskDirectoryTest, CopiesHaveTheirOwnList)
{
    _dir.write("a", "");
    DiskDirectory d(_dir.path().c_str());
    EXPECT_EQ(d.numFiles(), 3U);
    DiskDirectory copy(d);
    EXPECT_STREQ(copy.dirPath().value(), d.dirPath().value());
    EXPECT_EQ(names(copy.getFiles()), names(d.getFiles()));

    _dir.write("b", "");
    // This object reads the directory after "b" exists, so its own list holds four entries.
    DiskDirectory other((_dir.path().string() + "/").c_str());
    EXPECT_EQ(other.numFiles(), 4U);
    // Assignment replaces the four-entry list with d's kept three, and self-assignment leaves them
    // in place.
    other = d; // takes the kept list of three
    EXPECT_EQ(other.numFiles(), 3U);
    EXPECT_EQ(d.numFiles(), 3U);
    DiskDirectory &self = other;
    other = self;
    EXPECT_EQ(other.numFiles(), 3U);
}

} // namespace cpp_util_disk_directory_test
} // namespace
