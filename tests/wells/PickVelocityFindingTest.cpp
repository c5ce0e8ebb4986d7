// How applications find and make the picks and velocities of a bore: the
// listings of a project (the bore's own, as it hands them out), narrowing
// of entities, stringified references, creation through the session's
// factories (storeless, or in the bore's store), and the valid confidence
// factors; with their requests (the journal) and their failure texts.
#include "tests/wells/WellTest.h"
#include "tests/support/ReplyBody.h"

#include <qvl/qvl_WellBore.h>
#include <qvl/qvl_WellPick.h>
#include <qvl/qvl_WellVelocity.h>

#include <CosLifeCycle.hh>
#include <EpReferenceValueService.hh>
#include <EpiWell.hh>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using qvl_idl_test::argument;
using qvl_test::Failure;
using qvl_test::failureOf;
using qvl_test::FailureRow;
using qvl_test::Names;

class PickVelocityFindingTest : public qvl_test::WellTest {
protected:
    // This looks up the fixture object of that name through WellTest's fixtureObject and types it
    // as the library's bore over the IDL bore interface.
    static qvl_WellBore bore(const char *name) { return fixtureObject<qvl_WellBore, EpiWell::WellBore>(name); }

    // The ids of the objects of a sequence the bore handed out (through the
    // stub).
    template <class Sequence>
    static Names idsOfSequence(const Sequence &objects)
    {
        // Each element of the sequence is reached through its stub and wrapped as an entity. The
        // entity's id is then read, so the list can be compared with the ids of the library's own
        // arrays.
        Names ids;
        for (CORBA::ULong i = 0; i < objects.length(); ++i)
            ids.emplace_back(qvl_Entity(qvl_RemoteAccess::stubOf(objects[i].in()), true).getId().value());
        return ids;
    }

    // The library-side pick value carries a quantity in the named unit and its reference kind. The
    // creation tests expect the unit and the reference name to appear among the factory call's
    // arguments.
    static qvl_WellPick::PickValue pickValue(float value, const char *unit, qvl_WellPick::PickReference reference)
    {
        qvl_WellPick::PickValue result;
        result.value = qvl_FloatQuantity(qvl_Unit::getUnit(unit), value);
        result.reference = reference;
        return result;
    }

    // All five columns hold three samples, each in its own unit. The creation tests therefore
    // expect "samples" to read 3 in the factory call.
    static qvl_WellVelocity::WellVelocityData threeSamples()
    {
        qvl_WellVelocity::WellVelocityData data;
        // Each column is built from a list of floats in one unit, so the five columns differ only
        // in unit and values.
        const auto column = [](const char *unit, std::initializer_list<float> values) {
            qvl_Array<float> array;
            for (float value : values)
                array.addElement(value);
            return qvl_FloatQuantities(qvl_Unit::getUnit(unit), array);
        };
        data.twoWayTime = column("ms", {0, 500, 1000});
        data.md = column("m", {0, 400, 900});
        data.tvd = column("m", {0, 380, 850});
        data.Vi = column("m/s", {1600, 1700, 1800});
        data.Ve = column("m/s", {1600, 1650, 1700});
        return data;
    }

    // A factory lookup whose answer is `object`, which is no factory.
    void answerFactoryWith(const char *object)
    {
        // A one-element factory list holds an object that is not a factory. The library has to
        // narrow it to the expected factory interface, gets nil, and fails with that factory's
        // "came back" text.
        CosLifeCycle::Factories factories;
        factories.length(1);
        factories[0] = control_->objectNamed(object);
        // The list is wrapped into an Any and given as the session's reply to the next
        // find_factories request.
        control_->injectReply("domainSession", "find_factories", qvl_test::held(factories), 1);
    }
};

// ---- Listings ----

TEST_F(PickVelocityFindingTest, AProjectListsThePicksAndVelocitiesItsBoresHandOut)
{
    // Both listings go through the project's query service, one query per class, rather than
    // through the bores.
    const qvl_Array<qvl_WellPick> picks = qvl_WellPick::getWellPicksInProject(domainProject());
    const qvl_Array<qvl_WellVelocity> velocities = qvl_WellVelocity::getWellVelocitiesInProject(domainProject());
    EXPECT_EQ(idsOf({"pickBase", "pickTop"}), idsOf(picks));
    EXPECT_EQ(idsOf({"checkshot", "sonicLog"}), idsOf(velocities));

    // The journal holds the two evaluate requests in the order made, picks first and velocities
    // second.
    const auto evaluated = received("northQueries", "evaluate");
    ASSERT_EQ(2u, evaluated.size());
    EXPECT_EQ("SELECT EpiWell_WellPick WHERE EpiWell_WellPick.project.name = :prjname",
              argument(evaluated[0], "query"));
    EXPECT_EQ("SELECT EpiWell_WellVelocity WHERE EpiWell_WellVelocity.project.name = :prjname",
              argument(evaluated[1], "query"));
    // The project's name is bound to the :prjname parameter of the query rather than spliced into
    // its text.
    EXPECT_EQ("Troll", argument(evaluated[1], ":prjname"));

    // The same objects as the bore's own lists.
    EpiWell::WellBore_var boreA1 = qvl_testbed_client::object<EpiWell::WellBore>("boreA1");
    // The bore's own lists are read straight through the IDL stubs. The project listing must give
    // the same ids in the same order.
    EpiWell::WellPickSeq_var borePicks = boreA1->getPicks();
    EpiWell::WellVelocitySeq_var boreVelocities = boreA1->getWellVelocities();
    EXPECT_EQ(idsOfSequence(borePicks.in()), idsOf(picks));
    EXPECT_EQ(idsOfSequence(boreVelocities.in()), idsOf(velocities));

    // A project with no matching objects gives empty arrays, not a failure.
    EXPECT_EQ(0u, qvl_WellPick::getWellPicksInProject(emptyProject()).size());
    EXPECT_EQ(0u, qvl_WellVelocity::getWellVelocitiesInProject(emptyProject()).size());
}

TEST_F(PickVelocityFindingTest, ANilProjectIsRefusedBeforeAnyRequest)
{
    // Both listings share this cause text; only the outer message names picks or velocities.
    const Names nilProject = {"qvl_Project input parameter is nil. "};
    EXPECT_EQ((Failure{"qvl_UserException", "Couldn't return any well pick objects for given project. ", nilProject}),
              failureOf([] { qvl_WellPick::getWellPicksInProject(qvl_Project()); }));
    EXPECT_EQ(
        (Failure{"qvl_UserException", "Couldn't return any well velocity objects for given project. ", nilProject}),
        failureOf([] { qvl_WellVelocity::getWellVelocitiesInProject(qvl_Project()); }));
    // An empty journal shows that the nil project was caught before any server was asked.
    EXPECT_TRUE(journal().empty());
}

// ---- Narrowing and stringified references ----

TEST_F(PickVelocityFindingTest, NarrowingKeepsTheEntitiesOfTheClassInTheirOrder)
{
    // When not insisting, the narrow keeps only the entities of the class, in input order, and
    // drops the rest without failing. Here checkshot is dropped from the pick narrow and pickTop
    // from the velocity narrow.
    EXPECT_EQ(idsOf({"pickTop", "pickBase"}),
              idsOf(qvl_WellPick::narrow(entities({"pickTop", "checkshot", "pickBase"}), false)));
    EXPECT_EQ(idsOf({"checkshot", "sonicLog"}),
              idsOf(qvl_WellVelocity::narrow(entities({"checkshot", "pickTop", "sonicLog"}), false)));
    // A single entity of another class gives a nil object when not insisting.
    EXPECT_TRUE(qvl_WellPick::narrow(entity("checkshot"), false).isNil());
    EXPECT_TRUE(qvl_WellVelocity::narrow(entity("pickTop"), false).isNil());
    EXPECT_EQ(id("pickBase"), qvl_WellPick::narrow(entity("pickBase"), true).getId().value());
    // The journal is cleared so that the next check shows that empty arrays lead to no request,
    // even when insisting.
    control_->clearJournal();
    EXPECT_EQ(0u, qvl_WellPick::narrow(qvl_Array<qvl_Entity>(), true).size());
    EXPECT_EQ(0u, qvl_WellVelocity::narrow(qvl_Array<qvl_Entity>(), true).size());
    EXPECT_TRUE(journal().empty());
}

TEST_F(PickVelocityFindingTest, NarrowingFailuresNameTheClassAndTheCause)
{
    // A nil entity fails on reaching its remote object, with this text, whether or not the narrow
    // insists. The fifth row shows it for a non-insisting narrow.
    const std::string nilEntity = "qvl_Entity has not been initialized in qvl_RemoteObject::getRemoteObject.";
    const std::vector<FailureRow> rows = {
        {"[pick, velocity, pick] insisting",
         [&] {
             // When insisting, one entity of another class anywhere in the array fails the whole
             // narrow.
             qvl_WellPick::narrow(entities({"pickTop", "checkshot", "pickBase"}), true);
         },
         {"qvl_SystemException",
          "Could not narrow the given list of entity objects to a list of well pick objects. ",
          {caught("qvl_SystemException", "qvl_WellPick::narrow"),
           "The given entity array contains other types of entities than well picks. "}}},
        {"[velocity, pick, velocity] insisting",
         [&] {
             qvl_WellVelocity::narrow(entities({"checkshot", "pickTop", "sonicLog"}), true);
         },
         {"qvl_SystemException",
          "Could not narrow the given list of entity objects to a list of well velocity objects. ",
          {caught("qvl_SystemException", "qvl_WellVelocity::narrow"),
           "The given entity array contains other types of entities than well velocities. "}}},
        {"a velocity as a pick",
         [&] { qvl_WellPick::narrow(entity("checkshot"), true); },
         {"qvl_SystemException",
          "Could not narrow the given entity object to a well pick object. ",
          {caught("qvl_SystemException", "qvl_WellPick::narrow"), "The EpiWell::WellPick came back nil. "}}},
        {"a pick as a velocity",
         [&] { qvl_WellVelocity::narrow(entity("pickTop"), true); },
         {"qvl_SystemException",
          "Could not narrow the given entity object to a well velocity object. ",
          {caught("qvl_SystemException", "qvl_WellVelocity::narrow"), "The EpiWell::WellVelocity came back nil. "}}},
        {"a nil entity as a pick, not insisting",
         [&] { qvl_WellPick::narrow(qvl_Entity(), false); },
         {"qvl_SystemException",
          "Could not narrow the given entity object to a well pick object. ",
          {caught("qvl_SystemException", "qvl_WellPick::narrow"), nilEntity}}},
        {"a nil entity as a velocity, insisting",
         [&] { qvl_WellVelocity::narrow(qvl_Entity(), true); },
         {"qvl_SystemException",
          "Could not narrow the given entity object to a well velocity object. ",
          {caught("qvl_SystemException", "qvl_WellVelocity::narrow"), nilEntity}}},
        {"a bore read as a pick",
         [&] { qvl_WellPick::getFromString(iorOf("boreA1").c_str()); },
         {"qvl_UserException",
          "Couldn't create a well pick object from given stringified wellpick. ",
          {caught("qvl_UserException", "qvl_WellPick::getFromString"), "The EpiWell::WellPick came back nil. "}}},
        {"a pick read as a velocity",
         [&] { qvl_WellVelocity::getFromString(iorOf("pickTop").c_str()); },
         {"qvl_UserException",
          "Couldn't create a well velocity object from given stringified well velocity. ",
          {caught("qvl_UserException", "qvl_WellVelocity::getFromString"),
           "The EpiWell::WellVelocity came back nil. "}}},
    };
    // Each row's action must throw exactly the expected class, message and chain. The name
    // identifies the row on mismatch.
    for (const FailureRow &row : rows)
        EXPECT_EQ(row.expected, failureOf(row.action)) << row.name;

    // A stringified reference of the matching class yields the object with that id.
    EXPECT_EQ(id("pickTop"), qvl_WellPick::getFromString(iorOf("pickTop").c_str()).getId().value());
    EXPECT_EQ(id("sonicLog"), qvl_WellVelocity::getFromString(iorOf("sonicLog").c_str()).getId().value());
    // The entity types use an underscore between module and interface, while the repository ids
    // use the IDL's prefixed form.
    EXPECT_STREQ("EpiWell_WellPick", qvl_WellPick::getEntityType().value());
    EXPECT_STREQ("EpiWell_WellVelocity", qvl_WellVelocity::getEntityType().value());
    EXPECT_STREQ("IDL:qvl.org/EpiWell/WellPick:1.0", qvl_WellPick::getRepositoryId().value());
    EXPECT_STREQ("IDL:qvl.org/EpiWell/WellVelocity:1.0", qvl_WellVelocity::getRepositoryId().value());
}

// ---- Creation ----

TEST_F(PickVelocityFindingTest, PicksAreMadeByTheFactoriesTheSessionFinds)
{
    const qvl_WellBore boreA1 = bore("boreA1");
    const qvl_WellPick::PickValue value = pickValue(1234.5f, "ft", qvl_WellPick::TVDSS);
    // Clearing after the bore lookup keeps the fixture's own requests out of the counts below.
    control_->clearJournal();
    EXPECT_EQ(
        id("pickBase"),
        qvl_WellPick::createStorelessWellPick(boreA1, "Ness", "Horizon", "Manual", value, session()).getId().value());
    // The storeless route makes exactly one factory lookup, with "(none)" as its store name. The
    // bore's store name is never asked for, as the next line checks.
    const auto lookups = received("domainSession", "find_factories");
    ASSERT_EQ(1u, lookups.size());
    EXPECT_EQ("IDL:qvl.org/EpiWell/StorelessWellPickFactory:1.0", argument(lookups[0], "factory interface"));
    EXPECT_EQ("(none)", argument(lookups[0], "store name"));
    EXPECT_TRUE(received("boreA1", "_get_storeName").empty());
    const auto storeless = received("storelessPickFactory", "createPick");
    ASSERT_EQ(1u, storeless.size());
    // Every argument of the factory call is checked by name. The float 1234.5 is printed as
    // written, and the reference enumerator is printed by its name.
    EXPECT_EQ((qvl_idl_test::NamedArguments{{"session", "domainSession"},
                                            {"bore", "boreA1"},
                                            {"text1", "Ness"},
                                            {"text2", "Horizon"},
                                            {"text3", "Manual"},
                                            {"pickValue", "1234.5"},
                                            {"unit", "ft"},
                                            {"reference", "TVDSS"}}),
              qvl_idl_test::namedArguments(storeless[0]));
    // The journal is cleared again so the new-pick route's requests are counted by themselves.
    control_->clearJournal();

    EXPECT_EQ(id("pickTop"),
              qvl_WellPick::createNewWellPick(boreA1, "a", "b", "c", pickValue(7.0f, "m", qvl_WellPick::TWT), session())
                  .getId()
                  .value());
    // A new pick first asks the bore for its store name and then looks up the new-pick factory in
    // that store, here "north".
    EXPECT_EQ(1u, received("boreA1", "_get_storeName").size());
    const auto newLookups = received("domainSession", "find_factories");
    ASSERT_EQ(1u, newLookups.size());
    EXPECT_EQ("north", argument(newLookups[0], "store name"));
    EXPECT_EQ("IDL:qvl.org/EpiWell/NewWellPickFactory:1.0", argument(newLookups[0], "factory interface"));
    const auto created = received("newPickFactory", "createPick");
    ASSERT_EQ(1u, created.size());
    EXPECT_EQ("TWT", argument(created[0], "reference"));
    EXPECT_EQ("c", argument(created[0], "text3"));
}

TEST_F(PickVelocityFindingTest, VelocitiesAreMadeByTheFactoriesTheSessionFinds)
{
    // This repeats the pick checks for velocities: the storeless route makes no store-name
    // request, and the new route looks up its factory in the bore's store.
    const qvl_WellBore boreA1 = bore("boreA1");
    const qvl_WellVelocity::WellVelocityData data = threeSamples();
    const qvl_FloatQuantity datum(qvl_Unit::getUnit("ft"), 82.0f);
    control_->clearJournal();
    EXPECT_EQ(id("sonicLog"),
              qvl_WellVelocity::createStorelessWellVelocity(boreA1, "Sonic 2", "Log", datum, data, session())
                  .getId()
                  .value());
    const auto lookups = received("domainSession", "find_factories");
    ASSERT_EQ(1u, lookups.size());
    EXPECT_EQ("IDL:qvl.org/EpiWell/StorelessWellVelocityFactory:1.0", argument(lookups[0], "factory interface"));
    const auto storeless = received("storelessVelocityFactory", "createWellVelocity");
    ASSERT_EQ(1u, storeless.size());
    // The datum 82 ft is passed as the quantity and unit, and the samples count is the three rows
    // of threeSamples.
    EXPECT_EQ((qvl_idl_test::NamedArguments{{"session", "domainSession"},
                                            {"bore", "boreA1"},
                                            {"text1", "Sonic 2"},
                                            {"text2", "Log"},
                                            {"quantity", "82"},
                                            {"unit", "ft"},
                                            {"samples", "3"}}),
              qvl_idl_test::namedArguments(storeless[0]));
    // The journal is cleared so the new-velocity route's requests are counted by themselves.
    control_->clearJournal();

    EXPECT_EQ(
        id("checkshot"),
        qvl_WellVelocity::createNewWellVelocity(boreA1, "VSP 2", "Survey", datum, data, session()).getId().value());
    // As with picks, the new-velocity route asks the bore's store name once and looks up its
    // factory in "north".
    EXPECT_EQ(1u, received("boreA1", "_get_storeName").size());
    const auto newLookups = received("domainSession", "find_factories");
    ASSERT_EQ(1u, newLookups.size());
    EXPECT_EQ("north", argument(newLookups[0], "store name"));
    EXPECT_EQ("IDL:qvl.org/EpiWell/NewWellVelocityFactory:1.0", argument(newLookups[0], "factory interface"));
    const auto created = received("newVelocityFactory", "createWellVelocity");
    ASSERT_EQ(1u, created.size());
    EXPECT_EQ("VSP 2", argument(created[0], "text1"));
    EXPECT_EQ("Survey", argument(created[0], "text2"));
}

TEST_F(PickVelocityFindingTest, NilArgumentsFailBeforeAnyRequestTheBoreFirst)
{
    const qvl_WellPick::PickValue value = pickValue(1.0f, "m", qvl_WellPick::MD);
    const qvl_WellVelocity::WellVelocityData data = threeSamples();
    const qvl_FloatQuantity datum(qvl_Unit::getUnit("m"), 0.0f);
    // A call with both bore and session nil reports the bore, so the bore is checked first. A call
    // with a valid bore and a nil session reports the session.
    const Names nilBore = {"qvl_WellBore input parameter is nil. "};
    const Names nilSession = {"qvl_Session input parameter is nil. "};
    const std::vector<FailureRow> rows = {
        {"storeless pick, nothing given",
         [&] { qvl_WellPick::createStorelessWellPick(qvl_WellBore(), "a", "b", "c", value, qvl_Session()); },
         {"qvl_UserException", "Could not create a storeless well pick from given inputs. ", nilBore}},
        {"new pick, no session",
         [&] { qvl_WellPick::createNewWellPick(bore("boreA1"), "a", "b", "c", value, qvl_Session()); },
         {"qvl_UserException", "Could not create a new well pick from given inputs. ", nilSession}},
        {"storeless velocity, no session",
         [&] { qvl_WellVelocity::createStorelessWellVelocity(bore("boreA1"), "a", "b", datum, data, qvl_Session()); },
         {"qvl_UserException", "Could not create a storeless well velocity from given inputs. ", nilSession}},
        {"new velocity, nothing given",
         [&] { qvl_WellVelocity::createNewWellVelocity(qvl_WellBore(), "a", "b", datum, data, qvl_Session()); },
         {"qvl_UserException", "Could not create a new well velocity from given inputs. ", nilBore}},
    };
    // The bore("boreA1") calls inside the rows run only when the actions run, after this clear.
    // The bore's store name must still go unasked.
    control_->clearJournal();
    for (const FailureRow &row : rows)
        EXPECT_EQ(row.expected, failureOf(row.action)) << row.name;
    // With no lookup and no store-name request, every nil case is refused before any server is
    // contacted.
    EXPECT_TRUE(received("domainSession", "find_factories").empty());
    EXPECT_TRUE(received("boreA1", "_get_storeName").empty());
}

// Pick reference 7 lies past the accepted 0..6, so its conversion fails. The chain nests the
// converter's own failure inside the creation's failure.
TEST_F(PickVelocityFindingTest, AValueThatCannotBeSentFailsBeforeTheFactoryIsLookedUp)
{
    const qvl_WellBore boreA1 = bore("boreA1");
    control_->clearJournal();
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not create a storeless well pick from given inputs. ",
                       {caught("qvl_SystemException", "qvl_WellPick::createStorelessWellPick"),
                        "Couldn't convert the qvl_WellPick::PickReference to EpiWell::WellPick::PickReference. ",
                        caught("qvl_SystemException", "qvl_WellEnumConverter::makeEpiPickReference"),
                        "The pickReference couldn't be mapped. 7"}}),
              failureOf([&] {
                  qvl_WellPick::createStorelessWellPick(
                      boreA1, "a", "b", "c", pickValue(1.0f, "m", static_cast<qvl_WellPick::PickReference>(7)),
                      session());
              }));
    // The empty lookup list shows that the pick value is converted before the factory is looked
    // up.
    EXPECT_TRUE(received("domainSession", "find_factories").empty());
}

TEST_F(PickVelocityFindingTest, FactoriesThatCannotBeFoundOrCreateNothingFailTheCreation)
{
    const qvl_WellBore boreA1 = bore("boreA1");
    const qvl_WellPick::PickValue value = pickValue(1.0f, "m", qvl_WellPick::MD);
    const qvl_WellVelocity::WellVelocityData data = threeSamples();
    const qvl_FloatQuantity datum(qvl_Unit::getUnit("m"), 0.0f);
    // Each lambda repeats one creation with fixed inputs, so each case below differs only in the
    // reply or exception injected before it.
    const auto storelessPick = [&] { qvl_WellPick::createStorelessWellPick(boreA1, "a", "b", "c", value, session()); };
    const auto newPick = [&] { qvl_WellPick::createNewWellPick(boreA1, "a", "b", "c", value, session()); };
    const auto storelessVelocity = [&] {
        qvl_WellVelocity::createStorelessWellVelocity(boreA1, "a", "b", datum, data, session());
    };
    const auto newVelocity = [&] { qvl_WellVelocity::createNewWellVelocity(boreA1, "a", "b", datum, data, session()); };
    const char *const storelessPickFailure = "Could not create a storeless well pick from given inputs. ";
    const char *const newPickFailure = "Could not create a new well pick from given inputs. ";
    const char *const storelessVelocityFailure = "Could not create a storeless well velocity from given inputs. ";
    const char *const newVelocityFailure = "Could not create a new well velocity from given inputs. ";
    const std::string inNewPick = caught("qvl_SystemException", "qvl_WellPick::createNewWellPick");
    const std::string inStorelessVelocity =
        caught("qvl_SystemException", "qvl_WellVelocity::createStorelessWellVelocity");
    const std::string inNewVelocity = caught("qvl_SystemException", "qvl_WellVelocity::createNewWellVelocity");

    // No factory: the lookup's failure, named by the picks, a CORBA
    // exception to the velocities.
    injectException("domainSession", "find_factories", CosLifeCycle::NoFactory(CosLifeCycle::Key()));
    EXPECT_EQ((Failure{"qvl_SystemException",
                       storelessPickFailure,
                       {"Caught an EpTypes::FailedOperationException exception in the "
                        "qvl_WellPick::createStorelessWellPick method. No factories met the search criteria"}}),
              failureOf(storelessPick));
    // Each case injects its own failure right before its call.
    injectException("domainSession", "find_factories", CosLifeCycle::NoFactory(CosLifeCycle::Key()));
    EXPECT_EQ(
        (Failure{"qvl_SystemException",
                 newVelocityFailure,
                 {"Caught a CORBA::Exception exception in the qvl_WellVelocity::createNewWellVelocity method. "}}),
        failureOf(newVelocity));

    // A factory of another kind.
    answerFactoryWith("boreA2");
    EXPECT_EQ((Failure{"qvl_SystemException",
                       newPickFailure,
                       {inNewPick, "The EpiWell::NewWellPickFactory came back nil. "}}),
              failureOf(newPick));
    answerFactoryWith("boreA2");
    EXPECT_EQ((Failure{"qvl_SystemException",
                       storelessVelocityFailure,
                       {inStorelessVelocity, "The EpiWell::StorelessWellVelocityFactory came back nil"}}),
              failureOf(storelessVelocity));
    answerFactoryWith("boreA2");
    EXPECT_EQ((Failure{"qvl_SystemException",
                       newVelocityFailure,
                       {inNewVelocity, "The EpiWell::newWellVelocityFactory came back NULL. "}}),
              failureOf(newVelocity));

    // A factory that creates nothing, or fails in its store.
    CORBA::Any nilPick;
    nilPick <<= EpiWell::WellPick::_nil();
    control_->injectReply("newPickFactory", "createPick", nilPick, 1);
    EXPECT_EQ((Failure{"qvl_SystemException", newPickFailure, {inNewPick, "The EpiWell::WellPick came back nil. "}}),
              failureOf(newPick));
    CORBA::Any nilVelocity;
    nilVelocity <<= EpiWell::WellVelocity::_nil();
    control_->injectReply("storelessVelocityFactory", "createWellVelocity", nilVelocity, 1);
    EXPECT_EQ((Failure{"qvl_SystemException",
                       storelessVelocityFailure,
                       {inStorelessVelocity, "The EpiWell::WellVelocity came back NULL. "}}),
              failureOf(storelessVelocity));
    // The store exception's two texts are joined, in order, after the caught-in-method phrase.
    injectException("storelessPickFactory", "createPick",
                    EpDataStore::StoreException("The store is full. ", "No room for picks.", EpDataStore::Store::_nil(),
                                                EpDataStore::DataKey()));
    EXPECT_EQ((Failure{"qvl_SystemException",
                       storelessPickFailure,
                       {"Caught an EpDataStore::StoreException exception in the "
                        "qvl_WellPick::createStorelessWellPick method. The store is full. No room for picks."}}),
              failureOf(storelessPick));
}

// ---- Valid confidence factors ----

TEST_F(PickVelocityFindingTest, ConfidenceFactorsAreTheQuorvelSetReadWhole)
{
    // The list holds the reference values of the set named by authority "Quorvel" and name
    // "ConfidenceFactor", in the set's order.
    const Names factors = {"High", "Medium", "Low", "Unknown"};
    EXPECT_EQ(factors, texts(qvl_WellPick::getValidConfidenceFactors()));
    const auto asked = received("referenceValues", "getSet");
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ("Quorvel", argument(asked[0], "authority"));
    EXPECT_EQ("ConfidenceFactor", argument(asked[0], "name"));
    control_->clearJournal();

    // The set counts fewer than it holds: the rest comes through the
    // iterator, read to its end and destroyed.
    control_->injectReply("confidenceFactors", "_get_count", qvl_test::held(CORBA::ULong(1)), 1);
    EXPECT_EQ(factors, texts(qvl_WellPick::getValidConfidenceFactors()));
    // Exactly one destroy request is recorded, and it names the confidence-factor iterator, so the
    // iterator is destroyed once after reading.
    const auto destroyed = received("", "destroy");
    ASSERT_EQ(1u, destroyed.size());
    EXPECT_EQ("Quorvel/ConfidenceFactor values", argument(destroyed[0], "iterator"));

    CORBA::Any emptySet;
    // A set that holds no values gives an empty list rather than a failure.
    emptySet <<= control_->objectNamed("noFactors");
    control_->injectReply("referenceValues", "getSet", emptySet, 1);
    EXPECT_EQ(0u, qvl_WellPick::getValidConfidenceFactors().size());
}

TEST_F(PickVelocityFindingTest, AMissingConfidenceFactorSetFailsTheList)
{
    // All three cases share the outer message and the first two chain texts. Only the innermost
    // cause differs.
    const char *const failure = "Could not return a list of valid confidence factors. ";
    const std::string outer = caught("qvl_SystemException", "qvl_WellPick::getValidConfidenceFactors");
    const char *const inner = "Could not create a list of reference values from the Reference Value Service. ";

    CORBA::Any nilSet;
    nilSet <<= EpReferenceValueService::ReferenceValueSet::_nil();
    // A nil set from the lookup fails inside getFromRVS with the NULL text.
    control_->injectReply("referenceValues", "getSet", nilSet, 1);
    EXPECT_EQ((Failure{"qvl_SystemException",
                       failure,
                       {outer, inner, caught("qvl_SystemException", "qvl_WellPick::getFromRVS"),
                        "EpReferenceValueService::ReferenceValueSet came back NULL"}}),
              failureOf([] { qvl_WellPick::getValidConfidenceFactors(); }));

    // A not-found exception from the lookup adds its own message after the caught-in-method
    // phrase.
    injectException("referenceValues", "getSet", EpReferenceValueService::NotFoundException("No such set."));
    EXPECT_EQ(
        (Failure{"qvl_SystemException",
                 failure,
                 {outer, inner,
                  caught("EpReferenceValueService::NotFoundException", "qvl_WellPick::getFromRVS") + "No such set."}}),
        failureOf([] { qvl_WellPick::getValidConfidenceFactors(); }));

    // A communication failure is the set lookup's own.
    injectException("referenceValues", "getSet", CORBA::TRANSIENT());
    EXPECT_EQ((Failure{"qvl_SystemException",
                       failure,
                       {outer, inner, "Caught a CORBA::Exception exception in the qvl_WellPick::getFromRVS method. "}}),
              failureOf([] { qvl_WellPick::getValidConfidenceFactors(); }));
}

} // namespace
