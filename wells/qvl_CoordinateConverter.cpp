#include "wells/qvl_CoordinateConverter.h"

#include "foundation/Failure.h"
#include "foundation/FreshArray.h"
#include "foundation/RemoteAccess.h"

qvl_Coordinate qvl_CoordinateConverter::makeQvlCoordinate(const EpCoordinateService::Coordinate &coordinate)
{
    return qvl_failure::run(QVL_SITE(qvl_CoordinateConverter, makeQvlCoordinate,
                                     "Couldn't convert the EpCoordinateService::Coordinate to qvl_Coordinate. "),
                            [&] {
                                const EpTypes::Point &point = coordinate.point;
                                return qvl_Coordinate(wrapOrNil<qvl_CoordSystem>(coordinate.cs.in()), point.x, point.y,
                                                      point.z);
                            });
}

qvl_CoordinateArray qvl_CoordinateConverter::makeQvlCoordinateArray(const EpCoordinateService::Coordinates &coordinates)
{
    return qvl_failure::run(QVL_SITE(qvl_CoordinateConverter, makeQvlCoordinateArray,
                                     "Couldn't convert the EpCoordinateService::Coordinates to qvl_CoordinateArray. "),
                            [&] {
                                const CORBA::ULong n = coordinates.points.length();
                                qvl_util::FreshArray<qvl_CoordPoint> points(n);
                                qvl_CoordPoint *to = points.elements();
                                for (CORBA::ULong i = 0; i < n; ++i) {
                                    const EpTypes::Point &from = coordinates.points[i];
                                    to[i] = qvl_CoordPoint(from.x, from.y, from.z);
                                }
                                return qvl_CoordinateArray(wrapOrNil<qvl_CoordSystem>(coordinates.cs.in()), points);
                            });
}
