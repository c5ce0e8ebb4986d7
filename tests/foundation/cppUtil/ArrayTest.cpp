// Tests of qvl_cppUtil_Array<T> and qvl_cppUtil::StringArray.
#include <qvl/cppUtil/Array.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <type_traits>
#include <utility>

namespace {
namespace cpp_util_array_test {

using qvl_cppUtil::String;
using qvl_cppUtil::StringArray;

/// An element that counts the live objects and can be told to fail a copy.
struct Tracked {
    // Counts the Tracked objects alive now. Every constructor adds one and the destructor takes
    // one away, so a test can see how many elements a block holds, counted or not.
    static int live;
    // Each copy construction or copy assignment lowers it by one through countCopy.
    static int copiesLeft; // < 0: unlimited; 0: the next copy throws

    // -1 marks a default-made element, so the tests can tell such elements from copied ones.
    int value = -1;

    Tracked() { ++live; }
    Tracked(int v) : value(v) { ++live; } // NOLINT: implicit on purpose
    Tracked(const Tracked &o) : value(o.value)
    {
        countCopy();
        ++live;
    }
    Tracked &operator=(const Tracked &o)
    {
        countCopy();
        value = o.value;
        return *this;
    }
    ~Tracked() { --live; }

    // It is called before a copy changes anything, so a refused copy throws and leaves its target
    // untouched.
    static void countCopy()
    {
        if (copiesLeft == 0)
            throw std::runtime_error("copy refused");
        if (copiesLeft > 0)
            --copiesLeft;
    }
};
int Tracked::live = 0;
int Tracked::copiesLeft = -1;

using TArray = qvl_cppUtil_Array<Tracked>;

class CppUtilArray : public ::testing::Test {
protected:
    // The counters are static, so each test starts with zero live objects and unlimited copies.
    void SetUp() override
    {
        Tracked::live = 0;
        Tracked::copiesLeft = -1;
    }
    // This runs after the test's arrays are gone. A positive count means an element was never
    // destroyed; a negative one means an element was destroyed twice.
    void TearDown() override
    {
        Tracked::copiesLeft = -1;
        EXPECT_EQ(Tracked::live, 0) << "elements leaked or destroyed twice";
    }

    // Values are appended one at a time, so the block grows through append just as in the tests.
    // Each value is made as a temporary and copied in.
    static TArray make(std::initializer_list<int> values)
    {
        TArray a;
        for (int v : values)
            a.append(Tracked(v));
        return a;
    }
    // The check stops at the first size mismatch; after that it compares only the counted
    // elements.
    static void expectValues(const TArray &a, std::initializer_list<int> values)
    {
        ASSERT_EQ(a.size(), values.size());
        unsigned i = 0;
        for (int v : values) {
            EXPECT_EQ(a[i].value, v) << "at " << i;
            ++i;
        }
    }
};

TEST_F(CppUtilArray, DefaultHasNoBlock)
{
    const TArray a;
    EXPECT_EQ(a.size(), 0U);
    EXPECT_EQ(a.storage(), nullptr);
    EXPECT_EQ(Tracked::live, 0);
}

TEST_F(CppUtilArray, SizedConstructorMakesDefaultElements)
{
    {
        const TArray a(3);
        EXPECT_EQ(a.size(), 3U);
        ASSERT_NE(a.storage(), nullptr);
        EXPECT_EQ(Tracked::live, 3);
        for (unsigned i = 0; i < 3; ++i)
            EXPECT_EQ(a[i].value, -1);
    }
    EXPECT_EQ(Tracked::live, 0); // the destructor destroys them
    const TArray none(0);
    EXPECT_EQ(none.storage(), nullptr);
}

TEST_F(CppUtilArray, ShrinkOnlyLowersTheCount)
{
    TArray a = make({1, 2, 3, 4});
    const Tracked *block = a.storage();
    a.size(2);
    EXPECT_EQ(a.size(), 2U);
    EXPECT_EQ(a.storage(), block); // same block
    // Four are still live: shrinking lowers the count only, and the elements past it stay
    // constructed in the block.
    EXPECT_EQ(Tracked::live, 4);   // the elements beyond the count stay
    EXPECT_EQ(a.storage()[2].value, 3);
    EXPECT_EQ(a.storage()[3].value, 4);
    expectValues(a, {1, 2});
}

TEST_F(CppUtilArray, SameSizeChangesNothing)
{
    TArray a = make({1, 2});
    const Tracked *block = a.storage();
    a.size(2);
    EXPECT_EQ(a.storage(), block);
    expectValues(a, {1, 2});
}

TEST_F(CppUtilArray, GrowCopiesIntoAnExactNewBlock)
{
    TArray a = make({1, 2, 3});
    a.size(2);
    const Tracked *old = a.storage();
    a.size(4);
    EXPECT_NE(a.storage(), old);
    // The old block held three elements and they are destroyed. The new block holds exactly the
    // four asked for, two copied and two default.
    EXPECT_EQ(Tracked::live, 4); // exactly 4: the old block is gone
    // Only the counted elements are copied: the one beyond the count is not.
    expectValues(a, {1, 2, -1, -1});
}

TEST_F(CppUtilArray, GrowFromEmpty)
{
    TArray a;
    a.size(2);
    EXPECT_EQ(Tracked::live, 2);
    expectValues(a, {-1, -1});
}

TEST_F(CppUtilArray, SizeZeroFreesTheBlock)
{
    TArray a = make({1, 2, 3});
    a.size(1);
    // Going to zero also destroys the elements past the count: all three are gone, not only the
    // one that was counted.
    a.size(0);
    EXPECT_EQ(a.size(), 0U);
    EXPECT_EQ(a.storage(), nullptr);
    EXPECT_EQ(Tracked::live, 0);
    a.size(0); // again: nothing to do
    EXPECT_EQ(a.storage(), nullptr);
}

TEST_F(CppUtilArray, AppendReallocatesExactly)
{
    TArray a;
    for (int i = 0; i < 5; ++i) {
        const Tracked *old = a.storage();
        a.append(Tracked(i));
        EXPECT_NE(a.storage(), old);
        EXPECT_EQ(a.size(), static_cast<unsigned>(i + 1));
        // Below the exact limit the block holds exactly the count, so every append makes a new
        // block, as the check just above shows.
        EXPECT_EQ(Tracked::live, i + 1); // block of exactly the count
    }
    expectValues(a, {0, 1, 2, 3, 4});
}

TEST_F(CppUtilArray, AppendAfterShrinkDropsTheElementsBeyond)
{
    TArray a = make({1, 2, 3});
    a.size(1);
    a.append(Tracked(9));
    expectValues(a, {1, 9});
    // The 2 and 3 beyond the count were dropped with the old block, which leaves only the two
    // counted elements.
    EXPECT_EQ(Tracked::live, 2);
}

TEST_F(CppUtilArray, AppendOwnElement)
{
    TArray a = make({7, 8});
    // a[0] lives in the block that the append replaces, so it must be copied before the old block
    // goes. The second append does the same with the last element.
    a.append(a[0]);
    a.append(a[a.size() - 1]);
    expectValues(a, {7, 8, 7, 7});
}

TEST_F(CppUtilArray, AppendArray)
{
    TArray a = make({1, 2});
    const TArray b = make({3, 4, 5});
    a.append(b);
    expectValues(a, {1, 2, 3, 4, 5});
    expectValues(b, {3, 4, 5});
    // Five elements are in a and three are still in b.
    EXPECT_EQ(Tracked::live, 8);
}

TEST_F(CppUtilArray, AppendEmptyArrayChangesNothing)
{
    TArray a = make({1});
    const Tracked *block = a.storage();
    a.append(TArray());
    EXPECT_EQ(a.storage(), block);
    expectValues(a, {1});

    TArray empty;
    empty.append(TArray());
    EXPECT_EQ(empty.storage(), nullptr);
    empty.append(a);
    expectValues(empty, {1});
}

TEST_F(CppUtilArray, AppendItself)
{
    TArray a = make({1, 2, 3});
    // The source is the array being grown. The test expects it to be read as it was, with three
    // elements, which gives six.
    a.append(a);
    expectValues(a, {1, 2, 3, 1, 2, 3});
    EXPECT_EQ(Tracked::live, 6);
    a.size(2);
    a.append(a); // only the counted elements
    expectValues(a, {1, 2, 1, 2});
    TArray empty;
    empty.append(empty);
    EXPECT_EQ(empty.size(), 0U);
}

TEST_F(CppUtilArray, CopyIsDeep)
{
    TArray a = make({1, 2, 3});
    TArray b(a);
    EXPECT_NE(b.storage(), a.storage());
    expectValues(b, {1, 2, 3});
    b[0].value = 10;
    EXPECT_EQ(a[0].value, 1);
    EXPECT_EQ(Tracked::live, 6);
}

TEST_F(CppUtilArray, CopyTakesOnlyTheCountedElements)
{
    TArray a = make({1, 2, 3, 4});
    a.size(2);
    const TArray b(a);
    expectValues(b, {1, 2});
    EXPECT_EQ(Tracked::live, 6); // 4 in a's block, 2 in b's
    const TArray empty;
    const TArray copy(empty);
    EXPECT_EQ(copy.storage(), nullptr);
}

TEST_F(CppUtilArray, AssignmentIsDeep)
{
    TArray a = make({1, 2});
    TArray b = make({5, 6, 7});
    // Assigning a shorter array gives b its own block holding a's two elements. b's three old
    // elements are destroyed, which leaves four live in all.
    b = a;
    EXPECT_NE(b.storage(), a.storage());
    expectValues(b, {1, 2});
    b[1].value = 20;
    EXPECT_EQ(a[1].value, 2);
    EXPECT_EQ(Tracked::live, 4);
    // Assigning an empty array drops b's block altogether.
    b = TArray();
    EXPECT_EQ(b.storage(), nullptr);
    EXPECT_EQ(b.size(), 0U);
}

TEST_F(CppUtilArray, SelfAssignmentKeepsTheElements)
{
    TArray a = make({1, 2});
    TArray &ref = a;
    // The assignment goes through a reference to the same array, so it is a self-assignment and
    // the elements must survive unchanged.
    a = ref;
    expectValues(a, {1, 2});
    EXPECT_EQ(Tracked::live, 2);
}

TEST_F(CppUtilArray, MoveLeavesTheSourceEmpty)
{
    TArray a = make({1, 2});
    const Tracked *block = a.storage();
    TArray b(std::move(a));
    EXPECT_EQ(b.storage(), block);
    EXPECT_EQ(a.size(), 0U); // NOLINT(bugprone-use-after-move): documented state
    EXPECT_EQ(a.storage(), nullptr);
    TArray c;
    c = std::move(b);
    expectValues(c, {1, 2});
    EXPECT_EQ(b.size(), 0U); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(Tracked::live, 2);
}

TEST_F(CppUtilArray, FailedCopyLeavesTheArrayUnchanged)
{
    TArray a = make({1, 2, 3});
    const Tracked *block = a.storage();
    Tracked::copiesLeft = 2; // the third copy throws
    EXPECT_THROW(a.append(Tracked(4)), std::runtime_error);
    // The failed append used up the whole budget, so copiesLeft is 0 here. This self-append and
    // the resize below therefore throw on their first copy.
    EXPECT_THROW(a.append(a), std::runtime_error);
    EXPECT_THROW(a.size(5), std::runtime_error);
    // This is just enough for make({9}) to copy its single value into b.
    Tracked::copiesLeft = 1;
    TArray b = make({9});
    Tracked::copiesLeft = 0;
    EXPECT_THROW(b = a, std::runtime_error);
    Tracked::copiesLeft = -1;
    EXPECT_EQ(a.storage(), block);
    expectValues(a, {1, 2, 3});
    expectValues(b, {9});
    // Three are live in a and one in b, so no failed step left extra elements behind.
    EXPECT_EQ(Tracked::live, 4);
}

TEST_F(CppUtilArray, PlainElements)
{
    qvl_cppUtil_Array<int> a(2);
    EXPECT_EQ(a[0], 0); // value-initialised
    EXPECT_EQ(a[1], 0);
    a[1] = 5;
    a.append(6);
    const qvl_cppUtil_Array<int> &c = a;
    EXPECT_EQ(c.size(), 3U);
    EXPECT_EQ(c[1], 5);
    EXPECT_EQ(c.storage()[2], 6);
}

// Appending n elements one by one copies each element a bounded number of
// times (beyond the small arrays) and keeps the block within a small multiple of the count.
TEST_F(CppUtilArray, AppendingCopiesEachElementABoundedNumberOfTimes)
{
    for (const int n : {10, 1000, 100000}) {
        // The budget is too large to run out, so the copies made equal the budget minus what is
        // left.
        const int budget = 1 << 30;
        Tracked::copiesLeft = budget;
        {
            TArray a;
            for (int i = 0; i < n; ++i)
                a.append(Tracked(i));
            const long copies = budget - Tracked::copiesLeft;
            // Small arrays grow exactly: at most limit² copies before the
            // growth turns geometric.
            const long small = static_cast<long>(TArray::exactBlockLimit) * TArray::exactBlockLimit;
            // For n = 1000 this allows at most 3000 copies, plus limit squared for the small
            // sizes.
            EXPECT_LE(copies, 3L * n + small) << n << " appends";
            // live counts every constructed element, spare room included, so this bounds the block
            // at about twice the count. For n = 10 that is at most 21.
            EXPECT_LE(Tracked::live, 2 * n + 1) << "spare room of " << n << " elements";
            ASSERT_EQ(a.size(), static_cast<unsigned>(n));
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(a[static_cast<unsigned>(i)].value, i);
        }
        Tracked::copiesLeft = -1;
    }
}

// Past the exact limit the block has spare room: appends of the array's own
// elements and of itself, shrinking, and growing by size(n) must still see
// only the counted elements.
TEST_F(CppUtilArray, LargeArraysWithSpareRoom)
{
    // This is four past the limit, so the appends below happen where the block has spare room.
    const unsigned big = TArray::exactBlockLimit + 4;
    TArray a;
    for (unsigned i = 0; i < big; ++i)
        a.append(Tracked(static_cast<int>(i)));
    // Appends copies of the first 40 elements, each read from the very block being appended to.
    for (int i = 0; i < 40; ++i)
        a.append(a[static_cast<unsigned>(i)]);
    ASSERT_EQ(a.size(), big + 40);
    for (unsigned i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i].value, static_cast<int>(i % big)) << "at " << i;

    a.size(3); // the block keeps its room: self-append fills it in place
    a.append(a);
    expectValues(a, {0, 1, 2, 0, 1, 2});
    a.append(Tracked(7));
    expectValues(a, {0, 1, 2, 0, 1, 2, 7});

    a.size(10); // growing by size(n) makes default elements, not old ones
    expectValues(a, {0, 1, 2, 0, 1, 2, 7, -1, -1, -1});

    const TArray copy(a);
    expectValues(copy, {0, 1, 2, 0, 1, 2, 7, -1, -1, -1});
    TArray moved(std::move(a));
    moved.append(Tracked(8));
    EXPECT_EQ(moved.size(), 11U);
    EXPECT_EQ(moved[10].value, 8);
}

// A refused copy during an append that has room changes no counted element.
TEST_F(CppUtilArray, FailedAppendWithRoomLeavesTheArrayUnchanged)
{
    TArray a;
    for (int i = 0; i < 20; ++i)
        a.append(Tracked(i));
    a.size(4);
    const Tracked *block = a.storage();
    // The very first copy, of the new value, throws.
    Tracked::copiesLeft = 0;
    EXPECT_THROW(a.append(Tracked(99)), std::runtime_error);
    Tracked::copiesLeft = 2; // the third copy of the four throws
    EXPECT_THROW(a.append(a), std::runtime_error);
    Tracked::copiesLeft = -1;
    EXPECT_EQ(a.storage(), block);
    expectValues(a, {0, 1, 2, 3});
}

// Numbers appended past the exact limit keep their values (the room is not
// zeroed first, so every counted place must have been assigned).
TEST_F(CppUtilArray, PlainElementsAppendedPastTheLimit)
{
    qvl_cppUtil_Array<double> a;
    for (int i = 0; i < 1000; ++i)
        a.append(i + 0.25);
    // Shrinks to 500, then the self-append fills places 500 to 999 again with 0.25 to 499.25.
    a.size(500);
    a.append(a);
    ASSERT_EQ(a.size(), 1000U);
    for (unsigned i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i], (i % 500) + 0.25) << "at " << i;
    // Growing with size(n) value-initialises the two new doubles to zero, as the sized constructor
    // does.
    a.size(1002);
    EXPECT_EQ(a[1000], 0.0);
    EXPECT_EQ(a[1001], 0.0);
}

// ---------------------------------------------------------------------------
// StringArray

static_assert(std::is_base_of<qvl_cppUtil_Array<String>, StringArray>::value,
              "StringArray derives from the instance for String");
static_assert(sizeof(StringArray) == sizeof(qvl_cppUtil_Array<String>), "StringArray adds no data");
// The constructor is explicit, so an unsigned never turns into a StringArray silently.
static_assert(!std::is_convertible<unsigned, StringArray>::value, "the sized constructor is explicit");

TEST(CppUtilStringArray, SizedConstructorMakesEmptyTexts)
{
    // Each of the two elements is a default String, whose value reads as empty text.
    const StringArray a(2);
    ASSERT_EQ(a.size(), 2U);
    EXPECT_STREQ(a[0].value(), "");
    EXPECT_STREQ(a[1].value(), "");
    EXPECT_EQ(StringArray().storage(), nullptr);
}

TEST(CppUtilStringArray, AppendCopyAndSelfAppend)
{
    StringArray a;
    a.append(String("one"));
    // A plain string literal is accepted by append too.
    a.append("two");
    StringArray b(a);
    b[0] = "changed";
    EXPECT_STREQ(a[0].value(), "one");
    a.append(a);
    ASSERT_EQ(a.size(), 4U);
    EXPECT_STREQ(a[2].value(), "one");
    EXPECT_STREQ(a[3].value(), "two");
    StringArray c;
    c = b;
    EXPECT_STREQ(c[0].value(), "changed");
    EXPECT_STREQ(c[1].value(), "two");
}

TEST(CppUtilStringArray, BuiltFromAPlainArray)
{
    qvl_cppUtil_Array<String> plain;
    plain.append("x");
    // Copying leaves plain as it was; the move below leaves it empty.
    const StringArray copy(plain);
    EXPECT_STREQ(copy[0].value(), "x");
    EXPECT_EQ(plain.size(), 1U);
    const StringArray moved(std::move(plain));
    EXPECT_STREQ(moved[0].value(), "x");
    EXPECT_EQ(plain.size(), 0U); // NOLINT(bugprone-use-after-move)
}

TEST(CppUtilStringArray, ElementsKeepTheirCachedHash)
{
    StringArray a;
    String s("ab");
    // The hash is computed before the append, so the copy in the array, and the later growth to
    // three, must still give the expected value.
    s.hashCode();
    a.append(s);
    a.size(3);
    EXPECT_EQ(a[0].hashCode(), 3105U);
    EXPECT_STREQ(a[2].value(), "");
}

} // namespace cpp_util_array_test
} // namespace
