/*
 * Implements the two-dimensional data array. The buffer holds L1 × L2 elements, and _axisDelta
 * gives each axis's step in elements under _storageOrder. Each constructor, resize and order
 * change recomputes the deltas through DataArrayLayout, so they follow the current lengths. Counts
 * pass checkedElementCount before any state changes, so overflowing lengths throw
 * BadArgumentsException and leave the array as it was. Copying and assignment take the other
 * array's buffer together with its lengths, order and deltas.
 */
#include <qvl/cppUtil/DataArray2d.h>

#include "foundation/cppUtil/DataArrayLayout.h"

namespace qvl_cppUtil {

// The initial deltas of 1 and 1 are what recalcAxisDeltas yields anyway for lengths 1 and 1.
DataArray2d::DataArray2d()
    : AbstractDataArray(new DataArrayHeapMemoryBuffer(DATA_TYPE_SIGNED_CHAR, 1)), _axisCount{1, 1},
      _storageOrder(DATA_STORAGE_ORDER_2D_12), _axisDelta{1, 1}
{
    recalcAxisDeltas();
}

DataArray2d::DataArray2d(unsigned int length1, unsigned int length2, DataType type)
    : AbstractDataArray(new DataArrayHeapMemoryBuffer(type, qvl_dataArray::checkedElementCount(length1, length2))),
      _axisCount{length1, length2}, _storageOrder(DATA_STORAGE_ORDER_2D_12), _axisDelta{0, 0}
{
    // For DATA_STORAGE_ORDER_2D_12 the second axis runs fastest: lengths 3 and 4 give deltas 4 and
    // 1.
    recalcAxisDeltas();
}

DataArray2d::DataArray2d(unsigned int length1, unsigned int length2, DataStorageOrder2d order,
                         DataArrayMemoryBuffer *buffer_)
    : AbstractDataArray(buffer_), _axisCount{length1, length2}, _storageOrder(order), _axisDelta{0, 0}
{
    // The 32-bit check runs before requireBufferElements is handed the count, so overflowing
    // lengths throw BadArgumentsException first.
    requireBufferElements(qvl_dataArray::checkedElementCount(length1, length2));
    // An order outside the enumeration keeps deltas it never had: start from
    // those of order 0.
    qvl_dataArray::deltasOf(2, DATA_STORAGE_ORDER_2D_12, _axisCount, _axisDelta);
    recalcAxisDeltas();
}

// The type argument is ignored; the supplied buffer's own type stands.
DataArray2d::DataArray2d(unsigned int length1, unsigned int length2, DataType, DataStorageOrder2d order,
                         DataArrayMemoryBuffer *buffer_)
    : DataArray2d(length1, length2, order, buffer_)
{
}

DataArray2d::DataArray2d(const DataArray2d &other)
    : AbstractDataArray(other.buffer()), _axisCount{other._axisCount[AXIS1], other._axisCount[AXIS2]},
      _storageOrder(other._storageOrder), _axisDelta{other._axisDelta[AXIS1], other._axisDelta[AXIS2]}
{
}

DataArray2d::~DataArray2d() = default;

DataArray2d &DataArray2d::operator=(const DataArray2d &other)
{
    if (this == &other)
        return *this;
    shareBuffer(other.buffer());
    _axisCount[AXIS1] = other._axisCount[AXIS1];
    _axisCount[AXIS2] = other._axisCount[AXIS2];
    _storageOrder = other._storageOrder;
    _axisDelta[AXIS1] = other._axisDelta[AXIS1];
    _axisDelta[AXIS2] = other._axisDelta[AXIS2];
    return *this;
}

bool DataArray2d::operator==(const DataArray2d &other) const
{
    if (_axisCount[AXIS1] != other._axisCount[AXIS1] || _axisCount[AXIS2] != other._axisCount[AXIS2] ||
        _axisDelta[AXIS1] != other._axisDelta[AXIS1] || _axisDelta[AXIS2] != other._axisDelta[AXIS2] ||
        _storageOrder != other._storageOrder)
        return false;
    // Lengths, deltas and order must all match first. The same buffer object is then equal at
    // once; otherwise the buffers' bytes are compared.
    return buffer() == other.buffer() || *buffer() == *other.buffer();
}

unsigned int DataArray2d::size() const
{
    // The lengths were checked to multiply within 32 bits.
    return _axisCount[AXIS1] * _axisCount[AXIS2];
}

unsigned int DataArray2d::numAxis1() const
{
    return _axisCount[AXIS1];
}

unsigned int DataArray2d::numAxis2() const
{
    return _axisCount[AXIS2];
}

unsigned int DataArray2d::axisDelta(unsigned int axis) const
{
    // An axis past the second reports delta 0 instead of reading outside _axisDelta.
    return axis <= AXIS2 ? _axisDelta[axis] : 0;
}

DataStorageOrder2d DataArray2d::getDataStorageOrder() const
{
    return _storageOrder;
}

void DataArray2d::setDataStorageOrder(DataStorageOrder2d order, bool rearrange)
{
    if (order == _storageOrder)
        return;
    // rearrangeElements runs while _storageOrder and _axisDelta still describe the old layout it
    // reads from. Without rearrange only the deltas change, and the existing bytes are read in the
    // new order.
    if (rearrange)
        rearrangeElements(2, _storageOrder, order, _axisCount, _axisDelta);
    _storageOrder = order;
    recalcAxisDeltas();
}

void DataArray2d::resize(unsigned int length1, unsigned int length2)
{
    if (length1 == _axisCount[AXIS1] && length2 == _axisCount[AXIS2])
        return;
    changeCount(qvl_dataArray::checkedElementCount(length1, length2));
    _axisCount[AXIS1] = length1;
    _axisCount[AXIS2] = length2;
    // This runs after both lengths are stored, because the deltas are computed from _axisCount.
    qvl_dataArray::deltasForNewLengths(2, _storageOrder, _axisCount, _axisDelta);
}

void DataArray2d::setDataType(DataType type)
{
    changeDataType(type);
}

void DataArray2d::setDataTypeAndSize(DataType type, unsigned int length1, unsigned int length2)
{
    const unsigned int count = qvl_dataArray::checkedElementCount(length1, length2);
    // The buffer's own count is compared as well as the lengths. A buffer holding more than L1 ×
    // L2 elements is therefore still brought to exactly that count, even when the shape and type
    // already match.
    if (type == dataType() && count == buffer()->size() && length1 == _axisCount[AXIS1] && length2 == _axisCount[AXIS2])
        return;
    changeDataTypeAndCount(type, count);
    _axisCount[AXIS1] = length1;
    _axisCount[AXIS2] = length2;
    qvl_dataArray::deltasForNewLengths(2, _storageOrder, _axisCount, _axisDelta);
}

void DataArray2d::recalcAxisDeltas()
{
    qvl_dataArray::deltasOf(2, _storageOrder, _axisCount, _axisDelta);
}

} // namespace qvl_cppUtil

// The exported typed views: only these six element types exist.

template <class T>
qvl_cppUtil_DataArray2dTypeOf<T>::qvl_cppUtil_DataArray2dTypeOf() : DataArray2d(1, 1, getTemplateDataType(T()))
{
}

// getTemplateDataType(T()) maps the element type to its DataType; the default view is 1 × 1.
template <class T>
qvl_cppUtil_DataArray2dTypeOf<T>::qvl_cppUtil_DataArray2dTypeOf(unsigned int length1, unsigned int length2)
    : DataArray2d(length1, length2, getTemplateDataType(T()))
{
}

template <class T>
qvl_cppUtil_DataArray2dTypeOf<T>::qvl_cppUtil_DataArray2dTypeOf(const qvl_cppUtil::DataArray2d &other)
    : DataArray2d(other)
{
    // The throw comes after DataArray2d(other) has finished, so that base is destroyed as the
    // exception leaves.
    if (dataType() != getTemplateDataType(T()))
        throw qvl_cppUtil::DataArrayException("Unable to narrow a DataArray2d - datatype incorrect");
}

template class qvl_cppUtil_DataArray2dTypeOf<signed char>;
template class qvl_cppUtil_DataArray2dTypeOf<unsigned char>;
template class qvl_cppUtil_DataArray2dTypeOf<short>;
template class qvl_cppUtil_DataArray2dTypeOf<int>;
template class qvl_cppUtil_DataArray2dTypeOf<float>;
template class qvl_cppUtil_DataArray2dTypeOf<double>;
