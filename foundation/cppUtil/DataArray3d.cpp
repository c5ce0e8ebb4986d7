#include <qvl/cppUtil/DataArray3d.h>

#include <qvl/cppUtil/Exception.h>

#include "foundation/cppUtil/DataArrayLayout.h"

namespace qvl_cppUtil {

namespace {

DataArrayMemoryBuffer *newHeapBuffer(DataType type, unsigned int count)
{
    return new DataArrayHeapMemoryBuffer(type, count);
}

} // namespace

DataArray3d::DataArray3d(unsigned int length1, unsigned int length2, unsigned int length3, DataType type)
    : AbstractDataArray(newHeapBuffer(type, qvl_dataArray::checkedElementCount(length1, length2, length3))),
      _axisCount{length1, length2, length3}, _storageOrder(DATA_STORAGE_ORDER_3D_123), _axisDelta{0, 0, 0}
{
    recalcAxisDeltas();
}

DataArray3d::DataArray3d(unsigned int length1, unsigned int length2, unsigned int length3, DataType,
                         DataStorageOrder3d order, DataArrayMemoryBuffer *buffer_)
    : DataArray3d(length1, length2, length3, order, buffer_)
{
}

DataArray3d::DataArray3d(unsigned int length1, unsigned int length2, unsigned int length3,
                         DataStorageOrder3d order, DataArrayMemoryBuffer *buffer_)
    : AbstractDataArray(buffer_), _axisCount{length1, length2, length3}, _storageOrder(order),
      _axisDelta{0, 0, 0}
{
    requireBufferElements(qvl_dataArray::checkedElementCount(length1, length2, length3));
    // An order outside the enumeration keeps deltas it never had: start from
    // those of order 0.
    qvl_dataArray::deltasOf(3, DATA_STORAGE_ORDER_3D_123, _axisCount, _axisDelta);
    recalcAxisDeltas();
}

DataArray3d::DataArray3d(const DataArray3d &other)
    : AbstractDataArray(other.buffer()),
      _axisCount{other._axisCount[AXIS1], other._axisCount[AXIS2], other._axisCount[AXIS3]},
      _storageOrder(other._storageOrder),
      _axisDelta{other._axisDelta[AXIS1], other._axisDelta[AXIS2], other._axisDelta[AXIS3]}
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
    qvl_dataArray::ElementMove move{dataTypeSize(dataType()),
                                    {_axisCount[AXIS1], _axisCount[AXIS2], _axisCount[AXIS3]},
                                    {_axisDelta[AXIS1], _axisDelta[AXIS2], _axisDelta[AXIS3]},
                                    {0, 0, 0},
                                    {0, 0, 0}};
    // Orders outside the enumeration rearrange nothing, in either direction.
    const bool moving = rearrange && qvl_dataArray::axesSlowestFirst(3, _storageOrder, move.fromAxes) &&
                        qvl_dataArray::deltasOf(3, order, move.lengths, move.toDeltas);
    if (moving) {
        requireBufferElements(size());
        // The source is read from the old storage: after rawStorage() made a
        // shared buffer private, the others still hold the old one.
        const void *source = static_cast<const AbstractDataArray &>(*this).rawStorage();
        void *target = rawStorage();
        qvl_dataArray::moveElements(source, target, move);
    }
    _storageOrder = order;
    recalcAxisDeltas();
}

void DataArray3d::resize(unsigned int length1, unsigned int length2, unsigned int length3)
{
    if (length1 == _axisCount[AXIS1] && length2 == _axisCount[AXIS2] && length3 == _axisCount[AXIS3])
        return;
    const unsigned int count = qvl_dataArray::checkedElementCount(length1, length2, length3);
    if (mustReplaceSharedBuffer())
        replaceBuffer(newHeapBuffer(buffer()->dataType(), count));
    else
        resizeBuffer(count);
    _axisCount[AXIS1] = length1;
    _axisCount[AXIS2] = length2;
    _axisCount[AXIS3] = length3;
    recalcAxisDeltas();
}

void DataArray3d::setDataType(DataType type)
{
    changeDataType(type);
}

void DataArray3d::setDataTypeAndSize(DataType type, unsigned int length1, unsigned int length2,
                                     unsigned int length3)
{
    const unsigned int count = qvl_dataArray::checkedElementCount(length1, length2, length3);
    if (type == dataType() && count == buffer()->size() && length1 == _axisCount[AXIS1] &&
        length2 == _axisCount[AXIS2] && length3 == _axisCount[AXIS3])
        return;
    changeDataTypeAndCount(type, count);
    _axisCount[AXIS1] = length1;
    _axisCount[AXIS2] = length2;
    _axisCount[AXIS3] = length3;
    recalcAxisDeltas();
}

void DataArray3d::recalcAxisDeltas()
{
    unsigned int deltas[3];
    if (!qvl_dataArray::deltasOf(3, _storageOrder, _axisCount, deltas))
        return;
    for (unsigned int axis = AXIS1; axis <= AXIS3; ++axis)
        _axisDelta[axis] = deltas[axis];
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
    if (dataType() != getTemplateDataType(T()))
        throw qvl_cppUtil::BadArgumentsException("Unable to narrow an DataArray3d - template type incorrect");
}

template class qvl_cppUtil_DataArray3dTypeOf<signed char>;
template class qvl_cppUtil_DataArray3dTypeOf<unsigned char>;
template class qvl_cppUtil_DataArray3dTypeOf<short>;
template class qvl_cppUtil_DataArray3dTypeOf<int>;
template class qvl_cppUtil_DataArray3dTypeOf<float>;
template class qvl_cppUtil_DataArray3dTypeOf<double>;
