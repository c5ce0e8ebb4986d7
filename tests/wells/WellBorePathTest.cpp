// A bore's geometry and relations through the public API against
// tests/wells/logtrace_fixture.json: its stations in the units asked, its
// path in every kind of system (read whole however many replies the server
// splits it into), locations and the last point, depth conversion, and its
// well, sibling bores, traces, picks and velocities; with the requests the
// journal shows and the failure texts.
#include "tests/wells/WellTest.h"

#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_Unit.h>
#include <qvl/qvl_UnitMeasure.h>
#include <qvl/qvl_UnitMeasureSet.h>
#include <qvl/qvl_Well.h>
#include <qvl/qvl_WellBore.h>

#include <EpGeometry.hh>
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

// The stations of boreA1 (x, y, tvd, time by measured depth).
const std::vector<double> kX = {453000, 453000, 453050, 453150, 453300, 453500, 453750};
// Northings of boreA1's stations, paired index by index with kX. The first two stations share both
// x and y, so the bore runs straight down from 0 m to 500 m measured depth.
const std::vector<double> kY = {6710000, 6710000, 6710020, 6710060, 6710120, 6710200, 6710300};
// True vertical depths of the stations, which expectPoints compares as z for paths in a depth
// system. At 1000 m measured depth the tvd is 990 m, the value the depth conversion test expects.
const std::vector<double> kTvd = {0, 500, 990, 1450, 1880, 2300, 2700};
// Times of the stations in milliseconds. They are the z values expected whenever a path or
// location is read in the survey time system.
const std::vector<double> kTime = {0, 400, 760, 1080, 1360, 1610, 1840};

// Fixture on top of WellTest. It fixes the preferred depth and time systems and the metre unit for
// the test bodies, then clears the journal so each test sees only its own requests.
class WellBorePathTest : public qvl_test::WellTest {
protected:
    // Runs the base setup first, because everything below reads objects from the testbed it
    // prepares.
    void SetUp() override
    {
        WellTest::SetUp();
        // A fatal failure in the base setup means the fixture objects cannot be fetched, so the
        // rest of the setup is skipped.
        if (HasFatalFailure())
            return;
        // Looks up the regional depth system by its fixture key. Tests then expect "utm31" as the
        // cs argument that goes to the server.
        utm31_ = fixtureObject<qvl_CoordSystem, EpCoordinateService::System>("utm31");
        surveyTime_ = fixtureObject<qvl_CoordSystem, EpCoordinateService::System>("surveyTime");
        // These preferred systems are what getPath(REGION_XYD) and getPath(REGION_XYT) resolve to.
        // The path-type tests therefore expect utm31 and surveyTime on the wire.
        qvl_CoordSystem::setPreferredDepthSystem(utm31_);
        qvl_CoordSystem::setPreferredTimeSystem(surveyTime_);
        // The metre unit that depths() and the round-trip and conversion tests build their
        // quantities with.
        metre_ = qvl_Unit::getUnit("m");
        // Reading the default unit set here means any requests it triggers fall before the journal
        // is cleared on the next line.
        qvl_UnitMeasureSet::getDefaultUnits();
        // From here on, sentOnce, received and handedOut see only requests made by the test body.
        control_->clearJournal();
    }

    // Resets the fixture's handles before the base teardown, so no qvl object still refers to the
    // testbed while it is being shut down.
    void TearDown() override
    {
        utm31_ = qvl_CoordSystem();
        surveyTime_ = qvl_CoordSystem();
        metre_ = qvl_Unit();
        WellTest::TearDown();
    }

    // Builds a qvl_FloatQuantities of the given unit from a brace list, one array element per
    // value. An empty list gives an empty array, which the location test uses. Despite the name,
    // it also builds offsets and times.
    static qvl_FloatQuantities depths(const qvl_Unit &unit, std::initializer_list<float> values)
    {
        qvl_Array<float> array;
        for (float value : values)
            array.addElement(value);
        return qvl_FloatQuantities(unit, array);
    }

    // Copies the quantities' values into a std::vector so that EXPECT_EQ can compare a whole
    // column at once and print it on mismatch.
    static std::vector<float> valuesOf(const qvl_FloatQuantities &quantities)
    {
        std::vector<float> result;
        for (unsigned int i = 0; i < quantities.values.size(); ++i)
            result.push_back(quantities.values[i]);
        return result;
    }

    // The points with z from `z`, at the stations `first` onwards.
    static void expectPoints(const qvl_CoordinateArray &path, const std::vector<double> &z, const char *system)
    {
        // The system the path claims must match by name before any points are checked.
        EXPECT_STREQ(system, path.cs.getName().value());
        // ASSERT, not EXPECT, because the loop below indexes kX and kY, which hold seven stations.
        // A short or long path must stop the check before an out-of-range read.
        ASSERT_EQ(z.size(), path.points.size());
        for (unsigned int i = 0; i < path.points.size(); ++i) {
            // Exact double comparison. The fixture's coordinates are whole numbers, so they pass
            // through without rounding.
            EXPECT_EQ(kX[i], path.points[i].x) << "point " << i;
            EXPECT_EQ(kY[i], path.points[i].y) << "point " << i;
            EXPECT_EQ(z[i], path.points[i].z) << "point " << i;
        }
    }

    // The operations the objects that servants hand out (paths, their
    // iterators) received since the test began, in order.
    std::vector<QvlTestbed::Request> handedOut()
    {
        // Requests to handed-out objects carry an empty target in the journal. The same
        // empty-string target is what received("", ...) filters on elsewhere in this file.
        return qvl_idl_test::journalWhere(
            control_.in(), [](const QvlTestbed::Request &request) { return *request.target.in() == '\0'; });
    }

    // Reduces requests to their operation names in journal order, for comparing whole call
    // sequences.
    static Names operations(const std::vector<QvlTestbed::Request> &requests)
    {
        Names result;
        for (const QvlTestbed::Request &request : requests)
            result.emplace_back(request.operation.in());
        return result;
    }

    // Set in SetUp from the fixture and reset in TearDown.
    qvl_CoordSystem utm31_;
    qvl_CoordSystem surveyTime_;
    qvl_Unit metre_;
};

// The innermost failure text whenever a default-constructed qvl_WellBore is used as if it referred
// to a server object.
const std::string kNotInitialized = "qvl_WellBore has not been initialized in qvl_RemoteObject::getRemoteObject.";

// ---- Stations ----

TEST_F(WellBorePathTest, StationsComeInTheDefaultHorizontalVerticalAndTimeUnitsInThatOrder)
{
    // Starts from the metric set and switches horizontal distance to feet and time to
    // milliseconds. Vertical distance stays in metres, so the three units sent differ from one
    // another.
    qvl_UnitMeasureSet units = qvl_UnitMeasureSet::getMetric();
    units.setUnit(qvl_UnitMeasure::horizontalDistanceType, unit("ft"));
    units.setUnit(qvl_UnitMeasure::timeType, unit("ms"));
    qvl_UnitMeasureSet::setDefaultUnits(units);
    // setDefaultUnits may itself talk to the server, so the journal is cleared again before the
    // call under test.
    control_->clearJournal();

    // With no arguments, getBoreData uses the default units. The journal shows them sent as unit1
    // (horizontal), unit2 (vertical) and unit3 (time).
    const qvl_WellBore::PathData data = bore("boreA1").getBoreData();
    const QvlTestbed::Request asked = sentOnce("boreA1", "getBoreData");
    EXPECT_EQ((Names{"FLOAT_TYPE", "ft", "m", "ms"}), (Names{argument(asked, "dataType"), argument(asked, "unit1"),
                                                             argument(asked, "unit2"), argument(asked, "unit3")}));
    EXPECT_STREQ("ft", data.xoffset.unit.getAcronym().value());
    // The last station's easting of 453750 m, divided by 0.3048 m per foot, since the horizontal
    // unit asked was feet.
    EXPECT_FLOAT_EQ(453750.0f / 0.3048f, data.xoffset.values[6]);
    EXPECT_FLOAT_EQ(6710300.0f / 0.3048f, data.yoffset.values[6]);
    EXPECT_EQ((std::vector<float>{0, 500, 990, 1450, 1880, 2300, 2700}), valuesOf(data.tvd));
    // Measured depths step by 500 m. Each station pairs one md with the tvd and time at the same
    // index.
    EXPECT_EQ((std::vector<float>{0, 500, 1000, 1500, 2000, 2500, 3000}), valuesOf(data.md));
    EXPECT_STREQ("m", data.md.unit.getAcronym().value());
    EXPECT_EQ((std::vector<float>{0, 400, 760, 1080, 1360, 1610, 1840}), valuesOf(data.time));
    EXPECT_STREQ("ms", data.time.unit.getAcronym().value());

    // Nil units are sent as such; the columns then name the bore's own.
    const qvl_WellBore::PathData own = bore("sideBore").getBoreData(qvl_Unit(), qvl_Unit(), qvl_Unit());
    const QvlTestbed::Request nil = sentOnce("sideBore", "getBoreData");
    EXPECT_EQ((Names{"nil", "nil", "nil"}),
              (Names{argument(nil, "unit1"), argument(nil, "unit2"), argument(nil, "unit3")}));
    EXPECT_STREQ("m", own.xoffset.unit.getAcronym().value());
    EXPECT_STREQ("ms", own.time.unit.getAcronym().value());
    // sideBore has three stations, so every column it returns has three values.
    EXPECT_EQ((std::vector<float>{0, 800, 1500}), valuesOf(own.time));
}

TEST_F(WellBorePathTest, NewStationsRoundTripAndUnequalColumnsAreTheServersToRefuse)
{
    // Writes three stations to sideBore, then reads them back in the same units. Each column
    // carries its own unit: md in feet and time in seconds.
    qvl_WellBore sideBore = bore("sideBore");
    qvl_WellBore::PathData data;
    data.xoffset = depths(metre_, {1, 2, 3});
    data.yoffset = depths(metre_, {4, 5, 6});
    data.tvd = depths(metre_, {0, 100, 190});
    data.md = depths(unit("ft"), {0, 328, 656});
    data.time = depths(unit("s"), {0, 0.125f, 0.25f});
    sideBore.setBoreData(data);
    // The stations argument is the column length the client sent, here three.
    EXPECT_EQ("3", argument(sentOnce("sideBore", "setBoreData"), "stations"));
    // Reading back with the units the columns were written in returns the written values
    // unchanged.
    const qvl_WellBore::PathData read = sideBore.getBoreData(metre_, unit("ft"), unit("s"));
    EXPECT_EQ((std::vector<float>{1, 2, 3}), valuesOf(read.xoffset));
    EXPECT_EQ((std::vector<float>{0, 328, 656}), valuesOf(read.md));
    EXPECT_EQ((std::vector<float>{0, 0.125f, 0.25f}), valuesOf(read.time));

    // The time column is cut to two values while the others keep three.
    data.time = depths(unit("s"), {0, 0.125f});
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not update the raw well path data. ",
                       {caught("EpiWell::WellBore::InvalidNumSamplesException", "qvl_WellBore::setBoreData") +
                        "The path's five lists differ in length."}}),
              failureOf([&] { sideBore.setBoreData(data); }));
    // The second request was still sent, so the count is two: the first write plus this one. The
    // length check happens on the server, which throws InvalidNumSamplesException.
    EXPECT_EQ(2u, received("sideBore", "setBoreData").size()) << "unequal columns are sent as they are";
}

// ---- Paths ----

TEST_F(WellBorePathTest, APathInPartsComesBackWholeItsIteratorReadAndDestroyed)
{
    // boreA1's paths carry three points a reply.
    expectPoints(bore("boreA1").getPath(utm31_), kTvd, "ED50 / UTM zone 31N");
    // The preferred depth system goes to createPath by its fixture key.
    EXPECT_EQ("utm31", argument(sentOnce("boreA1", "createPath"), "cs"));
    const auto requests = handedOut();
    // With three points per reply, the seven points take the full reply plus two iterator reads.
    // The iterator is then destroyed.
    EXPECT_EQ(
        (Names{"_get_numPoints", "getAllPoints", "getNextNPointsSetToNext", "getNextNPointsSetToNext", "destroy"}),
        operations(requests));
    ASSERT_EQ(5u, requests.size());
    // The count comes from _get_numPoints. The later n arguments are what is still missing: 7 − 3
    // = 4, then 7 − 6 = 1.
    EXPECT_EQ("7", argument(requests[1], "count"));
    EXPECT_EQ("own", argument(requests[1], "cs"));
    // Every later request must go to the iterator that getAllPoints handed out, not to a second
    // one.
    const std::string iterator = argument(requests[1], "iterator");
    EXPECT_EQ("4", argument(requests[2], "n"));
    EXPECT_EQ("1", argument(requests[3], "n"));
    for (unsigned int i = 2; i < 5; ++i)
        EXPECT_EQ(iterator, argument(requests[i], "iterator")) << requests[i].operation.in();

    // A reply that holds every point leaves only the iterator to destroy.
    control_->clearJournal();
    // sideBore's path has three points, which fit in one reply, so no getNextNPointsSetToNext
    // request is made.
    EXPECT_EQ(3u, bore("sideBore").getPath(utm31_).points.size());
    EXPECT_EQ((Names{"_get_numPoints", "getAllPoints", "destroy"}), operations(handedOut()));
}

TEST_F(WellBorePathTest, EveryPathTypeNamesItsSystem)
{
    const qvl_WellBore boreA1 = bore("boreA1");
    // REGION_XYD resolves to the preferred depth system, so the z values are the tvd column.
    expectPoints(boreA1.getPath(qvl_WellBore::REGION_XYD), kTvd, "ED50 / UTM zone 31N");
    EXPECT_EQ("utm31", argument(sentOnce("boreA1", "createPath"), "cs"));
    // The preferred time system is in the time domain: the path in time,
    // through the bore's default velocity.
    expectPoints(boreA1.getPath(qvl_WellBore::REGION_XYT), kTime, "Troll survey time");
    // REGION_XYT sends a nil velocity, leaving the server to use the bore's default one.
    EXPECT_EQ("nil", argument(sentOnce("boreA1", "createTimePath"), "velocity"));

    // Maps each local path type to the creation request it makes and the system key that request
    // returns.
    const struct {
        qvl_WellBore::PathType type;
        const char *create;
        const char *system;
    } locals[] = {
        {qvl_WellBore::LOCAL_XY_TVD, "createLocalXYTvd", "boreLocalXYTvd"},
        {qvl_WellBore::LOCAL_DXDY_MD, "createLocalDxDyMd", "boreLocalDxDyMd"},
        {qvl_WellBore::LOCAL_DXDY_TVD, "createLocalDxDyTvd", "boreLocalDxDyTvd"},
    };
    for (const auto &local : locals) {
        // Labels any failure inside the loop with the creation operation being checked.
        SCOPED_TRACE(local.create);
        // Each iteration clears the journal so that sentOnce counts only that iteration's
        // requests.
        control_->clearJournal();
        // The testbed's bore draws its paths in its regional systems only.
        EXPECT_EQ(
            (Failure{"qvl_SystemException",
                     "Could not return the well path for this wellbore. ",
                     {caught("qvl_SystemException", "qvl_WellBore::getPath(pathType)"),
                      "Could not return the well path for this wellbore. ",
                      caught("EpCoordinateService::NoKnownTransformException", "qvl_WellBore::getPath (coordSystem)") +
                          "The bore's path is known in its regional system only."}}),
            failureOf([&] { boreA1.getPath(local.type); }));
        // Local systems are created in metres on all three axes, whatever the default units are.
        const QvlTestbed::Request made = sentOnce("boreA1", local.create);
        EXPECT_EQ((Names{"m", "m", "m"}),
                  (Names{argument(made, "unit1"), argument(made, "unit2"), argument(made, "unit3")}));
        // The created local system is what createPath receives. The resulting
        // NoKnownTransformException is the failure expected above.
        EXPECT_EQ(local.system, argument(sentOnce("boreA1", "createPath"), "cs"));
    }

    // A path type outside the enum fails in the client's mapping step.
    control_->clearJournal();
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not return the well path for this wellbore. ",
                       {caught("qvl_SystemException", "qvl_WellBore::getPath(pathType)"),
                        "The given pathType couldn't be mapped. 5"}}),
              failureOf([&] { boreA1.getPath(static_cast<qvl_WellBore::PathType>(5)); }));
    // The mapping fails before anything is sent, so no request reaches the journal.
    EXPECT_TRUE(journal().empty());
}

TEST_F(WellBorePathTest, ALocalSystemTheServerLacksIsSentAsNil)
{
    // sideBore's server cannot make the local system. The client still goes ahead, sending nil as
    // cs to createPath.
    const qvl_CoordinateArray path = bore("sideBore").getPath(qvl_WellBore::LOCAL_XY_TVD);
    EXPECT_EQ(1u, received("sideBore", "createLocalXYTvd").size());
    EXPECT_EQ("nil", argument(sentOnce("sideBore", "createPath"), "cs"));
    ASSERT_EQ(3u, path.points.size());
    // With a nil system, the points come back in the server's regional system. Here the third
    // point lies at 2000.
    EXPECT_EQ(2000.0, path.points[2].z);
    EXPECT_STREQ("ED50 / UTM zone 31N", path.cs.getName().value());
}

TEST_F(WellBorePathTest, APathThroughAVelocityNeedsATimeSystem)
{
    const qvl_WellBore boreA1 = bore("boreA1");
    // The velocity is fetched before the journal is cleared, so its lookup requests don't count.
    const qvl_WellVelocity checkshot = velocity("checkshot");
    control_->clearJournal();
    // utm31 is a depth system. The client rejects it after createTimePath has been sent but before
    // any points are read.
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not return the well path for this wellbore. ",
                       {caught("qvl_SystemException", "qvl_WellBore::getPath(velocity, coordSystem)"),
                        "The coordinate system is not in the time domain. "}}),
              failureOf([&] { boreA1.getPath(checkshot, utm31_); }));
    EXPECT_EQ("checkshot", argument(sentOnce("boreA1", "createTimePath"), "velocity"));
    // handedOut must be empty, meaning no point was read from the time path in a depth system.
    EXPECT_TRUE(handedOut().empty()) << "the path was read in a depth system";

    // A nil system is not checked: the points come in the server's system.
    control_->clearJournal();
    // A nil system skips the time-domain check. getAllPoints then receives nil as cs and the
    // points come back in the survey time system.
    expectPoints(boreA1.getPath(checkshot, qvl_CoordSystem()), kTime, "Troll survey time");
    EXPECT_EQ("nil", argument(received("", "getAllPoints").at(0), "cs"));

    // Without a system: the preferred time system.
    control_->clearJournal();
    // A nil velocity with no system falls back to the preferred time system.
    expectPoints(boreA1.getPath(qvl_WellVelocity()), kTime, "Troll survey time");
    EXPECT_EQ("nil", argument(sentOnce("boreA1", "createTimePath"), "velocity"));
    // In this case "own" is what getAllPoints receives as cs, unlike the nil sent just above.
    EXPECT_EQ("own", argument(received("", "getAllPoints").at(0), "cs"));
}

TEST_F(WellBorePathTest, WithoutADefaultVelocityOnlyTheVelocityMembersFailAsTheCallersToMend)
{
    // sideBore has no default velocity, so every time-domain request on it must fail.
    const qvl_WellBore sideBore = bore("sideBore");
    const qvl_FloatQuantities md = depths(metre_, {500});
    // Each row names a case, the action to run, and the exact failure chain expected. The first
    // row arrives as a qvl_SystemException wrapping a CORBA::Exception; the rows after it arrive
    // as qvl_UserException.
    const std::vector<FailureRow> rows = {
        {"a path in a time system",
         [&] { sideBore.getPath(surveyTime_); },
         {"qvl_SystemException",
          "Could not return the well path for this wellbore. ",
          {"Caught a CORBA::Exception exception in the qvl_WellBore::getPath (coordSystem) method. "}}},
        {"a path through a nil velocity",
         [&] { sideBore.getPath(qvl_WellVelocity(), surveyTime_); },
         {"qvl_UserException",
          "Could not return the well path for this wellbore. ",
          {"Caught an EpiWell::WellBore::NoDefaultWellVelocityException exception in the "
           "qvl_WellBore::getPath(velocity, coordSystem) method. "}}},
        {"locations in a time system",
         [&] { sideBore.getLocation(md, surveyTime_); },
         {"qvl_UserException",
          "Could not return the coordinates for the given measured depths in the given coordinate system. ",
          {"Caught an EpiWell::WellBore::NoDefaultWellVelocityException exception in the "
           "qvl_WellBore::getLocation(md, coordSystem) method. "}}},
        {"locations through a nil velocity",
         [&] { sideBore.getLocation(md, qvl_WellVelocity(), surveyTime_); },
         {"qvl_UserException",
          "Could not return the coordinates for the given measured depths. ",
          {"Caught an EpiWell::WellBore::NoDefaultWellVelocityException exceptionin the "
           "qvl_WellBore::getLocation(md, velocity, coordSystem) method. "}}},
        {"locations through the preferred time system",
         [&] { sideBore.getLocation(md, qvl_WellVelocity()); },
         {"qvl_UserException",
          "Could not return the coordinates for the given measured depths . ",
          {caught("qvl_UserException", "qvl_WellBore::getLocation(md, velocity)"),
           "Could not return the coordinates for the given measured depths. ",
           "Caught an EpiWell::WellBore::NoDefaultWellVelocityException exceptionin the "
           "qvl_WellBore::getLocation(md, velocity, coordSystem) method. "}}},
    };
    // The rows are checked independently, so one mismatch does not hide the others.
    for (const FailureRow &row : rows)
        EXPECT_EQ(row.expected, failureOf(row.action)) << row.name;
}

TEST_F(WellBorePathTest, APathWhoseRepliesDoNotMatchItsCountFails)
{
    const qvl_WellBore boreA1 = bore("boreA1");
    // A count of nine is injected for one reply of _get_numPoints on boreA1's path, while the
    // server still holds only seven points.
    CORBA::Any nine;
    nine <<= CORBA::ULong(9);
    control_->injectReply("boreA1/path", "_get_numPoints", nine, 1);
    // The client reads until the server gives no more points. It then fails because it got 7
    // points against the 9 it was told to expect.
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not return the well path for this wellbore. ",
                       {caught("qvl_SystemException", "qvl_WellBore::getPath (coordSystem)"),
                        "The EpGeometry::Polyline gave 7 points of the 9 it counts. "}}),
              failureOf([&] { boreA1.getPath(utm31_); }));
    // Even on failure the iterator is destroyed exactly once.
    EXPECT_EQ(1u, received("", "destroy").size()) << "the iterator was left on the server";
    // Read to its end: three points in the reply, three and one from the
    // iterator, then nothing.
    EXPECT_EQ(3u, received("", "getNextNPointsSetToNext").size());

    CORBA::Any nilPath;
    // A nil polyline is injected for one createPath reply, so the next getPath has no path object
    // to read.
    nilPath <<= EpGeometry::Polyline::_nil();
    control_->injectReply("boreA1", "createPath", nilPath, 1);
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not return the well path for this wellbore. ",
                       {caught("qvl_SystemException", "qvl_WellBore::getPath (coordSystem)"),
                        "The EpGeometry::Polyline came back nil. "}}),
              failureOf([&] { boreA1.getPath(utm31_); }));
}

// ---- Locations and the last point ----

TEST_F(WellBorePathTest, LocationsAndTheLastPointComeInTheSystemAsked)
{
    const qvl_WellBore boreA1 = bore("boreA1");
    const qvl_FloatQuantities md = depths(metre_, {1000, 1250});
    // The md 1250 lies halfway between the stations at 1000 and 1500. That gives x (453050 +
    // 453150) / 2 = 453100, y 6710040, and z (990 + 1450) / 2 = 1220.
    const qvl_CoordinateArray inDepth = boreA1.getLocation(md, utm31_);
    EXPECT_EQ("nil", argument(sentOnce("boreA1", "getLocation"), "velocity"));
    ASSERT_EQ(2u, inDepth.points.size());
    EXPECT_EQ(453100.0, inDepth.points[1].x);
    EXPECT_EQ(6710040.0, inDepth.points[1].y);
    EXPECT_EQ(1220.0, inDepth.points[1].z);

    control_->clearJournal();
    // A velocity with no system goes through the preferred time system. surveyTime is sent as cs
    // along with the velocity key.
    const qvl_CoordinateArray inTime = boreA1.getLocation(md, velocity("checkshot"));
    const QvlTestbed::Request asked = sentOnce("boreA1", "getLocation");
    EXPECT_EQ("checkshot", argument(asked, "velocity"));
    EXPECT_EQ("surveyTime", argument(asked, "cs"));
    EXPECT_STREQ("Troll survey time", inTime.cs.getName().value());
    // Halfway in time between 760 and 1080 gives 920.
    EXPECT_EQ(920.0, inTime.points[1].z);
    // REGION_XYT at md 1000 lands on a station, so its time of 760 is returned unchanged.
    EXPECT_EQ(760.0, boreA1.getLocation(md, qvl_WellBore::REGION_XYT).points[0].z);

    // No measured depths: an empty sequence, and what the server answers.
    control_->clearJournal();
    // An empty md list still sends the request, with the unit of the empty quantities, and yields
    // no points.
    EXPECT_EQ(0u, boreA1.getLocation(depths(metre_, {}), utm31_).points.size());
    EXPECT_EQ("m", argument(sentOnce("boreA1", "getLocation"), "unit"));

    // The last point is the seventh station: easting 453750 and tvd 2700.
    const qvl_Coordinate last = boreA1.getPathLastPoint(utm31_);
    EXPECT_EQ(453750.0, last.point.x);
    EXPECT_EQ(2700.0, last.point.z);
    // In REGION_XYT the last point's z is the last station's time, 1840, and its system is the
    // survey time system.
    EXPECT_EQ(1840.0, boreA1.getPathLastPoint(qvl_WellBore::REGION_XYT).point.z);
    EXPECT_STREQ("Troll survey time", boreA1.getPathLastPoint(qvl_WellBore::REGION_XYT).cs.getName().value());
}

// ---- Depth conversion ----

TEST_F(WellBorePathTest, DepthsConvertOverTheStations)
{
    const qvl_WellBore boreA1 = bore("boreA1");
    qvl_WellTypes::Depths measured;
    measured.values = depths(metre_, {1000, 1250, 3000});
    measured.type = qvl_WellTypes::MD;
    // md to tvd over the stations: 1000 m gives 990, 1250 m gives the midpoint 1220, and 3000 m,
    // the last station, gives 2700.
    const qvl_WellTypes::Depths vertical = boreA1.convertDepths(measured, qvl_WellTypes::TVD);
    EXPECT_EQ(qvl_WellTypes::TVD, vertical.type);
    EXPECT_EQ((std::vector<float>{990, 1220, 2700}), valuesOf(vertical.values));
    const QvlTestbed::Request asked = sentOnce("boreA1", "convertDepths");
    EXPECT_EQ((Names{"MD", "TVD", "FLOAT_TYPE", "m"}), (Names{argument(asked, "from"), argument(asked, "to"),
                                                              argument(asked, "dataType"), argument(asked, "unit")}));

    // Below sea level: the elevation of 25 m taken off, in the unit asked.
    const qvl_WellTypes::Depths subsea = boreA1.convertDepths(measured, unit("ft"), qvl_WellTypes::TVDSS);
    // TVDSS keeps its own type in the reply, unlike the UNKNOWN_DEPTH case below.
    EXPECT_EQ(qvl_WellTypes::TVDSS, subsea.type);
    EXPECT_STREQ("ft", subsea.values.unit.getAcronym().value());
    // 990 − 25 = 965 m below sea level, and 2700 − 25 = 2675 m, each divided by 0.3048 to give
    // feet.
    EXPECT_FLOAT_EQ(965.0f / 0.3048f, subsea.values.values[0]);
    EXPECT_FLOAT_EQ(2675.0f / 0.3048f, subsea.values.values[2]);

    // The server leaves what it cannot convert as it was.
    const qvl_WellTypes::Depths unknown = boreA1.convertDepths(measured, qvl_WellTypes::UNKNOWN_DEPTH);
    EXPECT_EQ(qvl_WellTypes::MD, unknown.type);
    EXPECT_EQ((std::vector<float>{1000, 1250, 3000}), valuesOf(unknown.values));

    // A depth type outside the enum fails in qvl_WellEnumConverter. The failure is wrapped twice
    // on its way out of convertDepths.
    control_->clearJournal();
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Couldn't convert the input set of Depths. ",
                       {caught("qvl_SystemException", "qvl_WellBore::convertDepths()"),
                        "Couldn't convert the qvl_WellTypes::DepthType to EpiWell::DepthType. ",
                        caught("qvl_SystemException", "qvl_WellEnumConverter::makeEpiWellDepthType"),
                        "The given DepthType couldn't be mapped. 4"}}),
              failureOf([&] { boreA1.convertDepths(measured, metre_, static_cast<qvl_WellTypes::DepthType>(4)); }));
    // The mapping happens before the call, so the server never receives this conversion request.
    EXPECT_TRUE(received("boreA1", "convertDepths").empty());
}

// ---- Related objects ----

TEST_F(WellBorePathTest, RelatedObjectsComeInTheServersOrder)
{
    // Each related list must keep the order in which the server returned its members.
    const qvl_WellBore boreA1 = bore("boreA1");
    EXPECT_EQ(id("wellA"), boreA1.getWell().getId().value());
    EXPECT_EQ(idsOf({"boreA1", "boreA2"}), idsOf(qvl_WellBore::getWellBoresOfWell(well("wellA"))));
    EXPECT_EQ(idsOf({"boreB1", "sideBore"}), idsOf(qvl_WellBore::getWellBoresOfWell(well("wellB"))));
    EXPECT_EQ(idsOf({"porosity", "gammaRay"}), idsOf(boreA1.getLogTraces()));
    EXPECT_EQ(idsOf({"topReservoir", "baseReservoir"}), idsOf(boreA1.getPicks()));
    EXPECT_EQ(idsOf({"checkshot", "sonicVelocity"}), idsOf(boreA1.getWellVelocities()));

    // sideBore has no traces, picks or velocities, and each member returns an empty sequence
    // rather than failing.
    const qvl_WellBore sideBore = bore("sideBore");
    EXPECT_EQ(0u, sideBore.getLogTraces().size());
    EXPECT_EQ(0u, sideBore.getPicks().size());
    EXPECT_EQ(0u, sideBore.getWellVelocities().size());
    CORBA::Any none;
    none <<= EpiWell::WellBoreSeq();
    // An empty bore sequence is injected for one getBores reply on wellB, so the lookup that
    // follows returns no bores.
    control_->injectReply("wellB", "getBores", none, 1);
    EXPECT_EQ(0u, qvl_WellBore::getWellBoresOfWell(well("wellB")).size());
}

TEST_F(WellBorePathTest, ANilAnswerFailsItsMember)
{
    const qvl_WellBore boreA1 = bore("boreA1");
    // Two trace slots with only the first one set. The second stays nil, so the conversion fails
    // partway through the list.
    EpiWell::WellLogTraceSeq traces(2);
    traces.length(2);
    traces[0] = qvl_testbed_client::object<EpiWell::WellLogTrace>("porosity");
    // A single pick slot that is never set, so the one element is nil.
    EpiWell::WellPickSeq picks(1);
    picks.length(1);
    EpiWell::WellVelocitySeq velocities(2);
    velocities.length(2);
    // Here the nil velocity comes first, at index 0, and index 1 holds a real object.
    velocities[1] = qvl_testbed_client::object<EpiWell::WellVelocity>("checkshot");
    EpiWell::WellBoreSeq bores(1);
    bores.length(1);
    CORBA::Any anyTraces, anyPicks, anyVelocities, anyBores, nilWell;
    anyTraces <<= traces;
    anyPicks <<= picks;
    anyVelocities <<= velocities;
    anyBores <<= bores;
    nilWell <<= EpiWell::Well::_nil();
    // Each injection replaces one reply only. Every row below consumes its own injected answer.
    control_->injectReply("boreA1", "getLogTraces", anyTraces, 1);
    control_->injectReply("boreA1", "getPicks", anyPicks, 1);
    control_->injectReply("boreA1", "getWellVelocities", anyVelocities, 1);
    control_->injectReply("wellA", "getBores", anyBores, 1);
    control_->injectReply("boreA1", "getWell", nilWell, 1);
    // The innermost text when a nil element of a returned sequence is wrapped as a qvl object.
    const std::string nullStub = "Trying to instantiate an Entity object using a NULL pointer";
    // wellA is fetched before the rows run, and the row lambdas capture it by reference.
    const qvl_Well wellA = well("wellA");

    // The nil well gets its own message, unlike the sequences, which end in nullStub. A nil
    // qvl_Well is refused on the client as user error. A default-constructed bore fails with
    // kNotInitialized; for getBoreData that comes through the three-unit overload.
    const std::vector<FailureRow> rows = {
        {"a nil trace",
         [&] { boreA1.getLogTraces(); },
         {"qvl_SystemException",
          "Could not return the well log objects for this wellbore. ",
          {caught("qvl_SystemException", "qvl_WellBore::getLogTraces"), nullStub}}},
        {"a nil pick",
         [&] { boreA1.getPicks(); },
         {"qvl_SystemException",
          "Could not return the well pick objects for this wellbore. ",
          {caught("qvl_SystemException", "qvl_WellBore::getPicks"), nullStub}}},
        {"a nil velocity",
         [&] { boreA1.getWellVelocities(); },
         {"qvl_SystemException",
          "Could not return he well velocity objects for this wellbore. ",
          {caught("qvl_SystemException", "qvl_WellBore::getWellVelocities"), nullStub}}},
        {"a nil bore",
         [&] { qvl_WellBore::getWellBoresOfWell(wellA); },
         {"qvl_SystemException",
          "Couldn't return any WellBore objects for the given well. ",
          {caught("qvl_SystemException", "qvl_WellBore::getWellBoresOfWell"), nullStub}}},
        {"a nil well",
         [&] { boreA1.getWell(); },
         {"qvl_SystemException",
          "Could not return the well which this wellbore belongs to. ",
          {caught("qvl_SystemException", "qvl_WellBore::getWell"), "The EpiWell::Well came back nil. "}}},
        {"no well given",
         [&] { qvl_WellBore::getWellBoresOfWell(qvl_Well()); },
         {"qvl_UserException",
          "Couldn't return any WellBore objects for the given well. ",
          {"qvl_Well input parameter is nil. "}}},
        {"a nil bore asked",
         [&] { qvl_WellBore().getLogTraces(); },
         {"qvl_SystemException",
          "Could not return the well log objects for this wellbore. ",
          {caught("qvl_SystemException", "qvl_WellBore::getLogTraces"), kNotInitialized}}},
        {"a nil bore asked for its stations",
         [&] { qvl_WellBore().getBoreData(); },
         {"qvl_SystemException",
          "Could not return the structure describing the path of the bore using default units. ",
          {caught("qvl_SystemException", "qvl_WellBore::getBoreData"),
           "Could not return the structure describing the path of the bore. ",
           caught("qvl_SystemException", "qvl_WellBore::getBoreData(distanceUnit, depthUnit, timeUnit)"),
           kNotInitialized}}},
    };
    // Each row's failure is compared independently, as in the velocity table above.
    for (const FailureRow &row : rows)
        EXPECT_EQ(row.expected, failureOf(row.action)) << row.name;
}

} // namespace
