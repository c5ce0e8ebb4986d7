// Tests of qvl_cppUtil_HashMap<K,V>, its iterator, the bucket table and
// qvl_cppUtil::IntegerHashKey.
#include <qvl/cppUtil/HashMap.h>
#include <qvl/cppUtil/HashSet.h>
#include <qvl/cppUtil/String.h>

#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {
namespace cpp_util_hash_map_test {

using qvl_cppUtil::IntegerHashKey;
using qvl_cppUtil::String;

// Map types under test: String keys, and IntegerHashKey keys whose hash is the integer itself, so
// bucket indices can be worked out by hand as key modulo bucket count.
typedef qvl_cppUtil_HashMap<String, int> StringMap;
typedef qvl_cppUtil_HashMap<IntegerHashKey, String> IntMap;

// The ascending table sizes that sizeQuantum is expected to choose from; the test below checks
// that there are 31.
const unsigned int kPrimes[] = {
    5U,         11U,        23U,        53U,        97U,         193U,        389U,        769U,
    1543U,      3079U,      6151U,      12289U,     24593U,      49157U,      98317U,      196613U,
    393241U,    786433U,    1572869U,   3145739U,   6291469U,    12582917U,   25165843U,   50331653U,
    100663319U, 201326611U, 402653189U, 805306457U, 1610612741U, 3221225473U, 4294967291U,
};

/// The keys of a map (or set) in iteration order.
template <class Container>
std::vector<std::string> keysOf(const Container &c)
{
    // The iterator starts before the first entry, and next returns false once past the last, so
    // the loop visits each entry once.
    std::vector<std::string> keys;
    auto it = c.getIterator();
    while (it.next())
        keys.push_back(it.getKey().value());
    return keys;
}

std::vector<unsigned> intKeysOf(const IntMap &m)
{
    std::vector<unsigned> keys;
    auto it = m.getIterator();
    while (it.next())
        keys.push_back(it.getKey().value());
    return keys;
}

/// Key/value pairs in iteration order.
std::vector<std::pair<std::string, int>> entriesOf(const StringMap &m)
{
    std::vector<std::pair<std::string, int>> entries;
    auto it = m.getIterator();
    while (it.next())
        entries.emplace_back(it.getKey().value(), it.getValue());
    return entries;
}

// sizeQuantum gives the smallest listed size not below n, so 6 gives 11 and 12 gives 23. Above the
// last listed size there is no larger entry, so 4294967292 and 4294967295 come back unchanged.
// HashMap and HashSet follow the same rule.
TEST(HashSizeQuantum, GivesTheFirstTablePrimeNotBelowTheSize)
{
    const struct {
        unsigned int n;
        unsigned int expected;
    } cases[] = {
        {0U, 5U},
        {1U, 5U},
        {5U, 5U},
        {6U, 11U},
        {10U, 11U},
        {11U, 11U},
        {12U, 23U},
        {24U, 53U},
        {3221225474U, 4294967291U},
        {4294967291U, 4294967291U},
        {4294967292U, 4294967292U},
        {4294967295U, 4294967295U},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(qvl_cppUtil_HashMap_sizeQuantum(c.n), c.expected) << c.n;
        EXPECT_EQ(qvl_cppUtil_HashSet_sizeQuantum(c.n), c.expected) << c.n;
    }
}

// Each listed size maps to itself, and one more than the previous size maps to it, so no value
// between neighbours picks a different size.
TEST(HashSizeQuantum, EveryPrimeMapsToItselfAndItsSuccessorToTheNext)
{
    const unsigned count = sizeof kPrimes / sizeof kPrimes[0];
    ASSERT_EQ(count, 31U);
    for (unsigned i = 0; i < count; ++i) {
        EXPECT_EQ(qvl_cppUtil_HashMap_sizeQuantum(kPrimes[i]), kPrimes[i]);
        EXPECT_EQ(qvl_cppUtil_HashSet_sizeQuantum(kPrimes[i]), kPrimes[i]);
        if (i > 0) {
            EXPECT_EQ(qvl_cppUtil_HashMap_sizeQuantum(kPrimes[i - 1] + 1), kPrimes[i]);
            EXPECT_EQ(qvl_cppUtil_HashSet_sizeQuantum(kPrimes[i - 1] + 1), kPrimes[i]);
        }
    }
}

// The default map has 11 buckets. An explicit initial size becomes its quantum, so 12 gives 23 and
// 100 gives 193.
TEST(HashMap, StartsEmptyWithTheSizeQuantumOfItsInitialSize)
{
    StringMap byDefault;
    EXPECT_EQ(byDefault.size(), 0U);
    EXPECT_EQ(byDefault.bucketCount(), 11U);
    EXPECT_EQ(StringMap(0).bucketCount(), 5U);
    EXPECT_EQ(StringMap(12).bucketCount(), 23U);
    EXPECT_EQ(StringMap(100).bucketCount(), 193U);
    EXPECT_TRUE(keysOf(byDefault).empty());
}

// put returns false for a new key and true when it replaces a value. get and remove report a
// missing key with false.
TEST(HashMap, PutGetContainsAndRemove)
{
    StringMap m;
    EXPECT_FALSE(m.put("alpha", 1));
    EXPECT_FALSE(m.put("beta", 2));
    EXPECT_EQ(m.size(), 2U);
    EXPECT_TRUE(m.contains("alpha"));
    EXPECT_FALSE(m.contains("gamma"));

    int value = -1;
    EXPECT_TRUE(m.get("beta", value));
    EXPECT_EQ(value, 2);
    value = 99;
    EXPECT_FALSE(m.get("gamma", value));
    EXPECT_EQ(value, 99) << "an absent key leaves the output as it was";

    EXPECT_FALSE(m.remove("gamma"));
    EXPECT_EQ(m.size(), 2U);
    EXPECT_TRUE(m.remove("alpha"));
    EXPECT_EQ(m.size(), 1U);
    EXPECT_FALSE(m.contains("alpha"));
    EXPECT_FALSE(m.remove("alpha"));
    EXPECT_EQ(m.bucketCount(), 11U) << "removal never shrinks the table";
}

// Keys match only byte for byte, so "key" misses "Key", and the empty text works as a key.
TEST(HashMap, KeysCompareByTheirBytes)
{
    StringMap m;
    m.put("Key", 1);
    EXPECT_FALSE(m.contains("key"));
    EXPECT_TRUE(m.contains(String("Key")));
    m.put("", 7);
    int value = 0;
    EXPECT_TRUE(m.get("", value));
    EXPECT_EQ(value, 7);
}

// The table grows only when the size would exceed the bucket count. Eleven keys fit 11 buckets,
// the twelfth moves the table to 23, and the twenty-fourth to 53. Every key stays reachable
// afterwards.
TEST(HashMap, GrowsToTheNextPrimeAtTheTwelfthAndTwentyFourthKey)
{
    StringMap m;
    for (int i = 0; i < 11; ++i)
        m.put(String("k") << i, i);
    EXPECT_EQ(m.size(), 11U);
    EXPECT_EQ(m.bucketCount(), 11U);

    m.put("k11", 11);
    EXPECT_EQ(m.size(), 12U);
    EXPECT_EQ(m.bucketCount(), 23U);

    for (int i = 12; i < 23; ++i)
        m.put(String("k") << i, i);
    EXPECT_EQ(m.bucketCount(), 23U);
    m.put("k23", 23);
    EXPECT_EQ(m.bucketCount(), 53U);

    for (int i = 0; i < 24; ++i) {
        int value = -1;
        EXPECT_TRUE(m.get(String("k") << i, value)) << i;
        EXPECT_EQ(value, i);
    }
}

// With 5 keys in 5 buckets the table is full, so any growth would show at once. Replacing k3's
// value is not an insertion and leaves both counts alone.
TEST(HashMap, ReplacingAValueChangesNeitherSizeNorTable)
{
    StringMap m(0); // 5 buckets
    for (int i = 0; i < 5; ++i)
        m.put(String("k") << i, i);
    ASSERT_EQ(m.size(), m.bucketCount());

    EXPECT_TRUE(m.put("k3", 33));
    EXPECT_EQ(m.size(), 5U);
    EXPECT_EQ(m.bucketCount(), 5U) << "a present key never grows the table";
    int value = 0;
    EXPECT_TRUE(m.get("k3", value));
    EXPECT_EQ(value, 33);
}

// The one-letter texts a, l and w hash to 97, 108 and 119, all 9 modulo 11.
TEST(HashMap, LaterEntriesOfABucketFollowItsHead)
{
    ASSERT_EQ(String("a").hashCode() % 11, 9U);
    ASSERT_EQ(String("l").hashCode() % 11, 9U);
    ASSERT_EQ(String("w").hashCode() % 11, 9U);

    // Inserting a, l and w into one bucket delivers a, w, l. The head stays first and each later
    // entry goes directly after it, so later entries come out in reverse order of insertion.
    StringMap m;
    m.put("a", 1);
    m.put("l", 2);
    m.put("w", 3);
    EXPECT_EQ(keysOf(m), (std::vector<std::string>{"a", "w", "l"}));
}

// Buckets are visited in the order 0, 1, 3, 9. Within bucket 1, the keys put as 1, 12, 23 come out
// as 1, 23, 12, by the head-then-newest rule.
TEST(HashMap, IteratesBucketsInAscendingIndex)
{
    IntMap m;
    // Buckets 3, 1, 9, 1 (12 % 11), 0, 1 (23 % 11).
    for (unsigned k : {3U, 1U, 9U, 12U, 0U, 23U})
        m.put(k, String("v") << k);
    EXPECT_EQ(intKeysOf(m), (std::vector<unsigned>{0, 1, 23, 12, 3, 9}));
}

TEST(HashMap, RemovalKeepsTheRestOfTheChainInOrder)
{
    // a, K, l and w all lie in bucket 9: added in that order they are
    // delivered a, w, l, K.
    const struct {
        const char *removed;
        std::vector<std::string> left;
    } cases[] = {
        // The follower of the head moves into the head and comes first.
        {"a", {"w", "l", "K"}},
        {"w", {"a", "l", "K"}},
        {"l", {"a", "w", "K"}},
        {"K", {"a", "w", "l"}},
    };
    ASSERT_EQ(String("K").hashCode() % 11, 9U);
    // Each case starts from a fresh map, so the four removals are independent of one another.
    for (const auto &c : cases) {
        StringMap m;
        for (const char *k : {"a", "K", "l", "w"})
            m.put(k, 0);
        ASSERT_EQ(keysOf(m), (std::vector<std::string>{"a", "w", "l", "K"}));
        EXPECT_TRUE(m.remove(c.removed));
        EXPECT_EQ(keysOf(m), c.left) << "removing " << c.removed;
        EXPECT_EQ(m.size(), 3U);
        EXPECT_FALSE(m.contains(c.removed));
    }
}

// Once its only entry is removed the bucket is empty again and get fails. The next key in that
// bucket, l (also 9 modulo 11), becomes its head.
TEST(HashMap, RemovingTheOnlyEntryEmptiesTheBucket)
{
    qvl_cppUtil_HashMap<String, void *> m;
    int target = 0;
    m.put("a", &target);
    EXPECT_TRUE(m.remove("a"));
    EXPECT_EQ(m.size(), 0U);
    EXPECT_TRUE(keysOf(m).empty());
    void *value = &target;
    EXPECT_FALSE(m.get("a", value));
    m.put("l", nullptr);
    EXPECT_EQ(keysOf(m), (std::vector<std::string>{"l"})) << "the emptied head takes a new entry";
}

TEST(HashMap, GrowthReinsertsEveryEntryInIterationOrder)
{
    // 0, 253 and 506 share bucket 0 of 11 and of 23 buckets. Added in that
    // order they are delivered 0, 506, 253; growth inserts them again in that
    // order, so the new chain delivers 0, 253, 506.
    IntMap m;
    // With the eight further keys the table holds 11 entries, so putting key 9 as the twelfth
    // triggers the growth.
    for (unsigned k : {0U, 253U, 506U, 1U, 2U, 3U, 4U, 5U, 6U, 7U, 8U})
        m.put(k, String("v") << k);
    EXPECT_EQ(m.bucketCount(), 11U);
    EXPECT_EQ(intKeysOf(m), (std::vector<unsigned>{0, 506, 253, 1, 2, 3, 4, 5, 6, 7, 8}));

    m.put(9U, "v9");
    EXPECT_EQ(m.bucketCount(), 23U);
    EXPECT_EQ(intKeysOf(m), (std::vector<unsigned>{0, 253, 506, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    String value;
    EXPECT_TRUE(m.get(506U, value));
    EXPECT_EQ(value, "v506");
}

// The value passed to put refers to an entry that growth destroys. The test checks that the new
// entry still gets the old text.
TEST(HashMap, PutMayTakeAValueOfTheSameMapWhileItGrows)
{
    qvl_cppUtil_HashMap<String, String> m;
    for (int i = 0; i < 11; ++i)
        m.put(String("k") << i, String("value ") << i);
    auto it = m.getIterator();
    ASSERT_TRUE(it.next());
    const String expected = it.getValue();
    m.put("new", it.getValue()); // grows: the old entries are destroyed
    EXPECT_EQ(m.bucketCount(), 23U);
    String value;
    EXPECT_TRUE(m.get("new", value));
    EXPECT_EQ(value, expected.value());
}

// Putting 30 keys and removing key7 leaves 29 entries in 53 buckets. Copies and assignment must
// keep the size, the bucket count and the exact iteration order, and changes to a copy must not
// reach the source.
TEST(HashMap, CopiesAndAssignmentsKeepEntriesAndOrder)
{
    StringMap source;
    for (int i = 0; i < 30; ++i)
        source.put(String("key") << i, i);
    source.remove("key7");
    const auto expected = entriesOf(source);

    StringMap copy(source);
    EXPECT_EQ(copy.size(), source.size());
    EXPECT_EQ(copy.bucketCount(), source.bucketCount());
    EXPECT_EQ(entriesOf(copy), expected);

    StringMap assigned(0);
    assigned.put("other", 1);
    assigned = source;
    EXPECT_EQ(assigned.size(), source.size());
    EXPECT_EQ(assigned.bucketCount(), source.bucketCount());
    EXPECT_EQ(entriesOf(assigned), expected);

    // Deep copies: changing one leaves the other.
    copy.put("key0", 100);
    copy.remove("key1");
    EXPECT_EQ(entriesOf(source), expected);

    StringMap &self = assigned;
    assigned = self;
    EXPECT_EQ(entriesOf(assigned), expected);
}

// clear drops back to the default 11 buckets, whatever the table had grown to, and the map works
// again afterwards.
TEST(HashMap, ClearReturnsToElevenEmptyBuckets)
{
    StringMap m;
    for (int i = 0; i < 24; ++i)
        m.put(String("k") << i, i);
    ASSERT_EQ(m.bucketCount(), 53U);
    m.clear();
    EXPECT_EQ(m.size(), 0U);
    EXPECT_EQ(m.bucketCount(), 11U);
    EXPECT_TRUE(keysOf(m).empty());
    EXPECT_FALSE(m.put("k1", 1));
    EXPECT_EQ(m.size(), 1U);
}

// Putting a map first rebuilds the table to the quantum of this map's size plus the other's, even
// when the other is empty. Both 3 + 0 and 3 + 2 give 5, which shrinks the default 11. Entries of
// the other map then overwrite equal keys.
TEST(HashMap, PuttingAMapRebuildsTheTableFirst)
{
    StringMap m;
    m.put("a", 1);
    m.put("b", 2);
    m.put("c", 3);
    m.put(StringMap());
    EXPECT_EQ(m.bucketCount(), 5U) << "an empty map still rebuilds, to the quantum of 3";
    EXPECT_EQ(m.size(), 3U);

    StringMap other;
    other.put("c", 30);
    other.put("d", 40);
    m.put(other);
    EXPECT_EQ(m.bucketCount(), 5U); // the quantum of 3 + 2
    EXPECT_EQ(m.size(), 4U);
    int value = 0;
    EXPECT_TRUE(m.get("c", value));
    EXPECT_EQ(value, 30) << "keys in both take the other map's value";
    EXPECT_TRUE(m.get("d", value));
    EXPECT_EQ(value, 40);
    EXPECT_TRUE(m.get("a", value));
    EXPECT_EQ(value, 1);
}

// Putting a map into itself sizes the table for 8 + 8 = 16, whose quantum is 23, but adds no
// entries since every key is already present.
TEST(HashMap, AMapPutIntoItselfKeepsItsEntries)
{
    StringMap m;
    for (int i = 0; i < 8; ++i)
        m.put(String("k") << i, i * 10);
    m.put(m);
    EXPECT_EQ(m.size(), 8U);
    EXPECT_EQ(m.bucketCount(), 23U); // the quantum of 8 + 8
    for (int i = 0; i < 8; ++i) {
        int value = -1;
        EXPECT_TRUE(m.get(String("k") << i, value));
        EXPECT_EQ(value, i * 10);
    }
}

// getKey and getValue throw std::logic_error whenever there is no current entry, that is before
// the first next and after next has returned false. At the end, next keeps returning false.
TEST(HashMap, IteratorHasNoCurrentEntryBeforeTheFirstOrAfterTheLast)
{
    StringMap m;
    auto empty = m.getIterator();
    EXPECT_THROW(empty.getKey(), std::logic_error);
    EXPECT_FALSE(empty.next());
    EXPECT_FALSE(empty.next());

    m.put("a", 1);
    auto it = m.getIterator();
    EXPECT_THROW(it.getValue(), std::logic_error);
    ASSERT_TRUE(it.next());
    EXPECT_EQ(it.getKey(), "a");
    EXPECT_EQ(it.getValue(), 1);
    EXPECT_FALSE(it.next());
    EXPECT_FALSE(it.next());
    EXPECT_THROW(it.getKey(), std::logic_error);
}

// get leaves the fresh empty set alone when the key is missing, so each pair extends its group's
// set and puts it back. The repeated pair S1, P1 adds nothing, leaving S1 with two entries.
// Clearing a copy must leave the original's sets.
TEST(HashMap, HoldsSetsAsValues)
{
    typedef qvl_cppUtil_HashSet<String> Set;
    qvl_cppUtil_HashMap<String, Set> grouped;
    const char *pairs[][2] = {{"S1", "P1"}, {"S2", "P1"}, {"S1", "P2"}, {"S1", "P1"}};
    for (const auto &p : pairs) {
        Set projects;
        grouped.get(p[0], projects);
        projects.put(p[1]);
        grouped.put(p[0], projects);
    }
    EXPECT_EQ(grouped.size(), 2U);
    Set s1;
    ASSERT_TRUE(grouped.get("S1", s1));
    EXPECT_EQ(s1.size(), 2U);
    EXPECT_TRUE(s1.contains("P1"));
    EXPECT_TRUE(s1.contains("P2"));

    qvl_cppUtil_HashMap<String, Set> copy(grouped);
    copy.clear();
    EXPECT_EQ(grouped.size(), 2U);
}

// 5000 keys grow the table through the listed sizes up to 6151, the first not below 5000. Removing
// every even key must leave each odd one reachable.
TEST(HashMap, ManyKeysStayReachable)
{
    StringMap m;
    const int n = 5000;
    for (int i = 0; i < n; ++i)
        EXPECT_FALSE(m.put(String("entry-") << i, i));
    EXPECT_EQ(m.size(), static_cast<unsigned>(n));
    EXPECT_EQ(m.bucketCount(), 6151U);
    EXPECT_EQ(keysOf(m).size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; i += 2)
        EXPECT_TRUE(m.remove(String("entry-") << i));
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(m.contains(String("entry-") << i), i % 2 == 1) << i;
}

/// A key that counts what the map does with keys: constructions, copies,
/// assignments and comparisons. Its hash is its value; a copy can be made to
/// fail, to see what a failed insertion leaves behind.
struct CountedKey {
    // Tallies shared by all CountedKey objects; the fixture resets them before each test.
    struct Counts {
        int defaults = 0;
        int copies = 0;
        int assignments = 0;
        int comparisons = 0;
    };
    static Counts counts;
    // Copies left before one is refused. A value of 0 makes the next copy throw, a positive value
    // is decremented on each successful copy, and a negative value never fails.
    static int copiesBeforeFailure; // negative: never fail

    unsigned int v = 0;

    CountedKey() { ++counts.defaults; }
    // The converting constructor counts nothing, so temporaries built from integers in the tests
    // do not show in the tallies; only copies made by the map do.
    CountedKey(unsigned int value) : v(value) {}
    // The refusal is checked before the tally, so a refused copy is not counted.
    CountedKey(const CountedKey &o) : v(o.v)
    {
        if (copiesBeforeFailure == 0)
            throw std::runtime_error("copy refused");
        if (copiesBeforeFailure > 0)
            --copiesBeforeFailure;
        ++counts.copies;
    }
    CountedKey &operator=(const CountedKey &o)
    {
        ++counts.assignments;
        v = o.v;
        return *this;
    }
    unsigned int hashCode() const { return v; }
    bool operator==(const CountedKey &o) const
    {
        ++counts.comparisons;
        return v == o.v;
    }
};
// Static storage shared by every test in the process, which is why SetUp resets it.
CountedKey::Counts CountedKey::counts;
int CountedKey::copiesBeforeFailure = -1;

typedef qvl_cppUtil_HashMap<CountedKey, int> CountedMap;

// Zeroes the tallies and turns copy failure off before each test, and turns it off again
// afterwards, so a failing test cannot leave a refusal armed for the next.
class HashMapKeyWork : public ::testing::Test {
protected:
    void SetUp() override
    {
        CountedKey::counts = CountedKey::Counts();
        CountedKey::copiesBeforeFailure = -1;
    }
    void TearDown() override { CountedKey::copiesBeforeFailure = -1; }

    static std::vector<unsigned> keysOf(const CountedMap &m)
    {
        std::vector<unsigned> keys;
        auto it = m.getIterator();
        while (it.next())
            keys.push_back(it.getKey().v);
        return keys;
    }
};

// A map of size 1000 gets 1543 buckets, and then clear and copying run over empty buckets. None of
// this default-constructs a key, so empty buckets hold no key objects.
TEST_F(HashMapKeyWork, EmptyBucketsHoldNoKey)
{
    CountedMap m(1000);
    m.clear();
    CountedMap copy(m);
    copy = m;
    EXPECT_EQ(m.bucketCount(), 11U);
    EXPECT_EQ(CountedKey::counts.defaults, 0);
}

TEST_F(HashMapKeyWork, GrowthMovesNoKey)
{
    // 200 keys pass through the primes 11, 23, 53, 97, 193 and 389: each key
    // is copied once, when it is put, and never again.
    CountedMap m;
    std::vector<unsigned> added;
    for (unsigned k = 0; k < 200; ++k) {
        m.put(CountedKey(k * 7919U), static_cast<int>(k));
        added.push_back(k * 7919U);
    }
    // 200 keys end in 389 buckets, the first listed size not below 200.
    EXPECT_EQ(m.bucketCount(), 389U);
    EXPECT_EQ(CountedKey::counts.copies, 200);
    EXPECT_EQ(CountedKey::counts.assignments, 0);
    EXPECT_EQ(CountedKey::counts.defaults, 0);

    // Putting a map into itself rebuilds the table without copying a key
    // either; only the values of present keys are assigned.
    m.put(m);
    // Putting the map into itself sizes for 200 + 200 = 400, whose quantum is 769.
    EXPECT_EQ(m.bucketCount(), 769U);
    EXPECT_EQ(CountedKey::counts.copies, 200);
    for (std::size_t i = 0; i < added.size(); ++i) {
        int value = -1;
        ASSERT_TRUE(m.get(added[i], value)) << added[i];
        EXPECT_EQ(value, static_cast<int>(i));
    }
}

TEST_F(HashMapKeyWork, LookupsCompareKeysOnlyWhenTheHashesAgree)
{
    // 0, 11 and 22 share bucket 0 of 11, with different hashes.
    CountedMap m;
    for (unsigned k : {0U, 11U, 22U})
        m.put(CountedKey(k), static_cast<int>(k));
    // Resets the tallies so that only the lookups below are counted, not the work done by the
    // puts.
    CountedKey::counts = CountedKey::Counts();

    // 33 and 44 also fall in bucket 0, but no hash there matches theirs, so no key is compared.
    EXPECT_FALSE(m.contains(CountedKey(33U)));
    EXPECT_FALSE(m.remove(CountedKey(44U)));
    EXPECT_EQ(CountedKey::counts.comparisons, 0);

    EXPECT_TRUE(m.contains(CountedKey(11U)));
    EXPECT_EQ(CountedKey::counts.comparisons, 1);
    // Removing the head 0 from the chain 0, 22, 11 moves its follower 22 into the head, leaving
    // 22, 11.
    EXPECT_TRUE(m.remove(CountedKey(0U)));
    EXPECT_EQ(CountedKey::counts.comparisons, 2);
    EXPECT_EQ(keysOf(m), (std::vector<unsigned>{22, 11}));
}

TEST_F(HashMapKeyWork, AFailedInsertionLeavesTheMapAsItWas)
{
    // The twelfth key would grow the table; its copy fails first.
    CountedMap m;
    for (unsigned k = 0; k < 11; ++k)
        m.put(CountedKey(k * 11U), static_cast<int>(k));
    const std::vector<unsigned> before = keysOf(m);
    // Refuses the next copy, the one put makes of key 500.
    CountedKey::copiesBeforeFailure = 0;
    EXPECT_THROW(m.put(CountedKey(500U), 500), std::runtime_error);
    CountedKey::copiesBeforeFailure = -1;
    EXPECT_EQ(m.size(), 11U);
    EXPECT_EQ(m.bucketCount(), 11U);
    EXPECT_EQ(keysOf(m), before);
    EXPECT_FALSE(m.contains(CountedKey(500U)));

    // A copy of the map that fails half way leaves the source whole.
    CountedKey::copiesBeforeFailure = 5;
    // With five copies allowed, copying the map throws at the sixth key. The partial copy is
    // discarded, and the source must still copy whole afterwards.
    EXPECT_THROW(
        {
            CountedMap copy(m);
            (void)copy;
        },
        std::runtime_error);
    CountedKey::copiesBeforeFailure = -1;
    EXPECT_EQ(keysOf(CountedMap(m)), before);
}

// BucketIndex must equal h % count for every hash and count, including counts of 1 and 2 and
// counts near the 32-bit maximum. The extra hashes come from a fixed linear recurrence, so the
// same set is used on every run. count * m - d wraps modulo 2^32 for large counts, probing values
// around multiples of count.
TEST(HashBucketIndex, EqualsTheRemainderForEveryHashAndBucketCount)
{
    std::vector<unsigned> counts = {1U, 2U, 3U, 7U, 4294967292U, 4294967295U};
    counts.insert(counts.end(), std::begin(kPrimes), std::end(kPrimes));
    std::vector<unsigned> hashes = {0U, 1U, 2U, 31U, 2147483647U, 2147483648U, 4294967294U, 4294967295U};
    unsigned x = 12345U;
    for (int i = 0; i < 200; ++i) {
        x = x * 1664525U + 1013904223U;
        hashes.push_back(x);
    }
    for (unsigned count : counts) {
        const qvl_cppUtil::detail::BucketIndex index(count);
        std::vector<unsigned> near = hashes;
        for (unsigned d : {0U, 1U, 2U})
            for (unsigned m : {1U, 2U, 1000U})
                near.push_back(count * m - d); // around multiples, wrapping included
        for (unsigned h : near)
            ASSERT_EQ(index(h), h % count) << h << " % " << count;
    }
}

// IntegerHashKey hashes to its own value across the full unsigned range, default-constructs to 0,
// and accepts assignment from an unsigned.
TEST(IntegerHashKey, HashesToItsValue)
{
    EXPECT_EQ(IntegerHashKey(7).hashCode(), 7U);
    EXPECT_EQ(IntegerHashKey(7).value(), 7U);
    EXPECT_EQ(IntegerHashKey().value(), 0U);
    EXPECT_EQ(IntegerHashKey(4294967295U).hashCode(), 4294967295U);

    IntegerHashKey k;
    k = 12U;
    EXPECT_EQ(k.value(), 12U);
    IntegerHashKey copy(k);
    EXPECT_TRUE(copy == k);
    copy = IntegerHashKey(13);
    EXPECT_FALSE(copy == k);
}

} // namespace cpp_util_hash_map_test
} // namespace
