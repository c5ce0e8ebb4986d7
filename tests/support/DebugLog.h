// What the library's diagnostic channels wrote: test programs that turn
// channels on run with QVL_CPP_DEBUG_LOG naming a log file of the build
// tree (tests/core/*/CMakeLists.txt).
#ifndef QVL_TESTS_SUPPORT_DEBUGLOG_H
#define QVL_TESTS_SUPPORT_DEBUGLOG_H

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace qvl_test {

/// The whole log so far; empty when the program runs without one.
inline std::string debugLog()
{
    const char *path = std::getenv("QVL_CPP_DEBUG_LOG");
    if (path == nullptr)
        return "";
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace qvl_test

#endif
