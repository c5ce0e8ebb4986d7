#include "util/LogDirectory.h"

#include "util/LocalAccount.h"
#include "util/InternalFailure.h"

#include <EpTypes.hh>

#include <cerrno>
#include <sys/stat.h>
#include <sys/types.h>

namespace qvl_util {

using internal_failure::failure;

std::string getLogDir()
{
    const std::string home = getHomeDirectory();
    if (home.empty())
        throw failure("Could not create the Quorvel log directory.");
    const std::string path = home + "/Quorvel";

    struct stat status;
    if (stat(path.c_str(), &status) == 0) {
        if (!S_ISDIR(status.st_mode))
            throw failure("The Quorvel log dir path exists but is not a directory.");
        return path;
    }
    // The logs are the user's own: nobody else may read them.
    if (mkdir(path.c_str(), 0700) != 0) {
        // Another process may have made it meanwhile.
        if (errno == EEXIST && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
            return path;
        throw failure("Could not create the Quorvel log directory.");
    }
    return path;
}

} // namespace qvl_util
