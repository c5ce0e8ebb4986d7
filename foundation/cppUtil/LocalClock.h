// The library's one conversion of seconds into local broken-down time, shared
// by qvl_Date and qvl_cppUtil::DateTime so that both follow an offset taken
// from QVL_TIMEZONE.
#ifndef QVL_FOUNDATION_CPPUTIL_LOCALCLOCK_H
#define QVL_FOUNDATION_CPPUTIL_LOCALCLOCK_H

#include <cstdint>
#include <ctime>
#include <string>

namespace qvl_cppUtil {
namespace localClock {

/// `seconds` (since 1970-01-01 00:00:00 universal time) as local time: the C
/// runtime's conversion, or universal time minus the offset once
/// `useOffset` has been called. False when the time cannot be represented.
bool toLocal(std::int64_t seconds, std::tm &out);

/// `seconds` as universal time. False when the time cannot be represented.
bool toUniversal(std::int64_t seconds, std::tm &out);

/// From now on local time is universal time minus `offset` seconds, without
/// daylight saving.
void useOffset(long offset);

/// "YYYY-MM-DD hh:mm:ss" of the six values, each zero-padded to its width
/// (4 for the year, 2 for the others) and wider when it needs more digits.
std::string dateText(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second);

} // namespace localClock
} // namespace qvl_cppUtil

#endif
