// Base of the connection-road tests against the testbed (which the test
// main resets to its fixture's state before every test): the shared
// services named by QVL_HOST and QVL_PORT, and no other way to them.
#ifndef QVL_TESTS_SUPPORT_ROADTEST_H
#define QVL_TESTS_SUPPORT_ROADTEST_H

#include "InAny.h"
#include "ScopedEnvironment.h"

#include "TestbedClient.h"
#include "util/AliasRegistration.h"
#include "util/LocalAccount.h"
#include "foundation/Orb.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qvl_test {

class RoadTest : public testing::Test {
protected:
    void SetUp() override
    {
        control_ = qvl_testbed_client::control();
        ASSERT_FALSE(CORBA::is_nil(control_.in()));

        setEnvironment("QVL_HOST", std::string("127.0.0.1"));
        setEnvironment("QVL_PORT", std::to_string(qvl_testbed_client::port()));
        for (const char *name : {"OSAGENT_ADDR", "OSAGENT_PORT", "QVL_SHAREDSERVER_IOR", "QVL_HOME"})
            setEnvironment(name, std::nullopt);
        qvl_util::setConnectionArgs(qvl_cppUtil_Array<qvl_cppUtil::String>());
    }

    void TearDown() override
    {
        while (!environment_.empty()) // the latest first
            environment_.pop_back();
    }

    /// Sets (or clears) a variable until the test ends.
    void setEnvironment(const std::string &name, const std::optional<std::string> &value)
    {
        environment_.push_back(std::make_unique<ScopedEnvironment>(name, value));
    }

    CORBA::ULong requests(const char *target, const char *operation = "")
    {
        return control_->requestCount(target, operation);
    }

    /// The journal as "target.operation" texts, in order.
    std::vector<std::string> journal()
    {
        QvlTestbed::RequestSeq_var requests = control_->journal();
        std::vector<std::string> result;
        for (CORBA::ULong i = 0; i < requests->length(); ++i)
            result.push_back(std::string(requests[i].target.in()) + "." + requests[i].operation.in());
        return result;
    }

    /// The stringified reference of the fixture's object `name`.
    std::string iorOf(const char *name)
    {
        CORBA::Object_var object = control_->objectNamed(name);
        CORBA::String_var ior = qvl_testbed_client::orb()->object_to_string(object.in());
        return ior.in();
    }

    template <class Exception>
    void injectException(const char *target, const char *operation, const Exception &error, CORBA::ULong times = 1)
    {
        control_->injectException(target, operation, qvl_test::inAny(error), times);
    }

    /// Makes the local account an alias of the fixture's user 7 (once per
    /// testbed: later calls find it registered).
    void registerLocalAccount()
    {
        try {
            qvl_util::registerAlias(EpUser::qvAS_GLOBAL, "master.example", "tester", "Master-Pa55");
        } catch (const EpTypes::FailedOperationException &) {
            // Registered by an earlier test of this testbed: make sure.
            EpUser::AliasService_var aliases = qvl_testbed_client::object<EpUser::AliasService>("aliasService");
            EpUser::AliasInfo local;
            qvl_util::getLocalIdentity(local);
            EpUser::UserInfo_var user = aliases->getUserByLogin(local);
            ASSERT_EQ(user->ID, 7);
        }
        control_->clearJournal();
    }

    /// What a stopped user server looks like: its profile gone, and the
    /// repository no longer handing it out.
    void stopUserServer()
    {
        control_->killObject("profile");
        CORBA::Any nil;
        nil <<= EpUser::UserProfile::_nil();
        control_->injectReply("profileRepository", "retrieve", nil, 0);
    }

    void restartUserServer()
    {
        control_->clearInjections();
        control_->restartObject("profile");
    }

    QvlTestbed::Control_var control_;

private:
    std::vector<std::unique_ptr<ScopedEnvironment>> environment_;
};

} // namespace qvl_test

#endif
