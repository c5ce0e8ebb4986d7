#include "foundation/BulkMemory.h"

#include <omniORB4/CORBA.h>
// Used only to hear when an ORB is made and destroyed, whoever does it.
#include <omniORB4/internal/initialiser.h>

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace qvl_bulk {

namespace {

struct Kept {
    void *block;
    std::size_t capacity;
};

std::size_t roundedToHugePages(std::size_t bytes)
{
    if (bytes > SIZE_MAX - kHugePage)
        throw std::bad_alloc();
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

// `capacity` bytes (a multiple of kHugePage) on a huge-page boundary: a
// mapping one huge page larger, its unaligned ends unmapped again.
void *mapHugePages(std::size_t capacity)
{
    const std::size_t mapped = capacity + kHugePage;
    void *at = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(at);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned != start)
        munmap(at, aligned - start);
    const std::uintptr_t end = aligned + capacity;
    if (end != start + mapped)
        munmap(reinterpret_cast<void *>(end), start + mapped - end);
    void *block = reinterpret_cast<void *>(aligned);
#ifdef MADV_HUGEPAGE
    // Advice only: where the system has no huge pages, small ones serve.
    madvise(block, capacity, MADV_HUGEPAGE);
#endif
    return block;
}

void *allocate(std::size_t bytes, std::size_t &capacity)
{
    if (bytes >= kHugePage) {
        capacity = roundedToHugePages(bytes);
        return mapHugePages(capacity);
    }
    void *block = std::malloc(bytes);
    if (block == nullptr)
        throw std::bad_alloc();
    capacity = bytes;
    return block;
}

void release(void *block, std::size_t capacity) noexcept
{
    if (capacity >= kHugePage)
        munmap(block, capacity);
    else
        std::free(block);
}

// The kept blocks, oldest first, at most kMostKept of them. Blocks are kept
// only while an ORB lives: omniORB tells the store when one is made
// (attach, at the end of ORB_init) and destroyed (detach, in destroy), so
// the ORB's shutdown empties the store, and a block given back after it,
// by a result the application still held, is freed at once instead of
// lying kept with no ORB to serve until the next one. Whether an ORB lives
// is read and changed under the store's mutex, so a block given back while
// another thread destroys the ORB is either kept before the store is
// emptied or freed. A fixed table: keeping a block allocates nothing.
class Store final : public omni::omniInitialiser {
public:
    // A kept block of `bytes` to `2 × bytes`, the smallest such; null when
    // none fits.
    void *take(std::size_t bytes, std::size_t &capacity)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        std::size_t best = _count;
        for (std::size_t i = 0; i < _count; ++i) {
            const std::size_t c = _kept[i].capacity;
            if (c >= bytes && c / 2 <= bytes && (best == _count || c < _kept[best].capacity))
                best = i;
        }
        if (best == _count)
            return nullptr;
        const Kept taken = removeAt(best);
        capacity = taken.capacity;
        return taken.block;
    }

    // Keeps `block` while an ORB lives, letting the oldest go while more
    // than the limits would be kept; frees it when none lives. What goes is
    // freed outside the lock.
    void keep(void *block, std::size_t capacity) noexcept
    {
        Kept gone[kMostKept];
        std::size_t goneCount = 0;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_orbLives) {
                while (_count > 0 && (_count == kMostKept || _bytes + capacity > kKeptLimit))
                    gone[goneCount++] = removeAt(0);
                _kept[_count++] = Kept{block, capacity};
                _bytes += capacity;
            } else {
                gone[goneCount++] = Kept{block, capacity};
            }
        }
        for (std::size_t i = 0; i < goneCount; ++i)
            release(gone[i].block, gone[i].capacity);
    }

    std::size_t bytes() noexcept
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _bytes;
    }

    // Frees every kept block.
    void clear() noexcept { emptied(_orbLives); }

    // An ORB was made: blocks given back are kept from now on.
    void attach() override { emptied(true); }

    // The ORB is being destroyed: the kept blocks go, and blocks given back
    // from now on are freed.
    void detach() override { emptied(false); }

private:
    static constexpr std::size_t kMostKept = 64;

    // Frees every kept block and notes whether an ORB lives, in one step.
    // A std::lock_guard never throws here (the mutex is sound), so neither
    // does this.
    void emptied(bool orbLives) noexcept
    {
        Kept gone[kMostKept];
        std::size_t goneCount = 0;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _orbLives = orbLives;
            while (_count > 0)
                gone[goneCount++] = removeAt(0);
        }
        for (std::size_t i = 0; i < goneCount; ++i)
            release(gone[i].block, gone[i].capacity);
    }

    // Takes entry `i` out of the table, the later ones moving up.
    Kept removeAt(std::size_t i)
    {
        const Kept taken = _kept[i];
        for (std::size_t j = i + 1; j < _count; ++j)
            _kept[j - 1] = _kept[j];
        --_count;
        _bytes -= taken.capacity;
        return taken;
    }

    std::mutex _mutex;
    Kept _kept[kMostKept] = {};
    std::size_t _count = 0;
    std::size_t _bytes = 0;
    bool _orbLives = false;
};

Store &store()
{
    // Never destroyed: blocks may come back while static destructors run,
    // and omniORB keeps the store among its initialisers.
    static Store *const theStore = new Store;
    return *theStore;
}

// omniORB's list of initialisers is not guarded: the store joins it while
// the library loads, before any thread of the application can make an ORB.
const bool storeFollowsTheOrb = (omni::omniInitialiser::install(&store()), true);

} // namespace

void *take(std::size_t bytes, std::size_t &capacity)
{
    if (bytes == 0)
        bytes = 1;
    if (bytes >= kSmallestKept) {
        if (void *kept = store().take(bytes, capacity))
            return kept;
    }
    return allocate(bytes, capacity);
}

void giveBack(void *block, std::size_t capacity) noexcept
{
    if (block == nullptr)
        return;
    if (capacity < kSmallestKept || capacity > kKeptLimit) {
        release(block, capacity);
        return;
    }
    store().keep(block, capacity);
}

std::size_t keptBytes() noexcept
{
    return store().bytes();
}

void releaseKept() noexcept
{
    store().clear();
}

} // namespace qvl_bulk
