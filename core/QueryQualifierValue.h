// The form a query qualifier's value is sent in, for the attribute query
// that puts qualifiers on its remote query.
#ifndef QVL_CORE_QUERYQUALIFIERVALUE_H
#define QVL_CORE_QUERYQUALIFIERVALUE_H

#include <qvl/qvl_QueryQualifier.h>

#include "foundation/FreshArray.h"

#include <EpQuery.hh>

namespace qvl_util {

/// The value a qualifier owns: the union the servers receive unchanged.
class QueryQualifierValue {
public:
    EpQuery::DataValue value;
};

/// Reads a qualifier's value without copying it.
class QueryQualifierAccess {
public:
    /// The held value, or null when the qualifier has none. Valid until the
    /// qualifier's value is replaced or the qualifier is destroyed.
    static const EpQuery::DataValue *value(const qvl_QueryQualifier &qualifier)
    {
        return qualifier._value ? &qualifier._value->value : nullptr;
    }

    /// The qualifier as it is sent: its name and a copy of its value. A
    /// qualifier without value travels as the union's null value.
    static EpQuery::QueryQualifier toIdl(const qvl_QueryQualifier &qualifier)
    {
        EpQuery::QueryQualifier result;
        const char *name = qualifier._name.value();
        result.name = name != nullptr ? name : "";
        if (qualifier._value)
            result.value = qualifier._value->value;
        else
            result.value._default();
        return result;
    }
};

// The values of query sequences (qualifier values and result columns) as
// the library's values, and back.
inline bool fromQueryElement(CORBA::Boolean value)
{
    return value != 0;
}
inline double fromQueryElement(CORBA::Double value)
{
    return value;
}
inline float fromQueryElement(CORBA::Float value)
{
    return value;
}
inline long fromQueryElement(CORBA::Long value)
{
    return value;
}
inline unsigned long fromQueryElement(CORBA::ULong value)
{
    return value;
}
inline qvl_CoordPoint fromQueryElement(const EpTypes::Point &value)
{
    return qvl_CoordPoint(value.x, value.y, value.z);
}
template <class Element>
qvl_cppUtil::String fromQueryElement(const Element &text) // a string element
{
    return qvl_cppUtil::String(static_cast<const char *>(text));
}

/// A new array with the elements of `sequence`, in order, written in one
/// pass.
template <class T, class Sequence>
qvl_Array<T> arrayFromQuerySequence(const Sequence &sequence)
{
    const CORBA::ULong n = sequence.length();
    FreshArray<T> result(n);
    T *elements = n == 0 ? nullptr : result.elements();
    for (CORBA::ULong i = 0; i < n; ++i)
        elements[i] = fromQueryElement(sequence[i]);
    return result;
}

} // namespace qvl_util

#endif
