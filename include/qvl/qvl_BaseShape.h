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
    qvl_Array<qvl_cppUtil::String> getShapePropertyTypes() const;
    void deleteShapeProperty(const qvl_cppUtil::String &name);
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
