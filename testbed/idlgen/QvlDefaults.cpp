#include "QvlDefaults.h"

#include <map>

namespace qvl_defaults {
namespace {

// Filled while the generated units load, read afterwards: no lock needed.
std::map<std::string, Factory> &factories()
{
    static std::map<std::string, Factory> table;
    return table;
}

} // namespace

bool registerFactories(const Registration *registrations, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        factories()[registrations[i].repositoryId] = registrations[i].make;
    return true;
}

PortableServer::ServantBase *makeDefault(const std::string &repositoryId)
{
    auto found = factories().find(repositoryId);
    return found == factories().end() ? nullptr : found->second();
}

} // namespace qvl_defaults
