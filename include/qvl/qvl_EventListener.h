// qvl_EventListener: the base of every listener of events of one kind.
#ifndef QVL_EVENTLISTENER_H
#define QVL_EVENTLISTENER_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_EventChannel.h>

class qvl_ConsumerEventChannel;
class qvl_Session;

/// Receives the events of one type from one channel once registered.
///
/// The listener keeps its own copy of the channel it listens on. While
/// registered, the channel's consumer side holds this object's address (it
/// does not own the listener), so a registered listener must stay where it
/// is until it is unregistered; its destructor unregisters it.
///
/// A copy shares the channel's sides and reports the original's registered
/// flag, but is not itself in the consumer list: it receives nothing, and
/// destroying it leaves the original registered.
///
/// `matches` and `handleEvent` run on the thread that dispatches received
/// events (the application's thread inside a single-threaded handler's
/// `start`, or the multi-threaded handler's own thread). Do not change a
/// listener's channel (`attach`, assignment) while events are dispatched.
class QVL_API qvl_EventListener {
public:
    /// A nil channel, not registered.
    qvl_EventListener();
    /// A copy of `channel`, not registered.
    explicit qvl_EventListener(const qvl_EventChannel &channel);
    /// The other's channel and registered flag; the copy is not listed.
    qvl_EventListener(const qvl_EventListener &other);
    /// As the copy; self-assignment does nothing.
    qvl_EventListener &operator=(const qvl_EventListener &other);
    /// Unregisters (a failure goes to the "qvl_ConsumerEventChannel" diagnostic
    /// channel, never out).
    virtual ~qvl_EventListener();

    /// The same object.
    bool operator==(const qvl_EventListener &other) const;
    /// Address order.
    bool operator<(const qvl_EventListener &other) const;

    /// True while this object is in its channel's consumer list through its
    /// own registration (or was copied from one that is).
    bool registered() const;

    /// Starts receiving: subscribes the listener's type on the channel and
    /// lists the listener, once. Throws qvl_SystemException "Could not
    /// connect to an Quorvel event channel. " (for a nil channel with "The
    /// Event Channel has not been inititialzed. " chained); the listener
    /// then stays unregistered.
    virtual void registerListener();
    /// Stops receiving: takes the listener out of the list (the subscription
    /// stays). Throws qvl_SystemException "Could not disconnect from an
    /// Quorvel event channel. "; the listener then stays registered.
    virtual void unregisterListener();
    /// What the base's `registerListener` does, also in a listener class
    /// that overrides `registerListener`.
    void resumeListener();
    /// What the base's `unregisterListener` does.
    void suspendListener();

    /// Moves the listener to `channel`: a registered listener is
    /// unregistered from the old channel and registered on the new one; an
    /// unregistered one stays unregistered. Throws qvl_SystemException
    /// "Could not attach the supplied event channel to thius object. ".
    void attach(const qvl_EventChannel &channel);
    /// `attach` with the session's event channel.
    void attach(const qvl_Session &session);
    /// Unregisters the listener if it is registered; the channel is kept, so
    /// a later `registerListener` listens on it again. Throws
    /// qvl_SystemException "Could not detach the supplied event channel to
    /// thius object. ".
    void detach();

    /// The event type the listener receives.
    virtual qvl_cppUtil::String getEventType() const = 0;
    /// True when `typeName` is exactly (whole text, case-sensitive) the
    /// listener's `getEventType()`.
    virtual bool matches(const char *typeName);

protected:
    /// Called for each received event that `matches`; `structuredEvent`
    /// points to the received CosNotification::StructuredEvent, which the
    /// kind decodes through its event's decoding constructor.
    virtual void handleEvent(void *structuredEvent) = 0;

    /// Registers with the listener's own type (see `registerListener`).
    void connect();
    /// Registers, subscribing `typeNames` instead of the listener's type.
    void connect(qvl_Array<qvl_cppUtil::String> typeNames);
    /// Unregisters (see `unregisterListener`); on a nil channel it only
    /// clears the flag.
    void disconnect();
    /// Leaves the channel, never throwing (a failure goes to the
    /// "qvl_ConsumerEventChannel" channel). Every listener class's destructor
    /// calls it first, so that no dispatch can reach a listener whose own
    /// part is already gone: a dispatch under way on the handler's thread is
    /// waited for. An application's listener class that overrides a handler
    /// calls it first in its destructor too. Leaving twice does nothing.
    void leaveChannel() noexcept;

private:
    // The consumer side hands received events to the listeners it lists.
    friend class qvl_ConsumerEventChannel;

    qvl_EventChannel _channel;
    bool _registered;
};

// The consumer side keeps its listeners in one of these; elements compare by
// address.
extern template class QVL_API qvl_Array<qvl_EventListener *>;

#endif
