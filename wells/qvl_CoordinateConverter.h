// Coordinates the servers send, as the library's coordinates.
#ifndef QVL_WELLS_COORDINATECONVERTER_H
#define QVL_WELLS_COORDINATECONVERTER_H

#include <qvl/qvl_Array.h>
#include <qvl/qvl_Coordinate.h>
#include <qvl/qvl_CoordinateArray.h>

#include <EpCoordinateService.hh>
#include <EpTypes.hh>

/// The coordinates of a reply, read straight from the reply's stream (a
/// direct call, foundation/DirectCall.h): the points decoded in one pass into
/// kept memory (foundation/FreshArray.h), the array the result hands out.
struct qvl_ReceivedCoordinates {
    /// Reads one EpCoordinateService::Coordinates. A point count beyond the
    /// rest of the reply throws CORBA::MARSHAL before any memory is planned
    /// for it; nothing else is thrown but CORBA system exceptions.
    void read(cdrStream &in);

    EpCoordinateService::System_var cs;
    qvl_Array<qvl_CoordPoint> points;
};

/// A nil system is no error: the result then has a nil system. Failures
/// throw qvl_SystemException (qvl_UserException) with the member's message,
/// the cause chained.
class qvl_CoordinateConverter {
public:
    /// The point in its system (the system holding a reference of its own).
    static qvl_Coordinate makeQvlCoordinate(const EpCoordinateService::Coordinate &coordinate);
    /// The points, in order, in their system.
    static qvl_CoordinateArray makeQvlCoordinateArray(const EpCoordinateService::Coordinates &coordinates);
    /// The same of coordinates read straight from a reply: the points are
    /// handed out where they landed, no copy.
    static qvl_CoordinateArray makeQvlCoordinateArray(const qvl_ReceivedCoordinates &coordinates);

    /// The elements as floats, in order, by the data quantities' element
    /// rule (BYTE_TYPE signed, UBYTE_TYPE unsigned, doubles rounded), in one
    /// pass. A discriminator that names no element type fails with
    /// "Unsupported data type" chained.
    static qvl_Array<float> makeQvlFloatArray(const EpTypes::DataSequence &sequence);
    /// A FLOAT_TYPE sequence holding a copy of `values` (one block copy).
    static EpTypes::DataSequence makeDataSequence(const qvl_Array<float> &values);
};

#endif
