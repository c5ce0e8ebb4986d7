// qvl_cppUtil::DataArray3d, its storage orders and its typed views
// qvl_cppUtil_DataArray3dTypeOf<T>.
#ifndef QVL_CPPUTIL_DATAARRAY3D_H
#define QVL_CPPUTIL_DATAARRAY3D_H

#include <qvl/Export.h>
#include <qvl/cppUtil/AbstractDataArray.h>

#include <cstddef>

/// The nesting of the axes of a three-dimensional array in storage, named by
/// the axes from slowest to fastest. With L1, L2, L3 the axis lengths, the
/// deltas of axes 1, 2 and 3 are:
///
///   0  1,2,3   L2×L3  L3     1
///   1  2,1,3   L3     L1×L3  1
///   2  3,1,2   L2     1      L1×L2
///   3  3,2,1   1      L1     L1×L2
///   4  1,3,2   L2×L3  1      L2
///   5  2,3,1   1      L1×L3  L1
///
/// The underlying type is fixed: other values are valid too; an array stores
/// them, keeps its deltas and rearranges nothing for them.
enum DataStorageOrder3d : int {
    DATA_STORAGE_ORDER_3D_123 = 0,
    DATA_STORAGE_ORDER_3D_213 = 1,
    DATA_STORAGE_ORDER_3D_312 = 2,
    DATA_STORAGE_ORDER_3D_321 = 3,
    DATA_STORAGE_ORDER_3D_132 = 4,
    DATA_STORAGE_ORDER_3D_231 = 5
};

namespace qvl_cppUtil {

/// A three-dimensional data array: axis lengths L1 × L2 × L3, a storage order
/// and the stride (delta) of each axis; element (i, j, k) is element
/// i × axisDelta(AXIS1) + j × axisDelta(AXIS2) + k × axisDelta(AXIS3) of the
/// buffer's storage.
///
/// A copy shares the buffer and copies lengths, order and deltas (see
/// AbstractDataArray for copy-on-write). The lengths must describe at most
/// 2^32 - 1 elements and every product of two of them must stay below 2^32
/// (the deltas are such products); a given buffer must hold at least
/// L1 × L2 × L3 elements. Otherwise the operation throws BadArgumentsException
/// and changes nothing.
class QVL_API DataArray3d : public AbstractDataArray {
public:
    /// L1 × L2 × L3, storage order 0, a new heap buffer of L1 × L2 × L3
    /// elements of `type` (at least one element).
    DataArray3d(unsigned int length1, unsigned int length2, unsigned int length3, DataType type);
    /// L1 × L2 × L3 in `order` over `buffer` (takes a reference); the type is
    /// not used, and an order outside the enumeration is stored with the
    /// deltas of order 0. Throws BadArgumentsException: "A data array needs a memory
    /// buffer." for a null buffer, "The axis lengths of a data array describe
    /// more elements than a memory buffer can hold." for lengths beyond the
    /// limits above, "The memory buffer holds fewer elements than the data
    /// array's axis lengths require." for a buffer that is too small. On
    /// failure the reference taken is dropped again, so a buffer that nobody
    /// else held is deleted.
    DataArray3d(unsigned int length1, unsigned int length2, unsigned int length3, DataType type,
                DataStorageOrder3d order, DataArrayMemoryBuffer *buffer);
    /// The same.
    DataArray3d(unsigned int length1, unsigned int length2, unsigned int length3, DataStorageOrder3d order,
                DataArrayMemoryBuffer *buffer);
    /// Shares the buffer, copies lengths, order and deltas; copy-on-write on.
    DataArray3d(const DataArray3d &other);
    ~DataArray3d() override;

    /// Shares the other's buffer and copies its shape; this array's
    /// copy-on-write flag stays.
    DataArray3d &operator=(const DataArray3d &other);
    /// Equal lengths, deltas and order, and the same buffer or equal buffers.
    bool operator==(const DataArray3d &other) const;

    /// L1 × L2 × L3 (this array's lengths, not the buffer's count).
    unsigned int size() const override;
    unsigned int numAxis1() const;
    unsigned int numAxis2() const;
    unsigned int numAxis3() const;
    /// The stride of `axis` (AXIS1, AXIS2 or AXIS3) in elements; 0 for
    /// another axis.
    unsigned int axisDelta(unsigned int axis) const;

    DataStorageOrder3d getDataStorageOrder() const;
    /// Nothing for the current order. With `rearrange` the elements move so
    /// that every element (i, j, k) keeps its value (the buffer is made
    /// private first under copy-on-write; the move goes through a temporary
    /// copy of the bytes, so pointers into the storage stay valid); then the order
    /// changes and the deltas are recomputed.
    /// Without `rearrange` only the labelling changes. An order outside the
    /// enumeration is stored, keeps the deltas and rearranges nothing.
    /// Rearranging throws BadArgumentsException "The memory buffer holds
    /// fewer elements than the data array's axis lengths require." when
    /// another sharer has shrunk the buffer below L1 × L2 × L3.
    void setDataStorageOrder(DataStorageOrder3d order, bool rearrange);

    /// Gives the array lengths L1 × L2 × L3; the elements are not kept.
    /// Nothing when all three lengths are unchanged. A shared buffer
    /// (copy-on-write on) is replaced by a new heap buffer of the current
    /// type, whatever the kind of the old one; otherwise the buffer is resized
    /// in place. The deltas are recomputed for the current order; under an
    /// order outside the enumeration they become those of order 0, so every
    /// element lies within the buffer.
    void resize(unsigned int length1, unsigned int length2, unsigned int length3);
    /// Nothing for the current type; otherwise as DataArray1d::setDataType.
    /// Lengths, order and deltas do not change.
    virtual void setDataType(DataType type);
    /// Nothing when the type, the three lengths and the buffer's count are
    /// unchanged. Otherwise a shared buffer (copy-on-write on) is replaced by
    /// a spawned one of the new type and L1 × L2 × L3 elements, or the
    /// buffer's own setDataTypeAndSize is called; then the lengths change and
    /// the deltas are recomputed as for resize.
    virtual void setDataTypeAndSize(DataType type, unsigned int length1, unsigned int length2, unsigned int length3);

protected:
    /// Sets the deltas from the order and the lengths; an order outside the
    /// enumeration leaves them unchanged.
    void recalcAxisDeltas();
    /// The storage position of element (i, j, k).
    std::size_t elementPosition(unsigned int i, unsigned int j, unsigned int k) const
    {
        return static_cast<std::size_t>(i) * _axisDelta[AXIS1] + static_cast<std::size_t>(j) * _axisDelta[AXIS2] +
               static_cast<std::size_t>(k) * _axisDelta[AXIS3];
    }

private:
    unsigned int _axisCount[3];
    DataStorageOrder3d _storageOrder;
    unsigned int _axisDelta[3];
};

} // namespace qvl_cppUtil

/// A three-dimensional array of T (signed char, unsigned char, short, int,
/// float or double) with typed element access.
///
/// A view is only ever made over a buffer of T's data type; copies and
/// assignments share the other array's buffer and copy its shape. Reading
/// never copies; writing (the non-const accessors) first makes a shared
/// buffer private under copy-on-write. A reference or pointer obtained from a
/// view stays valid until the array's buffer is next replaced or changed.
/// Indexes are not checked.
template <class T>
class QVL_API qvl_cppUtil_DataArray3dTypeOf : public qvl_cppUtil::DataArray3d {
    static_assert(qvl_cppUtil::isDataArrayElementType<T>,
                  "a typed data array holds signed char, unsigned char, short, int, float or double");

public:
    /// L1 × L2 × L3 of T's type, storage order 0, over a new heap buffer.
    qvl_cppUtil_DataArray3dTypeOf(unsigned int length1, unsigned int length2, unsigned int length3);
    /// Shares the other array's buffer and copies its shape. When its data
    /// type is not T's the view is not made: throws BadArgumentsException
    /// "Unable to narrow an DataArray3d - template type incorrect" (the
    /// reference taken is dropped).
    qvl_cppUtil_DataArray3dTypeOf(const qvl_cppUtil::DataArray3d &other);

    /// Element (i, j, k), read without copying.
    T get(unsigned int i, unsigned int j, unsigned int k) const { return typedStorage()[elementPosition(i, j, k)]; }
    /// Writes element (i, j, k).
    void set(unsigned int i, unsigned int j, unsigned int k, T value)
    {
        typedStorage()[elementPosition(i, j, k)] = value;
    }
    const T &operator()(unsigned int i, unsigned int j, unsigned int k) const
    {
        return typedStorage()[elementPosition(i, j, k)];
    }
    T &operator()(unsigned int i, unsigned int j, unsigned int k) { return typedStorage()[elementPosition(i, j, k)]; }
    /// The elements in storage order, for reading.
    const T *typedStorage() const { return static_cast<const T *>(rawStorage()); }
    /// The elements in storage order, for writing.
    T *typedStorage() { return static_cast<T *>(rawStorage()); }
};

extern template class qvl_cppUtil_DataArray3dTypeOf<signed char>;
extern template class qvl_cppUtil_DataArray3dTypeOf<unsigned char>;
extern template class qvl_cppUtil_DataArray3dTypeOf<short>;
extern template class qvl_cppUtil_DataArray3dTypeOf<int>;
extern template class qvl_cppUtil_DataArray3dTypeOf<float>;
extern template class qvl_cppUtil_DataArray3dTypeOf<double>;

#endif
