// qvl_cppUtil::DataArray1d and its typed views qvl_cppUtil_DataArray1dTypeOf<T>.
#ifndef QVL_CPPUTIL_DATAARRAY1D_H
#define QVL_CPPUTIL_DATAARRAY1D_H

#include <qvl/Export.h>
#include <qvl/cppUtil/AbstractDataArray.h>

#include <cstddef>

namespace qvl_cppUtil {

/// A one-dimensional data array: its length is the buffer's element count,
/// and element i is element i of the storage.
///
/// A copy shares the buffer (see AbstractDataArray for copy-on-write).
class QVL_API DataArray1d : public AbstractDataArray {
public:
    /// A new heap buffer of one signed-char element.
    DataArray1d();
    /// A new heap buffer of `count` elements of `type` (0 gives one element).
    DataArray1d(unsigned int count, DataType type);
    /// Shares `buffer` (takes a reference). A null buffer throws
    /// BadArgumentsException "A data array needs a memory buffer."
    explicit DataArray1d(DataArrayMemoryBuffer *buffer);
    /// The same; the count and the type are not used.
    DataArray1d(unsigned int count, DataType type, DataArrayMemoryBuffer *buffer);
    /// Shares the other's buffer; copy-on-write on, whatever the other's flag.
    DataArray1d(const DataArray1d &other);
    ~DataArray1d() override;

    /// Shares the other's buffer; this array's copy-on-write flag stays.
    DataArray1d &operator=(const DataArray1d &other);
    /// The buffers compare equal (same element count, same bytes).
    bool operator==(const DataArray1d &other) const;

    /// The buffer's element count.
    unsigned int size() const override;
    unsigned int numAxis1() const;

    /// Gives the array `count` elements; the elements are not kept. Nothing
    /// when `count` is the current count. A shared buffer (copy-on-write on)
    /// is left to the others and replaced by a spawned one; otherwise the
    /// buffer is resized in place and every sharer sees it.
    void resize(unsigned int count);
    /// Nothing for the current type. Otherwise the values are not converted:
    /// a shared buffer (copy-on-write on) is replaced by a spawned one of the
    /// new type and the same count; otherwise the buffer's own setDataType
    /// (a heap buffer loses its values, an external one reinterprets them).
    virtual void setDataType(DataType type);
    /// Nothing when type and count are unchanged; otherwise as setDataType,
    /// with the new count.
    virtual void setDataTypeAndSize(DataType type, unsigned int count);
};

} // namespace qvl_cppUtil

/// A one-dimensional array of T (signed char, unsigned char, short, int,
/// float or double) with typed element access.
///
/// A view is only ever made over a buffer of T's data type. Reading never
/// copies; writing (the non-const accessors) first makes a shared buffer
/// private under copy-on-write. A reference or pointer obtained from a view
/// stays valid until the array's buffer is next replaced or changed. Indexes
/// are not checked.
template <class T>
class QVL_API qvl_cppUtil_DataArray1dTypeOf : public qvl_cppUtil::DataArray1d {
    static_assert(qvl_cppUtil::isDataArrayElementType<T>,
                  "a typed data array holds signed char, unsigned char, short, int, float or double");

public:
    /// One element of T's type.
    qvl_cppUtil_DataArray1dTypeOf();
    /// `count` elements of T's type (0 gives one element).
    explicit qvl_cppUtil_DataArray1dTypeOf(unsigned int count);
    /// Shares the other array's buffer. When its data type is not T's the
    /// view is not made: throws the int 0 (the reference taken is dropped).
    qvl_cppUtil_DataArray1dTypeOf(const qvl_cppUtil::DataArray1d &other);

    /// Element i, read without copying.
    T get(unsigned int i) const { return typedStorage()[i]; }
    /// Writes element i.
    void set(unsigned int i, T value) { typedStorage()[i] = value; }
    const T &operator()(unsigned int i) const { return typedStorage()[i]; }
    T &operator()(unsigned int i) { return typedStorage()[i]; }
    /// The elements, for reading.
    const T *typedStorage() const { return static_cast<const T *>(rawStorage()); }
    /// The elements, for writing.
    T *typedStorage() { return static_cast<T *>(rawStorage()); }
};

extern template class qvl_cppUtil_DataArray1dTypeOf<signed char>;
extern template class qvl_cppUtil_DataArray1dTypeOf<unsigned char>;
extern template class qvl_cppUtil_DataArray1dTypeOf<short>;
extern template class qvl_cppUtil_DataArray1dTypeOf<int>;
extern template class qvl_cppUtil_DataArray1dTypeOf<float>;
extern template class qvl_cppUtil_DataArray1dTypeOf<double>;

#endif
