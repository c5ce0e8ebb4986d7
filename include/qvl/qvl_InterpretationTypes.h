// The interpretation family's shared values: the domains and pick
// references of interpretations, the origin keys and constants, and the
// static helpers over representations and the project's factories.
#ifndef QVL_INTERPRETATIONTYPES_H
#define QVL_INTERPRETATIONTYPES_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_SeismicGeometry.h>

class qvl_FeatureRepresentation;
class qvl_Project;

/// The vertical domain an earth model or a representation is interpreted
/// in. The servers' domains map onto it one way: time and depth to
/// themselves, every other value to the unspecified domain.
enum qvl_InterpretationDomain {
    QVL_TIME_INTERP_DOMAIN = 0,
    QVL_DEPTH_INTERP_DOMAIN = 1,
    QVL_UNSPECIFIED_INTERP_DOMAIN = 2
};

/// Where on a seismic event a horizon was picked. The servers' references
/// map onto it both ways: 0 to 5 to themselves, every other value to the
/// unknown reference.
enum qvl_HorizonPickReference {
    QVL_PEAK_PICK_REF = 0,
    QVL_TROUGH_PICK_REF = 1,
    QVL_CROSSING_POS_OVER_NEG_PICK_REF = 2,
    QVL_CROSSING_NEG_OVER_POS_PICK_REF = 3,
    QVL_CROSSING_UNSPECIFIED_PICK_REF = 4,
    QVL_VARYING_PICK_REF = 5,
    QVL_UNKNOWN_PICK_REF = 6
};

extern template class QVL_API qvl_Array<qvl_InterpretationDomain>;
extern template class QVL_API qvl_Array<qvl_HorizonPickReference>;

/// The origins of representations and the texts they are keyed by.
///
/// An origin is a qvl_Array<qvl_StringPair>, one (key, value) pair per
/// property, in order. Three keys are understood: SEISMIC_GEOMETRY_KIND
/// (the value is the data-key text of a seismic geometry),
/// qvl_FaultSegment::AXIS_NAME_KIND (the name of the axis picked along) and
/// qvl_FaultSegment::AXIS_INDEX_KIND (the index along it, decimal text);
/// pairs with other keys are not sent. An "AxisIndex" text is read as a C
/// integer is (leading blanks, a sign, digits up to the first other
/// character; none gives 0); one beyond 32 bits fails the call that sends it.
/// A number read back is written in its exact digits when it is integral.
class QVL_API qvl_InterpretationTypes {
public:
    /// "SeismicGeometry".
    static const qvl_cppUtil::String SEISMIC_GEOMETRY_KIND;
    /// "Time": the type of the primary property of a time interpretation.
    static const qvl_cppUtil::String PRIMARY_TIME_PROPERTY_TYPE;
    /// "Depth": the same in depth.
    static const qvl_cppUtil::String PRIMARY_DEPTH_PROPERTY_TYPE;

    /// The 3-D surveys the representation's "SeismicGeometry" origins name,
    /// in their order; geometries of other kinds (2-D lines) are left out.
    /// Empty, without a request, for a nil representation. Each origin costs
    /// the representation's session and a data-key conversion; the failures
    /// of those calls and of getOrigins pass as they are thrown.
    static qvl_Array<qvl_SeismicGeometry3d>
    getSeismicGeometry3dOrigins(const qvl_FeatureRepresentation &representation);

    qvl_InterpretationTypes &operator=(const qvl_InterpretationTypes &) { return *this; }
};

/// What a project's data server supports for new interpretation data.
class QVL_API qvl_InterpretationMetadata {
public:
    /// The shape-property types the horizon-grid factory of the project's
    /// data server supports, in its order; empty when the factory found is
    /// of another kind. A nil project throws qvl_UserException "Could not
    /// get horizonGrid2dShapePropertyTypes from NewHorizonGrid2dFactory. "
    /// with the trace entry "qvl_Project input parameter is nil. " before any
    /// request; any other failure (no factory at all included) throws under
    /// that message, the cause chained or named in the trace.
    static qvl_Array<qvl_cppUtil::String> horizonGrid2dShapePropertyTypes(const qvl_Project &project);

    qvl_InterpretationMetadata &operator=(const qvl_InterpretationMetadata &) { return *this; }
};

#endif
