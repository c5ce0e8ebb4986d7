// Bulk access to a freshly made qvl_Array of numbers: conversions fill a
// new array in one tight loop instead of one locked `set` per element.
#ifndef QVL_CORE_UNITARRAYS_H
#define QVL_CORE_UNITARRAYS_H

#include <qvl/qvl_Array.h>

#include <type_traits>

namespace qvl_units {

/// An array of `n` numbers that nobody else shares yet, whose elements the
/// library writes directly before handing the array out.
template <class T>
class FreshArray : public qvl_Array<T> {
    static_assert(std::is_arithmetic<T>::value, "bulk writes are for plain numbers");

public:
    explicit FreshArray(unsigned int n) : qvl_Array<T>(n) {}
    /// The elements, writable (null for an empty array): valid while this
    /// array alone holds them. The storage was never const, only the
    /// public reader's view of it is.
    T *elements() { return this->size() == 0 ? nullptr : const_cast<T *>(&this->get(0)); }
};

/// The elements of `values` for reading (no lock, no copy).
template <class T>
const T *elementsOf(const qvl_Array<T> &values)
{
    return values.size() == 0 ? nullptr : &values.get(0);
}

} // namespace qvl_units

#endif
