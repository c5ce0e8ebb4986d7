// What the shape classes share: the refusal of a stub without a reference,
// the coordinate system a reading asks in, points between their IDL and
// library forms, and the reads of polyline sets, their polylines read from
// the bytes they came in.
// Internal: not installed, not exported.
#ifndef QVL_SHAPES_SHAPEVALUES_H
#define QVL_SHAPES_SHAPEVALUES_H

#include <qvl/qvl_Array.h>
#include <qvl/qvl_CoordPoint.h>
#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_PolylineData.h>
#include <qvl/qvl_RemoteObject.h>
#include <qvl/qvl_ShapeProperty.h>

#include "foundation/DirectCall.h"

#include <omniORB4/CORBA.h>

#include <EpCoordinateService.hh>
#include <EpDataStore.hh>
#include <EpShape.hh>
#include <EpTypes.hh>

#include <optional>
#include <utility>

namespace qvl_shapes {

/// `stub` itself; a stub without a reference throws qvl_SystemException
/// "Trying to instantiate an qvl_BaseShape using a NULL pointer.", for
/// every shape class.
const qvl_RemoteStub &checkedStub(const qvl_RemoteStub &stub);

/// `cs` as the servers take it when it holds a system, else the library's
/// default system (qvl_CoordSystem::getDefaultSystem); the caller owns it.
EpCoordinateService::System_ptr systemOrDefault(const qvl_CoordSystem &cs);

/// `cs` as the servers take it, nil for a nil system; the caller owns it.
EpCoordinateService::System_ptr systemAsGiven(const qvl_CoordSystem &cs);

/// The user exceptions the reads of a polyline set declare, the segment
/// reads of a fault polyline set (a polyline set too) alike.
using SetReadRaises = qvl_direct::Raises<EpDataStore::StoreException, EpCoordinateService::NoKnownTransformException>;
/// The same of the reads by ids, which refuse an id the set does not hold.
using SetReadByIdRaises =
    qvl_direct::Raises<EpDataStore::StoreException, EpCoordinateService::NoKnownTransformException,
                       EpTypes::BadArgumentsException>;

/// What the read `operation` of `set` (a polyline set, a fault polyline
/// set) answers: its arguments written by `write(cdrStream &)`, its reply
/// read by `read(cdrStream &)` as it comes, in one direct call
/// (foundation/DirectCall.h) whose user exceptions `Raised` names.
template <class Raised, class Write, class Read>
auto readFromSet(CORBA::Object_ptr set, const char *operation, Write write, Read read)
{
    decltype(read(std::declval<cdrStream &>())) result;
    qvl_direct::invoke<Raised>(set, operation, write, [&](cdrStream &in) { result = read(in); });
    return result;
}

/// One EpShape::PolylineData read from `in`: its id and its vertices
/// (qvl_points::readList), straight into the library's form; none for a
/// polyline of no id and no vertices. Throws nothing but CORBA system
/// exceptions.
std::optional<qvl_PolylineData> readPolyline(cdrStream &in);

/// The polylines of a reply (an EpShape::PolylineDataSeq) read from `in`
/// as they come (qvl_reply::readEntries), each as readPolyline reads it,
/// straight into the result. Throws nothing but CORBA system exceptions.
qvl_Array<qvl_PolylineData> readPolylines(cdrStream &in);

/// What a nil data unit of a received property becomes.
enum class NilUnit {
    /// A nil qvl_Unit: the properties a shape is asked for.
    Nil,
    /// The unitless unit (qvl_Unit::getUnit(qvl_Unit::unitless), a request
    /// on the cache's first use): the property a shape answers a creation
    /// or an update with.
    Unitless,
};

/// A received shape property as the library's: its texts; its colour,
/// each component clamped to 255 with an empty name; the data type of its
/// null value; the null value read as a float (so it keeps float
/// precision); its unit, named by the unit's specification (one request),
/// or as `nilUnit` says. The `shape` member is not read.
qvl_ShapeProperty shapePropertyOf(const EpShape::ShapeProperty &property, NilUnit nilUnit);

/// The properties, in order, each as shapePropertyOf reads it with a nil
/// unit for none.
qvl_Array<qvl_ShapeProperty> shapePropertiesOf(const EpShape::ShapePropertySeq &properties);

/// `value` as the float a null value travels as: the nearest float, or an
/// infinity of its sign beyond the largest float (a conversion C++ leaves
/// undefined).
float nullValueAsFloat(double value);

} // namespace qvl_shapes

#endif
