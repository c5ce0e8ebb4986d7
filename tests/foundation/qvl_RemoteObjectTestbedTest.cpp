// The remote-object base against a real remote object: the testbed over IIOP.
#include "tests/support/TestWrapper.h"

#include "TestbedClient.h"
#include "foundation/Orb.h"
#include "foundation/RemoteAccess.h"

#include <EpiProject.hh>

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace {
namespace remote_object_testbed_test {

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

    qvl_RemoteStub stub() const { return qvl_RemoteAccess::stubOf(project_.in()); }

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
    qvl_test::TestWrapper again(qvl_RemoteAccess::stubOf(typed.in()), true);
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

// The model of every wrapper class: three levels over a project reference,
// each reading through its own interface.
class ModelWrapperTest : public RemoteObjectTest {
protected:
    void SetUp() override
    {
        RemoteObjectTest::SetUp();
        domain_ = qvl_testbed_client::object<EpiProject::Project>("domainProject");
        ASSERT_FALSE(CORBA::is_nil(domain_.in()));
    }

    qvl_TestProject project() const { return qvl_TestProject(qvl_RemoteAccess::stubOf(domain_.in()), true); }

    EpiProject::Project_var domain_;
};

const std::array<unsigned char, 16> kDomainId = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                                 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10};

TEST_F(ModelWrapperTest, ReadsThroughEveryLevel)
{
    const qvl_TestProject troll = project();
    EXPECT_EQ(troll.getId(), kDomainId);
    EXPECT_STREQ(troll.getKeyString(), "<key store=\"north\" project=\"Troll\"/>");
    EXPECT_STREQ(troll.getStoreName(), "north");
    EXPECT_TRUE(troll.isReadOnly());
    EXPECT_STREQ(troll.getName(), "Troll");
    EXPECT_STREQ(troll.getDescription(), "North Sea field");
}

// The base level gets the reference as the very object the ORB's own upcast
// gives: a reinterpretation of the project's address would not be it.
TEST_F(ModelWrapperTest, BaseLevelSeesTheUpcastReference)
{
    const qvl_TestProject troll = project();
    const EpBase::BaseObject_ptr upcast = domain_.in();
    EXPECT_EQ(troll.typedReference(), static_cast<void *>(upcast));
    EXPECT_NE(static_cast<void *>(upcast), static_cast<void *>(domain_.in()))
        << "the interfaces lie at different addresses, so this test can tell a cast from a conversion";
}

TEST_F(ModelWrapperTest, CopiesAcrossLevelsKeepTheirCounts)
{
    qvl_TestEntity entity = project();
    qvl_TestWrapper base = entity;
    EXPECT_STREQ(entity.getStoreName(), "north");
    EXPECT_EQ(base.getId(), kDomainId);

    qvl_TestProject back = qvl_TestProject::narrow(base);
    ASSERT_FALSE(back.isNil());
    EXPECT_STREQ(back.getName(), "Troll");
    back = back;
    qvl_TestProject copy(back);
    back.giveBack();
    EXPECT_STREQ(copy.getName(), "Troll");

    qvl_TestWrapper plain(stub(), true);
    EXPECT_TRUE(qvl_TestProject::narrow(plain).isNil()) << "a base object that is no project narrows to nil";
    EXPECT_TRUE(qvl_TestProject::narrow(qvl_TestWrapper()).isNil());
}

TEST_F(ModelWrapperTest, WrongInterfaceIsRefusedByTheConversion)
{
    // A stub of a plain base object given to a project wrapper: its methods
    // fail through the convention instead of reading a wrong pointer.
    const qvl_TestProject wrong(stub(), true);
    EXPECT_EQ(wrong.getId(), kProjectId);
    try {
        wrong.getName();
        FAIL() << "no exception";
    } catch (const qvl_SystemException &e) {
        EXPECT_STREQ(e.message, "Couldn't return the project's name. ");
        ASSERT_EQ(e.trace.size(), 2u);
        EXPECT_STREQ(e.trace.get(0),
                     "Caught an qvl_SystemException exception in the qvl_TestProject::getName method. ");
        EXPECT_STREQ(e.trace.get(1), "qvl_TestProject holds no IDL:qvl.org/EpiProject/Project:1.0 reference.");
    }
}

TEST_F(ModelWrapperTest, IdlExceptionsFollowTheirRules)
{
    qvl_TestProject troll = project();
    try {
        troll.setDescription("A description longer than twenty bytes");
        FAIL() << "no exception";
    } catch (const qvl_UserException &e) {
        EXPECT_STREQ(e.message, "Couldn't set the project's description. ");
        ASSERT_EQ(e.trace.size(), 1u);
        EXPECT_TRUE(qvl_cppUtil::String(e.trace.get(0))
                        .startsWith("Caught an EpEntity::ValidationException exception in the "
                                    "qvl_TestProject::setDescription method. "));
    }
    troll.setDescription("Troll field");
    EXPECT_STREQ(troll.getDescription(), "Troll field");
}

// A wrapper assigned from a view of itself (made without `duplicate`) keeps
// the reference it held: were its own count given back before it took the
// view's, it would hold a freed proxy, which the copy below, the reads and
// the destructors would use again (the sanitizers report it). The wrapper
// holds the only count on its reference, so giving it back frees it.
TEST_F(ModelWrapperTest, AssignedFromAViewOfItselfKeepsItsReference)
{
    const auto onlyHolder = [] {
        EpiProject::Project_var fresh = qvl_testbed_client::object<EpiProject::Project>("domainProject");
        return qvl_TestProject(qvl_RemoteAccess::stubOf(fresh.in()), true);
    };
    struct Case {
        const char *how;
        std::function<void(qvl_TestProject &, const qvl_TestProject &)> assign;
    };
    const Case cases[] = {
        {"the class's assignment", [](qvl_TestProject &self, const qvl_TestProject &view) { self = view; }},
        {"a narrowing assignment",
         [](qvl_TestProject &self, const qvl_TestProject &view) {
             qvl_RemoteAccess::takeNarrowed<EpiProject::Project>(self, view);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        qvl_TestProject troll = onlyHolder();
        {
            const qvl_TestProject view(troll, false);
            c.assign(troll, view);
        }
        ASSERT_FALSE(troll.isNil());
        const qvl_TestProject copy(troll);
        EXPECT_STREQ(troll.getName(), "Troll");
        troll = qvl_TestProject();
        EXPECT_TRUE(troll.isNil());
        EXPECT_STREQ(copy.getName(), "Troll") << "the copy owns a count of its own";
    }
}

TEST_F(ModelWrapperTest, NullStubNamesTheMostDerivedClass)
{
    try {
        qvl_TestProject nothing(qvl_RemoteStub(), true);
        FAIL() << "no exception";
    } catch (const qvl_SystemException &e) {
        EXPECT_STREQ(e.message, "Trying to instantiate an qvl_TestProject using a NULL pointer.");
    }
}

} // namespace remote_object_testbed_test
} // namespace
