// qvl_WellTypes: the depth and time kinds of well data, and depths and
// times that carry their kind.
#ifndef QVL_WELLTYPES_H
#define QVL_WELLTYPES_H

#include <qvl/qvl_Quantity.h>

/// Types only: no data, no functions.
namespace qvl_WellTypes {

/// What a depth is measured along, with the servers' numbers. The
/// underlying type is fixed, so any int is a valid value; conversions
/// refuse the numbers beyond the four.
enum DepthType : int { MD = 0, TVD = 1, TVDSS = 2, UNKNOWN_DEPTH = 3 };

/// What a time is, with the servers' numbers.
enum TimeType : int { ONE_WAY_TIME = 0, TWO_WAY_TIME = 1, UNKNOWN_TIME = 2 };

/// Depth values in one unit and their kind. A plain value: copies copy the
/// unit and share the values copy-on-write. Default construction takes the
/// dimensionless unit (see qvl_FloatQuantities) and MD.
struct Depths {
    qvl_FloatQuantities values;
    DepthType type = MD;
};

/// Time values in one unit and their kind, as Depths.
struct Times {
    qvl_FloatQuantities values;
    TimeType type = ONE_WAY_TIME;
};

} // namespace qvl_WellTypes

#endif
