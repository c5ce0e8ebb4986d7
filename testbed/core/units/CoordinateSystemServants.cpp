// Coordinate systems.
//
// Kind "CoordinateSystem": an EpCoordinateService::System.
//   id: 32 hexadecimal digits
//   systemName, systemKey (the attribute key: "key" is the testbed's own
//   field), category, simile, origin, definition, description,
//   coordLabel1..3, coordType1..3: texts
//   coordUnit1..3: unit objects (nil if missing or null)
//   handedness: "none" (when missing), "left" or "right"
//   parameters: [ { "name": ..., and one of "long", "double", "string" } ]
// The refined kinds have the same fields and these:
//   "GeographicalSystem": referenceFrame { dx, dy, dz, rx, ry, rz, s },
//     horizontalDatum { semiMajorAxis, inverseFlattening, name, comment },
//     verticalDatum (an undulation object), angularUnit, verticalUnit,
//     isEllipsoidal
//   "MapSystem": reference (a geographical system), projection (a map
//     projection object), horizontalDatum, horizontalUnit, verticalUnit
//   "SeismicBinGridSystem": reference (a map system), grid { deltaX,
//     deltaY, firstX, firstY, incX, incY, est0, nrt0, hgt0, azimuth,
//     zPositiveUp }, verticalUnit, horizontalUnit (the map system's when
//     missing)
//   "IJKSystem": reference (a seismic bin-grid system), iOrigin, jOrigin,
//     kOrigin (0 when missing), iScale, jScale, kScale (1 when missing)
// A system's transforms are the "CoordinateTransform" objects from it.
// The axis operations take the axis as 1, 2 or 3 and answer BAD_PARAM for
// any other number.
#include "CoordinateServants.h"

#include <EpCoordinateServiceDefaults.hh>

#include <limits>
#include <mutex>
#include <sstream>
#include <utility>

namespace qvl_testbed {
namespace coordinate {
namespace {

using EpCoordinateService::System;
using EpCoordinateService::System_ptr;

// Holds every system and transform the fixture declares or the factory makes, in the order they
// were published. The single mutex guards both lists, so each lookup sees a consistent snapshot of
// both.
struct Directory {
    std::mutex mutex;
    std::vector<SystemPointer> systems;
    std::vector<TransformPointer> transforms;
};

// The function-local static is built on its first call. Code in any translation unit that
// publishes or looks up a system therefore gets a constructed directory, whatever the order of
// static initialisation.
Directory &directory()
{
    static Directory instance;
    return instance;
}

// The flag exists only so that the reload hook is registered during static initialisation. On
// reload both lists are emptied, so findSystem and transformsFrom no longer find anything from the
// previous fixture. SystemPointers already handed out stay alive through their shared ownership.
const bool directoryClears = Testbed::onReload([] {
    Directory &all = directory();
    std::lock_guard<std::mutex> lock(all.mutex);
    all.systems.clear();
    all.transforms.clear();
});

// Gives the phrase that readSystem puts into its failure text, such as "'reference' must name a
// map system". Plain falls through to the generic phrase after the switch.
const char *kindName(SystemKind kind)
{
    switch (kind) {
    case SystemKind::Geographical:
        return "a geographical system";
    case SystemKind::Map:
        return "a map system";
    case SystemKind::SeismicBinGrid:
        return "a seismic bin-grid system";
    case SystemKind::IJK:
        return "an IJK system";
    case SystemKind::Plain:
        break;
    }
    return "a coordinate system";
}

// Maps the interface's 1-based axis to an array index: 1 gives 0 and 3 gives 2. The axis is
// journalled before the range check, so a rejected value such as 0 or 4 is still recorded before
// BAD_PARAM is raised. An unsigned short cannot be negative.
std::size_t axisIndex(CORBA::UShort axis)
{
    note("axis", std::to_string(axis));
    if (axis < 1 || axis > 3)
        throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
    return axis - 1u;
}

// Implements the operations common to every system kind over one shared, read-only SystemData.
// Default is the generated default servant of the kind, so the refined kinds below only add their
// own attributes.
template <class Default>
class SystemServant : public DescriptionServant<Default> {
public:
    SystemServant(Testbed &testbed, SystemPointer data)
        : DescriptionServant<Default>(data->description), testbed_(testbed), data_(std::move(data))
    {
    }

    // The 16 octets read from the fixture's "id" field, or built by the factory for a bin grid it
    // makes.
    DosTypes::UUID_slice *id() override { return uuid(data_->id); }

    // Each string attribute answers a string_dup copy, because under the CORBA mapping the caller
    // owns and frees a returned string.
    char *systemName() override { return CORBA::string_dup(data_->systemName.c_str()); }
    char *key() override { return CORBA::string_dup(data_->key.c_str()); }
    char *category() override { return CORBA::string_dup(data_->category.c_str()); }
    char *simile() override { return CORBA::string_dup(data_->simile.c_str()); }
    char *origin() override { return CORBA::string_dup(data_->origin.c_str()); }
    // Answers the fixture's "definition" text.
    char *specification() override { return CORBA::string_dup(data_->definition.c_str()); }
    char *coordLabel1() override { return CORBA::string_dup(data_->labels[0].c_str()); }
    char *coordLabel2() override { return CORBA::string_dup(data_->labels[1].c_str()); }
    char *coordLabel3() override { return CORBA::string_dup(data_->labels[2].c_str()); }
    char *coordType1() override { return CORBA::string_dup(data_->types[0].c_str()); }
    char *coordType2() override { return CORBA::string_dup(data_->types[1].c_str()); }
    char *coordType3() override { return CORBA::string_dup(data_->types[2].c_str()); }
    EpUnitOfMeasureService::Unit_ptr coordUnit1() override { return unit(data_->units[0]); }
    EpUnitOfMeasureService::Unit_ptr coordUnit2() override { return unit(data_->units[1]); }
    EpUnitOfMeasureService::Unit_ptr coordUnit3() override { return unit(data_->units[2]); }
    System::Handedness_t handedness() override { return data_->handedness; }

    // axisIndex throws before the array is indexed, so indexing is only reached with 0, 1 or 2.
    char *coordLabel(CORBA::UShort axis) override { return CORBA::string_dup(data_->labels[axisIndex(axis)].c_str()); }
    EpUnitOfMeasureService::Unit_ptr coordUnit(CORBA::UShort axis) override
    {
        return unit(data_->units[axisIndex(axis)]);
    }
    char *coordType(CORBA::UShort axis) override { return CORBA::string_dup(data_->types[axisIndex(axis)].c_str()); }

    // The parameters in fixture order, exactly as readParameter built them.
    EpCoordinateService::ParameterSeq *parameters() override
    {
        return sequenceOf<EpCoordinateService::ParameterSeq>(data_->parameters);
    }

    // The out value lists the positions of the points outside the
    // transform's domain.
    EpTypes::PointSeq *transformTo(System_ptr target, const EpTypes::PointSeq &points,
                                   DosTypes::ULongSeq_out outside) override
    {
        // towards raises NoKnownTransformException before any point is journalled or converted.
        // The transform converts every point, and a second pass lists the indexes that fall
        // outside its domain. For example, four points with the second and fourth outside give
        // results for all four and outside = [1, 3]. Both sequences are passed to the caller with
        // _retn; if apply throws, the _var objects free what was built.
        TransformPointer transform = towards(target);
        note("points", std::to_string(points.length()));
        EpTypes::PointSeq_var results = new EpTypes::PointSeq;
        transform->apply(points, results.inout());
        DosTypes::ULongSeq_var positions = new DosTypes::ULongSeq;
        for (CORBA::ULong i = 0; i < points.length(); ++i) {
            if (!transform->inDomain(points[i])) {
                positions->length(positions->length() + 1);
                positions[positions->length() - 1] = i;
            }
        }
        outside = positions._retn();
        return results._retn();
    }

    // The out value is true when every point lay inside the domain.
    EpTypes::PointSeqSeq *transformSeqTo(System_ptr target, const EpTypes::PointSeqSeq &pointSets,
                                         CORBA::Boolean &allInside) override
    {
        // The result has one slot per input set, and each set is converted into its own slot.
        // allInside stays true only if every set's apply reports noErrors. An empty pointSets
        // gives an empty result and true.
        TransformPointer transform = towards(target);
        note("sets", std::to_string(pointSets.length()));
        EpTypes::PointSeqSeq_var results = new EpTypes::PointSeqSeq;
        results->length(pointSets.length());
        allInside = true;
        for (CORBA::ULong i = 0; i < pointSets.length(); ++i) {
            if (transform->apply(pointSets[i], results[i]) != EpCoordinateService::noErrors)
                allInside = false;
        }
        return results._retn();
    }

    // Answers the same transform that transformTo would use for this target.
    EpCoordinateService::Transform_ptr get(System_ptr target) override
    {
        return servedUnchecked<EpCoordinateService::Transform>(testbed_, towards(target)->object);
    }

    // Every transform published from this system, in declaration order. The sequence is empty when
    // there are none.
    EpCoordinateService::TransformSeq *transforms() override
    {
        const std::vector<TransformPointer> from = transformsFrom(data_->object);
        auto result = new EpCoordinateService::TransformSeq;
        result->length(static_cast<CORBA::ULong>(from.size()));
        for (CORBA::ULong i = 0; i < result->length(); ++i)
            (*result)[i] = servedUnchecked<EpCoordinateService::Transform>(testbed_, from[i]->object);
        return result;
    }

protected:
    // Units are served by kinds of their own; the narrow (served) is
    // answered from the reference's type where the fixture names a unit of
    // the right kind.
    EpUnitOfMeasureService::Unit_ptr unit(const std::string &object)
    {
        // A checked narrow (served), unlike the system references, which use servedUnchecked
        // because the directory already knows their kind.
        return served<EpUnitOfMeasureService::Unit>(testbed_, object);
    }

    // testbed_ and data_ are protected so that the refined kinds can read their own fields of the
    // same SystemData.
    Testbed &testbed_;
    const SystemPointer data_;

private:
    // The transform from this system to the target, or
    // NoKnownTransformException.
    TransformPointer towards(System_ptr target)
    {
        // noteSystem answers an empty name for a nil target or one it cannot map to an object.
        // That case skips the search and goes straight to the exception. When several transforms
        // lead to the same target, the first one declared wins.
        const std::string object = noteSystem(testbed_, "target", target);
        if (!object.empty()) {
            for (const TransformPointer &transform : transformsFrom(data_->object)) {
                if (transform->to == object)
                    return transform;
            }
        }
        throw EpCoordinateService::NoKnownTransformException(
            ("No transform is known from " + data_->systemName + " to " + describe(testbed_, target) + ".").c_str());
    }
};

using PlainSystem = SystemServant<qvl_defaults::EpCoordinateService_System>;

// A geographical system adds its datum, units and reference frame to the common operations.
class GeographicalSystem : public SystemServant<qvl_defaults::EpCoordinateService_GeographicalSystem> {
public:
    using SystemServant::SystemServant;

    // Answered by value: the similarity matrix consists of seven doubles.
    EpCoordinateService::SimilarityMatrix referenceFrame() override { return data_->referenceFrame; }
    // Returned as a new copy, because the caller takes ownership of the returned ellipsoid.
    EpCoordinateService::Ellipsoid *horizontalDatum() override
    {
        return new EpCoordinateService::Ellipsoid(data_->horizontalDatum);
    }
    EpCoordinateService::Undulation_ptr verticalDatum() override
    {
        // An empty object name stands for nil, as with every object field of SystemData.
        return served<EpCoordinateService::Undulation>(testbed_, data_->verticalDatum);
    }
    EpUnitOfMeasureService::Angular_ptr angularUnit() override
    {
        return served<EpUnitOfMeasureService::Angular>(testbed_, data_->angularUnit);
    }
    EpUnitOfMeasureService::Linear_ptr verticalUnit() override
    {
        return served<EpUnitOfMeasureService::Linear>(testbed_, data_->verticalUnit);
    }
    CORBA::Boolean isEllipsoidal() override { return data_->isEllipsoidal; }
};

// A map system is laid on a geographical system, which it answers as its reference.
class MapSystem : public SystemServant<qvl_defaults::EpCoordinateService_MapSystem> {
public:
    using SystemServant::SystemServant;

    EpCoordinateService::GeographicalSystem_ptr reference() override
    {
        // systemOf<Geographical> checked at load that this names a geographical system, so the
        // unchecked narrow matches the servant's type.
        return servedUnchecked<EpCoordinateService::GeographicalSystem>(testbed_, data_->reference);
    }
    EpCoordinateService::MapProjection_ptr projection() override
    {
        return served<EpCoordinateService::MapProjection>(testbed_, data_->projection);
    }
    EpCoordinateService::Ellipsoid *horizontalDatum() override
    {
        return new EpCoordinateService::Ellipsoid(data_->horizontalDatum);
    }
    EpUnitOfMeasureService::Linear_ptr horizontalUnit() override
    {
        return served<EpUnitOfMeasureService::Linear>(testbed_, data_->horizontalUnit);
    }
    // Answered as a plain Unit, whereas horizontalUnit is narrowed to Linear.
    EpUnitOfMeasureService::Unit_ptr verticalUnit() override { return unit(data_->verticalUnit); }
};

// A bin-grid system, either read from the fixture or made by the factory's newSeismicBinGridSystem
// operations.
class SeismicBinGridSystem : public SystemServant<qvl_defaults::EpCoordinateService_SeismicBinGridSystem> {
public:
    using SystemServant::SystemServant;

    EpCoordinateService::MapSystem_ptr reference() override
    {
        return servedUnchecked<EpCoordinateService::MapSystem>(testbed_, data_->reference);
    }
    // Copies the numbers of BinGrid into a new SeismicBinGrid and fills in the vertical unit's
    // reference, which BinGrid keeps only as a name. The caller owns the result.
    EpCoordinateService::SeismicBinGrid *attributes() override
    {
        const BinGrid &grid = data_->grid;
        auto result = new EpCoordinateService::SeismicBinGrid;
        result->deltaX = grid.deltaX;
        result->deltaY = grid.deltaY;
        result->firstX = grid.firstX;
        result->firstY = grid.firstY;
        result->incX = grid.incX;
        result->incY = grid.incY;
        result->est0 = grid.est0;
        result->nrt0 = grid.nrt0;
        result->hgt0 = grid.hgt0;
        result->azimuth = grid.azimuth;
        result->verticalUnit = unit(data_->verticalUnit);
        result->zPositiveUp = grid.zPositiveUp;
        return result;
    }
    CORBA::Double deltaX() override { return data_->grid.deltaX; }
    CORBA::Double deltaY() override { return data_->grid.deltaY; }
    CORBA::Double firstX() override { return data_->grid.firstX; }
    CORBA::Double firstY() override { return data_->grid.firstY; }
    CORBA::Double incX() override { return data_->grid.incX; }
    CORBA::Double incY() override { return data_->grid.incY; }
    CORBA::Double est0() override { return data_->grid.est0; }
    CORBA::Double nrt0() override { return data_->grid.nrt0; }
    CORBA::Double hgt0() override { return data_->grid.hgt0; }
    CORBA::Double azimuth() override { return data_->grid.azimuth; }
    EpUnitOfMeasureService::Unit_ptr verticalUnit() override { return unit(data_->verticalUnit); }
    // This is the map system's horizontal unit when the fixture left the field out (see
    // systemKind) and always when the factory made the grid.
    EpUnitOfMeasureService::Unit_ptr horizontalUnit() override { return unit(data_->horizontalUnit); }
    CORBA::Boolean zPositiveUp() override { return data_->grid.zPositiveUp; }
};

// An IJK system is laid on a bin-grid system. Its origins default to 0 and its scales to 1 (see
// triple).
class IJKSystem : public SystemServant<qvl_defaults::EpCoordinateService_IJKSystem> {
public:
    using SystemServant::SystemServant;

    EpCoordinateService::SeismicBinGridSystem_ptr reference() override
    {
        return servedUnchecked<EpCoordinateService::SeismicBinGridSystem>(testbed_, data_->reference);
    }
    // The entries of ijkOrigin and ijkScale follow the axis order i, j, k of ijkOrigins and
    // ijkScales.
    CORBA::Double iOrigin() override { return data_->ijkOrigin[0]; }
    CORBA::Double jOrigin() override { return data_->ijkOrigin[1]; }
    CORBA::Double kOrigin() override { return data_->ijkOrigin[2]; }
    CORBA::Double iScale() override { return data_->ijkScale[0]; }
    CORBA::Double jScale() override { return data_->ijkScale[1]; }
    CORBA::Double kScale() override { return data_->ijkScale[2]; }
};

// Chooses the servant class from the data's kind; Plain gives PlainSystem. The servant is created
// with new and handed to the caller, which passes it to the testbed.
PortableServer::ServantBase *makeServant(Testbed &testbed, const SystemPointer &system)
{
    switch (system->kind) {
    case SystemKind::Geographical:
        return new GeographicalSystem(testbed, system);
    case SystemKind::Map:
        return new MapSystem(testbed, system);
    case SystemKind::SeismicBinGrid:
        return new SeismicBinGridSystem(testbed, system);
    case SystemKind::IJK:
        return new IJKSystem(testbed, system);
    case SystemKind::Plain:
        break;
    }
    return new PlainSystem(testbed, system);
}

// Accepts an object with a string "name" and exactly one of "long", "double" or "string". For
// example, {"name": "zone", "long": 31} gives the long 31, while an entry that has both "long" and
// "double" counts two values and fails.
EpCoordinateService::Parameter readParameter(const nlohmann::json &entry, const nlohmann::json &parameter,
                                             FixtureContext &context)
{
    const char *const shape = "every parameter needs a 'name' and one of 'long', 'double' or 'string'";
    if (!parameter.is_object())
        context.fail(entry, shape);
    EpCoordinateService::Parameter result;
    auto name = parameter.find("name");
    if (name == parameter.end() || !name->is_string())
        context.fail(entry, shape);
    result.name = name->get<std::string>().c_str();
    int values = 0;
    auto longValue = parameter.find("long");
    if (longValue != parameter.end()) {
        ++values;
        // The unsigned test comes first because reading a value above the largest long long as
        // long long would wrap to a negative number. For example, 3000000000 fails as too large,
        // while -2147483648 passes and is kept.
        if (!longValue->is_number_integer() ||
            (longValue->is_number_unsigned() &&
             longValue->get<unsigned long long>() >
                 static_cast<unsigned long long>(std::numeric_limits<CORBA::Long>::max())) ||
            longValue->get<long long>() < std::numeric_limits<CORBA::Long>::min() ||
            longValue->get<long long>() > std::numeric_limits<CORBA::Long>::max())
            context.fail(entry, "a 'long' parameter must be a 32-bit integer");
        result.value.longValue(static_cast<CORBA::Long>(longValue->get<long long>()));
    }
    auto doubleValue = parameter.find("double");
    if (doubleValue != parameter.end()) {
        ++values;
        // is_number also accepts integers, so "double": 2 is stored as 2.0.
        if (!doubleValue->is_number())
            context.fail(entry, "a 'double' parameter must be a number");
        result.value.doubleValue(doubleValue->get<double>());
    }
    auto stringValue = parameter.find("string");
    if (stringValue != parameter.end()) {
        ++values;
        if (!stringValue->is_string())
            context.fail(entry, "a 'string' parameter must be a text");
        result.value.stringValue(stringValue->get<std::string>().c_str());
    }
    // No value at all also fails with the shape message.
    if (values != 1)
        context.fail(entry, shape);
    return result;
}

// A system listed before it, of the kind `Kind`.
template <SystemKind Kind>
std::string systemOf(const nlohmann::json &entry, const char *field, FixtureContext &context)
{
    // Fixes the kind as a template argument so that the reader can be passed to field() as a plain
    // function.
    return readSystem(entry, field, Kind, context);
}

// A value nested in the entry, present even when null; `read` takes it.
template <class T, T (*read)(const nlohmann::json &, FixtureContext &)>
Field<SystemData> nested(const char *name, T SystemData::*member)
{
    // The member keeps its default only when the key is missing. A key that holds null is still
    // read, and readEllipsoid or readSimilarityMatrix then fails it as not a JSON object.
    // readNested reports the failure as the entry's, naming the field.
    return compound<SystemData>(
        [name, member](const nlohmann::json &entry, FixtureContext &context, SystemData &system) {
            if (entry.contains(name))
                system.*member = readNested(entry, name, context, [&] { return read(entry[name], context); });
        });
}

// Three numbers, each a field of its own.
Field<SystemData> triple(const char *const (&names)[3], double fallback, std::array<double, 3> SystemData::*member)
{
    // names is captured by reference, so the arrays passed in must outlive the field list.
    // ijkOrigins and ijkScales are namespace-scope arrays and do. A missing field takes the
    // fallback.
    return compound<SystemData>(
        [&names, fallback, member](const nlohmann::json &entry, FixtureContext &context, SystemData &system) {
            for (std::size_t i = 0; i < 3; ++i)
                (system.*member)[i] = number(entry, names[i], fallback, context);
        });
}

// Passed by reference to triple; their order gives the index in ijkOrigin and ijkScale.
const char *const ijkOrigins[] = {"iOrigin", "jOrigin", "kOrigin"};
const char *const ijkScales[] = {"iScale", "jScale", "kScale"};

// Read against the "grid" object itself, not against the system's entry.
const Fields<BinGrid> binGridFields = {
    field("deltaX", &BinGrid::deltaX),
    field("deltaY", &BinGrid::deltaY),
    field("firstX", &BinGrid::firstX),
    field("firstY", &BinGrid::firstY),
    field("incX", &BinGrid::incX),
    field("incY", &BinGrid::incY),
    field("est0", &BinGrid::est0),
    field("nrt0", &BinGrid::nrt0),
    field("hgt0", &BinGrid::hgt0),
    field("azimuth", &BinGrid::azimuth),
    field("zPositiveUp", &BinGrid::zPositiveUp),
};

// The fields of every kind.
const Fields<SystemData> systemFields = {
    field("name", &SystemData::object),
    bytes("id", &SystemData::id, 16),
    field("systemName", &SystemData::systemName),
    field("systemKey", &SystemData::key),
    field("category", &SystemData::category),
    field("simile", &SystemData::simile),
    field("origin", &SystemData::origin),
    field("definition", &SystemData::definition),
    field("description", &SystemData::description),
    // coordLabel1, coordType1, coordUnit1, ... coordUnit3
    compound<SystemData>([](const nlohmann::json &entry, FixtureContext &context, SystemData &system) {
        // Builds the names coordLabel1 to coordUnit3 axis by axis. A missing label or type gives
        // empty text.
        for (int axis = 0; axis < 3; ++axis) {
            const std::string suffix = std::to_string(axis + 1);
            system.labels[axis] = context.text(entry, ("coordLabel" + suffix).c_str());
            system.types[axis] = context.text(entry, ("coordType" + suffix).c_str());
            system.units[axis] = context.reference(entry, ("coordUnit" + suffix).c_str());
        }
    }),
    field("handedness", &SystemData::handedness,
          [](const nlohmann::json &entry, const char *name, FixtureContext &context) {
              // A missing field counts as "none"; any text other than the three allowed ones
              // fails.
              const std::string handedness = context.text(entry, name, "none");
              if (handedness == "left")
                  return System::left;
              if (handedness == "right")
                  return System::right;
              if (handedness != "none")
                  context.fail(entry, "'handedness' must be \"none\", \"left\" or \"right\"");
              return System::none;
          }),
    field("parameters", &SystemData::parameters,
          [](const nlohmann::json &entry, const char *name, FixtureContext &context) {
              // Kept in fixture order, which is the order getUniqueValues and newSystem later
              // scan.
              std::vector<EpCoordinateService::Parameter> parameters;
              for (const nlohmann::json &parameter : array(entry, name, context))
                  parameters.push_back(readParameter(entry, parameter, context));
              return parameters;
          }),
};

// The fields of each refined kind, read after those of every kind.
const Fields<SystemData> &kindFields(SystemKind kind)
{
    // Each list is a static built on first use. Plain systems have no fields beyond the common
    // ones, so they get the empty list.
    static const Fields<SystemData> none;
    static const Fields<SystemData> geographical = {
        nested<EpCoordinateService::SimilarityMatrix, readSimilarityMatrix>("referenceFrame",
                                                                            &SystemData::referenceFrame),
        nested<EpCoordinateService::Ellipsoid, readEllipsoid>("horizontalDatum", &SystemData::horizontalDatum),
        objectName("verticalDatum", &SystemData::verticalDatum),
        objectName("angularUnit", &SystemData::angularUnit),
        objectName("verticalUnit", &SystemData::verticalUnit),
        field("isEllipsoidal", &SystemData::isEllipsoidal),
    };
    static const Fields<SystemData> map = {
        field("reference", &SystemData::reference, systemOf<SystemKind::Geographical>),
        objectName("projection", &SystemData::projection),
        nested<EpCoordinateService::Ellipsoid, readEllipsoid>("horizontalDatum", &SystemData::horizontalDatum),
        objectName("horizontalUnit", &SystemData::horizontalUnit),
        objectName("verticalUnit", &SystemData::verticalUnit),
    };
    // With no "grid" key the BinGrid keeps its zeros and zPositiveUp stays false. Any other value,
    // null included, must be an object. Faults in its fields name the grid and are then prefixed
    // with 'grid' by readNested.
    static const Fields<SystemData> binGrid = {
        field("reference", &SystemData::reference, systemOf<SystemKind::Map>),
        // Present even when null, which is no JSON object.
        compound<SystemData>([](const nlohmann::json &entry, FixtureContext &context, SystemData &system) {
            auto grid = entry.find("grid");
            if (grid == entry.end())
                return;
            if (!grid->is_object())
                context.fail(entry, "'grid' must be a JSON object");
            system.grid = readNested(entry, "grid", context, [&] {
                BinGrid values;
                readFields(*grid, *grid, context, binGridFields, values);
                return values;
            });
        }),
        objectName("verticalUnit", &SystemData::verticalUnit),
        objectName("horizontalUnit", &SystemData::horizontalUnit),
    };
    // The reference must name a bin-grid system that was published earlier.
    static const Fields<SystemData> ijk = {
        field("reference", &SystemData::reference, systemOf<SystemKind::SeismicBinGrid>),
        triple(ijkOrigins, 0.0, &SystemData::ijkOrigin),
        triple(ijkScales, 1.0, &SystemData::ijkScale),
    };
    switch (kind) {
    case SystemKind::Geographical:
        return geographical;
    case SystemKind::Map:
        return map;
    case SystemKind::SeismicBinGrid:
        return binGrid;
    case SystemKind::IJK:
        return ijk;
    case SystemKind::Plain:
        break;
    }
    return none;
}

ServantMaker systemKind(SystemKind kind)
{
    // Order matters here. readFields makes a fresh SystemData from the common fields, so the kind
    // is set only afterwards. The kind's own fields are then read into the same data. A bin grid
    // whose reference passed readSystem is published already, so findSystem finds that reference.
    return [kind](const nlohmann::json &entry, FixtureContext &context) {
        auto system = std::make_shared<SystemData>(readFields(entry, context, systemFields));
        system->kind = kind;
        readFields(entry, entry, context, kindFields(kind), *system);
        // A bin grid's horizontal unit defaults to its map system's.
        if (kind == SystemKind::SeismicBinGrid && system->horizontalUnit.empty() && !system->reference.empty())
            system->horizontalUnit = findSystem(system->reference)->horizontalUnit;
        // Published only after every check has passed, so an entry that fails never enters the
        // directory. Entries listed later can name this system from now on.
        publish(system);
        return makeServant(context.testbed(), system);
    };
}

// Registers the five system kinds during static initialisation; the array exists only to hold the
// results.
const bool coordinateSystemServantsRegistered[] = {
    registerKind("CoordinateSystem", systemKind(SystemKind::Plain)),
    registerKind("GeographicalSystem", systemKind(SystemKind::Geographical)),
    registerKind("MapSystem", systemKind(SystemKind::Map)),
    registerKind("SeismicBinGridSystem", systemKind(SystemKind::SeismicBinGrid)),
    registerKind("IJKSystem", systemKind(SystemKind::IJK)),
};

} // namespace

// Appending keeps declaration order, which findSystem and transformsFrom rely on when they answer
// the first match.
void publish(SystemPointer system)
{
    Directory &all = directory();
    std::lock_guard<std::mutex> lock(all.mutex);
    all.systems.push_back(std::move(system));
}

void publish(TransformPointer transform)
{
    Directory &all = directory();
    std::lock_guard<std::mutex> lock(all.mutex);
    all.transforms.push_back(std::move(transform));
}

// A linear search answering the first system with this object name, or nullptr if there is none.
// The shared pointer is copied under the lock, so the caller keeps the data after the lock is
// released, even across a reload.
SystemPointer findSystem(const std::string &object)
{
    Directory &all = directory();
    std::lock_guard<std::mutex> lock(all.mutex);
    for (const SystemPointer &system : all.systems) {
        if (system->object == object)
            return system;
    }
    return nullptr;
}

// Copies the matching pointers under the lock so that callers can iterate without holding the
// mutex.
std::vector<TransformPointer> transformsFrom(const std::string &from)
{
    Directory &all = directory();
    std::lock_guard<std::mutex> lock(all.mutex);
    std::vector<TransformPointer> result;
    for (const TransformPointer &transform : all.transforms) {
        if (transform->from == from)
            result.push_back(transform);
    }
    return result;
}

// The journal shows one of three outcomes: the object name, "nil" for a nil reference, or
// "unknown" for a non-nil one that objectOf cannot name.
std::string noteSystem(Testbed &testbed, const char *role, System_ptr system)
{
    const std::string object = objectOf(testbed, system);
    note(role, object.empty() ? (CORBA::is_nil(system) ? "nil" : "unknown") : object);
    return object;
}

// For example, towards builds "No transform is known from X to a nil system." for a nil target,
// and uses the target's systemName when the directory knows it.
std::string describe(Testbed &testbed, EpCoordinateService::System_ptr system)
{
    if (CORBA::is_nil(system))
        return "a nil system";
    SystemPointer known = findSystem(objectOf(testbed, system));
    return known ? known->systemName : std::string("an unknown system");
}

// Names and discriminators are compared first, so a long 1 and a double 1.0 of the same name
// differ. Doubles are compared exactly. A discriminator outside the three cases is never equal.
bool sameParameter(const EpCoordinateService::Parameter &left, const EpCoordinateService::Parameter &right)
{
    if (std::string(left.name.in()) != right.name.in() || left.value._d() != right.value._d())
        return false;
    switch (left.value._d()) {
    case EpCoordinateService::LONG_TYPE:
        return left.value.longValue() == right.value.longValue();
    case EpCoordinateService::DOUBLE_TYPE:
        return left.value.doubleValue() == right.value.doubleValue();
    case EpCoordinateService::STRING_TYPE:
        return std::string(left.value.stringValue()) == right.value.stringValue();
    }
    return false;
}

// For example, "zone=31". A double uses the stream's default precision of six significant digits,
// so 0.1234567 prints as "zone=0.123457".
std::string text(const EpCoordinateService::Parameter &parameter)
{
    std::ostringstream out;
    out << parameter.name.in() << "=";
    switch (parameter.value._d()) {
    case EpCoordinateService::LONG_TYPE:
        out << parameter.value.longValue();
        break;
    case EpCoordinateService::DOUBLE_TYPE:
        out << parameter.value.doubleValue();
        break;
    case EpCoordinateService::STRING_TYPE:
        out << parameter.value.stringValue();
        break;
    }
    return out.str();
}

// Answers the fallback when context.field finds no value. Otherwise the value must be an array of
// exactly three numbers; two numbers or a text element fail with the same message.
std::array<double, 3> readTriple(const nlohmann::json &entry, const char *field, const std::array<double, 3> &fallback,
                                 FixtureContext &context)
{
    const nlohmann::json *value = context.field(entry, field);
    if (!value)
        return fallback;
    const std::string shape = std::string("'") + field + "' must be three numbers";
    if (!value->is_array() || value->size() != 3)
        context.fail(entry, shape);
    std::array<double, 3> result{};
    for (std::size_t i = 0; i < 3; ++i) {
        if (!(*value)[i].is_number())
            context.fail(entry, shape);
        result[i] = (*value)[i].get<double>();
    }
    return result;
}

// A missing number defaults to 0 and a missing text to empty; anything that is not a JSON object
// fails.
EpCoordinateService::Ellipsoid readEllipsoid(const nlohmann::json &entry, FixtureContext &context)
{
    if (!entry.is_object())
        context.fail(entry, "an ellipsoid must be a JSON object");
    EpCoordinateService::Ellipsoid result;
    result.semiMajorAxis = number(entry, "semiMajorAxis", 0.0, context);
    result.inverseFlattening = number(entry, "inverseFlattening", 0.0, context);
    result.name = context.text(entry, "name").c_str();
    result.comment = context.text(entry, "comment").c_str();
    return result;
}

// All seven values default to 0, the scale s included.
EpCoordinateService::SimilarityMatrix readSimilarityMatrix(const nlohmann::json &entry, FixtureContext &context)
{
    if (!entry.is_object())
        context.fail(entry, "a similarity matrix must be a JSON object");
    EpCoordinateService::SimilarityMatrix result;
    result.dx = number(entry, "dx", 0.0, context);
    result.dy = number(entry, "dy", 0.0, context);
    result.dz = number(entry, "dz", 0.0, context);
    result.rx = number(entry, "rx", 0.0, context);
    result.ry = number(entry, "ry", 0.0, context);
    result.rz = number(entry, "rz", 0.0, context);
    result.s = number(entry, "s", 0.0, context);
    return result;
}

// The other overload has already checked that a non-empty name is published, so the findSystem
// result is never null here. An empty name skips the kind check.
std::string readSystem(const nlohmann::json &entry, const char *field, SystemKind kind, FixtureContext &context)
{
    const std::string object = readSystem(entry, field, context);
    if (!object.empty() && findSystem(object)->kind != kind)
        context.fail(entry, std::string("'") + field + "' must name " + kindName(kind));
    return object;
}

// An empty or missing field gives an empty name, which stands for nil. A non-empty name must
// already be published, so references can only point backwards in the fixture.
std::string readSystem(const nlohmann::json &entry, const char *field, FixtureContext &context)
{
    const std::string object = context.text(entry, field);
    if (!object.empty() && !findSystem(object))
        context.fail(entry, std::string("'") + field + "' must name a system listed before it");
    return object;
}

// Forces the kind so that makeServant builds a bin-grid servant whatever the caller set. The
// system is served before it is published, so findSystem and the factory never find one without a
// servant. Once it is held as SystemPointer, the data is read-only.
EpCoordinateService::SeismicBinGridSystem_ptr serveSeismicBinGridSystem(Testbed &testbed,
                                                                        std::shared_ptr<SystemData> system)
{
    system->kind = SystemKind::SeismicBinGrid;
    SystemPointer published = system;
    testbed.serve(published->object, makeServant(testbed, published));
    publish(published);
    return servedUnchecked<EpCoordinateService::SeismicBinGridSystem>(testbed, published->object);
}

} // namespace coordinate
} // namespace qvl_testbed
