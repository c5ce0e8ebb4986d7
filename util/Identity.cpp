/*
 * Works out who the local account is to the user services and fetches that user's profile. The
 * login name, short host name and system type form an identity text; it is salted with random
 * hexadecimal digits and encoded six bits per symbol to make the token the alias service gets, and
 * the service's encoded reply is decoded, unsalted, checked against the same text and turned into
 * the profile key. getUserProfile keeps one profile reference in a static cache and probes it
 * before reuse, while isUserServerRunning reads the cache without changing it. setProjectPassword
 * merges encoded project passwords into one property, and getLogDir finds or creates a private
 * directory under the home directory.
 */
#include "util/Identity.h"

#include "foundation/cppUtil/Environment.h"
#include "foundation/Orb.h"
#include "util/ServiceLookup.h"

#include <qvl/qvl_Debug.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <random>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace qvl_util {

namespace {

// The alphabet and the addend are the system's own, the same in the
// framework's alias service and in every stored project password.
const char kAlphabet[] = "DE37r6ljBhT4JpVeMAcuzskoX-WyHwGL5Q9YaCmKZS1dOgiUt0n8bPF2NIx_qvRf";
// Added in unsigned 32-bit arithmetic, so it wraps: a reply number of -1 gives 11110.
constexpr std::uint32_t kKeyAddend = 11111;

const char *const kPasswordProperty = "PROP_DATASTORE_PASSWORD";
const char *const kNoUserServer =
    "Cannot connect to your Quorvel user server, Make sure your Quorvel user server is running.";

const qvl_Debug &debug()
{
    static const qvl_Debug channel("qvl_util::Identity", true);
    return channel;
}

ReferenceCache<EpUser::UserProfile> &profileCache()
{
    // Allocated once and never deleted, so no destructor runs on it at process exit.
    static auto *cache = new ReferenceCache<EpUser::UserProfile>;
    return *cache;
}

std::string hexOf(std::uint32_t value)
{
    char text[16];
    // 32 bits give at most eight hex digits, so the buffer always holds the text and its
    // terminator.
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
    return text;
}

// The number the C runtime's "%d" would read from `text` (blanks, a sign,
// then digits; 0 when there are none); false when it lies outside 32 bits.
bool readDecimal(const std::string &text, std::int32_t &value)
{
    errno = 0;
    char *end = nullptr;
    // end is never checked, so text after the digits is ignored: "12x" reads as 12.
    const long long read = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || read < INT32_MIN || read > INT32_MAX)
        return false;
    value = static_cast<std::int32_t>(read);
    return true;
}

struct passwd *accountEntry(struct passwd &entry, std::vector<char> &buffer)
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when the system sets no limit; 16384 bytes are used then.
    buffer.resize(size > 0 ? static_cast<std::size_t>(size) : 16384);
    for (;;) {
        struct passwd *found = nullptr;
        const int error = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found);
        // A buffer that is too small is doubled and the call repeated, up to 1 MiB; any other
        // error, or no entry for the effective user, gives null.
        if (error == ERANGE && buffer.size() < (1U << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        return error == 0 ? found : nullptr;
    }
}

std::string loginName()
{
    struct passwd entry;
    std::vector<char> buffer;
    const struct passwd *found = accountEntry(entry, buffer);
    return found != nullptr && found->pw_name != nullptr ? found->pw_name : "";
}

std::string homeDirectory()
{
    qvl_cppUtil::String home;
    // HOME is used when safeGetenv answers nonzero with a non-empty value; otherwise the home
    // directory of the effective user's account entry.
    if (qvl_cppUtil::safeGetenv(home, "HOME") != 0 && home.length() != 0)
        return home.value();
    struct passwd entry;
    std::vector<char> buffer;
    const struct passwd *found = accountEntry(entry, buffer);
    return found != nullptr && found->pw_dir != nullptr ? found->pw_dir : "";
}

// The profile key the alias service's answer to `token` leads to, and the
// repository to ask with it; what could not be had stays empty or nil.
struct ProfileRoad {
    // Stays nil when getUserProfileRepository throws.
    EpUser::UserProfileRepository_var repository;
    // Stays empty when an alias step throws; empty as well when the reply fails
    // checkIdentityReply.
    std::string key;
};

EpUser::UserProfile_ptr retrieveProfile(const ProfileRoad &road)
{
    if (CORBA::is_nil(road.repository.in()))
        return EpUser::UserProfile::_nil();
    try {
        return road.repository->retrieve(road.key.c_str());
    } catch (...) {
        // No profile for this key on a server that answers, or no server:
        // either way the caller reports the user server as unreachable.
        return EpUser::UserProfile::_nil();
    }
}

// Asks the alias service for the local account's key.
void findProfileKey(ProfileRoad &road)
{
    // Fetched first, so a failure in the alias steps below still leaves the repository for
    // retrieveProfile.
    road.repository = getUserProfileRepository();
    const std::string token = makeIdentityToken();
    EpUser::AliasService_var aliases = getAliasService();
    CORBA::String_var reply = aliases->getKey(token.c_str());
    road.key = checkIdentityReply(reply.in());
}

EpTypes::FailedOperationException failure(const char *reason)
{
    return EpTypes::FailedOperationException(reason);
}

} // namespace

int symbolValue(char symbol)
{
    // '\0' is excluded because strchr would match the alphabet's terminator and give its length,
    // one past the last symbol.
    const char *found = symbol != '\0' ? std::strchr(kAlphabet, symbol) : nullptr;
    return found != nullptr ? static_cast<int>(found - kAlphabet) : 0;
}

std::string encodeText(const std::string &bytes)
{
    std::string symbols;
    symbols.reserve((bytes.size() * 4 + 2) / 3);
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        // A group of n bytes, 1 to 3, gives n + 1 symbols taken from the top of a 24-bit word
        // padded with zero bytes: "ab" gives three symbols, four bytes give six.
        const std::size_t group = std::min<std::size_t>(3, bytes.size() - at);
        std::uint32_t bits = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            bits <<= 8;
            if (i < group)
                bits |= static_cast<unsigned char>(bytes[at + i]);
        }
        for (std::size_t i = 0; i <= group; ++i)
            symbols += kAlphabet[(bits >> (18 - 6 * i)) & 0x3f];
    }
    return symbols;
}

std::string decodeText(const std::string &symbols)
{
    std::string bytes;
    bytes.reserve(symbols.size() * 3 / 4 + 1);
    for (std::size_t at = 0; at < symbols.size(); at += 4) {
        // Missing symbols count as zero bits: a group of four symbols gives three bytes, three
        // give two, two give one.
        const std::size_t group = std::min<std::size_t>(4, symbols.size() - at);
        std::uint32_t bits = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            bits <<= 6;
            if (i < group)
                bits |= static_cast<std::uint32_t>(symbolValue(symbols[at + i]));
        }
        // A group of one symbol still gives one byte: its six bits, shifted.
        const std::size_t produced = group == 1 ? 1 : group - 1;
        for (std::size_t i = 0; i < produced; ++i)
            bytes += static_cast<char>((bits >> (16 - 8 * i)) & 0xff);
    }
    return bytes;
}

std::string saltAndEncode(const std::string &text)
{
    static const char hexDigits[] = "0123456789abcdef";
    // A generator of our own: the application's rand() state is left alone.
    std::random_device source;
    std::string salted;
    salted.reserve(text.size() * 2);
    unsigned pool = 0;
    int left = 0;
    for (char c : text) {
        if (left == 0) {
            // Eight four-bit digits are taken from each draw, so one draw salts eight characters;
            // "ab" becomes "a", a digit, "b", a digit before encoding.
            pool = source();
            left = 8;
        }
        salted += c;
        salted += hexDigits[pool & 0xf];
        pool >>= 4;
        --left;
    }
    return encodeText(salted);
}

bool decodeGuarded(const std::string &text, long guard, std::string &decoded)
{
    // Any other guard leaves decoded unchanged and reports false.
    if (guard != kProjectPasswordGuard)
        return false;
    decoded = decodeText(text);
    return true;
}

IdentityParts getIdentityParts()
{
    IdentityParts parts;
    parts.login = loginName();
    const std::string host = getHostName();
    // find answers npos when there is no dot, and substr then keeps the whole name: "alpha.lab"
    // gives "alpha", "alpha" stays "alpha".
    parts.host = host.substr(0, host.find('.'));
    parts.osType = "UNIX";
    return parts;
}

std::string identityText(const IdentityParts &parts)
{
    return parts.login + "@" + parts.host + ":" + parts.osType;
}

std::string makeIdentityToken()
{
    return saltAndEncode(identityText(getIdentityParts()));
}

std::string checkIdentityReply(const std::string &reply)
{
    const std::string salted = decodeText(reply);
    std::string text;
    text.reserve(salted.size() / 2 + 1);
    // Even positions hold the original characters; the odd ones are the salt digits that follow
    // each.
    for (std::size_t at = 0; at < salted.size(); at += 2)
        text += salted[at];

    const std::string expected = identityText(getIdentityParts()) + "|";
    // At least one character must follow the "|", so a reply with only the prefix gives the empty
    // key.
    if (text.size() <= expected.size() || text.compare(0, expected.size(), expected) != 0)
        return std::string();
    std::int32_t number = 0;
    if (!readDecimal(text.substr(expected.size()), number))
        return std::string();
    // For "jo@alpha:UNIX|5" the number is 5; 5 + 11111 = 11116, hex "2b6c", which is encoded
    // without salt.
    return encodeText(hexOf(static_cast<std::uint32_t>(number) + kKeyAddend));
}

std::string makeUserIdToken(CORBA::Long id)
{
    // Salted, unlike the profile key, so the same ID gives a different token on each call.
    return saltAndEncode(hexOf(static_cast<std::uint32_t>(id) + kKeyAddend));
}

std::string getHostName()
{
    long size = sysconf(_SC_HOST_NAME_MAX);
    // One byte beyond the limit, all zero, and gethostname is given one byte less, so a terminator
    // remains even when the name is cut.
    std::vector<char> name(static_cast<std::size_t>(size > 0 ? size : 255) + 1, '\0');
    if (gethostname(name.data(), name.size() - 1) != 0)
        return std::string();
    return name.data();
}

void getLocalIdentity(EpUser::AliasInfo &identity)
{
    const std::string host = getHostName();
    const std::string login = loginName();
    if (host.empty() || login.empty())
        throw failure("Could not obtain host name or user name from the environment.");
    // Unlike getIdentityParts, this keeps the whole host name.
    identity.host = host.c_str();
    identity.login = login.c_str();
    identity.osType = "UNIX";
    identity.scope = EpUser::qvAS_GLOBAL;
}

EpUser::UserProfile_ptr getUserProfile()
{
    ReferenceCache<EpUser::UserProfile> &cache = profileCache();
    // The probe below reads the cached profile's ID; when that call throws the entry is dropped
    // and looked up again.
    EpUser::UserProfile_var profile = cache.get();
    if (!CORBA::is_nil(profile.in())) {
        try {
            profile->ID();
        } catch (...) {
            cache.drop(profile.in());
            profile = EpUser::UserProfile::_nil();
            debug().print("The cached user profile did not answer; looking it up again.\n");
        }
    }
    if (CORBA::is_nil(profile.in())) {
        ProfileRoad road;
        try {
            findProfileKey(road);
        } catch (const EpTypes::FailedOperationException &) {
            throw;
        } catch (const EpUser::NoKnownAliasException &) {
            throw failure("Could not obtain user information:  Make sure an alias is registered for this account.");
        } catch (...) {
            // Go on with what was had: the repository answers nil for an
            // empty key, and the user-server text below follows.
        }
        // Only a profile that came back is cached, so a failed lookup is tried again on the next
        // call.
        profile = retrieveProfile(road);
        if (!CORBA::is_nil(profile.in()))
            cache.set(profile.in());
    }
    if (CORBA::is_nil(profile.in()))
        throw failure(kNoUserServer);
    // _retn hands the reference to the caller without releasing it here.
    return profile._retn();
}

void forgetUserProfile()
{
    profileCache().clear();
}

bool isUserServerRunning()
{
    try {
        // The outer try turns any failure, including one from the cache, into false.
        EpUser::UserProfile_var cached = profileCache().get();
        if (!CORBA::is_nil(cached.in())) {
            try {
                cached->ID();
                return true;
            } catch (...) {
                // Not dropped here: this question changes nothing.
            }
        }
        ProfileRoad road;
        try {
            findProfileKey(road);
        } catch (...) {
        }
        // The same lookup as getUserProfile, but the profile is released when profile leaves
        // scope, never cached.
        EpUser::UserProfile_var profile = retrieveProfile(road);
        return !CORBA::is_nil(profile.in());
    } catch (...) {
        return false;
    }
}

EpUser::UserProfile_ptr getUserProfileFor(const char *host, const char *login, const char *password)
{
    EpUser::UserProfile_var profile;
    try {
        EpUser::UserProfileRepository_var repository = getUserProfileRepository();
        const std::string token = makeIdentityToken();
        EpUser::AliasService_var aliases = getAliasService();
        // Null arguments are sent as empty strings.
        CORBA::String_var reply = aliases->getKeyForUser(token.c_str(), host != nullptr ? host : "",
                                                         login != nullptr ? login : "",
                                                         password != nullptr ? password : "");
        const std::string key = checkIdentityReply(reply.in());
        // A nil repository leaves profile nil and leads to the user-server text.
        if (!CORBA::is_nil(repository.in()))
            profile = repository->retrieve(key.c_str());
    } catch (const EpUser::NoKnownAliasException &) {
        throw failure("Could not obtain user information: Make sure an alias is registered for this account");
    } catch (...) {
        // Refused, unreachable or unknown: no profile, reported below.
    }
    if (CORBA::is_nil(profile.in()))
        throw failure(kNoUserServer);
    return profile._retn();
}

void registerAlias(EpUser::AccountScope scope, const char *masterHost, const char *masterLogin, const char *password)
{
    // Outside the try, so a failure here reaches the caller as it is, not turned into the texts
    // below.
    EpUser::AliasService_var aliases = getAliasService();
    try {
        EpUser::AliasInfo master;
        master.host = masterHost != nullptr ? masterHost : "";
        master.login = masterLogin != nullptr ? masterLogin : "";
        master.osType = "UNIX";
        master.scope = EpUser::qvAS_GLOBAL;
        // The master account is looked up with global scope; only the local alias gets the
        // caller's scope.
        EpUser::UserInfo_var user = aliases->getUserByLogin(master);

        EpUser::AliasInfo local;
        getLocalIdentity(local);
        local.scope = scope;
        // The master user's ID, not the local identity, goes into this token.
        const std::string token = makeUserIdToken(user->ID);
        aliases->registerAlias(token.c_str(), local, password != nullptr ? password : "");
        debug().printf("Registered this account as an alias of user %ld.\n", static_cast<long>(user->ID));
    } catch (const EpTypes::FailedOperationException &) {
        // getLocalIdentity's failure passes through with its own text.
        throw;
    } catch (const CORBA::Exception &) {
        throw failure("Error connecting to User Alias Service to register an alias");
    } catch (...) {
        throw failure("Unknown exception connecting to User Alias Service to register an alias");
    }
}

void setProjectPassword(CosPropertyService::PropertySet_ptr properties, const EpProject::ProjectAccessInfoSeq &records)
{
    // Checked before the property set, so an empty list fails even when the set is nil.
    if (records.length() == 0)
        throw failure("The # of projects  cannot be <= 0");
    if (CORBA::is_nil(properties))
        throw failure("Error setting project password");

    CosPropertyService::Properties stored;
    try {
        CORBA::Any_var value = properties->get_property_value(kPasswordProperty);
        const CosPropertyService::Properties *list = nullptr;
        // Extraction into a const pointer leaves the data owned by the Any, so it is copied into
        // stored before value goes away.
        if (value.in() >>= list)
            stored = *list;
    } catch (const CosPropertyService::PropertyNotFound &) {
        // Nothing stored yet: the records start the list.
    } catch (const CosPropertyService::InvalidPropertyName &) {
        throw failure("Invalid password property name.");
    } catch (const CORBA::Exception &) {
        throw failure("Error setting project password");
    } catch (...) {
        throw failure("Unknown exception trying to set project password");
    }

    try {
        for (CORBA::ULong r = 0; r < records.length(); ++r) {
            const EpProject::ProjectAccessInfo &record = records[r];
            EpProject::ProjectAccessInfo encoded;
            encoded.dataStoreInstallationName = record.dataStoreInstallationName;
            encoded.projectName = record.projectName;
            encoded.accountName = record.accountName;
            // Encoded but not salted, so decodeText, which decodeGuarded uses, gives the password
            // back.
            encoded.password = encodeText(record.password.in()).c_str();

            CORBA::ULong entry = 0;
            // Entries are matched by property name; stored grows inside this loop, so two records
            // for one new installation share the entry the first one made.
            while (entry < stored.length() &&
                   std::strcmp(stored[entry].property_name.in(), record.dataStoreInstallationName.in()) != 0)
                ++entry;
            if (entry == stored.length()) {
                EpProject::ProjectAccessInfoSeq projects;
                projects.length(1);
                projects[0] = encoded;
                stored.length(entry + 1);
                stored[entry].property_name = record.dataStoreInstallationName;
                stored[entry].property_value <<= projects;
                debug().printf("Stored a first project password of installation %s.\n",
                               record.dataStoreInstallationName.in());
                continue;
            }

            EpProject::ProjectAccessInfoSeq projects;
            const EpProject::ProjectAccessInfoSeq *known = nullptr;
            // A value that is not a project sequence leaves projects empty, and the record becomes
            // its only member.
            if (stored[entry].property_value >>= known)
                projects = *known;
            CORBA::ULong project = 0;
            while (project < projects.length() &&
                   std::strcmp(projects[project].projectName.in(), record.projectName.in()) != 0)
                ++project;
            if (project < projects.length()) {
                // For a known project only account and password change; the installation and
                // project names stay.
                projects[project].accountName = encoded.accountName;
                projects[project].password = encoded.password;
            } else {
                projects.length(project + 1);
                projects[project] = encoded;
            }
            stored[entry].property_value <<= projects;
            debug().printf("Stored the password of project %s of installation %s.\n", record.projectName.in(),
                           record.dataStoreInstallationName.in());
        }

        CORBA::Any value;
        value <<= stored;
        // Written once, after every record is merged, so a failure earlier stores nothing from
        // this call.
        properties->define_property(kPasswordProperty, value);
    } catch (const EpTypes::FailedOperationException &) {
        throw;
    } catch (const CORBA::Exception &) {
        throw failure("Error setting project password");
    } catch (...) {
        throw failure("Unknown exception trying to set project password");
    }
}

std::string getLogDir()
{
    const std::string home = homeDirectory();
    if (home.empty())
        throw failure("Could not create the Quorvel log directory.");
    const std::string path = home + "/Quorvel";

    struct stat status;
    // An existing directory is only checked; its mode stays as it is.
    if (stat(path.c_str(), &status) == 0) {
        if (!S_ISDIR(status.st_mode))
            throw failure("The Quorvel log dir path exists but is not a directory.");
        return path;
    }
    // The logs are the user's own: nobody else may read them.
    if (mkdir(path.c_str(), 0700) != 0) {
        // Another process may have made it meanwhile.
        if (errno == EEXIST && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
            return path;
        throw failure("Could not create the Quorvel log directory.");
    }
    return path;
}

} // namespace qvl_util
