// Grid-selection events: grids sent through a testbed channel reach a
// listener of another consumer whole, whatever their size, with missing
// samples run together on the wire when that pays and long streams split
// into groups; the parts of a group put back together in any order; and
// received parts that are lost, repeated, contradictory or of hostile sizes
// never reach the application's handler, never read or write out of range,
// and malformed events are refused word for word.
#include "tests/support/DebugLog.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/PublicFailure.h"
#include "tests/support/SessionTestBase.h"

#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_EventHandler.h>
#include <qvl/qvl_GridSelectionEvent.h>

#include <CosNotification.hh>
#include <DosTypes.hh>
#include <EpCoordinateService.hh>
#include <EpTypes.hh>
#include <QvlTestbed.hh>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace grid_selection_event_test {

using qvl_test::debugLog;
using qvl_test::residentBytes;

using qvl_cppUtil::String;
using qvl_test::Failure;
using qvl_test::failureOf;
// Two-dimensional float array type that qvl_GridSelectionEvent uses for its Z values; gridOf,
// samplesOf and expectSameGrid all read or write it through typedStorage() in storage order.
typedef qvl_GridSelectionEvent::FloatArray2d Grid;
typedef CosNotification::StructuredEvent Structured;

// The most samples one event carries, as the tests expect: a 1024 x 1024 grid (exactly this many
// samples) goes out as one event, and one sample more makes a group of two.
const CORBA::ULong eventValues = 0x100000;
// A quiet NaN, used both as a sample and as a null value, to show that NaN samples never match a
// null, not even a NaN null.
const float nan = std::numeric_limits<float>::quiet_NaN();

// A columns x rows grid whose samples, in storage order, are `samples`.
Grid gridOf(unsigned int cols, unsigned int rows, const std::vector<float> &samples)
{
    // The grid is sized before the copy, so `samples` must not hold more than cols x rows floats;
    // fewer leaves the rest as the constructor made it.
    Grid grid(cols, rows);
    // An empty vector copies nothing and returns the grid as constructed, which is how an empty
    // expected grid is built.
    if (!samples.empty())
        std::memcpy(grid.typedStorage(), samples.data(), samples.size() * sizeof(float));
    return grid;
}

// Copies every sample out in storage order, so a test can compare a received grid with a plain
// vector such as {1, 2, 3, 4, 5, 6}.
std::vector<float> samplesOf(const Grid &grid)
{
    const float *first = grid.typedStorage();
    return std::vector<float>(first, first + grid.size());
}

// Same shape and the same bytes (NaN compares equal to itself here).
void expectSameGrid(const Grid &expected, const Grid &got)
{
    // Shape is checked with ASSERT first, so the byte comparison below never runs over grids of
    // different sizes.
    ASSERT_EQ(expected.numAxis1(), got.numAxis1());
    ASSERT_EQ(expected.numAxis2(), got.numAxis2());
    // A byte comparison rather than operator== so that a NaN sample in the expected grid matches
    // the same NaN in the received one.
    EXPECT_EQ(0, std::memcmp(expected.typedStorage(), got.typedStorage(), expected.size() * sizeof(float)));
}

// A listener that keeps, in order of arrival, the structured events it was
// handed, the events its callback saw and the events its handler saw.
class Recorder : public qvl_GridSelectionEventListener {
public:
    using qvl_GridSelectionEventListener::qvl_GridSelectionEventListener;

    // Points the base listener's part callback at this recorder, so every received part, complete
    // or not, lands in parts_.
    Recorder() { setCallBack(&Recorder::callBack, this); }
    // Tests that go through the channel use this constructor; the default one serves listeners
    // that are fed parts directly by dispatch.
    explicit Recorder(const qvl_Session &session) : qvl_GridSelectionEventListener(session)
    {
        setCallBack(&Recorder::callBack, this);
    }
    // The base copies its waiting groups, but the mutex, condition variable and vectors are not in
    // the initialiser list, so a copy starts with no records; the callback is set again so parts
    // land in this recorder and not in the source.
    Recorder(const Recorder &other) : qvl_GridSelectionEventListener(other) { setCallBack(&Recorder::callBack, this); }
    // Assignment likewise keeps this recorder's own records and re-aims the callback at this
    // object after the base copies its state.
    Recorder &operator=(const Recorder &other)
    {
        qvl_GridSelectionEventListener::operator=(other);
        setCallBack(&Recorder::callBack, this);
        return *this;
    }
    // Leaves the channel while the mutex and vectors still exist, so a delivery cannot arrive into
    // members that are being destroyed.
    ~Recorder() override { leaveChannel(); }

    // Records the raw structured event before the base decodes it, so raw_ shows every event that
    // arrived, including ones the base then drops or refuses.
    void handleEvent(void *structuredEvent) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // A copy is kept because the pointer only lives for this call.
            raw_.push_back(*static_cast<Structured *>(structuredEvent));
        }
        // The base decodes the part, calls the callback with it and, once its group is complete,
        // calls handleGridSelectionEvent with the whole grid.
        qvl_GridSelectionEventListener::handleEvent(structuredEvent);
    }

    // Receives only complete grids; the tests compare its count with the number of parts to tell a
    // finished group from one still waiting.
    void handleGridSelectionEvent(const qvl_GridSelectionEvent &event) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        whole_.push_back(event);
        arrived_.notify_all();
    }

    // Waits up to 60 seconds for at least `count` raw events; false means the time ran out.
    bool waitForRaw(std::size_t count)
    {
        return waitUntil([&] { return raw_.size() >= count; });
    }
    // Waits for at least `count` whole grids; tests pass the previous count plus one, so earlier
    // grids from the same listener do not satisfy the wait.
    bool waitForWhole(std::size_t count)
    {
        return waitUntil([&] { return whole_.size() >= count; });
    }

    // Returns copies taken under the lock, so a caller can read them while the handler thread
    // keeps appending.
    std::vector<Structured> raw()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return raw_;
    }
    std::vector<qvl_GridSelectionEvent> parts()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return parts_;
    }
    std::vector<qvl_GridSelectionEvent> whole()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return whole_;
    }

private:
    // Static so it can be handed to setCallBack as a plain function; `self` is the recorder that
    // setCallBack was given.
    static void callBack(const qvl_GridSelectionEvent *event, void *self)
    {
        auto *recorder = static_cast<Recorder *>(self);
        std::lock_guard<std::mutex> lock(recorder->mutex_);
        recorder->parts_.push_back(*event);
        recorder->arrived_.notify_all();
    }

    // Used by both waits; wait_for re-checks `done` after every notification and returns its last
    // value once the 60-second limit passes.
    bool waitUntil(const std::function<bool()> &done)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // handleEvent does not notify, so a wait for raw events is woken by the next part or whole
        // grid, which follows in the same call.
        return arrived_.wait_for(lock, std::chrono::seconds(60), done);
    }

    // Guards all three vectors, which the handler thread fills while the test thread reads them.
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Structured> raw_;
    std::vector<qvl_GridSelectionEvent> parts_;
    std::vector<qvl_GridSelectionEvent> whole_;
};

// ---- Reading and writing the wire form ----

const CORBA::Any &property(const Structured &event, const char *name)
{
    // The properties of the wire form are a name/value sequence, so each lookup is a linear search
    // by name.
    const CosNotification::FilterableEventBody &body = event.filterable_data;
    // Returns the first property with the name; a later duplicate is never seen here.
    for (CORBA::ULong i = 0; i < body.length(); ++i)
        if (std::string(body[i].name.in()) == name)
            return body[i].value;
    // A missing property records a test failure and yields an empty Any, so the extraction that
    // follows fails instead of crashing.
    static const CORBA::Any none;
    ADD_FAILURE() << "no property " << name;
    return none;
}

CORBA::Long longOf(const Structured &event, const char *name)
{
    // The sentinel stays in place when the property holds no Long, and that mismatch is also
    // reported as a failure under the property's name.
    CORBA::Long value = -12345;
    EXPECT_TRUE(property(event, name) >>= value) << name;
    return value;
}

std::vector<float> streamOf(const Structured &event)
{
    // Extraction into a const pointer leaves the sequence owned by the Any inside the event, so it
    // is copied out before the event can go away.
    const DosTypes::FloatSeq *values = nullptr;
    // An absent or mistyped GridZValues counts as an empty stream.
    if (!(property(event, "GridZValues") >>= values))
        return {};
    return std::vector<float>(values->get_buffer(), values->get_buffer() + values->length());
}

// Where one sent event stands in its group; `carried` is the length of the float stream it
// carries, which can exceed `count`.
struct Placing {
    // As the tests expect: last is the group's number of events on the final event and 0 on the
    // others; start is the first sample the event covers; count is the number of stream entries
    // that count; compression 1 marks null runs.
    CORBA::Long last, start, count, compression;
    CORBA::ULong carried;
    bool operator==(const Placing &o) const
    {
        return last == o.last && start == o.start && count == o.count && compression == o.compression &&
               carried == o.carried;
    }
};

// Lets gtest print a Placing when a comparison of placings fails.
std::ostream &operator<<(std::ostream &os, const Placing &p)
{
    return os << "{last " << p.last << ", start " << p.start << ", count " << p.count << ", compression "
              << p.compression << ", carried " << p.carried << "}";
}

// Where each sent event stands in its group.
std::vector<Placing> placings(const std::vector<Structured> &events)
{
    // One Placing per event, in the order the events were sent.
    std::vector<Placing> result;
    for (const Structured &event : events)
        result.push_back({longOf(event, "GridLastEventCount"), longOf(event, "GridValueStartIndex"),
                          longOf(event, "GridValueCount"), longOf(event, "GridCompression"),
                          static_cast<CORBA::ULong>(streamOf(event).size())});
    return result;
}

// A received part as another sender might write it.
struct Part {
    // Defaults describe a single-event group (last 1) starting at sample 0 of an empty grid, with
    // no compression and a null value of 0.
    std::string group = "g";
    CORBA::Long last = 1, start = 0, count = 0, compression = 0;
    CORBA::Long rows = 0, cols = 0;
    std::vector<float> values;
    float nullValue = 0;
    // Lets a test check that the receiver does not depend on the order of the properties.
    bool valuesFirst = false; // "GridZValues" before "GridRowColRange"
};

// Grows the body by one and fills the new last entry, so properties keep the order in which they
// were appended.
void append(CosNotification::FilterableEventBody &body, const char *name, const CORBA::Any &value)
{
    const CORBA::ULong at = body.length();
    body.length(at + 1);
    body[at].name = CORBA::string_dup(name);
    body[at].value = value;
}

// Builds the header the listener's event type expects; the event name is an arbitrary test name.
Structured incoming(const CosNotification::FilterableEventBody &body)
{
    Structured event;
    event.header.fixed_header.event_type.domain_name = CORBA::string_dup("ExplorationProduction");
    event.header.fixed_header.event_type.type_name = CORBA::string_dup("GRID_SELECTION");
    event.header.fixed_header.event_name = CORBA::string_dup("test_#0");
    event.filterable_data = body;
    return event;
}

// Writes the properties in the same order as the sender (group, the four counts, rows and columns,
// values, null value), apart from the optional swap of the values and the range.
Structured incoming(const Part &part)
{
    CosNotification::FilterableEventBody body;
    CORBA::Any value;
    value <<= part.group.c_str();
    append(body, "GridGroupID", value);
    // All four counts are Longs, written in a fixed order through one reused Any.
    const std::pair<const char *, CORBA::Long> longs[] = {{"GridLastEventCount", part.last},
                                                          {"GridValueStartIndex", part.start},
                                                          {"GridValueCount", part.count},
                                                          {"GridCompression", part.compression}};
    for (const auto &l : longs) {
        value <<= l.second;
        append(body, l.first, value);
    }
    CORBA::Any range, values;
    // The range holds rows first, then columns, so a Part with rows 2 and cols 3 describes a 3 x 2
    // Grid.
    range <<= EpTypes::LongRange{part.rows, part.cols};
    DosTypes::FloatSeq floats;
    // The float sequence is sized to the values actually carried, whatever `count` claims, so
    // hostile counts can be tested against real lengths.
    floats.length(static_cast<CORBA::ULong>(part.values.size()));
    // An empty vector skips the copy and leaves an empty sequence.
    if (!part.values.empty())
        std::memcpy(floats.get_buffer(), part.values.data(), part.values.size() * sizeof(float));
    values <<= floats;
    // With valuesFirst the values go in the slot the range would take and the range in the next
    // one; otherwise the sender's order is kept.
    append(body, part.valuesFirst ? "GridZValues" : "GridRowColRange", part.valuesFirst ? values : range);
    append(body, part.valuesFirst ? "GridRowColRange" : "GridZValues", part.valuesFirst ? range : values);
    // The null value goes out as a CORBA Float after the values.
    value <<= CORBA::Float(part.nullValue);
    append(body, "GridNullValue", value);
    return incoming(body);
}

// Pushes each event through the testbed channel "events" to its consumers.
void pushAll(QvlTestbed::Control_ptr control, const std::vector<Structured> &events)
{
    // Each event goes out in order through the testbed control, so consumers receive the parts in
    // exactly this order, including reversed or repeated ones.
    for (const Structured &event : events) {
        CORBA::Any any;
        any <<= event;
        control->pushEvent("events", any);
    }
}

// Each test gets a running multithreaded event handler and a Recorder registered on the "session"
// session's channel.
class GridSelectionEventTest : public qvl_test::SessionTestBase {
protected:
    void SetUp() override
    {
        SessionTestBase::SetUp();
        // Prepared before any listener exists or any event is copied into an Any.
        qvl_util::prepareAnyCopies();
        // The handler is started before the receiver registers, so events pushed to the channel
        // are delivered to it.
        handler_.start();
        // receiver_ is the channel consumer whose raw, parts and whole records the channel tests
        // read.
        receiver_.reset(new Recorder(session("session")));
        receiver_->registerListener();
    }

    // The receiver is destroyed, and so leaves the channel, before the handler stops;
    // SessionTestBase is torn down last.
    void TearDown() override
    {
        receiver_.reset();
        handler_.stop(true);
        SessionTestBase::TearDown();
    }

    // Sends `event` on a channel wrapper of its own and waits until the
    // receiver's handler has the grid; the structured events that went out.
    std::vector<Structured> sendAndReceive(qvl_GridSelectionEvent &event)
    {
        // Counts taken before sending, because receiver_ keeps every event from earlier sends in
        // the same test.
        const std::size_t rawBefore = receiver_->raw().size();
        const std::size_t wholeBefore = receiver_->whole().size();
        // A channel wrapper fetched for this send alone; the event goes out through it and the
        // receiver gets it through its own registration.
        qvl_EventChannel channel = session("session").getEventChannel();
        event.send(channel);
        // Returns after the first new whole grid; since every part of a group is recorded raw
        // before the grid is handed on, the raw records already hold every event this send
        // produced.
        EXPECT_TRUE(receiver_->waitForWhole(wholeBefore + 1));
        const std::vector<Structured> raw = receiver_->raw();
        // Only the events added by this send, in arrival order.
        return std::vector<Structured>(raw.begin() + static_cast<long>(rawBefore), raw.end());
    }

    // The grid most recently delivered to receiver_'s handler.
    qvl_GridSelectionEvent lastWhole() { return receiver_->whole().back(); }

    // The handler that delivers events to receiver_; one test stops it to let events queue up.
    qvl_MTEventHandler handler_;
    std::unique_ptr<Recorder> receiver_;
};

// ---- Sent and received through a channel ----

TEST_F(GridSelectionEventTest, AGridTravelsWithEveryFieldInOneEvent)
{
    // A 3 x 2 grid with a null value and a NaN among its samples, sent with every field set.
    qvl_GridSelectionEvent event;
    event.setSenderName("grid tool");
    event.setGridName("Top Reservoir");
    event.setExtent(qvl_CoordPoint(1, 2, 3), qvl_CoordPoint(4, 5, 6), qvl_CoordPoint(7, 8, 9),
                    qvl_CoordPoint(-1, -2.5, 1e9));
    event.setCoordinateSystem(system("local"));
    event.setZUnit(qvl_Unit::getUnit("m"));
    event.setNullValue(-999.25f);
    event.setZValues(gridOf(3, 2, {1, 2, -999.25f, 4, nan, 6}));

    const std::vector<Structured> sent = sendAndReceive(event);
    // Six samples fit in one event: last 1, start 0, count 6, uncompressed, six floats carried.
    EXPECT_EQ((std::vector<Placing>{{1, 0, 6, 0, 6}}), placings(sent));
    const qvl_GridSelectionEvent got = lastWhole();
    EXPECT_STREQ("GRID_SELECTION", got.getEventType().value());
    EXPECT_STREQ("grid tool", got.getSenderName().value());
    EXPECT_STREQ("Top Reservoir", got.getGridName().value());
    EXPECT_EQ(qvl_CoordPoint(1, 2, 3), got.getCorner1());
    EXPECT_EQ(qvl_CoordPoint(4, 5, 6), got.getCorner2());
    EXPECT_EQ(qvl_CoordPoint(7, 8, 9), got.getCorner3());
    EXPECT_EQ(qvl_CoordPoint(-1, -2.5, 1e9), got.getCorner4());
    EXPECT_EQ("Local grid", systemName(got.getCoordinateSystem()));
    EXPECT_STREQ("m", got.getZUnit().getAcronym().value());
    EXPECT_EQ(-999.25f, got.getNullValue());
    EXPECT_EQ(2u, got.getNumRows());
    EXPECT_EQ(3u, got.getNumCols());
    expectSameGrid(event.getZValues(), got.getZValues());
    // The properties in their order.
    std::vector<std::string> names;
    // Collects the property names of the single sent event to check their order on the wire.
    for (CORBA::ULong i = 0; i < sent[0].filterable_data.length(); ++i)
        names.emplace_back(sent[0].filterable_data[i].name.in());
    EXPECT_EQ((std::vector<std::string>{"GridGroupID", "GridLastEventCount", "GridValueStartIndex", "GridValueCount",
                                        "GridCompression", "GridName", "GridCorners", "GridRowColRange",
                                        "GridCoordSystem", "GridZUnit", "GridZValues", "GridNullValue"}),
              names);
}

TEST_F(GridSelectionEventTest, EmptyAndMillionSampleGridsGoAsOneEventWithoutNulls)
{
    qvl_GridSelectionEvent empty;
    // An event with no samples still goes out as one event, with count 0 and nothing carried.
    EXPECT_EQ((std::vector<Placing>{{1, 0, 0, 0, 0}}), placings(sendAndReceive(empty)));
    EXPECT_EQ(0u, lastWhole().getZValues().size());
    // Unset coordinate system and unit arrive nil.
    EXPECT_TRUE(lastWhole().getCoordinateSystem().isNil());
    EXPECT_TRUE(lastWhole().getZUnit().isNil());

    // Exactly eventValues samples, 0.5, 1.5 ... 4999.5 repeated, so no sample equals the default
    // null value 0 and nothing can be compressed.
    std::vector<float> samples(1024 * 1024);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(i % 5000) + 0.5f;
    qvl_GridSelectionEvent full;
    full.setZValues(gridOf(1024, 1024, samples));
    // 1024 x 1024 fills one event exactly: one event, nothing split.
    EXPECT_EQ((std::vector<Placing>{{1, 0, eventValues, 0, eventValues}}), placings(sendAndReceive(full)));
    expectSameGrid(full.getZValues(), lastWhole().getZValues());
}

// One sample more than an event holds, with runs of nulls too short to pay
// for their encoding: two events, put together in order and in reverse.
TEST_F(GridSelectionEventTest, OneSampleMoreMakesAGroupOfTwoPutTogetherInEitherOrder)
{
    // eventValues + 1 samples; every thousandth sample starts a run of three nulls, too short for
    // encoding to pay.
    std::vector<float> samples(eventValues + 1);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = i % 1000 < 3 ? -1.0f : static_cast<float>(i);
    qvl_GridSelectionEvent event;
    // -1 is the null value; no other sample is -1, since the others are 3, 4, 5 ... as floats.
    event.setNullValue(-1);
    // One row of eventValues + 1 columns.
    event.setZValues(gridOf(eventValues + 1, 1, samples));

    const std::vector<Structured> sent = sendAndReceive(event);
    // Two uncompressed events: the first covers samples 0 to eventValues - 1 with last 0, the
    // second covers sample eventValues alone with last 2; both carry eventValues + 1 floats.
    EXPECT_EQ((std::vector<Placing>{{0, 0, eventValues, 0, eventValues + 1}, {2, eventValues, 1, 0, eventValues + 1}}),
              placings(sent));
    // One whole grid for a group of two parts.
    ASSERT_EQ(1u, receiver_->whole().size());
    EXPECT_EQ(2u, receiver_->parts().size()); // the callback saw each part
    expectSameGrid(event.getZValues(), lastWhole().getZValues());
    EXPECT_EQ(1u, lastWhole().getNumRows());
    EXPECT_EQ(eventValues + 1, lastWhole().getNumCols());

    // The same parts again, last first, through the channel to a listener
    // that has seen none of them.
    Recorder reverse(session("session"));
    // The new listener registers after the first send, so it has seen neither part before they are
    // pushed again.
    reverse.registerListener();
    // The final part goes out first, so the group has to wait for its first part.
    pushAll(control_.in(), {sent[1], sent[0]});
    ASSERT_TRUE(reverse.waitForWhole(1));
    EXPECT_EQ(2u, reverse.parts().size());
    EXPECT_EQ(1u, reverse.whole().size());
    expectSameGrid(event.getZValues(), reverse.whole()[0].getZValues());
}

TEST_F(GridSelectionEventTest, RunsOfNullsAreEncodedOnlyWhenTheStreamShrinksBelowNineTenths)
{
    // Builds `values` samples of 2 followed by `nulls` samples of 0; 0 serves as the null value in
    // most cases.
    const auto run = [](std::size_t values, std::size_t nulls) {
        std::vector<float> samples(values, 2.0f);
        samples.insert(samples.end(), nulls, 0.0f);
        return samples;
    };
    // Each case gives the samples, the null value, the expected placing and, where non-empty, the
    // expected leading stream entries.
    struct Case {
        const char *name;
        std::vector<float> samples;
        float nullValue;
        Placing placing;
        std::vector<float> stream; // the values sent, when checked
    } cases[] = {
        {"5 nulls", run(0, 5), 0, {1, 0, 2, 1, 3}, {0, 5, 0}},
        {"2 nulls", run(0, 2), 0, {1, 0, 2, 0, 2}, {0, 0}},
        {"exactly 0.9", run(88, 12), 0, {1, 0, 100, 0, 100}, {}},
        {"just below 0.9", run(87, 13), 0, {1, 0, 89, 1, 90}, {}},
        {"a NaN null matches nothing", std::vector<float>(5, nan), nan, {1, 0, 5, 0, 5}, {}},
        {"NaN samples are no nulls", {nan, 0, 0, 0, 0, 0, 0, 0, 0, nan}, 0, {1, 0, 4, 1, 5}, {nan, 0, 8, nan, 0}},
    };
    // Every case goes through the channel, and its grid must come back byte for byte whether or
    // not it was compressed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        qvl_GridSelectionEvent event;
        event.setNullValue(c.nullValue);
        // One column of n rows, so every case is a single line of samples.
        event.setZValues(gridOf(1, static_cast<unsigned int>(c.samples.size()), c.samples));
        const std::vector<Structured> sent = sendAndReceive(event);
        EXPECT_EQ(std::vector<Placing>{c.placing}, placings(sent));
        // Cases with an empty expected stream only check the placing and the round trip.
        if (!c.stream.empty()) {
            const std::vector<float> stream = streamOf(sent[0]);
            // Compares only as many floats as the case lists, byte for byte so that NaN entries
            // match.
            EXPECT_EQ(0, std::memcmp(c.stream.data(), stream.data(), c.stream.size() * sizeof(float)));
        }
        expectSameGrid(event.getZValues(), lastWhole().getZValues());
    }
}

// The stream reaches an event's end just as a run starts: the run's length
// lies behind the counted values, and the run goes on in the next event.
TEST_F(GridSelectionEventTest, ARunAcrossAnEventBoundaryIsRebuiltAsOne)
{
    // eventValues - 1 plain samples, so the first null lands on the last counted slot of the first
    // event.
    std::vector<float> samples(eventValues - 1, 3.0f);
    // 400000 nulls (-5), far more than fit in what is left of the first event.
    samples.insert(samples.end(), 400000, -5.0f);
    // Ten samples after the run, so the second event also carries ordinary values.
    samples.insert(samples.end(), 10, 4.0f);
    qvl_GridSelectionEvent event;
    event.setNullValue(-5);
    // One row holding every sample.
    event.setZValues(gridOf(static_cast<unsigned int>(samples.size()), 1, samples));

    const std::vector<Structured> sent = sendAndReceive(event);
    // Index of the first null: eventValues - 1.
    const CORBA::Long runStart = eventValues - 1;
    // First event: eventValues - 1 values plus the null give count eventValues, with the run's
    // length 1 written one slot past the count. Second event: starts at sample eventValues, with
    // the null, 399999 and ten values, count 12.
    EXPECT_EQ(
        (std::vector<Placing>{{0, 0, eventValues, 1, eventValues + 1}, {2, runStart + 1, 12, 1, eventValues + 1}}),
        placings(sent));
    // The first event's counted stream ends in the null marker.
    const std::vector<float> first = streamOf(sent[0]);
    EXPECT_EQ(-5.0f, first[eventValues - 1]);
    // The run's length sits just past the counted values: only one null fits in the first event.
    EXPECT_EQ(1.0f, first[eventValues]);
    const std::vector<float> second = streamOf(sent[1]);
    // The second event opens with the null marker again and the rest of the run: 400000 - 1 =
    // 399999.
    EXPECT_EQ(-5.0f, second[0]);
    EXPECT_EQ(399999.0f, second[1]);
    expectSameGrid(event.getZValues(), lastWhole().getZValues());
    EXPECT_EQ(2u, receiver_->parts().size());
}

// ---- Putting parts together ----

// Two parts of a 3 x 2 grid: samples 0 to 3, then 4 and 5.
Part firstPart(const char *group = "g")
{
    // The first of two parts of a 3 x 2 grid (rows 2, cols 3): samples 0 to 3, with last 0 because
    // more parts follow.
    Part part;
    part.group = group;
    // 0 marks a part that is not the group's last.
    part.last = 0;
    part.count = 4;
    part.rows = 2;
    part.cols = 3;
    part.values = {1, 2, 3, 4};
    return part;
}

// Shares the group name and grid shape of firstPart; only the position, counts and values differ.
Part lastPart(const char *group = "g")
{
    Part part = firstPart(group);
    // 2 on the final part: the group has two events.
    part.last = 2;
    part.start = 4;
    part.count = 2;
    part.values = {5, 6};
    return part;
}

// Hands each part to `listener` as the channel's consumer would; the number
// of grids its handler received after each.
std::vector<std::size_t> dispatch(Recorder &listener, const std::vector<Part> &parts)
{
    // One entry per part: the number of whole grids the listener had after that part.
    std::vector<std::size_t> handled;
    for (const Part &part : parts) {
        // Built per part; the listener reads it only during the call below.
        Structured event = incoming(part);
        // Called directly on the test thread, bypassing the channel and the handler, so the grid
        // count is final once the call returns.
        listener.handleEvent(&event);
        handled.push_back(listener.whole().size());
    }
    return handled;
}

TEST_F(GridSelectionEventTest, AGroupCompletesOnceEveryPartArrivedAndRepeatsCountForNothing)
{
    // A last part of group "h", which cannot complete group "g".
    Part other = lastPart();
    other.group = "h";
    // Each case lists the parts in arrival order and the whole-grid count expected after each.
    struct Case {
        const char *name;
        std::vector<Part> parts;
        std::vector<std::size_t> handled;
    } cases[] = {
        {"in order", {firstPart(), lastPart()}, {0, 1}},
        {"reversed", {lastPart(), firstPart()}, {0, 1}},
        {"lost first part", {lastPart()}, {0}},
        {"lost last part", {firstPart()}, {0}},
        {"another group's part", {firstPart(), other}, {0, 0}},
        {"last part twice, then the first", {lastPart(), lastPart(), firstPart()}, {0, 0, 1}},
        {"first part twice, then the last", {firstPart(), firstPart(), lastPart()}, {0, 0, 1}},
    };
    // Each case gets a fresh listener, so no group waits over from an earlier case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Default-constructed and never registered: it only sees the parts dispatch hands it.
        Recorder listener;
        EXPECT_EQ(c.handled, dispatch(listener, c.parts));
        // The callback sees every part, even repeats and parts of other groups, whether or not a
        // grid results.
        EXPECT_EQ(c.parts.size(), listener.parts().size()); // the callback sees every part
        // Only completed cases check the grid; a duplicate part must not have changed the samples.
        if (c.handled.back() == 1) {
            const qvl_GridSelectionEvent got = listener.whole()[0];
            EXPECT_EQ((std::vector<float>{1, 2, 3, 4, 5, 6}), samplesOf(got.getZValues()));
            EXPECT_EQ(3u, got.getZValues().numAxis1());
            EXPECT_EQ(2u, got.getNumRows());
        }
    }
}

TEST_F(GridSelectionEventTest, RunLengthsStopAtTheGridsEndAndAStreamEndingInANullIgnoresIt)
{
    // Builds a compressed single-event part of a 2 x 3 grid whose null value is -1, with count
    // equal to the number of values unless a case changes it.
    const auto compressed = [](std::vector<float> values) {
        Part part;
        part.compression = 1;
        part.rows = 2;
        part.cols = 3;
        // Samples the stream leaves out come back as -1, so every expected grid below has six
        // entries.
        part.nullValue = -1;
        part.count = static_cast<CORBA::Long>(values.size());
        part.values = std::move(values);
        return part;
    };
    // Stream 7, null, 2, 8, but only the first two entries count.
    Part counted = compressed({7, -1, 2, 8});
    // A count of 2 ends right after the null, so its length 2 is read from behind the count and
    // the 8 is never used.
    counted.count = 2; // the run's length lies behind the counted values
    // Each case expects exactly six samples: a run is clipped at the grid's end, a NaN or negative
    // length adds no nulls, 2.9 adds two, and a trailing null without a length is ignored.
    struct Case {
        const char *name;
        Part part;
        std::vector<float> grid; // -1: a null, missing samples included
    } cases[] = {
        {"a run longer than the room", compressed({1, -1, 100}), {1, -1, -1, -1, -1, -1}},
        {"a huge run", compressed({1, 2, -1, 3e38f}), {1, 2, -1, -1, -1, -1}},
        {"a NaN run", compressed({-1, nan, 5}), {5, -1, -1, -1, -1, -1}},
        {"a negative run", compressed({-1, -7, 5}), {5, -1, -1, -1, -1, -1}},
        {"a fractional run", compressed({-1, 2.9f, 5}), {-1, -1, 5, -1, -1, -1}},
        {"a null without its length", compressed({4, 5, -1}), {4, 5, -1, -1, -1, -1}},
        {"a length behind the count", counted, {7, -1, -1, -1, -1, -1}},
        {"more values than the grid", compressed({1, 2, 3, 4, 5, 6, 7, 8}), {1, 2, 3, 4, 5, 6}},
    };
    // Each stream is decoded by a fresh listener as a complete single-event group.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Recorder listener;
        // Every case must still deliver one grid; only its samples differ.
        EXPECT_EQ(std::vector<std::size_t>{1}, dispatch(listener, {c.part}));
        if (listener.whole().size() == 1) {
            EXPECT_EQ(c.grid, samplesOf(listener.whole()[0].getZValues()));
        }
    }
}

// A spoilt part must be dropped without ending or changing the group it names.
TEST_F(GridSelectionEventTest, HostilePartsAreDroppedAndKeepNoGroupFromCompleting)
{
    // Each case spoils one field of a part that would otherwise fill samples 2 to 5 of the group.
    struct Case {
        const char *name;
        std::function<void(Part &)> spoil;
    } cases[] = {
        {"a negative start", [](Part &p) { p.start = -1; }},
        {"a start behind the grid", [](Part &p) { p.start = 7; }},
        {"a negative count", [](Part &p) { p.count = -1; }},
        {"a count beyond the values", [](Part &p) { p.count = 5; }},
        {"a negative last count", [](Part &p) { p.last = -2; }},
        {"compression 2", [](Part &p) { p.compression = 2; }},
        {"other rows", [](Part &p) { p.rows = 3; }},
        {"other columns", [](Part &p) { p.cols = 2; }},
        {"compressed", [](Part &p) { p.compression = 1; }},
        {"another last count", [](Part &p) { p.last = 3; }},
        {"2^32 samples", [](Part &p) { p.rows = p.cols = 65536; }},
        {"2^28 + 1 samples", [](Part &p) { p.rows = 268435457, p.cols = 1; }},
        {"negative rows", [](Part &p) { p.rows = -2; }},
    };
    // Each spoilt part goes between the real last part and the real first part of group "g".
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from firstPart so the group name, rows and columns match the real parts.
        Part spoilt = firstPart();
        // Start 2 plus four values ends at sample 6, the grid's end, so the unspoilt part would
        // fit the grid.
        spoilt.start = 2; // would fill samples 2 to 5
        spoilt.last = 2;
        spoilt.values = {9, 9, 9, 9};
        // Spoilt after the base fields are set, so each case changes exactly one thing.
        c.spoil(spoilt);
        Recorder listener;
        // Within the group: it neither completes it nor spoils it.
        EXPECT_EQ((std::vector<std::size_t>{0, 0, 1}), dispatch(listener, {lastPart(), spoilt, firstPart()}));
        // The group still completes from its two real parts, and its samples show none of the
        // spoilt part's 9s.
        ASSERT_EQ(1u, listener.whole().size());
        // Samples 1 to 6 as the two real parts carry them.
        EXPECT_EQ((std::vector<float>{1, 2, 3, 4, 5, 6}), samplesOf(listener.whole()[0].getZValues()));
    }
}

// Opens 17 groups with their first parts; only 16 may wait at once.
TEST_F(GridSelectionEventTest, AtMostSixteenGroupsWaitAndTheOldestGoesFirst)
{
    // Fed directly, so each completion shows in the count as soon as dispatch returns.
    Recorder listener;
    std::vector<Part> firsts;
    // Groups 0 to 16 arrive in order; the seventeenth pushes out the oldest waiting group, group
    // 0.
    for (int i = 0; i < 17; ++i)
        firsts.push_back(firstPart(("group " + std::to_string(i)).c_str()));
    // No group is complete yet, so these calls hand nothing to the handler.
    dispatch(listener, firsts);
    // Group 0 was dropped for group 16: its last part starts it afresh, in
    // the place group 1 left.
    EXPECT_EQ((std::vector<std::size_t>{1, 1, 2, 3}), dispatch(listener, {lastPart("group 1"), lastPart("group 0"),
                                                                          lastPart("group 2"), lastPart("group 16")}));
}

// A copied or assigned listener starts with the groups its source was waiting for, but has its own
// copy of them.
TEST_F(GridSelectionEventTest, CopiesAndAssignedListenersKeepTheirOwnWaitingGroups)
{
    // Its first part waits in group "g".
    Recorder original;
    dispatch(original, {firstPart()});
    Recorder copy(original);
    // The copy's lastPart does not complete: the copy does not have the original's first part.
    EXPECT_EQ(std::vector<std::size_t>{0}, dispatch(copy, {lastPart()}));
    Recorder assigned;
    assigned = original;
    // Same for an assigned listener.
    EXPECT_EQ(std::vector<std::size_t>{0}, dispatch(assigned, {lastPart()}));
    // The original still holds its first part, which is unaffected by the copies.
    EXPECT_EQ(std::vector<std::size_t>{1}, dispatch(original, {lastPart()}));
}

// ---- Decoding what arrives ----

// A single uncompressed event of `rows` x `cols` carrying `values` samples
// 1, 2, 3...
Part single(const char *group, CORBA::Long rows, CORBA::Long cols, std::size_t values)
{
    // A single-event group (last 1) starting at sample 0, whose values run 1, 2, 3 ... up to
    // `values`.
    Part part;
    part.group = group;
    part.rows = rows;
    part.cols = cols;
    for (std::size_t i = 0; i < values; ++i)
        part.values.push_back(static_cast<float>(i + 1));
    // Count equals the values carried unless a case changes it afterwards.
    part.count = static_cast<CORBA::Long>(values);
    return part;
}

// The diagnostic the listener writes when it drops a single event, with the group name and the
// reason.
std::string dropLine(const std::string &group, const std::string &why)
{
    return "A Grid Selection Event of group '" + group + "' was dropped: " + why + "\n";
}

// Every single event is held against its grid before any receiver sees it,
// its properties in any order: one that cannot be its grid is dropped with
// a diagnostic line, and a good event right after it arrives whole.
TEST_F(GridSelectionEventTest, EverySingleEventIsCheckedAgainstItsGridBeforeAnyReceiverSeesIt)
{
    // The reason given when values don't match rows x cols; several cases share it.
    const char *const otherLength = "it carries another number of values than its rows times its columns.";
    // 65536 x 65536 is 2^32 samples; compression lets the stream stay short, yet the grid's size
    // alone gets it dropped.
    Part compressed = single("compressed 65536 x 65536", 65536, 65536, 2);
    compressed.compression = 1;
    compressed.values = {0, 3};
    // Six values for a 2 x 3 grid, but a count of 7 claims one more than it carries.
    Part counted = single("a count beyond its values", 2, 3, 6);
    counted.count = 7;
    // A whole single event (last 1) that starts at sample 2: 2 + 6 values overrun a six-sample
    // grid.
    Part twice = single("a second part of a whole event", 2, 3, 6);
    twice.start = 2;
    // Each case is a part that must be dropped with its diagnostic line.
    struct Case {
        Part part;
        const char *why;
    } dropped[] = {
        {single("65536 x 65536 with 3 samples", 65536, 65536, 3), "its grid has more than 2^28 samples."},
        {single("-1 x -1", -1, -1, 1), "its rows or columns are negative."},
        {single("-2 x 0", -2, 0, 0), "its rows or columns are negative."},
        {single("10 samples for 2 x 3", 2, 3, 10), otherLength},
        {single("4 samples for 2 x 3", 2, 3, 4), otherLength},
        {single("3 samples for 0 x 3", 0, 3, 3), otherLength},
        {compressed, "its grid has more than 2^28 samples."},
        {counted, "its value count exceeds the values it carries."},
        {twice, "its values run past its grid's end."},
    };
    // Sent right after each dropped part; its arrival proves the dropped one was handled, since
    // the channel delivers in order.
    Part good = single("good", 2, 3, 6);
    // Runs through the real channel to receiver_, so the handler thread does the decoding.
    for (const Case &c : dropped) {
        SCOPED_TRACE(c.part.group);
        // Counts from earlier cases, because receiver_ keeps every event of the test.
        const std::size_t parts = receiver_->parts().size();
        const std::size_t whole = receiver_->whole().size();
        // The good event follows immediately, on the same channel.
        pushAll(control_.in(), {incoming(c.part), incoming(good)});
        // Waiting for one more whole grid means the good event, and so the dropped one too, has
        // been handled.
        ASSERT_TRUE(receiver_->waitForWhole(whole + 1));
        // Only the good event reached the callback and the handler.
        EXPECT_EQ(parts + 1, receiver_->parts().size());
        ASSERT_EQ(whole + 1, receiver_->whole().size());
        const qvl_GridSelectionEvent got = lastWhole();
        EXPECT_EQ(3u, got.getNumCols());
        EXPECT_EQ(2u, got.getNumRows());
        expectSameGrid(gridOf(3, 2, good.values), got.getZValues());
        // The diagnostic line for this case's group and reason must be in the debug log.
        EXPECT_NE(std::string::npos, debugLog().find(dropLine(c.part.group, c.why)));
    }

    // The values before the rows and columns make the same grid.
    Part valuesFirst = single("values first", 2, 3, 6);
    // Only the property order changes; rows, columns and values stay the same.
    valuesFirst.valuesFirst = true;
    // The count after the dropped-part cases; the three grids that follow are checked by offset
    // from it.
    const std::size_t whole = receiver_->whole().size();
    // Pushed through the channel so the handler decodes it like any other part.
    pushAll(control_.in(), {incoming(valuesFirst)});
    ASSERT_TRUE(receiver_->waitForWhole(whole + 1));
    EXPECT_EQ(2u, lastWhole().getNumRows());
    expectSameGrid(gridOf(3, 2, valuesFirst.values), lastWhole().getZValues());

    // No rows and no values, or no properties at all: an empty grid.
    Structured bare = incoming(CosNotification::FilterableEventBody());
    // Zero rows with no values and an event with no properties both deliver a grid, so the wait is
    // for two more.
    pushAll(control_.in(), {incoming(single("no rows", 0, 3, 0)), bare});
    ASSERT_TRUE(receiver_->waitForWhole(whole + 3));
    // Whole[whole + 1] is the "no rows" grid: empty, yet it keeps its three columns.
    EXPECT_EQ(0u, receiver_->whole()[whole + 1].getZValues().size());
    EXPECT_EQ(3u, receiver_->whole()[whole + 1].getNumCols());
    // The bare event: empty grid with no properties at all.
    EXPECT_EQ(0u, lastWhole().getZValues().size());
    // With no GridName property the name comes back empty.
    EXPECT_STREQ("", lastWhole().getGridName().value());
}

// A group's first part that claims a grid of 2^28 samples costs what it
// carries, not the gigabyte of its grid: the grid is made once the group
// is complete.
TEST_F(GridSelectionEventTest, AWaitingGroupHoldsWhatArrivedNotTheGridItClaims)
{
    // 16384 x 16384 is 2^28 samples, exactly the most a grid may have, so this part is kept; it
    // carries only three values.
    Part first = single("claims 16384 x 16384", 16384, 16384, 3);
    // A non-final part, so its group waits instead of being delivered.
    first.last = 0;
    const Part good = single("good", 2, 3, 6);
    // The count before this test's pushes; only the good event is expected to add to it.
    const std::size_t whole = receiver_->whole().size();
    // Resident memory before the claiming part arrives.
    const std::uint64_t before = residentBytes();
    pushAll(control_.in(), {incoming(first), incoming(good)});
    // The good event follows the first part on the same channel, so its arrival means the first
    // part was handled.
    ASSERT_TRUE(receiver_->waitForWhole(whole + 1)); // the part was handled before
    const std::uint64_t after = residentBytes();
    // The waiting group must cost less than 16 MiB, far below the 1 GiB its grid of 2^28 floats
    // would take.
    EXPECT_LT(after, before + (std::uint64_t(16) << 20)) << (after - before) / 1024 << " KiB more";
    expectSameGrid(gridOf(3, 2, good.values), lastWhole().getZValues());

    // Its group still completes once its other parts arrive, wherever
    // they start.
    Recorder listener;
    // The small group's first four samples; last 0 marks it as not final.
    Part head = single("small group", 2, 3, 4);
    head.last = 0;
    // The last part of the small group: two values starting at sample 4, with last 2.
    Part tail = single("small group", 2, 3, 2);
    tail.last = 2;
    tail.start = 4;
    tail.values = {5, 6};
    // The tail arrives first and must wait; the head then completes the group.
    EXPECT_EQ((std::vector<std::size_t>{0, 1}), dispatch(listener, {tail, head}));
    EXPECT_EQ((std::vector<float>{1, 2, 3, 4, 5, 6}), samplesOf(listener.whole()[0].getZValues()));
}

// Counts whole grids by group, keeping none of them.
class Counter : public qvl_GridSelectionEventListener {
public:
    // Counts whole grids by name; counts_ grows with each grid name seen.
    explicit Counter(const qvl_Session &session) : qvl_GridSelectionEventListener(session) {}
    // Leaves the channel before the members it counts into are destroyed.
    ~Counter() override { leaveChannel(); }

    // Keeps only a count per grid name and drops the grid, so the byte-bound test holds no
    // samples.
    void handleGridSelectionEvent(const qvl_GridSelectionEvent &event) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A grid with no name is counted under the empty string.
        ++counts_[event.getGridName().value()];
        arrived_.notify_all();
    }

    // Waits up to 120 seconds for at least one grid of `name` and returns the count reached.
    std::size_t waitFor(const std::string &name)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // operator[] inserts a zero count for an unseen name, which the predicate then reads as
        // nothing arrived.
        arrived_.wait_for(lock, std::chrono::seconds(120), [&] { return counts_[name] > 0; });
        // Returns the count even if the wait timed out; callers compare it with what they expect.
        return counts_[name];
    }
    // The current count without waiting; an unseen name reads as zero.
    std::size_t count(const std::string &name)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return counts_[name];
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    // Whole grids received so far, by grid name.
    std::map<std::string, std::size_t> counts_;
};

// Nothing delivers while 70 events of 4 MiB arrive: 63 of them wait, the
// others are dropped at the queue's 256 MiB, and a small event after them
// still fits.
TEST_F(GridSelectionEventTest, AStalledHandlersQueueStopsAtItsByteBound)
{
    // Removes receiver_ so the counter is the only consumer, and nothing holds the big samples.
    receiver_.reset(); // one consumer of the channel, which keeps nothing
    // With no handler running, received events can only queue up.
    handler_.stop(true);
    // Registered while no handler runs, so every pushed event waits in the handler queue.
    Counter counter(session("session"));
    counter.registerListener();

    // 1024 x 1024 floats: 4 MiB of samples in each big event.
    Structured big = incoming(single("big", 1024, 1024, eventValues));
    CORBA::Any value;
    value <<= "big";
    // Grid names let the counter tell the big grids from the marker.
    append(big.filterable_data, "GridName", value);
    Structured marker = incoming(single("marker", 1, 1, 1));
    value <<= "marker";
    append(marker.filterable_data, "GridName", value);
    // Each event is put into an Any once and pushed repeatedly.
    CORBA::Any bigAny, markerAny;
    bigAny <<= big;
    markerAny <<= marker;
    // 70 x 4 MiB exceeds the queue's 256 MiB; 64 events of samples alone would already reach it,
    // so with their other bytes at most 63 fit.
    for (int i = 0; i < 70; ++i)
        control_->pushEvent("events", bigAny);
    // The small marker comes after the drops and still finds room.
    control_->pushEvent("events", markerAny);

    // A new handler starts delivering what the queue holds.
    qvl_MTEventHandler handler;
    handler.start();
    // Waits for the marker; as the last event pushed, it comes after every big one that was kept.
    EXPECT_EQ(1u, counter.waitFor("marker"));
    // 63 of the 70 big grids were kept; the other seven were dropped.
    EXPECT_EQ(63u, counter.count("big"));
    // Stopped before the counter, which still sits in the channel, is destroyed.
    handler.stop(true);
    // The queue writes this line when it drops an event.
    EXPECT_NE(
        std::string::npos,
        debugLog().find("Dropped a received event: the events waiting for an event handler hold too many bytes.\n"));
}

// The failure a listener reports when decoding fails: the listener level, then the event
// constructor level, then the messages of the inner error in `inner`.
Failure refused(std::vector<std::string> inner, const char *kind = "qvl_SystemException")
{
    // The kind appears both as the failure's kind and inside two trace messages.
    Failure failure{
        kind,
        "Could not dispatch the received Quorvel Grid Selection Event. ",
        {std::string("Caught an ") + kind + " exception in the qvl_GridSelectionEventListener::handleEvent method. ",
         "Could not construct an Grid Selection Event object. ",
         std::string("Caught an ") + kind +
             " exception in the qvl_GridSelectionEvent::qvl_GridSelectionEvent method. "}};
    // The inner messages follow the three outer ones in the trace.
    failure.trace.insert(failure.trace.end(), inner.begin(), inner.end());
    return failure;
}

TEST_F(GridSelectionEventTest, MalformedEventsAreRefusedWithTheKindsTexts)
{
    // Adds one more property after all eight that incoming(firstPart()) writes, so the added one
    // has index 8.
    const auto with = [](const char *name, const CORBA::Any &value) {
        // A valid first part, so only the added property can cause the refusal.
        Structured event = incoming(firstPart());
        append(event.filterable_data, name, value);
        return event;
    };
    // An Any with a string, one with a Long and one with an empty float sequence; each is placed
    // where another type is expected.
    CORBA::Any text, number, empty;
    text <<= "twelve";
    number <<= CORBA::Long(12);
    // A second, empty GridZValues for a part whose grid has six samples.
    empty <<= DosTypes::FloatSeq();
    // Each case expects the full failure: kind, message and trace.
    struct Case {
        const char *name;
        Structured event;
        Failure expected;
    } cases[] = {
        {"no values for a grid that has samples", with("GridZValues", empty),
         refused({"qvl/DataArrayUtils::dataSeqToDataArray - Internal coding error - u cannot be zero.\n"})},
        {"a text for the rows and columns", with("GridRowColRange", text),
         refused(
             {"An Invalid Grid Selection Event was received. ", "body[8].name = GridRowColRange holds another type."})},
        {"a number for the corners", with("GridCorners", number),
         refused({"An Invalid Grid Selection Event was received. ", "body[8].name = GridCorners holds another type."})},
        {"a number for the name", with("GridName", number),
         refused({"Could not convert given any to a qvl_String. ",
                  "Caught an qvl_SystemException exception in the qvl_Converter::convertAnyToString method. ",
                  "The value holds no string."})},
    };
    // Non-const so the address of the event can be handed to handleEvent.
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh listener per case, fed directly.
        Recorder listener;
        // failureOf runs the handler and returns what it threw, so kind, message and trace are
        // compared as a whole.
        EXPECT_EQ(c.expected, failureOf([&] { listener.handleEvent(&c.event); }));
        // A refused event never reaches the callback.
        EXPECT_EQ(0u, listener.parts().size());
    }

    // A unit the service does not know.
    CORBA::Any unknown;
    // An acronym the unit service rejects.
    unknown <<= "furlong";
    Structured event = with("GridZUnit", unknown);
    Recorder listener;
    // Only the messages at fixed places in the trace are checked.
    const Failure failure = failureOf([&] { listener.handleEvent(&event); });
    EXPECT_EQ("Could not dispatch the received Quorvel Grid Selection Event. ", failure.message);
    // The trace must reach at least to the unit message before its indexes are read.
    ASSERT_GE(failure.trace.size(), 4u);
    EXPECT_EQ("Could not construct an Grid Selection Event object. ", failure.trace[1]);
    EXPECT_EQ("Could not return a unit for this acronym. ", failure.trace[3]);
}

// ---- Values ----

TEST_F(GridSelectionEventTest, EventsAreValuesThatShareTheirSamples)
{
    // A default event: type name set, every other field empty, zero or nil.
    const qvl_GridSelectionEvent fresh;
    EXPECT_STREQ("GRID_SELECTION", fresh.getEventType().value());
    EXPECT_EQ(0u, fresh.getZValues().size());
    EXPECT_EQ(0u, fresh.getNumRows());
    EXPECT_EQ(0u, fresh.getNumCols());
    EXPECT_EQ(0.0f, fresh.getNullValue());
    EXPECT_EQ(qvl_CoordPoint(), fresh.getCorner3());
    EXPECT_TRUE(fresh.getCoordinateSystem().isNil());
    EXPECT_TRUE(fresh.getZUnit().isNil());
    // A listener created with no session reports the same event type as the event.
    EXPECT_STREQ("GRID_SELECTION", qvl_GridSelectionEventListener().getEventType().value());

    // Four columns and two rows; numbers of columns and rows are read from the grid's shape.
    Grid samples = gridOf(4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
    qvl_GridSelectionEvent event;
    event.setZValues(samples);
    event.setCorner2(qvl_CoordPoint(1, 1, 1));
    EXPECT_EQ(4u, event.getNumCols());
    EXPECT_EQ(2u, event.getNumRows());
    // The event keeps the grid's own sample buffer and does not copy it.
    EXPECT_EQ(samples.dataBuffer(), event.getZValues().dataBuffer());
    // Copying the event and assigning it must also share that buffer and keep the corners.
    qvl_GridSelectionEvent copy(event);
    qvl_GridSelectionEvent assigned;
    assigned = event;
    // The copy and the assigned event are checked the same way.
    for (const qvl_GridSelectionEvent *e : {&copy, &assigned}) {
        EXPECT_EQ(samples.dataBuffer(), e->getZValues().dataBuffer());
        EXPECT_EQ(qvl_CoordPoint(1, 1, 1), e->getCorner2());
        EXPECT_EQ(4u, e->getNumCols());
    }
    qvl_CoordPoint c1, c2, c3, c4;
    // getExtent returns the four corners through out-parameters, in the same order setExtent takes
    // them.
    event.getExtent(c1, c2, c3, c4);
    EXPECT_EQ(qvl_CoordPoint(1, 1, 1), c2);
}

} // namespace grid_selection_event_test
} // namespace
