/*
 * Keeps one process-wide directory of the reference-value sets and maps that the fixture declares,
 * keyed by their fixture object names, and turns the parsed fixture records into the IDL
 * structures the servants return. Servant kinds publish their SetData or MapData while the fixture
 * loads. Other servants later read these records through findSet and mapsOf. One mutex guards both
 * tables, and a reload hook empties them, so a reloaded fixture starts with no declarations.
 * readId checks the required id objects, and toAny picks the any's type from the JSON value's
 * type.
 */
#include "ReferenceValueFixture.h"

#include <limits>
#include <map>
#include <mutex>

namespace qvl_testbed {
namespace refvalue {
namespace {

// Records are held as shared_ptr to const, so a servant holding one keeps it alive after a reload
// clears the tables. std::map keeps its keys sorted, which gives mapsOf its order by fixture name.
struct Directory {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const SetData>> sets;
    std::map<std::string, std::shared_ptr<const MapData>> maps;
};

Directory &directory()
{
    // As a function-local static, the directory is built on first use, so static initialisers and
    // registration lambdas that reach it early find it constructed.
    static Directory instance;
    return instance;
}

// The flag is kept only so that the registration runs during static initialisation. Both tables
// empty together under the lock.
const bool directoryClears = Testbed::onReload([] {
    Directory &d = directory();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.sets.clear();
    d.maps.clear();
});

// A value travels in an any of the JSON value's own type; integers within
// the range of an IDL long as a long, larger ones as a long long.
CORBA::Any toAny(const nlohmann::json &value)
{
    CORBA::Any any;
    if (value.is_string()) {
        any <<= value.get<std::string>().c_str();
    } else if (value.is_boolean()) {
        // from_boolean is needed because a plain bool would not select the IDL boolean insertion.
        any <<= CORBA::Any::from_boolean(value.get<bool>());
    } else if (value.is_number_integer()) {
        const long long number = value.get<long long>();
        // This uses the 32-bit range of an IDL long. For example, 5 goes in as a Long, and
        // 3000000000 (above 2147483647) goes in as a LongLong.
        if (number >= std::numeric_limits<CORBA::Long>::min() && number <= std::numeric_limits<CORBA::Long>::max())
            any <<= static_cast<CORBA::Long>(number);
        else
            any <<= static_cast<CORBA::LongLong>(number);
    } else if (value.is_number()) {
        // Only non-integral numbers reach this branch, and they are sent as Double.
        any <<= value.get<CORBA::Double>();
    }
    // A null value matches no branch, so the any keeps its default, empty type.
    return any;
}

} // namespace

bool Id::matches(const EpReferenceValueService::Identification &other) const
{
    // Both parts must match exactly, compared as text against the IDL strings.
    return authority == other.authority_rename_me.in() && name == other.name.in();
}

EpReferenceValueService::Identification Id::idl() const
{
    EpReferenceValueService::Identification result;
    result.authority_rename_me = authority.c_str();
    result.name = name.c_str();
    return result;
}

EpReferenceValueService::ReferenceValue Value::idl() const
{
    EpReferenceValueService::ReferenceValue result;
    result.name = name.c_str();
    result.value = toAny(value);
    result.description = description.c_str();
    result.isProtected = isProtected;
    return result;
}

EpReferenceValueService::ReferenceValueBinding Binding::idl() const
{
    EpReferenceValueService::ReferenceValueBinding result;
    result.sourceName = sourceName.c_str();
    result.targetName = targetName.c_str();
    result.isProtected = isProtected;
    return result;
}

Id readId(const nlohmann::json &entry, const char *field, FixtureContext &context)
{
    // One message covers every failure: a missing field, a non-object, or an empty authority or
    // name.
    const std::string shape = std::string("'") + field + "' must be an object with an 'authority' and a 'name'";
    const nlohmann::json *id = context.field(entry, field);
    if (!id || !id->is_object())
        context.fail(entry, shape);
    Id result{context.text(*id, "authority"), context.text(*id, "name")};
    if (result.authority.empty() || result.name.empty())
        context.fail(entry, shape);
    return result;
}

void publish(std::shared_ptr<const SetData> set)
{
    Directory &d = directory();
    std::lock_guard<std::mutex> lock(d.mutex);
    // Publishing again under the same object name replaces the earlier record.
    d.sets[set->object] = std::move(set);
}

void publish(std::shared_ptr<const MapData> map)
{
    Directory &d = directory();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.maps[map->object] = std::move(map);
}

std::shared_ptr<const SetData> findSet(const std::string &object)
{
    Directory &d = directory();
    std::lock_guard<std::mutex> lock(d.mutex);
    auto found = d.sets.find(object);
    // This returns null when nothing is published as a set under that name, for example an object
    // of another kind.
    return found == d.sets.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<const MapData>> mapsOf(const std::string &object)
{
    Directory &d = directory();
    std::lock_guard<std::mutex> lock(d.mutex);
    std::vector<std::shared_ptr<const MapData>> result;
    // Every map is scanned. A map whose source and target are both `object` is added once.
    for (const auto &map : d.maps) {
        if (map.second->sourceSet == object || map.second->targetSet == object)
            result.push_back(map.second);
    }
    return result;
}

} // namespace refvalue
} // namespace qvl_testbed
