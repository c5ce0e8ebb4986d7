/*
 * Value type naming a project by data store type, store installation name and project name, with
 * member-wise copying and equality over all three strings.
 */
#include <qvl/qvl_ProjectIdentifier.h>

template class qvl_Array<qvl_ProjectIdentifier>;

qvl_ProjectIdentifier::qvl_ProjectIdentifier() = default;

qvl_ProjectIdentifier::qvl_ProjectIdentifier(qvl_cppUtil::String type, qvl_cppUtil::String installation,
                                             qvl_cppUtil::String project)
    : dataStoreType(type), dataStoreInstallationName(installation), projectName(project)
{
}

qvl_ProjectIdentifier::qvl_ProjectIdentifier(const qvl_ProjectIdentifier &other) = default;

qvl_ProjectIdentifier &qvl_ProjectIdentifier::operator=(const qvl_ProjectIdentifier &other) = default;

qvl_ProjectIdentifier::~qvl_ProjectIdentifier() = default;

bool qvl_ProjectIdentifier::operator==(const qvl_ProjectIdentifier &other) const
{
    // Equality needs all three fields, so two identifiers that differ only in installation are
    // different projects.
    return dataStoreType == other.dataStoreType && dataStoreInstallationName == other.dataStoreInstallationName &&
           projectName == other.projectName;
}

bool qvl_ProjectIdentifier::operator<(const qvl_ProjectIdentifier &other) const
{
    return dataStoreType < other.dataStoreType && dataStoreInstallationName < other.dataStoreInstallationName &&
           projectName < other.projectName;
}
