#include "shapes/GridTransfer.h"

#include "core/wire/DataArrayUtils.h"
#include "core/wire/qvl_DataArrayEpTypesDataSequenceBuffer.h"
#include "core/wire/qvl_DataQuantityConverter.h"
#include "foundation/Failure.h"
#include "foundation/RemoteAccess.h"
#include "foundation/cppUtil/DataArrayBytes.h"
#include "foundation/cppUtil/DataArrayLayout.h"
#include "shapes/ShapeValues.h"

#include <qvl/cppUtil/DataArrayMemoryBuffer.h>
#include <qvl/qvl_Debug.h>
#include <qvl/qvl_Exception.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace qvl_grid {

namespace {

const qvl_Debug gridDebug("qvl_Grid2dShape", true);

DataStorageOrder2d storageOrderOf(EpShape::Grid2dDataOrder order)
{
    return order == EpShape::ROW_COLUMN ? DATA_STORAGE_ORDER_2D_12 : DATA_STORAGE_ORDER_2D_21;
}

// A view of `count` elements of `type` at `at`, `rows` by `columns` in
// `order`: the place of one chunk in the one array. The memory stays the
// array's; the view only describes it.
qvl_cppUtil::DataArray2d viewOf(void *at, DataType type, std::uint64_t rows, std::uint64_t columns,
                                EpShape::Grid2dDataOrder order)
{
    const auto count = static_cast<unsigned int>(rows * columns);
    return qvl_cppUtil::DataArray2d(static_cast<unsigned int>(rows), static_cast<unsigned int>(columns),
                                    storageOrderOf(order),
                                    new qvl_cppUtil::DataArrayExternalPointerMemoryBuffer(type, count, at));
}

// Chunks of this many bytes or more are copied on a thread of their own,
// beside the next request: below it a thread costs more than the copy.
constexpr std::uint64_t kCopiedAside = 1 << 20;

// Asks for large pages behind an array about to be filled: a read of tens
// of MiB would otherwise fault in every 4 KiB page of it. Only advice; the
// kernel may not follow it.
void adviseLargePages(void *storage, std::uint64_t bytes)
{
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(storage) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(storage) + bytes) / page * page;
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

// The kernel's first touch of every page of `bytes` at `storage`, which
// the array's owner does not read before it is filled: populated in one
// request to the kernel where it knows how, page by page otherwise.
void touch(unsigned char *storage, std::uint64_t bytes)
{
#ifndef MADV_POPULATE_WRITE
    constexpr int MADV_POPULATE_WRITE = 23;
#endif
    static const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(storage);
    const auto begin = (first + page - 1) / page * page;
    const auto end = (first + bytes) / page * page;
    volatile unsigned char *pages = storage;
    if (end > begin && madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE) == 0) {
        // The pages the aligned range leaves out at either end.
        pages[0] = 0;
        pages[bytes - 1] = 0;
        return;
    }
    for (std::uint64_t at = 0; at < bytes; at += page)
        pages[at] = 0;
}

// `bytes` from `from` to `to`, in slices of a thread each when there are
// megabytes of them: the copy a read waits for at its end is the last
// chunk's.
void copyInSlices(void *to, const void *from, std::uint64_t bytes)
{
    constexpr std::uint64_t most = 4;
    const std::uint64_t slices = std::min(most, std::max<std::uint64_t>(1, bytes / (2 * kCopiedAside)));
    const std::uint64_t slice = (bytes + slices - 1) / slices;
    std::vector<std::future<void>> others;
    for (std::uint64_t at = slice; at < bytes; at += slice)
        others.push_back(std::async(std::launch::async, [=] {
            qvl_dataArray::copyBytes(static_cast<unsigned char *>(to) + at,
                                     static_cast<const unsigned char *>(from) + at,
                                     static_cast<std::size_t>(std::min(slice, bytes - at)));
        }));
    qvl_dataArray::copyBytes(to, from, static_cast<std::size_t>(std::min(slice, bytes)));
    for (std::future<void> &other : others)
        other.get();
}

std::string sizeText(std::uint64_t rows, std::uint64_t columns)
{
    return std::to_string(rows) + " x " + std::to_string(columns);
}

// A subset accessor over one chunk, destroyed however the exchange ends: a
// failed step leaves no accessor alive on the server.
class SubsetAccessor {
public:
    SubsetAccessor(EpShape::Grid2d_ptr grid, const Chunk &chunk)
        : _accessor(grid->createSubsetGridAccessor(EpTypes::ULongRange{chunk.rows.first, chunk.rows.last},
                                                   EpTypes::ULongRange{chunk.columns.first, chunk.columns.last},
                                                   chunk.rows.step, chunk.columns.step))
    {
        qvl_failure::nonNil(_accessor.in(), "The EpShape::SubsetGrid2dAccessor came back NULL. ");
    }

    ~SubsetAccessor()
    {
        if (_destroyed)
            return;
        try {
            _accessor->destroy();
        } catch (...) {
            // The exchange's own failure is on its way; this one only
            // leaves a trace.
            gridDebug.print("A subset accessor could not be destroyed after a failed exchange.\n");
        }
    }

    SubsetAccessor(const SubsetAccessor &) = delete;
    SubsetAccessor &operator=(const SubsetAccessor &) = delete;

    EpShape::SubsetGrid2dAccessor_ptr operator->() const { return _accessor.in(); }

    /// The end of an exchange that succeeded; its failure is the exchange's.
    void destroy()
    {
        _destroyed = true;
        _accessor->destroy();
    }

private:
    EpShape::SubsetGrid2dAccessor_var _accessor;
    bool _destroyed = false;
};

// The exchange's order must be the one the window's array is laid out in.
void requireOrder(EpShape::Grid2dDataOrder order, EpShape::Grid2dDataOrder expected)
{
    if (order != expected)
        throw qvl_SystemException("The grid's order changed while its values moved. ");
}

} // namespace

Axis whole(std::uint32_t length)
{
    return Axis{0, length == 0 ? 0 : length - 1, 1};
}

std::vector<Chunk> chunks(const Axis &rows, const Axis &columns, bool rowsOuter, std::uint64_t bulk, Lines lines)
{
    const Axis &outer = rowsOuter ? rows : columns;
    const std::uint64_t lineLength = (rowsOuter ? columns : rows).count();
    const std::uint64_t lineCount = outer.count();
    std::uint64_t perChunk = bulk / lineLength;
    if (lines == Lines::OneMoreThanBulk && perChunk < lineCount)
        ++perChunk;
    perChunk = std::min(std::max<std::uint64_t>(perChunk, 1), lineCount);
    std::vector<Chunk> result;
    for (std::uint64_t k = 0; k < lineCount; k += perChunk) {
        const std::uint64_t n = std::min(perChunk, lineCount - k);
        // Both ends lie within the window, so they fit its 32 bits.
        const Axis part{static_cast<std::uint32_t>(outer.first + k * outer.step),
                        static_cast<std::uint32_t>(outer.first + (k + n - 1) * outer.step), outer.step};
        Chunk chunk{rows, columns, k * lineLength};
        (rowsOuter ? chunk.rows : chunk.columns) = part;
        result.push_back(chunk);
    }
    return result;
}

EpShape::Grid2dDataOrder orderOf(const qvl_Grid2dShape &grid)
{
    return grid.getGridOrder() == "ROW_COLUMN" ? EpShape::ROW_COLUMN : EpShape::COLUMN_ROW;
}

EpShape::Grid2dValues *readChunk(const qvl_Grid2dShape &grid, const Chunk &chunk, EpShape::Grid2dDataOrder order,
                                 const Reading &reading)
{
    SubsetAccessor accessor(qvl_RemoteAccess::reference<EpShape::Grid2d>(grid), chunk);
    requireOrder(orderOf(grid), order);
    EpShape::Grid2dValues_var values = accessor->getValues(reading.property, order, reading.unit.in(), reading.dataType,
                                                           EpTypesService::DataTypeConverter::_nil());
    accessor.destroy();
    return values._retn();
}

void writeChunk(const qvl_Grid2dShape &grid, const Chunk &chunk, EpShape::Grid2dDataOrder order, const char *property,
                const EpShape::Grid2dValues &values, EpUnitOfMeasureService::Unit_ptr unit)
{
    SubsetAccessor accessor(qvl_RemoteAccess::reference<EpShape::Grid2d>(grid), chunk);
    requireOrder(orderOf(grid), order);
    accessor->setValues(property, values, unit, EpTypesService::DataTypeConverter::_nil());
    accessor.destroy();
}

// ---- Reads ----

ReadValues::ReadValues(const Axis &rows, const Axis &columns, EpShape::Grid2dDataOrder order, DataType expected,
                       std::uint64_t firstChunk)
    : _rows(rows.count()), _columns(columns.count()), _order(order)
{
    // What one array can hold is refused before any value is asked for.
    if (_rows * _columns > std::numeric_limits<unsigned int>::max())
        throw qvl_SystemException(
            ("A grid of " + sizeText(_rows, _columns) + " values is more than one data array holds. ").c_str());
    const std::uint64_t bytes = firstChunk * dataTypeSize(expected);
    if (firstChunk == 0 || bytes < kCopiedAside)
        return;
    makeArray(expected);
    auto *storage = static_cast<unsigned char *>(_array.rawStorage());
    _copy = std::async(std::launch::async, [storage, bytes] { touch(storage, bytes); });
}

void ReadValues::makeArray(DataType type)
{
    _array = qvl_cppUtil::DataArray2d(static_cast<unsigned int>(_rows), static_cast<unsigned int>(_columns), type);
    _array.setDataStorageOrder(storageOrderOf(_order), false);
    adviseLargePages(_array.rawStorage(), _rows * _columns * dataTypeSize(type));
    _made = true;
}

ReadValues::~ReadValues()
{
    if (_copy.valid())
        _copy.wait();
}

void ReadValues::finishCopy()
{
    if (_copy.valid())
        _copy.get();
}

void ReadValues::place(const Chunk &chunk, EpShape::Grid2dValues *given)
{
    std::shared_ptr<EpShape::Grid2dValues> answer(given);
    const std::uint64_t rows = chunk.rows.count();
    const std::uint64_t columns = chunk.columns.count();
    if (answer->order != _order)
        throw qvl_SystemException("The grid answered its values in another order than asked. ");
    if (answer->numRows != rows || answer->numColumns != columns)
        throw qvl_SystemException(("The grid answered " + sizeText(answer->numRows, answer->numColumns) +
                                   " values where " + sizeText(rows, columns) + " were asked. ")
                                      .c_str());
    const void *elements = nullptr;
    CORBA::ULong length = 0;
    if (!qvl_dataSequence::activeElements(answer->data, elements, length))
        throw qvl_SystemException("The grid answered values of no known data type. ");
    const auto type = static_cast<DataType>(answer->data._d());
    if (_started && type != _type)
        throw qvl_SystemException("The grid answered a chunk in another data type than its first. ");
    if (length != rows * columns)
        throw qvl_SystemException(
            ("The grid answered " + std::to_string(length) + " values for " + sizeText(rows, columns) + " nodes. ")
                .c_str());
    _nullValue = qvl_DataQuantityConverter::makeQvlFloat(answer->nullValue);
    finishCopy();

    if (!_started && rows == _rows && columns == _columns) {
        // The whole window in one answer: its sequence becomes the array's
        // storage as it came.
        std::unique_ptr<qvl_DataArrayEpTypesDataSequenceBuffer> buffer(new qvl_DataArrayEpTypesDataSequenceBuffer());
        buffer->takeSequence();
        buffer->sequenceSlot() = new EpTypes::DataSequence();
        qvl_dataSequence::moveMember(answer->data, *buffer->sequenceSlot());
        // The array takes the buffer over (and deletes it should it refuse).
        _array = qvl_cppUtil::DataArray2d(static_cast<unsigned int>(rows), static_cast<unsigned int>(columns),
                                          storageOrderOf(_order), buffer.release());
        _type = type;
        _started = true;
        return;
    }
    if (!_started) {
        if (!_made || _array.dataType() != type)
            makeArray(type);
        _type = type;
        _started = true;
    }
    auto *at = static_cast<unsigned char *>(_array.rawStorage()) + chunk.offset * dataTypeSize(type);
    const std::uint64_t bytes = rows * columns * dataTypeSize(type);
    // As far as the next chunk of this size reaches, within the array.
    const std::uint64_t ahead =
        std::min(bytes, _rows * _columns * dataTypeSize(type) - (chunk.offset * dataTypeSize(type) + bytes));
    auto copy = [at, elements, answer = std::move(answer), bytes, ahead]() mutable {
        copyInSlices(at, elements, bytes);
        // The answer goes here, beside the next request, not where the
        // copy is waited for.
        answer.reset();
        touch(at + bytes, ahead);
    };
    if (bytes < kCopiedAside)
        copy();
    else
        _copy = std::async(std::launch::async, std::move(copy));
}

qvl_Grid2dValues ReadValues::values()
{
    finishCopy();
    qvl_Grid2dValues result(_array);
    result.nullValue = _nullValue;
    return result;
}

// ---- Writes ----

WrittenValues::WrittenValues(const qvl_Grid2dValues &values)
    : _array(values.values),
      _nullValue(qvl_DataQuantityConverter::makeDataValue(qvl_shapes::nullValueAsFloat(values.nullValue)))
{
    if (_array.numAxis1() == 0 || _array.numAxis2() == 0)
        throw qvl_UserException("The values hold no rows or no columns. ");
    if (dataTypeSize(_array.dataType()) == 0)
        throw qvl_SystemException("Invalid dataType in dataArrayToDataSeq");
    const DataStorageOrder2d order = _array.getDataStorageOrder();
    if (order != DATA_STORAGE_ORDER_2D_12 && order != DATA_STORAGE_ORDER_2D_21)
        throw qvl_SystemException("The values are stored in an order other than 0 and 1. ");
    // Another array sharing the buffer may have shrunk it.
    if (_array.dataBuffer()->size() < std::uint64_t(_array.numAxis1()) * _array.numAxis2())
        throw qvl_SystemException(qvl_dataArray::kBufferTooSmall);
}

void WrittenValues::layOut(EpShape::Grid2dDataOrder order)
{
    _order = order;
    // Rearranging makes the buffer this copy's own first.
    _array.setDataStorageOrder(storageOrderOf(order), true);
}

EpShape::Grid2dValues WrittenValues::chunkValues(const Chunk &chunk) const
{
    const std::uint64_t rows = chunk.rows.count();
    const std::uint64_t columns = chunk.columns.count();
    const DataType type = _array.dataType();
    // The chunk is only read through the view.
    auto *at = const_cast<unsigned char *>(static_cast<const unsigned char *>(_array.rawStorage())) +
               chunk.offset * dataTypeSize(type);
    EpShape::Grid2dValues values;
    values.order = _order;
    values.numRows = static_cast<CORBA::ULong>(rows);
    values.numColumns = static_cast<CORBA::ULong>(columns);
    dataArrayToDataSeq(viewOf(at, type, rows, columns, _order), values.data);
    values.nullValue = _nullValue;
    return values;
}

} // namespace qvl_grid
