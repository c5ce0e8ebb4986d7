// The positional parameters of an attribute query as they travel: one
// EpQuery::DataValue per parameter, parameter n at element n - 1.
#ifndef QVL_CORE_ATTRIBUTEQUERYPARAMETERS_H
#define QVL_CORE_ATTRIBUTEQUERYPARAMETERS_H

#include <qvl/cppUtil/String.h>

#include <EpQuery.hh>

namespace qvl_util {

class AttributeQueryParameters {
public:
    EpQuery::DataValueSeq values;
};

/// The value as the 32-bit IDL long it travels in. Throws
/// qvl_UserException when it does not fit: a value is refused, never cut.
CORBA::Long queryLong(long value);
/// The same for the 32-bit IDL unsigned long.
CORBA::ULong queryULong(unsigned long value);

/// The text form of one parameter value (see
/// qvl_AttributeQuery::getParameterStringValue).
qvl_cppUtil::String parameterText(const EpQuery::DataValue &value);

} // namespace qvl_util

#endif
