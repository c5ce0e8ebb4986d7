/*
 * Value record for one registered user: an ID, name, description, master host and master login.
 * The default constructor sets ID to 0 and leaves the strings empty. The qvl_Array instantiation
 * backs getRegisteredUsers and similar lists.
 */
#include <qvl/qvl_UserInfo.h>

template class qvl_Array<qvl_UserInfo>;

qvl_UserInfo::qvl_UserInfo() : ID(0) {}
qvl_UserInfo::qvl_UserInfo(const qvl_UserInfo &other) = default;
qvl_UserInfo &qvl_UserInfo::operator=(const qvl_UserInfo &other) = default;
qvl_UserInfo::~qvl_UserInfo() = default;

bool qvl_UserInfo::operator==(const qvl_UserInfo &other) const
{
    // An object always equals itself; otherwise all five fields must be equal.
    return this == &other || (ID == other.ID && name == other.name && description == other.description &&
                              masterHost == other.masterHost && masterLogin == other.masterLogin);
}

bool qvl_UserInfo::operator<(const qvl_UserInfo &other) const
{
    return ID < other.ID && name < other.name && description < other.description && masterHost < other.masterHost &&
           masterLogin < other.masterLogin;
}
