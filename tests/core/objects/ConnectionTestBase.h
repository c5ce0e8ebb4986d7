// Base of the tests of qvl_Connection against the testbed. The testbed's
// control object is reached through the library's own ORB, made afresh
// after every connection that shut the ORB down, so that no test holds a
// reference of a destroyed ORB.
#ifndef QVL_TESTS_CORE_CONNECTIONTESTBASE_H
#define QVL_TESTS_CORE_CONNECTIONTESTBASE_H

#include "tests/support/PublicFailure.h"
#include "tests/support/ScopedEnvironment.h"

#include "TestbedClient.h"
#include "util/AliasRegistration.h"
#include "foundation/Orb.h"

#include <qvl/qvl_Array.h>
#include <qvl/qvl_Exception.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qvl_test {

class ConnectionTestBase : public testing::Test {
protected:
    void SetUp() override
    {
        setEnvironment("QVL_HOST", std::string("127.0.0.1"));
        setEnvironment("QVL_PORT", std::to_string(qvl_testbed_client::port()));
        for (const char *name : {"OSAGENT_ADDR", "OSAGENT_PORT", "QVL_SHAREDSERVER_IOR", "QVL_HOME"})
            setEnvironment(name, std::nullopt);
        // What a default connection stores, so the control object can be
        // reached before the test makes its own.
        qvl_util::setConnectionArgs(qvl_cppUtil_Array<qvl_cppUtil::String>());
    }

    void TearDown() override
    {
        while (!environment_.empty()) // the latest first
            environment_.pop_back();
    }

    void setEnvironment(const std::string &name, const std::optional<std::string> &value)
    {
        environment_.push_back(std::make_unique<ScopedEnvironment>(name, value));
    }

    /// The testbed's control object, through the library's current ORB.
    static QvlTestbed::Control_ptr control()
    {
        CORBA::Object_var object =
            qvl_util::getOrb()->string_to_object(qvl_testbed_client::corbaloc("QVL_Testbed/Control").c_str());
        return QvlTestbed::Control::_narrow(object.in());
    }

    static CORBA::ULong requests(const char *target, const char *operation = "")
    {
        QvlTestbed::Control_var testbed = control();
        return testbed->requestCount(target, operation);
    }

    /// Makes the local account an alias of the fixture's user 7 (once per
    /// testbed: later calls find it registered).
    static void registerLocalAccount()
    {
        try {
            qvl_util::registerAlias(EpUser::qvAS_GLOBAL, "master.example", "tester", "Master-Pa55");
        } catch (const EpTypes::FailedOperationException &) {
            // Registered by an earlier test of this testbed.
        }
        control()->clearJournal();
    }

    static void stopUserServer()
    {
        QvlTestbed::Control_var testbed = control();
        testbed->killObject("profile");
        CORBA::Any nil;
        nil <<= EpUser::UserProfile::_nil();
        testbed->injectReply("profileRepository", "retrieve", nil, 0);
    }

    static void restartUserServer()
    {
        QvlTestbed::Control_var testbed = control();
        testbed->clearInjections();
        testbed->restartObject("profile");
    }

    static qvl_Array<qvl_cppUtil::String> noArguments() { return qvl_Array<qvl_cppUtil::String>(); }

private:
    std::vector<std::unique_ptr<ScopedEnvironment>> environment_;
};

} // namespace qvl_test

#endif
