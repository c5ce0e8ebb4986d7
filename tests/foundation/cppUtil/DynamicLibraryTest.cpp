// Tests of qvl_cppUtil::DynamicLibrary against a small library built for them.
#include <qvl/cppUtil/DynamicLibrary.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#ifndef QVL_TEST_PLUGIN
#error "QVL_TEST_PLUGIN must name the test library"
#endif

namespace {
namespace cpp_util_dynamic_library_test {

using qvl_cppUtil::DynamicLibrary;
using qvl_cppUtil::String;

// Signatures of the two test library functions, used to cast the generic Function returned by
// getFunction before calling it.
typedef int (*AnswerFunction)();
typedef const char *(*NameFunction)();

// Looks up and calls the answer function. On a failed lookup it records a test failure with the
// error text and returns -1, so the caller's expectation of 42 fails as well.
int answerOf(const DynamicLibrary &library)
{
    String error;
    DynamicLibrary::Function f = library.getFunction("qvl_test_plugin_answer", error);
    if (f == nullptr) {
        ADD_FAILURE() << "no answer function: " << error;
        return -1;
    }
    return reinterpret_cast<AnswerFunction>(f)();
}

// normalize appends ".so" without checking for one already there, so "mylib.so" becomes
// "mylib.so.so", and empty or null names give ".so" alone.
TEST(DynamicLibrary, NormalizeAlwaysAppendsTheSuffix)
{
    struct Case {
        const char *name;
        const char *normalized;
    };
    const Case cases[] = {
        {"mylib", "mylib.so"}, {"mylib.so", "mylib.so.so"}, {"lib/x", "lib/x.so"}, {"", ".so"}, {nullptr, ".so"},
    };
    const DynamicLibrary library;
    for (const Case &c : cases)
        EXPECT_STREQ(library.normalize(c.name).value(), c.normalized) << (c.name ? c.name : "(null)");
}

// A successful load leaves the error text untouched, so callers cannot rely on it being cleared.
TEST(DynamicLibrary, LoadsALibraryAndFindsItsFunctions)
{
    DynamicLibrary library;
    String error("untouched");
    ASSERT_TRUE(library.loadLibrary(QVL_TEST_PLUGIN, error)) << error;
    EXPECT_STREQ(error.value(), "untouched");
    EXPECT_EQ(answerOf(library), 42);

    DynamicLibrary::Function name = library.getFunction("qvl_test_plugin_name", error);
    ASSERT_NE(name, nullptr) << error;
    EXPECT_STREQ(reinterpret_cast<NameFunction>(name)(), "qvl test plugin");
}

// After a failed lookup, the error text names the missing symbol.
TEST(DynamicLibrary, MissingSymbol)
{
    DynamicLibrary library;
    String error;
    ASSERT_TRUE(library.loadLibrary(QVL_TEST_PLUGIN, error)) << error;
    EXPECT_EQ(library.getFunction("qvl_no_such_function", error), nullptr);
    EXPECT_NE(std::strstr(error.value(), "qvl_no_such_function"), nullptr) << error;
    // A later success does not need the error cleared first.
    EXPECT_EQ(answerOf(library), 42);
}

// A failed load, by full path or by bare name, reports the name in the error and keeps the module
// loaded before, whose function still answers 42.
TEST(DynamicLibrary, MissingLibraryKeepsThePreviousModule)
{
    DynamicLibrary library;
    String error;
    ASSERT_TRUE(library.loadLibrary(QVL_TEST_PLUGIN, error)) << error;

    const std::string missing = std::string(QVL_TEST_PLUGIN) + ".missing";
    EXPECT_FALSE(library.loadLibrary(missing.c_str(), error));
    EXPECT_NE(std::strstr(error.value(), missing.c_str()), nullptr) << error;
    EXPECT_EQ(answerOf(library), 42);

    EXPECT_FALSE(library.loadLibrary("libqvl_no_such_library_anywhere.so", error));
    EXPECT_NE(std::strstr(error.value(), "libqvl_no_such_library_anywhere.so"), nullptr) << error;
    EXPECT_EQ(answerOf(library), 42);
}

// loadLibrary and getFunction both refuse empty and null names with the same message. The error is
// reset before each call, so each message comes from that call.
TEST(DynamicLibrary, NoNameIsRefused)
{
    DynamicLibrary library;
    String error;
    ASSERT_TRUE(library.loadLibrary(QVL_TEST_PLUGIN, error)) << error;
    for (const char *name : {"", static_cast<const char *>(nullptr)}) {
        error = "";
        EXPECT_FALSE(library.loadLibrary(name, error));
        EXPECT_STREQ(error.value(), "No name was given.");
        error = "";
        EXPECT_EQ(library.getFunction(name, error), nullptr);
        EXPECT_STREQ(error.value(), "No name was given.");
    }
    EXPECT_EQ(answerOf(library), 42);
}

// A default-constructed DynamicLibrary looks symbols up in the running program instead of a loaded
// module.
TEST(DynamicLibrary, TheRunningProgramByDefault)
{
    const DynamicLibrary program;
    String error;
    // Found through the program's global scope (the C runtime).
    EXPECT_NE(program.getFunction("getpid", error), nullptr) << error;
    // The test library's symbols are not in that scope: it is loaded locally.
    DynamicLibrary library;
    ASSERT_TRUE(library.loadLibrary(QVL_TEST_PLUGIN, error)) << error;
    EXPECT_EQ(program.getFunction("qvl_test_plugin_answer", error), nullptr);
    EXPECT_NE(std::strstr(error.value(), "qvl_test_plugin_answer"), nullptr) << error;
}

// Copies and assignments refer to the same loaded module, and a later failed load in the original
// leaves them working.
TEST(DynamicLibrary, CopiesNameTheSameModule)
{
    DynamicLibrary library;
    String error;
    ASSERT_TRUE(library.loadLibrary(QVL_TEST_PLUGIN, error)) << error;
    const DynamicLibrary copy(library);
    EXPECT_EQ(answerOf(copy), 42);
    DynamicLibrary assigned;
    assigned = library;
    EXPECT_EQ(answerOf(assigned), 42);
    // Loading into the original again changes neither copy.
    EXPECT_FALSE(library.loadLibrary("libqvl_no_such_library_anywhere.so", error));
    EXPECT_EQ(answerOf(copy), 42);
}

} // namespace cpp_util_dynamic_library_test
} // namespace
