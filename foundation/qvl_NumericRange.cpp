#include <qvl/qvl_NumericRange.h>

#include <qvl/qvl_Exception.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <sstream>

qvl_NumericRange::qvl_NumericRange() : start(0.0f), end(0.0f), increment(0.0f) {}

qvl_NumericRange::qvl_NumericRange(float start_, float end_, float increment_)
    : start(start_), end(end_), increment(increment_)
{
}

qvl_NumericRange::qvl_NumericRange(const qvl_NumericRange &other) = default;
qvl_NumericRange &qvl_NumericRange::operator=(const qvl_NumericRange &other) = default;

namespace {

// "The range from 1000 to 1004 by 1e-09 " and what is wrong with it.
[[noreturn]] void refuseCount(const qvl_NumericRange &range, const char *why)
{
    std::ostringstream text;
    text << "The range from " << range.start << " to " << range.end << " by " << range.increment << ' ' << why;
    throw qvl_SystemException(text.str().c_str());
}

} // namespace

int qvl_NumericRange::getCount() const
{
    if (increment == 0.0f)
        return 0;
    const double q = (static_cast<double>(end) - static_cast<double>(start)) / static_cast<double>(increment) + 1.0;
    // A count that cannot be told is refused, never read as "no values": a
    // caller sizing an array by it would take the range for empty.
    if (!std::isfinite(q))
        refuseCount(*this, "has no count: its values are not finite numbers. ");
    // Converting a double beyond the float range to float is undefined, and
    // such a count would not fit an int anyway.
    if (std::fabs(q) > static_cast<double>(FLT_MAX))
        refuseCount(*this, "holds more values than an int counts. ");
    // The float rounding decides some counts: 0 to 1 by 0.4 gives 3.4999999627
    // in double precision, 3.5 as a float, and so 4 values.
    const float rounded = static_cast<float>(q);
    const double halfUp = std::fabs(static_cast<double>(rounded)) + 0.5;
    if (halfUp >= static_cast<double>(INT_MAX) + 1.0)
        refuseCount(*this, "holds more values than an int counts. ");
    return static_cast<int>(halfUp);
}

bool operator==(const qvl_NumericRange &a, const qvl_NumericRange &b)
{
    return a.start == b.start && a.end == b.end && std::fabs(a.increment) == std::fabs(b.increment);
}
