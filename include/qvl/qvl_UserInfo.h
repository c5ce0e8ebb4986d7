// qvl_UserInfo: what the servers tell of one user.
#ifndef QVL_USERINFO_H
#define QVL_USERINFO_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>

/// A user's ID, name, description and master account. A plain value:
/// copies own their texts.
class QVL_API qvl_UserInfo {
public:
    int ID;
    qvl_cppUtil::String name;
    qvl_cppUtil::String description;
    qvl_cppUtil::String masterHost;
    qvl_cppUtil::String masterLogin;

    /// ID 0, every text empty.
    qvl_UserInfo();
    qvl_UserInfo(const qvl_UserInfo &other);
    qvl_UserInfo &operator=(const qvl_UserInfo &other);
    ~qvl_UserInfo();

    /// Equal IDs and every text equal.
    bool operator==(const qvl_UserInfo &other) const;
    /// A smaller ID and every text less than the other's (not a total
    /// order).
    bool operator<(const qvl_UserInfo &other) const;
};

extern template class QVL_API qvl_Array<qvl_UserInfo>;

#endif
