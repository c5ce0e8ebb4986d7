#include "core/wire/PointValues.h"

#include "foundation/FreshArray.h"

#include <cstring>

namespace qvl_points {

qvl_Array<qvl_CoordPoint> fromIdl(const EpTypes::PointSeq &points)
{
    const CORBA::ULong n = points.length();
    qvl_util::FreshArray<qvl_CoordPoint> result = qvl_util::FreshArray<qvl_CoordPoint>::kept(n);
    if (n != 0)
        std::memcpy(static_cast<void *>(result.elements()), points.get_buffer(),
                    std::size_t(n) * sizeof(qvl_CoordPoint));
    return result;
}

EpTypes::PointSeq toIdl(const qvl_Array<qvl_CoordPoint> &points)
{
    const CORBA::ULong n = points.size();
    EpTypes::PointSeq result(n);
    result.length(n);
    if (n != 0)
        std::memcpy(static_cast<void *>(result.get_buffer()), qvl_util::elementsOf(points),
                    std::size_t(n) * sizeof(qvl_CoordPoint));
    return result;
}

} // namespace qvl_points
