// Tests of qvl_Date: validation, the text form both ways, comparison and the
// present date.
#include <qvl/qvl_Date.h>

#include <qvl/cppUtil/DateTime.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Exception.h>

#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {
namespace date_test {

using qvl_cppUtil::String;

// Message of the qvl_UserException that the field constructor throws; the trailing blank is part
// of the text, and fromString's failures repeat it as the second trace entry.
const char *const kBadArguments = "Could not create a date object from the supplied arguments. ";
const char *const kBadString = "Could not create a date object from given string. ";

// The seven constructor arguments in constructor order; an empty zone stands for a date with no
// zone, and a std::string lets a case hold any bytes and any length.
struct Fields {
    unsigned year, month, day, hour, minute, second;
    std::string zone;
};

// Prints a case in failure messages as year-month-day hour:minute:second [zone], without the zero
// padding that toString adds.
std::ostream &operator<<(std::ostream &os, const Fields &f)
{
    return os << f.year << '-' << f.month << '-' << f.day << ' ' << f.hour << ':' << f.minute << ':' << f.second << " ["
              << f.zone << ']';
}

// Passes the zone as a C string, so an empty zone reaches the constructor as an empty string, not
// as null.
qvl_Date make(const Fields &f)
{
    return qvl_Date(f.year, f.month, f.day, f.hour, f.minute, f.second, f.zone.c_str());
}

// Every check is an EXPECT, so one run reports each field that differs instead of stopping at the
// first one.
void expectFields(const qvl_Date &d, const Fields &f)
{
    EXPECT_EQ(d.getYear(), f.year);
    EXPECT_EQ(d.getMonth(), f.month);
    EXPECT_EQ(d.getDay(), f.day);
    EXPECT_EQ(d.getHour(), f.hour);
    EXPECT_EQ(d.getMinute(), f.minute);
    EXPECT_EQ(d.getSecond(), f.second);
    EXPECT_STREQ(d.getTimeZone().value(), f.zone.c_str());
}

// Copies the trace entries in index order into std::strings, so a whole trace is compared with one
// EXPECT_EQ and printed in full when it differs.
std::vector<std::string> trace(const qvl_Exception &e)
{
    std::vector<std::string> out;
    for (unsigned i = 0; i < e.trace.size(); ++i)
        out.emplace_back(e.trace.get(i).value());
    return out;
}

// toString pads each field with zeros to four or two digits and appends the zone after one blank
// only when the zone is not empty; a zone holding a blank is written whole.
TEST(Date, WrittenAsTheTextForm)
{
    struct Case {
        Fields fields;
        const char *text;
    };
    const Case cases[] = {
        {{2001, 2, 3, 4, 5, 6, ""}, "2001-02-03 04:05:06"},
        {{2001, 2, 3, 4, 5, 6, "UTC"}, "2001-02-03 04:05:06 UTC"},
        {{2001, 2, 31, 0, 0, 0, ""}, "2001-02-31 00:00:00"}, // the day is not checked against the month
        {{1000, 1, 1, 0, 0, 0, ""}, "1000-01-01 00:00:00"},
        {{9999, 12, 31, 23, 59, 59, ""}, "9999-12-31 23:59:59"},
        {{2001, 2, 3, 4, 5, 6, "Central Time"}, "2001-02-03 04:05:06 Central Time"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const qvl_Date d = make(c.fields);
        expectFields(d, c.fields);
        EXPECT_STREQ(d.toString().value(), c.text);
        EXPECT_FALSE(d.isNullDate());
    }
}

// Each case breaks every field that follows the one it names, so the entry shows the order of the
// checks: month, day, hour, minute, second, and year last. For example, 999-1-1 24:60:60 reports
// the hour, not the year. The trace holds that single entry and no others.
TEST(Date, TheFirstFieldOutOfRangeIsReported)
{
    struct Case {
        Fields fields;
        const char *entry;
    };
    const Case cases[] = {
        {{999, 13, 0, 24, 60, 60, ""}, "Invalid month value = 13"}, // month is checked first
        {{2001, 0, 1, 0, 0, 0, ""}, "Invalid month value = 0"},
        {{2001, 1, 0, 0, 0, 0, ""}, "Invalid day value = 0"},
        {{2001, 1, 32, 0, 0, 0, ""}, "Invalid day value = 32"},
        {{999, 1, 1, 24, 60, 60, ""}, "Invalid hour value = 24"},
        {{999, 1, 1, 23, 60, 60, ""}, "Invalid minute value = 60"},
        {{999, 1, 1, 23, 59, 60, ""}, "Invalid second value = 60"},
        {{999, 1, 1, 23, 59, 59, ""}, "Invalid year value = 999"},
        {{10000, 1, 1, 0, 0, 0, ""}, "Invalid year value = 10000"},
        {{0, 1, 1, 0, 0, 0, ""}, "Invalid year value = 0"},
        {{2001, 4294967295U, 1, 0, 0, 0, ""}, "Invalid month value = 4294967295"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        try {
            make(c.fields);
            // ADD_FAILURE rather than FAIL, so the remaining cases still run after one is
            // accepted.
            ADD_FAILURE() << "accepted " << c.fields;
        } catch (const qvl_UserException &e) {
            EXPECT_STREQ(e.message.value(), kBadArguments);
            EXPECT_EQ(trace(e), std::vector<std::string>{c.entry});
        }
    }
}

// Fields the text leaves out stay zero. The zone is only the first blank-delimited word after the
// time, and blanks, tabs and newlines separate parts. Each field after the year takes at most two
// digits, so in 2001-02-0304:05:06 the day ends after 03 and 04 starts the hour.
TEST(Date, ReadFromText)
{
    // Ten thousand characters show that the zone is read whole, with no cut at a fixed length.
    const std::string longZone(10000, 'Z');
    struct Case {
        std::string text;
        Fields fields;
    };
    const Case cases[] = {
        {"2001-02-03 04:05:06", {2001, 2, 3, 4, 5, 6, ""}},
        {"2001-02-03 04:05:06 UTC", {2001, 2, 3, 4, 5, 6, "UTC"}},
        {"2001-02-03 04:05:06 Central Time", {2001, 2, 3, 4, 5, 6, "Central"}},
        {"2001-02-03", {2001, 2, 3, 0, 0, 0, ""}},
        {"2001-2-3 4:5:6", {2001, 2, 3, 4, 5, 6, ""}},
        {"2001-02-03 04:05", {2001, 2, 3, 4, 5, 0, ""}},
        {"2001-02-0304:05:06", {2001, 2, 3, 4, 5, 6, ""}}, // a blank of the form also matches none
        {" \t2001-02-03\n04:05:06 \t EST  and more", {2001, 2, 3, 4, 5, 6, "EST"}},
        {"2001-02-03 04:05:06   ", {2001, 2, 3, 4, 5, 6, ""}},
        {"2001-02-03T04:05:06", {2001, 2, 3, 0, 0, 0, ""}}, // reading stops at the T
        {"2001-02-03 04:05:06 " + longZone, {2001, 2, 3, 4, 5, 6, longZone}},
        {"2001-02-03 04:05:06 \xC3\xA9t\xC3\xA9", {2001, 2, 3, 4, 5, 6, "\xC3\xA9t\xC3\xA9"}},
    };
    for (const Case &c : cases) {
        // Only the first 60 characters are traced, so the long-zone case does not flood the
        // failure output.
        SCOPED_TRACE(c.text.substr(0, 60));
        const qvl_Date d = qvl_Date::fromString(c.text.c_str());
        expectFields(d, c.fields);
    }
}

TEST(Date, TextRoundTrip)
{
    // Every zone here is a single word, because reading keeps only the first word: Central Time
    // would come back as Central and not compare equal.
    for (const Fields &f : {Fields{2001, 2, 3, 4, 5, 6, ""}, Fields{2001, 2, 3, 4, 5, 6, "UTC"},
                            Fields{1000, 1, 1, 0, 0, 0, "GMT+1"}, Fields{9999, 12, 31, 23, 59, 59, ""}}) {
        const qvl_Date d = make(f);
        EXPECT_TRUE(qvl_Date::fromString(d.toString()) == d) << f;
    }
}

TEST(Date, NullDateFromText)
{
    // Both the empty text and an all-zero date with a time give the null date. It prints as zeros
    // and has no zone, and a copy of it is also null and equal to it.
    for (const char *text : {"", "0000-00-00 00:00:00"}) {
        SCOPED_TRACE(text);
        const qvl_Date d = qvl_Date::fromString(text);
        EXPECT_TRUE(d.isNullDate());
        expectFields(d, {0, 0, 0, 0, 0, 0, ""});
        EXPECT_STREQ(d.toString().value(), "0000-00-00 00:00:00");
        const qvl_Date copy(d);
        EXPECT_TRUE(copy.isNullDate());
        EXPECT_TRUE(copy == d);
    }
}

// fromString wraps the constructor's failure. The message is kBadString, and the trace gets a
// location entry that quotes the input, then the constructor's message, then its validation entry.
TEST(Date, TextThatIsNoDateFails)
{
    struct Case {
        std::string text;
        const char *entry; // the validation failure under the location
    };
    // Reading stops at the first character that does not fit, and every field after that stays
    // zero, so the month, checked first, is usually the one reported. For example, 2001/02/03
    // gives the year 2001 and a month of 0. A nonzero second keeps the all-zero text from being
    // the null date, and so does the date without its time.
    const Case cases[] = {
        {"2001/02/03 10:00:00", "Invalid month value = 0"},
        {"20011-02-03 00:00:00", "Invalid month value = 0"}, // the year takes four digits
        {"-001-02-03 00:00:00", "Invalid month value = 0"},  // no signs
        {"2001-+2-03 00:00:00", "Invalid month value = 0"},
        {"0000-00-00 00:00:01", "Invalid month value = 0"},
        {"0000-00-00", "Invalid month value = 0"},
        {"2001-013-03 00:00:00", "Invalid day value = 0"}, // the month takes two digits
        {"2001-02-03 24:00:00", "Invalid hour value = 24"},
        {"2001-02-03 23:99:00", "Invalid minute value = 99"},
        {"0999-02-03 23:00:00", "Invalid year value = 999"},
        {"99999999999999999999999", "Invalid month value = 0"},
        {"garbage", "Invalid month value = 0"},
        {"   ", "Invalid month value = 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            qvl_Date::fromString(c.text.c_str());
            ADD_FAILURE() << "accepted";
        } catch (const qvl_UserException &e) {
            EXPECT_STREQ(e.message.value(), kBadString);
            EXPECT_EQ(
                trace(e),
                (std::vector<std::string>{
                    "Caught an qvl_UserException exception in the qvl_Date::fromString method. Date string = " + c.text,
                    kBadArguments, c.entry}));
        }
    }
}

TEST(Date, EqualityLooksAtEveryFieldAndTheZone)
{
    // Equality compares all six numbers and the zone, and an empty zone differs from A; each pair
    // is checked in both orders.
    const qvl_Date base(2001, 2, 3, 4, 5, 6, "A");
    EXPECT_TRUE(base == qvl_Date(2001, 2, 3, 4, 5, 6, "A"));
    const qvl_Date others[] = {
        qvl_Date(2002, 2, 3, 4, 5, 6, "A"), qvl_Date(2001, 3, 3, 4, 5, 6, "A"), qvl_Date(2001, 2, 4, 4, 5, 6, "A"),
        qvl_Date(2001, 2, 3, 5, 5, 6, "A"), qvl_Date(2001, 2, 3, 4, 6, 6, "A"), qvl_Date(2001, 2, 3, 4, 5, 7, "A"),
        qvl_Date(2001, 2, 3, 4, 5, 6, "B"), qvl_Date(2001, 2, 3, 4, 5, 6, ""),
    };
    for (const qvl_Date &other : others) {
        EXPECT_FALSE(base == other) << other.toString();
        EXPECT_FALSE(other == base) << other.toString();
    }
}

TEST(Date, LessIsAConjunctionOfTheFields)
{
    struct Case {
        qvl_Date left, right;
        bool less;
    };
    // Left is less only when each of the six numbers and the zone is strictly less on the left. A
    // single equal field, such as both months at 1 or two empty zones, makes the result false.
    const Case cases[] = {
        {qvl_Date(2001, 1, 1, 0, 0, 0, "A"), qvl_Date(2002, 2, 2, 1, 1, 1, "B"), true},
        {qvl_Date(2001, 1, 1, 0, 0, 0, "A"), qvl_Date(2002, 1, 2, 1, 1, 1, "B"), false},      // months equal
        {qvl_Date(2001, 1, 1, 0, 0, 0, "A"), qvl_Date(2001, 12, 31, 23, 59, 59, "B"), false}, // same year
        {qvl_Date(2001, 1, 1, 0, 0, 0, "B"), qvl_Date(2002, 2, 2, 1, 1, 1, "A"), false},
        {qvl_Date(2001, 1, 1, 0, 0, 0, ""), qvl_Date(2002, 2, 2, 1, 1, 1, ""), false}, // zones equal
        {qvl_Date(2002, 2, 2, 1, 1, 1, "B"), qvl_Date(2001, 1, 1, 0, 0, 0, "A"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.left < c.right, c.less) << c.left.toString() << " < " << c.right.toString();
}

TEST(Date, CopiesAreIndependent)
{
    // Both the copy constructor and assignment give a value that later assignments to the source
    // leave unchanged.
    qvl_Date a(2001, 2, 3, 4, 5, 6, "UTC");
    qvl_Date b(a);
    EXPECT_TRUE(a == b);
    qvl_Date c(1999, 1, 1, 0, 0, 0, "");
    c = a;
    EXPECT_TRUE(c == a);
    a = qvl_Date(2010, 10, 10, 10, 10, 10, "CET");
    EXPECT_STREQ(b.toString().value(), "2001-02-03 04:05:06 UTC");
    EXPECT_STREQ(c.toString().value(), "2001-02-03 04:05:06 UTC");

    // Self-assignment through a reference must keep the value intact.
    qvl_Date &self = c;
    c = self;
    EXPECT_STREQ(c.toString().value(), "2001-02-03 04:05:06 UTC");
}

// The present date, in a zone chosen here, against the C runtime's own
// reading of the clock. The clock may pass a second between two readings,
// so each attempt keeps only readings made within one second.
class PresentDate : public ::testing::Test {
protected:
    // A member, so TZ is already set when each test body calls the date functions. The result then
    // depends on this zone and not on the host's zone.
    qvl_test::ScopedEnvironment _tz{"TZ", std::string("XST-3")};

    template <class Make>
    void expectPresent(Make makeDate)
    {
        // A reading is kept only if time() returned the same second before and after the date was
        // built, which pins the expected value to that second. Up to 100 attempts are made.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::time_t start = std::time(nullptr);
            const qvl_Date d = makeDate();
            const std::time_t end = std::time(nullptr);
            if (start != end)
                continue;
            // XST-3: three hours east of Greenwich, no daylight saving.
            const std::time_t shifted = start + 3 * 3600;
            std::tm expected{};
            // gmtime_r on the shifted time gives the wall-clock fields of the zone without
            // consulting TZ; the ASSERT ends expectPresent if it fails.
            ASSERT_NE(gmtime_r(&shifted, &expected), nullptr);
            // tm_year counts from 1900 and tm_mon from 0. The expected zone is empty because the
            // present date carries no zone.
            expectFields(d, {static_cast<unsigned>(expected.tm_year + 1900), static_cast<unsigned>(expected.tm_mon + 1),
                             static_cast<unsigned>(expected.tm_mday), static_cast<unsigned>(expected.tm_hour),
                             static_cast<unsigned>(expected.tm_min), static_cast<unsigned>(expected.tm_sec), ""});
            return;
        }
        FAIL() << "the clock never held still for a second";
    }
};

TEST_F(PresentDate, GetCurrentDateIsTheLocalTime)
{
    // The lambda lets expectPresent build the date between its two clock readings.
    expectPresent([] { return qvl_Date::getCurrentDate(); });
}

TEST_F(PresentDate, DefaultConstructorIsThePresent)
{
    // A default-constructed date must equal the present second, just as getCurrentDate does.
    expectPresent([] { return qvl_Date(); });
}

TEST_F(PresentDate, AgreesWithTheLocalDateString)
{
    // The same one-second guard as expectPresent, this time with the library's own clock readings.
    // The two texts must then describe the same second.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::int64_t start = qvl_cppUtil::DateTime::getCurrentTime();
        const qvl_Date d = qvl_Date::getCurrentDate();
        if (qvl_cppUtil::DateTime::getCurrentTime() != start)
            continue;
        EXPECT_STREQ(d.toString().value(), qvl_cppUtil::DateTime::getLocalDateString(start).value());
        return;
    }
    FAIL() << "the clock never held still for a second";
}

TEST(Date, ServesAsAnArrayElement)
{
    // qvl_Date must be usable as an element of qvl_Array. Only index 1 is set, and the copied
    // array must compare equal and keep that element.
    qvl_Array<qvl_Date> dates(2);
    dates.set(1, qvl_Date(2001, 2, 3, 4, 5, 6, "UTC"));
    qvl_Array<qvl_Date> copy(dates);
    EXPECT_TRUE(copy == dates);
    EXPECT_STREQ(copy.get(1).toString().value(), "2001-02-03 04:05:06 UTC");
}

} // namespace date_test
} // namespace
