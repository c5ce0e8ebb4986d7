// qvl_ProjectSetInfo: what the project-set manager tells of one set.
#ifndef QVL_PROJECTSETINFO_H
#define QVL_PROJECTSETINFO_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_UserInfo.h>

/// A project set's name, description, access, owner, administrators and
/// users (by name and as user descriptions) and the server's date texts. A
/// plain value: copies own their texts and share their arrays copy-on-write.
class QVL_API qvl_ProjectSetInfo {
public:
    qvl_cppUtil::String name;
    qvl_cppUtil::String description;
    bool publicReadAccess;
    qvl_cppUtil::String owner;
    qvl_Array<qvl_cppUtil::String> administrators;
    qvl_Array<qvl_cppUtil::String> users;
    qvl_cppUtil::String creationDate;
    qvl_cppUtil::String lastModifiedDate;
    qvl_UserInfo setOwner;
    qvl_Array<qvl_UserInfo> setUsers;
    qvl_Array<qvl_UserInfo> setAdministrators;

    /// Every text and array empty, no public read access.
    qvl_ProjectSetInfo();
    qvl_ProjectSetInfo(const qvl_ProjectSetInfo &other);
    qvl_ProjectSetInfo &operator=(const qvl_ProjectSetInfo &other);
    ~qvl_ProjectSetInfo();

    /// Every member equal (arrays element by element).
    bool operator==(const qvl_ProjectSetInfo &other) const;
    /// Every member less than the other's: texts by bytes, false before
    /// true, arrays by their sizes only, the owner as qvl_UserInfo (not a
    /// total order).
    bool operator<(const qvl_ProjectSetInfo &other) const;
};

extern template class QVL_API qvl_Array<qvl_ProjectSetInfo>;

#endif
