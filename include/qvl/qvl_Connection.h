// qvl_Connection: the application's connection to the framework's servers.
#ifndef QVL_CONNECTION_H
#define QVL_CONNECTION_H

#include <qvl/Export.h>

/// The public face of the process-wide connection state.
class QVL_API qvl_Connection {
public:
    /// The process ORB (a CORBA::ORB pointer), created on first use from the
    /// stored connection arguments; not duplicated. Throws
    /// qvl_SystemException ("Could not get a CORBA Orb connection. ").
    static void *getOrb();
    /// The root POA (a PortableServer::POA pointer); not duplicated. Throws
    /// qvl_SystemException ("Could not get a CORBA Object Adapter connection. ").
    static void *getOa();
};

#endif
