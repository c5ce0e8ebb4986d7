#include "foundation/FreshArray.h"
#include "foundation/Orb.h"

#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_CoordPoint.h>
#include <qvl/qvl_NumericRange.h>
#include <qvl/qvl_StringPair.h>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {
namespace array_test {

using qvl_cppUtil::String;

template <class T>
qvl_Array<T> arrayOf(std::initializer_list<T> values)
{
    qvl_Array<T> a(static_cast<unsigned int>(values.size()));
    unsigned int i = 0;
    for (const T &v : values)
        a.set(i++, v);
    return a;
}

template <class T>
std::vector<T> elements(const qvl_Array<T> &a)
{
    std::vector<T> out;
    for (unsigned int i = 0; i < a.size(); ++i)
        out.push_back(a.get(i));
    return out;
}

TEST(qvl_Array, NewArraysOwnTheirRepresentation)
{
    qvl_Array<int> empty;
    qvl_Array<int> zero(0);
    qvl_Array<int> three(3);
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_EQ(zero.size(), 0u);
    EXPECT_EQ(three.size(), 3u);
    EXPECT_EQ(empty.count(), 1u);
    EXPECT_EQ(three.count(), 1u);
    EXPECT_THROW(empty.get(0), qvl_ArrayOutOfBoundsException);
    EXPECT_THROW(three[3], qvl_ArrayOutOfBoundsException);
    EXPECT_EQ(elements(three), (std::vector<int>{0, 0, 0}));
}

TEST(qvl_Array, CopiesShareUntilOneWrites)
{
    qvl_Array<int> a = arrayOf({1, 2, 3});
    qvl_Array<int> b(a);
    EXPECT_EQ(a.count(), 2u);
    EXPECT_EQ(b.count(), 2u);
    EXPECT_EQ(&a.get(0), &b.get(0)) << "a copy shares the elements";

    b.set(0, 9);
    EXPECT_EQ(a.get(0), 1);
    EXPECT_EQ(b.get(0), 9);
    EXPECT_EQ(a.count(), 1u);
    EXPECT_EQ(b.count(), 1u);
}

TEST(qvl_Array, AssignmentSharesAndReleasesThePrevious)
{
    qvl_Array<String> a = arrayOf<String>({"x", "y"});
    qvl_Array<String> b = arrayOf<String>({"z"});
    qvl_Array<String> keep(b);
    EXPECT_EQ(keep.count(), 2u);

    b = a;
    EXPECT_EQ(a.count(), 2u);
    EXPECT_EQ(keep.count(), 1u);
    EXPECT_EQ(b.get(1), "y");

    b = b;
    EXPECT_EQ(b.count(), 2u);
}

TEST(qvl_Array, SetOnAnUnsharedArrayChangesInPlace)
{
    qvl_Array<int> a = arrayOf({1, 2});
    const int &first = a.get(0);
    a.set(0, 5);
    EXPECT_EQ(first, 5);
}

TEST(qvl_Array, SetSizeShrinksEverySharer)
{
    qvl_Array<int> a = arrayOf({1, 2, 3, 4});
    qvl_Array<int> b(a);
    b.setSize(2);
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(b.size(), 2u);
    EXPECT_EQ(a.count(), 2u);
    EXPECT_THROW(a.setSize(3), qvl_ArrayOutOfBoundsException);
    EXPECT_EQ(a.size(), 2u);
    EXPECT_THROW(a.get(2), qvl_ArrayOutOfBoundsException);
}

TEST(qvl_Array, ResizeKeepsLeadingElements)
{
    qvl_Array<int> a = arrayOf({1, 2});
    a.resize(4);
    EXPECT_EQ(elements(a), (std::vector<int>{1, 2, 0, 0}));
    a.resize(1);
    EXPECT_EQ(elements(a), (std::vector<int>{1}));
    a.resize(0);
    EXPECT_EQ(a.size(), 0u);
}

TEST(qvl_Array, RemoveElementKeepsOrder)
{
    struct Case {
        unsigned int index;
        std::vector<String> expected;
    };
    const Case cases[] = {
        {0, {"b", "c"}},
        {1, {"a", "c"}},
        {2, {"a", "b"}},
    };
    for (const Case &c : cases) {
        qvl_Array<String> a = arrayOf<String>({"a", "b", "c"});
        qvl_Array<String> other(a);
        a.removeElement(c.index);
        EXPECT_EQ(elements(a), c.expected) << "index " << c.index;
        EXPECT_EQ(other.size(), 3u);
    }
    qvl_Array<String> a = arrayOf<String>({"a", "b", "c"});
    EXPECT_THROW(a.removeElement(a.size()), qvl_ArrayOutOfBoundsException);
    EXPECT_EQ(a.size(), 3u);
}

TEST(qvl_Array, AddElementDetachesFromSharers)
{
    qvl_Array<int> a = arrayOf({1});
    qvl_Array<int> b(a);
    qvl_Array<int> c(a);
    b.addElement(2);
    EXPECT_EQ(elements(a), (std::vector<int>{1}));
    EXPECT_EQ(elements(b), (std::vector<int>{1, 2}));
    EXPECT_EQ(a.count(), 2u);
    EXPECT_EQ(b.count(), 1u);
}

TEST(qvl_Array, AddElementOfItsOwnElement)
{
    // The appended value lives in the storage the array is moving away from.
    qvl_Array<String> a = arrayOf<String>({"first", "second"});
    a.addElement(a.get(0));
    String mutableValue = "x";
    a.addElement(mutableValue);
    EXPECT_EQ(elements(a), (std::vector<String>{"first", "second", "first", "x"}));
}

TEST(qvl_Array, EqualityComparesElements)
{
    qvl_Array<double> a = arrayOf({1.0, std::nan("")});
    qvl_Array<double> shared(a);
    EXPECT_TRUE(a == a) << "an array is equal to itself, NaN or not";
    EXPECT_FALSE(a == shared) << "NaN is never equal to another element";

    EXPECT_TRUE(arrayOf({1, 2}) == arrayOf({1, 2}));
    EXPECT_FALSE(arrayOf({1, 2}) == arrayOf({1, 3}));
    EXPECT_FALSE(arrayOf({1}) == arrayOf({1, 1}));
}

TEST(qvl_Array, LessComparesSizesOnly)
{
    EXPECT_TRUE(arrayOf({1}) < arrayOf({0, 0}));
    EXPECT_FALSE(arrayOf({0, 0}) < arrayOf({1}));
    EXPECT_FALSE(arrayOf({1, 2}) < arrayOf({3, 4}));
    EXPECT_FALSE(arrayOf({3, 4}) < arrayOf({1, 2}));
}

TEST(qvl_Array, FindElementReturnsTheLowestIndex)
{
    qvl_Array<String> empty;
    EXPECT_EQ(empty.findElement(String("a")), -1);

    qvl_Array<String> a = arrayOf<String>({"a", "b", "a", "b"});
    String b = "b";
    const String missing = "z";
    EXPECT_EQ(a.findElement(b), 1);
    EXPECT_EQ(a.findElement(String("a")), 0);
    EXPECT_EQ(a.findElement(missing), -1);
}

TEST(qvl_Array, NegativeIndexesAreHugeAndFail)
{
    qvl_Array<int> a(2);
    const int minusOne = -1;
    EXPECT_THROW(a.get(static_cast<unsigned int>(minusOne)), qvl_ArrayOutOfBoundsException);
    EXPECT_THROW(a.set(static_cast<unsigned int>(minusOne), 1), qvl_ArrayOutOfBoundsException);
}

TEST(qvl_Array, ArraysOfArraysShareInnerElements)
{
    qvl_Array<qvl_Array<int>> outer(2);
    EXPECT_EQ(outer.get(0).size(), 0u);
    qvl_Array<int> inner = arrayOf({7, 8});
    outer.set(1, inner);
    EXPECT_EQ(inner.count(), 2u);

    qvl_Array<qvl_Array<int>> copy(outer);
    copy.set(0, inner); // detaching copies the inner handles, not their elements
    EXPECT_EQ(inner.count(), 4u);
    EXPECT_TRUE(copy.get(1) == outer.get(1));
}

// Many threads copy one array and write through their own copies: every
// thread must see its own values and the original must never change.
TEST(qvl_Array, ConcurrentCopiesAndWritesStayIndependent)
{
    const unsigned int size = 64;
    qvl_Array<String> original(size);
    for (unsigned int i = 0; i < size; ++i) {
        String s("v");
        s << i;
        original.set(i, s);
    }

    const int threads = 4;
    const int rounds = 300;
    std::vector<std::thread> workers;
    std::vector<int> failures(threads, 0);
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int r = 0; r < rounds; ++r) {
                qvl_Array<String> mine(original);
                String value("t");
                value << t << r;
                mine.set(static_cast<unsigned int>(r) % size, value);
                qvl_Array<String> again;
                again = mine;
                again.addElement(value);
                if (!(mine.get(static_cast<unsigned int>(r) % size) == value) || again.size() != size + 1)
                    ++failures[t];
            }
        });
    }
    for (std::thread &w : workers)
        w.join();
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ(failures[t], 0) << "thread " << t;
    EXPECT_EQ(original.count(), 1u);
    for (unsigned int i = 0; i < size; ++i) {
        String s("v");
        s << i;
        EXPECT_EQ(original.get(i), s.value());
    }
}

// An element that counts its assignments and can be told to refuse one.
struct Counted {
    static long assignments;
    static long refuseAfter; // < 0: never; otherwise assignments left

    int value = 0;

    Counted() = default;
    explicit Counted(int v) : value(v) {}
    Counted(const Counted &) = delete; // arrays only assign their elements
    Counted &operator=(const Counted &other)
    {
        if (refuseAfter == 0)
            throw std::runtime_error("assignment refused");
        if (refuseAfter > 0)
            --refuseAfter;
        ++assignments;
        value = other.value;
        return *this;
    }
    bool operator==(const Counted &other) const { return value == other.value; }
};
long Counted::assignments = 0;
long Counted::refuseAfter = -1;

std::vector<int> values(const qvl_Array<Counted> &a)
{
    std::vector<int> out;
    for (unsigned int i = 0; i < a.size(); ++i)
        out.push_back(a[i].value);
    return out;
}

// Building an array by appending costs a bounded number of element copies per
// element, whatever its length, not a copy of the whole array per append.
TEST(qvl_Array, AppendingCopiesEachElementABoundedNumberOfTimes)
{
    for (const int n : {10, 1000, 100000}) {
        Counted::assignments = 0;
        qvl_Array<Counted> a;
        for (int i = 0; i < n; ++i)
            a.addElement(Counted(i));
        ASSERT_EQ(a.size(), static_cast<unsigned int>(n));
        EXPECT_LE(Counted::assignments, 3L * n) << n << " appends";
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(a[static_cast<unsigned int>(i)].value, i);
        EXPECT_EQ(a.count(), 1u);
    }
}

// An array grown by appending has room to spare: an append through one of its
// sharers must still leave the others' size and elements alone, in both
// directions.
TEST(qvl_Array, AppendingToASharedGrownArrayDetaches)
{
    qvl_Array<int> a;
    for (int i = 0; i < 100; ++i)
        a.addElement(i);
    qvl_Array<int> b(a);
    b.addElement(-1);
    EXPECT_EQ(a.size(), 100u);
    EXPECT_EQ(b.size(), 101u);
    EXPECT_EQ(a.count(), 1u);
    EXPECT_EQ(b.count(), 1u);
    a.addElement(-2);
    EXPECT_EQ(b[100], -1);
    EXPECT_EQ(a[100], -2);

    qvl_Array<int> c;
    c = a;
    a.addElement(-3);
    EXPECT_EQ(c.size(), 101u);
    EXPECT_THROW(c.get(101), qvl_ArrayOutOfBoundsException);
    EXPECT_EQ(a[101], -3);
}

// setSize shrinks every sharer; an append afterwards gives the appending array
// the kept elements plus the new one, and the others keep the shrunk size.
TEST(qvl_Array, AppendingAfterSetSize)
{
    qvl_Array<int> a;
    for (int i = 0; i < 10; ++i)
        a.addElement(i);
    qvl_Array<int> b(a);
    b.setSize(5);
    EXPECT_EQ(a.size(), 5u);
    a.addElement(50);
    EXPECT_EQ(elements(a), (std::vector<int>{0, 1, 2, 3, 4, 50}));
    EXPECT_EQ(elements(b), (std::vector<int>{0, 1, 2, 3, 4}));

    a.setSize(2); // unshared now: the elements beyond stay in the storage
    a.addElement(20);
    a.addElement(21);
    EXPECT_EQ(elements(a), (std::vector<int>{0, 1, 20, 21}));
    EXPECT_EQ(elements(b), (std::vector<int>{0, 1, 2, 3, 4}));
}

// Appending an element of the array itself, over many appends, so that some
// move the array to new storage and some fill spare room. Numbers grow their
// storage in place with realloc, which may move it too; past a few hundred
// kilobytes the blocks are remapped rather than copied.
TEST(qvl_Array, AppendingItsOwnElementsWhileGrowing)
{
    qvl_Array<String> a;
    a.addElement(String("first"));
    for (int i = 0; i < 70; ++i) {
        a.addElement(a.get(0));
        a.addElement(a.get(a.size() - 1));
    }
    ASSERT_EQ(a.size(), 141u);
    for (unsigned int i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i], "first") << "at " << i;

    qvl_Array<double> numbers;
    numbers.addElement(0.5);
    const unsigned int n = 300000; // 2.4 MB of storage at the end
    while (numbers.size() < n) {
        numbers.addElement(numbers.get(numbers.size() - 1) + 1.0);
        if (numbers.size() % 1000 == 0)
            numbers.addElement(numbers.get(0));
    }
    unsigned int i = 0;
    double expected = 0.5;
    for (; i < n; ++i) {
        if (i > 0 && i % 1000 == 0) {
            ASSERT_EQ(numbers[i], 0.5) << "at " << i;
            expected = 1.5;
            continue;
        }
        ASSERT_EQ(numbers[i], expected) << "at " << i;
        expected += 1.0;
    }
}

// A refused element assignment fails the append and leaves the size and the
// elements as they were, whether the append had to move or had room.
TEST(qvl_Array, RefusedAppendLeavesTheArrayAsItWas)
{
    qvl_Array<Counted> a;
    std::vector<int> expected;
    for (int i = 0; i < 40; ++i) {
        Counted::refuseAfter = 0;
        EXPECT_THROW(a.addElement(Counted(-1)), std::runtime_error) << "at size " << i;
        Counted::refuseAfter = -1;
        EXPECT_EQ(values(a), expected);
        a.addElement(Counted(i));
        expected.push_back(i);
    }
    Counted::refuseAfter = -1;
}

// Element reads of an array grown by appending and then shrunk stop at the
// size, not at the storage's end.
TEST(qvl_Array, ReadsStopAtTheSize)
{
    qvl_Array<double> a;
    for (int i = 0; i < 33; ++i)
        a.addElement(i * 0.5);
    a.setSize(20);
    EXPECT_THROW(a[20], qvl_ArrayOutOfBoundsException);
    EXPECT_THROW(a.set(20, 1.0), qvl_ArrayOutOfBoundsException);
    EXPECT_EQ(a[19], 9.5);
    a.resize(25);
    EXPECT_EQ(a[20], 0.0) << "resize makes default elements, not the old ones";
}

// An array grown by appending has spare room. Threads that copy it and append
// to their copies while reading the original without a lock must each get
// storage of their own: the original's size and elements never change.
TEST(qvl_Array, ConcurrentAppendsToCopiesOfAGrownArray)
{
    qvl_Array<double> original;
    for (int i = 0; i < 33; ++i)
        original.addElement(i * 1.0);
    const int threads = 4;
    std::vector<int> failures(threads, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int r = 0; r < 200; ++r) {
                qvl_Array<double> mine(original);
                for (int k = 0; k < 5; ++k)
                    mine.addElement(-1.0 - t);
                double sum = 0;
                for (unsigned int i = 0; i < original.size(); ++i)
                    sum += original[i];
                if (original.size() != 33u || sum != 528.0 || mine.size() != 38u || mine[37] != -1.0 - t)
                    ++failures[t];
            }
        });
    for (std::thread &w : workers)
        w.join();
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ(failures[t], 0) << "thread " << t;
    EXPECT_EQ(original.count(), 1u);
}

// What each kind of element brings to the exported instances.
TEST(qvl_ArrayInstances, ElementKinds)
{
    qvl_Array<qvl_cppUtil::String> texts(1);
    texts.resize(3);
    EXPECT_STREQ(texts.get(2), "") << "new value-class elements are default-made";

    qvl_Array<qvl_NumericRange> ranges(1);
    qvl_NumericRange up;
    up.start = 0;
    up.end = 10;
    up.increment = 2;
    ranges.set(0, up);
    qvl_NumericRange down = up;
    down.increment = -2;
    EXPECT_EQ(ranges.findElement(down), 0) << "ranges differing only in the increment's sign match";

    qvl_Array<qvl_StringPair> pairs(1);
    pairs.set(0, qvl_StringPair("k", "v"));
    qvl_Array<qvl_Array<qvl_StringPair>> nested(1);
    nested.set(0, pairs);
    EXPECT_EQ(pairs.count(), 2u) << "a stored inner array shares its elements";
    EXPECT_TRUE(nested.get(0) == pairs);

    qvl_Array<DataType> types(2);
    types.set(1, DATA_TYPE_DOUBLE);
    EXPECT_EQ(types.findElement(DATA_TYPE_DOUBLE), 1);
}

// An array the library fills itself, its numbers left unset until then,
// behaves as any other once handed out: it counts only its own elements,
// shares them with copies, detaches on a write and grows by appending.
TEST(qvl_ArrayInstances, UnsetFreshArraysBehaveAsArraysOnceFilled)
{
    qvl_util::FreshArray<float> fresh = qvl_util::FreshArray<float>::unset(3);
    float *elements = fresh.elements();
    for (unsigned int i = 0; i < 3; ++i)
        elements[i] = 1.5f * static_cast<float>(i);
    const qvl_Array<float> handedOut = fresh;
    ASSERT_EQ(handedOut.size(), 3u);
    EXPECT_EQ(handedOut.count(), 2u);

    qvl_Array<float> grown = handedOut;
    grown.addElement(9.0f);
    ASSERT_EQ(grown.size(), 4u);
    EXPECT_EQ(grown.get(2), 3.0f);
    EXPECT_EQ(grown.get(3), 9.0f);
    EXPECT_EQ(handedOut.size(), 3u) << "appending to a copy changed the original";

    qvl_Array<float> written = handedOut;
    written.set(0, -1.0f);
    EXPECT_EQ(handedOut.get(0), 0.0f);
    EXPECT_EQ(qvl_util::FreshArray<float>::unset(0).size(), 0u);
}

// A bulk result's array lives in a block of the bulk-memory store: it
// behaves as any other array, and its block goes back to the store, for the
// next result, when the last array sharing it goes, also after growing by
// appending has moved the elements to storage of the array's own.
TEST(qvl_ArrayInstances, KeptFreshArraysGiveTheirBlockBackWhenTheLastCopyGoes)
{
    // Blocks are kept while an ORB lives, as during a connection.
    qvl_util::setConnectionArgs(qvl_cppUtil_Array<qvl_cppUtil::String>());
    qvl_util::getOrb();
    qvl_bulk::releaseKept();
    const unsigned int n = 100000; // 400 KB of floats
    const float *storage = nullptr;
    {
        qvl_util::FreshArray<float> fresh = qvl_util::FreshArray<float>::kept(n);
        float *elements = fresh.elements();
        for (unsigned int i = 0; i < n; ++i)
            elements[i] = static_cast<float>(i);
        storage = elements;
        qvl_Array<float> copy = fresh;
        copy.set(1, -1.0f); // detaches the copy
        EXPECT_EQ(fresh.get(1), 1.0f);
        EXPECT_EQ(copy.get(1), -1.0f);
        EXPECT_EQ(qvl_bulk::keptBytes(), 0u);
    }
    EXPECT_GE(qvl_bulk::keptBytes(), n * sizeof(float));
    {
        qvl_util::FreshArray<float> again = qvl_util::FreshArray<float>::kept(n);
        EXPECT_EQ(again.elements(), storage) << "the next result takes the kept block";
        again.elements()[n - 1] = 7.0f;
        qvl_Array<float> grown = again;
        again = qvl_util::FreshArray<float>(0);
        grown.addElement(8.0f); // moves out of the kept block
        ASSERT_EQ(grown.size(), n + 1);
        EXPECT_EQ(grown.get(n - 1), 7.0f);
        EXPECT_EQ(grown.get(n), 8.0f);
        EXPECT_GE(qvl_bulk::keptBytes(), n * sizeof(float)) << "the block went back when the elements moved";
    }
    // Small arrays stay the C heap's; points are copied as bytes.
    EXPECT_EQ(qvl_util::FreshArray<double>::kept(3).size(), 3u);
    qvl_util::FreshArray<qvl_CoordPoint> points = qvl_util::FreshArray<qvl_CoordPoint>::kept(20000);
    points.elements()[19999] = qvl_CoordPoint(1, 2, 3);
    EXPECT_EQ(points.get(19999), qvl_CoordPoint(1, 2, 3));
}

} // namespace array_test
} // namespace
