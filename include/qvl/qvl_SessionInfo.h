// qvl_SessionInfo: what the session manager tells of one session.
#ifndef QVL_SESSIONINFO_H
#define QVL_SESSIONINFO_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>

/// A session's name, description, project-set name and the server's texts
/// of its creation and last change. A plain value: copies own their texts.
class QVL_API qvl_SessionInfo {
public:
    qvl_cppUtil::String name;
    qvl_cppUtil::String description;
    qvl_cppUtil::String projectSetName;
    qvl_cppUtil::String creationDate;
    qvl_cppUtil::String lastModifiedDate;

    /// Every text empty.
    qvl_SessionInfo();
    qvl_SessionInfo(const qvl_SessionInfo &other);
    qvl_SessionInfo &operator=(const qvl_SessionInfo &other);
    ~qvl_SessionInfo();

    /// Every text equal.
    bool operator==(const qvl_SessionInfo &other) const;
    /// Every text less than the other's (not a total order).
    bool operator<(const qvl_SessionInfo &other) const;
};

extern template class QVL_API qvl_Array<qvl_SessionInfo>;

#endif
