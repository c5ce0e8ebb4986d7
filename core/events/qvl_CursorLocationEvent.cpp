/*
 * Builds and reads the cursor-location event, which holds a coordinate and optional axis labels.
 * In the structured event's filterable data these are a "Location" entry, followed by an
 * "AxisLabels" entry only when labels exist. Sending goes through createFilterableData. Receiving
 * goes through the void* constructor, which requires Location first and reads labels only from the
 * second place. The listener subscribes on the session's cursor channel. Its handleEvent rebuilds
 * the event from the received data and passes it to handleCursorEvent.
 */
#include <qvl/qvl_CursorLocationEvent.h>

#include "core/events/EventKinds.h"

#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_Session.h>

using qvl_cppUtil::String;
using namespace qvl_eventkinds;

namespace {

// The type name given to every event built here and also returned by the listener's getEventType,
// so the sending side and the listening side use the same text.
const char *const typeName = "CURSOR_LOCATION";
const char *const invalidBody = "An Invalid Cursor Location event was received. ";
// Context handed to rethrowCurrent when decoding a received event fails, so every failure from the
// body checks below surfaces under this message.
const qvl_failure::Site decodeSite{"Could not construct a Cursor Location Event object. ",
                                   "qvl_CursorLocationEvent::qvl_CursorLocationEvent constructor. "};

} // namespace

qvl_CursorLocationEvent::qvl_CursorLocationEvent() : qvl_Event(typeName) {}

qvl_CursorLocationEvent::qvl_CursorLocationEvent(const qvl_Coordinate &location, const qvl_Array<String> &axisLabels,
                                                 const String &senderName)
    : qvl_Event(typeName, senderName), _location(location), _axisLabels(axisLabels)
{
}

qvl_CursorLocationEvent::qvl_CursorLocationEvent(const qvl_CursorLocationEvent &other)
    : qvl_Event(other), _location(other._location), _axisLabels(other._axisLabels)
{
}

qvl_CursorLocationEvent::qvl_CursorLocationEvent(void *structuredEvent)
try : qvl_Event(structuredEvent) {
    // Only filterable_data is read here; the header fields are left to the base constructor.
    const Body &body = structured(structuredEvent).filterable_data;
    // The first entry must be named Location, or rejectBody is called with the whole body; the
    // read of body[0] below relies on this check.
    if (!startsWith(body, "Location"))
        rejectBody(invalidBody, body);
    _location = coordinate(body[0].value, invalidBody);
    // Only the second place is looked at; labels elsewhere are not ours.
    if (body.length() > 1 && String(body[1].name.in()) == "AxisLabels")
        _axisLabels = strings(body[1].value, invalidBody);
} catch (...) {
    // Any exception from the base constructor or the checks is rethrown with decodeSite's context;
    // a constructor's function-try-block cannot swallow it, so construction still fails.
    qvl_failure::rethrowCurrent(decodeSite);
}

qvl_CursorLocationEvent::~qvl_CursorLocationEvent() = default;

qvl_CursorLocationEvent &qvl_CursorLocationEvent::operator=(const qvl_CursorLocationEvent &other)
{
    // Self-assignment returns at once and skips the wrapped copy.
    if (&other == this)
        return *this;
    // The base part is assigned first, then both fields; an exception from any of them is reported
    // under this site's message.
    qvl_failure::run(QVL_SITE(qvl_CursorLocationEvent, operator=, "Could not copy a Cursor Location Event object. "),
                     [&] {
                         qvl_Event::operator=(other);
                         _location = other._location;
                         _axisLabels = other._axisLabels;
                     });
    return *this;
}

bool qvl_CursorLocationEvent::operator==(const qvl_CursorLocationEvent &other) const
{
    // The fields are compared before the base part, so a location mismatch returns false without
    // calling the base comparison.
    return _location == other._location && _axisLabels == other._axisLabels && qvl_Event::operator==(other);
}

bool qvl_CursorLocationEvent::operator<(const qvl_CursorLocationEvent &other) const
{
    return _location < other._location && _axisLabels < other._axisLabels && qvl_Event::operator<(other);
}

qvl_Coordinate qvl_CursorLocationEvent::getCursorLocation() const
{
    return _location;
}

void qvl_CursorLocationEvent::setCursorLocation(const qvl_Coordinate &location)
{
    _location = location;
}

qvl_Array<String> qvl_CursorLocationEvent::getAxisLabels() const
{
    return _axisLabels;
}

void qvl_CursorLocationEvent::setAxisLabels(const qvl_Array<String> &axisLabels)
{
    _axisLabels = axisLabels;
}

void *qvl_CursorLocationEvent::createFilterableData() const
{
    return qvl_failure::run(QVL_SITE(qvl_CursorLocationEvent, createFilterableData,
                                     "Could not construct Filterable Data for this Cursor Location Event. "),
                            [&] {
                                // The body stays in a unique_ptr until the end, so it is freed if
                                // a put or append throws; release hands ownership to the caller as
                                // void*.
                                std::unique_ptr<Body> body = newBody();
                                CORBA::Any location;
                                putCoordinate(location, _location);
                                append(*body, "Location", location);
                                // An empty label array writes no AxisLabels entry, and the
                                // receiving constructor then keeps its labels unset; labels
                                // {"x","y"} give a two-entry body, and no labels give one entry.
                                if (_axisLabels.size() > 0) {
                                    CORBA::Any labels;
                                    putStrings(labels, _axisLabels);
                                    append(*body, "AxisLabels", labels);
                                }
                                return static_cast<void *>(body.release());
                            });
}

template class qvl_EventListenerOf<qvl_CursorLocationEvent>;

// The listener subscribes on the session's cursor event channel, not on a channel passed in by the
// caller.
qvl_CursorLocationEventListener::qvl_CursorLocationEventListener(const qvl_Session &session)
    : qvl_EventListenerOf(session.getCursorEventChannel())
{
}

qvl_CursorLocationEventListener::~qvl_CursorLocationEventListener()
{
    leaveChannel(); // before this listener's own part goes
}

void qvl_CursorLocationEventListener::attach(const qvl_Session &session)
{
    qvl_EventListener::attach(session.getCursorEventChannel());
}

String qvl_CursorLocationEventListener::getEventType() const
{
    return typeName;
}

// Ignores the event; handleEvent routes every decoded cursor event here.
void qvl_CursorLocationEventListener::handleCursorEvent(const qvl_CursorLocationEvent &) {}

void qvl_CursorLocationEventListener::handleEvent(void *structuredEvent)
{
    // dispatch is given a factory that decodes the raw event and a callback that forwards the
    // decoded event to handleCursorEvent; decoding failures are reported under this site's
    // message.
    dispatch<qvl_CursorLocationEvent>(
        QVL_SITE(qvl_CursorLocationEventListener, handleEvent,
                 "Could not dispatch the received Quorvel Cursor Location Event. "),
        [&] { return std::unique_ptr<qvl_CursorLocationEvent>(new qvl_CursorLocationEvent(structuredEvent)); },
        currentCallBack(), [&](const qvl_CursorLocationEvent &event) { handleCursorEvent(event); });
}
