// Units against the testbed's unit service: what each call asks of the
// service (counted by Control), the two caches, conversions in bulk, the
// failures word for word, unit measures and measure sets, and several
// threads converting through the caches at once.
#include "tests/support/InAny.h"
#include "tests/support/PublicFailure.h"

#include "TestbedClient.h"
#include "core/units/UnitCaches.h"
#include "foundation/Orb.h"
#include "foundation/RemoteAccess.h"

#include <qvl/qvl_Quantity.h>
#include <qvl/qvl_Unit.h>
#include <qvl/qvl_UnitMeasure.h>
#include <qvl/qvl_UnitMeasureSet.h>
#include <qvl/qvl_Well.h>

#include <EpUnitOfMeasureService.hh>
#include <QvlTestbed.hh>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {
namespace unit_test {

using qvl_test::Failure;
using qvl_test::failureOf;

std::string text(const qvl_cppUtil::String &s)
{
    return s.value() ? s.value() : "";
}

class UnitTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The shared server is found at the testbed's address.
        ::setenv("QVL_HOST", "127.0.0.1", 1);
        ::setenv("QVL_PORT", std::to_string(qvl_testbed_client::port()).c_str(), 1);
        for (const char *name : {"OSAGENT_ADDR", "OSAGENT_PORT", "QVL_SHAREDSERVER_IOR", "QVL_HOME"})
            ::unsetenv(name);
        // The library's own settings only: among them the per-thread
        // deadlines that the requests made under the factor lock rely on.
        qvl_util::setConnectionArgs(qvl_cppUtil_Array<qvl_cppUtil::String>());
        qvl_util::getOrb();
        control_ = qvl_testbed_client::control();
    }

    // Requests the testbed received for `operation` (every operation when
    // empty) by any object since the last clear.
    CORBA::ULong requests(const char *operation = "") { return control_->requestCount("", operation); }
    void clearRequests() { control_->clearJournal(); }

    // Requests of `operation` naming `acronym` (findUnit's argument).
    CORBA::ULong asked(const char *operation, const char *acronym)
    {
        QvlTestbed::RequestSeq_var all = control_->journal();
        CORBA::ULong count = 0;
        for (CORBA::ULong i = 0; i < all->length(); ++i) {
            const QvlTestbed::Request &request = all[i];
            if (std::string(request.operation.in()) != operation)
                continue;
            for (CORBA::ULong a = 0; a < request.arguments.length(); ++a)
                count += std::string(request.arguments[a].value.in()) == acronym;
        }
        return count;
    }

    QvlTestbed::Control_var control_;
};

TEST_F(UnitTest, SecondGetUnitMakesNoRequest)
{
    clearRequests();
    const qvl_Unit first = qvl_Unit::getUnit("ft");
    EXPECT_EQ(1u, requests("findUnit"));
    EXPECT_EQ(1u, requests("specify"));
    EXPECT_EQ("ft", text(first.getAcronym()));
    EXPECT_EQ("foot", text(first.getName()));
    EXPECT_EQ("International foot", text(first.getDescription()));
    EXPECT_FALSE(first.isNil());

    clearRequests();
    const qvl_Unit second = qvl_Unit::getUnit("ft");
    EXPECT_EQ(0u, requests());
    EXPECT_TRUE(second == first);
    EXPECT_FALSE(second.isNil());
    EXPECT_EQ(1u, qvl_UnitCaches::cachedUnitCount());
}

TEST_F(UnitTest, FactorsOfBothDirectionsCostTwoConversionsInAll)
{
    const qvl_Unit m = qvl_Unit::getUnit("m");
    const qvl_Unit ft = qvl_Unit::getUnit("ft");
    clearRequests();
    for (int round = 0; round < 3; ++round) {
        EXPECT_NEAR(10 / 0.3048, ft.transform(10.0, m), 1e-12);
        EXPECT_NEAR(3.048, m.transform(10.0, ft), 1e-12);
        EXPECT_NEAR(3.048f, m.transform(10.0f, ft), 1e-6f);
    }
    EXPECT_EQ(2u, requests("conversionTo"));
    EXPECT_EQ(2u, requests());
    EXPECT_EQ(2u, qvl_UnitCaches::cachedFactorCount());

    const qvl_UnitFactors f = ft.transformToFactors(m);
    EXPECT_EQ("m", text(f.getFromAcronym()));
    EXPECT_EQ("ft", text(f.getTargetAcronym()));
}

TEST_F(UnitTest, FirstConversionFetchesUnitsItHasNotCached)
{
    // Declared units are not cached: the conversion fetches both.
    const qvl_Unit m = qvl_Unit::getUnit("m");
    const qvl_Unit chain = qvl_Unit::declareUnit("ch", "chain", "", qvl_UnitFactors("", "", 0, 20.1168, 1, 0), m);
    const qvl_Unit furlong = qvl_Unit::declareUnit("fur", "furlong", "", qvl_UnitFactors("", "", 0, 201.168, 1, 0), m);
    EXPECT_EQ(1u, qvl_UnitCaches::cachedUnitCount());
    clearRequests();
    EXPECT_NEAR(10.0, chain.transform(1.0, furlong), 1e-12);
    EXPECT_EQ(2u, requests("findUnit"));
    EXPECT_EQ(2u, requests("specify"));
    EXPECT_EQ(1u, requests("conversionTo"));
    EXPECT_EQ(5u, requests());
    EXPECT_EQ(3u, qvl_UnitCaches::cachedUnitCount());
}

TEST_F(UnitTest, EqualAcronymsConvertWithoutAServiceRequest)
{
    const qvl_Unit m = qvl_Unit::getUnit("m");
    control_->killObject("unitFinder");
    control_->killObject("metre");
    clearRequests();
    EXPECT_EQ(7.25, m.transform(7.25, m));
    EXPECT_EQ(7.25f, m.transform(7.25f, qvl_Unit::getUnit("m")));
    const qvl_DoubleQuantity q(m, 1.5);
    EXPECT_TRUE(m.transform(q) == q);
    EXPECT_EQ(0u, requests());
}

TEST_F(UnitTest, MillionDoublesConvertWithOneFactorLookup)
{
    const qvl_Unit m = qvl_Unit::getUnit("m");
    const qvl_Unit ft = qvl_Unit::getUnit("ft");
    const unsigned n = 1000000;
    qvl_Array<double> metres(n);
    for (unsigned i = 0; i < n; ++i)
        metres.set(i, i * 0.25 - 1000.0);
    clearRequests();
    const qvl_DoubleQuantities feet = ft.transform(qvl_DoubleQuantities(m, metres));
    EXPECT_EQ(1u, requests("conversionTo"));
    EXPECT_EQ(1u, requests());
    EXPECT_EQ(1u, qvl_UnitCaches::cachedFactorCount());
    EXPECT_EQ("ft", text(feet.unit.getAcronym()));
    ASSERT_EQ(n, feet.values.size());
    const qvl_UnitFactors f = ft.transformToFactors(m);
    unsigned wrong = 0;
    for (unsigned i = 0; i < n; ++i) {
        const double x = metres[i];
        if (feet.values[i] != (f.getA() + f.getB() * x) / (f.getC() + f.getD() * x))
            ++wrong;
    }
    EXPECT_EQ(0u, wrong);
    EXPECT_NEAR(-1000.0 / 0.3048, feet.values[0], 1e-9);
    EXPECT_EQ(-1000.0, metres[0]);

    const qvl_FloatQuantities floatFeet = ft.transform(qvl_FloatQuantities(m, qvl_Array<float>(3)));
    EXPECT_EQ(3u, floatFeet.values.size());
    EXPECT_EQ(1u, requests());
}

TEST_F(UnitTest, DefaultQuantitiesAreUnitless)
{
    const qvl_FloatQuantity q;
    EXPECT_TRUE(q.unit.isUnitless());
    EXPECT_FALSE(q.unit.isNil());
    EXPECT_EQ("The qvl_FloatQuantity's unit is: unitless\nThe qvl_FloatQuantity's value is:0", text(q.toString()));
    EXPECT_TRUE(qvl_DoubleQuantities(qvl_Array<double>(2)).unit.isUnitless());
    EXPECT_EQ(0u, qvl_FloatQuantitiesSeq().values.size());
}

TEST_F(UnitTest, ConvertibilityAndExistence)
{
    const qvl_Unit m = qvl_Unit::getUnit("m");
    EXPECT_TRUE(m.isConvertableTo(qvl_Unit::getUnit("ft")));
    EXPECT_FALSE(m.isConvertableTo(qvl_Unit::getUnit("s")));
    EXPECT_TRUE(qvl_Unit::unitExist("degF"));
    EXPECT_FALSE(qvl_Unit::unitExist("furlong"));
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not determine if values relative to this Unit can be converted into values relative "
                       "the supplied units. ",
                       {"Caught an qvl_SystemException exception in the qvl_Unit::isConvertableTo method. ",
                        "The provided unit is nil. "}}),
              failureOf([&] { m.isConvertableTo(qvl_Unit()); }));
}

TEST_F(UnitTest, Failures)
{
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Could not return a unit for this acronym. ",
                       {"Caught an EpTypes::BadArgumentsException in the qvl_Unit::getUnit method for acronym:  "
                        "furlong .No unit has the acronym 'furlong'."}}),
              failureOf([] { qvl_Unit::getUnit("furlong"); }));
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Could not declare the unit within Quorvel. ",
                       {"Caught an qvl_UserException exception in the qvl_Unit::declareUnit method. ",
                        "The provided unit reference is nil. "}}),
              failureOf([] { qvl_Unit::declareUnit("fur", "furlong", "", qvl_UnitFactors(), qvl_Unit()); }));

    const qvl_Unit m = qvl_Unit::getUnit("m");
    const qvl_Unit s = qvl_Unit::getUnit("s");
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not transform the supplied values (qvl_DoubleQuantity) to values of this Unit. ",
                       {"Caught an qvl_SystemException exception in the qvl_Unit::transform method. ",
                        "Could not find any unit transform factors. ",
                        "Caught an qvl_SystemException exception in the qvl_Unit::transformToFactors method. ",
                        "Could not return unit factors from the cache. ",
                        "Caught an Unknown Exception. in the CachedUnitFactors::getUnitFactors method. "}}),
              failureOf([&] { s.transform(qvl_DoubleQuantity(m, 1)); }));
    EXPECT_EQ(0u, qvl_UnitCaches::cachedFactorCount());
}

TEST_F(UnitTest, GetUnitWithoutAUnitServiceFails)
{
    control_->killObject("unitFinder");
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not return a unit for this acronym. ",
                       {"Caught a CORBA::Exception exception in the qvl_Unit::getUnit method for acronym:  m ."}}),
              failureOf([] { qvl_Unit::getUnit("m"); }));
}

TEST_F(UnitTest, DeclaredUnitsAreNotCached)
{
    const qvl_Unit m = qvl_Unit::getUnit("m");
    const qvl_Unit chain =
        qvl_Unit::declareUnit("ch", "chain", "Gunter's chain", qvl_UnitFactors("", "", 0, 20.1168, 1, 0), m);
    EXPECT_EQ("ch", text(chain.getAcronym()));
    EXPECT_EQ("Gunter's chain", text(chain.getDescription()));
    EXPECT_EQ(1u, qvl_UnitCaches::cachedUnitCount());
    EXPECT_NEAR(20.1168, m.transform(1.0, chain), 1e-12);
}

TEST_F(UnitTest, CopiesHoldTheirOwnReference)
{
    qvl_Unit copy;
    {
        const qvl_Unit original = qvl_Unit::getUnit("m");
        copy = original;
        const qvl_Unit view(original, false);
        EXPECT_EQ("m", text(view.getAcronym()));
    }
    EXPECT_TRUE(copy.isConvertableTo(qvl_Unit::getUnit("ft")));
}

TEST_F(UnitTest, MeasuresList)
{
    const qvl_UnitMeasure mass = qvl_UnitMeasure::getMass();
    EXPECT_EQ("Mass", text(mass.getType()));
    EXPECT_EQ("g", text(mass.getBaseUnit().getAcronym()));
    const qvl_Array<qvl_Unit> units = mass.getUnits();
    ASSERT_EQ(9u, units.size());
    EXPECT_EQ("kg", text(units[0].getAcronym()));
    EXPECT_EQ("kg", text(units[2].getAcronym()));
    EXPECT_EQ("lbm", text(units[8].getAcronym()));
    EXPECT_TRUE(mass.isType(qvl_Unit::getUnit("kg")));
    EXPECT_FALSE(mass.isType(qvl_Unit::getUnit("m")));

    const qvl_UnitMeasure porosity = qvl_UnitMeasure::getPorosity();
    EXPECT_EQ("Porosity", text(porosity.getType()));
    EXPECT_TRUE(porosity.isType(qvl_Unit::getUnit("%")));
    EXPECT_TRUE(qvl_UnitMeasure::getTime() == qvl_UnitMeasure::getTime());
    EXPECT_FALSE(qvl_UnitMeasure::getTime() == porosity);
}

TEST_F(UnitTest, AddingUnitsToAMeasure)
{
    qvl_UnitMeasure time(qvl_Unit::getUnit("s"), "Time");
    EXPECT_FALSE(time.isType(qvl_Unit::getUnit("s")));
    time.addUnit(qvl_Unit::getUnit("ms"));
    time.addUnit(qvl_Unit::getUnit("ms"));
    EXPECT_EQ(1u, time.getUnits().size());

    EXPECT_EQ((Failure{"qvl_UserException",
                       "Could not add a unit to this unit measure's list of units. ",
                       {"Caught an qvl_UserException exception in the qvl_UnitMeasure::addUnit method. ",
                        "The unit: \"m\" can not be converted to my base unit: \"s\""}}),
              failureOf([&] { time.addUnit(qvl_Unit::getUnit("m")); }));

    qvl_Array<qvl_Unit> more;
    more.addElement(qvl_Unit::getUnit("s"));
    more.addElement(qvl_Unit::getUnit("m"));
    more.addElement(qvl_Unit::getUnit("ms"));
    const Failure failure = failureOf([&] { time.addUnits(more); });
    EXPECT_EQ("Could not add units to this unit measure's list of units. ", failure.message);
    ASSERT_EQ(2u, time.getUnits().size());
    EXPECT_EQ("s", text(time.getUnits()[1].getAcronym()));
}

TEST_F(UnitTest, BuiltInAndDefaultSets)
{
    const qvl_UnitMeasureSet metric = qvl_UnitMeasureSet::getMetric();
    const qvl_UnitMeasureSet imperial = qvl_UnitMeasureSet::getImperial();
    EXPECT_EQ("g/cm3", text(metric.getUnit("Density").getAcronym()));
    EXPECT_EQ("bar", text(imperial.getUnit("Pressure").getAcronym()));
    EXPECT_EQ("lbf", text(imperial.getUnit("Mass").getAcronym()));
    EXPECT_EQ(13u, metric.getMeasureTypes().size());
    EXPECT_EQ("VerticalDistance", text(metric.getMeasureTypes()[0]));
    EXPECT_FALSE(metric == imperial);

    EXPECT_TRUE(qvl_UnitMeasureSet::getDefaultUnits() == metric);
    qvl_UnitMeasureSet::setDefaultUnits(imperial);
    EXPECT_TRUE(qvl_UnitMeasureSet::getDefaultUnits() == imperial);

    // The default outlives the ORB: its units are fetched again.
    qvl_util::shutdownOrb();
    const qvl_UnitMeasureSet after = qvl_UnitMeasureSet::getDefaultUnits();
    EXPECT_TRUE(after == imperial);
    EXPECT_TRUE(after.getUnit("Temperature").isConvertableTo(qvl_Unit::getUnit("degC")));

    qvl_UnitMeasureSet set = metric;
    set.setAllUnitless();
    EXPECT_TRUE(set.getUnit("Velocity").isUnitless());
    EXPECT_EQ(13u, set.getMeasureTypes().size());
}

TEST_F(UnitTest, DefaultSetStartsMetricInEachTest)
{
    EXPECT_TRUE(qvl_UnitMeasureSet::getDefaultUnits() == qvl_UnitMeasureSet::getMetric());
}

// A server that takes connections and never answers.
class SilentServer {
public:
    SilentServer() : fd_(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr *>(&address), length) != 0 || ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            throw std::runtime_error("no listening socket");
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(fd_); }
    SilentServer(const SilentServer &) = delete;
    SilentServer &operator=(const SilentServer &) = delete;

    std::string corbaloc(const char *key) const { return "corbaloc::127.0.0.1:" + std::to_string(port_) + "/" + key; }

private:
    int fd_;
    unsigned short port_ = 0;
};

// First conversions wait for each other under the factor lock; the
// requests of one must end before a waiting thread's lock wait could run
// out, however slow the service (here the budget is cut to 300 ms).
TEST_F(UnitTest, SilentServiceCannotHoldTheFactorLockPastTheBudget)
{
    SilentServer server;
    CORBA::Object_var object = qvl_util::getOrb()->string_to_object(server.corbaloc("unit").c_str());
    EpUnitOfMeasureService::Unit_var silent = EpUnitOfMeasureService::Unit::_unchecked_narrow(object.in());
    qvl_UnitCaches::addUnit(qvl_Unit("mute", "mute", "", qvl_RemoteAccess::stubOf(silent.in()), true));
    qvl_UnitCaches::setLockedRequestsBudget(std::chrono::milliseconds(300));
    const qvl_Unit m = qvl_Unit::getUnit("m");
    const qvl_Unit mute = qvl_Unit::getUnit("mute");

    const auto start = std::chrono::steady_clock::now();
    Failure waiting;
    std::thread other([&] { waiting = failureOf([&] { m.transform(1.0, mute); }); });
    const Failure holding = failureOf([&] { m.transform(2.0, mute); });
    other.join();
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_LT(elapsed, std::chrono::milliseconds(3000));
    for (const Failure &failure : {holding, waiting}) {
        EXPECT_EQ("Could not transform the supplied value (double) to a value of this Unit. ", failure.message);
        ASSERT_EQ(5u, failure.trace.size());
        EXPECT_EQ("Could not return unit factors from the cache. ", failure.trace[3]);
    }
    EXPECT_EQ(0u, qvl_UnitCaches::cachedFactorCount());
}

// Threads converting through both caches at once: every result right, and
// each pair asked of the service once.
TEST_F(UnitTest, ThreadsConvertThroughTheCaches)
{
    const char *const acronyms[] = {"m", "ft", "km", "cm"};
    const double metres[] = {1, 0.3048, 1000, 0.01};
    clearRequests();
    std::atomic<int> wrong{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            try {
                for (int round = 0; round < 20; ++round) {
                    const int from = (t + round) % 4, to = (t + 2 * round + 1) % 4;
                    const qvl_Unit target = qvl_Unit::getUnit(acronyms[to]);
                    const double y = target.transform(2.0, qvl_Unit::getUnit(acronyms[from]));
                    if (std::abs(y - 2.0 * metres[from] / metres[to]) > 1e-9 * std::abs(y))
                        ++wrong;
                    qvl_Array<double> values(100);
                    const qvl_DoubleQuantities converted =
                        target.transform(qvl_DoubleQuantities(qvl_Unit::getUnit(acronyms[from]), values));
                    if (converted.values.size() != 100)
                        ++wrong;
                }
            } catch (...) {
                ++failed;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(0, wrong.load());
    EXPECT_EQ(0, failed.load());
    const unsigned pairs = qvl_UnitCaches::cachedFactorCount();
    EXPECT_EQ(pairs, requests("conversionTo"));
    EXPECT_EQ(4u, qvl_UnitCaches::cachedUnitCount());
}

// ---- After the unit service restarts ----

// A unit that carries an acronym and holds no reference, as an application
// may put one into a measure set.
class AcronymOnly : public qvl_Unit {
public:
    explicit AcronymOnly(const char *acronym) : qvl_Unit(qvl_cppUtil::String(acronym)) {}
};

// The unit service is started afresh: its finder, declaration and every
// unit are served under new object ids, as a restarted server serves them;
// the references the library kept name objects that no longer exist.
class UnitRestartTest : public UnitTest {
protected:
    void restartUnitService()
    {
        QvlTestbed::Control_var control = qvl_testbed_client::control();
        DosTypes::StringSeq_var names = control->objectNames();
        for (CORBA::ULong i = 0; i < names->length(); ++i) {
            const std::string name = names[i].in();
            if (name != "sharedServer" && name != "factoryFinder")
                control->restartObjectAnew(name.c_str());
        }
    }
};

struct RestartCase {
    const char *name;
    // Runs against the units "m" and "ft" the caches kept from before the
    // restart (the application keeps them too), and checks its answer.
    std::function<void(const qvl_Unit &m, const qvl_Unit &ft)> run;
    // The units the member used, by acronym and fixture name: the unit
    // cache hands out what the service serves now.
    std::vector<std::pair<const char *, const char *>> live;
};

void PrintTo(const RestartCase &row, std::ostream *os)
{
    *os << row.name;
}

class AfterTheRestart : public UnitRestartTest, public testing::WithParamInterface<RestartCase> {};

// Each member finds what it kept gone, looks it up once more and answers
// as before the restart; the caches then hold what the service serves now.
TEST_P(AfterTheRestart, UnitsAreLookedUpAgain)
{
    const qvl_Unit m = qvl_Unit::getUnit("m");
    const qvl_Unit ft = qvl_Unit::getUnit("ft");
    restartUnitService();
    clearRequests();
    GetParam().run(m, ft);

    clearRequests();
    for (const auto &unit : GetParam().live) {
        CORBA::Object_var served = control_->objectNamed(unit.second);
        const qvl_Unit cached = qvl_Unit::getUnit(unit.first);
        EXPECT_TRUE(qvl_RemoteAccess::object(cached)->_is_equivalent(served.in())) << unit.first;
    }
    EXPECT_EQ(0u, requests());
}

INSTANTIATE_TEST_SUITE_P(
    Members, AfterTheRestart,
    testing::Values(RestartCase{"a unit not cached yet",
                                [](const qvl_Unit &, const qvl_Unit &) {
                                    const qvl_Unit km = qvl_Unit::getUnit("km");
                                    EXPECT_EQ("km", text(km.getAcronym()));
                                    EXPECT_FALSE(km.isNil());
                                    EXPECT_TRUE(km.isConvertableTo(qvl_Unit::getUnit("cm")));
                                },
                                {{"km", "kilometre"}, {"cm", "centimetre"}}},
                    RestartCase{"a first conversion between kept units",
                                [](const qvl_Unit &m, const qvl_Unit &ft) {
                                    EXPECT_NEAR(10 / 0.3048, ft.transform(10.0, m), 1e-12);
                                    EXPECT_NEAR(3.048, m.transform(qvl_DoubleQuantity(ft, 10.0)).value, 1e-12);
                                },
                                {{"m", "metre"}, {"ft", "foot"}}},
                    RestartCase{"whether a kept unit converts",
                                [](const qvl_Unit &m, const qvl_Unit &ft) {
                                    EXPECT_TRUE(m.isConvertableTo(ft));
                                    EXPECT_FALSE(m.isConvertableTo(qvl_Unit::getUnit("s")));
                                },
                                {{"m", "metre"}, {"ft", "foot"}, {"s", "second"}}},
                    RestartCase{"a unit declared from a kept base",
                                [](const qvl_Unit &m, const qvl_Unit &) {
                                    const qvl_Unit chain = qvl_Unit::declareUnit(
                                        "ch", "chain", "Gunter's chain", qvl_UnitFactors("", "", 0, 20.1168, 1, 0), m);
                                    EXPECT_EQ("ch", text(chain.getAcronym()));
                                    EXPECT_NEAR(20.1168, m.transform(1.0, chain), 1e-12);
                                },
                                {{"m", "metre"}}},
                    RestartCase{"whether a unit exists",
                                [](const qvl_Unit &, const qvl_Unit &) {
                                    EXPECT_TRUE(qvl_Unit::unitExist("ft"));
                                    EXPECT_FALSE(qvl_Unit::unitExist("furlong"));
                                },
                                {}}),
    [](const testing::TestParamInfo<RestartCase> &row) { return "case" + std::to_string(row.index); });

TEST_F(UnitRestartTest, TheKeptFinderFoundGoneIsLookedUpOnceMore)
{
    qvl_Unit::getUnit("m");
    restartUnitService();
    clearRequests();
    const qvl_Unit km = qvl_Unit::getUnit("km");
    EXPECT_EQ("km", text(km.getAcronym()));
    EXPECT_EQ(1u, requests("find_factories"));
    EXPECT_EQ(1u, asked("findUnit", "km"));
    EXPECT_EQ(1u, requests("specify"));

    // The new finder is kept: the next unit asks it directly.
    clearRequests();
    qvl_Unit::getUnit("cm");
    EXPECT_EQ(0u, requests("find_factories"));
    EXPECT_EQ(1u, asked("findUnit", "cm"));
}

// A conversion the service refuses is not a gone unit: the failure reaches
// the caller as before and the cached units stay.
TEST_F(UnitRestartTest, AFailureOfLiveUnitsPassesUnchanged)
{
    const qvl_Unit m = qvl_Unit::getUnit("m");
    const qvl_Unit s = qvl_Unit::getUnit("s");
    clearRequests();
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not transform the supplied value (double) to a value of this Unit. ",
                       {"Caught an qvl_SystemException exception in the qvl_Unit::transform method. ",
                        "Could not find any unit transform factors. ",
                        "Caught an qvl_SystemException exception in the qvl_Unit::transformToFactors method. ",
                        "Could not return unit factors from the cache. ",
                        "Caught an Unknown Exception. in the CachedUnitFactors::getUnitFactors method. "}}),
              failureOf([&] { s.transform(1.0, m); }));
    // The refusal is a user exception: each unit sent was asked once
    // whether it is gone, and neither was looked up again.
    EXPECT_EQ(1u, requests("conversionTo"));
    EXPECT_EQ(2u, requests("_non_existent"));
    EXPECT_EQ(0u, requests("findUnit"));
    EXPECT_TRUE(qvl_UnitCaches::sameObject(m, qvl_Unit::getUnit("m")));
    EXPECT_TRUE(qvl_UnitCaches::sameObject(s, qvl_Unit::getUnit("s")));
}

// ---- Which failed calls are made once more ----

// The first request of a call that sends a gone unit fails as a lost
// connection would (COMM_FAILURE) with the completion the row gives. A read
// is made once more whatever the completion. A declaration is made once
// more only when the server says it did not carry it out (COMPLETED_NO):
// after COMPLETED_MAYBE the first may have been made, a second would be
// refused as a duplicate, and the caller must see the failure itself.
struct RepeatCase {
    const char *name;
    // Where the first request fails (a fixture object's operation).
    const char *target;
    const char *operation;
    CORBA::CompletionStatus completion;
    // Runs the member with "m" as the service serves it now and "m" and
    // "ft" as they were kept from before the restart.
    std::function<void(const qvl_Unit &liveMetre, const qvl_Unit &keptMetre, const qvl_Unit &keptFoot)> run;
    // Whether the call was made once more (two requests of the operation).
    bool repeated;
};

void PrintTo(const RepeatCase &row, std::ostream *os)
{
    *os << row.name;
}

const Failure kDeclarationLost{"qvl_SystemException",
                               "Could not declare the unit within Quorvel. ",
                               {"Caught a CORBA::Exception exception in the qvl_Unit::declareUnit method. "}};

class RepeatingAfterTheRestart : public UnitRestartTest, public testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatingAfterTheRestart, OnlyCallsSafeToRepeatAreMadeAgain)
{
    const qvl_Unit keptMetre = qvl_Unit::getUnit("m");
    const qvl_Unit keptFoot = qvl_Unit::getUnit("ft");
    restartUnitService();
    // A call that finds the kept "m" gone puts the live one into the cache.
    ASSERT_TRUE(keptMetre.isConvertableTo(keptMetre));
    const qvl_Unit liveMetre = qvl_Unit::getUnit("m");
    ASSERT_FALSE(qvl_UnitCaches::sameObject(liveMetre, keptMetre));

    const RepeatCase &row = GetParam();
    control_->injectExceptionAt(row.target, row.operation, qvl_test::inAny(CORBA::COMM_FAILURE(0, row.completion)), 1);
    clearRequests();
    row.run(liveMetre, keptMetre, keptFoot);
    EXPECT_EQ(row.repeated ? 2u : 1u, requests(row.operation));
}

INSTANTIATE_TEST_SUITE_P(
    Members, RepeatingAfterTheRestart,
    testing::Values(
        RepeatCase{"a declaration that may have been made", "unitDeclaration", "declareUnit", CORBA::COMPLETED_MAYBE,
                   [](const qvl_Unit &, const qvl_Unit &keptMetre, const qvl_Unit &) {
                       EXPECT_EQ(kDeclarationLost, failureOf([&] {
                                     qvl_Unit::declareUnit("ch", "chain", "Gunter's chain",
                                                           qvl_UnitFactors("", "", 0, 20.1168, 1, 0), keptMetre);
                                 }));
                   },
                   false},
        RepeatCase{"a declaration that was not made", "unitDeclaration", "declareUnit", CORBA::COMPLETED_NO,
                   [](const qvl_Unit &liveMetre, const qvl_Unit &keptMetre, const qvl_Unit &) {
                       const qvl_Unit chain = qvl_Unit::declareUnit(
                           "ch", "chain", "Gunter's chain", qvl_UnitFactors("", "", 0, 20.1168, 1, 0), keptMetre);
                       EXPECT_EQ("ch", text(chain.getAcronym()));
                       EXPECT_NEAR(20.1168, liveMetre.transform(1.0, chain), 1e-12);
                   },
                   true},
        RepeatCase{"whether a unit converts, asked of a live unit", "metre", "isEquivalent", CORBA::COMPLETED_MAYBE,
                   [](const qvl_Unit &liveMetre, const qvl_Unit &, const qvl_Unit &keptFoot) {
                       EXPECT_TRUE(liveMetre.isConvertableTo(keptFoot));
                   },
                   true},
        RepeatCase{"a first conversion, asked of a live unit", "metre", "conversionTo", CORBA::COMPLETED_MAYBE,
                   [](const qvl_Unit &liveMetre, const qvl_Unit &, const qvl_Unit &keptFoot) {
                       EXPECT_NEAR(10 / 0.3048, keptFoot.transform(10.0, liveMetre), 1e-12);
                   },
                   true}),
    [](const testing::TestParamInfo<RepeatCase> &row) { return "case" + std::to_string(row.index); });

// The default set holds units of its own: one a call found gone is replaced
// in it too, and the others stay as they were given.
TEST_F(UnitRestartTest, TheDefaultSetKeepsNoUnitFoundGone)
{
    qvl_UnitMeasureSet::setDefaultUnits(qvl_UnitMeasureSet::getImperial());
    const qvl_UnitMeasureSet given = qvl_UnitMeasureSet::getDefaultUnits();
    restartUnitService();
    const qvl_Unit feet = given.getUnit(qvl_UnitMeasure::verticalDistanceType);
    EXPECT_TRUE(feet.isConvertableTo(qvl_Unit::getUnit("km")));

    clearRequests();
    const qvl_UnitMeasureSet now = qvl_UnitMeasureSet::getDefaultUnits();
    EXPECT_EQ(0u, requests());
    EXPECT_TRUE(now == given);
    const qvl_Unit live = qvl_Unit::getUnit("ft");
    EXPECT_FALSE(qvl_UnitCaches::sameObject(feet, live));
    EXPECT_TRUE(qvl_UnitCaches::sameObject(now.getUnit(qvl_UnitMeasure::verticalDistanceType), live));
    EXPECT_TRUE(qvl_UnitCaches::sameObject(now.getUnit(qvl_UnitMeasure::horizontalDistanceType), live));
    EXPECT_TRUE(
        qvl_UnitCaches::sameObject(now.getUnit(qvl_UnitMeasure::timeType), given.getUnit(qvl_UnitMeasure::timeType)));
}

// ---- The default set: what the ORB's shutdown detached, and nothing else ----

TEST_F(UnitTest, TheDefaultSetLooksUpOnlyTheUnitsTheShutdownDetached)
{
    qvl_UnitMeasureSet given = qvl_UnitMeasureSet::getImperial();
    given.setUnit(qvl_UnitMeasure::verticalDistanceType, AcronymOnly("km"));
    qvl_UnitMeasureSet::setDefaultUnits(given);
    clearRequests();
    const qvl_Unit kept = qvl_UnitMeasureSet::getDefaultUnits().getUnit(qvl_UnitMeasure::verticalDistanceType);
    EXPECT_TRUE(kept.isNil());
    EXPECT_EQ("km", text(kept.getAcronym()));
    EXPECT_EQ(0u, requests());

    control_ = QvlTestbed::Control::_nil();
    qvl_util::shutdownOrb();
    control_ = qvl_testbed_client::control();
    clearRequests();
    const qvl_UnitMeasureSet after = qvl_UnitMeasureSet::getDefaultUnits();
    // Twelve units held references and are fetched again (twelve acronyms);
    // the slot given without one is handed out as it was.
    EXPECT_EQ(12u, requests("findUnit"));
    EXPECT_EQ(0u, asked("findUnit", "km"));
    EXPECT_TRUE(after == given);
    EXPECT_TRUE(after.getUnit(qvl_UnitMeasure::verticalDistanceType).isNil());
    EXPECT_EQ(12u, after.getMeasureTypes().size());
    EXPECT_TRUE(after.getUnit(qvl_UnitMeasure::horizontalDistanceType).isConvertableTo(qvl_Unit::getUnit("m")));

    clearRequests();
    EXPECT_TRUE(qvl_UnitMeasureSet::getDefaultUnits() == given);
    EXPECT_EQ(0u, requests());
}

// A nil well's depth in the default unit: the default set is handed out as
// it was given (its vertical unit carrying an acronym no service knows), so
// the well's own refusal is what the caller reads, with no request made.
TEST_F(UnitTest, ANilWellsDefaultDepthFailsAsTheWell)
{
    qvl_UnitMeasureSet given;
    given.setUnit(qvl_UnitMeasure::verticalDistanceType, AcronymOnly("furlong"));
    qvl_UnitMeasureSet::setDefaultUnits(given);
    clearRequests();
    const std::string caughtInWell = "Caught an qvl_SystemException exception in the qvl_Well::getWaterDepth method. ";
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not return the depth of the water using default units. ",
                       {caughtInWell, "Could not return the depth of the water. ", caughtInWell,
                        "qvl_Well has not been initialized in qvl_RemoteObject::getRemoteObject."}}),
              failureOf([] { qvl_Well().getWaterDepth(); }));
    EXPECT_EQ(0u, requests());
}

} // namespace unit_test
} // namespace
