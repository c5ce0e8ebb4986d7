#include "foundation/cppUtil/Environment.h"

#include <cstdlib>
#include <cstring>

namespace qvl_cppUtil {

int safeGetenv(String &value, const char *name)
{
    if (name == nullptr || *name == '\0')
        return 0;
    const char *found = std::getenv(name);
    if (found == nullptr)
        return 0;
    value = found;
    return 1;
}

int safeGetenv(char *destination, unsigned capacity, const char *name)
{
    if (destination == nullptr || name == nullptr || *name == '\0')
        return 0;
    const char *found = std::getenv(name);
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
