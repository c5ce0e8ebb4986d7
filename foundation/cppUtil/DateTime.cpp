#include <qvl/cppUtil/DateTime.h>

#include "foundation/cppUtil/Environment.h"
#include "foundation/cppUtil/LocalClock.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <mutex>
#include <string>

namespace qvl_cppUtil {

namespace {

// Set once by DateTime's zone read when QVL_TIMEZONE replaces a zero offset.
std::atomic<bool> g_offsetInUse{false};
std::atomic<long> g_offset{0};

// The process's zone as DateTime reports it. Built on first use rather than
// at load, so that a query from another library's static initialiser finds
// it constructed.
struct Zone {
    std::once_flag read;
    long timeZone = -1;
    int dayLight = 0;
    std::string standardName;
    std::string daylightName;
};

Zone &zone()
{
    static Zone z;
    return z;
}

// The range the date strings have always covered: from 1970-01-01 00:00:00
// to 3000-12-31 23:59:59 universal time.
constexpr std::int64_t kLastRepresentable = 32535215999LL;

bool toTimeT(std::int64_t seconds, std::time_t &out)
{
    if (seconds < static_cast<std::int64_t>(std::numeric_limits<std::time_t>::min()) ||
        seconds > static_cast<std::int64_t>(std::numeric_limits<std::time_t>::max()))
        return false;
    out = static_cast<std::time_t>(seconds);
    return true;
}

// QVL_TIMEZONE as a decimal number; 0 when it has no digits or does not fit
// the 32-bit offset.
long offsetFromEnvironment(const char *text)
{
    errno = 0;
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return 0;
    return value;
}

// `value` in decimal, zero-padded to `width` digits.
void appendPadded(std::string &text, unsigned value, std::size_t width)
{
    const std::string digits = std::to_string(value);
    if (digits.size() < width)
        text.append(width - digits.size(), '0');
    text += digits;
}

String dateString(std::int64_t seconds, bool (*convert)(std::int64_t, std::tm &))
{
    std::tm fields{};
    if (seconds < 0 || seconds > kLastRepresentable || !convert(seconds, fields))
        return String();
    return String(localClock::dateText(static_cast<unsigned>(fields.tm_year + 1900),
                                       static_cast<unsigned>(fields.tm_mon + 1), static_cast<unsigned>(fields.tm_mday),
                                       static_cast<unsigned>(fields.tm_hour), static_cast<unsigned>(fields.tm_min),
                                       static_cast<unsigned>(fields.tm_sec))
                      .c_str());
}

} // namespace

namespace localClock {

bool toUniversal(std::int64_t seconds, std::tm &out)
{
    std::time_t t = 0;
    return toTimeT(seconds, t) && gmtime_r(&t, &out) != nullptr;
}

bool toLocal(std::int64_t seconds, std::tm &out)
{
    if (g_offsetInUse.load()) {
        std::int64_t shifted = 0;
        if (__builtin_sub_overflow(seconds, static_cast<std::int64_t>(g_offset.load()), &shifted))
            return false;
        return toUniversal(shifted, out);
    }
    std::time_t t = 0;
    return toTimeT(seconds, t) && localtime_r(&t, &out) != nullptr;
}

void useOffset(long offset)
{
    g_offset.store(offset);
    g_offsetInUse.store(true);
}

std::string dateText(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second)
{
    std::string text;
    appendPadded(text, year, 4);
    text += '-';
    appendPadded(text, month, 2);
    text += '-';
    appendPadded(text, day, 2);
    text += ' ';
    appendPadded(text, hour, 2);
    text += ':';
    appendPadded(text, minute, 2);
    text += ':';
    appendPadded(text, second, 2);
    return text;
}

} // namespace localClock

std::int64_t DateTime::getCurrentTime()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

String DateTime::getLocalDateString(std::int64_t seconds)
{
    return dateString(seconds, &localClock::toLocal);
}

String DateTime::getGMTDateString(std::int64_t seconds)
{
    return dateString(seconds, &localClock::toUniversal);
}

void DateTime::initializeGlobalTimeVars()
{
    Zone &z = zone();
    std::call_once(z.read, [&z] {
        tzset();
        z.dayLight = daylight;
        z.timeZone = timezone;
        z.standardName = tzname[0] ? tzname[0] : "";
        z.daylightName = tzname[1] ? tzname[1] : "";
        // Kept as it has always been: a zone with daylight-saving rules
        // reports its offset one hour smaller, whatever the date.
        if (z.timeZone != 0 && z.dayLight > 0)
            z.timeZone -= 3600;
        if (z.timeZone == 0) {
            String value;
            if (safeGetenv(value, "QVL_TIMEZONE") != 0) {
                z.timeZone = offsetFromEnvironment(value.value());
                localClock::useOffset(z.timeZone);
            }
        }
    });
}

long DateTime::getTimeZone()
{
    initializeGlobalTimeVars();
    return zone().timeZone;
}

int DateTime::getDaylightSavingsTimeFlag()
{
    initializeGlobalTimeVars();
    return zone().dayLight;
}

String DateTime::getLocalStandardTimeZone()
{
    initializeGlobalTimeVars();
    return String(zone().standardName.c_str());
}

String DateTime::getLocalDaylightSavingsTimeZone()
{
    initializeGlobalTimeVars();
    return String(zone().daylightName.c_str());
}

} // namespace qvl_cppUtil
