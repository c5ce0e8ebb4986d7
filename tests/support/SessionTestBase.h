// Base of the session and project tests: the testbed of session_fixture.json
// reached through the connection road (the user profile of the local
// account, its session manager), wrappers of the fixture's objects, and the
// journal of what the servers received.
#ifndef QVL_TESTS_SUPPORT_SESSIONTESTBASE_H
#define QVL_TESTS_SUPPORT_SESSIONTESTBASE_H

#include "PublicFailure.h"
#include "IdlTest.h"
#include "RoadTest.h"

#include "foundation/RemoteAccess.h"

#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_Project.h>
#include <qvl/qvl_ProjectSet.h>
#include <qvl/qvl_Session.h>

#include <EpCoordinateService.hh>
#include <EpProject.hh>
#include <EpSession.hh>
#include <EpiProject.hh>

#include <string>
#include <vector>

namespace qvl_test {

using Texts = std::vector<std::string>;

inline Texts textsOf(const qvl_Array<qvl_cppUtil::String> &array)
{
    Texts texts;
    for (unsigned int i = 0; i < array.size(); ++i)
        texts.emplace_back(array[i].value());
    return texts;
}

class SessionTestBase : public RoadTest {
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        registerLocalAccount();
    }

    /// A wrapper of the fixture's object `name`, holding its own reference.
    template <class Wrapper, class Interface>
    static Wrapper wrapperOf(const char *name)
    {
        typename Interface::_var_type reference = qvl_testbed_client::object<Interface>(name);
        return Wrapper(qvl_RemoteAccess::stubOf(reference.in()), true);
    }

    static qvl_Session session(const char *name) { return wrapperOf<qvl_Session, EpSession::Session>(name); }
    static qvl_ProjectSet projectSet(const char *name)
    {
        return wrapperOf<qvl_ProjectSet, EpProject::ProjectSet>(name);
    }
    static qvl_Project project(const char *name) { return wrapperOf<qvl_Project, EpiProject::Project>(name); }
    static qvl_CoordSystem system(const char *name)
    {
        return wrapperOf<qvl_CoordSystem, EpCoordinateService::System>(name);
    }

    /// The name of the system a wrapper holds; "nil" for none.
    static std::string systemName(const qvl_CoordSystem &cs)
    {
        if (cs.isNil())
            return "nil";
        return cs.getName().value();
    }

    /// The requests of `operation` that `target` received.
    std::vector<QvlTestbed::Request> received(const char *target, const char *operation)
    {
        return qvl_idl_test::journalOf(control_.in(), target, operation);
    }
};

} // namespace qvl_test

#endif
