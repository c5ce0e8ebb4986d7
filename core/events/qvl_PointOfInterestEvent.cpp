/*
 * Defines a point-of-interest event that carries a cursor coordinate, five mouse-button and
 * modifier flags and an optional list of axis labels, plus a listener that receives these events.
 * Outgoing events are encoded by createFilterableData into a filterable body of named CORBA::Any
 * entries, in the order location, buttons, then labels if there are any. The constructor that
 * takes a structured event reads the same positions back, so the two must stay in step. The
 * listener decodes each incoming structured event into this class and passes it to
 * handlePointOfInterestEvent.
 */
#include <qvl/qvl_PointOfInterestEvent.h>

#include "core/events/EventKinds.h"

#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_Session.h>

#include <EpEventService.hh>

using qvl_cppUtil::String;
using namespace qvl_eventkinds;

namespace {

// Type name shared by every event built here and by the listener's getEventType, so sent events
// and listeners match.
const char *const typeName = "POINT_OF_INTEREST";
const char *const invalidBody = "An Invalid Point of Interest Event event was received. ";
const qvl_failure::Site decodeSite{"Could not construct a Point of Interest Event object. ",
                                   "qvl_PointOfInterestEvent::qvl_PointOfInterestEvent constructor. "};

bool equalButtons(const qvl_MouseButtonPressed &a, const qvl_MouseButtonPressed &b)
{
    return a.isButton1 == b.isButton1 && a.isButton2 == b.isButton2 && a.isButton3 == b.isButton3 &&
           a.isControlDown == b.isControlDown && a.isShiftDown == b.isShiftDown;
}

bool lessButtons(const qvl_MouseButtonPressed &a, const qvl_MouseButtonPressed &b)
{
    return a.isButton1 < b.isButton1 && a.isButton2 < b.isButton2 && a.isButton3 < b.isButton3 &&
           a.isControlDown < b.isControlDown && a.isShiftDown < b.isShiftDown;
}

} // namespace

qvl_PointOfInterestEvent::qvl_PointOfInterestEvent() : qvl_Event(typeName) {}

qvl_PointOfInterestEvent::qvl_PointOfInterestEvent(const qvl_Coordinate &location,
                                                   const qvl_MouseButtonPressed &buttons,
                                                   const qvl_Array<String> &axisLabels, const String &senderName)
    : qvl_Event(typeName, senderName), _location(location), _buttons(buttons), _axisLabels(axisLabels)
{
}

qvl_PointOfInterestEvent::qvl_PointOfInterestEvent(const qvl_PointOfInterestEvent &other)
    : qvl_Event(other), _location(other._location), _buttons(other._buttons), _axisLabels(other._axisLabels)
{
}

qvl_PointOfInterestEvent::qvl_PointOfInterestEvent(void *structuredEvent)
try : qvl_Event(structuredEvent) {
    const Body &body = structured(structuredEvent).filterable_data;
    // This check must pass before body[0] and body[1] are read below.
    if (!startsWith(body, "Location", 2))
        rejectBody(invalidBody, body);
    const qvl_Coordinate location = coordinate(body[0].value, invalidBody);
    // The second value is the buttons whatever its name.
    const EpEventService::MouseButtonPressed *buttons = nullptr;
    // Extracting the struct by pointer leaves it owned by the Any inside the body, so buttons
    // stays valid only while the body does.
    if (!(body[1].value >>= buttons))
        rejectBody(invalidBody, body);
    // The labels entry is optional and matched by name. If it is absent, _axisLabels stays empty,
    // which matches the encoder leaving out empty labels.
    if (body.length() > 2 && String(body[2].name.in()) == "AxisLabels")
        _axisLabels = strings(body[2].value, invalidBody);
    // The ternaries turn each CORBA::Boolean into a plain bool, one flag at a time.
    _buttons.isButton1 = buttons->isButton1 ? true : false;
    _buttons.isButton2 = buttons->isButton2 ? true : false;
    _buttons.isButton3 = buttons->isButton3 ? true : false;
    _buttons.isControlDown = buttons->isControlDown ? true : false;
    _buttons.isShiftDown = buttons->isShiftDown ? true : false;
    _location = location;
} catch (...) {
    // A constructor's function-try-block cannot swallow an exception, so any failure from the base
    // or from decoding the body leaves through here with decodeSite attached.
    qvl_failure::rethrowCurrent(decodeSite);
}

qvl_PointOfInterestEvent::~qvl_PointOfInterestEvent() = default;

qvl_PointOfInterestEvent &qvl_PointOfInterestEvent::operator=(const qvl_PointOfInterestEvent &other)
{
    // Self-assignment returns early, so the base and members are never assigned from themselves.
    if (&other == this)
        return *this;
    qvl_failure::run(QVL_SITE(qvl_PointOfInterestEvent, operator=, "Could not copy a Point of Interest Event object. "),
                     [&] {
                         qvl_Event::operator=(other);
                         _location = other._location;
                         _buttons = other._buttons;
                         _axisLabels = other._axisLabels;
                     });
    return *this;
}

bool qvl_PointOfInterestEvent::operator==(const qvl_PointOfInterestEvent &other) const
{
    // Equal only when the location, the labels, all five button flags and the base event all
    // match.
    return _location == other._location && _axisLabels == other._axisLabels && equalButtons(_buttons, other._buttons) &&
           qvl_Event::operator==(other);
}

bool qvl_PointOfInterestEvent::operator<(const qvl_PointOfInterestEvent &other) const
{
    // True only when every member is less than the other's and the base is also less. If any one
    // member is not less, the result is false.
    return _location < other._location && _axisLabels < other._axisLabels && lessButtons(_buttons, other._buttons) &&
           qvl_Event::operator<(other);
}

qvl_Coordinate qvl_PointOfInterestEvent::getCursorLocation() const
{
    return _location;
}

void qvl_PointOfInterestEvent::setCursorLocation(const qvl_Coordinate &location)
{
    _location = location;
}

qvl_MouseButtonPressed qvl_PointOfInterestEvent::getMouseButtonPressed() const
{
    return _buttons;
}

void qvl_PointOfInterestEvent::setMouseButtonPressed(const qvl_MouseButtonPressed &buttons)
{
    _buttons = buttons;
}

qvl_Array<String> qvl_PointOfInterestEvent::getAxisLabels() const
{
    return _axisLabels;
}

void qvl_PointOfInterestEvent::setAxisLabels(const qvl_Array<String> &axisLabels)
{
    _axisLabels = axisLabels;
}

void *qvl_PointOfInterestEvent::createFilterableData() const
{
    return qvl_failure::run(QVL_SITE(qvl_PointOfInterestEvent, createFilterableData,
                                     "Could not construct Filterable Data for this Point of Interest Event. "),
                            [&] {
                                // The unique_ptr frees the body if any append throws, and release
                                // hands the body to the caller only after all entries are in
                                // place.
                                std::unique_ptr<Body> body = newBody();
                                CORBA::Any location;
                                putCoordinate(location, _location);
                                // Entry order matters because the decoder reads location at index
                                // 0 and buttons at index 1, whatever their names.
                                append(*body, "Location", location);
                                EpEventService::MouseButtonPressed buttons;
                                buttons.isButton1 = _buttons.isButton1;
                                buttons.isButton2 = _buttons.isButton2;
                                buttons.isButton3 = _buttons.isButton3;
                                buttons.isControlDown = _buttons.isControlDown;
                                buttons.isShiftDown = _buttons.isShiftDown;
                                CORBA::Any flags;
                                flags <<= buttons;
                                append(*body, "MouseButton", flags);
                                // Empty labels add no entry, so such an event has two entries
                                // instead of three.
                                if (_axisLabels.size() > 0) {
                                    CORBA::Any labels;
                                    putStrings(labels, _axisLabels);
                                    append(*body, "AxisLabels", labels);
                                }
                                return static_cast<void *>(body.release());
                            });
}

// Explicit instantiation of the listener template for this event type.
template class qvl_EventListenerOf<qvl_PointOfInterestEvent>;

qvl_PointOfInterestEventListener::~qvl_PointOfInterestEventListener()
{
    leaveChannel(); // before this listener's own part goes
}

String qvl_PointOfInterestEventListener::getEventType() const
{
    return typeName;
}

// Does nothing by default, so received events are dropped unless this handler is replaced.
void qvl_PointOfInterestEventListener::handlePointOfInterestEvent(const qvl_PointOfInterestEvent &) {}

void qvl_PointOfInterestEventListener::handleEvent(void *structuredEvent)
{
    // The first lambda decodes the raw event through the structured-event constructor, and the
    // second forwards the decoded event to handlePointOfInterestEvent.
    dispatch<qvl_PointOfInterestEvent>(
        QVL_SITE(qvl_PointOfInterestEventListener, handleEvent,
                 "Could not dispatch the received Quorvel Point of Interest Event. "),
        [&] { return std::unique_ptr<qvl_PointOfInterestEvent>(new qvl_PointOfInterestEvent(structuredEvent)); },
        currentCallBack(), [&](const qvl_PointOfInterestEvent &event) { handlePointOfInterestEvent(event); });
}
