// qvl_User: a registered user of the framework, through the user's profile
// on the user server.
#ifndef QVL_USER_H
#define QVL_USER_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_AliasInfo.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_ProjectSetInfo.h>
#include <qvl/qvl_PropertyObject.h>
#include <qvl/qvl_SessionInfo.h>
#include <qvl/qvl_UserInfo.h>

/// One registered user: the user's remote profile, its attributes, its
/// aliases and the user's sessions and project sets, plus the static
/// operations of the local account: finding its user and profile,
/// registering users and aliases, listing registered users, probing and
/// starting the user server, and the per-user log directory.
///
/// Nothing is cached: every member asks the server. Copies hold their own
/// reference (see QVL_REMOTE_CLASS). Failures throw qvl_SystemException (or
/// qvl_UserException) with the member's message, the cause chained; a
/// member called on a nil user fails the same way. Passwords go to the
/// alias service, the profile lookup or the remote-execution service only:
/// never into a message, a trace or a log.
class QVL_API qvl_User : public qvl_PropertyObject {
    QVL_REMOTE_CLASS(qvl_User)
public:
    /// Equal IDs (two requests). Throws "Could not compare this User with
    /// given User.", also when either user is nil.
    bool operator==(const qvl_User &other) const;
    /// This ID below the other's (two requests); throws as operator==.
    bool operator<(const qvl_User &other) const;

    // Attributes: one request each.

    /// Throws "Could not return this User's ID. ".
    long getID() const;
    /// Throws "Could not return this User's master login. ".
    qvl_cppUtil::String getMasterLogin() const;
    /// Throws "Could not return the name of this User's master host. ".
    qvl_cppUtil::String getMasterHost() const;
    /// The master login (the same attribute getMasterLogin reads). Throws
    /// "Could not return the name of this User. ".
    qvl_cppUtil::String getUserName() const;
    /// Throws "Could not return the description of this User. ".
    qvl_cppUtil::String getDescription() const;
    /// Throws "Could not update the description of this User. ".
    void setDescription(const qvl_cppUtil::String &description);

    // Listings.

    /// The user's aliases in the profile's order. Fails as a whole ("Could
    /// not return a list of my aliases. ", carrying "Couldn't map the
    /// returned scope. ") on an alias whose scope is not one of the three.
    qvl_Array<qvl_AliasInfo> getUserAliases() const;
    /// The user's sessions, through the profile's session manager. Throws
    /// "Could not return a list of SessionInfo objects.".
    qvl_Array<qvl_SessionInfo> getSessionInfo();
    /// The user's project sets, through the profile's project-set manager.
    /// Throws "Could not return a list of ProjectSet info objects.".
    qvl_Array<qvl_ProjectSetInfo> getProjectSetInfo();

    // The local account.

    /// The local account's user (its profile, found through the alias
    /// service). Throws "Could not return a User object from the local
    /// process. ".
    static qvl_User getUser();
    /// The user whose master account `info` names (masterHost, masterLogin),
    /// checked with `password`. Throws "Could not return a User object from
    /// supplied arguments. ".
    static qvl_User getUser(const qvl_UserInfo &info, const qvl_cppUtil::String &password);
    /// The user of a stringified profile reference. Throws "Couldn't create
    /// a User object from given stringified User. ".
    static qvl_User getFromString(const qvl_cppUtil::String &ior);
    /// The local account's user record from the alias service. Throws
    /// qvl_UserException "The user isn't currently a registered Quorvel
    /// user" when the account is no alias of a user, else "Could not return
    /// an qvl_UserInfo object for the current user... ".
    static qvl_UserInfo getUserInfo();
    /// Every registered user. Throws "Could not return a list of all
    /// registered users. ".
    static qvl_Array<qvl_UserInfo> getRegisteredUsers();
    /// Always throws qvl_UserException "Could not register the user of the
    /// local process. ": a user is registered from its master account's
    /// record (the other overload).
    static void registerUser(const qvl_cppUtil::String &password);
    /// Registers a user with the record's name, master host and master
    /// login, proven by the master account's password. Throws "Could not
    /// register the user based on the input arguments. ".
    static void registerUser(const qvl_UserInfo &info, const qvl_cppUtil::String &password);
    /// Registers the local account, with `scope`, as an alias of the user
    /// whose master account `info` names, proven by that account's
    /// password. Throws "Could not register the supplied alias. ".
    static void registerAlias(const qvl_UserInfo &info, const qvl_cppUtil::String &password,
                              qvl_AliasInfo::AliasAccountScope scope);
    /// Whether the local account's user server answers now. Never throws.
    static bool isUserServerRunning();
    /// Whether the user server of `login` on `host` answers now, the
    /// account checked with `password`. Never throws.
    static bool isUserServerRunning(const qvl_cppUtil::String &host, const qvl_cppUtil::String &login,
                                    const qvl_cppUtil::String &password);
    /// The per-user log directory, made when missing. Throws "Couldn't get
    /// the Quorvel log directory. ".
    static qvl_cppUtil::String getQuorvelLogDir();

    /// Starts the local account's user server on this machine unless one
    /// answers already: runs $QVL_HOME/external/Jre/bin/java, detached,
    /// then probes once a second until the profile answers or `timeout`
    /// seconds have passed (0: no limit; below 0: the first unanswered
    /// probe ends it). Throws qvl_SystemException "Could not start the User
    /// Server... " or "Could not generate command to start the User
    /// Server... " with the cause as its trace.
    static void startUserServer(short timeout);
    /// Starts the user server of `login` on `host` unless one answers
    /// already: on this machine when the account is the local user's own
    /// and `host` is this machine, otherwise through the remote-execution
    /// service of `host` (port from QVL_REXEC_PORT when set, else the
    /// services table's "exec"). Waits and throws as the other overload.
    static void startUserServer(const qvl_cppUtil::String &host, const qvl_cppUtil::String &login,
                                const qvl_cppUtil::String &password, short timeout);
    /// The user's event channel, read once per held profile and then
    /// handed out as copies. Throws "Could not return this User's Event
    /// Channel. ".
    qvl_EventChannel getEventChannel() const;

private:
    mutable qvl_EventChannelCache _eventChannel;
};

extern template class QVL_API qvl_Array<qvl_User>;

#endif
