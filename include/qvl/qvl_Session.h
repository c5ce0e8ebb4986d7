// qvl_Session: the user's named working context on the user server.
#ifndef QVL_SESSION_H
#define QVL_SESSION_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_PropertyObject.h>

class qvl_ProjectSet;

/// A remote session: its name, its identity, its one project set and its
/// named properties (qvl_PropertyObject).
///
/// Nothing is cached: every member asks the server. Copies hold their own
/// reference (see QVL_REMOTE_CLASS). Failures throw qvl_SystemException (or
/// qvl_UserException) with the member's message, the cause chained.
class QVL_API qvl_Session : public qvl_PropertyObject {
    QVL_REMOTE_CLASS(qvl_Session)
public:
    /// The same remote session: equal UUIDs (two requests).
    bool operator==(const qvl_Session &other) const;
    /// The UUID texts in byte order (two requests).
    bool operator<(const qvl_Session &other) const;

    qvl_cppUtil::String getName() const;
    /// The session's UUID as 8-4-4-4-12 lower-case hexadecimal text.
    qvl_cppUtil::String getId() const;
    /// The session's project set; nil when it has none.
    qvl_ProjectSet getProjectSet() const;
};

#endif
