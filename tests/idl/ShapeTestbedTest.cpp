// The EpShape stubs against the testbed's shapes (shape_fixture.json): one
// round trip per operation, the values and journal entries that the shape
// wrappers will rely on, windows and accessors, polylines with server
// ids, how exceptions arrive, narrowing, and the control interface's
// shape additions (accessor counts, tampered replies, the any echo).
#include <EpCoordinateService.hh>
#include <EpDataStore.hh>
#include <EpShape.hh>
#include <EpTypes.hh>
#include <EpTypesService.hh>
#include <EpUnitOfMeasureService.hh>

// After the stubs, whose exceptions its tables put into anys (see there).
#include "tests/support/InjectionTable.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace qvl_idl_test {
namespace {
namespace shape_testbed_test {

using EpShape::Grid2dDataOrder;

EpUnitOfMeasureService::Unit_ptr noUnit()
{
    return EpUnitOfMeasureService::Unit::_nil();
}
EpTypesService::DataTypeConverter_ptr noConverter()
{
    return EpTypesService::DataTypeConverter::_nil();
}
EpCoordinateService::System_ptr noSystem()
{
    return EpCoordinateService::System::_nil();
}

EpShape::Grid2d_var grid(const char *name = "depthGrid")
{
    return served<EpShape::Grid2d>(name);
}
EpShape::PolylineSet_var faults()
{
    return served<EpShape::PolylineSet>("faults");
}
EpShape::SplitNodeGrid3d_var snGrid()
{
    return served<EpShape::SplitNodeGrid3d>("snGrid");
}
EpShape::QuadMesh_var mesh()
{
    return served<EpShape::QuadMesh>("mesh");
}
EpShape::SubsetGrid2dAccessor_var window()
{
    return grid()->createSubsetGridAccessor(EpTypes::ULongRange{0, 2}, EpTypes::ULongRange{0, 1}, 1, 1);
}

template <class Factory>
typename Factory::_var_type factory(const char *kind)
{
    EpShape::SplitNodeGrid3dAccessorFactory_var any = snGrid()->getGeometryAccessorFactory(kind);
    return Factory::_narrow(any.in());
}
EpShape::PlanarSNGrid3dAccessor_var planar()
{
    return factory<EpShape::PlanarSNGrid3dAccessorFactory>("planar")->createDefaultKPlane();
}
EpShape::LineSetSNGrid3dAccessor_var lineSet()
{
    return factory<EpShape::LineSetSplitNodeGrid3dAccessorFactory>("lineSet")->create(EpTypes::I_AXIS, EpTypes::J_AXIS);
}
EpShape::PointSetSNGrid3dAccessor_var pointSet()
{
    return factory<EpShape::PointSetSplitNodeGrid3dAccessorFactory>("pointSet")->create();
}
EpShape::Grid3dCellPropertyAccessor_var cellAccessor()
{
    return snGrid()->getCellPropertyAccessor();
}

EpTypes::DataValue floatValue(float value)
{
    EpTypes::DataValue result;
    result.floatValue(value);
    return result;
}

EpTypes::DataSequence doubles(std::initializer_list<double> values)
{
    EpTypes::DataSequence result;
    result.doubleValues(sequenceOf<DosTypes::DoubleSeq>(values));
    return result;
}

EpShape::Grid2dNodeSeq nodes(std::initializer_list<EpShape::Grid2dNode> list)
{
    return sequenceOf<EpShape::Grid2dNodeSeq>(list);
}

EpShape::Grid3dCornerNodeSeq corners()
{
    EpShape::Grid3dCornerNodeSeq result;
    result.length(1);
    result[0].index = EpShape::Grid3dNode{1, 1, 1};
    result[0].corner = 7;
    return result;
}

EpDataStore::StoreException storeFailure(const char *reason, const char *detail)
{
    EpDataStore::StoreException failure;
    failure.reason = reason;
    failure.detail = detail;
    return failure;
}

EpShape::PolylineIdSeq ids(std::initializer_list<const char *> texts)
{
    return sequenceOf<EpShape::PolylineIdSeq>(texts);
}

EpShape::CurveType curve(const char *name)
{
    EpShape::CurveType type;
    type.name = name;
    return type;
}

std::vector<double> values(const EpTypes::DataSequence &data)
{
    std::vector<double> result;
    switch (data._d()) {
    case EpTypes::FLOAT_TYPE:
        for (CORBA::ULong i = 0; i < data.floatValues().length(); ++i)
            result.push_back(data.floatValues()[i]);
        break;
    case EpTypes::DOUBLE_TYPE:
        for (CORBA::ULong i = 0; i < data.doubleValues().length(); ++i)
            result.push_back(data.doubleValues()[i]);
        break;
    default:
        ADD_FAILURE() << "values of data type " << data._d();
    }
    return result;
}

// ---- One round trip per operation ----

const RoundTrip roundTrips[] = {
    // BaseShape
    {"ShapeType", "depthGrid", "_get_shapeType", [] { CORBA::String_var t = grid()->shapeType(); }},
    {"GetName", "depthGrid", "getName", [] { CORBA::String_var t = grid()->getName(); }},
    {"SetName", "depthGrid", "setName", [] { grid()->setName("Renamed"); }},
    {"GetCoordinateSystem", "depthGrid", "getCoordinateSystem",
     [] { EpCoordinateService::System_var cs = grid()->getCoordinateSystem(); }},
    {"GetExtent", "depthGrid", "getExtent", [] { EpTypes::PointSeq_var p = grid()->getExtent(noSystem()); }},
    {"GetDataExtent", "depthGrid", "getDataExtent",
     [] { EpTypes::PointSeq_var p = grid()->getDataExtent("Z", noSystem()); }},
    {"GetDataType", "depthGrid", "getDataType", [] { grid()->getDataType("Z"); }},
    {"GetShapeProperty", "depthGrid", "getShapeProperty",
     [] { EpShape::ShapeProperty_var p = grid()->getShapeProperty("Z"); }},
    {"GetAllShapeProperties", "depthGrid", "getAllShapeProperties",
     [] { EpShape::ShapePropertySeq_var p = grid()->getAllShapeProperties(); }},
    {"GetShapePropertyTypes", "depthGrid", "getShapePropertyTypes",
     [] { DosTypes::StringSeq_var t = grid()->getShapePropertyTypes(); }},
    {"GetShapeProperties", "depthGrid", "getShapeProperties",
     [] { EpShape::ShapePropertySeq_var p = grid()->getShapeProperties("Depth"); }},
    {"CreateShapeProperty", "depthGrid", "createShapeProperty",
     [] { EpShape::ShapeProperty_var p = grid()->createShapeProperty("New", "Amplitude", floatValue(-1), noUnit()); }},
    {"UpdateShapeProperty", "depthGrid", "updateShapeProperty",
     [] {
         EpShape::ShapeProperty_var p = grid()->getShapeProperty("Amp");
         EpShape::ShapeProperty_var q = grid()->updateShapeProperty("Amp", p.in());
     }},
    {"DeleteShapeProperty", "depthGrid", "deleteShapeProperty", [] { grid()->deleteShapeProperty("Old"); }},
    {"CalculateStatistics", "depthGrid", "calculateStatistics",
     [] { EpShape::PropertyStatistics_var s = grid()->calculateStatistics("Z"); }},
    {"GetPropertyLastModifiedDate", "depthGrid", "getPropertyLastModifiedDate",
     [] { CORBA::String_var d = grid()->getPropertyLastModifiedDate("Z"); }},
    {"GetPropertyNoteTags", "depthGrid", "getPropertyNoteTags",
     [] { DosTypes::StringSeq_var t = grid()->getPropertyNoteTags("Z"); }},
    {"GetPropertyNotes", "depthGrid", "getPropertyNotes",
     [] { CORBA::String_var n = grid()->getPropertyNotes("Z", "qc"); }},
    {"SetPropertyNotes", "depthGrid", "setPropertyNotes", [] { grid()->setPropertyNotes("Z", "qc", "redone"); }},
    {"GetPropertyAliases", "depthGrid", "getPropertyAliases",
     [] { DosTypes::StringSeq_var a = grid()->getPropertyAliases(stringSeq({"Z"})); }},
    // Accessor
    {"AccessorShape", "", "_get_shape", [] { EpShape::BaseShape_var s = window()->shape(); }},
    {"AccessorDestroy", "", "destroy", [] { window()->destroy(); }},
    // Grid2d
    {"GetDimension", "depthGrid", "getDimension",
     [] {
         CORBA::ULong rows = 0, columns = 0;
         grid()->getDimension(rows, columns);
     }},
    {"GetPrimaryZPropertyName", "depthGrid", "getPrimaryZPropertyName",
     [] { CORBA::String_var n = grid()->getPrimaryZPropertyName(); }},
    {"GetGridOrder", "depthGrid", "getGridOrder", [] { grid()->getGridOrder(); }},
    {"GetNullValue", "depthGrid", "getNullValue",
     [] { grid()->getNullValue("Z", EpTypes::FLOAT_TYPE, noConverter(), noUnit()); }},
    {"GetValues", "depthGrid", "getValues",
     [] {
         EpShape::Grid2dValues_var v =
             grid()->getValues("Z", EpShape::ROW_COLUMN, noUnit(), EpTypes::FLOAT_TYPE, noConverter());
     }},
    {"SetValues", "depthGrid", "setValues",
     [] {
         EpShape::Grid2dValues values;
         values.order = EpShape::ROW_COLUMN;
         values.numRows = 3;
         values.numColumns = 2;
         values.data = doubles({1, 2, 3, 4, 5, 6});
         values.nullValue = floatValue(-999.25f);
         grid()->setValues("Z", values, noUnit(), noConverter());
     }},
    {"GetValuesByRowColumn", "depthGrid", "getValuesByRowColumn",
     [] {
         EpTypes::DataSequence_var v =
             grid()->getValuesByRowColumn("Z", EpShape::ROW_AXIS, 1, noUnit(), EpTypes::DOUBLE_TYPE, noConverter());
     }},
    {"SetValuesByRowColumn", "depthGrid", "setValuesByRowColumn",
     [] {
         grid()->setValuesByRowColumn("Z", EpShape::COLUMN_AXIS, 0, doubles({1, 2, 3}), noUnit(), noConverter());
     }},
    {"GetValuesByNodes", "depthGrid", "getValuesByNodes",
     [] {
         EpTypes::DataSequence_var v =
             grid()->getValuesByNodes("Z", nodes({{0, 1}}), noUnit(), EpTypes::DOUBLE_TYPE, noConverter());
     }},
    {"SetValuesByNodes", "depthGrid", "setValuesByNodes",
     [] {
         grid()->setValuesByNodes("Z", nodes({{0, 1}}), doubles({7}), noUnit(), noConverter());
     }},
    {"GetNonNullValues", "depthGrid", "getNonNullValues",
     [] { EpTypes::PointSeq_var p = grid()->getNonNullValues("Z", noSystem()); }},
    {"GetLocations", "depthGrid", "getLocations",
     [] { EpShape::Grid2dLocations_var l = grid()->getLocations(EpShape::COLUMN_ROW, noSystem()); }},
    {"GetLocationsByRowColumn", "depthGrid", "getLocationsByRowColumn",
     [] { EpTypes::Point2dSeq_var l = grid()->getLocationsByRowColumn(EpShape::ROW_AXIS, 2, noSystem()); }},
    {"GetLocationsByNodes", "depthGrid", "getLocationsByNodes",
     [] {
         EpTypes::Point2dSeq_var l = grid()->getLocationsByNodes(nodes({{2, 1}}), noSystem());
     }},
    {"ConvertToGridRange", "depthGrid", "convertToGridRange",
     [] {
         EpShape::SpatialExtent2d extent;
         extent.min = EpTypes::Point2d{500, 100};
         extent.max = EpTypes::Point2d{525, 112.5};
         EpTypes::ULongRange rows, columns;
         grid()->convertToGridRange(extent, rows, columns);
     }},
    {"ConvertToNodes", "depthGrid", "convertToNodes",
     [] {
         EpShape::Grid2dNodeSeq_var n =
             grid()->convertToNodes(sequenceOf<EpTypes::Point2dSeq>({EpTypes::Point2d{525, 112}}), noSystem(), true);
     }},
    {"CreateSubsetGridAccessor", "depthGrid", "createSubsetGridAccessor",
     [] { EpShape::SubsetGrid2dAccessor_var a = window(); }},
    // SubsetGrid2dAccessor
    {"RowDecimationFactor", "", "_get_rowDecimationFactor", [] { window()->rowDecimationFactor(); }},
    {"ColumnDecimationFactor", "", "_get_columnDecimationFactor", [] { window()->columnDecimationFactor(); }},
    {"GetSubsetDimension", "", "getSubsetDimension",
     [] {
         EpTypes::ULongRange rows, columns;
         window()->getSubsetDimension(rows, columns);
     }},
    // PolylineSet
    {"SupportedPolylineTypes", "faults", "_get_supportedPolylineTypes",
     [] { DosTypes::StringSeq_var t = faults()->supportedPolylineTypes(); }},
    {"GetNumPolylines", "faults", "getNumPolylines", [] { faults()->getNumPolylines(); }},
    {"GetPolylineIds", "faults", "getPolylineIds", [] { EpShape::PolylineIdSeq_var i = faults()->getPolylineIds(); }},
    {"GetPolylinesByIds", "faults", "getPolylinesByIds",
     [] { EpShape::PolylineDataSeq_var p = faults()->getPolylinesByIds(ids({"pl-1"}), noSystem()); }},
    {"GetPolylines", "faults", "getPolylines",
     [] { EpShape::PolylineDataSeq_var p = faults()->getPolylines(noSystem()); }},
    {"GetPolylinesByIntersection", "faults", "getPolylinesByIntersection",
     [] {
         EpShape::SpatialExtent3d box;
         box.min = EpTypes::Point{0, 0, 0};
         box.max = EpTypes::Point{50, 50, 5000};
         EpShape::PolylineDataSeq_var p = faults()->getPolylinesByIntersection(box, noSystem());
     }},
    {"DeletePolylines", "faults", "deletePolylines", [] { faults()->deletePolylines(ids({"pl-2"})); }},
    {"AddPolylines", "faults", "addPolylines",
     [] { EpShape::PolylineIdSeq_var i = faults()->addPolylines(EpTypes::PointSeqSeq(), noSystem()); }},
    {"UpdatePolylines", "faults", "updatePolylines",
     [] { faults()->updatePolylines(EpShape::PolylineDataSeq(), noSystem()); }},
    {"GetPolylineTypes", "faults", "getPolylineTypes",
     [] { EpShape::CurveTypeSeq_var t = faults()->getPolylineTypes(ids({"pl-1"})); }},
    {"TransformTo", "faults", "transformTo",
     [] {
         EpShape::CurveSet_var s = faults()->transformTo(noSystem(), curve("Spline"), EpShape::CurveParameterSeq());
     }},
    {"TransformPolylinesTo", "faults", "transformPolylinesTo",
     [] {
         EpShape::CurveSet_var s =
             faults()->transformPolylinesTo(ids({"pl-3"}), noSystem(), curve("Spline"), EpShape::CurveParameterSeq());
     }},
    // SplitNodeGrid3d
    {"GetDimension3d", "snGrid", "getDimension",
     [] {
         CORBA::ULong i = 0, j = 0, k = 0;
         snGrid()->getDimension(i, j, k);
     }},
    {"ContainsSplitNodesInK", "snGrid", "containsSplitNodesInK", [] { snGrid()->containsSplitNodesInK(); }},
    {"GetNullGeometryRepresentation", "snGrid", "getNullGeometryRepresentation",
     [] { snGrid()->getNullGeometryRepresentation(); }},
    {"GetSupportedAssigmentType", "snGrid", "getSupportedAssigmentType",
     [] { EpShape::Grid3dPropertyAssignmentTypeSeq_var t = snGrid()->getSupportedAssigmentType(); }},
    {"CreateShapePropertyWithAssignmentType", "snGrid", "createShapePropertyWithAssignmentType",
     [] {
         EpShape::ShapeProperty_var p = snGrid()->createShapePropertyWithAssignmentType(
             "Perm", "Permeability", floatValue(-1), noUnit(), EpShape::PAT3D_NODE);
     }},
    {"GetAssignmentType", "snGrid", "getAssignmentType",
     [] { EpShape::Grid3dPropertyAssignmentTypeSeq_var t = snGrid()->getAssignmentType(stringSeq({"Porosity"})); }},
    {"GetCornerNodeTopology", "snGrid", "getCornerNodeTopology",
     [] { EpShape::Grid3dNodeSeqSeq_var t = snGrid()->getCornerNodeTopology(corners()); }},
    {"GetGeometryAccessorFactory", "snGrid", "getGeometryAccessorFactory",
     [] { EpShape::SplitNodeGrid3dAccessorFactory_var f = snGrid()->getGeometryAccessorFactory("pointSet"); }},
    {"GetPropertyAccessor", "snGrid", "getPropertyAccessor",
     [] { EpShape::Grid3dPropertyAccessor_var a = snGrid()->getPropertyAccessor(EpShape::PAT3D_NODE); }},
    {"GetCellPropertyAccessor", "snGrid", "getCellPropertyAccessor",
     [] { EpShape::Grid3dCellPropertyAccessor_var a = cellAccessor(); }},
    // Planar accessor and factory
    {"PlanarPlaneAxis", "", "_get_planeAxis", [] { planar()->planeAxis(); }},
    {"PlanarUAxis", "", "_get_uAxis", [] { planar()->uAxis(); }},
    {"PlanarVAxis", "", "_get_vAxis", [] { planar()->vAxis(); }},
    {"PlanarGetLocations", "", "getLocations",
     [] { EpShape::NodeGeometryGrid_var g = planar()->getLocations(0, EpShape::ROW_COLUMN, noSystem()); }},
    {"PlanarGetZValues", "", "getZValues",
     [] { EpShape::NodeZValuesGrid_var g = planar()->getZValues(1, EpShape::COLUMN_ROW, noSystem()); }},
    {"PlanarGetCellGeometrySlice", "", "getCellGeometrySlice",
     [] {
         EpShape::NodeGeometryGrid_var g =
             planar()->getCellGeometrySlice(0, EpShape::CF_IJ_2, EpShape::ROW_COLUMN, noSystem());
     }},
    {"PlanarGetCellSliceByBlocks", "", "getCellSliceByBlocks",
     [] { EpShape::CellBlockSet_var b = planar()->getCellSliceByBlocks(1, EpShape::ROW_COLUMN, noSystem()); }},
    {"PlanarGetCellSliceBySegments", "", "getCellSliceBySegments",
     [] { EpShape::GeometrySegmentSet_var s = planar()->getCellSliceBySegments(0, true, noSystem()); }},
    {"CreateDefaultIPlane", "", "createDefaultIPlane",
     [] {
         EpShape::PlanarSNGrid3dAccessor_var a =
             factory<EpShape::PlanarSNGrid3dAccessorFactory>("planar")->createDefaultIPlane();
     }},
    {"CreateDefaultJPlane", "", "createDefaultJPlane",
     [] {
         EpShape::PlanarSNGrid3dAccessor_var a =
             factory<EpShape::PlanarSNGrid3dAccessorFactory>("planar")->createDefaultJPlane();
     }},
    {"CreateDefaultKPlane", "", "createDefaultKPlane", [] { EpShape::PlanarSNGrid3dAccessor_var a = planar(); }},
    {"CreateAccessor", "", "createAccessor",
     [] {
         EpShape::PlanarSNGrid3dAccessor_var a =
             factory<EpShape::PlanarSNGrid3dAccessorFactory>("planar")->createAccessor(
                 EpTypes::GridAxisRange{EpTypes::J_AXIS, 0, 2}, EpTypes::GridAxisRange{EpTypes::K_AXIS, 1, 2},
                 EpTypes::I_AXIS);
     }},
    // Line-set accessor and factory
    {"LineSetCreate", "", "create", [] { EpShape::LineSetSNGrid3dAccessor_var a = lineSet(); }},
    {"LineSetUAxis", "", "_get_uAxis", [] { lineSet()->uAxis(); }},
    {"LineSetVAxis", "", "_get_vAxis", [] { lineSet()->vAxis(); }},
    {"LineSetGetLocations", "", "getLocations",
     [] {
         EpShape::LineGeometrySeq_var l =
             lineSet()->getLocations(sequenceOf<EpShape::Node2dSeq>({EpShape::Node2d{1, 2}}), noSystem());
     }},
    {"LineSetGetZValues", "", "getZValues",
     [] {
         EpShape::LineZValuesSeq_var l =
             lineSet()->getZValues(sequenceOf<EpShape::Node2dSeq>({EpShape::Node2d{0, 0}}), noSystem());
     }},
    // Point-set accessor and factory
    {"PointSetCreate", "", "create", [] { EpShape::PointSetSNGrid3dAccessor_var a = pointSet(); }},
    {"GetLocationsByCornerNodes", "", "getLocationsByCornerNodes",
     [] { EpTypes::PointSeq_var p = pointSet()->getLocationsByCornerNodes(corners(), noSystem()); }},
    {"GetLocationsByIJZ", "", "getLocationsByIJZ",
     [] {
         EpTypes::PointSeq_var p = pointSet()->getLocationsByIJZ(
             sequenceOf<EpShape::IJZIndexSeq>({EpShape::IJZIndex{1, 1, 1002.5}}), noSystem());
     }},
    {"GetZValuesByCornerNodes", "", "getZValuesByCornerNodes",
     [] { DosTypes::DoubleSeq_var z = pointSet()->getZValuesByCornerNodes(corners(), noSystem()); }},
    // Property accessors
    {"AssignmentType", "", "_get_assignmentType", [] { cellAccessor()->assignmentType(); }},
    {"GetPropertyValuesByPlane", "", "getPropertyValuesByPlane",
     [] {
         EpShape::Grid2dValues_var v = cellAccessor()->getPropertyValuesByPlane(
             "Porosity", EpTypes::K_AXIS, 1, EpShape::ROW_COLUMN, noUnit(), EpTypes::DOUBLE_TYPE, noConverter());
     }},
    {"SetPropertyValuesByPlane", "", "setPropertyValuesByPlane",
     [] {
         EpShape::Grid2dValues values;
         values.order = EpShape::ROW_COLUMN;
         values.numRows = 2;
         values.numColumns = 2;
         values.data = doubles({1, 2, 3, 4});
         values.nullValue = floatValue(-1);
         cellAccessor()->setPropertyValuesByPlane("Porosity", EpTypes::K_AXIS, 0, values, noUnit(), noConverter());
     }},
    {"GetPropertyValuesByCells", "", "getPropertyValuesByCells",
     [] {
         EpTypes::DataSequence_var v = cellAccessor()->getPropertyValuesByCells(
             "Porosity", sequenceOf<EpShape::Grid3dNodeSeq>({EpShape::Grid3dNode{1, 0, 1}}), noUnit(),
             EpTypes::DOUBLE_TYPE, noConverter());
     }},
    {"SetPropertyValuesByCells", "", "setPropertyValuesByCells",
     [] {
         cellAccessor()->setPropertyValuesByCells("Porosity",
                                                  sequenceOf<EpShape::Grid3dNodeSeq>({EpShape::Grid3dNode{1, 0, 1}}),
                                                  doubles({0.9}), noUnit(), noConverter());
     }},
    {"SetConstantPropertyValueByPlane", "", "setConstantPropertyValueByPlane",
     [] {
         cellAccessor()->setConstantPropertyValueByPlane("Porosity", EpTypes::I_AXIS, 1, floatValue(0.5f), noUnit(),
                                                         noConverter());
     }},
    {"GetPropertyMeshByPlane", "", "getPropertyMeshByPlane",
     [] {
         EpShape::QuadMeshFaceData_var m = cellAccessor()->getPropertyMeshByPlane(
             "Porosity", EpTypes::J_AXIS, 0, noUnit(), noSystem(), EpTypes::DOUBLE_TYPE, noConverter());
     }},
    // QuadMesh
    {"QuadMeshGetLocations", "mesh", "getLocations",
     [] { EpShape::GeometryQuadMeshData_var d = mesh()->getLocations(noSystem()); }},
    {"GetPropertyValuesOnFaces", "mesh", "getPropertyValuesOnFaces",
     [] {
         EpShape::QuadMeshFaceData_var d =
             mesh()->getPropertyValuesOnFaces("Sat", noUnit(), EpTypes::DOUBLE_TYPE, noConverter());
     }},
    {"GetPropertyValuesOnNodes", "mesh", "getPropertyValuesOnNodes",
     [] {
         EpShape::QuadMeshNodeData_var d =
             mesh()->getPropertyValuesOnNodes("Height", noUnit(), EpTypes::FLOAT_TYPE, noConverter());
     }},
};

class ShapeRoundTripTest : public RoundTripTest {};

TEST_P(ShapeRoundTripTest, ReachesTheServantAndComesBack)
{
    reachesTheServantAndComesBack();
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, ShapeRoundTripTest, testing::ValuesIn(roundTrips), caseName<RoundTrip>);

// ---- Base shapes ----

class ShapeTestbedTest : public IdlTest {};

TEST_F(ShapeTestbedTest, APropertyCarriesTypeUnitNullValueAndColour)
{
    EpShape::ShapeProperty_var z = grid()->getShapeProperty("Z");
    EXPECT_STREQ("Z", z->name.in());
    EXPECT_STREQ("Depth", z->type.in());
    EpUnitOfMeasureService::Unit_var metre = object<EpUnitOfMeasureService::Unit>("metre");
    EXPECT_TRUE(z->dataUnit->_is_equivalent(metre.in()));
    ASSERT_EQ(EpTypes::FLOAT_TYPE, z->nullValue._d());
    EXPECT_EQ(-999.25f, z->nullValue.floatValue());
    EXPECT_TRUE(z->shape->_is_equivalent(grid().in()));
    EXPECT_EQ(255, z->color.red);
    EXPECT_EQ(128, z->color.green);
    EXPECT_EQ(0, z->color.blue);
    EXPECT_EQ(EpTypes::FLOAT_TYPE, grid()->getDataType("Z"));

    EpShape::ShapePropertySeq_var all = grid()->getAllShapeProperties();
    ASSERT_EQ(3u, all->length());
    EXPECT_TRUE(CORBA::is_nil(all[1].dataUnit.in())); // Amp has no unit
    EXPECT_EQ(EpTypes::DOUBLE_TYPE, all[1].nullValue._d());
    DosTypes::StringSeq_var types = grid()->getShapePropertyTypes();
    EXPECT_EQ((Names{"Depth", "Amplitude"}), texts(types.in()));
    EpShape::ShapePropertySeq_var amplitudes = grid()->getShapeProperties("Amplitude");
    EXPECT_EQ(2u, amplitudes->length());

    CORBA::String_var name = grid()->getName();
    EXPECT_STREQ("Top reservoir depth", name.in());
    CORBA::String_var type = grid()->shapeType();
    EXPECT_STREQ("Grid2d", type.in());
    CORBA::String_var setType = faults()->shapeType();
    EXPECT_STREQ("PolylineSet", setType.in());
    EpCoordinateService::System_var cs = grid()->getCoordinateSystem();
    EpCoordinateService::System_var localDepth = object<EpCoordinateService::System>("localDepth");
    EXPECT_TRUE(cs->_is_equivalent(localDepth.in()));
}

TEST_F(ShapeTestbedTest, CreateUpdateAndDeleteShowWhatWasSentAndRefuseUnknownNames)
{
    EpShape::ShapeProperty_var created = grid()->createShapeProperty("New", "Amplitude", floatValue(-5.5f), noUnit());
    EXPECT_STREQ("New", created->name.in());
    EXPECT_TRUE(CORBA::is_nil(created->dataUnit.in()));
    EXPECT_EQ(-5.5f, created->nullValue.floatValue());
    EXPECT_EQ(ArgumentList({{"name", "New"},
                            {"type", "Amplitude"},
                            {"nullType", "FLOAT_TYPE"},
                            {"nullValue", "-5.500000"},
                            {"unit", "nil"}}),
              argumentList(only("depthGrid", "createShapeProperty")));
    // A new grid property has a value per node, all null.
    EpShape::PropertyStatistics_var empty = grid()->calculateStatistics("New");
    EXPECT_EQ(100.0f, empty->percentageNull);

    EXPECT_THROW(EpShape::ShapeProperty_var again =
                     grid()->createShapeProperty("New", "Amplitude", floatValue(0), noUnit()),
                 EpTypes::BadArgumentsException);

    EpShape::ShapeProperty definition;
    definition.name = "New2";
    definition.type = "Depth";
    definition.dataUnit = object<EpUnitOfMeasureService::Unit>("foot");
    definition.nullValue = floatValue(-1);
    definition.color = EpTypes::Color{1, 2, 3};
    EpShape::ShapeProperty_var updated = grid()->updateShapeProperty("New", definition);
    EXPECT_STREQ("New2", updated->name.in());
    const NamedArguments sent = namedArguments(only("depthGrid", "updateShapeProperty"));
    EXPECT_EQ("New", sent.at("property"));
    EXPECT_EQ("foot", sent.at("unit"));
    EXPECT_EQ("nil", sent.at("shape"));
    EXPECT_EQ("1,2,3", sent.at("color"));

    expectThrown([&] { EpShape::ShapeProperty_var none = grid()->updateShapeProperty("Ghost", definition); },
                 reason<EpTypes::BadArgumentsException>("The shape has no property 'Ghost'."));
    grid()->deleteShapeProperty("New2");
    expectThrown([] { grid()->deleteShapeProperty("New2"); },
                 reason<EpTypes::BadArgumentsException>("The shape has no property 'New2'."));
}

TEST_F(ShapeTestbedTest, StatisticsDatesNotesAndAliasesComeFromTheFixture)
{
    // 1000 + 10 r + c over three rows and two columns, (2, 1) null.
    EpShape::PropertyStatistics_var statistics = grid()->calculateStatistics("Z");
    EXPECT_STREQ("Z", statistics->propertyName.in());
    EXPECT_EQ(1000.0, statistics->min);
    EXPECT_EQ(1020.0, statistics->max);
    EXPECT_DOUBLE_EQ(1008.4, statistics->mean);
    EXPECT_NEAR(7.3376, statistics->standardDeviation, 1e-4); // of the population
    EXPECT_NEAR(100.0 / 6.0, statistics->percentageNull, 1e-4);

    const std::pair<const char *, const char *> dates[] = {
        {"Z", "2024-03-05 07:08:09 UTC"}, {"Amp", ""}, {"Old", "0000-00-00 00:00:00"}};
    for (const auto &date : dates) {
        CORBA::String_var text = grid()->getPropertyLastModifiedDate(date.first);
        EXPECT_STREQ(date.second, text.in()) << date.first;
    }

    DosTypes::StringSeq_var tags = grid()->getPropertyNoteTags("Z");
    EXPECT_EQ((Names{"origin", "qc"}), texts(tags.in()));
    grid()->setPropertyNotes("Z", "qc", "redone");
    CORBA::String_var notes = grid()->getPropertyNotes("Z", "qc");
    EXPECT_STREQ("redone", notes.in());
    DosTypes::StringSeq_var aliases = grid()->getPropertyAliases(stringSeq({"Z", "Amp"}));
    EXPECT_EQ((Names{"Depth (picked)", "Amp"}), texts(aliases.in()));
    EXPECT_THROW(DosTypes::StringSeq_var none = grid()->getPropertyAliases(stringSeq({"Z", "Ghost"})),
                 EpTypes::BadArgumentsException);
}

TEST_F(ShapeTestbedTest, ExtentsComeInTheShapesOwnSystemOnly)
{
    EpTypes::PointSeq_var extent = grid()->getExtent(noSystem());
    ASSERT_EQ(2u, extent->length());
    EXPECT_EQ(500.0, extent[0].x);
    EXPECT_EQ(100.0, extent[0].y);
    EXPECT_EQ(525.0, extent[1].x);
    EXPECT_EQ(125.0, extent[1].y);
    EpTypes::PointSeq_var data = grid()->getDataExtent("Z", object<EpCoordinateService::System>("localDepth"));
    ASSERT_EQ(2u, data->length());
    EXPECT_EQ(1000.0, data[0].z);
    EXPECT_EQ(1020.0, data[1].z);
    EXPECT_EQ("nil", argument(only("depthGrid", "getExtent"), "cs"));
    EXPECT_EQ("own", argument(only("depthGrid", "getDataExtent"), "cs"));
}

// ---- Grids ----

TEST_F(ShapeTestbedTest, AGridHoldsItsNodesInTheAskedOrder)
{
    CORBA::ULong rows = 0, columns = 0;
    grid()->getDimension(rows, columns);
    EXPECT_EQ(3u, rows);
    EXPECT_EQ(2u, columns);
    EXPECT_EQ(EpShape::ROW_COLUMN, grid()->getGridOrder());
    EXPECT_EQ(EpShape::COLUMN_ROW, grid("mapGrid")->getGridOrder());
    CORBA::String_var z = grid()->getPrimaryZPropertyName();
    EXPECT_STREQ("Z", z.in());

    // (1, 0) holds 1010: index 2 row after row, index 1 column after column.
    const std::pair<Grid2dDataOrder, CORBA::ULong> orders[] = {{EpShape::ROW_COLUMN, 2}, {EpShape::COLUMN_ROW, 1}};
    for (const auto &order : orders) {
        EpShape::Grid2dValues_var read =
            grid()->getValues("Z", order.first, noUnit(), EpTypes::DOUBLE_TYPE, noConverter());
        EXPECT_EQ(order.first, read->order);
        EXPECT_EQ(3u, read->numRows);
        EXPECT_EQ(2u, read->numColumns);
        const std::vector<double> data = values(read->data);
        ASSERT_EQ(6u, data.size());
        EXPECT_EQ(1010.0, data[order.second]);
        EXPECT_EQ(-999.25, data[5]); // (2, 1) is null in either order
        EXPECT_EQ(-999.25, read->nullValue.doubleValue());
    }
    const auto asked = journalOf(control_.in(), "depthGrid", "getValues");
    ASSERT_EQ(2u, asked.size());
    EXPECT_EQ(ArgumentList({{"property", "Z"},
                            {"order", "COLUMN_ROW"},
                            {"dataType", "DOUBLE_TYPE"},
                            {"unit", "nil"},
                            {"converter", "nil"}}),
              argumentList(asked[1]));
}

TEST_F(ShapeTestbedTest, ValuesComeInTheAskedUnitAndDataType)
{
    EpUnitOfMeasureService::Unit_var foot = object<EpUnitOfMeasureService::Unit>("foot");
    EpShape::Grid2dValues_var inFeet =
        grid()->getValues("Z", EpShape::ROW_COLUMN, foot.in(), EpTypes::FLOAT_TYPE, noConverter());
    const std::vector<double> data = values(inFeet->data);
    EXPECT_FLOAT_EQ(static_cast<float>(1000.0 / 0.3048), static_cast<float>(data[0]));
    EXPECT_EQ(-999.25, data[5]); // the null value stays as it is
    EXPECT_EQ("foot", argument(only("depthGrid", "getValues"), "unit"));

    EpUnitOfMeasureService::Unit_var second = object<EpUnitOfMeasureService::Unit>("second");
    EXPECT_THROW(EpShape::Grid2dValues_var v =
                     grid()->getValues("Z", EpShape::ROW_COLUMN, second.in(), EpTypes::FLOAT_TYPE, noConverter()),
                 EpUnitOfMeasureService::ConversionException);
    // A property without unit converts into none.
    EXPECT_THROW(EpShape::Grid2dValues_var v =
                     grid()->getValues("Amp", EpShape::ROW_COLUMN, foot.in(), EpTypes::FLOAT_TYPE, noConverter()),
                 EpUnitOfMeasureService::ConversionException);

    // Writing in feet stores metres.
    grid()->setValuesByNodes("Z", nodes({{0, 0}}), doubles({1000}), foot.in(), noConverter());
    EpTypes::DataSequence_var back =
        grid()->getValuesByNodes("Z", nodes({{0, 0}}), noUnit(), EpTypes::DOUBLE_TYPE, noConverter());
    EXPECT_DOUBLE_EQ(304.8, values(back.in())[0]);
}

TEST_F(ShapeTestbedTest, WritesWhoseDimensionsDisagreeAreRefused)
{
    struct Case {
        const char *name;
        CORBA::ULong rows, columns;
        std::vector<double> data;
        const char *reason;
    };
    const Case cases[] = {
        {"rows", 2, 2, {1, 2, 3, 4}, "The values' dimensions 2x2 are not the grid's 3x2."},
        {"data", 3, 2, {1, 2, 3}, "The values hold 3 values for 3x2 nodes."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EpShape::Grid2dValues sent;
        sent.order = EpShape::ROW_COLUMN;
        sent.numRows = c.rows;
        sent.numColumns = c.columns;
        sent.data.doubleValues(sequenceOf<DosTypes::DoubleSeq>(c.data));
        sent.nullValue = floatValue(-999.25f);
        expectThrown([&] { grid()->setValues("Z", sent, noUnit(), noConverter()); },
                     reason<EpTypes::BadArgumentsException>(c.reason));
    }
    expectThrown([] { grid()->setValuesByRowColumn("Z", EpShape::ROW_AXIS, 0, doubles({1}), noUnit(), noConverter()); },
                 reason<EpTypes::BadArgumentsException>("The values hold 1 values for 2 nodes."));

    // A write in the other order lands where the order says.
    EpShape::Grid2dValues columnWise;
    columnWise.order = EpShape::COLUMN_ROW;
    columnWise.numRows = 3;
    columnWise.numColumns = 2;
    columnWise.data = doubles({1, 2, 3, 4, 5, -1});
    columnWise.nullValue = floatValue(-1);
    grid()->setValues("Z", columnWise, noUnit(), noConverter());
    EpShape::Grid2dValues_var rowWise =
        grid()->getValues("Z", EpShape::ROW_COLUMN, noUnit(), EpTypes::DOUBLE_TYPE, noConverter());
    EXPECT_EQ((std::vector<double>{1, 4, 2, 5, 3, -999.25}), values(rowWise->data));
}

TEST_F(ShapeTestbedTest, AMapGridAndNodesAndLocations)
{
    EpCoordinateService::System_var cs = grid("mapGrid")->getCoordinateSystem();
    EXPECT_FALSE(CORBA::is_nil(EpCoordinateService::MapSystem::_narrow(cs.in())));

    EpTypes::Point2dSeq_var at = grid()->getLocationsByNodes(nodes({{2, 1}, {0, 0}}), noSystem());
    ASSERT_EQ(2u, at->length());
    EXPECT_EQ(525.0, at[0].x);
    EXPECT_EQ(125.0, at[0].y);
    EXPECT_EQ("nil", argument(only("depthGrid", "getLocationsByNodes"), "cs"));
    EpShape::Grid2dNodeSeq_var found =
        grid()->convertToNodes(sequenceOf<EpTypes::Point2dSeq>({EpTypes::Point2d{524, 113}}), noSystem(), true);
    ASSERT_EQ(1u, found->length());
    EXPECT_EQ(1u, found[0].row);
    EXPECT_EQ(1u, found[0].column);
    EpTypes::PointSeq_var nonNull = grid()->getNonNullValues("Z", noSystem());
    EXPECT_EQ(5u, nonNull->length());
    EXPECT_THROW(EpTypes::PointSeq_var p =
                     grid()->getNonNullValues("Z", object<EpCoordinateService::System>("otherCs")),
                 EpCoordinateService::NoKnownTransformException);
}

// ---- Windows and accessors ----

TEST_F(ShapeTestbedTest, ADecimatedWindowKeepsEveryStepthRowNotBeyondItsEnd)
{
    EpShape::Grid2d_var map = grid("mapGrid");
    EpShape::SubsetGrid2dAccessor_var accessor =
        map->createSubsetGridAccessor(EpTypes::ULongRange{0, 10}, EpTypes::ULongRange{1, 4}, 3, 2);
    CORBA::ULong rows = 0, columns = 0;
    accessor->getDimension(rows, columns);
    EXPECT_EQ(4u, rows);    // 0, 3, 6, 9
    EXPECT_EQ(2u, columns); // 1, 3
    EXPECT_EQ(3u, accessor->rowDecimationFactor());
    EpTypes::ULongRange rowRange, columnRange;
    accessor->getSubsetDimension(rowRange, columnRange);
    EXPECT_EQ(10u, rowRange.max);
    EXPECT_EQ(1u, columnRange.min);

    // Time = 100 r + c, column after column as the grid is.
    EpShape::Grid2dValues_var read =
        accessor->getValues("Time", EpShape::COLUMN_ROW, noUnit(), EpTypes::DOUBLE_TYPE, noConverter());
    EXPECT_EQ((std::vector<double>{1, 301, 601, 901, 3, 303, 603, 903}), values(read->data));
    accessor->destroy();

    const NamedArguments created = namedArguments(only("mapGrid", "createSubsetGridAccessor"));
    EXPECT_EQ("0..10", created.at("rows"));
    EXPECT_EQ("1..4", created.at("columns"));
    EXPECT_EQ("3", created.at("rowFactor"));
    EXPECT_EQ("2", created.at("columnFactor"));
    const auto used = journalOfTransient(control_.in(), "accessor", created.at("accessor"));
    ASSERT_FALSE(used.empty());
    EXPECT_STREQ("destroy", used.back().operation.in());

    CORBA::ULong made = 0, destroyed = 0, alive = 0;
    control_->shapeAccessors("mapGrid", made, destroyed, alive);
    EXPECT_EQ(1u, made);
    EXPECT_EQ(1u, destroyed);
    EXPECT_EQ(0u, alive);
    EXPECT_THROW(accessor->destroy(), CORBA::OBJECT_NOT_EXIST);
    EXPECT_THROW(accessor->getDimension(rows, columns), CORBA::OBJECT_NOT_EXIST);
}

TEST_F(ShapeTestbedTest, RefusedWindowsRaiseBadArgumentsAndTheTestbedStaysUp)
{
    struct Case {
        const char *name;
        EpTypes::ULongRange rows, columns;
        CORBA::ULong rowFactor, columnFactor;
        const char *reason;
    };
    const Case cases[] = {
        {"minAboveMax", {2, 1}, {0, 1}, 1, 1, "The row range 2..1 ends before it starts."},
        {"rowBeyond", {0, 3}, {0, 1}, 1, 1, "The row range 0..3 goes beyond the grid's 3 rows."},
        {"columnBeyond", {0, 2}, {1, 2}, 1, 1, "The column range 1..2 goes beyond the grid's 2 columns."},
        {"rowFactorZero", {0, 2}, {0, 1}, 0, 1, "The row decimation factor is 0."},
        {"columnFactorZero", {0, 2}, {0, 1}, 1, 0, "The column decimation factor is 0."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectThrown(
            [&] {
                EpShape::SubsetGrid2dAccessor_var a =
                    grid()->createSubsetGridAccessor(c.rows, c.columns, c.rowFactor, c.columnFactor);
            },
            reason<EpTypes::BadArgumentsException>(c.reason));
    }
    CORBA::ULong made = 9, destroyed = 9, alive = 9;
    control_->shapeAccessors("depthGrid", made, destroyed, alive);
    EXPECT_EQ(0u, made);
    CORBA::String_var name = grid()->getName();
    EXPECT_STREQ("Top reservoir depth", name.in());
}

TEST_F(ShapeTestbedTest, AWholeMegaNodeGridEqualsFourQuarterReads)
{
    EpShape::Grid2d_var big = grid("bigGrid");
    EpShape::Grid2dValues_var whole =
        big->getValues("Z", EpShape::ROW_COLUMN, noUnit(), EpTypes::DOUBLE_TYPE, noConverter());
    ASSERT_EQ(EpTypes::DOUBLE_TYPE, whole->data._d());
    ASSERT_EQ(1024u * 1024u, whole->data.doubleValues().length());
    EXPECT_EQ(2000.0 + 0.5 * 1023 + 0.25 * 1023, whole->data.doubleValues()[1024 * 1024 - 1]);
    for (CORBA::ULong band = 0; band < 4; ++band) {
        EpShape::SubsetGrid2dAccessor_var accessor = big->createSubsetGridAccessor(
            EpTypes::ULongRange{band * 256, band * 256 + 255}, EpTypes::ULongRange{0, 1023}, 1, 1);
        EpShape::Grid2dValues_var part =
            accessor->getValues("Z", EpShape::ROW_COLUMN, noUnit(), EpTypes::DOUBLE_TYPE, noConverter());
        accessor->destroy();
        ASSERT_EQ(256u * 1024u, part->data.doubleValues().length());
        EXPECT_EQ(0,
                  std::memcmp(part->data.doubleValues().get_buffer(),
                              whole->data.doubleValues().get_buffer() + band * 256 * 1024, 256 * 1024 * sizeof(double)))
            << "band " << band;
    }
}

TEST_F(ShapeTestbedTest, AnAccessorNarrowsToAccessorAndGrid2dAndAGridIsNoPolylineSet)
{
    EpShape::SubsetGrid2dAccessor_var accessor = window();
    EXPECT_FALSE(CORBA::is_nil(EpShape::Accessor::_narrow(accessor.in())));
    EXPECT_FALSE(CORBA::is_nil(EpShape::Grid2d::_narrow(accessor.in())));
    EpShape::BaseShape_var shape = accessor->shape();
    EXPECT_TRUE(shape->_is_equivalent(grid().in()));
    EXPECT_TRUE(CORBA::is_nil(EpShape::PolylineSet::_narrow(grid().in())));
    EXPECT_FALSE(CORBA::is_nil(EpShape::PolylineSet::_narrow(served<EpShape::BaseShape>("orderedFaults").in())));

    CORBA::String_var type = accessor->shapeType();
    EpShape::Grid3dPropertyAssignmentTypeSeq_var kinds = snGrid()->getSupportedAssigmentType();
    EXPECT_EQ(2u, kinds->length());
    EXPECT_EQ(1u, requests("", "_get_shapeType"));
    EXPECT_EQ(1u, requests("snGrid", "getSupportedAssigmentType"));
}

// ---- Polylines ----

TEST_F(ShapeTestbedTest, AddedPolylinesGetServerIdsInOrder)
{
    EpShape::PolylineIdSeq_var before = faults()->getPolylineIds();
    EXPECT_EQ((Names{"pl-1", "pl-2", "pl-3"}), texts(before.in()));
    EpTypes::PointSeqSeq added;
    added.length(2);
    added[0] = sequenceOf<EpTypes::PointSeq>({EpTypes::Point{1, 1, 1}});
    EpShape::PolylineIdSeq_var ids = faults()->addPolylines(added, noSystem());
    EXPECT_EQ((Names{"pl-4", "pl-5"}), texts(ids.in()));
    EXPECT_EQ(5u, faults()->getNumPolylines());
    EXPECT_EQ("nil", argument(only("faults", "addPolylines"), "cs"));

    EpShape::PolylineDataSeq_var empty =
        faults()->getPolylinesByIds(shape_testbed_test::ids({"pl-2", "pl-5"}), noSystem());
    ASSERT_EQ(2u, empty->length());
    EXPECT_EQ(0u, empty[0].vertices.length());
    EXPECT_EQ(0u, empty[1].vertices.length());

    EpShape::SpatialExtent3d box;
    box.cs = object<EpCoordinateService::System>("localDepth");
    box.min = EpTypes::Point{90, 90, 0};
    box.max = EpTypes::Point{200, 200, 2000};
    EpShape::PolylineDataSeq_var meeting = faults()->getPolylinesByIntersection(box, box.cs.in());
    ASSERT_EQ(1u, meeting->length());
    EXPECT_STREQ("pl-3", meeting[0].id.in());
    EXPECT_EQ(2u, meeting[0].vertices.length());
    const NamedArguments sent = namedArguments(only("faults", "getPolylinesByIntersection"));
    EXPECT_EQ("own", sent.at("boxCs"));
    EXPECT_EQ("own", sent.at("cs"));

    EpShape::PolylineDataSeq update;
    update.length(1);
    update[0].id = "pl-9";
    expectThrown([&] { faults()->updatePolylines(update, noSystem()); },
                 reason<EpTypes::BadArgumentsException>("The set has no polyline 'pl-9'."));
    faults()->deletePolylines(shape_testbed_test::ids({"pl-1", "pl-4"}));
    EpShape::PolylineIdSeq_var after = faults()->getPolylineIds();
    EXPECT_EQ((Names{"pl-2", "pl-3", "pl-5"}), texts(after.in()));

    EpShape::PolylineIdSeq_var ordered = served<EpShape::OrderedPolylineSet>("orderedFaults")->getPolylineIds();
    EXPECT_EQ((Names{"seg-1"}), texts(ordered.in()));
}

// ---- How exceptions arrive ----

const ExceptionCase shapeExceptions[] = {
    {"NoKnownTransformFromGetExtent", "depthGrid", "getExtent", nullptr,
     [] { EpTypes::PointSeq_var p = grid()->getExtent(served<EpCoordinateService::System>("otherCs")); },
     reason<EpCoordinateService::NoKnownTransformException>(
         "No known transformation into the requested coordinate system.")},
    {"InvalidDataTypeFromGetValues", "depthGrid", "getValues", nullptr,
     [] {
         EpShape::Grid2dValues_var v =
             grid()->getValues("Z", EpShape::ROW_COLUMN, noUnit(), EpTypes::BYTE_TYPE, noConverter());
     },
     is<EpTypes::InvalidDataTypeException>([](const EpTypes::InvalidDataTypeException &e) {
         EXPECT_EQ(EpTypes::BYTE_TYPE, e.invalidType);
         EXPECT_STREQ("A value does not fit BYTE_TYPE.", e.reason.in());
     })},
    {"InjectedInvalidDataTypeFromGetValues", "mapGrid", "getValues",
     holding([] { return EpTypes::InvalidDataTypeException(EpTypes::UBYTE_TYPE, "no bytes here"); }),
     [] {
         EpShape::Grid2dValues_var v =
             grid("mapGrid")->getValues("Time", EpShape::COLUMN_ROW, noUnit(), EpTypes::DOUBLE_TYPE, noConverter());
     },
     is<EpTypes::InvalidDataTypeException>([](const EpTypes::InvalidDataTypeException &e) {
         EXPECT_EQ(EpTypes::UBYTE_TYPE, e.invalidType);
         EXPECT_STREQ("no bytes here", e.reason.in());
     })},
    {"BadArgumentsFromGetNameIsUnknown", "depthGrid", "getName",
     holding([] { return EpTypes::BadArgumentsException("undeclared"); }),
     [] { CORBA::String_var n = grid()->getName(); }, is<CORBA::UNKNOWN>()},
    {"CurveTransformFromTransformTo", "faults", "transformTo", nullptr,
     [] { EpShape::CurveSet_var s = faults()->transformTo(noSystem(), curve("Bezier"), EpShape::CurveParameterSeq()); },
     is<EpShape::CurveTransformException>([](const EpShape::CurveTransformException &e) {
         EXPECT_STREQ("Linear", e.source.name.in());
         EXPECT_STREQ("Bezier", e.destination.name.in());
         EXPECT_STREQ("No transformation into Bezier.", e.reason.in());
         EXPECT_STREQ("The set's curves stay as they are.", e.detail.in());
     })},
    {"CurveTransformFromTransformPolylinesToIsUnknown", "faults", "transformPolylinesTo", nullptr,
     [] {
         EpShape::CurveSet_var s =
             faults()->transformPolylinesTo(ids({"pl-1"}), noSystem(), curve("Bezier"), EpShape::CurveParameterSeq());
     },
     is<CORBA::UNKNOWN>()},
    {"StoreFromGetCornerNodeTopologyIsUnknown", "snGrid", "getCornerNodeTopology",
     holding([] { return storeFailure("store down", "no detail"); }),
     [] { EpShape::Grid3dNodeSeqSeq_var t = snGrid()->getCornerNodeTopology(corners()); }, is<CORBA::UNKNOWN>()},
    {"StoreFromGetNameIsTyped", "faults", "getName", holding([] { return storeFailure("store down", "try later"); }),
     [] { CORBA::String_var n = faults()->getName(); },
     is<EpDataStore::StoreException>([](const EpDataStore::StoreException &e) {
         EXPECT_STREQ("store down", e.reason.in());
         EXPECT_STREQ("try later", e.detail.in());
     })},
};

using ShapeExceptionTest = ExceptionCaseTest<>;

TEST_P(ShapeExceptionTest, ArrivesAsTheOperationDeclaresIt)
{
    expectArrival();
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeExceptionTest, testing::ValuesIn(shapeExceptions), caseName<ExceptionCase>);

TEST_F(ShapeTestbedTest, AKilledShapeAnswersWithASystemException)
{
    control_->killObject("depthGrid");
    EXPECT_THROW(CORBA::String_var n = grid()->getName(), CORBA::SystemException);
    control_->restartObject("depthGrid");
    CORBA::String_var name = grid()->getName();
    EXPECT_STREQ("Top reservoir depth", name.in());
}

// ---- The control interface's shape additions ----

TEST_F(ShapeTestbedTest, TamperedGetValuesRepliesAtTheKthCall)
{
    struct Case {
        const char *how;
        std::function<void(const EpShape::Grid2dValues &)> check;
    };
    const Case cases[] = {
        {"short", [](const EpShape::Grid2dValues &v) { EXPECT_EQ(5u, v.data.doubleValues().length()); }},
        {"long", [](const EpShape::Grid2dValues &v) { EXPECT_EQ(7u, v.data.doubleValues().length()); }},
        {"dimensions",
         [](const EpShape::Grid2dValues &v) {
             EXPECT_EQ(4u, v.numRows);
             EXPECT_EQ(6u, v.data.doubleValues().length());
         }},
        {"dataType", [](const EpShape::Grid2dValues &v) { EXPECT_EQ(EpTypes::FLOAT_TYPE, v.data._d()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        control_->clearInjections();
        // The second request counts, whether the grid or an accessor of it
        // receives it.
        control_->tamperGrid("depthGrid", "getValues", c.how, 2, CORBA::Any());
        EpShape::Grid2dValues_var first =
            grid()->getValues("Z", EpShape::ROW_COLUMN, noUnit(), EpTypes::DOUBLE_TYPE, noConverter());
        EXPECT_EQ(6u, first->data.doubleValues().length());
        EpShape::SubsetGrid2dAccessor_var accessor = window();
        EpShape::Grid2dValues_var second =
            accessor->getValues("Z", EpShape::ROW_COLUMN, noUnit(), EpTypes::DOUBLE_TYPE, noConverter());
        c.check(second.in());
        accessor->destroy();
        EpShape::Grid2dValues_var third =
            grid()->getValues("Z", EpShape::ROW_COLUMN, noUnit(), EpTypes::DOUBLE_TYPE, noConverter());
        EXPECT_EQ(6u, third->data.doubleValues().length());
    }

    control_->tamperGrid("depthGrid", "setValues", "fail", 1, anyOf(storeFailure("disk full", "chunk 1")));
    EpShape::Grid2dValues_var values =
        grid()->getValues("Z", EpShape::ROW_COLUMN, noUnit(), EpTypes::DOUBLE_TYPE, noConverter());
    expectThrown([&] { window()->setValues("Z", values.in(), noUnit(), noConverter()); },
                 is<EpDataStore::StoreException>(
                     [](const EpDataStore::StoreException &e) { EXPECT_STREQ("disk full", e.reason.in()); }));
    EXPECT_THROW(control_->tamperGrid("depthGrid", "getValues", "sideways", 0, CORBA::Any()), CORBA::BAD_PARAM);
    EXPECT_THROW(control_->tamperGrid("ghost", "getValues", "short", 0, CORBA::Any()), QvlTestbed::UnknownObject);
}

TEST_F(ShapeTestbedTest, AnyEchoReturnsTheValueAndItsTypeUnchanged)
{
    EpShape::PointLayerSeq layers;
    layers.length(1);
    layers[0].name = "Wells";
    layers[0].features.length(1);
    layers[0].features[0].name = "W-1";
    layers[0].features[0].points = sequenceOf<EpTypes::PointSeq>({EpTypes::Point{1, 2, 3}});
    CORBA::Any sent;
    sent <<= layers;
    CORBA::Any_var echoed = control_->echoAny(sent);
    CORBA::TypeCode_var sentType = sent.type();
    CORBA::TypeCode_var echoedType = echoed->type();
    EXPECT_TRUE(echoedType->equal(sentType.in()));
    const EpShape::PointLayerSeq *back = nullptr;
    ASSERT_TRUE(echoed.in() >>= back);
    ASSERT_EQ(1u, back->length());
    EXPECT_STREQ("W-1", (*back)[0].features[0].name.in());
    EXPECT_TRUE(CORBA::is_nil((*back)[0].cs.in()));
    EXPECT_EQ(3.0, (*back)[0].features[0].points[0].z);
}

// ---- Split-node grids and quad meshes ----

TEST_F(ShapeTestbedTest, SplitNodeGridAndQuadMeshAnswerFixtureRecords)
{
    CORBA::ULong i = 0, j = 0, k = 0;
    snGrid()->getDimension(i, j, k);
    EXPECT_EQ(2u, i + j + k - 4);
    EXPECT_TRUE(snGrid()->containsSplitNodesInK());
    EXPECT_EQ(-999.25, snGrid()->getNullGeometryRepresentation());

    // Corner 7 of cell (1, 1, 1) is node (2, 2, 2): only that cell has it.
    EpShape::Grid3dNodeSeqSeq_var around = snGrid()->getCornerNodeTopology(corners());
    ASSERT_EQ(1u, around->length());
    ASSERT_EQ(1u, around[0].length());
    EXPECT_EQ(1u, around[0][0].k);
    DosTypes::DoubleSeq_var z = pointSet()->getZValuesByCornerNodes(corners(), noSystem());
    ASSERT_EQ(1u, z->length());
    EXPECT_EQ(1010.0, z[0]);

    EpShape::Grid2dValues_var plane = cellAccessor()->getPropertyValuesByPlane(
        "Porosity", EpTypes::K_AXIS, 1, EpShape::ROW_COLUMN, noUnit(), EpTypes::DOUBLE_TYPE, noConverter());
    EXPECT_EQ((std::vector<double>{0.5, 0.6, 0.7, 0.8}), values(plane->data));
    EXPECT_THROW(EpShape::SplitNodeGrid3dAccessorFactory_var f = snGrid()->getGeometryAccessorFactory("cubic"),
                 EpTypes::BadArgumentsException);
    EXPECT_THROW(EpShape::LineSetSNGrid3dAccessor_var a =
                     factory<EpShape::LineSetSplitNodeGrid3dAccessorFactory>("lineSet")->create(EpTypes::I_AXIS,
                                                                                                EpTypes::I_AXIS),
                 EpTypes::BadArgumentsException);
    EpShape::PlanarSNGrid3dAccessor_var kPlane = planar();
    EXPECT_EQ(EpTypes::K_AXIS, kPlane->planeAxis());
    EXPECT_EQ(EpTypes::I_AXIS, kPlane->uAxis().axis);
    EpShape::LineSetSNGrid3dAccessor_var lines = lineSet();
    EXPECT_EQ(EpTypes::J_AXIS, lines->vAxis()); // an Axis here, a GridAxisRange on the planar accessor
    kPlane->destroy();
    CORBA::ULong made = 0, destroyed = 0, alive = 0;
    control_->shapeAccessors("snGrid", made, destroyed, alive);
    EXPECT_EQ(1u, destroyed);
    EXPECT_EQ(made - 1, alive);

    EpShape::GeometryQuadMeshData_var geometry = mesh()->getLocations(noSystem());
    EXPECT_EQ(2u, geometry->numFaces);
    EXPECT_EQ(8u, geometry->indices.length());
    EpShape::QuadMeshFaceData_var faces =
        mesh()->getPropertyValuesOnFaces("Sat", noUnit(), EpTypes::DOUBLE_TYPE, noConverter());
    EXPECT_EQ((std::vector<double>{0.25, 0.75}), values(faces->values));
    EXPECT_THROW(EpShape::QuadMeshNodeData_var n =
                     mesh()->getPropertyValuesOnNodes("Sat", noUnit(), EpTypes::DOUBLE_TYPE, noConverter()),
                 EpTypes::BadArgumentsException);
}

} // namespace shape_testbed_test
} // namespace
} // namespace qvl_idl_test
