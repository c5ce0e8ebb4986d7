// The servers' preferred units (one slot per measure type) beside the
// library's qvl_UnitMeasureSet: sessions and project sets read and write
// them alike.
#ifndef QVL_CORE_UNITPREFERENCES_H
#define QVL_CORE_UNITPREFERENCES_H

#include "core/wire/IdlText.h"
#include "core/wire/qvl_EnumConverter.h"

#include <qvl/qvl_UnitMeasure.h>
#include <qvl/qvl_UnitMeasureSet.h>

#include <EpUnitOfMeasureService.hh>

namespace qvl_units {

/// One measure type: its name in qvl_UnitMeasureSet and its member of the
/// servers' preferences.
struct MeasureSlot {
    const qvl_cppUtil::String *type;
    decltype(EpUnitOfMeasureService::UnitPreferences::angleUnit) EpUnitOfMeasureService::UnitPreferences::*member;
};

/// The thirteen measure types, in the member order of qvl_UnitMeasureSet.
inline const MeasureSlot (&measureSlots())[13]
{
    static const MeasureSlot slots[13] = {
        {&qvl_UnitMeasure::angleType, &EpUnitOfMeasureService::UnitPreferences::angleUnit},
        {&qvl_UnitMeasure::horizontalDistanceType, &EpUnitOfMeasureService::UnitPreferences::horizontalDistanceUnit},
        {&qvl_UnitMeasure::densityType, &EpUnitOfMeasureService::UnitPreferences::densityUnit},
        {&qvl_UnitMeasure::massType, &EpUnitOfMeasureService::UnitPreferences::massUnit},
        {&qvl_UnitMeasure::porosityType, &EpUnitOfMeasureService::UnitPreferences::porosityUnit},
        {&qvl_UnitMeasure::timeType, &EpUnitOfMeasureService::UnitPreferences::timeUnit},
        {&qvl_UnitMeasure::volumeType, &EpUnitOfMeasureService::UnitPreferences::volumeUnit},
        {&qvl_UnitMeasure::areaType, &EpUnitOfMeasureService::UnitPreferences::areaUnit},
        {&qvl_UnitMeasure::verticalDistanceType, &EpUnitOfMeasureService::UnitPreferences::verticalDistanceUnit},
        {&qvl_UnitMeasure::frequencyType, &EpUnitOfMeasureService::UnitPreferences::frequencyUnit},
        {&qvl_UnitMeasure::pressureType, &EpUnitOfMeasureService::UnitPreferences::pressureUnit},
        {&qvl_UnitMeasure::temperatureType, &EpUnitOfMeasureService::UnitPreferences::temperatureUnit},
        {&qvl_UnitMeasure::velocityType, &EpUnitOfMeasureService::UnitPreferences::velocityUnit},
    };
    return slots;
}

/// The servers' form of `units`: each unit's reference duplicated, nil for
/// a unit that holds none.
inline EpUnitOfMeasureService::UnitPreferences toPreferences(const qvl_UnitMeasureSet &units)
{
    EpUnitOfMeasureService::UnitPreferences preferences;
    for (const MeasureSlot &slot : measureSlots())
        preferences.*slot.member = qvl_EnumConverter::makeEpUnit(units.getUnit(*slot.type));
    return preferences;
}

/// The units of the servers' preferences, each through the unit cache
/// (qvl_Unit::getUnit of its acronym); a measure type the preferences leave
/// unset takes `fallback`'s unit.
inline qvl_UnitMeasureSet fromPreferences(const EpUnitOfMeasureService::UnitPreferences &preferences,
                                          const qvl_UnitMeasureSet &fallback)
{
    qvl_UnitMeasureSet units;
    for (const MeasureSlot &slot : measureSlots()) {
        EpUnitOfMeasureService::Unit_ptr unit = preferences.*slot.member;
        units.setUnit(*slot.type, CORBA::is_nil(unit) ? fallback.getUnit(*slot.type)
                                                      : qvl_Unit::getUnit(qvl_idl::fromIdl(unit->acronym())));
    }
    return units;
}

} // namespace qvl_units

#endif
