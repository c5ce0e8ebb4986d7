// qvl_cppUtil::DateTime: the local clock and time zone of the process.
#ifndef QVL_CPPUTIL_DATETIME_H
#define QVL_CPPUTIL_DATETIME_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>

#include <cstdint>

namespace qvl_cppUtil {

/// Static functions over the clock and the local time zone of the process.
///
/// The zone is read once, on the first call of `getTimeZone`,
/// `getDaylightSavingsTimeFlag`, `getLocalStandardTimeZone` or
/// `getLocalDaylightSavingsTimeZone`, from the C runtime (`TZ`, the system's
/// zone) and kept for the life of the process: later changes of the system's
/// zone are not seen. That first read is safe from several threads at once.
///
/// The offset follows the C runtime's convention: universal time minus local
/// time, in seconds, so positive west of Greenwich. When the zone has
/// daylight-saving rules and a non-zero offset, one hour is taken off the
/// offset, whatever the date. When the offset is then 0 and the environment
/// variable `QVL_TIMEZONE` is set, its decimal value (leading white space
/// and a sign allowed; no digits, or a value beyond 32 bits, give 0) becomes
/// the offset, and from then on the local times of this library
/// (`getLocalDateString`, `qvl_Date::getCurrentDate`) are universal time
/// minus that offset, without daylight saving.
///
/// Objects hold nothing; nothing here throws.
class QVL_API DateTime {
public:
    DateTime() = default;
    DateTime(const DateTime &) = default;
    DateTime &operator=(const DateTime &) = default;
    ~DateTime() = default;

    /// Seconds since 1970-01-01 00:00:00 universal time.
    static std::int64_t getCurrentTime();

    /// `seconds` (since 1970-01-01 00:00:00 universal time) as local time in
    /// the form "%Y-%m-%d %H:%M:%S". A time before 1970 or after the end of
    /// the year 3000 gives the empty text.
    static String getLocalDateString(std::int64_t seconds);
    /// The same as universal time.
    static String getGMTDateString(std::int64_t seconds);

    /// The zone's offset in seconds (see above).
    static long getTimeZone();
    /// Non-zero when the zone has daylight-saving rules.
    static int getDaylightSavingsTimeFlag();
    /// The zone's standard name, for example "CST".
    static String getLocalStandardTimeZone();
    /// The zone's daylight-saving name, for example "CDT".
    static String getLocalDaylightSavingsTimeZone();

private:
    /// Reads the zone on the first call; later calls do nothing.
    static void initializeGlobalTimeVars();
};

} // namespace qvl_cppUtil

#endif
