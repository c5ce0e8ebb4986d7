// What the servants of several kinds share: sequences and the journal's
// view of references, tables read from the fixture (factories, data keys),
// the values that project sets and sessions read alike, the description
// attribute, registries of servants by fixture name, and the objects that
// servants hand out (iterators, result sets, suppliers, queries).
#ifndef QVL_TESTBED_SERVANTSUPPORT_H
#define QVL_TESTBED_SERVANTSUPPORT_H

#include "Fixture.h"

#include <CosLifeCycle.hh>
#include <EpProject.hh>
#include <EpTypes.hh>
#include <EpUnitOfMeasureService.hh>

#include <array>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace qvl_testbed {

// ---- Sequences ----

DosTypes::StringSeq *stringSeq(const std::vector<std::string> &values);
// A new sequence holding copies of the items.
template <class Sequence, class Item>
Sequence *sequenceOf(const std::vector<Item> &items)
{
    auto result = new Sequence;
    result->length(static_cast<CORBA::ULong>(items.size()));
    for (CORBA::ULong i = 0; i < result->length(); ++i)
        (*result)[i] = items[i];
    return result;
}
// "a,b,c": how the journal lists names.
std::string joined(const DosTypes::StringSeq &names);
// A new UUID holding the 16 bytes.
DosTypes::UUID_slice *uuid(const std::vector<unsigned char> &bytes);

// ---- References ----

// The fixture name of the object a reference denotes: empty when it is nil
// or not served by the testbed. Comparing references is local: it sends
// no request.
std::string objectOf(Testbed &testbed, CORBA::Object_ptr reference);
// The same as the journal shows it: "nil" for nil, "other" for an object
// the testbed does not serve.
std::string describe(Testbed &testbed, CORBA::Object_ptr reference);

// The named object as the interface; nil for an empty name (a missing or
// null fixture field).
template <class Interface>
typename Interface::_ptr_type served(Testbed &testbed, const std::string &name)
{
    if (name.empty())
        return Interface::_nil();
    return testbed.referenceAs<Interface>(name);
}

// The same without asking the type: where the fixture decides what stands
// for the object, or the type is known from the fixture already.
template <class Interface>
typename Interface::_ptr_type servedUnchecked(Testbed &testbed, const std::string &name)
{
    if (name.empty())
        return Interface::_nil();
    CORBA::Object_var object = testbed.reference(name);
    return Interface::_unchecked_narrow(object.in());
}

// A new sequence of references to the named objects ("" gives nil), found
// as served (`checked`) or servedUnchecked finds them.
template <class Sequence, class Interface>
Sequence *servedSequence(Testbed &testbed, const std::vector<std::string> &names, bool checked = true)
{
    auto result = new Sequence;
    result->length(static_cast<CORBA::ULong>(names.size()));
    for (CORBA::ULong i = 0; i < result->length(); ++i)
        (*result)[i] = checked ? served<Interface>(testbed, names[i]) : servedUnchecked<Interface>(testbed, names[i]);
    return result;
}

PortableServer::POA_ptr rootPoa(Testbed &testbed);

// The servants of one kind, by fixture name, for the servants that find
// them without a request (which would show in the journal).
template <class Servant>
class Registry {
public:
    static void add(const std::string &name, Servant *servant)
    {
        std::lock_guard<std::mutex> lock(mutex());
        table()[name] = servant;
    }
    // Forgets `servant` under `name`, unless a newer servant took the name.
    static void remove(const std::string &name, const Servant *servant)
    {
        std::lock_guard<std::mutex> lock(mutex());
        auto found = table().find(name);
        if (found != table().end() && found->second == servant)
            table().erase(found);
    }
    // Null when no servant of this kind has the name.
    static Servant *find(const std::string &name)
    {
        std::lock_guard<std::mutex> lock(mutex());
        auto found = table().find(name);
        return found == table().end() ? nullptr : found->second;
    }

private:
    static std::mutex &mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::map<std::string, Servant *> &table()
    {
        static std::map<std::string, Servant *> t;
        return t;
    }
};

// ---- Tables of the fixture ----

// The factories a factory finder hands out, from the field "factories":
// [ { "store", "factoryType", "interface", "objects": [ names ] } ]. An
// entry's key has one component per given value, in that order, of the
// kinds "store name", "factory type" and "factory interface", as the
// library builds its keys.
class FactoryTable {
public:
    FactoryTable() = default; // none
    FactoryTable(const nlohmann::json &entry, FixtureContext &context);

    // Records the key's components; answers the objects of the entry whose
    // key equals it (an empty list if so written), NoFactory for any other.
    CosLifeCycle::Factories *find(Testbed &testbed, const CosLifeCycle::Key &key) const;

private:
    using Component = std::pair<std::string, std::string>; // id, kind
    struct Entry {
        std::vector<Component> key;
        std::vector<std::string> objects;
    };

    std::vector<Entry> entries_;
};

// Data-key texts and the objects they stand for.
class KeyTable {
public:
    // A text the table lacks fails to convert with KEY_INVALID_FORMAT,
    // `reason` and `detail`.
    KeyTable(std::string reason, std::string detail) : reason_(std::move(reason)), detail_(std::move(detail)) {}

    // Takes the keys of the field "keys": { key text: object name }.
    void read(const nlohmann::json &entry, FixtureContext &context);

    // The object of the text, or KeyConversionException.
    CORBA::Object_ptr toObject(Testbed &testbed, const char *key) const;
    // Converts what it can: one object per good key, one error record per
    // bad one, each in the order of the keys.
    DosTypes::ObjectSeq *toObjects(Testbed &testbed, const DosTypes::StringSeq &keys,
                                   EpTypes::KeyConversionErrorSeq_out errors) const;

private:
    // Nil, with `why` filled in, for a text the table lacks.
    CORBA::Object_ptr convert(Testbed &testbed, const char *key, EpTypes::KeyConversionError &why) const;

    std::map<std::string, std::string> keys_; // key text, object name
    const std::string reason_;
    const std::string detail_;
};

// ---- Values of project sets and sessions ----

// A point written [x, y, z]; a missing or null one is the origin, or a
// fault when it is `required`.
EpTypes::Point point(const nlohmann::json &entry, const char *field, const FixtureContext &context,
                     bool required = false);
// The same, required: a reader for field tables.
EpTypes::Point requiredPoint(const nlohmann::json &entry, const char *field, const FixtureContext &context);

// [ { "dataStoreType", "dataStoreInstallationName", "projectName" } ]
EpProject::ProjectIdentifierSeq projectIdentifiers(const nlohmann::json &entry, const char *field,
                                                   const FixtureContext &context);

// 16 bytes as 32 hexadecimal digits; all zero when the field is missing.
std::vector<unsigned char> optionalId(const nlohmann::json &entry, const char *field, const FixtureContext &context);

// The two dates of a project set or session and the texts its summary
// carries: "YYYY-MM-DD hh:mm:ss zone", or "0000-00-00 00:00:00" for none.
struct Dates {
    EpTypes::Date creation;
    EpTypes::Date lastModified;
    std::string creationText;
    std::string lastModifiedText;

    // "creationDate", "lastModifiedDate" ({ "year", "month", "day", "hour",
    // "minute", "second", "timezone" }), and "creationDateText",
    // "lastModifiedDateText" where the summary says otherwise.
    static Dates read(const nlohmann::json &entry, const FixtureContext &context);
    // Made now, or never (all zero).
    static Dates now();
    static Dates none();
};

// A reference attribute whose first value the fixture names, taken up on
// first use, when every object of the fixture is served; clients may set
// it. Used under its servant's lock.
template <class Interface>
class LazyReference {
public:
    LazyReference() = default; // nil
    explicit LazyReference(std::string object) : object_(std::move(object)) {}

    typename Interface::_ptr_type get(Testbed &testbed)
    {
        if (!resolved_)
            set(served<Interface>(testbed, object_));
        return Interface::_duplicate(value_.in());
    }

    void set(typename Interface::_ptr_type value)
    {
        value_ = Interface::_duplicate(value);
        resolved_ = true;
    }

private:
    std::string object_;
    bool resolved_ = false;
    typename Interface::_var_type value_;
};

// The reference attribute a fixture field names: a reader for field
// tables.
template <class Interface>
LazyReference<Interface> lazyReference(const nlohmann::json &entry, const char *field, FixtureContext &context)
{
    return LazyReference<Interface>(context.reference(entry, field));
}

// Unit preferences as LazyReference keeps a reference, from the field
// "preferredUnits": { "timeUnit": unit object, ... "angleUnit": ... }.
class LazyUnitPreferences {
public:
    LazyUnitPreferences() = default; // none
    LazyUnitPreferences(const nlohmann::json &entry, FixtureContext &context);

    const EpUnitOfMeasureService::UnitPreferences &get(Testbed &testbed);
    void set(const EpUnitOfMeasureService::UnitPreferences &units);

    // Records every member in the journal, under its name.
    static void record(Testbed &testbed, const EpUnitOfMeasureService::UnitPreferences &units);

private:
    std::array<std::string, 13> objects_; // in member order
    bool resolved_ = false;
    EpUnitOfMeasureService::UnitPreferences value_;
};

// ---- The description attribute ----

// The read-write attribute "description" of the interfaces that have one;
// a text written shows in the journal as the argument "description".
template <class Base>
class DescriptionServant : public Base {
public:
    explicit DescriptionServant(std::string description) : description_(std::move(description)) {}

    char *description() override { return CORBA::string_dup(currentDescription().c_str()); }

    void description(const char *text) override
    {
        note("description", text);
        std::lock_guard<std::mutex> lock(descriptionMutex_);
        description_ = text;
    }

protected:
    std::string currentDescription() const
    {
        std::lock_guard<std::mutex> lock(descriptionMutex_);
        return description_;
    }

private:
    mutable std::mutex descriptionMutex_;
    std::string description_;
};

// ---- Objects that servants hand out ----

class TransientObject;

// Activates `servant` (taking over the caller's reference) on the root
// POA and returns its reference. From then on the POA holds the only
// count: it releases the servant once the object has ended.
template <class Interface, class Servant>
typename Interface::_ptr_type activateTransient(Servant *servant);

// The base of an object that a servant hands out. It has no name in the
// fixture, so its requests show in the journal with an empty target: each
// of them records the object's label as the argument `role` (noteLabel).
// What a client never ends goes when the ORB is destroyed.
class TransientObject {
public:
    TransientObject(const char *role, std::string label) : role_(role), label_(std::move(label)) {}
    TransientObject(const TransientObject &) = delete;
    TransientObject &operator=(const TransientObject &) = delete;

    const std::string &label() const { return label_; }
    void noteLabel() const;

protected:
    ~TransientObject() = default;

    // Ends the object (its destroy, close or disconnect): records the label
    // and deactivates it by the id it was activated under. Never asked back
    // through servant_to_id, which would quietly activate an ended object
    // again: a second end, racing the first or after it, raises
    // OBJECT_NOT_EXIST.
    void end();

private:
    template <class Interface, class Servant>
    friend typename Interface::_ptr_type activateTransient(Servant *servant);

    CORBA::Object_ptr activate(PortableServer::ServantBase &servant);

    const char *const role_;
    const std::string label_;
    std::mutex mutex_;
    PortableServer::POA_var poa_;
    std::unique_ptr<PortableServer::ObjectId> id_; // while active
};

template <class Interface, class Servant>
typename Interface::_ptr_type activateTransient(Servant *servant)
{
    static_assert(std::is_base_of<TransientObject, Servant>::value,
                  "a transient object's servant derives from TransientObject");
    PortableServer::Servant_var<Servant> owner = servant;
    CORBA::Object_var reference = servant->TransientObject::activate(*servant);
    return Interface::_narrow(reference.in());
}

// "<owner>/<what>/<n>", n counting from 1 across the testbed.
std::string transientLabel(const std::string &owner, const char *what);

// The owner's name when `target` names one of the groups of objects it
// hands out ("<owner>" followed by a group such as "/accessor"), which
// injections reach before those objects exist; else empty.
std::string groupOwner(const std::string &target, std::initializer_list<const char *> groups);

// "I_AXIS", "J_AXIS" or "K_AXIS", as the journal writes a grid axis.
const char *axisName(EpTypes::Axis axis);

} // namespace qvl_testbed

#endif
