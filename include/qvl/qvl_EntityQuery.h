// qvl_EntityQuery: the entities of one entity type, or their number.
#ifndef QVL_ENTITYQUERY_H
#define QVL_ENTITYQUERY_H

#include <qvl/Export.h>
#include <qvl/cppUtil/Mutex.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Entity.h>
#include <qvl/qvl_Project.h>
#include <qvl/qvl_ProjectSet.h>
#include <qvl/qvl_Query.h>
#include <qvl/qvl_Session.h>
#include <qvl/qvl_StringPair.h>

#include <memory>

namespace qvl_util {
class QueryParameters;
}

/// A query for the entities of one entity type ("EpiWell_Well"): the text
/// "SELECT <type> " (or "SELECT COUNT(<type>) ") with an optional
/// "WHERE <clause>", sent with named parameters to the query manager of a
/// project's data server, or of the project set when that server has none.
///
/// Values belong in parameters, never in the clause: the clause names a
/// parameter (":prjname") and addParameter gives its value, which travels
/// apart from the text. The entity type must be letters, digits, '_' and
/// ':' only; execute refuses any other before it builds a text.
///
/// Copies hold their own parameters, session, project and project set, and
/// share the entity result until one of them executes again. The parameter
/// members may be called from other threads while execute runs (the query
/// takes a copy of its parameters before it sends them), and so may copies
/// of the query be made (they read its parameters under the same lock);
/// other members are not to be called concurrently with execute or with
/// each other.
class QVL_API qvl_EntityQuery : public qvl_Query {
public:
    /// No session, project set, project or entity type.
    qvl_EntityQuery();
    /// A query in `session` on its project set (asked of the session;
    /// throws as qvl_Session::getProjectSet).
    qvl_EntityQuery(const qvl_Session &session, const qvl_cppUtil::String &type);
    /// A query in `session` on `set`.
    qvl_EntityQuery(const qvl_Session &session, const qvl_ProjectSet &set, const qvl_cppUtil::String &type);
    /// A query on the data server of `project`, in the project's session and
    /// on that session's project set (both asked of the servers; throws as
    /// qvl_Entity::getSession and qvl_Session::getProjectSet).
    qvl_EntityQuery(const qvl_Project &project, const qvl_cppUtil::String &type);
    /// Copies of everything; the entity result is shared until one side
    /// executes again.
    qvl_EntityQuery(const qvl_EntityQuery &other);
    qvl_EntityQuery &operator=(const qvl_EntityQuery &other);
    ~qvl_EntityQuery() override;

    bool isResultAvailable() const override;
    /// Runs the query and replaces the result. On failure the result is not
    /// available. Throws qvl_UserException or qvl_SystemException
    /// "Could not execute the entity query. ", the cause nested ("No entity
    /// type has been set. ", "No session has been set. ", "No projectSet has
    /// been set and the session has no associated projectSet. ", "The entity
    /// type may hold only letters, digits, '_' and ':'. ", "An
    /// EpEntity::Entity came back NULL. "...); a query the server refuses
    /// throws qvl_UserException "Caught a CosQuery::QueryInvalid exception in
    /// the qvl_EntityQuery::execute method. " followed by the server's
    /// reason.
    void execute() override;
    /// The number of matches: the count in count mode, else the number of
    /// entities. Throws qvl_UserException "Could not return the count result
    /// of the entity query. " ("Result is not available. " nested).
    long getCount() const override;
    /// "SELECT <type> " or "SELECT COUNT(<type>) ", then "WHERE " and the
    /// clause when there is one.
    qvl_cppUtil::String getQueryString() const override;

    /// Sets the clause (empty: none); the result is no longer available.
    virtual void setWhereClause(const qvl_cppUtil::String &clause);
    /// Sets the entity type; a different one makes the result unavailable.
    virtual void setEntityType(const qvl_cppUtil::String &type);
    virtual qvl_cppUtil::String getEntityType() const;

    /// The session the query runs in, also sent as the parameter "Session".
    void setSession(const qvl_Session &session);
    qvl_Session getSession() const;

    bool isCountQueryFlag() const;
    /// Count mode on or off. Leaving entity mode makes the result
    /// unavailable; leaving count mode keeps it.
    void setCountQueryFlag(bool flag);

    /// The parameter "Limit"; 0 when none was set.
    unsigned getLimit() const;
    /// Sends `limit` as the parameter "Limit". Throws qvl_SystemException
    /// "Couldn't set a query limit to this Query object. ".
    void setLimit(unsigned limit);
    /// Sends `value` as the text parameter `name` (the name as the clause
    /// writes it, ":prjname"), replacing an earlier value. Throws
    /// qvl_SystemException "Couldn't add parameter to this Query object. ".
    void addParameter(const qvl_cppUtil::String &name, const qvl_cppUtil::String &value);
    /// Sends the pair as a property (name the pair's key, value its value as
    /// a text) under `name`. Throws as the other addParameter.
    void addParameter(const qvl_cppUtil::String &name, const qvl_StringPair &pair);

    /// The entities of the last execute in entity mode, sharing the query's
    /// array. Throws qvl_UserException "Could not return the entity array
    /// result of the entity query. " ("Result is not available. " or "Only
    /// count result is available. " nested).
    qvl_Array<qvl_Entity> getEntityResult() const;

private:
    void copyFrom(const qvl_EntityQuery &other);

    std::unique_ptr<qvl_util::QueryParameters> _parameters; // never null
    bool _resultAvailable;
    qvl_Array<qvl_Entity> _entityResult;
    qvl_cppUtil::String _whereClause;
    qvl_cppUtil::String _entityType;
    bool _countQueryFlag;
    long _countResult;
    qvl_Session _session;
    qvl_cppUtil::Mutex _executeMutex;
    qvl_Project _project;
};

#endif
