// The refusal a data store sends in the fault tables of the domain
// families, and the texts a caller reads of it.
#ifndef QVL_TESTS_SUPPORT_STOREREFUSAL_H
#define QVL_TESTS_SUPPORT_STOREREFUSAL_H

#include <EpDataStore.hh>

namespace qvl_test {

/// A store that refuses: its reason and detail.
inline EpDataStore::StoreException storeRefusal()
{
    EpDataStore::StoreException error;
    error.reason = "Store closed. ";
    error.detail = "Try later.";
    return error;
}

/// The reason and detail as a trace entry ends with them.
inline constexpr const char *kStoreRefusalTexts = "Store closed. Try later.";

} // namespace qvl_test

#endif
