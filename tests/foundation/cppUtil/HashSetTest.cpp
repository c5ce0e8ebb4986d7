// Tests of qvl_cppUtil_HashSet<K> and its iterator.
#include <qvl/cppUtil/HashSet.h>
#include <qvl/cppUtil/String.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {
namespace cpp_util_hash_set_test {

using qvl_cppUtil::String;

typedef qvl_cppUtil_HashSet<String> StringSet;

// Collects the keys in the iterator's order, calling next before each getKey, since getKey throws
// until next has returned true.
std::vector<std::string> keysOf(const StringSet &s)
{
    std::vector<std::string> keys;
    auto it = s.getIterator();
    while (it.next())
        keys.push_back(it.getKey().value());
    return keys;
}

/// A key whose equality ignores its tag, to see which copy a set keeps.
struct TaggedKey {
    std::string name;
    int tag = 0;
    // The hash is the name's length, so all one-letter names share a bucket. Equality ignores tag,
    // so two keys with one name but different tags count as the same key.
    unsigned int hashCode() const { return static_cast<unsigned>(name.size()); }
    bool operator==(const TaggedKey &o) const { return name == o.name; }
};

TEST(HashSet, StartsEmptyWithTheSizeQuantumOfItsInitialSize)
{
    EXPECT_EQ(StringSet().bucketCount(), 11U);
    // A requested size of 0 still yields 5 buckets and 50 yields 53, so the bucket count is picked
    // from the request rather than equal to it.
    EXPECT_EQ(StringSet(0).bucketCount(), 5U);
    EXPECT_EQ(StringSet(50).bucketCount(), 53U);
    EXPECT_EQ(StringSet().size(), 0U);
}

TEST(HashSet, PutContainsAndRemove)
{
    StringSet s;
    // put reports whether the key was already there: false on first insertion, true on the repeat,
    // which leaves size at 1.
    EXPECT_FALSE(s.put("x"));
    EXPECT_TRUE(s.put("x")) << "a present key";
    EXPECT_EQ(s.size(), 1U);
    EXPECT_TRUE(s.contains("x"));
    EXPECT_FALSE(s.contains("X"));
    EXPECT_FALSE(s.remove("y"));
    EXPECT_TRUE(s.remove("x"));
    EXPECT_EQ(s.size(), 0U);
    EXPECT_FALSE(s.contains("x"));
}

TEST(HashSet, APresentKeyIsReassigned)
{
    qvl_cppUtil_HashSet<TaggedKey> s;
    s.put(TaggedKey{"k", 1});
    // Putting an equal key replaces the stored copy, so the iterator sees tag 2, not the first tag
    // 1.
    EXPECT_TRUE(s.put(TaggedKey{"k", 2}));
    auto it = s.getIterator();
    ASSERT_TRUE(it.next());
    EXPECT_EQ(it.getKey().tag, 2);
}

TEST(HashSet, GrowsAtTheTwelfthKey)
{
    StringSet s;
    for (int i = 0; i < 11; ++i)
        s.put(String("k") << i);
    EXPECT_EQ(s.bucketCount(), 11U);
    EXPECT_TRUE(s.put("k3"));
    EXPECT_EQ(s.bucketCount(), 11U) << "a present key never grows the set";
    // k11 is the twelfth distinct key, one more than the 11 buckets, and the set grows to 23; the
    // loop below checks that the rehash kept all twelve keys.
    s.put("k11");
    EXPECT_EQ(s.bucketCount(), 23U);
    EXPECT_EQ(s.size(), 12U);
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(s.contains(String("k") << i)) << i;
}

TEST(HashSet, IteratesLikeTheMap)
{
    // a, K, l and w all lie in bucket 9 of 11.
    StringSet s;
    for (const char *k : {"w", "a", "K", "l", "b"})
        s.put(k);
    // b (98) lies in bucket 10; bucket 9 holds w, then l, K, a behind it.
    EXPECT_EQ(keysOf(s), (std::vector<std::string>{"w", "l", "K", "a", "b"}));
    // Removing w, the head of bucket 9, leaves the other three keys in their former order.
    s.remove("w");
    EXPECT_EQ(keysOf(s), (std::vector<std::string>{"l", "K", "a", "b"}));
}

TEST(HashSet, CopiesAssignmentsAndClear)
{
    StringSet s;
    for (int i = 0; i < 20; ++i)
        s.put(String("p") << i);
    // Captured from the source, so the copies below must match its iteration order as well as its
    // contents, which needs the same bucket layout.
    const auto expected = keysOf(s);

    StringSet copy(s);
    EXPECT_EQ(copy.bucketCount(), s.bucketCount());
    EXPECT_EQ(keysOf(copy), expected);
    StringSet assigned;
    assigned = s;
    EXPECT_EQ(keysOf(assigned), expected);
    StringSet &self = assigned;
    assigned = self;
    EXPECT_EQ(keysOf(assigned), expected);

    copy.clear();
    EXPECT_EQ(copy.size(), 0U);
    // clear drops the keys and goes back to 11 buckets although 20 keys had grown the copy beyond
    // that; the source keeps its keys, so the copy held entries of its own.
    EXPECT_EQ(copy.bucketCount(), 11U);
    EXPECT_EQ(keysOf(s), expected) << "copies are deep";
}

TEST(HashSet, IteratorHasNoCurrentKeyOutsideTheSet)
{
    StringSet s;
    s.put("only");
    auto it = s.getIterator();
    // getKey throws std::logic_error before the first next and again once next has returned false,
    // and next keeps returning false after the end.
    EXPECT_THROW(it.getKey(), std::logic_error);
    ASSERT_TRUE(it.next());
    EXPECT_EQ(it.getKey(), "only");
    EXPECT_FALSE(it.next());
    EXPECT_THROW(it.getKey(), std::logic_error);
    EXPECT_FALSE(it.next());
}

} // namespace cpp_util_hash_set_test
} // namespace
