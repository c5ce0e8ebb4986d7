// Shapes of the data arrays: checked element counts, deltas of the storage
// orders, and the element moves that rearrange an array into another order.
#ifndef QVL_FOUNDATION_CPPUTIL_DATAARRAYLAYOUT_H
#define QVL_FOUNDATION_CPPUTIL_DATAARRAYLAYOUT_H

#include <cstddef>

namespace qvl_dataArray {

extern const char *const kNoBuffer;
extern const char *const kTooManyElements;
extern const char *const kBufferTooSmall;

/// L1 × L2; throws BadArgumentsException kTooManyElements beyond 2^32 - 1.
unsigned int checkedElementCount(unsigned int length1, unsigned int length2);
/// L1 × L2 × L3; throws BadArgumentsException kTooManyElements when it, or
/// any product of two lengths (a delta), exceeds 2^32 - 1.
unsigned int checkedElementCount(unsigned int length1, unsigned int length2, unsigned int length3);

/// The axes of a storage order from slowest to fastest. `rank` 2 orders
/// name axes 0 and 1 and put the unused axis 2 first; false for an order
/// outside the enumeration.
bool axesSlowestFirst(unsigned int rank, int order, unsigned int axes[3]);

/// The deltas of an order over the given lengths, `rank` values each (axes
/// 0 to rank - 1); false, leaving `deltas` alone, for an order outside the
/// enumeration. The lengths must have passed checkedElementCount.
bool deltasOf(unsigned int rank, int order, const unsigned int *lengths, unsigned int *deltas);

/// The deltas after the lengths changed: those of `order`, or of order 0
/// for an order outside the enumeration, whose kept deltas describe the old
/// lengths and could reach past the new buffer's end.
void deltasForNewLengths(unsigned int rank, int order, const unsigned int *lengths, unsigned int *deltas);

/// One rearrangement: every element (i, j, k) within `lengths` moves from
/// its position under `fromDeltas` to its position under `toDeltas`. The
/// source is read in the nesting `fromAxes` (slowest first), so reads run
/// along its storage.
struct ElementMove {
    unsigned int elementSize;
    unsigned int lengths[3];
    unsigned int fromDeltas[3];
    unsigned int toDeltas[3];
    unsigned int fromAxes[3];
};

/// Performs `move` from `source` to `target`, both holding at least
/// L1 × L2 × L3 elements. When both are the same memory (an external-pointer
/// buffer, whose private copy describes the same memory) the source is first
/// copied aside, so every element reaches its new place.
void moveElements(const void *source, void *target, const ElementMove &move);

} // namespace qvl_dataArray

#endif
