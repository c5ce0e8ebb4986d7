// Kind "ReferenceValueSet": an EpReferenceValueService::ReferenceValueSet.
//   id: { "authority": ..., "name": ... }
//   description, lastModifyDate: texts
//   isProtected, isExtensible: booleans (false if missing)
//   service: the ReferenceValueService object (nil if missing)
//   values: [ { "name", "value", "description", "isProtected" } ], where a
//     value is a JSON string, integer, number or boolean (sent in an any of
//     that type) or null (an empty any)
//   defaultValue: the name of one of the values (none if missing)
// Its maps are the ReferenceValueMap objects that name it as their source
// or target set.
#include "ReferenceValueFixture.h"

#include <EpReferenceValueServiceDefaults.hh>

#include <set>

namespace qvl_testbed {
namespace {

namespace RV = EpReferenceValueService;
using refvalue::MapData;
using refvalue::SetData;
using refvalue::Value;

// A value is a JSON string, integer, number, boolean or null.
nlohmann::json heldValue(const nlohmann::json &entry, const nlohmann::json &item, const char *field,
                         FixtureContext &context)
{
    // A missing field reads as null, the same as an explicit null. An object or array fails the
    // whole fixture entry. Any other JSON value is returned exactly as written.
    auto held = item.find(field);
    if (held == item.end())
        return nullptr;
    if (held->is_object() || held->is_array())
        context.fail(entry, "value '" + context.text(item, "name") + "' must be a string, a number, a boolean or null");
    return *held;
}

// readFields applies these in order. "id" goes through refvalue::readId and "service" is read as
// an object name. Each element of "values" becomes a Value record, and an element that is not a
// JSON object fails with the message given here. A value without a name fails too, but two values
// sharing a name are only caught later, in readSet.
const Fields<SetData> setFields = {
    field("name", &SetData::object),
    field("id", &SetData::id, refvalue::readId),
    field("description", &SetData::description),
    field("lastModifyDate", &SetData::lastModifyDate),
    objectName("service", &SetData::service),
    field("isProtected", &SetData::isProtected),
    field("isExtensible", &SetData::isExtensible),
    records("values", &SetData::values, "every value must be a JSON object",
            Fields<Value>{
                field("name", &Value::name).required("every value needs a name of its own"),
                field("value", &Value::value, heldValue),
                field("description", &Value::description),
                field("isProtected", &Value::isProtected),
            }),
    field("defaultValue", &SetData::defaultValue),
};

std::shared_ptr<const SetData> readSet(const nlohmann::json &entry, FixtureContext &context)
{
    auto set = std::make_shared<SetData>(readFields(entry, context, setFields));
    // Set insertion catches repeated names. If the values are named "low", "high", "low", the
    // third insert returns false and the entry fails.
    std::set<std::string> names;
    for (const Value &value : set->values) {
        if (!names.insert(value.name).second)
            context.fail(entry, "every value needs a name of its own");
    }
    // An empty defaultValue means the set has none. Otherwise it must equal some value's name:
    // with values "low" and "high", a defaultValue of "mid" fails the entry.
    if (!set->defaultValue.empty()) {
        bool known = false;
        for (const Value &value : set->values)
            known = known || value.name == set->defaultValue;
        if (!known)
            context.fail(entry, "'defaultValue' must name one of the values");
    }
    return set;
}

class ReferenceValueSet : public qvl_defaults::EpReferenceValueService_ReferenceValueSet {
public:
    ReferenceValueSet(Testbed &testbed, std::shared_ptr<const SetData> data) : testbed_(testbed), data_(std::move(data))
    {
    }

    CORBA::Boolean isProtected() override { return data_->isProtected; }
    CORBA::Boolean isExtensible() override { return data_->isExtensible; }
    char *lastModifyDate() override { return CORBA::string_dup(data_->lastModifyDate.c_str()); }
    char *description() override { return CORBA::string_dup(data_->description.c_str()); }
    CORBA::ULong count() override { return static_cast<CORBA::ULong>(data_->values.size()); }
    // The returned Identification is newly allocated, and under the CORBA mapping the caller takes
    // ownership of it.
    RV::Identification *id() override { return new RV::Identification(data_->id.idl()); }

    RV::ReferenceValueService_ptr service() override
    {
        return served<RV::ReferenceValueService>(testbed_, data_->service);
    }

    RV::ReferenceValueMap_ptr getMap(const RV::Identification &mapId) override
    {
        // Both parts of the identification are written to the journal before validation, so a
        // rejected call still shows what was asked.
        note("authority", mapId.authority_rename_me.in());
        note("name", mapId.name.in());
        // Only the first character is tested, so an empty authority or an empty name is rejected
        // before any search.
        if (!*mapId.authority_rename_me.in() || !*mapId.name.in())
            throw EpTypes::BadArgumentsException("A map identification needs an authority and a name.");
        // Only maps that name this set as source or target are searched. The first one whose id
        // matches is returned.
        for (const auto &map : refvalue::mapsOf(data_->object)) {
            if (map->id.matches(mapId))
                return testbed_.referenceAs<RV::ReferenceValueMap>(map->object);
        }
        throw RV::NotFoundException(("The set " + data_->id.text() + " has no map " + mapId.authority_rename_me.in() +
                                     "/" + mapId.name.in() + ".")
                                        .c_str());
    }

    // Role::Any keeps every map mapsOf returns, whichever side names this set.
    RV::ReferenceValueMapSeq *getMaps() override { return references(refvalue::mapsOf(data_->object), Role::Any); }

    void getAllMaps(RV::ReferenceValueMapSeq_out asSource, RV::ReferenceValueMapSeq_out asTarget) override
    {
        // Both lists are filtered from this one vector. A map whose source and target are both
        // this set appears in both.
        const auto maps = refvalue::mapsOf(data_->object);
        // The sources are held in a _var until the targets are built. If building the targets
        // throws, the source sequence is freed instead of being left behind.
        RV::ReferenceValueMapSeq_var sources = references(maps, Role::Source);
        asTarget = references(maps, Role::Target);
        asSource = sources._retn();
    }

    void getAllValues(CORBA::Long howMany, RV::ReferenceValueSeq_out values,
                      RV::ReferenceValueIterator_out rest) override
    {
        note("howMany", std::to_string(howMany));
        std::vector<Value> first;
        std::vector<Value> others;
        // refvalue::split divides the values between the sequence answered now and the rest handed
        // to the iterator.
        refvalue::split(data_->values, howMany, first, others);
        RV::ReferenceValueSeq_var result = new RV::ReferenceValueSeq;
        result->length(static_cast<CORBA::ULong>(first.size()));
        for (CORBA::ULong i = 0; i < result->length(); ++i)
            result[i] = first[i].idl();
        // The remaining values are moved into the iterator. Its label is the set's id text
        // followed by " values".
        rest = refvalue::serveValueIterator(std::move(others), data_->id.text() + " values");
        values = result._retn();
    }

    RV::ReferenceValue *getValue(const char *valueName) override
    {
        note("valueName", valueName);
        // This is a linear search on the name. readSet has already rejected duplicate names, so at
        // most one value can match.
        for (const Value &value : data_->values) {
            if (value.name == valueName)
                return new RV::ReferenceValue(value.idl());
        }
        throw RV::NotFoundException(("The set " + data_->id.text() + " has no value '" + valueName + "'.").c_str());
    }

    RV::ReferenceValue *getDefaultValue() override
    {
        // The same search is made with defaultValue. When no value carries that name, the call
        // ends in NotFoundException.
        for (const Value &value : data_->values) {
            if (value.name == data_->defaultValue)
                return new RV::ReferenceValue(value.idl());
        }
        throw RV::NotFoundException(("The set " + data_->id.text() + " has no default value.").c_str());
    }

private:
    enum class Role { Any, Source, Target };

    // The sequence grows by one per kept map. Source keeps maps whose sourceSet is this set's
    // object name, Target keeps maps whose targetSet is, and Any keeps all of them.
    RV::ReferenceValueMapSeq *references(const std::vector<std::shared_ptr<const MapData>> &maps, Role role) const
    {
        RV::ReferenceValueMapSeq_var result = new RV::ReferenceValueMapSeq;
        for (const auto &map : maps) {
            if ((role == Role::Source && map->sourceSet != data_->object) ||
                (role == Role::Target && map->targetSet != data_->object))
                continue;
            const CORBA::ULong at = result->length();
            result->length(at + 1);
            result[at] = testbed_.referenceAs<RV::ReferenceValueMap>(map->object);
        }
        return result._retn();
    }

    Testbed &testbed_;
    // The data is const and is never changed after construction, so every getter reads it without
    // a lock.
    const std::shared_ptr<const SetData> data_;
};

// The kind is registered during static initialisation. Each fixture entry is read and checked,
// then published through refvalue, and only then is the servant built over the same shared data.
const bool referenceValueSetServantRegistered =
    registerKind("ReferenceValueSet", [](const nlohmann::json &entry, FixtureContext &context) {
        std::shared_ptr<const SetData> data = readSet(entry, context);
        refvalue::publish(data);
        return new ReferenceValueSet(context.testbed(), data);
    });

} // namespace
} // namespace qvl_testbed
