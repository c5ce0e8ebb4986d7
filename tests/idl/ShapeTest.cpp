// The declarations of the shape module as their type codes carry them:
// repository IDs, kinds, member names and the typedef names that members
// keep, the interfaces' bases and the shape-kind constants.
#include "tests/support/IdlTest.h"

#include <DosTypes.hh>
#include <EpShape.hh>
#include <EpTypes.hh>

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>

namespace {
namespace shape_test {

using qvl_idl_test::memberNames;
using qvl_idl_test::Names;

using qvl_idl_test::checkDeclarations;
using qvl_idl_test::Declared;

// Hands the module name and the table below to checkDeclarations, then checks the tally by kind
// that it returns; the five fixed counts add up to the 97 entries, so a declaration added to the
// IDL needs both a table row and a changed count.
TEST(ShapeTest, EveryDeclarationHasItsTypeCodeAndRepositoryId)
{
    // Every type-code constant of the module, in the order of its IDL file.
    // Read here, not at namespace scope: the stubs set them during static
    // initialisation.
    const Declared declarations[] = {
        {EpShape::_tc_ShapeProperty, "ShapeProperty", CORBA::tk_struct},
        {EpShape::_tc_ShapePropertySeq, "ShapePropertySeq", CORBA::tk_alias},
        {EpShape::_tc_PropertyStatistics, "PropertyStatistics", CORBA::tk_struct},
        {EpShape::_tc_Grid2dDataOrder, "Grid2dDataOrder", CORBA::tk_enum},
        {EpShape::_tc_Grid2dAxis, "Grid2dAxis", CORBA::tk_enum},
        {EpShape::_tc_Grid2dValues, "Grid2dValues", CORBA::tk_struct},
        {EpShape::_tc_Grid2dNode, "Grid2dNode", CORBA::tk_struct},
        {EpShape::_tc_Grid2dNodeSeq, "Grid2dNodeSeq", CORBA::tk_alias},
        {EpShape::_tc_Grid2dLocations, "Grid2dLocations", CORBA::tk_struct},
        {EpShape::_tc_SpatialExtent2d, "SpatialExtent2d", CORBA::tk_struct},
        {EpShape::_tc_SpatialExtent3d, "SpatialExtent3d", CORBA::tk_struct},
        {EpShape::_tc_PolylineId, "PolylineId", CORBA::tk_alias},
        {EpShape::_tc_PolylineIdSeq, "PolylineIdSeq", CORBA::tk_alias},
        {EpShape::_tc_PolylineData, "PolylineData", CORBA::tk_struct},
        {EpShape::_tc_PolylineDataSeq, "PolylineDataSeq", CORBA::tk_alias},
        {EpShape::_tc_CurveParameter, "CurveParameter", CORBA::tk_struct},
        {EpShape::_tc_CurveParameterSeq, "CurveParameterSeq", CORBA::tk_alias},
        {EpShape::_tc_CurveType, "CurveType", CORBA::tk_struct},
        {EpShape::_tc_CurveTypeSeq, "CurveTypeSeq", CORBA::tk_alias},
        {EpShape::_tc_CurveSet, "CurveSet", CORBA::tk_struct},
        {EpShape::_tc_CurveTransformException, "CurveTransformException", CORBA::tk_except},
        {EpShape::_tc_PolygonalArea2d, "PolygonalArea2d", CORBA::tk_struct},
        {EpShape::_tc_PolygonalArea2dSeq, "PolygonalArea2dSeq", CORBA::tk_alias},
        {EpShape::_tc_PolygonalArea2dCollection, "PolygonalArea2dCollection", CORBA::tk_struct},
        {EpShape::_tc_PointFeature, "PointFeature", CORBA::tk_struct},
        {EpShape::_tc_PointFeatureSeq, "PointFeatureSeq", CORBA::tk_alias},
        {EpShape::_tc_PolylineFeature, "PolylineFeature", CORBA::tk_struct},
        {EpShape::_tc_PolylineFeatureSeq, "PolylineFeatureSeq", CORBA::tk_alias},
        {EpShape::_tc_PolygonalArea2dFeature, "PolygonalArea2dFeature", CORBA::tk_struct},
        {EpShape::_tc_PolygonalArea2dFeatureSeq, "PolygonalArea2dFeatureSeq", CORBA::tk_alias},
        {EpShape::_tc_PointLayer, "PointLayer", CORBA::tk_struct},
        {EpShape::_tc_PointLayerSeq, "PointLayerSeq", CORBA::tk_alias},
        {EpShape::_tc_PolylineLayer, "PolylineLayer", CORBA::tk_struct},
        {EpShape::_tc_PolylineLayerSeq, "PolylineLayerSeq", CORBA::tk_alias},
        {EpShape::_tc_PolygonalArea2dLayer, "PolygonalArea2dLayer", CORBA::tk_struct},
        {EpShape::_tc_PolygonalArea2dLayerSeq, "PolygonalArea2dLayerSeq", CORBA::tk_alias},
        {EpShape::_tc_Grid3dPropertyAssignmentType, "Grid3dPropertyAssignmentType", CORBA::tk_enum},
        {EpShape::_tc_Grid3dPropertyAssignmentTypeSeq, "Grid3dPropertyAssignmentTypeSeq", CORBA::tk_alias},
        {EpShape::_tc_Grid3dPlane, "Grid3dPlane", CORBA::tk_enum},
        {EpShape::_tc_CellFace, "CellFace", CORBA::tk_enum},
        {EpShape::_tc_Grid3dNode, "Grid3dNode", CORBA::tk_struct},
        {EpShape::_tc_Grid3dNodeSeq, "Grid3dNodeSeq", CORBA::tk_alias},
        {EpShape::_tc_Grid3dNodeSeqSeq, "Grid3dNodeSeqSeq", CORBA::tk_alias},
        {EpShape::_tc_Cell3dIndex, "Cell3dIndex", CORBA::tk_alias},
        {EpShape::_tc_Cell3dIndexSeq, "Cell3dIndexSeq", CORBA::tk_alias},
        {EpShape::_tc_Cell3dIndexSeqSeq, "Cell3dIndexSeqSeq", CORBA::tk_alias},
        {EpShape::_tc_Node2d, "Node2d", CORBA::tk_struct},
        {EpShape::_tc_Node2dSeq, "Node2dSeq", CORBA::tk_alias},
        {EpShape::_tc_CellFaceId, "CellFaceId", CORBA::tk_struct},
        {EpShape::_tc_CellFaceIdSeq, "CellFaceIdSeq", CORBA::tk_alias},
        {EpShape::_tc_Grid3dCornerNode, "Grid3dCornerNode", CORBA::tk_struct},
        {EpShape::_tc_Grid3dCornerNodeSeq, "Grid3dCornerNodeSeq", CORBA::tk_alias},
        {EpShape::_tc_IJZIndex, "IJZIndex", CORBA::tk_struct},
        {EpShape::_tc_IJZIndexSeq, "IJZIndexSeq", CORBA::tk_alias},
        {EpShape::_tc_NodeGeometry, "NodeGeometry", CORBA::tk_struct},
        {EpShape::_tc_NodeGeometrySeq, "NodeGeometrySeq", CORBA::tk_alias},
        {EpShape::_tc_NodeGeometrySeqSeq, "NodeGeometrySeqSeq", CORBA::tk_alias},
        {EpShape::_tc_NodeZValue, "NodeZValue", CORBA::tk_struct},
        {EpShape::_tc_NodeZValueSeq, "NodeZValueSeq", CORBA::tk_alias},
        {EpShape::_tc_NodeZValueSeqSeq, "NodeZValueSeqSeq", CORBA::tk_alias},
        {EpShape::_tc_NodeGeometryGrid, "NodeGeometryGrid", CORBA::tk_struct},
        {EpShape::_tc_NodeZValuesGrid, "NodeZValuesGrid", CORBA::tk_struct},
        {EpShape::_tc_LineNodeGeometry, "LineNodeGeometry", CORBA::tk_struct},
        {EpShape::_tc_LineNodeGeometrySeq, "LineNodeGeometrySeq", CORBA::tk_alias},
        {EpShape::_tc_LineGeometry, "LineGeometry", CORBA::tk_struct},
        {EpShape::_tc_LineGeometrySeq, "LineGeometrySeq", CORBA::tk_alias},
        {EpShape::_tc_LineNodeZValue, "LineNodeZValue", CORBA::tk_struct},
        {EpShape::_tc_LineNodeZValueSeq, "LineNodeZValueSeq", CORBA::tk_alias},
        {EpShape::_tc_LineZValues, "LineZValues", CORBA::tk_struct},
        {EpShape::_tc_LineZValuesSeq, "LineZValuesSeq", CORBA::tk_alias},
        {EpShape::_tc_ConnectedCellBlock, "ConnectedCellBlock", CORBA::tk_struct},
        {EpShape::_tc_ConnectedCellBlockSeq, "ConnectedCellBlockSeq", CORBA::tk_alias},
        {EpShape::_tc_CellBlockSet, "CellBlockSet", CORBA::tk_struct},
        {EpShape::_tc_GeometrySegment, "GeometrySegment", CORBA::tk_struct},
        {EpShape::_tc_GeometrySegmentSeq, "GeometrySegmentSeq", CORBA::tk_alias},
        {EpShape::_tc_GeometrySegmentSet, "GeometrySegmentSet", CORBA::tk_struct},
        {EpShape::_tc_GeometryQuadMeshData, "GeometryQuadMeshData", CORBA::tk_struct},
        {EpShape::_tc_QuadMeshFaceData, "QuadMeshFaceData", CORBA::tk_struct},
        {EpShape::_tc_QuadMeshNodeData, "QuadMeshNodeData", CORBA::tk_struct},
        {EpShape::_tc_BaseShape, "BaseShape", CORBA::tk_objref},
        {EpShape::_tc_Accessor, "Accessor", CORBA::tk_objref},
        {EpShape::_tc_Grid2d, "Grid2d", CORBA::tk_objref},
        {EpShape::_tc_SubsetGrid2dAccessor, "SubsetGrid2dAccessor", CORBA::tk_objref},
        {EpShape::_tc_PolylineSet, "PolylineSet", CORBA::tk_objref},
        {EpShape::_tc_OrderedPolylineSet, "OrderedPolylineSet", CORBA::tk_objref},
        {EpShape::_tc_SplitNodeGrid3d, "SplitNodeGrid3d", CORBA::tk_objref},
        {EpShape::_tc_SplitNodeGrid3dAccessor, "SplitNodeGrid3dAccessor", CORBA::tk_objref},
        {EpShape::_tc_PlanarSNGrid3dAccessor, "PlanarSNGrid3dAccessor", CORBA::tk_objref},
        {EpShape::_tc_LineSetSNGrid3dAccessor, "LineSetSNGrid3dAccessor", CORBA::tk_objref},
        {EpShape::_tc_PointSetSNGrid3dAccessor, "PointSetSNGrid3dAccessor", CORBA::tk_objref},
        {EpShape::_tc_SplitNodeGrid3dAccessorFactory, "SplitNodeGrid3dAccessorFactory", CORBA::tk_objref},
        {EpShape::_tc_PlanarSNGrid3dAccessorFactory, "PlanarSNGrid3dAccessorFactory", CORBA::tk_objref},
        {EpShape::_tc_LineSetSplitNodeGrid3dAccessorFactory, "LineSetSplitNodeGrid3dAccessorFactory", CORBA::tk_objref},
        {EpShape::_tc_PointSetSplitNodeGrid3dAccessorFactory, "PointSetSplitNodeGrid3dAccessorFactory",
         CORBA::tk_objref},
        {EpShape::_tc_Grid3dPropertyAccessor, "Grid3dPropertyAccessor", CORBA::tk_objref},
        {EpShape::_tc_Grid3dCellPropertyAccessor, "Grid3dCellPropertyAccessor", CORBA::tk_objref},
        {EpShape::_tc_QuadMesh, "QuadMesh", CORBA::tk_objref},
    };
    // std::map::operator[] yields 0 for a kind checkDeclarations never counted, so a missing kind
    // fails as a count of zero rather than throwing.
    std::map<CORBA::TCKind, int> counts = checkDeclarations("EpShape", declarations);
    // sizeof the array over sizeof one entry is the number of rows; 18 + 39 + 5 + 34 + 1 = 97, so
    // this row count and the five kind counts below must move together.
    EXPECT_EQ(97u, sizeof declarations / sizeof declarations[0]);
    // One objref per interface: the same 18 interfaces are listed in the narrowing test and the
    // inheritance checks below.
    EXPECT_EQ(18, counts[CORBA::tk_objref]);
    EXPECT_EQ(39, counts[CORBA::tk_struct]);
    EXPECT_EQ(5, counts[CORBA::tk_enum]);
    // The 34 aliases are the same 34 typedefs that TypedefsNameWhatTheyAreDeclaredAs walks one by
    // one.
    EXPECT_EQ(34, counts[CORBA::tk_alias]);
    EXPECT_EQ(1, counts[CORBA::tk_except]);
}

TEST(ShapeTest, InterfacesNarrowByTheIdOfTheirTypeCode)
{
    // Each pair holds the stub class's static repository ID and the module's type-code constant
    // for the same interface.
    const std::pair<const char *, CORBA::TypeCode_ptr> cases[] = {
        {EpShape::BaseShape::_PD_repoId, EpShape::_tc_BaseShape},
        {EpShape::Accessor::_PD_repoId, EpShape::_tc_Accessor},
        {EpShape::Grid2d::_PD_repoId, EpShape::_tc_Grid2d},
        {EpShape::SubsetGrid2dAccessor::_PD_repoId, EpShape::_tc_SubsetGrid2dAccessor},
        {EpShape::PolylineSet::_PD_repoId, EpShape::_tc_PolylineSet},
        {EpShape::OrderedPolylineSet::_PD_repoId, EpShape::_tc_OrderedPolylineSet},
        {EpShape::SplitNodeGrid3d::_PD_repoId, EpShape::_tc_SplitNodeGrid3d},
        {EpShape::SplitNodeGrid3dAccessor::_PD_repoId, EpShape::_tc_SplitNodeGrid3dAccessor},
        {EpShape::PlanarSNGrid3dAccessor::_PD_repoId, EpShape::_tc_PlanarSNGrid3dAccessor},
        {EpShape::LineSetSNGrid3dAccessor::_PD_repoId, EpShape::_tc_LineSetSNGrid3dAccessor},
        {EpShape::PointSetSNGrid3dAccessor::_PD_repoId, EpShape::_tc_PointSetSNGrid3dAccessor},
        {EpShape::SplitNodeGrid3dAccessorFactory::_PD_repoId, EpShape::_tc_SplitNodeGrid3dAccessorFactory},
        {EpShape::PlanarSNGrid3dAccessorFactory::_PD_repoId, EpShape::_tc_PlanarSNGrid3dAccessorFactory},
        {EpShape::LineSetSplitNodeGrid3dAccessorFactory::_PD_repoId,
         EpShape::_tc_LineSetSplitNodeGrid3dAccessorFactory},
        {EpShape::PointSetSplitNodeGrid3dAccessorFactory::_PD_repoId,
         EpShape::_tc_PointSetSplitNodeGrid3dAccessorFactory},
        {EpShape::Grid3dPropertyAccessor::_PD_repoId, EpShape::_tc_Grid3dPropertyAccessor},
        {EpShape::Grid3dCellPropertyAccessor::_PD_repoId, EpShape::_tc_Grid3dCellPropertyAccessor},
        {EpShape::QuadMesh::_PD_repoId, EpShape::_tc_QuadMesh},
    };
    // EXPECT_STREQ compares the text, so the stub's ID and the type code's id must match character
    // for character, not merely point to the same storage.
    for (const auto &entry : cases)
        EXPECT_STREQ(entry.second->id(), entry.first);
}

// The bases of each interface, as the client reference classes inherit
// them.
template <class Derived, class Base>
constexpr bool derives = std::is_base_of<Base, Derived>::value;

// Checked at compile time: a changed base in the generated reference classes breaks the build, not
// a test run.
static_assert(derives<EpShape::_objref_Grid2d, EpShape::_objref_BaseShape>, "");
static_assert(derives<EpShape::_objref_SubsetGrid2dAccessor, EpShape::_objref_Accessor>, "");
// SubsetGrid2dAccessor has two bases, Accessor and Grid2d, so it is also a BaseShape through
// Grid2d.
static_assert(derives<EpShape::_objref_SubsetGrid2dAccessor, EpShape::_objref_Grid2d>, "");
static_assert(derives<EpShape::_objref_PolylineSet, EpShape::_objref_BaseShape>, "");
static_assert(derives<EpShape::_objref_OrderedPolylineSet, EpShape::_objref_PolylineSet>, "");
static_assert(derives<EpShape::_objref_SplitNodeGrid3d, EpShape::_objref_BaseShape>, "");
static_assert(derives<EpShape::_objref_SplitNodeGrid3dAccessor, EpShape::_objref_Accessor>, "");
// The planar, line-set and point-set accessors share SplitNodeGrid3dAccessor as their one listed
// base, which in turn derives from Accessor.
static_assert(derives<EpShape::_objref_PlanarSNGrid3dAccessor, EpShape::_objref_SplitNodeGrid3dAccessor>, "");
static_assert(derives<EpShape::_objref_LineSetSNGrid3dAccessor, EpShape::_objref_SplitNodeGrid3dAccessor>, "");
static_assert(derives<EpShape::_objref_PointSetSNGrid3dAccessor, EpShape::_objref_SplitNodeGrid3dAccessor>, "");
static_assert(derives<EpShape::_objref_PlanarSNGrid3dAccessorFactory, EpShape::_objref_SplitNodeGrid3dAccessorFactory>,
              "");
static_assert(
    derives<EpShape::_objref_LineSetSplitNodeGrid3dAccessorFactory, EpShape::_objref_SplitNodeGrid3dAccessorFactory>,
    "");
static_assert(
    derives<EpShape::_objref_PointSetSplitNodeGrid3dAccessorFactory, EpShape::_objref_SplitNodeGrid3dAccessorFactory>,
    "");
static_assert(derives<EpShape::_objref_Grid3dPropertyAccessor, EpShape::_objref_Accessor>, "");
// Grid3dCellPropertyAccessor reaches Accessor only through Grid3dPropertyAccessor.
static_assert(derives<EpShape::_objref_Grid3dCellPropertyAccessor, EpShape::_objref_Grid3dPropertyAccessor>, "");
static_assert(derives<EpShape::_objref_QuadMesh, EpShape::_objref_BaseShape>, "");
// The roots stand on the object base alone.
static_assert(!derives<EpShape::_objref_BaseShape, EpShape::_objref_Accessor>, "");
// BaseShape and Accessor are checked in both directions, so neither root may come to inherit the
// other.
static_assert(!derives<EpShape::_objref_Accessor, EpShape::_objref_BaseShape>, "");
static_assert(!derives<EpShape::_objref_SplitNodeGrid3dAccessorFactory, EpShape::_objref_Accessor>, "");
// Grid2d and PolylineSet are siblings under BaseShape; neither derives from the other.
static_assert(!derives<EpShape::_objref_Grid2d, EpShape::_objref_PolylineSet>, "");

// For structs and the exception the names are the members; for enums they are the enumerators; in
// both cases the order is the wire order, so reordering the IDL changes the encoding and fails
// here.
TEST(ShapeTest, MembersAndEnumeratorsKeepTheirWireNamesInOrder)
{
    // Aliases, interfaces and sequences have no members and are left out of this table.
    const std::pair<CORBA::TypeCode_ptr, Names> cases[] = {
        {EpShape::_tc_ShapeProperty, {"name", "type", "dataUnit", "nullValue", "shape", "color"}},
        {EpShape::_tc_PropertyStatistics,
         {"propertyName", "min", "max", "mean", "standardDeviation", "percentageNull"}},
        {EpShape::_tc_Grid2dDataOrder, {"ROW_COLUMN", "COLUMN_ROW"}},
        {EpShape::_tc_Grid2dAxis, {"ROW_AXIS", "COLUMN_AXIS"}},
        {EpShape::_tc_Grid2dValues, {"order", "numRows", "numColumns", "data", "nullValue"}},
        {EpShape::_tc_Grid2dNode, {"row", "column"}},
        {EpShape::_tc_Grid2dLocations, {"order", "numRows", "numColumns", "data", "cs"}},
        {EpShape::_tc_SpatialExtent2d, {"cs", "min", "max"}},
        {EpShape::_tc_SpatialExtent3d, {"cs", "min", "max"}},
        {EpShape::_tc_PolylineData, {"id", "vertices"}},
        {EpShape::_tc_CurveParameter, {"name", "value"}},
        {EpShape::_tc_CurveType, {"name", "parameters"}},
        {EpShape::_tc_CurveSet, {"type", "curves"}},
        {EpShape::_tc_CurveTransformException, {"source", "destination", "reason", "detail"}},
        {EpShape::_tc_PolygonalArea2d, {"outerBoundary", "innerBoundaries"}},
        {EpShape::_tc_PolygonalArea2dCollection, {"cs", "polygonalAreas"}},
        {EpShape::_tc_PointFeature, {"name", "points"}},
        {EpShape::_tc_PolylineFeature, {"name", "lines"}},
        {EpShape::_tc_PolygonalArea2dFeature, {"name", "areas"}},
        {EpShape::_tc_PointLayer, {"name", "cs", "features"}},
        {EpShape::_tc_PolylineLayer, {"name", "cs", "features"}},
        {EpShape::_tc_PolygonalArea2dLayer, {"name", "cs", "features"}},
        {EpShape::_tc_Grid3dPropertyAssignmentType, {"PAT3D_CELL", "PAT3D_NODE", "PAT3D_FACE", "PAT3D_INTER_FACE"}},
        {EpShape::_tc_Grid3dPlane, {"GP_IJ_PLANE", "GP_JK_PLANE", "GP_IK_PLANE"}},
        {EpShape::_tc_CellFace, {"CF_IJ_1", "CF_IJ_2", "CF_IK_1", "CF_IK_2", "CF_JK_1", "CF_JK_2"}},
        {EpShape::_tc_Grid3dNode, {"i", "j", "k"}},
        {EpShape::_tc_Node2d, {"u", "v"}},
        {EpShape::_tc_CellFaceId, {"index", "face"}},
        {EpShape::_tc_Grid3dCornerNode, {"index", "corner"}},
        {EpShape::_tc_IJZIndex, {"i", "j", "z"}},
        {EpShape::_tc_NodeGeometry, {"nodeIndex", "corner", "xyzPoint"}},
        {EpShape::_tc_NodeZValue, {"nodeIndex", "corner", "z"}},
        {EpShape::_tc_NodeGeometryGrid, {"numRows", "numColumns", "grid", "cornerFlags", "order", "splitNodes"}},
        {EpShape::_tc_NodeZValuesGrid, {"numRows", "numColumns", "grid", "cornerFlags", "order", "splitNodes"}},
        {EpShape::_tc_LineNodeGeometry, {"wIndex", "xyzPoint", "corner"}},
        {EpShape::_tc_LineGeometry, {"uAxis", "vAxis", "lineId", "points"}},
        {EpShape::_tc_LineNodeZValue, {"wIndex", "zval", "corner"}},
        {EpShape::_tc_LineZValues, {"uAxis", "vAxis", "lineId", "values"}},
        {EpShape::_tc_ConnectedCellBlock, {"uAxisRange", "vAxisRange", "lowerGrid", "upperGrid"}},
        {EpShape::_tc_CellBlockSet, {"uAxis", "vAxis", "cellSliceIndex", "cellBlocks", "order"}},
        {EpShape::_tc_GeometrySegment, {"connectedPoints", "cellMask", "startIndex", "endIndex"}},
        {EpShape::_tc_GeometrySegmentSet, {"sliceAxis", "sliceNodeIndex", "indexAxis", "segments"}},
        {EpShape::_tc_GeometryQuadMeshData, {"locations", "indices", "numFaces"}},
        {EpShape::_tc_QuadMeshFaceData, {"locations", "indices", "values", "nullValue"}},
        {EpShape::_tc_QuadMeshNodeData, {"indices", "values", "nullValue"}},
    };
    // Names is compared as a whole, so an added, dropped, renamed or reordered member fails the
    // same way; the message carries the owner's repository ID.
    for (const auto &entry : cases)
        EXPECT_EQ(entry.second, memberNames(entry.first)) << entry.first->id();
}

TEST(ShapeTest, MembersKeepTheTypedefNamesTheyAreDeclaredWith)
{
    // One member of a record: the record's type code, the member's zero-based position and the
    // repository ID expected for that member's type.
    struct Member {
        CORBA::TypeCode_ptr owner;
        // Zero-based, as member_type and member_name take it: ShapeProperty index 2 is dataUnit,
        // the third name listed for it above.
        CORBA::ULong index;
        const char *id;
    };
    // Each expected ID is the alias or record a member was declared with, not the type it resolves
    // to; CurveTransformException members 0 and 1 (source and destination) both keep CurveType.
    const Member cases[] = {
        {EpShape::_tc_ShapeProperty, 2, "IDL:qvl.org/EpUnitOfMeasureService/Unit:1.0"},
        {EpShape::_tc_ShapeProperty, 3, "IDL:qvl.org/EpTypes/DataValue:1.0"},
        {EpShape::_tc_ShapeProperty, 4, "IDL:qvl.org/EpShape/BaseShape:1.0"},
        {EpShape::_tc_ShapeProperty, 5, "IDL:qvl.org/EpTypes/Color:1.0"},
        {EpShape::_tc_Grid2dValues, 0, "IDL:qvl.org/EpShape/Grid2dDataOrder:1.0"},
        {EpShape::_tc_Grid2dValues, 3, "IDL:qvl.org/EpTypes/DataSequence:1.0"},
        {EpShape::_tc_Grid2dLocations, 3, "IDL:qvl.org/EpTypes/Point2dSeq:1.0"},
        {EpShape::_tc_Grid2dLocations, 4, "IDL:qvl.org/EpCoordinateService/System:1.0"},
        {EpShape::_tc_PolylineData, 0, "IDL:qvl.org/EpShape/PolylineId:1.0"},
        {EpShape::_tc_PolylineData, 1, "IDL:qvl.org/EpTypes/PointSeq:1.0"},
        {EpShape::_tc_CurveType, 1, "IDL:qvl.org/EpShape/CurveParameterSeq:1.0"},
        {EpShape::_tc_CurveSet, 1, "IDL:qvl.org/EpTypes/PointSeqSeq:1.0"},
        {EpShape::_tc_CurveTransformException, 0, "IDL:qvl.org/EpShape/CurveType:1.0"},
        {EpShape::_tc_CurveTransformException, 1, "IDL:qvl.org/EpShape/CurveType:1.0"},
        {EpShape::_tc_PolygonalArea2d, 1, "IDL:qvl.org/EpTypes/Point2dSeqSeq:1.0"},
        {EpShape::_tc_PolygonalArea2dCollection, 1, "IDL:qvl.org/EpShape/PolygonalArea2dSeq:1.0"},
        {EpShape::_tc_PolygonalArea2dFeature, 1, "IDL:qvl.org/EpShape/PolygonalArea2dSeq:1.0"},
        {EpShape::_tc_PointLayer, 2, "IDL:qvl.org/EpShape/PointFeatureSeq:1.0"},
        {EpShape::_tc_PolylineLayer, 2, "IDL:qvl.org/EpShape/PolylineFeatureSeq:1.0"},
        {EpShape::_tc_PolygonalArea2dLayer, 2, "IDL:qvl.org/EpShape/PolygonalArea2dFeatureSeq:1.0"},
        {EpShape::_tc_CellFaceId, 0, "IDL:qvl.org/EpShape/Cell3dIndex:1.0"},
        {EpShape::_tc_CellFaceId, 1, "IDL:qvl.org/EpShape/CellFace:1.0"},
        {EpShape::_tc_Grid3dCornerNode, 1, "IDL:qvl.org/DosTypes/Byte:1.0"},
        {EpShape::_tc_NodeGeometryGrid, 3, "IDL:qvl.org/DosTypes/ByteSeq:1.0"},
        {EpShape::_tc_NodeGeometryGrid, 5, "IDL:qvl.org/EpShape/NodeGeometrySeqSeq:1.0"},
        {EpShape::_tc_NodeZValuesGrid, 2, "IDL:qvl.org/DosTypes/DoubleSeq:1.0"},
        {EpShape::_tc_NodeZValuesGrid, 5, "IDL:qvl.org/EpShape/NodeZValueSeqSeq:1.0"},
        {EpShape::_tc_LineGeometry, 0, "IDL:qvl.org/EpTypes/Axis:1.0"},
        {EpShape::_tc_LineGeometry, 3, "IDL:qvl.org/EpShape/LineNodeGeometrySeq:1.0"},
        {EpShape::_tc_LineZValues, 3, "IDL:qvl.org/EpShape/LineNodeZValueSeq:1.0"},
        {EpShape::_tc_ConnectedCellBlock, 0, "IDL:qvl.org/EpTypes/ULongRange:1.0"},
        {EpShape::_tc_CellBlockSet, 3, "IDL:qvl.org/EpShape/ConnectedCellBlockSeq:1.0"},
        {EpShape::_tc_CellBlockSet, 4, "IDL:qvl.org/EpTypes/Grid2dAccessOrder:1.0"},
        {EpShape::_tc_GeometrySegment, 1, "IDL:qvl.org/DosTypes/Byte:1.0"},
        {EpShape::_tc_GeometrySegmentSet, 3, "IDL:qvl.org/EpShape/GeometrySegmentSeq:1.0"},
        {EpShape::_tc_GeometryQuadMeshData, 1, "IDL:qvl.org/DosTypes/ULongSeq:1.0"},
        {EpShape::_tc_QuadMeshFaceData, 2, "IDL:qvl.org/EpTypes/DataSequence:1.0"},
    };
    for (const Member &entry : cases) {
        // member_type hands back a new reference; the _var releases it at the end of each pass.
        CORBA::TypeCode_var member = entry.owner->member_type(entry.index);
        // The message names the record and the member, taken from the same index, so a shifted
        // index shows which member was actually read.
        EXPECT_STREQ(entry.id, member->id()) << entry.owner->name() << "." << entry.owner->member_name(entry.index);
    }
}

TEST(ShapeTest, TypedefsNameWhatTheyAreDeclaredAs)
{
    // nullptr: an unbounded string; otherwise the repository ID of the
    // sequence's element, or of the aliased record.
    struct Alias {
        // The typedef's own type code, an alias whose content is checked below.
        CORBA::TypeCode_ptr type;
        // True when the alias names a sequence; the element is then checked one level down.
        bool sequence;
        const char *element;
    };
    // The same 34 aliases as the tk_alias count of the first test, each paired with what it must
    // resolve to.
    const Alias cases[] = {
        {EpShape::_tc_ShapePropertySeq, true, "IDL:qvl.org/EpShape/ShapeProperty:1.0"},
        {EpShape::_tc_Grid2dNodeSeq, true, "IDL:qvl.org/EpShape/Grid2dNode:1.0"},
        {EpShape::_tc_PolylineId, false, nullptr},
        {EpShape::_tc_PolylineIdSeq, true, "IDL:qvl.org/EpShape/PolylineId:1.0"},
        {EpShape::_tc_PolylineDataSeq, true, "IDL:qvl.org/EpShape/PolylineData:1.0"},
        {EpShape::_tc_CurveParameterSeq, true, "IDL:qvl.org/EpShape/CurveParameter:1.0"},
        {EpShape::_tc_CurveTypeSeq, true, "IDL:qvl.org/EpShape/CurveType:1.0"},
        {EpShape::_tc_PolygonalArea2dSeq, true, "IDL:qvl.org/EpShape/PolygonalArea2d:1.0"},
        {EpShape::_tc_PointFeatureSeq, true, "IDL:qvl.org/EpShape/PointFeature:1.0"},
        {EpShape::_tc_PolylineFeatureSeq, true, "IDL:qvl.org/EpShape/PolylineFeature:1.0"},
        {EpShape::_tc_PolygonalArea2dFeatureSeq, true, "IDL:qvl.org/EpShape/PolygonalArea2dFeature:1.0"},
        {EpShape::_tc_PointLayerSeq, true, "IDL:qvl.org/EpShape/PointLayer:1.0"},
        {EpShape::_tc_PolylineLayerSeq, true, "IDL:qvl.org/EpShape/PolylineLayer:1.0"},
        {EpShape::_tc_PolygonalArea2dLayerSeq, true, "IDL:qvl.org/EpShape/PolygonalArea2dLayer:1.0"},
        {EpShape::_tc_Cell3dIndex, false, "IDL:qvl.org/EpShape/Grid3dNode:1.0"},
        {EpShape::_tc_Cell3dIndexSeq, true, "IDL:qvl.org/EpShape/Cell3dIndex:1.0"},
        {EpShape::_tc_Cell3dIndexSeqSeq, true, "IDL:qvl.org/EpShape/Cell3dIndexSeq:1.0"},
        {EpShape::_tc_Grid3dNodeSeq, true, "IDL:qvl.org/EpShape/Grid3dNode:1.0"},
        {EpShape::_tc_Grid3dNodeSeqSeq, true, "IDL:qvl.org/EpShape/Grid3dNodeSeq:1.0"},
        {EpShape::_tc_Node2dSeq, true, "IDL:qvl.org/EpShape/Node2d:1.0"},
        {EpShape::_tc_Grid3dPropertyAssignmentTypeSeq, true, "IDL:qvl.org/EpShape/Grid3dPropertyAssignmentType:1.0"},
        {EpShape::_tc_CellFaceIdSeq, true, "IDL:qvl.org/EpShape/CellFaceId:1.0"},
        {EpShape::_tc_Grid3dCornerNodeSeq, true, "IDL:qvl.org/EpShape/Grid3dCornerNode:1.0"},
        {EpShape::_tc_IJZIndexSeq, true, "IDL:qvl.org/EpShape/IJZIndex:1.0"},
        {EpShape::_tc_NodeGeometrySeq, true, "IDL:qvl.org/EpShape/NodeGeometry:1.0"},
        {EpShape::_tc_NodeGeometrySeqSeq, true, "IDL:qvl.org/EpShape/NodeGeometrySeq:1.0"},
        {EpShape::_tc_NodeZValueSeq, true, "IDL:qvl.org/EpShape/NodeZValue:1.0"},
        {EpShape::_tc_NodeZValueSeqSeq, true, "IDL:qvl.org/EpShape/NodeZValueSeq:1.0"},
        {EpShape::_tc_LineNodeGeometrySeq, true, "IDL:qvl.org/EpShape/LineNodeGeometry:1.0"},
        {EpShape::_tc_LineGeometrySeq, true, "IDL:qvl.org/EpShape/LineGeometry:1.0"},
        {EpShape::_tc_LineNodeZValueSeq, true, "IDL:qvl.org/EpShape/LineNodeZValue:1.0"},
        {EpShape::_tc_LineZValuesSeq, true, "IDL:qvl.org/EpShape/LineZValues:1.0"},
        {EpShape::_tc_ConnectedCellBlockSeq, true, "IDL:qvl.org/EpShape/ConnectedCellBlock:1.0"},
        {EpShape::_tc_GeometrySegmentSeq, true, "IDL:qvl.org/EpShape/GeometrySegment:1.0"},
    };
    // Keeps this table in step with the alias count of the first test.
    EXPECT_EQ(34u, sizeof cases / sizeof cases[0]);
    for (const Alias &entry : cases) {
        // content_type of an alias is the aliased type, one level only: a sequence of a typedef
        // still shows the typedef.
        CORBA::TypeCode_var content = entry.type->content_type();
        if (entry.sequence) {
            // ASSERT leaves the whole test at the first alias that is not a sequence, so the
            // entries after it go unchecked until it is fixed.
            ASSERT_EQ(CORBA::tk_sequence, content->kind()) << entry.type->name();
            // A sequence bound of 0 means unbounded; a bounded sequence in the IDL would fail
            // here.
            EXPECT_EQ(0u, content->length()) << entry.type->name();
            // Steps into the element so that the checks below see the element, not the sequence.
            content = content->content_type();
        }
        // PolylineId traces as sequence false and element nullptr: its content must be a string of
        // length 0, that is, unbounded; PolylineIdSeq then must have the alias PolylineId as its
        // element.
        if (entry.element == nullptr) {
            EXPECT_EQ(CORBA::tk_string, content->kind()) << entry.type->name();
            EXPECT_EQ(0u, content->length()) << entry.type->name();
        } else {
            // Cell3dIndex is the one non-sequence alias of a record: its content ID must be
            // Grid3dNode.
            EXPECT_STREQ(entry.element, content->id()) << entry.type->name();
        }
    }
}

// Cell3dIndex aliases Grid3dNode, so a sequence of one and a sequence of the other have the same
// form once aliases are stripped.
TEST(ShapeTest, CellListsAndNodeListsAreOneTypeUnderTwoNames)
{
    // Equivalent (the same wire form), though not equal: the names differ.
    const std::pair<CORBA::TypeCode_ptr, CORBA::TypeCode_ptr> pairs[] = {
        {EpShape::_tc_Cell3dIndexSeq, EpShape::_tc_Grid3dNodeSeq},
        {EpShape::_tc_Cell3dIndexSeqSeq, EpShape::_tc_Grid3dNodeSeqSeq},
    };
    for (const auto &pair : pairs) {
        // equivalent looks through aliases, so Cell3dIndexSeq, a sequence of Cell3dIndex, matches
        // Grid3dNodeSeq, a sequence of Grid3dNode, because Cell3dIndex resolves to Grid3dNode.
        EXPECT_TRUE(pair.first->equivalent(pair.second)) << pair.first->name();
        // equal keeps names and repository IDs, so the two typedefs must stay distinct types.
        EXPECT_FALSE(pair.first->equal(pair.second)) << pair.first->name();
    }
}

TEST(ShapeTest, ShapeKindsAreFiveConstantTexts)
{
    // Each pair holds the generated string constant and the text it must hold, which here equals
    // the name of the interface it stands for.
    const std::pair<const char *, const char *> kinds[] = {
        {EpShape::GRID2D_SHAPE_TYPE, "Grid2d"},
        {EpShape::POLYLINE_SET_SHAPE_TYPE, "PolylineSet"},
        {EpShape::SPLIT_NODE_GRID3D_SHAPE_TYPE, "SplitNodeGrid3d"},
        {EpShape::QUAD_MESH_SHAPE_TYPE, "QuadMesh"},
        {EpShape::ORDERED_POLYLINE_SET_SHAPE_TYPE, "OrderedPolylineSet"},
    };
    for (const auto &kind : kinds)
        EXPECT_STREQ(kind.second, kind.first);
}

} // namespace shape_test
} // namespace
