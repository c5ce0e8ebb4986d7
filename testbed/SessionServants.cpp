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
//   properties: [ { "name", and one of: "string": text, "strings": [...],
//     "long": n, "interpreterRoles": [ { "installation", "projects":
//     [ { "project", "interpreter" } ] } ] (a property list of naming
//     sequences, one per installation), "sourcePriorities": [
//     { "dataStoreName", "priorities": [ { "projectName",
//     "interpreters": [...] } ] } ] } ]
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
#include "EntityServant.h"
#include "Fixture.h"
#include "Observed.h"

#include <EpSessionDefaults.hh>
#include <EpiTypes.hh>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace qvl_testbed {
namespace {

using Json = nlohmann::json;

// ---- Fixture values ----

const Json& array(const FixtureContext& context, const Json& entry, const char* field)
{
  // A missing or null field gives this static empty array, so callers can loop over the result
  // without checking. Being static, the returned reference stays valid.
  static const Json empty = Json::array();
  auto value = entry.find(field);
  if (value == entry.end() || value->is_null())
    return empty;
  if (!value->is_array())
    context.fail(entry, std::string("'") + field + "' must be an array");
  return *value;
}

// Works like array, but for JSON objects: a missing or null field gives a static empty object, so
// member lookups on it find nothing.
const Json& member(const FixtureContext& context, const Json& entry, const char* field)
{
  static const Json empty = Json::object();
  auto value = entry.find(field);
  if (value == entry.end() || value->is_null())
    return empty;
  if (!value->is_object())
    context.fail(entry, std::string("'") + field + "' must be a JSON object");
  return *value;
}

DosTypes::StringSeq stringSeq(const std::vector<std::string>& values)
{
  DosTypes::StringSeq result;
  // The length is set first so each slot exists. Assigning a const char* to a sequence string
  // element copies the text.
  result.length(static_cast<CORBA::ULong>(values.size()));
  for (CORBA::ULong i = 0; i < result.length(); ++i)
    result[i] = values[i].c_str();
  return result;
}

// An absent date object reaches here as the empty object from member, so every numeric part falls
// back to 0. The bounds keep each value inside the CORBA::ULong range before the cast.
EpTypes::Date date(FixtureContext& context, const Json& entry)
{
  EpTypes::Date d;
  d.year = static_cast<CORBA::ULong>(context.integer(entry, "year", 0, 0, 4294967295ll));
  d.month = static_cast<CORBA::ULong>(context.integer(entry, "month", 0, 0, 4294967295ll));
  d.day = static_cast<CORBA::ULong>(context.integer(entry, "day", 0, 0, 4294967295ll));
  d.hour = static_cast<CORBA::ULong>(context.integer(entry, "hour", 0, 0, 4294967295ll));
  d.minute = static_cast<CORBA::ULong>(context.integer(entry, "minute", 0, 0, 4294967295ll));
  d.second = static_cast<CORBA::ULong>(context.integer(entry, "second", 0, 0, 4294967295ll));
  d.timezone = context.text(entry, "timezone").c_str();
  return d;
}

EpTypes::Date now()
{
  EpTypes::Date d;
  const std::time_t clock = std::time(nullptr);
  // gmtime_r fills a caller-owned struct, unlike gmtime's shared one, so concurrent calls do not
  // overwrite each other.
  std::tm utc{};
  gmtime_r(&clock, &utc);
  // tm_year counts from 1900 and tm_mon from 0, so both are shifted to calendar values.
  d.year = static_cast<CORBA::ULong>(utc.tm_year + 1900);
  d.month = static_cast<CORBA::ULong>(utc.tm_mon + 1);
  d.day = static_cast<CORBA::ULong>(utc.tm_mday);
  d.hour = static_cast<CORBA::ULong>(utc.tm_hour);
  d.minute = static_cast<CORBA::ULong>(utc.tm_min);
  // tm_sec may be 60 on a leap second; it is clamped to 59.
  d.second = static_cast<CORBA::ULong>(std::min(utc.tm_sec, 59));
  d.timezone = "UTC";
  return d;
}

// A date as the summaries carry it: "YYYY-MM-DD hh:mm:ss zone", or
// "0000-00-00 00:00:00" for none.
std::string dateText(const EpTypes::Date& d)
{
  char stamp[80];
  // The %02lu and %04lu widths are minimums, so an out-of-range part prints wider instead of being
  // cut. For example, month 123 gives "123" in place of two digits. snprintf never writes past the
  // 80-byte buffer.
  std::snprintf(stamp, sizeof stamp, "%04lu-%02lu-%02lu %02lu:%02lu:%02lu",
                static_cast<unsigned long>(d.year), static_cast<unsigned long>(d.month),
                static_cast<unsigned long>(d.day), static_cast<unsigned long>(d.hour),
                static_cast<unsigned long>(d.minute), static_cast<unsigned long>(d.second));
  std::string text = stamp;
  // The zone is added only when it is non-empty and the date is not all zero. A zero date with
  // zone "UTC" therefore still reads "0000-00-00 00:00:00".
  if (*d.timezone.in() != '\0' && text != "0000-00-00 00:00:00")
    text += std::string(" ") + d.timezone.in();
  return text;
}

// Gives the fixture's member names. Index i here must match index i of the pointer tables in
// unitPreferences and in the preferredUnits setter, or units land in the wrong slots.
const char* const unitMembers[] = {
  "timeUnit",     "horizontalDistanceUnit", "verticalDistanceUnit", "areaUnit",
  "densityUnit",  "frequencyUnit",          "massUnit",             "porosityUnit",
  "pressureUnit", "temperatureUnit",        "velocityUnit",         "volumeUnit",
  "angleUnit"};

using UnitNames = std::array<std::string, 13>;

// The unit objects the fixture names, in member order; resolved when first
// read, so that a fixture may list them after the object that uses them.
UnitNames unitNames(FixtureContext& context, const Json& entry)
{
  UnitNames names;
  const Json& units = member(context, entry, "preferredUnits");
  // A unit the fixture leaves out gives an empty name; unitPreferences later leaves that slot nil.
  for (std::size_t i = 0; i < names.size(); ++i)
    names[i] = context.reference(units, unitMembers[i]);
  return names;
}

EpUnitOfMeasureService::UnitPreferences unitPreferences(Testbed& testbed, const UnitNames& names)
{
  using Member = _CORBA_ObjRef_Member<EpUnitOfMeasureService::_objref_Unit,
                                      EpUnitOfMeasureService::Unit_Helper>;
  EpUnitOfMeasureService::UnitPreferences preferences;
  // Points to the 13 struct members in unitMembers order, so one loop can fill them by index.
  Member* members[13] = {
    &preferences.timeUnit,         &preferences.horizontalDistanceUnit,
    &preferences.verticalDistanceUnit, &preferences.areaUnit,
    &preferences.densityUnit,      &preferences.frequencyUnit,
    &preferences.massUnit,         &preferences.porosityUnit,
    &preferences.pressureUnit,     &preferences.temperatureUnit,
    &preferences.velocityUnit,     &preferences.volumeUnit,
    &preferences.angleUnit};
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Empty names are skipped, leaving that member as the default nil reference. Assigning the
    // returned _ptr to the member takes ownership of it.
    if (!names[i].empty())
      *members[i] = testbed.referenceAs<EpUnitOfMeasureService::Unit>(names[i]);
  }
  return preferences;
}

// A property value of the fixture.
CORBA::Any propertyValue(FixtureContext& context, const Json& entry)
{
  CORBA::Any value;
  // The first key found wins, in this order: string, strings, long, interpreterRoles,
  // sourcePriorities. An entry holding both "string" and "long" stores only the text.
  if (entry.contains("string")) {
    value <<= context.text(entry, "string").c_str();
  } else if (entry.contains("strings")) {
    value <<= stringSeq(texts(entry, "strings", context));
  } else if (entry.contains("long")) {
    // The bounds are the CORBA::Long range, so the cast cannot change the value.
    value <<= static_cast<CORBA::Long>(
      context.integer(entry, "long", 0, -2147483648ll, 2147483647ll));
  } else if (entry.contains("interpreterRoles")) {
    // Each role becomes one property named by its installation. Its value is a CosNaming::Name
    // with one component per project, using id for the project and kind for the interpreter. For
    // example, installation "A" with project "P" and interpreter "I" gives property "A" holding
    // the one-component name P/I.
    const Json& roles = array(context, entry, "interpreterRoles");
    CosPropertyService::Properties list;
    list.length(static_cast<CORBA::ULong>(roles.size()));
    for (CORBA::ULong i = 0; i < list.length(); ++i) {
      list[i].property_name = context.text(roles[i], "installation").c_str();
      const Json& projects = array(context, roles[i], "projects");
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
    // Builds one record per data store. Each record lists its projects in fixture order, each with
    // its interpreter names as a string sequence.
    const Json& stores = array(context, entry, "sourcePriorities");
    EpiTypes::StoreSourcePrioritiesSeq list;
    list.length(static_cast<CORBA::ULong>(stores.size()));
    for (CORBA::ULong i = 0; i < list.length(); ++i) {
      list[i].dataStoreName = context.text(stores[i], "dataStoreName").c_str();
      const Json& priorities = array(context, stores[i], "priorities");
      list[i].priorities.length(static_cast<CORBA::ULong>(priorities.size()));
      for (CORBA::ULong j = 0; j < list[i].priorities.length(); ++j) {
        list[i].priorities[j].projectName = context.text(priorities[j], "projectName").c_str();
        list[i].priorities[j].interpreters = stringSeq(texts(priorities[j], "interpreters", context));
      }
    }
    value <<= list;
  } else {
    // Reached when the entry has none of the five value keys.
    context.fail(entry, "a property needs a value: 'string', 'strings', 'long', "
                        "'interpreterRoles' or 'sourcePriorities'");
  }
  return value;
}

// The fixture name of a served object, "nil", or "other".
std::string describe(Testbed& testbed, CORBA::Object_ptr object)
{
  if (CORBA::is_nil(object))
    return "nil";
  // Checks every served name in turn and compares by equivalence, not by name. The first
  // equivalent object wins, and each call builds one reference per served name.
  for (const std::string& name : testbed.names()) {
    CORBA::Object_var served = testbed.reference(name);
    if (served->_is_equivalent(object))
      return name;
  }
  return "other";
}

PortableServer::POA_ptr rootPoa(Testbed& testbed)
{
  // The root POA, resolved fresh on each call. Its children are searched below.
  CORBA::Object_var object = testbed.orb()->resolve_initial_references("RootPOA");
  return PortableServer::POA::_narrow(object.in());
}

// The name of a project set this process serves, asked of its servant
// directly so that the set's journal shows no request the client did not
// make; empty for nil and foreign sets.
std::string projectSetName(Testbed& testbed, EpProject::ProjectSet_ptr set)
{
  if (CORBA::is_nil(set))
    return std::string();
  PortableServer::POA_var root = rootPoa(testbed);
  PortableServer::POAList_var children = root->the_children();
  // Only the root's child POAs are tried. A POA that did not create the reference throws
  // WrongAdapter; that case, ObjectNotActive and WrongPolicy all move on to the next child.
  for (CORBA::ULong i = 0; i < children->length(); ++i) {
    try {
      PortableServer::ServantBase_var servant = children[i]->reference_to_servant(set);
      auto projectSet = dynamic_cast<POA_EpProject::ProjectSet*>(servant.in());
      // Found in a POA but not a project-set servant: the search stops with an empty name instead
      // of trying other POAs.
      if (!projectSet)
        return std::string();
      // String_var frees the copy that the servant's name() returns once it has been copied into
      // the result.
      CORBA::String_var name = projectSet->name();
      return name.in();
    } catch (const PortableServer::POA::WrongAdapter&) {
    } catch (const PortableServer::POA::ObjectNotActive&) {
    } catch (const PortableServer::POA::WrongPolicy&) {
    }
  }
  return std::string();
}

// ---- Property-name iterators ----

class NamesIterator : public Observed<POA_CosPropertyService::PropertyNamesIterator> {
public:
  // Holds only the names left over after the first batch of get_all_property_names. The label tags
  // every journal note this iterator makes.
  NamesIterator(std::string label, std::vector<std::string> names)
    : label_(std::move(label)), names_(std::move(names))
  {
  }

  void reset() override
  {
    // The note comes before the lock, so every call is recorded even while another call holds the
    // mutex.
    note("iterator", label_);
    std::lock_guard<std::mutex> lock(mutex_);
    next_ = 0;
  }

  CORBA::Boolean next_one(CORBA::String_out name) override
  {
    note("iterator", label_);
    std::lock_guard<std::mutex> lock(mutex_);
    if (next_ >= names_.size()) {
      // When the names are used up, the out string is still set to a valid empty string, because a
      // CORBA out string must not be left null.
      name = CORBA::string_dup("");
      return false;
    }
    name = CORBA::string_dup(names_[next_++].c_str());
    return true;
  }

  CORBA::Boolean next_n(CORBA::ULong howMany,
                        CosPropertyService::PropertyNames_out names) override
  {
    note("iterator", label_);
    std::lock_guard<std::mutex> lock(mutex_);
    // next_ never passes names_.size(): next_one advances only below it, and next_n takes at most
    // what remains, so the subtraction cannot wrap. With 5 names, next_ at 3 and howMany 10, n is
    // 2, next_ ends at 5, and the next call returns false with an empty sequence.
    const std::size_t n = std::min<std::size_t>(howMany, names_.size() - next_);
    // The caller owns the newly allocated sequence through the out parameter.
    names = new CosPropertyService::PropertyNames;
    names->length(static_cast<CORBA::ULong>(n));
    for (CORBA::ULong i = 0; i < n; ++i)
      (*names.ptr())[i] = names_[next_++].c_str();
    return n != 0;
  }

  void destroy() override
  {
    note("iterator", label_);
    // Reverses the activateTransient done in get_all_property_names.
    deactivateTransient(*this);
  }

private:
  const std::string label_;
  std::mutex mutex_;
  std::vector<std::string> names_;
  std::size_t next_ = 0;
};

// ---- Sessions ----

class Session;
// Guards the map below. The map is keyed by served object name and holds raw pointers. Each
// Session adds itself in its constructor and erases itself in its destructor, so an entry exists
// only while its servant does.
std::mutex registryMutex;
std::map<std::string, Session*>& registry()
{
  // A function-local static, built on first use, so it exists before any Session enrols, whatever
  // the static initialization order.
  static std::map<std::string, Session*> sessions;
  return sessions;
}

Session* findSession(const std::string& object)
{
  std::lock_guard<std::mutex> lock(registryMutex);
  auto found = registry().find(object);
  // The pointer is returned after the lock is released. Callers use it on the assumption that the
  // session stays alive for the rest of their call.
  return found == registry().end() ? nullptr : found->second;
}

class Session : public qvl_defaults::EpSession_Session {
public:
  // From the fixture.
  Session(const Json& entry, FixtureContext& context)
    : testbed_(context.testbed()), object_(context.text(entry, "name"))
  {
    // Without "id" the identifier stays all zero through the member initializer.
    name_ = context.text(entry, "sessionName");
    description_ = context.text(entry, "description");
    if (entry.contains("id")) {
      const std::vector<unsigned char> id = context.bytes(entry, "id", 16);
      std::copy(id.begin(), id.end(), id_);
    }
    owner_ = context.reference(entry, "owner");
    server_ = context.reference(entry, "server");
    creationDate_ = date(context, member(context, entry, "creationDate"));
    lastModifiedDate_ = date(context, member(context, entry, "lastModifiedDate"));
    // The summary texts default to the formatted dates. An absent creationDate and no
    // creationDateText give "0000-00-00 00:00:00".
    creationDateText_ = context.text(entry, "creationDateText", dateText(creationDate_));
    lastModifiedDateText_ =
      context.text(entry, "lastModifiedDateText", dateText(lastModifiedDate_));
    evtChannel_ = context.reference(entry, "evtChannel");
    cursorChannel_ = context.reference(entry, "cursorChannel");
    // Only names are stored here; resolve() turns them into references on first use, after every
    // fixture object is served.
    pending_.timeSystem = context.reference(entry, "timeCoordinateSystem");
    pending_.depthSystem = context.reference(entry, "depthCoordinateSystem");
    pending_.projectSet = context.reference(entry, "projectSet");
    pending_.user = context.reference(entry, "user");
    pending_.units = unitNames(context, entry);
    removable_ = flag(entry, "removable", true, context);
    // The key is built from store, factoryType and interface in that fixed order, skipping empty
    // ones. find_factories requires exactly this ordered list. Store "S" with interface "I" gives
    // [("S","store name"),("I","factory interface")], so a client must ask with those two
    // components, in that order.
    for (const Json& factory : array(context, entry, "factories")) {
      Factory row;
      const char* const fields[][2] = {{"store", "store name"},
                                       {"factoryType", "factory type"},
                                       {"interface", "factory interface"}};
      for (const auto& field : fields) {
        std::string id = context.text(factory, field[0]);
        if (!id.empty())
          row.key.emplace_back(id, field[1]);
      }
      row.objects = context.references(factory, "objects");
      factories_.push_back(std::move(row));
    }
    const Json& keys = member(context, entry, "keys");
    for (auto key = keys.begin(); key != keys.end(); ++key)
      keys_[key.key()] = context.reference(keys, key.key().c_str());
    for (const Json& property : array(context, entry, "properties")) {
      const std::string name = context.text(property, "name");
      if (name.empty())
        context.fail(entry, "every property needs a name");
      // Properties keep fixture order. A repeated name adds a second entry, and lookups find only
      // the first.
      properties_.emplace_back(name, propertyValue(context, property));
    }
    // Registration comes last, after every field is set.
    enrol();
  }

  // Made by a manager.
  Session(Testbed& testbed, std::string object, std::string name,
          EpProject::ProjectSet_ptr projectSet, EpUser::UserProfile_ptr user)
    : testbed_(testbed), object_(std::move(object)), name_(std::move(name)),
      creationDate_(now()), projectSet_(EpProject::ProjectSet::_duplicate(projectSet)),
      user_(EpUser::UserProfile::_duplicate(user))
  {
    // Both dates and both texts come from a single now() call, so the two are identical.
    lastModifiedDate_ = creationDate_;
    creationDateText_ = lastModifiedDateText_ = dateText(creationDate_);
    // Marked resolved because this constructor sets the references directly and its pending names
    // are empty. Otherwise resolve() would overwrite projectSet_ and user_ with nil.
    pending_.resolved = true;
    enrol();
  }

  ~Session() override
  {
    // Erasing under registryMutex means findSession never hands out this session once destruction
    // has begun.
    std::lock_guard<std::mutex> lock(registryMutex);
    registry().erase(object_);
  }

  // ---- What the manager asks ----

  const std::string& object() const { return object_; }

  std::string sessionName() const
  {
    std::lock_guard<std::mutex> lock(mutex_);
    return name_;
  }

  bool removed() const
  {
    std::lock_guard<std::mutex> lock(mutex_);
    return removed_;
  }

  // Stops serving the session: deleted by the manager or removed itself.
  void retire()
  {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // removed_ is set first, so the manager's find and infos skip the session even before
      // testbed_.kill has any effect. kill is called after the lock is released.
      removed_ = true;
    }
    testbed_.kill(object_);
  }

  EpSession::SessionInfo info()
  {
    EpProject::ProjectSet_var set;
    EpSession::SessionInfo info;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The pointer-valued parts are read under the session lock; the project-set name is looked
      // up afterwards.
      resolve();
      set = EpProject::ProjectSet::_duplicate(projectSet_.in());
      info.name = name_.c_str();
      info.description = description_.c_str();
      // The summary carries the date texts, not the Date structs, so a fixture's text overrides
      // show here.
      info.creationDate = creationDateText_.c_str();
      info.lastModifiedDate = lastModifiedDateText_.c_str();
    }
    // Looked up outside the lock, because projectSetName walks the POAs and calls another servant.
    info.projectSetName = projectSetName(testbed_, set.in()).c_str();
    return info;
  }

  // ---- Attributes ----

  char* name() override { return CORBA::string_dup(sessionName().c_str()); }

  // Resolved on each call; see channel.
  CosNotifyChannelAdmin::EventChannel_ptr evtChannel() override { return channel(evtChannel_); }
  CosNotifyChannelAdmin::EventChannel_ptr cursorChannel() override
  {
    return channel(cursorChannel_);
  }

  // Needs no lock: creationDate_ is set only in the constructors.
  EpTypes::Date* creationDate() override { return new EpTypes::Date(creationDate_); }
  EpTypes::Date* lastModifiedDate() override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    return new EpTypes::Date(lastModifiedDate_);
  }

  EpUnitOfMeasureService::UnitPreferences* preferredUnits() override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    resolve();
    return new EpUnitOfMeasureService::UnitPreferences(preferredUnits_);
  }
  void preferredUnits(const EpUnitOfMeasureService::UnitPreferences& units) override
  {
    // The incoming members, in unitMembers order, so each note carries the fixture name of its
    // unit.
    const UnitRef* members[13] = {
      &units.timeUnit,         &units.horizontalDistanceUnit,
      &units.verticalDistanceUnit, &units.areaUnit,
      &units.densityUnit,      &units.frequencyUnit,
      &units.massUnit,         &units.porosityUnit,
      &units.pressureUnit,     &units.temperatureUnit,
      &units.velocityUnit,     &units.volumeUnit,
      &units.angleUnit};
    for (std::size_t i = 0; i < 13; ++i)
      note(unitMembers[i], describe(testbed_, members[i]->in()));
    std::lock_guard<std::mutex> lock(mutex_);
    // resolve() runs before the assignment, so a later first resolve cannot overwrite the client's
    // value with the fixture's. Every setter below does the same.
    resolve();
    preferredUnits_ = units;
  }

  EpCoordinateService::System_ptr timeCoordinateSystem() override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    resolve();
    return EpCoordinateService::System::_duplicate(timeSystem_.in());
  }
  void timeCoordinateSystem(EpCoordinateService::System_ptr system) override
  {
    // Both coordinate-system setters note under the same key, "cs".
    note("cs", describe(testbed_, system));
    std::lock_guard<std::mutex> lock(mutex_);
    resolve();
    timeSystem_ = EpCoordinateService::System::_duplicate(system);
  }
  EpCoordinateService::System_ptr depthCoordinateSystem() override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    resolve();
    return EpCoordinateService::System::_duplicate(depthSystem_.in());
  }
  void depthCoordinateSystem(EpCoordinateService::System_ptr system) override
  {
    note("cs", describe(testbed_, system));
    std::lock_guard<std::mutex> lock(mutex_);
    resolve();
    depthSystem_ = EpCoordinateService::System::_duplicate(system);
  }

  EpProject::ProjectSet_ptr projects() override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    resolve();
    return EpProject::ProjectSet::_duplicate(projectSet_.in());
  }
  EpUser::UserProfile_ptr user() override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    resolve();
    return EpUser::UserProfile::_duplicate(user_.in());
  }
  char* description() override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    return CORBA::string_dup(description_.c_str());
  }
  void description(const char* text) override
  {
    note("description", text);
    std::lock_guard<std::mutex> lock(mutex_);
    description_ = text;
  }

  // ---- Members, finders and the project set ----

  void addObject(EpBase::BaseObject_ptr object, CORBA::Boolean flag) override
  {
    note("object", describe(testbed_, object));
    note("flag", flag ? "true" : "false");
    std::lock_guard<std::mutex> lock(mutex_);
    // Membership is judged by object equivalence, so the same object passed through two different
    // references still counts as already in the session.
    if (memberIndex(object) >= 0)
      throw EpSession::AlreadyInSession(object);
    // The session keeps its own duplicate of the reference.
    members_.push_back(EpBase::BaseObject::_duplicate(object));
  }

  void removeObject(EpBase::BaseObject_ptr object) override
  {
    note("object", describe(testbed_, object));
    std::lock_guard<std::mutex> lock(mutex_);
    const long index = memberIndex(object);
    if (index < 0)
      throw EpSession::ObjectNotFoundException(object);
    // Removes only the matching entry; the others keep their order.
    members_.erase(members_.begin() + index);
  }

  void removeAllObjects() override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    members_.clear();
  }

  void registerFactoryFinder(CosLifeCycle::FactoryFinder_ptr finder, const char* finderName) override
  {
    note("finderName", finderName);
    std::lock_guard<std::mutex> lock(mutex_);
    // A second registration under a taken name is refused, even when it names the same finder.
    if (finders_.count(finderName) != 0)
      throw EpSession::DuplicateNameException(finderName);
    finders_[finderName] = CosLifeCycle::FactoryFinder::_duplicate(finder);
  }

  void unregisterFactoryFinder(const char* finderName) override
  {
    note("finderName", finderName);
    std::lock_guard<std::mutex> lock(mutex_);
    // erase returns the count removed, so 0 means the name was never registered.
    if (finders_.erase(finderName) == 0)
      throw EpSession::FactoryFinderNotFoundException(finderName);
  }

  // Always an empty sequence.
  DosTypes::StringSeq* getCollectionNames() override { return new DosTypes::StringSeq; }

  void setProjectSet(EpProject::ProjectSet_ptr projectSet) override
  {
    note("projectSet", describe(testbed_, projectSet));
    EpProject::ProjectSet_var current;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      resolve();
      // The current set is copied under the lock and compared after it is released. The lock is
      // taken again for the store.
      current = EpProject::ProjectSet::_duplicate(projectSet_.in());
    }
    // A nil current set accepts anything, and an equivalent set is accepted again. Only a
    // different set is refused.
    if (!CORBA::is_nil(current.in()) && !current->_is_equivalent(projectSet))
      throw EpSession::ProjectSetAlreadyExistException(
        projectSetName(testbed_, current.in()).c_str());
    std::lock_guard<std::mutex> lock(mutex_);
    resolve();
    projectSet_ = EpProject::ProjectSet::_duplicate(projectSet);
  }

  // ---- Data keys ----

  CORBA::Object_ptr dataKeyToObject(const char* dataKey) override
  {
    note("dataKey", dataKey);
    EpTypes::KeyConversionError why;
    // On an unknown key, convert fills why and returns nil; that nil is what triggers the throw.
    CORBA::Object_var object = convert(dataKey, why);
    if (CORBA::is_nil(object.in()))
      throw EpTypes::KeyConversionException(why);
    return object._retn();
  }

  // Converts what it can: one object per good key, one error record per
  // bad one, each in the order of the keys.
  DosTypes::ObjectSeq* dataKeysToObjects(const DosTypes::StringSeq& dataKeys,
                                         EpTypes::KeyConversionErrorSeq_out errors) override
  {
    note("dataKeys", std::to_string(dataKeys.length()));
    DosTypes::ObjectSeq_var objects = new DosTypes::ObjectSeq;
    EpTypes::KeyConversionErrorSeq_var failed = new EpTypes::KeyConversionErrorSeq;
    // Good and bad keys go to separate sequences, each kept in key order. Keys [a, x, b] with a
    // and b known give objects [A, B] and one error, for x.
    for (CORBA::ULong i = 0; i < dataKeys.length(); ++i) {
      EpTypes::KeyConversionError why;
      CORBA::Object_var object = convert(dataKeys[i].in(), why);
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
    // _retn hands ownership of both sequences to the caller.
    errors = failed._retn();
    return objects._retn();
  }

  // ---- The factory finder it is ----

  CosLifeCycle::Factories* find_factories(const CosLifeCycle::Key& key) override
  {
    std::vector<std::pair<std::string, std::string>> asked;
    for (CORBA::ULong i = 0; i < key.length(); ++i) {
      asked.emplace_back(key[i].id.in(), key[i].kind.in());
      // Each component is noted with its kind as the field name and its id as the value, so
      // ("S","store name") is noted as "store name" = "S".
      note(asked.back().second, asked.back().first);
    }
    // No lock is taken: factories_ is filled only in the constructor. The first row whose key
    // equals the request exactly wins.
    for (const Factory& row : factories_) {
      if (row.key != asked)
        continue;
      CosLifeCycle::Factories_var factories = new CosLifeCycle::Factories;
      factories->length(static_cast<CORBA::ULong>(row.objects.size()));
      for (CORBA::ULong i = 0; i < factories->length(); ++i)
        factories[i] = testbed_.reference(row.objects[i]);
      return factories._retn();
    }
    // No row matched; the exception returns the key the client asked with.
    throw CosLifeCycle::NoFactory(key);
  }

  // ---- The property set it is ----

  void define_property(const char* name, const CORBA::Any& value) override
  {
    note("property", name);
    if (*name == '\0')
      throw CosPropertyService::InvalidPropertyName();
    std::lock_guard<std::mutex> lock(mutex_);
    // Redefining an existing name replaces its value in place, so property order stays the order
    // of first definition.
    for (auto& property : properties_) {
      if (property.first == name) {
        property.second = value;
        return;
      }
    }
    // New names are added at the end.
    properties_.emplace_back(name, value);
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
    note("howMany", std::to_string(howMany));
    std::vector<std::string> all;
    {
      // The names are copied under the lock, so the iterator works on a snapshot that later
      // property changes do not touch.
      std::lock_guard<std::mutex> lock(mutex_);
      for (const auto& property : properties_)
        all.push_back(property.first);
    }
    // With 5 properties and howMany 2, the answer holds 2 names and the iterator holds 3. howMany
    // 0 sends all 5 through the iterator, and howMany of 5 or more gives a nil iterator.
    const std::size_t first = std::min<std::size_t>(howMany, all.size());
    names = new CosPropertyService::PropertyNames;
    names->length(static_cast<CORBA::ULong>(first));
    for (CORBA::ULong i = 0; i < first; ++i)
      (*names.ptr())[i] = all[i].c_str();
    if (first == all.size()) {
      rest = CosPropertyService::PropertyNamesIterator::_nil();
      return;
    }
    // The label also goes into this session's journal, linking the request to the iterator's own
    // notes.
    const std::string label = transientLabel(object_, "names");
    note("iterator", label);
    rest = activateTransient(
      new NamesIterator(label, std::vector<std::string>(all.begin() + first, all.end())));
  }

  CORBA::Any* get_property_value(const char* name) override
  {
    note("property", name);
    if (*name == '\0')
      throw CosPropertyService::InvalidPropertyName();
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& property : properties_) {
      if (property.first == name)
        return new CORBA::Any(property.second);
    }
    throw CosPropertyService::PropertyNotFound();
  }

  void delete_property(const char* name) override
  {
    note("property", name);
    if (*name == '\0')
      throw CosPropertyService::InvalidPropertyName();
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto property = properties_.begin(); property != properties_.end(); ++property) {
      if (property->first == name) {
        // Only the first matching entry is removed; the loop returns at once, so the erased
        // iterator is never advanced.
        properties_.erase(property);
        return;
      }
    }
    throw CosPropertyService::PropertyNotFound();
  }

  CORBA::Boolean is_property_defined(const char* name) override
  {
    note("property", name);
    if (*name == '\0')
      throw CosPropertyService::InvalidPropertyName();
    std::lock_guard<std::mutex> lock(mutex_);
    return std::any_of(properties_.begin(), properties_.end(),
                       [name](const auto& property) { return property.first == name; });
  }

  // ---- The base object it is ----

  DosTypes::UUID_slice* id() override
  {
    // Allocated with UUID_alloc so the caller can free it. All 16 bytes are copied, zero when the
    // fixture gave no id.
    DosTypes::UUID_slice* id = DosTypes::UUID_alloc();
    std::copy(std::begin(id_), std::end(id_), id);
    return id;
  }

  // Resolved on each call; an empty fixture name gives nil.
  EpServer::Server_ptr server() override { return served<EpServer::Server>(server_); }
  EpBase::BaseObject_ptr owner() override { return served<EpBase::BaseObject>(owner_); }
  // Neither call changes any state.
  void activate() override {}
  void deactivate() override {}

  void remove() override
  {
    if (!removable_)
      throw CosLifeCycle::NotRemovable("The session is kept by its user server.");
    // Follows the same path as the manager's deleteSession, except the manager's list keeps the
    // object name; its find and infos skip the session through removed().
    retire();
  }

private:
  using UnitRef = _CORBA_ObjRef_Member<EpUnitOfMeasureService::_objref_Unit,
                                       EpUnitOfMeasureService::Unit_Helper>;
  struct Factory {
    // Compared as a whole vector, so both order and count must match the request.
    std::vector<std::pair<std::string, std::string>> key;  // id, kind
    std::vector<std::string> objects;
  };

  void enrol()
  {
    std::lock_guard<std::mutex> lock(registryMutex);
    // The same object name enrolled again replaces the earlier pointer.
    registry()[object_] = this;
  }

  // Under the lock: the references the fixture names become references
  // on first use, when every object of the fixture is served.
  void resolve()
  {
    // Runs at most once per session, and the caller must hold mutex_. A fixture may list the
    // project set after the session: the constructor stores only its name, and the first
    // projects() call makes the reference.
    if (pending_.resolved)
      return;
    timeSystem_ = served<EpCoordinateService::System>(pending_.timeSystem);
    depthSystem_ = served<EpCoordinateService::System>(pending_.depthSystem);
    projectSet_ = served<EpProject::ProjectSet>(pending_.projectSet);
    user_ = served<EpUser::UserProfile>(pending_.user);
    preferredUnits_ = unitPreferences(testbed_, pending_.units);
    pending_.resolved = true;
  }

  template <class Interface>
  typename Interface::_ptr_type served(const std::string& name) const
  {
    if (name.empty())
      return Interface::_nil();
    return testbed_.referenceAs<Interface>(name);
  }

  CosNotifyChannelAdmin::EventChannel_ptr channel(const std::string& name) const
  {
    if (name.empty())
      return CosNotifyChannelAdmin::EventChannel::_nil();
    // The fixture decides what stands for the channel.
    CORBA::Object_var channel = testbed_.reference(name);
    // An unchecked narrow makes no remote type check, so any served object can be returned as the
    // channel.
    return CosNotifyChannelAdmin::EventChannel::_unchecked_narrow(channel.in());
  }

  // Under the lock.
  long memberIndex(EpBase::BaseObject_ptr object) const
  {
    // A linear scan by equivalence that returns -1 when the object is absent. Callers must hold
    // mutex_ because members_ changes under it.
    for (std::size_t i = 0; i < members_.size(); ++i) {
      if (members_[i]->_is_equivalent(object))
        return static_cast<long>(i);
    }
    return -1;
  }

  CORBA::Object_ptr convert(const char* dataKey, EpTypes::KeyConversionError& why) const
  {
    auto known = keys_.find(dataKey);
    // A known key returns the reference and leaves why untouched. Only unknown keys fill it.
    if (known != keys_.end())
      return testbed_.reference(known->second);
    why.type = EpTypes::KEY_INVALID_FORMAT;
    why.reason = "The data key is not known to this session.";
    why.detail = "";
    why.key = dataKey;
    return CORBA::Object::_nil();
  }

  Testbed& testbed_;
  // The served name, used both as the registry key and in the iterator labels.
  const std::string object_;
  // mutable so the const accessors sessionName and removed can lock it.
  mutable std::mutex mutex_;
  std::string name_;
  std::string description_;
  CORBA::Octet id_[16] = {};
  std::string owner_;
  std::string server_;
  EpTypes::Date creationDate_;
  EpTypes::Date lastModifiedDate_;
  std::string creationDateText_;
  std::string lastModifiedDateText_;
  std::string evtChannel_;
  std::string cursorChannel_;
  // Fixture names waiting for resolve(); resolved is set directly by the manager's constructor.
  struct Pending {
    bool resolved = false;
    std::string timeSystem;
    std::string depthSystem;
    std::string projectSet;
    std::string user;
    UnitNames units;
  } pending_;
  EpCoordinateService::System_var timeSystem_;
  EpCoordinateService::System_var depthSystem_;
  EpProject::ProjectSet_var projectSet_;
  EpUser::UserProfile_var user_;
  // The members stay nil until resolve() fills the named units or a client sets them.
  EpUnitOfMeasureService::UnitPreferences preferredUnits_;
  bool removable_ = true;
  // Set by retire; the manager hides removed sessions that are still in the registry.
  bool removed_ = false;
  std::vector<Factory> factories_;
  // Filled only in the fixture constructor.
  std::map<std::string, std::string> keys_;  // key text, object name
  // A vector, not a map, so names keep their definition order for get_all_property_names.
  std::vector<std::pair<std::string, CORBA::Any>> properties_;
  std::vector<EpBase::BaseObject_var> members_;
  // Names are unique, which registerFactoryFinder enforces.
  std::map<std::string, CosLifeCycle::FactoryFinder_var> finders_;
};

// ---- The manager ----

class SessionManager : public qvl_defaults::EpSession_SessionManager {
public:
  // sessions_ starts with the fixture's session object names; each is looked up through the
  // registry when needed.
  SessionManager(const Json& entry, FixtureContext& context)
    : testbed_(context.testbed()), name_(context.text(entry, "name")),
      sessions_(context.references(entry, "sessions")), user_(context.reference(entry, "user"))
  {
  }

  EpSession::Session_ptr createSession(const char* sessionName,
                                       EpProject::ProjectSet_ptr projectSet) override
  {
    note("sessionName", sessionName);
    note("projectSet", describe(testbed_, projectSet));
    // An empty name is refused before the lock is taken.
    checkName(sessionName);
    std::lock_guard<std::mutex> lock(mutex_);
    // Only live, unremoved sessions count, so a deleted session's name can be used again.
    if (find(sessionName))
      throw EpSession::DuplicateNameException(sessionName);
    // Manager "M", session "s" and a third creation give "M/s#3". The counter never goes back, so
    // re-creating a deleted name gets a new object name.
    const std::string object = name_ + "/" + sessionName + "#" + std::to_string(++made_);
    EpUser::UserProfile_var user;
    // The owner comes from the manager's fixture "user" and is nil when none is given.
    if (!user_.empty())
      user = testbed_.referenceAs<EpUser::UserProfile>(user_);
    // The new Session enrols itself in the registry from its constructor, so find can see it at
    // once.
    testbed_.serve(object, new Session(testbed_, object, sessionName, projectSet, user.in()));
    sessions_.push_back(object);
    return testbed_.referenceAs<EpSession::Session>(object);
  }

  EpSession::Session_ptr getSession(const char* sessionName) override
  {
    note("sessionName", sessionName);
    checkName(sessionName);
    std::lock_guard<std::mutex> lock(mutex_);
    Session* session = find(sessionName);
    if (!session)
      throw EpSession::SessionNotExistException(sessionName);
    return testbed_.referenceAs<EpSession::Session>(session->object());
  }

  void deleteSession(const char* sessionName) override
  {
    note("sessionName", sessionName);
    checkName(sessionName);
    std::lock_guard<std::mutex> lock(mutex_);
    Session* session = find(sessionName);
    if (!session)
      throw EpSession::SessionNotExistException(sessionName);
    const std::string object = session->object();
    // The object leaves the manager's list before retire stops serving it.
    sessions_.erase(std::remove(sessions_.begin(), sessions_.end(), object), sessions_.end());
    session->retire();
  }

  EpSession::SessionInfoSeq* getSessionInfo() override
  {
    return infos([](const EpSession::SessionInfo&) { return true; });
  }

  EpSession::SessionInfoSeq* getSessionInfoByProjectSet(const char* projectSetName) override
  {
    note("projectSetName", projectSetName);
    // Refused because sessions with nil or foreign sets report an empty name and would otherwise
    // match.
    if (*projectSetName == '\0')
      throw EpTypes::BadArgumentsException("The project-set name is empty.");
    const std::string wanted = projectSetName;
    return infos([&wanted](const EpSession::SessionInfo& info) {
      // Compared against the name info() computes, so only sets served in this process can match.
      return wanted == info.projectSetName.in();
    });
  }

private:
  static void checkName(const char* sessionName)
  {
    if (*sessionName == '\0')
      throw EpTypes::BadArgumentsException("The session name is empty.");
  }

  // Under the lock; sessions that removed themselves are gone.
  Session* find(const std::string& sessionName) const
  {
    // Names with no live Session in the registry, such as objects of another kind or destroyed
    // sessions, are skipped. Locks are taken in this order: manager, then registry, then session.
    for (const std::string& object : sessions_) {
      Session* session = findSession(object);
      if (session && !session->removed() && session->sessionName() == sessionName)
        return session;
    }
    return nullptr;
  }

  template <class Predicate>
  EpSession::SessionInfoSeq* infos(Predicate keep)
  {
    // The manager lock is held while each session's info() takes that session's lock and searches
    // the POAs.
    std::lock_guard<std::mutex> lock(mutex_);
    EpSession::SessionInfoSeq_var result = new EpSession::SessionInfoSeq;
    for (const std::string& object : sessions_) {
      Session* session = findSession(object);
      if (!session || session->removed())
        continue;
      EpSession::SessionInfo info = session->info();
      if (!keep(info))
        continue;
      const CORBA::ULong n = result->length();
      result->length(n + 1);
      result[n] = info;
    }
    return result._retn();
  }

  Testbed& testbed_;
  const std::string name_;
  std::mutex mutex_;
  std::vector<std::string> sessions_;  // objects
  const std::string user_;
  // Counts the sessions this manager has created; it only grows, giving unique object names.
  unsigned made_ = 0;
};

template <class Servant>
bool kind(const char* name)
{
  // Registers a factory that builds one Servant from each fixture entry of this kind.
  return registerKind(name, [](const Json& entry, FixtureContext& context) {
    return new Servant(entry, context);
  });
}

// && short-circuits, so SessionManager is registered only if the Session registration returns
// true.
const bool registered = kind<Session>("Session") && kind<SessionManager>("SessionManager");

}  // namespace
}  // namespace qvl_testbed
