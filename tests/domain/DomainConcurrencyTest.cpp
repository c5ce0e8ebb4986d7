// The domain wrappers under threads: eight application threads, each with
// wrappers and accessors of its own over the same remote well, log trace,
// volume and grid, read them round after round while another thread keeps
// changing both bulk request sizes (so transfers start whole or split
// under sizes that change between them) and another sends bore-list and
// GIS events that the multi-threaded handler delivers while the test's
// thread keeps replacing the listeners' callbacks. Every value read is the
// served one, every event reaches its listener once, and no callback is
// handed another's data. Built for ThreadSanitizer as well.
#include "tests/support/AccessorTest.h"
#include "tests/support/CallbackSwap.h"
#include "tests/support/DomainTest.h"

#include "foundation/Orb.h"
#include "util/LayerAny.h"

#include <qvl/cppUtil/DataArray2d.h>
#include <qvl/cppUtil/DataArray3d.h>
#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_EventHandler.h>
#include <qvl/qvl_GISFeatureSelectionEvent.h>
#include <qvl/qvl_Grid2dShape.h>
#include <qvl/qvl_PostStack3dPlaneAccessor.h>
#include <qvl/qvl_PostStackAccessor.h>
#include <qvl/qvl_Well.h>
#include <qvl/qvl_WellBoreList.h>
#include <qvl/qvl_WellBoreListDataChangedEvent.h>
#include <qvl/qvl_WellLogTrace.h>

#include <EpShape.hh>
#include <EpiWell.hh>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {
namespace domain_concurrency_test {

constexpr int kThreads = 8;
constexpr int kRounds = 10;
// Enough deliveries under each callback to show the swaps interleave with
// the dispatch; bounded in time by swapCallBacks.
constexpr int kLeastCalls = 20;

// The bulk sizes the changing thread cycles through: the volume's words
// (a plane of 96 samples, a sub-volume of 480) and the grids' values (1000
// a grid, 125 a thread's rows), each from a few lines a request to
// everything in one.
constexpr unsigned long kSeismicSizes[] = {13, 100, 250, 1048576};
constexpr unsigned long kGridSizes[] = {60, 250, 999, 1048576};

// What one application thread holds: wrappers made for it alone, and the
// rows of the written grid that are its own.
struct Own {
    qvl_Well well;
    qvl_WellLogTrace trace;
    qvl_PostStack3d volume;
    qvl_Grid2dShape grid;
    qvl_Grid2dShape written;
    unsigned int firstRow;
};

// Rows per thread of writtenGrid (40 rows of 25, as thousandGrid).
constexpr unsigned int kOwnRows = 5;

// Rounds of reads and writes through the thread's own wrappers and
// accessors; every value is checked against what the testbed serves.
void readRounds(Own &own)
{
    const qvl_PostStack3dPlaneAccessor planes(own.volume, qvl_INLINE);
    const qvl_PostStack3dSubVolumeAccessor boxes(own.volume);
    for (int round = 0; round < kRounds; ++round) {
        EXPECT_STREQ("Norway", own.well.getCountry().value());
        EXPECT_STREQ("1979-07-01 00:00:00", own.well.getSpudDate().toString().value());

        const qvl_WellLogTrace::TraceData data = own.trace.getTraceData(qvl_WellLogTrace::ZMD);
        ASSERT_EQ(8u, data.index.values.size());
        for (unsigned int i = 0; i < 8; ++i)
            EXPECT_FLOAT_EQ(1000.0f + 0.5f * static_cast<float>(i), data.index.values[i]);

        // Inline 1002 of cubeFloat: 8 crosslines of 12 samples.
        const qvl_cppUtil::DataArray2d plane = planes.getPlane(1002);
        ASSERT_EQ(8u, plane.numAxis1());
        ASSERT_EQ(12u, plane.numAxis2());
        for (unsigned int j = 0; j < 8; ++j)
            for (unsigned int k = 0; k < 12; ++k)
                ASSERT_EQ(qvl_test::servedBytes(DATA_TYPE_FLOAT, 2, j, k), qvl_test::sampleBytes(plane, j, k));

        const qvl_cppUtil::DataArray3d box = boxes.getSubVolume();
        ASSERT_EQ(5u, box.numAxis1());
        ASSERT_EQ(8u, box.numAxis2());
        ASSERT_EQ(12u, box.numAxis3());
        const auto *samples = static_cast<const unsigned char *>(box.rawStorage());
        std::uint64_t n = 0;
        for (unsigned int i = 0; i < 5; ++i)
            for (unsigned int j = 0; j < 8; ++j)
                for (unsigned int k = 0; k < 12; ++k, ++n)
                    ASSERT_EQ(qvl_test::servedBytes(DATA_TYPE_FLOAT, i, j, k),
                              std::string(reinterpret_cast<const char *>(samples + n * 4), 4));

        // The thread's own rows of writtenGrid, written (in chunks of whole
        // rows under the bulk size of the moment) and read back.
        // No value is 0, the null value the written values carry.
        const double base = 1e6 * own.firstRow + 1e3 * round + 0.5;
        const qvl_cppUtil_DataArray2dTypeOf<double> mine = [&] {
            qvl_cppUtil_DataArray2dTypeOf<double> array(kOwnRows, 25);
            for (unsigned int r = 0; r < kOwnRows; ++r)
                for (unsigned int c = 0; c < 25; ++c)
                    array.set(r, c, base + 25.0 * r + c);
            return array;
        }();
        own.written.setValuesGridSubset("z", qvl_Grid2dValues(mine), own.firstRow, own.firstRow + kOwnRows - 1, 0, 24,
                                        qvl_Unit());
        const qvl_Grid2dValues back = own.written.getValuesGridSubset("z", own.firstRow, own.firstRow + kOwnRows - 1, 0,
                                                                      24, 1, 1, qvl_Unit(), DATA_TYPE_DOUBLE);
        ASSERT_EQ(kOwnRows, back.values.numAxis1());
        ASSERT_EQ(25u, back.values.numAxis2());
        const qvl_cppUtil_DataArray2dTypeOf<double> read(back.values);
        for (unsigned int r = 0; r < kOwnRows; ++r)
            for (unsigned int c = 0; c < 25; ++c)
                ASSERT_EQ(base + 25.0 * r + c, read.get(r, c)) << r << "," << c;

        // thousandGrid: 40 rows of 25, z = 1000 · row + column.
        const qvl_Grid2dValues values = own.grid.getValues("z", qvl_Unit(), DATA_TYPE_DOUBLE);
        ASSERT_EQ(40u, values.values.numAxis1());
        ASSERT_EQ(25u, values.values.numAxis2());
        const qvl_cppUtil_DataArray2dTypeOf<double> z(values.values);
        for (unsigned int r = 0; r < 40; ++r)
            for (unsigned int c = 0; c < 25; ++c)
                ASSERT_EQ(1000.0 * r + c, z.get(r, c)) << r << "," << c;
    }
}

// A bore-list listener and a GIS listener that count what their handlers
// received.
class BoreListCounter : public qvl_WellBoreListDataChangedEventListener {
public:
    using qvl_WellBoreListDataChangedEventListener::qvl_WellBoreListDataChangedEventListener;
    ~BoreListCounter() override { leaveChannel(); }
    void handleWellBoreListDataChangedEvent(const qvl_WellBoreListDataChangedEvent &) override { ++handled; }
    std::atomic<int> handled{0};
};

class GISCounter : public qvl_GISFeatureSelectionEventListener {
public:
    using qvl_GISFeatureSelectionEventListener::qvl_GISFeatureSelectionEventListener;
    void handleGISFeatureSelectionEvent(const qvl_GISFeatureSelectionEvent &event) override
    {
        if (event.getPointLayers().size() == 1 && event.getPointLayers()[0].getName() == "selected")
            ++handled;
    }
    std::atomic<int> handled{0};
};

qvl_test::CallbackTally boreFirst, boreSecond, gisFirst, gisSecond;

class DomainConcurrencyTest : public qvl_test::DomainTest {
protected:
    void SetUp() override
    {
        DomainTest::SetUp();
        qvl_util::prepareAnyCopies();
        seismicBulk_ = qvl_PostStackAccessor::getBulkRequestSize();
        gridBulk_ = qvl_Grid2dShape::getBulkRequestSize();
    }
    void TearDown() override
    {
        // The bulk sizes are process-wide: left as they were found.
        qvl_PostStackAccessor::setBulkRequestSize(seismicBulk_);
        qvl_Grid2dShape::setBulkRequestSize(gridBulk_);
        DomainTest::TearDown();
    }

    static Own own(unsigned int thread)
    {
        return Own{fixtureObject<qvl_Well, EpiWell::Well>("wellA"),
                   fixtureObject<qvl_WellLogTrace, EpiWell::WellLogTrace>("porosity"),
                   fixtureObject<qvl_PostStack3d, EpiSeismic::PostStack3d>("cubeFloat"),
                   fixtureObject<qvl_Grid2dShape, EpShape::Grid2d>("thousandGrid"),
                   fixtureObject<qvl_Grid2dShape, EpShape::Grid2d>("writtenGrid"),
                   thread * kOwnRows};
    }

private:
    unsigned long seismicBulk_ = 0;
    unsigned long gridBulk_ = 0;
};

TEST_F(DomainConcurrencyTest, EightThreadsReadWhileBulkSizesChangeAndCallbacksAreReplacedDuringDelivery)
{
    boreFirst.reset();
    boreSecond.reset();
    gisFirst.reset();
    gisSecond.reset();
    std::vector<Own> owned;
    for (int t = 0; t < kThreads; ++t)
        owned.push_back(own(static_cast<unsigned int>(t)));
    const qvl_WellBoreList producers = fixtureObject<qvl_WellBoreList, EpiWell::WellBoreList>("producers");
    const qvl_WellBore joining = fixtureObject<qvl_WellBore, EpiWell::WellBore>("boreA2");

    BoreListCounter boreList(session());
    boreList.registerListener();
    GISCounter gis(session());
    gis.registerListener();
    qvl_MTEventHandler handler;
    handler.start();

    std::atomic<int> readersLeft{kThreads};
    std::atomic<bool> sending{true};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            readRounds(owned[t]);
            --readersLeft;
        });
    }
    // Both bulk sizes change between and during the transfers.
    std::atomic<int> changes{0};
    threads.emplace_back([&] {
        for (std::size_t n = 0; readersLeft > 0; ++n, ++changes) {
            qvl_PostStackAccessor::setBulkRequestSize(kSeismicSizes[n % std::size(kSeismicSizes)]);
            qvl_Grid2dShape::setBulkRequestSize(kGridSizes[(n / 2) % std::size(kGridSizes)]);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // Events for the handler to deliver: a bore joins and leaves the list,
    // a GIS selection goes out on the session's channel.
    std::atomic<int> boreEvents{0};
    std::atomic<int> gisEvents{0};
    std::thread sender([&] {
        qvl_EventChannel channel = session().getEventChannel();
        qvl_PointLayerArray layers(1);
        layers.set(0, qvl_PointLayer("selected", qvl_CoordSystem(), qvl_Array<qvl_PointFeature>()));
        const qvl_GISFeatureSelectionEvent selection(layers, qvl_PolylineLayerArray(), qvl_PolygonalArea2dLayerArray(),
                                                     "map window");
        // Bounded: at most this many rounds however long the swaps take.
        for (int round = 0; round < 400 && sending; ++round) {
            qvl_WellBoreList list(producers);
            list.addBore(joining);
            list.removeBore(joining);
            boreEvents += 2;
            channel.send(selection);
            ++gisEvents;
        }
    });
    // Both listeners' callbacks replaced, over and over, while the handler
    // delivers to them; each stays a moment, which leaves the handler and
    // the readers a core to run on.
    const auto pause = [] { std::this_thread::sleep_for(std::chrono::microseconds(300)); };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((boreFirst.calls < kLeastCalls || boreSecond.calls < kLeastCalls || gisFirst.calls < kLeastCalls ||
            gisSecond.calls < kLeastCalls) &&
           std::chrono::steady_clock::now() < until) {
        boreList.setCallBack(&qvl_test::countInto<qvl_WellBoreListDataChangedEvent, boreFirst>, &boreFirst);
        gis.setCallBack(&qvl_test::countInto<qvl_GISFeatureSelectionEvent, gisFirst>, &gisFirst);
        pause();
        boreList.setCallBack(nullptr, nullptr);
        gis.setCallBack(nullptr, nullptr);
        boreList.setCallBack(&qvl_test::countInto<qvl_WellBoreListDataChangedEvent, boreSecond>, &boreSecond);
        gis.setCallBack(&qvl_test::countInto<qvl_GISFeatureSelectionEvent, gisSecond>, &gisSecond);
        pause();
    }
    sending = false;
    sender.join();
    for (std::thread &thread : threads)
        thread.join();

    const auto drained = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((boreList.handled < boreEvents || gis.handled < gisEvents) && std::chrono::steady_clock::now() < drained)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    handler.stop(true);

    EXPECT_GT(changes.load(), 0);
    EXPECT_EQ(boreEvents.load(), boreList.handled.load());
    EXPECT_EQ(gisEvents.load(), gis.handled.load());
    EXPECT_GE(boreFirst.calls, kLeastCalls);
    EXPECT_GE(boreSecond.calls, kLeastCalls);
    EXPECT_GE(gisFirst.calls, kLeastCalls);
    EXPECT_GE(gisSecond.calls, kLeastCalls);
    for (const qvl_test::CallbackTally *tally : {&boreFirst, &boreSecond, &gisFirst, &gisSecond})
        EXPECT_EQ(0, tally->foreign);
}

} // namespace domain_concurrency_test
} // namespace
