// qvl_util::parseDateText: the date texts that servers send (a datum's
// last modification, a property's date). Internal: not installed, not
// exported.
#ifndef QVL_UTIL_DATETEXT_H
#define QVL_UTIL_DATETEXT_H

#include <qvl/qvl_Date.h>

#include <cstddef>
#include <optional>
#include <string>

namespace qvl_util {

/// The longest zone word a date text may carry. Zone names of the tz
/// database stay well below it; anything longer is no date text.
constexpr std::size_t maxDateZoneLength = 64;

/// Reads a date text as servers write it, "YYYY-MM-DD hh:mm:ss zone":
/// exactly four digits of year, two of month, day, hour, minute and second,
/// the separators '-', ' ', ':' where shown, one blank, and a zone word of
/// 1 to `maxDateZoneLength` printable characters without blanks, which ends
/// the text.
///
/// The empty text and "0000-00-00 00:00:00" (no zone) are the null date,
/// the servers' way of saying "no date". A text of the form above whose
/// fields are those of a valid `qvl_Date` (year 1000 to 9999, month 1 to
/// 12, day 1 to 31, hour 0 to 23, minute and second 0 to 59) gives that
/// date with its zone. Every other text gives no value: a missing or
/// longer field, a sign or any other non-digit in a number, a field out of
/// range, a missing, blank-containing or overlong zone, anything after the
/// zone.
///
/// Never reads more than the longest valid text plus one character, so a
/// text that lacks its terminator within that span is refused without
/// being scanned further. A null pointer gives no value. Throws only what
/// allocating the result may throw.
std::optional<qvl_Date> parseDateText(const char *text);
std::optional<qvl_Date> parseDateText(const std::string &text);

} // namespace qvl_util

#endif
