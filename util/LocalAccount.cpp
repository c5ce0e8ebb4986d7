/*
 * Reads the effective user's password entry, the host name and HOME, and combines them into the
 * identity shown to the alias service. accountEntry is the single lookup of the entry.
 * getIdentityParts shortens the host name, while getLocalIdentity keeps it full and throws when
 * host or login is empty.
 */
#include "util/LocalAccount.h"

#include "foundation/cppUtil/Environment.h"
#include "util/InternalFailure.h"

#include <EpTypes.hh>

#include <cerrno>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace qvl_util {

namespace {

struct passwd *accountEntry(struct passwd &entry, std::vector<char> &buffer)
{
    // sysconf gives -1 when no limit is known, so 16384 is used instead. On ERANGE the buffer
    // doubles, up to 1 MiB. The entry's strings point into the buffer, so callers keep it alive
    // while they read the result.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    buffer.resize(size > 0 ? static_cast<std::size_t>(size) : 16384);
    for (;;) {
        struct passwd *found = nullptr;
        const int error = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (1U << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        return error == 0 ? found : nullptr;
    }
}

using internal_failure::failure;

} // namespace

std::string getLoginName()
{
    struct passwd entry;
    std::vector<char> buffer;
    const struct passwd *found = accountEntry(entry, buffer);
    return found != nullptr && found->pw_name != nullptr ? found->pw_name : "";
}

std::string getHomeDirectory()
{
    qvl_cppUtil::String home;
    if (qvl_cppUtil::safeGetenv(home, "HOME") != 0 && home.length() != 0)
        return home.value();
    struct passwd entry;
    std::vector<char> buffer;
    const struct passwd *found = accountEntry(entry, buffer);
    return found != nullptr && found->pw_dir != nullptr ? found->pw_dir : "";
}

IdentityParts getIdentityParts()
{
    IdentityParts parts;
    parts.login = getLoginName();
    const std::string host = getHostName();
    // find gives npos when there is no dot, so the whole name is kept; "a.b.c" becomes "a".
    parts.host = host.substr(0, host.find('.'));
    parts.osType = "UNIX";
    return parts;
}

std::string getHostName()
{
    long size = sysconf(_SC_HOST_NAME_MAX);
    // One extra zeroed byte, never passed to gethostname, keeps the result terminated even when
    // the name is truncated.
    std::vector<char> name(static_cast<std::size_t>(size > 0 ? size : 255) + 1, '\0');
    if (gethostname(name.data(), name.size() - 1) != 0)
        return std::string();
    return name.data();
}

void getLocalIdentity(EpUser::AliasInfo &identity)
{
    const std::string host = getHostName();
    const std::string login = getLoginName();
    if (host.empty() || login.empty())
        throw failure("Could not obtain host name or user name from the environment.");
    identity.host = host.c_str();
    identity.login = login.c_str();
    identity.osType = "UNIX";
    identity.scope = EpUser::qvAS_GLOBAL;
}

} // namespace qvl_util
