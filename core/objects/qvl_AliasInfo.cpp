/*
 * Value type for an alias entry of host, login, OS type and scope (SINGLE_HOST by default), with
 * member-wise copy; the Array of it is instantiated here.
 */
#include <qvl/qvl_AliasInfo.h>

template class qvl_Array<qvl_AliasInfo>;

qvl_AliasInfo::qvl_AliasInfo() : scope(SINGLE_HOST) {}
qvl_AliasInfo::qvl_AliasInfo(const qvl_AliasInfo &other) = default;
qvl_AliasInfo &qvl_AliasInfo::operator=(const qvl_AliasInfo &other) = default;
qvl_AliasInfo::~qvl_AliasInfo() = default;

bool qvl_AliasInfo::operator==(const qvl_AliasInfo &other) const
{
    // The same object matches at once; otherwise all four fields must be equal.
    return this == &other ||
           (host == other.host && login == other.login && osType == other.osType && scope == other.scope);
}

bool qvl_AliasInfo::operator<(const qvl_AliasInfo &other) const
{
    return host < other.host && login < other.login && osType < other.osType &&
           static_cast<int>(scope) < static_cast<int>(other.scope);
}
