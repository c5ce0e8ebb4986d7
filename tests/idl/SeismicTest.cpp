// The seismic module: every declaration as its type code carries it, the
// records' members and wire bytes, the enumerations, exceptions and
// typedefs, the constants, the operations each interface declares and the
// interfaces' bases. Narrowing, anys of references and the dispatch of
// exceptions run against the testbed (SeismicTestbedTest.cpp).
#include "tests/support/IdlTest.h"

#include <EpDataStore.hh>
#include <EpEntity.hh>
#include <EpiSeismic.hh>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

namespace {
namespace seismic_test {

using qvl_idl_test::Declares;
using qvl_idl_test::memberNames;
using qvl_idl_test::Names;
using qvl_idl_test::operations;

namespace es = EpiSeismic;

// The table pairs each type code with its unqualified name and kind. checkDeclarations takes the
// table along with the module name EpiSeismic and returns how many entries it saw of each kind.
TEST(SeismicTest, EveryDeclarationHasItsTypeCodeAndRepositoryId)
{
    // In the order the module registers them.
    const qvl_idl_test::Declared declarations[] = {
        {es::_tc_SeismicDatasetSeq, "SeismicDatasetSeq", CORBA::tk_alias},
        {es::_tc_AnnotationTag, "AnnotationTag", CORBA::tk_alias},
        {es::_tc_AnnotationTagSeq, "AnnotationTagSeq", CORBA::tk_alias},
        {es::_tc_BadAxisException, "BadAxisException", CORBA::tk_except},
        {es::_tc_AnnotationCoordinates, "AnnotationCoordinates", CORBA::tk_alias},
        {es::_tc_BadAnnotationTagException, "BadAnnotationTagException", CORBA::tk_except},
        {es::_tc_SeismicGeometry, "SeismicGeometry", CORBA::tk_objref},
        {es::_tc_AccessorFactory, "AccessorFactory", CORBA::tk_objref},
        {es::_tc_VolumeAccessorFactory, "VolumeAccessorFactory", CORBA::tk_objref},
        {es::_tc_Line2dAnnotationSeq, "Line2dAnnotationSeq", CORBA::tk_alias},
        {es::_tc_LineGeometry2d, "LineGeometry2d", CORBA::tk_objref},
        {es::_tc_ZRange, "ZRange", CORBA::tk_struct},
        {es::_tc_SeismicDomainType, "SeismicDomainType", CORBA::tk_enum},
        {es::_tc_SeismicDataset, "SeismicDataset", CORBA::tk_objref},
        {es::_tc_UnknownAccessorTypeException, "UnknownAccessorTypeException", CORBA::tk_except},
        {es::_tc_PostStack2d, "PostStack2d", CORBA::tk_objref},
        {es::_tc_ClipShiftScaleAttributes, "ClipShiftScaleAttributes", CORBA::tk_struct},
        {es::_tc_PostStack2dAccessorFactory, "PostStack2dAccessorFactory", CORBA::tk_objref},
        {es::_tc_SeismicGeometryType, "SeismicGeometryType", CORBA::tk_enum},
        {es::_tc_SeismicGeometryDoesNotExistsException, "SeismicGeometryDoesNotExistsException", CORBA::tk_except},
        {es::_tc_PostStackStore, "PostStackStore", CORBA::tk_objref},
        {es::_tc_SeismicGeometrySeq, "SeismicGeometrySeq", CORBA::tk_alias},
        {es::_tc_SeismicGeometryStore, "SeismicGeometryStore", CORBA::tk_objref},
        {es::_tc_Accessor, "Accessor", CORBA::tk_objref},
        {es::_tc_VolumeStorageType, "VolumeStorageType", CORBA::tk_enum},
        {es::_tc_VolumeStorageTypeSeq, "VolumeStorageTypeSeq", CORBA::tk_alias},
        {es::_tc_PostStack3dStore, "PostStack3dStore", CORBA::tk_objref},
        {es::_tc_BrickVolumeStore, "BrickVolumeStore", CORBA::tk_objref},
        {es::_tc_PostStack3dStoreFactory, "PostStack3dStoreFactory", CORBA::tk_objref},
        {es::_tc_BrickVolumeStoreFactory, "BrickVolumeStoreFactory", CORBA::tk_objref},
        {es::_tc_SeismicGeometry3dStore, "SeismicGeometry3dStore", CORBA::tk_objref},
        {es::_tc_SeismicGeometry3dStoreFactory, "SeismicGeometry3dStoreFactory", CORBA::tk_objref},
        {es::_tc_SeismicGeometry3d, "SeismicGeometry3d", CORBA::tk_objref},
        {es::_tc_SeismicGeometry3dSeq, "SeismicGeometry3dSeq", CORBA::tk_alias},
        {es::_tc_ExistingSeismicGeometry3dFactory, "ExistingSeismicGeometry3dFactory", CORBA::tk_objref},
        {es::_tc_NewSeismicGeometryFactory, "NewSeismicGeometryFactory", CORBA::tk_objref},
        {es::_tc_NewSeismicGeometry3dFactory, "NewSeismicGeometry3dFactory", CORBA::tk_objref},
        {es::_tc_PostStack3d, "PostStack3d", CORBA::tk_objref},
        {es::_tc_PostStack3dSeq, "PostStack3dSeq", CORBA::tk_alias},
        {es::_tc_BrickVolume, "BrickVolume", CORBA::tk_objref},
        {es::_tc_BrickVolumeSeq, "BrickVolumeSeq", CORBA::tk_alias},
        {es::_tc_ExistingPostStack3dFactory, "ExistingPostStack3dFactory", CORBA::tk_objref},
        {es::_tc_ExistingBrickVolumeFactory, "ExistingBrickVolumeFactory", CORBA::tk_objref},
        {es::_tc_NewSeismicDatasetFactory, "NewSeismicDatasetFactory", CORBA::tk_objref},
        {es::_tc_NewVolumeFactory, "NewVolumeFactory", CORBA::tk_objref},
        {es::_tc_NewPostStack3dFactory, "NewPostStack3dFactory", CORBA::tk_objref},
        {es::_tc_NewTraceVolumeFactory, "NewTraceVolumeFactory", CORBA::tk_objref},
        {es::_tc_NewSliceVolumeFactory, "NewSliceVolumeFactory", CORBA::tk_objref},
        {es::_tc_NewBrickVolumeFactory, "NewBrickVolumeFactory", CORBA::tk_objref},
        {es::_tc_VolumeAccessor, "VolumeAccessor", CORBA::tk_objref},
        {es::_tc_PlanarAccessor, "PlanarAccessor", CORBA::tk_objref},
        {es::_tc_SubVolumeAccessor, "SubVolumeAccessor", CORBA::tk_objref},
        {es::_tc_LineSetAccessor, "LineSetAccessor", CORBA::tk_objref},
        {es::_tc_PointSetAccessor, "PointSetAccessor", CORBA::tk_objref},
        {es::_tc_PlanarAccessorFactory, "PlanarAccessorFactory", CORBA::tk_objref},
        {es::_tc_SubVolumeAccessorFactory, "SubVolumeAccessorFactory", CORBA::tk_objref},
        {es::_tc_LineSetAccessorFactory, "LineSetAccessorFactory", CORBA::tk_objref},
        {es::_tc_PointSetAccessorFactory, "PointSetAccessorFactory", CORBA::tk_objref},
        {es::_tc_BinGridPlanarAccessor, "BinGridPlanarAccessor", CORBA::tk_objref},
        {es::_tc_BinGridPlanarAccessorFactory, "BinGridPlanarAccessorFactory", CORBA::tk_objref},
        {es::_tc_BinGridSubVolumeAccessor, "BinGridSubVolumeAccessor", CORBA::tk_objref},
        {es::_tc_BinGridSubVolumeAccessorFactory, "BinGridSubVolumeAccessorFactory", CORBA::tk_objref},
        {es::_tc_BinGridLineSetAccessor, "BinGridLineSetAccessor", CORBA::tk_objref},
        {es::_tc_BinGridLineSetAccessorFactory, "BinGridLineSetAccessorFactory", CORBA::tk_objref},
        {es::_tc_BinGridPointSetAccessor, "BinGridPointSetAccessor", CORBA::tk_objref},
        {es::_tc_BinGridPointSetAccessorFactory, "BinGridPointSetAccessorFactory", CORBA::tk_objref},
        {es::_tc_Line2dAnnotation, "Line2dAnnotation", CORBA::tk_struct},
        {es::_tc_PostStack2dStore, "PostStack2dStore", CORBA::tk_objref},
        {es::_tc_PostStack2dStoreFactory, "PostStack2dStoreFactory", CORBA::tk_objref},
        {es::_tc_LineGeometry2dSeq, "LineGeometry2dSeq", CORBA::tk_alias},
        {es::_tc_LineGeometry2dSetStore, "LineGeometry2dSetStore", CORBA::tk_objref},
        {es::_tc_LineGeometry2dSetStoreFactory, "LineGeometry2dSetStoreFactory", CORBA::tk_objref},
        {es::_tc_LineGeometry2dSet, "LineGeometry2dSet", CORBA::tk_objref},
        {es::_tc_LineGeometry2dSetSeq, "LineGeometry2dSetSeq", CORBA::tk_alias},
        {es::_tc_LineGeometry2dStore, "LineGeometry2dStore", CORBA::tk_objref},
        {es::_tc_LineGeometry2dStoreFactory, "LineGeometry2dStoreFactory", CORBA::tk_objref},
        {es::_tc_ExistingLineGeometry2dFactory, "ExistingLineGeometry2dFactory", CORBA::tk_objref},
        {es::_tc_NewLineGeometry2dFactory, "NewLineGeometry2dFactory", CORBA::tk_objref},
        {es::_tc_ExistingLineGeometry2dSetFactory, "ExistingLineGeometry2dSetFactory", CORBA::tk_objref},
        {es::_tc_NewLineGeometry2dSetFactory, "NewLineGeometry2dSetFactory", CORBA::tk_objref},
        {es::_tc_ExistingPostStack2dFactory, "ExistingPostStack2dFactory", CORBA::tk_objref},
        {es::_tc_Accessor2dFactory, "Accessor2dFactory", CORBA::tk_objref},
        {es::_tc_PostStack2dSeq, "PostStack2dSeq", CORBA::tk_alias},
        {es::_tc_NewPostStack2dFactory, "NewPostStack2dFactory", CORBA::tk_objref},
        {es::_tc_PostStack2dAccessor, "PostStack2dAccessor", CORBA::tk_objref},
        {es::_tc_Line2dAccessor, "Line2dAccessor", CORBA::tk_objref},
        {es::_tc_Line2dAccessorFactory, "Line2dAccessorFactory", CORBA::tk_objref},
        {es::_tc_TraceSet2dAccessor, "TraceSet2dAccessor", CORBA::tk_objref},
        {es::_tc_TraceSet2dAccessorFactory, "TraceSet2dAccessorFactory", CORBA::tk_objref},
        {es::_tc_PointSet2dAccessor, "PointSet2dAccessor", CORBA::tk_objref},
        {es::_tc_PointSet2dAccessorFactory, "PointSet2dAccessorFactory", CORBA::tk_objref},
    };
    // 91 entries: 68 interfaces plus 23 others, namely 13 typedefs, four exceptions, three structs
    // and three enums, as the kinds in the table add up.
    EXPECT_EQ(91u, sizeof declarations / sizeof declarations[0]);
    // The returned map counts entries per TCKind, so a kind absent from the table reads as 0
    // through operator[].
    std::map<CORBA::TCKind, int> counts = qvl_idl_test::checkDeclarations("EpiSeismic", declarations);
    // Only the interface count is checked here. It matches the 68 interfaces whose operations the
    // operations test lists.
    EXPECT_EQ(68, counts[CORBA::tk_objref]);
}

TEST(SeismicTest, TheRecordsHoldTheirMembersInWireOrder)
{
    // One record type: its type code, its member names in declaration order and each member's kind
    // at the same index.
    struct Record {
        CORBA::TypeCode_ptr type;
        Names members;
        std::vector<CORBA::TCKind> kinds;
    };
    // ZRange ends in an object reference and ClipShiftScaleAttributes in an enum, while
    // Line2dAnnotation mixes unsigned, double, float and string members.
    const Record records[] = {
        {es::_tc_ZRange, {"minZ", "maxZ", "unit"}, {CORBA::tk_float, CORBA::tk_float, CORBA::tk_objref}},
        {es::_tc_ClipShiftScaleAttributes,
         {"minClip", "maxClip", "shift", "scale", "outputDataType"},
         {CORBA::tk_float, CORBA::tk_float, CORBA::tk_float, CORBA::tk_float, CORBA::tk_enum}},
        {es::_tc_Line2dAnnotation,
         {"traceIndex", "x", "y", "cdp", "shotPoint"},
         {CORBA::tk_ulong, CORBA::tk_double, CORBA::tk_double, CORBA::tk_float, CORBA::tk_string}},
    };
    // Names are compared as one ordered list, and kinds one index at a time so that a failure
    // points at the offending member.
    for (const Record &record : records) {
        EXPECT_EQ(record.members, memberNames(record.type)) << record.type->id();
        for (CORBA::ULong i = 0; i < record.kinds.size(); ++i) {
            CORBA::TypeCode_var member = record.type->member_type(i);
            // The streamed repository id and index tell which record and which member disagree.
            EXPECT_EQ(record.kinds[i], member->kind()) << record.type->id() << " " << i;
        }
    }
    // The kind alone does not say which interface a reference is. The repository id pins the unit
    // member to the Unit interface of the unit-of-measure module.
    CORBA::TypeCode_var unit = es::_tc_ZRange->member_type(2);
    EXPECT_STREQ("IDL:qvl.org/EpUnitOfMeasureService/Unit:1.0", unit->id());
    // Likewise the fifth attribute member is pinned to EpTypes' DataType enumeration, whose
    // SHORT_TYPE the wire test below marshals as a plain ordinal.
    CORBA::TypeCode_var outputType = es::_tc_ClipShiftScaleAttributes->member_type(4);
    EXPECT_STREQ("IDL:qvl.org/EpTypes/DataType:1.0", outputType->id());
}

TEST(SeismicTest, EnumerationsCountFromZeroInOrder)
{
    // memberNames gives the labels in declaration order, and the constants below check that each
    // ordinal equals its label's position.
    EXPECT_EQ((Names{"TIME", "DEPTH"}), memberNames(es::_tc_SeismicDomainType));
    EXPECT_EQ((Names{"TWO_DIMENSIONAL", "THREE_DIMENSIONAL"}), memberNames(es::_tc_SeismicGeometryType));
    EXPECT_EQ((Names{"TRACE_STORAGE", "SLICE_STORAGE", "BRICK_STORAGE"}), memberNames(es::_tc_VolumeStorageType));
    // Each check takes the last label of its enumeration, whose ordinal is the label count minus
    // one: DEPTH, second of two, is 1.
    EXPECT_EQ(1, es::DEPTH);
    EXPECT_EQ(1, es::THREE_DIMENSIONAL);
    // BRICK_STORAGE, third of three, is 2, the value the sequence wire test expects to find on the
    // wire.
    EXPECT_EQ(2, es::BRICK_STORAGE);
}

TEST(SeismicTest, ThreeExceptionsCarryAReasonAndOneNothing)
{
    // Each of the three exceptions has exactly one member, named reason, of string kind.
    for (CORBA::TypeCode_ptr type :
         {es::_tc_BadAxisException, es::_tc_BadAnnotationTagException, es::_tc_UnknownAccessorTypeException}) {
        // memberNames lists an exception's fields just as it does a struct's.
        EXPECT_EQ(Names{"reason"}, memberNames(type)) << type->id();
        CORBA::TypeCode_var reason = type->member_type(0);
        EXPECT_EQ(CORBA::tk_string, reason->kind());
    }
    // The fourth exception declares no members at all, so raising it carries no text.
    EXPECT_EQ(0u, es::_tc_SeismicGeometryDoesNotExistsException->member_count());
}

TEST(SeismicTest, TypedefsNameTheirElements)
{
    // Pairs each Seq typedef with the repository id of its element type, which may be an
    // interface, a struct such as Line2dAnnotation, or an enum such as VolumeStorageType.
    const std::pair<CORBA::TypeCode_ptr, const char *> sequences[] = {
        {es::_tc_SeismicDatasetSeq, "IDL:qvl.org/EpiSeismic/SeismicDataset:1.0"},
        {es::_tc_AnnotationTagSeq, "IDL:qvl.org/EpiSeismic/AnnotationTag:1.0"},
        {es::_tc_Line2dAnnotationSeq, "IDL:qvl.org/EpiSeismic/Line2dAnnotation:1.0"},
        {es::_tc_SeismicGeometrySeq, "IDL:qvl.org/EpiSeismic/SeismicGeometry:1.0"},
        {es::_tc_VolumeStorageTypeSeq, "IDL:qvl.org/EpiSeismic/VolumeStorageType:1.0"},
        {es::_tc_SeismicGeometry3dSeq, "IDL:qvl.org/EpiSeismic/SeismicGeometry3d:1.0"},
        {es::_tc_PostStack3dSeq, "IDL:qvl.org/EpiSeismic/PostStack3d:1.0"},
        {es::_tc_BrickVolumeSeq, "IDL:qvl.org/EpiSeismic/BrickVolume:1.0"},
        {es::_tc_LineGeometry2dSeq, "IDL:qvl.org/EpiSeismic/LineGeometry2d:1.0"},
        {es::_tc_LineGeometry2dSetSeq, "IDL:qvl.org/EpiSeismic/LineGeometry2dSet:1.0"},
        {es::_tc_PostStack2dSeq, "IDL:qvl.org/EpiSeismic/PostStack2d:1.0"},
    };
    for (const auto &entry : sequences) {
        // content_type of an alias yields the aliased type, here the anonymous sequence behind
        // each Seq name.
        CORBA::TypeCode_var sequence = entry.first->content_type();
        // ASSERT stops before content_type is asked of a type code that is not a sequence, a call
        // that would raise BadKind.
        ASSERT_EQ(CORBA::tk_sequence, sequence->kind()) << entry.first->id();
        // A sequence length of 0 means unbounded, so a bounded sequence fails here.
        EXPECT_EQ(0u, sequence->length()) << entry.first->id();
        // The second content_type steps from the sequence to its element.
        CORBA::TypeCode_var element = sequence->content_type();
        EXPECT_STREQ(entry.second, element->id());
    }
    // AnnotationTag is a plain string typedef and AnnotationCoordinates a sequence of doubles, so
    // neither fits the table of element ids.
    CORBA::TypeCode_var tag = es::_tc_AnnotationTag->content_type();
    EXPECT_EQ(CORBA::tk_string, tag->kind());
    CORBA::TypeCode_var coordinates = es::_tc_AnnotationCoordinates->content_type();
    ASSERT_EQ(CORBA::tk_sequence, coordinates->kind());
    CORBA::TypeCode_var value = coordinates->content_type();
    // Only the element kind of the coordinates is checked, not their bound.
    EXPECT_EQ(CORBA::tk_double, value->kind());
}

TEST(SeismicTest, TheConstantsNameWhatTheGettersDeliver)
{
    // Each constant is compared as text. Most hold the camel-case form of their own name, so
    // COPY_Z_RANGE holds copyZRange, while DATA_CHANGED holds its fully scoped name. COMMENTS and
    // NUM_TRACES recur on several interfaces with the same text.
    const std::pair<const char *, const char *> texts[] = {
        {es::SeismicGeometry::COPY_GEOMETRY_NAME, "copyGeometryName"},
        {es::SeismicGeometry::COPY_SEISMIC_GEOMETRY, "copySeismicGeometry"},
        {es::SeismicGeometry::NAME, "name"},
        {es::SeismicGeometry::PROJECT, "project"},
        {es::SeismicGeometry::PROJECT_NAME, "projectName"},
        {es::SeismicGeometry::MAP_TIME_SYSTEM, "mapTimeSystem"},
        {es::SeismicGeometry::MAP_DEPTH_SYSTEM, "mapDepthSystem"},
        {es::SeismicGeometry::COMMENTS, "comments"},
        {es::LineGeometry2d::NUM_TRACES, "numTraces"},
        {es::LineGeometry2d::LINE_GEOMETRY2D_SET, "lineGeometry2dSet"},
        {es::SeismicDataset::COPY_DATASET_NAME, "copyDatasetName"},
        {es::SeismicDataset::COPY_CLIP_SHIFT_SCALE, "copyClipShiftScale"},
        {es::SeismicDataset::COPY_Z_RANGE, "copyZRange"},
        {es::SeismicDataset::COPY_Z_SHIFT, "copyZShift"},
        {es::SeismicDataset::COPY_SPATIAL_EXTENT2D, "copySpatialExtent2d"},
        {es::SeismicDataset::COPY_POLYGONAL_AREA2D, "copyPolygonalArea2d"},
        {es::SeismicDataset::DATASET_NAME, "datasetName"},
        {es::SeismicDataset::SEISMIC_GEOMETRY, "seismicGeometry"},
        {es::SeismicDataset::DOMAIN_TYPE, "domainType"},
        {es::SeismicDataset::SAMPLE_DATA_TYPE, "sampleDataType"},
        {es::SeismicDataset::STORAGE_DATA_TYPE, "storageDataType"},
        {es::SeismicDataset::STORAGE_DATA_TYPE_PRECISION, "storageDataTypePrecision"},
        {es::SeismicDataset::SEISMIC_ELEVATION_REFERENCE, "seismicElevationReference"},
        {es::SeismicDataset::SEISMIC_ELEVATION_DATUM, "seismicElevationDatum"},
        {es::SeismicDataset::SAMPLE_RATE, "sampleRate"},
        {es::SeismicDataset::SAMPLE_KIND, "sampleKind"},
        {es::SeismicDataset::SAMPLE_VALUE_RANGE, "sampleValueRange"},
        {es::SeismicDataset::Z_RANGE, "zRange"},
        {es::SeismicDataset::NUM_TRACES, "numTraces"},
        {es::SeismicDataset::NUM_SAMPLES, "numSamples"},
        {es::SeismicDataset::COMPRESSION_FACTOR, "compressionFactor"},
        {es::SeismicDataset::LAST_MODIFIED, "lastModified"},
        {es::SeismicDataset::COMMENTS, "comments"},
        {es::SeismicDataset::DATA_CHANGED, "EpiSeismic::SeismicDataset::DATA_CHANGED"},
        {es::PostStack2d::COPY_CDP_RANGES, "copyCdpRanges"},
        {es::PostStack2d::TRACE_INDEX_RANGE, "traceIndexRange"},
        {es::SeismicGeometry3d::INDEX_TIME_SYSTEM, "indexTimeSystem"},
        {es::SeismicGeometry3d::INDEX_DEPTH_SYSTEM, "indexDepthSystem"},
        {es::SeismicGeometry3d::ANNOTATION_TIME_SYSTEM, "annotationTimeSystem"},
        {es::SeismicGeometry3d::ANNOTATION_DEPTH_SYSTEM, "annotationDepthSystem"},
        {es::SeismicGeometry3d::NUM_IJ, "numIJ"},
        {es::SeismicGeometry3d::I_AXIS_IS_LINE, "iAxisIsLine"},
        {es::PostStack3d::COPY_INLINE_RANGE, "copyInlineRange"},
        {es::PostStack3d::COPY_XLINE_RANGE, "copyXlineRange"},
        {es::PostStack3d::STORAGE_ORDER, "storageOrder"},
        {es::PostStack3d::STORAGE_ORGANIZATION, "storageOrganization"},
        {es::PostStack3d::NUM_IJK, "numIJK"},
        {es::PostStack3d::DECIMATION_FACTORS, "decimationFactors"},
        {es::PostStack3d::GRID_SYSTEM, "gridSystem"},
        {es::BrickVolume::BRICK_DIMENSIONS_IJK, "brickDimensionsIJK"},
        {es::LineGeometry2dSet::COPY_GEOMETRY_NAME, "copyGeometryName"},
        {es::LineGeometry2dSet::NAME, "name"},
        {es::LineGeometry2dSet::PROJECT, "project"},
        {es::LineGeometry2dSet::PROJECT_NAME, "projectName"},
        {es::LineGeometry2dSet::COMMENTS, "comments"},
    };
    // 55 entries. The count catches a row that is dropped while the loop still passes.
    EXPECT_EQ(55u, sizeof texts / sizeof texts[0]);
    // Each pair puts the expected text first and the constant second, in EXPECT_STREQ's expected
    // and actual order.
    for (const auto &text : texts)
        EXPECT_STREQ(text.second, text.first);
    // The comparison is exact: the float constant and the float literal -1e37f are the same
    // rounded value.
    EXPECT_EQ(-1e37f, es::LineGeometry2d::NULL_FLOAT);
    // The double sentinel is compared with a double literal, because -1e37 rounded to float and
    // then widened is not the same value as -1e37 as a double.
    EXPECT_EQ(-1e37, es::LineGeometry2d::NULL_DOUBLE);
    // The static_asserts pin the declared types, so a NULL_FLOAT widened to double or left
    // non-const fails to compile instead of passing by conversion.
    static_assert(std::is_same<const CORBA::Float, decltype(es::LineGeometry2d::NULL_FLOAT)>::value, "");
    static_assert(std::is_same<const CORBA::Double, decltype(es::LineGeometry2d::NULL_DOUBLE)>::value, "");
}

TEST(SeismicTest, InterfacesDeclareTheirOperations)
{
    // One entry per interface, each naming its operations and attribute reads by the address of
    // the stub member. Taking such an address compiles only if the stub declares that member, and
    // the number passed is summed below.
    const Declares declared[] = {
        {"SeismicGeometry",
         operations(&es::_objref_SeismicGeometry::getName, &es::_objref_SeismicGeometry::getProject,
                    &es::_objref_SeismicGeometry::getProjectName, &es::_objref_SeismicGeometry::getShape,
                    &es::_objref_SeismicGeometry::getSeismicDatasets,
                    &es::_objref_SeismicGeometry::getMapTimeCoordinateSystem,
                    &es::_objref_SeismicGeometry::getMapDepthCoordinateSystem,
                    &es::_objref_SeismicGeometry::getAnnotationTags, &es::_objref_SeismicGeometry::getAxisAnnotation,
                    &es::_objref_SeismicGeometry::getComments, &es::_objref_SeismicGeometry::setComments)},
        {"AccessorFactory", operations()},
        {"VolumeAccessorFactory", operations()},
        {"LineGeometry2d",
         operations(&es::_objref_LineGeometry2d::getNumTraces, &es::_objref_LineGeometry2d::getLineGeometry2dSet,
                    &es::_objref_LineGeometry2d::getAnnotations, &es::_objref_LineGeometry2d::getExtent)},
        {"SeismicDataset",
         operations(
             &es::_objref_SeismicDataset::getDatasetName, &es::_objref_SeismicDataset::getSeismicElevationReference,
             &es::_objref_SeismicDataset::getSeismicElevationDatum, &es::_objref_SeismicDataset::getSeismicGeometry,
             &es::_objref_SeismicDataset::getShape, &es::_objref_SeismicDataset::getZRange,
             &es::_objref_SeismicDataset::getNumTraces, &es::_objref_SeismicDataset::getNumSamples,
             &es::_objref_SeismicDataset::getSampleDataType, &es::_objref_SeismicDataset::getStorageDataType,
             &es::_objref_SeismicDataset::getStorageDataTypePrecision,
             &es::_objref_SeismicDataset::getCompressionFactor, &es::_objref_SeismicDataset::getSampleKind,
             &es::_objref_SeismicDataset::getSampleRate, &es::_objref_SeismicDataset::getSampleValueRange,
             &es::_objref_SeismicDataset::getDomainType, &es::_objref_SeismicDataset::getLastModified,
             &es::_objref_SeismicDataset::getStatistics, &es::_objref_SeismicDataset::getComments,
             &es::_objref_SeismicDataset::setComments)},
        {"PostStack2d",
         operations(&es::_objref_PostStack2d::getTraceIndexRange, &es::_objref_PostStack2d::get2dAccessorFactory,
                    &es::_objref_PostStack2d::getAccessorFactory, &es::_objref_PostStack2d::getExtent,
                    &es::_objref_PostStack2d::getActualExtent)},
        {"PostStack2dAccessorFactory", operations(&es::_objref_PostStack2dAccessorFactory::create,
                                                  &es::_objref_PostStack2dAccessorFactory::createDefault,
                                                  &es::_objref_PostStack2dAccessorFactory::createType,
                                                  &es::_objref_PostStack2dAccessorFactory::createClipShiftScale)},
        {"PostStackStore",
         operations(&es::_objref_PostStackStore::getSampleValueRange, &es::_objref_PostStackStore::getStatistics,
                    &es::_objref_PostStackStore::getNoteTags, &es::_objref_PostStackStore::getNotes,
                    &es::_objref_PostStackStore::setNotes, &es::_objref_PostStackStore::getGridLattice,
                    &es::_objref_PostStackStore::getGridMeasures)},
        {"SeismicGeometryStore", operations(&es::_objref_SeismicGeometryStore::getGridLattice,
                                            &es::_objref_SeismicGeometryStore::getGridMeasures,
                                            &es::_objref_SeismicGeometryStore::getSeismicDatasets,
                                            &es::_objref_SeismicGeometryStore::getAnnotationTags,
                                            &es::_objref_SeismicGeometryStore::getAxisAnnotation)},
        {"Accessor",
         operations(&es::_objref_Accessor::theAccessorType, &es::_objref_Accessor::writeAccess,
                    &es::_objref_Accessor::dataType, &es::_objref_Accessor::converter, &es::_objref_Accessor::destroy)},
        {"PostStack3dStore",
         operations(&es::_objref_PostStack3dStore::getExtent, &es::_objref_PostStack3dStore::getActualExtent,
                    &es::_objref_PostStack3dStore::getSamples,
                    &es::_objref_PostStack3dStore::getTracesAsDataSequenceSeq,
                    &es::_objref_PostStack3dStore::getTracesAsDataSequence, &es::_objref_PostStack3dStore::putSamples,
                    &es::_objref_PostStack3dStore::putTracesAsDataSequence,
                    &es::_objref_PostStack3dStore::putTracesAsDataSequenceSeq,
                    &es::_objref_PostStack3dStore::putSubVolume, &es::_objref_PostStack3dStore::getSubVolume)},
        {"BrickVolumeStore", operations()},
        {"PostStack3dStoreFactory", operations(&es::_objref_PostStack3dStoreFactory::createPostStack3dStore)},
        {"BrickVolumeStoreFactory", operations(&es::_objref_BrickVolumeStoreFactory::createBrickVolumeStore)},
        {"SeismicGeometry3dStore", operations(&es::_objref_SeismicGeometry3dStore::getExtent)},
        {"SeismicGeometry3dStoreFactory",
         operations(&es::_objref_SeismicGeometry3dStoreFactory::createSeismicGeometry3dStore)},
        {"SeismicGeometry3d",
         operations(&es::_objref_SeismicGeometry3d::getIndexTimeCoordinateSystem,
                    &es::_objref_SeismicGeometry3d::getIndexDepthCoordinateSystem,
                    &es::_objref_SeismicGeometry3d::getAnnotationTimeCoordinateSystem,
                    &es::_objref_SeismicGeometry3d::getAnnotationDepthCoordinateSystem,
                    &es::_objref_SeismicGeometry3d::iAxisIsLine, &es::_objref_SeismicGeometry3d::getNumIJ,
                    &es::_objref_SeismicGeometry3d::getExtent)},
        {"ExistingSeismicGeometry3dFactory",
         operations(&es::_objref_ExistingSeismicGeometry3dFactory::createSeismicGeometry3d)},
        {"NewSeismicGeometryFactory", operations(&es::_objref_NewSeismicGeometryFactory::getMaxNameLength)},
        {"NewSeismicGeometry3dFactory", operations(&es::_objref_NewSeismicGeometry3dFactory::createSeismicGeometry3d)},
        {"PostStack3d",
         operations(&es::_objref_PostStack3d::getStorageOrder, &es::_objref_PostStack3d::getStorageOrganization,
                    &es::_objref_PostStack3d::getNumIJK, &es::_objref_PostStack3d::getGridSystem,
                    &es::_objref_PostStack3d::getExtent, &es::_objref_PostStack3d::getActualExtent,
                    &es::_objref_PostStack3d::getVolumeAccessorFactory, &es::_objref_PostStack3d::getDecimationFactors,
                    &es::_objref_PostStack3d::getGrid3dShape)},
        {"BrickVolume", operations(&es::_objref_BrickVolume::getBrickDimensionsIJK)},
        {"ExistingPostStack3dFactory", operations(&es::_objref_ExistingPostStack3dFactory::createPostStack3d)},
        {"ExistingBrickVolumeFactory", operations(&es::_objref_ExistingBrickVolumeFactory::createBrickVolume)},
        {"NewSeismicDatasetFactory", operations(&es::_objref_NewSeismicDatasetFactory::getSampleKinds,
                                                &es::_objref_NewSeismicDatasetFactory::getSampleUnits)},
        {"NewVolumeFactory",
         operations(&es::_objref_NewVolumeFactory::getMaxNameLength, &es::_objref_NewVolumeFactory::getStorageTypes,
                    &es::_objref_NewVolumeFactory::getGrid3dOrders, &es::_objref_NewVolumeFactory::getStorageDataTypes,
                    &es::_objref_NewVolumeFactory::getMaxCompressionFactor,
                    &es::_objref_NewVolumeFactory::getMaxDecimationFactor)},
        {"NewPostStack3dFactory", operations(&es::_objref_NewPostStack3dFactory::createPostStack3d)},
        {"NewTraceVolumeFactory", operations(&es::_objref_NewTraceVolumeFactory::createPostStack3d)},
        {"NewSliceVolumeFactory", operations(&es::_objref_NewSliceVolumeFactory::createPostStack3d)},
        {"NewBrickVolumeFactory", operations(&es::_objref_NewBrickVolumeFactory::createBrickVolume)},
        {"VolumeAccessor", operations()},
        {"PlanarAccessor", operations(&es::_objref_PlanarAccessor::uGridAxis, &es::_objref_PlanarAccessor::vGridAxis,
                                      &es::_objref_PlanarAccessor::wAxis, &es::_objref_PlanarAccessor::order,
                                      &es::_objref_PlanarAccessor::getPlane, &es::_objref_PlanarAccessor::setPlane)},
        {"SubVolumeAccessor",
         operations(
             &es::_objref_SubVolumeAccessor::order, &es::_objref_SubVolumeAccessor::uGridAxis,
             &es::_objref_SubVolumeAccessor::vGridAxis, &es::_objref_SubVolumeAccessor::wGridAxis,
             &es::_objref_SubVolumeAccessor::getSubVolume, &es::_objref_SubVolumeAccessor::getSubVolumeWithRanges,
             &es::_objref_SubVolumeAccessor::setSubVolume, &es::_objref_SubVolumeAccessor::setSubVolumeWithRanges)},
        {"LineSetAccessor", operations(&es::_objref_LineSetAccessor::uGridAxis, &es::_objref_LineSetAccessor::vAxis,
                                       &es::_objref_LineSetAccessor::wAxis, &es::_objref_LineSetAccessor::getLineSet,
                                       &es::_objref_LineSetAccessor::setLineSet)},
        {"PointSetAccessor",
         operations(&es::_objref_PointSetAccessor::getPointSet, &es::_objref_PointSetAccessor::setPointSet)},
        {"PlanarAccessorFactory",
         operations(
             &es::_objref_PlanarAccessorFactory::create, &es::_objref_PlanarAccessorFactory::createDefault,
             &es::_objref_PlanarAccessorFactory::createType, &es::_objref_PlanarAccessorFactory::createScaling,
             &es::_objref_PlanarAccessorFactory::createClipShiftScale,
             &es::_objref_PlanarAccessorFactory::createJKPlane, &es::_objref_PlanarAccessorFactory::createIKPlane,
             &es::_objref_PlanarAccessorFactory::createIJPlane, &es::_objref_PlanarAccessorFactory::createJIPlane)},
        {"SubVolumeAccessorFactory", operations(&es::_objref_SubVolumeAccessorFactory::createDefault,
                                                &es::_objref_SubVolumeAccessorFactory::createType,
                                                &es::_objref_SubVolumeAccessorFactory::createScaling,
                                                &es::_objref_SubVolumeAccessorFactory::createClipShiftScale,
                                                &es::_objref_SubVolumeAccessorFactory::create)},
        {"LineSetAccessorFactory",
         operations(&es::_objref_LineSetAccessorFactory::create, &es::_objref_LineSetAccessorFactory::createDefault,
                    &es::_objref_LineSetAccessorFactory::createType, &es::_objref_LineSetAccessorFactory::createScaling,
                    &es::_objref_LineSetAccessorFactory::createClipShiftScale)},
        {"PointSetAccessorFactory",
         operations(&es::_objref_PointSetAccessorFactory::create, &es::_objref_PointSetAccessorFactory::createDefault,
                    &es::_objref_PointSetAccessorFactory::createType,
                    &es::_objref_PointSetAccessorFactory::createScaling,
                    &es::_objref_PointSetAccessorFactory::createClipShiftScale)},
        {"BinGridPlanarAccessor",
         operations(&es::_objref_BinGridPlanarAccessor::uBinGridAxis, &es::_objref_BinGridPlanarAccessor::numU,
                    &es::_objref_BinGridPlanarAccessor::vBinGridAxis, &es::_objref_BinGridPlanarAccessor::numV,
                    &es::_objref_BinGridPlanarAccessor::wAxis, &es::_objref_BinGridPlanarAccessor::zUnit,
                    &es::_objref_BinGridPlanarAccessor::order, &es::_objref_BinGridPlanarAccessor::getPlane,
                    &es::_objref_BinGridPlanarAccessor::setPlane)},
        {"BinGridPlanarAccessorFactory",
         operations(&es::_objref_BinGridPlanarAccessorFactory::create,
                    &es::_objref_BinGridPlanarAccessorFactory::createDefault,
                    &es::_objref_BinGridPlanarAccessorFactory::createType,
                    &es::_objref_BinGridPlanarAccessorFactory::createScaling,
                    &es::_objref_BinGridPlanarAccessorFactory::createClipShiftScale,
                    &es::_objref_BinGridPlanarAccessorFactory::createCrosslineSamplesPlane,
                    &es::_objref_BinGridPlanarAccessorFactory::createInlineSamplesPlane,
                    &es::_objref_BinGridPlanarAccessorFactory::createInlineCrosslinePlane,
                    &es::_objref_BinGridPlanarAccessorFactory::createCrosslineInlinePlane)},
        {"BinGridSubVolumeAccessor",
         operations(&es::_objref_BinGridSubVolumeAccessor::uBinGridAxis, &es::_objref_BinGridSubVolumeAccessor::numU,
                    &es::_objref_BinGridSubVolumeAccessor::vBinGridAxis, &es::_objref_BinGridSubVolumeAccessor::numV,
                    &es::_objref_BinGridSubVolumeAccessor::wBinGridAxis, &es::_objref_BinGridSubVolumeAccessor::numW,
                    &es::_objref_BinGridSubVolumeAccessor::zUnit, &es::_objref_BinGridSubVolumeAccessor::order,
                    &es::_objref_BinGridSubVolumeAccessor::getSubVolume,
                    &es::_objref_BinGridSubVolumeAccessor::getSubVolumeWithRanges,
                    &es::_objref_BinGridSubVolumeAccessor::setSubVolume,
                    &es::_objref_BinGridSubVolumeAccessor::setSubVolumeWithRanges)},
        {"BinGridSubVolumeAccessorFactory",
         operations(&es::_objref_BinGridSubVolumeAccessorFactory::create,
                    &es::_objref_BinGridSubVolumeAccessorFactory::createDefault,
                    &es::_objref_BinGridSubVolumeAccessorFactory::createType,
                    &es::_objref_BinGridSubVolumeAccessorFactory::createScaling,
                    &es::_objref_BinGridSubVolumeAccessorFactory::createClipShiftScale)},
        {"BinGridLineSetAccessor",
         operations(&es::_objref_BinGridLineSetAccessor::uBinGridAxis, &es::_objref_BinGridLineSetAccessor::numU,
                    &es::_objref_BinGridLineSetAccessor::vAxis, &es::_objref_BinGridLineSetAccessor::wAxis,
                    &es::_objref_BinGridLineSetAccessor::zUnit, &es::_objref_BinGridLineSetAccessor::getLineSet,
                    &es::_objref_BinGridLineSetAccessor::setLineSet)},
        {"BinGridLineSetAccessorFactory", operations(&es::_objref_BinGridLineSetAccessorFactory::create,
                                                     &es::_objref_BinGridLineSetAccessorFactory::createDefault,
                                                     &es::_objref_BinGridLineSetAccessorFactory::createType,
                                                     &es::_objref_BinGridLineSetAccessorFactory::createScaling,
                                                     &es::_objref_BinGridLineSetAccessorFactory::createClipShiftScale)},
        {"BinGridPointSetAccessor",
         operations(&es::_objref_BinGridPointSetAccessor::zUnit, &es::_objref_BinGridPointSetAccessor::getPointSet,
                    &es::_objref_BinGridPointSetAccessor::setPointSet)},
        {"BinGridPointSetAccessorFactory",
         operations(&es::_objref_BinGridPointSetAccessorFactory::create,
                    &es::_objref_BinGridPointSetAccessorFactory::createDefault,
                    &es::_objref_BinGridPointSetAccessorFactory::createType,
                    &es::_objref_BinGridPointSetAccessorFactory::createScaling,
                    &es::_objref_BinGridPointSetAccessorFactory::createClipShiftScale)},
        {"PostStack2dStore",
         operations(&es::_objref_PostStack2dStore::getSamples, &es::_objref_PostStack2dStore::setSamples,
                    &es::_objref_PostStack2dStore::getTracesAsDataSequence,
                    &es::_objref_PostStack2dStore::getTracesAsDataSequenceSeq,
                    &es::_objref_PostStack2dStore::setTracesAsDataSequence,
                    &es::_objref_PostStack2dStore::setTracesAsDataSequenceSeq, &es::_objref_PostStack2dStore::getExtent,
                    &es::_objref_PostStack2dStore::getActualExtent)},
        {"PostStack2dStoreFactory", operations(&es::_objref_PostStack2dStoreFactory::createPostStack2dStore)},
        {"LineGeometry2dSetStore", operations(&es::_objref_LineGeometry2dSetStore::getLineGeometry2ds)},
        {"LineGeometry2dSetStoreFactory",
         operations(&es::_objref_LineGeometry2dSetStoreFactory::createLineGeometry2dSetStore)},
        {"LineGeometry2dSet",
         operations(&es::_objref_LineGeometry2dSet::getName, &es::_objref_LineGeometry2dSet::getProject,
                    &es::_objref_LineGeometry2dSet::getProjectName, &es::_objref_LineGeometry2dSet::getComments,
                    &es::_objref_LineGeometry2dSet::setComments, &es::_objref_LineGeometry2dSet::getLineGeometry2ds)},
        {"LineGeometry2dStore",
         operations(&es::_objref_LineGeometry2dStore::getAnnotations, &es::_objref_LineGeometry2dStore::getExtent)},
        {"LineGeometry2dStoreFactory", operations(&es::_objref_LineGeometry2dStoreFactory::createLineGeometry2dStore)},
        {"ExistingLineGeometry2dFactory", operations(&es::_objref_ExistingLineGeometry2dFactory::createLineGeometry2d)},
        {"NewLineGeometry2dFactory", operations(&es::_objref_NewLineGeometry2dFactory::createLineGeometry2d)},
        {"ExistingLineGeometry2dSetFactory",
         operations(&es::_objref_ExistingLineGeometry2dSetFactory::createLineGeometry2dSet)},
        {"NewLineGeometry2dSetFactory", operations(&es::_objref_NewLineGeometry2dSetFactory::getMaxNameLength,
                                                   &es::_objref_NewLineGeometry2dSetFactory::createLineGeometry2dSet)},
        {"ExistingPostStack2dFactory", operations(&es::_objref_ExistingPostStack2dFactory::createPostStack2d)},
        {"Accessor2dFactory", operations()},
        {"NewPostStack2dFactory", operations(&es::_objref_NewPostStack2dFactory::getMaxNameLength,
                                             &es::_objref_NewPostStack2dFactory::getMaxCompressionFactor,
                                             &es::_objref_NewPostStack2dFactory::getMaxDecimationFactor,
                                             &es::_objref_NewPostStack2dFactory::getStorageDataTypes,
                                             &es::_objref_NewPostStack2dFactory::createPostStack2d)},
        {"PostStack2dAccessor",
         operations(&es::_objref_PostStack2dAccessor::getTraceRange, &es::_objref_PostStack2dAccessor::setTraceRange,
                    &es::_objref_PostStack2dAccessor::getTraces, &es::_objref_PostStack2dAccessor::setTraces,
                    &es::_objref_PostStack2dAccessor::getPointSet, &es::_objref_PostStack2dAccessor::setPointSet)},
        {"Line2dAccessor", operations(&es::_objref_Line2dAccessor::getTraces, &es::_objref_Line2dAccessor::setTraces)},
        {"Line2dAccessorFactory",
         operations(&es::_objref_Line2dAccessorFactory::create, &es::_objref_Line2dAccessorFactory::createDefault,
                    &es::_objref_Line2dAccessorFactory::createType, &es::_objref_Line2dAccessorFactory::createScaling)},
        {"TraceSet2dAccessor",
         operations(&es::_objref_TraceSet2dAccessor::getTraces, &es::_objref_TraceSet2dAccessor::setTraces)},
        {"TraceSet2dAccessorFactory", operations(&es::_objref_TraceSet2dAccessorFactory::create,
                                                 &es::_objref_TraceSet2dAccessorFactory::createDefault,
                                                 &es::_objref_TraceSet2dAccessorFactory::createType,
                                                 &es::_objref_TraceSet2dAccessorFactory::createScaling)},
        {"PointSet2dAccessor",
         operations(&es::_objref_PointSet2dAccessor::getPointSet, &es::_objref_PointSet2dAccessor::setPointSet)},
        {"PointSet2dAccessorFactory", operations(&es::_objref_PointSet2dAccessorFactory::create,
                                                 &es::_objref_PointSet2dAccessorFactory::createDefault,
                                                 &es::_objref_PointSet2dAccessorFactory::createType,
                                                 &es::_objref_PointSet2dAccessorFactory::createScaling)},
    };
    // The sum over all entries, and the number of entries that list nothing of their own.
    std::size_t total = 0;
    std::size_t empty = 0;
    // Each entry adds its listed count to total, and adds one to empty when that count is zero.
    for (const Declares &entry : declared) {
        total += entry.operations;
        empty += entry.operations == 0;
    }
    // One entry per interface type code counted as tk_objref in the declaration test.
    EXPECT_EQ(68u, sizeof declared / sizeof declared[0]);
    // 228 operations and 36 attribute reads; five interfaces only
    // specialise their base.
    EXPECT_EQ(264u, total);
    // The five are AccessorFactory, VolumeAccessorFactory, BrickVolumeStore, VolumeAccessor and
    // Accessor2dFactory.
    EXPECT_EQ(5u, empty);
}

// The order is Derived then Base, the reverse of std::is_base_of, so each assert reads as
// derives<child, ancestor>. is_base_of also holds for a base reached through several steps, so
// these asserts check ancestry, not only direct parents.
template <class Derived, class Base>
constexpr bool derives = std::is_base_of<Base, Derived>::value;

// Geometries and datasets are entities, and the 2d and 3d kinds below reach Entity through these
// two.
static_assert(derives<es::_objref_SeismicGeometry, EpEntity::_objref_Entity>, "");
// VolumeAccessorFactory only narrows AccessorFactory; neither of them lists any operations.
static_assert(derives<es::_objref_VolumeAccessorFactory, es::_objref_AccessorFactory>, "");
// LineGeometry2d is a SeismicGeometry, and SeismicGeometry3d below is one too.
static_assert(derives<es::_objref_LineGeometry2d, es::_objref_SeismicGeometry>, "");
static_assert(derives<es::_objref_SeismicDataset, EpEntity::_objref_Entity>, "");
// Both 2d and 3d datasets are SeismicDatasets. This agrees with an entity query on SeismicDataset
// returning line1Traces beside the volumes.
static_assert(derives<es::_objref_PostStack2d, es::_objref_SeismicDataset>, "");
static_assert(derives<es::_objref_PostStack2dAccessorFactory, es::_objref_AccessorFactory>, "");
// Stores sit under EpEntity's EntityStore, with the 3d, brick and 2d stores stacked on
// PostStackStore.
static_assert(derives<es::_objref_PostStackStore, EpEntity::_objref_EntityStore>, "");
static_assert(derives<es::_objref_SeismicGeometryStore, EpEntity::_objref_EntityStore>, "");
static_assert(derives<es::_objref_PostStack3dStore, es::_objref_PostStackStore>, "");
// BrickVolumeStore lists no operations, so everything it offers comes from PostStack3dStore and
// that store's bases.
static_assert(derives<es::_objref_BrickVolumeStore, es::_objref_PostStack3dStore>, "");
// Store factories derive from EpDataStore's StoreFactory, and the brick store factory from the 3d
// one.
static_assert(derives<es::_objref_PostStack3dStoreFactory, EpDataStore::_objref_StoreFactory>, "");
static_assert(derives<es::_objref_BrickVolumeStoreFactory, es::_objref_PostStack3dStoreFactory>, "");
// SeismicGeometry3dStore and LineGeometry2dStore share SeismicGeometryStore.
static_assert(derives<es::_objref_SeismicGeometry3dStore, es::_objref_SeismicGeometryStore>, "");
static_assert(derives<es::_objref_SeismicGeometry3dStoreFactory, EpDataStore::_objref_StoreFactory>, "");
static_assert(derives<es::_objref_SeismicGeometry3d, es::_objref_SeismicGeometry>, "");
// Factories for existing data derive from ExistingDataFactory, and factories for new data from
// NewDataFactory.
static_assert(derives<es::_objref_ExistingSeismicGeometry3dFactory, EpDataStore::_objref_ExistingDataFactory>, "");
static_assert(derives<es::_objref_NewSeismicGeometryFactory, EpDataStore::_objref_NewDataFactory>, "");
// NewSeismicGeometry3dFactory and NewLineGeometry2dFactory both build on NewSeismicGeometryFactory
// and its getMaxNameLength.
static_assert(derives<es::_objref_NewSeismicGeometry3dFactory, es::_objref_NewSeismicGeometryFactory>, "");
static_assert(derives<es::_objref_PostStack3d, es::_objref_SeismicDataset>, "");
// BrickVolume is a PostStack3d. This agrees with a PostStack3d query also returning the brick
// volume surveyDepths.
static_assert(derives<es::_objref_BrickVolume, es::_objref_PostStack3d>, "");
static_assert(derives<es::_objref_ExistingPostStack3dFactory, EpDataStore::_objref_ExistingDataFactory>, "");
// The brick factories mirror the brick types, each deriving from its PostStack3d counterpart.
static_assert(derives<es::_objref_ExistingBrickVolumeFactory, es::_objref_ExistingPostStack3dFactory>, "");
static_assert(derives<es::_objref_NewSeismicDatasetFactory, EpDataStore::_objref_NewDataFactory>, "");
// The volume factories form a chain: NewSeismicDatasetFactory, then NewVolumeFactory, then the
// four creators below, one per storage kind.
static_assert(derives<es::_objref_NewVolumeFactory, es::_objref_NewSeismicDatasetFactory>, "");
static_assert(derives<es::_objref_NewPostStack3dFactory, es::_objref_NewVolumeFactory>, "");
static_assert(derives<es::_objref_NewTraceVolumeFactory, es::_objref_NewVolumeFactory>, "");
static_assert(derives<es::_objref_NewSliceVolumeFactory, es::_objref_NewVolumeFactory>, "");
static_assert(derives<es::_objref_NewBrickVolumeFactory, es::_objref_NewVolumeFactory>, "");
// Volume accessors descend from Accessor through VolumeAccessor, and each volume accessor factory
// descends from VolumeAccessorFactory.
static_assert(derives<es::_objref_VolumeAccessor, es::_objref_Accessor>, "");
static_assert(derives<es::_objref_PlanarAccessor, es::_objref_VolumeAccessor>, "");
static_assert(derives<es::_objref_SubVolumeAccessor, es::_objref_VolumeAccessor>, "");
static_assert(derives<es::_objref_LineSetAccessor, es::_objref_VolumeAccessor>, "");
static_assert(derives<es::_objref_PointSetAccessor, es::_objref_VolumeAccessor>, "");
static_assert(derives<es::_objref_PlanarAccessorFactory, es::_objref_VolumeAccessorFactory>, "");
static_assert(derives<es::_objref_SubVolumeAccessorFactory, es::_objref_VolumeAccessorFactory>, "");
static_assert(derives<es::_objref_LineSetAccessorFactory, es::_objref_VolumeAccessorFactory>, "");
static_assert(derives<es::_objref_PointSetAccessorFactory, es::_objref_VolumeAccessorFactory>, "");
// The bin-grid accessors are asserted only against VolumeAccessor. These lines say nothing of
// whether they also derive from their planar, sub-volume, line-set or point-set namesakes.
static_assert(derives<es::_objref_BinGridPlanarAccessor, es::_objref_VolumeAccessor>, "");
// Each bin-grid factory is likewise asserted only against VolumeAccessorFactory.
static_assert(derives<es::_objref_BinGridPlanarAccessorFactory, es::_objref_VolumeAccessorFactory>, "");
static_assert(derives<es::_objref_BinGridSubVolumeAccessor, es::_objref_VolumeAccessor>, "");
static_assert(derives<es::_objref_BinGridSubVolumeAccessorFactory, es::_objref_VolumeAccessorFactory>, "");
static_assert(derives<es::_objref_BinGridLineSetAccessor, es::_objref_VolumeAccessor>, "");
static_assert(derives<es::_objref_BinGridLineSetAccessorFactory, es::_objref_VolumeAccessorFactory>, "");
static_assert(derives<es::_objref_BinGridPointSetAccessor, es::_objref_VolumeAccessor>, "");
static_assert(derives<es::_objref_BinGridPointSetAccessorFactory, es::_objref_VolumeAccessorFactory>, "");
// The 2d store reuses PostStackStore, as the 3d store does.
static_assert(derives<es::_objref_PostStack2dStore, es::_objref_PostStackStore>, "");
static_assert(derives<es::_objref_PostStack2dStoreFactory, EpDataStore::_objref_StoreFactory>, "");
static_assert(derives<es::_objref_LineGeometry2dSetStore, EpEntity::_objref_EntityStore>, "");
static_assert(derives<es::_objref_LineGeometry2dSetStoreFactory, EpDataStore::_objref_StoreFactory>, "");
// LineGeometry2dSet derives from Entity on its own and not through SeismicGeometry, which the
// negative asserts below confirm.
static_assert(derives<es::_objref_LineGeometry2dSet, EpEntity::_objref_Entity>, "");
static_assert(derives<es::_objref_LineGeometry2dStore, es::_objref_SeismicGeometryStore>, "");
static_assert(derives<es::_objref_LineGeometry2dStoreFactory, EpDataStore::_objref_StoreFactory>, "");
static_assert(derives<es::_objref_ExistingLineGeometry2dFactory, EpDataStore::_objref_ExistingDataFactory>, "");
static_assert(derives<es::_objref_NewLineGeometry2dFactory, es::_objref_NewSeismicGeometryFactory>, "");
static_assert(derives<es::_objref_ExistingLineGeometry2dSetFactory, EpDataStore::_objref_ExistingDataFactory>, "");
static_assert(derives<es::_objref_NewLineGeometry2dSetFactory, EpDataStore::_objref_NewDataFactory>, "");
static_assert(derives<es::_objref_ExistingPostStack2dFactory, EpDataStore::_objref_ExistingDataFactory>, "");
// Accessor2dFactory shares AccessorFactory with VolumeAccessorFactory and
// PostStack2dAccessorFactory.
static_assert(derives<es::_objref_Accessor2dFactory, es::_objref_AccessorFactory>, "");
// NewPostStack2dFactory derives from NewSeismicDatasetFactory, which is also NewVolumeFactory's
// base.
static_assert(derives<es::_objref_NewPostStack2dFactory, es::_objref_NewSeismicDatasetFactory>, "");
// The 2d accessors derive from Accessor, and their factories derive from Accessor2dFactory, which
// lists no operations.
static_assert(derives<es::_objref_PostStack2dAccessor, es::_objref_Accessor>, "");
static_assert(derives<es::_objref_Line2dAccessor, es::_objref_Accessor>, "");
static_assert(derives<es::_objref_Line2dAccessorFactory, es::_objref_Accessor2dFactory>, "");
static_assert(derives<es::_objref_TraceSet2dAccessor, es::_objref_Accessor>, "");
static_assert(derives<es::_objref_TraceSet2dAccessorFactory, es::_objref_Accessor2dFactory>, "");
static_assert(derives<es::_objref_PointSet2dAccessor, es::_objref_Accessor>, "");
static_assert(derives<es::_objref_PointSet2dAccessorFactory, es::_objref_Accessor2dFactory>, "");
// The twins that are not each other's base.
static_assert(!derives<es::_objref_LineGeometry2dSet, es::_objref_SeismicGeometry>, "");
// PostStack2dAccessorFactory and Accessor2dFactory both derive from AccessorFactory, yet
// PostStack2dAccessorFactory does not derive from Accessor2dFactory.
static_assert(!derives<es::_objref_PostStack2dAccessorFactory, es::_objref_Accessor2dFactory>, "");
// Both factories sit under NewDataFactory, but the set factory does not pass through
// NewSeismicGeometryFactory and lists its own getMaxNameLength.
static_assert(!derives<es::_objref_NewLineGeometry2dSetFactory, es::_objref_NewSeismicGeometryFactory>, "");
// PostStack2dAccessor is an Accessor but not a VolumeAccessor.
static_assert(!derives<es::_objref_PostStack2dAccessor, es::_objref_VolumeAccessor>, "");
// Trace lists: signed in the trace-set accessor, unsigned elsewhere.
static_assert(std::is_same<void (es::_objref_TraceSet2dAccessor::*)(const DosTypes::LongSeq &, const es::ZRange &,
                                                                    EpTypes::DataSequenceSeq_out),
                           decltype(&es::_objref_TraceSet2dAccessor::getTraces)>::value,
              "");
// Both signatures take the z window by const reference and return the traces through a
// DataSequenceSeq out parameter. Only the trace list's element type differs, and a change of sign
// on either side stops the build.
static_assert(std::is_same<void (es::_objref_PostStack2dAccessor::*)(const DosTypes::ULongSeq &, const es::ZRange &,
                                                                     EpTypes::DataSequenceSeq_out),
                           decltype(&es::_objref_PostStack2dAccessor::getTraces)>::value,
              "");

// Gives the wire tests OrbTest's setup and adds nothing of its own.
class SeismicWireTest : public qvl_idl_test::OrbTest {};

TEST_F(SeismicWireTest, AnAnnotationTravelsAsItsFiveMembers)
{
    // Every member gets a nonzero value, with a fractional x and a negative y, so a swapped or
    // dropped member changes what is read back.
    es::Line2dAnnotation annotation;
    annotation.traceIndex = 7;
    annotation.x = 1000.5;
    annotation.y = -20.25;
    annotation.cdp = 101.0f;
    // A five-character shot point plus its terminating zero gives the six string bytes counted
    // below.
    annotation.shotPoint = "SP-12";
    cdrMemoryStream stream;
    annotation >>= stream;
    // Members in order, each aligned to its size (the padding's bytes are
    // not the encoding's).
    EXPECT_EQ(38u, stream.bufSize());
    // A second stream over the same bytes reads the members one by one, which checks the layout
    // without the record's own unmarshalling.
    cdrMemoryStream members(stream.bufPtr(), stream.bufSize());
    // Each local starts at zero so that a read that does not happen shows up as a mismatch.
    CORBA::ULong traceIndex = 0;
    CORBA::Double x = 0;
    CORBA::Double y = 0;
    CORBA::Float cdp = 0;
    traceIndex <<= members;
    x <<= members;
    y <<= members;
    cdp <<= members;
    // A CDR string carries a length that includes the terminating zero, followed by the
    // characters.
    CORBA::String_var shotPoint = members.unmarshalString();
    EXPECT_EQ(7u, traceIndex);
    EXPECT_EQ(1000.5, x);
    EXPECT_EQ(-20.25, y);
    EXPECT_EQ(101.0f, cdp);
    EXPECT_STREQ("SP-12", shotPoint.in());

    es::Line2dAnnotation back;
    // Reading from the stream that was written round-trips through the record's own unmarshalling.
    back <<= stream;
    EXPECT_EQ(7u, back.traceIndex);
    EXPECT_EQ(101.0f, back.cdp);
    EXPECT_STREQ("SP-12", back.shotPoint.in());
}

TEST_F(SeismicWireTest, AZRangeWithANilUnitAndTheAttributesTravelInOrder)
{
    // The empty braces leave unit a nil reference, which must survive marshalling.
    es::ZRange range{0.5f, 2.5f, {}};
    cdrMemoryStream stream;
    range >>= stream;
    cdrMemoryStream members(stream.bufPtr(), stream.bufSize());
    CORBA::Float minZ = 0;
    CORBA::Float maxZ = 0;
    minZ <<= members;
    maxZ <<= members;
    // The third member is read as a bare object reference and comes back nil.
    CORBA::Object_var unit = CORBA::Object_Helper::unmarshalObjRef(members);
    EXPECT_EQ(0.5f, minZ);
    EXPECT_EQ(2.5f, maxZ);
    EXPECT_TRUE(CORBA::is_nil(unit.in()));
    es::ZRange back;
    back <<= stream;
    EXPECT_EQ(2.5f, back.maxZ);
    // Round-tripping keeps the unit nil.
    EXPECT_TRUE(CORBA::is_nil(back.unit.in()));

    // All five members take four bytes, so no padding falls between them, and the record's bytes
    // equal four floats followed by the enum as an unsigned long.
    es::ClipShiftScaleAttributes attributes{-1.0f, 1.0f, 0.25f, 2.0f, EpTypes::SHORT_TYPE};
    cdrMemoryStream attributeStream;
    attributes >>= attributeStream;
    // The expected bytes are built by hand in a separate stream, from the same values in the same
    // order.
    cdrMemoryStream attributeBytes;
    for (CORBA::Float value : {-1.0f, 1.0f, 0.25f, 2.0f})
        value >>= attributeBytes;
    // An enumerator travels as its ordinal in an unsigned long.
    CORBA::ULong(EpTypes::SHORT_TYPE) >>= attributeBytes;
    // The sizes must match before memcmp compares that many bytes.
    ASSERT_EQ(attributeBytes.bufSize(), attributeStream.bufSize());
    // Comparing raw bytes checks the values and the absence of any padding together.
    EXPECT_EQ(0, std::memcmp(attributeBytes.bufPtr(), attributeStream.bufPtr(), attributeStream.bufSize()));
}

TEST_F(SeismicWireTest, AStorageTypeTravelsAsItsOrdinalAndAnEmptySequenceAsZero)
{
    es::VolumeStorageTypeSeq types;
    types.length(2);
    // BRICK_STORAGE then TRACE_STORAGE, whose ordinals are 2 and 0.
    types[0] = es::BRICK_STORAGE;
    types[1] = es::TRACE_STORAGE;
    cdrMemoryStream stream;
    types >>= stream;
    cdrMemoryStream expected;
    // The length 2, then 2 for BRICK_STORAGE and 0 for TRACE_STORAGE, each as a 4-byte unsigned
    // long.
    for (CORBA::ULong value : {2u, 2u, 0u})
        value >>= expected;
    ASSERT_EQ(expected.bufSize(), stream.bufSize());
    EXPECT_EQ(0, std::memcmp(expected.bufPtr(), stream.bufPtr(), stream.bufSize()));

    // A default-constructed sequence has length zero and marshals as that length alone, with no
    // elements.
    es::Line2dAnnotationSeq none;
    cdrMemoryStream empty;
    none >>= empty;
    cdrMemoryStream zero;
    // A lone zero length, four bytes, is the expected encoding.
    CORBA::ULong(0) >>= zero;
    // ASSERT stops before memcmp if the empty sequence wrote more or fewer bytes than the single
    // length.
    ASSERT_EQ(zero.bufSize(), empty.bufSize());
    EXPECT_EQ(0, std::memcmp(zero.bufPtr(), empty.bufPtr(), empty.bufSize()));
}

} // namespace seismic_test
} // namespace
