// The data-store adapter modules' declarations as their type codes carry
// them, read in a program that never starts an ORB: every module's type
// codes exist once the library is loaded. One table per module, in its
// declaration order: kind, repository ID, simple name, the members in order
// with their kinds (nested keys and enumerations by their repository IDs),
// the enumerators, and what each sequence typedef holds.
#include <Finder90.hh>
#include <Gf3_8.hh>
#include <Gf3_8Merge.hh>
#include <Gf4_0.hh>
#include <Gf4_0Merge.hh>
#include <Ivx.hh>
#include <Ow2003.hh>
#include <Ow98_5.hh>
#include <SeisWorks.hh>
#include <Svx10.hh>
#include <Svx20.hh>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace adapter_type_code_test {

// A member and its kind; a struct or enum member also names its type.
struct Member {
    // Compared with the type code's member name at the same index, so the members in a row must
    // follow the declaration's order.
    const char *name;
    // The kind expected once typedefs are taken away; for tk_string the member must also be an
    // unbounded string.
    CORBA::TCKind kind;
    // Left null when only the kind is checked; a value starting with 'I' is used as a full
    // repository ID, and any other value is a path inside the module under test.
    const char *type = nullptr; // repository ID, for tk_struct and tk_enum
};

// One row of a module's table: the type code to inspect and what it must report; which optional
// fields matter depends on the kind.
struct Declared {
    // Not owned by the row: these are the modules' own _tc_ pointers and are never released here.
    CORBA::TypeCode_ptr type;
    // For example "Merge/MergeFlag" for a type nested in an interface; the text after the last
    // slash is the expected simple name.
    std::string path; // after the module, as the repository ID has it
    // The expected kind; the switch in expectModule also picks its further checks from this value,
    // not from what the type code reports.
    CORBA::TCKind kind;
    std::vector<Member> members = {};           // struct, exception
    std::vector<const char *> enumerators = {}; // enum
    std::string element = {};                   // alias: the sequence's element, by path
};

// Builds a struct row with its members moved in; enumerators and element stay empty.
Declared key(CORBA::TypeCode_ptr type, const char *path, std::vector<Member> members)
{
    return {type, path, CORBA::tk_struct, std::move(members)};
}

// Builds an object-reference row, which expectModule checks only for kind, repository ID and
// simple name.
Declared interface(CORBA::TypeCode_ptr type, const char *path)
{
    return {type, path, CORBA::tk_objref};
}

// The two empty braces skip members and enumerators, so that element lands in the last field,
// because aggregate initialisation fills fields in declaration order.
Declared sequence(CORBA::TypeCode_ptr type, const char *path, const char *element)
{
    return {type, path, CORBA::tk_alias, {}, {}, element};
}

// Short names keep table rows compact: S for an unbounded string member, LL for a 64-bit signed
// member.
constexpr CORBA::TCKind S = CORBA::tk_string;
constexpr CORBA::TCKind LL = CORBA::tk_longlong;

// A member's type with any typedefs taken away.
CORBA::TypeCode_ptr resolved(CORBA::TypeCode_ptr type)
{
    // Duplicated because the _var releases what it holds; without it, reassigning or destroying
    // current would release the caller's reference.
    CORBA::TypeCode_var current = CORBA::TypeCode::_duplicate(type);
    // Each content_type() call returns a new reference, and assigning it to current releases the
    // previous level, so alias of alias of struct unwinds until the struct is reached.
    while (current->kind() == CORBA::tk_alias)
        current = current->content_type();
    // _retn hands the last reference to the caller without releasing it; expectMembers takes it
    // into a TypeCode_var.
    return current._retn();
}

// Checks a struct or exception row member by member: the name, the resolved kind, that strings are
// unbounded and, when given, the nested type's repository ID.
void expectMembers(const std::string &module, const Declared &entry, CORBA::TypeCode_ptr type)
{
    // ASSERT leaves only this function on a mismatch, so entry.members is never indexed past its
    // end, and expectModule still goes on to the next row.
    ASSERT_EQ(entry.members.size(), type->member_count());
    for (CORBA::ULong i = 0; i < type->member_count(); ++i) {
        const Member &member = entry.members[i];
        // The index is streamed into the failure message so that a wrong name shows its position.
        EXPECT_STREQ(member.name, type->member_name(i)) << i;
        CORBA::TypeCode_var declared = type->member_type(i);
        // Members declared through a typedef are compared by their underlying type, so a row lists
        // struct, enum or basic kinds, never tk_alias.
        CORBA::TypeCode_var memberType = resolved(declared.in());
        EXPECT_EQ(member.kind, memberType->kind()) << member.name;
        if (member.kind == CORBA::tk_string) {
            // A length of 0 means unbounded; a bounded string member would report its bound and
            // fail here.
            EXPECT_EQ(0u, memberType->length()) << member.name;
        }
        if (member.type) {
            // Example: in Svx10 "VolumeKey" becomes the ID ending in Svx10/VolumeKey:1.0.
            // volumeStorageType already starts with "IDL:" and is compared unchanged, which lets a
            // member name a type declared in another module.
            const std::string id =
                member.type[0] == 'I' ? member.type : "IDL:qvl.org/" + module + "/" + member.type + ":1.0";
            EXPECT_EQ(id, memberType->id()) << member.name;
        }
    }
}

// Checks every declaration of `module` against its row.
void expectModule(const std::string &module, const std::vector<Declared> &table, std::size_t count)
{
    // The count is given apart from the table, so adding or dropping a row without updating the
    // number fails; EXPECT lets the rows still be checked.
    EXPECT_EQ(count, table.size()) << module;
    for (const Declared &entry : table) {
        // Every failure below, including those raised inside expectMembers, is labelled with the
        // module and path.
        SCOPED_TRACE(module + "/" + entry.path);
        CORBA::TypeCode_ptr type = entry.type;
        EXPECT_EQ(entry.kind, type->kind());
        // For example, module Gf3_8Merge with path "Merge/MergeFlag" expects the ID ending in
        // Gf3_8Merge/Merge/MergeFlag:1.0.
        EXPECT_EQ("IDL:qvl.org/" + module + "/" + entry.path + ":1.0", type->id());
        // rfind gives npos when there is no slash, and npos + 1 wraps to 0, so "ProjectKey" is
        // kept whole while "Merge/MergeFlag" yields "MergeFlag".
        const std::string simple = entry.path.substr(entry.path.rfind('/') + 1);
        EXPECT_EQ(simple, type->name());
        // Because the switch is on the row's kind, the member checks still run on the table's view
        // of the type even after the kind comparison above has failed.
        switch (entry.kind) {
        case CORBA::tk_struct:
        case CORBA::tk_except:
            expectMembers(module, entry, type);
            break;
        case CORBA::tk_enum: {
            // Checked first so that entry.enumerators is never indexed past its end; a mismatch
            // returns from expectModule and skips the module's remaining rows.
            ASSERT_EQ(entry.enumerators.size(), type->member_count());
            for (CORBA::ULong i = 0; i < type->member_count(); ++i)
                EXPECT_STREQ(entry.enumerators[i], type->member_name(i));
            break;
        }
        // Each alias row must name an unbounded sequence whose element is a struct declared in the
        // same module.
        case CORBA::tk_alias: {
            CORBA::TypeCode_var content = type->content_type();
            // Calling content_type on anything other than a sequence here would throw BadKind
            // instead of reporting a plain failure, so this check stops first.
            ASSERT_EQ(CORBA::tk_sequence, content->kind());
            // 0 marks an unbounded sequence; a bounded sequence would report its bound.
            EXPECT_EQ(0u, content->length());
            CORBA::TypeCode_var element = content->content_type();
            // entry.element is a path inside the module, so Ivx with "FaultKey" expects the ID
            // ending in Ivx/FaultKey:1.0.
            EXPECT_EQ("IDL:qvl.org/" + module + "/" + entry.element + ":1.0", element->id());
            // The whole element type travels inside the sequence's.
            EXPECT_GT(element->member_count(), 0u);
            break;
        }
        // Object references need nothing beyond the kind, ID and simple name checks above.
        default:
            break;
        }
    }
}

// Full repository IDs of enumerations declared in another module; expectMembers uses them
// unchanged because they begin with 'I'.
const char *const seismicGeometryType = "IDL:qvl.org/EpiSeismic/SeismicGeometryType:1.0";
const char *const volumeStorageType = "IDL:qvl.org/EpiSeismic/VolumeStorageType:1.0";

// 21 rows: seven keys, then seven stores and seven factories, and every key carries a string
// projectName.
TEST(AdapterTypeCodeTest, Finder90)
{
    namespace m = Finder90;
    // Each row is checked against its own pointer, so the order of rows is never compared; only
    // the count ties the table to the module as a whole.
    expectModule("Finder90",
                 {
                     key(m::_tc_ProjectKey, "ProjectKey", {{"projectName", S}}),
                     key(m::_tc_WellKey, "WellKey", {{"projectName", S}, {"wellId", S}}),
                     key(m::_tc_WellBoreKey, "WellBoreKey", {{"projectName", S}, {"boreId", S}}),
                     key(m::_tc_WellLogTraceKey, "WellLogTraceKey", {{"projectName", S}, {"boreId", S}, {"logId", LL}}),
                     key(m::_tc_WellBoreListKey, "WellBoreListKey",
                         {{"projectName", S}, {"boreListId", S}, {"boreListSource", S}}),
                     key(m::_tc_WellPickKey, "WellPickKey", {{"projectName", S}, {"pickId", LL}}),
                     key(m::_tc_WellVelocityKey, "WellVelocityKey",
                         {{"projectName", S}, {"boreId", S}, {"velocitySource", S}, {"velocityName", S}}),
                     interface(m::_tc_ProjectStore, "ProjectStore"),
                     interface(m::_tc_WellStore, "WellStore"),
                     interface(m::_tc_WellBoreStore, "WellBoreStore"),
                     interface(m::_tc_WellBoreListStore, "WellBoreListStore"),
                     interface(m::_tc_WellLogTraceStore, "WellLogTraceStore"),
                     interface(m::_tc_WellPickStore, "WellPickStore"),
                     interface(m::_tc_WellVelocityStore, "WellVelocityStore"),
                     interface(m::_tc_ProjectStoreFactory, "ProjectStoreFactory"),
                     interface(m::_tc_WellStoreFactory, "WellStoreFactory"),
                     interface(m::_tc_WellBoreStoreFactory, "WellBoreStoreFactory"),
                     interface(m::_tc_WellBoreListStoreFactory, "WellBoreListStoreFactory"),
                     interface(m::_tc_WellLogTraceStoreFactory, "WellLogTraceStoreFactory"),
                     interface(m::_tc_WellPickStoreFactory, "WellPickStoreFactory"),
                     interface(m::_tc_WellVelocityStoreFactory, "WellVelocityStoreFactory"),
                 },
                 21);
}

// Gf4_0 declares Gf3_8's keys, stores and factories, each group followed
// by the path and section entries.
#define QVL_GF_KEYS(m)                                                                                                 \
    key(m::_tc_ProjectKey, "ProjectKey", {{"projectName", S}}),                                                        \
        key(m::_tc_WellKey, "WellKey", {{"projectName", S}, {"wellId", LL}}),                                          \
        key(m::_tc_WellBoreKey, "WellBoreKey", {{"projectName", S}, {"boreId", LL}}),                                  \
        key(m::_tc_WellLogTraceKey, "WellLogTraceKey", {{"projectName", S}, {"logId", LL}}),                           \
        key(m::_tc_WellBoreListKey, "WellBoreListKey", {{"projectName", S}, {"wellBoreListId", LL}}),                  \
        key(m::_tc_WellPickKey, "WellPickKey", {{"projectName", S}, {"pickId", LL}}),                                  \
        key(m::_tc_WellVelocityKey, "WellVelocityKey", {{"projectName", S}, {"timeDepthId", LL}}),                     \
        key(m::_tc_TargetKey, "TargetKey", {{"projectName", S}, {"targetId", LL}})
// QVL_OW also expands this, so a change here affects the Gf3_8, Gf4_0, Ow2003 and Ow98_5 tests
// together.
#define QVL_GF_STORES(m)                                                                                               \
    interface(m::_tc_ProjectStore, "ProjectStore"), interface(m::_tc_WellStore, "WellStore"),                          \
        interface(m::_tc_WellBoreStore, "WellBoreStore"), interface(m::_tc_WellBoreListStore, "WellBoreListStore"),    \
        interface(m::_tc_WellLogTraceStore, "WellLogTraceStore"), interface(m::_tc_WellPickStore, "WellPickStore"),    \
        interface(m::_tc_WellVelocityStore, "WellVelocityStore"), interface(m::_tc_TargetStore, "TargetStore")
// Eight factories, matching the eight keys and eight stores in the macros above.
#define QVL_GF_FACTORIES(m)                                                                                            \
    interface(m::_tc_ProjectStoreFactory, "ProjectStoreFactory"),                                                      \
        interface(m::_tc_WellStoreFactory, "WellStoreFactory"),                                                        \
        interface(m::_tc_WellBoreStoreFactory, "WellBoreStoreFactory"),                                                \
        interface(m::_tc_WellBoreListStoreFactory, "WellBoreListStoreFactory"),                                        \
        interface(m::_tc_WellLogTraceStoreFactory, "WellLogTraceStoreFactory"),                                        \
        interface(m::_tc_WellPickStoreFactory, "WellPickStoreFactory"),                                                \
        interface(m::_tc_WellVelocityStoreFactory, "WellVelocityStoreFactory"),                                        \
        interface(m::_tc_TargetStoreFactory, "TargetStoreFactory")

TEST(AdapterTypeCodeTest, Gf3_8)
{
    // 24 = eight keys, eight stores and eight factories; the module's namespace is passed straight
    // in, so each m:: prefix in the macros names it.
    expectModule("Gf3_8", {QVL_GF_KEYS(Gf3_8), QVL_GF_STORES(Gf3_8), QVL_GF_FACTORIES(Gf3_8)}, 24);
}

TEST(AdapterTypeCodeTest, Gf4_0)
{
    namespace m = Gf4_0;
    // 30 = the shared 24 plus a key, a store and a factory for each of the bore path and bore
    // section.
    expectModule("Gf4_0",
                 {
                     QVL_GF_KEYS(m),
                     key(m::_tc_WellBorePathKey, "WellBorePathKey", {{"projectName", S}, {"pathId", LL}}),
                     key(m::_tc_WellBoreSectionKey, "WellBoreSectionKey", {{"projectName", S}, {"sectionId", LL}}),
                     QVL_GF_STORES(m),
                     interface(m::_tc_WellBorePathStore, "WellBorePathStore"),
                     interface(m::_tc_WellBoreSectionStore, "WellBoreSectionStore"),
                     QVL_GF_FACTORIES(m),
                     interface(m::_tc_WellBorePathStoreFactory, "WellBorePathStoreFactory"),
                     interface(m::_tc_WellBoreSectionStoreFactory, "WellBoreSectionStoreFactory"),
                 },
                 30);
}

// The two merge modules declare the same, each under its own name.
#define QVL_MERGE(m)                                                                                                   \
    {m::Merge::_tc_MergeFlag,                                                                                          \
     "Merge/MergeFlag",                                                                                                \
     CORBA::tk_enum,                                                                                                   \
     {},                                                                                                               \
     {"QVL_MERGE_IF_MODIFIED", "QVL_SKIP_IF_MODIFIED", "QVL_MERGE_DEFAULT"}},                                          \
        Declared{m::Merge::_tc_LoaderLockException, "Merge/LoaderLockException", CORBA::tk_except, {{"reason", S}}},   \
        Declared{                                                                                                      \
            m::Merge::_tc_HighwaterMarkException, "Merge/HighwaterMarkException", CORBA::tk_except, {{"reason", S}}},  \
        Declared{m::Merge::_tc_MergeFailedException, "Merge/MergeFailedException", CORBA::tk_except, {{"reason", S}}}, \
        interface(m::_tc_Merge, "Merge")

// Five rows: the enumeration and three exceptions nested in interface Merge, then Merge itself.
TEST(AdapterTypeCodeTest, Gf3_8Merge)
{
    expectModule("Gf3_8Merge", {QVL_MERGE(Gf3_8Merge)}, 5);
}

TEST(AdapterTypeCodeTest, Gf4_0Merge)
{
    // The same five rows as Gf3_8Merge, each expected under this module's own repository IDs.
    expectModule("Gf4_0Merge", {QVL_MERGE(Gf4_0Merge)}, 5);
}

TEST(AdapterTypeCodeTest, Ivx)
{
    namespace m = Ivx;
    // Ten rows, each key followed by a typedef for an unbounded sequence of it; each sequence row
    // checks that its element is the key just before it.
    expectModule(
        "Ivx",
        {
            key(m::_tc_EarthModelKey, "EarthModelKey", {{"project", S}, {"uniqueId", S}, {"domain", S}}),
            sequence(m::_tc_EarthModelKeySeq, "EarthModelKeySeq", "EarthModelKey"),
            key(m::_tc_HorizonKey, "HorizonKey", {{"project", S}, {"uniqueId", S}}),
            sequence(m::_tc_HorizonKeySeq, "HorizonKeySeq", "HorizonKey"),
            key(m::_tc_HorizonFeatureRepKey, "HorizonFeatureRepKey",
                {{"project", S}, {"horizonId", S}, {"patchId", S}, {"domain", S}, {"surveyId", S}, {"modelId", S}}),
            sequence(m::_tc_HorizonFeatureRepKeySeq, "HorizonFeatureRepKeySeq", "HorizonFeatureRepKey"),
            key(m::_tc_FaultKey, "FaultKey", {{"project", S}, {"uniqueId", S}}),
            sequence(m::_tc_FaultKeySeq, "FaultKeySeq", "FaultKey"),
            key(m::_tc_FaultFeatureRepKey, "FaultFeatureRepKey",
                {{"project", S}, {"faultId", S}, {"domain", S}, {"modelId", S}}),
            sequence(m::_tc_FaultFeatureRepKeySeq, "FaultFeatureRepKeySeq", "FaultFeatureRepKey"),
        },
        10);
}

// Svx20 keeps Svx10's grid keys and four of its store factories unchanged;
// the keys it names objects by, and its other factories, differ.
#define QVL_SVX_GRID_KEYS(m)                                                                                           \
    key(m::_tc_SeismicGeometry3dGridMeasureKey, "SeismicGeometry3dGridMeasureKey",                                     \
        {{"gridKey", CORBA::tk_struct, "SeismicGeometry3dGridKey"}, {"attributeType", S}}),                            \
        key(m::_tc_PostStack3dGridKey, "PostStack3dGridKey",                                                           \
            {{"volumeKey_rename_me", CORBA::tk_struct, "VolumeKey"}, {"dimension", CORBA::tk_short}}),                 \
        key(m::_tc_PostStack3dGridMeasureKey, "PostStack3dGridMeasureKey",                                             \
            {{"gridKey", CORBA::tk_struct, "PostStack3dGridKey"}, {"attributeType", S}})
// Shared by both Svx tests: four factories declared with the same names in Svx10 and Svx20.
#define QVL_SVX_GEOMETRY_FACTORIES(m)                                                                                  \
    interface(m::_tc_SeismicGeometry3dStoreFactory, "SeismicGeometry3dStoreFactory"),                                  \
        interface(m::_tc_SeismicGeometry3dGridStoreFactory, "SeismicGeometry3dGridStoreFactory"),                      \
        interface(m::_tc_SeismicGeometry3dLinearGridMeasureStoreFactory,                                               \
                  "SeismicGeometry3dLinearGridMeasureStoreFactory"),                                                   \
        interface(m::_tc_PostStack2dStoreFactory, "PostStack2dStoreFactory")

// 19 = six keys of its own, three shared grid keys, the project factory, four shared factories and
// five more factories.
TEST(AdapterTypeCodeTest, Svx10)
{
    namespace m = Svx10;
    expectModule(
        "Svx10",
        {
            key(m::_tc_ProjectKey, "ProjectKey", {{"projectName", S}}),
            key(m::_tc_SurveyKey, "SurveyKey",
                {{"projectName", S}, {"surveyName", S}, {"surveyType", CORBA::tk_enum, seismicGeometryType}}),
            key(m::_tc_VolumeKey, "VolumeKey",
                {{"projectName", S},
                 {"surveyName", S},
                 {"volumeName", S},
                 {"volumeType", CORBA::tk_enum, volumeStorageType}}),
            key(m::_tc_LineGeometryKey, "LineGeometryKey",
                {{"projectName", S}, {"surveyName", S}, {"lineGeometryName", S}}),
            key(m::_tc_LineKey, "LineKey",
                {{"projectName", S}, {"surveyName", S}, {"lineGeometryName", S}, {"lineName", S}}),
            key(m::_tc_SeismicGeometry3dGridKey, "SeismicGeometry3dGridKey", {{"projectName", S}, {"surveyName", S}}),
            QVL_SVX_GRID_KEYS(m),
            interface(m::_tc_ProjectStoreFactory, "ProjectStoreFactory"),
            QVL_SVX_GEOMETRY_FACTORIES(m),
            interface(m::_tc_PostStack2dGrid1dStoreFactory, "PostStack2dGrid1dStoreFactory"),
            interface(m::_tc_PostStack2dGrid1dMeasureStoreFactory, "PostStack2dGrid1dMeasureStoreFactory"),
            interface(m::_tc_PostStack3dStoreFactory, "PostStack3dStoreFactory"),
            interface(m::_tc_PostStack3dGrid3dStoreFactory, "PostStack3dGrid3dStoreFactory"),
            interface(m::_tc_PostStack3dGrid3dMeasureStoreFactory, "PostStack3dGrid3dMeasureStoreFactory"),
        },
        19);
}

// 21 = seven single-string keys, three shared grid keys and eleven factories. The grid keys'
// nested types are paths inside the module, so gridKey here must be Svx20's own
// SeismicGeometry3dGridKey; only its ID is compared.
TEST(AdapterTypeCodeTest, Svx20)
{
    namespace m = Svx20;
    expectModule("Svx20",
                 {
                     key(m::_tc_ProjectKey, "ProjectKey", {{"uniqueID", S}}),
                     key(m::_tc_SurveyKey, "SurveyKey", {{"uniqueID", S}}),
                     key(m::_tc_LineGeometrySetKey, "LineGeometrySetKey", {{"uniqueID", S}}),
                     key(m::_tc_VolumeKey, "VolumeKey", {{"uniqueID", S}}),
                     key(m::_tc_LineGeometryKey, "LineGeometryKey", {{"uniqueID", S}}),
                     key(m::_tc_LineKey, "LineKey", {{"uniqueID", S}}),
                     key(m::_tc_SeismicGeometry3dGridKey, "SeismicGeometry3dGridKey", {{"uniqueID", S}}),
                     QVL_SVX_GRID_KEYS(m),
                     interface(m::_tc_LineGeometry2dStoreFactory, "LineGeometry2dStoreFactory"),
                     interface(m::_tc_ProjectStoreFactory, "ProjectStoreFactory"),
                     interface(m::_tc_LineGeometry2dSetStoreFactory, "LineGeometry2dSetStoreFactory"),
                     QVL_SVX_GEOMETRY_FACTORIES(m),
                     interface(m::_tc_PostStack3dStoreFactory, "PostStack3dStoreFactory"),
                     interface(m::_tc_BrickVolumeStoreFactory, "BrickVolumeStoreFactory"),
                     interface(m::_tc_PostStack3dGrid3dStoreFactory, "PostStack3dGrid3dStoreFactory"),
                     interface(m::_tc_PostStack3dGrid3dMeasureStoreFactory, "PostStack3dGrid3dMeasureStoreFactory"),
                 },
                 21);
}

// Ow98_5 declares exactly what Ow2003 declares, under its own name.
#define QVL_OW(m)                                                                                                      \
    key(m::_tc_ProjectKey, "ProjectKey", {{"projectName", S}}),                                                        \
        key(m::_tc_WellKey, "WellKey", {{"projectName", S}, {"wellId", S}}),                                           \
        key(m::_tc_WellBoreKey, "WellBoreKey", {{"projectName", S}, {"wellId", S}}),                                   \
        key(m::_tc_WellBoreListKey, "WellBoreListKey", {{"projectName", S}, {"wellBoreListId", LL}}),                  \
        key(m::_tc_WellLogTraceKey, "WellLogTraceKey",                                                                 \
            {{"projectName", S},                                                                                       \
             {"wellId", S},                                                                                            \
             {"traceName", S},                                                                                         \
             {"serviceName", S},                                                                                       \
             {"logPass", S},                                                                                           \
             {"traceVersion", CORBA::tk_ulong},                                                                        \
             {"runNumber", CORBA::tk_ulonglong}}),                                                                     \
        key(m::_tc_WellPickKey, "WellPickKey",                                                                         \
            {{"projectName", S}, {"wellId", S}, {"pickName", S}, {"interpreter", S}, {"observationNumber", LL}}),      \
        key(m::_tc_WellVelocityKey, "WellVelocityKey", {{"projectName", S}, {"wellId", S}, {"timeDepthId", LL}}),      \
        key(m::_tc_TargetKey, "TargetKey", {{"projectName", S}, {"targetId", LL}, {"wellPlanProjectId", LL}}),         \
        QVL_GF_STORES(m), interface(m::_tc_ProjectStoreFactory, "ProjectStoreFactory"),                                \
        interface(m::_tc_WellStoreFactory, "WellStoreFactory"),                                                        \
        interface(m::_tc_WellBoreStoreFactory, "WellBoreStoreFactory"),                                                \
        interface(m::_tc_WellBoreListStoreFactory, "WellBoreListStoreFactory"),                                        \
        interface(m::_tc_WellLogTraceStoreFactory, "WellLogTraceStoreFactory"),                                        \
        interface(m::_tc_WellPickStoreFactory, "WellPickStoreFactory"),                                                \
        interface(m::_tc_WellVelocityStoreFactory, "WellVelocityStoreFactory"),                                        \
        interface(m::_tc_TargetStoreFactory, "TargetStoreFactory")

// 24 = eight keys, the eight stores from QVL_GF_STORES and eight factories.
TEST(AdapterTypeCodeTest, Ow2003)
{
    expectModule("Ow2003", {QVL_OW(Ow2003)}, 24);
}

TEST(AdapterTypeCodeTest, Ow98_5)
{
    // Expects the same 24 rows as Ow2003 under this module's own IDs.
    expectModule("Ow98_5", {QVL_OW(Ow98_5)}, 24);
}

TEST(AdapterTypeCodeTest, SeisWorks)
{
    namespace m = SeisWorks;
    // Six rows; here FaultKey's faultId is an unsigned 32-bit integer where Ivx uses a string.
    expectModule("SeisWorks",
                 {
                     key(m::_tc_EarthModelKey, "EarthModelKey", {{"project", S}, {"modelId", S}, {"domain", S}}),
                     sequence(m::_tc_EarthModelKeySeq, "EarthModelKeySeq", "EarthModelKey"),
                     key(m::_tc_HorizonKey, "HorizonKey", {{"project", S}, {"horizonId", S}}),
                     sequence(m::_tc_HorizonKeySeq, "HorizonKeySeq", "HorizonKey"),
                     key(m::_tc_FaultKey, "FaultKey", {{"project", S}, {"faultId", CORBA::tk_ulong}}),
                     sequence(m::_tc_FaultKeySeq, "FaultKeySeq", "FaultKey"),
                 },
                 6);
}

// A nested key's whole type code travels in its holder's, and an
// enumeration member carries the seismic module's enumerators.
TEST(AdapterTypeCodeTest, NestedTypesCarryTheirWholeTypeCodes)
{
    // Member 0 is gridKey; equal compares the whole nested type code, whereas expectMembers
    // compares only its ID.
    CORBA::TypeCode_var grid = Svx10::_tc_PostStack3dGridMeasureKey->member_type(0);
    EXPECT_TRUE(grid->equal(Svx10::_tc_PostStack3dGridKey));
    // VolumeKey is reached inside PostStack3dGridKey's own type code, two levels below the measure
    // key.
    CORBA::TypeCode_var volume = grid->member_type(0);
    EXPECT_TRUE(volume->equal(Svx10::_tc_VolumeKey));
    // Index 3 is volumeType. These member types are used without resolved(), so the members must
    // be declared directly as struct or enum, because member_count on an alias raises BadKind.
    CORBA::TypeCode_var storage = volume->member_type(3);
    // Three enumerators; only the first and the last name are compared.
    ASSERT_EQ(3u, storage->member_count());
    EXPECT_STREQ("TRACE_STORAGE", storage->member_name(0));
    EXPECT_STREQ("BRICK_STORAGE", storage->member_name(2));
    // Index 2 is surveyType, the enumeration named by seismicGeometryType.
    CORBA::TypeCode_var survey = Svx10::_tc_SurveyKey->member_type(2);
    ASSERT_EQ(2u, survey->member_count());
    EXPECT_STREQ("THREE_DIMENSIONAL", survey->member_name(1));
    // The alias's content is the sequence, and the sequence's content is the element key.
    CORBA::TypeCode_var faults = Ivx::_tc_FaultKeySeq->content_type();
    CORBA::TypeCode_var fault = faults->content_type();
    EXPECT_TRUE(fault->equal(Ivx::_tc_FaultKey));
}

} // namespace adapter_type_code_test
} // namespace
