// The two process-wide caches behind qvl_Unit: units by acronym and
// conversion factors by pair of acronyms.
#ifndef QVL_CORE_UNITCACHES_H
#define QVL_CORE_UNITCACHES_H

#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Unit.h>
#include <qvl/qvl_UnitFactors.h>

#include <chrono>

/// Both caches are built when the library loads (units first) and only grow,
/// except that a unit found gone is replaced (lookUpAgain).
/// Each has its own mutex, held for the whole of each operation; the factor
/// cache takes its mutex before the unit cache's, never the other way
/// round, and the unit mutex is never held during a request.
///
/// The unit cache holds references of the process ORB and is emptied when
/// the ORB shuts down; cached factors are plain values. Every operation
/// fails with a qvl_SystemException of its own text and no chained cause.
struct qvl_UnitCaches {
    /// A copy (with its own reference) of the cached unit `acronym`, or a
    /// nil unit. "Could not return unit from the cache. "
    static qvl_Unit cachedUnit(const qvl_cppUtil::String &acronym);

    /// Caches a copy of `unit` unless its acronym is cached already.
    /// "Could not add unit to cache. "
    static void addUnit(const qvl_Unit &unit);

    /// The factors converting `fromAcronym` into `targetAcronym`, asked of
    /// the unit service on a miss (the factor mutex held throughout).
    /// "Could not return unit factors from the cache. "
    static qvl_UnitFactors unitFactors(const qvl_cppUtil::String &fromAcronym,
                                       const qvl_cppUtil::String &targetAcronym);

    /// How long the requests of one miss may take, counted from the moment
    /// the longest-waiting thread asked for the factor mutex: all requests
    /// made under it end before any waiter's lock wait (60000 ms) runs out.
    /// A per-thread deadline of the ORB, which omniORB honours only when the
    /// ORB runs with -ORBsupportPerThreadTimeOut 1.
    static constexpr std::chrono::milliseconds lockedRequestsBudget{45000};

    /// For tests: another budget until the process state is reset.
    static void setLockedRequestsBudget(std::chrono::milliseconds budget);

    /// A nil unit with `unit`'s texts: what a unit kept beyond the life of
    /// the ORB turns into, so that it can be fetched again by acronym.
    static qvl_Unit detached(const qvl_Unit &unit);

    /// The unit that replaces `gone`, whose reference a failed call found
    /// gone (its service was restarted or stopped): the cached unit of its
    /// acronym when that is another object and not gone as well (one
    /// request asks); otherwise the cached unit is dropped and the acronym
    /// looked up again (qvl_Unit::getUnit, which caches the answer). Every
    /// registered holder is told (onReplaced). Throws what getUnit throws;
    /// the cache is then left without the gone unit.
    static qvl_Unit lookUpAgain(const qvl_Unit &gone);

    /// Called with the gone unit and the one that replaces it, outside the
    /// cache's locks, by each lookUpAgain. Never throws.
    typedef void (*Replaced)(const qvl_Unit &gone, const qvl_Unit &fresh) noexcept;

    /// Registers `replaced` for a process-wide holder of units other than
    /// this cache (the default unit set), so that it keeps no unit found
    /// gone. Register from a namespace-scope static.
    static bool onReplaced(Replaced replaced);

    /// Whether the two units hold references to one object (compared by the
    /// ORB, without a request); false when either is nil.
    static bool sameObject(const qvl_Unit &one, const qvl_Unit &other);

    /// The acronym `unit` is cached under.
    static const qvl_cppUtil::String &acronymOf(const qvl_Unit &unit) { return unit._acronym; }

    /// For tests and benchmarks: caches `factors` as if the unit service
    /// had answered them (an entry of the same pair stays).
    static void keepFactors(const qvl_UnitFactors &factors);

    /// For tests: how many units and factors are cached.
    static unsigned cachedUnitCount();
    static unsigned cachedFactorCount();
};

#endif
