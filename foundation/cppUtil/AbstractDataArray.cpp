#include <qvl/cppUtil/AbstractDataArray.h>

#include <qvl/cppUtil/Exception.h>

#include "foundation/cppUtil/DataArrayBytes.h"
#include "foundation/cppUtil/DataArrayLayout.h"

#include <algorithm>
#include <memory>
#include <new>

namespace qvl_cppUtil {

// ---------------------------------------------------------------------------
// DataArrayException

DataArrayException::DataArrayException(const char *message_) : message(message_) {}
DataArrayException::DataArrayException(const DataArrayException &other) = default;
DataArrayException &DataArrayException::operator=(const DataArrayException &other) = default;
DataArrayException::~DataArrayException() = default;

// ---------------------------------------------------------------------------
// AbstractDataArray

namespace {

template <class T>
void fillWithPositions(void *storage, unsigned int count)
{
    T *elements = static_cast<T *>(storage);
    for (unsigned int p = 0; p < count; ++p)
        elements[p] = static_cast<T>(p);
}

} // namespace

AbstractDataArray::AbstractDataArray(DataArrayMemoryBuffer *buffer) : _buffer(buffer), _copyOnWrite(true)
{
    if (_buffer == nullptr)
        throw BadArgumentsException(qvl_dataArray::kNoBuffer);
    _buffer->ref();
}

AbstractDataArray::~AbstractDataArray()
{
    _buffer->unRef();
}

void AbstractDataArray::setCopyOnWriteEnabled(bool enabled)
{
    _copyOnWrite = enabled;
}

bool AbstractDataArray::copyOnWriteEnabled() const
{
    return _copyOnWrite;
}

const DataArrayMemoryBuffer *AbstractDataArray::dataBuffer() const
{
    return _buffer;
}

DataType AbstractDataArray::dataType() const
{
    return _buffer->dataType();
}

void AbstractDataArray::indexFill()
{
    const unsigned int count = _buffer->size();
    makePrivate();
    void *storage = _buffer->storage();
    if (storage == nullptr)
        return;
    switch (_buffer->dataType()) {
    case DATA_TYPE_SIGNED_CHAR:
        // The low 8 bits, read as a signed byte: position 200 gives -56.
        fillWithPositions<signed char>(storage, count);
        break;
    case DATA_TYPE_UNSIGNED_CHAR:
        fillWithPositions<unsigned char>(storage, count);
        break;
    case DATA_TYPE_SHORT:
        fillWithPositions<short>(storage, count);
        break;
    case DATA_TYPE_INT:
        fillWithPositions<int>(storage, count);
        break;
    case DATA_TYPE_FLOAT:
        fillWithPositions<float>(storage, count);
        break;
    case DATA_TYPE_DOUBLE:
        fillWithPositions<double>(storage, count);
        break;
    }
}

void AbstractDataArray::makePrivate()
{
    if (_buffer->refCount() < 2) {
        // The others let go, on whatever thread: writes need no copy again
        // until this array is copied.
        _buffer->heldAlone();
        return;
    }
    if (!_copyOnWrite)
        return;
    std::unique_ptr<DataArrayMemoryBuffer> fresh(_buffer->spawn(_buffer->dataType(), _buffer->size()));
    if (!fresh)
        throw std::bad_alloc();
    // Over an external-pointer buffer the spawned buffer describes the same
    // memory; copyBytes skips that copy onto itself.
    const std::size_t bytes = std::min(qvl_dataArray::byteLength(_buffer->dataType(), _buffer->size()),
                                       qvl_dataArray::byteLength(fresh->dataType(), fresh->size()));
    qvl_dataArray::copyBytes(fresh->storage(), _buffer->storage(), bytes);
    replaceBuffer(fresh.release());
}

void AbstractDataArray::shareBuffer(DataArrayMemoryBuffer *buffer)
{
    buffer->ref();
    _buffer->unRef();
    _buffer = buffer;
}

void AbstractDataArray::replaceBuffer(DataArrayMemoryBuffer *buffer)
{
    if (buffer == nullptr)
        throw std::bad_alloc();
    shareBuffer(buffer);
}

bool AbstractDataArray::mustReplaceSharedBuffer() const
{
    return _copyOnWrite && _buffer->refCount() >= 2;
}

void AbstractDataArray::changeDataType(DataType type)
{
    if (type == _buffer->dataType())
        return;
    if (mustReplaceSharedBuffer())
        replaceBuffer(_buffer->spawn(type, _buffer->size()));
    else
        _buffer->setDataType(type);
}

void AbstractDataArray::changeDataTypeAndCount(DataType type, unsigned int count)
{
    if (mustReplaceSharedBuffer())
        replaceBuffer(_buffer->spawn(type, count));
    else
        _buffer->setDataTypeAndSize(type, count);
}

void AbstractDataArray::changeCount(unsigned int count)
{
    if (mustReplaceSharedBuffer())
        replaceBuffer(_buffer->spawn(_buffer->dataType(), count));
    else
        resizeBuffer(count);
}

void AbstractDataArray::resizeBuffer(unsigned int count)
{
    _buffer->setSize(count, false);
}

DataArrayMemoryBuffer *AbstractDataArray::buffer() const
{
    return _buffer;
}

void AbstractDataArray::requireBufferElements(unsigned int count) const
{
    if (_buffer->size() < count)
        throw BadArgumentsException(qvl_dataArray::kBufferTooSmall);
}

void AbstractDataArray::rearrangeElements(unsigned int rank, int fromOrder, int toOrder, const unsigned int *lengths,
                                          const unsigned int *deltas)
{
    // A two-dimensional array moves as a three-dimensional one whose unused
    // axis has length 1 and delta 0.
    qvl_dataArray::ElementMove move{dataTypeSize(dataType()), {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (unsigned int axis = 0; axis < rank; ++axis) {
        move.lengths[axis] = lengths[axis];
        move.fromDeltas[axis] = deltas[axis];
    }
    // Orders outside the enumeration rearrange nothing, in either direction.
    if (!qvl_dataArray::axesSlowestFirst(rank, fromOrder, move.fromAxes) ||
        !qvl_dataArray::deltasOf(rank, toOrder, move.lengths, move.toDeltas))
        return;
    requireBufferElements(size());
    const DataType type = _buffer->dataType();
    const std::size_t moved = qvl_dataArray::byteLength(type, size());
    // The elements fill positions 0 to size() - 1 exactly once only when the
    // deltas are those of the old order, which every change of order or
    // length keeps so; otherwise move over a private copy of every byte.
    unsigned int dense[3] = {0, 0, 0};
    qvl_dataArray::deltasOf(rank, fromOrder, lengths, dense);
    if (!std::equal(dense, dense + rank, deltas)) {
        const void *source = _buffer->storageAddress();
        qvl_dataArray::moveElements(source, rawStorage(), move);
        return;
    }
    if (mustReplaceSharedBuffer()) {
        // The others keep the old buffer; the elements move from it straight
        // into this array's new one, so nothing is copied twice.
        std::unique_ptr<DataArrayMemoryBuffer> fresh(_buffer->spawn(type, _buffer->size()));
        if (!fresh)
            throw std::bad_alloc();
        const auto *source = static_cast<const unsigned char *>(_buffer->storageAddress());
        auto *target = static_cast<unsigned char *>(fresh->storageAddress());
        if (source != target) {
            // Bytes past the array's own elements are kept, as a private copy
            // would keep them.
            const std::size_t bytes = std::min(qvl_dataArray::byteLength(type, _buffer->size()),
                                               qvl_dataArray::byteLength(fresh->dataType(), fresh->size()));
            if (bytes > moved && source != nullptr && target != nullptr)
                qvl_dataArray::copyBytes(target + moved, source + moved, bytes - moved);
            qvl_dataArray::moveElements(source, target, move);
            replaceBuffer(fresh.release());
            return;
        }
        // A spawned external-pointer buffer describes the same memory.
        replaceBuffer(fresh.release());
    }
    // The elements are rearranged where they lie (through a copy aside), so
    // pointers into the storage stay valid, over the caller's memory and
    // over the array's own bytes alike.
    qvl_dataArray::moveElements(_buffer->storageAddress(), _buffer->storageAddress(), move);
}

DataType AbstractDataArray::getTemplateDataType(signed char)
{
    return DATA_TYPE_SIGNED_CHAR;
}

DataType AbstractDataArray::getTemplateDataType(short)
{
    return DATA_TYPE_SHORT;
}

DataType AbstractDataArray::getTemplateDataType(int)
{
    return DATA_TYPE_INT;
}

DataType AbstractDataArray::getTemplateDataType(float)
{
    return DATA_TYPE_FLOAT;
}

DataType AbstractDataArray::getTemplateDataType(double)
{
    return DATA_TYPE_DOUBLE;
}

DataType AbstractDataArray::getTemplateDataType(unsigned char)
{
    return DATA_TYPE_UNSIGNED_CHAR;
}

} // namespace qvl_cppUtil
