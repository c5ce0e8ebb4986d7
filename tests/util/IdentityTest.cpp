// The user's profile through the alias service and the profile repository,
// alias registration and stored project passwords, against the testbed.
#include "tests/support/Reason.h"
#include "tests/support/RoadTest.h"

#include "util/IdentityToken.h"
#include "util/ProjectPasswords.h"
#include "util/UserProfile.h"

#include <CosPropertyService.hh>

namespace {
namespace identity_test {

using qvl_test::reasonOf;

// Several failures below give this reason, and its wording, comma and capitals included, is
// compared exactly.
const char *const kNoUserServer =
    "Cannot connect to your Quorvel user server, Make sure your Quorvel user server is running.";

class IdentityTest : public qvl_test::RoadTest {
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        // Every test registers this local account first, so the profile lookups have an alias to
        // resolve.
        registerLocalAccount();
    }
};

TEST_F(IdentityTest, TheProfileThroughTheTokenExchange)
{
    EpUser::UserProfile_var profile = qvl_util::getUserProfile();
    ASSERT_FALSE(CORBA::is_nil(profile.in()));
    EXPECT_EQ(profile->ID(), 7);

    // The alias service saw this account's identity, cut at the host's
    // first label; the repository was asked for user 7.
    QvlTestbed::RequestSeq_var requests = control_->journal();
    // getKey's arguments are kept by name. For retrieve, the value of its last argument is kept.
    std::map<std::string, std::string> getKey;
    std::string retrieved;
    for (CORBA::ULong i = 0; i < requests->length(); ++i) {
        const QvlTestbed::Request &request = requests[i];
        for (CORBA::ULong a = 0; a < request.arguments.length(); ++a) {
            if (std::string(request.operation.in()) == "getKey")
                getKey[request.arguments[a].name.in()] = request.arguments[a].value.in();
            if (std::string(request.operation.in()) == "retrieve")
                retrieved = request.arguments[a].value.in();
        }
    }
    // Compared with what getIdentityParts gives here rather than with fixed text, so the test
    // holds on any machine and account.
    const qvl_util::IdentityParts local = qvl_util::getIdentityParts();
    EXPECT_EQ(getKey["identity"], local.login + "@" + local.host + ":UNIX");
    EXPECT_EQ(retrieved, "7");
}

TEST_F(IdentityTest, ACachedProfileCostsOneProbe)
{
    EpUser::UserProfile_var first = qvl_util::getUserProfile();
    control_->clearJournal();
    EpUser::UserProfile_var second = qvl_util::getUserProfile();
    // The second call is answered from the cache, checked by a single ID read on the cached
    // profile, and it hands back a reference equivalent to the first.
    EXPECT_EQ(journal(), std::vector<std::string>({"profile._get_ID"}));
    EXPECT_TRUE(second->_is_equivalent(first.in()));
}

TEST_F(IdentityTest, ForgottenProfilesAreLookedUpAfresh)
{
    EpUser::UserProfile_var first = qvl_util::getUserProfile();
    qvl_util::forgetUserProfile();
    control_->clearJournal();
    EpUser::UserProfile_var again = qvl_util::getUserProfile();
    // After forgetUserProfile the cached profile is not probed. The whole lookup runs again: one
    // getKey and one retrieve.
    EXPECT_EQ(requests("profile", "_get_ID"), 0U);
    EXPECT_EQ(requests("aliasService", "getKey"), 1U);
    EXPECT_EQ(requests("profileRepository", "retrieve"), 1U);
}

TEST_F(IdentityTest, AStoppedUserServer)
{
    EpUser::UserProfile_var first = qvl_util::getUserProfile();
    EXPECT_TRUE(qvl_util::isUserServerRunning());
    stopUserServer();
    EXPECT_FALSE(qvl_util::isUserServerRunning());
    // CORBA::release frees the reference should the call return one; only the refusal's reason is
    // examined.
    EXPECT_EQ(reasonOf([] { CORBA::release(qvl_util::getUserProfile()); }), kNoUserServer);
    restartUserServer();
    EXPECT_TRUE(qvl_util::isUserServerRunning());
    EpUser::UserProfile_var again = qvl_util::getUserProfile();
    EXPECT_EQ(again->ID(), 7);
}

// A reply that is not this account's identity gives an empty key; the
// repository is still asked, and answers no profile for it.
TEST_F(IdentityTest, AReplyForAnotherAccountLeadsNowhere)
{
    CORBA::Any reply;
    // A salted, encoded identity for another login on this host, carrying user 7. The alias
    // service answers getKey with it instead of this account's identity.
    reply <<= qvl_util::saltAndEncode("someone-else@" + qvl_util::getIdentityParts().host + ":UNIX|7").c_str();
    control_->injectReply("aliasService", "getKey", reply, 1);
    EXPECT_EQ(reasonOf([] { CORBA::release(qvl_util::getUserProfile()); }), kNoUserServer);
    QvlTestbed::RequestSeq_var requests = control_->journal();
    bool askedWithEmptyKey = false;
    // The last single-argument retrieve decides: its value must be the empty key.
    for (CORBA::ULong i = 0; i < requests->length(); ++i)
        if (std::string(requests[i].operation.in()) == "retrieve" && requests[i].arguments.length() == 1)
            askedWithEmptyKey = std::string(requests[i].arguments[0].value.in()).empty();
    EXPECT_TRUE(askedWithEmptyKey);
}

TEST_F(IdentityTest, FailuresOfTheAliasService)
{
    injectException("aliasService", "getKey", EpTypes::FailedOperationException("The alias store is down."));
    // A FailedOperationException's reason passes through unchanged. A NoKnownAliasException
    // becomes a fixed text with two blanks after the colon and a final period, unlike the text
    // getUserProfileFor gives below.
    EXPECT_EQ(reasonOf([] { CORBA::release(qvl_util::getUserProfile()); }), "The alias store is down.");
    injectException("aliasService", "getKey", EpUser::NoKnownAliasException(EpUser::AliasInfo(), "unknown"));
    EXPECT_EQ(reasonOf([] { CORBA::release(qvl_util::getUserProfile()); }),
              "Could not obtain user information:  Make sure an alias is registered for this account.");
}

TEST_F(IdentityTest, AnotherAccountsProfile)
{
    EpUser::UserProfile_var profile = qvl_util::getUserProfileFor("master.example", "tester", "Master-Pa55");
    EXPECT_EQ(profile->ID(), 7);
    // Not cached: this account's profile is looked up on its own road.
    control_->clearJournal();
    EpUser::UserProfile_var own = qvl_util::getUserProfile();
    // One getKey shows that this account's lookup ran on its own and did not reuse the other
    // account's result.
    EXPECT_EQ(requests("aliasService", "getKey"), 1U);

    // An unknown host and account gets the alias refusal, while a known account with a wrong
    // password gets kNoUserServer.
    EXPECT_EQ(
        reasonOf([] { CORBA::release(qvl_util::getUserProfileFor("other.example", "stranger", "Stranger-Pa55")); }),
        "Could not obtain user information: Make sure an alias is registered for this account");
    EXPECT_EQ(reasonOf([] { CORBA::release(qvl_util::getUserProfileFor("master.example", "tester", "wrong")); }),
              kNoUserServer);
}

TEST_F(IdentityTest, RegisteringTwiceIsRefused)
{
    // An account that is already registered and an unknown host both give the same connection
    // message. Only an exception raised by registerAlias itself has its reason passed through.
    EXPECT_EQ(
        reasonOf([] { qvl_util::registerAlias(EpUser::qvAS_SINGLE_HOST, "master.example", "tester", "Master-Pa55"); }),
        "Error connecting to User Alias Service to register an alias");
    EXPECT_EQ(reasonOf([] { qvl_util::registerAlias(EpUser::qvAS_GLOBAL, "nowhere.example", "nobody", "x"); }),
              "Error connecting to User Alias Service to register an alias");
    injectException("aliasService", "registerAlias", EpTypes::FailedOperationException("Refused."));
    EXPECT_EQ(reasonOf([] { qvl_util::registerAlias(EpUser::qvAS_GLOBAL, "master.example", "tester", "Master-Pa55"); }),
              "Refused.");
}

// The stored list as the profile holds it: installation, then its records.
std::map<std::string, std::vector<EpProject::ProjectAccessInfo>> storedPasswords()
{
    // Reads the testbed's profile object directly, not through qvl_util. An absent property, or a
    // value that is not a property list, gives an empty map.
    EpUser::UserProfile_var profile = qvl_testbed_client::object<EpUser::UserProfile>("profile");
    std::map<std::string, std::vector<EpProject::ProjectAccessInfo>> stored;
    CORBA::Any_var value;
    try {
        value = profile->get_property_value("PROP_DATASTORE_PASSWORD");
    } catch (const CosPropertyService::PropertyNotFound &) {
        return stored;
    }
    const CosPropertyService::Properties *list = nullptr;
    if (!(value.in() >>= list))
        return stored;
    for (CORBA::ULong i = 0; i < list->length(); ++i) {
        const EpProject::ProjectAccessInfoSeq *records = nullptr;
        // The entry is created before its value is checked, so an installation whose value is not
        // a record sequence still appears, with no records.
        auto &entry = stored[(*list)[i].property_name.in()];
        if ((*list)[i].property_value >>= records)
            for (CORBA::ULong r = 0; r < records->length(); ++r)
                entry.push_back((*records)[r]);
    }
    return stored;
}

// Each row is installation, project, account and password, in that order. The password is given in
// the clear, and the code under test encodes it.
EpProject::ProjectAccessInfoSeq records(std::initializer_list<std::array<const char *, 4>> rows)
{
    EpProject::ProjectAccessInfoSeq result;
    result.length(static_cast<CORBA::ULong>(rows.size()));
    CORBA::ULong i = 0;
    for (const auto &row : rows) {
        result[i].dataStoreInstallationName = row[0];
        result[i].projectName = row[1];
        result[i].accountName = row[2];
        result[i].password = row[3];
        ++i;
    }
    return result;
}

void expectRecord(const EpProject::ProjectAccessInfo &record, const char *project, const char *account,
                  const char *password)
{
    EXPECT_STREQ(record.projectName.in(), project);
    EXPECT_STREQ(record.accountName.in(), account);
    // The stored form must equal encodeText of the clear password and decode back to it with
    // kProjectPasswordGuard. The not-in-the-clear check applies only to a non-empty password.
    EXPECT_EQ(std::string(record.password.in()), qvl_util::encodeText(password));
    if (*password != '\0') {
        EXPECT_STRNE(record.password.in(), password) << "never stored in the clear";
    }
    std::string decoded;
    EXPECT_TRUE(qvl_util::decodeGuarded(record.password.in(), qvl_util::kProjectPasswordGuard, decoded));
    EXPECT_EQ(decoded, password);
}

TEST_F(IdentityTest, ProjectPasswordsAreSetReplacedAndAppended)
{
    EpUser::UserProfile_var profile = qvl_util::getUserProfile();
    qvl_util::setProjectPassword(profile.in(), records({{"Store1", "Alpha", "geo", "Alpha-Pa55"}}));
    auto stored = storedPasswords();
    ASSERT_EQ(stored.size(), 1U);
    ASSERT_EQ(stored["Store1"].size(), 1U);
    expectRecord(stored["Store1"][0], "Alpha", "geo", "Alpha-Pa55");

    // The same installation and project: account and password replaced in
    // place; another project: appended; another installation: a new entry.
    qvl_util::setProjectPassword(profile.in(), records({{"Store1", "Alpha", "geo2", "Alpha-New"},
                                                        {"Store1", "Beta", "geo", ""},
                                                        {"Store2", "Alpha", "sa", "Other-Pa55"}}));
    stored = storedPasswords();
    ASSERT_EQ(stored.size(), 2U);
    ASSERT_EQ(stored["Store1"].size(), 2U);
    expectRecord(stored["Store1"][0], "Alpha", "geo2", "Alpha-New");
    // An empty password is stored too, and it decodes to the empty text.
    expectRecord(stored["Store1"][1], "Beta", "geo", "");
    ASSERT_EQ(stored["Store2"].size(), 1U);
    expectRecord(stored["Store2"][0], "Alpha", "sa", "Other-Pa55");

    // The property's values never reach the testbed's journal either.
    QvlTestbed::RequestSeq_var requests = control_->journal();
    // Every journaled argument value is searched for "Pa55", which most of the passwords used here
    // contain.
    for (CORBA::ULong i = 0; i < requests->length(); ++i)
        for (CORBA::ULong a = 0; a < requests[i].arguments.length(); ++a)
            EXPECT_EQ(std::string(requests[i].arguments[a].value.in()).find("Pa55"), std::string::npos);
}

// The stored records as one text, to compare states of the property.
std::string describe(const std::map<std::string, std::vector<EpProject::ProjectAccessInfo>> &stored)
{
    // One line per installation, in the map's key order, listing project/account/stored password,
    // so two states compare as plain text.
    std::string text;
    for (const auto &entry : stored) {
        text += entry.first + ":";
        for (const EpProject::ProjectAccessInfo &record : entry.second) {
            text +=
                std::string(" ") + record.projectName.in() + "/" + record.accountName.in() + "/" + record.password.in();
        }
        text += "\n";
    }
    return text;
}

TEST_F(IdentityTest, ProjectPasswordFailures)
{
    EpUser::UserProfile_var profile = qvl_util::getUserProfile();
    // Other tests of this program may have stored records before.
    const std::string before = describe(storedPasswords());
    const EpProject::ProjectAccessInfoSeq one = records({{"StoreX", "Zeta", "nobody", "Zeta-Pa55"}});
    // InvalidPropertyName on the read has its own message. A system exception on the read and
    // ReadOnlyProperty on define_property both give the general one.
    injectException("profile", "get_property_value", CosPropertyService::InvalidPropertyName());
    EXPECT_EQ(reasonOf([&] { qvl_util::setProjectPassword(profile.in(), one); }), "Invalid password property name.");
    injectException("profile", "get_property_value", CORBA::NO_PERMISSION());
    EXPECT_EQ(reasonOf([&] { qvl_util::setProjectPassword(profile.in(), one); }), "Error setting project password");
    injectException("profile", "define_property", CosPropertyService::ReadOnlyProperty());
    EXPECT_EQ(reasonOf([&] { qvl_util::setProjectPassword(profile.in(), one); }), "Error setting project password");
    // None of the three failing calls may leave any part of its record behind.
    EXPECT_EQ(describe(storedPasswords()), before) << "nothing was stored";
}

// A stored value of another type is read as an empty list.
TEST_F(IdentityTest, AStoredValueOfAnotherTypeStartsAnew)
{
    EpUser::UserProfile_var profile = qvl_util::getUserProfile();
    CORBA::Any text;
    text <<= "not a list";
    // A plain string is stored under the property first.
    profile->define_property("PROP_DATASTORE_PASSWORD", text);
    qvl_util::setProjectPassword(profile.in(), records({{"Store1", "Alpha", "geo", "Alpha-Pa55"}}));
    // setProjectPassword does not fail on the string, and the property ends up holding just the
    // new installation.
    EXPECT_EQ(storedPasswords().size(), 1U);
}

} // namespace identity_test
} // namespace
