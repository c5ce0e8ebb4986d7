// The one rule by which the connection road reuses a remote reference it
// keeps for the process (the shared server, the cached services, the user's
// profile, the session manager): a cached reference is reused only after
// one probe call; a probe that raises anything drops it, and the service is
// looked up again at once; what the probe returns is not examined.
#ifndef QVL_UTIL_PROBEDCACHE_H
#define QVL_UTIL_PROBEDCACHE_H

#include "foundation/Orb.h"

#include <omniORB4/CORBA.h>

namespace qvl_util {

/// Raised by probeExistence: the object behind the reference is gone.
struct ObjectGone {};

/// A probe that asks the ORB whether the object still exists: an answer of
/// "no longer exists" raises ObjectGone, so that it drops the reference as
/// a failed call does.
inline void probeExistence(CORBA::Object_ptr object)
{
    if (object->_non_existent())
        throw ObjectGone();
}

/// Whether a call that failed with `failure` found the object behind a kept
/// reference gone: its server stopped (TRANSIENT, COMM_FAILURE) or was
/// started afresh and no longer knows the object (OBJECT_NOT_EXIST). A kept
/// reference found gone is dropped, and the call is made once more on one
/// looked up again; every other failure says nothing about the reference.
inline bool foundGone(const CORBA::SystemException &failure)
{
    return dynamic_cast<const CORBA::TRANSIENT *>(&failure) != nullptr ||
           dynamic_cast<const CORBA::COMM_FAILURE *>(&failure) != nullptr ||
           dynamic_cast<const CORBA::OBJECT_NOT_EXIST *>(&failure) != nullptr;
}

/// Whether `object` is gone, asked after a call that sent it failed: its
/// `_non_existent` answers true or fails as foundGone says. Any other
/// failure of the question (a time-out among them) counts as not gone.
/// Never throws.
inline bool isGone(CORBA::Object_ptr object) noexcept
{
    try {
        return object->_non_existent();
    } catch (const CORBA::SystemException &failure) {
        return foundGone(failure);
    } catch (...) {
        return false;
    }
}

/// `call(reference)` on a reference a cache kept and handed out unprobed
/// (`kept`, a _var): when there is none, on `lookUp()`'s answer at once;
/// when the kept one is found gone (foundGone), `drop(kept)` runs and the
/// call is made once more on `lookUp()`'s answer. A looked-up reference
/// found gone is dropped too, and its failure passes to the caller, as
/// every other failure does.
template <class Var, class Drop, class LookUp, class Call>
auto onKept(Var kept, Drop drop, LookUp lookUp, Call call) -> decltype(call(kept.in()))
{
    if (!CORBA::is_nil(kept.in())) {
        try {
            return call(kept.in());
        } catch (const CORBA::SystemException &failure) {
            if (!foundGone(failure))
                throw;
            drop(kept.in());
        }
    }
    Var fresh = lookUp();
    try {
        return call(fresh.in());
    } catch (const CORBA::SystemException &failure) {
        if (foundGone(failure))
            drop(fresh.in());
        throw;
    }
}

/// One process-wide reference of `Interface`, reused under the probe rule.
/// It holds an OrbBoundCache, so shutdownOrb empties it; like that cache it
/// must live as long as the process (make it with `new` in a function-local
/// static and never delete it).
///
/// Everything handed out is a duplicate the caller owns. No remote call is
/// made under a lock: a probe runs on the caller's duplicate, and a failed
/// one drops only the reference it probed.
template <class Interface>
class ProbedCache {
public:
    typedef typename Interface::_ptr_type Ptr;
    typedef typename Interface::_var_type Var;

    ProbedCache() = default;
    ProbedCache(const ProbedCache &) = delete;
    ProbedCache &operator=(const ProbedCache &) = delete;

    /// The cached reference after one call of `probe(reference)`; nil when
    /// the cache is empty, or when the probe raised anything, in which case
    /// the reference is dropped and `onDropped()` runs.
    template <class Probe, class OnDropped>
    Ptr live(Probe probe, OnDropped onDropped)
    {
        Var reference = _references.get();
        if (CORBA::is_nil(reference.in()))
            return Interface::_nil();
        try {
            probe(reference.in());
        } catch (...) {
            _references.drop(reference.in());
            onDropped();
            return Interface::_nil();
        }
        return reference._retn();
    }

    /// The live cached reference (see live); otherwise `lookUp()`'s answer,
    /// kept when it is not nil. Failures of `lookUp` pass to the caller.
    template <class Probe, class LookUp, class OnDropped>
    Ptr get(Probe probe, LookUp lookUp, OnDropped onDropped)
    {
        Var reference = live(probe, onDropped);
        if (CORBA::is_nil(reference.in())) {
            reference = lookUp();
            keep(reference.in());
        }
        return reference._retn();
    }

    /// Whether the cached reference answers `probe`; a failed probe here
    /// changes nothing (for questions that must not disturb the cache).
    template <class Probe>
    bool answers(Probe probe) const
    {
        Var reference = _references.get();
        if (CORBA::is_nil(reference.in()))
            return false;
        try {
            probe(reference.in());
            return true;
        } catch (...) {
            return false;
        }
    }

    /// The cached reference as it is, unprobed; nil when the cache is empty.
    Ptr trusted() const { return _references.get(); }

    /// Keeps `reference` when it is not nil.
    void keep(Ptr reference)
    {
        if (!CORBA::is_nil(reference))
            _references.set(reference);
    }

    /// Forgets the cached reference when it is still `gone` (a newer one
    /// another thread kept meanwhile stays).
    void drop(Ptr gone) { _references.drop(gone); }

    /// Empties the cache.
    void forget() noexcept { _references.clear(); }

private:
    ReferenceCache<Interface> _references;
};

} // namespace qvl_util

#endif
