/*
 * Value record describing one session: its name, description, project set name, and creation and
 * last-modified dates. The explicit qvl_Array instantiation builds the array type that
 * qvl_User::getSessionInfo returns. Copying and destruction are memberwise.
 */
#include <qvl/qvl_SessionInfo.h>

template class qvl_Array<qvl_SessionInfo>;

qvl_SessionInfo::qvl_SessionInfo() = default;
qvl_SessionInfo::qvl_SessionInfo(const qvl_SessionInfo &other) = default;
qvl_SessionInfo &qvl_SessionInfo::operator=(const qvl_SessionInfo &other) = default;
qvl_SessionInfo::~qvl_SessionInfo() = default;

bool qvl_SessionInfo::operator==(const qvl_SessionInfo &other) const
{
    // Comparing an object with itself skips the field checks; otherwise all five fields must
    // match.
    return this == &other ||
           (name == other.name && description == other.description && projectSetName == other.projectSetName &&
            creationDate == other.creationDate && lastModifiedDate == other.lastModifiedDate);
}

bool qvl_SessionInfo::operator<(const qvl_SessionInfo &other) const
{
    return name < other.name && description < other.description && projectSetName < other.projectSetName &&
           creationDate < other.creationDate && lastModifiedDate < other.lastModifiedDate;
}
