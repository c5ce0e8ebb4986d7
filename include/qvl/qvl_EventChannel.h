// qvl_EventChannel: one notification channel, with the library's consumer
// and producer sides on it.
#ifndef QVL_EVENTCHANNEL_H
#define QVL_EVENTCHANNEL_H

#include <qvl/Export.h>
#include <qvl/cppUtil/Mutex.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_RemoteObject.h>

class qvl_Event;
class qvl_EventListener;
class qvl_ConsumerEventChannel;
class qvl_ProducerEventChannel;

/// A remote notification channel, as sessions, project sets and users hand
/// them out. It has two sides, each set up on its first use and each served
/// by the library in this process:
/// - the consumer side (first `addListener`): receives every event of the
///   channel and hands it to the registered listeners whose type matches,
///   in the order of registration, on the thread the application's event
///   handler names (qvl_EventHandler);
/// - the producer side (first `send`): pushes the application's events.
///
/// Copies share the sides that exist when the copy is made (and compare
/// equal while they do); a side set up later on one copy is that copy's
/// own. A side lives while some wrapper holds it; when the last one lets
/// go, its connection to the channel is closed. A wrapper object is not
/// used from two threads at once.
///
/// Failures throw qvl_SystemException (or qvl_UserException) with the
/// member's message and the cause chained.
class QVL_API qvl_EventChannel : public qvl_RemoteObject {
    QVL_REMOTE_CLASS(qvl_EventChannel)
public:
    /// Both wrappers hold the same consumer side and the same producer side
    /// (or none); the remote references are not compared.
    bool operator==(const qvl_EventChannel &other) const;
    /// Both sides' addresses lie below the other's.
    bool operator<(const qvl_EventChannel &other) const;

    /// Registers `listener` (not owned; it must stay at its address until
    /// removed) and subscribes its event type, setting up the consumer side
    /// on first use. A listener already listed is left as it is. Throws
    /// "Could not add a listener to Quorvel Events. ".
    void addListener(qvl_EventListener *listener);
    /// The same, subscribing the given type names instead of the
    /// listener's own type.
    void addListener(qvl_EventListener *listener, qvl_Array<qvl_cppUtil::String> typeNames);
    /// Takes `listener` out of the list (nothing when it is not there); the
    /// subscription stays. Waits for a dispatch running on another thread.
    /// Throws "Could not remove an Quorvel event listener. " when the
    /// consumer side is not set up.
    void removeListener(qvl_EventListener *listener);
    /// As removeListener; throws "Could not suspend an Quorvel event
    /// listener. ".
    void suspendListener(qvl_EventListener *listener);
    /// As the one-argument addListener on a set-up consumer side; throws
    /// "Could not resume an Quorvel listener. " before it is set up.
    void resumeListener(qvl_EventListener *listener);
    /// Always throws "Could not suspend this event channel. ": the consumer
    /// side does not support it.
    void suspendChannel();
    /// Always throws "Could not resume this event channel. ".
    void resumeChannel();
    /// Pushes `event` on the channel, setting up the producer side on first
    /// use. Throws "Could not send an Quorvel Event. ".
    void send(const qvl_Event &event);

protected:
    /// Takes `other`'s reference (narrowed, with a count of its own, when
    /// `narrow` is true) and shares its sides, letting go of this wrapper's.
    void assignment(const qvl_EventChannel &other, bool narrow);
    void initConsumer();
    void initSupplier();
    /// Drops this wrapper's share of each side, then its reference.
    void release() override;

private:
    qvl_ConsumerEventChannel *_consumer = nullptr;
    qvl_ProducerEventChannel *_producer = nullptr;
    bool _consumerSetUp = false;
    bool _producerSetUp = false;
};

/// The channel a session, project set or user hands out, remembered with
/// the remote object it was read from, so that a wrapper that now holds
/// another object (after an assignment) reads its own channel again. A copy
/// starts empty, with a mutex of its own. For the library's wrappers.
class QVL_API qvl_EventChannelCache {
public:
    qvl_EventChannelCache();
    qvl_EventChannelCache(const qvl_EventChannelCache &other);
    qvl_EventChannelCache &operator=(const qvl_EventChannelCache &other);
    ~qvl_EventChannelCache();

    /// A copy of the remembered channel when it was read from `owner` (the
    /// owner's reference as a CORBA::Object); false otherwise.
    bool find(const void *owner, qvl_EventChannel &channel) const;
    /// Remembers `channel` as read from `owner`.
    void store(const void *owner, const qvl_EventChannel &channel);
    /// Serialises the filling of the cache.
    qvl_cppUtil::Mutex &mutex() const { return _mutex; }

private:
    qvl_EventChannel _channel;
    void *_owner = nullptr; // a reference count of its own on the owner
    mutable qvl_cppUtil::Mutex _mutex;
};

#endif
