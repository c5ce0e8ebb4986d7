// The sampled-data stores, the mesh iterators, the poly-edge editor's
// edits and the general and poly-edge-segment accessors against the
// testbed (sampled_planar_fixture.json): one round trip per interface,
// then what each keeps server-side.
#include <EpDataStore.hh>
#include <EpSampledData.hh>
#include <EpSampledDataService.hh>
#include <EpSession.hh>
#include <EpTypes.hh>

// After the stubs, whose exceptions its tables put into anys (see there).
#include "tests/support/InjectionTable.h"
#include "SampledValues.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace qvl_idl_test {
namespace {
namespace sampled_service_testbed_test {

// Wraps the numbers in a DataSequence set to its double arm, the form that every value posted or
// expected here takes.
EpTypes::DataSequence values(std::initializer_list<double> numbers)
{
    EpTypes::DataSequence data;
    data.doubleValues(sequenceOf<DosTypes::DoubleSeq>(numbers));
    return data;
}

// The data key under which the fixture's store `store` keeps `object`.
EpDataStore::DataKey dataKey(const char *store, const char *factoryType, const char *object)
{
    // Only the store name, the datum's factory type and the object name vary; the store's own
    // factory type and key are the same for every key built here.
    EpDataStore::DataKey key;
    key.store.name = store;
    key.store.factoryType = "sampled";
    key.store.key <<= "k";
    key.factoryType = factoryType;
    key.key <<= object;
    return key;
}

// The edges of a topology as [id, vertex1, vertex2] rows.
std::vector<std::vector<CORBA::Long>> edgesOf(const EpSampledData::PolyEdgeTopology &topology)
{
    // Nested vectors let EXPECT_EQ print every edge on failure; segments are left out.
    std::vector<std::vector<CORBA::Long>> rows;
    for (CORBA::ULong i = 0; i < topology.edges.length(); ++i)
        rows.push_back({topology.edges[i].id, topology.edges[i].vertex1, topology.edges[i].vertex2});
    return rows;
}

EpSampledData::Measure_var throwMeasure()
{
    // The measure served as "throw"; the accessor test's comment places it on faultMesh, holding
    // 10..14.
    return served<EpSampledData::Measure>("throw");
}

EpSampledDataService::PolyEdgeSegmentAccessor_var segmentAccessor()
{
    // Each call creates a new accessor over the throw measure, with every element, no converter
    // and no unit; it stays server-side until destroy is called.
    return served<EpSampledDataService::PolyEdgeSegmentAccessorFactory>("segmentAccessors")
        ->createPolyEdgeSegmentAccessor(throwMeasure().in(), EpTypes::DOUBLE_TYPE,
                                        EpTypesService::DataTypeConverter::_nil(), noUnit(), everyElement(), false);
}

template <class Factory>
typename Factory::_var_type meshIterators(const char *kind)
{
    // Asks faultMesh for the factory of the named kind; _narrow gives nil when that factory is not
    // a Factory, as the end of the iterator test checks.
    EpSampledData::IteratorFactory_var any = served<EpSampledData::Mesh>("faultMesh")->getIteratorFactory(kind);
    return Factory::_narrow(any.in());
}

EpSampledData::PolyEdgeEditor_var edgeEditor()
{
    // Each call builds a fresh editor from mesh's "edges" factory, so it sees only what earlier
    // editors committed.
    EpSampledData::MeshEditorFactory_var any = served<EpSampledData::Mesh>("mesh")->getMeshEditorFactory("edges");
    return EpSampledData::PolyEdgeEditorFactory_var(EpSampledData::PolyEdgeEditorFactory::_narrow(any.in()))
        ->createPolyEdgeEditor();
}

// ---- One round trip per interface ----

const RoundTrip roundTrips[] = {
    {"GridStore", "gridStore", "getRanges",
     [] {
         DosTypes::LongSeq_var low, high;
         // Fills two out-sequences with one bound per axis: lows 0, 0, 0 and highs 2, 3, 4.
         served<EpSampledData::GridStore>("gridStore")
             ->getRanges(dataKey("gridStore", "GridStore", "grid"), low.out(), high.out());
         EXPECT_EQ((std::vector<CORBA::Long>{0, 0, 0}), longs(low.in()));
         EXPECT_EQ((std::vector<CORBA::Long>{2, 3, 4}), longs(high.in()));
     }},
    {"LatticeStore", "gridStore", "dataKeyToString",
     [] {
         // The sampled-data keys are not filed as entities' keys: the
         // store's own Store operations know none of them.
         expectThrown(
             [] {
                 CORBA::String_var text = served<EpSampledData::LatticeStore>("gridStore")
                                              ->dataKeyToString(dataKey("gridStore", "GridStore", "grid"));
             },
             reason<EpDataStore::StoreException>("The data key names no datum of this store."));
     }},
    {"MeasureStore", "measureStore", "getMeasureAttributes",
     [] {
         EpSampledData::MeasureAttributes_var attributes =
             served<EpSampledData::MeasureStore>("measureStore")
                 ->getMeasureAttributes(dataKey("measureStore", "MeasureStore", "throw"));
         // The kind name is the stored attribute "Throw", not the served name "throw".
         EXPECT_STREQ("Throw", attributes->measureKindName.in());
     }},
    {"GridMeasureStore", "gridMeasureStore", "getStorageOrder",
     [] {
         DosTypes::ShortSeq_var order =
             served<EpSampledData::GridMeasureStore>("gridMeasureStore")
                 ->getStorageOrder(dataKey("gridMeasureStore", "GridMeasureStore", "amplitude"));
         ASSERT_EQ(3u, order->length());
         // Only the length and the first axis of the storage order are checked.
         EXPECT_EQ(2, order[0]);
     }},
    {"ConstantGridMeasureStore", "constantStore", "getConstantValue",
     [] {
         EpTypes::DataSequence_var value =
             served<EpSampledData::ConstantGridMeasureStore>("constantStore")
                 ->getConstantValue(dataKey("constantStore", "ConstantGridMeasureStore", "velocity"));
         EXPECT_EQ(std::vector<double>{1500}, doubles(value.in()));
     }},
    {"LinearGridMeasureStore", "linearStore", "getValueVectors",
     [] {
         EpTypes::DataSequence_var vector;
         EpTypes::DataSequenceSeq_var vectors;
         served<EpSampledData::LinearGridMeasureStore>("linearStore")
             ->getValueVectors(dataKey("linearStore", "LinearGridMeasureStore", "trend"), vector.out(), vectors.out());
         // One vector comes back alone and two come back in the sequence; only the second of those
         // two is checked.
         EXPECT_EQ(std::vector<double>{100}, doubles(vector.in()));
         ASSERT_EQ(2u, vectors->length());
         EXPECT_EQ((std::vector<double>{2, 3}), doubles(vectors[1]));
     }},
    {"MeshMeasureStore", "meshMeasureStore", "getAllData",
     [] {
         EpTypes::DataSequence_var data;
         DosTypes::LongSeq_var cells;
         served<EpSampledData::MeshMeasureStore>("meshMeasureStore")
             ->getAllData(dataKey("meshMeasureStore", "MeshMeasureStore", "throw"), data.out(), cells.out());
         // All five cells come back, together with their indices 0..4 in order.
         EXPECT_EQ((std::vector<double>{10, 11, 12, 13, 14}), doubles(data.in()));
         EXPECT_EQ((std::vector<CORBA::Long>{0, 1, 2, 3, 4}), longs(cells.in()));
     }},
    {"PolyEdgeStore", "polyEdgeStore", "getTopology",
     [] {
         EpSampledData::PolyEdgeTopology_var topology =
             served<EpSampledData::PolyEdgeStore>("polyEdgeStore")
                 ->getTopology(dataKey("polyEdgeStore", "PolyEdgeStore", "mesh"));
         // The fixture's mesh: edge 1 from 0 to 1, edge 2 from 1 to 2.
         EXPECT_EQ((std::vector<std::vector<CORBA::Long>>{{1, 0, 1}, {2, 1, 2}}), edgesOf(topology.in()));
     }},
    {"PolyEdgeGroupStore", "polyEdgeGroupStore", "getTopology",
     [] {
         EpSampledData::PolyEdgeGroupTopology_var topology =
             served<EpSampledData::PolyEdgeGroupStore>("polyEdgeGroupStore")
                 ->getTopology(dataKey("polyEdgeGroupStore", "PolyEdgeGroupStore", "mesh"));
         EXPECT_EQ(0u, topology->groups.length());
     }},
    {"PolyEdgeSegmentIteratorFactory", "segmentIterators", "createPolyEdgeSegmentIterator",
     [] {
         EpSampledData::Iterator_var it =
             served<EpSampledData::PolyEdgeSegmentIteratorFactory>("segmentIterators")->createPolyEdgeSegmentIterator();
         // A fresh segment iterator has a position, and destroy ends the server-side iterator once
         // it is checked.
         EXPECT_TRUE(it->more());
         it->destroy();
     }},
    {"PolyVertexIteratorFactory", "meshVertexIterators", "createPolyVertexIterator",
     [] {
         EpSampledData::Iterator_var it =
             served<EpSampledData::PolyVertexIteratorFactory>("meshVertexIterators")->createPolyVertexIterator(4);
         // Starting at vertex 4, the last of faultMesh's vertices 0..4, next finds no further
         // vertex.
         EXPECT_FALSE(it->next());
         it->destroy();
     }},
    {"AccessorFactory", "accessors", "createAccessor",
     [] {
         EpSampledDataService::Accessor_var accessor =
             served<EpSampledDataService::AccessorFactory>("accessors")
                 ->createAccessor(throwMeasure().in(), EpTypes::DOUBLE_TYPE, EpTypesService::DataTypeConverter::_nil(),
                                  noUnit(), everyElement(), true);
         EpTypes::DataSequence_var data = accessor->getDataSeq();
         // The whole throw measure comes back, the five values 10..14.
         EXPECT_EQ((std::vector<double>{10, 11, 12, 13, 14}), doubles(data.in()));
         accessor->destroy();
     }},
    {"PolyEdgeSegmentAccessorFactory", "segmentAccessors", "createPolyEdgeSegmentAccessor",
     [] { segmentAccessor()->destroy(); }},
    {"PolyEdgeSegmentAccessor", "", "more", [] { EXPECT_TRUE(segmentAccessor()->more()); }},
};

class SampledServiceRoundTripTest : public RoundTripTest {};

TEST_P(SampledServiceRoundTripTest, ReachesTheServantAndComesBack)
{
    // Runs the row's body against its servant, as the shared round-trip base defines it.
    reachesTheServantAndComesBack();
}

// Each roundTrips row becomes one case, named by caseName.
INSTANTIATE_TEST_SUITE_P(EveryServedInterface, SampledServiceRoundTripTest, testing::ValuesIn(roundTrips),
                         caseName<RoundTrip>);

class SampledServiceTest : public IdlTest {};

// ---- Stores ----

TEST_F(SampledServiceTest, AStoreWorksOnTheObjectItsKeyNamesAndRecordsTheKeyFirst)
{
    EpSampledData::GridMeasureStore_var store = served<EpSampledData::GridMeasureStore>("gridMeasureStore");
    const EpDataStore::DataKey key = dataKey("gridMeasureStore", "GridMeasureStore", "amplitude");
    // Writes 40 and 41 at indicators 0 and 1 through the store; reading cells 0..2 from the
    // measure shows cell 2 still at 2.
    store->setDataSeq(key, sequenceOf<DosTypes::LongSeq>({0, 1}), values({40, 41}));
    EpTypes::DataSequence_var seen =
        served<EpSampledData::GridMeasure>("amplitude")->getDataSeq(sequenceOf<DosTypes::LongSeq>({0, 1, 2}));
    EXPECT_EQ((std::vector<double>{40, 41, 2}), doubles(seen.in()));

    // The journal of the call holds nine name/value pairs: the store first, the key's object name
    // at index 6, the indicators joined as "0,1", and values recorded as "2".
    const ArgumentList sent = argumentList(only("gridMeasureStore", "setDataSeq"));
    ASSERT_EQ(9u, sent.size());
    EXPECT_EQ((std::pair<std::string, std::string>("store", "gridMeasureStore")), sent[0]);
    EXPECT_EQ((std::pair<std::string, std::string>("key", "amplitude")), sent[6]);
    EXPECT_EQ((std::pair<std::string, std::string>("indicators", "0,1")), sent[7]);
    EXPECT_EQ((std::pair<std::string, std::string>("values", "2")), sent[8]);

    // What the measure holds the store reads back, and a key of another
    // object or store names nothing here.
    EpTypes::DataSequence_var minimum, maximum;
    store->getMinMax(key, minimum.out(), maximum.out());
    // The maximum is 41, the value just written at indicator 1, so the store reads the measure as
    // it now stands.
    EXPECT_EQ(std::vector<double>{41}, doubles(maximum.in()));
    expectThrown(
        [&] {
            // velocity belongs to constantStore, so this key names nothing here; the exception
            // carries the reason, the store's name in detail and the refused key.
            store->getMinMax(dataKey("gridMeasureStore", "GridMeasureStore", "velocity"), minimum.out(), maximum.out());
        },
        is<EpDataStore::StoreException>([](const EpDataStore::StoreException &e) {
            EXPECT_STREQ("The data key names no datum of this store.", e.reason.in());
            EXPECT_STREQ("gridMeasureStore", e.detail.in());
            const char *object = nullptr;
            ASSERT_TRUE(e.key.key >>= object);
            EXPECT_STREQ("velocity", object);
        }));
}

TEST_F(SampledServiceTest, StoresWriteWhatTheirObjectsThenAnswer)
{
    // The store writes the constant into the velocity measure, which then answers 1600 itself.
    served<EpSampledData::ConstantGridMeasureStore>("constantStore")
        ->setConstantValue(dataKey("constantStore", "ConstantGridMeasureStore", "velocity"), values({1600}));
    EpTypes::DataSequence_var constant = served<EpSampledData::ConstantGridMeasure>("velocity")->getConstantValue();
    EXPECT_EQ(std::vector<double>{1600}, doubles(constant.in()));

    // Only cells 0 and 4 are written, so reading cells 0, 1 and 4 gives 20, the untouched 11, and
    // 24.
    served<EpSampledData::MeshMeasureStore>("meshMeasureStore")
        ->setAllData(dataKey("meshMeasureStore", "MeshMeasureStore", "throw"), values({20, 24}),
                     sequenceOf<DosTypes::LongSeq>({0, 4}));
    EpTypes::DataSequence_var all = throwMeasure()->getDataSeq(sequenceOf<DosTypes::LongSeq>({0, 1, 4}));
    EXPECT_EQ((std::vector<double>{20, 11, 24}), doubles(all.in()));
    expectThrown(
        [] {
            // Two indicators with a single value are refused.
            served<EpSampledData::MeshMeasureStore>("meshMeasureStore")
                ->setAllData(dataKey("meshMeasureStore", "MeshMeasureStore", "throw"), values({1}),
                             sequenceOf<DosTypes::LongSeq>({0, 1}));
        },
        reason<EpDataStore::StoreException>("One value per indicator is expected."));

    EpSampledData::PolyEdgeTopology topology;
    topology.edges.length(1);
    // Edge 7 from vertex 2 to 0 replaces the mesh's edges, which a fresh editor then sees.
    topology.edges[0] = EpSampledData::PolyEdgePart{7, 2, 0};
    served<EpSampledData::PolyEdgeStore>("polyEdgeStore")
        ->setTopology(dataKey("polyEdgeStore", "PolyEdgeStore", "mesh"), topology);
    EpSampledData::PolyEdgeTopology_var edited = edgeEditor()->getTopology();
    EXPECT_EQ((std::vector<std::vector<CORBA::Long>>{{7, 2, 0}}), edgesOf(edited.in()));

    // The lattice the store names for throw is the faultMesh object itself.
    EpSampledData::Lattice_var lattice = served<EpSampledData::MeasureStore>("measureStore")
                                             ->getLattice(dataKey("measureStore", "MeasureStore", "throw"));
    EXPECT_TRUE(lattice->_is_equivalent(served<EpSampledData::Mesh>("faultMesh").in()));
}

// ---- Iterators over a mesh ----

TEST_F(SampledServiceTest, MeshIteratorsStepThroughSegmentsOrVertices)
{
    // faultMesh has two segments: next moves to the second and answers true, the next call answers
    // false, and after that more is false too.
    EpSampledData::Iterator_var segments =
        meshIterators<EpSampledData::PolyEdgeSegmentIteratorFactory>("segments")->createPolyEdgeSegmentIterator();
    EXPECT_TRUE(segments->more());
    EXPECT_TRUE(segments->next());
    EXPECT_FALSE(segments->next());
    EXPECT_FALSE(segments->more());
    // One step past the end throws, and reset then returns to the first segment.
    expectThrown([&] { segments->next(); },
                 reason<EpTypes::OutOfBoundsException>("The iterator is past its last position."));
    segments->reset();
    EXPECT_TRUE(segments->more());
    segments->destroy();

    EpSampledData::PolyVertexIteratorFactory_var vertices =
        meshIterators<EpSampledData::PolyVertexIteratorFactory>("vertices");
    // From vertex 3 there is one step, to 4, then none.
    EpSampledData::Iterator_var fromThree = vertices->createPolyVertexIterator(3);
    EXPECT_TRUE(fromThree->next());
    EXPECT_FALSE(fromThree->next());
    fromThree->destroy();
    // The var only holds the result; the call itself is refused for vertex 6.
    expectThrown([&] { EpSampledData::Iterator_var none = vertices->createPolyVertexIterator(6); },
                 reason<EpTypes::BadArgumentsException>("No vertex 6."));
    // back() picks the latest call, the refused one, whose argument was journalled all the same.
    EXPECT_EQ((ArgumentList{{"first", "6"}}),
              argumentList(journalOf(control_.in(), "meshVertexIterators", "createPolyVertexIterator").back()));

    // A segment factory is no vertex factory.
    EpSampledData::IteratorFactory_var any = served<EpSampledData::Mesh>("faultMesh")->getIteratorFactory("segments");
    // The segments factory narrows to nil as a vertex factory.
    EXPECT_TRUE(CORBA::is_nil(
        EpSampledData::PolyVertexIteratorFactory_var(EpSampledData::PolyVertexIteratorFactory::_narrow(any.in()))
            .in()));
}

// ---- The poly-edge editor's edits ----

TEST_F(SampledServiceTest, ThePolyEdgeEditorsEditsReachTheMeshOnCommit)
{
    // mesh: vertices 0..2, edges 1: 0-1 and 2: 1-2, one segment from 0.
    EpSampledData::PolyEdgeEditor_var editor = edgeEditor();
    // Splitting edge 1 (0-1) at new vertex 3 returns 3, leaving 1: 0-3 and a new edge 3: 3-1.
    EXPECT_EQ(3, editor->split(1));
    EpSampledData::PolyEdgeTopology_var topology = editor->getTopology();
    EXPECT_EQ((std::vector<std::vector<CORBA::Long>>{{1, 0, 3}, {2, 1, 2}, {3, 3, 1}}), edgesOf(topology.in()));
    editor->join(1, 3);
    EXPECT_EQ(2, editor->revertOrder(2));
    EXPECT_EQ(1, editor->revertOrder(2));
    editor->connect(0, 2);
    editor->replaceVertices(0, 1, sequenceOf<DosTypes::LongSeq>({1, 0}));
    // The editor is served by no name, so the journal is searched with an empty one; the editor
    // comes first in the entry, then its three arguments.
    ArgumentList sent = argumentList(journalOf(control_.in(), "", "replaceVertices").at(0));
    ASSERT_EQ(4u, sent.size());
    EXPECT_EQ("editor", sent[0].first);
    EXPECT_EQ((ArgumentList{{"first", "0"}, {"last", "1"}, {"vertices", "1,0"}}),
              ArgumentList(sent.begin() + 1, sent.end()));
    // The end state follows: join(1, 3) gives back 1: 0-1 and drops 3; reverting edge 2 twice
    // leaves it 1-2; connect(0, 2) adds 3: 0-2; swapping vertices 0 and 1 gives 1: 1-0, 2: 0-2 and
    // 3: 1-2, and moves the segment start from 0 to 1.
    editor->commit();

    topology = edgeEditor()->getTopology();
    EXPECT_EQ((std::vector<std::vector<CORBA::Long>>{{1, 1, 0}, {2, 0, 2}, {3, 1, 2}}), edgesOf(topology.in()));
    ASSERT_EQ(1u, topology->segments.length());
    EXPECT_EQ(1, topology->segments[0].startVertex);
}

// One refused edit: a name for SCOPED_TRACE, the bad call, and the reason BadArgumentsException
// must carry.
struct Refusal {
    const char *name;
    std::function<void(EpSampledData::PolyEdgeEditor_ptr)> edit;
    const char *reason;
};

TEST_F(SampledServiceTest, ThePolyEdgeEditorRefusesUnknownEdgesAndVertices)
{
    // join(2, 1) is refused although edges 2 (1-2) and 1 (0-1) share vertex 1.
    const Refusal refusals[] = {
        {"split", [](EpSampledData::PolyEdgeEditor_ptr e) { e->split(9); }, "No edge 9."},
        {"join apart", [](EpSampledData::PolyEdgeEditor_ptr e) { e->join(2, 1); }, "The edges do not meet."},
        {"join itself", [](EpSampledData::PolyEdgeEditor_ptr e) { e->join(1, 1); }, "The edges do not meet."},
        {"revertOrder", [](EpSampledData::PolyEdgeEditor_ptr e) { e->revertOrder(0); }, "No edge 0."},
        {"connect loop", [](EpSampledData::PolyEdgeEditor_ptr e) { e->connect(0, 0); }, "An edge joins two vertices."},
        {"connect unknown", [](EpSampledData::PolyEdgeEditor_ptr e) { e->connect(0, 7); }, "No vertex 7."},
        {"replace count",
         [](EpSampledData::PolyEdgeEditor_ptr e) { e->replaceVertices(0, 1, sequenceOf<DosTypes::LongSeq>({2})); },
         "One vertex per replaced vertex is expected."},
        {"replace order", [](EpSampledData::PolyEdgeEditor_ptr e) { e->replaceVertices(1, 0, DosTypes::LongSeq()); },
         "The last vertex comes before the first."},
        {"replace unknown",
         [](EpSampledData::PolyEdgeEditor_ptr e) { e->replaceVertices(0, 0, sequenceOf<DosTypes::LongSeq>({5})); },
         "No vertex 5."},
    };
    EpSampledData::PolyEdgeEditor_var editor = edgeEditor();
    // Every refusal runs on one editor, so the topology check below shows that none of them
    // changed it.
    for (const Refusal &refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        expectThrown([&] { refusal.edit(editor.in()); }, reason<EpTypes::BadArgumentsException>(refusal.reason));
    }
    EpSampledData::PolyEdgeTopology_var topology = editor->getTopology();
    EXPECT_EQ((std::vector<std::vector<CORBA::Long>>{{1, 0, 1}, {2, 1, 2}}), edgesOf(topology.in()));
    // Destroyed without commit, so nothing reaches the mesh.
    editor->destroy();
}

// ---- Accessors ----

TEST_F(SampledServiceTest, APolyEdgeSegmentAccessorSeesOneSegmentAtATime)
{
    // faultMesh's segments run 0-1-2 and 3-4; throw holds 10..14 there.
    EpSampledDataService::PolyEdgeSegmentAccessor_var accessor = segmentAccessor();
    // The first window is segment 0-1-2 with 10, 11 and 12; next moves on to segment 3-4 with 13
    // and 14.
    EpTypes::DataSequence_var data = accessor->getDataSeq();
    EXPECT_EQ((std::vector<double>{10, 11, 12}), doubles(data.in()));
    EXPECT_TRUE(accessor->next());
    data = accessor->getDataSeq();
    EXPECT_EQ((std::vector<double>{13, 14}), doubles(data.in()));
    // Writes the window's two cells; a count other than the window's size is refused.
    accessor->replace(values({23, 24}));
    expectThrown([&] { accessor->replace(values({1})); },
                 reason<EpTypes::BadArgumentsException>("One value per cell of the window is expected."));
    // next on the last segment answers false, and after that both next and getDataSeq throw, each
    // with its own exception type but the same message.
    EXPECT_FALSE(accessor->next());
    EXPECT_FALSE(accessor->more());
    expectThrown([&] { accessor->next(); },
                 reason<EpTypes::OutOfBoundsException>("The accessor is past its last segment."));
    expectThrown([&] { EpTypes::DataSequence_var past = accessor->getDataSeq(); },
                 reason<EpTypes::FailedOperationException>("The accessor is past its last segment."));
    // reset returns to the first segment, so these three values land on cells 0..2.
    accessor->reset();
    accessor->setDataSeq(values({30, 31, 32}));
    accessor->setElementRange(EpSampledData::VectorRange{0, 1, 3});
    EXPECT_EQ(3, accessor->getElementRange().stride);
    // The accessor reports the measure it was created over.
    EXPECT_TRUE(EpSampledData::Measure_var(accessor->getMeasure())->_is_equivalent(throwMeasure().in()));
    accessor->destroy();

    EpTypes::DataSequence_var all = throwMeasure()->getDataSeq(sequenceOf<DosTypes::LongSeq>({0, 1, 2, 3, 4}));
    // Both windows' writes reached the measure: 30..32 from after the reset and 23, 24 from the
    // second segment.
    EXPECT_EQ((std::vector<double>{30, 31, 32, 23, 24}), doubles(all.in()));

    // The measure comes first, then the rest in order; a grid measure lies
    // on no mesh.
    const ArgumentList sent = argumentList(only("segmentAccessors", "createPolyEdgeSegmentAccessor"));
    ASSERT_EQ(7u, sent.size());
    EXPECT_EQ((std::pair<std::string, std::string>("measure", "throw")), sent[0]);
    EXPECT_EQ("accessor", sent[6].first);
    // amplitude is a grid measure, so a segment accessor over it is refused.
    expectThrown(
        [] {
            EpSampledDataService::PolyEdgeSegmentAccessor_var grid =
                served<EpSampledDataService::PolyEdgeSegmentAccessorFactory>("segmentAccessors")
                    ->createPolyEdgeSegmentAccessor(served<EpSampledData::Measure>("amplitude").in(),
                                                    EpTypes::DOUBLE_TYPE, EpTypesService::DataTypeConverter::_nil(),
                                                    noUnit(), everyElement(), false);
        },
        reason<EpTypes::BadArgumentsException>("The measure does not lie on a mesh of this server."));
}

TEST_F(SampledServiceTest, EveryAccessorFactoryHandsOutTheGeneralAccessorOverAllCells)
{
    // The segment factory also hands out the general accessor, over all 24 cells of amplitude.
    for (const char *factory : {"accessors", "accessors1d", "accessors3d", "segmentAccessors"}) {
        SCOPED_TRACE(factory);
        EpSampledDataService::Accessor_var accessor =
            served<EpSampledDataService::AccessorFactory>(factory)->createAccessor(
                served<EpSampledData::Measure>("amplitude").in(), EpTypes::DOUBLE_TYPE,
                EpTypesService::DataTypeConverter::_nil(), noUnit(), everyElement(), false);
        EpTypes::DataSequence_var data = accessor->getDataSeq();
        const std::vector<double> seen = doubles(data.in());
        ASSERT_EQ(24u, seen.size());
        // Cell 22 holds 22.
        EXPECT_EQ(22, seen[22]);
        accessor->destroy();
    }
    // One journal entry for each of the four factories in the loop.
    EXPECT_EQ(4u, argumentsOf("createAccessor").size());
}

} // namespace sampled_service_testbed_test
} // namespace
} // namespace qvl_idl_test
