// Starting a user's server: on this machine by running the framework's
// start program detached, or on the user's master host through its
// remote-execution service; then waiting, one probe a second, until the
// user's profile answers or the time-out passes.
#ifndef QVL_CORE_USERSERVERSTART_H
#define QVL_CORE_USERSERVERSTART_H

#include <qvl/cppUtil/String.h>

#include <string>
#include <vector>

namespace qvl_userServer {

/// The start program's command: the argument vector a local start spawns,
/// and the same arguments as one command line, each quoted for a POSIX
/// shell, which a remote start sends and failure texts show.
struct Command {
    std::vector<std::string> arguments;
    std::string line;
};

/// Checks that the shared services answer and that the local account is a
/// registered user; when `local` is false, checks the account `login` on
/// `host` with `password` (the local user's own account makes the start
/// local). Then starts a server and waits for it, unless one answers
/// already. `timeout` in seconds: 0 waits without limit.
///
/// Throws qvl_SystemException "Could not start the User Server... " or
/// "Could not generate command to start the User Server... " with the cause
/// as the trace entry; the failures of qvl_User::getUserInfo, of the
/// remote-execution client and of the remote calls the routine does not
/// name pass unchanged.
void start(bool local, const qvl_cppUtil::String &host, const qvl_cppUtil::String &login,
           const qvl_cppUtil::String &password, short timeout);

/// Launches the server (locally when `local` and `host` is this machine,
/// else through `host`'s remote-execution service as `login`) and waits
/// for it. Throws as start.
void launchAndWait(bool local, const qvl_cppUtil::String &host, const qvl_cppUtil::String &login,
                   const qvl_cppUtil::String &password, short timeout);

/// The command that starts a user server: the installation directory from
/// QVL_HOME when `localHost`, else from the shared services' installation
/// repository for `host`; the master login of the local user. Both are
/// checked before they go into the command (directory
/// `[A-Za-z0-9._/-]+`, login `[A-Za-z0-9._-]+`). Throws qvl_SystemException
/// "Could not generate command to start the User Server... ".
Command generateCommand(bool localHost, const qvl_cppUtil::String &host, const qvl_cppUtil::String &login,
                        const qvl_cppUtil::String &password);

/// Whether `host` is this machine: empty, or its first IPv4 address is that
/// of this machine's own name. A name that does not resolve is another
/// machine.
bool isThisMachine(const std::string &host);

} // namespace qvl_userServer

#endif
