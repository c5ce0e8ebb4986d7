// Date texts from outside: the servers' strict form, the lenient text form
// of qvl_Date (how the domain's date replies are read: spud, completion,
// pick and last-modified dates), and the clock's date strings, each checked
// against a model.
#include "FuzzCheck.h"

#include "util/DateText.h"
#include "wells/WellValues.h"

#include <qvl/cppUtil/DateTime.h>
#include <qvl/qvl_Date.h>
#include <qvl/qvl_Exception.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

// Parsed fields of a date text. All zeros with an empty zone is the null date, which is what
// isNull tests.
struct Fields {
    unsigned v[6] = {0, 0, 0, 0, 0, 0}; // year, month, day, hour, minute, second
    std::string zone;
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Each field is bounded on its own. The day may be up to 31 whatever the month, so day 31 in a
// short month still counts as in range here.
bool inRange(const Fields &f)
{
    return f.v[0] >= 1000 && f.v[0] <= 9999 && f.v[1] >= 1 && f.v[1] <= 12 && f.v[2] >= 1 && f.v[2] <= 31 &&
           f.v[3] <= 23 && f.v[4] <= 59 && f.v[5] <= 59;
}

bool isNull(const Fields &f)
{
    return f.v[0] == 0 && f.v[1] == 0 && f.v[2] == 0 && f.v[3] == 0 && f.v[4] == 0 && f.v[5] == 0 && f.zone.empty();
}

// The date's zone is compared against the model's zone as a C string.
bool matches(const qvl_Date &d, const Fields &f)
{
    return d.getYear() == f.v[0] && d.getMonth() == f.v[1] && d.getDay() == f.v[2] && d.getHour() == f.v[3] &&
           d.getMinute() == f.v[4] && d.getSecond() == f.v[5] && d.getTimeZone() == f.zone.c_str();
}

// The servers' form: "YYYY-MM-DD hh:mm:ss zone", nothing more, nothing less.
std::optional<Fields> strictModel(const std::string &text)
{
    // A NUL anywhere refuses the text, so the std::string and C-string readings can be held to the
    // same answer.
    if (text.find('\0') != std::string::npos)
        return std::nullopt;
    // Empty text and the all-zero stamp both give the null date.
    if (text.empty() || text == "0000-00-00 00:00:00")
        return Fields();
    const char *pattern = "dddd-dd-dd dd:dd:dd ";
    const std::size_t stamp = std::strlen(pattern);
    // The stamp is 20 characters including the space before the zone. The text therefore needs at
    // least one zone character and at most maxDateZoneLength of them.
    if (text.size() <= stamp || text.size() > stamp + qvl_util::maxDateZoneLength)
        return std::nullopt;
    Fields f;
    int field = 0;
    for (std::size_t i = 0; i < stamp; ++i) {
        if (pattern[i] == 'd') {
            if (!isDigit(text[i]))
                return std::nullopt;
            // Digits accumulate into the current field. Each non-digit pattern character must
            // match exactly and moves on to the next field, so the trailing space steps past the
            // seconds.
            f.v[field] = f.v[field] * 10 + static_cast<unsigned>(text[i] - '0');
        } else {
            if (text[i] != pattern[i])
                return std::nullopt;
            ++field;
        }
    }
    f.zone = text.substr(stamp);
    // Zone characters must be printable non-space ASCII; a space, a control byte or anything above
    // '~' refuses the text.
    for (char c : f.zone)
        if (c <= ' ' || c > '~')
            return std::nullopt;
    if (!inRange(f))
        return std::nullopt;
    return f;
}

// What the lenient reader sees, before the fields are validated.
Fields lenientModel(const char *text)
{
    Fields f;
    if (*text == '\0' || std::strcmp(text, "0000-00-00 00:00:00") == 0)
        return f;
    const char *p = text;
    const char separators[6] = {'-', '-', ' ', ':', ':', ' '};
    for (int i = 0; i < 6; ++i) {
        // Blanks before each field are skipped, unlike in the strict form.
        while (isSpace(*p))
            ++p;
        if (!isDigit(*p))
            return f;
        unsigned value = 0;
        // The year takes up to four digits and the other fields up to two, stopping early at a
        // non-digit. For "12-3x" this gives year 12 and month 3, then stops at 'x' with the
        // remaining fields left at zero.
        for (int n = 0; n < (i == 0 ? 4 : 2) && isDigit(*p); ++n, ++p)
            value = value * 10 + static_cast<unsigned>(*p - '0');
        f.v[i] = value;
        // A space separator means any run of blanks, including none; dashes and colons must
        // actually be present.
        if (separators[i] == ' ') {
            while (isSpace(*p))
                ++p;
        } else if (*p == separators[i]) {
            ++p;
        } else {
            // On a missing separator, the fields read so far are returned with no zone, and
            // validation decides afterwards.
            return f;
        }
    }
    const char *zone = p;
    // The zone is the next run of non-blank characters; anything after it is ignored.
    while (*p != '\0' && !isSpace(*p))
        ++p;
    f.zone.assign(zone, p);
    return f;
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(std::int64_t days, unsigned &year, unsigned &month, unsigned &day)
{
    days += 719468;
    // Days are split into 400-year eras of 146097 days. The subtraction makes the division round
    // toward minus infinity for negative counts.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March: 0 to 9 are March to December, and 10 and 11 are January and
    // February. That is why the year gains one below when the month is 2 or less.
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<unsigned>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

std::string universalModel(std::int64_t seconds)
{
    // Times outside this range give an empty string, and the clock's GMT string must then be empty
    // too.
    if (seconds < 0 || seconds > 32535215999LL)
        return std::string();
    unsigned year = 0, month = 0, day = 0;
    civilFromDays(seconds / 86400, year, month, day);
    // Seconds within the day; 3725, for example, gives 01:02:05.
    const unsigned inDay = static_cast<unsigned>(seconds % 86400);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", year, month, day, inDay / 3600, inDay / 60 % 60,
                  inDay % 60);
    return text;
}

// A heap copy of exactly size plus one bytes, so the pointer overload gets the same bytes ending
// at the terminator.
std::unique_ptr<char[]> exactCopy(const std::string &text)
{
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

void checkStrict(const std::string &input)
{
    const std::optional<Fields> expected = strictModel(input);
    const std::optional<qvl_Date> fromText = qvl_util::parseDateText(input);
    // The parser must accept exactly the texts the model accepts.
    FUZZ_CHECK(fromText.has_value() == expected.has_value());
    if (!fromText)
        return;
    FUZZ_CHECK(matches(*fromText, *expected));
    // The C-string form reads the same bytes the same way.
    const std::unique_ptr<char[]> copy = exactCopy(input);
    const std::optional<qvl_Date> fromPointer = qvl_util::parseDateText(copy.get());
    FUZZ_CHECK(fromPointer && *fromPointer == *fromText);
    // Date text -> date -> text: the same text (the null date writes its
    // stamp), and the lenient reader agrees.
    const std::string written = fromText->toString().value();
    // The written text must match the input byte for byte. The exception is the null date, which
    // can come from empty text and is written as the zero stamp.
    FUZZ_CHECK(written == (isNull(*expected) ? std::string("0000-00-00 00:00:00") : input));
    FUZZ_CHECK(qvl_Date::fromString(qvl_Date::String(input.c_str())) == *fromText);
}

void checkLenient(const std::string &input)
{
    // The lenient reader takes a C string, so only the bytes before the first NUL count.
    const std::string text = input.substr(0, input.find('\0'));
    const Fields seen = lenientModel(text.c_str());
    // All-zero fields are valid only for empty text or the zero stamp; any other text that leaves
    // every field zero, such as "abc", must be refused. Any other result must have its fields in
    // range.
    const bool valid = isNull(seen) ? text.empty() || text == "0000-00-00 00:00:00" || inRange(seen) : inRange(seen);
    try {
        const qvl_Date date = qvl_Date::fromString(qvl_Date::String(text.c_str()));
        FUZZ_CHECK(valid);
        FUZZ_CHECK(matches(date, seen));
        // date -> text -> date: the same date.
        const qvl_Date again = qvl_Date::fromString(date.toString());
        FUZZ_CHECK(again == date);
        // The wells' dates go out as the empty text for none, and the
        // text they send comes back as the same date.
        const qvl_cppUtil::String sent = qvl_wells::dateText(date);
        FUZZ_CHECK(date.isNullDate() ? sent == "" : sent == date.toString());
        FUZZ_CHECK(qvl_wells::dateOf(sent.value()) == date);
        // A zone the servers could send makes the text one of theirs too.
        bool serverZone = !seen.zone.empty() && seen.zone.size() <= qvl_util::maxDateZoneLength;
        for (char c : seen.zone)
            serverZone = serverZone && c > ' ' && c <= '~';
        if (serverZone || date.isNullDate()) {
            const std::optional<qvl_Date> strict = qvl_util::parseDateText(date.toString().value());
            FUZZ_CHECK(strict && *strict == date);
        }
    } catch (const qvl_UserException &e) {
        FUZZ_CHECK(!valid);
        // A refusal must carry exactly this message, trailing space included.
        FUZZ_CHECK(e.message == "Could not create a date object from given string. ");
    }
}

void checkClock(const std::uint8_t *data, std::size_t size)
{
    std::int64_t seconds = 0;
    // Up to eight input bytes fill the seconds value; with fewer, the remaining bytes stay zero.
    std::memcpy(&seconds, data, size < sizeof seconds ? size : sizeof seconds);
    const std::string universal = qvl_cppUtil::DateTime::getGMTDateString(seconds).value();
    FUZZ_CHECK(universal == universalModel(seconds));
    const std::string local = qvl_cppUtil::DateTime::getLocalDateString(seconds).value();
    // Local strings are held to the same range as the GMT ones. Inside it, a non-empty local
    // string must be a strict text once a zone is appended.
    if (seconds < 0 || seconds > 32535215999LL) {
        FUZZ_CHECK(local.empty());
    } else if (!local.empty()) {
        // " Z" supplies the one-character zone that the strict form requires.
        FUZZ_CHECK(qvl_util::parseDateText(local + " Z").has_value());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The same bytes, NULs included, feed all three checks.
    const std::string input(reinterpret_cast<const char *>(data), size);
    checkStrict(input);
    checkLenient(input);
    checkClock(data, size);
    return 0;
}
