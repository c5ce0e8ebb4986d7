// What the shape classes share: the refusal of a stub without a reference,
// the coordinate system a reading asks in, and points between their IDL and
// library forms.
// Internal: not installed, not exported.
#ifndef QVL_SHAPES_SHAPEVALUES_H
#define QVL_SHAPES_SHAPEVALUES_H

#include <qvl/qvl_Array.h>
#include <qvl/qvl_CoordPoint.h>
#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_RemoteObject.h>

#include <EpCoordinateService.hh>
#include <EpTypes.hh>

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

/// The points, in order, as the library's.
qvl_Array<qvl_CoordPoint> pointsOf(const EpTypes::PointSeq &points);

/// The library's points as the servers take them, in order.
EpTypes::PointSeq pointSeqOf(const qvl_Array<qvl_CoordPoint> &points);

} // namespace qvl_shapes

#endif
