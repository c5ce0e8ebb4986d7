/*
 * Implements ResultBuffer's memory. Its storage is a single block that only ever grows. take
 * serves a request from the one stored block when the sizes fit, and giveBack parks a block that
 * falls in the kept range. reserve grows the buffer by taking a new block, copying any kept bytes
 * into it, and giving the old block back.
 */
#include "seismic/ResultBuffer.h"

#include "foundation/cppUtil/DataArrayBytes.h"
#include "foundation/cppUtil/DataArrayLayout.h"

#include <cstring>
#include <mutex>
#include <utility>

namespace qvl_seismic {

namespace {

// Kept blocks range from 32 MiB to 256 MiB, both bounds inclusive.
constexpr std::size_t kSmallestKept = std::size_t{32} << 20;
constexpr std::size_t kLargestKept = std::size_t{256} << 20;

struct Block {
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t capacity = 0;
};

// The one large block kept for the next large result.
std::mutex &storeMutex()
{
    // Function-local statics are initialised on first use, and since C++11 that initialisation is
    // thread-safe.
    static std::mutex mutex;
    return mutex;
}
Block &stored()
{
    static Block block;
    return block;
}

// A block of at least `bytes`: the stored one when it is large enough and
// not twice too large, else a new one.
Block take(std::size_t bytes)
{
    // Requests outside the kept range never lock or look at the store.
    if (bytes >= kSmallestKept && bytes <= kLargestKept) {
        std::lock_guard<std::mutex> lock(storeMutex());
        Block &kept = stored();
        // Reuse needs a stored capacity of at least the request and at most twice the request. For
        // example, a stored 64 MiB block serves a 33 MiB request, since 32 ≤ 33. A stored 256 MiB
        // block is not used for 100 MiB, since 128 > 100, and stays stored.
        if (kept.capacity >= bytes && kept.capacity / 2 <= bytes)
            return std::exchange(kept, Block());
    }
    // A fresh block is uninitialised and its capacity is exactly the requested size.
    return Block{std::unique_ptr<unsigned char[]>(new unsigned char[bytes]), bytes};
}

void giveBack(Block block)
{
    // Blocks outside the range are freed when `block` goes out of scope here.
    if (block.capacity < kSmallestKept || block.capacity > kLargestKept)
        return;
    Block replaced;
    {
        std::lock_guard<std::mutex> lock(storeMutex());
        // The newly returned block always replaces the stored one, even when it is smaller.
        replaced = std::exchange(stored(), std::move(block));
    }
    // The replaced block is freed outside the lock.
}

} // namespace

ResultBuffer::ResultBuffer(DataType type, unsigned int count) : type_(type)
{
    // capacity_ starts at 0, so this reserve always allocates.
    reserve(type, count, 0);
}

ResultBuffer::~ResultBuffer()
{
    // The storage goes back to the store, or is freed if its size is out of range.
    giveBack(Block{std::move(bytes_), capacity_});
}

void ResultBuffer::setDataType(DataType type)
{
    if (type != type_)
        setDataTypeAndSize(type, count_);
}

void ResultBuffer::setDataTypeAndSize(DataType type, unsigned int count)
{
    if (type != type_ || count != count_)
        reserve(type, count, 0);
}

void ResultBuffer::setSize(unsigned int count, bool keep)
{
    // With keep, the bytes of min(old, new) elements are preserved across a regrowth.
    if (count != count_)
        reserve(type_, count, keep ? qvl_dataArray::byteLength(type_, count < count_ ? count : count_) : 0);
}

qvl_cppUtil::DataArrayMemoryBuffer *ResultBuffer::spawn(DataType type, unsigned int count) const
{
    return new qvl_cppUtil::DataArrayHeapMemoryBuffer(type, count);
}

void ResultBuffer::reserve(DataType type, unsigned int count, std::size_t kept)
{
    // At least one byte, as the heap buffers hold at least one element.
    std::size_t bytes = qvl_dataArray::byteLength(type, count);
    if (bytes == 0)
        bytes = 1;
    // Shrinking never reallocates: the capacity stays, and only the type and count change.
    if (bytes > capacity_) {
        Block block = take(bytes);
        // The kept bytes are copied out before the old block is handed away.
        if (kept != 0)
            std::memcpy(block.bytes.get(), bytes_.get(), kept);
        giveBack(Block{std::exchange(bytes_, std::move(block.bytes)), capacity_});
        capacity_ = block.capacity;
        // The base buffer is told the new storage address after each reallocation.
        knowStorage(bytes_.get());
    }
    type_ = type;
    count_ = count;
}

qvl_cppUtil::DataArray2d newResult(unsigned int rows, unsigned int columns, DataType type)
{
    // The element count is computed as a checked product before the buffer is made.
    const unsigned int count = qvl_dataArray::checkedElementCount(rows, columns);
    return qvl_cppUtil::DataArray2d(rows, columns, DATA_STORAGE_ORDER_2D_12, new ResultBuffer(type, count));
}

qvl_cppUtil::DataArray3d newResult(unsigned int rows, unsigned int columns, unsigned int depth, DataType type)
{
    const unsigned int count = qvl_dataArray::checkedElementCount(rows, columns, depth);
    return qvl_cppUtil::DataArray3d(rows, columns, depth, DATA_STORAGE_ORDER_3D_123, new ResultBuffer(type, count));
}

} // namespace qvl_seismic
