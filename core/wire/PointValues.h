// Points between the servers' EpTypes::Point sequences and the library's
// qvl_CoordPoint arrays. A point travels as three doubles in the order of
// qvl_CoordPoint's members, so an array of points is the sequence's doubles
// as they are: each conversion is one block copy, and a long list lives in
// the kept memory of bulk results (foundation/FreshArray.h).
// Internal: not installed, not exported.
#ifndef QVL_CORE_POINTVALUES_H
#define QVL_CORE_POINTVALUES_H

#include <qvl/qvl_CoordPoint.h>

#include <EpTypes.hh>

#include <cstddef>
#include <type_traits>

namespace qvl_points {

static_assert(sizeof(qvl_CoordPoint) == 3 * sizeof(CORBA::Double) && std::is_standard_layout<qvl_CoordPoint>::value &&
                  std::is_trivially_copyable<qvl_CoordPoint>::value && offsetof(qvl_CoordPoint, y) == sizeof(double) &&
                  offsetof(qvl_CoordPoint, z) == 2 * sizeof(double),
              "a point is its three doubles");
static_assert(sizeof(EpTypes::Point) == sizeof(qvl_CoordPoint), "a point of the servers is a point here");

/// The points of `points`, in order.
qvl_Array<qvl_CoordPoint> fromIdl(const EpTypes::PointSeq &points);

/// The library's points as the servers take them, in order.
EpTypes::PointSeq toIdl(const qvl_Array<qvl_CoordPoint> &points);

} // namespace qvl_points

#endif
