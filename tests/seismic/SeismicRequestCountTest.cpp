// The requests each sampled seismic member makes, read from the testbed's
// journal in order (accessor_fixture.json): the ones it must make and no
// more. References carry their type, so no member asks an object what it
// is (_is_a); a sample accessor makes its server-side accessor once and
// then only transfers.
#include "tests/support/AccessorTest.h"

#include "tests/support/RequestJournal.h"

#include <qvl/qvl_PostStack2dAccessor.h>
#include <qvl/qvl_PostStack3dPlaneAccessor.h>
#include <qvl/qvl_SeismicBinGridSystem.h>
#include <qvl/qvl_SeismicGeometry.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace seismic_request_count_test {

using qvl_test::Requests;

class SeismicRequestCountTest : public qvl_test::AccessorTest {
protected:
    static qvl_SeismicGeometry3d survey()
    {
        return fixtureObject<qvl_SeismicGeometry3d, EpiSeismic::SeismicGeometry3d>("survey");
    }
    static qvl_SeismicBinGridSystem timeGrid()
    {
        return fixtureObject<qvl_SeismicBinGridSystem, EpCoordinateService::SeismicBinGridSystem>("surveyTime");
    }

    Requests requestsOf(const std::function<void()> &call) { return qvl_test::requestsOf(control_.in(), call); }
};

TEST_F(SeismicRequestCountTest, DatasetSurveyAndBinGridMembersMakeTheirRequestsAndNoMore)
{
    const qvl_PostStack3d cube = volume("cubeFloat");
    const qvl_SeismicGeometry3d troll = survey();
    const qvl_SeismicBinGridSystem grid = timeGrid();
    const qvl_Unit seconds = qvl_Unit::getUnit("s");
    const struct {
        const char *member;
        std::function<void()> call;
        Requests requests;
    } cases[] = {
        {"getDatasetName", [&] { cube.getDatasetName(); }, {"cubeFloat.getDatasetName"}},
        {"getNumTraces", [&] { cube.getNumTraces(); }, {"cubeFloat.getNumTraces"}},
        {"getSeismicGeometry", [&] { cube.getSeismicGeometry(); }, {"cubeFloat.getSeismicGeometry"}},
        {"getZRange in the dataset's unit",
         [&] { cube.getZRange(qvl_Unit()); },
         {"cubeFloat.getZRange", "cubeFloat.getSampleRate"}},
        {"survey getName", [&] { troll.getName(); }, {"survey.getName"}},
        {"getNumInlines", [&] { troll.getNumInlines(); }, {"survey.getNumIJ"}},
        {"getSeismicBinGridTimeCS",
         [&] { troll.getSeismicBinGridTimeCS(); },
         {"survey.getAnnotationTimeCoordinateSystem"}},
        {"firstX", [&] { grid.firstX(); }, {"surveyTime._get_firstX"}},
        {"zPositiveUp", [&] { grid.zPositiveUp(); }, {"surveyTime._get_zPositiveUp"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(requestsOf(c.call), c.requests) << c.member;
    // In another unit, the dataset's own Z unit is asked once more for
    // converting the step; the units' own requests are theirs.
    Requests ofTheDataset;
    for (const std::string &request : requestsOf([&] { cube.getZRange(seconds); })) {
        if (request.rfind("cubeFloat.", 0) == 0)
            ofTheDataset.push_back(request);
    }
    EXPECT_EQ(ofTheDataset, (Requests{"cubeFloat.getZRange", "cubeFloat.getSampleRate", "cubeFloat.getZRange"}));
}

TEST_F(SeismicRequestCountTest, AnAccessorMakesItsServerSideAccessorOnceThenOnlyTransfers)
{
    const qvl_PostStack2d lineFloat = line("lineFloat");
    const qvl_PostStack3d cube = volume("cubeFloat");
    qvl_Array<unsigned int> two;
    two.addElement(4);
    two.addElement(5);

    // Made, each accessor reads what every transfer needs of its dataset.
    std::unique_ptr<qvl_PostStack2dTraceSetAccessor> traces;
    const Requests made = requestsOf([&] { traces = std::make_unique<qvl_PostStack2dTraceSetAccessor>(lineFloat); });
    EXPECT_EQ(made, (Requests{"lineFloat.getSampleDataType", "lineFloat.getStorageDataType", "lineFloat.getZRange",
                              "millisecond.specify", "lineFloat.getZRange", "lineFloat.getSampleRate"}));
    // The first transfer makes the server-side accessor; the next ones
    // only ask the window (its ends and its step) and transfer, one
    // request each here.
    EXPECT_EQ(requestsOf([&] { traces->getTraces(two); }),
              (Requests{"lineFloat.getZRange", "lineFloat.getSampleRate", "lineFloat.get2dAccessorFactory",
                        "*.createType", "*.getTraces"}));
    EXPECT_EQ(requestsOf([&] { traces->getTraces(two); }),
              (Requests{"lineFloat.getZRange", "lineFloat.getSampleRate", "*.getTraces"}));
    EXPECT_EQ(requestsOf([&] { traces->getTraceRange(0, 3); }),
              (Requests{"lineFloat.getZRange", "lineFloat.getSampleRate", "*.getTraceRange"}));
    EXPECT_EQ(requestsOf([&] { traces.reset(); }), (Requests{"*.destroy"}));

    qvl_PostStack3dPlaneAccessor planes(cube, qvl_INLINE);
    planes.getPlane(1000);
    EXPECT_EQ(requestsOf([&] { planes.getPlane(1002); }),
              (Requests{"*._get_order", "*._get_numU", "*._get_numV", "*.getPlane"}));
    // Split over rows (two of eight a request), each chunk narrows the
    // accessor's range and so has a server-side accessor of its own: the
    // one before goes as the next comes.
    qvl_PostStackAccessor::setBulkRequestSize(24);
    const Requests split = requestsOf([&] { planes.getPlane(1002); });
    EXPECT_EQ(std::count(split.begin(), split.end(), "*.getPlane"), 4);
    EXPECT_EQ(std::count(split.begin(), split.end(), "*.createType"), 4);
    EXPECT_EQ(std::count(split.begin(), split.end(), "*.destroy"), 4);
    for (const std::string &request : split)
        EXPECT_EQ(request.find("_is_a"), std::string::npos) << request;
}

TEST_F(SeismicRequestCountTest, ASplitSubVolumeKeepsItsServerSideAccessorForTheNextTransfer)
{
    // Each chunk of a sub-volume names its box in its request, so the
    // server-side accessor made for the whole box serves the next transfer
    // too: no destroy, factory or createType after the first.
    qvl_PostStackAccessor::setBulkRequestSize(192);
    qvl_PostStack3dSubVolumeAccessor boxes(volume("cubeFloat"));
    const Requests first = requestsOf([&] { boxes.getSubVolume(); });
    EXPECT_EQ(std::count(first.begin(), first.end(), "*.createType"), 1);
    const auto transfersOnly = [](const Requests &made) {
        for (const std::string &request : made) {
            EXPECT_EQ(request.find("createType"), std::string::npos) << request;
            EXPECT_EQ(request.find("destroy"), std::string::npos) << request;
            EXPECT_EQ(request.find("AccessorFactory"), std::string::npos) << request;
        }
    };
    const Requests again = requestsOf([&] { boxes.getSubVolume(); });
    EXPECT_EQ(std::count(again.begin(), again.end(), "*.getSubVolumeWithRanges"), 3);
    transfersOnly(again);
    const qvl_cppUtil::DataArray3d box = boxes.getSubVolume();
    const Requests written = requestsOf([&] { boxes.setSubVolume(box); });
    EXPECT_EQ(std::count(written.begin(), written.end(), "*.setSubVolumeWithRanges"), 3);
    transfersOnly(written);
    transfersOnly(requestsOf([&] { boxes.getSubVolume(); }));
}

} // namespace seismic_request_count_test
} // namespace
