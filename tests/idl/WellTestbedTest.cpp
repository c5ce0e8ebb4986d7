// The EpiWell and EpiDrilling stubs against the testbed's well servants
// (well_fixture.json): one round trip per interface the wrappers call and
// per probed interface, attributes kept and refused, empty sequences and
// nil references, what the servants compute by the fixture's simple rules,
// a bore list's change events, narrowing, and how the exceptions of a
// reply reach the caller.
#include <CosNotification.hh>
#include <CosNotifyChannelAdmin.hh>
#include <CosNotifyComm.hh>
#include <CosQuery.hh>
#include <EpDataStore.hh>
#include <EpEntity.hh>
#include <EpGeometry.hh>
#include <EpSession.hh>
#include <EpTypes.hh>
#include <EpiDrilling.hh>
#include <EpiWell.hh>

// After the stubs, whose exceptions its tables put into anys (see there).
#include "tests/support/InjectionTable.h"
#include "Quantities.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace qvl_idl_test {
namespace {
namespace well_testbed_test {

// Returns a nil unit. Where a stub call takes a unit to convert into, passing this leaves that
// value in its stored unit, and the journal records the argument as "nil" (see the bore-data
// test).
EpUnitOfMeasureService::Unit_ptr noUnit()
{
    return EpUnitOfMeasureService::Unit::_nil();
}

// Fetches the fixture's coordinate system of that name, typed as a System reference, for calls
// that ask for coordinates in a given system.
EpCoordinateService::System_var system(const char *name)
{
    return served<EpCoordinateService::System>(name);
}

EpSession::Session_var session()
{
    return served<EpSession::Session>("session");
}

EpiWell::Well_var trollWell()
{
    return served<EpiWell::Well>("trollWell");
}

// The defaults pick the fixture's main objects, so bore() is trollBore, trace() is gammaRay and
// list() is producers. Other names pick siblings such as sideBore, sonic or emptyList.
EpiWell::WellBore_var bore(const char *name = "trollBore")
{
    return served<EpiWell::WellBore>(name);
}

EpiWell::WellLogTrace_var trace(const char *name = "gammaRay")
{
    return served<EpiWell::WellLogTrace>(name);
}

EpiWell::WellBoreList_var list(const char *name = "producers")
{
    return served<EpiWell::WellBoreList>(name);
}

// Puts the numbers into the union's double branch. That also sets the discriminator, so even an
// empty list has a chosen branch and can be sent. A null unitName gives a nil measure instead of a
// unit lookup.
EpiTypes::DataQuantities quantities(std::vector<double> values, const char *unitName)
{
    EpiTypes::DataQuantities result;
    result.values.doubleValues(sequenceOf<DosTypes::DoubleSeq>(values));
    // _retn() releases the looked-up reference from its _var, so measure takes it over without a
    // second duplicate.
    result.measure = unitName ? unit(unitName)._retn() : EpUnitOfMeasureService::Unit::_nil();
    return result;
}

// Values whose unions hold no data yet cannot be sent: these hold empty
// sequences of doubles.
EpiWell::WellLogTrace::TraceData noSamples()
{
    EpiWell::WellLogTrace::TraceData data;
    // The index gets an empty double list with no unit. ZMD is only a valid enumerator here; the
    // trace member is left as an empty sequence of runs.
    data.index = quantities({}, nullptr);
    data.ikind = EpiWell::WellLogTrace::ZMD;
    return data;
}

// Sets all five members, because each is a DataQuantities whose union needs a branch before the
// struct can be marshalled.
EpiWell::WellVelocity::WellVelocityData noVelocities()
{
    EpiWell::WellVelocity::WellVelocityData data;
    data.twoWayTime = quantities({}, nullptr);
    data.md = quantities({}, nullptr);
    data.tvd = quantities({}, nullptr);
    data.Vi = quantities({}, nullptr);
    data.Ve = quantities({}, nullptr);
    return data;
}

// Same rule for the five lists of a bore path. The WellBoreStore probe sends this as its reply,
// and the caller expects the md measure to arrive nil because no unit name was given.
EpiWell::WellBore::PathData noStations()
{
    EpiWell::WellBore::PathData data;
    data.xoffset = quantities({}, nullptr);
    data.yoffset = quantities({}, nullptr);
    data.tvd = quantities({}, nullptr);
    data.md = quantities({}, nullptr);
    data.time = quantities({}, nullptr);
    return data;
}

// Here only dip is a DataQuantities. The depth datum, elevation and azimuth axis get a fixed
// enumerator or zero, so every member has a defined value to send.
EpiDrilling::WellBorePath::StationListData noDrillingStations()
{
    EpiDrilling::WellBorePath::StationListData data;
    data.depthDatum = EpiDrilling::UNKNOWN_DRILLING_DEPTH_DATUM;
    data.depthElevation = 0.0;
    data.azimuth.axis = EpCoordinateService::COORD_AXIS_1;
    data.dip = quantities({}, nullptr);
    return data;
}

// Builds a name/value pair whose value goes into the any as a string. The factories and
// setIdentifier receive these as identifiers such as ("UWI", "NO 31/2-9").
CosPropertyService::Property property(const char *name, const char *value)
{
    CosPropertyService::Property result;
    result.property_name = name;
    result.property_value <<= value;
    return result;
}

// Extraction yields a pointer owned by the any; it is copied into a std::string before the any can
// go away. Any non-string content gives the marker "(not a text)", so a type mismatch shows up as
// a failed comparison.
std::string textOf(const CORBA::Any &value)
{
    const char *text = nullptr;
    return (value >>= text) ? text : "(not a text)";
}

// Reads one DataValue as a double from either the float or the double branch; a float such as
// 1850.0f widens exactly. Any other discriminator records a non-fatal gtest failure and returns
// 0.0, so the calling test goes on.
double number(const EpTypes::DataValue &value)
{
    switch (value._d()) {
    case EpTypes::FLOAT_TYPE:
        return value.floatValue();
    case EpTypes::DOUBLE_TYPE:
        return value.doubleValue();
    default:
        ADD_FAILURE() << "a value of data type " << value._d();
        return 0.0;
    }
}

// Flattens a float or double sequence into doubles in order, so an expected list is written once
// whichever data type the servant was asked for. Other types fail non-fatally and give an empty
// vector.
std::vector<double> numbers(const EpTypes::DataSequence &values)
{
    std::vector<double> result;
    if (values._d() == EpTypes::FLOAT_TYPE) {
        for (CORBA::ULong i = 0; i < values.floatValues().length(); ++i)
            result.push_back(values.floatValues()[i]);
    } else if (values._d() == EpTypes::DOUBLE_TYPE) {
        for (CORBA::ULong i = 0; i < values.doubleValues().length(); ++i)
            result.push_back(values.doubleValues()[i]);
    } else {
        ADD_FAILURE() << "values of data type " << values._d();
    }
    return result;
}

// Asks the testbed control for the named object and compares it by _is_equivalent. A nil left is
// checked first, so same() on a nil reply is always false rather than a call on nil.
bool same(CORBA::Object_ptr left, const char *name)
{
    CORBA::Object_var right = qvl_testbed_client::control()->objectNamed(name);
    return !CORBA::is_nil(left) && left->_is_equivalent(right.in());
}

// The data key that store calls and storeFailure use: store "north" of factory type "well", and an
// entity key holding Long 7. The StoreException case reads both back.
EpDataStore::DataKey dataKey()
{
    EpDataStore::DataKey key;
    key.store.name = "north";
    key.store.factoryType = "well";
    key.store.key <<= "north";
    key.factoryType = "well";
    key.key <<= CORBA::Long(7);
    return key;
}

EpDataStore::StoreKey storeKey()
{
    // Only the store part of dataKey, so store-level and entity-level calls name the same store,
    // "north".
    return dataKey().store;
}

// ---- One round trip per interface the wrappers call ----

EpiWell::WellBoreSeq oneBore()
{
    // A one-element sequence holding trollBore. Assigning the released reference lets the element
    // own it.
    EpiWell::WellBoreSeq bores;
    bores.length(1);
    bores[0] = bore()._retn();
    return bores;
}

// Each entry holds a case name, the fixture object, the operation, and a lambda that calls through
// the stub and checks the reply. RoundTripTest runs one entry per instantiated case.
const RoundTrip roundTrips[] = {
    {"Well", "trollWell", "getCountry",
     [] {
         CORBA::String_var country = trollWell()->getCountry();
         EXPECT_STREQ("Norway", country.in());
     }},
    {"WellBore", "trollBore", "getTotalDepth",
     [] {
         // trollBore's total depth is expected as 3000 with the metre unit object as its measure.
         EpiTypes::DataQuantity_var depth = bore()->getTotalDepth();
         EXPECT_EQ(3000.0, number(depth->value));
         EXPECT_TRUE(same(depth->measure.in(), "metre"));
     }},
    {"WellLogTrace", "gammaRay", "getTraceName",
     [] {
         CORBA::String_var name = trace()->getTraceName();
         EXPECT_STREQ("GR", name.in());
     }},
    {"WellPick", "brentPick", "getPickValue",
     [] {
         // The pick is asked for in TWT, but the reply is expected to report MD as its reference,
         // so the reference is not an echo of the argument.
         EpiWell::WellPick::PickValue_var value =
             served<EpiWell::WellPick>("brentPick")->getPickValue(EpiWell::WellPick::TWT);
         EXPECT_EQ(1850.0, number(value->value.value));
         EXPECT_EQ(EpiWell::WellPick::MD, value->reference);
     }},
    {"WellVelocity", "checkshot", "getNumSamples",
     [] { EXPECT_EQ(3u, served<EpiWell::WellVelocity>("checkshot")->getNumSamples()); }},
    {"WellBoreList", "producers", "getName",
     [] {
         CORBA::String_var name = list()->getName();
         EXPECT_STREQ("Producers", name.in());
     }},
    {"NewWellFactory", "newWellFactory", "createWell",
     [] {
         // The factory's reply is expected to be trollWell whatever the name and identifier
         // passed; the check compares only the returned reference.
         EpiWell::Well_var well = served<EpiWell::NewWellFactory>("newWellFactory")
                                      ->createWell(served<EpiProject::Project>("trollProject").in(), "31/2-9",
                                                   property("UWI", "NO 31/2-9"), session().in());
         EXPECT_TRUE(same(well.in(), "trollWell"));
     }},
    {"NewWellFactorySupportsMultiBores", "newWellFactory", "supportsMultiBores",
     [] { EXPECT_TRUE(served<EpiWell::NewWellFactory>("newWellFactory")->supportsMultiBores()); }},
    {"StorelessWellFactory", "storelessWellFactory", "createWell",
     [] {
         // The storeless factory takes no name, only a project, an identifier and a session, and
         // also answers trollWell.
         EpiWell::Well_var well =
             served<EpiWell::StorelessWellFactory>("storelessWellFactory")
                 ->createWell(served<EpiProject::Project>("trollProject").in(), property("UWI", "x"), session().in());
         EXPECT_TRUE(same(well.in(), "trollWell"));
     }},
    {"NewWellBoreFactory", "newBoreFactory", "createBore",
     [] {
         // A bore created on trollWell is expected to come back as the fixture's sideBore
         // reference.
         EpiWell::WellBore_var created = served<EpiWell::NewWellBoreFactory>("newBoreFactory")
                                             ->createBore(trollWell().in(), property("UBI", "T3"), session().in());
         EXPECT_TRUE(same(created.in(), "sideBore"));
     }},
    {"StorelessWellBoreFactory", "storelessBoreFactory", "createBore",
     [] {
         EpiWell::WellBore_var created = served<EpiWell::StorelessWellBoreFactory>("storelessBoreFactory")
                                             ->createBore(trollWell().in(), property("UBI", "T3"), session().in());
         EXPECT_TRUE(same(created.in(), "sideBore"));
     }},
    {"NewWellLogTraceFactory", "newTraceFactory", "createLogTrace",
     [] {
         // The null-value argument is a float DataValue. Calling floatValue chooses that branch,
         // so the union can be sent.
         EpTypes::DataValue null;
         null.floatValue(-999.25f);
         EpiWell::WellLogTrace_var created =
             served<EpiWell::NewWellLogTraceFactory>("newTraceFactory")
                 ->createLogTrace(bore().in(), "GR", "Gamma Ray", "api", noSamples(), null, session().in());
         EXPECT_TRUE(same(created.in(), "gammaRay"));
     }},
    {"NewWellLogTraceFactorySupportsMultiValue", "newTraceFactory", "supportsMultiValue",
     [] { EXPECT_TRUE(served<EpiWell::NewWellLogTraceFactory>("newTraceFactory")->supportsMultiValue()); }},
    {"StorelessWellLogTraceFactory", "storelessTraceFactory", "createLogTrace",
     [] {
         EpTypes::DataValue null;
         null.floatValue(0.0f);
         EpiWell::WellLogTrace_var created =
             served<EpiWell::StorelessWellLogTraceFactory>("storelessTraceFactory")
                 ->createLogTrace(bore().in(), "", "", "", noSamples(), null, session().in());
         EXPECT_TRUE(same(created.in(), "gammaRay"));
     }},
    {"NewWellPickFactory", "newPickFactory", "createPick",
     [] {
         EpiWell::WellPick::PickValue value;
         // A pick at 1900 metres, referenced to measured depth; quantity builds one value with its
         // unit.
         value.value = quantity(1900.0, "metre");
         value.reference = EpiWell::WellPick::MD;
         EpiWell::WellPick_var created =
             served<EpiWell::NewWellPickFactory>("newPickFactory")
                 ->createPick(bore().in(), "Top Ness", "Horizon", "alice", value, session().in());
         EXPECT_TRUE(same(created.in(), "brentPick"));
     }},
    {"NewWellPickFactoryPickTypes", "newPickFactory", "getValidPickTypes",
     [] {
         DosTypes::StringSeq_var types = served<EpiWell::NewWellPickFactory>("newPickFactory")->getValidPickTypes();
         // The comparison is element by element, so the servant must list Horizon before Fault.
         EXPECT_EQ((Names{"Horizon", "Fault"}), texts(types.in()));
     }},
    {"NewWellPickFactoryPickReferences", "newPickFactory", "getValidPickReferences",
     [] {
         EpiWell::WellPick::PickReferenceSeq_var references =
             served<EpiWell::NewWellPickFactory>("newPickFactory")->getValidPickReferences();
         // The assert stops the case before indexing if the servant sent another number of
         // references.
         ASSERT_EQ(2u, references->length());
         EXPECT_EQ(EpiWell::WellPick::MD, references[0]);
         EXPECT_EQ(EpiWell::WellPick::TWT, references[1]);
     }},
    {"StorelessWellPickFactory", "storelessPickFactory", "createPick",
     [] {
         EpiWell::WellPick::PickValue value;
         value.value = quantity(1.0, "second");
         value.reference = EpiWell::WellPick::TWT;
         EpiWell::WellPick_var created = served<EpiWell::StorelessWellPickFactory>("storelessPickFactory")
                                             ->createPick(bore().in(), "a", "b", "c", value, session().in());
         EXPECT_TRUE(same(created.in(), "brentPick"));
     }},
    {"NewWellVelocityFactory", "newVelocityFactory", "createWellVelocity",
     [] {
         // The velocity data are all empty lists; the check is only that the factory answers
         // checkshot.
         EpiWell::WellVelocity_var created =
             served<EpiWell::NewWellVelocityFactory>("newVelocityFactory")
                 ->createWellVelocity(bore().in(), "VSP", "survey", quantity(25.0, "metre"), noVelocities(),
                                      session().in());
         EXPECT_TRUE(same(created.in(), "checkshot"));
     }},
    {"StorelessWellVelocityFactory", "storelessVelocityFactory", "createWellVelocity",
     [] {
         EpiWell::WellVelocity_var created =
             served<EpiWell::StorelessWellVelocityFactory>("storelessVelocityFactory")
                 ->createWellVelocity(bore().in(), "", "", quantity(0.0, "metre"), noVelocities(), session().in());
         EXPECT_TRUE(same(created.in(), "checkshot"));
     }},
    {"NewWellBoreListFactory", "newListFactory", "createWellBoreList",
     [] {
         EpiWell::WellBoreList_var created =
             served<EpiWell::NewWellBoreListFactory>("newListFactory")
                 ->createWellBoreList(served<EpiProject::Project>("trollProject").in(), "Injectors", "Planning",
                                      oneBore(), session().in());
         EXPECT_TRUE(same(created.in(), "producers"));
     }},
    {"StorelessWellBoreListFactory", "storelessListFactory", "createWellBoreList",
     [] {
         // A default-constructed WellBoreSeq has length 0, so this also shows that an empty bore
         // sequence travels as an argument.
         EpiWell::WellBoreList_var created = served<EpiWell::StorelessWellBoreListFactory>("storelessListFactory")
                                                 ->createWellBoreList(served<EpiProject::Project>("trollProject").in(),
                                                                      "", "", EpiWell::WellBoreSeq(), session().in());
         EXPECT_TRUE(same(created.in(), "producers"));
     }},
};

// Adds nothing; the parameter and the round-trip check come from RoundTripTest.
class WellRoundTripTest : public RoundTripTest {};

TEST_P(WellRoundTripTest, ReachesTheServantAndComesBack)
{
    reachesTheServantAndComesBack();
}

// The fourth argument is gtest's name generator; caseName names each case after its entry, so a
// failure shows which interface it was.
INSTANTIATE_TEST_SUITE_P(EveryInterface, WellRoundTripTest, testing::ValuesIn(roundTrips), caseName<RoundTrip>);

// ---- One round trip per probed interface ----

// A default object of the interface answers the reply injected for it.
struct ProbeTrip {
    // The gtest case name, which is also what operator<< prints.
    const char *name;
    // Fixture object that the reply is injected for and whose requests are counted afterwards.
    const char *target;
    // Operation name as sent on the wire. An attribute read is "_get_" plus the attribute name, as
    // in "_get_name".
    const char *operation;
    // Builds the any to inject. It is called while the case runs, so references are looked up then
    // and not while the static table is initialised.
    std::function<CORBA::Any()> reply;
    // Makes the stub call and checks what came back from the injected reply.
    std::function<void()> call;
};

// Lets gtest print a ProbeTrip by its name instead of dumping its bytes when a case fails.
std::ostream &operator<<(std::ostream &out, const ProbeTrip &trip)
{
    return out << trip.name;
}

// Returns a deferred producer, so served() runs only when the case runs. The captured name is a
// pointer; every caller passes a string literal, which outlives the lambda.
template <class Interface>
std::function<CORBA::Any()> referenceTo(const char *name)
{
    return [name] {
        CORBA::Any any;
        any <<= served<Interface>(name)._retn();
        return any;
    };
}

// A default any, holding no value, is the injected reply for operations that return nothing, such
// as setPickValues and setData.
std::function<CORBA::Any()> nothing()
{
    return [] { return CORBA::Any(); };
}

// Same lookup as served(); used for the default objects that answer only with injected replies.
template <class Interface>
typename Interface::_var_type probe(const char *name)
{
    return served<Interface>(name);
}

// A store factory's create operation answers the store it was told to; the
// objects' names are the interface's with the module's prefix.
#define QVL_STORE_FACTORY_TRIP(Module, prefix, Factory, Store, create)                                                 \
    {                                                                                                                  \
#Factory, prefix #Factory, #create, referenceTo<Module::Store>(prefix #Store), [] {                               \
         Module::Store##_var store = probe<Module::Factory>(prefix #Factory)->create(storeKey(), session().in());       \
         EXPECT_TRUE(same(store.in(), prefix #Store));                                                                 \
     }    \
    }

// A store-factory entry such as QVL_STORE_FACTORY_TRIP(EpiWell, "probe", WellStoreFactory,
// WellStore, createWellStore) expands to target "probeWellStoreFactory", operation
// "createWellStore", an injected reference to "probeWellStore", and a call that expects that same
// store back.
const ProbeTrip probeTrips[] = {
    {"WellBoreStore", "probeWellBoreStore", "getPath",
     [] {
         // The reply for getPath is the all-empty PathData; its md measure is nil because
         // quantities was given no unit name.
         CORBA::Any any;
         any <<= noStations();
         return any;
     },
     [] {
         EpiWell::WellBore::PathData_var path = probe<EpiWell::WellBoreStore>("probeWellBoreStore")->getPath(dataKey());
         EXPECT_TRUE(CORBA::is_nil(path->md.measure.in()));
     }},
    {"WellLogTraceStore", "probeWellLogTraceStore", "getLogTraceData",
     [] {
         CORBA::Any any;
         any <<= noSamples();
         return any;
     },
     [] {
         EpiWell::WellLogTrace::TraceData_var data =
             probe<EpiWell::WellLogTraceStore>("probeWellLogTraceStore")->getLogTraceData(dataKey());
         // The reply's trace holds no runs, because noSamples never gives trace.values a length.
         EXPECT_EQ(0u, data->trace.values.length());
     }},
    {"WellPickStore", "probeWellPickStore", "setPickValues", nothing(),
     [] {
         // setPickValues returns nothing. The case checks only that the call completes and that
         // one request reached the target.
         probe<EpiWell::WellPickStore>("probeWellPickStore")
             ->setPickValues(dataKey(), quantity(1, "metre"), quantity(2, "metre"), quantity(3, "metre"),
                             quantity(4, "metre"), quantity(5, "metre"));
     }},
    {"WellVelocityStore", "probeWellVelocityStore", "setData", nothing(),
     [] {
         // The third list is empty and has a nil unit; the call shows such a list still goes out
         // as an argument.
         probe<EpiWell::WellVelocityStore>("probeWellVelocityStore")
             ->setData(dataKey(), quantities({0}, "second"), quantities({0}, "metre"), quantities({}, nullptr));
     }},
    {"WellStore", "probeWellStore", "_get_name", anyHolding("north"),
     [] {
         // An attribute read: the stub sends "_get_name", the operation name the reply is injected
         // under.
         CORBA::String_var name = probe<EpiWell::WellStore>("probeWellStore")->name();
         EXPECT_STREQ("north", name.in());
     }},
    // An out parameter alone travels as a result would.
    {"WellBoreListStore", "probeWellBoreListStore", "getBores", anyHolding(EpiWell::WellBoreSeq()),
     [] {
         EpiWell::WellBoreSeq_var bores;
         // bores.out() gives the stub an out slot, which the received empty sequence fills.
         probe<EpiWell::WellBoreListStore>("probeWellBoreListStore")->getBores(dataKey(), bores.out());
         EXPECT_EQ(0u, bores->length());
     }},
    QVL_STORE_FACTORY_TRIP(EpiWell, "probe", WellStoreFactory, WellStore, createWellStore),
    QVL_STORE_FACTORY_TRIP(EpiWell, "probe", WellPickStoreFactory, WellPickStore, createWellPickStore),
    QVL_STORE_FACTORY_TRIP(EpiWell, "probe", WellVelocityStoreFactory, WellVelocityStore, createWellVelocityStore),
    QVL_STORE_FACTORY_TRIP(EpiWell, "probe", WellBoreListStoreFactory, WellBoreListStore, createWellBoreListStore),
    QVL_STORE_FACTORY_TRIP(EpiWell, "probe", WellBoreStoreFactory, WellBoreStore, createWellBoreStore),
    QVL_STORE_FACTORY_TRIP(EpiWell, "probe", WellLogTraceStoreFactory, WellLogTraceStore, createWellLogTraceStore),
    {"ExistingWellFactory", "probeExistingWellFactory", "createWell", referenceTo<EpiWell::Well>("trollWell"),
     [] {
         EpiWell::Well_var well = probe<EpiWell::ExistingWellFactory>("probeExistingWellFactory")
                                      ->createWell(dataKey(), session().in(), CosPropertyService::Properties());
         EXPECT_TRUE(same(well.in(), "trollWell"));
     }},
    {"ExistingWellBoreFactory", "probeExistingWellBoreFactory", "createBoreSeq",
     [] {
         CORBA::Any any;
         any <<= oneBore();
         return any;
     },
     [] {
         // An empty DataKeySeq still gets the injected one-element sequence. The length is
         // asserted before the element is indexed.
         EpiWell::WellBoreSeq_var bores = probe<EpiWell::ExistingWellBoreFactory>("probeExistingWellBoreFactory")
                                              ->createBoreSeq(storeKey(), EpDataStore::DataKeySeq(), session().in());
         ASSERT_EQ(1u, bores->length());
         EXPECT_TRUE(same(bores[0].in(), "trollBore"));
     }},
    {"ExistingWellLogTraceFactory", "probeExistingWellLogTraceFactory", "createLogTrace",
     referenceTo<EpiWell::WellLogTrace>("gammaRay"),
     [] {
         EpiWell::WellLogTrace_var created =
             probe<EpiWell::ExistingWellLogTraceFactory>("probeExistingWellLogTraceFactory")
                 ->createLogTrace(dataKey(), session().in(), CosPropertyService::Properties());
         EXPECT_TRUE(same(created.in(), "gammaRay"));
     }},
    {"ExistingWellPickFactory", "probeExistingWellPickFactory", "createPickSeq", anyHolding(EpiWell::WellPickSeq()),
     [] {
         EpiWell::WellPickSeq_var picks = probe<EpiWell::ExistingWellPickFactory>("probeExistingWellPickFactory")
                                              ->createPickSeq(storeKey(), EpDataStore::DataKeySeq(), session().in());
         EXPECT_EQ(0u, picks->length());
     }},
    {"ExistingWellVelocityFactory", "probeExistingWellVelocityFactory", "createWellVelocity",
     referenceTo<EpiWell::WellVelocity>("checkshot"),
     [] {
         EpiWell::WellVelocity_var created =
             probe<EpiWell::ExistingWellVelocityFactory>("probeExistingWellVelocityFactory")
                 ->createWellVelocity(dataKey(), session().in(), CosPropertyService::Properties());
         EXPECT_TRUE(same(created.in(), "checkshot"));
     }},
    {"ExistingWellBoreListFactory", "probeExistingWellBoreListFactory", "createWellBoreListSeq",
     anyHolding(EpiWell::WellBoreListSeq()),
     [] {
         EpiWell::WellBoreListSeq_var lists =
             probe<EpiWell::ExistingWellBoreListFactory>("probeExistingWellBoreListFactory")
                 ->createWellBoreListSeq(storeKey(), EpDataStore::DataKeySeq(), session().in());
         EXPECT_EQ(0u, lists->length());
     }},
    {"WellLogTraceIterator", "traceIterator", "getPosition", anyHolding(CORBA::ULong(3)),
     [] { EXPECT_EQ(3u, probe<EpiWell::WellLogTraceIterator>("traceIterator")->getPosition()); }},

    {"Target", "drillingTarget", "getColor", anyHolding("red"),
     [] {
         CORBA::String_var color = probe<EpiDrilling::Target>("drillingTarget")->getColor();
         EXPECT_STREQ("red", color.in());
     }},
    {"TargetStore", "drillingTargetStore", "getShape", referenceTo<EpPlanarGeometry::Shape>("drillingTargetShape"),
     [] {
         EpPlanarGeometry::Shape_var shape =
             probe<EpiDrilling::TargetStore>("drillingTargetStore")->getShape(dataKey());
         EXPECT_TRUE(same(shape.in(), "drillingTargetShape"));
     }},
    // A nil section in a branch is a nil reference, not an error.
    {"WellBoreSection", "drillingWellBoreSection", "getTieInSection",
     [] {
         // section and depthUnit are left default-initialised, which makes them nil references;
         // the call side expects them to arrive as nil.
         EpiDrilling::WellBoreSection::WellBoreSectionBranch branch;
         branch.mdRef = EpiDrilling::UNKNOWN_DRILLING_DEPTH_DATUM;
         branch.elevation = 25.0;
         branch.branchMd = 1200.0;
         CORBA::Any any;
         any <<= branch;
         return any;
     },
     [] {
         EpiDrilling::WellBoreSection::WellBoreSectionBranch_var branch =
             probe<EpiDrilling::WellBoreSection>("drillingWellBoreSection")->getTieInSection();
         EXPECT_TRUE(CORBA::is_nil(branch->section.in()));
         EXPECT_TRUE(CORBA::is_nil(branch->depthUnit.in()));
         // branchMd comes back unchanged. The enumerator UNKNOWN_DRILLING_DEPTH_DATUM sent in
         // mdRef is expected as position 7 below.
         EXPECT_EQ(1200.0, branch->branchMd);
         // Enumerators travel as their positions.
         EXPECT_EQ(7, static_cast<int>(branch->mdRef));
     }},
    // Enumerators travel as their positions.
    {"WellBorePath", "drillingWellBorePath", "getCalculationMethod", anyHolding(CORBA::ULong(5)),
     [] {
         // The injected reply is a bare ULong 5, not an enum-typed any. The stub still reads it as
         // an enumerator, and the test expects UNKNOWN_CALCULATION_METHOD.
         EXPECT_EQ(EpiDrilling::WellBorePath::UNKNOWN_CALCULATION_METHOD,
                   probe<EpiDrilling::WellBorePath>("drillingWellBorePath")->getCalculationMethod());
     }},
    {"ExistingTargetFactory", "drillingExistingTargetFactory", "createTargetSeq", anyHolding(EpiDrilling::TargetSeq()),
     [] {
         EpiDrilling::TargetSeq_var targets =
             probe<EpiDrilling::ExistingTargetFactory>("drillingExistingTargetFactory")
                 ->createTargetSeq(storeKey(), EpDataStore::DataKeySeq(), session().in());
         EXPECT_EQ(0u, targets->length());
     }},
    {"NewTargetFactory", "drillingNewTargetFactory", "createTarget", referenceTo<EpiDrilling::Target>("drillingTarget"),
     [] {
         EpiDrilling::Target_var target =
             probe<EpiDrilling::NewTargetFactory>("drillingNewTargetFactory")
                 ->createTarget(served<EpiProject::Project>("trollProject").in(), "T", "plan", session().in());
         EXPECT_TRUE(same(target.in(), "drillingTarget"));
     }},
    {"StorelessTargetFactory", "drillingStorelessTargetFactory", "createTarget",
     referenceTo<EpiDrilling::Target>("drillingTarget"),
     [] {
         // A nil project is passed. The reply is injected, so the object answers drillingTarget
         // anyway.
         EpiDrilling::Target_var target = probe<EpiDrilling::StorelessTargetFactory>("drillingStorelessTargetFactory")
                                              ->createTarget(EpiProject::Project::_nil(), "", "", session().in());
         EXPECT_TRUE(same(target.in(), "drillingTarget"));
     }},
    {"WellBoreSectionStore", "drillingWellBoreSectionStore", "getTargets", anyHolding(EpiDrilling::TargetSeq()),
     [] {
         EpiDrilling::TargetSeq_var targets =
             probe<EpiDrilling::WellBoreSectionStore>("drillingWellBoreSectionStore")->getTargets(dataKey());
         EXPECT_EQ(0u, targets->length());
     }},
    {"ExistingWellBoreSectionFactory", "drillingExistingWellBoreSectionFactory", "createSection",
     referenceTo<EpiDrilling::WellBoreSection>("drillingWellBoreSection"),
     [] {
         EpiDrilling::WellBoreSection_var section =
             probe<EpiDrilling::ExistingWellBoreSectionFactory>("drillingExistingWellBoreSectionFactory")
                 ->createSection(dataKey(), session().in(), CosPropertyService::Properties());
         EXPECT_TRUE(same(section.in(), "drillingWellBoreSection"));
     }},
    {"NewWellBoreSectionFactory", "drillingNewWellBoreSectionFactory", "createSection",
     referenceTo<EpiDrilling::WellBoreSection>("drillingWellBoreSection"),
     [] {
         EpiDrilling::WellBoreSection_var section =
             probe<EpiDrilling::NewWellBoreSectionFactory>("drillingNewWellBoreSectionFactory")
                 ->createSection(trollWell().in(), property("id", "S1"), session().in());
         EXPECT_TRUE(same(section.in(), "drillingWellBoreSection"));
     }},
    {"WellBorePathStore", "drillingWellBorePathStore", "getStationData",
     [] {
         CORBA::Any any;
         any <<= noDrillingStations();
         return any;
     },
     [] {
         EpiDrilling::WellBorePath::StationListData_var stations =
             probe<EpiDrilling::WellBorePathStore>("drillingWellBorePathStore")->getStationData(dataKey());
         EXPECT_EQ(0u, stations->md.length());
     }},
    {"ExistingWellBorePathFactory", "drillingExistingWellBorePathFactory", "createWellBorePathSeq",
     anyHolding(EpiDrilling::WellBorePathSeq()),
     [] {
         EpiDrilling::WellBorePathSeq_var paths =
             probe<EpiDrilling::ExistingWellBorePathFactory>("drillingExistingWellBorePathFactory")
                 ->createWellBorePathSeq(storeKey(), EpDataStore::DataKeySeq(), session().in());
         EXPECT_EQ(0u, paths->length());
     }},
    {"NewWellBorePathFactory", "drillingNewWellBorePathFactory", "createWellBorePath",
     referenceTo<EpiDrilling::WellBorePath>("drillingWellBorePath"),
     [] {
         EpiDrilling::WellBorePath_var path =
             probe<EpiDrilling::NewWellBorePathFactory>("drillingNewWellBorePathFactory")
                 ->createWellBorePath(probe<EpiDrilling::WellBoreSection>("drillingWellBoreSection").in(), "plan",
                                      session().in());
         EXPECT_TRUE(same(path.in(), "drillingWellBorePath"));
     }},
    QVL_STORE_FACTORY_TRIP(EpiDrilling, "drilling", TargetStoreFactory, TargetStore, createTargetStore),
    QVL_STORE_FACTORY_TRIP(EpiDrilling, "drilling", WellBoreSectionStoreFactory, WellBoreSectionStore,
                           createWellBoreSectionStore),
    QVL_STORE_FACTORY_TRIP(EpiDrilling, "drilling", WellBorePathStoreFactory, WellBorePathStore,
                           createWellBorePathStore),
};

// Uses IdlTest's control_ and requests() directly, without the round-trip fixture.
class WellProbeTripTest : public IdlTest, public testing::WithParamInterface<ProbeTrip> {};

TEST_P(WellProbeTripTest, ReachesTheDefaultObjectAndTakesItsInjectedReply)
{
    const ProbeTrip &trip = GetParam();
    // The reply must be injected before the call, because the default object has nothing else to
    // answer with.
    control_->injectReply(trip.target, trip.operation, trip.reply(), 1);
    // ASSERT_NO_THROW ends the case on any exception, so the request count below is checked only
    // after a completed call.
    ASSERT_NO_THROW(trip.call());
    // Exactly one request for this operation reached the target; the stub sent it once.
    EXPECT_EQ(1u, requests(trip.target, trip.operation));
}

INSTANTIATE_TEST_SUITE_P(ProbedInterfaces, WellProbeTripTest, testing::ValuesIn(probeTrips), caseName<ProbeTrip>);

// ---- Attributes ----

class WellTestbedTest : public IdlTest {};

TEST_F(WellTestbedTest, AttributesAreKeptUnderTheirPropertyWordsAndTheJournalShowsWhatCame)
{
    EpiWell::Well_var well = trollWell();
    // The setter changes the servant's value, and the next get reads back what was set.
    well->setCountry("Denmark");
    CORBA::String_var country = well->getCountry();
    EXPECT_STREQ("Denmark", country.in());
    // The journal records the setter's argument under its property word: "country" = "Denmark".
    EXPECT_EQ((NamedArguments{{"country", "Denmark"}}), namedArguments(only("trollWell", "setCountry")));

    well->setWaterDepth(quantity(1000.0, "foot"));
    EpiTypes::DataQuantity_var depth = well->getWaterDepth();
    EXPECT_EQ(1000.0, number(depth->value));
    EXPECT_TRUE(same(depth->measure.in(), "foot"));
    // The water depth is journaled as the number "1000" with the unit symbol "ft", and the reply
    // keeps the foot unit object. The value is kept in the unit it was given, not converted.
    EXPECT_EQ((NamedArguments{{"waterDepth", "1000"}, {"unit", "ft"}}),
              namedArguments(only("trollWell", "setWaterDepth")));

    well->setIdentifier(property("UWI", "NO 31/2-1 A"));
    CosPropertyService::Property_var identifier = well->getIdentifier();
    EXPECT_STREQ("UWI", identifier->property_name.in());
    // The identifier comes back with both its name and its string value.
    EXPECT_EQ("NO 31/2-1 A", textOf(identifier->property_value));

    EpiWell::WellBore_var troll = bore();
    troll->setTotalDepthType(EpiWell::WellBore::LOGGERS_TOTAL_DEPTH);
    EXPECT_EQ(EpiWell::WellBore::LOGGERS_TOTAL_DEPTH, troll->getTotalDepthType());
    // The enumerator is journaled by its IDL name, "LOGGERS_TOTAL_DEPTH", not by its position.
    EXPECT_EQ((NamedArguments{{"totalDepthType", "LOGGERS_TOTAL_DEPTH"}}),
              namedArguments(only("trollBore", "setTotalDepthType")));
    // The test expects KELLY_BUSHING from the fixture; nothing in the test sets it.
    EXPECT_EQ(EpiWell::WellBore::KELLY_BUSHING, troll->getElevationDatum());

    EpiWell::WellLogTrace_var gamma = trace();
    gamma->setTraceUnit(unit("foot").in());
    // For a unit argument the journal shows both the symbol, "ft" under "unit", and the name,
    // "foot" under "traceUnit".
    EXPECT_EQ((NamedArguments{{"unit", "ft"}, {"traceUnit", "foot"}}),
              namedArguments(only("gammaRay", "setTraceUnit")));
    EXPECT_EQ(EpiWell::WellLogTrace::EDITED, gamma->getTraceProcess());
    // The trace's process and version are read from the fixture: EDITED and 2.
    EXPECT_EQ(2u, gamma->getTraceVersion());
}

TEST_F(WellTestbedTest, AValueTheFixtureListsIsRefusedWithItsPropertyAndValue)
{
    // The fixture lists "Atlantis" as a refused country. The ValidationException carries the
    // reason, the property word and the refused value.
    try {
        trollWell()->setCountry("Atlantis");
        // FAIL() inside the try marks the case failed if the setter returns normally; the catch
        // block ends the case otherwise.
        FAIL() << "no exception";
    } catch (const EpEntity::ValidationException &e) {
        EXPECT_STREQ("The value is refused.", e.reason.in());
        EXPECT_STREQ("country", e.propertyName.in());
        EXPECT_EQ("Atlantis", textOf(e.invalidValue));
    }
    // After the refusal the country still reads "Norway", so a refused value is not stored.
    CORBA::String_var country = trollWell()->getCountry();
    EXPECT_STREQ("Norway", country.in());

    try {
        // A negative total depth is refused, and invalidValue carries the whole DataQuantity that
        // was sent.
        bore()->setTotalDepth(quantity(-1.0, "metre"));
        FAIL() << "no exception";
    } catch (const EpEntity::ValidationException &e) {
        EXPECT_STREQ("totalDepth", e.propertyName.in());
        const EpiTypes::DataQuantity *value = nullptr;
        // Extracting a struct by pointer leaves it owned by the exception's any; the assert stops
        // before value is dereferenced if the extraction fails.
        ASSERT_TRUE(e.invalidValue >>= value);
        EXPECT_EQ(-1.0, number(value->value));
    }
}

// ---- Empty sequences and nil references ----

TEST_F(WellTestbedTest, EmptySequencesAndNilReferencesTravelAsSuch)
{
    // sideBore has no traces, picks, velocities or aliases. Each reply is wrapped in a _var, so
    // the returned sequence is freed after length().
    EpiWell::WellBore_var side = bore("sideBore");
    EXPECT_EQ(0u, EpiWell::WellLogTraceSeq_var(side->getLogTraces())->length());
    EXPECT_EQ(0u, EpiWell::WellPickSeq_var(side->getPicks())->length());
    EXPECT_EQ(0u, EpiWell::WellVelocitySeq_var(side->getWellVelocities())->length());
    EXPECT_EQ(0u, CosPropertyService::Properties_var(side->getBoreAliases())->length());
    // sideBore has a nil default velocity, which arrives as nil; trollBore's default is checkshot.
    EXPECT_TRUE(CORBA::is_nil(EpiWell::WellVelocity_var(side->getDefaultWellVelocity()).in()));
    EXPECT_TRUE(same(EpiWell::WellVelocity_var(bore()->getDefaultWellVelocity()).in(), "checkshot"));

    // A nil element of a received bore sequence is a nil reference.
    EpiWell::WellBoreSeq_var bores = served<EpiWell::Well>("gullfaksWell")->getBores();
    // gullfaksWell answers two bores, the second a nil reference; the assert guards the indexing
    // below.
    ASSERT_EQ(2u, bores->length());
    EXPECT_TRUE(same(bores[0].in(), "gullfaksBore"));
    EXPECT_TRUE(CORBA::is_nil(bores[1].in()));
    // bores.out() frees the earlier two-element sequence before the reply fills it. emptyList
    // answers one nil element, not an empty list.
    list("emptyList")->getBores(bores.out());
    ASSERT_EQ(1u, bores->length());
    EXPECT_TRUE(CORBA::is_nil(bores[0].in()));

    EpiWell::Well_var well = trollWell();
    // An empty property sequence is journaled as an empty string under "wellAliases".
    well->setWellAliases(CosPropertyService::Properties());
    EXPECT_EQ(0u, CosPropertyService::Properties_var(well->getWellAliases())->length());
    EXPECT_EQ((NamedArguments{{"wellAliases", ""}}), namedArguments(only("trollWell", "setWellAliases")));

    // A nil reference argument is journaled as "nil".
    bore("sideBore")->setDefaultWellVelocity(EpiWell::WellVelocity::_nil());
    EXPECT_EQ((NamedArguments{{"defaultWellVelocity", "nil"}}),
              namedArguments(only("sideBore", "setDefaultWellVelocity")));
}

// ---- What the servants compute ----

TEST_F(WellTestbedTest, BoreDataComeInTheAskedTypeAndUnitsAndUnequalListsAreRefused)
{
    EpiWell::WellBore::PathData_var path;
    // The units are passed as foot, nil and second. The journal lists them by symbol, with the nil
    // one as "nil".
    bore()->getBoreData(EpTypes::FLOAT_TYPE, unit("foot").in(), noUnit(), unit("second").in(), path.out());
    EXPECT_EQ(EpTypes::FLOAT_TYPE, path->md.values._d());
    // x offsets come in feet. The last station's 800 m becomes 800 / 0.3048 ≈ 2624.67 ft, checked
    // to within 0.01.
    const std::vector<double> x = numbers(path->xoffset.values);
    ASSERT_EQ(4u, x.size());
    EXPECT_NEAR(800.0 / 0.3048, x[3], 1e-2);
    EXPECT_TRUE(same(path->xoffset.measure.in(), "foot"));
    // With the second unit nil, tvd keeps its metres: 0, 1000, 1900, 2700.
    EXPECT_EQ((std::vector<double>{0, 1000, 1900, 2700}), numbers(path->tvd.values));
    EXPECT_TRUE(same(path->tvd.measure.in(), "metre"));
    // Times come in seconds as asked; the last station is expected at 1.9 s.
    EXPECT_NEAR(1.9, numbers(path->time.values)[3], 1e-6);
    EXPECT_EQ((NamedArguments{
                  {"dataType", "FLOAT_TYPE"}, {"unit1", "ft"}, {"unit2", "nil"}, {"unit3", "s"}, {"target", "s"}}),
              namedArguments(only("trollBore", "getBoreData")));

    EpiWell::WellBore::PathData data;
    data.md = quantities({0, 100}, "metre");
    data.tvd = quantities({0, 100}, "metre");
    data.xoffset = quantities({0, 0}, "metre");
    data.yoffset = quantities({0, 0}, "metre");
    // The time list has one value against two in the other four lists, so setBoreData refuses the
    // path with the reason shown.
    data.time = quantities({0}, "millisecond");
    expectThrown([&] { bore()->setBoreData(data); },
                 reason<EpiWell::WellBore::InvalidNumSamplesException>("The path's five lists differ in length."));

    // With equal lengths the write is accepted. Read back with no units, the 0.1 s written comes
    // back as 100, which is the value in milliseconds.
    data.time = quantities({0, 0.1}, "second");
    bore()->setBoreData(data);
    bore()->getBoreData(EpTypes::DOUBLE_TYPE, noUnit(), noUnit(), noUnit(), path.out());
    EXPECT_EQ((std::vector<double>{0, 100}), numbers(path->time.values));
}

TEST_F(WellTestbedTest, LocationsAndPathsFollowTheStationsAndDepthsConvertBetweenKinds)
{
    // Linear between the stations, held beyond them.
    EpCoordinateService::Coordinates_var points = bore()->getLocation(
        quantities({500, 1500, 5000}, "metre"), EpCoordinateService::System::_nil(), EpiWell::WellVelocity::_nil());
    // Three depths give three points. With a nil system the coordinates are expected in
    // regionalDepth.
    ASSERT_EQ(3u, points->points.length());
    EXPECT_TRUE(same(points->cs.in(), "regionalDepth"));
    // md 500 gives z 500. md 1500 gives z 1450, halfway between tvd stations 1000 and 1900, with x
    // 150. md 5000 lies beyond the last station and keeps its z of 2700.
    EXPECT_EQ(500.0, points->points[0].z);
    EXPECT_EQ(150.0, points->points[1].x);
    EXPECT_EQ(1450.0, points->points[1].z);
    EXPECT_EQ(2700.0, points->points[2].z);

    points =
        bore()->getLocation(quantities({1500}, "metre"), system("regionalTime").in(), EpiWell::WellVelocity::_nil());
    // The same md of 1500 asked in regionalTime is expected at z 1100.
    EXPECT_EQ(1100.0, points->points[0].z);

    EpGeometry::Polyline_var path = bore()->createPath(system("regionalDepth").in());
    // The path has one point per station, four in all. Its last point has the 800 x offset and the
    // 2700 tvd from the bore data.
    EXPECT_EQ(4u, path->numPoints());
    EpCoordinateService::Coordinate_var last = bore()->getPathLastPoint(EpCoordinateService::System::_nil());
    EXPECT_EQ(800.0, last->point.x);
    EXPECT_EQ(2700.0, last->point.z);

    EpiWell::Depths md;
    md.values = quantities({1000, 1500}, "metre");
    md.type = EpiWell::MD;
    EpiWell::Depths_var converted;
    EXPECT_TRUE(bore()->convertDepths(md, EpTypes::FLOAT_TYPE, noUnit(), EpiWell::TVDSS, converted.out()));
    EXPECT_EQ(EpiWell::TVDSS, converted->type);
    // MD 1000 and 1500 become TVDSS 975 and 1425. For md 1500 that is the 1450 getLocation gave,
    // less 25.
    EXPECT_EQ((std::vector<double>{975, 1425}), numbers(converted->values.values));
    // A conversion into UNKNOWN_DEPTH gives false rather than an exception.
    EXPECT_FALSE(bore()->convertDepths(md, EpTypes::FLOAT_TYPE, noUnit(), EpiWell::UNKNOWN_DEPTH, converted.out()));

    // No transform reaches otherSystem. sideBore has no default velocity and nil was passed, so
    // createTimePath has none to use.
    expectThrown([] { bore()->createPath(system("otherSystem").in()); },
                 is<EpCoordinateService::NoKnownTransformException>());
    expectThrown([] { bore("sideBore")->createTimePath(EpiWell::WellVelocity::_nil()); },
                 is<EpiWell::WellBore::NoDefaultWellVelocityException>());
}

TEST_F(WellTestbedTest, TraceSamplesComeByIndexKindUnitDecimationAndRange)
{
    EpiWell::WellLogTrace_var gamma = trace();
    EpiWell::WellLogTrace::TraceData_var data;
    // The unit is foot, the index is double, the trace is float and the index kind is ZTVD; the
    // reply reports the kind it used.
    gamma->getTraceData(unit("foot").in(), EpTypes::DOUBLE_TYPE, EpTypes::FLOAT_TYPE, EpiWell::WellLogTrace::ZTVD,
                        data.out());
    EXPECT_EQ(EpiWell::WellLogTrace::ZTVD, data->ikind);
    // One run per element, each as long as the index.
    ASSERT_EQ(1u, data->trace.values.length());
    // The first index, 1000 m, comes in feet: 1000 / 0.3048 ≈ 3280.84.
    EXPECT_NEAR(1000.0 / 0.3048, numbers(data->index.values)[0], 1e-9);
    EXPECT_EQ(EpTypes::FLOAT_TYPE, data->trace.values[0]._d());
    // All six samples arrive as floats; -999.25 is sent through unchanged.
    EXPECT_EQ((std::vector<double>{45, 60, -999.25, 110, 80, 110}), numbers(data->trace.values[0]));
    EXPECT_EQ((NamedArguments{{"unit", "ft"},
                              {"indexType", "DOUBLE_TYPE"},
                              {"kind", "ZTVD"},
                              {"traceType", "FLOAT_TYPE"},
                              {"target", "ft"}}),
              namedArguments(only("gammaRay", "getTraceData")));

    // The six indices run 1000 to 1002.5 in steps of 0.5. A decimation of 2 keeps every second
    // one: 1000, 1001, 1002.
    gamma->getDecimatedTraceData(noUnit(), EpTypes::DOUBLE_TYPE, EpTypes::DOUBLE_TYPE, EpiWell::WellLogTrace::ZMD, 2,
                                 data.out());
    EXPECT_EQ((std::vector<double>{1000, 1001, 1002}), numbers(data->index.values));

    // The range is inclusive: 1000.5, 1001 and 1001.5 lie within 1000.4 to 1001.5, and 1000 lies
    // below it.
    gamma->getLogTraceByIndexRange(noUnit(), EpTypes::DOUBLE_TYPE, EpTypes::DOUBLE_TYPE, EpiWell::WellLogTrace::ZMD,
                                   quantity(1000.4, "metre"), quantity(1001.5, "metre"), data.out());
    EXPECT_EQ((std::vector<double>{1000.5, 1001, 1001.5}), numbers(data->index.values));

    // Samples between 50 and 100 api are 60 at 1000.5 and 80 at 1002. The 45, the two 110s and
    // -999.25 lie outside the range.
    gamma->getLogTraceByTraceRange(noUnit(), EpTypes::DOUBLE_TYPE, EpTypes::DOUBLE_TYPE, EpiWell::WellLogTrace::ZMD,
                                   quantity(50, "api"), quantity(100, "api"), data.out());
    EXPECT_EQ((std::vector<double>{1000.5, 1002}), numbers(data->index.values));

    EpiTypes::DataQuantity_var increment, minimum, maximum;
    CORBA::Boolean regular = false;
    // regular is passed by reference and set by the call along with the three out quantities.
    gamma->getIndexInfo(noUnit(), EpTypes::DOUBLE_TYPE, EpiWell::WellLogTrace::ZMD, increment.out(), minimum.out(),
                        maximum.out(), regular);
    EXPECT_EQ(0.5, number(increment->value));
    EXPECT_EQ(1000.0, number(minimum->value));
    EXPECT_EQ(1002.5, number(maximum->value));
    EXPECT_TRUE(regular);

    EXPECT_EQ(110.0, number(EpiTypes::DataQuantity_var(gamma->getMaxTraceValue())->value));
    // The minimum is 45, not -999.25, so that sample is left out of the extremes.
    EXPECT_EQ(45.0, number(EpiTypes::DataQuantity_var(gamma->getMinTraceValue())->value));
    EpiTypes::DataQuantities_var at =
        gamma->getMaxTraceIndexValue(noUnit(), EpTypes::DOUBLE_TYPE, EpiWell::WellLogTrace::ZMD);
    // Both indices that hold the maximum of 110 are returned: 1001.5 and 1002.5.
    EXPECT_EQ((std::vector<double>{1001.5, 1002.5}), numbers(at->values));
    EXPECT_EQ(6u, gamma->getNumSamples());
    EXPECT_EQ(2u, trace("sonic")->getNumElements());
    trace("sonic")->getTraceData(noUnit(), EpTypes::DOUBLE_TYPE, EpTypes::FLOAT_TYPE, EpiWell::WellLogTrace::ZTWT,
                                 data.out());
    // sonic has two elements, and the reply holds one run per element; the assert guards the index
    // into the second run.
    ASSERT_EQ(2u, data->trace.values.length());
    EXPECT_EQ((std::vector<double>{101, 97, 96, 91}), numbers(data->trace.values[1]));
    EXPECT_EQ(EpiWell::WellLogTrace::ZTWT, trace("sonic")->getNativeIndexKind());

    expectThrown(
        [&] {
            // gammaRay has no ZTWT index, so asking for one throws, and the reason names the kind.
            gamma->getTraceData(noUnit(), EpTypes::DOUBLE_TYPE, EpTypes::DOUBLE_TYPE, EpiWell::WellLogTrace::ZTWT,
                                data.out());
        },
        reason<EpiWell::WellLogTrace::ImpossibleConversionException>("The trace has no index of kind ZTWT."));
}

TEST_F(WellTestbedTest, WrittenSamplesAreCheckedForTheirCountsAndTheirOrder)
{
    EpiWell::WellLogTrace_var gamma = trace();
    EpiWell::WellLogTrace::TraceData data;
    // The index has two values against one sample, so addNValues and setTraceData alike refuse it.
    data.index = quantities({1003, 1003.5}, "metre");
    data.trace.values.length(1);
    data.trace.values[0].doubleValues(sequenceOf<DosTypes::DoubleSeq>({70.0}));
    data.trace.measure = unit("api")._retn();
    data.ikind = EpiWell::WellLogTrace::ZMD;
    expectThrown([&] { gamma->addNValues(data); },
                 reason<EpiWell::WellLogTrace::InvalidNumSamplesException>(
                     "The index has another number of values than there are samples."));
    expectThrown([&] { gamma->setTraceData(data); }, is<EpiWell::WellLogTrace::InvalidNumSamplesException>());

    // A single index of 1002 lies below the trace's last index of 1002.5, so it is refused as
    // non-monotonic.
    data.index = quantities({1002}, "metre");
    expectThrown([&] { gamma->addNValues(data); }, is<EpiWell::WellLogTrace::NonMonotonicIndexException>());

    data.index = quantities({1003}, "metre");
    // An index of 1003 extends the trace: the count goes from 6 to 7, and the bottom index becomes
    // 1003.
    gamma->addNValues(data);
    EXPECT_EQ(7u, gamma->getNumSamples());
    EXPECT_EQ(1003.0, number(EpiTypes::DataQuantity_var(
                                 gamma->getBottomIndex(noUnit(), EpTypes::DOUBLE_TYPE, EpiWell::WellLogTrace::ZMD))
                                 ->value));
}

// ---- Bore lists and their change events ----

// Records the structured events a channel pushes; waits for them.
class Consumer : public POA_CosNotifyComm::StructuredPushConsumer {
public:
    // Called on ORB threads. The lock guards events_ against received() on the test thread, and
    // notify_all wakes that waiter.
    void push_structured_event(const CosNotification::StructuredEvent &event) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(event);
        arrived_.notify_all();
    }
    // Nothing to release on disconnect, and offer changes are ignored.
    void disconnect_structured_push_consumer() override {}
    void offer_change(const CosNotification::EventTypeSeq &, const CosNotification::EventTypeSeq &) override {}

    // The channel has delivered to every consumer by the time the push
    // that sent the event returns; waiting only covers a slow delivery.
    std::vector<CosNotification::StructuredEvent> received(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Waits at most ten seconds for count events, then returns a copy of whatever arrived,
        // possibly fewer. The caller's count assertion reports a shortfall.
        arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return events_.size() >= count; });
        return events_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    // Events in arrival order. The test relies on that order to match add and remove.
    std::vector<CosNotification::StructuredEvent> events_;
};

TEST_F(WellTestbedTest, AddingAndRemovingABoreAnnounceTheChangeOnTheSessionsChannel)
{
    CORBA::Object_var object = orb()->resolve_initial_references("RootPOA");
    PortableServer::POA_var poa = PortableServer::POA::_narrow(object.in());
    PortableServer::POAManager_var manager = poa->the_POAManager();
    // The POA manager must be active, or requests to the consumer servant would be held rather
    // than dispatched.
    manager->activate();
    PortableServer::Servant_var<Consumer> consumer = new Consumer;
    PortableServer::ObjectId_var id = poa->activate_object(consumer.in());
    object = poa->id_to_reference(id.in());
    CosNotifyComm::StructuredPushConsumer_var reference = CosNotifyComm::StructuredPushConsumer::_narrow(object.in());

    CosNotifyChannelAdmin::EventChannel_var channel = served<CosNotifyChannelAdmin::EventChannel>("sessionChannel");
    CosNotifyChannelAdmin::ConsumerAdmin_var admin = channel->default_consumer_admin();
    CosNotifyChannelAdmin::ProxyID proxyId = 0;
    // proxyId is an out parameter. STRUCTURED_EVENT asks for a structured proxy, which must be
    // narrowed before the consumer can connect.
    CosNotifyChannelAdmin::ProxySupplier_var proxy =
        admin->obtain_notification_push_supplier(CosNotifyChannelAdmin::STRUCTURED_EVENT, proxyId);
    CosNotifyChannelAdmin::StructuredProxyPushSupplier_var supplier =
        CosNotifyChannelAdmin::StructuredProxyPushSupplier::_narrow(proxy.in());
    // The consumer connects before the list changes, so both change events have a consumer to
    // reach.
    supplier->connect_structured_push_consumer(reference.in());

    EpiWell::WellBoreList_var producers = list();
    // sideBore is added, then trollBore removed. The list ends with sideBore alone, and two events
    // are expected in that order.
    producers->addBore(bore("sideBore").in());
    producers->removeBore(bore().in());
    EpiWell::WellBoreSeq_var bores;
    producers->getBores(bores.out());
    ASSERT_EQ(1u, bores->length());
    EXPECT_TRUE(same(bores[0].in(), "sideBore"));

    const std::vector<CosNotification::StructuredEvent> events = consumer->received(2);
    ASSERT_EQ(2u, events.size());
    const char *const expected[] = {"sideBore", "trollBore"};
    for (CORBA::ULong i = 0; i < 2; ++i) {
        const CosNotification::StructuredEvent &event = events[i];
        EXPECT_STREQ("ExplorationProduction", event.header.fixed_header.event_type.domain_name.in());
        EXPECT_STREQ(EpiWell::WellBoreList::DATA_CHANGED, event.header.fixed_header.event_type.type_name.in());
        // The variable header has eight fields. The first, "Sender", holds the list's own
        // reference and is extracted with to_object.
        ASSERT_EQ(8u, event.header.variable_header.length());
        EXPECT_STREQ("Sender", event.header.variable_header[0].name.in());
        CORBA::Object_var sender;
        ASSERT_TRUE(event.header.variable_header[0].value >>= CORBA::Any::to_object(sender.out()));
        EXPECT_TRUE(same(sender.in(), "producers"));
        ASSERT_EQ(1u, event.filterable_data.length());
        EXPECT_STREQ("ChangedData", event.filterable_data[0].name.in());
        const EpiWell::WellBoreList::WellBoreListChange *change = nullptr;
        // The single filterable field "ChangedData" holds a WellBoreListChange, extracted by
        // pointer into the event's any.
        ASSERT_TRUE(event.filterable_data[0].value >>= change);
        // Enumerators travel as their positions.
        EXPECT_EQ(i, static_cast<CORBA::ULong>(change->changeType));
        EXPECT_TRUE(same(change->bore.in(), expected[i]));
    }
    EXPECT_EQ(1, EpiWell::WellBoreList::WBLCT_REMOVED);
    // A value of another type does not extract as a change.
    CORBA::Any other;
    other <<= CORBA::Long(1);
    const EpiWell::WellBoreList::WellBoreListChange *change = nullptr;
    // The any's type code holds a Long, so extraction as a change fails and leaves change null.
    EXPECT_FALSE(other >>= change);

    // The supplier is disconnected before the servant is deactivated, so the channel stops pushing
    // before the object goes away.
    supplier->disconnect_structured_push_supplier();
    poa->deactivate_object(id.in());
}

TEST_F(WellTestbedTest, TheListRefusesDuplicatesBoresItCannotTakeAndBoresItLacks)
{
    EpiWell::WellBoreList_var producers = list();
    // trollBore is already in producers, gullfaksBore may not join it, and sideBore is not in it.
    // Each refusal has its own exception and reason.
    expectThrown([&] { producers->addBore(bore().in()); },
                 reason<EpiWell::WellBoreList::DuplicateBoreException>("The list holds the bore already."));
    expectThrown([&] { producers->addBore(bore("gullfaksBore").in()); },
                 reason<EpiWell::WellBoreList::InvalidOperationException>("The bore cannot join this list."));
    expectThrown([&] { producers->removeBore(bore("sideBore").in()); },
                 reason<EpiWell::WellBoreList::BoreNotFoundException>("The list does not hold the bore."));
    // Nobody listens on the second list's channel: the change goes
    // unannounced, the bore is added all the same.
    list("emptyList")->addBore(bore().in());
    // With no listener the add still happens, and the journal shows the bore argument by its
    // fixture name.
    EXPECT_EQ((NamedArguments{{"bore", "trollBore"}}), namedArguments(only("emptyList", "addBore")));
}

// ---- Factories through the session ----

TEST_F(WellTestbedTest, TheSessionFindsTheCreatingFactoriesByRepositoryIdAndStoreName)
{
    // Each row pairs the TypeCodes of a new-object factory and a storeless factory with the
    // fixture objects expected; id() gives each interface's repository id.
    const struct {
        CORBA::TypeCode_ptr newFactory;
        CORBA::TypeCode_ptr storelessFactory;
        const char *newObject;
        const char *storelessObject;
    } entities[] = {
        {EpiWell::_tc_NewWellFactory, EpiWell::_tc_StorelessWellFactory, "newWellFactory", "storelessWellFactory"},
        {EpiWell::_tc_NewWellBoreFactory, EpiWell::_tc_StorelessWellBoreFactory, "newBoreFactory",
         "storelessBoreFactory"},
        {EpiWell::_tc_NewWellLogTraceFactory, EpiWell::_tc_StorelessWellLogTraceFactory, "newTraceFactory",
         "storelessTraceFactory"},
        {EpiWell::_tc_NewWellPickFactory, EpiWell::_tc_StorelessWellPickFactory, "newPickFactory",
         "storelessPickFactory"},
        {EpiWell::_tc_NewWellVelocityFactory, EpiWell::_tc_StorelessWellVelocityFactory, "newVelocityFactory",
         "storelessVelocityFactory"},
        {EpiWell::_tc_NewWellBoreListFactory, EpiWell::_tc_StorelessWellBoreListFactory, "newListFactory",
         "storelessListFactory"},
    };
    EpSession::Session_var finder = session();
    for (const auto &entity : entities) {
        // A new-object factory is keyed by store name "north" plus repository id, and exactly one
        // factory must match.
        CosLifeCycle::Factories_var found = finder->find_factories(
            factoryKey({{"north", "store name"}, {entity.newFactory->id(), "factory interface"}}));
        // The object name is streamed into the assertion, so a failure names the row.
        ASSERT_EQ(1u, found->length()) << entity.newObject;
        EXPECT_TRUE(same(found[0].in(), entity.newObject));
        // A storeless factory is keyed by repository id alone, with no store name.
        found = finder->find_factories(factoryKey({{entity.storelessFactory->id(), "factory interface"}}));
        ASSERT_EQ(1u, found->length()) << entity.storelessObject;
        EXPECT_TRUE(same(found[0].in(), entity.storelessObject));
    }
    // No factory serves store "south", so the lookup throws NoFactory.
    expectThrown(
        [&] {
            finder->find_factories(
                factoryKey({{"south", "store name"}, {EpiWell::_tc_NewWellFactory->id(), "factory interface"}}));
        },
        is<CosLifeCycle::NoFactory>());
}

// ---- Entity queries ----

TEST_F(WellTestbedTest, EntityQueriesFindTheWellEntitiesOfAProjectByTheirEntityType)
{
    const char *const candidates[] = {"trollWell", "gullfaksWell", "trollBore", "sideBore",  "gullfaksBore", "gammaRay",
                                      "sonic",     "brentPick",    "checkshot", "producers", "emptyList"};
    // Maps each returned reference to its fixture name by testing every candidate. A reference
    // matching none becomes "other", so an unexpected entity shows in the comparison.
    const auto nameOf = [&](CORBA::Object_ptr reference) {
        for (const char *candidate : candidates) {
            if (same(reference, candidate))
                return std::string(candidate);
        }
        return std::string("other");
    };
    CosQuery::QueryManager_var queries = object<CosQuery::QueryManager>("queries");
    CosQuery::ParameterList parameters;
    parameters.length(1);
    // The query text refers to ":prjname", and the parameter binds it to "Troll".
    parameters[0].name = ":prjname";
    parameters[0].value <<= "Troll";
    const std::pair<const char *, Names> types[] = {
        {"EpiWell_Well", {"trollWell"}},
        {"EpiWell_WellBore", {"sideBore", "trollBore"}},
        {"EpiWell_WellLogTrace", {"gammaRay", "sonic"}},
        {"EpiWell_WellPick", {"brentPick"}},
        {"EpiWell_WellVelocity", {"checkshot"}},
        {"EpiWell_WellBoreList", {"producers"}},
    };
    for (const auto &type : types) {
        // For example: "SELECT EpiWell_Well WHERE EpiWell_Well.project.name = :prjname".
        const std::string text =
            std::string("SELECT ") + type.first + " WHERE " + type.first + ".project.name = :prjname";
        CORBA::Any_var result = queries->evaluate(text.c_str(), CORBA::InterfaceDef::_nil(), parameters);
        const EpEntity::EntitySeq *entities = nullptr;
        // The result must be an EntitySeq. The assert stops this type's checks if the servant
        // answered anything else.
        ASSERT_TRUE(result.in() >>= entities) << type.first;
        Names names;
        for (CORBA::ULong i = 0; i < entities->length(); ++i)
            names.push_back(nameOf((*entities)[i].in()));
        // The comparison is order-sensitive, and Gullfaks entities are not expected for Troll.
        EXPECT_EQ(type.second, names) << type.first;
    }
}

// ---- Narrowing ----

TEST_F(WellTestbedTest, ABoreNarrowsToAnEntityButNotToAWell)
{
    EpiWell::WellBoreSeq_var bores = trollWell()->getBores();
    ASSERT_EQ(2u, bores->length());
    // The first of trollWell's two bores narrows to the Entity base but not to Well.
    EXPECT_FALSE(CORBA::is_nil(EpEntity::Entity_var(EpEntity::Entity::_narrow(bores[0].in())).in()));
    EXPECT_TRUE(CORBA::is_nil(EpiWell::Well_var(EpiWell::Well::_narrow(bores[0].in())).in()));
    // A plain Object reference from the control narrows the same way: to WellBore, not to Well.
    CORBA::Object_var plain = control_->objectNamed("trollBore");
    EXPECT_TRUE(CORBA::is_nil(EpiWell::Well_var(EpiWell::Well::_narrow(plain.in())).in()));
    EXPECT_FALSE(CORBA::is_nil(EpiWell::WellBore_var(EpiWell::WellBore::_narrow(plain.in())).in()));
}

// ---- Exceptions of a reply ----

void isUnknown(const CORBA::Exception &caught)
{
    // A user exception that the operation does not declare reaches the client as CORBA::UNKNOWN.
    // On failure, _name() shows what arrived instead.
    ASSERT_NE(nullptr, dynamic_cast<const CORBA::UNKNOWN *>(&caught)) << caught._name();
}

EpDataStore::StoreException storeFailure()
{
    // The data store reference is probeWellStore, and the key is dataKey's, so the check below can
    // match 7 and "north".
    return EpDataStore::StoreException("disk full", "north: /data", served<EpDataStore::Store>("probeWellStore").in(),
                                       dataKey());
}

void getCountry()
{
    // Only the call matters; String_var frees the returned string.
    CORBA::String_var country = trollWell()->getCountry();
}

// Each case has a name, the target, the operation, an injected exception or nullptr, the call and
// a check. A declared exception arrives typed; an undeclared one arrives as UNKNOWN.
const ExceptionCase wellExceptions[] = {
    {"StoreExceptionTypedWithItsMembers", "trollWell", "getCountry", holding(storeFailure), getCountry,
     is<EpDataStore::StoreException>([](const EpDataStore::StoreException &e) {
         // getCountry declares StoreException, so every member arrives intact, including the key's
         // Long 7 inside its any.
         EXPECT_STREQ("disk full", e.reason.in());
         EXPECT_STREQ("north: /data", e.detail.in());
         EXPECT_TRUE(same(e.dataStore.in(), "probeWellStore"));
         CORBA::Long key = 0;
         EXPECT_TRUE(e.key.key >>= key);
         EXPECT_EQ(7, key);
         EXPECT_STREQ("north", e.key.store.name.in());
     })},
    {"UndeclaredValidationIsUnknown", "trollWell", "getCountry",
     holding([] { return EpEntity::ValidationException("no", "country", CORBA::Any()); }), getCountry, isUnknown},
    {"ValidationExceptionTypedWithPropertyAndValue", "trollBore", "setBoreStatus", nullptr,
     [] { bore()->setBoreStatus("ABANDONED"); },
     is<EpEntity::ValidationException>([](const EpEntity::ValidationException &e) {
         // Nothing is injected, so the refusal of "ABANDONED" must come from the servant itself.
         EXPECT_STREQ("boreStatus", e.propertyName.in());
         EXPECT_EQ("ABANDONED", textOf(e.invalidValue));
     })},
    {"NoDefaultWellVelocity", "trollBore", "getLocation",
     holding([] { return EpiWell::WellBore::NoDefaultWellVelocityException(); }),
     [] {
         // getLocation declares NoDefaultWellVelocityException, so the injected one arrives typed.
         EpCoordinateService::Coordinates_var points = bore()->getLocation(
             quantities({1}, "metre"), EpCoordinateService::System::_nil(), EpiWell::WellVelocity::_nil());
     },
     is<EpiWell::WellBore::NoDefaultWellVelocityException>()},
    {"ConversionNotSupported", "checkshot", "convertDepthsToTimes",
     holding([] { return EpiWell::WellVelocity::ConversionNotSupportedException(); }),
     [] {
         // convertDepthsToTimes declares ConversionNotSupportedException, but
         // convertTimesToVelocities below does not, so the same exception arrives as UNKNOWN
         // there.
         EpiWell::Depths depths;
         depths.values = quantities({}, "metre");
         depths.type = EpiWell::MD;
         EpiWell::Times_var times;
         served<EpiWell::WellVelocity>("checkshot")
             ->convertDepthsToTimes(depths, EpTypes::FLOAT_TYPE, noUnit(), EpiWell::TWO_WAY_TIME, times.out());
     },
     is<EpiWell::WellVelocity::ConversionNotSupportedException>()},
    {"ConvertTimesToVelocitiesDeclaresNoConversionNotSupported", "checkshot", "convertTimesToVelocities",
     holding([] { return EpiWell::WellVelocity::ConversionNotSupportedException(); }),
     [] {
         EpiWell::Times times;
         times.values = quantities({}, "second");
         times.type = EpiWell::TWO_WAY_TIME;
         EpiWell::WellVelocity::Velocities_var velocities;
         served<EpiWell::WellVelocity>("checkshot")
             ->convertTimesToVelocities(times, EpTypes::FLOAT_TYPE, noUnit(), EpiWell::WellVelocity::INTERVAL,
                                        velocities.out());
     },
     isUnknown},
    {"IteratorStoreFailureIsUnknown", "gammaRay", "createWellLogTraceIterator", holding(storeFailure),
     [] {
         // createWellLogTraceIterator does not declare StoreException, so the injected failure is
         // UNKNOWN.
         EpiWell::WellLogTraceIterator_var iterator = trace()->createWellLogTraceIterator(EpiWell::WellLogTrace::ZMD);
     },
     isUnknown},
    {"IteratorOfAKindTheTraceLacks", "gammaRay", "createWellLogTraceIterator", nullptr,
     [] {
         // Nothing is injected. gammaRay has no ZOWT index, and the servant refuses with
         // InvalidIndexException.
         EpiWell::WellLogTraceIterator_var iterator = trace()->createWellLogTraceIterator(EpiWell::WellLogTrace::ZOWT);
     },
     reason<EpiWell::WellLogTrace::InvalidIndexException>("The trace has no index of that kind.")},
    {"SetPickValueStoreFailureIsUnknown", "brentPick", "setPickValue", holding(storeFailure),
     [] {
         EpiWell::WellPick::PickValue value;
         value.value = quantity(1.0, "metre");
         value.reference = EpiWell::WellPick::MD;
         // setPickValue does not declare StoreException, so it arrives as UNKNOWN.
         served<EpiWell::WellPick>("brentPick")->setPickValue(value);
     },
     isUnknown},
    {"SupportsMultiBoresUserExceptionIsUnknown", "newWellFactory", "supportsMultiBores", holding(storeFailure),
     [] { served<EpiWell::NewWellFactory>("newWellFactory")->supportsMultiBores(); }, isUnknown},
    {"AssignTargetsFailedOperation", "drillingWellBoreSection", "assignTargets",
     holding([] { return EpTypes::FailedOperationException("no rig"); }),
     [] { probe<EpiDrilling::WellBoreSection>("drillingWellBoreSection")->assignTargets(EpiDrilling::TargetSeq()); },
     reason<EpTypes::FailedOperationException>("no rig")},
    {"FailedOperationElsewhereInDrillingIsUnknown", "drillingWellBoreSection", "getTargets",
     holding([] { return EpTypes::FailedOperationException("no rig"); }),
     [] {
         EpiDrilling::TargetSeq_var targets =
             probe<EpiDrilling::WellBoreSection>("drillingWellBoreSection")->getTargets();
     },
     isUnknown},
    {"FailedOperationOfATargetIsUnknown", "drillingTarget", "setColor",
     holding([] { return EpTypes::FailedOperationException("no rig"); }),
     [] { probe<EpiDrilling::Target>("drillingTarget")->setColor("blue"); }, isUnknown},
};

using WellExceptionTest = ExceptionCaseTest<>;

TEST_P(WellExceptionTest, ArrivesAsTheOperationDeclaresIt)
{
    // expectArrival comes from ExceptionCaseTest and runs the current case.
    expectArrival();
}

INSTANTIATE_TEST_SUITE_P(WellAndDrilling, WellExceptionTest, testing::ValuesIn(wellExceptions),
                         caseName<ExceptionCase>);

} // namespace well_testbed_test
} // namespace
} // namespace qvl_idl_test
