// qvl_ShapeProperty: what describes one property of a shape.
#ifndef QVL_SHAPEPROPERTY_H
#define QVL_SHAPEPROPERTY_H

#include <qvl/Export.h>
#include <qvl/cppUtil/DataType.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Color.h>
#include <qvl/qvl_Unit.h>

/// A property of a shape: its name and type texts, the unit and element
/// type of its values, the value that marks an absent one and its colour.
///
/// A plain value: a copy holds a reference of its own to the unit and
/// copies the rest. Nothing remote is asked.
class QVL_API qvl_ShapeProperty {
public:
    /// Empty texts, a nil unit, signed-char values, null value 0 and the
    /// colour qvl_Color() ("UNKNOWN", 255, 255, 255).
    qvl_ShapeProperty();
    qvl_ShapeProperty(const qvl_ShapeProperty &other);
    ~qvl_ShapeProperty();
    qvl_ShapeProperty &operator=(const qvl_ShapeProperty &other);

    /// Equal texts, unit acronyms (as qvl_Unit::operator==: names and
    /// descriptions aside), data types, null values (a NaN equals nothing)
    /// and colours (components and names).
    bool operator==(const qvl_ShapeProperty &other) const;

    qvl_cppUtil::String name;
    qvl_cppUtil::String type;
    qvl_Unit dataUnit;
    DataType dataType = DATA_TYPE_SIGNED_CHAR;
    double nullValue = 0;
    qvl_Color color;
};

extern template class QVL_API qvl_Array<qvl_ShapeProperty>;

#endif
