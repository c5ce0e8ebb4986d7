// Sessions and the session manager through the stubs: the manager reached
// through the user's profile, the session's attributes, project set,
// session-scoped factories, properties (with the drained and destroyed
// name iterator), data keys, members and life cycle, and the declared and
// undeclared exceptions of the module.
#include "ProjectQueryTest.h"

#include <EpDataStore.hh>
#include <EpSession.hh>
#include <EpiTypes.hh>
#include <EpUser.hh>

// After the stubs, whose exceptions its tables put into anys (see there).
#include "tests/support/InjectionTable.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace qvl_idl_test {
namespace {
namespace session_test {

// Sixteen bytes the Morning session must report as its id, compared byte for byte with memcmp.
constexpr unsigned char morningId[16] = {0xa0, 0xa1, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7,
                                         0xa8, 0xa9, 0xaa, 0xab, 0xac, 0xad, 0xae, 0xaf};

// Fixture adding the session manager, reached the way the library reaches it, and the Morning
// session. Both are ready before each test body runs.
class SessionTest : public ProjectQueryTest {
protected:
    void SetUp() override
    {
        ProjectQueryTest::SetUp();
        // After a fatal failure in the base setup, alice_ and control_ cannot be relied on, so
        // setup stops here.
        if (HasFatalFailure())
            return;
        // As the library finds it: the profile's untyped attribute, narrowed.
        CORBA::Object_var manager = alice_->sessionMgr();
        manager_ = EpSession::SessionManager::_narrow(manager.in());
        ASSERT_FALSE(CORBA::is_nil(manager_.in()));
        morning_ = manager_->getSession("Morning");
        ASSERT_FALSE(CORBA::is_nil(morning_.in()));
        // The journal is cleared after setup's own requests, so the journal counts in the tests
        // see only the test's calls.
        control_->clearJournal();
    }

    EpSession::SessionManager_var manager_;
    EpSession::Session_var morning_;
};

// ---- The manager ----

TEST_F(SessionTest, GetSessionFindsSessionsByNameAndNamesTheMissingOne)
{
    // Evening is expected under the fixture name eveningSession.
    EpSession::Session_var evening = manager_->getSession("Evening");
    EXPECT_TRUE(is<EpSession::Session>(evening.in(), "eveningSession"));
    try {
        // A missing name raises SessionNotExistException naming it. An empty name is refused
        // earlier, with BadArgumentsException.
        EpSession::Session_var none = manager_->getSession("Night");
        ADD_FAILURE() << "a session was found";
    } catch (const EpSession::SessionNotExistException &e) {
        EXPECT_STREQ("Night", e.name.in());
    }
    try {
        EpSession::Session_var none = manager_->getSession("");
        ADD_FAILURE() << "a session without a name was found";
    } catch (const EpTypes::BadArgumentsException &e) {
        EXPECT_STREQ("The session name is empty.", e.reason.in());
    }
}

TEST_F(SessionTest, TheManagerListsItsSessionsWithTheirProjectSetsAndDateTexts)
{
    // The sessions come in fixture order, Morning then Evening. Evening shows the empty forms: no
    // project set name, an all-zero creation date text and an empty modification date.
    EpSession::SessionInfoSeq_var infos = manager_->getSessionInfo();
    ASSERT_EQ(2u, infos->length());
    EXPECT_STREQ("Morning", infos[0].name.in());
    EXPECT_STREQ("Correlation of the Troll wells", infos[0].description.in());
    EXPECT_STREQ("Exploration", infos[0].projectSetName.in());
    EXPECT_STREQ("2005-01-02 08:30:00 CET", infos[0].creationDate.in());
    EXPECT_STREQ("2005-01-02 17:45:12 CET", infos[0].lastModifiedDate.in());
    EXPECT_STREQ("Evening", infos[1].name.in());
    EXPECT_STREQ("", infos[1].projectSetName.in());
    EXPECT_STREQ("0000-00-00 00:00:00", infos[1].creationDate.in());
    EXPECT_STREQ("", infos[1].lastModifiedDate.in());
    // The set's name was asked of its servant, not over the wire.
    EXPECT_EQ(0u, requests("explorationSet", ""));

    // Filtering goes by the project set's name. An unknown name gives an empty list, and an empty
    // name is refused.
    infos = manager_->getSessionInfoByProjectSet("Exploration");
    ASSERT_EQ(1u, infos->length());
    EXPECT_STREQ("Morning", infos[0].name.in());
    infos = manager_->getSessionInfoByProjectSet("Archive");
    EXPECT_EQ(0u, infos->length());
    EXPECT_THROW(infos = manager_->getSessionInfoByProjectSet(""), EpTypes::BadArgumentsException);
}

TEST_F(SessionTest, CreateSessionMakesASessionTheManagerThenKnowsUntilDeleted)
{
    // As the library creates one: a nil project set, then the description.
    EpSession::Session_var scratch = manager_->createSession("Scratch", EpProject::ProjectSet::_nil());
    ASSERT_FALSE(CORBA::is_nil(scratch.in()));
    scratch->description("");
    CORBA::String_var name = scratch->name();
    EXPECT_STREQ("Scratch", name.in());
    EpProject::ProjectSet_var set = scratch->projects();
    EXPECT_TRUE(CORBA::is_nil(set.in()));
    EpUser::UserProfile_var owner = scratch->user();
    EXPECT_TRUE(owner->_is_equivalent(alice_.in()));
    EpTypes::Date_var created = scratch->creationDate();
    // A session made at run time gets the current date in UTC, unlike the fixture's CET dates.
    EXPECT_GE(created->year, 2024u);
    EXPECT_STREQ("UTC", created->timezone.in());

    EpSession::Session_var found = manager_->getSession("Scratch");
    EXPECT_TRUE(found->_is_equivalent(scratch.in()));
    EpSession::SessionInfoSeq_var infos = manager_->getSessionInfo();
    // Three sessions: the two from the fixture plus Scratch.
    EXPECT_EQ(3u, infos->length());

    try {
        EpSession::Session_var again = manager_->createSession("Scratch", EpProject::ProjectSet::_nil());
        ADD_FAILURE() << "a second session of the name was made";
    } catch (const EpSession::DuplicateNameException &e) {
        EXPECT_STREQ("Scratch", e.name.in());
    }
    EXPECT_THROW(EpSession::Session_var nameless = manager_->createSession("", EpProject::ProjectSet::_nil()),
                 EpTypes::BadArgumentsException);

    // All three createSession requests are journaled: the success, the duplicate and the nameless
    // one. Refused calls are recorded too, and a nil project set is recorded as the text "nil".
    const auto creations = journalOf(control_.in(), "sessionManager", "createSession");
    ASSERT_EQ(3u, creations.size());
    EXPECT_EQ("Scratch", argument(creations[0], "sessionName"));
    EXPECT_EQ("nil", argument(creations[0], "projectSet"));

    // After deletion the manager no longer knows the name, and the old reference raises
    // OBJECT_NOT_EXIST. A second delete names the missing session.
    manager_->deleteSession("Scratch");
    EXPECT_THROW(EpSession::Session_var gone = manager_->getSession("Scratch"), EpSession::SessionNotExistException);
    EXPECT_THROW(name = scratch->name(), CORBA::OBJECT_NOT_EXIST);
    try {
        manager_->deleteSession("Scratch");
        ADD_FAILURE() << "a deleted session was deleted again";
    } catch (const EpSession::SessionNotExistException &e) {
        EXPECT_STREQ("Scratch", e.name.in());
    }
}

// ---- Attributes ----

TEST_F(SessionTest, ASessionAnswersEveryAttributeTheLibraryReads)
{
    CORBA::String_var name = morning_->name();
    EXPECT_STREQ("Morning", name.in());
    CORBA::String_var description = morning_->description();
    EXPECT_STREQ("Correlation of the Troll wells", description.in());
    DosTypes::UUID_var id = morning_->id();
    // The UUID is compared as 16 raw bytes against morningId.
    EXPECT_EQ(0, std::memcmp(morningId, id.in(), 16));

    // These fields match the creationDate text from getSessionInfo, 2005-01-02 08:30:00 CET.
    // Likewise the modification date is 17:45:12.
    EpTypes::Date_var created = morning_->creationDate();
    EXPECT_EQ(2005u, created->year);
    EXPECT_EQ(1u, created->month);
    EXPECT_EQ(2u, created->day);
    EXPECT_EQ(8u, created->hour);
    EXPECT_EQ(30u, created->minute);
    EXPECT_EQ(0u, created->second);
    EXPECT_STREQ("CET", created->timezone.in());
    EpTypes::Date_var modified = morning_->lastModifiedDate();
    EXPECT_EQ(17u, modified->hour);
    EXPECT_EQ(12u, modified->second);

    // Both channels are checked as BaseObject under their fixture names.
    CosNotifyChannelAdmin::EventChannel_var channel = morning_->evtChannel();
    EXPECT_TRUE(is<EpBase::BaseObject>(channel.in(), "sessionChannel"));
    channel = morning_->cursorChannel();
    EXPECT_TRUE(is<EpBase::BaseObject>(channel.in(), "cursorChannel"));

    EpProject::ProjectSet_var set = morning_->projects();
    EXPECT_TRUE(is<EpProject::ProjectSet>(set.in(), "explorationSet"));
    EpUser::UserProfile_var user = morning_->user();
    EXPECT_TRUE(user->_is_equivalent(alice_.in()));
    EpServer::Server_var server = morning_->server();
    EXPECT_TRUE(is<EpServer::Server>(server.in(), "userServer"));
    // Morning has no owner, no time coordinate system and no time or angle unit. These attributes
    // come back nil rather than raising.
    EpBase::BaseObject_var owner = morning_->owner();
    EXPECT_TRUE(CORBA::is_nil(owner.in()));

    EpCoordinateService::System_var time = morning_->timeCoordinateSystem();
    EXPECT_TRUE(CORBA::is_nil(time.in()));
    EpCoordinateService::System_var depth = morning_->depthCoordinateSystem();
    EXPECT_TRUE(is<EpCoordinateService::System>(depth.in(), "depthSystem"));

    EpUnitOfMeasureService::UnitPreferences_var units = morning_->preferredUnits();
    EXPECT_TRUE(is<EpUnitOfMeasureService::Unit>(units->horizontalDistanceUnit.in(), "metre"));
    EXPECT_TRUE(is<EpUnitOfMeasureService::Unit>(units->verticalDistanceUnit.in(), "metre"));
    EXPECT_TRUE(CORBA::is_nil(units->timeUnit.in()));
    EXPECT_TRUE(CORBA::is_nil(units->angleUnit.in()));

    // The session of the other fixture entry has no project set at all.
    EpSession::Session_var evening = manager_->getSession("Evening");
    set = evening->projects();
    EXPECT_TRUE(CORBA::is_nil(set.in()));
}

TEST_F(SessionTest, WrittenAttributesAreKeptAndTheirArgumentsJournaled)
{
    // Each write below is undone before the test ends, so later tests see the fixture values
    // again.
    EpCoordinateService::System_var time = object<EpCoordinateService::System>("timeSystem");
    morning_->timeCoordinateSystem(time.in());
    EpCoordinateService::System_var kept = morning_->timeCoordinateSystem();
    EXPECT_TRUE(kept->_is_equivalent(time.in()));
    // Writing nil is accepted and journaled like any other value.
    morning_->timeCoordinateSystem(EpCoordinateService::System::_nil());

    EpCoordinateService::System_var other = object<EpCoordinateService::System>("otherSystem");
    morning_->depthCoordinateSystem(other.in());
    kept = morning_->depthCoordinateSystem();
    EXPECT_TRUE(kept->_is_equivalent(other.in()));
    EpCoordinateService::System_var depth = object<EpCoordinateService::System>("depthSystem");
    morning_->depthCoordinateSystem(depth.in());

    EpUnitOfMeasureService::UnitPreferences_var before = morning_->preferredUnits();
    // A default-built UnitPreferences has nil references. Only angleUnit is set, and
    // horizontalDistanceUnit reads back nil, which shows that the write replaces the whole struct
    // instead of merging into it.
    EpUnitOfMeasureService::UnitPreferences units;
    units.angleUnit = object<EpUnitOfMeasureService::Unit>("degree");
    morning_->preferredUnits(units);
    EpUnitOfMeasureService::UnitPreferences_var after = morning_->preferredUnits();
    EXPECT_TRUE(CORBA::is_nil(after->horizontalDistanceUnit.in()));
    EXPECT_TRUE(is<EpUnitOfMeasureService::Unit>(after->angleUnit.in(), "degree"));
    // Writing back the struct read before the change restores the metre units.
    morning_->preferredUnits(before.in());

    CORBA::String_var description = morning_->description();
    morning_->description("Second look at the faults");
    CORBA::String_var changed = morning_->description();
    EXPECT_STREQ("Second look at the faults", changed.in());
    morning_->description(description.in());

    // Two time writes were recorded, timeSystem and then nil, with the argument labelled "cs".
    const auto times = journalOf(control_.in(), "morningSession", "_set_timeCoordinateSystem");
    ASSERT_EQ(2u, times.size());
    EXPECT_EQ("timeSystem", argument(times[0], "cs"));
    EXPECT_EQ("nil", argument(times[1], "cs"));
    // The first unit write is the degree struct, whose unset timeUnit shows as "nil". The second
    // write is the restore, which carries metre again.
    const auto unitWrites = journalOf(control_.in(), "morningSession", "_set_preferredUnits");
    ASSERT_EQ(2u, unitWrites.size());
    EXPECT_EQ("degree", argument(unitWrites[0], "angleUnit"));
    EXPECT_EQ("nil", argument(unitWrites[0], "timeUnit"));
    EXPECT_EQ("metre", argument(unitWrites[1], "verticalDistanceUnit"));
}

TEST_F(SessionTest, AProjectSetIsSetOnceAndAnotherIsRefusedWithTheSetsName)
{
    EpProject::ProjectSet_var exploration = object<EpProject::ProjectSet>("explorationSet");
    EpProject::ProjectSet_var archive = object<EpProject::ProjectSet>("archiveSet");

    // The set it has already is no conflict.
    morning_->setProjectSet(exploration.in());
    // A different set is refused, and the exception names the set already held, not the one
    // offered.
    try {
        morning_->setProjectSet(archive.in());
        ADD_FAILURE() << "a second project set was taken";
    } catch (const EpSession::ProjectSetAlreadyExistException &e) {
        EXPECT_STREQ("Exploration", e.projectSetName.in());
    }
    EpProject::ProjectSet_var kept = morning_->projects();
    EXPECT_TRUE(kept->_is_equivalent(exploration.in()));

    // Scratch starts with a nil set, so it can take the archive set. The manager then lists it
    // under Archive. Scratch is deleted at the end so other tests see two sessions.
    EpSession::Session_var scratch = manager_->createSession("Scratch", EpProject::ProjectSet::_nil());
    scratch->setProjectSet(archive.in());
    kept = scratch->projects();
    EXPECT_TRUE(kept->_is_equivalent(archive.in()));
    EpSession::SessionInfoSeq_var infos = manager_->getSessionInfoByProjectSet("Archive");
    ASSERT_EQ(1u, infos->length());
    EXPECT_STREQ("Scratch", infos[0].name.in());
    manager_->deleteSession("Scratch");
}

// ---- The factory finder it is ----

TEST_F(SessionTest, SessionScopedFactoriesAreFoundByStoreAndInterface)
{
    // A two-component key: the store name first, then the factory interface.
    CosLifeCycle::Key key =
        factoryKey({{"north", "store name"}, {"IDL:qvl.org/EpDataStore/NewDataFactory:1.0", "factory interface"}});
    CosLifeCycle::Factories_var factories = morning_->find_factories(key);
    ASSERT_EQ(1u, factories->length());
    EXPECT_TRUE(is<EpDataStore::NewDataFactory>(factories[0].in(), "wellFactory"));

    // Only the store is changed. NoFactory then echoes both components, with "south" first.
    key[0].id = "south";
    try {
        factories = morning_->find_factories(key);
        ADD_FAILURE() << "a factory of another store was found";
    } catch (const CosLifeCycle::NoFactory &e) {
        ASSERT_EQ(2u, e.search_key.length());
        EXPECT_STREQ("south", e.search_key[0].id.in());
    }
}

// ---- The property set it is ----

TEST_F(SessionTest, TheInterpreterPreferenceIsAListOfNamingSequences)
{
    // Pointers taken out of an Any with >>= stay owned by that Any. value must therefore outlive
    // roles, and roles must outlive pairs.
    CORBA::Any_var value = morning_->get_property_value("EpSession::User_Preferred_Interpreter_Role");
    const CosPropertyService::Properties *roles = nullptr;
    ASSERT_TRUE(value.in() >>= roles);
    ASSERT_EQ(2u, roles->length());
    EXPECT_STREQ("north", (*roles)[0].property_name.in());
    const CosNaming::Name *pairs = nullptr;
    ASSERT_TRUE((*roles)[0].property_value >>= pairs);
    ASSERT_EQ(2u, pairs->length());
    EXPECT_STREQ("Troll", (*pairs)[0].id.in());
    EXPECT_STREQ("alice", (*pairs)[0].kind.in());
    EXPECT_STREQ("Gullfaks", (*pairs)[1].id.in());
    EXPECT_STREQ("bob", (*pairs)[1].kind.in());
    // pairs is reused for the second role, whose naming sequence is empty.
    ASSERT_TRUE((*roles)[1].property_value >>= pairs);
    EXPECT_EQ(0u, pairs->length());
}

TEST_F(SessionTest, TheSourcePriorityPreferenceIsASequenceOfStoreEntries)
{
    // The store entries come in order. The second store has no priorities, which is an empty
    // sequence, not a missing entry.
    CORBA::Any_var value = morning_->get_property_value("EpiWell::User_Preferred_Source_Priorities");
    const EpiTypes::StoreSourcePrioritiesSeq *stores = nullptr;
    ASSERT_TRUE(value.in() >>= stores);
    ASSERT_EQ(2u, stores->length());
    EXPECT_STREQ("north", (*stores)[0].dataStoreName.in());
    ASSERT_EQ(1u, (*stores)[0].priorities.length());
    EXPECT_STREQ("Troll", (*stores)[0].priorities[0].projectName.in());
    EXPECT_EQ((std::vector<std::string>{"alice", "bob", "carol"}), texts((*stores)[0].priorities[0].interpreters));
    EXPECT_EQ(0u, (*stores)[1].priorities.length());
}

TEST_F(SessionTest, PropertiesAreDefinedReadAndDeletedAndRefusedWhenMissing)
{
    CORBA::Any_var value = morning_->get_property_value("colour");
    const char *colour = nullptr;
    ASSERT_TRUE(value.in() >>= colour);
    EXPECT_STREQ("teal", colour);
    value = morning_->get_property_value("layers");
    const DosTypes::StringSeq *layers = nullptr;
    ASSERT_TRUE(value.in() >>= layers);
    EXPECT_EQ((std::vector<std::string>{"faults", "horizons"}), texts(*layers));

    EXPECT_THROW(value = morning_->get_property_value("shade"), CosPropertyService::PropertyNotFound);
    // An empty name is a different error from an unknown one: InvalidPropertyName instead of
    // PropertyNotFound.
    EXPECT_THROW(value = morning_->get_property_value(""), CosPropertyService::InvalidPropertyName);
    EXPECT_FALSE(morning_->is_property_defined("shade"));

    CORBA::Any shade;
    // Inserting a const char * stores a string, which is read back below through the same colour
    // pointer.
    shade <<= "dark";
    morning_->define_property("shade", shade);
    EXPECT_TRUE(morning_->is_property_defined("shade"));
    // Five properties: the fixture's four, listed in the next test, plus shade. After the delete
    // the count is back to four.
    EXPECT_EQ(5u, morning_->get_number_of_properties());
    value = morning_->get_property_value("shade");
    ASSERT_TRUE(value.in() >>= colour);
    EXPECT_STREQ("dark", colour);
    morning_->delete_property("shade");
    // Deleting a property that is already gone raises PropertyNotFound, and the count stays at
    // four.
    EXPECT_THROW(morning_->delete_property("shade"), CosPropertyService::PropertyNotFound);
    EXPECT_EQ(4u, morning_->get_number_of_properties());
}

TEST_F(SessionTest, AllPropertyNamesFitWhenAskedForAsManyAsThereAre)
{
    const CORBA::ULong count = morning_->get_number_of_properties();
    CosPropertyService::PropertyNames_var names;
    CosPropertyService::PropertyNamesIterator_var rest;
    // Asking for exactly as many names as exist returns all of them in the sequence. The iterator
    // comes back nil.
    morning_->get_all_property_names(count, names.out(), rest.out());
    EXPECT_EQ((std::vector<std::string>{"EpSession::User_Preferred_Interpreter_Role",
                                        "EpiWell::User_Preferred_Source_Priorities", "colour", "layers"}),
              texts(names.in()));
    EXPECT_TRUE(CORBA::is_nil(rest.in()));
}

TEST_F(SessionTest, NamesBeyondTheAskedNumberComeThroughAnIteratorThatIsDrainedAndDestroyed)
{
    CosPropertyService::PropertyNames_var names;
    CosPropertyService::PropertyNamesIterator_var rest;
    // Asking for one name returns that one name directly, and the other three through the
    // iterator.
    morning_->get_all_property_names(1, names.out(), rest.out());
    ASSERT_EQ(1u, names->length());
    ASSERT_FALSE(CORBA::is_nil(rest.in()));
    const auto asked = journalOf(control_.in(), "morningSession", "get_all_property_names");
    ASSERT_EQ(1u, asked.size());
    // The label the journal gives the iterator is used later to match the destroy request to this
    // iterator.
    const std::string label = argument(asked[0], "iterator");

    std::vector<std::string> all = texts(names.in());
    // The guard caps the loop at ten rounds, so an iterator that never answers false cannot hang
    // the test. Names delivered together with a false answer are still added before the loop
    // stops.
    for (int guard = 0; guard < 10; ++guard) {
        CosPropertyService::PropertyNames_var more;
        const bool any = rest->next_n(2, more.out());
        for (const std::string &name : texts(more.in()))
            all.push_back(name);
        if (!any)
            break;
    }
    // Four names in all: the one returned directly plus three from the iterator.
    EXPECT_EQ(4u, all.size());
    rest->destroy();

    // The destroy request is matched to this iterator by the label it carries, not by a target.
    const auto destroyed = journalOf(control_.in(), "", "destroy");
    ASSERT_EQ(1u, destroyed.size());
    EXPECT_EQ(label, argument(destroyed[0], "iterator"));
    CosPropertyService::PropertyNames_var after;
    // A destroyed iterator is gone on the server, so the next call raises OBJECT_NOT_EXIST.
    EXPECT_THROW(rest->next_n(1, after.out()), CORBA::OBJECT_NOT_EXIST);
}

// ---- Data keys ----

TEST_F(SessionTest, ADataKeyTextTurnsIntoItsObjectAndAnUnknownOneIntoATypedError)
{
    CORBA::Object_var project = morning_->dataKeyToObject(trollKey);
    EXPECT_TRUE(is<EpBase::BaseObject>(project.in(), "trollProject"));
    try {
        // A well-formed key the session does not know still fails with KEY_INVALID_FORMAT. The
        // error echoes the key text unchanged.
        CORBA::Object_var none = morning_->dataKeyToObject("<key store=\"north\" project=\"Oseberg\"/>");
        ADD_FAILURE() << "an unknown key was converted";
    } catch (const EpTypes::KeyConversionException &e) {
        EXPECT_EQ(EpTypes::KEY_INVALID_FORMAT, e.why.type);
        EXPECT_STREQ("The data key is not known to this session.", e.why.reason.in());
        EXPECT_STREQ("<key store=\"north\" project=\"Oseberg\"/>", e.why.key.in());
    }
}

TEST_F(SessionTest, ConvertingAGoodAndABadKeyGivesOneObjectAndOneErrorRecord)
{
    DosTypes::StringSeq keys;
    keys.length(2);
    keys[0] = trollKey;
    keys[1] = "garbage";
    EpTypes::KeyConversionErrorSeq_var errors;
    // The batch form raises nothing: the good key yields one object, and the bad one becomes one
    // error record with its type and key.
    DosTypes::ObjectSeq_var objects = morning_->dataKeysToObjects(keys, errors.out());
    ASSERT_EQ(1u, objects->length());
    EXPECT_TRUE(is<EpBase::BaseObject>(objects[0].in(), "trollProject"));
    ASSERT_EQ(1u, errors->length());
    EXPECT_EQ(EpTypes::KEY_INVALID_FORMAT, errors[0].type);
    EXPECT_STREQ("garbage", errors[0].key.in());

    const auto converted = journalOf(control_.in(), "morningSession", "dataKeysToObjects");
    ASSERT_EQ(1u, converted.size());
    // The journal records the key sequence as its length, "2", not as the keys themselves.
    EXPECT_EQ("2", argument(converted[0], "dataKeys"));
}

// ---- Members, finders and life cycle ----

TEST_F(SessionTest, MembersAreAddedOnceAndRemovedOnceWithTheObjectInTheRefusal)
{
    EpBase::BaseObject_var member = object<EpBase::BaseObject>("plainObject");
    // The flag plays no part in the duplicate check: the second add passes false and is still
    // refused.
    morning_->addObject(member.in(), true);
    try {
        morning_->addObject(member.in(), false);
        ADD_FAILURE() << "a member was added twice";
    } catch (const EpSession::AlreadyInSession &e) {
        EXPECT_TRUE(e.object->_is_equivalent(member.in()));
    }
    morning_->removeObject(member.in());
    try {
        morning_->removeObject(member.in());
        ADD_FAILURE() << "a member was removed twice";
    } catch (const EpSession::ObjectNotFoundException &e) {
        EXPECT_TRUE(e.object->_is_equivalent(member.in()));
    }
    // Removing all members clears membership, so the same object can be added again afterwards.
    morning_->addObject(member.in(), true);
    morning_->removeAllObjects();
    morning_->addObject(member.in(), true);
    morning_->removeAllObjects();

    const auto added = journalOf(control_.in(), "morningSession", "addObject");
    // Four addObject requests: true, the refused false, and two more trues. The refused call is
    // journaled as well.
    ASSERT_EQ(4u, added.size());
    EXPECT_EQ("plainObject", argument(added[0], "object"));
    EXPECT_EQ("true", argument(added[0], "flag"));
    EXPECT_EQ("false", argument(added[1], "flag"));
    // removeAllObjects sends no arguments.
    for (const auto &request : journalOf(control_.in(), "morningSession", "removeAllObjects"))
        EXPECT_EQ(0u, request.arguments.length());
}

TEST_F(SessionTest, FactoryFindersAreRegisteredUnderUniqueNames)
{
    CosLifeCycle::FactoryFinder_var finder = object<CosLifeCycle::FactoryFinder>("sharedFinder");
    // Names must be unique. Registering the same name again raises DuplicateNameException, and
    // unregistering it twice raises FactoryFinderNotFoundException, each carrying the name.
    morning_->registerFactoryFinder(finder.in(), "shared");
    try {
        morning_->registerFactoryFinder(finder.in(), "shared");
        ADD_FAILURE() << "a name was registered twice";
    } catch (const EpSession::DuplicateNameException &e) {
        EXPECT_STREQ("shared", e.name.in());
    }
    morning_->unregisterFactoryFinder("shared");
    try {
        morning_->unregisterFactoryFinder("shared");
        ADD_FAILURE() << "a name was unregistered twice";
    } catch (const EpSession::FactoryFinderNotFoundException &e) {
        EXPECT_STREQ("shared", e.finder.in());
    }
}

TEST_F(SessionTest, RemoveEndsTheSessionUnlessItsServerKeepsIt)
{
    EpSession::Session_var evening = manager_->getSession("Evening");
    // Evening is held by its user server, so remove is refused with NotRemovable and that reason.
    try {
        evening->remove();
        ADD_FAILURE() << "a kept session was removed";
    } catch (const CosLifeCycle::NotRemovable &e) {
        EXPECT_STREQ("The session is kept by its user server.", e.reason.in());
    }

    // Scratch has no such hold. After remove, its reference is dead and the manager is back to two
    // sessions.
    EpSession::Session_var scratch = manager_->createSession("Scratch", EpProject::ProjectSet::_nil());
    scratch->remove();
    EXPECT_THROW(CORBA::String_var name = scratch->name(), CORBA::OBJECT_NOT_EXIST);
    EXPECT_THROW(EpSession::Session_var gone = manager_->getSession("Scratch"), EpSession::SessionNotExistException);
    EpSession::SessionInfoSeq_var infos = manager_->getSessionInfo();
    EXPECT_EQ(2u, infos->length());
}

// ---- Narrowing ----

TEST_F(SessionTest, NarrowingAsksTheServerOnlyWhenTheReferenceDoesNotTell)
{
    CORBA::Object_var asObject = CORBA::Object::_duplicate(morning_.in());
    // morning_ came back typed from getSession, so narrowing answers locally and no _is_a request
    // is sent.
    EpSession::Session_var session = EpSession::Session::_narrow(asObject.in());
    EXPECT_FALSE(CORBA::is_nil(session.in()));
    EXPECT_EQ(0u, requests("morningSession", "_is_a"));

    // Narrowing nil gives nil without any request.
    EpSession::Session_var none = EpSession::Session::_narrow(CORBA::Object::_nil());
    EXPECT_TRUE(CORBA::is_nil(none.in()));

    CORBA::Object_var other = control_->objectNamed("plainObject");
    // objectNamed gives an untyped reference. Narrowing therefore asks the object once, and
    // plainObject says no, so the result is nil.
    none = EpSession::Session::_narrow(other.in());
    EXPECT_TRUE(CORBA::is_nil(none.in()));
    EXPECT_EQ(1u, requests("plainObject", "_is_a"));
}

// ---- Exceptions injected into the module's operations ----

EpTypes::KeyConversionException keyFailure()
{
    // The same failure is injected twice below. For dataKeysToObjects it counts as undeclared and
    // arrives as UNKNOWN; for dataKeyToObject it is declared and arrives typed.
    return keyConversionFailure(EpTypes::KEY_STORE_NOT_EXIST, "store gone", "", trollKey);
}

TEST_F(SessionTest, InjectedExceptionsArriveTypedWhenDeclaredAndAsUnknownOtherwise)
{
    // A declared exception injected into createSession arrives as its own type with its reason.
    control_->injectException("sessionManager", "createSession", anyOf(EpTypes::BadArgumentsException("no room")), 1);
    try {
        EpSession::Session_var s = manager_->createSession("X", EpProject::ProjectSet::_nil());
        ADD_FAILURE() << "no exception";
    } catch (const EpTypes::BadArgumentsException &e) {
        EXPECT_STREQ("no room", e.reason.in());
    }

    // Each entry injects an exception that the operation does not declare. The stubs must turn
    // each one into CORBA::UNKNOWN instead of the typed exception.
    const struct {
        const char *target;
        const char *operation;
        CORBA::Any error;
        std::function<void()> call;
    } undeclared[] = {
        {"sessionManager", "createSession", anyOf(EpSession::SessionNotExistException("X")),
         [this] { EpSession::Session_var s = manager_->createSession("X", EpProject::ProjectSet::_nil()); }},
        {"sessionManager", "getSessionInfo", anyOf(EpTypes::FailedOperationException("x")),
         [this] { EpSession::SessionInfoSeq_var i = manager_->getSessionInfo(); }},
        {"morningSession", "setProjectSet", anyOf(EpSession::DuplicateNameException("x")),
         [this] { morning_->setProjectSet(EpProject::ProjectSet::_nil()); }},
        {"morningSession", "dataKeysToObjects", anyOf(keyFailure()),
         [this] {
             EpTypes::KeyConversionErrorSeq_var errors;
             DosTypes::ObjectSeq_var o = morning_->dataKeysToObjects(DosTypes::StringSeq(), errors.out());
         }},
        {"morningSession", "_get_name", anyOf(EpSession::CollectionNotFoundException("x")),
         [this] { CORBA::String_var n = morning_->name(); }},
    };
    for (const auto &c : undeclared) {
        // The trace labels any failure with the operation it came from.
        SCOPED_TRACE(c.operation);
        control_->injectException(c.target, c.operation, c.error, 1);
        EXPECT_THROW(c.call(), CORBA::UNKNOWN);
    }
    // Declared ones, further down the raises lists.
    control_->injectException("sessionManager", "deleteSession", anyOf(EpTypes::BadArgumentsException("busy")), 1);
    // The injected failure refuses the deletion, so Morning survives it. The last lines check that
    // the manager still returns the same session.
    EXPECT_THROW(manager_->deleteSession("Morning"), EpTypes::BadArgumentsException);
    control_->injectException("morningSession", "dataKeyToObject", anyOf(keyFailure()), 1);
    try {
        CORBA::Object_var o = morning_->dataKeyToObject(trollKey);
        ADD_FAILURE() << "no exception";
    } catch (const EpTypes::KeyConversionException &e) {
        // The declared KeyConversionException arrives with its type, reason and key as injected.
        EXPECT_EQ(EpTypes::KEY_STORE_NOT_EXIST, e.why.type);
        EXPECT_STREQ("store gone", e.why.reason.in());
        EXPECT_STREQ(trollKey, e.why.key.in());
    }
    EpSession::Session_var still = manager_->getSession("Morning");
    EXPECT_TRUE(still->_is_equivalent(morning_.in()));
}

} // namespace session_test
} // namespace
} // namespace qvl_idl_test
