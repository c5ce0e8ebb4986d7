/*
 * Turns notification-channel events into stored values that callers poll or are told about. Each
 * consumer is a push-consumer servant that connects itself to a channel or an entity, filters
 * incoming events by domain and type name, parses the body with the qvl_util helpers, stores the
 * result under _valuesMutex and then runs its callback. The cursor, selection and
 * point-of-interest consumers share EventConsumer's connection and receive path and differ only in
 * the type they subscribe to and the body they read; DataChangeEventConsumer connects through an
 * entity or a session's event channel itself. AdapterHold ties the servant's ORB reference count
 * to teardown: retire deactivates the object and waits until the adapter has released it, so a
 * consumer must be retired before its members go away. Malformed events show up as
 * EpTypes::FailedOperationException inside the parsers and are dropped or written to stderr, never
 * passed back to the channel.
 */
#include "events/qvl_eventUtil.h"

#include "foundation/Orb.h"

#include <EpTypes.hh>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// Events under any other domain name are refused by parseStructuredEvent and skipped by the
// consumers; subscribe registers each type under this domain.
const char *const domain = "ExplorationProduction";

// Every parse or connection failure in this file is raised through here, so callers see only
// EpTypes::FailedOperationException carrying the reason text.
[[noreturn]] void fail(const char *reason)
{
    throw EpTypes::FailedOperationException(reason);
}

// Failure lines go to the standard error stream as they stand.
void complain(const char *text)
{
    std::fputs(text, stderr);
}

// Exact, case-sensitive match of the property name, e.g. "Location" matches but "location" does
// not.
bool named(const CosNotification::Property &property, const char *name)
{
    return std::strcmp(property.name.in(), name) == 0;
}

// Aliases are unwrapped first, so a typedef of an interface still counts as a reference.
bool isObjectReference(const CORBA::Any &value)
{
    CORBA::TypeCode_var type = value.type();
    while (type->kind() == CORBA::tk_alias)
        type = type->content_type();
    return type->kind() == CORBA::tk_objref;
}

// The reference `value` holds. omniORB refuses to extract a nil reference,
// so a refused extraction under a reference's type code is the nil one.
bool referenceOf(const CORBA::Any &value, CORBA::Object_var &reference)
{
    if (value >>= CORBA::Any::to_object(reference.out()))
        return true;
    reference = CORBA::Object::_nil();
    // False only when the Any holds something other than an object reference, e.g. a string, so a
    // header whose Sender is a string is refused.
    return isObjectReference(value);
}

// Called in consumer constructors' initialiser lists, so a nil session throws before the base
// EventConsumer is built; the returned channel reference belongs to the caller.
CosNotifyChannelAdmin::EventChannel_ptr eventChannelOf(EpSession::Session_ptr session)
{
    if (CORBA::is_nil(session))
        fail("A consumer needs a session: the session given is nil.");
    return session->evtChannel();
}

// As eventChannelOf, but for the session's separate cursor channel, which only the cursor location
// consumer reads.
CosNotifyChannelAdmin::EventChannel_ptr cursorChannelOf(EpSession::Session_ptr session)
{
    if (CORBA::is_nil(session))
        fail("A consumer needs a session: the session given is nil.");
    return session->cursorChannel();
}

// A consumer that has received nothing reports the origin rather than uninitialised numbers.
void noPoint(EpCoordinateService::Coordinate &location)
{
    location.point.x = 0;
    location.point.y = 0;
    location.point.z = 0;
}

} // namespace

// ---------------------------------------------------------------- util layer

// omniORB counts on the servant while holding its own locks: the count is
// an atomic, so that no lock of ours is ever taken under one of those.
void qvl_util::AdapterHold::taken() noexcept
{
    // Relaxed ordering is enough for an increment: only the drop to zero in released has to be
    // seen by retire.
    _holds.fetch_add(1, std::memory_order_relaxed);
}

void qvl_util::AdapterHold::released() noexcept
{
    // The compare-exchange loop stops at zero, so an unmatched release leaves the count at 0
    // instead of wrapping to the largest unsigned long; compare_exchange_weak reloads holds each
    // time it fails.
    unsigned long holds = _holds.load(std::memory_order_relaxed);
    while (holds > 0 && !_holds.compare_exchange_weak(holds, holds - 1, std::memory_order_acq_rel))
        ;
}

void qvl_util::AdapterHold::activated(PortableServer::POA_ptr poa, CORBA::Object_ptr self)
{
    // The id is looked up before _mutex is taken, keeping the ORB call outside our lock. Only the
    // first activation records the adapter and id; a later call, e.g. on reconnect, keeps those
    // but still activates the manager so requests are dispatched.
    PortableServer::ObjectId_var id = poa->reference_to_id(self);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_active) {
            _poa = PortableServer::POA::_duplicate(poa);
            _id = id.in();
            _active = true;
        }
    }
    PortableServer::POAManager_var manager = poa->the_POAManager();
    manager->activate();
}

void qvl_util::AdapterHold::retire() noexcept
{
    // The adapter and id are moved out under the lock and deactivation runs after it is released.
    // With _active cleared, a second retire has nothing to deactivate and only polls, once a
    // millisecond, until _holds reaches zero.
    PortableServer::POA_var poa;
    PortableServer::ObjectId id;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_active) {
            poa = _poa._retn();
            id = _id;
            _active = false;
        }
    }
    if (!CORBA::is_nil(poa.in())) {
        try {
            poa->deactivate_object(id);
        } catch (...) {
            // Gone already: the ORB shut down and let go of every servant.
        }
    }
    // The adapter lets go once the upcalls under way have returned.
    while (_holds.load(std::memory_order_acquire) != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Returns a connected proxy supplier that the caller owns. Every failure on the way (nil channel,
// a remote exception, or a proxy that does not narrow to the structured kind) becomes the single
// FailedOperationException "Problem in connectStructuredPushConsumer ", so the cause is lost.
CosNotifyChannelAdmin::StructuredProxyPushSupplier_ptr
qvl_util::connectStructuredPushConsumer(CosNotifyChannelAdmin::EventChannel_ptr channel,
                                        CosNotifyComm::StructuredPushConsumer_ptr consumer)
{
    try {
        if (CORBA::is_nil(channel))
            throw CORBA::INV_OBJREF();
        CosNotifyChannelAdmin::ConsumerAdmin_var admin = channel->default_consumer_admin();
        // The proxy id is filled in by obtain_notification_push_supplier and never kept.
        CosNotifyChannelAdmin::ProxyID id = 0;
        CosNotifyChannelAdmin::ProxySupplier_var proxy =
            admin->obtain_notification_push_supplier(CosNotifyChannelAdmin::STRUCTURED_EVENT, id);
        CosNotifyChannelAdmin::StructuredProxyPushSupplier_var structured =
            CosNotifyChannelAdmin::StructuredProxyPushSupplier::_narrow(proxy.in());
        if (CORBA::is_nil(structured.in()))
            throw CORBA::BAD_PARAM();
        structured->connect_structured_push_consumer(consumer);
        return structured._retn();
    } catch (...) {
        fail("Problem in connectStructuredPushConsumer ");
    }
}

// Checks the fixed header's domain, then requires the first variable-header property to be named
// "Sender" and to hold an object reference, which may be nil. A foreign domain gives a reason such
// as "Invalid event.  Expected event domain = ExplorationProduction not Other".
qvl_util::ReceivedEvent qvl_util::parseStructuredEvent(const CosNotification::StructuredEvent &event)
{
    const char *received = event.header.fixed_header.event_type.domain_name.in();
    if (std::strcmp(received, domain) != 0) {
        std::string reason = "Invalid event.  Expected event domain = ";
        reason += domain;
        reason += " not ";
        reason += received;
        fail(reason.c_str());
    }
    const CosNotification::OptionalHeaderFields &header = event.header.variable_header;
    ReceivedEvent result;
    // The order of the tests matters: an empty header is refused before header[0] is read. A
    // missing sender also writes a line to stderr before throwing, so callers that drop the
    // exception still leave that trace.
    if (header.length() == 0 || !named(header[0], "Sender") || !referenceOf(header[0].value, result.sender)) {
        complain("Failed operation...\n");
        fail("Invalid event. The first element of the variable header property does not contain the event "
             "sender.");
    }
    // The strings are copied out of the event, so the result outlives it.
    result.eventName = event.header.fixed_header.event_name.in();
    result.typeName = event.header.fixed_header.event_type.type_name.in();
    return result;
}

// The outputs are written only after every check has passed, so on failure the caller's location
// and labels are left as they were.
void qvl_util::parseCursorLocationEvent(const CosNotification::FilterableEventBody &body,
                                        EpCoordinateService::Coordinate &location, CORBA::StringSeq &axisLabels)
{
    const char *const reason = "Invalid cursor location event.\n Cannot find the data in the body of the event "
                               "structure";
    const EpCoordinateService::Coordinate *read = nullptr;
    // The Any keeps ownership of the extracted Coordinate; read only points into it and is copied
    // below while body is alive.
    if (body.length() < 1 || !named(body[0], "Location") || !(body[0].value >>= read))
        fail(reason);
    const CORBA::StringSeq *labels = nullptr;
    // Axis labels are optional: a missing second property, or one under another name, gives empty
    // labels. A property named "AxisLabels" that holds no string sequence fails the whole event.
    if (body.length() > 1 && named(body[1], "AxisLabels") && !(body[1].value >>= labels))
        fail(reason);
    location = *read;
    axisLabels = labels != nullptr ? *labels : CORBA::StringSeq();
}

// Needs at least two properties: "Location" by name, and a MouseButtonPressed in the second, whose
// name is not checked. A third, if present, must be a string sequence, also unchecked by name. The
// failure reason ends with the body length, e.g. ": 1" for a one-property body.
void qvl_util::parsePointOfInterestEvent(const CosNotification::FilterableEventBody &body,
                                         EpCoordinateService::Coordinate &location,
                                         EpEventService::MouseButtonPressed &buttons, CORBA::StringSeq &axisLabels)
{
    const EpCoordinateService::Coordinate *read = nullptr;
    const EpEventService::MouseButtonPressed *flags = nullptr;
    const CORBA::StringSeq *labels = nullptr;
    if (body.length() < 2 || !named(body[0], "Location") || !(body[0].value >>= read) || !(body[1].value >>= flags) ||
        (body.length() > 2 && !(body[2].value >>= labels))) {
        std::string reason = "Invalid Point Of Interest event.\n Cannot find the data in the body of the event "
                             "structure: ";
        reason += std::to_string(body.length());
        fail(reason.c_str());
    }
    location = *read;
    buttons = *flags;
    axisLabels = labels != nullptr ? *labels : CORBA::StringSeq();
}

// Only the first property is read, and it must be named "Selection"; the sequence is copied out
// while body is alive.
void qvl_util::parseObjectSelectionEvent(const CosNotification::FilterableEventBody &body, DosTypes::ObjectSeq &objects)
{
    const DosTypes::ObjectSeq *selection = nullptr;
    if (body.length() < 1 || !named(body[0], "Selection") || !(body[0].value >>= selection))
        fail("Invalid object selection event.\n Cannot find the data in the body of the event structure");
    objects = *selection;
}

// An empty body is no error: it returns false and leaves data untouched, so the consumer keeps its
// previous data. A non-empty body must start with "ChangedData" or "PropertyChangeData", and its
// value is copied whatever type it holds.
bool qvl_util::parseDataChangeEvent(const CosNotification::FilterableEventBody &body, CORBA::Any &data)
{
    if (body.length() == 0)
        return false;
    if (!named(body[0], "ChangedData") && !named(body[0], "PropertyChangeData"))
        fail("Invalid data change event.\n Cannot find the data in the filterable_data field of the event");
    data = body[0].value;
    return true;
}

// ---------------------------------------------------------------- channel consumers

qvl_eventUtil::EventConsumer::EventConsumer(CosNotifyChannelAdmin::EventChannel_ptr channel, EventCallBack *callback)
    : _callback(callback), _channel(channel)
{
}

// Derived destructors call retire first as well; a second call finds no proxy and no active object
// and returns at once because the count is already zero.
qvl_eventUtil::EventConsumer::~EventConsumer()
{
    retire();
}

// The qualified call runs this class's disconnect even where a derived class provides another.
// Disconnecting first stops the channel from pushing; retiring the hold then blocks until the
// adapter has released the servant, so no upcall is still running when members are destroyed.
void qvl_eventUtil::EventConsumer::retire() noexcept
{
    EventConsumer::disconnectConsumer();
    _hold.retire();
}

// A new reference to the root adapter; the caller releases it.
PortableServer::POA_ptr qvl_eventUtil::EventConsumer::_default_POA()
{
    return PortableServer::POA::_duplicate(qvl_util::getRootPoa());
}

// The ORB's reference counting feeds the hold count and not the servant's lifetime: reaching zero
// deletes nothing, it only lets retire return.
void qvl_eventUtil::EventConsumer::_add_ref()
{
    _hold.taken();
}

void qvl_eventUtil::EventConsumer::_remove_ref()
{
    _hold.released();
}

// Taken under _valuesMutex, so callBack reads either the old pointer or the new one; nullptr turns
// notification off.
void qvl_eventUtil::EventConsumer::setCallBack(EventCallBack *callback)
{
    std::lock_guard<std::mutex> lock(_valuesMutex);
    _callback = callback;
}

// The base version only connects; each derived consumer replaces it with subscribe for its own
// event type.
void qvl_eventUtil::EventConsumer::connectConsumer()
{
    connectToChannel();
}

// _connectionMutex serialises connects and disconnects, so two threads cannot both create a proxy,
// and an existing proxy makes this a no-op. If the channel connection throws, _proxy stays nil
// while the servant is already activated; retire deactivates it later.
void qvl_eventUtil::EventConsumer::connectToChannel()
{
    std::lock_guard<std::mutex> connection(_connectionMutex);
    {
        std::lock_guard<std::mutex> lock(_valuesMutex);
        if (!CORBA::is_nil(_proxy.in()))
            return;
    }
    // _this gives the reference the channel pushes to; activated records it for retire and starts
    // request dispatch before the channel can call.
    CosNotifyComm::StructuredPushConsumer_var self = _this();
    PortableServer::POA_var poa = _default_POA();
    _hold.activated(poa.in(), self.in());
    CosNotifyChannelAdmin::StructuredProxyPushSupplier_var proxy =
        qvl_util::connectStructuredPushConsumer(_channel.in(), self.in());
    std::lock_guard<std::mutex> lock(_valuesMutex);
    _proxy = proxy._retn();
}

// Connects if needed, then adds one event type under domain and removes none. The proxy is copied
// out under the lock, so the remote call runs without holding _valuesMutex. Any CORBA exception,
// including the nil-proxy case, becomes FailedOperationException with the caller's failure text; a
// failure inside connectToChannel passes through with its own text.
void qvl_eventUtil::EventConsumer::subscribe(const char *typeName, const char *failure)
{
    connectToChannel();
    CosNotifyChannelAdmin::StructuredProxyPushSupplier_var proxy;
    {
        std::lock_guard<std::mutex> lock(_valuesMutex);
        proxy = CosNotifyChannelAdmin::StructuredProxyPushSupplier::_duplicate(_proxy.in());
    }
    try {
        if (CORBA::is_nil(proxy.in())) // the channel disconnected us meanwhile
            throw CORBA::OBJECT_NOT_EXIST();
        CosNotification::EventTypeSeq added;
        added.length(1);
        added[0].domain_name = domain;
        added[0].type_name = typeName;
        proxy->subscription_change(added, CosNotification::EventTypeSeq());
    } catch (const CORBA::Exception &) {
        fail(failure);
    }
}

// Never throws: the outer catch covers a failing lock, the inner one a proxy that is gone or
// refuses. The proxy is taken out under the lock, so a later connectToChannel creates a fresh one.
void qvl_eventUtil::EventConsumer::disconnectConsumer()
{
    try {
        std::lock_guard<std::mutex> connection(_connectionMutex);
        CosNotifyChannelAdmin::StructuredProxyPushSupplier_var proxy;
        {
            std::lock_guard<std::mutex> lock(_valuesMutex);
            proxy = _proxy._retn();
        }
        if (CORBA::is_nil(proxy.in()))
            return;
        try {
            proxy->disconnect_structured_push_supplier();
        } catch (...) {
            // Gone or refusing: we are off the channel either way.
        }
    } catch (...) {
    }
}

// A duplicate the caller must release; nil until an event has been received, and nil again after
// an event whose header failed.
CORBA::Object_ptr qvl_eventUtil::EventConsumer::getSender()
{
    std::lock_guard<std::mutex> lock(_valuesMutex);
    return CORBA::Object::_duplicate(_sender.in());
}

// Called by the channel when it drops this consumer. released is declared before the lock, so it
// is destroyed after the lock and the proxy is let go outside _valuesMutex.
void qvl_eventUtil::EventConsumer::disconnect_structured_push_consumer()
{
    CosNotifyChannelAdmin::StructuredProxyPushSupplier_var released;
    std::lock_guard<std::mutex> lock(_valuesMutex);
    released = _proxy._retn();
}

// New event types offered by the channel are accepted without a check.
void qvl_eventUtil::EventConsumer::offer_change(const CosNotification::EventTypeSeq &,
                                                const CosNotification::EventTypeSeq &)
{
}

// Duplicated before locking; the assignment releases the previous sender inside the lock.
void qvl_eventUtil::EventConsumer::storeSender(CORBA::Object_ptr sender)
{
    CORBA::Object_var kept = CORBA::Object::_duplicate(sender);
    std::lock_guard<std::mutex> lock(_valuesMutex);
    _sender = kept._retn();
}

// The pointer is read under the lock but the callback runs after it is released, so eventReceived
// may call the getters, which take the non-recursive _valuesMutex, without deadlock.
void qvl_eventUtil::EventConsumer::callBack()
{
    EventCallBack *callback = nullptr;
    {
        std::lock_guard<std::mutex> lock(_valuesMutex);
        callback = _callback;
    }
    if (callback != nullptr)
        callback->eventReceived();
}

// Shared receive path for the three channel consumers. read is the body parser that stores its own
// values; it runs only after the header checks, and the callback runs only after read succeeds.
template <class Read>
void qvl_eventUtil::EventConsumer::receive(const CosNotification::StructuredEvent &event, const char *typeName,
                                           const char *otherFailure, Read &&read) noexcept
{
    try {
        // The channel may hand over more than was subscribed: an event not
        // of this kind leaves every stored value as it is.
        const CosNotification::EventType &type = event.header.fixed_header.event_type;
        if (std::strcmp(type.domain_name.in(), domain) != 0 || std::strcmp(type.type_name.in(), typeName) != 0)
            return;
        // Cleared before parsing, so a failing header leaves nil and not the previous event's
        // sender. A body that fails after the sender is stored leaves the new sender beside the
        // previous values.
        storeSender(CORBA::Object::_nil());
        const qvl_util::ReceivedEvent received = qvl_util::parseStructuredEvent(event);
        storeSender(received.sender.in());
        read(event.filterable_data);
        callBack();
    } catch (const EpTypes::FailedOperationException &) {
        // A malformed event: dropped.
    } catch (...) {
        // Anything other than a malformed event is written to stderr with the consumer's own text
        // and then dropped, so no exception reaches the ORB.
        complain(otherFailure);
    }
}

// ---- cursor location

qvl_eventUtil::CursorLocationEventConsumer::CursorLocationEventConsumer(EpSession::Session_ptr session)
    : CursorLocationEventConsumer(session, nullptr)
{
}

// cursorChannelOf throws for a nil session before the base is constructed. Only the location needs
// setting; the labels start as an empty sequence.
qvl_eventUtil::CursorLocationEventConsumer::CursorLocationEventConsumer(EpSession::Session_ptr session,
                                                                        EventCallBack *callback)
    : EventConsumer(cursorChannelOf(session), callback)
{
    noPoint(_location);
}

// Retiring here, before this class's members are destroyed, waits out any push still writing
// _location or _axisLabels.
qvl_eventUtil::CursorLocationEventConsumer::~CursorLocationEventConsumer()
{
    retire();
}

void qvl_eventUtil::CursorLocationEventConsumer::connectConsumer()
{
    subscribe("CURSOR_LOCATION", "Failed to change subscription types");
}

// A copy taken under the lock, so it never holds a location half-written by a push.
EpCoordinateService::Coordinate qvl_eventUtil::CursorLocationEventConsumer::getLocation()
{
    std::lock_guard<std::mutex> lock(_valuesMutex);
    return _location;
}

CORBA::StringSeq qvl_eventUtil::CursorLocationEventConsumer::getAxisLabels()
{
    std::lock_guard<std::mutex> lock(_valuesMutex);
    return _axisLabels;
}

// Parses into locals outside the lock, then stores location and labels in one locked step, so a
// getter never pairs a new location with old labels.
void qvl_eventUtil::CursorLocationEventConsumer::push_structured_event(const CosNotification::StructuredEvent &event)
{
    receive(event, "CURSOR_LOCATION", "Caught exception in CursorLocationEventConsumer.",
            [&](const CosNotification::FilterableEventBody &body) {
                EpCoordinateService::Coordinate location;
                CORBA::StringSeq labels;
                qvl_util::parseCursorLocationEvent(body, location, labels);
                std::lock_guard<std::mutex> lock(_valuesMutex);
                _location = location;
                _axisLabels = labels;
            });
}

// Refuses the whole offer at the first added type not named CURSOR_LOCATION; the domain is not
// compared and removals are ignored.
void qvl_eventUtil::CursorLocationEventConsumer::offer_change(const CosNotification::EventTypeSeq &added,
                                                              const CosNotification::EventTypeSeq &)
{
    for (CORBA::ULong i = 0; i < added.length(); ++i) {
        if (std::strcmp(added[i].type_name.in(), "CURSOR_LOCATION") != 0)
            throw CosNotifyComm::InvalidEventType(added[i]);
    }
}

// ---- object selection

qvl_eventUtil::ObjectSelectionEventConsumer::ObjectSelectionEventConsumer(EpSession::Session_ptr session)
    : ObjectSelectionEventConsumer(session, nullptr)
{
}

// Reads the session's event channel, not its cursor channel.
qvl_eventUtil::ObjectSelectionEventConsumer::ObjectSelectionEventConsumer(EpSession::Session_ptr session,
                                                                          EventCallBack *callback)
    : EventConsumer(eventChannelOf(session), callback)
{
}

// As for the cursor consumer, the wait in retire comes before _objects is destroyed.
qvl_eventUtil::ObjectSelectionEventConsumer::~ObjectSelectionEventConsumer()
{
    retire();
}

void qvl_eventUtil::ObjectSelectionEventConsumer::connectConsumer()
{
    subscribe("OBJECT_SELECTION", "Failed to change event subscription type.");
}

DosTypes::ObjectSeq qvl_eventUtil::ObjectSelectionEventConsumer::getObjects()
{
    std::lock_guard<std::mutex> lock(_valuesMutex);
    return _objects;
}

// The selection is parsed into a local first, so a malformed body leaves _objects unchanged.
void qvl_eventUtil::ObjectSelectionEventConsumer::push_structured_event(const CosNotification::StructuredEvent &event)
{
    receive(event, "OBJECT_SELECTION",
            "Exception caught and ignored in ObjectSelectionEventConsumer push_structured_event.\n",
            [&](const CosNotification::FilterableEventBody &body) {
                DosTypes::ObjectSeq objects;
                qvl_util::parseObjectSelectionEvent(body, objects);
                std::lock_guard<std::mutex> lock(_valuesMutex);
                _objects = objects;
            });
}

// ---- point of interest

qvl_eventUtil::PointOfInterestEventConsumer::PointOfInterestEventConsumer(EpSession::Session_ptr session)
    : PointOfInterestEventConsumer(session, nullptr)
{
}

// Before any event arrives, the location is the origin and every button and modifier reads false.
qvl_eventUtil::PointOfInterestEventConsumer::PointOfInterestEventConsumer(EpSession::Session_ptr session,
                                                                          EventCallBack *callback)
    : EventConsumer(eventChannelOf(session), callback)
{
    noPoint(_location);
    _buttons.isButton1 = false;
    _buttons.isButton2 = false;
    _buttons.isButton3 = false;
    _buttons.isControlDown = false;
    _buttons.isShiftDown = false;
}

qvl_eventUtil::PointOfInterestEventConsumer::~PointOfInterestEventConsumer()
{
    retire();
}

void qvl_eventUtil::PointOfInterestEventConsumer::connectConsumer()
{
    subscribe("POINT_OF_INTEREST", "Failed to change event subscription type");
}

EpCoordinateService::Coordinate qvl_eventUtil::PointOfInterestEventConsumer::getLocation()
{
    std::lock_guard<std::mutex> lock(_valuesMutex);
    return _location;
}

CORBA::StringSeq qvl_eventUtil::PointOfInterestEventConsumer::getAxisLabels()
{
    std::lock_guard<std::mutex> lock(_valuesMutex);
    return _axisLabels;
}

EpEventService::MouseButtonPressed qvl_eventUtil::PointOfInterestEventConsumer::getMouseStruct()
{
    std::lock_guard<std::mutex> lock(_valuesMutex);
    return _buttons;
}

// Location, buttons and labels are replaced under one lock, so no getter call sees a push half
// done.
void qvl_eventUtil::PointOfInterestEventConsumer::push_structured_event(const CosNotification::StructuredEvent &event)
{
    receive(event, "POINT_OF_INTEREST", "Exception caught in PointOfInterestEventConsumer.\n",
            [&](const CosNotification::FilterableEventBody &body) {
                EpCoordinateService::Coordinate location;
                EpEventService::MouseButtonPressed buttons;
                CORBA::StringSeq labels;
                qvl_util::parsePointOfInterestEvent(body, location, buttons, labels);
                std::lock_guard<std::mutex> lock(_valuesMutex);
                _location = location;
                _buttons = buttons;
                _axisLabels = labels;
            });
}

// ---------------------------------------------------------------- data changes

qvl_eventUtil::DataChangeEventConsumer::DataChangeEventConsumer(EpEntity::Entity_ptr entity)
    : DataChangeEventConsumer(entity, nullptr)
{
}

qvl_eventUtil::DataChangeEventConsumer::DataChangeEventConsumer(EpSession::Session_ptr session)
    : DataChangeEventConsumer(session, nullptr)
{
}

// Each constructor holds either an entity or a session, never both; connectConsumer picks the
// source from whichever is non-nil. The reference passed in is duplicated, so the caller keeps its
// own.
qvl_eventUtil::DataChangeEventConsumer::DataChangeEventConsumer(EpEntity::Entity_ptr entity, EventCallBack *callback)
    : _callback(callback), _entity(EpEntity::Entity::_duplicate(entity))
{
}

qvl_eventUtil::DataChangeEventConsumer::DataChangeEventConsumer(EpSession::Session_ptr session, EventCallBack *callback)
    : _callback(callback), _session(EpSession::Session::_duplicate(session))
{
}

// Waits until the adapter has released the servant before the members are destroyed.
qvl_eventUtil::DataChangeEventConsumer::~DataChangeEventConsumer()
{
    _hold.retire();
}

PortableServer::POA_ptr qvl_eventUtil::DataChangeEventConsumer::_default_POA()
{
    return PortableServer::POA::_duplicate(qvl_util::getRootPoa());
}

void qvl_eventUtil::DataChangeEventConsumer::_add_ref()
{
    _hold.taken();
}

void qvl_eventUtil::DataChangeEventConsumer::_remove_ref()
{
    _hold.released();
}

void qvl_eventUtil::DataChangeEventConsumer::setCallBack(EventCallBack *callback)
{
    std::lock_guard<std::mutex> lock(_valuesMutex);
    _callback = callback;
}

// An entity is asked to connect this consumer and returns its supplier; a session is reached
// through its event channel, whose proxy is kept as a plain StructuredPushSupplier. A CORBA
// exception in either branch becomes FailedOperationException with that branch's text. An existing
// connection, or both references nil, fails with "Either already connected or entity is null", so
// unlike the channel consumers a second connect is an error.
void qvl_eventUtil::DataChangeEventConsumer::connectConsumer()
{
    std::lock_guard<std::mutex> connection(_connectionMutex);
    bool connected = false;
    {
        std::lock_guard<std::mutex> lock(_valuesMutex);
        connected = !CORBA::is_nil(_supplier.in());
    }
    CosNotifyComm::StructuredPushSupplier_var supplier;
    if (!connected && !CORBA::is_nil(_entity.in())) {
        try {
            CosNotifyComm::StructuredPushConsumer_var self = _this();
            PortableServer::POA_var poa = _default_POA();
            _hold.activated(poa.in(), self.in());
            supplier = _entity->connectStructuredPushConsumer(self.in());
        } catch (const CORBA::Exception &) {
            fail("Unable to connect to the entity as an event consumer");
        }
    } else if (!connected && !CORBA::is_nil(_session.in())) {
        try {
            CosNotifyChannelAdmin::EventChannel_var channel = _session->evtChannel();
            CosNotifyComm::StructuredPushConsumer_var self = _this();
            PortableServer::POA_var poa = _default_POA();
            _hold.activated(poa.in(), self.in());
            CosNotifyChannelAdmin::StructuredProxyPushSupplier_var proxy =
                qvl_util::connectStructuredPushConsumer(channel.in(), self.in());
            supplier = CosNotifyComm::StructuredPushSupplier::_duplicate(proxy.in());
        } catch (const CORBA::Exception &) {
            fail("Unable to connect to the session as an event consumer");
        }
    } else {
        fail("Either already connected or entity is null");
    }
    // Reached only after a branch succeeded; every failure has already thrown, leaving _supplier
    // nil.
    std::lock_guard<std::mutex> lock(_valuesMutex);
    _supplier = supplier._retn();
}

// Never throws; the supplier is taken out under the lock, told to disconnect outside it, and its
// errors are ignored.
void qvl_eventUtil::DataChangeEventConsumer::disconnectConsumer()
{
    try {
        std::lock_guard<std::mutex> connection(_connectionMutex);
        CosNotifyComm::StructuredPushSupplier_var supplier;
        {
            std::lock_guard<std::mutex> lock(_valuesMutex);
            supplier = _supplier._retn();
        }
        if (CORBA::is_nil(supplier.in()))
            return;
        try {
            supplier->disconnect_structured_push_supplier();
        } catch (...) {
        }
    } catch (...) {
    }
}

// A copy of the last data received; an event with an empty body does not replace it.
CORBA::Any qvl_eventUtil::DataChangeEventConsumer::getData()
{
    std::lock_guard<std::mutex> lock(_valuesMutex);
    return _data;
}

// The name is copied into _handedName and that buffer is returned, so the pointer stays valid
// until the next getName on this consumer and does not change when a later event arrives.
const char *qvl_eventUtil::DataChangeEventConsumer::getName() const
{
    std::lock_guard<std::mutex> lock(_valuesMutex);
    _handedName = _eventName;
    return _handedName.c_str();
}

// Same scheme as getName, with its own buffer _handedType.
const char *qvl_eventUtil::DataChangeEventConsumer::getType() const
{
    std::lock_guard<std::mutex> lock(_valuesMutex);
    _handedType = _typeName;
    return _handedType.c_str();
}

// Unlike EventConsumer::getSender, the caller does not own the result: the duplicate is kept in
// _handedSender and released on the next call, which is when the pointer stops being valid.
CORBA::Object_ptr qvl_eventUtil::DataChangeEventConsumer::getSender()
{
    std::lock_guard<std::mutex> lock(_valuesMutex);
    _handedSender = CORBA::Object::_duplicate(_sender.in());
    return _handedSender.in();
}

// A type name passes the first filter when it contains "DATA_CHANGE" or "PROPERTY_" anywhere, e.g.
// "PROPERTY_CHANGE". Malformed events are written to stderr with their reason instead of being
// dropped silently as in the channel consumers.
void qvl_eventUtil::DataChangeEventConsumer::push_structured_event(const CosNotification::StructuredEvent &event)
{
    try {
        const CosNotification::EventType &type = event.header.fixed_header.event_type;
        if (std::strstr(type.type_name.in(), "DATA_CHANGE") == nullptr &&
            std::strstr(type.type_name.in(), "PROPERTY_") == nullptr)
            return;
        // An event of another domain is not ours: it changes nothing here.
        if (std::strcmp(type.domain_name.in(), domain) != 0)
            qvl_util::parseStructuredEvent(event);
        {
            // Cleared first, so a nil sender remains when the header check below fails; released
            // is declared before the lock, so the old sender is let go after unlocking.
            CORBA::Object_var released;
            std::lock_guard<std::mutex> lock(_valuesMutex);
            released = _sender._retn();
        }
        const qvl_util::ReceivedEvent received = qvl_util::parseStructuredEvent(event);
        {
            // Sender, name and type change together under one lock.
            CORBA::Object_var sender = CORBA::Object::_duplicate(received.sender.in());
            std::lock_guard<std::mutex> lock(_valuesMutex);
            _sender = sender._retn();
            _eventName = received.eventName;
            _typeName = received.typeName;
        }
        // Data is replaced only when the body is non-empty, but the callback below runs either
        // way.
        CORBA::Any data;
        if (qvl_util::parseDataChangeEvent(event.filterable_data, data)) {
            std::lock_guard<std::mutex> lock(_valuesMutex);
            _data = data;
        }
        EventCallBack *callback = nullptr;
        {
            std::lock_guard<std::mutex> lock(_valuesMutex);
            callback = _callback;
        }
        if (callback != nullptr)
            callback->eventReceived();
    } catch (const EpTypes::FailedOperationException &e) {
        std::string text = "Exception in push_strucured_event : ";
        text += e.reason.in();
        text += "\n";
        complain(text.c_str());
    } catch (...) {
        complain("Exception in DataChangeEventConsumer \n");
    }
}

// The entity or channel has dropped this consumer; released outlives the lock, so the supplier is
// let go after unlocking.
void qvl_eventUtil::DataChangeEventConsumer::disconnect_structured_push_consumer()
{
    CosNotifyComm::StructuredPushSupplier_var released;
    std::lock_guard<std::mutex> lock(_valuesMutex);
    released = _supplier._retn();
}

// Offered types are accepted without a check.
void qvl_eventUtil::DataChangeEventConsumer::offer_change(const CosNotification::EventTypeSeq &,
                                                          const CosNotification::EventTypeSeq &)
{
}
