#include <qvl/qvl_EventHandler.h>

#include "core/events/EventQueue.h"
#include "foundation/Failure.h"
#include "foundation/Orb.h"

#include <qvl/qvl_Debug.h>

#include <omniORB4/CORBA.h>

#include <chrono>

namespace {

// How long a delivery loop waits for an event before it checks its stop
// condition again: the bound on how late a stop is seen.
constexpr std::chrono::milliseconds slice(20);

const qvl_Debug &handlerDebug()
{
    static const qvl_Debug channel("qvl_MTEventHandler", true);
    return channel;
}

// Whether `orb` still runs: an ORB that was shut down (by the application
// too, through qvl_Connection::getOrb) or destroyed refuses to say whether
// work is pending.
bool running(CORBA::ORB_ptr orb)
{
    try {
        orb->work_pending();
        return true;
    } catch (const CORBA::SystemException &) {
        return false;
    }
}

} // namespace

qvl_EventHandler::~qvl_EventHandler() = default;

void qvl_EventHandler::start()
{
    qvl_failure::run(QVL_SITE(qvl_EventHandler, start, "Could not initiate listening to events. "), [&] {
        // A reference of our own: the library may destroy the ORB meanwhile.
        const CORBA::ORB_var orb = CORBA::ORB::_duplicate(qvl_util::connectionOrb());
        // omniORB serves requests on its own threads; what this loop runs
        // is the delivery of what they received, until the ORB goes away:
        // shut down by the library, or by the application itself.
        const unsigned long generation = qvl_events::orbGeneration();
        while (qvl_events::orbGeneration() == generation && running(orb.in()))
            qvl_events::deliverNext(slice);
    });
}

void qvl_EventHandler::stop() {}

void qvl_EventHandler::init() {}

void *qvl_EventHandler::getORB()
{
    return qvl_util::getOrb();
}

qvl_MTEventHandler::qvl_MTEventHandler() = default;

qvl_MTEventHandler::qvl_MTEventHandler(const qvl_MTEventHandler &other)
    : qvl_EventHandler(other), _started(other._started), _stopRequested(other._stopRequested.load())
{
}

qvl_MTEventHandler &qvl_MTEventHandler::operator=(const qvl_MTEventHandler &other)
{
    if (&other != this) {
        // The thread of this handler, if any, is asked to end: nothing
        // would stop it once the flags are overwritten.
        stopQuietly();
        _started = other._started;
        _stopRequested = other._stopRequested.load();
    }
    return *this;
}

qvl_MTEventHandler::~qvl_MTEventHandler()
{
    stopQuietly();
}

void qvl_MTEventHandler::stopQuietly() noexcept
{
    try {
        stop(true);
    } catch (const qvl_Exception &e) {
        handlerDebug().print(e.toString().value());
    } catch (...) {
        handlerDebug().print("Caught an Unknown Exception in qvl_MTEventHandler::~qvl_MTEventHandler\n");
    }
}

void qvl_MTEventHandler::start()
{
    const qvl_failure::Site site = QVL_SITE(qvl_MTEventHandler, start, "Could not initiate listening to events. ");
    try {
        if (_started)
            return;
        _stopRequested = false;
        _thread = std::thread([this] { listening(this); });
        _started = true;
    } catch (const qvl_SystemException &) {
        qvl_failure::rethrowCurrent(site);
    } catch (...) {
        qvl_failure::raise(qvl_failure::Kind::System, site,
                           qvl_failure::locationText("Caught an Unknown Exception in the ", site));
    }
}

void qvl_MTEventHandler::stop(bool wait)
{
    qvl_failure::run(QVL_SITE(qvl_MTEventHandler, stop, "Could not deactivating listening to events. "), [&] {
        if (!_started)
            return;
        _stopRequested = true;
        if (wait && _thread.joinable()) {
            if (_thread.get_id() == std::this_thread::get_id())
                throw qvl_SystemException("A listener cannot wait for the end of its own thread.");
            _thread.join();
        }
    });
}

unsigned long qvl_MTEventHandler::listening(void *handler)
{
    auto *self = static_cast<qvl_MTEventHandler *>(handler);
    try {
        qvl_failure::run(QVL_SITE(qvl_MTEventHandler, listening, "Could not activating listening to events. "), [&] {
            getORB();
            while (!self->_stopRequested.load())
                qvl_events::deliverNext(slice);
        });
    } catch (const qvl_Exception &e) {
        // No caller to reach: the thread ends, and says why.
        handlerDebug().print(e.toString().value());
    } catch (...) {
        handlerDebug().print("Caught an Unknown Exception in qvl_MTEventHandler::listening\n");
    }
    return 0;
}
