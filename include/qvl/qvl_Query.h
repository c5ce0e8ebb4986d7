// qvl_Query: what every query of the library has.
#ifndef QVL_QUERY_H
#define QVL_QUERY_H

#include <qvl/Export.h>
#include <qvl/cppUtil/Mutex.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_ProjectSet.h>

/// The abstract base of the queries: the project set a query runs against,
/// a mutex for the changes derived queries make to their parameters, and
/// the four operations every query has.
///
/// A copy holds its own reference to the same project set and a mutex of
/// its own; nothing else is shared.
class QVL_API qvl_Query {
public:
    /// A query on no project set.
    qvl_Query();
    /// A query on `set` (its own reference to it).
    explicit qvl_Query(const qvl_ProjectSet &set);
    /// The other's project set and a new mutex.
    qvl_Query(const qvl_Query &other);
    /// Takes the other's project set; the mutex stays this query's own.
    qvl_Query &operator=(const qvl_Query &other);
    virtual ~qvl_Query();

    /// True when the last execute succeeded and nothing changed since that
    /// would change its answer.
    virtual bool isResultAvailable() const = 0;
    /// Runs the query. Throws qvl_UserException or qvl_SystemException.
    virtual void execute() = 0;
    /// The number of matches of the last execute. Throws when there is no
    /// result.
    virtual long getCount() const = 0;
    /// The text the query sends.
    virtual qvl_cppUtil::String getQueryString() const = 0;

    /// Runs later executions against `set`.
    void setProjectSet(const qvl_ProjectSet &set);
    /// The project set (nil when none is set), with its own reference.
    qvl_ProjectSet getProjectSet() const;

protected:
    qvl_ProjectSet _projectSet;
    /// Guards the parameters of derived queries.
    mutable qvl_cppUtil::Mutex _mutex;
};

#endif
