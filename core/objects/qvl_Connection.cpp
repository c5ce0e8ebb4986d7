/*
 * Sets up and tears down the client's link to the Quorvel user server. The constructors store the
 * connection arguments (the host and port also go into QVL_HOST and QVL_PORT) and start an
 * optional event handler; connect proves the link by fetching the user profile, disconnect forgets
 * it, and _connected records which of the two ran last. The destructor undoes everything in turn:
 * disconnect when connected, stop the handler, shut the ORB down.
 */
#include <qvl/qvl_Connection.h>
#include <qvl/qvl_Debug.h>
#include <qvl/qvl_EventHandler.h>
#include <qvl/qvl_Exception.h>

#include "foundation/Failure.h"
#include "util/UserProfile.h"
#include "foundation/Orb.h"

#include <EpTypes.hh>
#include <EpUser.hh>

namespace {

const char *const kNeverMade = "Cannot disconnect from Quorvel. The connection was never made.";

const qvl_Debug &connectionDebug()
{
    static const qvl_Debug channel("qvl_Connection", true);
    return channel;
}

// Reports what a step of the destructor swallowed.
void reportSwallowed(const char *step)
{
    // Must be called inside a catch handler: the bare throw rethrows the exception being handled
    // so the matching clause can print its text; called anywhere else it would end the program.
    try {
        throw;
    } catch (const qvl_Exception &e) {
        connectionDebug().printf("%s failed: %s\n", step, e.message.value());
    } catch (const EpTypes::FailedOperationException &e) {
        connectionDebug().printf("%s failed: %s\n", step, e.reason.in());
    } catch (const CORBA::Exception &e) {
        connectionDebug().printf("%s failed: %s\n", step, e._name());
    } catch (...) {
        connectionDebug().printf("%s failed.\n", step);
    }
}

} // namespace

qvl_Connection::qvl_Connection() : _handler(nullptr), _connected(false)
{
    setConnectionArgs(qvl_Array<qvl_cppUtil::String>());
}

qvl_Connection::qvl_Connection(const qvl_Array<qvl_cppUtil::String> &args, qvl_EventHandler *handler)
    : _handler(handler), _connected(false)
{
    setConnectionArgs(args);
    if (_handler != nullptr)
        _handler->init();
}

qvl_Connection::qvl_Connection(const qvl_cppUtil::String &host, const qvl_cppUtil::String &port,
                               const qvl_Array<qvl_cppUtil::String> &args, qvl_EventHandler *handler)
    : _handler(handler), _connected(false)
{
    setConnectionArgs(args);
    // A refused write leaves the earlier value: the lookup then reports
    // what it finds.
    qvl_util::putEnv("QVL_HOST", host.value());
    qvl_util::putEnv("QVL_PORT", port.value());
    if (_handler != nullptr)
        _handler->init();
}

qvl_Connection::~qvl_Connection()
{
    // Each step on its own: a failure in one must not keep the handler
    // running or the ORB alive.
    try {
        // Without this guard disconnect would throw kNeverMade for a connection that was never
        // made.
        if (_connected && qvl_util::getOrb() != nullptr)
            disconnect();
    } catch (...) {
        reportSwallowed("Disconnecting");
    }
    try {
        if (_handler != nullptr)
            _handler->stop();
    } catch (...) {
        reportSwallowed("Stopping the event handler");
    }
    try {
        qvl_util::shutdownOrb();
    } catch (...) {
        reportSwallowed("Shutting the ORB down");
    }
}

void qvl_Connection::attach(qvl_EventHandler *handler)
{
    // Unlike the constructors, this does not initialise the handler, but the destructor still
    // stops it.
    _handler = handler;
}

void qvl_Connection::connect()
{
    qvl_failure::run(
        {"Could not connect to Quorvel. Your Quorvel UserServer may not be running.",
         "qvl_Connection::connect method method while obtaining the User Server. "},
        [&] {
            // Fetching the profile is the test of the link; _connected is set only after it
            // returns, so a failure leaves the flag false.
            EpUser::UserProfile_var profile = qvl_util::getUserProfile();
            _connected = true;
        },
        // The entry names the method alone, not the step the location tells.
        QVL_RAISE(EpTypes::FailedOperationException, User, qvl_failure::reasonText,
                  qvl_failure::caughtAt("EpTypes::FailedOperationException", "qvl_Connection::connect method. ",
                                        qvl_failure::NoDetail())));
}

bool qvl_Connection::isConnected()
{
    // The flag alone is not trusted: the ORB must exist and the user server must still hand out a
    // profile, and any exception counts as not connected.
    if (!_connected)
        return false;
    try {
        if (qvl_util::getOrb() == nullptr)
            return false;
        EpUser::UserProfile_var profile = qvl_util::getUserProfile();
        return !CORBA::is_nil(profile.in());
    } catch (...) {
        return false;
    }
}

void qvl_Connection::disconnect()
{
    const bool haveOrb = qvl_failure::run(
        {"Cannot disconnect from Quorvel. ", "qvl_Connection::disconnect method. "},
        [] { return qvl_util::getOrb() != nullptr; },
        QVL_RAISE(EpTypes::FailedOperationException, User, qvl_failure::text(kNeverMade), qvl_failure::noTrace));
    // Both an unmade connection and a missing ORB end with the same text.
    if (!_connected || !haveOrb)
        throw qvl_UserException(kNeverMade);
    try {
        qvl_util::forgetUserProfile();
    } catch (...) {
        // Forgetting is best effort: the connection is over either way.
    }
    // Cleared even when forgetting failed, so a second disconnect throws kNeverMade.
    _connected = false;
}

void *qvl_Connection::getOrb()
{
    return qvl_util::connectionOrb();
}

void *qvl_Connection::getOa()
{
    return qvl_failure::run(
        {"Could not get a CORBA Object Adapter connection. ", "qvl_Connection::getOa method. "},
        [] { return static_cast<void *>(qvl_util::getRootPoa()); },
        QVL_AS_SYSTEM_TEXT(EpTypes::FailedOperationException, qvl_failure::reasonAtLocation));
}

void qvl_Connection::setConnectionArgs(const qvl_Array<qvl_cppUtil::String> &args)
{
    // Copied element by element into the array type the connection arguments are stored as.
    qvl_cppUtil_Array<qvl_cppUtil::String> copy(args.size());
    for (unsigned i = 0; i < args.size(); ++i)
        copy[i] = args[i];
    qvl_util::setConnectionArgs(copy);
}
