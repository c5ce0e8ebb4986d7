/*
 * Holds the four coefficients of a conversion between two unit acronyms. It also supplies the
 * qvl_Unit transform functions that apply those coefficients to one value, or to an array of float
 * or double. The conversion is the rational formula in Coefficients::apply, evaluated in the
 * precision of the value type. Equality and ordering use only the two acronyms.
 */
#include <qvl/qvl_Unit.h>
#include <qvl/qvl_UnitFactors.h>

#include "foundation/FreshArray.h"
#include "foundation/Failure.h"

// Every coefficient is zero and there are no acronyms, so applying these factors divides zero by
// zero.
qvl_UnitFactors::qvl_UnitFactors() : _a(0), _b(0), _c(0), _d(0) {}

qvl_UnitFactors::qvl_UnitFactors(const qvl_cppUtil::String &fromAcronym, const qvl_cppUtil::String &targetAcronym,
                                 double a, double b, double c, double d)
    : _fromAcronym(fromAcronym), _targetAcronym(targetAcronym), _a(a), _b(b), _c(c), _d(d)
{
}

qvl_UnitFactors::qvl_UnitFactors(const qvl_cppUtil::String &fromAcronym, const qvl_cppUtil::String &targetAcronym)
    : _fromAcronym(fromAcronym), _targetAcronym(targetAcronym), _a(0), _b(0), _c(0), _d(0)
{
}

qvl_UnitFactors::qvl_UnitFactors(const qvl_UnitFactors &other) = default;

qvl_UnitFactors &qvl_UnitFactors::operator=(const qvl_UnitFactors &other)
{
    if (&other != this) {
        _fromAcronym = other._fromAcronym;
        _targetAcronym = other._targetAcronym;
        _a = other._a;
        _b = other._b;
        _c = other._c;
        _d = other._d;
    }
    return *this;
}

qvl_UnitFactors::~qvl_UnitFactors() = default;

// The coefficients are ignored: factors with the same two acronyms are equal whatever their
// numbers.
bool qvl_UnitFactors::operator==(const qvl_UnitFactors &other) const
{
    return _fromAcronym == other._fromAcronym && _targetAcronym == other._targetAcronym;
}

bool qvl_UnitFactors::operator<(const qvl_UnitFactors &other) const
{
    // True only when both acronyms are less than those of other.
    return _fromAcronym < other._fromAcronym && _targetAcronym < other._targetAcronym;
}

qvl_cppUtil::String qvl_UnitFactors::toString() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_UnitFactors, toString, "Couldn't make a string of this qvl_UnitFactors object. "), [&] {
            qvl_cppUtil::String text("a: ");
            text << _a;
            text += "\nb: ";
            text << _b;
            text += "\nc: ";
            text << _c;
            text += "\nd: ";
            text << _d;
            text += "\n\nfromAcronym: ";
            text += _fromAcronym;
            text += "\ntargetAcronym: ";
            text += _targetAcronym;
            return text;
        });
}

// The conversion formula, in the precision of T; the float form works on
// coefficients rounded to float, so float and array-of-float results agree.
namespace {

template <class T>
struct Coefficients {
    T a, b, c, d;
    explicit Coefficients(const qvl_UnitFactors &f)
        : a(static_cast<T>(f.getA())), b(static_cast<T>(f.getB())), c(static_cast<T>(f.getC())),
          d(static_cast<T>(f.getD()))
    {
    }
    // Example: a=0, b=1000, c=1, d=0 maps 2 to (0 + 2000) / (1 + 0) = 2000. A nonzero d also makes
    // the denominator depend on x. A zero denominator gives infinity or NaN under floating point
    // rather than an exception.
    T apply(T x) const { return (a + b * x) / (c + d * x); }
};

template <class T>
qvl_Array<T> transformAll(const qvl_Array<T> &values, const qvl_UnitFactors &factors)
{
    // The coefficients are converted to T once, outside the loop.
    const Coefficients<T> k(factors);
    const qvl_Array<T> source(values); // keeps the elements alive while they are read
    const unsigned int n = source.size();
    qvl_util::FreshArray<T> result(n);
    // An empty input returns the empty fresh array before any element pointer is taken.
    if (n == 0)
        return result;
    const T *from = qvl_util::elementsOf(source);
    T *to = result.elements();
    // Writes straight into the fresh array's storage, one output for each input, in the same
    // order.
    for (unsigned int i = 0; i < n; ++i)
        to[i] = k.apply(from[i]);
    return result;
}

} // namespace

float qvl_Unit::transform(float value, const qvl_UnitFactors &factors)
{
    return Coefficients<float>(factors).apply(value);
}

double qvl_Unit::transform(double value, const qvl_UnitFactors &factors)
{
    return Coefficients<double>(factors).apply(value);
}

qvl_Array<float> qvl_Unit::transform(const qvl_Array<float> &values, const qvl_UnitFactors &factors)
{
    return transformAll(values, factors);
}

qvl_Array<double> qvl_Unit::transform(const qvl_Array<double> &values, const qvl_UnitFactors &factors)
{
    return transformAll(values, factors);
}
