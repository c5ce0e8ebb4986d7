// Project sets through the public API against the testbed's project-set
// manager and sets of project_set_fixture.json: reading, changing, making
// and removing sets, the projects in a set, the listings, and every refusal
// word for word.
#include "ConnectionTestBase.h"
#include "tests/support/IdlTest.h"

#include "foundation/RemoteAccess.h"

#include <qvl/qvl_ProjectSet.h>
#include <qvl/qvl_UnitMeasure.h>

#include <EpProject.hh>
#include <EpUnitOfMeasureService.hh>

#include <functional>
#include <string>
#include <vector>

namespace {
namespace project_set_test {

using qvl_idl_test::journalOf;
using qvl_idl_test::journalWhere;
using qvl_idl_test::namedArguments;
using qvl_test::Failure;
using qvl_test::failureOf;
using Texts = std::vector<std::string>;

// The refusals the testbed's sets give the test user, the profile
// "profile".
const char *const kDenied = "The user may not use this project set.";
// The refusal reason the testbed gives for a set this user may read but not administer; every
// refusal below on the archive set ends with it.
const char *const kReadOnly = "The user may not administer this project set.";

// Looks a testbed object up by name, narrows it to a project set and wraps its stub in the library
// class. EXPECT_FALSE does not stop the test, so a missing object is reported with its name and
// the wrapper is still built.
qvl_ProjectSet fixtureSet(const char *object)
{
    EpProject::ProjectSet_var set = qvl_testbed_client::object<EpProject::ProjectSet>(object);
    EXPECT_FALSE(CORBA::is_nil(set.in())) << object;
    return qvl_ProjectSet(qvl_RemoteAccess::stubOf(set.in()), true);
}

// Copies a library array of strings into a std::vector, so gtest can compare whole lists and print
// them when they differ. An empty array gives an empty vector.
Texts texts(const qvl_Array<qvl_cppUtil::String> &array)
{
    Texts result;
    for (unsigned i = 0; i < array.size(); ++i)
        result.push_back(array[i].value());
    return result;
}

// Builds a library array from a list of texts, keeping their order and any repeats. The listing
// tests depend on both.
qvl_Array<qvl_cppUtil::String> array(const Texts &values)
{
    qvl_Array<qvl_cppUtil::String> result;
    for (const std::string &value : values)
        result.addElement(value.c_str());
    return result;
}

// "type/installation/project" per identifier.
Texts projectTexts(const qvl_Array<qvl_ProjectIdentifier> &projects)
{
    // Joins the three fields of each identifier with "/". For example, type GeoStore, installation
    // north and project Troll give "GeoStore/north/Troll".
    Texts result;
    for (unsigned i = 0; i < projects.size(); ++i)
        result.push_back(std::string(projects[i].dataStoreType.value()) + "/" +
                         projects[i].dataStoreInstallationName.value() + "/" + projects[i].projectName.value());
    return result;
}

// Keeps the order of the braced list, so tests can check the order in which projects reach the
// servant.
qvl_Array<qvl_ProjectIdentifier> identifiers(std::initializer_list<qvl_ProjectIdentifier> values)
{
    qvl_Array<qvl_ProjectIdentifier> result;
    for (const qvl_ProjectIdentifier &value : values)
        result.addElement(value);
    return result;
}

// "ID name description masterHost masterLogin" per record.
Texts userTexts(const qvl_Array<qvl_UserInfo> &users)
{
    // The fields are joined with single spaces, and descriptions can hold spaces themselves. The
    // texts are only compared whole, never split.
    Texts result;
    for (unsigned i = 0; i < users.size(); ++i)
        result.push_back(std::to_string(users[i].ID) + " " + users[i].name.value() + " " +
                         users[i].description.value() + " " + users[i].masterHost.value() + " " +
                         users[i].masterLogin.value());
    return result;
}

// ID 7, name tester, description "The user the tests run as", master host master.example, master
// login tester, in the userTexts format.
const std::string kTester = "7 tester The user the tests run as master.example tester";
// ID 8, name bob, description "Bob Olsen", master host beta, master login bob. Bob is the only
// authorized administrator of the exploration set.
const std::string kBob = "8 bob Bob Olsen beta bob";

// gtest builds a new fixture for every test. Each test therefore starts from a fresh connection
// and a freshly registered local account.
class ProjectSetTest : public qvl_test::ConnectionTestBase {
protected:
    // The base set-up runs before the account is registered.
    void SetUp() override
    {
        ConnectionTestBase::SetUp();
        registerLocalAccount();
    }

    // The requests of the manager, the profile's manager attribute and the
    // sets, as "target operation", oldest first: what a call asked to
    // reach a set and to change it.
    static Texts setRequests()
    {
        QvlTestbed::Control_var testbed = control();
        const auto requests = journalWhere(testbed.in(), [](const QvlTestbed::Request &request) {
            const std::string target = request.target.in();
            const std::string operation = request.operation.in();
            // These are the ORB's own pseudo-operations for type checks and liveness. Dropping
            // them leaves only the operations the library itself asked for.
            if (operation == "_is_a" || operation == "_non_existent")
                return false;
            // Keeps three kinds of request: the profile's read of its manager attribute, every
            // request to the manager, and any target whose name contains "Set" (case-sensitive),
            // such as explorationSet or archiveSet. The profile's other requests and the
            // descriptor finder's requests fall outside.
            return (target == "profile" && operation == "_get_projectSetMgr") || target == "projectSetManager" ||
                   target.find("Set") != std::string::npos;
        });
        Texts result;
        for (const QvlTestbed::Request &request : requests)
            result.push_back(std::string(request.target.in()) + " " + request.operation.in());
        return result;
    }

    // The project identifiers the set's servant received, in order.
    static Texts projectsSent(const char *operation)
    {
        // Takes every journaled request with this operation, whatever its target. It flattens the
        // text of each argument into one list, in request order and then argument order.
        QvlTestbed::Control_var testbed = control();
        Texts result;
        for (const QvlTestbed::Request &request : journalWhere(testbed.in(), [&](const QvlTestbed::Request &r) {
                 return std::string(r.operation.in()) == operation;
             })) {
            // A request whose argument list is empty adds nothing. The empty-array check at the
            // end of the array test relies on this.
            for (CORBA::ULong i = 0; i < request.arguments.length(); ++i)
                result.push_back(request.arguments[i].value.in());
        }
        return result;
    }

    // The set's projects as the testbed holds them.
    static Texts projectsHeld(const char *object)
    {
        // Reads the projects straight from the servant through the raw IDL stub rather than
        // through the library. The result shows what the testbed holds, not what the wrapper
        // reports.
        EpProject::ProjectSet_var set = qvl_testbed_client::object<EpProject::ProjectSet>(object);
        // The _var owns the returned sequence and frees it when the function returns.
        EpProject::ProjectIdentifierSeq_var projects = set->projectNames();
        Texts result;
        for (CORBA::ULong i = 0; i < projects->length(); ++i)
            result.push_back(std::string(projects[i].dataStoreType.in()) + "/" +
                             projects[i].dataStoreInstallationName.in() + "/" + projects[i].projectName.in());
        return result;
    }

    // Makes the profile's manager attribute answer with another testbed object, or with nil when
    // object is null. Tests undo this with clearInjections.
    static void injectManager(const char *object)
    {
        CORBA::Any reply;
        if (object == nullptr) {
            reply <<= CORBA::Object::_nil();
        } else {
            // objectNamed gives the reference of any testbed object. The reference may be one,
            // such as userServer, that does not narrow to a manager.
            CORBA::Object_var reference = control()->objectNamed(object);
            reply <<= reference.in();
        }
        control()->injectReply("profile", "_get_projectSetMgr", reply, 0);
    }
};

// ---- Reading a set ----

TEST_F(ProjectSetTest, ReadsTheFixtureSetsAttributes)
{
    // The expected values are those of the exploration set in project_set_fixture.json.
    const qvl_ProjectSet exploration = fixtureSet("explorationSet");
    EXPECT_STREQ(exploration.getName().value(), "Exploration");
    EXPECT_STREQ(exploration.getDescription().value(), "Wells and surveys of the northern licences");
    EXPECT_STREQ(exploration.getOwner().value(), "tester");
    EXPECT_TRUE(exploration.getPublicReadAccess());
    // The reader turns the server's date into a library date, whose text keeps the zone the server
    // gave.
    EXPECT_STREQ(exploration.getCreatedDate().toString().value(), "2003-04-05 06:07:08 CET");
    EXPECT_STREQ(exploration.getModifiedDate().toString().value(), "2004-11-30 23:59:01 UTC");
    EXPECT_EQ(userTexts(exploration.getAuthorizedUsers()), (Texts{kTester, kBob}));
    // The full records of authorizedAdministrators, not the names of
    // administrators ("tester").
    EXPECT_EQ(userTexts(exploration.getAdministrators()), (Texts{kBob}));
    // The projects come back in the order the fixture lists them.
    EXPECT_EQ(projectTexts(exploration.getProjects()), (Texts{"GeoStore/north/Troll", "SeisStore/south/Survey3D"}));
    // The owner is read once, through the ownerUserid attribute. The owner attribute is never
    // asked, and neither are administrators.
    EXPECT_EQ(requests("explorationSet", "_get_ownerUserid"), 1U);
    EXPECT_EQ(requests("explorationSet", "_get_owner"), 0U);
    EXPECT_EQ(requests("explorationSet", "_get_administrators"), 0U);
}

TEST_F(ProjectSetTest, SetsCompareByName)
{
    const qvl_ProjectSet exploration = fixtureSet("explorationSet");
    const qvl_ProjectSet archive = fixtureSet("archiveSet");
    // A wrapper from a fresh lookup by name equals the fixture's wrapper, although it was reached
    // another way.
    EXPECT_TRUE(exploration == qvl_ProjectSet::getProjectSet("Exploration"));
    EXPECT_FALSE(exploration == archive);
    // Sets order by name: "Archive" sorts before "Exploration".
    EXPECT_TRUE(archive < exploration);
    EXPECT_FALSE(exploration < archive);
    // The order is strict, so a set is never less than itself.
    EXPECT_FALSE(exploration < exploration);

    // Another set that reports the same name is the same set.
    CORBA::Any name;
    name <<= "Exploration";
    // From here, archiveSet's name attribute answers "Exploration". Both checks that follow see
    // that name, so comparison uses the name the server reports, not the reference.
    control()->injectReply("archiveSet", "_get_name", name, 0);
    EXPECT_TRUE(archive == exploration);
    EXPECT_FALSE(archive < exploration);
}

// A Failure holds the exception's type, its top message and its chain of reasons, innermost last.
// Here the date class's own refusal of year 0 is wrapped by getCreatedDate.
TEST_F(ProjectSetTest, ADateTheLibraryRefusesFailsTheReader)
{
    // The archive's creation date has year 0.
    EXPECT_EQ(failureOf([] { fixtureSet("archiveSet").getCreatedDate(); }),
              (Failure{"qvl_UserException",
                       "Could not return the date when this ProjectSet was created. ",
                       {"Caught an qvl_UserException exception in the qvl_ProjectSet::getCreatedDate method. ",
                        "Could not create a date object from the supplied arguments. ", "Invalid year value = 0"}}));
}

TEST_F(ProjectSetTest, PreferredUnitsFallBackToTheDefaultSetPerMeasureType)
{
    // One measure type and the acronym the exploration set prefers for it.
    struct Row {
        const qvl_cppUtil::String *type;
        const char *exploration; // the set's unit where it has one
    };
    // Thirteen measure types. The exploration set has a unit for each of them, and the archive has
    // none.
    const Row rows[] = {
        {&qvl_UnitMeasure::angleType, "dega"},          {&qvl_UnitMeasure::horizontalDistanceType, "m"},
        {&qvl_UnitMeasure::densityType, "g/cm3"},       {&qvl_UnitMeasure::massType, "g"},
        {&qvl_UnitMeasure::porosityType, "%"},          {&qvl_UnitMeasure::timeType, "ms"},
        {&qvl_UnitMeasure::volumeType, "m3"},           {&qvl_UnitMeasure::areaType, "m2"},
        {&qvl_UnitMeasure::verticalDistanceType, "ft"}, {&qvl_UnitMeasure::frequencyType, "Hz"},
        {&qvl_UnitMeasure::pressureType, "Pa"},         {&qvl_UnitMeasure::temperatureType, "degC"},
        {&qvl_UnitMeasure::velocityType, "m/s"},
    };
    const qvl_UnitMeasureSet exploration = fixtureSet("explorationSet").getPreferredUnits();
    const qvl_UnitMeasureSet metric = qvl_UnitMeasureSet::getMetric();
    const qvl_UnitMeasureSet archive = fixtureSet("archiveSet").getPreferredUnits();
    for (const Row &row : rows) {
        // The streamed type names the row in a failure message.
        EXPECT_STREQ(exploration.getUnit(*row.type).getAcronym().value(), row.exploration) << *row.type;
        // Every archive unit must equal the metric set's unit for that type. The metric set is the
        // default the archive falls back to.
        EXPECT_STREQ(archive.getUnit(*row.type).getAcronym().value(), metric.getUnit(*row.type).getAcronym().value())
            << *row.type;
    }
}

TEST_F(ProjectSetTest, PreferredSystemsFallBackToTheProcessWideOnes)
{
    const qvl_ProjectSet exploration = fixtureSet("explorationSet");
    const qvl_ProjectSet archive = fixtureSet("archiveSet");
    const qvl_CoordSystem depth = exploration.getPreferredDepthSystem();
    const qvl_CoordSystem time = exploration.getPreferredTimeSystem();
    EXPECT_STREQ(depth.getName().value(), "True vertical depth");
    EXPECT_STREQ(time.getName().value(), "Two-way time");

    // The archive has neither: the process-wide ones, nil until set.
    EXPECT_TRUE(archive.getPreferredDepthSystem().isNil());
    EXPECT_TRUE(archive.getPreferredTimeSystem().isNil());
    // Failure{"none", "", {}} is what failureOf gives when the call throws nothing.
    EXPECT_EQ(failureOf([&] { qvl_CoordSystem::setPreferredDepthSystem(depth); }), (Failure{"none", "", {}}));
    EXPECT_EQ(failureOf([&] { qvl_CoordSystem::setPreferredTimeSystem(time); }), (Failure{"none", "", {}}));
    // Once the process-wide systems are set, the archive reports them instead of nil.
    EXPECT_STREQ(archive.getPreferredDepthSystem().getName().value(), "True vertical depth");
    EXPECT_STREQ(archive.getPreferredTimeSystem().getName().value(), "Two-way time");
}

TEST_F(ProjectSetTest, TheExtentOfInterestIsTheDefaultWithoutASystem)
{
    const qvl_SpatialExtent exploration = fixtureSet("explorationSet").getSpatialExtent();
    EXPECT_STREQ(exploration.cs.getName().value(), "UTM 31N");
    // The expected values are exactly representable doubles, such as 470000.5, so exact equality
    // is safe to test.
    EXPECT_EQ(exploration.min.x, 450000.0);
    EXPECT_EQ(exploration.min.y, 6700000.0);
    EXPECT_EQ(exploration.min.z, -3000.0);
    EXPECT_EQ(exploration.max.x, 470000.5);
    EXPECT_EQ(exploration.max.y, 6750000.0);
    EXPECT_EQ(exploration.max.z, 0.0);

    // The archive sends corners without a system: they are ignored.
    const qvl_SpatialExtent archive = fixtureSet("archiveSet").getSpatialExtent();
    // The archive's extent reads back as a default extent: nil system, minimum corners QVL_DBL_MIN
    // and maximum corners QVL_DBL_MAX.
    EXPECT_TRUE(archive.cs.isNil());
    for (double corner : {archive.min.x, archive.min.y, archive.min.z})
        EXPECT_EQ(corner, qvl_SpatialExtent::QVL_DBL_MIN);
    for (double corner : {archive.max.x, archive.max.y, archive.max.z})
        EXPECT_EQ(corner, qvl_SpatialExtent::QVL_DBL_MAX);
}

TEST_F(ProjectSetTest, GetFromStringFindsTheSetOfAReference)
{
    const qvl_ProjectSet exploration = fixtureSet("explorationSet");
    // getIor and getFromString form a round trip back to the same named set.
    EXPECT_STREQ(qvl_ProjectSet::getFromString(exploration.getIor()).getName().value(), "Exploration");

    CORBA::Object_var profileObject = control()->objectNamed("profile");
    // The stringified profile is a valid reference, but not to a project set. Narrowing it yields
    // nil, and the failure quotes the reference text.
    const CORBA::String_var profileText = qvl_util::getOrb()->object_to_string(profileObject.in());
    const std::string profile = profileText.in();
    EXPECT_EQ(
        failureOf([&] { qvl_ProjectSet::getFromString(profile.c_str()); }),
        (Failure{"qvl_UserException",
                 "Couldn't create a ProjectSet object from given stringified ProjectSet. ",
                 {"Caught an qvl_UserException exception in the qvl_ProjectSet::getFromString method for: " + profile,
                  "The EpProject::ProjectSet came back nil. "}}));
}

TEST_F(ProjectSetTest, ANullStubIsRefused)
{
    // A default qvl_RemoteStub holds no object. The refusal is a system exception whose wording
    // names qvl_PropertyObject rather than the set.
    EXPECT_EQ(failureOf([] { qvl_ProjectSet(qvl_RemoteStub(), true); }),
              (Failure{"qvl_SystemException", "Can't instantiate an qvl_PropertyObject with a NULL pointer", {}}));
}

// ---- Changing a set ----

TEST_F(ProjectSetTest, ChangesGoThroughTheAdministratorTheManagerHandsOut)
{
    qvl_ProjectSet exploration = fixtureSet("explorationSet");
    // Clearing the journal first leaves only the requests made by this one change.
    control()->clearJournal();
    exploration.setDescription("Only the northern wells");
    // The manager from the profile, the set's name, its administrator,
    // then the one change; nothing is cached for the next call.
    const Texts oneChange{"profile _get_projectSetMgr", "explorationSet _get_name",
                          "projectSetManager getProjectSetAdministrator", "explorationSet setDescription"};
    // Each change first reads the manager from the profile and the set's own name. It then asks
    // the manager for the set's administrator, and only then sends the change.
    EXPECT_EQ(setRequests(), oneChange);
    EXPECT_EQ(requests("", "_is_a"), 0U) << "every reference narrows by its type";
    QvlTestbed::Control_var testbed = control();
    const auto asked = journalOf(testbed.in(), "projectSetManager", "getProjectSetAdministrator");
    ASSERT_EQ(asked.size(), 1U);
    // The administrator is asked for by the name the set just reported, on behalf of the user
    // "profile".
    EXPECT_EQ(namedArguments(asked[0]),
              (qvl_idl_test::NamedArguments{{"projectSetName", "Exploration"}, {"user", "profile"}}));

    control()->clearJournal();
    exploration.setPublicReadAccess(false);
    // A second change repeats all four requests, so no lookup from the first change is reused.
    EXPECT_EQ(setRequests().size(), oneChange.size());

    // The read goes to the set directly, not through the administrator, and shows both changes.
    EXPECT_STREQ(exploration.getDescription().value(), "Only the northern wells");
    EXPECT_FALSE(exploration.getPublicReadAccess());
}

TEST_F(ProjectSetTest, PreferredSystemsAndUnitsAreChangedAndReadBack)
{
    qvl_ProjectSet exploration = fixtureSet("explorationSet");
    const qvl_CoordSystem depth = exploration.getPreferredDepthSystem();
    // The time system becomes the depth system and the depth system none.
    exploration.setPreferredTimeSystem(depth);
    // A default-constructed system is nil, so this clears the depth system.
    exploration.setPreferredDepthSystem(qvl_CoordSystem());
    EXPECT_STREQ(exploration.getPreferredTimeSystem().getName().value(), "True vertical depth");
    EXPECT_TRUE(exploration.getPreferredDepthSystem().isNil());

    // A unit without a reference goes out as a nil unit.
    qvl_UnitMeasureSet units;
    units.setUnit(qvl_UnitMeasure::timeType, qvl_Unit::getUnit("s"));
    units.setUnit(qvl_UnitMeasure::velocityType, qvl_Unit::getUnit("m/s"));
    exploration.setPreferredUnits(units);
    EpProject::ProjectSet_var raw = qvl_testbed_client::object<EpProject::ProjectSet>("explorationSet");
    EpUnitOfMeasureService::UnitPreferences_var held = raw->preferredUnits();
    // The String_var temporary owns the acronym and frees it at the end of the full expression.
    // EXPECT_STREQ has finished with .in() by then.
    EXPECT_STREQ(CORBA::String_var(held->timeUnit->acronym()).in(), "s");
    EXPECT_STREQ(CORBA::String_var(held->velocityUnit->acronym()).in(), "m/s");
    EXPECT_TRUE(CORBA::is_nil(held->angleUnit.in()));
    EXPECT_TRUE(CORBA::is_nil(held->verticalDistanceUnit.in()));
    // Read back, the nil ones are the default set's.
    const qvl_UnitMeasureSet readBack = exploration.getPreferredUnits();
    EXPECT_STREQ(readBack.getUnit(qvl_UnitMeasure::timeType).getAcronym().value(), "s");
    // Angle was "dega" before. Its unit is now nil on the server, so the read falls back to the
    // default set's "rad".
    EXPECT_STREQ(readBack.getUnit(qvl_UnitMeasure::angleType).getAcronym().value(), "rad");
}

TEST_F(ProjectSetTest, TheExtentIsChangedAndReadBack)
{
    qvl_ProjectSet exploration = fixtureSet("explorationSet");
    const qvl_CoordSystem map = exploration.getSpatialExtent().cs;
    // The integer corners convert to doubles, which is why 4.0, 5.0 and 6.0 read back.
    exploration.setSpatialExtent(qvl_SpatialExtent(map, qvl_CoordPoint(1.5, 2.5, -3.5), qvl_CoordPoint(4, 5, 6)));
    const qvl_SpatialExtent readBack = exploration.getSpatialExtent();
    EXPECT_STREQ(readBack.cs.getName().value(), "UTM 31N");
    EXPECT_EQ(readBack.min.x, 1.5);
    EXPECT_EQ(readBack.min.y, 2.5);
    EXPECT_EQ(readBack.min.z, -3.5);
    EXPECT_EQ(readBack.max.x, 4.0);
    EXPECT_EQ(readBack.max.y, 5.0);
    EXPECT_EQ(readBack.max.z, 6.0);

    // Without a system nothing is sent, after both lookups.
    control()->clearJournal();
    // A default extent has a nil system and is refused as a user failure.
    EXPECT_EQ(failureOf([&] { exploration.setSpatialExtent(qvl_SpatialExtent()); }),
              (Failure{"qvl_UserException",
                       "Could not update the Spatial Extent of this ProjectSet. ",
                       {"Caught an qvl_UserException exception in the qvl_ProjectSet::setSpatialExtent method. ",
                        "The supplied Spatial Extent's coordinate system is nil. "}}));
    // The journal holds the manager and administrator lookups but no setSpatialExtent. The nil
    // system is checked only after both lookups.
    EXPECT_EQ(setRequests(), (Texts{"profile _get_projectSetMgr", "explorationSet _get_name",
                                    "projectSetManager getProjectSetAdministrator"}));
}

// ---- Whole sets ----

TEST_F(ProjectSetTest, SetsAreCreatedFoundAndRemoved)
{
    // The fixture has no set named "Fresh".
    EXPECT_FALSE(qvl_ProjectSet::projectSetExist("Fresh"));
    qvl_ProjectSet fresh = qvl_ProjectSet::createProjectSet("Fresh", "A set of new wells");
    EXPECT_STREQ(fresh.getName().value(), "Fresh");
    EXPECT_STREQ(fresh.getDescription().value(), "A set of new wells");
    EXPECT_STREQ(fresh.getOwner().value(), "profile"); // the testbed names owners by their profile objects
    EXPECT_TRUE(qvl_ProjectSet::projectSetExist("Fresh"));
    EXPECT_STREQ(qvl_ProjectSet::getProjectSet("Fresh").getDescription().value(), "A set of new wells");
    // Made, then looked up again by name.
    EXPECT_EQ(requests("projectSetManager", "createProjectSet"), 1U);

    fresh.remove();
    EXPECT_FALSE(qvl_ProjectSet::projectSetExist("Fresh"));
    // The wrapper keeps its reference to the set that is gone.
    EXPECT_FALSE(fresh.isNil());
    // A second remove fails already when reading the name of the removed set. The CORBA exception
    // from that read surfaces as a system failure chained through getName.
    EXPECT_EQ(failureOf([&] { fresh.remove(); }),
              (Failure{"qvl_SystemException",
                       "Could not remove this ProjectSet from Quorvel. ",
                       {"Caught an qvl_SystemException exception in the qvl_ProjectSet::remove method. ",
                        "Could not return the name of this ProjectSet. ",
                        "Caught a CORBA::Exception exception in the qvl_ProjectSet::getName method. "}}));
}

TEST_F(ProjectSetTest, AnEmptyDescriptionIsNotSent)
{
    // From here the count covers both creations.
    control()->clearJournal();
    qvl_ProjectSet::createProjectSet("Bare", "");
    // An empty description means no setDescription is sent at all.
    EXPECT_EQ(requests("", "setDescription"), 0U);
    qvl_ProjectSet::createProjectSet("Described", "text");
    EXPECT_EQ(requests("", "setDescription"), 1U);
    // A set made without a description still reads back an empty one.
    EXPECT_STREQ(qvl_ProjectSet::getProjectSet("Bare").getDescription().value(), "");
    EXPECT_STREQ(qvl_ProjectSet::getProjectSet("Described").getDescription().value(), "text");
}

// Every refusal by the manager, word for word.
struct Refusal {
    // The case name, shown by PrintTo and used as the test's suffix.
    const char *name;
    // The library call that must fail.
    std::function<void()> call;
    // The exact failure the call must give.
    Failure failure;
};

// gtest prints a parameter through this overload. A failing case then shows its name instead of
// the struct's raw bytes.
void PrintTo(const Refusal &refusal, std::ostream *os)
{
    *os << refusal.name;
}

// Combines the connected fixture with a Refusal parameter, so every case runs against a fresh
// testbed.
class ProjectSetRefusalTest : public ProjectSetTest, public testing::WithParamInterface<Refusal> {};

TEST_P(ProjectSetRefusalTest, IsWordedExactly)
{
    // Each case's call is run and its whole failure, type, message and reasons alike, must match.
    EXPECT_EQ(failureOf(GetParam().call), GetParam().failure);
}

// The common start of the permission reasons. Manager refusals then separate their fields with " #
// ", set changes with ". ", and addProject and removeProjects word theirs without this prefix.
const std::string kPermission = "Caught an EpProject::PermissionDeniedException exception in the ";

// caseName turns each Refusal's name into its test name. The cases cover a missing set, permission
// refusals from the manager and from the archive set, a taken name and an empty name.
INSTANTIATE_TEST_SUITE_P(
    Refusals, ProjectSetRefusalTest,
    testing::Values(
        Refusal{"MissingSet",
                [] { qvl_ProjectSet::getProjectSet("Nowhere"); },
                {"qvl_UserException",
                 "Could not return a ProjectSet object for given name. ",
                 {"Caught an EpProject::ProjectSetNotExistException exception in the qvl_ProjectSet::getProjectSet "
                  "method for: Nowhere"}}},
        Refusal{"DeniedByName",
                [] { qvl_ProjectSet::getProjectSet("Secret"); },
                {"qvl_UserException",
                 "Could not return a ProjectSet object for given name. ",
                 {kPermission +
                  "qvl_ProjectSet::getProjectSet method. userId = profile # projectSetName = Secret # "
                  "reason = " +
                  kDenied}}},
        Refusal{"DeniedExistence",
                [] { qvl_ProjectSet::projectSetExist("Secret"); },
                {"qvl_UserException",
                 "Could not determine if a ProjectSet exist, within Quorvel, for given name. ",
                 {kPermission +
                  "qvl_ProjectSet::projectSetExist method. userId = profile # projectSetName = Secret "
                  "# reason = " +
                  kDenied}}},
        Refusal{"DeniedRemoval",
                [] { fixtureSet("archiveSet").remove(); },
                {"qvl_UserException",
                 "Could not remove this ProjectSet from Quorvel. ",
                 {kPermission +
                  "qvl_ProjectSet::remove method. userId = profile # projectSetName = Archive # "
                  "reason = " +
                  kReadOnly}}},
        Refusal{"DeniedChange",
                [] { fixtureSet("archiveSet").setDescription("mine"); },
                {"qvl_UserException",
                 "Could not update the description of this ProjectSet. ",
                 {kPermission +
                  "qvl_ProjectSet::setDescription method. userid = profile. projectSetName = Archive. "
                  "reason = " +
                  kReadOnly}}},
        Refusal{"DeniedUnits",
                [] { fixtureSet("archiveSet").setPreferredUnits(qvl_UnitMeasureSet()); },
                {"qvl_UserException",
                 "Could not update this ProjectSet's set of preferred units. ",
                 {kPermission +
                  "qvl_ProjectSet::setPreferredUnits method. userid = profile. projectSetName = "
                  "Archive. reason = " +
                  kReadOnly}}},
        Refusal{"DeniedMembership",
                [] { fixtureSet("archiveSet").addProject("GeoStore", "north", "Gullfaks"); },
                {"qvl_UserException",
                 "Could not add project to this ProjectSet. ",
                 {std::string("Caught an EpProject exception in the qvl_ProjectSet::addProject method. userid = "
                              "profile. projectSetName = Archive. reason = ") +
                  kReadOnly}}},
        Refusal{"DeniedRemovalOfProjects",
                [] { fixtureSet("archiveSet").removeProjects(qvl_Array<qvl_ProjectIdentifier>()); },
                {"qvl_UserException",
                 "Could not remove projects from this ProjectSet. ",
                 {std::string("Caught an EpProject exception in the qvl_ProjectSet::removeProjects method. userid "
                              "= profile. projectSetName = Archive. reason = ") +
                  kReadOnly}}},
        Refusal{"TakenName",
                [] { qvl_ProjectSet::createProjectSet("Archive", "again"); },
                {"qvl_UserException",
                 "Could not create a ProjectSet object, within Quorvel, for given name. ",
                 {"Caught an EpProject::DuplicateNameException exception in the qvl_ProjectSet::createProjectSet "
                  "method for: Archive"}}},
        Refusal{"EmptyName",
                [] { qvl_ProjectSet::getProjectSet(""); },
                {"qvl_UserException",
                 "Could not return a ProjectSet object for given name. ",
                 {"Caught an EpTypes::BadArgumentsException exception in the qvl_ProjectSet::getProjectSet method. "
                  "The project-set name is empty."}}}),
    qvl_idl_test::caseName<Refusal>);

TEST_F(ProjectSetTest, ExistenceIsFalseForAMissingSetAndANilAnswer)
{
    // A set that does not exist gives false rather than a failure.
    EXPECT_FALSE(qvl_ProjectSet::projectSetExist("Nowhere"));
    EXPECT_TRUE(qvl_ProjectSet::projectSetExist("Exploration"));
    CORBA::Any nil;
    nil <<= EpProject::ProjectSet::_nil();
    // The injected nil answers both the existence check and the lookup that follows. The check
    // reports false, and the lookup fails with a NULL set.
    control()->injectReply("projectSetManager", "getProjectSet", nil, 0);
    EXPECT_FALSE(qvl_ProjectSet::projectSetExist("Exploration"));
    EXPECT_EQ(failureOf([] { qvl_ProjectSet::getProjectSet("Exploration"); }),
              (Failure{"qvl_UserException",
                       "Could not return a ProjectSet object for given name. ",
                       {"Caught an qvl_UserException exception in the qvl_ProjectSet::getProjectSet method. ",
                        "The EpProject::ProjectSet came back NULL. "}}));
}

TEST_F(ProjectSetTest, WithoutAProjectSetManager)
{
    // A profile without one, then one whose manager is no manager: a change
    // reports a user failure, the summary listings a system failure.
    for (const char *object : {static_cast<const char *>(nullptr), "userServer"}) {
        // With a nil manager the failure names the CORBA::Object. With userServer, which is an
        // object but not a manager, narrowing fails and the manager type is named.
        const char *missing = object == nullptr ? "The CORBA::Object came back NULL. "
                                                : "The EpProject::ProjectSetManager came back NULL. ";
        injectManager(object);
        // The same missing manager gives a user exception from a change.
        EXPECT_EQ(failureOf([] { fixtureSet("explorationSet").setDescription("x"); }),
                  (Failure{"qvl_UserException",
                           "Could not update the description of this ProjectSet. ",
                           {"Caught an qvl_UserException exception in the qvl_ProjectSet::setDescription method. ",
                            missing}}));
        // It gives a system exception from the summary listing, with the same inner reason.
        EXPECT_EQ(failureOf([] { qvl_ProjectSet::getProjectSetInfo(); }),
                  (Failure{"qvl_SystemException",
                           "Could not return a list of ProjectSet info objects.",
                           {"Caught an qvl_SystemException exception in the qvl_ProjectSet::getProjectSetInfo "
                            "method. ",
                            missing}}));
        // Removes the injection, so the next iteration starts from the profile's real answer.
        control()->clearInjections();
    }
}

TEST_F(ProjectSetTest, WithoutAUserServer)
{
    // The reason the listings append when the user server cannot be reached.
    const std::string reason =
        "Cannot connect to your Quorvel user server, Make sure your Quorvel user server is running.";
    // Stops the user server so that every call below runs without it.
    stopUserServer();
    // Lookup, the per-user listing and the data-store listing each report a system failure ending
    // in the same reason.
    EXPECT_EQ(failureOf([] { qvl_ProjectSet::getProjectSet("Exploration"); }),
              (Failure{"qvl_SystemException",
                       "Could not return a ProjectSet object for given name. ",
                       {"Caught an EpTypes::FailedOperationException exception in the qvl_ProjectSet::getProjectSet "
                        "method. " +
                        reason}}));
    EXPECT_EQ(failureOf([] { qvl_ProjectSet::getProjectSetInfoByUser(); }),
              (Failure{"qvl_SystemException",
                       "Could not return a list of ProjectSet info objects available to current user. ",
                       {"Caught an EpTypes::FailedOperationExceptionn in the qvl_ProjectSet::getProjectSetInfoByUser "
                        "method. " +
                        reason}}));
    EXPECT_EQ(failureOf([] { qvl_ProjectSet::getAllDataStoreNames(); }),
              (Failure{"qvl_SystemException",
                       "Could not return the data store names. ",
                       {"Caught an qvl_SystemException exception in the qvl_ProjectSet::getAllDataStoreNames method. " +
                        reason}}));
    // A change catches the failure as a CORBA exception.
    EXPECT_EQ(failureOf([] { fixtureSet("explorationSet").addProject("GeoStore", "north", "Gullfaks"); }),
              (Failure{"qvl_SystemException",
                       "Could not add project to this ProjectSet. ",
                       {"Caught a CORBA::Exception exception in the qvl_ProjectSet::addProject method. "}}));
}

// ---- Projects in a set ----

TEST_F(ProjectSetTest, ProjectsAddedAndRemovedShowInTheTestbed)
{
    qvl_ProjectSet exploration = fixtureSet("explorationSet");
    // Both overloads of addProject append the new project at the end of the set's list.
    exploration.addProject("GeoStore", "north", "Gullfaks");
    exploration.addProject(qvl_ProjectIdentifier("GeoStore", "west", "Heidrun"));
    EXPECT_EQ(projectsHeld("explorationSet"), (Texts{"GeoStore/north/Troll", "SeisStore/south/Survey3D",
                                                     "GeoStore/north/Gullfaks", "GeoStore/west/Heidrun"}));
    // The library's listing and the servant's list agree entry for entry.
    EXPECT_EQ(projectTexts(exploration.getProjects()), projectsHeld("explorationSet"));

    // Removal keeps the order of the projects that remain.
    exploration.removeProject("GeoStore", "north", "Troll");
    exploration.removeProject(qvl_ProjectIdentifier("GeoStore", "west", "Heidrun"));
    EXPECT_EQ(projectsHeld("explorationSet"), (Texts{"SeisStore/south/Survey3D", "GeoStore/north/Gullfaks"}));
}

TEST_F(ProjectSetTest, ArraysOfProjectsTravelInOneRequestInOrder)
{
    qvl_ProjectSet exploration = fixtureSet("explorationSet");
    control()->clearJournal();
    // All three identifiers go in a single addProjects request, in the order given.
    exploration.addProjects(identifiers({qvl_ProjectIdentifier("LogStore", "east", "Logs"),
                                         qvl_ProjectIdentifier("GeoStore", "west", "Heidrun"),
                                         qvl_ProjectIdentifier("GeoStore", "north", "Gullfaks")}));
    EXPECT_EQ(requests("explorationSet", "addProjects"), 1U);
    EXPECT_EQ(projectsSent("addProjects"),
              (Texts{"LogStore/east/Logs", "GeoStore/west/Heidrun", "GeoStore/north/Gullfaks"}));

    control()->clearJournal();
    // Troll is removed with Heidrun, and the remaining projects keep their relative order.
    exploration.removeProjects(identifiers(
        {qvl_ProjectIdentifier("GeoStore", "west", "Heidrun"), qvl_ProjectIdentifier("GeoStore", "north", "Troll")}));
    EXPECT_EQ(requests("explorationSet", "removeProjects"), 1U);
    EXPECT_EQ(projectsHeld("explorationSet"),
              (Texts{"SeisStore/south/Survey3D", "LogStore/east/Logs", "GeoStore/north/Gullfaks"}));

    // Empty arrays still look the administrator up and send an empty list.
    control()->clearJournal();
    exploration.addProjects(qvl_Array<qvl_ProjectIdentifier>());
    exploration.removeProjects(qvl_Array<qvl_ProjectIdentifier>());
    EXPECT_EQ(requests("projectSetManager", "getProjectSetAdministrator"), 2U);
    EXPECT_EQ(requests("explorationSet", "addProjects"), 1U);
    EXPECT_EQ(requests("explorationSet", "removeProjects"), 1U);
    EXPECT_TRUE(projectsSent("addProjects").empty());
}

TEST_F(ProjectSetTest, RemovingOneProjectComparesExactly)
{
    qvl_ProjectSet exploration = fixtureSet("explorationSet");
    control()->clearJournal();
    // "North" differs from the held "north" only in case, yet does not match, and Gullfaks is not
    // in the set. Each call reads the set's projects once, finds no match and sends no removal,
    // which makes two reads and the set unchanged.
    exploration.removeProject("GeoStore", "North", "Troll");
    exploration.removeProject(qvl_ProjectIdentifier("GeoStore", "north", "Gullfaks"));
    EXPECT_EQ(requests("explorationSet", "removeProjects"), 0U);
    EXPECT_EQ(requests("explorationSet", "_get_projectNames"), 2U);
    EXPECT_EQ(projectsHeld("explorationSet"), (Texts{"GeoStore/north/Troll", "SeisStore/south/Survey3D"}));
}

TEST_F(ProjectSetTest, RemovingProjectsTheSetLacksFails)
{
    qvl_ProjectSet exploration = fixtureSet("explorationSet");
    EXPECT_EQ(failureOf([&] {
                  // One identifier the set lacks makes the whole request fail. Troll stays, so
                  // nothing is removed.
                  exploration.removeProjects(identifiers({qvl_ProjectIdentifier("GeoStore", "north", "Troll"),
                                                          qvl_ProjectIdentifier("GeoStore", "north", "Gone")}));
              }),
              (Failure{"qvl_SystemException",
                       "Could not remove projects from this ProjectSet. ",
                       {"Caught a CORBA::Exception exception in the qvl_ProjectSet::removeProjects method. "}}));
    EXPECT_EQ(projectsHeld("explorationSet"), (Texts{"GeoStore/north/Troll", "SeisStore/south/Survey3D"}));
}

// ---- Listings ----

TEST_F(ProjectSetTest, DataStoreListingsFollowTheUsersProjects)
{
    // Types come in the descriptor finder's order, not alphabetically.
    EXPECT_EQ(texts(qvl_ProjectSet::getDataStoreTypes()), (Texts{"GeoStore", "SeisStore", "LogStore"}));
    // The log store holds no project of this user.
    EXPECT_EQ(texts(qvl_ProjectSet::getAllDataStoreNames()), (Texts{"north", "west", "south"}));
    // Descriptor by descriptor; a type listed twice gives its names twice.
    EXPECT_EQ(texts(qvl_ProjectSet::getDataStoreNames(array({"SeisStore", "GeoStore", "SeisStore", "LogStore"}))),
              (Texts{"north", "west", "south", "south"}));

    control()->clearJournal();
    // An empty argument gives an empty result, yet the finder is still asked once.
    EXPECT_TRUE(texts(qvl_ProjectSet::getDataStoreNames(array({}))).empty());
    EXPECT_EQ(requests("descriptorFinder", "getDataStoreDescriptorsWithProjects"), 1U);
}

TEST_F(ProjectSetTest, ProjectsOfNamedInstallations)
{
    // Each store reports what it knows of each name; the one that does not
    // know a name is passed over for it.
    EXPECT_EQ(projectTexts(qvl_ProjectSet::getProjects(array({"south", "north", "nowhere"}))),
              (Texts{"GeoStore/north/Troll", "GeoStore/north/Gullfaks", "SeisStore/south/Survey3D"}));
}

TEST_F(ProjectSetTest, SetDescriptionsMatchTheFixture)
{
    const qvl_Array<qvl_ProjectSetInfo> all = qvl_ProjectSet::getProjectSetInfo();
    // All three fixture sets are listed, including the secret one this user cannot open.
    ASSERT_EQ(all.size(), 3U);
    EXPECT_STREQ(all[0].name.value(), "Exploration");
    EXPECT_STREQ(all[0].description.value(), "Wells and surveys of the northern licences");
    EXPECT_TRUE(all[0].publicReadAccess);
    EXPECT_STREQ(all[0].owner.value(), "tester");
    // users and administrators hold bare names. setUsers and setAdministrators hold full records,
    // and the two administrator lists differ: "tester" against bob's record.
    EXPECT_EQ(texts(all[0].users), (Texts{"tester", "bob"}));
    EXPECT_EQ(texts(all[0].administrators), (Texts{"tester"}));
    // The server's date texts as they come.
    EXPECT_STREQ(all[0].creationDate.value(), "2003/04/05 06:07:08 CET");
    EXPECT_STREQ(all[0].lastModifiedDate.value(), "2004-11-30 23:59:01 UTC");
    EXPECT_EQ(userTexts(all[0].setUsers), (Texts{kTester, kBob}));
    EXPECT_EQ(userTexts(all[0].setAdministrators), (Texts{kBob}));
    qvl_Array<qvl_UserInfo> owner;
    owner.addElement(all[0].setOwner);
    EXPECT_EQ(userTexts(owner), (Texts{kTester}));
    EXPECT_STREQ(all[1].name.value(), "Archive");
    // The archive's year-0 date is passed on as text here, where getCreatedDate refuses it.
    EXPECT_STREQ(all[1].creationDate.value(), "0000-00-00 00:00:00");
    EXPECT_STREQ(all[1].lastModifiedDate.value(), "");
    EXPECT_STREQ(all[2].name.value(), "Secret");

    // The secret set is hidden from this user.
    const qvl_Array<qvl_ProjectSetInfo> mine = qvl_ProjectSet::getProjectSetInfoByUser();
    ASSERT_EQ(mine.size(), 2U);
    // The visible sets' entries compare equal to their entries in the full listing.
    EXPECT_TRUE(mine[0] == all[0]);
    EXPECT_TRUE(mine[1] == all[1]);
}

} // namespace project_set_test
} // namespace
