// Users, aliases and profiles through their stubs: the alias service's
// lookups and identity replies, registering users and aliases, the profile
// repository's keys, the profile's attributes and properties, the
// exceptions of every raises list and the module's type codes.
#include "RefValueUserTest.h"

#include <EpProject.hh>
#include <EpSession.hh>
#include <EpUser.hh>

// After the stubs, whose exceptions its tables put into anys (see there).
#include "tests/support/InjectionTable.h"

#include <cstdio>
#include <string>
#include <vector>

namespace qvl_idl_test {
namespace {
namespace user_test {

// How the fixture's alias service and profile repository code identities.
const std::string alphabet = "KUMfy3T4rtAVBQIWL21qYdShecx9soRwm7-nOHkzujvP5abFCNg6lXGi0ED_ZJ8p";
// Added to a user id before it is written in hex, so hex(1001) formats 1001 + 4096 = 5097 as 13e9.
// The repository journals the id as "1001", without the addend.
const unsigned keyAddend = 4096;

// Packs each group of up to three bytes into 24 bits, padding a short group with zero bytes, and
// writes group + 1 six-bit symbols with no padding symbols. One byte gives two symbols, two give
// three, three give four. Example: the four characters of 13e9 give four symbols and then two, six
// in all.
std::string encode(const std::string &bytes)
{
    std::string symbols;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Only the last group can be short, so group is 1, 2 or 3.
        const std::size_t group = std::min<std::size_t>(3, bytes.size() - i);
        unsigned bits = 0;
        // Missing bytes shift in as zeros, so the real bytes always sit in the top bits.
        for (std::size_t j = 0; j < 3; ++j)
            bits = (bits << 8) | (j < group ? static_cast<unsigned char>(bytes[i + j]) : 0u);
        // Symbol j takes bits 18 − 6j down to 13 − 6j. Stopping at j = group keeps every bit of
        // the real bytes and drops the symbols made only of padding.
        for (std::size_t j = 0; j <= group; ++j)
            symbols += alphabet[(bits >> (18 - 6 * j)) & 0x3f];
    }
    return symbols;
}

// Reverses encode. Four symbols give 24 bits and group − 1 bytes, so a trailing group of two or
// three symbols gives one or two bytes and a lone trailing symbol gives none.
std::string decode(const std::string &symbols)
{
    std::string bytes;
    for (std::size_t i = 0; i < symbols.size(); i += 4) {
        const std::size_t group = std::min<std::size_t>(4, symbols.size() - i);
        unsigned bits = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const std::size_t value = j < group ? alphabet.find(symbols[i + j]) : 0;
            // A symbol outside the alphabet counts as zero instead of failing, so any text decodes
            // to some bytes.
            bits = (bits << 6) | static_cast<unsigned>(value == std::string::npos ? 0 : value);
        }
        // Byte j is bits 16 − 8j down to 9 − 8j of the group.
        for (std::size_t j = 0; j + 1 < group; ++j)
            bytes += static_cast<char>((bits >> (16 - 8 * j)) & 0xff);
    }
    return bytes;
}

// After each character, inserts a hex digit chosen by its position, (i · 7) mod 16. Positions 0, 1
// and 2 get 0, 7 and e, so "abc" becomes "a0b7ce".
std::string salt(const std::string &text)
{
    std::string salted;
    for (std::size_t i = 0; i < text.size(); ++i) {
        salted += text[i];
        salted += "0123456789abcdef"[(i * 7) % 16];
    }
    return salted;
}

// Keeps the characters at even positions, which undoes salt whatever digits were inserted; an
// odd-length input keeps its last character.
std::string unsalt(const std::string &salted)
{
    std::string text;
    for (std::size_t i = 0; i < salted.size(); i += 2)
        text += salted[i];
    return text;
}

// Writes id + keyAddend in lower-case hex without a prefix; 32 characters hold any unsigned long.
std::string hex(long id)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(id + keyAddend));
    return text;
}

// Token for an identity such as alice@pc12:UNIX, in the form getKey reads it: salted, then
// encoded.
std::string identityToken(const std::string &identity)
{
    return encode(salt(identity));
}

// Repository key of a profile: the hex of the offset id, encoded without salt. For example, 1001
// becomes the encoding of 13e9.
std::string profileKey(long id)
{
    return encode(hex(id));
}

// User token in the form registerAlias reads it: the same hex as profileKey, but salted before
// encoding.
std::string userToken(long id)
{
    return encode(salt(hex(id)));
}

// Builds an alias record; the scope is global unless a test asks for another.
EpUser::AliasInfo alias(const char *host, const char *login, const char *osType,
                        EpUser::AccountScope scope = EpUser::qvAS_GLOBAL)
{
    EpUser::AliasInfo result;
    result.host = host;
    result.login = login;
    result.osType = osType;
    result.scope = scope;
    return result;
}

// Free function, so the capture-less lambdas of the case tables below can reach the alias service.
EpUser::AliasService_var aliasService()
{
    return served<EpUser::AliasService>("aliasService");
}

// Fixture for the alias service, repository and profile tests. They expect exactly two registered
// users: alice with id 1001 and bob with 1002.
class UserTest : public RefValueUserTest {};

// Checks id, name and master account of a user record; a test that cares about the description
// checks it separately.
void expectUser(const EpUser::UserInfo &user, CORBA::Long id, const char *name, const char *masterHost,
                const char *masterLogin)
{
    EXPECT_EQ(id, user.ID);
    EXPECT_STREQ(name, user.name.in());
    EXPECT_STREQ(masterHost, user.masterHost.in());
    EXPECT_STREQ(masterLogin, user.masterLogin.in());
}

TEST_F(UserTest, TheAliasServiceFindsUsersByAliasAndName)
{
    EpUser::AliasService_var service = aliasService();
    EpServer::Server_var server = service->theServer();
    ASSERT_FALSE(CORBA::is_nil(server.in()));
    // getServiceName returns a string the caller owns, and the temporary String_var frees it after
    // the comparison.
    EXPECT_STREQ("SharedServices", CORBA::String_var(server->getServiceName()).in());

    // alice is found through her single-host alias on pc12, although her master account is on
    // north.
    EpUser::UserInfo_var alice = service->getUserByLogin(alias("pc12.example.org", "alice", "UNIX"));
    expectUser(alice.in(), 1001, "alice", "north.example.org", "alice");
    EXPECT_STREQ("Geologist", alice->description.in());
    // argumentsOf gives each journaled call of the operation in call order; the alias arrives as
    // its three string members.
    const NamedArguments asked = argumentsOf("getUserByLogin").at(0);
    EXPECT_EQ("pc12.example.org", asked.at("host"));
    EXPECT_EQ("alice", asked.at("login"));
    EXPECT_EQ("UNIX", asked.at("osType"));

    EpUser::UserInfo_var bob = service->getUserByName("bob");
    expectUser(bob.in(), 1002, "bob", "south.example.org", "bob");

    // Users come back as alice, then bob. alice's aliases list her global master-account alias
    // first and the pc12 single-host one second.
    EpUser::UserInfoSeq_var users = service->getRegisteredUsers();
    ASSERT_EQ(2u, users->length());
    EXPECT_STREQ("alice", users[0].name.in());
    EXPECT_STREQ("bob", users[1].name.in());

    EpUser::AliasInfoSeq_var aliases = service->getAliasesByName("alice");
    ASSERT_EQ(2u, aliases->length());
    EXPECT_STREQ("north.example.org", aliases[0].host.in());
    EXPECT_EQ(EpUser::qvAS_GLOBAL, aliases[0].scope);
    EXPECT_STREQ("pc12.example.org", aliases[1].host.in());
    EXPECT_EQ(EpUser::qvAS_SINGLE_HOST, aliases[1].scope);
    // bob's only alias, looked up by login, has OS-type scope.
    aliases = service->getAliasesByLogin(alias("south.example.org", "bob", "UNIX"));
    ASSERT_EQ(1u, aliases->length());
    EXPECT_EQ(EpUser::qvAS_OS_TYPE, aliases[0].scope);
}

// getKey takes a salted, encoded identity token and returns, encoded the same way, the identity
// followed by | and the user's id.
TEST_F(UserTest, GetKeyAnswersTheIdentityWithTheUsersId)
{
    // The identity carries the host's first label only.
    const std::pair<const char *, const char *> cases[] = {
        {"alice@pc12:UNIX", "alice@pc12:UNIX|1001"},
        {"alice@north:UNIX", "alice@north:UNIX|1001"},
        {"bob@south:UNIX", "bob@south:UNIX|1002"},
    };
    EpUser::AliasService_var service = aliasService();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        const std::string token = identityToken(c.first);
        CORBA::String_var reply = service->getKey(token.c_str());
        // The reply is undone in reverse order: decode, then drop every second character.
        EXPECT_EQ(c.second, unsalt(decode(reply.in())));
        // The token itself never reaches the journal; only the decoded identity does, as the check
        // after the loop shows.
        EXPECT_FALSE(journalMentions(token));
    }
    // The first call's identity is journaled in its decoded form.
    EXPECT_EQ("alice@pc12:UNIX", argumentsOf("getKey").at(0).at("identity"));
}

// getKeyForUser authenticates the given host, login and password, then answers like getKey. The
// identity names ws3, where bob has no alias, yet the reply carries 1002 because the account
// checked is bob's on south.
TEST_F(UserTest, GetKeyForUserChecksTheAccountAndAnswersItsUser)
{
    const std::string token = identityToken("bob@ws3:UNIX");
    CORBA::String_var reply = aliasService()->getKeyForUser(token.c_str(), "south.example.org", "bob", "hunter2");
    EXPECT_EQ("bob@ws3:UNIX|1002", unsalt(decode(reply.in())));

    // verifyUserByLogin returns the user of the account once its password checks out.
    EpUser::UserInfo_var alice = aliasService()->verifyUserByLogin("north.example.org", "alice", "s3cret");
    expectUser(alice.in(), 1001, "alice", "north.example.org", "alice");

    // Neither password nor token may appear in the journal, while host, login and the decoded
    // identity are recorded.
    EXPECT_FALSE(journalMentions("hunter2"));
    EXPECT_FALSE(journalMentions("s3cret"));
    EXPECT_FALSE(journalMentions(token));
    const NamedArguments asked = argumentsOf("getKeyForUser").at(0);
    EXPECT_EQ("south.example.org", asked.at("host"));
    EXPECT_EQ("bob", asked.at("login"));
    EXPECT_EQ("bob@ws3:UNIX", asked.at("identity"));
}

// retrieve takes an unsalted key holding the hex of the offset id, and the journal records the id
// it found.
TEST_F(UserTest, TheRepositoryAnswersTheProfileTheKeyNames)
{
    EpUser::UserProfileRepository_var repository = served<EpUser::UserProfileRepository>("userProfileRepository");
    EpUser::UserProfile_var profile = repository->retrieve(profileKey(1001).c_str());
    ASSERT_FALSE(CORBA::is_nil(profile.in()));
    EXPECT_EQ(1001, profile->ID());
    profile = repository->retrieve(profileKey(1002).c_str());
    ASSERT_FALSE(CORBA::is_nil(profile.in()));
    EXPECT_EQ(1002, profile->ID());

    // Keys of no profile, the empty key of a failed identity check among
    // them, answer nil.
    for (const std::string &key : {profileKey(4711), std::string(), std::string("!!")}) {
        // Keys of no profile, including unreadable ones, give nil instead of raising.
        profile = repository->retrieve(key.c_str());
        EXPECT_TRUE(CORBA::is_nil(profile.in())) << key;
    }
    const std::vector<NamedArguments> asked = argumentsOf("retrieve");
    // Two found keys and three refused ones make five retrieve calls; the empty key journals an
    // empty ID.
    ASSERT_EQ(5u, asked.size());
    EXPECT_EQ("1001", asked[0].at("ID"));
    EXPECT_EQ("4711", asked[2].at("ID"));
    EXPECT_EQ("", asked[3].at("ID"));

    // Only alice has an active user server.
    EpUser::UserProfileRepository::UserServerInfoSeq_var servers = repository->getActiveUserServerInfo();
    ASSERT_EQ(1u, servers->length());
    EXPECT_STREQ("alice", servers[0].userName.in());
    EXPECT_STREQ("north.example.org", servers[0].host.in());
    EXPECT_STREQ("alice", servers[0].account.in());
}

// Removes a registered user when the test ends, however it ends.
struct Unregister {
    const char *name;
    // Destructors are implicitly noexcept, so a CORBA exception leaving removeUser would terminate
    // the program. It is caught and dropped instead, including when the user is already gone.
    ~Unregister()
    {
        try {
            aliasService()->removeUser(name);
        } catch (const CORBA::Exception &) {
        }
    }
};

// carol is registered with ID 0 and the service assigns the next id, 1003. Her master account also
// serves as her first alias, as the login lookup and the alias count of two show.
TEST_F(UserTest, RegistersAUserAndThenAnAliasOfIt)
{
    EpUser::AliasService_var service = aliasService();
    EpUser::UserInfo carol;
    carol.ID = 0;
    carol.name = "carol";
    carol.description = "Geophysicist";
    carol.masterHost = "pc17.example.org";
    carol.masterLogin = "carol";
    service->registerUser(carol, "pw-carol");
    // Built only after registerUser returns, so a failed registration leaves nothing to remove,
    // and any assertion failure below still unregisters carol.
    Unregister unregister{"carol"};

    EpUser::UserInfo_var registered = service->getUserByName("carol");
    expectUser(registered.in(), 1003, "carol", "pc17.example.org", "carol");
    EXPECT_STREQ("Geophysicist", registered->description.in());
    registered = service->getUserByLogin(alias("pc17.example.org", "carol", "UNIX"));
    EXPECT_EQ(1003, registered->ID);

    // The token names carol by her assigned id, and the password must be carol's own.
    const std::string token = userToken(1003);
    service->registerAlias(token.c_str(), alias("pc18.example.org", "carol", "UNIX", EpUser::qvAS_SINGLE_HOST),
                           "pw-carol");
    registered = service->getUserByLogin(alias("pc18.example.org", "carol", "UNIX"));
    EXPECT_EQ(1003, registered->ID);
    // The master-account alias comes first and the new single-host one second.
    EpUser::AliasInfoSeq_var aliases = service->getAliasesByName("carol");
    ASSERT_EQ(2u, aliases->length());
    EXPECT_EQ(EpUser::qvAS_SINGLE_HOST, aliases[1].scope);

    // The journal records the scope by its enumerator name, while the password and the token stay
    // out of it.
    const NamedArguments asked = argumentsOf("registerAlias").at(0);
    EXPECT_EQ("pc18.example.org", asked.at("host"));
    EXPECT_EQ("qvAS_SINGLE_HOST", asked.at("scope"));
    EXPECT_EQ("carol", argumentsOf("registerUser").at(0).at("name"));
    EXPECT_FALSE(journalMentions("pw-carol"));
    EXPECT_FALSE(journalMentions(token));
}

// Adds a third alias for alice and then removes it by name. Afterwards the login lookup fails and
// she is back to her two aliases.
TEST_F(UserTest, AnAliasRegisteredAndRemovedLeavesTheUserAsItWas)
{
    EpUser::AliasService_var service = aliasService();
    EpUser::AliasInfoSeq added;
    added.length(1);
    added[0] = alias("pc20.example.org", "alice", "UNIX", EpUser::qvAS_OS_TYPE);
    // The password is alice's, the one verifyUserByLogin accepts.
    service->registerAlias(userToken(1001).c_str(), added[0], "s3cret");
    EpUser::UserInfo_var user = service->getUserByLogin(added[0]);
    EXPECT_EQ(1001, user->ID);

    // removeAliases takes the user's name and a sequence of aliases to drop.
    service->removeAliases("alice", added);
    EXPECT_THROW(EpUser::UserInfo_var gone = service->getUserByLogin(added[0]), EpUser::NoKnownAliasException);
    EpUser::AliasInfoSeq_var aliases = service->getAliasesByName("alice");
    // The two fixture aliases remain.
    EXPECT_EQ(2u, aliases->length());
    // Removing what is not there removes nothing.
    EXPECT_THROW(service->removeAliases("alice", added), EpTypes::FailedOperationException);
}

// UserProfile and AliasService both have an operation named removeAliases, and each call must
// reach its own object. Empty replies are injected once each for the profile's two operations.
TEST_F(UserTest, SameNamedOperationsOfProfileAndServiceReachTheirOwnObjects)
{
    EpUser::AliasInfoSeq none;
    control_->injectReply("aliceProfile", "setScope", CORBA::Any(), 1);
    control_->injectReply("aliceProfile", "removeAliases", CORBA::Any(), 1);
    EpUser::UserProfile_var profile = object<EpUser::UserProfile>("aliceProfile");
    // An empty sequence is enough, since only the routing of the calls is checked.
    profile->setScope(none);
    profile->removeAliases(none);
    aliasService()->removeAliases("alice", none);
    EXPECT_EQ(1u, requests("aliceProfile", "setScope"));
    EXPECT_EQ(1u, requests("aliceProfile", "removeAliases"));
    EXPECT_EQ(1u, requests("aliasService", "removeAliases"));
    // The second removeAliases in the journal is the service's, the call that takes a name
    // argument.
    EXPECT_EQ("alice", argumentsOf("removeAliases").at(1).at("name"));
}

// Checks the alias the lookup failed on and the reason built from it. For alice on pc99 the reason
// is "No registered user has the alias alice on pc99."
Check noKnownAlias(const char *host, const char *login, const char *osType)
{
    return is<EpUser::NoKnownAliasException>([=](const EpUser::NoKnownAliasException &e) {
        EXPECT_STREQ(host, e.alias.host.in());
        EXPECT_STREQ(login, e.alias.login.in());
        EXPECT_STREQ(osType, e.alias.osType.in());
        EXPECT_EQ(std::string("No registered user has the alias ") + login + " on " + host + ".", e.reason.in());
    });
}

// The reason text is fixed; host and login name the account that failed.
Check authentication(const char *host, const char *login)
{
    return is<EpUser::AuthenticationException>([=](const EpUser::AuthenticationException &e) {
        EXPECT_STREQ(host, e.host.in());
        EXPECT_STREQ(login, e.login.in());
        EXPECT_STREQ("The account could not be authenticated.", e.reason.in());
    });
}

// User record for registerUser, with ID 0 and no description.
EpUser::UserInfo userRecord(const char *name, const char *host, const char *login)
{
    EpUser::UserInfo user;
    user.ID = 0;
    user.name = name;
    user.masterHost = host;
    user.masterLogin = login;
    return user;
}

// What the servants raise of themselves.
const RaisedCase raised[] = {
    {"KeyOfAnUnknownHost",
     [] { CORBA::String_var k = aliasService()->getKey(identityToken("alice@pc99:UNIX").c_str()); },
     noKnownAlias("pc99", "alice", "UNIX")},
    {"KeyOfAnotherOsType",
     [] { CORBA::String_var k = aliasService()->getKey(identityToken("alice@pc12:Windows").c_str()); },
     noKnownAlias("pc12", "alice", "Windows")},
    {"KeyOfAnUnreadableToken", [] { CORBA::String_var k = aliasService()->getKey("!!!"); },
     reason<EpTypes::FailedOperationException>("The identity token cannot be read.")},
    {"KeyOfAnIdentityWithoutHost",
     [] { CORBA::String_var k = aliasService()->getKey(identityToken("alice:UNIX").c_str()); },
     reason<EpTypes::FailedOperationException>("The identity token cannot be read.")},
    {"KeyOfAnUnsaltedIdentity", [] { CORBA::String_var k = aliasService()->getKey(encode("alice@pc12:UNIX").c_str()); },
     reason<EpTypes::FailedOperationException>("The identity token cannot be read.")},
    {"KeyForAWrongPassword",
     [] {
         // The password is one letter off bob's. The refusal names the account that was checked,
         // south.example.org, and not the identity's host ws3.
         CORBA::String_var k = aliasService()->getKeyForUser(identityToken("bob@ws3:UNIX").c_str(), "south.example.org",
                                                             "bob", "hunter3");
     },
     authentication("south.example.org", "bob")},
    {"KeyForAnAccountThatIsNoAlias",
     [] {
         // carol is not registered in these rows, so her account is no alias. getKeyForUser passes
         // no operating-system type, so the exception's osType must be empty.
         CORBA::String_var k = aliasService()->getKeyForUser(identityToken("carol@pc17:UNIX").c_str(),
                                                             "pc17.example.org", "carol", "pw-carol");
     },
     noKnownAlias("pc17.example.org", "carol", "")},
    {"VerifyAWrongPassword",
     [] { EpUser::UserInfo_var u = aliasService()->verifyUserByLogin("north.example.org", "alice", "S3CRET"); },
     authentication("north.example.org", "alice")},
    {"VerifyAnAccountThatIsNoAlias",
     [] { EpUser::UserInfo_var u = aliasService()->verifyUserByLogin("pc17.example.org", "carol", "pw-carol"); },
     noKnownAlias("pc17.example.org", "carol", "")},
    {"UserOfAnUnknownAlias",
     [] { EpUser::UserInfo_var u = aliasService()->getUserByLogin(alias("pc12.example.org", "alice", "Windows")); },
     noKnownAlias("pc12.example.org", "alice", "Windows")},
    {"UserOfAnUnknownName", [] { EpUser::UserInfo_var u = aliasService()->getUserByName("mallory"); },
     is<EpUser::UnknownUserException>([](const EpUser::UnknownUserException &e) {
         // A lookup by name leaves the exception's host and login empty.
         EXPECT_STREQ("", e.host.in());
         EXPECT_STREQ("", e.login.in());
         EXPECT_STREQ("No registered user is named 'mallory'.", e.reason.in());
     })},
    {"AliasesOfAnUnknownName", [] { EpUser::AliasInfoSeq_var a = aliasService()->getAliasesByName("mallory"); },
     reason<EpUser::UnknownUserException>("No registered user is named 'mallory'.")},
    {"RegisterAUserTwice",
     [] { aliasService()->registerUser(userRecord("alice", "north.example.org", "alice"), "s3cret"); },
     is<EpUser::DuplicateUserException>([](const EpUser::DuplicateUserException &e) {
         // The duplicate carries the user already registered: alice with id 1001.
         expectUser(e.existingUser, 1001, "alice", "north.example.org", "alice");
         EXPECT_STREQ("A user with this name or master account is registered already.", e.reason.in());
     })},
    {"RegisterAUserWithAWrongPassword",
     [] { aliasService()->registerUser(userRecord("carol", "pc17.example.org", "carol"), "guess"); },
     authentication("pc17.example.org", "carol")},
    {"RegisterAUserWithoutName",
     [] { aliasService()->registerUser(userRecord("", "pc17.example.org", "carol"), "pw-carol"); },
     reason<EpTypes::FailedOperationException>("A user needs a name and a master account.")},
    {"RegisterAnAliasTwice",
     [] {
         // alice's pc12 alias exists with single-host scope. The existing alias is reported with
         // its own scope, not the global one this call asks for.
         aliasService()->registerAlias(userToken(1001).c_str(), alias("pc12.example.org", "alice", "UNIX"), "s3cret");
     },
     is<EpUser::DuplicateAliasException>([](const EpUser::DuplicateAliasException &e) {
         EXPECT_STREQ("The alias is registered already.", e.reason.in());
         EXPECT_STREQ("pc12.example.org", e.existingAlias.host.in());
         EXPECT_EQ(EpUser::qvAS_SINGLE_HOST, e.existingAlias.scope);
         EXPECT_STREQ("alice", e.userName.in());
     })},
    {"RegisterAnotherUsersAlias",
     [] {
         // bob's account on south belongs to bob, so the exception names him and the OS-type scope
         // of his alias.
         aliasService()->registerAlias(userToken(1001).c_str(), alias("south.example.org", "bob", "UNIX"), "s3cret");
     },
     is<EpUser::DuplicateAliasException>([](const EpUser::DuplicateAliasException &e) {
         EXPECT_STREQ("bob", e.userName.in());
         EXPECT_EQ(EpUser::qvAS_OS_TYPE, e.existingAlias.scope);
     })},
    {"RegisterAnAliasWithAWrongPassword",
     [] {
         // The password is checked against alice's master account, so the refusal names
         // north.example.org and not the alias's host pc21.
         aliasService()->registerAlias(userToken(1001).c_str(), alias("pc21.example.org", "alice", "UNIX"), "hunter2");
     },
     authentication("north.example.org", "alice")},
    {"RegisterAnAliasWithAnUnreadableToken",
     [] { aliasService()->registerAlias("???", alias("pc21.example.org", "alice", "UNIX"), "s3cret"); },
     reason<EpTypes::FailedOperationException>("The user token cannot be read.")},
    {"RegisterAnIncompleteAlias",
     [] { aliasService()->registerAlias(userToken(1001).c_str(), alias("", "alice", "UNIX"), "s3cret"); },
     reason<EpTypes::FailedOperationException>("An alias needs a host, a login and an operating-system type.")},
    {"RegisterAnAliasOfNoUser",
     [] {
         // 4711 gives a readable token that names no registered user.
         aliasService()->registerAlias(userToken(4711).c_str(), alias("pc21.example.org", "alice", "UNIX"), "s3cret");
     },
     reason<EpTypes::FailedOperationException>("The user token names no registered user.")},
    {"PropertyNotDefined",
     [] { CORBA::Any_var v = served<EpUser::UserProfile>("aliceProfile")->get_property_value("none"); },
     is<CosPropertyService::PropertyNotFound>()},
    {"PropertyWithoutName",
     [] { CORBA::Any_var v = served<EpUser::UserProfile>("aliceProfile")->get_property_value(""); },
     is<CosPropertyService::InvalidPropertyName>()},
};

// Runs the raised rows on the UserTest fixture.
class UserRaisedTest : public UserTest, public testing::WithParamInterface<RaisedCase> {};

TEST_P(UserRaisedTest, ArrivesTypedWithItsMembers)
{
    expectThrown(GetParam().call, GetParam().check);
    // Nothing was registered on the way.
    EpUser::UserInfoSeq_var users = aliasService()->getRegisteredUsers();
    // Every refused call must leave the users and alice's aliases as they were: two users and two
    // aliases.
    EXPECT_EQ(2u, users->length());
    EpUser::AliasInfoSeq_var aliases = aliasService()->getAliasesByName("alice");
    EXPECT_EQ(2u, aliases->length());
}

INSTANTIATE_TEST_SUITE_P(ByTheServant, UserRaisedTest, testing::ValuesIn(raised), caseName<RaisedCase>);

TEST_F(UserTest, TheProfileAnswersItsAttributes)
{
    EpUser::UserProfile_var profile = object<EpUser::UserProfile>("aliceProfile");
    EXPECT_EQ(1001, profile->ID());
    // For this profile, userid and name both read alice.
    EXPECT_STREQ("alice", CORBA::String_var(profile->userid()).in());
    EXPECT_STREQ("alice", CORBA::String_var(profile->name()).in());
    EXPECT_STREQ("north.example.org", CORBA::String_var(profile->masterHost()).in());
    EXPECT_STREQ("alice", CORBA::String_var(profile->masterLogin()).in());
    EpServer::Server_var server = profile->theServer();
    EXPECT_STREQ("UserServer_alice", CORBA::String_var(server->getServiceName()).in());

    // The managers are plain references, narrowed by the client.
    CORBA::Object_var manager = profile->sessionMgr();
    EpSession::SessionManager_var sessions = EpSession::SessionManager::_narrow(manager.in());
    EXPECT_FALSE(CORBA::is_nil(sessions.in()));
    manager = profile->projectSetMgr();
    EpProject::ProjectSetManager_var projectSets = EpProject::ProjectSetManager::_narrow(manager.in());
    EXPECT_FALSE(CORBA::is_nil(projectSets.in()));
    CosNotifyChannelAdmin::EventChannel_var channel = profile->userChannel();
    // The profile has no user channel, and a nil channel comes back as nil.
    EXPECT_TRUE(CORBA::is_nil(channel.in()));

    // The same two aliases the alias service reports for alice, with pc12 second and single-host.
    EpUser::AliasInfoSeq_var aliases = profile->getAliases();
    ASSERT_EQ(2u, aliases->length());
    EXPECT_STREQ("pc12.example.org", aliases[1].host.in());
    EXPECT_EQ(EpUser::qvAS_SINGLE_HOST, aliases[1].scope);

    // Nil managers narrow to nil.
    EpUser::UserProfile_var bob = object<EpUser::UserProfile>("bobProfile");
    // bob's profile holds no managers, and a nil reference narrows to nil.
    manager = bob->sessionMgr();
    EXPECT_TRUE(CORBA::is_nil(manager.in()));
    sessions = EpSession::SessionManager::_narrow(manager.in());
    EXPECT_TRUE(CORBA::is_nil(sessions.in()));
    manager = bob->projectSetMgr();
    EXPECT_TRUE(CORBA::is_nil(manager.in()));
    // bob's profile has no server either.
    server = bob->theServer();
    EXPECT_TRUE(CORBA::is_nil(server.in()));
}

TEST_F(UserTest, TheProfileKeepsWhatIsWritten)
{
    EpUser::UserProfile_var profile = object<EpUser::UserProfile>("aliceProfile");
    EXPECT_STREQ("Geologist", CORBA::String_var(profile->description()).in());
    // Each write is undone before the end: the description goes back to Geologist and activation
    // back to true. The journal still holds the first write.
    profile->description("Senior geologist");
    EXPECT_STREQ("Senior geologist", CORBA::String_var(profile->description()).in());
    profile->description("Geologist");
    EXPECT_EQ("Senior geologist", argumentsOf("_set_description").at(0).at("description"));

    EXPECT_TRUE(profile->dataServerActivation());
    profile->dataServerActivation(false);
    EXPECT_FALSE(profile->dataServerActivation());
    profile->dataServerActivation(true);

    // A property holding a stored password: its value stays out of the
    // journal.
    CORBA::Any value;
    // Inserting a const char* copies the string into the any.
    value <<= "encoded-secret";
    profile->define_property("PROP_DATASTORE_PASSWORD", value);
    CORBA::Any_var stored = profile->get_property_value("PROP_DATASTORE_PASSWORD");
    const char *text = nullptr;
    // Extracting to const char* leaves ownership with the any, so text is valid only while stored
    // lives.
    ASSERT_TRUE(stored.in() >>= text);
    EXPECT_STREQ("encoded-secret", text);
    EXPECT_EQ("PROP_DATASTORE_PASSWORD", argumentsOf("define_property").at(0).at("property"));
    // The property name is journaled; its value is not.
    EXPECT_FALSE(journalMentions("encoded-secret"));
}

// Free functions for the injected table's lambdas, like aliasService above.
EpUser::UserProfile_var alice()
{
    return served<EpUser::UserProfile>("aliceProfile");
}

EpUser::UserProfileRepository_var repository()
{
    return served<EpUser::UserProfileRepository>("userProfileRepository");
}

// Exceptions the servants never raise of themselves, sent as the server
// would: typed where the operation declares them, whatever their place in
// the raises list; UNKNOWN everywhere else.
const ExceptionCase injected[] = {
    {"ProfileAliasesFailed", "aliceProfile", "getAliases",
     holding([] { return EpTypes::FailedOperationException("no aliases"); }),
     [] { EpUser::AliasInfoSeq_var a = alice()->getAliases(); },
     reason<EpTypes::FailedOperationException>("no aliases")},
    {"ProfileSetNameDuplicateUser", "aliceProfile", "setName", holding([] {
         // DuplicateUserException is constructed from the existing user and the reason, in member
         // order.
         return EpUser::DuplicateUserException(userRecord("bob", "south.example.org", "bob"), "the name is taken");
     }),
     [] { alice()->setName("bob"); }, is<EpUser::DuplicateUserException>([](const EpUser::DuplicateUserException &e) {
         EXPECT_STREQ("bob", e.existingUser.name.in());
         EXPECT_STREQ("south.example.org", e.existingUser.masterHost.in());
         EXPECT_STREQ("the name is taken", e.reason.in());
     })},
    {"ProfileSetMasterAccountDuplicateAliasThird", "aliceProfile", "setMasterAccount", holding([] {
         // The constructor order is reason, existing alias, user name, matching the member order
         // in the type-code test below.
         return EpUser::DuplicateAliasException("taken",
                                                alias("south.example.org", "bob", "UNIX", EpUser::qvAS_OS_TYPE), "bob");
     }),
     [] { alice()->setMasterAccount("south.example.org", "bob", "pw", EpUser::qvAS_GLOBAL); },
     is<EpUser::DuplicateAliasException>([](const EpUser::DuplicateAliasException &e) {
         EXPECT_STREQ("taken", e.reason.in());
         EXPECT_STREQ("bob", e.existingAlias.login.in());
         EXPECT_EQ(EpUser::qvAS_OS_TYPE, e.existingAlias.scope);
         EXPECT_STREQ("bob", e.userName.in());
     })},
    {"ProfileSetMasterAccountAuthenticationSecond", "aliceProfile", "setMasterAccount",
     holding([] { return EpUser::AuthenticationException("h", "l", "refused"); }),
     [] { alice()->setMasterAccount("h", "l", "pw", EpUser::qvAS_SINGLE_HOST); },
     is<EpUser::AuthenticationException>([](const EpUser::AuthenticationException &e) {
         // All three constructor arguments must arrive in their own members.
         EXPECT_STREQ("h", e.host.in());
         EXPECT_STREQ("l", e.login.in());
         EXPECT_STREQ("refused", e.reason.in());
     })},
    {"ProfilePreferredHostOfUnknownInstallation", "aliceProfile", "getPreferredServerHost",
     holding([] { return EpUser::DataStoreInstallationNameNotFoundException("oracle9"); }),
     [] { EpServer::ServerHostInfo_var h = alice()->getPreferredServerHost("oracle9"); },
     is<EpUser::DataStoreInstallationNameNotFoundException>(
         [](const EpUser::DataStoreInstallationNameNotFoundException &e) {
             // This exception carries only the installation name.
             EXPECT_STREQ("oracle9", e.dataStoreInstallationName.in());
         })},
    {"ProfileDataServerNotExist", "aliceProfile", "getDataServer",
     holding([] { return EpServer::ServerNotExistException("DataServer_x", "not running"); }),
     [] { EpServer::DataServer_var s = alice()->getDataServer("DataServer_x"); },
     is<EpServer::ServerNotExistException>([](const EpServer::ServerNotExistException &e) {
         EXPECT_STREQ("DataServer_x", e.serviceName.in());
         EXPECT_STREQ("not running", e.reason.in());
     })},
    {"ProfileStartDataServerFailed", "aliceProfile", "startDataServer",
     holding([] { return EpServer::ServerStartException("DataServer_x", "no licence"); }),
     [] {
         // Only the reason of the injected exception is checked.
         EpServer::DataServer_var s = alice()->startDataServer(EpUser::UserProfile::_nil(), EpServer::DataServerInfo(),
                                                               EpServer::ServerHostInfo());
     },
     reason<EpServer::ServerStartException>("no licence")},
    {"ProfileIdDeclaresNothing", "aliceProfile", "_get_ID",
     holding([] { return EpTypes::FailedOperationException("down"); }), [] { alice()->ID(); }, is<CORBA::UNKNOWN>()},
    {"ProfileUnregisterDeclaresNothing", "aliceProfile", "unregisterDataServer",
     holding([] { return EpTypes::FailedOperationException("down"); }),
     [] { alice()->unregisterDataServer(EpServer::DataServer::_nil()); }, is<CORBA::UNKNOWN>()},
    {"ProfileAllDataServersDeclaresNothing", "aliceProfile", "getAllDataServers",
     holding([] { return EpServer::ServerNotExistException("", "none"); }),
     [] { EpServer::DataServerSeq_var s = alice()->getAllDataServers(); }, is<CORBA::UNKNOWN>()},
    {"ProfileSetNameDeclaresNoAlias", "aliceProfile", "setName",
     holding([] { return EpUser::NoKnownAliasException(EpUser::AliasInfo(), "none"); }),
     [] { alice()->setName("alicia"); }, is<CORBA::UNKNOWN>()},
    {"ChangeMasterAccountUnknownUserThird", "aliasService", "changeMasterAccount",
     holding([] { return EpUser::UnknownUserException("h", "l", "who is that?"); }),
     [] { aliasService()->changeMasterAccount("alice", "h", "l", "pw", EpUser::qvAS_GLOBAL); },
     is<EpUser::UnknownUserException>([](const EpUser::UnknownUserException &e) {
         EXPECT_STREQ("h", e.host.in());
         EXPECT_STREQ("l", e.login.in());
         EXPECT_STREQ("who is that?", e.reason.in());
     })},
    {"GetUserByNameDeclaresNoAlias", "aliasService", "getUserByName",
     holding([] { return EpUser::NoKnownAliasException(EpUser::AliasInfo(), "none"); }),
     [] { EpUser::UserInfo_var u = aliasService()->getUserByName("alice"); }, is<CORBA::UNKNOWN>()},
    {"TheServerAttributeDeclaresNothing", "aliasService", "_get_theServer",
     holding([] { return EpTypes::FailedOperationException("down"); }),
     [] { EpServer::Server_var s = aliasService()->theServer(); }, is<CORBA::UNKNOWN>()},
    {"KeyForUserFailedLast", "aliasService", "getKeyForUser",
     holding([] { return EpTypes::FailedOperationException("no user servers"); }),
     [] { CORBA::String_var k = aliasService()->getKeyForUser("t", "h", "l", "p"); },
     reason<EpTypes::FailedOperationException>("no user servers")},
    {"RetrieveFailed", "userProfileRepository", "retrieve",
     holding([] { return EpTypes::FailedOperationException("repository closed"); }),
     [] { EpUser::UserProfile_var p = repository()->retrieve("k"); },
     reason<EpTypes::FailedOperationException>("repository closed")},
    {"RetrieveDeclaresNoAlias", "userProfileRepository", "retrieve",
     holding([] { return EpUser::NoKnownAliasException(EpUser::AliasInfo(), "none"); }),
     [] { EpUser::UserProfile_var p = repository()->retrieve("k"); }, is<CORBA::UNKNOWN>()},
    {"ActiveUserServersFailed", "userProfileRepository", "getActiveUserServerInfo",
     holding([] { return EpTypes::FailedOperationException("repository closed"); }),
     [] { EpUser::UserProfileRepository::UserServerInfoSeq_var s = repository()->getActiveUserServerInfo(); },
     reason<EpTypes::FailedOperationException>("repository closed")},
};

// The same table mechanism as the unit suite, but on the UserTest fixture.
class UserInjectedTest : public ExceptionCaseTest<UserTest> {};

TEST_P(UserInjectedTest, ArrivesAsItsRaisesListSays)
{
    expectArrival();
}

// One test per row of injected, each named by caseName<ExceptionCase>.
INSTANTIATE_TEST_SUITE_P(FromTheServer, UserInjectedTest, testing::ValuesIn(injected), caseName<ExceptionCase>);

// Checks type codes only, so it needs no more than the ORB fixture.
class UserTypeTest : public OrbTest {};

TEST_F(UserTypeTest, NestedTypesNameTheirInterfaceInTheirRepositoryIds)
{
    const std::pair<CORBA::TypeCode_ptr, const char *> cases[] = {
        {EpUser::UserProfile::_tc_ServerStatusType, "UserProfile/ServerStatusType"},
        {EpUser::UserProfile::_tc_ServerStatusInfo, "UserProfile/ServerStatusInfo"},
        {EpUser::UserProfile::_tc_ServerStatus, "UserProfile/ServerStatus"},
        {EpUser::UserProfileRepository::_tc_UserServerInfo, "UserProfileRepository/UserServerInfo"},
        {EpUser::UserProfileRepository::_tc_UserServerInfoSeq, "UserProfileRepository/UserServerInfoSeq"},
        {EpUser::_tc_UserInfo, "UserInfo"},
        {EpUser::_tc_DuplicateUserException, "DuplicateUserException"},
        {EpUser::_tc_AccountScope, "AccountScope"},
        {EpUser::_tc_AuthenticationException, "AuthenticationException"},
        {EpUser::_tc_AliasInfo, "AliasInfo"},
        {EpUser::_tc_AliasInfoSeq, "AliasInfoSeq"},
        {EpUser::_tc_DuplicateAliasException, "DuplicateAliasException"},
        {EpUser::_tc_DataStoreInstallationNameNotFoundException, "DataStoreInstallationNameNotFoundException"},
        {EpUser::_tc_UserProfile, "UserProfile"},
        {EpUser::_tc_NoKnownAliasException, "NoKnownAliasException"},
        {EpUser::_tc_UnknownUserException, "UnknownUserException"},
        {EpUser::_tc_UserInfoSeq, "UserInfoSeq"},
        {EpUser::_tc_AliasService, "AliasService"},
        {EpUser::_tc_UserProfileRepository, "UserProfileRepository"},
    };
    // Example: _tc_ServerStatus, nested in UserProfile, must have the id
    // IDL:qvl.org/EpUser/UserProfile/ServerStatus:1.0.
    for (const auto &entry : cases)
        EXPECT_EQ(std::string("IDL:qvl.org/EpUser/") + entry.second + ":1.0", entry.first->id());
}

TEST_F(UserTypeTest, MembersAndEnumeratorsInOrder)
{
    // Members and enumerators must appear in declaration order. DuplicateAliasException puts
    // reason first, while the other exceptions with a reason end with it.
    const std::pair<CORBA::TypeCode_ptr, Names> cases[] = {
        {EpUser::_tc_UserInfo, {"ID", "name", "description", "masterHost", "masterLogin"}},
        {EpUser::_tc_AliasInfo, {"host", "login", "osType", "scope"}},
        {EpUser::_tc_AccountScope, {"qvAS_SINGLE_HOST", "qvAS_OS_TYPE", "qvAS_GLOBAL"}},
        {EpUser::UserProfile::_tc_ServerStatusType, {"STARTUP_SUCCESS", "STARTUP_FAILURE", "SHUTDOWN"}},
        {EpUser::UserProfile::_tc_ServerStatusInfo, {"dataServer", "errors", "shutdown"}},
        {EpUser::UserProfile::_tc_ServerStatus, {"serviceName", "info"}},
        {EpUser::UserProfileRepository::_tc_UserServerInfo, {"userName", "host", "account"}},
        {EpUser::_tc_DuplicateUserException, {"existingUser", "reason"}},
        {EpUser::_tc_AuthenticationException, {"host", "login", "reason"}},
        {EpUser::_tc_DuplicateAliasException, {"reason", "existingAlias", "userName"}},
        {EpUser::_tc_DataStoreInstallationNameNotFoundException, {"dataStoreInstallationName"}},
        {EpUser::_tc_NoKnownAliasException, {"alias", "reason"}},
        {EpUser::_tc_UnknownUserException, {"host", "login", "reason"}},
    };
    // A mismatch prints both name lists along with the type's id.
    for (const auto &entry : cases)
        EXPECT_EQ(entry.second, memberNames(entry.first)) << entry.first->id();

    // The status union has no default: every label names its member.
    CORBA::TypeCode_ptr info = EpUser::UserProfile::_tc_ServerStatusInfo;
    // CORBA gives −1 as default_index when the union has no default case.
    EXPECT_LT(info->default_index(), 0);
    CORBA::TypeCode_var discriminator = info->discriminator_type();
    // The discriminator is the ServerStatusType enum, whose three enumerators label the three
    // members.
    EXPECT_STREQ("IDL:qvl.org/EpUser/UserProfile/ServerStatusType:1.0", discriminator->id());
}

TEST_F(UserTest, AServerStatusCarriesOnlyTheMemberOfItsLabel)
{
    // Round trip of a status: inserted into an any, passed through viaClipboard and extracted
    // again.
    auto viaTheWire = [&](const EpUser::UserProfile::ServerStatus &status) {
        CORBA::Any inner;
        inner <<= status;
        CORBA::Any_var received = viaClipboard(inner);
        const EpUser::UserProfile::ServerStatus *back = nullptr;
        EXPECT_TRUE(received.in() >>= back);
        // The extracted pointer is owned by received, so a copy is returned before it goes. A
        // failed extraction yields a default status, so the ASSERTs below fail instead of
        // dereferencing null.
        return back ? *back : EpUser::UserProfile::ServerStatus();
    };

    EpUser::UserProfile::ServerStatus status;
    status.serviceName = "DataServer_north";
    DosTypes::StringSeq errors;
    errors.length(2);
    errors[0] = "no licence";
    errors[1] = "disk full";
    // Setting a branch through its modifier also sets the discriminator, here STARTUP_FAILURE.
    status.info.errors(errors);
    EpUser::UserProfile::ServerStatus back = viaTheWire(status);
    EXPECT_STREQ("DataServer_north", back.serviceName.in());
    ASSERT_EQ(EpUser::UserProfile::STARTUP_FAILURE, back.info._d());
    ASSERT_EQ(2u, back.info.errors().length());
    EXPECT_STREQ("disk full", back.info.errors()[1].in());

    // The same status is reused: setting shutdown switches the label to SHUTDOWN and drops the
    // errors.
    status.info.shutdown(3);
    back = viaTheWire(status);
    ASSERT_EQ(EpUser::UserProfile::SHUTDOWN, back.info._d());
    EXPECT_EQ(3, back.info.shutdown());

    // A nil data server still selects STARTUP_SUCCESS and arrives as nil.
    status.info.dataServer(EpServer::DataServer::_nil());
    back = viaTheWire(status);
    ASSERT_EQ(EpUser::UserProfile::STARTUP_SUCCESS, back.info._d());
    EXPECT_TRUE(CORBA::is_nil(back.info.dataServer()));
}

} // namespace user_test
} // namespace
} // namespace qvl_idl_test
