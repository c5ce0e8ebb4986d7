/*
 * Implements the memory behind the data arrays: a reference-counted base with two kinds, one
 * owning a heap block and one describing memory it is given. Each kind passes its current block to
 * knowStorage whenever it gets one, and answers dataType, size and storage. spawn makes a new
 * buffer of the same kind for another type and count. The heap kind reallocates on every type or
 * size change and keeps bytes only when setSize is asked to. The external kind only records the
 * new type and count over the same pointer, and unRef deletes a buffer when its last reference
 * goes.
 */
#include <qvl/cppUtil/DataArrayMemoryBuffer.h>

#include "foundation/cppUtil/DataArrayBytes.h"

#include <algorithm>
#include <cstring>

namespace qvl_cppUtil {

using qvl_dataArray::byteLength;
using qvl_dataArray::copyBytes;

// ---------------------------------------------------------------------------
// DataArrayMemoryBuffer

DataArrayMemoryBuffer::DataArrayMemoryBuffer() : _referenceCount(0), _knownStorage(nullptr), _unsharedStorage(nullptr)
{
}

// A copy starts with no references and no recorded storage; each derived copy constructor records
// its own block.
DataArrayMemoryBuffer::DataArrayMemoryBuffer(const DataArrayMemoryBuffer &)
    : _referenceCount(0), _knownStorage(nullptr), _unsharedStorage(nullptr)
{
}

DataArrayMemoryBuffer::~DataArrayMemoryBuffer() = default;

void DataArrayMemoryBuffer::unRef()
{
    // A buffer nobody holds is its creator's alone: no other thread can be
    // dropping a reference to it meanwhile.
    if (_referenceCount.load(std::memory_order_relaxed) == 0)
        return;
    // Release: this holder's use comes before the deletion; acquire: the
    // holder that deletes sees every other holder's use before its own.
    if (_referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

bool DataArrayMemoryBuffer::operator==(const DataArrayMemoryBuffer &other) const
{
    if (this == &other)
        return true;
    // The counts are compared first. Element types are not compared, only byte lengths, so an int
    // buffer and a float buffer with identical bytes are equal.
    const unsigned int count = size();
    if (count != other.size())
        return false;
    // Each buffer holds count × its own element size bytes; comparing more
    // than the smaller of the two would read past it.
    const std::size_t bytes = byteLength(dataType(), count);
    if (bytes != byteLength(other.dataType(), count))
        return false;
    if (bytes == 0)
        return true;
    const void *mine = storage();
    const void *theirs = other.storage();
    // Two buffers over the same memory, such as an external-pointer buffer and one it spawned, are
    // equal once their byte lengths agree.
    if (mine == theirs)
        return true;
    if (mine == nullptr || theirs == nullptr)
        return false;
    return std::memcmp(mine, theirs, bytes) == 0;
}

// ---------------------------------------------------------------------------
// DataArrayHeapMemoryBuffer

DataArrayHeapMemoryBuffer::DataArrayHeapMemoryBuffer(DataType type, unsigned int count)
    : _bytes(), _elementCount(count > 0 ? count : 1), _elementType(type)
{
    // A count of 0 is stored as 1, so a new heap buffer owns at least one element; count 0 gets
    // the bytes of one element of the type.
    _bytes.reset(new unsigned char[byteLength(_elementType, _elementCount)]);
    knowStorage(_bytes.get());
}

DataArrayHeapMemoryBuffer::DataArrayHeapMemoryBuffer(const DataArrayHeapMemoryBuffer &other)
    : DataArrayMemoryBuffer(other), _bytes(), _elementCount(other._elementCount), _elementType(other._elementType)
{
    const std::size_t bytes = byteLength(_elementType, _elementCount);
    _bytes.reset(new unsigned char[bytes]);
    // The bytes are duplicated, so the copy owns a separate block with the same contents.
    copyBytes(_bytes.get(), other._bytes.get(), bytes);
    knowStorage(_bytes.get());
}

DataArrayHeapMemoryBuffer::~DataArrayHeapMemoryBuffer() = default;

DataType DataArrayHeapMemoryBuffer::dataType() const
{
    return _elementType;
}

void DataArrayHeapMemoryBuffer::setDataType(DataType type)
{
    if (type == _elementType)
        return;
    // This goes through setDataTypeAndSize, so elements are not converted: the new block of the
    // same count is left uninitialised.
    setDataTypeAndSize(type, size());
}

void DataArrayHeapMemoryBuffer::setDataTypeAndSize(DataType type, unsigned int count)
{
    // Unlike the constructor, a count of 0 is kept here and gives a zero-length block.
    if (type == _elementType && count == _elementCount)
        return;
    // Allocate first: a failed allocation leaves the buffer as it was.
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[byteLength(type, count)]);
    // adoptBytes frees the old block and records the new one. Type and count are set only
    // afterwards, so a throw above changes neither.
    adoptBytes(std::move(bytes));
    _elementType = type;
    _elementCount = count;
}

void DataArrayHeapMemoryBuffer::setSize(unsigned int count, bool keep)
{
    if (count == _elementCount)
        return;
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[byteLength(_elementType, count)]);
    // With keep, the first min(count, old count) elements carry over. Growing 10 to 16 copies 10
    // elements and leaves 6 uninitialised; without keep every byte is uninitialised.
    if (keep)
        copyBytes(bytes.get(), _bytes.get(), byteLength(_elementType, std::min(count, _elementCount)));
    adoptBytes(std::move(bytes));
    _elementCount = count;
}

unsigned int DataArrayHeapMemoryBuffer::size() const
{
    return _elementCount;
}

void *DataArrayHeapMemoryBuffer::storage() const
{
    return _bytes.get();
}

void DataArrayHeapMemoryBuffer::adoptBytes(std::unique_ptr<unsigned char[]> bytes)
{
    // The assignment frees the previous block, and knowStorage then sees the new address.
    _bytes = std::move(bytes);
    knowStorage(_bytes.get());
}

DataArrayMemoryBuffer *DataArrayHeapMemoryBuffer::spawn(DataType type, unsigned int count) const
{
    // A spawned heap buffer starts fresh; none of this buffer's elements are copied into it.
    return new DataArrayHeapMemoryBuffer(type, count);
}

// ---------------------------------------------------------------------------
// DataArrayExternalPointerMemoryBuffer

DataArrayExternalPointerMemoryBuffer::DataArrayExternalPointerMemoryBuffer(DataType type, unsigned int count,
                                                                           void *memory)
    : _externalPointer(memory), _elementCount(count), _elementType(type)
{
    // The buffer never allocates or frees this memory, and its defaulted destructor leaves it
    // alone.
    knowStorage(_externalPointer);
}

DataArrayExternalPointerMemoryBuffer::DataArrayExternalPointerMemoryBuffer(
    const DataArrayExternalPointerMemoryBuffer &other)
    : DataArrayMemoryBuffer(other), _externalPointer(other._externalPointer), _elementCount(other._elementCount),
      _elementType(other._elementType)
{
    knowStorage(_externalPointer);
}

DataArrayExternalPointerMemoryBuffer::~DataArrayExternalPointerMemoryBuffer() = default;

DataType DataArrayExternalPointerMemoryBuffer::dataType() const
{
    return _elementType;
}

void DataArrayExternalPointerMemoryBuffer::setDataType(DataType type)
{
    // Only the label changes; the bytes at the pointer are read under the new type from then on.
    _elementType = type;
}

void DataArrayExternalPointerMemoryBuffer::setDataTypeAndSize(DataType type, unsigned int count)
{
    _elementType = type;
    _elementCount = count;
}

void DataArrayExternalPointerMemoryBuffer::setSize(unsigned int count, bool)
{
    // keep is ignored: the bytes at the pointer stay in place and only the recorded count changes.
    _elementCount = count;
}

unsigned int DataArrayExternalPointerMemoryBuffer::size() const
{
    return _elementCount;
}

void *DataArrayExternalPointerMemoryBuffer::storage() const
{
    return _externalPointer;
}

DataArrayMemoryBuffer *DataArrayExternalPointerMemoryBuffer::spawn(DataType type, unsigned int count) const
{
    // The spawned buffer describes the very same memory under the new type and count. This is why
    // element moves between the two copy through a side block.
    return new DataArrayExternalPointerMemoryBuffer(type, count, _externalPointer);
}

void DataArrayExternalPointerMemoryBuffer::setExternalPointer(void *memory)
{
    _externalPointer = memory;
    // The new pointer is recorded again so the base knows which storage is now in use.
    knowStorage(_externalPointer);
}

void *DataArrayExternalPointerMemoryBuffer::getExternalPointer() const
{
    return _externalPointer;
}

} // namespace qvl_cppUtil
