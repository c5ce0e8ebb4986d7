// The shared parts of the object-model tests, and how exceptions of the
// object-model modules reach a caller of the stubs: each declared one
// typed with its members, wherever it stands in the raises clause; an
// undeclared one as CORBA::UNKNOWN.
#include "ObjectModelTest.h"

#include <CosCollection.hh>
#include <EpCollection.hh>
#include <EpDataStore.hh>
#include <EpEntity.hh>
#include <EpEventService.hh>
#include <EpGeometry.hh>

// After the stubs, whose exceptions its tables put into anys (see there).
#include "tests/support/InjectionTable.h"

#include <cstdlib>

namespace qvl_idl_test {
namespace {
namespace object_model_test {

// The testbed calls back the consumers this program hosts: like the
// testbed, the program's ORB listens on the loopback only. Set before the
// ORB is made, which reads its options from the environment too.
const bool loopbackOnly = [] {
    // Runs during static initialization of this file, before main and so before any test creates
    // the ORB. The last argument 0 keeps a value already in the environment, so a run can still
    // choose its own endpoint; the empty port after the final colon leaves the port for the ORB to
    // pick.
    setenv("ORBendPoint", "giop:tcp:127.0.0.1:", 0);
    return true;
}();

} // namespace object_model_test
} // namespace

// Called by the ORB on its dispatch threads whenever the testbed pushes; each event is copied onto
// the end of events_, so the vector keeps arrival order.
void RecordingConsumer::push_structured_event(const CosNotification::StructuredEvent &event)
{
    // The test thread reads through received() while pushes may still arrive on other threads, so
    // both sides take the same mutex.
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(event);
}

// Disconnecting leaves the recorded events in place, so a test can still read them after the
// producer lets go of this consumer.
void RecordingConsumer::disconnect_structured_push_consumer() {}

// Subscription changes announced by a supplier are accepted and not recorded.
void RecordingConsumer::offer_change(const CosNotification::EventTypeSeq &, const CosNotification::EventTypeSeq &) {}

// Returns a copy taken under the lock, so the caller can inspect it while more events arrive;
// mutex_ is mutable so this const reader can still lock it.
std::vector<CosNotification::StructuredEvent> RecordingConsumer::received() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
}

// Needs the client ORB to exist already. servant_ holds the new RecordingConsumer by reference
// count; the steps below make it reachable, and reference_ is what a test hands to the testbed as
// the consumer to call back.
HostedConsumer::HostedConsumer() : servant_(new RecordingConsumer)
{
    // The root POA of the same ORB whose endpoint the environment setting above restricts to the
    // loopback.
    CORBA::Object_var object = qvl_testbed_client::orb()->resolve_initial_references("RootPOA");
    poa_ = PortableServer::POA::_narrow(object.in());
    PortableServer::POAManager_var manager = poa_->the_POAManager();
    // A POA manager starts out holding, which queues incoming requests; without activating it,
    // pushes from the testbed would never be dispatched to the servant.
    manager->activate();
    // The root POA assigns the object id itself; it is kept so the destructor can deactivate
    // exactly this object.
    id_ = poa_->activate_object(servant_.in());
    // Assigning to the Object_var releases the root POA reference it held before.
    object = poa_->id_to_reference(id_.in());
    // Narrowed once here so reference() can hand out a typed consumer without a cast at each use.
    reference_ = CosNotifyComm::StructuredPushConsumer::_narrow(object.in());
}

HostedConsumer::~HostedConsumer()
{
    // Deactivation drops the POA's own hold on the servant; servant_ then releases its reference
    // when the member destructors run. If the ORB has already shut down the call throws, and the
    // exception is swallowed because a destructor must not throw.
    try {
        poa_->deactivate_object(id_.in());
    } catch (const CORBA::Exception &) {
        // Already gone with the ORB.
    }
}

// Builds the event locally, with no request. For fields {{"depth", "12"}, {"unit", "m"}} the event
// carries two filterable entries in that order, each value a string inside an any.
CosNotification::StructuredEvent structuredEvent(const char *domain, const char *type,
                                                 const std::vector<std::pair<std::string, std::string>> &fields)
{
    CosNotification::StructuredEvent event;
    event.header.fixed_header.event_type.domain_name = domain;
    event.header.fixed_header.event_type.type_name = type;
    // The event name stays empty; only the domain and type name identify the kind of event.
    event.header.fixed_header.event_name = "";
    // The sequence is sized first so that the loop writes into existing entries; the cast narrows
    // size_t to the IDL unsigned long length.
    event.filterable_data.length(static_cast<CORBA::ULong>(fields.size()));
    for (CORBA::ULong i = 0; i < event.filterable_data.length(); ++i) {
        // Assigning a const char* to a string member copies the text, so the entry does not depend
        // on the vector's strings once the function returns.
        event.filterable_data[i].name = fields[i].first.c_str();
        // Inserting a const char* puts an unbounded IDL string into the any, again as a copy.
        event.filterable_data[i].value <<= fields[i].second.c_str();
    }
    return event;
}

namespace {
namespace object_model_test {

// Asks the logTrace object for its key by calling key() on it, so the value is whatever the
// testbed reports rather than a key built here.
EpDataStore::DataKey logTraceKey()
{
    EpDataStore::DataKey_var key = served<EpDataStore::Data>("logTrace")->key();
    // The DataKey_var owns the returned key; returning key.in() copies the structure into the
    // result before the _var frees its own.
    return key.in();
}

// Two cases inject different exceptions into setWritePolicy and make the same call, so the call
// lives in one named function that both entries share.
void askForImmediateWrites()
{
    served<EpDataStore::Data>("logTrace")->setWritePolicy(EpDataStore::WP_IMMEDIATE);
}

// Each entry gives, in order, the case name, the object and operation the exception is injected
// into, the exception built by holding, the call that should meet it, and the expected arrival
// built by is, with an optional check of its members. Entries named First, Second or Third put the
// injected exception at that place in the operation's raises list.
const ExceptionCase cases[] = {
  // ---- Declared: typed, with their members ----
  {"StoreExceptionWithNilStoreAndEmptyKey", "logTrace", "writeChanges",
   holding([] {
     // A nil store and a default-constructed DataKey, so the check below sees how empty members
     // come back: empty strings and an any whose type code is tk_null.
     return EpDataStore::StoreException("disk full", "volume north",
                                        EpDataStore::Store::_nil(),
                                        EpDataStore::DataKey());
   }),
   [] { served<EpDataStore::Data>("logTrace")->writeChanges(); },
   is<EpDataStore::StoreException>([](const EpDataStore::StoreException& e) {
     EXPECT_STREQ("disk full", e.reason.in());
     EXPECT_STREQ("volume north", e.detail.in());
     EXPECT_TRUE(CORBA::is_nil(e.dataStore.in()));
     EXPECT_STREQ("", e.key.store.name.in());
     EXPECT_STREQ("", e.key.factoryType.in());
     // type() returns a new type code reference, released by the _var; tk_null shows the empty any
     // arrived empty and was not turned into another kind.
     CORBA::TypeCode_var type = e.key.key.type();
     EXPECT_EQ(CORBA::tk_null, type->kind());
   })},
  {"StoreExceptionWithStoreAndKey", "logTrace", "removeFromStore",
   holding([] {
     // A real reference and the real key of logTrace, so the check below can compare both with
     // what the server itself reports.
     EpDataStore::Store_var store = served<EpDataStore::Store>("northStore");
     return EpDataStore::StoreException("locked", "by another session", store.in(),
                                        logTraceKey());
   }),
   [] { served<EpDataStore::Data>("logTrace")->removeFromStore(); },
   is<EpDataStore::StoreException>([](const EpDataStore::StoreException& e) {
     EXPECT_STREQ("locked", e.reason.in());
     EXPECT_STREQ("by another session", e.detail.in());
     EpDataStore::Store_var store = served<EpDataStore::Store>("northStore");
     // Asserted first because the next line calls through dataStore. _is_equivalent compares the
     // objects referred to, since the decoded reference need not be the same pointer as the one
     // from served.
     ASSERT_FALSE(CORBA::is_nil(e.dataStore.in()));
     EXPECT_TRUE(e.dataStore->_is_equivalent(store.in()));
     const QvlTestbed::LogTraceKey* key = nullptr;
     // Extraction succeeds only when the any's type code matches LogTraceKey; the pointer stays
     // owned by the any inside e.
     ASSERT_TRUE(e.key.key >>= key);
     // The id lies above 2^53, so equality here shows the 64-bit value crossed the wire exactly
     // and not through a double.
     EXPECT_EQ(logId, key->logId);
   })},
  {"StoreExceptionOfLastModifiedDate", "logTrace", "getLastModifiedDate",
   holding([] {
     return EpDataStore::StoreException("no date", "", EpDataStore::Store::_nil(),
                                        EpDataStore::DataKey());
   }),
   [] { CORBA::String_var date = served<EpDataStore::Data>("logTrace")->getLastModifiedDate(); },
   is<EpDataStore::StoreException>([](const EpDataStore::StoreException& e) {
     EXPECT_STREQ("no date", e.reason.in());
   })},
  {"StoreExceptionSecondForSetWritePolicy", "logTrace", "setWritePolicy",
   holding([] {
     return EpDataStore::StoreException("store is read-only", "",
                                        EpDataStore::Store::_nil(), EpDataStore::DataKey());
   }),
   askForImmediateWrites,
   is<EpDataStore::StoreException>([](const EpDataStore::StoreException& e) {
     EXPECT_STREQ("store is read-only", e.reason.in());
   })},
  {"UnsupportedWritePolicyFirstForSetWritePolicy", "logTrace", "setWritePolicy",
   holding([] {
     // The policy in the exception differs from the WP_IMMEDIATE the call asks for, so the check
     // sees the value the server sent and not an echo of the argument.
     return EpDataStore::UnsupportedWritePolicyException("not now", EpDataStore::WP_AS_NEEDED);
   }),
   askForImmediateWrites,
   is<EpDataStore::UnsupportedWritePolicyException>(
     [](const EpDataStore::UnsupportedWritePolicyException& e) {
       EXPECT_STREQ("not now", e.reason.in());
       EXPECT_EQ(EpDataStore::WP_AS_NEEDED, e.policy);
     })},
  {"BadArgumentsSecondForGetNotes", "logTrace", "getNotes",
   holding([] { return EpTypes::BadArgumentsException("no such tag"); }),
   [] { CORBA::String_var notes = served<EpEntity::Entity>("logTrace")->getNotes("x"); },
   is<EpTypes::BadArgumentsException>([](const EpTypes::BadArgumentsException& e) {
     EXPECT_STREQ("no such tag", e.reason.in());
   })},
  {"StoreExceptionOfDataKeyToString", "northStore", "dataKeyToString",
   holding([] {
     return EpDataStore::StoreException("offline", "", EpDataStore::Store::_nil(),
                                        EpDataStore::DataKey());
   }),
   [] {
     CORBA::String_var text =
       served<EpDataStore::Store>("northStore")->dataKeyToString(EpDataStore::DataKey());
   },
   is<EpDataStore::StoreException>([](const EpDataStore::StoreException& e) {
     EXPECT_STREQ("offline", e.reason.in());
   })},
  {"StoreExceptionOfReadProperties", "northStore", "readProperties",
   holding([] {
     return EpDataStore::StoreException("offline", "", EpDataStore::Store::_nil(),
                                        EpDataStore::DataKey());
   }),
   [] {
     // This entry passes no check to is, so only the exception's type is compared; the same
     // operation returns further down with an undeclared exception.
     CosPropertyService::Properties_var properties =
       served<EpEntity::EntityStore>("northStore")
         ->readProperties(EpDataStore::DataKey(), DosTypes::StringSeq());
   },
   is<EpDataStore::StoreException>()},
  {"KeyConversionOfCreateFromKeyString", "dataFactory", "createFromKeyString",
   holding([] {
     // The four arguments are the failure type, reason, detail and key text that the check below
     // reads back from e.why.
     return keyConversionFailure(EpTypes::KEY_INVALID_FORMAT, "not XML", "line 1", "<key");
   }),
   [] {
     EpDataStore::Data_var data = served<EpDataStore::ExistingDataFactory>("dataFactory")
                                    ->createFromKeyString("<key", EpSession::Session::_nil());
   },
   is<EpTypes::KeyConversionException>([](const EpTypes::KeyConversionException& e) {
     EXPECT_EQ(EpTypes::KEY_INVALID_FORMAT, e.why.type);
     EXPECT_STREQ("not XML", e.why.reason.in());
     EXPECT_STREQ("line 1", e.why.detail.in());
     EXPECT_STREQ("<key", e.why.key.in());
   })},
  {"StoreExceptionOfCreateData", "dataFactory", "createData",
   holding([] {
     return EpDataStore::StoreException("gone", "", EpDataStore::Store::_nil(),
                                        EpDataStore::DataKey());
   }),
   [] {
     EpDataStore::Data_var data =
       served<EpDataStore::ExistingDataFactory>("dataFactory")
         ->createData(EpDataStore::DataKey(), EpSession::Session::_nil());
   },
   is<EpDataStore::StoreException>()},
  {"FailedOperationOfRegisterEventListener", "eventMgr", "registerEventListener",
   holding([] { return EpTypes::FailedOperationException("manager busy"); }),
   [] {
     CORBA::String_var id =
       served<EpEventService::DataStoreEventMgr>("eventMgr")
         ->registerEventListener("north-inst", DosTypes::StringSeq(), DosTypes::StringSeq(),
                                 EpQuery::QueryTypeSeq(),
                                 CosNotifyComm::StructuredPushConsumer::_nil());
   },
   is<EpTypes::FailedOperationException>([](const EpTypes::FailedOperationException& e) {
     EXPECT_STREQ("manager busy", e.reason.in());
   })},
  {"NoKnownTransformOfGetAllPoints", "path", "getAllPoints",
   holding([] { return EpCoordinateService::NoKnownTransformException("datum shift unknown"); }),
   [] {
     EpCoordinateService::Coordinates_var points;
     EpGeometry::PointSetIterator_var rest;
     // points and rest stay empty when the call throws; out() releases anything they held before
     // they are passed.
     served<EpGeometry::PointSet>("path")->getAllPoints(EpCoordinateService::System::_nil(), 5,
                                                        points.out(), rest.out());
   },
   is<EpCoordinateService::NoKnownTransformException>(
     [](const EpCoordinateService::NoKnownTransformException& e) {
       EXPECT_STREQ("datum shift unknown", e.reason.in());
     })},
  {"BadIdSecondForGetPoint", "path", "getPoint",
   holding([] { return EpTypes::BadIdException(-4); }),
   [] {
     // The injected id is -4, so the check also shows that the signed long member keeps its sign.
     EpCoordinateService::Coordinate_var point =
       served<EpGeometry::PointSet>("path")->getPoint(1, EpCoordinateService::System::_nil());
   },
   is<EpTypes::BadIdException>([](const EpTypes::BadIdException& e) { EXPECT_EQ(-4, e.id); })},
  {"IteratorInBetweenSecondForRetrieveEntity", "entityIterator", "retrieveEntity",
   holding([] { return CosCollection::IteratorInBetween(); }),
   [] {
     EpEntity::Entity_var entity;
     served<EpCollection::EntityIterator>("entityIterator")->retrieveEntity(entity.out());
   },
   is<CosCollection::IteratorInBetween>()},
  {"MultipleExceptionsThirdForRetrieveProperties", "entityIterator", "retrieveProperties",
   holding([] {
     // One failure for the property named Owner; the check reads its reason and name back from the
     // first entry.
     CosPropertyService::PropertyExceptions failures;
     failures.length(1);
     failures[0].reason = CosPropertyService::property_not_found;
     failures[0].failing_property_name = "Owner";
     return CosPropertyService::MultipleExceptions(failures);
   }),
   [] {
     CosPropertyService::Properties_var properties;
     served<EpCollection::EntityIterator>("entityIterator")
       ->retrieveProperties(DosTypes::StringSeq(), properties.out());
   },
   is<CosPropertyService::MultipleExceptions>([](const CosPropertyService::MultipleExceptions& e) {
     // Asserted before the exceptions[0] reads so an empty sequence fails the test instead of
     // indexing past its end.
     ASSERT_EQ(1u, e.exceptions.length());
     EXPECT_EQ(CosPropertyService::property_not_found, e.exceptions[0].reason);
     EXPECT_STREQ("Owner", e.exceptions[0].failing_property_name.in());
   })},

  // ---- Not declared by the operation: UNKNOWN ----
  {"UndeclaredOnDataAttribute", "logTrace", "_get_storeName",
   holding([] { return EpTypes::BadArgumentsException("no name"); }),
   [] { CORBA::String_var name = served<EpDataStore::Data>("logTrace")->storeName(); },
   is<CORBA::UNKNOWN>()},
  {"UndeclaredOnDiscardCachedData", "logTrace", "discardCachedData",
   holding([] {
     // writeChanges declares StoreException, as the first case shows, but discardCachedData on the
     // same object does not, so the same exception reaches the caller as UNKNOWN.
     return EpDataStore::StoreException("", "", EpDataStore::Store::_nil(),
                                        EpDataStore::DataKey());
   }),
   [] { served<EpDataStore::Data>("logTrace")->discardCachedData(); },
   is<CORBA::UNKNOWN>()},
  {"UndeclaredOnWritePolicyAttribute", "logTrace", "_get_policy",
   holding([] {
     // setWritePolicy declares this exception; the getter of the policy attribute declares
     // nothing, so here it becomes UNKNOWN.
     return EpDataStore::UnsupportedWritePolicyException("", EpDataStore::WP_NEVER);
   }),
   [] { served<EpDataStore::Data>("logTrace")->policy(); },
   is<CORBA::UNKNOWN>()},
  {"UndeclaredOnGetNoteTags", "logTrace", "getNoteTags",
   holding([] { return EpTypes::BadArgumentsException("no tags"); }),
   [] { DosTypes::StringSeq_var tags = served<EpEntity::Entity>("logTrace")->getNoteTags(); },
   is<CORBA::UNKNOWN>()},
  {"UndeclaredOnConnectStructuredPushConsumer", "logTrace", "connectStructuredPushConsumer",
   holding([] { return EpTypes::FailedOperationException("no events"); }),
   [] {
     CosNotifyComm::StructuredPushSupplier_var supplier =
       served<EpEventService::EventProducer>("logTrace")
         ->connectStructuredPushConsumer(CosNotifyComm::StructuredPushConsumer::_nil());
   },
   is<CORBA::UNKNOWN>()},
  {"UndeclaredOnReadProperties", "northStore", "readProperties",
   holding([] { return EpTypes::BadArgumentsException("no names"); }),
   [] {
     // Same operation as StoreExceptionOfReadProperties, which arrives typed;
     // BadArgumentsException is not in its raises list.
     CosPropertyService::Properties_var properties =
       served<EpEntity::EntityStore>("northStore")
         ->readProperties(EpDataStore::DataKey(), DosTypes::StringSeq());
   },
   is<CORBA::UNKNOWN>()},
  {"StoreExceptionUndeclaredOnCreateFromKeyString", "dataFactory", "createFromKeyString",
   holding([] {
     // createFromKeyString declares KeyConversionException and not StoreException, while
     // createData on the same factory does declare StoreException.
     return EpDataStore::StoreException("", "", EpDataStore::Store::_nil(),
                                        EpDataStore::DataKey());
   }),
   [] {
     EpDataStore::Data_var data = served<EpDataStore::ExistingDataFactory>("dataFactory")
                                    ->createFromKeyString("<key/>", EpSession::Session::_nil());
   },
   is<CORBA::UNKNOWN>()},
  {"UndeclaredOnDeregisterEventListener", "eventMgr", "deregisterEventListener",
   holding([] { return EpTypes::FailedOperationException("unknown listener"); }),
   [] {
     // registerEventListener declares FailedOperationException; its counterpart here does not.
     served<EpEventService::DataStoreEventMgr>("eventMgr")->deregisterEventListener("listener-0");
   },
   is<CORBA::UNKNOWN>()},
  {"UndeclaredOnRemoveAllPoints", "path", "removeAllPoints",
   holding([] { return EpTypes::BadIdException(1); }),
   [] { served<EpGeometry::PointSet>("path")->removeAllPoints(); },
   is<CORBA::UNKNOWN>()},
  {"GeometryOwnExceptionIsListedNowhere", "path", "_get_numPoints",
   holding([] {
     // Raised from numPoints, an attribute getter, this exception has no raises list to arrive
     // typed through.
     return EpGeometry::BadGrid2dPointException(EpGeometry::Grid2dPoint{1, 2});
   }),
   [] { served<EpGeometry::PointSet>("path")->numPoints(); },
   is<CORBA::UNKNOWN>()},
  {"UndeclaredOnCreateEntityIterator", "collection", "createEntityIterator",
   holding([] { return CosCollection::IteratorInvalid(CosCollection::is_invalid); }),
   [] {
     EpCollection::EntityIterator_var iterator =
       served<EpCollection::EntityCollection>("collection")->createEntityIterator(true);
   },
   is<CORBA::UNKNOWN>()},
  {"UndeclaredOnCreateEntityCollection", "collectionFactory", "createEntityCollection",
   holding([] { return EpTypes::BadArgumentsException("no session"); }),
   [] {
     EpCollection::EntityCollection_var collection =
       served<EpCollection::EntityCollectionFactory>("collectionFactory")
         ->createEntityCollection(EpSession::Session::_nil());
   },
   is<CORBA::UNKNOWN>()},
  {"UndeclaredOnRetrieveEntity", "entityIterator", "retrieveEntity",
   holding([] { return CosPropertyService::MultipleExceptions(); }),
   [] {
     EpEntity::Entity_var entity;
     // retrieveEntity declares IteratorInBetween, as an earlier case shows; MultipleExceptions
     // belongs only to retrieveProperties on the iterator.
     served<EpCollection::EntityIterator>("entityIterator")->retrieveEntity(entity.out());
   },
   is<CORBA::UNKNOWN>()},
};

// An empty subclass gives the parameterized suite its own name over ExceptionCaseTest with its
// default template argument.
class ObjectModelExceptionTest : public ExceptionCaseTest<> {};

TEST_P(ObjectModelExceptionTest, ArrivesAsExpected)
{
    expectArrival();
}

// One test instance per entry of cases; caseName supplies the instance names, which gtest accepts
// only as letters, digits and underscores, as the case names here are.
INSTANTIATE_TEST_SUITE_P(Injected, ObjectModelExceptionTest, testing::ValuesIn(cases), caseName<ExceptionCase>);

class CollectionTest : public IdlTest {};

// Nothing of the library calls the collections; their stubs still reach
// the server through every base.
TEST_F(CollectionTest, ReferencesNarrowToTheirStandardAndFrameworkBases)
{
    // Each _narrow below may ask the server with _is_a when the stub cannot decide from its static
    // type.
    CORBA::Object_var collection = control_->objectNamed("collection");
    EXPECT_FALSE(CORBA::is_nil(CosCollection::Collection::_narrow(collection.in())));
    EXPECT_FALSE(CORBA::is_nil(EpBase::BaseObject::_narrow(collection.in())));
    // A collection is not an entity, so this narrow yields nil.
    EXPECT_TRUE(CORBA::is_nil(EpEntity::Entity::_narrow(collection.in())));

    CORBA::Object_var iterator = control_->objectNamed("entityIterator");
    EXPECT_FALSE(CORBA::is_nil(CosCollection::Iterator::_narrow(iterator.in())));

    CORBA::Object_var factory = control_->objectNamed("collectionFactory");
    EXPECT_FALSE(CORBA::is_nil(CosCollection::CollectionFactory::_narrow(factory.in())));
}

TEST_F(CollectionTest, RetrievingOperationsReachTheServer)
{
    EpCollection::EntityIterator_var iterator = object<EpCollection::EntityIterator>("entityIterator");
    EpEntity::EntitySeq_var entities;
    CORBA::Boolean more = false;
    // The testbed's default servant answers with NO_IMPLEMENT; requests then shows the call still
    // reached the server once.
    EXPECT_THROW(iterator->retrieveNextNEntities(3, entities.out(), more), CORBA::NO_IMPLEMENT);
    EXPECT_EQ(1u, requests("entityIterator", "retrieveNextNEntities"));

    EpCollection::EntityCollection_var collection = object<EpCollection::EntityCollection>("collection");
    // The _var is declared inside the macro's statement, so it is scoped to that statement and
    // released there.
    EXPECT_THROW(DosTypes::StringSeq_var names = collection->getAllPropertyNames(), CORBA::NO_IMPLEMENT);
    EXPECT_EQ(1u, requests("collection", "getAllPropertyNames"));
}

} // namespace object_model_test
} // namespace
} // namespace qvl_idl_test
