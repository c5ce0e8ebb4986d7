// Tests of qvl_util::Uuid.
#include "util/Uuid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {
namespace uuid_test {

using qvl_util::Uuid;

// Seeding the text with "previous" lets each expectation show that toString replaces what the text
// held rather than adding to it; for a cleared identifier the result is the empty text, not
// "previous".
std::string textOf(const Uuid &id)
{
    qvl_util::String text("previous");
    id.toString(text);
    return text.c_str();
}

// Every caller passes sixteen octets. The Uuid is built from the vector's buffer inside one full
// expression, so the vector outlives both the Uuid and its toString.
std::string textOfOctets(std::vector<CORBA::Octet> octets)
{
    return textOf(Uuid(octets.data()));
}

// Only lower-case hex digits count, so upper-case output would fail the random-identifier test.
bool isLowerHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

TEST(Uuid, NilIsThirtyTwoZeros)
{
    EXPECT_EQ(textOf(Uuid(false)), "00000000-0000-0000-0000-000000000000");
}

TEST(Uuid, OctetsAreWrittenInTheirOrder)
{
    EXPECT_EQ(
        textOfOctets({0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff}),
        "00112233-4455-6677-8899-aabbccddeeff");
    EXPECT_EQ(
        textOfOctets({0xff, 0xfe, 0xfd, 0xfc, 0xfb, 0xfa, 0xf9, 0xf8, 0xf7, 0xf6, 0xf5, 0xf4, 0xf3, 0xf2, 0xf1, 0xf0}),
        "fffefdfc-fbfa-f9f8-f7f6-f5f4f3f2f1f0");
}

// Only the ninth octet, the one whose top bits carry the variant, changes from case to case. In
// every range it is written back unchanged, so building from octets never rewrites the variant
// bits.
TEST(Uuid, EveryVariantHasItsText)
{
    const struct {
        CORBA::Octet ninth;
        const char *text;
    } cases[] = {
        {0x00, "01020304-0506-0708-0009-0a0b0c0d0e0f"}, // 0xx: the oldest variant
        {0x7f, "01020304-0506-0708-7f09-0a0b0c0d0e0f"},
        {0x80, "01020304-0506-0708-8009-0a0b0c0d0e0f"}, // 10x: RFC 4122
        {0xbf, "01020304-0506-0708-bf09-0a0b0c0d0e0f"},
        {0xc0, "01020304-0506-0708-c009-0a0b0c0d0e0f"}, // 110: kept for backward compatibility
        {0xdf, "01020304-0506-0708-df09-0a0b0c0d0e0f"},
        {0xe0, "01020304-0506-0708-e009-0a0b0c0d0e0f"}, // 111: reserved
        {0xff, "01020304-0506-0708-ff09-0a0b0c0d0e0f"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(textOfOctets({1, 2, 3, 4, 5, 6, 7, 8, c.ninth, 9, 10, 11, 12, 13, 14, 15}), c.text)
            << static_cast<int>(c.ninth);
    }
}

// The inner scope destroys the Uuid before the vector is compared, so the check also covers what
// destruction leaves in the caller's buffer.
TEST(Uuid, TheCallersOctetsAreOnlyRead)
{
    std::vector<CORBA::Octet> octets(16, 0x5a);
    {
        Uuid id(octets.data());
        EXPECT_EQ(textOf(id), "5a5a5a5a-5a5a-5a5a-5a5a-5a5a5a5a5a5a");
    }
    EXPECT_EQ(octets, std::vector<CORBA::Octet>(16, 0x5a)) << "still the caller's, unchanged";
}

TEST(Uuid, ANullPointerGivesTheNilIdentifier)
{
    EXPECT_EQ(textOf(Uuid(static_cast<const CORBA::Octet *>(nullptr))), "00000000-0000-0000-0000-000000000000");
}

// Dashes sit at 8, 13, 18 and 23. Index 14 is the version digit, and index 19 must be 8, 9, a or
// b.
TEST(Uuid, NewIdentifiersAreRandomVersionFour)
{
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string text = textOf(Uuid(true));
        ASSERT_EQ(text.size(), 36U) << text;
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (at == 8 || at == 13 || at == 18 || at == 23)
                EXPECT_EQ(text[at], '-') << text;
            else
                EXPECT_TRUE(isLowerHex(text[at])) << text;
        }
        EXPECT_EQ(text[14], '4') << "version 4: " << text;
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << "variant 10x: " << text;
        seen.insert(text);
    }
    // The set keeps each distinct text once, so a size of 200 means no two of the 200 identifiers
    // were equal.
    EXPECT_EQ(seen.size(), 200U) << "no identifier twice";
}

// The second clear on an already cleared identifier still leaves the empty text.
TEST(Uuid, ClearLeavesNoText)
{
    Uuid id(true);
    id.clear();
    EXPECT_EQ(textOf(id), "");
    id.clear();
    EXPECT_EQ(textOf(id), "");
}

} // namespace uuid_test
} // namespace
