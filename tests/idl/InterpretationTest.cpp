// The interpretation module's declarations as their type codes carry them:
// repository IDs, kinds and member names, the enumerators, the string
// constants in their order, the operations each interface declares and its
// bases, and the wire form of a fault segment.
#include "tests/support/IdlTest.h"

#include <CosPropertyService.hh>
#include <EpEntity.hh>
#include <EpShape.hh>
#include <EpiInterpretation.hh>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

namespace {
namespace interpretation_test {

namespace ei = EpiInterpretation;

using qvl_idl_test::Declares;
using qvl_idl_test::memberNames;
using qvl_idl_test::Names;
using qvl_idl_test::operations;

// Each row pairs a generated type code with the declaration's name inside the module and the
// TypeCode kind it must report. A record nested in an interface is named through that interface
// with a slash, as in Grid2dRepresentation/ChangeData, and is listed just before its interface.
TEST(InterpretationTest, EveryDeclarationHasItsTypeCodeAndRepositoryId)
{
    // The module's 36 declarations in their order, a record nested in an
    // interface just before it.
    const qvl_idl_test::Declared declarations[] = {
        {ei::_tc_InterpretationDomain, "InterpretationDomain", CORBA::tk_enum},
        {ei::_tc_FeatureSeq, "FeatureSeq", CORBA::tk_alias},
        {ei::_tc_FeatureRepresentationSeq, "FeatureRepresentationSeq", CORBA::tk_alias},
        {ei::_tc_EarthModel, "EarthModel", CORBA::tk_objref},
        {ei::_tc_Feature, "Feature", CORBA::tk_objref},
        {ei::_tc_GeologicFeature, "GeologicFeature", CORBA::tk_objref},
        {ei::_tc_FeatureBoundary, "FeatureBoundary", CORBA::tk_objref},
        {ei::_tc_Horizon, "Horizon", CORBA::tk_objref},
        {ei::_tc_GeologicFault, "GeologicFault", CORBA::tk_objref},
        {ei::_tc_FeatureRepresentation, "FeatureRepresentation", CORBA::tk_objref},
        {ei::_tc_IntervalSeq, "IntervalSeq", CORBA::tk_alias},
        {ei::_tc_Interval, "Interval", CORBA::tk_objref},
        {ei::_tc_EarthModelSeq, "EarthModelSeq", CORBA::tk_alias},
        {ei::_tc_HorizonSeq, "HorizonSeq", CORBA::tk_alias},
        {ei::_tc_GeologicFaultSeq, "GeologicFaultSeq", CORBA::tk_alias},
        {ei::_tc_ArtificialFeature, "ArtificialFeature", CORBA::tk_objref},
        {ei::_tc_NewHorizonFactory, "NewHorizonFactory", CORBA::tk_objref},
        {ei::_tc_NewGeologicFaultFactory, "NewGeologicFaultFactory", CORBA::tk_objref},
        {ei::_tc_NewIntervalFactory, "NewIntervalFactory", CORBA::tk_objref},
        {ei::Grid2dRepresentation::_tc_ChangeData, "Grid2dRepresentation/ChangeData", CORBA::tk_struct},
        {ei::_tc_Grid2dRepresentation, "Grid2dRepresentation", CORBA::tk_objref},
        {ei::_tc_Grid2dRepresentationSeq, "Grid2dRepresentationSeq", CORBA::tk_alias},
        {ei::_tc_HorizonPickReference, "HorizonPickReference", CORBA::tk_enum},
        {ei::_tc_HorizonGrid2d, "HorizonGrid2d", CORBA::tk_objref},
        {ei::_tc_HorizonGrid2dSeq, "HorizonGrid2dSeq", CORBA::tk_alias},
        {ei::_tc_NewHorizonGrid2dFactory, "NewHorizonGrid2dFactory", CORBA::tk_objref},
        {ei::_tc_NewHorizonGrid2dPatchFactory, "NewHorizonGrid2dPatchFactory", CORBA::tk_objref},
        {ei::_tc_FaultSegmentOriginSeq, "FaultSegmentOriginSeq", CORBA::tk_alias},
        {ei::_tc_FaultSegment, "FaultSegment", CORBA::tk_struct},
        {ei::_tc_FaultSegmentSeq, "FaultSegmentSeq", CORBA::tk_alias},
        {ei::PolylineSetRepresentation::_tc_ChangeData, "PolylineSetRepresentation/ChangeData", CORBA::tk_struct},
        {ei::_tc_PolylineSetRepresentation, "PolylineSetRepresentation", CORBA::tk_objref},
        {ei::_tc_PolylineSetRepresentationSeq, "PolylineSetRepresentationSeq", CORBA::tk_alias},
        {ei::_tc_FaultPolylineSet, "FaultPolylineSet", CORBA::tk_objref},
        {ei::_tc_FaultPolylineSetSeq, "FaultPolylineSetSeq", CORBA::tk_alias},
        {ei::_tc_NewFaultPolylineSetFactory, "NewFaultPolylineSetFactory", CORBA::tk_objref},
    };
    // sizeof of the array divided by sizeof of one row gives the row count. Pinning it at 36 means
    // a row that is dropped or added by mistake fails here, and is not silently checked by nobody.
    EXPECT_EQ(36u, sizeof declarations / sizeof declarations[0]);
    // The module name is passed once beside the table, so each row needs only its name relative to
    // EpiInterpretation.
    qvl_idl_test::checkDeclarations("EpiInterpretation", declarations);
}

// The element of a sequence typedef, through the alias.
CORBA::TypeCode_ptr elementOf(CORBA::TypeCode_ptr alias)
{
    // For a typedef, content_type() answers the aliased type, which here must be the anonymous
    // sequence type. The _var releases that intermediate reference when the function returns.
    CORBA::TypeCode_var sequence = alias->content_type();
    // The alias's repository ID goes into the failure message so a failing row can be told apart.
    // If the kind is wrong, for example a struct, the content_type() call below raises
    // TypeCode::BadKind and ends the test.
    EXPECT_EQ(CORBA::tk_sequence, sequence->kind()) << alias->id();
    // A sequence TypeCode reports its bound as length(), and 0 means unbounded. A bounded
    // sequence<T, 5> would report 5 and fail here.
    EXPECT_EQ(0u, sequence->length()) << alias->id(); // unbounded
    // The element's TypeCode is returned as a new reference. The caller owns it and holds it in a
    // TypeCode_var.
    return sequence->content_type();
}

// Checks each sequence typedef down to its element: an unbounded sequence whose element has the
// listed repository ID.
TEST(InterpretationTest, SequencesHoldTheirElements)
{
    // FaultSegmentOriginSeq is the one row whose element is not a module type but the
    // CosPropertyService Properties typedef. So each segment origin is itself a property list, and
    // origins[i][j] indexes a property inside one origin.
    const std::pair<CORBA::TypeCode_ptr, const char *> sequences[] = {
        {ei::_tc_FeatureSeq, "IDL:qvl.org/EpiInterpretation/Feature:1.0"},
        {ei::_tc_FeatureRepresentationSeq, "IDL:qvl.org/EpiInterpretation/FeatureRepresentation:1.0"},
        {ei::_tc_IntervalSeq, "IDL:qvl.org/EpiInterpretation/Interval:1.0"},
        {ei::_tc_EarthModelSeq, "IDL:qvl.org/EpiInterpretation/EarthModel:1.0"},
        {ei::_tc_HorizonSeq, "IDL:qvl.org/EpiInterpretation/Horizon:1.0"},
        {ei::_tc_GeologicFaultSeq, "IDL:qvl.org/EpiInterpretation/GeologicFault:1.0"},
        {ei::_tc_Grid2dRepresentationSeq, "IDL:qvl.org/EpiInterpretation/Grid2dRepresentation:1.0"},
        {ei::_tc_HorizonGrid2dSeq, "IDL:qvl.org/EpiInterpretation/HorizonGrid2d:1.0"},
        {ei::_tc_FaultSegmentOriginSeq, "IDL:omg.org/CosPropertyService/Properties:1.0"},
        {ei::_tc_FaultSegmentSeq, "IDL:qvl.org/EpiInterpretation/FaultSegment:1.0"},
        {ei::_tc_PolylineSetRepresentationSeq, "IDL:qvl.org/EpiInterpretation/PolylineSetRepresentation:1.0"},
        {ei::_tc_FaultPolylineSetSeq, "IDL:qvl.org/EpiInterpretation/FaultPolylineSet:1.0"},
    };
    for (const auto &entry : sequences) {
        // Held in a _var so the reference elementOf hands back is released on every pass.
        CORBA::TypeCode_var element = elementOf(entry.first);
        // The expected ID comes first so that gtest labels it as the expected value. The alias ID
        // is streamed after it to name the row that failed.
        EXPECT_STREQ(entry.second, element->id()) << entry.first->id();
    }
}

// The enumerators must be listed in declaration order, and their C++ values must equal their
// positions. The wire test below relies on that, since an enumerator travels as its position.
TEST(InterpretationTest, TheEnumerationsCountFromZeroInTheirOrder)
{
    // The Names braces sit inside extra parentheses because the commas of the braced list would
    // otherwise split the EXPECT_EQ macro arguments.
    EXPECT_EQ((Names{"TIME_INTERP_DOMAIN", "DEPTH_INTERP_DOMAIN", "UNSPECIFIED_INTERP_DOMAIN"}),
              memberNames(ei::_tc_InterpretationDomain));
    // The first and last values bound the range: three enumerators give 0 to 2, so 3 is the first
    // value that cannot decode.
    EXPECT_EQ(0, ei::TIME_INTERP_DOMAIN);
    EXPECT_EQ(2, ei::UNSPECIFIED_INTERP_DOMAIN);
    EXPECT_EQ(
        (Names{"PEAK_PICK_REF", "TROUGH_PICK_REF", "CROSSING_POS_OVER_NEG_PICK_REF", "CROSSING_NEG_OVER_POS_PICK_REF",
               "CROSSING_UNSPECIFIED_PICK_REF", "VARYING_PICK_REF", "UNKNOWN_PICK_REF"}),
        memberNames(ei::_tc_HorizonPickReference));
    // Seven enumerators give 0 to 6, so 7 is the first value beyond the last. The wire test uses
    // exactly 7.
    EXPECT_EQ(0, ei::PEAK_PICK_REF);
    EXPECT_EQ(6, ei::UNKNOWN_PICK_REF);
}

// For each struct, checks its member names in order. It also checks the repository ID of each
// member's type where that type is named.
TEST(InterpretationTest, TheRecordsHoldTheirMembersInOrder)
{
    struct Record {
        CORBA::TypeCode_ptr type;
        Names members;
        Names memberTypes; // repository IDs; "" for a basic type
    };
    // Grid2dRepresentation::ChangeData's propertyName is a plain string, hence the empty expected
    // ID. Every other member here is a struct, typedef or enum with an ID.
    const Record records[] = {
        {ei::_tc_FaultSegment,
         {"polyline", "origin"},
         {"IDL:qvl.org/EpShape/PolylineData:1.0", "IDL:omg.org/CosPropertyService/Properties:1.0"}},
        {ei::Grid2dRepresentation::_tc_ChangeData,
         {"propertyName", "extentOfChange"},
         {"", "IDL:qvl.org/EpCoordinateService/Coordinates:1.0"}},
        {ei::PolylineSetRepresentation::_tc_ChangeData,
         {"typeOfChange", "extentOfChange", "ids"},
         {"IDL:qvl.org/EpEventService/ChangeType:1.0", "IDL:qvl.org/EpCoordinateService/Coordinates:1.0",
          "IDL:qvl.org/EpShape/PolylineIdSeq:1.0"}},
    };
    for (const Record &record : records) {
        // The struct's ID is streamed so a failure names the record.
        EXPECT_EQ(record.members, memberNames(record.type)) << record.type->id();
        // member_count() and member_type(i) are valid on a tk_struct TypeCode. The loop walks the
        // type code's own members, not the table's.
        for (CORBA::ULong i = 0; i < record.type->member_count(); ++i) {
            CORBA::TypeCode_var member = record.type->member_type(i);
            // Only struct, alias and enum kinds are treated as named. id() raises BadKind for
            // basic kinds such as tk_string, so those are compared against "" instead. An
            // object-reference or bare sequence member would also fall to "".
            const bool named = member->kind() == CORBA::tk_struct || member->kind() == CORBA::tk_alias ||
                               member->kind() == CORBA::tk_enum;
            // The ternary yields a const char*, which EXPECT_EQ compares against the table's
            // string entry by contents.
            EXPECT_EQ(record.memberTypes[i], named ? member->id() : "") << record.type->id() << " " << i;
        }
    }
}

// Each generated constant must hold the listed text.
TEST(InterpretationTest, TheConstantsCarryTheirTextsInOrder)
{
    // Grouped by the interface that declares them, in declaration order.
    const std::pair<const char *, const char *> constants[] = {
        {ei::EarthModel::PROPERTY_NAME, "name"},
        {ei::EarthModel::PROPERTY_DESCRIPTION, "description"},
        {ei::EarthModel::PROPERTY_PROJECT_NAME, "projectName"},
        {ei::EarthModel::PROPERTY_PROJECT, "project"},
        {ei::EarthModel::PROPERTY_PRIMARY_DOMAIN, "primaryDomain"},
        {ei::EarthModel::COPY_EARTH_MODEL, "copyEarthModel"},
        {ei::Feature::FEATURE_KIND, "Feature"},
        {ei::Feature::PROPERTY_NAME, "name"},
        {ei::Feature::PROPERTY_COLOR, "color"},
        {ei::Feature::PROPERTY_KIND, "kind"},
        {ei::Feature::PROPERTY_PROJECT_NAME, "projectName"},
        {ei::Feature::PROPERTY_PROJECT, "project"},
        {ei::Feature::COPY_NAME, "copyName"},
        {ei::Feature::COPY_FEATURE, "copyFeature"},
        {ei::GeologicFeature::GEOLOGIC_FEATURE_KIND, "GeologicFeature"},
        {ei::GeologicFeature::PROPERTY_CLASSIFICATION, "classification"},
        {ei::GeologicFeature::PROPERTY_GEOLOGICAL_AGE, "geologicalAge"},
        {ei::GeologicFeature::PROPERTY_GEOLOGICAL_AGE_UNIT, "geologicalAgeUnit"},
        {ei::FeatureBoundary::FEATURE_BOUNDARY_KIND, "FeatureBoundary"},
        {ei::Horizon::HORIZON_KIND, "Horizon"},
        {ei::GeologicFault::GEOLOGIC_FAULT_KIND, "GeologicFault"},
        {ei::FeatureRepresentation::PROPERTY_PRIMARY_DOMAIN, "primaryDomain"},
        {ei::FeatureRepresentation::COPY_NAME, "copyName"},
        {ei::Interval::INTERVAL_KIND, "Interval"},
        {ei::ArtificialFeature::ARTIFICIAL_FEATURE_KIND, "ArtificialFeature"},
        {ei::Grid2dRepresentation::DATA_CHANGED, "EpiInterpretation::Grid2dRepresentation::DATA_CHANGED"},
        {ei::PolylineSetRepresentation::DATA_CHANGED, "EpiInterpretation::PolylineSetRepresentation::DATA_CHANGED"},
    };
    // 27 pins the table's length, as the declaration count does above.
    EXPECT_EQ(27u, sizeof constants / sizeof constants[0]);
    // EXPECT_STREQ compares contents, not pointers. So Feature::PROPERTY_NAME and
    // EarthModel::PROPERTY_NAME both pass with "name" even if they are separate arrays. The two
    // DATA_CHANGED constants differ only because each carries its interface's scoped name.
    for (const auto &constant : constants)
        EXPECT_STREQ(constant.second, constant.first);
}

// Lists each interface's own operations, not the ones it inherits, through the generated
// object-reference stubs.
TEST(InterpretationTest, InterfacesDeclareTheirOperations)
{
    // Taking &Stub::member fails to compile if the stub lacks that operation, so a missing or
    // renamed operation breaks the build rather than the run. Interfaces with nothing of their own
    // take operations() with no arguments. Feature's kind is the accessor of its attribute.
    const Declares declared[] = {
        {"EarthModel", operations(&ei::_objref_EarthModel::getDescription, &ei::_objref_EarthModel::getName,
                                  &ei::_objref_EarthModel::getProjectName, &ei::_objref_EarthModel::getProject,
                                  &ei::_objref_EarthModel::getPrimaryDomain, &ei::_objref_EarthModel::getFeatures,
                                  &ei::_objref_EarthModel::getFeatureRepresentations,
                                  &ei::_objref_EarthModel::getRepresentationsByFeature,
                                  &ei::_objref_EarthModel::getAllRepresentations,
                                  &ei::_objref_EarthModel::getRepresentationsByOrigin)},
        {"Feature", operations(&ei::_objref_Feature::kind, &ei::_objref_Feature::getName, &ei::_objref_Feature::setName,
                               &ei::_objref_Feature::getColor, &ei::_objref_Feature::setColor,
                               &ei::_objref_Feature::getProjectName, &ei::_objref_Feature::getProject)},
        {"GeologicFeature",
         operations(&ei::_objref_GeologicFeature::getClassification, &ei::_objref_GeologicFeature::setClassification,
                    &ei::_objref_GeologicFeature::getGeologicalAge, &ei::_objref_GeologicFeature::setGeologicalAge)},
        {"FeatureBoundary", operations()},
        {"Horizon", operations()},
        {"GeologicFault", operations()},
        {"FeatureRepresentation",
         operations(&ei::_objref_FeatureRepresentation::theFeature, &ei::_objref_FeatureRepresentation::theModel,
                    &ei::_objref_FeatureRepresentation::getPrimaryDomain,
                    &ei::_objref_FeatureRepresentation::getOrigins,
                    &ei::_objref_FeatureRepresentation::getRepresentationProperties,
                    &ei::_objref_FeatureRepresentation::supportedShapePropertyTypes)},
        {"Interval", operations(&ei::_objref_Interval::getInfillType, &ei::_objref_Interval::getSubIntervals,
                                &ei::_objref_Interval::getTopBoundary, &ei::_objref_Interval::getBaseBoundary,
                                &ei::_objref_Interval::getNumLayers, &ei::_objref_Interval::getParent)},
        {"ArtificialFeature", operations()},
        {"NewHorizonFactory", operations(&ei::_objref_NewHorizonFactory::createHorizon)},
        {"NewGeologicFaultFactory", operations(&ei::_objref_NewGeologicFaultFactory::createGeologicFault)},
        {"NewIntervalFactory", operations(&ei::_objref_NewIntervalFactory::createInterval)},
        {"Grid2dRepresentation", operations()},
        {"HorizonGrid2d",
         operations(&ei::_objref_HorizonGrid2d::getPickReference, &ei::_objref_HorizonGrid2d::setPickReference,
                    &ei::_objref_HorizonGrid2d::getPatchName, &ei::_objref_HorizonGrid2d::setPatchName)},
        {"NewHorizonGrid2dFactory", operations(&ei::_objref_NewHorizonGrid2dFactory::createOnSeismicGeometry3d,
                                               &ei::_objref_NewHorizonGrid2dFactory::supportedShapePropertyTypes)},
        {"NewHorizonGrid2dPatchFactory",
         operations(&ei::_objref_NewHorizonGrid2dPatchFactory::createPatchOnSeismicGeometry3d,
                    &ei::_objref_NewHorizonGrid2dPatchFactory::createPatchOnHorizonGrid2d)},
        {"PolylineSetRepresentation", operations()},
        {"FaultPolylineSet",
         operations(&ei::_objref_FaultPolylineSet::getSegmentOrigins,
                    &ei::_objref_FaultPolylineSet::getSegmentOriginsByIds, &ei::_objref_FaultPolylineSet::getSegments,
                    &ei::_objref_FaultPolylineSet::getSegmentsByIds, &ei::_objref_FaultPolylineSet::getSegmentsByOrigin,
                    &ei::_objref_FaultPolylineSet::addSegments, &ei::_objref_FaultPolylineSet::updateSegments,
                    &ei::_objref_FaultPolylineSet::reassignSegments)},
        {"NewFaultPolylineSetFactory", operations(&ei::_objref_NewFaultPolylineSetFactory::createFaultPolylineSet)},
    };
    // Sums the per-row operation counts. Example: EarthModel 10, Feature 7, GeologicFeature 4,
    // FeatureRepresentation 6, Interval 6, the three single-operation factories 3, HorizonGrid2d
    // 4, the two grid factories 2 each, FaultPolylineSet 8 and NewFaultPolylineSetFactory 1 give
    // 53.
    std::size_t total = 0;
    for (const Declares &entry : declared)
        total += entry.operations;
    // 19 rows, including the five interfaces that declare no operations of their own.
    EXPECT_EQ(19u, sizeof declared / sizeof declared[0]);
    EXPECT_EQ(53u, total);
}

// The argument order is reversed from std::is_base_of, so derives<A, B> reads as "A derives from
// B".
template <class Derived, class Base>
constexpr bool derives = std::is_base_of<Base, Derived>::value;

// These checks run at compile time: the stub classes must mirror the IDL inheritance. Feature,
// EarthModel and FeatureRepresentation rest on the entity stub.
static_assert(derives<ei::_objref_EarthModel, EpEntity::_objref_Entity>, "");
static_assert(derives<ei::_objref_Feature, EpEntity::_objref_Entity>, "");
static_assert(derives<ei::_objref_GeologicFeature, ei::_objref_Feature>, "");
static_assert(derives<ei::_objref_FeatureBoundary, ei::_objref_GeologicFeature>, "");
static_assert(derives<ei::_objref_Horizon, ei::_objref_FeatureBoundary>, "");
static_assert(derives<ei::_objref_GeologicFault, ei::_objref_FeatureBoundary>, "");
// Horizon and GeologicFault are siblings under FeatureBoundary. Neither derives from the other,
// which is also why narrowing a horizon to a fault yields nil.
static_assert(!derives<ei::_objref_Horizon, ei::_objref_GeologicFault>, "");
static_assert(derives<ei::_objref_FeatureRepresentation, EpEntity::_objref_Entity>, "");
static_assert(derives<ei::_objref_Interval, ei::_objref_Feature>, "");
static_assert(derives<ei::_objref_ArtificialFeature, ei::_objref_Feature>, "");
static_assert(derives<ei::_objref_Grid2dRepresentation, ei::_objref_FeatureRepresentation>, "");
// Grid2dRepresentation has two bases, a feature representation and a shape grid. A horizon grid
// can therefore be narrowed to either one, and to the shape's operations such as getDimension.
static_assert(derives<ei::_objref_Grid2dRepresentation, EpShape::_objref_Grid2d>, "");
static_assert(derives<ei::_objref_HorizonGrid2d, ei::_objref_Grid2dRepresentation>, "");
static_assert(derives<ei::_objref_PolylineSetRepresentation, ei::_objref_FeatureRepresentation>, "");
static_assert(derives<ei::_objref_PolylineSetRepresentation, EpShape::_objref_PolylineSet>, "");
static_assert(derives<ei::_objref_FaultPolylineSet, ei::_objref_PolylineSetRepresentation>, "");
// Each of the six factories rests on the data store's factory base.
static_assert(derives<ei::_objref_NewHorizonFactory, EpDataStore::_objref_NewDataFactory>, "");
static_assert(derives<ei::_objref_NewGeologicFaultFactory, EpDataStore::_objref_NewDataFactory>, "");
static_assert(derives<ei::_objref_NewIntervalFactory, EpDataStore::_objref_NewDataFactory>, "");
static_assert(derives<ei::_objref_NewHorizonGrid2dFactory, EpDataStore::_objref_NewDataFactory>, "");
static_assert(derives<ei::_objref_NewHorizonGrid2dPatchFactory, EpDataStore::_objref_NewDataFactory>, "");
static_assert(derives<ei::_objref_NewFaultPolylineSetFactory, EpDataStore::_objref_NewDataFactory>, "");
// A factory is not an entity.
static_assert(!derives<ei::_objref_NewHorizonFactory, EpEntity::_objref_Entity>, "");
// The polyline ids travel as a sequence of strings, whatever typedef names
// them.
static_assert(std::is_same<decltype(std::declval<ei::_objref_FaultPolylineSet &>().addSegments(
                               std::declval<const EpTypes::PointSeqSeq &>(),
                               std::declval<const ei::FaultSegmentOriginSeq &>(), nullptr)),
                           EpShape::PolylineIdSeq *>::value,
              "");

using InterpretationWireTest = qvl_idl_test::OrbTest;

// Reads one value of type T from the stream's current read position. omniORB's value <<= stream
// unmarshals, so T must be default-constructible and have that operator.
template <class T>
T next(cdrStream &stream)
{
    // Left uninitialised until the stream fills it.
    T value;
    value <<= stream;
    return value;
}

// Marshals one FaultSegment by hand and reads its fields back. The expected order is the
// polyline's id, the vertex count, each vertex's x, y and z, then the origin's property count.
TEST_F(InterpretationWireTest, ASegmentWithAnEmptyIdAndOriginIsItsPolylineThenACountOfNothing)
{
    // A default-constructed segment has an empty id string and empty vertex and origin sequences.
    // Only the one vertex is set.
    ei::FaultSegment segment;
    segment.polyline.vertices.length(1);
    segment.polyline.vertices[0] = EpTypes::Point{1.5, 2.5, 3.5};
    // A cdrMemoryStream is written and read through the same buffer, and reading starts at its
    // beginning.
    cdrMemoryStream stream;
    // stream >>= marshals the segment, so the struct operators read in the opposite direction to
    // their arrows.
    segment >>= stream;

    // Read back field by field: padding bytes are left as they are.
    CORBA::String_var id = stream.unmarshalString();
    // An empty string still takes its length and terminating byte on the wire, so it is read as a
    // string, not skipped.
    EXPECT_STREQ("", id.in());
    // The vertex sequence's length comes before its elements.
    EXPECT_EQ(1u, next<CORBA::ULong>(stream));
    // The stream aligns each double for itself, so this loop reads past any padding the encoder
    // left.
    for (CORBA::Double coordinate : {1.5, 2.5, 3.5})
        EXPECT_EQ(coordinate, next<CORBA::Double>(stream));
    EXPECT_EQ(0u, next<CORBA::ULong>(stream)); // the origin's count
    // checkInputOverrun(1, 1) answers false when less than one byte remains unread. That proves
    // the fields above account for the whole encoding.
    EXPECT_FALSE(stream.checkInputOverrun(1, 1)) << "nothing follows";

    // The read position now sits at the end of the first copy. A second copy written onto the same
    // stream is therefore exactly what the next decode reads.
    segment >>= stream;
    ei::FaultSegment back;
    // back <<= stream unmarshals the whole struct in one call, which exercises the generated
    // decoder rather than the hand reads above.
    back <<= stream;
    EXPECT_STREQ("", back.polyline.id.in());
    EXPECT_EQ(3.5, back.polyline.vertices[0].z);
    EXPECT_EQ(0u, back.origin.length());
}

// An enumerator is written as a ulong holding its position. Decoding a position past the last
// enumerator raises MARSHAL.
TEST_F(InterpretationWireTest, AnEnumeratorIsItsPositionAndOneBeyondTheLastFailsToDecode)
{
    cdrMemoryStream stream;
    // CROSSING_NEG_OVER_POS_PICK_REF is the fourth enumerator, so it is written as 3.
    ei::CROSSING_NEG_OVER_POS_PICK_REF >>= stream;
    EXPECT_EQ(3u, next<CORBA::ULong>(stream));

    // omniORB checks received enumerators, where the old ORB's generated
    // code stored them unchecked.
    cdrMemoryStream beyond;
    // 3 is one past UNSPECIFIED_INTERP_DOMAIN, which is 2.
    CORBA::ULong(3) >>= beyond;
    ei::InterpretationDomain domain;
    // domain is left default-initialised; only the throw is checked.
    EXPECT_THROW(domain <<= beyond, CORBA::MARSHAL);
    cdrMemoryStream beyondPick;
    // 7 is one past UNKNOWN_PICK_REF, which is 6.
    CORBA::ULong(7) >>= beyondPick;
    ei::HorizonPickReference pick;
    EXPECT_THROW(pick <<= beyondPick, CORBA::MARSHAL);
}

} // namespace interpretation_test
} // namespace
