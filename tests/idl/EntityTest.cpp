// EpEntity::Entity through its stubs: the data-store attributes and the
// write policy, identity, narrowing to every base, the event producer and
// the property-change payloads.
#include "ObjectModelTest.h"

#include <EpEntity.hh>
#include <EpServer.hh>

#include <cstring>

namespace qvl_idl_test {
namespace {
namespace entity_test {

// Adds no members: every test uses what it inherits from IdlTest, such as object<T>, requests,
// journalOf, journalOfTransient, argument and the control_ reference.
class EntityTest : public IdlTest {};

// One expected answer per fixture entity for each data-store attribute read in the loop below,
// plus whether dataStore must return a reference or nil.
struct DataRow {
    const char *entity;
    const char *storeName;
    const char *storeType;
    const char *storeInstallationName;
    const char *keyString;
    bool readOnly;
    bool storeless;
    EpDataStore::WritePolicy policy;
    bool needWrite;
    const char *lastModified;
    // True asks that dataStore be equivalent to the fixture object "northStore"; false asks for a
    // nil reference.
    bool hasStore;
};

TEST_F(EntityTest, DataAttributesAnswerTheFixture)
{
    // The rows cover a writable stored entity, a read-only stored one whose policy is WP_NEVER
    // with needWrite false, and a storeless one that answers empty names and has no store.
    const DataRow rows[] = {
        {"logTrace", "north", "LogStore", "north-inst", logTraceKeyText, false, false, EpDataStore::WP_ON_REQUEST, true,
         "2023-04-05 06:07:08 UTC", true},
        {"project", "north", "LogStore", "north-inst", projectKeyText, true, false, EpDataStore::WP_NEVER, false,
         "0000-00-00 00:00:00", true},
        {"scratch", "", "", "", "", false, true, EpDataStore::WP_AS_NEEDED, false, "", false},
    };
    for (const DataRow &row : rows) {
        // SCOPED_TRACE adds the row's entity name to every failure message, since one loop checks
        // all three rows.
        SCOPED_TRACE(row.entity);
        EpEntity::Entity_var entity = object<EpEntity::Entity>(row.entity);
        // ASSERT_FALSE returns from the whole test, so a nil reference also skips the rows after
        // this one.
        ASSERT_FALSE(CORBA::is_nil(entity.in()));
        // Assigning to text releases the string it held before, so the String_var can be reused
        // for each attribute.
        CORBA::String_var text = entity->storeName();
        EXPECT_STREQ(row.storeName, text.in());
        text = entity->storeType();
        EXPECT_STREQ(row.storeType, text.in());
        text = entity->storeInstallationName();
        EXPECT_STREQ(row.storeInstallationName, text.in());
        text = entity->keyString();
        EXPECT_STREQ(row.keyString, text.in());
        EXPECT_EQ(row.readOnly, entity->isReadOnly());
        EXPECT_EQ(row.storeless, entity->isStoreless());
        EXPECT_EQ(row.policy, entity->policy());
        EXPECT_EQ(row.needWrite, entity->needWrite());
        text = entity->getLastModifiedDate();
        EXPECT_STREQ(row.lastModified, text.in());

        // References are compared with _is_equivalent, because two references to one object need
        // not be the same pointer.
        EpDataStore::Store_var store = entity->dataStore();
        if (row.hasStore) {
            EpDataStore::Store_var northStore = object<EpDataStore::Store>("northStore");
            ASSERT_FALSE(CORBA::is_nil(store.in()));
            EXPECT_TRUE(store->_is_equivalent(northStore.in()));
        } else {
            EXPECT_TRUE(CORBA::is_nil(store.in()));
        }
    }
}

TEST_F(EntityTest, OperationsWithoutResultReachTheServer)
{
    // These operations return nothing, so the only sign that they ran is the server's count of
    // requests per object and operation.
    EpEntity::Entity_var entity = object<EpEntity::Entity>("logTrace");
    entity->writeChanges();
    entity->discardCachedData();
    entity->removeFromStore();
    // Each operation must have been counted exactly once; the streamed name says which one failed.
    for (const char *operation : {"writeChanges", "discardCachedData", "removeFromStore"})
        EXPECT_EQ(1u, requests("logTrace", operation)) << operation;
}

TEST_F(EntityTest, IdentityOwnerAndServer)
{
    EpEntity::Entity_var entity = object<EpEntity::Entity>("logTrace");
    DosTypes::UUID_var id = entity->id();
    // The UUID is compared byte for byte over the full size of the fixture's logTraceId array.
    EXPECT_EQ(0, std::memcmp(logTraceId, id.in(), sizeof logTraceId));

    EpBase::BaseObject_var owner = entity->owner();
    EpEntity::Entity_var project = object<EpEntity::Entity>("project");
    ASSERT_FALSE(CORBA::is_nil(owner.in()));
    // The owner of logTrace is the fixture's "project" entity, reached as a BaseObject.
    EXPECT_TRUE(owner->_is_equivalent(project.in()));

    // How the library finds the data server of an entity's project.
    EpServer::Server_var server = entity->server();
    // server() hands out the general Server type; it must narrow to DataServer, and its store name
    // must be the "north" that logTrace reports as its storeName.
    EpServer::DataServer_var dataServer = EpServer::DataServer::_narrow(server.in());
    ASSERT_FALSE(CORBA::is_nil(dataServer.in()));
    CORBA::String_var storeName = dataServer->getStoreName();
    EXPECT_STREQ("north", storeName.in());

    entity->activate();
    entity->deactivate();
    // activate and deactivate are checked only as having reached logTrace once each.
    EXPECT_EQ(1u, requests("logTrace", "activate"));
    EXPECT_EQ(1u, requests("logTrace", "deactivate"));
}

TEST_F(EntityTest, NarrowsToEveryBaseAndNothingElseNarrowsToIt)
{
    // objectNamed returns an untyped CORBA::Object, so every narrow below starts from the most
    // general reference.
    CORBA::Object_var entity = control_->objectNamed("logTrace");
    // Each narrow must succeed, one for Entity and one for each base listed; a nil result means
    // that interface was not recognised for logTrace.
    EXPECT_FALSE(CORBA::is_nil(EpEntity::Entity::_narrow(entity.in())));
    EXPECT_FALSE(CORBA::is_nil(EpEventService::EventProducer::_narrow(entity.in())));
    EXPECT_FALSE(CORBA::is_nil(CosPropertyService::PropertySetDef::_narrow(entity.in())));
    EXPECT_FALSE(CORBA::is_nil(EpDataStore::Data::_narrow(entity.in())));
    EXPECT_FALSE(CORBA::is_nil(EpBase::BaseObject::_narrow(entity.in())));
    EXPECT_FALSE(CORBA::is_nil(EpBase::Identity::_narrow(entity.in())));
    EXPECT_FALSE(CORBA::is_nil(CosLifeCycle::LifeCycleObject::_narrow(entity.in())));

    CORBA::Object_var store = control_->objectNamed("northStore");
    // A store must not narrow to Entity while it does narrow to EntityStore, which shows that
    // _narrow checks the type instead of accepting any reference.
    EXPECT_TRUE(CORBA::is_nil(EpEntity::Entity::_narrow(store.in())));
    EXPECT_FALSE(CORBA::is_nil(EpEntity::EntityStore::_narrow(store.in())));
    // Narrowing a nil reference gives nil rather than an exception.
    EXPECT_TRUE(CORBA::is_nil(EpEntity::Entity::_narrow(CORBA::Object::_nil())));
}

// An inherited operation, called through a reference narrowed to the
// entity, reaches the same object.
TEST_F(EntityTest, InheritedPropertySetOperationsReachTheServer)
{
    EpEntity::Entity_var entity = object<EpEntity::Entity>("logTrace");
    // The servant answers this operation with NO_IMPLEMENT; the request count shows that the call
    // still got to logTrace.
    EXPECT_THROW(entity->get_number_of_properties(), CORBA::NO_IMPLEMENT);
    EXPECT_EQ(1u, requests("logTrace", "get_number_of_properties"));
}

TEST_F(EntityTest, AnAcceptedWritePolicyIsReadBack)
{
    EpEntity::Entity_var entity = object<EpEntity::Entity>("logTrace");
    // The new policy must be readable right away through policy(), and the journal records the
    // argument as the enumerator's name.
    entity->setWritePolicy(EpDataStore::WP_IMMEDIATE);
    EXPECT_EQ(EpDataStore::WP_IMMEDIATE, entity->policy());
    const auto sent = journalOf(control_.in(), "logTrace", "setWritePolicy");
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("WP_IMMEDIATE", argument(sent[0], "policy"));

    // Setting a second policy shows that a later setting replaces an earlier one rather than only
    // the first being kept.
    entity->setWritePolicy(EpDataStore::WP_ON_REQUEST);
    EXPECT_EQ(EpDataStore::WP_ON_REQUEST, entity->policy());
}

TEST_F(EntityTest, ARefusedWritePolicyArrivesTypedWithThePolicy)
{
    EpEntity::Entity_var entity = object<EpEntity::Entity>("logTrace");
    try {
        // Reaching ADD_FAILURE means WP_NEVER was accepted; any exception other than the typed one
        // escapes the catch and fails the test.
        entity->setWritePolicy(EpDataStore::WP_NEVER);
        ADD_FAILURE() << "WP_NEVER accepted";
    } catch (const EpDataStore::UnsupportedWritePolicyException &e) {
        EXPECT_EQ(EpDataStore::WP_NEVER, e.policy);
        // Besides the name, the integer value of the enumerator is pinned, so the enum must arrive
        // with the same position it has in the IDL.
        EXPECT_EQ(3, static_cast<int>(e.policy));
        EXPECT_STREQ("The write policy WP_NEVER is not supported.", e.reason.in());
    }
    // A refused setting leaves the policy as it was before the call.
    EXPECT_EQ(EpDataStore::WP_ON_REQUEST, entity->policy());
}

// ---- Events ----

TEST_F(EntityTest, AConnectedConsumerReceivesTheEntitysEventsUntilItDisconnects)
{
    // A local consumer whose reference is given to the entity; received() returns the events it
    // has been pushed so far.
    HostedConsumer consumer;
    EpEntity::Entity_var entity = object<EpEntity::Entity>("logTrace");
    // The returned supplier stands for this one connection; disconnecting through it is what ends
    // delivery.
    CosNotifyComm::StructuredPushSupplier_var supplier = entity->connectStructuredPushConsumer(consumer.reference());
    ASSERT_FALSE(CORBA::is_nil(supplier.in()));
    const auto connected = journalOf(control_.in(), "logTrace", "connectStructuredPushConsumer");
    ASSERT_EQ(1u, connected.size());
    // The journal shows the consumer argument as "set" when it was not nil, and records a label
    // for the supplier that is used later to find that supplier's own requests.
    EXPECT_EQ("set", argument(connected[0], "consumer"));
    const std::string label = argument(connected[0], "supplier");

    CORBA::Any event;
    // pushEvent makes the fixture send this event from logTrace to whoever is connected;
    // structuredEvent builds it from a domain, a type name and no extra fields.
    event <<= structuredEvent("ExplorationProduction", "EpEntity::DATA_CHANGED", {});
    control_->pushEvent("logTrace", event);
    auto received = consumer.received();
    ASSERT_EQ(1u, received.size());
    EXPECT_STREQ("EpEntity::DATA_CHANGED", received[0].header.fixed_header.event_type.type_name.in());

    // The disconnect goes to the supplier object, not to the entity, so its request is looked up
    // by the supplier label recorded at connect time.
    supplier->disconnect_structured_push_supplier();
    const auto disconnected = journalOfTransient(control_.in(), "supplier", label);
    ASSERT_EQ(1u, disconnected.size());
    EXPECT_STREQ("disconnect_structured_push_supplier", disconnected[0].operation.in());

    // A push after disconnecting must not reach the consumer: the count stays at the one event
    // from before.
    control_->pushEvent("logTrace", event);
    EXPECT_EQ(1u, consumer.received().size());
    // The supplier went with its connection.
    EXPECT_THROW(supplier->disconnect_structured_push_supplier(), CORBA::OBJECT_NOT_EXIST);
}

TEST_F(EntityTest, ANilConsumerIsRefused)
{
    EpEntity::Entity_var entity = object<EpEntity::Entity>("logTrace");
    // The result is held in a _var inside EXPECT_THROW so that a returned supplier would still be
    // released if the call were accepted.
    EXPECT_THROW(CosNotifyComm::StructuredPushSupplier_var supplier =
                     entity->connectStructuredPushConsumer(CosNotifyComm::StructuredPushConsumer::_nil()),
                 CORBA::BAD_PARAM);
}

TEST_F(EntityTest, OnlyStructuredEventsArePushed)
{
    HostedConsumer consumer;
    EpEntity::Entity_var entity = object<EpEntity::Entity>("logTrace");
    CosNotifyComm::StructuredPushSupplier_var supplier = entity->connectStructuredPushConsumer(consumer.reference());
    CORBA::Any notAnEvent;
    notAnEvent <<= "just text";
    // An any holding a string instead of a structured event is refused with BAD_PARAM, and nothing
    // is delivered to the connected consumer.
    EXPECT_THROW(control_->pushEvent("logTrace", notAnEvent), CORBA::BAD_PARAM);
    EXPECT_TRUE(consumer.received().empty());
    // Ends the connection before the store is tried, so this consumer plays no part in the check
    // below.
    supplier->disconnect_structured_push_supplier();

    // A store sends no events of its own.
    CORBA::Any event;
    event <<= structuredEvent("ExplorationProduction", "x", {});
    // northStore refuses to push with NO_IMPLEMENT, even though the event itself is well formed.
    EXPECT_THROW(control_->pushEvent("northStore", event), CORBA::NO_IMPLEMENT);
}

// ---- Property-change payloads ----

EpEntity::PropertyDeleteDataSeq deleted(std::initializer_list<const char *> names)
{
    // Builds delete data that has only names set, in the order given.
    EpEntity::PropertyDeleteDataSeq seq;
    // The length is set first so that indexing below writes into elements that already exist.
    seq.length(static_cast<CORBA::ULong>(names.size()));
    CORBA::ULong i = 0;
    for (const char *name : names)
        seq[i++].name = name;
    return seq;
}

TEST_F(EntityTest, TheThreePayloadSequencesExtractOnlyAsThemselves)
{
    CORBA::Any any;
    any <<= deleted({"Owner", "Depth"});
    const EpEntity::PropertyChangeDataSeq *changes = nullptr;
    const EpEntity::PropertyCreateDataSeq *creations = nullptr;
    const EpEntity::PropertyDeleteDataSeq *deletions = nullptr;
    // The three payload sequences each have their own type code, so extraction succeeds only into
    // the type that was inserted; the pointers stay owned by the any.
    EXPECT_FALSE(any >>= changes);
    EXPECT_FALSE(any >>= creations);
    ASSERT_TRUE(any >>= deletions);
    ASSERT_EQ(2u, deletions->length());
    // Element 1 being "Depth" shows that the order of insertion is kept.
    EXPECT_STREQ("Depth", (*deletions)[1].name.in());

    CORBA::Any empty;
    // An empty sequence still carries its type code, so extraction succeeds with length 0; each
    // new assignment to empty frees the value held before, so pointers extracted from that value
    // must not be used afterwards.
    empty <<= EpEntity::PropertyChangeDataSeq();
    ASSERT_TRUE(empty >>= changes);
    EXPECT_EQ(0u, changes->length());
    empty <<= EpEntity::PropertyCreateDataSeq();
    ASSERT_TRUE(empty >>= creations);
    EXPECT_EQ(0u, creations->length());
    empty <<= EpEntity::PropertyDeleteDataSeq();
    ASSERT_TRUE(empty >>= deletions);
    EXPECT_EQ(0u, deletions->length());
}

// The road of a property event: the entity's event carries its sender and
// the payload in anys, which arrive with their own type codes.
TEST_F(EntityTest, APropertyDeleteEventArrivesAsDeleteDataOnly)
{
    HostedConsumer consumer;
    EpEntity::Entity_var entity = object<EpEntity::Entity>("logTrace");
    CosNotifyComm::StructuredPushSupplier_var supplier = entity->connectStructuredPushConsumer(consumer.reference());

    CosNotification::StructuredEvent event =
        structuredEvent("ExplorationProduction", "EpEntity::PROPERTY_DELETE_EVENT", {});
    // The header sequence must be given its length before index 0 can be written.
    event.header.variable_header.length(1);
    event.header.variable_header[0].name = "Sender";
    // The entity reference travels in the header as "Sender"; inserting an _ptr leaves the
    // caller's reference in place.
    event.header.variable_header[0].value <<= entity.in();
    event.filterable_data.length(1);
    event.filterable_data[0].name = "ChangedData";
    // The payload goes into the filterable data as "ChangedData", holding delete data for one
    // name.
    event.filterable_data[0].value <<= deleted({"Owner"});
    CORBA::Any pushed;
    pushed <<= event;
    control_->pushEvent("logTrace", pushed);
    // The event has already been delivered by the time pushEvent returns, so disconnecting before
    // reading received() loses nothing.
    supplier->disconnect_structured_push_supplier();

    const auto received = consumer.received();
    ASSERT_EQ(1u, received.size());
    EpEntity::Entity_ptr sender = EpEntity::Entity::_nil();
    // The sender comes back as an object reference that is equivalent to the entity that pushed
    // the event.
    ASSERT_TRUE(received[0].header.variable_header[0].value >>= sender);
    EXPECT_TRUE(sender->_is_equivalent(entity.in()));

    const CORBA::Any &payload = received[0].filterable_data[0].value;
    const EpEntity::PropertyChangeDataSeq *changes = nullptr;
    const EpEntity::PropertyDeleteDataSeq *deletions = nullptr;
    // After the trip, the payload's type code still tells delete data apart from change data.
    EXPECT_FALSE(payload >>= changes);
    ASSERT_TRUE(payload >>= deletions);
    ASSERT_EQ(1u, deletions->length());
    EXPECT_STREQ("Owner", (*deletions)[0].name.in());
}

} // namespace entity_test
} // namespace
} // namespace qvl_idl_test
