// The two servants behind an event channel's sides: the structured push
// consumer that receives the channel's events for the listeners, and the
// structured push supplier that sends the application's events.
#ifndef QVL_CORE_EVENTSERVANTS_H
#define QVL_CORE_EVENTSERVANTS_H

#include "core/events/EventQueue.h"

#include <qvl/cppUtil/Exception.h>
#include <qvl/cppUtil/Mutex.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>

#include <CosNotifyChannelAdmin.hh>
#include <CosNotifyComm.hh>

#include <vector>

class qvl_Debug;
class qvl_Event;
class qvl_EventListener;

namespace qvl_events {
/// The consumer side's diagnostic channel, "qvl_ConsumerEventChannel": the
/// queue of received events writes there too.
const qvl_Debug &consumerDebug();
} // namespace qvl_events

/// Receives the events of one proxy supplier. The ORB's thread only checks
/// an event and queues it; the thread of the application's event handler
/// hands it to the listeners (deliver). Shared by the channel wrappers that
/// hold this side; the last share disconnects the proxy and deactivates the
/// servant, whose memory goes with the last servant reference (the POA's,
/// and one per queued event).
class qvl_ConsumerEventChannel : public qvl_events::QueuedConsumer {
public:
    /// Owns `proxy`; duplicates `poa`. One share, no listeners, not
    /// connected.
    qvl_ConsumerEventChannel(CosNotifyChannelAdmin::StructuredProxyPushSupplier_ptr proxy, PortableServer::POA_ptr poa);

    virtual void connectProxySupplier();
    void addListener(qvl_EventListener *listener);
    void addListener(qvl_EventListener *listener, const qvl_Array<qvl_cppUtil::String> &typeNames);
    void removeListener(qvl_EventListener *listener);
    void suspendChannel();
    void resumeChannel();
    void takeShare();
    /// Never throws: the last share closes the side.
    void dropShare() noexcept;

    /// Hands `event` to the matching listeners, on the calling thread.
    /// Never throws.
    void deliver(const CosNotification::StructuredEvent &event) noexcept override;

    void push_structured_event(const CosNotification::StructuredEvent &event) override;
    void disconnect_structured_push_consumer() override;
    void offer_change(const CosNotification::EventTypeSeq &added,
                      const CosNotification::EventTypeSeq &removed) override;
    PortableServer::POA_ptr _default_POA() override;

protected:
    ~qvl_ConsumerEventChannel() override;

private:
    void subscribe(const CosNotification::EventTypeSeq &added);
    void deactivate() noexcept;

    CosNotifyChannelAdmin::StructuredProxyPushSupplier_var _proxy;
    PortableServer::POA_var _poa;
    std::vector<qvl_EventListener *> _listeners;
    bool _connected = false;
    qvl_cppUtil::Mutex _mutex;
    long _shares = 1;
    bool _closed = false; // the last share is gone: nothing is delivered any more
    bool _active = false; // known to the POA
};

/// Sends events through one proxy consumer. Shared like the consumer side.
class qvl_ProducerEventChannel : public POA_CosNotifyComm::StructuredPushSupplier {
public:
    /// Owns `proxy` and connects to it; a failure to connect is only
    /// written to the diagnostic channel.
    explicit qvl_ProducerEventChannel(CosNotifyChannelAdmin::StructuredProxyPushConsumer_ptr proxy);

    void sendEvent(const qvl_Event &event);
    void takeShare();
    void dropShare() noexcept;

    void subscription_change(const CosNotification::EventTypeSeq &added,
                             const CosNotification::EventTypeSeq &removed) override;
    void disconnect_structured_push_supplier() override;

protected:
    ~qvl_ProducerEventChannel() override;

private:
    CosNotifyChannelAdmin::StructuredProxyPushConsumer_var _proxy;
    qvl_cppUtil::Mutex _mutex;
    long _shares = 1;
    bool _active = false;
};

#endif
