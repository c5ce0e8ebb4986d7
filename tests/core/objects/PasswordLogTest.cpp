// Passwords never reach a log, a trace or an exception text: the password
// roads run with every debug channel on, and their log and their failures
// are searched for every password and its stored form.
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDirectory.h"

#include "util/IdentityToken.h"
#include "util/Process.h"

#include <gtest/gtest.h>

namespace {
namespace password_log_test {

using qvl_test::ScopedEnvironment;
using qvl_test::TempDirectory;

TEST(PasswordLog, NoPasswordIsEverWrittenOut)
{
    TempDirectory scratch;
    const std::string log = scratch / "debug.log";
    ScopedEnvironment channels("QVL_CPP_DEBUG", std::string(".*"));
    ScopedEnvironment logFile("QVL_CPP_DEBUG_LOG", log);
    const std::string output =
        qvl_util::runAndReadOutput({QVL_CONNECTION_PROBE}, 1 << 20, std::chrono::milliseconds(120000));
    ASSERT_NE(output.find("done\n"), std::string::npos) << output;
    // The roads were walked, and failed where they had to.
    EXPECT_NE(output.find("Error connecting to User Alias Service to register an alias"), std::string::npos) << output;
    EXPECT_NE(output.find("Error setting project password"), std::string::npos) << output;

    const std::string written = scratch.read("debug.log");
    EXPECT_NE(written.find("Stored the password of project Alpha of installation Store1."), std::string::npos)
        << "the channels were on:\n"
        << written;
    for (const char *password :
         {"Master-Pa55", "Wrong-Pa55", "Stranger-Pa55", "Alpha-Pa55", "Changed-Pa55", "Beta-Pa55", "Gamma-Pa55"}) {
        EXPECT_EQ(written.find(password), std::string::npos) << password << " in the log:\n" << written;
        EXPECT_EQ(written.find(qvl_util::encodeText(password)), std::string::npos)
            << password << " stored form in the log";
        EXPECT_EQ(output.find(password), std::string::npos) << password << " in a failure:\n" << output;
        EXPECT_EQ(output.find(qvl_util::encodeText(password)), std::string::npos) << password << " stored form";
    }
}

} // namespace password_log_test
} // namespace
