// qvl_AliasInfo: one operating-system account registered for a user.
#ifndef QVL_ALIASINFO_H
#define QVL_ALIASINFO_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>

/// An alias: host, login, operating-system type and where it holds. A plain
/// value: copies own their texts.
class QVL_API qvl_AliasInfo {
public:
    /// Where an alias holds, numbered as the servers number them.
    enum AliasAccountScope { SINGLE_HOST = 0, OS_TYPE = 1, GLOBAL = 2 };

    qvl_cppUtil::String host;
    qvl_cppUtil::String login;
    qvl_cppUtil::String osType;
    AliasAccountScope scope;

    /// Every text empty, scope SINGLE_HOST.
    qvl_AliasInfo();
    qvl_AliasInfo(const qvl_AliasInfo &other);
    qvl_AliasInfo &operator=(const qvl_AliasInfo &other);
    ~qvl_AliasInfo();

    /// Every text and the scope equal.
    bool operator==(const qvl_AliasInfo &other) const;
    /// Every text and the scope less than the other's (not a total order).
    bool operator<(const qvl_AliasInfo &other) const;
};

extern template class QVL_API qvl_Array<qvl_AliasInfo>;

#endif
