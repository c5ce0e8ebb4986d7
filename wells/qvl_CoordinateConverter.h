// Coordinates the servers send, as the library's coordinates.
#ifndef QVL_WELLS_COORDINATECONVERTER_H
#define QVL_WELLS_COORDINATECONVERTER_H

#include <qvl/qvl_Coordinate.h>
#include <qvl/qvl_CoordinateArray.h>

#include <EpCoordinateService.hh>

/// A nil system is no error: the result then has a nil system. Failures
/// throw qvl_SystemException (qvl_UserException) with the member's message,
/// the cause chained.
class qvl_CoordinateConverter {
public:
    /// The point in its system (the system holding a reference of its own).
    static qvl_Coordinate makeQvlCoordinate(const EpCoordinateService::Coordinate &coordinate);
    /// The points, in order, in their system.
    static qvl_CoordinateArray makeQvlCoordinateArray(const EpCoordinateService::Coordinates &coordinates);
};

#endif
