// Aliases between the library's value and the servers' struct. The scope
// keeps its number both ways; a number that names none of the three
// scopes is refused rather than carried on.
#ifndef QVL_CORE_ALIASCONVERSION_H
#define QVL_CORE_ALIASCONVERSION_H

#include "core/wire/InfoValues.h"

#include <qvl/qvl_AliasInfo.h>
#include <qvl/qvl_Exception.h>

#include <EpUser.hh>

namespace qvl_alias {

/// The servers' scope of `scope`. Throws qvl_UserException "Couldn't map
/// the supplied AliasAccountScope parameter. " for any other number.
inline EpUser::AccountScope toIdlScope(qvl_AliasInfo::AliasAccountScope scope)
{
    switch (scope) {
    case qvl_AliasInfo::SINGLE_HOST:
        return EpUser::qvAS_SINGLE_HOST;
    case qvl_AliasInfo::OS_TYPE:
        return EpUser::qvAS_OS_TYPE;
    case qvl_AliasInfo::GLOBAL:
        return EpUser::qvAS_GLOBAL;
    }
    throw qvl_UserException("Couldn't map the supplied AliasAccountScope parameter. ");
}

/// The library's scope of `scope`. Throws qvl_SystemException "Couldn't map
/// the returned scope. " for any other number.
inline qvl_AliasInfo::AliasAccountScope toScope(EpUser::AccountScope scope)
{
    switch (scope) {
    case EpUser::qvAS_SINGLE_HOST:
        return qvl_AliasInfo::SINGLE_HOST;
    case EpUser::qvAS_OS_TYPE:
        return qvl_AliasInfo::OS_TYPE;
    case EpUser::qvAS_GLOBAL:
        return qvl_AliasInfo::GLOBAL;
    default:
        break;
    }
    throw qvl_SystemException("Couldn't map the returned scope. ");
}

/// Throws as toScope.
inline qvl_AliasInfo toAliasInfo(const EpUser::AliasInfo &from)
{
    qvl_AliasInfo alias;
    alias.host = qvl_info::text(from.host.in());
    alias.login = qvl_info::text(from.login.in());
    alias.osType = qvl_info::text(from.osType.in());
    alias.scope = toScope(from.scope);
    return alias;
}

/// Throws as toIdlScope.
inline EpUser::AliasInfo toIdl(const qvl_AliasInfo &from)
{
    EpUser::AliasInfo alias;
    alias.host = from.host.value();
    alias.login = from.login.value();
    alias.osType = from.osType.value();
    alias.scope = toIdlScope(from.scope);
    return alias;
}

/// Every alias of the sequence, in order; fails as a whole on the first
/// scope toScope refuses.
inline qvl_Array<qvl_AliasInfo> toAliasInfos(const EpUser::AliasInfoSeq &from)
{
    qvl_Array<qvl_AliasInfo> aliases(from.length());
    for (CORBA::ULong i = 0; i < from.length(); ++i)
        aliases.set(i, toAliasInfo(from[i]));
    return aliases;
}

} // namespace qvl_alias

#endif
