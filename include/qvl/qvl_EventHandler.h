// qvl_EventHandler, qvl_MTEventHandler: the thread on which received events
// reach the application's listeners.
#ifndef QVL_EVENTHANDLER_H
#define QVL_EVENTHANDLER_H

#include <qvl/Export.h>

#include <atomic>
#include <thread>

/// The driver of an application's event loop, given to a qvl_Connection.
/// The connection calls `init` once, when it is constructed with the
/// handler, and `stop` once, when it is destroyed (before the ORB is shut
/// down). This base does nothing in either; applications override them.
///
/// Received events wait in the library until a handler delivers them:
/// this one delivers them on the application's own thread, inside `start`.
///
/// A handler holds no state of its own here: copies are independent.
class QVL_API qvl_EventHandler {
public:
    qvl_EventHandler() = default;
    qvl_EventHandler(const qvl_EventHandler &) = default;
    qvl_EventHandler &operator=(const qvl_EventHandler &) = default;
    virtual ~qvl_EventHandler();

    /// Delivers received events to their listeners on the calling thread
    /// until the ORB is shut down: by the connection's destruction, or by
    /// the application through qvl_Connection::getOrb() from another
    /// thread (seen within a few tens of milliseconds).
    /// Throws qvl_SystemException "Could not initiate listening to events.
    /// ", e.g. when no connection has stored its arguments yet.
    virtual void start();
    /// Asks the event loop to end. Does nothing here. An exception it
    /// throws from a connection's destructor is swallowed there.
    virtual void stop();
    /// Prepares the handler once the connection's arguments are stored.
    /// Does nothing here. An exception it throws leaves the connection's
    /// constructor.
    virtual void init();

protected:
    /// The process ORB (a CORBA::ORB pointer, not duplicated), made on first
    /// use. Throws what the connection layer throws when no connection has
    /// stored its arguments.
    static void *getORB();
};

/// A handler that delivers received events on one background thread of its
/// own, so the application's thread stays free; every listener callback
/// then runs on that thread.
///
/// Stop it with `stop(true)` (or destroy it) before the connection goes:
/// the connection's argument-less `stop()` leaves the thread running. Once
/// stopped, a handler does not start again. A copy takes the flags but not
/// the thread: stopping or destroying a copy never waits for, nor ends,
/// the original's thread.
class QVL_API qvl_MTEventHandler : public qvl_EventHandler {
public:
    qvl_MTEventHandler();
    qvl_MTEventHandler(const qvl_MTEventHandler &other);
    qvl_MTEventHandler &operator=(const qvl_MTEventHandler &other);
    /// stop(true); never throws.
    ~qvl_MTEventHandler() override;

    /// Starts the background thread and returns at once; does nothing once
    /// started. Throws qvl_SystemException "Could not initiate listening to
    /// events. " when the thread cannot be made.
    void start() override;
    using qvl_EventHandler::stop;
    /// Asks the thread to end after its current step and, when `wait` is
    /// true, waits until it has. Returns promptly: the thread checks the
    /// request at least every few tens of milliseconds. Does nothing when
    /// not started. Must not be called with true from a listener callback.
    /// Throws qvl_SystemException "Could not deactivating listening to
    /// events. ".
    virtual void stop(bool wait);

protected:
    /// The background loop: delivers received events until a stop is
    /// requested. Returns 0.
    static unsigned long listening(void *handler);

private:
    void stopQuietly() noexcept;

    bool _started = false;
    std::atomic<bool> _stopRequested{false};
    std::thread _thread;
};

#endif
