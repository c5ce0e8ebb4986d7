/*
 * Reads data-changed events that arrive on a channel; createFilterableData returns null, so this
 * event builds no body of its own. The void* constructor takes the event type and the sender
 * entity from the header. If the body is not empty, it requires a ChangedData first entry and
 * records the type name of that entry's value. The listener keeps a list of full type names,
 * subscribes to them through registerListener, and checks incoming type names against that list.
 * handleEvent decodes each event and forwards it to handleDataChangedEvent.
 */
#include <qvl/qvl_DataChangedEvent.h>

#include "core/events/EventKinds.h"

#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_Session.h>

using qvl_cppUtil::String;
using namespace qvl_eventkinds;

namespace {

// The name of the type `value` holds; types without a name (basic types,
// anonymous sequences) give the empty text.
String typeNameOf(const CORBA::Any &value)
{
    CORBA::TypeCode_var type = value.type();
    // type->name() raises BadKind for kinds that carry no name, such as basic types; that case
    // gives the empty text instead of failing the decode.
    try {
        return String(type->name());
    } catch (const CORBA::TypeCode::BadKind &) {
        return String();
    }
}

} // namespace

// The type name is empty because a received event's real type comes from its header.
qvl_DataChangedEvent::qvl_DataChangedEvent() : qvl_Event("") {}

qvl_DataChangedEvent::qvl_DataChangedEvent(const qvl_DataChangedEvent &other)
    : qvl_Event(other), _eventType(other._eventType), _dataTypeName(other._dataTypeName),
      _containingData(other._containingData), _entity(other._entity)
{
}

qvl_DataChangedEvent::qvl_DataChangedEvent(void *structuredEvent)
try : qvl_Event(structuredEvent) {
    const Structured &event = structured(structuredEvent);
    // Stored exactly as received and returned by getEventType; it is the same text that the
    // listener's matches compared against its list.
    _eventType = String(event.header.fixed_header.event_type.type_name.in());
    _entity = senderEntity(event, "An Invalid Quorvel Data Changed Event was received. ");
    const Body &body = event.filterable_data;
    // An empty body is valid: the event then reports isContainingData false and an empty data type
    // name.
    if (body.length() == 0)
        return;
    if (!startsWith(body, "ChangedData"))
        rejectBody("An Invalid Data Changed Event was received.", body);
    _containingData = true;
    // Only the type name of the first entry's value is kept; the value itself is not stored.
    _dataTypeName = typeNameOf(body[0].value);
} catch (...) {
    qvl_failure::rethrowCurrent(
        QVL_SITE(qvl_DataChangedEvent, qvl_DataChangedEvent, "Could not construct a Data Changed Event object. "));
}

qvl_DataChangedEvent::~qvl_DataChangedEvent() = default;

qvl_DataChangedEvent &qvl_DataChangedEvent::operator=(const qvl_DataChangedEvent &other)
{
    if (&other == this)
        return *this;
    qvl_failure::run(QVL_SITE(qvl_DataChangedEvent, operator=, "Could not copy the Data Changed Event object. "), [&] {
        qvl_Event::operator=(other);
        _entity = other._entity;
        _eventType = other._eventType;
        _dataTypeName = other._dataTypeName;
        _containingData = other._containingData;
    });
    return *this;
}

bool qvl_DataChangedEvent::operator==(const qvl_DataChangedEvent &other) const
{
    return _entity == other._entity && _eventType == other._eventType && _dataTypeName == other._dataTypeName &&
           _containingData == other._containingData && qvl_Event::operator==(other);
}

bool qvl_DataChangedEvent::operator<(const qvl_DataChangedEvent &other) const
{
    return _entity < other._entity && _eventType < other._eventType && _dataTypeName < other._dataTypeName &&
           _containingData < other._containingData && qvl_Event::operator<(other);
}

qvl_Entity qvl_DataChangedEvent::getEntity() const
{
    return _entity;
}

String qvl_DataChangedEvent::getEventType() const
{
    return _eventType;
}

String qvl_DataChangedEvent::getDataTypeName() const
{
    return _dataTypeName;
}

bool qvl_DataChangedEvent::isContainingData() const
{
    return _containingData;
}

void *qvl_DataChangedEvent::createFilterableData() const
{
    // Returns null: this event builds no body of its own.
    return nullptr;
}

template class qvl_EventListenerOf<qvl_DataChangedEvent>;

qvl_DataChangedEventListener::~qvl_DataChangedEventListener()
{
    leaveChannel(); // before this listener's own part goes
}

void qvl_DataChangedEventListener::addEntityType(String entityType)
{
    // Builds a full type name from an entity type, so "Mod::Part" becomes
    // "Mod::Part::DATA_CHANGED"; duplicates are not checked.
    _eventTypes.addElement(entityType + "::DATA_CHANGED");
}

void qvl_DataChangedEventListener::setEventTypes(qvl_Array<String> eventTypes)
{
    _eventTypes = eventTypes;
}

qvl_Array<String> qvl_DataChangedEventListener::getEventTypes() const
{
    return _eventTypes;
}

void qvl_DataChangedEventListener::registerListener()
{
    // Connects using the types that are in the list at the time of the call.
    connect(_eventTypes);
}

bool qvl_DataChangedEventListener::matches(const char *typeName)
{
    // A null type name never matches; otherwise an equal entry anywhere in the list decides.
    if (typeName == nullptr)
        return false;
    for (unsigned int i = 0; i < _eventTypes.size(); ++i)
        if (_eventTypes[i] == typeName)
            return true;
    return false;
}

String qvl_DataChangedEventListener::getEventType() const
{
    // A pattern text, not a real type: the types actually listened for are those in the list.
    return "<ModuleName>::<EntityTypeName>::DATA_CHANGED_EVENT";
}

void qvl_DataChangedEventListener::handleDataChangedEvent(const qvl_DataChangedEvent &) {}

void qvl_DataChangedEventListener::handleEvent(void *structuredEvent)
{
    // dispatch decodes the raw event with the factory and hands the result to
    // handleDataChangedEvent; failures are reported under this site's message.
    dispatch<qvl_DataChangedEvent>(
        QVL_SITE(qvl_DataChangedEventListener, handleEvent,
                 "Could not dispatch the received Quorvel Data Changed Event. "),
        [&] { return std::unique_ptr<qvl_DataChangedEvent>(new qvl_DataChangedEvent(structuredEvent)); },
        currentCallBack(), [&](const qvl_DataChangedEvent &event) { handleDataChangedEvent(event); });
}
