/*
 * Describes a kind of measure: a type name, a base unit and a list of units of that kind. Thirteen
 * factories build the standard kinds from fixed acronym lists. A unit added later must be
 * convertible to the base unit, which means asking the unit service, and a unit already in the
 * list by acronym is skipped. Every factory looks each unit up through qvl_Unit::getUnit, so
 * building one needs either the unit cache or the service.
 */
#include <qvl/qvl_UnitMeasure.h>

#include "foundation/Failure.h"

#include <EpTypes.hh>
#include <EpUnitOfMeasureService.hh>

#include <initializer_list>

// Type names shared by the factories here and by the slots of qvl_UnitMeasureSet, which matches
// them as text.
const qvl_cppUtil::String qvl_UnitMeasure::angleType("Angle");
const qvl_cppUtil::String qvl_UnitMeasure::horizontalDistanceType("HorizontalDistance");
const qvl_cppUtil::String qvl_UnitMeasure::densityType("Density");
const qvl_cppUtil::String qvl_UnitMeasure::massType("Mass");
const qvl_cppUtil::String qvl_UnitMeasure::porosityType("Porosity");
const qvl_cppUtil::String qvl_UnitMeasure::timeType("Time");
const qvl_cppUtil::String qvl_UnitMeasure::volumeType("Volume");
const qvl_cppUtil::String qvl_UnitMeasure::areaType("Area");
const qvl_cppUtil::String qvl_UnitMeasure::verticalDistanceType("VerticalDistance");
const qvl_cppUtil::String qvl_UnitMeasure::frequencyType("Frequency");
const qvl_cppUtil::String qvl_UnitMeasure::pressureType("Pressure");
const qvl_cppUtil::String qvl_UnitMeasure::temperatureType("Temperature");
const qvl_cppUtil::String qvl_UnitMeasure::velocityType("Velocity");

namespace {

using qvl_failure::Site;

} // namespace

// Starts with an empty unit list; the base unit is not added to it.
qvl_UnitMeasure::qvl_UnitMeasure(const qvl_Unit &baseUnit, const qvl_cppUtil::String &type)
    : _type(type), _unit(baseUnit)
{
}

qvl_UnitMeasure::qvl_UnitMeasure(const qvl_Unit &baseUnit, const qvl_cppUtil::String &type,
                                 const qvl_Array<qvl_Unit> &units)
    : _type(type), _units(units), _unit(baseUnit)
{
}

qvl_UnitMeasure::qvl_UnitMeasure(const qvl_UnitMeasure &other) = default;

qvl_UnitMeasure &qvl_UnitMeasure::operator=(const qvl_UnitMeasure &other)
{
    if (&other != this) {
        _type = other._type;
        _unit = other._unit;
        _units = other._units;
    }
    return *this;
}

qvl_UnitMeasure::~qvl_UnitMeasure() = default;

qvl_cppUtil::String qvl_UnitMeasure::getType() const
{
    return _type;
}

qvl_Unit qvl_UnitMeasure::getBaseUnit() const
{
    return _unit;
}

qvl_Array<qvl_Unit> qvl_UnitMeasure::getUnits() const
{
    return _units;
}

// Iterates over a copy of the list. Membership is by acronym, through qvl_Unit::operator==.
bool qvl_UnitMeasure::isType(const qvl_Unit &other) const
{
    const qvl_Array<qvl_Unit> listed(_units);
    for (unsigned int i = 0; i < listed.size(); ++i)
        if (listed[i] == other)
            return true;
    return false;
}

void qvl_UnitMeasure::addUnit(const qvl_Unit &other)
{
    qvl_failure::run(
        QVL_SITE(qvl_UnitMeasure, addUnit, "Could not add a unit to this unit measure's list of units. "),
        [&] {
            // Convertibility is asked of the service before the duplicate check, so even a unit
            // already in the list costs a remote call. A unit that cannot be converted is a user
            // error whose message names both acronyms.
            if (!_unit.isConvertableTo(other)) {
                qvl_cppUtil::String message("The unit: \"");
                message += other.getAcronym();
                message += "\" can not be converted to my base unit: \"";
                message += _unit.getAcronym();
                message += "\"";
                throw qvl_UserException(message);
            }
            // A unit with the same acronym as one already listed is left out, which keeps the list
            // free of duplicates by acronym.
            if (isType(other))
                return;
            qvl_Unit copy(other);
            _units.addElement(copy);
        },
        QVL_AS_USER_TEXT(EpUnitOfMeasureService::ConversionException,
                         qvl_failure::prefixed("Caught an EpUnitOfMeasureService::ConversionException in the ",
                                               qvl_failure::Reason())),
        QVL_AS_USER_TEXT(
            EpTypes::BadArgumentsException,
            qvl_failure::prefixed("Caught an EpTypes::BadArgumentsException in the ", qvl_failure::Reason())));
}

// Adds the units in order. The first failure stops the loop and leaves the units already added in
// place.
void qvl_UnitMeasure::addUnits(const qvl_Array<qvl_Unit> &list)
{
    qvl_failure::run(QVL_SITE(qvl_UnitMeasure, addUnits, "Could not add units to this unit measure's list of units. "),
                     [&] {
                         const qvl_Array<qvl_Unit> given(list);
                         for (unsigned int i = 0; i < given.size(); ++i)
                             addUnit(given[i]);
                     });
}

bool qvl_UnitMeasure::operator==(const qvl_UnitMeasure &other) const
{
    // qvl_Array compares element by element with qvl_Unit::operator==, by acronym.
    return _type == other._type && _unit == other._unit && _units == other._units;
}

bool qvl_UnitMeasure::operator<(const qvl_UnitMeasure &other) const
{
    // True only when the type, the base unit and the list size are all less. Equal sizes make the
    // result false.
    return _type < other._type && _unit < other._unit && _units.size() < other._units.size();
}

// Fetches the base first, then the listed acronyms in order. The base is fetched separately even
// when it also appears in the list. A lookup failure propagates to the calling factory's site.
qvl_UnitMeasure qvl_UnitMeasure::standard(const qvl_cppUtil::String &type, const char *base,
                                          const char *const *acronyms, unsigned int count)
{
    const qvl_Unit baseUnit = qvl_Unit::getUnit(base);
    qvl_Array<qvl_Unit> list(count);
    for (unsigned int i = 0; i < count; ++i)
        list.set(i, qvl_Unit::getUnit(acronyms[i]));
    return qvl_UnitMeasure(baseUnit, type, list);
}

// Each factory: its site, its type, its base unit and its list.
#define QVL_STANDARD_MEASURE(method, words, typeName, base, ...)                                                       \
    qvl_UnitMeasure qvl_UnitMeasure::method()                                                                          \
    {                                                                                                                  \
        static const char *const acronyms[] = {__VA_ARGS__};                                                           \
        return qvl_failure::run(                                                                                       \
            QVL_SITE(qvl_UnitMeasure, method,                                                                          \
                     "Could not return a unit measure object for the " words " measure type. "),                       \
            [&] { return standard(typeName, base, acronyms, sizeof acronyms / sizeof acronyms[0]); });                 \
    }

// In each use, the fourth argument is the base acronym and all arguments after it form the list.
// So getAngle's list starts with rad again, while getHorizontalDistance has base m as its second
// list entry. acronyms is a function-local static array, so its count is fixed at compile time,
// for example 6 for getAngle.
QVL_STANDARD_MEASURE(getAngle, "angle", angleType, "rad", "rad", "dega", "rev", "c", "mina", "seca")
QVL_STANDARD_MEASURE(getHorizontalDistance, "horizontal distance", horizontalDistanceType, "m", "km", "m", "dm", "cm",
                     "mm", "in", "ft", "yd", "mi")
QVL_STANDARD_MEASURE(getDensity, "density", densityType, "g/m3", "g/m3", "kg/m3", "mg/m3", "lbm/ft3", "lbm/in3")
QVL_STANDARD_MEASURE(getMass, "mass", massType, "g", "kg", "g", "kg", "dg", "cg", "mg", "Mg", "t", "lbm")
QVL_STANDARD_MEASURE(getPorosity, "porosity", porosityType, "%", "%")
QVL_STANDARD_MEASURE(getTime, "time", timeType, "s", "s", "ms")
QVL_STANDARD_MEASURE(getVolume, "volume", volumeType, "m3", "m3", "cm3", "in3", "ft3", "yd3", "mm3", "dm3")
QVL_STANDARD_MEASURE(getArea, "area", areaType, "m2", "m2", "cm2", "in2", "ft2", "yd2", "mm2", "dm2")
QVL_STANDARD_MEASURE(getVerticalDistance, "vertical distance", verticalDistanceType, "m", "km", "m", "dm", "cm", "mm",
                     "in", "ft", "yd", "mi")
QVL_STANDARD_MEASURE(getFrequency, "frequency", frequencyType, "Hz", "Hz", "kHz", "GHz", "mHz", "dHz", "cHz", "uHz")
QVL_STANDARD_MEASURE(getPressure, "pressure", pressureType, "Pa", "Pa", "bar", "kPa", "MPa", "dPa", "cPa", "mPa", "uPa",
                     "GPa")
QVL_STANDARD_MEASURE(getTemperature, "temperature", temperatureType, "degC", "degC", "degF")
QVL_STANDARD_MEASURE(getVelocity, "velocity", velocityType, "m/s", "m/s", "cm/s", "km/s", "in/s", "ft/s")
