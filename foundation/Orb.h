// The process-wide ORB state every remote call stands on: the stored ORB
// argument list, the lazily created ORB, the root POA, the global
// connection mutex that guards them, and the caches of remote references
// that belong to the ORB and go with it.
#ifndef QVL_FOUNDATION_ORB_H
#define QVL_FOUNDATION_ORB_H

#include <qvl/cppUtil/Array.h>
#include <qvl/cppUtil/Mutex.h>

#include <omniORB4/CORBA.h>

#include <mutex>

namespace qvl_util {

/// Stores the ORB argument list (replacing any earlier one) and marks the
/// connection as established. Takes no lock: an application sets up its
/// connection from one thread before others use the library.
void setConnectionArgs(const qvl_cppUtil_Array<qvl_cppUtil::String> &args);

/// The process ORB, created on first use from the stored arguments plus the
/// library's ORB settings (those the arguments do not give themselves).
/// Not duplicated: valid until shutdownOrb. Throws
/// EpTypes::FailedOperationException "A connection to Quorvel has not been
/// established yet." when no arguments were stored, CORBA::INITIALIZE for a
/// `-qvlCleanUpTimeOutPeriod` value it cannot read (see cleanUpTimeOut);
/// exceptions of ORB_init pass unchanged.
CORBA::ORB_ptr getOrb();

/// How long the one-way clean-up after a failed transfer
/// (qvl_direct::sendOneWay) may take, its connect included, in ms: the value
/// of the `-qvlCleanUpTimeOutPeriod` argument when the process ORB was made
/// (getOrb refuses a value that is not a count of ms of 32 bits with
/// CORBA::INITIALIZE, as ORB_init refuses its own), 2000 without one; 0 for
/// no limit of its own (the call time-out's).
CORBA::ULong cleanUpTimeOut() noexcept;

/// The process ORB as the public API hands it out (qvl_Connection::getOrb):
/// getOrb's failures become qvl_SystemException "Could not get a CORBA Orb
/// connection. " with the reason and the location "qvl_Connection::getOrb
/// method. " as its trace. Not duplicated.
CORBA::ORB_ptr connectionOrb();
/// The root POA, resolved once. Not duplicated. Throws
/// EpTypes::FailedOperationException "Cannot find root POA !" when the ORB
/// has none.
PortableServer::POA_ptr getRootPoa();

/// Empties every cache of remote references (OrbBoundCache), then destroys
/// and forgets the process ORB and the root POA; a later getOrb makes a new
/// ORB from the stored arguments. Never throws.
void shutdownOrb();

/// Sets `name` to `value` in the process environment; an empty value
/// removes the variable, as the C runtime's putenv("NAME=") does on the
/// platforms the framework came from. 0 on success, -1 when the name is
/// empty or holds "=".
int putEnv(const char *name, const char *value);

/// Makes sure the ORB's code-set machinery is set up before an `any` that
/// holds a string or an object reference is copied (omniORB crashes on such
/// a copy before its first ORB_init). With stored connection arguments this
/// creates the process ORB; before any, it initialises a throwaway ORB and
/// destroys it at once, which leaves the code sets in place and lets the
/// connection's own ORB start later with the application's settings. Does
/// nothing once done, or when an ORB of the application already set them
/// up. Thread-safe; takes the global connection mutex the first time.
/// Throws what ORB_init throws and `qvl_cppUtil::FailedOperationException`
/// on a lock time-out.
void prepareAnyCopies();

/// The global connection mutex (recursive).
qvl_cppUtil::Mutex &connectionMutex();

/// Registers `reset`, which puts one module's process-wide state (a flag, a
/// setting) back as a fresh process has it; resetProcessState runs every
/// registered function. Register from a namespace-scope static of the
/// module's own source file.
bool registerProcessStateReset(void (*reset)());

/// A process-wide cache that holds references of the process ORB; every
/// instance is emptied by shutdownOrb, before the ORB is destroyed, so no
/// reference of a destroyed ORB is ever handed out again.
///
/// Instances register themselves on construction and must live as long as
/// the process: make them with `new` in a function-local static and never
/// delete them (the ORB's own globals may be gone when static destructors
/// run).
class OrbBoundCache {
public:
    OrbBoundCache();
    OrbBoundCache(const OrbBoundCache &) = delete;
    OrbBoundCache &operator=(const OrbBoundCache &) = delete;

    /// Releases what the cache holds. Never throws.
    virtual void clear() noexcept = 0;

protected:
    ~OrbBoundCache() = default;
};

/// One cached reference of `Interface`, guarded by its own mutex. It never
/// lends its reference: `get` hands out a duplicate the caller owns.
///
/// No remote call is made under the mutex: callers probe the duplicate
/// they got, and `drop` only forgets the reference they probed, so a newer
/// one that another thread stored meanwhile stays.
template <class Interface>
class ReferenceCache final : public OrbBoundCache {
public:
    typedef typename Interface::_ptr_type Ptr;
    typedef typename Interface::_var_type Var;

    /// A duplicate of the cached reference; nil when the cache is empty.
    Ptr get() const
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return Interface::_duplicate(_reference.in());
    }

    /// Caches a duplicate of `reference` (nil empties the cache).
    void set(Ptr reference)
    {
        Var kept = Interface::_duplicate(reference);
        Var old; // released after the mutex
        std::lock_guard<std::mutex> lock(_mutex);
        old = _reference._retn();
        _reference = kept._retn();
    }

    /// Forgets the cached reference when it is still `probed`.
    void drop(Ptr probed)
    {
        Var dropped; // released after the mutex
        std::lock_guard<std::mutex> lock(_mutex);
        if (_reference.in() == probed)
            dropped = _reference._retn();
    }

    void clear() noexcept override
    {
        Var dropped; // released after the mutex
        std::lock_guard<std::mutex> lock(_mutex);
        dropped = _reference._retn();
    }

private:
    mutable std::mutex _mutex;
    Var _reference;
};

} // namespace qvl_util

namespace qvl_testing {

/// Brings the library's process-wide state back to what a fresh process
/// has, so that test cases can share one process: shuts the ORB down (which
/// empties every cache of references), forgets the stored connection
/// arguments and runs every registered module reset. The environment is the
/// caller's. Never throws. For tests only: not part of the public API.
void resetProcessState() noexcept;

} // namespace qvl_testing

#endif
