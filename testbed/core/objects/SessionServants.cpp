// The user's sessions and the session manager.
//
// Kind "Session": an EpSession::Session.
//   sessionName, description: texts; id: 32 hexadecimal digits (missing:
//     all zero); owner, server: its base-object references
//   creationDate, lastModifiedDate: { "year", "month", "day", "hour",
//     "minute", "second", "timezone" }; creationDateText,
//     lastModifiedDateText: what the manager's summary says instead of the
//     dates written out
//   evtChannel, cursorChannel, timeCoordinateSystem,
//     depthCoordinateSystem, projectSet, user: objects
//   preferredUnits: { "timeUnit": unit object, ... "angleUnit": ... }
//   factories: as for the kind "FactoryFinder"
//   keys: { data-key text: name of the object it stands for }
//   keyErrors: { data-key text: { "type": "KEY_PROJECT_NOT_EXIST" (a
//     KeyConversionErrorType), "reason", "detail" } }: keys that fail to
//     convert with that error
//   properties: [ { "name", and one of: "string": text, "strings": [...],
//     "long": n, "interpreterRoles": [ { "installation", "projects":
//     [ { "project", "interpreter" } ] } ] (a property list of naming
//     sequences, one per installation), "sourcePriorities": [
//     { "dataStoreName", "priorities": [ { "projectName",
//     "interpreters": [...] } ] } ] } ], or, for the property objects'
//     tests, "boolean": b, "double": x, "longs": [n, ...] or
//     "propertyList": [ { "name", "string" } ]
//   readOnly: [ property names ] that define_property refuses with
//     ReadOnlyProperty (define_properties reports them in
//     MultipleExceptions and defines the others)
//   removable: false refuses remove (default true)
//
// Kind "SessionManager": an EpSession::SessionManager.
//   sessions: [ names of Session objects ]; user: the owner of the
//     sessions it creates
// A session it creates is served as "<manager>/<session name>#<n>";
// deleting or removing a session stops serving it.
//
// A session keeps the project set it was given; setting another one is
// refused with ProjectSetAlreadyExistException. Property-name iterators
// are unnamed objects until destroyed (journal target empty, argument
// "iterator" with the label "<session>/names/<n>").
#include "Observed.h"
#include "ServantSupport.h"

#include <EpSessionDefaults.hh>
#include <EpiTypes.hh>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace qvl_testbed {
namespace {

using Json = nlohmann::json;

// ---- Fixture values ----

// The field "keyErrors": the key texts that fail, each with its error.
std::map<std::string, EpTypes::KeyConversionError> keyErrors(const Json &entry, FixtureContext &context)
{
    // A type's position in this list becomes its KeyConversionErrorType through the cast below, so
    // the list must follow the enumerators' order; for example, "KEY_PROJECT_NOT_EXIST" sits at
    // index 3 and becomes the enumerator with value 3.
    static const char *const types[] = {"KEY_INVALID_FORMAT",    "KEY_SERVER_START",    "KEY_STORE_NOT_EXIST",
                                        "KEY_PROJECT_NOT_EXIST", "KEY_STORE_EXCEPTION", "KEY_UNKNOWN"};
    std::map<std::string, EpTypes::KeyConversionError> errors;
    // A fixture with no "keyErrors" gives an empty map, so every key then goes to the key table.
    const Json *listed = context.field(entry, "keyErrors");
    if (!listed)
        return errors;
    if (!listed->is_object())
        context.fail(entry, "'keyErrors' must map key texts to errors");
    // Each member name of the object is a data-key text, and its value holds that key's "type",
    // "reason" and "detail".
    for (auto key = listed->begin(); key != listed->end(); ++key) {
        const std::string type = context.text(key.value(), "type");
        // The lookup compares whole texts, so a type that differs from every listed name, even
        // only in case, is reported as unknown.
        const auto known = std::find(std::begin(types), std::end(types), type);
        if (known == std::end(types))
            context.fail(entry, "unknown key conversion error '" + type + "'");
        EpTypes::KeyConversionError &error = errors[key.key()];
        // The pointer difference is the index found above, for example 3 for
        // "KEY_PROJECT_NOT_EXIST".
        error.type = static_cast<EpTypes::KeyConversionErrorType>(known - std::begin(types));
        error.reason = context.text(key.value(), "reason").c_str();
        error.detail = context.text(key.value(), "detail").c_str();
        // The error also carries its own key text, because dataKeysToObjects returns only the
        // failures, and this text shows which key each one belongs to.
        error.key = key.key().c_str();
    }
    return errors;
}

// A property value of the fixture.
CORBA::Any propertyValue(const Json &entry, FixtureContext &context)
{
    // The first form in this chain that the entry contains decides the value, so an entry with
    // both "string" and "long" becomes a string.
    CORBA::Any value;
    if (entry.contains("string")) {
        value <<= context.text(entry, "string").c_str();
    } else if (entry.contains("strings")) {
        value <<= stringSeq(texts(entry, "strings", context)); // the any adopts it
    } else if (entry.contains("long")) {
        // The bounds are those of a 32-bit CORBA::Long, so any fixture number that passes this
        // check fits the cast.
        value <<= static_cast<CORBA::Long>(context.integer(entry, "long", 0, -2147483648ll, 2147483647ll));
    } else if (entry.contains("boolean")) {
        if (!entry["boolean"].is_boolean())
            context.fail(entry, "'boolean' must be true or false");
        // from_boolean makes the any hold a CORBA boolean and not a small integer, because
        // CORBA::Boolean alone does not pick the boolean insertion.
        value <<= CORBA::Any::from_boolean(entry["boolean"].get<bool>());
    } else if (entry.contains("double")) {
        if (!entry["double"].is_number())
            context.fail(entry, "'double' must be a number");
        value <<= static_cast<CORBA::Double>(entry["double"].get<double>());
    } else if (entry.contains("longs")) {
        const Json &numbers = array(entry, "longs", context);
        DosTypes::LongSeq longs;
        // The length is set first and each element is then filled in place, and a number that is
        // not an integer is reported before its element is set.
        longs.length(static_cast<CORBA::ULong>(numbers.size()));
        for (CORBA::ULong i = 0; i < longs.length(); ++i) {
            if (!numbers[i].is_number_integer())
                context.fail(entry, "'longs' must hold integers");
            longs[i] = static_cast<CORBA::Long>(numbers[i].get<long long>());
        }
        value <<= longs;
    } else if (entry.contains("propertyList")) {
        // Each listed item becomes a nested property whose value is always a string.
        const Json &listed = array(entry, "propertyList", context);
        CosPropertyService::Properties list;
        list.length(static_cast<CORBA::ULong>(listed.size()));
        for (CORBA::ULong i = 0; i < list.length(); ++i) {
            list[i].property_name = context.text(listed[i], "name").c_str();
            list[i].property_value <<= context.text(listed[i], "string").c_str();
        }
        value <<= list;
    } else if (entry.contains("interpreterRoles")) {
        // Each installation becomes one nested property whose value is a CosNaming::Name, with id
        // holding the project and kind the interpreter; {"installation": "A", "projects":
        // [{"project": "P", "interpreter": "I"}]} gives property "A" holding the name [{id "P",
        // kind "I"}].
        const Json &roles = array(entry, "interpreterRoles", context);
        CosPropertyService::Properties list;
        list.length(static_cast<CORBA::ULong>(roles.size()));
        for (CORBA::ULong i = 0; i < list.length(); ++i) {
            list[i].property_name = context.text(roles[i], "installation").c_str();
            const Json &projects = array(roles[i], "projects", context);
            CosNaming::Name name;
            name.length(static_cast<CORBA::ULong>(projects.size()));
            for (CORBA::ULong j = 0; j < name.length(); ++j) {
                name[j].id = context.text(projects[j], "project").c_str();
                name[j].kind = context.text(projects[j], "interpreter").c_str();
            }
            list[i].property_value <<= name;
        }
        value <<= list;
    } else if (entry.contains("sourcePriorities")) {
        const Json &stores = array(entry, "sourcePriorities", context);
        EpiTypes::StoreSourcePrioritiesSeq list;
        list.length(static_cast<CORBA::ULong>(stores.size()));
        for (CORBA::ULong i = 0; i < list.length(); ++i) {
            list[i].dataStoreName = context.text(stores[i], "dataStoreName").c_str();
            const Json &priorities = array(stores[i], "priorities", context);
            list[i].priorities.length(static_cast<CORBA::ULong>(priorities.size()));
            for (CORBA::ULong j = 0; j < list[i].priorities.length(); ++j) {
                list[i].priorities[j].projectName = context.text(priorities[j], "projectName").c_str();
                // The _var owns the sequence that stringSeq builds; the assignment below copies it
                // into the record, and the _var frees the original when the loop body ends.
                DosTypes::StringSeq_var interpreters = stringSeq(texts(priorities[j], "interpreters", context));
                list[i].priorities[j].interpreters = interpreters.in();
            }
        }
        value <<= list;
    } else {
        // This is reached only when the entry has none of the forms above.
        context.fail(entry, "a property needs a value: 'string', 'strings', 'long', 'boolean', 'double', "
                            "'longs', 'propertyList', 'interpreterRoles' or 'sourcePriorities'");
    }
    return value;
}

// The name of a project set this process serves, asked of its servant
// directly so that the set's journal shows no request the client did not
// make; empty for nil and foreign sets.
std::string projectSetName(Testbed &testbed, EpProject::ProjectSet_ptr set)
{
    if (CORBA::is_nil(set))
        return std::string();
    // The set's servant is searched for in each child POA of the root POA.
    PortableServer::POA_var root = rootPoa(testbed);
    PortableServer::POAList_var children = root->the_children();
    for (CORBA::ULong i = 0; i < children->length(); ++i) {
        try {
            // A POA that does not hold this reference throws one of the exceptions caught below,
            // and the loop then tries the next child.
            PortableServer::ServantBase_var servant = children[i]->reference_to_servant(set);
            auto projectSet = dynamic_cast<POA_EpProject::ProjectSet *>(servant.in());
            // Once a POA has claimed the reference, a servant of another interface ends the search
            // with an empty name and no further POA is tried.
            if (!projectSet)
                return std::string();
            // name() is called on the servant in this process and not through the reference, so no
            // request goes through the object request broker.
            CORBA::String_var name = projectSet->name();
            return name.in();
        } catch (const PortableServer::POA::WrongAdapter &) {
        } catch (const PortableServer::POA::ObjectNotActive &) {
        } catch (const PortableServer::POA::WrongPolicy &) {
        }
    }
    // No child POA claimed the reference.
    return std::string();
}

// ---- Property-name iterators ----

class NamesIterator : public Observed<POA_CosPropertyService::PropertyNamesIterator>, public TransientObject {
public:
    // Holds the names that did not fit in get_all_property_names' answer, in property order, and
    // hands them out from the first onward.
    NamesIterator(std::string label, std::vector<std::string> names)
        : TransientObject("iterator", std::move(label)), names_(std::move(names))
    {
    }

    // Rewinds to the first held name, so the same names can be read again.
    void reset() override
    {
        noteLabel();
        std::lock_guard<std::mutex> lock(mutex_);
        next_ = 0;
    }

    // noteLabel adds the iterator's label to the journal entry of each call, since the iterator
    // has no object name of its own.
    CORBA::Boolean next_one(CORBA::String_out name) override
    {
        noteLabel();
        std::lock_guard<std::mutex> lock(mutex_);
        // When no names are left, the out string still has to be set, so an empty string is
        // returned together with false.
        if (next_ >= names_.size()) {
            name = CORBA::string_dup("");
            return false;
        }
        name = CORBA::string_dup(names_[next_++].c_str());
        return true;
    }

    CORBA::Boolean next_n(CORBA::ULong howMany, CosPropertyService::PropertyNames_out names) override
    {
        noteLabel();
        std::lock_guard<std::mutex> lock(mutex_);
        // next_ never exceeds the size, so the subtraction cannot wrap; with 5 names, next_ at 3
        // and howMany 10, n is 2.
        const std::size_t n = std::min<std::size_t>(howMany, names_.size() - next_);
        names = new CosPropertyService::PropertyNames;
        names->length(static_cast<CORBA::ULong>(n));
        for (CORBA::ULong i = 0; i < n; ++i)
            (*names.ptr())[i] = names_[next_++].c_str();
        // Once the names are used up, the answer is an empty sequence and false.
        return n != 0;
    }

    void destroy() override { end(); }

private:
    // The lock guards next_, because reset, next_one and next_n can come in on different request
    // threads.
    std::mutex mutex_;
    std::vector<std::string> names_;
    // The index of the next name to hand out, from 0 up to names_.size().
    std::size_t next_ = 0;
};

// A property of a session: its name and value.
struct Property {
    std::string name;
    CORBA::Any value;
};

// ---- Sessions ----

using SessionBase = DescriptionServant<qvl_defaults::EpSession_Session>;

// Serves one session: it is built either from the fixture or by a manager, it registers itself
// under its object name so that the manager can reach the servant, and it acts as its own factory
// finder and property set.
class Session : public SessionBase {
public:
    // From the fixture.
    Session(const Json &entry, FixtureContext &context)
        : SessionBase(context.text(entry, "description")), testbed_(context.testbed()),
          object_(context.text(entry, "name"))
    {
        // Fills the members listed in fields() from the fixture entry before the session is
        // registered, so the manager never finds a half-read session.
        readFields(entry, entry, context, fields(), *this);
        // The registry maps the object name to this servant; SessionManager::find and infos look
        // sessions up through it.
        Registry<Session>::add(object_, this);
    }

    // Made by a manager.
    Session(Testbed &testbed, std::string object, std::string name, EpProject::ProjectSet_ptr projectSet,
            EpUser::UserProfile_ptr user)
        : SessionBase(std::string()), testbed_(testbed), object_(std::move(object)), name_(std::move(name)),
          dates_(Dates::now())
    {
        // Both references are stored directly because a manager-made session has them at hand;
        // fixture sessions resolve theirs lazily by name.
        projectSet_.set(projectSet);
        user_.set(user);
        Registry<Session>::add(object_, this);
    }

    // Leaving the registry on destruction makes the manager's lookups see null and skip this
    // session.
    ~Session() override { Registry<Session>::remove(object_, this); }

    // ---- What the manager asks ----

    const std::string &object() const { return object_; }

    std::string sessionName() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return name_;
    }

    // Read under the lock because retire can set the flag from another request thread.
    bool removed() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return removed_;
    }

    // Stops serving the session: deleted by the manager or removed itself.
    void retire()
    {
        {
            // The flag is set first, so a manager lookup that runs while the object is being
            // stopped already skips the session.
            std::lock_guard<std::mutex> lock(mutex_);
            removed_ = true;
        }
        // The lock's scope has ended by now, so the session's mutex is not held while the testbed
        // stops serving the object.
        testbed_.kill(object_);
    }

    // Builds the manager's summary, which uses the fixture's date texts instead of the structured
    // dates.
    EpSession::SessionInfo info()
    {
        EpProject::ProjectSet_var set;
        EpSession::SessionInfo info;
        // The description comes from the base class and is read before the session's own lock is
        // taken.
        info.description = currentDescription().c_str();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The project-set reference is copied under the lock, and its name is asked for only
            // after the lock is released, so the lock is not held while the set's servant is
            // searched for.
            set = projectSet_.get(testbed_);
            info.name = name_.c_str();
            info.creationDate = dates_.creationText.c_str();
            info.lastModifiedDate = dates_.lastModifiedText.c_str();
        }
        info.projectSetName = projectSetName(testbed_, set.in()).c_str();
        return info;
    }

    // ---- Attributes ----

    char *name() override { return CORBA::string_dup(sessionName().c_str()); }

    // The fixture decides what stands for the channels.
    CosNotifyChannelAdmin::EventChannel_ptr evtChannel() override
    {
        return servedUnchecked<CosNotifyChannelAdmin::EventChannel>(testbed_, evtChannel_);
    }
    CosNotifyChannelAdmin::EventChannel_ptr cursorChannel() override
    {
        return servedUnchecked<CosNotifyChannelAdmin::EventChannel>(testbed_, cursorChannel_);
    }

    // The dates are returned as fresh copies that the caller owns; dates_ is set only while the
    // session is being built.
    EpTypes::Date *creationDate() override { return new EpTypes::Date(dates_.creation); }
    EpTypes::Date *lastModifiedDate() override { return new EpTypes::Date(dates_.lastModified); }

    EpUnitOfMeasureService::UnitPreferences *preferredUnits() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The preferences are resolved on first use under the lock and then copied into the
        // answer.
        return new EpUnitOfMeasureService::UnitPreferences(preferredUnits_.get(testbed_));
    }
    void preferredUnits(const EpUnitOfMeasureService::UnitPreferences &units) override
    {
        // The new preferences are recorded with the testbed before the session's lock is taken.
        LazyUnitPreferences::record(testbed_, units);
        std::lock_guard<std::mutex> lock(mutex_);
        preferredUnits_.set(units);
    }

    EpCoordinateService::System_ptr timeCoordinateSystem() override { return get(timeSystem_); }
    void timeCoordinateSystem(EpCoordinateService::System_ptr system) override { set(timeSystem_, system); }
    EpCoordinateService::System_ptr depthCoordinateSystem() override { return get(depthSystem_); }
    void depthCoordinateSystem(EpCoordinateService::System_ptr system) override { set(depthSystem_, system); }

    // The project set that setProjectSet guards, resolved on first use.
    EpProject::ProjectSet_ptr projects() override { return get(projectSet_); }
    EpUser::UserProfile_ptr user() override { return get(user_); }

    // ---- Members, finders and the project set ----

    void addObject(EpBase::BaseObject_ptr object, CORBA::Boolean flag) override
    {
        // Arguments are journaled before any check, so refused calls also show up with what they
        // were given.
        note("object", describe(testbed_, object));
        note("flag", flag ? "true" : "false");
        std::lock_guard<std::mutex> lock(mutex_);
        // Membership goes by _is_equivalent, so a second reference to an object that is already a
        // member is refused; the flag is only journaled and never stored.
        if (memberIndex(object) >= 0)
            throw EpSession::AlreadyInSession(object);
        // The duplicate gives the vector its own reference, which the _var releases on erase or
        // clear.
        members_.push_back(EpBase::BaseObject::_duplicate(object));
    }

    void removeObject(EpBase::BaseObject_ptr object) override
    {
        note("object", describe(testbed_, object));
        std::lock_guard<std::mutex> lock(mutex_);
        const long index = memberIndex(object);
        if (index < 0)
            throw EpSession::ObjectNotFoundException(object);
        // The index is valid because memberIndex returned it under the same lock.
        members_.erase(members_.begin() + index);
    }

    void removeAllObjects() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        members_.clear();
    }

    void registerFactoryFinder(CosLifeCycle::FactoryFinder_ptr finder, const char *finderName) override
    {
        note("finderName", finderName);
        std::lock_guard<std::mutex> lock(mutex_);
        // A name that is already registered is refused even when the finder is the same object.
        if (finders_.count(finderName) != 0)
            throw EpSession::DuplicateNameException(finderName);
        finders_[finderName] = CosLifeCycle::FactoryFinder::_duplicate(finder);
    }

    void unregisterFactoryFinder(const char *finderName) override
    {
        note("finderName", finderName);
        std::lock_guard<std::mutex> lock(mutex_);
        // erase returns 0 when no finder has that name.
        if (finders_.erase(finderName) == 0)
            throw EpSession::FactoryFinderNotFoundException(finderName);
    }

    // The answer is always an empty sequence.
    DosTypes::StringSeq *getCollectionNames() override { return new DosTypes::StringSeq; }

    // A session with no set takes the one given, and setting an equivalent set again is accepted;
    // a session made with set A accepts A again but refuses B with an exception that names A, and
    // it also refuses nil, since nil is not equivalent to A.
    void setProjectSet(EpProject::ProjectSet_ptr projectSet) override
    {
        note("projectSet", describe(testbed_, projectSet));
        // get takes and releases the lock by itself, so this read happens before the lock below is
        // taken.
        EpProject::ProjectSet_var current = get(projectSet_);
        if (!CORBA::is_nil(current.in()) && !current->_is_equivalent(projectSet))
            throw EpSession::ProjectSetAlreadyExistException(projectSetName(testbed_, current.in()).c_str());
        std::lock_guard<std::mutex> lock(mutex_);
        projectSet_.set(projectSet);
    }

    // ---- Data keys ----

    CORBA::Object_ptr dataKeyToObject(const char *dataKey) override
    {
        note("dataKey", dataKey);
        return keyObject(dataKey);
    }

    // One object per key that converts, one error per key that does not,
    // each in the order of the keys.
    DosTypes::ObjectSeq *dataKeysToObjects(const DosTypes::StringSeq &dataKeys,
                                           EpTypes::KeyConversionErrorSeq_out errors) override
    {
        // Only the number of keys is journaled, not the key texts.
        note("dataKeys", std::to_string(dataKeys.length()));
        DosTypes::ObjectSeq_var objects = new DosTypes::ObjectSeq;
        EpTypes::KeyConversionErrorSeq_var failed = new EpTypes::KeyConversionErrorSeq;
        for (CORBA::ULong i = 0; i < dataKeys.length(); ++i) {
            // Each key is converted on its own, so one failing key does not stop the keys after
            // it.
            try {
                CORBA::Object_var object = keyObject(dataKeys[i].in());
                objects->length(objects->length() + 1);
                // _retn hands the reference to the sequence, which then owns it.
                objects[objects->length() - 1] = object._retn();
            } catch (const EpTypes::KeyConversionException &e) {
                failed->length(failed->length() + 1);
                // e.why is the fixture's error for that key, and it includes the key text.
                failed[failed->length() - 1] = e.why;
            }
        }
        // The errors out parameter is set even when no key failed, and it is then an empty
        // sequence.
        errors = failed._retn();
        return objects._retn();
    }

    // The object of a key text, or KeyConversionException.
    CORBA::Object_ptr keyObject(const char *key) const
    {
        // Fixture errors are checked first, so a key listed both in "keyErrors" and in "keys"
        // always fails.
        auto failing = keyErrors_.find(key);
        if (failing != keyErrors_.end())
            throw EpTypes::KeyConversionException(failing->second);
        return keys_.toObject(testbed_, key);
    }

    // ---- The factory finder it is ----

    CosLifeCycle::Factories *find_factories(const CosLifeCycle::Key &key) override
    {
        // The session answers factory lookups from the fixture's "factories" table.
        return factories_.find(testbed_, key);
    }

    // ---- The property set it is ----

    void define_property(const char *name, const CORBA::Any &value) override
    {
        note("property", name);
        defineProperty(name, value);
    }

    // Defines every property it accepts; the refused ones come back
    // together, in the order given.
    void define_properties(const CosPropertyService::Properties &properties) override
    {
        // Each property is tried on its own: a success continues the loop, and only the two
        // refusals that defineProperty throws are collected; with ("a"), (""), and ("ro") listed
        // as read-only, "a" is defined, "" comes back with invalid_property_name and "ro" with
        // read_only_property.
        CosPropertyService::PropertyExceptions refused;
        for (CORBA::ULong i = 0; i < properties.length(); ++i) {
            const char *name = properties[i].property_name.in();
            note("property", name);
            CosPropertyService::ExceptionReason reason;
            try {
                defineProperty(name, properties[i].property_value);
                continue;
            } catch (const CosPropertyService::InvalidPropertyName &) {
                reason = CosPropertyService::invalid_property_name;
            } catch (const CosPropertyService::ReadOnlyProperty &) {
                reason = CosPropertyService::read_only_property;
            }
            const CORBA::ULong n = refused.length();
            refused.length(n + 1);
            refused[n].reason = reason;
            refused[n].failing_property_name = name;
        }
        // The exception is thrown only after every property has been tried, so the accepted ones
        // stay defined.
        if (refused.length() != 0)
            throw CosPropertyService::MultipleExceptions(refused);
    }

    CORBA::ULong get_number_of_properties() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<CORBA::ULong>(properties_.size());
    }

    // Up to `howMany` names in the answer, the others through an iterator
    // (nil when there are none).
    void get_all_property_names(CORBA::ULong howMany, CosPropertyService::PropertyNames_out names,
                                CosPropertyService::PropertyNamesIterator_out rest) override
    {
        // The names are copied under the lock and the answer is built without it, since the
        // iterator keeps its own copy.
        note("howMany", std::to_string(howMany));
        std::vector<std::string> all;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (const auto &property : properties_)
                all.push_back(property.name);
        }
        // With 5 properties and howMany 2, the answer holds the first 2 names and the iterator the
        // other 3; with howMany 0 every name goes through the iterator.
        const std::size_t first = std::min<std::size_t>(howMany, all.size());
        names = new CosPropertyService::PropertyNames;
        names->length(static_cast<CORBA::ULong>(first));
        for (CORBA::ULong i = 0; i < first; ++i)
            (*names.ptr())[i] = all[i].c_str();
        // This also covers a session with no properties, which gets an empty sequence and a nil
        // iterator.
        if (first == all.size()) {
            rest = CosPropertyService::PropertyNamesIterator::_nil();
            return;
        }
        // Each iterator gets a new label, and that label is journaled so the iterator's later
        // calls can be matched to this request.
        const std::string label = transientLabel(object_, "names");
        note("iterator", label);
        rest = activateTransient<CosPropertyService::PropertyNamesIterator>(
            new NamesIterator(label, std::vector<std::string>(all.begin() + first, all.end())));
    }

    CORBA::Any *get_property_value(const char *name) override
    {
        note("property", name);
        // An empty name is refused before the properties are searched, which is why it never
        // reaches PropertyNotFound.
        if (*name == '\0')
            throw CosPropertyService::InvalidPropertyName();
        std::lock_guard<std::mutex> lock(mutex_);
        // Names are unique because defineProperty replaces an existing value instead of adding a
        // second entry.
        for (const auto &property : properties_) {
            if (property.name == name)
                return new CORBA::Any(property.value);
        }
        throw CosPropertyService::PropertyNotFound();
    }

    void delete_property(const char *name) override
    {
        note("property", name);
        if (*name == '\0')
            throw CosPropertyService::InvalidPropertyName();
        std::lock_guard<std::mutex> lock(mutex_);
        // Erasing keeps the order of the other properties, and get_all_property_names lists them
        // in that order.
        for (auto property = properties_.begin(); property != properties_.end(); ++property) {
            if (property->name == name) {
                properties_.erase(property);
                return;
            }
        }
        throw CosPropertyService::PropertyNotFound();
    }

    CORBA::Boolean is_property_defined(const char *name) override
    {
        note("property", name);
        if (*name == '\0')
            throw CosPropertyService::InvalidPropertyName();
        std::lock_guard<std::mutex> lock(mutex_);
        return std::any_of(properties_.begin(), properties_.end(),
                           [name](const auto &property) { return property.name == name; });
    }

    // An empty name is invalid; a name of the fixture's readOnly list is
    // refused.
    void defineProperty(const char *name, const CORBA::Any &value)
    {
        if (*name == '\0')
            throw CosPropertyService::InvalidPropertyName();
        std::lock_guard<std::mutex> lock(mutex_);
        // The read-only check comes before the search, so a listed name cannot even replace a
        // value that the fixture gave it.
        if (std::find(readOnly_.begin(), readOnly_.end(), name) != readOnly_.end())
            throw CosPropertyService::ReadOnlyProperty();
        for (auto &property : properties_) {
            if (property.name == name) {
                // Redefining a property keeps its place in the list; a new one goes to the end.
                property.value = value;
                return;
            }
        }
        properties_.push_back({name, value});
    }

    // ---- The base object it is ----

    DosTypes::UUID_slice *id() override { return uuid(id_); }

    EpServer::Server_ptr server() override { return served<EpServer::Server>(testbed_, server_); }
    EpBase::BaseObject_ptr owner() override { return served<EpBase::BaseObject>(testbed_, owner_); }
    // Activation and deactivation are accepted and change nothing.
    void activate() override {}
    void deactivate() override {}

    // Removing marks the session as removed and stops serving it; the manager keeps its name in
    // the list, and from then on find and infos skip it.
    void remove() override
    {
        if (!removable_)
            throw CosLifeCycle::NotRemovable("The session is kept by its user server.");
        retire();
    }

private:
    // Takes the lock, so a read never overlaps a set, and resolves a lazily held name on its first
    // use.
    template <class Interface>
    typename Interface::_ptr_type get(LazyReference<Interface> &attribute)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return attribute.get(testbed_);
    }

    // Journaled as the argument "cs": only systems are set so.
    void set(LazyReference<EpCoordinateService::System> &attribute, EpCoordinateService::System_ptr system)
    {
        // Both coordinate-system setters journal their argument under this single name.
        note("cs", describe(testbed_, system));
        std::lock_guard<std::mutex> lock(mutex_);
        attribute.set(system);
    }

    // Under the lock.
    long memberIndex(EpBase::BaseObject_ptr object) const
    {
        // A linear search by equivalence that returns -1 when the object is not a member.
        for (std::size_t i = 0; i < members_.size(); ++i) {
            if (members_[i]->_is_equivalent(object))
                return static_cast<long>(i);
        }
        return -1;
    }

    // The fixture's fields, read into the members below.
    static const Fields<Session> &fields();

    Testbed &testbed_;
    const std::string object_;
    mutable std::mutex mutex_;
    std::string name_;
    std::vector<unsigned char> id_ = std::vector<unsigned char>(16, 0);
    std::string owner_;
    std::string server_;
    Dates dates_;
    std::string evtChannel_;
    std::string cursorChannel_;
    // Taken up on first use, when every object of the fixture is served.
    LazyReference<EpCoordinateService::System> timeSystem_;
    LazyReference<EpCoordinateService::System> depthSystem_;
    LazyReference<EpProject::ProjectSet> projectSet_;
    LazyReference<EpUser::UserProfile> user_;
    LazyUnitPreferences preferredUnits_;
    bool removable_ = true;
    bool removed_ = false;
    FactoryTable factories_;
    // The two texts are passed to the table built for this session's "keys" field.
    KeyTable keys_{"The data key is not known to this session.", ""};
    std::map<std::string, EpTypes::KeyConversionError> keyErrors_;
    std::vector<Property> properties_;
    std::vector<std::string> readOnly_;
    // Members in the order they were added, each holding its own duplicated reference.
    std::vector<EpBase::BaseObject_var> members_;
    std::map<std::string, CosLifeCycle::FactoryFinder_var> finders_;
};

const Fields<Session> &Session::fields()
{
    using System = EpCoordinateService::System;
    // Each entry reads one fixture field into a member, and the compound entries read several
    // fields at once through the helpers they call.
    static const Fields<Session> table = {
        field("sessionName", &Session::name_),
        field("id", &Session::id_, optionalId),
        objectName("owner", &Session::owner_),
        objectName("server", &Session::server_),
        compound<Session>([](const Json &entry, FixtureContext &context, Session &session) {
            // Dates::read takes both the structured dates and their summary texts from the same
            // entry.
            session.dates_ = Dates::read(entry, context);
        }),
        objectName("evtChannel", &Session::evtChannel_),
        objectName("cursorChannel", &Session::cursorChannel_),
        field("timeCoordinateSystem", &Session::timeSystem_, lazyReference<System>),
        field("depthCoordinateSystem", &Session::depthSystem_, lazyReference<System>),
        field("projectSet", &Session::projectSet_, lazyReference<EpProject::ProjectSet>),
        field("user", &Session::user_, lazyReference<EpUser::UserProfile>),
        compound<Session>([](const Json &entry, FixtureContext &context, Session &session) {
            session.preferredUnits_ = LazyUnitPreferences(entry, context);
        }),
        field("removable", &Session::removable_),
        compound<Session>([](const Json &entry, FixtureContext &context, Session &session) {
            session.factories_ = FactoryTable(entry, context);
            session.keys_.read(entry, context);
            // Key errors are read beside the key table, and keyObject consults them first.
            session.keyErrors_ = keyErrors(entry, context);
        }),
        // { "name", and one value of the forms propertyValue reads }
        records("properties", &Session::properties_, nullptr,
                Fields<Property>{
                    field("name", &Property::name).required("every property needs a name"),
                    field("value", &Property::value,
                          [](const Json &property, const char *, FixtureContext &context) {
                              // propertyValue gets the whole property object, so "string", "long"
                              // and the other forms sit beside "name" rather than under a "value"
                              // member.
                              return propertyValue(property, context);
                          }),
                }),
        field("readOnly", &Session::readOnly_),
    };
    return table;
}

// ---- The manager ----

class SessionManager : public qvl_defaults::EpSession_SessionManager {
public:
    // The fixture's sessions are held by object name; user_ may be empty, and sessions created
    // then get a nil user.
    SessionManager(const Json &entry, FixtureContext &context)
        : testbed_(context.testbed()), name_(context.text(entry, "name")),
          sessions_(context.references(entry, "sessions")), user_(context.reference(entry, "user"))
    {
    }

    EpSession::Session_ptr createSession(const char *sessionName, EpProject::ProjectSet_ptr projectSet) override
    {
        note("sessionName", sessionName);
        note("projectSet", describe(testbed_, projectSet));
        // An empty name is refused before the lock is taken and before any search.
        checkName(sessionName);
        std::lock_guard<std::mutex> lock(mutex_);
        // Only sessions that are served and not removed count, so a removed session's name can be
        // used again.
        if (find(sessionName))
            throw EpSession::DuplicateNameException(sessionName);
        // The counter makes each object name distinct even when a name is used again; manager "M"
        // creating "s", deleting it and creating "s" again serves "M/s#1" and then "M/s#2".
        const std::string object = name_ + "/" + sessionName + "#" + std::to_string(++made_);
        EpUser::UserProfile_var user;
        if (!user_.empty())
            user = testbed_.referenceAs<EpUser::UserProfile>(user_);
        // The session is served before it is listed, so the list never names an object that is not
        // served.
        testbed_.serve(object, new Session(testbed_, object, sessionName, projectSet, user.in()));
        sessions_.push_back(object);
        return testbed_.referenceAs<EpSession::Session>(object);
    }

    EpSession::Session_ptr getSession(const char *sessionName) override
    {
        note("sessionName", sessionName);
        checkName(sessionName);
        std::lock_guard<std::mutex> lock(mutex_);
        Session *session = find(sessionName);
        if (!session)
            throw EpSession::SessionNotExistException(sessionName);
        return testbed_.referenceAs<EpSession::Session>(session->object());
    }

    void deleteSession(const char *sessionName) override
    {
        note("sessionName", sessionName);
        checkName(sessionName);
        std::lock_guard<std::mutex> lock(mutex_);
        Session *session = find(sessionName);
        if (!session)
            throw EpSession::SessionNotExistException(sessionName);
        const std::string object = session->object();
        // The name is taken out of the list before the session is retired, while the manager's
        // lock is still held.
        sessions_.erase(std::remove(sessions_.begin(), sessions_.end(), object), sessions_.end());
        session->retire();
    }

    EpSession::SessionInfoSeq *getSessionInfo() override
    {
        // Every session that is listed and not removed is kept.
        return infos([](const EpSession::SessionInfo &) { return true; });
    }

    EpSession::SessionInfoSeq *getSessionInfoByProjectSet(const char *projectSetName) override
    {
        note("projectSetName", projectSetName);
        // Refusing the empty name also means sessions without a known set, whose summaries carry
        // an empty project-set name, never match.
        if (*projectSetName == '\0')
            throw EpTypes::BadArgumentsException("The project-set name is empty.");
        const std::string wanted = projectSetName;
        return infos([&wanted](const EpSession::SessionInfo &info) { return wanted == info.projectSetName.in(); });
    }

private:
    static void checkName(const char *sessionName)
    {
        if (*sessionName == '\0')
            throw EpTypes::BadArgumentsException("The session name is empty.");
    }

    // Under the lock; sessions that removed themselves are gone.
    Session *find(const std::string &sessionName) const
    {
        // A listed name with no registered Session is skipped, as are removed sessions, which stay
        // in the list.
        for (const std::string &object : sessions_) {
            Session *session = Registry<Session>::find(object);
            if (session && !session->removed() && session->sessionName() == sessionName)
                return session;
        }
        return nullptr;
    }

    template <class Predicate>
    EpSession::SessionInfoSeq *infos(Predicate keep)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The manager's lock is held while each session's info takes that session's own lock, so
        // the manager's lock always comes first.
        EpSession::SessionInfoSeq_var result = new EpSession::SessionInfoSeq;
        for (const std::string &object : sessions_) {
            Session *session = Registry<Session>::find(object);
            if (!session || session->removed())
                continue;
            // The filter sees the finished summary, so getSessionInfoByProjectSet compares against
            // the name that info looked up.
            EpSession::SessionInfo info = session->info();
            if (!keep(info))
                continue;
            const CORBA::ULong n = result->length();
            result->length(n + 1);
            result[n] = info;
        }
        return result._retn();
    }

    Testbed &testbed_;
    const std::string name_;
    std::mutex mutex_;
    // Fixture session names and created object names, in the order they were added.
    std::vector<std::string> sessions_; // objects
    const std::string user_;
    // Only ever increases, so no two created sessions share an object name.
    unsigned made_ = 0;
};

// Both kinds are registered while static objects are being set up, so fixtures can name them
// before any request arrives.
const bool sessionServantsRegistered =
    registerKind<Session>("Session") && registerKind<SessionManager>("SessionManager");

} // namespace
} // namespace qvl_testbed
