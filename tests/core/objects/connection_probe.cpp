// Walks the roads that carry passwords (alias registration, another
// account's profile, project passwords) against the testbed named by
// QVL_TESTBED_DIR, and prints every failure it meets, message and trace.
// Run with the debug channels on, it leaves a log for the test to read.
#include <qvl/qvl_Connection.h>
#include <qvl/qvl_Exception.h>

#include "TestbedClient.h"
#include "util/AliasRegistration.h"
#include "util/ProjectPasswords.h"
#include "util/UserProfile.h"

#include <iostream>
#include <string>

namespace {

// Writes a caught library failure to standard output, its message first and then each trace entry
// on its own line. Both parts reach the output the test searches for password text.
void print(const qvl_Exception &e)
{
    std::cout << e.message.value() << "\n";
    for (unsigned i = 0; i < e.trace.size(); ++i)
        std::cout << e.trace[i].value() << "\n";
}

// Runs one step and turns each of the three failure kinds caught here into printed lines, so a
// failing step does not stop the steps after it. An exception of any other type still leaves this
// function.
template <class Action>
void attempt(Action action)
{
    try {
        action();
    } catch (const qvl_Exception &e) {
        print(e);
    } catch (const EpTypes::FailedOperationException &e) {
        std::cout << e.reason.in() << "\n";
    } catch (const CORBA::Exception &e) {
        std::cout << e._name() << "\n";
    }
}

// Builds a sequence with exactly one access record for setProjectPassword. The account name is
// fixed, and the installation, project and password come from the caller.
EpProject::ProjectAccessInfoSeq record(const char *installation, const char *project, const char *password)
{
    EpProject::ProjectAccessInfoSeq records;
    records.length(1);
    records[0].dataStoreInstallationName = installation;
    records[0].projectName = project;
    records[0].accountName = "geo";
    records[0].password = password;
    return records;
}

} // namespace

int main()
{
    // The testbed's port, converted to text because the connection takes it as a C string.
    const std::string port = std::to_string(qvl_testbed_client::port());
    qvl_Connection connection("127.0.0.1", port.c_str(), qvl_Array<qvl_cppUtil::String>());
    // Twice: the second registration is refused.
    attempt([] { qvl_util::registerAlias(EpUser::qvAS_GLOBAL, "master.example", "tester", "Master-Pa55"); });
    attempt([] { qvl_util::registerAlias(EpUser::qvAS_GLOBAL, "master.example", "tester", "Master-Pa55"); });
    // A third registration for the same host and user, with a different password, sends that
    // password down the same road.
    attempt([] { qvl_util::registerAlias(EpUser::qvAS_GLOBAL, "master.example", "tester", "Wrong-Pa55"); });
    attempt([&] { connection.connect(); });
    // Each returned profile is released at once; only the lookup with right, wrong and unknown
    // credentials matters here.
    attempt([] { CORBA::release(qvl_util::getUserProfileFor("master.example", "tester", "Master-Pa55")); });
    attempt([] { CORBA::release(qvl_util::getUserProfileFor("master.example", "tester", "Wrong-Pa55")); });
    attempt([] { CORBA::release(qvl_util::getUserProfileFor("other.example", "stranger", "Stranger-Pa55")); });
    // All four password calls share one attempt, so the first call that throws skips the rest.
    attempt([] {
        EpUser::UserProfile_var profile = qvl_util::getUserProfile();
        qvl_util::setProjectPassword(profile.in(), record("Store1", "Alpha", "Alpha-Pa55"));
        qvl_util::setProjectPassword(profile.in(), record("Store1", "Alpha", "Changed-Pa55"));
        qvl_util::setProjectPassword(profile.in(), record("Store1", "Beta", "Beta-Pa55"));
        // A nil property set stands in place of the profile, so the Gamma record goes down the
        // call with no profile behind it.
        qvl_util::setProjectPassword(CosPropertyService::PropertySet::_nil(), record("Store9", "Gamma", "Gamma-Pa55"));
    });
    attempt([&] { connection.disconnect(); });
    // The test asserts this marker to know that the probe ran to its end.
    std::cout << "done\n";
    return 0;
}
