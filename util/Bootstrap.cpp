#include "util/Bootstrap.h"

#include "foundation/cppUtil/Environment.h"
#include "foundation/Orb.h"
#include "util/ProbedCache.h"
#include "util/Process.h"

#include <qvl/qvl_Debug.h>

#include <EpTypes.hh>

#include <atomic>
#include <cstdlib>

namespace qvl_util {

namespace {

const char *const kSharedServerKey = "/QVL_SharedServices/qvlPOA/SharedServer";
const char *const kCannotConnect = "Cannot connect to the Quorvel SharedServices. ";

const qvl_Debug &bootstrapDebug()
{
    static const qvl_Debug channel("qvl_util::Bootstrap", true);
    return channel;
}

ProbedCache<EpServer::Server> &sharedServerCache()
{
    static auto *cache = new ProbedCache<EpServer::Server>;
    return *cache;
}

constexpr long long kDefaultBootstrapTimeoutMs = 30000;
std::atomic<bool> bootstrapLoaded{false};
std::atomic<long long> bootstrapTimeoutMs{kDefaultBootstrapTimeoutMs};

const bool bootstrapStateResets = registerProcessStateReset([] {
    bootstrapLoaded.store(false);
    bootstrapTimeoutMs.store(kDefaultBootstrapTimeoutMs);
});

std::string environment(const char *name)
{
    qvl_cppUtil::String value;
    if (qvl_cppUtil::safeGetenv(value, name) == 0)
        return std::string();
    return value.value();
}

// A host name or address that cannot widen the address it goes into: no
// second address (","), no object key ("/"), no escapes or blanks.
bool plainHost(const std::string &host)
{
    for (unsigned char c : host) {
        if (c <= ' ' || c >= 0x7f || c == '/' || c == ',' || c == '#' || c == '%' || c == '?')
            return false;
    }
    return true;
}

bool plainPort(const std::string &port)
{
    if (port.empty() || port.size() > 5)
        return false;
    for (unsigned char c : port)
        if (c < '0' || c > '9')
            return false;
    const long value = std::strtol(port.c_str(), nullptr, 10);
    return value >= 1 && value <= 65535;
}

// The reference `text` names, narrowed to a server; nil when it names none
// or nothing answers for it.
EpServer::Server_ptr serverFrom(CORBA::ORB_ptr orb, const std::string &text)
{
    try {
        CORBA::Object_var object = orb->string_to_object(text.c_str());
        if (CORBA::is_nil(object.in()))
            return EpServer::Server::_nil();
        return EpServer::Server::_narrow(object.in());
    } catch (...) {
        // A wrong or unreachable reference only means no server here.
        return EpServer::Server::_nil();
    }
}

EpServer::Server_ptr serverFromStoredReference(CORBA::ORB_ptr orb)
{
    const std::string ior = environment("QVL_SHAREDSERVER_IOR");
    if (ior.empty())
        return EpServer::Server::_nil();
    return serverFrom(orb, ior);
}

bool isNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// A directory path that is safe to build a program path from.
bool plainDirectory(const std::string &path)
{
    for (char c : path) {
        const bool allowed = isNameCharacter(c) || c == '.' || c == '/' || c == '-';
        if (!allowed)
            return false;
    }
    return !path.empty();
}

// `text` as it may stand in a failure text: every control byte but line
// feed, carriage return and tab, and DEL, written as "\xNN" (two lowercase
// hexadecimal digits), so that output of the script cannot steer the
// terminal or log that shows the failure. Other bytes stay as they are.
std::string printable(const std::string &text)
{
    static const char hexDigits[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (unsigned char c : text) {
        if ((c < 0x20 && c != '\n' && c != '\r' && c != '\t') || c == 0x7f) {
            shown += "\\x";
            shown += hexDigits[c >> 4];
            shown += hexDigits[c & 0xf];
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

EpTypes::FailedOperationException failure(const std::string &reason)
{
    return EpTypes::FailedOperationException(reason.c_str());
}

} // namespace

EpServer::Server_ptr getSharedServer()
{
    ProbedCache<EpServer::Server> &cache = sharedServerCache();
    EpServer::Server_var server = cache.live([](EpServer::Server_ptr cached) { cached->ping(); },
                                             [] {
                                                 // Gone: so is the reference it was found by, or the
                                                 // next lookup would find the dead server again
                                                 // before asking the script.
                                                 putEnv("QVL_SHAREDSERVER_IOR", "");
                                                 bootstrapDebug().print("The cached shared server did not answer; "
                                                                        "looking it up again.\n");
                                             });

    CORBA::ORB_ptr orb;
    try {
        orb = getOrb();
    } catch (const EpTypes::FailedOperationException &) {
        throw failure(
            "A connection to Quorvel has not been established yet.  Cannot connect to the Quorvel SharedServices");
    }
    if (!CORBA::is_nil(server.in()))
        return server._retn();

    std::string host = environment("QVL_HOST");
    std::string port = environment("QVL_PORT");
    if (host.empty())
        host = environment("OSAGENT_ADDR");
    if (port.empty())
        port = environment("OSAGENT_PORT");

    bool addressTried = false;
    if (!host.empty() && !port.empty()) {
        if (plainHost(host) && plainPort(port)) {
            addressTried = true;
            server = serverFrom(orb, "corbaloc:iiop:" + host + ":" + port + kSharedServerKey);
        } else {
            bootstrapDebug().print("The shared services' host or port is not a plain host name and port number; "
                                   "the address is not tried.\n");
        }
    }
    if (CORBA::is_nil(server.in()))
        server = serverFromStoredReference(orb);

    std::string reason(kCannotConnect);
    if (CORBA::is_nil(server.in()) && addressTried && environment("QVL_HOME").empty()) {
        // The address was the road: a missing installation, which only the
        // bootstrap needs, is not why the services could not be reached.
        reason += "No shared services answered at " + host + ":" + port;
    } else if (CORBA::is_nil(server.in())) {
        try {
            loadBootstrapIors(true);
            server = serverFromStoredReference(orb);
        } catch (const EpTypes::FailedOperationException &e) {
            reason += e.reason.in();
        } catch (...) {
            reason += "Unexpected exception while attempting to obtain the service IORs";
        }
    }

    if (!CORBA::is_nil(server.in())) {
        cache.keep(server.in());
        return server._retn();
    }

    if (host.empty() || port.empty()) {
        std::string text("Cannot connect to the Quorvel SharedServices; are they running?\n");
        text += host.empty() ? "QVL_HOST environment variable not set." : "QVL_PORT environment variable not set.";
        text += "\n";
        text += reason;
        throw failure(text);
    }
    throw failure(reason);
}

void loadBootstrapIors(bool force)
{
    if (bootstrapLoaded.load() && !force)
        return;
    const std::string output = runBootstrapBatch();
    bootstrapLoaded.store(parseBootstrapOutput(output));
}

std::string runBootstrapBatch()
{
    qvl_cppUtil::String home;
    if (qvl_cppUtil::safeGetenv(home, "QVL_HOME") == 0 || home.length() == 0)
        throw failure("BootstrapIOR : QVL_HOME is not set");
    // The path names the program that runs: nothing in it may steer
    // elsewhere than a plain directory of the installation.
    if (!plainDirectory(home.value()))
        throw failure("BootstrapIOR : QVL_HOME is not a plain directory path");
    const std::string script = std::string(home.value()) + "/bin/GetIORS.sh";

    try {
        return runAndReadOutput({script}, kBootstrapOutputLimit, std::chrono::milliseconds(bootstrapTimeoutMs.load()));
    } catch (const ProcessError &e) {
        switch (e.stage()) {
        case ProcessError::Stage::Pipe:
            throw failure("BootstrapIOR : Error in CreatePipe");
        case ProcessError::Stage::Spawn:
            throw failure("BootstrapIOR : Error in CreateProcess, when trying to start \"" + script + "\"");
        case ProcessError::Stage::Read:
            throw failure("BootstrapIOR : Error reading the output of \"" + script + "\"");
        case ProcessError::Stage::TimedOut:
            break;
        }
        throw failure("BootstrapIOR : Time-out while reading the output of \"" + script + "\"");
    }
}

bool parseBootstrapOutput(const std::string &output)
{
    // The output is read as text: it ends at a NUL, which no value can hold.
    const std::string text = output.substr(0, output.find('\0'));
    const std::size_t end = text.size();

    std::size_t first = 0;
    while (first < end && isNameCharacter(text[first]))
        ++first;
    if (first >= end || text[first] != '=')
        throw failure("BootstrapIOR Error : " + printable(text));

    std::size_t line = 0;
    for (;;) {
        if (line >= end)
            return true;
        std::size_t at = line;
        while (at < end && isNameCharacter(text[at]))
            ++at;
        if (at >= end || text[at] != '=') {
            throw failure("BootstrapIOR : Error when parsing variable: "
                          "Didn't encounter '=' when reading name of variable " +
                          printable(text.substr(line)));
        }
        const std::string name = text.substr(line, at - line);
        std::size_t valueEnd = at + 1;
        while (valueEnd < end && !isLineEnd(text[valueEnd]))
            ++valueEnd;
        const std::string value = text.substr(at + 1, valueEnd - at - 1);
        if (putEnv(name.c_str(), value.c_str()) != 0)
            throw failure("BootstrapIOR : Could not set the environment variable : " + name);
        bootstrapDebug().printf("Loaded %s from the bootstrap output.\n", name.c_str());

        line = valueEnd;
        while (line < end && isLineEnd(text[line]))
            ++line;
    }
}

void setBootstrapTimeout(std::chrono::milliseconds timeout)
{
    bootstrapTimeoutMs.store(timeout.count());
}

} // namespace qvl_util
