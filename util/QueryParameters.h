// The named parameters of an entity query, kept in a keyed hash table
// between the calls that set them and the request that sends them as a
// property list. Internal: not installed, not exported.
#ifndef QVL_UTIL_QUERYPARAMETERS_H
#define QVL_UTIL_QUERYPARAMETERS_H

#include "util/HashTable.h"
#include "util/String.h"

#include <omniORB4/CORBA.h>

#include <CosPropertyService.hh>
#include <EpSession.hh>

#include <memory>

namespace qvl_util {

/// One parameter: a name (compared byte for byte) and its value, both owned.
struct NVP {
    NVP(const char *text, const CORBA::Any &any);

    CORBA::String_var name;
    CORBA::Any value;
};

/// True when the parameter's name is the key's text (a key without text
/// reads as the empty name).
bool operator==(const NVP &element, const String &key);

/// A table of parameters keyed by name, each name stored at most once.
/// Building one prepares the process for copying anys (prepareAnyCopies).
/// No lock; not copyable. Failed allocations throw `std::bad_alloc`.
class NVPList {
public:
    NVPList();
    /// `add` of every element of `list` in order; a null list adds nothing.
    NVPList(const CosPropertyService::Property *list, unsigned count);
    /// Releases every parameter.
    ~NVPList();

    NVPList(const NVPList &) = delete;
    NVPList &operator=(const NVPList &) = delete;

    /// Stores copies of `name` (null reads as "") and `value`, replacing a
    /// value stored under the same name.
    void add(const char *name, const CORBA::Any &value);
    /// A new any the caller owns: a copy of the value stored under `name`,
    /// empty when there is none.
    CORBA::Any *get(const char *name) const;
    /// A new list the caller owns, one (name, value) copy per parameter in
    /// the table's iteration order.
    CosPropertyService::Properties *toProperties() const;

private:
    using Table = QVL_UTIL_HashTableKeyTmpl<NVP, String>;
    std::unique_ptr<Table> _table;
};

/// The parameter set of one entity query: the caller's parameters and the
/// entries it writes itself, "Session", "Limit" and "ResultType". Building
/// one prepares the process for copying anys (prepareAnyCopies), so a set
/// can be made and filled before any connection. No lock; not copyable (a
/// query copies a set through toProperties and the list constructor).
class QueryParameters {
public:
    /// An empty set.
    QueryParameters();
    /// A set holding the parameters of `list` (null: none).
    QueryParameters(const CosPropertyService::Property *list, unsigned count);

    QueryParameters(const QueryParameters &) = delete;
    QueryParameters &operator=(const QueryParameters &) = delete;

    /// Stores a copy of `value` under `name`, replacing an earlier value.
    void set(const char *name, const CORBA::Any &value);
    /// Stores a copy of the string `value` under `name`.
    void setString(const char *name, const char *value);
    /// Stores a duplicate of `session` under "Session"; nil is stored as a
    /// nil reference of the session type.
    void setSession(EpSession::Session_ptr session);
    /// A duplicate of the reference stored under "Session" (the caller
    /// releases it); nil when none is stored, when it is nil or when the
    /// value is no session.
    EpSession::Session_ptr getSession() const;
    /// Stores `limit` under "Limit" as a CORBA::Long (modulo 2^32).
    void setLimit(unsigned long limit);
    /// The limit stored under "Limit", read back as the unsigned 32-bit
    /// value setLimit stored; 0 when there is none or it holds no long.
    unsigned long getLimit() const;
    /// Stores "EpEntity::EntitySeq" under "ResultType".
    void setDefaultResultType();
    /// A new list the caller owns, one (name, value) copy per parameter.
    CosPropertyService::Properties *toProperties() const;

private:
    std::unique_ptr<NVPList> _list;
};

} // namespace qvl_util

#endif
