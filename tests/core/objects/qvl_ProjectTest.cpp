// Projects through the public API against the testbed's projects and their
// data servers: readers and changes, coordinate systems and extents, the
// user's preferences asked of the project's session, finding projects by
// session, name and entity type; and project identifiers as values.
#include "tests/support/SessionTestBase.h"

#include <qvl/qvl_Entity.h>

#include <EpEntity.hh>

#include <gtest/gtest.h>

namespace {
namespace project_test {

using qvl_idl_test::argument;
using qvl_test::Failure;
using qvl_test::failureOf;
using qvl_test::Texts;
using qvl_test::textsOf;

// Builds the list of project names in array order, so comparisons against Texts also check the
// order in which projects come back.
Texts namesOf(const qvl_Array<qvl_Project> &projects)
{
    Texts names;
    for (unsigned int i = 0; i < projects.size(); ++i)
        names.emplace_back(projects[i].getName().value());
    return names;
}

// ---- Identifiers: no server ----

TEST(ProjectIdentifierTest, EqualWhenAllThreeTextsAre)
{
    // Equality compares all three texts exactly and case-sensitively: "North" and "north" differ,
    // and so does any single member.
    const qvl_ProjectIdentifier north("GeoStore", "north-inst", "North");
    EXPECT_TRUE(north == qvl_ProjectIdentifier("GeoStore", "north-inst", "North"));
    EXPECT_FALSE(north == qvl_ProjectIdentifier("GeoStore", "north-inst", "north"));
    EXPECT_FALSE(north == qvl_ProjectIdentifier("GeoStore", "south-inst", "North"));
    EXPECT_FALSE(north == qvl_ProjectIdentifier("Other", "north-inst", "North"));
    // A default-constructed identifier equals one built from three empty texts.
    const qvl_ProjectIdentifier empty;
    EXPECT_TRUE(empty == qvl_ProjectIdentifier("", "", ""));

    // Changing the copy's project name must leave the original alone, and assignment must then
    // make them equal again.
    qvl_ProjectIdentifier copy(north);
    copy.projectName = "Changed";
    EXPECT_STREQ("North", north.projectName.value()); // copies are independent
    copy = north;
    EXPECT_TRUE(copy == north);
}

// The expected order is not lexicographic: left < right only when each of the three members is
// strictly less, so any equal or greater member makes both directions false.
TEST(ProjectIdentifierTest, LessOnlyWhenEveryMemberIsLess)
{
    struct Case {
        qvl_ProjectIdentifier left;
        qvl_ProjectIdentifier right;
        bool less;
        bool greater;
    };
    // Each case gives the expected result of left < right and of right < left. A pair where
    // neither holds is not thereby equal.
    const Case cases[] = {
        {{"A", "A", "A"}, {"B", "B", "B"}, true, false},
        {{"A", "C", "A"}, {"B", "B", "B"}, false, false}, // first less, second greater: neither
        {{"A", "A", "C"}, {"B", "B", "B"}, false, false},
        {{"A", "A", "A"}, {"A", "B", "B"}, false, false}, // one equal member
        {{"A", "A", "A"}, {"A", "A", "A"}, false, false},
        {{"", "", ""}, {"a", "b", "c"}, true, false},
        {{"\xe6", "a", "a"}, {"z", "b", "b"}, false, false}, // bytes compare unsigned
    };
    // The trace joins the left identifier's three members with '/', so a failing case can be told
    // apart from the others.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.left.dataStoreType.value()) + "/" + c.left.dataStoreInstallationName.value() + "/" +
                     c.left.projectName.value());
        EXPECT_EQ(c.less, c.left < c.right);
        // The reversed comparison is checked too, so an operator that is true both ways fails
        // here.
        EXPECT_EQ(c.greater, c.right < c.left);
    }
}

// ---- Against the testbed ----

class ProjectTest : public qvl_test::SessionTestBase {};

// The readers return the server's text as is. The south project has no interpreters and gives an
// empty list, not a failure.
TEST_F(ProjectTest, ReadsWhatTheProjectHolds)
{
    const qvl_Project north = project("p1north");
    EXPECT_STREQ("North", north.getName().value());
    EXPECT_STREQ("The northern licence", north.getDescription().value());
    EXPECT_EQ((Texts{"geologist", "petro"}), textsOf(north.getInterpreters()));
    EXPECT_EQ(Texts{}, textsOf(project("p2south").getInterpreters()));
    EXPECT_STREQ("EpiProject_Project", qvl_Project::getEntityType().value());
    EXPECT_STREQ("IDL:qvl.org/EpiProject/Project:1.0", qvl_Project::getRepositoryId().value());

    // The journal is cleared first so that the request count below covers only getIdentifier.
    // Building the identifier costs exactly one getName call to the server.
    control_->clearJournal();
    const qvl_ProjectIdentifier identifier = north.getIdentifier();
    EXPECT_TRUE(identifier == qvl_ProjectIdentifier("GeoStore", "north-inst", "North"));
    EXPECT_EQ(1U, requests("p1north", "getName"));
}

// The change is read back through a fresh wrapper, which shows it reached the server. The journal
// shows the text was sent unchanged as the description argument.
TEST_F(ProjectTest, DescriptionWrittenAndRefused)
{
    qvl_Project north = project("p1north");
    north.setDescription("Renamed licence");
    EXPECT_STREQ("Renamed licence", project("p1north").getDescription().value());
    const auto written = received("p1north", "setDescription");
    ASSERT_EQ(1U, written.size());
    EXPECT_EQ("Renamed licence", argument(written[0], "description"));

    // "A description far too long" has 26 characters, over the server's limit of 20 ("Renamed
    // licence" has 15). The server's ValidationException comes back as a qvl_UserException
    // carrying the server's message.
    EXPECT_EQ(failureOf([&] { north.setDescription("A description far too long"); }),
              (Failure{"qvl_UserException",
                       "Could not update the description of this project. ",
                       {"Caught an EpEntity::ValidationException exception in the qvl_Project::setDescription "
                        "method. A description has at most 20 characters."}}));
    // A refused write leaves the earlier description in place.
    EXPECT_STREQ("Renamed licence", north.getDescription().value());
}

// The injected StoreException makes the next getDescription on the north project fail. The wrapper
// reports it as a qvl_SystemException whose detail ends with the exception's reason followed by
// its detail.
TEST_F(ProjectTest, StoreFailuresOfTheReaders)
{
    const qvl_Project north = project("p1north");
    EpDataStore::StoreException refused;
    refused.reason = "Store offline. ";
    refused.detail = "Try later.";
    injectException("p1north", "getDescription", refused);
    EXPECT_EQ(failureOf([&] { north.getDescription(); }),
              (Failure{"qvl_SystemException",
                       "Could not return the description of this project. ",
                       {"Caught an EpDataStore::StoreException exception in the qvl_Project::getDescription "
                        "method. Store offline. Try later."}}));
}

// systemName renders a nil system as "nil". The north project has no depth system, and the south
// project has no coordinate system at all.
TEST_F(ProjectTest, CoordinateSystems)
{
    const qvl_Project north = project("p1north");
    EXPECT_EQ("Project grid", systemName(north.getCoordinateSystem()));
    EXPECT_EQ("Set time", systemName(north.getTimeCoordinateSystem()));
    EXPECT_EQ("nil", systemName(north.getDepthCoordinateSystem()));
    EXPECT_EQ("nil", systemName(project("p2south").getCoordinateSystem()));
}

TEST_F(ProjectTest, ExtentInAGivenSystem)
{
    const qvl_Project north = project("p1north");
    // The extent keeps the system it was asked in, with its min and max corners.
    const qvl_SpatialExtent extent = north.getSpatialExtent(system("projectGrid"));
    EXPECT_EQ("Project grid", systemName(extent.cs));
    EXPECT_EQ(10.0, extent.min.x);
    EXPECT_EQ(20.0, extent.min.y);
    EXPECT_EQ(30.0, extent.min.z);
    EXPECT_EQ(40.0, extent.max.x);
    EXPECT_EQ(50.0, extent.max.y);
    EXPECT_EQ(60.0, extent.max.z);

    // A nil system is sent as such; the server's extent then has no system.
    control_->clearJournal();
    // The nil system is still sent to the server. It is the missing system in the reply that
    // raises the qvl_SystemException, not the argument.
    EXPECT_EQ(failureOf([&] { north.getSpatialExtent(qvl_CoordSystem()); }),
              (Failure{"qvl_SystemException",
                       "Could not return this project's extent in the specified coordinate system. ",
                       {"Caught an qvl_SystemException exception in the qvl_Project::getSpatialExtent method. ",
                        "The EpCoordinateService::System came back NULL. "}}));
    const auto asked = received("p1north", "getExtent");
    ASSERT_EQ(1U, asked.size());
    EXPECT_EQ("nil", argument(asked[0], "cs"));

    // With no transform from the project into the session depth system, the call fails as a user
    // error, not a system error.
    EXPECT_EQ(failureOf([&] { north.getSpatialExtent(system("sessionDepth")); }),
              (Failure{"qvl_UserException",
                       "Could not return this project's extent in the specified coordinate system. ",
                       {"Caught an EpCoordinateService::NoKnownTransformException exception in the "
                        "qvl_Project::getSpatialExtent method. No transform into the requested coordinate system "
                        "is known."}}));
}

TEST_F(ProjectTest, ExtentInTheDefaultSystem)
{
    // The preferred time system is set through a static call on qvl_CoordSystem. The extent asked
    // without a system then comes back in process time, where max.z is 9.
    qvl_CoordSystem::setPreferredTimeSystem(system("processTime"));
    const qvl_SpatialExtent extent = project("p1north").getSpatialExtent();
    EXPECT_EQ("Process time", systemName(extent.cs));
    EXPECT_EQ(9.0, extent.max.z);
}

// ---- The user's preferences, asked of the project's session ----

TEST_F(ProjectTest, PreferencesOfTheUser)
{
    // These values come from the morning session's stored preferences, not from the project's own
    // data.
    const qvl_Project north = project("p1north");
    EXPECT_STREQ("geologist", north.getPreferredInterpreter().value());
    EXPECT_EQ((Texts{"picks", "logs"}), textsOf(north.getSourcePriority()));
    // The session has nothing for the south project; east's session has no
    // preferences at all.
    EXPECT_STREQ("geophysicist", project("p2south").getPreferredInterpreter().value());
    EXPECT_EQ(Texts{}, textsOf(project("p2south").getSourcePriority()));
    // A session with no preferences gives an empty interpreter and an empty priority list rather
    // than a failure.
    EXPECT_STREQ("", project("p3east").getPreferredInterpreter().value());
    EXPECT_EQ(Texts{}, textsOf(project("p3east").getSourcePriority()));
}

TEST_F(ProjectTest, PreferenceFailuresBecomeSystemFailures)
{
    const qvl_Project north = project("p1north");
    // A communication failure on the session's property lookup surfaces as a qvl_SystemException.
    // Its detail names the qvl_UserException raised inside the method.
    injectException("morning", "get_property_value", CORBA::COMM_FAILURE());
    EXPECT_EQ(failureOf([&] { north.getSourcePriority(); }),
              (Failure{"qvl_SystemException",
                       "CORBA exception, when retrieving the interpreter property from the session.",
                       {"Caught an qvl_UserException exception in the qvl_Project::getSourcePriority method: "
                        "Failed to retrieve source priority from session"}}));
    // The failure is injected again before the second reader is called.
    injectException("morning", "get_property_value", CORBA::COMM_FAILURE());
    EXPECT_EQ(failureOf([&] { north.getPreferredInterpreter(); }),
              (Failure{"qvl_SystemException",
                       "Error, could not get interpreters.",
                       {"Caught an qvl_UserException exception in the qvl_Project::getPreferredInterpreter method: "
                        "Failed to retrieve interpreter property from session"}}));
}

// ---- Finding projects ----

TEST_F(ProjectTest, ProjectsOfASession)
{
    // The three projects come back in the order North, South, East. A session with no projects,
    // "lonely", makes the call fail.
    EXPECT_EQ((Texts{"North", "South", "East"}), namesOf(qvl_Project::getProjects(session("morning"))));
    EXPECT_EQ(failureOf([] { qvl_Project::getProjects(session("lonely")); }).message,
              "Couldn't return a list of projects in given session. ");
}

TEST_F(ProjectTest, ProjectByName)
{
    // The lookup runs one query on the "exploration" object. The name is bound to the :prjname
    // parameter and not spliced into the query text.
    const qvl_Project south = qvl_Project::getProjectByName("South", session("morning"));
    EXPECT_TRUE(south == project("p2south"));
    const auto asked = received("exploration", "evaluate");
    ASSERT_EQ(1U, asked.size());
    EXPECT_EQ("SELECT EpiProject_Project WHERE EpiProject_Project.name = :prjname", argument(asked[0], "query"));
    EXPECT_EQ("South", argument(asked[0], ":prjname"));

    // A name with no matching project is a user error.
    EXPECT_EQ(failureOf([] { qvl_Project::getProjectByName("Nowhere", session("morning")); }),
              (Failure{"qvl_UserException",
                       "Couldn't return a Project object for given name. ",
                       {"Caught an qvl_UserException exception in the qvl_Project::getProjectByName method. ",
                        "Couldn't find a project matching given name ..."}}));
}

TEST_F(ProjectTest, ProjectsByEntityType)
{
    // Each case gives an entity type and the names of the projects whose servers list it. The "::"
    // form matches, while the underscore form matches nothing.
    struct Case {
        const char *type;
        Texts projects;
    };
    const Case cases[] = {
        {"EpiWell::Well", {"North"}}, // listed twice by its server, kept once
        {"EpiSeismic::Survey", {"North", "South"}},
        {"EpiWell_Well", {}}, // the servers list the IDL form
        {"Nothing", {}},
    };
    // One session serves all four cases, so the request counts below add up across them.
    const qvl_Session morning = session("morning");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.projects, namesOf(qvl_Project::getProjectsByType(morning, c.type)));
    }
    // The operation, once per data server; the east project's server is
    // none and is skipped.
    EXPECT_EQ(4U, requests("northServer", "entityTypes"));
    EXPECT_EQ(4U, requests("southServer", "entityTypes"));
}

TEST_F(ProjectTest, ProjectsByEntityTypeFailure)
{
    // A failure on the north server fails the whole search, and no partial list is returned.
    injectException("northServer", "entityTypes", CORBA::COMM_FAILURE());
    EXPECT_EQ(failureOf([] { qvl_Project::getProjectsByType(session("morning"), "EpiWell::Well"); }),
              (Failure{"qvl_SystemException",
                       "Could not return a list of projects that support entity type of 'EpiWell::Well'",
                       {"Caught a CORBA::Exception exception in the qvl_Project::getProjectsByType method. "}}));
}

TEST_F(ProjectTest, NarrowingEntities)
{
    // Each wrapper is built around the testbed object of that name, so the well is a plain entity
    // and not a project.
    const qvl_Entity well = wrapperOf<qvl_Entity, EpEntity::Entity>("well");
    const qvl_Entity north = wrapperOf<qvl_Entity, EpEntity::Entity>("p1north");
    const qvl_Entity south = wrapperOf<qvl_Entity, EpEntity::Entity>("p2south");
    qvl_Array<qvl_Entity> entities;
    entities.addElement(north);
    entities.addElement(well);
    entities.addElement(south);
    // Narrowing with false drops the well and keeps the projects in their order. With true, the
    // same list fails as a whole.
    EXPECT_EQ((Texts{"North", "South"}), namesOf(qvl_Project::narrow(entities, false)));
    EXPECT_EQ(failureOf([&] { qvl_Project::narrow(entities, true); }).message,
              "Could not narrow the given list of entity objects to a list of project objects. ");
    // Narrowing a single non-project entity gives a nil project rather than a failure.
    EXPECT_TRUE(qvl_Project::narrow(well, false).isNil());
}

TEST_F(ProjectTest, FromAStringifiedReference)
{
    // A stringified reference to a project comes back as a working project. The "morning"
    // reference names a session, so the conversion fails.
    EXPECT_STREQ("North", qvl_Project::getFromString(iorOf("p1north").c_str()).getName().value());
    EXPECT_EQ(failureOf([&] { qvl_Project::getFromString(iorOf("morning").c_str()); }).message,
              "Couldn't create a project object from given stringified project. ");
}

} // namespace project_test
} // namespace
