// How applications find and make wells, bores and bore lists: the listings
// of a project, narrowing of entities, stringified references, creation
// through the session's factories (storeless or in the parent's store), a
// list's bores, and the valid values of a bore's texts; with their
// requests (the journal) and their failure texts.
#include "tests/wells/WellTest.h"

#include <qvl/qvl_Well.h>
#include <qvl/qvl_WellBore.h>
#include <qvl/qvl_WellBoreList.h>

#include <EpReferenceValueService.hh>
#include <EpiSeismic.hh>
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

// Adds no members to qvl_test::WellTest, so every test here runs against that fixture's objects,
// its journal of received requests and its injection controls.
class WellFindingTest : public qvl_test::WellTest {};

// ---- Listings ----

TEST_F(WellFindingTest, AProjectListsItsWellsBoresAndLists)
{
    EXPECT_EQ(idsOf({"wellA", "wellB"}), idsOf(qvl_Well::getWellsInProject(domainProject())));
    EXPECT_EQ(idsOf({"boreA1", "boreA2", "boreB1"}), idsOf(qvl_WellBore::getWellBoresInProject(domainProject())));
    EXPECT_EQ(idsOf({"producers", "unfinishedList"}),
              idsOf(qvl_WellBoreList::getWellBoreListsInProject(domainProject())));
    // Each of the three listings issued one evaluate request on northQueries. Because the
    // statements run in order, the wellbore-list query is the third one. The project name travels
    // as the bound :prjname parameter rather than being written into the query text.
    const auto evaluated = received("northQueries", "evaluate");
    ASSERT_EQ(3u, evaluated.size());
    EXPECT_EQ("SELECT EpiWell_WellBoreList WHERE EpiWell_WellBoreList.project.name = :prjname",
              argument(evaluated[2], "query"));
    EXPECT_EQ("Troll", argument(evaluated[2], ":prjname"));

    // A project with nothing in it gives empty arrays from all three listings, not a failure.
    EXPECT_EQ(0u, qvl_Well::getWellsInProject(emptyProject()).size());
    EXPECT_EQ(0u, qvl_WellBore::getWellBoresInProject(emptyProject()).size());
    EXPECT_EQ(0u, qvl_WellBoreList::getWellBoreListsInProject(emptyProject()).size());
}

TEST_F(WellFindingTest, ANilProjectIsRefusedBeforeAnyRequest)
{
    // Names is the list of detail lines a Failure carries. A nil project gives this one detail,
    // under a message specific to each class.
    const Names nilProject = {"qvl_Project input parameter is nil. "};
    EXPECT_EQ((Failure{"qvl_UserException", "Couldn't return any Well objects for given project. ", nilProject}),
              failureOf([] { qvl_Well::getWellsInProject(qvl_Project()); }));
    EXPECT_EQ((Failure{"qvl_UserException", "Couldn't return any WellBore objects for given project. ", nilProject}),
              failureOf([] { qvl_WellBore::getWellBoresInProject(qvl_Project()); }));
    EXPECT_EQ(
        (Failure{"qvl_UserException", "Couldn't return any wellbore list objects for given project. ", nilProject}),
        failureOf([] { qvl_WellBoreList::getWellBoreListsInProject(qvl_Project()); }));
    // The empty journal shows that the nil check comes before any remote request, so no query
    // reaches northQueries.
    EXPECT_TRUE(journal().empty());
}

// ---- Narrowing and stringified references ----

TEST_F(WellFindingTest, NarrowingKeepsTheEntitiesOfTheClassInTheirOrder)
{
    // With the flag false, narrowing drops entities of other classes and keeps the order of the
    // rest: [wellA, boreA1, wellB] becomes [wellA, wellB].
    EXPECT_EQ(idsOf({"wellA", "wellB"}), idsOf(qvl_Well::narrow(entities({"wellA", "boreA1", "wellB"}), false)));
    EXPECT_EQ(idsOf({"boreA1", "boreB1"}),
              idsOf(qvl_WellBore::narrow(entities({"boreA1", "survey", "boreB1"}), false)));
    EXPECT_EQ(idsOf({"producers"}), idsOf(qvl_WellBoreList::narrow(entities({"producers", "wellA"}), false)));
    // Narrowing a single entity of the wrong class without insisting yields a nil object instead
    // of throwing.
    EXPECT_TRUE(qvl_Well::narrow(entity("boreA1"), false).isNil());
    // Insisting on an empty array succeeds with an empty result, because there is nothing to
    // reject.
    EXPECT_EQ(0u, qvl_Well::narrow(qvl_Array<qvl_Entity>(), true).size());

    // Each row holds a name, an action and the expected Failure. When the flag is true, a mismatch
    // becomes a qvl_SystemException whose details start with the caught() line for the rethrowing
    // method and end with the reason.
    const std::vector<FailureRow> rows = {
        {"[well, bore, well] insisting",
         [&] {
             // One wrong entity fails the whole array, even though two of the three are wells.
             qvl_Well::narrow(entities({"wellA", "boreA1", "wellB"}), true);
         },
         {"qvl_SystemException",
          "Could not narrow the given list of entity objects to a list of well objects. ",
          {caught("qvl_SystemException", "qvl_Well::narrow"),
           "The given entity array contains other types of entities than wells. "}}},
        {"a bore as a well",
         [&] { qvl_Well::narrow(entity("boreA1"), true); },
         {"qvl_SystemException",
          "Could not narrow the given entity object to a well object. ",
          {caught("qvl_SystemException", "qvl_Well::narrow"), "The EpiWell::Well came back NULL. "}}},
        {"a well as a bore",
         [&] { qvl_WellBore::narrow(entity("wellA"), true); },
         {"qvl_SystemException",
          "Could not narrow the given entity object to a wellbore object. ",
          {caught("qvl_SystemException", "qvl_WellBore::narrow"), "The EpiWell::WellBore came back nil. "}}},
        {"a survey among lists",
         [&] {
             // The survey is the entity that breaks the list narrowing; the bore list before it
             // would pass.
             qvl_WellBoreList::narrow(entities({"producers", "survey"}), true);
         },
         {"qvl_SystemException",
          "Could not narrow the given list of entity objects to a list of wellbore list objects. ",
          {caught("qvl_SystemException", "qvl_WellBoreList::narrow"),
           "The given entity array contains other types of entities than wellbore lists. "}}},
        {"a bore read as a list",
         [&] { qvl_WellBoreList::getFromString(iorOf("boreA1").c_str()); },
         {"qvl_UserException",
          "Couldn't create a wellbore list object from given stringified wellbore list. ",
          {caught("qvl_UserException", "qvl_WellBoreList::getFromString"),
           "The EpiWell::WellBoreList came bcak nil. "}}},
        {"a list read as a well",
         [&] { qvl_Well::getFromString(iorOf("producers").c_str()); },
         {"qvl_UserException",
          "Couldn't create a well object from given stringified well. ",
          {caught("qvl_UserException", "qvl_Well::getFromString"), "The EpiWell::Well came back nil. "}}},
    };
    // The row name is streamed with each comparison, so a failing expectation names its case.
    for (const FailureRow &row : rows)
        EXPECT_EQ(row.expected, failureOf(row.action)) << row.name;

    // A stringified reference of the matching class reads back to an object with the same id. A
    // mismatched class gives a qvl_UserException, not the qvl_SystemException raised by narrowing.
    EXPECT_EQ(id("boreA2"), qvl_WellBore::getFromString(iorOf("boreA2").c_str()).getId().value());
    EXPECT_EQ(id("unfinishedList"), qvl_WellBoreList::getFromString(iorOf("unfinishedList").c_str()).getId().value());
    // The entity type and repository id are static values, checked without any object.
    EXPECT_STREQ("EpiWell_WellBoreList", qvl_WellBoreList::getEntityType().value());
    EXPECT_STREQ("IDL:qvl.org/EpiWell/WellBore:1.0", qvl_WellBore::getRepositoryId().value());
}

// ---- Creation ----

TEST_F(WellFindingTest, WellsAndBoresAreMadeByTheFactoriesTheSessionFinds)
{
    // The identifier pair is sent to the factory joined as key=value, here "UWI=NO 31/2-9".
    const qvl_StringPair uwi("UWI", "NO 31/2-9");
    // The returned id is whatever the storeless factory answers, here wellB, not a well built from
    // the given UWI.
    EXPECT_EQ(id("wellB"), qvl_Well::createStorelessWell(domainProject(), uwi, session()).getId().value());
    const auto storeless = received("storelessWellFactory", "createWell");
    ASSERT_EQ(1u, storeless.size());
    EXPECT_EQ("UWI=NO 31/2-9", argument(storeless[0], "identifier"));
    EXPECT_EQ("domainProject", argument(storeless[0], "project"));
    EXPECT_EQ("domainSession", argument(storeless[0], "session"));
    const auto lookups = received("domainSession", "find_factories");
    ASSERT_EQ(1u, lookups.size());
    EXPECT_EQ("IDL:qvl.org/EpiWell/StorelessWellFactory:1.0", argument(lookups[0], "factory interface"));
    // A storeless lookup names no store, so the session is asked for the factory with store name
    // "(none)".
    EXPECT_EQ("(none)", argument(lookups[0], "store name"));
    // The journal is cleared so that the counts below see only the requests of createNewWell.
    control_->clearJournal();

    // A new well first asks the project for its store name once, then looks up NewWellFactory in
    // that store ("north"). The well name goes to the factory as text1.
    EXPECT_EQ(id("wellA"), qvl_Well::createNewWell(domainProject(), "31/2-9", uwi, session()).getId().value());
    EXPECT_EQ(1u, received("domainProject", "_get_storeName").size());
    const auto newLookups = received("domainSession", "find_factories");
    ASSERT_EQ(1u, newLookups.size());
    EXPECT_EQ("north", argument(newLookups[0], "store name"));
    EXPECT_EQ("IDL:qvl.org/EpiWell/NewWellFactory:1.0", argument(newLookups[0], "factory interface"));
    const auto created = received("newWellFactory", "createWell");
    ASSERT_EQ(1u, created.size());
    EXPECT_EQ("31/2-9", argument(created[0], "text1"));
    EXPECT_EQ("UWI=NO 31/2-9", argument(created[0], "identifier"));
    control_->clearJournal();

    const qvl_Well wellA = well("wellA");
    const qvl_StringPair ubi("UBI", "NO 31/2-1 T3");
    // Bores follow the same pattern as wells: the storeless factory gets no store, and the new
    // factory's store name comes from the parent well.
    EXPECT_EQ(id("boreB1"), qvl_WellBore::createStorelessWellBore(wellA, ubi, session()).getId().value());
    EXPECT_EQ(id("boreA2"), qvl_WellBore::createNewWellBore(wellA, ubi, session()).getId().value());
    // Only createNewWellBore asks the well for its store name, so exactly one such request
    // appears.
    EXPECT_EQ(1u, received("wellA", "_get_storeName").size());
    // Both bore factories must receive the joined UBI and the parent well's name.
    for (const char *factory : {"storelessBoreFactory", "newBoreFactory"}) {
        const auto bores = received(factory, "createBore");
        ASSERT_EQ(1u, bores.size()) << factory;
        EXPECT_EQ("UBI=NO 31/2-1 T3", argument(bores[0], "identifier"));
        EXPECT_EQ("wellA", argument(bores[0], "well"));
    }
}

// Arguments are checked parent first. With both the parent and the session nil, only the nil
// parent is reported.
TEST_F(WellFindingTest, NilArgumentsFailBeforeAnyRequestTheParentFirst)
{
    const qvl_StringPair identifier("UWI", "x");
    const qvl_Array<qvl_WellBore> bores;
    const Names nilProject = {"qvl_Project input parameter is nil. "};
    const Names nilSession = {"qvl_Session input parameter is nil. "};
    const Names nilWell = {"qvl_Well input parameter is nil. "};
    // A nil session is reported only when the parent is present, so each row with a real parent
    // expects nilSession.
    const std::vector<FailureRow> rows = {
        {"storeless well, nothing given",
         [&] { qvl_Well::createStorelessWell(qvl_Project(), identifier, qvl_Session()); },
         {"qvl_UserException", "Could not create a storeless well from given inputs. ", nilProject}},
        {"storeless well, no session",
         [&] { qvl_Well::createStorelessWell(domainProject(), identifier, qvl_Session()); },
         {"qvl_UserException", "Could not create a storeless well from given inputs. ", nilSession}},
        {"new well, no project",
         [&] { qvl_Well::createNewWell(qvl_Project(), "n", identifier, session()); },
         {"qvl_UserException", "Could not create a new well from given inputs. ", nilProject}},
        {"storeless bore, nothing given",
         [&] { qvl_WellBore::createStorelessWellBore(qvl_Well(), identifier, qvl_Session()); },
         {"qvl_UserException", "Could not create a storeless wellbore from given inputs. ", nilWell}},
        {"new bore, no session",
         [&] { qvl_WellBore::createNewWellBore(well("wellA"), identifier, qvl_Session()); },
         {"qvl_UserException", "Could not create a new wellbore from given inputs. ", nilSession}},
        {"storeless list, nothing given",
         [&] { qvl_WellBoreList::createStorelessWellBoreList(qvl_Project(), "a", "b", bores, qvl_Session()); },
         {"qvl_UserException", "Could not create a storeless wellbore list from given inputs. ", nilProject}},
        {"new list, no session",
         [&] { qvl_WellBoreList::createNewWellBoreList(domainProject(), "a", "b", bores, qvl_Session()); },
         {"qvl_UserException", "Could not create a new wellBore list from given inputs. ", nilSession}},
    };
    // The journal is cleared after the rows are built, so the checks after the loop count only
    // requests made by the failing actions.
    control_->clearJournal();
    for (const FailureRow &row : rows)
        EXPECT_EQ(row.expected, failureOf(row.action)) << row.name;
    // Neither a factory lookup nor a store-name query happened, so every nil check precedes the
    // remote calls.
    EXPECT_TRUE(received("domainSession", "find_factories").empty());
    EXPECT_TRUE(received("domainProject", "_get_storeName").empty());
}

TEST_F(WellFindingTest, ANilBoreOfANewListFailsOnceTheFactoryIsFound)
{
    // The third element is a default, nil qvl_WellBore, placed after two valid bores.
    qvl_Array<qvl_WellBore> bores;
    bores.addElement(bore("boreA1"));
    bores.addElement(bore("boreA2"));
    bores.addElement(qvl_WellBore());
    control_->clearJournal();
    // Unlike the nil checks above, a nil bore inside the array is found only after the factory
    // lookup. It is reported as a qvl_SystemException.
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not create a new wellBore list from given inputs. ",
                       {caught("qvl_SystemException", "qvl_WellBoreList::createNewWellBoreList"),
                        "At-least one of the supplied bores is being nil. "}}),
              failureOf([&] { qvl_WellBoreList::createNewWellBoreList(domainProject(), "a", "b", bores, session()); }));
    // The factory was found but never asked to create the list.
    EXPECT_EQ(1u, received("domainSession", "find_factories").size());
    EXPECT_TRUE(received("newListFactory", "createWellBoreList").empty());
    // The caller's bores keep their references.
    EXPECT_EQ(id("boreA1"), bores[0].getId().value());
    EXPECT_EQ(id("boreA2"), bores[1].getId().value());

    // Truncating to two drops the nil bore, so the storeless creation below succeeds.
    bores.setSize(2);
    const qvl_WellBoreList made =
        qvl_WellBoreList::createStorelessWellBoreList(domainProject(), "Appraisal", "Plan", bores, session());
    EXPECT_EQ(id("unfinishedList"), made.getId().value());
    const auto created = received("storelessListFactory", "createWellBoreList");
    ASSERT_EQ(1u, created.size());
    EXPECT_EQ("Appraisal", argument(created[0], "text1"));
    EXPECT_EQ("Plan", argument(created[0], "text2"));
    // The bores reach the factory as their names joined by commas, in array order.
    EXPECT_EQ("boreA1,boreA2", argument(created[0], "bores"));
    // The caller's array still holds its references after a successful creation.
    EXPECT_EQ(id("boreA2"), bores[1].getId().value());
}

TEST_F(WellFindingTest, AFactoryTheSessionLacksFailsTheLookup)
{
    // The lookup reports an empty or refused search as its own failure.
    injectException("domainSession", "find_factories", CosLifeCycle::NoFactory(CosLifeCycle::Key()));
    // The NoFactory from find_factories comes back as a single detail naming
    // EpTypes::FailedOperationException. There is no qvl_SystemException caught() line before it.
    EXPECT_EQ(
        (Failure{"qvl_SystemException",
                 "Could not create a storeless wellbore from given inputs. ",
                 {"Caught an EpTypes::FailedOperationException exception in the "
                  "qvl_WellBore::createStorelessWellBore method. No factories met the search criteria"}}),
        failureOf([&] { qvl_WellBore::createStorelessWellBore(well("wellA"), qvl_StringPair("k", "v"), session()); }));
}

// ---- A list's bores ----

TEST_F(WellFindingTest, AListsBoresComeInItsOrderANilOneFailingTheCall)
{
    // producers starts with boreA1 alone. addBore appends, so the next getBores returns [boreA1,
    // boreA2] in insertion order.
    qvl_WellBoreList producers = fixtureObject<qvl_WellBoreList, EpiWell::WellBoreList>("producers");
    EXPECT_EQ(idsOf({"boreA1"}), idsOf(producers.getBores()));
    producers.addBore(bore("boreA2"));
    EXPECT_EQ(idsOf({"boreA1", "boreA2"}), idsOf(producers.getBores()));

    // unfinishedList contains a nil bore, and one nil bore fails the whole call. The last detail
    // comes from building an Entity out of the NULL reference.
    const qvl_WellBoreList unfinished = fixtureObject<qvl_WellBoreList, EpiWell::WellBoreList>("unfinishedList");
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not return the well bores for this wellbore list. ",
                       {caught("qvl_SystemException", "qvl_WellBoreList::getBores"),
                        "A well bore of the list came back nil. ",
                        "Trying to instantiate an Entity object using a NULL pointer"}}),
              failureOf([&] { unfinished.getBores(); }));
}

// ---- Valid values ----

TEST_F(WellFindingTest, ValidValuesAreTheQuorvelSetsInTheServicesOrder)
{
    // The values come in the service's order, not sorted.
    EXPECT_EQ((Names{"Injection", "Production", "Crossflow", "Unknown"}),
              texts(qvl_WellBore::getValidFlowDirections()));
    EXPECT_EQ((Names{"Planned", "Drilling", "Completed", "Producing", "Injecting", "Suspended", "Abandoned"}),
              texts(qvl_WellBore::getValidBoreStatuses()));
    const Names fluids = {"Oil", "Gas", "Water", "Condensate", "Steam"};
    // Fluid types and show types are expected to yield the same five values.
    EXPECT_EQ(fluids, texts(qvl_WellBore::getValidFluidTypes()));
    EXPECT_EQ(fluids, texts(qvl_WellBore::getValidShowTypes()));
}

TEST_F(WellFindingTest, APartlyIteratedSetComesBackWhole)
{
    // The injected count of 2 is lower than the seven values the set holds.
    CORBA::Any fewer;
    fewer <<= CORBA::ULong(2);
    control_->injectReply("boreStatuses", "_get_count", fewer, 1);
    // Even with the lower count, all seven statuses come back. The result does not stop at the
    // reported count.
    EXPECT_EQ((Names{"Planned", "Drilling", "Completed", "Producing", "Injecting", "Suspended", "Abandoned"}),
              texts(qvl_WellBore::getValidBoreStatuses()));
    // An empty target matches destroy on any object. Exactly one iterator, the one over the
    // WellboreStatus values, is released.
    const auto destroyed = received("", "destroy");
    ASSERT_EQ(1u, destroyed.size());
    EXPECT_EQ("Quorvel/WellboreStatus values", argument(destroyed[0], "iterator"));
}

TEST_F(WellFindingTest, AnUnknownOrMissingSetFailsTheList)
{
    // NotFoundException from getSet gives three details. The last joins the getFromRVS caught()
    // line with the exception's own text.
    injectException("referenceValues", "getSet", EpReferenceValueService::NotFoundException("No such set."));
    EXPECT_EQ(
        (Failure{"qvl_SystemException",
                 "Could not return a list of valid flow directions. ",
                 {caught("qvl_SystemException", "qvl_WellBore::getValidFlowDirections"),
                  "Could not create a list of reference values from the Reference Value Service. ",
                  caught("EpReferenceValueService::NotFoundException", "qvl_WellBore::getFromRVS") + "No such set."}}),
        failureOf([] { qvl_WellBore::getValidFlowDirections(); }));

    // A nil set reply is not an exception from the service. getFromRVS detects it and raises its
    // own qvl_SystemException with the nil message.
    CORBA::Any nilSet;
    nilSet <<= EpReferenceValueService::ReferenceValueSet::_nil();
    control_->injectReply("referenceValues", "getSet", nilSet, 1);
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not return a list of valid show types. ",
                       {caught("qvl_SystemException", "qvl_WellBore::getValidShowTypes"),
                        "Could not create a list of reference values from the Reference Value Service. ",
                        caught("qvl_SystemException", "qvl_WellBore::getFromRVS"),
                        "EpReferenceValueService::ReferenceValueSet came back nil"}}),
              failureOf([] { qvl_WellBore::getValidShowTypes(); }));
}

} // namespace
