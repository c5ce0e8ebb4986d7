// The structured push consumer the data-store event manager pushes change
// events to: one per data-store change listener, handing each event to the
// listeners it lists.
#ifndef QVL_CORE_DSEVENTCONSUMER_H
#define QVL_CORE_DSEVENTCONSUMER_H

#include <qvl/cppUtil/Mutex.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_DataStoreChangeEventListener.h>

#include "core/events/EventQueue.h"

class qvl_Debug;

/// Reference-counted like every servant of the library: its holder owns
/// one count and gives it up with release(), which first takes the servant
/// out of its adapter; the memory goes with the last count (the adapter's
/// is dropped once no call is under way).
///
/// Received events wait in the library's queue and reach the listeners on
/// the thread of the application's event handler. A dispatch holds the
/// consumer's lock for the whole walk over the
/// listeners; adding and removing a listener take the same lock, so they
/// wait for a dispatch under way (and the walk never sees the list change).
class qvl_DSEventConsumer : public qvl_events::QueuedConsumer {
public:
    /// The "qvl_DSEventConsumer" diagnostic channel.
    static const qvl_Debug &debug();

    /// Keeps a duplicate of `poa` and activates its manager.
    explicit qvl_DSEventConsumer(PortableServer::POA_ptr poa);

    /// Appends `listener` unless listed. Throws qvl_SystemException "Could
    /// not add listener. ".
    void addListener(qvl_DataStoreChangeEventListener *listener);
    /// Takes `listener` out of the list if listed. Throws
    /// qvl_SystemException "Could not remove listener. ".
    void removeListener(qvl_DataStoreChangeEventListener *listener);

    /// The servant's reference (activated in its adapter on the first call);
    /// the caller owns it.
    CosNotifyComm::StructuredPushConsumer_ptr reference();
    /// Deactivates the servant and gives up the holder's count. Never throws.
    void release() noexcept;

    void push_structured_event(const CosNotification::StructuredEvent &event) override;
    /// Hands `event` to the listeners whose type it is. Never throws.
    void deliver(const CosNotification::StructuredEvent &event) noexcept override;
    void offer_change(const CosNotification::EventTypeSeq &added,
                      const CosNotification::EventTypeSeq &removed) override;
    void disconnect_structured_push_consumer() override;
    PortableServer::POA_ptr _default_POA() override;

protected:
    ~qvl_DSEventConsumer() override;

private:
    PortableServer::POA_var _poa;
    qvl_Array<qvl_DataStoreChangeEventListener *> _listeners;
    qvl_cppUtil::Mutex _mutex;
    bool _active = false;
};

#endif
