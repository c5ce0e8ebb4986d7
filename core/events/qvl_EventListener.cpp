/*
 * Base for objects that receive events from a qvl_EventChannel. A listener holds a channel wrapper
 * and a registered flag, and connect and disconnect add this object's address to the channel or
 * remove it, updating the flag. Register, unregister, suspend and resume all map onto connect or
 * disconnect. attach swaps the channel and keeps the listener registered if it was. Destruction
 * leaves the channel without throwing and logs any failure.
 */
#include <qvl/qvl_EventListener.h>

#include <qvl/qvl_Debug.h>
#include <qvl/qvl_Exception.h>
#include <qvl/qvl_Session.h>

#include "foundation/Failure.h"

#include <cstring>
#include <functional>

// Explicit instantiation of the listener-pointer array in this unit.
template class qvl_Array<qvl_EventListener *>;

namespace {
// Leaving the consumer list is the consumer side's business, so a failure to
// leave it is told on that side's channel.
const qvl_Debug leavingDebug("qvl_ConsumerEventChannel", true);
} // namespace

qvl_EventListener::qvl_EventListener() : _registered(false) {}

// Copies the channel with narrow set to true; the listener stays unregistered until connect.
qvl_EventListener::qvl_EventListener(const qvl_EventChannel &channel) : _channel(channel, true), _registered(false) {}

// Copies the channel wrapper, whose helpers are then shared.
qvl_EventListener::qvl_EventListener(const qvl_EventListener &other) : _registered(other._registered)
{
    _channel = other._channel;
}

qvl_EventListener &qvl_EventListener::operator=(const qvl_EventListener &other)
{
    if (&other != this) {
        _channel = other._channel;
        _registered = other._registered;
    }
    return *this;
}

qvl_EventListener::~qvl_EventListener()
{
    leaveChannel();
}

void qvl_EventListener::leaveChannel() noexcept
{
    // A copy reports the original's flag but was never listed itself;
    // removing an address that is not listed does nothing.
    try {
        disconnect();
    } catch (const qvl_Exception &e) {
        leavingDebug.print(e.toString().value());
    } catch (...) {
        leavingDebug.print("A listener could not leave its event channel. ");
    }
}

// Equality is identity, so a copy never equals its original.
bool qvl_EventListener::operator==(const qvl_EventListener &other) const
{
    return this == &other;
}

bool qvl_EventListener::operator<(const qvl_EventListener &other) const
{
    return std::less<const qvl_EventListener *>()(this, &other);
}

bool qvl_EventListener::registered() const
{
    return _registered;
}

void qvl_EventListener::registerListener()
{
    connect();
}
void qvl_EventListener::unregisterListener()
{
    disconnect();
}
void qvl_EventListener::resumeListener()
{
    connect();
}
void qvl_EventListener::suspendListener()
{
    disconnect();
}

// Unregisters from the old channel first, so that channel keeps no pointer to this object, then
// registers with the new one if it was registered before. For example, a registered listener
// attached to a nil channel ends up unregistered.
void qvl_EventListener::attach(const qvl_EventChannel &channel)
{
    qvl_failure::run(qvl_failure::Site{"Could not attach the supplied event channel to thius object. ",
                                       "qvl_EventListener::attach method. "},
                     [&] {
                         const bool wasRegistered = _registered;
                         if (!_channel.isNil() && _registered)
                             unregisterListener();
                         _channel = channel;
                         if (!_channel.isNil() && wasRegistered)
                             registerListener();
                     });
}

void qvl_EventListener::attach(const qvl_Session &session)
{
    const qvl_EventChannel channel = session.getEventChannel();
    attach(channel);
}

void qvl_EventListener::detach()
{
    qvl_failure::run(
        QVL_SITE(qvl_EventListener, detach, "Could not detach the supplied event channel to thius object. "), [&] {
            if (!_channel.isNil() && _registered)
                unregisterListener();
        });
}

// False for a null name; otherwise compares the name with this listener's own event type.
bool qvl_EventListener::matches(const char *typeName)
{
    return typeName != nullptr && std::strcmp(getEventType().value(), typeName) == 0;
}

// A second connect does nothing. The flag is set only after addListener succeeds, so a failed add
// leaves it false and can be tried again.
void qvl_EventListener::connect()
{
    qvl_failure::run(QVL_SITE(qvl_EventListener, connect, "Could not connect to an Quorvel event channel. "), [&] {
        if (_channel.isNil())
            throw qvl_SystemException("The Event Channel has not been inititialzed. ");
        if (!_registered) {
            _channel.addListener(this);
            _registered = true;
        }
    });
}

void qvl_EventListener::connect(qvl_Array<qvl_cppUtil::String> typeNames)
{
    qvl_failure::run(QVL_SITE(qvl_EventListener, connect, "Could not connect to an Quorvel event channel. "), [&] {
        if (_channel.isNil())
            throw qvl_SystemException("The Event Channel has not been inititialzed. ");
        if (!_registered) {
            _channel.addListener(this, typeNames);
            _registered = true;
        }
    });
}

// With no channel there is nothing to remove from, so only the flag is cleared.
void qvl_EventListener::disconnect()
{
    qvl_failure::run(QVL_SITE(qvl_EventListener, disconnect, "Could not disconnect from an Quorvel event channel. "),
                     [&] {
                         if (_channel.isNil()) {
                             _registered = false;
                             return;
                         }
                         if (_registered) {
                             _channel.removeListener(this);
                             _registered = false;
                         }
                     });
}
