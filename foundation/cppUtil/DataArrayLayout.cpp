#include "foundation/cppUtil/DataArrayLayout.h"

#include <qvl/cppUtil/Exception.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <cstring>
#include <limits>

namespace qvl_dataArray {

const char *const kNoBuffer = "A data array needs a memory buffer.";
const char *const kTooManyElements =
    "The axis lengths of a data array describe more elements than a memory buffer can hold.";
const char *const kBufferTooSmall =
    "The memory buffer holds fewer elements than the data array's axis lengths require.";

namespace {

constexpr std::uint64_t kMaxCount = std::numeric_limits<std::uint32_t>::max();

std::uint64_t checkedProduct(std::uint64_t a, std::uint64_t b)
{
    // Both factors are at most 2^32 - 1, so the 64-bit product is exact.
    const std::uint64_t product = a * b;
    if (product > kMaxCount)
        throw qvl_cppUtil::BadArgumentsException(kTooManyElements);
    return product;
}

// The elements move in tiles of kTile × kTile over the two fastest axes of
// the source, so that the strided side of a transposition stays in cache
// while the tile is written; within a tile the source is read along its
// storage. Each element is copied as N bytes of a compile-time size, which
// is one load and one store and needs no alignment of the caller's memory.
constexpr std::size_t kTile = 32;

template <std::size_t N>
void moveSized(const unsigned char *source, unsigned char *target, const ElementMove &m)
{
    const unsigned int outer = m.fromAxes[0], middle = m.fromAxes[1], inner = m.fromAxes[2];
    const std::size_t outerFrom = m.fromDeltas[outer], outerTo = m.toDeltas[outer];
    const std::size_t middleFrom = m.fromDeltas[middle], middleTo = m.toDeltas[middle];
    const std::size_t innerFrom = m.fromDeltas[inner], innerTo = m.toDeltas[inner];
    const std::size_t middleLength = m.lengths[middle], innerLength = m.lengths[inner];
    for (std::size_t a = 0; a < m.lengths[outer]; ++a) {
        for (std::size_t b0 = 0; b0 < middleLength; b0 += kTile) {
            const std::size_t bEnd = std::min(middleLength, b0 + kTile);
            for (std::size_t c0 = 0; c0 < innerLength; c0 += kTile) {
                const std::size_t cEnd = std::min(innerLength, c0 + kTile);
                for (std::size_t b = b0; b < bEnd; ++b) {
                    const unsigned char *from = source + (a * outerFrom + b * middleFrom + c0 * innerFrom) * N;
                    unsigned char *to = target + (a * outerTo + b * middleTo + c0 * innerTo) * N;
                    for (std::size_t c = c0; c < cEnd; ++c) {
                        std::memcpy(to, from, N);
                        from += innerFrom * N;
                        to += innerTo * N;
                    }
                }
            }
        }
    }
}

} // namespace

unsigned int checkedElementCount(unsigned int length1, unsigned int length2)
{
    return static_cast<unsigned int>(checkedProduct(length1, length2));
}

unsigned int checkedElementCount(unsigned int length1, unsigned int length2, unsigned int length3)
{
    checkedProduct(length1, length3);
    checkedProduct(length2, length3);
    return static_cast<unsigned int>(checkedProduct(checkedProduct(length1, length2), length3));
}

bool axesSlowestFirst(unsigned int rank, int order, unsigned int axes[3])
{
    static const unsigned int orders2d[2][3] = {{2, 0, 1}, {2, 1, 0}};
    static const unsigned int orders3d[6][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}, {0, 2, 1}, {1, 2, 0}};
    const int count = rank == 2 ? 2 : 6;
    if (order < 0 || order >= count)
        return false;
    const unsigned int *chosen = rank == 2 ? orders2d[order] : orders3d[order];
    for (int i = 0; i < 3; ++i)
        axes[i] = chosen[i];
    return true;
}

bool deltasOf(unsigned int rank, int order, const unsigned int *lengths, unsigned int *deltas)
{
    unsigned int axes[3];
    if (!axesSlowestFirst(rank, order, axes))
        return false;
    // A rank-2 order nests the unused axis 2, of length 1, outermost.
    const unsigned int all[3] = {lengths[0], lengths[1], rank == 2 ? 1U : lengths[2]};
    // Fastest axis 1, the next the fastest's length, the slowest the product
    // of the other two; the lengths were checked so these products fit.
    unsigned int computed[3];
    computed[axes[2]] = 1;
    computed[axes[1]] = all[axes[2]];
    computed[axes[0]] = all[axes[2]] * all[axes[1]];
    for (unsigned int axis = 0; axis < rank; ++axis)
        deltas[axis] = computed[axis];
    return true;
}

void deltasForNewLengths(unsigned int rank, int order, const unsigned int *lengths, unsigned int *deltas)
{
    if (!deltasOf(rank, order, lengths, deltas))
        deltasOf(rank, 0, lengths, deltas);
}

void moveElements(const void *source, void *target, const ElementMove &move)
{
    const std::size_t count =
        static_cast<std::size_t>(move.lengths[0]) * move.lengths[1] * static_cast<std::size_t>(move.lengths[2]);
    const std::size_t bytes = count * move.elementSize;
    if (bytes == 0 || source == nullptr || target == nullptr)
        return;
    std::unique_ptr<unsigned char[]> aside;
    if (source == target) {
        // Not value-initialised: every byte is overwritten by the copy.
        aside.reset(new unsigned char[bytes]);
        std::memcpy(aside.get(), source, bytes);
        source = aside.get();
    }
    const auto *from = static_cast<const unsigned char *>(source);
    auto *to = static_cast<unsigned char *>(target);
    switch (move.elementSize) {
    case 1:
        moveSized<1>(from, to, move);
        break;
    case 2:
        moveSized<2>(from, to, move);
        break;
    case 4:
        moveSized<4>(from, to, move);
        break;
    case 8:
        moveSized<8>(from, to, move);
        break;
    default:
        break;
    }
}

} // namespace qvl_dataArray
