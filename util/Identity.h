// Who the local account is to the framework: the identity token exchanged
// with the user alias service, the user's profile on the user server
// (cached and probed), alias registration, the project passwords stored in
// the profile, and the per-user log directory.
//
// Passwords, project passwords and identity tokens never go to a log, a
// trace or an exception text.
#ifndef QVL_UTIL_IDENTITY_H
#define QVL_UTIL_IDENTITY_H

#include <CosPropertyService.hh>
#include <EpProject.hh>
#include <EpTypes.hh>
#include <EpUser.hh>

#include <cstdint>
#include <string>

namespace qvl_util {

// --- The token codec, shared with the framework's alias service ---------

/// The position of `symbol` in the token alphabet; 0 for any other byte.
int symbolValue(char symbol);

/// Every three bytes become four symbols of the token alphabet (six bits
/// each, most significant first); a last group of one or two bytes gives
/// two or three symbols; no filler. The empty text gives the empty text.
std::string encodeText(const std::string &bytes);

/// The inverse of encodeText: a symbol outside the alphabet counts as 0; a
/// last group of three symbols gives two bytes, of two symbols one byte,
/// and a single last symbol one byte (its six bits shifted left by two).
std::string decodeText(const std::string &symbols);

/// `text` with one random hexadecimal digit after each character, encoded.
std::string saltAndEncode(const std::string &text);

/// The number shared by the callers entitled to read stored project
/// passwords.
constexpr long kProjectPasswordGuard = 24301;

/// Decodes a stored project password into `decoded` only when `guard` is
/// kProjectPasswordGuard; otherwise leaves `decoded` untouched. True when
/// it decoded.
bool decodeGuarded(const std::string &text, long guard, std::string &decoded);

/// The parts of the local identity: the account's login name from the
/// operating system (empty when it has none), the host name up to its
/// first ".", and the operating-system type "UNIX".
struct IdentityParts {
    std::string login;
    std::string host;
    std::string osType;
};
IdentityParts getIdentityParts();

/// login "@" host ":" osType.
std::string identityText(const IdentityParts &parts);

/// The local identity text, salted and encoded: what getKey is sent.
std::string makeIdentityToken();

/// The key of the user's profile from the alias service's reply: the reply
/// decoded, the salt dropped, checked to be the local identity text, "|"
/// and a decimal number n; the key is n plus the fixed addend (in 32 bits),
/// in lowercase hexadecimal, encoded. The empty text when the check fails.
std::string checkIdentityReply(const std::string &reply);

/// A user's ID plus the fixed addend (in 32 bits), in lowercase
/// hexadecimal, salted and encoded: the master user's token that
/// registerAlias sends.
std::string makeUserIdToken(CORBA::Long id);

// --- The local account and the user's profile -----------------------------

/// The local host's full name, as gethostname gives it; empty when it has
/// none.
std::string getHostName();

/// The local identity: the full host name, the account's login name, the
/// type "UNIX" and the scope qvAS_GLOBAL. Throws
/// EpTypes::FailedOperationException "Could not obtain host name or user
/// name from the environment." when either is empty.
void getLocalIdentity(EpUser::AliasInfo &identity);

/// The user's profile, cached for the process and probed (its ID read)
/// before reuse; found through the alias service's key and the user-profile
/// repository. Returns a duplicate the caller owns. Throws
/// EpTypes::FailedOperationException: the lookups' own failures, "Could not
/// obtain user information:  Make sure an alias is registered for this
/// account." when the alias service knows no such account, and "Cannot
/// connect to your Quorvel user server, Make sure your Quorvel user server
/// is running." when no profile comes back.
EpUser::UserProfile_ptr getUserProfile();

/// Empties the profile cache: the next getUserProfile looks it up afresh.
void forgetUserProfile();

/// Whether a user profile can be had now. Caches nothing; never throws.
bool isUserServerRunning();

/// The profile of the user whose alias is `login` on `host`, checked with
/// `password`; not cached; the caller owns it. Throws
/// EpTypes::FailedOperationException "Could not obtain user information:
/// Make sure an alias is registered for this account" when the alias
/// service knows no such account, and "Cannot connect to your Quorvel user
/// server, Make sure your Quorvel user server is running." when no profile
/// comes back.
EpUser::UserProfile_ptr getUserProfileFor(const char *host, const char *login, const char *password);

/// Registers the local account, with `scope`, as an alias of the user whose
/// master account is `masterLogin` on `masterHost`, proven by `password`.
/// Throws EpTypes::FailedOperationException: the alias service's lookup
/// failure, "Error connecting to User Alias Service to register an alias"
/// (also for the service's refusals), "Unknown exception connecting to
/// User Alias Service to register an alias".
void registerAlias(EpUser::AccountScope scope, const char *masterHost, const char *masterLogin,
                   const char *password);

/// Merges `records` into the profile property "PROP_DATASTORE_PASSWORD":
/// one entry per installation name, holding its project records; a record
/// for a known installation and project replaces account and password, any
/// other is appended. Passwords are stored encoded. Throws
/// EpTypes::FailedOperationException: "The # of projects  cannot be <= 0",
/// "Invalid password property name.", "Error setting project password",
/// "Unknown exception trying to set project password".
void setProjectPassword(CosPropertyService::PropertySet_ptr properties, const EpProject::ProjectAccessInfoSeq &records);

/// "$HOME/Quorvel" (HOME unset: the account's home directory), created with
/// mode 0700 when missing. Throws EpTypes::FailedOperationException "The
/// Quorvel log dir path exists but is not a directory." or "Could not
/// create the Quorvel log directory.".
std::string getLogDir();

} // namespace qvl_util

#endif
