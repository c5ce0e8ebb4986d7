// The identity token codec, the reply check and the local identity,
// without any server.
#include "tests/support/Reason.h"
#include "util/IdentityToken.h"
#include "util/LocalAccount.h"
#include "util/LogDirectory.h"
#include "util/ProjectPasswords.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace identity_token_test {

using qvl_test::ScopedEnvironment;
using qvl_test::TempDirectory;

// Drops the salt digits of a decoded token, checking that they are
// hexadecimal digits.
std::string unsalted(const std::string &token)
{
    // Each character of the text is followed by one salt digit, so the decoded string holds the
    // text at even positions and salt at odd ones.
    const std::string salted = qvl_util::decodeText(token);
    // The length must be even, since each text character comes with exactly one salt digit.
    EXPECT_EQ(salted.size() % 2, 0U);
    std::string text;
    for (std::size_t at = 0; at < salted.size(); at += 2) {
        text += salted[at];
        if (at + 1 < salted.size()) {
            // Salt digits must be lowercase hexadecimal; the stream is printed on failure to show
            // which one broke the rule.
            EXPECT_NE(std::string("0123456789abcdef").find(salted[at + 1]), std::string::npos) << salted;
        }
    }
    return text;
}

struct CodecCase {
    std::string bytes;
    std::string symbols;
};

// Each pair is checked both ways: encoding the bytes gives the symbols, and decoding the symbols
// gives the bytes back.
TEST(TokenCodec, KnownTexts)
{
    const CodecCase cases[] = {
        {"", ""},
        {"M", "uM"},
        {"Ma", "ukr"},
        {"Man", "uk6i"},
        {"Many", "uk6iGM"},
        {std::string("\0\0\0", 3), "DDDD"},
        {"\xff\xff\xff", "ffff"},
    };
    for (const CodecCase &c : cases) {
        EXPECT_EQ(qvl_util::encodeText(c.bytes), c.symbols) << c.bytes;
        EXPECT_EQ(qvl_util::decodeText(c.symbols), c.bytes) << c.symbols;
    }
}

// Covers every prefix length from 1 to 256 and every byte value from 0 to 255. The symbol count is
// (n*4+2)/3, so 1 byte gives 2 symbols, 2 give 3 and 3 give 4.
TEST(TokenCodec, EveryLengthAndByteRoundTrips)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i) {
        bytes += static_cast<char>(i);
        const std::string symbols = qvl_util::encodeText(bytes);
        EXPECT_EQ(symbols.size(), (bytes.size() * 4 + 2) / 3);
        EXPECT_EQ(qvl_util::decodeText(symbols), bytes);
    }
}

TEST(TokenCodec, ReadsWhatNoEncoderWrites)
{
    // A single last symbol still gives one byte: its six bits, shifted.
    EXPECT_EQ(qvl_util::decodeText("uk6iu"), std::string("Man") + static_cast<char>(19 << 2));
    // A symbol outside the alphabet counts as the first symbol.
    EXPECT_EQ(qvl_util::decodeText("*k6i"), qvl_util::decodeText("Dk6i"));
    // '*', '\0' and 'D' all read as 0, which is why the '*' text above decodes like the 'D' text.
    EXPECT_EQ(qvl_util::symbolValue('*'), 0);
    EXPECT_EQ(qvl_util::symbolValue('\0'), 0);
    EXPECT_EQ(qvl_util::symbolValue('D'), 0);
    EXPECT_EQ(qvl_util::symbolValue('f'), 63);
    EXPECT_EQ(qvl_util::symbolValue('u'), 19);
}

TEST(TokenCodec, SaltedTextsDifferAndReadTheSame)
{
    const std::string text = "someone@somewhere:UNIX";
    const std::string first = qvl_util::saltAndEncode(text);
    const std::string second = qvl_util::saltAndEncode(text);
    // Salting doubles the 22 characters to 44, and encoding gives (44*4+2)/3 = 59 symbols.
    EXPECT_EQ(first.size(), (text.size() * 2 * 4 + 2) / 3);
    // Two calls on the same text must differ, so the salt changes from call to call.
    EXPECT_NE(first, second);
    EXPECT_EQ(unsalted(first), text);
    EXPECT_EQ(unsalted(second), text);
    EXPECT_EQ(qvl_util::saltAndEncode(""), "");
}

TEST(TokenCodec, GuardedDecoding)
{
    const std::string stored = qvl_util::encodeText("pa55word");
    std::string decoded = "untouched";
    // With a guard one above the project password guard, decoding is refused and the output keeps
    // its old value.
    EXPECT_FALSE(qvl_util::decodeGuarded(stored, qvl_util::kProjectPasswordGuard + 1, decoded));
    EXPECT_EQ(decoded, "untouched");
    EXPECT_TRUE(qvl_util::decodeGuarded(stored, qvl_util::kProjectPasswordGuard, decoded));
    EXPECT_EQ(decoded, "pa55word");
}

TEST(LocalIdentity, TheAccountAndTheHost)
{
    const struct passwd *account = getpwuid(geteuid());
    ASSERT_NE(account, nullptr);
    // The buffer is zero-filled and gethostname gets one byte less, so the result always ends in a
    // zero even if the name is cut.
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);

    EXPECT_EQ(qvl_util::getHostName(), host);
    const qvl_util::IdentityParts parts = qvl_util::getIdentityParts();
    EXPECT_EQ(parts.login, account->pw_name);
    // The identity's host is the name up to its first dot. With no dot, find gives npos and substr
    // keeps the whole name.
    EXPECT_EQ(parts.host, std::string(host).substr(0, std::string(host).find('.')));
    EXPECT_EQ(parts.osType, "UNIX");
    EXPECT_EQ(qvl_util::identityText({"me", "box", "UNIX"}), "me@box:UNIX");

    EpUser::AliasInfo identity;
    qvl_util::getLocalIdentity(identity);
    EXPECT_STREQ(identity.host.in(), host); // the full name, not cut
    EXPECT_STREQ(identity.login.in(), account->pw_name);
    EXPECT_STREQ(identity.osType.in(), "UNIX");
    EXPECT_EQ(identity.scope, EpUser::qvAS_GLOBAL);

    // The token is the salted, encoded identity text "login@host:os".
    EXPECT_EQ(unsalted(qvl_util::makeIdentityToken()), qvl_util::identityText(parts));
}

TEST(IdentityReply, GivesTheProfileKeyOnlyForThisAccount)
{
    const qvl_util::IdentityParts parts = qvl_util::getIdentityParts();
    const std::string identity = qvl_util::identityText(parts);
    // Changes the character at the given place to 'x', or to 'y' if it already was 'x', so the
    // result always differs from the input.
    auto changed = [&](std::string text, std::size_t at) {
        text[at] = static_cast<char>(text[at] == 'x' ? 'y' : 'x');
        return text;
    };
    struct Case {
        std::string reply;
        std::string keyHex; // empty: no key
    };
    // The key is the number plus 11111, in 32 bits, in hexadecimal.
    const Case cases[] = {
        {identity + "|42", "2b91"},
        {identity + "|0", "2b67"},
        {identity + "|-5", "2b62"},
        {identity + "|abc", "2b67"}, // no digits: 0, as "%d" reads it
        {identity + "|7xyz", "2b6e"},
        {identity + "| 12", "2b73"},
        {identity + "|2147483647", "80002b66"},
        {identity + "|99999999999", ""},
        {identity + "|", ""},
        {identity, ""},
        {changed(identity, 0) + "|42", ""},
        {qvl_util::identityText({parts.login, parts.host + "x", parts.osType}) + "|42", ""},
        {qvl_util::identityText({parts.login, parts.host, "UNIY"}) + "|42", ""},
        {"", ""},
    };
    for (const Case &c : cases) {
        // A key comes back encoded but not salted, and a refused reply gives the empty string.
        const std::string expected = c.keyHex.empty() ? std::string() : qvl_util::encodeText(c.keyHex);
        EXPECT_EQ(qvl_util::checkIdentityReply(qvl_util::saltAndEncode(c.reply)), expected) << c.reply;
    }
}

TEST(IdentityReply, UserTokenCarriesTheIdAndTheAddend)
{
    // 7 + 11111 = 11118 = 0x2b6e, and -11111 + 11111 gives 0, written as the single digit "0".
    EXPECT_EQ(unsalted(qvl_util::makeUserIdToken(7)), "2b6e");
    EXPECT_EQ(unsalted(qvl_util::makeUserIdToken(-11111)), "0");
}

TEST(ProjectPasswords, NoRecordsAreRefusedBeforeAnyCall)
{
    try {
        // A nil property set with an empty sequence of projects must throw before anything is
        // looked up.
        qvl_util::setProjectPassword(CosPropertyService::PropertySet::_nil(), EpProject::ProjectAccessInfoSeq());
        FAIL() << "no exception";
    } catch (const EpTypes::FailedOperationException &e) {
        // The reason is compared character for character, its spacing included.
        EXPECT_STREQ(e.reason.in(), "The # of projects  cannot be <= 0");
    }
}

class LogDirectoryTest : public testing::Test {
protected:
    static std::string reasonOfLogDir()
    {
        // Runs getLogDir only to collect the reason of the exception it throws.
        return qvl_test::reasonOf([] { qvl_util::getLogDir(); });
    }

    // Each test gets its own temporary directory, used as HOME.
    TempDirectory home_;
};

TEST_F(LogDirectoryTest, MadeForTheOwnerOnly)
{
    // HOME points at the temporary directory only while this guard lives.
    ScopedEnvironment home("HOME", home_.path().string());
    const std::string dir = qvl_util::getLogDir();
    EXPECT_EQ(dir, home_ / "Quorvel");
    struct stat status;
    ASSERT_EQ(stat(dir.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // Only the permission bits are compared: read, write and search for the owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0700U);
    // A second call finds it.
    EXPECT_EQ(qvl_util::getLogDir(), dir);
}

TEST_F(LogDirectoryTest, Refusals)
{
    // A plain file takes the log directory's path, so it cannot be used as a directory.
    home_.write("Quorvel", "a file");
    {
        ScopedEnvironment home("HOME", home_.path().string());
        EXPECT_EQ(reasonOfLogDir(), "The Quorvel log dir path exists but is not a directory.");
    }
    {
        // Below a file no directory can be made.
        ScopedEnvironment home("HOME", home_ / "Quorvel");
        // Here HOME is the file itself, so creating the directory inside it fails.
        EXPECT_EQ(reasonOfLogDir(), "Could not create the Quorvel log directory.");
    }
}

} // namespace identity_token_test
} // namespace
