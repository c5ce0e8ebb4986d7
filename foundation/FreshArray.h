// Bulk writes into a qvl_Array the library has just made: conversions from
// IDL sequences and unit conversions fill a new array in one loop instead of
// one locked `set` per element.
#ifndef QVL_FOUNDATION_FRESHARRAY_H
#define QVL_FOUNDATION_FRESHARRAY_H

#include <qvl/qvl_Array.h>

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

    /// The elements, writable; valid while this array alone holds them, i.e.
    /// until it is first copied.
    T *elements() { return this->_rep->elements(); }

private:
    struct Unset {};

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
