// Tests of qvl_cppUtil::DateTime. The zone is read once per process, so the
// zone cases run a probe program in a process of their own with the TZ and
// QVL_TIMEZONE they choose; the date strings run here with TZ set for the
// test and restored afterwards.
#include <qvl/cppUtil/DateTime.h>

#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <sstream>
#include <type_traits>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef QVL_DATETIME_PROBE
#error "QVL_DATETIME_PROBE must name the probe program"
#endif

namespace {
namespace cpp_util_date_time_test {

using qvl_cppUtil::DateTime;

TEST(DateTime, UniversalDateStrings)
{
    struct Case {
        std::int64_t seconds;
        const char *text;
    };
    const Case cases[] = {
        {0, "1970-01-01 00:00:00"},
        {86399, "1970-01-01 23:59:59"},
        {951782400, "2000-02-29 00:00:00"},
        {1234567890, "2009-02-13 23:31:30"},
        {32535215999LL, "3000-12-31 23:59:59"},
        {32535216000LL, ""}, // after the year 3000
        {-1, ""},            // before 1970
        {INT64_MIN, ""},
        {INT64_MAX, ""},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(DateTime::getGMTDateString(c.seconds).value(), c.text) << c.seconds;
}

TEST(DateTime, LocalDateStringsFollowTheZone)
{
    struct Case {
        const char *tz;
        std::int64_t seconds;
        const char *text;
    };
    const Case cases[] = {
        {"UTC0", 0, "1970-01-01 00:00:00"},
        {"XST-2", 0, "1970-01-01 02:00:00"},
        {"XST5", 86400, "1970-01-01 19:00:00"},
        {"XST5", 0, "1969-12-31 19:00:00"},                            // the limit is on universal time
        {"CST6CDT,M3.2.0,M11.1.0", 1247000000, "2009-07-07 15:53:20"}, // summer: five hours behind
        {"CST6CDT,M3.2.0,M11.1.0", 1234567890, "2009-02-13 17:31:30"}, // winter: six hours behind
        {"XST-2", -1, ""},
        {"XST-2", 32535216000LL, ""},
    };
    for (const Case &c : cases) {
        // TZ is set only for one pass of the loop and restored when the guard leaves scope, so no
        // case sees the zone of an earlier one.
        qvl_test::ScopedEnvironment tz("TZ", std::string(c.tz));
        EXPECT_STREQ(DateTime::getLocalDateString(c.seconds).value(), c.text) << c.tz << " " << c.seconds;
    }
}

// The clock is read on both sides of the call, so the test holds even when a second ticks over in
// between.
TEST(DateTime, CurrentTimeIsTheClock)
{
    const std::time_t before = std::time(nullptr);
    const std::int64_t now = DateTime::getCurrentTime();
    const std::time_t after = std::time(nullptr);
    EXPECT_LE(static_cast<std::int64_t>(before), now);
    EXPECT_LE(now, static_cast<std::int64_t>(after));
}

// Copying and assigning must compile, and std::is_empty confirms that the type has no non-static
// data members.
TEST(DateTime, ObjectsHoldNothing)
{
    DateTime a;
    DateTime b(a);
    a = b;
    EXPECT_TRUE(std::is_empty<DateTime>::value);
}

// What the probe reported, by key; "exit" holds its exit status.
using Report = std::map<std::string, std::string>;

// Runs the probe with an environment of TZ, QVL_TIMEZONE when given, and the
// sanitizers' settings, nothing else.
Report runProbe(const std::string &tz, const std::optional<std::string> &qvlTimezone)
{
    // The probe gets no other variables. envp points into these strings, so envTexts must outlive
    // posix_spawn.
    std::vector<std::string> envTexts{"TZ=" + tz};
    if (qvlTimezone)
        envTexts.push_back("QVL_TIMEZONE=" + *qvlTimezone);
    for (const char *name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char *value = std::getenv(name))
            envTexts.push_back(std::string(name) + "=" + value);
    std::vector<char *> envp;
    for (std::string &text : envTexts)
        envp.push_back(text.data());
    envp.push_back(nullptr);
    // argv needs non-const char pointers, so the macro's text is copied into a string first.
    std::string program = QVL_DATETIME_PROBE;
    char *argv[] = {program.data(), nullptr};

    Report report;
    int out[2];
    // Both ends are close-on-exec, so the probe gets only the fd 1 made by dup2, which does not
    // carry the flag.
    if (pipe2(out, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2: " << std::strerror(errno);
        return report;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input comes from /dev/null, so the probe can never wait on the test's own input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or read would never see end of file after the probe
    // exits.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        ADD_FAILURE() << "posix_spawn: " << std::strerror(spawned);
        return report;
    }

    std::string text;
    bool hung = false;
    // The loop reads until end of file. A poll that times out after 120000 ms (two minutes) or
    // fails kills the probe, and an EINTR from poll or read is retried.
    for (;;) {
        // A safety net against a hanging probe, not a measurement.
        pollfd readable{out[0], POLLIN, 0};
        const int ready = poll(&readable, 1, 120000);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            hung = true;
            kill(pid, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // A zero read is end of file. A failed read also stops the loop, keeping what was read so
        // far.
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    // The child is reaped even after SIGKILL, and waitpid is retried while it is interrupted.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_FALSE(hung) << "the probe hung and was killed";

    // Each line splits at its first '=', so a value may itself hold '='. Lines without '=' are
    // dropped, and a repeated key keeps its last value.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            report[line.substr(0, equals)] = line.substr(equals + 1);
    }
    // This runs after parsing, so "exit" always holds the real status, or "signal" when the probe
    // was killed (for example after a hang), even if the probe printed a line with that key.
    report["exit"] = WIFEXITED(status) ? std::to_string(WEXITSTATUS(status)) : "signal";
    return report;
}

// Each case runs in a fresh probe, since the zone is read once per process. Worked rows under
// UTC0: with QVL_TIMEZONE 21600, 86400 s shows as 86400-21600 = 64800 s, which is 18:00 on the
// 1st. With "  -18000", blanks are skipped and it shows as 05:00 on the 2nd. "+3600xyz" reads 3600
// and ignores the tail. Both "abc" and "99999999999" leave the offset at 0.
TEST(DateTimeZone, OffsetFlagAndNames)
{
    struct Case {
        const char *what;
        std::string tz;
        std::optional<std::string> qvlTimezone;
        long timeZone;
        int daylight;
        const char *after; // the local text of 86400 s once the zone is read
    };
    const std::string cst = "CST6CDT,M3.2.0,M11.1.0";
    const Case cases[] = {
        {"universal, QVL_TIMEZONE unset", "UTC0", std::nullopt, 0, 0, "1970-01-02 00:00:00"},
        {"universal, QVL_TIMEZONE 21600", "UTC0", "21600", 21600, 0, "1970-01-01 18:00:00"},
        {"universal, QVL_TIMEZONE with blanks and sign", "UTC0", "  -18000", -18000, 0, "1970-01-02 05:00:00"},
        {"universal, QVL_TIMEZONE with a plus and a tail", "UTC0", "+3600xyz", 3600, 0, "1970-01-01 23:00:00"},
        {"universal, QVL_TIMEZONE without digits", "UTC0", "abc", 0, 0, "1970-01-02 00:00:00"},
        {"universal, QVL_TIMEZONE beyond 32 bits", "UTC0", "99999999999", 0, 0, "1970-01-02 00:00:00"},
        {"six hours west with daylight rules", cst, std::nullopt, 18000, 1, "1970-01-01 18:00:00"},
        {"QVL_TIMEZONE ignored for a zone off universal time", cst, "100", 18000, 1, "1970-01-01 18:00:00"},
        {"two hours east", "XST-2", "100", -7200, 0, "1970-01-02 02:00:00"},
        {"one hour east with daylight rules", "XST-1XDT,M3.5.0,M10.5.0", std::nullopt, -7200, 1, "1970-01-02 01:00:00"},
        {"one hour west with daylight rules, QVL_TIMEZONE 7200", "AZOT1AZOST,M3.5.0,M10.5.0", "7200", 7200, 1,
         "1970-01-01 22:00:00"},
        {"one hour west with daylight rules, QVL_TIMEZONE unset", "AZOT1AZOST,M3.5.0,M10.5.0", std::nullopt, 0, 1,
         "1970-01-01 23:00:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Report r = runProbe(c.tz, c.qvlTimezone);
        // This assertion returns from the whole test, so a failed probe also skips every later
        // case.
        ASSERT_EQ(r.at("exit"), "0");
        // count() is checked first, so a missing key compares as empty instead of at() throwing.
        EXPECT_EQ(r.count("timezone") ? r.at("timezone") : "", std::to_string(c.timeZone));
        EXPECT_EQ(r.count("daylight") ? r.at("daylight") : "", std::to_string(c.daylight));
        EXPECT_EQ(r.count("after") ? r.at("after") : "", c.after);
        // The present date follows the same local time as the date strings.
        EXPECT_EQ(r.count("currentDate") ? r.at("currentDate") : "", "1");
    }
}

TEST(DateTimeZone, ZoneNames)
{
    const Report r = runProbe("CST6CDT,M3.2.0,M11.1.0", std::nullopt);
    EXPECT_EQ(r.at("standard"), "CST");
    EXPECT_EQ(r.at("daylightName"), "CDT");
}

// The "before" text of 86400 s under UTC0 is plain universal time. The "after" text, taken once
// the zone is read, is shifted back by 21600 s to 18:00.
TEST(DateTimeZone, QvlTimezoneActsOnlyOnceTheZoneIsRead)
{
    const Report r = runProbe("UTC0", "21600");
    EXPECT_EQ(r.at("before"), "1970-01-02 00:00:00");
    EXPECT_EQ(r.at("after"), "1970-01-01 18:00:00");
}

} // namespace cpp_util_date_time_test
} // namespace
