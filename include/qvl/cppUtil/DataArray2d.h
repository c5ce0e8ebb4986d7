// qvl_cppUtil::DataArray2d, its storage orders and its typed views
// qvl_cppUtil_DataArray2dTypeOf<T>.
#ifndef QVL_CPPUTIL_DATAARRAY2D_H
#define QVL_CPPUTIL_DATAARRAY2D_H

#include <qvl/Export.h>
#include <qvl/cppUtil/AbstractDataArray.h>

#include <cstddef>

/// Which axis of a two-dimensional array varies fastest in storage. The
/// underlying type is fixed: other values are valid too; an array stores
/// them, keeps its deltas and rearranges nothing for them.
enum DataStorageOrder2d : int {
    /// Axis 1 slowest: deltas (axis-2 length, 1); the values of one axis-1
    /// index lie together.
    DATA_STORAGE_ORDER_2D_12 = 0,
    /// Axis 2 slowest: deltas (1, axis-1 length).
    DATA_STORAGE_ORDER_2D_21 = 1
};

namespace qvl_cppUtil {

/// A two-dimensional data array: axis lengths L1 × L2, a storage order and
/// the stride (delta) of each axis; element (i, j) is element
/// i × axisDelta(AXIS1) + j × axisDelta(AXIS2) of the buffer's storage.
///
/// A copy shares the buffer and copies lengths, order and deltas (see
/// AbstractDataArray for copy-on-write). The lengths must describe at most
/// 2^32 - 1 elements, and a given buffer must hold at least L1 × L2 of them;
/// otherwise the operation throws BadArgumentsException and changes nothing.
class QVL_API DataArray2d : public AbstractDataArray {
public:
    /// 1 × 1, storage order 0, a new heap buffer of one signed-char element.
    DataArray2d();
    /// L1 × L2, storage order 0, a new heap buffer of L1 × L2 elements of
    /// `type` (at least one element).
    DataArray2d(unsigned int length1, unsigned int length2, DataType type);
    /// L1 × L2 in `order` over `buffer` (takes a reference); an order outside
    /// the enumeration is stored with the deltas of order 0. Throws
    /// BadArgumentsException: "A data array needs a memory buffer." for a null
    /// buffer, "The axis lengths of a data array describe more elements than a
    /// memory buffer can hold." when L1 × L2 exceeds 2^32 - 1, "The memory
    /// buffer holds fewer elements than the data array's axis lengths
    /// require." when the buffer holds fewer than L1 × L2 elements. On failure
    /// the reference taken is dropped again, so a buffer that nobody else held
    /// is deleted.
    DataArray2d(unsigned int length1, unsigned int length2, DataStorageOrder2d order, DataArrayMemoryBuffer *buffer);
    /// The same; the type is not used.
    DataArray2d(unsigned int length1, unsigned int length2, DataType type, DataStorageOrder2d order,
                DataArrayMemoryBuffer *buffer);
    /// Shares the buffer, copies lengths, order and deltas; copy-on-write on.
    DataArray2d(const DataArray2d &other);
    ~DataArray2d() override;

    /// Shares the other's buffer and copies its shape; this array's
    /// copy-on-write flag stays.
    DataArray2d &operator=(const DataArray2d &other);
    /// Equal lengths, deltas and order, and the same buffer or equal buffers.
    /// Equal elements in different storage orders are unequal.
    bool operator==(const DataArray2d &other) const;

    /// L1 × L2 (this array's lengths, not the buffer's count).
    unsigned int size() const override;
    unsigned int numAxis1() const;
    unsigned int numAxis2() const;
    /// The stride of `axis` (AXIS1 or AXIS2) in elements; 0 for another axis.
    unsigned int axisDelta(unsigned int axis) const;

    DataStorageOrder2d getDataStorageOrder() const;
    /// Nothing for the current order. Otherwise the order changes and the
    /// deltas are recomputed. With `rearrange` the elements move so that every
    /// element (i, j) keeps its value (the buffer is made private first under
    /// copy-on-write; the move goes through a temporary copy of the bytes, so
    /// pointers into the storage stay valid); without it only the labelling changes.
    /// An order outside the enumeration is stored, keeps the deltas and
    /// rearranges nothing. Rearranging throws BadArgumentsException "The
    /// memory buffer holds fewer elements than the data array's axis lengths
    /// require." when another sharer has shrunk the buffer below L1 × L2.
    void setDataStorageOrder(DataStorageOrder2d order, bool rearrange);

    /// Gives the array lengths L1 × L2; the elements are not kept. Nothing
    /// when both lengths are unchanged. A shared buffer (copy-on-write on) is
    /// replaced by a spawned one of L1 × L2 elements; otherwise the buffer is
    /// resized in place. The deltas are recomputed for the current order;
    /// under an order outside the enumeration they become those of order 0,
    /// so every element lies within the buffer.
    void resize(unsigned int length1, unsigned int length2);
    /// Nothing for the current type; otherwise as DataArray1d::setDataType.
    /// Lengths, order and deltas do not change.
    virtual void setDataType(DataType type);
    /// Nothing when the type, both lengths and the buffer's count (L1 × L2)
    /// are unchanged. Otherwise a shared buffer (copy-on-write on) is replaced
    /// by a spawned one of the new type and L1 × L2 elements, or the buffer's
    /// own setDataTypeAndSize is called; then the lengths change and the
    /// deltas are recomputed as for resize.
    virtual void setDataTypeAndSize(DataType type, unsigned int length1, unsigned int length2);

protected:
    /// Sets the deltas from the order and the lengths; an order outside the
    /// enumeration leaves them unchanged.
    void recalcAxisDeltas();
    /// The storage position of element (i, j).
    std::size_t elementPosition(unsigned int i, unsigned int j) const
    {
        return static_cast<std::size_t>(i) * _axisDelta[AXIS1] + static_cast<std::size_t>(j) * _axisDelta[AXIS2];
    }

private:
    unsigned int _axisCount[2];
    DataStorageOrder2d _storageOrder;
    unsigned int _axisDelta[2];
};

} // namespace qvl_cppUtil

/// A two-dimensional array of T (signed char, unsigned char, short, int,
/// float or double) with typed element access.
///
/// A view is only ever made over a buffer of T's data type; copies and
/// assignments share the other array's buffer and copy its shape. Reading
/// never copies; writing (the non-const accessors) first makes a shared
/// buffer private under copy-on-write. A reference or pointer obtained from a
/// view stays valid until the array's buffer is next replaced or changed.
/// Indexes are not checked.
template <class T>
class QVL_API qvl_cppUtil_DataArray2dTypeOf : public qvl_cppUtil::DataArray2d {
    static_assert(qvl_cppUtil::isDataArrayElementType<T>,
                  "a typed data array holds signed char, unsigned char, short, int, float or double");

public:
    /// 1 × 1 of T's type.
    qvl_cppUtil_DataArray2dTypeOf();
    /// L1 × L2 of T's type, storage order 0, over a new heap buffer.
    qvl_cppUtil_DataArray2dTypeOf(unsigned int length1, unsigned int length2);
    /// Shares the other array's buffer and copies its shape. When its data
    /// type is not T's the view is not made: throws DataArrayException
    /// "Unable to narrow a DataArray2d - datatype incorrect" (the reference
    /// taken is dropped).
    qvl_cppUtil_DataArray2dTypeOf(const qvl_cppUtil::DataArray2d &other);

    /// Element (i, j), read without copying.
    T get(unsigned int i, unsigned int j) const { return typedStorage()[elementPosition(i, j)]; }
    /// Writes element (i, j).
    void set(unsigned int i, unsigned int j, T value) { typedStorage()[elementPosition(i, j)] = value; }
    const T &operator()(unsigned int i, unsigned int j) const { return typedStorage()[elementPosition(i, j)]; }
    T &operator()(unsigned int i, unsigned int j) { return typedStorage()[elementPosition(i, j)]; }
    /// The elements in storage order, for reading.
    const T *typedStorage() const { return static_cast<const T *>(rawStorage()); }
    /// The elements in storage order, for writing.
    T *typedStorage() { return static_cast<T *>(rawStorage()); }
};

extern template class qvl_cppUtil_DataArray2dTypeOf<signed char>;
extern template class qvl_cppUtil_DataArray2dTypeOf<unsigned char>;
extern template class qvl_cppUtil_DataArray2dTypeOf<short>;
extern template class qvl_cppUtil_DataArray2dTypeOf<int>;
extern template class qvl_cppUtil_DataArray2dTypeOf<float>;
extern template class qvl_cppUtil_DataArray2dTypeOf<double>;

#endif
