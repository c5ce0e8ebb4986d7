/*
 * Converts coordinate and float data between the servers' IDL types and the library's arrays. Each
 * conversion runs its work in a lambda inside qvl_failure::run, whose site carries the member's
 * message, so a failure in the lambda surfaces under that message. The system reference is wrapped
 * through wrapOrNil, so a nil system gives a result with a nil system rather than an error.
 * Coordinates that qvl_ReceivedCoordinates::read took from a reply reach the second
 * makeQvlCoordinateArray already decoded.
 */
#include "wells/qvl_CoordinateConverter.h"

#include "core/wire/PointValues.h"
#include "core/wire/qvl_DataQuantityConverter.h"
#include "foundation/Failure.h"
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

namespace {

// Shared by both makeQvlCoordinateArray overloads, so their failures read alike.
const char *const kCoordinatesFailure =
    "Couldn't convert the EpCoordinateService::Coordinates to qvl_CoordinateArray. ";

} // namespace

qvl_CoordinateArray qvl_CoordinateConverter::makeQvlCoordinateArray(const EpCoordinateService::Coordinates &coordinates)
{
    return qvl_failure::run(QVL_SITE(qvl_CoordinateConverter, makeQvlCoordinateArray, kCoordinatesFailure), [&] {
        return qvl_CoordinateArray(wrapOrNil<qvl_CoordSystem>(coordinates.cs.in()),
                                   qvl_points::fromIdl(coordinates.points));
    });
}

qvl_CoordinateArray qvl_CoordinateConverter::makeQvlCoordinateArray(const qvl_ReceivedCoordinates &coordinates)
{
    return qvl_failure::run(QVL_SITE(qvl_CoordinateConverter, makeQvlCoordinateArray, kCoordinatesFailure), [&] {
        // Unlike the IDL overload, this one has no qvl_points::fromIdl pass, because the points
        // were decoded while the reply was read.
        return qvl_CoordinateArray(wrapOrNil<qvl_CoordSystem>(coordinates.cs.in()), coordinates.points);
    });
}

void qvl_ReceivedCoordinates::read(cdrStream &in)
{
    // The system reference is read before the point list, in the order the two fields come in the
    // stream; swapping these reads would misread both.
    cs = EpCoordinateService::System_Helper::unmarshalObjRef(in);
    // When readList yields no list, points becomes an empty array rather than staying unset.
    points = qvl_points::readList<qvl_CoordPoint>(in).value_or(qvl_Array<qvl_CoordPoint>());
}

qvl_Array<float> qvl_CoordinateConverter::makeQvlFloatArray(const EpTypes::DataSequence &sequence)
{
    return qvl_failure::run(QVL_SITE(qvl_CoordinateConverter, makeQvlFloatArray,
                                     "Couldn't convert the EpTypes::DataSequence to qvl_FloatArray. "),
                            [&] {
                                qvl_Array<float> floats;
                                // A false from read is turned into an exception here, so that the
                                // site's message wraps it like any other failure.
                                if (!qvl_floatElements::read(sequence, floats))
                                    throw qvl_SystemException("Unsupported data type");
                                return floats;
                            });
}

EpTypes::DataSequence qvl_CoordinateConverter::makeDataSequence(const qvl_Array<float> &values)
{
    return qvl_failure::run(QVL_SITE(qvl_CoordinateConverter, makeDataSequence,
                                     "Couldn't convert the qvl_FloatArray to EpTypes::DataSequence. "),
                            [&] {
                                EpTypes::DataSequence sequence;
                                qvl_floatElements::write(sequence, values);
                                return sequence;
                            });
}
