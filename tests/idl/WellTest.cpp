// The well module: its declarations as their type codes carry them (nested
// ones with their interface), the sequences' elements, the members and
// enumerators in order, the string constants, the interfaces' bases and
// operations, the encoded form of its records, and the bore-list change
// carried in an any.
#include "tests/support/IdlTest.h"

#include <EpEntity.hh>
#include <EpiWell.hh>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

namespace {
namespace well_test {

using qvl_idl_test::Declares;
using qvl_idl_test::memberNames;
using qvl_idl_test::Names;
using qvl_idl_test::operations;

namespace w = EpiWell;

using qvl_idl_test::Declared;

// Each row gives a type code constant, the declaration's scoped name below the module and the kind
// expected of it. A nested type is reached through its interface's class, as in
// WellBore::_tc_PathData, with a slash in its name, and its row sits just before the interface's
// own row. Named sequences are typedefs and so appear as tk_alias; the eight alias rows are the
// same eight that SequencesHoldTheirElementsUnbounded looks through.
TEST(WellTest, EveryDeclarationHasItsTypeCodeAndRepositoryId)
{
    // In the order the module declares them: nested types just before the
    // interface that encloses them.
    const Declared declarations[] = {
        {w::_tc_WellBoreSeq, "WellBoreSeq", CORBA::tk_alias},
        {w::_tc_Well, "Well", CORBA::tk_objref},
        {w::_tc_WellLogTraceSeq, "WellLogTraceSeq", CORBA::tk_alias},
        {w::_tc_WellPickSeq, "WellPickSeq", CORBA::tk_alias},
        {w::_tc_WellVelocitySeq, "WellVelocitySeq", CORBA::tk_alias},
        {w::_tc_DepthType, "DepthType", CORBA::tk_enum},
        {w::_tc_Depths, "Depths", CORBA::tk_struct},
        {w::WellBore::_tc_CopyPicks, "WellBore/CopyPicks", CORBA::tk_enum},
        {w::WellBore::_tc_CopyLogs, "WellBore/CopyLogs", CORBA::tk_enum},
        {w::WellBore::_tc_CopyVelocities, "WellBore/CopyVelocities", CORBA::tk_enum},
        {w::WellBore::_tc_PathData, "WellBore/PathData", CORBA::tk_struct},
        {w::WellBore::_tc_TotalDepthReference, "WellBore/TotalDepthReference", CORBA::tk_enum},
        {w::WellBore::_tc_CalculationMethod, "WellBore/CalculationMethod", CORBA::tk_enum},
        {w::WellBore::_tc_WellDepthDatum, "WellBore/WellDepthDatum", CORBA::tk_enum},
        {w::WellBore::_tc_WellPathCoordSys, "WellBore/WellPathCoordSys", CORBA::tk_enum},
        {w::WellBore::_tc_NoDefaultWellVelocityException, "WellBore/NoDefaultWellVelocityException", CORBA::tk_except},
        {w::WellBore::_tc_InvalidNumSamplesException, "WellBore/InvalidNumSamplesException", CORBA::tk_except},
        {w::_tc_WellBore, "WellBore", CORBA::tk_objref},
        {w::WellLogTrace::_tc_IndexKind, "WellLogTrace/IndexKind", CORBA::tk_enum},
        {w::WellLogTrace::_tc_TraceProcessState, "WellLogTrace/TraceProcessState", CORBA::tk_enum},
        {w::WellLogTrace::_tc_TraceProcessStateSeq, "WellLogTrace/TraceProcessStateSeq", CORBA::tk_alias},
        {w::WellLogTrace::_tc_TraceData, "WellLogTrace/TraceData", CORBA::tk_struct},
        {w::WellLogTrace::_tc_NonMonotonicIndexException, "WellLogTrace/NonMonotonicIndexException", CORBA::tk_except},
        {w::WellLogTrace::_tc_ImpossibleConversionException, "WellLogTrace/ImpossibleConversionException",
         CORBA::tk_except},
        {w::WellLogTrace::_tc_InvalidIndexException, "WellLogTrace/InvalidIndexException", CORBA::tk_except},
        {w::WellLogTrace::_tc_InvalidNumSamplesException, "WellLogTrace/InvalidNumSamplesException", CORBA::tk_except},
        {w::_tc_WellLogTrace, "WellLogTrace", CORBA::tk_objref},
        {w::WellPick::_tc_PickReference, "WellPick/PickReference", CORBA::tk_enum},
        {w::WellPick::_tc_PickReferenceSeq, "WellPick/PickReferenceSeq", CORBA::tk_alias},
        {w::WellPick::_tc_PickValue, "WellPick/PickValue", CORBA::tk_struct},
        {w::_tc_WellPick, "WellPick", CORBA::tk_objref},
        {w::_tc_TimeType, "TimeType", CORBA::tk_enum},
        {w::_tc_Times, "Times", CORBA::tk_struct},
        {w::WellVelocity::_tc_InvalidNumSamplesException, "WellVelocity/InvalidNumSamplesException", CORBA::tk_except},
        {w::WellVelocity::_tc_TimeNotFoundException, "WellVelocity/TimeNotFoundException", CORBA::tk_except},
        {w::WellVelocity::_tc_InvalidDataPairException, "WellVelocity/InvalidDataPairException", CORBA::tk_except},
        {w::WellVelocity::_tc_WellVelocityData, "WellVelocity/WellVelocityData", CORBA::tk_struct},
        {w::WellVelocity::_tc_TimeDepthPairs, "WellVelocity/TimeDepthPairs", CORBA::tk_struct},
        {w::WellVelocity::_tc_VelocityType, "WellVelocity/VelocityType", CORBA::tk_enum},
        {w::WellVelocity::_tc_DeleteVelocityDataSamplesEventData, "WellVelocity/DeleteVelocityDataSamplesEventData",
         CORBA::tk_struct},
        {w::WellVelocity::_tc_ConversionNotSupportedException, "WellVelocity/ConversionNotSupportedException",
         CORBA::tk_except},
        {w::WellVelocity::_tc_VelocityOtherType, "WellVelocity/VelocityOtherType", CORBA::tk_enum},
        {w::WellVelocity::_tc_VelocityDataPairs, "WellVelocity/VelocityDataPairs", CORBA::tk_struct},
        {w::WellVelocity::_tc_Velocities, "WellVelocity/Velocities", CORBA::tk_struct},
        {w::WellVelocity::_tc_TimeVelocityPairs, "WellVelocity/TimeVelocityPairs", CORBA::tk_struct},
        {w::_tc_WellVelocity, "WellVelocity", CORBA::tk_objref},
        {w::WellBoreList::_tc_WellBoreListChangeType, "WellBoreList/WellBoreListChangeType", CORBA::tk_enum},
        {w::WellBoreList::_tc_WellBoreListChange, "WellBoreList/WellBoreListChange", CORBA::tk_struct},
        {w::WellBoreList::_tc_BoreNotFoundException, "WellBoreList/BoreNotFoundException", CORBA::tk_except},
        {w::WellBoreList::_tc_InvalidOperationException, "WellBoreList/InvalidOperationException", CORBA::tk_except},
        {w::WellBoreList::_tc_DuplicateBoreException, "WellBoreList/DuplicateBoreException", CORBA::tk_except},
        {w::_tc_WellBoreList, "WellBoreList", CORBA::tk_objref},
        {w::_tc_WellLogTraceIterator, "WellLogTraceIterator", CORBA::tk_objref},
        {w::_tc_WellBoreStore, "WellBoreStore", CORBA::tk_objref},
        {w::_tc_WellLogTraceStore, "WellLogTraceStore", CORBA::tk_objref},
        {w::_tc_WellPickStore, "WellPickStore", CORBA::tk_objref},
        {w::_tc_WellVelocityStore, "WellVelocityStore", CORBA::tk_objref},
        {w::_tc_Depth, "Depth", CORBA::tk_struct},
        {w::_tc_WellStore, "WellStore", CORBA::tk_objref},
        {w::_tc_WellStoreFactory, "WellStoreFactory", CORBA::tk_objref},
        {w::_tc_WellPickStoreFactory, "WellPickStoreFactory", CORBA::tk_objref},
        {w::_tc_WellVelocityStoreFactory, "WellVelocityStoreFactory", CORBA::tk_objref},
        {w::_tc_WellSeq, "WellSeq", CORBA::tk_alias},
        {w::_tc_ExistingWellFactory, "ExistingWellFactory", CORBA::tk_objref},
        {w::_tc_NewWellFactory, "NewWellFactory", CORBA::tk_objref},
        {w::_tc_StorelessWellFactory, "StorelessWellFactory", CORBA::tk_objref},
        {w::_tc_WellBoreListStore, "WellBoreListStore", CORBA::tk_objref},
        {w::_tc_ExistingWellBoreFactory, "ExistingWellBoreFactory", CORBA::tk_objref},
        {w::_tc_NewWellBoreFactory, "NewWellBoreFactory", CORBA::tk_objref},
        {w::_tc_StorelessWellBoreFactory, "StorelessWellBoreFactory", CORBA::tk_objref},
        {w::_tc_WellBoreListStoreFactory, "WellBoreListStoreFactory", CORBA::tk_objref},
        {w::_tc_ExistingWellLogTraceFactory, "ExistingWellLogTraceFactory", CORBA::tk_objref},
        {w::_tc_ExistingWellPickFactory, "ExistingWellPickFactory", CORBA::tk_objref},
        {w::_tc_ExistingWellVelocityFactory, "ExistingWellVelocityFactory", CORBA::tk_objref},
        {w::_tc_WellBoreListSeq, "WellBoreListSeq", CORBA::tk_alias},
        {w::_tc_ExistingWellBoreListFactory, "ExistingWellBoreListFactory", CORBA::tk_objref},
        {w::_tc_NewWellBoreListFactory, "NewWellBoreListFactory", CORBA::tk_objref},
        {w::_tc_StorelessWellBoreListFactory, "StorelessWellBoreListFactory", CORBA::tk_objref},
        {w::_tc_WellBoreStoreFactory, "WellBoreStoreFactory", CORBA::tk_objref},
        {w::_tc_WellLogTraceStoreFactory, "WellLogTraceStoreFactory", CORBA::tk_objref},
        {w::_tc_NewWellLogTraceFactory, "NewWellLogTraceFactory", CORBA::tk_objref},
        {w::_tc_StorelessWellLogTraceFactory, "StorelessWellLogTraceFactory", CORBA::tk_objref},
        {w::_tc_NewWellPickFactory, "NewWellPickFactory", CORBA::tk_objref},
        {w::_tc_StorelessWellPickFactory, "StorelessWellPickFactory", CORBA::tk_objref},
        {w::_tc_NewWellVelocityFactory, "NewWellVelocityFactory", CORBA::tk_objref},
        {w::_tc_StorelessWellVelocityFactory, "StorelessWellVelocityFactory", CORBA::tk_objref},
    };
    // Dividing the array's size by one row's size counts the rows at compile time. Pinning the
    // count at 86 means a row dropped or added by mistake while editing shows up here, so this
    // number has to change together with the table.
    EXPECT_EQ(86u, sizeof declarations / sizeof declarations[0]);
    // The module name and the table go to the helper from the support header together. The scoped
    // names in the rows are written relative to that module.
    qvl_idl_test::checkDeclarations("EpiWell", declarations);
}

// Looks through each alias instead of at it: the renamed type must be a sequence, it must have no
// bound, and its element must carry the repository id of the named declaration.
TEST(WellTest, SequencesHoldTheirElementsUnbounded)
{
    // Each alias type code is paired with its element's scoped name below the module, in the same
    // slash form the declaration table uses, so a nested enum is named through its interface, as
    // in WellPick/PickReference.
    const std::pair<CORBA::TypeCode_ptr, const char *> sequences[] = {
        {w::_tc_WellBoreSeq, "WellBore"},
        {w::_tc_WellLogTraceSeq, "WellLogTrace"},
        {w::_tc_WellPickSeq, "WellPick"},
        {w::_tc_WellVelocitySeq, "WellVelocity"},
        {w::WellLogTrace::_tc_TraceProcessStateSeq, "WellLogTrace/TraceProcessState"},
        {w::WellPick::_tc_PickReferenceSeq, "WellPick/PickReference"},
        {w::_tc_WellSeq, "Well"},
        {w::_tc_WellBoreListSeq, "WellBoreList"},
    };
    for (const auto &entry : sequences) {
        // content_type on a tk_alias type code gives the type that the alias renames. The _var
        // owns the returned type code and releases it at the end of each iteration.
        CORBA::TypeCode_var sequence = entry.first->content_type();
        // ASSERT, not EXPECT, because length and content_type below are only meaningful for a
        // sequence-like kind. On any other kind the whole test stops here, so later rows go
        // unchecked until this one passes; the alias's id in the message names the failing row.
        ASSERT_EQ(CORBA::tk_sequence, sequence->kind()) << entry.first->id();
        // A sequence type code's length is its bound, and zero means unbounded, so giving any of
        // these typedefs a bound fails here.
        EXPECT_EQ(0u, sequence->length());
        CORBA::TypeCode_var element = sequence->content_type();
        // The expected id is built from the row: the module's repository-id prefix, then the row's
        // text, then ":1.0". For example, "WellLogTrace/TraceProcessState" yields the prefix
        // followed by WellLogTrace/TraceProcessState:1.0. Comparing a std::string with the const
        // char * id compares the text, not the pointers.
        EXPECT_EQ("IDL:qvl.org/EpiWell/" + std::string(entry.second) + ":1.0", element->id());
    }
}

// Enumerators are their positions on the wire, so their order is their
// value.
TEST(WellTest, EnumeratorsStandInTheirDeclaredOrder)
{
    // Each enum's type code is paired with its enumerators in declaration order. MD, TVD and TVDSS
    // appear in three lists: DepthType is declared at module level, while PickReference sits in
    // the WellPick class and VelocityOtherType in the WellVelocity class. The C++ enumerators
    // therefore do not collide.
    const std::pair<CORBA::TypeCode_ptr, Names> enums[] = {
        {w::_tc_DepthType, {"MD", "TVD", "TVDSS", "UNKNOWN_DEPTH"}},
        {w::WellBore::_tc_CopyPicks, {"qvl_CP_NONE", "qvl_CP_SOURCE_PRIORITY", "qvl_CP_ALL"}},
        {w::WellBore::_tc_CopyLogs, {"qvl_CL_NONE", "qvl_CL_HIGHEST_VERSION", "qvl_CL_ALL"}},
        {w::WellBore::_tc_CopyVelocities, {"qvl_CV_NONE", "qvl_CV_DEFAULT_ONLY", "qvl_CV_ALL"}},
        {w::WellBore::_tc_TotalDepthReference,
         {"TOTAL_DEPTH", "DRILLERS_TOTAL_DEPTH", "LOGGERS_TOTAL_DEPTH", "UNKNOWN_TOTAL_DEPTH_REFERENCE"}},
        {w::WellBore::_tc_CalculationMethod,
         {"RADIUS_OF_CURVATURE", "MINIMUM_CURVATURE", "BALANCED_TANGENTIAL", "AVERAGE_ANGLE", "TANGENTIAL",
          "UNKNOWN_CALCULATION_METHOD"}},
        {w::WellBore::_tc_WellDepthDatum,
         {"KELLY_BUSHING", "GROUND_LEVEL", "DERRICK_FLOOR", "ROTARY_TABLE", "SEA_LEVEL", "BORE_SURFACE",
          "UNKNOWN_WELL_DEPTH_DATUM"}},
        {w::WellBore::_tc_WellPathCoordSys,
         {"REGION_XYD", "REGION_XYT", "LOCAL_XY_TVD", "LOCAL_DXDY_MD", "LOCAL_DXDY_TVD"}},
        {w::WellLogTrace::_tc_IndexKind, {"ZMD", "ZTVD", "ZSSEA", "ZOWT", "ZTWT"}},
        {w::WellLogTrace::_tc_TraceProcessState,
         {"RAW", "EDITED", "DEPTHADJUSTED", "CORRECTED", "JOINED", "SYNTHETIC", "OTHER_TRACE_PROCESS"}},
        {w::WellPick::_tc_PickReference, {"MD", "TVD", "TVDSS", "OWT", "TWT", "TIME_PICK", "UNKNOWN_PICK_REFERENCE"}},
        {w::_tc_TimeType, {"ONE_WAY_TIME", "TWO_WAY_TIME", "UNKNOWN_TIME"}},
        {w::WellVelocity::_tc_VelocityType, {"EFFECTIVE", "INTERVAL", "UNKNOWN_VELOCITY"}},
        {w::WellVelocity::_tc_VelocityOtherType, {"MD", "TVD", "TVDSS", "VI", "VE", "UNKNOWN_OTHER"}},
        {w::WellBoreList::_tc_WellBoreListChangeType, {"WBLCT_ADDED", "WBLCT_REMOVED"}},
    };
    // Comparing the whole list that memberNames gives for the type code catches a renamed,
    // reordered, added or removed enumerator in one check. The streamed id names the enum that
    // differs.
    for (const auto &entry : enums)
        EXPECT_EQ(entry.second, memberNames(entry.first)) << entry.first->id();

    // The mapped values of a few that the wrappers pass on as numbers.
    const std::pair<unsigned, unsigned> values[] = {
        {w::UNKNOWN_DEPTH, 3},
        {w::WellBore::UNKNOWN_CALCULATION_METHOD, 5},
        {w::WellBore::UNKNOWN_WELL_DEPTH_DATUM, 6},
        {w::WellBore::UNKNOWN_TOTAL_DEPTH_REFERENCE, 3},
        {w::WellLogTrace::ZTWT, 4},
        {w::WellPick::UNKNOWN_PICK_REFERENCE, 6},
        {w::UNKNOWN_TIME, 2},
        {w::WellVelocity::UNKNOWN_OTHER, 5},
        {w::WellBoreList::WBLCT_ADDED, 0},
        {w::WellBoreList::WBLCT_REMOVED, 1},
    };
    // Each enumerator converts to unsigned and must equal its zero-based position in the lists
    // above. UNKNOWN_CALCULATION_METHOD is the sixth of six CalculationMethod names, so it is 5;
    // ZTWT is the fifth IndexKind name, so it is 4. The 1 for WBLCT_REMOVED is the same number the
    // list-change encoding test writes by hand.
    for (const auto &entry : values)
        EXPECT_EQ(entry.second, entry.first);
}

// Member names are wire names (the ones ending in _rename_me included);
// two exceptions carry nothing, the other eleven a reason.
TEST(WellTest, RecordsAndExceptionsHaveTheirMembersInOrder)
{
    // One list serves the exceptions whose single member is the message. Renaming that member
    // therefore changes this line and no row below.
    const Names reason{"reason"};
    // Structs and exceptions both keep named members in their type codes, so one table covers
    // both. A {} row is an exception with no members at all; these are the same two whose encoding
    // comes out empty in TwoExceptionsCarryNothingAndTheOthersTheirReason.
    const std::pair<CORBA::TypeCode_ptr, Names> records[] = {
        {w::_tc_Depths, {"values", "type"}},
        {w::_tc_Times, {"values", "type"}},
        {w::_tc_Depth, {"value", "type"}},
        {w::WellBore::_tc_PathData, {"xoffset", "yoffset", "tvd", "md", "time"}},
        {w::WellLogTrace::_tc_TraceData, {"index", "trace", "ikind"}},
        {w::WellPick::_tc_PickValue, {"value", "reference"}},
        {w::WellVelocity::_tc_WellVelocityData, {"twoWayTime", "md", "tvd", "Vi", "Ve"}},
        {w::WellVelocity::_tc_TimeDepthPairs, {"times", "depths"}},
        {w::WellVelocity::_tc_DeleteVelocityDataSamplesEventData, {"times"}},
        {w::WellVelocity::_tc_VelocityDataPairs, {"times", "others", "timeType_rename_me", "otherType"}},
        {w::WellVelocity::_tc_Velocities, {"velocities_rename_me", "velocityType_rename_me"}},
        {w::WellVelocity::_tc_TimeVelocityPairs, {"times_rename_me", "velocities_rename_me"}},
        {w::WellBoreList::_tc_WellBoreListChange, {"changeType", "bore"}},
        {w::WellBore::_tc_NoDefaultWellVelocityException, {}},
        {w::WellVelocity::_tc_ConversionNotSupportedException, {}},
        {w::WellBore::_tc_InvalidNumSamplesException, reason},
        {w::WellLogTrace::_tc_NonMonotonicIndexException, reason},
        {w::WellLogTrace::_tc_ImpossibleConversionException, reason},
        {w::WellLogTrace::_tc_InvalidIndexException, reason},
        {w::WellLogTrace::_tc_InvalidNumSamplesException, reason},
        {w::WellVelocity::_tc_InvalidNumSamplesException, reason},
        {w::WellVelocity::_tc_TimeNotFoundException, reason},
        {w::WellVelocity::_tc_InvalidDataPairException, reason},
        {w::WellBoreList::_tc_BoreNotFoundException, reason},
        {w::WellBoreList::_tc_InvalidOperationException, reason},
        {w::WellBoreList::_tc_DuplicateBoreException, reason},
    };
    // Comparing whole lists checks order as well as names. The id in the message picks out the
    // record that differs.
    for (const auto &entry : records)
        EXPECT_EQ(entry.second, memberNames(entry.first)) << entry.first->id();

    // The members typed by the module's own kinds name them by their
    // module-level declarations.
    const std::pair<CORBA::TypeCode_ptr, std::pair<CORBA::ULong, const char *>> typed[] = {
        {w::_tc_Depths, {1, "IDL:qvl.org/EpiWell/DepthType:1.0"}},
        {w::_tc_Times, {1, "IDL:qvl.org/EpiWell/TimeType:1.0"}},
        {w::WellVelocity::_tc_TimeDepthPairs, {0, "IDL:qvl.org/EpiWell/Times:1.0"}},
        {w::WellVelocity::_tc_TimeDepthPairs, {1, "IDL:qvl.org/EpiWell/Depths:1.0"}},
        {w::WellVelocity::_tc_TimeVelocityPairs, {1, "IDL:qvl.org/EpiWell/WellVelocity/Velocities:1.0"}},
        {w::WellLogTrace::_tc_TraceData, {1, "IDL:qvl.org/EpiTypes/DataQuantitiesSeq:1.0"}},
        {w::WellBoreList::_tc_WellBoreListChange, {1, "IDL:qvl.org/EpiWell/WellBore:1.0"}},
    };
    // Each row gives a record, a zero-based member index and the repository id the member's type
    // must carry. Index 1 of Depths is "type", so its type must be DepthType. TimeDepthPairs has
    // two rows, one per member. TraceData's member 1, "trace", is typed from the EpiTypes module,
    // not from this one.
    for (const auto &entry : typed) {
        // member_type returns a new type code for the member at that index, and the _var releases
        // it after the comparison.
        CORBA::TypeCode_var member = entry.first->member_type(entry.second.first);
        // EXPECT_STREQ compares the ids as C strings, so the result does not depend on where the
        // ORB keeps them.
        EXPECT_STREQ(entry.second.second, member->id()) << entry.first->id();
    }
}

// Checks the text behind each string constant the generated classes expose, including the property
// words and the change-event names.
TEST(WellTest, TheConstantsHoldTheirWords)
{
    // Each row pairs a constant with the text it must hold. Most hold lowerCamel property words,
    // and the same word recurs under several interfaces ("project", "lastModified", "bore"), so a
    // row cannot be found by its text alone. DATA_CHANGED and STORE_CHANGED hold their own fully
    // scoped C++ name instead. WellBore::TOTAL_DEPTH_PROPERTY holds "totalDepth", not a word built
    // from its identifier.
    const std::pair<const char *, const char *> constants[] = {
        {EpiWell::Well::COPY_FIELD_NAME, "copyFieldName"},
        {EpiWell::Well::BORES, "bores"},
        {EpiWell::Well::COUNTRY, "country"},
        {EpiWell::Well::COUNTY, "county"},
        {EpiWell::Well::CURRENT_OPERATOR, "currentOperator"},
        {EpiWell::Well::FIELD, "field"},
        {EpiWell::Well::IDENTIFIER, "identifier"},
        {EpiWell::Well::LOCATION, "location"},
        {EpiWell::Well::PLATFORM_IDENTIFIER, "platformIdentifier"},
        {EpiWell::Well::PROJECT, "project"},
        {EpiWell::Well::SPUD_DATE, "spudDate"},
        {EpiWell::Well::STATE_OR_PROVINCE, "stateOrProvince"},
        {EpiWell::Well::WATER_DEPTH, "waterDepth"},
        {EpiWell::Well::WELL_ALIASES, "wellAliases"},
        {EpiWell::Well::WELL_STATUS, "wellStatus"},
        {EpiWell::Well::LAST_MODIFIED, "lastModified"},
        {EpiWell::WellBore::COPY_PICKS, "copyPicks"},
        {EpiWell::WellBore::COPY_LOGS, "copyLogs"},
        {EpiWell::WellBore::COPY_VELOCITIES, "copyVelocities"},
        {EpiWell::WellBore::DATA_CHANGED, "EpiWell::WellBore::DATA_CHANGED"},
        {EpiWell::WellBore::BORE_ALIASES, "boreAliases"},
        {EpiWell::WellBore::BORE_STATUS, "boreStatus"},
        {EpiWell::WellBore::PLUG_BACK_TOTAL_DEPTH, "plugBackTotalDepth"},
        {EpiWell::WellBore::TOTAL_DEPTH_PROPERTY, "totalDepth"},
        {EpiWell::WellBore::TOTAL_DEPTH_TYPE, "totalDepthType"},
        {EpiWell::WellBore::CALC_METHOD, "calcMethod"},
        {EpiWell::WellBore::COMPLETION_DATE, "completionDate"},
        {EpiWell::WellBore::DEFAULT_WELL_VELOCITY, "defaultWellVelocity"},
        {EpiWell::WellBore::ELEVATION, "elevation"},
        {EpiWell::WellBore::ELEVATION_DATUM, "elevationDatum"},
        {EpiWell::WellBore::IDENTIFIER, "identifier"},
        {EpiWell::WellBore::LOG_TRACES, "logTraces"},
        {EpiWell::WellBore::PICKS, "picks"},
        {EpiWell::WellBore::PROJECT, "project"},
        {EpiWell::WellBore::REGIONAL_XYD, "regionalXYD"},
        {EpiWell::WellBore::REGIONAL_XYT, "regionalXYT"},
        {EpiWell::WellBore::WELL, "well"},
        {EpiWell::WellBore::WELL_VELOCITIES, "wellVelocities"},
        {EpiWell::WellBore::LAST_MODIFIED, "lastModified"},
        {EpiWell::WellBore::FLOW_DIRECTION, "flowDirection"},
        {EpiWell::WellBore::FLUID_TYPE, "fluidType"},
        {EpiWell::WellBore::SHOW_TYPE, "showType"},
        {EpiWell::WellLogTrace::COPY_TRACE_NAME, "copyTraceName"},
        {EpiWell::WellLogTrace::DATA_CHANGED, "EpiWell::WellLogTrace::DATA_CHANGED"},
        {EpiWell::WellLogTrace::BORE, "bore"},
        {EpiWell::WellLogTrace::COMMENT, "comment"},
        {EpiWell::WellLogTrace::CREATION_DATE, "creationDate"},
        {EpiWell::WellLogTrace::DATA_SOURCE, "dataSource"},
        {EpiWell::WellLogTrace::MAX_TRACE_VALUE, "maxTraceValue"},
        {EpiWell::WellLogTrace::MIN_TRACE_VALUE, "minTraceValue"},
        {EpiWell::WellLogTrace::NULL_VALUE, "nullValue"},
        {EpiWell::WellLogTrace::NUM_ELEMENTS, "numElements"},
        {EpiWell::WellLogTrace::NUM_SAMPLES, "numSamples"},
        {EpiWell::WellLogTrace::PROJECT, "project"},
        {EpiWell::WellLogTrace::SOFT_SOURCE, "softSource"},
        {EpiWell::WellLogTrace::TRACE_KIND, "traceKind"},
        {EpiWell::WellLogTrace::TRACE_NAME, "traceName"},
        {EpiWell::WellLogTrace::TRACE_PROCESS, "traceProcess"},
        {EpiWell::WellLogTrace::TRACE_TYPE, "traceType"},
        {EpiWell::WellLogTrace::TRACE_UNIT, "traceUnit"},
        {EpiWell::WellLogTrace::TRACE_VERSION, "traceVersion"},
        {EpiWell::WellLogTrace::USER, "user"},
        {EpiWell::WellLogTrace::LAST_MODIFIED, "lastModified"},
        {EpiWell::WellPick::COPY_PICK_NAME, "copyPickName"},
        {EpiWell::WellPick::BORE, "bore"},
        {EpiWell::WellPick::COMMENT, "comment"},
        {EpiWell::WellPick::CONF_FACTOR, "confFactor"},
        {EpiWell::WellPick::DIP_ANGLE, "dipAngle"},
        {EpiWell::WellPick::DIP_AZIMUTH, "dipAzimuth"},
        {EpiWell::WellPick::INTERPRETER, "interpreter"},
        {EpiWell::WellPick::OCCURRENCE, "occurrence"},
        {EpiWell::WellPick::PICK_DATE, "pickDate"},
        {EpiWell::WellPick::PICK_NAME, "pickName"},
        {EpiWell::WellPick::QUALIFIER, "qualifier"},
        {EpiWell::WellPick::PICK_SOURCE, "pickSource"},
        {EpiWell::WellPick::PICK_TYPE, "pickType"},
        {EpiWell::WellPick::PROJECT, "project"},
        {EpiWell::WellPick::PICK_COLOR, "pickColor"},
        {EpiWell::WellPick::LAST_MODIFIED, "lastModified"},
        {EpiWell::WellPick::PICK_VALUE_MD, "pickValue_MD"},
        {EpiWell::WellPick::PICK_VALUE_TVD, "pickValue_TVD"},
        {EpiWell::WellPick::PICK_VALUE_TVDSS, "pickValue_TVDSS"},
        {EpiWell::WellPick::PICK_VALUE_TWT, "pickValue_TWT"},
        {EpiWell::WellPick::PICK_VALUE_TIME_PICK, "pickValue_TIME_PICK"},
        {EpiWell::WellPick::DATA_CHANGED, "EpiWell::WellPick::DATA_CHANGED"},
        {EpiWell::WellVelocity::COPY_VELOCITY_NAME, "copyVelocityName"},
        {EpiWell::WellVelocity::DATA_CHANGED, "EpiWell::WellVelocity::DATA_CHANGED"},
        {EpiWell::WellVelocity::BORE, "bore"},
        {EpiWell::WellVelocity::CHECKSHOT, "checkshot"},
        {EpiWell::WellVelocity::COMMENT, "comment"},
        {EpiWell::WellVelocity::DATA_SOURCE, "dataSource"},
        {EpiWell::WellVelocity::DATUM, "datum"},
        {EpiWell::WellVelocity::NUM_SAMPLES, "numSamples"},
        {EpiWell::WellVelocity::PROJECT, "project"},
        {EpiWell::WellVelocity::WELL_VELOCITY_NAME, "wellVelocityName"},
        {EpiWell::WellVelocity::LAST_MODIFIED, "lastModified"},
        {EpiWell::WellVelocity::DEPTHS_MD, "depthsMD"},
        {EpiWell::WellBoreList::DATA_CHANGED, "EpiWell::WellBoreList::DATA_CHANGED"},
        {EpiWell::WellBoreList::DATA_SOURCE, "dataSource"},
        {EpiWell::WellBoreList::NAME, "name"},
        {EpiWell::WellBoreList::PROJECT, "project"},
        {EpiWell::WellBoreList::LAST_MODIFIED, "lastModified"},
        {EpiWell::WellBoreStore::STORE_CHANGED, "EpiWell::WellBoreStore::STORE_CHANGED"},
        {EpiWell::WellLogTraceStore::STORE_CHANGED, "EpiWell::WellLogTraceStore::STORE_CHANGED"},
        {EpiWell::WellVelocityStore::STORE_CHANGED, "EpiWell::WellVelocityStore::STORE_CHANGED"},
        {EpiWell::WellBoreListStore::STORE_CHANGED, "EpiWell::WellBoreListStore::STORE_CHANGED"},
    };
    // 106 rows, counted the same way as the declaration table. This catches a row slipping out or
    // being doubled when the list is edited.
    EXPECT_EQ(106u, sizeof constants / sizeof constants[0]);
    // EXPECT_STREQ compares contents, so two constants with the same word pass even if they are
    // stored separately. The expected text comes first, which is the order gtest's message uses.
    for (const auto &constant : constants)
        EXPECT_STREQ(constant.second, constant.first);
}

// The compiler does most of this checking. Each operation is named as a pointer to a member of the
// client stub class _objref_X, so if an operation is renamed or removed, or its stub is missing,
// the file stops compiling. A getter and a setter for one property count as two operations.
TEST(WellTest, InterfacesDeclareTheirOperations)
{
    // Each row pairs an interface name with what operations() makes of its member pointers; the
    // loop below sums the count each row keeps in its operations field. WellStore's row passes no
    // pointers and so contributes zero to the total.
    const Declares declared[] = {
        {"Well", operations(&EpiWell::_objref_Well::getBores, &EpiWell::_objref_Well::getCountry,
                            &EpiWell::_objref_Well::setCountry, &EpiWell::_objref_Well::getCounty,
                            &EpiWell::_objref_Well::setCounty, &EpiWell::_objref_Well::getCurrentOperator,
                            &EpiWell::_objref_Well::setCurrentOperator, &EpiWell::_objref_Well::getField,
                            &EpiWell::_objref_Well::setField, &EpiWell::_objref_Well::getIdentifier,
                            &EpiWell::_objref_Well::setIdentifier, &EpiWell::_objref_Well::getLocation,
                            &EpiWell::_objref_Well::setLocation, &EpiWell::_objref_Well::getPlatformIdentifier,
                            &EpiWell::_objref_Well::setPlatformIdentifier, &EpiWell::_objref_Well::getProject,
                            &EpiWell::_objref_Well::getSpudDate, &EpiWell::_objref_Well::setSpudDate,
                            &EpiWell::_objref_Well::getStateOrProvince, &EpiWell::_objref_Well::setStateOrProvince,
                            &EpiWell::_objref_Well::getWaterDepth, &EpiWell::_objref_Well::setWaterDepth,
                            &EpiWell::_objref_Well::getWellAliases, &EpiWell::_objref_Well::setWellAliases,
                            &EpiWell::_objref_Well::getWellStatus, &EpiWell::_objref_Well::setWellStatus,
                            &EpiWell::_objref_Well::getLastModified)},
        {"WellBore",
         operations(&EpiWell::_objref_WellBore::getBoreAliases, &EpiWell::_objref_WellBore::setBoreAliases,
                    &EpiWell::_objref_WellBore::getBoreStatus, &EpiWell::_objref_WellBore::setBoreStatus,
                    &EpiWell::_objref_WellBore::getPlugBackTotalDepth,
                    &EpiWell::_objref_WellBore::setPlugBackTotalDepth, &EpiWell::_objref_WellBore::getTotalDepth,
                    &EpiWell::_objref_WellBore::setTotalDepth, &EpiWell::_objref_WellBore::getTotalDepthType,
                    &EpiWell::_objref_WellBore::setTotalDepthType, &EpiWell::_objref_WellBore::getCalcMethod,
                    &EpiWell::_objref_WellBore::setCalcMethod, &EpiWell::_objref_WellBore::getCompletionDate,
                    &EpiWell::_objref_WellBore::setCompletionDate, &EpiWell::_objref_WellBore::getDefaultWellVelocity,
                    &EpiWell::_objref_WellBore::setDefaultWellVelocity, &EpiWell::_objref_WellBore::getElevation,
                    &EpiWell::_objref_WellBore::setElevation, &EpiWell::_objref_WellBore::getElevationDatum,
                    &EpiWell::_objref_WellBore::setElevationDatum, &EpiWell::_objref_WellBore::getIdentifier,
                    &EpiWell::_objref_WellBore::getLogTraces, &EpiWell::_objref_WellBore::getPicks,
                    &EpiWell::_objref_WellBore::getPicksBySourcePriority, &EpiWell::_objref_WellBore::getProject,
                    &EpiWell::_objref_WellBore::getRegionalXYD, &EpiWell::_objref_WellBore::getRegionalXYT,
                    &EpiWell::_objref_WellBore::getWellVelocities, &EpiWell::_objref_WellBore::getWell,
                    &EpiWell::_objref_WellBore::createLocalXYTvd, &EpiWell::_objref_WellBore::createLocalDxDyMd,
                    &EpiWell::_objref_WellBore::createLocalDxDyTvd, &EpiWell::_objref_WellBore::createPath,
                    &EpiWell::_objref_WellBore::createTimePath, &EpiWell::_objref_WellBore::getLocation,
                    &EpiWell::_objref_WellBore::getPathLastPoint, &EpiWell::_objref_WellBore::getBoreData,
                    &EpiWell::_objref_WellBore::setBoreData, &EpiWell::_objref_WellBore::getLastModified,
                    &EpiWell::_objref_WellBore::getFlowDirection, &EpiWell::_objref_WellBore::getFluidType,
                    &EpiWell::_objref_WellBore::getShowType, &EpiWell::_objref_WellBore::setFlowDirection,
                    &EpiWell::_objref_WellBore::setFluidType, &EpiWell::_objref_WellBore::setShowType,
                    &EpiWell::_objref_WellBore::convertDepths)},
        {"WellLogTrace",
         operations(&EpiWell::_objref_WellLogTrace::getBore, &EpiWell::_objref_WellLogTrace::getComment,
                    &EpiWell::_objref_WellLogTrace::setComment, &EpiWell::_objref_WellLogTrace::getCreationDate,
                    &EpiWell::_objref_WellLogTrace::getDataSource, &EpiWell::_objref_WellLogTrace::setDataSource,
                    &EpiWell::_objref_WellLogTrace::getMaxTraceValue, &EpiWell::_objref_WellLogTrace::getMinTraceValue,
                    &EpiWell::_objref_WellLogTrace::getNullValue, &EpiWell::_objref_WellLogTrace::setNullValue,
                    &EpiWell::_objref_WellLogTrace::getNumElements, &EpiWell::_objref_WellLogTrace::getNumSamples,
                    &EpiWell::_objref_WellLogTrace::getProject, &EpiWell::_objref_WellLogTrace::getSoftSource,
                    &EpiWell::_objref_WellLogTrace::setSoftSource, &EpiWell::_objref_WellLogTrace::getTraceKind,
                    &EpiWell::_objref_WellLogTrace::setTraceKind, &EpiWell::_objref_WellLogTrace::getTraceName,
                    &EpiWell::_objref_WellLogTrace::setTraceName, &EpiWell::_objref_WellLogTrace::getTraceProcess,
                    &EpiWell::_objref_WellLogTrace::setTraceProcess, &EpiWell::_objref_WellLogTrace::getTraceType,
                    &EpiWell::_objref_WellLogTrace::getTraceUnit, &EpiWell::_objref_WellLogTrace::setTraceUnit,
                    &EpiWell::_objref_WellLogTrace::getTraceVersion, &EpiWell::_objref_WellLogTrace::getUser,
                    &EpiWell::_objref_WellLogTrace::setUser, &EpiWell::_objref_WellLogTrace::getNativeIndexKind,
                    &EpiWell::_objref_WellLogTrace::getIndexInfo, &EpiWell::_objref_WellLogTrace::getBottomIndex,
                    &EpiWell::_objref_WellLogTrace::getTopIndex, &EpiWell::_objref_WellLogTrace::getTraceData,
                    &EpiWell::_objref_WellLogTrace::getDecimatedTraceData,
                    &EpiWell::_objref_WellLogTrace::getLogTraceByIndexRange,
                    &EpiWell::_objref_WellLogTrace::getLogTraceByTraceRange,
                    &EpiWell::_objref_WellLogTrace::getMaxTraceIndexValue,
                    &EpiWell::_objref_WellLogTrace::getMinTraceIndexValue, &EpiWell::_objref_WellLogTrace::setTraceData,
                    &EpiWell::_objref_WellLogTrace::addNValues, &EpiWell::_objref_WellLogTrace::insertValueBefore,
                    &EpiWell::_objref_WellLogTrace::insertValueAfter, &EpiWell::_objref_WellLogTrace::updateTraceValues,
                    &EpiWell::_objref_WellLogTrace::updateIndexValues, &EpiWell::_objref_WellLogTrace::removeValues,
                    &EpiWell::_objref_WellLogTrace::removeAllValues,
                    &EpiWell::_objref_WellLogTrace::createWellLogTraceIterator,
                    &EpiWell::_objref_WellLogTrace::getLastModified)},
        {"WellPick",
         operations(&EpiWell::_objref_WellPick::getBore, &EpiWell::_objref_WellPick::getComment,
                    &EpiWell::_objref_WellPick::setComment, &EpiWell::_objref_WellPick::getConfFactor,
                    &EpiWell::_objref_WellPick::setConfFactor, &EpiWell::_objref_WellPick::getPickValue,
                    &EpiWell::_objref_WellPick::setPickValue, &EpiWell::_objref_WellPick::getDipAngle,
                    &EpiWell::_objref_WellPick::setDipAngle, &EpiWell::_objref_WellPick::getDipAzimuth,
                    &EpiWell::_objref_WellPick::setDipAzimuth, &EpiWell::_objref_WellPick::getInterpreter,
                    &EpiWell::_objref_WellPick::setInterpreter, &EpiWell::_objref_WellPick::setOccurrence,
                    &EpiWell::_objref_WellPick::getOccurrence, &EpiWell::_objref_WellPick::getPickDate,
                    &EpiWell::_objref_WellPick::setPickDate, &EpiWell::_objref_WellPick::getPickName,
                    &EpiWell::_objref_WellPick::setPickName, &EpiWell::_objref_WellPick::getQualifier,
                    &EpiWell::_objref_WellPick::setQualifier, &EpiWell::_objref_WellPick::getPickSource,
                    &EpiWell::_objref_WellPick::setPickSource, &EpiWell::_objref_WellPick::getPickType,
                    &EpiWell::_objref_WellPick::getProject, &EpiWell::_objref_WellPick::getLocation,
                    &EpiWell::_objref_WellPick::getPickColor, &EpiWell::_objref_WellPick::setPickColor,
                    &EpiWell::_objref_WellPick::getLastModified, &EpiWell::_objref_WellPick::getOriginalPickValue)},
        {"WellVelocity",
         operations(
             &EpiWell::_objref_WellVelocity::getBore, &EpiWell::_objref_WellVelocity::getCheckshot,
             &EpiWell::_objref_WellVelocity::setCheckshot, &EpiWell::_objref_WellVelocity::getComment,
             &EpiWell::_objref_WellVelocity::setComment, &EpiWell::_objref_WellVelocity::getDataSource,
             &EpiWell::_objref_WellVelocity::setDataSource, &EpiWell::_objref_WellVelocity::getDatum,
             &EpiWell::_objref_WellVelocity::setDatum, &EpiWell::_objref_WellVelocity::getNumSamples,
             &EpiWell::_objref_WellVelocity::getProject, &EpiWell::_objref_WellVelocity::getWellVelocityName,
             &EpiWell::_objref_WellVelocity::setWellVelocityName, &EpiWell::_objref_WellVelocity::getAnisotropy,
             &EpiWell::_objref_WellVelocity::setAnisotropy, &EpiWell::_objref_WellVelocity::getExtendViDeep,
             &EpiWell::_objref_WellVelocity::setExtendViDeep, &EpiWell::_objref_WellVelocity::getExtendViShallow,
             &EpiWell::_objref_WellVelocity::setExtendViShallow, &EpiWell::_objref_WellVelocity::getVelocityData,
             &EpiWell::_objref_WellVelocity::getTimeDepths, &EpiWell::_objref_WellVelocity::getTimeVelocities,
             &EpiWell::_objref_WellVelocity::insertWellVelocityPairs,
             &EpiWell::_objref_WellVelocity::updateWellVelocityPairs,
             &EpiWell::_objref_WellVelocity::convertDepthsToTimes, &EpiWell::_objref_WellVelocity::convertTimesToDepths,
             &EpiWell::_objref_WellVelocity::convertTimesToVelocities, &EpiWell::_objref_WellVelocity::deleteTimes,
             &EpiWell::_objref_WellVelocity::getLastModified, &EpiWell::_objref_WellVelocity::setWellVelocityPairs,
             &EpiWell::_objref_WellVelocity::setVelocityData)},
        {"WellBoreList",
         operations(&EpiWell::_objref_WellBoreList::getDataSource, &EpiWell::_objref_WellBoreList::setDataSource,
                    &EpiWell::_objref_WellBoreList::getName, &EpiWell::_objref_WellBoreList::setName,
                    &EpiWell::_objref_WellBoreList::getProject, &EpiWell::_objref_WellBoreList::addBore,
                    &EpiWell::_objref_WellBoreList::getBores, &EpiWell::_objref_WellBoreList::removeBore,
                    &EpiWell::_objref_WellBoreList::getLastModified)},
        {"WellLogTraceIterator",
         operations(
             &EpiWell::_objref_WellLogTraceIterator::getPosition, &EpiWell::_objref_WellLogTraceIterator::getIndexKind,
             &EpiWell::_objref_WellLogTraceIterator::setToFirst, &EpiWell::_objref_WellLogTraceIterator::setToNext,
             &EpiWell::_objref_WellLogTraceIterator::setToNextNth,
             &EpiWell::_objref_WellLogTraceIterator::setToPrevious,
             &EpiWell::_objref_WellLogTraceIterator::setToPreviousNth,
             &EpiWell::_objref_WellLogTraceIterator::setToLast, &EpiWell::_objref_WellLogTraceIterator::setToIndexValue,
             &EpiWell::_objref_WellLogTraceIterator::getTraceValue,
             &EpiWell::_objref_WellLogTraceIterator::getIndexValue,
             &EpiWell::_objref_WellLogTraceIterator::getNextNTraceValues,
             &EpiWell::_objref_WellLogTraceIterator::getNextNIndexValues,
             &EpiWell::_objref_WellLogTraceIterator::getTraceValueSetToNext,
             &EpiWell::_objref_WellLogTraceIterator::getIndexValueSetToNext,
             &EpiWell::_objref_WellLogTraceIterator::getNextNTraceValuesSetToNext,
             &EpiWell::_objref_WellLogTraceIterator::getNextNIndexValuesSetToNext,
             &EpiWell::_objref_WellLogTraceIterator::destroy)},
        {"WellBoreStore", operations(&EpiWell::_objref_WellBoreStore::getPath, &EpiWell::_objref_WellBoreStore::setPath,
                                     &EpiWell::_objref_WellBoreStore::getPicksBySourcePriority)},
        {"WellLogTraceStore", operations(&EpiWell::_objref_WellLogTraceStore::getLogTraceData,
                                         &EpiWell::_objref_WellLogTraceStore::setLogTraceData)},
        {"WellPickStore",
         operations(&EpiWell::_objref_WellPickStore::getPickValues, &EpiWell::_objref_WellPickStore::setPickValues)},
        {"WellVelocityStore",
         operations(&EpiWell::_objref_WellVelocityStore::getData, &EpiWell::_objref_WellVelocityStore::setData)},
        {"WellStore", operations()},
        {"WellStoreFactory", operations(&EpiWell::_objref_WellStoreFactory::createWellStore)},
        {"WellPickStoreFactory", operations(&EpiWell::_objref_WellPickStoreFactory::createWellPickStore)},
        {"WellVelocityStoreFactory", operations(&EpiWell::_objref_WellVelocityStoreFactory::createWellVelocityStore)},
        {"ExistingWellFactory", operations(&EpiWell::_objref_ExistingWellFactory::createWell,
                                           &EpiWell::_objref_ExistingWellFactory::createWellSeq)},
        {"NewWellFactory", operations(&EpiWell::_objref_NewWellFactory::createWell,
                                      &EpiWell::_objref_NewWellFactory::supportsMultiBores)},
        {"StorelessWellFactory", operations(&EpiWell::_objref_StorelessWellFactory::createWell)},
        {"WellBoreListStore",
         operations(&EpiWell::_objref_WellBoreListStore::getBores, &EpiWell::_objref_WellBoreListStore::setBores)},
        {"ExistingWellBoreFactory", operations(&EpiWell::_objref_ExistingWellBoreFactory::createBore,
                                               &EpiWell::_objref_ExistingWellBoreFactory::createBoreSeq)},
        {"NewWellBoreFactory", operations(&EpiWell::_objref_NewWellBoreFactory::createBore)},
        {"StorelessWellBoreFactory", operations(&EpiWell::_objref_StorelessWellBoreFactory::createBore)},
        {"WellBoreListStoreFactory", operations(&EpiWell::_objref_WellBoreListStoreFactory::createWellBoreListStore)},
        {"ExistingWellLogTraceFactory", operations(&EpiWell::_objref_ExistingWellLogTraceFactory::createLogTrace,
                                                   &EpiWell::_objref_ExistingWellLogTraceFactory::createLogTraceSeq)},
        {"ExistingWellPickFactory", operations(&EpiWell::_objref_ExistingWellPickFactory::createPick,
                                               &EpiWell::_objref_ExistingWellPickFactory::createPickSeq)},
        {"ExistingWellVelocityFactory",
         operations(&EpiWell::_objref_ExistingWellVelocityFactory::createWellVelocity,
                    &EpiWell::_objref_ExistingWellVelocityFactory::createWellVelocitySeq)},
        {"ExistingWellBoreListFactory",
         operations(&EpiWell::_objref_ExistingWellBoreListFactory::createWellBoreList,
                    &EpiWell::_objref_ExistingWellBoreListFactory::createWellBoreListSeq)},
        {"NewWellBoreListFactory", operations(&EpiWell::_objref_NewWellBoreListFactory::createWellBoreList)},
        {"StorelessWellBoreListFactory",
         operations(&EpiWell::_objref_StorelessWellBoreListFactory::createWellBoreList)},
        {"WellBoreStoreFactory", operations(&EpiWell::_objref_WellBoreStoreFactory::createWellBoreStore)},
        {"WellLogTraceStoreFactory", operations(&EpiWell::_objref_WellLogTraceStoreFactory::createWellLogTraceStore)},
        {"NewWellLogTraceFactory", operations(&EpiWell::_objref_NewWellLogTraceFactory::createLogTrace,
                                              &EpiWell::_objref_NewWellLogTraceFactory::supportsMultiValue)},
        {"StorelessWellLogTraceFactory", operations(&EpiWell::_objref_StorelessWellLogTraceFactory::createLogTrace)},
        {"NewWellPickFactory", operations(&EpiWell::_objref_NewWellPickFactory::createPick,
                                          &EpiWell::_objref_NewWellPickFactory::getValidPickTypes,
                                          &EpiWell::_objref_NewWellPickFactory::getValidPickReferences)},
        {"StorelessWellPickFactory", operations(&EpiWell::_objref_StorelessWellPickFactory::createPick)},
        {"NewWellVelocityFactory", operations(&EpiWell::_objref_NewWellVelocityFactory::createWellVelocity)},
        {"StorelessWellVelocityFactory",
         operations(&EpiWell::_objref_StorelessWellVelocityFactory::createWellVelocity)},
    };
    // Running sum of the per-interface counts, compared with a fixed total below.
    std::size_t total = 0;
    for (const Declares &entry : declared)
        total += entry.operations;
    // 37 rows, matching the number of tk_objref rows in the declaration table. Adding an interface
    // changes this count and the total together.
    EXPECT_EQ(37u, sizeof declared / sizeof declared[0]);
    // 253 is the sum over all rows. Adding or dropping a single operation in any row moves it,
    // even when the row count stays 37.
    EXPECT_EQ(253u, total);
}

// The arguments go Derived first, the reverse of std::is_base_of, so derives<A, B> reads as "A
// derives from B". is_base_of also holds for indirect bases and when both are the same class, so
// these checks leave room for intermediate stubs.
template <class Derived, class Base>
constexpr bool derives = std::is_base_of<Base, Derived>::value;

// Static asserts are checked when this file compiles, so a broken base relation stops the build
// rather than failing a test run. The six data interfaces listed here sit on the shared entity
// stub from EpEntity.
static_assert(derives<w::_objref_Well, EpEntity::_objref_Entity>, "");
static_assert(derives<w::_objref_WellBore, EpEntity::_objref_Entity>, "");
static_assert(derives<w::_objref_WellLogTrace, EpEntity::_objref_Entity>, "");
static_assert(derives<w::_objref_WellPick, EpEntity::_objref_Entity>, "");
static_assert(derives<w::_objref_WellVelocity, EpEntity::_objref_Entity>, "");
static_assert(derives<w::_objref_WellBoreList, EpEntity::_objref_Entity>, "");
// A bore is an entity beside the well, not a kind of well.
static_assert(!derives<w::_objref_WellBore, w::_objref_Well>, "");
// This negative check keeps the iterator stub outside the entity hierarchy; giving it the entity
// base would break the build here.
static_assert(!derives<w::_objref_WellLogTraceIterator, EpEntity::_objref_Entity>, "");
// Each store stub listed, WellStore included although it declares no operations of its own,
// derives from the shared EntityStore stub.
static_assert(derives<w::_objref_WellBoreStore, EpEntity::_objref_EntityStore>, "");
static_assert(derives<w::_objref_WellLogTraceStore, EpEntity::_objref_EntityStore>, "");
static_assert(derives<w::_objref_WellPickStore, EpEntity::_objref_EntityStore>, "");
static_assert(derives<w::_objref_WellVelocityStore, EpEntity::_objref_EntityStore>, "");
static_assert(derives<w::_objref_WellStore, EpEntity::_objref_EntityStore>, "");
static_assert(derives<w::_objref_WellBoreListStore, EpEntity::_objref_EntityStore>, "");
// The store factories build on StoreFactory from the EpDataStore module. That module is not
// included directly, so its declarations must reach this file through the two included stub
// headers.
static_assert(derives<w::_objref_WellStoreFactory, EpDataStore::_objref_StoreFactory>, "");
static_assert(derives<w::_objref_WellPickStoreFactory, EpDataStore::_objref_StoreFactory>, "");
static_assert(derives<w::_objref_WellVelocityStoreFactory, EpDataStore::_objref_StoreFactory>, "");
static_assert(derives<w::_objref_WellBoreListStoreFactory, EpDataStore::_objref_StoreFactory>, "");
static_assert(derives<w::_objref_WellBoreStoreFactory, EpDataStore::_objref_StoreFactory>, "");
static_assert(derives<w::_objref_WellLogTraceStoreFactory, EpDataStore::_objref_StoreFactory>, "");
// The six factories for existing data share ExistingDataFactory as a base.
static_assert(derives<w::_objref_ExistingWellFactory, EpDataStore::_objref_ExistingDataFactory>, "");
static_assert(derives<w::_objref_ExistingWellBoreFactory, EpDataStore::_objref_ExistingDataFactory>, "");
static_assert(derives<w::_objref_ExistingWellLogTraceFactory, EpDataStore::_objref_ExistingDataFactory>, "");
static_assert(derives<w::_objref_ExistingWellPickFactory, EpDataStore::_objref_ExistingDataFactory>, "");
static_assert(derives<w::_objref_ExistingWellVelocityFactory, EpDataStore::_objref_ExistingDataFactory>, "");
static_assert(derives<w::_objref_ExistingWellBoreListFactory, EpDataStore::_objref_ExistingDataFactory>, "");
// The six factories for new data share NewDataFactory as a base.
static_assert(derives<w::_objref_NewWellFactory, EpDataStore::_objref_NewDataFactory>, "");
static_assert(derives<w::_objref_NewWellBoreFactory, EpDataStore::_objref_NewDataFactory>, "");
static_assert(derives<w::_objref_NewWellLogTraceFactory, EpDataStore::_objref_NewDataFactory>, "");
static_assert(derives<w::_objref_NewWellPickFactory, EpDataStore::_objref_NewDataFactory>, "");
static_assert(derives<w::_objref_NewWellVelocityFactory, EpDataStore::_objref_NewDataFactory>, "");
static_assert(derives<w::_objref_NewWellBoreListFactory, EpDataStore::_objref_NewDataFactory>, "");
// The storeless factories for wells and bores must not derive from NewDataFactory, even though
// each declares a createWell or createBore operation like its New counterpart.
static_assert(!derives<w::_objref_StorelessWellFactory, EpDataStore::_objref_NewDataFactory>, "");
static_assert(!derives<w::_objref_StorelessWellBoreFactory, EpDataStore::_objref_NewDataFactory>, "");

// The readers and converters answer through their last parameter.
static_assert(std::is_same<void, decltype(std::declval<w::_objref_WellVelocity &>().convertDepthsToTimes(
                                     std::declval<const w::Depths &>(), EpTypes::FLOAT_TYPE, nullptr, w::TWO_WAY_TIME,
                                     std::declval<w::Times_out>()))>::value,
              "");
// As in the assert above, decltype over std::declval forms the call without running it, so no
// object or ORB is needed. is_same<void> then checks the result type, which holds only if the
// result comes back through the _out parameter rather than as the return value.
static_assert(std::is_same<void, decltype(std::declval<w::_objref_WellVelocity &>().getExtendViDeep(
                                     EpTypes::FLOAT_TYPE, nullptr, std::declval<EpiTypes::DataQuantity_out>()))>::value,
              "");

// Builds on OrbTest from the support header. It adds only a way to get an object reference to
// place in records, since several records below hold a bore.
class WellRecordTest : public qvl_idl_test::OrbTest {
protected:
    // A reference without a remote call: the testbed's control object
    // taken for a bore, never called as one.
    static w::WellBore_ptr someBore()
    {
        // The testbed's control object supplies the reference. Its _var releases this copy when
        // someBore returns, after the narrowed reference has been made.
        QvlTestbed::Control_var control = qvl_testbed_client::control();
        // _unchecked_narrow returns a new reference of the bore type that the caller owns, which
        // is why each caller holds the result in a WellBore_var. It is only marshalled, copied and
        // compared, never invoked, so the object's real interface does not matter here.
        return w::WellBore::_unchecked_narrow(control.in());
    }
};

// Marshals the value by itself into a fresh stream and returns the bytes. Two encodings can then
// be compared with EXPECT_EQ, and a mismatch prints the differing bytes.
template <class Value>
std::string encoded(const Value &value)
{
    // A 4096-byte initial buffer with clearing switched on, the same arguments that written uses.
    // Zeroed padding and a common starting offset are what let the two outputs be compared byte
    // for byte.
    cdrMemoryStream stream(1 << 12, true);
    // The generated operator>>= writes the value in its CDR form into the stream.
    value >>= stream;
    // bufPtr and bufSize span the bytes written from the start. Building the string from pointer
    // and length keeps embedded zero bytes, which the C-string constructor would cut off at the
    // first zero.
    return std::string(static_cast<const char *>(stream.bufPtr()), stream.bufSize());
}

// The bytes that `write` puts into a fresh stream, padding zeroed.
template <class Write>
std::string written(Write write)
{
    // Built exactly like encoded's stream, so alignment counts from the same start and padding is
    // zeroed the same way.
    cdrMemoryStream stream(1 << 12, true);
    // The lambda takes the stream as a cdrStream reference, so it can use the plain marshalling
    // operators and helpers on it.
    write(stream);
    // Copied the same way as in encoded, so the two strings differ only where the written bytes
    // do.
    return std::string(static_cast<const char *>(stream.bufPtr()), stream.bufSize());
}

// Pins the CDR layout of WellBoreListChange: the change kind as a four-byte unsigned long, then
// the bore's object reference.
TEST_F(WellRecordTest, AListChangeIsItsKindsPositionThenTheBore)
{
    // One reference used both in the record and in the hand-written expected bytes.
    w::WellBore_var bore = someBore();
    w::WellBoreList::WellBoreListChange change;
    change.changeType = w::WellBoreList::WBLCT_REMOVED;
    // _duplicate is needed because assigning a plain pointer to the struct's reference member
    // hands ownership to the member; without it, bore and change would both release the same
    // reference.
    change.bore = w::WellBore::_duplicate(bore.in());
    EXPECT_EQ(written([&](cdrStream &s) {
                  // WBLCT_REMOVED is the second enumerator, so CDR writes it as the unsigned long
                  // 1.
                  CORBA::ULong(1) >>= s;
                  // marshalObjRef writes the very reference the record holds, so any difference in
                  // the bytes comes from the record's layout, not from the reference.
                  CORBA::Object_Helper::marshalObjRef(bore.in(), s);
              }),
              encoded(change));
}

// The decoding side of the same layout: a kind with no enumerator behind it must be rejected
// rather than stored.
TEST_F(WellRecordTest, AKindPastTheLastEnumeratorIsRefused)
{
    // The ORB checks a received enumeration against its enumerators.
    cdrMemoryStream stream;
    // WellBoreListChangeType has two enumerators, 0 and 1, so 2 is the first value past the end.
    CORBA::ULong(2) >>= stream;
    // A nil reference follows, so the bytes form a complete record apart from the kind. The
    // MARSHAL exception therefore has to come from the enumeration check, not from running out of
    // data.
    CORBA::Object_Helper::marshalObjRef(CORBA::Object::_nil(), stream);
    // The decode target; only the throw is checked, never its fields.
    w::WellBoreList::WellBoreListChange change;
    // <<= reads from the start of the stream, since nothing has been read from it yet.
    EXPECT_THROW(change <<= stream, CORBA::MARSHAL);
}

// The PickValue layout: the quantity's union as discriminator then value, the quantity's object
// reference, then the reference kind.
TEST_F(WellRecordTest, APickValueIsItsQuantityThenItsReference)
{
    w::WellPick::PickValue pick;
    // Setting floatValue selects the union's float branch, which sets its discriminator to
    // FLOAT_TYPE. The quantity's object reference is left unset and so stays nil.
    pick.value.value.floatValue(2.5f);
    // TWT comes fifth in PickReference (MD, TVD, TVDSS, OWT, TWT), so it encodes as 4.
    pick.reference = w::WellPick::TWT;
    EXPECT_EQ(written([](cdrStream &s) {
                  // The union's discriminator goes first, as an unsigned long, followed by the
                  // selected branch's float.
                  CORBA::ULong(EpTypes::FLOAT_TYPE) >>= s;
                  CORBA::Float(2.5f) >>= s;
                  // A nil reference has its own encoding, so the expected bytes come from
                  // marshalObjRef on _nil rather than from hand-written bytes.
                  CORBA::Object_Helper::marshalObjRef(CORBA::Object::_nil(), s);
                  // The reference kind closes the record, after the quantity.
                  CORBA::ULong(4) >>= s;
              }),
              encoded(pick));
}

TEST_F(WellRecordTest, TwoExceptionsCarryNothingAndTheOthersTheirReason)
{
    // Only the exception's members are marshalled here, with no repository id, so an exception
    // without members produces no bytes at all.
    EXPECT_EQ("", encoded(w::WellBore::NoDefaultWellVelocityException()));
    EXPECT_EQ("", encoded(w::WellVelocity::ConversionNotSupportedException()));

    // CDR writes a string as its length, counting the terminating zero, then the characters and
    // that zero. "index goes back" has 15 characters, so its length field is 16.
    const std::string reason = written([](cdrStream &s) { s.marshalString("index goes back"); });
    EXPECT_EQ(reason, encoded(w::WellLogTrace::NonMonotonicIndexException("index goes back")));
    // An exception from another interface gives the identical bytes, because nothing in the member
    // encoding says which exception it is.
    EXPECT_EQ(reason, encoded(w::WellBore::InvalidNumSamplesException("index goes back")));
}

// Checks TraceData's defaults, then a round trip once its index union has been given a branch.
TEST_F(WellRecordTest, ADefaultTraceHasNoSamplesAndNoUnits)
{
    w::WellLogTrace::TraceData samples;
    // Object reference members start nil in a default-constructed record, for the index and the
    // trace quantity alike.
    EXPECT_TRUE(CORBA::is_nil(samples.index.measure.in()));
    EXPECT_TRUE(CORBA::is_nil(samples.trace.measure.in()));
    // The trace's values start empty, with a length of 0.
    EXPECT_EQ(0u, samples.trace.values.length());

    // Once its kind is set it travels: both units nil, the kind last.
    samples.index.values.floatValues(DosTypes::FloatSeq());
    // ZOWT is not the first enumerator, so reading it back shows that the kind was carried rather
    // than left at a default.
    samples.ikind = w::WellLogTrace::ZOWT;
    cdrMemoryStream stream;
    // Writing and then reading the same memory stream round-trips the record; reading starts at
    // the beginning while the write position has moved on.
    samples >>= stream;
    w::WellLogTrace::TraceData back;
    back <<= stream;
    // The kind comes back as it was set.
    EXPECT_EQ(w::WellLogTrace::ZOWT, back.ikind);
    // The index comes back holding the empty float sequence that was put in.
    EXPECT_EQ(0u, back.index.values.floatValues().length());
    // A nil reference survives marshalling as nil.
    EXPECT_TRUE(CORBA::is_nil(back.trace.measure.in()));
}

// Insertion of WellBoreListChange into a CORBA::Any, and typed extraction that succeeds only for
// that exact type.
TEST_F(WellRecordTest, AListChangeComesOutOfAnAnyAndNothingElseDoes)
{
    // The bore placed in the any and compared after extraction.
    w::WellBore_var bore = someBore();
    CORBA::Any value;
    {
        w::WellBoreList::WellBoreListChange change;
        change.changeType = w::WellBoreList::WBLCT_ADDED;
        change.bore = w::WellBore::_duplicate(bore.in());
        // Inserting from a non-pointer value copies the record into the any, so change can end
        // with the block. The reads below then go through the any's own copy.
        value <<= change;
    }
    // Extraction into a pointer to const leaves the record owned by the any. held stays valid only
    // while value lives unchanged, and must not be deleted.
    const w::WellBoreList::WellBoreListChange *held = nullptr;
    // ASSERT because held is dereferenced next; a failed extraction would leave nothing to read.
    ASSERT_TRUE(value >>= held);
    EXPECT_EQ(w::WellBoreList::WBLCT_ADDED, held->changeType);
    // _is_equivalent compares the references themselves, since the copy inside the any is a
    // different pointer from bore.
    EXPECT_TRUE(held->bore->_is_equivalent(bore.in()));

    // Other values, a record of the same module among them, are refused.
    CORBA::Any depths;
    // Depths is another struct of this module. Extraction goes by type code, and its type code
    // differs, so it is refused.
    depths <<= w::Depths();
    CORBA::Any text;
    // A string holding the list's DATA_CHANGED text is refused as well, because its type code is a
    // string's.
    text <<= "EpiWell::WellBoreList::DATA_CHANGED";
    // A default Any holds no value and carries the null type code.
    CORBA::Any empty;
    // Iterating over pointers avoids copying the anys.
    for (const CORBA::Any *other : {&depths, &text, &empty}) {
        const w::WellBoreList::WellBoreListChange *none = nullptr;
        // Extraction answers false for each of the three.
        EXPECT_FALSE(*other >>= none);
    }
}

// Nil references inside a sequence of bores, and how changing the length treats the references.
TEST_F(WellRecordTest, ABoreSequenceKeepsANilElement)
{
    w::WellBore_var bore = someBore();
    w::WellBoreSeq bores;
    // length(2) makes two elements, both nil until set; only the first is assigned, so the second
    // stays nil.
    bores.length(2);
    // _duplicate again, since the element takes ownership of the pointer assigned to it.
    bores[0] = w::WellBore::_duplicate(bore.in());
    cdrMemoryStream stream;
    // Marshals the whole sequence: its length, then each reference, the nil one included.
    bores >>= stream;
    w::WellBoreSeq back;
    // Decodes into an empty sequence, which takes its length from the stream.
    back <<= stream;
    // ASSERT because the next lines index back[0] and back[1]; a shorter sequence would be read
    // out of range.
    ASSERT_EQ(2u, back.length());
    EXPECT_TRUE(back[0]->_is_equivalent(bore.in()));
    // The nil element comes back nil rather than being dropped, so positions in the sequence
    // survive the trip.
    EXPECT_TRUE(CORBA::is_nil(back[1].in()));

    // Lengthening appends nil references; shortening drops the tail.
    back.length(3);
    // The element added by length(3) is a fresh nil reference.
    EXPECT_TRUE(CORBA::is_nil(back[2].in()));
    back.length(1);
    // The length reads 1 afterwards; references past the new length are released by the sequence.
    EXPECT_EQ(1u, back.length());
}

} // namespace well_test
} // namespace
