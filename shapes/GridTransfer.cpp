#include "shapes/GridTransfer.h"

#include "core/wire/DataArrayUtils.h"
#include "core/wire/qvl_DataQuantityConverter.h"
#include "foundation/DirectCall.h"
#include "foundation/Failure.h"
#include "foundation/RemoteAccess.h"
#include "foundation/ResultBuffer.h"
#include "foundation/cppUtil/DataArrayBytes.h"
#include "foundation/cppUtil/DataArrayLayout.h"
#include "shapes/ShapeValues.h"

#include <qvl/cppUtil/DataArrayMemoryBuffer.h>
#include <qvl/qvl_Exception.h>

#include <EpDataStore.hh>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace qvl_grid {

namespace {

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

    // After a failed exchange: the accessor is told to go without waiting
    // for the answer, for the failure may be a server that stopped
    // answering (a call timed out, a connection broke), and a second
    // time-out would only delay the failure on its way.
    ~SubsetAccessor()
    {
        if (!_destroyed)
            qvl_direct::sendOneWay(_accessor.in(), "destroy");
    }

    SubsetAccessor(const SubsetAccessor &) = delete;
    SubsetAccessor &operator=(const SubsetAccessor &) = delete;

    EpShape::SubsetGrid2dAccessor_ptr operator->() const { return _accessor.in(); }
    EpShape::SubsetGrid2dAccessor_ptr in() const { return _accessor.in(); }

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

ChunkWalk::ChunkWalk(const Axis &rows, const Axis &columns, bool rowsOuter, std::uint64_t bulk, Lines lines)
    : _rows(rows), _columns(columns), _rowsOuter(rowsOuter), _lineLength((rowsOuter ? columns : rows).count()),
      _lineCount((rowsOuter ? rows : columns).count())
{
    _perChunk = bulk / _lineLength;
    if (lines == Lines::OneMoreThanBulk && _perChunk < _lineCount)
        ++_perChunk;
    _perChunk = std::min(std::max<std::uint64_t>(_perChunk, 1), _lineCount);
}

bool ChunkWalk::next(Chunk &chunk)
{
    if (_line >= _lineCount)
        return false;
    const Axis &outer = _rowsOuter ? _rows : _columns;
    const std::uint64_t n = std::min(_perChunk, _lineCount - _line);
    // Both ends lie within the window, so they fit its 32 bits.
    const Axis part{static_cast<std::uint32_t>(outer.first + _line * outer.step),
                    static_cast<std::uint32_t>(outer.first + (_line + n - 1) * outer.step), outer.step};
    chunk = Chunk{_rows, _columns, _line * _lineLength};
    (_rowsOuter ? chunk.rows : chunk.columns) = part;
    _line += n;
    return true;
}

EpShape::Grid2dDataOrder orderOf(const qvl_Grid2dShape &grid)
{
    return grid.getGridOrder() == "ROW_COLUMN" ? EpShape::ROW_COLUMN : EpShape::COLUMN_ROW;
}

void receive(EpShape::Grid2d_ptr target, const Chunk &chunk, EpShape::Grid2dDataOrder order, const Reading &reading,
             ReadValues &result)
{
    Answer answer = result.expect(chunk);
    const EpTypesService::DataTypeConverter_ptr noConverter = EpTypesService::DataTypeConverter::_nil();
    // The arguments as the stub writes them; the exceptions it declares.
    qvl_direct::invoke<
        qvl_direct::Raises<EpDataStore::StoreException, EpTypes::BadArgumentsException,
                           EpTypes::InvalidDataTypeException, EpUnitOfMeasureService::ConversionException>>(
        target, "getValues",
        [&](cdrStream &out) {
            out.marshalString(reading.property, 0);
            order >>= out;
            EpUnitOfMeasureService::Unit::_marshalObjRef(reading.unit.in(), out);
            reading.dataType >>= out;
            EpTypesService::DataTypeConverter::_marshalObjRef(noConverter, out);
        },
        [&](cdrStream &in) { answer.read(in); });
    result.take(answer);
}

void readChunk(const qvl_Grid2dShape &grid, const Chunk &chunk, EpShape::Grid2dDataOrder order, const Reading &reading,
               ReadValues &result)
{
    SubsetAccessor accessor(qvl_RemoteAccess::reference<EpShape::Grid2d>(grid), chunk);
    requireOrder(orderOf(grid), order);
    receive(accessor.in(), chunk, order, reading, result);
    accessor.destroy();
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

namespace {

// A place no data sequence fits (its length is 32 bits): the samples of an
// answer whose order, rows or columns are not as asked are read as they
// came.
constexpr std::uint64_t kNoLength = std::uint64_t{1} << 32;

} // namespace

void Answer::read(cdrStream &in)
{
    _order <<= in; // an order outside the enumeration throws MARSHAL
    _numRows <<= in;
    _numColumns <<= in;
    qvl_dataSequence::Place place = _place;
    if (_order != _asked || _numRows != _chunk.rows.count() || _numColumns != _chunk.columns.count())
        place.count = kNoLength;
    _placed = qvl_dataSequence::read(in, place, _other);
    _nullValue <<= in;
}

ReadValues::ReadValues(const Axis &rows, const Axis &columns, EpShape::Grid2dDataOrder order, EpTypes::DataType asked)
    : _rows(rows.count()), _columns(columns.count()), _order(order), _asked(static_cast<DataType>(asked))
{
    // What one array can hold is refused before any value is asked for.
    if (_rows * _columns > std::numeric_limits<unsigned int>::max())
        throw qvl_SystemException(
            ("A grid of " + sizeText(_rows, _columns) + " values is more than one data array holds. ").c_str());
}

void ReadValues::make(DataType type)
{
    _array = qvl_bulk::newResult(static_cast<unsigned int>(_rows), static_cast<unsigned int>(_columns), type);
    _array.setDataStorageOrder(storageOrderOf(_order), false);
    _made = true;
}

Answer ReadValues::expect(const Chunk &chunk)
{
    // Made when the first answer is about to come, not before: a request
    // that fails first plans no memory.
    if (!_made)
        make(_asked);
    const DataType type = _started ? _type : _asked;
    auto *at = static_cast<unsigned char *>(_array.rawStorage()) + chunk.offset * dataTypeSize(type);
    return Answer(chunk, _order, qvl_dataSequence::Place{at, type, chunk.rows.count() * chunk.columns.count()});
}

void ReadValues::take(const Answer &answer)
{
    const Chunk &chunk = answer._chunk;
    const std::uint64_t rows = chunk.rows.count();
    const std::uint64_t columns = chunk.columns.count();
    if (answer._order != _order)
        throw qvl_SystemException("The grid answered its values in another order than asked. ");
    if (answer._numRows != rows || answer._numColumns != columns)
        throw qvl_SystemException(("The grid answered " + sizeText(answer._numRows, answer._numColumns) +
                                   " values where " + sizeText(rows, columns) + " were asked. ")
                                      .c_str());
    DataType type = answer._place.type;
    std::uint64_t length = rows * columns;
    const void *elements = nullptr;
    if (!answer._placed) {
        CORBA::ULong count = 0;
        if (!qvl_dataSequence::activeElements(answer._other, elements, count))
            throw qvl_SystemException("The grid answered values of no known data type. ");
        type = static_cast<DataType>(answer._other._d());
        length = count;
    }
    if (_started && type != _type)
        throw qvl_SystemException("The grid answered a chunk in another data type than its first. ");
    if (length != rows * columns)
        throw qvl_SystemException(
            ("The grid answered " + std::to_string(length) + " values for " + sizeText(rows, columns) + " nodes. ")
                .c_str());
    _nullValue = qvl_DataQuantityConverter::makeQvlFloat(answer._nullValue);
    if (!answer._placed) {
        // The server chose another data type than asked for the first
        // chunk: the read takes its type, and this chunk is copied into
        // place once.
        if (_array.dataType() != type)
            make(type);
        auto *at = static_cast<unsigned char *>(_array.rawStorage()) + chunk.offset * dataTypeSize(type);
        qvl_dataArray::copyBytes(at, elements, static_cast<std::size_t>(length * dataTypeSize(type)));
    }
    _type = type;
    _started = true;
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
