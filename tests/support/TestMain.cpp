// The main of every test program. Its tests share one process, so before
// each test it brings the process back to the state the program started in:
// see BetweenTests.h.
#include "BetweenTests.h"

#include "foundation/Orb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <string>
#include <vector>

extern char **environ;

namespace {

using Environment = std::map<std::string, std::string>;

Environment currentEnvironment()
{
    Environment variables;
    for (char **entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const char *equals = std::strchr(*entry, '=');
        if (equals == nullptr)
            continue;
        variables.emplace(std::string(*entry, static_cast<std::size_t>(equals - *entry)), std::string(equals + 1));
    }
    return variables;
}

// Puts the environment back to `wanted`: a test that sets QVL_HOST or
// QVL_HOME and fails before restoring it must not steer the next one.
void restoreEnvironment(const Environment &wanted)
{
    const Environment now = currentEnvironment();
    bool zoneChanged = false;
    for (const auto &variable : now) {
        if (wanted.count(variable.first) == 0) {
            unsetenv(variable.first.c_str());
            zoneChanged = zoneChanged || variable.first == "TZ";
        }
    }
    for (const auto &variable : wanted) {
        const auto found = now.find(variable.first);
        if (found == now.end() || found->second != variable.second) {
            setenv(variable.first.c_str(), variable.second.c_str(), 1);
            zoneChanged = zoneChanged || variable.first == "TZ";
        }
    }
    if (zoneChanged)
        tzset();
}

std::vector<void (*)()> &resets()
{
    static std::vector<void (*)()> functions;
    return functions;
}

std::vector<void (*)()> &finishes()
{
    static std::vector<void (*)()> functions;
    return functions;
}

class ResetBetweenTests : public testing::EmptyTestEventListener {
public:
    explicit ResetBetweenTests(Environment start) : _start(std::move(start)) {}

    // Before the test's fixture is made, so that a failed reset fails the
    // test it would have spoilt, and the test's own set-up sees a process
    // as fresh as the first test's.
    void OnTestStart(const testing::TestInfo &) override
    {
        restoreEnvironment(_start);
        for (void (*reset)() : resets()) {
            try {
                reset();
            } catch (const std::exception &e) {
                ADD_FAILURE() << "Resetting between tests: " << e.what();
            } catch (...) {
                ADD_FAILURE() << "Resetting between tests: an exception that is no std::exception";
            }
        }
        qvl_testing::resetProcessState();
    }

private:
    Environment _start;
};

} // namespace

bool qvl_test::addResetBetweenTests(void (*reset)())
{
    resets().push_back(reset);
    return true;
}

bool qvl_test::addFinishAfterTests(void (*finish)())
{
    finishes().push_back(finish);
    return true;
}

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ResetBetweenTests(currentEnvironment()));
    const int status = RUN_ALL_TESTS();
    // Destroys the library's ORB while the program is still whole.
    qvl_testing::resetProcessState();
    for (void (*finish)() : finishes())
        finish();
    return status;
}
