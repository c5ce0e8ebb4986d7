// Tests of qvl_util::parseDateText.
#include "util/DateText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>

namespace {
namespace date_text_test {

using qvl_util::parseDateText;

// One accepted text and the fields it must give. `zone` is kept exactly as written, whatever its
// form.
struct Valid {
    const char *text;
    unsigned year, month, day, hour, minute, second;
    const char *zone;
};

// Prints the parameter as its quoted text in gtest messages.
std::ostream &operator<<(std::ostream &out, const Valid &c)
{
    return out << '"' << c.text << '"';
}

// The rows cover the year bounds 1000 and 9999, a numeric offset, a long region name and a
// one-letter zone. 2024-02-31 shows that the day is only checked against 1 to 31, not against the
// month.
const Valid valid[] = {
    {"2001-02-03 04:05:06 UTC", 2001, 2, 3, 4, 5, 6, "UTC"},
    {"1000-01-01 00:00:00 GMT", 1000, 1, 1, 0, 0, 0, "GMT"},
    {"9999-12-31 23:59:59 CET", 9999, 12, 31, 23, 59, 59, "CET"},
    {"2024-02-31 12:00:00 +0100", 2024, 2, 31, 12, 0, 0, "+0100"},
    {"2010-06-15 08:30:00 America/Argentina/ComodRivadavia", 2010, 6, 15, 8, 30, 0, "America/Argentina/ComodRivadavia"},
    {"2010-06-15 08:30:00 Z", 2010, 6, 15, 8, 30, 0, "Z"},
};

class ValidDateText : public testing::TestWithParam<Valid> {};

TEST_P(ValidDateText, GivesTheDateWithItsZone)
{
    const Valid &c = GetParam();
    const std::optional<qvl_Date> date = parseDateText(c.text);
    ASSERT_TRUE(date.has_value());
    EXPECT_FALSE(date->isNullDate());
    EXPECT_EQ(c.year, date->getYear());
    EXPECT_EQ(c.month, date->getMonth());
    EXPECT_EQ(c.day, date->getDay());
    EXPECT_EQ(c.hour, date->getHour());
    EXPECT_EQ(c.minute, date->getMinute());
    EXPECT_EQ(c.second, date->getSecond());
    EXPECT_STREQ(c.zone, date->getTimeZone().value());
    // toString gives back the exact input text for every row.
    EXPECT_STREQ(c.text, date->toString().value());
}

INSTANTIATE_TEST_SUITE_P(Table, ValidDateText, testing::ValuesIn(valid));

TEST(DateText, TheServersNoDateTextsGiveTheNullDate)
{
    for (const char *text : {"", "0000-00-00 00:00:00"}) {
        const std::optional<qvl_Date> date = parseDateText(text);
        ASSERT_TRUE(date.has_value()) << '"' << text << '"';
        EXPECT_TRUE(date->isNullDate());
        EXPECT_STREQ("", date->getTimeZone().value());
        EXPECT_TRUE(parseDateText(std::string(text)).has_value());
    }
}

struct Invalid {
    const char *why;
    std::string text;
};

std::ostream &operator<<(std::ostream &out, const Invalid &c)
{
    return out << c.why;
}

// The zero stamp is accepted only bare: with a zone or a trailing blank it is refused, just like
// year 0 and any year below 1000.
const Invalid invalid[] = {
    // Truncated.
    {"date only", "2001-02-03"},
    {"no zone", "2001-02-03 04:05:06"},
    {"blank but no zone", "2001-02-03 04:05:06 "},
    {"seconds cut", "2001-02-03 04:05:0 UTC"},
    {"one character", "2"},
    // Overlong fields.
    {"five-digit year", "20011-02-03 04:05:06 UTC"},
    {"three-digit month", "2001-002-03 04:05:06 UTC"},
    {"three-digit second", "2001-02-03 04:05:006 UTC"},
    // Non-digits and wrong separators.
    {"letter in year", "20O1-02-03 04:05:06 UTC"},
    {"sign in month", "2001-+2-03 04:05:06 UTC"},
    {"minus in day", "2001-02--3 04:05:06 UTC"},
    {"blank in hour", "2001-02-03  4:05:06 UTC"},
    {"slashes", "2001/02/03 04:05:06 UTC"},
    {"T between date and time", "2001-02-03T04:05:06 UTC"},
    {"dot between minute and second", "2001-02-03 04:05.06 UTC"},
    {"tab before zone", "2001-02-03 04:05:06\tUTC"},
    {"two blanks before zone", "2001-02-03 04:05:06  UTC"},
    // Out of range.
    {"year 999", "0999-02-03 04:05:06 UTC"},
    {"year 0 with zone", "0000-02-03 04:05:06 UTC"},
    {"month 0", "2001-00-03 04:05:06 UTC"},
    {"month 13", "2001-13-03 04:05:06 UTC"},
    {"day 0", "2001-02-00 04:05:06 UTC"},
    {"day 32", "2001-02-32 04:05:06 UTC"},
    {"hour 24", "2001-02-03 24:05:06 UTC"},
    {"minute 60", "2001-02-03 04:60:06 UTC"},
    {"second 60", "2001-02-03 04:05:60 UTC"},
    {"null stamp with a zone", "0000-00-00 00:00:00 UTC"},
    // Trailing garbage.
    {"second zone word", "2001-02-03 04:05:06 UTC extra"},
    {"trailing blank", "2001-02-03 04:05:06 UTC "},
    {"trailing newline", "2001-02-03 04:05:06 UTC\n"},
    {"null stamp and blank", "0000-00-00 00:00:00 "},
    {"control character in zone", "2001-02-03 04:05:06 U\x01TC"},
    {"byte above ASCII in zone", "2001-02-03 04:05:06 UT\xe9"},
    // Huge zone texts.
    {"zone one over the limit", "2001-02-03 04:05:06 " + std::string(qvl_util::maxDateZoneLength + 1, 'Z')},
    {"megabyte zone", "2001-02-03 04:05:06 " + std::string(1 << 20, 'Z')},
    // Not even the beginning of a date.
    {"blank", " "},
    {"words", "yesterday"},
};

class InvalidDateText : public testing::TestWithParam<Invalid> {};

TEST_P(InvalidDateText, GivesNoValue)
{
    // Both the std::string overload and the const char * overload must refuse every row.
    EXPECT_FALSE(parseDateText(GetParam().text).has_value());
    EXPECT_FALSE(parseDateText(GetParam().text.c_str()).has_value());
}

// "five-digit year" runs as FiveDigitYear.
std::string caseName(const testing::TestParamInfo<Invalid> &info)
{
    std::string name;
    // Letters and digits are kept, and any other character starts a new word whose first lowercase
    // letter is raised. For example, "T between date and time" becomes TBetweenDateAndTime.
    bool upper = true;
    for (const char *c = info.param.why; *c != '\0'; ++c) {
        const bool alnum = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
        if (!alnum) {
            upper = true;
            continue;
        }
        name += upper && *c >= 'a' && *c <= 'z' ? static_cast<char>(*c - 'a' + 'A') : *c;
        upper = false;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, InvalidDateText, testing::ValuesIn(invalid), caseName);

TEST(DateText, TheLongestZoneIsAccepted)
{
    // Exactly maxDateZoneLength characters is accepted, while the invalid table refuses one more.
    const std::string zone(qvl_util::maxDateZoneLength, 'Z');
    const std::optional<qvl_Date> date = parseDateText("2001-02-03 04:05:06 " + zone);
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(zone, date->getTimeZone().value());
}

TEST(DateText, ANullPointerGivesNoValue)
{
    // The const char * overload answers a null pointer with no value.
    EXPECT_FALSE(parseDateText(static_cast<const char *>(nullptr)).has_value());
}

TEST(DateText, AnEmbeddedNulGivesNoValue)
{
    // The 25 bytes are the 23 of a valid text, then a NUL and an X. The std::string overload sees
    // all of them, so the NUL makes it refuse rather than stop there.
    EXPECT_FALSE(parseDateText(std::string("2001-02-03 04:05:06 UTC\0X", 25)).has_value());
    EXPECT_FALSE(parseDateText(std::string("\0", 1)).has_value());
}

// The scan stops one character past the longest valid text: a buffer
// without a terminator anywhere is refused without reading beyond that.
TEST(DateText, ReadsNoFurtherThanOnePastTheLongestText)
{
    // 19 characters of date and time, one blank and the longest zone.
    const std::size_t longest = 19 + 1 + qvl_util::maxDateZoneLength;
    // 20 bytes of date, time and blank plus maxDateZoneLength + 1 Z's give longest + 1 bytes: one
    // Z over the limit.
    std::string unterminated = "2001-02-03 04:05:06 " + std::string(longest - 20 + 1, 'Z');
    ASSERT_EQ(longest + 1, unterminated.size());
    // A heap block of exactly that size, no terminator: the address
    // sanitizer reports any read past it.
    std::unique_ptr<char[]> block(new char[unterminated.size()]);
    std::memcpy(block.get(), unterminated.data(), unterminated.size());
    // Passed as a bare pointer, so the parser has to find the end by itself and must give up after
    // the one extra byte.
    EXPECT_FALSE(parseDateText(block.get()).has_value());
}

} // namespace date_text_test
} // namespace
