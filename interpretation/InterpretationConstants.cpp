// The constants of the interpretation family, made when the library loads
// in this order (one source, so the order holds) and destroyed in reverse.
#include <qvl/qvl_FaultPolylineSet.h>
#include <qvl/qvl_GeologicFault.h>
#include <qvl/qvl_GeologicFeature.h>
#include <qvl/qvl_Horizon.h>
#include <qvl/qvl_InterpretationTypes.h>
#include <qvl/qvl_PolylineSetShape.h>

const qvl_cppUtil::String qvl_Feature::FEATURE_KIND("Feature");
const qvl_cppUtil::String qvl_GeologicFault::FEATURE_KIND("GeologicFault");
const qvl_cppUtil::String qvl_GeologicFeature::FEATURE_KIND("GeologicFeature");
const qvl_cppUtil::String qvl_Horizon::FEATURE_KIND("Horizon");
const qvl_cppUtil::String qvl_InterpretationTypes::SEISMIC_GEOMETRY_KIND("SeismicGeometry");
const qvl_cppUtil::String qvl_InterpretationTypes::PRIMARY_TIME_PROPERTY_TYPE("Time");
const qvl_cppUtil::String qvl_InterpretationTypes::PRIMARY_DEPTH_PROPERTY_TYPE("Depth");
const qvl_cppUtil::String qvl_FaultSegment::AXIS_NAME_KIND("AxisName");
const qvl_cppUtil::String qvl_FaultSegment::AXIS_INDEX_KIND("AxisIndex");
const qvl_cppUtil::String qvl_PolylineSetShape::SHAPE_TYPE("PolylineSet");
