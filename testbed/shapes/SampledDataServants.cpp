// Kinds of the sampled-data model (EpSampledData) and of its windowed
// accessors (EpSampledDataService), as far as the seismic, drilling and
// data-store adapter tests use them; the other interfaces are served as
// default objects with injected answers.
//
//   SampledGrid: a grid lattice (a persistent entity: every entity field);
//     description, lowRanges, highRanges (what getRanges answers; the
//     dimension is their length), iteratorFactories ({ kind: object }).
//   GridMeasure, ConstantGridMeasure, LinearGridMeasure: a measure on a
//     grid (entity fields too); lattice, dimensions ([n1, n2, n3]: the
//     accessors' window, the last index fastest), values (one number per
//     cell, sent as doubles), cellDegree, elementSize, nullValue,
//     measureKind, lowRanges, highRanges (the indicator ranges),
//     storageOrder, constant (numbers), vector and vectors (numbers and
//     arrays of numbers: the value vectors). getMinMax answers the least
//     and the greatest value that is not the null value, each as a
//     sequence of one double. createDesignator hands out a designator
//     over the indicators of its indicator set (all cells for nil),
//     labelled "<measure>/designator/<n>".
//   MeshMeasure: a measure on a mesh (lattice), one value per vertex; the
//     fields of the grid measures but the grid's own (dimensions, ranges,
//     storage order, constant, vectors).
//   GridIndicatorSet, DiscreteIndicatorSet: lattice, cellDegree,
//     dimension, indicators, start, size, step (getVectors).
//   GridVertexIteratorFactory: createGridVertexIterator and its 1d and 2d
//     forms hand out an iterator labelled "<factory>/iterator/<n>", which
//     keeps its start, size, step and stride vectors; getVectors answers
//     them and, fifth, the current position (one index per dimension),
//     next steps through size cells.
//   MeasureValues: values (numbers, sent as doubles) and every base
//     object's fields; MeasureValuesFactory hands out empty ones,
//     labelled "<factory>/values/<n>".
//   SampledMesh: a mesh (entity fields too); description, vertices (how
//     many), edges ([[id, vertex1, vertex2], ...]), segments ([[id,
//     startVertex], ...]), editorFactories and iteratorFactories ({ kind:
//     object }). A segment's poly-edge runs from its start vertex along
//     the edges, vertex1 to vertex2, until none goes on.
//   PolyEdgeSegmentIteratorFactory, PolyVertexIteratorFactory: mesh; hand
//     out iterators ("<factory>/iterator/<n>") over the mesh's segments,
//     or its vertices from the one asked for (BadArgumentsException beyond
//     the count), as the committed topology has them then.
//   PolyEdgeEditorFactory, PolyVertexEditorFactory: mesh (a SampledMesh),
//     groups (the poly-edge editor is a poly-edge-group editor). One editor
//     at a time ("<factory>/editor/<n>", else EditorInUseException); it
//     edits a copy of the mesh's topology that commit keeps and destroy
//     drops. New vertices are numbered on from the mesh's count, added
//     edges one after the greatest number in use, groups from 1 after the
//     last. replaceVertices(first, last, vertices) puts vertices[v - first]
//     for every v of first..last in every edge and segment start; split
//     (edge) ends the edge at a new vertex and adds an edge from it to the
//     old end, answering the new vertex; join(a, b) makes a (ending where b
//     starts) run to b's end and drops b; revertOrder(edge) swaps the
//     edge's ends and answers its new first vertex; connect(from, to) adds
//     an edge. An unknown edge or vertex is BadArgumentsException.
//   SampledShape: lattice, measures ([{ "name": [id, kind]..., "measure"
//     }]), extent ({ "cs", "min", "max" }); addMeasure refuses a name in
//     use (NameAlreadyUsedException) and a nil measure
//     (InvalidMeasureException), removeMeasure an unknown name
//     (CannotRemoveMeasureException); getMeasure answers nil for one.
//   SampledShapeFactory: createShape answers "shape".
//   GridStore, MeasureStore, GridMeasureStore, ConstantGridMeasureStore,
//     LinearGridMeasureStore, MeshMeasureStore, PolyEdgeStore,
//     PolyEdgeGroupStore: a data store's fields (EntityServant.h) and data
//     ([{ "key": data key, "object": a grid, measure or mesh }]); each
//     operation works on the object the received key names (else
//     StoreException), sharing its values with it.
//   GridStoreFactory ... MeshMeasureStoreFactory: every create answers
//     "store" (also the inherited createStore); SampledDataStores.h holds
//     them as mix-ins for factories of derived interfaces.
//   ExistingGridFactory ... StorelessMeshMeasureFactory (the lattice,
//     indicator-set and measure factories): every create answers
//     "creates", after recording the session first and then the rest.
//   Grid1dAccessorFactory, Grid2dAccessorFactory, Grid3dAccessorFactory:
//     hand out an accessor labelled "<factory>/accessor/<n>" over the grid
//     measure received, which keeps its element range, start, size and
//     stride server-side. An accessor of n dimensions sees the measure's
//     first n - 1 dimensions as they are and the rest as one (a
//     one-dimensional one all cells in a row); a window beyond them gives
//     OutOfBoundsException. getDataSeqWithDimension answers the window's
//     values (doubles) and its sizes, then the element size. Each of them
//     and "AccessorFactory" also hand out the general accessor
//     (createAccessor) over all the measure's cells in a row.
//   PolyEdgeSegmentAccessorFactory: accessors over the segments of the
//     mesh that the measure lies on, one at a time (next, more, reset):
//     the values at the current segment's vertices, read, set or replaced.
//
// The journal names references as describe() does, a session as
// "session", a store key as "storeKey" (its name), a CosNaming name as
// "name" ("id.kind/id.kind"), a vector as "a,b,c".
#include "core/objects/EntityServant.h"
#include "SampledDataStores.h"
#include "ShapeModels.h"

#include <EpSampledDataDefaults.hh>
#include <EpSampledDataServiceDefaults.hh>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qvl_testbed {
namespace sampled {
namespace {

// Joins the values in order with commas and no spaces, so {4, -1, 7} becomes "4,-1,7". The journal
// uses this form for indicators, ranges and the vectors of iterators and accessors.
std::string vectorText(const DosTypes::LongSeq &values)
{
    std::string text;
    for (CORBA::ULong i = 0; i < values.length(); ++i)
        text += (i ? "," : "") + std::to_string(values[i]);
    return text;
}

// A topology as the journal shows it: its counts.
void noteTopology(const EpSampledData::PolyEdgeTopology &topology)
{
    // Only the two counts go into the journal, not the edges or segments themselves, so a topology
    // with 3 edges and 1 segment is recorded as edges "3" and segments "1".
    note("edges", std::to_string(topology.edges.length()));
    note("segments", std::to_string(topology.segments.length()));
}

// The group overload records only the number of groups. Overloading on the topology type lets
// editors, stores and factories call noteTopology on either kind of topology with the same code.
void noteTopology(const EpSampledData::PolyEdgeGroupTopology &topology)
{
    note("groups", std::to_string(topology.groups.length()));
}

// Writes each component as id.kind and puts "/" between components, so [{"a","b"}, {"c","d"}]
// becomes "a.b/c.d". Shapes use this text both in the journal and in the messages of their
// exceptions.
std::string nameText(const CosNaming::Name &name)
{
    std::string text;
    for (CORBA::ULong i = 0; i < name.length(); ++i)
        text += std::string(i ? "/" : "") + name[i].id.in() + "." + name[i].kind.in();
    return text;
}

// Builds a new CORBA sequence from the vector through sequenceOf. The caller owns the result and
// either returns it straight out or holds it in a _var until every out parameter is built.
DosTypes::LongSeq *longSeq(const std::vector<CORBA::Long> &values)
{
    return sequenceOf<DosTypes::LongSeq>(values);
}

// Copies a CORBA long sequence into a std::vector and keeps order and duplicates. The models store
// and compare plain vectors, so every received sequence passes through here before it is kept.
std::vector<CORBA::Long> longs(const DosTypes::LongSeq &values)
{
    std::vector<CORBA::Long> result;
    for (CORBA::ULong i = 0; i < values.length(); ++i)
        result.push_back(values[i]);
    return result;
}

// Reads the optional field `name` of `holder` as doubles. A missing field gives an empty vector
// rather than a failure. A field that is not an array, or an element that is not a number, is
// reported through context.fail against `holder`.
std::vector<double> readNumbers(const nlohmann::json &holder, const char *name, FixtureContext &context)
{
    std::vector<double> result;
    const nlohmann::json *value = context.field(holder, name);
    if (!value)
        return result;
    if (!value->is_array())
        context.fail(holder, std::string("'") + name + "' must be an array of numbers");
    for (const nlohmann::json &item : *value) {
        if (!item.is_number())
            context.fail(holder, std::string("'") + name + "' must be an array of numbers");
        result.push_back(item.get<double>());
    }
    return result;
}

// Accepts only numbers that survive a round trip through CORBA::Long. For example 3 and -2.0 pass
// as 3 and -2, while 2.5 fails because the cast gives 2, which is not equal to 2.5. A missing
// field gives an empty vector, as in readNumbers.
std::vector<CORBA::Long> readLongs(const nlohmann::json &holder, const char *name, FixtureContext &context)
{
    std::vector<CORBA::Long> result;
    for (double value : readNumbers(holder, name, context)) {
        if (value != static_cast<double>(static_cast<CORBA::Long>(value)))
            context.fail(holder, std::string("'") + name + "' must be an array of longs");
        result.push_back(static_cast<CORBA::Long>(value));
    }
    return result;
}

// Tags the values as DOUBLE_TYPE through shape::dataSequence. Every measure value leaves this file
// in this form, which is why attributesOf and getNumericType answer DOUBLE_TYPE without looking at
// the fixture.
EpTypes::DataSequence doubles(const std::vector<double> &values)
{
    return shape::dataSequence(EpTypes::DOUBLE_TYPE, values);
}

// The models of the fixture's grids, measures, indicator sets and meshes by
// name, for the servants that work on them without a request (designators,
// accessors, editors, iterators, stores); what a reload ended is gone from
// them.
template <class Model>
class Models {
public:
    // Keeps only a weak reference, so the table never keeps a model alive: the servant that made
    // the model owns it. A second add under the same name replaces the first entry.
    static void add(const std::string &name, const std::shared_ptr<Model> &model)
    {
        std::lock_guard<std::mutex> lock(mutex());
        table()[name] = model;
    }
    // Answers null both for a name that was never added and for one whose owner is gone, because
    // lock() on an expired weak_ptr yields null. Each caller turns that null into its own
    // exception.
    static std::shared_ptr<Model> find(const std::string &name)
    {
        std::lock_guard<std::mutex> lock(mutex());
        auto found = table().find(name);
        return found == table().end() ? nullptr : found->second.lock();
    }

private:
    // Function-local statics give one mutex and one table per Model type, created on first use.
    // Models<MeasureModel>, Models<MeshModel>, Models<IndicatorModel> and Models<const GridValues>
    // are therefore separate registries, and a lookup must use the exact type its owner registered
    // under.
    static std::mutex &mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::map<std::string, std::weak_ptr<Model>> &table()
    {
        static std::map<std::string, std::weak_ptr<Model>> t;
        return t;
    }
};

// ---- Grids ----

struct GridValues {
    std::string description;
    // The lower bounds, one per dimension, read through readLongs. getDimension counts only these,
    // so the number of low ranges sets the dimension.
    std::vector<CORBA::Long> low;
    // The upper bounds, paired index by index with low. getRanges answers both sequences as the
    // fixture gave them.
    std::vector<CORBA::Long> high;
    // Maps each iterator kind to the fixture name of an object, as context.reference resolved it.
    // served() turns that name into a reference only when a client asks for the kind.
    std::map<std::string, std::string> iteratorFactories;
};

// The table is built once on first call and shared by every SampledGrid. Each entry ties a fixture
// field to a GridValues member and, where needed, to the reader that checks it.
const Fields<GridValues> &gridFields()
{
    static const Fields<GridValues> table = {
        field("description", &GridValues::description),
        field("lowRanges", &GridValues::low, readLongs),
        field("highRanges", &GridValues::high, readLongs),
        field("iteratorFactories", &GridValues::iteratorFactories,
              [](const nlohmann::json &holder, const char *name, FixtureContext &context) {
                  std::map<std::string, std::string> result;
                  const nlohmann::json *value = context.field(holder, name);
                  if (!value)
                      return result;
                  if (!value->is_object())
                      context.fail(holder, "'iteratorFactories' must map kinds to objects");
                  // Each key is an iterator kind, and its value goes through context.reference, so
                  // every kind must name another fixture object rather than hold inline data.
                  for (auto item = value->begin(); item != value->end(); ++item)
                      result[item.key()] = context.reference(*value, item.key().c_str());
                  return result;
              }),
    };
    return table;
}

using GridBase = EntityServant<qvl_defaults::EpSampledData_Grid>;

class SampledGrid : public GridBase {
public:
    // Reads the grid's fields once into an immutable GridValues and registers it under the fixture
    // name. A GridStore whose data key names this grid finds the same object through Models<const
    // GridValues>, so both answer the same ranges.
    SampledGrid(const nlohmann::json &entry, FixtureContext &context)
        : GridBase(entry, context),
          values_(std::make_shared<const GridValues>(readFields(entry, context, gridFields())))
    {
        Models<const GridValues>::add(context.text(entry, "name"), values_);
    }

    char *getDescription() override { return CORBA::string_dup(values_->description.c_str()); }

    // Records the kind first, so the journal shows the kind even when the lookup fails. An unknown
    // kind is BadArgumentsException with the kind in its message.
    EpSampledData::IteratorFactory_ptr getIteratorFactory(const char *kind) override
    {
        note("kind", kind);
        auto found = values_->iteratorFactories.find(kind);
        if (found == values_->iteratorFactories.end())
            throw EpTypes::BadArgumentsException(
                ("The grid has no iterator factory '" + std::string(kind) + "'.").c_str());
        return served<EpSampledData::IteratorFactory>(testbed_, found->second);
    }

    // The low sequence waits in a _var while the high one is built, so if building the high one
    // throws, the low one is freed. The out parameters are only handed over once both exist.
    void getRanges(DosTypes::LongSeq_out low, DosTypes::LongSeq_out high) override
    {
        DosTypes::LongSeq_var lows = longSeq(values_->low);
        high = longSeq(values_->high);
        low = lows._retn();
    }

    // Counts the low ranges only: a fixture with lowRanges [0, 0, 0] answers 3 whatever highRanges
    // holds.
    CORBA::Short getDimension() override { return static_cast<CORBA::Short>(values_->low.size()); }

private:
    // Immutable and shared: no operation changes it, and the GridStore that finds it by key reads
    // this same object.
    const std::shared_ptr<const GridValues> values_;
};

// ---- Measures ----

struct MeasureValues {
    // The fixture name of the grid or mesh the measure lies on. getLattice serves it, and
    // PolyEdgeSegmentAccessorFactory looks it up as a mesh.
    std::string lattice;
    // The grid's extents, used by the accessors' window arithmetic with the last index fastest in
    // `values`. A mesh measure leaves it empty, and viewed() then treats all the values as one
    // row.
    std::vector<CORBA::Long> dimensions;
    // One value per cell in flat order, indexed by indicator. Designators, accessors, stores and
    // the measure itself all read and write this one vector under the model's lock.
    std::vector<double> values;
    CORBA::UShort cellDegree = 0;
    CORBA::Long elementSize = 1;
    // The value used when the fixture gives no nullValue. getMinMax skips every value equal to it,
    // and attributesOf reports it as the null value.
    double nullValue = -999.25;
    std::string measureKind;
    // The indicator ranges of a grid measure, replaced together by setIndicatorRanges. They are
    // not checked against dimensions or values.
    std::vector<CORBA::Long> low;
    std::vector<CORBA::Long> high;
    // Answered by getStorageOrder, narrowed to shorts.
    std::vector<CORBA::Long> storageOrder;
    // The constant of a constant grid measure, kept as a plain list of numbers.
    std::vector<double> constant;
    // The value vectors of a linear grid measure: `vector` is the single one and `vectors` the
    // list. setValueVectors replaces both together.
    std::vector<double> vector;
    std::vector<std::vector<double>> vectors;
};

// elementSize must lie within 1..1000 through integer(). The other fields are taken as the fixture
// gives them. A missing field keeps the default that MeasureValues declares.
const Fields<MeasureValues> &measureFields()
{
    static const Fields<MeasureValues> table = {
        objectName("lattice", &MeasureValues::lattice),
        field("dimensions", &MeasureValues::dimensions, readLongs),
        field("values", &MeasureValues::values, readNumbers),
        field("cellDegree", &MeasureValues::cellDegree),
        integer("elementSize", &MeasureValues::elementSize, 1, 1000),
        field("nullValue", &MeasureValues::nullValue),
        field("measureKind", &MeasureValues::measureKind),
        field("lowRanges", &MeasureValues::low, readLongs),
        field("highRanges", &MeasureValues::high, readLongs),
        field("storageOrder", &MeasureValues::storageOrder, readLongs),
        field("constant", &MeasureValues::constant, readNumbers),
        field("vector", &MeasureValues::vector, readNumbers),
        field("vectors", &MeasureValues::vectors,
              [](const nlohmann::json &holder, const char *name, FixtureContext &context) {
                  std::vector<std::vector<double>> result;
                  const nlohmann::json *value = context.field(holder, name);
                  if (!value)
                      return result;
                  if (!value->is_array())
                      context.fail(holder, "'vectors' must be an array of arrays of numbers");
                  // Each inner array is wrapped as the field "v", so that readNumbers, which reads
                  // a named field, can check it. An item that is not an array of numbers fails
                  // just as a bad top-level field would.
                  for (const nlohmann::json &item : *value) {
                      nlohmann::json wrapped = {{"v", item}};
                      result.push_back(readNumbers(wrapped, "v", context));
                  }
                  return result;
              }),
    };
    return table;
}

// What a measure holds, shared with its designators and the accessors
// over it.
struct MeasureModel {
    // Guards `values`. A measure, designator, accessor or store takes it around each read or
    // write, so concurrent calls never see a half-written update.
    std::mutex mutex;
    MeasureValues values;

    // The values at the cells `indicators`; BadArgumentsException for a
    // cell the measure has not. Under the lock.
    std::vector<double> at(const std::vector<CORBA::Long> &indicators) const
    {
        std::vector<double> result;
        // Each indicator is a flat index into values, checked before it is read. With three
        // values, [2, 0, 2] answers [v2, v0, v2], so order and duplicates are kept, while [1, 3]
        // throws at 3 and answers nothing.
        for (CORBA::Long cell : indicators) {
            if (cell < 0 || static_cast<std::size_t>(cell) >= values.values.size())
                throw EpTypes::BadArgumentsException(("No cell " + std::to_string(cell) + ".").c_str());
            result.push_back(values.values[static_cast<std::size_t>(cell)]);
        }
        return result;
    }

    // Answers every flat index in order, [0, 1, ..., n-1]. It stands for "all cells" for a
    // designator over a nil indicator set and in getAllData. Callers take the lock first.
    std::vector<CORBA::Long> all() const
    {
        std::vector<CORBA::Long> cells(values.values.size());
        for (std::size_t i = 0; i < cells.size(); ++i)
            cells[i] = static_cast<CORBA::Long>(i);
        return cells;
    }
};

// The indicators of the indicator sets of the fixture, by name.
struct IndicatorModel {
    // Guards `indicators`, which DiscreteIndicatorSet::setIndicators replaces while
    // createDesignator may be copying them.
    std::mutex mutex;
    std::vector<CORBA::Long> indicators;
};

class Designator : public qvl_defaults::EpSampledData_Designator, public TransientObject {
public:
    // Keeps the measure's shared model, its name and its own copy of the indicators. A later
    // change to the indicator set does not reach an existing designator. Writes made through the
    // shared model do reach the measure and every other designator, accessor and store over it.
    Designator(Testbed &testbed, std::shared_ptr<MeasureModel> model, std::string measure,
               std::vector<CORBA::Long> indicators, std::string label)
        : TransientObject("designator", std::move(label)), testbed_(testbed), model_(std::move(model)),
          measure_(std::move(measure)), indicators_(std::move(indicators))
    {
    }

    // Serves the measure by the name given at creation, through the testbed, rather than through
    // the model.
    EpSampledData::Measure_ptr getMeasure() override
    {
        noteLabel();
        return served<EpSampledData::Measure>(testbed_, measure_);
    }
    CORBA::Boolean isWritable() override
    {
        noteLabel();
        return true;
    }
    // Reads under the measure's lock. An indicator beyond the values is found only here, as
    // BadArgumentsException, because createDesignator does not check the cells.
    EpTypes::DataSequence *getDataSeq() override
    {
        noteLabel();
        std::lock_guard<std::mutex> lock(model_->mutex);
        return new EpTypes::DataSequence(doubles(model_->at(indicators_)));
    }
    void setDataSeq(const EpTypes::DataSequence &data) override
    {
        noteLabel();
        // The data is converted to numbers before the lock is taken, so the conversion never holds
        // up other users of the measure.
        const std::vector<double> values = shape::numbers(data);
        std::lock_guard<std::mutex> lock(model_->mutex);
        if (values.size() != indicators_.size())
            throw EpTypes::BadArgumentsException("One value per designated cell is expected.");
        // Called only for its check: every indicator is validated before the loop below writes
        // anything. A bad cell therefore leaves the measure unchanged rather than half-written.
        model_->at(indicators_);
        for (std::size_t i = 0; i < values.size(); ++i)
            model_->values.values[static_cast<std::size_t>(indicators_[i])] = values[i];
    }
    // Records the label and ends the transient object. The shared model stays with the measure and
    // any other holders.
    void destroy() override
    {
        noteLabel();
        end();
    }

private:
    Testbed &testbed_;
    const std::shared_ptr<MeasureModel> model_;
    const std::string measure_;
    const std::vector<CORBA::Long> indicators_;
};

// The journal text for a data type, taken from shape::dataTypeName.
const char *dataTypeText(EpTypes::DataType type)
{
    return shape::dataTypeName(type);
}

// What a measure and the stores that serve it answer of a measure model;
// each takes the model's lock.
EpSampledData::MeasureAttributes *attributesOf(MeasureModel &model)
{
    std::lock_guard<std::mutex> lock(model.mutex);
    auto result = new EpSampledData::MeasureAttributes;
    result->numericType = EpTypes::DOUBLE_TYPE;
    result->elementSize = static_cast<CORBA::ULong>(model.values.elementSize);
    result->cellDegree = model.values.cellDegree;
    result->unitOrCoordinateSystem_rename_me.unit(EpUnitOfMeasureService::Unit::_nil());
    result->measureKindName = model.values.measureKind.c_str();
    result->nullValue = shape::dataValue(EpTypes::DOUBLE_TYPE, model.values.nullValue);
    return result;
}

// Records the indicators before taking the lock, so a call that fails still appears in the
// journal. The values are then read through at(), which rejects any cell the measure does not
// have.
EpTypes::DataSequence *dataOf(MeasureModel &model, const DosTypes::LongSeq &indicators)
{
    note("indicators", vectorText(indicators));
    std::lock_guard<std::mutex> lock(model.mutex);
    return new EpTypes::DataSequence(doubles(model.at(longs(indicators))));
}

// Records first, then checks every cell, then checks the count, and writes only after both checks
// pass. With five values, indicators [0, 9] fail for cell 9 even if the count is wrong too, and a
// failing call changes nothing.
void setDataOf(MeasureModel &model, const DosTypes::LongSeq &indicators, const EpTypes::DataSequence &data)
{
    note("indicators", vectorText(indicators));
    const std::vector<double> values = shape::numbers(data);
    note("values", std::to_string(values.size()));
    std::lock_guard<std::mutex> lock(model.mutex);
    const std::vector<CORBA::Long> cells = longs(indicators);
    model.at(cells);
    if (values.size() != cells.size())
        throw EpTypes::BadArgumentsException("One value per indicator is expected.");
    for (std::size_t i = 0; i < cells.size(); ++i)
        model.values.values[static_cast<std::size_t>(cells[i])] = values[i];
}

// Skips the null value. With null value N and values [3, N, 1], present becomes [3, 1], so the
// least is 1 and the greatest 3. When every value is N, or there are none, both answer N. Each
// answer is a sequence of one double.
void minMaxOf(MeasureModel &model, EpTypes::DataSequence_out minimum, EpTypes::DataSequence_out maximum)
{
    std::lock_guard<std::mutex> lock(model.mutex);
    std::vector<double> present;
    for (double value : model.values.values) {
        if (value != model.values.nullValue)
            present.push_back(value);
    }
    if (present.empty())
        present.push_back(model.values.nullValue);
    EpTypes::DataSequence_var least =
        new EpTypes::DataSequence(doubles({*std::min_element(present.begin(), present.end())}));
    maximum = new EpTypes::DataSequence(doubles({*std::max_element(present.begin(), present.end())}));
    minimum = least._retn();
}

// Answers the indicator ranges under the measure's lock. The low sequence waits in a _var until
// the high one exists, as in getRanges.
void indicatorRangesOf(MeasureModel &model, DosTypes::LongSeq_out low, DosTypes::LongSeq_out high)
{
    std::lock_guard<std::mutex> lock(model.mutex);
    DosTypes::LongSeq_var lows = longSeq(model.values.low);
    high = longSeq(model.values.high);
    low = lows._retn();
}

// Copies the storage order under the lock and narrows each long to CORBA::Short. The caller owns
// the returned sequence.
DosTypes::ShortSeq *storageOrderOf(MeasureModel &model)
{
    std::lock_guard<std::mutex> lock(model.mutex);
    auto result = new DosTypes::ShortSeq;
    result->length(static_cast<CORBA::ULong>(model.values.storageOrder.size()));
    for (CORBA::ULong i = 0; i < result->length(); ++i)
        (*result)[i] = static_cast<CORBA::Short>(model.values.storageOrder[i]);
    return result;
}

// Records both ranges, then rejects unequal lengths before taking the lock, so a rejected call
// leaves the model as it was. Equal lengths replace both ranges at once, and the number of ranges
// may change.
void setRangesOf(MeasureModel &model, const DosTypes::LongSeq &low, const DosTypes::LongSeq &high)
{
    note("lowRanges", vectorText(low));
    note("highRanges", vectorText(high));
    if (low.length() != high.length())
        throw EpTypes::BadArgumentsException("The two ranges differ in length.");
    std::lock_guard<std::mutex> lock(model.mutex);
    model.values.low = longs(low);
    model.values.high = longs(high);
}

// A copy of the constant as doubles, made under the lock.
EpTypes::DataSequence *constantOf(MeasureModel &model)
{
    std::lock_guard<std::mutex> lock(model.mutex);
    return new EpTypes::DataSequence(doubles(model.values.constant));
}

// Converts to numbers before locking and records how many there are, then replaces the whole
// constant with them.
void setConstantOf(MeasureModel &model, const EpTypes::DataSequence &value)
{
    const std::vector<double> values = shape::numbers(value);
    note("values", std::to_string(values.size()));
    std::lock_guard<std::mutex> lock(model.mutex);
    model.values.constant = values;
}

// Both results are built under one lock, so the vector and the list come from the same state. Each
// waits in a _var until both exist, then they are handed over together.
void valueVectorsOf(MeasureModel &model, EpTypes::DataSequence_out vector, EpTypes::DataSequenceSeq_out vectors)
{
    std::lock_guard<std::mutex> lock(model.mutex);
    EpTypes::DataSequence_var first = new EpTypes::DataSequence(doubles(model.values.vector));
    EpTypes::DataSequenceSeq_var rest = new EpTypes::DataSequenceSeq;
    rest->length(static_cast<CORBA::ULong>(model.values.vectors.size()));
    for (CORBA::ULong i = 0; i < rest->length(); ++i)
        rest[i] = doubles(model.values.vectors[i]);
    vector = first._retn();
    vectors = rest._retn();
}

// Records the sizes, then under one lock replaces the single vector and rebuilds the list. The old
// list is cleared first, so sending a shorter list drops the extra old vectors.
void setValueVectorsOf(MeasureModel &model, const EpTypes::DataSequence &vector,
                       const EpTypes::DataSequenceSeq &vectors)
{
    note("vector", std::to_string(shape::numbers(vector).size()));
    note("vectors", std::to_string(vectors.length()));
    std::lock_guard<std::mutex> lock(model.mutex);
    model.values.vector = shape::numbers(vector);
    model.values.vectors.clear();
    for (CORBA::ULong i = 0; i < vectors.length(); ++i)
        model.values.vectors.push_back(shape::numbers(vectors[i]));
}

// A measure of the fixture: on a grid (the grid-measure kinds below) or on
// a mesh ("MeshMeasure", one value per vertex).
template <class Default>
class MeasureServant : public EntityServant<Default> {
public:
    // Reads the fields into a fresh model and registers it under the fixture name. Designators,
    // accessors and stores look measures up by the name describe() gives for a reference, so they
    // find this model only when that name is this fixture name.
    MeasureServant(const nlohmann::json &entry, FixtureContext &context)
        : EntityServant<Default>(entry, context), name_(context.text(entry, "name")),
          model_(std::make_shared<MeasureModel>())
    {
        model_->values = readFields(entry, context, measureFields());
        Models<MeasureModel>::add(name_, model_);
    }

    CORBA::UShort getCellDegree() override { return model_->values.cellDegree; }

    EpSampledData::MeasureAttributes *getMeasureAttributes() override { return attributesOf(*model_); }

    // Records every argument first, the unit or coordinate system as describe names it, so the
    // journal holds the call even when it fails. The indicator set is then resolved to a list of
    // cells.
    EpSampledData::Designator_ptr createDesignator(EpTypes::DataType dataType,
                                                   EpTypesService::DataTypeConverter_ptr converter,
                                                   const EpSampledData::UnitOrCoordinateSystem &unitOrSystem,
                                                   EpSampledData::IndicatorSet_ptr indicators,
                                                   const EpSampledData::VectorRange &range,
                                                   CORBA::Boolean flag) override
    {
        note("dataType", dataTypeText(dataType));
        note("converter", shape::presence(converter));
        note("unitOrSystem", unitOrSystem._d() == EpSampledData::UNIT
                                 ? "unit " + describe(this->testbed_, unitOrSystem.unit())
                                 : "system " + describe(this->testbed_, unitOrSystem.coordinateSystem()));
        const std::string set = describe(this->testbed_, indicators);
        note("indicators", set);
        note("range",
             std::to_string(range.start) + "," + std::to_string(range.size) + "," + std::to_string(range.stride));
        note("flag", flag ? "true" : "false");
        std::vector<CORBA::Long> cells;
        // A nil set takes the measure's cells as they are now. The list is a copy, so values added
        // to the measure later are not seen by this designator.
        if (CORBA::is_nil(indicators)) {
            std::lock_guard<std::mutex> lock(model_->mutex);
            cells = model_->all();
        } else {
            // Other sets are found by the name describe() gives. A set that is not one of this
            // fixture's indicator sets, or whose owner is gone, is BadArgumentsException.
            const std::shared_ptr<IndicatorModel> found = Models<IndicatorModel>::find(set);
            if (!found)
                throw EpTypes::BadArgumentsException("The indicator set is not known here.");
            std::lock_guard<std::mutex> lock(found->mutex);
            cells = found->indicators;
        }
        // The label is made and recorded only after the indicators are known, so a refused call
        // takes no label.
        const std::string label = transientLabel(name_, "designator");
        note("designator", label);
        return activateTransient<EpSampledData::Designator>(
            new Designator(this->testbed_, model_, name_, std::move(cells), label));
    }

    // Serves the lattice by the name the fixture gave, whether it is a grid or a mesh.
    EpSampledData::Lattice_ptr getLattice() override
    {
        return served<EpSampledData::Lattice>(this->testbed_, model_->values.lattice);
    }
    EpTypes::DataType getNumericType() override { return EpTypes::DOUBLE_TYPE; }
    CORBA::Long getElementSize() override { return model_->values.elementSize; }

    // getDataSeq, setDataSeq and getMinMax share their bodies with the measure stores, so a
    // measure and a store keyed to it answer alike and see each other's writes.
    EpTypes::DataSequence *getDataSeq(const DosTypes::LongSeq &indicators) override
    {
        return dataOf(*model_, indicators);
    }
    void setDataSeq(const DosTypes::LongSeq &indicators, const EpTypes::DataSequence &data) override
    {
        setDataOf(*model_, indicators, data);
    }
    void getMinMax(EpTypes::DataSequence_out minimum, EpTypes::DataSequence_out maximum) override
    {
        minMaxOf(*model_, minimum, maximum);
    }

protected:
    // The fixture name, used to label designators. It is also the key under which the model is
    // registered.
    const std::string name_;
    const std::shared_ptr<MeasureModel> model_;
};

// Adds the grid-only reads, indicator ranges and storage order, on top of MeasureServant.
// MeshMeasure uses MeasureServant directly and so has neither.
template <class Default>
class GridMeasureServant : public MeasureServant<Default> {
public:
    using MeasureServant<Default>::MeasureServant;

    void getIndicatorRanges(DosTypes::LongSeq_out low, DosTypes::LongSeq_out high) override
    {
        indicatorRangesOf(*this->model_, low, high);
    }
    DosTypes::ShortSeq *getStorageOrder() override { return storageOrderOf(*this->model_); }
};

using MeshMeasure = MeasureServant<qvl_defaults::EpSampledData_Measure>;
using GridMeasure = GridMeasureServant<qvl_defaults::EpSampledData_GridMeasure>;

// Reads and writes the constant and the indicator ranges on the shared model. A
// ConstantGridMeasureStore keyed to this measure therefore sees the changes made here, and the
// other way round.
class ConstantGridMeasure : public GridMeasureServant<qvl_defaults::EpSampledData_ConstantGridMeasure> {
public:
    using GridMeasureServant::GridMeasureServant;

    EpTypes::DataSequence *getConstantValue() override { return constantOf(*model_); }
    void setConstantValue(const EpTypes::DataSequence &value) override { setConstantOf(*model_, value); }
    void setIndicatorRanges(const DosTypes::LongSeq &low, const DosTypes::LongSeq &high) override
    {
        setRangesOf(*model_, low, high);
    }
};

// Ranges and value vectors live on the shared model, as for the constant measure. A
// LinearGridMeasureStore answers from the same values.
class LinearGridMeasure : public GridMeasureServant<qvl_defaults::EpSampledData_LinearGridMeasure> {
public:
    using GridMeasureServant::GridMeasureServant;

    void setIndicatorRanges(const DosTypes::LongSeq &low, const DosTypes::LongSeq &high) override
    {
        setRangesOf(*model_, low, high);
    }
    void getValueVectors(EpTypes::DataSequence_out vector, EpTypes::DataSequenceSeq_out vectors) override
    {
        valueVectorsOf(*model_, vector, vectors);
    }
    void setValueVectors(const EpTypes::DataSequence &vector, const EpTypes::DataSequenceSeq &vectors) override
    {
        setValueVectorsOf(*model_, vector, vectors);
    }
};

// ---- Indicator sets ----

struct IndicatorValues {
    std::string lattice;
    CORBA::UShort cellDegree = 0;
    // Answered as the fixture gives it. It is not derived from the indicators or checked against
    // them.
    CORBA::UShort dimension = 0;
    // The fixture's indicators, copied into the model at construction. The model copy is the one
    // that changes later.
    std::vector<CORBA::Long> indicators;
    // The grid set's start, size and step vectors, answered unchanged by getVectors.
    std::vector<CORBA::Long> start;
    std::vector<CORBA::Long> size;
    std::vector<CORBA::Long> step;
};

// Built once. Every indicator-set kind reads the same fields, including those only one kind
// answers.
const Fields<IndicatorValues> &indicatorFields()
{
    static const Fields<IndicatorValues> table = {
        objectName("lattice", &IndicatorValues::lattice),
        field("cellDegree", &IndicatorValues::cellDegree),
        field("dimension", &IndicatorValues::dimension),
        field("indicators", &IndicatorValues::indicators, readLongs),
        field("start", &IndicatorValues::start, readLongs),
        field("size", &IndicatorValues::size, readLongs),
        field("step", &IndicatorValues::step, readLongs),
    };
    return table;
}

template <class Default>
class IndicatorSetServant : public FixtureServant<Default> {
public:
    // values_ keeps what the fixture said. model_ holds the indicators that may change and is
    // registered under the fixture name, which lets createDesignator find this set through
    // describe().
    IndicatorSetServant(const nlohmann::json &entry, FixtureContext &context)
        : FixtureServant<Default>(entry, context), name_(context.text(entry, "name")),
          values_(readFields(entry, context, indicatorFields())), model_(std::make_shared<IndicatorModel>())
    {
        model_->indicators = values_.indicators;
        Models<IndicatorModel>::add(name_, model_);
    }

    CORBA::UShort getCellDegree() override { return values_.cellDegree; }
    CORBA::UShort getDimension() override { return values_.dimension; }
    EpSampledData::Lattice_ptr getLattice() override
    {
        return served<EpSampledData::Lattice>(this->testbed_, values_.lattice);
    }
    // Reads the model rather than values_, so the answer reflects the last setIndicators.
    DosTypes::LongSeq *getIndicators() override
    {
        std::lock_guard<std::mutex> lock(model_->mutex);
        return longSeq(model_->indicators);
    }
    void destroy() override {}
    // Counts the indicators currently in the model, duplicates included.
    CORBA::Long numIndicators() override
    {
        std::lock_guard<std::mutex> lock(model_->mutex);
        return static_cast<CORBA::Long>(model_->indicators.size());
    }

protected:
    const std::string name_;
    const IndicatorValues values_;
    const std::shared_ptr<IndicatorModel> model_;
};

class GridIndicatorSet : public IndicatorSetServant<qvl_defaults::EpSampledData_GridIndicatorSet> {
public:
    using IndicatorSetServant::IndicatorSetServant;

    // All three vectors come from the fixture and never change. Each waits in a _var until the
    // last one is built.
    void getVectors(DosTypes::LongSeq_out start, DosTypes::LongSeq_out size, DosTypes::LongSeq_out step) override
    {
        DosTypes::LongSeq_var first = longSeq(values_.start);
        DosTypes::LongSeq_var second = longSeq(values_.size);
        step = longSeq(values_.step);
        start = first._retn();
        size = second._retn();
    }
};

class DiscreteIndicatorSet : public IndicatorSetServant<qvl_defaults::EpSampledData_DiscreteIndicatorSet> {
public:
    using IndicatorSetServant::IndicatorSetServant;

    // Replaces the indicators wholesale. Designators made earlier keep their own copy, and only
    // later ones see the new list.
    void setIndicators(const DosTypes::LongSeq &indicators) override
    {
        note("indicators", vectorText(indicators));
        std::lock_guard<std::mutex> lock(model_->mutex);
        model_->indicators = longs(indicators);
    }
};

// ---- Iterators ----

class VertexIterator : public qvl_defaults::EpSampledData_GridVertexIterator, public TransientObject {
public:
    // Starts at position 0. The factory has already checked that all four vectors have the same
    // length and that no size is negative.
    VertexIterator(std::vector<CORBA::Long> start, std::vector<CORBA::Long> size, std::vector<CORBA::Long> step,
                   std::vector<CORBA::Long> stride, std::string label)
        : TransientObject("iterator", std::move(label)), start_(std::move(start)), size_(std::move(size)),
          step_(std::move(step)), stride_(std::move(stride))
    {
    }

    // True while some vertex is left. With no dimensions, count() is 1, so such an iterator has
    // exactly one position.
    CORBA::Boolean more() override
    {
        std::lock_guard<std::mutex> lock(begin());
        return position_ < count();
    }
    // Steps one position and answers whether any remain. With count 2: the first next answers
    // true, the second false, and a third throws OutOfBoundsException.
    CORBA::Boolean next() override
    {
        std::lock_guard<std::mutex> lock(begin());
        if (position_ >= count())
            throw EpTypes::OutOfBoundsException("The iterator is past its last vertex.");
        ++position_;
        return position_ < count();
    }
    // Goes back to the first vertex. The vectors stay as they are.
    void reset() override
    {
        std::lock_guard<std::mutex> lock(begin());
        position_ = 0;
    }
    void destroy() override
    {
        noteLabel();
        end();
    }

    // Each setter records the new vector and needs as many values as the current one has, else
    // VectorInvalidException. An accepted vector sends the iterator back to position 0.
    void startVector(const DosTypes::LongSeq &start) override { set(start, start_, "start"); }
    void sizeVector(const DosTypes::LongSeq &size) override { set(size, size_, "size"); }
    void stepVector(const DosTypes::LongSeq &step) override { set(step, step_, "step"); }
    void strideVector(const DosTypes::LongSeq &stride) override { set(stride, stride_, "stride"); }
    // Checks all four lengths against the current dimension before replacing anything, so a bad
    // call leaves the iterator as it was. An accepted call restarts at position 0.
    void setVectors(const DosTypes::LongSeq &start, const DosTypes::LongSeq &size, const DosTypes::LongSeq &step,
                    const DosTypes::LongSeq &stride) override
    {
        std::lock_guard<std::mutex> lock(begin());
        for (const DosTypes::LongSeq *vector : {&start, &size, &step, &stride}) {
            if (vector->length() != start_.size())
                throw EpSampledData::VectorInvalidException("Every vector has one value per dimension.");
        }
        start_ = longs(start);
        size_ = longs(size);
        step_ = longs(step);
        stride_ = longs(stride);
        position_ = 0;
    }

    DosTypes::LongSeq *getStartVector() override { return get(start_); }
    DosTypes::LongSeq *getSizeVector() override { return get(size_); }
    DosTypes::LongSeq *getStepVector() override { return get(step_); }
    DosTypes::LongSeq *getStrideVector() override { return get(stride_); }

    // The position is worked out from position_ through current(). Every sequence waits in a _var
    // until the last one is built, then all five are handed over.
    void getVectors(DosTypes::LongSeq_out start, DosTypes::LongSeq_out size, DosTypes::LongSeq_out step,
                    DosTypes::LongSeq_out stride, DosTypes::LongSeq_out position) override
    {
        std::lock_guard<std::mutex> lock(begin());
        DosTypes::LongSeq_var first = longSeq(start_);
        DosTypes::LongSeq_var second = longSeq(size_);
        DosTypes::LongSeq_var third = longSeq(step_);
        DosTypes::LongSeq_var fourth = longSeq(stride_);
        position = longSeq(current());
        start = first._retn();
        size = second._retn();
        step = third._retn();
        stride = fourth._retn();
    }

private:
    // Records the label on every locked operation and returns the mutex for the caller's
    // lock_guard. That way each entry into the iterator shows in the journal.
    std::mutex &begin()
    {
        noteLabel();
        return mutex_;
    }

    // The product of the sizes, with a negative size counted as 0. For example [2, 3] gives 6, [4,
    // 0] gives 0, and no dimensions gives 1.
    CORBA::ULong count() const
    {
        CORBA::ULong cells = 1;
        for (CORBA::Long n : size_)
            cells *= static_cast<CORBA::ULong>(std::max<CORBA::Long>(n, 0));
        return cells;
    }

    // The index of the vertex at position_, the last dimension fastest.
    std::vector<CORBA::Long> current() const
    {
        // Splits position_ into one index per dimension, the last fastest. With start [10, 20],
        // size [2, 3], step [1, 5] and position 4: 4 % 3 = 1 gives 20 + 5 = 25, then 1 % 2 = 1
        // gives 10 + 1 = 11, so the answer is [11, 25].
        std::vector<CORBA::Long> index(start_.size());
        CORBA::ULong rest = position_;
        for (std::size_t d = index.size(); d-- > 0;) {
            // A size below 1 counts as 1 here, so a zero-sized dimension never causes a division
            // by zero.
            const auto n = static_cast<CORBA::ULong>(std::max<CORBA::Long>(size_[d], 1));
            index[d] = start_[d] + static_cast<CORBA::Long>(rest % n) * (d < step_.size() ? step_[d] : 1);
            rest /= n;
        }
        return index;
    }

    // Shared by the four setters: records the vector, rejects a length change, then replaces one
    // vector and restarts at position 0.
    void set(const DosTypes::LongSeq &vector, std::vector<CORBA::Long> &member, const char *what)
    {
        std::lock_guard<std::mutex> lock(begin());
        note(what, vectorText(vector));
        if (vector.length() != member.size())
            throw EpSampledData::VectorInvalidException("The vector has one value per dimension.");
        member = longs(vector);
        position_ = 0;
    }

    // A copy of one vector, made under the lock.
    DosTypes::LongSeq *get(const std::vector<CORBA::Long> &member)
    {
        std::lock_guard<std::mutex> lock(begin());
        return longSeq(member);
    }

    std::mutex mutex_;
    std::vector<CORBA::Long> start_, size_, step_, stride_;
    // The number of next() calls since creation, the last reset or the last vector change.
    CORBA::ULong position_ = 0;
};

class GridVertexIteratorFactory : public FixtureServant<qvl_defaults::EpSampledData_GridVertexIteratorFactory> {
public:
    // Only the fixture name is kept, to label the iterators. Each iterator then holds its own
    // vectors and position.
    GridVertexIteratorFactory(const nlohmann::json &entry, FixtureContext &context)
        : FixtureServant(entry, context), name_(context.text(entry, "name"))
    {
    }

    // All four vectors must have as many values as start, else BadArgumentsException. The length
    // of start sets the iterator's dimension.
    EpSampledData::GridVertexIterator_ptr createGridVertexIterator(const DosTypes::LongSeq &start,
                                                                   const DosTypes::LongSeq &size,
                                                                   const DosTypes::LongSeq &step,
                                                                   const DosTypes::LongSeq &stride) override
    {
        if (size.length() != start.length() || step.length() != start.length() || stride.length() != start.length())
            throw EpTypes::BadArgumentsException("Every vector has one value per dimension.");
        return make(longs(start), longs(size), longs(step), longs(stride));
    }
    // The one-dimensional form: each argument becomes a one-element vector, so no length check is
    // needed.
    EpSampledData::GridVertexIterator_ptr createGrid1dVertexIterator(CORBA::Long start, CORBA::Long size,
                                                                     CORBA::Long step, CORBA::Long stride) override
    {
        return make({start}, {size}, {step}, {stride});
    }
    // The two-dimensional form: each pair becomes a two-element vector in I, J order.
    EpSampledData::GridVertexIterator_ptr createGrid2dVertexIterator(CORBA::Long startI, CORBA::Long startJ,
                                                                     CORBA::Long sizeI, CORBA::Long sizeJ,
                                                                     CORBA::Long stepI, CORBA::Long stepJ,
                                                                     CORBA::Long strideI, CORBA::Long strideJ) override
    {
        return make({startI, startJ}, {sizeI, sizeJ}, {stepI, stepJ}, {strideI, strideJ});
    }

private:
    // Rejects any negative size before making the iterator. The label is made and recorded only
    // after that check passes.
    EpSampledData::GridVertexIterator_ptr make(std::vector<CORBA::Long> start, std::vector<CORBA::Long> size,
                                               std::vector<CORBA::Long> step, std::vector<CORBA::Long> stride)
    {
        for (CORBA::Long n : size) {
            if (n < 0)
                throw EpTypes::BadArgumentsException("A size must not be negative.");
        }
        const std::string label = transientLabel(name_, "iterator");
        note("iterator", label);
        return activateTransient<EpSampledData::GridVertexIterator>(
            new VertexIterator(std::move(start), std::move(size), std::move(step), std::move(stride), label));
    }

    const std::string name_;
};

// ---- Measure values ----

// One data sequence (field "values", numbers sent as doubles), which a
// client reads and replaces; the factory's are handed out unnamed
// ("<factory>/values/<n>"), empty.
template <class Base>
class MeasureValuesServant : public Base {
public:
    // Converts the initial values to doubles once. The remaining arguments go to Base, so the same
    // template serves fixture objects, built from entry and context, and transient ones, built
    // from a label.
    template <class... Args>
    explicit MeasureValuesServant(std::vector<double> values, Args &&...args)
        : Base(std::forward<Args>(args)...), values_(doubles(values))
    {
    }

    // A copy of the current sequence, made under the lock.
    EpTypes::DataSequence *getDataSeq() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return new EpTypes::DataSequence(values_);
    }
    // Stores the sequence exactly as received, in whatever data type the client sent. Only the
    // initial values are doubles. The journal records how many numbers arrived.
    void setDataSeq(const EpTypes::DataSequence &data) override
    {
        note("values", std::to_string(shape::numbers(data).size()));
        std::lock_guard<std::mutex> lock(mutex_);
        values_ = data;
    }

private:
    // Guards values_ against concurrent reads and writes from clients.
    std::mutex mutex_;
    EpTypes::DataSequence values_;
};

using MeasureValuesBase = BaseObjectServant<FixtureServant<qvl_defaults::EpSampledData_MeasureValues>>;

// Reads the fixture's "values" field before the base is built, then hands entry and context on to
// the base.
class FixtureMeasureValues : public MeasureValuesServant<MeasureValuesBase> {
public:
    FixtureMeasureValues(const nlohmann::json &entry, FixtureContext &context)
        : MeasureValuesServant(readNumbers(entry, "values", context), entry, context)
    {
    }
};

// The base for values made by the factory: a transient object with a label, and no fixture fields.
class TransientValues : public qvl_defaults::EpSampledData_MeasureValues, public TransientObject {
public:
    explicit TransientValues(std::string label) : TransientObject("values", std::move(label)) {}
};

class MeasureValuesFactory : public FixtureServant<qvl_defaults::EpSampledData_MeasureValuesFactory> {
public:
    MeasureValuesFactory(const nlohmann::json &entry, FixtureContext &context)
        : FixtureServant(entry, context), name_(context.text(entry, "name"))
    {
    }

    // Each call makes a new, empty values object with its own label. Objects made earlier are
    // untouched.
    EpSampledData::MeasureValues_ptr createMeasureValues() override
    {
        const std::string label = transientLabel(name_, "values");
        note("values", label);
        return activateTransient<EpSampledData::MeasureValues>(
            new MeasureValuesServant<TransientValues>(std::vector<double>(), label));
    }

private:
    const std::string name_;
};

// ---- Meshes and their editors ----

struct MeshValues {
    std::string description;
    std::map<std::string, std::string> editorFactories;
    std::map<std::string, std::string> iteratorFactories;
    // Each row must have exactly three longs; the Mesh constructor rejects any other length.
    std::vector<std::vector<CORBA::Long>> edges;    // [id, vertex1, vertex2]
    std::vector<std::vector<CORBA::Long>> segments; // [id, startVertex]
    // The vertex count, limited by integer() to 0 up to the greatest CORBA::Long. Vertices are
    // numbered 0 to vertices - 1, and new ones continue from here.
    CORBA::Long vertices = 0;
};

// Reads an array of arrays of longs. Each row is wrapped as field "v" so that readLongs can check
// it, and a non-integer in any row fails the whole fixture entry.
std::vector<std::vector<CORBA::Long>> readRows(const nlohmann::json &holder, const char *name, FixtureContext &context)
{
    std::vector<std::vector<CORBA::Long>> result;
    const nlohmann::json *value = context.field(holder, name);
    if (!value)
        return result;
    if (!value->is_array())
        context.fail(holder, std::string("'") + name + "' must be an array of arrays of longs");
    for (const nlohmann::json &item : *value) {
        nlohmann::json wrapped = {{"v", item}};
        result.push_back(readLongs(wrapped, "v", context));
    }
    return result;
}

// Maps names to fixture objects through context.reference. A missing field gives an empty map, and
// anything other than an object fails.
std::map<std::string, std::string> readObjectMap(const nlohmann::json &holder, const char *name,
                                                 FixtureContext &context)
{
    std::map<std::string, std::string> result;
    const nlohmann::json *value = context.field(holder, name);
    if (!value)
        return result;
    if (!value->is_object())
        context.fail(holder, std::string("'") + name + "' must map names to objects");
    for (auto item = value->begin(); item != value->end(); ++item)
        result[item.key()] = context.reference(*value, item.key().c_str());
    return result;
}

const Fields<MeshValues> &meshFields()
{
    // Built once and shared by every mesh. The editor and iterator factory maps are kept only for
    // lookup by kind.
    static const Fields<MeshValues> table = {
        field("description", &MeshValues::description),
        field("editorFactories", &MeshValues::editorFactories, readObjectMap),
        field("iteratorFactories", &MeshValues::iteratorFactories, readObjectMap),
        field("edges", &MeshValues::edges, readRows),
        field("segments", &MeshValues::segments, readRows),
        integer("vertices", &MeshValues::vertices, 0, std::numeric_limits<CORBA::Long>::max()),
    };
    return table;
}

// The committed topology of a mesh, which its editors change.
struct MeshModel {
    // Guards every member below. Editors, iterator factories, stores and segment accessors lock it
    // for each read or write.
    std::mutex mutex;
    // Written back by an editor's commit and by PolyEdgeStore::setTopology. Segment iterators and
    // accessors read it as it is at the moment.
    EpSampledData::PolyEdgeTopology topology;
    // Empty until an editor commits groups or PolyEdgeGroupStore sets them.
    EpSampledData::PolyEdgeGroupTopology groups;
    CORBA::Long vertices = 0;
    // Set by the editor factory when it opens an editor, and cleared by that editor's commit or
    // destroy. While it is set, any other open is EditorInUseException.
    bool editing = false;
};

// The vertices of the poly-edge that starts at `start`: from each vertex
// along the edge whose vertex1 it is, until no edge goes on or one comes
// back.
std::vector<CORBA::Long> chainFrom(const EpSampledData::PolyEdgeTopology &topology, CORBA::Long start)
{
    // Follows the first edge, in stored order, that starts at the last vertex. With edges 0→1,
    // 1→2, 2→0 and start 0, the chain becomes [0, 1, 2] and stops because the next vertex, 0, is
    // already in it.
    std::vector<CORBA::Long> chain{start};
    for (;;) {
        CORBA::Long next = -1;
        for (CORBA::ULong i = 0; i < topology.edges.length() && next < 0; ++i) {
            if (topology.edges[i].vertex1 == chain.back())
                next = topology.edges[i].vertex2;
        }
        // The check against the chain is what ends a cycle; without it a closed poly-edge would
        // loop for ever.
        if (next < 0 || std::find(chain.begin(), chain.end(), next) != chain.end())
            return chain;
        chain.push_back(next);
    }
}

using MeshBase = EntityServant<qvl_defaults::EpSampledData_Mesh>;

class Mesh : public MeshBase {
public:
    // Rows must have exactly three values for an edge and two for a segment. They are copied in
    // order into the model's topology, which is then registered under the fixture name so editor
    // factories, iterator factories, stores and accessors can find it.
    Mesh(const nlohmann::json &entry, FixtureContext &context)
        : MeshBase(entry, context), values_(readFields(entry, context, meshFields())),
          model_(std::make_shared<MeshModel>())
    {
        for (const auto &row : values_.edges) {
            if (row.size() != 3)
                context.fail(entry, "an edge is [id, vertex1, vertex2]");
            const CORBA::ULong n = model_->topology.edges.length();
            model_->topology.edges.length(n + 1);
            model_->topology.edges[n] = EpSampledData::PolyEdgePart{row[0], row[1], row[2]};
        }
        for (const auto &row : values_.segments) {
            if (row.size() != 2)
                context.fail(entry, "a segment is [id, startVertex]");
            const CORBA::ULong n = model_->topology.segments.length();
            model_->topology.segments.length(n + 1);
            model_->topology.segments[n] = EpSampledData::PolyEdgeSegment{row[0], row[1]};
        }
        model_->vertices = values_.vertices;
        Models<MeshModel>::add(context.text(entry, "name"), model_);
    }

    char *getDescription() override { return CORBA::string_dup(values_.description.c_str()); }

    // Records the kind, then serves the editor factory the fixture names for it. An unknown kind
    // is BadArgumentsException.
    EpSampledData::MeshEditorFactory_ptr getMeshEditorFactory(const char *kind) override
    {
        note("kind", kind);
        auto found = values_.editorFactories.find(kind);
        if (found == values_.editorFactories.end())
            throw EpTypes::BadArgumentsException(
                ("The mesh has no editor factory '" + std::string(kind) + "'.").c_str());
        return served<EpSampledData::MeshEditorFactory>(testbed_, found->second);
    }

    // Works like getMeshEditorFactory, but for iterator factories.
    EpSampledData::IteratorFactory_ptr getIteratorFactory(const char *kind) override
    {
        note("kind", kind);
        auto found = values_.iteratorFactories.find(kind);
        if (found == values_.iteratorFactories.end())
            throw EpTypes::BadArgumentsException(
                ("The mesh has no iterator factory '" + std::string(kind) + "'.").c_str());
        return served<EpSampledData::IteratorFactory>(testbed_, found->second);
    }

private:
    // The fixture's values, read once. The topology the editors change lives in model_, not here.
    const MeshValues values_;
    const std::shared_ptr<MeshModel> model_;
};

// An editor works on a copy of the mesh's topology: commit hands it back,
// destroy drops it; either ends the editor and lets the factory make the
// next one.
template <class Default>
class EditorServant : public Default, public TransientObject {
public:
    // Copies the committed topology, groups and vertex count under the mesh's lock. All edits then
    // work on the copy, and the mesh lock is taken again only by commit or destroy.
    EditorServant(std::shared_ptr<MeshModel> mesh, std::string label)
        : TransientObject("editor", std::move(label)), mesh_(std::move(mesh))
    {
        std::lock_guard<std::mutex> lock(mesh_->mutex);
        topology_ = mesh_->topology;
        groups_ = mesh_->groups;
        vertices_ = mesh_->vertices;
    }

    // Writes the whole copy back and clears the flag in one locked step, so the next open sees the
    // committed topology together with a free mesh.
    void commit() override
    {
        noteLabel();
        {
            std::lock_guard<std::mutex> lock(mesh_->mutex);
            mesh_->topology = topology_;
            mesh_->groups = groups_;
            mesh_->vertices = vertices_;
            mesh_->editing = false;
        }
        end();
    }

    // Discards the copy and only clears the flag, so the mesh keeps its last committed topology.
    void destroy() override
    {
        noteLabel();
        {
            std::lock_guard<std::mutex> lock(mesh_->mutex);
            mesh_->editing = false;
        }
        end();
    }

protected:
    // Records the label on every locked operation and returns the editor's own mutex, which guards
    // the copy.
    std::mutex &begin()
    {
        noteLabel();
        return mutex_;
    }

    // New vertices continue from the copy's count. With 5 vertices and count 3 it answers [5, 6,
    // 7] and the count becomes 8. Zero answers an empty sequence, and a negative count is refused
    // before anything is made.
    DosTypes::LongSeq *newVertices(CORBA::Long count)
    {
        note("count", std::to_string(count));
        if (count < 0)
            throw EpTypes::BadArgumentsException("The count must not be negative.");
        std::vector<CORBA::Long> made;
        for (CORBA::Long i = 0; i < count; ++i)
            made.push_back(vertices_++);
        return longSeq(made);
    }

    // Records the vertices and checks each one against the copy's count; the first out-of-range
    // vertex is BadArgumentsException.
    void dropVertices(const DosTypes::LongSeq &vertices)
    {
        note("vertices", vectorText(vertices));
        for (CORBA::ULong i = 0; i < vertices.length(); ++i)
            checkVertex(vertices[i]);
    }

    // A vertex is valid from 0 to one less than the copy's count, and the count includes vertices
    // made in this editor.
    void checkVertex(CORBA::Long vertex) const
    {
        if (vertex < 0 || vertex >= vertices_)
            throw EpTypes::BadArgumentsException(("No vertex " + std::to_string(vertex) + ".").c_str());
    }

    // The index of the edge `id` in the copy, else BadArgumentsException.
    CORBA::ULong edgeIndex(CORBA::Long id) const
    {
        // Searches the edges by id, not by position, and the first edge with that id is answered.
        for (CORBA::ULong i = 0; i < topology_.edges.length(); ++i) {
            if (topology_.edges[i].id == id)
                return i;
        }
        throw EpTypes::BadArgumentsException(("No edge " + std::to_string(id) + ".").c_str());
    }

    // Appends an edge numbered one after the greatest number in use.
    void appendEdge(CORBA::Long vertex1, CORBA::Long vertex2)
    {
        // The new id is one more than the greatest id in use, counting from 0. With ids [3, 7] the
        // new edge is 8, and with no edges it is 1.
        CORBA::Long id = 0;
        for (CORBA::ULong i = 0; i < topology_.edges.length(); ++i)
            id = std::max(id, topology_.edges[i].id);
        const CORBA::ULong n = topology_.edges.length();
        topology_.edges.length(n + 1);
        topology_.edges[n] = EpSampledData::PolyEdgePart{id + 1, vertex1, vertex2};
    }

    // Shared with the factory and the mesh. It is used only to copy at creation and to write back
    // on commit or destroy.
    const std::shared_ptr<MeshModel> mesh_;
    // Guards the copy below. Operations never hold it and the mesh lock at the same time.
    std::mutex mutex_;
    EpSampledData::PolyEdgeTopology topology_;
    EpSampledData::PolyEdgeGroupTopology groups_;
    CORBA::Long vertices_ = 0;
};

template <class Default>
class PolyEdgeEditorServant : public EditorServant<Default> {
public:
    using EditorServant<Default>::EditorServant;

    // Numbers new vertices as newVertices does, under the editor's lock.
    DosTypes::LongSeq *createVertices(CORBA::Long count) override
    {
        std::lock_guard<std::mutex> lock(this->begin());
        return this->newVertices(count);
    }
    // Takes vertices in pairs: [1, 2, 3, 4] adds 1→2 and then 3→4, with ids one after the greatest
    // and then one more. An odd length is refused before any edge is added.
    void addEdges(const DosTypes::LongSeq &edges) override
    {
        std::lock_guard<std::mutex> lock(this->begin());
        note("edges", vectorText(edges));
        if (edges.length() % 2 != 0)
            throw EpTypes::BadArgumentsException("Edges come as pairs of vertices.");
        for (CORBA::ULong i = 0; i < edges.length(); i += 2)
            this->appendEdge(edges[i], edges[i + 1]);
    }
    // The vertices first to last become `vertices`, one for one, in every
    // edge and segment start.
    void replaceVertices(CORBA::Long first, CORBA::Long last, const DosTypes::LongSeq &vertices) override
    {
        std::lock_guard<std::mutex> lock(this->begin());
        note("first", std::to_string(first));
        note("last", std::to_string(last));
        note("vertices", vectorText(vertices));
        // Checks the order, both ends and every replacement vertex, and the count of replacements,
        // all before changing anything. A refused call therefore leaves the copy as it was.
        if (last < first)
            throw EpTypes::BadArgumentsException("The last vertex comes before the first.");
        this->checkVertex(first);
        this->checkVertex(last);
        if (static_cast<CORBA::Long>(vertices.length()) != last - first + 1)
            throw EpTypes::BadArgumentsException("One vertex per replaced vertex is expected.");
        for (CORBA::ULong i = 0; i < vertices.length(); ++i)
            this->checkVertex(vertices[i]);
        // Maps each vertex in first..last to its replacement by offset. With first 2, last 4 and
        // vertices [7, 8, 9], vertex 3 becomes 8 and vertex 5 stays 5.
        const auto replaced = [&](CORBA::Long vertex) {
            return vertex >= first && vertex <= last ? vertices[static_cast<CORBA::ULong>(vertex - first)] : vertex;
        };
        EpSampledData::PolyEdgeTopology &topology = this->topology_;
        for (CORBA::ULong i = 0; i < topology.edges.length(); ++i) {
            topology.edges[i].vertex1 = replaced(topology.edges[i].vertex1);
            topology.edges[i].vertex2 = replaced(topology.edges[i].vertex2);
        }
        for (CORBA::ULong i = 0; i < topology.segments.length(); ++i)
            topology.segments[i].startVertex = replaced(topology.segments[i].startVertex);
    }
    // The edge ends at a new vertex, from which a new edge goes on to its
    // old end; answers the new vertex.
    CORBA::Long split(CORBA::Long edge) override
    {
        // With edge 5 running 2→9 and 10 vertices: the new vertex is 10, edge 5 becomes 2→10, a
        // new edge with the next id runs 10→9, and the call answers 10.
        std::lock_guard<std::mutex> lock(this->begin());
        note("edge", std::to_string(edge));
        const CORBA::ULong index = this->edgeIndex(edge);
        const CORBA::Long middle = this->vertices_++;
        const CORBA::Long end = this->topology_.edges[index].vertex2;
        this->topology_.edges[index].vertex2 = middle;
        this->appendEdge(middle, end);
        return middle;
    }
    // Two edges where the first ends and the second starts become the
    // first, from its start to the second's end.
    void join(CORBA::Long first, CORBA::Long second) override
    {
        // With edge 1 running a→b and edge 2 running b→c, edge 1 becomes a→c and edge 2 is
        // removed. The edges after it shift down one place, so their order is kept.
        std::lock_guard<std::mutex> lock(this->begin());
        note("first", std::to_string(first));
        note("second", std::to_string(second));
        const CORBA::ULong i = this->edgeIndex(first);
        const CORBA::ULong j = this->edgeIndex(second);
        EpSampledData::PolyEdgePartSeq &edges = this->topology_.edges;
        // An edge joined with itself, or two edges that do not meet end to start, are refused
        // before anything changes.
        if (i == j || edges[i].vertex2 != edges[j].vertex1)
            throw EpTypes::BadArgumentsException("The edges do not meet.");
        edges[i].vertex2 = edges[j].vertex2;
        for (CORBA::ULong k = j; k + 1 < edges.length(); ++k)
            edges[k] = edges[k + 1];
        edges.length(edges.length() - 1);
    }
    // The edge's two ends change places; answers its new first vertex.
    CORBA::Long revertOrder(CORBA::Long edge) override
    {
        // With edge 4 running 3→8, it becomes 8→3 and the call answers 8.
        std::lock_guard<std::mutex> lock(this->begin());
        note("edge", std::to_string(edge));
        EpSampledData::PolyEdgePart &part = this->topology_.edges[this->edgeIndex(edge)];
        std::swap(part.vertex1, part.vertex2);
        return part.vertex1;
    }
    // A new edge between two vertices of the mesh.
    void connect(CORBA::Long from, CORBA::Long to) override
    {
        // Both ends must be vertices of the copy and must differ. The new edge gets the next id,
        // as in addEdges.
        std::lock_guard<std::mutex> lock(this->begin());
        note("from", std::to_string(from));
        note("to", std::to_string(to));
        this->checkVertex(from);
        this->checkVertex(to);
        if (from == to)
            throw EpTypes::BadArgumentsException("An edge joins two vertices.");
        this->appendEdge(from, to);
    }
    // Checks each vertex through dropVertices, under the editor's lock.
    void removeVertices(const DosTypes::LongSeq &vertices) override
    {
        std::lock_guard<std::mutex> lock(this->begin());
        this->dropVertices(vertices);
    }
    // Replaces the copy's edges and segments whole. The vertex count stays as it is, and the
    // change reaches the mesh only on commit.
    void setTopology(const EpSampledData::PolyEdgeTopology &topology) override
    {
        std::lock_guard<std::mutex> lock(this->begin());
        noteTopology(topology);
        this->topology_ = topology;
    }
    // A copy of the edited topology, including any uncommitted changes.
    EpSampledData::PolyEdgeTopology *getTopology() override
    {
        std::lock_guard<std::mutex> lock(this->begin());
        return new EpSampledData::PolyEdgeTopology(this->topology_);
    }
};

class PolyEdgeGroupEditor : public PolyEdgeEditorServant<qvl_defaults::EpSampledData_PolyEdgeGroupEditor> {
public:
    using PolyEdgeEditorServant::PolyEdgeEditorServant;

    // The new group's id is one more than the number of groups already present. With two groups
    // present, whatever their ids, the new one is 3.
    void createGroup(const DosTypes::LongSeq &startVertices) override
    {
        std::lock_guard<std::mutex> lock(begin());
        note("startVertices", vectorText(startVertices));
        const CORBA::ULong n = groups_.groups.length();
        groups_.groups.length(n + 1);
        groups_.groups[n].id = static_cast<CORBA::Long>(n + 1);
        groups_.groups[n].startVertices = startVertices;
    }
    // Replaces the copy's groups whole. They reach the mesh only on commit.
    void setGroupTopology(const EpSampledData::PolyEdgeGroupTopology &topology) override
    {
        std::lock_guard<std::mutex> lock(begin());
        noteTopology(topology);
        groups_ = topology;
    }
    // A copy of the edited groups, including any uncommitted changes.
    EpSampledData::PolyEdgeGroupTopology *getGroupTopology() override
    {
        std::lock_guard<std::mutex> lock(begin());
        return new EpSampledData::PolyEdgeGroupTopology(groups_);
    }
};

class PolyVertexEditor : public EditorServant<qvl_defaults::EpSampledData_PolyVertexEditor> {
public:
    using EditorServant::EditorServant;

    // Numbers new vertices on from the copy's count, as createVertices does for the poly-edge
    // editor.
    DosTypes::LongSeq *addVertices(CORBA::Long count) override
    {
        std::lock_guard<std::mutex> lock(begin());
        return newVertices(count);
    }
    // Checks each vertex through dropVertices, under the editor's lock.
    void removeVertices(const DosTypes::LongSeq &vertices) override
    {
        std::lock_guard<std::mutex> lock(begin());
        dropVertices(vertices);
    }
};

// An editor factory of the mesh its field "mesh" names: one editor at a
// time (EditorInUseException while one is open). With "groups" true the
// poly-edge editor it hands out is a poly-edge-group editor.
template <class Default>
class EditorFactoryServant : public FixtureServant<Default> {
public:
    // Keeps the fixture name of the mesh rather than its model, so each open looks the mesh up
    // again. "groups" is false when the fixture leaves it out.
    EditorFactoryServant(const nlohmann::json &entry, FixtureContext &context)
        : FixtureServant<Default>(entry, context), name_(context.text(entry, "name")),
          mesh_(context.reference(entry, "mesh")), groups_(flag(entry, "groups", false, context))
    {
    }

protected:
    template <class Interface, class Editor>
    typename Interface::_ptr_type open()
    {
        // A mesh whose owner is gone is FailedOperationException. The flag is tested and set under
        // the mesh's lock, so two opens at the same moment cannot both succeed.
        std::shared_ptr<MeshModel> mesh = Models<MeshModel>::find(mesh_);
        if (!mesh)
            throw EpTypes::FailedOperationException("The mesh is gone.");
        {
            std::lock_guard<std::mutex> lock(mesh->mutex);
            if (mesh->editing)
                throw EpSampledData::EditorInUseException("An editor of the mesh is open.");
            mesh->editing = true;
        }
        // The label is taken only after the flag is set, so a refused open takes no label.
        const std::string label = transientLabel(name_, "editor");
        note("editor", label);
        return activateTransient<Interface>(new Editor(std::move(mesh), label));
    }

    const std::string name_;
    const std::string mesh_;
    const bool groups_;
};

class PolyEdgeEditorFactory : public EditorFactoryServant<qvl_defaults::EpSampledData_PolyEdgeEditorFactory> {
public:
    using EditorFactoryServant::EditorFactoryServant;

    // Both branches answer the PolyEdgeEditor interface. With groups, the object behind it also
    // has the group operations.
    EpSampledData::PolyEdgeEditor_ptr createPolyEdgeEditor() override
    {
        if (groups_)
            return open<EpSampledData::PolyEdgeEditor, PolyEdgeGroupEditor>();
        return open<EpSampledData::PolyEdgeEditor, PolyEdgeEditorServant<qvl_defaults::EpSampledData_PolyEdgeEditor>>();
    }
};

class PolyVertexEditorFactory : public EditorFactoryServant<qvl_defaults::EpSampledData_PolyVertexEditorFactory> {
public:
    using EditorFactoryServant::EditorFactoryServant;

    // Opens the vertex editor under the same one-at-a-time rule as the poly-edge editors.
    EpSampledData::PolyVertexEditor_ptr createPolyVertexEditor() override
    {
        return open<EpSampledData::PolyVertexEditor, PolyVertexEditor>();
    }
};

// ---- Iterators over meshes ----

// Steps through `count` positions: the segments or vertices of a mesh as
// they were when the iterator was made.
class CountingIterator : public qvl_defaults::EpSampledData_Iterator, public TransientObject {
public:
    // The count is fixed here, so later commits to the mesh do not change how far this iterator
    // runs.
    CountingIterator(CORBA::ULong count, std::string label)
        : TransientObject("iterator", std::move(label)), count_(count)
    {
    }

    // True while position_ is below the count. A count of 0 answers false from the start.
    CORBA::Boolean more() override
    {
        std::lock_guard<std::mutex> lock(begin());
        return position_ < count_;
    }
    // Steps one position and answers whether any remain. Stepping from the last position throws
    // OutOfBoundsException.
    CORBA::Boolean next() override
    {
        std::lock_guard<std::mutex> lock(begin());
        if (position_ >= count_)
            throw EpTypes::OutOfBoundsException("The iterator is past its last position.");
        ++position_;
        return position_ < count_;
    }
    void reset() override
    {
        std::lock_guard<std::mutex> lock(begin());
        position_ = 0;
    }
    void destroy() override
    {
        noteLabel();
        end();
    }

private:
    std::mutex &begin()
    {
        noteLabel();
        return mutex_;
    }

    const CORBA::ULong count_;
    std::mutex mutex_;
    CORBA::ULong position_ = 0;
};

// An iterator factory of the mesh its field "mesh" names.
template <class Default>
class MeshIteratorFactory : public FixtureServant<Default> {
public:
    MeshIteratorFactory(const nlohmann::json &entry, FixtureContext &context)
        : FixtureServant<Default>(entry, context), name_(context.text(entry, "name")),
          mesh_(context.reference(entry, "mesh"))
    {
    }

protected:
    // The label is made and recorded only after the caller has worked out the count, so a refused
    // call takes no label.
    EpSampledData::Iterator_ptr make(CORBA::ULong count)
    {
        const std::string label = transientLabel(name_, "iterator");
        note("iterator", label);
        return activateTransient<EpSampledData::Iterator>(new CountingIterator(count, label));
    }

    // The factory's fixture name, used in iterator labels.
    const std::string name_;
    // The mesh's fixture name, looked up anew for each iterator.
    const std::string mesh_;
};

// One position per segment of the mesh's committed topology.
class PolyEdgeSegmentIteratorFactory
    : public MeshIteratorFactory<qvl_defaults::EpSampledData_PolyEdgeSegmentIteratorFactory> {
public:
    using MeshIteratorFactory::MeshIteratorFactory;

    // Reads the segment count under the mesh's lock, so a commit in progress is seen either wholly
    // or not at all.
    EpSampledData::Iterator_ptr createPolyEdgeSegmentIterator() override
    {
        const std::shared_ptr<MeshModel> mesh = Models<MeshModel>::find(mesh_);
        if (!mesh)
            throw EpTypes::FailedOperationException("The mesh is gone.");
        CORBA::ULong count = 0;
        {
            std::lock_guard<std::mutex> lock(mesh->mutex);
            count = mesh->topology.segments.length();
        }
        return make(count);
    }
};

// One position per vertex of the mesh from the one asked for to the last.
class PolyVertexIteratorFactory : public MeshIteratorFactory<qvl_defaults::EpSampledData_PolyVertexIteratorFactory> {
public:
    using MeshIteratorFactory::MeshIteratorFactory;

    // With 5 vertices and first 2, the iterator has 3 positions. first equal to the count gives an
    // empty iterator, while first above the count, or below 0, is refused.
    EpSampledData::Iterator_ptr createPolyVertexIterator(CORBA::Long first) override
    {
        note("first", std::to_string(first));
        const std::shared_ptr<MeshModel> mesh = Models<MeshModel>::find(mesh_);
        if (!mesh)
            throw EpTypes::BadArgumentsException("The mesh is gone.");
        CORBA::Long vertices = 0;
        {
            std::lock_guard<std::mutex> lock(mesh->mutex);
            vertices = mesh->vertices;
        }
        if (first < 0 || first > vertices)
            throw EpTypes::BadArgumentsException(("No vertex " + std::to_string(first) + ".").c_str());
        return make(static_cast<CORBA::ULong>(vertices - first));
    }
};

// ---- Shapes ----

struct NamedMeasure {
    // The name under which the shape lists the measure, compared component by component through
    // sameName.
    CosNaming::Name name;
    // The measure's fixture name, as the fixture or describe() gave it, served on request.
    std::string measure;
};

struct ShapeValues {
    // The fixture name of the shape's lattice, served by getLattice.
    std::string lattice;
    std::vector<NamedMeasure> measures;
    // The fixture name of the extent's coordinate system. It is empty when the fixture gives no
    // extent.
    std::string extentSystem;
    // min and max are (0, 0, 0) when the fixture gives no extent.
    EpTypes::Point min{0.0, 0.0, 0.0};
    EpTypes::Point max{0.0, 0.0, 0.0};
};

// The field is required: a missing field, one that is not an array, or any component that is not a
// pair of strings all fail the fixture entry.
CosNaming::Name readName(const nlohmann::json &holder, FixtureContext &context)
{
    CosNaming::Name name;
    const nlohmann::json *value = context.field(holder, "name");
    if (!value || !value->is_array())
        context.fail(holder, "'name' must be an array of [id, kind]");
    for (const nlohmann::json &component : *value) {
        if (!component.is_array() || component.size() != 2 || !component[0].is_string() || !component[1].is_string())
            context.fail(holder, "'name' must be an array of [id, kind]");
        const CORBA::ULong n = name.length();
        name.length(n + 1);
        name[n].id = component[0].get<std::string>().c_str();
        name[n].kind = component[1].get<std::string>().c_str();
    }
    return name;
}

// "extent" is read three times, once per member, each reader taking the part it needs. A missing
// extent leaves all three at their defaults.
const Fields<ShapeValues> &shapeFields()
{
    static const Fields<ShapeValues> table = {
        objectName("lattice", &ShapeValues::lattice),
        field("measures", &ShapeValues::measures,
              [](const nlohmann::json &holder, const char *name, FixtureContext &context) {
                  std::vector<NamedMeasure> result;
                  const nlohmann::json *value = context.field(holder, name);
                  if (!value)
                      return result;
                  if (!value->is_array())
                      context.fail(holder, "'measures' must be an array of { \"name\", \"measure\" }");
                  for (const nlohmann::json &item : *value)
                      result.push_back(NamedMeasure{readName(item, context), context.reference(item, "measure")});
                  return result;
              }),
        field("extent", &ShapeValues::extentSystem,
              [](const nlohmann::json &holder, const char *name, FixtureContext &context) {
                  const nlohmann::json *value = context.field(holder, name);
                  return value ? context.reference(*value, "cs") : std::string();
              }),
        field("extent", &ShapeValues::min,
              [](const nlohmann::json &holder, const char *name, FixtureContext &context) {
                  const nlohmann::json *value = context.field(holder, name);
                  return value ? point(*value, "min", context) : EpTypes::Point{0.0, 0.0, 0.0};
              }),
        field("extent", &ShapeValues::max,
              [](const nlohmann::json &holder, const char *name, FixtureContext &context) {
                  const nlohmann::json *value = context.field(holder, name);
                  return value ? point(*value, "max", context) : EpTypes::Point{0.0, 0.0, 0.0};
              }),
    };
    return table;
}

// Equal only with the same number of components and the same id and kind in each, compared as
// strings. So "a.b" does not equal "a.b/c.d".
bool sameName(const CosNaming::Name &left, const CosNaming::Name &right)
{
    if (left.length() != right.length())
        return false;
    for (CORBA::ULong i = 0; i < left.length(); ++i) {
        if (std::string(left[i].id.in()) != right[i].id.in() || std::string(left[i].kind.in()) != right[i].kind.in())
            return false;
    }
    return true;
}

using ShapeBase = BaseObjectServant<EventProducerServant<qvl_defaults::EpSampledData_Shape>>;

class SampledShape : public ShapeBase {
public:
    // The fixture's measures are copied into measures_, which changes; values_ stays as read.
    SampledShape(const nlohmann::json &entry, FixtureContext &context)
        : ShapeBase(entry, context), values_(readFields(entry, context, shapeFields())), measures_(values_.measures)
    {
    }

    EpSampledData::Lattice_ptr getLattice() override
    {
        return served<EpSampledData::Lattice>(testbed_, values_.lattice);
    }

    // An unknown name answers nil rather than throwing, as the interface asks.
    EpSampledData::Measure_ptr getMeasure(const CosNaming::Name &name) override
    {
        note("name", nameText(name));
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = find(name);
        if (found == measures_.end())
            return EpSampledData::Measure::_nil();
        return served<EpSampledData::Measure>(testbed_, found->measure);
    }

    // Records both arguments, then checks the name before the measure. A name in use is refused
    // even when the measure is nil too. A measure that describe() calls "other" counts as foreign
    // and is refused.
    void addMeasure(const CosNaming::Name &name, EpSampledData::Measure_ptr added) override
    {
        note("name", nameText(name));
        const std::string measure = describe(testbed_, added);
        note("measure", measure);
        std::lock_guard<std::mutex> lock(mutex_);
        if (find(name) != measures_.end())
            throw EpSampledData::NameAlreadyUsedException(("The name " + nameText(name) + " is in use.").c_str());
        if (CORBA::is_nil(added) || measure == "other")
            throw EpSampledData::InvalidMeasureException("The measure is not one of this server's.");
        measures_.push_back(NamedMeasure{name, measure});
    }

    // Only a listed name can be removed. The others keep their order.
    void removeMeasure(const CosNaming::Name &name) override
    {
        note("name", nameText(name));
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = find(name);
        if (found == measures_.end())
            throw EpSampledData::CannotRemoveMeasureException(("No measure is named " + nameText(name) + ".").c_str());
        measures_.erase(found);
    }

    // The names in the order they were added, the fixture's measures first.
    EpTypes::NameSeq *getMeasureNames() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto result = new EpTypes::NameSeq;
        result->length(static_cast<CORBA::ULong>(measures_.size()));
        for (CORBA::ULong i = 0; i < result->length(); ++i)
            (*result)[i] = measures_[i].name;
        return result;
    }

    // Answers the fixture's extent each time. Measures added or removed later do not change it.
    EpSampledData::SpatialExtent *getBoundingBox() override
    {
        auto result = new EpSampledData::SpatialExtent;
        result->cs = served<EpCoordinateService::System>(testbed_, values_.extentSystem);
        result->min = values_.min;
        result->max = values_.max;
        return result;
    }

private:
    // Callers hold mutex_, since the iterator it answers points into measures_.
    std::vector<NamedMeasure>::iterator find(const CosNaming::Name &name)
    {
        return std::find_if(measures_.begin(), measures_.end(),
                            [&](const NamedMeasure &entry) { return sameName(entry.name, name); });
    }

    const ShapeValues values_;
    std::mutex mutex_;
    std::vector<NamedMeasure> measures_;
};

// ---- Factories that hand out one fixture object ----

template <class Default>
class HandingOut : public FixtureServant<Default> {
public:
    // `field` names the fixture field that holds the object to hand out, "shape" or "creates",
    // which is resolved through context.reference once.
    HandingOut(const nlohmann::json &entry, FixtureContext &context, const char *field)
        : FixtureServant<Default>(entry, context), object_(context.reference(entry, field))
    {
    }

protected:
    // Records the session as describe() names it.
    void noteSession(EpSession::Session_ptr session) { note("session", describe(this->testbed_, session)); }

    static void noteStoreKey(const EpDataStore::StoreKey &key) { note("storeKey", key.name.in()); }

    // Serves the same fixture object on every call, whatever the arguments were.
    template <class Interface>
    typename Interface::_ptr_type handOut()
    {
        return served<Interface>(this->testbed_, object_);
    }

    const std::string object_;
};

class SampledShapeFactory : public HandingOut<qvl_defaults::EpSampledData_ShapeFactory> {
public:
    SampledShapeFactory(const nlohmann::json &entry, FixtureContext &context) : HandingOut(entry, context, "shape") {}

    // Records all three arguments first, so a refused call is journalled too. The name is only
    // recorded; the shape handed out is always the fixture's "shape".
    EpSampledData::Shape_ptr createShape(EpSession::Session_ptr session, EpSampledData::Measure_ptr measure,
                                         const CosNaming::Name &name) override
    {
        noteSession(session);
        note("measure", describe(testbed_, measure));
        note("name", nameText(name));
        if (CORBA::is_nil(measure))
            throw EpTypes::BadArgumentsException("A shape needs a first measure.");
        return handOut<EpSampledData::Shape>();
    }
};

// ---- Stores ----
//
// A store serves the fixture's grids, measures and meshes that its field
// "data" names by their data keys ([{ "key": data key, "object": name }]):
// what a store writes, the object then answers, and the other way round.
// Every operation records the key it received (noteKey); a key that names
// none of them gives StoreException.

template <class Default>
using StoreBase = StoreServant<BaseObjectServant<FixtureServant<Default>>>;

template <class Default>
class SampledStore : public StoreBase<Default> {
public:
    // The key-to-object list is read once through storedData and never changes afterwards.
    SampledStore(const nlohmann::json &entry, FixtureContext &context)
        : StoreBase<Default>(entry, context), data_(storedData(entry, context))
    {
    }

protected:
    // The model of the object that `key` names, recording the key.
    template <class Model>
    std::shared_ptr<Model> datum(const EpDataStore::DataKey &key)
    {
        // Records the key, then answers the first datum whose key matches and whose object has a
        // live model of type Model. A key naming an object of another kind, such as a mesh when a
        // measure is asked for, is treated like an unknown key.
        noteKey(key);
        for (const StoredDatum &stored : data_) {
            if (sameKey(stored.key, key)) {
                if (std::shared_ptr<Model> model = Models<Model>::find(stored.object))
                    return model;
            }
        }
        // The exception carries the store's own name and reference along with the key it could not
        // resolve.
        const std::string self = this->testbed_.nameOf(*this);
        EpDataStore::Store_var reference = this->testbed_.template referenceAs<EpDataStore::Store>(self);
        throw EpDataStore::StoreException("The data key names no datum of this store.", self.c_str(), reference.in(),
                                          key);
    }

    const std::vector<StoredDatum> data_;
};

class GridStore : public SampledStore<qvl_defaults::EpSampledData_GridStore> {
public:
    using SampledStore::SampledStore;

    // Answers the grid's own ranges, the same object SampledGrid answers from.
    void getRanges(const EpDataStore::DataKey &key, DosTypes::LongSeq_out low, DosTypes::LongSeq_out high) override
    {
        const std::shared_ptr<const GridValues> grid = datum<const GridValues>(key);
        DosTypes::LongSeq_var lows = longSeq(grid->low);
        high = longSeq(grid->high);
        low = lows._retn();
    }
    // Counts the grid's low ranges, as SampledGrid::getDimension does.
    CORBA::Short getDimension(const EpDataStore::DataKey &key) override
    {
        return static_cast<CORBA::Short>(datum<const GridValues>(key)->low.size());
    }
};

template <class Default>
class MeasureStoreServant : public SampledStore<Default> {
public:
    using SampledStore<Default>::SampledStore;

    // Each operation below runs the same helper as MeasureServant on the model the key names, so a
    // store write is seen by the measure, its designators and its accessors.
    EpSampledData::MeasureAttributes *getMeasureAttributes(const EpDataStore::DataKey &key) override
    {
        return attributesOf(*measure(key));
    }
    EpTypes::DataSequence *getDataSeq(const EpDataStore::DataKey &key, const DosTypes::LongSeq &indicators) override
    {
        return dataOf(*measure(key), indicators);
    }
    void setDataSeq(const EpDataStore::DataKey &key, const DosTypes::LongSeq &indicators,
                    const EpTypes::DataSequence &data) override
    {
        setDataOf(*measure(key), indicators, data);
    }
    // Copies the lattice name under the measure's lock and serves it after the lock is released.
    EpSampledData::Lattice_ptr getLattice(const EpDataStore::DataKey &key) override
    {
        const std::shared_ptr<MeasureModel> model = measure(key);
        std::string lattice;
        {
            std::lock_guard<std::mutex> lock(model->mutex);
            lattice = model->values.lattice;
        }
        return served<EpSampledData::Lattice>(this->testbed_, lattice);
    }
    void getMinMax(const EpDataStore::DataKey &key, EpTypes::DataSequence_out minimum,
                   EpTypes::DataSequence_out maximum) override
    {
        minMaxOf(*measure(key), minimum, maximum);
    }

protected:
    // A key that names no measure with a live model is StoreException, thrown by datum.
    std::shared_ptr<MeasureModel> measure(const EpDataStore::DataKey &key)
    {
        return this->template datum<MeasureModel>(key);
    }
};

// Adds the grid-only reads, matching GridMeasureServant.
template <class Default>
class GridMeasureStoreServant : public MeasureStoreServant<Default> {
public:
    using MeasureStoreServant<Default>::MeasureStoreServant;

    void getIndicatorRanges(const EpDataStore::DataKey &key, DosTypes::LongSeq_out low,
                            DosTypes::LongSeq_out high) override
    {
        indicatorRangesOf(*this->measure(key), low, high);
    }
    DosTypes::ShortSeq *getStorageOrder(const EpDataStore::DataKey &key) override
    {
        return storageOrderOf(*this->measure(key));
    }
};

using MeasureStore = MeasureStoreServant<qvl_defaults::EpSampledData_MeasureStore>;
using GridMeasureStore = GridMeasureStoreServant<qvl_defaults::EpSampledData_GridMeasureStore>;

// Constant and range access by key, on the same helpers as ConstantGridMeasure.
class ConstantGridMeasureStore : public GridMeasureStoreServant<qvl_defaults::EpSampledData_ConstantGridMeasureStore> {
public:
    using GridMeasureStoreServant::GridMeasureStoreServant;

    EpTypes::DataSequence *getConstantValue(const EpDataStore::DataKey &key) override
    {
        return constantOf(*measure(key));
    }
    void setConstantValue(const EpDataStore::DataKey &key, const EpTypes::DataSequence &value) override
    {
        setConstantOf(*measure(key), value);
    }
    void setIndicatorRanges(const EpDataStore::DataKey &key, const DosTypes::LongSeq &low,
                            const DosTypes::LongSeq &high) override
    {
        setRangesOf(*measure(key), low, high);
    }
};

// Range and value-vector access by key, on the same helpers as LinearGridMeasure.
class LinearGridMeasureStore : public GridMeasureStoreServant<qvl_defaults::EpSampledData_LinearGridMeasureStore> {
public:
    using GridMeasureStoreServant::GridMeasureStoreServant;

    void setIndicatorRanges(const EpDataStore::DataKey &key, const DosTypes::LongSeq &low,
                            const DosTypes::LongSeq &high) override
    {
        setRangesOf(*measure(key), low, high);
    }
    void getValueVectors(const EpDataStore::DataKey &key, EpTypes::DataSequence_out vector,
                         EpTypes::DataSequenceSeq_out vectors) override
    {
        valueVectorsOf(*measure(key), vector, vectors);
    }
    void setValueVectors(const EpDataStore::DataKey &key, const EpTypes::DataSequence &vector,
                         const EpTypes::DataSequenceSeq &vectors) override
    {
        setValueVectorsOf(*measure(key), vector, vectors);
    }
};

// All of a mesh measure's values at once, with the cells they belong to.
class MeshMeasureStore : public MeasureStoreServant<qvl_defaults::EpSampledData_MeshMeasureStore> {
public:
    using MeasureStoreServant::MeasureStoreServant;

    // Values and indicators are built under one lock, so they have the same length and match index
    // for index: value i belongs to cell i.
    void getAllData(const EpDataStore::DataKey &key, EpTypes::DataSequence_out data,
                    DosTypes::LongSeq_out indicators) override
    {
        const std::shared_ptr<MeasureModel> model = measure(key);
        std::lock_guard<std::mutex> lock(model->mutex);
        EpTypes::DataSequence_var values = new EpTypes::DataSequence(doubles(model->values.values));
        indicators = longSeq(model->all());
        data = values._retn();
    }
    // Declares no BadArgumentsException: a cell the measure has not, or a
    // count that does not fit, is the store's failure.
    void setAllData(const EpDataStore::DataKey &key, const EpTypes::DataSequence &data,
                    const DosTypes::LongSeq &indicators) override
    {
        // Reuses setDataOf, so the same cells are checked and nothing is written when a check
        // fails. Its BadArgumentsException is turned into StoreException with the same reason.
        const std::shared_ptr<MeasureModel> model = measure(key);
        try {
            setDataOf(*model, indicators, data);
        } catch (const EpTypes::BadArgumentsException &refused) {
            const std::string self = testbed_.nameOf(*this);
            EpDataStore::Store_var reference = testbed_.referenceAs<EpDataStore::Store>(self);
            throw EpDataStore::StoreException(refused.reason.in(), self.c_str(), reference.in(), key);
        }
    }
};

// The poly-edge stores: each keeps one topology of a mesh under its key.
template <class Default, class Topology, Topology MeshModel::*kept>
class TopologyStore : public SampledStore<Default> {
public:
    using SampledStore<Default>::SampledStore;

    // The key is resolved and recorded before the topology is journalled, and then the one
    // topology member that `kept` names is replaced under the mesh's lock.
    void setTopology(const EpDataStore::DataKey &key, const Topology &topology) override
    {
        const std::shared_ptr<MeshModel> mesh = this->template datum<MeshModel>(key);
        noteTopology(topology);
        std::lock_guard<std::mutex> lock(mesh->mutex);
        (*mesh).*kept = topology;
    }
    // A copy of the kept topology, made under the mesh's lock.
    Topology *getTopology(const EpDataStore::DataKey &key) override
    {
        const std::shared_ptr<MeshModel> mesh = this->template datum<MeshModel>(key);
        std::lock_guard<std::mutex> lock(mesh->mutex);
        return new Topology((*mesh).*kept);
    }
};

using PolyEdgeStore =
    TopologyStore<qvl_defaults::EpSampledData_PolyEdgeStore, EpSampledData::PolyEdgeTopology, &MeshModel::topology>;
using PolyEdgeGroupStore = TopologyStore<qvl_defaults::EpSampledData_PolyEdgeGroupStore,
                                         EpSampledData::PolyEdgeGroupTopology, &MeshModel::groups>;

// The store factories of the module (SampledDataStores.h).
#define QVL_SAMPLED_STORE_FACTORY(Name)                                                                                \
    using Name##Factory = Name##FactoryServant<qvl_defaults::EpSampledData_##Name##Factory>;

// Each line defines NameFactory as the servant template from SampledDataStores.h, filled in with
// this module's default interface of the same name.
QVL_SAMPLED_STORE_FACTORY(GridStore)
QVL_SAMPLED_STORE_FACTORY(GridMeasureStore)
QVL_SAMPLED_STORE_FACTORY(ConstantGridMeasureStore)
QVL_SAMPLED_STORE_FACTORY(LinearGridMeasureStore)
QVL_SAMPLED_STORE_FACTORY(PolyEdgeGroupStore)
QVL_SAMPLED_STORE_FACTORY(PolyEdgeStore)
QVL_SAMPLED_STORE_FACTORY(MeshMeasureStore)
#undef QVL_SAMPLED_STORE_FACTORY

// ---- Lattice, indicator-set and measure factories ----
//
// Each answers the fixture object its field "creates" names, after
// recording what it was sent in order: the session first, then a data key
// (noteKey), a lattice or grid, the measure attributes (as
// "measureKind"), ranges and values.

void noteAttributes(const EpSampledData::MeasureAttributes &attributes)
{
    // Only the measure kind name of the attributes is recorded.
    note("measureKind", attributes.measureKindName.in());
}

// Every factory of this kind hands out the fixture object its "creates" field names. Made is the
// interface the object is served as.
template <class Default, class Made>
class Creating : public HandingOut<Default> {
public:
    Creating(const nlohmann::json &entry, FixtureContext &context) : HandingOut<Default>(entry, context, "creates") {}

protected:
    // Records the session, then the key, then hands out the object, in the order the journal
    // expects.
    typename Made::_ptr_type fromKey(EpSession::Session_ptr session, const EpDataStore::DataKey &key)
    {
        this->noteSession(session);
        noteKey(key);
        return this->template handOut<Made>();
    }

    // For storeless factories, which record their own arguments first.
    typename Made::_ptr_type made() { return this->template handOut<Made>(); }

    // Takes any object, so grids and meshes are recorded under "lattice" as well.
    void noteLattice(CORBA::Object_ptr lattice) { note("lattice", describe(this->testbed_, lattice)); }
};

// Each use defines a factory whose one operation records a session and a data key and hands out
// the fixture object.
#define QVL_SAMPLED_EXISTING_FACTORY(Name, Made, operation)                                                            \
    class Name : public Creating<qvl_defaults::EpSampledData_##Name, EpSampledData::Made> {                            \
    public:                                                                                                            \
        using Creating::Creating;                                                                                      \
        EpSampledData::Made##_ptr operation(EpSession::Session_ptr session, const EpDataStore::DataKey &key) override  \
        {                                                                                                              \
            return fromKey(session, key);                                                                              \
        }                                                                                                              \
    };

QVL_SAMPLED_EXISTING_FACTORY(ExistingGridFactory, Grid, createGrid)
QVL_SAMPLED_EXISTING_FACTORY(ExistingPolyEdgeFactory, Mesh, createPolyEdge)
QVL_SAMPLED_EXISTING_FACTORY(ExistingPolyEdgeGroupFactory, Mesh, createPolyEdgeGroup)
QVL_SAMPLED_EXISTING_FACTORY(ExistingGridMeasureFactory, GridMeasure, createGridMeasure)
QVL_SAMPLED_EXISTING_FACTORY(ExistingLinearGridMeasureFactory, LinearGridMeasure, createLinearGridMeasure)
QVL_SAMPLED_EXISTING_FACTORY(ExistingMeshMeasureFactory, Measure, createMeasure)
#undef QVL_SAMPLED_EXISTING_FACTORY

class StorelessGridFactory : public Creating<qvl_defaults::EpSampledData_StorelessGridFactory, EpSampledData::Grid> {
public:
    using Creating::Creating;

    // Records the session and both ranges, then refuses unequal lengths. Only then is the object
    // handed out.
    EpSampledData::Grid_ptr createGrid(EpSession::Session_ptr session, const DosTypes::LongSeq &low,
                                       const DosTypes::LongSeq &high) override
    {
        noteSession(session);
        note("lowRanges", vectorText(low));
        note("highRanges", vectorText(high));
        if (low.length() != high.length())
            throw EpTypes::BadArgumentsException("The two ranges differ in length.");
        return made();
    }
};

class StorelessPolyEdgeFactory
    : public Creating<qvl_defaults::EpSampledData_StorelessPolyEdgeFactory, EpSampledData::Mesh> {
public:
    using Creating::Creating;

    // Records the session and the topology's counts, then hands out the fixture object.
    EpSampledData::Mesh_ptr createPolyEdge(EpSession::Session_ptr session,
                                           const EpSampledData::PolyEdgeTopology &topology) override
    {
        noteSession(session);
        noteTopology(topology);
        return made();
    }
};

class StorelessPolyEdgeGroupFactory
    : public Creating<qvl_defaults::EpSampledData_StorelessPolyEdgeGroupFactory, EpSampledData::Mesh> {
public:
    using Creating::Creating;

    // Records the session and the group count, then hands out the fixture object.
    EpSampledData::Mesh_ptr createPolyEdgeGroup(EpSession::Session_ptr session,
                                                const EpSampledData::PolyEdgeGroupTopology &topology) override
    {
        noteSession(session);
        noteTopology(topology);
        return made();
    }
};

class StorelessPolyVertexFactory
    : public Creating<qvl_defaults::EpSampledData_StorelessPolyVertexFactory, EpSampledData::Mesh> {
public:
    using Creating::Creating;

    // Records only the session.
    EpSampledData::Mesh_ptr createPolyVertex(EpSession::Session_ptr session) override
    {
        noteSession(session);
        return made();
    }
    // Records the count before refusing a negative one, so a refused call is journalled too.
    EpSampledData::Mesh_ptr createPolyVertexWithVertices(EpSession::Session_ptr session, CORBA::Long count) override
    {
        noteSession(session);
        note("count", std::to_string(count));
        if (count < 0)
            throw EpTypes::BadArgumentsException("The count must not be negative.");
        return made();
    }
};

class DiscreteIndicatorSetFactory
    : public Creating<qvl_defaults::EpSampledData_DiscreteIndicatorSetFactory, EpSampledData::DiscreteIndicatorSet> {
public:
    using Creating::Creating;

    // No session is taken here. The lattice, cell degree and dimension are recorded, in that
    // order.
    EpSampledData::DiscreteIndicatorSet_ptr createDiscreteIndicatorSet(EpSampledData::Lattice_ptr lattice,
                                                                       CORBA::UShort cellDegree,
                                                                       CORBA::UShort dimension) override
    {
        noteSet(lattice, cellDegree, dimension);
        return made();
    }
    EpSampledData::DiscreteIndicatorSet_ptr
    createDiscreteIndicatorSetWithIndicators(EpSampledData::Lattice_ptr lattice, CORBA::UShort cellDegree,
                                             CORBA::UShort dimension, const DosTypes::LongSeq &indicators) override
    {
        // Records like the form without indicators, then adds the indicators.
        noteSet(lattice, cellDegree, dimension);
        note("indicators", vectorText(indicators));
        return made();
    }

private:
    // Keeps the order lattice, cell degree, dimension for both forms.
    void noteSet(EpSampledData::Lattice_ptr lattice, CORBA::UShort cellDegree, CORBA::UShort dimension)
    {
        noteLattice(lattice);
        note("cellDegree", std::to_string(cellDegree));
        note("dimension", std::to_string(dimension));
    }
};

class StorelessGridMeasureFactory
    : public Creating<qvl_defaults::EpSampledData_StorelessGridMeasureFactory, EpSampledData::GridMeasure> {
public:
    using Creating::Creating;

    // Records the session, the grid and the measure kind, then hands out the fixture object.
    EpSampledData::GridMeasure_ptr createGridMeasure(EpSession::Session_ptr session, EpSampledData::Grid_ptr grid,
                                                     const EpSampledData::MeasureAttributes &attributes) override
    {
        noteSession(session);
        noteLattice(grid);
        noteAttributes(attributes);
        return made();
    }
};

class StorelessLinearGridMeasureFactory
    : public Creating<qvl_defaults::EpSampledData_StorelessLinearGridMeasureFactory, EpSampledData::LinearGridMeasure> {
public:
    using Creating::Creating;

    // Records the session, grid, kind and ranges, then only the sizes of the vector and the list,
    // not their values.
    EpSampledData::LinearGridMeasure_ptr
    createLinearGridMeasure(EpSession::Session_ptr session, EpSampledData::Grid_ptr grid,
                            const EpSampledData::MeasureAttributes &attributes, const DosTypes::LongSeq &low,
                            const DosTypes::LongSeq &high, const EpTypes::DataSequence &vector,
                            const EpTypes::DataSequenceSeq &vectors) override
    {
        noteSession(session);
        noteLattice(grid);
        noteAttributes(attributes);
        note("lowRanges", vectorText(low));
        note("highRanges", vectorText(high));
        note("vector", std::to_string(shape::numbers(vector).size()));
        note("vectors", std::to_string(vectors.length()));
        return made();
    }
};

class StorelessConstantGridMeasureFactory
    : public Creating<qvl_defaults::EpSampledData_StorelessConstantGridMeasureFactory,
                      EpSampledData::ConstantGridMeasure> {
public:
    using Creating::Creating;

    // Records the session, grid, kind and ranges, then the count of the constant's values.
    EpSampledData::ConstantGridMeasure_ptr
    createConstantGridMeasure(EpSession::Session_ptr session, EpSampledData::Grid_ptr grid,
                              const EpSampledData::MeasureAttributes &attributes, const DosTypes::LongSeq &low,
                              const DosTypes::LongSeq &high, const EpTypes::DataSequence &value) override
    {
        noteSession(session);
        noteLattice(grid);
        noteAttributes(attributes);
        note("lowRanges", vectorText(low));
        note("highRanges", vectorText(high));
        note("values", std::to_string(shape::numbers(value).size()));
        return made();
    }
};

class StorelessMeshMeasureFactory
    : public Creating<qvl_defaults::EpSampledData_StorelessMeshMeasureFactory, EpSampledData::Measure> {
public:
    using Creating::Creating;

    // The mesh is recorded under "lattice".
    EpSampledData::Measure_ptr createMeasure(EpSession::Session_ptr session, EpSampledData::Mesh_ptr mesh,
                                             const EpSampledData::MeasureAttributes &attributes) override
    {
        noteSession(session);
        noteLattice(mesh);
        noteAttributes(attributes);
        return made();
    }
};

// ---- Accessors ----

// A window of one to three dimensions over a grid measure's values.
struct Window {
    // One entry per dimension in each vector, all three of the same length: 1, 2 or 3 according to
    // the accessor.
    std::vector<CORBA::Long> start, size, stride;
};

// The measure's dimensions as a window of `n` dimensions sees them: the
// first n - 1 as they are, the last the product of the rest. A measure
// without dimensions (on a mesh) is one row of its values.
std::vector<CORBA::Long> viewed(const MeasureValues &measure, std::size_t n)
{
    // With dimensions [4, 5, 6], n = 2 gives [4, 30] and n = 1 gives [120]. With dimensions [4,
    // 5], n = 3 gives [4, 5, 1]. A mesh measure with 7 values gives [7] for n = 1.
    const std::vector<CORBA::Long> dimensions =
        measure.dimensions.empty() ? std::vector<CORBA::Long>{static_cast<CORBA::Long>(measure.values.size())}
                                   : measure.dimensions;
    std::vector<CORBA::Long> result;
    for (std::size_t d = 0; d < n; ++d)
        result.push_back(d < dimensions.size() ? dimensions[d] : 1);
    for (std::size_t d = n; d < dimensions.size(); ++d)
        result[n - 1] *= dimensions[d];
    return result;
}

// OutOfBoundsException when the window leaves the measure; under the
// measure's lock.
void checkWindow(const MeasureModel &model, const Window &window)
{
    // The last index a dimension reaches is start + (size - 1) * stride. With start 1, size 3 and
    // stride 2 that is 5, which passes against an extent of 6 and fails against 5. A size of 0
    // passes whatever its start, and a stride below 1 always fails.
    const std::vector<CORBA::Long> extent = viewed(model.values, window.start.size());
    for (std::size_t d = 0; d < window.start.size(); ++d) {
        const CORBA::Long last = window.start[d] + (window.size[d] - 1) * window.stride[d];
        if (window.start[d] < 0 || window.size[d] < 0 || window.stride[d] < 1 ||
            (window.size[d] > 0 && last >= extent[d]))
            throw EpTypes::OutOfBoundsException("The window leaves the grid.");
    }
}

// What every accessor keeps and answers: its measure, its element range,
// and the values of the cells it sees now (cells()).
template <class Default>
class AccessorServant : public Default, public TransientObject {
public:
    // The element range is kept as given. The measure and its model come from the factory, which
    // has already checked the window.
    AccessorServant(Testbed &testbed, std::string measure, std::shared_ptr<MeasureModel> model,
                    const EpSampledData::VectorRange &range, std::string label)
        : TransientObject("accessor", std::move(label)), testbed_(testbed), measure_(std::move(measure)),
          model_(std::move(model)), range_(range)
    {
    }

    // Takes the accessor's lock and then the measure's. Every path takes them in that order, which
    // keeps the two locks from deadlocking.
    EpTypes::DataSequence *getDataSeq() override
    {
        std::lock_guard<std::mutex> lock(begin());
        return new EpTypes::DataSequence(doubles(values()));
    }
    void setDataSeq(const EpTypes::DataSequence &data) override
    {
        std::lock_guard<std::mutex> lock(begin());
        store(data);
    }
    // A negative start or size, or a stride below 1, is VectorInvalidException. An accepted range
    // is kept and answered by getElementRange.
    void setElementRange(const EpSampledData::VectorRange &range) override
    {
        std::lock_guard<std::mutex> lock(begin());
        note("range",
             std::to_string(range.start) + "," + std::to_string(range.size) + "," + std::to_string(range.stride));
        if (range.start < 0 || range.size < 0 || range.stride < 1)
            throw EpSampledData::VectorInvalidException("The element range is not valid.");
        range_ = range;
    }
    EpSampledData::VectorRange getElementRange() override
    {
        std::lock_guard<std::mutex> lock(begin());
        return range_;
    }
    // Records the label and ends the object. The measure keeps its values.
    void destroy() override
    {
        noteLabel();
        end();
    }
    // Serves the measure by name, as received when the accessor was made.
    EpSampledData::Measure_ptr getMeasure() override
    {
        noteLabel();
        return served<EpSampledData::Measure>(testbed_, measure_);
    }

protected:
    // Records the label on each locked operation and returns the accessor's mutex for the caller's
    // lock.
    std::mutex &begin()
    {
        noteLabel();
        return mutex_;
    }

    // The measure's cells that the accessor sees, in order; under the
    // accessor's lock.
    virtual std::vector<std::size_t> cells() = 0;

    // Writes `data` into cells(), one value each; under the accessor's lock.
    void store(const EpTypes::DataSequence &data)
    {
        // The cells are worked out before the measure's lock is taken, because cells() takes that
        // lock itself. A count that differs from the number of cells is refused before any write.
        const std::vector<double> values = shape::numbers(data);
        const std::vector<std::size_t> cells = this->cells();
        note("values", std::to_string(values.size()));
        if (values.size() != cells.size())
            throw EpTypes::BadArgumentsException("One value per cell of the window is expected.");
        std::lock_guard<std::mutex> measureLock(model_->mutex);
        for (std::size_t i = 0; i < cells.size(); ++i)
            model_->values.values[cells[i]] = values[i];
    }

    // The cells come first and the values are then read under one measure lock, so the answer is
    // one consistent state of the measure.
    std::vector<double> values()
    {
        const std::vector<std::size_t> cells = this->cells();
        std::lock_guard<std::mutex> lock(model_->mutex);
        std::vector<double> result;
        for (std::size_t cell : cells)
            result.push_back(model_->values.values[cell]);
        return result;
    }

    // The element size is read under the measure's lock. getDataSeqWithDimension calls it last.
    CORBA::Long elementSize()
    {
        std::lock_guard<std::mutex> lock(model_->mutex);
        return model_->values.elementSize;
    }

    Testbed &testbed_;
    const std::string measure_;
    const std::shared_ptr<MeasureModel> model_;
    std::mutex mutex_;
    EpSampledData::VectorRange range_;
};

// An accessor over a window of a grid measure's cells; the general
// accessor that createAccessor hands out sees all of them in a row.
template <class Default>
class WindowAccessor : public AccessorServant<Default> {
public:
    // The window arrives checked by the factory. It is replaced only through set() or area(),
    // which check it again.
    WindowAccessor(Testbed &testbed, std::string measure, std::shared_ptr<MeasureModel> model,
                   const EpSampledData::VectorRange &range, Window window, std::string label)
        : AccessorServant<Default>(testbed, std::move(measure), std::move(model), range, std::move(label)),
          window_(std::move(window))
    {
    }

protected:
    // Sets the window's `member` to `values`, or OutOfBoundsException when
    // the window would leave the measure; under the lock.
    void set(std::vector<CORBA::Long> Window::*member, const std::vector<CORBA::Long> &values, const char *what)
    {
        // Changes a copy and checks it before assigning, so a window that would leave the measure
        // leaves the accessor unchanged.
        std::string text;
        for (std::size_t i = 0; i < values.size(); ++i)
            text += (i ? "," : "") + std::to_string(values[i]);
        note(what, text);
        Window changed = window_;
        changed.*member = values;
        check(changed);
        window_ = changed;
    }

    // Takes the measure's lock because checkWindow reads the measure's dimensions and values.
    void check(const Window &window)
    {
        std::lock_guard<std::mutex> lock(this->model_->mutex);
        checkWindow(*this->model_, window);
    }

    // The cells of the window, the last dimension fastest.
    std::vector<std::size_t> cells() override
    {
        // Steps through the window with the last dimension fastest and flattens each index against
        // viewed(). With start [1, 0], size [2, 3], stride [1, 2] and extent [4, 6], step 4 gives
        // index [2, 2] and so cell 2 * 6 + 2 = 14.
        std::lock_guard<std::mutex> lock(this->model_->mutex);
        const std::vector<CORBA::Long> extent = viewed(this->model_->values, window_.start.size());
        std::vector<std::size_t> result;
        CORBA::Long total = 1;
        for (CORBA::Long n : window_.size)
            total *= n;
        // A window with a size of 0 in any dimension has a total of 0, so it sees no cells and the
        // division below never runs.
        for (CORBA::Long k = 0; k < total; ++k) {
            std::vector<CORBA::Long> index(window_.start.size(), 0);
            CORBA::Long rest = k;
            for (std::size_t d = index.size(); d-- > 0;) {
                index[d] = window_.start[d] + (rest % window_.size[d]) * window_.stride[d];
                rest /= window_.size[d];
            }
            std::size_t cell = 0;
            for (std::size_t d = 0; d < index.size(); ++d)
                cell = cell * static_cast<std::size_t>(extent[d]) + static_cast<std::size_t>(index[d]);
            // A flat index beyond the values means the measure's dimensions promise more than it
            // holds. That is FailedOperationException rather than an index out of range.
            if (cell >= this->model_->values.values.size())
                throw EpTypes::FailedOperationException("The measure holds fewer values than its dimensions say.");
            result.push_back(cell);
        }
        return result;
    }

    Window window_;
};

using PlainAccessor = WindowAccessor<qvl_defaults::EpSampledDataService_Accessor>;

class Grid1dAccessor : public WindowAccessor<qvl_defaults::EpSampledDataService_Grid1dAccessor> {
public:
    using WindowAccessor::WindowAccessor;

    // Each setter changes one vector to a single value through set(), so a window leaving the
    // measure is refused and the old one kept.
    void setStart(CORBA::Long start) override { change(&Window::start, {start}, "start"); }
    void setSize(CORBA::Long size) override { change(&Window::size, {size}, "size"); }
    void setStride(CORBA::Long stride) override { change(&Window::stride, {stride}, "stride"); }
    // Replaces all three at once and checks the whole window, so a start and size that only fit
    // together can be set in one call.
    void setArea(CORBA::Long start, CORBA::Long size, CORBA::Long stride) override { area({start}, {size}, {stride}); }
    // Each getter reads a copy of one vector under the accessor's lock.
    CORBA::Long getStart() override { return read(&Window::start)[0]; }
    CORBA::Long getSize() override { return read(&Window::size)[0]; }
    CORBA::Long getStride() override { return read(&Window::stride)[0]; }
    void getArea(CORBA::Long &start, CORBA::Long &size, CORBA::Long &stride) override
    {
        std::lock_guard<std::mutex> lock(begin());
        start = window_.start[0];
        size = window_.size[0];
        stride = window_.stride[0];
    }
    // Answers the values, then the window's size, then the element size.
    void getDataSeqWithDimension(EpTypes::DataSequence_out data, CORBA::Long &first, CORBA::Long &second) override
    {
        std::lock_guard<std::mutex> lock(begin());
        data = new EpTypes::DataSequence(doubles(values()));
        first = window_.size[0];
        second = elementSize();
    }

private:
    // Takes the accessor's lock around set().
    void change(std::vector<CORBA::Long> Window::*member, const std::vector<CORBA::Long> &values, const char *what)
    {
        std::lock_guard<std::mutex> lock(begin());
        set(member, values, what);
    }
    // Builds and records the new window, then checks it before assigning.
    void area(std::vector<CORBA::Long> start, std::vector<CORBA::Long> size, std::vector<CORBA::Long> stride)
    {
        std::lock_guard<std::mutex> lock(begin());
        Window changed{std::move(start), std::move(size), std::move(stride)};
        note("area", std::to_string(changed.start[0]) + "," + std::to_string(changed.size[0]) + "," +
                         std::to_string(changed.stride[0]));
        check(changed);
        window_ = changed;
    }
    std::vector<CORBA::Long> read(std::vector<CORBA::Long> Window::*member)
    {
        std::lock_guard<std::mutex> lock(begin());
        return window_.*member;
    }
};

// The two- and three-dimensional accessors: each operation takes or gives
// one value per dimension.
template <class Default>
class GridNdAccessor : public WindowAccessor<Default> {
public:
    using WindowAccessor<Default>::WindowAccessor;

protected:
    // Takes the accessor's lock around set(), as for the one-dimensional accessor.
    void change(std::vector<CORBA::Long> Window::*member, const std::vector<CORBA::Long> &values, const char *what)
    {
        std::lock_guard<std::mutex> lock(this->begin());
        this->set(member, values, what);
    }
    // Records all nine or six values in the order start, size, stride, then checks the whole
    // window before replacing it.
    void area(Window changed)
    {
        std::lock_guard<std::mutex> lock(this->begin());
        std::string text;
        for (const auto *part : {&changed.start, &changed.size, &changed.stride}) {
            for (CORBA::Long value : *part)
                text += (text.empty() ? "" : ",") + std::to_string(value);
        }
        note("area", text);
        this->check(changed);
        this->window_ = changed;
    }
    // A copy of one vector of the window, made under the accessor's lock.
    std::vector<CORBA::Long> read(std::vector<CORBA::Long> Window::*member)
    {
        std::lock_guard<std::mutex> lock(this->begin());
        return this->window_.*member;
    }
};

class Grid2dAccessor : public GridNdAccessor<qvl_defaults::EpSampledDataService_Grid2dAccessor> {
public:
    using GridNdAccessor::GridNdAccessor;

    // Each setter replaces one vector with an I, J pair through change().
    void setStart(CORBA::Long i, CORBA::Long j) override { change(&Window::start, {i, j}, "start"); }
    void setSize(CORBA::Long i, CORBA::Long j) override { change(&Window::size, {i, j}, "size"); }
    void setStride(CORBA::Long i, CORBA::Long j) override { change(&Window::stride, {i, j}, "stride"); }
    void setArea(CORBA::Long startI, CORBA::Long startJ, CORBA::Long sizeI, CORBA::Long sizeJ, CORBA::Long strideI,
                 CORBA::Long strideJ) override
    {
        area(Window{{startI, startJ}, {sizeI, sizeJ}, {strideI, strideJ}});
    }
    void getStart(CORBA::Long &i, CORBA::Long &j) override { two(read(&Window::start), i, j); }
    void getSize(CORBA::Long &i, CORBA::Long &j) override { two(read(&Window::size), i, j); }
    void getStride(CORBA::Long &i, CORBA::Long &j) override { two(read(&Window::stride), i, j); }
    void getArea(CORBA::Long &startI, CORBA::Long &startJ, CORBA::Long &sizeI, CORBA::Long &sizeJ, CORBA::Long &strideI,
                 CORBA::Long &strideJ) override
    {
        // Reads the three vectors one after another, each under its own lock.
        two(read(&Window::start), startI, startJ);
        two(read(&Window::size), sizeI, sizeJ);
        two(read(&Window::stride), strideI, strideJ);
    }
    void getDataSeqWithDimension(EpTypes::DataSequence_out data, CORBA::Long &sizeI, CORBA::Long &sizeJ,
                                 CORBA::Long &elements) override
    {
        std::lock_guard<std::mutex> lock(begin());
        data = new EpTypes::DataSequence(doubles(values()));
        sizeI = window_.size[0];
        sizeJ = window_.size[1];
        elements = elementSize();
    }

private:
    static void two(const std::vector<CORBA::Long> &values, CORBA::Long &i, CORBA::Long &j)
    {
        i = values[0];
        j = values[1];
    }
};

class Grid3dAccessor : public GridNdAccessor<qvl_defaults::EpSampledDataService_Grid3dAccessor> {
public:
    using GridNdAccessor::GridNdAccessor;

    // The same as the two-dimensional setters, with I, J, K triples.
    void setStart(CORBA::Long i, CORBA::Long j, CORBA::Long k) override { change(&Window::start, {i, j, k}, "start"); }
    void setSize(CORBA::Long i, CORBA::Long j, CORBA::Long k) override { change(&Window::size, {i, j, k}, "size"); }
    void setStride(CORBA::Long i, CORBA::Long j, CORBA::Long k) override
    {
        change(&Window::stride, {i, j, k}, "stride");
    }
    void setArea(CORBA::Long startI, CORBA::Long startJ, CORBA::Long startK, CORBA::Long sizeI, CORBA::Long sizeJ,
                 CORBA::Long sizeK, CORBA::Long strideI, CORBA::Long strideJ, CORBA::Long strideK) override
    {
        area(Window{{startI, startJ, startK}, {sizeI, sizeJ, sizeK}, {strideI, strideJ, strideK}});
    }
    // Each getter reads one vector and splits it into I, J and K.
    void getStart(CORBA::Long &i, CORBA::Long &j, CORBA::Long &k) override { three(read(&Window::start), i, j, k); }
    void getSize(CORBA::Long &i, CORBA::Long &j, CORBA::Long &k) override { three(read(&Window::size), i, j, k); }
    void getStride(CORBA::Long &i, CORBA::Long &j, CORBA::Long &k) override { three(read(&Window::stride), i, j, k); }
    void getArea(CORBA::Long &startI, CORBA::Long &startJ, CORBA::Long &startK, CORBA::Long &sizeI, CORBA::Long &sizeJ,
                 CORBA::Long &sizeK, CORBA::Long &strideI, CORBA::Long &strideJ, CORBA::Long &strideK) override
    {
        three(read(&Window::start), startI, startJ, startK);
        three(read(&Window::size), sizeI, sizeJ, sizeK);
        three(read(&Window::stride), strideI, strideJ, strideK);
    }
    // Answers the values, the three sizes, then the element size.
    void getDataSeqWithDimension(EpTypes::DataSequence_out data, CORBA::Long &sizeI, CORBA::Long &sizeJ,
                                 CORBA::Long &sizeK, CORBA::Long &elements) override
    {
        std::lock_guard<std::mutex> lock(begin());
        data = new EpTypes::DataSequence(doubles(values()));
        sizeI = window_.size[0];
        sizeJ = window_.size[1];
        sizeK = window_.size[2];
        elements = elementSize();
    }

private:
    // Splits a three-value vector into I, J and K.
    static void three(const std::vector<CORBA::Long> &values, CORBA::Long &i, CORBA::Long &j, CORBA::Long &k)
    {
        i = values[0];
        j = values[1];
        k = values[2];
    }
};

// An accessor over the poly-edge segments of the mesh that its measure
// lies on, one segment at a time in the mesh's order: it sees the measure's
// values at the segment's vertices (chainFrom), as the mesh's committed
// topology has them now.
class PolyEdgeSegmentAccessor : public AccessorServant<qvl_defaults::EpSampledDataService_PolyEdgeSegmentAccessor> {
public:
    // Keeps the mesh's model as well as the measure's. The position starts at the first segment.
    PolyEdgeSegmentAccessor(Testbed &testbed, std::string measure, std::shared_ptr<MeasureModel> model,
                            const EpSampledData::VectorRange &range, std::shared_ptr<MeshModel> mesh, std::string label)
        : AccessorServant(testbed, std::move(measure), std::move(model), range, std::move(label)),
          mesh_(std::move(mesh))
    {
    }

    // The end is the segment count now, read anew on each call. A commit that drops segments can
    // therefore end the walk early.
    CORBA::Boolean next() override
    {
        std::lock_guard<std::mutex> lock(begin());
        if (position_ >= count())
            throw EpTypes::OutOfBoundsException("The accessor is past its last segment.");
        ++position_;
        return position_ < count();
    }
    CORBA::Boolean more() override
    {
        std::lock_guard<std::mutex> lock(begin());
        return position_ < count();
    }
    void reset() override
    {
        std::lock_guard<std::mutex> lock(begin());
        position_ = 0;
    }
    // Writes one value per vertex of the current segment through store(), like setDataSeq.
    void replace(const EpTypes::DataSequence &data) override
    {
        std::lock_guard<std::mutex> lock(begin());
        store(data);
    }

protected:
    std::vector<std::size_t> cells() override
    {
        // Reads the chain under the mesh's lock and checks it under the measure's, never holding
        // both at once. A position past the segments is FailedOperationException.
        std::vector<CORBA::Long> vertices;
        {
            std::lock_guard<std::mutex> lock(mesh_->mutex);
            if (position_ >= mesh_->topology.segments.length())
                throw EpTypes::FailedOperationException("The accessor is past its last segment.");
            vertices = chainFrom(mesh_->topology, mesh_->topology.segments[position_].startVertex);
        }
        std::lock_guard<std::mutex> lock(model_->mutex);
        std::vector<std::size_t> result;
        for (CORBA::Long vertex : vertices) {
            // Each vertex indexes the measure's values directly, so the measure needs a value for
            // every vertex a chain reaches.
            if (vertex < 0 || static_cast<std::size_t>(vertex) >= model_->values.values.size())
                throw EpTypes::FailedOperationException("The measure holds fewer values than the mesh has vertices.");
            result.push_back(static_cast<std::size_t>(vertex));
        }
        return result;
    }

private:
    // Reads the live segment count under the mesh's lock.
    CORBA::ULong count()
    {
        std::lock_guard<std::mutex> lock(mesh_->mutex);
        return mesh_->topology.segments.length();
    }

    const std::shared_ptr<MeshModel> mesh_;
    // The index of the current segment in the committed topology's order.
    CORBA::ULong position_ = 0;
};

// What every accessor factory records of the values a designator takes:
// the measure first, then the rest in order. Each also hands out the
// general accessor (createAccessor), which sees all the measure's cells in
// a row.
template <class Default>
class AccessorFactory : public FixtureServant<Default> {
public:
    // Only the fixture name is kept, to label accessors. Each accessor holds its own measure and
    // window.
    AccessorFactory(const nlohmann::json &entry, FixtureContext &context)
        : FixtureServant<Default>(entry, context), name_(context.text(entry, "name"))
    {
    }

    // The general accessor's window starts at 0 with a stride of 1 and covers every cell in a row.
    // With dimensions [4, 5] its size is 20, and for a mesh measure it is the number of values.
    EpSampledDataService::Accessor_ptr createAccessor(EpSampledData::Measure_ptr measure, EpTypes::DataType dataType,
                                                      EpTypesService::DataTypeConverter_ptr converter,
                                                      const EpSampledData::UnitOrCoordinateSystem &unitOrSystem,
                                                      const EpSampledData::VectorRange &range,
                                                      CORBA::Boolean flag) override
    {
        Received received = receive(measure, dataType, converter, unitOrSystem, range, flag);
        CORBA::Long cells = 0;
        {
            std::lock_guard<std::mutex> lock(received.model->mutex);
            cells = viewed(received.model->values, 1)[0];
        }
        return make<PlainAccessor, EpSampledDataService::Accessor>(std::move(received), range,
                                                                   Window{{0}, {cells}, {1}});
    }

protected:
    struct Received {
        std::string measure;
        std::shared_ptr<MeasureModel> model;
    };

    // Records every argument first, the measure as describe() names it, then finds the model under
    // that name. A measure that is not one of this fixture's, or whose owner is gone, is
    // BadArgumentsException.
    Received receive(EpSampledData::Measure_ptr measure, EpTypes::DataType dataType,
                     EpTypesService::DataTypeConverter_ptr converter,
                     const EpSampledData::UnitOrCoordinateSystem &unitOrSystem, const EpSampledData::VectorRange &range,
                     CORBA::Boolean flag)
    {
        const std::string measureName = describe(this->testbed_, measure);
        note("measure", measureName);
        note("dataType", dataTypeText(dataType));
        note("converter", shape::presence(converter));
        note("unitOrSystem", unitOrSystem._d() == EpSampledData::UNIT ? "unit" : "system");
        note("range",
             std::to_string(range.start) + "," + std::to_string(range.size) + "," + std::to_string(range.stride));
        note("flag", flag ? "true" : "false");
        std::shared_ptr<MeasureModel> model = Models<MeasureModel>::find(measureName);
        if (!model)
            throw EpTypes::BadArgumentsException("The measure is not a measure of this server.");
        return Received{measureName, std::move(model)};
    }

    // Makes and records the next accessor label for this factory.
    std::string label()
    {
        const std::string made = transientLabel(name_, "accessor");
        note("accessor", made);
        return made;
    }

    // Checks the window under the measure's lock before making the accessor. Because label() is
    // called only after that, a refused window records no label.
    template <class Accessor, class Interface>
    typename Interface::_ptr_type make(Received received, const EpSampledData::VectorRange &range, Window window)
    {
        {
            std::lock_guard<std::mutex> lock(received.model->mutex);
            checkWindow(*received.model, window);
        }
        return activateTransient<Interface>(new Accessor(this->testbed_, std::move(received.measure),
                                                         std::move(received.model), range, std::move(window), label()));
    }

    // Resolves the measure, then makes the accessor through the overload above.
    template <class Accessor, class Interface>
    typename Interface::_ptr_type make(EpSampledData::Measure_ptr measure, EpTypes::DataType dataType,
                                       EpTypesService::DataTypeConverter_ptr converter,
                                       const EpSampledData::UnitOrCoordinateSystem &unitOrSystem,
                                       const EpSampledData::VectorRange &range, CORBA::Boolean flag, Window window)
    {
        return make<Accessor, Interface>(receive(measure, dataType, converter, unitOrSystem, range, flag), range,
                                         std::move(window));
    }

    const std::string name_;
};

using PlainAccessorFactory = AccessorFactory<qvl_defaults::EpSampledDataService_AccessorFactory>;

// Accessors over the segments of the mesh the measure lies on; a measure
// on anything else is BadArgumentsException.
class PolyEdgeSegmentAccessorFactory
    : public AccessorFactory<qvl_defaults::EpSampledDataService_PolyEdgeSegmentAccessorFactory> {
public:
    using AccessorFactory::AccessorFactory;

    // Finds the mesh under the measure's lattice name. A measure on a grid, or on a mesh whose
    // owner is gone, is BadArgumentsException, and no window is checked.
    EpSampledDataService::PolyEdgeSegmentAccessor_ptr
    createPolyEdgeSegmentAccessor(EpSampledData::Measure_ptr measure, EpTypes::DataType dataType,
                                  EpTypesService::DataTypeConverter_ptr converter,
                                  const EpSampledData::UnitOrCoordinateSystem &unitOrSystem,
                                  const EpSampledData::VectorRange &range, CORBA::Boolean flag) override
    {
        Received received = receive(measure, dataType, converter, unitOrSystem, range, flag);
        std::string lattice;
        {
            std::lock_guard<std::mutex> lock(received.model->mutex);
            lattice = received.model->values.lattice;
        }
        std::shared_ptr<MeshModel> mesh = Models<MeshModel>::find(lattice);
        if (!mesh)
            throw EpTypes::BadArgumentsException("The measure does not lie on a mesh of this server.");
        return activateTransient<EpSampledDataService::PolyEdgeSegmentAccessor>(new PolyEdgeSegmentAccessor(
            testbed_, std::move(received.measure), std::move(received.model), range, std::move(mesh), label()));
    }
};

class Grid1dAccessorFactory : public AccessorFactory<qvl_defaults::EpSampledDataService_Grid1dAccessorFactory> {
public:
    using AccessorFactory::AccessorFactory;

    // The start, size and stride become one-element vectors, and the factory's make() checks the
    // window before handing it out.
    EpSampledDataService::Grid1dAccessor_ptr
    createGrid1dAccessor(EpSampledData::GridMeasure_ptr measure, EpTypes::DataType dataType,
                         EpTypesService::DataTypeConverter_ptr converter,
                         const EpSampledData::UnitOrCoordinateSystem &unitOrSystem,
                         const EpSampledData::VectorRange &range, CORBA::Boolean flag, CORBA::Long start,
                         CORBA::Long size, CORBA::Long stride) override
    {
        return make<Grid1dAccessor, EpSampledDataService::Grid1dAccessor>(
            measure, dataType, converter, unitOrSystem, range, flag, Window{{start}, {size}, {stride}});
    }
};

class Grid2dAccessorFactory : public AccessorFactory<qvl_defaults::EpSampledDataService_Grid2dAccessorFactory> {
public:
    using AccessorFactory::AccessorFactory;

    // The I, J arguments form a two-dimensional window, which make() checks against the measure's
    // dimensions.
    EpSampledDataService::Grid2dAccessor_ptr createGrid2dAccessor(
        EpSampledData::GridMeasure_ptr measure, EpTypes::DataType dataType,
        EpTypesService::DataTypeConverter_ptr converter, const EpSampledData::UnitOrCoordinateSystem &unitOrSystem,
        const EpSampledData::VectorRange &range, CORBA::Boolean flag, CORBA::Long startI, CORBA::Long startJ,
        CORBA::Long sizeI, CORBA::Long sizeJ, CORBA::Long strideI, CORBA::Long strideJ) override
    {
        return make<Grid2dAccessor, EpSampledDataService::Grid2dAccessor>(
            measure, dataType, converter, unitOrSystem, range, flag,
            Window{{startI, startJ}, {sizeI, sizeJ}, {strideI, strideJ}});
    }
};

class Grid3dAccessorFactory : public AccessorFactory<qvl_defaults::EpSampledDataService_Grid3dAccessorFactory> {
public:
    using AccessorFactory::AccessorFactory;

    // The I, J, K arguments form a three-dimensional window, which make() checks against the
    // measure's dimensions.
    EpSampledDataService::Grid3dAccessor_ptr
    createGrid3dAccessor(EpSampledData::GridMeasure_ptr measure, EpTypes::DataType dataType,
                         EpTypesService::DataTypeConverter_ptr converter,
                         const EpSampledData::UnitOrCoordinateSystem &unitOrSystem,
                         const EpSampledData::VectorRange &range, CORBA::Boolean flag, CORBA::Long startI,
                         CORBA::Long startJ, CORBA::Long startK, CORBA::Long sizeI, CORBA::Long sizeJ,
                         CORBA::Long sizeK, CORBA::Long strideI, CORBA::Long strideJ, CORBA::Long strideK) override
    {
        return make<Grid3dAccessor, EpSampledDataService::Grid3dAccessor>(
            measure, dataType, converter, unitOrSystem, range, flag,
            Window{{startI, startJ, startK}, {sizeI, sizeJ, sizeK}, {strideI, strideJ, strideK}});
    }
};

// Registers each class under its fixture kind. Some names differ from their class: "SampledMesh"
// is Mesh, "MeasureValues" is FixtureMeasureValues and "AccessorFactory" is PlainAccessorFactory.
// The && chain stops at the first registration that answers false, so any kinds after it would go
// unregistered.
const bool sampledDataServantsRegistered =
    registerKind<SampledGrid>("SampledGrid") && registerKind<GridMeasure>("GridMeasure") &&
    registerKind<ConstantGridMeasure>("ConstantGridMeasure") && registerKind<LinearGridMeasure>("LinearGridMeasure") &&
    registerKind<GridIndicatorSet>("GridIndicatorSet") && registerKind<DiscreteIndicatorSet>("DiscreteIndicatorSet") &&
    registerKind<GridVertexIteratorFactory>("GridVertexIteratorFactory") &&
    registerKind<FixtureMeasureValues>("MeasureValues") && registerKind<MeasureValuesFactory>("MeasureValuesFactory") &&
    registerKind<Mesh>("SampledMesh") && registerKind<PolyEdgeEditorFactory>("PolyEdgeEditorFactory") &&
    registerKind<PolyVertexEditorFactory>("PolyVertexEditorFactory") && registerKind<SampledShape>("SampledShape") &&
    registerKind<SampledShapeFactory>("SampledShapeFactory") && registerKind<GridStoreFactory>("GridStoreFactory") &&
    registerKind<GridMeasureStoreFactory>("GridMeasureStoreFactory") &&
    registerKind<ConstantGridMeasureStoreFactory>("ConstantGridMeasureStoreFactory") &&
    registerKind<LinearGridMeasureStoreFactory>("LinearGridMeasureStoreFactory") &&
    registerKind<PolyEdgeGroupStoreFactory>("PolyEdgeGroupStoreFactory") &&
    registerKind<PolyEdgeStoreFactory>("PolyEdgeStoreFactory") &&
    registerKind<MeshMeasureStoreFactory>("MeshMeasureStoreFactory") &&
    registerKind<ExistingGridFactory>("ExistingGridFactory") &&
    registerKind<ExistingPolyEdgeFactory>("ExistingPolyEdgeFactory") &&
    registerKind<ExistingPolyEdgeGroupFactory>("ExistingPolyEdgeGroupFactory") &&
    registerKind<ExistingGridMeasureFactory>("ExistingGridMeasureFactory") &&
    registerKind<ExistingLinearGridMeasureFactory>("ExistingLinearGridMeasureFactory") &&
    registerKind<ExistingMeshMeasureFactory>("ExistingMeshMeasureFactory") &&
    registerKind<StorelessGridFactory>("StorelessGridFactory") &&
    registerKind<StorelessPolyEdgeFactory>("StorelessPolyEdgeFactory") &&
    registerKind<StorelessPolyEdgeGroupFactory>("StorelessPolyEdgeGroupFactory") &&
    registerKind<StorelessPolyVertexFactory>("StorelessPolyVertexFactory") &&
    registerKind<DiscreteIndicatorSetFactory>("DiscreteIndicatorSetFactory") &&
    registerKind<StorelessGridMeasureFactory>("StorelessGridMeasureFactory") &&
    registerKind<StorelessLinearGridMeasureFactory>("StorelessLinearGridMeasureFactory") &&
    registerKind<StorelessConstantGridMeasureFactory>("StorelessConstantGridMeasureFactory") &&
    registerKind<StorelessMeshMeasureFactory>("StorelessMeshMeasureFactory") &&
    registerKind<Grid1dAccessorFactory>("Grid1dAccessorFactory") &&
    registerKind<Grid2dAccessorFactory>("Grid2dAccessorFactory") &&
    registerKind<Grid3dAccessorFactory>("Grid3dAccessorFactory") &&
    registerKind<PlainAccessorFactory>("AccessorFactory") &&
    registerKind<PolyEdgeSegmentAccessorFactory>("PolyEdgeSegmentAccessorFactory") &&
    registerKind<MeshMeasure>("MeshMeasure") &&
    registerKind<PolyEdgeSegmentIteratorFactory>("PolyEdgeSegmentIteratorFactory") &&
    registerKind<PolyVertexIteratorFactory>("PolyVertexIteratorFactory") && registerKind<GridStore>("GridStore") &&
    registerKind<MeasureStore>("MeasureStore") && registerKind<GridMeasureStore>("GridMeasureStore") &&
    registerKind<ConstantGridMeasureStore>("ConstantGridMeasureStore") &&
    registerKind<LinearGridMeasureStore>("LinearGridMeasureStore") &&
    registerKind<MeshMeasureStore>("MeshMeasureStore") && registerKind<PolyEdgeStore>("PolyEdgeStore") &&
    registerKind<PolyEdgeGroupStore>("PolyEdgeGroupStore");

} // namespace
} // namespace sampled
} // namespace qvl_testbed
