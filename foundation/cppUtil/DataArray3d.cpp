/*
 * Implements the three-dimensional data array: a buffer of L1 × L2 × L3 elements plus per-axis
 * lengths, a storage order, and per-axis deltas derived from both through DataArrayLayout. Counts
 * pass checkedElementCount before state changes; it also rejects any pair of lengths whose product
 * exceeds 2^32 − 1. Constructors and order changes recompute the deltas with deltasOf, while
 * resize and setDataTypeAndSize use deltasForNewLengths. Copying and assignment take the other
 * array's buffer with its lengths, order and deltas unchanged, and the typed views at the end fix
 * the element type.
 */
#include <qvl/cppUtil/DataArray3d.h>

#include <qvl/cppUtil/Exception.h>

#include "foundation/cppUtil/DataArrayLayout.h"

namespace qvl_cppUtil {

// For DATA_STORAGE_ORDER_3D_123 the third axis runs fastest and the first slowest: lengths 2, 3
// and 4 give deltas 12, 4 and 1.
DataArray3d::DataArray3d(unsigned int length1, unsigned int length2, unsigned int length3, DataType type)
    : AbstractDataArray(
          new DataArrayHeapMemoryBuffer(type, qvl_dataArray::checkedElementCount(length1, length2, length3))),
      _axisCount{length1, length2, length3}, _storageOrder(DATA_STORAGE_ORDER_3D_123), _axisDelta{0, 0, 0}
{
    recalcAxisDeltas();
}

// The type argument is ignored; the supplied buffer's own type stands.
DataArray3d::DataArray3d(unsigned int length1, unsigned int length2, unsigned int length3, DataType,
                         DataStorageOrder3d order, DataArrayMemoryBuffer *buffer_)
    : DataArray3d(length1, length2, length3, order, buffer_)
{
}

DataArray3d::DataArray3d(unsigned int length1, unsigned int length2, unsigned int length3, DataStorageOrder3d order,
                         DataArrayMemoryBuffer *buffer_)
    : AbstractDataArray(buffer_), _axisCount{length1, length2, length3}, _storageOrder(order), _axisDelta{0, 0, 0}
{
    // Lengths 70000, 0 and 70000 throw here although they describe no elements. The product of the
    // first and third, a possible delta, exceeds 2^32 − 1.
    requireBufferElements(qvl_dataArray::checkedElementCount(length1, length2, length3));
    // An order outside the enumeration keeps deltas it never had: start from
    // those of order 0.
    qvl_dataArray::deltasOf(3, DATA_STORAGE_ORDER_3D_123, _axisCount, _axisDelta);
    recalcAxisDeltas();
}

// The copy takes other's buffer and repeats its deltas rather than recomputing them.
DataArray3d::DataArray3d(const DataArray3d &other)
    : AbstractDataArray(other.buffer()), _axisCount{other._axisCount[AXIS1], other._axisCount[AXIS2],
                                                    other._axisCount[AXIS3]},
      _storageOrder(other._storageOrder), _axisDelta{other._axisDelta[AXIS1], other._axisDelta[AXIS2],
                                                     other._axisDelta[AXIS3]}
{
}

DataArray3d::~DataArray3d() = default;

DataArray3d &DataArray3d::operator=(const DataArray3d &other)
{
    if (this == &other)
        return *this;
    shareBuffer(other.buffer());
    for (unsigned int axis = AXIS1; axis <= AXIS3; ++axis) {
        _axisCount[axis] = other._axisCount[axis];
        _axisDelta[axis] = other._axisDelta[axis];
    }
    _storageOrder = other._storageOrder;
    return *this;
}

bool DataArray3d::operator==(const DataArray3d &other) const
{
    for (unsigned int axis = AXIS1; axis <= AXIS3; ++axis) {
        if (_axisCount[axis] != other._axisCount[axis])
            return false;
    }
    for (unsigned int axis = AXIS1; axis <= AXIS3; ++axis) {
        if (_axisDelta[axis] != other._axisDelta[axis])
            return false;
    }
    if (_storageOrder != other._storageOrder)
        return false;
    // The same buffer object is equal without comparing bytes; otherwise the contents decide.
    return buffer() == other.buffer() || *buffer() == *other.buffer();
}

unsigned int DataArray3d::size() const
{
    // The lengths were checked to multiply within 32 bits.
    return _axisCount[AXIS1] * _axisCount[AXIS2] * _axisCount[AXIS3];
}

unsigned int DataArray3d::numAxis1() const
{
    return _axisCount[AXIS1];
}

unsigned int DataArray3d::numAxis2() const
{
    return _axisCount[AXIS2];
}

unsigned int DataArray3d::numAxis3() const
{
    return _axisCount[AXIS3];
}

unsigned int DataArray3d::axisDelta(unsigned int axis) const
{
    // Axes past the third report delta 0.
    return axis <= AXIS3 ? _axisDelta[axis] : 0;
}

DataStorageOrder3d DataArray3d::getDataStorageOrder() const
{
    return _storageOrder;
}

void DataArray3d::setDataStorageOrder(DataStorageOrder3d order, bool rearrange)
{
    if (order == _storageOrder)
        return;
    // The old order and deltas are still in place while the elements are read. Without rearrange
    // only the deltas change over the same bytes.
    if (rearrange)
        rearrangeElements(3, _storageOrder, order, _axisCount, _axisDelta);
    _storageOrder = order;
    recalcAxisDeltas();
}

void DataArray3d::resize(unsigned int length1, unsigned int length2, unsigned int length3)
{
    if (length1 == _axisCount[AXIS1] && length2 == _axisCount[AXIS2] && length3 == _axisCount[AXIS3])
        return;
    const unsigned int count = qvl_dataArray::checkedElementCount(length1, length2, length3);
    // When mustReplaceSharedBuffer reports true, the array takes a new heap buffer of its current
    // element type and the new count instead of resizing the one it holds. A count of 0 still gets
    // one element there, since the heap buffer rounds it up.
    if (mustReplaceSharedBuffer())
        replaceBuffer(new DataArrayHeapMemoryBuffer(buffer()->dataType(), count));
    else
        resizeBuffer(count);
    _axisCount[AXIS1] = length1;
    _axisCount[AXIS2] = length2;
    _axisCount[AXIS3] = length3;
    // This runs after all three lengths are stored, because the deltas are computed from
    // _axisCount.
    qvl_dataArray::deltasForNewLengths(3, _storageOrder, _axisCount, _axisDelta);
}

void DataArray3d::setDataType(DataType type)
{
    changeDataType(type);
}

void DataArray3d::setDataTypeAndSize(DataType type, unsigned int length1, unsigned int length2, unsigned int length3)
{
    const unsigned int count = qvl_dataArray::checkedElementCount(length1, length2, length3);
    // The buffer's own count must also equal L1 × L2 × L3. A buffer holding more than that is
    // resized even when the lengths and type already match.
    if (type == dataType() && count == buffer()->size() && length1 == _axisCount[AXIS1] &&
        length2 == _axisCount[AXIS2] && length3 == _axisCount[AXIS3])
        return;
    changeDataTypeAndCount(type, count);
    _axisCount[AXIS1] = length1;
    _axisCount[AXIS2] = length2;
    _axisCount[AXIS3] = length3;
    qvl_dataArray::deltasForNewLengths(3, _storageOrder, _axisCount, _axisDelta);
}

void DataArray3d::recalcAxisDeltas()
{
    qvl_dataArray::deltasOf(3, _storageOrder, _axisCount, _axisDelta);
}

} // namespace qvl_cppUtil

// The exported typed views: only these six element types exist.

template <class T>
qvl_cppUtil_DataArray3dTypeOf<T>::qvl_cppUtil_DataArray3dTypeOf(unsigned int length1, unsigned int length2,
                                                                unsigned int length3)
    : DataArray3d(length1, length2, length3, getTemplateDataType(T()))
{
}

template <class T>
qvl_cppUtil_DataArray3dTypeOf<T>::qvl_cppUtil_DataArray3dTypeOf(const qvl_cppUtil::DataArray3d &other)
    : DataArray3d(other)
{
    // The throw comes after DataArray3d(other) has finished, so that base's destructor runs as the
    // exception leaves.
    if (dataType() != getTemplateDataType(T()))
        throw qvl_cppUtil::BadArgumentsException("Unable to narrow an DataArray3d - template type incorrect");
}

template class qvl_cppUtil_DataArray3dTypeOf<signed char>;
template class qvl_cppUtil_DataArray3dTypeOf<unsigned char>;
template class qvl_cppUtil_DataArray3dTypeOf<short>;
template class qvl_cppUtil_DataArray3dTypeOf<int>;
template class qvl_cppUtil_DataArray3dTypeOf<float>;
template class qvl_cppUtil_DataArray3dTypeOf<double>;
