// The data-store adapter stubs against the testbed's echo factories: every
// factory's data key built from its arguments (edge values included), the
// store keys, the merges, the interpreter lookups and the login check with
// credentials handed over at run time; which exceptions arrive typed and
// which as CORBA::UNKNOWN; and narrowing, told from the journal.
#include <Finder90.hh>
#include <Gf3_8.hh>
#include <Gf3_8Merge.hh>
#include <Gf4_0.hh>
#include <Gf4_0Merge.hh>
#include <Ow2003.hh>
#include <Ow98_5.hh>
#include <Svx10.hh>
#include <Svx20.hh>

#include "AdapterKeys.h"
#include "tests/support/IdlTest.h"
#include "tests/support/InjectionTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace adapter_testbed_test {

using qvl_adapter_test::sameBytes;
using qvl_idl_test::ArgumentList;
using qvl_idl_test::argumentList;
using qvl_idl_test::journalOf;
using qvl_idl_test::served;

// The extremes of a 64-bit signed argument, used as edge values in the data-key table; typed as
// CORBA::LongLong so echo's deduced pack passes them as long long, as minusOne does for -1.
constexpr CORBA::LongLong least = std::numeric_limits<CORBA::LongLong>::min();
constexpr CORBA::LongLong greatest = std::numeric_limits<CORBA::LongLong>::max();
constexpr CORBA::LongLong minusOne = -1;

// "Module.Interface", as the fixture names the object serving it.
std::string repositoryIdOf(const std::string &object)
{
    std::string path = object;
    // Only the first dot becomes a slash, so the name must hold one: Gf3_8Merge.Merge gives
    // IDL:qvl.org/Gf3_8Merge/Merge:1.0, the ID a factory writes into its keys' factoryType.
    path[path.find('.')] = '/';
    return "IDL:qvl.org/" + path + ":1.0";
}

template <class Case>
std::string objectCaseName(const testing::TestParamInfo<Case> &info)
{
    // Test names may hold only letters, digits and underscores, so dots become underscores:
    // Svx10.ProjectStoreFactory names the case Svx10_ProjectStoreFactory.
    std::string name = info.param.name;
    for (char &c : name) {
        if (c == '.')
            c = '_';
    }
    return name;
}

// The store key every data key in these tests is built on.
EpDataStore::StoreKey givenStore()
{
    EpDataStore::StoreKey store;
    store.name = "given store";
    store.factoryType = "given factory";
    // The store's own key is an any holding a string, which the data-key test reads back as a
    // string.
    store.key <<= "given key";
    return store;
}

// ---- Data keys ----

struct DataKeyCase {
    const char *name; // the fixture object
    // Makes the one createDataKey request for a case, given the store key.
    std::function<EpDataStore::DataKey *(const EpDataStore::StoreKey &)> call;
    // Checks the key that the factory put inside the returned data key.
    std::function<void(const CORBA::Any &)> check;
    std::size_t arguments; // after the store key
};

// createDataKey(store, args...) on the object, which must answer `expected`
// in its key.
template <class Interface, class Key, class... Args>
DataKeyCase echo(const char *object, Key expected, Args... args)
{
    // The call lambda captures the object name and the arguments by value, so the case can run
    // later, long after echo returns. The argument count is the pack's size, which the journal
    // check compares against.
    return {object,
            [object, args...](const EpDataStore::StoreKey &store) {
                typename Interface::_var_type factory = served<Interface>(object);
                return factory->createDataKey(store, args...);
            },
            [expected](const CORBA::Any &key) {
                const Key *got = nullptr;
                // Extraction into a const pointer leaves the value owned by the any. An ASSERT
                // inside a lambda returns only from the lambda, so a key of another type ends the
                // check without dereferencing null.
                ASSERT_TRUE(key >>= got);
                // IDL structures have no equality operator, so both keys are compared by the bytes
                // they marshal to.
                EXPECT_TRUE(sameBytes(expected, *got));
            },
            sizeof...(Args)};
}

using VST = EpiSeismic::VolumeStorageType;

// One case per factory, with edge values: empty strings, -1, and the least and greatest long long.
// The merge objects answer with their module's project key, called through the project-store
// factory interface they narrow to.
const DataKeyCase dataKeys[] = {
    echo<Finder90::ProjectStoreFactory>("Finder90.ProjectStoreFactory", Finder90::ProjectKey{""}, ""),
    echo<Finder90::WellStoreFactory>("Finder90.WellStoreFactory", Finder90::WellKey{"north", "w-1"}, "north", "w-1"),
    echo<Finder90::WellBoreStoreFactory>("Finder90.WellBoreStoreFactory", Finder90::WellBoreKey{"north", ""}, "north",
                                         ""),
    echo<Finder90::WellBoreListStoreFactory>("Finder90.WellBoreListStoreFactory",
                                             Finder90::WellBoreListKey{"north", "list", "source"}, "north", "list",
                                             "source"),
    echo<Finder90::WellLogTraceStoreFactory>("Finder90.WellLogTraceStoreFactory",
                                             Finder90::WellLogTraceKey{"north", "bore", least}, "north", "bore", least),
    echo<Finder90::WellPickStoreFactory>("Finder90.WellPickStoreFactory", Finder90::WellPickKey{"", -1}, "", minusOne),
    echo<Finder90::WellVelocityStoreFactory>("Finder90.WellVelocityStoreFactory",
                                             Finder90::WellVelocityKey{"north", "bore", "checkshot", "v1"}, "north",
                                             "bore", "checkshot", "v1"),

    echo<Gf3_8::ProjectStoreFactory>("Gf3_8.ProjectStoreFactory", Gf3_8::ProjectKey{"north"}, "north"),
    echo<Gf3_8::WellStoreFactory>("Gf3_8.WellStoreFactory", Gf3_8::WellKey{"north", greatest}, "north", greatest),
    echo<Gf3_8::WellBoreStoreFactory>("Gf3_8.WellBoreStoreFactory", Gf3_8::WellBoreKey{"", -1}, "", minusOne),
    echo<Gf3_8::WellBoreListStoreFactory>("Gf3_8.WellBoreListStoreFactory", Gf3_8::WellBoreListKey{"north", 0}, "north",
                                          CORBA::LongLong(0)),
    echo<Gf3_8::WellLogTraceStoreFactory>("Gf3_8.WellLogTraceStoreFactory", Gf3_8::WellLogTraceKey{"north", least},
                                          "north", least),
    echo<Gf3_8::WellPickStoreFactory>("Gf3_8.WellPickStoreFactory", Gf3_8::WellPickKey{"north", 42}, "north",
                                      CORBA::LongLong(42)),
    echo<Gf3_8::WellVelocityStoreFactory>("Gf3_8.WellVelocityStoreFactory", Gf3_8::WellVelocityKey{"north", -1},
                                          "north", minusOne),
    echo<Gf3_8::TargetStoreFactory>("Gf3_8.TargetStoreFactory", Gf3_8::TargetKey{"north", greatest}, "north", greatest),
    echo<Gf3_8::ProjectStoreFactory>("Gf3_8Merge.Merge", Gf3_8::ProjectKey{""}, ""),

    echo<Gf4_0::ProjectStoreFactory>("Gf4_0.ProjectStoreFactory", Gf4_0::ProjectKey{""}, ""),
    echo<Gf4_0::WellStoreFactory>("Gf4_0.WellStoreFactory", Gf4_0::WellKey{"north", -1}, "north", minusOne),
    echo<Gf4_0::WellBoreStoreFactory>("Gf4_0.WellBoreStoreFactory", Gf4_0::WellBoreKey{"north", least}, "north", least),
    echo<Gf4_0::WellBoreListStoreFactory>("Gf4_0.WellBoreListStoreFactory", Gf4_0::WellBoreListKey{"north", greatest},
                                          "north", greatest),
    echo<Gf4_0::WellLogTraceStoreFactory>("Gf4_0.WellLogTraceStoreFactory", Gf4_0::WellLogTraceKey{"", 7}, "",
                                          CORBA::LongLong(7)),
    echo<Gf4_0::WellPickStoreFactory>("Gf4_0.WellPickStoreFactory", Gf4_0::WellPickKey{"north", -1}, "north", minusOne),
    echo<Gf4_0::WellVelocityStoreFactory>("Gf4_0.WellVelocityStoreFactory", Gf4_0::WellVelocityKey{"north", least},
                                          "north", least),
    echo<Gf4_0::TargetStoreFactory>("Gf4_0.TargetStoreFactory", Gf4_0::TargetKey{"north", greatest}, "north", greatest),
    echo<Gf4_0::WellBorePathStoreFactory>("Gf4_0.WellBorePathStoreFactory", Gf4_0::WellBorePathKey{"north", least},
                                          "north", least),
    echo<Gf4_0::WellBoreSectionStoreFactory>("Gf4_0.WellBoreSectionStoreFactory",
                                             Gf4_0::WellBoreSectionKey{"", greatest}, "", greatest),
    echo<Gf4_0::ProjectStoreFactory>("Gf4_0Merge.Merge", Gf4_0::ProjectKey{"south"}, "south"),

    echo<Ow2003::ProjectStoreFactory>("Ow2003.ProjectStoreFactory", Ow2003::ProjectKey{""}, ""),
    echo<Ow2003::WellStoreFactory>("Ow2003.WellStoreFactory", Ow2003::WellKey{"north", "w"}, "north", "w"),
    echo<Ow2003::WellBoreStoreFactory>("Ow2003.WellBoreStoreFactory", Ow2003::WellBoreKey{"north", ""}, "north", ""),
    echo<Ow2003::WellBoreListStoreFactory>("Ow2003.WellBoreListStoreFactory", Ow2003::WellBoreListKey{"north", least},
                                           "north", least),
    // Signed arguments, unsigned fields: -1 arrives with every bit set.
    echo<Ow2003::WellLogTraceStoreFactory>(
        "Ow2003.WellLogTraceStoreFactory",
        Ow2003::WellLogTraceKey{"north", "w", "gr", "svc", "pass", 4294967295u, 18446744073709551615ull}, "north", "w",
        "gr", "svc", "pass", CORBA::Long(-1), minusOne),
    echo<Ow2003::WellPickStoreFactory>("Ow2003.WellPickStoreFactory",
                                       Ow2003::WellPickKey{"north", "w", "top", "ann", greatest}, "north", "w", "top",
                                       "ann", greatest),
    echo<Ow2003::WellVelocityStoreFactory>("Ow2003.WellVelocityStoreFactory", Ow2003::WellVelocityKey{"north", "w", -1},
                                           "north", "w", minusOne),
    echo<Ow2003::TargetStoreFactory>("Ow2003.TargetStoreFactory", Ow2003::TargetKey{"north", least, greatest}, "north",
                                     least, greatest),

    echo<Ow98_5::ProjectStoreFactory>("Ow98_5.ProjectStoreFactory", Ow98_5::ProjectKey{"north"}, "north"),
    echo<Ow98_5::WellStoreFactory>("Ow98_5.WellStoreFactory", Ow98_5::WellKey{"", ""}, "", ""),
    echo<Ow98_5::WellBoreStoreFactory>("Ow98_5.WellBoreStoreFactory", Ow98_5::WellBoreKey{"north", "w"}, "north", "w"),
    echo<Ow98_5::WellBoreListStoreFactory>("Ow98_5.WellBoreListStoreFactory",
                                           Ow98_5::WellBoreListKey{"north", greatest}, "north", greatest),
    echo<Ow98_5::WellLogTraceStoreFactory>(
        "Ow98_5.WellLogTraceStoreFactory",
        Ow98_5::WellLogTraceKey{"north", "w", "", "", "", 2147483648u, 9223372036854775808ull}, "north", "w", "", "",
        "", std::numeric_limits<CORBA::Long>::min(), least),
    echo<Ow98_5::WellPickStoreFactory>("Ow98_5.WellPickStoreFactory", Ow98_5::WellPickKey{"north", "w", "", "", -1},
                                       "north", "w", "", "", minusOne),
    echo<Ow98_5::WellVelocityStoreFactory>("Ow98_5.WellVelocityStoreFactory",
                                           Ow98_5::WellVelocityKey{"north", "w", least}, "north", "w", least),
    echo<Ow98_5::TargetStoreFactory>("Ow98_5.TargetStoreFactory", Ow98_5::TargetKey{"north", -1, 0}, "north", minusOne,
                                     CORBA::LongLong(0)),

    echo<Svx10::ProjectStoreFactory>("Svx10.ProjectStoreFactory", Svx10::ProjectKey{"north"}, "north"),
    // The survey's type is no argument: the fixture gives it.
    echo<Svx10::SeismicGeometry3dStoreFactory>("Svx10.SeismicGeometry3dStoreFactory",
                                               Svx10::SurveyKey{"north", "s", EpiSeismic::THREE_DIMENSIONAL}, "north",
                                               "s"),
    echo<Svx10::SeismicGeometry3dGridStoreFactory>("Svx10.SeismicGeometry3dGridStoreFactory",
                                                   Svx10::SeismicGeometry3dGridKey{"north", ""}, "north", ""),
    echo<Svx10::SeismicGeometry3dLinearGridMeasureStoreFactory>(
        "Svx10.SeismicGeometry3dLinearGridMeasureStoreFactory",
        Svx10::SeismicGeometry3dGridMeasureKey{{"north", "s"}, "amplitude"}, "north", "s", "amplitude"),
    echo<Svx10::PostStack2dStoreFactory>("Svx10.PostStack2dStoreFactory", Svx10::LineKey{"north", "s", "lg", "l"},
                                         "north", "s", "lg", "l"),
    echo<Svx10::PostStack2dGrid1dStoreFactory>("Svx10.PostStack2dGrid1dStoreFactory", Svx10::LineKey{"", "", "", ""},
                                               "", "", "", ""),
    // Five strings that fill no key structure arrive as a sequence.
    echo<Svx10::PostStack2dGrid1dMeasureStoreFactory>("Svx10.PostStack2dGrid1dMeasureStoreFactory",
                                                      qvl_idl_test::stringSeq({"a", "b", "", "d", "e"}), "a", "b", "",
                                                      "d", "e"),
    echo<Svx10::PostStack3dStoreFactory>("Svx10.PostStack3dStoreFactory",
                                         Svx10::VolumeKey{"north", "s", "v", EpiSeismic::TRACE_STORAGE}, "north", "s",
                                         "v", EpiSeismic::TRACE_STORAGE),
    // The grid's dimension is no argument either.
    echo<Svx10::PostStack3dGrid3dStoreFactory>(
        "Svx10.PostStack3dGrid3dStoreFactory",
        Svx10::PostStack3dGridKey{{"north", "s", "v", EpiSeismic::SLICE_STORAGE}, -7}, "north", "s", "v",
        EpiSeismic::SLICE_STORAGE),
    echo<Svx10::PostStack3dGrid3dMeasureStoreFactory>(
        "Svx10.PostStack3dGrid3dMeasureStoreFactory",
        Svx10::PostStack3dGridMeasureKey{{{"north", "s", "v", EpiSeismic::BRICK_STORAGE}, -7}, "amplitude"}, "north",
        "s", "v", EpiSeismic::BRICK_STORAGE, "amplitude"),

    echo<Svx20::LineGeometry2dStoreFactory>("Svx20.LineGeometry2dStoreFactory", Svx20::LineGeometryKey{"lg"}, "lg"),
    echo<Svx20::ProjectStoreFactory>("Svx20.ProjectStoreFactory", Svx20::ProjectKey{""}, ""),
    echo<Svx20::LineGeometry2dSetStoreFactory>("Svx20.LineGeometry2dSetStoreFactory", Svx20::LineGeometrySetKey{"set"},
                                               "set"),
    echo<Svx20::SeismicGeometry3dStoreFactory>("Svx20.SeismicGeometry3dStoreFactory", Svx20::SurveyKey{"s"}, "s"),
    echo<Svx20::SeismicGeometry3dGridStoreFactory>("Svx20.SeismicGeometry3dGridStoreFactory",
                                                   Svx20::SeismicGeometry3dGridKey{"g"}, "g"),
    echo<Svx20::SeismicGeometry3dLinearGridMeasureStoreFactory>("Svx20.SeismicGeometry3dLinearGridMeasureStoreFactory",
                                                                Svx20::SeismicGeometry3dGridMeasureKey{{"g"}, ""}, "g",
                                                                ""),
    echo<Svx20::PostStack2dStoreFactory>("Svx20.PostStack2dStoreFactory", Svx20::LineKey{"l"}, "l"),
    echo<Svx20::PostStack3dStoreFactory>("Svx20.PostStack3dStoreFactory", Svx20::VolumeKey{"v"}, "v"),
    echo<Svx20::BrickVolumeStoreFactory>("Svx20.BrickVolumeStoreFactory", Svx20::VolumeKey{"b"}, "b"),
    echo<Svx20::PostStack3dGrid3dStoreFactory>("Svx20.PostStack3dGrid3dStoreFactory",
                                               Svx20::PostStack3dGridKey{{"v"}, -7}, "v"),
    echo<Svx20::PostStack3dGrid3dMeasureStoreFactory>("Svx20.PostStack3dGrid3dMeasureStoreFactory",
                                                      Svx20::PostStack3dGridMeasureKey{{{"v"}, -7}, "amplitude"}, "v",
                                                      "amplitude"),
};

class AdapterDataKeyTest : public qvl_idl_test::IdlTest, public testing::WithParamInterface<DataKeyCase> {};

TEST_P(AdapterDataKeyTest, TheDataKeyHoldsTheStoreKeyTheFactoryAndTheArguments)
{
    const DataKeyCase &c = GetParam();
    // The _var owns the returned key and frees it at scope end.
    EpDataStore::DataKey_var key = c.call(givenStore());
    // The store key comes back with each member that givenStore set.
    EXPECT_STREQ("given store", key->store.name.in());
    EXPECT_STREQ("given factory", key->store.factoryType.in());
    const char *storeText = nullptr;
    // The store key's own key must come back as the string givenStore put in.
    ASSERT_TRUE(key->store.key >>= storeText);
    EXPECT_STREQ("given key", storeText);
    // The factory names itself by the repository ID of the object serving it.
    EXPECT_EQ(repositoryIdOf(c.name), key->factoryType.in());
    c.check(key->key);

    // One request, with the store key and one argument per parameter.
    const auto requests = journalOf(control_.in(), c.name, "createDataKey");
    ASSERT_EQ(1u, requests.size());
    const ArgumentList arguments = argumentList(requests[0]);
    // One journaled argument per parameter: the store key plus the case's own arguments, e.g. 1 +
    // 3 for Finder90's well-bore-list factory.
    ASSERT_EQ(1 + c.arguments, arguments.size());
    // The journal shows a structured argument as its type name followed by the store's name.
    EXPECT_EQ(ArgumentList::value_type("store", "EpDataStore::StoreKey given store"), arguments[0]);
}

INSTANTIATE_TEST_SUITE_P(EveryFactory, AdapterDataKeyTest, testing::ValuesIn(dataKeys), objectCaseName<DataKeyCase>);

class AdapterTestbedTest : public qvl_idl_test::IdlTest {};

// createDataKey(..., -1, -1) on a log-trace factory of Ow2003 or Ow98_5.
template <class Factory, class Key>
void expectLogTraceOfMinusOnes(QvlTestbed::Control_ptr control, const char *object)
{
    SCOPED_TRACE(object);
    typename Factory::_var_type factory = served<Factory>(object);
    // The two literal -1 values are converted to the IDL parameter types, a 32-bit and a 64-bit
    // signed argument.
    EpDataStore::DataKey_var key = factory->createDataKey(givenStore(), "north", "w", "gr", "svc", "pass", -1, -1);
    const Key *trace = nullptr;
    ASSERT_TRUE(key->key >>= trace);
    // Read from the unsigned fields, -1 is 4294967295 (2^32 - 1) and 18446744073709551615 (2^64 -
    // 1), while the journal below still shows the signed -1 that travelled.
    EXPECT_EQ(4294967295u, trace->traceVersion);
    EXPECT_EQ(18446744073709551615ull, trace->runNumber);

    const auto requests = journalOf(control, object, "createDataKey");
    ASSERT_EQ(1u, requests.size());
    // Every argument in parameter order, each as its IDL type and value.
    const ArgumentList expected = {
        {"store", "EpDataStore::StoreKey given store"},
        {"projectName", "string north"},
        {"wellId", "string w"},
        {"traceName", "string gr"},
        {"serviceName", "string svc"},
        {"logPass", "string pass"},
        {"traceVersion", "long -1"},
        {"runNumber", "long long -1"},
    };
    EXPECT_EQ(expected, argumentList(requests[0]));
}

TEST_F(AdapterTestbedTest, ALogTraceKeyTravelsSignedAndIsReadUnsigned)
{
    expectLogTraceOfMinusOnes<Ow2003::WellLogTraceStoreFactory, Ow2003::WellLogTraceKey>(
        control_.in(), "Ow2003.WellLogTraceStoreFactory");
    expectLogTraceOfMinusOnes<Ow98_5::WellLogTraceStoreFactory, Ow98_5::WellLogTraceKey>(
        control_.in(), "Ow98_5.WellLogTraceStoreFactory");
}

TEST_F(AdapterTestbedTest, AStorageTypeAndWideNumbersAreJournaledWithTheirTypes)
{
    Svx10::PostStack3dGrid3dMeasureStoreFactory_var measures =
        object<Svx10::PostStack3dGrid3dMeasureStoreFactory>("Svx10.PostStack3dGrid3dMeasureStoreFactory");
    EpDataStore::DataKey_var key = measures->createDataKey(givenStore(), "", "s", "v", EpiSeismic::BRICK_STORAGE, "a");
    Gf4_0::TargetStoreFactory_var targets = object<Gf4_0::TargetStoreFactory>("Gf4_0.TargetStoreFactory");
    // Reassigning the _var frees the first key before it takes the second.
    key = targets->createDataKey(givenStore(), "north", least);

    // The enum argument is journaled by its numeric value, and the empty project name as the type
    // name with nothing after the space.
    const ArgumentList measure = {
        {"store", "EpDataStore::StoreKey given store"},
        {"projectName", "string "},
        {"surveyName", "string s"},
        {"volumeName", "string v"},
        {"volumeType", "EpiSeismic::VolumeStorageType 2"},
        {"attributeType", "string a"},
    };
    // at(0) throws rather than reading past an empty journal when no request was recorded.
    EXPECT_EQ(
        measure,
        argumentList(journalOf(control_.in(), "Svx10.PostStack3dGrid3dMeasureStoreFactory", "createDataKey").at(0)));
    const ArgumentList target = {
        {"store", "EpDataStore::StoreKey given store"},
        {"projectName", "string north"},
        {"targetId", "long long -9223372036854775808"},
    };
    // The least long long is journaled in full, sign included.
    EXPECT_EQ(target, argumentList(journalOf(control_.in(), "Gf4_0.TargetStoreFactory", "createDataKey").at(0)));
}

// ---- Store keys ----

struct StoreKeyCase {
    const char *name;
    std::function<EpDataStore::StoreKey *()> call;
    std::function<void(const CORBA::Any &)> check; // the key's key
    const char *storeName;
};

template <class Interface, class ProjectKey>
StoreKeyCase storeKey(const char *object, ProjectKey expected, const char *storeName)
{
    // createStoreKey takes no arguments, so only the object name is captured.
    return {object,
            [object] {
                typename Interface::_var_type factory = served<Interface>(object);
                return factory->createStoreKey();
            },
            [expected](const CORBA::Any &key) {
                const ProjectKey *got = nullptr;
                ASSERT_TRUE(key >>= got);
                EXPECT_TRUE(sameBytes(expected, *got));
            },
            storeName};
}

// One factory per module, each answering with its module's project key and a store name of its
// own.
const StoreKeyCase storeKeys[] = {
    storeKey<Finder90::WellPickStoreFactory>("Finder90.WellPickStoreFactory", Finder90::ProjectKey{"Finder90 project"},
                                             "Finder90 store"),
    storeKey<Gf3_8::TargetStoreFactory>("Gf3_8.TargetStoreFactory", Gf3_8::ProjectKey{"Gf3_8 project"}, "Gf3_8 store"),
    storeKey<Gf3_8Merge::Merge>("Gf3_8Merge.Merge", Gf3_8::ProjectKey{"Gf3_8Merge project"}, "Gf3_8Merge store"),
    storeKey<Gf4_0::WellBoreSectionStoreFactory>("Gf4_0.WellBoreSectionStoreFactory",
                                                 Gf4_0::ProjectKey{"Gf4_0 project"}, "Gf4_0 store"),
    storeKey<Gf4_0Merge::Merge>("Gf4_0Merge.Merge", Gf4_0::ProjectKey{"Gf4_0Merge project"}, "Gf4_0Merge store"),
    storeKey<Ow2003::ProjectStoreFactory>("Ow2003.ProjectStoreFactory", Ow2003::ProjectKey{"Ow2003 project"},
                                          "Ow2003 store"),
    storeKey<Ow98_5::WellStoreFactory>("Ow98_5.WellStoreFactory", Ow98_5::ProjectKey{"Ow98_5 project"}, "Ow98_5 store"),
    storeKey<Svx10::PostStack2dGrid1dMeasureStoreFactory>("Svx10.PostStack2dGrid1dMeasureStoreFactory",
                                                          Svx10::ProjectKey{"Svx10 project"}, "Svx10 store"),
    storeKey<Svx20::BrickVolumeStoreFactory>("Svx20.BrickVolumeStoreFactory", Svx20::ProjectKey{"Svx20 project"},
                                             "Svx20 store"),
};

class AdapterStoreKeyTest : public qvl_idl_test::IdlTest, public testing::WithParamInterface<StoreKeyCase> {};

TEST_P(AdapterStoreKeyTest, TheStoreKeyNamesTheFactoryAndHoldsTheProject)
{
    const StoreKeyCase &c = GetParam();
    EpDataStore::StoreKey_var key = c.call();
    EXPECT_STREQ(c.storeName, key->name.in());
    EXPECT_EQ(repositoryIdOf(c.name), key->factoryType.in());
    c.check(key->key);
    const auto requests = journalOf(control_.in(), c.name, "createStoreKey");
    ASSERT_EQ(1u, requests.size());
    // The journal records the request with an empty argument list.
    EXPECT_EQ(0u, requests[0].arguments.length());
}

INSTANTIATE_TEST_SUITE_P(Factories, AdapterStoreKeyTest, testing::ValuesIn(storeKeys), objectCaseName<StoreKeyCase>);

// ---- Merges and interpreters ----

TEST_F(AdapterTestbedTest, MergesJournalTheirTextAndFlag)
{
    Gf3_8Merge::Merge_var old = object<Gf3_8Merge::Merge>("Gf3_8Merge.Merge");
    old->setupMerge("");
    // The flags are journaled by numeric value: as the expectations below show, QVL_MERGE_DEFAULT
    // of Gf3_8Merge as 2 and QVL_MERGE_IF_MODIFIED of Gf4_0Merge as 0.
    old->invokeMerge("nightly", Gf3_8Merge::Merge::QVL_MERGE_DEFAULT);
    Gf4_0Merge::Merge_var current = object<Gf4_0Merge::Merge>("Gf4_0Merge.Merge");
    current->invokeMerge("weekly", Gf4_0Merge::Merge::QVL_MERGE_IF_MODIFIED);

    // An empty text appears as the type name followed by one space.
    EXPECT_EQ((ArgumentList{{"text", "string "}}),
              argumentList(journalOf(control_.in(), "Gf3_8Merge.Merge", "setupMerge").at(0)));
    EXPECT_EQ((ArgumentList{{"text", "string nightly"}, {"flag", "Gf3_8Merge::Merge::MergeFlag 2"}}),
              argumentList(journalOf(control_.in(), "Gf3_8Merge.Merge", "invokeMerge").at(0)));
    EXPECT_EQ((ArgumentList{{"text", "string weekly"}, {"flag", "Gf4_0Merge::Merge::MergeFlag 0"}}),
              argumentList(journalOf(control_.in(), "Gf4_0Merge.Merge", "invokeMerge").at(0)));
}

template <class Store, class Key>
std::vector<std::string> userInterpreters(const char *object, Key key)
{
    // Wraps the given key in a data key built on givenStore, asks the store for its user
    // interpreters and returns the names as plain strings.
    typename Store::_var_type store = served<Store>(object);
    EpDataStore::DataKey dataKey;
    dataKey.store = givenStore();
    dataKey.factoryType = "factory";
    dataKey.key <<= key;
    DosTypes::StringSeq_var names = store->getUserInterpreters(dataKey);
    return qvl_idl_test::texts(names.in());
}

TEST_F(AdapterTestbedTest, InterpreterLookupsAnswerByTheKeysProject)
{
    using Names = std::vector<std::string>;
    EXPECT_EQ((Names{"ann", "bob"}),
              (userInterpreters<Ow2003::ProjectStore>("Ow2003.ProjectStore", Ow2003::ProjectKey{"north"})));
    // Ow98_5 answers by the project in a well key: north gives the same two names.
    EXPECT_EQ((Names{"ann", "bob"}),
              (userInterpreters<Ow98_5::ProjectStore>("Ow98_5.ProjectStore", Ow98_5::WellKey{"north", "w"})));
    // A project the store does not know gives an empty list, not an exception.
    EXPECT_EQ(Names{}, (userInterpreters<Ow2003::ProjectStore>("Ow2003.ProjectStore", Ow2003::ProjectKey{"south"})));
    // The other store's key of the same shape names no project here.
    EXPECT_EQ(Names{}, (userInterpreters<Ow98_5::ProjectStore>("Ow98_5.ProjectStore", Ow2003::ProjectKey{"north"})));

    Ow2003::ProjectStore_var store = object<Ow2003::ProjectStore>("Ow2003.ProjectStore");
    // A nil session is accepted and journaled as nil.
    CORBA::String_var interpreter = store->getProjectInterpreter("north", EpSession::Session::_nil());
    EXPECT_STREQ("carla", interpreter.in());
    // An empty project name gives an empty interpreter.
    interpreter = store->getProjectInterpreter("", EpSession::Session::_nil());
    EXPECT_STREQ("", interpreter.in());
    EXPECT_EQ((ArgumentList{{"projectName", "string north"}, {"requester", "EpSession::Session nil"}}),
              argumentList(journalOf(control_.in(), "Ow2003.ProjectStore", "getProjectInterpreter").at(0)));
}

// ---- Logins ----

// The testbed's log, where nothing secret may appear.
std::string testbedLog()
{
    // Without QVL_TESTBED_DIR, or when the file cannot be opened, this returns an empty string,
    // and the log checks below then find nothing and pass.
    const char *directory = std::getenv("QVL_TESTBED_DIR");
    if (!directory)
        return std::string();
    std::ifstream in(std::string(directory) + "/testbed.log");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(AdapterTestbedTest, ALoginIsValidOnlyAsHandedOverAndIsNeverWrittenDown)
{
    // Made up here, so that nothing but this test can know them.
    const std::string login = "login-" + std::to_string(std::rand() % 100000) + "-q7";
    // Both credentials are built at run time, so neither appears as a literal in the test's
    // sources.
    const std::string password = "pw-" + std::to_string(std::rand() % 100000) + "-z3!";
    Finder90::ProjectStore_var finder = object<Finder90::ProjectStore>("Finder90.ProjectStore");
    Gf3_8::ProjectStore_var older = object<Gf3_8::ProjectStore>("Gf3_8.ProjectStore");
    Gf4_0::ProjectStore_var newer = object<Gf4_0::ProjectStore>("Gf4_0.ProjectStore");
    // Before acceptLogin, no pair is valid.
    EXPECT_FALSE(finder->isValidLogin(login.c_str(), password.c_str()));

    // Only the Finder90 and Gf4_0 project stores accept the pair. Gf3_8 is never given it, so
    // older refuses it below.
    control_->acceptLogin("Finder90.ProjectStore", login.c_str(), password.c_str());
    control_->acceptLogin("Gf4_0.ProjectStore", login.c_str(), password.c_str());
    EXPECT_TRUE(finder->isValidLogin(login.c_str(), password.c_str()));
    EXPECT_TRUE(newer->isValidLogin(login.c_str(), password.c_str()));
    // A changed password, swapped fields and empty texts are all refused.
    EXPECT_FALSE(finder->isValidLogin(login.c_str(), (password + "x").c_str()));
    EXPECT_FALSE(finder->isValidLogin(password.c_str(), login.c_str()));
    EXPECT_FALSE(finder->isValidLogin("", ""));
    EXPECT_FALSE(older->isValidLogin(login.c_str(), password.c_str()));
    // acceptLogin on a name the fixture does not serve raises UnknownObject.
    EXPECT_THROW(control_->acceptLogin("nobody", login.c_str(), password.c_str()), QvlTestbed::UnknownObject);

    const auto requests = journalOf(control_.in(), "Finder90.ProjectStore", "isValidLogin");
    // Five isValidLogin calls went to finder: one before acceptance and four after it.
    ASSERT_EQ(5u, requests.size());
    // The journal gives each credential's type only, with no value after it.
    EXPECT_EQ((ArgumentList{{"login", "string"}, {"password", "string"}}), argumentList(requests[0]));
    // journalMentions searches the journal, which must name neither credential.
    EXPECT_FALSE(journalMentions(login));
    EXPECT_FALSE(journalMentions(password));
    const std::string log = testbedLog();
    EXPECT_EQ(std::string::npos, log.find(login));
    EXPECT_EQ(std::string::npos, log.find(password));

    // A reload forgets them.
    control_->reloadFixture();
    // After reloadFixture the pair accepted above is no longer valid.
    EXPECT_FALSE(finder->isValidLogin(login.c_str(), password.c_str()));
}

// ---- Exceptions ----

using qvl_idl_test::ExceptionCase;
using qvl_idl_test::holding;
using qvl_idl_test::is;
using qvl_idl_test::reason;

// A store exception with all four members set.
EpDataStore::StoreException storeFailure()
{
    // All four members are set, so expectStoreFailure can check that each one arrives.
    EpDataStore::StoreException error;
    error.reason = "store down";
    error.detail = "no connection";
    // dataStore holds a live reference, which the receiver compares with the object the fixture
    // serves.
    error.dataStore = served<EpDataStore::Store>("Finder90.WellStore");
    error.key.store = givenStore();
    error.key.factoryType = "factory";
    // The key's any holds a Finder90 well key, which expectStoreFailure reads back.
    error.key.key <<= Finder90::WellKey{"north", "w"};
    return error;
}

void expectStoreFailure(const EpDataStore::StoreException &e)
{
    EXPECT_STREQ("store down", e.reason.in());
    EXPECT_STREQ("no connection", e.detail.in());
    EpDataStore::Store_var store = served<EpDataStore::Store>("Finder90.WellStore");
    ASSERT_FALSE(CORBA::is_nil(e.dataStore.in()));
    // The arriving reference is a new proxy, so identity is checked with _is_equivalent, not by
    // pointer.
    EXPECT_TRUE(e.dataStore->_is_equivalent(store.in()));
    EXPECT_STREQ("given store", e.key.store.name.in());
    const Finder90::WellKey *well = nullptr;
    ASSERT_TRUE(e.key.key >>= well);
    EXPECT_STREQ("w", well->wellId.in());
}

EpTypes::BadArgumentsException badArguments()
{
    // A bad-arguments exception with only its reason set, checked by reason on arrival.
    return EpTypes::BadArgumentsException("no such project");
}

template <class Interface>
typename Interface::_var_type the(const char *object)
{
    // Returns a _var, so a reference made inside a case's lambda is freed at the end of the call's
    // full expression.
    return served<Interface>(object);
}

// Each case names the fixture object and operation, the exception it holds, the call, and how the
// exception must arrive: typed, with its members or reason checked, or as CORBA::UNKNOWN. For
// example, a store exception from Finder90's isValidLogin arrives typed, while a bad-arguments
// exception from Gf3_8's arrives as UNKNOWN.
const ExceptionCase exceptions[] = {
    {"Finder90LoginStoreException", "Finder90.ProjectStore", "isValidLogin", holding(storeFailure),
     [] { the<Finder90::ProjectStore>("Finder90.ProjectStore")->isValidLogin("a", "b"); },
     is<EpDataStore::StoreException>(expectStoreFailure)},
    {"Gf3_8LoginOtherException", "Gf3_8.ProjectStore", "isValidLogin", holding(badArguments),
     [] { the<Gf3_8::ProjectStore>("Gf3_8.ProjectStore")->isValidLogin("a", "b"); }, is<CORBA::UNKNOWN>()},
    {"Gf4_0DataKeyStoreException", "Gf4_0.WellStoreFactory", "createDataKey", holding(storeFailure),
     [] {
         // The result is held in a _var, so if the call does return, its key is freed.
         EpDataStore::DataKey_var key =
             the<Gf4_0::WellStoreFactory>("Gf4_0.WellStoreFactory")->createDataKey(givenStore(), "n", 1);
     },
     is<CORBA::UNKNOWN>()},
    {"Finder90StoreKeyStoreException", "Finder90.WellStoreFactory", "createStoreKey", holding(storeFailure),
     [] {
         EpDataStore::StoreKey_var key = the<Finder90::WellStoreFactory>("Finder90.WellStoreFactory")->createStoreKey();
     },
     is<CORBA::UNKNOWN>()},
    {"Svx10ProjectStoreKeyBadArguments", "Svx10.ProjectStoreFactory", "createStoreKey", holding(badArguments),
     [] {
         EpDataStore::StoreKey_var key = the<Svx10::ProjectStoreFactory>("Svx10.ProjectStoreFactory")->createStoreKey();
     },
     reason<EpTypes::BadArgumentsException>("no such project")},
    {"Svx10PostStack3dStoreKeyBadArguments", "Svx10.PostStack3dStoreFactory", "createStoreKey", holding(badArguments),
     [] {
         EpDataStore::StoreKey_var key =
             the<Svx10::PostStack3dStoreFactory>("Svx10.PostStack3dStoreFactory")->createStoreKey();
     },
     is<CORBA::UNKNOWN>()},
    {"Svx10PostStack3dDataKeyBadArguments", "Svx10.PostStack3dStoreFactory", "createDataKey", holding(badArguments),
     [] {
         EpDataStore::DataKey_var key = the<Svx10::PostStack3dStoreFactory>("Svx10.PostStack3dStoreFactory")
                                            ->createDataKey(givenStore(), "p", "s", "v", EpiSeismic::TRACE_STORAGE);
     },
     reason<EpTypes::BadArgumentsException>("no such project")},
    {"Svx10DataKeyStoreException", "Svx10.ProjectStoreFactory", "createDataKey", holding(storeFailure),
     [] {
         EpDataStore::DataKey_var key =
             the<Svx10::ProjectStoreFactory>("Svx10.ProjectStoreFactory")->createDataKey(givenStore(), "p");
     },
     is<CORBA::UNKNOWN>()},
    {"Svx20LineGeometrySetStoreKeyBadArguments", "Svx20.LineGeometry2dSetStoreFactory", "createStoreKey",
     holding(badArguments),
     [] {
         EpDataStore::StoreKey_var key =
             the<Svx20::LineGeometry2dSetStoreFactory>("Svx20.LineGeometry2dSetStoreFactory")->createStoreKey();
     },
     reason<EpTypes::BadArgumentsException>("no such project")},
    {"Svx20BrickVolumeStoreKeyBadArguments", "Svx20.BrickVolumeStoreFactory", "createStoreKey", holding(badArguments),
     [] {
         EpDataStore::StoreKey_var key =
             the<Svx20::BrickVolumeStoreFactory>("Svx20.BrickVolumeStoreFactory")->createStoreKey();
     },
     is<CORBA::UNKNOWN>()},
    {"Svx20BrickVolumeDataKeyBadArguments", "Svx20.BrickVolumeStoreFactory", "createDataKey", holding(badArguments),
     [] {
         EpDataStore::DataKey_var key =
             the<Svx20::BrickVolumeStoreFactory>("Svx20.BrickVolumeStoreFactory")->createDataKey(givenStore(), "b");
     },
     reason<EpTypes::BadArgumentsException>("no such project")},
    {"Gf3_8SetupMergeLoaderLock", "Gf3_8Merge.Merge", "setupMerge",
     holding([] { return Gf3_8Merge::Merge::LoaderLockException("loader busy"); }),
     [] { the<Gf3_8Merge::Merge>("Gf3_8Merge.Merge")->setupMerge("x"); },
     reason<Gf3_8Merge::Merge::LoaderLockException>("loader busy")},
    {"Gf3_8InvokeMergeLoaderLock", "Gf3_8Merge.Merge", "invokeMerge",
     holding([] { return Gf3_8Merge::Merge::LoaderLockException("loader busy"); }),
     [] { the<Gf3_8Merge::Merge>("Gf3_8Merge.Merge")->invokeMerge("x", Gf3_8Merge::Merge::QVL_SKIP_IF_MODIFIED); },
     is<CORBA::UNKNOWN>()},
    {"Gf3_8InvokeMergeOtherModulesFailure", "Gf3_8Merge.Merge", "invokeMerge",
     holding([] { return Gf4_0Merge::Merge::MergeFailedException("failed"); }),
     [] { the<Gf3_8Merge::Merge>("Gf3_8Merge.Merge")->invokeMerge("x", Gf3_8Merge::Merge::QVL_MERGE_DEFAULT); },
     is<CORBA::UNKNOWN>()},
    {"Gf3_8InvokeMergeStoreException", "Gf3_8Merge.Merge", "invokeMerge", holding(storeFailure),
     [] { the<Gf3_8Merge::Merge>("Gf3_8Merge.Merge")->invokeMerge("x", Gf3_8Merge::Merge::QVL_MERGE_DEFAULT); },
     is<EpDataStore::StoreException>(expectStoreFailure)},
    {"Gf4_0InvokeMergeFailure", "Gf4_0Merge.Merge", "invokeMerge",
     holding([] { return Gf4_0Merge::Merge::MergeFailedException("failed"); }),
     [] { the<Gf4_0Merge::Merge>("Gf4_0Merge.Merge")->invokeMerge("x", Gf4_0Merge::Merge::QVL_MERGE_DEFAULT); },
     reason<Gf4_0Merge::Merge::MergeFailedException>("failed")},
    {"Gf4_0SetupMergeHighwaterMark", "Gf4_0Merge.Merge", "setupMerge",
     holding([] { return Gf4_0Merge::Merge::HighwaterMarkException("high water"); }),
     [] { the<Gf4_0Merge::Merge>("Gf4_0Merge.Merge")->setupMerge("x"); },
     reason<Gf4_0Merge::Merge::HighwaterMarkException>("high water")},
    {"Gf4_0SetupMergeFailure", "Gf4_0Merge.Merge", "setupMerge",
     holding([] { return Gf4_0Merge::Merge::MergeFailedException("failed"); }),
     [] { the<Gf4_0Merge::Merge>("Gf4_0Merge.Merge")->setupMerge("x"); }, is<CORBA::UNKNOWN>()},
    {"Ow2003UserInterpretersStoreException", "Ow2003.ProjectStore", "getUserInterpreters", holding(storeFailure),
     [] { userInterpreters<Ow2003::ProjectStore>("Ow2003.ProjectStore", Ow2003::ProjectKey{"north"}); },
     is<EpDataStore::StoreException>(expectStoreFailure)},
    {"Ow98_5ProjectInterpreterOtherException", "Ow98_5.ProjectStore", "getProjectInterpreter", holding(badArguments),
     [] {
         CORBA::String_var name = the<Ow98_5::ProjectStore>("Ow98_5.ProjectStore")
                                      ->getProjectInterpreter("north", EpSession::Session::_nil());
     },
     is<CORBA::UNKNOWN>()},
};

class AdapterExceptionTest : public qvl_idl_test::ExceptionCaseTest<> {};

TEST_P(AdapterExceptionTest, ArrivesAsTheRaisesListSays)
{
    expectArrival();
}

INSTANTIATE_TEST_SUITE_P(Adapters, AdapterExceptionTest, testing::ValuesIn(exceptions),
                         qvl_idl_test::caseName<ExceptionCase>);

TEST_F(AdapterTestbedTest, AKilledServiceGivesItsSystemExceptionUnchanged)
{
    Gf3_8Merge::Merge_var merge = object<Gf3_8Merge::Merge>("Gf3_8Merge.Merge");
    Svx20::BrickVolumeStoreFactory_var bricks = object<Svx20::BrickVolumeStoreFactory>("Svx20.BrickVolumeStoreFactory");
    control_->killObject("Gf3_8Merge.Merge");
    control_->killObject("Svx20.BrickVolumeStoreFactory");
    // A dead object's OBJECT_NOT_EXIST reaches the caller as that same system exception, not as
    // UNKNOWN.
    EXPECT_THROW(merge->setupMerge("x"), CORBA::OBJECT_NOT_EXIST);
    // Declaring the _var inside EXPECT_THROW gives it a scope, so a returned key would still be
    // freed.
    EXPECT_THROW(EpDataStore::StoreKey_var key = bricks->createStoreKey(), CORBA::OBJECT_NOT_EXIST);
    EXPECT_THROW(EpDataStore::DataKey_var key = bricks->createDataKey(givenStore(), "b"), CORBA::OBJECT_NOT_EXIST);
}

// ---- Narrowing ----

// The same object under a reference that carries another type ID: what a
// peer hands out when it holds the object as one of its bases. The type ID
// is the first member of the stringified reference's encapsulation.
CORBA::Object_ptr retyped(CORBA::Object_ptr object, const std::string &typeId)
{
    CORBA::ORB_ptr orb = qvl_testbed_client::orb();
    CORBA::String_var text = orb->object_to_string(object);
    // Drops the IOR: prefix; what remains is the hex of a CDR encapsulation.
    const std::string hex = text.in() + 4; // after "IOR:"
    std::vector<unsigned char> bytes;
    // Two hex digits per byte; an odd last digit is ignored.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    // The first octet gives the byte order, with bit 0 set meaning little-endian. The next three
    // bytes are padding, so the type ID's length sits at offset 4.
    const bool little = bytes.at(0) & 1;
    const auto readLength = [&](std::size_t at) {
        CORBA::ULong value = 0;
        for (int i = 0; i < 4; ++i)
            value |= CORBA::ULong(bytes.at(at + (little ? i : 3 - i))) << (8 * i);
        return value;
    };
    // Offset just past the old type ID, rounded up to 4: an ID of 32 characters has length 33 with
    // its NUL, ends at 8 + 33 = 41 and is padded to 44.
    const std::size_t rest = (8 + readLength(4) + 3) / 4 * 4;
    // Keeps the byte-order octet and its padding.
    std::vector<unsigned char> out(bytes.begin(), bytes.begin() + 4);
    const CORBA::ULong length = static_cast<CORBA::ULong>(typeId.size() + 1);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(length >> (8 * (little ? i : 3 - i))));
    out.insert(out.end(), typeId.begin(), typeId.end());
    out.push_back(0);
    // Pads to a multiple of 4, so the copied profiles start as aligned as they were; their
    // alignment is counted from the encapsulation's start.
    while (out.size() % 4 != 0)
        out.push_back(0);
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(rest), bytes.end());
    std::string ior = "IOR:";
    static const char digits[] = "0123456789abcdef";
    // Back to lowercase hex after the IOR: prefix, the form string_to_object reads.
    for (unsigned char byte : out) {
        ior += digits[byte >> 4];
        ior += digits[byte & 15];
    }
    return orb->string_to_object(ior.c_str());
}

struct NarrowCase {
    const char *name;
    const char *object;
    const char *carried;                            // the type ID the reference carries; null: the object's own
    std::function<bool(CORBA::Object_ptr)> narrows; // true: a reference that is not nil
    const char *asked;                              // the repository ID an _is_a asks; null: none is sent
    // The result narrows must give for the case to pass.
    bool found;
};

template <class Interface>
std::function<bool(CORBA::Object_ptr)> narrowsTo()
{
    return [](CORBA::Object_ptr object) {
        // The _var releases the narrowed reference; only whether it is nil is kept.
        typename Interface::_var_type narrowed = Interface::_narrow(object);
        return !CORBA::is_nil(narrowed.in());
    };
}

// The table expects three patterns. Narrowing to the carried type or one of its bases sends no
// request, so asked is null. Narrowing to an unrelated interface sends one _is_a and yields nil. A
// reference retyped to a base needs an _is_a for the derived ID, which the server answers yes, and
// a call through the result then proves it works.
const NarrowCase narrowings[] = {
    {"MergeToItsBases", "Gf3_8Merge.Merge", nullptr,
     [](CORBA::Object_ptr object) {
         // && stops at the first narrowing that yields nil, so the result is true only if all four
         // succeed.
         return narrowsTo<Gf3_8Merge::Merge>()(object) && narrowsTo<Gf3_8::ProjectStoreFactory>()(object) &&
                narrowsTo<EpiProject::ProjectStoreFactory>()(object) && narrowsTo<EpDataStore::StoreFactory>()(object);
     },
     nullptr, true},
    {"Gf4_0MergeToItsBases", "Gf4_0Merge.Merge", nullptr,
     [](CORBA::Object_ptr object) {
         return narrowsTo<Gf4_0::ProjectStoreFactory>()(object) && narrowsTo<EpiProject::ProjectStoreFactory>()(object);
     },
     nullptr, true},
    {"BrickVolumeToItsBases", "Svx20.BrickVolumeStoreFactory", nullptr,
     [](CORBA::Object_ptr object) {
         return narrowsTo<Svx20::PostStack3dStoreFactory>()(object) &&
                narrowsTo<EpiSeismic::PostStack3dStoreFactory>()(object) &&
                narrowsTo<EpDataStore::StoreFactory>()(object);
     },
     nullptr, true},
    {"LogTraceStoreToItsBases", "Ow98_5.WellLogTraceStore", nullptr,
     [](CORBA::Object_ptr object) {
         return narrowsTo<Ow98_5::WellLogTraceStore>()(object) && narrowsTo<EpiWell::WellLogTraceStore>()(object) &&
                narrowsTo<EpEntity::EntityStore>()(object) && narrowsTo<EpDataStore::Store>()(object);
     },
     nullptr, true},
    {"PickStoreToItsBases", "Finder90.WellPickStore", nullptr, narrowsTo<EpiWell::WellPickStore>(), nullptr, true},
    {"PathStoreToItsBases", "Gf4_0.WellBorePathStore", nullptr, narrowsTo<EpiDrilling::WellBorePathStore>(), nullptr,
     true},
    {"Grid3dFactoryToGridFactory", "Svx10.PostStack3dGrid3dStoreFactory", nullptr,
     narrowsTo<EpSampledData::GridStoreFactory>(), nullptr, true},
    {"Grid3dFactoryToNoBase", "Svx10.PostStack3dGrid3dStoreFactory", nullptr,
     narrowsTo<EpiSeismic::PostStack3dStoreFactory>(), "IDL:qvl.org/EpiSeismic/PostStack3dStoreFactory:1.0", false},
    {"Gf4_0WellStoreToGf3_8", "Gf4_0.WellStore", nullptr, narrowsTo<Gf3_8::WellStore>(),
     "IDL:qvl.org/Gf3_8/WellStore:1.0", false},
    {"Gf3_8WellStoreToFinder90", "Gf3_8.WellStore", nullptr, narrowsTo<Finder90::WellStore>(),
     "IDL:qvl.org/Finder90/WellStore:1.0", false},
    {"Ow98_5WellStoreToOw2003", "Ow98_5.WellStore", nullptr, narrowsTo<Ow2003::WellStore>(),
     "IDL:qvl.org/Ow2003/WellStore:1.0", false},
    {"Svx20FactoryToSvx10", "Svx20.PostStack3dStoreFactory", nullptr, narrowsTo<Svx10::PostStack3dStoreFactory>(),
     "IDL:qvl.org/Svx10/PostStack3dStoreFactory:1.0", false},
    {"Gf3_8MergeToGf4_0Merge", "Gf3_8Merge.Merge", nullptr, narrowsTo<Gf4_0Merge::Merge>(),
     "IDL:qvl.org/Gf4_0Merge/Merge:1.0", false},
    {"ProjectFactoryToMerge", "Gf3_8.ProjectStoreFactory", nullptr, narrowsTo<Gf3_8Merge::Merge>(),
     "IDL:qvl.org/Gf3_8Merge/Merge:1.0", false},
    {"PostStack3dToBrickVolume", "Svx20.PostStack3dStoreFactory", nullptr, narrowsTo<Svx20::BrickVolumeStoreFactory>(),
     "IDL:qvl.org/Svx20/BrickVolumeStoreFactory:1.0", false},
    {"BaseTypedMerge", "Gf3_8Merge.Merge", "IDL:qvl.org/Gf3_8/ProjectStoreFactory:1.0",
     [](CORBA::Object_ptr object) {
         Gf3_8Merge::Merge_var merge = Gf3_8Merge::Merge::_narrow(object);
         if (CORBA::is_nil(merge.in()))
             return false;
         // A call through the narrowed reference shows that it reaches the real object.
         merge->setupMerge("works");
         return true;
     },
     "IDL:qvl.org/Gf3_8Merge/Merge:1.0", true},
    {"BaseTypedBrickVolume", "Svx20.BrickVolumeStoreFactory", "IDL:qvl.org/Svx20/PostStack3dStoreFactory:1.0",
     [](CORBA::Object_ptr object) {
         Svx20::BrickVolumeStoreFactory_var bricks = Svx20::BrickVolumeStoreFactory::_narrow(object);
         if (CORBA::is_nil(bricks.in()))
             return false;
         EpDataStore::StoreKey_var key = bricks->createStoreKey();
         return true;
     },
     "IDL:qvl.org/Svx20/BrickVolumeStoreFactory:1.0", true},
    {"BaseTypedLoginStore", "Gf4_0.ProjectStore", "IDL:qvl.org/EpiProject/ProjectStore:1.0",
     [](CORBA::Object_ptr object) {
         Gf4_0::ProjectStore_var store = Gf4_0::ProjectStore::_narrow(object);
         // The login is refused because no pair was accepted, so true here also means the narrowed
         // reference answered.
         return !CORBA::is_nil(store.in()) && !store->isValidLogin("a", "b");
     },
     "IDL:qvl.org/Gf4_0/ProjectStore:1.0", true},
};

class AdapterNarrowTest : public qvl_idl_test::IdlTest, public testing::WithParamInterface<NarrowCase> {};

TEST_P(AdapterNarrowTest, NarrowsAsTheJournalShows)
{
    const NarrowCase &c = GetParam();
    // The object under its own type ID, replaced by a base's ID when the case names one.
    CORBA::Object_var plain = control_->objectNamed(c.object);
    if (c.carried)
        plain = retyped(plain.in(), c.carried);
    EXPECT_EQ(c.found, c.narrows(plain.in()));

    // Only _is_a requests to this object count; a narrowing decided locally leaves none.
    const auto asked = journalOf(control_.in(), c.object, "_is_a");
    if (!c.asked) {
        EXPECT_TRUE(asked.empty());
        return;
    }
    // Exactly one _is_a, asking for the case's repository ID.
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ((ArgumentList{{"repositoryId", c.asked}}), argumentList(asked[0]));
}

INSTANTIATE_TEST_SUITE_P(Adapters, AdapterNarrowTest, testing::ValuesIn(narrowings),
                         qvl_idl_test::caseName<NarrowCase>);

TEST_F(AdapterTestbedTest, ANilReferenceNarrowsToNilAndSendsNothing)
{
    CORBA::Object_var nil = CORBA::Object::_nil();
    // Each temporary _var releases its nil result at once.
    EXPECT_TRUE(CORBA::is_nil(Finder90::WellPickStore_var(Finder90::WellPickStore::_narrow(nil.in())).in()));
    EXPECT_TRUE(CORBA::is_nil(Gf3_8Merge::Merge_var(Gf3_8Merge::Merge::_narrow(nil.in())).in()));
    EXPECT_TRUE(
        CORBA::is_nil(Svx20::BrickVolumeStoreFactory_var(Svx20::BrickVolumeStoreFactory::_narrow(nil.in())).in()));
    EXPECT_TRUE(CORBA::is_nil(Ow98_5::ProjectStore_var(Ow98_5::ProjectStore::_narrow(nil.in())).in()));
    // Narrowing nil sends no request, so the journal must hold none.
    QvlTestbed::RequestSeq_var journal = control_->journal();
    EXPECT_EQ(0u, journal->length());
}

} // namespace adapter_testbed_test
} // namespace
