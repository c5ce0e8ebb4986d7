// The fixture's units by name, and quantities in them, for the tests whose
// values carry their unit.
#ifndef QVL_TESTS_IDL_QUANTITIES_H
#define QVL_TESTS_IDL_QUANTITIES_H

#include "tests/support/IdlTest.h"

#include <EpUnitOfMeasureService.hh>
#include <EpiTypes.hh>

namespace qvl_idl_test {

inline EpUnitOfMeasureService::Unit_var unit(const char *name)
{
    return served<EpUnitOfMeasureService::Unit>(name);
}

// `value` as a double in the fixture's unit `unitName`.
inline EpiTypes::DataQuantity quantity(double value, const char *unitName)
{
    EpiTypes::DataQuantity result;
    result.value.doubleValue(value);
    result.measure = unit(unitName)._retn();
    return result;
}

} // namespace qvl_idl_test

#endif
