// Reading the iterators that servers hand out for the rest of a long list.
#ifndef QVL_UTIL_ITERATORS_H
#define QVL_UTIL_ITERATORS_H

namespace qvl_util {

/// Reads `iterator` to its end and gives it back to the server: calls
/// `readBatch(iterator)` (which asks for one batch, keeps what came and
/// returns whether more may follow) until it returns false, then destroys
/// the iterator, also when reading fails (that failure is what leaves; a
/// failed destroy after it is dropped). Nothing the server holds is left
/// unread or undestroyed.
template <class Iterator, class ReadBatch>
void drainIterator(Iterator iterator, ReadBatch readBatch)
{
    try {
        while (readBatch(iterator)) {
        }
    } catch (...) {
        try {
            iterator->destroy();
        } catch (...) {
        }
        throw;
    }
    iterator->destroy();
}

} // namespace qvl_util

#endif
