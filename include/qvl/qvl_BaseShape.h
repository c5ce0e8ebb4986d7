// qvl_BaseShape: what every shape of an interpretation has.
#ifndef QVL_BASESHAPE_H
#define QVL_BASESHAPE_H

#include <qvl/Export.h>
#include <qvl/cppUtil/DataType.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_CoordPoint.h>
#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_Date.h>
#include <qvl/qvl_RemoteObject.h>
#include <qvl/qvl_ShapeProperty.h>
#include <qvl/qvl_Statistic.h>
#include <qvl/qvl_Unit.h>

/// The geometry of a piece of interpretation a server holds (a grid, a set
/// of polylines...): its type, name, coordinate system and extents, and its
/// shape properties, the named value layers with their notes, dates and
/// aliases. Shapes are no entities: they have no id, and two shapes compare
/// equal by qvl_RemoteObject::operator== (always).
///
/// Nothing is cached: every member asks the server once. Copies hold their
/// own reference. A stub without a reference throws qvl_SystemException
/// "Trying to instantiate an qvl_BaseShape using a NULL pointer.", for
/// every shape class. Each member throws qvl_SystemException (or
/// qvl_UserException for arguments the server refuses) with its own
/// message ("Could not getName of BaseShape object. "...), the cause
/// chained or named in the trace.
class QVL_API qvl_BaseShape : public qvl_RemoteObject {
    QVL_REMOTE_CLASS(qvl_BaseShape)
public:
    /// "Grid2d", "PolylineSet"... Throws qvl_SystemException "Could not get
    /// shapeType of BaseShape object. ".
    virtual qvl_cppUtil::String shapeType() const;
    qvl_cppUtil::String getName() const;
    void setName(const qvl_cppUtil::String &name);
    /// The shape's system. A nil answer fails, as a nil stub does.
    qvl_CoordSystem getCoordinateSystem() const;
    /// The extent of the shape in `cs`; a nil system asks for the default
    /// one (qvl_CoordSystem::getDefaultSystem()).
    qvl_Array<qvl_CoordPoint> getExtent(const qvl_CoordSystem &cs) const;
    /// The extent of the nodes that hold values of `property`, as getExtent.
    qvl_Array<qvl_CoordPoint> getDataExtent(const qvl_cppUtil::String &property, const qvl_CoordSystem &cs) const;
    DataType getDataType(const qvl_cppUtil::String &property) const;
    /// A property as the server describes it: its null value read as a
    /// float, a nil unit when it has none.
    qvl_ShapeProperty getShapeProperty(const qvl_cppUtil::String &name) const;
    /// Every property, in the server's order, as getShapeProperty.
    qvl_Array<qvl_ShapeProperty> getAllShapeProperties() const;
    /// The properties of a type, as getShapeProperty.
    qvl_Array<qvl_ShapeProperty> getShapeProperties(const qvl_cppUtil::String &type) const;
    qvl_Array<qvl_cppUtil::String> getShapePropertyTypes() const;
    /// A new property: sends its name, type, the null value as a float and
    /// the unit (nil for a nil unit); `dataType` is not sent (the server
    /// derives the type from what it receives, if at all). Returns the
    /// property as the server made it, the unitless unit when it has none.
    qvl_ShapeProperty createShapeProperty(const qvl_cppUtil::String &name, const qvl_cppUtil::String &type,
                                          DataType dataType, double nullValue, const qvl_Unit &unit);
    /// Replaces the property `name` by `property`: its texts, unit, null
    /// value (as a float) and colour are sent, its data type is not.
    /// Returns the property as updated, the unitless unit when it has none.
    qvl_ShapeProperty updateShapeProperty(const qvl_cppUtil::String &name, const qvl_ShapeProperty &property);
    void deleteShapeProperty(const qvl_cppUtil::String &name);
    /// The statistics of a property's values named by `names`, in their
    /// order: qvl_Statistic::MINIMUM, MAXIMUM, MEAN or STANDARD_DEVIATION
    /// (exactly), each with one value, 1.0 sampled and the date of the call;
    /// the result is named `property`. Any other name throws
    /// qvl_UserException "Could not get calculateStatistics from BaseShape
    /// object. " before the one request, "Invalid statistics names input in
    /// qvl_BaseShape::calculateStatistics method. " chained.
    qvl_ShapePropertyStatistics calculateStatistics(const qvl_cppUtil::String &property,
                                                    const qvl_Array<qvl_cppUtil::String> &names) const;
    /// The last change of a property's values; the null date when the server
    /// gives none.
    qvl_Date getPropertyLastModifiedDate(const qvl_cppUtil::String &property) const;
    qvl_Array<qvl_cppUtil::String> getPropertyNoteTags(const qvl_cppUtil::String &property) const;
    qvl_cppUtil::String getPropertyNotes(const qvl_cppUtil::String &property, const qvl_cppUtil::String &tag) const;
    void setPropertyNotes(const qvl_cppUtil::String &property, const qvl_cppUtil::String &tag,
                          const qvl_cppUtil::String &notes);
    /// The aliases the server gives for property names, in its order.
    qvl_Array<qvl_cppUtil::String> getPropertyAliases(qvl_Array<qvl_cppUtil::String> names) const;
};

extern template class QVL_API qvl_Array<qvl_BaseShape>;

#endif
