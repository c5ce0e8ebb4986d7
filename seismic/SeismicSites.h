// The failure texts the seismic wrappers share: how their catches of the
// IDL exceptions word the trace entry. A member states its site and names
// the rules its Part catches; texts that are its own stay at its site.
#ifndef QVL_SEISMIC_SEISMICSITES_H
#define QVL_SEISMIC_SEISMICSITES_H

#include "foundation/Failure.h"

#include <CosLifeCycle.hh>
#include <EpCoordinateService.hh>
#include <EpDataStore.hh>
#include <EpTypes.hh>

namespace qvl_seismic {

/// "Caught an EpDataStore::StoreException exception in the " + location +
/// reason + detail.
inline auto storeAn()
{
    return QVL_STORE_FAILURE;
}

/// The same opened with "Caught a EpDataStore::StoreException exception in
/// the ".
inline auto storeA()
{
    return QVL_AS_SYSTEM_TEXT(EpDataStore::StoreException,
                              qvl_failure::prefixed("Caught a EpDataStore::StoreException exception in the ",
                                                    qvl_failure::ReasonAndDetail()));
}

/// EpTypes::BadArgumentsException as the geometries word it: the message
/// followed by ":  " and the reason, "Caught a
/// EpTypes::BadArgumentsException exception in " + location.
inline auto badArgumentsAfterMessage()
{
    return QVL_RAISE(
        EpTypes::BadArgumentsException, User, qvl_failure::failureAnd(":  ", qvl_failure::Reason()),
        qvl_failure::prefixed("Caught a EpTypes::BadArgumentsException exception in ", qvl_failure::NoDetail()));
}

/// The same with the message unchanged and the reason after the location.
inline auto badArgumentsAfterLocation()
{
    return QVL_AS_USER_TEXT(
        EpTypes::BadArgumentsException,
        qvl_failure::prefixed("Caught a EpTypes::BadArgumentsException exception in ", qvl_failure::Reason()));
}

/// EpCoordinateService::NoKnownTransformException opened with `prefix`
/// ("Caught a EpCoordinateService::NoKnownTransformException exception in
/// the "), its reason after the location.
inline auto noTransform(const char *prefix)
{
    return QVL_AS_SYSTEM_TEXT(EpCoordinateService::NoKnownTransformException,
                              qvl_failure::prefixed(prefix, qvl_failure::Reason()));
}
inline auto noTransform()
{
    return noTransform("Caught a EpCoordinateService::NoKnownTransformException exception in the ");
}

/// CosLifeCycle::NoFactory: "Caught a CosLifeCycle::NoFactory exception in
/// " + location + `detail`.
inline auto noFactory(const char *detail)
{
    return QVL_AS_SYSTEM_TEXT(
        CosLifeCycle::NoFactory,
        qvl_failure::prefixed("Caught a CosLifeCycle::NoFactory exception in ", qvl_failure::text(detail)));
}

} // namespace qvl_seismic

#endif
