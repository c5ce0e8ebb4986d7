/*
 * Holds a date and time of day with an optional time zone text, checked against fixed ranges when
 * built. The validating constructor reports the first bad field through a qvl_UserException. The
 * default constructor and getCurrentDate read the local clock, and fromString reads text with
 * DateScanner; each then goes through the validating constructor inside qvl_failure::run, which is
 * given a message and a location. The all-zero null date can only come from the NullTag
 * constructor, because validation rejects month 0.
 */
#include <qvl/qvl_Date.h>

#include <qvl/qvl_Exception.h>

#include "foundation/Failure.h"
#include "foundation/cppUtil/LocalClock.h"

#include <cstdint>
#include <ctime>
#include <string>

namespace {

typedef qvl_cppUtil::String String;

// First message of every range error thrown by invalid.
const char *const kBadArguments = "Could not create a date object from the supplied arguments. ";

// The detail is the field label followed by the value, e.g. "Invalid month value = 13".
[[noreturn]] void invalid(const char *field, unsigned value)
{
    String entry(field);
    entry << value;
    throw qvl_UserException(kBadArguments, entry);
}

bool isSpace(char c)
{
    switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
        return true;
    default:
        return false;
    }
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads the text form the way "%4d-%02d-%02d %02d:%02d:%02d %s" reads it,
// but bounded and without signs: every number is at most `width` digits,
// so no value can overflow, and the zone is copied into a growing text.
// The first mismatch ends the reading; what was not reached keeps its zero.
class DateScanner {
public:
    explicit DateScanner(const char *text) : _at(text) {}

    // Filled in order year, month, day, hour, minute, second. A text holding only the date part
    // stops at the hour, so the time stays zero and the result is midnight.
    unsigned fields[6] = {0, 0, 0, 0, 0, 0};
    std::string zone;

    void scan()
    {
        // The separator after each number; the last blank lets any white space, or none, come
        // before the zone.
        static const char separators[6] = {'-', '-', ' ', ':', ':', ' '};
        for (int i = 0; i < 6; ++i) {
            // The year takes up to four digits and the rest up to two. A five-digit year leaves
            // its fifth digit where "-" is expected, so scanning stops with month 0, which the
            // constructor rejects.
            if (!number(i == 0 ? 4 : 2, fields[i]))
                return;
            if (!literal(separators[i]))
                return;
        }
        // The zone is the run of non-blank characters after the seconds; anything after it is
        // ignored.
        const char *begin = _at;
        while (*_at != '\0' && !isSpace(*_at))
            ++_at;
        zone.assign(begin, _at);
    }

private:
    // Leaves `value` unchanged when no digit follows. At most `width` digits are read, so the
    // result is at most 9999.
    bool number(int width, unsigned &value)
    {
        skipSpace();
        if (!isDigit(*_at))
            return false;
        unsigned v = 0;
        for (int digits = 0; digits < width && isDigit(*_at); ++digits, ++_at)
            v = v * 10 + static_cast<unsigned>(*_at - '0');
        value = v;
        return true;
    }

    // A blank in the pattern matches any run of white space, also none;
    // any other character must be there.
    bool literal(char c)
    {
        if (c == ' ') {
            skipSpace();
            return true;
        }
        if (*_at != c)
            return false;
        ++_at;
        return true;
    }

    void skipSpace()
    {
        while (isSpace(*_at))
            ++_at;
    }

    const char *_at;
};

} // namespace

// Checks come before any member is set, in the order month, day, hour, minute, second, year, so
// only the first bad field is named. Day is limited to 31 whatever the month.
qvl_Date::qvl_Date(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second,
                   const String &timeZone)
    : _year(0), _month(0), _day(0), _hour(0), _minute(0), _second(0)
{
    if (month < 1 || month > 12)
        invalid("Invalid month value = ", month);
    if (day < 1 || day > 31)
        invalid("Invalid day value = ", day);
    if (hour > 23)
        invalid("Invalid hour value = ", hour);
    if (minute > 59)
        invalid("Invalid minute value = ", minute);
    if (second > 59)
        invalid("Invalid second value = ", second);
    if (year < 1000 || year > 9999)
        invalid("Invalid year value = ", year);
    _timeZone = timeZone;
    _year = year;
    _month = month;
    _day = day;
    _hour = hour;
    _minute = minute;
    _second = second;
}

// Delegates to the copy constructor with the current date; a failure is passed to qvl_failure::run
// along with this constructor's messages.
qvl_Date::qvl_Date()
    : qvl_Date(qvl_failure::run({"Could not create a default date object. ", "qvl_Date::qvl_Date constructor. "},
                                [] { return getCurrentDate(); }))
{
}

// Skips validation so that the all-zero date, which isNullDate recognises, can exist.
qvl_Date::qvl_Date(NullTag) : _year(0), _month(0), _day(0), _hour(0), _minute(0), _second(0) {}

qvl_Date::qvl_Date(const qvl_Date &other) = default;

qvl_Date &qvl_Date::operator=(const qvl_Date &other)
{
    if (this != &other) {
        _timeZone = other._timeZone;
        _year = other._year;
        _month = other._month;
        _day = other._day;
        _hour = other._hour;
        _minute = other._minute;
        _second = other._second;
    }
    return *this;
}

qvl_Date::~qvl_Date() = default;

qvl_cppUtil::String qvl_Date::getTimeZone() const
{
    return _timeZone;
}

// The zone is not compared, so a zero date with a zone still counts as null.
bool qvl_Date::isNullDate() const
{
    return _year == 0 && _month == 0 && _day == 0 && _hour == 0 && _minute == 0 && _second == 0;
}

// A non-empty zone follows a single blank, the same layout that fromString reads back.
qvl_cppUtil::String qvl_Date::toString() const
{
    String text(qvl_cppUtil::localClock::dateText(_year, _month, _day, _hour, _minute, _second).c_str());
    if (_timeZone.length() != 0) {
        text += ' ';
        text += _timeZone;
    }
    return text;
}

bool qvl_Date::operator==(const qvl_Date &other) const
{
    return _year == other._year && _month == other._month && _day == other._day && _hour == other._hour &&
           _minute == other._minute && _second == other._second && _timeZone == other._timeZone.value();
}

bool qvl_Date::operator<(const qvl_Date &other) const
{
    return _year < other._year && _month < other._month && _day < other._day && _hour < other._hour &&
           _minute < other._minute && _second < other._second && _timeZone < other._timeZone.value();
}

// tm_year counts from 1900 and tm_mon from 0, hence the additions; the zone is left empty.
qvl_Date qvl_Date::getCurrentDate()
{
    return qvl_failure::run(
        {"Could not create a date object representing current time. ", "qvl_Date::getCurrentDate method. "}, [] {
            std::tm now{};
            if (!qvl_cppUtil::localClock::toLocal(static_cast<std::int64_t>(std::time(nullptr)), now))
                throw qvl_SystemException("localtime is nil. ");
            // A leap second must not make the present time an invalid date.
            const int second = now.tm_sec > 59 ? 59 : now.tm_sec;
            return qvl_Date(static_cast<unsigned>(now.tm_year + 1900), static_cast<unsigned>(now.tm_mon + 1),
                            static_cast<unsigned>(now.tm_mday), static_cast<unsigned>(now.tm_hour),
                            static_cast<unsigned>(now.tm_min), static_cast<unsigned>(second), String());
        });
}

qvl_Date qvl_Date::fromString(const String &text)
{
    String location("qvl_Date::fromString method. Date string = ");
    location += text;
    return qvl_failure::run({"Could not create a date object from given string. ", location.value()}, [&text] {
        // Handled before scanning because the validating constructor would reject the zero month.
        if (text.length() == 0 || text == "0000-00-00 00:00:00")
            return nullDate();
        DateScanner scanner(text.value());
        scanner.scan();
        const unsigned *f = scanner.fields;
        // Malformed text ends here in a range error from the constructor, raised inside
        // qvl_failure::run.
        return qvl_Date(f[0], f[1], f[2], f[3], f[4], f[5], String(scanner.zone.c_str()));
    });
}

qvl_Date qvl_Date::nullDate()
{
    return qvl_Date(NullTag());
}
