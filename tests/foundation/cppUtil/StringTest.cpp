// Tests of qvl_cppUtil::String.
#include <qvl/cppUtil/String.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <sstream>
#include <string>

namespace qvl_cppUtil {

/// Test-only access to the private state (friend of String).
struct StringTestAccess {
    /// A string without text: the state a copy of such a string has. No
    /// public operation makes one, so the test builds it directly.
    static String withoutText()
    {
        // Starts from the default one-byte text and then adopts a null pointer. The tests that use
        // this helper read the result through rawText and expect a null _text there, the state a
        // plain constructor never gives.
        String s;
        s.adopt(nullptr);
        return s;
    }
    // Reading the pointer itself, not value(), lets a test tell a null text from an empty one. It
    // also lets a test see a reallocation as a change of address.
    static const char *rawText(const String &s) { return s._text; }
    // Reads the stored hash without computing it. Zero means nothing is cached, so a test can
    // check whether an operation kept the hash or reset it.
    static unsigned cachedHash(const String &s) { return s._hash.load(); }
};

} // namespace qvl_cppUtil

namespace {
namespace cpp_util_string_test {

using qvl_cppUtil::String;
using Access = qvl_cppUtil::StringTestAccess;

// The exact text throwsOutOfBounds compares with strcmp; a different message counts as a failure
// even when the thrown type is right.
const char *const kOutOfBounds = "String index out of bounds.";

/// Runs `f`, which must throw the C string "String index out of bounds.".
template <typename F>
::testing::AssertionResult throwsOutOfBounds(F f)
{
    // The const char * handler comes first so the message can be compared. Any other thrown type
    // falls to catch (...) and becomes a failed assertion instead of escaping the test.
    try {
        f();
    } catch (const char *e) {
        // The null check comes before strcmp, because strcmp on a null pointer is undefined
        // behaviour.
        if (e != nullptr && std::strcmp(e, kOutOfBounds) == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "threw the text \"" << (e ? e : "(null)") << "\"";
    } catch (...) {
        return ::testing::AssertionFailure() << "threw something else than a const char *";
    }
    // Reached only when f returned normally.
    return ::testing::AssertionFailure() << "did not throw";
}

// ---------------------------------------------------------------------------
// Construction and assignment

TEST(CppUtilString, DefaultAndNullBuildTheEmptyText)
{
    const String def;
    // The cast picks the const char * constructor, so an explicit null takes the same path as the
    // default one.
    const String fromNull(static_cast<const char *>(nullptr));
    for (const String *s : {&def, &fromNull}) {
        EXPECT_EQ(s->length(), 0U);
        ASSERT_NE(s->value(), nullptr);
        EXPECT_STREQ(s->value(), "");
        // Unlike a string built by withoutText, both of these own a real buffer holding just the
        // terminator.
        EXPECT_NE(Access::rawText(*s), nullptr); // a real one-byte text
        // The hash of an empty text is 0, since the sum adds no bytes.
        EXPECT_EQ(s->hashCode(), 0U);
    }
}

TEST(CppUtilString, BuildsACopyOfTheCharacters)
{
    std::string source = "abc";
    String s(source.c_str());
    // Changing the source after construction shows the String kept its own copy, not the pointer.
    source[0] = 'x';
    EXPECT_STREQ(s.value(), "abc");
    EXPECT_EQ(s.length(), 3U);
    EXPECT_NE(Access::rawText(s), source.c_str());
}

TEST(CppUtilString, CopyDuplicatesTextAndCachedHash)
{
    String a("ab");
    // Worked value: 'a' is 97 and 'b' is 98, so 97 * 31 + 98 = 3105.
    EXPECT_EQ(a.hashCode(), 3105U);
    const String b(a);
    EXPECT_STREQ(b.value(), "ab");
    EXPECT_NE(Access::rawText(b), Access::rawText(a));
    // The copy is read without calling hashCode on it, so 3105 here means the cached hash came
    // across with the text.
    EXPECT_EQ(Access::cachedHash(b), 3105U);
}

TEST(CppUtilString, CopyOfStringWithoutTextIsWithoutText)
{
    const String none = Access::withoutText();
    const String copy(none);
    // Both copy construction and copy assignment keep the null _text of the source instead of
    // making an empty buffer.
    EXPECT_EQ(Access::rawText(copy), nullptr);
    String assigned("x");
    assigned = none;
    EXPECT_EQ(Access::rawText(assigned), nullptr);
    EXPECT_EQ(assigned.length(), 0U);
}

TEST(CppUtilString, CopyAssignmentCopiesTextAndHash)
{
    String a("a");
    a.hashCode();
    String b("something else");
    b = a;
    EXPECT_STREQ(b.value(), "a");
    // 97 is the hash of "a" alone. It must have travelled with the assignment, because hashCode
    // was never called on b.
    EXPECT_EQ(Access::cachedHash(b), 97U);
    EXPECT_NE(Access::rawText(b), Access::rawText(a));
}

TEST(CppUtilString, SelfAssignmentDoesNothing)
{
    String a("abc");
    a.hashCode();
    const char *before = Access::rawText(a);
    String &ref = a;
    // Assigning through a reference to itself keeps the buffer address and the cached hash.
    // Nothing is freed or recomputed.
    a = ref;
    EXPECT_EQ(Access::rawText(a), before);
    EXPECT_STREQ(a.value(), "abc");
    EXPECT_NE(Access::cachedHash(a), 0U);
}

TEST(CppUtilString, AssigningCharacters)
{
    String s("old");
    s.hashCode();
    s = "new text";
    EXPECT_STREQ(s.value(), "new text");
    // Assigning new characters drops the hash cached for "old".
    EXPECT_EQ(Access::cachedHash(s), 0U);
    s = static_cast<const char *>(nullptr);
    EXPECT_STREQ(s.value(), "");
    // Null assigned as characters gives a real empty buffer, not the null state.
    EXPECT_NE(Access::rawText(s), nullptr);
}

TEST(CppUtilString, AssigningOwnTextPointerDoesNothing)
{
    String s("abc");
    s.hashCode();
    const char *own = Access::rawText(s);
    // value() returns the String's own buffer pointer. Assigning it back leaves the address and
    // the cached hash untouched.
    s = s.value();
    EXPECT_EQ(Access::rawText(s), own);
    EXPECT_STREQ(s.value(), "abc");
    EXPECT_NE(Access::cachedHash(s), 0U); // nothing happened, not even a reset
}

TEST(CppUtilString, AssigningPartOfOwnText)
{
    String s("abcdef");
    // The source points two bytes inside the buffer being replaced, so this checks that "cdef"
    // survives the replacement.
    s = s.value() + 2;
    EXPECT_STREQ(s.value(), "cdef");
}

TEST(CppUtilString, AssigningNullToStringWithoutTextGivesEmptyText)
{
    String s = Access::withoutText();
    // Even a String without text turns into a real empty buffer when null is assigned.
    s = static_cast<const char *>(nullptr);
    EXPECT_NE(Access::rawText(s), nullptr);
    EXPECT_STREQ(s.value(), "");
}

TEST(CppUtilString, AssigningOneCharacter)
{
    String s("abc");
    s.hashCode();
    s = 'z';
    EXPECT_STREQ(s.value(), "z");
    EXPECT_EQ(Access::cachedHash(s), 0U);
    // Assigning the terminator character gives the empty text, not a one-byte string holding a
    // NUL.
    s = '\0';
    EXPECT_STREQ(s.value(), "");
    EXPECT_NE(Access::rawText(s), nullptr);
}

TEST(CppUtilString, BufferIsExactlyTextPlusTerminator)
{
    // No spare capacity: an append always moves to a new exact block, so the
    // new address differs from the old one (the old one is still allocated
    // while the new is made).
    String s("ab");
    const char *before = Access::rawText(s);
    s += "c";
    // The address changes on this first append because a constructed text has no spare room.
    EXPECT_NE(Access::rawText(s), before);
    EXPECT_STREQ(s.value(), "abc");
}

// ---------------------------------------------------------------------------
// Access

TEST(CppUtilString, StringWithoutTextReadsAsEmpty)
{
    const String none = Access::withoutText();
    EXPECT_EQ(none.length(), 0U);
    ASSERT_NE(none.value(), nullptr);
    EXPECT_STREQ(none.value(), "");
    EXPECT_STREQ(static_cast<const char *>(none), "");
    EXPECT_EQ(none.hashCode(), 0U);
    // A string without text has length 0, so index 0 is already out of bounds.
    EXPECT_TRUE(throwsOutOfBounds([&] { none.charAt(0); }));
    EXPECT_STREQ(none.toLowerCase().value(), "");
    EXPECT_STREQ(none.toUpperCase().value(), "");
    EXPECT_NE(Access::rawText(none.toLowerCase()), nullptr);
}

TEST(CppUtilString, CharAt)
{
    const String s("abc");
    EXPECT_EQ(s.charAt(0), 'a');
    EXPECT_EQ(s.charAt(2), 'c');
    // Index 3 is the terminator's position, yet charAt refuses it. The largest unsigned value
    // checks that a far-off index is refused as well.
    EXPECT_TRUE(throwsOutOfBounds([&] { s.charAt(3); }));
    EXPECT_TRUE(throwsOutOfBounds([&] { s.charAt(std::numeric_limits<unsigned>::max()); }));
    EXPECT_TRUE(throwsOutOfBounds([] { String().charAt(0); }));
}

TEST(CppUtilString, BadIndexThrowsConstCharPointer)
{
    const String s("abc");
    // EXPECT_THROW checks only the thrown type. throwsOutOfBounds also checks the message.
    EXPECT_THROW(s.charAt(5), const char *);
    EXPECT_THROW(s.substring(3), const char *);
    EXPECT_THROW(s.substring(1, 1), const char *);
}

TEST(CppUtilString, LengthCountsBytes)
{
    // length() counts bytes: this literal is five bytes long, whatever they encode.
    EXPECT_EQ(String("\xC3\xA9t\xC3\xA9").length(), 5U);
}

// ---------------------------------------------------------------------------
// Hash

TEST(CppUtilString, HashCodeValues)
{
    // Each byte is added as a signed char, so bytes from 0x80 up count as negative numbers.
    struct Case {
        const char *text;
        unsigned hash;
    };
    const Case cases[] = {
        {"a", 97U},
        {"ab", 3105U},
        {"abc", 96354U},
        {"\xE9", 4294967273U},        // 0xE9 adds -23
        {"a\xFF", 97U * 31U - 1U},    // 0xFF adds -1
        {"hello world", 1794106052U}, // wraps modulo 2^32 (Java's value)
    };
    for (const Case &c : cases) {
        const String s(c.text);
        EXPECT_EQ(s.hashCode(), c.hash) << c.text;
        // getHash must agree with hashCode for every case.
        EXPECT_EQ(s.getHash(), c.hash) << c.text;
    }
}

TEST(CppUtilString, HashIsCachedAndResetByChanges)
{
    String s("ab");
    // A fresh String has nothing cached until hashCode is first called.
    EXPECT_EQ(Access::cachedHash(s), 0U);
    EXPECT_EQ(s.hashCode(), 3105U);
    EXPECT_EQ(Access::cachedHash(s), 3105U);
    s += "c";
    EXPECT_EQ(Access::cachedHash(s), 0U);
    EXPECT_EQ(s.hashCode(), 96354U);
    // s << 1 appends "1", giving "abc1". trim("1") below removes it again, so the hash returns to
    // 96354.
    s << 1;
    EXPECT_EQ(Access::cachedHash(s), 0U);
    s.hashCode();
    s.trim("1");
    EXPECT_EQ(Access::cachedHash(s), 0U);
    EXPECT_EQ(s.hashCode(), 96354U);
}

TEST(CppUtilString, ZeroHashIsComputedOnEveryCall)
{
    const String empty;
    EXPECT_EQ(empty.hashCode(), 0U);
    // Zero doubles as "not cached", so a hash that is truly 0 is never stored and gets recomputed
    // on each call.
    EXPECT_EQ(Access::cachedHash(empty), 0U);
    EXPECT_EQ(empty.hashCode(), 0U);
    // A non-empty text whose hash is 0: 31*1 + (-31).
    const String zero("\x01\xE1");
    EXPECT_EQ(zero.hashCode(), 0U);
    EXPECT_EQ(Access::cachedHash(zero), 0U);
}

// ---------------------------------------------------------------------------
// Search

TEST(CppUtilString, IndexOfCharacter)
{
    struct Case {
        const char *text;
        char c;
        int first;
        int last;
    };
    const Case cases[] = {
        {"abcabc", 'a', 0, 3}, {"abcabc", 'c', 2, 5}, {"abcabc", 'x', -1, -1},
        {"abc", '\0', 3, 3}, // the terminator is found
        {"", 'a', -1, -1},     {"", '\0', -1, -1},    {"\xE9z\xE9", '\xE9', 0, 2},
    };
    for (const Case &c : cases) {
        const String s(c.text);
        EXPECT_EQ(s.indexOf(c.c), c.first) << c.text << " / " << int(c.c);
        EXPECT_EQ(s.lastIndexOf(c.c), c.last) << c.text << " / " << int(c.c);
    }
    const String none = Access::withoutText();
    EXPECT_EQ(none.indexOf('a'), -1);
    EXPECT_EQ(none.lastIndexOf('\0'), -1);
}

TEST(CppUtilString, IndexOfText)
{
    struct Case {
        const char *text;
        const char *what;
        int first;
        int last;
    };
    const Case cases[] = {
        {"aaa", "aa", 0, 1}, // occurrences overlap
        {"abcabc", "bc", 1, 4},  {"abcabc", "abc", 0, 3}, {"abcabc", "abcabc", 0, 0},
        {"abc", "abcd", -1, -1}, // longer than the text
        {"abc", "x", -1, -1},    {"abc", "", -1, -1},     {"abc", nullptr, -1, -1},
        {"", "a", -1, -1},       {"", "", -1, -1},        {"", nullptr, -1, -1},
    };
    for (const Case &c : cases) {
        const String s(c.text);
        const char *w = c.what ? c.what : "(null)";
        EXPECT_EQ(s.indexOf(c.what), c.first) << c.text << " / " << w;
        EXPECT_EQ(s.lastIndexOf(c.what), c.last) << c.text << " / " << w;
    }
    const String none = Access::withoutText();
    EXPECT_EQ(none.indexOf("a"), -1);
    EXPECT_EQ(none.lastIndexOf("a"), -1);
    EXPECT_EQ(none.indexOf(static_cast<const char *>(nullptr)), -1);
}

// ---------------------------------------------------------------------------
// Comparison

TEST(CppUtilString, EqualityTreatsNullAsEmpty)
{
    const char *null = nullptr;
    // A null right side compares as if it were "", so only an empty String equals it.
    EXPECT_FALSE(String("a") == null);
    EXPECT_TRUE(String("a") != null);
    EXPECT_TRUE(String() == null);
    EXPECT_TRUE(String() == "");
    EXPECT_FALSE(String() != null);
    EXPECT_TRUE(String("abc") == "abc");
    EXPECT_FALSE(String("abc") == "abd");
    EXPECT_FALSE(String("abc") == "ab");
    EXPECT_TRUE(String("abc") != "ABC");

    const String none = Access::withoutText();
    EXPECT_TRUE(none == null);
    EXPECT_TRUE(none == "");
    EXPECT_FALSE(none == "a");
    // Another String compares through its text.
    EXPECT_TRUE(String("x") == String("x"));
    // A String without text equals a default String, because both read as "".
    EXPECT_TRUE(String() == none);
}

TEST(CppUtilString, LessThanComparesUnsignedBytes)
{
    struct Case {
        const char *a;
        const char *b;
        bool less;
    };
    const Case cases[] = {
        {"a", "b", true},     {"b", "a", false},     {"ab", "a", false},
        {"a", "ab", true}, // a proper prefix sorts first
        {"a", "a", false},    {"", "a", true},       {"", "", false},
        {"z", "\xE9", true}, // 0xE9 sorts after z
        {"\xE9", "z", false}, {"a", nullptr, false}, {"", nullptr, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(String(c.a) < c.b, c.less) << c.a << " < " << (c.b ? c.b : "(null)");
    const String none = Access::withoutText();
    // The null state is not less than "a", although "" is less than "a" in the table above.
    EXPECT_FALSE(none < "a");
    EXPECT_FALSE(none < nullptr);
}

TEST(CppUtilString, EqualsIgnoreCase)
{
    struct Case {
        const char *a;
        const char *b;
        bool equal;
    };
    const Case cases[] = {
        {"HeLLo", "hello", true}, {"Hello", "Hell", false}, {"Hell", "Hello", false}, {"abc", "ABD", false},
        {"", "", true},           {"", nullptr, false},                              // null and "" differ here
        {"a", nullptr, false},    {"1-2_3", "1-2_3", true}, {"\xC9", "\xE9", false}, // only A-Z / a-z map in the default locale
        {"\xE9", "\xE9", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(String(c.a).equalsIgnoreCase(c.b), c.equal) << c.a << " ~ " << (c.b ? c.b : "(null)");
    const String none = Access::withoutText();
    // equalsIgnoreCase matches null only against the null state and "" only against a real empty
    // text.
    EXPECT_TRUE(none.equalsIgnoreCase(nullptr));
    EXPECT_FALSE(none.equalsIgnoreCase(""));
}

TEST(CppUtilString, StartsWithAndEndsWith)
{
    struct Case {
        const char *text;
        const char *part;
        bool starts;
        bool ends;
    };
    const Case cases[] = {
        {"abcdef", "abc", true, false}, {"abcdef", "def", false, true}, {"abcdef", "abcdef", true, true},
        {"abc", "abcd", false, false},  {"abc", "", true, true},        {"", "", true, true},
        {"", "a", false, false},        {"abc", nullptr, false, false}, {"", nullptr, false, false},
        {"aXa", "a", true, true},
    };
    for (const Case &c : cases) {
        const String s(c.text);
        const char *p = c.part ? c.part : "(null)";
        EXPECT_EQ(s.startsWith(c.part), c.starts) << c.text << " / " << p;
        EXPECT_EQ(s.endsWith(c.part), c.ends) << c.text << " / " << p;
    }
    const String none = Access::withoutText();
    // Prefix and suffix tests follow the same split. A real text starts and ends with "" but never
    // with null. The null state starts and ends with null but not with "".
    EXPECT_TRUE(none.startsWith(nullptr));
    EXPECT_TRUE(none.endsWith(nullptr));
    EXPECT_FALSE(none.startsWith(""));
    EXPECT_FALSE(none.endsWith(""));
    EXPECT_FALSE(none.startsWith("a"));
}

// ---------------------------------------------------------------------------
// Changing the text

TEST(CppUtilString, AppendCharacters)
{
    String s("ab");
    s += "cd";
    EXPECT_STREQ(s.value(), "abcd");
    s += 'e';
    EXPECT_STREQ(s.value(), "abcde");
    s += String("fg");
    EXPECT_STREQ(s.value(), "abcdefg");
    (s += "h") += 'i';
    EXPECT_STREQ(s.value(), "abcdefghi");
}

TEST(CppUtilString, AppendingNothingKeepsTextAndHash)
{
    String s("ab");
    s.hashCode();
    const char *before = Access::rawText(s);
    // Each of these five appends adds no bytes. They must keep both the buffer address and the
    // cached hash of "ab".
    s += static_cast<const char *>(nullptr);
    s += "";
    s += '\0';
    s += String();
    s += Access::withoutText();
    EXPECT_EQ(Access::rawText(s), before);
    EXPECT_EQ(Access::cachedHash(s), 3105U);
    EXPECT_STREQ(s.value(), "ab");
}

TEST(CppUtilString, AppendingToStringWithoutText)
{
    String s = Access::withoutText();
    s += "xy";
    EXPECT_STREQ(s.value(), "xy");
    String t = Access::withoutText();
    t += 'z';
    EXPECT_STREQ(t.value(), "z");
    String u = Access::withoutText();
    u += static_cast<const char *>(nullptr);
    // Appending null to a String without text leaves it without text.
    EXPECT_EQ(Access::rawText(u), nullptr);
}

TEST(CppUtilString, AppendingOwnText)
{
    String s("abc");
    // Appending the String to itself must read the old bytes before the buffer grows: "abc"
    // becomes "abcabc".
    s += s;
    EXPECT_STREQ(s.value(), "abcabc");
    // The offset 4 points at "bc" inside "abcabc", giving "abcabcbc".
    s += s.value() + 4;
    EXPECT_STREQ(s.value(), "abcabcbc");
}

TEST(CppUtilString, AppendNumbers)
{
    String s("n=");
    s << 42 << -7;
    EXPECT_STREQ(s.value(), "n=42-7");

    struct Case {
        String (*make)();
        const char *text;
    };
    const Case cases[] = {
        {[] { return String() << 0; }, "0"},
        {[] { return String() << 1234567; }, "1234567"}, // no grouping
        {[] { return String() << std::numeric_limits<int>::min(); }, "-2147483648"},
        {[] { return String() << std::numeric_limits<unsigned>::max(); }, "4294967295"},
        {[] { return String() << -5L; }, "-5"},
        {[] { return String() << 123456789012L; }, "123456789012"},
        {[] { return String() << 2.5; }, "2.5"},
        {[] { return String() << 1.0; }, "1"},
        {[] { return String() << 0.0; }, "0"},
        {[] { return String() << -0.5; }, "-0.5"},
        {[] { return String() << 0.0001234567; }, "0.000123457"},
        {[] { return String() << 123456.0; }, "123456"},
        {[] { return String() << 1234567.0; }, "1.23457e+06"},
        {[] { return String() << 1e20; }, "1e+20"},
        {[] { return String() << 1e-5; }, "1e-05"},
        {[] { return String() << 0.1f; }, "0.1"}, // float widened to double
        {[] { return String() << 2.5f; }, "2.5"},
        {[] { return String() << 1.0f / 3.0f; }, "0.333333"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(c.make().value(), c.text);
}

TEST(CppUtilString, AppendNumberMatchesDefaultStream)
{
    // These values cover exponent switching and rounding at six digits, compared with a default
    // std::ostringstream.
    for (double d : {3.14159265358979, -1e300, 6.02214076e23, 1e-300, 100000.0, 999999.5}) {
        std::ostringstream os;
        os << d;
        String s;
        s << d;
        EXPECT_EQ(std::string(s.value()), os.str());
    }
}

TEST(CppUtilString, AppendNumberToStringWithoutText)
{
    String s = Access::withoutText();
    s << 12;
    EXPECT_STREQ(s.value(), "12");
}

TEST(CppUtilString, Trim)
{
    struct Case {
        const char *text;
        const char *set;
        const char *result;
    };
    const Case cases[] = {
        {"xx  ab  xx", " x", "ab"},
        {"xxx", "x", ""},
        {"x", "x", ""},
        {"abc", "", "abc"},
        {"abc", nullptr, "abc"},
        {"", "x", ""},
        {"ax", "x", "a"},
        {"xa", "x", "a"},
        {"a x b", " x", "a x b"}, // inner bytes stay
        {"line\n", "\n", "line"},
        {"\n\nline\n\n", "\n", "line"},
        {"abc", "xyz", "abc"},
    };
    for (const Case &c : cases) {
        String s(c.text);
        // trim returns the String itself and drops any byte in the set from both ends only;
        // length() must shrink to match.
        EXPECT_STREQ(s.trim(c.set).value(), c.result) << c.text;
        EXPECT_EQ(s.length(), std::strlen(c.result));
    }
}

TEST(CppUtilString, TrimKeepsBufferAndResetsHash)
{
    String s("  ab  ");
    s.hashCode();
    const char *before = Access::rawText(s);
    s.trim(" ");
    // Trimming works in place: the address is kept, the cached hash is reset, and the new hash is
    // that of "ab", 3105.
    EXPECT_EQ(Access::rawText(s), before);
    EXPECT_EQ(Access::cachedHash(s), 0U);
    EXPECT_EQ(s.hashCode(), 3105U);
}

TEST(CppUtilString, TrimWithNothingToDoKeepsHash)
{
    String s("ab");
    s.hashCode();
    s.trim("");
    // An empty set removes nothing, so the cached hash is kept; trimming the null state leaves it
    // null.
    EXPECT_EQ(Access::cachedHash(s), 3105U);
    String none = Access::withoutText();
    none.trim(" ");
    EXPECT_EQ(Access::rawText(none), nullptr);
}

TEST(CppUtilString, GrowingTextMatchesModelAtEveryStep)
{
    // Every kind of append, own text included, across many growths of the
    // buffer; length, bytes and hash are checked after each step.
    String s;
    std::string model;
    for (int step = 0; step < 400; ++step) {
        // before keeps the text as it was before this step. Cases 3 and 5 append a part of it to
        // the model, while the String reads its own buffer.
        const std::string before = model;
        switch (step % 7) {
        case 0:
            s += static_cast<char>('a' + step % 26);
            model += static_cast<char>('a' + step % 26);
            break;
        case 1:
            s += "xyz";
            model += "xyz";
            break;
        case 2:
            s += String("0123456789");
            model += "0123456789";
            break;
        case 3: // a tail of the own text, kept short enough
            if (model.size() < 2000) {
                // model.size() still equals s.length() here, so the same offset is half of both
                // texts.
                s += s.value() + model.size() / 2;
                model += before.substr(before.size() / 2);
            }
            break;
        case 4:
            s << step;
            model += std::to_string(step);
            break;
        case 5: // the whole own text, kept short enough
            // Case 5 doubles the text, so the 2000-byte cap keeps the 400 steps from growing
            // without bound.
            if (model.size() < 2000) {
                s += s;
                model += before;
            }
            break;
        default:
            s.hashCode(); // cached, then reset by the next change
            break;
        }
        ASSERT_EQ(s.length(), model.size()) << step;
        ASSERT_STREQ(s.value(), model.c_str()) << step;
        // The incremental result is checked against a hash computed from a fresh String of the
        // model's bytes.
        ASSERT_EQ(s.hashCode(), String(model.c_str()).hashCode()) << step;
    }
}

TEST(CppUtilString, AppendsMoveTheTextOnlyLogarithmicallyOften)
{
    // A reallocation always yields a new address (the old buffer is still
    // held while the new one is made), so counting address changes counts
    // reallocations: a geometric growth needs about log2(n) of them.
    const unsigned n = 1U << 20;
    struct Piece {
        const char *name;
        void (*append)(String &);
        unsigned width;
    };
    const Piece pieces[] = {
        {"char", [](String &s) { s += 'q'; }, 1},
        {"text", [](String &s) { s += "0123456789abcdef"; }, 16},
        {"String", [](String &s) { s += String("0123456789abcdef"); }, 16},
    };
    for (const Piece &p : pieces) {
        String s;
        unsigned moves = 0;
        const char *at = Access::rawText(s);
        for (unsigned length = 0; length < n; length += p.width) {
            p.append(s);
            if (Access::rawText(s) != at) {
                ++moves;
                at = Access::rawText(s);
            }
        }
        EXPECT_EQ(s.length(), n) << p.name;
        EXPECT_LE(moves, 40U) << p.name;
        // strspn counts leading bytes drawn from the piece's characters. A count of n means every
        // byte came from an append.
        EXPECT_EQ(std::strspn(s.value(), p.width == 1 ? "q" : "0123456789abcdef"), n) << p.name;
    }
}

TEST(CppUtilString, AppendInPlaceResetsTheHash)
{
    String s;
    // Unlike construction, an append leaves spare room, so the next small appends stay at the same
    // address.
    s += "ab"; // grown with room to spare
    EXPECT_EQ(s.hashCode(), 3105U);
    const char *before = Access::rawText(s);
    s += 'c';
    // ASSERT stops the test here, because without an in-place append the hash checks below would
    // test nothing new.
    ASSERT_EQ(Access::rawText(s), before); // appended in place
    EXPECT_EQ(Access::cachedHash(s), 0U);
    EXPECT_EQ(s.hashCode(), String("abc").hashCode());
    s.hashCode();
    s += "d";
    EXPECT_EQ(Access::cachedHash(s), 0U);
    EXPECT_EQ(s.hashCode(), String("abcd").hashCode());
}

TEST(CppUtilString, TrimThenAppendContinuesAfterTheShorterText)
{
    String s;
    s += "  ab  ";
    // trim shortens the recorded length, so the appends that follow write just after "ab", not
    // after the removed spaces.
    s.trim(" ");
    EXPECT_EQ(s.length(), 2U);
    s += 'c';
    s += "de";
    EXPECT_STREQ(s.value(), "abcde");
    EXPECT_EQ(s.length(), 5U);
    s += "xyz";
    // Trimming "xyz" from "abcdexyz" gives back "abcde", five bytes.
    s.trim("xyz");
    EXPECT_EQ(s.length(), 5U);
    s += s;
    EXPECT_STREQ(s.value(), "abcdeabcde");
}

TEST(CppUtilString, CopiesOfAGrownTextAreIndependentAndExact)
{
    String grown;
    for (int i = 0; i < 100; ++i)
        grown += static_cast<char>('a' + i % 26);
    grown.hashCode();
    const String copy(grown);
    String assigned;
    assigned = grown;
    // Growing the source after the copies leaves both copies at 100 bytes with their own hash.
    grown += "tail";
    for (const String *s : {&copy, static_cast<const String *>(&assigned)}) {
        EXPECT_EQ(s->length(), 100U);
        EXPECT_EQ(std::strlen(s->value()), 100U);
        EXPECT_NE(Access::cachedHash(*s), 0U); // the hash came along
        EXPECT_EQ(s->hashCode(), String(std::string(grown.value(), 100).c_str()).hashCode());
    }
    // A copy is exact: its first append moves it to a new buffer.
    String again(copy);
    const char *before = Access::rawText(again);
    again += 'x';
    // A copy gets an exact buffer even when its source had spare room, so its first append moves
    // it.
    EXPECT_NE(Access::rawText(again), before);
    EXPECT_EQ(again.length(), 101U);
}

TEST(CppUtilString, LengthFollowsEveryChange)
{
    String s("abcdef");
    s = "xy";
    EXPECT_EQ(s.length(), 2U);
    s = 'z';
    EXPECT_EQ(s.length(), 1U);
    s = '\0';
    EXPECT_EQ(s.length(), 0U);
    s = static_cast<const char *>(nullptr);
    EXPECT_EQ(s.length(), 0U);
    s += "hello";
    // A pointer into the String's own "hello" buffer, 3 bytes in.
    s = s.value() + 3; // a part of the own text
    EXPECT_STREQ(s.value(), "lo");
    EXPECT_EQ(s.length(), 2U);
    String none = Access::withoutText();
    // Assigning the null state gives length 0, and the next append starts from nothing.
    s = none;
    EXPECT_EQ(s.length(), 0U);
    s += 'q';
    EXPECT_EQ(s.length(), 1U);
    EXPECT_EQ(String("abcdef").substring(2).length(), 4U);
    EXPECT_EQ((String("ab") + "cde").length(), 5U);
    EXPECT_EQ(String("AbC").toLowerCase().length(), 3U);
}

// ---------------------------------------------------------------------------
// Deriving new strings

TEST(CppUtilString, Concatenation)
{
    const String a("ab");
    EXPECT_STREQ((a + String("cd")).value(), "abcd");
    EXPECT_STREQ((a + "cd").value(), "abcd");
    EXPECT_STREQ((a + 'c').value(), "abc");
    // Adding '\0' adds no byte, just as += '\0' does.
    EXPECT_STREQ((a + '\0').value(), "ab");
    EXPECT_STREQ((a + static_cast<const char *>(nullptr)).value(), "ab");
    EXPECT_STREQ(("x" + a).value(), "xab");
    EXPECT_STREQ(("" + a).value(), "ab");
    // A String without text on either side of + acts as the empty text.
    EXPECT_STREQ(("x" + Access::withoutText()).value(), "x");
    EXPECT_STREQ(a.value(), "ab"); // unchanged
    EXPECT_STREQ((Access::withoutText() + "q").value(), "q");
}

TEST(CppUtilString, ConcatenationKeepsHashOnlyWhenNothingIsAdded)
{
    String a("ab");
    a.hashCode();
    // a + "" keeps the cached 3105, while a + "c" starts with no hash cached.
    EXPECT_EQ(Access::cachedHash(a + ""), 3105U);
    EXPECT_EQ(Access::cachedHash(a + "c"), 0U);
}

TEST(CppUtilString, SubstringFrom)
{
    const String s("abc");
    EXPECT_STREQ(s.substring(0).value(), "abc");
    EXPECT_STREQ(s.substring(2).value(), "c");
    // A start index must be below the length, so the empty suffix at 3 is refused, and any index
    // on an empty text throws.
    EXPECT_TRUE(throwsOutOfBounds([&] { s.substring(3); }));
    EXPECT_TRUE(throwsOutOfBounds([&] { s.substring(10); }));
    EXPECT_TRUE(throwsOutOfBounds([] { String().substring(0); }));
    EXPECT_TRUE(throwsOutOfBounds([] { Access::withoutText().substring(0); }));
}

TEST(CppUtilString, SubstringFromTo)
{
    struct Case {
        unsigned from;
        unsigned to;
        const char *result; // null: throws
    };
    // to is exclusive and must be above from, so every empty range throws, including (0, 0) and
    // (3, 3).
    const Case cases[] = {
        {0, 3, "abc"},   {0, 1, "a"},     {1, 3, "bc"},    {2, 3, "c"},     {1, 1, nullptr},
        {2, 1, nullptr}, {0, 4, nullptr}, {3, 3, nullptr}, {3, 4, nullptr}, {0, 0, nullptr},
    };
    const String s("abc");
    for (const Case &c : cases) {
        if (c.result) {
            EXPECT_STREQ(s.substring(c.from, c.to).value(), c.result) << c.from << ".." << c.to;
        } else {
            EXPECT_TRUE(throwsOutOfBounds([&] { s.substring(c.from, c.to); })) << c.from << ".." << c.to;
        }
    }
    EXPECT_TRUE(throwsOutOfBounds([] { String().substring(0, 0); }));
    EXPECT_TRUE(throwsOutOfBounds([] { String().substring(0, 1); }));
}

TEST(CppUtilString, SubstringResultIsExact)
{
    const String s("abcdef");
    const String sub = s.substring(1, 4);
    EXPECT_EQ(sub.length(), 3U);
    // The substring's hash matches a String built from "bcd" alone, so no bytes past the range are
    // counted.
    EXPECT_EQ(sub.hashCode(), String("bcd").hashCode());
}

TEST(CppUtilString, CaseMapping)
{
    const String s("Hello, World 42 \xE9\xC9");
    // Only ASCII letters change case; the high bytes and digits are kept, and the source String is
    // unchanged.
    EXPECT_STREQ(s.toLowerCase().value(), "hello, world 42 \xE9\xC9");
    EXPECT_STREQ(s.toUpperCase().value(), "HELLO, WORLD 42 \xE9\xC9");
    EXPECT_STREQ(s.value(), "Hello, World 42 \xE9\xC9");
    EXPECT_STREQ(String().toLowerCase().value(), "");
    EXPECT_STREQ(String().toUpperCase().value(), "");
}

TEST(CppUtilString, WritesToOutputStream)
{
    std::ostringstream os;
    // A default String and the null state both write nothing, leaving the two separators side by
    // side.
    os << String("abc") << '|' << String() << '|' << Access::withoutText();
    EXPECT_EQ(os.str(), "abc||");
}

} // namespace cpp_util_string_test
} // namespace
