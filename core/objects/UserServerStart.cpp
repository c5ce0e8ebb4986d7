/*
 * Starts a user's User Server and waits for it to answer. start first reaches the alias service so
 * that stopped shared services are reported before anything else. A remote login that verifies as
 * the calling user is treated as local. If a first probe finds no answering server, launchAndWait
 * builds the command, then runs it. On this machine it runs as a detached process; elsewhere it
 * runs through remote execution. It then probes about once a second until the server answers or
 * the timeout passes. Every failure reaches the caller as a qvl_SystemException naming whether the
 * start or the command generation failed.
 */
#include "core/objects/UserServerStart.h"

#include "foundation/cppUtil/Environment.h"
#include "util/Bootstrap.h"
#include "util/LocalAccount.h"
#include "util/RemoteExecution.h"
#include "util/ServiceLookup.h"
#include "util/UserProfile.h"

#include <qvl/qvl_Debug.h>
#include <qvl/qvl_Exception.h>
#include <qvl/qvl_User.h>

#include <EpServer.hh>
#include <EpTypes.hh>
#include <EpUser.hh>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netdb.h>
#include <optional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace qvl_userServer {

namespace {

const char *const kCannotStart = "Could not start the User Server... ";
const char *const kCannotGenerate = "Could not generate command to start the User Server... ";
const char *const kServicesDown = "\nQuorvel Services may not be running.  ";
const char *const kAskAdministrator =
    "You need to get your Quorvel \nAdminstrator to start those services for you first.";

const qvl_Debug &startDebug()
{
    // This is a function-local static, so the debug channel is built once, on first use.
    static const qvl_Debug channel("qvl_User::startUserServer", true);
    return channel;
}

qvl_SystemException cannotStart(const qvl_cppUtil::String &entry)
{
    return qvl_SystemException(kCannotStart, entry);
}

qvl_SystemException cannotGenerate(const qvl_cppUtil::String &entry)
{
    return qvl_SystemException(kCannotGenerate, entry);
}

// "Caught <what> while trying to connect to the UserAlias service: ", the
// cause's text, and why that matters.
qvl_SystemException aliasServiceDown(const char *what, const char *text)
{
    // Example: what "UserException" and text "no service" give "Caught UserException while trying
    // to connect to the UserAlias service: no service.  " followed by the services-down and
    // administrator texts.
    qvl_cppUtil::String entry("Caught ");
    entry += what;
    entry += " while trying to connect to the UserAlias service: ";
    entry += text;
    entry += ".  ";
    entry += kServicesDown;
    entry += kAskAdministrator;
    return cannotStart(entry);
}

// The alias service, which shows that the shared services answer.
EpUser::AliasService_ptr reachAliasService()
{
    try {
        // The caller takes the returned reference into an _var, which then owns it.
        return qvl_util::getAliasService();
    } catch (const EpTypes::FailedOperationException &e) {
        throw aliasServiceDown("FailedOperationException", e.reason.in());
    } catch (const qvl_UserException &e) {
        throw aliasServiceDown("UserException", e.message.value());
    } catch (const qvl_SystemException &e) {
        throw aliasServiceDown("SystemException", e.message.value());
    } catch (...) {
        qvl_cppUtil::String entry("Caught unknown exception while trying to connect to the UserAlias service.");
        entry += kServicesDown;
        entry += kAskAdministrator;
        throw cannotStart(entry);
    }
}

// Whether the server of the local account (`local`) or of `login` on
// `host` answers now. Failures other than the two that name the account
// count as no answer.
bool serverAnswers(bool local, const qvl_cppUtil::String &host, const qvl_cppUtil::String &login,
                   const qvl_cppUtil::String &password)
{
    // A local probe asks only whether the local account's server runs; host, login and password
    // are then unused.
    if (local)
        return qvl_util::isUserServerRunning();
    try {
        EpUser::UserProfile_var profile = qvl_util::getUserProfileFor(host.value(), login.value(), password.value());
        return !CORBA::is_nil(profile.in());
    } catch (const EpUser::AuthenticationException &) {
        // The two account failures are rethrown so that serverAnswersWhileWaiting can report them.
        // start swallows them on its first probe, and only a probe during the wait ends the start.
        throw;
    } catch (const EpUser::NoKnownAliasException &) {
        throw;
    } catch (...) {
        return false;
    }
}

// The probe of the wait, which ends the start when the account is refused.
bool serverAnswersWhileWaiting(bool local, const qvl_cppUtil::String &host, const qvl_cppUtil::String &login,
                               const qvl_cppUtil::String &password)
{
    try {
        return serverAnswers(local, host, login, password);
    } catch (const EpUser::AuthenticationException &e) {
        throw cannotStart(qvl_cppUtil::String("Cannot authenticate the account '") + login + "' on host '" + host +
                          "': " + e.reason.in());
    } catch (const EpUser::NoKnownAliasException &e) {
        throw cannotStart(qvl_cppUtil::String("Account '") + login + "' on host '" + host +
                          "' is not a valid alias to any Quorvel user: " + e.reason.in());
    }
}

// The first IPv4 address of `host` as dotted-decimal text; empty when it
// has none.
std::string firstIpv4Address(const std::string &host)
{
    struct addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo *found = nullptr;
    // Lookup is restricted to IPv4 stream entries. A name that does not resolve gives the empty
    // text, which isThisMachine treats as not matching.
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return std::string();
    // The buffer is sized for the longest dotted-decimal text, and only the first result is
    // converted. The list is freed before returning on either outcome.
    char text[INET_ADDRSTRLEN] = {0};
    const auto *address = reinterpret_cast<const struct sockaddr_in *>(found->ai_addr);
    const bool written = inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr;
    freeaddrinfo(found);
    return written ? text : std::string();
}

bool onlyCharacters(const std::string &text, const char *allowed)
{
    // Empty text is refused, so a missing home or login fails the check in generateCommand. Only
    // ASCII letters and digits pass besides the allowed characters. Example: "/opt/qvl-2.1" passes
    // with "._/-", but "/opt/q vl" fails on the space.
    if (text.empty())
        return false;
    for (char c : text) {
        const bool alphanumeric = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!alphanumeric && std::strchr(allowed, c) == nullptr)
            return false;
    }
    return true;
}

// The installation directory on `host`, from the shared services'
// installation repository.
std::string remoteHome(const qvl_cppUtil::String &host, const qvl_cppUtil::String &login,
                       const qvl_cppUtil::String &password)
{
    EpServer::InstallationRepository_var repository;
    try {
        EpServer::Server_var shared = qvl_util::getSharedServer();
        CORBA::Object_var factory = qvl_util::findFactory(shared.in(), EpServer::InstallationRepository::_PD_repoId);
        repository = EpServer::InstallationRepository::_narrow(factory.in());
    } catch (const EpTypes::FailedOperationException &e) {
        throw cannotGenerate(qvl_cppUtil::String("Could not communicate with shared server: ") + e.reason.in());
    }
    if (CORBA::is_nil(repository.in()))
        throw cannotGenerate("Could not communicate with shared server: the factory found is no "
                             "EpServer::InstallationRepository.");
    EpServer::InstallationRepository::InstallationInfo_var info;
    try {
        // A lookup by host that fails falls back to discovering the installation with the
        // account's credentials, using an empty last argument.
        info = repository->getInstallationInfoByHost(host.value());
    } catch (const EpTypes::FailedOperationException &) {
        try {
            info = repository->discoverInstallationInfo(host.value(), login.value(), password.value(), "");
        } catch (const EpTypes::FailedOperationException &e) {
            throw cannotGenerate(qvl_cppUtil::String("Could not discover a matching Quorvel installation on host '") +
                                 host + "': " + e.reason.in());
        }
    }
    // A null home becomes empty text, which generateCommand then refuses.
    return info->qvlHome.in() != nullptr ? info->qvlHome.in() : "";
}

std::string localHome()
{
    qvl_cppUtil::String home;
    // When safeGetenv returns 0, the home is empty, and generateCommand refuses it.
    if (qvl_cppUtil::safeGetenv(home, "QVL_HOME") == 0)
        return std::string();
    return home.value();
}

std::string masterLogin()
{
    try {
        return qvl_User::getUserInfo().masterLogin.value();
    } catch (const qvl_UserException &e) {
        throw cannotGenerate(qvl_cppUtil::String("UserException caught while retrieving user alias information: ") +
                             e.message);
    } catch (const qvl_SystemException &e) {
        throw cannotGenerate(qvl_cppUtil::String("SystemException caught while retrieving user alias information: ") +
                             e.message);
    }
}

// Runs `command` as a process of its own session whose parent is not this
// process (nothing here waits for it or keeps it), its standard input this
// process's, its output and errors discarded, no other descriptor of this
// process open in it. Returns 0, or the system's error number when the
// program could not be run.
int spawnDetached(const Command &command)
{
    // The pointers refer into command's strings, so command must outlive the exec. The array ends
    // with the null that execve needs.
    std::vector<char *> arguments;
    for (const std::string &argument : command.arguments)
        arguments.push_back(const_cast<char *>(argument.c_str()));
    arguments.push_back(nullptr);

    int report[2];
    // The pipe is close-on-exec. A successful exec closes its write end, and the parent reads
    // end-of-file and reports 0. A failed exec or fork instead writes the error number through it.
    if (pipe2(report, O_CLOEXEC) != 0)
        return errno;
    const int discard = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (discard < 0) {
        const int error = errno;
        close(report[0]);
        close(report[1]);
        return error;
    }

    // Between fork and exec only async-signal-safe calls: this process may
    // run other threads.
    const pid_t intermediate = fork();
    if (intermediate == 0) {
        // The intermediate child starts a new session and forks the server. It then exits at once,
        // so the server is re-parented away from this process and nothing here has to reap it.
        setsid();
        const pid_t server = fork();
        if (server != 0) {
            // Only a failed second fork writes an error; the intermediate then exits with 0 either
            // way.
            if (server < 0) {
                const int error = errno;
                (void)!write(report[1], &error, sizeof error);
            }
            _exit(0);
        }
        if (dup2(discard, STDOUT_FILENO) < 0 || dup2(discard, STDERR_FILENO) < 0) {
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
            _exit(127);
        }
        // Every other descriptor closes at exec; the report pipe stays open
        // until then, so a failed exec can still be told.
        if (syscall(SYS_close_range, 3U, ~0U, 4U /* CLOSE_RANGE_CLOEXEC */) != 0) {
            struct rlimit limit;
            rlim_t last = 65536;
            if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < last)
                last = limit.rlim_cur;
            for (rlim_t fd = 3; fd < last; ++fd)
                fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
        }
        execve(arguments[0], arguments.data(), environ);
        const int error = errno;
        (void)!write(report[1], &error, sizeof error);
        _exit(127);
    }
    // A failed first fork is reported directly; no child exists to wait for.
    int error = intermediate < 0 ? errno : 0;
    close(report[1]);
    close(discard);
    if (intermediate > 0) {
        int status = 0;
        // Both loops retry only on EINTR. waitpid reaps the intermediate child, which exits right
        // after the second fork.
        while (waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
        }
        // The pipe closes at the server's exec, or carries why there was none.
        int reported = 0;
        ssize_t got;
        // The read blocks until every write end is closed: the intermediate's at its exit, and the
        // server's at its exec or exit. A short or empty read leaves error at 0.
        while ((got = read(report[0], &reported, sizeof reported)) < 0 && errno == EINTR) {
        }
        if (got == static_cast<ssize_t>(sizeof reported))
            error = reported;
    }
    close(report[0]);
    return error;
}

// The remote-execution service's port: QVL_REXEC_PORT when it holds one,
// else 0 (the services table's "exec").
unsigned short rexecPort()
{
    qvl_cppUtil::String text;
    if (qvl_cppUtil::safeGetenv(text, "QVL_REXEC_PORT") == 0 || text.length() == 0)
        return 0;
    char *end = nullptr;
    errno = 0;
    const long port = std::strtol(text.value(), &end, 10);
    // The whole text must be a decimal number from 1 to 65535. Example: "512x" stops at 'x' and
    // "70000" is out of range; both fall back to 0.
    if (errno != 0 || *end != '\0' || port < 1 || port > 65535) {
        startDebug().print("QVL_REXEC_PORT holds no port number; the services table's \"exec\" port is used.\n");
        return 0;
    }
    return static_cast<unsigned short>(port);
}

} // namespace

bool isThisMachine(const std::string &host)
{
    // An empty host means this machine. Otherwise both names must resolve to the same first IPv4
    // address; if either fails to resolve, the host does not count as this machine.
    if (host.empty())
        return true;
    const std::string address = firstIpv4Address(host);
    const std::string own = firstIpv4Address(qvl_util::getHostName());
    return !address.empty() && address == own;
}

Command generateCommand(bool localHost, const qvl_cppUtil::String &host, const qvl_cppUtil::String &login,
                        const qvl_cppUtil::String &password)
{
    // The local home comes from QVL_HOME. A remote home comes from the installation repository,
    // which may need the account's credentials.
    const std::string home = localHost ? localHome() : remoteHome(host, login, password);
    const std::string master = masterLogin();
    // Both come from outside (the environment, the servers) and name what
    // runs: nothing in them may reach a shell or steer elsewhere.
    if (!onlyCharacters(home, "._/-"))
        throw cannotGenerate(qvl_cppUtil::String("The Quorvel installation directory '") + home.c_str() +
                             "' is empty or holds characters a command line cannot take.");
    if (!onlyCharacters(master, "._-"))
        throw cannotGenerate(qvl_cppUtil::String("The master login '") + master.c_str() +
                             "' is empty or holds characters a command line cannot take.");

    Command command;
    // The command runs the installation's bundled Java with the home and master login as system
    // properties. It starts qvlStart.jar in UserServer mode.
    command.arguments = {home + "/external/Jre/bin/java",       "-Dqvl.home=" + home,
                         "-DuserProfile.masterLogin=" + master, "-jar",
                         home + "/classes/qvlStart.jar",        "UserServer"};
    for (const std::string &argument : command.arguments) {
        if (!command.line.empty())
            command.line += ' ';
        // The quoted, space-joined line is what remote execution sends and what the local failure
        // message shows. spawnDetached uses the argument list instead.
        command.line += qvl_util::RexecClient::quoteArgument(argument);
    }
    return command;
}

void launchAndWait(bool local, const qvl_cppUtil::String &host, const qvl_cppUtil::String &login,
                   const qvl_cppUtil::String &password, short timeout)
{
    const bool thisMachine = isThisMachine(host.value());
    const Command command = generateCommand(thisMachine, host, login, password);

    // A remote start keeps its connection until the wait ends.
    std::optional<qvl_util::RexecClient> remote;
    // A local start whose host is another machine still goes through remote execution. Its probes
    // then ask about the local account's server.
    if (local && thisMachine) {
        if (spawnDetached(command) != 0)
            throw cannotStart(qvl_cppUtil::String("Error in CreateProcess, when trying to start ") +
                              command.line.c_str());
    } else {
        // Port 0 leaves the choice to the services table's "exec" entry.
        remote.emplace(rexecPort());
        remote->open(host);
        remote->execute(login, password, command.line.c_str());
    }

    const std::time_t started = std::time(nullptr);
    // Example: with timeout 30 and a start at t, probes run after each one-second sleep. If none
    // answers, the start fails after the first probe at or past t + 30. A timeout of 0 waits with
    // no limit.
    const std::time_t deadline = started + timeout;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        const std::time_t now = std::time(nullptr);
        // The probe comes before the deadline check, so a server that answers on the last probe
        // still counts.
        if (serverAnswersWhileWaiting(local, host, login, password))
            return;
        if (timeout != 0 && now >= deadline)
            throw cannotStart("Timed out waiting for UserServer to start.");
    }
}

void start(bool local, const qvl_cppUtil::String &host, const qvl_cppUtil::String &login,
           const qvl_cppUtil::String &password, short timeout)
{
    EpUser::AliasService_var aliases = reachAliasService();
    const qvl_UserInfo me = qvl_User::getUserInfo();
    if (!local) {
        try {
            EpUser::UserInfo_var account = aliases->verifyUserByLogin(host.value(), login.value(), password.value());
            // A verified account whose ID is the caller's own is the caller's server. It is then
            // probed and started as local.
            if (account->ID == me.ID)
                local = true;
        } catch (const EpTypes::FailedOperationException &e) {
            throw cannotStart(e.reason.in());
        } catch (const EpUser::AuthenticationException &e) {
            throw cannotStart(e.reason.in());
        } catch (const EpUser::NoKnownAliasException &e) {
            throw cannotStart(e.reason.in());
        }
    }
    bool answers = false;
    try {
        // Any failure of this first probe, including a refused account, counts as no answer and
        // leads to a launch.
        answers = serverAnswers(local, host, login, password);
    } catch (...) {
        answers = false;
    }
    if (!answers)
        launchAndWait(local, host, login, password, timeout);
}

} // namespace qvl_userServer
