// qvl_Date: the date-and-time value of the public interface.
#ifndef QVL_DATE_H
#define QVL_DATE_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>

/// A date and time of day with a free time-zone text.
///
/// A date is either valid (year 1000 to 9999, month 1 to 12, day 1 to 31,
/// hour 0 to 23, minute and second 0 to 59; the day is not compared with the
/// length of the month) or the null date (all six fields 0, empty zone),
/// which stands for "no date" and is what `fromString` makes of the empty
/// text and of "0000-00-00 00:00:00".
///
/// Its text form is "YYYY-MM-DD hh:mm:ss", followed by a blank and the zone
/// when the zone is not empty.
///
/// A plain value: copies are independent (the zone text is copied), nothing
/// is locked. Failures are reported as `qvl_UserException` (values or texts
/// that are no date) or `qvl_SystemException` (the clock cannot be read).
class QVL_API qvl_Date {
public:
    typedef qvl_cppUtil::String String;

    /// A date from its fields and a free zone text.
    ///
    /// The fields are checked in the order month, day, hour, minute, second,
    /// year; the first one out of range throws `qvl_UserException` with the
    /// message "Could not create a date object from the supplied arguments. "
    /// and one trace entry naming the field and its value, for example
    /// "Invalid hour value = 24".
    qvl_Date(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second,
             const String &timeZone);

    /// The present local date and time with an empty zone (see
    /// `getCurrentDate`). Throws `qvl_SystemException` "Could not create a
    /// default date object. " wrapping the failure of `getCurrentDate`.
    qvl_Date();

    qvl_Date(const qvl_Date &other);
    /// Assigning a date to itself does nothing.
    qvl_Date &operator=(const qvl_Date &other);
    ~qvl_Date();

    unsigned getYear() const { return _year; }
    unsigned getMonth() const { return _month; }
    unsigned getDay() const { return _day; }
    unsigned getHour() const { return _hour; }
    unsigned getMinute() const { return _minute; }
    unsigned getSecond() const { return _second; }
    /// A copy of the zone text; empty unless one was given.
    String getTimeZone() const;

    /// True when the six fields are all 0; the zone is not looked at.
    bool isNullDate() const;

    /// "YYYY-MM-DD hh:mm:ss" ("%04d-%02d-%02d %02d:%02d:%02d"), then a blank
    /// and the zone when the zone is not empty. The null date gives
    /// "0000-00-00 00:00:00".
    String toString() const;

    /// The six fields are equal and the zone texts are equal.
    bool operator==(const qvl_Date &other) const;
    /// True only when EACH of the six fields is less than the other date's
    /// and the zone text sorts before the other's. This is no ordering of
    /// dates: two dates of the same year never compare less.
    bool operator<(const qvl_Date &other) const;

    /// The present local date and time of the process, with an empty zone.
    /// When the local clock cannot be converted, throws `qvl_SystemException`
    /// "Could not create a date object representing current time. " whose
    /// trace ends with "localtime is nil. ". A leap second reads as second 59.
    static qvl_Date getCurrentDate();

    /// Reads the text form back.
    ///
    /// The empty text and "0000-00-00 00:00:00" give the null date. Any
    /// other text is read field by field: year (at most four digits), "-",
    /// month, "-", day, white space (also none), hour, ":", minute, ":",
    /// second (at most two digits each; white space before a number is
    /// skipped), white space, and the zone as the next run of characters up
    /// to white space. Reading stops at the first mismatch; the fields after
    /// the stop stay 0 and the zone empty. The values then go through the
    /// validating constructor, so "2001-02-03" gives 2001-02-03 00:00:00
    /// while "2001/02/03" fails on month 0, and a zone with blanks keeps only
    /// its first word.
    ///
    /// Throws `qvl_UserException` "Could not create a date object from given
    /// string. " with the trace entry "Caught an qvl_UserException exception
    /// in the qvl_Date::fromString method. Date string = " + `text`, followed
    /// by the validation failure.
    static qvl_Date fromString(const String &text);

private:
    struct NullTag {};
    explicit qvl_Date(NullTag);

    /// All six fields 0 and an empty zone.
    static qvl_Date nullDate();

    unsigned _year;
    unsigned _month;
    unsigned _day;
    unsigned _hour;
    unsigned _minute;
    unsigned _second;
    String _timeZone;
};

#endif
