/*
 * Maps measure types to units, using thirteen named slots for the standard types plus an extra map
 * for any other type name. It offers metric and imperial presets and a process-wide default set.
 * The default lives in DefaultUnits, which is hooked to three outside events: ORB shutdown
 * detaches its units, qvl_UnitCaches replacements swap in fresh units, and a process-state reset
 * forgets it. getDefaultUnits copies the set out under a lock, first fetching again any slot that
 * a shutdown detached. Until setDefaultUnits is called, it returns a newly built metric set.
 */
#include <qvl/qvl_UnitMeasure.h>
#include <qvl/qvl_UnitMeasureSet.h>

#include "core/units/UnitCaches.h"
#include "foundation/Orb.h"

#include <bitset>
#include <cstddef>
#include <mutex>

namespace {

// The thirteen standard measure types, in slot order.
const qvl_cppUtil::String &standardType(std::size_t slot)
{
    // This order must match the bits of _detached: bit i stands for standardType(i), with angle
    // first and velocity last. It differs from the order slotFor uses.
    static const qvl_cppUtil::String *const all[13] = {&qvl_UnitMeasure::angleType,
                                                       &qvl_UnitMeasure::horizontalDistanceType,
                                                       &qvl_UnitMeasure::densityType,
                                                       &qvl_UnitMeasure::massType,
                                                       &qvl_UnitMeasure::porosityType,
                                                       &qvl_UnitMeasure::timeType,
                                                       &qvl_UnitMeasure::volumeType,
                                                       &qvl_UnitMeasure::areaType,
                                                       &qvl_UnitMeasure::verticalDistanceType,
                                                       &qvl_UnitMeasure::frequencyType,
                                                       &qvl_UnitMeasure::pressureType,
                                                       &qvl_UnitMeasure::temperatureType,
                                                       &qvl_UnitMeasure::velocityType};
    // There is no range check; the callers pass values below 13.
    return *all[slot];
}

// The process-wide default set, a copy handed out as it was given. Its
// units hold references of the process ORB, so when the ORB shuts down
// they keep only their texts, and those slots alone are fetched again by
// acronym the next time the default is read; a slot given nil stays nil
// whatever its acronym. A unit of it that a failed call found gone is
// replaced by the one looked up again in its place.
class DefaultUnits final : public qvl_util::OrbBoundCache {
public:
    qvl_UnitMeasureSet get()
    {
        // The mutex is recursive, so a nested call on the same thread, such as replace while this
        // call holds the lock, locks again instead of blocking.
        std::lock_guard<std::recursive_mutex> lock(_mutex);
        // With no default set, a metric set is built on each call and is not stored.
        if (!_init)
            return qvl_UnitMeasureSet::getMetric();
        refetchDetached();
        // Returned by copy, so callers never share the stored set.
        return _units;
    }

    void set(const qvl_UnitMeasureSet &units)
    {
        std::lock_guard<std::recursive_mutex> lock(_mutex);
        _units = units;
        // A new set starts with no detached slots, even if the old one had some.
        _detached.reset();
        _init = true;
    }

    // Called as the ORB shuts down. Each non-nil standard slot is replaced by a detached copy from
    // qvl_UnitCaches and marked, while nil slots stay nil and unmarked. Extra types are not
    // visited.
    void clear() noexcept override
    {
        try {
            std::lock_guard<std::recursive_mutex> lock(_mutex);
            for (std::size_t slot = 0; slot < _detached.size(); ++slot) {
                const qvl_Unit unit = _units.getUnit(standardType(slot));
                if (!unit.isNil()) {
                    _units.setUnit(standardType(slot), qvl_UnitCaches::detached(unit));
                    _detached.set(slot);
                }
            }
        } catch (...) {
            // If anything throws, the stored set becomes empty with no slot marked. _init stays
            // true, so get then returns the empty set rather than the metric one.
            _units = qvl_UnitMeasureSet();
            _detached.reset();
        }
    }

    // Each standard slot holding the same object as gone receives fresh. The match is by object,
    // through sameObject, not by acronym.
    void replace(const qvl_Unit &gone, const qvl_Unit &fresh) noexcept
    {
        try {
            std::lock_guard<std::recursive_mutex> lock(_mutex);
            for (std::size_t slot = 0; slot < _detached.size(); ++slot) {
                if (qvl_UnitCaches::sameObject(_units.getUnit(standardType(slot)), gone))
                    _units.setUnit(standardType(slot), fresh);
            }
        } catch (...) {
            // The slot keeps the gone unit; the next failed call replaces it.
        }
    }

    // A fresh process: no default set.
    void reset()
    {
        std::lock_guard<std::recursive_mutex> lock(_mutex);
        _units = qvl_UnitMeasureSet();
        _detached.reset();
        // With _init false, get falls back to the metric set again.
        _init = false;
    }

private:
    // A slot that cannot be fetched stays detached, to be fetched next time.
    void refetchDetached()
    {
        // A slot's bit is cleared only after its unit has been set. If getUnit throws, the
        // exception leaves get with that slot and the later ones still marked, while the earlier
        // ones are already fetched.
        for (std::size_t slot = 0; slot < _detached.size(); ++slot) {
            if (!_detached.test(slot))
                continue;
            const qvl_cppUtil::String &type = standardType(slot);
            // The detached unit still has its acronym, which is used to look the unit up again
            // through the cache or the service.
            _units.setUnit(type, qvl_Unit::getUnit(_units.getUnit(type).getAcronym()));
            _detached.reset(slot);
        }
    }

    std::recursive_mutex _mutex;
    qvl_UnitMeasureSet _units;
    // The slots the ORB's shutdown left with only their texts.
    std::bitset<13> _detached;
    bool _init = false;
};

DefaultUnits &defaultUnits()
{
    // Built with new and never deleted, so the object stays usable during static destruction and
    // from callbacks that arrive late.
    static auto *units = new DefaultUnits;
    return *units;
}

// Forces construction while this file's statics are initialized, before the registrations below
// hand out callbacks.
const bool defaultBuilt = (defaultUnits(), true);

// The registration results are kept only so that the calls run during static initialization.
const bool defaultUnitsFollowReplacements = qvl_UnitCaches::onReplaced(
    [](const qvl_Unit &gone, const qvl_Unit &fresh) noexcept { defaultUnits().replace(gone, fresh); });

const bool defaultUnitsResetRegistered = qvl_util::registerProcessStateReset([] { defaultUnits().reset(); });

} // namespace

qvl_UnitMeasureSet::qvl_UnitMeasureSet() = default;

qvl_UnitMeasureSet::qvl_UnitMeasureSet(const qvl_Unit &angleUnit, const qvl_Unit &horizontalDistanceUnit,
                                       const qvl_Unit &densityUnit, const qvl_Unit &massUnit,
                                       const qvl_Unit &porosityUnit, const qvl_Unit &timeUnit,
                                       const qvl_Unit &volumeUnit, const qvl_Unit &areaUnit,
                                       const qvl_Unit &verticalDistanceUnit, const qvl_Unit &frequencyUnit,
                                       const qvl_Unit &pressureUnit, const qvl_Unit &temperatureUnit,
                                       const qvl_Unit &velocityUnit)
    : angle(angleUnit), horizontalDistance(horizontalDistanceUnit), density(densityUnit), mass(massUnit),
      porosity(porosityUnit), time(timeUnit), volume(volumeUnit), area(areaUnit),
      verticalDistance(verticalDistanceUnit), frequency(frequencyUnit), pressure(pressureUnit),
      temperature(temperatureUnit), velocity(velocityUnit)
{
}

qvl_UnitMeasureSet::qvl_UnitMeasureSet(const qvl_UnitMeasureSet &other)
    : angle(other.angle), horizontalDistance(other.horizontalDistance), density(other.density), mass(other.mass),
      porosity(other.porosity), time(other.time), volume(other.volume), area(other.area),
      verticalDistance(other.verticalDistance), frequency(other.frequency), pressure(other.pressure),
      temperature(other.temperature), velocity(other.velocity)
{
}

qvl_UnitMeasureSet &qvl_UnitMeasureSet::operator=(const qvl_UnitMeasureSet &other)
{
    if (&other != this) {
        angle = other.angle;
        horizontalDistance = other.horizontalDistance;
        density = other.density;
        mass = other.mass;
        porosity = other.porosity;
        time = other.time;
        volume = other.volume;
        area = other.area;
        verticalDistance = other.verticalDistance;
        frequency = other.frequency;
        pressure = other.pressure;
        temperature = other.temperature;
        velocity = other.velocity;
    }
    return *this;
}

qvl_UnitMeasureSet::~qvl_UnitMeasureSet() = default;

#define QVL_ALL_SLOTS(op)                                                                                              \
    op(angle) op(horizontalDistance) op(density) op(mass) op(porosity) op(time) op(volume) op(area)                    \
        op(verticalDistance) op(frequency) op(pressure) op(temperature) op(velocity)

bool qvl_UnitMeasureSet::operator==(const qvl_UnitMeasureSet &other) const
{
// Expands to true && angle == other.angle && and so on for all thirteen slots. Units compare by
// acronym, and the extra map is not compared.
#define QVL_SLOT_EQUAL(slot) &&slot == other.slot
    return true QVL_ALL_SLOTS(QVL_SLOT_EQUAL);
#undef QVL_SLOT_EQUAL
}

bool qvl_UnitMeasureSet::operator<(const qvl_UnitMeasureSet &other) const
{
// Same chain with <, so the result is true only if every slot is less than its counterpart.
#define QVL_SLOT_LESS(slot) &&slot < other.slot
    return true QVL_ALL_SLOTS(QVL_SLOT_LESS);
#undef QVL_SLOT_LESS
}

// The standard slots in the order their names are compared.
qvl_Unit *qvl_UnitMeasureSet::slotFor(const qvl_cppUtil::String &type)
{
    // Holds references to the statics in qvl_UnitMeasure. The first entry whose name matches wins,
    // and an unknown type gives nullptr.
    const struct {
        const qvl_cppUtil::String &name;
        qvl_Unit *slot;
    } slots[] = {{qvl_UnitMeasure::verticalDistanceType, &verticalDistance},
                 {qvl_UnitMeasure::horizontalDistanceType, &horizontalDistance},
                 {qvl_UnitMeasure::timeType, &time},
                 {qvl_UnitMeasure::angleType, &angle},
                 {qvl_UnitMeasure::velocityType, &velocity},
                 {qvl_UnitMeasure::densityType, &density},
                 {qvl_UnitMeasure::massType, &mass},
                 {qvl_UnitMeasure::porosityType, &porosity},
                 {qvl_UnitMeasure::volumeType, &volume},
                 {qvl_UnitMeasure::areaType, &area},
                 {qvl_UnitMeasure::frequencyType, &frequency},
                 {qvl_UnitMeasure::pressureType, &pressure},
                 {qvl_UnitMeasure::temperatureType, &temperature}};
    for (const auto &entry : slots)
        if (type == entry.name)
            return entry.slot;
    return nullptr;
}

qvl_Unit qvl_UnitMeasureSet::getUnit(const qvl_cppUtil::String &type) const
{
    // slotFor is non-const only so that it can hand out a writable pointer; here the slot is only
    // read.
    const qvl_Unit *slot = const_cast<qvl_UnitMeasureSet *>(this)->slotFor(type);
    if (slot != nullptr)
        return *slot;
    // Types that are not standard are read from the extra map into a default-constructed unit.
    qvl_Unit unit;
    extra.get(type, unit);
    return unit;
}

void qvl_UnitMeasureSet::setUnit(const qvl_cppUtil::String &type, const qvl_Unit &unit)
{
    // A standard type writes its slot; any other name is put into the extra map under that name.
    qvl_Unit *slot = slotFor(type);
    if (slot != nullptr)
        *slot = unit;
    else
        extra.put(type, unit);
}

qvl_Array<qvl_cppUtil::String> qvl_UnitMeasureSet::getMeasureTypes() const
{
    qvl_Array<qvl_cppUtil::String> types;
    const struct {
        const qvl_cppUtil::String &name;
        const qvl_Unit &slot;
    } slots[] = {{qvl_UnitMeasure::verticalDistanceType, verticalDistance},
                 {qvl_UnitMeasure::horizontalDistanceType, horizontalDistance},
                 {qvl_UnitMeasure::timeType, time},
                 {qvl_UnitMeasure::angleType, angle},
                 {qvl_UnitMeasure::velocityType, velocity},
                 {qvl_UnitMeasure::densityType, density},
                 {qvl_UnitMeasure::massType, mass},
                 {qvl_UnitMeasure::porosityType, porosity},
                 {qvl_UnitMeasure::volumeType, volume},
                 {qvl_UnitMeasure::areaType, area},
                 {qvl_UnitMeasure::frequencyType, frequency},
                 {qvl_UnitMeasure::pressureType, pressure},
                 {qvl_UnitMeasure::temperatureType, temperature}};
    // Standard types come first, in slotFor's order, and only when their slot is non-nil. Then
    // every extra key follows, in the iterator's order, whether its unit is nil or not.
    for (const auto &entry : slots)
        if (!entry.slot.isNil())
            types.addElement(entry.name);
    auto it = extra.getIterator();
    while (it.next())
        types.addElement(it.getKey());
    return types;
}

void qvl_UnitMeasureSet::setAllUnitless()
{
// Each slot calls getUnit separately. After the first lookup, the unitless unit comes from the
// cache.
#define QVL_SLOT_UNITLESS(slot) slot = qvl_Unit::getUnit(qvl_Unit::unitless);
    QVL_ALL_SLOTS(QVL_SLOT_UNITLESS)
#undef QVL_SLOT_UNITLESS
}

namespace {

// The thirteen units fetched in reverse slot order (velocity first), then
// put into their slots.
qvl_UnitMeasureSet builtIn(const char *const (&acronyms)[13])
{
    // A failure in getUnit propagates and no set is built. When several acronyms fail, the one
    // nearest the end of the list is the one reported.
    qvl_Unit units[13];
    for (int i = 12; i >= 0; --i)
        units[i] = qvl_Unit::getUnit(acronyms[i]);
    return qvl_UnitMeasureSet(units[0], units[1], units[2], units[3], units[4], units[5], units[6], units[7], units[8],
                              units[9], units[10], units[11], units[12]);
}

} // namespace

qvl_UnitMeasureSet qvl_UnitMeasureSet::getMetric()
{
    // The acronyms are in constructor order: angle, horizontal distance, density, mass, porosity,
    // time, volume, area, vertical distance, frequency, pressure, temperature, velocity.
    static const char *const acronyms[13] = {"rad", "m", "g/cm3", "g",  "%",    "s",  "m3",
                                             "m2",  "m", "Hz",    "Pa", "degC", "m/s"};
    return builtIn(acronyms);
}

qvl_UnitMeasureSet qvl_UnitMeasureSet::getImperial()
{
    // Same slot order as getMetric. Porosity, time and frequency use the same acronyms as the
    // metric set.
    static const char *const acronyms[13] = {"dega", "ft", "lbf/ft3", "lbf", "%",    "s",   "ft3",
                                             "ft2",  "ft", "Hz",      "bar", "degF", "ft/s"};
    return builtIn(acronyms);
}

qvl_UnitMeasureSet qvl_UnitMeasureSet::getDefaultUnits()
{
    // Returns a copy of the default, or a new metric set when no default has been set.
    return defaultUnits().get();
}

void qvl_UnitMeasureSet::setDefaultUnits(const qvl_UnitMeasureSet &units)
{
    // Stores the set by assignment and clears any marks left by an earlier shutdown.
    defaultUnits().set(units);
}
