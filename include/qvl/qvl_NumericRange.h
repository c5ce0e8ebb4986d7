// qvl_NumericRange: an evenly spaced run of float values.
#ifndef QVL_NUMERICRANGE_H
#define QVL_NUMERICRANGE_H

#include <qvl/Export.h>
#include <qvl/qvl_Array.h>

/// A run of float values given by its first value, its last value and the
/// step between them; the seismic wrappers describe inline, crossline and
/// vertical ranges with it and size their sample arrays by `getCount`.
///
/// A range is not normalised: `end` may lie below `start`, and `increment`
/// may be negative, zero, or point away from `end`. The three fields are
/// public and read directly by the classes that use ranges. A plain value:
/// copies share nothing, nothing locks; only `getCount` throws, for a range
/// whose count cannot be told.
class QVL_API qvl_NumericRange {
public:
    /// Start, end and increment 0.
    qvl_NumericRange();
    qvl_NumericRange(float start, float end, float increment);
    qvl_NumericRange(const qvl_NumericRange &other);
    qvl_NumericRange &operator=(const qvl_NumericRange &other);

    /// The number of values in the range: 0 for a zero increment; otherwise
    /// q = (end - start) / increment + 1, computed in double precision and
    /// then rounded to the nearest float, and the count is |q| rounded to the
    /// nearest integer, halves upward. Because of the absolute value every
    /// range has a count whatever the signs: 10 to 0 by -2 gives 6, 0 to 10
    /// by -2 gives 4. A q that is not finite (NaN or infinite fields), or
    /// whose count does not fit in an int, throws qvl_SystemException naming
    /// the range: such a range is never counted as empty.
    int getCount() const;

    float start;
    float end;
    float increment;
};

/// True when the starts are equal, the ends are equal and the increments
/// have the same magnitude, compared as floats: a NaN field equals nothing,
/// so such a range is unequal even to itself.
QVL_API bool operator==(const qvl_NumericRange &a, const qvl_NumericRange &b);

extern template class QVL_API qvl_Array<qvl_NumericRange>;

#endif
