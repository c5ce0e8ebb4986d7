// Kind "AliasService": an EpUser::AliasService.
//   theServer: the object answering the attribute (nil if missing)
//   tokenAlphabet, keyAddend: how identity texts are coded (see
//     UserIdentityToken.h)
//   accounts: [ { "host", "login", "password" } ], the operating-system
//     accounts whose passwords the service can check
//   users: [ { "ID", "name", "description", "masterHost", "masterLogin",
//              "aliases": [ { "host", "login", "osType", "scope" } ] } ],
//     where a scope is "qvAS_SINGLE_HOST", "qvAS_OS_TYPE" or "qvAS_GLOBAL"
//
// An alias is found by its host, login and operating-system type, compared
// exactly; an identity token carries only the host's first label, so
// getKey compares that label. registerUser gives the new user the next
// free ID and its master account as a "UNIX" alias of global scope;
// removeUser and removeAliases take the user's name.
// Passwords and tokens never reach the journal.
#include "ServantSupport.h"
#include "UserFixture.h"
#include "UserIdentityToken.h"

#include <EpUserDefaults.hh>

#include <algorithm>
#include <limits>
#include <mutex>
#include <set>

namespace qvl_testbed {
namespace {

struct User {
    CORBA::Long id = 0;
    std::string name;
    std::string description;
    std::string masterHost;
    std::string masterLogin;
    std::vector<Alias> aliases;

    EpUser::UserInfo idl() const
    {
        EpUser::UserInfo result;
        result.ID = id;
        result.name = name.c_str();
        result.description = description.c_str();
        result.masterHost = masterHost.c_str();
        result.masterLogin = masterLogin.c_str();
        return result;
    }
};

struct Account {
    std::string host;
    std::string login;
    std::string password;
};

std::string firstLabel(const std::string &host)
{
    return host.substr(0, host.find('.'));
}

EpUser::AliasInfo aliasInfo(const std::string &host, const std::string &login, const std::string &osType)
{
    return Alias{host, login, osType, EpUser::qvAS_GLOBAL}.idl();
}

const Fields<Account> accountFields = {
    field("host", &Account::host).required("every account needs a 'host' and a 'login'"),
    field("login", &Account::login).required("every account needs a 'host' and a 'login'"),
    field("password", &Account::password),
};

const Fields<User> userFields = {
    integer("ID", &User::id, 1, std::numeric_limits<CORBA::Long>::max()),
    field("name", &User::name),
    field("description", &User::description),
    field("masterHost", &User::masterHost),
    field("masterLogin", &User::masterLogin),
    aliases(&User::aliases),
};

struct AliasServiceValues {
    std::string theServer;
    std::vector<Account> accounts;
    std::vector<User> users;
};

const Fields<AliasServiceValues> aliasServiceFields = {
    objectName("theServer", &AliasServiceValues::theServer),
    records("accounts", &AliasServiceValues::accounts, "every entry of 'accounts' must be a JSON object",
            accountFields),
    records("users", &AliasServiceValues::users, "every entry of 'users' must be a JSON object", userFields),
};

class AliasService : public qvl_defaults::EpUser_AliasService {
public:
    // Reads the entry's fields once through aliasServiceFields and hands them to the second
    // constructor, so the parsed values exist before any member is initialised.
    AliasService(const nlohmann::json &entry, FixtureContext &context)
        : AliasService(entry, context, readFields(entry, context, aliasServiceFields))
    {
    }

    // Users are checked in fixture order. An ID or name is unique when its set insert succeeds.
    // The || stops at the first failed test, so a user with a repeated ID never adds its name. The
    // alias check runs against users already pushed, that is, earlier entries only.
    AliasService(const nlohmann::json &entry, FixtureContext &context, AliasServiceValues values)
        : testbed_(context.testbed()), theServer_(std::move(values.theServer)), token_(entry, context),
          accounts_(std::move(values.accounts))
    {
        std::set<CORBA::Long> ids;
        std::set<std::string> names;
        for (User &user : values.users) {
            if (!ids.insert(user.id).second || user.name.empty() || !names.insert(user.name).second)
                context.fail(entry, "every user needs an 'ID' and a 'name' of its own");
            for (const Alias &alias : user.aliases) {
                // owner compares host, login and osType exactly, so the same host and login under
                // another operating-system type is not a clash.
                if (owner(alias) != nullptr)
                    context.fail(entry, "an alias belongs to two users");
            }
            // The user is pushed only after its own checks, so later users are checked against it.
            users_.push_back(std::move(user));
        }
    }

    EpServer::Server_ptr theServer() override { return served<EpServer::Server>(testbed_, theServer_); }

    // owner needs an exact osType match here, unlike verifyUserByLogin.
    EpUser::UserInfo *getUserByLogin(const EpUser::AliasInfo &alias) override
    {
        noteAlias(alias);
        std::lock_guard<std::mutex> lock(mutex_);
        return new EpUser::UserInfo(ownerOf(alias).idl());
    }

    EpUser::UserInfo *getUserByName(const char *userName) override
    {
        note("name", userName);
        std::lock_guard<std::mutex> lock(mutex_);
        return new EpUser::UserInfo(named(userName).idl());
    }

    EpUser::UserInfo *verifyUserByLogin(const char *host, const char *login, const char *password) override
    {
        note("host", host);
        note("login", login);
        // The password is checked before the lock. authenticate reads only accounts_, which
        // nothing changes after construction.
        authenticate(host, login, password);
        std::lock_guard<std::mutex> lock(mutex_);
        // A null osType accepts any operating-system type; the first user in users_ order with
        // that host and login wins.
        const User *user = owner(host, login, nullptr);
        if (!user)
            throw unknownAlias(aliasInfo(host, login, ""));
        return new EpUser::UserInfo(user->idl());
    }

    // The _var owns the sequence until _retn, so it is freed if copying throws. Users come in
    // fixture order, then in registration order.
    EpUser::UserInfoSeq *getRegisteredUsers() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        EpUser::UserInfoSeq_var result = new EpUser::UserInfoSeq;
        result->length(static_cast<CORBA::ULong>(users_.size()));
        for (CORBA::ULong i = 0; i < result->length(); ++i)
            result[i] = users_[i].idl();
        return result._retn();
    }

    // Order matters. The alias fields are checked first, then the token is decoded. Under the lock
    // the token's user is found, its master account must accept the password, and only then is the
    // alias checked for duplicates.
    void registerAlias(const char *token, const EpUser::AliasInfo &alias, const char *password) override
    {
        noteAlias(alias);
        note("scope", scopeName(alias.scope));
        if (!*alias.host.in() || !*alias.login.in() || !*alias.osType.in())
            throw EpTypes::FailedOperationException("An alias needs a host, a login and an operating-system type.");
        CORBA::Long id = 0;
        if (!token_.idOfUserToken(token, id))
            throw EpTypes::FailedOperationException("The user token cannot be read.");
        std::lock_guard<std::mutex> lock(mutex_);
        User *user = withId(id);
        if (!user)
            throw EpTypes::FailedOperationException("The user token names no registered user.");
        // The password checked belongs to the token user's master account, not to the alias being
        // added.
        authenticate(user->masterHost, user->masterLogin, password);
        // A clash needs host, login and osType all equal. An alias the same user already has also
        // raises DuplicateAliasException, carrying that user's own name.
        if (const User *other = owner(alias.host.in(), alias.login.in(), alias.osType.in())) {
            // The dereference cannot be null: owner has just found this alias with the same
            // arguments.
            const Alias &taken = *findAlias(*other, alias.host.in(), alias.login.in(), alias.osType.in());
            throw EpUser::DuplicateAliasException("The alias is registered already.", taken.idl(), other->name.c_str());
        }
        // The scope is stored exactly as the caller sent it.
        user->aliases.push_back(Alias{alias.host.in(), alias.login.in(), alias.osType.in(), alias.scope});
    }

    // The checks run in a fixed order: non-empty fields, the master account's password, a clash of
    // name or master account with any user, and a clash of the master account with an existing
    // UNIX alias. The new user is added only after all of them pass.
    void registerUser(const EpUser::UserInfo &record, const char *password) override
    {
        note("name", record.name.in());
        note("masterHost", record.masterHost.in());
        note("masterLogin", record.masterLogin.in());
        if (!*record.name.in() || !*record.masterHost.in() || !*record.masterLogin.in())
            throw EpTypes::FailedOperationException("A user needs a name and a master account.");
        authenticate(record.masterHost.in(), record.masterLogin.in(), password);
        std::lock_guard<std::mutex> lock(mutex_);
        for (const User &user : users_) {
            if (user.name == record.name.in() ||
                (user.masterHost == record.masterHost.in() && user.masterLogin == record.masterLogin.in()))
                throw EpUser::DuplicateUserException(user.idl(),
                                                     "A user with this name or master account is registered already.");
        }
        const Alias master{record.masterHost.in(), record.masterLogin.in(), "UNIX", EpUser::qvAS_GLOBAL};
        // Only an alias with osType "UNIX" blocks here; the same host and login under another type
        // does not.
        if (const User *other = owner(master)) {
            throw EpUser::DuplicateUserException(other->idl(), "The master account is an alias of a registered user.");
        }
        User user;
        // The new ID is one more than the highest ID in use, for example IDs 3 and 7 give 8, and
        // an empty list gives 1. IDs below the highest are not reused after a removal.
        for (const User &known : users_)
            user.id = std::max(user.id, known.id);
        // Incrementing the largest CORBA::Long would overflow, so that case is refused before the
        // ++.
        if (user.id == std::numeric_limits<CORBA::Long>::max())
            throw EpTypes::FailedOperationException("No user ID is left.");
        ++user.id;
        user.name = record.name.in();
        user.description = record.description.in();
        user.masterHost = record.masterHost.in();
        user.masterLogin = record.masterLogin.in();
        // The master account becomes the user's first alias, so aliasesOf lists it first until it
        // is removed.
        user.aliases.push_back(master);
        users_.push_back(std::move(user));
    }

    EpUser::AliasInfoSeq *getAliasesByName(const char *userName) override
    {
        note("name", userName);
        std::lock_guard<std::mutex> lock(mutex_);
        return aliasesOf(named(userName));
    }

    EpUser::AliasInfoSeq *getAliasesByLogin(const EpUser::AliasInfo &alias) override
    {
        noteAlias(alias);
        std::lock_guard<std::mutex> lock(mutex_);
        return aliasesOf(ownerOf(alias));
    }

    // The string names the user in both.
    void removeUser(const char *userName) override
    {
        note("name", userName);
        std::lock_guard<std::mutex> lock(mutex_);
        // indexOf throws for an unknown name, so erase never receives end().
        users_.erase(users_.begin() + static_cast<std::ptrdiff_t>(indexOf(userName)));
    }

    // All or nothing: an alias the user does not have removes none.
    void removeAliases(const char *userName, const EpUser::AliasInfoSeq &aliases) override
    {
        note("name", userName);
        note("count", std::to_string(aliases.length()));
        std::lock_guard<std::mutex> lock(mutex_);
        // The reference stays valid while the lock is held, because nothing else changes users_
        // here.
        User &user = users_[indexOf(userName)];
        // The removals run on a copy, and the user's aliases are replaced only at the end. A
        // failure part way leaves them unchanged.
        std::vector<Alias> kept = user.aliases;
        for (CORBA::ULong i = 0; i < aliases.length(); ++i) {
            // Matching ignores scope. Each requested entry removes one match, so naming an alias
            // twice that the user has once fails on the second entry, and nothing is removed.
            auto found = std::find_if(kept.begin(), kept.end(), [&](const Alias &alias) {
                return alias.host == aliases[i].host.in() && alias.login == aliases[i].login.in() &&
                       alias.osType == aliases[i].osType.in();
            });
            if (found == kept.end())
                throw EpTypes::FailedOperationException(("The user " + user.name + " has no alias " +
                                                         aliases[i].login.in() + " on " + aliases[i].host.in() + ".")
                                                            .c_str());
            kept.erase(found);
        }
        user.aliases = std::move(kept);
    }

    char *getKey(const char *token) override
    {
        // The token is decoded before the lock is taken, and a bad token throws
        // FailedOperationException.
        const Identity identity = readIdentity(token);
        std::lock_guard<std::mutex> lock(mutex_);
        for (const User &user : users_) {
            for (const Alias &alias : user.aliases) {
                // The token's host is only a first label, so it is compared with firstLabel of the
                // stored host. For example, a stored "alpha.beta" matches a token host "alpha". A
                // token host containing a dot can never match.
                if (alias.login == identity.login && alias.osType == identity.osType &&
                    firstLabel(alias.host) == identity.host)
                    return reply(identity, user);
            }
        }
        throw unknownAlias(aliasInfo(identity.host, identity.login, identity.osType));
    }

    char *getKeyForUser(const char *token, const char *host, const char *login, const char *password) override
    {
        note("host", host);
        note("login", login);
        // The account's password is checked before the token is read. The token's identity is not
        // compared with host and login.
        authenticate(host, login, password);
        const Identity identity = readIdentity(token);
        std::lock_guard<std::mutex> lock(mutex_);
        // The user is found by host and login with any operating-system type, and the reply pairs
        // the token's identity text with that user's ID.
        const User *user = owner(host, login, nullptr);
        if (!user)
            throw unknownAlias(aliasInfo(host, login, ""));
        return reply(identity, *user);
    }

private:
    struct Identity {
        std::string text; // "login@host:osType"
        std::string login;
        std::string host;
        std::string osType;
    };

    static void noteAlias(const EpUser::AliasInfo &alias)
    {
        note("host", alias.host.in());
        note("login", alias.login.in());
        note("osType", alias.osType.in());
    }

    static EpUser::NoKnownAliasException unknownAlias(const EpUser::AliasInfo &alias)
    {
        return EpUser::NoKnownAliasException(alias, ("No registered user has the alias " +
                                                     std::string(alias.login.in()) + " on " + alias.host.in() + ".")
                                                        .c_str());
    }

    // The identity a token carries; it goes to the journal, the token
    // itself does not.
    Identity readIdentity(const char *token) const
    {
        std::string salted;
        Identity identity;
        // decode and unsalt run in that order. The && skips unsalt when decode fails, leaving the
        // text empty, and the test below then rejects it.
        const bool readable = token_.decode(token, salted) && UserIdentityToken::unsalt(salted, identity.text);
        // The login runs up to the first '@' and the osType starts after the last ':'. For
        // example, "ops@alpha:UNIX" gives at 3 and colon 9, so the login is "ops", the host is
        // substr(4, 5), "alpha", and the osType is "UNIX".
        const std::size_t at = identity.text.find('@');
        const std::size_t colon = identity.text.rfind(':');
        // The test rejects an empty login (at 0), an empty host or a ':' before the '@' (colon <
        // at + 2), and an empty osType (a ':' at the end).
        if (!readable || at == std::string::npos || colon == std::string::npos || at == 0 || colon < at + 2 ||
            colon + 1 == identity.text.size())
            throw EpTypes::FailedOperationException("The identity token cannot be read.");
        identity.login = identity.text.substr(0, at);
        identity.host = identity.text.substr(at + 1, colon - at - 1);
        identity.osType = identity.text.substr(colon + 1);
        // Only the parsed identity text is journalled, and only after it has parsed.
        note("identity", identity.text);
        return identity;
    }

    char *reply(const Identity &identity, const User &user) const
    {
        // The reply text is the identity followed by "|" and the user's ID, for example
        // "ops@alpha:UNIX|8", then salted and encoded. The caller owns the string_dup copy.
        const std::string text = identity.text + "|" + std::to_string(user.id);
        return CORBA::string_dup(token_.encode(UserIdentityToken::salt(text)).c_str());
    }

    // Checks an account's password; never says which part was wrong.
    void authenticate(const std::string &host, const std::string &login, const char *password) const
    {
        // A login succeeds only when host, login and password all match one account exactly. An
        // unknown account and a wrong password throw the same exception.
        for (const Account &account : accounts_) {
            if (account.host == host && account.login == login && account.password == password)
                return;
        }
        throw EpUser::AuthenticationException(host.c_str(), login.c_str(), "The account could not be authenticated.");
    }

    // A null osType matches any operating-system type. The first matching alias in stored order is
    // returned.
    static const Alias *findAlias(const User &user, const std::string &host, const std::string &login,
                                  const char *osType)
    {
        for (const Alias &alias : user.aliases) {
            if (alias.host == host && alias.login == login && (!osType || alias.osType == osType))
                return &alias;
        }
        return nullptr;
    }

    // The user an alias belongs to; any operating-system type for a null one.
    const User *owner(const std::string &host, const std::string &login, const char *osType) const
    {
        // Users are searched in users_ order, and the first owner found is returned.
        for (const User &user : users_) {
            if (findAlias(user, host, login, osType))
                return &user;
        }
        return nullptr;
    }

    const User *owner(const Alias &alias) const { return owner(alias.host, alias.login, alias.osType.c_str()); }

    // Under the lock: the user the alias belongs to, or NoKnownAliasException.
    const User &ownerOf(const EpUser::AliasInfo &alias) const
    {
        const User *user = owner(alias.host.in(), alias.login.in(), alias.osType.in());
        if (!user)
            throw unknownAlias(alias);
        return *user;
    }

    // This returns a mutable pointer so registerAlias can append to the user's aliases; the caller
    // must hold the lock.
    User *withId(CORBA::Long id)
    {
        for (User &user : users_) {
            if (user.id == id)
                return &user;
        }
        return nullptr;
    }

    // UnknownUserException gets empty host and login texts, since the lookup is by name alone.
    const User &named(const char *userName) const
    {
        for (const User &user : users_) {
            if (user.name == userName)
                return user;
        }
        throw EpUser::UnknownUserException("", "",
                                           ("No registered user is named '" + std::string(userName) + "'.").c_str());
    }

    // For operations whose only declared failure is FailedOperationException.
    std::size_t indexOf(const char *userName) const
    {
        for (std::size_t i = 0; i < users_.size(); ++i) {
            if (users_[i].name == userName)
                return i;
        }
        throw EpTypes::FailedOperationException(
            ("No registered user is named '" + std::string(userName) + "'.").c_str());
    }

    // Aliases are copied in stored order, scope included. The _var frees the sequence if a copy
    // throws.
    static EpUser::AliasInfoSeq *aliasesOf(const User &user)
    {
        EpUser::AliasInfoSeq_var result = new EpUser::AliasInfoSeq;
        result->length(static_cast<CORBA::ULong>(user.aliases.size()));
        for (CORBA::ULong i = 0; i < result->length(); ++i)
            result[i] = user.aliases[i].idl();
        return result._retn();
    }

    Testbed &testbed_;
    const std::string theServer_;
    // Encodes and decodes the identity and user tokens, built from the same fixture entry.
    const UserIdentityToken token_;
    // Only authenticate reads this, and nothing changes it after construction, so it is used
    // without the lock.
    std::vector<Account> accounts_;

    // Guards users_. Every operation that reads or changes users_ takes it after its journal notes
    // and password checks.
    mutable std::mutex mutex_;
    std::vector<User> users_;
};

// Registration runs during static initialisation; keeping the result in a constant makes the call
// happen.
const bool aliasServiceServantRegistered = registerKind<AliasService>("AliasService");

} // namespace
} // namespace qvl_testbed
