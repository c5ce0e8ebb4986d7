// The coordinate factory and the system collections it hands out.
//
// Kind "CoordinateFactory": an EpCoordinateService::Factory.
//   systems: systems listed before it: what getSystem finds by key, what
//            collections select from and what newSystem answers with
//   commonSystems: [ { "name": ..., "system": a system listed before it } ];
//            the attributes AGD84 to WGS84 answer the entry of their name
//            (nil without one), which must then be a geographical system
//   ellipsoids: [ { "name", "semiMajorAxis", "inverseFlattening", "comment" } ]
//   similarityMatrices: [ { "name", "dx", "dy", "dz", "rx", "ry", "rz", "s" } ]
//   undulations, mapProjections: [ { "name": ..., "object": an object } ]
//   requiredParameters: [ names ] that newSystem must be given
// Every getCommon... operation raises NoSuchNameException, naming itself
// and the name asked for, when its list has no entry of that name.
//
// newSystem does not make systems: it answers the first of `systems` that
// has every parameter of the definition. An empty definition, a missing
// required parameter or a parameter name no system has is a
// BadParametersException listing the missing (with empty text values) and
// the bad parameters; a definition no system matches lists all its
// parameters as bad.
//
// newSeismicBinGridSystem serves a new bin-grid system on the given map
// system, with axes "Inline", "Crossline" and the map system's third axis,
// and the map system's horizontal unit; its key is the name it is served
// under, and getSystem finds it from then on.
// newSeismicBinGridSystemUsing3Points does the same with the grid worked
// out from three corners (see there).
//
// getSystemCollection serves a new collection over `systems`: the systems
// that have every parameter of its context. The collection lives as long
// as the testbed, since the interface has no way to release it.
// getUniqueValues answers the distinct values of the parameter among the
// collection's systems, in their order, and counts the systems that have
// the parameter.
#include "CoordinateServants.h"

#include <EpCoordinateServiceDefaults.hh>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <utility>

namespace qvl_testbed {
namespace coordinate {
namespace {

using EpCoordinateService::Parameter;
using EpCoordinateService::ParameterSeq;

bool hasEvery(const SystemData &system, const std::vector<Parameter> &wanted)
{
    for (const Parameter &parameter : wanted) {
        bool found = false;
        for (const Parameter &own : system.parameters)
            found = found || sameParameter(own, parameter);
        if (!found)
            return false;
    }
    return true;
}

std::vector<Parameter> toVector(const ParameterSeq &parameters)
{
    std::vector<Parameter> result;
    for (CORBA::ULong i = 0; i < parameters.length(); ++i) {
        note("parameter", text(parameters[i]));
        result.push_back(parameters[i]);
    }
    return result;
}

class SystemCollection : public qvl_defaults::EpCoordinateService_SystemCollection {
public:
    SystemCollection(Testbed &testbed, std::vector<SystemPointer> systems, std::vector<Parameter> context)
        : testbed_(testbed), systems_(std::move(systems)), context_(std::move(context))
    {
    }

    ParameterSeq *collectionContext() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return sequenceOf<ParameterSeq>(context_);
    }

    CORBA::Long size() override { return static_cast<CORBA::Long>(selected().size()); }

    // Answers the collection's new size.
    CORBA::Long refineContext(const ParameterSeq &refinement) override
    {
        std::vector<Parameter> added = toVector(refinement);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            context_.insert(context_.end(), added.begin(), added.end());
        }
        return size();
    }

    ParameterSeq *getUniqueValues(const char *parameterName, CORBA::Long &valueCount) override
    {
        note("parameterName", parameterName);
        std::vector<Parameter> values;
        valueCount = 0;
        for (const SystemPointer &system : selected()) {
            for (const Parameter &parameter : system->parameters) {
                if (std::string(parameter.name.in()) != parameterName)
                    continue;
                ++valueCount;
                bool seen = false;
                for (const Parameter &value : values)
                    seen = seen || sameParameter(value, parameter);
                if (!seen)
                    values.push_back(parameter);
            }
        }
        return sequenceOf<ParameterSeq>(values);
    }

    EpCoordinateService::SystemSeq *getSystems() override
    {
        const std::vector<SystemPointer> systems = selected();
        auto result = new EpCoordinateService::SystemSeq;
        result->length(static_cast<CORBA::ULong>(systems.size()));
        for (CORBA::ULong i = 0; i < result->length(); ++i)
            (*result)[i] = servedUnchecked<EpCoordinateService::System>(testbed_, systems[i]->object);
        return result;
    }

private:
    std::vector<SystemPointer> selected()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<SystemPointer> result;
        for (const SystemPointer &system : systems_) {
            if (hasEvery(*system, context_))
                result.push_back(system);
        }
        return result;
    }

    Testbed &testbed_;
    const std::vector<SystemPointer> systems_;
    std::mutex mutex_;
    std::vector<Parameter> context_;
};

// A name and what it stands for, in the order of the fixture.
template <class Value>
using Table = std::vector<std::pair<std::string, Value>>;

template <class Value>
const Value &lookUp(const Table<Value> &table, const char *operation, const char *commonName)
{
    note("commonName", commonName);
    for (const auto &row : table) {
        if (row.first == commonName)
            return row.second;
    }
    throw EpCoordinateService::Factory::NoSuchNameException(operation, commonName);
}

template <class Value>
DosTypes::StringSeq *namesOf(const Table<Value> &table)
{
    std::vector<std::string> texts;
    for (const auto &row : table)
        texts.push_back(row.first);
    return stringSeq(texts);
}

// Numbers the systems that factories make, for their names and identifiers.
std::atomic<unsigned> madeSystems{0};

const char *const geographicalNames[] = {"AGD84", "ED50", "ED87", "ID74", "NAD27", "NAD83", "SAD69", "WGS84"};

class Factory : public qvl_defaults::EpCoordinateService_Factory {
public:
    Factory(const nlohmann::json &entry, FixtureContext &context)
        : testbed_(context.testbed()), object_(context.text(entry, "name"))
    {
        for (const std::string &object : texts(entry, "systems", context, "names")) {
            SystemPointer system = findSystem(object);
            if (!system)
                context.fail(entry, "'systems' must name systems listed before it");
            systems_.push_back(system);
        }
        for (const nlohmann::json &row : rows(entry, "commonSystems", context)) {
            const std::string name = context.text(row, "name");
            const std::string system = context.text(row, "system");
            if (name.empty() || system.empty())
                context.fail(entry, "every common system needs a 'name' and a 'system'");
            SystemPointer known = findSystem(system);
            if (!known)
                context.fail(entry, "the common system " + name + " must be a system listed before it");
            for (const char *geographical : geographicalNames) {
                if (name == geographical && known->kind != SystemKind::Geographical)
                    context.fail(entry, "the common system " + name + " must be geographical");
            }
            commonSystems_.emplace_back(name, system);
        }
        for (const nlohmann::json &row : rows(entry, "ellipsoids", context))
            ellipsoids_.emplace_back(context.text(row, "name"), readNested(entry, "ellipsoids", context, [&] {
                                         return readEllipsoid(row, context);
                                     }));
        for (const nlohmann::json &row : rows(entry, "similarityMatrices", context))
            similarityMatrices_.emplace_back(
                context.text(row, "name"),
                readNested(entry, "similarityMatrices", context, [&] { return readSimilarityMatrix(row, context); }));
        for (const nlohmann::json &row : rows(entry, "undulations", context))
            undulations_.emplace_back(context.text(row, "name"), objectField(entry, row, context));
        for (const nlohmann::json &row : rows(entry, "mapProjections", context))
            mapProjections_.emplace_back(context.text(row, "name"), objectField(entry, row, context));
        required_ = texts(entry, "requiredParameters", context, "names");
    }

    EpCoordinateService::GeographicalSystem_ptr AGD84() override { return geographical("AGD84"); }
    EpCoordinateService::GeographicalSystem_ptr ED50() override { return geographical("ED50"); }
    EpCoordinateService::GeographicalSystem_ptr ED87() override { return geographical("ED87"); }
    EpCoordinateService::GeographicalSystem_ptr ID74() override { return geographical("ID74"); }
    EpCoordinateService::GeographicalSystem_ptr NAD27() override { return geographical("NAD27"); }
    EpCoordinateService::GeographicalSystem_ptr NAD83() override { return geographical("NAD83"); }
    EpCoordinateService::GeographicalSystem_ptr SAD69() override { return geographical("SAD69"); }
    EpCoordinateService::GeographicalSystem_ptr WGS84() override { return geographical("WGS84"); }

    EpCoordinateService::System_ptr getCommonSystem(const char *commonName) override
    {
        return servedUnchecked<EpCoordinateService::System>(testbed_,
                                                            lookUp(commonSystems_, "getCommonSystem", commonName));
    }

    DosTypes::StringSeq *getCommonSystemNames() override { return namesOf(commonSystems_); }

    EpCoordinateService::System_ptr getSystem(const char *systemKey) override
    {
        note("systemKey", systemKey);
        for (const SystemPointer &system : systems()) {
            if (system->key == systemKey)
                return servedUnchecked<EpCoordinateService::System>(testbed_, system->object);
        }
        throw EpCoordinateService::Factory::BadKeyException(systemKey);
    }

    // Every parameter name of the factory's systems, in their order.
    EpCoordinateService::ParameterNameSeq *getAllParameterNames() override
    {
        const std::vector<std::string> known = parameterNames();
        auto result = new EpCoordinateService::ParameterNameSeq;
        result->length(static_cast<CORBA::ULong>(known.size()));
        for (CORBA::ULong i = 0; i < result->length(); ++i)
            (*result)[i] = known[i].c_str();
        return result;
    }

    EpCoordinateService::SystemCollection_ptr getSystemCollection(const ParameterSeq &selection) override
    {
        const std::string object = object_ + "/collection/" + std::to_string(++collections_);
        testbed_.serve(object, new SystemCollection(testbed_, systems(), toVector(selection)));
        return testbed_.referenceAs<EpCoordinateService::SystemCollection>(object);
    }

    EpCoordinateService::Ellipsoid *getCommonEllipsoid(const char *commonName) override
    {
        return new EpCoordinateService::Ellipsoid(lookUp(ellipsoids_, "getCommonEllipsoid", commonName));
    }

    DosTypes::StringSeq *getCommonEllipsoidNames() override { return namesOf(ellipsoids_); }

    DosTypes::StringSeq *getCommonMapProjectionNames() override { return namesOf(mapProjections_); }

    EpCoordinateService::System_ptr newSystem(const ParameterSeq &definition) override
    {
        const std::vector<Parameter> given = toVector(definition);
        ParameterSeq missing;
        ParameterSeq bad;
        for (const std::string &name : required_) {
            bool found = false;
            for (const Parameter &parameter : given)
                found = found || name == parameter.name.in();
            if (!found) {
                Parameter absent;
                absent.name = name.c_str();
                absent.value.stringValue("");
                append(missing, absent);
            }
        }
        const std::vector<std::string> known = parameterNames();
        for (const Parameter &parameter : given) {
            if (std::find(known.begin(), known.end(), parameter.name.in()) == known.end())
                append(bad, parameter);
        }
        if (given.empty() || missing.length() != 0 || bad.length() != 0)
            throw EpCoordinateService::Factory::BadParametersException(missing, bad);

        for (const SystemPointer &system : systems()) {
            if (hasEvery(*system, given))
                return servedUnchecked<EpCoordinateService::System>(testbed_, system->object);
        }
        throw EpCoordinateService::Factory::BadParametersException(missing, definition);
    }

    // No exception is declared: what the server cannot use is a bad
    // parameter of the request.
    EpCoordinateService::SeismicBinGridSystem_ptr newSeismicBinGridSystem(
        CORBA::Double binDeltaX, CORBA::Double binDeltaY, CORBA::Double binFirstX, CORBA::Double binFirstY,
        CORBA::Double binIncX, CORBA::Double binIncY, CORBA::Double binEst0, CORBA::Double binNrt0,
        CORBA::Double binHgt0, CORBA::Double binAzimuth, EpUnitOfMeasureService::Unit_ptr binVerticalUnit,
        CORBA::Boolean binZPositiveUp, EpCoordinateService::MapSystem_ptr mapReference, const char *text) override
    {
        return makeBinGridSystem(BinGrid{binDeltaX, binDeltaY, binFirstX, binFirstY, binIncX, binIncY, binEst0, binNrt0,
                                         binHgt0, binAzimuth, binZPositiveUp != 0},
                                 binVerticalUnit, mapReference, text);
    }

    // The grid from three corners: p1, p2, p3 are their (inline, crossline)
    // annotations and p4, p5, p6 their map positions; p2 lies n1 bins from
    // p1 along the inlines, p3 n2 bins from it along the crosslines; v1 is
    // the datum height. The azimuth is that of p4 to p5, in degrees
    // clockwise from the map's y axis.
    EpCoordinateService::SeismicBinGridSystem_ptr newSeismicBinGridSystemUsing3Points(
        const EpTypes::Point2d &p1, const EpTypes::Point2d &p2, const EpTypes::Point2d &p3, const EpTypes::Point2d &p4,
        const EpTypes::Point2d &p5, const EpTypes::Point2d &p6, CORBA::Long n1, CORBA::Long n2, CORBA::Double v1,
        EpUnitOfMeasureService::Unit_ptr binVerticalUnit, CORBA::Boolean binZPositiveUp,
        EpCoordinateService::MapSystem_ptr mapReference, const char *text) override
    {
        const EpTypes::Point2d *points[] = {&p1, &p2, &p3, &p4, &p5, &p6};
        for (int i = 0; i < 6; ++i)
            note("p" + std::to_string(i + 1), numberText(points[i]->x) + " " + numberText(points[i]->y));
        note("n1", std::to_string(n1));
        note("n2", std::to_string(n2));
        note("v1", numberText(v1));
        if (n1 <= 0 || n2 <= 0)
            throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);

        BinGrid grid;
        grid.firstX = p1.x;
        grid.firstY = p1.y;
        grid.incX = (p2.x - p1.x) / n1;
        grid.incY = (p3.y - p1.y) / n2;
        grid.est0 = p4.x;
        grid.nrt0 = p4.y;
        grid.hgt0 = v1;
        grid.deltaX = std::hypot(p5.x - p4.x, p5.y - p4.y) / n1;
        grid.deltaY = std::hypot(p6.x - p4.x, p6.y - p4.y) / n2;
        grid.azimuth = std::atan2(p5.x - p4.x, p5.y - p4.y) * 180.0 / std::acos(-1.0);
        grid.zPositiveUp = binZPositiveUp != 0;
        return makeBinGridSystem(grid, binVerticalUnit, mapReference, text);
    }

    EpCoordinateService::SimilarityMatrix getCommonSimilarityMatrix(const char *commonName) override
    {
        return lookUp(similarityMatrices_, "getCommonSimilarityMatrix", commonName);
    }

    DosTypes::StringSeq *getCommonSimilarityMatrixNames() override { return namesOf(similarityMatrices_); }

    EpCoordinateService::Undulation_ptr getCommonUndulation(const char *commonName) override
    {
        return testbed_.referenceAs<EpCoordinateService::Undulation>(
            lookUp(undulations_, "getCommonUndulation", commonName));
    }

    DosTypes::StringSeq *getCommonUndulationNames() override { return namesOf(undulations_); }

    EpCoordinateService::MapProjection_ptr getCommonMapProjection(const char *commonName) override
    {
        return testbed_.referenceAs<EpCoordinateService::MapProjection>(
            lookUp(mapProjections_, "getCommonMapProjection", commonName));
    }

private:
    // A new bin-grid system on the map system `mapReference`, served under
    // a name of its own that is also its key.
    EpCoordinateService::SeismicBinGridSystem_ptr makeBinGridSystem(const BinGrid &grid,
                                                                    EpUnitOfMeasureService::Unit_ptr binVerticalUnit,
                                                                    EpCoordinateService::MapSystem_ptr mapReference,
                                                                    const char *text)
    {
        note("text", text);
        const std::string map = objectOf(testbed_, mapReference);
        note("mapReference", map.empty() ? "unknown" : map);
        SystemPointer mapSystem = findSystem(map);
        if (!mapSystem || mapSystem->kind != SystemKind::Map)
            throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
        const std::string verticalUnit = objectOf(testbed_, binVerticalUnit);
        if (verticalUnit.empty() && !CORBA::is_nil(binVerticalUnit))
            throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);

        const unsigned number = ++madeSystems;
        auto system = std::make_shared<SystemData>();
        system->object = object_ + "/binGrid/" + std::to_string(number);
        system->id.assign(16, 0);
        system->id[0] = 0xb1;
        system->id[1] = 0x9d;
        for (int i = 0; i < 4; ++i)
            system->id[15 - i] = static_cast<unsigned char>(number >> (8 * i));
        system->systemName = text;
        system->key = system->object;
        system->labels = {"Inline", "Crossline", mapSystem->labels[2]};
        system->types = {"", "", mapSystem->types[2]};
        system->units = {"", "", verticalUnit};
        system->reference = map;
        system->horizontalUnit = mapSystem->horizontalUnit;
        system->verticalUnit = verticalUnit;
        system->grid = grid;
        EpCoordinateService::SeismicBinGridSystem_var result = serveSeismicBinGridSystem(testbed_, system);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            created_.push_back(system);
        }
        return result._retn();
    }

    static std::string numberText(double value)
    {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.9g", value);
        return buffer;
    }

    static const nlohmann::json &rows(const nlohmann::json &entry, const char *field, FixtureContext &context)
    {
        const nlohmann::json &value = array(entry, field, context);
        for (const nlohmann::json &row : value) {
            if (!row.is_object() || !row.contains("name"))
                context.fail(entry, std::string("every entry of '") + field + "' needs a 'name'");
        }
        return value;
    }

    // The row's "object", checked once the fixture is served; the
    // factory's entry is the one that refers to it.
    static std::string objectField(const nlohmann::json &entry, const nlohmann::json &row, FixtureContext &context)
    {
        nlohmann::json named = row;
        named["name"] = entry["name"];
        const std::string object = context.reference(named, "object");
        if (object.empty())
            context.fail(entry, "every common undulation and map projection needs an 'object'");
        return object;
    }

    static void append(ParameterSeq &sequence, const Parameter &parameter)
    {
        sequence.length(sequence.length() + 1);
        sequence[sequence.length() - 1] = parameter;
    }

    std::vector<SystemPointer> systems()
    {
        std::vector<SystemPointer> result = systems_;
        std::lock_guard<std::mutex> lock(mutex_);
        result.insert(result.end(), created_.begin(), created_.end());
        return result;
    }

    std::vector<std::string> parameterNames()
    {
        std::vector<std::string> result;
        for (const SystemPointer &system : systems()) {
            for (const Parameter &parameter : system->parameters) {
                if (std::find(result.begin(), result.end(), parameter.name.in()) == result.end())
                    result.push_back(parameter.name.in());
            }
        }
        return result;
    }

    EpCoordinateService::GeographicalSystem_ptr geographical(const char *name)
    {
        for (const auto &row : commonSystems_) {
            if (row.first == name)
                return servedUnchecked<EpCoordinateService::GeographicalSystem>(testbed_, row.second);
        }
        return EpCoordinateService::GeographicalSystem::_nil();
    }

    Testbed &testbed_;
    const std::string object_;
    std::vector<SystemPointer> systems_;
    Table<std::string> commonSystems_;
    Table<EpCoordinateService::Ellipsoid> ellipsoids_;
    Table<EpCoordinateService::SimilarityMatrix> similarityMatrices_;
    Table<std::string> undulations_;
    Table<std::string> mapProjections_;
    std::vector<std::string> required_;
    std::atomic<unsigned> collections_{0};
    std::mutex mutex_;
    std::vector<SystemPointer> created_;
};

const bool coordinateFactoryServantRegistered = registerKind<Factory>("CoordinateFactory");

} // namespace
} // namespace coordinate
} // namespace qvl_testbed
