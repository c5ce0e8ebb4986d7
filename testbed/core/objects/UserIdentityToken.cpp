/*
 * Reads and writes the identity texts: a base64-like code over a configurable alphabet without
 * padding, per-character salting with random hex digits, and IDs carried as hexadecimal with an
 * added offset. The constructor checks the alphabet once, and every coding method then depends on
 * it. idOfKey decodes and reads the hex; idOfUserToken also unsalts between those two steps.
 */
#include "UserIdentityToken.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <random>

namespace qvl_testbed {
namespace {

const char *const standardAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char *const hexDigits = "0123456789abcdef";

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

// keyAddend must lie between 0 and the largest int32, and it defaults to 0.
UserIdentityToken::UserIdentityToken(const nlohmann::json &entry, FixtureContext &context)
    : alphabet_(context.text(entry, "tokenAlphabet", standardAlphabet)),
      addend_(context.integer(entry, "keyAddend", 0, 0, std::numeric_limits<std::int32_t>::max()))
{
    bool valid = alphabet_.size() == 64;
    for (std::size_t i = 0; valid && i < alphabet_.size(); ++i) {
        const char c = alphabet_[i];
        // Each character must be in the range 33 to 126, and find returns the first match, so a
        // repeated character fails at its second position.
        valid = c > ' ' && c < 127 && alphabet_.find(c) == i;
    }
    if (!valid)
        context.fail(entry, "'tokenAlphabet' must have 64 distinct printable characters");
}

std::string UserIdentityToken::encode(const std::string &bytes) const
{
    std::string symbols;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Only the last group can be shorter, with 1 or 2 bytes.
        const std::size_t group = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t bits = 0;
        for (std::size_t j = 0; j < 3; ++j) {
            bits <<= 8;
            if (j < group)
                bits |= static_cast<unsigned char>(bytes[i + j]);
        }
        // A group of n bytes gives n+1 symbols. With the standard alphabet, "M" (0x4d) gives
        // indices 19 and 16, so the output is "TQ".
        for (std::size_t j = 0; j < group + 1; ++j)
            symbols += alphabet_[(bits >> (18 - 6 * j)) & 0x3f];
    }
    return symbols;
}

bool UserIdentityToken::decode(const std::string &symbols, std::string &bytes) const
{
    bytes.clear();
    // One symbol alone carries no whole byte.
    if (symbols.size() % 4 == 1)
        return false;
    for (std::size_t i = 0; i < symbols.size(); i += 4) {
        // The length check above means a final group has 2 or 3 symbols and never 1.
        const std::size_t group = std::min<std::size_t>(4, symbols.size() - i);
        std::uint32_t bits = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            // Missing symbols shift in zeros, so bits always holds 24 bits.
            bits <<= 6;
            if (j < group) {
                const std::size_t value = alphabet_.find(symbols[i + j]);
                if (value == std::string::npos)
                    return false;
                bits |= static_cast<std::uint32_t>(value);
            }
        }
        // A group of n symbols gives n-1 bytes: 4 gives 3, and 2 gives 1.
        for (std::size_t j = 0; j + 1 < group; ++j)
            bytes += static_cast<char>((bits >> (16 - 8 * j)) & 0xff);
    }
    return true;
}

std::string UserIdentityToken::salt(const std::string &text)
{
    static std::mutex mutex;
    static std::mt19937 random{std::random_device{}()};
    // The mutex serialises use of the one shared generator.
    std::lock_guard<std::mutex> lock(mutex);
    std::uniform_int_distribution<int> digit(0, 15);
    std::string salted;
    for (char c : text) {
        salted += c;
        // The output is twice as long as the input: "ab" becomes "a", digit, "b", digit.
        salted += hexDigits[digit(random)];
    }
    return salted;
}

bool UserIdentityToken::unsalt(const std::string &salted, std::string &text)
{
    text.clear();
    if (salted.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < salted.size(); i += 2) {
        // Only the digit slot is checked, and the kept character may be anything.
        if (!isHexDigit(salted[i + 1]))
            return false;
        text += salted[i];
    }
    return true;
}

bool UserIdentityToken::idOfHex(const std::string &hex, CORBA::Long &id) const
{
    // Sixteen hex digits fit in 64 bits, which keeps strtoull within range.
    if (hex.empty() || hex.size() > 16)
        return false;
    for (char c : hex) {
        if (!isHexDigit(c))
            return false;
    }
    errno = 0;
    const unsigned long long value = std::strtoull(hex.c_str(), nullptr, 16);
    if (errno != 0)
        return false;
    // Whether the client wrote the sum in 32 or 64 bits, its low 32 bits
    // less the addend give the ID.
    const std::uint32_t low = static_cast<std::uint32_t>(value) - static_cast<std::uint32_t>(addend_);
    // With addend 1000, "3f2" (1010) gives ID 10, and "0" with addend 1 wraps to -1.
    id = static_cast<CORBA::Long>(static_cast<std::int32_t>(low));
    return true;
}

bool UserIdentityToken::idOfKey(const std::string &key, CORBA::Long &id) const
{
    std::string hex;
    return decode(key, hex) && idOfHex(hex, id);
}

bool UserIdentityToken::idOfUserToken(const std::string &token, CORBA::Long &id) const
{
    std::string salted;
    std::string hex;
    // Each step runs only if the one before it succeeded.
    return decode(token, salted) && unsalt(salted, hex) && idOfHex(hex, id);
}

} // namespace qvl_testbed
