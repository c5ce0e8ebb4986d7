// The factories of seismic geometries and datasets.
//
// Creating factories: "NewSeismicGeometry3dFactory",
// "NewLineGeometry2dFactory", "NewLineGeometry2dSetFactory",
// "NewSeismicDatasetFactory", "NewVolumeFactory", "NewPostStack3dFactory",
// "NewTraceVolumeFactory", "NewSliceVolumeFactory",
// "NewBrickVolumeFactory" and "NewPostStack2dFactory". A data store offers
// those it can create with (its data server's factory finder lists them by
// repository ID) and reports, per factory, what it can hold:
//   dataServer: the data server (the attribute of every new-data factory)
//   maxNameLength: the longest name (default 32; the volume factories
//     take it per organisation, below)
//   sampleKinds: [texts], sampleUnits: [unit objects] (dataset factories)
//   organizations: { "TRACE_STORAGE" | "SLICE_STORAGE" | "BRICK_STORAGE":
//     { "maxNameLength", "orders": ["IJK", ...], "storageDataTypes":
//     [[data type, precision], ...], "maxCompressionFactor",
//     "maxDecimationFactor" } } (volume factories; getStorageTypes answers
//     the organisations listed in the enumerators' order, an organisation
//     not listed answers 0, nothing and 0)
//   maxCompressionFactor, maxDecimationFactor, storageDataTypes (the 2-D
//     dataset factory, as one organisation's)
//   creates: the object every creating call answers (nil when missing)
//   createdType, projectName: what the created object is listed as in
//     entity queries, with the name the call gave (createdType defaults to
//     "EpiSeismic_<the interface created>")
// Every creating call records each argument in order (references by
// fixture name, enumerators by name, floats as %.9g, doubles as %.17g)
// and, from then on, lists `creates` under the given name.
//
// Opening factories: "ExistingSeismicGeometry3dFactory",
// "ExistingLineGeometry2dFactory", "ExistingLineGeometry2dSetFactory",
// "ExistingPostStack3dFactory", "ExistingBrickVolumeFactory",
// "ExistingPostStack2dFactory": "data" ([{ "key": data key, "object" }])
// and "keys" ({ key text: object }). Their own operation and createData
// answer the object of the data key (recorded by noteKey, then the
// session); createFromKeyString the object of the text. Another key is a
// StoreException, another text a KeyConversionException.
#include "core/objects/EntityQuery.h"
#include "core/objects/EntityServant.h"
#include "SeismicGeometryModels.h"

#include <EpiSeismicDefaults.hh>

#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qvl_testbed {
namespace seismic {
namespace {

using Json = nlohmann::json;

// Position matters in these three tables: the code casts an index straight to the enumerator, so
// entry i must be enumerator i. Reordering a name would silently record or accept the wrong value.
const char *const dataTypeNames[] = {"BYTE_TYPE", "SHORT_TYPE", "LONG_TYPE", "FLOAT_TYPE", "DOUBLE_TYPE", "UBYTE_TYPE"};
const char *const orderNames[] = {"IJK", "IKJ", "JIK", "JKI", "KIJ", "KJI", "UNKNOWN"};
const char *const organizationNames[] = {"TRACE_STORAGE", "SLICE_STORAGE", "BRICK_STORAGE"};

// Maps an enumerator to its name for the recorded arguments. Any value past the table gives "?"
// rather than reading out of bounds. For example, 2 in organizationNames gives "BRICK_STORAGE",
// and 7 in orderNames (seven entries, 0 to 6) gives "?".
template <std::size_t N>
const char *nameOf(const char *const (&names)[N], unsigned value)
{
    return value < N ? names[value] : "?";
}

// The reverse of nameOf, used while reading fixtures. It answers the index of the exact,
// case-sensitive match. A name matching no entry goes to context.fail, reported against `owner`.
template <std::size_t N>
unsigned valueOf(const char *const (&names)[N], const Json &owner, const std::string &name, FixtureContext &context)
{
    for (unsigned i = 0; i < N; ++i) {
        if (name == names[i])
            return i;
    }
    context.fail(owner, "unknown enumerator '" + name + "'");
}

// Float arguments are recorded through floatText. Doubles use noteDouble below instead.
void noteFloat(const char *name, double value)
{
    note(name, floatText(value));
}

// Uses %.17g, which is enough digits to round-trip any double; 0.1 is recorded as
// 0.10000000000000001. Forty characters hold the longest such text, such as a negative value with
// a three-digit exponent.
void noteDouble(const char *name, double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    note(name, text);
}

// ---- Capabilities ----

struct Capabilities {
    // These defaults answer for a fixture that omits the key: name length 32, no orders, no data
    // types, compression and decimation factor 1. The none value in VolumeFactory::of is the
    // separate all-zero answer for an organisation not listed.
    CORBA::ULong maxNameLength = 32;
    std::vector<EpTypes::Grid3dOrder> orders;
    // Each pair is (storage type, precision). The pairs function splits them into the two parallel
    // output sequences.
    std::vector<std::pair<EpTypes::DataType, EpTypes::DataType>> dataTypes; // storage, precision
    float maxCompressionFactor = 1;
    CORBA::ULong maxDecimationFactor = 1;
};

// `holder` is the JSON object read: the whole entry for most factories, or one organisation's
// object for volume factories. `owner` is the fixture entry that failures name. "maxNameLength"
// and "maxDecimationFactor" are integers in 0..ULong max. "storageDataTypes" must hold two-string
// arrays; ["SHORT_TYPE", "FLOAT_TYPE"] becomes the pair (1, 4).
Capabilities capabilities(const Json &owner, const Json &holder, FixtureContext &context)
{
    Capabilities result;
    result.maxNameLength = static_cast<CORBA::ULong>(
        context.integer(holder, "maxNameLength", 32, 0, std::numeric_limits<CORBA::ULong>::max()));
    for (const std::string &order : texts(holder, "orders", context))
        result.orders.push_back(static_cast<EpTypes::Grid3dOrder>(valueOf(orderNames, owner, order, context)));
    // Checks each element's shape before indexing into it. A single string or a three-element
    // array is refused here, so pair[0] and pair[1] are always strings below.
    for (const Json &pair : array(holder, "storageDataTypes", context)) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
            context.fail(owner, "a storage data type is [data type, precision]");
        result.dataTypes.emplace_back(
            static_cast<EpTypes::DataType>(valueOf(dataTypeNames, owner, pair[0].get<std::string>(), context)),
            static_cast<EpTypes::DataType>(valueOf(dataTypeNames, owner, pair[1].get<std::string>(), context)));
    }
    result.maxCompressionFactor = static_cast<float>(number(holder, "maxCompressionFactor", 1, context));
    result.maxDecimationFactor = static_cast<CORBA::ULong>(
        context.integer(holder, "maxDecimationFactor", 1, 0, std::numeric_limits<CORBA::ULong>::max()));
    return result;
}

// Fills two sequences of equal length, element i from pair i. They stay owned by their _var
// holders while being filled, so an allocation failure frees the first. _retn then hands both to
// the out parameters, and the caller owns them.
void pairs(const Capabilities &capabilities, EpTypes::DataTypeSeq_out types, EpTypes::DataTypeSeq_out precisions)
{
    EpTypes::DataTypeSeq_var storage = new EpTypes::DataTypeSeq;
    EpTypes::DataTypeSeq_var bits = new EpTypes::DataTypeSeq;
    storage->length(static_cast<CORBA::ULong>(capabilities.dataTypes.size()));
    bits->length(storage->length());
    for (CORBA::ULong i = 0; i < storage->length(); ++i) {
        storage[i] = capabilities.dataTypes[i].first;
        bits[i] = capabilities.dataTypes[i].second;
    }
    types = storage._retn();
    precisions = bits._retn();
}

// ---- Creating factories ----

struct NewValues {
    // Fixture names. dataServer, creates and each sampleUnits entry are read as object names;
    // createdType, projectName and sampleKinds are plain text.
    std::string dataServer;
    std::string creates;
    std::string createdType;
    std::string projectName;
    std::vector<std::string> sampleKinds;
    std::vector<std::string> sampleUnits;
};

// Built once, on first call, and shared by every creating factory.
const Fields<NewValues> &newFields()
{
    static const Fields<NewValues> fields = {
        objectName("dataServer", &NewValues::dataServer), objectName("creates", &NewValues::creates),
        field("createdType", &NewValues::createdType),    field("projectName", &NewValues::projectName),
        field("sampleKinds", &NewValues::sampleKinds),    objectNames("sampleUnits", &NewValues::sampleUnits),
    };
    return fields;
}

// dataServer, the capabilities of the whole factory, and the created
// object.
template <class Default>
class NewFactory : public FixtureServant<Default> {
public:
    // The whole entry is both owner and holder for whole_, so top-level capability keys apply to
    // the factory itself. createdType_ falls back to the subclass's type only when the fixture
    // gives no "createdType".
    NewFactory(const Json &entry, FixtureContext &context, const char *createdType)
        : FixtureServant<Default>(entry, context), values_(readFields(entry, context, newFields())),
          whole_(capabilities(entry, entry, context)),
          createdType_(values_.createdType.empty() ? createdType : values_.createdType)
    {
    }

    // Undoes the listing that created() files under `creates` for this factory. The guard matches
    // created(), which files nothing when `creates` is empty.
    ~NewFactory() override
    {
        if (!values_.creates.empty())
            withdrawQueryable(values_.creates, this);
    }

    // Answers the object the fixture names in "dataServer", looked up at each call.
    EpServer::DataServer_ptr dataServer() override
    {
        return served<EpServer::DataServer>(this->testbed_, values_.dataServer);
    }

protected:
    // Records a reference argument in the form describe gives for it.
    void noteObject(const char *name, CORBA::Object_ptr reference) { note(name, describe(this->testbed_, reference)); }

    // The created object, listed from now on under `name`.
    template <class Interface>
    typename Interface::_ptr_type created(const char *name)
    {
        // With no "creates" the call answers nil and lists nothing, though the arguments are
        // already recorded.
        if (values_.creates.empty())
            return Interface::_nil();
        // Filed with the name from this call and the base types seismicBaseTypes derives from
        // createdType_. Entity queries find the created object only after some creating call has
        // run.
        fileQueryable(values_.creates, this, QueryableEntity{createdType_, values_.projectName, name},
                      seismicBaseTypes(createdType_));
        return servedUnchecked<Interface>(this->testbed_, values_.creates);
    }

    // Protected so the subclasses answer their capability queries from them directly.
    const NewValues values_;
    const Capabilities whole_;

private:
    const std::string createdType_;
};

using SurveyFactoryBase = NewFactory<qvl_defaults::EpiSeismic_NewSeismicGeometry3dFactory>;

// Creates 3-D survey geometries, using the whole-factory capabilities only.
class SurveyFactory : public SurveyFactoryBase {
public:
    SurveyFactory(const Json &entry, FixtureContext &context)
        : SurveyFactoryBase(entry, context, "EpiSeismic_SeismicGeometry3d")
    {
    }

    CORBA::ULong getMaxNameLength() override { return whole_.maxNameLength; }

    // Records all six arguments in declaration order before answering; the unsigned counts are in
    // decimal.
    EpiSeismic::SeismicGeometry3d_ptr createSeismicGeometry3d(EpiProject::Project_ptr project, const char *name,
                                                              CORBA::ULong first, CORBA::ULong second,
                                                              EpCoordinateService::SeismicBinGridSystem_ptr binGrid,
                                                              EpSession::Session_ptr session) override
    {
        noteObject("project", project);
        note("name", name);
        note("first", std::to_string(first));
        note("second", std::to_string(second));
        noteObject("binGrid", binGrid);
        noteObject("session", session);
        return created<EpiSeismic::SeismicGeometry3d>(name);
    }
};

using LineFactoryBase = NewFactory<qvl_defaults::EpiSeismic_NewLineGeometry2dFactory>;

// Creates 2-D line geometries. Annotations are recorded one note per element.
class LineFactory : public LineFactoryBase {
public:
    LineFactory(const Json &entry, FixtureContext &context)
        : LineFactoryBase(entry, context, "EpiSeismic_LineGeometry2d")
    {
    }

    CORBA::ULong getMaxNameLength() override { return whole_.maxNameLength; }

    EpiSeismic::LineGeometry2d_ptr createLineGeometry2d(EpiSeismic::LineGeometry2dSet_ptr lineSet, const char *name,
                                                        const EpiSeismic::Line2dAnnotationSeq &annotations,
                                                        EpCoordinateService::MapSystem_ptr system,
                                                        EpSession::Session_ptr session) override
    {
        noteObject("lineSet", lineSet);
        note("name", name);
        // The count comes first, so a reader of the record can tell where the annotation notes
        // end.
        note("annotations", std::to_string(annotations.length()));
        for (CORBA::ULong i = 0; i < annotations.length(); ++i) {
            char text[160];
            // One line per annotation: trace index, x and y at %.17g, cdp at %.9g, then the shot
            // point text. traceIndex 3, x 1.5, y 2, cdp 10 and shot point "101" give "3 1.5 2 10
            // 101". cdp is cast to double so it matches %.9g through the variadic call.
            std::snprintf(text, sizeof text, "%lu %.17g %.17g %.9g ",
                          static_cast<unsigned long>(annotations[i].traceIndex), annotations[i].x, annotations[i].y,
                          static_cast<double>(annotations[i].cdp));
            note("annotation", text + std::string(annotations[i].shotPoint.in()));
        }
        noteObject("mapSystem", system);
        noteObject("session", session);
        return created<EpiSeismic::LineGeometry2d>(name);
    }
};

using SetFactoryBase = NewFactory<qvl_defaults::EpiSeismic_NewLineGeometry2dSetFactory>;

// Creates 2-D line sets from a project, a name and a session.
class SetFactory : public SetFactoryBase {
public:
    SetFactory(const Json &entry, FixtureContext &context)
        : SetFactoryBase(entry, context, "EpiSeismic_LineGeometry2dSet")
    {
    }

    CORBA::ULong getMaxNameLength() override { return whole_.maxNameLength; }

    EpiSeismic::LineGeometry2dSet_ptr createLineGeometry2dSet(EpiProject::Project_ptr project, const char *name,
                                                              EpSession::Session_ptr session) override
    {
        noteObject("project", project);
        note("name", name);
        noteObject("session", session);
        return created<EpiSeismic::LineGeometry2dSet>(name);
    }
};

// getSampleKinds and getSampleUnits.
template <class Default>
class DatasetFactory : public NewFactory<Default> {
public:
    using NewFactory<Default>::NewFactory;

    // Both sample lists come from the fixture unchanged, in fixture order. Ownership of the
    // returned sequence passes to the caller, as the CORBA mapping requires.
    DosTypes::StringSeq *getSampleKinds() override { return stringSeq(this->values_.sampleKinds); }

    EpUnitOfMeasureService::UnitSeq *getSampleUnits() override
    {
        // Each unit is served by its fixture name at call time, one element per name.
        auto result = new EpUnitOfMeasureService::UnitSeq;
        result->length(static_cast<CORBA::ULong>(this->values_.sampleUnits.size()));
        for (CORBA::ULong i = 0; i < result->length(); ++i)
            (*result)[i] = served<EpUnitOfMeasureService::Unit>(this->testbed_, this->values_.sampleUnits[i]);
        return result;
    }
};

// Adds nothing but its created type, so it creates nothing of its own in this file.
class SeismicDatasetFactory : public DatasetFactory<qvl_defaults::EpiSeismic_NewSeismicDatasetFactory> {
public:
    SeismicDatasetFactory(const Json &entry, FixtureContext &context)
        : DatasetFactory(entry, context, "EpiSeismic_SeismicDataset")
    {
    }
};

// The capability queries per organisation, and the arguments the three
// creating operations share.
template <class Default>
class VolumeFactory : public DatasetFactory<Default> {
public:
    // A volume factory must have "organizations", read with member. Every key is checked first, so
    // an unknown key such as "TILE_STORAGE" fails even though the loop below would ignore it.
    VolumeFactory(const Json &entry, FixtureContext &context, const char *createdType)
        : DatasetFactory<Default>(entry, context, createdType)
    {
        const Json &organizations = member(entry, "organizations", context);
        for (const auto &item : organizations.items())
            valueOf(organizationNames, entry, item.key(), context);
        // In the enumerators' order: a JSON object keeps none of its own.
        for (unsigned i = 0; i < 3; ++i) {
            if (!organizations.contains(organizationNames[i]))
                continue;
            const auto organization = static_cast<EpiSeismic::VolumeStorageType>(i);
            order_.push_back(organization);
            organizations_[organization] = capabilities(entry, organizations[organizationNames[i]], context);
        }
    }

    // Each per-organisation query goes through of, which records which organisation was asked.
    CORBA::ULong getMaxNameLength(EpiSeismic::VolumeStorageType organization) override
    {
        return of(organization).maxNameLength;
    }

    // Answers the listed organisations in enumerator order and records nothing. The list may be
    // empty.
    EpiSeismic::VolumeStorageTypeSeq *getStorageTypes() override
    {
        return sequenceOf<EpiSeismic::VolumeStorageTypeSeq>(order_);
    }

    EpTypes::Grid3dOrderSeq *getGrid3dOrders(EpiSeismic::VolumeStorageType organization) override
    {
        return sequenceOf<EpTypes::Grid3dOrderSeq>(of(organization).orders);
    }

    void getStorageDataTypes(EpiSeismic::VolumeStorageType organization, EpTypes::DataTypeSeq_out types,
                             EpTypes::DataTypeSeq_out precisions) override
    {
        pairs(of(organization), types, precisions);
    }

    CORBA::Float getMaxCompressionFactor(EpiSeismic::VolumeStorageType organization) override
    {
        return of(organization).maxCompressionFactor;
    }

    CORBA::ULong getMaxDecimationFactor(EpiSeismic::VolumeStorageType organization) override
    {
        return of(organization).maxDecimationFactor;
    }

protected:
    // The five leading arguments shared by every volume creating call, recorded in their parameter
    // order.
    void noteFront(EpSession::Session_ptr session, EpiSeismic::SeismicGeometry3d_ptr geometry, const char *name,
                   const char *sampleKind, EpUnitOfMeasureService::Unit_ptr sampleUnit)
    {
        this->noteObject("session", session);
        this->noteObject("geometry", geometry);
        note("name", name);
        note("sampleKind", sampleKind);
        this->noteObject("sampleUnit", sampleUnit);
    }

    // The grid arguments shared by the volume creating calls. Counts are decimal, doubles %.17g,
    // and the z unit is recorded as a reference.
    void noteGrid(CORBA::Long numInlines, CORBA::Long numCrosslines, CORBA::Long firstInline,
                  CORBA::Long firstCrossline, CORBA::Double minZ, CORBA::Double maxZ, CORBA::Double sampleRate,
                  EpUnitOfMeasureService::Unit_ptr zUnit, CORBA::Double inlineStep, CORBA::Double crosslineStep)
    {
        note("numInlines", std::to_string(numInlines));
        note("numCrosslines", std::to_string(numCrosslines));
        note("firstInline", std::to_string(firstInline));
        note("firstCrossline", std::to_string(firstCrossline));
        noteDouble("minZ", minZ);
        noteDouble("maxZ", maxZ);
        noteDouble("sampleRate", sampleRate);
        this->noteObject("zUnit", zUnit);
        noteDouble("inlineStep", inlineStep);
        noteDouble("crosslineStep", crosslineStep);
    }

private:
    // Records the organisation before the lookup, so unlisted ones are recorded too. `none` is
    // static so the reference returned outlives the call. It answers 0, nothing and 0 as the file
    // comment promises. Map references stay valid because organizations_ is only filled in the
    // constructor.
    const Capabilities &of(EpiSeismic::VolumeStorageType organization)
    {
        note("organization", nameOf(organizationNames, organization));
        static const Capabilities none{0, {}, {}, 0, 0};
        const auto found = organizations_.find(organization);
        return found == organizations_.end() ? none : found->second;
    }

    // Kept apart from the map because getStorageTypes needs the listing order as a vector.
    std::vector<EpiSeismic::VolumeStorageType> order_;
    std::map<EpiSeismic::VolumeStorageType, Capabilities> organizations_;
};

// Offers only the capability queries. It has no creating operation here.
class AnyVolumeFactory : public VolumeFactory<qvl_defaults::EpiSeismic_NewVolumeFactory> {
public:
    AnyVolumeFactory(const Json &entry, FixtureContext &context)
        : VolumeFactory(entry, context, "EpiSeismic_PostStack3d")
    {
    }
};

// The one volume call that takes the organisation as an argument. It is recorded directly, not
// through of, so no capability lookup happens.
class PostStack3dFactory : public VolumeFactory<qvl_defaults::EpiSeismic_NewPostStack3dFactory> {
public:
    PostStack3dFactory(const Json &entry, FixtureContext &context)
        : VolumeFactory(entry, context, "EpiSeismic_PostStack3d")
    {
    }

    // Records in parameter order: the front five, organisation, order and storage type, then the
    // grid.
    EpiSeismic::PostStack3d_ptr
    createPostStack3d(EpSession::Session_ptr session, EpiSeismic::SeismicGeometry3d_ptr geometry, const char *name,
                      const char *sampleKind, EpUnitOfMeasureService::Unit_ptr sampleUnit,
                      EpiSeismic::VolumeStorageType organization, EpTypes::Grid3dOrder order,
                      EpTypes::DataType storageType, CORBA::Long numInlines, CORBA::Long numCrosslines,
                      CORBA::Long firstInline, CORBA::Long firstCrossline, CORBA::Double minZ, CORBA::Double maxZ,
                      CORBA::Double sampleRate, EpUnitOfMeasureService::Unit_ptr zUnit, CORBA::Double inlineStep,
                      CORBA::Double crosslineStep) override
    {
        noteFront(session, geometry, name, sampleKind, sampleUnit);
        note("organization", nameOf(organizationNames, organization));
        note("order", nameOf(orderNames, order));
        note("storageDataType", nameOf(dataTypeNames, storageType));
        noteGrid(numInlines, numCrosslines, firstInline, firstCrossline, minZ, maxZ, sampleRate, zUnit, inlineStep,
                 crosslineStep);
        return created<EpiSeismic::PostStack3d>(name);
    }
};

// Trace and slice volumes: the same nineteen parameters.
template <class Default>
class OrganizedVolumeFactory : public VolumeFactory<Default> {
public:
    OrganizedVolumeFactory(const Json &entry, FixtureContext &context)
        : VolumeFactory<Default>(entry, context, "EpiSeismic_PostStack3d")
    {
    }

    // Order follows the parameters: front, order, storage type, precision, grid, then compression
    // factor.
    EpiSeismic::PostStack3d_ptr
    createPostStack3d(EpSession::Session_ptr session, EpiSeismic::SeismicGeometry3d_ptr geometry, const char *name,
                      const char *sampleKind, EpUnitOfMeasureService::Unit_ptr sampleUnit, EpTypes::Grid3dOrder order,
                      EpTypes::DataType storageType, EpTypes::DataType precision, CORBA::Long numInlines,
                      CORBA::Long numCrosslines, CORBA::Long firstInline, CORBA::Long firstCrossline,
                      CORBA::Double minZ, CORBA::Double maxZ, CORBA::Double sampleRate,
                      EpUnitOfMeasureService::Unit_ptr zUnit, CORBA::Double inlineStep, CORBA::Double crosslineStep,
                      CORBA::Float compressionFactor) override
    {
        this->noteFront(session, geometry, name, sampleKind, sampleUnit);
        note("order", nameOf(orderNames, order));
        note("storageDataType", nameOf(dataTypeNames, storageType));
        note("precision", nameOf(dataTypeNames, precision));
        this->noteGrid(numInlines, numCrosslines, firstInline, firstCrossline, minZ, maxZ, sampleRate, zUnit,
                       inlineStep, crosslineStep);
        noteFloat("compressionFactor", compressionFactor);
        // `this->template` is needed because created is a member template of a dependent base.
        // Without it the `<` would parse as less-than.
        return this->template created<EpiSeismic::PostStack3d>(name);
    }
};

using TraceVolumeFactory = OrganizedVolumeFactory<qvl_defaults::EpiSeismic_NewTraceVolumeFactory>;
using SliceVolumeFactory = OrganizedVolumeFactory<qvl_defaults::EpiSeismic_NewSliceVolumeFactory>;

// Brick volumes add three brick dimensions and a compression factor, and have no order argument.
class BrickVolumeFactory : public VolumeFactory<qvl_defaults::EpiSeismic_NewBrickVolumeFactory> {
public:
    BrickVolumeFactory(const Json &entry, FixtureContext &context)
        : VolumeFactory(entry, context, "EpiSeismic_BrickVolume")
    {
    }

    // Recorded in parameter order: front, storage type, precision, grid, brick sizes, compression
    // factor.
    EpiSeismic::BrickVolume_ptr
    createBrickVolume(EpSession::Session_ptr session, EpiSeismic::SeismicGeometry3d_ptr geometry, const char *name,
                      const char *sampleKind, EpUnitOfMeasureService::Unit_ptr sampleUnit,
                      EpTypes::DataType storageType, EpTypes::DataType precision, CORBA::Long numInlines,
                      CORBA::Long numCrosslines, CORBA::Long firstInline, CORBA::Long firstCrossline,
                      CORBA::Double minZ, CORBA::Double maxZ, CORBA::Double sampleRate,
                      EpUnitOfMeasureService::Unit_ptr zUnit, CORBA::Double inlineStep, CORBA::Double crosslineStep,
                      CORBA::Long brickInlines, CORBA::Long brickCrosslines, CORBA::Long brickSamples,
                      CORBA::Float compressionFactor) override
    {
        noteFront(session, geometry, name, sampleKind, sampleUnit);
        note("storageDataType", nameOf(dataTypeNames, storageType));
        note("precision", nameOf(dataTypeNames, precision));
        noteGrid(numInlines, numCrosslines, firstInline, firstCrossline, minZ, maxZ, sampleRate, zUnit, inlineStep,
                 crosslineStep);
        note("brickInlines", std::to_string(brickInlines));
        note("brickCrosslines", std::to_string(brickCrosslines));
        note("brickSamples", std::to_string(brickSamples));
        noteFloat("compressionFactor", compressionFactor);
        return created<EpiSeismic::BrickVolume>(name);
    }
};

// The 2-D dataset factory has no organisations. All its capability queries answer from whole_,
// read from the entry's top-level keys.
class PostStack2dFactory : public DatasetFactory<qvl_defaults::EpiSeismic_NewPostStack2dFactory> {
public:
    PostStack2dFactory(const Json &entry, FixtureContext &context)
        : DatasetFactory(entry, context, "EpiSeismic_PostStack2d")
    {
    }

    CORBA::ULong getMaxNameLength() override { return whole_.maxNameLength; }
    CORBA::Float getMaxCompressionFactor() override { return whole_.maxCompressionFactor; }
    CORBA::ULong getMaxDecimationFactor() override { return whole_.maxDecimationFactor; }

    void getStorageDataTypes(EpTypes::DataTypeSeq_out types, EpTypes::DataTypeSeq_out precisions) override
    {
        pairs(whole_, types, precisions);
    }

    // Records its own front rather than noteFront, because its target is a line, not a geometry.
    // Its z values are floats, so they go through noteFloat, not noteDouble.
    EpiSeismic::PostStack2d_ptr createPostStack2d(
        EpSession::Session_ptr session, EpiSeismic::LineGeometry2d_ptr line, const char *name, const char *sampleKind,
        EpUnitOfMeasureService::Unit_ptr sampleUnit, EpTypes::DataType storageType, EpTypes::DataType precision,
        CORBA::ULong first, CORBA::ULong last, CORBA::Float minZ, CORBA::Float maxZ, CORBA::Float sampleRate,
        EpUnitOfMeasureService::Unit_ptr zUnit, CORBA::ULong traceStep, CORBA::Float compressionFactor) override
    {
        noteObject("session", session);
        noteObject("line", line);
        note("name", name);
        note("sampleKind", sampleKind);
        noteObject("sampleUnit", sampleUnit);
        note("storageDataType", nameOf(dataTypeNames, storageType));
        note("precision", nameOf(dataTypeNames, precision));
        note("first", std::to_string(first));
        note("last", std::to_string(last));
        noteFloat("minZ", minZ);
        noteFloat("maxZ", maxZ);
        noteFloat("sampleRate", sampleRate);
        noteObject("zUnit", zUnit);
        note("traceStep", std::to_string(traceStep));
        noteFloat("compressionFactor", compressionFactor);
        return created<EpiSeismic::PostStack2d>(name);
    }
};

// ---- Opening factories ----

struct OpenedDatum {
    // A data key paired with the fixture name of the object it opens.
    EpDataStore::DataKey key;
    std::string object;
};

// Serves the "Existing..." kinds. The data table serves key lookups and keys_ serves key texts;
// the two are separate.
template <class Default>
class ExistingFactory : public FixtureServant<Default> {
public:
    // "data" is optional. Missing, it leaves the table empty, so every key lookup throws
    // StoreException. Present, it must be an array, each item read as a data key and a referenced
    // object name.
    ExistingFactory(const Json &entry, FixtureContext &context) : FixtureServant<Default>(entry, context)
    {
        const Json *data = context.field(entry, "data");
        if (data && !data->is_array())
            context.fail(entry, "'data' must be an array of { \"key\", \"object\" }");
        if (data) {
            for (const Json &item : *data)
                data_.push_back(OpenedDatum{dataKey(item, "key", context), context.reference(item, "object")});
        }
        keys_.read(entry, context);
    }

    // Records the text and session, then resolves the text through keys_. The narrow is unchecked,
    // so no type check happens here. The _var releases its own reference while the narrowed one
    // goes to the caller.
    EpDataStore::Data_ptr createFromKeyString(const char *text, EpSession::Session_ptr session) override
    {
        note("keyString", text);
        note("session", describe(this->testbed_, session));
        CORBA::Object_var object = keys_.toObject(this->testbed_, text);
        return EpDataStore::Data::_unchecked_narrow(object.in());
    }

    // The generic data-store entry point, answering from the same table as the typed create
    // operations.
    EpDataStore::Data_ptr createData(const EpDataStore::DataKey &key, EpSession::Session_ptr session) override
    {
        return open<EpDataStore::Data>(key, session);
    }

protected:
    // Shared by every typed create. It records the key and session, then scans the data in fixture
    // order, so with duplicate keys the first listed wins. The answer is served unchecked as the
    // requested interface. A key with no match throws StoreException with a nil store and the key
    // asked for.
    template <class Interface>
    typename Interface::_ptr_type open(const EpDataStore::DataKey &key, EpSession::Session_ptr session)
    {
        noteKey(key);
        note("session", describe(this->testbed_, session));
        for (const OpenedDatum &datum : data_) {
            if (sameKey(datum.key, key))
                return servedUnchecked<Interface>(this->testbed_, datum.object);
        }
        throw EpDataStore::StoreException("The data key names no datum of this data store.", "",
                                          EpDataStore::Store::_nil(), key);
    }

private:
    std::vector<OpenedDatum> data_;
    // The two texts are handed to KeyTable for a key text it cannot resolve.
    KeyTable keys_{"The key text names no datum of this data store.", ""};
};

// Declares one opening factory per use. The first argument names both the class and its default
// base; the second names the create operation and its result. For example,
// (ExistingPostStack3dFactory, PostStack3d) gives createPostStack3d, which answers through open.
#define QVL_SEISMIC_EXISTING_FACTORY(Factory, Created)                                                                 \
    class Factory : public ExistingFactory<qvl_defaults::EpiSeismic_##Factory> {                                       \
    public:                                                                                                            \
        using ExistingFactory::ExistingFactory;                                                                        \
        EpiSeismic::Created##_ptr create##Created(const EpDataStore::DataKey &key,                                     \
                                                  EpSession::Session_ptr session) override                             \
        {                                                                                                              \
            return open<EpiSeismic::Created>(key, session);                                                            \
        }                                                                                                              \
    };

// Five kinds share the macro. The brick factory below needs two typed operations, so it is written
// out.
QVL_SEISMIC_EXISTING_FACTORY(ExistingSeismicGeometry3dFactory, SeismicGeometry3d)
QVL_SEISMIC_EXISTING_FACTORY(ExistingLineGeometry2dFactory, LineGeometry2d)
QVL_SEISMIC_EXISTING_FACTORY(ExistingLineGeometry2dSetFactory, LineGeometry2dSet)
QVL_SEISMIC_EXISTING_FACTORY(ExistingPostStack3dFactory, PostStack3d)
QVL_SEISMIC_EXISTING_FACTORY(ExistingPostStack2dFactory, PostStack2d)
#undef QVL_SEISMIC_EXISTING_FACTORY

// Opens brick volumes and, through its base, post-stack volumes: one table.
class ExistingBrickVolumeFactory : public ExistingFactory<qvl_defaults::EpiSeismic_ExistingBrickVolumeFactory> {
public:
    using ExistingFactory::ExistingFactory;
    // Both operations search the same table, unchecked, so one data key can be opened either as a
    // post-stack volume or as a brick volume.
    EpiSeismic::PostStack3d_ptr createPostStack3d(const EpDataStore::DataKey &key,
                                                  EpSession::Session_ptr session) override
    {
        return open<EpiSeismic::PostStack3d>(key, session);
    }
    // Differs from createPostStack3d only in the interface the served object is narrowed to.
    EpiSeismic::BrickVolume_ptr createBrickVolume(const EpDataStore::DataKey &key,
                                                  EpSession::Session_ptr session) override
    {
        return open<EpiSeismic::BrickVolume>(key, session);
    }
};

// Runs every registration when this file's statics are initialised. The && chain stops at the
// first registerKind that answers false, so kinds after it are not registered. A kind's text here
// is what fixtures use to select the class.
const bool seismicFactoryServantsRegistered =
    registerKind<SurveyFactory>("NewSeismicGeometry3dFactory") &&
    registerKind<LineFactory>("NewLineGeometry2dFactory") && registerKind<SetFactory>("NewLineGeometry2dSetFactory") &&
    registerKind<SeismicDatasetFactory>("NewSeismicDatasetFactory") &&
    registerKind<AnyVolumeFactory>("NewVolumeFactory") && registerKind<PostStack3dFactory>("NewPostStack3dFactory") &&
    registerKind<TraceVolumeFactory>("NewTraceVolumeFactory") &&
    registerKind<SliceVolumeFactory>("NewSliceVolumeFactory") &&
    registerKind<BrickVolumeFactory>("NewBrickVolumeFactory") &&
    registerKind<PostStack2dFactory>("NewPostStack2dFactory") &&
    registerKind<ExistingSeismicGeometry3dFactory>("ExistingSeismicGeometry3dFactory") &&
    registerKind<ExistingLineGeometry2dFactory>("ExistingLineGeometry2dFactory") &&
    registerKind<ExistingLineGeometry2dSetFactory>("ExistingLineGeometry2dSetFactory") &&
    registerKind<ExistingPostStack3dFactory>("ExistingPostStack3dFactory") &&
    registerKind<ExistingBrickVolumeFactory>("ExistingBrickVolumeFactory") &&
    registerKind<ExistingPostStack2dFactory>("ExistingPostStack2dFactory");

} // namespace
} // namespace seismic
} // namespace qvl_testbed
