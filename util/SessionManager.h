// The user's session manager on the user server (cached for the process),
// sessions by name, and the two preferences a session carries as
// properties: the preferred interpreter of each project and the preferred
// order of interpretation sources.
#ifndef QVL_UTIL_SESSIONMANAGER_H
#define QVL_UTIL_SESSIONMANAGER_H

#include <CosPropertyService.hh>
#include <DosTypes.hh>
#include <EpSession.hh>

namespace qvl_util {

/// The user's session manager, read from the profile's `sessionMgr`, cached
/// and probed before reuse (a manager whose object no longer exists, or
/// whose probe fails, is looked up again). Returns a duplicate the caller
/// owns. Throws EpTypes::FailedOperationException: the profile's failures
/// unchanged, "The Quorvel user profile returned a bad session manager."
/// for a reference that is no session manager, "Could not connect to the
/// Quorvel UserServer", "Unknown exception trying to connnect to the
/// Quorvel UserServer".
EpSession::SessionManager_ptr getSessionManager();

/// The session called `name`, from the cached manager (obtained first when
/// there is none; a cached one is used without a probe). The caller owns
/// it. EpSession::SessionNotExistException and
/// EpTypes::BadArgumentsException pass unchanged; otherwise throws
/// EpTypes::FailedOperationException: the manager's failures, "Could not
/// retrieve the session manager from the Quorvel UserServer", "Unknown
/// exception trying to connnect to the Quorvel UserServer".
EpSession::Session_ptr getSession(const char *name);

namespace Session {

/// The session's "EpSession::User_Preferred_Interpreter_Role" list (empty
/// when it has none). Throws EpTypes::FailedOperationException: "Null
/// session in qvl_util::Session.getInterpreter", "Unexpected exception in
/// qvl_util::Session.getInterpreter", "Error, could not get interpreters."
/// (also for a value that is no such list), "Unknown exception, could not
/// get interpreters".
CosPropertyService::Properties getInterpreter(EpSession::Session_ptr session);

/// The interpreters, in order of preference, that the session's
/// "EpiWell::User_Preferred_Source_Priorities" gives for the project
/// `projectName` of the installation `dataStoreName`: the first project
/// entry of that name within the store entries of that name, in order;
/// empty when none matches or the session has no such property. The caller
/// owns the sequence. Throws EpTypes::FailedOperationException: "Null
/// project name in qvl_util::Session.getSourcePriority", "Null dataStoreName
/// in qvl_util::Session.getSourcePriority", "Null session in
/// qvl_util::Session.getSourcePriority" (checked in this order), "No
/// priorities in the session in qvl_util::Session.getSourcePriority" (a
/// matching store entry without projects), "Unexpected exception in
/// qvl_util::Session.getSourcePriority", "CORBA exception, when retrieving
/// the interpreter property from the session." (also for a value of another
/// type), "Unknown exception, when retrieving the interpreter property from
/// the session.".
DosTypes::StringSeq *getSourcePriority(EpSession::Session_ptr session, const char *dataStoreName,
                                       const char *projectName);

} // namespace Session

} // namespace qvl_util

#endif
