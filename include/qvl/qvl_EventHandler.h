// qvl_EventHandler: what a connection tells the application's event loop.
#ifndef QVL_EVENTHANDLER_H
#define QVL_EVENTHANDLER_H

#include <qvl/Export.h>

/// The driver of an application's event loop, given to a qvl_Connection.
/// The connection calls `init` once, when it is constructed with the
/// handler, and `stop` once, when it is destroyed (before the ORB is shut
/// down). This base does nothing in either; applications override them.
///
/// A handler holds no state of its own here: copies are independent.
class QVL_API qvl_EventHandler {
public:
    qvl_EventHandler() = default;
    qvl_EventHandler(const qvl_EventHandler &) = default;
    qvl_EventHandler &operator=(const qvl_EventHandler &) = default;
    virtual ~qvl_EventHandler();

    /// Asks the event loop to end. Does nothing here. An exception it
    /// throws from a connection's destructor is swallowed there.
    virtual void stop();
    /// Prepares the handler once the connection's arguments are stored.
    /// Does nothing here. An exception it throws leaves the connection's
    /// constructor.
    virtual void init();
};

#endif
