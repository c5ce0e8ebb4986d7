// Bin-grid systems end to end: the survey's two grids of the fixture
// ("bingrid:troll:time" and "bingrid:troll:depth"), read through the
// public API from the testbed's coordinate service, and new grids made on
// its factory.
#include "tests/support/SeismicTest.h"

#include <qvl/qvl_SeismicBinGridSystem.h>

#include <EpCoordinateService.hh>

#include <functional>

namespace qvl_test {
namespace {

// Gives the tests two grids reached by different paths: the time grid fetched by key, and the
// depth grid wrapped straight from the fixture object named "surveyDepth".
class SeismicBinGridSystemTest : public SeismicTest {
protected:
    // Resolves the key again on each call. Two calls return separate wrappers, and the equality
    // checks below show that these compare equal.
    static qvl_SeismicBinGridSystem timeGrid() { return qvl_SeismicBinGridSystem::getFromKey("bingrid:troll:time"); }
    static qvl_SeismicBinGridSystem depthGrid()
    {
        // Wraps the fixture object directly instead of going through a key. The result is the grid
        // whose z axis points up and whose vertical unit is the metre.
        return fixtureObject<qvl_SeismicBinGridSystem, EpCoordinateService::SeismicBinGridSystem>("surveyDepth");
    }
};

// Checks that every getter returns the fixture's attribute. It then covers the z-direction flag on
// both grids, the reference map system, both units, and how the two grids compare by == and <.
TEST_F(SeismicBinGridSystemTest, ValuesAreTheServicesAttributes)
{
    const qvl_SeismicBinGridSystem grid = timeGrid();
    // Each row pairs a getter name with a pointer to that const getter and the value the fixture
    // holds. One loop then covers all ten doubles, and a failure message names the member.
    const struct {
        const char *member;
        double (qvl_SeismicBinGridSystem::*read)() const;
        double value;
    } values[] = {
        {"firstX", &qvl_SeismicBinGridSystem::firstX, 1000}, {"firstY", &qvl_SeismicBinGridSystem::firstY, 2000},
        {"incX", &qvl_SeismicBinGridSystem::incX, 1},        {"incY", &qvl_SeismicBinGridSystem::incY, 2},
        {"est0", &qvl_SeismicBinGridSystem::est0, 453000.5}, {"nrt0", &qvl_SeismicBinGridSystem::nrt0, 6710000.25},
        {"height", &qvl_SeismicBinGridSystem::height, 7.5},  {"azimuth", &qvl_SeismicBinGridSystem::azimuth, 30.125},
        {"deltaX", &qvl_SeismicBinGridSystem::deltaX, 25.5}, {"deltaY", &qvl_SeismicBinGridSystem::deltaY, 12.25},
    };
    // Exact equality holds because every expected value is a dyadic fraction (for example
    // 6710000.25 or 30.125), which a double stores exactly.
    for (const auto &v : values)
        EXPECT_EQ((grid.*v.read)(), v.value) << v.member;
    // The two grids differ in this flag: the time grid's z axis points down and the depth grid's
    // points up.
    EXPECT_FALSE(grid.zPositiveUp());
    EXPECT_TRUE(depthGrid().zPositiveUp());
    EXPECT_STREQ(grid.reference().getKey().value(), "map:ED50/UTM31N");
    EXPECT_STREQ(grid.horizontalUnit().getAcronym().value(), "m");
    EXPECT_STREQ(grid.verticalUnit().getAcronym().value(), "ms");
    EXPECT_STREQ(depthGrid().verticalUnit().getName().value(), "metre");
    // Two fetches of the same grid compare equal, and different grids do not. The < check fixes
    // that the time grid sorts before the depth grid.
    EXPECT_TRUE(grid == timeGrid());
    EXPECT_FALSE(grid == depthGrid());
    EXPECT_TRUE(grid < depthGrid());
}

// A default-constructed grid has no remote object. The empty journal at the end shows that none of
// these calls sends a request.
TEST_F(SeismicBinGridSystemTest, ANilSystemIsRefusedByItsOwnTextOrUnderTheUnitsMessage)
{
    const qvl_SeismicBinGridSystem nil;
    // Failure holds the exception kind, its message and the trace of nested messages. The
    // uninitialised case has an empty trace.
    const Failure uninitialised{
        "qvl_SystemException",
        "qvl_SeismicBinGridSystem has not been initialized in qvl_RemoteObject::getRemoteObject.",
        {}};
    EXPECT_EQ(failureOf([&] { nil.firstX(); }), uninitialised);
    EXPECT_EQ(failureOf([&] { nil.zPositiveUp(); }), uninitialised);
    EXPECT_EQ(failureOf([&] { nil.reference(); }), uninitialised);
    // horizontalUnit does not let the uninitialised failure through as it stands. It wraps it, and
    // the uninitialised message becomes the second trace entry, below the method's own "Caught an"
    // line.
    EXPECT_EQ(failureOf([&] { nil.horizontalUnit(); }),
              (Failure{"qvl_SystemException",
                       "Could not return horizontalUnit for this qvl_SeismicBinGridSystem. ",
                       {"Caught an qvl_SystemException exception in the qvl_SeismicBinGridSystem::horizontalUnit:  ",
                        uninitialised.message}}));
    EXPECT_EQ(journal(), std::vector<std::string>());
}

TEST_F(SeismicBinGridSystemTest, ANullStubIsRefusedWithTheCoordinateSystemsText)
{
    // Building a grid on an empty stub fails in the constructor itself. Its message speaks of a
    // qvl_CoordSystem, not of the grid.
    EXPECT_EQ(failureOf([] { qvl_SeismicBinGridSystem(qvl_RemoteStub(), true); }),
              (Failure{"qvl_SystemException", "Trying to instantiate an qvl_CoordSystem using a NULL pointer.", {}}));
}

// A failed request reaches the caller as a library exception that names
// the value, as the units' failures do, not as the ORB's own exception.
TEST_F(SeismicBinGridSystemTest, ARemoteFailureIsTheValuesSystemException)
{
    const qvl_SeismicBinGridSystem grid = timeGrid();
    // Each row names the remote operation to fail, the call that reaches it and the member the
    // message names. height() reads the operation "_get_hgt0", so the member name and the
    // operation name differ there.
    const struct {
        const char *operation;
        std::function<void()> read;
        const char *member;
    } cases[] = {
        {"_get_firstX", [&] { grid.firstX(); }, "firstX"},
        {"_get_hgt0", [&] { grid.height(); }, "height"},
        {"_get_zPositiveUp", [&] { grid.zPositiveUp(); }, "zPositiveUp"},
        {"_get_reference", [&] { grid.reference(); }, "reference"},
    };
    for (const auto &c : cases) {
        // Arms a TRANSIENT for this case's operation on the time grid's object just before the
        // read. Each pass of the loop arms its own operation.
        injectException("surveyTime", c.operation, CORBA::TRANSIENT());
        const std::string member = c.member;
        // The text is built from the member name. For "firstX" the message reads "Could not return
        // firstX for this qvl_SeismicBinGridSystem. ", and its single trace line ends in two
        // blanks without the ORB's own text.
        EXPECT_EQ(failureOf(c.read),
                  (Failure{"qvl_SystemException",
                           "Could not return " + member + " for this qvl_SeismicBinGridSystem. ",
                           {"Caught a CORBA::Exception exception in the qvl_SeismicBinGridSystem::" + member + "  "}}))
            << c.operation;
    }
    // A different system exception gives the same wording as TRANSIENT, so the message does not
    // depend on which ORB exception arrived.
    injectException("surveyTime", "_get_verticalUnit", CORBA::NO_PERMISSION());
    EXPECT_EQ(failureOf([&] { grid.verticalUnit(); }),
              (Failure{"qvl_SystemException",
                       "Could not return verticalUnit for this qvl_SeismicBinGridSystem. ",
                       {"Caught a CORBA::Exception exception in the qvl_SeismicBinGridSystem::verticalUnit  "}}));
    // Replies with a nil unit instead of raising. The library refuses the nil with its own
    // exception, which is nested the same way as the uninitialised case in the earlier test.
    control_->injectReply("surveyTime", "_get_horizontalUnit", held(EpUnitOfMeasureService::Unit::_nil()), 1);
    EXPECT_EQ(failureOf([&] { grid.horizontalUnit(); }),
              (Failure{"qvl_SystemException",
                       "Could not return horizontalUnit for this qvl_SeismicBinGridSystem. ",
                       {"Caught an qvl_SystemException exception in the qvl_SeismicBinGridSystem::horizontalUnit:  ",
                        "The EpUnitOfMeasureService::Unit came back null. "}}));
}

TEST_F(SeismicBinGridSystemTest, GetFromKeyRefusesUnknownKeysAndOtherSystems)
{
    // Covers both a key that names nothing and the key of a map system, which exists but is not a
    // bin grid. Both get the same refusal.
    for (const char *key : {"bingrid:nowhere", "map:ED50/UTM31N"}) {
        const Failure failure = failureOf([&] { qvl_SeismicBinGridSystem::getFromKey(key); });
        EXPECT_EQ(failure.kind, "qvl_SystemException") << key;
        EXPECT_EQ(failure.message, "Couldn't create an object from given key. ") << key;
        ASSERT_FALSE(failure.trace.empty()) << key;
        const std::string location = "qvl_SeismicBinGridSystem::getFromKey method for: " + std::string(key);
        // Only the tail of the first trace entry is fixed: its last location.size() characters
        // must name getFromKey and the key. Any text before that is left open.
        EXPECT_EQ(failure.trace[0].substr(failure.trace[0].size() - location.size()), location) << key;
    }
}

// The values 1 to 10 are passed in order, then read back in the factory's order: deltaX, deltaY,
// firstX, firstY, incX, incY, est0, nrt0, height, azimuth.
TEST_F(SeismicBinGridSystemTest, ANewGridTakesTheTenValuesInTheFactorysOrder)
{
    const qvl_MapSystem map = fixtureObject<qvl_MapSystem, EpCoordinateService::MapSystem>("utm31");
    const qvl_Unit ms = qvl_Unit::getUnit("ms");
    const qvl_SeismicBinGridSystem made = qvl_SeismicBinGridSystem::newSeismicBinGridSystem(
        1, 2, 3, 4, 5, 6, 7, 8, 9, 10, ms, true, map,
        "Troll extension with a name much longer than any limit of a store");
    const double values[] = {made.deltaX(), made.deltaY(), made.firstX(), made.firstY(), made.incX(),
                             made.incY(),   made.est0(),   made.nrt0(),   made.height(), made.azimuth()};
    // The i-th getter must return i + 1. For example, index 2 is firstX and must return 3, so two
    // swapped arguments show up as a mismatch at their indexes.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(values[i], i + 1) << i;
    EXPECT_TRUE(made.zPositiveUp());
    // The long name comes back whole, with no truncation on the way.
    EXPECT_STREQ(made.getName().value(), "Troll extension with a name much longer than any limit of a store");
    EXPECT_STREQ(made.reference().getKey().value(), "map:ED50/UTM31N");
}

// An empty survey name is caught on the client by both factories. Each prints one line, raises a
// user exception and sends nothing to the server.
TEST_F(SeismicBinGridSystemTest, AnEmptyNameIsPrintedAndRefusedBeforeAnyRequest)
{
    const qvl_MapSystem map = fixtureObject<qvl_MapSystem, EpCoordinateService::MapSystem>("utm31");
    // Drops the requests made while the map system was fetched, so the empty-journal check at the
    // end covers only the factory calls.
    control_->clearJournal();
    // Captures both the raised failure and the text printed while the call runs.
    const auto [tenValues, tenOutput] = failureAndOutputOf([&] {
        qvl_SeismicBinGridSystem::newSeismicBinGridSystem(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, qvl_Unit(), false, map, "");
    });
    EXPECT_EQ(tenOutput, "Survey name is invalid, \n");
    EXPECT_EQ(tenValues, (Failure{"qvl_UserException",
                                  "Could not create new SeismicBinGridSystem . ",
                                  {"Caught an qvl_UserException exception in the "
                                   "SeismicBinGridSystem::newSeismicBinGridSystem method. ",
                                   "Could not create new SeismicBinGridSystem . ", "Input Survey name is Null. "}}));
    // Default points and counts of 1 are enough here, because the name is refused before the
    // points or counts are used.
    const qvl_Point2d p;
    const auto [threePoints, threeOutput] = failureAndOutputOf([&] {
        qvl_SeismicBinGridSystem::newSeismicBinGridSystemUsing3Points(p, p, p, p, p, p, 1, 1, 0, qvl_Unit(), false, map,
                                                                      "");
    });
    EXPECT_EQ(threeOutput, "Survey name is invalid, \n");
    EXPECT_EQ(threePoints, (Failure{"qvl_UserException",
                                    "qvl_SeismicBinGridSystem::newSeismicBinGridSystemUsing3Points failed . ",
                                    {"Caught an qvl_UserException exception in the "
                                     "SeismicBinGridSystem::newSeismicBinGridSystemUsing3Points method. ",
                                     "qvl_SeismicBinGridSystem::newSeismicBinGridSystemUsing3Points failed . ",
                                     "Input Survey name is Null. "}}));
    EXPECT_EQ(journal(), std::vector<std::string>());
}

TEST_F(SeismicBinGridSystemTest, ThreePointsGoToTheFactoryAndCountsBeyondALongAreRefused)
{
    const qvl_MapSystem map = fixtureObject<qvl_MapSystem, EpCoordinateService::MapSystem>("utm31");
    // Corners of a 21 x 31 grid whose inlines run north-east.
    const qvl_SeismicBinGridSystem made = qvl_SeismicBinGridSystem::newSeismicBinGridSystemUsing3Points(
        qvl_Point2d(1000, 2000), qvl_Point2d(1020, 2000), qvl_Point2d(1000, 2060), qvl_Point2d(453000, 6710000),
        qvl_Point2d(453500, 6710000), qvl_Point2d(453000, 6710750), 20, 30, 12.5, qvl_Unit::getUnit("ms"), false, map,
        "Troll from corners");
    // The origin is the first grid point's (1000, 2000), and the height is the 12.5 argument.
    EXPECT_EQ(made.firstX(), 1000);
    EXPECT_EQ(made.firstY(), 2000);
    EXPECT_EQ(made.height(), 12.5);
    EXPECT_STREQ(made.verticalUnit().getAcronym().value(), "ms");

    // Clearing the journal lets the final check show that the oversized counts are refused before
    // any request.
    control_->clearJournal();
    const qvl_Point2d p;
    // 2147483648 is 2^31, one past the largest signed 32-bit value, and 4294967295 is the largest
    // unsigned 32-bit value. Both are refused as counts. The name "Troll" is not empty, so the
    // name check passes and the count check is the one reached.
    for (unsigned int count : {2147483648u, 4294967295u}) {
        const Failure failure = failureOf([&] {
            qvl_SeismicBinGridSystem::newSeismicBinGridSystemUsing3Points(p, p, p, p, p, p, 1, count, 0, qvl_Unit(),
                                                                          false, map, "Troll");
        });
        EXPECT_EQ(failure, (Failure{"qvl_UserException",
                                    "qvl_SeismicBinGridSystem::newSeismicBinGridSystemUsing3Points failed . ",
                                    {"Caught an qvl_UserException exception in the "
                                     "SeismicBinGridSystem::newSeismicBinGridSystemUsing3Points method. ",
                                     "qvl_SeismicBinGridSystem::newSeismicBinGridSystemUsing3Points failed . ",
                                     "Invalid count input parameter. "}}))
            << count;
    }
    EXPECT_EQ(journal(), std::vector<std::string>());
}

// The factory declares no exceptions: what it raises reaches the library
// as the ORB's UNKNOWN. An unresolvable factory is the internal layer's
// FailedOperationException, worded at the method; a nil answer is refused.
TEST_F(SeismicBinGridSystemTest, TheFactorysFailuresAreWordedAtTheMethod)
{
    const qvl_MapSystem map = fixtureObject<qvl_MapSystem, EpCoordinateService::MapSystem>("utm31");
    const auto create = [&] {
        qvl_SeismicBinGridSystem::newSeismicBinGridSystem(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, qvl_Unit(), false, map, "T");
    };
    const std::string method = "SeismicBinGridSystem::newSeismicBinGridSystem method. ";
    // The factory's BadArgumentsException arrives only as a generic CORBA exception line. Neither
    // its type nor its "Bad grid." text appears in the failure.
    injectException("coordinateFactory", "newSeismicBinGridSystem", EpTypes::BadArgumentsException("Bad grid."));
    EXPECT_EQ(failureOf(create), (Failure{"qvl_SystemException",
                                          "Could not create new SeismicBinGridSystem . ",
                                          {"Caught a CORBA::Exception exception in the " + method}}));
    // A nil grid in the factory's reply is refused by the library with "SeismicBinGridSystem was
    // NOT created", nested below the method line.
    control_->injectReply("coordinateFactory", "newSeismicBinGridSystem",
                          held(EpCoordinateService::SeismicBinGridSystem::_nil()), 1);
    EXPECT_EQ(failureOf(create),
              (Failure{"qvl_SystemException",
                       "Could not create new SeismicBinGridSystem . ",
                       {"Caught an qvl_SystemException exception in the " + method,
                        "Could not create new SeismicBinGridSystem . ", "SeismicBinGridSystem was NOT created"}}));
    // Killing both the factory and the finder leaves getFactory unable to resolve the service. The
    // FailedOperationException text is then appended to the method line as one trace entry, not as
    // a second entry.
    control_->killObject("coordinateFactory");
    control_->killObject("sharedFinder");
    EXPECT_EQ(failureOf(create), (Failure{"qvl_SystemException",
                                          "Could not create new SeismicBinGridSystem . ",
                                          {"Caught EpTypes::FailedOperationException exception in the " + method +
                                           "Error in getFactory; cannot resolve 'EpCoordinateService::Factory' "
                                           "service."}}));
}

} // namespace
} // namespace qvl_test
