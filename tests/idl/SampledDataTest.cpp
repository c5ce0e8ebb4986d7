// The declarations of the sampled-data and sampled-data service modules as
// their type codes and client classes carry them: repository IDs and kinds,
// member names and the typedef names members keep, the union's cases, the
// interfaces' bases and the operations each interface declares.
#include "tests/support/IdlTest.h"

#include <DosTypes.hh>
#include <EpDataStore.hh>
#include <EpSampledData.hh>
#include <EpSampledDataService.hh>
#include <EpTypes.hh>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

namespace {
namespace sampled_data_test {

using qvl_idl_test::memberNames;
using qvl_idl_test::Names;

using qvl_idl_test::checkDeclarations;
using qvl_idl_test::Declared;

using qvl_idl_test::Declares;
using qvl_idl_test::operations;

// Covers every declaration of the sampled-data module, each with its simple name and the kind its
// type code must report, then checks the totals for each kind.
TEST(SampledDataTest, EveryDeclarationHasItsTypeCodeAndRepositoryId)
{
    // In the order of the module's IDL file. Read here, not at namespace
    // scope: the stubs set them during static initialisation.
    const Declared declarations[] = {
        {EpSampledData::_tc_Lattice, "Lattice", CORBA::tk_objref},
        {EpSampledData::_tc_IndicatorSetInvalidException, "IndicatorSetInvalidException", CORBA::tk_except},
        {EpSampledData::_tc_Designator, "Designator", CORBA::tk_objref},
        {EpSampledData::_tc_IndicatorSet, "IndicatorSet", CORBA::tk_objref},
        {EpSampledData::_tc_EditorInUseException, "EditorInUseException", CORBA::tk_except},
        {EpSampledData::_tc_MeasureNotFoundException, "MeasureNotFoundException", CORBA::tk_except},
        {EpSampledData::_tc_NameAlreadyUsedException, "NameAlreadyUsedException", CORBA::tk_except},
        {EpSampledData::_tc_VectorInvalidException, "VectorInvalidException", CORBA::tk_except},
        {EpSampledData::_tc_CannotRemoveMeasureException, "CannotRemoveMeasureException", CORBA::tk_except},
        {EpSampledData::_tc_InvalidMeasureException, "InvalidMeasureException", CORBA::tk_except},
        {EpSampledData::_tc_MeshEditor, "MeshEditor", CORBA::tk_objref},
        {EpSampledData::_tc_PolyEdgePart, "PolyEdgePart", CORBA::tk_struct},
        {EpSampledData::_tc_PolyEdgeGroupPart, "PolyEdgeGroupPart", CORBA::tk_struct},
        {EpSampledData::_tc_PolyEdgeSegment, "PolyEdgeSegment", CORBA::tk_struct},
        {EpSampledData::_tc_VertexSeq, "VertexSeq", CORBA::tk_alias},
        {EpSampledData::_tc_PolyEdgePartSeq, "PolyEdgePartSeq", CORBA::tk_alias},
        {EpSampledData::_tc_PolyEdgeGroupPartSeq, "PolyEdgeGroupPartSeq", CORBA::tk_alias},
        {EpSampledData::_tc_PolyEdgeSegmentSeq, "PolyEdgeSegmentSeq", CORBA::tk_alias},
        {EpSampledData::_tc_PolyEdgeTopology, "PolyEdgeTopology", CORBA::tk_struct},
        {EpSampledData::_tc_PolyEdgeGroupTopology, "PolyEdgeGroupTopology", CORBA::tk_struct},
        {EpSampledData::_tc_MeshEditorFactory, "MeshEditorFactory", CORBA::tk_objref},
        {EpSampledData::_tc_TopologyChanged, "TopologyChanged", CORBA::tk_struct},
        {EpSampledData::_tc_MeasureKindName, "MeasureKindName", CORBA::tk_alias},
        {EpSampledData::_tc_VectorRange, "VectorRange", CORBA::tk_struct},
        {EpSampledData::_tc_UnitEnum, "UnitEnum", CORBA::tk_enum},
        {EpSampledData::_tc_MeasureValues, "MeasureValues", CORBA::tk_objref},
        {EpSampledData::_tc_UnitOrCoordinateSystem, "UnitOrCoordinateSystem", CORBA::tk_union},
        {EpSampledData::_tc_MeasureKind, "MeasureKind", CORBA::tk_struct},
        {EpSampledData::_tc_MeasureAttributes, "MeasureAttributes", CORBA::tk_struct},
        {EpSampledData::_tc_MeasureValuesFactory, "MeasureValuesFactory", CORBA::tk_objref},
        {EpSampledData::_tc_DataChanged, "DataChanged", CORBA::tk_struct},
        {EpSampledData::_tc_SpatialExtent, "SpatialExtent", CORBA::tk_struct},
        {EpSampledData::_tc_LatticeStore, "LatticeStore", CORBA::tk_objref},
        {EpSampledData::_tc_GridStore, "GridStore", CORBA::tk_objref},
        {EpSampledData::_tc_MeasureStore, "MeasureStore", CORBA::tk_objref},
        {EpSampledData::_tc_GridMeasureStore, "GridMeasureStore", CORBA::tk_objref},
        {EpSampledData::_tc_ConstantGridMeasureStore, "ConstantGridMeasureStore", CORBA::tk_objref},
        {EpSampledData::_tc_LinearGridMeasureStore, "LinearGridMeasureStore", CORBA::tk_objref},
        {EpSampledData::_tc_PolyEdgeGroupStore, "PolyEdgeGroupStore", CORBA::tk_objref},
        {EpSampledData::_tc_PolyEdgeStore, "PolyEdgeStore", CORBA::tk_objref},
        {EpSampledData::_tc_GridStoreFactory, "GridStoreFactory", CORBA::tk_objref},
        {EpSampledData::_tc_GridMeasureStoreFactory, "GridMeasureStoreFactory", CORBA::tk_objref},
        {EpSampledData::_tc_ConstantGridMeasureStoreFactory, "ConstantGridMeasureStoreFactory", CORBA::tk_objref},
        {EpSampledData::_tc_LinearGridMeasureStoreFactory, "LinearGridMeasureStoreFactory", CORBA::tk_objref},
        {EpSampledData::_tc_PolyEdgeGroupStoreFactory, "PolyEdgeGroupStoreFactory", CORBA::tk_objref},
        {EpSampledData::_tc_PolyEdgeStoreFactory, "PolyEdgeStoreFactory", CORBA::tk_objref},
        {EpSampledData::_tc_MeshMeasureStore, "MeshMeasureStore", CORBA::tk_objref},
        {EpSampledData::_tc_MeshMeasureStoreFactory, "MeshMeasureStoreFactory", CORBA::tk_objref},
        {EpSampledData::_tc_Iterator, "Iterator", CORBA::tk_objref},
        {EpSampledData::_tc_GridVertexIterator, "GridVertexIterator", CORBA::tk_objref},
        {EpSampledData::_tc_PolyEdgeEditor, "PolyEdgeEditor", CORBA::tk_objref},
        {EpSampledData::_tc_PolyEdgeGroupEditor, "PolyEdgeGroupEditor", CORBA::tk_objref},
        {EpSampledData::_tc_PolyVertexEditor, "PolyVertexEditor", CORBA::tk_objref},
        {EpSampledData::_tc_PolyEdgeEditorFactory, "PolyEdgeEditorFactory", CORBA::tk_objref},
        {EpSampledData::_tc_PolyVertexEditorFactory, "PolyVertexEditorFactory", CORBA::tk_objref},
        {EpSampledData::_tc_TopologyReset, "TopologyReset", CORBA::tk_struct},
        {EpSampledData::_tc_GridIndicatorSet, "GridIndicatorSet", CORBA::tk_objref},
        {EpSampledData::_tc_DiscreteIndicatorSet, "DiscreteIndicatorSet", CORBA::tk_objref},
        {EpSampledData::_tc_IteratorFactory, "IteratorFactory", CORBA::tk_objref},
        {EpSampledData::_tc_GridVertexIteratorFactory, "GridVertexIteratorFactory", CORBA::tk_objref},
        {EpSampledData::_tc_PolyEdgeSegmentIteratorFactory, "PolyEdgeSegmentIteratorFactory", CORBA::tk_objref},
        {EpSampledData::_tc_PolyVertexIteratorFactory, "PolyVertexIteratorFactory", CORBA::tk_objref},
        {EpSampledData::_tc_Mesh, "Mesh", CORBA::tk_objref},
        {EpSampledData::_tc_Grid, "Grid", CORBA::tk_objref},
        {EpSampledData::_tc_ExistingGridFactory, "ExistingGridFactory", CORBA::tk_objref},
        {EpSampledData::_tc_StorelessGridFactory, "StorelessGridFactory", CORBA::tk_objref},
        {EpSampledData::_tc_ExistingPolyEdgeFactory, "ExistingPolyEdgeFactory", CORBA::tk_objref},
        {EpSampledData::_tc_ExistingPolyEdgeGroupFactory, "ExistingPolyEdgeGroupFactory", CORBA::tk_objref},
        {EpSampledData::_tc_StorelessPolyEdgeFactory, "StorelessPolyEdgeFactory", CORBA::tk_objref},
        {EpSampledData::_tc_StorelessPolyEdgeGroupFactory, "StorelessPolyEdgeGroupFactory", CORBA::tk_objref},
        {EpSampledData::_tc_StorelessPolyVertexFactory, "StorelessPolyVertexFactory", CORBA::tk_objref},
        {EpSampledData::_tc_DiscreteIndicatorSetFactory, "DiscreteIndicatorSetFactory", CORBA::tk_objref},
        {EpSampledData::_tc_Measure, "Measure", CORBA::tk_objref},
        {EpSampledData::_tc_GridMeasure, "GridMeasure", CORBA::tk_objref},
        {EpSampledData::_tc_ConstantGridMeasure, "ConstantGridMeasure", CORBA::tk_objref},
        {EpSampledData::_tc_LinearGridMeasure, "LinearGridMeasure", CORBA::tk_objref},
        {EpSampledData::_tc_ExistingGridMeasureFactory, "ExistingGridMeasureFactory", CORBA::tk_objref},
        {EpSampledData::_tc_StorelessGridMeasureFactory, "StorelessGridMeasureFactory", CORBA::tk_objref},
        {EpSampledData::_tc_ExistingLinearGridMeasureFactory, "ExistingLinearGridMeasureFactory", CORBA::tk_objref},
        {EpSampledData::_tc_StorelessLinearGridMeasureFactory, "StorelessLinearGridMeasureFactory", CORBA::tk_objref},
        {EpSampledData::_tc_StorelessConstantGridMeasureFactory, "StorelessConstantGridMeasureFactory",
         CORBA::tk_objref},
        {EpSampledData::_tc_ExistingMeshMeasureFactory, "ExistingMeshMeasureFactory", CORBA::tk_objref},
        {EpSampledData::_tc_StorelessMeshMeasureFactory, "StorelessMeshMeasureFactory", CORBA::tk_objref},
        {EpSampledData::_tc_MeasureSeq, "MeasureSeq", CORBA::tk_alias},
        {EpSampledData::_tc_GridMeasureSeq, "GridMeasureSeq", CORBA::tk_alias},
        {EpSampledData::_tc_Shape, "Shape", CORBA::tk_objref},
        {EpSampledData::_tc_ShapeFactory, "ShapeFactory", CORBA::tk_objref},
    };
    // The helper gets the module name and the whole table and returns counts keyed by kind.
    // std::map's operator[] yields zero for a kind that was never counted, so a missing kind fails
    // its expectation below instead of throwing.
    std::map<CORBA::TCKind, int> counts = checkDeclarations("EpSampledData", declarations);
    // Fixes the table size, so a row that is added or dropped must also change the kind totals
    // below: 59 + 12 + 1 + 1 + 7 + 7 = 87.
    EXPECT_EQ(87u, sizeof declarations / sizeof declarations[0]);
    // The same 59 interfaces get one row each in the sampled-data operations table further down.
    EXPECT_EQ(59, counts[CORBA::tk_objref]);
    // The twelve records are PolyEdgePart, PolyEdgeGroupPart, PolyEdgeSegment, the two topologies,
    // TopologyChanged, VectorRange, MeasureKind, MeasureAttributes, DataChanged, SpatialExtent and
    // TopologyReset.
    EXPECT_EQ(12, counts[CORBA::tk_struct]);
    // UnitOrCoordinateSystem is the only union; its branches are checked in the union test below.
    EXPECT_EQ(1, counts[CORBA::tk_union]);
    // UnitEnum, the union's discriminator, is the only enumeration.
    EXPECT_EQ(1, counts[CORBA::tk_enum]);
    // The seven typedefs are VertexSeq, the three part and segment sequences, MeasureKindName,
    // MeasureSeq and GridMeasureSeq.
    EXPECT_EQ(7, counts[CORBA::tk_alias]);
    // Every one of the seven exceptions has a reason member, as the member-name test shows.
    EXPECT_EQ(7, counts[CORBA::tk_except]);
}

// The service module is checked in the same way, but it declares only interfaces, so its kind
// totals go unread.
TEST(SampledDataTest, TheServiceModuleDeclaresTenInterfaces)
{
    const Declared declarations[] = {
        {EpSampledDataService::_tc_Accessor, "Accessor", CORBA::tk_objref},
        {EpSampledDataService::_tc_Grid1dAccessor, "Grid1dAccessor", CORBA::tk_objref},
        {EpSampledDataService::_tc_Grid2dAccessor, "Grid2dAccessor", CORBA::tk_objref},
        {EpSampledDataService::_tc_Grid3dAccessor, "Grid3dAccessor", CORBA::tk_objref},
        {EpSampledDataService::_tc_PolyEdgeSegmentAccessor, "PolyEdgeSegmentAccessor", CORBA::tk_objref},
        {EpSampledDataService::_tc_AccessorFactory, "AccessorFactory", CORBA::tk_objref},
        {EpSampledDataService::_tc_Grid1dAccessorFactory, "Grid1dAccessorFactory", CORBA::tk_objref},
        {EpSampledDataService::_tc_Grid2dAccessorFactory, "Grid2dAccessorFactory", CORBA::tk_objref},
        {EpSampledDataService::_tc_Grid3dAccessorFactory, "Grid3dAccessorFactory", CORBA::tk_objref},
        {EpSampledDataService::_tc_PolyEdgeSegmentAccessorFactory, "PolyEdgeSegmentAccessorFactory", CORBA::tk_objref},
    };
    // Five accessors and five accessor factories make the ten rows.
    EXPECT_EQ(10u, sizeof declarations / sizeof declarations[0]);
    // The returned counts are discarded: every row is tk_objref, so the size check above already
    // covers them.
    checkDeclarations("EpSampledDataService", declarations);
}

// Taking &Class::op on each stub class fails to compile unless the client class has that
// operation, declared or inherited. The per-row count then fixes how many operations are listed.
TEST(SampledDataTest, InterfacesDeclareTheirOperations)
{
    // One row for each interface of the module. The three rows with an empty operations()
    // (MeshEditorFactory, LatticeStore, IteratorFactory) list no operations.
    const Declares sampledData[] = {
        {"Lattice", operations(&EpSampledData::_objref_Lattice::getDescription,
                               &EpSampledData::_objref_Lattice::getIteratorFactory)},
        {"Designator",
         operations(&EpSampledData::_objref_Designator::getDataToMeasureValues,
                    &EpSampledData::_objref_Designator::getMeasure,
                    &EpSampledData::_objref_Designator::setDataFromMeasureValues,
                    &EpSampledData::_objref_Designator::isWritable, &EpSampledData::_objref_Designator::getDataSeq,
                    &EpSampledData::_objref_Designator::setDataSeq,
                    &EpSampledData::_objref_Designator::convertAndTransformData,
                    &EpSampledData::_objref_Designator::destroy, &EpSampledData::_objref_Designator::setIndicatorSet)},
        {"IndicatorSet",
         operations(
             &EpSampledData::_objref_IndicatorSet::getCellDegree, &EpSampledData::_objref_IndicatorSet::getDimension,
             &EpSampledData::_objref_IndicatorSet::getLattice, &EpSampledData::_objref_IndicatorSet::getIndicators,
             &EpSampledData::_objref_IndicatorSet::destroy, &EpSampledData::_objref_IndicatorSet::numIndicators)},
        {"MeshEditor",
         operations(&EpSampledData::_objref_MeshEditor::destroy, &EpSampledData::_objref_MeshEditor::commit)},
        {"MeshEditorFactory", operations()},
        {"MeasureValues", operations(&EpSampledData::_objref_MeasureValues::getDataSeq,
                                     &EpSampledData::_objref_MeasureValues::setDataSeq)},
        {"MeasureValuesFactory", operations(&EpSampledData::_objref_MeasureValuesFactory::createMeasureValues)},
        {"LatticeStore", operations()},
        {"GridStore",
         operations(&EpSampledData::_objref_GridStore::getRanges, &EpSampledData::_objref_GridStore::getDimension)},
        {"MeasureStore",
         operations(&EpSampledData::_objref_MeasureStore::getMeasureAttributes,
                    &EpSampledData::_objref_MeasureStore::getDataSeq, &EpSampledData::_objref_MeasureStore::setDataSeq,
                    &EpSampledData::_objref_MeasureStore::getLattice,
                    &EpSampledData::_objref_MeasureStore::getDataSeqInElementRange,
                    &EpSampledData::_objref_MeasureStore::setDataSeqInElementRange,
                    &EpSampledData::_objref_MeasureStore::getMinMax)},
        {"GridMeasureStore", operations(&EpSampledData::_objref_GridMeasureStore::getValuesInRange,
                                        &EpSampledData::_objref_GridMeasureStore::setValuesInRange,
                                        &EpSampledData::_objref_GridMeasureStore::getIndicatorRanges,
                                        &EpSampledData::_objref_GridMeasureStore::getStorageOrder,
                                        &EpSampledData::_objref_GridMeasureStore::getValuesInElementRange,
                                        &EpSampledData::_objref_GridMeasureStore::setValuesInElementRange)},
        {"ConstantGridMeasureStore", operations(&EpSampledData::_objref_ConstantGridMeasureStore::getConstantValue,
                                                &EpSampledData::_objref_ConstantGridMeasureStore::setConstantValue,
                                                &EpSampledData::_objref_ConstantGridMeasureStore::setIndicatorRanges)},
        {"LinearGridMeasureStore", operations(&EpSampledData::_objref_LinearGridMeasureStore::setIndicatorRanges,
                                              &EpSampledData::_objref_LinearGridMeasureStore::getValueVectors,
                                              &EpSampledData::_objref_LinearGridMeasureStore::setValueVectors)},
        {"PolyEdgeGroupStore", operations(&EpSampledData::_objref_PolyEdgeGroupStore::setTopology,
                                          &EpSampledData::_objref_PolyEdgeGroupStore::getTopology)},
        {"PolyEdgeStore", operations(&EpSampledData::_objref_PolyEdgeStore::setTopology,
                                     &EpSampledData::_objref_PolyEdgeStore::getTopology)},
        {"GridStoreFactory", operations(&EpSampledData::_objref_GridStoreFactory::createGridStore)},
        {"GridMeasureStoreFactory",
         operations(&EpSampledData::_objref_GridMeasureStoreFactory::createGridMeasureStore)},
        {"ConstantGridMeasureStoreFactory",
         operations(&EpSampledData::_objref_ConstantGridMeasureStoreFactory::createConstantGridMeasureStore)},
        {"LinearGridMeasureStoreFactory",
         operations(&EpSampledData::_objref_LinearGridMeasureStoreFactory::createLinearGridMeasureStore)},
        {"PolyEdgeGroupStoreFactory",
         operations(&EpSampledData::_objref_PolyEdgeGroupStoreFactory::createPolyEdgeGroupStore)},
        {"PolyEdgeStoreFactory", operations(&EpSampledData::_objref_PolyEdgeStoreFactory::createPolyEdgeStore)},
        {"MeshMeasureStore", operations(&EpSampledData::_objref_MeshMeasureStore::getAllData,
                                        &EpSampledData::_objref_MeshMeasureStore::setAllData)},
        {"MeshMeasureStoreFactory",
         operations(&EpSampledData::_objref_MeshMeasureStoreFactory::createMeshMeasureStore)},
        {"Iterator",
         operations(&EpSampledData::_objref_Iterator::more, &EpSampledData::_objref_Iterator::next,
                    &EpSampledData::_objref_Iterator::reset, &EpSampledData::_objref_Iterator::getIndicatorSet,
                    &EpSampledData::_objref_Iterator::destroy)},
        {"GridVertexIterator", operations(&EpSampledData::_objref_GridVertexIterator::startVector,
                                          &EpSampledData::_objref_GridVertexIterator::sizeVector,
                                          &EpSampledData::_objref_GridVertexIterator::stepVector,
                                          &EpSampledData::_objref_GridVertexIterator::strideVector,
                                          &EpSampledData::_objref_GridVertexIterator::setVectors,
                                          &EpSampledData::_objref_GridVertexIterator::getStartVector,
                                          &EpSampledData::_objref_GridVertexIterator::getSizeVector,
                                          &EpSampledData::_objref_GridVertexIterator::getStepVector,
                                          &EpSampledData::_objref_GridVertexIterator::getStrideVector,
                                          &EpSampledData::_objref_GridVertexIterator::getVectors)},
        {"PolyEdgeEditor",
         operations(
             &EpSampledData::_objref_PolyEdgeEditor::createVertices, &EpSampledData::_objref_PolyEdgeEditor::addEdges,
             &EpSampledData::_objref_PolyEdgeEditor::removeVertices,
             &EpSampledData::_objref_PolyEdgeEditor::replaceVertices, &EpSampledData::_objref_PolyEdgeEditor::split,
             &EpSampledData::_objref_PolyEdgeEditor::join, &EpSampledData::_objref_PolyEdgeEditor::revertOrder,
             &EpSampledData::_objref_PolyEdgeEditor::connect, &EpSampledData::_objref_PolyEdgeEditor::setTopology,
             &EpSampledData::_objref_PolyEdgeEditor::getTopology)},
        {"PolyEdgeGroupEditor", operations(&EpSampledData::_objref_PolyEdgeGroupEditor::createGroup,
                                           &EpSampledData::_objref_PolyEdgeGroupEditor::setGroupTopology,
                                           &EpSampledData::_objref_PolyEdgeGroupEditor::getGroupTopology)},
        {"PolyVertexEditor", operations(&EpSampledData::_objref_PolyVertexEditor::addVertices,
                                        &EpSampledData::_objref_PolyVertexEditor::removeVertices)},
        {"PolyEdgeEditorFactory", operations(&EpSampledData::_objref_PolyEdgeEditorFactory::createPolyEdgeEditor)},
        {"PolyVertexEditorFactory",
         operations(&EpSampledData::_objref_PolyVertexEditorFactory::createPolyVertexEditor)},
        {"GridIndicatorSet", operations(&EpSampledData::_objref_GridIndicatorSet::getVectors)},
        {"DiscreteIndicatorSet", operations(&EpSampledData::_objref_DiscreteIndicatorSet::setIndicators)},
        {"IteratorFactory", operations()},
        {"GridVertexIteratorFactory",
         operations(&EpSampledData::_objref_GridVertexIteratorFactory::createGridVertexIterator,
                    &EpSampledData::_objref_GridVertexIteratorFactory::createGrid1dVertexIterator,
                    &EpSampledData::_objref_GridVertexIteratorFactory::createGrid2dVertexIterator,
                    &EpSampledData::_objref_GridVertexIteratorFactory::createGrid2dVertexRowIterator,
                    &EpSampledData::_objref_GridVertexIteratorFactory::createGrid2dVertexColumnIterator)},
        {"PolyEdgeSegmentIteratorFactory",
         operations(&EpSampledData::_objref_PolyEdgeSegmentIteratorFactory::createPolyEdgeSegmentIterator)},
        {"PolyVertexIteratorFactory",
         operations(&EpSampledData::_objref_PolyVertexIteratorFactory::createPolyVertexIterator)},
        {"Mesh", operations(&EpSampledData::_objref_Mesh::getMeshEditorFactory)},
        {"Grid", operations(&EpSampledData::_objref_Grid::getRanges, &EpSampledData::_objref_Grid::getDimension)},
        {"ExistingGridFactory", operations(&EpSampledData::_objref_ExistingGridFactory::createGrid)},
        {"StorelessGridFactory", operations(&EpSampledData::_objref_StorelessGridFactory::createGrid)},
        {"ExistingPolyEdgeFactory", operations(&EpSampledData::_objref_ExistingPolyEdgeFactory::createPolyEdge)},
        {"ExistingPolyEdgeGroupFactory",
         operations(&EpSampledData::_objref_ExistingPolyEdgeGroupFactory::createPolyEdgeGroup)},
        {"StorelessPolyEdgeFactory", operations(&EpSampledData::_objref_StorelessPolyEdgeFactory::createPolyEdge)},
        {"StorelessPolyEdgeGroupFactory",
         operations(&EpSampledData::_objref_StorelessPolyEdgeGroupFactory::createPolyEdgeGroup)},
        {"StorelessPolyVertexFactory",
         operations(&EpSampledData::_objref_StorelessPolyVertexFactory::createPolyVertex,
                    &EpSampledData::_objref_StorelessPolyVertexFactory::createPolyVertexWithVertices)},
        {"DiscreteIndicatorSetFactory",
         operations(&EpSampledData::_objref_DiscreteIndicatorSetFactory::createDiscreteIndicatorSet,
                    &EpSampledData::_objref_DiscreteIndicatorSetFactory::createDiscreteIndicatorSetWithIndicators)},
        {"Measure",
         operations(&EpSampledData::_objref_Measure::getCellDegree,
                    &EpSampledData::_objref_Measure::getMeasureAttributes,
                    &EpSampledData::_objref_Measure::createDesignator, &EpSampledData::_objref_Measure::getLattice,
                    &EpSampledData::_objref_Measure::getNumericType, &EpSampledData::_objref_Measure::getElementSize,
                    &EpSampledData::_objref_Measure::getDataSeq, &EpSampledData::_objref_Measure::setDataSeq,
                    &EpSampledData::_objref_Measure::getDataSeqInElementRange,
                    &EpSampledData::_objref_Measure::setDataSeqInElementRange,
                    &EpSampledData::_objref_Measure::getDataSeqFromIndicatorSet,
                    &EpSampledData::_objref_Measure::setDataSeqFromIndicatorSet,
                    &EpSampledData::_objref_Measure::getDataSeqFromIndicatorSetInElementRange,
                    &EpSampledData::_objref_Measure::setDataSeqFromIndicatorSetInElementRange,
                    &EpSampledData::_objref_Measure::getMinMax)},
        {"GridMeasure", operations(&EpSampledData::_objref_GridMeasure::getIndicatorRanges,
                                   &EpSampledData::_objref_GridMeasure::getValuesInRange,
                                   &EpSampledData::_objref_GridMeasure::setValuesInRange,
                                   &EpSampledData::_objref_GridMeasure::getValuesInElementRange,
                                   &EpSampledData::_objref_GridMeasure::setValuesInElementRange,
                                   &EpSampledData::_objref_GridMeasure::getStorageOrder)},
        {"ConstantGridMeasure", operations(&EpSampledData::_objref_ConstantGridMeasure::getConstantValue,
                                           &EpSampledData::_objref_ConstantGridMeasure::setConstantValue,
                                           &EpSampledData::_objref_ConstantGridMeasure::setIndicatorRanges)},
        {"LinearGridMeasure", operations(&EpSampledData::_objref_LinearGridMeasure::setIndicatorRanges,
                                         &EpSampledData::_objref_LinearGridMeasure::getValueVectors,
                                         &EpSampledData::_objref_LinearGridMeasure::setValueVectors)},
        {"ExistingGridMeasureFactory",
         operations(&EpSampledData::_objref_ExistingGridMeasureFactory::createGridMeasure)},
        {"StorelessGridMeasureFactory",
         operations(&EpSampledData::_objref_StorelessGridMeasureFactory::createGridMeasure)},
        {"ExistingLinearGridMeasureFactory",
         operations(&EpSampledData::_objref_ExistingLinearGridMeasureFactory::createLinearGridMeasure)},
        {"StorelessLinearGridMeasureFactory",
         operations(&EpSampledData::_objref_StorelessLinearGridMeasureFactory::createLinearGridMeasure)},
        {"StorelessConstantGridMeasureFactory",
         operations(&EpSampledData::_objref_StorelessConstantGridMeasureFactory::createConstantGridMeasure)},
        {"ExistingMeshMeasureFactory", operations(&EpSampledData::_objref_ExistingMeshMeasureFactory::createMeasure)},
        {"StorelessMeshMeasureFactory", operations(&EpSampledData::_objref_StorelessMeshMeasureFactory::createMeasure)},
        {"Shape",
         operations(&EpSampledData::_objref_Shape::getLattice, &EpSampledData::_objref_Shape::getMeasure,
                    &EpSampledData::_objref_Shape::addMeasure, &EpSampledData::_objref_Shape::removeMeasure,
                    &EpSampledData::_objref_Shape::getMeasureNames, &EpSampledData::_objref_Shape::getBoundingBox)},
        {"ShapeFactory", operations(&EpSampledData::_objref_ShapeFactory::createShape)},

    };
    // Sums the per-row counts; for example Lattice adds 2 and Designator 9.
    std::size_t total = 0;
    for (const Declares &entry : sampledData)
        total += entry.operations;
    // 59 rows, matching the 59 tk_objref declarations counted in the first test, so no interface
    // is missing from this table.
    EXPECT_EQ(59u, sizeof sampledData / sizeof sampledData[0]);
    // Adding or removing any listed operation changes this total, so the rows and the number must
    // be edited together.
    EXPECT_EQ(151u, total);

    // Same check for the service module: six operations on Accessor, nine on each grid accessor,
    // four on the segment accessor, and one create operation per factory.
    const Declares service[] = {
        {"Accessor", operations(&EpSampledDataService::_objref_Accessor::getDataSeq,
                                &EpSampledDataService::_objref_Accessor::setDataSeq,
                                &EpSampledDataService::_objref_Accessor::setElementRange,
                                &EpSampledDataService::_objref_Accessor::getElementRange,
                                &EpSampledDataService::_objref_Accessor::destroy,
                                &EpSampledDataService::_objref_Accessor::getMeasure)},
        {"Grid1dAccessor", operations(&EpSampledDataService::_objref_Grid1dAccessor::setStart,
                                      &EpSampledDataService::_objref_Grid1dAccessor::setSize,
                                      &EpSampledDataService::_objref_Grid1dAccessor::setStride,
                                      &EpSampledDataService::_objref_Grid1dAccessor::setArea,
                                      &EpSampledDataService::_objref_Grid1dAccessor::getStart,
                                      &EpSampledDataService::_objref_Grid1dAccessor::getSize,
                                      &EpSampledDataService::_objref_Grid1dAccessor::getStride,
                                      &EpSampledDataService::_objref_Grid1dAccessor::getArea,
                                      &EpSampledDataService::_objref_Grid1dAccessor::getDataSeqWithDimension)},
        {"Grid2dAccessor", operations(&EpSampledDataService::_objref_Grid2dAccessor::setStart,
                                      &EpSampledDataService::_objref_Grid2dAccessor::setSize,
                                      &EpSampledDataService::_objref_Grid2dAccessor::setStride,
                                      &EpSampledDataService::_objref_Grid2dAccessor::setArea,
                                      &EpSampledDataService::_objref_Grid2dAccessor::getStart,
                                      &EpSampledDataService::_objref_Grid2dAccessor::getSize,
                                      &EpSampledDataService::_objref_Grid2dAccessor::getStride,
                                      &EpSampledDataService::_objref_Grid2dAccessor::getArea,
                                      &EpSampledDataService::_objref_Grid2dAccessor::getDataSeqWithDimension)},
        {"Grid3dAccessor", operations(&EpSampledDataService::_objref_Grid3dAccessor::setStart,
                                      &EpSampledDataService::_objref_Grid3dAccessor::setSize,
                                      &EpSampledDataService::_objref_Grid3dAccessor::setStride,
                                      &EpSampledDataService::_objref_Grid3dAccessor::setArea,
                                      &EpSampledDataService::_objref_Grid3dAccessor::getStart,
                                      &EpSampledDataService::_objref_Grid3dAccessor::getSize,
                                      &EpSampledDataService::_objref_Grid3dAccessor::getStride,
                                      &EpSampledDataService::_objref_Grid3dAccessor::getArea,
                                      &EpSampledDataService::_objref_Grid3dAccessor::getDataSeqWithDimension)},
        {"PolyEdgeSegmentAccessor", operations(&EpSampledDataService::_objref_PolyEdgeSegmentAccessor::next,
                                               &EpSampledDataService::_objref_PolyEdgeSegmentAccessor::more,
                                               &EpSampledDataService::_objref_PolyEdgeSegmentAccessor::reset,
                                               &EpSampledDataService::_objref_PolyEdgeSegmentAccessor::replace)},
        {"AccessorFactory", operations(&EpSampledDataService::_objref_AccessorFactory::createAccessor)},
        {"Grid1dAccessorFactory",
         operations(&EpSampledDataService::_objref_Grid1dAccessorFactory::createGrid1dAccessor)},
        {"Grid2dAccessorFactory",
         operations(&EpSampledDataService::_objref_Grid2dAccessorFactory::createGrid2dAccessor)},
        {"Grid3dAccessorFactory",
         operations(&EpSampledDataService::_objref_Grid3dAccessorFactory::createGrid3dAccessor)},
        {"PolyEdgeSegmentAccessorFactory",
         operations(&EpSampledDataService::_objref_PolyEdgeSegmentAccessorFactory::createPolyEdgeSegmentAccessor)},

    };
    // The counter is shared with the first table, so it is cleared before the second sum.
    total = 0;
    for (const Declares &entry : service)
        total += entry.operations;
    EXPECT_EQ(10u, sizeof service / sizeof service[0]);
    // 6 + 3 × 9 + 4 + 5 × 1 = 42.
    EXPECT_EQ(42u, total);
}

// The same name check as in the repository-ID test, applied to the exceptions, records, union and
// enumeration of the sampled-data module.
TEST(SampledDataTest, MembersAndEnumeratorsKeepTheirWireNamesInOrder)
{
    // Names must match exactly, including the _rename_me suffixes, since the type codes carry
    // these strings unchanged.
    const std::pair<CORBA::TypeCode_ptr, Names> cases[] = {
        {EpSampledData::_tc_IndicatorSetInvalidException, {"reason"}},
        {EpSampledData::_tc_EditorInUseException, {"reason"}},
        {EpSampledData::_tc_MeasureNotFoundException, {"reason", "measureName"}},
        {EpSampledData::_tc_NameAlreadyUsedException, {"reason"}},
        {EpSampledData::_tc_VectorInvalidException, {"reason"}},
        {EpSampledData::_tc_CannotRemoveMeasureException, {"reason"}},
        {EpSampledData::_tc_InvalidMeasureException, {"reason"}},
        {EpSampledData::_tc_PolyEdgePart, {"id", "vertex1", "vertex2"}},
        {EpSampledData::_tc_PolyEdgeGroupPart, {"id", "startVertices"}},
        {EpSampledData::_tc_PolyEdgeSegment, {"id", "startVertex"}},
        {EpSampledData::_tc_PolyEdgeTopology, {"edges", "segments"}},
        {EpSampledData::_tc_PolyEdgeGroupTopology, {"groups"}},
        {EpSampledData::_tc_TopologyChanged, {"cellDegree", "addedIndicators", "removedIndicators"}},
        {EpSampledData::_tc_VectorRange, {"start", "size", "stride"}},
        {EpSampledData::_tc_UnitEnum, {"UNIT", "COORDINATE_SYSTEM"}},
        {EpSampledData::_tc_UnitOrCoordinateSystem, {"unit", "coordinateSystem"}},
        {EpSampledData::_tc_MeasureKind, {"name", "unitOrCoordinateSystem_rename_me"}},
        {EpSampledData::_tc_MeasureAttributes,
         {"numericType", "elementSize", "cellDegree", "unitOrCoordinateSystem_rename_me", "measureKindName",
          "nullValue"}},
        {EpSampledData::_tc_DataChanged, {"cellDegree", "indicators"}},
        {EpSampledData::_tc_SpatialExtent, {"cs", "min", "max"}},
        // The one record that carries its cell degree last.
        {EpSampledData::_tc_TopologyReset, {"oldIndicators", "newIndicators", "cellDegree"}},
    };
    // The ID in the failure message names the type; several rows here have the single member
    // "reason".
    for (const auto &entry : cases)
        EXPECT_EQ(entry.second, memberNames(entry.first)) << entry.first->id();
}

// Each member's type code must still name the typedef or type it was declared with, or else have
// the expected basic kind.
TEST(SampledDataTest, MembersKeepTheTypesTheyAreDeclaredWith)
{
    // A repository ID for a named type; nullptr with the kind for a basic one.
    struct Member {
        // The record or exception type code that holds the member.
        CORBA::TypeCode_ptr owner;
        // Zero-based position of the member, as in the member-name lists above; for example
        // MeasureAttributes index 4 is measureKindName.
        CORBA::ULong index;
        // Expected repository ID of the member's type, or nullptr when the member has a basic
        // type.
        const char *id;
        // Read only when id is nullptr.
        CORBA::TCKind kind;
    };
    // Filler kind for rows checked by ID; the loop never reads it for those rows.
    const CORBA::TCKind named = CORBA::tk_null;
    // Member 1 of PolyEdgeGroupPart must report the DosTypes typedef even though VertexSeq has the
    // same wire form; the ID check tells the two apart where an equivalence check would not.
    const Member cases[] = {
        {EpSampledData::_tc_MeasureNotFoundException, 1, "IDL:omg.org/CosNaming/Name:1.0", named},
        // The typedef of the long sequences, not the module's VertexSeq.
        {EpSampledData::_tc_PolyEdgeGroupPart, 1, "IDL:qvl.org/DosTypes/LongSeq:1.0", named},
        {EpSampledData::_tc_PolyEdgeTopology, 0, "IDL:qvl.org/EpSampledData/PolyEdgePartSeq:1.0", named},
        {EpSampledData::_tc_PolyEdgeTopology, 1, "IDL:qvl.org/EpSampledData/PolyEdgeSegmentSeq:1.0", named},
        {EpSampledData::_tc_PolyEdgeGroupTopology, 0, "IDL:qvl.org/EpSampledData/PolyEdgeGroupPartSeq:1.0", named},
        {EpSampledData::_tc_TopologyChanged, 0, nullptr, CORBA::tk_ushort},
        {EpSampledData::_tc_TopologyChanged, 1, "IDL:qvl.org/EpSampledData/IndicatorSet:1.0", named},
        {EpSampledData::_tc_TopologyChanged, 2, "IDL:qvl.org/EpSampledData/IndicatorSet:1.0", named},
        {EpSampledData::_tc_MeasureKind, 0, "IDL:qvl.org/EpSampledData/MeasureKindName:1.0", named},
        {EpSampledData::_tc_MeasureKind, 1, "IDL:qvl.org/EpSampledData/UnitOrCoordinateSystem:1.0", named},
        {EpSampledData::_tc_MeasureAttributes, 0, "IDL:qvl.org/EpTypes/DataType:1.0", named},
        {EpSampledData::_tc_MeasureAttributes, 1, nullptr, CORBA::tk_ulong},
        {EpSampledData::_tc_MeasureAttributes, 2, nullptr, CORBA::tk_ushort},
        {EpSampledData::_tc_MeasureAttributes, 3, "IDL:qvl.org/EpSampledData/UnitOrCoordinateSystem:1.0", named},
        // A plain string, not the MeasureKindName typedef.
        {EpSampledData::_tc_MeasureAttributes, 4, nullptr, CORBA::tk_string},
        {EpSampledData::_tc_MeasureAttributes, 5, "IDL:qvl.org/EpTypes/DataValue:1.0", named},
        {EpSampledData::_tc_DataChanged, 0, nullptr, CORBA::tk_ushort},
        {EpSampledData::_tc_DataChanged, 1, "IDL:qvl.org/EpSampledData/IndicatorSet:1.0", named},
        {EpSampledData::_tc_SpatialExtent, 0, "IDL:qvl.org/EpCoordinateService/System:1.0", named},
        {EpSampledData::_tc_SpatialExtent, 1, "IDL:qvl.org/EpTypes/Point:1.0", named},
        {EpSampledData::_tc_SpatialExtent, 2, "IDL:qvl.org/EpTypes/Point:1.0", named},
        {EpSampledData::_tc_TopologyReset, 0, "IDL:qvl.org/EpSampledData/IndicatorSet:1.0", named},
        {EpSampledData::_tc_TopologyReset, 1, "IDL:qvl.org/EpSampledData/IndicatorSet:1.0", named},
        {EpSampledData::_tc_TopologyReset, 2, nullptr, CORBA::tk_ushort},
    };
    for (const Member &entry : cases) {
        // member_type returns a new reference; the _var releases it at the end of each pass.
        CORBA::TypeCode_var member = entry.owner->member_type(entry.index);
        // Builds a label such as "MeasureAttributes.nullValue" for index 5, so a failure names the
        // member and not just a row.
        const std::string where = std::string(entry.owner->name()) + "." + entry.owner->member_name(entry.index);
        // IDs are compared only for named types; calling id() on a basic kind such as tk_ushort
        // raises BadKind, so those rows compare the kind instead.
        if (entry.id != nullptr)
            EXPECT_STREQ(entry.id, member->id()) << where;
        else
            EXPECT_EQ(entry.kind, member->kind()) << where;
    }
}

// UnitOrCoordinateSystem must be discriminated by UnitEnum, with no default branch and one branch
// per enumerator.
TEST(SampledDataTest, TheUnionChoosesAUnitOrASystemByItsEnumeration)
{
    // A plain pointer to the stub's static type code; nothing here releases it.
    CORBA::TypeCode_ptr type = EpSampledData::_tc_UnitOrCoordinateSystem;
    // discriminator_type returns a new reference, which the _var owns.
    CORBA::TypeCode_var discriminator = type->discriminator_type();
    EXPECT_STREQ("IDL:qvl.org/EpSampledData/UnitEnum:1.0", discriminator->id());
    // -1 means there is no default branch, so only the two enumerators select a member.
    EXPECT_LT(type->default_index(), 0) << "a default case";
    // ASSERT ends the test before the fixed loop of two can ask for a branch that does not exist.
    ASSERT_EQ(2u, type->member_count());
    // Expected IDs of the two branch types, in the same order as the labels.
    const char *types[2] = {"IDL:qvl.org/EpUnitOfMeasureService/Unit:1.0",
                            "IDL:qvl.org/EpCoordinateService/System:1.0"};
    // Branch i must be labelled by the i-th enumerator: UNIT selects the unit, COORDINATE_SYSTEM
    // the system.
    const EpSampledData::UnitEnum labels[2] = {EpSampledData::UNIT, EpSampledData::COORDINATE_SYSTEM};
    for (CORBA::ULong i = 0; i < 2; ++i) {
        CORBA::Any_var label = type->member_label(i);
        EpSampledData::UnitEnum value;
        // Extraction fails unless the label's Any holds a UnitEnum; the test stops then, since
        // value would be unset.
        ASSERT_TRUE(label.in() >>= value);
        EXPECT_EQ(labels[i], value);
        CORBA::TypeCode_var member = type->member_type(i);
        // Both branch types come from other modules, so a wrong scope or prefix in the generated
        // code shows up here.
        EXPECT_STREQ(types[i], member->id());
    }
}

// Each typedef must stand for what it was declared as: an unbounded sequence of a named element, a
// sequence of long, or an unbounded string.
TEST(SampledDataTest, TypedefsNameWhatTheyAreDeclaredAs)
{
    // nullptr: an unbounded string; otherwise the repository ID of the
    // sequence's element, or the kind of a basic one.
    struct Alias {
        // The alias type code under test.
        CORBA::TypeCode_ptr type;
        // Repository ID of the sequence's element type.
        const char *element;
    };
    // Every row here has a named element type, so its ID can be compared; VertexSeq's element is a
    // basic long with no ID and is checked after the loop.
    const Alias cases[] = {
        {EpSampledData::_tc_PolyEdgePartSeq, "IDL:qvl.org/EpSampledData/PolyEdgePart:1.0"},
        {EpSampledData::_tc_PolyEdgeGroupPartSeq, "IDL:qvl.org/EpSampledData/PolyEdgeGroupPart:1.0"},
        {EpSampledData::_tc_PolyEdgeSegmentSeq, "IDL:qvl.org/EpSampledData/PolyEdgeSegment:1.0"},
        {EpSampledData::_tc_MeasureSeq, "IDL:qvl.org/EpSampledData/Measure:1.0"},
        {EpSampledData::_tc_GridMeasureSeq, "IDL:qvl.org/EpSampledData/GridMeasure:1.0"},
    };
    for (const Alias &entry : cases) {
        CORBA::TypeCode_var content = entry.type->content_type();
        // ASSERT ends the test if the alias does not wrap a sequence, since length() and
        // content_type() below are asked of a sequence.
        ASSERT_EQ(CORBA::tk_sequence, content->kind()) << entry.type->name();
        // A length of 0 marks the sequence as unbounded.
        EXPECT_EQ(0u, content->length()) << entry.type->name();
        CORBA::TypeCode_var element = content->content_type();
        // The element must keep its own name; a structurally equal but differently named type
        // would fail here.
        EXPECT_STREQ(entry.element, element->id()) << entry.type->name();
    }

    // VertexSeq is peeled the same way, but its element is checked by kind because a basic long
    // has no repository ID.
    CORBA::TypeCode_var vertices = EpSampledData::_tc_VertexSeq->content_type();
    ASSERT_EQ(CORBA::tk_sequence, vertices->kind());
    CORBA::TypeCode_var vertex = vertices->content_type();
    // tk_long, the same element kind as DosTypes' long sequences.
    EXPECT_EQ(CORBA::tk_long, vertex->kind());
    // The same wire form as the long sequences, under another name.
    EXPECT_TRUE(EpSampledData::_tc_VertexSeq->equivalent(DosTypes::_tc_LongSeq));

    // MeasureKindName must wrap a string directly, not a sequence.
    CORBA::TypeCode_var kindName = EpSampledData::_tc_MeasureKindName->content_type();
    EXPECT_EQ(CORBA::tk_string, kindName->kind());
    // A string length of 0 means the string is unbounded.
    EXPECT_EQ(0u, kindName->length());
}

// The bases of each interface, as the client reference classes inherit
// them.
template <class Derived, class Base>
constexpr bool derives = std::is_base_of<Base, Derived>::value;

namespace sd = EpSampledData;
namespace sds = EpSampledDataService;

// is_base_of holds for direct and indirect bases alike, so each line passes however deep the base
// sits. A false assertion stops compilation instead of failing at run time.
static_assert(derives<sd::_objref_Lattice, EpEventService::_objref_EventProducer>, "");
// A Lattice is also data of a store.
static_assert(derives<sd::_objref_Lattice, EpDataStore::_objref_Data>, "");
// Besides EventProducer, a Lattice is also a SynchronousEventProducer.
static_assert(derives<sd::_objref_Lattice, EpEventService::_objref_SynchronousEventProducer>, "");
// The Lattice reaches BaseObject as well; Grid and Mesh, asserted below as lattices, inherit all
// four of these bases.
static_assert(derives<sd::_objref_Lattice, EpBase::_objref_BaseObject>, "");
// A Measure consumes events synchronously rather than producing them like a Lattice.
static_assert(derives<sd::_objref_Measure, EpEventService::_objref_SynchronousEventConsumer>, "");
// A Measure is data of a store, like a Lattice.
static_assert(derives<sd::_objref_Measure, EpDataStore::_objref_Data>, "");
// MeasureValues has BaseObject as a base.
static_assert(derives<sd::_objref_MeasureValues, EpBase::_objref_BaseObject>, "");
// Grid is a Lattice, so it also has every base asserted for Lattice above.
static_assert(derives<sd::_objref_Grid, sd::_objref_Lattice>, "");
// Mesh is a Lattice as well, and through it has the same bases as Grid.
static_assert(derives<sd::_objref_Mesh, sd::_objref_Lattice>, "");
// GridIndicatorSet is an IndicatorSet.
static_assert(derives<sd::_objref_GridIndicatorSet, sd::_objref_IndicatorSet>, "");
// DiscreteIndicatorSet is the second IndicatorSet.
static_assert(derives<sd::_objref_DiscreteIndicatorSet, sd::_objref_IndicatorSet>, "");
// GridStore reaches Store through LatticeStore, which the next line asserts.
static_assert(derives<sd::_objref_GridStore, sd::_objref_LatticeStore>, "");
// Being a LatticeStore thus makes GridStore a Store as well.
static_assert(derives<sd::_objref_LatticeStore, EpDataStore::_objref_Store>, "");
// MeasureStore is also a Store, alongside LatticeStore.
static_assert(derives<sd::_objref_MeasureStore, EpDataStore::_objref_Store>, "");
// MeshMeasureStore is a MeasureStore, and so a Store through it.
static_assert(derives<sd::_objref_MeshMeasureStore, sd::_objref_MeasureStore>, "");
// ConstantGridMeasureStore is a GridMeasureStore.
static_assert(derives<sd::_objref_ConstantGridMeasureStore, sd::_objref_GridMeasureStore>, "");
// LinearGridMeasureStore is the second GridMeasureStore.
static_assert(derives<sd::_objref_LinearGridMeasureStore, sd::_objref_GridMeasureStore>, "");
// The adapter modules derive their store factories from these three.
static_assert(derives<sd::_objref_GridStoreFactory, EpDataStore::_objref_StoreFactory>, "");
// The grid measure store factory is a StoreFactory.
static_assert(derives<sd::_objref_GridMeasureStoreFactory, EpDataStore::_objref_StoreFactory>, "");
// So is the linear grid measure store factory.
static_assert(derives<sd::_objref_LinearGridMeasureStoreFactory, EpDataStore::_objref_StoreFactory>, "");
// GridVertexIterator is an Iterator, and has Iterator's operations through that base.
static_assert(derives<sd::_objref_GridVertexIterator, sd::_objref_Iterator>, "");
// PolyEdgeGroupEditor is a PolyEdgeEditor.
static_assert(derives<sd::_objref_PolyEdgeGroupEditor, sd::_objref_PolyEdgeEditor>, "");
// PolyVertexEditor is a MeshEditor, unlike the edge editors on the line above.
static_assert(derives<sd::_objref_PolyVertexEditor, sd::_objref_MeshEditor>, "");
// On the factory side, PolyEdgeEditorFactory is a MeshEditorFactory.
static_assert(derives<sd::_objref_PolyEdgeEditorFactory, sd::_objref_MeshEditorFactory>, "");
// GridVertexIteratorFactory is an IteratorFactory, matching GridVertexIterator and Iterator above.
static_assert(derives<sd::_objref_GridVertexIteratorFactory, sd::_objref_IteratorFactory>, "");
// ExistingGridFactory is an ExistingDataFactory.
static_assert(derives<sd::_objref_ExistingGridFactory, EpDataStore::_objref_ExistingDataFactory>, "");
// ExistingMeshMeasureFactory is an ExistingDataFactory too.
static_assert(derives<sd::_objref_ExistingMeshMeasureFactory, EpDataStore::_objref_ExistingDataFactory>, "");
// ConstantGridMeasure is a GridMeasure, mirroring the store hierarchy above.
static_assert(derives<sd::_objref_ConstantGridMeasure, sd::_objref_GridMeasure>, "");
// LinearGridMeasure is the second GridMeasure.
static_assert(derives<sd::_objref_LinearGridMeasure, sd::_objref_GridMeasure>, "");
// Shape produces events like a Lattice.
static_assert(derives<sd::_objref_Shape, EpEventService::_objref_EventProducer>, "");
// Shape also has BaseObject, though the next line rules out Data.
static_assert(derives<sd::_objref_Shape, EpBase::_objref_BaseObject>, "");
// Neither a shape nor the storeless factories are data of a store.
static_assert(!derives<sd::_objref_Shape, EpDataStore::_objref_Data>, "");
// The Existing grid factory above is an ExistingDataFactory; its storeless counterpart is not.
static_assert(!derives<sd::_objref_StorelessGridFactory, EpDataStore::_objref_ExistingDataFactory>, "");
// PolyVertexEditor shares MeshEditor as a base but is not a PolyEdgeEditor, unlike
// PolyEdgeGroupEditor.
static_assert(!derives<sd::_objref_PolyVertexEditor, sd::_objref_PolyEdgeEditor>, "");
// In the service module, Grid1dAccessor is an Accessor.
static_assert(derives<sds::_objref_Grid1dAccessor, sds::_objref_Accessor>, "");
// PolyEdgeSegmentAccessor is an Accessor as well.
static_assert(derives<sds::_objref_PolyEdgeSegmentAccessor, sds::_objref_Accessor>, "");
// Grid3dAccessorFactory is an AccessorFactory.
static_assert(derives<sds::_objref_Grid3dAccessorFactory, sds::_objref_AccessorFactory>, "");
// AccessorFactory is not itself an Accessor.
static_assert(!derives<sds::_objref_AccessorFactory, sds::_objref_Accessor>, "");

} // namespace sampled_data_test
} // namespace
