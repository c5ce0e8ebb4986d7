// Events sent through a testbed channel until a listener of another consumer
// of the channel has them in its typed handler, against the raw omniORB
// round trip of the same samples (the testbed probe's echo). Both move the
// samples to the testbed and back. Run with bench/ratios.sh, which starts a
// testbed for it (QVL_TESTBED_DIR).
//
// GridEventRoundTrip: a grid of 1,048,576 floats (one event, no nulls)
// against the echo of a float sequence of the same samples.
// GisEventRoundTrip/<points>: a feature selection of one point layer
// holding one feature of `points` points, against the same round trip made
// with the raw stubs (Raw: the same requests to the same channel, the
// layers put into the any by the generated insertion and read by the
// generated extraction in a consumer servant that wakes the sender), and
// against the echo of a double sequence of their coordinates (Ref).
#include "TestbedClient.h"
#include "foundation/Orb.h"
#include "foundation/RemoteAccess.h"
#include "util/AliasRegistration.h"

#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_EventHandler.h>
#include <qvl/qvl_GISFeatureSelectionEvent.h>
#include <qvl/qvl_GridSelectionEvent.h>
#include <qvl/qvl_Session.h>

#include <CosNotifyChannelAdmin.hh>
#include <EpSession.hh>
#include <EpShape.hh>
#include <EpTypes.hh>
#include <EpUser.hh>
#include <QvlTestbed.hh>

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr unsigned int side = 1024;

// What a receiving handler counts: how many events arrived and how many
// samples (or points) the last one held; the sender waits on it.
class Arrivals {
public:
    void arrived(unsigned int size)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        size_ = size;
        ++count_;
        changed_.notify_all();
    }

    // The size of the `count`-th event, once it has arrived.
    unsigned int waitFor(long count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return count_ >= count; });
        return size_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    long count_ = 0;
    unsigned int size_ = 0;
};

// Counts the grids its handler receives.
class Counting : public qvl_GridSelectionEventListener, public Arrivals {
public:
    explicit Counting(const qvl_Session &session) : qvl_GridSelectionEventListener(session) {}
    ~Counting() override { leaveChannel(); }

    void handleGridSelectionEvent(const qvl_GridSelectionEvent &event) override { arrived(event.getZValues().size()); }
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

// Counts the feature selections its handler receives.
class CountingSelections : public qvl_GISFeatureSelectionEventListener, public Arrivals {
public:
    explicit CountingSelections(const qvl_Session &session) : qvl_GISFeatureSelectionEventListener(session) {}
    ~CountingSelections() override { leaveChannel(); }

    void handleGISFeatureSelectionEvent(const qvl_GISFeatureSelectionEvent &event) override
    {
        const qvl_PointLayerArray layers = event.getPointLayers();
        arrived(layers.size() == 1 ? layers[0].getFeatures()[0].getPoints().size() : 0);
    }
};

double coordinate(unsigned int i)
{
    return 1000.0 + 0.5 * i;
}

void GisEventRoundTrip_Lib(benchmark::State &state)
{
    const auto points = static_cast<unsigned int>(state.range(0));
    connect();
    qvl_MTEventHandler handler;
    handler.start();
    {
        CountingSelections listener(session());
        listener.registerListener();
        qvl_EventChannel channel = session().getEventChannel();
        qvl_Array<qvl_CoordPoint> line(points);
        for (unsigned int i = 0; i < points; ++i)
            line.set(i, qvl_CoordPoint(coordinate(3 * i), coordinate(3 * i + 1), coordinate(3 * i + 2)));
        qvl_Array<qvl_PointFeature> features(1);
        features.set(0, qvl_PointFeature("wells", line));
        qvl_PointLayerArray layers(1);
        layers.set(0, qvl_PointLayer("selected", qvl_CoordSystem(), features));
        const qvl_GISFeatureSelectionEvent event(layers, qvl_PolylineLayerArray(), qvl_PolygonalArea2dLayerArray(),
                                                 "bench");
        long sent = 0;
        for (auto _ : state) {
            channel.send(event);
            if (listener.waitFor(++sent) != points) {
                state.SkipWithError("the selection came back short");
                break;
            }
        }
    }
    handler.stop(true);
    state.SetBytesProcessed(state.iterations() * points * 3 * static_cast<long>(sizeof(double)));
}
BENCHMARK(GisEventRoundTrip_Lib)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A raw consumer of the channel: reads the point layers of every
// feature selection with the generated extraction and wakes the sender.
class RawSelections : public POA_CosNotifyComm::StructuredPushConsumer, public Arrivals {
public:
    void push_structured_event(const CosNotification::StructuredEvent &event) override
    {
        CORBA::ULong points = 0;
        for (CORBA::ULong i = 0; i < event.filterable_data.length(); ++i) {
            const EpShape::PointLayerSeq *layers = nullptr;
            if (std::strcmp(event.filterable_data[i].name.in(), "GISPointLayers") == 0 &&
                (event.filterable_data[i].value >>= layers) && layers->length() == 1 &&
                (*layers)[0].features.length() == 1)
                points = (*layers)[0].features[0].points.length();
        }
        arrived(points);
    }
    void disconnect_structured_push_consumer() override {}
    void offer_change(const CosNotification::EventTypeSeq &, const CosNotification::EventTypeSeq &) override {}
};

void GisEventRoundTrip_Raw(benchmark::State &state)
{
    const auto points = static_cast<CORBA::ULong>(state.range(0));
    connect();
    PortableServer::POA_ptr poa = qvl_util::getRootPoa();
    PortableServer::POAManager_var manager = poa->the_POAManager();
    manager->activate();
    EpSession::Session_var session = qvl_testbed_client::object<EpSession::Session>("session");
    CosNotifyChannelAdmin::EventChannel_var channel = session->evtChannel();

    auto *consumer = new RawSelections;
    PortableServer::ObjectId_var id = poa->activate_object(consumer);
    CORBA::Object_var consumerObject = poa->id_to_reference(id.in());
    CosNotifyComm::StructuredPushConsumer_var consumerReference =
        CosNotifyComm::StructuredPushConsumer::_narrow(consumerObject.in());
    CosNotifyChannelAdmin::ProxyID proxyId = 0;
    CosNotifyChannelAdmin::ConsumerAdmin_var consumerAdmin = channel->default_consumer_admin();
    CosNotifyChannelAdmin::ProxySupplier_var proxySupplier =
        consumerAdmin->obtain_notification_push_supplier(CosNotifyChannelAdmin::STRUCTURED_EVENT, proxyId);
    CosNotifyChannelAdmin::StructuredProxyPushSupplier_var supplier =
        CosNotifyChannelAdmin::StructuredProxyPushSupplier::_narrow(proxySupplier.in());
    supplier->connect_structured_push_consumer(consumerReference.in());
    CosNotifyChannelAdmin::SupplierAdmin_var supplierAdmin = channel->default_supplier_admin();
    CosNotifyChannelAdmin::ProxyConsumer_var proxyConsumer =
        supplierAdmin->obtain_notification_push_consumer(CosNotifyChannelAdmin::STRUCTURED_EVENT, proxyId);
    CosNotifyChannelAdmin::StructuredProxyPushConsumer_var proxy =
        CosNotifyChannelAdmin::StructuredProxyPushConsumer::_narrow(proxyConsumer.in());
    proxy->connect_structured_push_supplier(CosNotifyComm::StructuredPushSupplier::_nil());

    // The application's layers, kept in their IDL form.
    EpShape::PointLayerSeq layers;
    layers.length(1);
    layers[0].name = CORBA::string_dup("selected");
    layers[0].features.length(1);
    layers[0].features[0].name = CORBA::string_dup("wells");
    EpTypes::PointSeq &line = layers[0].features[0].points;
    line.length(points);
    for (CORBA::ULong i = 0; i < points; ++i)
        line[i] = EpTypes::Point{coordinate(3 * i), coordinate(3 * i + 1), coordinate(3 * i + 2)};
    long sent = 0;
    for (auto _ : state) {
        CosNotification::StructuredEvent event;
        event.header.fixed_header.event_type.domain_name = CORBA::string_dup("Quorvel");
        event.header.fixed_header.event_type.type_name = CORBA::string_dup("GISFeatureSelectionEvent");
        event.header.fixed_header.event_name = CORBA::string_dup(std::to_string(sent).c_str());
        event.filterable_data.length(1);
        event.filterable_data[0].name = CORBA::string_dup("GISPointLayers");
        event.filterable_data[0].value <<= layers;
        // The library's two lookups before each push.
        CosNotifyChannelAdmin::SupplierAdmin_var admin = proxy->MyAdmin();
        CosNotifyChannelAdmin::EventChannel_var named = admin->MyChannel();
        // The sender and the texts that say who sent it, as the library's.
        static const char *const names[] = {"Sender",   "Date",     "SenderID", "SenderName",
                                            "UserName", "HostName", "HostType", "UserID"};
        event.header.variable_header.length(8);
        for (CORBA::ULong i = 0; i < 8; ++i) {
            event.header.variable_header[i].name = CORBA::string_dup(names[i]);
            if (i == 0)
                event.header.variable_header[i].value <<= named.in();
            else
                event.header.variable_header[i].value <<= "bench";
        }
        proxy->push_structured_event(event);
        if (consumer->waitFor(++sent) != points) {
            state.SkipWithError("the selection came back short");
            break;
        }
    }
    proxy->disconnect_structured_push_consumer();
    supplier->disconnect_structured_push_supplier();
    poa->deactivate_object(id.in());
    consumer->_remove_ref();
    state.SetBytesProcessed(state.iterations() * points * 3 * static_cast<long>(sizeof(double)));
}
BENCHMARK(GisEventRoundTrip_Raw)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond)->UseRealTime();

void GisEventRoundTrip_Ref(benchmark::State &state)
{
    const auto points = static_cast<CORBA::ULong>(state.range(0));
    QvlTestbed::Probe_var probe = qvl_testbed_client::object<QvlTestbed::Probe>("probe");
    DosTypes::DoubleSeq doubles;
    doubles.length(3 * points);
    for (CORBA::ULong i = 0; i < doubles.length(); ++i)
        doubles[i] = coordinate(i);
    EpTypes::DataSequence values;
    values.doubleValues(doubles);
    for (auto _ : state) {
        EpTypes::DataSequence_var echoed = probe->echoDataSequence(values);
        benchmark::DoNotOptimize(echoed->doubleValues().length());
    }
    state.SetBytesProcessed(state.iterations() * points * 3 * static_cast<long>(sizeof(double)));
}
BENCHMARK(GisEventRoundTrip_Ref)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
