// Project sets and the manager that creates, finds and removes them.
//
// Kind "ProjectSet": an EpProject::ProjectSetAdministrator (so also a
// ProjectSet, a CosQuery::QueryManager and a factory finder).
//   setName, description, ownerUserid: texts; publicReadAccess: boolean
//   owner: a user record { "ID", "name", "description", "masterHost",
//     "masterLogin" }; users, administrators: [ names ];
//   authorizedUsers, authorizedAdministrators: [ user records ]
//   identifier: 32 hexadecimal digits (missing: all zero)
//   creationDate, lastModifiedDate: { "year", "month", "day", "hour",
//     "minute", "second", "timezone" }; creationDateText,
//     lastModifiedDateText: what the set's summary says instead of the
//     dates written out
//   extentOfInterest: { "cs", "min": [x, y, z], "max": [x, y, z] }
//   preferredUnits: { "timeUnit": unit object, ... "angleUnit": ... }
//   timeCoordinateSystem, depthCoordinateSystem, dataStoreEventChannel,
//     propertySetManager, propertySetDefManager: objects
//   projects: [ { "dataStoreType", "dataStoreInstallationName",
//     "projectName" } ]
//   deniedUsers: [ user profiles refused the set ]; readOnlyUsers: [ user
//     profiles refused its administration and removal ]
//   queries: [ { "text", "entities": [ objects ] } or { "text", "count" } ]
//     what evaluate answers; any other text is an invalid query
//   factories: as for the kind "FactoryFinder"
//
// Kind "ProjectSetManager": an EpProject::ProjectSetManager.
//   projectSets: [ names of ProjectSet objects ]
// A set it creates is served as "<manager>/<set name>#<n>", owned by the
// fixture name of the creating user's profile; removing a set stops
// serving it.
//
// Users are known by the fixture names of their profile objects.
#include "EntityServant.h"
#include "Fixture.h"

#include <EpProjectDefaults.hh>
#include <EpEntity.hh>

#include <algorithm>
#include <array>
#include <cstdio>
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
  // The empty result is a function-local static so that the returned reference outlives the call;
  // a missing or null field then reads as an empty array that callers can iterate without a check.
  static const Json empty = Json::array();
  // The field is looked up directly in the entry; a missing or null value gives the empty array,
  // and any other non-array value refuses the fixture, naming the entry.
  auto value = entry.find(field);
  if (value == entry.end() || value->is_null())
    return empty;
  if (!value->is_array())
    context.fail(entry, std::string("'") + field + "' must be an array");
  return *value;
}

// Same rule as the array reader, for JSON objects: missing or null gives a shared empty object, so
// the readers downstream see no fields and fall back to their defaults.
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

// Builds one user record; each missing field gives its fallback, so a missing "owner" (read as an
// empty object) yields ID 0 and four empty strings.
EpUser::UserInfo userInfo(FixtureContext& context, const Json& entry)
{
  EpUser::UserInfo info;
  // The ID must fit a CORBA::Long, so the range is the full signed 32-bit range before the cast.
  info.ID = static_cast<CORBA::Long>(context.integer(entry, "ID", 0, -2147483648ll, 2147483647ll));
  info.name = context.text(entry, "name").c_str();
  info.description = context.text(entry, "description").c_str();
  info.masterHost = context.text(entry, "masterHost").c_str();
  info.masterLogin = context.text(entry, "masterLogin").c_str();
  return info;
}

EpUser::UserInfoSeq userInfos(FixtureContext& context, const Json& entry, const char* field)
{
  const Json& list = array(context, entry, field);
  EpUser::UserInfoSeq result;
  // The sequence is sized once to the array's length and then filled element by element, so the
  // result has exactly as many records as the fixture lists.
  result.length(static_cast<CORBA::ULong>(list.size()));
  for (CORBA::ULong i = 0; i < result.length(); ++i)
    result[i] = userInfo(context, list[i]);
  return result;
}

// Every numeric part must fit a CORBA::ULong (0 to 4294967295) and defaults to 0; an absent date
// object therefore gives an all-zero date with an empty timezone.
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

// A date as the summaries carry it: "YYYY-MM-DD hh:mm:ss zone", or
// "0000-00-00 00:00:00" for none.
std::string dateText(const EpTypes::Date& d)
{
  // Eighty characters hold the widest case: six values of up to ten digits each plus the five
  // separators.
  char stamp[80];
  std::snprintf(stamp, sizeof stamp, "%04lu-%02lu-%02lu %02lu:%02lu:%02lu",
                static_cast<unsigned long>(d.year), static_cast<unsigned long>(d.month),
                static_cast<unsigned long>(d.day), static_cast<unsigned long>(d.hour),
                static_cast<unsigned long>(d.minute), static_cast<unsigned long>(d.second));
  std::string text = stamp;
  // The zone is appended only when it is non-empty and the stamp is not the all-zero one, so a
  // zero date with a zone set still prints as just the zeros.
  if (*d.timezone.in() != '\0' && text != "0000-00-00 00:00:00")
    text += std::string(" ") + d.timezone.in();
  return text;
}

// A missing or null point is the origin; otherwise it must be an array of exactly three numbers,
// since fail never returns and the reads below assume three numeric elements.
EpTypes::Point point(const FixtureContext& context, const Json& entry, const char* field)
{
  EpTypes::Point p{0.0, 0.0, 0.0};
  auto value = entry.find(field);
  if (value == entry.end() || value->is_null())
    return p;
  if (!value->is_array() || value->size() != 3 || !(*value)[0].is_number() ||
      !(*value)[1].is_number() || !(*value)[2].is_number())
    context.fail(entry, std::string("'") + field + "' must be [x, y, z]");
  p.x = (*value)[0].get<double>();
  p.y = (*value)[1].get<double>();
  p.z = (*value)[2].get<double>();
  return p;
}

// The thirteen members of UnitPreferences, in their order.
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
  // Each of the thirteen names is read as an object reference, so it is checked once the whole
  // fixture is served; a member left out stays an empty name.
  UnitNames names;
  // A missing "preferredUnits" reads as an empty object, which leaves every unit name empty.
  const Json& units = member(context, entry, "preferredUnits");
  for (std::size_t i = 0; i < names.size(); ++i)
    names[i] = context.reference(units, unitMembers[i]);
  return names;
}

EpUnitOfMeasureService::UnitPreferences unitPreferences(Testbed& testbed, const UnitNames& names)
{
  using Member = _CORBA_ObjRef_Member<EpUnitOfMeasureService::_objref_Unit,
                                      EpUnitOfMeasureService::Unit_Helper>;
  // A unit whose name is empty stays as the default-constructed member of the preferences.
  EpUnitOfMeasureService::UnitPreferences preferences;
  // The pointers must list the members in the order of unitMembers, since names[i] came from
  // unitMembers[i]; reordering either list would map a unit to the wrong member.
  Member* members[13] = {
    &preferences.timeUnit,         &preferences.horizontalDistanceUnit,
    &preferences.verticalDistanceUnit, &preferences.areaUnit,
    &preferences.densityUnit,      &preferences.frequencyUnit,
    &preferences.massUnit,         &preferences.porosityUnit,
    &preferences.pressureUnit,     &preferences.temperatureUnit,
    &preferences.velocityUnit,     &preferences.volumeUnit,
    &preferences.angleUnit};
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!names[i].empty())
      *members[i] = testbed.referenceAs<EpUnitOfMeasureService::Unit>(names[i]);
  }
  return preferences;
}

// Returns a newly allocated sequence that the caller owns: an operation's return hands it to the
// ORB, and info wraps it in a _var.
DosTypes::StringSeq* stringSeq(const std::vector<std::string>& values)
{
  auto result = new DosTypes::StringSeq;
  result->length(static_cast<CORBA::ULong>(values.size()));
  for (CORBA::ULong i = 0; i < result->length(); ++i)
    (*result)[i] = values[i].c_str();
  return result;
}

// The fixture name of a served object, "nil", or "other".
std::string describe(Testbed& testbed, CORBA::Object_ptr object)
{
  // Gives the journal and the manager a stable name for an object: nil maps to "nil", otherwise
  // the first served name in testbed.names() order whose reference is equivalent.
  if (CORBA::is_nil(object))
    return "nil";
  for (const std::string& name : testbed.names()) {
    CORBA::Object_var served = testbed.reference(name);
    if (served->_is_equivalent(object))
      return name;
  }
  // An object that no served name matches is "other"; a manager then treats that value as the
  // user's name like any other.
  return "other";
}

bool sameProject(const EpProject::ProjectIdentifier& a, const EpProject::ProjectIdentifier& b)
{
  // Two identifiers are the same project only when all three strings match exactly.
  return std::string(a.dataStoreType.in()) == b.dataStoreType.in() &&
         std::string(a.dataStoreInstallationName.in()) == b.dataStoreInstallationName.in() &&
         std::string(a.projectName.in()) == b.projectName.in();
}

bool contains(const std::vector<std::string>& list, const std::string& value)
{
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The sets served, by fixture name, for their manager.
class ProjectSet;
// Guards only the registry map; each set's own fields are guarded by that set's mutex.
std::mutex registryMutex;
std::map<std::string, ProjectSet*>& registry()
{
  // Maps fixture object names to live sets; entries are added by enrol and erased by the
  // destructor, and the map does not own the sets.
  static std::map<std::string, ProjectSet*> sets;
  return sets;
}

// Looks up a set by its served object name; nullptr means nothing under that name enrolled as a
// ProjectSet.
ProjectSet* findSet(const std::string& object)
{
  std::lock_guard<std::mutex> lock(registryMutex);
  auto found = registry().find(object);
  return found == registry().end() ? nullptr : found->second;
}

// ---- Project sets ----

class ProjectSet : public qvl_defaults::EpProject_ProjectSetAdministrator {
public:
  // From the fixture.
  ProjectSet(const Json& entry, FixtureContext& context)
    : testbed_(context.testbed()), object_(context.text(entry, "name"))
  {
    // Fields are read in order, and the first that fails ends construction with a FixtureError.
    name_ = context.text(entry, "setName");
    description_ = context.text(entry, "description");
    publicReadAccess_ = flag(entry, "publicReadAccess", false, context);
    ownerUserid_ = context.text(entry, "ownerUserid");
    owner_ = userInfo(context, member(context, entry, "owner"));
    users_ = texts(entry, "users", context);
    authorizedUsers_ = userInfos(context, entry, "authorizedUsers");
    administrators_ = texts(entry, "administrators", context);
    authorizedAdministrators_ = userInfos(context, entry, "authorizedAdministrators");
    // Only a present "identifier" is decoded, and it must give 16 bytes; without one the
    // zero-initialised identifier_ stays.
    if (entry.contains("identifier")) {
      const std::vector<unsigned char> id = context.bytes(entry, "identifier", 16);
      std::copy(id.begin(), id.end(), identifier_);
    }
    creationDate_ = date(context, member(context, entry, "creationDate"));
    lastModifiedDate_ = date(context, member(context, entry, "lastModifiedDate"));
    // The summary text defaults to the formatted date, so it follows the dates unless the fixture
    // overrides it.
    creationDateText_ = context.text(entry, "creationDateText", dateText(creationDate_));
    lastModifiedDateText_ =
      context.text(entry, "lastModifiedDateText", dateText(lastModifiedDate_));
    // The extent's system is kept as a name in pending_ because that system may be served later;
    // the corners are plain numbers and are read now.
    const Json& extent = member(context, entry, "extentOfInterest");
    pending_.extentSystem = context.reference(extent, "cs");
    extent_.min = point(context, extent, "min");
    extent_.max = point(context, extent, "max");
    pending_.units = unitNames(context, entry);
    pending_.timeSystem = context.reference(entry, "timeCoordinateSystem");
    pending_.depthSystem = context.reference(entry, "depthCoordinateSystem");
    // These three are kept as names and turned into references on each call.
    channel_ = context.reference(entry, "dataStoreEventChannel");
    propertySetManager_ = context.reference(entry, "propertySetManager");
    propertySetDefManager_ = context.reference(entry, "propertySetDefManager");
    // Each listed project takes its three strings from its entry; a missing one gives an empty
    // string.
    const Json& projects = array(context, entry, "projects");
    projects_.length(static_cast<CORBA::ULong>(projects.size()));
    for (CORBA::ULong i = 0; i < projects_.length(); ++i) {
      projects_[i].dataStoreType = context.text(projects[i], "dataStoreType").c_str();
      projects_[i].dataStoreInstallationName =
        context.text(projects[i], "dataStoreInstallationName").c_str();
      projects_[i].projectName = context.text(projects[i], "projectName").c_str();
    }
    deniedUsers_ = texts(entry, "deniedUsers", context);
    readOnlyUsers_ = texts(entry, "readOnlyUsers", context);
    for (const Json& query : array(context, entry, "queries")) {
      Answer answer;
      answer.text = context.text(query, "text");
      // Whether an answer is a count depends on the key being present, so "count": null still
      // makes a count answer, of 0.
      answer.isCount = query.contains("count");
      answer.count = static_cast<CORBA::Long>(
        context.integer(query, "count", 0, 0, 2147483647ll));
      answer.entities = context.references(query, "entities");
      answers_.push_back(std::move(answer));
    }
    // Each factory row's key is built from store, factoryType and interface in that fixed order,
    // skipping empty ones; e.g. store "S" and interface "I" give [("S","store name"),("I","factory
    // interface")].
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
    // Enrolling last matters: a read that fails throws out of the constructor, the destructor does
    // not run, and an earlier enrolment would leave the registry pointing at a dead object.
    enrol();
  }

  // Made by a manager for a user.
  ProjectSet(Testbed& testbed, std::string object, std::string name, std::string owner)
    : testbed_(testbed), object_(std::move(object)), name_(std::move(name)),
      ownerUserid_(std::move(owner))
  {
    // A set made at run time owns nothing from the fixture: owner ID 0 with the creator's name,
    // zero corners, zero dates and identifier, and empty pending names, so resolve gives nil
    // systems and default units.
    owner_.ID = 0;
    owner_.name = ownerUserid_.c_str();
    extent_.min = extent_.max = EpTypes::Point{0.0, 0.0, 0.0};
    creationDate_.year = creationDate_.month = creationDate_.day = 0;
    creationDate_.hour = creationDate_.minute = creationDate_.second = 0;
    lastModifiedDate_ = creationDate_;
    // Both texts become "0000-00-00 00:00:00" since the dates are all zero.
    creationDateText_ = lastModifiedDateText_ = dateText(creationDate_);
    enrol();
  }

  // Erasing under the registry lock means that, once the servant is destroyed, managers no longer
  // find it.
  ~ProjectSet() override
  {
    std::lock_guard<std::mutex> lock(registryMutex);
    registry().erase(object_);
  }

  // ---- What the manager asks ----

  const std::string& object() const { return object_; }

  // Returns a copy taken under the lock, so the caller keeps no reference into guarded state.
  std::string setName() const
  {
    std::lock_guard<std::mutex> lock(mutex_);
    return name_;
  }

  // Throws PermissionDeniedException when the user may not have the set
  // (or, with `administer`, may not change or remove it).
  void admit(const std::string& user, bool administer) const
  {
    // Denial is checked first; the read-only list only matters with administer, so a read-only
    // user may get the set but not its administrator or its removal.
    std::lock_guard<std::mutex> lock(mutex_);
    if (contains(deniedUsers_, user))
      throw EpProject::PermissionDeniedException(user.c_str(), name_.c_str(),
                                                 "The user may not use this project set.");
    if (administer && contains(readOnlyUsers_, user))
      throw EpProject::PermissionDeniedException(
        user.c_str(), name_.c_str(), "The user may not administer this project set.");
  }

  // Only the denied list hides a set; read-only users still see it.
  bool visibleTo(const std::string& user) const
  {
    std::lock_guard<std::mutex> lock(mutex_);
    return !contains(deniedUsers_, user);
  }

  // Builds the summary under one lock, so all its fields come from the same moment.
  EpProject::ProjectSetInfo info() const
  {
    std::lock_guard<std::mutex> lock(mutex_);
    EpProject::ProjectSetInfo info;
    info.name = name_.c_str();
    info.description = description_.c_str();
    info.publicReadAccess = publicReadAccess_;
    info.owner = ownerUserid_.c_str();
    // The temporary sequence lives in a _var so it is freed after being copied into the summary.
    DosTypes::StringSeq_var administrators = stringSeq(administrators_);
    info.administrators = administrators.in();
    DosTypes::StringSeq_var users = stringSeq(users_);
    info.users = users.in();
    // The summary carries the date texts, not the Date structures.
    info.creationDate = creationDateText_.c_str();
    info.lastModifiedDate = lastModifiedDateText_.c_str();
    info.setOwner = owner_;
    info.setUsers = authorizedUsers_;
    info.setAdministrators = authorizedAdministrators_;
    return info;
  }

  // ---- ProjectSet ----

  char* name() override { return CORBA::string_dup(setName().c_str()); }
  CORBA::Boolean publicReadAccess() override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    return publicReadAccess_;
  }
  DosTypes::StringSeq* users() override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    return stringSeq(users_);
  }
  EpUser::UserInfoSeq* authorizedUsers() override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    return new EpUser::UserInfoSeq(authorizedUsers_);
  }
  CosNotifyChannelAdmin::EventChannel_ptr dataStoreEventChannel() override
  {
    // No channel name gives nil; otherwise the served object is narrowed without a remote type
    // check, so any object the fixture names is accepted.
    if (channel_.empty())
      return CosNotifyChannelAdmin::EventChannel::_nil();
    // The fixture decides what stands for the channel.
    CORBA::Object_var channel = testbed_.reference(channel_);
    return CosNotifyChannelAdmin::EventChannel::_unchecked_narrow(channel.in());
  }
  EpProject::ProjectIdentifierSeq* projectNames() override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    return new EpProject::ProjectIdentifierSeq(projects_);
  }
  CosPropertyService::PropertySet_ptr propertySetManager() override
  {
    if (propertySetManager_.empty())
      return CosPropertyService::PropertySet::_nil();
    CORBA::Object_var set = testbed_.reference(propertySetManager_);
    return CosPropertyService::PropertySet::_unchecked_narrow(set.in());
  }
  char* ownerUserid() override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    return CORBA::string_dup(ownerUserid_.c_str());
  }
  EpUser::UserInfo* owner() override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    return new EpUser::UserInfo(owner_);
  }
  // Allocates a fresh UUID slice for the caller and copies all 16 stored octets into it.
  DosTypes::UUID_slice* identifier() override
  {
    DosTypes::UUID_slice* id = DosTypes::UUID_alloc();
    std::copy(std::begin(identifier_), std::end(identifier_), id);
    return id;
  }
  // The dates are set only by the constructors, so they are read without the lock.
  EpTypes::Date* creationDate() override { return new EpTypes::Date(creationDate_); }
  EpTypes::Date* lastModifiedDate() override { return new EpTypes::Date(lastModifiedDate_); }
  EpGeometry::SpatialExtent* extentOfInterest() override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The first of these calls under the lock turns the pending names into references; later ones
    // find them resolved.
    resolve();
    return new EpGeometry::SpatialExtent(extent_);
  }
  EpUnitOfMeasureService::UnitPreferences* preferredUnits() override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    resolve();
    return new EpUnitOfMeasureService::UnitPreferences(preferredUnits_);
  }
  DosTypes::StringSeq* administrators() override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    return stringSeq(administrators_);
  }
  EpUser::UserInfoSeq* authorizedAdministrators() override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    return new EpUser::UserInfoSeq(authorizedAdministrators_);
  }
  EpCoordinateService::System_ptr timeCoordinateSystem() override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    resolve();
    return EpCoordinateService::System::_duplicate(timeSystem_.in());
  }
  EpCoordinateService::System_ptr depthCoordinateSystem() override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    resolve();
    return EpCoordinateService::System::_duplicate(depthSystem_.in());
  }
  char* description() override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    return CORBA::string_dup(description_.c_str());
  }

  // ---- The query manager and factory finder it also is ----

  CosQuery::QueryEvaluator::QLTypes* ql_types() override
  {
    // No query language types are offered.
    return new CosQuery::QueryEvaluator::QLTypes;
  }
  CORBA::InterfaceDef_ptr default_ql_type() override { return CORBA::InterfaceDef::_nil(); }

  CORBA::Any* evaluate(const char* query, CORBA::InterfaceDef_ptr,
                       const CosQuery::ParameterList& params) override
  {
    // Every call is journalled with its text and parameter names before any match, so a refused
    // query is recorded too; the InterfaceDef argument is not used.
    note("query", query);
    for (CORBA::ULong i = 0; i < params.length(); ++i)
      note("parameter", params[i].name.in());
    // The first answer whose text equals the query exactly is used; answers_ is only set at
    // construction, so it is read without the lock.
    for (const Answer& answer : answers_) {
      if (answer.text != query)
        continue;
      CORBA::Any_var result = new CORBA::Any;
      if (answer.isCount) {
        // A count answer carries a CORBA::Long in the Any.
        result.inout() <<= answer.count;
        return result._retn();
      }
      EpEntity::EntitySeq entities;
      entities.length(static_cast<CORBA::ULong>(answer.entities.size()));
      for (CORBA::ULong i = 0; i < entities.length(); ++i) {
        // Each named object is narrowed to Entity without a remote type check.
        CORBA::Object_var entity = testbed_.reference(answer.entities[i]);
        entities[i] = EpEntity::Entity::_unchecked_narrow(entity.in());
      }
      result.inout() <<= entities;
      return result._retn();
    }
    throw CosQuery::QueryInvalid("The project set does not understand the query.");
  }

  CosLifeCycle::Factories* find_factories(const CosLifeCycle::Key& key) override
  {
    // The request becomes (id, kind) pairs in its own order, and each is journalled under its
    // kind.
    std::vector<std::pair<std::string, std::string>> asked;
    for (CORBA::ULong i = 0; i < key.length(); ++i) {
      asked.emplace_back(key[i].id.in(), key[i].kind.in());
      note(asked.back().second, asked.back().first);
    }
    for (const Factory& row : factories_) {
      // Vector equality needs the same length, order and strings, so a request with the right
      // components in another order, or with an extra one, finds no row.
      if (row.key != asked)
        continue;
      CosLifeCycle::Factories_var factories = new CosLifeCycle::Factories;
      factories->length(static_cast<CORBA::ULong>(row.objects.size()));
      for (CORBA::ULong i = 0; i < factories->length(); ++i)
        factories[i] = testbed_.reference(row.objects[i]);
      return factories._retn();
    }
    // NoFactory echoes the requested key.
    throw CosLifeCycle::NoFactory(key);
  }

  // ---- ProjectSetAdministrator ----

  CosPropertyService::PropertySetDef_ptr propertySetDefManager() override
  {
    if (propertySetDefManager_.empty())
      return CosPropertyService::PropertySetDef::_nil();
    CORBA::Object_var set = testbed_.reference(propertySetDefManager_);
    return CosPropertyService::PropertySetDef::_unchecked_narrow(set.in());
  }

  void addProjects(const EpProject::ProjectIdentifierSeq& projects) override
  {
    // The journal note is taken before the lock.
    noteProjects(projects);
    std::lock_guard<std::mutex> lock(mutex_);
    for (CORBA::ULong i = 0; i < projects.length(); ++i) {
      // indexOf sees projects added earlier in this loop, so a project repeated in the request is
      // added only once.
      if (indexOf(projects[i]) >= 0)
        continue;
      const CORBA::ULong n = projects_.length();
      projects_.length(n + 1);
      projects_[n] = projects[i];
    }
  }

  // All or nothing: one unknown project refuses the whole request.
  void removeProjects(const EpProject::ProjectIdentifierSeq& projects) override
  {
    // E.g. with [A, B, C], removing [B, D] throws listing only D and changes nothing; removing [B]
    // leaves [A, C].
    noteProjects(projects);
    std::lock_guard<std::mutex> lock(mutex_);
    EpProject::ProjectIdentifierSeq missing;
    for (CORBA::ULong i = 0; i < projects.length(); ++i) {
      if (indexOf(projects[i]) < 0) {
        const CORBA::ULong n = missing.length();
        missing.length(n + 1);
        missing[n] = projects[i];
      }
    }
    if (missing.length() != 0)
      throw EpProject::ProjectsNotExistException(missing);
    EpProject::ProjectIdentifierSeq kept;
    for (CORBA::ULong i = 0; i < projects_.length(); ++i) {
      bool removed = false;
      for (CORBA::ULong j = 0; j < projects.length() && !removed; ++j)
        removed = sameProject(projects_[i], projects[j]);
      if (!removed) {
        const CORBA::ULong n = kept.length();
        kept.length(n + 1);
        kept[n] = projects_[i];
      }
    }
    // The set is rebuilt from the kept projects, preserving their order.
    projects_ = kept;
  }

  // Names already present are skipped, so adding twice changes nothing.
  void addUsers(const DosTypes::StringSeq& names) override { add(users_, names, "users"); }

  // All or nothing: one unknown user refuses the whole request.
  void removeUsers(const DosTypes::StringSeq& names) override
  {
    noteNames("users", names);
    std::lock_guard<std::mutex> lock(mutex_);
    DosTypes::StringSeq missing;
    for (CORBA::ULong i = 0; i < names.length(); ++i) {
      if (!contains(users_, names[i].in())) {
        const CORBA::ULong n = missing.length();
        missing.length(n + 1);
        missing[n] = names[i];
      }
    }
    if (missing.length() != 0)
      throw EpProject::UsersNotFoundException(missing);
    // Erasing with remove drops every copy of each name, not just the first.
    for (CORBA::ULong i = 0; i < names.length(); ++i)
      users_.erase(std::remove(users_.begin(), users_.end(), names[i].in()), users_.end());
  }

  void addAdministrators(const DosTypes::StringSeq& names) override
  {
    add(administrators_, names, "administrators");
  }

  void removeAdministrators(const DosTypes::StringSeq& names) override
  {
    noteNames("administrators", names);
    std::lock_guard<std::mutex> lock(mutex_);
    // Also all or nothing, but the first unknown name throws FailedOperationException naming only
    // it.
    for (CORBA::ULong i = 0; i < names.length(); ++i) {
      if (!contains(administrators_, names[i].in()))
        throw EpTypes::FailedOperationException(
          ("'" + std::string(names[i].in()) + "' is no administrator of this set.").c_str());
    }
    for (CORBA::ULong i = 0; i < names.length(); ++i)
      administrators_.erase(
        std::remove(administrators_.begin(), administrators_.end(), names[i].in()),
        administrators_.end());
  }

  void changeOwnership(const char* userid) override
  {
    note("userid", userid);
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the owner's userid changes; the owner_ record keeps its fixture values.
    ownerUserid_ = userid;
  }

  void setUnitPreferences(const EpUnitOfMeasureService::UnitPreferences& units) override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // resolve must run before the assignment: otherwise the first later read would resolve and
    // overwrite the new preferences with the fixture's.
    resolve();
    preferredUnits_ = units;
  }

  void setTimeCoordinateSystem(EpCoordinateService::System_ptr cs) override
  {
    // The system is journalled by its served name, "nil" or "other", before the lock is taken.
    note("cs", describe(testbed_, cs));
    std::lock_guard<std::mutex> lock(mutex_);
    // Resolved first for the same reason as the units: a later resolve would replace the value set
    // here.
    resolve();
    timeSystem_ = EpCoordinateService::System::_duplicate(cs);
  }

  void setDepthCoordinateSystem(EpCoordinateService::System_ptr cs) override
  {
    note("cs", describe(testbed_, cs));
    std::lock_guard<std::mutex> lock(mutex_);
    resolve();
    depthSystem_ = EpCoordinateService::System::_duplicate(cs);
  }

  // Unlike the Project kind, no length limit applies here.
  void setDescription(const char* text) override
  {
    note("description", text);
    std::lock_guard<std::mutex> lock(mutex_);
    description_ = text;
  }

  void setExtentOfInterest(const EpGeometry::SpatialExtent& extent) override
  {
    note("cs", describe(testbed_, extent.cs.in()));
    std::lock_guard<std::mutex> lock(mutex_);
    // Resolving first keeps the new extent, including its system, from being replaced by the
    // fixture's later.
    resolve();
    extent_ = extent;
  }

  void setPublicReadAccess(CORBA::Boolean allowed) override
  {
    note("allowed", allowed ? "true" : "false");
    std::lock_guard<std::mutex> lock(mutex_);
    publicReadAccess_ = allowed;
  }

private:
  // One configured query result: either a count or a list of served entity names, chosen by
  // isCount.
  struct Answer {
    std::string text;
    bool isCount = false;
    CORBA::Long count = 0;
    std::vector<std::string> entities;
  };
  struct Factory {
    // The pairs mirror CosLifeCycle key components, id first, compared exactly by find_factories.
    std::vector<std::pair<std::string, std::string>> key;  // id, kind
    std::vector<std::string> objects;
  };

  // A later set enrolled under the same object name replaces the earlier entry.
  void enrol()
  {
    std::lock_guard<std::mutex> lock(registryMutex);
    registry()[object_] = this;
  }

  // Under the lock: the references the fixture names become references
  // on first use, when every object of the fixture is served.
  void resolve()
  {
    // Runs once per set; every caller holds mutex_, so two calls cannot resolve at the same time.
    if (pending_.resolved)
      return;
    extent_.cs = system(pending_.extentSystem);
    preferredUnits_ = unitPreferences(testbed_, pending_.units);
    timeSystem_ = system(pending_.timeSystem);
    depthSystem_ = system(pending_.depthSystem);
    pending_.resolved = true;
  }

  // An empty name gives nil; any other must name a served object, taken as a System.
  EpCoordinateService::System_ptr system(const std::string& name) const
  {
    if (name.empty())
      return EpCoordinateService::System::_nil();
    return testbed_.referenceAs<EpCoordinateService::System>(name);
  }

  // Linear search by sameProject; -1 means absent.
  long indexOf(const EpProject::ProjectIdentifier& project) const
  {
    for (CORBA::ULong i = 0; i < projects_.length(); ++i) {
      if (sameProject(projects_[i], project))
        return static_cast<long>(i);
    }
    return -1;
  }

  // Each project is journalled as "type/installation/name".
  static void noteProjects(const EpProject::ProjectIdentifierSeq& projects)
  {
    for (CORBA::ULong i = 0; i < projects.length(); ++i)
      note("project", std::string(projects[i].dataStoreType.in()) + "/" +
                        projects[i].dataStoreInstallationName.in() + "/" +
                        projects[i].projectName.in());
  }

  // Names are joined with commas, e.g. ["a", "b"] gives "a,b"; an empty request notes an empty
  // string.
  static void noteNames(const char* what, const DosTypes::StringSeq& names)
  {
    std::string list;
    for (CORBA::ULong i = 0; i < names.length(); ++i)
      list += (i == 0 ? "" : ",") + std::string(names[i].in());
    note(what, list);
  }

  // Shared by addUsers and addAdministrators: journals, then appends each name not already in the
  // list.
  void add(std::vector<std::string>& list, const DosTypes::StringSeq& names, const char* what)
  {
    noteNames(what, names);
    std::lock_guard<std::mutex> lock(mutex_);
    for (CORBA::ULong i = 0; i < names.length(); ++i) {
      if (!contains(list, names[i].in()))
        list.push_back(names[i].in());
    }
  }

  Testbed& testbed_;
  const std::string object_;
  // Mutable so that the const readers used by the manager can lock it.
  mutable std::mutex mutex_;
  std::string name_;
  std::string description_;
  bool publicReadAccess_ = false;
  std::string ownerUserid_;
  EpUser::UserInfo owner_;
  std::vector<std::string> users_;
  EpUser::UserInfoSeq authorizedUsers_;
  std::vector<std::string> administrators_;
  EpUser::UserInfoSeq authorizedAdministrators_;
  CORBA::Octet identifier_[16] = {};
  EpTypes::Date creationDate_;
  EpTypes::Date lastModifiedDate_;
  std::string creationDateText_;
  std::string lastModifiedDateText_;
  // The fixture's names of the objects that resolve turns into references; resolved records that
  // this has happened.
  struct Pending {
    bool resolved = false;
    std::string extentSystem;
    UnitNames units;
    std::string timeSystem;
    std::string depthSystem;
  } pending_;
  // The extent's system, the unit preferences and both systems are only meaningful after resolve.
  EpGeometry::SpatialExtent extent_;
  EpUnitOfMeasureService::UnitPreferences preferredUnits_;
  EpCoordinateService::System_var timeSystem_;
  EpCoordinateService::System_var depthSystem_;
  std::string channel_;
  std::string propertySetManager_;
  std::string propertySetDefManager_;
  EpProject::ProjectIdentifierSeq projects_;
  std::vector<std::string> deniedUsers_;
  std::vector<std::string> readOnlyUsers_;
  std::vector<Answer> answers_;
  std::vector<Factory> factories_;
};

// ---- The manager ----

class ProjectSetManager : public qvl_defaults::EpProject_ProjectSetManager {
public:
  // The listed set names are checked as references after loading; a name that is served but not a
  // ProjectSet never enrols, so find and infos skip it.
  ProjectSetManager(const Json& entry, FixtureContext& context)
    : testbed_(context.testbed()), name_(context.text(entry, "name")),
      sets_(context.references(entry, "projectSets"))
  {
  }

  EpProject::ProjectSetAdministrator_ptr createProjectSet(const char* projectSetName,
                                                          EpUser::UserProfile_ptr user) override
  {
    // The user's served name is both journalled and used as the identity that sets admit or deny.
    const std::string who = describe(testbed_, user);
    note("projectSetName", projectSetName);
    note("user", who);
    // Arguments are checked after the notes, so refused calls are journalled too.
    checkArguments(projectSetName, user);
    std::lock_guard<std::mutex> lock(mutex_);
    // Names are unique among this manager's live sets, compared with each set's current name.
    if (find(projectSetName))
      throw EpProject::DuplicateNameException(projectSetName);
    // E.g. manager "mgr" creating "Alpha" first serves "mgr/Alpha#1"; made_ only grows, so after a
    // removal the same name comes back as "#2", never reusing an object name.
    const std::string object =
      name_ + "/" + projectSetName + "#" + std::to_string(++made_);
    // The new set enrols itself in its constructor, before it is served.
    testbed_.serve(object, new ProjectSet(testbed_, object, projectSetName, who));
    sets_.push_back(object);
    return testbed_.referenceAs<EpProject::ProjectSetAdministrator>(object);
  }

  void removeProjectSetFromStore(const char* projectSetName, EpUser::UserProfile_ptr user) override
  {
    const std::string who = describe(testbed_, user);
    note("projectSetName", projectSetName);
    note("user", who);
    checkArguments(projectSetName, user);
    std::lock_guard<std::mutex> lock(mutex_);
    ProjectSet* set = find(projectSetName);
    if (!set)
      throw EpProject::ProjectSetNotExistException(projectSetName);
    // Removal needs administration rights, so a denied or read-only user is refused before
    // anything changes.
    set->admit(who, true);
    const std::string object = set->object();
    // The set leaves this manager's list before it stops being served.
    sets_.erase(std::remove(sets_.begin(), sets_.end(), object), sets_.end());
    testbed_.kill(object);
  }

  EpProject::ProjectSetInfoSeq* getProjectSetInfo() override
  {
    // Every live set of this manager, in the order of sets_.
    return infos([](const ProjectSet&) { return true; });
  }

  EpProject::ProjectSetInfoSeq* getProjectSetInfoByUser(EpUser::UserProfile_ptr user) override
  {
    const std::string who = describe(testbed_, user);
    note("user", who);
    // Only sets whose denied list omits the user are summarised.
    return infos([&who](const ProjectSet& set) { return set.visibleTo(who); });
  }

  EpProject::ProjectSet_ptr getProjectSet(const char* projectSetName,
                                          EpUser::UserProfile_ptr user) override
  {
    // Reading a set needs only that the user is not denied.
    return testbed_.referenceAs<EpProject::ProjectSet>(admitted(projectSetName, user, false));
  }

  EpProject::ProjectSetAdministrator_ptr getProjectSetAdministrator(
    const char* projectSetName, EpUser::UserProfile_ptr user) override
  {
    return testbed_.referenceAs<EpProject::ProjectSetAdministrator>(
      admitted(projectSetName, user, true));
  }

private:
  static void checkArguments(const char* projectSetName, EpUser::UserProfile_ptr user)
  {
    // An empty name or a nil user is refused with BadArgumentsException.
    if (*projectSetName == '\0')
      throw EpTypes::BadArgumentsException("The project-set name is empty.");
    if (CORBA::is_nil(user))
      throw EpTypes::BadArgumentsException("No user was given.");
  }

  // The object of the named set if the user may have it.
  std::string admitted(const char* projectSetName, EpUser::UserProfile_ptr user, bool administer)
  {
    // Shared by getProjectSet and getProjectSetAdministrator; administer selects whether the
    // read-only list also refuses the user.
    const std::string who = describe(testbed_, user);
    note("projectSetName", projectSetName);
    note("user", who);
    checkArguments(projectSetName, user);
    std::lock_guard<std::mutex> lock(mutex_);
    ProjectSet* set = find(projectSetName);
    if (!set)
      throw EpProject::ProjectSetNotExistException(projectSetName);
    set->admit(who, administer);
    return set->object();
  }

  // Under the lock.
  ProjectSet* find(const std::string& projectSetName) const
  {
    // The first set in sets_ order whose current name matches wins; the registry lock and each
    // set's lock are taken in turn while the manager's lock is held.
    for (const std::string& object : sets_) {
      ProjectSet* set = findSet(object);
      if (set && set->setName() == projectSetName)
        return set;
    }
    return nullptr;
  }

  template <class Predicate>
  EpProject::ProjectSetInfoSeq* infos(Predicate keep)
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The sequence grows by one per kept set and is handed to the caller with _retn.
    EpProject::ProjectSetInfoSeq_var result = new EpProject::ProjectSetInfoSeq;
    for (const std::string& object : sets_) {
      ProjectSet* set = findSet(object);
      if (!set || !keep(*set))
        continue;
      const CORBA::ULong n = result->length();
      result->length(n + 1);
      result[n] = set->info();
    }
    return result._retn();
  }

  Testbed& testbed_;
  const std::string name_;
  std::mutex mutex_;
  std::vector<std::string> sets_;  // objects
  unsigned made_ = 0;
};

// Always constructs the servant from its fixture entry and context.
template <class Servant>
bool kind(const char* name)
{
  return registerKind(name, [](const Json& entry, FixtureContext& context) {
    return new Servant(entry, context);
  });
}

// Both kinds register when this file's statics are initialised; the && evaluates the second
// registration only because the first returns true.
const bool registered =
  kind<ProjectSet>("ProjectSet") && kind<ProjectSetManager>("ProjectSetManager");

}  // namespace
}  // namespace qvl_testbed
