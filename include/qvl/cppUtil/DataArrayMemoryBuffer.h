// The reference-counted memory buffers behind the typed data arrays.
#ifndef QVL_CPPUTIL_DATAARRAYMEMORYBUFFER_H
#define QVL_CPPUTIL_DATAARRAYMEMORYBUFFER_H

#include <qvl/Export.h>
#include <qvl/cppUtil/DataType.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace qvl_cppUtil {

/// The storage of a data array: a block of elements of one `DataType`, a
/// reference count, and a way to make a new buffer of the same kind.
///
/// A buffer is created with `new` and starts unreferenced (count 0). The data
/// arrays take a reference with `ref` when they start to use it and give it
/// back with `unRef`; the `unRef` that drops the last reference deletes the
/// buffer. Contents are raw bytes: nothing converts values between element
/// types.
///
/// An implementation overrides the seven operations. `storage` may be null
/// (an implementation with no element to point at); every user of the
/// buffers accepts that. Buffers are handled through pointers and cannot be
/// assigned; an implementation's copy constructor starts a new buffer with
/// reference count 0.
///
/// The reference count is atomic: arrays that share a buffer may be copied
/// and dropped on different threads (a received grid handed to another
/// thread while the thread that received it drops its own copy), and the
/// holder that drops the last reference destroys the buffer after every
/// other holder is done with it. Nothing else locks: the contents, and
/// changes of type or size, belong to whoever holds the buffer alone, and
/// one array is used by one thread at a time.
class QVL_API DataArrayMemoryBuffer {
public:
    /// The element type.
    virtual DataType dataType() const = 0;
    /// Changes the element type; what happens to the contents is the
    /// implementation's.
    virtual void setDataType(DataType type) = 0;
    /// Changes the element type and the element count.
    virtual void setDataTypeAndSize(DataType type, unsigned int count) = 0;
    /// Changes the element count; `keep` asks to keep the leading elements.
    virtual void setSize(unsigned int count, bool keep) = 0;
    /// The element count.
    virtual unsigned int size() const = 0;
    /// Address of the first element.
    virtual void *storage() const = 0;
    /// A new buffer of the same kind with the given type and count, reference
    /// count 0, owned by the caller.
    virtual DataArrayMemoryBuffer *spawn(DataType type, unsigned int count) const = 0;
    /// Destroys the buffer; called by the last `unRef`. Never throws.
    virtual ~DataArrayMemoryBuffer();

    /// The reference count rises by one.
    void ref()
    {
        // Only the one holder can share the buffer it holds alone, on its
        // own thread: from now on its writes must copy first. Acquire: the
        // holders that let go before are done with the buffer.
        if (_referenceCount.fetch_add(1, std::memory_order_acquire) == 1)
            _unsharedStorage = nullptr;
    }
    /// With a reference count of 1 the buffer deletes itself (the caller's
    /// pointer then dangles); otherwise the count falls by one. On a buffer
    /// nobody references (count 0) it does nothing: that buffer belongs to
    /// whoever created it. What a holder did with the buffer before its
    /// unRef is seen by the holder that deletes it, on any thread.
    void unRef();
    /// The number of holders. A count of 1 read by that one holder stays 1
    /// until it copies its array: nobody else can take a reference then.
    unsigned int refCount() const { return _referenceCount.load(std::memory_order_acquire); }
    /// The same address as storage(). The heap and external-pointer buffers
    /// keep it at hand, so that element access needs no virtual call; any
    /// other implementation is asked through storage().
    void *storageAddress() const { return _knownStorage != nullptr ? _knownStorage : storage(); }
    /// storageAddress() while one holder references the buffer alone, so
    /// that an array may write without copying first; null while the buffer
    /// is shared, and always for a kind that does not keep its address here.
    /// Once the others have let go (on any thread), it is null until the
    /// remaining holder has seen the count fall (see AbstractDataArray's
    /// copy-on-write): a plain read, which element loops need not repeat.
    void *unsharedStorageAddress() const { return _unsharedStorage; }

    /// False when the element counts differ; otherwise true exactly when both
    /// storages hold the same bytes, over count × element size bytes. The
    /// element types are not compared, only their bytes: buffers whose types
    /// have the same element size can be equal, buffers whose types have
    /// different element sizes never are (nothing is read beyond either
    /// buffer). A buffer equals itself.
    bool operator==(const DataArrayMemoryBuffer &other) const;

    DataArrayMemoryBuffer &operator=(const DataArrayMemoryBuffer &) = delete;

protected:
    /// Reference count 0.
    DataArrayMemoryBuffer();
    /// Reference count 0: a copy is a new buffer that nobody holds yet.
    DataArrayMemoryBuffer(const DataArrayMemoryBuffer &other);
    /// For an implementation whose storage() returns one pointer it owns:
    /// records that pointer every time it changes, so storageAddress() can
    /// skip the virtual call. Such an implementation declares storage()
    /// final, so no subclass can answer differently.
    void knowStorage(void *address)
    {
        _knownStorage = address;
        _unsharedStorage = _referenceCount.load(std::memory_order_relaxed) < 2 ? address : nullptr;
    }

private:
    // Called by a holder that found the count at 1 (acquire): it holds the
    // buffer alone, and no other thread reads it any more.
    friend class AbstractDataArray;
    void heldAlone() { _unsharedStorage = _knownStorage; }

    std::atomic<std::uint32_t> _referenceCount;
    void *_knownStorage;
    // _knownStorage while one holder holds the buffer alone, else null.
    // Written only by that holder (or by a holder that changes the buffer,
    // which copy-on-write leaves to a buffer's only holder).
    void *_unsharedStorage;
};

/// A buffer that allocates and owns its bytes.
///
/// The contents of newly allocated bytes are not initialised. A failed
/// allocation throws std::bad_alloc and leaves the buffer as it was.
class QVL_API DataArrayHeapMemoryBuffer : public DataArrayMemoryBuffer {
public:
    /// `count` elements of `type`, not initialised; a count of 0 is stored
    /// as 1, so a new buffer always holds at least one element.
    DataArrayHeapMemoryBuffer(DataType type, unsigned int count);
    /// A new buffer (reference count 0) of the other's type and count
    /// holding a copy of its bytes; nothing is shared.
    DataArrayHeapMemoryBuffer(const DataArrayHeapMemoryBuffer &other);
    /// Frees the bytes.
    ~DataArrayHeapMemoryBuffer() override;

    DataType dataType() const override;
    /// Nothing for the current type; otherwise `setDataTypeAndSize(type,
    /// size())`: new, uninitialised bytes (values are not converted).
    void setDataType(DataType type) override;
    /// Nothing when type and count are unchanged; otherwise new, uninitialised
    /// bytes for `count` elements of `type` (a count of 0 stays 0 here).
    void setDataTypeAndSize(DataType type, unsigned int count) override;
    /// Nothing when `count` is the current count; otherwise new bytes for
    /// `count` elements, the first min(count, size()) copied when `keep` is
    /// true, none initialised otherwise.
    void setSize(unsigned int count, bool keep) override;
    unsigned int size() const override;
    void *storage() const final;
    /// A new heap buffer constructed with (type, count).
    DataArrayMemoryBuffer *spawn(DataType type, unsigned int count) const override;

    DataArrayHeapMemoryBuffer &operator=(const DataArrayHeapMemoryBuffer &) = delete;

private:
    // The arrays rearrange an unshared heap buffer by moving its elements into
    // new bytes and adopting those, in one pass.
    friend class AbstractDataArray;
    void adoptBytes(std::unique_ptr<unsigned char[]> bytes);

    std::unique_ptr<unsigned char[]> _bytes;
    std::uint32_t _elementCount;
    DataType _elementType;
};

/// A buffer that describes memory owned by its caller, so that an array can
/// view a caller's block without copying it.
///
/// The buffer never allocates, touches or frees that memory. The caller keeps
/// it alive, and large enough for size() × element size bytes, for as long as
/// any array uses the buffer. Copies and spawned buffers describe the same
/// memory, so copy-on-write gives no separate copy over such a buffer.
/// Nothing here throws.
class QVL_API DataArrayExternalPointerMemoryBuffer : public DataArrayMemoryBuffer {
public:
    /// Describes `count` elements of `type` at `memory`.
    DataArrayExternalPointerMemoryBuffer(DataType type, unsigned int count, void *memory);
    /// A new buffer (reference count 0) describing the same memory.
    DataArrayExternalPointerMemoryBuffer(const DataArrayExternalPointerMemoryBuffer &other);
    /// Frees nothing.
    ~DataArrayExternalPointerMemoryBuffer() override;

    DataType dataType() const override;
    /// The memory is read as elements of the new type.
    void setDataType(DataType type) override;
    /// Records the new type and count; the memory is not touched.
    void setDataTypeAndSize(DataType type, unsigned int count) override;
    /// Records the new count; `keep` has no effect.
    void setSize(unsigned int count, bool keep) override;
    unsigned int size() const override;
    void *storage() const final;
    /// A new external-pointer buffer with the given type and count over the
    /// same memory.
    DataArrayMemoryBuffer *spawn(DataType type, unsigned int count) const override;

    /// Points the buffer at other memory, without copying.
    void setExternalPointer(void *memory);
    void *getExternalPointer() const;

    DataArrayExternalPointerMemoryBuffer &operator=(const DataArrayExternalPointerMemoryBuffer &) = delete;

private:
    void *_externalPointer;
    std::uint32_t _elementCount;
    DataType _elementType;
};

} // namespace qvl_cppUtil

#endif
