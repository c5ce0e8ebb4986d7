// qvl_EventListenerOf: what every listener of one event kind shares.
#ifndef QVL_EVENTLISTENEROF_H
#define QVL_EVENTLISTENEROF_H

#include <qvl/Export.h>
#include <qvl/qvl_EventListener.h>

#include <mutex>
#include <utility>

class qvl_EventChannel;
class qvl_Session;

/// The part every listener of one event kind shares: its constructors, the
/// callback with its user data, and how copies take them. `Base` is
/// qvl_EventListener or a listener class built on it. Each listener class of
/// the library derives from one instance and adds the kind's event type, the
/// decoding of its events and its named handler; the library makes those
/// instances, so an application never instantiates this template itself.
///
/// The callback and its user data are set and read together under a lock of
/// their own, so `setCallBack` may be called while events are dispatched: a
/// dispatch calls the callback it read with that callback's user data,
/// outside the lock, so a callback may set another one. The listener owns
/// neither; what the user data points to must outlive every dispatch that
/// may hand it on.
template <class Event, class Base = qvl_EventListener>
class qvl_EventListenerOf : public Base {
public:
    typedef void (*CallBack)(const Event *, void *);

    /// A nil channel, not registered, no callback.
    qvl_EventListenerOf();
    /// A copy of `channel`, not registered, no callback.
    explicit qvl_EventListenerOf(const qvl_EventChannel &channel);
    /// Listens on the session's event channel, no callback; throws what
    /// qvl_Session::getEventChannel throws.
    explicit qvl_EventListenerOf(const qvl_Session &session);
    /// The other's listener part (see the base's copy), callback and user
    /// data.
    qvl_EventListenerOf(const qvl_EventListenerOf &other);
    /// Leaves the channel.
    ~qvl_EventListenerOf() override;
    /// Takes the other's callback and user data only when it has a
    /// callback, then assigns the listener part; self-assignment does
    /// nothing.
    qvl_EventListenerOf &operator=(const qvl_EventListenerOf &other);

    /// Stores both; either may be null (a null callback is not called).
    void setCallBack(CallBack callBack, void *userData);

protected:
    /// The callback and its user data as set now, read together.
    std::pair<CallBack, void *> currentCallBack() const;

private:
    mutable std::mutex _callBackLock;
    CallBack _callBack = nullptr;
    void *_userData = nullptr;
};

#endif
