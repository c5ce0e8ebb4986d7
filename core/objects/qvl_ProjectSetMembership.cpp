// What a project set holds (users, administrators, projects) and the
// listings for choosing projects and sets.
#include <qvl/qvl_ProjectSet.h>

#include "core/wire/DataStoreValues.h"
#include "core/wire/IdlText.h"
#include "core/wire/InfoValues.h"
#include "core/objects/ProjectSetLookup.h"
#include "foundation/Failure.h"
#include "foundation/RemoteAccess.h"
#include "util/ServiceLookup.h"
#include "util/UserProfile.h"

#include <EpProject.hh>

namespace {

using qvl_projectset::administratorFor;

// A refused permission as membership changes report it.
#define QVL_PROJECTSET_MEMBERSHIP_PERMISSION                                                                           \
    QVL_AS_USER_TEXT(EpProject::PermissionDeniedException,                                                             \
                     ::qvl_projectset::PermissionText{"Caught an EpProject exception in the "})

// The connection road's failure as the data-store listings report it.
#define QVL_PROJECTSET_LISTING_FAILURE                                                                                 \
    QVL_AS_SYSTEM_TEXT(                                                                                                \
        EpTypes::FailedOperationException,                                                                             \
        ::qvl_failure::prefixed("Caught an qvl_SystemException exception in the ", ::qvl_failure::Reason()))

// Builds the wire identifier field by field from the three texts, with no check on any of them;
// whether such a project exists is left to the server.
EpProject::ProjectIdentifier toIdl(const qvl_cppUtil::String &dataStoreType,
                                   const qvl_cppUtil::String &dataStoreInstallationName,
                                   const qvl_cppUtil::String &projectName)
{
    EpProject::ProjectIdentifier identifier;
    identifier.dataStoreType = dataStoreType.value();
    identifier.dataStoreInstallationName = dataStoreInstallationName.value();
    identifier.projectName = projectName.value();
    return identifier;
}

EpProject::ProjectIdentifier toIdl(const qvl_ProjectIdentifier &project)
{
    // Splits the identifier into its three texts and reuses the overload above, so both paths
    // build the wire form the same way.
    return toIdl(project.dataStoreType, project.dataStoreInstallationName, project.projectName);
}

// One request carries the whole list, in array order.
EpProject::ProjectIdentifierSeq toIdl(const qvl_Array<qvl_ProjectIdentifier> &projects)
{
    EpProject::ProjectIdentifierSeq sequence;
    // Sizing the sequence first makes indices 0 to size minus one valid; an empty array gives a
    // zero-length sequence, which the callers still send as one request.
    sequence.length(projects.size());
    for (CORBA::ULong i = 0; i < sequence.length(); ++i)
        sequence[i] = toIdl(projects[i]);
    return sequence;
}

// addProjects and removeProjects take only sequences, so a single project is wrapped in one of
// length one.
EpProject::ProjectIdentifierSeq oneProject(const EpProject::ProjectIdentifier &project)
{
    EpProject::ProjectIdentifierSeq sequence;
    sequence.length(1);
    sequence[0] = project;
    return sequence;
}

void appendAll(qvl_Array<qvl_cppUtil::String> &to, const DosTypes::StringSeq &names)
{
    // Adds at the end and keeps what the array already holds, which lets the listings gather names
    // from several descriptors into one array.
    for (CORBA::ULong i = 0; i < names.length(); ++i)
        to.addElement(qvl_info::text(names[i].in()));
}

// The user's profile and the descriptors of the data stores in which the
// user has projects; both owned.
struct DescriptorsWithProjects {
    EpUser::UserProfile_var profile;
    EpProject::DataStoreDescriptorSeq_var descriptors;
};

DescriptorsWithProjects descriptorsWithProjects()
{
    DescriptorsWithProjects found;
    // The profile is fetched and checked before the finder is asked, because the finder's query is
    // per user and takes it as its argument; callers keep it for their own per-user queries.
    found.profile = qvl_util::getUserProfile();
    qvl_failure::nonNil(found.profile.in(), "The EpUser::UserProfile came back nil...");
    EpProject::DataStoreDescriptorFinder_var finder = qvl_util::getDataStoreDescriptorFinder();
    // Only descriptors of data stores in which this user has projects come back; every listing
    // below that uses this helper walks just these.
    found.descriptors = finder->getDataStoreDescriptorsWithProjects(found.profile.in());
    return found;
}

// The removal of one project: every entry of the set equal to it, each by
// its own request carrying the server's own texts.
void removeMatching(const qvl_ProjectSet &set, const qvl_cppUtil::String &dataStoreType,
                    const qvl_cppUtil::String &dataStoreInstallationName, const qvl_cppUtil::String &projectName)
{
    EpProject::ProjectSetAdministrator_var administrator = administratorFor(set);
    // The set's entries are read once into a local sequence, so the removals made in the loop do
    // not shift the entries being walked.
    EpProject::ProjectIdentifierSeq_var entries = administrator->projectNames();
    for (CORBA::ULong i = 0; i < entries->length(); ++i) {
        const EpProject::ProjectIdentifier &entry = entries[i];
        // An entry matches only when all three fields are equal; no match means no request and no
        // error, and a project listed twice in the set is removed by two requests.
        if (dataStoreInstallationName != entry.dataStoreInstallationName.in() ||
            dataStoreType != entry.dataStoreType.in() || projectName != entry.projectName.in())
            continue;
        administrator->removeProjects(oneProject(entry));
    }
}

} // namespace

// ---- Members ----

qvl_Array<qvl_UserInfo> qvl_ProjectSet::getAuthorizedUsers() const
{
    // The lambda's result becomes the return value; any failure is reported with the site text.
    return qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, getAuthorizedUsers, "Could not return a list of allowed users of this ProjectSet. "),
        [&] {
            // The wrapper's remote reference, taken as an EpProject::ProjectSet, is asked for its
            // users on every call; nothing is cached.
            EpUser::UserInfoSeq_var users =
                qvl_RemoteAccess::reference<EpProject::ProjectSet>(*this)->authorizedUsers();
            // Converted while the _var still owns the sequence, which is released when the lambda
            // returns.
            return qvl_info::toInfos(users.in());
        });
}

qvl_Array<qvl_UserInfo> qvl_ProjectSet::getAdministrators() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, getAdministrators,
                 "Could not return a list of administrators having the privileges to give "
                 "users access to this ProjectSet. "),
        [&] {
            // A separate remote call from authorizedUsers, so the two lists are read at different
            // moments and are not combined here.
            EpUser::UserInfoSeq_var administrators =
                qvl_RemoteAccess::reference<EpProject::ProjectSet>(*this)->authorizedAdministrators();
            return qvl_info::toInfos(administrators.in());
        });
}

qvl_Array<qvl_ProjectIdentifier> qvl_ProjectSet::getProjects() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, getProjects, "Could not return the project identifiers in this ProjectSet. "), [&] {
            EpProject::ProjectIdentifierSeq_var projects =
                qvl_RemoteAccess::reference<EpProject::ProjectSet>(*this)->projectNames();
            // Each wire identifier becomes a qvl_ProjectIdentifier, in the order the server lists
            // them.
            return qvl_datastore::toIdentifiers(projects.in());
        });
}

void qvl_ProjectSet::addProject(const qvl_cppUtil::String &dataStoreType,
                                const qvl_cppUtil::String &dataStoreInstallationName,
                                const qvl_cppUtil::String &projectName)
{
    // The set's administrator is looked up on every call; a refused permission is reported as user
    // text through the membership macro, any other failure with the site text.
    qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, addProject, "Could not add project to this ProjectSet. "),
        [&] {
            EpProject::ProjectSetAdministrator_var administrator = administratorFor(*this);
            administrator->addProjects(oneProject(toIdl(dataStoreType, dataStoreInstallationName, projectName)));
        },
        QVL_PROJECTSET_MEMBERSHIP_PERMISSION);
}

void qvl_ProjectSet::addProject(const qvl_ProjectIdentifier &project)
{
    qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, addProject, "Could not add project to this ProjectSet. "),
        [&] {
            EpProject::ProjectSetAdministrator_var administrator = administratorFor(*this);
            // Same request as the three-text overload, built from the identifier's own parts.
            administrator->addProjects(oneProject(toIdl(project)));
        },
        QVL_PROJECTSET_MEMBERSHIP_PERMISSION);
}

void qvl_ProjectSet::addProjects(const qvl_Array<qvl_ProjectIdentifier> &projects)
{
    qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, addProjects, "Could not add projects to this ProjectSet. "),
        [&] {
            EpProject::ProjectSetAdministrator_var administrator = administratorFor(*this);
            // All projects go in one request, in array order; whether a failure leaves some of
            // them added is up to the server.
            administrator->addProjects(toIdl(projects));
        },
        QVL_PROJECTSET_MEMBERSHIP_PERMISSION);
}

void qvl_ProjectSet::removeProject(const qvl_cppUtil::String &dataStoreType,
                                   const qvl_cppUtil::String &dataStoreInstallationName,
                                   const qvl_cppUtil::String &projectName)
{
    // Unlike removeProjects, this reads the set first and removes the server's own matching
    // entries, one request each.
    qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, removeProject, "Could not remove project from this ProjectSet. "),
        [&] { removeMatching(*this, dataStoreType, dataStoreInstallationName, projectName); },
        QVL_PROJECTSET_MEMBERSHIP_PERMISSION);
}

void qvl_ProjectSet::removeProject(const qvl_ProjectIdentifier &project)
{
    qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, removeProject, "Could not remove project from this ProjectSet. "),
        [&] { removeMatching(*this, project.dataStoreType, project.dataStoreInstallationName, project.projectName); },
        QVL_PROJECTSET_MEMBERSHIP_PERMISSION);
}

void qvl_ProjectSet::removeProjects(const qvl_Array<qvl_ProjectIdentifier> &projects)
{
    qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, removeProjects, "Could not remove projects from this ProjectSet. "),
        [&] {
            EpProject::ProjectSetAdministrator_var administrator = administratorFor(*this);
            // Sends the caller's identifiers as given, in one request, without reading the set
            // first; only what the server matches to them is removed.
            administrator->removeProjects(toIdl(projects));
        },
        QVL_PROJECTSET_MEMBERSHIP_PERMISSION);
}

// ---- Listings ----

qvl_Array<qvl_cppUtil::String> qvl_ProjectSet::getDataStoreTypes()
{
    return qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, getDataStoreTypes, "Could not return the data store types. "),
        [&] {
            // This listing asks the finder directly and needs no user profile, unlike the listings
            // below.
            EpProject::DataStoreDescriptorFinder_var finder = qvl_util::getDataStoreDescriptorFinder();
            DosTypes::StringSeq_var types = finder->dataStoreTypes();
            // inout hands takeTexts the sequence itself rather than a read-only view; a
            // FailedOperationException is reported as system text through the listing macro.
            return qvl_info::takeTexts(types.inout());
        },
        QVL_PROJECTSET_LISTING_FAILURE);
}

qvl_Array<qvl_cppUtil::String> qvl_ProjectSet::getAllDataStoreNames()
{
    return qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, getAllDataStoreNames, "Could not return the data store names. "),
        [&] {
            // Installation names of every descriptor are concatenated in descriptor order,
            // duplicates kept; the profile serves only to pick the descriptors.
            DescriptorsWithProjects found = descriptorsWithProjects();
            qvl_Array<qvl_cppUtil::String> names;
            for (CORBA::ULong i = 0; i < found.descriptors->length(); ++i) {
                DosTypes::StringSeq_var installations = found.descriptors[i]->getAllDataStoreInstallationNames();
                appendAll(names, installations.in());
            }
            return names;
        },
        QVL_PROJECTSET_LISTING_FAILURE);
}

qvl_Array<qvl_cppUtil::String> qvl_ProjectSet::getDataStoreNames(const qvl_Array<qvl_cppUtil::String> &dataStoreTypes)
{
    return qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, getDataStoreNames, "Could not return the data store names. "),
        [&] {
            DescriptorsWithProjects found = descriptorsWithProjects();
            qvl_Array<qvl_cppUtil::String> names;
            for (CORBA::ULong i = 0; i < found.descriptors->length(); ++i) {
                // Borrowed from the sequence and not released here; it stays valid while found
                // holds the sequence.
                EpProject::DataStoreDescriptor_ptr descriptor = found.descriptors[i];
                for (unsigned int t = 0; t < dataStoreTypes.size(); ++t) {
                    // The type is asked of the server again for each wanted type, so a descriptor
                    // costs one call per entry of dataStoreTypes, and an empty dataStoreTypes
                    // gives an empty result after the descriptors are still fetched. A type given
                    // twice appends twice: types {A, A} and a type-A descriptor with installations
                    // {x, y} give x, y, x, y.
                    CORBA::String_var type = descriptor->dataStoreType();
                    if (dataStoreTypes[t] != type.in())
                        continue;
                    DosTypes::StringSeq_var installations = descriptor->getAllDataStoreInstallationNames();
                    appendAll(names, installations.in());
                }
            }
            return names;
        },
        QVL_PROJECTSET_LISTING_FAILURE);
}

qvl_Array<qvl_ProjectIdentifier> qvl_ProjectSet::getProjects(const qvl_Array<qvl_cppUtil::String> &installationNames)
{
    return qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, getProjects, "Could not return the project identifiers. "),
        [&] {
            DescriptorsWithProjects found = descriptorsWithProjects();
            qvl_Array<qvl_ProjectIdentifier> projects;
            for (CORBA::ULong i = 0; i < found.descriptors->length(); ++i) {
                EpProject::DataStoreDescriptor_ptr descriptor = found.descriptors[i];
                // Fetched once per descriptor and shared by every identifier built from it.
                const qvl_cppUtil::String type = qvl_idl::fromIdl(descriptor->dataStoreType());
                for (unsigned int n = 0; n < installationNames.size(); ++n) {
                    DosTypes::StringSeq_var names;
                    // Any CORBA exception for one descriptor and name skips just that pair, so one
                    // refusal does not end the listing; other exceptions still leave through run.
                    try {
                        // The query is per user and per installation, so only this user's projects
                        // in the named installation come back.
                        names = descriptor->getProjectNamesByDataStoreInstallationAndUser(found.profile.in(),
                                                                                          installationNames[n].value());
                    } catch (const CORBA::Exception &) {
                        continue; // an installation this data store does not know
                    }
                    // Each identifier takes the descriptor's type, the caller's installation text
                    // as given and the server's project name; an installation answered by two
                    // descriptors yields projects under both types.
                    for (CORBA::ULong p = 0; p < names->length(); ++p)
                        projects.addElement(
                            qvl_ProjectIdentifier(type, installationNames[n], qvl_info::text(names[p].in())));
                }
            }
            return projects;
        },
        QVL_PROJECTSET_LISTING_FAILURE);
}

qvl_Array<qvl_ProjectSetInfo> qvl_ProjectSet::getProjectSetInfo()
{
    return qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, getProjectSetInfo, "Could not return a list of ProjectSet info objects."),
        [&] {
            // The manager is looked up with Kind::System, so a failed lookup is a system failure;
            // this listing applies no user filter.
            const qvl_projectset::Manager found = qvl_projectset::lookupManager(qvl_failure::Kind::System);
            EpProject::ProjectSetInfoSeq_var infos = found.manager->getProjectSetInfo();
            return qvl_info::toInfos(infos.in());
        },
        QVL_AS_SYSTEM_TEXT(
            EpTypes::FailedOperationException,
            ::qvl_failure::prefixed("Caught an EpTypes::FailedOperationExceptionn in the ", ::qvl_failure::Reason())));
}

qvl_Array<qvl_ProjectSetInfo> qvl_ProjectSet::getProjectSetInfoByUser()
{
    return qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, getProjectSetInfoByUser,
                 "Could not return a list of ProjectSet info objects available to current user. "),
        [&] {
            const qvl_projectset::Manager found = qvl_projectset::lookupManager(qvl_failure::Kind::System);
            // Same lookup, but the profile carried by its result is passed on, so the answer holds
            // only sets available to that user.
            EpProject::ProjectSetInfoSeq_var infos = found.manager->getProjectSetInfoByUser(found.profile.in());
            return qvl_info::toInfos(infos.in());
        },
        QVL_AS_SYSTEM_TEXT(
            EpTypes::FailedOperationException,
            ::qvl_failure::prefixed("Caught an EpTypes::FailedOperationExceptionn in the ", ::qvl_failure::Reason())));
}
