/*
 * Implements the one-dimensional data array on top of AbstractDataArray, whose buffer holds every
 * element, so size and numAxis1 both read the buffer's own count. Shape and type changes go to the
 * base's changeCount, changeDataType and changeDataTypeAndCount, and each is skipped when nothing
 * would change. The exported typed views at the end fix the element type when they are
 * constructed.
 */
#include <qvl/cppUtil/DataArray1d.h>

namespace qvl_cppUtil {

// With no arguments the array holds one signed char element.
DataArray1d::DataArray1d() : AbstractDataArray(new DataArrayHeapMemoryBuffer(DATA_TYPE_SIGNED_CHAR, 1)) {}

DataArray1d::DataArray1d(unsigned int count, DataType type)
    : AbstractDataArray(new DataArrayHeapMemoryBuffer(type, count))
{
}

DataArray1d::DataArray1d(DataArrayMemoryBuffer *buffer_) : AbstractDataArray(buffer_) {}

// The count and type arguments are ignored; the supplied buffer alone sets both.
DataArray1d::DataArray1d(unsigned int, DataType, DataArrayMemoryBuffer *buffer_) : AbstractDataArray(buffer_) {}

// Other's buffer is handed to the base, as operator= does through shareBuffer.
DataArray1d::DataArray1d(const DataArray1d &other) : AbstractDataArray(other.buffer()) {}

DataArray1d::~DataArray1d() = default;

DataArray1d &DataArray1d::operator=(const DataArray1d &other)
{
    if (this != &other)
        shareBuffer(other.buffer());
    return *this;
}

bool DataArray1d::operator==(const DataArray1d &other) const
{
    // Contents are compared, not identity. The buffer comparison checks the count and byte length
    // but not the element type, so an int and a float buffer with identical bytes compare equal.
    return *buffer() == *other.buffer();
}

unsigned int DataArray1d::size() const
{
    return buffer()->size();
}

unsigned int DataArray1d::numAxis1() const
{
    return buffer()->size();
}

void DataArray1d::resize(unsigned int count)
{
    // An unchanged count returns before changeCount is called.
    if (count == buffer()->size())
        return;
    changeCount(count);
}

void DataArray1d::setDataType(DataType type)
{
    changeDataType(type);
}

void DataArray1d::setDataTypeAndSize(DataType type, unsigned int count)
{
    // Both the type and the count must match to skip. A type change at the same count still goes
    // to changeDataTypeAndCount.
    if (type == dataType() && count == buffer()->size())
        return;
    changeDataTypeAndCount(type, count);
}

} // namespace qvl_cppUtil

// The exported typed views: only these six element types exist.

template <class T>
qvl_cppUtil_DataArray1dTypeOf<T>::qvl_cppUtil_DataArray1dTypeOf() : DataArray1d(1, getTemplateDataType(T()))
{
}

template <class T>
qvl_cppUtil_DataArray1dTypeOf<T>::qvl_cppUtil_DataArray1dTypeOf(unsigned int count)
    : DataArray1d(count, getTemplateDataType(T()))
{
}

template <class T>
qvl_cppUtil_DataArray1dTypeOf<T>::qvl_cppUtil_DataArray1dTypeOf(const qvl_cppUtil::DataArray1d &other)
    : DataArray1d(other)
{
    // The one-dimensional view reports a wrong type with the bare int 0, which
    // its callers catch; the base drops the reference taken above.
    if (dataType() != getTemplateDataType(T()))
        throw 0;
}

template class qvl_cppUtil_DataArray1dTypeOf<signed char>;
template class qvl_cppUtil_DataArray1dTypeOf<unsigned char>;
template class qvl_cppUtil_DataArray1dTypeOf<short>;
template class qvl_cppUtil_DataArray1dTypeOf<int>;
template class qvl_cppUtil_DataArray1dTypeOf<float>;
template class qvl_cppUtil_DataArray1dTypeOf<double>;
