/*
 * Moves points between the servers' sequences and library arrays as single block copies, and reads
 * point lists straight out of a reply stream. fromIdl and toIdl rely on the header's layout
 * assertions to copy n times sizeof(qvl_CoordPoint) bytes in one memcpy. readList checks the
 * claimed length with readLength before any array is made. Trivially copyable points are then
 * filled with one double-array unmarshal, and other points coordinate by coordinate. The two
 * explicit instantiations back the header's extern declarations.
 */
#include "core/wire/PointValues.h"

#include "core/wire/ReplySamples.h"
#include "foundation/FreshArray.h"

#include <cstring>

namespace qvl_points {

qvl_Array<qvl_CoordPoint> fromIdl(const EpTypes::PointSeq &points)
{
    const CORBA::ULong n = points.length();
    qvl_util::FreshArray<qvl_CoordPoint> result = qvl_util::FreshArray<qvl_CoordPoint>::kept(n);
    // The copy is skipped for an empty sequence, so memcpy is never handed a buffer that need not
    // point anywhere.
    if (n != 0)
        std::memcpy(static_cast<void *>(result.elements()), points.get_buffer(),
                    std::size_t(n) * sizeof(qvl_CoordPoint));
    return result;
}

void toIdl(const qvl_Array<qvl_CoordPoint> &points, EpTypes::PointSeq &out)
{
    const CORBA::ULong n = points.size();
    // The length is set before the copy so that the buffer holds n points; 4 points then take 96
    // bytes.
    out.length(n);
    if (n != 0)
        std::memcpy(static_cast<void *>(out.get_buffer()), qvl_util::elementsOf(points),
                    std::size_t(n) * sizeof(qvl_CoordPoint));
}

template <class Point>
std::optional<qvl_Array<Point>> readList(cdrStream &in)
{
    // With 3-D points at 24 bytes each, a count of 1000 needs 24000 bytes left in the stream, or
    // MARSHAL is thrown here.
    const CORBA::ULong n = qvl_dataSequence::readLength(in, sizeof(Point), omni::ALIGN_8);
    if (n == 0)
        return std::nullopt;
    if constexpr (std::is_trivially_copyable<Point>::value) {
        qvl_util::FreshArray<Point> points = qvl_util::FreshArray<Point>::kept(n);
        // The doubles in one pass: the ORB swaps them when the stream is of
        // the other byte order.
        constexpr int doubles = sizeof(Point) / sizeof(CORBA::Double);
        // The count is in doubles, not points: 10 three-dimensional points unmarshal as 30
        // doubles.
        in.unmarshalArrayDouble(reinterpret_cast<CORBA::Double *>(points.elements()), static_cast<int>(n) * doubles);
        return qvl_Array<Point>(points);
    } else {
        qvl_util::FreshArray<Point> points(n);
        Point *at = points.elements();
        for (CORBA::ULong i = 0; i < n; ++i) {
            // Each coordinate goes through its own unmarshal, x before y, as they lie in the
            // stream.
            at[i].x <<= in;
            at[i].y <<= in;
        }
        return qvl_Array<Point>(points);
    }
}

template std::optional<qvl_Array<qvl_CoordPoint>> readList<qvl_CoordPoint>(cdrStream &in);
template std::optional<qvl_Array<qvl_Point2d>> readList<qvl_Point2d>(cdrStream &in);

} // namespace qvl_points
