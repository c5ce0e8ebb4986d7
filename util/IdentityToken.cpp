/*
 * Turns text into symbols of a fixed 64-symbol alphabet and back, and builds the identity token,
 * the reply check and the user-ID token on that codec. encodeText and decodeText pack six bits per
 * symbol. saltAndEncode puts one random hex digit after each character before encoding, and
 * checkIdentityReply undoes that by decoding and keeping every second character. Numbers become
 * tokens by adding kKeyAddend in 32 bits and writing the sum in lowercase hex through hexOf.
 */
#include "util/IdentityToken.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace qvl_util {

namespace {

// The alphabet and the addend are the system's own, the same in the
// framework's alias service and in every stored project password.
const char kAlphabet[] = "DE37r6ljBhT4JpVeMAcuzskoX-WyHwGL5Q9YaCmKZS1dOgiUt0n8bPF2NIx_qvRf";
constexpr std::uint32_t kKeyAddend = 11111;

std::string hexOf(std::uint32_t value)
{
    // Sixteen characters hold the at most eight hex digits of a 32-bit value plus the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
    return text;
}

// The number the C runtime's "%d" would read from `text` (blanks, a sign,
// then digits; 0 when there are none); false when it lies outside 32 bits.
bool readDecimal(const std::string &text, std::int32_t &value)
{
    // strtoll sets errno only on failure, so it is cleared first; text after the digits is not
    // looked at, so "12ab" reads as 12.
    errno = 0;
    char *end = nullptr;
    const long long read = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || read < INT32_MIN || read > INT32_MAX)
        return false;
    value = static_cast<std::int32_t>(read);
    return true;
}

} // namespace

int symbolValue(char symbol)
{
    // For '\0', strchr would match the alphabet's terminator and give position 64, which is beyond
    // six bits, so the null byte is treated as an unknown symbol.
    const char *found = symbol != '\0' ? std::strchr(kAlphabet, symbol) : nullptr;
    return found != nullptr ? static_cast<int>(found - kAlphabet) : 0;
}

std::string encodeText(const std::string &bytes)
{
    std::string symbols;
    symbols.reserve((bytes.size() * 4 + 2) / 3);
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        // For "ab" the group is 2, so bits are 0x616200 and the loop below emits group + 1 = 3
        // symbols, from bits 23-18, 17-12 and 11-6.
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
    // Each character gains one hex digit, so the salted text is exactly twice as long; each random
    // draw supplies eight four-bit digits before a new one is taken.
    salted.reserve(text.size() * 2);
    unsigned pool = 0;
    int left = 0;
    for (char c : text) {
        if (left == 0) {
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
    if (guard != kProjectPasswordGuard)
        return false;
    decoded = decodeText(text);
    return true;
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
    // Even positions hold the text and odd ones the salt, in the order saltAndEncode interleaved
    // them.
    for (std::size_t at = 0; at < salted.size(); at += 2)
        text += salted[at];

    const std::string expected = identityText(getIdentityParts()) + "|";
    if (text.size() <= expected.size() || text.compare(0, expected.size(), expected) != 0)
        return std::string();
    std::int32_t number = 0;
    if (!readDecimal(text.substr(expected.size()), number))
        return std::string();
    // At least one character must follow "|". A number of 5 gives 5 + 11116 in 32 bits, that is
    // 11116, written "2b6c"; negative numbers wrap modulo 2^32.
    return encodeText(hexOf(static_cast<std::uint32_t>(number) + kKeyAddend));
}

std::string makeUserIdToken(CORBA::Long id)
{
    return saltAndEncode(hexOf(static_cast<std::uint32_t>(id) + kKeyAddend));
}

} // namespace qvl_util
