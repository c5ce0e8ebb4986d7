#include <qvl/qvl_NumericRange.h>

#include <cfloat>
#include <climits>
#include <cmath>

qvl_NumericRange::qvl_NumericRange() : start(0.0f), end(0.0f), increment(0.0f) {}

qvl_NumericRange::qvl_NumericRange(float start_, float end_, float increment_)
    : start(start_), end(end_), increment(increment_)
{
}

qvl_NumericRange::qvl_NumericRange(const qvl_NumericRange &other) = default;
qvl_NumericRange &qvl_NumericRange::operator=(const qvl_NumericRange &other) = default;

int qvl_NumericRange::getCount() const
{
    if (increment == 0.0f)
        return 0;
    const double q = (static_cast<double>(end) - static_cast<double>(start)) / static_cast<double>(increment) + 1.0;
    // Converting a double beyond the float range to float is undefined, and
    // such a count would not fit an int anyway.
    if (!std::isfinite(q) || std::fabs(q) > static_cast<double>(FLT_MAX))
        return 0;
    // The float rounding decides some counts: 0 to 1 by 0.4 gives 3.4999999627
    // in double precision, 3.5 as a float, and so 4 values.
    const float rounded = static_cast<float>(q);
    const double halfUp = std::fabs(static_cast<double>(rounded)) + 0.5;
    if (halfUp >= static_cast<double>(INT_MAX) + 1.0)
        return 0;
    return static_cast<int>(halfUp);
}

bool operator==(const qvl_NumericRange &a, const qvl_NumericRange &b)
{
    return a.start == b.start && a.end == b.end && std::fabs(a.increment) == std::fabs(b.increment);
}
