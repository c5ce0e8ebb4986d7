// qvl_EventHelper: who sends this process's events.
// Internal: not installed, not exported.
#ifndef QVL_CORE_EVENTHELPER_H
#define QVL_CORE_EVENTHELPER_H

#include <qvl/cppUtil/String.h>

/// The identity every event of this process carries: the local user's ID
/// and name, the host's name and its operating-system family. Each value is
/// fetched once, on first need, under one lock shared by the four, and then
/// kept for the life of the process (a value found filled is read without
/// the lock); an empty host name is asked for again next time.
class qvl_EventHelper {
public:
    /// The local user's ID in decimal digits. Throws qvl_SystemException
    /// "Could not return the user ID. " (no user server, or "The
    /// EpUser::UserProfile reference came back NULL. ").
    static qvl_cppUtil::String getUserID();
    /// The local user's name. Throws qvl_SystemException "Could not return
    /// the user name. ".
    static qvl_cppUtil::String getUserName();
    /// This machine's host name, whole (not cut at the first dot).
    static qvl_cppUtil::String getHostName();
    /// The operating-system family: "UNIX".
    static qvl_cppUtil::String getHostType();

    qvl_EventHelper() = delete;
};

#endif
