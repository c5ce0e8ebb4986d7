#include "foundation/cppUtil/Environment.h"

#include <cstdlib>
#include <cstring>

namespace qvl_cppUtil {

namespace {

// Where a variable is read. In a process started with raised privileges
// (set-user-ID, set-group-ID, file capabilities) the environment belongs to
// a less trusted caller: a value steering a started program or a written
// file must not come from it, so every variable reads as unset there.
const char *lookUp(const char *name)
{
    return secure_getenv(name);
}

} // namespace

int safeGetenv(String &value, const char *name)
{
    if (name == nullptr || *name == '\0')
        return 0;
    const char *found = lookUp(name);
    if (found == nullptr)
        return 0;
    value = found;
    return 1;
}

int safeGetenv(char *destination, unsigned capacity, const char *name)
{
    if (destination == nullptr || name == nullptr || *name == '\0')
        return 0;
    const char *found = lookUp(name);
    if (found == nullptr)
        return 0;
    if (capacity == 0)
        return 1;
    std::size_t length = std::strlen(found);
    if (length > capacity - 1)
        length = capacity - 1;
    std::memcpy(destination, found, length);
    destination[length] = '\0';
    return 1;
}

} // namespace qvl_cppUtil
