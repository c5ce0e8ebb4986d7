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

ReadValues::ReadValues(const Axis &rows, const Axis &columns, EpShape::Grid2dDataOrder order)
    : _rows(rows.count()), _columns(columns.count()), _order(order)
{
    // What one array can hold is refused before any value is asked for.
    if (_rows * _columns > std::numeric_limits<unsigned int>::max())
        throw qvl_SystemException(
            ("A grid of " + sizeText(_rows, _columns) + " values is more than one data array holds. ").c_str());
}

void ReadValues::place(const Chunk &chunk, EpShape::Grid2dValues *given)
{
    std::unique_ptr<EpShape::Grid2dValues> answer(given);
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
        _array = qvl_cppUtil::DataArray2d(static_cast<unsigned int>(_rows), static_cast<unsigned int>(_columns), type);
        _array.setDataStorageOrder(storageOrderOf(_order), false);
        _type = type;
        _started = true;
    }
    // A chunk is a run of whole lines of the window: one stretch of the
    // array, copied into its place once.
    auto *at = static_cast<unsigned char *>(_array.rawStorage()) + chunk.offset * dataTypeSize(type);
    qvl_dataArray::copyBytes(at, elements, static_cast<std::size_t>(rows * columns * dataTypeSize(type)));
}

qvl_Grid2dValues ReadValues::values()
{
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
