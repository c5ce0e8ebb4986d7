/*
 * Merges project access records into one profile property, whose value is a list of entries named
 * by installation, each holding an any that wraps that installation's sequence of project records.
 * setProjectPassword reads the stored list, treating a missing property as an empty list. It
 * merges each record into a local copy with mergeRecord, then writes the whole list back in one
 * define_property call. Passwords are passed through encodeText before they are stored, and the
 * debug lines name only installations and projects.
 */
#include "util/ProjectPasswords.h"

#include "util/IdentityToken.h"
#include "util/InternalFailure.h"

#include <qvl/qvl_Debug.h>

#include <EpTypes.hh>

#include <cstring>

namespace qvl_util {

namespace {

const char *const kPasswordProperty = "PROP_DATASTORE_PASSWORD";

const qvl_Debug &passwordsDebug()
{
    static const qvl_Debug channel("qvl_util::ProjectPasswords", true);
    return channel;
}

using internal_failure::failure;

// Merges one record into the stored list: the entry of its installation
// gets the record (replacing account and password of a known project), or
// a new entry is appended for it. The password is stored encoded.
void mergeRecord(CosPropertyService::Properties &stored, const EpProject::ProjectAccessInfo &record)
{
    EpProject::ProjectAccessInfo encoded;
    encoded.dataStoreInstallationName = record.dataStoreInstallationName;
    encoded.projectName = record.projectName;
    encoded.accountName = record.accountName;
    // The password is encoded once, before the search, so a new entry and a replaced project both
    // receive the same encoded text.
    encoded.password = encodeText(record.password.in()).c_str();

    // Linear search by installation name. With three entries and no match, entry ends at 3, which
    // is also the index the appended entry takes.
    CORBA::ULong entry = 0;
    while (entry < stored.length() &&
           std::strcmp(stored[entry].property_name.in(), record.dataStoreInstallationName.in()) != 0)
        ++entry;
    if (entry == stored.length()) {
        EpProject::ProjectAccessInfoSeq projects;
        projects.length(1);
        projects[0] = encoded;
        stored.length(entry + 1);
        stored[entry].property_name = record.dataStoreInstallationName;
        stored[entry].property_value <<= projects;
        passwordsDebug().printf("Stored a first project password of installation %s.\n",
                                record.dataStoreInstallationName.in());
        return;
    }

    EpProject::ProjectAccessInfoSeq projects;
    const EpProject::ProjectAccessInfoSeq *known = nullptr;
    // If the value holds another type, projects stays empty, and the entry is rewritten with this
    // record alone. *known is copied because the any still owns it until it is replaced below.
    if (stored[entry].property_value >>= known)
        projects = *known;
    CORBA::ULong project = 0;
    while (project < projects.length() && std::strcmp(projects[project].projectName.in(), record.projectName.in()) != 0)
        ++project;
    // For a known project, only the account and password change. The installation and project
    // names stay as they were.
    if (project < projects.length()) {
        projects[project].accountName = encoded.accountName;
        projects[project].password = encoded.password;
    } else {
        projects.length(project + 1);
        projects[project] = encoded;
    }
    stored[entry].property_value <<= projects;
    passwordsDebug().printf("Stored the password of project %s of installation %s.\n", record.projectName.in(),
                            record.dataStoreInstallationName.in());
}

} // namespace

void setProjectPassword(CosPropertyService::PropertySet_ptr properties, const EpProject::ProjectAccessInfoSeq &records)
{
    if (records.length() == 0)
        throw failure("The # of projects  cannot be <= 0");
    if (CORBA::is_nil(properties))
        throw failure("Error setting project password");

    CosPropertyService::Properties stored = internal_failure::run(
        {"Error setting project password", "Unknown exception trying to set project password"},
        [&] {
            CORBA::Any_var value = properties->get_property_value(kPasswordProperty);
            const CosPropertyService::Properties *list = nullptr;
            // A value of another type counts as nothing stored.
            return (value.in() >>= list) ? *list : CosPropertyService::Properties();
        },
        // Nothing stored yet: the records start the list.
        internal_failure::answered<CosPropertyService::PropertyNotFound>(
            [](const CosPropertyService::PropertyNotFound &) { return CosPropertyService::Properties(); }),
        internal_failure::becomes<CosPropertyService::InvalidPropertyName>("Invalid password property name."));

    internal_failure::run(
        {"Error setting project password", "Unknown exception trying to set project password"},
        [&] {
            // Records merge in order, so a later record for the same installation and project
            // overrides an earlier one. Nothing is written unless every merge succeeds.
            for (CORBA::ULong r = 0; r < records.length(); ++r)
                mergeRecord(stored, records[r]);
            CORBA::Any value;
            value <<= stored;
            properties->define_property(kPasswordProperty, value);
        },
        internal_failure::passes<EpTypes::FailedOperationException>());
}

} // namespace qvl_util
