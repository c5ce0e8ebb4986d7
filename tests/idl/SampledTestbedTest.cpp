// The EpSampledData and EpSampledDataService stubs against the testbed's
// sampled-data servants (sampled_planar_fixture.json): one round trip per
// interface, the signatures with several out values, what the journal
// shows of argument order, how the exceptions of a reply reach the caller,
// and narrowing among the iterator factories.
#include <CosCollection.hh>
#include <EpDataStore.hh>
#include <EpSampledData.hh>
#include <EpSampledDataService.hh>
#include <EpSession.hh>
#include <EpTypes.hh>

// After the stubs, whose exceptions its tables put into anys (see there).
#include "tests/support/InjectionTable.h"
#include "tests/support/InAny.h"
#include "SampledValues.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace qvl_idl_test {
namespace {
namespace sampled_testbed_test {

// Answers a nil data-type converter, passed wherever an accessor or designator call here takes a
// converter.
EpTypesService::DataTypeConverter_ptr noConverter()
{
    return EpTypesService::DataTypeConverter::_nil();
}

// The testbed's session servant, passed as the session argument of every factory call; the journal
// records it under the name and value "session", as the argument-order tests below expect.
EpSession::Session_var session()
{
    return served<EpSession::Session>("session");
}

// Builds a store key whose name is what the journal shows for the storeKey argument, as "grids" in
// the store-factory test; the factory type and the any-held key are the same for every key made
// here.
EpDataStore::StoreKey storeKey(const char *name)
{
    EpDataStore::StoreKey key;
    key.name = name;
    key.factoryType = "sampled";
    // The key travels as an any; inserting a const char* with <<= stores a copy of "k" as an
    // unbounded string.
    key.key <<= "k";
    return key;
}

// Builds a one-component CosNaming name; the journal and the shape's messages show it as id and
// kind joined by a dot, so name("speed", "m") appears as "speed.m" and name("first", "") as
// "first.".
CosNaming::Name name(const char *id, const char *kind)
{
    CosNaming::Name result;
    // A fresh sequence has length zero, so the length must be set before element 0 is written.
    result.length(1);
    result[0].id = id;
    result[0].kind = kind;
    return result;
}

// The amplitude grid measure, the data source of every accessor, designator and shape call below.
EpSampledData::GridMeasure_var amplitude()
{
    return served<EpSampledData::GridMeasure>("amplitude");
}

// A two-dimensional vertex iterator over the grid, made through the grid's "vertices" iterator
// factory.
EpSampledData::GridVertexIterator_var vertexIterator()
{
    // getIteratorFactory answers the base IteratorFactory, so the grid-vertex creation operation
    // is reachable only after the narrow below.
    EpSampledData::IteratorFactory_var any = served<EpSampledData::Grid>("grid")->getIteratorFactory("vertices");
    EpSampledData::GridVertexIteratorFactory_var factory = EpSampledData::GridVertexIteratorFactory::_narrow(any.in());
    // The arguments as getVectors reads them back later: start (0, 1), size (2, 2), step (1, 1)
    // and stride (1, 1).
    return factory->createGrid2dVertexIterator(0, 1, 2, 2, 1, 1, 1, 1);
}

// A one-dimensional window over amplitude with start 1, size 3 and stride 2, so it reads flat
// positions 1, 3 and 5 and getStride answers 2; each call asks the factory for a new accessor.
EpSampledDataService::Grid1dAccessor_var accessor1d()
{
    return served<EpSampledDataService::Grid1dAccessorFactory>("accessors1d")
        ->createGrid1dAccessor(amplitude().in(), EpTypes::DOUBLE_TYPE, noConverter(), noUnit(), everyElement(), false,
                               1, 3, 2);
}

// A two-dimensional window with start (0, 1), size (2, 2) and step (1, 1); over amplitude seen as
// 2 x 12 it reads columns 1 and 2 of rows 0 and 1, that is 1, 2, 13 and 14.
EpSampledDataService::Grid2dAccessor_var accessor2d()
{
    return served<EpSampledDataService::Grid2dAccessorFactory>("accessors2d")
        ->createGrid2dAccessor(amplitude().in(), EpTypes::DOUBLE_TYPE, noConverter(), noUnit(), everyElement(), false,
                               0, 1, 2, 2, 1, 1);
}

// A three-dimensional window with start (1, 0, 0), size (1, 3, 2) and step (1, 1, 2); with cell
// index i * 12 + j * 4 + k over the 2 x 3 x 4 cells it reads 12, 14, 16, 18, 20 and 22.
EpSampledDataService::Grid3dAccessor_var accessor3d()
{
    return served<EpSampledDataService::Grid3dAccessorFactory>("accessors3d")
        ->createGrid3dAccessor(amplitude().in(), EpTypes::DOUBLE_TYPE, noConverter(), noUnit(), everyElement(), false,
                               1, 0, 0, 1, 3, 2, 1, 1, 2);
}

// ---- One round trip per interface ----

// A store factory's own create operation, which answers the store.
template <class Factory, class Store, class Create>
std::function<void()> createsStore(const char *factory, Create create)
{
    // Builds the round-trip call for one store factory: Create points to the create member of the
    // factory's _objref class and is called through the raw reference with the testbed session and
    // a key named "s"; the store answered only has to be non-nil.
    return [factory, create] {
        // Inside this lambda the local named served hides the served helper; the factory is looked
        // up through qvl_testbed_client::object instead.
        typename Factory::_var_type served = qvl_testbed_client::object<Factory>(factory);
        // The store's _var_type takes ownership of the returned reference and releases it when the
        // lambda ends.
        typename Store::_var_type store = (served.in()->*create)(session().in(), storeKey("s"));
        EXPECT_FALSE(CORBA::is_nil(store.in()));
    };
}

// One entry per interface: its name, the testbed object the call reaches (empty where that object
// is made by another call, such as an iterator or an accessor), the operation, and the call with
// its checks on the reply.
const RoundTrip roundTrips[] = {
    {"Grid", "grid", "getDimension", [] { EXPECT_EQ(3, served<EpSampledData::Grid>("grid")->getDimension()); }},
    {"Lattice", "grid", "getDescription",
     [] {
         CORBA::String_var text = served<EpSampledData::Lattice>("grid")->getDescription();
         EXPECT_STREQ("Survey grid", text.in());
     }},
    {"GridVertexIteratorFactory", "vertexIterators", "createGrid1dVertexIterator",
     [] {
         EpSampledData::GridVertexIterator_var it = served<EpSampledData::GridVertexIteratorFactory>("vertexIterators")
                                                        ->createGrid1dVertexIterator(0, 2, 1, 1);
         // destroy ends the iterator on the server; the _var still releases the client-side
         // reference.
         it->destroy();
     }},
    {"GridVertexIterator", "", "getStartVector",
     [] {
         // The start vector repeats the first two arguments that vertexIterator gave to
         // createGrid2dVertexIterator.
         DosTypes::LongSeq_var start = vertexIterator()->getStartVector();
         EXPECT_EQ((std::vector<CORBA::Long>{0, 1}), longs(start.in()));
     }},
    {"Iterator", "", "more", [] { EXPECT_TRUE(EpSampledData::Iterator_var(vertexIterator()._retn())->more()); }},
    {"Measure", "amplitude", "getElementSize",
     [] { EXPECT_EQ(1, served<EpSampledData::Measure>("amplitude")->getElementSize()); }},
    {"GridMeasure", "amplitude", "getStorageOrder",
     [] {
         // Three storage-order entries, matching the grid's dimension of 3 checked in the Grid
         // entry; only the first is compared.
         DosTypes::ShortSeq_var order = amplitude()->getStorageOrder();
         ASSERT_EQ(3u, order->length());
         EXPECT_EQ(2, order[0]);
     }},
    {"ConstantGridMeasure", "velocity", "getConstantValue",
     [] {
         EpTypes::DataSequence_var value = served<EpSampledData::ConstantGridMeasure>("velocity")->getConstantValue();
         EXPECT_EQ(std::vector<double>{1500}, doubles(value.in()));
     }},
    {"LinearGridMeasure", "trend", "setIndicatorRanges",
     [] {
         // setIndicatorRanges is void, so making the call with two one-element sequences is all
         // this entry does.
         served<EpSampledData::LinearGridMeasure>("trend")->setIndicatorRanges(sequenceOf<DosTypes::LongSeq>({0}),
                                                                               sequenceOf<DosTypes::LongSeq>({1}));
     }},
    {"Designator", "", "getDataSeq",
     [] {
         // The designator selects the chosenCells elements of amplitude; with that set's two
         // indicators it answers the values 2 and 3, and is destroyed afterwards to end it on the
         // server.
         EpSampledData::Designator_var designator = amplitude()->createDesignator(
             EpTypes::DOUBLE_TYPE, noConverter(), noUnit(), served<EpSampledData::IndicatorSet>("chosenCells").in(),
             everyElement(), true);
         EpTypes::DataSequence_var values = designator->getDataSeq();
         EXPECT_EQ((std::vector<double>{2, 3}), doubles(values.in()));
         designator->destroy();
     }},
    {"IndicatorSet", "chosenCells", "numIndicators",
     [] { EXPECT_EQ(2, served<EpSampledData::IndicatorSet>("chosenCells")->numIndicators()); }},
    {"DiscreteIndicatorSet", "chosenCells", "setIndicators",
     [] {
         // Replaces the discrete set's indicators with three longs; nothing is read back here.
         served<EpSampledData::DiscreteIndicatorSet>("chosenCells")
             ->setIndicators(sequenceOf<DosTypes::LongSeq>({4, 5, 6}));
     }},
    {"GridIndicatorSet", "gridCells", "getIndicators",
     [] {
         DosTypes::LongSeq_var cells = served<EpSampledData::GridIndicatorSet>("gridCells")->getIndicators();
         EXPECT_EQ((std::vector<CORBA::Long>{1, 5, 22}), longs(cells.in()));
     }},
    {"Shape", "seismicShape", "getMeasureNames",
     [] {
         // NameSeq is a sequence of CosNaming names, so names[0][0] is the first component of the
         // first name.
         EpTypes::NameSeq_var names = served<EpSampledData::Shape>("seismicShape")->getMeasureNames();
         ASSERT_EQ(1u, names->length());
         EXPECT_STREQ("amplitude", names[0][0].id.in());
     }},
    {"ShapeFactory", "shapeFactory", "createShape",
     [] {
         // createShape takes the session, the first measure and its name; the order those arrive
         // in is checked by the shape test below.
         EpSampledData::Shape_var shape = served<EpSampledData::ShapeFactory>("shapeFactory")
                                              ->createShape(session().in(), amplitude().in(), name("first", "m"));
         EXPECT_FALSE(CORBA::is_nil(shape.in()));
     }},
    {"GridStoreFactory", "gridStoreFactory", "createGridStore",
     createsStore<EpSampledData::GridStoreFactory, EpSampledData::GridStore>(
         "gridStoreFactory", &EpSampledData::_objref_GridStoreFactory::createGridStore)},
    {"GridMeasureStoreFactory", "gridMeasureStoreFactory", "createGridMeasureStore",
     createsStore<EpSampledData::GridMeasureStoreFactory, EpSampledData::GridMeasureStore>(
         "gridMeasureStoreFactory", &EpSampledData::_objref_GridMeasureStoreFactory::createGridMeasureStore)},
    {"ConstantGridMeasureStoreFactory", "constantStoreFactory", "createConstantGridMeasureStore",
     createsStore<EpSampledData::ConstantGridMeasureStoreFactory, EpSampledData::ConstantGridMeasureStore>(
         "constantStoreFactory",
         &EpSampledData::_objref_ConstantGridMeasureStoreFactory::createConstantGridMeasureStore)},
    {"LinearGridMeasureStoreFactory", "linearStoreFactory", "createLinearGridMeasureStore",
     createsStore<EpSampledData::LinearGridMeasureStoreFactory, EpSampledData::LinearGridMeasureStore>(
         "linearStoreFactory", &EpSampledData::_objref_LinearGridMeasureStoreFactory::createLinearGridMeasureStore)},
    {"PolyEdgeGroupStoreFactory", "polyEdgeGroupStoreFactory", "createPolyEdgeGroupStore",
     createsStore<EpSampledData::PolyEdgeGroupStoreFactory, EpSampledData::PolyEdgeGroupStore>(
         "polyEdgeGroupStoreFactory", &EpSampledData::_objref_PolyEdgeGroupStoreFactory::createPolyEdgeGroupStore)},
    {"PolyEdgeStoreFactory", "polyEdgeStoreFactory", "createPolyEdgeStore",
     createsStore<EpSampledData::PolyEdgeStoreFactory, EpSampledData::PolyEdgeStore>(
         "polyEdgeStoreFactory", &EpSampledData::_objref_PolyEdgeStoreFactory::createPolyEdgeStore)},
    {"MeshMeasureStoreFactory", "meshMeasureStoreFactory", "createMeshMeasureStore",
     createsStore<EpSampledData::MeshMeasureStoreFactory, EpSampledData::MeshMeasureStore>(
         "meshMeasureStoreFactory", &EpSampledData::_objref_MeshMeasureStoreFactory::createMeshMeasureStore)},
    {"Grid1dAccessorFactory", "accessors1d", "createGrid1dAccessor", [] { accessor1d()->destroy(); }},
    {"Grid2dAccessorFactory", "accessors2d", "createGrid2dAccessor", [] { accessor2d()->destroy(); }},
    {"Grid3dAccessorFactory", "accessors3d", "createGrid3dAccessor", [] { accessor3d()->destroy(); }},
    {"Grid1dAccessor", "", "getStride", [] { EXPECT_EQ(2, accessor1d()->getStride()); }},
    {"Grid2dAccessor", "", "getSize",
     [] {
         // getSize writes its two longs as out parameters; the expected 2 and 2 are the size given
         // in accessor2d.
         CORBA::Long i = 0, j = 0;
         accessor2d()->getSize(i, j);
         EXPECT_EQ(2, i);
         EXPECT_EQ(2, j);
     }},
    {"Grid3dAccessor", "", "getStart",
     [] {
         // getStart answers the start (1, 0, 0) given in accessor3d, one long per axis.
         CORBA::Long i = 0, j = 0, k = 0;
         accessor3d()->getStart(i, j, k);
         EXPECT_EQ(1, i);
         EXPECT_EQ(0, j);
         EXPECT_EQ(0, k);
     }},
    {"Accessor", "", "getElementRange",
     [] {
         // _retn moves the reference out of the Grid1dAccessor_var into the base Accessor_var, so
         // one var releases it and the call goes through the base interface.
         EpSampledDataService::Accessor_var accessor = accessor1d()._retn();
         const EpSampledData::VectorRange range = accessor->getElementRange();
         // The element range has size 1, the same as the element size amplitude reports in the
         // Measure entry.
         EXPECT_EQ(1, range.size);
     }},
};

class SampledRoundTripTest : public RoundTripTest {};

TEST_P(SampledRoundTripTest, ReachesTheServantAndComesBack)
{
    reachesTheServantAndComesBack();
}

// Runs the round-trip fixture once per entry of roundTrips, each case named by caseName.
INSTANTIATE_TEST_SUITE_P(EveryInterface, SampledRoundTripTest, testing::ValuesIn(roundTrips), caseName<RoundTrip>);

// Fixture for the single tests below; its control_ injects replies, names fixture objects and
// reads the journal.
class SampledTestbedTest : public IdlTest {};

// The interfaces the testbed serves as default objects answer what was
// injected.
TEST_F(SampledTestbedTest, DefaultStoresAnswerInjectedReplies)
{
    // The cast makes the any hold a CORBA::Short rather than the int type of the literal.
    CORBA::Any dimension;
    dimension <<= static_cast<CORBA::Short>(2);
    // One reply is injected for gridStore's getDimension, and the stub answers it as the result.
    control_->injectReply("gridStore", "getDimension", dimension, 1);
    EpDataStore::DataKey key;
    EXPECT_EQ(2, served<EpSampledData::GridStore>("gridStore")->getDimension(key));
    // The journal counts exactly one getDimension request at gridStore, the call just made.
    EXPECT_EQ(1u, requests("gridStore", "getDimension"));
}

// The interfaces the testbed serves as default objects: each request
// reaches the object and takes the reply injected for it (none for a
// void operation, a nil reference for a factory, a text for a store).
struct InjectedTrip {
    // Object name without the "d" prefix; both fixed and the test add it.
    const char *name;
    // The operation the reply is injected for and whose requests are counted.
    const char *operation;
    // Builds the reply any: nothing for void operations, nil<I>() for operations answering a
    // reference.
    std::function<CORBA::Any()> reply;
    // The call under test; the test requires it not to throw.
    std::function<void()> call;
};

// Lets gtest print an InjectedTrip by its name when a case fails.
std::ostream &operator<<(std::ostream &out, const InjectedTrip &trip)
{
    return out << trip.name;
}

// An empty any, the injected reply for a void operation.
CORBA::Any nothing()
{
    return CORBA::Any();
}

template <class Interface>
std::function<CORBA::Any()> nil()
{
    // Wraps a nil reference of Interface in an any with inAny, so the reply decodes to a nil
    // object of the declared result type.
    return [] { return qvl_test::inAny(Interface::_nil()); };
}

template <class Interface>
typename Interface::_var_type fixed(const char *name)
{
    // Default objects are served under the interface name with a "d" prefix, so
    // fixed<Mesh>("Mesh") reaches "dMesh".
    return served<Interface>((std::string("d") + name).c_str());
}

// An empty DataSequence with its doubleValues branch chosen, so the union has a discriminator set
// before it is sent.
EpTypes::DataSequence noValues()
{
    EpTypes::DataSequence values;
    values.doubleValues(DosTypes::DoubleSeq());
    return values;
}

// Measure attributes shared by the storeless measure factories: double values, one element, cell
// degree 0 and -999.25 as the null value.
EpSampledData::MeasureAttributes attributes()
{
    EpSampledData::MeasureAttributes result;
    result.numericType = EpTypes::DOUBLE_TYPE;
    result.elementSize = 1;
    result.cellDegree = 0;
    // The field unitOrCoordinateSystem_rename_me is used by the name the stubs declare for it.
    result.unitOrCoordinateSystem_rename_me = noUnit();
    result.measureKindName = "Amplitude";
    // nullValue is itself a union; doubleValue selects its double branch, in line with
    // numericType.
    result.nullValue.doubleValue(-999.25);
    return result;
}

// An empty long sequence, reused wherever a call needs indices, vertices or ranges it does not
// use.
const DosTypes::LongSeq noLongs;
// A default-constructed data key, shared by the store calls and the "Existing" factory calls.
const EpDataStore::DataKey anyKey;

// Each default object with one of its operations; every void operation takes the empty reply,
// every other one a nil reference of its result type.
const InjectedTrip injectedTrips[] = {
    {"MeshEditor", "commit", nothing, [] { fixed<EpSampledData::MeshEditor>("MeshEditor")->commit(); }},
    {"MeasureValues", "setDataSeq", nothing,
     [] { fixed<EpSampledData::MeasureValues>("MeasureValues")->setDataSeq(noValues()); }},
    {"MeasureValuesFactory", "createMeasureValues", nil<EpSampledData::MeasureValues>(),
     [] {
         // The _var holds the nil result so the answered reference is released; nothing else of it
         // is checked.
         EpSampledData::MeasureValues_var v =
             fixed<EpSampledData::MeasureValuesFactory>("MeasureValuesFactory")->createMeasureValues();
     }},
    {"MeasureStore", "setDataSeq", nothing,
     [] { fixed<EpSampledData::MeasureStore>("MeasureStore")->setDataSeq(anyKey, noLongs, noValues()); }},
    {"GridMeasureStore", "setValuesInRange", nothing,
     [] {
         fixed<EpSampledData::GridMeasureStore>("GridMeasureStore")
             ->setValuesInRange(anyKey, noLongs, noLongs, noLongs, noValues());
     }},
    {"ConstantGridMeasureStore", "setConstantValue", nothing,
     [] {
         fixed<EpSampledData::ConstantGridMeasureStore>("ConstantGridMeasureStore")
             ->setConstantValue(anyKey, noValues());
     }},
    {"LinearGridMeasureStore", "setValueVectors", nothing,
     [] {
         fixed<EpSampledData::LinearGridMeasureStore>("LinearGridMeasureStore")
             ->setValueVectors(anyKey, noValues(), EpTypes::DataSequenceSeq());
     }},
    {"PolyEdgeGroupStore", "setTopology", nothing,
     [] {
         fixed<EpSampledData::PolyEdgeGroupStore>("PolyEdgeGroupStore")
             ->setTopology(anyKey, EpSampledData::PolyEdgeGroupTopology());
     }},
    {"PolyEdgeStore", "setTopology", nothing,
     [] {
         fixed<EpSampledData::PolyEdgeStore>("PolyEdgeStore")->setTopology(anyKey, EpSampledData::PolyEdgeTopology());
     }},
    {"MeshMeasureStore", "setAllData", nothing,
     [] { fixed<EpSampledData::MeshMeasureStore>("MeshMeasureStore")->setAllData(anyKey, noValues(), noLongs); }},
    {"PolyEdgeEditor", "join", nothing, [] { fixed<EpSampledData::PolyEdgeEditor>("PolyEdgeEditor")->join(1, 2); }},
    {"PolyEdgeGroupEditor", "createGroup", nothing,
     [] { fixed<EpSampledData::PolyEdgeGroupEditor>("PolyEdgeGroupEditor")->createGroup(noLongs); }},
    {"PolyVertexEditor", "removeVertices", nothing,
     [] { fixed<EpSampledData::PolyVertexEditor>("PolyVertexEditor")->removeVertices(noLongs); }},
    {"PolyEdgeEditorFactory", "createPolyEdgeEditor", nil<EpSampledData::PolyEdgeEditor>(),
     [] {
         EpSampledData::PolyEdgeEditor_var e =
             fixed<EpSampledData::PolyEdgeEditorFactory>("PolyEdgeEditorFactory")->createPolyEdgeEditor();
     }},
    {"PolyVertexEditorFactory", "createPolyVertexEditor", nil<EpSampledData::PolyVertexEditor>(),
     [] {
         EpSampledData::PolyVertexEditor_var e =
             fixed<EpSampledData::PolyVertexEditorFactory>("PolyVertexEditorFactory")->createPolyVertexEditor();
     }},
    {"PolyVertexIteratorFactory", "createPolyVertexIterator", nil<EpSampledData::Iterator>(),
     [] {
         // createPolyVertexIterator answers an Iterator, hence nil<Iterator> as its reply.
         EpSampledData::Iterator_var i =
             fixed<EpSampledData::PolyVertexIteratorFactory>("PolyVertexIteratorFactory")->createPolyVertexIterator(1);
     }},
    {"Mesh", "getMeshEditorFactory", nil<EpSampledData::MeshEditorFactory>(),
     [] { EpSampledData::MeshEditorFactory_var f = fixed<EpSampledData::Mesh>("Mesh")->getMeshEditorFactory(""); }},
    {"ExistingGridFactory", "createGrid", nil<EpSampledData::Grid>(),
     [] {
         // The "Existing" factories take a session and a data key, while the "Storeless" ones
         // below take the content of the new object instead.
         EpSampledData::Grid_var g =
             fixed<EpSampledData::ExistingGridFactory>("ExistingGridFactory")->createGrid(session().in(), anyKey);
     }},
    {"StorelessGridFactory", "createGrid", nil<EpSampledData::Grid>(),
     [] {
         EpSampledData::Grid_var g = fixed<EpSampledData::StorelessGridFactory>("StorelessGridFactory")
                                         ->createGrid(session().in(), noLongs, noLongs);
     }},
    {"ExistingPolyEdgeFactory", "createPolyEdge", nil<EpSampledData::Mesh>(),
     [] {
         EpSampledData::Mesh_var m = fixed<EpSampledData::ExistingPolyEdgeFactory>("ExistingPolyEdgeFactory")
                                         ->createPolyEdge(session().in(), anyKey);
     }},
    {"ExistingPolyEdgeGroupFactory", "createPolyEdgeGroup", nil<EpSampledData::Mesh>(),
     [] {
         EpSampledData::Mesh_var m = fixed<EpSampledData::ExistingPolyEdgeGroupFactory>("ExistingPolyEdgeGroupFactory")
                                         ->createPolyEdgeGroup(session().in(), anyKey);
     }},
    {"StorelessPolyEdgeFactory", "createPolyEdge", nil<EpSampledData::Mesh>(),
     [] {
         EpSampledData::Mesh_var m = fixed<EpSampledData::StorelessPolyEdgeFactory>("StorelessPolyEdgeFactory")
                                         ->createPolyEdge(session().in(), EpSampledData::PolyEdgeTopology());
     }},
    {"StorelessPolyEdgeGroupFactory", "createPolyEdgeGroup", nil<EpSampledData::Mesh>(),
     [] {
         EpSampledData::Mesh_var m =
             fixed<EpSampledData::StorelessPolyEdgeGroupFactory>("StorelessPolyEdgeGroupFactory")
                 ->createPolyEdgeGroup(session().in(), EpSampledData::PolyEdgeGroupTopology());
     }},
    {"StorelessPolyVertexFactory", "createPolyVertex", nil<EpSampledData::Mesh>(),
     [] {
         EpSampledData::Mesh_var m = fixed<EpSampledData::StorelessPolyVertexFactory>("StorelessPolyVertexFactory")
                                         ->createPolyVertex(session().in());
     }},
    {"DiscreteIndicatorSetFactory", "createDiscreteIndicatorSet", nil<EpSampledData::DiscreteIndicatorSet>(),
     [] {
         // createDiscreteIndicatorSet takes the grid, served as a Lattice, and the two longs 0 and
         // 3.
         EpSampledData::DiscreteIndicatorSet_var d =
             fixed<EpSampledData::DiscreteIndicatorSetFactory>("DiscreteIndicatorSetFactory")
                 ->createDiscreteIndicatorSet(served<EpSampledData::Lattice>("grid").in(), 0, 3);
     }},
    {"ExistingGridMeasureFactory", "createGridMeasure", nil<EpSampledData::GridMeasure>(),
     [] {
         EpSampledData::GridMeasure_var m =
             fixed<EpSampledData::ExistingGridMeasureFactory>("ExistingGridMeasureFactory")
                 ->createGridMeasure(session().in(), anyKey);
     }},
    {"StorelessGridMeasureFactory", "createGridMeasure", nil<EpSampledData::GridMeasure>(),
     [] {
         // The storeless grid-measure factories take the served grid and the shared attributes.
         EpSampledData::GridMeasure_var m =
             fixed<EpSampledData::StorelessGridMeasureFactory>("StorelessGridMeasureFactory")
                 ->createGridMeasure(session().in(), served<EpSampledData::Grid>("grid").in(), attributes());
     }},
    {"ExistingLinearGridMeasureFactory", "createLinearGridMeasure", nil<EpSampledData::LinearGridMeasure>(),
     [] {
         EpSampledData::LinearGridMeasure_var m =
             fixed<EpSampledData::ExistingLinearGridMeasureFactory>("ExistingLinearGridMeasureFactory")
                 ->createLinearGridMeasure(session().in(), anyKey);
     }},
    {"StorelessLinearGridMeasureFactory", "createLinearGridMeasure", nil<EpSampledData::LinearGridMeasure>(),
     [] {
         EpSampledData::LinearGridMeasure_var m =
             fixed<EpSampledData::StorelessLinearGridMeasureFactory>("StorelessLinearGridMeasureFactory")
                 ->createLinearGridMeasure(session().in(), served<EpSampledData::Grid>("grid").in(), attributes(),
                                           noLongs, noLongs, noValues(), EpTypes::DataSequenceSeq());
     }},
    {"StorelessConstantGridMeasureFactory", "createConstantGridMeasure", nil<EpSampledData::ConstantGridMeasure>(),
     [] {
         EpSampledData::ConstantGridMeasure_var m =
             fixed<EpSampledData::StorelessConstantGridMeasureFactory>("StorelessConstantGridMeasureFactory")
                 ->createConstantGridMeasure(session().in(), served<EpSampledData::Grid>("grid").in(), attributes(),
                                             noLongs, noLongs, noValues());
     }},
    {"ExistingMeshMeasureFactory", "createMeasure", nil<EpSampledData::Measure>(),
     [] {
         EpSampledData::Measure_var m = fixed<EpSampledData::ExistingMeshMeasureFactory>("ExistingMeshMeasureFactory")
                                            ->createMeasure(session().in(), anyKey);
     }},
    {"StorelessMeshMeasureFactory", "createMeasure", nil<EpSampledData::Measure>(),
     [] {
         // The mesh measure is built on the default Mesh object, reached as "dMesh".
         EpSampledData::Measure_var m =
             fixed<EpSampledData::StorelessMeshMeasureFactory>("StorelessMeshMeasureFactory")
                 ->createMeasure(session().in(), fixed<EpSampledData::Mesh>("Mesh").in(), attributes());
     }},
    {"PolyEdgeSegmentAccessor", "reset", nothing,
     [] { fixed<EpSampledDataService::PolyEdgeSegmentAccessor>("PolyEdgeSegmentAccessor")->reset(); }},
    {"AccessorFactory", "createAccessor", nil<EpSampledDataService::Accessor>(),
     [] {
         // The generic accessor factory takes the same leading arguments as the grid accessor
         // factories, without window values.
         EpSampledDataService::Accessor_var a = fixed<EpSampledDataService::AccessorFactory>("AccessorFactory")
                                                    ->createAccessor(amplitude().in(), EpTypes::DOUBLE_TYPE,
                                                                     noConverter(), noUnit(), everyElement(), false);
     }},
    {"PolyEdgeSegmentAccessorFactory", "createPolyEdgeSegmentAccessor",
     nil<EpSampledDataService::PolyEdgeSegmentAccessor>(),
     [] {
         EpSampledDataService::PolyEdgeSegmentAccessor_var a =
             fixed<EpSampledDataService::PolyEdgeSegmentAccessorFactory>("PolyEdgeSegmentAccessorFactory")
                 ->createPolyEdgeSegmentAccessor(amplitude().in(), EpTypes::DOUBLE_TYPE, noConverter(), noUnit(),
                                                 everyElement(), false);
     }},
};

// Parameterised on InjectedTrip as well as built on IdlTest, so each case has the testbed control
// and one table entry.
class SampledInjectedTripTest : public IdlTest, public testing::WithParamInterface<InjectedTrip> {};

TEST_P(SampledInjectedTripTest, ReachesTheDefaultObjectAndTakesTheInjectedReply)
{
    const InjectedTrip &trip = GetParam();
    // The same "d" prefix as fixed, so the reply is injected at the object the call reaches.
    const std::string target = std::string("d") + trip.name;
    // trip.reply builds a fresh any for each case.
    control_->injectReply(target.c_str(), trip.operation, trip.reply(), 1);
    // ASSERT ends the case on a throw, so the request count below is checked only when the call
    // came back.
    ASSERT_NO_THROW(trip.call());
    // Exactly one request reached the default object under that operation.
    EXPECT_EQ(1u, requests(target.c_str(), trip.operation));
}

// DefaultObjects prefixes each case name given by caseName.
INSTANTIATE_TEST_SUITE_P(DefaultObjects, SampledInjectedTripTest, testing::ValuesIn(injectedTrips),
                         caseName<InjectedTrip>);

// The lattice, indicator-set and measure factories answer their fixture
// object and show the session first.
struct Creation {
    // Factory name without the "d" prefix.
    const char *factory;
    const char *operation;
    // The fixture object the factory must answer, by the name control_->objectNamed knows it.
    const char *created;
    // Makes the call and answers the reference as a plain Object_ptr, whose ownership passes to
    // the caller.
    std::function<CORBA::Object_ptr()> call;
};

TEST_F(SampledTestbedTest, FactoriesAnswerTheirObjectAndSendTheSessionFirst)
{
    // Each call widens its factory's typed result to CORBA::Object_ptr.
    const Creation creations[] = {
        {"ExistingGridFactory", "createGrid", "grid",
         [] {
             return fixed<EpSampledData::ExistingGridFactory>("ExistingGridFactory")
                 ->createGrid(session().in(), anyKey);
         }},
        {"StorelessPolyVertexFactory", "createPolyVertexWithVertices", "dMesh",
         [] {
             // createPolyVertexWithVertices answers the default mesh itself, so its expected name
             // carries the "d" prefix.
             return fixed<EpSampledData::StorelessPolyVertexFactory>("StorelessPolyVertexFactory")
                 ->createPolyVertexWithVertices(session().in(), 4);
         }},
        {"StorelessLinearGridMeasureFactory", "createLinearGridMeasure", "trend",
         [] {
             return fixed<EpSampledData::StorelessLinearGridMeasureFactory>("StorelessLinearGridMeasureFactory")
                 ->createLinearGridMeasure(session().in(), served<EpSampledData::Grid>("grid").in(), attributes(),
                                           noLongs, noLongs, noValues(), EpTypes::DataSequenceSeq());
         }},
        {"StorelessMeshMeasureFactory", "createMeasure", "amplitude",
         [] {
             return fixed<EpSampledData::StorelessMeshMeasureFactory>("StorelessMeshMeasureFactory")
                 ->createMeasure(session().in(), fixed<EpSampledData::Mesh>("Mesh").in(), attributes());
         }},
    };
    // For each factory: the answered reference matches its fixture object, one request is
    // journaled, and the first argument of that request is the session.
    for (const Creation &creation : creations) {
        // Object_var owns the returned reference for the rest of the iteration.
        CORBA::Object_var made = creation.call();
        CORBA::Object_var expected = control_->objectNamed(creation.created);
        // _is_equivalent compares the two references; the factory name is streamed to tell
        // failures apart.
        EXPECT_TRUE(made->_is_equivalent(expected.in())) << creation.factory;
        const std::string target = std::string("d") + creation.factory;
        const auto found = journalOf(control_.in(), target, creation.operation);
        ASSERT_EQ(1u, found.size()) << creation.factory;
        // argumentList gives the request's name and value pairs in the order they were sent.
        const ArgumentList sent = argumentList(found[0]);
        // The ASSERT comes before sent[0], so an empty list ends the test instead of being
        // indexed.
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ((std::pair<std::string, std::string>("session", "session")), sent[0]) << creation.factory;
    }
}

// ---- Odd signatures ----

TEST_F(SampledTestbedTest, GetMinMaxDeliversTwoSequencesAndSkipsTheNullValue)
{
    // Both outs start empty; out() hands each to the stub, which stores the returned sequence in
    // it.
    EpTypes::DataSequence_var minimum, maximum;
    amplitude()->getMinMax(minimum.out(), maximum.out());
    // The extremes of the stored values, which run from 0 to 22.
    EXPECT_EQ(std::vector<double>{0}, doubles(minimum.in()));
    EXPECT_EQ(std::vector<double>{22}, doubles(maximum.in()));
}

TEST_F(SampledTestbedTest, GetVectorsDeliversFiveVectorsThePositionLast)
{
    EpSampledData::GridVertexIterator_var it = vertexIterator();
    // One next() moves the iterator before the vectors are read; ASSERT ends the test if it
    // reports no element.
    ASSERT_TRUE(it->next());
    DosTypes::LongSeq_var start, size, step, stride, position;
    // The five outs arrive in the order start, size, step, stride and position.
    it->getVectors(start.out(), size.out(), step.out(), stride.out(), position.out());
    EXPECT_EQ((std::vector<CORBA::Long>{0, 1}), longs(start.in()));
    EXPECT_EQ((std::vector<CORBA::Long>{2, 2}), longs(size.in()));
    EXPECT_EQ((std::vector<CORBA::Long>{1, 1}), longs(step.in()));
    EXPECT_EQ((std::vector<CORBA::Long>{1, 1}), longs(stride.in()));
    // After one next() the position is (0, 2), the start (0, 1) moved one step along the second
    // index.
    EXPECT_EQ((std::vector<CORBA::Long>{0, 2}), longs(position.in()));
    it->destroy();
}

TEST_F(SampledTestbedTest, GetDataSeqWithDimensionDeliversTheDataThenTwoThreeOrFourLongs)
{
    // amplitude holds 0, 1, ... 22 in its 2 x 3 x 4 cells, the last index
    // fastest; a one-dimensional window sees them in a row, a
    // two-dimensional one as 2 x 12.
    EpTypes::DataSequence_var data;
    // Out parameters of basic type map to references; a and b are reused by the 2d and 3d calls,
    // which overwrite them.
    CORBA::Long a = 0, b = 0, c = 0, d = 0;
    // out() releases the sequence held from any earlier call before the stub stores the new one,
    // so one data var serves all three calls.
    accessor1d()->getDataSeqWithDimension(data.out(), a, b);
    // Flat positions 1, 3 and 5 of the window with start 1, size 3 and stride 2.
    EXPECT_EQ((std::vector<double>{1, 3, 5}), doubles(data.in()));
    // a receives 3, one per value read, and b receives 1.
    EXPECT_EQ(3, a);
    EXPECT_EQ(1, b);

    accessor2d()->getDataSeqWithDimension(data.out(), a, b, c);
    EXPECT_EQ((std::vector<double>{1, 2, 13, 14}), doubles(data.in()));
    // The window's two sizes, 2 and 2, followed by 1, equal to the element range size here.
    EXPECT_EQ((std::vector<CORBA::Long>{2, 2, 1}), (std::vector<CORBA::Long>{a, b, c}));

    accessor3d()->getDataSeqWithDimension(data.out(), a, b, c, d);
    EXPECT_EQ((std::vector<double>{12, 14, 16, 18, 20, 22}), doubles(data.in()));
    // The window's three sizes, 1, 3 and 2, followed by 1, as in the two-dimensional case.
    EXPECT_EQ((std::vector<CORBA::Long>{1, 3, 2, 1}), (std::vector<CORBA::Long>{a, b, c, d}));
}

TEST_F(SampledTestbedTest, AnAccessorKeepsItsWindowAndElementRangeServerSide)
{
    EpSampledDataService::Grid2dAccessor_var accessor = accessor2d();
    // New window: start (1, 0), size (1, 3), step (1, 4), in the argument order
    // createGrid2dAccessor uses.
    accessor->setArea(1, 0, 1, 3, 1, 4);
    // Of the new range only the stride, 2, is read back below.
    accessor->setElementRange(EpSampledData::VectorRange{0, 1, 2});
    CORBA::Long v[6] = {};
    // getArea answers the six values in the order setArea took them.
    accessor->getArea(v[0], v[1], v[2], v[3], v[4], v[5]);
    EXPECT_EQ((std::vector<CORBA::Long>{1, 0, 1, 3, 1, 4}), std::vector<CORBA::Long>(v, v + 6));
    EXPECT_EQ(2, accessor->getElementRange().stride);
    EpTypes::DataSequence_var data = accessor->getDataSeq();
    // Row 1 of the 2 x 12 view at columns 0, 4 and 8 (step 4 over size 3) holds 12, 16 and 20.
    EXPECT_EQ((std::vector<double>{12, 16, 20}), doubles(data.in()));

    // A start row of 2 lies outside the two rows of the 2 x 12 view, so setStart is refused.
    expectThrown([&] { accessor->setStart(2, 0); },
                 reason<EpTypes::OutOfBoundsException>("The window leaves the grid."));
    // The refused setStart left the window as it was: the start row is still 1.
    accessor->getStart(v[0], v[1]);
    EXPECT_EQ(1, v[0]);
    accessor->destroy();
}

TEST_F(SampledTestbedTest, StoreFactoriesSendTheSessionFirstAndCreateStoreTheKeyFirst)
{
    EpSampledData::GridStoreFactory_var factory = served<EpSampledData::GridStoreFactory>("gridStoreFactory");
    // createGridStore takes the session first and the key second; the journal shows them in that
    // order, the key by its name.
    EpSampledData::GridStore_var store = factory->createGridStore(session().in(), storeKey("grids"));
    EXPECT_EQ((ArgumentList{{"session", "session"}, {"storeKey", "grids"}}),
              argumentList(only("gridStoreFactory", "createGridStore")));
    // createStore on the same factory takes the key first, and the journal follows that
    // signature's own order.
    EpDataStore::Store_var plain = factory->createStore(storeKey("plain"), session().in());
    EXPECT_EQ((ArgumentList{{"storeKey", "plain"}, {"session", "session"}}),
              argumentList(only("gridStoreFactory", "createStore")));
}

TEST_F(SampledTestbedTest, AddMeasureSendsTheNameFirstAndCreateShapeTheMeasureFirst)
{
    EpSampledData::Shape_var shape = served<EpSampledData::Shape>("seismicShape");
    // Adds velocity under the name speed.m; the journal shows the name first and the measure by
    // its object name.
    shape->addMeasure(name("speed", "m"), served<EpSampledData::Measure>("velocity").in());
    EXPECT_EQ((ArgumentList{{"name", "speed.m"}, {"measure", "velocity"}}),
              argumentList(only("seismicShape", "addMeasure")));
    // getMeasure on the same name answers a reference equivalent to velocity, so addMeasure took
    // effect on the server.
    EpSampledData::Measure_var found = shape->getMeasure(name("speed", "m"));
    EXPECT_TRUE(found->_is_equivalent(served<EpSampledData::Measure>("velocity").in()));

    // createShape sends session, measure and name in that order; an empty kind leaves the trailing
    // dot in "first.".
    EpSampledData::Shape_var created = served<EpSampledData::ShapeFactory>("shapeFactory")
                                           ->createShape(session().in(), amplitude().in(), name("first", ""));
    EXPECT_EQ((ArgumentList{{"session", "session"}, {"measure", "amplitude"}, {"name", "first."}}),
              argumentList(only("shapeFactory", "createShape")));
}

TEST_F(SampledTestbedTest, AShapeRefusesATakenNameAndAnUnknownOneToRemove)
{
    EpSampledData::Shape_var shape = served<EpSampledData::Shape>("seismicShape");
    // The shape already holds a measure named amplitude.measure, so adding that name again raises
    // NameAlreadyUsedException.
    expectThrown([&] { shape->addMeasure(name("amplitude", "measure"), amplitude().in()); },
                 reason<EpSampledData::NameAlreadyUsedException>("The name amplitude.measure is in use."));
    // A nil measure is refused as not one of this server's.
    expectThrown([&] { shape->addMeasure(name("none", ""), EpSampledData::Measure::_nil()); },
                 reason<EpSampledData::InvalidMeasureException>("The measure is not one of this server's."));
    // The message ends in two dots: the shown name "none." followed by the sentence's own full
    // stop.
    expectThrown([&] { shape->removeMeasure(name("none", "")); },
                 reason<EpSampledData::CannotRemoveMeasureException>("No measure is named none.."));
    // getMeasure on an unknown name answers nil rather than raising; the exception table below
    // shows MeasureNotFoundException reaching a getMeasure caller only as UNKNOWN.
    EXPECT_TRUE(CORBA::is_nil(EpSampledData::Measure_var(shape->getMeasure(name("none", ""))).in()));
    // SpatialExtent_var owns the returned box, whose max.z comes from the fixture.
    const EpSampledData::SpatialExtent_var box = shape->getBoundingBox();
    EXPECT_EQ(3000.0, box->max.z);
}

template <class Factory>
typename Factory::_var_type editors(const char *kind)
{
    // Asks the served mesh for the editor factory of one kind; the base reference held in any is
    // released when the function returns.
    EpSampledData::MeshEditorFactory_var any = served<EpSampledData::Mesh>("mesh")->getMeshEditorFactory(kind);
    // A factory of another kind narrows to nil, which callers test before use; the narrowed
    // reference passes to the caller.
    return Factory::_narrow(any.in());
}

TEST_F(SampledTestbedTest, AMeshHandsOutOneEditorAtATimeWhichCommitsItsTopology)
{
    EpSampledData::PolyEdgeEditorFactory_var factory = editors<EpSampledData::PolyEdgeEditorFactory>("edges");
    // ASSERT ends the test if the "edges" factory is not a PolyEdgeEditorFactory.
    ASSERT_FALSE(CORBA::is_nil(factory.in()));
    EpSampledData::PolyEdgeEditor_var editor = factory->createPolyEdgeEditor();
    // While the first editor is open, a second create is refused.
    expectThrown([&] { EpSampledData::PolyEdgeEditor_var second = factory->createPolyEdgeEditor(); },
                 reason<EpSampledData::EditorInUseException>("An editor of the mesh is open."));
    // The two new vertices get the ids 3 and 4.
    DosTypes::LongSeq_var made = editor->createVertices(2);
    EXPECT_EQ((std::vector<CORBA::Long>{3, 4}), longs(made.in()));
    // The edge {3, 4} joins the two new vertices; the commit below makes it part of the mesh
    // topology.
    editor->addEdges(sequenceOf<DosTypes::LongSeq>({3, 4}));
    editor->commit();

    // commit also freed the mesh for a new editor, since one can be made right away; assigning to
    // the _var releases the old reference.
    editor = factory->createPolyEdgeEditor();
    EpSampledData::PolyEdgeTopology_var topology = editor->getTopology();
    // Three edges after the commit, the third being the new one with id 3 ending at vertex 4.
    ASSERT_EQ(3u, topology->edges.length());
    EXPECT_EQ(3, topology->edges[2].id);
    EXPECT_EQ(4, topology->edges[2].vertex2);
    EXPECT_EQ(1u, topology->segments.length());
    // This edge is never committed: destroy drops it, and the next editor still sees three edges.
    editor->addEdges(sequenceOf<DosTypes::LongSeq>({0, 2}));
    editor->destroy();
    // The temporary _var releases this editor's reference at the end of the statement; only its
    // topology is kept.
    topology = EpSampledData::PolyEdgeEditor_var(factory->createPolyEdgeEditor())->getTopology();
    EXPECT_EQ(3u, topology->edges.length());

    // "faces" is not one of the mesh's editor kinds, so getMeshEditorFactory raises
    // BadArgumentsException.
    expectThrown(
        [] {
            EpSampledData::MeshEditorFactory_var f = served<EpSampledData::Mesh>("mesh")->getMeshEditorFactory("faces");
        },
        reason<EpTypes::BadArgumentsException>("The mesh has no editor factory 'faces'."));
}

TEST_F(SampledTestbedTest, AGroupEditorNarrowsFromThePolyEdgeEditorItIs)
{
    // The "groups" kind also answers a PolyEdgeEditorFactory, whose editors are group editors as
    // well.
    EpSampledData::PolyEdgeEditor_var editor =
        editors<EpSampledData::PolyEdgeEditorFactory>("groups")->createPolyEdgeEditor();
    // _narrow answers nil unless the editor is a PolyEdgeGroupEditor, and the ASSERT below ends
    // the test in that case.
    EpSampledData::PolyEdgeGroupEditor_var groups = EpSampledData::PolyEdgeGroupEditor::_narrow(editor.in());
    ASSERT_FALSE(CORBA::is_nil(groups.in()));
    // The narrow was settled without any _is_a request being journaled.
    EXPECT_EQ(0u, requests("", "_is_a"));
    groups->createGroup(sequenceOf<DosTypes::LongSeq>({0, 2}));
    EpSampledData::PolyEdgeGroupTopology_var topology = groups->getGroupTopology();
    ASSERT_EQ(1u, topology->groups.length());
    // The group's start vertices are the two vertices passed to createGroup.
    EXPECT_EQ((std::vector<CORBA::Long>{0, 2}), longs(topology->groups[0].startVertices));
    groups->destroy();

    EpSampledData::PolyVertexEditor_var vertices =
        editors<EpSampledData::PolyVertexEditorFactory>("vertices")->createPolyVertexEditor();
    // addVertices(1) answers the single new id 3.
    DosTypes::LongSeq_var added = vertices->addVertices(1);
    EXPECT_EQ(std::vector<CORBA::Long>{3}, longs(added.in()));
    // Removing vertex 9, which the mesh does not have, raises BadArgumentsException naming that
    // vertex.
    expectThrown([&] { vertices->removeVertices(sequenceOf<DosTypes::LongSeq>({9})); },
                 reason<EpTypes::BadArgumentsException>("No vertex 9."));
    vertices->destroy();
}

TEST_F(SampledTestbedTest, MeasureValuesHoldOneSequenceAndTheFactoryHandsOutEmptyOnes)
{
    EpTypes::DataSequence_var held = served<EpSampledData::MeasureValues>("measureValues")->getDataSeq();
    EXPECT_EQ((std::vector<double>{1.5, 2.5}), doubles(held.in()));
    // The factory's new object starts with no values, as the next read shows.
    EpSampledData::MeasureValues_var made =
        served<EpSampledData::MeasureValuesFactory>("valuesFactory")->createMeasureValues();
    // Assigning to held releases the sequence it held before.
    held = made->getDataSeq();
    EXPECT_EQ(std::vector<double>{}, doubles(held.in()));
    EpTypes::DataSequence values;
    values.doubleValues(sequenceOf<DosTypes::DoubleSeq>({7.0}));
    // setDataSeq replaces the new object's values, as the read-back of 7.0 shows.
    made->setDataSeq(values);
    held = made->getDataSeq();
    EXPECT_EQ(std::vector<double>{7.0}, doubles(held.in()));
}

// ---- Exceptions of a reply ----

EpDataStore::StoreException storeFailure()
{
    // A StoreException with both members set, so the case can check that each survives the reply.
    EpDataStore::StoreException failure;
    failure.reason = "store down";
    failure.detail = "disk";
    return failure;
}

// Calls getDataToMeasureValues on the served designator with a nil target, only to raise the
// exception injected for it.
void getDataToMeasureValues()
{
    served<EpSampledData::Designator>("designator")->getDataToMeasureValues(EpSampledData::MeasureValues::_nil());
}

// getVectors with five throwaway outs, used only to raise the exception injected for it.
void getVectors()
{
    DosTypes::LongSeq_var a, b, c, d, e;
    served<EpSampledData::GridVertexIterator>("vertexIterator")
        ->getVectors(a.out(), b.out(), c.out(), d.out(), e.out());
}

// setElementRange with everyElement, used only to raise the exception injected for it.
void setElementRange()
{
    served<EpSampledDataService::Accessor>("accessor")->setElementRange(everyElement());
}

// The ORB's own minor code says why: a user exception the operation does
// not declare.
void isUnknown(const CORBA::Exception &caught)
{
    // dynamic_cast on the caught base tells whether it is CORBA::UNKNOWN; otherwise the ASSERT
    // prints the caught exception's name.
    const auto *unknown = dynamic_cast<const CORBA::UNKNOWN *>(&caught);
    ASSERT_NE(nullptr, unknown) << caught._name();
    EXPECT_EQ(CORBA::COMPLETED_NO, unknown->completed());
}

// Each case injects an exception as the reply of one operation and checks how it arrives: one the
// operation declares arrives as itself, any other as CORBA::UNKNOWN; getVectors, for example,
// passes CosCollection::IteratorInvalid but not EpTypes::IteratorInvalidException.
const ExceptionCase sampledExceptions[] = {
    {"DesignatorIndicatorSetInvalid", "designator", "getDataToMeasureValues",
     holding([] { return EpSampledData::IndicatorSetInvalidException("stale set"); }), getDataToMeasureValues,
     reason<EpSampledData::IndicatorSetInvalidException>("stale set")},
    {"DesignatorStore", "designator", "getDataToMeasureValues", holding(storeFailure), getDataToMeasureValues,
     is<EpDataStore::StoreException>([](const EpDataStore::StoreException &e) {
         // Both members of the exception built by storeFailure arrive unchanged.
         EXPECT_STREQ("store down", e.reason.in());
         EXPECT_STREQ("disk", e.detail.in());
     })},
    {"DesignatorFailedOperation", "designator", "getDataToMeasureValues",
     holding([] { return EpTypes::FailedOperationException("failed"); }), getDataToMeasureValues,
     reason<EpTypes::FailedOperationException>("failed")},
    {"DesignatorBadArgumentsIsUnknown", "designator", "getDataToMeasureValues",
     holding([] { return EpTypes::BadArgumentsException("bad"); }), getDataToMeasureValues, isUnknown},
    {"GetVectorsIteratorInvalid", "vertexIterator", "getVectors",
     holding([] { return CosCollection::IteratorInvalid(CosCollection::is_not_for_collection); }), getVectors,
     is<CosCollection::IteratorInvalid>(
         [](const CosCollection::IteratorInvalid &e) { EXPECT_EQ(CosCollection::is_not_for_collection, e.why); })},
    {"GetVectorsOwnIteratorInvalidIsUnknown", "vertexIterator", "getVectors",
     holding([] { return EpTypes::IteratorInvalidException("gone"); }), getVectors, isUnknown},
    {"SetElementRangeVectorInvalid", "accessor", "setElementRange",
     holding([] { return EpSampledData::VectorInvalidException("bad range"); }), setElementRange,
     reason<EpSampledData::VectorInvalidException>("bad range")},
    {"SetElementRangeOutOfBoundsIsUnknown", "accessor", "setElementRange",
     holding([] { return EpTypes::OutOfBoundsException("out"); }), setElementRange, isUnknown},
    {"MeasureNotFoundIsAlwaysUnknown", "seismicShape", "getMeasure",
     holding([] { return EpSampledData::MeasureNotFoundException("none", name("x", "")); }),
     [] { EpSampledData::Measure_var m = served<EpSampledData::Shape>("seismicShape")->getMeasure(name("x", "")); },
     isUnknown},
    {"MeasureNotFoundIsUnknownOnRemoveMeasureToo", "seismicShape", "removeMeasure",
     holding([] { return EpSampledData::MeasureNotFoundException("none", name("x", "")); }),
     [] { served<EpSampledData::Shape>("seismicShape")->removeMeasure(name("x", "")); }, isUnknown},
};

using SampledExceptionTest = ExceptionCaseTest<>;

TEST_P(SampledExceptionTest, ArrivesAsTheOperationDeclaresIt)
{
    // Injects this entry's exception, makes its call and applies its check.
    expectArrival();
}

// One case per sampledExceptions entry, each named by caseName.
INSTANTIATE_TEST_SUITE_P(SampledData, SampledExceptionTest, testing::ValuesIn(sampledExceptions),
                         caseName<ExceptionCase>);

// ---- Narrowing ----

TEST_F(SampledTestbedTest, AnIteratorFactoryNarrowsToItsOwnKindOnly)
{
    EpSampledData::Grid_var grid = served<EpSampledData::Grid>("grid");
    // Both kinds answer the base IteratorFactory type, so only narrowing tells them apart.
    EpSampledData::IteratorFactory_var vertices = grid->getIteratorFactory("vertices");
    EpSampledData::IteratorFactory_var segments = grid->getIteratorFactory("segments");
    // The vertices factory narrows to GridVertexIteratorFactory; each narrowed reference is held
    // in a temporary _var so it is released.
    EXPECT_FALSE(CORBA::is_nil(
        EpSampledData::GridVertexIteratorFactory_var(EpSampledData::GridVertexIteratorFactory::_narrow(vertices.in()))
            .in()));
    // The same factory does not narrow to PolyVertexIteratorFactory.
    EXPECT_TRUE(CORBA::is_nil(
        EpSampledData::PolyVertexIteratorFactory_var(EpSampledData::PolyVertexIteratorFactory::_narrow(vertices.in()))
            .in()));
    // The segments factory is not a GridVertexIteratorFactory.
    EXPECT_TRUE(CORBA::is_nil(
        EpSampledData::GridVertexIteratorFactory_var(EpSampledData::GridVertexIteratorFactory::_narrow(segments.in()))
            .in()));
    // A kind the grid does not have raises BadArgumentsException naming it.
    expectThrown([&] { EpSampledData::IteratorFactory_var none = grid->getIteratorFactory("edges"); },
                 reason<EpTypes::BadArgumentsException>("The grid has no iterator factory 'edges'."));
}

} // namespace sampled_testbed_test
} // namespace
} // namespace qvl_idl_test
