// Tests of qvl_util::HashTable through its template subclass: bucket
// counts, growth, keyed and identity lookups, iteration with removals and
// the release of elements.
#include "util/HashTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
namespace hash_table_test {

// An element that counts its living instances; equal by `key` alone, so
// two distinct objects can be equal.
struct Counted {
    explicit Counted(unsigned k, int t = 0) : key(k), tag(t) { ++alive; }
    ~Counted() { --alive; }
    Counted(const Counted &) = delete;
    Counted &operator=(const Counted &) = delete;
    bool operator==(const Counted &other) const { return key == other.key; }

    static int alive;
    unsigned key;
    int tag;
};
int Counted::alive = 0;

using Table = QVL_UTIL_HashTableTmpl<Counted>;

class HashTableTest : public ::testing::Test {
protected:
    void SetUp() override { Counted::alive = 0; }
    void TearDown() override { EXPECT_EQ(Counted::alive, 0) << "an element leaked or was freed twice"; }

    // Inserts a new element filed under its key as hash code.
    static Counted *put(Table &table, unsigned key, int tag = 0, bool withKey = false)
    {
        auto element = std::make_unique<Counted>(key, tag);
        if (!table.insert(key, element.get(), withKey ? element.get() : nullptr))
            return nullptr;
        return element.release();
    }

    // The keys of the remaining iteration.
    static std::vector<unsigned> rest(Table &table)
    {
        std::vector<unsigned> keys;
        void *element = nullptr;
        while (table.next(element))
            keys.push_back(static_cast<Counted *>(element)->key);
        return keys;
    }
};

TEST_F(HashTableTest, BucketCountIsTheLargestListedSizeBelowTheHint)
{
    const struct {
        unsigned hint;
        unsigned buckets;
    } cases[] = {
        {0, 3},   {5, 3},   {6, 5},   {11, 5},         {12, 11},         {23, 11},
        {24, 23}, {42, 41}, {51, 41}, {100003, 49999}, {100004, 100003}, {4000000000U, 100003},
    };
    for (const auto &c : cases) {
        const Table table(true, c.hint);
        EXPECT_EQ(table.bucketCount(), c.buckets) << "hint " << c.hint;
        EXPECT_EQ(table.count(), 0U);
    }
}

TEST_F(HashTableTest, GrowsWhenTheCountPassesTheNextSize)
{
    Table table(true, 0);
    for (unsigned n = 1; n <= 24; ++n) {
        put(table, n * 7);
        const unsigned expected = n <= 5 ? 3 : n <= 11 ? 5 : n <= 23 ? 11 : 23;
        EXPECT_EQ(table.bucketCount(), expected) << "after element " << n;
        EXPECT_EQ(table.count(), n);
    }
    // Growth relinks by the kept hash codes: every element is still found.
    for (unsigned n = 1; n <= 24; ++n) {
        const Counted key(n * 7);
        const auto *found = static_cast<Counted *>(table.find(n * 7, &key, false, false));
        ASSERT_NE(found, nullptr) << n;
        EXPECT_EQ(found->key, n * 7);
    }
}

TEST_F(HashTableTest, InsertWithAKeyRefusesAnEqualElementWithoutOneStoresIt)
{
    Table table(true, 0);
    Counted *first = put(table, 4, 1, true);
    ASSERT_NE(first, nullptr);

    Counted equal(4, 2);
    EXPECT_FALSE(table.insert(4, &equal, &equal));
    EXPECT_EQ(table.count(), 1U);
    // A key that matches nothing in its bucket lets the element in.
    EXPECT_NE(put(table, 7, 3, true), nullptr);
    EXPECT_EQ(table.count(), 2U);

    // Without a key the duplicate goes in, and is found first (newest first).
    Counted *duplicate = put(table, 4, 4);
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(table.count(), 3U);
    EXPECT_EQ(table.find(4, &equal, false, false), duplicate);
}

TEST_F(HashTableTest, IdentityOnlyFindIgnoresEqualObjects)
{
    Table table(true, 0);
    Counted *stored = put(table, 10);
    const Counted equal(10);
    EXPECT_EQ(table.find(10, &equal, true, false), nullptr);
    EXPECT_EQ(table.find(10, &equal, false, false), stored);
    EXPECT_EQ(table.find(10, stored, true, false), stored);
    // Only the bucket of the given hash code is searched.
    EXPECT_EQ(table.find(11, stored, false, false), nullptr);
    EXPECT_EQ(table.count(), 1U);
}

TEST_F(HashTableTest, FindWithRemoveHandsTheElementBackUnreleased)
{
    Table table(true, 0);
    put(table, 1);
    put(table, 4); // same bucket as 1, ahead of it
    const Counted key(1);
    std::unique_ptr<Counted> removed(static_cast<Counted *>(table.find(1, &key, false, true)));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->key, 1U);
    EXPECT_EQ(Counted::alive, 3);
    EXPECT_EQ(table.count(), 1U);
    EXPECT_EQ(table.find(1, &key, false, true), nullptr);
    EXPECT_EQ(rest(table), std::vector<unsigned>({4}));
}

// Three buckets: {3, 0}, {4, 1}, {2}, newest first within a bucket.
class IterationTest : public HashTableTest {
protected:
    void SetUp() override
    {
        HashTableTest::SetUp();
        for (unsigned key : {0U, 3U, 1U, 4U, 2U})
            put(table, key);
        ASSERT_EQ(table.bucketCount(), 3U);
    }
    void TearDown() override
    {
        table.removeAll(true);
        HashTableTest::TearDown();
    }

    Table table{true, 0};
    const std::vector<unsigned> order{3, 0, 4, 1, 2};
};

TEST_F(IterationTest, GoesBucketByBucketNewestFirstThenStops)
{
    EXPECT_EQ(rest(table), order);
    // After the end an iteration starts again from the first bucket.
    EXPECT_EQ(rest(table), order);
    // The element is left as it was when none is left.
    Table empty(true, 0);
    void *element = &table;
    EXPECT_FALSE(empty.next(element));
    EXPECT_EQ(element, &table);
    void *first = nullptr;
    ASSERT_TRUE(table.next(first));
    ASSERT_TRUE(table.next(first));
    table.resetIterator();
    EXPECT_EQ(rest(table), order);
}

TEST_F(IterationTest, RemovingTheElementLastReturnedKeepsTheIteration)
{
    // Each position in turn: a bucket head with earlier buckets, one in the
    // middle of a chain, the last of a chain, the very first and the last.
    for (std::size_t removedAt = 0; removedAt < order.size(); ++removedAt) {
        Table local(true, 0);
        for (unsigned key : {0U, 3U, 1U, 4U, 2U})
            put(local, key);
        std::vector<unsigned> seen;
        void *element = nullptr;
        for (std::size_t i = 0; i <= removedAt; ++i) {
            ASSERT_TRUE(local.next(element));
            seen.push_back(static_cast<Counted *>(element)->key);
        }
        std::unique_ptr<Counted> removed(
            static_cast<Counted *>(local.find(static_cast<Counted *>(element)->key, element, true, true)));
        ASSERT_EQ(removed.get(), element);
        seen.pop_back();
        for (unsigned key : rest(local))
            seen.push_back(key);
        std::vector<unsigned> expected = order;
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(removedAt));
        EXPECT_EQ(seen, expected) << "removed at " << removedAt;
        EXPECT_EQ(local.count(), 4U);
    }
}

TEST_F(IterationTest, GrowthWaitsForTheIterationToEnd)
{
    void *element = nullptr;
    ASSERT_TRUE(table.next(element));
    for (unsigned key = 10; key < 18; ++key) // 13 elements: would ask for 11 buckets
        put(table, key);
    EXPECT_EQ(table.bucketCount(), 3U);
    rest(table); // ends the iteration; nothing grows until the next insertion
    EXPECT_EQ(table.bucketCount(), 3U);
    put(table, 30);
    EXPECT_EQ(table.bucketCount(), 11U) << "grows straight to the size 14 elements ask for";
    EXPECT_EQ(rest(table).size(), 14U);

    // resetIterator also ends an iteration.
    Table other(true, 0);
    for (unsigned key = 0; key < 5; ++key)
        put(other, key);
    ASSERT_TRUE(other.next(element));
    put(other, 5);
    EXPECT_EQ(other.bucketCount(), 3U);
    other.resetIterator();
    put(other, 6);
    EXPECT_EQ(other.bucketCount(), 5U);
}

TEST_F(HashTableTest, RemoveAllFreesOnlyWhenAsked)
{
    Table table(false, 0);
    std::vector<std::unique_ptr<Counted>> owned;
    for (unsigned key = 0; key < 8; ++key)
        owned.emplace_back(put(table, key));
    table.removeAll(false);
    EXPECT_EQ(table.count(), 0U);
    EXPECT_EQ(Counted::alive, 8);
    EXPECT_TRUE(rest(table).empty());

    for (unsigned key = 0; key < 8; ++key)
        put(table, key);
    EXPECT_EQ(Counted::alive, 16);
    table.removeAll(true);
    EXPECT_EQ(Counted::alive, 8);
    EXPECT_EQ(table.bucketCount(), 5U) << "emptying keeps the buckets";
}

TEST_F(HashTableTest, DestroyingReleasesElementsOnlyWithFreeOnDestroy)
{
    std::vector<std::unique_ptr<Counted>> owned;
    {
        Table keeping(false, 0);
        for (unsigned key = 0; key < 7; ++key)
            owned.emplace_back(put(keeping, key));
    }
    EXPECT_EQ(Counted::alive, 7);
    {
        Table freeing(true, 0);
        for (unsigned key = 0; key < 7; ++key)
            put(freeing, key);
        EXPECT_EQ(Counted::alive, 14);
    }
    EXPECT_EQ(Counted::alive, 7);
}

} // namespace hash_table_test
} // namespace
