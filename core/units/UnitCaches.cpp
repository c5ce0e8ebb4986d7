#include "core/units/UnitCaches.h"

#include "core/units/LiveUnits.h"

#include "foundation/Orb.h"
#include "foundation/RemoteAccess.h"
#include "util/HashTable.h"
#include "util/ProbedCache.h"

#include <qvl/cppUtil/Mutex.h>
#include <qvl/qvl_Debug.h>
#include <qvl/qvl_Exception.h>

#include <EpUnitOfMeasureService.hh>
#include <omniORB4/CORBA.h>
#include <omnithread.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const qvl_Debug &unitDebug()
{
    static const qvl_Debug channel("qvl_Unit", true);
    return channel;
}

} // namespace

// Units are found by their acronym alone: no search unit need be built.
bool operator==(const qvl_Unit &unit, const qvl_cppUtil::String &acronym)
{
    return qvl_UnitCaches::acronymOf(unit) == acronym;
}

namespace {

// The units are copies holding references of the process ORB: they go
// when the ORB shuts down, before it is destroyed.
class UnitTable final : public qvl_util::OrbBoundCache {
public:
    QVL_UTIL_HashTableKeyTmpl<qvl_Unit, qvl_cppUtil::String> table{false, 0};
    qvl_cppUtil::Mutex mutex;

    void clear() noexcept override
    {
        try {
            qvl_cppUtil::MutexLock lock(mutex);
            table.removeAll(true);
        } catch (...) {
            unitDebug().print("The unit cache could not be emptied.\n");
        }
    }
};

struct FactorTable {
    QVL_UTIL_HashTableTmpl<qvl_UnitFactors> table{true, 0};
    qvl_cppUtil::Mutex mutex;
};

// Both live as long as the process (they hold what the ORB's own globals
// may no longer release at exit).
UnitTable &unitTable()
{
    static auto *table = new UnitTable;
    return *table;
}

FactorTable &factorTable()
{
    static auto *table = new FactorTable;
    return *table;
}

// Built at load, units first; neither needs a connection.
const bool tablesBuilt = (unitTable(), factorTable(), true);

std::atomic<long long> &budgetMilliseconds()
{
    static std::atomic<long long> budget{qvl_UnitCaches::lockedRequestsBudget.count()};
    return budget;
}

void resetCaches()
{
    budgetMilliseconds() = qvl_UnitCaches::lockedRequestsBudget.count();
    unitTable().clear();
    try {
        FactorTable &factors = factorTable();
        qvl_cppUtil::MutexLock lock(factors.mutex);
        factors.table.removeAll(true);
    } catch (...) {
        unitDebug().print("The unit-factor cache could not be emptied.\n");
    }
}

const bool unitCachesResetRegistered = qvl_util::registerProcessStateReset(&resetCaches);

// The moments at which the threads now waiting for or holding the factor
// mutex asked for it: a miss bounds its requests by the earliest of them.
class Arrivals {
public:
    Clock::time_point arrive()
    {
        const Clock::time_point now = Clock::now();
        std::lock_guard<std::mutex> lock(_mutex);
        _times.insert(now);
        return now;
    }
    void leave(Clock::time_point arrival) noexcept
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto at = _times.find(arrival);
        if (at != _times.end())
            _times.erase(at);
    }
    Clock::time_point earliest(Clock::time_point mine)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _times.empty() ? mine : *_times.begin();
    }

private:
    std::mutex _mutex;
    std::multiset<Clock::time_point> _times;
};

Arrivals &arrivals()
{
    static auto *all = new Arrivals;
    return *all;
}

class Arrival {
public:
    Arrival() : _at(arrivals().arrive()) {}
    ~Arrival() { arrivals().leave(_at); }
    Arrival(const Arrival &) = delete;
    Arrival &operator=(const Arrival &) = delete;
    Clock::time_point at() const { return _at; }

private:
    Clock::time_point _at;
};

// Every request this thread makes while the object lives ends by
// `deadline` (the ORB raises TIMEOUT), whatever the ORB's call time-out.
class RequestDeadline {
public:
    explicit RequestDeadline(Clock::time_point deadline)
    {
        // The ORB keeps per-thread time-outs only once it exists; making it
        // here fails exactly as the requests would.
        qvl_util::getOrb();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        const unsigned long ms = left < 1 ? 1 : static_cast<unsigned long>(left);
        unsigned long seconds = 0;
        unsigned long nanoseconds = 0;
        omni_thread::get_time(&seconds, &nanoseconds, ms / 1000, (ms % 1000) * 1000000);
        omniORB::setClientThreadCallDeadline(seconds, nanoseconds);
    }
    ~RequestDeadline()
    {
        try {
            omniORB::setClientThreadCallTimeout(0);
        } catch (...) {
            unitDebug().print("The request deadline of a unit-factor lookup could not be lifted.\n");
        }
    }
    RequestDeadline(const RequestDeadline &) = delete;
    RequestDeadline &operator=(const RequestDeadline &) = delete;

private:
    omni_thread::ensure_self _self; // per-thread time-outs need an ORB thread
};

} // namespace

qvl_Unit qvl_UnitCaches::cachedUnit(const qvl_cppUtil::String &acronym)
{
    try {
        UnitTable &units = unitTable();
        const unsigned hash = acronym.hashCode();
        qvl_cppUtil::MutexLock lock(units.mutex);
        const auto *found = static_cast<const qvl_Unit *>(units.table.find(hash, &acronym, false, false));
        return found == nullptr ? qvl_Unit() : qvl_Unit(*found);
    } catch (...) {
        throw qvl_SystemException("Could not return unit from the cache. ",
                                  "Caught an Unknown Exception in the CachedUnits::getUnit method. ");
    }
}

void qvl_UnitCaches::addUnit(const qvl_Unit &unit)
{
    try {
        UnitTable &units = unitTable();
        const unsigned hash = unit._acronym.hashCode();
        qvl_cppUtil::MutexLock lock(units.mutex);
        if (units.table.find(hash, &unit._acronym, false, false) != nullptr)
            return;
        std::unique_ptr<qvl_Unit> entry(new qvl_Unit(unit));
        units.table.insert(hash, entry.get(), &entry->_acronym);
        entry.release();
    } catch (...) {
        throw qvl_SystemException("Could not add unit to cache. ",
                                  "Caught an Unknown Exception in the CachedUnits::addUnit method. ");
    }
}

qvl_UnitFactors qvl_UnitCaches::unitFactors(const qvl_cppUtil::String &fromAcronym,
                                            const qvl_cppUtil::String &targetAcronym)
{
    try {
        FactorTable &factors = factorTable();
        const std::uint32_t hash =
            static_cast<std::uint32_t>(fromAcronym.hashCode()) + static_cast<std::uint32_t>(targetAcronym.hashCode());
        const qvl_UnitFactors key(fromAcronym, targetAcronym);
        const Arrival arrival;
        qvl_cppUtil::MutexLock lock(factors.mutex);
        const auto *found = static_cast<const qvl_UnitFactors *>(factors.table.find(hash, &key, false, false));
        if (found != nullptr)
            return *found;

        // The Part's lock placement: first conversions run one after the
        // other, so each pair is asked of the service once. A slow service
        // must not make the threads waiting here time out, so the requests
        // of this miss end before the longest waiter's wait could.
        const RequestDeadline deadline(arrivals().earliest(arrival.at()) +
                                       std::chrono::milliseconds(budgetMilliseconds().load()));
        qvl_Unit source = cachedUnit(fromAcronym);
        qvl_Unit target = cachedUnit(targetAcronym);
        if (target.isNil())
            target = qvl_Unit::getUnit(targetAcronym);
        if (source.isNil())
            source = qvl_Unit::getUnit(fromAcronym);
        // Cached units may name objects of a unit service since restarted.
        const EpUnitOfMeasureService::Unit::Conversion conversion =
            qvl_units::retryingGoneUnits(qvl_units::Effect::Reads, [&] {
                return qvl_RemoteAccess::reference<EpUnitOfMeasureService::Unit>(qvl_units::sent(source))
                    ->conversionTo(qvl_RemoteAccess::reference<EpUnitOfMeasureService::Unit>(qvl_units::sent(target)));
            });
        std::unique_ptr<qvl_UnitFactors> entry(
            new qvl_UnitFactors(fromAcronym, targetAcronym, conversion.a, conversion.b, conversion.c, conversion.d));
        factors.table.insert(hash, entry.get(), entry.get());
        return *entry.release();
    } catch (...) {
        throw qvl_SystemException("Could not return unit factors from the cache. ",
                                  "Caught an Unknown Exception. in the CachedUnitFactors::getUnitFactors method. ");
    }
}

qvl_Unit qvl_UnitCaches::detached(const qvl_Unit &unit)
{
    qvl_Unit copy(unit._acronym);
    copy._name = unit._name;
    copy._description = unit._description;
    return copy;
}

namespace {

// The holders told of each replaced unit: few, registered at load.
struct ReplacementWatchers {
    std::mutex mutex;
    std::vector<qvl_UnitCaches::Replaced> all;
};

ReplacementWatchers &replacementWatchers()
{
    static auto *watchers = new ReplacementWatchers;
    return *watchers;
}

} // namespace

bool qvl_UnitCaches::sameObject(const qvl_Unit &one, const qvl_Unit &other)
{
    if (one.isNil() || other.isNil())
        return false;
    CORBA::Object_ptr mine = qvl_RemoteAccess::object(one);
    CORBA::Object_ptr theirs = qvl_RemoteAccess::object(other);
    return mine == theirs || mine->_is_equivalent(theirs);
}

namespace {

// Drops the cached unit of `acronym` when it holds the same object as
// `stale` (a unit another thread cached meanwhile stays).
void dropCached(const qvl_cppUtil::String &acronym, const qvl_Unit &stale)
{
    UnitTable &units = unitTable();
    const unsigned hash = acronym.hashCode();
    std::unique_ptr<qvl_Unit> dropped; // released after the mutex
    qvl_cppUtil::MutexLock lock(units.mutex);
    auto *found = static_cast<qvl_Unit *>(units.table.find(hash, &acronym, false, false));
    if (found != nullptr && qvl_UnitCaches::sameObject(*found, stale))
        dropped.reset(static_cast<qvl_Unit *>(units.table.find(hash, found, true, true)));
}

} // namespace

qvl_Unit qvl_UnitCaches::lookUpAgain(const qvl_Unit &gone)
{
    // The cache may hold another unit of the acronym already: one a thread
    // looked up after the restart (live), or one of an earlier life of the
    // service (gone as well). Only a gone one is looked up again.
    qvl_Unit fresh = cachedUnit(gone._acronym);
    if (fresh.isNil() || sameObject(fresh, gone) || qvl_util::isGone(qvl_RemoteAccess::object(fresh))) {
        dropCached(gone._acronym, gone);
        if (!fresh.isNil())
            dropCached(gone._acronym, fresh);
        unitDebug().print("A unit a failed call sent is gone; its acronym is looked up again.\n");
        fresh = qvl_Unit::getUnit(gone._acronym);
    }
    std::vector<Replaced> watchers;
    {
        ReplacementWatchers &registered = replacementWatchers();
        std::lock_guard<std::mutex> lock(registered.mutex);
        watchers = registered.all;
    }
    for (Replaced replaced : watchers)
        replaced(gone, fresh);
    return fresh;
}

bool qvl_UnitCaches::onReplaced(Replaced replaced)
{
    ReplacementWatchers &registered = replacementWatchers();
    std::lock_guard<std::mutex> lock(registered.mutex);
    registered.all.push_back(replaced);
    return true;
}

void qvl_UnitCaches::keepFactors(const qvl_UnitFactors &factors)
{
    FactorTable &all = factorTable();
    const std::uint32_t hash = static_cast<std::uint32_t>(factors._fromAcronym.hashCode()) +
                               static_cast<std::uint32_t>(factors._targetAcronym.hashCode());
    std::unique_ptr<qvl_UnitFactors> entry(new qvl_UnitFactors(factors));
    qvl_cppUtil::MutexLock lock(all.mutex);
    if (all.table.insert(hash, entry.get(), entry.get()))
        entry.release();
}

void qvl_UnitCaches::setLockedRequestsBudget(std::chrono::milliseconds budget)
{
    budgetMilliseconds() = budget.count();
}

unsigned qvl_UnitCaches::cachedUnitCount()
{
    UnitTable &units = unitTable();
    qvl_cppUtil::MutexLock lock(units.mutex);
    return units.table.count();
}

unsigned qvl_UnitCaches::cachedFactorCount()
{
    FactorTable &factors = factorTable();
    qvl_cppUtil::MutexLock lock(factors.mutex);
    return factors.table.count();
}
