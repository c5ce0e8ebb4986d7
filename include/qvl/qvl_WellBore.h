// qvl_WellBore: one bore of a well.
#ifndef QVL_WELLBORE_H
#define QVL_WELLBORE_H

#include <qvl/Export.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Entity.h>
#include <qvl/qvl_Quantity.h>

/// A well bore: a persistent entity (qvl_Entity) of a well.
///
/// Nothing is cached: every member asks the server. Copies hold their own
/// reference (see QVL_REMOTE_CLASS).
class QVL_API qvl_WellBore : public qvl_Entity {
    QVL_ENTITY_CLASS(qvl_WellBore)
public:
    /// Which bottom hole the total depth refers to, with the servers'
    /// numbers. The underlying type is fixed, so any int is a valid value;
    /// the bore refuses the numbers beyond the four.
    enum TotalDepthReference : int {
        TOTAL_DEPTH = 0,
        DRILLERS_TOTAL_DEPTH = 1,
        LOGGERS_TOTAL_DEPTH = 2,
        UNKNOWN_TOTAL_DEPTH_REFERENCE = 3
    };

    /// The datum depths are measured from, with the servers' numbers.
    enum WellDepthDatum : int {
        KELLY_BUSHING = 0,
        GROUND_LEVEL = 1,
        DERRICK_FLOOR = 2,
        ROTARY_TABLE = 3,
        SEA_LEVEL = 4,
        BORE_SURFACE = 5,
        UNKNOWN_WELL_DEPTH_DATUM = 6
    };

    /// How the path's geometry was computed, with the servers' numbers. The
    /// servers' balanced tangential method (2) has no member: a bore
    /// computed so cannot report its method.
    enum CalculationMethod : int {
        RADIUS_OF_CURVATURE = 0,
        MINIMUM_CURVATURE = 1,
        AVERAGE_ANGLE = 3,
        TANGENTIAL = 4,
        UNKNOWN_CALCULATION_METHOD = 5
    };

    /// The coordinate system a path is given in, with the servers' numbers.
    enum PathType : int { REGION_XYD = 0, REGION_XYT = 1, LOCAL_XY_TVD = 2, LOCAL_DXDY_MD = 3, LOCAL_DXDY_TVD = 4 };

    /// The stations of a bore's path: offsets, true vertical and measured
    /// depths and times, each column in one unit. A plain value; default
    /// construction gives five empty columns in the dimensionless unit (see
    /// qvl_FloatQuantities).
    struct PathData {
        qvl_FloatQuantities xoffset;
        qvl_FloatQuantities yoffset;
        qvl_FloatQuantities tvd;
        qvl_FloatQuantities md;
        qvl_FloatQuantities time;
    };
};

extern template class QVL_API qvl_Array<qvl_WellBore>;

#endif
