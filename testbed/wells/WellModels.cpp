/*
 * Helpers shared by the well servants: enumeration name tables, journal texts, a locked attribute
 * store with per-word refusals, conversions between JSON fixture values and CORBA quantities and
 * properties, column interpolation and unit conversion, and the bore-list change event. An
 * AttributeServant setter first journals the value with note. Then keep wraps the received value
 * in an any and passes the JSON form to Attributes::set, which may throw the refusal. Getters read
 * the JSON back through Attributes::get and rebuild the CORBA value with quantityOf, propertyOf or
 * textOf. Attributes guards its values with a mutex, while its refusal table is fixed once the
 * constructor returns.
 */
#include "WellModels.h"

#include "shapes/ShapeModels.h"

#include <CosNotification.hh>
#include <EpUnitOfMeasureService.hh>

#include <atomic>
#include <cstdio>
#include <ctime>

namespace qvl_testbed {
namespace well {

// Each table is indexed by enumerator value, so the order of the names must follow the IDL
// enumeration; enumName and enumValue translate through these positions.
const char *const depthTypeNames[4] = {"MD", "TVD", "TVDSS", "UNKNOWN_DEPTH"};
const char *const timeTypeNames[3] = {"ONE_WAY_TIME", "TWO_WAY_TIME", "UNKNOWN_TIME"};
const char *const totalDepthReferenceNames[4] = {"TOTAL_DEPTH", "DRILLERS_TOTAL_DEPTH", "LOGGERS_TOTAL_DEPTH",
                                                 "UNKNOWN_TOTAL_DEPTH_REFERENCE"};
const char *const calculationMethodNames[6] = {"RADIUS_OF_CURVATURE", "MINIMUM_CURVATURE",
                                               "BALANCED_TANGENTIAL", "AVERAGE_ANGLE",
                                               "TANGENTIAL",          "UNKNOWN_CALCULATION_METHOD"};
const char *const wellDepthDatumNames[7] = {"KELLY_BUSHING", "GROUND_LEVEL", "DERRICK_FLOOR",           "ROTARY_TABLE",
                                            "SEA_LEVEL",     "BORE_SURFACE", "UNKNOWN_WELL_DEPTH_DATUM"};
const char *const indexKindNames[5] = {"ZMD", "ZTVD", "ZSSEA", "ZOWT", "ZTWT"};
const char *const traceProcessStateNames[7] = {"RAW",    "EDITED",    "DEPTHADJUSTED",      "CORRECTED",
                                               "JOINED", "SYNTHETIC", "OTHER_TRACE_PROCESS"};
const char *const pickReferenceNames[7] = {"MD", "TVD", "TVDSS", "OWT", "TWT", "TIME_PICK", "UNKNOWN_PICK_REFERENCE"};

std::string text(double value)
{
    char buffer[32];
    // Nine significant digits keep the journal short while still telling close values apart, and
    // 32 bytes hold any %.9g output, exponent included.
    std::snprintf(buffer, sizeof buffer, "%.9g", value);
    return buffer;
}

std::string acronym(Testbed &testbed, EpUnitOfMeasureService::Unit_ptr unit)
{
    if (CORBA::is_nil(unit))
        return "nil";
    // Asked of the unit's servant, so no request shows in the journal.
    try {
        // The servant is looked up in the "qvlTestbed" adapter; any CORBA exception on the way,
        // from a missing adapter or a reference that adapter did not make, lands in the catch and
        // gives "other".
        PortableServer::POA_var root = rootPoa(testbed);
        PortableServer::POA_var objects = root->find_POA("qvlTestbed", false);
        PortableServer::ServantBase_var servant = objects->reference_to_servant(unit);
        // A servant of another interface fails the cast and also gives "other".
        auto served = dynamic_cast<POA_EpUnitOfMeasureService::Unit *>(servant.in());
        if (served) {
            CORBA::String_var name = served->acronym();
            return name.in();
        }
    } catch (const CORBA::Exception &) {
        // Not one of the testbed's units.
    }
    return "other";
}

const char *dataTypeName(EpTypes::DataType type)
{
    return shape::dataTypeName(type);
}

// A linear scan by name: with depthTypeNames, "TVD" gives 1. A non-string or an unknown name such
// as "FOO" gives 0, the same as the first name, so callers cannot tell them apart.
CORBA::ULong enumValue(const char *const *names, std::size_t count, const Json &name)
{
    if (!name.is_string())
        return 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (name.get<std::string>() == names[i])
            return static_cast<CORBA::ULong>(i);
    }
    return 0;
}

// ---- Attributes ----

namespace {

// What a refusal compares: a quantity's number, an identifier's value.
Json comparable(const Json &value)
{
    // A quantity {"value": 5, "unit": "m"} compares as 5, and an identifier compares by its value,
    // so a refusal list holds bare values.
    if (value.is_object() && value.contains("value"))
        return value["value"];
    return value;
}

} // namespace

// values_ starts as an empty object so get and set work when the fixture seeds nothing; a seeded
// value that is not an object is ignored.
Attributes::Attributes(const Json &entry, FixtureContext &context) : values_(Json::object())
{
    const Json &seeded = member(entry, "attributes", context);
    if (seeded.is_object())
        values_ = seeded;
    const Json &refused = member(entry, "refused", context);
    // Each key of "refused" is a property word whose array is copied whole; a missing field has
    // nothing to iterate.
    for (auto word = refused.begin(); word != refused.end(); ++word) {
        if (!word.value().is_array())
            context.fail(entry, "'refused' must map property words to arrays of values");
        refused_[word.key()] = word.value().get<std::vector<Json>>();
    }
}

Json Attributes::get(const std::string &word) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = values_.find(word);
    // A word never seeded or set answers a null Json, which the readers below turn into an empty
    // text, false, zero or nil.
    return found == values_.end() ? Json() : *found;
}

void Attributes::set(const std::string &word, const Json &value, const CORBA::Any &received)
{
    // refused_ is written only in the constructor, so it is read here without the lock; only
    // values_ needs the mutex.
    auto refused = refused_.find(word);
    if (refused != refused_.end()) {
        for (const Json &listed : refused->second) {
            // The refusal throws before anything is stored, so a refused value leaves the previous
            // one in place.
            if (listed == comparable(value))
                throw EpEntity::ValidationException("The value is refused.", word.c_str(), received);
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    values_[word] = value;
}

std::string textOf(const Json &value)
{
    // Anything but a string, null included, reads as the empty text.
    return value.is_string() ? value.get<std::string>() : std::string();
}

namespace {

double numberOf(const Json &value)
{
    // Anything but a number reads as 0.0.
    return value.is_number() ? value.get<double>() : 0.0;
}

EpTypes::DataType dataTypeOf(const Json &name)
{
    static const char *const names[] = {"BYTE_TYPE",  "SHORT_TYPE",  "LONG_TYPE",
                                        "FLOAT_TYPE", "DOUBLE_TYPE", "UBYTE_TYPE"};
    // A missing data type means DOUBLE_TYPE, but a string the table lacks goes through enumValue
    // and becomes index 0, BYTE_TYPE.
    if (!name.is_string())
        return EpTypes::DOUBLE_TYPE;
    return static_cast<EpTypes::DataType>(enumValue(names, 6, name));
}

} // namespace

EpiTypes::DataQuantity *quantityOf(Testbed &testbed, const Json &value)
{
    // Returned as a new object for the caller to own and release, as a CORBA out value.
    auto result = new EpiTypes::DataQuantity;
    // A bare number such as 3.5 is the value itself in DOUBLE_TYPE with no unit; an object missing
    // "value" gives 0.0.
    const Json number = value.is_object() ? value.value("value", Json(0.0)) : value;
    const Json type = value.is_object() ? value.value("dataType", Json()) : Json();
    result->value = shape::dataValue(dataTypeOf(type), numberOf(number));
    const Json unit = value.is_object() ? value.value("unit", Json()) : Json();
    // The unit comes from the text under "unit", the empty text when it is absent or not a string.
    result->measure = served<EpUnitOfMeasureService::Unit>(testbed, textOf(unit));
    return result;
}

Json quantityJson(Testbed &testbed, const EpiTypes::DataQuantity &quantity)
{
    Json result = Json::object();
    result["value"] = shape::number(quantity.value);
    result["dataType"] = dataTypeName(quantity.value._d());
    const std::string unit = objectOf(testbed, quantity.measure.in());
    // A measure that names no fixture object is stored as null, which quantityOf reads back as the
    // empty unit name.
    result["unit"] = unit.empty() ? Json() : Json(unit);
    return result;
}

CosPropertyService::Property *propertyOf(const Json &value)
{
    auto result = new CosPropertyService::Property;
    result->property_name = textOf(value.is_object() ? value.value("name", Json()) : Json()).c_str();
    // The value is always inserted as a string, so propertyJson can extract it again as text.
    result->property_value <<= textOf(value.is_object() ? value.value("value", Json()) : Json()).c_str();
    return result;
}

Json propertyJson(const CosPropertyService::Property &property)
{
    const char *value = nullptr;
    Json result = Json::object();
    result["name"] = property.property_name.in();
    // Extraction fails for an any that holds no string, and the value is then stored as null.
    result["value"] = (property.property_value >>= value) ? Json(value) : Json();
    return result;
}

std::string propertyText(const CosPropertyService::Property &property)
{
    // A value that is not text shows as "name=" with nothing after the sign.
    return std::string(property.property_name.in()) + "=" + textOf(propertyJson(property)["value"]);
}

CosPropertyService::Properties *propertiesOf(const Json &value)
{
    auto result = new CosPropertyService::Properties;
    // A non-array, null included, gives an empty sequence rather than a failure.
    if (!value.is_array())
        return result;
    // The length is set first so the loop can assign by index; each temporary Property_var frees
    // its copy after the element is filled.
    result->length(static_cast<CORBA::ULong>(value.size()));
    for (CORBA::ULong i = 0; i < result->length(); ++i) {
        CosPropertyService::Property_var one = propertyOf(value[i]);
        (*result)[i] = one.in();
    }
    return result;
}

Json propertiesJson(const CosPropertyService::Properties &properties)
{
    Json result = Json::array();
    for (CORBA::ULong i = 0; i < properties.length(); ++i)
        result.push_back(propertyJson(properties[i]));
    return result;
}

Json objectJson(Testbed &testbed, CORBA::Object_ptr reference)
{
    const std::string name = objectOf(testbed, reference);
    return name.empty() ? Json() : Json(name);
}

void checkAttributes(const Json &entry, FixtureContext &context)
{
    const Json &seeded = member(entry, "attributes", context);
    // A missing "attributes" field is allowed; only a present non-object is refused.
    if (!seeded.is_null() && !seeded.is_object())
        context.fail(entry, "'attributes' must map property words to values");
}

// ---- The servant side ----

char *AttributeServant::getText(const char *word) const
{
    // string_dup hands the caller a copy to free; a missing or non-text value answers "".
    return CORBA::string_dup(textOf(attributes_.get(word)).c_str());
}

void AttributeServant::setText(const char *word, const char *value)
{
    // The journal note comes before keep, so a refused value is still journaled before the
    // exception leaves.
    note(word, value);
    keep(word, Json(value), value);
}

CORBA::Boolean AttributeServant::getFlag(const char *word) const
{
    const Json value = attributes_.get(word);
    // Anything not a stored boolean, a missing value included, answers false.
    return value.is_boolean() && value.get<bool>();
}

void AttributeServant::setFlag(const char *word, CORBA::Boolean value)
{
    note(word, value ? "true" : "false");
    // from_boolean is needed because CORBA::Boolean can share its C++ type with the character
    // types, so a plain <<= could store the wrong kind.
    keep(word, Json(static_cast<bool>(value)), CORBA::Any::from_boolean(value));
}

EpiTypes::DataQuantity *AttributeServant::getQuantity(Testbed &testbed, const char *word) const
{
    return quantityOf(testbed, attributes_.get(word));
}

void AttributeServant::setQuantity(Testbed &testbed, const char *word, const EpiTypes::DataQuantity &value)
{
    noteQuantity(testbed, word, value);
    keep(word, quantityJson(testbed, value), value);
}

CosPropertyService::Property *AttributeServant::getProperty(const char *word) const
{
    return propertyOf(attributes_.get(word));
}

void AttributeServant::setProperty(const char *word, const CosPropertyService::Property &value)
{
    note(word, propertyText(value));
    keep(word, propertyJson(value), value);
}

CosPropertyService::Properties *AttributeServant::getProperties(const char *word) const
{
    return propertiesOf(attributes_.get(word));
}

void AttributeServant::setProperties(const char *word, const CosPropertyService::Properties &value)
{
    // The received sequence is turned to JSON once and that form serves both the journal text and
    // the store.
    const Json stored = propertiesJson(value);
    std::string listed;
    for (const Json &one : stored)
        listed += (listed.empty() ? "" : ",") + textOf(one["name"]) + "=" + textOf(one["value"]);
    note(word, listed);
    keep(word, stored, value);
}

char *AttributeServant::lastModified(const char *selector) const
{
    // The selector is only journaled; every selector answers the same stored "lastModified" text.
    note("selector", selector);
    return getText("lastModified");
}

// ---- Entities ----

QueryableEntity queryable(const Json &entry, FixtureContext &context, const char *entityType)
{
    QueryableEntity entity;
    entity.entityType = entityType;
    entity.projectName = context.text(entry, "projectName");
    entity.name = context.text(entry, "entityName");
    return entity;
}

std::vector<std::string> optionalReferences(const Json &entry, const char *field, FixtureContext &context)
{
    std::vector<std::string> names;
    // A missing field gives an empty list; only a field that is present must be an array.
    const Json *listed = context.field(entry, field);
    if (!listed)
        return names;
    if (!listed->is_array())
        context.fail(entry, std::string("'") + field + "' must be an array of names or nulls");
    for (const Json &name : *listed) {
        if (name.is_null()) {
            // A null keeps its position as an empty name, so the list stays aligned with the array
            // it came from.
            names.emplace_back();
            continue;
        }
        if (!name.is_string())
            context.fail(entry, std::string("'") + field + "' must be an array of names or nulls");
        // The name is wrapped in a one-field object so context.reference can check and resolve it
        // as it would a named field.
        const Json holder = {{"name", name}};
        names.push_back(context.reference(holder, "name"));
    }
    return names;
}

// ---- Numbers ----

std::vector<double> numbers(const Json &entry, const char *field, const FixtureContext &context)
{
    std::vector<double> result;
    const Json *listed = context.field(entry, field);
    if (!listed)
        return result;
    if (!listed->is_array())
        context.fail(entry, std::string("'") + field + "' must be an array of numbers");
    for (const Json &value : *listed) {
        if (!value.is_number())
            context.fail(entry, std::string("'") + field + "' must be an array of numbers");
        result.push_back(value.get<double>());
    }
    return result;
}

double interpolate(const std::vector<double> &xs, const std::vector<double> &ys, double x)
{
    // Only the first min(xs, ys) points count. With xs {0,10,20}, ys {100,200,400}: x = 15 stops
    // at i = 2, span 10, and gives 200 + 200 * 5 / 10 = 300; x = -5 gives 100 and x = 25 gives
    // 400.
    const std::size_t n = std::min(xs.size(), ys.size());
    if (n == 0)
        return 0.0;
    if (x <= xs[0])
        return ys[0];
    for (std::size_t i = 1; i < n; ++i) {
        if (x <= xs[i]) {
            const double span = xs[i] - xs[i - 1];
            // Two stations at the same x would divide by zero, so the later station's y is
            // answered instead.
            return span == 0.0 ? ys[i] : ys[i - 1] + (ys[i] - ys[i - 1]) * (x - xs[i - 1]) / span;
        }
    }
    return ys[n - 1];
}

std::vector<double> values(const EpTypes::DataSequence &sequence)
{
    return shape::numbers(sequence);
}

bool sameLengths(std::initializer_list<const EpiTypes::DataQuantities *> columns)
{
    for (const EpiTypes::DataQuantities *column : columns) {
        // Every column is compared with the first; an empty list skips the loop and counts as
        // equal.
        if (shape::lengthOf(column->values) != shape::lengthOf((*columns.begin())->values))
            return false;
    }
    return true;
}

void answerColumn(Testbed &testbed, EpiTypes::DataQuantities &target, EpTypes::DataType type,
                  const std::vector<double> &numbers, const std::string &ownUnit,
                  EpUnitOfMeasureService::Unit_ptr wanted)
{
    EpUnitOfMeasureService::Unit_var own = served<EpUnitOfMeasureService::Unit>(testbed, ownUnit);
    // Converts from the column's own unit to the unit asked; the identity test below saves calls
    // when they match.
    const shape::Conversion convert = shape::unitConversion(testbed, own.in(), wanted);
    // Filled in place, in one pass, the conversion applied on the way.
    shape::fillDataSequence(target.values, type, static_cast<CORBA::ULong>(numbers.size()), [&](auto put) {
        if (convert.identity()) {
            for (double value : numbers)
                put(value);
        } else {
            for (double value : numbers)
                put(convert(value));
        }
    });
    // The column names the unit asked, or the own unit when nil was asked; _duplicate gives the
    // target its own reference to release.
    target.measure = EpUnitOfMeasureService::Unit::_duplicate(CORBA::is_nil(wanted) ? own.in() : wanted);
}

std::vector<double> receivedColumn(Testbed &testbed, const EpiTypes::DataQuantities &given, const std::string &ownUnit)
{
    EpUnitOfMeasureService::Unit_var own = served<EpUnitOfMeasureService::Unit>(testbed, ownUnit);
    // The opposite direction of answerColumn: values come in the sender's unit and are converted
    // into the unit the column is kept in.
    const shape::Conversion convert = shape::unitConversion(testbed, given.measure.in(), own.in());
    std::vector<double> result = values(given.values);
    for (double &value : result)
        value = convert(value);
    return result;
}

void noteQuantity(Testbed &testbed, const char *word, const EpiTypes::DataQuantity &quantity)
{
    note(word, text(shape::number(quantity.value)));
    note("unit", acronym(testbed, quantity.measure.in()));
}

// ---- Bore-list events ----

void announceListChange(Testbed &testbed, const std::string &channel, EpiWell::WellBoreList_ptr list,
                        EpiWell::WellBoreList::WellBoreListChangeType type, EpiWell::WellBore_ptr bore)
{
    if (channel.empty())
        return;
    // One counter for every call in the process, so event names such as "qvl-testbed/<list>/1" and
    // "/2" never repeat; atomic because servants may announce from several threads.
    static std::atomic<unsigned long> sent{0};
    CosNotification::StructuredEvent event;
    event.header.fixed_header.event_type.domain_name = "ExplorationProduction";
    event.header.fixed_header.event_type.type_name = "EpiWell::WellBoreList::DATA_CHANGED";
    event.header.fixed_header.event_name =
        ("qvl-testbed/" + objectOf(testbed, list) + "/" + std::to_string(++sent)).c_str();

    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // gmtime_r fills the caller's own struct, so concurrent announcements do not share the static
    // result of gmtime.
    gmtime_r(&now, &utc);
    EpTypes::Date date;
    // tm_year counts from 1900 and tm_mon from 0, hence the two shifts; the other fields are used
    // as they are.
    date.year = static_cast<CORBA::Short>(utc.tm_year + 1900);
    date.month = static_cast<CORBA::Short>(utc.tm_mon + 1);
    date.day = static_cast<CORBA::Short>(utc.tm_mday);
    date.hour = static_cast<CORBA::Short>(utc.tm_hour);
    date.minute = static_cast<CORBA::Short>(utc.tm_min);
    date.second = static_cast<CORBA::Short>(utc.tm_sec);
    date.timezone = "UTC";

    CosNotification::OptionalHeaderFields &header = event.header.variable_header;
    // Eight entries: Sender and Timestamp, then the six fixed name and text pairs filled at
    // positions 2 to 7.
    header.length(8);
    header[0].name = "Sender";
    header[0].value <<= list;
    header[1].name = "Timestamp";
    header[1].value <<= date;
    const char *const names[] = {"ServerType", "ServiceName", "UserName", "HostName", "HostType", "UserID"};
    const char *const texts[] = {"WellServer", "qvl-testbed", "testbed", "localhost", "UNIX", "0"};
    for (CORBA::ULong i = 0; i < 6; ++i) {
        header[i + 2].name = names[i];
        header[i + 2].value <<= texts[i];
    }

    EpiWell::WellBoreList::WellBoreListChange change;
    change.changeType = type;
    // change.bore releases its reference when the change goes out of scope, so it gets its own
    // duplicate rather than the caller's borrowed pointer.
    change.bore = EpiWell::WellBore::_duplicate(bore);
    event.filterable_data.length(1);
    event.filterable_data[0].name = "ChangedData";
    event.filterable_data[0].value <<= change;

    CORBA::Any held;
    // The structured event travels inside an any because pushEvent takes any event.
    held <<= event;
    try {
        testbed.pushEvent(channel, held);
    } catch (const CORBA::NO_IMPLEMENT &) {
        // Nobody has used the channel yet: nobody listens.
    }
}

} // namespace well
} // namespace qvl_testbed
