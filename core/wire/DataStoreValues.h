// The values data stores and data-store types exchange with the servers:
// attribute pairs, name lists, project identifiers and access records, as
// library values and back, element by element in the same order.
#ifndef QVL_CORE_DATASTOREVALUES_H
#define QVL_CORE_DATASTOREVALUES_H

#include "core/wire/InfoValues.h"
#include "foundation/RemoteAccess.h"

#include <qvl/qvl_DataStore.h>
#include <qvl/qvl_ProjectIdentifier.h>
#include <qvl/qvl_StringPair.h>
#include <qvl/qvl_User.h>

#include <EpProject.hh>
#include <EpUser.hh>

namespace qvl_datastore {

using qvl_info::text;
using qvl_info::toTexts;

/// The user's profile, the user argument of the stores' operations (not
/// duplicated); a nil user fails as a nil wrapper does.
inline EpUser::UserProfile_ptr profileOf(const qvl_User &user)
{
    return qvl_RemoteAccess::reference<EpUser::UserProfile>(user);
}

/// Pair i becomes attribute i: name = key, value = value.
inline EpProject::DataStoreAttributeSeq toAttributes(const qvl_Array<qvl_StringPair> &pairs)
{
    EpProject::DataStoreAttributeSeq attributes;
    attributes.length(pairs.size());
    for (CORBA::ULong i = 0; i < attributes.length(); ++i) {
        const qvl_StringPair &pair = pairs[i];
        attributes[i].name = pair.getKey().value();
        attributes[i].value = pair.getValue().value();
    }
    return attributes;
}

inline qvl_Array<qvl_StringPair> toPairs(const EpProject::DataStoreAttributeSeq &attributes)
{
    qvl_Array<qvl_StringPair> pairs(attributes.length());
    for (CORBA::ULong i = 0; i < attributes.length(); ++i)
        pairs.set(i, qvl_StringPair(text(attributes[i].name.in()), text(attributes[i].value.in())));
    return pairs;
}

inline qvl_Array<qvl_ProjectIdentifier> toIdentifiers(const EpProject::ProjectIdentifierSeq &projects)
{
    qvl_Array<qvl_ProjectIdentifier> identifiers(projects.length());
    for (CORBA::ULong i = 0; i < projects.length(); ++i)
        identifiers.set(i, qvl_ProjectIdentifier(text(projects[i].dataStoreType.in()),
                                                 text(projects[i].dataStoreInstallationName.in()),
                                                 text(projects[i].projectName.in())));
    return identifiers;
}

/// The record as it stands, the password in clear: what the servers check.
inline EpProject::ProjectAccessInfo toAccessInfo(const qvl_ProjectAccess &access)
{
    EpProject::ProjectAccessInfo info;
    info.dataStoreInstallationName = access.dataStoreName.value();
    info.projectName = access.projectName.value();
    info.accountName = access.accountName.value();
    info.password = access.password.value();
    return info;
}

} // namespace qvl_datastore

#endif
