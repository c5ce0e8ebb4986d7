// Coordinate systems, map systems, system collections, lookups, new
// systems and transforms through the public API, against the testbed's
// coordinate factory, systems, transforms and units
// (coordinate_fixture.json).
#include "tests/support/PublicFailure.h"

#include "TestbedClient.h"
#include "foundation/Orb.h"

#include <qvl/qvl_CoordPoint.h>
#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_CoordSystemParameter.h>
#include <qvl/qvl_Coordinate.h>
#include <qvl/qvl_CoordinateArray.h>
#include <qvl/qvl_MapSystem.h>
#include <qvl/qvl_SpatialExtent.h>
#include <qvl/qvl_SystemCollection.h>
#include <qvl/qvl_Unit.h>

#include <EpTypes.hh>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {
namespace coord_system_test {

using qvl_test::Failure;
using qvl_test::failureOf;

// Expected exception kinds, compared with Failure::kind: each failure check below states whether
// the API reported the cause as a system exception or as a user exception.
const char *const system = "qvl_SystemException";
const char *const user = "qvl_UserException";

// Turns the API's string wrapper into std::string, so EXPECT_EQ can compare it with a literal and
// print both sides when they differ.
std::string text(const qvl_cppUtil::String &s)
{
    return s.value();
}

// Each test connects to the local testbed through environment variables set in SetUp. It keeps the
// testbed's control object, which tests use to count and journal requests, inject exceptions and
// kill server objects.
class CoordSystemTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The test main puts the environment back after every test.
        setenv("QVL_HOST", "127.0.0.1", 1);
        // The port is read from the testbed client at run time, so the API connects to whichever
        // port the testbed is listening on.
        setenv("QVL_PORT", std::to_string(qvl_testbed_client::port()).c_str(), 1);
        // Clearing these variables keeps connection setup from picking up values from the caller's
        // environment instead of QVL_HOST and QVL_PORT.
        for (const char *name : {"OSAGENT_ADDR", "OSAGENT_PORT", "QVL_SHAREDSERVER_IOR", "QVL_HOME"})
            unsetenv(name);
        // An empty argument array resets any connection arguments that an earlier test may have
        // set.
        qvl_util::setConnectionArgs(qvl_cppUtil_Array<qvl_cppUtil::String>());
        control_ = qvl_testbed_client::control();
    }

    // Looks a system up by key through the coordinate factory; an unknown key throws, as
    // LookupsByReferenceAndKey shows for "NOPE".
    static qvl_CoordSystem byKey(const char *key) { return qvl_CoordSystem::getFromKey(key); }

    // Counts come from the testbed's journal, so they cover every request since the last
    // clearJournal. Tests that compare exact counts either clear the journal first or count from
    // the start of the test.
    unsigned long requests(const char *target, const char *operation)
    {
        return control_->requestCount(target, operation);
    }

    // Wrapping the value in qvl_cppUtil::String gives the parameter a string value, like the
    // fixture's "datum" parameter, so it compares equal to what getParameters returns.
    static qvl_CoordSystemParameter stringParameter(const char *name, const char *value)
    {
        return qvl_CoordSystemParameter(name, qvl_cppUtil::String(value));
    }

    // Set in SetUp before any test body runs; each test body uses it.
    QvlTestbed::Control_var control_;
};

TEST_F(CoordSystemTest, ReadersAnswerWhatTheServerSays)
{
    // WGS84 has an empty specification and MAP:UTM31 has one, so the test covers both the empty
    // and the non-empty answer.
    const qvl_CoordSystem wgs84 = byKey("GEO:WGS84");
    EXPECT_EQ("a0000000-0000-0000-0000-000000000084", text(wgs84.getId()));
    EXPECT_EQ("GEO:WGS84", text(wgs84.getKey()));
    EXPECT_EQ("WGS 84", text(wgs84.getName()));
    EXPECT_EQ("World geodetic system", text(wgs84.getDescription()));
    EXPECT_EQ("", text(wgs84.getSpecification()));
    EXPECT_EQ("Latitude", text(wgs84.xAxisLabel()));
    EXPECT_EQ("Longitude", text(wgs84.yAxisLabel()));
    EXPECT_EQ("Height", text(wgs84.zAxisLabel()));
    // The geographic axes read back in radians and the height in metres; each axis has its own
    // unit request, so x and y are checked separately.
    EXPECT_EQ("rad", text(wgs84.xAxisUnit().getAcronym()));
    EXPECT_EQ("rad", text(wgs84.yAxisUnit().getAcronym()));
    EXPECT_EQ("m", text(wgs84.zAxisUnit().getAcronym()));
    EXPECT_EQ("UTM31N", text(byKey("MAP:UTM31").getSpecification()));
}

TEST_F(CoordSystemTest, SystemsCompareByTheirIdentifiers)
{
    const qvl_CoordSystem one = byKey("LOCAL");
    const qvl_CoordSystem again = byKey("LOCAL");
    const qvl_CoordSystem other = byKey("TWT");
    // Two separate lookups of one key are equal, and neither is less than the other, so < behaves
    // as a strict order on the identifiers.
    EXPECT_TRUE(one == again);
    EXPECT_FALSE(one < again);
    EXPECT_FALSE(again < one);
    EXPECT_FALSE(one == other);
    EXPECT_TRUE(one < other); // c...01 before c...02
    EXPECT_FALSE(other < one);

    // A counted copy outlives its source.
    qvl_CoordSystem *source = new qvl_CoordSystem(byKey("LOCAL"));
    // The flag true asks for the counted copy. Reading the name after the source is deleted would
    // fail if the copy still depended on the deleted object.
    const qvl_CoordSystem copy(*source, true);
    delete source;
    EXPECT_EQ("Local grid", text(copy.getName()));
}

TEST_F(CoordSystemTest, DepthAndTimeSystemsByTheirZUnits)
{
    // Each row gives a key and the two flags it should report; in these rows no system is both a
    // depth and a time system.
    struct Case {
        const char *key;
        bool depth;
        bool time;
    };
    // LOCAL (z in ft) and GEO:WGS84 (z in m) count as depth systems, and TWT counts as a time
    // system.
    for (const Case &c : {Case{"LOCAL", true, false}, Case{"TWT", false, true}, Case{"GEO:WGS84", true, false}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.depth, byKey(c.key).isDepthSystem());
        EXPECT_EQ(c.time, byKey(c.key).isTimeSystem());
    }
}

TEST_F(CoordSystemTest, PreferredSystemsRefuseTheWrongKindAndPickTheDefault)
{
    const qvl_CoordSystem local = byKey("LOCAL");
    const qvl_CoordSystem twt = byKey("TWT");
    qvl_CoordSystem::setPreferredDepthSystem(local);
    // The last trace line is the refused system's z-unit acronym: "ms" for TWT here, and "ft" for
    // LOCAL below, which matches the z unit that LOCAL prints in
    // TextFormsNameTheSystemAndItsUnits.
    EXPECT_EQ(
        (Failure{user,
                 "Could not set the provided preferred depth system as a default coordinate system. ",
                 {"Caught an qvl_UserException exception in the qvl_CoordSystem::setPreferredDepthSystem method. ",
                  "The provided coordinate system is not a depth coordinate system. ", "ms"}}),
        failureOf([&] { qvl_CoordSystem::setPreferredDepthSystem(twt); }));
    // A refused setter leaves the earlier preference in place: LOCAL stays the preferred depth
    // system.
    EXPECT_TRUE(qvl_CoordSystem::getPreferredDepthSystem() == local);
    EXPECT_EQ((Failure{user,
                       "Could not set the provided preferred time system as a default coordinate system. ",
                       {"Caught an qvl_UserException exception in the qvl_CoordSystem::setPreferredTimeSystem method. ",
                        "The provided coordinate system is not a time coordinate system. ", "ft"}}),
              failureOf([&] { qvl_CoordSystem::setPreferredTimeSystem(local); }));
    // The failed time setter leaves the time preference at nil, the value it had before the call.
    EXPECT_TRUE(qvl_CoordSystem::getPreferredTimeSystem().isNil());

    // Once both preferences are set, the default system follows the z domain: it answers TWT
    // before setZDomain(DEPTH_DOMAIN) and LOCAL after it.
    qvl_CoordSystem::setPreferredTimeSystem(twt);
    EXPECT_TRUE(qvl_CoordSystem::getDefaultSystem() == twt);
    qvl_CoordSystem::setZDomain(DEPTH_DOMAIN);
    EXPECT_TRUE(qvl_CoordSystem::getDefaultSystem() == local);
}

// The candidate is asked for its z unit before the measure's base unit is
// looked up: a nil system fails on its z axis before any unit is asked
// for, and a system's own requests go out first.
TEST_F(CoordSystemTest, APreferredSystemIsAskedForItsZUnitBeforeTheMeasure)
{
    // Both setters have the same signature, so they are stored as std::function values and driven
    // by one loop; index i selects the matching message and method name.
    const std::function<void(const qvl_CoordSystem &)> setters[] = {&qvl_CoordSystem::setPreferredDepthSystem,
                                                                    &qvl_CoordSystem::setPreferredTimeSystem};
    const char *const messages[] = {
        "Could not set the provided preferred depth system as a default coordinate system. ",
        "Could not set the provided preferred time system as a default coordinate system. "};
    const char *const sites[] = {"setPreferredDepthSystem", "setPreferredTimeSystem"};
    // No unit can be found: a measure looked up first would fail on that.
    CORBA::Any noUnits;
    // Every findUnit on the unit finder now fails. If a setter looked up the measure's base unit
    // first, its failure would name findUnit and not the z axis.
    noUnits <<= EpTypes::BadArgumentsException("No units today.");
    control_->injectException("unitFinder", "findUnit", noUnits, 0);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(sites[i]);
        control_->clearJournal();
        // A default-constructed system is nil. The setter fails with a system exception whose
        // second trace line comes from reading the z-axis unit.
        const Failure nil = failureOf([&] { setters[i](qvl_CoordSystem()); });
        EXPECT_EQ(system, nil.kind);
        EXPECT_EQ(messages[i], nil.message);
        ASSERT_GE(nil.trace.size(), 2u);
        EXPECT_EQ(std::string("Caught an qvl_SystemException exception in the qvl_CoordSystem::") + sites[i] +
                      " method. ",
                  nil.trace[0]);
        EXPECT_EQ("Could not return the units of the values projected along the z axis. ", nil.trace[1]);
        EXPECT_EQ(0ul, requests("", ""));
        // The depth preference stays nil in both rounds; in the second round the time setter never
        // touched it.
        EXPECT_TRUE(qvl_CoordSystem::getPreferredDepthSystem().isNil());
    }
    // Injections are removed before the success path, so findUnit works again.
    control_->clearInjections();

    const qvl_CoordSystem local = byKey("LOCAL");
    control_->clearJournal();
    qvl_CoordSystem::setPreferredDepthSystem(local);
    // The first journal entry is LOCAL's own _get_coordUnit3 request, so the system is asked for
    // its z unit before any other request goes out. At least one further request must follow.
    QvlTestbed::RequestSeq_var journal = control_->journal();
    ASSERT_GE(journal->length(), 2u);
    EXPECT_STREQ("local", journal[0].target.in());
    EXPECT_STREQ("_get_coordUnit3", journal[0].operation.in());
    EXPECT_TRUE(qvl_CoordSystem::getPreferredDepthSystem() == local);
}

// Four threads each set and read the depth preference twenty times, alternating between two
// systems by (t + i) % 2. Any exception, or any nil read, counts as a failure.
TEST_F(CoordSystemTest, PreferredSystemsAreSharedSafelyBetweenThreads)
{
    const qvl_CoordSystem local = byKey("LOCAL");
    const qvl_CoordSystem map = byKey("MAP:UTM31");
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop variable changes while the threads run; failures
        // is atomic because all four threads increment it.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                try {
                    qvl_CoordSystem::setPreferredDepthSystem((t + i) % 2 == 0 ? local : map);
                    const qvl_CoordSystem got = qvl_CoordSystem::getPreferredDepthSystem();
                    if (got.isNil())
                        ++failures;
                } catch (...) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(0, failures.load());
    const qvl_CoordSystem last = qvl_CoordSystem::getPreferredDepthSystem();
    // Whichever thread wrote last wins, so only the final value's membership in the pair is
    // checked, not which one it is.
    EXPECT_TRUE(last == local || last == map);
}

TEST_F(CoordSystemTest, PreferredSystemsGoWithTheOrb)
{
    qvl_CoordSystem::setPreferredDepthSystem(byKey("LOCAL"));
    // Shutting down the ORB clears the stored preference, so a later read answers nil.
    qvl_util::shutdownOrb();
    EXPECT_TRUE(qvl_CoordSystem::getPreferredDepthSystem().isNil());
}

// Each text form starts with a header naming the system, then one line per point giving each
// axis's unit acronym. Numbers print without trailing zeros, e.g. 2.5 and -3. An empty array
// prints only the header, with no trailing newline.
TEST_F(CoordSystemTest, TextFormsNameTheSystemAndItsUnits)
{
    const qvl_CoordSystem local = byKey("LOCAL");
    EXPECT_EQ("The Coordinate System: Local grid\nx = 1 (m), y = 2.5 (m), z = -3 (ft)",
              text(qvl_Coordinate(local, 1, 2.5, -3).toString()));
    qvl_Array<qvl_CoordPoint> points;
    points.addElement(qvl_CoordPoint(1, 2, 3));
    points.addElement(qvl_CoordPoint(4, 5, 6));
    EXPECT_EQ("The Coordinate System: Local grid\nx = 1 (m), y = 2 (m), z = 3 (ft)\nx = 4 (m), y = 5 (m), z = 6 (ft)",
              text(qvl_CoordinateArray(local, points).toString()));
    EXPECT_EQ("The Coordinate System: Local grid",
              text(qvl_CoordinateArray(local, qvl_Array<qvl_CoordPoint>()).toString()));
    EXPECT_EQ("The Coordinate System: Local grid\n"
              "The Spatial Extent's minimum point: x = 0 (m), y = 0 (m), z = 0 (ft)\n"
              "The Spatial Extent's maximum point: x = 10 (m), y = 10 (m), z = 10 (ft)",
              text(qvl_SpatialExtent(local, qvl_CoordPoint(0, 0, 0), qvl_CoordPoint(10, 10, 10)).toString()));

    // A system whose server is gone.
    control_->killObject("local");
    EXPECT_EQ((Failure{system,
                       "Couldn't make a string of this qvl_Coordinate object. ",
                       {"Caught an qvl_SystemException exception in the qvl_Coordinate::toString method. ",
                        "Could not return the descriptive name of the coordinate system. ",
                        "Caught a CORBA::Exception exception in the qvl_CoordSystem::getName method. "}}),
              failureOf([&] { qvl_Coordinate(local, 1, 2, 3).toString(); }));
}

TEST_F(CoordSystemTest, ValuesCompareTheirSystemsFirst)
{
    const qvl_CoordSystem local = byKey("LOCAL");
    const qvl_CoordSystem twt = byKey("TWT");
    // Coordinates compare by system identifier and by point, so a second lookup of LOCAL gives an
    // equal coordinate.
    EXPECT_TRUE(qvl_Coordinate(local, 1, 2, 3) == qvl_Coordinate(byKey("LOCAL"), 1, 2, 3));
    EXPECT_FALSE(qvl_Coordinate(local, 1, 2, 3) == qvl_Coordinate(twt, 1, 2, 3));
    // Both the system and the point must be less.
    EXPECT_TRUE(qvl_Coordinate(local, 1, 2, 3) < qvl_Coordinate(twt, 1, 2, 4));
    // The system is less but z = 5 is not below 4, so the result is false.
    EXPECT_FALSE(qvl_Coordinate(local, 1, 2, 5) < qvl_Coordinate(twt, 1, 2, 4));
    qvl_Array<qvl_CoordPoint> one(1);
    qvl_Array<qvl_CoordPoint> two(2);
    // Arrays follow the same rule; the qvl_Array size constructor gives one or two points.
    EXPECT_TRUE(qvl_CoordinateArray(local, one) < qvl_CoordinateArray(twt, two));
    EXPECT_FALSE(qvl_CoordinateArray(local, two) < qvl_CoordinateArray(twt, one));
    // Even though one array is shorter, the systems are equal and neither is less, so the result
    // is false.
    EXPECT_FALSE(qvl_CoordinateArray(local, one) < qvl_CoordinateArray(local, two));
    EXPECT_TRUE(qvl_CoordinateArray(local, one) == qvl_CoordinateArray(byKey("LOCAL"), qvl_Array<qvl_CoordPoint>(1)));
    const qvl_SpatialExtent box(local, qvl_CoordPoint(0, 0, 0), qvl_CoordPoint(1, 1, 1));
    EXPECT_TRUE(box == qvl_SpatialExtent(box));
    // TWT is after LOCAL, and both corners of the second box are larger, so box is less.
    EXPECT_TRUE(box < qvl_SpatialExtent(twt, qvl_CoordPoint(1, 1, 1), qvl_CoordPoint(2, 2, 2)));
}

TEST_F(CoordSystemTest, LookupsByReferenceAndKey)
{
    // A stringified reference to the fixture's UTM system is resolved back into a system through
    // getFromString.
    CORBA::Object_var reference = qvl_testbed_client::object<CORBA::Object>("utm31");
    CORBA::String_var ior = qvl_testbed_client::orb()->object_to_string(reference.in());
    EXPECT_EQ("UTM zone 31N", text(qvl_CoordSystem::getFromString(ior.in()).getName()));

    CORBA::Object_var finder = qvl_testbed_client::object<CORBA::Object>("unitFinder");
    CORBA::String_var finderIor = qvl_testbed_client::orb()->object_to_string(finder.in());
    // The unit finder is a live object but not a coordinate system, so the lookup yields a nil
    // reference. This is refused as a user exception whose trace carries the offending IOR.
    EXPECT_EQ((Failure{user,
                       "Couldn't create an object from given stringified Coordinate System. ",
                       {std::string("Caught an qvl_UserException exception in the qvl_CoordSystem::getFromString "
                                    "method for: ") +
                            finderIor.in(),
                        "Nil reference in getFromString. "}}),
              failureOf([&] { qvl_CoordSystem::getFromString(finderIor.in()); }));

    // An unknown key fails on the server side and is reported as a system exception that names the
    // key.
    EXPECT_EQ((Failure{system,
                       "Couldn't create an object from given key. ",
                       {"Caught a CORBA::Exception exception in the qvl_CoordSystem::getFromKey method for: NOPE"}}),
              failureOf([] { qvl_CoordSystem::getFromKey("NOPE"); }));
}

TEST_F(CoordSystemTest, CommonSystems)
{
    EXPECT_EQ("WGS 84", text(qvl_CoordSystem::getWGS84().getName()));
    EXPECT_EQ("ED 50", text(qvl_CoordSystem::getED50().getName()));
    // The eight names read the factory's attributes; others ask by name.
    EXPECT_EQ("WGS 84", text(qvl_CoordSystem::getCoordinateSystemByCommonName("WGS84").getName()));
    EXPECT_EQ(0u, requests("coordinateFactory", "getCommonSystem"));
    // Lowercase "wgs84" is not one of the attribute names, so it goes to getCommonSystem by name,
    // and the fixture maps it to UTM zone 31N. The name match is case-sensitive.
    EXPECT_EQ("UTM zone 31N", text(qvl_CoordSystem::getCoordinateSystemByCommonName("wgs84").getName()));
    EXPECT_EQ(1u, requests("coordinateFactory", "getCommonSystem"));

    // A name the factory does not know is reported as a user exception carrying the operation and
    // the bad name.
    EXPECT_EQ((Failure{user,
                       "Could not return the common coordinate system. ",
                       {"Caught a EpCoordinateService::Factory::NoSuchNameException exception in the  "
                        "qvl_CoordSystem::getCommonCoordSystem method. operation = getCommonSystem badName = Mars"}}),
              failureOf([] { qvl_CoordSystem::getCoordinateSystemByCommonName("Mars"); }));
    // The named getters answer every failure as the system's.
    const std::vector<std::pair<const char *, std::function<void()>>> missing = {
        {"AGD84", [] { qvl_CoordSystem::getAGD84(); }}, {"ED87", [] { qvl_CoordSystem::getED87(); }},
        {"ID74", [] { qvl_CoordSystem::getID74(); }},   {"NAD27", [] { qvl_CoordSystem::getNAD27(); }},
        {"NAD83", [] { qvl_CoordSystem::getNAD83(); }}, {"SAD69", [] { qvl_CoordSystem::getSAD69(); }},
    };
    // Each of these six getters reads an attribute for which the fixture has no system; each is
    // reported as a system exception, not a user one.
    for (const auto &c : missing) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ((Failure{system,
                           "Could not return the common coordinate system. ",
                           {"Caught an qvl_SystemException exception in the qvl_CoordSystem::getCommonCoordSystem "
                            "method. ",
                            "Couldn't find the requested coordinate system. "}}),
                  failureOf(c.second));
    }
}

TEST_F(CoordSystemTest, CommonSystemWithoutAFactory)
{
    // With sharedFinder killed, the factory service cannot be resolved. getWGS84,
    // getAllParameterNames and newSystem each report this as a system exception carrying the
    // getFactory message.
    control_->killObject("sharedFinder");
    EXPECT_EQ((Failure{system,
                       "Could not return the common coordinate system. ",
                       {"Caught a EpTypes::FailedOperationException exception in the "
                        "qvl_CoordSystem::getCommonCoordSystem method. Error in getFactory; cannot resolve "
                        "'EpCoordinateService::Factory' service."}}),
              failureOf([] { qvl_CoordSystem::getWGS84(); }));
    EXPECT_EQ((Failure{system,
                       "Could not return all parameter names",
                       {"Caught a EpTypes::FailedOperationException exception in the "
                        "qvl_CoordSystem::getAllParameterNames method. Error in getFactory; cannot resolve "
                        "'EpCoordinateService::Factory' service."}}),
              failureOf([] { qvl_CoordSystem::getAllParameterNames(); }));
    EXPECT_EQ((Failure{system,
                       "Cannot create a new coordinate system from parameters",
                       {"Caught an EpTypes::FailedOperationException exception in the qvl_CoordSystem::newSystem "
                        "method. Error in getFactory; cannot resolve 'EpCoordinateService::Factory' service."}}),
              failureOf([] { qvl_CoordSystem::newSystem(qvl_Array<qvl_CoordSystemParameter>()); }));
}

// Copies each element out with value(), in order, so whole lists compare with a single EXPECT_EQ.
std::vector<std::string> texts(const qvl_Array<qvl_cppUtil::String> &array)
{
    std::vector<std::string> result;
    for (unsigned int i = 0; i < array.size(); ++i)
        result.push_back(array[i].value());
    return result;
}

TEST_F(CoordSystemTest, FactoryListsAndParameters)
{
    // Lists come back in the factory's order; "wgs84" is listed separately from "WGS84".
    EXPECT_EQ((std::vector<std::string>{"WGS84", "ED50", "wgs84"}), texts(qvl_CoordSystem::getCommonSystemNames()));
    EXPECT_EQ((std::vector<std::string>{"datum", "zone", "scale", "origin"}),
              texts(qvl_CoordSystem::getAllParameterNames()));

    // Parameters keep their types: zone compares as an integer, scale as a double and datum as a
    // string.
    const qvl_Array<qvl_CoordSystemParameter> parameters = byKey("MAP:UTM31").getParameters();
    ASSERT_EQ(3u, parameters.size());
    EXPECT_TRUE(parameters[0] == qvl_CoordSystemParameter("zone", 31));
    EXPECT_TRUE(parameters[1] == qvl_CoordSystemParameter("scale", 0.9996));
    EXPECT_TRUE(parameters[2] == stringParameter("datum", "WGS84"));
    // A system with no parameters answers an empty array rather than failing.
    EXPECT_EQ(0u, byKey("TWT").getParameters().size());
}

TEST_F(CoordSystemTest, NewSystemsFromParameters)
{
    qvl_Array<qvl_CoordSystemParameter> definition;
    definition.addElement(stringParameter("datum", "WGS84"));
    definition.addElement(qvl_CoordSystemParameter("zone", 31));
    // datum plus zone is enough for the factory to build UTM zone 31N.
    EXPECT_EQ("UTM zone 31N", text(qvl_CoordSystem::newSystem(definition).getName()));

    struct Case {
        std::vector<qvl_CoordSystemParameter> parameters;
        const char *lists;
    };
    // Each row gives the parameters sent and the lists in the expected message. The missing names
    // come first, then the unknown names; each name is followed by two spaces.
    const Case cases[] = {
        {{}, "Missing parameters:  datum  Bad parameters:  "},
        {{qvl_CoordSystemParameter("zone", 31), stringParameter("colour", "red"), qvl_CoordSystemParameter("x", 1.0)},
         "Missing parameters:  datum  Bad parameters:  colour  x  "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lists);
        qvl_Array<qvl_CoordSystemParameter> given;
        // std::vector allows brace-initialised rows; the parameters are copied into the qvl_Array
        // that newSystem takes.
        for (const qvl_CoordSystemParameter &parameter : c.parameters)
            given.addElement(parameter);
        EXPECT_EQ((Failure{user,
                           "Cannot create a new coordinate system from parameters",
                           {std::string("Caught a BadParametersException exception in the qvl_CoordSystem::newSystem "
                                        "method. ") +
                            c.lists}}),
                  failureOf([&] { qvl_CoordSystem::newSystem(given); }));
    }
    // Three newSystem requests: one success plus the two refused definitions. The refused
    // definitions are still sent to the factory and are not checked locally.
    EXPECT_EQ(3u, requests("coordinateFactory", "newSystem"));
}

TEST_F(CoordSystemTest, TransformsAPointOnTheServer)
{
    const qvl_CoordSystem local = byKey("LOCAL");
    const qvl_CoordSystem utm = byKey("MAP:UTM31");
    control_->clearJournal();
    // LOCAL to MAP:UTM31 goes through the fixture's localToUtm transform, which adds 1000 to x and
    // 2000 to y: (1, 2, 3) becomes (1001, 2002, 3).
    const qvl_Coordinate converted = utm.transform(qvl_Coordinate(local, 1, 2, 3));
    EXPECT_TRUE(converted.point == qvl_CoordPoint(1001, 2002, 3));
    EXPECT_EQ("UTM zone 31N", text(converted.cs.getName()));
    // One "get" on local and one applyToPoint on the transform make up the conversion.
    EXPECT_EQ(1u, requests("local", "get"));
    EXPECT_EQ(1u, requests("localToUtm", "applyToPoint"));

    // Into its own system: no transform is asked for.
    const qvl_Coordinate same = local.transform(qvl_Coordinate(local, 7, 8, 9));
    EXPECT_TRUE(same.point == qvl_CoordPoint(7, 8, 9));
    EXPECT_EQ(1u, requests("local", "get"));
}

TEST_F(CoordSystemTest, TransformsAnArrayInOneRequest)
{
    const qvl_CoordSystem local = byKey("LOCAL");
    const qvl_CoordSystem utm = byKey("MAP:UTM31");
    qvl_Array<qvl_CoordPoint> points;
    // Point i is (i, 2i, 1); for example, i = 3 converts to (1003, 2006, 1).
    for (int i = 0; i < 50; ++i)
        points.addElement(qvl_CoordPoint(i, 2 * i, 1));
    control_->clearJournal();
    const qvl_CoordinateArray converted = utm.transform(qvl_CoordinateArray(local, points));
    // All 50 points go in a single applyToSet request, with no per-point requests.
    EXPECT_EQ(1u, requests("localToUtm", "applyToSet"));
    EXPECT_EQ(0u, requests("localToUtm", "applyToPoint"));
    EXPECT_EQ(1u, requests("local", "get"));
    ASSERT_EQ(50u, converted.points.size());
    for (unsigned int i = 0; i < 50; ++i)
        EXPECT_TRUE(converted.points[i] == qvl_CoordPoint(1000.0 + i, 2000.0 + 2 * i, 1)) << i;
    EXPECT_TRUE(converted.cs == utm);

    // Into its own system: the same points, shared.
    const qvl_CoordinateArray same = local.transform(qvl_CoordinateArray(local, points));
    EXPECT_EQ(points.count(), same.points.count());
    EXPECT_EQ(1u, requests("localToUtm", "applyToSet"));
}

TEST_F(CoordSystemTest, ALargeArrayTravelsInOneRequest)
{
    // 4.8 MB each way: more than one message of the ORB's default size.
    const unsigned int n = 200000;
    qvl_Array<qvl_CoordPoint> points;
    for (unsigned int i = 0; i < n; ++i)
        points.addElement(qvl_CoordPoint(i % 100, (i / 100) % 100, 1));
    const qvl_CoordinateArray converted = byKey("MAP:UTM31").transform(qvl_CoordinateArray(byKey("LOCAL"), points));
    EXPECT_EQ(1u, requests("localToUtm", "applyToSet"));
    ASSERT_EQ(n, converted.points.size());
    for (unsigned int i : {0u, 1u, 12345u, n - 1})
        EXPECT_TRUE(converted.points[i] == qvl_CoordPoint(1000.0 + i % 100, 2000.0 + (i / 100) % 100, 1)) << i;
}

TEST_F(CoordSystemTest, PointsOutOfTheDomainFailTheWholeTransform)
{
    const qvl_CoordSystem local = byKey("LOCAL");
    const qvl_CoordSystem utm = byKey("MAP:UTM31");
    const char *const arrayFailure =
        "Couldn't convert the provided coordinates to data relative to this coordinate system. ";
    const char *const pointFailure =
        "Couldn't convert the provided coordinate to data relative to this coordinate system. ";
    const char *const caughtUser = "Caught an qvl_UserException exception in the qvl_CoordSystem::transform method. ";

    // Only the second point lies outside the transform's domain, so the fixture answers
    // subsetOutOfDomain. The whole call fails; no partial array is returned.
    qvl_Array<qvl_CoordPoint> some;
    some.addElement(qvl_CoordPoint(1, 1, 1));
    some.addElement(qvl_CoordPoint(500, 1, 1));
    EXPECT_EQ((Failure{user, arrayFailure, {caughtUser, "Apply transformation returned subsetOutOfDomain. "}}),
              failureOf([&] { utm.transform(qvl_CoordinateArray(local, some)); }));
    qvl_Array<qvl_CoordPoint> all;
    all.addElement(qvl_CoordPoint(500, 1, 1));
    // Neither point is in the domain, so the answer is allOutOfDomain, again reported as a user
    // exception.
    all.addElement(qvl_CoordPoint(1, -1, 1));
    EXPECT_EQ((Failure{user, arrayFailure, {caughtUser, "Apply transformation returned allOutOfDomain. "}}),
              failureOf([&] { utm.transform(qvl_CoordinateArray(local, all)); }));
    // A single point outside the domain reports allOutOfDomain, but with the singular "coordinate"
    // message.
    EXPECT_EQ((Failure{user, pointFailure, {caughtUser, "Apply transformation returned allOutOfDomain. "}}),
              failureOf([&] { utm.transform(qvl_Coordinate(local, 500, 0, 0)); }));

    // No transform known.
    EXPECT_EQ((Failure{user,
                       pointFailure,
                       {"Caught an EpCoordinateService::NoKnownTransformException exception in the "
                        "qvl_CoordSystem::transform method. No transform is known from ED 50 to Local grid."}}),
              failureOf([&] { local.transform(qvl_Coordinate(byKey("GEO:ED50"), 0, 0, 0)); }));
}

TEST_F(CoordSystemTest, AnAnswerOfAnotherLengthIsRefused)
{
    // The size constructor gives three points. The UTM-to-local direction answers a different
    // number of points, and the client refuses the result as a system exception instead of
    // returning it.
    qvl_Array<qvl_CoordPoint> points(3);
    EXPECT_EQ((Failure{system,
                       "Couldn't convert the provided coordinates to data relative to this coordinate system. ",
                       {"Caught an qvl_SystemException exception in the qvl_CoordSystem::transform method. ",
                        "The EpCoordinateService::Transform answered a number of points other than it was sent. "}}),
              failureOf([&] { byKey("LOCAL").transform(qvl_CoordinateArray(byKey("MAP:UTM31"), points)); }));
}

TEST_F(CoordSystemTest, ExtentIntersectionCodes)
{
    const qvl_CoordSystem local = byKey("LOCAL");
    const qvl_SpatialExtent extent(local, qvl_CoordPoint(0, 0, 0), qvl_CoordPoint(10, 10, 10));
    struct Case {
        qvl_CoordPoint point;
        // Rows with -1 expect intersect to throw instead of returning a code.
        int code; // -1: no decision
    };
    const Case cases[] = {
        {{5, 5, 5}, qvl_SpatialExtent::CS_INTERSECT_INSIDE},
        {{11, 5, 5}, qvl_SpatialExtent::CS_INTERSECT_OUTSIDE},
        {{5, -1, 5}, qvl_SpatialExtent::CS_INTERSECT_OUTSIDE},
        {{5, 5, 10.5}, qvl_SpatialExtent::CS_INTERSECT_OUTSIDE},
        {{0, 0, 0}, qvl_SpatialExtent::CS_INTERSECT_BOUNDARY},
        {{10, 10, 10}, qvl_SpatialExtent::CS_INTERSECT_BOUNDARY},
        {{10, 5, 5}, -1},
        {{0, 0, 10}, -1},
    };
    for (const Case &c : cases) {
        // The point's own text form labels each row in a failure report.
        SCOPED_TRACE(text(c.point.toString()));
        const qvl_Coordinate coordinate(local, c.point);
        if (c.code >= 0) {
            EXPECT_EQ(c.code, extent.intersect(coordinate));
        } else {
            EXPECT_EQ((Failure{system,
                               "Couldn't determine the type of intersection for the provided coordinate in this "
                               "coord system. ",
                               {"Caught an qvl_SystemException exception in the qvl_CoordSystem::intersect method. ",
                                "Couldn't decide the type of intersection type. "}}),
                      failureOf([&] { extent.intersect(coordinate); }));
        }
    }
    // A coordinate of another system is converted by the server first:
    // (2, 2, 2) in two-way time is (4, 4, 2) in the local grid.
    EXPECT_EQ(qvl_SpatialExtent::CS_INTERSECT_INSIDE, extent.intersect(qvl_Coordinate(byKey("TWT"), 2, 2, 2)));
    EXPECT_EQ(qvl_SpatialExtent::CS_INTERSECT_OUTSIDE, extent.intersect(qvl_Coordinate(byKey("TWT"), 6, 2, 2)));
    // Each of the two TWT coordinates needs its own applyToPoint conversion, hence two requests.
    EXPECT_EQ(2u, requests("twtToLocal", "applyToPoint"));
}

TEST_F(CoordSystemTest, MapSystems)
{
    const qvl_MapSystem utm = qvl_MapSystem::getFromKey("MAP:UTM31");
    EXPECT_EQ("UTM zone 31N", text(utm.getName()));
    // reference() gives the map system's geodetic base; MAP:BARE has none and answers nil.
    EXPECT_EQ("WGS 84", text(utm.reference().getName()));
    EXPECT_TRUE(qvl_MapSystem::getFromKey("MAP:BARE").reference().isNil());

    const qvl_Unit horizontal = utm.getHorizontalUnit();
    // The horizontal unit (ft) differs from the vertical unit (m); each comes from its own unit
    // object, which carries an acronym, a name and a description.
    EXPECT_EQ("ft", text(horizontal.getAcronym()));
    EXPECT_EQ("international foot", text(horizontal.getName()));
    EXPECT_EQ("0.3048 m", text(horizontal.getDescription()));
    EXPECT_EQ("m", text(utm.getVerticalUnit().getAcronym()));
    EXPECT_EQ("SI length", text(utm.getVerticalUnit().getDescription()));

    // A map system is a coordinate system; a plain one narrows to nil.
    const qvl_CoordSystem asSystem = byKey("MAP:UTM31");
    // narrow answers a map system when the object is one, and nil for a plain coordinate system
    // such as LOCAL.
    const qvl_MapSystem narrowed = qvl_MapSystem::narrow(asSystem);
    ASSERT_FALSE(narrowed.isNil());
    EXPECT_TRUE(narrowed == utm);
    EXPECT_TRUE(qvl_MapSystem::narrow(byKey("LOCAL")).isNil());
    // Assigning a map system to a coordinate system keeps its identifier, so it equals the key
    // lookup.
    const qvl_CoordSystem base = utm;
    EXPECT_TRUE(base == asSystem);

    // A map lookup with a plain coordinate system's key is a user exception, not a nil result.
    EXPECT_EQ((Failure{user,
                       "Couldn't create an object from given key. ",
                       {"Caught an qvl_UserException exception in the qvl_MapSystem::getFromKey method for: GEO:WGS84",
                        "Key identifies a coordinate system rather than a map system."}}),
              failureOf([] { qvl_MapSystem::getFromKey("GEO:WGS84"); }));

    // Killing the foot unit makes getHorizontalUnit fail with a system exception raised from
    // horizontalUnit.
    control_->killObject("foot");
    EXPECT_EQ((Failure{system,
                       "Could not return horizontalUnit for this qvl_MapSystem. ",
                       {"Caught a CORBA::Exception exception in the qvl_MapSystem::horizontalUnit  "}}),
              failureOf([&] { utm.getHorizontalUnit(); }));
}

// Each name is fetched with a separate getName call on that system.
std::vector<std::string> names(const qvl_Array<qvl_CoordSystem> &systems)
{
    std::vector<std::string> result;
    for (unsigned int i = 0; i < systems.size(); ++i)
        result.push_back(systems[i].getName().value());
    return result;
}

TEST_F(CoordSystemTest, SystemCollections)
{
    qvl_Array<qvl_CoordSystemParameter> selection;
    selection.addElement(stringParameter("datum", "WGS84"));
    // Selecting on datum WGS84 yields two systems, in the order the collection answers them.
    const qvl_SystemCollection collection = qvl_SystemCollection::getSystemCollection(selection);
    EXPECT_EQ((std::vector<std::string>{"WGS 84", "UTM zone 31N"}), names(collection.getSystems()));

    // count is a reference out-parameter; starting at -1 shows whether the call writes it.
    long count = -1;
    const qvl_Array<qvl_CoordSystemParameter> zones = collection.getUniqueValues("zone", count);
    EXPECT_EQ(1, count);
    ASSERT_EQ(1u, zones.size());
    EXPECT_TRUE(zones[0] == qvl_CoordSystemParameter("zone", 31));

    qvl_Array<qvl_CoordSystemParameter> refinement;
    refinement.addElement(qvl_CoordSystemParameter("zone", 31));
    // refineContext narrows the collection in place and returns the number of systems left: one
    // here.
    EXPECT_EQ(1, collection.refineContext(refinement));
    EXPECT_EQ((std::vector<std::string>{"UTM zone 31N"}), names(collection.getSystems()));

    qvl_Array<qvl_CoordSystemParameter> nothing;
    nothing.addElement(qvl_CoordSystemParameter("zone", 99));
    // A refinement that matches nothing returns 0 and leaves the collection empty.
    EXPECT_EQ(0, collection.refineContext(nothing));
    EXPECT_EQ(0u, collection.getSystems().size());

    // A default-constructed collection has no remote object, so getSystems fails with a system
    // exception saying it was never initialized.
    EXPECT_EQ((Failure{system,
                       "Unable to retrieve coordinate systems.",
                       {"Caught an qvl_SystemException exception in the qvl_SystemCollection::getSystemsmethod. ",
                        "qvl_SystemCollection has not been initialized in qvl_RemoteObject::getRemoteObject."}}),
              failureOf([] { qvl_SystemCollection().getSystems(); }));
}

} // namespace coord_system_test
} // namespace
