// qvl_UnitMeasureSet: the preferred unit of each measure type.
#ifndef QVL_UNITMEASURESET_H
#define QVL_UNITMEASURESET_H

#include <qvl/Export.h>
#include <qvl/cppUtil/HashMap.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Unit.h>

/// One preferred unit per standard measure type (a slot may hold a nil
/// unit: not set), plus preferred units of further type names. A plain
/// value without locks. Copies and assignments carry the thirteen standard
/// slots only; the further types stay with the set they were given to.
///
/// The members that fetch units (`getMetric`, `getImperial`,
/// `getDefaultUnits`, `setAllUnitless`) throw what qvl_Unit::getUnit throws.
class QVL_API qvl_UnitMeasureSet {
public:
    /// Thirteen nil units, no further types.
    qvl_UnitMeasureSet();
    /// The thirteen units in slot order.
    qvl_UnitMeasureSet(const qvl_Unit &angle, const qvl_Unit &horizontalDistance, const qvl_Unit &density,
                       const qvl_Unit &mass, const qvl_Unit &porosity, const qvl_Unit &time, const qvl_Unit &volume,
                       const qvl_Unit &area, const qvl_Unit &verticalDistance, const qvl_Unit &frequency,
                       const qvl_Unit &pressure, const qvl_Unit &temperature, const qvl_Unit &velocity);
    /// The thirteen units; no further types.
    qvl_UnitMeasureSet(const qvl_UnitMeasureSet &other);
    /// The thirteen units; this set's further types stay as they were.
    qvl_UnitMeasureSet &operator=(const qvl_UnitMeasureSet &other);
    virtual ~qvl_UnitMeasureSet();

    /// All thirteen acronyms equal; further types are ignored.
    bool operator==(const qvl_UnitMeasureSet &other) const;
    /// Each of the thirteen acronyms less than the other's.
    bool operator<(const qvl_UnitMeasureSet &other) const;

    /// The unit preferred for `type`, or a nil unit.
    qvl_Unit getUnit(const qvl_cppUtil::String &type) const;
    /// Prefers `unit` for `type`.
    void setUnit(const qvl_cppUtil::String &type, const qvl_Unit &unit);
    /// The standard types whose slot holds a unit with a reference, then
    /// every further type.
    qvl_Array<qvl_cppUtil::String> getMeasureTypes() const;
    /// Every standard slot becomes the dimensionless unit (13 lookups).
    void setAllUnitless();

    /// The built-in metric and imperial sets.
    static qvl_UnitMeasureSet getMetric();
    static qvl_UnitMeasureSet getImperial();
    /// The process-wide default: the set last given to setDefaultUnits,
    /// as it was given (a slot given a nil unit stays nil, whatever its
    /// acronym), else a fresh metric set. The units of a given set that the
    /// ORB's shutdown let go are fetched again by acronym on the next read;
    /// one a failed call found gone is replaced by its unit looked up again.
    static qvl_UnitMeasureSet getDefaultUnits();
    /// Replaces the process-wide default (thirteen units). Not guarded:
    /// call it before other threads read the default.
    static void setDefaultUnits(const qvl_UnitMeasureSet &units);

private:
    qvl_Unit *slotFor(const qvl_cppUtil::String &type);

    qvl_Unit angle;
    qvl_Unit horizontalDistance;
    qvl_Unit density;
    qvl_Unit mass;
    qvl_Unit porosity;
    qvl_Unit time;
    qvl_Unit volume;
    qvl_Unit area;
    qvl_Unit verticalDistance;
    qvl_Unit frequency;
    qvl_Unit pressure;
    qvl_Unit temperature;
    qvl_Unit velocity;
    qvl_cppUtil_HashMap<qvl_cppUtil::String, qvl_Unit> extra;
};

#endif
