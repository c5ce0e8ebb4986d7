/*
 * Turns a structured notification-service event into a property event and delivers such events to
 * listeners. The constructor takes the sender, requires a body that starts with "ChangedData", and
 * uses the event's type name to decide which property-data sequence the first body field holds,
 * keeping only the property names. The listener subscribes to the same three type names. Each
 * event it receives is built into a qvl_PropertyEvent and handed to handlePropertyEvent, whose
 * body here is empty.
 */
#include <qvl/qvl_PropertyEvent.h>

#include "core/events/EventKinds.h"

#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_Session.h>

#include <EpEntity.hh>

#include <cstring>

using qvl_cppUtil::String;
using namespace qvl_eventkinds;

namespace {

// These three type names are shared by the constructor, registerListener and matches, so a change
// to one of them changes what all three accept.
const char *const changeType = "EpEntity::PROPERTY_CHANGE_EVENT";
const char *const createType = "EpEntity::PROPERTY_CREATE_EVENT";
const char *const deleteType = "EpEntity::PROPERTY_DELETE_EVENT";

// The names of the elements of the sequence `Seq` held in `value`, each
// read by `nameOf`.
template <class Seq, class NameOf>
qvl_Array<String> namesIn(const CORBA::Any &value, const Body &body, NameOf nameOf)
{
    // Extracting into a const pointer leaves the sequence owned by the Any. A value of any other
    // type fails extraction and is rejected. An empty sequence gives an empty array.
    const Seq *sequence = nullptr;
    if (!(value >>= sequence))
        rejectBody("An Invalid Property Event event was received.", body);
    qvl_Array<String> names;
    for (CORBA::ULong i = 0; i < sequence->length(); ++i)
        names.addElement(String(nameOf((*sequence)[i])));
    return names;
}

} // namespace

qvl_PropertyEvent::qvl_PropertyEvent() : qvl_Event("") {}

qvl_PropertyEvent::qvl_PropertyEvent(const qvl_PropertyEvent &other)
    : qvl_Event(other), _propertyNames(other._propertyNames), _sender(other._sender)
{
}

// This is a function-try-block, so failures from the qvl_Event base constructor are caught too.
// Every failure is rethrown with this constructor's site and message.
qvl_PropertyEvent::qvl_PropertyEvent(void *structuredEvent)
try : qvl_Event(structuredEvent) {
    const Structured &event = structured(structuredEvent);
    _sender = senderEntity(event, "An Invalid Quorvel Property Event was received. ");
    const Body &body = event.filterable_data;
    // body[0].value is read below only after this check.
    if (!startsWith(body, "ChangedData"))
        rejectBody("An Invalid Property Event event was received.", body);
    const char *type = event.header.fixed_header.event_type.type_name.in();
    // Only the exact type names match. Any other name, including null-free variants that differ in
    // case, falls through to the final rejection.
    if (std::strcmp(type, changeType) == 0)
        _propertyNames = namesIn<EpEntity::PropertyChangeDataSeq>(
            body[0].value, body, [](const EpEntity::PropertyChangeData &data) { return data.name.in(); });
    else if (std::strcmp(type, createType) == 0)
        _propertyNames =
            namesIn<EpEntity::PropertyCreateDataSeq>(body[0].value, body, [](const EpEntity::PropertyCreateData &data) {
                // For creations the name sits one level deeper, inside the created property,
                // unlike change and delete data.
                return data.created.property_name.in();
            });
    else if (std::strcmp(type, deleteType) == 0)
        _propertyNames = namesIn<EpEntity::PropertyDeleteDataSeq>(
            body[0].value, body, [](const EpEntity::PropertyDeleteData &data) { return data.name.in(); });
    else
        rejectBody("An Invalid Property event type was received.", body);
} catch (...) {
    qvl_failure::rethrowCurrent(
        QVL_SITE(qvl_PropertyEvent, qvl_PropertyEvent, "Could not construct an Property Event object. "));
}

qvl_PropertyEvent::~qvl_PropertyEvent() = default;

qvl_PropertyEvent &qvl_PropertyEvent::operator=(const qvl_PropertyEvent &other)
{
    // Returning early on self-assignment skips the wrapped copy entirely.
    if (&other == this)
        return *this;
    qvl_failure::run(QVL_SITE(qvl_PropertyEvent, operator=, "Could not copy the Property Event object. "), [&] {
        qvl_Event::operator=(other);
        _propertyNames = other._propertyNames;
        _sender = other._sender;
    });
    return *this;
}

// The sender is not compared: two events with equal names and equal base parts are equal even when
// their senders differ.
bool qvl_PropertyEvent::operator==(const qvl_PropertyEvent &other) const
{
    return _propertyNames == other._propertyNames && qvl_Event::operator==(other);
}

bool qvl_PropertyEvent::operator<(const qvl_PropertyEvent &other) const
{
    return _propertyNames < other._propertyNames && qvl_Event::operator<(other);
}

qvl_Entity qvl_PropertyEvent::getSender() const
{
    return _sender;
}

qvl_Array<String> qvl_PropertyEvent::getPropertyNameArray() const
{
    return _propertyNames;
}

void *qvl_PropertyEvent::createFilterableData() const
{
    return nullptr;
}

template class qvl_EventListenerOf<qvl_PropertyEvent>;

qvl_PropertyEventListener::~qvl_PropertyEventListener()
{
    leaveChannel(); // before this listener's own part goes
}

void qvl_PropertyEventListener::registerListener()
{
    qvl_Array<String> types;
    types.addElement(changeType);
    types.addElement(createType);
    types.addElement(deleteType);
    // One connection covers all three type names.
    connect(types);
}

bool qvl_PropertyEventListener::matches(const char *typeName)
{
    return typeName != nullptr && (std::strcmp(typeName, changeType) == 0 || std::strcmp(typeName, createType) == 0 ||
                                   std::strcmp(typeName, deleteType) == 0);
}

String qvl_PropertyEventListener::getEventType() const
{
    // This is a display text in pattern form. matches compares against the three constants, not
    // against this text.
    return "EpEntity::PROPERTY_(CHANGE|CREATE|DELETE)_EVENT";
}

void qvl_PropertyEventListener::handlePropertyEvent(const qvl_PropertyEvent &) {}

void qvl_PropertyEventListener::handleEvent(void *structuredEvent)
{
    // dispatch receives the site, a factory that builds the event only when called, the current
    // callback and the handler that receives the built event.
    dispatch<qvl_PropertyEvent>(
        QVL_SITE(qvl_PropertyEventListener, handleEvent, "Could not dispatch the received Quorvel Property Event. "),
        [&] { return std::unique_ptr<qvl_PropertyEvent>(new qvl_PropertyEvent(structuredEvent)); }, currentCallBack(),
        [&](const qvl_PropertyEvent &event) { handlePropertyEvent(event); });
}
