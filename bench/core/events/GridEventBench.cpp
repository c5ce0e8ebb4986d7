// A grid of 1,048,576 samples (one event, no nulls) sent through a testbed
// channel until a listener of another consumer of the channel has it in its
// typed handler, against the raw omniORB round trip of the same samples as a
// float sequence (the testbed probe's echo). Both move the samples to the
// testbed and back. Run with bench/ratios.sh, which starts a testbed for it
// (QVL_TESTBED_DIR).
#include "TestbedClient.h"
#include "foundation/Orb.h"
#include "foundation/RemoteAccess.h"
#include "util/AliasRegistration.h"

#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_EventHandler.h>
#include <qvl/qvl_GridSelectionEvent.h>
#include <qvl/qvl_Session.h>

#include <EpSession.hh>
#include <EpTypes.hh>
#include <EpUser.hh>
#include <QvlTestbed.hh>

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

constexpr unsigned int side = 1024;

// Counts the grids its handler receives.
class Counting : public qvl_GridSelectionEventListener {
public:
    explicit Counting(const qvl_Session &session) : qvl_GridSelectionEventListener(session) {}
    ~Counting() override { leaveChannel(); }

    void handleGridSelectionEvent(const qvl_GridSelectionEvent &event) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        samples_ = event.getZValues().size();
        ++count_;
        arrived_.notify_all();
    }

    unsigned int waitFor(long count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        arrived_.wait(lock, [&] { return count_ >= count; });
        return samples_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    long count_ = 0;
    unsigned int samples_ = 0;
};

qvl_Session session()
{
    EpSession::Session_var reference = qvl_testbed_client::object<EpSession::Session>("session");
    return qvl_Session(qvl_RemoteAccess::stubOf(reference.in()), true);
}

// The connection road to the testbed, and the local account as the
// fixture's user, whom the events' header names.
void connect()
{
    setenv("QVL_HOST", "127.0.0.1", 1);
    setenv("QVL_PORT", std::to_string(qvl_testbed_client::port()).c_str(), 1);
    qvl_util::setConnectionArgs(qvl_cppUtil_Array<qvl_cppUtil::String>());
    try {
        qvl_util::registerAlias(EpUser::qvAS_GLOBAL, "master.example", "tester", "Master-Pa55");
    } catch (const EpTypes::FailedOperationException &) {
        // Registered by an earlier run against this testbed.
    }
}

void GridEventRoundTrip_Lib(benchmark::State &state)
{
    connect();
    qvl_MTEventHandler handler;
    handler.start();
    {
        Counting listener(session());
        listener.registerListener();
        qvl_EventChannel channel = session().getEventChannel();
        qvl_GridSelectionEvent event;
        qvl_GridSelectionEvent::FloatArray2d grid(side, side);
        float *samples = grid.typedStorage();
        for (unsigned int i = 0; i < side * side; ++i)
            samples[i] = static_cast<float>(i % 7919) + 0.25f;
        event.setZValues(grid);
        event.setNullValue(-1);
        long sent = 0;
        for (auto _ : state) {
            event.send(channel);
            benchmark::DoNotOptimize(listener.waitFor(++sent));
        }
    }
    handler.stop(true);
    state.SetBytesProcessed(state.iterations() * side * side * static_cast<long>(sizeof(float)));
}
BENCHMARK(GridEventRoundTrip_Lib)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void GridEventRoundTrip_Ref(benchmark::State &state)
{
    QvlTestbed::Probe_var probe = qvl_testbed_client::object<QvlTestbed::Probe>("probe");
    DosTypes::FloatSeq floats;
    floats.length(side * side);
    for (CORBA::ULong i = 0; i < floats.length(); ++i)
        floats[i] = static_cast<float>(i % 7919) + 0.25f;
    EpTypes::DataSequence values;
    values.floatValues(floats);
    for (auto _ : state) {
        EpTypes::DataSequence_var echoed = probe->echoDataSequence(values);
        benchmark::DoNotOptimize(echoed->floatValues().length());
    }
    state.SetBytesProcessed(state.iterations() * side * side * static_cast<long>(sizeof(float)));
}
BENCHMARK(GridEventRoundTrip_Ref)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

} // namespace
