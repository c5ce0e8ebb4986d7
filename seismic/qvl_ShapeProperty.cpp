/*
 * Defaulted copy and destruction for qvl_ShapeProperty, plus equality over name, type, data unit,
 * data type, null value and color.
 */
#include <qvl/qvl_ShapeProperty.h>

template class qvl_Array<qvl_ShapeProperty>;

qvl_ShapeProperty::qvl_ShapeProperty() = default;
qvl_ShapeProperty::qvl_ShapeProperty(const qvl_ShapeProperty &other) = default;
qvl_ShapeProperty::~qvl_ShapeProperty() = default;
qvl_ShapeProperty &qvl_ShapeProperty::operator=(const qvl_ShapeProperty &other) = default;

bool qvl_ShapeProperty::operator==(const qvl_ShapeProperty &other) const
{
    // name and type are compared against the other's value().
    return name == other.name.value() && type == other.type.value() && dataUnit == other.dataUnit &&
           dataType == other.dataType && nullValue == other.nullValue && color == other.color;
}
