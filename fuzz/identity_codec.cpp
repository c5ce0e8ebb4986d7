// The identity token codec and the alias service's reply, as outside text:
// encoding round-trips, decoding takes any symbols, and a reply yields a
// profile key only when it names the local identity.
#include "FuzzCheck.h"

#include "util/IdentityToken.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char kAlphabet[] = "DE37r6ljBhT4JpVeMAcuzskoX-WyHwGL5Q9YaCmKZS1dOgiUt0n8bPF2NIx_qvRf";

bool inAlphabet(char c)
{
    return c != '\0' && std::strchr(kAlphabet, c) != nullptr;
}

// Each byte followed by a salt character, as the alias service writes it.
std::string salted(const std::string &text, FuzzedDataProvider &in)
{
    std::string out;
    for (char c : text) {
        out += c;
        out += static_cast<char>(in.ConsumeIntegral<std::uint8_t>());
    }
    return out;
}

std::string hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
    return text;
}

void checkCodec(const std::string &bytes)
{
    const std::string symbols = qvl_util::encodeText(bytes);
    // Four symbols per three bytes, a short last group one more symbol than
    // bytes, no filler.
    const std::size_t groups = bytes.size() / 3, rest = bytes.size() % 3;
    FUZZ_CHECK(symbols.size() == groups * 4 + (rest == 0 ? 0 : rest + 1));
    for (char c : symbols)
        FUZZ_CHECK(inAlphabet(c));
    FUZZ_CHECK(qvl_util::decodeText(symbols) == bytes);
    for (char c : symbols)
        FUZZ_CHECK(kAlphabet[qvl_util::symbolValue(c)] == c);

    // Any text decodes: three bytes per four symbols, a short last group one
    // byte fewer, a single last symbol one byte.
    const std::string decoded = qvl_util::decodeText(bytes);
    const std::size_t tail = bytes.size() % 4;
    FUZZ_CHECK(decoded.size() == bytes.size() / 4 * 3 + (tail == 0 ? 0 : tail == 1 ? 1 : tail - 1));

    // The guard decides alone whether a stored password is decoded.
    std::string out = "untouched";
    FUZZ_CHECK(!qvl_util::decodeGuarded(symbols, qvl_util::kProjectPasswordGuard + 1, out));
    FUZZ_CHECK(out == "untouched");
    FUZZ_CHECK(qvl_util::decodeGuarded(symbols, qvl_util::kProjectPasswordGuard, out) && out == bytes);
}

void checkReply(const std::string &reply, FuzzedDataProvider &in)
{
    const std::string identity = qvl_util::identityText(qvl_util::getIdentityParts()) + "|";

    // Whatever comes back is either refused or a key of lowercase hex.
    const std::string key = qvl_util::checkIdentityReply(reply);
    if (!key.empty()) {
        const std::string hexKey = qvl_util::decodeText(key);
        FUZZ_CHECK(!hexKey.empty() && hexKey.size() <= 8);
        for (char c : hexKey)
            FUZZ_CHECK((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
        std::string text;
        const std::string plain = qvl_util::decodeText(reply);
        for (std::size_t i = 0; i < plain.size(); i += 2)
            text += plain[i];
        FUZZ_CHECK(text.compare(0, identity.size(), identity) == 0);
    }

    // A reply naming the local identity and a number gives that number plus
    // the addend, in hex, encoded; a reply naming anyone else gives nothing.
    const std::int32_t number = in.ConsumeIntegral<std::int32_t>();
    const std::string good = qvl_util::encodeText(salted(identity + std::to_string(number), in));
    FUZZ_CHECK(qvl_util::checkIdentityReply(good) ==
               qvl_util::encodeText(hex(static_cast<std::uint32_t>(number) + 11111U)));
    const std::string other = "x" + identity + std::to_string(number);
    FUZZ_CHECK(qvl_util::checkIdentityReply(qvl_util::encodeText(salted(other, in))).empty());
    FUZZ_CHECK(qvl_util::checkIdentityReply(qvl_util::encodeText(salted(identity, in))).empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    checkCodec(bytes);
    FuzzedDataProvider in(data, size);
    checkReply(bytes, in);
    return 0;
}
