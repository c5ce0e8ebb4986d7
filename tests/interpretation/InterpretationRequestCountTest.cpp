// The requests each sampled interpretation and shape member makes, read
// from the testbed's journal in order (grid_fixture.json): the ones it must
// make and no more; no member asks an object what it is (_is_a), and a
// shape handed out by a representation costs no request.
#include "tests/support/InterpretationTest.h"
#include "tests/support/RequestJournal.h"

#include <qvl/qvl_FaultPolylineSet.h>
#include <qvl/qvl_Grid2dShape.h>
#include <qvl/qvl_HorizonGrid2d.h>
#include <qvl/qvl_PolylineSetShape.h>

#include <EpShape.hh>

#include <functional>
#include <string>
#include <vector>

namespace {
namespace interpretation_request_count_test {

using qvl_test::Requests;

class InterpretationRequestCountTest : public qvl_test::InterpretationTest {
protected:
    void TearDown() override
    {
        qvl_Grid2dShape::setBulkRequestSize(1048576);
        InterpretationTest::TearDown();
    }
    Requests requestsOf(const std::function<void()> &call) { return qvl_test::requestsOf(control_.in(), call); }
};

TEST_F(InterpretationRequestCountTest, EachSampledMemberMakesItsRequestsAndNoMore)
{
    const qvl_EarthModel model = earthModel("EM");
    qvl_Feature top = feature("H1");
    const qvl_FaultPolylineSet faults = fixtureObject<qvl_FaultPolylineSet, EpiInterpretation::FaultPolylineSet>("FPS");
    const qvl_HorizonGrid2d horizonGrid = fixtureObject<qvl_HorizonGrid2d, EpiInterpretation::HorizonGrid2d>("HG");
    const qvl_PolylineSetShape sticks = fixtureObject<qvl_PolylineSetShape, EpShape::PolylineSet>("sticks");
    const qvl_Grid2dShape small = fixtureObject<qvl_Grid2dShape, EpShape::Grid2d>("smallGrid");
    const qvl_CoordSystem time = system("bingrid:troll:time");
    const qvl_EarthModel sameModel = earthModel("EM");
    const qvl_EarthModel shallow = earthModel("shallowModel");
    qvl_Array<qvl_EarthModel> one;
    one.addElement(model);
    qvl_Array<qvl_EarthModel> two = one;
    two.addElement(shallow);
    const struct {
        const char *member;
        std::function<void()> call;
        Requests requests;
    } cases[] = {
        {"EarthModel::getName", [&] { model.getName(); }, {"EM.getName"}},
        // Two models compare by their ids, one asked of each.
        {"EarthModel::operator==", [&] { EXPECT_TRUE(model == sameModel); }, {"EM._get_id", "EM._get_id"}},
        {"EarthModel::operator<", [&] { static_cast<void>(model < shallow); }, {"shallowModel._get_id", "EM._get_id"}},
        {"arrays of models of different sizes", [&] { EXPECT_FALSE(one == two); }, {}},
        {"EarthModel::getPrimaryDomain", [&] { model.getPrimaryDomain(); }, {"EM.getPrimaryDomain"}},
        {"EarthModel::getFeatures", [&] { model.getFeatures("Horizon"); }, {"EM.getFeatures"}},
        {"EarthModel::getProject", [&] { model.getProject(); }, {"EM.getProject"}},
        {"Feature::getName", [&] { top.getName(); }, {"H1.getName"}},
        {"Feature::setColor", [&] { top.setColor(qvl_Color(1, 2, 3)); }, {"H1.setColor"}},
        // A segment picked on a survey names it by the survey's key text,
        // asked of the survey: seg-1 and seg-2 are, seg-3 is not.
        {"FaultPolylineSet::getSegmentOrigins",
         [&] { faults.getSegmentOrigins(); },
         {"FPS.getSegmentOrigins", "survey._get_keyString", "survey._get_keyString"}},
        {"FaultPolylineSet::getSegments",
         [&] { faults.getSegments(time); },
         {"FPS.getSegments", "survey._get_keyString", "survey._get_keyString"}},
        {"FaultPolylineSet::getPolylineSetShape", [&] { faults.getPolylineSetShape(); }, {}},
        {"HorizonGrid2d::getGrid2dShape", [&] { horizonGrid.getGrid2dShape(); }, {}},
        {"PolylineSetShape::getNumPolylines", [&] { sticks.getNumPolylines(); }, {"sticks.getNumPolylines"}},
        {"PolylineSetShape::getPolylines", [&] { sticks.getPolylines(time); }, {"sticks.getPolylines"}},
        {"Grid2dShape::getNumRows", [&] { small.getNumRows(); }, {"smallGrid.getDimension"}},
        {"Grid2dShape::getValues, whole",
         [&] { small.getValues("z", qvl_Unit(), DATA_TYPE_DOUBLE); },
         {"smallGrid.getDimension", "smallGrid.getDimension", "smallGrid.getGridOrder", "smallGrid.getValues"}},
        {"Grid2dShape::getValuesGridSubset",
         [&] { small.getValuesGridSubset("z", 0, 1, 0, 1, 1, 1, qvl_Unit(), DATA_TYPE_DOUBLE); },
         {"smallGrid.getDimension", "smallGrid.getDimension", "smallGrid.getGridOrder",
          "smallGrid.createSubsetGridAccessor", "smallGrid.getGridOrder", "*.getValues", "*.destroy"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(requestsOf(c.call), c.requests) << c.member;

    // In chunks (11 x 7 at 30 values a request: 4, 4 and 3 rows), each
    // chunk is one exchange of four requests.
    qvl_Grid2dShape::setBulkRequestSize(30);
    Requests chunked{"smallGrid.getDimension", "smallGrid.getDimension", "smallGrid.getGridOrder"};
    for (int chunk = 0; chunk < 3; ++chunk)
        chunked.insert(chunked.end(),
                       {"smallGrid.createSubsetGridAccessor", "smallGrid.getGridOrder", "*.getValues", "*.destroy"});
    EXPECT_EQ(requestsOf([&] { small.getValues("z", qvl_Unit(), DATA_TYPE_DOUBLE); }), chunked);
}

} // namespace interpretation_request_count_test
} // namespace
