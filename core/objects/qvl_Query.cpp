/*
 * Holds one qvl_ProjectSet for a query, taken at construction or through setProjectSet, copied
 * with the query and returned by value from getProjectSet.
 */
#include <qvl/qvl_Query.h>

qvl_Query::qvl_Query() = default;

qvl_Query::qvl_Query(const qvl_ProjectSet &set) : _projectSet(set) {}

qvl_Query::qvl_Query(const qvl_Query &other) : _projectSet(other._projectSet) {}

qvl_Query &qvl_Query::operator=(const qvl_Query &other)
{
    // A self-assignment leaves the held set as it is.
    if (&other != this)
        _projectSet = other._projectSet;
    return *this;
}

qvl_Query::~qvl_Query() = default;

void qvl_Query::setProjectSet(const qvl_ProjectSet &set)
{
    _projectSet = set;
}

qvl_ProjectSet qvl_Query::getProjectSet() const
{
    return _projectSet;
}
