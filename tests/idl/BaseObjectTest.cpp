// EpBase::BaseObject through its stubs: identifier, owner, server.
#include "tests/support/IdlTest.h"

#include <EpBase.hh>

#include <cstring>

namespace qvl_idl_test {
namespace {
namespace base_object_test {

// The fixture adds nothing to IdlTest; every test reaches its objects by the served names
// "project" and "entity" and compares their ids with the fixture's projectId and entityId octets.
class BaseObjectTest : public IdlTest {};

TEST_F(BaseObjectTest, IdIsTheSixteenOctetsOfTheFixture)
{
    // Each pair is a served name and the octets its id must equal; the memcmp below reads exactly
    // 16 of them.
    const std::pair<const char *, const unsigned char *> cases[] = {
        {"project", projectId},
        {"entity", entityId},
    };
    for (const auto &entry : cases) {
        EpBase::BaseObject_var served = object<EpBase::BaseObject>(entry.first);
        ASSERT_FALSE(CORBA::is_nil(served.in()));
        DosTypes::UUID_var id = served->id();
        // Guards the literal 16 that every memcmp in the file relies on: a UUID of any other size
        // would make those comparisons cover the wrong span.
        static_assert(sizeof(DosTypes::UUID) == 16, "a UUID is 16 octets");
        EXPECT_EQ(0, std::memcmp(entry.second, id.in(), 16)) << entry.first;
    }
}

TEST_F(BaseObjectTest, NilOwnerStaysNil)
{
    EpBase::BaseObject_var project = object<EpBase::BaseObject>("project");
    // The project is owned by nothing, so its owner arrives as a nil reference rather than as an
    // exception.
    EpBase::BaseObject_var owner = project->owner();
    EXPECT_TRUE(CORBA::is_nil(owner.in()));
}

TEST_F(BaseObjectTest, OwnerIsTheOwningObject)
{
    EpBase::BaseObject_var entity = object<EpBase::BaseObject>("entity");
    EpBase::BaseObject_var owner = entity->owner();
    ASSERT_FALSE(CORBA::is_nil(owner.in()));
    // The owner is recognised by its id, which must be the project's, not by comparing references.
    DosTypes::UUID_var id = owner->id();
    EXPECT_EQ(0, std::memcmp(projectId, id.in(), 16));
}

TEST_F(BaseObjectTest, ServerIsTheSharedServerAndNilWhenThereIsNone)
{
    EpBase::BaseObject_var project = object<EpBase::BaseObject>("project");
    EpServer::Server_var server = project->server();
    ASSERT_FALSE(CORBA::is_nil(server.in()));
    // A ping that fails throws here, before the service name is read.
    server->ping();
    CORBA::String_var name = server->getServiceName();
    EXPECT_STREQ("SharedServices", name.in());

    EpBase::BaseObject_var entity = object<EpBase::BaseObject>("entity");
    EpServer::Server_var none = entity->server();
    EXPECT_TRUE(CORBA::is_nil(none.in()));
}

TEST_F(BaseObjectTest, NarrowingToABaseSendsNoRequest)
{
    EpBase::BaseObject_var entity = object<EpBase::BaseObject>("entity");
    // Clears the request journal so the expected zero counts only what the three narrows below
    // might send; they must decide from the reference alone.
    control_->clearJournal();

    EpBase::Identity_var identity = EpBase::Identity::_narrow(entity.in());
    EpBase::LifeCycleObject_var lifeCycle = EpBase::LifeCycleObject::_narrow(entity.in());
    CosLifeCycle::LifeCycleObject_var cosLifeCycle = CosLifeCycle::LifeCycleObject::_narrow(entity.in());
    EXPECT_FALSE(CORBA::is_nil(identity.in()));
    EXPECT_FALSE(CORBA::is_nil(lifeCycle.in()));
    EXPECT_FALSE(CORBA::is_nil(cosLifeCycle.in()));
    EXPECT_EQ(0u, requests("entity", ""));

    // The base parts call the same object.
    DosTypes::UUID_var id = identity->id();
    EXPECT_EQ(0, std::memcmp(entityId, id.in(), 16));
    lifeCycle->activate();
    lifeCycle->deactivate();
    // One request of each kind shows that each narrowed reference reaches the same served entity.
    EXPECT_EQ(1u, requests("entity", "_get_id"));
    EXPECT_EQ(1u, requests("entity", "activate"));
    EXPECT_EQ(1u, requests("entity", "deactivate"));
}

TEST_F(BaseObjectTest, NarrowingAnotherInterfaceGivesNil)
{
    EpBase::BaseObject_var entity = object<EpBase::BaseObject>("entity");
    EpServer::Server_var server = EpServer::Server::_narrow(entity.in());
    EXPECT_TRUE(CORBA::is_nil(server.in()));
    // Narrowing nil gives nil rather than throwing.
    EpBase::BaseObject_var nil = EpBase::BaseObject::_narrow(CORBA::Object::_nil());
    EXPECT_TRUE(CORBA::is_nil(nil.in()));
}

TEST_F(BaseObjectTest, StringifiedReferenceRoundTrips)
{
    EpBase::BaseObject_var entity = object<EpBase::BaseObject>("entity");
    CORBA::String_var text = orb()->object_to_string(entity.in());
    // A stringified reference starts with the IOR: prefix.
    ASSERT_EQ(0, std::strncmp("IOR:", text.in(), 4));

    CORBA::Object_var back = orb()->string_to_object(text.in());
    EpBase::BaseObject_var again = EpBase::BaseObject::_narrow(back.in());
    ASSERT_FALSE(CORBA::is_nil(again.in()));
    EXPECT_TRUE(again->_is_equivalent(entity.in()));
    DosTypes::UUID_var id = again->id();
    EXPECT_EQ(0, std::memcmp(entityId, id.in(), 16));
    CORBA::String_var textAgain = orb()->object_to_string(again.in());
    // Converting the re-read reference back gives identical text, so the round trip loses nothing.
    EXPECT_STREQ(text.in(), textAgain.in());
}

} // namespace base_object_test
} // namespace
} // namespace qvl_idl_test
