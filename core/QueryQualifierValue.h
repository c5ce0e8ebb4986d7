// The form a query qualifier's value is sent in, for the attribute query
// that puts qualifiers on its remote query.
#ifndef QVL_CORE_QUERYQUALIFIERVALUE_H
#define QVL_CORE_QUERYQUALIFIERVALUE_H

#include <qvl/qvl_QueryQualifier.h>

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

} // namespace qvl_util

#endif
