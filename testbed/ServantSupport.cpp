/*
 * Builds CORBA sequences from vectors, maps references back to fixture names, reads fixture tables
 * and values (factories, data keys, points, dates, unit preferences), and activates and ends the
 * objects servants hand out. The tables are filled once from fixture JSON and then answer
 * requests, recording through note what the journal should show. Unit preferences hold names until
 * first use and resolve them through the testbed, and a set replaces them outright. A transient
 * object keeps its POA and object id under its own mutex from activation until end takes the id
 * out, so only one end can deactivate it. Labels are numbered from one counter shared by the whole
 * process.
 */
#include "ServantSupport.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>

namespace qvl_testbed {
namespace {

// Atomic so that concurrent servants never get the same number; transientLabel pre-increments it,
// so the first label ends in 1.
std::atomic<unsigned long> transientNumber{0};

// The thirteen members of UnitPreferences, in their order.
const char *const unitMembers[] = {
    "timeUnit", "horizontalDistanceUnit", "verticalDistanceUnit", "areaUnit",        "densityUnit",  "frequencyUnit",
    "massUnit", "porosityUnit",           "pressureUnit",         "temperatureUnit", "velocityUnit", "volumeUnit",
    "angleUnit"};

// Index i here pairs with unitMembers[i]. A const argument gives pointers to const, so record can
// read through the same table that get writes through.
template <class Preferences>
auto unitSlots(Preferences &units) -> std::array<decltype(&units.timeUnit), 13>
{
    return {&units.timeUnit,
            &units.horizontalDistanceUnit,
            &units.verticalDistanceUnit,
            &units.areaUnit,
            &units.densityUnit,
            &units.frequencyUnit,
            &units.massUnit,
            &units.porosityUnit,
            &units.pressureUnit,
            &units.temperatureUnit,
            &units.velocityUnit,
            &units.volumeUnit,
            &units.angleUnit};
}

EpTypes::Date readDate(const nlohmann::json &entry, const FixtureContext &context)
{
    // The limits passed are those of CORBA::ULong, so the cast below cannot wrap for a value
    // inside them.
    const auto part = [&](const char *field) {
        return static_cast<CORBA::ULong>(context.integer(entry, field, 0, 0, 4294967295ll));
    };
    EpTypes::Date d;
    d.year = part("year");
    d.month = part("month");
    d.day = part("day");
    d.hour = part("hour");
    d.minute = part("minute");
    d.second = part("second");
    d.timezone = context.text(entry, "timezone").c_str();
    return d;
}

// The buffer fits six ten-digit values with separators. The zone is left off an all-zero date, so
// Dates::none() reads "0000-00-00 00:00:00" whatever its timezone holds.
std::string dateText(const EpTypes::Date &d)
{
    char stamp[80];
    std::snprintf(stamp, sizeof stamp, "%04lu-%02lu-%02lu %02lu:%02lu:%02lu", static_cast<unsigned long>(d.year),
                  static_cast<unsigned long>(d.month), static_cast<unsigned long>(d.day),
                  static_cast<unsigned long>(d.hour), static_cast<unsigned long>(d.minute),
                  static_cast<unsigned long>(d.second));
    std::string text = stamp;
    if (*d.timezone.in() != '\0' && text != "0000-00-00 00:00:00")
        text += std::string(" ") + d.timezone.in();
    return text;
}

Dates both(const EpTypes::Date &date)
{
    Dates dates;
    // The text is formatted once and shared by both dates.
    dates.creation = dates.lastModified = date;
    dates.creationText = dates.lastModifiedText = dateText(date);
    return dates;
}

} // namespace

// ---- Sequences ----

DosTypes::StringSeq *stringSeq(const std::vector<std::string> &values)
{
    // The caller owns the new sequence. The length is set before the loop, so every index is in
    // bounds.
    auto result = new DosTypes::StringSeq;
    result->length(static_cast<CORBA::ULong>(values.size()));
    for (CORBA::ULong i = 0; i < result->length(); ++i)
        (*result)[i] = values[i].c_str();
    return result;
}

// An empty sequence gives the empty text, and one name gives that name with no comma.
std::string joined(const DosTypes::StringSeq &names)
{
    std::string text;
    for (CORBA::ULong i = 0; i < names.length(); ++i)
        text += (i == 0 ? "" : ",") + std::string(names[i].in());
    return text;
}

DosTypes::UUID_slice *uuid(const std::vector<unsigned char> &bytes)
{
    // The bytes are copied in order into a newly allocated UUID that the caller must free.
    DosTypes::UUID_slice *id = DosTypes::UUID_alloc();
    std::copy(bytes.begin(), bytes.end(), id);
    return id;
}

// ---- References ----

std::string objectOf(Testbed &testbed, CORBA::Object_ptr reference)
{
    // Nil returns before any comparison.
    if (CORBA::is_nil(reference))
        return std::string();
    // Scans every served name in turn and returns the first whose reference is equivalent.
    for (const std::string &name : testbed.names()) {
        CORBA::Object_var candidate = testbed.reference(name);
        if (candidate->_is_equivalent(reference))
            return name;
    }
    return std::string();
}

std::string describe(Testbed &testbed, CORBA::Object_ptr reference)
{
    if (CORBA::is_nil(reference))
        return "nil";
    const std::string name = objectOf(testbed, reference);
    return name.empty() ? "other" : name;
}

PortableServer::POA_ptr rootPoa(Testbed &testbed)
{
    CORBA::Object_var object = testbed.orb()->resolve_initial_references("RootPOA");
    return PortableServer::POA::_narrow(object.in());
}

// ---- Tables of the fixture ----

FactoryTable::FactoryTable(const nlohmann::json &entry, FixtureContext &context)
{
    // Pairs of a JSON field and the key kind it becomes; the order of this table fixes the order
    // of components.
    const char *const fields[][2] = {
        {"store", "store name"}, {"factoryType", "factory type"}, {"interface", "factory interface"}};
    for (const nlohmann::json &factory : array(entry, "factories", context)) {
        if (!factory.is_object())
            context.fail(entry, "every factory must be a JSON object");
        Entry row;
        for (const auto &field : fields) {
            std::string id = context.text(factory, field[0]);
            // An empty text adds no component, so an entry giving only store and interface has a
            // two-component key.
            if (!id.empty())
                row.key.emplace_back(id, field[1]);
        }
        row.objects = context.references(factory, "objects");
        entries_.push_back(std::move(row));
    }
}

CosLifeCycle::Factories *FactoryTable::find(Testbed &testbed, const CosLifeCycle::Key &key) const
{
    std::vector<Component> asked;
    for (CORBA::ULong i = 0; i < key.length(); ++i) {
        asked.emplace_back(key[i].id.in(), key[i].kind.in());
        // Each component is recorded before matching, so the journal shows the key even when
        // NoFactory follows.
        note(asked.back().second, asked.back().first);
    }
    for (const Entry &row : entries_) {
        // Components must match in number, order, id and kind; the first matching entry wins.
        if (row.key != asked)
            continue;
        // The _var frees the sequence if a lookup throws before _retn hands it over.
        CosLifeCycle::Factories_var factories = new CosLifeCycle::Factories;
        factories->length(static_cast<CORBA::ULong>(row.objects.size()));
        for (CORBA::ULong i = 0; i < factories->length(); ++i)
            factories[i] = testbed.reference(row.objects[i]);
        return factories._retn();
    }
    throw CosLifeCycle::NoFactory(key);
}

void KeyTable::read(const nlohmann::json &entry, FixtureContext &context)
{
    const nlohmann::json *keys = context.field(entry, "keys");
    // A missing field leaves the table as it was.
    if (!keys)
        return;
    if (!keys->is_object())
        context.fail(entry, "'keys' must map key texts to object names");
    for (auto key = keys->begin(); key != keys->end(); ++key)
        keys_[key.key()] = context.reference(*keys, key.key().c_str());
}

CORBA::Object_ptr KeyTable::convert(Testbed &testbed, const char *key, EpTypes::KeyConversionError &why) const
{
    // Only an exact match of the whole text counts.
    auto known = keys_.find(key);
    if (known != keys_.end())
        return testbed.reference(known->second);
    why.type = EpTypes::KEY_INVALID_FORMAT;
    why.reason = reason_.c_str();
    why.detail = detail_.c_str();
    why.key = key;
    return CORBA::Object::_nil();
}

CORBA::Object_ptr KeyTable::toObject(Testbed &testbed, const char *key) const
{
    EpTypes::KeyConversionError why;
    CORBA::Object_var object = convert(testbed, key, why);
    if (CORBA::is_nil(object.in()))
        throw EpTypes::KeyConversionException(why);
    return object._retn();
}

DosTypes::ObjectSeq *KeyTable::toObjects(Testbed &testbed, const DosTypes::StringSeq &keys,
                                         EpTypes::KeyConversionErrorSeq_out errors) const
{
    // Both sequences grow one item at a time. Good keys are packed, so keys "a", "x", "b" with "x"
    // unknown give the objects of a and b and one error for x.
    DosTypes::ObjectSeq_var objects = new DosTypes::ObjectSeq;
    EpTypes::KeyConversionErrorSeq_var failed = new EpTypes::KeyConversionErrorSeq;
    for (CORBA::ULong i = 0; i < keys.length(); ++i) {
        EpTypes::KeyConversionError why;
        CORBA::Object_var object = convert(testbed, keys[i].in(), why);
        if (CORBA::is_nil(object.in())) {
            const CORBA::ULong n = failed->length();
            failed->length(n + 1);
            failed[n] = why;
        } else {
            const CORBA::ULong n = objects->length();
            objects->length(n + 1);
            objects[n] = object._retn();
        }
    }
    // errors is set only after the loop.
    errors = failed._retn();
    return objects._retn();
}

// ---- Values of project sets and sessions ----

EpTypes::Point point(const nlohmann::json &entry, const char *field, const FixtureContext &context, bool required)
{
    const nlohmann::json *value = context.field(entry, field);
    // Only a missing optional point becomes the origin; a missing required one fails below.
    if (!value && !required)
        return EpTypes::Point{0.0, 0.0, 0.0};
    // The value must be an array of exactly three numbers.
    if (!value || !value->is_array() || value->size() != 3 || !(*value)[0].is_number() || !(*value)[1].is_number() ||
        !(*value)[2].is_number())
        context.fail(entry, std::string("'") + field + "' must be [x, y, z]");
    return EpTypes::Point{(*value)[0].get<double>(), (*value)[1].get<double>(), (*value)[2].get<double>()};
}

EpTypes::Point requiredPoint(const nlohmann::json &entry, const char *field, const FixtureContext &context)
{
    return point(entry, field, context, true);
}

EpProject::ProjectIdentifierSeq projectIdentifiers(const nlohmann::json &entry, const char *field,
                                                   const FixtureContext &context)
{
    const nlohmann::json &list = array(entry, field, context);
    EpProject::ProjectIdentifierSeq result;
    // One identifier per array element, each from its three text fields.
    result.length(static_cast<CORBA::ULong>(list.size()));
    for (CORBA::ULong i = 0; i < result.length(); ++i) {
        result[i].dataStoreType = context.text(list[i], "dataStoreType").c_str();
        result[i].dataStoreInstallationName = context.text(list[i], "dataStoreInstallationName").c_str();
        result[i].projectName = context.text(list[i], "projectName").c_str();
    }
    return result;
}

std::vector<unsigned char> optionalId(const nlohmann::json &entry, const char *field, const FixtureContext &context)
{
    // A missing field gives 16 zero bytes; a present one must yield 16 bytes through
    // context.bytes.
    if (!entry.contains(field))
        return std::vector<unsigned char>(16, 0);
    return context.bytes(entry, field, 16);
}

Dates Dates::read(const nlohmann::json &entry, const FixtureContext &context)
{
    Dates dates;
    dates.creation = readDate(member(entry, "creationDate", context), context);
    dates.lastModified = readDate(member(entry, "lastModifiedDate", context), context);
    // The texts fall back to the formatted dates when the fixture gives none.
    dates.creationText = context.text(entry, "creationDateText", dateText(dates.creation));
    dates.lastModifiedText = context.text(entry, "lastModifiedDateText", dateText(dates.lastModified));
    return dates;
}

Dates Dates::now()
{
    EpTypes::Date d;
    const std::time_t clock = std::time(nullptr);
    std::tm utc{};
    // gmtime_r gives years counted from 1900 and months from 0, hence the additions.
    gmtime_r(&clock, &utc);
    d.year = static_cast<CORBA::ULong>(utc.tm_year + 1900);
    d.month = static_cast<CORBA::ULong>(utc.tm_mon + 1);
    d.day = static_cast<CORBA::ULong>(utc.tm_mday);
    d.hour = static_cast<CORBA::ULong>(utc.tm_hour);
    d.minute = static_cast<CORBA::ULong>(utc.tm_min);
    // tm_sec may reach 60 on a leap second; it is held to 59.
    d.second = static_cast<CORBA::ULong>(std::min(utc.tm_sec, 59));
    d.timezone = "UTC";
    return both(d);
}

Dates Dates::none()
{
    EpTypes::Date d;
    d.year = d.month = d.day = 0;
    d.hour = d.minute = d.second = 0;
    return both(d);
}

LazyUnitPreferences::LazyUnitPreferences(const nlohmann::json &entry, FixtureContext &context)
{
    const nlohmann::json &units = member(entry, "preferredUnits", context);
    // objects_ has thirteen slots, one per name of unitMembers, in the same order.
    for (std::size_t i = 0; i < objects_.size(); ++i)
        objects_[i] = context.reference(units, unitMembers[i]);
}

const EpUnitOfMeasureService::UnitPreferences &LazyUnitPreferences::get(Testbed &testbed)
{
    // The first call resolves the named units; empty names leave their members at the default of
    // value_. Later calls return the cached value.
    if (!resolved_) {
        const auto slots = unitSlots(value_);
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            if (!objects_[i].empty())
                *slots[i] = testbed.referenceAs<EpUnitOfMeasureService::Unit>(objects_[i]);
        }
        resolved_ = true;
    }
    return value_;
}

void LazyUnitPreferences::set(const EpUnitOfMeasureService::UnitPreferences &units)
{
    value_ = units;
    // Marking it resolved keeps a later get from overwriting the value with the fixture's units.
    resolved_ = true;
}

void LazyUnitPreferences::record(Testbed &testbed, const EpUnitOfMeasureService::UnitPreferences &units)
{
    const auto slots = unitSlots(units);
    // Each member is noted under its name as describe shows it, "nil" for a nil unit.
    for (std::size_t i = 0; i < slots.size(); ++i)
        note(unitMembers[i], describe(testbed, slots[i]->in()));
}

// ---- Objects that servants hand out ----

void TransientObject::noteLabel() const
{
    note(role_, label_);
}

CORBA::Object_ptr TransientObject::activate(PortableServer::ServantBase &servant)
{
    PortableServer::POA_var poa = servant._default_POA();
    // The servant is activated on its default POA; the POA and id are stored under the lock so end
    // sees both together.
    PortableServer::ObjectId_var id = poa->activate_object(&servant);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        poa_ = PortableServer::POA::_duplicate(poa.in());
        id_.reset(new PortableServer::ObjectId(id.in()));
    }
    return poa->id_to_reference(id.in());
}

void TransientObject::end()
{
    // The label is noted first, so even a second end that raises shows in the journal.
    noteLabel();
    std::unique_ptr<PortableServer::ObjectId> id;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!id_)
            throw CORBA::OBJECT_NOT_EXIST(0, CORBA::COMPLETED_NO);
        // Moving the id out under the lock lets exactly one caller deactivate; any later caller
        // finds it null.
        id = std::move(id_);
    }
    poa_->deactivate_object(*id);
}

std::string transientLabel(const std::string &owner, const char *what)
{
    // For owner "vol" and what "iterator", the third label made anywhere is "vol/iterator/3".
    return owner + "/" + what + "/" + std::to_string(++transientNumber);
}

std::string groupOwner(const std::string &target, std::initializer_list<const char *> groups)
{
    for (const char *group : groups) {
        const std::string suffix = group;
        // The target must be strictly longer than the group, so a bare "/accessor" gives empty;
        // with "vol/accessor" and group "/accessor" the answer is "vol". Groups are tried in list
        // order.
        if (target.size() > suffix.size() && target.compare(target.size() - suffix.size(), suffix.size(), suffix) == 0)
            return target.substr(0, target.size() - suffix.size());
    }
    return std::string();
}

const char *axisName(EpTypes::Axis axis)
{
    // Any value other than I_AXIS or J_AXIS is written as "K_AXIS".
    return axis == EpTypes::I_AXIS ? "I_AXIS" : axis == EpTypes::J_AXIS ? "J_AXIS" : "K_AXIS";
}

} // namespace qvl_testbed
