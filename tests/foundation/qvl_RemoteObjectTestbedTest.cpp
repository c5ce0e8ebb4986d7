// The remote-object base against a real remote object: the testbed over IIOP.
#include "tests/foundation/TestWrapper.h"

#include "TestbedClient.h"
#include "foundation/Orb.h"

#include <gtest/gtest.h>

#include <array>

namespace {

const std::array<unsigned char, 16> kProjectId = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                                  0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};

class RemoteObjectTest : public testing::Test {
protected:
    void SetUp() override
    {
        qvl_util::setConnectionArgs(qvl_cppUtil_Array<qvl_cppUtil::String>());
        project_ = qvl_testbed_client::object<EpBase::BaseObject>("project");
        ASSERT_FALSE(CORBA::is_nil(project_.in()));
    }

    qvl_RemoteStub stub() const { return qvl_RemoteStub(project_.in()); }

    EpBase::BaseObject_var project_;
};

TEST_F(RemoteObjectTest, WrapperReadsThroughItsReference)
{
    qvl_test::TestWrapper wrapper(stub(), true);
    EXPECT_FALSE(wrapper.isNil());
    EXPECT_EQ(wrapper.getId(), kProjectId);
    EXPECT_EQ(wrapper.stub(), stub());
}

TEST_F(RemoteObjectTest, StringifiedReferenceRoundTrips)
{
    qvl_test::TestWrapper wrapper(stub(), true);
    const qvl_cppUtil::String ior = wrapper.getIor();
    EXPECT_TRUE(ior.startsWith("IOR:"));

    CORBA::Object_var back = qvl_testbed_client::orb()->string_to_object(ior.value());
    EpBase::BaseObject_var typed = EpBase::BaseObject::_narrow(back.in());
    qvl_test::TestWrapper again(qvl_RemoteStub(typed.in()), true);
    EXPECT_EQ(again.getId(), kProjectId);
}

// Each wrapper built with `duplicate` owns one count and gives it back once:
// the sanitizers catch a count given back twice (the proxy would be used
// after it was freed) when the last holder, project_, releases its own.
TEST_F(RemoteObjectTest, CopiesOwnTheirOwnCount)
{
    {
        qvl_test::TestWrapper original(stub(), true);
        qvl_test::TestWrapper copy(original);
        qvl_test::TestWrapper assigned;
        assigned = original;
        assigned = assigned;
        original.giveBack();
        EXPECT_TRUE(original.isNil());
        EXPECT_EQ(copy.getId(), kProjectId);
        EXPECT_EQ(assigned.getId(), kProjectId);
    }
    {
        // Without `duplicate` a wrapper is a view: it gives nothing back.
        qvl_test::TestWrapper view(stub(), false);
        view.giveBack();
        EXPECT_FALSE(view.isNil()) << "a wrapper that owns no count stays as it was";
    }
    EXPECT_EQ(qvl_test::TestWrapper(stub(), true).getId(), kProjectId);
}

TEST_F(RemoteObjectTest, NullStubIsRefused)
{
    try {
        qvl_test::TestWrapper wrapper(qvl_RemoteStub(), true);
        FAIL() << "no exception";
    } catch (const qvl_SystemException &e) {
        EXPECT_STREQ(e.message, "Trying to instantiate an qvl_TestWrapper using a NULL pointer.");
    }
}

TEST_F(RemoteObjectTest, RemoteFailureBecomesASystemException)
{
    QvlTestbed::Control_var control = qvl_testbed_client::control();
    control->killObject("project");
    qvl_test::TestWrapper wrapper(stub(), true);
    try {
        wrapper.getId();
        ADD_FAILURE() << "no exception";
    } catch (const qvl_SystemException &e) {
        EXPECT_STREQ(e.message, "Couldn't return the id of this object. ");
        ASSERT_EQ(e.trace.size(), 1u);
        EXPECT_STREQ(e.trace.get(0), "Caught a CORBA::Exception exception in the qvl_TestWrapper::getId method. ");
    }
    control->restartObject("project");
}

} // namespace
