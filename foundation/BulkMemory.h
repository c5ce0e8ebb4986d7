// The memory of bulk results: samples of grids and volumes, log traces,
// velocities, path points. A result made afresh on every call pays the
// system for every page of it (it clears each page as it is first
// written: more than receiving the bytes costs), because the C heap hands
// large freed blocks back to the system and maps new ones. So the blocks
// of dropped results are kept, process-wide, and the next result of about
// the same size takes one of them: its pages are already in place. Large
// blocks are mapped in whole huge pages and advised to use them, so that a
// fresh one faults in 2 MiB steps where the system grants huge pages; it
// still costs about twice what a kept one does.
//
// What is kept is bounded (kKeptLimit in all; the oldest kept block goes
// first), and kept only while an ORB lives: the ORB's destruction gives
// every kept block back to the system, and a block given back while no ORB
// lives is freed at once. Blocks below kSmallestKept stay the C heap's
// business.
// Internal: not installed, not exported.
#ifndef QVL_FOUNDATION_BULKMEMORY_H
#define QVL_FOUNDATION_BULKMEMORY_H

#include <cstddef>
#include <utility>

namespace qvl_bulk {

/// The most the store keeps at once, in bytes.
constexpr std::size_t kKeptLimit = std::size_t{256} << 20;
/// Blocks from this size on are mapped in whole huge pages of this size.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
/// Smaller blocks are not kept.
constexpr std::size_t kSmallestKept = std::size_t{64} << 10;

/// A block of at least `bytes` (at least one), its capacity in `capacity`:
/// a kept block that is large enough and not twice too large, else a new
/// one. Its contents are whatever they were. Throws std::bad_alloc.
void *take(std::size_t bytes, std::size_t &capacity);

/// Gives back a block that `take` handed out, with the capacity it said:
/// kept for the next result while an ORB lives, else freed. Never throws;
/// null does nothing.
void giveBack(void *block, std::size_t capacity) noexcept;

/// The bytes kept now (for tests and diagnostics).
std::size_t keptBytes() noexcept;

/// Frees every kept block (the ORB's destruction does it too).
void releaseKept() noexcept;

/// One block, given back when the owner goes.
class Block {
public:
    Block() = default;
    explicit Block(std::size_t bytes) { _bytes = take(bytes, _capacity); }
    ~Block() { giveBack(_bytes, _capacity); }
    Block(Block &&other) noexcept
        : _bytes(std::exchange(other._bytes, nullptr)), _capacity(std::exchange(other._capacity, 0))
    {
    }
    Block &operator=(Block &&other) noexcept
    {
        Block gone(std::move(*this));
        _bytes = std::exchange(other._bytes, nullptr);
        _capacity = std::exchange(other._capacity, 0);
        return *this;
    }
    Block(const Block &) = delete;
    Block &operator=(const Block &) = delete;

    void *bytes() const { return _bytes; }
    std::size_t capacity() const { return _capacity; }
    /// The block, for an owner that gives it back itself.
    void *release(std::size_t &capacity)
    {
        capacity = std::exchange(_capacity, 0);
        return std::exchange(_bytes, nullptr);
    }

private:
    void *_bytes = nullptr;
    std::size_t _capacity = 0;
};

} // namespace qvl_bulk

#endif
