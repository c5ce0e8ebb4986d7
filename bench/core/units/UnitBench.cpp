// Unit conversion and unit lookup beside the plain code they stand for.
// Rows pair as in HotPathBench.cpp (`<Row>_Lib` against `<Row>_Ref`);
// bench/ratios.sh prints their ratios.
//
// No unit service is needed: the factors of m -> ft are put into the
// library's factor cache through its test seam, and the cached unit holds
// a reference to an object that is never called. Both rows then run exactly
// the code a cached conversion or lookup runs in an application.
#include "core/units/UnitCaches.h"
#include "foundation/Orb.h"
#include "foundation/RemoteAccess.h"

#include <qvl/qvl_Quantity.h>
#include <qvl/qvl_Unit.h>

#include <EpUnitOfMeasureService.hh>

#include <benchmark/benchmark.h>

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr unsigned int kValues = 1000000;

// A unit known by its acronym only: conversions between cached pairs use
// nothing else.
class AcronymOnly : public qvl_Unit {
public:
    explicit AcronymOnly(const char *acronym) : qvl_Unit(qvl_cppUtil::String(acronym)) {}
};

const qvl_UnitFactors &metresToFeet()
{
    static const qvl_UnitFactors factors("m", "ft", 0, 1 / 0.3048, 1, 0);
    static const bool kept = (qvl_UnitCaches::keepFactors(factors), true);
    (void)kept;
    return factors;
}

qvl_Array<double> metres()
{
    qvl_Array<double> values(kValues);
    for (unsigned int i = 0; i < kValues; ++i)
        values.set(i, i * 0.001);
    return values;
}

void UnitConvert_Lib(benchmark::State &state)
{
    metresToFeet();
    const qvl_Unit ft = AcronymOnly("ft");
    const qvl_DoubleQuantities source(AcronymOnly("m"), metres());
    for (auto _ : state) {
        qvl_DoubleQuantities feet = ft.transform(source);
        benchmark::DoNotOptimize(feet.values[kValues - 1]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(UnitConvert_Lib)->Arg(kValues);

void UnitConvert_Ref(benchmark::State &state)
{
    const qvl_UnitFactors &f = metresToFeet();
    std::vector<double> source(kValues);
    for (unsigned int i = 0; i < kValues; ++i)
        source[i] = i * 0.001;
    for (auto _ : state) {
        const double a = f.getA(), b = f.getB(), c = f.getC(), d = f.getD();
        std::vector<double> feet(kValues);
        for (unsigned int i = 0; i < kValues; ++i)
            feet[i] = (a + b * source[i]) / (c + d * source[i]);
        benchmark::DoNotOptimize(feet[kValues - 1]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(UnitConvert_Ref)->Arg(kValues);

// A unit with a reference of the process ORB, as the unit cache keeps them.
qvl_Unit referencedUnit()
{
    qvl_util::setConnectionArgs(qvl_cppUtil_Array<qvl_cppUtil::String>());
    CORBA::Object_var object = qvl_util::getOrb()->string_to_object("corbaloc::127.0.0.1:9/unit");
    EpUnitOfMeasureService::Unit_var unit = EpUnitOfMeasureService::Unit::_unchecked_narrow(object.in());
    return qvl_Unit("m", "metre", "SI unit of length", qvl_RemoteAccess::stubOf(unit.in()), true);
}

void UnitGet_Lib(benchmark::State &state)
{
    qvl_UnitCaches::addUnit(referencedUnit());
    for (auto _ : state) {
        qvl_Unit unit = qvl_Unit::getUnit("m");
        benchmark::DoNotOptimize(unit);
    }
}
BENCHMARK(UnitGet_Lib);

// The same lookup in a standard map under a lock, copying the unit out.
void UnitGet_Ref(benchmark::State &state)
{
    std::mutex mutex;
    std::unordered_map<std::string, qvl_Unit> units;
    units.emplace("m", referencedUnit());
    for (auto _ : state) {
        std::lock_guard<std::mutex> lock(mutex);
        qvl_Unit unit = units.find("m")->second;
        benchmark::DoNotOptimize(unit);
    }
}
BENCHMARK(UnitGet_Ref);

} // namespace
