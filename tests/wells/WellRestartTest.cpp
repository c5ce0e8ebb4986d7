// The data server of the wells (every object it serves: its query manager,
// the project, wells, bores, lists, traces, picks and velocities) killed in
// the middle of a session and started again, fallen silent as a hung host
// is, and restarted from its store: while it is away every member fails
// with its own text within the ORB's call time-out; afterwards the wrappers
// made before it answer again, without any action of the application.
#include "tests/support/PublicFailure.h"
#include "tests/support/Outage.h"
#include "tests/support/PausedTestbed.h"
#include "tests/wells/WellTest.h"

#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_Unit.h>
#include <qvl/qvl_Well.h>
#include <qvl/qvl_WellBore.h>
#include <qvl/qvl_WellBoreList.h>
#include <qvl/qvl_WellLogTrace.h>
#include <qvl/qvl_WellPick.h>
#include <qvl/qvl_WellVelocity.h>

#include <EpCoordinateService.hh>
#include <EpiWell.hh>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#ifndef QVL_TESTBED_FIXTURE_SCRIPT
#error "QVL_TESTBED_FIXTURE_SCRIPT names testbed/testbed-fixture.sh"
#endif

namespace {
namespace well_restart_test {

using qvl_test::Failure;
using qvl_test::failureOf;
using qvl_test::OutageCase;
using namespace std::chrono_literals;

// Every call of this program gives up after it: short, so that a silent
// server costs the tests little, yet long enough that a sound request on a
// loaded machine never runs out of it.
constexpr std::chrono::milliseconds kCallTimeOut(1000);

// The longest a member may take on a silent server: none of those below
// sends more than three requests before it fails; the rest is slack for a
// loaded machine.
const std::chrono::milliseconds kBound = 3 * kCallTimeOut + 3s;

// What the data server "north" serves.
const char *const kNorth[] = {
    "northServer", "northFinder", "northQueries", "domainProject", "survey",        "wellA",          "wellB",
    "boreA1",      "boreA2",      "boreB1",       "sideBore",      "producers",     "unfinishedList", "porosity",
    "gammaRay",    "newTrace",    "sessionTrace", "topReservoir",  "baseReservoir", "checkshot",      "sonicVelocity"};

// The failure of a member whose remote request failed in the ORB.
Failure corba(const std::string &message, const std::string &method)
{
    return Failure{
        "qvl_SystemException", message, {"Caught a CORBA::Exception exception in the " + method + " method. "}};
}

class WellRestartTest : public qvl_test::WellTest {
protected:
    void SetUp() override
    {
        qvl_test::makeOrbWithCallTimeOut(kCallTimeOut);
        WellTest::SetUp();
        if (HasFatalFailure())
            return;
        utm31_ = system("utm31");
        wellA_ = well("wellA");
        boreA1_ = bore("boreA1");
        producers_ = list("producers");
        porosity_ = trace("porosity");
        top_ = pick("topReservoir");
        checkshot_ = velocity("checkshot");
        metre_ = unit("m");
        millisecond_ = unit("ms");
        metrePerSecond_ = unit("m/s");
        // Every wrapper answers, and every cache on the members' roads is
        // warm before the server goes.
        expectAnswers();
        control_->clearJournal();
    }

    void TearDown() override
    {
        utm31_ = qvl_CoordSystem();
        wellA_ = qvl_Well();
        boreA1_ = qvl_WellBore();
        producers_ = qvl_WellBoreList();
        porosity_ = qvl_WellLogTrace();
        top_ = qvl_WellPick();
        checkshot_ = qvl_WellVelocity();
        metre_ = qvl_Unit();
        millisecond_ = qvl_Unit();
        metrePerSecond_ = qvl_Unit();
        WellTest::TearDown();
    }

    // What the wrappers made before the outage read.
    void expectAnswers()
    {
        EXPECT_EQ("Norway", std::string(wellA_.getCountry().value()));
        EXPECT_EQ(7u, boreA1_.getPath(utm31_).points.size());
        EXPECT_EQ(idsOf({"boreA1"}), idsOf(producers_.getBores()));
        EXPECT_EQ(8u, porosity_.getTraceData(metre_, qvl_WellLogTrace::ZMD).index.values.size());
        EXPECT_EQ(id("boreA1"), std::string(top_.getBore().getId().value()));
        EXPECT_EQ(4u, checkshot_.getVelocityData(millisecond_, metre_, metrePerSecond_).twoWayTime.values.size());
        EXPECT_EQ(2u, qvl_Well::getWellsInProject(domainProject()).size());
    }

    // The members above while the data server is away (`everything`: the
    // coordinate service too): each fails as its case says, within the
    // bound.
    std::vector<OutageCase> outage(bool everything)
    {
        const std::string path = "Could not return the well path for this wellbore. ";
        const char *const inUtm = "qvl_WellBore::getPath (coordSystem)";
        // Whether the system is in time is asked of the coordinate service
        // first.
        const Failure noPath =
            everything ? Failure{"qvl_SystemException",
                                 path,
                                 {"Caught an qvl_SystemException exception in the " + std::string(inUtm) + " method. ",
                                  "Could not determine if the coordinate system is a time system. ",
                                  "Caught an qvl_SystemException exception in the qvl_CoordSystem::isTimeSystem "
                                  "method. ",
                                  "Could not return the units of the values projected along the z axis. ",
                                  "Caught a CORBA::Exception exception in the qvl_CoordSystem::zAxisUnit method. "}}
                       : corba(path, inUtm);
        return {
            {"getCountry", [&] { wellA_.getCountry(); },
             corba("Could not return the name of the country in which this well was drilled. ",
                   "qvl_Well::getCountry")},
            {"getPath", [&] { boreA1_.getPath(utm31_); }, noPath},
            {"getBores", [&] { producers_.getBores(); },
             corba("Could not return the well bores for this wellbore list. ", "qvl_WellBoreList::getBores")},
            {"getTraceData", [&] { porosity_.getTraceData(metre_, qvl_WellLogTrace::ZMD); },
             corba("Could not return the trace data and the index for supplied indexKind and unit. ",
                   "qvl_WellLogTrace::getTraceData")},
            {"getBore", [&] { top_.getBore(); },
             corba("Could not return the well bore which this well pick belongs to. ", "qvl_WellPick::getBore")},
            {"getVelocityData", [&] { checkshot_.getVelocityData(millisecond_, metre_, metrePerSecond_); },
             corba("Could not return the well velocities' time, depth and velocity values. ",
                   "qvl_WellVelocity::getVelocityData")},
        };
    }

    static void expectFailures(const std::vector<OutageCase> &cases) { qvl_test::expectOutageFailures(cases, kBound); }

    qvl_CoordSystem utm31_;
    qvl_Well wellA_;
    qvl_WellBore boreA1_;
    qvl_WellBoreList producers_;
    qvl_WellLogTrace porosity_;
    qvl_WellPick top_;
    qvl_WellVelocity checkshot_;
    qvl_Unit metre_;
    qvl_Unit millisecond_;
    qvl_Unit metrePerSecond_;
};

TEST_F(WellRestartTest, TheDataServerDiesAndComesBackMidSession)
{
    for (const char *name : kNorth)
        control_->killObject(name);
    expectFailures(outage(false));
    // The project is the data server's too: the listing fails on the way
    // to its query, asking the project for its session.
    expectFailures({{"getWellsInProject",
                     [&] { qvl_Well::getWellsInProject(domainProject()); },
                     {"qvl_SystemException",
                      "Couldn't return any Well objects for given project. ",
                      {"Caught an qvl_SystemException exception in the qvl_Well::getWellsInProject method. ",
                       "Couldn't return the session object this entity belongs to. ",
                       "Caught a CORBA::Exception exception in the qvl_Entity::getSession method. "}}}});

    for (const char *name : kNorth)
        control_->restartObject(name);
    expectAnswers();
}

TEST_F(WellRestartTest, WhileTheTestbedIsSilentEveryMemberGivesUpInTime)
{
    {
        qvl_test::PausedTestbed paused(30s);
        expectFailures(outage(true));
    }
    expectAnswers();
}

// Every object served afresh under its old reference, as a server restarted
// from its store: what the session changed is gone, the wrappers go on.
TEST_F(WellRestartTest, AfterTheServerRestartsFromItsStoreTheWrappersGoOn)
{
    wellA_.setCountry("Denmark");
    EXPECT_EQ("Denmark", std::string(wellA_.getCountry().value()));
    control_->reloadFixture();
    expectAnswers();
}

// What the unit service serves: its finder and every unit of the fixture.
const char *const kUnitService[] = {
    "unitFinder", "unitless",   "metre",         "foot",        "kilometre",
    "decimetre",  "centimetre", "millimetre",    "inch",        "yard",
    "mile",       "radian",     "second",        "millisecond", "gramPerCubicCentimetre",
    "gram",       "percent",    "cubicMetre",    "squareMetre", "hertz",
    "pascal",     "celsius",    "metrePerSecond"};

// The unit service is started afresh between two reads of one connection:
// the units the library keeps (and hands out again without a request) name
// objects that no longer exist, so the server refuses the first read after
// the restart; the library finds the unit it sent gone, looks it up again
// and reads once more, and from then on hands out the new unit.
TEST_F(WellRestartTest, AfterTheUnitServiceRestartsTracesAreReadInTheUnitLookedUpAgain)
{
    using TraceData = qvl_WellLogTrace::TraceData;
    const auto findUnit = [&](const char *acronym) {
        std::size_t asked = 0;
        for (const QvlTestbed::Request &request : received("unitFinder", "findUnit"))
            asked += qvl_idl_test::argument(request, "acronym") == acronym;
        return asked;
    };
    const TraceData before = porosity_.getTraceData(qvl_Unit::getUnit("m"), qvl_WellLogTrace::ZMD);
    ASSERT_EQ(8u, before.index.values.size());
    ASSERT_EQ(1000.0f, before.index.values[0]);
    ASSERT_EQ(1003.5f, before.index.values[7]);
    ASSERT_EQ(2u, before.trace.values.size());
    ASSERT_EQ(8u, before.trace.values[0].size());
    ASSERT_EQ(0.31f, before.trace.values[0][2]);

    const struct {
        const char *name;
        std::function<TraceData()> read;
    } reads[] = {
        {"in a unit asked of the unit cache",
         [&] { return trace("porosity").getTraceData(qvl_Unit::getUnit("m"), qvl_WellLogTrace::ZMD); }},
        {"in the default unit", [&] { return trace("porosity").getTraceData(qvl_WellLogTrace::ZMD); }},
        {"in a unit the application kept",
         [&] { return trace("porosity").getTraceData(metre_, qvl_WellLogTrace::ZMD); }},
    };
    for (const auto &row : reads) {
        SCOPED_TRACE(row.name);
        for (const char *name : kUnitService)
            control_->restartObjectAnew(name);
        control_->clearJournal();

        const TraceData after = row.read();
        EXPECT_EQ("m", std::string(after.index.unit.getAcronym().value()));
        EXPECT_EQ("%", std::string(after.trace.unit.getAcronym().value()));
        EXPECT_TRUE(before.index.values == after.index.values);
        EXPECT_TRUE(before.trace.values == after.trace.values);
        // The refused read named a unit the service no longer knows; the
        // second named the metre it serves now.
        const auto sent = received("porosity", "getTraceData");
        ASSERT_EQ(2u, sent.size());
        EXPECT_EQ("other", qvl_idl_test::argument(sent[0], "unit"));
        EXPECT_EQ("m", qvl_idl_test::argument(sent[1], "unit"));
        EXPECT_EQ(1u, findUnit("m")) << "the metre is looked up once";

        // The unit cache now hands out the metre served now: the next read
        // of a new wrapper is made once, looking nothing up.
        control_->clearJournal();
        const TraceData again = trace("porosity").getTraceData(qvl_Unit::getUnit("m"), qvl_WellLogTrace::ZMD);
        EXPECT_EQ(before.index.values[7], again.index.values[7]);
        const auto once = received("porosity", "getTraceData");
        ASSERT_EQ(1u, once.size());
        EXPECT_EQ("m", qvl_idl_test::argument(once[0], "unit"));
        EXPECT_EQ(0u, findUnit("m"));
    }
}

} // namespace well_restart_test
} // namespace
