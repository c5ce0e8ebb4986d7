// Reports the local time zone as DateTime reads it in a fresh process, so
// the tests can choose TZ and QVL_TIMEZONE for each case. Writes, one per
// line: the local text of 86400 seconds before the zone is read, the zone's
// offset, daylight flag and two names, the same local text afterwards, and
// whether qvl_Date::getCurrentDate agrees with the local text of the
// present time.
#include <qvl/cppUtil/DateTime.h>
#include <qvl/qvl_Date.h>

#include <cstdio>
#include <cstring>

using qvl_cppUtil::DateTime;

int main()
{
    const qvl_cppUtil::String before = DateTime::getLocalDateString(86400);
    std::printf("before=%s\n", before.value());
    std::printf("timezone=%ld\n", DateTime::getTimeZone());
    std::printf("daylight=%d\n", DateTime::getDaylightSavingsTimeFlag() != 0 ? 1 : 0);
    std::printf("standard=%s\n", DateTime::getLocalStandardTimeZone().value());
    std::printf("daylightName=%s\n", DateTime::getLocalDaylightSavingsTimeZone().value());
    std::printf("after=%s\n", DateTime::getLocalDateString(86400).value());

    // The clock may pass a second between the two readings: retry until both
    // readings fall in the same second.
    int agrees = -1;
    for (int attempt = 0; attempt < 100 && agrees < 0; ++attempt) {
        const long long start = DateTime::getCurrentTime();
        const qvl_Date now = qvl_Date::getCurrentDate();
        const long long end = DateTime::getCurrentTime();
        if (start == end)
            agrees = std::strcmp(now.toString().value(), DateTime::getLocalDateString(start).value()) == 0;
    }
    std::printf("currentDate=%d\n", agrees);
    return 0;
}
