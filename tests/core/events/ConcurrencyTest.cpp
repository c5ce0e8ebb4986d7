// Eight threads sharing what an application shares: one connection and the
// sessions found through it, entity queries, unit conversions, data arrays
// and a session's event channel, each for a fixed number of rounds, first
// one kind of work at a time and then all of them at once. Every result is
// checked against concurrency_fixture.json; under the sanitizers, and built
// with ThreadSanitizer (scripts/tsan.sh), the shared caches, counts and
// lists also show every unguarded access.
#include "tests/support/SessionTestBase.h"
#include "TestEvent.h"

#include "core/wire/DataArrayUtils.h"
#include "core/units/UnitCaches.h"

#include <qvl/cppUtil/DataArray2d.h>
#include <qvl/qvl_Connection.h>
#include <qvl/qvl_EntityQuery.h>
#include <qvl/qvl_Event.h>
#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_EventHandler.h>
#include <qvl/qvl_EventListener.h>
#include <qvl/qvl_Quantity.h>
#include <qvl/qvl_Unit.h>
#include <qvl/qvl_User.h>

#include <EpTypes.hh>
#include <QvlTestbed.hh>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {
namespace concurrency_test {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

constexpr int kThreads = 8;
constexpr int kRounds = 10;

std::string text(const qvl_cppUtil::String &s)
{
    return s.value() != nullptr ? s.value() : "";
}

// Runs `round(thread, round)` kRounds times on each of eight threads that
// start together, so that their first calls (the ones that fill the caches)
// overlap. Answers the failures that left a round, one text each; a round
// that finds a wrong result says so with EXPECT_*.
Texts onEightThreads(const std::function<void(int, int)> &round)
{
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::mutex mutex;
    Texts failures;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            while (!go.load(std::memory_order_acquire))
                std::this_thread::yield();
            std::string failure;
            try {
                for (int r = 0; r < kRounds; ++r)
                    round(t, r);
            } catch (const qvl_Exception &e) {
                failure = text(e.toString());
            } catch (const std::exception &e) {
                failure = e.what();
            } catch (...) {
                failure = "an exception of unknown type";
            }
            if (!failure.empty()) {
                std::lock_guard<std::mutex> lock(mutex);
                failures.push_back("thread " + std::to_string(t) + ": " + failure);
            }
        });
    }
    while (ready.load() < kThreads)
        std::this_thread::yield();
    go.store(true, std::memory_order_release);
    for (std::thread &thread : threads)
        thread.join();
    return failures;
}

// ---- The work of one round, one function per kind ----

// The two sessions of the fixture, and what the session road answers for
// them.
struct SessionCase {
    const char *name;
    const char *description;
};
const SessionCase kSessions[] = {{"Morning", "Daily review"}, {"Bare", "Scratch work"}};

void sessionRound(int t, int r)
{
    const SessionCase &expected = kSessions[(t + r) % 2];
    const qvl_Session session = qvl_Session::getSession(expected.name);
    EXPECT_EQ(expected.name, text(session.getName()));
    EXPECT_EQ(expected.description, text(session.getDescription()));
    EXPECT_EQ("Exploration", text(session.getProjectSet().getName()));
    EXPECT_TRUE(qvl_Session::sessionExist(expected.name));
    EXPECT_FALSE(qvl_Session::sessionExist("Evening"));
    EXPECT_EQ("tester", text(qvl_User::getUser().getUserName()));
}

// The wells of each project of the fixture, by entity id.
std::string wellId(char digit)
{
    const std::string four(4, digit);
    return four + four + "-" + four + "-" + four + "-" + four + "-" + four + four + four;
}
const std::map<std::string, Texts> kWells = {
    {"North", {wellId('5'), wellId('6'), wellId('7')}},
    {"South", {wellId('8'), wellId('9')}},
};

qvl_EntityQuery wellsIn(const qvl_Session &session, const char *projectName)
{
    qvl_EntityQuery query(session, "EpiWell_Well");
    query.setWhereClause("EpiWell_Well.projectName = :prj");
    query.addParameter(":prj", projectName);
    return query;
}

Texts idsOf(const qvl_Array<qvl_Entity> &entities)
{
    Texts ids;
    for (unsigned i = 0; i < entities.size(); ++i)
        ids.push_back(text(entities[i].getId()));
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A copy of `prototype`, asked for the other project on odd rounds and for
// a count on odd threads.
void queryRound(const qvl_EntityQuery &prototype, int t, int r)
{
    const char *projectName = (r % 2) != 0 ? "South" : "North";
    qvl_EntityQuery query(prototype);
    query.addParameter(":prj", projectName);
    const bool counting = (t % 2) != 0;
    query.setCountQueryFlag(counting);
    query.execute();
    const Texts &expected = kWells.at(projectName);
    EXPECT_EQ(static_cast<long>(expected.size()), query.getCount()) << projectName;
    if (!counting) {
        EXPECT_EQ(expected, idsOf(query.getEntityResult())) << projectName;
    }
}

// Units of the fixture with their size in metres.
struct Length {
    const char *acronym;
    double metres;
};
const Length kLengths[] = {{"m", 1}, {"ft", 0.3048}, {"km", 1000}, {"cm", 0.01}, {"in", 0.0254}, {"mi", 1609.344}};
constexpr unsigned kSamples = 1200;

// The one array every thread converts, shared copy-on-write by the
// quantities made from it.
qvl_Array<double> sharedSamples()
{
    qvl_Array<double> samples(kSamples);
    for (unsigned i = 0; i < kSamples; ++i)
        samples.set(i, 0.5 * i - 17.25);
    return samples;
}

// Converts the shared samples between two lengths, checks every value, then
// sends them through the testbed's echo as a data sequence of 30 × 40 and
// reads the answer back into an array of its own.
void unitAndArrayRound(const qvl_Array<double> &samples, QvlTestbed::Probe_ptr probe, int t, int r)
{
    const Length &from = kLengths[(t + r) % 6];
    const Length &to = kLengths[(t + 2 * r + 1) % 6];
    const qvl_Unit target = qvl_Unit::getUnit(to.acronym);
    const double factor = from.metres / to.metres;
    const double one = target.transform(1.0, qvl_Unit::getUnit(from.acronym));
    EXPECT_NEAR(factor, one, 1e-12 * factor) << from.acronym << " to " << to.acronym;

    const qvl_DoubleQuantities converted =
        target.transform(qvl_DoubleQuantities(qvl_Unit::getUnit(from.acronym), samples));
    ASSERT_EQ(kSamples, converted.values.size());
    EXPECT_EQ(to.acronym, text(converted.unit.getAcronym()));
    unsigned wrong = 0;
    for (unsigned i = 0; i < kSamples; ++i) {
        const double expected = samples[i] * factor;
        if (std::abs(converted.values[i] - expected) > 1e-9 * std::max(1.0, std::abs(expected)))
            ++wrong;
    }
    EXPECT_EQ(0u, wrong) << from.acronym << " to " << to.acronym;

    qvl_cppUtil_DataArray2dTypeOf<double> grid(30, 40);
    for (unsigned i = 0; i < 30; ++i)
        for (unsigned j = 0; j < 40; ++j)
            grid.set(i, j, converted.values[40 * i + j]);
    EpTypes::DataSequence sent;
    dataArrayToDataSeq(grid, sent);
    EpTypes::DataSequence_var answer = probe->echoDataSequence(sent);
    qvl_cppUtil_DataArray2dTypeOf<double> back(30, 40);
    dataSeqToDataArray(30, 40, answer.in(), back);
    wrong = 0;
    for (unsigned i = 0; i < 30; ++i)
        for (unsigned j = 0; j < 40; ++j)
            if (back.get(i, j) != converted.values[40 * i + j])
                ++wrong;
    EXPECT_EQ(0u, wrong);
}

// Keeps the sender name and the id of every "LOAD" event it hears, in the
// order heard.
class LoadRecorder : public qvl_EventListener {
public:
    qvl_cppUtil::String getEventType() const override { return "LOAD"; }

    bool waitFor(std::size_t count, std::chrono::milliseconds limit = 30s)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return arrived_.wait_for(lock, limit, [&] { return heard_.size() >= count; });
    }
    std::vector<std::pair<std::string, std::string>> heard()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return heard_;
    }

protected:
    void handleEvent(void *structuredEvent) override
    {
        const qvl_test::TestEvent event(structuredEvent);
        std::lock_guard<std::mutex> lock(mutex_);
        heard_.emplace_back(text(event.getSenderName()), text(event.getEventId()));
        arrived_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::pair<std::string, std::string>> heard_;
};

// Each thread sends through a wrapper of its own of the shared session's
// channel; the sender name tells the thread and the round.
void eventRound(const qvl_Session &session, std::atomic<int> &sent, int t, int r)
{
    qvl_EventChannel channel = session.getEventChannel();
    qvl_Event event("LOAD");
    event.setSenderName(("sender" + std::to_string(t) + "/" + std::to_string(r)).c_str());
    channel.send(event);
    ++sent;
}

// Every event sent was heard exactly once, with an id of its own, and each
// thread's events in the order it sent them (the channel delivers in order
// to each consumer).
void expectHeardAsSent(LoadRecorder &recorder, const std::atomic<int> &sent)
{
    const auto count = static_cast<std::size_t>(sent.load());
    ASSERT_TRUE(recorder.waitFor(count)) << recorder.heard().size() << " of " << count;
    std::this_thread::sleep_for(50ms); // nothing more may come
    std::map<std::string, Texts> heard;
    std::set<std::string> ids;
    for (const auto &event : recorder.heard()) {
        const std::string::size_type slash = event.first.find('/');
        heard[event.first.substr(0, slash)].push_back(event.first.substr(slash + 1));
        ids.insert(event.second);
    }
    EXPECT_EQ(count, ids.size());
    EXPECT_FALSE(ids.count("") != 0);
    std::map<std::string, Texts> expected;
    for (int t = 0; t < kThreads; ++t)
        for (int r = 0; r < static_cast<int>(count) / kThreads; ++r)
            expected["sender" + std::to_string(t)].push_back(std::to_string(r));
    EXPECT_EQ(expected, heard);
}

class ConcurrencyTest : public qvl_test::SessionTestBase {
protected:
    void SetUp() override
    {
        SessionTestBase::SetUp();
        probe_ = qvl_testbed_client::object<QvlTestbed::Probe>("probe");
        ASSERT_FALSE(CORBA::is_nil(probe_.in()));
    }

    static qvl_Array<qvl_cppUtil::String> noArguments() { return qvl_Array<qvl_cppUtil::String>(); }

    QvlTestbed::Probe_var probe_;
};

// One connection, made on the test's thread (which fills the caches of the
// shared server and the profile); eight threads then find sessions, their
// project set and the user through it, the session manager's cache still to
// be filled by them.
TEST_F(ConcurrencyTest, EightThreadsFindSessionsThroughOneConnection)
{
    qvl_Connection connection(noArguments());
    connection.connect();
    EXPECT_EQ(Texts{}, onEightThreads(sessionRound));
    EXPECT_TRUE(connection.isConnected());
}

// One session wrapper read by eight threads: its values, and its event
// channel, whose cache the first calls fill once between them.
TEST_F(ConcurrencyTest, EightThreadsReadOneSession)
{
    const qvl_Session shared = qvl_Session::getSession("Morning");
    control_->clearJournal();
    std::mutex mutex;
    std::set<std::string> channels;
    EXPECT_EQ(Texts{}, onEightThreads([&](int, int) {
                  EXPECT_EQ("Morning", text(shared.getName()));
                  EXPECT_EQ("Session depth", systemName(shared.getPreferredDepthSystem()));
                  EXPECT_EQ("Exploration", text(shared.getProjectSet().getName()));
                  const qvl_EventChannel channel = shared.getEventChannel();
                  ASSERT_FALSE(channel.isNil());
                  std::lock_guard<std::mutex> lock(mutex);
                  channels.insert(text(channel.getIor()));
              }));
    EXPECT_EQ(1u, channels.size());
    EXPECT_EQ(1u, requests("morning", "_get_evtChannel"));
}

// Copies of one entity query run on eight threads, for lists and counts,
// while one query shared by all of them runs too (its runs one after the
// other) and has its parameter set again meanwhile.
TEST_F(ConcurrencyTest, EightThreadsRunEntityQueries)
{
    const qvl_Session session = qvl_Session::getSession("Morning");
    const qvl_EntityQuery prototype = wellsIn(session, "North");
    qvl_EntityQuery shared = wellsIn(session, "South");
    EXPECT_EQ(Texts{}, onEightThreads([&](int t, int r) {
                  queryRound(prototype, t, r);
                  shared.addParameter(":prj", "South");
                  shared.execute();
              }));
    EXPECT_EQ(2, shared.getCount());
    EXPECT_EQ(kWells.at("South"), idsOf(shared.getEntityResult()));
    EXPECT_EQ(static_cast<unsigned>(2 * kThreads * kRounds), requests("exploration", "evaluate"));
}

// Eight threads convert one shared array between lengths through the unit
// caches, all still empty, and send the results through the testbed's echo
// as data sequences: every value right, each unit cached once and each
// pair of units asked of the service once.
TEST_F(ConcurrencyTest, EightThreadsConvertAndEchoOneSharedArray)
{
    const qvl_Array<double> samples = sharedSamples();
    EXPECT_EQ(Texts{}, onEightThreads([&](int t, int r) { unitAndArrayRound(samples, probe_.in(), t, r); }));
    EXPECT_EQ(qvl_UnitCaches::cachedFactorCount(), requests("", "conversionTo"));
    // A unit may be looked up twice by threads that miss the cache at once
    // (the unit lock is never held during a request), but it is kept once.
    EXPECT_EQ(6u, qvl_UnitCaches::cachedUnitCount());
    EXPECT_EQ(static_cast<unsigned>(kThreads * kRounds), requests("probe", "echoDataSequence"));
    for (unsigned i = 0; i < kSamples; ++i)
        ASSERT_EQ(0.5 * i - 17.25, samples[i]); // the shared array untouched
}

// Eight threads send on one session's channel while the background handler
// dispatches to a listener of it: each event heard once, in each sender's
// order.
TEST_F(ConcurrencyTest, EightThreadsSendOnOneSessionsChannel)
{
    const qvl_Session session = qvl_Session::getSession("Morning");
    LoadRecorder recorder;
    qvl_EventChannel listening = session.getEventChannel();
    listening.addListener(&recorder);
    qvl_MTEventHandler handler;
    handler.start();
    std::atomic<int> sent{0};
    EXPECT_EQ(Texts{}, onEightThreads([&](int t, int r) { eventRound(session, sent, t, r); }));
    EXPECT_EQ(kThreads * kRounds, sent.load());
    expectHeardAsSent(recorder, sent);
    handler.stop(true);
    listening.removeListener(&recorder);
}

// All of it at once, through one connection: each thread does a round of
// every kind in turn, starting with a different one, while the background
// handler dispatches the events.
TEST_F(ConcurrencyTest, EightThreadsDoEverythingAtOnce)
{
    qvl_Connection connection(noArguments());
    connection.connect();
    const qvl_Session session = qvl_Session::getSession("Morning");
    const qvl_EntityQuery prototype = wellsIn(session, "North");
    const qvl_Array<double> samples = sharedSamples();
    LoadRecorder recorder;
    qvl_EventChannel listening = session.getEventChannel();
    listening.addListener(&recorder);
    qvl_MTEventHandler handler;
    handler.start();
    std::atomic<int> sent{0};
    const std::function<void(int, int)> kinds[] = {
        sessionRound,
        [&](int t, int r) { queryRound(prototype, t, r); },
        [&](int t, int r) { unitAndArrayRound(samples, probe_.in(), t, r); },
        [&](int t, int r) { eventRound(session, sent, t, r); },
    };
    EXPECT_EQ(Texts{}, onEightThreads([&](int t, int r) {
                  for (int k = 0; k < 4; ++k)
                      kinds[(t + k) % 4](t, r);
              }));
    expectHeardAsSent(recorder, sent);
    handler.stop(true);
    listening.removeListener(&recorder);
    EXPECT_EQ(qvl_UnitCaches::cachedFactorCount(), requests("", "conversionTo"));
    EXPECT_TRUE(connection.isConnected());
}

} // namespace concurrency_test
} // namespace
