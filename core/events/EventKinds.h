// What the event kinds share: reading and writing the filterable data of a
// structured event, the checks a decoder makes on untrusted input, the one
// dispatch every listener runs and the members of qvl_EventListenerOf.
#ifndef QVL_CORE_EVENTKINDS_H
#define QVL_CORE_EVENTKINDS_H

#include "foundation/Failure.h"
#include "foundation/Orb.h"

#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Coordinate.h>
#include <qvl/qvl_Entity.h>
#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_EventListenerOf.h>
#include <qvl/qvl_Exception.h>
#include <qvl/qvl_Session.h>

#include <CosNotification.hh>
#include <EpCoordinateService.hh>

#include <memory>
#include <mutex>
#include <tuple>
#include <utility>

namespace qvl_eventkinds {

typedef CosNotification::StructuredEvent Structured;
typedef CosNotification::FilterableEventBody Body;

/// The structured event a consumer hands a listener.
const Structured &structured(const void *event);

/// A new, empty body. Anys that hold texts may only be built once the ORB
/// exists, so this makes sure it does.
std::unique_ptr<Body> newBody();

/// Appends a property to `body`.
void append(Body &body, const char *name, const CORBA::Any &value);

/// True when `body` holds at least `least` properties and the first is
/// named `name` exactly.
bool startsWith(const Body &body, const char *name, CORBA::ULong least = 1);

/// "body.length() = N. body[0].name = X" (without the name part for an
/// empty body).
qvl_cppUtil::String bodyDetail(const Body &body);

/// Throws qvl_SystemException(`message`) with bodyDetail as its trace.
[[noreturn]] void rejectBody(const char *message, const Body &body);

/// The texts of a sequence<string> held in `value`; throws
/// qvl_SystemException(`failure`) when it holds none.
qvl_Array<qvl_cppUtil::String> strings(const CORBA::Any &value, const char *failure);
/// An any holding `texts` as a sequence<string>, in order.
void putStrings(CORBA::Any &value, const qvl_Array<qvl_cppUtil::String> &texts);

/// The coordinate held in `value` (a nil system for a nil reference);
/// throws qvl_SystemException(`failure`) when it holds no coordinate.
qvl_Coordinate coordinate(const CORBA::Any &value, const char *failure);
/// An any holding `location` (a nil system reference when it has none).
void putCoordinate(CORBA::Any &value, const qvl_Coordinate &location);

/// The entity `object` is, or a nil entity when it is nil, not an entity or
/// does not narrow.
qvl_Entity entityOf(CORBA::Object_ptr object);

/// Whether a received reference may be an object of the interface `repoId`
/// by the type it names, without asking the object: false only when it
/// names an interface this process knows that is neither that one nor
/// derived from it (another kind of object, sent where one of these
/// belongs). Nil references, and ones that name no type or one unknown
/// here, may be.
bool mayBeOf(CORBA::Object_ptr reference, const char *repoId);

/// The sender of a received event: the first variable-header entry must be
/// "Sender" and hold a non-nil reference; each refusal throws
/// qvl_SystemException starting with `invalidText`. A sender that is no
/// entity gives a nil entity.
qvl_Entity senderEntity(const Structured &event, const char *invalidText);

/// The dispatch of every listener: decode (`decode` returns the event, or
/// nothing when the listener drops it), the callback when set (`callBack`,
/// as the listener's qvl_EventListenerOf::currentCallBack read it), then the
/// typed handler; any failure leaves as the kind's dispatch failure.
template <class Event, class Decode, class Handler>
void dispatch(const qvl_failure::Site &site, Decode &&decode,
              const std::pair<void (*)(const Event *, void *), void *> &callBack, Handler &&handler)
{
    qvl_failure::run(site, [&] {
        std::unique_ptr<Event> event = decode();
        if (!event)
            return;
        if (callBack.first != nullptr)
            callBack.first(event.get(), callBack.second);
        handler(*event);
    });
}

} // namespace qvl_eventkinds

// The members every listener kind shares. A kind's source makes its
// instance (`template class qvl_EventListenerOf<...>;`), which its public
// header declares made elsewhere.

template <class Event, class Base>
qvl_EventListenerOf<Event, Base>::qvl_EventListenerOf() = default;

template <class Event, class Base>
qvl_EventListenerOf<Event, Base>::qvl_EventListenerOf(const qvl_EventChannel &channel) : Base(channel)
{
}

template <class Event, class Base>
qvl_EventListenerOf<Event, Base>::qvl_EventListenerOf(const qvl_Session &session) : Base(session.getEventChannel())
{
}

template <class Event, class Base>
qvl_EventListenerOf<Event, Base>::qvl_EventListenerOf(const qvl_EventListenerOf &other) : Base(other)
{
    std::tie(_callBack, _userData) = other.currentCallBack();
}

template <class Event, class Base>
qvl_EventListenerOf<Event, Base>::~qvl_EventListenerOf()
{
    // Each listener class has left already, first thing in its own
    // destructor (leaving again does nothing); a class that did not still
    // leaves here, before the callback goes.
    this->leaveChannel();
}

template <class Event, class Base>
qvl_EventListenerOf<Event, Base> &qvl_EventListenerOf<Event, Base>::operator=(const qvl_EventListenerOf &other)
{
    if (&other == this)
        return *this;
    const std::pair<CallBack, void *> taken = other.currentCallBack();
    if (taken.first != nullptr)
        setCallBack(taken.first, taken.second);
    Base::operator=(other);
    return *this;
}

template <class Event, class Base>
void qvl_EventListenerOf<Event, Base>::setCallBack(CallBack callBack, void *userData)
{
    std::lock_guard<std::mutex> lock(_callBackLock);
    _callBack = callBack;
    _userData = userData;
}

template <class Event, class Base>
std::pair<typename qvl_EventListenerOf<Event, Base>::CallBack, void *>
qvl_EventListenerOf<Event, Base>::currentCallBack() const
{
    std::lock_guard<std::mutex> lock(_callBackLock);
    return {_callBack, _userData};
}

#endif
