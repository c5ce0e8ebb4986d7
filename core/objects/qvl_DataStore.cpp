/*
 * Wraps one remote data store installation together with the name it was looked up by. Each query
 * or change is forwarded to the server inside qvl_failure::run, so remote failures come back as
 * this library's exceptions. Every remote member goes through remote(), which fetches the narrowed
 * reference held by the qvl_RemoteObject base. The copy members move that reference and the name
 * together, so a copy always answers to the same name. The two password members read or write the
 * user's profile directly, and their failure texts name only the project.
 */
#include <qvl/qvl_DataStore.h>
#include <qvl/qvl_User.h>

#include "core/wire/DataStoreValues.h"
#include "core/wire/IdlText.h"
#include "foundation/Failure.h"
#include "foundation/RemoteAccess.h"
#include "util/IdentityToken.h"
#include "util/ProjectPasswords.h"

#include <CosPropertyService.hh>
#include <EpProject.hh>
#include <EpUser.hh>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using qvl_datastore::profileOf;
using qvl_datastore::toAttributes;
using qvl_datastore::toIdentifiers;
using qvl_datastore::toPairs;
using qvl_datastore::toTexts;

// Name of the user-profile property that holds, for each data store name, a list of project access
// records; getProjectPasswordInfo reads it through the user's profile.
const char *const kPasswordProperty = "PROP_DATASTORE_PASSWORD";

// What a stored password is decoded into: a longer one is measured only up
// to this many bytes, as the stored form has always been read.
constexpr std::size_t kPasswordBuffer = 256;

// "<project>'" after the caller's text: names the project, never anything
// the record holds.
qvl_cppUtil::String projectQuoted(const char *prefix, const qvl_cppUtil::String &projectName)
{
    // For example, the prefix "ProjectName = '" and the project "P" give "ProjectName = 'P'". The
    // record's account and password never enter this text.
    qvl_cppUtil::String text(prefix);
    text += projectName;
    text += "'";
    return text;
}

// The length a decoded password has up to its first zero byte, counted in
// the buffer it has always been decoded into. The clear text is wiped
// before its memory is given back.
int storedPasswordLength(const char *stored)
{
    // If decodeGuarded fails, the result is 0, the same as an empty password. A null stored
    // pointer is decoded as the empty string rather than dereferenced.
    std::string decoded;
    if (!qvl_util::decodeGuarded(stored != nullptr ? stored : "", qvl_util::kProjectPasswordGuard, decoded))
        return 0;
    // Three bounds apply: the first zero byte, the decoded size, and one less than the buffer
    // (255). For example, "ab", a zero byte, then "cd" gives 2; 300 bytes with no zero give 255;
    // an empty decode gives 0.
    const std::size_t length = std::min({std::strlen(decoded.c_str()), decoded.size(), kPasswordBuffer - 1});
    std::fill(decoded.begin(), decoded.end(), '\0');
    return static_cast<int>(length);
}

} // namespace

// ---- Value records ----

qvl_ProjectAccess::qvl_ProjectAccess() = default;

// Stores the four fields as given and checks nothing; isProjectAccessValid leaves the judging to
// the server.
qvl_ProjectAccess::qvl_ProjectAccess(qvl_cppUtil::String dataStore, qvl_cppUtil::String project,
                                     qvl_cppUtil::String account, qvl_cppUtil::String secret)
    : dataStoreName(dataStore), projectName(project), accountName(account), password(secret)
{
}

qvl_ProjectAccess::qvl_ProjectAccess(const qvl_ProjectAccess &other) = default;
qvl_ProjectAccess &qvl_ProjectAccess::operator=(const qvl_ProjectAccess &other) = default;
qvl_ProjectAccess::~qvl_ProjectAccess() = default;

// This is the "nothing stored" record: getProjectPasswordInfo returns it unchanged whenever no
// matching record is found.
qvl_ProjectPasswordInfo::qvl_ProjectPasswordInfo() : passwordExists(false), passwordLength(0) {}
qvl_ProjectPasswordInfo::qvl_ProjectPasswordInfo(const qvl_ProjectPasswordInfo &other) = default;
qvl_ProjectPasswordInfo &qvl_ProjectPasswordInfo::operator=(const qvl_ProjectPasswordInfo &other) = default;
qvl_ProjectPasswordInfo::~qvl_ProjectPasswordInfo() = default;

// Defaults are the type-wide scope, with neither an account name nor a password required.
// getProjectAccessPolicy overwrites every field from the server's answer.
qvl_ProjectAccessPolicy::qvl_ProjectAccessPolicy()
    : scope(DATASTORE_TYPE_SCOPE), accountNameRequired(false), passwordRequired(false)
{
}

// ---- The wrapper's common members, written out because copies also carry
// the name ----

struct qvl_DataStore::Remote {
    // Filled by remote() from the base object. This struct has no destructor of its own and
    // releases nothing.
    EpProject::DataStoreInstallation_ptr reference;
    // Lets remote()->operation(...) read as a call on the IDL reference itself.
    EpProject::DataStoreInstallation_ptr operator->() const { return reference; }
};

qvl_DataStore::qvl_DataStore() = default;

// nonNull refuses a null stub, with the given text, before the base stores it. With duplicate
// true, the wrapper then asks qvl_RemoteAccess to duplicate the reference it now holds; with
// false, it keeps the stub as passed.
qvl_DataStore::qvl_DataStore(const qvl_RemoteStub &stub, bool duplicate)
    : qvl_RemoteObject(qvl_RemoteAccess::nonNull(stub, "Trying to instantiate an qvl_DataStore using a NULL pointer."),
                       qvl_RemoteAccess::internal())
{
    if (duplicate)
        qvl_RemoteAccess::duplicate(*this);
}

// Starts nil and then goes through operator=, so the reference is narrowed and the name copied
// exactly as in an assignment.
qvl_DataStore::qvl_DataStore(const qvl_DataStore &other) : qvl_DataStore()
{
    *this = other;
}

// Shares the other's reference and name in the initializers; only when duplicate is true is
// takeCount applied to this wrapper.
qvl_DataStore::qvl_DataStore(const qvl_DataStore &other, bool duplicate)
    : qvl_RemoteObject(other, qvl_RemoteAccess::internal()), _name(other._name)
{
    if (duplicate)
        qvl_RemoteAccess::takeCount(*this);
}

qvl_DataStore &qvl_DataStore::operator=(const qvl_DataStore &other)
{
    // Self-assignment returns at once, so the held reference is never replaced by itself.
    if (&other == this)
        return *this;
    return qvl_failure::run(QVL_SITE(qvl_DataStore, operator=, "Unable not copy the provided data store object."),
                            [&]() -> qvl_DataStore & {
                                // The name is copied only after narrowing succeeds, so a failed
                                // narrow leaves this wrapper's name as it was.
                                qvl_RemoteAccess::takeNarrowed<EpProject::DataStoreInstallation>(*this, other);
                                _name = other._name;
                                return *this;
                            });
}

qvl_DataStore::~qvl_DataStore() = default;

// Neither internal constructor checks for null or sets a name; _name keeps its default.
qvl_DataStore::qvl_DataStore(const qvl_RemoteStub &stub, const qvl_Internal &internal)
    : qvl_RemoteObject(stub, internal)
{
}

qvl_DataStore::qvl_DataStore(const qvl_RemoteObject &other, const qvl_Internal &internal)
    : qvl_RemoteObject(other, internal)
{
}

qvl_DataStore::qvl_DataStore(qvl_cppUtil::String name, const qvl_RemoteStub &installation)
{
    qvl_failure::run(
        {"Unable to create new data store object.", "qvl_DataStore::qvl_DataStore(private) constructor. "}, [&] {
            _name = name;
            // A view of the caller's reference, from which this
            // wrapper takes the one count it owns.
            const qvl_DataStore given(
                qvl_RemoteAccess::nonNull(installation, "The EpProject::DataStoreInstallation came back nil. "), false);
            // The view was built with duplicate false, so it adds nothing of its own; takeNarrowed
            // gives this wrapper its reference, narrowed to an installation.
            qvl_RemoteAccess::takeNarrowed<EpProject::DataStoreInstallation>(*this, given);
            // A nil reference (the ORB's nil object, not a null pointer) leaves
            // this wrapper nil.
            if (isNil())
                throw qvl_SystemException("The EpProject::DataStoreInstallation came back nil. ");
        });
}

void *qvl_DataStore::getBaseObject() const
{
    return qvl_RemoteAccess::object(*this);
}

qvl_cppUtil::String qvl_DataStore::getClassName() const
{
    return "qvl_DataStore";
}

qvl_DataStore::Remote qvl_DataStore::remote() const
{
    // The reference is fetched from the base on every call and nothing is cached; on a nil wrapper
    // it is whatever qvl_RemoteAccess returns for nil.
    return Remote{qvl_RemoteAccess::reference<EpProject::DataStoreInstallation>(*this)};
}

qvl_cppUtil::String qvl_DataStore::getName() const
{
    // Returns the name given when the wrapper was built or copied, not one asked of the server.
    // The default and internal constructors leave it at its default.
    return _name;
}

// ---- Remote members ----

bool qvl_DataStore::supportsAddProject() const
{
    // One request per call; the flag is not cached, so a later call may answer differently.
    return qvl_failure::run(
        QVL_SITE(qvl_DataStore, supportsAddProject, "Unable to get attribute information from the data store object."),
        [&] { return static_cast<bool>(remote()->supportsAddProject()); });
}

bool qvl_DataStore::supportsRemoveProject() const
{
    return qvl_failure::run(QVL_SITE(qvl_DataStore, supportsRemoveProject,
                                     "Unable to get attribute information from the data store object."),
                            [&] { return static_cast<bool>(remote()->supportsRemoveProject()); });
}

// The pairs go out through toAttributes, and the answer is the installation's own decision about
// them.
bool qvl_DataStore::checkAccess(const qvl_Array<qvl_StringPair> &attributes)
{
    return qvl_failure::run(QVL_SITE(qvl_DataStore, checkAccess, "Unable to check access on the data store object."),
                            [&] { return static_cast<bool>(remote()->checkAccess(toAttributes(attributes))); });
}

void qvl_DataStore::addProject(qvl_cppUtil::String projectName, const qvl_User &user,
                               const qvl_Array<qvl_StringPair> &attributes)
{
    // The user is sent as its profile object through profileOf, as in every member that takes a
    // user.
    qvl_failure::run(QVL_SITE(qvl_DataStore, addProject, "Unable to add project to the data store object."),
                     [&] { remote()->addProject(projectName.value(), profileOf(user), toAttributes(attributes)); });
}

void qvl_DataStore::removeProject(qvl_cppUtil::String projectName, const qvl_User &user)
{
    qvl_failure::run(QVL_SITE(qvl_DataStore, removeProject, "Unable to remove project from the data store object."),
                     [&] { remote()->removeProject(projectName.value(), profileOf(user)); });
}

bool qvl_DataStore::isProjectAccessValid(const qvl_ProjectAccess &access) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_DataStore, isProjectAccessValid,
                 "Unable to verify project access information for the data store object."),
        [&] { return static_cast<bool>(remote()->isProjectAccessInfoValid(qvl_datastore::toAccessInfo(access))); });
}

qvl_Array<qvl_StringPair> qvl_DataStore::getAttributes() const
{
    return qvl_failure::run(QVL_SITE(qvl_DataStore, getAttributes, "Unable to get attributes from data store object."),
                            [&] {
                                // The _var owns the returned sequence and frees it when the lambda
                                // ends, after toPairs has built the returned array from it.
                                EpProject::DataStoreAttributeSeq_var attributes = remote()->installationAttributes();
                                return toPairs(attributes.in());
                            });
}

qvl_Array<qvl_StringPair> qvl_DataStore::getProjectAttributes(qvl_cppUtil::String projectName) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_DataStore, getProjectAttributes, "Unable to get project attributes from data store object."), [&] {
            EpProject::DataStoreAttributeSeq_var attributes = remote()->getProjectAttributes(projectName.value());
            return toPairs(attributes.in());
        });
}

qvl_Array<qvl_cppUtil::String> qvl_DataStore::getProjectNames() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_DataStore, getProjectNames, "Unable to get project names from the data store object."), [&] {
            // Same rule for the name list: toTexts builds the array before the _var frees the
            // sequence.
            DosTypes::StringSeq_var names = remote()->getProjectNames();
            return toTexts(names.in());
        });
}

qvl_Array<qvl_cppUtil::String> qvl_DataStore::getProjectNamesByUser(const qvl_User &user) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_DataStore, getProjectNamesByUser, "Unable to get project names from the data store object."), [&] {
            DosTypes::StringSeq_var names = remote()->getProjectNamesByUser(profileOf(user));
            return toTexts(names.in());
        });
}

qvl_Array<qvl_ProjectIdentifier> qvl_DataStore::getDependentProjects(qvl_cppUtil::String projectName) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_DataStore, getDependentProjects, "Unable to get dependent projects from the data store object."),
        [&] {
            EpProject::ProjectIdentifierSeq_var projects = remote()->getDependentProjects(projectName.value());
            return toIdentifiers(projects.in());
        });
}

qvl_Array<qvl_ProjectIdentifier> qvl_DataStore::getDependentDataStores() const
{
    return qvl_failure::run(QVL_SITE(qvl_DataStore, getDependentDataStores,
                                     "Unable to get dependent data stores from the data store object."),
                            [&] {
                                EpProject::ProjectIdentifierSeq_var projects = remote()->getDependentDataStores();
                                return toIdentifiers(projects.in());
                            });
}

// ---- Project passwords ----
//
// These two report in texts of their own (no location chain), and never with
// anything but the project's name: the record's password, clear or stored,
// reaches no exception, trace or channel.

void qvl_DataStore::setProjectPassword(const qvl_cppUtil::String &projectName, const qvl_cppUtil::String &accountName,
                                       const qvl_cppUtil::String &password, qvl_User &user) const
{
    try {
        // A nil user or an empty project name is refused here. That exception lands in the
        // catch-all below, so the caller sees a system exception naming the project.
        if (user.isNil() || projectName.length() == 0)
            throw qvl_SystemException("refused before anything was sent");
        // Exactly one record is built, naming this wrapper's data store, the project, the account
        // and the clear password. It goes out through qvl_util::setProjectPassword with the user's
        // profile.
        EpProject::ProjectAccessInfoSeq records;
        records.length(1);
        records[0].dataStoreInstallationName = _name.value();
        records[0].projectName = projectName.value();
        records[0].accountName = accountName.value();
        records[0].password = password.value();
        qvl_util::setProjectPassword(profileOf(user), records);
    } catch (const EpTypes::FailedOperationException &e) {
        // A refusal from the server becomes a user exception carrying the server's reason, and the
        // text added here names only the project.
        throw qvl_UserException(
            e.reason.in(),
            projectQuoted("FailedOperationException caught in setProjectPassword.  ProjectName = '", projectName));
    } catch (...) {
        // Every other failure, including the early refusal above, becomes a system exception that
        // names the project only.
        throw qvl_SystemException(
            projectQuoted("Unknown exception caught in setProjectPasswordProjectName = '", projectName));
    }
}

qvl_ProjectPasswordInfo qvl_DataStore::getProjectPasswordInfo(const qvl_cppUtil::String &projectName,
                                                              const qvl_User &user) const
{
    // Starts as the "nothing stored" record; each early return below hands it back unchanged.
    qvl_ProjectPasswordInfo info;
    try {
        // Refused as in setProjectPassword; that exception ends in one of the generic handlers
        // below, whose texts name only the project.
        if (user.isNil() || projectName.length() == 0)
            throw qvl_SystemException("refused before anything was sent");
        // The Any_var owns the property value and frees it when this scope ends.
        CORBA::Any_var value = profileOf(user)->get_property_value(kPasswordProperty);
        const CosPropertyService::Properties *stored = nullptr;
        // Extracting into a const pointer borrows the list from the Any. It stays owned by value
        // and is not freed here.
        if (!(value.in() >>= stored))
            return info; // a value of another type: nothing stored
        for (CORBA::ULong entry = 0; entry < stored->length(); ++entry) {
            // Picks the entry whose name equals this wrapper's data store name, compared byte for
            // byte.
            if (std::strcmp((*stored)[entry].property_name.in(), _name.value()) != 0)
                continue;
            const EpProject::ProjectAccessInfoSeq *records = nullptr;
            // If an entry of that name holds something other than a record list, the search ends
            // with nothing found.
            if (!((*stored)[entry].property_value >>= records))
                return info;
            for (CORBA::ULong r = 0; r < records->length(); ++r) {
                const EpProject::ProjectAccessInfo &record = (*records)[r];
                // Only the record's project name is compared, and the first match wins.
                if (std::strcmp(record.projectName.in(), projectName.value()) != 0)
                    continue;
                info.passwordExists = true;
                info.accountName = record.accountName.in();
                // Only the length is taken from the stored password; the password text is not
                // copied into info.
                info.passwordLength = storedPasswordLength(record.password.in());
                return info;
            }
            return info; // only the first entry of the data store counts
        }
        return info;
    } catch (const CosPropertyService::PropertyNotFound &) {
        return qvl_ProjectPasswordInfo(); // nothing stored yet
    } catch (const CosPropertyService::InvalidPropertyName &) {
        throw qvl_SystemException(qvl_cppUtil::String("Invalid password property name '") + kPasswordProperty +
                                  "' used in projectPasswordExists");
    } catch (const CORBA::Exception &) {
        throw qvl_SystemException(
            projectQuoted("Unknown CORBA exception caught in projectPasswordExists for project '", projectName));
    } catch (...) {
        throw qvl_SystemException(
            projectQuoted("Unknown exception caught in projectPasswordExists for project '", projectName));
    }
}
