// Reading the reference-value service's sets and maps whole.
#ifndef QVL_UTIL_REFERENCEVALUES_H
#define QVL_UTIL_REFERENCEVALUES_H

#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>

#include <EpReferenceValueService.hh>

#include <vector>

namespace qvl_util {

/// The identification of the framework's own set or map `name` (authority
/// "Quorvel").
EpReferenceValueService::Identification quorvelIdentification(const char *name);

/// Every value of `set`, in the order the server hands them out: as many as
/// the set counts (capped at 2147483647, the most one request can ask for)
/// in one getAllValues, then whatever its iterator still holds (the set may
/// have grown since it counted, or the server may answer fewer), read to its
/// end and destroyed, so that nothing is left on the server. Failures pass
/// unchanged.
std::vector<EpReferenceValueService::ReferenceValue> allValues(EpReferenceValueService::ReferenceValueSet_ptr set);

/// The same for the bindings of `map` (getAllBindings).
std::vector<EpReferenceValueService::ReferenceValueBinding>
allBindings(EpReferenceValueService::ReferenceValueMap_ptr map);

/// The names of the values of the framework's set `setName`, in the
/// server's order: the cached reference-value service (getReferenceValueService),
/// its set (getSet; a nil one throws qvl_SystemException `nilText`), read
/// whole (allValues). The service's failures pass unchanged.
qvl_Array<qvl_cppUtil::String> valueNames(const char *setName, const char *nilText);

} // namespace qvl_util

#endif
