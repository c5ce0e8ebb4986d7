/*
 * Backs a bulk read's result with a block from the bulk-memory store. The constructor and every
 * change of type or size go through reserve, which takes a bigger block only when the new byte
 * length exceeds the capacity already held. The destructor hands the block back to the store.
 * newResult checks the element count, then wraps a new buffer in a 2-D or 3-D array.
 */
#include "foundation/ResultBuffer.h"

#include "foundation/BulkMemory.h"
#include "foundation/cppUtil/DataArrayBytes.h"
#include "foundation/cppUtil/DataArrayLayout.h"

#include <cstring>
#include <utility>

namespace qvl_bulk {

ResultBuffer::ResultBuffer(DataType type, unsigned int count) : type_(type)
{
    // bytes_ is still null here, so reserve takes a block even for a count of 0.
    reserve(type, count, 0);
}

ResultBuffer::~ResultBuffer()
{
    giveBack(bytes_, capacity_);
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
    // With keep, the bytes of the smaller of the old and new counts survive, measured in the
    // current type: shrinking 10 elements to 4 keeps the first 4.
    if (count != count_)
        reserve(type_, count, keep ? qvl_dataArray::byteLength(type_, count < count_ ? count : count_) : 0);
}

qvl_cppUtil::DataArrayMemoryBuffer *ResultBuffer::spawn(DataType type, unsigned int count) const
{
    return new qvl_cppUtil::DataArrayHeapMemoryBuffer(type, count);
}

void ResultBuffer::reserve(DataType type, unsigned int count, std::size_t kept)
{
    const std::size_t bytes = qvl_dataArray::byteLength(type, count);
    // A request that fits the held capacity reuses the block in place with nothing copied, so its
    // bytes past the old length are left as they were.
    if (bytes > capacity_ || bytes_ == nullptr) {
        Block block(bytes);
        if (kept != 0)
            std::memcpy(block.bytes(), bytes_, kept);
        std::size_t capacity = 0;
        void *taken = block.release(capacity);
        // The new block is installed before the old one goes back to the store, so bytes_ and
        // capacity_ never name a block already returned.
        giveBack(std::exchange(bytes_, taken), std::exchange(capacity_, capacity));
        knowStorage(bytes_);
    }
    type_ = type;
    count_ = count;
}

qvl_cppUtil::DataArray2d newResult(unsigned int rows, unsigned int columns, DataType type)
{
    // The count is checked before any block is taken, so a product too large for one array takes
    // no memory.
    const unsigned int count = qvl_dataArray::checkedElementCount(rows, columns);
    return qvl_cppUtil::DataArray2d(rows, columns, DATA_STORAGE_ORDER_2D_12, new ResultBuffer(type, count));
}

qvl_cppUtil::DataArray3d newResult(unsigned int rows, unsigned int columns, unsigned int depth, DataType type)
{
    const unsigned int count = qvl_dataArray::checkedElementCount(rows, columns, depth);
    return qvl_cppUtil::DataArray3d(rows, columns, depth, DATA_STORAGE_ORDER_3D_123, new ResultBuffer(type, count));
}

} // namespace qvl_bulk
