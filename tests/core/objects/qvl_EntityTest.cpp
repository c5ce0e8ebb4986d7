// The entity base and the project wrapper through the public API, against
// the testbed's entities, store and session (entity_fixture.json).
#include "tests/support/PublicFailure.h"

#include "TestbedClient.h"
#include "foundation/Orb.h"
#include "foundation/RemoteAccess.h"

#include <qvl/qvl_Entity.h>
#include <qvl/qvl_Project.h>
#include <qvl/qvl_Session.h>

#include <EpDataStore.hh>
#include <EpEntity.hh>
#include <EpSession.hh>
#include <EpiProject.hh>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace entity_test {

using qvl_test::Failure;
using qvl_test::failureOf;

// Data keys in the store's key text. They name the north project and a log trace in it, something
// that is not an entity (probe), and a project the store lacks (gone).
const char *const projectKey = "<key type=\"Project\" project=\"north\"/>";
const char *const traceKey = "<key type=\"LogTrace\" project=\"north\" log=\"7\"/>";
const char *const probeKey = "<key type=\"Probe\"/>";
const char *const goneKey = "<key type=\"Project\" project=\"gone\"/>";
// Expected ids of the fixture's project and trace entities.
const char *const projectId = "00112233-4455-6677-8899-aabbccddeeff";
const char *const traceId = "10325476-98ba-dcfe-0123-456789abcdef";

const char *const system = "qvl_SystemException";
const char *const user = "qvl_UserException";

// "Caught an qvl_SystemException exception in the qvl_Entity::<member> method. "
std::string caughtSystem(const std::string &member)
{
    return "Caught an qvl_SystemException exception in the qvl_Entity::" + member + " method. ";
}

class EntityTest : public testing::Test {
protected:
    void SetUp() override
    {
        qvl_util::setConnectionArgs(qvl_cppUtil_Array<qvl_cppUtil::String>());
        control_ = qvl_testbed_client::control();
    }

    template <class Wrapper, class Interface>
    static Wrapper wrapped(const char *name)
    {
        // Unlike the query test's helper, this one does not check for nil.
        typename Interface::_var_type reference = qvl_testbed_client::object<Interface>(name);
        return Wrapper(qvl_RemoteAccess::stubOf(reference.in()), true);
    }
    static qvl_Entity entity(const char *name) { return wrapped<qvl_Entity, EpEntity::Entity>(name); }
    static qvl_Project project() { return wrapped<qvl_Project, EpiProject::Project>("project"); }
    static qvl_Session session() { return wrapped<qvl_Session, EpSession::Session>("session"); }

    unsigned long requests(const char *target, const char *operation)
    {
        // Journaled calls of `operation` on `target` since the last clearJournal.
        return control_->requestCount(target, operation);
    }

    template <class E>
    void injectOnce(const char *target, const char *operation, const E &error)
    {
        // Packs the exception into an any and injects it for exactly one matching call.
        CORBA::Any any;
        any <<= error;
        control_->injectException(target, operation, any, 1);
    }

    static EpDataStore::StoreException storeException(const char *reason, const char *detail)
    {
        // The failure texts below append reason then detail with nothing between them, so "R" and
        // "D" show as "RD".
        return EpDataStore::StoreException(reason, detail, EpDataStore::Store::_nil(), EpDataStore::DataKey());
    }

    QvlTestbed::Control_var control_;
};

TEST_F(EntityTest, ReadsAnswerWhatTheStoreSays)
{
    struct Row {
        const char *name;
        const char *storeName;
        const char *installation;
        const char *storeType;
        bool storeless;
        bool readOnly;
        qvl_Entity::WritePolicy policy;
        bool writeNeeded;
    };
    // Each row is one fixture entity. Scratch has no store: its three store strings are empty and
    // it reports storeless.
    const Row rows[] = {
        {"trace", "north", "north-inst", "LogStore", false, false, qvl_Entity::WP_ON_REQUEST, true},
        {"project", "north", "north-inst", "LogStore", false, true, qvl_Entity::WP_NEVER, false},
        {"scratch", "", "", "", true, false, qvl_Entity::WP_AS_NEEDED, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const qvl_Entity e = entity(row.name);
        EXPECT_EQ(row.storeName, std::string(e.getStoreName().value()));
        EXPECT_EQ(row.installation, std::string(e.getStoreInstallationName().value()));
        EXPECT_EQ(row.storeType, std::string(e.getStoreType().value()));
        EXPECT_EQ(row.storeless, e.isStoreless());
        EXPECT_EQ(row.readOnly, e.isReadOnly());
        EXPECT_EQ(row.policy, e.getWritePolicy());
        EXPECT_EQ(row.writeNeeded, e.isWriteNeeded());
    }
}

TEST_F(EntityTest, WritePolicyRoundTripsAndRefusalsKeepTheOldOne)
{
    qvl_Entity trace = entity("trace");
    // The new policy is read back from the entity.
    trace.setWritePolicy(qvl_Entity::WP_IMMEDIATE);
    EXPECT_EQ(qvl_Entity::WP_IMMEDIATE, trace.getWritePolicy());

    // The store refuses a policy the entity does not support.
    EXPECT_EQ((Failure{system,
                       "Could not update this entity's write policy. ",
                       {"Caught an EpDataStore::UnsupportedWritePolicyException exception in the "
                        "qvl_Entity::setWritePolicy method. The write policy WP_NEVER is not supported."}}),
              failureOf([&] { trace.setWritePolicy(qvl_Entity::WP_NEVER); }));
    // A refused policy leaves the previous one, WP_IMMEDIATE, in place.
    EXPECT_EQ(qvl_Entity::WP_IMMEDIATE, trace.getWritePolicy());

    // A value beyond the four never reaches the server.
    const unsigned long sent = requests("trace", "setWritePolicy");
    EXPECT_EQ((Failure{system,
                       "Could not update this entity's write policy. ",
                       {caughtSystem("setWritePolicy"),
                        "Could not convert an qvl_Entity::WritePolicy to an EpDataStore::WritePolicy. ",
                        "Caught an qvl_SystemException exception in the qvl_EnumConverter::makeEpWritePolicy method. ",
                        "The given policy couldn't be mapped a EpDataStore::WritePolicy: 7"}}),
              failureOf([&] { trace.setWritePolicy(static_cast<qvl_Entity::WritePolicy>(7)); }));
    EXPECT_EQ(sent, requests("trace", "setWritePolicy"));
}

TEST_F(EntityTest, WritingOrDiscardingLeavesNothingToWrite)
{
    const std::vector<std::pair<const char *, std::function<void(qvl_Entity &)>>> steps = {
        {"writeChanges", [](qvl_Entity &e) { e.writeChanges(); }},
        {"discardCachedData", [](qvl_Entity &e) { e.discardCachedData(); }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.first);
        // Each step reloads the fixture, so trace again needs a write. It also clears the journal,
        // so the one request counted comes from this step.
        control_->reloadFixture();
        control_->clearJournal();
        qvl_Entity trace = entity("trace");
        ASSERT_TRUE(trace.isWriteNeeded());
        step.second(trace);
        EXPECT_FALSE(trace.isWriteNeeded());
        EXPECT_EQ(1u, requests("trace", step.first));
    }
}

TEST_F(EntityTest, LastModifiedDateIsParsedAndZerosAreTheNullDate)
{
    // The stored text is read back in UTC form. An all-zero date becomes the null date, as the
    // row's message notes.
    EXPECT_EQ(std::string("2023-04-05 06:07:08 UTC"), entity("trace").getLastModifiedDate().toString().value());
    EXPECT_TRUE(entity("project").getLastModifiedDate().isNullDate()) << "0000-00-00 00:00:00";
    EXPECT_TRUE(entity("scratch").getLastModifiedDate().isNullDate()) << "empty text";

    CORBA::Any text;
    // A slash-separated date that qvl_Date::fromString does not accept. This surfaces as a user
    // failure, not a system one.
    text <<= "2023/04/05";
    control_->injectReply("trace", "getLastModifiedDate", text, 1);
    const Failure failure = failureOf([&] { entity("trace").getLastModifiedDate(); });
    EXPECT_EQ(user, failure.kind);
    EXPECT_EQ("Could not return the date this entity was last modified. ", failure.message);
    // At least three trace lines are required, and only those three are checked.
    ASSERT_GE(failure.trace.size(), 3u);
    EXPECT_EQ("Caught an qvl_UserException exception in the qvl_Entity::getLastModifiedDate method. ",
              failure.trace[0]);
    EXPECT_EQ("Could not create a date object from given string. ", failure.trace[1]);
    EXPECT_EQ("Caught an qvl_UserException exception in the qvl_Date::fromString method. Date string = 2023/04/05",
              failure.trace[2]);
}

TEST_F(EntityTest, RemovingFromTheStoreIgnoresTheObjectsOwnEnd)
{
    // The testbed's entities answer `remove` with NO_IMPLEMENT.
    qvl_Entity trace = entity("trace");
    // removeFromStore asks the store first and then the object's own remove. The object's
    // NO_IMPLEMENT is swallowed, so no failure is thrown.
    EXPECT_EQ("none", failureOf([&] { trace.removeFromStore(); }).kind);
    EXPECT_EQ(1u, requests("trace", "removeFromStore"));
    EXPECT_EQ(1u, requests("trace", "remove"));

    // An empty any as remove's reply is accepted as well, and the remove count rises to 2.
    control_->injectReply("trace", "remove", CORBA::Any(), 1);
    EXPECT_EQ("none", failureOf([&] { trace.removeFromStore(); }).kind);
    EXPECT_EQ(2u, requests("trace", "remove"));

    // A refusal of the store stops it before the object is asked.
    injectOnce("trace", "removeFromStore", storeException("R", "D"));
    // The store's refusal is a system failure, and remove is not asked: its count stays 2.
    EXPECT_EQ(system, failureOf([&] { trace.removeFromStore(); }).kind);
    EXPECT_EQ(2u, requests("trace", "remove"));
}

TEST_F(EntityTest, StoreFailuresCarryReasonAndDetail)
{
    struct Row {
        const char *member;
        const char *target;
        const char *operation;
        const char *message;
        std::function<void(qvl_Entity &)> call;
    };
    // Each row injects one StoreException where that member sends its call. getDataKey's call goes
    // to the entity's store (northStore), not to the entity.
    const Row rows[] = {
        {"writeChanges", "trace", "writeChanges", "Could not write changes to the data store. ",
         [](qvl_Entity &e) { e.writeChanges(); }},
        {"removeFromStore", "trace", "removeFromStore", "Could not remove this entity from the data store. ",
         [](qvl_Entity &e) { e.removeFromStore(); }},
        {"setWritePolicy", "trace", "setWritePolicy", "Could not update this entity's write policy. ",
         [](qvl_Entity &e) { e.setWritePolicy(qvl_Entity::WP_AS_NEEDED); }},
        {"getDataKey", "northStore", "dataKeyToString", "Could not return the entity's DataKey. ",
         [](qvl_Entity &e) { e.getDataKey(); }},
        {"getLastModifiedDate", "trace", "getLastModifiedDate",
         "Could not return the date this entity was last modified. ", [](qvl_Entity &e) { e.getLastModifiedDate(); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.member);
        // The injection is made before the wrapper is built. It still fires on the member's call,
        // because it is matched on target and operation.
        injectOnce(row.target, row.operation, storeException("R", "D"));
        qvl_Entity trace = entity("trace");
        EXPECT_EQ((Failure{system,
                           row.message,
                           {std::string("Caught an EpDataStore::StoreException exception in the qvl_Entity::") +
                            row.member + " method. RD"}}),
                  failureOf([&] { row.call(trace); }));
    }
}

// Attribute reads declare no user exception: the ORB delivers a store's
// refusal of one as CORBA::UNKNOWN.
TEST_F(EntityTest, StoreFailureOfAnAttributeReadArrivesAsUnknown)
{
    injectOnce("trace", "_get_storeName", storeException("R", "D"));
    // Only the CORBA::Exception line remains; the store's reason and detail are lost.
    EXPECT_EQ((Failure{system,
                       "Could not return the entity's Store Name. ",
                       {"Caught a CORBA::Exception exception in the qvl_Entity::getStoreName method. "}}),
              failureOf([&] { entity("trace").getStoreName(); }));
}

TEST_F(EntityTest, DataKeyComesFromTheEntitysStore)
{
    EXPECT_EQ(std::string(traceKey), entity("trace").getDataKey().value());
    // One call on the store converts the key to text.
    EXPECT_EQ(1u, requests("northStore", "dataKeyToString"));

    // Scratch has no store, so getDataKey fails before any conversion.
    EXPECT_EQ((Failure{system,
                       "Could not return the entity's DataKey. ",
                       {caughtSystem("getDataKey"), "The EpDataStore::Store came back NULL. "}}),
              failureOf([&] { entity("scratch").getDataKey(); }));
}

TEST_F(EntityTest, IdentityEqualityAndOrder)
{
    const qvl_Entity one = entity("trace");
    const qvl_Entity other = entity("trace");
    const qvl_Entity projectEntity = entity("project");
    EXPECT_EQ(std::string(traceId), one.getId().value());
    // Two wrappers of the same remote object compare equal. Neither is less than the other.
    EXPECT_TRUE(one == other);
    EXPECT_FALSE(one == projectEntity);
    EXPECT_TRUE(projectEntity < one);
    EXPECT_FALSE(one < projectEntity);
    EXPECT_FALSE(one < other);
}

TEST_F(EntityTest, SessionIsTheOwnerWhenTheOwnerIsASession)
{
    // Project is owned by a session, so getSession answers that session; its name is "north work".
    EXPECT_EQ(std::string("north work"), entity("project").getSession().getName().value());
    EXPECT_TRUE(entity("trace").getSession().isNil()) << "owned by a project";
    EXPECT_TRUE(entity("scratch").getSession().isNil()) << "owned by nothing";
}

TEST_F(EntityTest, PlainEntityNamesNoProjectAndAsksNothing)
{
    const qvl_Entity trace = entity("trace");
    // Taken just before getProject, so any request the call sent would raise the count.
    const unsigned long before = requests("", "");
    EXPECT_TRUE(trace.getProject().isNil());
    EXPECT_EQ(before, requests("", ""));
}

TEST_F(EntityTest, FromDataKeyFindsTheEntity)
{
    // The session converts the key into a reference, which is wrapped as an entity.
    const qvl_Entity found = qvl_Entity::fromDataKey(traceKey, session());
    EXPECT_EQ(std::string(traceId), found.getId().value());
    EXPECT_TRUE(found == entity("trace"));
}

TEST_F(EntityTest, FromDataKeyFailureNamesKindReasonDetailAndKey)
{
    struct Row {
        const char *key;
        const char *text;
    };
    // Each key leads to a different kind of KeyConversionException. The text is that kind's
    // sentence followed by Reason, Detail and Key. goneKey gets its reason and detail from the
    // fixture's store; the other rows' reasons run R0 to R5 in order.
    const Row rows[] = {
        {"<bad", "The key string does not conform to the XML DTD. Reason = R0 Detail = D0 Key = <bad"},
        {"server down",
         "The data server required to do the conversion could not be started. Reason = R1 Detail = D1 Key = server "
         "down"},
        {"no store", "The data store specified in the key does not exist. Reason = R2 Detail = D2 Key = no store"},
        {goneKey, "The project specified in the key does not exist. Reason = No project 'gone'. Detail = north-inst "
                  "Key = <key type=\"Project\" project=\"gone\"/>"},
        {"no data", "The data could not be located in the data store. Reason = R4 Detail = D4 Key = no data"},
        {"odd", "Some unexpected error was encountered. Reason = R5 Detail = D5 Key = odd"},
    };
    const qvl_Session s = session();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ((Failure{system,
                           "Couldn't return an entity object from given datakey. ",
                           {std::string("Caught an EpTypes::KeyConversionException exception in the "
                                        "qvl_Entity::fromDataKey method. ") +
                            row.text}}),
                  failureOf([&] { qvl_Entity::fromDataKey(row.key, s); }));
    }
}

TEST_F(EntityTest, FromDataKeyRefusesWhatIsNoEntityAndANilSession)
{
    // The probe key resolves to an object that is not an entity, so the wrapper is refused.
    EXPECT_EQ((Failure{system,
                       "Couldn't return an entity object from given datakey. ",
                       {caughtSystem("fromDataKey"), "Trying to instantiate an Entity object using a NULL pointer"}}),
              failureOf([&] { qvl_Entity::fromDataKey(probeKey, session()); }));
    // A nil session is refused as well.
    EXPECT_EQ((Failure{system,
                       "Couldn't return an entity object from given datakey. ",
                       {caughtSystem("fromDataKey"), "Session object has not been initialized. "}}),
              failureOf([&] { qvl_Entity::fromDataKey(traceKey, qvl_Session()); }));
}

qvl_Array<qvl_cppUtil::String> keyArray(std::initializer_list<const char *> texts)
{
    qvl_Array<qvl_cppUtil::String> keys;
    for (const char *text : texts)
        keys.addElement(qvl_cppUtil::String(text));
    return keys;
}

TEST_F(EntityTest, FromDataKeysReportsEachFailedKeyOnce)
{
    // Filled with two entries before the call. Afterwards `errors` holds only this call's
    // failures, so the two old entries are gone.
    qvl_Array<qvl_Entity::qvl_KeyException> errors(2);
    errors.set(0, qvl_Entity::qvl_KeyException{"old", "old"});
    errors.set(1, qvl_Entity::qvl_KeyException{"older", "older"});

    const qvl_Array<qvl_Entity> found =
        qvl_Entity::fromDataKeys(keyArray({projectKey, goneKey, traceKey}), session(), errors);
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ(std::string(projectId), found[0].getId().value());
    EXPECT_EQ(std::string(traceId), found[1].getId().value());
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ(std::string("The project specified in the key does not exist. "), errors[0].message.value());
    EXPECT_EQ(std::string(goneKey), errors[0].key.value());
    EXPECT_EQ(1u, requests("session", "dataKeysToObjects"));
}

TEST_F(EntityTest, FromDataKeysLeavesOutWhatIsNoEntity)
{
    qvl_Array<qvl_Entity::qvl_KeyException> errors;
    // The probe key yields neither an entity nor an error entry.
    const qvl_Array<qvl_Entity> found = qvl_Entity::fromDataKeys(keyArray({probeKey, traceKey}), session(), errors);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(std::string(traceId), found[0].getId().value());
    EXPECT_EQ(0u, errors.size());
}

// A reply of dataKeysToObjects as it travels: the objects, then the errors.
CORBA::Any keysReply(const std::vector<const char *> &objects)
{
    CORBA::ORB_ptr orb = qvl_testbed_client::orb();
    CORBA::StructMemberSeq members;
    members.length(2);
    members[0].name = "objects";
    members[0].type = CORBA::TypeCode::_duplicate(DosTypes::_tc_ObjectSeq);
    members[1].name = "errors";
    members[1].type = CORBA::TypeCode::_duplicate(EpTypes::_tc_KeyConversionErrorSeq);
    // A repository id and name made up for this test's struct.
    CORBA::TypeCode_var type = orb->create_struct_tc("IDL:qvl.org/Tests/KeysReply:1.0", "KeysReply", members);

    DosTypes::ObjectSeq references;
    references.length(static_cast<CORBA::ULong>(objects.size()));
    for (CORBA::ULong i = 0; i < references.length(); ++i)
        references[i] = qvl_testbed_client::object<CORBA::Object>(objects[i]);
    CORBA::Any held;
    held <<= references;

    CORBA::Object_var made = orb->resolve_initial_references("DynAnyFactory");
    DynamicAny::DynAnyFactory_var factory = DynamicAny::DynAnyFactory::_narrow(made.in());
    DynamicAny::DynAny_var reply = factory->create_dyn_any_from_type_code(type.in());
    // Position 0 is the objects member; from_any fills it with the references.
    reply->seek(0);
    DynamicAny::DynAny_var first = reply->current_component();
    first->from_any(held);
    CORBA::Any_var result = reply->to_any();
    // A DynAny must be destroyed explicitly. The any taken out of it before destroy stays valid.
    reply->destroy();
    return result.in();
}

TEST_F(EntityTest, FromDataKeysRefusesMoreAnswersThanKeys)
{
    // Two objects answer a single key, and the reply is refused.
    control_->injectReply("session", "dataKeysToObjects", keysReply({"trace", "project"}), 1);
    qvl_Array<qvl_Entity::qvl_KeyException> errors(1);
    EXPECT_EQ(
        (Failure{system,
                 "Couldn't return a list of entity objects from datakeys. ",
                 {caughtSystem("fromDataKeys"), "The server answered more objects and errors than keys were sent. "}}),
        failureOf([&] { qvl_Entity::fromDataKeys(keyArray({traceKey}), session(), errors); }));
    // A refused reply does not touch `errors`. It keeps the single element it was built with.
    EXPECT_EQ(1u, errors.size()) << "left as it was";

    // The same reply for as many keys is taken.
    control_->injectReply("session", "dataKeysToObjects", keysReply({"trace", "project"}), 1);
    // Two answers for two keys are accepted, and `errors` is emptied.
    EXPECT_EQ(2u, qvl_Entity::fromDataKeys(keyArray({"a", "b"}), session(), errors).size());
    EXPECT_EQ(0u, errors.size());
}

TEST_F(EntityTest, FromDataKeysRefusesANilSession)
{
    qvl_Array<qvl_Entity::qvl_KeyException> errors;
    EXPECT_EQ((Failure{system,
                       "Couldn't return a list of entity objects from datakeys. ",
                       {caughtSystem("fromDataKeys"), "Session object has not been initialized. "}}),
              failureOf([&] { qvl_Entity::fromDataKeys(keyArray({traceKey}), qvl_Session(), errors); }));
}

TEST_F(EntityTest, NilWrapperFailsInEveryMember)
{
    struct Row {
        const char *member;
        const char *message;
        std::function<void(qvl_Entity &)> call;
    };
    // Every member of a nil wrapper fails with its own message. The trace line naming the nil
    // remote object is the same for all of them.
    const Row rows[] = {
        {"getId", "Could not return the entity's UUID identification. ", [](qvl_Entity &e) { e.getId(); }},
        {"getSession", "Couldn't return the session object this entity belongs to. ",
         [](qvl_Entity &e) { e.getSession(); }},
        {"getStoreName", "Could not return the entity's Store Name. ", [](qvl_Entity &e) { e.getStoreName(); }},
        {"getStoreInstallationName", "Could not return the entity's Store Installation Name. ",
         [](qvl_Entity &e) { e.getStoreInstallationName(); }},
        {"getStoreType", "Could not return this entity's type of store. ", [](qvl_Entity &e) { e.getStoreType(); }},
        {"isStoreless", "Could not determine if this entity is stored in a data store. ",
         [](qvl_Entity &e) { e.isStoreless(); }},
        {"isReadOnly", "Could not determine if this entity is defined to be read only. ",
         [](qvl_Entity &e) { e.isReadOnly(); }},
        {"getWritePolicy", "Could not return the policy followed by this entity for writing to the data store. ",
         [](qvl_Entity &e) { e.getWritePolicy(); }},
        {"setWritePolicy", "Could not update this entity's write policy. ",
         [](qvl_Entity &e) { e.setWritePolicy(qvl_Entity::WP_NEVER); }},
        {"isWriteNeeded",
         "Could not determine if changes have been made to this entity without updating the data store. ",
         [](qvl_Entity &e) { e.isWriteNeeded(); }},
        {"writeChanges", "Could not write changes to the data store. ", [](qvl_Entity &e) { e.writeChanges(); }},
        {"discardCachedData", "Could not discard this entity's cached data. ",
         [](qvl_Entity &e) { e.discardCachedData(); }},
        {"getLastModifiedDate", "Could not return the date this entity was last modified. ",
         [](qvl_Entity &e) { e.getLastModifiedDate(); }},
        {"removeFromStore", "Could not remove this entity from the data store. ",
         [](qvl_Entity &e) { e.removeFromStore(); }},
        {"getDataKey", "Could not return the entity's DataKey. ", [](qvl_Entity &e) { e.getDataKey(); }},
    };
    qvl_Entity nil;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.member);
        EXPECT_EQ((Failure{system,
                           row.message,
                           {caughtSystem(row.member),
                            "qvl_Entity has not been initialized in qvl_RemoteObject::getRemoteObject."}}),
                  failureOf([&] { row.call(nil); }));
    }
    // getProject is the exception: on a nil wrapper it answers a nil project instead of failing.
    EXPECT_TRUE(nil.getProject().isNil());
}

// The channel's output, when CTest runs the program with the "qvl_Entity"
// channel writing to a log file (tests/core/objects/CMakeLists.txt).
class EntityChannelTest : public EntityTest {
protected:
    void SetUp() override
    {
        EntityTest::SetUp();
        const char *log = std::getenv("QVL_CPP_DEBUG_LOG");
        // Both variables must be set for the channel to write. Otherwise the whole suite is
        // skipped.
        if (log == nullptr || std::getenv("QVL_CPP_DEBUG") == nullptr)
            GTEST_SKIP() << "the qvl_Entity channel is off";
        log_ = log;
        // Starts after what earlier tests wrote, so written() reports only this test's output.
        seen_ = contents().size();
    }

    std::string contents() const
    {
        // Reopens and reads the whole log on every call.
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // What the channel wrote since the last call.
    std::string written()
    {
        const std::string all = contents();
        // Cuts at the last seen length and moves the mark to the end.
        const std::string added = all.substr(seen_);
        seen_ = all.size();
        return added;
    }

    std::string log_;
    std::size_t seen_ = 0;
};

TEST_F(EntityChannelTest, FailuresAreWrittenVerbatim)
{
    // Reason and detail hold printf-style conversions, which must appear in the log as written.
    injectOnce("trace", "writeChanges", storeException("100%s", "%n%d"));
    failureOf([&] { entity("trace").writeChanges(); });
    EXPECT_EQ("qvl_Entity: Caught an EpDataStore::StoreException exception in the qvl_Entity::writeChanges method. "
              "100%s%n%d",
              written());

    // Two lines: first the failed step with its member prefix, then the catch in that member.
    failureOf([&] { entity("scratch").getDataKey(); });
    EXPECT_EQ("qvl_Entity: qvl_Entity::getDataKey: The EpDataStore::Store came back NULL. "
              "qvl_Entity: Caught an qvl_SystemException exception in the qvl_Entity::getDataKey method. ",
              written());

    failureOf([&] { qvl_Entity::fromDataKey("odd", session()); });
    EXPECT_EQ("qvl_Entity: Caught an EpTypes::KeyConversionException exception in the qvl_Entity::fromDataKey "
              "method. Some unexpected error was encountered. Reason = R5 Detail = D5 Key = odd",
              written());

    // A nil session writes the same two-line shape as the missing store.
    failureOf([&] { qvl_Entity::fromDataKey(traceKey, qvl_Session()); });
    EXPECT_EQ("qvl_Entity: qvl_Entity::fromDataKey: Session object has not been initialized. "
              "qvl_Entity: Caught an qvl_SystemException exception in the qvl_Entity::fromDataKey method. ",
              written());

    // The date's failures stay off the channel.
    injectOnce("trace", "getLastModifiedDate", storeException("R", "D"));
    failureOf([&] { entity("trace").getLastModifiedDate(); });
    // Nothing is written for the injected date failure.
    EXPECT_EQ("", written());
}

TEST_F(EntityTest, RepositoryIdsAndEntityTypes)
{
    // Static members: each answers the repository id and entity type name of its IDL interface.
    EXPECT_EQ(std::string("IDL:qvl.org/EpEntity/Entity:1.0"), qvl_Entity::getRepositoryId().value());
    EXPECT_EQ(std::string("EpEntity_Entity"), qvl_Entity::getEntityType().value());
    EXPECT_EQ(std::string("IDL:qvl.org/EpiProject/Project:1.0"), qvl_Project::getRepositoryId().value());
    EXPECT_EQ(std::string("EpiProject_Project"), qvl_Project::getEntityType().value());
}

TEST_F(EntityTest, ProjectNarrowsFromEntities)
{
    // With the second argument true, a failed narrow throws. With false, it answers a nil project.
    const qvl_Project narrowed = qvl_Project::narrow(entity("project"), true);
    EXPECT_EQ(std::string("north"), narrowed.getName().value());
    EXPECT_TRUE(qvl_Project::narrow(entity("trace"), false).isNil());
    EXPECT_EQ((Failure{system,
                       "Could not narrow the given entity object to a project object. ",
                       {"Caught an qvl_SystemException exception in the qvl_Project::narrow method. ",
                        "The EpiProject::Project::_narrow came back NULL. "}}),
              failureOf([&] { qvl_Project::narrow(entity("trace"), true); }));

    qvl_Array<qvl_Entity> mixed;
    mixed.addElement(entity("trace"));
    mixed.addElement(entity("project"));
    // With false, non-projects are dropped and the projects keep their order. With true, one
    // non-project makes the whole array fail.
    const qvl_Array<qvl_Project> projects = qvl_Project::narrow(mixed, false);
    ASSERT_EQ(1u, projects.size());
    EXPECT_EQ(std::string(projectId), projects[0].getId().value());
    EXPECT_EQ((Failure{system,
                       "Could not narrow the given list of entity objects to a list of project objects. ",
                       {"Caught an qvl_SystemException exception in the qvl_Project::narrow method. ",
                        "The given entity array contains other types of entities than projects. "}}),
              failureOf([&] { qvl_Project::narrow(mixed, true); }));
}

TEST_F(EntityTest, ProjectFromStringifiedReference)
{
    // The project's stringified reference turns back into an equal project wrapper.
    const qvl_cppUtil::String projectIor = project().getIor();
    const qvl_Project fromText = qvl_Project::getFromString(projectIor);
    EXPECT_EQ(std::string("north"), fromText.getName().value());
    EXPECT_TRUE(fromText == project());

    const qvl_cppUtil::String traceIor = entity("trace").getIor();
    // A trace reference is not a project. Narrowing gives nil, which surfaces as a user failure
    // whose first trace line carries the whole reference text.
    EXPECT_EQ((Failure{user,
                       "Couldn't create a project object from given stringified project. ",
                       {std::string("Caught an qvl_UserException exception in the qvl_Project::getFromString method "
                                    "for: ") +
                            traceIor.value(),
                        "Nil reference in getFromString. "}}),
              failureOf([&] { qvl_Project::getFromString(traceIor); }));
}

} // namespace entity_test
} // namespace
