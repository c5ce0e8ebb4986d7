// Bulk replies that lie, through the testbed of
// tests/wells/wellfault_fixture.json and the public API: a log trace
// shorter than its index, a velocity table or pair whose columns disagree,
// a path whose first reply holds more points than the path counts and
// brings an iterator, and counts that claim more values than the reply
// holds. Each is refused with the member's own message and trace (never
// as success), costs no more memory than the reply brought, gives back
// any iterator it handed out, and leaves the next read whole. Replies that
// differ from the usual yet are sound (another element type, more than one
// value per index value) come through whole.
#include "tests/support/InjectionTest.h"
#include "tests/support/ReplyBody.h"
#include "tests/wells/WellTest.h"

#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_Unit.h>
#include <qvl/qvl_WellBore.h>
#include <qvl/qvl_WellLogTrace.h>
#include <qvl/qvl_WellVelocity.h>

#include <EpCoordinateService.hh>
#include <EpGeometry.hh>
#include <EpTypes.hh>
#include <EpUnitOfMeasureService.hh>
#include <EpiWell.hh>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {
namespace well_hostile_reply_test {

using qvl_test::coordinates;
using qvl_test::corbaFailure;
using qvl_test::Failure;
using qvl_test::failureOf;
using qvl_test::held;
using qvl_test::replyBody;

const char *const kSystem = "qvl_SystemException";
const Failure kNone{"none", "", {}};

// A count no reply of this size can hold.
constexpr CORBA::ULong kHuge = 100000000;

// The most a refused reply may add to this process's resident memory: far
// below what any lying count above would claim.
constexpr std::uint64_t kMemoryBound = std::uint64_t{48} << 20;

// The resident memory of this process, in bytes.
std::uint64_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0;
    std::uint64_t resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

EpUnitOfMeasureService::Unit_ptr testbedUnit(const char *name)
{
    return qvl_testbed_client::object<EpUnitOfMeasureService::Unit>(name);
}

// `count` values first, first + step, ... as a sequence of `type`.
EpTypes::DataSequence valuesOf(EpTypes::DataType type, CORBA::ULong count, double first, double step)
{
    EpTypes::DataSequence values;
    const auto at = [&](CORBA::ULong i) { return first + step * i; };
    switch (type) {
    case EpTypes::DOUBLE_TYPE: {
        DosTypes::DoubleSeq doubles(count);
        doubles.length(count);
        for (CORBA::ULong i = 0; i < count; ++i)
            doubles[i] = at(i);
        values.doubleValues(doubles);
        break;
    }
    case EpTypes::SHORT_TYPE: {
        DosTypes::ShortSeq shorts(count);
        shorts.length(count);
        for (CORBA::ULong i = 0; i < count; ++i)
            shorts[i] = static_cast<CORBA::Short>(at(i));
        values.shortValues(shorts);
        break;
    }
    default: {
        DosTypes::FloatSeq floats(count);
        floats.length(count);
        for (CORBA::ULong i = 0; i < count; ++i)
            floats[i] = static_cast<CORBA::Float>(at(i));
        values.floatValues(floats);
        break;
    }
    }
    return values;
}

std::vector<float> floats(const qvl_Array<float> &values)
{
    std::vector<float> result;
    for (unsigned int i = 0; i < values.size(); ++i)
        result.push_back(values[i]);
    return result;
}

std::vector<float> steps(CORBA::ULong count, float first, float step)
{
    std::vector<float> result;
    for (CORBA::ULong i = 0; i < count; ++i)
        result.push_back(first + step * static_cast<float>(i));
    return result;
}

// A trace reply: the index in metres, the runs in percent, by measured
// depth.
EpiWell::WellLogTrace::TraceData traceReply(const EpTypes::DataSequence &index,
                                            const std::vector<EpTypes::DataSequence> &runs)
{
    EpiWell::WellLogTrace::TraceData data;
    data.index.values = index;
    data.index.measure = testbedUnit("metre");
    data.trace.values.length(static_cast<CORBA::ULong>(runs.size()));
    for (CORBA::ULong i = 0; i < runs.size(); ++i)
        data.trace.values[i] = runs[i];
    data.trace.measure = testbedUnit("percent");
    data.ikind = EpiWell::WellLogTrace::ZMD;
    return data;
}

// A column of a velocity reply.
EpiTypes::DataQuantities column(CORBA::ULong count, const char *unit, double first, double step)
{
    EpiTypes::DataQuantities quantities;
    quantities.values = valuesOf(EpTypes::FLOAT_TYPE, count, first, step);
    quantities.measure = testbedUnit(unit);
    return quantities;
}

// A velocity table whose md column holds `mdCount` values and Ve column
// `veCount`, the others four.
EpiWell::WellVelocity::WellVelocityData table(CORBA::ULong mdCount, CORBA::ULong veCount)
{
    EpiWell::WellVelocity::WellVelocityData data;
    data.twoWayTime = column(4, "millisecond", 0, 1000);
    data.md = column(mdCount, "metre", 25, 900);
    data.tvd = column(4, "metre", 25, 850);
    data.Vi = column(4, "metrePerSecond", 1800, 200);
    data.Ve = column(veCount, "metrePerSecond", 1800, 100);
    return data;
}

// The beginning of a data sequence that claims `count` floats and holds
// none of them.
std::vector<CORBA::Any> floatsClaimed(CORBA::ULong count)
{
    return {held(EpTypes::FLOAT_TYPE), held(count)};
}

std::vector<CORBA::Any> joined(std::vector<CORBA::Any> first, const std::vector<CORBA::Any> &second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The name under which the journal shows the requests of `target`: a bore's
// path ("boreA1/path") is handed out, and its requests are journaled under
// no name.
const char *journaledAs(const char *target)
{
    return std::string(target).find('/') == std::string::npos ? target : "";
}

// One hostile reply: `operation` of `target` answers `reply` once; `call`
// must fail as `expected` says (or, for "none", pass its own checks).
struct Row {
    const char *name;
    const char *target;
    const char *operation;
    std::function<CORBA::Any()> reply;
    std::function<void()> call;
    Failure expected;
};

class WellHostileReplyTest : public qvl_test::WellTest {
protected:
    void SetUp() override
    {
        WellTest::SetUp();
        if (HasFatalFailure())
            return;
        porosity_ = trace("porosity");
        checkshot_ = velocity("checkshot");
        boreA1_ = bore("boreA1");
        utm31_ = system("utm31");
        // Every unit and system on the members' roads is known before the
        // memory is first measured.
        expectWhole();
    }

    void TearDown() override
    {
        porosity_ = qvl_WellLogTrace();
        checkshot_ = qvl_WellVelocity();
        boreA1_ = qvl_WellBore();
        utm31_ = qvl_CoordSystem();
        WellTest::TearDown();
    }

    qvl_WellLogTrace::TraceData readTrace() const { return porosity_.getTraceData(unit("m"), qvl_WellLogTrace::ZMD); }
    qvl_WellVelocity::WellVelocityData readTable() const
    {
        return checkshot_.getVelocityData(unit("ms"), unit("m"), unit("m/s"));
    }
    qvl_WellVelocity::TimeDepthPairs readTimeDepths() const
    {
        return checkshot_.getTimeDepths(unit("ms"), unit("m"), qvl_WellTypes::TWO_WAY_TIME, qvl_WellTypes::MD);
    }
    qvl_CoordinateArray readPath() const { return boreA1_.getPath(utm31_); }

    // What the fixture holds, read whole: porosity's eight samples of two
    // elements, checkshot's four samples, boreA1's seven path points.
    void expectWhole()
    {
        const qvl_WellLogTrace::TraceData samples = readTrace();
        EXPECT_EQ(steps(8, 1000.0f, 0.5f), floats(samples.index.values));
        ASSERT_EQ(2u, samples.trace.values.size());
        EXPECT_EQ(8u, samples.trace.values[0].size());
        EXPECT_EQ(8u, samples.trace.values[1].size());
        const qvl_WellVelocity::WellVelocityData columns = readTable();
        EXPECT_EQ((std::vector<float>{0, 1000, 2000, 3000}), floats(columns.twoWayTime.values));
        EXPECT_EQ((std::vector<float>{1800, 1900, 2000, 2200}), floats(columns.Ve.values));
        EXPECT_EQ(4u, readTimeDepths().depths.values.values.size());
        EXPECT_EQ(7u, readPath().points.size());
    }

    void run(const std::vector<Row> &rows)
    {
        for (const Row &row : rows) {
            SCOPED_TRACE(row.name);
            control_->clearInjections();
            control_->clearJournal();
            const CORBA::Any reply = row.reply();
            const std::uint64_t before = residentBytes();
            control_->injectReplyAt(row.target, row.operation, reply, 1);
            EXPECT_EQ(row.expected, failureOf(row.call));
            const std::uint64_t after = residentBytes();
            EXPECT_LT(after, before + kMemoryBound) << "resident memory grew by " << (after - before) << " bytes";
            EXPECT_EQ(1u, received(journaledAs(row.target), row.operation).size()) << "the reply reached no request";
            control_->clearInjections();
            expectWhole();
        }
    }

    qvl_WellLogTrace porosity_;
    qvl_WellVelocity checkshot_;
    qvl_WellBore boreA1_;
    qvl_CoordSystem utm31_;
};

TEST_F(WellHostileReplyTest, ATraceShorterThanItsIndexIsRefused)
{
    const std::string read = "Could not return the trace data and the index for supplied indexKind and unit. ";
    const std::string reading = "qvl_WellLogTrace::getTraceData";
    const auto gave = [&](int values, int index) {
        return Failure{kSystem,
                       read,
                       {caught("qvl_SystemException", reading), "The EpiWell::WellLogTrace gave " +
                                                                    std::to_string(values) + " trace values for " +
                                                                    std::to_string(index) + " index values. "}};
    };
    const EpTypes::DataSequence index = valuesOf(EpTypes::FLOAT_TYPE, 8, 1000, 0.5);
    const auto reply = [](EpiWell::WellLogTrace::TraceData data) { return [data] { return held(data); }; };
    const auto readIt = [&] { readTrace(); };
    run({
        {"three values for eight index values", "porosity", "getTraceData",
         reply(traceReply(index, {valuesOf(EpTypes::FLOAT_TYPE, 3, 0.1, 0.01)})), readIt, gave(3, 8)},
        {"no run at all", "porosity", "getTraceData", reply(traceReply(index, {})), readIt, gave(0, 8)},
        {"an empty run", "porosity", "getTraceData", reply(traceReply(index, {valuesOf(EpTypes::FLOAT_TYPE, 0, 0, 0)})),
         readIt, gave(0, 8)},
        {"two short runs", "porosity", "getTraceData",
         reply(traceReply(index, {valuesOf(EpTypes::FLOAT_TYPE, 3, 0, 1), valuesOf(EpTypes::FLOAT_TYPE, 3, 0, 1)})),
         readIt, gave(6, 8)},
        {"an index of doubles, a short run of shorts", "porosity", "getTraceData",
         reply(traceReply(valuesOf(EpTypes::DOUBLE_TYPE, 8, 1000, 0.5), {valuesOf(EpTypes::SHORT_TYPE, 5, 1, 1)})),
         readIt, gave(5, 8)},
    });
}

TEST_F(WellHostileReplyTest, SoundTracesOfAnotherShapeComeWhole)
{
    const EpTypes::DataSequence index = valuesOf(EpTypes::FLOAT_TYPE, 8, 1000, 0.5);
    const auto reply = [](EpiWell::WellLogTrace::TraceData data) { return [data] { return held(data); }; };
    std::vector<EpTypes::DataSequence> perIndexValue;
    for (int i = 0; i < 8; ++i)
        perIndexValue.push_back(valuesOf(EpTypes::FLOAT_TYPE, 2, i, 0.5));
    run({
        // The element rule converts what is not a float, in one pass.
        {"an index of doubles, a run of shorts", "porosity", "getTraceData",
         reply(traceReply(valuesOf(EpTypes::DOUBLE_TYPE, 8, 1000, 0.5), {valuesOf(EpTypes::SHORT_TYPE, 8, 1, 1)})),
         [&] {
             const qvl_WellLogTrace::TraceData data = readTrace();
             EXPECT_EQ(steps(8, 1000.0f, 0.5f), floats(data.index.values));
             ASSERT_EQ(1u, data.trace.values.size());
             EXPECT_EQ(steps(8, 1.0f, 1.0f), floats(data.trace.values[0]));
             EXPECT_STREQ("m", data.index.unit.getAcronym().value());
             EXPECT_STREQ("%", data.trace.unit.getAcronym().value());
         },
         kNone},
        // Several values per index value, however the server lays them out.
        {"three elements, a run each", "porosity", "getTraceData",
         reply(traceReply(index, {valuesOf(EpTypes::FLOAT_TYPE, 8, 0, 1), valuesOf(EpTypes::FLOAT_TYPE, 8, 10, 1),
                                  valuesOf(EpTypes::FLOAT_TYPE, 8, 20, 1)})),
         [&] {
             const qvl_WellLogTrace::TraceData data = readTrace();
             ASSERT_EQ(3u, data.trace.values.size());
             EXPECT_EQ(steps(8, 20.0f, 1.0f), floats(data.trace.values[2]));
         },
         kNone},
        {"a sequence per index value", "porosity", "getTraceData", reply(traceReply(index, perIndexValue)),
         [&] {
             const qvl_WellLogTrace::TraceData data = readTrace();
             ASSERT_EQ(8u, data.trace.values.size());
             EXPECT_EQ((std::vector<float>{7.0f, 7.5f}), floats(data.trace.values[7]));
         },
         kNone},
        {"no samples at all", "porosity", "getTraceData", reply(traceReply(valuesOf(EpTypes::FLOAT_TYPE, 0, 0, 0), {})),
         [&] {
             const qvl_WellLogTrace::TraceData data = readTrace();
             EXPECT_EQ(0u, data.index.values.size());
             EXPECT_EQ(0u, data.trace.values.size());
         },
         kNone},
    });
}

TEST_F(WellHostileReplyTest, CountsBeyondTheReplyAreRefusedBeforeAnyMemory)
{
    const Failure trace =
        corbaFailure("Could not return the trace data and the index for supplied indexKind and unit. ",
                     "qvl_WellLogTrace::getTraceData");
    const Failure velocities = corbaFailure("Could not return the well velocities' time, depth and velocity values. ",
                                            "qvl_WellVelocity::getVelocityData");
    const Failure path =
        corbaFailure("Could not return the well path for this wellbore. ", "qvl_WellBore::getPath (coordSystem)");
    const auto body = [](std::function<std::vector<CORBA::Any>()> parts) {
        return [parts] { return replyBody(parts()); };
    };
    run({
        {"an index claiming 10^8 floats", "porosity", "getTraceData", body([] { return floatsClaimed(kHuge); }),
         [&] { readTrace(); }, trace},
        {"10^8 runs claimed", "porosity", "getTraceData", body([] {
             EpUnitOfMeasureService::Unit_var metre = testbedUnit("metre");
             return std::vector<CORBA::Any>{held(valuesOf(EpTypes::FLOAT_TYPE, 8, 1000, 0.5)), held(metre.in()),
                                            held(kHuge)};
         }),
         [&] { readTrace(); }, trace},
        {"a run claiming 10^8 floats", "porosity", "getTraceData", body([] {
             EpUnitOfMeasureService::Unit_var metre = testbedUnit("metre");
             return joined({held(valuesOf(EpTypes::FLOAT_TYPE, 8, 1000, 0.5)), held(metre.in()), held(CORBA::ULong(1))},
                           floatsClaimed(kHuge));
         }),
         [&] { readTrace(); }, trace},
        {"a table's second column claiming 10^8 floats", "checkshot", "getVelocityData",
         body([] { return joined({held(column(4, "millisecond", 0, 1000))}, floatsClaimed(kHuge)); }),
         [&] { readTable(); }, velocities},
        {"10^8 points claimed", "boreA1/path", "getAllPoints", body([] {
             EpCoordinateService::System_var utm31 = qvl_testbed_client::object<EpCoordinateService::System>("utm31");
             return std::vector<CORBA::Any>{held(utm31.in()), held(kHuge), held(1.0), held(2.0), held(3.0)};
         }),
         [&] { readPath(); }, path},
    });
}

TEST_F(WellHostileReplyTest, VelocityColumnsThatDisagreeAreRefused)
{
    const std::string tableText = "Could not return the well velocities' time, depth and velocity values. ";
    const std::string pairsText =
        "Could not return the well velocities' time values and corresponding array of depth values. ";
    const auto refused = [](const std::string &message, const std::string &method, const std::string &text) {
        return Failure{kSystem, message, {caught("qvl_SystemException", method), text}};
    };
    EpiWell::WellVelocity::TimeDepthPairs shortDepths;
    shortDepths.times.values = column(4, "millisecond", 0, 1000);
    shortDepths.times.type = EpiWell::TWO_WAY_TIME;
    shortDepths.depths.values = column(3, "metre", 25, 900);
    shortDepths.depths.type = EpiWell::MD;
    run({
        {"a short md column", "checkshot", "getVelocityData", qvl_test::holding(table(3, 4)), [&] { readTable(); },
         refused(tableText, "qvl_WellVelocity::getVelocityData",
                 "The EpiWell::WellVelocity gave 3 measured depths for 4 two-way times. ")},
        {"a long Ve column", "checkshot", "getVelocityData", qvl_test::holding(table(4, 5)), [&] { readTable(); },
         refused(tableText, "qvl_WellVelocity::getVelocityData",
                 "The EpiWell::WellVelocity gave 5 effective velocities for 4 two-way times. ")},
        {"fewer depths than times", "checkshot", "getTimeDepths", qvl_test::holding(shortDepths),
         [&] { readTimeDepths(); },
         refused(pairsText, "qvl_WellVelocity::getTimeDepths",
                 "The EpiWell::WellVelocity gave 3 depths for 4 times. ")},
    });
}

// A first reply of more points than the path counts, with the iterator of
// a rest: refused, and the iterator given back all the same.
TEST_F(WellHostileReplyTest, ALongFirstReplyGivesItsIteratorBack)
{
    std::string iterator;
    const auto longWithIterator = [&] {
        EpiWell::WellBore_var stub = qvl_testbed_client::object<EpiWell::WellBore>("boreA1");
        EpCoordinateService::System_var utm31 = qvl_testbed_client::object<EpCoordinateService::System>("utm31");
        EpGeometry::Polyline_var path = stub->createPath(utm31.in());
        EpGeometry::PointSetIterator_var rest = path->createPointSetIterator();
        iterator = qvl_idl_test::argument(received("", "createPointSetIterator").at(0), "iterator");
        return replyBody({held(coordinates("utm31", 8)), held(rest.in())});
    };
    run({
        {"eight points of seven, and an iterator", "boreA1/path", "getAllPoints", longWithIterator,
         [&] {
             EXPECT_EQ((Failure{kSystem,
                                "Could not return the well path for this wellbore. ",
                                {caught("qvl_SystemException", "qvl_WellBore::getPath (coordSystem)"),
                                 "The EpGeometry::Polyline gave 8 points of the 7 it counts. "}}),
                       failureOf([&] { readPath(); }));
             const auto destroyed = receivedOnceSent("", "destroy", 1);
             ASSERT_EQ(1u, destroyed.size()) << "the iterator was left on the server";
             EXPECT_EQ(iterator, qvl_idl_test::argument(destroyed[0], "iterator"));
             EXPECT_EQ(0u, received("", "getNextNPointsSetToNext").size());
         },
         kNone},
    });
}

} // namespace well_hostile_reply_test
} // namespace
