// The shared library holds the data-store adapter modules' generated code,
// so their types register when it loads, but exports none of its names:
// applications use the modules through their own generated code.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#ifndef QVL_SHARED_LIBRARY
#error "QVL_SHARED_LIBRARY names the shared library to inspect"
#endif

namespace {

const char *const adapterModules[] = {"Finder90", "Gf3_8", "Gf3_8Merge", "Gf4_0",  "Gf4_0Merge", "Ivx",
                                      "Svx10",    "Svx20", "Ow2003",     "Ow98_5", "SeisWorks"};

// The demangled symbols `nm` lists with `options`, one per line.
std::vector<std::string> symbols(const std::string &options)
{
    const std::string command = "nm " + options + " -C '" + QVL_SHARED_LIBRARY + "' 2>/dev/null";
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

bool mentions(const std::string &symbol, const std::string &module)
{
    return symbol.find(module + "::") != std::string::npos || symbol.find("_tc_" + module) != std::string::npos ||
           symbol.find(module + "_m") != std::string::npos;
}

TEST(AdapterSymbolTest, TheLibraryHoldsTheModulesButExportsNoneOfTheirNames)
{
    const std::vector<std::string> exported = symbols("-D --defined-only");
    std::size_t publicApi = 0;
    for (const std::string &symbol : exported) {
        if (symbol.find("qvl_") != std::string::npos)
            ++publicApi;
        for (const char *module : adapterModules)
            EXPECT_FALSE(mentions(symbol, module)) << symbol;
    }
    EXPECT_GT(publicApi, 0u) << "no exported symbol read from " << QVL_SHARED_LIBRARY;

    // Every module's type codes are in the library, kept local.
    const std::vector<std::string> all = symbols("--defined-only");
    for (const char *module : adapterModules) {
        bool held = false;
        for (const std::string &symbol : all)
            held = held || symbol.find(std::string(module) + "::_tc_") != std::string::npos;
        EXPECT_TRUE(held) << module;
    }
}

} // namespace
