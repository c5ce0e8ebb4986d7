// The shared library exports none of the data-store adapter modules' names
// and holds none of their code: the stub library holds and exports them,
// and the shared library needs it, so that their types register when it
// loads and applications call through the same stubs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#if !defined(QVL_SHARED_LIBRARY) || !defined(QVL_IDL_LIBRARY)
#error "QVL_SHARED_LIBRARY and QVL_IDL_LIBRARY name the shared libraries to inspect"
#endif

namespace {
namespace adapter_symbol_test {

const char *const adapterModules[] = {"Finder90", "Gf3_8", "Gf3_8Merge", "Gf4_0",  "Gf4_0Merge", "Ivx",
                                      "Svx10",    "Svx20", "Ow2003",     "Ow98_5", "SeisWorks"};

// The lines `command` prints.
std::vector<std::string> linesOf(const std::string &command)
{
    std::vector<std::string> lines;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return lines;
    std::string line;
    for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    EXPECT_EQ(0, pclose(pipe)) << command;
    return lines;
}

// The demangled symbols `nm` lists of `library` with `options`.
std::vector<std::string> symbols(const char *library, const std::string &options)
{
    return linesOf("nm " + options + " -C '" + library + "' 2>/dev/null");
}

bool mentions(const std::string &symbol, const std::string &module)
{
    return symbol.find(module + "::") != std::string::npos || symbol.find("_tc_" + module) != std::string::npos ||
           symbol.find(module + "_m") != std::string::npos;
}

TEST(AdapterSymbolTest, TheStubLibraryHoldsAndExportsTheModulesAndTheLibraryNone)
{
    const std::vector<std::string> exported = symbols(QVL_SHARED_LIBRARY, "-D --defined-only");
    std::size_t publicApi = 0;
    for (const std::string &symbol : exported) {
        if (symbol.find("qvl_") != std::string::npos)
            ++publicApi;
        for (const char *module : adapterModules)
            EXPECT_FALSE(mentions(symbol, module)) << symbol;
    }
    EXPECT_GT(publicApi, 0u) << "no exported symbol read from " << QVL_SHARED_LIBRARY;
    for (const std::string &symbol : symbols(QVL_SHARED_LIBRARY, "--defined-only"))
        for (const char *module : adapterModules)
            EXPECT_EQ(std::string::npos, symbol.find(std::string(module) + "::_tc_")) << symbol;

    // Every module's type codes are exported by the stub library, which the
    // library needs.
    const std::vector<std::string> stubs = symbols(QVL_IDL_LIBRARY, "-D --defined-only");
    for (const char *module : adapterModules) {
        bool held = false;
        for (const std::string &symbol : stubs)
            held = held || symbol.find(std::string(module) + "::_tc_") != std::string::npos;
        EXPECT_TRUE(held) << module;
    }
    bool needed = false;
    for (const std::string &line : linesOf(std::string("objdump -p '") + QVL_SHARED_LIBRARY + "' 2>/dev/null"))
        needed =
            needed || (line.find("NEEDED") != std::string::npos && line.find("libqvl-idl.so") != std::string::npos);
    EXPECT_TRUE(needed);
}

} // namespace adapter_symbol_test
} // namespace
