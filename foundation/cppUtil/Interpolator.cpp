/*
 * Builds a piecewise-linear mapping from copied x and y tables. It needs at least two points and
 * is valid only when every x is finite and the x values move in one direction, equal neighbours
 * allowed. calculate sends each input through map, which finds the bracketing segment with xIndex
 * and extends the first or last segment outside the table. Arithmetic is done in double, and
 * results beyond float's range become infinities.
 */
#include <qvl/cppUtil/Interpolator.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>

namespace qvl_cppUtil {

namespace {

std::unique_ptr<float[]> copyOf(const float *from, unsigned n)
{
    std::unique_ptr<float[]> copy(new float[n]);
    std::copy(from, from + n, copy.get());
    return copy;
}

// A double result as a float; beyond the float range it becomes an
// infinity of its sign rather than an undefined conversion.
float toFloat(double r)
{
    if (r > static_cast<double>(FLT_MAX))
        return HUGE_VALF;
    if (r < -static_cast<double>(FLT_MAX))
        return -HUGE_VALF;
    return static_cast<float>(r);
}

} // namespace

Interpolator::Interpolator(const float *x, const float *y, unsigned count)
    : _n(count), _valid(false), _increasing(false)
{
    // With fewer than two points _n becomes 0 and _valid stays false, so calculate refuses every
    // call.
    if (count < 2 || x == nullptr || y == nullptr) {
        _n = 0;
        return;
    }
    _x = copyOf(x, count);
    _y = copyOf(y, count);
    bool rises = false;
    bool falls = false;
    bool finite = true;
    for (unsigned i = 0; i < count; ++i) {
        finite = finite && std::isfinite(_x[i]);
        if (i + 1 < count) {
            rises = rises || _x[i] < _x[i + 1];
            falls = falls || _x[i] > _x[i + 1];
        }
    }
    // rises != falls rejects x values that are all equal (neither flag) and x values that turn
    // back (both). For example, {1,2,2,3} is valid and increasing, while {1,3,2} is invalid.
    _valid = finite && rises != falls;
    _increasing = rises && !falls;
}

Interpolator::Interpolator(const Interpolator &other)
    : _x(other._x ? copyOf(other._x.get(), other._n) : nullptr),
      _y(other._y ? copyOf(other._y.get(), other._n) : nullptr), _n(other._n), _valid(other._valid),
      _increasing(other._increasing)
{
}

// The copy is built first, so a failing allocation leaves this object unchanged.
Interpolator &Interpolator::operator=(const Interpolator &other)
{
    if (this != &other) {
        Interpolator copy(other);
        _x = std::move(copy._x);
        _y = std::move(copy._y);
        _n = copy._n;
        _valid = copy._valid;
        _increasing = copy._increasing;
    }
    return *this;
}

Interpolator::~Interpolator() = default;

bool Interpolator::between(float v, float a, float b)
{
    return (a < v && v < b) || (b < v && v < a);
}

unsigned Interpolator::xIndex(float v) const
{
    const float *x = _x.get();
    auto notBeyond = [this, v](float xi) { return _increasing ? xi <= v : xi >= v; };
    // Gallop: move the bound forward by 1, 2, 4, ... while its x is not
    // beyond v, remembering the last position passed.
    std::size_t passed = 0;
    std::size_t step = 1;
    std::size_t bound = 1;
    // Example with x = 0..9 increasing and v = 5.5: passed becomes 1 then 3, bound stops at 7.
    // Halving then tries 5 (passed) and 6 (bound), so the result is 5.
    while (bound < _n && notBeyond(x[bound])) {
        passed = bound;
        step *= 2;
        bound = passed + step;
    }
    if (bound > _n)
        bound = _n;
    // Halve [passed, bound) until it holds one position; x[passed] is not
    // beyond v and x[bound] (when inside the table) is.
    while (bound - passed > 1) {
        const std::size_t middle = passed + (bound - passed) / 2;
        if (notBeyond(x[middle]))
            passed = middle;
        else
            bound = middle;
    }
    // Clamping to _n - 2 keeps p + 1 inside the table when v reaches the last x.
    return static_cast<unsigned>(std::min<std::size_t>(passed, _n - 2));
}

double Interpolator::map(float v) const
{
    const float *x = _x.get();
    const float *y = _y.get();
    const unsigned last = _n - 1;
    const double value = v;
    // Only values strictly inside the end points interpolate. An end point itself goes to the
    // branches below, which yield that end's y.
    if (between(v, x[0], x[last])) {
        const unsigned p = xIndex(v);
        return static_cast<double>(y[p]) +
               (static_cast<double>(y[p + 1]) - y[p]) * (value - x[p]) / (static_cast<double>(x[p + 1]) - x[p]);
    }
    // In a decreasing table, a v at or above x[0] lies before the first point, so the first
    // segment is extended.
    const bool first = _increasing ? v <= x[0] : v >= x[0];
    if (first) {
        // Equal first x values would divide by zero, so y[0] is returned instead.
        if (x[1] == x[0])
            return y[0];
        return static_cast<double>(y[0]) +
               (static_cast<double>(y[1]) - y[0]) / (static_cast<double>(x[1]) - x[0]) * (value - x[0]);
    }
    if (x[last - 1] == x[last])
        return y[last];
    return static_cast<double>(y[last]) + (static_cast<double>(y[last]) - y[last - 1]) /
                                              (static_cast<double>(x[last]) - x[last - 1]) * (value - x[last]);
}

bool Interpolator::calculate(const float *input, float *&output, bool useNull, float nullValue, unsigned count) const
{
    if (!_valid || count == 0 || input == nullptr)
        return false;
    std::unique_ptr<float[]> result(new float[count]);
    const double null = nullValue;
    // The tolerance is 0.1% of the null's size. Null -999 matches inputs within 0.999 of it, while
    // null 0 matches only exact zeros.
    const double tolerance = std::fabs(null * 0.001);
    for (unsigned i = 0; i < count; ++i) {
        const float v = input[i];
        if (useNull && std::fabs(static_cast<double>(v) - null) <= tolerance)
            result[i] = nullValue;
        else
            result[i] = toFloat(map(v));
    }
    // The caller owns the array and frees it with delete[]. On a false return, output is left
    // untouched.
    output = result.release();
    return true;
}

} // namespace qvl_cppUtil
