// Kinds of data store, their installations, and the shared service that
// finds them.
//
// Kind "DataStoreInstallation": an EpProject::DataStoreInstallation.
//   installationName, dataStoreType: texts
//   attributes: [ { "name", "value" } ]; server: its server (nil if none)
//   supportsAddProject, supportsRemoveProject: booleans
//   accessAttributes: [ { "name", "value" } ], what checkAccess must be
//     given (each of them, with that value; none: anything passes)
//   projects: [ { "name", "attributes", "dependentProjects": [ project
//     identifiers ], "users": [ names of the user profiles that see it;
//     missing: every user ] } ]
//   dependentDataStores: [ project identifiers ]
//   validAccess: [ { "projectName", "accountName", "password" } ]
//   readOnlyUsers: [ names of user profiles that may not add or remove
//     projects ]
//   A project identifier: { "dataStoreType", "dataStoreInstallationName",
//   "projectName" }.
//
// Kind "DataStoreDescriptor": an EpProject::DataStoreDescriptor.
//   dataStoreType: text; installationAttributeNames: [...];
//   attributes: [ { "name", "value" } ]; entityTypes: [...] (IDL form)
//   installations: [ names of DataStoreInstallation objects ], the
//     registered ones; unregistered: [ { "name", "attributes" } ]
//   passwordRequired: boolean
//   getDataServer answers the server of the installation that lists the
//   project for the user (ProjectNotExist otherwise; ServerNotExist
//   without a server; FailedOperation when it is no data server).
//   accessPolicy: { "scope" ("PROJECT_SCOPE"...), "accountNameRequired",
//     "passwordRequired" }
//
// Kind "DataStoreDescriptorFinder": an EpProject::DataStoreDescriptorFinder.
//   descriptors: [ names of DataStoreDescriptor objects ]
//
// Users are known by the fixture names of their profile objects. Passwords
// are compared, never journaled.
#include "ServantSupport.h"

#include <EpProjectDefaults.hh>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace qvl_testbed {
namespace {

using Json = nlohmann::json;
using Attributes = std::vector<std::pair<std::string, std::string>>;

// ---- Fixture values ----

Attributes attributes(const Json &entry, const char *field, const FixtureContext &context)
{
    // Reads the named array of the entry into name/value pairs, keeping fixture order and any
    // duplicates; each element must supply both a "name" and a "value" text.
    Attributes result;
    for (const Json &attribute : array(entry, field, context)) {
        // A non-object element is reported through context.fail against the whole entry, so the
        // message points at the record that holds the bad array.
        if (!attribute.is_object())
            context.fail(entry, std::string("every element of '") + field + "' is a JSON object");
        result.emplace_back(context.text(attribute, "name"), context.text(attribute, "value"));
    }
    return result;
}

// Builds a fresh IDL sequence that the caller owns, as the CORBA return convention for
// variable-length results expects, so servant operations can hand it straight back.
EpProject::DataStoreAttributeSeq *attributeSeq(const Attributes &values)
{
    auto result = new EpProject::DataStoreAttributeSeq;
    // The loop is bounded by the sequence's own length once it is sized. Assigning a const char*
    // to a string member copies the text, so the sequence never points into values.
    result->length(static_cast<CORBA::ULong>(values.size()));
    for (CORBA::ULong i = 0; i < result->length(); ++i) {
        (*result)[i].name = values[i].first.c_str();
        (*result)[i].value = values[i].second.c_str();
    }
    return result;
}

// Converts an IDL sequence back into pairs. checkAccess uses it to compare offered attributes with
// fixture pairs, and addProject and defineDataStoreInstallation use it to store the attributes
// they are given.
Attributes fromSeq(const EpProject::DataStoreAttributeSeq &values)
{
    Attributes result;
    for (CORBA::ULong i = 0; i < values.length(); ++i)
        result.emplace_back(values[i].name.in(), values[i].value.in());
    return result;
}

// ---- Installations ----

struct InstalledProject {
    // One project as its installation lists it. The fixture seeds these, and addProject appends
    // more at run time.
    std::string name;
    Attributes attributes;
    EpProject::ProjectIdentifierSeq dependentProjects;
    bool everyone = true; // no "users": every user sees it
    // Profile fixture names; consulted only when everyone is false.
    std::vector<std::string> users;
};

// One accepted combination from validAccess. accessValid needs project and password to match
// exactly, and the account too unless none is given.
struct Access {
    std::string project;
    std::string account;
    std::string password;
};

// Everything read from a DataStoreInstallation entry. object is the fixture object name used for
// the registry and for references, while name is the installationName that IDL callers pass; the
// two need not agree.
struct InstallationValues {
    std::string object;
    std::string name;
    std::string type;
    Attributes attributes;
    // A fixture object name, left empty when the fixture names no server; dataServerFor reports
    // that case as ServerNotExist.
    std::string server;
    bool supportsAdd = false;
    bool supportsRemove = false;
    Attributes accessAttributes;
    EpProject::ProjectIdentifierSeq dependentDataStores;
    std::vector<std::string> readOnlyUsers;
    std::vector<InstalledProject> projects;
    std::vector<Access> validAccess;
};

// Both entries read "users". The first sets everyone only when context.field finds no such key,
// and the second reads the names. A present but empty array therefore hides the project from every
// user-filtered listing.
const Fields<InstalledProject> installedProjectFields = {
    field("name", &InstalledProject::name),
    field("attributes", &InstalledProject::attributes, attributes),
    field("dependentProjects", &InstalledProject::dependentProjects, projectIdentifiers),
    field("users", &InstalledProject::everyone,
          [](const Json &project, const char *name, FixtureContext &context) { return !context.field(project, name); }),
    field("users", &InstalledProject::users),
};

const Fields<Access> accessFields = {
    field("projectName", &Access::project),
    field("accountName", &Access::account),
    field("password", &Access::password),
};

const Fields<InstallationValues> installationFields = {
    field("name", &InstallationValues::object),
    field("installationName", &InstallationValues::name),
    field("dataStoreType", &InstallationValues::type),
    field("attributes", &InstallationValues::attributes, attributes),
    objectName("server", &InstallationValues::server),
    field("supportsAddProject", &InstallationValues::supportsAdd),
    field("supportsRemoveProject", &InstallationValues::supportsRemove),
    field("accessAttributes", &InstallationValues::accessAttributes, attributes),
    field("dependentDataStores", &InstallationValues::dependentDataStores, projectIdentifiers),
    field("readOnlyUsers", &InstallationValues::readOnlyUsers),
    records("projects", &InstallationValues::projects, nullptr, installedProjectFields),
    records("validAccess", &InstallationValues::validAccess, nullptr, accessFields),
};

// Serves one installation. values_ is fixed once built and is read without a lock. Only projects_
// changes, through addProject and removeProject, so every access to it takes mutex_. Descriptors
// reach this servant through Registry<Installation> by its object name.
class Installation : public qvl_defaults::EpProject_DataStoreInstallation {
public:
    // projects_ starts as a copy of the fixture projects, so run-time additions and removals leave
    // values_ as read.
    Installation(const Json &entry, FixtureContext &context)
        : testbed_(context.testbed()), values_(readFields(entry, context, installationFields)),
          projects_(values_.projects)
    {
        // Registering under the object name lets descriptors resolve their installations lists to
        // this servant. The destructor removes the entry, so lookups stop finding the servant once
        // it is gone.
        Registry<Installation>::add(values_.object, this);
    }

    ~Installation() override { Registry<Installation>::remove(values_.object, this); }

    // ---- What the descriptors ask of their installations ----

    const std::string &installationName() const { return values_.name; }

    // A null user means no filtering, as in getProjectNames. Otherwise a project is kept when
    // everyone sees it or the user's fixture name is in its users. Example: A has no "users" and B
    // has ["u1"]; "u2" gets [A] and "u1" gets [A, B], in projects_ order.
    std::vector<std::string> projectNames(const std::string *user) const
    {
        // The lock is needed because addProject and removeProject may change projects_ from
        // another request.
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> names;
        for (const Project &project : projects_) {
            if (!user || project.everyone ||
                std::find(project.users.begin(), project.users.end(), *user) != project.users.end())
                names.push_back(project.name);
        }
        return names;
    }

    Attributes attributeList() const { return values_.attributes; }

    // Returns a new copy of the dependents that the caller owns. An unknown project raises
    // FailedOperation, which both this servant's and the descriptor's getDependentProjects pass
    // on.
    EpProject::ProjectIdentifierSeq *dependentProjectsOf(const std::string &projectName) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Project &project : projects_) {
            if (project.name == projectName)
                return new EpProject::ProjectIdentifierSeq(project.dependentProjects);
        }
        throw EpTypes::FailedOperationException(
            ("No project '" + projectName + "' in data store '" + values_.name + "'.").c_str());
    }

    // Reads only the constant validAccess, so it takes no lock. A null accountName matches any
    // account, which is how a password alone is checked. Project and password must always match
    // exactly. Example: with {p, acct, x}, ("p", nullptr, "x") is true and ("p", "other", "x") is
    // false.
    bool accessValid(const char *projectName, const char *accountName, const char *password) const
    {
        for (const Access &access : values_.validAccess) {
            if (access.project == projectName && (!accountName || access.account == accountName) &&
                access.password == password)
                return true;
        }
        return false;
    }

    // ---- DataStoreInstallation ----

    char *name() override { return CORBA::string_dup(values_.name.c_str()); }
    EpProject::DataStoreAttributeSeq *installationAttributes() override { return attributeSeq(values_.attributes); }
    EpServer::Server_ptr dataStoreInstallationServer() override
    {
        return served<EpServer::Server>(testbed_, values_.server);
    }
    CORBA::Boolean supportsAddProject() override { return values_.supportsAdd; }
    CORBA::Boolean supportsRemoveProject() override { return values_.supportsRemove; }

    // Journals only the names of the given attributes. Access is granted when every required pair
    // appears among the given ones with the same name and value; extra pairs are ignored. Example:
    // if (mode, ro) is required, {(mode, ro), (k, 1)} passes and {(mode, rw)} fails.
    CORBA::Boolean checkAccess(const EpProject::DataStoreAttributeSeq &given) override
    {
        std::string names;
        for (CORBA::ULong i = 0; i < given.length(); ++i)
            names += (i == 0 ? "" : ",") + std::string(given[i].name.in());
        note("attributes", names);
        const Attributes offered = fromSeq(given);
        for (const auto &required : values_.accessAttributes) {
            if (std::find(offered.begin(), offered.end(), required) == offered.end())
                return false;
        }
        return true;
    }

    DosTypes::StringSeq *getProjectNamesByUser(EpUser::UserProfile_ptr user) override
    {
        // describe turns the profile reference into its fixture object name, the same form that
        // users and readOnlyUsers hold.
        const std::string who = describe(testbed_, user);
        note("user", who);
        return stringSeq(projectNames(&who));
    }

    DosTypes::StringSeq *getProjectNames() override { return stringSeq(projectNames(nullptr)); }

    EpProject::ProjectIdentifierSeq *getDependentProjects(const char *projectName) override
    {
        note("projectName", projectName);
        return dependentProjectsOf(projectName);
    }

    // Dependent data stores are fixed by the fixture, so no lock is taken; the caller owns the
    // copy.
    EpProject::ProjectIdentifierSeq *getDependentDataStores() override
    {
        return new EpProject::ProjectIdentifierSeq(values_.dependentDataStores);
    }

    // Unlike the descriptor's check, this one also requires the info to name this installation
    // before deferring to accessValid with the info's account.
    CORBA::Boolean isProjectAccessInfoValid(const EpProject::ProjectAccessInfo &info) override
    {
        note("dataStoreInstallationName", info.dataStoreInstallationName.in());
        note("projectName", info.projectName.in());
        note("accountName", info.accountName.in());
        return values_.name == info.dataStoreInstallationName.in() &&
               accessValid(info.projectName, info.accountName, info.password);
    }

    // admitChange runs before the lock and may throw, so a refused request is still journaled and
    // leaves projects_ untouched. A new project gets the given attributes, no dependents and no
    // users list, so every user sees it. A name already present raises DuplicateName.
    void addProject(const char *projectName, EpUser::UserProfile_ptr user,
                    const EpProject::DataStoreAttributeSeq &attributes) override
    {
        admitChange(projectName, user, values_.supportsAdd, "add");
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Project &project : projects_) {
            if (project.name == projectName)
                throw EpProject::DuplicateNameException(projectName);
        }
        Project project;
        project.name = projectName;
        project.attributes = fromSeq(attributes);
        projects_.push_back(std::move(project));
    }

    // The support and read-only checks come first, so an unsupported removal fails the same way
    // whether or not the project exists. Only the first project with that name is erased.
    // Returning right after erase keeps the loop from advancing an invalidated iterator.
    void removeProject(const char *projectName, EpUser::UserProfile_ptr user) override
    {
        admitChange(projectName, user, values_.supportsRemove, "remove");
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto project = projects_.begin(); project != projects_.end(); ++project) {
            if (project->name == projectName) {
                projects_.erase(project);
                return;
            }
        }
        throw EpTypes::FailedOperationException(
            ("No project '" + std::string(projectName) + "' in data store '" + values_.name + "'.").c_str());
    }

    // An unknown name raises ProjectNotExist carrying this installation's type and name.
    EpProject::DataStoreAttributeSeq *getProjectAttributes(const char *projectName) override
    {
        note("projectName", projectName);
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Project &project : projects_) {
            if (project.name == projectName)
                return attributeSeq(project.attributes);
        }
        EpProject::ProjectIdentifier missing;
        missing.dataStoreType = values_.type.c_str();
        missing.dataStoreInstallationName = values_.name.c_str();
        missing.projectName = projectName;
        throw EpProject::ProjectNotExistException(missing);
    }

    // The data server of a project `user` sees: what a descriptor's
    // getDataServer answers.
    EpServer::DataServer_ptr dataServerFor(const std::string &projectName, const std::string &user) const
    {
        // Visibility is checked first, so a project hidden from the user raises ProjectNotExist
        // just as an absent one does. Example: P has users ["u1"]; a request from "u2" fails here
        // even though P exists and a server is set.
        const std::vector<std::string> names = projectNames(&user);
        if (std::find(names.begin(), names.end(), projectName) == names.end()) {
            EpProject::ProjectIdentifier missing;
            missing.dataStoreType = values_.type.c_str();
            missing.dataStoreInstallationName = values_.name.c_str();
            missing.projectName = projectName.c_str();
            throw EpProject::ProjectNotExistException(missing);
        }
        if (values_.server.empty())
            throw EpServer::ServerNotExistException("",
                                                    ("No server serves data store '" + values_.name + "'.").c_str());
        // served gives nil when the named object is not a DataServer, and that is reported as
        // FailedOperation. _retn hands the owned reference to the caller.
        EpServer::DataServer_var server = served<EpServer::DataServer>(testbed_, values_.server);
        if (CORBA::is_nil(server.in()))
            throw EpTypes::FailedOperationException(
                ("The server of data store '" + values_.name + "' is no data server.").c_str());
        return server._retn();
    }

private:
    using Project = InstalledProject;

    // Records a request to `verb` ("add", "remove") a project; refuses it
    // when the installation does not, or the user may only read.
    void admitChange(const char *projectName, EpUser::UserProfile_ptr user, bool supported,
                     const std::string &verb) const
    {
        // The project and user are journaled before any check. An installation that lacks the verb
        // refuses everyone; otherwise a user in readOnlyUsers gets PermissionDenied. Example: with
        // supportsAdd true and readOnlyUsers ["u1"], u1's addProject is denied and u2's proceeds.
        const std::string who = describe(testbed_, user);
        note("projectName", projectName);
        note("user", who);
        if (!supported)
            throw EpTypes::FailedOperationException(
                ("Data store '" + values_.name + "' does not " + verb + " projects.").c_str());
        const std::vector<std::string> &readOnly = values_.readOnlyUsers;
        if (std::find(readOnly.begin(), readOnly.end(), who) != readOnly.end())
            throw EpProject::PermissionDeniedException(
                who.c_str(), "",
                ("The user may not " + verb + " projects of data store '" + values_.name + "'.").c_str());
    }

    Testbed &testbed_;
    // Never changes after construction, so reads of it take no lock.
    const InstallationValues values_;
    // Mutable so that const readers such as projectNames and dependentProjectsOf can lock it.
    mutable std::mutex mutex_;
    std::vector<Project> projects_;
};

// ---- Descriptors ----

const char *const scopeNames[] = {"DATASTORE_TYPE_SCOPE", "DATASTORE_INSTALLATION_SCOPE", "PROJECT_SCOPE",
                                  "DEPENDENT_DATASTORE_SCOPE"};

// An installation defined only by name and attributes, with no servant behind it.
// defineDataStoreInstallation adds these, and registering a servant with the same installationName
// drops them.
struct Unregistered {
    std::string name;
    Attributes attributes;
};

// Fixture values of a descriptor. installations and unregistered only seed the descriptor's own
// mutable copies.
struct DescriptorValues {
    std::string object;
    std::string type;
    std::vector<std::string> attributeNames;
    Attributes attributes;
    std::vector<std::string> entityTypes;
    bool passwordRequired = false;
    std::vector<std::string> installations; // object names
    std::vector<Unregistered> unregistered;
    EpProject::ProjectAccessPolicy policy{EpProject::PROJECT_SCOPE, false, false};
};

const Fields<Unregistered> unregisteredFields = {
    field("name", &Unregistered::name),
    field("attributes", &Unregistered::attributes, attributes),
};

// Staging values for accessPolicy; its defaults stand in for keys the policy object leaves out.
struct Policy {
    EpProject::AccessScope scope = EpProject::PROJECT_SCOPE;
    bool accountNameRequired = false;
    bool passwordRequired = false;
};

const Fields<Policy> policyFields = {
    field("scope", &Policy::scope,
          [](const Json &entry, const Json &policy, const char *name, FixtureContext &context) {
              // A missing scope reads as "PROJECT_SCOPE".
              const std::string scope = context.text(policy, name, "PROJECT_SCOPE");
              auto found = std::find(std::begin(scopeNames), std::end(scopeNames), scope);
              // Unknown text is reported against the enclosing descriptor entry rather than the
              // policy object.
              if (found == std::end(scopeNames))
                  context.fail(entry, "'scope' has no enumerator '" + scope + "'");
              // A scope's position in scopeNames becomes the enumerator value, so the array must
              // follow the IDL enum's order. "PROJECT_SCOPE" is at index 2 and becomes enumerator
              // 2.
              return static_cast<EpProject::AccessScope>(found - std::begin(scopeNames));
          }),
    field("accountNameRequired", &Policy::accountNameRequired),
    field("passwordRequired", &Policy::passwordRequired),
};

const Fields<DescriptorValues> descriptorFields = {
    field("name", &DescriptorValues::object),
    field("dataStoreType", &DescriptorValues::type),
    field("installationAttributeNames", &DescriptorValues::attributeNames),
    field("attributes", &DescriptorValues::attributes, attributes),
    field("entityTypes", &DescriptorValues::entityTypes),
    field("passwordRequired", &DescriptorValues::passwordRequired),
    objectNames("installations", &DescriptorValues::installations),
    records("unregistered", &DescriptorValues::unregistered, nullptr, unregisteredFields),
    // Missing or null, the policy is PROJECT_SCOPE and requires nothing.
    field("accessPolicy", &DescriptorValues::policy,
          [](const Json &entry, const char *name, FixtureContext &context) {
              Policy read;
              // entry is passed along so that the scope reader reports failures against the
              // descriptor entry.
              if (const Json *policy = context.field(entry, name))
                  readFields(entry, *policy, context, policyFields, read);
              return EpProject::ProjectAccessPolicy{read.scope, read.accountNameRequired, read.passwordRequired};
          }),
};

// Serves one data-store type. Registered installations are kept as fixture object names and
// resolved through Registry<Installation> on each use, while defined-only ones live in
// unregistered_. Both lists change at run time under mutex_, and values_ and policy_ stay fixed.
class Descriptor : public qvl_defaults::EpProject_DataStoreDescriptor {
public:
    Descriptor(const Json &entry, FixtureContext &context)
        : testbed_(context.testbed()), values_(readFields(entry, context, descriptorFields)), policy_(values_.policy),
          installations_(values_.installations), unregistered_(values_.unregistered)
    {
        // Lets a finder resolve its descriptors list to this servant; the destructor removes the
        // entry.
        Registry<Descriptor>::add(values_.object, this);
    }

    ~Descriptor() override { Registry<Descriptor>::remove(values_.object, this); }

    // ---- What the finder asks of its descriptors ----

    const std::string &type() const { return values_.type; }

    // An exact, case-sensitive match against entityTypes.
    bool supports(const std::string &entityType) const
    {
        const std::vector<std::string> &types = values_.entityTypes;
        return std::find(types.begin(), types.end(), entityType) != types.end();
    }

    // The registered installations.
    std::vector<Installation *> installations() const
    {
        // The names are copied under the lock and resolved after it is released. Any name that
        // does not resolve to an Installation, such as another kind or a destroyed servant, makes
        // the whole call raise FailedOperation.
        std::vector<std::string> names;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            names = installations_;
        }
        std::vector<Installation *> result;
        for (const std::string &name : names) {
            Installation *installation = Registry<Installation>::find(name);
            if (!installation)
                throw EpTypes::FailedOperationException(
                    ("Object '" + name + "' is not a data-store installation.").c_str());
            result.push_back(installation);
        }
        return result;
    }

    // ---- DataStoreDescriptor ----

    char *dataStoreType() override { return CORBA::string_dup(values_.type.c_str()); }
    DosTypes::StringSeq *installationAttributeNames() override { return stringSeq(values_.attributeNames); }
    EpProject::DataStoreAttributeSeq *dataStoreTypeAttributes() override { return attributeSeq(values_.attributes); }
    DosTypes::StringSeq *entityTypes() override { return stringSeq(values_.entityTypes); }

    // Lists installation names, not object names, in registration order.
    DosTypes::StringSeq *getAllDataStoreInstallationNames() override
    {
        std::vector<std::string> names;
        for (Installation *installation : installations())
            names.push_back(installation->installationName());
        return stringSeq(names);
    }

    DosTypes::StringSeq *getProjectNamesByDataStoreInstallationAndUser(EpUser::UserProfile_ptr user,
                                                                       const char *installationName) override
    {
        const std::string who = describe(testbed_, user);
        note("user", who);
        note("installationName", installationName);
        // installation() raises DataStoreInstallationNameNotFound for a name that no registered
        // installation carries.
        return stringSeq(installation(installationName).projectNames(&who));
    }

    DosTypes::StringSeq *getProjectNamesByDataStoreInstallation(const char *installationName) override
    {
        note("installationName", installationName);
        return stringSeq(installation(installationName).projectNames(nullptr));
    }

    EpProject::ProjectIdentifierSeq *getDependentProjects(const char *installationName,
                                                          const char *projectName) override
    {
        note("installationName", installationName);
        note("projectName", projectName);
        // registered() is used here, so an unknown installation and an unknown project both
        // surface as FailedOperation.
        return registered(installationName).dependentProjectsOf(projectName);
    }

    EpProject::ProjectIdentifierSeq *getDependentDataStores(const char *installationName) override
    {
        note("installationName", installationName);
        return registered(installationName).getDependentDataStores();
    }

    EpProject::DataStoreAttributeSeq *getDataStoreAttributes(const char *installationName) override
    {
        note("installationName", installationName);
        return attributeSeq(installation(installationName).attributeList());
    }

    EpServer::DataServer_ptr getDataServer(const char *installationName, const char *projectName,
                                           EpUser::UserProfile_ptr user, const EpServer::ServerHostInfo &) override
    {
        const std::string who = describe(testbed_, user);
        note("installationName", installationName);
        note("projectName", projectName);
        note("user", who);
        // The ServerHostInfo argument is ignored; the answer depends only on installation, project
        // and user, as traced in dataServerFor.
        return installation(installationName).dataServerFor(projectName, who);
    }

    CORBA::Boolean isProjectPasswordRequired() override { return values_.passwordRequired; }

    CORBA::Boolean isProjectPasswordValid(const char *installationName, const char *projectName,
                                          EpUser::UserProfile_ptr user, const char *password) override
    {
        note("installationName", installationName);
        note("projectName", projectName);
        note("user", describe(testbed_, user));
        // When passwordRequired is false, every call raises UnsupportedOperation, even for an
        // unknown installation.
        if (!values_.passwordRequired)
            throw EpTypes::UnsupportedOperationException(
                ("Projects of data-store type '" + values_.type + "' have no passwords.").c_str());
        Installation *found = find(installationName);
        // An unknown or defined-only installation answers false. The account is ignored, so any
        // validAccess record for this project with this password passes.
        return found && found->accessValid(projectName, nullptr, password);
    }

    CORBA::Boolean isProjectAccessInfoValid(const EpProject::ProjectAccessInfo &info) override
    {
        note("dataStoreInstallationName", info.dataStoreInstallationName.in());
        note("projectName", info.projectName.in());
        note("accountName", info.accountName.in());
        // Finding by installation name already ties the info to a registered installation, so
        // defined-only names answer false.
        Installation *found = find(info.dataStoreInstallationName.in());
        return found && found->accessValid(info.projectName, info.accountName, info.password);
    }

    EpProject::ProjectAccessPolicy getProjectAccessPolicy() override { return policy_; }

    void defineDataStoreInstallation(const char *installationName,
                                     const EpProject::DataStoreAttributeSeq &attributes) override
    {
        note("installationName", installationName);
        if (*installationName == '\0')
            throw EpTypes::FailedOperationException("An installation needs a name.");
        // The name must clash with neither a registered installation nor another defined one. find
        // takes mutex_ itself, so both checks run before the lock is taken here.
        if (find(installationName) || unregisteredIndex(installationName) >= 0)
            throw EpProject::DuplicateNameException(installationName);
        std::lock_guard<std::mutex> lock(mutex_);
        unregistered_.push_back({installationName, fromSeq(attributes)});
    }

    void removeDataStoreInstallation(const char *installationName, EpUser::UserProfile_ptr user) override
    {
        note("installationName", installationName);
        note("user", describe(testbed_, user));
        // Defined-only entries are looked up first and removed outright.
        const long index = unregisteredIndex(installationName);
        if (index >= 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            unregistered_.erase(unregistered_.begin() + index);
            return;
        }
        Installation *found = find(installationName);
        if (!found)
            throw EpTypes::BadArgumentsException(
                ("No installation '" + std::string(installationName) + "' of data-store type '" + values_.type + "'.")
                    .c_str());
        std::lock_guard<std::mutex> lock(mutex_);
        // Drops every object name that resolves to the found servant. The servant stays in the
        // registry for other descriptors, and user is only journaled.
        installations_.erase(
            std::remove_if(installations_.begin(), installations_.end(),
                           [found](const std::string &name) { return Registry<Installation>::find(name) == found; }),
            installations_.end());
    }

    // Names in definition order.
    DosTypes::StringSeq *getUnregisteredInstallationNames() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> names;
        for (const auto &unregistered : unregistered_)
            names.push_back(unregistered.name);
        return stringSeq(names);
    }

    CORBA::Boolean registerDataStoreInstallation(EpProject::DataStoreInstallation_ptr installation,
                                                 EpUser::UserProfile_ptr user) override
    {
        const std::string object = describe(testbed_, installation);
        note("installation", object);
        note("user", describe(testbed_, user));
        // Only servants in this testbed's Installation registry can register; others raise
        // BadArguments.
        Installation *servant = Registry<Installation>::find(object);
        if (!servant)
            throw EpTypes::BadArgumentsException("The installation is not one of this server's.");
        std::lock_guard<std::mutex> lock(mutex_);
        // An object already listed answers false and changes nothing.
        if (std::find(installations_.begin(), installations_.end(), object) != installations_.end())
            return false;
        installations_.push_back(object);
        // Registered, it is no longer a defined-only installation.
        unregistered_.erase(
            std::remove_if(unregistered_.begin(), unregistered_.end(),
                           [servant](const auto &defined) { return defined.name == servant->installationName(); }),
            unregistered_.end());
        return true;
    }

    EpProject::DataStoreInstallation_ptr getDataStoreInstallation(const char *installationName) override
    {
        note("installationName", installationName);
        std::lock_guard<std::mutex> lock(mutex_);
        // Unlike find, names that do not resolve are skipped rather than raising. The first match
        // in registration order wins, and the reference is built from its object name.
        for (const std::string &name : installations_) {
            Installation *servant = Registry<Installation>::find(name);
            if (servant && servant->installationName() == installationName)
                return testbed_.referenceAs<EpProject::DataStoreInstallation>(name);
        }
        throw EpUser::DataStoreInstallationNameNotFoundException(installationName);
    }

    void deregisterDataStoreInstallation(EpProject::DataStoreInstallation_ptr installation,
                                         EpUser::UserProfile_ptr user) override
    {
        const std::string object = describe(testbed_, installation);
        note("installation", object);
        note("user", describe(testbed_, user));
        std::lock_guard<std::mutex> lock(mutex_);
        // Silent when the object is not listed. The installation does not return to the
        // defined-only list.
        installations_.erase(std::remove(installations_.begin(), installations_.end(), object), installations_.end());
    }

    CORBA::Boolean supportsEntityType(const char *entityType) override
    {
        note("entityType", entityType);
        return supports(entityType);
    }

private:
    // A registered installation by its name; null when there is none.
    Installation *find(const std::string &installationName) const
    {
        // Goes through installations(), which locks mutex_, so callers must not hold it here. A
        // stale name raises FailedOperation before any match, and the first installation with the
        // name wins.
        for (Installation *installation : installations()) {
            if (installation->installationName() == installationName)
                return installation;
        }
        return nullptr;
    }

    Installation &installation(const char *installationName) const
    {
        // Used by operations that declare DataStoreInstallationNameNotFound.
        Installation *found = find(installationName);
        if (!found)
            throw EpUser::DataStoreInstallationNameNotFoundException(installationName);
        return *found;
    }

    // For the operations that declare only FailedOperationException.
    Installation &registered(const char *installationName) const
    {
        Installation *found = find(installationName);
        if (!found)
            throw EpTypes::FailedOperationException(
                ("No installation '" + std::string(installationName) + "' of data-store type '" + values_.type + "'.")
                    .c_str());
        return *found;
    }

    long unregisteredIndex(const std::string &installationName) const
    {
        // Takes mutex_ on its own and std::mutex is not recursive, so callers test the index
        // before locking; the result is -1 when the name is absent.
        std::lock_guard<std::mutex> lock(mutex_);
        for (std::size_t i = 0; i < unregistered_.size(); ++i) {
            if (unregistered_[i].name == installationName)
                return static_cast<long>(i);
        }
        return -1;
    }

    Testbed &testbed_;
    const DescriptorValues values_;
    // A copy of the fixture policy, returned by value on each call.
    EpProject::ProjectAccessPolicy policy_;
    mutable std::mutex mutex_;
    std::vector<std::string> installations_; // object names
    std::vector<Unregistered> unregistered_;
};

// ---- The finder ----

class DescriptorFinder : public qvl_defaults::EpProject_DataStoreDescriptorFinder {
public:
    // descriptors_ holds object names read from "descriptors". They are resolved on every call, so
    // a name that is not a Descriptor fails then, not at construction.
    DescriptorFinder(const Json &entry, FixtureContext &context)
        : testbed_(context.testbed()), descriptors_(context.references(entry, "descriptors"))
    {
    }

    // One type per listed descriptor, in list order; two descriptors of one type give it twice.
    DosTypes::StringSeq *dataStoreTypes() override
    {
        std::vector<std::string> types;
        for (const auto &descriptor : descriptors())
            types.push_back(descriptor.second->type());
        return stringSeq(types);
    }

    EpProject::DataStoreDescriptorSeq *dataStoreDescriptors() override
    {
        return select([](const Descriptor &) { return true; });
    }

    // The first listed descriptor of that type wins; no match raises UndefinedName.
    EpProject::DataStoreDescriptor_ptr find(const char *dataStoreType) override
    {
        note("dataStoreType", dataStoreType);
        for (const auto &descriptor : descriptors()) {
            if (descriptor.second->type() == dataStoreType)
                return testbed_.referenceAs<EpProject::DataStoreDescriptor>(descriptor.first);
        }
        throw EpTypes::UndefinedNameException(dataStoreType);
    }

    // Only registered installations count, so a defined-only name raises UndefinedName.
    EpProject::DataStoreDescriptor_ptr findForInstallationName(const char *installationName) override
    {
        note("installationName", installationName);
        for (const auto &descriptor : descriptors()) {
            for (Installation *installation : descriptor.second->installations()) {
                if (installation->installationName() == installationName)
                    return testbed_.referenceAs<EpProject::DataStoreDescriptor>(descriptor.first);
            }
        }
        throw EpTypes::UndefinedNameException(installationName);
    }

    EpProject::DataStoreDescriptorSeq *getDataStoreDescriptorsWithInstallations() override
    {
        // installations() may raise FailedOperation for a stale name, which aborts the whole
        // selection.
        return select([](const Descriptor &d) { return !d.installations().empty(); });
    }

    EpProject::DataStoreDescriptorSeq *getDataStoreDescriptorsWithProjects(EpUser::UserProfile_ptr user) override
    {
        const std::string who = describe(testbed_, user);
        note("user", who);
        // A descriptor is kept when any registered installation shows the user at least one
        // project, by the projectNames visibility rule.
        return select([&who](const Descriptor &d) {
            for (Installation *installation : d.installations()) {
                if (!installation->projectNames(&who).empty())
                    return true;
            }
            return false;
        });
    }

    EpProject::DataStoreDescriptorSeq *getDataStoreDescriptorsWithEntitySupport(const char *entityType) override
    {
        note("entityType", entityType);
        const std::string type = entityType;
        return select([&type](const Descriptor &d) { return d.supports(type); });
    }

private:
    std::vector<std::pair<std::string, Descriptor *>> descriptors() const
    {
        std::vector<std::pair<std::string, Descriptor *>> result;
        for (const std::string &name : descriptors_) {
            Descriptor *descriptor = Registry<Descriptor>::find(name);
            // A listed name that does not resolve to a Descriptor raises CORBA::INTERNAL with
            // COMPLETED_NO, failing any finder operation that needs the list.
            if (!descriptor)
                throw CORBA::INTERNAL(0, CORBA::COMPLETED_NO);
            result.emplace_back(name, descriptor);
        }
        return result;
    }

    template <class Predicate>
    EpProject::DataStoreDescriptorSeq *select(Predicate keep) const
    {
        // The _var owns the sequence until _retn, so an exception from descriptors() or a
        // predicate frees it. Example: three descriptors with the first and third kept give length
        // 2, in list order.
        EpProject::DataStoreDescriptorSeq_var result = new EpProject::DataStoreDescriptorSeq;
        for (const auto &descriptor : descriptors()) {
            if (!keep(*descriptor.second))
                continue;
            const CORBA::ULong n = result->length();
            result->length(n + 1);
            // Assigning a _ptr to an object-reference sequence element hands its ownership to the
            // sequence.
            result[n] = testbed_.referenceAs<EpProject::DataStoreDescriptor>(descriptor.first);
        }
        return result._retn();
    }

    Testbed &testbed_;
    const std::vector<std::string> descriptors_;
};

// Runs during static initialization. Because of &&, a kind is registered only if every call before
// it returned true.
const bool descriptorServantsRegistered = registerKind<Installation>("DataStoreInstallation") &&
                                          registerKind<Descriptor>("DataStoreDescriptor") &&
                                          registerKind<DescriptorFinder>("DataStoreDescriptorFinder");

} // namespace
} // namespace qvl_testbed
