// The process-wide ORB state every remote call stands on: the stored ORB
// argument list, the lazily created ORB, the root POA, and the global
// connection mutex that guards them.
#ifndef QVL_UTIL_ORB_H
#define QVL_UTIL_ORB_H

#include <qvl/cppUtil/Array.h>
#include <qvl/cppUtil/Mutex.h>

#include <omniORB4/CORBA.h>

namespace qvl_util {

/// Stores the ORB argument list (replacing any earlier one) and marks the
/// connection as established. Takes no lock: an application sets up its
/// connection from one thread before others use the library.
void setConnectionArgs(const qvl_cppUtil_Array<qvl_cppUtil::String> &args);

/// The process ORB, created on first use from the stored arguments plus the
/// library's ORB settings (those the arguments do not give themselves).
/// Not duplicated: valid until shutdownOrb. Throws
/// EpTypes::FailedOperationException "A connection to Quorvel has not been
/// established yet." when no arguments were stored; exceptions of ORB_init
/// pass unchanged.
CORBA::ORB_ptr getOrb();

/// The root POA, resolved once. Not duplicated. Throws
/// EpTypes::FailedOperationException "Cannot find root POA !" when the ORB
/// has none.
PortableServer::POA_ptr getRootPoa();

/// Destroys and forgets the process ORB and the root POA; a later getOrb
/// makes a new ORB from the stored arguments. Never throws.
void shutdownOrb();

/// Sets `name` to `value` in the process environment; 0 on success.
int putEnv(const char *name, const char *value);

/// The global connection mutex (recursive).
qvl_cppUtil::Mutex &connectionMutex();

} // namespace qvl_util

#endif
