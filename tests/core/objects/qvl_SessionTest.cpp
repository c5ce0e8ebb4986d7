// Sessions through the public API against the testbed's session manager:
// created, read, changed and removed with the servers seeing each change;
// the preference fallbacks (session, its project set, the process-wide
// defaults); the user's interpreter and source-priority preferences; and
// the failure texts word for word.
#include "tests/support/SessionTestBase.h"

#include <qvl/qvl_Unit.h>
#include <qvl/qvl_UnitMeasure.h>
#include <qvl/qvl_UnitMeasureSet.h>
#include <qvl/qvl_User.h>

#include <CosLifeCycle.hh>

#include <gtest/gtest.h>

#include <functional>

namespace {
namespace session_test {

using qvl_idl_test::argument;
using qvl_test::Failure;
using qvl_test::failureOf;
using qvl_test::Texts;
using qvl_test::textsOf;

// Adds to the shared session fixture a helper that lists the manager's sessions by name.
class SessionTest : public qvl_test::SessionTestBase {
protected:
    // The names of the sessions the manager lists, in its order.
    static Texts listedSessions()
    {
        // Names are taken in the order getSessionInfo returns them, so expectations on this list
        // also fix the manager's order.
        const qvl_Array<qvl_SessionInfo> infos = qvl_Session::getSessionInfo();
        Texts names;
        for (unsigned int i = 0; i < infos.size(); ++i)
            names.emplace_back(infos[i].name.value());
        return names;
    }
};

// ---- Reading ----

TEST_F(SessionTest, ReadsWhatTheSessionHolds)
{
    // Each getter reads the remote session. lonely, unlike morning, has no project set, which
    // later tests rely on for the fallbacks.
    const qvl_Session morning = session("morning");
    EXPECT_STREQ("Morning", morning.getName().value());
    EXPECT_STREQ("Daily review", morning.getDescription().value());
    EXPECT_STREQ("a0a1a2a3-a4a5-a6a7-a8a9-aaabacadaeaf", morning.getId().value());
    EXPECT_STREQ("2024-03-05 08:30:15 UTC", morning.getCreatedDate().toString().value());
    EXPECT_STREQ("2025-01-02 08:30:15", morning.getModifiedDate().toString().value());
    EXPECT_FALSE(morning.getOwner().isNil());
    EXPECT_FALSE(morning.getProjectSet().isNil());
    EXPECT_TRUE(session("lonely").getProjectSet().isNil());
}

// Equality follows identity, not the handle: a session from the fixture and one looked up by name
// are equal. Ordering follows the ids, and two equal sessions are not less than each other.
TEST_F(SessionTest, ComparesByIdentity)
{
    const qvl_Session morning = session("morning");
    const qvl_Session again = qvl_Session::getSession("Morning");
    const qvl_Session bare = session("bare");
    EXPECT_TRUE(morning == again);
    EXPECT_FALSE(morning == bare);
    EXPECT_TRUE(morning < bare); // a0... before b0...
    EXPECT_FALSE(bare < morning);
    EXPECT_FALSE(morning < again);
}

TEST_F(SessionTest, FromAStringifiedReference)
{
    // getFromString accepts a stringified object reference. One that names a project rather than a
    // session is refused, and the trace repeats the whole string given.
    const qvl_Session morning = qvl_Session::getFromString(iorOf("morning").c_str());
    EXPECT_STREQ("Morning", morning.getName().value());

    const std::string project = iorOf("p1north");
    EXPECT_EQ(
        failureOf([&] { qvl_Session::getFromString(project.c_str()); }),
        (Failure{"qvl_UserException",
                 "Couldn't create a Session object from given stringified Session. ",
                 {"Caught an qvl_UserException exception in the qvl_Session::getFromString method for: " + project,
                  "Nil reference in getFromString. "}}));
}

// ---- The user's sessions ----

TEST_F(SessionTest, CreatedReadChangedAndRemoved)
{
    // Creating sends one createSession with the name and a nil project set, then writes the
    // description in a separate request, even when it is empty.
    qvl_Session evening = qvl_Session::createSession("Evening", "");
    const auto created = received("sessionManager", "createSession");
    ASSERT_EQ(1U, created.size());
    EXPECT_EQ("Evening", argument(created[0], "sessionName"));
    EXPECT_EQ("nil", argument(created[0], "projectSet"));
    // The empty description is written too.
    const auto described = qvl_idl_test::journalWhere(control_.in(), [](const QvlTestbed::Request &request) {
        return std::string("_set_description") == request.operation.in();
    });
    ASSERT_EQ(1U, described.size());
    EXPECT_EQ("", argument(described[0], "description"));

    EXPECT_TRUE(qvl_Session::sessionExist("Evening"));
    // The new session is listed after the three from the fixture.
    EXPECT_EQ((Texts{"Morning", "Bare", "Lonely", "Evening"}), listedSessions());
    const qvl_Session found = qvl_Session::getSession("Evening");
    EXPECT_TRUE(found == evening);

    // evening and found are separate handles on one remote session. A change through one is read
    // back through the other, and in the manager's info at index 3.
    evening.setDescription("Late review");
    EXPECT_STREQ("Late review", found.getDescription().value());
    const qvl_Array<qvl_SessionInfo> infos = qvl_Session::getSessionInfo();
    EXPECT_STREQ("Late review", infos[3].description.value());
    EXPECT_STREQ("", infos[3].projectSetName.value());

    // Once a project set is assigned, the info reports that set's display name.
    evening.setProjectSet(projectSet("exploration"));
    EXPECT_STREQ("Exploration", qvl_Session::getSessionInfo()[3].projectSetName.value());

    // remove() makes the handle nil and the manager no longer knows the session; getters on the
    // handle then fail.
    evening.remove();
    EXPECT_TRUE(evening.isNil());
    EXPECT_FALSE(qvl_Session::sessionExist("Evening"));
    EXPECT_EQ((Texts{"Morning", "Bare", "Lonely"}), listedSessions());
    EXPECT_EQ(failureOf([&] { evening.getName(); }).message, "Could not return the name of this Session. ");
}

// A session by name asks the profile for its manager every time; the
// other roads keep the manager and probe it before reuse.
TEST_F(SessionTest, WhereTheManagerComesFrom)
{
    // getSession asks the profile for the manager on each call and never probes it. After the
    // journal is cleared, two getSessionInfo calls and one sessionExist together ask the profile
    // once, probe the manager once and look the session up once.
    qvl_Session::getSession("Morning");
    qvl_Session::getSession("Bare");
    EXPECT_EQ(2U, requests("profile", "_get_sessionMgr"));
    EXPECT_EQ(0U, requests("sessionManager", "_non_existent"));

    control_->clearJournal();
    qvl_Session::getSessionInfo();
    qvl_Session::getSessionInfo();
    EXPECT_TRUE(qvl_Session::sessionExist("Morning"));
    EXPECT_EQ(1U, requests("profile", "_get_sessionMgr"));
    EXPECT_EQ(1U, requests("sessionManager", "_non_existent"));
    EXPECT_EQ(1U, requests("sessionManager", "getSession"));
}

// The fixture lists three sessions. The third has no project set, so its info carries an empty
// project set name.
TEST_F(SessionTest, SessionInfoAsTheManagerTellsIt)
{
    const qvl_Array<qvl_SessionInfo> infos = qvl_Session::getSessionInfo();
    ASSERT_EQ(3U, infos.size());
    EXPECT_STREQ("Morning", infos[0].name.value());
    EXPECT_STREQ("Daily review", infos[0].description.value());
    EXPECT_STREQ("Exploration", infos[0].projectSetName.value());
    EXPECT_STREQ("2024-03-05 08:30:15 UTC", infos[0].creationDate.value());
    EXPECT_STREQ("", infos[2].projectSetName.value());
}

// A name the manager does not know makes sessionExist false without a failure, while getSession
// turns the manager's exception into a user failure.
TEST_F(SessionTest, MissingSessions)
{
    EXPECT_FALSE(qvl_Session::sessionExist("Nothing"));
    EXPECT_TRUE(qvl_Session::sessionExist("Morning"));
    EXPECT_EQ(failureOf([] { qvl_Session::getSession("Nothing"); }),
              (Failure{"qvl_UserException",
                       "Could not return a session object for given name. ",
                       {"Caught an EpSession::SessionNotExistException exception in the qvl_Session::getSession "
                        "method. "}}));
}

// Refusals by the manager become user failures naming its exception; an injected exception's own
// text is appended to the trace line.
TEST_F(SessionTest, RefusalsOfTheManager)
{
    EXPECT_EQ(failureOf([] { qvl_Session::createSession("Morning", "again"); }),
              (Failure{"qvl_UserException",
                       "Could not create a Session object, within Quorvel, for given name. ",
                       {"Caught an EpSession::DuplicateNameException exception in the qvl_Session::createSession "
                        "method. "}}));
    injectException("sessionManager", "getSession", EpTypes::BadArgumentsException("An empty name."));
    EXPECT_EQ(failureOf([] { qvl_Session::sessionExist(""); }),
              (Failure{"qvl_UserException",
                       "Could not determine if a Session exist, within Quorvel, for given name. ",
                       {"Caught an EpTypes::BadArgumentsException exception in the qvl_Session::sessionExist "
                        "method. An empty name."}}));
}

// Nothing cached yet: every road asks for the profile, which no user server
// hands out.
TEST_F(SessionTest, NoUserServer)
{
    // With the user server stopped and nothing cached, each of the four static calls fails as a
    // system failure, with the no-server text at the end of its trace line.
    stopUserServer();
    const std::string noServer =
        "Cannot connect to your Quorvel user server, Make sure your Quorvel user server is running.";
    struct Case {
        const char *name;
        std::function<void()> call;
        Failure failure;
    };
    const Case cases[] = {
        {"getSession",
         [] { qvl_Session::getSession("Morning"); },
         {"qvl_SystemException",
          "Could not return a session object for given name. ",
          {"Caught an EpTypes::FailedOperationException exception in the qvl_Session::getSession method. " +
           noServer}}},
        {"getSessionInfo",
         [] { qvl_Session::getSessionInfo(); },
         {"qvl_SystemException",
          "Could not return a list of SessionInfo objects.",
          {"Caught an EpTypes::FailedOperationExceptionn in the qvl_Session::getSessionInfo method. " + noServer}}},
        {"sessionExist",
         [] { qvl_Session::sessionExist("Morning"); },
         {"qvl_SystemException",
          "Could not determine if a Session exist, within Quorvel, for given name. ",
          {"Caught an EpTypes::FailedOperationException exception in the qvl_Session::sessionExist method. " +
           noServer}}},
        {"createSession",
         [] { qvl_Session::createSession("Night", ""); },
         {"qvl_SystemException",
          "Could not create a Session object, within Quorvel, for given name. ",
          {"Caught an EpTypes::FailedOperationException exception in the qvl_Session::createSession method. " +
           noServer}}},
    };
    // SCOPED_TRACE names the call of any failing case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.failure, failureOf(c.call));
    }
}

TEST_F(SessionTest, ANilManagerOrSession)
{
    // A nil manager from the profile and a nil session from createSession are both system
    // failures. A nil from the manager's getSession is not a failure but a missing session.
    CORBA::Any nil;
    nil <<= CORBA::Object::_nil();
    control_->injectReply("profile", "_get_sessionMgr", nil, 1);
    EXPECT_EQ(failureOf([] { qvl_Session::getSession("Morning"); }),
              (Failure{"qvl_SystemException",
                       "Could not return a session object for given name. ",
                       {"Caught an qvl_SystemException exception in the qvl_Session::getSession method. ",
                        "The EpSession::SessionManager came back nil..."}}));

    CORBA::Any noSession;
    noSession <<= EpSession::Session::_nil();
    control_->injectReply("sessionManager", "createSession", noSession, 1);
    EXPECT_EQ(failureOf([] { qvl_Session::createSession("Night", "x"); }),
              (Failure{"qvl_SystemException",
                       "Could not create a Session object, within Quorvel, for given name. ",
                       {"Caught an qvl_SystemException exception in the qvl_Session::createSession method. ",
                        "The EpSession::Session came back NULL"}}));
    // A nil answer is no session: false, without a failure.
    control_->injectReply("sessionManager", "getSession", noSession, 1);
    EXPECT_FALSE(qvl_Session::sessionExist("Morning"));
}

// ---- Changes a session refuses ----

TEST_F(SessionTest, ProjectSets)
{
    // The unset project set is refused locally: after the journal is cleared, no request reaches
    // any object.
    qvl_Session lonely = session("lonely");
    control_->clearJournal();
    EXPECT_EQ(failureOf([&] { lonely.setProjectSet(qvl_ProjectSet()); }),
              (Failure{"qvl_UserException",
                       "Could not associate the provided ProjectSet with this Session.",
                       {"Caught an qvl_UserException exception in the qvl_Session::setProjectSet method. ",
                        "The provided qvl_ProjectSet is not initialized. "}}));
    EXPECT_EQ(Texts{}, journal());

    // The request records the set by its fixture key, exploration.
    lonely.setProjectSet(projectSet("exploration"));
    const auto set = received("lonely", "setProjectSet");
    ASSERT_EQ(1U, set.size());
    EXPECT_EQ("exploration", argument(set[0], "projectSet"));
    EXPECT_FALSE(lonely.getProjectSet().isNil());

    // failureOf gives kind none with no text when the call throws nothing. Setting morning's set
    // again is accepted. Only the injected exception is refused, arriving as a user failure whose
    // message is the caught-exception text, with an empty trace.
    qvl_Session morning = session("morning");
    EXPECT_EQ(failureOf([&] { morning.setProjectSet(projectSet("exploration")); }), (Failure{"none", "", {}}));
    // The set is answered by name; a second one is refused.
    injectException("morning", "setProjectSet", EpSession::ProjectSetAlreadyExistException("Exploration"));
    EXPECT_EQ(failureOf([&] { morning.setProjectSet(projectSet("exploration")); }),
              (Failure{"qvl_UserException",
                       "Caught an EpSession::ProjectSetAlreadyExistException exception in the "
                       "qvl_Session::setProjectSet method. ",
                       {}}));
}

TEST_F(SessionTest, ReadersThatFail)
{
    // lonely has no owner, and its creation date cannot be built. Each failure nests the
    // underlying one; the date's trace ends with the year it rejected.
    const qvl_Session lonely = session("lonely");
    EXPECT_EQ(failureOf([&] { lonely.getOwner(); }),
              (Failure{"qvl_SystemException",
                       "Could not return this Session's owner obejct. ",
                       {"Caught an qvl_SystemException exception in the qvl_Session::getOwner method. ",
                        "The EpUser::UserProfile came back nil"}}));
    EXPECT_EQ(failureOf([&] { lonely.getCreatedDate(); }),
              (Failure{"qvl_UserException",
                       "Could not return the date when this Session was created. ",
                       {"Caught an qvl_UserException exception in the qvl_Session::getCreatedDate method. ",
                        "Could not create a date object from the supplied arguments. ", "Invalid year value = 0"}}));

    // A refused remove() leaves the handle live: it is not nil and still reads the name.
    qvl_Session kept = session("lonely");
    EXPECT_EQ(failureOf([&] { kept.remove(); }),
              (Failure{"qvl_SystemException",
                       "Could not remove this Session from Quorvel. ",
                       {"Caught a CosLifeCycle::NotRemovable exception in the qvl_Session::remove method. "}}));
    EXPECT_FALSE(kept.isNil());
    EXPECT_STREQ("Lonely", kept.getName().value());
}

// ---- Preferences and their fallbacks ----

TEST_F(SessionTest, CoordinateSystemsFallBackToTheSetThenTheProcess)
{
    // Process-wide preferred systems are set first; wrapping them in failureOf checks that setting
    // them does not throw. The fallback order is then the session's own system, its project set's,
    // then the process-wide one.
    EXPECT_EQ(failureOf([] {
                  qvl_CoordSystem::setPreferredDepthSystem(system("processDepth"));
                  qvl_CoordSystem::setPreferredTimeSystem(system("processTime"));
              }),
              (Failure{"none", "", {}}));
    struct Case {
        const char *session;
        const char *depth;
        const char *time;
    };
    const Case cases[] = {
        {"morning", "Session depth", "Set time"}, // own depth, the set's time
        {"bare", "Set depth", "Set time"},        // nothing of its own
        {"lonely", "Process depth", "Process time"},
    };
    // SCOPED_TRACE labels any mismatch with the session's fixture key.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.session);
        const qvl_Session s = session(c.session);
        EXPECT_EQ(c.depth, systemName(s.getPreferredDepthSystem()));
        EXPECT_EQ(c.time, systemName(s.getPreferredTimeSystem()));
    }
}

// lonely has nothing set in the session, no project set, and this test sets no process-wide
// system, so the answer is nil rather than a failure.
TEST_F(SessionTest, WithoutAnyPreferredSystemTheAnswerIsNil)
{
    const qvl_Session lonely = session("lonely");
    EXPECT_TRUE(lonely.getPreferredDepthSystem().isNil());
    EXPECT_TRUE(lonely.getPreferredTimeSystem().isNil());
}

// Setting a default-constructed system clears the session's own, so depth falls back to the
// project set's. The clear is written as a nil argument.
TEST_F(SessionTest, SystemsWrittenAndCleared)
{
    qvl_Session bare = session("bare");
    bare.setPreferredDepthSystem(system("sessionDepth"));
    bare.setPreferredTimeSystem(system("processTime"));
    EXPECT_EQ("Session depth", systemName(bare.getPreferredDepthSystem()));
    EXPECT_EQ("Process time", systemName(bare.getPreferredTimeSystem()));
    bare.setPreferredDepthSystem(qvl_CoordSystem());
    EXPECT_EQ("Set depth", systemName(bare.getPreferredDepthSystem()));
    const auto written = received("bare", "_set_depthCoordinateSystem");
    ASSERT_EQ(2U, written.size());
    EXPECT_EQ("sessionDepth", argument(written[0], "cs"));
    EXPECT_EQ("nil", argument(written[1], "cs"));
}

// Reads the unit for each of the thirteen measure types in a fixed order, the one listed in the
// comment of the units test below; a type without a unit gives the text nil.
Texts acronymsOf(const qvl_UnitMeasureSet &units)
{
    const qvl_cppUtil::String *const types[] = {&qvl_UnitMeasure::angleType,
                                                &qvl_UnitMeasure::horizontalDistanceType,
                                                &qvl_UnitMeasure::densityType,
                                                &qvl_UnitMeasure::massType,
                                                &qvl_UnitMeasure::porosityType,
                                                &qvl_UnitMeasure::timeType,
                                                &qvl_UnitMeasure::volumeType,
                                                &qvl_UnitMeasure::areaType,
                                                &qvl_UnitMeasure::verticalDistanceType,
                                                &qvl_UnitMeasure::frequencyType,
                                                &qvl_UnitMeasure::pressureType,
                                                &qvl_UnitMeasure::temperatureType,
                                                &qvl_UnitMeasure::velocityType};
    Texts acronyms;
    for (const qvl_cppUtil::String *type : types) {
        const qvl_Unit unit = units.getUnit(*type);
        acronyms.emplace_back(unit.isNil() ? "nil" : unit.getAcronym().value());
    }
    return acronyms;
}

// lonely has no units of its own and no project set, so it gets the metric defaults for every
// type. bare differs from the defaults only in angle.
TEST_F(SessionTest, UnitsFallBackToTheSetThenTheDefaults)
{
    // angle, horizontal distance, density, mass, porosity, time, volume,
    // area, vertical distance, frequency, pressure, temperature, velocity
    const Texts metric{"rad", "m", "g/cm3", "g", "%", "s", "m3", "m2", "m", "Hz", "Pa", "degC", "m/s"};
    // The session's own time, horizontal distance and pressure; the set's
    // angle (and its time and horizontal distance, which the session's
    // hide); the defaults for the rest.
    EXPECT_EQ((Texts{"dega", "ft", "g/cm3", "g", "%", "ms", "m3", "m2", "m", "Hz", "bar", "degC", "m/s"}),
              acronymsOf(session("morning").getPreferredUnits()));
    EXPECT_EQ((Texts{"dega", "m", "g/cm3", "g", "%", "s", "m3", "m2", "m", "Hz", "Pa", "degC", "m/s"}),
              acronymsOf(session("bare").getPreferredUnits()));
    EXPECT_EQ(metric, acronymsOf(session("lonely").getPreferredUnits()));
}

// Only two types are set. Writing sends one _set_preferredUnits. Reading back gives those two
// units and the defaults for the rest, since lonely has no project set.
TEST_F(SessionTest, UnitsWrittenAndReadBack)
{
    qvl_Session lonely = session("lonely");
    qvl_UnitMeasureSet units;
    units.setUnit(qvl_UnitMeasure::timeType, qvl_Unit::getUnit("ms"));
    units.setUnit(qvl_UnitMeasure::verticalDistanceType, qvl_Unit::getUnit("ft"));
    lonely.setPreferredUnits(units);
    const auto written = received("lonely", "_set_preferredUnits");
    ASSERT_EQ(1U, written.size());
    EXPECT_EQ((Texts{"rad", "m", "g/cm3", "g", "%", "ms", "m3", "m2", "ft", "Hz", "Pa", "degC", "m/s"}),
              acronymsOf(lonely.getPreferredUnits()));
}

// ---- The user's interpreter and source preferences ----

TEST_F(SessionTest, PreferredInterpretersByInstallationAndProject)
{
    // The identifiers are answered in order from one property read per call. A call with no
    // identifiers still reads the property once, and a session without the property gives an empty
    // text for each identifier.
    struct Case {
        qvl_ProjectIdentifier identifier;
        const char *interpreter;
    };
    const Case cases[] = {
        {{"any", "north-inst", "North"}, "geologist"}, // the first matching component
        {{"other", "south-inst", "South"}, "geophysicist"},
        {{"", "north-inst", "East"}, "later"}, // in a later entry of the same installation
        {{"GeoStore", "nowhere", "North"}, ""},
        {{"GeoStore", "north-inst", "West"}, ""},
    };
    qvl_Array<qvl_ProjectIdentifier> identifiers;
    Texts expected;
    for (const Case &c : cases) {
        identifiers.addElement(c.identifier);
        expected.emplace_back(c.interpreter);
    }
    const qvl_Session morning = session("morning");
    EXPECT_EQ(expected, textsOf(morning.getPreferredInterpreters(identifiers)));
    // One get_property_value request for five identifiers.
    EXPECT_EQ(1U, requests("morning", "get_property_value"));

    control_->clearJournal();
    EXPECT_EQ(0U, morning.getPreferredInterpreters(qvl_Array<qvl_ProjectIdentifier>()).size());
    EXPECT_EQ(1U, requests("morning", "get_property_value"));
    // Without the property every identifier gets the empty text.
    EXPECT_EQ((Texts{"", ""}), textsOf(session("bare").getPreferredInterpreters(qvl_Array<qvl_ProjectIdentifier>(2))));
}

TEST_F(SessionTest, PreferredInterpreterFailures)
{
    const qvl_Session morning = session("morning");
    qvl_Array<qvl_ProjectIdentifier> identifiers;
    identifiers.addElement(qvl_ProjectIdentifier("GeoStore", "north-inst", "North"));

    // The injected reply holds an Any that holds a Properties sequence, not a CosNaming::Name, so
    // reading the property value fails with a three-line trace. A transport failure on the same
    // read gives a user failure with different text.
    CosPropertyService::Properties notNames;
    notNames.length(1);
    notNames[0].property_name = "north-inst";
    notNames[0].property_value <<= "geologist";
    CORBA::Any value;
    value <<= notNames;
    CORBA::Any reply;
    reply <<= value;
    control_->injectReply("morning", "get_property_value", reply, 1);
    EXPECT_EQ(failureOf([&] { morning.getPreferredInterpreters(identifiers); }),
              (Failure{"qvl_SystemException",
                       "Could not return a list of preferred interpreters.",
                       {"Caught an qvl_SystemException exception in the qvl_Session::getPreferredInterpreters "
                        "method. ",
                        "Unable to extract CosNaming::Name from CORBA::Any ",
                        "The property value is not of type CosNaming::Name"}}));

    injectException("morning", "get_property_value", CORBA::COMM_FAILURE());
    EXPECT_EQ(failureOf([&] { morning.getPreferredInterpreters(identifiers); }),
              (Failure{"qvl_UserException",
                       "Error, could not get interpreters.",
                       {"Failed to retrieve interpreter property from session"}}));
}

TEST_F(SessionTest, SourcePriorities)
{
    // An identifier with an entry gives its sources in order. One without an entry, or a session
    // without the property, gives an empty list. The empty-inst identifier is refused with a user
    // failure.
    const qvl_Session morning = session("morning");
    EXPECT_EQ((Texts{"picks", "logs"}),
              textsOf(morning.getSourcePriority(qvl_ProjectIdentifier("unused", "north-inst", "North"))));
    EXPECT_EQ(Texts{}, textsOf(morning.getSourcePriority(qvl_ProjectIdentifier("", "south-inst", "South"))));
    EXPECT_EQ(Texts{}, textsOf(session("bare").getSourcePriority(qvl_ProjectIdentifier("", "north-inst", "North"))));
    EXPECT_EQ(failureOf([&] { morning.getSourcePriority(qvl_ProjectIdentifier("", "empty-inst", "North")); }),
              (Failure{"qvl_UserException",
                       "No priorities in the session in qvl_util::Session.getSourcePriority",
                       {"Failed to retrieve source priority from session"}}));
}

// ---- Projects ----

TEST_F(SessionTest, ProjectsOfTheSessionsProjectSet)
{
    // Projects come back in the order the project set's answer lists them, from one evaluate sent
    // to the set with the query text checked below. lonely has no project set, so getProjects
    // fails for it.
    const qvl_Array<qvl_Project> projects = session("morning").getProjects();
    Texts names;
    for (unsigned int i = 0; i < projects.size(); ++i)
        names.emplace_back(projects[i].getName().value());
    EXPECT_EQ((Texts{"North", "South", "East"}), names);
    const auto asked = received("exploration", "evaluate");
    ASSERT_EQ(1U, asked.size());
    EXPECT_EQ("SELECT EpiProject_Project ", argument(asked[0], "query"));

    EXPECT_EQ(failureOf([] { session("lonely").getProjects(); }).message,
              "Couldn't return the Projects this object's ProjectSet contains. ");
}

} // namespace session_test
} // namespace
