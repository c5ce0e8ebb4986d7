// The domain wrappers' attribute reads and a bore's path, beside the raw
// omniORB stub calls of the same remote work and, for the path, the testbed
// probe's one-way transfer of the same bytes. Rows pair as in
// HotPathBench.cpp: `<Row>_Lib` (the wrapper), `<Row>_Raw` (the raw stub
// calls the wrapper makes) and `<Row>_Ref` (the reference the ratio is
// taken against: the raw stub for an attribute, the one-way transfer for
// bulk). bench/ratios.sh runs them on testbeds of their own
// (QVL_TESTBED_DIR): the well, dataset and path rows on
// domain/domain_bench_fixture.json, the horizon row on
// shapes/grid_bench_fixture.json. Wall-clock time: the work runs in the
// testbed and on the ORB's threads.
//
// WellCountry: qvl_Well::getCountry of "wellA". DatasetName:
// qvl_SeismicDataset::getDatasetName of "volFloat". HorizonName:
// qvl_Horizon::getName of "H1". BorePath/<points>: qvl_WellBore::getPath of
// "pathBore" in its own system after its stations were replaced by
// `points` stations (the polyline made, its point count and all its points
// read); the raw stub makes the same requests and copies the points into a
// buffer it reuses; the reference hands out the same points' bytes as
// doubles.
#include "tests/support/WellBench.h"

#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_Horizon.h>
#include <qvl/qvl_SeismicDataset.h>
#include <qvl/qvl_Well.h>
#include <qvl/qvl_WellBore.h>

#include <EpGeometry.hh>
#include <EpiInterpretation.hh>
#include <EpiSeismic.hh>
#include <EpiWell.hh>
#include <QvlTestbed.hh>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using qvl_bench::column;
using qvl_bench::connectToTestbed;
using qvl_bench::wrapperOf;

void check(benchmark::State &state, bool good, const char *what)
{
    if (!good)
        state.SkipWithError(what);
}

// ---- Attribute reads: one request each ----

void WellCountry_Lib(benchmark::State &state)
{
    const qvl_Well well = wrapperOf<qvl_Well, EpiWell::Well>("wellA");
    for (auto _ : state) {
        const qvl_cppUtil::String country = well.getCountry();
        benchmark::DoNotOptimize(country.value());
    }
}

void WellCountry_Ref(benchmark::State &state)
{
    EpiWell::Well_var well = qvl_testbed_client::object<EpiWell::Well>("wellA");
    for (auto _ : state) {
        CORBA::String_var country = well->getCountry();
        benchmark::DoNotOptimize(country.in());
    }
}

void DatasetName_Lib(benchmark::State &state)
{
    const qvl_SeismicDataset dataset = wrapperOf<qvl_SeismicDataset, EpiSeismic::PostStack3d>("volFloat");
    for (auto _ : state) {
        const qvl_cppUtil::String name = dataset.getDatasetName();
        benchmark::DoNotOptimize(name.value());
    }
}

void DatasetName_Ref(benchmark::State &state)
{
    EpiSeismic::PostStack3d_var dataset = qvl_testbed_client::object<EpiSeismic::PostStack3d>("volFloat");
    for (auto _ : state) {
        CORBA::String_var name = dataset->getDatasetName();
        benchmark::DoNotOptimize(name.in());
    }
}

void HorizonName_Lib(benchmark::State &state)
{
    const qvl_Horizon horizon = wrapperOf<qvl_Horizon, EpiInterpretation::Horizon>("H1");
    for (auto _ : state) {
        const qvl_cppUtil::String name = horizon.getName();
        benchmark::DoNotOptimize(name.value());
    }
}

void HorizonName_Ref(benchmark::State &state)
{
    EpiInterpretation::Horizon_var horizon = qvl_testbed_client::object<EpiInterpretation::Horizon>("H1");
    for (auto _ : state) {
        CORBA::String_var name = horizon->getName();
        benchmark::DoNotOptimize(name.in());
    }
}

BENCHMARK(WellCountry_Lib)->UseRealTime();
BENCHMARK(WellCountry_Ref)->UseRealTime();
BENCHMARK(DatasetName_Lib)->UseRealTime();
BENCHMARK(DatasetName_Ref)->UseRealTime();
BENCHMARK(HorizonName_Lib)->UseRealTime();
BENCHMARK(HorizonName_Ref)->UseRealTime();

// ---- A bore's path ----

// The fixture's bore holding `n` stations (replaced through the stub).
EpiWell::WellBore_ptr boreWith(CORBA::ULong n)
{
    EpiWell::WellBore_var bore = qvl_testbed_client::object<EpiWell::WellBore>("pathBore");
    EpiWell::WellBore::PathData stations;
    stations.md = column(n, "metre", 0.0f, 1.0f);
    stations.tvd = column(n, "metre", 0.0f, 0.75f);
    stations.xoffset = column(n, "metre", 0.0f, 0.5f);
    stations.yoffset = column(n, "metre", 0.0f, 0.25f);
    stations.time = column(n, "millisecond", 0.0f, 0.5f);
    bore->setBoreData(stations);
    return bore._retn();
}

void BorePath_Lib(benchmark::State &state)
{
    const auto n = static_cast<CORBA::ULong>(state.range(0));
    connectToTestbed();
    EpiWell::WellBore_var loaded = boreWith(n);
    const qvl_WellBore bore(qvl_RemoteAccess::stubOf(loaded.in()), true);
    const qvl_CoordSystem own;
    for (auto _ : state) {
        const qvl_CoordinateArray path = bore.getPath(own);
        check(state, path.points.size() == n, "short path");
        benchmark::DoNotOptimize(&path);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * n * 3 * 8);
}

// The raw stub making the library's requests (createPath, the point
// count, getAllPoints; the iterator destroyed should one come), the points
// copied once into a buffer made before the loop and reused, as an
// application calling the stubs itself keeps its buffer.
void BorePath_Raw(benchmark::State &state)
{
    const auto n = static_cast<CORBA::ULong>(state.range(0));
    EpiWell::WellBore_var bore = boreWith(n);
    const EpCoordinateService::System_ptr own = EpCoordinateService::System::_nil();
    std::vector<EpTypes::Point> kept(n);
    for (auto _ : state) {
        EpGeometry::Polyline_var path = bore->createPath(own);
        const CORBA::ULong count = path->numPoints();
        EpCoordinateService::Coordinates_var points;
        EpGeometry::PointSetIterator_var rest;
        path->getAllPoints(own, count, points.out(), rest.out());
        if (!CORBA::is_nil(rest.in()))
            rest->destroy();
        const bool whole = points->points.length() == n;
        check(state, whole, "short path");
        if (!whole)
            break;
        std::memcpy(static_cast<void *>(kept.data()), points->points.get_buffer(), n * sizeof(EpTypes::Point));
        benchmark::DoNotOptimize(kept.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * n * 3 * 8);
}

void BorePath_Ref(benchmark::State &state)
{
    const auto n = static_cast<CORBA::ULong>(state.range(0));
    QvlTestbed::Probe_var probe = qvl_testbed_client::object<QvlTestbed::Probe>("probe");
    for (auto _ : state) {
        EpTypes::DataSequence_var values = probe->handOut(EpTypes::DOUBLE_TYPE, 3 * n);
        check(state, values->doubleValues().length() == 3 * n, "short reply");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * n * 3 * 8);
}

// 6,250 and 100,000 points: 16 times apart, so the growth shows.
BENCHMARK(BorePath_Lib)->Arg(6250)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BorePath_Raw)->Arg(6250)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BorePath_Ref)->Arg(6250)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
