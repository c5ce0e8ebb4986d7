// qvl_UnitMeasure: the units of one physical quantity around a base unit.
#ifndef QVL_UNITMEASURE_H
#define QVL_UNITMEASURE_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Unit.h>

/// A measure type ("Time", "Pressure"), its base unit and its units. A
/// plain value: copies copy the type and the base unit and share the list
/// copy-on-write. The thirteen standard measures come from the static
/// factories; each fetches its units through the unit cache, so only the
/// first call asks the service. Failures throw qvl_UserException or
/// qvl_SystemException with the member's message, the cause chained.
class QVL_API qvl_UnitMeasure {
public:
    /// The thirteen standard measure-type names.
    static const qvl_cppUtil::String angleType;
    static const qvl_cppUtil::String horizontalDistanceType;
    static const qvl_cppUtil::String densityType;
    static const qvl_cppUtil::String massType;
    static const qvl_cppUtil::String porosityType;
    static const qvl_cppUtil::String timeType;
    static const qvl_cppUtil::String volumeType;
    static const qvl_cppUtil::String areaType;
    static const qvl_cppUtil::String verticalDistanceType;
    static const qvl_cppUtil::String frequencyType;
    static const qvl_cppUtil::String pressureType;
    static const qvl_cppUtil::String temperatureType;
    static const qvl_cppUtil::String velocityType;

    /// A measure of `type` around `baseUnit`, with no units listed yet.
    qvl_UnitMeasure(const qvl_Unit &baseUnit, const qvl_cppUtil::String &type);
    qvl_UnitMeasure(const qvl_UnitMeasure &other);
    qvl_UnitMeasure &operator=(const qvl_UnitMeasure &other);
    virtual ~qvl_UnitMeasure();

    qvl_cppUtil::String getType() const;
    qvl_Unit getBaseUnit() const;
    qvl_Array<qvl_Unit> getUnits() const;

    /// A listed unit has the acronym of `unit` (the base unit counts only
    /// when listed).
    bool isType(const qvl_Unit &unit) const;

    /// Appends `unit` when the base unit converts into it (one request) and
    /// no listed unit has its acronym. Throws qvl_UserException "Could not
    /// add a unit to this unit measure's list of units. " when it does not
    /// convert, or the failure of the request.
    void addUnit(const qvl_Unit &unit);
    /// addUnit for each unit in order; the first failure ends the loop (the
    /// units added before it stay) and throws "Could not add units to this
    /// unit measure's list of units. ".
    void addUnits(const qvl_Array<qvl_Unit> &units);

    /// Equal types, base acronyms and lists (by acronym, in order).
    bool operator==(const qvl_UnitMeasure &other) const;
    /// Type, base acronym and list size each less than the other's.
    bool operator<(const qvl_UnitMeasure &other) const;

    /// The standard measures. Each throws "Could not return a unit measure
    /// object for the <words> measure type. " when a unit cannot be had.
    static qvl_UnitMeasure getAngle();
    static qvl_UnitMeasure getHorizontalDistance();
    static qvl_UnitMeasure getDensity();
    static qvl_UnitMeasure getMass();
    static qvl_UnitMeasure getPorosity();
    static qvl_UnitMeasure getTime();
    static qvl_UnitMeasure getVolume();
    static qvl_UnitMeasure getArea();
    static qvl_UnitMeasure getVerticalDistance();
    static qvl_UnitMeasure getFrequency();
    static qvl_UnitMeasure getPressure();
    static qvl_UnitMeasure getTemperature();
    static qvl_UnitMeasure getVelocity();

private:
    // A standard measure: its list filled as given, without checks.
    qvl_UnitMeasure(const qvl_Unit &baseUnit, const qvl_cppUtil::String &type, const qvl_Array<qvl_Unit> &units);
    static qvl_UnitMeasure standard(const qvl_cppUtil::String &type, const char *base, const char *const *acronyms,
                                    unsigned int count);

    qvl_cppUtil::String _type;
    qvl_Array<qvl_Unit> _units;
    qvl_Unit _unit;
};

#endif
