// What the well servants share (WellServants.cpp, WellLogTraceServant.cpp,
// WellPickVelocityServants.cpp, WellFactories.cpp): attributes kept under
// their property words, the JSON forms of the values they hold, unit
// acronyms for the journal, interpolation over stations, and the change
// event of a bore list.
//
// Attributes. A well entity keeps its attributes under the property words
// of its interface ("country", "totalDepth", "boreStatus"...), seeded
// from the fixture field "attributes": { word: value }. A getter answers
// the value kept (an empty or zero value when there is none), a setter
// records the value under its word and keeps it, unless the fixture field
// "refused": { word: [values] } lists it: then it raises
// EpEntity::ValidationException with the reason "The value is refused.",
// the word as the property name and the value as received in the any.
// Values are written:
//   texts, dates, booleans, numbers: as themselves
//   a quantity: { "value": x, "unit": unit object, "dataType": "FLOAT_TYPE"
//     (default "DOUBLE_TYPE") }; a refusal lists the number alone
//   an identifier or alias: { "name", "value" } (the value a text); a
//     refusal lists the value alone
//   aliases: [ { "name", "value" }, ... ]
//   an enumerator: its name ("TOTAL_DEPTH")
//   an object: its fixture name (null: nil)
//   a location: { "cs": system, "point": [x, y, z] }
// The journal shows a value set under its word: texts as they are, numbers
// as %.9g, a quantity's number with its unit's acronym as "unit", an
// identifier as "name=value", objects by fixture name ("nil", "other").
#ifndef QVL_TESTBED_WELLMODELS_H
#define QVL_TESTBED_WELLMODELS_H

#include "core/objects/EntityQuery.h"
#include "core/objects/EntityServant.h"

#include <CosPropertyService.hh>
#include <EpCoordinateService.hh>
#include <EpEntity.hh>
#include <EpiTypes.hh>
#include <EpiWell.hh>

#include <cstddef>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace qvl_testbed {
namespace well {

using Json = nlohmann::json;

// ---- Journal texts ----

std::string text(double value); // %.9g
// A unit as the journal shows it: its acronym, "nil" or "other".
std::string acronym(Testbed &testbed, EpUnitOfMeasureService::Unit_ptr unit);
const char *dataTypeName(EpTypes::DataType type);

// ---- Enumerations by name ----

template <std::size_t N>
std::string enumName(const char *const (&names)[N], CORBA::ULong value)
{
    return value < N ? names[value] : "out of range";
}

// The enumerator written `name`, 0 for none; a name the table lacks
// refuses the fixture through `context` when it is given, else counts as 0.
CORBA::ULong enumValue(const char *const *names, std::size_t count, const Json &name);

extern const char *const depthTypeNames[4];
extern const char *const timeTypeNames[3];
extern const char *const totalDepthReferenceNames[4];
extern const char *const calculationMethodNames[6];
extern const char *const wellDepthDatumNames[7];
extern const char *const indexKindNames[5];
extern const char *const traceProcessStateNames[7];
extern const char *const pickReferenceNames[7];

// ---- Attributes ----

class Attributes {
public:
    Attributes(const Json &entry, FixtureContext &context);

    // The value kept under `word`; null when there is none.
    Json get(const std::string &word) const;
    // Keeps `value` under `word` unless the fixture refuses it; `received`
    // is the value as it came, for the exception.
    void set(const std::string &word, const Json &value, const CORBA::Any &received);

private:
    mutable std::mutex mutex_;
    Json values_;
    std::map<std::string, std::vector<Json>> refused_;
};

// The JSON forms above, both ways. Readers take what the fixture or a
// setter left; a missing value gives the empty or zero one.
std::string textOf(const Json &value);
EpiTypes::DataQuantity *quantityOf(Testbed &testbed, const Json &value);
Json quantityJson(Testbed &testbed, const EpiTypes::DataQuantity &quantity);
CosPropertyService::Property *propertyOf(const Json &value);
Json propertyJson(const CosPropertyService::Property &property);
// An identifier as the journal shows it: "name=value".
std::string propertyText(const CosPropertyService::Property &property);
CosPropertyService::Properties *propertiesOf(const Json &value);
Json propertiesJson(const CosPropertyService::Properties &properties);
Json objectJson(Testbed &testbed, CORBA::Object_ptr reference);

// Checks the fixture's forms of the values it can check (objects named
// by attributes are served, quantities name units).
void checkAttributes(const Json &entry, FixtureContext &context);

// The servant side of attribute operations: each getter and setter of a
// well entity is one call of these.
class AttributeServant {
public:
    AttributeServant(const Json &entry, FixtureContext &context) : attributes_(entry, context) {}

protected:
    char *getText(const char *word) const;
    void setText(const char *word, const char *value);
    CORBA::Boolean getFlag(const char *word) const;
    void setFlag(const char *word, CORBA::Boolean value);
    EpiTypes::DataQuantity *getQuantity(Testbed &testbed, const char *word) const;
    void setQuantity(Testbed &testbed, const char *word, const EpiTypes::DataQuantity &value);
    CosPropertyService::Property *getProperty(const char *word) const;
    void setProperty(const char *word, const CosPropertyService::Property &value);
    CosPropertyService::Properties *getProperties(const char *word) const;
    void setProperties(const char *word, const CosPropertyService::Properties &value);
    template <class Enum, std::size_t N>
    Enum getEnum(const char *word, const char *const (&names)[N]) const
    {
        return static_cast<Enum>(enumValue(names, N, attributes_.get(word)));
    }
    template <class Enum, std::size_t N>
    void setEnum(const char *word, const char *const (&names)[N], Enum value)
    {
        const std::string name = enumName(names, value);
        note(word, name);
        keep(word, name, value);
    }
    template <class Interface>
    typename Interface::_ptr_type getObject(Testbed &testbed, const char *word) const
    {
        return served<Interface>(testbed, textOf(attributes_.get(word)));
    }
    template <class Reference>
    void setObject(Testbed &testbed, const char *word, Reference value)
    {
        note(word, describe(testbed, value));
        keep(word, objectJson(testbed, value), value);
    }
    // Keeps `stored` under `word`; `received` is the value as it came, for
    // the refusal's any.
    template <class Value>
    void keep(const char *word, const Json &stored, const Value &received)
    {
        CORBA::Any held;
        held <<= received;
        attributes_.set(word, stored, held);
    }
    // Dates answer to getLastModified whatever text came with it.
    char *lastModified(const char *selector) const;

    Attributes attributes_;
};

// ---- Entities ----

// Files a well entity for entity queries under `entityType`, with the
// fixture fields "projectName" and "entityName".
QueryableEntity queryable(const Json &entry, FixtureContext &context, const char *entityType);

// Object names of an array field that may hold null (a nil reference).
std::vector<std::string> optionalReferences(const Json &entry, const char *field, FixtureContext &context);

// A well entity: the entity mix-ins over the default servant `Default`,
// its attributes, and its place among the entities that queries find.
template <class Default>
class WellEntity : public EntityServant<Default>, protected AttributeServant {
public:
    using Stack = EntityServant<Default>;

    WellEntity(const Json &entry, FixtureContext &context, const char *entityType)
        : Stack(entry, context), AttributeServant(entry, context), object_(context.text(entry, "name"))
    {
        checkAttributes(entry, context);
        fileQueryable(object_, this, queryable(entry, context, entityType));
    }
    ~WellEntity() override { withdrawQueryable(object_, this); }

    char *getLastModified(const char *selector) override { return lastModified(selector); }

protected:
    // This object's reference, without asking it for its type.
    template <class Interface>
    typename Interface::_ptr_type self()
    {
        return servedUnchecked<Interface>(this->testbed_, object_);
    }

    const std::string object_;
};

// ---- Numbers ----

std::vector<double> numbers(const Json &entry, const char *field, const FixtureContext &context);
// y at x on the polyline (xs, ys), xs ascending; constant beyond its ends;
// 0 without points.
double interpolate(const std::vector<double> &xs, const std::vector<double> &ys, double x);
// The values of a data quantity's sequence as doubles.
std::vector<double> values(const EpTypes::DataSequence &sequence);

// Parallel lists of numbers, such as a bore's stations: the object under
// `field` holds one list per name, read into the member of `Columns` the
// name goes with. Lists of unequal lengths refuse the fixture with
// `refusal`; a missing field gives empty lists.
template <class Columns>
struct Column {
    const char *name;
    std::vector<double> Columns::*member;
};

template <class Columns>
Columns parallelColumns(const Json &entry, const char *field, std::initializer_list<Column<Columns>> columns,
                        FixtureContext &context, const char *refusal)
{
    Columns result;
    const Json &listed = member(entry, field, context);
    if (listed.is_null())
        return result;
    for (const Column<Columns> &column : columns)
        result.*column.member = numbers(listed, column.name, context);
    for (const Column<Columns> &column : columns) {
        if ((result.*column.member).size() != (result.*columns.begin()->member).size())
            context.fail(entry, refusal);
    }
    return result;
}

// Whether the columns sent hold as many values each.
bool sameLengths(std::initializer_list<const EpiTypes::DataQuantities *> columns);

// A column answered: `numbers`, kept in the unit named `ownUnit`, in the
// data type and unit asked (nil: the own unit, which the column then names).
void answerColumn(Testbed &testbed, EpiTypes::DataQuantities &target, EpTypes::DataType type,
                  const std::vector<double> &numbers, const std::string &ownUnit,
                  EpUnitOfMeasureService::Unit_ptr wanted);
// A column received, in the unit named `ownUnit`.
std::vector<double> receivedColumn(Testbed &testbed, const EpiTypes::DataQuantities &given, const std::string &ownUnit);

// Journals a quantity: its number under `word`, its unit's acronym as "unit".
void noteQuantity(Testbed &testbed, const char *word, const EpiTypes::DataQuantity &quantity);

// ---- Bores ----

// The bore's name when `target` names the group of its paths
// ("<bore>/path"); else empty.
std::string pathsOwner(const std::string &target);

// ---- Log traces ----

// Gives the fixture's trace `trace` the samples and null value a factory
// created it with, as setTraceData and setNullValue keep them, without a
// request of its own (nothing for a name that is no trace).
void seedLogTrace(const std::string &trace, const EpiWell::WellLogTrace::TraceData &data,
                  const EpTypes::DataValue &nullValue);

// ---- Bore-list events ----

// Pushes the change of `list` on `channel` (an EventChannel of the
// fixture): a structured event of the domain "ExplorationProduction",
// type "EpiWell::WellBoreList::DATA_CHANGED", the list as "Sender" with
// the other seven header entries, and "ChangedData" holding the change. A
// channel that nobody has asked for anything yet takes no event: the
// change then goes unannounced.
void announceListChange(Testbed &testbed, const std::string &channel, EpiWell::WellBoreList_ptr list,
                        EpiWell::WellBoreList::WellBoreListChangeType type, EpiWell::WellBore_ptr bore);

} // namespace well
} // namespace qvl_testbed

#endif
