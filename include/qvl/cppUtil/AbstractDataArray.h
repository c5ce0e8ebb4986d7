// qvl_cppUtil::AbstractDataArray: the common base of the typed data arrays,
// and qvl_cppUtil::DataArrayException.
#ifndef QVL_CPPUTIL_ABSTRACTDATAARRAY_H
#define QVL_CPPUTIL_ABSTRACTDATAARRAY_H

#include <qvl/Export.h>
#include <qvl/cppUtil/DataArrayMemoryBuffer.h>
#include <qvl/cppUtil/DataType.h>
#include <qvl/cppUtil/String.h>

#include <type_traits>

namespace qvl_cppUtil {

/// Whether T is an element type of the typed data arrays: signed char,
/// unsigned char, short, int, float or double, the types that
/// AbstractDataArray::getTemplateDataType names.
template <class T>
inline constexpr bool isDataArrayElementType =
    std::is_same_v<T, signed char> || std::is_same_v<T, unsigned char> || std::is_same_v<T, short> ||
    std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, double>;

/// Thrown by value when a two-dimensional typed view is made from an array
/// of another data type. A copy owns a copy of the message.
struct QVL_API DataArrayException {
    DataArrayException(const char *message = "Unknown error");
    DataArrayException(const DataArrayException &other);
    DataArrayException &operator=(const DataArrayException &other);
    ~DataArrayException();

    String message;
};

/// A small handle on a memory buffer of elements of one `DataType`.
///
/// Copying an array (done by the concrete classes) shares the buffer and
/// copies no element. An array that is about to change a shared buffer first
/// gives itself a private copy (copy-on-write), unless its copy-on-write flag
/// is off, in which case every array sharing the buffer sees the change. The
/// flag belongs to the handle: a new array and every copy start with it on,
/// and assignment keeps the target's flag.
///
/// Over an external-pointer buffer copy-on-write gives no separate copy: the
/// spawned buffer describes the same caller memory, so writes still reach it.
///
/// Copies of an array may be made and dropped on different threads: the
/// buffer counts its holders atomically, and an array that writes to a
/// buffer another thread's copy still holds makes its own copy first
/// (copy-on-write on). One array is used by one thread at a time, and an
/// array with copy-on-write off writes where every sharer reads. Element
/// access checks no index. Failures throw BadArgumentsException (see each operation) or the
/// allocator's std::bad_alloc.
class QVL_API AbstractDataArray {
public:
    static constexpr unsigned int AXIS1 = 0;
    static constexpr unsigned int AXIS2 = 1;
    static constexpr unsigned int AXIS3 = 2;

    /// The number of elements of the array.
    virtual unsigned int size() const = 0;

    /// Switches copy-on-write on or off for this handle only.
    void setCopyOnWriteEnabled(bool enabled);
    bool copyOnWriteEnabled() const;

    /// The buffer (shared with the arrays that share it).
    const DataArrayMemoryBuffer *dataBuffer() const;
    /// The buffer's data type.
    DataType dataType() const;
    /// The buffer's storage, for reading; never copies.
    const void *rawStorage() const { return _buffer->storageAddress(); }
    /// The buffer's storage, for writing: a shared buffer is first made
    /// private when copy-on-write is on. Inline, so that writing element by
    /// element into an unshared buffer costs no call.
    void *rawStorage()
    {
        // One load and one test while the array is the buffer's only holder.
        if (void *unshared = _buffer->unsharedStorageAddress())
            return unshared;
        makePrivate();
        return _buffer->storageAddress();
    }

    /// Makes the buffer private (copy-on-write) and sets each of its elements
    /// to its own position, converted to the element type: signed and
    /// unsigned char and short keep the low 8 or 16 bits (position 200 gives
    /// the signed char -56), int stores the position, float and double
    /// convert it (float rounds above 2^24). A data type outside 0 to 5
    /// writes nothing.
    void indexFill();

    // The concrete classes copy and assign, counting the buffer reference.
    AbstractDataArray(const AbstractDataArray &) = delete;
    AbstractDataArray &operator=(const AbstractDataArray &) = delete;

protected:
    /// Takes a reference to `buffer`; copy-on-write on. Throws
    /// BadArgumentsException "A data array needs a memory buffer." for a null
    /// buffer.
    explicit AbstractDataArray(DataArrayMemoryBuffer *buffer);
    /// Drops the array's reference; the last one deletes the buffer.
    virtual ~AbstractDataArray();

    /// Copy-on-write: when the flag is on and the buffer is shared, replaces
    /// it by a buffer spawned with its type and count holding a copy of its
    /// bytes.
    void makePrivate();

    /// Shares `buffer` from now on: takes a reference to it before dropping
    /// the current one, so sharing the current buffer again is safe.
    void shareBuffer(DataArrayMemoryBuffer *buffer);
    /// Uses `buffer`, newly made and unreferenced, instead of the current one.
    void replaceBuffer(DataArrayMemoryBuffer *buffer);
    /// True when a change must leave the buffer to the others: copy-on-write
    /// on and the buffer referenced by another array too.
    bool mustReplaceSharedBuffer() const;
    /// The setDataType of every dimension: nothing for the current type; a
    /// shared buffer (copy-on-write on) is replaced by one spawned with
    /// `type` and its count, otherwise the buffer's own setDataType.
    void changeDataType(DataType type);
    /// A shared buffer (copy-on-write on) is replaced by one spawned with
    /// `type` and `count`, otherwise the buffer's own setDataTypeAndSize.
    void changeDataTypeAndCount(DataType type, unsigned int count);
    /// A shared buffer (copy-on-write on) is replaced by one spawned with its
    /// type and `count`, otherwise the buffer's own setSize without keeping
    /// the elements.
    void changeCount(unsigned int count);
    /// The buffer's setSize without keeping the elements.
    void resizeBuffer(unsigned int count);
    DataArrayMemoryBuffer *buffer() const;

    /// Throws BadArgumentsException "The memory buffer holds fewer elements
    /// than the data array's axis lengths require." when the buffer holds
    /// fewer than `count` elements.
    void requireBufferElements(unsigned int count) const;

    /// The rearrangement of setDataStorageOrder for a two- or
    /// three-dimensional array (`rank` 2 or 3, with `rank` lengths and deltas
    /// from AXIS1 on): every element moves from its place under `fromOrder`
    /// to its place under `toOrder`, so that each (i, j[, k]) keeps its value.
    /// Nothing when either order lies outside the enumeration of the rank.
    /// Under copy-on-write a shared buffer is left to the others and the
    /// elements move from it straight into this array's own new buffer;
    /// otherwise the move goes through a temporary copy of the bytes, so the
    /// storage is rearranged in place and pointers into it stay valid. Throws as requireBufferElements
    /// when the buffer holds fewer than size() elements. The orders and
    /// deltas themselves are the caller's to change.
    void rearrangeElements(unsigned int rank, int fromOrder, int toOrder, const unsigned int *lengths,
                           const unsigned int *deltas);

    /// The DataType of the parameter's type; the value is not used.
    static DataType getTemplateDataType(signed char);
    static DataType getTemplateDataType(short);
    static DataType getTemplateDataType(int);
    static DataType getTemplateDataType(float);
    static DataType getTemplateDataType(double);
    static DataType getTemplateDataType(unsigned char);

private:
    DataArrayMemoryBuffer *_buffer;
    bool _copyOnWrite;
};

} // namespace qvl_cppUtil

#endif
