// What the coordinate-service and unit-service tests share: telling the
// fixture's objects of coordinate_unit_fixture.json apart, and the key
// arguments their servants journal.
#ifndef QVL_TESTS_IDL_COORDINATEUNITTEST_H
#define QVL_TESTS_IDL_COORDINATEUNITTEST_H

#include "tests/support/IdlTest.h"

#include <EpUnitOfMeasureService.hh>

#include <string>

namespace qvl_idl_test {

// The unit's acronym, empty for nil.
inline std::string acronym(EpUnitOfMeasureService::Unit_ptr unit)
{
    if (CORBA::is_nil(unit))
        return std::string();
    CORBA::String_var text = unit->acronym();
    return text.in();
}

class CoordinateUnitTest : public IdlTest {
protected:
    // Whether `reference` denotes the fixture's object `name`.
    static bool denotes(CORBA::Object_ptr reference, const char *name)
    {
        if (CORBA::is_nil(reference))
            return false;
        CORBA::Object_var served = object<CORBA::Object>(name);
        return reference->_is_equivalent(served.in());
    }

    // The key arguments the latest request of `operation` to `target`
    // arrived with; none when it received no such request.
    ArgumentList arguments(const char *target, const char *operation)
    {
        const auto received = journalOf(control_.in(), target, operation);
        return received.empty() ? ArgumentList() : argumentList(received.back());
    }
};

} // namespace qvl_idl_test

#endif
