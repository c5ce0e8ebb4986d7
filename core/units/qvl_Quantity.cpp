/*
 * Implements six value types that attach a unit to a number or to an array of numbers: single
 * float and double quantities, flat float and double arrays, and a nested float array. Each type
 * defaults to the unitless unit, copies member by member, compares by value plus unit, and builds
 * its text through qvl_failure::run with a site naming the class. Shared helpers in the anonymous
 * namespace write the unit line, append array elements one per line and compare units by acronym.
 */
#include <qvl/qvl_Quantity.h>

#include "foundation/Failure.h"

// Explicit instantiations, so arrays of the single quantities are compiled here.
template class qvl_Array<qvl_FloatQuantity>;
template class qvl_Array<qvl_DoubleQuantity>;

namespace {

// The first line of every quantity's text.
qvl_cppUtil::String unitLine(const char *prefix, const qvl_Unit &unit)
{
    // The unitless unit is written as the qvl_Unit::unitless text rather than its acronym; any
    // other unit is written by acronym after the prefix.
    qvl_cppUtil::String text(prefix);
    text += unit.isUnitless() ? qvl_Unit::unitless : unit.getAcronym();
    return text;
}

template <class T>
void appendLines(qvl_cppUtil::String &text, const qvl_Array<T> &values)
{
    // Each element goes on its own line, preceded by a newline, so an empty array appends nothing;
    // e.g. {1.5, 2} adds "\n1.5\n2".
    const unsigned int n = values.size();
    for (unsigned int i = 0; i < n; ++i) {
        text += "\n";
        text << values[i];
    }
}

// Units are ordered by acronym text only, not by name or description.
bool acronymLess(const qvl_Unit &mine, const qvl_Unit &theirs)
{
    return mine.getAcronym() < theirs.getAcronym();
}

} // namespace

// qvl_FloatQuantity

qvl_FloatQuantity::qvl_FloatQuantity() : unit(qvl_Unit::getUnit(qvl_Unit::unitless)), value(0) {}
// A bare number takes the unitless unit, the same default as the no-argument constructor.
qvl_FloatQuantity::qvl_FloatQuantity(float given) : unit(qvl_Unit::getUnit(qvl_Unit::unitless)), value(given) {}
qvl_FloatQuantity::qvl_FloatQuantity(const qvl_Unit &givenUnit, float given) : unit(givenUnit), value(given) {}
qvl_FloatQuantity::qvl_FloatQuantity(const qvl_FloatQuantity &other) = default;
qvl_FloatQuantity &qvl_FloatQuantity::operator=(const qvl_FloatQuantity &other)
{
    if (&other != this) {
        unit = other.unit;
        value = other.value;
    }
    return *this;
}
qvl_FloatQuantity::~qvl_FloatQuantity() = default;

// Equal only when both the value and the unit match.
bool qvl_FloatQuantity::operator==(const qvl_FloatQuantity &other) const
{
    return value == other.value && unit == other.unit;
}

// True only when the value is smaller and the unit's acronym also sorts first; e.g. 1 m against 2
// km is false, since "m" does not sort before "km".
bool qvl_FloatQuantity::operator<(const qvl_FloatQuantity &other) const
{
    return value < other.value && acronymLess(unit, other.unit);
}

// The value follows the colon on the same line, with no separating space or newline.
qvl_cppUtil::String qvl_FloatQuantity::toString() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_FloatQuantity, toString, "Couldn't make a string of this qvl_FloatQuantity object. "), [&] {
            qvl_cppUtil::String text = unitLine("The qvl_FloatQuantity's unit is: ", unit);
            text += "\nThe qvl_FloatQuantity's value is:";
            text << value;
            return text;
        });
}

// qvl_DoubleQuantity

qvl_DoubleQuantity::qvl_DoubleQuantity() : unit(qvl_Unit::getUnit(qvl_Unit::unitless)), value(0) {}
qvl_DoubleQuantity::qvl_DoubleQuantity(double given) : unit(qvl_Unit::getUnit(qvl_Unit::unitless)), value(given) {}
qvl_DoubleQuantity::qvl_DoubleQuantity(const qvl_Unit &givenUnit, double given) : unit(givenUnit), value(given) {}
qvl_DoubleQuantity::qvl_DoubleQuantity(const qvl_DoubleQuantity &other) = default;
qvl_DoubleQuantity &qvl_DoubleQuantity::operator=(const qvl_DoubleQuantity &other)
{
    if (&other != this) {
        unit = other.unit;
        value = other.value;
    }
    return *this;
}
qvl_DoubleQuantity::~qvl_DoubleQuantity() = default;

bool qvl_DoubleQuantity::operator==(const qvl_DoubleQuantity &other) const
{
    return value == other.value && unit == other.unit;
}

bool qvl_DoubleQuantity::operator<(const qvl_DoubleQuantity &other) const
{
    return value < other.value && acronymLess(unit, other.unit);
}

// Unlike the float version, the value is written on a new line after the label.
qvl_cppUtil::String qvl_DoubleQuantity::toString() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_DoubleQuantity, toString, "Couldn't make a string of this qvl_DoubleQuantity object. "), [&] {
            qvl_cppUtil::String text = unitLine("The qvl_DoubleQuantity's unit is: ", unit);
            text += "\nThe qvl_DoubleQuantity's value is:\n";
            text << value;
            return text;
        });
}

// qvl_FloatQuantities

qvl_FloatQuantities::qvl_FloatQuantities() : unit(qvl_Unit::getUnit(qvl_Unit::unitless)) {}
qvl_FloatQuantities::qvl_FloatQuantities(const qvl_Array<float> &given)
    : unit(qvl_Unit::getUnit(qvl_Unit::unitless)), values(given)
{
}
qvl_FloatQuantities::qvl_FloatQuantities(const qvl_Unit &givenUnit, const qvl_Array<float> &given)
    : unit(givenUnit), values(given)
{
}
qvl_FloatQuantities::qvl_FloatQuantities(const qvl_FloatQuantities &other) = default;
qvl_FloatQuantities &qvl_FloatQuantities::operator=(const qvl_FloatQuantities &other)
{
    if (&other != this) {
        unit = other.unit;
        values = other.values;
    }
    return *this;
}
qvl_FloatQuantities::~qvl_FloatQuantities() = default;

bool qvl_FloatQuantities::operator==(const qvl_FloatQuantities &other) const
{
    return values == other.values && unit == other.unit;
}

// Arrays are ordered by element count, not by contents, and only when the unit acronym also sorts
// first.
bool qvl_FloatQuantities::operator<(const qvl_FloatQuantities &other) const
{
    return values.size() < other.values.size() && acronymLess(unit, other.unit);
}

// With no values the text ends at the label line, since appendLines adds nothing.
qvl_cppUtil::String qvl_FloatQuantities::toString() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_FloatQuantities, toString, "Couldn't make a string of this qvl_FloatQuantities object. "), [&] {
            qvl_cppUtil::String text = unitLine("The qvl_FloatQuantities' unit is: ", unit);
            text += "\nThe qvl_FloatQuantities' values are:";
            appendLines(text, values);
            return text;
        });
}

// qvl_DoubleQuantities

qvl_DoubleQuantities::qvl_DoubleQuantities() : unit(qvl_Unit::getUnit(qvl_Unit::unitless)) {}
qvl_DoubleQuantities::qvl_DoubleQuantities(const qvl_Array<double> &given)
    : unit(qvl_Unit::getUnit(qvl_Unit::unitless)), values(given)
{
}
qvl_DoubleQuantities::qvl_DoubleQuantities(const qvl_Unit &givenUnit, const qvl_Array<double> &given)
    : unit(givenUnit), values(given)
{
}
qvl_DoubleQuantities::qvl_DoubleQuantities(const qvl_DoubleQuantities &other) = default;
qvl_DoubleQuantities &qvl_DoubleQuantities::operator=(const qvl_DoubleQuantities &other)
{
    if (&other != this) {
        unit = other.unit;
        values = other.values;
    }
    return *this;
}
qvl_DoubleQuantities::~qvl_DoubleQuantities() = default;

bool qvl_DoubleQuantities::operator==(const qvl_DoubleQuantities &other) const
{
    return values == other.values && unit == other.unit;
}

// Same count-and-acronym ordering as the float arrays.
bool qvl_DoubleQuantities::operator<(const qvl_DoubleQuantities &other) const
{
    return values.size() < other.values.size() && acronymLess(unit, other.unit);
}

qvl_cppUtil::String qvl_DoubleQuantities::toString() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_DoubleQuantities, toString, "Couldn't make a string of this qvl_DoubleQuantities object. "), [&] {
            qvl_cppUtil::String text = unitLine("The qvl_DoubleQuantities' unit is: ", unit);
            text += "\nThe qvl_DoubleQuantities' values are:";
            appendLines(text, values);
            return text;
        });
}

// qvl_FloatQuantitiesSeq

qvl_FloatQuantitiesSeq::qvl_FloatQuantitiesSeq() : unit(qvl_Unit::getUnit(qvl_Unit::unitless)) {}
qvl_FloatQuantitiesSeq::qvl_FloatQuantitiesSeq(const qvl_Array<qvl_Array<float>> &given)
    : unit(qvl_Unit::getUnit(qvl_Unit::unitless)), values(given)
{
}
qvl_FloatQuantitiesSeq::qvl_FloatQuantitiesSeq(const qvl_Unit &givenUnit, const qvl_Array<qvl_Array<float>> &given)
    : unit(givenUnit), values(given)
{
}
qvl_FloatQuantitiesSeq::qvl_FloatQuantitiesSeq(const qvl_FloatQuantitiesSeq &other) = default;
qvl_FloatQuantitiesSeq &qvl_FloatQuantitiesSeq::operator=(const qvl_FloatQuantitiesSeq &other)
{
    if (&other != this) {
        unit = other.unit;
        values = other.values;
    }
    return *this;
}
qvl_FloatQuantitiesSeq::~qvl_FloatQuantitiesSeq() = default;

bool qvl_FloatQuantitiesSeq::operator==(const qvl_FloatQuantitiesSeq &other) const
{
    return values == other.values && unit == other.unit;
}

// Only the outer count is compared; inner array lengths play no part.
bool qvl_FloatQuantitiesSeq::operator<(const qvl_FloatQuantitiesSeq &other) const
{
    return values.size() < other.values.size() && acronymLess(unit, other.unit);
}

// Each inner array gets an index line followed by its values one per line; e.g. {{1, 2}, {3}}
// yields "\nIndex: 0 , values: \n1\n2\nIndex: 1 , values: \n3" after the unit line.
qvl_cppUtil::String qvl_FloatQuantitiesSeq::toString() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_FloatQuantitiesSeq, toString, "Couldn't make a string of this qvl_FloatQuantitiesSeq object. "),
        [&] {
            qvl_cppUtil::String text = unitLine("The qvl_FloatQuantitiesSeq's unit is: ", unit);
            const unsigned int n = values.size();
            for (unsigned int i = 0; i < n; ++i) {
                text += "\nIndex: ";
                text << i;
                text += " , values: ";
                appendLines(text, values[i]);
            }
            return text;
        });
}
