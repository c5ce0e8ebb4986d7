// A bootstrap installation for tests: QVL_HOME set to a fresh directory
// whose bin/GetIORS.sh is the given shell script; everything removed, and
// QVL_HOME restored, when the object goes.
#ifndef QVL_TESTS_UTIL_BOOTSTRAPSCRIPT_H
#define QVL_TESTS_UTIL_BOOTSTRAPSCRIPT_H

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDirectory.h"

#include <filesystem>
#include <memory>
#include <string>

namespace qvl_test {

class BootstrapScript {
public:
    /// `body` follows a "#!/bin/sh" line.
    explicit BootstrapScript(const std::string &body)
    {
        std::filesystem::create_directories(_home.path() / "bin");
        _home.write("bin/GetIORS.sh", "#!/bin/sh\n" + body);
        std::filesystem::permissions(_home.path() / "bin" / "GetIORS.sh", std::filesystem::perms::owner_all);
        _environment = std::make_unique<ScopedEnvironment>("QVL_HOME", _home.path().string());
    }

    const TempDirectory &home() const { return _home; }
    std::string script() const { return (_home.path() / "bin" / "GetIORS.sh").string(); }

private:
    TempDirectory _home;
    std::unique_ptr<ScopedEnvironment> _environment;
};

} // namespace qvl_test

#endif
