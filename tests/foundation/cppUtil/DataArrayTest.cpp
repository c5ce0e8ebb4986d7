/*
 * Checks the qvl_cppUtil data arrays with GoogleTest. These are one-, two- and three-axis arrays
 * that each hold a reference to a counted memory buffer, on the heap or over caller memory, plus
 * the typed views built over them. The tests follow each array through construction, copy and
 * assignment, then through the calls that write, retype, resize or reorder it. The buffer's
 * reference count shows when a write splits a shared buffer under copy-on-write and when it
 * reaches every sharer. Storage orders are checked through the axis deltas they produce, and
 * refusals through the exact message of the thrown BadArgumentsException.
 */
#include <qvl/cppUtil/DataArray.h>
#include <qvl/cppUtil/Exception.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace {
namespace cpp_util_data_array_test {

using qvl_cppUtil::AbstractDataArray;
using qvl_cppUtil::BadArgumentsException;
using qvl_cppUtil::DataArray1d;
using qvl_cppUtil::DataArray2d;
using qvl_cppUtil::DataArray3d;
using qvl_cppUtil::DataArrayException;
using qvl_cppUtil::DataArrayExternalPointerMemoryBuffer;
using qvl_cppUtil::DataArrayHeapMemoryBuffer;
using qvl_cppUtil::DataArrayMemoryBuffer;

// The three refusal messages are compared for exact string equality with the thrown exception's
// message, so any change of wording in the library has to be made here as well.
const char *const kNoBuffer = "A data array needs a memory buffer.";
const char *const kTooManyElements =
    "The axis lengths of a data array describe more elements than a memory buffer can hold.";
const char *const kBufferTooSmall =
    "The memory buffer holds fewer elements than the data array's axis lengths require.";

// Compile-time checks: the common base cannot be instantiated, the typed float view is a
// DataArray2d and can be passed where one is expected, and the axis constants are the indices 0, 1
// and 2 that axisDelta takes. Index 3 is tested separately and yields a delta of 0.
static_assert(std::is_abstract_v<AbstractDataArray>);
static_assert(std::is_base_of_v<DataArray2d, qvl_cppUtil_DataArray2dTypeOf<float>>);
static_assert(AbstractDataArray::AXIS1 == 0 && AbstractDataArray::AXIS2 == 1 && AbstractDataArray::AXIS3 == 2);

// A heap buffer that records its destruction.
class CountedBuffer : public DataArrayHeapMemoryBuffer {
public:
    // Keeps a reference to the caller's counter, so the counter must outlive the buffer; the tests
    // declare it before the buffer in the same scope.
    CountedBuffer(DataType type, unsigned int count, int &destroyed)
        : DataArrayHeapMemoryBuffer(type, count), _destroyed(destroyed)
    {
    }
    // The counter rises by one each time such a buffer is destroyed, which lets the tests see
    // exactly when an array drops the last reference to a buffer it was handed.
    ~CountedBuffer() override { ++_destroyed; }

private:
    int &_destroyed;
};

// Copies the first count elements out byte for byte. Calling rawStorage through a const reference
// takes the read path, which the tests show does not split a shared buffer, so this helper leaves
// the sharing as it was. The caller must keep count within the buffer's element count; nothing
// here checks it.
template <class T>
std::vector<T> stored(const AbstractDataArray &array, unsigned int count)
{
    std::vector<T> values(count);
    std::memcpy(values.data(), array.rawStorage(), count * sizeof(T));
    return values;
}

// Writes the values byte for byte through the non-const rawStorage, which under copy-on-write
// first gives a shared array its own buffer. The tests therefore fill an array before copying it
// when both should see the values. values.size() must not exceed the buffer's element count.
template <class T>
void storeInto(AbstractDataArray &array, const std::vector<T> &values)
{
    std::memcpy(array.rawStorage(), values.data(), values.size() * sizeof(T));
}

std::string messageOf(const BadArgumentsException &e)
{
    // Reads the message out of the exception so it can be compared as a std::string with the
    // constants above.
    return e.message.value();
}

// The message of the BadArgumentsException that `action` throws.
template <class Action>
std::string badArguments(Action action)
{
    // Only BadArgumentsException is caught; any other exception leaves this helper and fails the
    // test by itself. When the action returns normally, the sentinel text is returned so the
    // failing EXPECT_EQ prints it beside the expected message.
    try {
        action();
    } catch (const BadArgumentsException &e) {
        return messageOf(e);
    }
    return "(nothing thrown)";
}

// ---------------------------------------------------------------------------
// Construction and sharing

TEST(DataArray, NewArraysHoldAtLeastOneElementInTheirBuffer)
{
    // Defaults are lengths of 1 and signed char elements. A one-axis array asked for 0 elements
    // still reports size 1, while a plane with a zero length reports size 0 but keeps a
    // one-element buffer.
    const DataArray1d defaultArray;
    EXPECT_EQ(defaultArray.size(), 1u);
    EXPECT_EQ(defaultArray.dataType(), DATA_TYPE_SIGNED_CHAR);

    const DataArray1d empty(0, DATA_TYPE_FLOAT);
    EXPECT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty.numAxis1(), 1u);
    EXPECT_EQ(empty.dataType(), DATA_TYPE_FLOAT);

    const DataArray2d plane;
    EXPECT_EQ(plane.numAxis1(), 1u);
    EXPECT_EQ(plane.numAxis2(), 1u);
    EXPECT_EQ(plane.dataType(), DATA_TYPE_SIGNED_CHAR);
    EXPECT_EQ(plane.getDataStorageOrder(), DATA_STORAGE_ORDER_2D_12);

    // Plane 0 x 5: the size is the product 0 and the second length is kept as 5, yet the buffer
    // still holds one element.
    const DataArray2d flat(0, 5, DATA_TYPE_INT);
    EXPECT_EQ(flat.size(), 0u);
    EXPECT_EQ(flat.numAxis2(), 5u);
    EXPECT_EQ(flat.dataBuffer()->size(), 1u);

    // 2 x 3 x 4 = 24 elements over a buffer of exactly 24, in order 123, with copy-on-write on by
    // default.
    const DataArray3d cube(2, 3, 4, DATA_TYPE_DOUBLE);
    EXPECT_EQ(cube.size(), 24u);
    EXPECT_EQ(cube.dataBuffer()->size(), 24u);
    EXPECT_EQ(cube.getDataStorageOrder(), DATA_STORAGE_ORDER_3D_123);
    EXPECT_TRUE(cube.copyOnWriteEnabled());
}

TEST(DataArray, ArraysHoldOneReferenceToTheirBuffer)
{
    // The buffer is created with new and handed to the arrays, and the test never deletes it. The
    // array that holds the last reference destroys it, as the counter shows after the outer scope.
    int destroyed = 0;
    auto *buffer = new CountedBuffer(DATA_TYPE_FLOAT, 6, destroyed);
    {
        DataArray2d a(2, 3, DATA_STORAGE_ORDER_2D_12, buffer);
        EXPECT_EQ(buffer->refCount(), 1u);
        EXPECT_EQ(a.dataBuffer(), buffer);
        {
            // The copy and a one-axis array over the same buffer each add one reference, giving 3.
            // The line of 6 reads the same six floats as the 2 x 3 plane.
            DataArray2d copy(a);
            DataArray1d line(6, DATA_TYPE_FLOAT, buffer);
            EXPECT_EQ(buffer->refCount(), 3u);
            EXPECT_EQ(line.size(), 6u);
        }
        // Leaving the inner scope drops the two extra references, but the buffer lives on while
        // one array still holds it.
        EXPECT_EQ(buffer->refCount(), 1u);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(DataArray, AssignmentSharesTheOthersBufferAndKeepsTheOwnFlag)
{
    // Both arrays turn copy-on-write off first, so the test can show that assignment does not copy
    // the source's flag.
    DataArray2d source(2, 3, DATA_TYPE_SHORT);
    source.setCopyOnWriteEnabled(false);
    DataArray2d target(4, 4, DATA_TYPE_INT);
    target.setCopyOnWriteEnabled(false);

    // Assignment returns the target, drops the target's own 4 x 4 buffer and takes the source's
    // buffer, lengths, type and deltas. For 2 x 3 in order 12 the axis-1 delta is the axis-2
    // length, 3. The shared buffer's count becomes 2.
    DataArray2d &result = (target = source);
    EXPECT_EQ(&result, &target);
    EXPECT_EQ(target.dataBuffer(), source.dataBuffer());
    EXPECT_EQ(target.numAxis1(), 2u);
    EXPECT_EQ(target.numAxis2(), 3u);
    EXPECT_EQ(target.axisDelta(AbstractDataArray::AXIS1), 3u);
    EXPECT_EQ(target.dataType(), DATA_TYPE_SHORT);
    EXPECT_FALSE(target.copyOnWriteEnabled());
    EXPECT_EQ(source.dataBuffer()->refCount(), 2u);

    // A copy starts with copy-on-write on, whatever the other's flag.
    const DataArray2d copy(source);
    // Unlike assignment, copy construction turns copy-on-write on. The copy also adds a third
    // reference to the source's buffer.
    EXPECT_TRUE(copy.copyOnWriteEnabled());

    // The count stays at 3 (source, target and the copy), so self-assignment neither adds nor
    // drops a reference.
    DataArray2d &self = target;
    target = self;
    EXPECT_EQ(source.dataBuffer()->refCount(), 3u);

    // The same sharing holds for one and three axes. cube2's order 321 is replaced by cube1's
    // order 123, so for lengths 1, 2, 3 its axis-1 delta becomes 2 x 3 = 6.
    DataArray1d line1(3, DATA_TYPE_INT);
    DataArray1d line2(5, DATA_TYPE_SHORT);
    line2 = line1;
    EXPECT_EQ(line2.dataBuffer(), line1.dataBuffer());
    EXPECT_EQ(line2.size(), 3u);

    DataArray3d cube1(1, 2, 3, DATA_TYPE_DOUBLE);
    DataArray3d cube2(3, 2, 1, DATA_TYPE_FLOAT);
    cube2.setDataStorageOrder(DATA_STORAGE_ORDER_3D_321, false);
    cube2 = cube1;
    EXPECT_EQ(cube2.dataBuffer(), cube1.dataBuffer());
    EXPECT_EQ(cube2.numAxis1(), 1u);
    EXPECT_EQ(cube2.numAxis3(), 3u);
    EXPECT_EQ(cube2.getDataStorageOrder(), DATA_STORAGE_ORDER_3D_123);
    EXPECT_EQ(cube2.axisDelta(AbstractDataArray::AXIS1), 6u);
}

// ---------------------------------------------------------------------------
// Copy-on-write

TEST(DataArray, WritingThroughACopyLeavesTheOriginal)
{
    // The original is filled before the copy is made, so both start with 1, 2, 3 in one buffer.
    DataArray1d original(3, DATA_TYPE_INT);
    storeInto<int>(original, {1, 2, 3});
    DataArray1d copy(original);
    const DataArray1d &reader = copy;
    // Through const references both arrays return the same storage pointer, and the buffer stays
    // at two references.
    EXPECT_EQ(reader.rawStorage(), static_cast<const DataArray1d &>(original).rawStorage()) << "reading never copies";
    EXPECT_EQ(original.dataBuffer()->refCount(), 2u);

    // The non-const rawStorage on a shared array with copy-on-write on gives the copy its own
    // buffer holding the old elements before the write lands. Afterwards each buffer has one
    // reference and only the copy sees 99.
    static_cast<int *>(copy.rawStorage())[0] = 99;
    EXPECT_NE(copy.dataBuffer(), original.dataBuffer());
    EXPECT_EQ(stored<int>(original, 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(stored<int>(copy, 3), (std::vector<int>{99, 2, 3}));
    EXPECT_EQ(original.dataBuffer()->refCount(), 1u);
    EXPECT_EQ(copy.dataBuffer()->refCount(), 1u);

    // An unshared buffer is written in place.
    const void *before = copy.dataBuffer();
    // With one reference left, asking for writable storage keeps the same buffer object.
    copy.rawStorage();
    EXPECT_EQ(copy.dataBuffer(), before);
}

TEST(DataArray, WithCopyOnWriteOffTheSharersSeeTheWrite)
{
    // Copy-on-write is a per-array flag: turning it off on the copy leaves it on for the original.
    DataArray2d original(1, 3, DATA_TYPE_FLOAT);
    storeInto<float>(original, {1, 2, 3});
    DataArray2d copy(original);
    copy.setCopyOnWriteEnabled(false);
    EXPECT_FALSE(copy.copyOnWriteEnabled());
    EXPECT_TRUE(original.copyOnWriteEnabled());

    // With the flag off, the write goes into the shared buffer, so the original reads 20 and the
    // two arrays still share one buffer.
    static_cast<float *>(copy.rawStorage())[1] = 20;
    EXPECT_EQ(copy.dataBuffer(), original.dataBuffer());
    EXPECT_EQ(stored<float>(original, 3), (std::vector<float>{1, 20, 3}));
}

TEST(DataArray, CopyOnWriteOverCallerMemoryStillWritesThatMemory)
{
    // The external buffer describes memory the test owns. The array takes the buffer object, but
    // the four shorts stay on the stack.
    short memory[4] = {1, 2, 3, 4};
    DataArray1d original(new DataArrayExternalPointerMemoryBuffer(DATA_TYPE_SHORT, 4, memory));
    DataArray1d copy(original);

    // The copy gets a buffer of its own that describes the same memory, so
    // there is nothing to copy and writes still reach the caller's memory.
    static_cast<short *>(copy.rawStorage())[3] = 40;
    // The split happened, since the buffer objects differ, but the new buffer is again an
    // external-pointer buffer at the same address, so the original also reads 40.
    EXPECT_NE(copy.dataBuffer(), original.dataBuffer());
    EXPECT_NE(dynamic_cast<const DataArrayExternalPointerMemoryBuffer *>(copy.dataBuffer()), nullptr);
    EXPECT_EQ(copy.rawStorage(), memory);
    EXPECT_EQ(memory[3], 40);
    EXPECT_EQ(stored<short>(original, 4), (std::vector<short>{1, 2, 3, 40}));
}

// ---------------------------------------------------------------------------
// Types and sizes

TEST(DataArray, SetDataTypeOfAnUnsharedArrayKeepsTheLengths)
{
    // On an unshared array the buffer object is kept and retyped in place. Its element count stays
    // 6, and the storage is large enough for six doubles, which the memset writes in full.
    DataArray2d array(2, 3, DATA_TYPE_FLOAT);
    const void *buffer = array.dataBuffer();
    array.setDataType(DATA_TYPE_DOUBLE);
    EXPECT_EQ(array.dataType(), DATA_TYPE_DOUBLE);
    EXPECT_EQ(array.dataBuffer(), buffer) << "changed in place";
    EXPECT_EQ(array.numAxis1(), 2u);
    EXPECT_EQ(array.numAxis2(), 3u);
    EXPECT_EQ(array.dataBuffer()->size(), 6u);
    std::memset(array.rawStorage(), 0, 6 * sizeof(double));
}

TEST(DataArray, SetDataTypeOfASharedArrayLeavesTheSharersTheirFloats)
{
    // Retyping a shared array with copy-on-write on moves second to a new two-element buffer of
    // doubles. first keeps its floats and becomes the only holder of its buffer.
    DataArray2d first(1, 2, DATA_TYPE_FLOAT);
    storeInto<float>(first, {1.5f, 2.5f});
    DataArray2d second(first);
    second.setDataType(DATA_TYPE_DOUBLE);
    EXPECT_EQ(first.dataType(), DATA_TYPE_FLOAT);
    EXPECT_EQ(stored<float>(first, 2), (std::vector<float>{1.5f, 2.5f}));
    EXPECT_EQ(second.dataType(), DATA_TYPE_DOUBLE);
    EXPECT_EQ(second.dataBuffer()->size(), 2u);
    EXPECT_EQ(first.dataBuffer()->refCount(), 1u);

    // With copy-on-write off the shared buffer itself changes.
    DataArray1d third(3, DATA_TYPE_FLOAT);
    // With the flag off on fourth, the retype happens on the shared buffer itself, so third sees
    // the new type without any call of its own.
    DataArray1d fourth(third);
    fourth.setCopyOnWriteEnabled(false);
    fourth.setDataType(DATA_TYPE_INT);
    EXPECT_EQ(third.dataType(), DATA_TYPE_INT);
    EXPECT_EQ(third.dataBuffer(), fourth.dataBuffer());
}

TEST(DataArray, SetDataTypeAndSizeChangesTheLengthsAndDeltas)
{
    // Asking for the same type and lengths changes nothing: the storage pointer and the elements
    // 0..5 stay.
    DataArray2d array(2, 3, DATA_TYPE_INT);
    storeInto<int>(array, {0, 1, 2, 3, 4, 5});
    const void *storage = static_cast<const DataArray2d &>(array).rawStorage();
    array.setDataTypeAndSize(DATA_TYPE_INT, 2, 3);
    EXPECT_EQ(static_cast<const DataArray2d &>(array).rawStorage(), storage) << "nothing changed";
    EXPECT_EQ(stored<int>(array, 6), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    // New lengths 3 x 2 in order 12: the axis-1 delta is the new axis-2 length, 2, and the axis-2
    // delta is 1.
    array.setDataTypeAndSize(DATA_TYPE_INT, 3, 2);
    EXPECT_EQ(array.numAxis1(), 3u);
    EXPECT_EQ(array.numAxis2(), 2u);
    EXPECT_EQ(array.axisDelta(AbstractDataArray::AXIS1), 2u);
    EXPECT_EQ(array.axisDelta(AbstractDataArray::AXIS2), 1u);

    // The order survives a change of type and size. In order 21 with lengths 4 x 5, axis 1 is
    // fastest (delta 1) and axis 2 steps over a whole axis-1 run (delta 4). The buffer holds 4 x 5
    // = 20 shorts.
    array.setDataStorageOrder(DATA_STORAGE_ORDER_2D_21, false);
    array.setDataTypeAndSize(DATA_TYPE_SHORT, 4, 5);
    EXPECT_EQ(array.dataType(), DATA_TYPE_SHORT);
    EXPECT_EQ(array.dataBuffer()->size(), 20u);
    EXPECT_EQ(array.getDataStorageOrder(), DATA_STORAGE_ORDER_2D_21);
    EXPECT_EQ(array.axisDelta(AbstractDataArray::AXIS1), 1u);
    EXPECT_EQ(array.axisDelta(AbstractDataArray::AXIS2), 4u);

    DataArray1d line(4, DATA_TYPE_FLOAT);
    line.setDataTypeAndSize(DATA_TYPE_DOUBLE, 7);
    EXPECT_EQ(line.size(), 7u);
    EXPECT_EQ(line.dataType(), DATA_TYPE_DOUBLE);

    // A shared cube retyped and resized to 1 x 2 x 3 gets its own six-element buffer with
    // order-123 deltas 2 x 3 = 6, 3 and 1. cube keeps its 8 floats.
    DataArray3d cube(2, 2, 2, DATA_TYPE_FLOAT);
    DataArray3d shared(cube);
    shared.setDataTypeAndSize(DATA_TYPE_INT, 1, 2, 3);
    EXPECT_EQ(cube.dataType(), DATA_TYPE_FLOAT);
    EXPECT_EQ(cube.size(), 8u);
    EXPECT_EQ(shared.dataType(), DATA_TYPE_INT);
    EXPECT_EQ(shared.dataBuffer()->size(), 6u);
    EXPECT_EQ(shared.axisDelta(AbstractDataArray::AXIS1), 6u);
    EXPECT_EQ(shared.axisDelta(AbstractDataArray::AXIS2), 3u);
    EXPECT_EQ(shared.axisDelta(AbstractDataArray::AXIS3), 1u);
}

// Resizing to the lengths already held keeps the contents for each axis count. Nothing here checks
// the contents after a real change of lengths.
TEST(DataArray, ResizeToTheCurrentLengthsKeepsTheElements)
{
    DataArray2d plane(2, 2, DATA_TYPE_INT);
    storeInto<int>(plane, {1, 2, 3, 4});
    plane.resize(2, 2);
    EXPECT_EQ(stored<int>(plane, 4), (std::vector<int>{1, 2, 3, 4}));

    DataArray3d cube(1, 2, 2, DATA_TYPE_INT);
    storeInto<int>(cube, {5, 6, 7, 8});
    cube.resize(1, 2, 2);
    EXPECT_EQ(stored<int>(cube, 4), (std::vector<int>{5, 6, 7, 8}));

    DataArray1d line(3, DATA_TYPE_INT);
    storeInto<int>(line, {9, 10, 11});
    line.resize(3);
    EXPECT_EQ(stored<int>(line, 3), (std::vector<int>{9, 10, 11}));
}

TEST(DataArray, ResizeGivesNewLengthsAndDeltas)
{
    // 2 x 2 to 3 x 5 gives 15 elements and a buffer of 15. In order 12 the axis-1 delta is the new
    // axis-2 length, 5.
    DataArray2d plane(2, 2, DATA_TYPE_FLOAT);
    plane.resize(3, 5);
    EXPECT_EQ(plane.size(), 15u);
    EXPECT_EQ(plane.dataBuffer()->size(), 15u);
    EXPECT_EQ(plane.axisDelta(AbstractDataArray::AXIS1), 5u);

    // The order set before the resize is kept. Order 231 over 2 x 3 x 4 gives axis 1 delta 1, axis
    // 3 delta 2 (one run of axis 1) and axis 2 delta 2 x 4 = 8.
    DataArray3d cube(2, 2, 2, DATA_TYPE_SHORT);
    cube.setDataStorageOrder(DATA_STORAGE_ORDER_3D_231, false);
    cube.resize(2, 3, 4);
    EXPECT_EQ(cube.size(), 24u);
    EXPECT_EQ(cube.dataBuffer()->size(), 24u);
    EXPECT_EQ(cube.axisDelta(AbstractDataArray::AXIS1), 1u);
    EXPECT_EQ(cube.axisDelta(AbstractDataArray::AXIS2), 8u);
    EXPECT_EQ(cube.axisDelta(AbstractDataArray::AXIS3), 2u);

    // Resizing to zero gives size 0; the buffer's count is not checked here.
    DataArray1d line(2, DATA_TYPE_DOUBLE);
    line.resize(0);
    EXPECT_EQ(line.size(), 0u);
}

TEST(DataArray, ResizeOfASharedArrayLeavesTheOthersTheirBuffer)
{
    // Resizing the copy moves it to a new buffer, and the original keeps its three elements and
    // its length.
    DataArray1d line(3, DATA_TYPE_INT);
    storeInto<int>(line, {1, 2, 3});
    DataArray1d lineCopy(line);
    lineCopy.resize(5);
    EXPECT_EQ(line.size(), 3u);
    EXPECT_EQ(stored<int>(line, 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(lineCopy.size(), 5u);

    DataArray2d plane(2, 2, DATA_TYPE_INT);
    DataArray2d planeCopy(plane);
    planeCopy.resize(1, 1);
    EXPECT_EQ(plane.dataBuffer()->size(), 4u);
    EXPECT_EQ(planeCopy.dataBuffer()->size(), 1u);

    // Three dimensions: the new buffer is on the heap, whatever the old one.
    int memory[8] = {};
    // cube sits over the test's memory. cubeCopy's resize gives it a heap buffer of 27, while cube
    // still points at memory with its 8 elements.
    DataArray3d cube(2, 2, 2, DATA_STORAGE_ORDER_3D_123,
                     new DataArrayExternalPointerMemoryBuffer(DATA_TYPE_INT, 8, memory));
    DataArray3d cubeCopy(cube);
    cubeCopy.resize(3, 3, 3);
    EXPECT_NE(dynamic_cast<const DataArrayHeapMemoryBuffer *>(cubeCopy.dataBuffer()), nullptr);
    EXPECT_EQ(cubeCopy.dataBuffer()->size(), 27u);
    EXPECT_EQ(cube.rawStorage(), memory);
    EXPECT_EQ(cube.dataBuffer()->size(), 8u);
}

// ---------------------------------------------------------------------------
// Storage orders

TEST(DataArray2d, StorageOrderDeltas)
{
    // Expected deltas for lengths 5 x 7: in order 12 axis 1 steps over a row of 7, and in order 21
    // axis 2 steps over a column of 5. A two-axis array reports 0 for the third axis.
    struct Case {
        DataStorageOrder2d order;
        unsigned int delta1, delta2;
    };
    const Case cases[] = {{DATA_STORAGE_ORDER_2D_12, 7, 1}, {DATA_STORAGE_ORDER_2D_21, 1, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.order));
        DataArray2d array(5, 7, DATA_TYPE_FLOAT);
        array.setDataStorageOrder(c.order, false);
        EXPECT_EQ(array.getDataStorageOrder(), c.order);
        EXPECT_EQ(array.axisDelta(AbstractDataArray::AXIS1), c.delta1);
        EXPECT_EQ(array.axisDelta(AbstractDataArray::AXIS2), c.delta2);
        EXPECT_EQ(array.axisDelta(AbstractDataArray::AXIS3), 0u);

        // An array built over an external buffer in a given order gets the same deltas as one
        // relabelled to it. The 35 ints match 5 x 7 exactly, so the size check passes.
        int memory[35];
        const DataArray2d over(5, 7, c.order, new DataArrayExternalPointerMemoryBuffer(DATA_TYPE_INT, 35, memory));
        EXPECT_EQ(over.axisDelta(AbstractDataArray::AXIS1), c.delta1);
        EXPECT_EQ(over.axisDelta(AbstractDataArray::AXIS2), c.delta2);
    }
}

TEST(DataArray3d, StorageOrderDeltas)
{
    // L1 = 2, L2 = 3, L3 = 4.
    struct Case {
        // Each order name lists the axes from slowest to fastest. The fastest axis has delta 1,
        // the middle one the fastest's length, and the slowest the product of the other two. For
        // 213: axis 3 is 1, axis 1 is 4 and axis 2 is 2 x 4 = 8.
        DataStorageOrder3d order;
        unsigned int delta1, delta2, delta3;
    };
    const Case cases[] = {
        {DATA_STORAGE_ORDER_3D_123, 12, 4, 1}, {DATA_STORAGE_ORDER_3D_213, 4, 8, 1},
        {DATA_STORAGE_ORDER_3D_312, 3, 1, 6},  {DATA_STORAGE_ORDER_3D_321, 1, 2, 6},
        {DATA_STORAGE_ORDER_3D_132, 12, 1, 3}, {DATA_STORAGE_ORDER_3D_231, 1, 8, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.order));
        DataArray3d array(2, 3, 4, DATA_TYPE_FLOAT);
        array.setDataStorageOrder(c.order, false);
        EXPECT_EQ(array.getDataStorageOrder(), c.order);
        EXPECT_EQ(array.axisDelta(AbstractDataArray::AXIS1), c.delta1);
        EXPECT_EQ(array.axisDelta(AbstractDataArray::AXIS2), c.delta2);
        EXPECT_EQ(array.axisDelta(AbstractDataArray::AXIS3), c.delta3);
        // An index past the last axis yields a delta of 0 rather than an error.
        EXPECT_EQ(array.axisDelta(3), 0u);

        // This constructor takes a type, an order and a buffer of exactly 24 elements, and its
        // deltas match the relabelled array's for each order.
        const DataArray3d over(2, 3, 4, DATA_TYPE_FLOAT, c.order, new DataArrayHeapMemoryBuffer(DATA_TYPE_FLOAT, 24));
        EXPECT_EQ(over.axisDelta(AbstractDataArray::AXIS1), c.delta1);
        EXPECT_EQ(over.axisDelta(AbstractDataArray::AXIS2), c.delta2);
        EXPECT_EQ(over.axisDelta(AbstractDataArray::AXIS3), c.delta3);
    }
}

TEST(DataArray2d, RearrangingKeepsEveryElement)
{
    // The typed int view allocates its own 2 x 3 buffer. indexFill writes each element's position,
    // so in order 12 the storage reads 0..5.
    qvl_cppUtil_DataArray2dTypeOf<int> array(2, 3);
    array.indexFill();
    EXPECT_EQ(stored<int>(array, 6), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    // With rearrange true the elements move. In order 21 (axis 1 fastest) element (i, j) sits at i
    // + 2j, so (1,0)=3 lands at offset 1 and (0,1)=1 at offset 2, giving 0,3,1,4,2,5. get still
    // returns 3i + j for every index.
    array.setDataStorageOrder(DATA_STORAGE_ORDER_2D_21, true);
    EXPECT_EQ(stored<int>(array, 6), (std::vector<int>{0, 3, 1, 4, 2, 5}));
    for (unsigned int i = 0; i < 2; ++i)
        for (unsigned int j = 0; j < 3; ++j)
            EXPECT_EQ(array.get(i, j), static_cast<int>(3 * i + j)) << i << "," << j;

    // Moving back restores the original bytes.
    array.setDataStorageOrder(DATA_STORAGE_ORDER_2D_12, true);
    EXPECT_EQ(stored<int>(array, 6), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(DataArray2d, RelabellingKeepsTheBytes)
{
    // With rearrange false only the deltas change. get(1, 0) now reads offset 1 and get(0, 1)
    // reads offset 2, which still hold 1 and 2.
    qvl_cppUtil_DataArray2dTypeOf<int> array(2, 3);
    array.indexFill();
    array.setDataStorageOrder(DATA_STORAGE_ORDER_2D_21, false);
    EXPECT_EQ(stored<int>(array, 6), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(array.get(1, 0), 1);
    EXPECT_EQ(array.get(0, 1), 2);
}

// Every element size has its own copy loop.
template <class T>
class DataArrayRearrange : public ::testing::Test {
};

using ElementTypes = ::testing::Types<signed char, unsigned char, short, int, float, double>;
// Runs each typed test once for each of six element types, so every element width goes through the
// move.
TYPED_TEST_SUITE(DataArrayRearrange, ElementTypes);

TYPED_TEST(DataArrayRearrange, EveryPairOf3dOrdersKeepsEveryElement)
{
    // All 36 pairs of orders 0..5, cast from integers, including moving to the order already held.
    // The values 12i + 4j + k stay below 24, so they fit even in signed char.
    for (int from = 0; from < 6; ++from) {
        for (int to = 0; to < 6; ++to) {
            SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
            qvl_cppUtil_DataArray3dTypeOf<TypeParam> array(2, 3, 4);
            array.setDataStorageOrder(static_cast<DataStorageOrder3d>(from), false);
            for (unsigned int i = 0; i < 2; ++i)
                for (unsigned int j = 0; j < 3; ++j)
                    for (unsigned int k = 0; k < 4; ++k)
                        array.set(i, j, k, static_cast<TypeParam>(12 * i + 4 * j + k));

            // After the move, getDataStorageOrder compares equal to the integer order, and each
            // (i, j, k) still reads the value written under the old order. ASSERT stops at the
            // first mismatch.
            array.setDataStorageOrder(static_cast<DataStorageOrder3d>(to), true);
            EXPECT_EQ(array.getDataStorageOrder(), to);
            for (unsigned int i = 0; i < 2; ++i)
                for (unsigned int j = 0; j < 3; ++j)
                    for (unsigned int k = 0; k < 4; ++k)
                        ASSERT_EQ(array.get(i, j, k), static_cast<TypeParam>(12 * i + 4 * j + k))
                            << i << "," << j << "," << k;
        }
    }
}

TYPED_TEST(DataArrayRearrange, BothDirectionsOf2dOrders)
{
    // A 3 x 5 array is filled through the reference operator() returns. The loop moves it to order
    // 21 and then back to 12, checking all 15 elements after each move.
    qvl_cppUtil_DataArray2dTypeOf<TypeParam> array(3, 5);
    for (unsigned int i = 0; i < 3; ++i)
        for (unsigned int j = 0; j < 5; ++j)
            array(i, j) = static_cast<TypeParam>(5 * i + j);
    for (DataStorageOrder2d order : {DATA_STORAGE_ORDER_2D_21, DATA_STORAGE_ORDER_2D_12}) {
        array.setDataStorageOrder(order, true);
        for (unsigned int i = 0; i < 3; ++i)
            for (unsigned int j = 0; j < 5; ++j)
                ASSERT_EQ(array.get(i, j), static_cast<TypeParam>(5 * i + j)) << i << "," << j;
    }
}

TEST(DataArray3d, IndexFilledCubeRearrangedToOrder3)
{
    // An untyped int cube is filled by index and moved to order 321: axis 1 is fastest (delta 1),
    // axis 2 has delta 2 and axis 3 has 2 x 3 = 6.
    DataArray3d cube(2, 3, 4, DATA_TYPE_INT);
    cube.indexFill();
    cube.setDataStorageOrder(DATA_STORAGE_ORDER_3D_321, true);
    EXPECT_EQ(cube.axisDelta(AbstractDataArray::AXIS1), 1u);
    EXPECT_EQ(cube.axisDelta(AbstractDataArray::AXIS2), 2u);
    EXPECT_EQ(cube.axisDelta(AbstractDataArray::AXIS3), 6u);
    // The typed view over the int cube reads through the new deltas and finds 12i + 4j + k, the
    // value the fill gave each element in order 123.
    const qvl_cppUtil_DataArray3dTypeOf<int> view(cube);
    for (unsigned int i = 0; i < 2; ++i)
        for (unsigned int j = 0; j < 3; ++j)
            for (unsigned int k = 0; k < 4; ++k)
                EXPECT_EQ(view.get(i, j, k), static_cast<int>(12 * i + 4 * j + k));
}

TEST(DataArray, RearrangingASharedArrayLeavesTheOthersTheOldOrder)
{
    // other shares the buffer, and the move with copy-on-write on gives array its own buffer.
    // other keeps order 12 and bytes 0..5, while array holds the moved bytes.
    qvl_cppUtil_DataArray2dTypeOf<short> array(2, 3);
    array.indexFill();
    const DataArray2d other(array);
    array.setDataStorageOrder(DATA_STORAGE_ORDER_2D_21, true);
    EXPECT_NE(array.dataBuffer(), other.dataBuffer());
    EXPECT_EQ(stored<short>(other, 6), (std::vector<short>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(other.getDataStorageOrder(), DATA_STORAGE_ORDER_2D_12);
    EXPECT_EQ(stored<short>(array, 6), (std::vector<short>{0, 3, 1, 4, 2, 5}));
}

TEST(DataArray, RearrangingOverCallerMemoryMovesEveryElement)
{
    // Copy-on-write gives no separate copy over caller memory: source and
    // destination are one block, so the move goes through a copy aside.
    int memory[6] = {0, 1, 2, 3, 4, 5};
    // plane and sharer hold one external buffer, and the move writes the moved elements into
    // memory itself.
    DataArray2d plane(2, 3, DATA_STORAGE_ORDER_2D_12,
                      new DataArrayExternalPointerMemoryBuffer(DATA_TYPE_INT, 6, memory));
    const DataArray2d sharer(plane);
    plane.setDataStorageOrder(DATA_STORAGE_ORDER_2D_21, true);
    EXPECT_EQ(std::vector<int>(memory, memory + 6), (std::vector<int>{0, 3, 1, 4, 2, 5}));

    // Each double holds its offset, so under order 123 element (i, j, k) holds 12i + 4j + k. After
    // the move to 231, the view, still over cubeMemory, reads the same values.
    double cubeMemory[24];
    for (int p = 0; p < 24; ++p)
        cubeMemory[p] = p;
    DataArray3d cube(2, 3, 4, DATA_STORAGE_ORDER_3D_123,
                     new DataArrayExternalPointerMemoryBuffer(DATA_TYPE_DOUBLE, 24, cubeMemory));
    cube.setDataStorageOrder(DATA_STORAGE_ORDER_3D_231, true);
    const qvl_cppUtil_DataArray3dTypeOf<double> view(cube);
    EXPECT_EQ(view.typedStorage(), cubeMemory);
    for (unsigned int i = 0; i < 2; ++i)
        for (unsigned int j = 0; j < 3; ++j)
            for (unsigned int k = 0; k < 4; ++k)
                EXPECT_EQ(view.get(i, j, k), 12.0 * i + 4.0 * j + k);
}

TEST(DataArray, OrdersOutsideTheEnumerationsAreStoredAndRearrangeNothing)
{
    // An order outside the enumeration is stored and reported back as given. The deltas stay those
    // of order 12 (3 and 1 for 2 x 3), and no element moves.
    qvl_cppUtil_DataArray2dTypeOf<int> plane(2, 3);
    plane.indexFill();
    plane.setDataStorageOrder(static_cast<DataStorageOrder2d>(7), true);
    EXPECT_EQ(plane.getDataStorageOrder(), 7);
    EXPECT_EQ(plane.axisDelta(AbstractDataArray::AXIS1), 3u);
    EXPECT_EQ(plane.axisDelta(AbstractDataArray::AXIS2), 1u);
    EXPECT_EQ(stored<int>(plane, 6), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Moving from the unknown order to 21 changes the deltas to 1 and 2 but leaves the bytes as
    // they were.
    plane.setDataStorageOrder(DATA_STORAGE_ORDER_2D_21, true);
    EXPECT_EQ(stored<int>(plane, 6), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(plane.axisDelta(AbstractDataArray::AXIS1), 1u);
    EXPECT_EQ(plane.axisDelta(AbstractDataArray::AXIS2), 2u);

    DataArray3d cube(2, 3, 4, DATA_TYPE_FLOAT);
    // The same holds for three axes: -1 is stored, and the deltas read 12 and 1, as for order 123
    // over 2 x 3 x 4.
    cube.setDataStorageOrder(static_cast<DataStorageOrder3d>(-1), true);
    EXPECT_EQ(cube.getDataStorageOrder(), -1);
    EXPECT_EQ(cube.axisDelta(AbstractDataArray::AXIS1), 12u);
    EXPECT_EQ(cube.axisDelta(AbstractDataArray::AXIS3), 1u);

    // Built over a buffer in such an order, the array reads as order 0.
    const DataArray3d over(2, 3, 4, static_cast<DataStorageOrder3d>(6),
                           new DataArrayHeapMemoryBuffer(DATA_TYPE_INT, 24));
    // Built over a heap buffer in order 6, the array reports 6 but uses the order-0 deltas 12, 4
    // and 1.
    EXPECT_EQ(over.getDataStorageOrder(), 6);
    EXPECT_EQ(over.axisDelta(AbstractDataArray::AXIS1), 12u);
    EXPECT_EQ(over.axisDelta(AbstractDataArray::AXIS2), 4u);
    EXPECT_EQ(over.axisDelta(AbstractDataArray::AXIS3), 1u);
}

// Under an order outside the enumeration the deltas describe no layout of
// the new lengths: once the lengths change they must be order 0's again, or
// elements would land outside the (possibly smaller) buffer or on each other.
TEST(DataArray, NewLengthsUnderAnOrderOutsideTheEnumerationGetOrderZeroDeltas)
{
    // from and to are the lengths before and after the change, order is the out-of-range order set
    // beforehand, and deltas are the expected axis deltas under the new lengths.
    struct Case {
        const char *name;
        unsigned int from[3];
        int order;
        bool throughSetDataTypeAndSize;
        unsigned int to[3];
        unsigned int deltas[3];
    };
    // A length of 0 in `from[2]`/`to[2]` marks a plane (two axes).
    const Case cases[] = {
        {"plane shrunk by resize", {8, 8, 0}, 2, false, {2, 2, 0}, {2, 1, 0}},
        {"plane grown by resize", {2, 3, 0}, 7, false, {5, 7, 0}, {7, 1, 0}},
        {"plane shrunk with a new type", {8, 8, 0}, -1, true, {3, 2, 0}, {2, 1, 0}},
        {"cube shrunk by resize", {4, 4, 4}, 9, false, {1, 2, 1}, {2, 1, 1}},
        {"cube grown by resize", {1, 2, 1}, 6, false, {3, 4, 5}, {20, 5, 1}},
        {"cube shrunk with a new type", {4, 4, 4}, -3, true, {2, 1, 3}, {3, 3, 1}},
    };
    // For "cube grown by resize", 1 x 2 x 1 goes to 3 x 4 x 5 and the order-0 deltas are 4 x 5 =
    // 20, 5 and 1. For the plane shrunk from 8 x 8 to 2 x 2 they are 2 and 1.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A to[2] of 0 picks the two-axis branch, so this table cannot describe a cube whose third
        // length becomes 0.
        const bool plane = c.to[2] == 0;
        std::vector<double> written;
        std::vector<double> read;
        if (plane) {
            qvl_cppUtil_DataArray2dTypeOf<double> a(c.from[0], c.from[1]);
            a.setDataStorageOrder(static_cast<DataStorageOrder2d>(c.order), false);
            if (c.throughSetDataTypeAndSize)
                a.setDataTypeAndSize(DATA_TYPE_FLOAT, c.to[0], c.to[1]);
            else
                a.resize(c.to[0], c.to[1]);
            // The out-of-range order itself survives the change; only the deltas are recomputed.
            EXPECT_EQ(a.getDataStorageOrder(), c.order);
            EXPECT_EQ(a.axisDelta(AbstractDataArray::AXIS1), c.deltas[0]);
            EXPECT_EQ(a.axisDelta(AbstractDataArray::AXIS2), c.deltas[1]);
            // After setDataTypeAndSize the elements are no longer doubles, so this typed view must
            // not read or write them. Only the deltas are checked in those cases.
            if (c.throughSetDataTypeAndSize)
                continue; // the view's type no longer matches its elements
            // Each element gets a distinct value 10i + j, since the lengths stay under 10. Two
            // indices mapping to one offset would show up as a mismatch when all are read back.
            for (unsigned int i = 0; i < c.to[0]; ++i)
                for (unsigned int j = 0; j < c.to[1]; ++j) {
                    written.push_back(10.0 * i + j);
                    a.set(i, j, written.back());
                }
            for (unsigned int i = 0; i < c.to[0]; ++i)
                for (unsigned int j = 0; j < c.to[1]; ++j)
                    read.push_back(a.get(i, j));
        } else {
            qvl_cppUtil_DataArray3dTypeOf<double> a(c.from[0], c.from[1], c.from[2]);
            a.setDataStorageOrder(static_cast<DataStorageOrder3d>(c.order), false);
            if (c.throughSetDataTypeAndSize)
                a.setDataTypeAndSize(DATA_TYPE_INT, c.to[0], c.to[1], c.to[2]);
            else
                a.resize(c.to[0], c.to[1], c.to[2]);
            EXPECT_EQ(a.getDataStorageOrder(), c.order);
            EXPECT_EQ(a.axisDelta(AbstractDataArray::AXIS1), c.deltas[0]);
            EXPECT_EQ(a.axisDelta(AbstractDataArray::AXIS2), c.deltas[1]);
            EXPECT_EQ(a.axisDelta(AbstractDataArray::AXIS3), c.deltas[2]);
            if (c.throughSetDataTypeAndSize)
                continue;
            for (unsigned int i = 0; i < c.to[0]; ++i)
                for (unsigned int j = 0; j < c.to[1]; ++j)
                    for (unsigned int k = 0; k < c.to[2]; ++k) {
                        // 100i + 10j + k is distinct for lengths under 10, so any overlap or any
                        // write outside the layout changes what is read back.
                        written.push_back(100.0 * i + 10.0 * j + k);
                        a.set(i, j, k, written.back());
                    }
            for (unsigned int i = 0; i < c.to[0]; ++i)
                for (unsigned int j = 0; j < c.to[1]; ++j)
                    for (unsigned int k = 0; k < c.to[2]; ++k)
                        read.push_back(a.get(i, j, k));
        }
        // Every element kept its own place.
        EXPECT_EQ(read, written);
    }
}

// ---------------------------------------------------------------------------
// indexFill

TEST(DataArray, IndexFillStoresTheLowBitsOfEachPosition)
{
    // 300 signed chars: indexFill stores the position modulo 256 as the element's bits. So 128
    // reads -128, 200 reads 200 - 256 = -56, 255 reads -1, 256 wraps to 0 and 299 to 43.
    qvl_cppUtil_DataArray1dTypeOf<signed char> bytes(300);
    bytes.indexFill();
    EXPECT_EQ(bytes.get(0), 0);
    EXPECT_EQ(bytes.get(127), 127);
    EXPECT_EQ(bytes.get(128), -128);
    EXPECT_EQ(bytes.get(200), -56);
    EXPECT_EQ(bytes.get(255), -1);
    EXPECT_EQ(bytes.get(256), 0);
    EXPECT_EQ(bytes.get(299), 43);

    // Unsigned chars keep 200 and wrap 256 to 0.
    qvl_cppUtil_DataArray1dTypeOf<unsigned char> ubytes(300);
    ubytes.indexFill();
    EXPECT_EQ(ubytes.get(200), 200);
    EXPECT_EQ(ubytes.get(256), 0);

    // 70001 shorts run past 65536: 32768 reads -32768, and 70000 reads 70000 - 65536 = 4464.
    qvl_cppUtil_DataArray1dTypeOf<short> shorts(70001);
    shorts.indexFill();
    EXPECT_EQ(shorts.get(32767), 32767);
    EXPECT_EQ(shorts.get(32768), -32768);
    EXPECT_EQ(shorts.get(70000), 4464);

    // Floats and doubles hold the position itself: (1, 2) in a 2 x 3 plane is 1 x 3 + 2 = 5, and
    // (1, 1, 1) in a 2 x 2 x 2 cube is 4 + 2 + 1 = 7.
    qvl_cppUtil_DataArray2dTypeOf<float> floats(2, 3);
    floats.indexFill();
    EXPECT_EQ(floats.get(1, 2), 5.0f);
    qvl_cppUtil_DataArray3dTypeOf<double> doubles(2, 2, 2);
    doubles.indexFill();
    EXPECT_EQ(doubles.get(1, 1, 1), 7.0);
}

TEST(DataArray, IndexFillMakesASharedBufferPrivate)
{
    // first is written through set before the copy is made. second's indexFill takes its own
    // buffer, leaving -1, -2, -3 to first.
    qvl_cppUtil_DataArray1dTypeOf<int> first(3);
    first.set(0, -1);
    first.set(1, -2);
    first.set(2, -3);
    DataArray1d second(first);
    second.indexFill();
    EXPECT_EQ(stored<int>(first, 3), (std::vector<int>{-1, -2, -3}));
    EXPECT_EQ(stored<int>(second, 3), (std::vector<int>{0, 1, 2}));
}

TEST(DataArray, IndexFillOfAnUnknownTypeWritesNothing)
{
    unsigned char memory[4] = {9, 9, 9, 9};
    // An array over four bytes set to 9, with a type value cast from 8. indexFill leaves all four
    // bytes untouched.
    DataArray1d array(new DataArrayExternalPointerMemoryBuffer(static_cast<DataType>(8), 4, memory));
    array.indexFill();
    EXPECT_EQ(std::vector<unsigned char>(memory, memory + 4), (std::vector<unsigned char>{9, 9, 9, 9}));
}

// ---------------------------------------------------------------------------
// Equality

TEST(DataArray, EqualityComparesShapeThenElements)
{
    // Equality requires the same lengths, the same storage order and the same element bytes;
    // comparing an array with itself gives true.
    DataArray2d a(2, 2, DATA_TYPE_INT);
    storeInto<int>(a, {1, 2, 3, 4});
    DataArray2d b(2, 2, DATA_TYPE_INT);
    storeInto<int>(b, {1, 2, 3, 4});
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == a);

    DataArray2d reordered(b);
    reordered.setDataStorageOrder(DATA_STORAGE_ORDER_2D_21, false);
    // The same bytes under order 21 compare unequal. Relabelling back to 12 makes the arrays equal
    // again.
    EXPECT_FALSE(a == reordered) << "equal bytes in another storage order";
    reordered.setDataStorageOrder(DATA_STORAGE_ORDER_2D_12, false);
    EXPECT_TRUE(a == reordered);

    // The non-const write goes to b's own buffer, since b is not shared, and changes only its last
    // element.
    static_cast<int *>(b.rawStorage())[3] = 5;
    EXPECT_FALSE(a == b);

    DataArray2d otherShape(1, 4, DATA_TYPE_INT);
    storeInto<int>(otherShape, {1, 2, 3, 4});
    EXPECT_FALSE(a == otherShape);

    // The data type only takes part through the bytes.
    DataArray1d ints(2, DATA_TYPE_INT);
    // Int and float zeros have the same bytes here, so arrays of different types compare equal. An
    // array of a different length compares unequal.
    DataArray1d floats(2, DATA_TYPE_FLOAT);
    storeInto<int>(ints, {0, 0});
    storeInto<float>(floats, {0.0f, 0.0f});
    EXPECT_TRUE(ints == floats);
    DataArray1d longer(3, DATA_TYPE_INT);
    EXPECT_FALSE(ints == longer);

    // For three axes, relabelling one cube to 213 is by itself enough to make the comparison
    // false.
    DataArray3d cube1(1, 2, 2, DATA_TYPE_SHORT);
    storeInto<short>(cube1, {1, 2, 3, 4});
    DataArray3d cube2(1, 2, 2, DATA_TYPE_SHORT);
    storeInto<short>(cube2, {1, 2, 3, 4});
    EXPECT_TRUE(cube1 == cube2);
    cube2.setDataStorageOrder(DATA_STORAGE_ORDER_3D_213, false);
    EXPECT_FALSE(cube1 == cube2);
}

// ---------------------------------------------------------------------------
// Typed views

TEST(DataArray, TypedViewsShareTheBufferOfTheirType)
{
    // A typed view over an array of its own type shares the buffer and adds one reference.
    DataArray2d floats(2, 2, DATA_TYPE_FLOAT);
    {
        qvl_cppUtil_DataArray2dTypeOf<float> view(floats);
        EXPECT_EQ(view.dataBuffer(), floats.dataBuffer());
        EXPECT_EQ(floats.dataBuffer()->refCount(), 2u);
        // With copy-on-write off in the view, writes through operator() and set reach floats's
        // buffer. The reader sees them after the view is gone and the count is back to 1.
        view.setCopyOnWriteEnabled(false);
        view(1, 0) = 2.5f;
        view.set(0, 1, -1.0f);
    }
    EXPECT_EQ(floats.dataBuffer()->refCount(), 1u);
    const qvl_cppUtil_DataArray2dTypeOf<float> reader(floats);
    EXPECT_EQ(reader(1, 0), 2.5f);
    EXPECT_EQ(reader.get(0, 1), -1.0f);

    // Default typed views take their type from the template and hold one element. A typed plane of
    // 0 x 0 has size 0.
    const qvl_cppUtil_DataArray1dTypeOf<double> line;
    EXPECT_EQ(line.size(), 1u);
    EXPECT_EQ(line.dataType(), DATA_TYPE_DOUBLE);
    const qvl_cppUtil_DataArray2dTypeOf<unsigned char> plane;
    EXPECT_EQ(plane.size(), 1u);
    EXPECT_EQ(plane.dataType(), DATA_TYPE_UNSIGNED_CHAR);
    const qvl_cppUtil_DataArray3dTypeOf<short> cube(1, 2, 3);
    EXPECT_EQ(cube.size(), 6u);
    EXPECT_EQ(cube.dataType(), DATA_TYPE_SHORT);
    const qvl_cppUtil_DataArray2dTypeOf<signed char> empty(0, 0);
    EXPECT_EQ(empty.size(), 0u);
}

TEST(DataArray, TypedViewsCopyOnWrite)
{
    // Typed views copy on write like the untyped arrays: the write to second leaves first reading
    // 2.
    qvl_cppUtil_DataArray2dTypeOf<int> first(1, 2);
    first(0, 0) = 1;
    first(0, 1) = 2;
    qvl_cppUtil_DataArray2dTypeOf<int> second(first);
    second(0, 1) = 20;
    EXPECT_EQ(first.get(0, 1), 2);
    EXPECT_EQ(second.get(0, 1), 20);

    // Assigning a typed view shares first's buffer and takes its lengths.
    qvl_cppUtil_DataArray2dTypeOf<int> third(5, 5);
    third = first;
    EXPECT_EQ(third.numAxis1(), 1u);
    EXPECT_EQ(third.dataBuffer(), first.dataBuffer());
}

TEST(DataArray, NarrowingToAnotherTypeFails)
{
    // Each float array is asked for a view of another type. The throw differs for one, two and
    // three axes, and the test pins each one down.
    DataArray1d line(4, DATA_TYPE_FLOAT);
    DataArray2d plane(2, 2, DATA_TYPE_FLOAT);
    DataArray3d cube(2, 2, 2, DATA_TYPE_FLOAT);

    try {
        qvl_cppUtil_DataArray1dTypeOf<double> view(line);
        FAIL() << "a double view of floats was made";
    } catch (int value) {
        EXPECT_EQ(value, 0);
    }
    try {
        qvl_cppUtil_DataArray2dTypeOf<double> view(plane);
        FAIL() << "a double view of floats was made";
    } catch (const DataArrayException &e) {
        EXPECT_STREQ(e.message.value(), "Unable to narrow a DataArray2d - datatype incorrect");
    }
    EXPECT_EQ(badArguments([&] { qvl_cppUtil_DataArray3dTypeOf<int> view(cube); }),
              "Unable to narrow an DataArray3d - template type incorrect");

    // The references taken for the failed views were dropped again.
    EXPECT_EQ(line.dataBuffer()->refCount(), 1u);
    // After each failed view the buffer is back at one reference, so a failed narrowing keeps no
    // reference.
    EXPECT_EQ(plane.dataBuffer()->refCount(), 1u);
    EXPECT_EQ(cube.dataBuffer()->refCount(), 1u);
}

TEST(DataArrayException, KeepsItsMessage)
{
    // A default exception carries "Unknown error". The copy and the assigned exception keep
    // "broken" after the source's message changes, so each holds its own message.
    const DataArrayException unknown;
    EXPECT_STREQ(unknown.message.value(), "Unknown error");
    DataArrayException e("broken");
    const DataArrayException copy(e);
    DataArrayException assigned;
    assigned = e;
    e.message = "changed";
    EXPECT_STREQ(copy.message.value(), "broken");
    EXPECT_STREQ(assigned.message.value(), "broken");
}

// ---------------------------------------------------------------------------
// Bad arguments

TEST(DataArray, ANullBufferIsRefused)
{
    // Every constructor form that takes a buffer refuses nullptr with the same message.
    EXPECT_EQ(badArguments([] { DataArray1d a(nullptr); }), kNoBuffer);
    EXPECT_EQ(badArguments([] { DataArray1d a(3, DATA_TYPE_INT, nullptr); }), kNoBuffer);
    EXPECT_EQ(badArguments([] { DataArray2d a(1, 1, DATA_STORAGE_ORDER_2D_12, nullptr); }), kNoBuffer);
    EXPECT_EQ(badArguments([] { DataArray2d a(1, 1, DATA_TYPE_INT, DATA_STORAGE_ORDER_2D_12, nullptr); }), kNoBuffer);
    EXPECT_EQ(badArguments([] { DataArray3d a(1, 1, 1, DATA_STORAGE_ORDER_3D_123, nullptr); }), kNoBuffer);
    EXPECT_EQ(badArguments([] { DataArray3d a(1, 1, 1, DATA_TYPE_INT, DATA_STORAGE_ORDER_3D_123, nullptr); }),
              kNoBuffer);
}

TEST(DataArray, ABufferTooSmallForTheLengthsIsRefused)
{
    int destroyed = 0;
    // A buffer nobody held is deleted with the failed array.
    EXPECT_EQ(badArguments([&] {
                  // 2 x 3 needs 6 ints, but the buffer has 5. The buffer had no other holder, and
                  // the failed construction destroys it, bringing the counter to 1.
                  DataArray2d a(2, 3, DATA_STORAGE_ORDER_2D_12, new CountedBuffer(DATA_TYPE_INT, 5, destroyed));
              }),
              kBufferTooSmall);
    EXPECT_EQ(destroyed, 1);

    // A buffer others hold keeps its references.
    auto *held = new CountedBuffer(DATA_TYPE_INT, 23, destroyed);
    // held already has one holder. The refused 2 x 3 x 4 (24 needed, 23 held) leaves its count at
    // 1 and does not destroy it.
    const DataArray1d holder(held);
    EXPECT_EQ(badArguments([&] { DataArray3d a(2, 3, 4, DATA_STORAGE_ORDER_3D_123, held); }), kBufferTooSmall);
    EXPECT_EQ(held->refCount(), 1u);
    EXPECT_EQ(destroyed, 1);

    // Caller memory is described by its buffer's count: a view over too few
    // elements is never made.
    float memory[4];
    // Over caller memory, the buffer's declared count of 4 is checked against the 9 elements a 3 x
    // 3 plane needs.
    EXPECT_EQ(badArguments([&] {
                  DataArray2d a(3, 3, DATA_STORAGE_ORDER_2D_21,
                                new DataArrayExternalPointerMemoryBuffer(DATA_TYPE_FLOAT, 4, memory));
              }),
              kBufferTooSmall);

    // More elements than needed are fine.
    const DataArray2d larger(2, 2, DATA_STORAGE_ORDER_2D_12, new DataArrayHeapMemoryBuffer(DATA_TYPE_INT, 10));
    // A 10-element buffer under a 2 x 2 array is accepted, and the array's size is its own
    // product, 4.
    EXPECT_EQ(larger.size(), 4u);
}

TEST(DataArray, LengthsBeyondA32BitCountAreRefused)
{
    // 65536 x 65536 = 2^32, one more than an unsigned 32-bit count holds. 2048 x 2048 x 1024 is
    // also 2^32.
    EXPECT_EQ(badArguments([] { DataArray2d a(65536, 65536, DATA_TYPE_SIGNED_CHAR); }), kTooManyElements);
    EXPECT_EQ(badArguments([] { DataArray3d a(2048, 2048, 1024, DATA_TYPE_SIGNED_CHAR); }), kTooManyElements);
    // A delta (the product of two lengths) must fit too, even for an empty array.
    EXPECT_EQ(badArguments([] { DataArray3d a(1u << 20, 0, 1u << 20, DATA_TYPE_SIGNED_CHAR); }), kTooManyElements);
    // The element count here is 0, but axes 2 and 3 multiply to 2^16 x 2^16 = 2^32, the axis-1
    // delta in order 123. In the case above, axes 1 and 3 multiply to 2^40.
    EXPECT_EQ(badArguments([] { DataArray3d a(0, 1u << 16, 1u << 16, DATA_TYPE_SIGNED_CHAR); }), kTooManyElements);
    // 4294967295 x 2 overflows, and the too-many message wins over the buffer-size message even
    // though the buffer holds one element.
    EXPECT_EQ(badArguments([] {
                  DataArray2d a(4294967295u, 2, DATA_STORAGE_ORDER_2D_12,
                                new DataArrayHeapMemoryBuffer(DATA_TYPE_INT, 1));
              }),
              kTooManyElements);
    // Typed views refuse too: 2^31 x 2 = 2^32.
    EXPECT_EQ(badArguments([] { qvl_cppUtil_DataArray2dTypeOf<float> a(1u << 31, 2); }), kTooManyElements);

    // The largest count passes the check (no buffer is allocated here).
    const DataArray2d widest(4294967295u, 0, DATA_TYPE_INT);
    // 4294967295 x 0 = 0 fits, and the single length fits 32 bits. The axis-1 delta is the axis-2
    // length, 0.
    EXPECT_EQ(widest.size(), 0u);
    EXPECT_EQ(widest.axisDelta(AbstractDataArray::AXIS1), 0u);

    // A refused change leaves the array as it was.
    DataArray2d plane(2, 3, DATA_TYPE_INT);
    // 65536 x 65537 and 2^17 x 2^17 both exceed 32 bits. After each refusal the lengths, the type
    // and the six ints are as before.
    storeInto<int>(plane, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(badArguments([&] { plane.resize(65536, 65537); }), kTooManyElements);
    EXPECT_EQ(badArguments([&] { plane.setDataTypeAndSize(DATA_TYPE_SHORT, 1u << 17, 1u << 17); }), kTooManyElements);
    EXPECT_EQ(plane.numAxis1(), 2u);
    EXPECT_EQ(plane.numAxis2(), 3u);
    EXPECT_EQ(plane.dataType(), DATA_TYPE_INT);
    EXPECT_EQ(stored<int>(plane, 6), (std::vector<int>{1, 2, 3, 4, 5, 6}));

    // For a cube, 2^16 x 2^16 x 1 reaches 2^32 in both calls, and the size stays 1 x 2 x 3 = 6.
    DataArray3d cube(1, 2, 3, DATA_TYPE_INT);
    EXPECT_EQ(badArguments([&] { cube.resize(1u << 16, 1u << 16, 1); }), kTooManyElements);
    EXPECT_EQ(badArguments([&] { cube.setDataTypeAndSize(DATA_TYPE_INT, 1, 1u << 16, 1u << 16); }), kTooManyElements);
    EXPECT_EQ(cube.size(), 6u);
}

TEST(DataArray, RearrangingABufferShrunkByASharerIsRefused)
{
    // Both arrays hold one six-int heap buffer. line has copy-on-write off, so its resize to 2
    // shrinks the shared buffer itself, leaving plane with 2 x 3 lengths over a two-element
    // buffer.
    auto *buffer = new DataArrayHeapMemoryBuffer(DATA_TYPE_INT, 6);
    DataArray2d plane(2, 3, DATA_STORAGE_ORDER_2D_12, buffer);
    DataArray1d line(buffer);
    line.setCopyOnWriteEnabled(false);
    line.resize(2);
    EXPECT_EQ(plane.dataBuffer()->size(), 2u);
    // Moving would read six elements from a buffer of two, so it is refused with the buffer-size
    // message and the order stays 12.
    EXPECT_EQ(badArguments([&] { plane.setDataStorageOrder(DATA_STORAGE_ORDER_2D_21, true); }), kBufferTooSmall);
    EXPECT_EQ(plane.getDataStorageOrder(), DATA_STORAGE_ORDER_2D_12);
    // Relabelling reads nothing and is allowed.
    plane.setDataStorageOrder(DATA_STORAGE_ORDER_2D_21, false);
    // Relabelling reads no elements and is allowed despite the shrunk buffer.
    EXPECT_EQ(plane.getDataStorageOrder(), DATA_STORAGE_ORDER_2D_21);
}

// Element writes check the sharing on every write, not once: a copy taken
// between two writes keeps what it saw.
TEST(DataArray, EveryWriteChecksTheSharingAnew)
{
    // line starts unshared, so its four writes keep the same buffer.
    qvl_cppUtil_DataArray1dTypeOf<double> line(4);
    const DataArrayMemoryBuffer *own = line.dataBuffer();
    for (unsigned int i = 0; i < 4; ++i)
        line.set(i, i + 0.5);
    EXPECT_EQ(line.dataBuffer(), own) << "an unshared buffer is written in place";

    // After the copy, the first write splits. line's new buffer holds -1 at 0 beside the other old
    // values, while copy keeps 0.5.
    const qvl_cppUtil_DataArray1dTypeOf<double> copy(line);
    line.set(0, -1.0);
    EXPECT_NE(line.dataBuffer(), own);
    EXPECT_EQ(copy.get(0), 0.5);
    EXPECT_EQ(line.get(0), -1.0);
    EXPECT_EQ(line.get(3), 3.5);
    const DataArrayMemoryBuffer *second = line.dataBuffer();
    // The next write finds line's new buffer unshared and stays in it.
    line(1) = -2.0;
    EXPECT_EQ(line.dataBuffer(), second) << "the private copy is made once";
    EXPECT_EQ(copy(1), 1.5);

    // A sharer that arrives over the bare buffer is seen too.
    auto *buffer = new DataArrayHeapMemoryBuffer(DATA_TYPE_INT, 2);
    // The temporary untyped array drops its reference when the statement ends, leaving cube as the
    // only holder. late then takes a reference straight from the buffer, so the next write sees a
    // count of 2 and splits, and late still reads 7 and 8.
    qvl_cppUtil_DataArray3dTypeOf<int> cube(DataArray3d(1, 1, 2, DATA_STORAGE_ORDER_3D_123, buffer));
    cube.set(0, 0, 0, 7);
    cube.set(0, 0, 1, 8);
    const DataArray1d late(buffer);
    cube(0, 0, 1) = 80;
    EXPECT_EQ(stored<int>(late, 2), (std::vector<int>{7, 8}));
    EXPECT_EQ(cube.get(0, 0, 1), 80);
}

// An array over caller memory follows the buffer to new memory.
TEST(DataArray, WritesFollowTheCallerMemoryOfTheBuffer)
{
    // The buffer starts at first. After setExternalPointer moves it to second, the next write
    // lands in second while first keeps 1.5, so each write takes the buffer's current address.
    float first[2] = {0, 0};
    float second[2] = {0, 0};
    auto *buffer = new DataArrayExternalPointerMemoryBuffer(DATA_TYPE_FLOAT, 2, first);
    qvl_cppUtil_DataArray2dTypeOf<float> plane(DataArray2d(1, 2, DATA_STORAGE_ORDER_2D_12, buffer));
    plane.set(0, 1, 1.5f);
    buffer->setExternalPointer(second);
    plane.set(0, 1, 2.5f);
    EXPECT_EQ(first[1], 1.5f);
    EXPECT_EQ(second[1], 2.5f);
    EXPECT_EQ(plane.get(0, 1), 2.5f);
}

// Shapes around the tile edge of the moving loop, both ways of both orders.
TEST(DataArray2d, RearrangingLargerShapesKeepsEveryElement)
{
    struct Shape {
        unsigned int length1, length2;
    };
    // The shapes include a single element, a single row and a single column, lengths 31, 32 and 33
    // on both axes, and uneven rectangles.
    const Shape shapes[] = {{1, 1}, {1, 70}, {70, 1}, {31, 33}, {32, 32}, {33, 65}, {100, 7}};
    for (const Shape &shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.length1) + " x " + std::to_string(shape.length2));
        qvl_cppUtil_DataArray2dTypeOf<int> plane(shape.length1, shape.length2);
        plane.indexFill();
        plane.setDataStorageOrder(DATA_STORAGE_ORDER_2D_21, true);
        for (unsigned int i = 0; i < shape.length1; ++i)
            for (unsigned int j = 0; j < shape.length2; ++j)
                ASSERT_EQ(plane.typedStorage()[i + j * shape.length1], static_cast<int>(i * shape.length2 + j));
        // Back in order 12 the storage again reads 0 to size - 1.
        plane.setDataStorageOrder(DATA_STORAGE_ORDER_2D_12, true);
        for (unsigned int p = 0; p < plane.size(); ++p)
            ASSERT_EQ(plane.typedStorage()[p], static_cast<int>(p));
    }
}

TEST(DataArray3d, RearrangingLargerShapesKeepsEveryElement)
{
    // Three shapes with lengths from 1 to 41 each go through all 36 order pairs. The from-order is
    // set by relabelling, so the values are written under it.
    const unsigned int shapes[][3] = {{33, 2, 40}, {3, 41, 35}, {40, 34, 1}};
    for (const auto &shape : shapes) {
        for (int from = 0; from < 6; ++from) {
            for (int to = 0; to < 6; ++to) {
                SCOPED_TRACE(std::to_string(shape[0]) + "x" + std::to_string(shape[1]) + "x" +
                             std::to_string(shape[2]) + " " + std::to_string(from) + " -> " + std::to_string(to));
                qvl_cppUtil_DataArray3dTypeOf<double> cube(shape[0], shape[1], shape[2]);
                cube.setDataStorageOrder(static_cast<DataStorageOrder3d>(from), false);
                // The value packs the three indices in base 1000. Every index stays under 1000, so
                // each element gets a distinct value that a double holds exactly.
                const auto value = [&](unsigned int i, unsigned int j, unsigned int k) {
                    return (i * 1000.0 + j) * 1000.0 + k;
                };
                for (unsigned int i = 0; i < shape[0]; ++i)
                    for (unsigned int j = 0; j < shape[1]; ++j)
                        for (unsigned int k = 0; k < shape[2]; ++k)
                            cube(i, j, k) = value(i, j, k);
                cube.setDataStorageOrder(static_cast<DataStorageOrder3d>(to), true);
                for (unsigned int i = 0; i < shape[0]; ++i)
                    for (unsigned int j = 0; j < shape[1]; ++j)
                        for (unsigned int k = 0; k < shape[2]; ++k)
                            ASSERT_EQ(cube.get(i, j, k), value(i, j, k)) << i << "," << j << "," << k;
            }
        }
    }
}

// A buffer larger than the array: the elements past the array's own stay
// where they are, whether the buffer is the array's own, shared or the
// caller's.
TEST(DataArray, RearrangingKeepsTheElementsPastTheArray)
{
    // The buffer holds 8 ints under a 2 x 3 array: the first six move to 0,3,1,4,2,5, and 60 and
    // 70 stay at positions 6 and 7.
    const std::vector<int> before{0, 1, 2, 3, 4, 5, 60, 70};
    const std::vector<int> after{0, 3, 1, 4, 2, 5, 60, 70};

    int destroyed = 0;
    auto *own = new CountedBuffer(DATA_TYPE_INT, 8, destroyed);
    // The move keeps the same buffer object and destroys nothing.
    DataArray2d alone(2, 3, DATA_STORAGE_ORDER_2D_12, own);
    storeInto<int>(alone, before);
    alone.setDataStorageOrder(DATA_STORAGE_ORDER_2D_21, true);
    EXPECT_EQ(alone.dataBuffer(), own) << "an unshared buffer stays the array's";
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(stored<int>(alone, 8), after);

    // An own heap buffer is rearranged where it lies: a pointer into its
    // storage taken before still reads the elements after.
    DataArray2d heap(2, 3, DATA_STORAGE_ORDER_2D_12, new DataArrayHeapMemoryBuffer(DATA_TYPE_INT, 8));
    // A storage pointer taken before the move reads the moved elements afterwards, so the move
    // happens in place.
    storeInto<int>(heap, before);
    const void *storage = heap.rawStorage();
    heap.setDataStorageOrder(DATA_STORAGE_ORDER_2D_21, true);
    EXPECT_EQ(heap.rawStorage(), storage);
    EXPECT_EQ(std::vector<int>(static_cast<const int *>(storage), static_cast<const int *>(storage) + 8), after);

    // With a sharer, shared gets its own 8-element buffer holding the moved six and the two
    // trailing elements. other keeps all eight unchanged.
    DataArray2d shared(2, 3, DATA_STORAGE_ORDER_2D_12, new DataArrayHeapMemoryBuffer(DATA_TYPE_INT, 8));
    storeInto<int>(shared, before);
    const DataArray2d other(shared);
    shared.setDataStorageOrder(DATA_STORAGE_ORDER_2D_21, true);
    EXPECT_NE(shared.dataBuffer(), other.dataBuffer());
    EXPECT_EQ(shared.dataBuffer()->size(), 8u);
    EXPECT_EQ(stored<int>(shared, 8), after);
    EXPECT_EQ(stored<int>(other, 8), before);

    int memory[8] = {0, 1, 2, 3, 4, 5, 60, 70};
    // Over caller memory, the trailing two are also kept in memory itself.
    DataArray2d caller(2, 3, DATA_STORAGE_ORDER_2D_12,
                       new DataArrayExternalPointerMemoryBuffer(DATA_TYPE_INT, 8, memory));
    caller.setDataStorageOrder(DATA_STORAGE_ORDER_2D_21, true);
    EXPECT_EQ(std::vector<int>(memory, memory + 8), after);
}

// With copy-on-write off the rearranging array writes through: every sharer
// reads the moved elements from the one buffer.
TEST(DataArray, RearrangingWithCopyOnWriteOffMovesTheSharedElements)
{
    // cube is filled before the sharer is made, and only cube turns copy-on-write off, so the move
    // writes into the one buffer both still hold.
    DataArray3d cube(2, 3, 4, DATA_TYPE_SHORT);
    cube.indexFill();
    const DataArray3d sharer(cube);
    cube.setCopyOnWriteEnabled(false);
    cube.setDataStorageOrder(DATA_STORAGE_ORDER_3D_321, true);
    EXPECT_EQ(cube.dataBuffer(), sharer.dataBuffer());
    EXPECT_EQ(sharer.dataBuffer()->refCount(), 2u);
    const qvl_cppUtil_DataArray3dTypeOf<short> view(cube);
    // sharer's bytes show the moved layout: order 321 over 2 x 3 x 4 puts (i, j, k) at i + 2j +
    // 6k.
    const std::vector<short> moved = stored<short>(sharer, 24);
    for (unsigned int i = 0; i < 2; ++i)
        for (unsigned int j = 0; j < 3; ++j)
            for (unsigned int k = 0; k < 4; ++k) {
                EXPECT_EQ(view.get(i, j, k), static_cast<short>(12 * i + 4 * j + k));
                EXPECT_EQ(moved[i + 2 * j + 6 * k], static_cast<short>(12 * i + 4 * j + k));
            }
}

} // namespace cpp_util_data_array_test
} // namespace
