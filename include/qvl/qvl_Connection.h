// qvl_Connection: the application's connection to the framework's servers.
#ifndef QVL_CONNECTION_H
#define QVL_CONNECTION_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>

class qvl_EventHandler;

/// The object an application makes first: it hands the ORB its start-up
/// arguments, optionally names the host and port of the shared services,
/// optionally takes an event handler, and connects the application to its
/// user's server by obtaining the user's profile.
///
/// The ORB it stands on is the process's one ORB, made on first need from
/// the arguments stored last. Destroying a connection disconnects it,
/// stops its handler and shuts that ORB down (a later use makes a new one).
/// A connection cannot be copied. Set it up from one thread before others
/// use the library.
class QVL_API qvl_Connection {
public:
    /// Stores an empty argument list; no handler; touches no environment
    /// variable.
    qvl_Connection();
    /// Stores `args` as the ORB's arguments (given to the ORB unchanged,
    /// with the library's ORB settings added where they do not give their
    /// own); keeps `handler` (not owned, may be null) and calls its `init`,
    /// whose exception leaves the constructor.
    explicit qvl_Connection(const qvl_Array<qvl_cppUtil::String> &args, qvl_EventHandler *handler = nullptr);
    /// As above, and first puts QVL_HOST = `host` and QVL_PORT = `port` into
    /// the process environment (an empty text removes the variable), so that
    /// the shared services are found at that address.
    qvl_Connection(const qvl_cppUtil::String &host, const qvl_cppUtil::String &port,
                   const qvl_Array<qvl_cppUtil::String> &args, qvl_EventHandler *handler = nullptr);
    /// Disconnects a connected connection, calls the handler's `stop`, and
    /// shuts the process ORB down; a failure of one step is reported on the
    /// debug channel "qvl_Connection" and never skips the others. Never
    /// throws.
    ~qvl_Connection();

    /// Replaces the handler (not owned, may be null); calls nothing on it.
    void attach(qvl_EventHandler *handler);

    /// Obtains the user's profile from the user's server and marks the
    /// connection connected; again on a connected one. On failure the
    /// connection stays as it was. Throws qvl_UserException with the lookup's
    /// own text (no alias for this account, no user server...), or
    /// qvl_SystemException "Could not connect to Quorvel. Your Quorvel
    /// UserServer may not be running." for a communication failure.
    void connect();

    /// True when connected, the ORB is there and the user's profile answers
    /// now. Never throws.
    bool isConnected();

    /// Forgets the user's profile (the next use obtains it afresh) and marks
    /// the connection unconnected. Throws qvl_UserException "Cannot
    /// disconnect from Quorvel. The connection was never made." when it is
    /// not connected or no connection arguments were ever stored.
    void disconnect();

    /// The process ORB (a CORBA::ORB pointer), created on first use from the
    /// stored connection arguments; not duplicated. Throws
    /// qvl_SystemException ("Could not get a CORBA Orb connection. ").
    static void *getOrb();
    /// The root POA (a PortableServer::POA pointer); not duplicated. Throws
    /// qvl_SystemException ("Could not get a CORBA Object Adapter connection. ").
    static void *getOa();

private:
    qvl_Connection(const qvl_Connection &) = delete;
    qvl_Connection &operator=(const qvl_Connection &) = delete;

    void setConnectionArgs(const qvl_Array<qvl_cppUtil::String> &args);

    qvl_EventHandler *_handler;
    bool _connected;
};

#endif
