// Data stores and data keys through the stubs: the three calls that give
// an entity's key text (dataStore, key, Store::dataKeyToString) carry the
// key's store-specific any unchanged, the store's own attributes and
// keys, and a data server's conversion of key texts into objects.
#include "ObjectModelTest.h"

#include <EpDataStore.hh>
#include <EpEntity.hh>
#include <EpServer.hh>

namespace qvl_idl_test {
namespace {
namespace data_store_test {

// Fixture whose tests talk to the testbed's objects through the stubs. The control_ member it uses
// comes from IdlTest, and it reads back what the stores and servers were sent.
class DataStoreTest : public IdlTest {
protected:
    // The store's record of the last dataKeyToString it received.
    QvlTestbed::Request lastConversion()
    {
        // The journal is kept per object and per operation. Only the northStore's dataKeyToString
        // records are read, so other calls made during a test do not mix in.
        const auto received = journalOf(control_.in(), "northStore", "dataKeyToString");
        // An empty journal gives a non-fatal failure and a default Request. The caller's argument
        // checks then still run and fail on their own instead of stopping the test.
        if (received.empty()) {
            ADD_FAILURE() << "the store received no dataKeyToString";
            return QvlTestbed::Request();
        }
        // The last record is the most recent call. A test that makes several conversions therefore
        // sees only its final one.
        return received.back();
    }
};

// One entity and what its key should look like, both from the client and in the store's journal.
struct KeyRow {
    const char *entity;
    const char *factoryType;
    // A std::string, because the struct key's type is read at run time from its type code's id().
    // The text can then be compared by value with the journaled argument.
    std::string keyType;
    // The key as the store's journal renders it, compared with the journal's "key" argument.
    const char *keyValue;
    const char *keyText;
};

TEST_F(DataStoreTest, AKeyTextIsAskedOfTheStoreWithTheKeyAsReceived)
{
    // The rows differ in key shape. logTrace has a struct key whose keyType is the LogTraceKey
    // repository id, while project has a plain string key. Both belong to the north store.
    const KeyRow rows[] = {
        {"logTrace", "LogTrace", QvlTestbed::_tc_LogTraceKey->id(), "north/B-7/9007199254740993", logTraceKeyText},
        {"project", "Project", "string", "north", projectKeyText},
    };
    for (const KeyRow &row : rows) {
        SCOPED_TRACE(row.entity);
        // Clearing per row makes lastConversion read this row's request rather than the previous
        // row's.
        control_->clearJournal();
        EpEntity::Entity_var entity = object<EpEntity::Entity>(row.entity);
        // The store is reached through the entity, not looked up by name. This checks that the
        // entity hands out a usable reference.
        EpDataStore::Store_var store = entity->dataStore();
        ASSERT_FALSE(CORBA::is_nil(store.in()));
        EpDataStore::DataKey_var key = entity->key();
        // The key is passed back exactly as entity->key() returned it. The journal below shows
        // whether its any kept its type and value on the way back in.
        CORBA::String_var text = store->dataKeyToString(key.in());
        EXPECT_STREQ(row.keyText, text.in());

        const QvlTestbed::Request received = lastConversion();
        // The store-side fields are the same for both rows, since both entities live in the north
        // store.
        EXPECT_EQ("north", argument(received, "store"));
        EXPECT_EQ("LogStore", argument(received, "storeFactoryType"));
        EXPECT_EQ("string", argument(received, "storeKeyType"));
        EXPECT_EQ("north", argument(received, "storeKey"));
        EXPECT_EQ(row.factoryType, argument(received, "factoryType"));
        EXPECT_EQ(row.keyType, argument(received, "keyType"));
        EXPECT_EQ(row.keyValue, argument(received, "key"));
    }
}

// The client holds the store-specific struct as the server sent it: its
// type code and all of its value, the 64-bit member included.
TEST_F(DataStoreTest, AStoreSpecificKeyReachesTheClientWhole)
{
    // The key's any stays inside the DataKey_var, which owns it.
    EpDataStore::DataKey_var key = object<EpDataStore::Data>("logTrace")->key();
    CORBA::TypeCode_var type = key->key.type();
    EXPECT_TRUE(type->equal(QvlTestbed::_tc_LogTraceKey));
    const QvlTestbed::LogTraceKey *held = nullptr;
    // Extracting to a const pointer leaves ownership with the any. held must not be deleted, and
    // it is valid only while key lives.
    ASSERT_TRUE(key->key >>= held);
    EXPECT_STREQ("north", held->projectName.in());
    EXPECT_STREQ("B-7", held->boreId.in());
    EXPECT_EQ(logId, held->logId);
    EXPECT_STREQ("north", key->store.name.in());
    EXPECT_STREQ("LogStore", key->store.factoryType.in());
    EXPECT_STREQ("LogTrace", key->factoryType.in());
}

// The store matches keys by type code and value: a key that differs in
// either names nothing, and the failure carries the store and the key as
// the store received it.
TEST_F(DataStoreTest, AKeyOfAnotherValueOrTypeNamesNothing)
{
    // The key below is real, and the two altered copies each change one part of it, either the
    // value or the type.
    EpDataStore::Store_var store = object<EpDataStore::Store>("northStore");
    EpDataStore::DataKey_var received = object<EpDataStore::Data>("logTrace")->key();

    QvlTestbed::LogTraceKey nextLog;
    nextLog.projectName = "north";
    nextLog.boreId = "B-7";
    nextLog.logId = logId + 1;
    // Copying the whole DataKey keeps the store and factory fields, so only the key's any differs
    // from a known-good key.
    EpDataStore::DataKey otherValue = received.in();
    otherValue.key <<= nextLog;
    EpDataStore::DataKey otherType = received.in();
    // The same characters as the struct's journaled rendering, but as a string any. The store must
    // compare by type code and not only by text.
    otherType.key <<= "north/B-7/9007199254740993";

    // Each altered key must throw. A returned text is reported as a failure along with the text it
    // converted to.
    for (const EpDataStore::DataKey *key : {&otherValue, &otherType}) {
        try {
            CORBA::String_var text = store->dataKeyToString(*key);
            ADD_FAILURE() << "converted to " << text.in();
        } catch (const EpDataStore::StoreException &e) {
            // detail carries the store's name, "north".
            EXPECT_STREQ("The data key names no datum of this store.", e.reason.in());
            EXPECT_STREQ("north", e.detail.in());
            ASSERT_FALSE(CORBA::is_nil(e.dataStore.in()));
            EXPECT_TRUE(e.dataStore->_is_equivalent(store.in()));
            // The key in the exception must echo the sent key's type code. Here that is
            // LogTraceKey for the first pass and string for the second.
            CORBA::TypeCode_var sent = key->key.type();
            CORBA::TypeCode_var back = e.key.key.type();
            EXPECT_TRUE(back->equal(sent.in()));
        }
    }
    // The string-typed key was converted last, so its journal record shows keyType "string". This
    // confirms the store received the altered type and not the original struct.
    const QvlTestbed::Request last = lastConversion();
    EXPECT_EQ("string", argument(last, "keyType"));
}

TEST_F(DataStoreTest, StoreAttributesAndStoreKey)
{
    EpDataStore::Store_var store = object<EpDataStore::Store>("northStore");
    CORBA::String_var text = store->name();
    EXPECT_STREQ("north", text.in());
    text = store->type();
    EXPECT_STREQ("LogStore", text.in());
    text = store->installationName();
    EXPECT_STREQ("north-inst", text.in());
    EXPECT_TRUE(store->canSendDataStoreChangeEvent());

    // A store's own key is a string any holding the store's name.
    EpDataStore::StoreKey_var key = store->key();
    const char *held = nullptr;
    // As with struct extraction, the any keeps ownership of the string that held points to.
    ASSERT_TRUE(key->key >>= held);
    EXPECT_STREQ("north", held);
    text = store->storeKeyToString(key.in());
    EXPECT_STREQ(storeKeyText, text.in());

    // A copy of the store's key that differs only in name. The store refuses it with
    // StoreException instead of formatting it.
    EpDataStore::StoreKey other = key.in();
    other.name = "south";
    // The result is bound to a String_var inside the macro, so a text returned by mistake is still
    // freed.
    EXPECT_THROW(CORBA::String_var otherText = store->storeKeyToString(other), EpDataStore::StoreException);
}

// removeData takes a key from a datum of this store, and a key naming no datum of the store
// throws.
TEST_F(DataStoreTest, RemoveDataTakesKeysOfTheStoreOnly)
{
    EpDataStore::Store_var store = object<EpDataStore::Store>("northStore");
    EpDataStore::DataKey_var key = object<EpDataStore::Data>("project")->key();
    // The project's key belongs to the north store, so removal is accepted and journaled exactly
    // once.
    store->removeData(key.in());
    const auto received = journalOf(control_.in(), "northStore", "removeData");
    ASSERT_EQ(1u, received.size());
    EXPECT_EQ("Project", argument(received[0], "factoryType"));

    // A default key has a null any and empty store fields, so it cannot name anything in the
    // store.
    EXPECT_THROW(store->removeData(EpDataStore::DataKey()), EpDataStore::StoreException);
}

TEST_F(DataStoreTest, EmptyKeySequencesTravelAsLengthZero)
{
    // Through the store's own failure record: the key comes back as sent.
    EpDataStore::Store_var store = object<EpDataStore::Store>("northStore");
    try {
        // A default-constructed DataKey carries a tk_null any and empty strings. Sending it checks
        // that such a key marshals at all.
        CORBA::String_var text = store->dataKeyToString(EpDataStore::DataKey());
        ADD_FAILURE() << "an empty key converted";
    } catch (const EpDataStore::StoreException &e) {
        // The exception returns the key unchanged, so its any is still tk_null on the client side.
        CORBA::TypeCode_var type = e.key.key.type();
        EXPECT_EQ(CORBA::tk_null, type->kind());
        EXPECT_STREQ("", e.key.store.name.in());
    }
    // The journal shows the store received null for both its own key type and the datum key type.
    // The empty any crossed the wire as null, not as some other type.
    const QvlTestbed::Request last = lastConversion();
    EXPECT_EQ("null", argument(last, "keyType"));
    EXPECT_EQ("null", argument(last, "storeKeyType"));

    // Default-constructed sequences have length zero.
    const EpDataStore::DataKeySeq keys;
    const EpDataStore::WritePolicySeq policies;
    CORBA::Any any;
    // Inserting into an any and extracting again runs the sequences through encoding and decoding
    // with no elements.
    any <<= keys;
    const EpDataStore::DataKeySeq *keysBack = nullptr;
    ASSERT_TRUE(any >>= keysBack);
    EXPECT_EQ(0u, keysBack->length());
    // The new insertion replaces the key sequence that the any held before.
    any <<= policies;
    const EpDataStore::WritePolicySeq *policiesBack = nullptr;
    ASSERT_TRUE(any >>= policiesBack);
    EXPECT_EQ(0u, policiesBack->length());
}

// ---- Key texts into objects ----

TEST_F(DataStoreTest, AGoodAndABadKeyGiveOneObjectAndOneErrorRecord)
{
    // A data server turns key texts into objects in batches and reports each key it could not
    // convert.
    EpServer::DataServer_var server = object<EpServer::DataServer>("dataServer");
    DosTypes::StringSeq keys;
    keys.length(2);
    keys[0] = logTraceKeyText;
    // A well-formed key text whose project is "gone". The server reports it as an error record
    // instead of failing the whole call.
    keys[1] = "<key v=\"1\" type=\"LogTrace\" store=\"north\" project=\"gone\"/>";
    EpTypes::KeyConversionErrorSeq_var errors;
    // A nil object is sent as the second argument. The errors out-parameter is filled alongside
    // the returned objects.
    DosTypes::ObjectSeq_var objects = server->dataKeysToObjects(keys, CORBA::Object::_nil(), errors.out());

    // Only converted keys produce objects, so two keys give one object. Object positions need not
    // match key positions.
    ASSERT_EQ(1u, objects->length());
    EpEntity::Entity_var entity = EpEntity::Entity::_narrow(objects[0].in());
    ASSERT_FALSE(CORBA::is_nil(entity.in()));
    EpEntity::Entity_var logTrace = object<EpEntity::Entity>("logTrace");
    EXPECT_TRUE(entity->_is_equivalent(logTrace.in()));

    // The bad key gives exactly one record, and its key field is the input text unchanged.
    ASSERT_EQ(1u, errors->length());
    EXPECT_EQ(EpTypes::KEY_INVALID_FORMAT, errors[0].type);
    EXPECT_STREQ(keys[1].in(), errors[0].key.in());
    // Both keys went in one request to the server, not one request per key.
    EXPECT_EQ(1u, requests("dataServer", "dataKeysToObjects"));
}

TEST_F(DataStoreTest, NoKeysGiveNoObjectsAndNoErrors)
{
    EpServer::DataServer_var server = object<EpServer::DataServer>("dataServer");
    EpTypes::KeyConversionErrorSeq_var errors;
    // An empty key sequence is still a valid call and is not refused as bad arguments.
    DosTypes::ObjectSeq_var objects =
        server->dataKeysToObjects(DosTypes::StringSeq(), CORBA::Object::_nil(), errors.out());
    // Both results come back as zero-length sequences, not nil, so length() is safe to call on
    // each.
    EXPECT_EQ(0u, objects->length());
    EXPECT_EQ(0u, errors->length());
}

TEST_F(DataStoreTest, OneKeyTextIntoAnObject)
{
    EpServer::DataServer_var server = object<EpServer::DataServer>("dataServer");
    // The single-key form returns a plain object reference that must be narrowed to reach Entity
    // operations.
    CORBA::Object_var converted = server->dataKeyToObject(projectKeyText, CORBA::Object::_nil());
    EpEntity::Entity_var project = EpEntity::Entity::_narrow(converted.in());
    ASSERT_FALSE(CORBA::is_nil(project.in()));
    // Round trip: the object's own key text equals the text it was made from.
    CORBA::String_var text = project->keyString();
    EXPECT_STREQ(projectKeyText, text.in());

    try {
        // An empty key element is a format error, reported through KeyConversionException, whose
        // why field holds the kind and the offending text.
        CORBA::Object_var none = server->dataKeyToObject("<key/>", CORBA::Object::_nil());
        ADD_FAILURE() << "an unknown key converted";
    } catch (const EpTypes::KeyConversionException &e) {
        EXPECT_EQ(EpTypes::KEY_INVALID_FORMAT, e.why.type);
        EXPECT_STREQ("<key/>", e.why.key.in());
    }
    // An empty string is refused earlier and with a different exception, BadArgumentsException,
    // than a malformed key.
    EXPECT_THROW(CORBA::Object_var none = server->dataKeyToObject("", CORBA::Object::_nil()),
                 EpTypes::BadArgumentsException);
}

} // namespace data_store_test
} // namespace
} // namespace qvl_idl_test
