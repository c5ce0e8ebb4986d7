// The shared services' data-store event manager through its stubs, as the
// data-store change listener uses it: found through the shared server's
// factory finder, one registration per installation with an empty entity
// and query-type list, events sent to the matching registrations, and
// deregistration by the ids it returned.
#include "ObjectModelTest.h"

#include <CosLifeCycle.hh>
#include <EpEventService.hh>
#include <EpGeometry.hh>
#include <EpServer.hh>

namespace qvl_idl_test {
namespace {
namespace event_service_test {

// Helpers around the fixture object "eventMgr", called in the same way the data-store change
// listener calls it.
class EventServiceTest : public IdlTest {
protected:
    // Each call fetches a new typed reference to "eventMgr".
    EpEventService::DataStoreEventMgr_var manager() { return object<EpEventService::DataStoreEventMgr>("eventMgr"); }

    // Registers the consumer for one installation's projects, with empty entity and query-type
    // sequences, and copies the returned id into a std::string before the String_var frees it.
    std::string registerListener(const char *installation, std::initializer_list<const char *> projects,
                                 CosNotifyComm::StructuredPushConsumer_ptr consumer)
    {
        CORBA::String_var id = manager()->registerEventListener(
            installation, stringSeq(projects), DosTypes::StringSeq(), EpQuery::QueryTypeSeq(), consumer);
        return id.in();
    }

    // A null installation or project leaves that field out of the event; the test below shows that
    // an event naming neither reaches every registration.
    void push(const char *installation, const char *project)
    {
        std::vector<std::pair<std::string, std::string>> fields;
        if (installation)
            fields.emplace_back("DataStoreInstallationName", installation);
        if (project)
            fields.emplace_back("DataStoreProjectName", project);
        CORBA::Any event;
        event <<= structuredEvent("ExplorationProduction", "DataStoreChangeEvent", fields);
        control_->pushEvent("eventMgr", event);
    }
};

TEST_F(EventServiceTest, TheManagerIsFoundThroughTheSharedServer)
{
    EpServer::Server_var server = sharedServer();
    ASSERT_FALSE(CORBA::is_nil(server.in()));
    CosLifeCycle::FactoryFinder_var finder = server->getLocalFactoryFinder();
    CosLifeCycle::Factories_var factories =
        finder->find_factories(factoryKey({{EpEventService::_tc_DataStoreEventMgr->id(), "factory interface"}}));
    // Exactly one factory must answer, and it must be the same object as "eventMgr".
    ASSERT_EQ(1u, factories->length());
    EpEventService::DataStoreEventMgr_var found = EpEventService::DataStoreEventMgr::_narrow(factories[0].in());
    ASSERT_FALSE(CORBA::is_nil(found.in()));
    EXPECT_TRUE(found->_is_equivalent(manager().in()));
}

TEST_F(EventServiceTest, RegistrationsReceiveTheirInstallationsEventsUntilDeregistered)
{
    HostedConsumer north;
    HostedConsumer south;
    // The ids only have to be non-empty and distinct; nothing else about their form is relied on.
    const std::string northId = registerListener("north-inst", {"north", "east"}, north.reference());
    const std::string southId = registerListener("south-inst", {}, south.reference());
    EXPECT_FALSE(northId.empty());
    EXPECT_NE(northId, southId);

    // What the listener sends: its projects, no entities, no query types.
    const auto sent = journalOf(control_.in(), "eventMgr", "registerEventListener");
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ("north-inst", argument(sent[0], "dataSource"));
    // The journal writes a string sequence as its elements joined by commas, and an empty sequence
    // as an empty string.
    EXPECT_EQ("north,east", argument(sent[0], "projects"));
    EXPECT_EQ("", argument(sent[0], "entities"));
    EXPECT_EQ("", argument(sent[0], "queryTypes"));
    EXPECT_EQ("set", argument(sent[0], "consumer"));
    EXPECT_EQ("", argument(sent[1], "projects"));

    // Trace: north gets the first push and the last (west is not in its projects); south, which
    // registered no projects, gets the push for south-inst/west and the last; that makes two
    // events each.
    push("north-inst", "north");
    push("north-inst", "west"); // not a project of the registration
    push("south-inst", "west");
    push(nullptr, nullptr); // names nothing: every registration
    ASSERT_EQ(2u, north.received().size());
    ASSERT_EQ(2u, south.received().size());

    // Deregistration uses the ids that registration returned, and the journal keeps the order of
    // the calls.
    manager()->deregisterEventListener(northId.c_str());
    manager()->deregisterEventListener(southId.c_str());
    const auto ended = journalOf(control_.in(), "eventMgr", "deregisterEventListener");
    ASSERT_EQ(2u, ended.size());
    EXPECT_EQ(northId, argument(ended[0], "listener"));
    EXPECT_EQ(southId, argument(ended[1], "listener"));

    // After both deregistrations, an event meant for everyone reaches neither consumer: both
    // counts stay at 2.
    push(nullptr, nullptr);
    EXPECT_EQ(2u, north.received().size());
    EXPECT_EQ(2u, south.received().size());
}

TEST_F(EventServiceTest, SubscriptionsSumUpTheRegistrationsOfADataSource)
{
    HostedConsumer consumer;
    const std::string first = registerListener("north-inst", {"north"}, consumer.reference());
    // The same consumer registered twice gives two separate registrations for one data source.
    const std::string second = registerListener("north-inst", {"east", "north"}, consumer.reference());

    // The summary joins both registrations: the projects north and east in the order first seen,
    // north only once, allProjects false because each registration named projects, and entities
    // and query types unrestricted.
    EpEventService::DataStoreEventSubscriptions_var subscriptions = manager()->getEventSubscriptions("north-inst");
    EXPECT_STREQ("north-inst", subscriptions->dataSourceName.in());
    EXPECT_FALSE(subscriptions->allProjects);
    EXPECT_TRUE(subscriptions->allEntities);
    EXPECT_TRUE(subscriptions->allQueryTypes);
    ASSERT_EQ(2u, subscriptions->projects.length());
    EXPECT_STREQ("north", subscriptions->projects[0].in());
    EXPECT_STREQ("east", subscriptions->projects[1].in());
    EXPECT_EQ(0u, subscriptions->entities.length());
    EXPECT_EQ(0u, subscriptions->queryTypes.length());

    manager()->deregisterEventListener(first.c_str());
    manager()->deregisterEventListener(second.c_str());
    // With no registration left, the project list is empty and allProjects stays false.
    subscriptions = manager()->getEventSubscriptions("north-inst");
    EXPECT_EQ(0u, subscriptions->projects.length());
    EXPECT_FALSE(subscriptions->allProjects);
}

TEST_F(EventServiceTest, AnUnknownDataSourceOrANilConsumerIsRefusedTyped)
{
    HostedConsumer consumer;
    // Both refusals must arrive as FailedOperationException with a reason; any other exception
    // escapes the catch and fails the test.
    try {
        registerListener("nowhere", {}, consumer.reference());
        ADD_FAILURE() << "registered for an unknown data source";
    } catch (const EpTypes::FailedOperationException &e) {
        EXPECT_STREQ("Unknown data source 'nowhere'.", e.reason.in());
    }
    try {
        registerListener("north-inst", {}, CosNotifyComm::StructuredPushConsumer::_nil());
        ADD_FAILURE() << "registered a nil consumer";
    } catch (const EpTypes::FailedOperationException &e) {
        EXPECT_STREQ("A listener needs a consumer.", e.reason.in());
    }
}

TEST_F(EventServiceTest, DeregisteringAnUnknownIdIsHarmless)
{
    // An id that was never handed out is accepted without an exception, and the request still
    // reaches the manager once.
    manager()->deregisterEventListener("listener-0");
    EXPECT_EQ(1u, requests("eventMgr", "deregisterEventListener"));
}

TEST_F(EventServiceTest, MouseButtonPressedTravelsInAnAny)
{
    // Values are in member order: isButton1, isButton2, isButton3, isControlDown, isShiftDown,
    // alternating so that a swapped field would show.
    const EpEventService::MouseButtonPressed pressed = {true, false, true, false, true};
    CORBA::Any any;
    any <<= pressed;
    const EpEventService::MouseButtonPressed *back = nullptr;
    ASSERT_TRUE(any >>= back);
    EXPECT_TRUE(back->isButton1);
    EXPECT_FALSE(back->isButton2);
    EXPECT_TRUE(back->isButton3);
    EXPECT_FALSE(back->isControlDown);
    EXPECT_TRUE(back->isShiftDown);
}

TEST_F(EventServiceTest, TheTwoChangeTypesAreDistinct)
{
    CORBA::Any any;
    // The start values ADDED and CREATE_CTYPE differ from UPDATE_CTYPE, so a wrong extraction and
    // a missed one would both show.
    any <<= EpEventService::UPDATE_CTYPE;
    EpGeometry::ChangeType geometry = EpGeometry::ADDED;
    EXPECT_FALSE(any >>= geometry);
    EpEventService::ChangeType event = EpEventService::CREATE_CTYPE;
    ASSERT_TRUE(any >>= event);
    EXPECT_EQ(EpEventService::UPDATE_CTYPE, event);
    EXPECT_FALSE(EpEventService::_tc_ChangeType->equivalent(EpGeometry::_tc_ChangeType));
}

} // namespace event_service_test
} // namespace
} // namespace qvl_idl_test
