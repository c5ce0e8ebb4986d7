// Coordinate-system parameters between their library form and the
// coordinate service's: text, double and integer values as the string,
// double and long members of the service's parameter union.
#ifndef QVL_CORE_COORDPARAMETERS_H
#define QVL_CORE_COORDPARAMETERS_H

#include <qvl/qvl_Array.h>
#include <qvl/qvl_CoordSystemParameter.h>

#include <EpCoordinateService.hh>

namespace qvl_coord {

/// One entry per parameter, in order; the caller owns the sequence.
EpCoordinateService::ParameterSeq *toIdl(const qvl_Array<qvl_CoordSystemParameter> &parameters);

/// `entry` as a library parameter; false, leaving `parameter` as it was,
/// when the entry's value is of no kind the library knows.
bool fromIdl(const EpCoordinateService::Parameter &entry, qvl_CoordSystemParameter &parameter);

} // namespace qvl_coord

#endif
