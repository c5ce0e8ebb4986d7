/*
 * Checks the memory buffers that data arrays sit on: the byte size of each element type, the
 * reference count with its deleting unRef, and two kinds of buffer. A heap buffer owns its bytes
 * and resizes them for a new type or count, keeping the leading elements only when asked. An
 * external-pointer buffer only records type and count over memory the caller keeps, and its copies
 * and spawns describe that same memory. Equality compares element counts and bytes, not types, and
 * storageAddress must match storage after every change. The store and load helpers copy typed
 * values into and out of a buffer's storage.
 */
#include <qvl/cppUtil/DataArrayMemoryBuffer.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace {
namespace cpp_util_data_array_memory_buffer_test {

using qvl_cppUtil::DataArrayExternalPointerMemoryBuffer;
using qvl_cppUtil::DataArrayHeapMemoryBuffer;
using qvl_cppUtil::DataArrayMemoryBuffer;

// The base can't be made on its own, and deleting through a base pointer reaches the derived
// destructor, which unRef and the unique_ptrs below rely on.
static_assert(std::is_abstract_v<DataArrayMemoryBuffer>);
static_assert(std::has_virtual_destructor_v<DataArrayMemoryBuffer>);
static_assert(!std::is_copy_assignable_v<DataArrayHeapMemoryBuffer>,
              "two heap buffers must never own one block of bytes");
// Neither kind can be copy-assigned, though copy construction is still allowed and is tested
// below.
static_assert(!std::is_copy_assignable_v<DataArrayExternalPointerMemoryBuffer>);

// A buffer that records its destruction, to watch unRef delete it.
class CountedBuffer : public DataArrayHeapMemoryBuffer {
public:
    // A real heap buffer of one int that bumps the caller's counter when it dies.
    explicit CountedBuffer(int &destroyed) : DataArrayHeapMemoryBuffer(DATA_TYPE_INT, 1), _destroyed(destroyed) {}
    ~CountedBuffer() override { ++_destroyed; }

private:
    // Held by reference, so the counter must outlive the buffer.
    int &_destroyed;
};

template <class T>
void store(DataArrayMemoryBuffer &buffer, const std::vector<T> &values)
{
    // An ASSERT here ends only this helper; the calling test keeps running.
    ASSERT_GE(buffer.size(), values.size());
    std::memcpy(buffer.storage(), values.data(), values.size() * sizeof(T));
}

template <class T>
std::vector<T> load(const DataArrayMemoryBuffer &buffer, unsigned int count)
{
    std::vector<T> values(count);
    // Copies count elements from the start of the storage.
    std::memcpy(values.data(), buffer.storage(), count * sizeof(T));
    return values;
}

TEST(DataType, ElementSizes)
{
    struct Case {
        int type;
        unsigned int size;
    };
    // Each case pairs a raw type value with its expected byte size. The values 6, 9, -1 and 1000
    // all give no bytes.
    const Case cases[] = {{0, 1}, {1, 2}, {2, 4}, {3, 4}, {4, 8}, {5, 1}, {6, 0}, {9, 0}, {-1, 0}, {1000, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(dataTypeSize(static_cast<DataType>(c.type)), c.size);
    }
    // These tie the sizes to the host's own types as well as to the fixed numbers.
    EXPECT_EQ(dataTypeSize(DATA_TYPE_SIGNED_CHAR), sizeof(signed char));
    EXPECT_EQ(dataTypeSize(DATA_TYPE_SHORT), sizeof(short));
    EXPECT_EQ(dataTypeSize(DATA_TYPE_INT), sizeof(int));
    EXPECT_EQ(dataTypeSize(DATA_TYPE_FLOAT), sizeof(float));
    EXPECT_EQ(dataTypeSize(DATA_TYPE_DOUBLE), sizeof(double));
    EXPECT_EQ(dataTypeSize(DATA_TYPE_UNSIGNED_CHAR), sizeof(unsigned char));
}

TEST(DataArrayHeapMemoryBuffer, NewBufferIsUnreferencedAndHoldsAtLeastOneElement)
{
    DataArrayHeapMemoryBuffer floats(DATA_TYPE_FLOAT, 4);
    EXPECT_EQ(floats.refCount(), 0u);
    EXPECT_EQ(floats.dataType(), DATA_TYPE_FLOAT);
    EXPECT_EQ(floats.size(), 4u);
    EXPECT_NE(floats.storage(), nullptr);

    DataArrayHeapMemoryBuffer empty(DATA_TYPE_DOUBLE, 0);
    // Even when made with zero elements, a heap buffer still reports one.
    EXPECT_EQ(empty.size(), 1u);

    DataArrayHeapMemoryBuffer resized(DATA_TYPE_SHORT, 3);
    // Resizing to zero after construction, with either call, does give zero.
    resized.setSize(0, true);
    EXPECT_EQ(resized.size(), 0u);
    DataArrayHeapMemoryBuffer retyped(DATA_TYPE_SHORT, 3);
    retyped.setDataTypeAndSize(DATA_TYPE_INT, 0);
    EXPECT_EQ(retyped.size(), 0u);
    EXPECT_EQ(retyped.dataType(), DATA_TYPE_INT);
}

TEST(DataArrayHeapMemoryBuffer, SetDataTypeReplacesTheBytes)
{
    DataArrayHeapMemoryBuffer buffer(DATA_TYPE_FLOAT, 4);
    store<float>(buffer, {1.5f, 2.5f, 3.5f, 4.5f});
    void *before = buffer.storage();

    // Setting the type the buffer already has keeps the block and the values.
    buffer.setDataType(DATA_TYPE_FLOAT);
    EXPECT_EQ(buffer.storage(), before);
    EXPECT_EQ(load<float>(buffer, 4), (std::vector<float>{1.5f, 2.5f, 3.5f, 4.5f}));

    // A new type keeps the count of 4 and gives room for four doubles.
    buffer.setDataType(DATA_TYPE_DOUBLE);
    EXPECT_EQ(buffer.dataType(), DATA_TYPE_DOUBLE);
    EXPECT_EQ(buffer.size(), 4u);
    // All 32 bytes of the new block are writable.
    std::memset(buffer.storage(), 0, 4 * sizeof(double));
}

TEST(DataArrayHeapMemoryBuffer, SetDataTypeAndSizeDoesNothingWhenUnchanged)
{
    DataArrayHeapMemoryBuffer buffer(DATA_TYPE_INT, 3);
    store<int>(buffer, {7, 8, 9});
    void *before = buffer.storage();
    // The same type and count make no new block, and the values are kept.
    buffer.setDataTypeAndSize(DATA_TYPE_INT, 3);
    EXPECT_EQ(buffer.storage(), before);
    EXPECT_EQ(load<int>(buffer, 3), (std::vector<int>{7, 8, 9}));

    // With both changed there are 5 two-byte elements, 10 bytes in all, and every one of them is
    // writable.
    buffer.setDataTypeAndSize(DATA_TYPE_SHORT, 5);
    EXPECT_EQ(buffer.dataType(), DATA_TYPE_SHORT);
    EXPECT_EQ(buffer.size(), 5u);
    std::memset(buffer.storage(), 0, 5 * sizeof(short));
}

TEST(DataArrayHeapMemoryBuffer, SetSizeKeepsTheLeadingElementsWhenAsked)
{
    DataArrayHeapMemoryBuffer grown(DATA_TYPE_INT, 4);
    store<int>(grown, {1, 2, 3, 4});
    // keep true: the first four ints survive the growth to six.
    grown.setSize(6, true);
    EXPECT_EQ(grown.size(), 6u);
    EXPECT_EQ(load<int>(grown, 4), (std::vector<int>{1, 2, 3, 4}));

    DataArrayHeapMemoryBuffer shrunk(DATA_TYPE_INT, 4);
    store<int>(shrunk, {1, 2, 3, 4});
    // keep true on shrinking keeps the first two ints.
    shrunk.setSize(2, true);
    EXPECT_EQ(shrunk.size(), 2u);
    EXPECT_EQ(load<int>(shrunk, 2), (std::vector<int>{1, 2}));

    DataArrayHeapMemoryBuffer discarded(DATA_TYPE_INT, 4);
    void *before = discarded.storage();
    // keep false: the test expects a new block and makes no claim about its contents.
    discarded.setSize(6, false);
    EXPECT_EQ(discarded.size(), 6u);
    EXPECT_NE(discarded.storage(), before);
}

TEST(DataArrayHeapMemoryBuffer, SetSizeToTheCurrentCountDoesNothing)
{
    // Setting the current count changes nothing, whether or not keeping was asked for.
    for (bool keep : {true, false}) {
        DataArrayHeapMemoryBuffer buffer(DATA_TYPE_DOUBLE, 3);
        store<double>(buffer, {0.5, 1.5, 2.5});
        void *before = buffer.storage();
        buffer.setSize(3, keep);
        EXPECT_EQ(buffer.storage(), before);
        EXPECT_EQ(load<double>(buffer, 3), (std::vector<double>{0.5, 1.5, 2.5}));
    }
}

TEST(DataArrayHeapMemoryBuffer, CopyOwnsACopyOfTheBytes)
{
    DataArrayHeapMemoryBuffer original(DATA_TYPE_SHORT, 3);
    store<short>(original, {-1, 2, -3});
    // The original holds a reference, yet the copy starts with none: counts are not copied.
    original.ref();
    DataArrayHeapMemoryBuffer copy(original);
    EXPECT_EQ(copy.refCount(), 0u);
    EXPECT_EQ(copy.dataType(), DATA_TYPE_SHORT);
    EXPECT_EQ(copy.size(), 3u);
    EXPECT_NE(copy.storage(), original.storage());
    // Writing to the original afterwards leaves the copy's bytes as they were.
    store<short>(original, {9, 9, 9});
    EXPECT_EQ(load<short>(copy, 3), (std::vector<short>{-1, 2, -3}));
}

TEST(DataArrayHeapMemoryBuffer, SpawnMakesAnIndependentHeapBuffer)
{
    DataArrayHeapMemoryBuffer buffer(DATA_TYPE_FLOAT, 2);
    // The spawn comes back with no references, so the unique_ptr is its only owner.
    std::unique_ptr<DataArrayMemoryBuffer> spawned(buffer.spawn(DATA_TYPE_DOUBLE, 10));
    ASSERT_NE(dynamic_cast<DataArrayHeapMemoryBuffer *>(spawned.get()), nullptr);
    EXPECT_EQ(spawned->dataType(), DATA_TYPE_DOUBLE);
    EXPECT_EQ(spawned->size(), 10u);
    EXPECT_EQ(spawned->refCount(), 0u);
    EXPECT_NE(spawned->storage(), buffer.storage());

    // As with the constructor, spawning zero elements gives one.
    std::unique_ptr<DataArrayMemoryBuffer> one(buffer.spawn(DATA_TYPE_FLOAT, 0));
    EXPECT_EQ(one->size(), 1u);
}

TEST(DataArrayExternalPointerMemoryBuffer, DescribesTheCallersMemory)
{
    float memory[4] = {1, 2, 3, 4};
    DataArrayExternalPointerMemoryBuffer buffer(DATA_TYPE_FLOAT, 4, memory);
    EXPECT_EQ(buffer.refCount(), 0u);
    EXPECT_EQ(buffer.dataType(), DATA_TYPE_FLOAT);
    EXPECT_EQ(buffer.size(), 4u);
    EXPECT_EQ(buffer.storage(), memory);
    EXPECT_EQ(buffer.getExternalPointer(), memory);

    // Type and count are only recorded; the memory stays as it is.
    buffer.setSize(2, false);
    EXPECT_EQ(buffer.size(), 2u);
    buffer.setDataType(DATA_TYPE_INT);
    EXPECT_EQ(buffer.dataType(), DATA_TYPE_INT);
    buffer.setDataTypeAndSize(DATA_TYPE_UNSIGNED_CHAR, 16);
    EXPECT_EQ(buffer.dataType(), DATA_TYPE_UNSIGNED_CHAR);
    EXPECT_EQ(buffer.size(), 16u);
    EXPECT_EQ(buffer.storage(), memory);
    EXPECT_EQ(memory[0], 1.0f);
    EXPECT_EQ(memory[3], 4.0f);

    float other[2] = {0, 0};
    // Repointing changes storage without copying any bytes.
    buffer.setExternalPointer(other);
    EXPECT_EQ(buffer.storage(), other);
}

TEST(DataArrayExternalPointerMemoryBuffer, CopiesAndSpawnsDescribeTheSameMemory)
{
    int memory[3] = {1, 2, 3};
    {
        DataArrayExternalPointerMemoryBuffer buffer(DATA_TYPE_INT, 3, memory);
        buffer.ref();
        // The reference taken on buffer is not carried over to the copy.
        DataArrayExternalPointerMemoryBuffer copy(buffer);
        EXPECT_EQ(copy.refCount(), 0u);
        EXPECT_EQ(copy.storage(), memory);
        EXPECT_EQ(copy.size(), 3u);
        EXPECT_EQ(copy.dataType(), DATA_TYPE_INT);

        // The spawn is of the external kind and keeps the same memory, with the new type and
        // count.
        std::unique_ptr<DataArrayMemoryBuffer> spawned(buffer.spawn(DATA_TYPE_SHORT, 6));
        auto *external = dynamic_cast<DataArrayExternalPointerMemoryBuffer *>(spawned.get());
        ASSERT_NE(external, nullptr);
        EXPECT_EQ(external->getExternalPointer(), memory);
        EXPECT_EQ(spawned->dataType(), DATA_TYPE_SHORT);
        EXPECT_EQ(spawned->size(), 6u);
        EXPECT_EQ(spawned->refCount(), 0u);
    }
    // Destroying the buffers freed nothing (AddressSanitizer would object to
    // a free of stack memory) and left the memory as it was.
    EXPECT_EQ(memory[0], 1);
    EXPECT_EQ(memory[2], 3);
}

TEST(DataArrayMemoryBuffer, UnRefDeletesWithTheLastReference)
{
    int destroyed = 0;
    // The buffer is made on the heap because the last unRef deletes it.
    auto *buffer = new CountedBuffer(destroyed);
    buffer->ref();
    buffer->ref();
    buffer->ref();
    EXPECT_EQ(buffer->refCount(), 3u);
    // Three references with one dropped: the buffer stays.
    buffer->unRef();
    EXPECT_EQ(buffer->refCount(), 2u);
    buffer->unRef();
    EXPECT_EQ(destroyed, 0);
    // The last unRef deletes the buffer, so buffer is not touched after this.
    buffer->unRef();
    EXPECT_EQ(destroyed, 1);
}

TEST(DataArrayMemoryBuffer, UnRefOfAnUnreferencedBufferLeavesItToItsOwner)
{
    int destroyed = 0;
    {
        CountedBuffer buffer(destroyed);
        // unRef at a count of zero neither deletes the buffer nor goes below zero. The stack
        // buffer dies at the end of the block.
        buffer.unRef();
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(buffer.refCount(), 0u);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(DataArrayMemoryBuffer, EqualityComparesCountsAndBytes)
{
    DataArrayHeapMemoryBuffer a(DATA_TYPE_FLOAT, 4);
    DataArrayHeapMemoryBuffer b(DATA_TYPE_FLOAT, 4);
    store<float>(a, {1, 2, 3, 4});
    store<float>(b, {1, 2, 3, 4});
    // A buffer equals itself.
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == a);

    store<float>(b, {1, 2, 3, 5});
    EXPECT_FALSE(a == b);

    DataArrayHeapMemoryBuffer longer(DATA_TYPE_FLOAT, 5);
    store<float>(longer, {1, 2, 3, 4, 5});
    // The leading bytes match, but five elements against four makes them unequal.
    EXPECT_FALSE(a == longer);
}

TEST(DataArrayMemoryBuffer, EqualityComparesBytesNotTypes)
{
    // Same element size, same bytes: equal although the types differ.
    DataArrayHeapMemoryBuffer floats(DATA_TYPE_FLOAT, 2);
    DataArrayHeapMemoryBuffer ints(DATA_TYPE_INT, 2);
    store<float>(floats, {1.0f, -2.0f});
    std::memcpy(ints.storage(), floats.storage(), 2 * sizeof(float));
    // Both types are four bytes wide and the bytes match, so the buffers compare equal.
    EXPECT_TRUE(floats == ints);

    // Different element sizes: never equal, and nothing is read beyond the
    // smaller buffer (AddressSanitizer watches).
    DataArrayHeapMemoryBuffer bytes(DATA_TYPE_SIGNED_CHAR, 2);
    DataArrayHeapMemoryBuffer doubles(DATA_TYPE_DOUBLE, 2);
    std::memset(bytes.storage(), 0, 2);
    std::memset(doubles.storage(), 0, 2 * sizeof(double));
    // Two bytes against sixteen: unequal in either order.
    EXPECT_FALSE(bytes == doubles);
    EXPECT_FALSE(doubles == bytes);

    // Heap and external buffers compare by their bytes too.
    int memory[2];
    std::memcpy(memory, floats.storage(), sizeof memory);
    DataArrayExternalPointerMemoryBuffer external(DATA_TYPE_FLOAT, 2, memory);
    // A heap buffer and an external buffer with the same bytes are equal in both directions.
    EXPECT_TRUE(external == floats);
    EXPECT_TRUE(floats == external);
}

TEST(DataArrayMemoryBuffer, EqualityOfBuffersWithoutElementsOrMemory)
{
    // No elements and no memory on either side: equal.
    DataArrayExternalPointerMemoryBuffer none1(DATA_TYPE_INT, 0, nullptr);
    DataArrayExternalPointerMemoryBuffer none2(DATA_TYPE_INT, 0, nullptr);
    EXPECT_TRUE(none1 == none2);

    int memory[2] = {0, 0};
    DataArrayExternalPointerMemoryBuffer nowhere(DATA_TYPE_INT, 2, nullptr);
    DataArrayExternalPointerMemoryBuffer somewhere(DATA_TYPE_INT, 2, memory);
    // Two counted elements with no memory differ from two with memory, whichever side does the
    // comparing.
    EXPECT_FALSE(nowhere == somewhere);
    EXPECT_FALSE(somewhere == nowhere);

    // Unknown types have no bytes to compare.
    DataArrayHeapMemoryBuffer unknown1(static_cast<DataType>(9), 3);
    DataArrayHeapMemoryBuffer unknown2(static_cast<DataType>(7), 3);
    EXPECT_TRUE(unknown1 == unknown2);
}

// The arrays reach the elements through storageAddress(); it must follow
// every change of a buffer's bytes or memory, and ask any other kind of
// buffer through its own storage().
TEST(DataArrayMemoryBuffer, StorageAddressFollowsEveryChangeOfTheStorage)
{
    DataArrayHeapMemoryBuffer heap(DATA_TYPE_INT, 4);
    // Checked after each kind of change: a resize that keeps bytes, a retype with a count, a
    // retype alone, a count of zero, a copy and a spawn.
    EXPECT_EQ(heap.storageAddress(), heap.storage());
    heap.setSize(100, true);
    EXPECT_EQ(heap.storageAddress(), heap.storage());
    heap.setDataTypeAndSize(DATA_TYPE_DOUBLE, 3);
    EXPECT_EQ(heap.storageAddress(), heap.storage());
    heap.setDataType(DATA_TYPE_SHORT);
    EXPECT_EQ(heap.storageAddress(), heap.storage());
    heap.setDataTypeAndSize(DATA_TYPE_SHORT, 0);
    EXPECT_EQ(heap.storageAddress(), heap.storage());
    const DataArrayHeapMemoryBuffer heapCopy(heap);
    EXPECT_EQ(heapCopy.storageAddress(), heapCopy.storage());
    std::unique_ptr<DataArrayMemoryBuffer> spawned(heap.spawn(DATA_TYPE_FLOAT, 5));
    EXPECT_EQ(spawned->storageAddress(), spawned->storage());

    int first[2] = {1, 2};
    int second[2] = {3, 4};
    DataArrayExternalPointerMemoryBuffer external(DATA_TYPE_INT, 2, first);
    EXPECT_EQ(external.storageAddress(), static_cast<void *>(first));
    external.setExternalPointer(second);
    EXPECT_EQ(external.storageAddress(), static_cast<void *>(second));
    // A null pointer is followed too.
    external.setExternalPointer(nullptr);
    EXPECT_EQ(external.storageAddress(), nullptr);
    external.setExternalPointer(first);
    // The copy points at the memory the source held when it was copied.
    const DataArrayExternalPointerMemoryBuffer externalCopy(external);
    EXPECT_EQ(externalCopy.storageAddress(), static_cast<void *>(first));
}

// A buffer of another kind, whose storage moves without telling the base.
class MovingBuffer : public DataArrayMemoryBuffer {
public:
    // The type and count are fixed; only the memory moves.
    DataType dataType() const override { return DATA_TYPE_INT; }
    void setDataType(DataType) override {}
    void setDataTypeAndSize(DataType, unsigned int) override {}
    void setSize(unsigned int, bool) override {}
    unsigned int size() const override { return 2; }
    void *storage() const override { return _current; }
    // Spawning ignores the type and count asked for.
    DataArrayMemoryBuffer *spawn(DataType, unsigned int) const override { return new MovingBuffer; }

    // Changes the storage without any call into the base.
    void moveTo(int *memory) { _current = memory; }

private:
    int *_current = nullptr;
};

TEST(DataArrayMemoryBuffer, StorageAddressOfAnotherKindAsksItsStorage)
{
    int first[2] = {0, 0};
    int second[2] = {0, 0};
    MovingBuffer buffer;
    // With no memory yet, storageAddress gives null, as storage does.
    EXPECT_EQ(buffer.storageAddress(), nullptr);
    buffer.moveTo(first);
    // Each move shows at once, so the base keeps no old address for this kind of buffer.
    EXPECT_EQ(buffer.storageAddress(), static_cast<void *>(first));
    buffer.moveTo(second);
    EXPECT_EQ(buffer.storageAddress(), static_cast<void *>(second));
}

} // namespace cpp_util_data_array_memory_buffer_test
} // namespace
