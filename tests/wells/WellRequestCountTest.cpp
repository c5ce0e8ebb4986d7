// The requests each sampled member of the wells, bores, lists, traces,
// picks and velocities sends, read from the testbed's journal in order:
// what the member needs and nothing more (no _is_a for references whose
// type the reply carries, no probe twice, a path read to its end and its
// iterator given back). Each member runs once first, so that the
// process-wide caches it fills (units, coordinate systems) are warm and
// the journal shows the member's own requests.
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

#include <functional>
#include <string>
#include <vector>

namespace {
namespace well_request_count_test {

using Journal = std::vector<std::string>;

struct Row {
    const char *name;
    std::function<void()> call;
    Journal expected; // "target.operation", unnamed objects with an empty target
};

class WellRequestCountTest : public qvl_test::WellTest {
protected:
    // Each row's call, warm, sends exactly its journal.
    void expectJournals(const std::vector<Row> &rows)
    {
        for (const Row &row : rows) {
            SCOPED_TRACE(row.name);
            row.call();
            control_->clearJournal();
            row.call();
            EXPECT_EQ(row.expected, journal());
        }
    }
};

TEST_F(WellRequestCountTest, WellsAndBoresAskWhatTheirMembersNeed)
{
    const qvl_CoordSystem utm31 = system("utm31");
    const qvl_Well wellA = well("wellA");
    const qvl_Well wellB = well("wellB");
    const qvl_WellBore boreA1 = bore("boreA1");
    const qvl_Project troll = domainProject();
    expectJournals({
        {"a well's text", [&] { wellA.getCountry(); }, {"wellA.getCountry"}},
        {"two wells compared, the other first", [&] { (void)(wellA == wellB); }, {"wellB._get_id", "wellA._get_id"}},
        // The answer's unit is read by its acronym; feet are converted here.
        {"a water depth in another unit",
         [&] { wellA.getWaterDepth(unit("ft")); },
         {"wellA.getWaterDepth", "metre._get_acronym"}},
        // The entity query's own road (the project's session and set, its
        // name, its data server's query manager), one evaluation, and no
        // _is_a for the wells found: their references carry their type.
        {"the wells of a project",
         [&] { qvl_Well::getWellsInProject(troll); },
         {"domainProject._get_owner", "domainSession._get_projects", "domainProject.getName",
          "domainProject._get_server", "northServer.getLocalFactoryFinder", "northFinder.find_factories",
          "northQueries.evaluate"}},
        {"a well's bores", [&] { qvl_WellBore::getWellBoresOfWell(wellA); }, {"wellA.getBores"}},
        {"a well's text written",
         [&] {
             qvl_Well changed = wellA;
             changed.setCountry("Norway");
         },
         {"wellA.setCountry"}},
        {"a bore's well", [&] { boreA1.getWell(); }, {"boreA1.getWell"}},
        // The depths' unit is found by its acronym; the system is sent as
        // it is, without asking whether it is in time.
        {"a bore's locations",
         [&] {
             boreA1.getLocation(quantities("m", {500.0f, 1500.0f}), utm31);
         },
         {"unitFinder.findUnit", "boreA1.getLocation"}},
        // The time path first, then whether the system is in time, then the
        // points as in depth.
        {"a bore's time path through a velocity",
         [&] { boreA1.getPath(velocity("checkshot"), system("surveyTime")); },
         {"boreA1.createTimePath", "surveyTime._get_coordUnit3", "millisecond._get_acronym", "millisecond.isEquivalent",
          "._get_numPoints", ".getAllPoints", ".getNextNPointsSetToNext", ".getNextNPointsSetToNext", ".destroy"}},
        {"a bore's traces", [&] { boreA1.getLogTraces(); }, {"boreA1.getLogTraces"}},
        {"a bore's depth in another unit",
         [&] { boreA1.getTotalDepth(unit("ft")); },
         {"boreA1.getTotalDepth", "metre._get_acronym"}},
        // Whether the system is in time (its third axis's unit), then the
        // path: its count, seven points three a reply, the iterator read
        // while it has more and given back.
        {"a bore's path",
         [&] { boreA1.getPath(utm31); },
         {"utm31._get_coordUnit3", "metre._get_acronym", "metre.isEquivalent", "boreA1.createPath", "._get_numPoints",
          ".getAllPoints", ".getNextNPointsSetToNext", ".getNextNPointsSetToNext", ".destroy"}},
        // Three points, all in the first reply: the iterator is only given
        // back.
        {"a short path",
         [&] { bore("sideBore").getPath(utm31); },
         {"utm31._get_coordUnit3", "metre._get_acronym", "metre.isEquivalent", "sideBore.createPath", "._get_numPoints",
          ".getAllPoints", ".destroy"}},
    });
}

TEST_F(WellRequestCountTest, ListsTracesPicksAndVelocitiesAskWhatTheirMembersNeed)
{
    const qvl_WellBoreList producers = list("producers");
    const qvl_WellLogTrace porosity = trace("porosity");
    const qvl_WellLogTrace gammaRay = trace("gammaRay");
    const qvl_WellPick top = pick("topReservoir");
    const qvl_WellVelocity checkshot = velocity("checkshot");
    expectJournals({
        {"a list's bores", [&] { producers.getBores(); }, {"producers.getBores"}},
        {"a list's name", [&] { producers.getName(); }, {"producers.getName"}},
        // The index's and the values' units are read by their acronyms.
        {"a trace's samples",
         [&] { porosity.getTraceData(unit("m"), qvl_WellLogTrace::ZMD); },
         {"porosity.getTraceData", "metre._get_acronym", "percent._get_acronym"}},
        {"two traces compared", [&] { (void)(porosity == gammaRay); }, {"gammaRay._get_id", "porosity._get_id"}},
        {"a pick's bore", [&] { top.getBore(); }, {"topReservoir.getBore"}},
        {"a velocity's table",
         [&] { checkshot.getVelocityData(unit("ms"), unit("m"), unit("m/s")); },
         {"checkshot.getVelocityData"}},
        {"a velocity's anisotropy", [&] { checkshot.getAnisotropy(); }, {"checkshot.getAnisotropy"}},
        {"a velocity's table written",
         [&] {
             qvl_WellVelocity changed = checkshot;
             changed.setVelocityData(checkshot.getVelocityData(unit("ms"), unit("m"), unit("m/s")));
         },
         // Each of the five columns' units found by its acronym.
         {"checkshot.getVelocityData", "unitFinder.findUnit", "unitFinder.findUnit", "unitFinder.findUnit",
          "unitFinder.findUnit", "unitFinder.findUnit", "checkshot.setVelocityData"}},
        {"a trace's samples written",
         [&] {
             qvl_WellLogTrace changed = porosity;
             changed.setTraceData(porosity.getTraceData(unit("m"), qvl_WellLogTrace::ZMD));
         },
         {"porosity.getTraceData", "metre._get_acronym", "percent._get_acronym", "unitFinder.findUnit",
          "unitFinder.findUnit", "porosity.setTraceData"}},
        {"a list's bore added and removed",
         [&] {
             qvl_WellBoreList changed = producers;
             changed.addBore(bore("boreA2"));
             changed.removeBore(bore("boreA2"));
         },
         {"producers.addBore", "producers.removeBore"}},
    });
}

} // namespace well_request_count_test
} // namespace
