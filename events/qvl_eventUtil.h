// Ready-made structured push consumers for applications that work on the
// interface modules' own types: each attaches to a session's channel (or to
// an entity that produces events), keeps the raw values of the last event
// of its kind and tells the application through a callback object that a
// new one is there.
//
// These classes speak IDL types and derive from an ORB skeleton, so they
// live in an internal header: usable by code built in this tree.
//
// Threads: events arrive on the ORB's threads while the application reads
// the getters on its own; a mutex per consumer guards the stored values, so
// a getter always sees the values of one whole event. The callback runs on
// the ORB's thread with no lock held, and may call the getters.
//
// Lifetime: the application creates a consumer with `new` and deletes it.
// Deleting takes the consumer out of the object adapter first and waits
// until the adapter has let go of it (upcalls under way have finished), so
// no event reaches a consumer whose memory is gone. Never delete a consumer
// from inside its own callback (it would wait for itself), nor while
// holding a lock that its callback takes.
#ifndef QVL_CORE_QVL_EVENTUTIL_H
#define QVL_CORE_QVL_EVENTUTIL_H

#include <CosNotifyChannelAdmin.hh>
#include <CosNotifyComm.hh>
#include <DosTypes.hh>
#include <EpCoordinateService.hh>
#include <EpEntity.hh>
#include <EpEventService.hh>
#include <EpSession.hh>

#include <atomic>
#include <mutex>
#include <string>

namespace qvl_util {

/// The object adapter's hold on a servant that the application owns: the
/// servant's reference counting is routed here instead of deleting it.
class AdapterHold {
public:
    AdapterHold() = default;
    AdapterHold(const AdapterHold &) = delete;
    AdapterHold &operator=(const AdapterHold &) = delete;

    void taken() noexcept;
    void released() noexcept;

    /// Remembers the adapter and object id of the servant just activated
    /// implicitly (`self` is the reference that activation made) and lets
    /// the adapter's manager dispatch.
    void activated(PortableServer::POA_ptr poa, CORBA::Object_ptr self);

    /// Deactivates the servant (when active) and waits until the adapter
    /// has released it. Never throws.
    void retire() noexcept;

private:
    std::atomic<unsigned long> _holds{0};
    std::mutex _mutex; // what the activation left
    bool _active = false;
    PortableServer::POA_var _poa;
    PortableServer::ObjectId _id;
};

/// Connects `consumer` to `channel` through the channel's default consumer
/// admin and a new structured proxy supplier, which is returned (the caller
/// owns it). Any failure becomes EpTypes::FailedOperationException "Problem
/// in connectStructuredPushConsumer ".
CosNotifyChannelAdmin::StructuredProxyPushSupplier_ptr
connectStructuredPushConsumer(CosNotifyChannelAdmin::EventChannel_ptr channel,
                              CosNotifyComm::StructuredPushConsumer_ptr consumer);

/// What the common check of a received event hands on.
struct ReceivedEvent {
    std::string eventName;
    std::string typeName;
    CORBA::Object_var sender; // nil when the event names a nil sender
};

/// The common check: the domain must be "ExplorationProduction" and the
/// first variable-header entry "Sender" holding an object reference.
/// Throws EpTypes::FailedOperationException (after writing "Failed
/// operation...\n" to the standard error stream for a missing sender).
ReceivedEvent parseStructuredEvent(const CosNotification::StructuredEvent &event);

/// The kind readers: each reads only a body of its kind's layout, values of
/// the expected IDL types, and throws EpTypes::FailedOperationException
/// with the kind's reason otherwise; the outputs change only on success.
void parseCursorLocationEvent(const CosNotification::FilterableEventBody &body,
                              EpCoordinateService::Coordinate &location, CORBA::StringSeq &axisLabels);
void parsePointOfInterestEvent(const CosNotification::FilterableEventBody &body,
                               EpCoordinateService::Coordinate &location, EpEventService::MouseButtonPressed &buttons,
                               CORBA::StringSeq &axisLabels);
void parseObjectSelectionEvent(const CosNotification::FilterableEventBody &body, DosTypes::ObjectSeq &objects);
/// True when the body held data (then copied into `data`); an empty body
/// leaves `data` alone.
bool parseDataChangeEvent(const CosNotification::FilterableEventBody &body, CORBA::Any &data);

} // namespace qvl_util

/// A scope for the lightweight consumers.
class qvl_eventUtil {
public:
    /// What the application derives to hear of new events. Not deleted
    /// through this type: its destructor is not virtual.
    class EventCallBack {
    public:
        EventCallBack() = default;
        EventCallBack(const EventCallBack &) {}
        EventCallBack &operator=(const EventCallBack &) { return *this; }

        /// Called on the ORB's thread once a new event's values are stored.
        virtual void eventReceived() = 0;

    protected:
        ~EventCallBack() = default;
    };

    /// The consumer of a session's channel; the derived classes keep the
    /// values of their event kind.
    class EventConsumer : public POA_CosNotifyComm::StructuredPushConsumer {
    public:
        EventConsumer(const EventConsumer &) = delete;
        EventConsumer &operator=(const EventConsumer &) = delete;

        /// Replaces the callback (not owned; null for none). A callback
        /// already running on the ORB's thread finishes with the old one.
        virtual void setCallBack(EventCallBack *callback);
        /// Disconnects from the channel; nothing when not connected. Never
        /// reports a failure.
        virtual void disconnectConsumer();
        /// Connects to the channel (activating this servant in the root
        /// POA the first time). Throws EpTypes::FailedOperationException.
        virtual void connectConsumer();

        /// The sender of the last event, duplicated (the caller releases
        /// it); nil before the first.
        CORBA::Object_ptr getSender();

        void disconnect_structured_push_consumer() override;
        void offer_change(const CosNotification::EventTypeSeq &added,
                          const CosNotification::EventTypeSeq &removed) override;
        PortableServer::POA_ptr _default_POA() override;
        void _add_ref() override;
        void _remove_ref() override;

        /// Disconnects, deactivates and waits for the adapter to let go.
        ~EventConsumer() override;

    protected:
        /// Takes `channel` over (no duplicate). A nil channel makes
        /// connecting fail.
        EventConsumer(CosNotifyChannelAdmin::EventChannel_ptr channel, EventCallBack *callback);

        /// Connects when not connected; failures pass to the caller.
        void connectToChannel();
        /// connectToChannel, then subscribes to `typeName` in the event
        /// domain; a CORBA failure of the subscription becomes
        /// EpTypes::FailedOperationException(`failure`).
        void subscribe(const char *typeName, const char *failure);

        /// One received event of `typeName`: events of another domain or
        /// type are ignored; otherwise the sender is replaced, `read` reads
        /// the body and stores the kind's values (under valuesMutex), and
        /// the callback follows. Failures never leave: an
        /// EpTypes::FailedOperationException is dropped, anything else
        /// writes `otherFailure` to the standard error stream.
        template <class Read>
        void receive(const CosNotification::StructuredEvent &event, const char *typeName, const char *otherFailure,
                     Read &&read) noexcept;

        /// Every derived destructor calls it first: no upcall may run into
        /// a part that is already gone. Never throws.
        void retire() noexcept;

        std::mutex _valuesMutex; // the stored values, the callback, the proxy

    private:
        void storeSender(CORBA::Object_ptr sender);
        void callBack();

        EventCallBack *_callback;
        CosNotifyChannelAdmin::EventChannel_var _channel;
        CORBA::Object_var _sender;
        CosNotifyChannelAdmin::StructuredProxyPushSupplier_var _proxy;
        std::mutex _connectionMutex; // connect and disconnect, one at a time
        qvl_util::AdapterHold _hold;
    };

    /// The last "CURSOR_LOCATION" event of a session's cursor channel.
    class CursorLocationEventConsumer : public EventConsumer {
    public:
        /// Reads the session's cursor channel (a remote call whose failure
        /// passes unchanged). Throws EpTypes::FailedOperationException for a
        /// nil session.
        explicit CursorLocationEventConsumer(EpSession::Session_ptr session);
        CursorLocationEventConsumer(EpSession::Session_ptr session, EventCallBack *callback);
        ~CursorLocationEventConsumer() override;

        /// Connects and subscribes; throws EpTypes::FailedOperationException
        /// "Failed to change subscription types" when the subscription
        /// fails.
        void connectConsumer() override;

        /// A copy (the system reference duplicated); a nil system and
        /// (0, 0, 0) before the first event.
        EpCoordinateService::Coordinate getLocation();
        CORBA::StringSeq getAxisLabels();

        void push_structured_event(const CosNotification::StructuredEvent &event) override;
        /// Throws CosNotifyComm::InvalidEventType for the first added type
        /// that is not "CURSOR_LOCATION".
        void offer_change(const CosNotification::EventTypeSeq &added,
                          const CosNotification::EventTypeSeq &removed) override;

    private:
        EpCoordinateService::Coordinate _location;
        CORBA::StringSeq _axisLabels;
    };

    /// The last "OBJECT_SELECTION" event of a session's event channel.
    class ObjectSelectionEventConsumer : public EventConsumer {
    public:
        explicit ObjectSelectionEventConsumer(EpSession::Session_ptr session);
        ObjectSelectionEventConsumer(EpSession::Session_ptr session, EventCallBack *callback);
        ~ObjectSelectionEventConsumer() override;

        /// Reason on a failed subscription: "Failed to change event
        /// subscription type.".
        void connectConsumer() override;

        /// A copy, every reference duplicated.
        DosTypes::ObjectSeq getObjects();

        void push_structured_event(const CosNotification::StructuredEvent &event) override;

    private:
        DosTypes::ObjectSeq _objects;
    };

    /// The last "POINT_OF_INTEREST" event of a session's event channel.
    class PointOfInterestEventConsumer : public EventConsumer {
    public:
        explicit PointOfInterestEventConsumer(EpSession::Session_ptr session);
        PointOfInterestEventConsumer(EpSession::Session_ptr session, EventCallBack *callback);
        ~PointOfInterestEventConsumer() override;

        /// Reason on a failed subscription: "Failed to change event
        /// subscription type".
        void connectConsumer() override;

        EpCoordinateService::Coordinate getLocation();
        CORBA::StringSeq getAxisLabels();
        EpEventService::MouseButtonPressed getMouseStruct();

        void push_structured_event(const CosNotification::StructuredEvent &event) override;

    private:
        EpCoordinateService::Coordinate _location;
        EpEventService::MouseButtonPressed _buttons;
        CORBA::StringSeq _axisLabels;
    };

    /// The last data-change or property event of an entity, or of a
    /// session's event channel: every event whose type name holds
    /// "DATA_CHANGE" or "PROPERTY_".
    class DataChangeEventConsumer : public POA_CosNotifyComm::StructuredPushConsumer {
    public:
        /// Keep a duplicate of the entity or the session (nil allowed:
        /// connectConsumer then refuses).
        explicit DataChangeEventConsumer(EpEntity::Entity_ptr entity);
        explicit DataChangeEventConsumer(EpSession::Session_ptr session);
        DataChangeEventConsumer(EpEntity::Entity_ptr entity, EventCallBack *callback);
        DataChangeEventConsumer(EpSession::Session_ptr session, EventCallBack *callback);
        DataChangeEventConsumer(const DataChangeEventConsumer &) = delete;
        DataChangeEventConsumer &operator=(const DataChangeEventConsumer &) = delete;
        /// Deactivates and waits for the adapter to let go; it does not
        /// disconnect.
        ~DataChangeEventConsumer() override;

        void setCallBack(EventCallBack *callback);
        /// Throws EpTypes::FailedOperationException "Unable to connect to
        /// the entity as an event consumer", "Unable to connect to the
        /// session as an event consumer" or "Either already connected or
        /// entity is null".
        void connectConsumer();
        void disconnectConsumer();

        /// A copy of the data of the last event that carried any.
        CORBA::Any getData();
        /// The name and type name of the last event. The text belongs to
        /// the consumer and stays valid until the next call of the same
        /// getter.
        const char *getName() const;
        const char *getType() const;
        /// The sender of the last event, not duplicated: the consumer keeps
        /// it until the next call of getSender.
        CORBA::Object_ptr getSender();

        void push_structured_event(const CosNotification::StructuredEvent &event) override;
        void disconnect_structured_push_consumer() override;
        void offer_change(const CosNotification::EventTypeSeq &added,
                          const CosNotification::EventTypeSeq &removed) override;
        PortableServer::POA_ptr _default_POA() override;
        void _add_ref() override;
        void _remove_ref() override;

    private:
        EventCallBack *_callback;
        EpEntity::Entity_var _entity;
        EpSession::Session_var _session;
        CORBA::Object_var _sender;
        CosNotifyComm::StructuredPushSupplier_var _supplier;
        std::string _eventName;
        std::string _typeName;
        CORBA::Any _data;

        mutable std::mutex _valuesMutex;
        std::mutex _connectionMutex;
        // What getName, getType and getSender handed out last.
        mutable std::string _handedName;
        mutable std::string _handedType;
        CORBA::Object_var _handedSender;
        qvl_util::AdapterHold _hold;
    };
};

#endif
