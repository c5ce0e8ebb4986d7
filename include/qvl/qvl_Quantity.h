// Quantities: numbers paired with their unit of measure.
#ifndef QVL_QUANTITY_H
#define QVL_QUANTITY_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Unit.h>

/// Plain values with public fields. Copies copy the unit (with a reference
/// of its own) and share the arrays copy-on-write. Without a unit, a
/// quantity is in the dimensionless unit, which the constructors fetch with
/// qvl_Unit::getUnit("unitless"): they throw what that throws (no unit
/// service, for instance). Convert with qvl_Unit::transform.
///
/// `operator==`: equal values (numbers compare numerically, so a NaN is
/// never equal; arrays element by element) and equal unit acronyms.
/// `operator<`: the value (for arrays, the element count) is less and the
/// unit's acronym is less. A quantity shared between threads needs the
/// caller's own lock.
class QVL_API qvl_FloatQuantity {
public:
    qvl_FloatQuantity();
    explicit qvl_FloatQuantity(float value);
    qvl_FloatQuantity(const qvl_Unit &unit, float value);
    qvl_FloatQuantity(const qvl_FloatQuantity &other);
    qvl_FloatQuantity &operator=(const qvl_FloatQuantity &other);
    virtual ~qvl_FloatQuantity();

    bool operator==(const qvl_FloatQuantity &other) const;
    bool operator<(const qvl_FloatQuantity &other) const;
    /// "The qvl_FloatQuantity's unit is: <acronym or unitless>", a line
    /// break, "The qvl_FloatQuantity's value is:<value>". Throws
    /// "Couldn't make a string of this qvl_FloatQuantity object. ".
    qvl_cppUtil::String toString() const;

    qvl_Unit unit;
    float value;
};

class QVL_API qvl_DoubleQuantity {
public:
    qvl_DoubleQuantity();
    explicit qvl_DoubleQuantity(double value);
    qvl_DoubleQuantity(const qvl_Unit &unit, double value);
    qvl_DoubleQuantity(const qvl_DoubleQuantity &other);
    qvl_DoubleQuantity &operator=(const qvl_DoubleQuantity &other);
    virtual ~qvl_DoubleQuantity();

    bool operator==(const qvl_DoubleQuantity &other) const;
    bool operator<(const qvl_DoubleQuantity &other) const;
    /// Three lines: "The qvl_DoubleQuantity's unit is: <acronym or
    /// unitless>", "The qvl_DoubleQuantity's value is:", the value.
    /// Throws "Couldn't make a string of this qvl_DoubleQuantity object. ".
    qvl_cppUtil::String toString() const;

    qvl_Unit unit;
    double value;
};

class QVL_API qvl_FloatQuantities {
public:
    qvl_FloatQuantities();
    explicit qvl_FloatQuantities(const qvl_Array<float> &values);
    qvl_FloatQuantities(const qvl_Unit &unit, const qvl_Array<float> &values);
    qvl_FloatQuantities(const qvl_FloatQuantities &other);
    qvl_FloatQuantities &operator=(const qvl_FloatQuantities &other);
    ~qvl_FloatQuantities();

    bool operator==(const qvl_FloatQuantities &other) const;
    bool operator<(const qvl_FloatQuantities &other) const;
    /// "The qvl_FloatQuantities' unit is: <acronym or unitless>", then
    /// "The qvl_FloatQuantities' values are:" and one line per value.
    /// Throws "Couldn't make a string of this qvl_FloatQuantities object. ".
    qvl_cppUtil::String toString() const;

    qvl_Unit unit;
    qvl_Array<float> values;
};

class QVL_API qvl_DoubleQuantities {
public:
    qvl_DoubleQuantities();
    explicit qvl_DoubleQuantities(const qvl_Array<double> &values);
    qvl_DoubleQuantities(const qvl_Unit &unit, const qvl_Array<double> &values);
    qvl_DoubleQuantities(const qvl_DoubleQuantities &other);
    qvl_DoubleQuantities &operator=(const qvl_DoubleQuantities &other);
    virtual ~qvl_DoubleQuantities();

    bool operator==(const qvl_DoubleQuantities &other) const;
    bool operator<(const qvl_DoubleQuantities &other) const;
    /// As qvl_FloatQuantities' text, with "qvl_DoubleQuantities". Throws
    /// "Couldn't make a string of this qvl_DoubleQuantities object. ".
    qvl_cppUtil::String toString() const;

    qvl_Unit unit;
    qvl_Array<double> values;
};

/// Arrays of float arrays in one unit; there is no conversion for them.
class QVL_API qvl_FloatQuantitiesSeq {
public:
    qvl_FloatQuantitiesSeq();
    explicit qvl_FloatQuantitiesSeq(const qvl_Array<qvl_Array<float>> &values);
    qvl_FloatQuantitiesSeq(const qvl_Unit &unit, const qvl_Array<qvl_Array<float>> &values);
    qvl_FloatQuantitiesSeq(const qvl_FloatQuantitiesSeq &other);
    qvl_FloatQuantitiesSeq &operator=(const qvl_FloatQuantitiesSeq &other);
    ~qvl_FloatQuantitiesSeq();

    bool operator==(const qvl_FloatQuantitiesSeq &other) const;
    /// The count of inner arrays is less and the unit's acronym is less.
    bool operator<(const qvl_FloatQuantitiesSeq &other) const;
    /// "The qvl_FloatQuantitiesSeq's unit is: <acronym or unitless>", then
    /// per inner array i "Index: <i> , values: " and one line per value.
    /// Throws "Couldn't make a string of this qvl_FloatQuantitiesSeq object. ".
    qvl_cppUtil::String toString() const;

    qvl_Unit unit;
    qvl_Array<qvl_Array<float>> values;
};

extern template class QVL_API qvl_Array<qvl_FloatQuantity>;
extern template class QVL_API qvl_Array<qvl_DoubleQuantity>;

#endif
