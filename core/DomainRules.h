// The rules of the domain families whose entries word what they caught in
// their own way: "Caught a EpDataStore::StoreException exception in the "
// (the article as they write it), "... exception in " without "the", and
// the short names some of them give. Each is a rule for qvl_failure::run,
// naming the site's IDL location (see foundation/Failure.h).
#ifndef QVL_CORE_DOMAINRULES_H
#define QVL_CORE_DOMAINRULES_H

#include "foundation/Failure.h"

#include <CosLifeCycle.hh>
#include <EpCoordinateService.hh>
#include <EpDataStore.hh>
#include <EpTypes.hh>

namespace qvl_domain {

/// EpDataStore::StoreException as a system exception: `prefix`, the
/// location, its reason and detail.
inline auto storeFailure(const char *prefix)
{
    return QVL_AS_SYSTEM_TEXT(EpDataStore::StoreException,
                              qvl_failure::prefixed(prefix, qvl_failure::ReasonAndDetail()));
}

/// "Caught a EpDataStore::StoreException exception in the " + location +
/// reason + detail.
inline auto storeFailureWithA()
{
    return storeFailure("Caught a EpDataStore::StoreException exception in the ");
}

/// EpTypes::BadArgumentsException as a user exception: "Caught a
/// EpTypes::BadArgumentsException exception in " + location + reason.
inline auto badArguments()
{
    return QVL_AS_USER_TEXT(
        EpTypes::BadArgumentsException,
        qvl_failure::prefixed("Caught a EpTypes::BadArgumentsException exception in ", qvl_failure::Reason()));
}

/// The same with "in the ".
inline auto badArgumentsInThe()
{
    return QVL_AS_USER_TEXT(
        EpTypes::BadArgumentsException,
        qvl_failure::prefixed("Caught a EpTypes::BadArgumentsException exception in the ", qvl_failure::Reason()));
}

/// CosLifeCycle::NoFactory as a system exception: "Caught a
/// CosLifeCycle::NoFactory exception in " + location.
inline auto noFactory()
{
    return QVL_AS_SYSTEM_TEXT(
        CosLifeCycle::NoFactory,
        qvl_failure::prefixed("Caught a CosLifeCycle::NoFactory exception in ", qvl_failure::NoDetail()));
}

/// EpCoordinateService::NoKnownTransformException as a system exception:
/// `prefix`, the location and its reason.
inline auto
noTransform(const char *prefix = "Caught a EpCoordinateService::NoKnownTransformException exception in the ")
{
    return QVL_AS_SYSTEM_TEXT(EpCoordinateService::NoKnownTransformException,
                              qvl_failure::prefixed(prefix, qvl_failure::Reason()));
}

} // namespace qvl_domain

#endif
