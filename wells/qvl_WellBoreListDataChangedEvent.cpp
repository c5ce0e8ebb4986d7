/*
 * Turns a structured data-changed notification about a wellbore list into a
 * qvl_WellBoreListDataChangedEvent and hands it to a listener. The event constructor reads the
 * change from the first filterable field, copies its change type and bore into their own fields,
 * and marks the event unreadable when that field cannot be read. The listener registers for the
 * EpiWell::WellBoreList entity type. In handleEvent it builds the event, drops unreadable ones
 * with a debug note, and passes the rest on to handleWellBoreListDataChangedEvent.
 */
#include <qvl/qvl_WellBoreListDataChangedEvent.h>

#include "core/events/EventKinds.h"
#include "wells/ListChange.h"

#include <qvl/qvl_Debug.h>
#include <qvl/qvl_Session.h>

#include <iostream>
#include <memory>

using namespace qvl_eventkinds;

namespace {

// Built on first use and then shared by every listener; the note about dropped events goes through
// it.
const qvl_Debug &debug()
{
    static const qvl_Debug channel("qvl_WellBoreListDataChangedEventListener", true);
    return channel;
}

} // namespace

// ---- The event ----

qvl_WellBoreListDataChangedEvent::qvl_WellBoreListDataChangedEvent() = default;

qvl_WellBoreListDataChangedEvent::qvl_WellBoreListDataChangedEvent(const qvl_WellBoreListDataChangedEvent &other)
    : qvl_DataChangedEvent(other), _changeType(other._changeType), _bore(other._bore), _change(other._change),
      _unreadable(other._unreadable)
{
}

qvl_WellBoreListDataChangedEvent::qvl_WellBoreListDataChangedEvent(void *structuredEvent)
    : qvl_DataChangedEvent(structuredEvent)
{
    qvl_failure::run(QVL_SITE(qvl_WellBoreListDataChangedEvent, qvl_WellBoreListDataChangedEvent,
                              "Could not construct a Data Changed Event object. "),
                     [&] {
                         std::cout << "qvl_WellBoreListDataChangedEvent" << std::endl;
                         // structured() gives the notification's filterable fields, and only the
                         // first of them is read.
                         const Body &body = structured(structuredEvent).filterable_data;
                         // The data-changed part refused any other first field.
                         if (!startsWith(body, "ChangedData"))
                             return;
                         // readListChange fills _change from the field's value; when it fails, the
                         // change type and bore keep their defaults.
                         if (!qvl_wells::readListChange(body[0].value, _change)) {
                             _unreadable = true;
                             return;
                         }
                         _changeType = _change.changeType;
                         _bore = _change.bore;
                     });
}

qvl_WellBoreListDataChangedEvent::~qvl_WellBoreListDataChangedEvent() = default;

qvl_WellBoreListDataChangedEvent &
qvl_WellBoreListDataChangedEvent::operator=(const qvl_WellBoreListDataChangedEvent &other)
{
    // Self-assignment returns at once, before the base part and the fields would be copied onto
    // themselves.
    if (&other == this)
        return *this;
    qvl_failure::run(QVL_SITE(qvl_WellBoreListDataChangedEvent, operator=,
                              "Could not copy the Well Bore List Data Changed Event object. "),
                     [&] {
                         // The base part is copied first, then this class's fields, all inside the
                         // failure site.
                         qvl_DataChangedEvent::operator=(other);
                         _changeType = other._changeType;
                         _bore = other._bore;
                         _change = other._change;
                         _unreadable = other._unreadable;
                     });
    return *this;
}

bool qvl_WellBoreListDataChangedEvent::operator==(const qvl_WellBoreListDataChangedEvent &other) const
{
    // _changeType and _bore are the change's own members, set with it: the
    // bores are compared once (two requests).
    return _changeType == other._changeType && _bore == other._bore && qvl_DataChangedEvent::operator==(other);
}

bool qvl_WellBoreListDataChangedEvent::operator<(const qvl_WellBoreListDataChangedEvent &other) const
{
    // True only when the change type, the bore and the base part all compare less.
    return _changeType < other._changeType && _bore < other._bore && qvl_DataChangedEvent::operator<(other);
}

int qvl_WellBoreListDataChangedEvent::getChangeType() const
{
    return _changeType;
}

qvl_WellBore qvl_WellBoreListDataChangedEvent::getBore() const
{
    return _bore;
}

qvl_WellBoreList::WellBoreListChange qvl_WellBoreListDataChangedEvent::getWellBoreListChange() const
{
    return _change;
}

// ---- The listener ----

template class qvl_EventListenerOf<qvl_WellBoreListDataChangedEvent, qvl_DataChangedEventListener>;

qvl_WellBoreListDataChangedEventListener::qvl_WellBoreListDataChangedEventListener()
{
    // Both constructors register the same entity type, so the listener asks for wellbore list
    // events whichever constructor is used.
    addEntityType("EpiWell::WellBoreList");
}

qvl_WellBoreListDataChangedEventListener::qvl_WellBoreListDataChangedEventListener(const qvl_Session &session)
    : qvl_EventListenerOf(session)
{
    addEntityType("EpiWell::WellBoreList");
}

qvl_WellBoreListDataChangedEventListener::~qvl_WellBoreListDataChangedEventListener()
{
    leaveChannel(); // before this listener's own part goes
}

// Does nothing here; handleEvent routes each delivered event to it through the last argument to
// dispatch.
void qvl_WellBoreListDataChangedEventListener::handleWellBoreListDataChangedEvent(
    const qvl_WellBoreListDataChangedEvent &)
{
}

void qvl_WellBoreListDataChangedEventListener::handleEvent(void *structuredEvent)
{
    dispatch<qvl_WellBoreListDataChangedEvent>(
        QVL_SITE(qvl_DataChangedEventListener, handleEvent,
                 "Could not dispatch the received Quorvel Data Changed Event. "),
        [&] {
            std::unique_ptr<qvl_WellBoreListDataChangedEvent> event(
                new qvl_WellBoreListDataChangedEvent(structuredEvent));
            // An unreadable change is noted on the debug channel and returned as an empty pointer
            // instead of an event.
            if (event->_unreadable) {
                debug().print("Dropped a well bore list's change event: its \"ChangedData\" holds no "
                              "EpiWell::WellBoreList::WellBoreListChange.\n");
                event.reset();
            }
            return event;
        },
        currentCallBack(),
        [&](const qvl_WellBoreListDataChangedEvent &event) { handleWellBoreListDataChangedEvent(event); });
}
