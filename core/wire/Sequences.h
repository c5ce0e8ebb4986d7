// Library arrays as IDL sequences.
#ifndef QVL_CORE_SEQUENCES_H
#define QVL_CORE_SEQUENCES_H

#include "foundation/FreshArray.h"

#include <qvl/qvl_Array.h>

namespace qvl_idl {

/// An IDL sequence with the array's elements, each through `convert`.
template <class Sequence, class T, class Convert>
Sequence sequenceOf(const qvl_Array<T> &values, Convert convert)
{
    const unsigned n = values.size();
    Sequence sequence(n);
    sequence.length(n);
    const T *elements = qvl_util::elementsOf(values);
    for (unsigned i = 0; i < n; ++i)
        sequence[i] = convert(elements[i]);
    return sequence;
}

} // namespace qvl_idl

#endif
