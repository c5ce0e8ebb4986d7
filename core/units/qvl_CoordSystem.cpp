/*
 * Reads one coordinate system's descriptive fields and axis units from its remote System object.
 * It also keeps the process-wide preferred depth and time systems and the vertical domain that
 * chooses between them in getDefaultSystem. The preferred systems live in a PreferredSystems
 * object that is never destroyed; its mutex guards them, and they are forgotten when the ORB shuts
 * down or the process state is reset. The domain is an atomic, used without the lock. Setters
 * check that a candidate's z unit converts to the base unit of the right measure before storing
 * it, and every getter returns a copy taken under the lock.
 */
#include <qvl/qvl_CoordSystem.h>

#include "core/wire/IdlText.h"
#include "foundation/Failure.h"
#include "foundation/Orb.h"
#include "foundation/RemoteAccess.h"

#include <qvl/cppUtil/Exception.h>
#include <qvl/cppUtil/Mutex.h>
#include <qvl/qvl_Unit.h>
#include <qvl/qvl_UnitMeasure.h>

#include <EpCoordinateService.hh>
#include <EpUnitOfMeasureService.hh>

#include <atomic>

QVL_DEFINE_REMOTE_CLASS(qvl_CoordSystem, qvl_RemoteObject, EpCoordinateService::System,
                        "Trying to instantiate an qvl_CoordSystem using a NULL pointer.")

template class qvl_Array<qvl_CoordSystem>;

namespace {

// The process-wide vertical domain and preferred systems. The systems hold
// references of the process ORB, so the ORB's shutdown forgets them (an
// OrbBoundCache); a reset of the process state forgets them and the domain.
class PreferredSystems final : public qvl_util::OrbBoundCache {
public:
    // Puts both systems back to default-constructed ones but leaves the domain alone, which is why
    // the process-state reset restores the domain separately.
    void clear() noexcept override
    {
        try {
            qvl_cppUtil::MutexLock lock(mutex);
            depth = qvl_CoordSystem();
            time = qvl_CoordSystem();
        } catch (...) {
            // A lock that times out at shutdown leaves the systems to the
            // next setter.
        }
    }

    // Guards depth and time only; zDomain is atomic and is read and written without it.
    qvl_cppUtil::Mutex mutex;
    qvl_CoordSystem depth;
    qvl_CoordSystem time;
    // Starts in the time domain, so getDefaultSystem returns the preferred time system until
    // setZDomain chooses otherwise.
    std::atomic<int> zDomain{TIME_DOMAIN};
};

PreferredSystems &preferred()
{
    // Lives as long as the process: the ORB's shutdown may clear it during
    // static destruction.
    static auto *systems = new PreferredSystems;
    return *systems;
}

// Runs during static initialisation of this file; each reset empties both systems and puts the
// domain back to time.
const bool preferredSystemsReset = qvl_util::registerProcessStateReset([] {
    preferred().clear();
    preferred().zDomain.store(TIME_DOMAIN);
});

// A copy of a stored system, taken under the mutex so that it never
// overlaps a setter's assignment. Throws qvl_cppUtil::FailedOperationException
// when the lock times out.
qvl_CoordSystem storedCopy(const qvl_CoordSystem PreferredSystems::*which)
{
    PreferredSystems &systems = preferred();
    qvl_cppUtil::MutexLock lock(systems.mutex);
    return qvl_CoordSystem(systems.*which, true);
}

// The same for the getters without a failure chain of their own: a lock
// time-out leaves as the mutex's message and reason.
qvl_CoordSystem lockedCopy(const qvl_CoordSystem PreferredSystems::*which)
{
    // Used by the two preferred-system getters, whose lock time-out therefore carries no failure
    // text of their own.
    try {
        return storedCopy(which);
    } catch (const qvl_cppUtil::FailedOperationException &e) {
        throw qvl_SystemException(e.message, e.reason);
    }
}

// The unit `read` returns, through the process-wide unit cache.
template <class Read>
qvl_Unit axisUnit(Read read)
{
    // The system's answer is used only for its acronym; the returned unit is whatever the unit
    // cache gives for that acronym.
    EpUnitOfMeasureService::Unit_var unit = read();
    // A nil unit from the service fails here, before acronym() is called on it.
    qvl_failure::nonNil(unit.in(), "The EpUnitOfMeasureService::Unit came back NULL. ");
    const qvl_cppUtil::String acronym = qvl_idl::fromIdl(unit->acronym());
    return qvl_Unit::getUnit(acronym);
}

// Stores `candidate` as the preferred system `which` when its z unit
// converts to the base unit of the measure `measure` returns; `refusal`
// words the refusal.
void setPreferred(const qvl_CoordSystem &candidate, qvl_CoordSystem PreferredSystems::*which,
                  qvl_UnitMeasure (*measure)(), const char *refusal)
{
    // The check and its requests run before the lock: only the assignment
    // is guarded. The candidate is asked first, the measure after.
    const qvl_Unit z = candidate.zAxisUnit();
    const qvl_Unit base = measure().getBaseUnit();
    // A z unit that does not convert, such as a time unit offered for the depth slot, is refused
    // as the user's failure naming its acronym, and nothing is stored.
    if (!z.isConvertableTo(base))
        throw qvl_UserException(refusal, z.getAcronym());
    PreferredSystems &systems = preferred();
    qvl_cppUtil::MutexLock lock(systems.mutex);
    // The check ran unlocked, so two concurrent setters each store after their own check, and the
    // later assignment wins.
    systems.*which = candidate;
}

} // namespace

// Systems are equal when their UUID texts match. This costs one remote request on each side, and a
// failed request throws out of the comparison.
bool qvl_CoordSystem::operator==(const qvl_CoordSystem &other) const
{
    const qvl_cppUtil::String theirs = other.getId();
    return getId() == theirs;
}

// Orders by UUID text, with the same two requests as equality.
bool qvl_CoordSystem::operator<(const qvl_CoordSystem &other) const
{
    const qvl_cppUtil::String theirs = other.getId();
    return getId() < theirs;
}

qvl_cppUtil::String qvl_CoordSystem::getId() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_CoordSystem, getId, "Could not return the coordinate system's UUID identification. "), [&] {
            // The UUID is turned into text by qvl_idl::uuidText; equality and ordering compare
            // that text.
            DosTypes::UUID_var id = remote()->id();
            return qvl_idl::uuidText(id.in());
        });
}

qvl_cppUtil::String qvl_CoordSystem::getKey() const
{
    return qvl_failure::run(QVL_SITE(qvl_CoordSystem, getKey, "Could not return the key for this Coordinate System. "),
                            [&] { return qvl_idl::fromIdl(remote()->key()); });
}

qvl_cppUtil::String qvl_CoordSystem::getName() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_CoordSystem, getName, "Could not return the descriptive name of the coordinate system. "),
        [&] { return qvl_idl::fromIdl(remote()->systemName()); });
}

qvl_cppUtil::String qvl_CoordSystem::getDescription() const
{
    return qvl_failure::run(QVL_SITE(qvl_CoordSystem, getDescription,
                                     "Could not return a human-readable summary of the coordinate system. "),
                            [&] { return qvl_idl::fromIdl(remote()->description()); });
}

qvl_cppUtil::String qvl_CoordSystem::getSpecification() const
{
    return qvl_failure::run(QVL_SITE(qvl_CoordSystem, getSpecification,
                                     "Could not return the character encoding of the coordinate system. "),
                            [&] { return qvl_idl::fromIdl(remote()->specification()); });
}

qvl_cppUtil::String qvl_CoordSystem::xAxisLabel() const
{
    return qvl_failure::run(QVL_SITE(qvl_CoordSystem, xAxisLabel,
                                     "Could not return the logical identifier for axis 1 of the coordinate system. "),
                            [&] { return qvl_idl::fromIdl(remote()->coordLabel1()); });
}

qvl_cppUtil::String qvl_CoordSystem::yAxisLabel() const
{
    return qvl_failure::run(QVL_SITE(qvl_CoordSystem, yAxisLabel,
                                     "Could not return the logical identifier for axis 2 of the coordinate system. "),
                            [&] { return qvl_idl::fromIdl(remote()->coordLabel2()); });
}

qvl_cppUtil::String qvl_CoordSystem::zAxisLabel() const
{
    return qvl_failure::run(QVL_SITE(qvl_CoordSystem, zAxisLabel,
                                     "Could not return the logical identifier for axis 3 of the coordinate system. "),
                            [&] { return qvl_idl::fromIdl(remote()->coordLabel3()); });
}

// Axis units x, y and z come from the service's coordUnit1, coordUnit2 and coordUnit3
// respectively, each resolved through axisUnit.
qvl_Unit qvl_CoordSystem::xAxisUnit() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_CoordSystem, xAxisUnit, "Could not return the units of the values projected along the x axis. "),
        [&] { return axisUnit([&] { return remote()->coordUnit1(); }); });
}

qvl_Unit qvl_CoordSystem::yAxisUnit() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_CoordSystem, yAxisUnit, "Could not return the units of the values projected along the y axis. "),
        [&] { return axisUnit([&] { return remote()->coordUnit2(); }); });
}

qvl_Unit qvl_CoordSystem::zAxisUnit() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_CoordSystem, zAxisUnit, "Could not return the units of the values projected along the z axis. "),
        [&] { return axisUnit([&] { return remote()->coordUnit3(); }); });
}

// True when the z unit converts to the base unit of vertical distance; isTimeSystem below makes
// the same test against the base unit of time.
bool qvl_CoordSystem::isDepthSystem() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_CoordSystem, isDepthSystem, "Could not determine if the coordinate system is a depth system. "),
        [&] { return zAxisUnit().isConvertableTo(qvl_UnitMeasure::getVerticalDistance().getBaseUnit()); });
}

bool qvl_CoordSystem::isTimeSystem() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_CoordSystem, isTimeSystem, "Could not determine if the coordinate system is a time system. "),
        [&] { return zAxisUnit().isConvertableTo(qvl_UnitMeasure::getTime().getBaseUnit()); });
}

// The domain is stored as given, without a check; a value other than TIME_DOMAIN or DEPTH_DOMAIN
// makes getDefaultSystem fail later.
void qvl_CoordSystem::setZDomain(qvl_VerticalDomainType domain)
{
    preferred().zDomain.store(domain);
}

qvl_VerticalDomainType qvl_CoordSystem::getZDomain()
{
    return static_cast<qvl_VerticalDomainType>(preferred().zDomain.load());
}

// When the candidate is refused or a request fails, the previous preferred system stays in place.
void qvl_CoordSystem::setPreferredDepthSystem(const qvl_CoordSystem &system)
{
    qvl_failure::run(QVL_SITE(qvl_CoordSystem, setPreferredDepthSystem,
                              "Could not set the provided preferred depth system as a default coordinate system. "),
                     [&] {
                         setPreferred(system, &PreferredSystems::depth, &qvl_UnitMeasure::getVerticalDistance,
                                      "The provided coordinate system is not a depth coordinate system. ");
                     });
}

void qvl_CoordSystem::setPreferredTimeSystem(const qvl_CoordSystem &system)
{
    qvl_failure::run(QVL_SITE(qvl_CoordSystem, setPreferredTimeSystem,
                              "Could not set the provided preferred time system as a default coordinate system. "),
                     [&] {
                         setPreferred(system, &PreferredSystems::time, &qvl_UnitMeasure::getTime,
                                      "The provided coordinate system is not a time coordinate system. ");
                     });
}

// Returns a copy of what is stored: a default-constructed system if none has been set, or after
// the ORB's shutdown or a reset.
qvl_CoordSystem qvl_CoordSystem::getPreferredDepthSystem()
{
    return lockedCopy(&PreferredSystems::depth);
}

qvl_CoordSystem qvl_CoordSystem::getPreferredTimeSystem()
{
    return lockedCopy(&PreferredSystems::time);
}

// The domain is read once, without the lock. Unlike the named getters, this one calls storedCopy
// inside run, so a lock time-out is reported under this method's failure text.
qvl_CoordSystem qvl_CoordSystem::getDefaultSystem()
{
    return qvl_failure::run(
        QVL_SITE(qvl_CoordSystem, getDefaultSystem, "Could not return a default coordinate system . "), [&] {
            switch (preferred().zDomain.load()) {
            case TIME_DOMAIN:
                return storedCopy(&PreferredSystems::time);
            case DEPTH_DOMAIN:
                return storedCopy(&PreferredSystems::depth);
            default:
                throw qvl_SystemException("Unknown qvl_CoordSystem::zDomain");
            }
        });
}
