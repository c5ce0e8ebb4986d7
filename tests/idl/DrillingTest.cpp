// The drilling module: its declarations as their type codes carry them
// (nested ones with their interface), the sequences' elements, the members
// and enumerators in order, the string constants, the interfaces' bases
// and operations, and the encoded form of a branch point.
#include "tests/support/IdlTest.h"

#include <EpEntity.hh>
#include <EpiDrilling.hh>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

namespace {
namespace drilling_test {

using qvl_idl_test::Declares;
using qvl_idl_test::memberNames;
using qvl_idl_test::Names;
using qvl_idl_test::operations;

namespace d = EpiDrilling;

// Each entry pairs a type code with the name it should carry and its kind. A nested name is
// written with a slash after its enclosing interface, which matches the repository id form used
// below.
TEST(DrillingTest, EveryDeclarationHasItsTypeCodeAndRepositoryId)
{
    // In the order the module declares them: nested types just before the
    // interface that encloses them.
    const qvl_idl_test::Declared declarations[] = {
        {d::_tc_Target, "Target", CORBA::tk_objref},
        {d::_tc_TargetStore, "TargetStore", CORBA::tk_objref},
        {d::_tc_DrillingDepthDatum, "DrillingDepthDatum", CORBA::tk_enum},
        {d::_tc_TargetSeq, "TargetSeq", CORBA::tk_alias},
        {d::_tc_WellBorePathSeq, "WellBorePathSeq", CORBA::tk_alias},
        {d::WellBoreSection::_tc_WellBoreSectionBranch, "WellBoreSection/WellBoreSectionBranch", CORBA::tk_struct},
        {d::WellBoreSection::_tc_WellBoreSectionBranchSeq, "WellBoreSection/WellBoreSectionBranchSeq", CORBA::tk_alias},
        {d::_tc_WellBoreSection, "WellBoreSection", CORBA::tk_objref},
        {d::WellBorePath::_tc_StationListData, "WellBorePath/StationListData", CORBA::tk_struct},
        {d::WellBorePath::_tc_CalculationMethod, "WellBorePath/CalculationMethod", CORBA::tk_enum},
        {d::_tc_WellBorePath, "WellBorePath", CORBA::tk_objref},
        {d::_tc_ExistingTargetFactory, "ExistingTargetFactory", CORBA::tk_objref},
        {d::_tc_NewTargetFactory, "NewTargetFactory", CORBA::tk_objref},
        {d::_tc_StorelessTargetFactory, "StorelessTargetFactory", CORBA::tk_objref},
        {d::_tc_TargetStoreFactory, "TargetStoreFactory", CORBA::tk_objref},
        {d::_tc_WellBoreSectionSeq, "WellBoreSectionSeq", CORBA::tk_alias},
        {d::_tc_WellBoreSectionStore, "WellBoreSectionStore", CORBA::tk_objref},
        {d::_tc_WellBoreSectionStoreFactory, "WellBoreSectionStoreFactory", CORBA::tk_objref},
        {d::_tc_ExistingWellBoreSectionFactory, "ExistingWellBoreSectionFactory", CORBA::tk_objref},
        {d::_tc_NewWellBoreSectionFactory, "NewWellBoreSectionFactory", CORBA::tk_objref},
        {d::_tc_WellBorePathStore, "WellBorePathStore", CORBA::tk_objref},
        {d::_tc_WellBorePathStoreFactory, "WellBorePathStoreFactory", CORBA::tk_objref},
        {d::_tc_ExistingWellBorePathFactory, "ExistingWellBorePathFactory", CORBA::tk_objref},
        {d::_tc_NewWellBorePathFactory, "NewWellBorePathFactory", CORBA::tk_objref},
    };
    // The count of 24 guards the table itself, so a declaration that is dropped or added also
    // shows up here.
    EXPECT_EQ(24u, sizeof declarations / sizeof declarations[0]);
    qvl_idl_test::checkDeclarations("EpiDrilling", declarations);

    // The sequences, unbounded, of their elements.
    const std::pair<CORBA::TypeCode_ptr, const char *> sequences[] = {
        {d::_tc_TargetSeq, "Target"},
        {d::_tc_WellBorePathSeq, "WellBorePath"},
        {d::WellBoreSection::_tc_WellBoreSectionBranchSeq, "WellBoreSection/WellBoreSectionBranch"},
        {d::_tc_WellBoreSectionSeq, "WellBoreSection"},
    };
    // Each sequence alias must resolve to a sequence. Its bound and element type are then read
    // from that sequence.
    for (const auto &entry : sequences) {
        // content_type() of an alias gives the aliased type, which here must be an anonymous
        // sequence.
        CORBA::TypeCode_var sequence = entry.first->content_type();
        ASSERT_EQ(CORBA::tk_sequence, sequence->kind()) << entry.first->id();
        // A bound of zero is how a type code marks an unbounded sequence.
        EXPECT_EQ(0u, sequence->length());
        CORBA::TypeCode_var element = sequence->content_type();
        // Repository ids are built as "IDL:qvl.org/EpiDrilling/" + name + ":1.0". For example,
        // TargetSeq's element gives "IDL:qvl.org/EpiDrilling/Target:1.0", and the branch
        // sequence's element includes its "WellBoreSection/" prefix.
        EXPECT_EQ("IDL:qvl.org/EpiDrilling/" + std::string(entry.second) + ":1.0", element->id());
    }
}

// Member and enumerator order is part of the encoding, so the names are compared as whole ordered
// lists.
TEST(DrillingTest, RecordsAndEnumerationsHaveTheirMembersInOrder)
{
    const std::pair<CORBA::TypeCode_ptr, Names> declarations[] = {
        {d::_tc_DrillingDepthDatum,
         {"KELLY_BUSHING", "GROUND_LEVEL", "DERRICK_FLOOR", "ROTARY_TABLE", "SEA_LEVEL", "BORE_SURFACE", "TIE_IN",
          "UNKNOWN_DRILLING_DEPTH_DATUM"}},
        {d::WellBorePath::_tc_CalculationMethod,
         {"RADIUS_OF_CURVATURE", "MINIMUM_CURVATURE", "BALANCED_TANGENTIAL", "AVERAGE_ANGLE", "TANGENTIAL",
          "UNKNOWN_CALCULATION_METHOD"}},
        {d::WellBoreSection::_tc_WellBoreSectionBranch, {"mdRef", "elevation", "branchMd", "depthUnit", "section"}},
        {d::WellBorePath::_tc_StationListData,
         {"dispEW", "dispNS", "spatialUnit", "depthDatum", "depthElevation", "md", "tvd", "depthUnit", "azimuth", "dip",
          "stationType"}},
    };
    // The id is streamed on failure, so a mismatch names the declaration it came from.
    for (const auto &entry : declarations)
        EXPECT_EQ(entry.second, memberNames(entry.first)) << entry.first->id();

    // Enumerators travel as their positions.
    EXPECT_EQ(7u, static_cast<unsigned>(d::UNKNOWN_DRILLING_DEPTH_DATUM));
    // Enumerators count from zero in declaration order. TIE_IN is seventh in DrillingDepthDatum,
    // so it is 6, and UNKNOWN_DRILLING_DEPTH_DATUM, eighth, is 7.
    EXPECT_EQ(6u, static_cast<unsigned>(d::TIE_IN));
    EXPECT_EQ(5u, static_cast<unsigned>(d::WellBorePath::UNKNOWN_CALCULATION_METHOD));

    // Indexes into StationListData's member list: 0 is dispEW, 3 depthDatum, 8 azimuth, 9 dip and
    // 10 stationType. Each is paired with the repository id of its declared type, some of which
    // come from other modules.
    const std::pair<CORBA::ULong, const char *> stationTypes[] = {
        {0, "IDL:qvl.org/DosTypes/DoubleSeq:1.0"},        {3, "IDL:qvl.org/EpiDrilling/DrillingDepthDatum:1.0"},
        {8, "IDL:qvl.org/EpiTypes/CoordinateAngles:1.0"}, {9, "IDL:qvl.org/EpiTypes/DataQuantities:1.0"},
        {10, "IDL:qvl.org/DosTypes/StringSeq:1.0"},
    };
    for (const auto &entry : stationTypes) {
        // member_type takes a zero-based index. An index past the last member would raise instead
        // of returning.
        CORBA::TypeCode_var member = d::WellBorePath::_tc_StationListData->member_type(entry.first);
        EXPECT_STREQ(entry.second, member->id()) << entry.first;
    }
    // Member 4 of the branch is section, whose type is the enclosing WellBoreSection interface.
    CORBA::TypeCode_var section = d::WellBoreSection::_tc_WellBoreSectionBranch->member_type(4);
    EXPECT_STREQ("IDL:qvl.org/EpiDrilling/WellBoreSection:1.0", section->id());
}

// Each constant is compared by content with strcmp through EXPECT_STREQ, not by pointer.
TEST(DrillingTest, TheConstantsHoldTheirWords)
{
    const std::pair<const char *, const char *> constants[] = {
        {EpiDrilling::Target::DATA_CHANGED, "EpiDrilling::Target::DATA_CHANGED"},
        {EpiDrilling::Target::COLOR, "color"},
        {EpiDrilling::Target::CREATION_DATE, "creationDate"},
        {EpiDrilling::Target::CREATOR, "creator"},
        {EpiDrilling::Target::DATA_SOURCE, "dataSource"},
        {EpiDrilling::Target::DIP_ANGLE_CONSTRAINT, "dipAngleConstraint"},
        {EpiDrilling::Target::DIP_AZIMUTH_CONSTRAINT, "dipAzimuthConstraint"},
        {EpiDrilling::Target::FIELD_NAME, "fieldName"},
        {EpiDrilling::Target::IS_HAZARD, "isHazard"},
        {EpiDrilling::Target::LAST_MODIFIED, "lastModified"},
        {EpiDrilling::Target::MODIFIER, "modifier"},
        {EpiDrilling::Target::NOMINAL_FLUID_TYPE, "nominalFluidType"},
        {EpiDrilling::Target::PROJECT, "project"},
        {EpiDrilling::Target::NAME, "name"},
        {EpiDrilling::Target::WELL_PLAN_PROJECT_NAME, "wellPlanProjectName"},
        {EpiDrilling::TargetStore::STORE_CHANGED, "EpiDrilling::TargetStore::STORE_CHANGED"},
        {EpiDrilling::WellBoreSection::DATA_CHANGED, "EpiDrilling::WellBoreSection::DATA_CHANGED"},
        {EpiDrilling::WellBoreSection::IDENTIFIER, "identifier"},
        {EpiDrilling::WellBoreSection::SECTION_NAME, "sectionName"},
        {EpiDrilling::WellBoreSection::PROJECT, "project"},
        {EpiDrilling::WellBoreSection::TARGETS, "targets"},
        {EpiDrilling::WellBoreSection::WELL, "well"},
        {EpiDrilling::WellBoreSection::LAST_MODIFIED, "lastModified"},
        {EpiDrilling::WellBoreSection::DEFINITIVE_WELL_BORE_PATH, "definitiveWellBorePath"},
        {EpiDrilling::WellBoreSection::WELL_BORE_PATH, "wellBorePath"},
        {EpiDrilling::WellBoreSection::TIE_IN_SECTION, "tieInSection"},
        {EpiDrilling::WellBoreSection::KICK_OFF_SECTIONS, "kickOffSections"},
        {EpiDrilling::WellBorePath::WELL_BORE_PATH_TYPE_KEY, "WellBorePathType"},
        {EpiDrilling::WellBorePath::DATA_CHANGED, "EpiDrilling::WellBorePath::DATA_CHANGED"},
        {EpiDrilling::WellBorePath::CALCULATION_METHOD, "calculationMethod"},
        {EpiDrilling::WellBorePath::WELL_BORE_PATH_TYPE, "wellBorePathType"},
        {EpiDrilling::WellBorePath::NAME, "name"},
        {EpiDrilling::WellBorePath::PROJECT, "project"},
        {EpiDrilling::WellBorePath::WELL_BORE_SECTION, "wellBoreSection"},
        {EpiDrilling::WellBorePath::LAST_MODIFIED, "lastModified"},
        {EpiDrilling::WellBorePathStore::STORE_CHANGED, " EpiDrilling::WellBorePathStore::STORE_CHANGED"},
    };
    // The table has 36 entries across Target (15), TargetStore (1), WellBoreSection (11),
    // WellBorePath (8) and WellBorePathStore (1).
    EXPECT_EQ(36u, sizeof constants / sizeof constants[0]);
    for (const auto &constant : constants)
        EXPECT_STREQ(constant.second, constant.first);
}

// Taking each member pointer fails to compile if a stub lacks that operation. The counts below
// then cover the interfaces and operations as a whole.
TEST(DrillingTest, InterfacesDeclareTheirOperations)
{
    const Declares declared[] = {
        {"Target",
         operations(
             &EpiDrilling::_objref_Target::getColor, &EpiDrilling::_objref_Target::setColor,
             &EpiDrilling::_objref_Target::getCreationDate, &EpiDrilling::_objref_Target::getCreator,
             &EpiDrilling::_objref_Target::getDataSource, &EpiDrilling::_objref_Target::setDataSource,
             &EpiDrilling::_objref_Target::getDipAngleConstraint, &EpiDrilling::_objref_Target::setDipAngleConstraint,
             &EpiDrilling::_objref_Target::getDipAzimuthConstraint,
             &EpiDrilling::_objref_Target::setDipAzimuthConstraint, &EpiDrilling::_objref_Target::getFieldName,
             &EpiDrilling::_objref_Target::getIsHazard, &EpiDrilling::_objref_Target::setIsHazard,
             &EpiDrilling::_objref_Target::getLastModified, &EpiDrilling::_objref_Target::getModifier,
             &EpiDrilling::_objref_Target::getNominalFluidType, &EpiDrilling::_objref_Target::setNominalFluidType,
             &EpiDrilling::_objref_Target::getProject, &EpiDrilling::_objref_Target::getName,
             &EpiDrilling::_objref_Target::setName, &EpiDrilling::_objref_Target::getWellPlanProjectName,
             &EpiDrilling::_objref_Target::createShape, &EpiDrilling::_objref_Target::setShape)},
        {"TargetStore",
         operations(&EpiDrilling::_objref_TargetStore::getShape, &EpiDrilling::_objref_TargetStore::setShape)},
        {"WellBoreSection",
         operations(
             &EpiDrilling::_objref_WellBoreSection::getIdentifier,
             &EpiDrilling::_objref_WellBoreSection::getSectionName,
             &EpiDrilling::_objref_WellBoreSection::setSectionName, &EpiDrilling::_objref_WellBoreSection::getProject,
             &EpiDrilling::_objref_WellBoreSection::getTargets, &EpiDrilling::_objref_WellBoreSection::assignTargets,
             &EpiDrilling::_objref_WellBoreSection::getWell, &EpiDrilling::_objref_WellBoreSection::getLastModified,
             &EpiDrilling::_objref_WellBoreSection::getDefinitiveWellBorePath,
             &EpiDrilling::_objref_WellBoreSection::setDefinitiveWellBorePath,
             &EpiDrilling::_objref_WellBoreSection::getAllWellBorePaths,
             &EpiDrilling::_objref_WellBoreSection::getTieInSection,
             &EpiDrilling::_objref_WellBoreSection::getKickOffSections,
             &EpiDrilling::_objref_WellBoreSection::addKickOffSection)},
        {"WellBorePath",
         operations(
             &EpiDrilling::_objref_WellBorePath::getWellBorePathType,
             &EpiDrilling::_objref_WellBorePath::getCalculationMethod, &EpiDrilling::_objref_WellBorePath::getName,
             &EpiDrilling::_objref_WellBorePath::setWellBorePathType,
             &EpiDrilling::_objref_WellBorePath::setCalculationMethod, &EpiDrilling::_objref_WellBorePath::setName,
             &EpiDrilling::_objref_WellBorePath::getProject, &EpiDrilling::_objref_WellBorePath::getWellBoreSection,
             &EpiDrilling::_objref_WellBorePath::getStationData, &EpiDrilling::_objref_WellBorePath::setStationData,
             &EpiDrilling::_objref_WellBorePath::getLastModified)},
        {"ExistingTargetFactory", operations(&EpiDrilling::_objref_ExistingTargetFactory::createTarget,
                                             &EpiDrilling::_objref_ExistingTargetFactory::createTargetSeq)},
        {"NewTargetFactory", operations(&EpiDrilling::_objref_NewTargetFactory::createTarget)},
        {"StorelessTargetFactory", operations(&EpiDrilling::_objref_StorelessTargetFactory::createTarget)},
        {"TargetStoreFactory", operations(&EpiDrilling::_objref_TargetStoreFactory::createTargetStore)},
        {"WellBoreSectionStore", operations(&EpiDrilling::_objref_WellBoreSectionStore::getTargets,
                                            &EpiDrilling::_objref_WellBoreSectionStore::setTargets)},
        {"WellBoreSectionStoreFactory",
         operations(&EpiDrilling::_objref_WellBoreSectionStoreFactory::createWellBoreSectionStore)},
        {"ExistingWellBoreSectionFactory",
         operations(&EpiDrilling::_objref_ExistingWellBoreSectionFactory::createSection,
                    &EpiDrilling::_objref_ExistingWellBoreSectionFactory::createSectionSeq)},
        {"NewWellBoreSectionFactory", operations(&EpiDrilling::_objref_NewWellBoreSectionFactory::createSection)},
        {"WellBorePathStore", operations(&EpiDrilling::_objref_WellBorePathStore::getStationData,
                                         &EpiDrilling::_objref_WellBorePathStore::setStationData)},
        {"WellBorePathStoreFactory",
         operations(&EpiDrilling::_objref_WellBorePathStoreFactory::createWellBorePathStore)},
        {"ExistingWellBorePathFactory",
         operations(&EpiDrilling::_objref_ExistingWellBorePathFactory::createWellBorePath,
                    &EpiDrilling::_objref_ExistingWellBorePathFactory::createWellBorePathSeq)},
        {"NewWellBorePathFactory", operations(&EpiDrilling::_objref_NewWellBorePathFactory::createWellBorePath)},
    };
    // Sums each entry's operations field across all interfaces.
    std::size_t total = 0;
    for (const Declares &entry : declared)
        total += entry.operations;
    // There are 16 interfaces with operations. The member pointers listed above number 67 in all:
    // Target 23, TargetStore 2, WellBoreSection 14, WellBorePath 11, and the factories and stores
    // the other 17.
    EXPECT_EQ(16u, sizeof declared / sizeof declared[0]);
    EXPECT_EQ(67u, total);
}

// Puts is_base_of's arguments in derived-then-base order, so each assertion below reads as "this
// stub derives from that one".
template <class Derived, class Base>
constexpr bool derives = std::is_base_of<Base, Derived>::value;

// Checked at compile time: each entity, entity store, store factory and data factory stub has the
// matching base from EpEntity or EpDataStore.
static_assert(derives<d::_objref_Target, EpEntity::_objref_Entity>, "");
static_assert(derives<d::_objref_WellBoreSection, EpEntity::_objref_Entity>, "");
static_assert(derives<d::_objref_WellBorePath, EpEntity::_objref_Entity>, "");
static_assert(derives<d::_objref_TargetStore, EpEntity::_objref_EntityStore>, "");
static_assert(derives<d::_objref_WellBoreSectionStore, EpEntity::_objref_EntityStore>, "");
static_assert(derives<d::_objref_WellBorePathStore, EpEntity::_objref_EntityStore>, "");
static_assert(derives<d::_objref_TargetStoreFactory, EpDataStore::_objref_StoreFactory>, "");
static_assert(derives<d::_objref_WellBoreSectionStoreFactory, EpDataStore::_objref_StoreFactory>, "");
static_assert(derives<d::_objref_WellBorePathStoreFactory, EpDataStore::_objref_StoreFactory>, "");
static_assert(derives<d::_objref_ExistingTargetFactory, EpDataStore::_objref_ExistingDataFactory>, "");
static_assert(derives<d::_objref_ExistingWellBoreSectionFactory, EpDataStore::_objref_ExistingDataFactory>, "");
static_assert(derives<d::_objref_ExistingWellBorePathFactory, EpDataStore::_objref_ExistingDataFactory>, "");
static_assert(derives<d::_objref_NewTargetFactory, EpDataStore::_objref_NewDataFactory>, "");
static_assert(derives<d::_objref_NewWellBoreSectionFactory, EpDataStore::_objref_NewDataFactory>, "");
static_assert(derives<d::_objref_NewWellBorePathFactory, EpDataStore::_objref_NewDataFactory>, "");
// The storeless factory is asserted not to be a NewDataFactory, unlike the other two target
// factories.
static_assert(!derives<d::_objref_StorelessTargetFactory, EpDataStore::_objref_NewDataFactory>, "");
// A section names its well as a plain entity.
static_assert(
    std::is_same<EpEntity::Entity_ptr, decltype(std::declval<d::_objref_WellBoreSection &>().getWell())>::value, "");

// Fixture with a running ORB, needed to marshal object references in the tests below.
class DrillingRecordTest : public qvl_idl_test::OrbTest {};

// Returns the bytes that a value's own marshalling writes to a fresh stream, for byte-by-byte
// comparison.
template <class Value>
std::string encoded(const Value &value)
{
    // A 4096-byte initial buffer. The true flag clears the memory, so alignment padding is zero
    // and the comparison is deterministic.
    cdrMemoryStream stream(1 << 12, true);
    value >>= stream;
    // bufPtr and bufSize give the start and length of the bytes written, padding included.
    return std::string(static_cast<const char *>(stream.bufPtr()), stream.bufSize());
}

TEST_F(DrillingRecordTest, ABranchIsItsDatumTwoDoublesThenTwoReferences)
{
    QvlTestbed::Control_var control = qvl_testbed_client::control();
    d::WellBoreSection::WellBoreSectionBranch branch;
    branch.mdRef = d::TIE_IN;
    branch.elevation = 12.5;
    branch.branchMd = 1500.0;
    // An unchecked narrow makes a WellBoreSection reference from the control object without asking
    // it its type. The branch then holds a real, non-nil reference to marshal.
    branch.section = d::WellBoreSection::_unchecked_narrow(control.in());

    // The expected bytes are built by hand in member order, from the same kind of cleared buffer
    // that encoded uses.
    cdrMemoryStream expected(1 << 12, true);
    // mdRef is an enumerator, and it travels as its position as an unsigned long. TIE_IN is 6.
    CORBA::ULong(6) >>= expected;
    CORBA::Double(12.5) >>= expected; // aligned to eight
    CORBA::Double(1500.0) >>= expected;
    // depthUnit is never set, so the branch marshals it as a nil reference between the doubles and
    // section.
    CORBA::Object_Helper::marshalObjRef(CORBA::Object::_nil(), expected);
    // section's reference is written from control itself, matching the reference that the
    // unchecked narrow produced.
    CORBA::Object_Helper::marshalObjRef(control.in(), expected);
    EXPECT_EQ(std::string(static_cast<const char *>(expected.bufPtr()), expected.bufSize()), encoded(branch));

    // A nil section arrives nil, and a datum past the last is refused.
    branch.section = d::WellBoreSection::_nil();
    // A default stream, since only the round trip matters here and not exact bytes.
    cdrMemoryStream stream;
    branch >>= stream;
    d::WellBoreSection::WellBoreSectionBranch back;
    // Reading from the same stream starts at its beginning, where the branch was written.
    back <<= stream;
    EXPECT_EQ(d::TIE_IN, back.mdRef);
    EXPECT_TRUE(CORBA::is_nil(back.section.in()));

    cdrMemoryStream bad;
    // A stream holding only 8 as the datum. The last DrillingDepthDatum is 7, so unmarshalling
    // must refuse it before reading further members.
    CORBA::ULong(8) >>= bad;
    // The refusal surfaces as CORBA::MARSHAL, the standard exception for undecodable data.
    EXPECT_THROW(back <<= bad, CORBA::MARSHAL);
}

// Each sequence member is encoded with its own length. Empty members come back empty, and filled
// ones keep their length.
TEST_F(DrillingRecordTest, StationListsKeepTheirOwnLengths)
{
    d::WellBorePath::StationListData stations;
    stations.dispEW.length(3);
    stations.md.length(1);
    stations.stationType.length(2);
    stations.stationType[1] = "tie-in";
    // The enumerator is set explicitly, so the round trip also checks the last valid position.
    stations.depthDatum = d::UNKNOWN_DRILLING_DEPTH_DATUM;
    stations.azimuth.axis = EpCoordinateService::COORD_AXIS_3;
    // Gives dip's values an empty float sequence.
    stations.dip.values.floatValues(DosTypes::FloatSeq());
    cdrMemoryStream stream;
    stations >>= stream;
    d::WellBorePath::StationListData back;
    // Decoding into a separate default object shows that lengths and contents come from the
    // stream, not from shared state.
    back <<= stream;
    // dispEW was sized to 3 with default elements, and dispNS was never sized. The two must not be
    // confused when decoded.
    EXPECT_EQ(3u, back.dispEW.length());
    EXPECT_EQ(0u, back.dispNS.length());
    EXPECT_EQ(1u, back.md.length());
    EXPECT_EQ(0u, back.tvd.length());
    ASSERT_EQ(2u, back.stationType.length());
    EXPECT_STREQ("tie-in", back.stationType[1].in());
    EXPECT_EQ(d::UNKNOWN_DRILLING_DEPTH_DATUM, back.depthDatum);
}

} // namespace drilling_test
} // namespace
