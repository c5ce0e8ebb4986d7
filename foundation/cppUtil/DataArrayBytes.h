// Byte arithmetic shared by the data-array buffers and the data arrays.
#ifndef QVL_FOUNDATION_CPPUTIL_DATAARRAYBYTES_H
#define QVL_FOUNDATION_CPPUTIL_DATAARRAYBYTES_H

#include <qvl/cppUtil/DataType.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace qvl_dataArray {

/// count × element size of `type` in bytes. The product of a 32-bit count and
/// an element size of at most 8 always fits 64 bits; where size_t is narrower
/// a block it cannot address is refused like a failed allocation.
inline std::size_t byteLength(DataType type, std::uint64_t count)
{
    const std::uint64_t bytes = count * dataTypeSize(type);
    if constexpr (sizeof(std::size_t) < sizeof(std::uint64_t)) {
        if (bytes > std::numeric_limits<std::size_t>::max())
            throw std::bad_alloc();
    }
    return static_cast<std::size_t>(bytes);
}

/// Copies `n` bytes, skipping an empty copy, a missing block, and a copy of a
/// block onto itself (a spawned external-pointer buffer describes the very
/// memory it was spawned from; memcpy over one block is undefined).
inline void copyBytes(void *to, const void *from, std::size_t n)
{
    if (n == 0 || to == nullptr || from == nullptr || to == from)
        return;
    std::memcpy(to, from, n);
}

} // namespace qvl_dataArray

#endif
