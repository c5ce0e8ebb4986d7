// Points between the servers' EpTypes::Point sequences and the library's
// qvl_CoordPoint arrays. A point travels as three doubles in the order of
// qvl_CoordPoint's members, so an array of points is the sequence's doubles
// as they are: each conversion is one block copy, and a long list lives in
// the kept memory of bulk results (foundation/FreshArray.h).
// Internal: not installed, not exported.
#ifndef QVL_CORE_POINTVALUES_H
#define QVL_CORE_POINTVALUES_H

#include <qvl/qvl_CoordPoint.h>
#include <qvl/qvl_Point2d.h>

#include <omniORB4/CORBA.h>

#include <EpTypes.hh>

#include <cstddef>
#include <optional>
#include <type_traits>

namespace qvl_points {

static_assert(sizeof(qvl_CoordPoint) == 3 * sizeof(CORBA::Double) && std::is_standard_layout<qvl_CoordPoint>::value &&
                  std::is_trivially_copyable<qvl_CoordPoint>::value && offsetof(qvl_CoordPoint, y) == sizeof(double) &&
                  offsetof(qvl_CoordPoint, z) == 2 * sizeof(double),
              "a point is its three doubles");
static_assert(sizeof(qvl_Point2d) == 2 * sizeof(CORBA::Double) && std::is_standard_layout<qvl_Point2d>::value &&
                  offsetof(qvl_Point2d, y) == sizeof(double),
              "a 2-D point is laid out as its two doubles");
static_assert(sizeof(EpTypes::Point) == sizeof(qvl_CoordPoint), "a point of the servers is a point here");

/// The points of `points`, in order.
qvl_Array<qvl_CoordPoint> fromIdl(const EpTypes::PointSeq &points);

/// The library's points into `out` (its length theirs), in order, as the
/// servers take them: one copy, into the sequence that is sent.
void toIdl(const qvl_Array<qvl_CoordPoint> &points, EpTypes::PointSeq &out);

/// The points of the point sequence (EpTypes::PointSeq, or Point2dSeq for
/// qvl_Point2d) that follows in `in`, read straight into a new array in
/// either byte order: 3-D points in one pass into kept memory, 2-D ones
/// (which copy themselves) value by value. None for an empty
/// sequence: a reader of many lists plans nothing for one that holds
/// nothing. A length the rest of the stream cannot hold throws
/// CORBA::MARSHAL before any memory is planned for it
/// (qvl_dataSequence::readLength).
template <class Point>
std::optional<qvl_Array<Point>> readList(cdrStream &in);

extern template std::optional<qvl_Array<qvl_CoordPoint>> readList<qvl_CoordPoint>(cdrStream &in);
extern template std::optional<qvl_Array<qvl_Point2d>> readList<qvl_Point2d>(cdrStream &in);

} // namespace qvl_points

#endif
