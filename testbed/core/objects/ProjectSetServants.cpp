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
//     what evaluate answers; any other text is an invalid query. Without
//     the field, evaluate answers entity queries over the testbed's
//     entities (EntityQuery.h)
//   factories: as for the kind "FactoryFinder"
//
// Kind "ProjectSetManager": an EpProject::ProjectSetManager.
//   projectSets: [ names of ProjectSet objects ]
// A set it creates is served as "<manager>/<set name>#<n>", owned by the
// fixture name of the creating user's profile; removing a set stops
// serving it.
//
// Users are known by the fixture names of their profile objects.
#include "EntityQuery.h"
#include "ServantSupport.h"

#include <EpProjectDefaults.hh>
#include <EpEntity.hh>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace qvl_testbed {
namespace {

using Json = nlohmann::json;

// ---- Fixture values ----

EpUser::UserInfo userInfo(const Json &entry, FixtureContext &context)
{
    // Fills a user record from one fixture object; the range given for ID is exactly that of a
    // signed 32-bit CORBA::Long, so any value the context accepts survives the cast unchanged.
    EpUser::UserInfo info;
    info.ID = static_cast<CORBA::Long>(context.integer(entry, "ID", 0, -2147483648ll, 2147483647ll));
    // Assigning a const char* to a CORBA string member copies the text, so taking c_str() of the
    // temporary returned by context.text is enough here.
    info.name = context.text(entry, "name").c_str();
    info.description = context.text(entry, "description").c_str();
    info.masterHost = context.text(entry, "masterHost").c_str();
    info.masterLogin = context.text(entry, "masterLogin").c_str();
    return info;
}

// Reads an array of user records; the sequence length is set before filling, so an empty array
// yields an empty sequence and every slot is written exactly once.
EpUser::UserInfoSeq userInfos(const Json &entry, const char *field, FixtureContext &context)
{
    const Json &list = array(entry, field, context);
    EpUser::UserInfoSeq result;
    result.length(static_cast<CORBA::ULong>(list.size()));
    for (CORBA::ULong i = 0; i < result.length(); ++i)
        result[i] = userInfo(list[i], context);
    return result;
}

// Two identifiers name the same project only when all three strings match exactly, character for
// character; addProjects, removeProjects and indexOf all rely on this test.
bool sameProject(const EpProject::ProjectIdentifier &a, const EpProject::ProjectIdentifier &b)
{
    return std::string(a.dataStoreType.in()) == b.dataStoreType.in() &&
           std::string(a.dataStoreInstallationName.in()) == b.dataStoreInstallationName.in() &&
           std::string(a.projectName.in()) == b.projectName.in();
}

// Linear search; the user and administrator lists are plain vectors, so membership costs one pass
// per lookup.
bool contains(const std::vector<std::string> &list, const std::string &value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// ---- Project sets ----

class ProjectSet : public qvl_defaults::EpProject_ProjectSetAdministrator {
public:
    // From the fixture.
    ProjectSet(const Json &entry, FixtureContext &context)
        : testbed_(context.testbed()), object_(context.text(entry, "name"))
    {
        // Fields are read before the set is registered, so a manager that finds it through the
        // registry never sees a half-read set.
        readFields(entry, entry, context, fields(), *this);
        Registry<ProjectSet>::add(object_, this);
    }

    // Made by a manager for a user.
    ProjectSet(Testbed &testbed, std::string object, std::string name, std::string owner)
        : testbed_(testbed), object_(std::move(object)), name_(std::move(name)), ownerUserid_(std::move(owner)),
          dates_(Dates::none())
    {
        // A set made for a user carries an owner record with ID 0 and the user's fixture name; the
        // other record fields are not set here.
        owner_.ID = 0;
        owner_.name = ownerUserid_.c_str();
        // Registering under the object name is what lets the manager's find and infos reach this
        // set from its entry in sets_.
        Registry<ProjectSet>::add(object_, this);
    }

    // After removal the registry no longer yields this set, and the manager's find and infos skip
    // any object with no registered set.
    ~ProjectSet() override { Registry<ProjectSet>::remove(object_, this); }

    // ---- What the manager asks ----

    const std::string &object() const { return object_; }

    // Answers a copy taken under the set's mutex, so the caller never holds a reference into the
    // set.
    std::string setName() const
    {
        return locked([this] { return name_; });
    }

    // Throws PermissionDeniedException when the user may not have the set
    // (or, with `administer`, may not change or remove it).
    void admit(const std::string &user, bool administer) const
    {
        // The denied list is checked first, so a user on both lists is told "may not use" even
        // when asking to administer.
        std::lock_guard<std::mutex> lock(mutex_);
        if (contains(deniedUsers_, user))
            throw EpProject::PermissionDeniedException(user.c_str(), name_.c_str(),
                                                       "The user may not use this project set.");
        if (administer && contains(readOnlyUsers_, user))
            throw EpProject::PermissionDeniedException(user.c_str(), name_.c_str(),
                                                       "The user may not administer this project set.");
    }

    // Only the denied list hides a set; a read-only user still sees it in getProjectSetInfoByUser.
    bool visibleTo(const std::string &user) const
    {
        return locked([&] { return !contains(deniedUsers_, user); });
    }

    EpProject::ProjectSetInfo info() const
    {
        // One lock covers the whole summary, so every field comes from the same moment even if a
        // setter runs concurrently.
        std::lock_guard<std::mutex> lock(mutex_);
        EpProject::ProjectSetInfo info;
        info.name = name_.c_str();
        info.description = description_.c_str();
        info.publicReadAccess = publicReadAccess_;
        info.owner = ownerUserid_.c_str();
        // stringSeq hands back a new sequence; holding it in a _var frees it after the member
        // assignment has copied it.
        DosTypes::StringSeq_var administrators = stringSeq(administrators_);
        info.administrators = administrators.in();
        DosTypes::StringSeq_var users = stringSeq(users_);
        info.users = users.in();
        // The summary uses the fixture's date texts, not the Date structs that creationDate and
        // lastModifiedDate return.
        info.creationDate = dates_.creationText.c_str();
        info.lastModifiedDate = dates_.lastModifiedText.c_str();
        info.setOwner = owner_;
        info.setUsers = authorizedUsers_;
        info.setAdministrators = authorizedAdministrators_;
        return info;
    }

    // ---- ProjectSet ----

    char *name() override { return CORBA::string_dup(setName().c_str()); }
    // Each accessor below copies its value under the set's mutex, and the returned object belongs
    // to the caller.
    CORBA::Boolean publicReadAccess() override
    {
        return locked([this] { return publicReadAccess_; });
    }
    DosTypes::StringSeq *users() override
    {
        return locked([this] { return stringSeq(users_); });
    }
    EpUser::UserInfoSeq *authorizedUsers() override
    {
        return locked([this] { return new EpUser::UserInfoSeq(authorizedUsers_); });
    }
    // The fixture decides what stands for the channel and the property sets.
    CosNotifyChannelAdmin::EventChannel_ptr dataStoreEventChannel() override
    {
        // The channel name comes from the fixture and no method here changes it, so this read
        // takes no lock.
        return servedUnchecked<CosNotifyChannelAdmin::EventChannel>(testbed_, channel_);
    }
    EpProject::ProjectIdentifierSeq *projectNames() override
    {
        return locked([this] { return new EpProject::ProjectIdentifierSeq(projects_); });
    }
    CosPropertyService::PropertySet_ptr propertySetManager() override
    {
        return servedUnchecked<CosPropertyService::PropertySet>(testbed_, propertySetManager_);
    }
    char *ownerUserid() override
    {
        return locked([this] { return CORBA::string_dup(ownerUserid_.c_str()); });
    }
    EpUser::UserInfo *owner() override
    {
        return locked([this] { return new EpUser::UserInfo(owner_); });
    }
    // identifier_ and dates_ are only written while the fixture is read, so these three accessors
    // take no lock.
    DosTypes::UUID_slice *identifier() override { return uuid(identifier_); }
    EpTypes::Date *creationDate() override { return new EpTypes::Date(dates_.creation); }
    EpTypes::Date *lastModifiedDate() override { return new EpTypes::Date(dates_.lastModified); }
    // The lock makes the system, min and max come from one setExtentOfInterest call, never a mix
    // of two.
    EpGeometry::SpatialExtent *extentOfInterest() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto extent = new EpGeometry::SpatialExtent;
        extent->cs = extentSystem_.get(testbed_);
        extent->min = extentMin_;
        extent->max = extentMax_;
        return extent;
    }
    EpUnitOfMeasureService::UnitPreferences *preferredUnits() override
    {
        return locked([this] { return new EpUnitOfMeasureService::UnitPreferences(preferredUnits_.get(testbed_)); });
    }
    DosTypes::StringSeq *administrators() override
    {
        return locked([this] { return stringSeq(administrators_); });
    }
    EpUser::UserInfoSeq *authorizedAdministrators() override
    {
        return locked([this] { return new EpUser::UserInfoSeq(authorizedAdministrators_); });
    }
    EpCoordinateService::System_ptr timeCoordinateSystem() override
    {
        return locked([this] { return timeSystem_.get(testbed_); });
    }
    EpCoordinateService::System_ptr depthCoordinateSystem() override
    {
        return locked([this] { return depthSystem_.get(testbed_); });
    }
    char *description() override
    {
        return locked([this] { return CORBA::string_dup(description_.c_str()); });
    }

    // ---- The query manager and factory finder it also is ----

    CosQuery::QueryEvaluator::QLTypes *ql_types() override { return new CosQuery::QueryEvaluator::QLTypes; }
    // The evaluator offers no query-language types and names no default one.
    CORBA::InterfaceDef_ptr default_ql_type() override { return CORBA::InterfaceDef::_nil(); }

    // With literal answers in the fixture the set answers those texts only;
    // without, it evaluates entity queries over the testbed's entities.
    CORBA::Any *evaluate(const char *query, CORBA::InterfaceDef_ptr, const CosQuery::ParameterList &params) override
    {
        // The query is recorded before anything else, so even a query then refused as invalid
        // appears in the log.
        noteQuery(testbed_, query, params);
        // hasAnswers_ reflects whether the fixture has a "queries" field at all; with "queries":
        // [] every query is refused instead of being evaluated as an entity query.
        if (!hasAnswers_)
            return evaluateEntityQuery(testbed_, query, params);
        // The first answer whose text matches exactly wins; later answers with the same text are
        // never reached.
        for (const Answer &answer : answers_) {
            if (answer.text != query)
                continue;
            // Held in a _var so the Any is released if building the answer throws before _retn
            // hands it over.
            CORBA::Any_var result = new CORBA::Any;
            // A record with a "count" key answers that number as a Long, even if it also lists
            // entities.
            if (answer.isCount) {
                result.inout() <<= answer.count;
                return result._retn();
            }
            EpEntity::EntitySeq entities;
            // Entities are returned in fixture order, one reference per listed object name.
            entities.length(static_cast<CORBA::ULong>(answer.entities.size()));
            for (CORBA::ULong i = 0; i < entities.length(); ++i)
                entities[i] = servedUnchecked<EpEntity::Entity>(testbed_, answer.entities[i]);
            result.inout() <<= entities;
            return result._retn();
        }
        throw CosQuery::QueryInvalid("The project set does not understand the query.");
    }

    // Factory lookup goes entirely to the table read from the fixture's "factories" field.
    CosLifeCycle::Factories *find_factories(const CosLifeCycle::Key &key) override
    {
        return factories_.find(testbed_, key);
    }

    // ---- ProjectSetAdministrator ----

    CosPropertyService::PropertySetDef_ptr propertySetDefManager() override
    {
        return servedUnchecked<CosPropertyService::PropertySetDef>(testbed_, propertySetDefManager_);
    }

    void addProjects(const EpProject::ProjectIdentifierSeq &projects) override
    {
        // Projects are logged before the lock, so a logged request may still be skipped in part.
        noteProjects(projects);
        std::lock_guard<std::mutex> lock(mutex_);
        for (CORBA::ULong i = 0; i < projects.length(); ++i) {
            // Because each appended project is visible to indexOf for the next one, a request
            // naming A twice adds A once.
            if (indexOf(projects[i]) >= 0)
                continue;
            const CORBA::ULong n = projects_.length();
            projects_.length(n + 1);
            projects_[n] = projects[i];
        }
    }

    // All or nothing: one unknown project refuses the whole request.
    void removeProjects(const EpProject::ProjectIdentifierSeq &projects) override
    {
        // Two passes: the first collects every unknown project so the exception lists them all and
        // nothing is removed.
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
        // Rebuilding into kept preserves the order of the remaining projects; naming one project
        // twice in the request is harmless.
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
        projects_ = kept;
    }

    // Adding skips names already present, so users_ gains no duplicates through this call.
    void addUsers(const DosTypes::StringSeq &names) override { add(users_, names, "users"); }

    // All or nothing: one unknown user refuses the whole request.
    void removeUsers(const DosTypes::StringSeq &names) override
    {
        note("users", joined(names));
        std::lock_guard<std::mutex> lock(mutex_);
        DosTypes::StringSeq missing;
        for (CORBA::ULong i = 0; i < names.length(); ++i) {
            // Every unknown name is gathered before any removal, so UsersNotFoundException lists
            // them all and users_ is unchanged.
            if (!contains(users_, names[i].in())) {
                const CORBA::ULong n = missing.length();
                missing.length(n + 1);
                missing[n] = names[i];
            }
        }
        if (missing.length() != 0)
            throw EpProject::UsersNotFoundException(missing);
        // std::remove drops every copy of a name, which matters when the fixture list itself
        // repeated it.
        for (CORBA::ULong i = 0; i < names.length(); ++i)
            users_.erase(std::remove(users_.begin(), users_.end(), names[i].in()), users_.end());
    }

    void addAdministrators(const DosTypes::StringSeq &names) override { add(administrators_, names, "administrators"); }

    // Unlike removeUsers, this stops at the first unknown name and reports only that one, but
    // still removes nothing because all checks run before any erase.
    void removeAdministrators(const DosTypes::StringSeq &names) override
    {
        note("administrators", joined(names));
        std::lock_guard<std::mutex> lock(mutex_);
        for (CORBA::ULong i = 0; i < names.length(); ++i) {
            if (!contains(administrators_, names[i].in()))
                throw EpTypes::FailedOperationException(
                    ("'" + std::string(names[i].in()) + "' is no administrator of this set.").c_str());
        }
        for (CORBA::ULong i = 0; i < names.length(); ++i)
            administrators_.erase(std::remove(administrators_.begin(), administrators_.end(), names[i].in()),
                                  administrators_.end());
    }

    // Only ownerUserid_ changes; the owner_ record returned by owner() and by the summary's
    // setOwner keeps its old contents.
    void changeOwnership(const char *userid) override
    {
        note("userid", userid);
        std::lock_guard<std::mutex> lock(mutex_);
        ownerUserid_ = userid;
    }

    // Replaces the lazily resolved preferences, so later preferredUnits calls answer exactly these
    // units.
    void setUnitPreferences(const EpUnitOfMeasureService::UnitPreferences &units) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        preferredUnits_.set(units);
    }

    // The system is described for the log before the lock is taken; the time and depth setters
    // work the same way.
    void setTimeCoordinateSystem(EpCoordinateService::System_ptr cs) override
    {
        note("cs", describe(testbed_, cs));
        std::lock_guard<std::mutex> lock(mutex_);
        timeSystem_.set(cs);
    }

    void setDepthCoordinateSystem(EpCoordinateService::System_ptr cs) override
    {
        note("cs", describe(testbed_, cs));
        std::lock_guard<std::mutex> lock(mutex_);
        depthSystem_.set(cs);
    }

    // Unlike a project's description, a set's description has no length limit.
    void setDescription(const char *text) override
    {
        note("description", text);
        std::lock_guard<std::mutex> lock(mutex_);
        description_ = text;
    }

    // cs, min and max change under one lock, matching the single lock in extentOfInterest.
    void setExtentOfInterest(const EpGeometry::SpatialExtent &extent) override
    {
        note("cs", describe(testbed_, extent.cs.in()));
        std::lock_guard<std::mutex> lock(mutex_);
        extentSystem_.set(extent.cs.in());
        extentMin_ = extent.min;
        extentMax_ = extent.max;
    }

    void setPublicReadAccess(CORBA::Boolean allowed) override
    {
        note("allowed", allowed ? "true" : "false");
        std::lock_guard<std::mutex> lock(mutex_);
        publicReadAccess_ = allowed;
    }

private:
    // One literal answer from the fixture: isCount is true when the record has a "count" key,
    // otherwise entities are answered.
    struct Answer {
        std::string text;
        bool isCount = false;
        CORBA::Long count = 0;
        std::vector<std::string> entities;
    };

    // What `read` answers, read under the lock.
    template <class Read>
    auto locked(Read read) const -> decltype(read())
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return read();
    }

    // Answers the position of the project in projects_ or -1; callers must hold mutex_, as
    // addProjects and removeProjects do. long keeps -1 apart from every ULong index.
    long indexOf(const EpProject::ProjectIdentifier &project) const
    {
        for (CORBA::ULong i = 0; i < projects_.length(); ++i) {
            if (sameProject(projects_[i], project))
                return static_cast<long>(i);
        }
        return -1;
    }

    // Logs one "type/installation/name" line per project; it reads only its argument, so it needs
    // no lock.
    static void noteProjects(const EpProject::ProjectIdentifierSeq &projects)
    {
        for (CORBA::ULong i = 0; i < projects.length(); ++i)
            note("project", std::string(projects[i].dataStoreType.in()) + "/" +
                                projects[i].dataStoreInstallationName.in() + "/" + projects[i].projectName.in());
    }

    // Appends only names not yet in list, keeping first-seen order; a name repeated in the request
    // is added once.
    void add(std::vector<std::string> &list, const DosTypes::StringSeq &names, const char *what)
    {
        note(what, joined(names));
        std::lock_guard<std::mutex> lock(mutex_);
        for (CORBA::ULong i = 0; i < names.length(); ++i) {
            if (!contains(list, names[i].in()))
                list.push_back(names[i].in());
        }
    }

    // The fixture's fields, read into the members below.
    static const Fields<ProjectSet> &fields();

    Testbed &testbed_;
    const std::string object_;
    // mutable so that const readers such as admit, info and locked can still take the lock.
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
    // Sixteen zero bytes, matching the all-zero 32 hexadecimal digits used when the fixture has no
    // identifier.
    std::vector<unsigned char> identifier_ = std::vector<unsigned char>(16, 0);
    Dates dates_;
    // Taken up on first use, when every object of the fixture is served.
    LazyReference<EpCoordinateService::System> extentSystem_;
    // The extent starts as the origin for both corners when the fixture gives no extentOfInterest
    // values.
    EpTypes::Point extentMin_{0.0, 0.0, 0.0};
    EpTypes::Point extentMax_{0.0, 0.0, 0.0};
    LazyUnitPreferences preferredUnits_;
    LazyReference<EpCoordinateService::System> timeSystem_;
    LazyReference<EpCoordinateService::System> depthSystem_;
    // Object names from the fixture, resolved to references on every call rather than held.
    std::string channel_;
    std::string propertySetManager_;
    std::string propertySetDefManager_;
    // Guarded by mutex_; changed only by addProjects and removeProjects after construction.
    EpProject::ProjectIdentifierSeq projects_;
    std::vector<std::string> deniedUsers_;
    std::vector<std::string> readOnlyUsers_;
    // Chooses between literal answers and entity-query evaluation in evaluate.
    bool hasAnswers_ = false;
    std::vector<Answer> answers_;
    FactoryTable factories_;
};

const Fields<ProjectSet> &ProjectSet::fields()
{
    using System = EpCoordinateService::System;
    // A function-local static, built once on first use; C++ guarantees that first initialization
    // happens only once even if threads race.
    static const Fields<ProjectSet> table = {
        field("setName", &ProjectSet::name_),
        field("description", &ProjectSet::description_),
        field("publicReadAccess", &ProjectSet::publicReadAccess_),
        field("ownerUserid", &ProjectSet::ownerUserid_),
        field("owner", &ProjectSet::owner_,
              [](const Json &entry, const char *name, FixtureContext &context) {
                  // The owner record is read as one object from the field named by this entry.
                  return userInfo(member(entry, name, context), context);
              }),
        field("users", &ProjectSet::users_),
        field("authorizedUsers", &ProjectSet::authorizedUsers_, userInfos),
        field("administrators", &ProjectSet::administrators_),
        field("authorizedAdministrators", &ProjectSet::authorizedAdministrators_, userInfos),
        field("identifier", &ProjectSet::identifier_, optionalId),
        compound<ProjectSet>([](const Json &entry, FixtureContext &context, ProjectSet &set) {
            // Dates::read takes both the Date structs and the summary texts from the entry.
            set.dates_ = Dates::read(entry, context);
        }),
        // { "cs", "min", "max" }
        compound<ProjectSet>([](const Json &entry, FixtureContext &context, ProjectSet &set) {
            const Json &extent = member(entry, "extentOfInterest", context);
            // The system is kept by name and resolved through the testbed only when first asked
            // for.
            set.extentSystem_ = lazyReference<System>(extent, "cs", context);
            set.extentMin_ = point(extent, "min", context);
            set.extentMax_ = point(extent, "max", context);
        }),
        compound<ProjectSet>([](const Json &entry, FixtureContext &context, ProjectSet &set) {
            // Unit preferences are likewise resolved on first use rather than while reading.
            set.preferredUnits_ = LazyUnitPreferences(entry, context);
        }),
        field("timeCoordinateSystem", &ProjectSet::timeSystem_, lazyReference<System>),
        field("depthCoordinateSystem", &ProjectSet::depthSystem_, lazyReference<System>),
        objectName("dataStoreEventChannel", &ProjectSet::channel_),
        objectName("propertySetManager", &ProjectSet::propertySetManager_),
        objectName("propertySetDefManager", &ProjectSet::propertySetDefManager_),
        field("projects", &ProjectSet::projects_, projectIdentifiers),
        field("deniedUsers", &ProjectSet::deniedUsers_),
        field("readOnlyUsers", &ProjectSet::readOnlyUsers_),
        // { "text", "count" or "entities" }
        field("queries", &ProjectSet::hasAnswers_,
              [](const Json &entry, const char *name, FixtureContext &) { return entry.contains(name); }),
        records("queries", &ProjectSet::answers_, nullptr,
                Fields<Answer>{
                    field("text", &Answer::text),
                    field("count", &Answer::isCount,
                          [](const Json &query, const char *name, FixtureContext &) { return query.contains(name); }),
                    integer("count", &Answer::count, 0, 2147483647ll),
                    objectNames("entities", &Answer::entities),
                }),
        compound<ProjectSet>([](const Json &entry, FixtureContext &context, ProjectSet &set) {
            // The factory table is read from the same fixture fields as the kind "FactoryFinder".
            set.factories_ = FactoryTable(entry, context);
        }),
    };
    return table;
}

// ---- The manager ----

class ProjectSetManager : public qvl_defaults::EpProject_ProjectSetManager {
public:
    // sets_ starts with the fixture's project sets; sets made later are appended after them.
    ProjectSetManager(const Json &entry, FixtureContext &context)
        : testbed_(context.testbed()), name_(context.text(entry, "name")),
          sets_(context.references(entry, "projectSets"))
    {
    }

    EpProject::ProjectSetAdministrator_ptr createProjectSet(const char *projectSetName,
                                                            EpUser::UserProfile_ptr user) override
    {
        // Arguments are logged and checked before the lock, so an empty name or nil user is
        // refused without touching sets_.
        const std::string who = asked(projectSetName, user);
        std::lock_guard<std::mutex> lock(mutex_);
        // Names are unique among sets found through sets_; a name already in use raises
        // DuplicateNameException.
        if (find(projectSetName))
            throw EpProject::DuplicateNameException(projectSetName);
        // made_ only grows, so object names are never reused: manager "psm" creating "Alpha" gives
        // "psm/Alpha#1", and after its removal a new "Alpha" becomes "psm/Alpha#2".
        const std::string object = name_ + "/" + projectSetName + "#" + std::to_string(++made_);
        testbed_.serve(object, new ProjectSet(testbed_, object, projectSetName, who));
        sets_.push_back(object);
        // The reference is made from the same object name the new set was served under.
        return testbed_.referenceAs<EpProject::ProjectSetAdministrator>(object);
    }

    void removeProjectSetFromStore(const char *projectSetName, EpUser::UserProfile_ptr user) override
    {
        const std::string who = asked(projectSetName, user);
        std::lock_guard<std::mutex> lock(mutex_);
        // administer is true here, so read-only users are refused removal as well as denied ones;
        // an unknown name raises ProjectSetNotExistException.
        const std::string object = admitted(projectSetName, who, true).object();
        // The object leaves sets_ before it stops being served, so no later lookup in this manager
        // reaches it.
        sets_.erase(std::remove(sets_.begin(), sets_.end(), object), sets_.end());
        testbed_.kill(object);
    }

    EpProject::ProjectSetInfoSeq *getProjectSetInfo() override
    {
        // Lists every registered set, including those that deny some users.
        return infos([](const ProjectSet &) { return true; });
    }

    EpProject::ProjectSetInfoSeq *getProjectSetInfoByUser(EpUser::UserProfile_ptr user) override
    {
        // The user is described and logged but, unlike the other requests, not passed to
        // checkArguments.
        const std::string who = describe(testbed_, user);
        note("user", who);
        return infos([&who](const ProjectSet &set) { return set.visibleTo(who); });
    }

    EpProject::ProjectSet_ptr getProjectSet(const char *projectSetName, EpUser::UserProfile_ptr user) override
    {
        // administer is false, so only users on the denied list are refused.
        return testbed_.referenceAs<EpProject::ProjectSet>(setObject(projectSetName, user, false));
    }

    EpProject::ProjectSetAdministrator_ptr getProjectSetAdministrator(const char *projectSetName,
                                                                      EpUser::UserProfile_ptr user) override
    {
        // administer is true, so read-only users are refused as well as denied ones.
        return testbed_.referenceAs<EpProject::ProjectSetAdministrator>(setObject(projectSetName, user, true));
    }

private:
    static void checkArguments(const char *projectSetName, EpUser::UserProfile_ptr user)
    {
        // Only an empty name is refused here; a name is otherwise accepted as it stands.
        if (*projectSetName == '\0')
            throw EpTypes::BadArgumentsException("The project-set name is empty.");
        if (CORBA::is_nil(user))
            throw EpTypes::BadArgumentsException("No user was given.");
    }

    // Records and checks the arguments of a request for a set; answers the
    // user's name.
    std::string asked(const char *projectSetName, EpUser::UserProfile_ptr user)
    {
        // The user is described and both arguments logged before the check, so refused requests
        // are still recorded.
        const std::string who = describe(testbed_, user);
        note("projectSetName", projectSetName);
        note("user", who);
        checkArguments(projectSetName, user);
        return who;
    }

    // Under the lock: the named set if the user may have it.
    ProjectSet &admitted(const char *projectSetName, const std::string &who, bool administer)
    {
        // The caller holds the manager's mutex; admit then takes the set's mutex, so the lock
        // order is always manager before set.
        ProjectSet *set = find(projectSetName);
        if (!set)
            throw EpProject::ProjectSetNotExistException(projectSetName);
        set->admit(who, administer);
        return *set;
    }

    // The object of the named set if the user may have it.
    std::string setObject(const char *projectSetName, EpUser::UserProfile_ptr user, bool administer)
    {
        const std::string who = asked(projectSetName, user);
        std::lock_guard<std::mutex> lock(mutex_);
        // The object name is copied out before the manager's lock is released.
        return admitted(projectSetName, who, administer).object();
    }

    // Under the lock.
    ProjectSet *find(const std::string &projectSetName) const
    {
        // Answers the first set in sets_ with that name; fixture sets sharing a name leave the
        // later ones unreachable by name.
        for (const std::string &object : sets_) {
            // Objects whose set is no longer registered yield null and are skipped.
            ProjectSet *set = Registry<ProjectSet>::find(object);
            if (set && set->setName() == projectSetName)
                return set;
        }
        return nullptr;
    }

    template <class Predicate>
    EpProject::ProjectSetInfoSeq *infos(Predicate keep)
    {
        // The manager's lock is held while each set's info takes its own lock, keeping the
        // manager-then-set order.
        std::lock_guard<std::mutex> lock(mutex_);
        EpProject::ProjectSetInfoSeq_var result = new EpProject::ProjectSetInfoSeq;
        for (const std::string &object : sets_) {
            ProjectSet *set = Registry<ProjectSet>::find(object);
            // Sets missing from the registry or rejected by keep are left out of the result.
            if (!set || !keep(*set))
                continue;
            const CORBA::ULong n = result->length();
            result->length(n + 1);
            result[n] = set->info();
        }
        // _retn hands the sequence to the caller; until then the _var frees it if info throws.
        return result._retn();
    }

    Testbed &testbed_;
    const std::string name_;
    std::mutex mutex_;
    std::vector<std::string> sets_; // objects
    // Counts sets created by this manager; it gives each new object name its number.
    unsigned made_ = 0;
};

// Both kinds register during static initialization; && stops early, so the manager kind is not
// registered if registering "ProjectSet" returns false.
const bool projectSetServantsRegistered =
    registerKind<ProjectSet>("ProjectSet") && registerKind<ProjectSetManager>("ProjectSetManager");

} // namespace
} // namespace qvl_testbed
