// Tests of qvl_util::String.
#include "util/String.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {
namespace string_test {

using qvl_util::String;

TEST(UtilString, NullGivesNoBuffer)
{
    const String s(static_cast<const char *>(nullptr));
    EXPECT_EQ(s.capacity(), 0U);
    ASSERT_NE(s.c_str(), nullptr);
    EXPECT_STREQ(s.c_str(), "");
    EXPECT_EQ(s.length(), 0U);
    EXPECT_EQ(s.hash(), 0);
    EXPECT_EQ(s.find("a"), nullptr);
    const String def;
    EXPECT_EQ(def.capacity(), 0U);
    EXPECT_STREQ(def.c_str(), "");
}

TEST(UtilString, PartEdgeCaseSequence)
{
    String s(static_cast<const char *>(nullptr));
    s.assign("abc");
    EXPECT_EQ(s.capacity(), 4U);
    EXPECT_STREQ(s.c_str(), "abc");
    s.append('d');
    EXPECT_EQ(s.capacity(), 5U);
    EXPECT_STREQ(s.c_str(), "abcd");
    s.setCapacity(3);
    EXPECT_EQ(s.capacity(), 3U);
    EXPECT_STREQ(s.c_str(), "ab");
}

TEST(UtilString, Constructors)
{
    const String text("hello");
    EXPECT_EQ(text.capacity(), 6U);
    EXPECT_STREQ(text.c_str(), "hello");

    const String empty("");
    EXPECT_EQ(empty.capacity(), 1U);
    EXPECT_STREQ(empty.c_str(), "");

    const String room(5U);
    EXPECT_EQ(room.capacity(), 6U);
    EXPECT_STREQ(room.c_str(), "");

    const String none(0U);
    EXPECT_EQ(none.capacity(), 0U);
}

TEST(UtilString, CopyAssignsTheText)
{
    const String a("abc");
    const String b(a);
    EXPECT_STREQ(b.c_str(), "abc");
    EXPECT_EQ(b.capacity(), 4U);
    EXPECT_NE(b.c_str(), a.c_str());

    // A copy of a string without text is an empty text of capacity 1.
    const String none;
    const String c(none);
    EXPECT_EQ(c.capacity(), 1U);
    EXPECT_STREQ(c.c_str(), "");

    // A copy takes the exact size, not the other's spare room.
    String roomy(10U);
    roomy.append('x');
    const String d(roomy);
    EXPECT_EQ(d.capacity(), 2U);

    String e("zz");
    e = a;
    EXPECT_STREQ(e.c_str(), "abc");
    String &self = e;
    e = self;
    EXPECT_STREQ(e.c_str(), "abc");
}

TEST(UtilString, Clear)
{
    String s("abc");
    s.clear();
    EXPECT_EQ(s.capacity(), 0U);
    EXPECT_STREQ(s.c_str(), "");
    s.clear();
    EXPECT_EQ(s.capacity(), 0U);
}

TEST(UtilString, SetCapacity)
{
    struct Case {
        const char *text; // null: no text
        unsigned capacity;
        const char *result;
        unsigned resultCapacity;
    };
    const Case cases[] = {
        {"abcdef", 3, "ab", 3},                         // shrinking: first n-1 bytes
        {"abcdef", 1, "", 1},   {"abc", 10, "abc", 10}, // growing: the whole text
        {"abc", 4, "abc", 4},                           // same: nothing
        {"abc", 0, "", 0},                              // 0 frees
        {nullptr, 5, "", 5},                            // no old text: the empty text
        {nullptr, 0, "", 0},
    };
    for (const Case &c : cases) {
        String s(c.text);
        s.setCapacity(c.capacity);
        EXPECT_STREQ(s.c_str(), c.result) << (c.text ? c.text : "(null)") << " -> " << c.capacity;
        EXPECT_EQ(s.capacity(), c.resultCapacity);
    }
}

TEST(UtilString, SetSameCapacityKeepsTheBuffer)
{
    String s("abc");
    const char *buffer = s.c_str();
    s.setCapacity(4);
    EXPECT_EQ(s.c_str(), buffer);
}

TEST(UtilString, ShrinkBelowTextOfRoomyBuffer)
{
    String s(10U);
    s.assign("abcdefgh"); // capacity 9
    s.setCapacity(20);
    s.setCapacity(4);
    EXPECT_STREQ(s.c_str(), "abc");
}

TEST(UtilString, Assign)
{
    String s(20U);
    s.assign("xy");
    EXPECT_EQ(s.capacity(), 3U); // exactly length + 1
    EXPECT_STREQ(s.c_str(), "xy");
    s.assign(nullptr);
    EXPECT_EQ(s.capacity(), 1U);
    EXPECT_STREQ(s.c_str(), "");
    s.assign("");
    EXPECT_EQ(s.capacity(), 1U);
    s.assign("longer text");
    EXPECT_STREQ(s.c_str(), "longer text");
    EXPECT_EQ(s.capacity(), 12U);
}

TEST(UtilString, AssignOwnText)
{
    String s("abcdef");
    s.assign(s.c_str()); // same capacity: stays
    EXPECT_STREQ(s.c_str(), "abcdef");
    EXPECT_EQ(s.capacity(), 7U);
    s.assign(s.c_str() + 2); // a part of the own buffer
    EXPECT_STREQ(s.c_str(), "cdef");
    EXPECT_EQ(s.capacity(), 5U);
}

TEST(UtilString, AppendText)
{
    String s;
    s.append("ab");
    EXPECT_STREQ(s.c_str(), "ab");
    EXPECT_EQ(s.capacity(), 3U);
    s.append("cde");
    EXPECT_STREQ(s.c_str(), "abcde");
    EXPECT_EQ(s.capacity(), 6U);
}

TEST(UtilString, AppendNothingChangesNothing)
{
    String s(10U);
    s.append(static_cast<const char *>(nullptr));
    s.append("");
    EXPECT_EQ(s.capacity(), 11U); // even the spare room stays
    String none;
    none.append("");
    EXPECT_EQ(none.capacity(), 0U);
}

TEST(UtilString, AppendFitsTheCapacityExactly)
{
    String s(10U);
    s.append("ab");
    EXPECT_EQ(s.capacity(), 3U); // spare room given back
    String t(3U);
    const char *buffer = t.c_str();
    t.append("abc"); // needs exactly the capacity it has
    EXPECT_EQ(t.capacity(), 4U);
    EXPECT_EQ(t.c_str(), buffer);
    EXPECT_STREQ(t.c_str(), "abc");
}

TEST(UtilString, AppendOwnText)
{
    String s("abc");
    s.append(s.c_str());
    EXPECT_STREQ(s.c_str(), "abcabc");
    s.append(s.c_str() + 4);
    EXPECT_STREQ(s.c_str(), "abcabcbc");
    EXPECT_EQ(s.capacity(), 9U);
}

TEST(UtilString, AppendCharacter)
{
    String s;
    s.append('a');
    EXPECT_STREQ(s.c_str(), "a");
    EXPECT_EQ(s.capacity(), 2U);
    s.append('\0'); // stored, so the text stays; capacity length + 2
    EXPECT_STREQ(s.c_str(), "a");
    EXPECT_EQ(s.capacity(), 3U);
    s.append('b');
    EXPECT_STREQ(s.c_str(), "ab");
    EXPECT_EQ(s.capacity(), 3U);
}

TEST(UtilString, Find)
{
    struct Case {
        const char *text;
        const char *what;
        int at; // -1: null
    };
    const Case cases[] = {
        {"abcabc", "bc", 1},  {"abcabc", "abcabc", 0}, {"abcabc", "x", -1}, {"abc", "abcd", -1}, {"abc", "", -1},
        {"abc", nullptr, -1}, {"", "a", -1},           {"", "", -1},        {nullptr, "a", -1},
    };
    for (const Case &c : cases) {
        const String s(c.text);
        const char *p = s.find(c.what);
        const int at = p ? static_cast<int>(p - s.c_str()) : -1;
        EXPECT_EQ(at, c.at) << (c.text ? c.text : "(null)") << " / " << (c.what ? c.what : "(null)");
    }
}

/// The bits byte `c` contributes at index `i`, per the Part's formula.
std::uint32_t contribution(char c, unsigned i)
{
    const auto v = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    return v << ((i / 4 + 8 * (i % 4)) % 32);
}

TEST(UtilString, HashOfShortTexts)
{
    EXPECT_EQ(String("a").hash(), 97);
    EXPECT_EQ(String("ab").hash(), 97 ^ (98 << 8));
    EXPECT_EQ(String("abcd").hash(), 97 ^ (98 << 8) ^ (99 << 16) ^ (100 << 24));
    EXPECT_EQ(String("abcde").hash(), 97 ^ (98 << 8) ^ (99 << 16) ^ (100 << 24) ^ (101 << 1));
    // Bytes 0x80..0xFF are widened as signed chars: all high bits set.
    EXPECT_EQ(String("\x80").hash(), -128);
    EXPECT_EQ(String("\xFF").hash(), -1);
    EXPECT_EQ(static_cast<std::uint32_t>(String("a\x80").hash()), 97U ^ 0xFFFF8000U);
    EXPECT_EQ(String("").hash(), 0);
}

TEST(UtilString, HashShiftPerIndex)
{
    // Two texts that differ in one byte only ('a' 0x61 against 'b' 0x62)
    // differ in their hash by 3 shifted as that index is.
    struct Case {
        unsigned index;
        unsigned shift;
    };
    const Case cases[] = {
        {0, 0},
        {1, 8},
        {2, 16},
        {3, 24}, // bytes 0..3
        {4, 1},
        {5, 9},
        {6, 17},
        {7, 25}, // bytes 4..7
        {28, 7},
        {31, 31},
        // The formula ((i / 4) + 8 * (i % 4)) mod 32 does not come back to 0
        // at index 32 (32/4 = 8): bytes 32..35 land at 8, 16, 24 and 0
        // (35: 8 + 24 = 32 wraps to 0), then 36 at 9.
        {32, 8},
        {33, 16},
        {34, 24},
        {35, 0},
        {36, 9},
        {39, 1},
        {63, 7},
    };
    const std::string base(64, 'a');
    for (const Case &c : cases) {
        std::string other = base;
        other[c.index] = 'b';
        const auto h1 = static_cast<std::uint32_t>(String(base.c_str()).hash());
        const auto h2 = static_cast<std::uint32_t>(String(other.c_str()).hash());
        EXPECT_EQ(h1 ^ h2, 3U << c.shift) << "index " << c.index;
    }
}

TEST(UtilString, HashOfLongTextMatchesTheFormula)
{
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += static_cast<char>(0x21 + (i * 37) % 0xDE); // includes bytes above 0x7F
    std::uint32_t expected = 0;
    for (unsigned i = 0; i < text.size(); ++i)
        expected ^= contribution(text[i], i);
    EXPECT_EQ(static_cast<std::uint32_t>(String(text.c_str()).hash()), expected);
}

} // namespace string_test
} // namespace
