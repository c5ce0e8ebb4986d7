// qvl_Project: one project of one data store.
#ifndef QVL_PROJECT_H
#define QVL_PROJECT_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Entity.h>

/// A project: a persistent entity (qvl_Entity) with a name, the scope most
/// domain calls take.
///
/// Nothing is cached: every member asks the server. Copies hold their own
/// reference (see QVL_REMOTE_CLASS). Failures throw qvl_SystemException (or
/// qvl_UserException) with the member's message, the cause chained.
class QVL_API qvl_Project : public qvl_Entity {
    QVL_ENTITY_CLASS(qvl_Project)
public:
    /// The same project: equal UUIDs (two requests).
    bool operator==(const qvl_Project &other) const;
    /// The UUID texts in byte order (two requests).
    bool operator<(const qvl_Project &other) const;

    /// The entities that are projects, in their order; with `mustNarrow` an
    /// entity of another type fails the call, otherwise it is left out.
    static qvl_Array<qvl_Project> narrow(const qvl_Array<qvl_Entity> &entities, bool mustNarrow);

    qvl_cppUtil::String getName() const;
};

extern template class QVL_API qvl_Array<qvl_Project>;

#endif
