// Bulk writes into a qvl_Array the library has just made: conversions from
// IDL sequences and unit conversions fill a new array in one loop instead of
// one locked `set` per element.
#ifndef QVL_FOUNDATION_FRESHARRAY_H
#define QVL_FOUNDATION_FRESHARRAY_H

#include "foundation/BulkMemory.h"

#include <qvl/qvl_Array.h>

#include <cstddef>
#include <type_traits>

namespace qvl_util {

/// An array of `n` default-made elements that nobody else shares yet. The
/// library writes its elements directly, then hands it out as a qvl_Array
/// (a copy shares the representation, so no element is copied).
template <class T>
class FreshArray : public qvl_Array<T> {
public:
    explicit FreshArray(unsigned int n) : qvl_Array<T>(n) {}

    /// The same, but numbers keep whatever their memory held: for a caller
    /// that assigns every element before the array is handed out, so a bulk
    /// copy is the only pass over the memory.
    static FreshArray unset(unsigned int n) { return FreshArray(n, Unset()); }

    /// The same in a block of the bulk-memory store (foundation/BulkMemory.h),
    /// given back to it when the last array that shares the elements goes:
    /// for a bulk result, whose next call then finds its pages in place.
    /// Elements that are plain bytes only.
    static FreshArray kept(unsigned int n)
    {
        static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                      "kept storage holds elements that are plain bytes");
        const std::size_t bytes = std::size_t(n) * sizeof(T);
        if (bytes < qvl_bulk::kSmallestKept)
            return unset(n);
        qvl_bulk::Block block(bytes);
        return FreshArray(n, block);
    }

    /// The elements, writable; valid while this array alone holds them, i.e.
    /// until it is first copied.
    T *elements() { return this->_rep->elements(); }

private:
    struct Unset {};

    FreshArray(unsigned int n, qvl_bulk::Block &block) : qvl_Array<T>(0)
    {
        const std::size_t most = ~0U;
        const std::size_t room = block.capacity() / sizeof(T);
        typename qvl_Array<T>::Rep *fresh = new typename qvl_Array<T>::Rep(
            n, static_cast<T *>(block.bytes()), static_cast<unsigned int>(room < most ? room : most),
            qvl_bulk::giveBack, block.capacity());
        std::size_t adopted = 0;
        (void)block.release(adopted); // the representation gives it back now
        qvl_Array<T>::Rep::release(this->_rep);
        this->_rep = fresh;
    }

    // Storage with a spare element is only default-created (see
    // qvl_ArrayRep); the spare one is never counted.
    FreshArray(unsigned int n, Unset) : qvl_Array<T>(0)
    {
        typename qvl_Array<T>::Rep *fresh = new typename qvl_Array<T>::Rep(n, n == ~0U ? n : n + 1);
        qvl_Array<T>::Rep::release(this->_rep);
        this->_rep = fresh;
    }
};

/// The elements of `values` for reading (no lock, no copy); null for an
/// empty array.
template <class T>
const T *elementsOf(const qvl_Array<T> &values)
{
    return values.size() == 0 ? nullptr : &values.get(0);
}

} // namespace qvl_util

#endif
