// Bulk replies that lie, through the testbed of
// tests/wells/wellfault_fixture.json and the public API: a log trace
// shorter than its index, a velocity table or pair whose columns disagree,
// a path whose first reply holds more points than the path counts and
// brings an iterator, and counts that claim more values than the reply
// holds. Each is refused with the member's own message and trace (never
// as success), costs no more memory than the reply brought, gives back
// any iterator it handed out, and leaves the next read whole. Replies that
// differ from the usual yet are sound (another element type, more than one
// value per index value) come through whole. Replies of millions of parts,
// written at a socket of the test's own: the readers' memory follows the
// bytes that arrived (at its peak, no more than the result's own arrays
// and those bytes), and a reply that claims more than it sends and falls
// silent fails within one call time-out.
#include "tests/support/InjectionTest.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/ReplyBody.h"
#include "tests/wells/WellTest.h"

#include "TestbedClient.h"
#include "foundation/RemoteAccess.h"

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

#include <omniORB4/CORBA.h>
#include <omniORB4/cdrStream.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {
namespace well_hostile_reply_test {

using qvl_test::coordinates;
using qvl_test::corbaFailure;
using qvl_test::Failure;
using qvl_test::failureOf;
using qvl_test::giveFreedMemoryBack;
using qvl_test::held;
using qvl_test::liveResidentBytes;
using qvl_test::replyBody;
using qvl_test::residentBytes;

const char *const kSystem = "qvl_SystemException";
const Failure kNone{"none", "", {}};

// A count no reply of this size can hold.
constexpr CORBA::ULong kHuge = 100000000;

// The most a refused reply may add to this process's resident memory: far
// below what any lying count above would claim.
constexpr std::uint64_t kMemoryBound = std::uint64_t{48} << 20;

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

// ---- Traces of millions of runs ----

std::uint64_t grownBy(std::uint64_t before, std::uint64_t after)
{
    return after > before ? after - before : 0;
}

// What `runs` empty float arrays cost resident as a result holds them: an
// array of arrays, each with its handle and its own representation.
std::uint64_t ownArraysBytes(unsigned int runs)
{
    const std::uint64_t before = liveResidentBytes();
    std::uint64_t bytes = 0;
    {
        const qvl_Array<qvl_Array<float>> arrays(runs);
        bytes = grownBy(before, liveResidentBytes());
    }
    giveFreedMemoryBack();
    return bytes;
}

// The bytes of `fill`, written to a stream of this host's byte order.
template <class Fill>
std::string marshalled(Fill fill)
{
    cdrMemoryStream stream;
    fill(static_cast<cdrStream &>(stream));
    return std::string(static_cast<const char *>(stream.bufPtr()), stream.bufSize());
}

// A reply written by hand: `start`, then `claimed` copies of `repeated` of
// which only the first `sent` are sent, then `end`. Its header declares
// every byte; when fewer are sent, nothing more follows.
struct HandReply {
    std::string start;
    std::string repeated;
    CORBA::ULong claimed = 0;
    CORBA::ULong sent = 0;
    std::string end;

    bool complete() const { return sent == claimed; }
    std::uint64_t sentBytes() const { return start.size() + std::uint64_t{repeated.size()} * sent; }
};

// A trace reply of an empty index without a unit and `claimed` empty runs
// of floats without a unit, `sent` of them sent (each of the three parts
// on a 4-byte boundary, as the stream lays them out).
HandReply emptyRuns(CORBA::ULong claimed, CORBA::ULong sent)
{
    HandReply reply;
    reply.start = marshalled([&](cdrStream &out) {
        EpiTypes::DataQuantities index;
        index.values.floatValues(DosTypes::FloatSeq());
        index >>= out;
        claimed >>= out;
    });
    reply.repeated = marshalled([](cdrStream &out) {
        EpTypes::FLOAT_TYPE >>= out;
        CORBA::ULong(0) >>= out;
    });
    reply.claimed = claimed;
    reply.sent = sent;
    reply.end = marshalled([](cdrStream &out) {
        EpUnitOfMeasureService::Unit::_marshalObjRef(EpUnitOfMeasureService::Unit::_nil(), out);
        EpiWell::WellLogTrace::ZMD >>= out;
    });
    return reply;
}

// A velocity table whose first column claims `claimed` floats, `sent` of
// them sent.
HandReply floatColumn(CORBA::ULong claimed, CORBA::ULong sent)
{
    HandReply reply;
    reply.start = marshalled([&](cdrStream &out) {
        EpTypes::FLOAT_TYPE >>= out;
        claimed >>= out;
    });
    reply.repeated = marshalled([](cdrStream &out) { CORBA::Float(1.0f) >>= out; });
    reply.claimed = claimed;
    reply.sent = sent;
    return reply;
}

// A server at a socket of the test's own, its replies written by hand: what
// the ORB's servers never send, a reply whose header declares more bytes
// than follow it. Every request but the ORB's own probes gets the reply
// last given (answer); after one sent short, the connection is held open,
// as a hung server holds it. The probes (a locate request, _is_a,
// _non_existent) find an object of any type. It speaks GIOP 1.2, in this
// host's byte order.
class HandServer {
public:
    HandServer()
    {
        listening_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listening_ < 0 || ::bind(listening_, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            ::listen(listening_, 16) != 0 ||
            ::getsockname(listening_, reinterpret_cast<sockaddr *>(&address), &length) != 0 ||
            ::pipe2(stop_, O_CLOEXEC) != 0) {
            closeAll();
            throw std::runtime_error("no listening socket");
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~HandServer()
    {
        const char stop = 's';
        (void)!::write(stop_[1], &stop, 1);
        thread_.join();
        closeAll();
    }
    HandServer(const HandServer &) = delete;
    HandServer &operator=(const HandServer &) = delete;

    // A `Wrapper` of the `Interface` object under `key`, its calls given
    // up after `timeOut` (zero: the ORB's own call time-out).
    template <class Wrapper, class Interface>
    Wrapper object(const char *key, std::chrono::milliseconds timeOut) const
    {
        const std::string location = "corbaloc:iiop:1.2@127.0.0.1:" + std::to_string(port_) + "/" + key;
        CORBA::Object_var object = qvl_testbed_client::orb()->string_to_object(location.c_str());
        typename Interface::_var_type typed = Interface::_unchecked_narrow(object.in());
        if (timeOut.count() > 0)
            omniORB::setClientCallTimeout(typed.in(), static_cast<CORBA::ULong>(timeOut.count()));
        return Wrapper(qvl_RemoteAccess::stubOf(typed.in()), true);
    }

    void answer(const HandReply &reply)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        reply_ = reply;
    }

private:
    static constexpr std::size_t kHeader = 12;

    void closeAll()
    {
        for (int fd : {listening_, stop_[0], stop_[1]})
            if (fd >= 0)
                ::close(fd);
    }

    bool stopped() const
    {
        pollfd stop{stop_[0], POLLIN, 0};
        return ::poll(&stop, 1, 0) != 0;
    }

    void serve()
    {
        std::vector<int> connections;
        while (!stopped()) {
            std::vector<pollfd> watched{{stop_[0], POLLIN, 0}, {listening_, POLLIN, 0}};
            for (int connection : connections)
                watched.push_back({connection, POLLIN, 0});
            if (::poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR)
                break;
            if (watched[1].revents & POLLIN) {
                const int accepted = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
                if (accepted >= 0)
                    connections.push_back(accepted);
            }
            for (std::size_t i = 2; i < watched.size(); ++i) {
                if (watched[i].revents == 0)
                    continue;
                std::vector<unsigned char> message;
                if (!receive(watched[i].fd, message) || !respond(watched[i].fd, message)) {
                    ::close(watched[i].fd);
                    connections.erase(std::find(connections.begin(), connections.end(), watched[i].fd));
                }
            }
        }
        for (int connection : connections)
            ::close(connection);
    }

    // One whole message, header included; false when the peer has gone.
    static bool receive(int fd, std::vector<unsigned char> &message)
    {
        message.assign(kHeader, 0);
        if (!receiveAll(fd, message.data(), kHeader) || std::memcmp(message.data(), "GIOP", 4) != 0)
            return false;
        const CORBA::ULong size = word(message, 8);
        message.resize(kHeader + size);
        return size == 0 || receiveAll(fd, message.data() + kHeader, size);
    }

    static bool receiveAll(int fd, unsigned char *to, std::size_t bytes)
    {
        while (bytes != 0) {
            const ssize_t got = ::recv(fd, to, bytes, 0);
            if (got <= 0)
                return false;
            to += got;
            bytes -= static_cast<std::size_t>(got);
        }
        return true;
    }

    // The ULong at `at`, in the message's byte order.
    static CORBA::ULong word(const std::vector<unsigned char> &message, std::size_t at)
    {
        CORBA::ULong value = 0;
        if (at + 4 > message.size())
            return 0;
        std::memcpy(&value, message.data() + at, 4);
        const bool littleEndian = (message[6] & 1) != 0;
        if (littleEndian != (omni::myByteOrder != 0))
            value = __builtin_bswap32(value);
        return value;
    }

    // A message's header: its type and the size of what follows.
    static std::string header(CORBA::Octet type, std::uint64_t size)
    {
        std::string bytes = "GIOP";
        bytes += static_cast<char>(1);
        bytes += static_cast<char>(2);
        bytes += static_cast<char>(omni::myByteOrder);
        bytes += static_cast<char>(type);
        const CORBA::ULong words = static_cast<CORBA::ULong>(size);
        bytes.append(reinterpret_cast<const char *>(&words), 4);
        return bytes;
    }

    // A reply's header and the header of its body: the request it answers,
    // the reply's status, no service context. The body that follows starts
    // at byte 24, on an 8-byte boundary as the stream's own does.
    static std::string replyStart(CORBA::ULong request, CORBA::ULong status, std::uint64_t bodyBytes)
    {
        const CORBA::ULong words[3] = {request, status, 0};
        return header(1, sizeof words + bodyBytes) + std::string(reinterpret_cast<const char *>(words), sizeof words);
    }

    bool sendAll(int fd, const std::string &bytes) const
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            pollfd watched[2] = {{stop_[0], POLLIN, 0}, {fd, POLLOUT, 0}};
            if (::poll(watched, 2, -1) < 0 && errno != EINTR)
                return false;
            if (watched[0].revents != 0)
                return false;
            if (watched[1].revents == 0)
                continue;
            const ssize_t put = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (put <= 0)
                return false;
            done += static_cast<std::size_t>(put);
        }
        return true;
    }

    // Answers one message; false to drop the connection.
    bool respond(int fd, const std::vector<unsigned char> &message)
    {
        if (message.size() < kHeader + 8)
            return false;
        const CORBA::ULong request = word(message, kHeader);
        switch (message[7]) {
        case 3: { // a locate request: the object is here
            const CORBA::ULong words[2] = {request, 1};
            return sendAll(fd, header(4, sizeof words) + std::string(reinterpret_cast<const char *>(words), 8));
        }
        case 0:
            break;
        default:
            return message[7] != 5 && message[7] != 6; // closed, or refused
        }
        // A request addressed by its object key: the key, then the
        // operation's name, each after its length on a 4-byte boundary.
        if (message[kHeader + 8] != 0 || message[kHeader + 9] != 0)
            return false;
        const std::size_t keyAt = kHeader + 12;
        const std::size_t operationAt = (keyAt + 4 + word(message, keyAt) + 3) / 4 * 4;
        const CORBA::ULong operationLength = word(message, operationAt);
        if (operationLength == 0 || operationAt + 4 + operationLength > message.size())
            return false;
        const std::string operation(reinterpret_cast<const char *>(message.data()) + operationAt + 4,
                                    operationLength - 1);
        if ((message[kHeader + 4] & 3) == 0)
            return true; // one way: no reply
        if (operation == "_is_a" || operation == "_non_existent") {
            const std::string body(1, operation == "_is_a" ? '\1' : '\0');
            return sendAll(fd, replyStart(request, 0, body.size()) + body);
        }
        HandReply reply;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            reply = reply_;
        }
        const std::uint64_t declared =
            reply.start.size() + std::uint64_t{reply.repeated.size()} * reply.claimed + reply.end.size();
        if (!sendAll(fd, replyStart(request, 0, declared) + reply.start))
            return false;
        const CORBA::ULong perSend = 8192;
        std::string many;
        for (CORBA::ULong i = 0; i < perSend; ++i)
            many += reply.repeated;
        for (CORBA::ULong done = 0; done < reply.sent;) {
            const CORBA::ULong now = std::min(reply.sent - done, perSend);
            if (!sendAll(fd, many.substr(0, now * reply.repeated.size())))
                return false;
            done += now;
        }
        return !reply.complete() || sendAll(fd, reply.end);
    }

    int listening_ = -1;
    int stop_[2] = {-1, -1};
    unsigned short port_ = 0;
    std::mutex mutex_;
    HandReply reply_;
    std::thread thread_;
};

// Replies of millions of parts, from a server of the test's own: a whole
// trace reply's peak resident memory is within the result's own arrays, the
// bytes that came and a small constant (the reader's entries and a second
// array per run once cost more than twice that); a trace reply that claims
// 8,000,000 runs (its header declaring their 64 MB), sends 4,096 and
// falls silent costs what arrived and fails within its call time-out (it
// once cost 1.8 GiB and four time-outs), as does a velocity column that
// claims 16,000,000 floats. After each, the fixture's trace reads whole.
TEST_F(WellHostileReplyTest, RepliesByTheMillionCostWhatArrived)
{
    // The time-out of the silent replies' calls: short, so that the
    // silence costs the test little, yet long enough that a sound request
    // on a loaded machine never runs out of it.
    const std::chrono::milliseconds timeOut(1500);
    HandServer server;
    const auto trace = server.object<qvl_WellLogTrace, EpiWell::WellLogTrace>("trace", std::chrono::milliseconds(0));
    const auto silentTrace = server.object<qvl_WellLogTrace, EpiWell::WellLogTrace>("silentTrace", timeOut);
    const auto silentVelocity = server.object<qvl_WellVelocity, EpiWell::WellVelocity>("silentVelocity", timeOut);
    // The probes of a first call are made before anything is measured.
    server.answer(emptyRuns(1, 1));
    for (const qvl_WellLogTrace &each : {trace, silentTrace}) {
        qvl_WellLogTrace::TraceData first;
        ASSERT_EQ(kNone, failureOf([&] { first = each.getTraceData(unit("m"), qvl_WellLogTrace::ZMD); }));
        ASSERT_EQ(1u, first.trace.values.size());
    }
    (void)failureOf([&] { silentVelocity.getVelocityData(unit("ms"), unit("m"), unit("m/s")); });

    struct Row {
        const char *name;
        HandReply reply;
        unsigned int emptyArrays; // that the result holds
        std::function<void()> read;
        Failure expected;
    };
    qvl_WellLogTrace::TraceData data;
    const auto readTrace = [&](const qvl_WellLogTrace &from) {
        return [&] { data = from.getTraceData(unit("m"), qvl_WellLogTrace::ZMD); };
    };
    const std::vector<Row> rows{
        {"500,000 empty runs", emptyRuns(500000, 500000), 500000, readTrace(trace), kNone},
        {"8,000,000 runs claimed, 4,096 sent, then silence", emptyRuns(8000000, 4096), 0, readTrace(silentTrace),
         corbaFailure("Could not return the trace data and the index for supplied indexKind and unit. ",
                      "qvl_WellLogTrace::getTraceData")},
        {"2,000,000 empty runs", emptyRuns(2000000, 2000000), 2000000, readTrace(trace), kNone},
        {"a column of 16,000,000 floats claimed, 4,096 sent, then silence", floatColumn(16000000, 4096), 0,
         [&] { silentVelocity.getVelocityData(unit("ms"), unit("m"), unit("m/s")); },
         corbaFailure("Could not return the well velocities' time, depth and velocity values. ",
                      "qvl_WellVelocity::getVelocityData")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The result's own arrays, the bytes that came, and what else a read
        // may hold for a while: the ORB's buffers, the result's few other
        // parts, threads' stacks and their sanitizer's records (about 13 MiB
        // here), and freed memory the sanitizer keeps back (the ORB's
        // buffers of the reply among it, more of them on a loaded machine).
        const std::uint64_t bound = qvl_test::boundOfCopies(ownArraysBytes(row.emptyArrays), row.reply.sentBytes(), 1);
        server.answer(row.reply);
        Failure failure;
        std::chrono::milliseconds took{};
        const std::uint64_t before = liveResidentBytes();
        // Resident memory sampled every millisecond of the read.
        const std::uint64_t peak = qvl_test::peakDuring(residentBytes, [&] {
            const auto start = std::chrono::steady_clock::now();
            failure = failureOf(row.read);
            took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        });
        EXPECT_LE(grownBy(before, peak), bound) << "bytes at the peak, for " << row.reply.sentBytes() << " that came";
        RecordProperty(std::string(row.name) + ".peakMiB", static_cast<int>(grownBy(before, peak) >> 20));
        EXPECT_EQ(row.expected, failure);
        if (row.reply.complete()) {
            EXPECT_EQ(0u, data.index.values.size());
            ASSERT_EQ(row.reply.claimed, data.trace.values.size());
            unsigned int values = 0;
            for (unsigned int i = 0; i < row.reply.claimed; ++i)
                values += data.trace.values[i].size();
            EXPECT_EQ(0u, values);
        } else {
            EXPECT_LT(took.count(), (timeOut * 18 / 10).count()) << "milliseconds";
        }
        data = qvl_WellLogTrace::TraceData();
        expectWhole();
    }
}

} // namespace well_hostile_reply_test
} // namespace
