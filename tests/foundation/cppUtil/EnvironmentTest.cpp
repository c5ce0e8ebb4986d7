// Tests of safeGetenv.
#include "foundation/cppUtil/Environment.h"

#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {
namespace cpp_util_environment_test {

using qvl_cppUtil::safeGetenv;
using qvl_cppUtil::String;

// The variable that every test sets or unsets through ScopedEnvironment.
const char *const kName = "QVL_TEST_SAFE_GETENV";

// A stringified object reference of several kilobytes.
std::string longReference()
{
    // Builds "IOR:" followed by 6000 hex digits, 6004 characters in all. The text is the same on
    // every run, so comparisons are repeatable.
    std::string value = "IOR:";
    static const char hex[] = "0123456789abcdef";
    for (unsigned i = 0; i < 6000; ++i)
        value += hex[(i * 7 + 3) % 16];
    return value;
}

// An unset variable returns 0 and writes nothing, to the raw buffer or to the String.
TEST(SafeGetenv, UnsetLeavesTheDestinationAlone)
{
    qvl_test::ScopedEnvironment unset(kName, std::nullopt);
    std::vector<char> buffer(256, 'Z');
    EXPECT_EQ(safeGetenv(buffer.data(), 256, kName), 0);
    EXPECT_EQ(buffer, std::vector<char>(256, 'Z'));
    String value("before");
    EXPECT_EQ(safeGetenv(value, kName), 0);
    EXPECT_STREQ(value.value(), "before");
}

// The String overload takes the value whole at any length. The raw buffer does too when it has
// room for the text and its terminator, here 6005 bytes.
TEST(SafeGetenv, LongValuesComeWhole)
{
    const std::string reference = longReference();
    qvl_test::ScopedEnvironment set(kName, reference);
    String value;
    EXPECT_EQ(safeGetenv(value, kName), 1);
    EXPECT_EQ(value.length(), reference.size());
    EXPECT_EQ(std::string(value.value()), reference);

    std::vector<char> buffer(reference.size() + 1, 'Z');
    EXPECT_EQ(safeGetenv(buffer.data(), static_cast<unsigned>(buffer.size()), kName), 1);
    EXPECT_EQ(std::string(buffer.data()), reference);
}

// capacity counts the terminator: 256 bytes take 255 characters, 2 take 1, and 1 takes only the
// terminator. The 16 'Z' guard bytes past capacity must stay untouched. A capacity of 0 writes
// nothing yet still returns 1, since the variable is set.
TEST(SafeGetenv, BufferIsNeverOverrun)
{
    const std::string reference = longReference();
    qvl_test::ScopedEnvironment set(kName, reference);
    struct Case {
        unsigned capacity;
        std::size_t copied;
    };
    for (const Case &c : {Case{256, 255}, Case{1, 0}, Case{2, 1}}) {
        SCOPED_TRACE(c.capacity);
        std::vector<char> buffer(c.capacity + 16, 'Z');
        EXPECT_EQ(safeGetenv(buffer.data(), c.capacity, kName), 1);
        EXPECT_EQ(std::string(buffer.data()), reference.substr(0, c.copied));
        EXPECT_EQ(std::string(buffer.begin() + c.capacity, buffer.end()), std::string(16, 'Z'));
    }
    std::vector<char> none(4, 'Z');
    EXPECT_EQ(safeGetenv(none.data(), 0, kName), 1);
    EXPECT_EQ(none, std::vector<char>(4, 'Z'));
}

// A variable that is set but empty returns 1 and yields empty text, unlike an unset one. Spaces
// and '=' in the value pass through unchanged.
TEST(SafeGetenv, ShortAndEmptyValues)
{
    for (const std::string &v : {std::string("127.0.0.1"), std::string(""), std::string("a b=c")}) {
        SCOPED_TRACE(v);
        qvl_test::ScopedEnvironment set(kName, v);
        char buffer[256];
        std::memset(buffer, 'Z', sizeof buffer);
        EXPECT_EQ(safeGetenv(buffer, sizeof buffer, kName), 1);
        EXPECT_STREQ(buffer, v.c_str());
        String value("before");
        EXPECT_EQ(safeGetenv(value, kName), 1);
        EXPECT_STREQ(value.value(), v.c_str());
    }
}

// A null or empty name, or a null buffer, returns 0 and leaves the outputs as they were.
TEST(SafeGetenv, NoNameOrNoBuffer)
{
    qvl_test::ScopedEnvironment set(kName, std::string("x"));
    char buffer[8] = "keep";
    EXPECT_EQ(safeGetenv(buffer, sizeof buffer, nullptr), 0);
    EXPECT_EQ(safeGetenv(buffer, sizeof buffer, ""), 0);
    EXPECT_EQ(safeGetenv(nullptr, 8, kName), 0);
    EXPECT_STREQ(buffer, "keep");
    String value("keep");
    EXPECT_EQ(safeGetenv(value, nullptr), 0);
    EXPECT_EQ(safeGetenv(value, ""), 0);
    EXPECT_STREQ(value.value(), "keep");
}

} // namespace cpp_util_environment_test
} // namespace
