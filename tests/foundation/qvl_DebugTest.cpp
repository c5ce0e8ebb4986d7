// The environment is read once per process, so every case runs the probe
// program in a process of its own with the environment it chooses.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef QVL_DEBUG_PROBE
#error "QVL_DEBUG_PROBE must name the probe program"
#endif

namespace {
namespace debug_test {

namespace fs = std::filesystem;

using Environment = std::vector<std::pair<std::string, std::string>>;

// exitStatus stays -1 when the probe could not be started or did not exit normally; a crash
// therefore fails every exitStatus check.
struct ProbeRun {
    int exitStatus = -1;
    std::string out; // standard output
    std::string err; // standard error
};

// A file that cannot be opened inserts no characters and yields empty text.
std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The default open mode truncates an existing file, and binary mode keeps newlines unchanged.
void writeFile(const fs::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class DebugTest : public ::testing::Test {
protected:
    // Each test gets its own new directory; mkdtemp replaces the X characters in place, so pattern
    // then holds the created path.
    void SetUp() override
    {
        std::string pattern = (fs::path(::testing::TempDir()) / "qvl_debug_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        _dir = pattern;
    }

    // The error_code form keeps a failed removal from throwing out of TearDown.
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(_dir, ignored);
    }

    const fs::path &dir() const { return _dir; }

    // Runs the probe with `arguments` and an environment made of `environment`
    // alone (plus the sanitizers' settings), and collects what it wrote.
    ProbeRun run(const Environment &environment, const std::vector<std::string> &arguments)
    {
        // Stays at its defaults, with exitStatus -1, when the pipe or the spawn fails.
        ProbeRun result;
        // envp points into these strings, so every push_back comes before the pointers are taken
        // and the strings outlive posix_spawn.
        std::vector<std::string> envTexts;
        for (const auto &[name, value] : environment)
            envTexts.push_back(name + "=" + value);
        // Sanitizer settings come from the test's own environment, so an instrumented probe
        // behaves as configured even though the rest of the environment is replaced.
        for (const char *name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char *value = std::getenv(name))
                envTexts.push_back(std::string(name) + "=" + value);
        std::vector<char *> envp;
        for (std::string &text : envTexts)
            envp.push_back(text.data());
        envp.push_back(nullptr);

        // argv[0] is the probe path, and posix_spawn uses it as given, with no PATH search.
        std::vector<std::string> argTexts{QVL_DEBUG_PROBE};
        argTexts.insert(argTexts.end(), arguments.begin(), arguments.end());
        std::vector<char *> argv;
        for (std::string &text : argTexts)
            argv.push_back(text.data());
        argv.push_back(nullptr);

        int out[2];
        // O_CLOEXEC keeps both pipe ends out of the child except as the fd 1 set up by dup2. A
        // stray inherited write end would delay end-of-file on the read side.
        if (pipe2(out, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe2: " << std::strerror(errno);
            return result;
        }
        // Standard error goes to a file, so the parent drains only one pipe and a full stderr
        // buffer can never block the probe.
        const std::string errPath = (_dir / "probe.stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard input is /dev/null, so the probe can never wait on the test's input.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // The parent's copy of the write end must be closed, or read would never see end-of-file
        // after the probe exits.
        close(out[1]);
        if (spawned != 0) {
            close(out[0]);
            ADD_FAILURE() << "posix_spawn: " << std::strerror(spawned);
            return result;
        }

        // A safety net against a hanging probe, not a measurement.
        bool hung = false;
        char buffer[4096];
        for (;;) {
            pollfd readable{out[0], POLLIN, 0};
            // Waits up to 120000 ms, that is two minutes, for data. A timeout or a poll error
            // other than EINTR counts as a hang.
            const int ready = poll(&readable, 1, 120000);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0) {
                hung = true;
                break;
            }
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            // A read of 0 is end-of-file: the probe has closed its standard output, normally by
            // exiting.
            if (n <= 0)
                break;
            result.out.append(buffer, static_cast<std::size_t>(n));
        }
        close(out[0]);
        // The probe is killed only after a hang. It is then reaped in every case, with waitpid
        // retried on EINTR, so no zombie is left.
        if (hung)
            kill(pid, SIGKILL);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        EXPECT_FALSE(hung) << "the probe did not finish";
        // Only a normal exit yields its exit code; a death by signal leaves -1.
        result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // Standard error is read only after the wait, so the file is complete.
        result.err = readFile(errPath);
        return result;
    }

private:
    fs::path _dir;
};

// Two channels, as the library builds them, each printing one line.
const std::vector<std::string> entityAndEvent{"new",   "qvl_Entity", "1",        "new",   "qvl_Event", "1",
                                              "print", "0",          "entity\n", "print", "1",         "event\n"};
// The expected output of one print: the channel name, a colon and a blank, then the text.
const std::string entityLine = "qvl_Entity: entity\n";
const std::string eventLine = "qvl_Event: event\n";

// label names the test instance and is all PrintTo shows of a case.
struct ClassListCase {
    const char *label;
    std::optional<std::string> list; // QVL_CPP_DEBUG; unset when empty optional
    std::string expected;
};

// Lets gtest print a case by its label alone, not as raw bytes.
void PrintTo(const ClassListCase &c, std::ostream *os)
{
    *os << c.label;
}

class ClassListTest : public DebugTest, public ::testing::WithParamInterface<ClassListCase> {};

// QVL_CPP_DEBUG is set only when the case holds a list, so unset and empty are tested apart.
TEST_P(ClassListTest, SwitchesOnTheNamedChannels)
{
    const ClassListCase &c = GetParam();
    Environment environment;
    if (c.list)
        environment.emplace_back("QVL_CPP_DEBUG", *c.list);
    const ProbeRun probe = run(environment, entityAndEvent);
    EXPECT_EQ(probe.exitStatus, 0) << probe.err;
    EXPECT_EQ(probe.out, c.expected);
}

// The cases show that names match exactly and with case, blanks count, entries are split at
// semicolons and empty ones skipped, and .* switches every channel on only as the first entry. No
// other pattern or wildcard matches. Output always follows print order, entity before event.
INSTANTIATE_TEST_SUITE_P(
    Debug, ClassListTest,
    ::testing::Values(ClassListCase{"Unset", std::nullopt, ""}, ClassListCase{"Empty", std::string(""), ""},
                      ClassListCase{"OneName", std::string("qvl_Entity"), entityLine},
                      ClassListCase{"LowerCase", std::string("qvl_entity"), ""},
                      ClassListCase{"UpperCase", std::string("QVL_ENTITY"), ""},
                      ClassListCase{"BlankBefore", std::string(" qvl_Entity"), ""},
                      ClassListCase{"BlankAfter", std::string("qvl_Entity "), ""},
                      ClassListCase{"PrefixOfTheName", std::string("qvl_Ent"), ""},
                      ClassListCase{"LongerThanTheName", std::string("qvl_Entity2"), ""},
                      ClassListCase{"TwoNames", std::string("qvl_Event;qvl_Entity"), entityLine + eventLine},
                      ClassListCase{"EmptyEntryBetween", std::string("qvl_Event;;qvl_Entity"), entityLine + eventLine},
                      ClassListCase{"EmptyFirstEntry", std::string(";qvl_Event"), eventLine},
                      ClassListCase{"TrailingSeparator", std::string("qvl_Event;"), eventLine},
                      ClassListCase{"AllChannels", std::string(".*"), entityLine + eventLine},
                      ClassListCase{"AllChannelsFirst", std::string(".*;qvl_Entity"), entityLine + eventLine},
                      ClassListCase{"AllChannelsSecond", std::string("qvl_Entity;.*"), entityLine},
                      ClassListCase{"AllChannelsAlone", std::string(";.*"), ""},
                      ClassListCase{"NoPattern", std::string("qvl_.*"), ""},
                      ClassListCase{"Star", std::string("*"), ""}),
    [](const ::testing::TestParamInfo<ClassListCase> &testCase) { return std::string(testCase.param.label); });

TEST_F(DebugTest, PrefixIsTheNameAColonAndABlank)
{
    struct Case {
        const char *prefix;
        std::string expected;
    };
    // The third word after new chooses the prefix: 1 gives the name, a colon and a blank, and 0
    // gives the bare text, with no newline added in either case.
    for (const Case &c : {Case{"1", "x: x"}, Case{"0", "x"}}) {
        SCOPED_TRACE(c.prefix);
        const ProbeRun probe = run({{"QVL_CPP_DEBUG", "x"}}, {"new", "x", c.prefix, "print", "0", "x"});
        EXPECT_EQ(probe.exitStatus, 0) << probe.err;
        EXPECT_EQ(probe.out, c.expected); // no line break added
    }
}

TEST_F(DebugTest, TextIsPrintedAsItStands)
{
    // Printf directives in the text come out unchanged, so the text is printed as it stands and
    // not used as a format.
    const std::string text = "100%s %d%% %n %08.3f done\n";
    const ProbeRun probe = run({{"QVL_CPP_DEBUG", "x"}}, {"new", "x", "1", "print", "0", text});
    EXPECT_EQ(probe.exitStatus, 0) << probe.err;
    EXPECT_EQ(probe.out, "x: " + text);
}

TEST_F(DebugTest, FormatsAreApplied)
{
    // The formats command prints the probe's formatted values, and they must come out exactly as
    // listed.
    const ProbeRun probe = run({{"QVL_CPP_DEBUG", "fmt"}}, {"new", "fmt", "0", "formats", "0"});
    EXPECT_EQ(probe.exitStatus, 0) << probe.err;
    EXPECT_EQ(probe.out, "7-seven-7;[c][-12][text][2.50]");
}

TEST_F(DebugTest, SilentChannelFormatsNothing)
{
    // fmt is not in the list, so formats and print write nothing, and state reports the channel as
    // off on standard error.
    const ProbeRun probe =
        run({{"QVL_CPP_DEBUG", "other"}}, {"new", "fmt", "1", "formats", "0", "print", "0", "x", "state", "0"});
    EXPECT_EQ(probe.exitStatus, 0) << probe.err;
    EXPECT_EQ(probe.out, "");
    EXPECT_EQ(probe.err, "off\n");
}

TEST_F(DebugTest, NoLogFileWithoutAClassList)
{
    // With no list, or an empty one, the log name is ignored and no file is created.
    for (const std::optional<std::string> &list : {std::optional<std::string>(), std::optional<std::string>("")}) {
        SCOPED_TRACE(list ? "empty" : "unset");
        const fs::path log = dir() / "debug.log";
        Environment environment{{"QVL_CPP_DEBUG_LOG", log.string()}};
        if (list)
            environment.emplace_back("QVL_CPP_DEBUG", *list);
        const ProbeRun probe = run(environment, entityAndEvent);
        EXPECT_EQ(probe.exitStatus, 0) << probe.err;
        EXPECT_EQ(probe.out, "");
        EXPECT_FALSE(fs::exists(log));
    }
}

TEST_F(DebugTest, MessagesGoToTheLogFile)
{
    const fs::path log = dir() / "debug.log";
    // With a log file, every message goes to the file and none to standard output.
    const ProbeRun probe = run({{"QVL_CPP_DEBUG", ".*"}, {"QVL_CPP_DEBUG_LOG", log.string()}}, entityAndEvent);
    EXPECT_EQ(probe.exitStatus, 0) << probe.err;
    EXPECT_EQ(probe.out, "");
    EXPECT_EQ(readFile(log), entityLine + eventLine);
}

TEST_F(DebugTest, ExistingLogFileIsEmptied)
{
    struct Case {
        const char *label;
        const char *list;
        std::string expected;
    };
    for (const Case &c :
         {Case{"a channel prints", "qvl_Entity", entityLine}, Case{"no channel prints", "nobody", ""}}) {
        SCOPED_TRACE(c.label);
        const fs::path log = dir() / "debug.log";
        // The earlier contents are longer than the new output, so leftovers would show if the file
        // were overwritten in place instead of truncated. The nobody case shows that a nonempty
        // list empties the file even when no channel prints.
        writeFile(log, "contents of an earlier run, longer than what follows\n");
        const ProbeRun probe = run({{"QVL_CPP_DEBUG", c.list}, {"QVL_CPP_DEBUG_LOG", log.string()}}, entityAndEvent);
        EXPECT_EQ(probe.exitStatus, 0) << probe.err;
        EXPECT_EQ(probe.out, "");
        EXPECT_EQ(readFile(log), c.expected);
    }
}

TEST_F(DebugTest, LogFileThatCannotBeOpenedFallsBackToStandardOutput)
{
    struct Case {
        const char *label;
        std::string log;
    };
    // Each name fails to open as a file: a directory that does not exist, a directory, and the
    // empty name. Each time, output falls back to standard output, and the missing directory is
    // not created.
    for (const Case &c : {Case{"missing directory", (dir() / "missing" / "debug.log").string()},
                          Case{"a directory", dir().string()}, Case{"empty name", ""}}) {
        SCOPED_TRACE(c.label);
        const ProbeRun probe = run({{"QVL_CPP_DEBUG", "qvl_Entity"}, {"QVL_CPP_DEBUG_LOG", c.log}}, entityAndEvent);
        EXPECT_EQ(probe.exitStatus, 0) << probe.err;
        EXPECT_EQ(probe.out, entityLine);
    }
    EXPECT_FALSE(fs::exists(dir() / "missing"));
}

TEST_F(DebugTest, LongClassListIsReadWhole)
{
    // Whole entries of 19 characters are added until the list passes 2000 characters, that is 106
    // of them making 2014. qvl_Event comes last, so its line proves the end of the list was read.
    std::string list;
    while (list.size() < 2000)
        list += "qvl_SomeOtherClass;";
    list += "qvl_Event";
    ASSERT_GT(list.size(), 2000u);
    const ProbeRun probe = run({{"QVL_CPP_DEBUG", list}}, entityAndEvent);
    EXPECT_EQ(probe.exitStatus, 0) << probe.err;
    EXPECT_EQ(probe.out, eventLine);
}

TEST_F(DebugTest, LongLogFileNameIsUsed)
{
    // Three components of 120 characters each make a path longer than 360 characters, and the log
    // must still be created there.
    fs::path log = dir();
    for (char c : {'a', 'b', 'c'})
        log /= std::string(120, c);
    fs::create_directories(log);
    log /= "debug.log";
    ASSERT_GT(log.string().size(), 360u);
    const ProbeRun probe = run({{"QVL_CPP_DEBUG", "qvl_Entity"}, {"QVL_CPP_DEBUG_LOG", log.string()}}, entityAndEvent);
    EXPECT_EQ(probe.exitStatus, 0) << probe.err;
    EXPECT_EQ(probe.out, "");
    EXPECT_EQ(readFile(log), entityLine);
}

TEST_F(DebugTest, EveryMessageIsFlushedAtOnce)
{
    // The probe ends without the C library flushing anything for it.
    const std::vector<std::string> arguments{"new", "x", "1", "print", "0", "first ", "print", "0", "second", "exit"};
    const ProbeRun toStandardOutput = run({{"QVL_CPP_DEBUG", "x"}}, arguments);
    EXPECT_EQ(toStandardOutput.exitStatus, 0) << toStandardOutput.err;
    EXPECT_EQ(toStandardOutput.out, "x: first x: second");

    const fs::path log = dir() / "debug.log";
    const ProbeRun toFile = run({{"QVL_CPP_DEBUG", "x"}, {"QVL_CPP_DEBUG_LOG", log.string()}}, arguments);
    EXPECT_EQ(toFile.exitStatus, 0) << toFile.err;
    EXPECT_EQ(readFile(log), "x: first x: second");
}

TEST_F(DebugTest, EnvironmentIsReadOnlyByTheFirstChannel)
{
    const fs::path log = dir() / "debug.log";
    const fs::path later = dir() / "later.log";
    // The environment is changed after the first channel exists. The second channel still reads as
    // off, its print is silent, and later.log is never created.
    const ProbeRun probe =
        run({{"QVL_CPP_DEBUG", "qvl_Entity"}, {"QVL_CPP_DEBUG_LOG", log.string()}}, {"new",
                                                                                     "qvl_Entity",
                                                                                     "1",
                                                                                     "setenv",
                                                                                     "QVL_CPP_DEBUG",
                                                                                     ".*",
                                                                                     "setenv",
                                                                                     "QVL_CPP_DEBUG_LOG",
                                                                                     later.string(),
                                                                                     "new",
                                                                                     "qvl_Event",
                                                                                     "1",
                                                                                     "state",
                                                                                     "0",
                                                                                     "state",
                                                                                     "1",
                                                                                     "print",
                                                                                     "0",
                                                                                     "entity\n",
                                                                                     "print",
                                                                                     "1",
                                                                                     "event\n"});
    EXPECT_EQ(probe.exitStatus, 0) << probe.err;
    EXPECT_EQ(probe.err, "on\noff\n");
    EXPECT_EQ(readFile(log), entityLine);
    EXPECT_FALSE(fs::exists(later));
}

TEST_F(DebugTest, CopyPrintsLikeItsOriginal)
{
    // The copies get indices 2 and 3, in the order they were made. After channel 0 is dropped, its
    // copy still prints with the name x, and the copy of the silent y stays silent.
    const ProbeRun probe = run({{"QVL_CPP_DEBUG", "x"}}, {"new",
                                                          "x",
                                                          "1",
                                                          "new",
                                                          "y",
                                                          "1",
                                                          "copy",
                                                          "0",
                                                          "copy",
                                                          "1",
                                                          "drop",
                                                          "0",
                                                          "state",
                                                          "2",
                                                          "state",
                                                          "3",
                                                          "print",
                                                          "2",
                                                          "from the copy\n",
                                                          "print",
                                                          "3",
                                                          "silent\n"});
    EXPECT_EQ(probe.exitStatus, 0) << probe.err;
    EXPECT_EQ(probe.err, "on\noff\n");
    EXPECT_EQ(probe.out, "x: from the copy\n");
}

TEST_F(DebugTest, LogFileOutlivesEveryChannelButTheLast)
{
    const fs::path log = dir() / "debug.log";
    // Two channels share the open log, and the second, with no prefix, writes two as bare text.
    const ProbeRun probe =
        run({{"QVL_CPP_DEBUG", "x"}, {"QVL_CPP_DEBUG_LOG", log.string()}},
            {"new", "x", "1", "new", "x", "0", "print", "0", "one\n", "drop", "0", "print", "1", "two\n",
             // the last channel goes, the file is closed...
             "drop", "1",
             // ... and a channel built afterwards adds to it
             "new", "x", "1", "print", "2", "three\n"});
    EXPECT_EQ(probe.exitStatus, 0) << probe.err;
    EXPECT_EQ(probe.out, "");
    // After the file is closed, the new channel adds to it, so the first two lines are kept.
    EXPECT_EQ(readFile(log), "x: one\ntwo\nx: three\n");
}

TEST_F(DebugTest, MessagesOfThreadsStayWhole)
{
    // The burst yields 4 × 500 lines, so four threads print 500 times each, and every line must
    // arrive whole with its prefix. The ASSERT stops at the first line that was split or mixed.
    const ProbeRun probe = run({{"QVL_CPP_DEBUG", "x"}}, {"new", "x", "1", "burst", "0", "500", "abc\n"});
    EXPECT_EQ(probe.exitStatus, 0) << probe.err;
    std::istringstream lines(probe.out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        ASSERT_EQ(line, "x: abc") << "after " << count << " lines";
    }
    EXPECT_EQ(count, 4 * 500);
}

TEST_F(DebugTest, FailedGuardUnlockIsReportedOnTheMutexChannel)
{
    // On the qvl_Mutex channel, the guard's failed unlock is printed with its exception text;
    // without a class list nothing is printed and the probe still exits with 0.
    const ProbeRun probe = run({{"QVL_CPP_DEBUG", "qvl_Mutex"}}, {"guard"});
    EXPECT_EQ(probe.exitStatus, 0) << probe.err;
    EXPECT_EQ(probe.out, "qvl_Mutex: MutexLock could not unlock its mutex: "
                         "Couldn't un-lock this qvl_Mutex object. (Couldn't release the mutex...)\n");

    const ProbeRun silent = run({}, {"guard"});
    EXPECT_EQ(silent.exitStatus, 0) << silent.err;
    EXPECT_EQ(silent.out, "");
}

// A CORBA exception leaves no trace in the failure text; its name and minor
// code go to the failure channel first.
TEST_F(DebugTest, CorbaExceptionIsNamedOnTheFailureChannel)
{
    // Both the name and the minor code of each CORBA exception, in hex, and its completion status
    // appear on the qvl_failure channel, each line naming the method where it was caught.
    const ProbeRun probe = run({{"QVL_CPP_DEBUG", "qvl_failure"}}, {"corba"});
    EXPECT_EQ(probe.exitStatus, 0) << probe.err;
    EXPECT_EQ(probe.out,
              "qvl_failure: qvl_Entity::getSession method. Caught CORBA::TRANSIENT, minor code 0x2, COMPLETED_NO\n"
              "qvl_failure: Exception in method qvl_AttributeQuery::execute. Caught CORBA::BAD_PARAM, minor code "
              "0x41540001, COMPLETED_MAYBE\n");

    const ProbeRun silent = run({}, {"corba"});
    // Without a class list, the same failures print nothing.
    EXPECT_EQ(silent.out, "");
}

} // namespace debug_test
} // namespace
