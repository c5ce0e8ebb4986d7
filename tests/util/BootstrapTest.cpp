// The bootstrap script and its NAME=value output, without any server.
#include "tests/support/Reason.h"
#include "tests/util/BootstrapScript.h"

#include "util/Bootstrap.h"

#include <EpTypes.hh>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
namespace bootstrap_test {

using qvl_test::BootstrapScript;
using qvl_test::ScopedEnvironment;

// The variable's current value, or nullopt when it is unset, so that an unset variable and one set
// to the empty string compare differently in the expectations below.
std::optional<std::string> environment(const char *name)
{
    const char *value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

using qvl_test::reasonOf;

// `expected` pairs each variable name with the value it must hold after parsing, where nullopt
// means unset. A name the text never reaches keeps the "before" that the test sets first.
struct ParseCase {
    const char *name;
    std::string text;
    std::vector<std::pair<std::string, std::optional<std::string>>> expected;
};

// gtest prints a parameter through this overload, so failure messages show the case's name rather
// than the raw bytes of its text.
void PrintTo(const ParseCase &c, std::ostream *os)
{
    *os << c.name;
}

class ParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, LoadsEveryLine)
{
    const ParseCase &c = GetParam();
    // Every expected variable is set to "before" first and restored when `restore` goes. A
    // variable the parser leaves alone therefore reads "before", as QVL_C does in EndsAtNul, and
    // no value carries over into later tests.
    std::vector<std::unique_ptr<ScopedEnvironment>> restore;
    for (const auto &variable : c.expected)
        restore.push_back(std::make_unique<ScopedEnvironment>(variable.first, "before"));
    // True means success here. Refused texts are checked below through reasonOf instead.
    EXPECT_TRUE(qvl_util::parseBootstrapOutput(c.text));
    for (const auto &variable : c.expected)
        EXPECT_EQ(environment(variable.first.c_str()), variable.second) << variable.first;
}

// Each case is named after its `name` field, e.g. Lines/ParseTest.LoadsEveryLine/OneLine.
// EndsAtNul gives an explicit length of 23 bytes (8 for "QVL_A=1\n", 7 for "QVL_B=2", one NUL and
// 7 for "QVL_C=3"), so the NUL really sits inside the text and everything after it must be
// ignored.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseTest,
    testing::Values(ParseCase{"OneLine", "QVL_A=1", {{"QVL_A", "1"}}},
                    ParseCase{"CarriageReturnLineFeed",
                              "QVL_A=first value\r\nQVL_B=2\r\n",
                              {{"QVL_A", "first value"}, {"QVL_B", "2"}}},
                    // A second value shorter than the first gets exactly its own bytes.
                    ParseCase{"ShorterSecondValue",
                              "QVL_A=a long first value\nQVL_B=x\n",
                              {{"QVL_A", "a long first value"}, {"QVL_B", "x"}}},
                    ParseCase{"RunsOfLineEnds", "QVL_A=1\r\r\n\n\nQVL_B=2\n\r", {{"QVL_A", "1"}, {"QVL_B", "2"}}},
                    ParseCase{"AnyCharacterInAValue", "QVL_A=IOR:0a =b;c\t\"d\"", {{"QVL_A", "IOR:0a =b;c\t\"d\""}}},
                    // As the C runtime's putenv("NAME=") does on the framework's platforms.
                    ParseCase{"EmptyValueRemoves", "QVL_A=\nQVL_B=2", {{"QVL_A", std::nullopt}, {"QVL_B", "2"}}},
                    ParseCase{"EndsAtNul",
                              std::string("QVL_A=1\nQVL_B=2\0QVL_C=3", 23),
                              {{"QVL_A", "1"}, {"QVL_B", "2"}, {"QVL_C", "before"}}}),
    [](const testing::TestParamInfo<ParseCase> &c) { return std::string(c.param.name); });

// `reason` is the whole text that reasonOf gives for the refused call, and it is compared exactly.
struct RefusedCase {
    const char *name;
    std::string text;
    std::string reason;
};

void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}

class RefusedParseTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedParseTest, NamesTheBadLine)
{
    const RefusedCase &c = GetParam();
    // QVL_A is unset for the test and restored afterwards, because some refused texts set it
    // before reaching their bad line.
    ScopedEnvironment a("QVL_A", std::nullopt);
    EXPECT_EQ(reasonOf([&] { qvl_util::parseBootstrapOutput(c.text); }), c.reason);
}

// The reasons take two forms. When the first line is bad, the whole text follows "BootstrapIOR
// Error : ". When a later line is bad, the parsing-error prefix is followed by the text from that
// line to the end, as in LaterLineWithoutEqualsSign, which quotes the bad line and "QVL_B=2\n". An
// empty name gets its own message with nothing quoted.
INSTANTIATE_TEST_SUITE_P(
    Lines, RefusedParseTest,
    testing::Values(
        RefusedCase{"Empty", "", "BootstrapIOR Error : "},
        RefusedCase{"BeginsWithEmptyLine", "\nQVL_A=1\n", "BootstrapIOR Error : \nQVL_A=1\n"},
        RefusedCase{"NoEqualsSign", "echo off\n", "BootstrapIOR Error : echo off\n"},
        RefusedCase{"LaterLineWithoutEqualsSign", "QVL_A=1\nC:\\> set\nQVL_B=2\n",
                    "BootstrapIOR : Error when parsing variable: Didn't encounter '=' when reading name of variable "
                    "C:\\> set\nQVL_B=2\n"},
        RefusedCase{
            "LastLineWithoutEqualsSign", "QVL_A=1\nQVL_B",
            "BootstrapIOR : Error when parsing variable: Didn't encounter '=' when reading name of variable QVL_B"},
        RefusedCase{"EmptyName", "=1\n", "BootstrapIOR : Could not set the environment variable : "},
        // Output that would steer a terminal shows its control bytes escaped;
        // line ends and tabs stay.
        RefusedCase{"ControlBytesInTheFirstLine", "\x1b[2J\x07\x7f\tx\r\n",
                    "BootstrapIOR Error : \\x1b[2J\\x07\\x7f\tx\r\n"},
        RefusedCase{"ControlBytesInALaterLine", "QVL_A=1\n\x1b]0;title\x08\x01\n",
                    "BootstrapIOR : Error when parsing variable: Didn't encounter '=' when reading name of variable "
                    "\\x1b]0;title\\x08\\x01\n"}),
    [](const testing::TestParamInfo<RefusedCase> &c) { return std::string(c.param.name); });

TEST(ParseBootstrapOutput, VariablesBeforeABadLineStaySet)
{
    ScopedEnvironment a("QVL_A", std::nullopt);
    // Parsing stops at the bad line but does not undo the lines before it, so QVL_A must still
    // read "kept" after the refusal.
    EXPECT_FALSE(reasonOf([] { qvl_util::parseBootstrapOutput("QVL_A=kept\nbad line\n"); }).empty());
    EXPECT_EQ(environment("QVL_A"), std::optional<std::string>("kept"));
}

TEST(RunBootstrapBatch, WithoutHome)
{
    // An unset QVL_HOME and an empty one are both refused as not set.
    for (const std::optional<std::string> &value : {std::optional<std::string>(), std::optional<std::string>("")}) {
        ScopedEnvironment home("QVL_HOME", value);
        EXPECT_EQ(reasonOf([] { qvl_util::runBootstrapBatch(); }), "BootstrapIOR : QVL_HOME is not set");
    }
}

// The script's path is built from QVL_HOME: nothing but a plain directory
// path may steer it.
TEST(RunBootstrapBatch, HomeMustBeAPlainPath)
{
    // Each value holds a blank, a shell separator, a command substitution, a line end or a leading
    // tilde, and each gets the same refusal.
    for (const char *home : {"/opt/q home", "/opt/q;rm -rf x", "$(id)", "/opt/q\n", "~/q"}) {
        ScopedEnvironment variable("QVL_HOME", std::string(home));
        EXPECT_EQ(reasonOf([] { qvl_util::runBootstrapBatch(); }),
                  "BootstrapIOR : QVL_HOME is not a plain directory path")
            << home;
    }
}

TEST(RunBootstrapBatch, ReadsOnlyTheStandardOutput)
{
    // The script writes to both streams. Only the two standard-output lines may come back, with
    // nothing from the error stream between them.
    BootstrapScript script("echo QVL_A=1\necho 'noise on the error stream' >&2\necho QVL_B=2\n");
    EXPECT_EQ(qvl_util::runBootstrapBatch(), "QVL_A=1\nQVL_B=2\n");
}

TEST(RunBootstrapBatch, CutsTheOutputAtItsLimit)
{
    // 10000 bytes of "QVL_A=xxx...": the read stops at the limit and the
    // script, still writing, is not waited for beyond its end.
    BootstrapScript script("printf 'QVL_A='\nhead -c 9994 /dev/zero | tr '\\0' x\n");
    const std::string output = qvl_util::runBootstrapBatch();
    // This case needs the limit to be at most the 10000 bytes the script writes, so that the
    // returned text is exactly kBootstrapOutputLimit long.
    ASSERT_EQ(output.size(), qvl_util::kBootstrapOutputLimit);
    EXPECT_EQ(output.substr(0, 6), "QVL_A=");
    ScopedEnvironment a("QVL_A", std::nullopt);
    EXPECT_TRUE(qvl_util::parseBootstrapOutput(output));
    // The value is the limit less the 6 bytes of "QVL_A=", all x's. A cut output with no final
    // line end still parses as one whole line.
    EXPECT_EQ(environment("QVL_A"), std::string(qvl_util::kBootstrapOutputLimit - 6, 'x'));
}

TEST(RunBootstrapBatch, AMissingScriptCannotStart)
{
    qvl_test::TempDirectory home;
    ScopedEnvironment variable("QVL_HOME", home.path().string());
    // The home directory holds no bin/GetIORS.sh. The refusal quotes the path built as QVL_HOME
    // followed by bin/GetIORS.sh.
    EXPECT_EQ(reasonOf([] { qvl_util::runBootstrapBatch(); }),
              "BootstrapIOR : Error in CreateProcess, when trying to start \"" + (home / "bin/GetIORS.sh") + "\"");
}

TEST(RunBootstrapBatch, KeepsThisProcessesDescriptorsToItself)
{
    const int open = ::open("/dev/null", O_RDONLY); // deliberately without close-on-exec
    // Descriptors 0 to 2 are the standard streams, so the check needs a number of 3 or more to
    // concern an extra descriptor of this process.
    ASSERT_GE(open, 3);
    // The number reaches the script through the environment. The script looks for it under /proc
    // for its own pid and prints LEAKED=1 if the descriptor is open there.
    ScopedEnvironment fd("QVL_TEST_FD", std::to_string(open));
    BootstrapScript script("if [ -e /proc/$$/fd/$QVL_TEST_FD ]; then echo LEAKED=1; else echo LEAKED=0; fi\n");
    EXPECT_EQ(qvl_util::runBootstrapBatch(), "LEAKED=0\n");
    ::close(open);
}

// A script that never closes its output is killed at the time-out and
// reaped, not left running or as a zombie.
TEST(RunBootstrapBatch, AHangingScriptIsStoppedAndReaped)
{
    qvl_test::TempDirectory scratch;
    const std::string pidFile = scratch / "pid";
    ScopedEnvironment pidPath("QVL_TEST_PID_FILE", pidFile);
    // exec replaces the shell with sleep under the same pid, so the pid in the file is the very
    // process that hangs with its output still open.
    BootstrapScript script("echo QVL_A=1\necho $$ > \"$QVL_TEST_PID_FILE\"\nexec sleep 600\n");
    // The time-out is shortened for this test only and put back to 30000 ms below, so later tests
    // are not cut short.
    qvl_util::setBootstrapTimeout(std::chrono::milliseconds(300));
    EXPECT_EQ(reasonOf([] { qvl_util::runBootstrapBatch(); }),
              "BootstrapIOR : Time-out while reading the output of \"" + script.script() + "\"");
    qvl_util::setBootstrapTimeout(std::chrono::milliseconds(30000));

    std::ifstream in(pidFile);
    pid_t pid = 0;
    ASSERT_TRUE(in >> pid);
    errno = 0;
    // With WNOHANG, a running child would give 0 and an unreaped zombie child would give its pid.
    // Only -1 with ECHILD shows that the pid is no longer a child of this process, that is, it was
    // reaped.
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD) << "the script was not reaped";
}

// The pid a script wrote to `file`; 0 when it wrote none.
pid_t pidIn(const std::string &file)
{
    std::ifstream in(file);
    // Stays 0 when the file is missing or empty, because the failed read leaves it untouched.
    pid_t pid = 0;
    in >> pid;
    return pid;
}

// Whether `pid` names a process that still runs (a zombie has ended).
bool runs(pid_t pid)
{
    // The third field of /proc/<pid>/stat is the state letter. The pid and command name are read
    // into `field` and dropped. A missing file, meaning no such process, gives false.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field, state;
    if (!(stat >> field >> field >> state))
        return false;
    // Z marks a zombie and X a dead process; both count as ended.
    return state != "Z" && state != "X";
}

// Kills, by its pid, a process a test's script started, should it still run.
struct KillAtEnd {
    // Holds a reference rather than a copy, so the file is read only at destruction and whatever
    // pid the script wrote by then is killed.
    const std::string &file;
    ~KillAtEnd()
    {
        // pid > 0 skips the kill when no pid was written, since kill with pid 0 would signal this
        // whole process group.
        if (const pid_t pid = pidIn(file); pid > 0 && runs(pid))
            kill(pid, SIGKILL);
    }
};

// Everything a hanging script started goes with it at the time-out, not
// only the script itself.
TEST(RunBootstrapBatch, WhatAHangingScriptStartedIsStoppedToo)
{
    qvl_test::TempDirectory scratch;
    const std::string pidFile = scratch / "pid";
    // Declared after pidFile, whose reference it holds, so it is destroyed first, while the string
    // still exists.
    KillAtEnd cleanup{pidFile};
    ScopedEnvironment pidPath("QVL_TEST_PID_FILE", pidFile);
    // $! is the background sleep's pid. `wait` keeps the script itself running, so both it and its
    // grandchild hold the output open.
    BootstrapScript script("sleep 1000 &\necho $! > \"$QVL_TEST_PID_FILE\"\necho QVL_A=1\nwait\n");
    qvl_util::setBootstrapTimeout(std::chrono::milliseconds(500));
    EXPECT_EQ(reasonOf([] { qvl_util::runBootstrapBatch(); }),
              "BootstrapIOR : Time-out while reading the output of \"" + script.script() + "\"");
    qvl_util::setBootstrapTimeout(std::chrono::milliseconds(30000));

    const pid_t grandchild = pidIn(pidFile);
    ASSERT_GT(grandchild, 0);
    // Killed at once; its new parent reaps it soon after.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls every 10 ms for up to 5 s, because the kill and the reaping that follows are not
    // instant.
    while (runs(grandchild) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(runs(grandchild)) << "the script's background process outlived the time-out";
}

// A script that leaves a background process holding its output open has
// still printed its answer: once the script has ended, that answer counts.
TEST(RunBootstrapBatch, TheOutputOfAnEndedScriptIsUsed)
{
    qvl_test::TempDirectory scratch;
    const std::string pidFile = scratch / "pid";
    KillAtEnd cleanup{pidFile};
    ScopedEnvironment pidPath("QVL_TEST_PID_FILE", pidFile);
    // Unlike the previous test, the script ends right after its two lines. Only the background
    // sleep still holds the output pipe open.
    BootstrapScript script("sleep 1000 &\necho $! > \"$QVL_TEST_PID_FILE\"\necho QVL_A=1\necho QVL_B=2\n");
    // A 5 s time-out against the 3 s bound below: the answer must come from noticing that the
    // script ended, not from running into the time-out.
    qvl_util::setBootstrapTimeout(std::chrono::milliseconds(5000));
    const auto started = std::chrono::steady_clock::now();
    std::string output;
    // A refusal is turned into a reported failure with its reason, so the time-out is still put
    // back below.
    try {
        output = qvl_util::runBootstrapBatch();
    } catch (const EpTypes::FailedOperationException &e) {
        ADD_FAILURE() << e.reason.in();
    }
    qvl_util::setBootstrapTimeout(std::chrono::milliseconds(30000));
    EXPECT_EQ(output, "QVL_A=1\nQVL_B=2\n");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
}

} // namespace bootstrap_test
} // namespace
