// qvl_ProjectSet: a named set of projects, the scope of queries.
#ifndef QVL_PROJECTSET_H
#define QVL_PROJECTSET_H

#include <qvl/Export.h>
#include <qvl/qvl_PropertyObject.h>

/// A remote project set: the projects a session works with, and the query
/// manager that entity queries run on when a project's data server has none.
///
/// Copies hold their own reference (see QVL_REMOTE_CLASS).
class QVL_API qvl_ProjectSet : public qvl_PropertyObject {
    QVL_REMOTE_CLASS(qvl_ProjectSet)
};

#endif
