/*
 * Shared conversions for the well wrappers. A quantity is moved into a requested unit only when
 * both sides name a unit and their acronyms differ. Dates go to and from the server's text through
 * qvl_Date. Name-value pairs map one to one, in order, onto property sequences.
 */
#include "wells/WellValues.h"

#include "core/wire/qvl_Converter.h"
#include "core/wire/qvl_DataQuantityConverter.h"
#include "foundation/FreshArray.h"
#include "foundation/Orb.h"

#include <qvl/qvl_UnitMeasure.h>
#include <qvl/qvl_UnitMeasureSet.h>

namespace qvl_wells {

qvl_FloatQuantity inUnit(const qvl_FloatQuantity &quantity, const qvl_Unit &unit)
{
    // Each short cut returns the quantity as given: a quantity in "m" asked for in "m" never
    // reaches transform, and a nil target unit means no conversion was asked.
    if (quantity.unit.isNil() || unit.getAcronym() == quantity.unit.getAcronym() || unit.isNil())
        return quantity;
    return unit.transform(quantity);
}

qvl_FloatQuantity inUnit(EpiTypes::DataQuantity *returned, const qvl_Unit &unit)
{
    // The _var takes ownership of the returned structure, so it is freed when this function
    // returns, also when the conversion throws.
    EpiTypes::DataQuantity_var quantity(returned);
    return inUnit(qvl_DataQuantityConverter::makeQvlFloatQuantity(quantity.in()), unit);
}

qvl_Unit defaultDepthUnit()
{
    return qvl_UnitMeasureSet::getDefaultUnits().getUnit(qvl_UnitMeasure::verticalDistanceType);
}

qvl_Date dateOf(const char *text)
{
    return qvl_Date::fromString(text);
}

qvl_cppUtil::String dateText(const qvl_Date &date)
{
    return date.isNullDate() ? qvl_cppUtil::String("") : date.toString();
}

CosPropertyService::Property propertyOf(const qvl_StringPair &pair)
{
    qvl_util::prepareAnyCopies();
    CosPropertyService::Property property;
    property.property_name = pair.getKey().value();
    property.property_value <<= pair.getValue().value();
    return property;
}

CosPropertyService::Properties propertiesOf(const qvl_Array<qvl_StringPair> &pairs)
{
    CosPropertyService::Properties properties;
    properties.length(pairs.size());
    for (unsigned int i = 0; i < pairs.size(); ++i)
        properties[i] = propertyOf(pairs[i]);
    return properties;
}

qvl_StringPair pairOf(const CosPropertyService::Property &property)
{
    return qvl_StringPair(qvl_cppUtil::String(property.property_name.in()),
                          qvl_Converter::convertAnyToString(property.property_value));
}

qvl_Array<qvl_StringPair> pairsOf(const CosPropertyService::Properties &properties)
{
    const CORBA::ULong n = properties.length();
    // The array is filled in place through elements() and then returned as the library's array.
    qvl_util::FreshArray<qvl_StringPair> pairs(n);
    for (CORBA::ULong i = 0; i < n; ++i)
        pairs.elements()[i] = pairOf(properties[i]);
    return pairs;
}

} // namespace qvl_wells
