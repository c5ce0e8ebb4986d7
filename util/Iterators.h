// Reading the iterators that servers hand out for the rest of a long list.
#ifndef QVL_UTIL_ITERATORS_H
#define QVL_UTIL_ITERATORS_H

#include "foundation/DirectCall.h"

namespace qvl_util {

/// Reads `iterator` to its end and gives it back to the server: calls
/// `readBatch(iterator)` (which asks for one batch, keeps what came and
/// returns whether more may follow) until it returns false, then destroys
/// the iterator. Nothing the server holds is left unread or undestroyed.
/// When reading fails, that failure is what leaves, and the destroy goes one
/// way, without waiting for an answer: a server that stopped answering (a
/// call that timed out, a connection that failed) costs no second time-out,
/// and what the destroy meets is not the caller's concern.
template <class Iterator, class ReadBatch>
void drainIterator(Iterator iterator, ReadBatch readBatch)
{
    try {
        while (readBatch(iterator)) {
        }
    } catch (...) {
        qvl_direct::sendOneWay(iterator, "destroy");
        throw;
    }
    iterator->destroy();
}

} // namespace qvl_util

#endif
