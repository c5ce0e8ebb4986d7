/*
 * Wraps a remote EpUser::UserProfile as a qvl_User and offers static entry points that find,
 * register or start users. Each method runs its remote calls inside qvl_failure::run with a site
 * text. The exception entries that follow the body map the listed remote exceptions to
 * qvl_UserException or qvl_SystemException. The factories fetch a profile, reject a nil one with
 * qvl_failure::nonNil, and wrap it so the new qvl_User holds its own reference. Registration and
 * user lookup go through the alias service. The event channel is cached in _eventChannel after the
 * first fetch.
 */
#include <qvl/qvl_User.h>

#include "core/objects/ChannelCache.h"
#include "core/wire/AliasConversion.h"
#include "core/wire/IdlText.h"
#include "core/wire/InfoValues.h"
#include "core/objects/UserServerStart.h"
#include "foundation/Failure.h"
#include "foundation/Orb.h"
#include "foundation/RemoteAccess.h"
#include "util/AliasRegistration.h"
#include "util/LocalAccount.h"
#include "util/LogDirectory.h"
#include "util/ServiceLookup.h"
#include "util/UserProfile.h"

#include <EpProject.hh>
#include <EpSession.hh>
#include <EpTypes.hh>
#include <EpUser.hh>

#include <string>

template class qvl_Array<qvl_User>;

QVL_DEFINE_REMOTE_CLASS(qvl_User, qvl_PropertyObject, EpUser::UserProfile,
                        "Can't instantiate an qvl_PropertyObject with a NULL pointer")

namespace {

// A user holding its own reference to `profile`.
qvl_User wrapped(EpUser::UserProfile_ptr profile)
{
    return qvl_User(qvl_RemoteAccess::stubOf(profile), true);
}

// The alias service, or qvl_SystemException `nilText` when it came back nil.
EpUser::AliasService_ptr aliasService(const char *nilText)
{
    // nonNil raises before the _var would hand a nil reference onward; _retn passes ownership to
    // the caller's _var.
    EpUser::AliasService_var service = qvl_util::getAliasService();
    qvl_failure::nonNil(service.in(), nilText);
    return service._retn();
}

} // namespace

bool qvl_User::operator==(const qvl_User &other) const
{
    return qvl_failure::run(QVL_SITE(qvl_User, operator==, "Could not compare this User with given User."), [&] {
        // Users compare by their remote ID, so two wrappers of one profile are equal. Each
        // comparison makes two remote calls.
        const long mine = getID();
        return mine == other.getID();
    });
}

bool qvl_User::operator<(const qvl_User &other) const
{
    return qvl_failure::run(QVL_SITE(qvl_User, operator<, "Could not compare this User with given User."), [&] {
        const long mine = getID();
        return mine < other.getID();
    });
}

long qvl_User::getID() const
{
    // The remote ID is widened to long, the type every caller of getID compares with.
    return qvl_failure::run(QVL_SITE(qvl_User, getID, "Could not return this User's ID. "),
                            [&] { return static_cast<long>(remote()->ID()); });
}

qvl_cppUtil::String qvl_User::getMasterLogin() const
{
    return qvl_failure::run(QVL_SITE(qvl_User, getMasterLogin, "Could not return this User's master login. "),
                            [&] { return qvl_idl::fromIdl(remote()->masterLogin()); });
}

qvl_cppUtil::String qvl_User::getMasterHost() const
{
    return qvl_failure::run(QVL_SITE(qvl_User, getMasterHost, "Could not return the name of this User's master host. "),
                            [&] { return qvl_idl::fromIdl(remote()->masterHost()); });
}

qvl_cppUtil::String qvl_User::getUserName() const
{
    // The framework names a user by the master login.
    return qvl_failure::run(QVL_SITE(qvl_User, getUserName, "Could not return the name of this User. "),
                            [&] { return qvl_idl::fromIdl(remote()->masterLogin()); });
}

qvl_cppUtil::String qvl_User::getDescription() const
{
    return qvl_failure::run(QVL_SITE(qvl_User, getDescription, "Could not return the description of this User. "),
                            [&] { return qvl_idl::fromIdl(remote()->description()); });
}

void qvl_User::setDescription(const qvl_cppUtil::String &description)
{
    // Only the text is sent. Nothing is cached here, so the next getDescription reads it back from
    // the remote object.
    qvl_failure::run(QVL_SITE(qvl_User, setDescription, "Could not update the description of this User. "),
                     [&] { remote()->description(description.value()); });
}

qvl_Array<qvl_AliasInfo> qvl_User::getUserAliases() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_User, getUserAliases, "Could not return a list of my aliases. "),
        [&] {
            // The _var frees the remote sequence once toAliasInfos has built the library array
            // from it.
            EpUser::AliasInfoSeq_var aliases = remote()->getAliases();
            return qvl_alias::toAliasInfos(aliases.in());
        },
        QVL_AS_SYSTEM(EpTypes::FailedOperationException));
}

qvl_Array<qvl_SessionInfo> qvl_User::getSessionInfo()
{
    return qvl_failure::run(
        QVL_SITE(qvl_User, getSessionInfo, "Could not return a list of SessionInfo objects."),
        [&] {
            // sessionMgr hands back an untyped object. _narrow gives nil both when there is none
            // and when it is of another type.
            CORBA::Object_var held = remote()->sessionMgr();
            EpSession::SessionManager_var manager = EpSession::SessionManager::_narrow(held.in());
            // Raising FailedOperationException here lets the QVL_AS_SYSTEM entry report a nil
            // manager the same way as a failed remote call.
            if (CORBA::is_nil(manager.in()))
                throw EpTypes::FailedOperationException("User Profile failed to return session manager.");
            EpSession::SessionInfoSeq_var sessions = manager->getSessionInfo();
            return qvl_info::toInfos(sessions.in());
        },
        QVL_AS_SYSTEM(EpTypes::FailedOperationException));
}

qvl_Array<qvl_ProjectSetInfo> qvl_User::getProjectSetInfo()
{
    return qvl_failure::run(
        QVL_SITE(qvl_User, getProjectSetInfo, "Could not return a list of ProjectSet info objects."),
        [&] {
            // The same narrowing and nil check as getSessionInfo, applied to the project set
            // manager.
            CORBA::Object_var held = remote()->projectSetMgr();
            EpProject::ProjectSetManager_var manager = EpProject::ProjectSetManager::_narrow(held.in());
            if (CORBA::is_nil(manager.in()))
                throw EpTypes::FailedOperationException("User Profile failed to return ProjectSet manager.");
            EpProject::ProjectSetInfoSeq_var sets = manager->getProjectSetInfo();
            return qvl_info::toInfos(sets.in());
        },
        QVL_AS_SYSTEM(EpTypes::FailedOperationException));
}

qvl_User qvl_User::getUser()
{
    return qvl_failure::run(
        QVL_SITE(qvl_User, getUser, "Could not return a User object from the local process. "),
        [&] {
            // The profile is the one belonging to the account that runs this process; no
            // credentials are passed.
            EpUser::UserProfile_var profile = qvl_util::getUserProfile();
            qvl_failure::nonNil(profile.in(), "The EpUser::UserProfile came back nil. ");
            return wrapped(profile.in());
        },
        QVL_AS_SYSTEM(EpTypes::FailedOperationException));
}

qvl_User qvl_User::getUser(const qvl_UserInfo &info, const qvl_cppUtil::String &password)
{
    return qvl_failure::run(
        qvl_failure::Site{"Could not return a User object from supplied arguments. ",
                          "second qvl_User::getUser method. "},
        [&] {
            // The master host and login are taken from info; the other fields of info are not
            // used.
            EpUser::UserProfile_var profile =
                qvl_util::getUserProfileFor(info.masterHost.value(), info.masterLogin.value(), password.value());
            qvl_failure::nonNil(profile.in(), "The EpUser::UserProfile came back nil. ");
            return wrapped(profile.in());
        },
        QVL_AS_SYSTEM(EpTypes::FailedOperationException));
}

qvl_User qvl_User::getFromString(const qvl_cppUtil::String &ior)
{
    // The location carries the stringified reference, so a failure shows which string could not be
    // turned into a user.
    const qvl_cppUtil::String location = qvl_cppUtil::String("qvl_User::getFromString method for: ") + ior;
    return qvl_failure::run(
        qvl_failure::Site{"Couldn't create a User object from given stringified User. ", location.value()}, [&] {
            CORBA::Object_var object = qvl_util::connectionOrb()->string_to_object(ior.value());
            EpUser::UserProfile_var profile = EpUser::UserProfile::_narrow(object.in());
            // A string that narrows to nothing is reported as a user failure, since the bad input
            // came from the caller.
            qvl_failure::nonNil(profile.in(), "Nil reference in getFromString. ", nullptr, qvl_failure::Kind::User);
            return wrapped(profile.in());
        });
}

qvl_UserInfo qvl_User::getUserInfo()
{
    return qvl_failure::run(
        QVL_SITE(qvl_User, getUserInfo, "Could not return an qvl_UserInfo object for the current user... "),
        [&] {
            EpUser::AliasService_var aliases = qvl_util::getAliasService();
            EpUser::AliasInfo identity;
            // Host and login come from the local environment, and the OS type is always sent as
            // "UNIX", so the alias looked up is this machine's own account in global scope.
            identity.host = qvl_util::getHostName().c_str();
            identity.login = qvl_util::getLoginName().c_str();
            identity.osType = "UNIX";
            identity.scope = EpUser::qvAS_GLOBAL;
            // Both fields are checked for an empty string after conversion; an empty host or login
            // raises before any remote call.
            if (*identity.host.in() == '\0' || *identity.login.in() == '\0')
                throw qvl_SystemException("Could not obtain host name or user name from the environment.");
            EpUser::UserInfo_var user = aliases->getUserByLogin(identity);
            return qvl_info::toInfo(user.in());
        },
        QVL_RAISE(EpUser::NoKnownAliasException, User,
                  qvl_failure::text("The user isn't currently a registered Quorvel user"),
                  qvl_failure::prefixed("Caught an NoKnownAliasException::NoKnownAliasException in the ",
                                        qvl_failure::NoDetail())),
        QVL_AS_SYSTEM(EpTypes::FailedOperationException));
}

qvl_Array<qvl_UserInfo> qvl_User::getRegisteredUsers()
{
    return qvl_failure::run(
        QVL_SITE(qvl_User, getRegisteredUsers, "Could not return a list of all registered users. "),
        [&] {
            // Unlike getUserInfo, this goes through the helper, so a nil alias service raises with
            // the given text instead of failing inside the call.
            EpUser::AliasService_var aliases = aliasService("The EpUser::AliasService came back nil");
            EpUser::UserInfoSeq_var users = aliases->getRegisteredUsers();
            return qvl_info::toInfos(users.in());
        },
        QVL_AS_SYSTEM(EpTypes::FailedOperationException));
}

void qvl_User::registerUser(const qvl_cppUtil::String &)
{
    qvl_failure::run(
        QVL_SITE(qvl_User, registerUser, "Could not register the user of the local process. "),
        [&] {
            // The body raises on every call, sending callers to the overload that takes a
            // qvl_UserInfo and password.
            throw qvl_UserException("A Windows PC can not be a master host. Use the other overloaded"
                                    " registerUser method to register a user from a PC/Windows.");
        },
        QVL_AS_USER(EpUser::DuplicateUserException), QVL_AS_USER(EpUser::AuthenticationException),
        QVL_AS_SYSTEM(EpTypes::FailedOperationException));
}

void qvl_User::registerUser(const qvl_UserInfo &info, const qvl_cppUtil::String &password)
{
    qvl_failure::run(
        QVL_SITE(qvl_User, registerUser, "Could not register the user based on the input arguments. "),
        [&] {
            EpUser::AliasService_var aliases = aliasService("The EpUser::AliasService came back nil. ");
            EpUser::UserInfo record;
            // The record goes out with ID 0 and an empty description. Only the name, master host
            // and master login come from info.
            record.ID = 0;
            record.name = info.name.value();
            record.description = "";
            record.masterHost = info.masterHost.value();
            record.masterLogin = info.masterLogin.value();
            aliases->registerUser(record, password.value());
        },
        QVL_AS_USER(EpUser::DuplicateUserException), QVL_AS_USER(EpUser::AuthenticationException),
        QVL_AS_SYSTEM(EpTypes::FailedOperationException));
}

void qvl_User::registerAlias(const qvl_UserInfo &info, const qvl_cppUtil::String &password,
                             qvl_AliasInfo::AliasAccountScope scope)
{
    qvl_failure::run(
        QVL_SITE(qvl_User, registerAlias, "Could not register the supplied alias. "),
        [&] {
            // The library's scope enum is converted before the call. The exception entries below
            // prefix each remote reason with the exception's name.
            const EpUser::AccountScope idlScope = qvl_alias::toIdlScope(scope);
            qvl_util::registerAlias(idlScope, info.masterHost.value(), info.masterLogin.value(), password.value());
        },
        QVL_AS_USER_TEXT(
            EpUser::NoKnownAliasException,
            qvl_failure::prefixed("Caught an EpUser::NoKnownAliasException in the ", qvl_failure::Reason())),
        QVL_AS_USER_TEXT(
            EpUser::DuplicateAliasException,
            qvl_failure::prefixed("Caught an EpUser::DuplicateAliasException in the ", qvl_failure::Reason())),
        QVL_AS_USER_TEXT(
            EpUser::AuthenticationException,
            qvl_failure::prefixed("Caught an EpUser::AuthenticationException in the ", qvl_failure::Reason())),
        QVL_AS_SYSTEM_TEXT(
            EpTypes::FailedOperationException,
            qvl_failure::prefixed("Caught an EpTypes::FailedOperationException in the ", qvl_failure::Reason())));
}

bool qvl_User::isUserServerRunning()
{
    // Any exception, of any type, is read as the server not running.
    try {
        return qvl_util::isUserServerRunning();
    } catch (...) {
        return false;
    }
}

bool qvl_User::isUserServerRunning(const qvl_cppUtil::String &host, const qvl_cppUtil::String &login,
                                   const qvl_cppUtil::String &password)
{
    try {
        // Receiving a non-nil profile for these credentials counts as the server running. Bad
        // credentials or any other failure give false.
        EpUser::UserProfile_var profile = qvl_util::getUserProfileFor(host.value(), login.value(), password.value());
        return !CORBA::is_nil(profile.in());
    } catch (...) {
        return false;
    }
}

qvl_cppUtil::String qvl_User::getQuorvelLogDir()
{
    // Only the internal layer's own failure names the method with a blank
    // after it.
    return qvl_failure::run(
        qvl_failure::Site{"Couldn't get the Quorvel log directory. ", "qvl_User::getQuorvelLogDir method."},
        [&] { return qvl_cppUtil::String(qvl_util::getLogDir().c_str()); },
        QVL_AS_SYSTEM_TEXT(EpTypes::FailedOperationException,
                           [](const EpTypes::FailedOperationException &e, const qvl_failure::Site &) {
                               return qvl_failure::caughtText("EpTypes::FailedOperationException",
                                                              "qvl_User::getQuorvelLogDir method. ", e.reason.in());
                           }));
}

namespace {

// What the start lets through unchanged are the library's own exceptions;
// anything else (a remote call's exception it does not name, such as the
// factory lookup's NoFactory) leaves as a qvl_SystemException.
template <class Start>
void startingServer(Start start)
{
    try {
        // Library exceptions pass through unchanged. Anything else is rethrown through the
        // startUserServer site as a qvl_SystemException.
        start();
    } catch (const qvl_UserException &) {
        throw;
    } catch (const qvl_SystemException &) {
        throw;
    } catch (...) {
        qvl_failure::rethrowCurrent(QVL_SITE(qvl_User, startUserServer, "Could not start the User Server... "));
    }
}

} // namespace

void qvl_User::startUserServer(short timeout)
{
    // The first argument is true and the host, login and password are blank; the overload below
    // passes false together with the caller's values.
    startingServer([&] { qvl_userServer::start(true, "", "", "", timeout); });
}

void qvl_User::startUserServer(const qvl_cppUtil::String &host, const qvl_cppUtil::String &login,
                               const qvl_cppUtil::String &password, short timeout)
{
    startingServer([&] { qvl_userServer::start(false, host, login, password, timeout); });
}

qvl_EventChannel qvl_User::getEventChannel() const
{
    return qvl_failure::run(QVL_SITE(qvl_User, getEventChannel, "Could not return this User's Event Channel. "), [&] {
        // _eventChannel keeps the channel between calls. The inner lambda is the remote fetch that
        // qvl_channels::cached is given, and the text is its nil message.
        return qvl_channels::cached(*this, _eventChannel, "The CosNotifyChannelAdmin::EventChannel came back nil",
                                    [&] { return remote()->userChannel(); });
    });
}
