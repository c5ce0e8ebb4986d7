// qvl_User through the public API against the testbed (user_fixture.json):
// the user's record, profile attributes and listings, registration, the
// user-server probes, and starting a stopped user server with the fake
// start program (testbed/fake-start-program.sh) or through a fake
// remote-execution service.
#include "ConnectionTestBase.h"
#include "tests/support/FakeRexecService.h"

#include "util/LocalAccount.h"

#include <qvl/qvl_Connection.h>
#include <qvl/qvl_User.h>

#include <EpServer.hh>
#include <EpUser.hh>

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <netdb.h>
#include <sstream>
#include <thread>

// Found by argument-dependent lookup: the values live in the global
// namespace.
static void PrintTo(const qvl_UserInfo &u, std::ostream *os)
{
    *os << u.ID << "/" << u.name.value() << "/" << u.description.value() << "/" << u.masterHost.value() << "/"
        << u.masterLogin.value();
}

// Like the printer above, this lets gmock show an alias record as host/login/OS type/scope when an
// ElementsAre match fails, instead of a dump of its bytes.
static void PrintTo(const qvl_AliasInfo &a, std::ostream *os)
{
    *os << a.host.value() << "/" << a.login.value() << "/" << a.osType.value() << "/" << a.scope;
}

namespace {
namespace user_test {

using qvl_test::Failure;
using qvl_test::failureOf;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The sentence the library reports when it cannot reach a user server; two failure cases append it
// after their method prefix, so it has to match word for word, spaces included.
const char *const kNoUserServer =
    "Cannot connect to your Quorvel user server, Make sure your Quorvel user server is running.";

// Fills every field that qvl_UserInfo equality compares, so records built here can be matched with
// EXPECT_EQ and ElementsAre against what the library returns. An ID of 0 is passed when
// registering, because the service assigns the real number.
qvl_UserInfo userInfo(int id, const char *name, const char *description, const char *host, const char *login)
{
    qvl_UserInfo info;
    info.ID = id;
    info.name = name;
    info.description = description;
    info.masterHost = host;
    info.masterLogin = login;
    return info;
}

// These mirror the fixture's user records: tester (ID 7) is the account the local login resolves
// to, and getRegisteredUsers lists the three in the order tester, stranger, admin, which is not ID
// order.
const qvl_UserInfo tester = userInfo(7, "tester", "The user the tests run as", "master.example", "tester");
const qvl_UserInfo stranger = userInfo(8, "stranger", "Another user", "other.example", "stranger");
const qvl_UserInfo admin = userInfo(3, "admin", "", "admin.example", "admin");

// Every alias the fixture serves has the UNIX OS type, so only host, login and scope vary between
// the expected records.
qvl_AliasInfo alias(const char *host, const char *login, qvl_AliasInfo::AliasAccountScope scope)
{
    qvl_AliasInfo info;
    info.host = host;
    info.login = login;
    info.osType = "UNIX";
    info.scope = scope;
    return info;
}

// Copies a qvl_Array into a std::vector using only size() and operator[], so gmock container
// matchers and plain size checks can be applied to it; an empty array gives an empty vector.
template <class T>
std::vector<T> elements(const qvl_Array<T> &array)
{
    std::vector<T> all;
    for (unsigned i = 0; i < array.size(); ++i)
        all.push_back(array[i]);
    return all;
}

// The same copy for string arrays, turning each element into a std::string so that ElementsAre
// with literals compares text rather than pointers.
std::vector<std::string> texts(const qvl_Array<qvl_cppUtil::String> &array)
{
    std::vector<std::string> all;
    for (unsigned i = 0; i < array.size(); ++i)
        all.push_back(array[i].value());
    return all;
}

// Each test starts from the base fixture's testbed, with the local account registered and a new
// qvl_Connection connected to it.
class UserTest : public qvl_test::ConnectionTestBase {
protected:
    void SetUp() override
    {
        ConnectionTestBase::SetUp();
        // The local account is registered before the connection is made, so it is already in place
        // for anything the connection or the first library call looks up.
        registerLocalAccount();
        connection_ = std::make_unique<qvl_Connection>(noArguments());
        connection_->connect();
    }

    void TearDown() override
    {
        // The connection is destroyed before the base class tears down, which is the reverse of
        // the set-up order.
        connection_.reset();
        ConnectionTestBase::TearDown();
    }

    /// The stringified reference of the fixture's object `name`.
    static qvl_cppUtil::String iorOf(const char *name)
    {
        // Asks the testbed for its object by name and stringifies it with the library's own ORB,
        // so that getFromString receives a reference the library can resolve. The temporary
        // Control_var releases the control reference at the end of the statement.
        CORBA::Object_var object = QvlTestbed::Control_var(control())->objectNamed(name);
        CORBA::String_var ior = qvl_util::getOrb()->object_to_string(object.in());
        return qvl_cppUtil::String(ior.in());
    }

    // Owned by the fixture; it lives from SetUp to TearDown.
    std::unique_ptr<qvl_Connection> connection_;
};

TEST_F(UserTest, TheLocalUsersRecordAndTheRegisteredUsers)
{
    EXPECT_EQ(qvl_User::getUserInfo(), tester);
    // The alias service was asked for this account, as the operating system
    // names it.
    QvlTestbed::RequestSeq_var journal = QvlTestbed::Control_var(control())->journal();
    // Stays false unless the journal holds at least one getUserByLogin request. Each such request
    // has its name/value arguments collected into a map, so they can be checked by name whatever
    // their order.
    bool asked = false;
    for (CORBA::ULong i = 0; i < journal->length(); ++i) {
        if (std::string(journal[i].operation.in()) != "getUserByLogin")
            continue;
        asked = true;
        std::map<std::string, std::string> arguments;
        for (CORBA::ULong a = 0; a < journal[i].arguments.length(); ++a)
            arguments[journal[i].arguments[a].name.in()] = journal[i].arguments[a].value.in();
        // The host and login must be exactly what qvl_util reports for this process.
        EXPECT_EQ(arguments["host"], qvl_util::getHostName());
        EXPECT_EQ(arguments["login"], qvl_util::getLoginName());
        EXPECT_EQ(arguments["osType"], "UNIX");
    }
    EXPECT_TRUE(asked);
    // The order is the service's registration order, which is why admin (ID 3) comes last.
    EXPECT_THAT(elements(qvl_User::getRegisteredUsers()), testing::ElementsAre(tester, stranger, admin));
}

TEST_F(UserTest, TheProfilesAttributes)
{
    qvl_User user = qvl_User::getUser();
    // Clearing the journal after getUser means the counts below cover only the five getters, not
    // the requests that fetched the profile.
    QvlTestbed::Control_var(control())->clearJournal();
    EXPECT_EQ(user.getID(), 7);
    EXPECT_EQ(std::string(user.getMasterLogin().value()), "tester");
    EXPECT_EQ(std::string(user.getMasterHost().value()), "master.example");
    EXPECT_EQ(std::string(user.getUserName().value()), "tester");
    EXPECT_EQ(std::string(user.getDescription().value()), "The user the tests run as");
    // One request each; the user name is the master login.
    EXPECT_EQ(requests("profile"), 5U);
    // Five getters make five requests: the ID, host and description take one each, the login and
    // the user name both read the master login, which gives two, and the profile's name attribute
    // is never read.
    EXPECT_EQ(requests("profile", "_get_masterLogin"), 2U);
    EXPECT_EQ(requests("profile", "_get_name"), 0U);

    user.setDescription("Reads logs");
    // Reading the description straight from the served object, bypassing the library, shows the
    // setter wrote through; the getter on the next lines then shows the library returns the new
    // value as well.
    EpUser::UserProfile_var served = qvl_testbed_client::object<EpUser::UserProfile>("profile");
    CORBA::String_var description = served->description();
    EXPECT_STREQ(description.in(), "Reads logs");
    EXPECT_EQ(std::string(user.getDescription().value()), "Reads logs");
}

TEST_F(UserTest, TheUsersAliasesSessionsAndProjectSets)
{
    qvl_User user = qvl_User::getUser();
    // The aliases come in the profile's order, one for each of the three scopes.
    EXPECT_THAT(elements(user.getUserAliases()),
                testing::ElementsAre(alias("master.example", "tester", qvl_AliasInfo::GLOBAL),
                                     alias("pc17.example", "tester", qvl_AliasInfo::SINGLE_HOST),
                                     alias("lab.example", "tst", qvl_AliasInfo::OS_TYPE)));

    const std::vector<qvl_SessionInfo> sessions = elements(user.getSessionInfo());
    // ASSERT rather than EXPECT, because the indexing below would run past the end if fewer than
    // two sessions came back.
    ASSERT_EQ(sessions.size(), 2U);
    EXPECT_STREQ(sessions[0].name.value(), "Interpretation");
    EXPECT_STREQ(sessions[0].description.value(), "Daily work");
    EXPECT_STREQ(sessions[0].projectSetName.value(), "North Sea");
    EXPECT_STREQ(sessions[0].creationDate.value(), "2026-01-05 08:00:00 UTC");
    EXPECT_STREQ(sessions[0].lastModifiedDate.value(), "2026-03-01 17:30:00 UTC");
    EXPECT_STREQ(sessions[1].name.value(), "Review");
    // An empty description or project-set name arrives as an empty string, not a null pointer;
    // EXPECT_STREQ against "" would fail on null.
    EXPECT_STREQ(sessions[1].description.value(), "");
    EXPECT_STREQ(sessions[1].projectSetName.value(), "");
    EXPECT_STREQ(sessions[1].creationDate.value(), "2026-02-10 09:15:00 UTC");

    const std::vector<qvl_ProjectSetInfo> sets = elements(user.getProjectSetInfo());
    ASSERT_EQ(sets.size(), 2U);
    EXPECT_STREQ(sets[0].name.value(), "North Sea");
    EXPECT_STREQ(sets[0].description.value(), "Wells of the North Sea");
    EXPECT_TRUE(sets[0].publicReadAccess);
    EXPECT_STREQ(sets[0].owner.value(), "tester");
    // A project set carries its members twice: as plain name lists and as full user records, the
    // latter compared further down.
    EXPECT_THAT(texts(sets[0].administrators), testing::ElementsAre("tester"));
    EXPECT_THAT(texts(sets[0].users), testing::ElementsAre("tester", "stranger"));
    EXPECT_STREQ(sets[0].creationDate.value(), "2025-11-02 10:00:00 UTC");
    EXPECT_STREQ(sets[0].lastModifiedDate.value(), "2026-01-20 12:00:00 UTC");
    EXPECT_EQ(sets[0].setOwner, tester);
    EXPECT_THAT(elements(sets[0].setUsers), testing::ElementsAre(tester, stranger));
    EXPECT_THAT(elements(sets[0].setAdministrators), testing::ElementsAre(tester));
    EXPECT_STREQ(sets[1].name.value(), "Gulf");
    EXPECT_FALSE(sets[1].publicReadAccess);
    EXPECT_EQ(sets[1].setOwner, stranger);
    // The set with no users yields an empty array, not a failure.
    EXPECT_EQ(sets[1].setUsers.size(), 0U);
    // The administrators keep the order the service gives (stranger, then tester), not ID order.
    EXPECT_THAT(elements(sets[1].setAdministrators), testing::ElementsAre(stranger, tester));
}

TEST_F(UserTest, OtherUsersByRecordAndByReference)
{
    qvl_User own = qvl_User::getUser();
    // Fetching another user's profile requires that user's record and password.
    qvl_User other = qvl_User::getUser(stranger, "Stranger-Pa55");
    EXPECT_EQ(other.getID(), 8);
    EXPECT_EQ(std::string(other.getMasterHost().value()), "other.example");

    // A stringified reference to the fixture's stranger profile resolves to the same user as the
    // lookup by record.
    qvl_User fromText = qvl_User::getFromString(iorOf("strangerProfile"));
    EXPECT_EQ(fromText.getID(), 8);

    // Users compare by ID.
    EXPECT_TRUE(other == fromText);
    EXPECT_FALSE(own == other);
    // With IDs 7 and 8, own < other holds and the reverse does not.
    EXPECT_TRUE(own < other);
    EXPECT_FALSE(other < own);
    EXPECT_TRUE(qvl_User(own) == own);

    // A copy holds its own reference; assigning a nil user makes it nil.
    qvl_User copy(own);
    copy = qvl_User();
    EXPECT_TRUE(copy.isNil());
    // After the copy has been reassigned to nil, the original still reaches its profile, so the
    // copy and the original share no reference.
    EXPECT_EQ(own.getID(), 7);
}

TEST_F(UserTest, RegisteringAUserAndAnAlias)
{
    // The record's ID and description are not taken from the argument, as the checks below show.
    qvl_User::registerUser(userInfo(0, "newbie", "ignored", "new.example", "newbie"), "Newbie-Pa55");
    const std::vector<qvl_UserInfo> users = elements(qvl_User::getRegisteredUsers());
    // The three fixture users plus the new one.
    ASSERT_EQ(users.size(), 4U);
    // The service numbers the new user; a description is not sent.
    EXPECT_EQ(users[3], userInfo(9, "newbie", "", "new.example", "newbie"));

    // The local account, registered again for this fixture's stranger.
    QvlTestbed::Control_var(control())->reloadFixture();
    // Reloading the fixture drops the alias SetUp registered for the local account, so the local
    // user is unknown until an alias is registered again.
    EXPECT_EQ(failureOf([] { qvl_User::getUserInfo(); }).message, "The user isn't currently a registered Quorvel user");
    qvl_User::registerAlias(stranger, "Stranger-Pa55", qvl_AliasInfo::OS_TYPE);
    // After the alias is registered, the local process resolves to the stranger.
    EXPECT_EQ(qvl_User::getUserInfo(), stranger);
    QvlTestbed::RequestSeq_var journal = QvlTestbed::Control_var(control())->journal();
    // This ends up holding the scope argument of the last registerAlias request; it stays empty if
    // none was sent, so the check below also proves the request was made.
    std::string scope;
    for (CORBA::ULong i = 0; i < journal->length(); ++i) {
        if (std::string(journal[i].operation.in()) != "registerAlias")
            continue;
        for (CORBA::ULong a = 0; a < journal[i].arguments.length(); ++a)
            if (std::string(journal[i].arguments[a].name.in()) == "scope")
                scope = journal[i].arguments[a].value.in();
    }
    // The library sends the service's own enumerator name for OS_TYPE.
    EXPECT_EQ(scope, "qvAS_OS_TYPE");
}

TEST_F(UserTest, WhetherTheUserServerRuns)
{
    // With no arguments the probe checks the local user's server; with host, login and password it
    // checks that account's server. A wrong password or an unknown login gives false rather than
    // an exception.
    EXPECT_TRUE(qvl_User::isUserServerRunning());
    EXPECT_TRUE(qvl_User::isUserServerRunning("other.example", "stranger", "Stranger-Pa55"));
    EXPECT_FALSE(qvl_User::isUserServerRunning("other.example", "stranger", "wrong"));
    EXPECT_FALSE(qvl_User::isUserServerRunning("other.example", "nobody", "Stranger-Pa55"));

    // stopUserServer and restartUserServer come from the base fixture; the probes must follow both
    // the stop and the restart.
    stopUserServer();
    EXPECT_FALSE(qvl_User::isUserServerRunning());
    EXPECT_FALSE(qvl_User::isUserServerRunning("other.example", "stranger", "Stranger-Pa55"));
    restartUserServer();
    EXPECT_TRUE(qvl_User::isUserServerRunning());

    // Without the shared services: false, not an exception.
    QvlTestbed::Control_var(control())->killObject("aliasService");
    QvlTestbed::Control_var(control())->killObject("sharedServer");
    // The profile is killed too, so that no route to a user server is left.
    QvlTestbed::Control_var(control())->killObject("profile");
    EXPECT_FALSE(qvl_User::isUserServerRunning());
    EXPECT_FALSE(qvl_User::isUserServerRunning("other.example", "stranger", "Stranger-Pa55"));
}

TEST_F(UserTest, TheLogDirectory)
{
    // HOME is pointed at an empty directory under the test tree, so the log directory is both
    // predictable and absent at the start.
    const fs::path home = fs::path(QVL_USER_TEST_DIR) / "log-home";
    fs::remove_all(home);
    fs::create_directories(home);
    setEnvironment("HOME", home.string());
    // The log directory is HOME plus "Quorvel", and the call creates it when it is missing.
    EXPECT_EQ(std::string(qvl_User::getQuorvelLogDir().value()), (home / "Quorvel").string());
    EXPECT_TRUE(fs::is_directory(home / "Quorvel"));

    fs::remove_all(home / "Quorvel");
    // A plain file in the directory's place makes the call fail with the exact two-level message
    // below.
    std::ofstream(home / "Quorvel") << "a file";
    EXPECT_EQ(failureOf([] { qvl_User::getQuorvelLogDir(); }),
              (Failure{"qvl_SystemException",
                       "Couldn't get the Quorvel log directory. ",
                       {"Caught an EpTypes::FailedOperationException exception in the qvl_User::getQuorvelLogDir "
                        "method. The Quorvel log dir path exists but is not a directory."}}));
}

// ---- Failures, word for word ----

struct FailureCase {
    // Used both in the failure output and as the suffix of the generated test name.
    const char *name;
    // Optional set-up run before the action; a null function is skipped.
    std::function<void()> prepare;
    // The call that is expected to throw.
    std::function<void()> action;
    // The whole expected failure: exception type, message and every detail entry, in order.
    Failure expected;
};

// Prints only the case name, so gtest's parameter listings stay short.
void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

// Each case inherits UserTest's set-up, so it runs against a freshly loaded testbed and a new
// connection.
class UserFailureTest : public UserTest, public testing::WithParamInterface<FailureCase> {};

// Packs a FailedOperationException with `reason` into an Any for injection; the reason then
// appears at the end of the library's detail entry.
CORBA::Any failedOperation(const char *reason)
{
    CORBA::Any any;
    any <<= EpTypes::FailedOperationException(reason);
    return any;
}

// A profile in the fixture that returns no session or project-set manager. It is reached through
// its stringified reference, because getUser only returns the local user's own profile.
qvl_User noManagers()
{
    CORBA::Object_var object = qvl_testbed_client::object<EpUser::UserProfile>("noManagersProfile");
    CORBA::String_var ior = qvl_util::getOrb()->object_to_string(object.in());
    return qvl_User::getFromString(ior.in());
}

// The shared prefix of the detail entries; each case appends the method name and the reason.
const char *const kFailedOperation = "Caught an EpTypes::FailedOperationException exception in the ";

// The testbed, for the table's steps (outside the fixture's members).
QvlTestbed::Control_ptr testbed()
{
    // Callers hold the result in a Control_var, which releases it at the end of their scope.
    return qvl_testbed_client::control();
}

// Makes the testbed object `target` raise `error` on `operation`. The cases call it in their
// prepare step, before the action runs.
void inject(const char *target, const char *operation, const CORBA::Any &error)
{
    QvlTestbed::Control_var control = testbed();
    control->injectException(target, operation, error, 1);
}

// The user server of the profile object `profile` stops answering: the
// profile is gone and the repository finds none.
void stopServer(const char *profile)
{
    QvlTestbed::Control_var control = testbed();
    control->killObject(profile);
    CORBA::Any nil;
    // The nil reference is inserted as a UserProfile, so the injected retrieve reply carries the
    // type that retrieve returns.
    nil <<= EpUser::UserProfile::_nil();
    control->injectReply("profileRepository", "retrieve", nil, 0);
}

TEST_P(UserFailureTest, IsWordedExactly)
{
    const FailureCase &c = GetParam();
    // The fixture's connection already exists when prepare runs, so the set-up acts on a connected
    // testbed.
    if (c.prepare)
        c.prepare();
    // The failure is compared as a whole, so any change in wording or in the number of detail
    // entries fails the case.
    EXPECT_EQ(failureOf(c.action), c.expected);
}

// Each case gets its name from the last lambda. NotRegistered reloads the fixture the way
// RegisteringAUserAndAnAlias does; ComparedWithNil shows that == fetches the nil user's ID, so the
// failure nests four detail entries deep; WrongPasswordForAnotherUser is reported with the same
// cannot-connect sentence as a stopped server.
INSTANTIATE_TEST_SUITE_P(
    Users, UserFailureTest,
    testing::Values(
        FailureCase{"NotRegistered", [] { QvlTestbed::Control_var(testbed())->reloadFixture(); },
                    [] { qvl_User::getUserInfo(); },
                    Failure{"qvl_UserException",
                            "The user isn't currently a registered Quorvel user",
                            {"Caught an NoKnownAliasException::NoKnownAliasException in the qvl_User::getUserInfo "
                             "method. "}}},
        FailureCase{"AliasServiceFails",
                    [] { inject("aliasService", "getRegisteredUsers", failedOperation("The user table is locked.")); },
                    [] { qvl_User::getRegisteredUsers(); },
                    Failure{"qvl_SystemException",
                            "Could not return a list of all registered users. ",
                            {std::string(kFailedOperation) +
                             "qvl_User::getRegisteredUsers method. The user table is locked."}}},
        FailureCase{"ProfileRefusesAliases",
                    [] { inject("profile", "getAliases", failedOperation("No aliases today.")); },
                    [] { qvl_User::getUser().getUserAliases(); },
                    Failure{"qvl_SystemException",
                            "Could not return a list of my aliases. ",
                            {std::string(kFailedOperation) + "qvl_User::getUserAliases method. No aliases today."}}},
        FailureCase{"NoSessionManager", nullptr, [] { noManagers().getSessionInfo(); },
                    Failure{"qvl_SystemException",
                            "Could not return a list of SessionInfo objects.",
                            {std::string(kFailedOperation) +
                             "qvl_User::getSessionInfo method. User Profile failed to return session manager."}}},
        FailureCase{"NoProjectSetManager", nullptr, [] { noManagers().getProjectSetInfo(); },
                    Failure{"qvl_SystemException",
                            "Could not return a list of ProjectSet info objects.",
                            {std::string(kFailedOperation) +
                             "qvl_User::getProjectSetInfo method. User Profile failed to return ProjectSet "
                             "manager."}}},
        FailureCase{"NoUserServer", [] { stopServer("profile"); }, [] { qvl_User::getUser(); },
                    Failure{"qvl_SystemException",
                            "Could not return a User object from the local process. ",
                            {std::string(kFailedOperation) + "qvl_User::getUser method. " + kNoUserServer}}},
        FailureCase{"WrongPasswordForAnotherUser", nullptr, [] { qvl_User::getUser(stranger, "wrong"); },
                    Failure{"qvl_SystemException",
                            "Could not return a User object from supplied arguments. ",
                            {std::string(kFailedOperation) + "second qvl_User::getUser method. " + kNoUserServer}}},
        FailureCase{"ProfileGone", nullptr,
                    [] {
                        // The user is obtained while the profile still answers; killing the
                        // profile afterwards leaves a dead reference, so getID fails with a CORBA
                        // exception rather than at lookup.
                        qvl_User user = qvl_User::getUser();
                        QvlTestbed::Control_var(testbed())->killObject("profile");
                        user.getID();
                    },
                    Failure{"qvl_SystemException",
                            "Could not return this User's ID. ",
                            {"Caught a CORBA::Exception exception in the qvl_User::getID method. "}}},
        FailureCase{"ComparedWithNil", nullptr, [] { (void)(qvl_User::getUser() == qvl_User()); },
                    Failure{"qvl_SystemException",
                            "Could not compare this User with given User.",
                            {"Caught an qvl_SystemException exception in the qvl_User::operator== method. ",
                             "Could not return this User's ID. ",
                             "Caught an qvl_SystemException exception in the qvl_User::getID method. ",
                             "qvl_User has not been initialized in qvl_RemoteObject::getRemoteObject."}}},
        FailureCase{"RegisterFromThisMachine", nullptr, [] { qvl_User::registerUser("any"); },
                    Failure{"qvl_UserException",
                            "Could not register the user of the local process. ",
                            {"Caught an qvl_UserException exception in the qvl_User::registerUser method. ",
                             "A Windows PC can not be a master host. Use the other overloaded registerUser method to "
                             "register a user from a PC/Windows."}}},
        FailureCase{"RegisterWithAWrongPassword", nullptr,
                    [] { qvl_User::registerUser(userInfo(0, "newbie", "", "new.example", "newbie"), "wrong"); },
                    Failure{"qvl_UserException",
                            "Could not register the user based on the input arguments. ",
                            {"Caught an EpUser::AuthenticationException exception in the qvl_User::registerUser "
                             "method. The account could not be authenticated."}}},
        FailureCase{"RegisterTwice", nullptr, [] { qvl_User::registerUser(stranger, "Stranger-Pa55"); },
                    Failure{"qvl_UserException",
                            "Could not register the user based on the input arguments. ",
                            {"Caught an EpUser::DuplicateUserException exception in the qvl_User::registerUser "
                             "method. A user with this name or master account is registered already."}}},
        FailureCase{
            "AliasScopeUnknown", nullptr,
            [] { qvl_User::registerAlias(tester, "Master-Pa55", static_cast<qvl_AliasInfo::AliasAccountScope>(3)); },
            Failure{"qvl_UserException",
                    "Could not register the supplied alias. ",
                    {"Caught an qvl_UserException exception in the qvl_User::registerAlias method. ",
                     "Couldn't map the supplied AliasAccountScope parameter. "}}},
        FailureCase{"AliasWithAWrongPassword", nullptr,
                    [] { qvl_User::registerAlias(stranger, "wrong", qvl_AliasInfo::GLOBAL); },
                    Failure{"qvl_SystemException",
                            "Could not register the supplied alias. ",
                            {"Caught an EpTypes::FailedOperationException in the qvl_User::registerAlias method. "
                             "Error connecting to User Alias Service to register an alias"}}},
        FailureCase{
            "ConnectionNeverMade", nullptr,
            [] {
                // A separate connection that is never connected; disconnecting it fails with an
                // empty detail list, independent of the fixture's own connection.
                qvl_Connection connection(qvl_Array<qvl_cppUtil::String>{});
                connection.disconnect();
            },
            Failure{"qvl_UserException", "Cannot disconnect from Quorvel. The connection was never made.", {}}}),
    [](const testing::TestParamInfo<FailureCase> &param) { return std::string(param.param.name); });

TEST_F(UserTest, AReferenceThatIsNoProfile)
{
    // This reference is a live object, but it is not a profile, so the library's narrowing yields
    // nil and it throws qvl_UserException. A string that cannot be parsed at all, as on the next
    // check, raises a CORBA exception and becomes qvl_SystemException instead.
    const qvl_cppUtil::String ior = iorOf("sessionManager");
    EXPECT_EQ(
        failureOf([&] { qvl_User::getFromString(ior); }),
        (Failure{"qvl_UserException",
                 "Couldn't create a User object from given stringified User. ",
                 {std::string("Caught an qvl_UserException exception in the qvl_User::getFromString method for: ") +
                      ior.value(),
                  "Nil reference in getFromString. "}}));
    EXPECT_EQ(failureOf([] { qvl_User::getFromString("IOR:junk"); }),
              (Failure{"qvl_SystemException",
                       "Couldn't create a User object from given stringified User. ",
                       {"Caught a CORBA::Exception exception in the qvl_User::getFromString method for: IOR:junk"}}));
}

// ---- Starting the user server ----

/// A user-server start against a stopped server: the fake start program
/// installed as the start program of an installation in the build tree.
class UserServerStartTest : public UserTest {
protected:
    // Builds a fake installation under the test tree: its Java launcher is a copy of the fake
    // start program, which records its arguments to record_. With QVL_FAKE_START_SERVE unset, as
    // in the time-out test, a launched fake leaves the server unanswered.
    void SetUp() override
    {
        UserTest::SetUp();
        home_ = fs::path(QVL_USER_TEST_DIR) / "home";
        record_ = fs::path(QVL_USER_TEST_DIR) / "start-program.args";
        fs::remove_all(home_);
        // The record file is removed first, so its existence afterwards proves that a launch
        // happened.
        fs::remove(record_);
        fs::create_directories(home_ / "external/Jre/bin");
        fs::copy_file(QVL_FAKE_START_PROGRAM, program(), fs::copy_options::overwrite_existing);
        // Owner read, write and execute plus group read and execute, so the copied fake can be run
        // as a program.
        fs::permissions(program(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
        setEnvironment("QVL_HOME", home_.string());
        setEnvironment("QVL_FAKE_START_RECORD", record_.string());
        setEnvironment("QVL_FAKE_START_SERVE", std::string(QVL_USER_SERVER_RESTART));
        setEnvironment("QVL_FAKE_START_OBJECT", std::string("profile"));
    }

    // The library launches the Java launcher found under QVL_HOME; expectedArguments begins with
    // this path.
    fs::path program() const { return home_ / "external/Jre/bin/java"; }

    /// The start program's argument vector: each argument as the fake
    /// recorded it.
    std::vector<std::string> recordedArguments() const
    {
        // A missing record file reads as an empty string and gives no arguments.
        std::ifstream in(record_, std::ios::binary);
        const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> arguments;
        std::string::size_type from = 0;
        // Each argument is terminated by a NUL byte, and text after the last NUL is dropped; for
        // example "a\0b\0" gives {"a", "b"}.
        for (std::string::size_type end; (end = all.find('\0', from)) != std::string::npos; from = end + 1)
            arguments.push_back(all.substr(from, end - from));
        return arguments;
    }

    std::vector<std::string> expectedArguments() const
    {
        const std::string home = home_.string();
        // The master login is the local user's (tester), and the entry point is the start jar run
        // with the UserServer argument.
        return {home + "/external/Jre/bin/java", "-Dqvl.home=" + home, "-DuserProfile.masterLogin=tester", "-jar",
                home + "/classes/qvlStart.jar",  "UserServer"};
    }

    std::string expectedCommandLine() const
    {
        std::string line;
        // Each argument is single-quoted and the quoted arguments are joined by one space, for
        // example 'a' 'b'; this is the form that appears in the launch error and in the remote
        // command.
        for (const std::string &argument : expectedArguments())
            line += (line.empty() ? "'" : " '") + argument + "'";
        return line;
    }

    /// Seconds `action` took.
    template <class Action>
    static double secondsOf(Action action)
    {
        // steady_clock, so a change of the wall clock cannot distort the measured duration.
        const Clock::time_point start = Clock::now();
        action();
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    /// The installation repository names `home` as the installation of any
    /// host it is asked about first.
    static void installationAt(const std::string &home)
    {
        EpServer::InstallationRepository::InstallationInfo info;
        info.hostName = "127.0.0.1";
        info.arch = "x86_64";
        info.qvlHome = home.c_str();
        CORBA::Any any;
        any <<= info;
        QvlTestbed::Control_var(control())->injectReply("installationRepository", "getInstallationInfoByHost", any, 1);
    }

    fs::path home_;
    fs::path record_;
};

TEST_F(UserServerStartTest, NothingIsLaunchedWhenTheServerAnswers)
{
    // A server that already answers is not started: the call returns within a second and no record
    // file appears.
    const double seconds = secondsOf([] { qvl_User::startUserServer(0); });
    EXPECT_LT(seconds, 1.0);
    EXPECT_FALSE(fs::exists(record_));
}

TEST_F(UserServerStartTest, TheStartProgramRunsAndTheStartEndsOnceTheProfileAnswers)
{
    stopUserServer();
    ASSERT_FALSE(qvl_User::isUserServerRunning());
    const double seconds = secondsOf([] { qvl_User::startUserServer(30); });
    // The lower bound comes from the one-second wait before the first probe; the upper bound keeps
    // the wait well below the 30-second time-out.
    EXPECT_GE(seconds, 1.0) << "the first probe comes a second after the launch";
    EXPECT_LT(seconds, 15.0);
    EXPECT_EQ(recordedArguments(), expectedArguments());
    EXPECT_TRUE(qvl_User::isUserServerRunning());
    // The restarted server serves the same profile, ID 7.
    EXPECT_EQ(qvl_User::getUser().getID(), 7);
}

TEST_F(UserServerStartTest, AServerThatNeverAnswersTimesOut)
{
    // Without this variable the fake start program runs but never brings the server back.
    setEnvironment("QVL_FAKE_START_SERVE", std::nullopt);
    stopUserServer();
    const Failure timedOut{
        "qvl_SystemException", "Could not start the User Server... ", {"Timed out waiting for UserServer to start."}};
    Failure failure;
    // With a two-second time-out the failure comes no sooner than two seconds and before five.
    const double seconds = secondsOf([&] { failure = failureOf([] { qvl_User::startUserServer(2); }); });
    EXPECT_EQ(failure, timedOut);
    EXPECT_GE(seconds, 2.0);
    EXPECT_LT(seconds, 5.0);
    EXPECT_EQ(recordedArguments(), expectedArguments()) << "the program was launched";

    // A negative time-out ends at the first unanswered probe.
    const double once = secondsOf([&] { failure = failureOf([] { qvl_User::startUserServer(-1); }); });
    EXPECT_EQ(failure, timedOut);
    // Under 2.5 seconds, that is, a single probe after the one-second wait.
    EXPECT_LT(once, 2.5);
}

TEST_F(UserServerStartTest, WhatCannotGoIntoTheCommandLine)
{
    stopUserServer();
    // An unset, space-holding or semicolon-holding installation path is rejected before any
    // launch; the unset case is reported with an empty path.
    const struct {
        std::optional<std::string> home;
        std::string entry;
    } cases[] = {
        {std::nullopt, "The Quorvel installation directory '' is empty or holds characters a command line cannot "
                       "take."},
        {std::string("/opt/q vl"), "The Quorvel installation directory '/opt/q vl' is empty or holds characters a "
                                   "command line cannot take."},
        {std::string("/opt/qvl;rm"), "The Quorvel installation directory '/opt/qvl;rm' is empty or holds "
                                     "characters a command line cannot take."},
    };
    for (const auto &c : cases) {
        setEnvironment("QVL_HOME", c.home);
        EXPECT_EQ(
            failureOf([] { qvl_User::startUserServer(1); }),
            (Failure{"qvl_SystemException", "Could not generate command to start the User Server... ", {c.entry}}))
            << c.home.value_or("(unset)");
    }
    // None of the three cases launched anything.
    EXPECT_FALSE(fs::exists(record_));
}

TEST_F(UserServerStartTest, AStartProgramThatCannotRun)
{
    stopUserServer();
    // With the launcher gone the start fails, and the error quotes the full command line.
    fs::remove(program());
    EXPECT_EQ(failureOf([] { qvl_User::startUserServer(1); }),
              (Failure{"qvl_SystemException",
                       "Could not start the User Server... ",
                       {"Error in CreateProcess, when trying to start " + expectedCommandLine()}}));
}

TEST_F(UserServerStartTest, WithoutTheSharedServices)
{
    QvlTestbed::Control_var(control())->killObject("aliasService");
    QvlTestbed::Control_var(control())->killObject("sharedServer");
    // The missing shared services are reported through the alias-service connection; the message
    // includes the testbed's port.
    setEnvironment("QVL_HOME", std::nullopt);
    EXPECT_EQ(failureOf([] { qvl_User::startUserServer(1); }),
              (Failure{"qvl_SystemException",
                       "Could not start the User Server... ",
                       {"Caught FailedOperationException while trying to connect to the UserAlias service: Cannot "
                        "connect to the Quorvel SharedServices. No shared services answered at 127.0.0.1:" +
                        std::to_string(qvl_testbed_client::port()) +
                        ".  \nQuorvel Services may not be running.  You need to get your Quorvel \nAdminstrator "
                        "to start those services for you first."}}));
}

TEST_F(UserServerStartTest, AnotherUsersServerStartsThroughRemoteExecution)
{
    stopServer("strangerProfile");
    installationAt(home_.string());
    // The fake remote-execution service answers with a single zero byte, which the rexec protocol
    // uses for success.
    qvl_test::FakeRexecService service(std::string(1, '\0'));
    // Points the library at the fake service instead of the standard rexec port.
    setEnvironment("QVL_REXEC_PORT", std::to_string(service.port()));
    // The remote host runs nothing: the test serves the stranger's server
    // once the command has come.
    std::future<std::string> received = std::async(std::launch::async, [&] {
        std::string all = service.received();
        QvlTestbed::Control_var testbed = qvl_testbed_client::control();
        // Clearing the injections removes the nil repository reply set by stopServer, so the
        // restarted stranger profile can be found again.
        testbed->clearInjections();
        testbed->restartObject("strangerProfile");
        return all;
    });

    qvl_User::startUserServer("127.0.0.1", "stranger", "Stranger-Pa55", 30);
    // The command is received before the start returns, so get() does not block for long.
    const std::string sent = received.get();
    std::vector<std::string> texts;
    std::string::size_type from = 0;
    // The rexec request is four NUL-terminated texts: the error-channel port, the login, the
    // password and the command.
    for (std::string::size_type end; (end = sent.find('\0', from)) != std::string::npos; from = end + 1)
        texts.push_back(sent.substr(from, end - from));
    ASSERT_EQ(texts.size(), 4U);
    // A non-empty first field made the service connect back the error channel.
    EXPECT_TRUE(service.errorChannelConnected());
    EXPECT_EQ(texts[1], "stranger");
    EXPECT_EQ(texts[2], "Stranger-Pa55");
    // The master login is the local user's, whatever account runs it.
    EXPECT_EQ(texts[3], expectedCommandLine());
    // The launch went through remote execution, so the local fake start program never ran.
    EXPECT_FALSE(fs::exists(record_)) << "nothing was launched here";
    EXPECT_TRUE(qvl_User::isUserServerRunning("127.0.0.1", "stranger", "Stranger-Pa55"));
}

TEST_F(UserServerStartTest, TheRemoteServicesRefusal)
{
    stopServer("strangerProfile");
    installationAt(home_.string());
    // A leading byte of 1 marks a rexec refusal; the text that follows, without its newline,
    // becomes the failure message, with no detail entries.
    qvl_test::FakeRexecService service(std::string("\001Login incorrect.\n"));
    setEnvironment("QVL_REXEC_PORT", std::to_string(service.port()));
    EXPECT_EQ(failureOf([] { qvl_User::startUserServer("127.0.0.1", "stranger", "Stranger-Pa55", 5); }),
              (Failure{"qvl_SystemException", "Login incorrect.", {}}));
}

TEST_F(UserServerStartTest, AnAccountThatDoesNotVerify)
{
    // A wrong password and an unknown host both fail authentication before any remote contact, so
    // neither an installation nor a rexec port is needed here.
    EXPECT_EQ(failureOf([] { qvl_User::startUserServer("127.0.0.1", "stranger", "wrong", 5); }),
              (Failure{"qvl_SystemException",
                       "Could not start the User Server... ",
                       {"The account could not be authenticated."}}));
    EXPECT_EQ(failureOf([] { qvl_User::startUserServer("nowhere.example", "tester", "Master-Pa55", 5); }),
              (Failure{"qvl_SystemException",
                       "Could not start the User Server... ",
                       {"The account could not be authenticated."}}));
}

// The local user's own account on this machine starts the server here, as
// a process, not through remote execution.
TEST_F(UserServerStartTest, TheUsersOwnAccountOnThisMachineStartsLocally)
{
    struct addrinfo hints = {};
    hints.ai_family = AF_INET;
    struct addrinfo *own = nullptr;
    const std::string hostName = qvl_util::getHostName();
    if (getaddrinfo(hostName.c_str(), nullptr, &hints, &own) != 0 || own == nullptr)
        GTEST_SKIP() << "this machine's name does not resolve";
    // Only the first IPv4 address is checked; if it is not the loopback address, the local-host
    // path cannot be exercised here.
    const bool loopback = reinterpret_cast<const sockaddr_in *>(own->ai_addr)->sin_addr.s_addr == htonl(0x7f000001);
    freeaddrinfo(own);
    if (!loopback)
        GTEST_SKIP() << "127.0.0.1 is not the first address of this machine's name";
    stopUserServer();
    // Remote execution would fail against this port, so the success below shows the start ran
    // locally.
    setEnvironment("QVL_REXEC_PORT", std::string("1")); // nothing listens there
    qvl_User::startUserServer("127.0.0.1", "tester", "Master-Pa55", 30);
    // The local launch used the same arguments as in the other start tests.
    EXPECT_EQ(recordedArguments(), expectedArguments());
    EXPECT_TRUE(qvl_User::isUserServerRunning());
}

} // namespace user_test
} // namespace
