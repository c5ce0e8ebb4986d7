// What the project, session and query tests share: the objects of
// project_query_fixture.json they all start from, and a trip of a value
// through the wire inside an any.
#ifndef QVL_TESTS_IDL_PROJECTQUERYTEST_H
#define QVL_TESTS_IDL_PROJECTQUERYTEST_H

#include "tests/support/IdlTest.h"

#include <EpSession.hh>
#include <EpUser.hh>

namespace qvl_idl_test {

// The data key of the fixture's Troll project.
inline const char *const trollKey = "<key store=\"north\" project=\"Troll\"/>";

class ProjectQueryTest : public IdlTest {
protected:
    // Every test acts as alice, the profile that owns most of the fixture.
    void SetUp() override
    {
        IdlTest::SetUp();
        if (HasFatalFailure())
            return;
        alice_ = object<EpUser::UserProfile>("alice");
        ASSERT_FALSE(CORBA::is_nil(alice_.in()));
    }

    // Whether `reference` is the fixture's object `name`, served as an
    // Interface.
    template <class Interface>
    bool is(CORBA::Object_ptr reference, const char *name)
    {
        typename Interface::_var_type served = object<Interface>(name);
        return !CORBA::is_nil(reference) && reference->_is_equivalent(served.in());
    }

    // The value after a trip through the wire inside an any, held as the
    // value of a session property for the while.
    CORBA::Any *echo(const CORBA::Any &value)
    {
        EpSession::Session_var session = object<EpSession::Session>("morningSession");
        session->define_property("echo", value);
        CORBA::Any_var back = session->get_property_value("echo");
        session->delete_property("echo");
        return back._retn();
    }

    EpUser::UserProfile_var alice_;
};

} // namespace qvl_idl_test

#endif
