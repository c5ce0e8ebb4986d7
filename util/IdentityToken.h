// The identity token exchanged with the framework's user alias service: a
// codec of the system's own (shared with the alias service and with every
// stored project password), the salted token of the local identity, the
// check of the service's reply, and the master user's token.
//
// Tokens and passwords never go to a log, a trace or an exception text.
#ifndef QVL_UTIL_IDENTITYTOKEN_H
#define QVL_UTIL_IDENTITYTOKEN_H

#include "util/LocalAccount.h"

#include <omniORB4/CORBA.h>

#include <string>

namespace qvl_util {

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

} // namespace qvl_util

#endif
