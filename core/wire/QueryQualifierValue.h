// The form a query qualifier's value is sent in, for the attribute query
// that puts qualifiers on its remote query.
#ifndef QVL_CORE_QUERYQUALIFIERVALUE_H
#define QVL_CORE_QUERYQUALIFIERVALUE_H

#include <qvl/qvl_QueryQualifier.h>

#include "foundation/FreshArray.h"

#include <EpQuery.hh>

#include <cstdint>
#include <string>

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

/// Whether `value` fits the 32-bit IDL long it travels in (a long of this
/// platform has 64 bits): values that do not are refused, never cut.
inline bool fitsQueryLong(long value)
{
    return value >= INT32_MIN && value <= INT32_MAX;
}
/// The same for the 32-bit IDL unsigned long.
inline bool fitsQueryULong(unsigned long value)
{
    return value <= UINT32_MAX;
}

/// The text forms of query values (parameters and result columns):
/// "TRUE"/"FALSE", numbers as printf's %lf, %f, %ld and %lu write them,
/// points as "[x = 1.000000, y = 2.000000, z = 3.000000]", texts as they
/// are. Of any length: nothing is cut.
std::string queryValueText(CORBA::Boolean value);
std::string queryValueText(CORBA::Double value);
std::string queryValueText(CORBA::Float value);
std::string queryValueText(CORBA::Long value);
std::string queryValueText(CORBA::ULong value);
std::string queryValueText(const EpTypes::Point &value);
inline std::string queryValueText(const char *text)
{
    return text != nullptr ? text : "";
}

/// The elements' texts separated by ", ".
template <class Sequence>
std::string joinedQueryValueText(const Sequence &values)
{
    std::string text;
    for (CORBA::ULong i = 0; i < values.length(); ++i) {
        if (i != 0)
            text += ", ";
        text += queryValueText(values[i]);
    }
    return text;
}

/// "[", the elements' texts separated by ", ", "]".
template <class Sequence>
std::string bracketedQueryValueText(const Sequence &values)
{
    return "[" + joinedQueryValueText(values) + "]";
}

} // namespace qvl_util

#endif
