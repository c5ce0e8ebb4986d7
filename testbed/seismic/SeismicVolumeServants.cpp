// The seismic datasets: three-dimensional post-stack and brick volumes and
// two-dimensional line datasets, whose samples the sample engine serves
// (SeismicSampleEngine.h) and whose accessor factories hand out the
// accessors of SeismicAccessorServants.h.
//
// Fields, besides an entity's (EntityServant.h; entity queries find a
// dataset under its "entityType", by default "EpiSeismic_PostStack3d",
// "EpiSeismic_BrickVolume" or "EpiSeismic_PostStack2d", its
// "projectName" and its dataset name):
//   datasetName (default the object's name), geometry (the seismic
//   geometry object), sampleDataType ("FLOAT_TYPE"...; the type samples
//   are stored and by default delivered in), sampleKind, sampleUnit,
//   compressionFactor, domain ("TIME" or "DEPTH"), comments (strings),
//   zUnit (a unit object), zStart, sampleRate, samples (count);
//   volumes: inlines and crosslines ([first, last] or [first, last, step]:
//   line numbers from first toward last, so [120, 100] lists its inlines
//   backward), storage ("TRACE_STORAGE", "SLICE_STORAGE",
//   "BRICK_STORAGE"), storageOrder ("IJK"...), decimation ([i, j]),
//   brickDimensions ([i, j, k], brick volumes);
//   two-dimensional datasets: traces ([first, last] trace positions);
//   every dataset: dense (true: every sample in one flat buffer, for the
//   benchmarks);
//   every dataset: elevationReference (text), elevationDatum ({ one of
//   "octet", "char", "short", "long", "float", "double": the value in that
//   branch of the union, "unit": a unit object }), sampleValueRange (the
//   doubles getSampleValueRange answers, its unit the sampleUnit),
//   statistics ([{ "name", "values", "percentSampled", "dateCalculated" }]:
//   getStatistics answers the asked names in the asked order, an unknown
//   name is BadArgumentsException). A dataset without one of these
//   answers its request with NO_IMPLEMENT.
// A volume without inlines and crosslines numbers them as its geometry
// does (SeismicGeometryModels.h), a line dataset without traces counts its
// line's trace positions from 0, when the fixture lists the geometry
// before the dataset.
// Counts and positions make the cube: a large volume costs nothing until
// written.
// Extents come from the geometry: a volume's in a bin-grid system of its
// survey (nil: the one of its domain) are the four corners (first inline,
// first crossline), (last, first), (first, last), (last, last) of its own
// lines with Z 0, in an index system of its survey the same as survey
// indices; a line dataset's in its line's map systems (nil too) the
// lowest and the highest corner of the box of its traces' annotations.
// Every node holds a sample, so the actual extent is the extent. Any other
// system is NoKnownTransformException. A volume's grid system is its
// survey's index system of its domain, its 3-D shape the survey's shape.
#include "core/objects/EntityQuery.h"
#include "core/objects/EntityServant.h"
#include "SeismicAccessorServants.h"
#include "SeismicGeometryModels.h"
#include "SeismicVolumeModel.h"
#include "ServantSupport.h"
#include "shapes/ShapeModels.h"

#include <EpiSeismicDefaults.hh>

#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace qvl_testbed {
namespace {

using seismic::Axis;
using seismic::DatasetModel;
using seismic::SampleType;

// [first, last] or [first, last, step] of line numbers or trace positions.
Axis lineAxis(const nlohmann::json &entry, const char *field, FixtureContext &context, bool required)
{
    // Builds an axis from a fixture array: [120, 100] gives first 120, step -1 and floor(20 / 1) +
    // 1 = 21 lines; [100, 110, 4] gives floor(10 / 4) + 1 = 3 lines, 100, 104 and 108, so last
    // need not be reached exactly.
    const nlohmann::json &values = array(entry, field, context);
    // A missing or empty array fails when the field is required, and otherwise gives a single node
    // at position 0.
    if (values.empty()) {
        if (required)
            context.fail(entry, std::string("needs '") + field + "'");
        return Axis{0, 1, 1};
    }
    // Accepts two or three numbers only, and a given step must be a number above 0.
    if (values.size() < 2 || values.size() > 3 || !values[0].is_number() || !values[1].is_number() ||
        (values.size() == 3 && !(values[2].is_number() && values[2].get<double>() > 0)))
        context.fail(entry, std::string("'") + field + "' must be [first, last] or [first, last, step]");
    const double first = values[0].get<double>(), last = values[1].get<double>();
    const double step = values.size() == 3 ? values[2].get<double>() : 1.0;
    const double count = std::floor(std::fabs(last - first) / step) + 1;
    // The count must fit the axis's 32-bit count.
    if (count > std::numeric_limits<std::uint32_t>::max())
        context.fail(entry, std::string("'") + field + "' holds too many lines");
    // The step's sign follows the direction from first to last; the fixture's step is always
    // positive.
    return Axis{first, last < first ? -step : step, static_cast<std::uint32_t>(count)};
}

// Looks the field's text up in a name table and casts its index to the enumeration, so every table
// must list names in enumerator order; empty text gives the fallback and an unknown name fails the
// fixture.
template <class Enum, std::size_t N>
Enum enumerator(const nlohmann::json &entry, const char *field, const char *const (&names)[N], Enum fallback,
                FixtureContext &context)
{
    const std::string name = context.text(entry, field);
    if (name.empty())
        return fallback;
    for (std::size_t n = 0; n < N; ++n) {
        if (name == names[n])
            return static_cast<Enum>(n);
    }
    context.fail(entry, std::string("'") + field + "' has no value '" + name + "'");
}

// Reads an array of integers from 1 to 2147483647; a missing or empty array gives the fallback.
std::vector<CORBA::Long> longs(const nlohmann::json &entry, const char *field, std::vector<CORBA::Long> fallback,
                               FixtureContext &context)
{
    const nlohmann::json &values = array(entry, field, context);
    if (values.empty())
        return fallback;
    std::vector<CORBA::Long> result;
    for (const nlohmann::json &value : values) {
        if (!value.is_number_integer() || value.get<long long>() < 1 || value.get<long long>() > 2147483647)
            context.fail(entry, std::string("'") + field + "' must hold positive integers");
        result.push_back(value.get<CORBA::Long>());
    }
    return result;
}

// Each table is indexed by enumerator value through enumerator, so reordering a table changes what
// every fixture name means.
const char *const dataTypeNames[] = {"BYTE_TYPE", "SHORT_TYPE", "LONG_TYPE", "FLOAT_TYPE", "DOUBLE_TYPE", "UBYTE_TYPE"};
const char *const domainNames[] = {"TIME", "DEPTH"};
const char *const storageNames[] = {"TRACE_STORAGE", "SLICE_STORAGE", "BRICK_STORAGE"};
const char *const orderNames[] = {"IJK", "IKJ", "JIK", "JKI", "KIJ", "KJI", "UNKNOWN"};

// A statistic the fixture states.
struct StatisticValues {
    std::string name;
    std::vector<double> values;
    float percentSampled = 0;
    std::string dateCalculated;
};

// What every dataset answers of itself.
struct DatasetValues {
    std::string elevationReference;
    bool hasElevationReference = false;
    // Holds the one union branch the fixture named; its unit is kept separately, as a fixture name
    // resolved on each request.
    EpTypes::DataValue elevationDatum;
    std::string elevationUnit;
    bool hasElevationDatum = false;
    std::vector<double> sampleValueRange;
    bool hasSampleValueRange = false;
    std::vector<StatisticValues> statistics;
    bool hasStatistics = false;
    std::string datasetName;
    std::string geometry;
    std::string sampleKind;
    std::string sampleUnit;
    float compressionFactor = 1;
    EpiSeismic::SeismicDomainType domain = EpiSeismic::TIME;
    std::vector<std::string> comments;
};

// The base of every dataset servant: the constructor reads the fixture into values_ and a
// DatasetModel, builds the sample cube and files the dataset for entity queries, and the
// destructor withdraws it; the model is shared with the accessor factories.
template <class Default>
class DatasetServant : public EntityServant<Default> {
public:
    DatasetServant(const nlohmann::json &entry, FixtureContext &context, bool twoDimensional, const char *entityType)
        : EntityServant<Default>(entry, context), object_(context.text(entry, "name")),
          model_(std::make_shared<DatasetModel>())
    {
        // The dataset name defaults to the object's fixture name.
        values_.datasetName = context.text(entry, "datasetName", object_);
        values_.geometry = context.reference(entry, "geometry");
        values_.sampleKind = context.text(entry, "sampleKind", "amplitude");
        values_.sampleUnit = context.reference(entry, "sampleUnit");
        values_.compressionFactor = static_cast<float>(number(entry, "compressionFactor", 1, context));
        values_.domain = enumerator(entry, "domain", domainNames, EpiSeismic::TIME, context);
        values_.comments = texts(entry, "comments", context);
        readElevation(entry, context);
        readSampleValues(entry, context);

        model_->name = object_;
        model_->zUnit = context.reference(entry, "zUnit");
        // The data-type index is cast straight to SampleType, which relies on both enumerations
        // sharing dataTypeNames' order.
        model_->type =
            static_cast<SampleType>(enumerator(entry, "sampleDataType", dataTypeNames, EpTypes::FLOAT_TYPE, context));
        model_->twoDimensional = twoDimensional;
        // Without lines of its own a dataset takes its geometry's, when the
        // fixture lists that geometry before it.
        const std::shared_ptr<const seismic::GeometryModel> geometry = seismic::geometryModel(values_.geometry);
        // A two-dimensional dataset has one inline; its traces come from a two-dimensional
        // geometry with traces when the fixture gives no "traces", and otherwise "traces" is
        // required.
        if (twoDimensional) {
            model_->axes[0] = Axis{0, 1, 1};
            if (geometry && !geometry->threeDimensional && !context.field(entry, "traces") && geometry->numTraces > 0)
                model_->axes[1] = Axis{0, 1, geometry->numTraces};
            else
                model_->axes[1] = lineAxis(entry, "traces", context, true);
        } else if (geometry && geometry->threeDimensional && !context.field(entry, "inlines") &&
                   !context.field(entry, "crosslines") && geometry->inlines.count > 0 &&
                   geometry->crosslines.count > 0) {
            // A volume without its own inlines and crosslines copies the three-dimensional
            // geometry's numbering, first, step and count alike.
            model_->axes[0] = Axis{geometry->inlines.first, geometry->inlines.step, geometry->inlines.count};
            model_->axes[1] = Axis{geometry->crosslines.first, geometry->crosslines.step, geometry->crosslines.count};
        } else {
            // Otherwise both axes must be in the fixture, even if only one is missing.
            model_->axes[0] = lineAxis(entry, "inlines", context, true);
            model_->axes[1] = lineAxis(entry, "crosslines", context, true);
        }
        // The negated test also refuses a rate that is not a number at all.
        const double rate = number(entry, "sampleRate", 4, context);
        if (!(rate > 0))
            context.fail(entry, "'sampleRate' must be above 0");
        // The Z axis starts at zStart and steps by the sample rate, with between 1 and 4294967295
        // samples.
        model_->axes[2] = Axis{number(entry, "zStart", 0, context), rate,
                               static_cast<std::uint32_t>(context.integer(entry, "samples", 1, 1, 4294967295LL))};
        // A dense dataset holds every sample: it must fit 2 GiB.
        const bool dense = flag(entry, "dense", false, context);
        // The product is taken in doubles so it cannot wrap: 1000 × 1000 × 600 samples of 4 bytes
        // make 2.4e9 bytes, above the 2147483648 limit, so such a dense dataset fails.
        if (dense && static_cast<double>(model_->axes[0].count) * model_->axes[1].count * model_->axes[2].count *
                             static_cast<double>(seismic::sampleSize(model_->type)) >
                         2147483648.0)
            context.fail(entry, "'dense' datasets hold at most 2 GiB of samples");
        // Created last, once all three counts are final.
        model_->cube = std::make_shared<seismic::SampleCube>(model_->axes[0].count, model_->axes[1].count,
                                                             model_->axes[2].count, model_->type, dense);

        // The dataset is found by entity type, project name and dataset name, and also under the
        // base types that seismicBaseTypes lists for its type.
        QueryableEntity queryable;
        queryable.entityType = context.text(entry, "entityType", entityType);
        queryable.projectName = context.text(entry, "projectName");
        queryable.name = values_.datasetName;
        fileQueryable(object_, this, queryable, seismic::seismicBaseTypes(queryable.entityType));
    }

    // Withdrawing in the destructor keeps entity queries from finding a destroyed servant.
    ~DatasetServant() override { withdrawQueryable(object_, this); }

    char *getDatasetName() override { return CORBA::string_dup(values_.datasetName.c_str()); }
    // NO_IMPLEMENT is thrown only when the field was absent; an empty reference text is still
    // answered.
    char *getSeismicElevationReference() override
    {
        if (!values_.hasElevationReference)
            throw CORBA::NO_IMPLEMENT();
        return CORBA::string_dup(values_.elevationReference.c_str());
    }
    EpiTypes::DataQuantity *getSeismicElevationDatum() override
    {
        if (!values_.hasElevationDatum)
            throw CORBA::NO_IMPLEMENT();
        // The stored union is copied into each answer, and the unit is resolved anew for each
        // call.
        EpiTypes::DataQuantity_var datum = new EpiTypes::DataQuantity;
        datum->value = values_.elevationDatum;
        datum->measure = served<EpUnitOfMeasureService::Unit>(this->testbed_, values_.elevationUnit);
        return datum._retn();
    }
    EpiTypes::DataQuantities *getSampleValueRange() override
    {
        if (!values_.hasSampleValueRange)
            throw CORBA::NO_IMPLEMENT();
        // The range always goes out in the double branch, however many values the fixture listed.
        EpiTypes::DataQuantities_var range = new EpiTypes::DataQuantities;
        DosTypes::DoubleSeq doubles;
        doubles.length(static_cast<CORBA::ULong>(values_.sampleValueRange.size()));
        for (CORBA::ULong i = 0; i < doubles.length(); ++i)
            doubles[i] = values_.sampleValueRange[i];
        range->values.doubleValues(doubles);
        range->measure = served<EpUnitOfMeasureService::Unit>(this->testbed_, values_.sampleUnit);
        return range._retn();
    }
    EpStatistics::StatisticSeq *getStatistics(const DosTypes::StringSeq &names, CORBA::Float percent) override
    {
        // Both arguments are noted before the NO_IMPLEMENT check, so even refused requests are
        // journaled; percent is only noted and does not change the answer.
        note("names", joined(names));
        note("percent", seismic::floatText(percent));
        if (!values_.hasStatistics)
            throw CORBA::NO_IMPLEMENT();
        EpStatistics::StatisticSeq_var answer = new EpStatistics::StatisticSeq;
        answer->length(names.length());
        for (CORBA::ULong i = 0; i < names.length(); ++i) {
            const StatisticValues *found = nullptr;
            // The whole list is scanned, so when several statistics share a name the last one
            // listed answers.
            for (const StatisticValues &statistic : values_.statistics) {
                if (statistic.name == names[i].in())
                    found = &statistic;
            }
            // One unknown name fails the whole request; no partial answer is returned.
            if (found == nullptr)
                throw EpTypes::BadArgumentsException((std::string("No statistic ") + names[i].in() + ".").c_str());
            EpStatistics::Statistic &out = answer[i];
            out.name = found->name.c_str();
            out.values.length(static_cast<CORBA::ULong>(found->values.size()));
            for (CORBA::ULong v = 0; v < out.values.length(); ++v)
                out.values[v] = found->values[v];
            out.percentSampled = found->percentSampled;
            out.dateCalculated = found->dateCalculated.c_str();
        }
        return answer._retn();
    }
    EpiSeismic::SeismicGeometry_ptr getSeismicGeometry() override
    {
        return servedUnchecked<EpiSeismic::SeismicGeometry>(this->testbed_, values_.geometry);
    }
    // Converts the first and last Z positions from the dataset's own unit into the requested one;
    // a nil unit answers in the own unit.
    EpiSeismic::ZRange *getZRange(EpUnitOfMeasureService::Unit_ptr unit) override
    {
        note("unit", describe(this->testbed_, unit));
        EpUnitOfMeasureService::Unit_var own = served<EpUnitOfMeasureService::Unit>(this->testbed_, model_->zUnit);
        const shape::Conversion convert = shape::unitConversion(this->testbed_, own.in(), unit);
        const Axis &z = model_->axes[2];
        EpiSeismic::ZRange_var range = new EpiSeismic::ZRange;
        range->minZ = static_cast<CORBA::Float>(convert(z.position(0)));
        range->maxZ = static_cast<CORBA::Float>(convert(z.position(z.count - 1)));
        // _retn hands over the reference fetched above; a unit the caller passed is duplicated,
        // since the caller keeps its own.
        range->unit = CORBA::is_nil(unit) ? own._retn() : EpUnitOfMeasureService::Unit::_duplicate(unit);
        return range._retn();
    }
    CORBA::Long getNumTraces() override
    {
        // Inline count times crossline count, taken in 64 bits before narrowing; a two-dimensional
        // dataset has one inline, so this is its trace count.
        return static_cast<CORBA::Long>(static_cast<std::uint64_t>(model_->axes[0].count) * model_->axes[1].count);
    }
    CORBA::Long getNumSamples() override { return static_cast<CORBA::Long>(model_->axes[2].count); }
    EpTypes::DataType getSampleDataType() override { return seismic::dataType(model_->type); }
    EpTypes::DataType getStorageDataType() override { return seismic::dataType(model_->type); }
    EpTypes::DataType getStorageDataTypePrecision() override
    {
        // Byte and UByte report BYTE_TYPE, Short and Long themselves, and the remaining types,
        // Float and Double, fall to FLOAT_TYPE.
        switch (model_->type) {
        case SampleType::Byte:
        case SampleType::UByte:
            return EpTypes::BYTE_TYPE;
        case SampleType::Short:
            return EpTypes::SHORT_TYPE;
        case SampleType::Long:
            return EpTypes::LONG_TYPE;
        default:
            return EpTypes::FLOAT_TYPE;
        }
    }
    CORBA::Float getCompressionFactor() override { return values_.compressionFactor; }
    char *getSampleKind() override { return CORBA::string_dup(values_.sampleKind.c_str()); }
    // The sample rate is the Z axis's step.
    CORBA::Double getSampleRate() override { return model_->axes[2].step; }
    EpiSeismic::SeismicDomainType getDomainType() override { return values_.domain; }
    DosTypes::StringSeq *getComments() override
    {
        // The mutex guards only the comments, the one field setComments changes after
        // construction.
        std::lock_guard<std::mutex> lock(mutex_);
        return stringSeq(values_.comments);
    }
    void setComments(const DosTypes::StringSeq &comments) override
    {
        note("comments", joined(comments));
        std::lock_guard<std::mutex> lock(mutex_);
        // A set replaces the whole list; an empty sequence leaves no comments.
        values_.comments.clear();
        for (CORBA::ULong i = 0; i < comments.length(); ++i)
            values_.comments.emplace_back(comments[i].in());
    }

protected:
    // The elevation reference and datum, when the fixture states them.
    void readElevation(const nlohmann::json &entry, FixtureContext &context)
    {
        // Presence alone sets the flag, so an empty reference text still counts as stated.
        values_.hasElevationReference = context.field(entry, "elevationReference") != nullptr;
        values_.elevationReference = context.text(entry, "elevationReference");
        const nlohmann::json *datum = context.field(entry, "elevationDatum");
        if (datum == nullptr)
            return;
        if (!datum->is_object())
            context.fail(entry, "'elevationDatum' must be an object");
        values_.hasElevationDatum = true;
        values_.elevationUnit = context.reference(*datum, "unit");
        // Counts the branch keys present, so that exactly one can be required at the end.
        int branches = 0;
        // Integer branches pass a range and must hold integers within it, so a short of 40000
        // fails; float and double pass 0, 0, which skips the range check and requires only a
        // number.
        const auto branch = [&](const char *name, long long low, long long high) -> const nlohmann::json * {
            const nlohmann::json *value = context.field(*datum, name);
            if (value == nullptr)
                return nullptr;
            ++branches;
            if (low < high &&
                (!value->is_number_integer() || value->get<long long>() < low || value->get<long long>() > high))
                context.fail(entry, std::string("'elevationDatum' has a '") + name + "' out of its range");
            if (!value->is_number())
                context.fail(entry, std::string("'elevationDatum' needs a number in '") + name + "'");
            return value;
        };
        // Each present branch sets the union in turn; with two branches present, the later one is
        // set before the count check fails the fixture.
        if (const nlohmann::json *v = branch("octet", 0, 255))
            values_.elevationDatum.byteValue(static_cast<CORBA::Octet>(v->get<long long>()));
        if (const nlohmann::json *v = branch("char", 0, 255))
            values_.elevationDatum.ubyteValue(static_cast<CORBA::Char>(v->get<long long>()));
        if (const nlohmann::json *v = branch("short", -32768, 32767))
            values_.elevationDatum.shortValue(static_cast<CORBA::Short>(v->get<long long>()));
        if (const nlohmann::json *v = branch("long", -2147483648LL, 2147483647LL))
            values_.elevationDatum.longValue(static_cast<CORBA::Long>(v->get<long long>()));
        if (const nlohmann::json *v = branch("float", 0, 0))
            values_.elevationDatum.floatValue(v->get<float>());
        if (const nlohmann::json *v = branch("double", 0, 0))
            values_.elevationDatum.doubleValue(v->get<double>());
        if (branches != 1)
            context.fail(entry, "'elevationDatum' needs exactly one of octet, char, short, long, float, double");
    }

    // The sample value range and the statistics, when the fixture states
    // them.
    void readSampleValues(const nlohmann::json &entry, FixtureContext &context)
    {
        // An empty array still counts as a stated range and answers with no values.
        if (const nlohmann::json *range = context.field(entry, "sampleValueRange")) {
            if (!range->is_array())
                context.fail(entry, "'sampleValueRange' must be an array of numbers");
            values_.hasSampleValueRange = true;
            for (const nlohmann::json &value : *range) {
                if (!value.is_number())
                    context.fail(entry, "'sampleValueRange' must be an array of numbers");
                values_.sampleValueRange.push_back(value.get<double>());
            }
        }
        if (const nlohmann::json *statistics = context.field(entry, "statistics")) {
            if (!statistics->is_array())
                context.fail(entry, "'statistics' must be an array");
            // An empty array still counts as stated, so every requested name is then unknown.
            values_.hasStatistics = true;
            for (const nlohmann::json &item : *statistics) {
                if (!item.is_object())
                    context.fail(entry, "every statistic must be an object");
                StatisticValues statistic;
                statistic.name = context.text(item, "name");
                for (const nlohmann::json &value : array(item, "values", context)) {
                    if (!value.is_number())
                        context.fail(entry, "a statistic's 'values' must be numbers");
                    statistic.values.push_back(value.get<double>());
                }
                // percentSampled defaults to 100.
                statistic.percentSampled = static_cast<float>(number(item, "percentSampled", 100, context));
                statistic.dateCalculated = context.text(item, "dateCalculated");
                values_.statistics.push_back(statistic);
            }
        }
    }

    // The fixture name of the system a request names ("" for nil).
    std::string systemOf(EpCoordinateService::System_ptr system) const
    {
        const std::string name = describe(this->testbed_, system);
        note("cs", name);
        return CORBA::is_nil(system) ? std::string() : name;
    }
    // Looked up by fixture name on every call, so it is null when no such geometry model exists.
    std::shared_ptr<const seismic::GeometryModel> geometry() const { return seismic::geometryModel(values_.geometry); }
    bool inTime() const { return values_.domain == EpiSeismic::TIME; }

    // The factory of the kind the repository ID names, or nil.
    CORBA::Object_ptr factory(const char *repositoryId)
    {
        note("repositoryId", repositoryId);
        return seismic::accessorFactory(this->testbed_, model_, repositoryId);
    }

    const std::string object_;
    // model_ is created in the initializer list, before the constructor body fills it.
    const std::shared_ptr<DatasetModel> model_;

private:
    std::mutex mutex_;
    DatasetValues values_;
};

// What a post-stack and a brick volume answer alike.
template <class Default>
class VolumeServant : public DatasetServant<Default> {
public:
    // The storage kind defaults to the subclass's own, the order to IJK and the decimation to [1,
    // 1].
    VolumeServant(const nlohmann::json &entry, FixtureContext &context, const char *entityType,
                  EpiSeismic::VolumeStorageType storage)
        : DatasetServant<Default>(entry, context, false, entityType),
          storage_(enumerator(entry, "storage", storageNames, storage, context)),
          order_(enumerator(entry, "storageOrder", orderNames, EpTypes::IJK, context)),
          decimation_(longs(entry, "decimation", {1, 1}, context))
    {
    }

    EpTypes::Grid3dOrder getStorageOrder() override { return order_; }
    EpiSeismic::VolumeStorageType getStorageOrganization() override { return storage_; }
    // The counts come in inline, crossline and Z order.
    DosTypes::LongSeq *getNumIJK() override
    {
        std::vector<CORBA::Long> counts;
        for (const Axis &axis : this->model_->axes)
            counts.push_back(static_cast<CORBA::Long>(axis.count));
        return sequenceOf<DosTypes::LongSeq>(counts);
    }
    DosTypes::LongSeq *getDecimationFactors() override { return sequenceOf<DosTypes::LongSeq>(decimation_); }
    EpTypes::PointSeq *getExtent(EpCoordinateService::System_ptr cs) override { return extent(cs); }
    EpTypes::PointSeq *getActualExtent(EpCoordinateService::System_ptr cs) override { return extent(cs); }
    EpCoordinateService::IJKSystem_ptr getGridSystem() override
    {
        const auto survey = this->geometry();
        // A dataset without geometry asks for the empty name; with one, the index system follows
        // the dataset's domain.
        const std::string system = !survey          ? std::string()
                                   : this->inTime() ? survey->indexTimeSystem
                                                    : survey->indexDepthSystem;
        return served<EpCoordinateService::IJKSystem>(this->testbed_, system);
    }
    EpSampledData::Shape_ptr getGrid3dShape() override
    {
        const auto survey = this->geometry();
        return served<EpSampledData::Shape>(this->testbed_, survey ? survey->shape : std::string());
    }
    // An unknown repository ID is thrown as UnknownAccessorTypeException instead of answering nil.
    EpiSeismic::VolumeAccessorFactory_ptr getVolumeAccessorFactory(const char *repositoryId) override
    {
        CORBA::Object_var found = this->factory(repositoryId);
        if (CORBA::is_nil(found.in()))
            throw EpiSeismic::UnknownAccessorTypeException(
                (std::string("This volume serves no accessor factory ") + repositoryId + ".").c_str());
        return EpiSeismic::VolumeAccessorFactory::_narrow(found.in());
    }

private:
    // Only a three-dimensional survey geometry gives a volume an extent; the corners are in line
    // numbers for an annotation system and in survey indices for an index system.
    EpTypes::PointSeq *extent(EpCoordinateService::System_ptr cs) const
    {
        const std::string system = this->systemOf(cs);
        const auto survey = this->geometry();
        if (!survey || !survey->threeDimensional)
            seismic::noKnownTransform();
        const Axis &in = this->model_->axes[0];
        const Axis &cross = this->model_->axes[1];
        const double firstI = in.position(0), lastI = in.position(in.count - 1);
        const double firstJ = cross.position(0), lastJ = cross.position(cross.count - 1);
        const std::string own = this->inTime() ? survey->annotationTimeSystem : survey->annotationDepthSystem;
        // A nil system means the annotation system of the dataset's own domain and is answered
        // only when the survey has one; a named system may be the annotation system of either
        // domain.
        if (system.empty() ? !own.empty()
                           : system == survey->annotationTimeSystem || system == survey->annotationDepthSystem)
            return seismic::gridCorners(firstI, lastI, firstJ, lastJ);
        if (!system.empty() && (system == survey->indexTimeSystem || system == survey->indexDepthSystem)) {
            const seismic::LineNumbering &i = survey->inlines, &j = survey->crosslines;
            // Line numbers become survey indices as (number - first) / step: with survey inlines
            // from 100 by 2, inline 110 is index 5.
            return seismic::gridCorners((firstI - i.first) / i.step, (lastI - i.first) / i.step,
                                        (firstJ - j.first) / j.step, (lastJ - j.first) / j.step);
        }
        seismic::noKnownTransform();
    }

    const EpiSeismic::VolumeStorageType storage_;
    const EpTypes::Grid3dOrder order_;
    const std::vector<CORBA::Long> decimation_;
};

// A post-stack volume reports trace storage unless its fixture says otherwise.
class PostStack3d : public VolumeServant<qvl_defaults::EpiSeismic_PostStack3d> {
public:
    PostStack3d(const nlohmann::json &entry, FixtureContext &context)
        : VolumeServant(entry, context, "EpiSeismic_PostStack3d", EpiSeismic::TRACE_STORAGE)
    {
    }
};

class BrickVolume : public VolumeServant<qvl_defaults::EpiSeismic_BrickVolume> {
public:
    // Brick dimensions default to 64 on each of the three axes.
    BrickVolume(const nlohmann::json &entry, FixtureContext &context)
        : VolumeServant(entry, context, "EpiSeismic_BrickVolume", EpiSeismic::BRICK_STORAGE),
          brick_(longs(entry, "brickDimensions", {64, 64, 64}, context))
    {
        // longs checks only that the values are positive, so the count of three is checked here.
        if (brick_.size() != 3)
            context.fail(entry, "'brickDimensions' must be [i, j, k]");
    }

    DosTypes::LongSeq *getBrickDimensionsIJK() override { return sequenceOf<DosTypes::LongSeq>(brick_); }

private:
    const std::vector<CORBA::Long> brick_;
};

class PostStack2d : public DatasetServant<qvl_defaults::EpiSeismic_PostStack2d> {
public:
    PostStack2d(const nlohmann::json &entry, FixtureContext &context)
        : DatasetServant(entry, context, true, "EpiSeismic_PostStack2d")
    {
    }

    // The range is reported lowest first, however the trace axis runs.
    DosTypes::ULongSeq *getTraceIndexRange() override
    {
        const std::pair<CORBA::ULong, CORBA::ULong> range = traceRange();
        return sequenceOf<DosTypes::ULongSeq>(std::vector<CORBA::ULong>{range.first, range.second});
    }
    EpTypes::PointSeq *getExtent(EpCoordinateService::System_ptr cs) override { return extent(cs); }
    EpTypes::PointSeq *getActualExtent(EpCoordinateService::System_ptr cs) override { return extent(cs); }
    EpiSeismic::PostStack2dAccessorFactory_ptr get2dAccessorFactory() override
    {
        CORBA::Object_var found = factory(EpiSeismic::_tc_PostStack2dAccessorFactory->id());
        return EpiSeismic::PostStack2dAccessorFactory::_narrow(found.in());
    }
    // Knows the repository IDs of the line, trace-set and point-set
    // factories.
    EpiSeismic::Accessor2dFactory_ptr getAccessorFactory(const char *kind) override
    {
        CORBA::Object_var found = CORBA::Object::_nil();
        // The two-dimensional factory's own ID is never looked up here: it is only noted, and the
        // nil result below throws UnknownAccessorTypeException, as does any ID factory does not
        // know.
        if (std::string(kind) != EpiSeismic::_tc_PostStack2dAccessorFactory->id())
            found = factory(kind);
        else
            note("repositoryId", kind);
        if (CORBA::is_nil(found.in()))
            throw EpiSeismic::UnknownAccessorTypeException(
                (std::string("This dataset serves no accessor factory ") + kind + ".").c_str());
        return EpiSeismic::Accessor2dFactory::_narrow(found.in());
    }

private:
    // The lowest and the highest trace position.
    std::pair<CORBA::ULong, CORBA::ULong> traceRange() const
    {
        // min and max keep the range ordered for a backward axis: traces [200, 100] still give 100
        // to 200.
        const Axis &traces = model_->axes[1];
        const double ends[2] = {traces.position(0), traces.position(traces.count - 1)};
        return {static_cast<CORBA::ULong>(std::min(ends[0], ends[1])),
                static_cast<CORBA::ULong>(std::max(ends[0], ends[1]))};
    }

    // Only a two-dimensional line geometry gives an extent, in a nil system or one of the line's
    // map systems; the box covers the annotations of the traces in the trace range.
    EpTypes::PointSeq *extent(EpCoordinateService::System_ptr cs) const
    {
        const std::string system = systemOf(cs);
        const auto line = geometry();
        if (!line || line->threeDimensional ||
            (!system.empty() && system != line->mapTimeSystem && system != line->mapDepthSystem))
            seismic::noKnownTransform();
        const std::pair<CORBA::ULong, CORBA::ULong> range = traceRange();
        return seismic::annotationBox(line->annotations, range.first, range.second);
    }
};

// Registration runs during static initialization; the && chain stops at the first registerKind
// that returns false, leaving the kinds after it unregistered.
const bool seismicVolumeServantsRegistered = registerKind<PostStack3d>("PostStack3d") &&
                                             registerKind<BrickVolume>("BrickVolume") &&
                                             registerKind<PostStack2d>("PostStack2d");

} // namespace
} // namespace qvl_testbed
