// qvl_Version: the version of the library.
#ifndef QVL_VERSION_H
#define QVL_VERSION_H

#include <qvl/Export.h>

/// The library's version; every member is static, needs no connection and
/// never throws. An instance holds nothing: copying or assigning does
/// nothing.
class QVL_API qvl_Version {
public:
    qvl_Version() = default;
    qvl_Version(const qvl_Version &) = default;
    /// Does nothing.
    qvl_Version &operator=(const qvl_Version &);

    /// "Quorvel v2.9.1 Build 41".
    static const char *getVersionTitle();
    /// "Fri Sep  1 18:55:04 CDT 2006".
    static const char *getBuildDate();
    /// 2.
    static int getVersionMajor();
    /// 9.
    static int getVersionMinor();
    /// 1.
    static int getPatchLevel();
    /// 41.
    static int getBuildNumber();
};

#endif
