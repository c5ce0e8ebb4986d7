/*
 * Tests qvl_StringPair as a value type. A default pair or one built from null strings has empty
 * texts, and the pair keeps its own copies of the strings it is given. Copies and assignment stay
 * independent of their source, equality needs both key and value equal, and less answers true for
 * any two pairs.
 */
#include <qvl/qvl_StringPair.h>

#include <gtest/gtest.h>

#include <string>

namespace {
namespace string_pair_test {

using qvl_cppUtil::String;

// Returns a std::string so EXPECT_EQ compares contents rather than pointers.
std::string text(const String &s)
{
    return s.value();
}

TEST(qvl_StringPair, DefaultPairHasEmptyTexts)
{
    qvl_StringPair pair;
    EXPECT_EQ(text(pair.getKey()), "");
    EXPECT_EQ(text(pair.getValue()), "");
}

TEST(qvl_StringPair, NullCharacterStringsGiveTheDefaultPair)
{
    const qvl_StringPair fromNulls(static_cast<const char *>(nullptr), static_cast<const char *>(nullptr));
    EXPECT_TRUE(fromNulls == qvl_StringPair());
    EXPECT_EQ(text(fromNulls.getKey()), "");
}

TEST(qvl_StringPair, KeepsCopiesOfItsTexts)
{
    String key("name");
    String value("Quorvel");
    qvl_StringPair fromStrings(key, value);
    // Changing the source strings after construction leaves the pair's texts as they were.
    key = "changed";
    value += " too";
    EXPECT_EQ(text(fromStrings.getKey()), "name");
    EXPECT_EQ(text(fromStrings.getValue()), "Quorvel");

    const qvl_StringPair fromChars("alias", "W-12");
    EXPECT_EQ(text(fromChars.getKey()), "alias");
    EXPECT_EQ(text(fromChars.getValue()), "W-12");
}

TEST(qvl_StringPair, CopyAndAssignmentAreIndependent)
{
    qvl_StringPair original("k", "v");
    const qvl_StringPair copy(original);
    qvl_StringPair assigned;
    qvl_StringPair &result = (assigned = original);
    // Assignment returns the left-hand pair.
    EXPECT_EQ(&result, &assigned);
    original.setKey("k2");
    original.setValue("v2");
    EXPECT_EQ(text(copy.getKey()), "k");
    EXPECT_EQ(text(copy.getValue()), "v");
    EXPECT_EQ(text(assigned.getKey()), "k");
    EXPECT_EQ(text(assigned.getValue()), "v");
    EXPECT_EQ(text(original.getKey()), "k2");
    EXPECT_EQ(text(original.getValue()), "v2");
}

TEST(qvl_StringPair, SelfAssignmentKeepsThePair)
{
    qvl_StringPair pair("key", "value");
    qvl_StringPair &alias = pair;
    pair = alias;
    EXPECT_EQ(text(pair.getKey()), "key");
    EXPECT_EQ(text(pair.getValue()), "value");
}

TEST(qvl_StringPair, EqualityNeedsEqualKeysAndValues)
{
    struct Case {
        const char *key1, *value1, *key2, *value2;
        bool equal;
    };
    // A null value reads as the empty text, and keys differing only in letter case, A and a, are
    // unequal.
    const Case cases[] = {
        {"a", "1", "a", "1", true},    {"a", "1", "a", "2", false}, {"a", "1", "b", "1", false},
        {"a", "", "a", nullptr, true}, {"A", "1", "a", "1", false}, {"", "", "", "", true},
    };
    for (const Case &c : cases) {
        // value1 is guarded for null; key1 is never null in the table.
        SCOPED_TRACE(std::string(c.key1) + "=" + (c.value1 ? c.value1 : "(null)"));
        EXPECT_EQ(qvl_StringPair(c.key1, c.value1) == qvl_StringPair(c.key2, c.value2), c.equal);
        // Checked both ways round, so equality must come out the same in either order.
        EXPECT_EQ(qvl_StringPair(c.key2, c.value2) == qvl_StringPair(c.key1, c.value1), c.equal);
    }
}

TEST(qvl_StringPair, LessIsTrueForAnyTwoPairs)
{
    const qvl_StringPair a("a", "1");
    const qvl_StringPair b("b", "2");
    EXPECT_TRUE(a < b);
    // Less is true in both directions and for a pair against itself.
    EXPECT_TRUE(b < a);
    EXPECT_TRUE(a < a);
}

} // namespace string_pair_test
} // namespace
