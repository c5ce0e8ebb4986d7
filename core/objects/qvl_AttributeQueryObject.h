// The holder of one remote attribute query, shared by the copies of a
// qvl_AttributeQuery through a reference count, and the process-wide query
// manager that makes the remote queries.
//
// Internal: its members speak IDL types, so it stays out of the public
// headers; qvl_AttributeQuery is its only user.
#ifndef QVL_CORE_QVL_ATTRIBUTEQUERYOBJECT_H
#define QVL_CORE_QVL_ATTRIBUTEQUERYOBJECT_H

#include <qvl/cppUtil/Mutex.h>
#include <qvl/cppUtil/String.h>

#include <EpQuery.hh>

#include <functional>

class qvl_AttributeQueryObject {
public:
    /// A mutex of its own, the other's count and destroyed flag, and a
    /// duplicate of the other's remote query.
    qvl_AttributeQueryObject(const qvl_AttributeQueryObject &other);
    /// Count and destroyed flag copied; the remote query replaced by a
    /// duplicate of the other's; the mutex untouched.
    qvl_AttributeQueryObject &operator=(const qvl_AttributeQueryObject &other);

    /// The remote query, not duplicated; nil before the first text.
    EpQuery::Query_ptr getQueryObject();

private:
    friend class qvl_AttributeQuery;
    friend struct qvl_AttributeQueryObjectAccess; // tests

    /// Count 1, no remote query.
    qvl_AttributeQueryObject();
    /// Destroys the remote query (once) and releases it. Never throws.
    ~qvl_AttributeQueryObject();

    /// Count + 1; a lock time-out becomes a qvl_SystemException.
    void Reference();
    /// Count - 1; the handle that brings it to 0 frees the holder (and with
    /// it the remote query). Never use the holder after this call.
    void DeReference();
    void setRefCount(unsigned int count);
    unsigned int getRefCount() const;

    /// Destroys the remote query on its server, once.
    void destroy();

    /// The process-wide query manager, found once through the current
    /// user's server and kept until the ORB shuts down, or until a call on
    /// it finds it gone (see onQueryManager). A duplicate the caller owns.
    /// Throws "Exception in method qvl_AttributeQueryObject::getQueryManager"
    /// with the caught failure.
    static EpQuery::QueryManager_ptr getQueryManager();

    /// Makes `call` on the query manager: the kept one, else one looked up
    /// (and kept when `keep` is true). A call that fails with TRANSIENT,
    /// COMM_FAILURE or OBJECT_NOT_EXIST finds the manager gone (its server
    /// was restarted): it is forgotten, and when it was the kept one, looked
    /// up again for one more call. Every other failure passes unchanged.
    static void onQueryManager(bool keep, const std::function<void(EpQuery::QueryManager_ptr)> &call);

    /// Makes the remote query through the process-wide query manager.
    void createQuery(const qvl_cppUtil::String &text, const EpQuery::DataValueSeq *parameters);
    /// Replaces text and parameters of the remote query, or makes it.
    void setQueryString(const qvl_cppUtil::String &text, const EpQuery::DataValueSeq *parameters);
    /// Replaces the parameters of the remote query; without one fails with
    /// "The query string has not been set...".
    void setParameters(const EpQuery::DataValueSeq *parameters);

    mutable qvl_cppUtil::Mutex _mutex;
    unsigned int _refCount;
    EpQuery::Query_var _queryObject;
    bool _destroyed;
};

#endif
