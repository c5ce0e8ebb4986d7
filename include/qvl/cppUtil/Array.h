// qvl_cppUtil_Array<T>: the foundation's plain growable array, and
// qvl_cppUtil::StringArray, its instance for texts.
#ifndef QVL_CPPUTIL_ARRAY_H
#define QVL_CPPUTIL_ARRAY_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>

/// A plain growable array: an element count and a block of elements
/// allocated with array `new` (held by a `std::unique_ptr<T[]>`).
///
/// Not the copy-on-write `qvl_Array<T>` of the public interface: copies are
/// deep, nothing is shared, nothing is locked (the owner guards a shared
/// array). `T` must be default-constructible and copy-assignable.
///
/// Growth by `size(n)` is exact: a larger `n` allocates a block of exactly
/// `n` elements, copies the current ones into it and frees the old block.
/// Appending is amortised constant time: small arrays, up to
/// `exactBlockLimit` elements, still get a block of exactly the new count on
/// every append (lists of a few names stay as small as they can be); beyond
/// that a new block has room for twice the new count, and later appends fill
/// that room in place. Shrinking only lowers the count: the block and the
/// elements beyond the count stay (they are destroyed with the block, at
/// `size(0)`, the next reallocation, assignment or destruction; an append
/// into a block with room assigns over the next one).
///
/// Every growth builds the new block completely before the old one is freed,
/// so an element or array passed in may live in this array itself
/// (`a.append(a)`, `a.append(a[0])`), and a throwing element copy leaves the
/// array unchanged.
///
/// Not meant for polymorphic use: the destructor is not virtual.
template <typename T>
class qvl_cppUtil_Array {
public:
    /// The largest block that appending keeps at exactly the element count.
    static constexpr unsigned exactBlockLimit = 16;

    /// An empty array with no block.
    qvl_cppUtil_Array() = default;

    /// `n` default elements (no block when `n` is 0).
    explicit qvl_cppUtil_Array(unsigned n) : _count(n), _capacity(n), _block(n ? new T[n]() : nullptr) {}

    /// A new block of the other's count holding a copy of each element.
    qvl_cppUtil_Array(const qvl_cppUtil_Array &other)
        : _count(other._count), _capacity(other._count),
          _block(copyBlock(other._block.get(), other._count, other._count))
    {
    }

    /// Takes the other's block; the other is left empty with no block.
    qvl_cppUtil_Array(qvl_cppUtil_Array &&other) noexcept
        : _count(std::exchange(other._count, 0U)), _capacity(std::exchange(other._capacity, 0U)),
          _block(std::move(other._block))
    {
    }

    /// A new block of the other's count holding a copy of each element; the
    /// old block is freed afterwards (self-assignment keeps the elements).
    qvl_cppUtil_Array &operator=(const qvl_cppUtil_Array &other)
    {
        if (this != &other) {
            std::unique_ptr<T[]> block = copyBlock(other._block.get(), other._count, other._count);
            _block = std::move(block);
            _count = other._count;
            _capacity = other._count;
        }
        return *this;
    }

    /// Takes the other's block; the other is left empty with no block.
    qvl_cppUtil_Array &operator=(qvl_cppUtil_Array &&other) noexcept
    {
        if (this != &other) {
            _block = std::move(other._block);
            _count = std::exchange(other._count, 0U);
            _capacity = std::exchange(other._capacity, 0U);
        }
        return *this;
    }

    /// Destroys the elements and frees the block.
    ~qvl_cppUtil_Array() = default;

    /// The element count.
    unsigned size() const { return _count; }

    /// Sets the element count:
    /// - 0 destroys the elements and frees the block;
    /// - a smaller `n` only lowers the count (block and elements stay);
    /// - a larger `n` allocates a block of exactly `n` elements, copies the
    ///   current ones into it (the rest are default elements) and frees the
    ///   old block.
    void size(unsigned n)
    {
        if (n == 0) {
            _block.reset();
            _count = 0;
            _capacity = 0;
        } else if (n < _count) {
            _count = n;
        } else if (n > _count) {
            std::unique_ptr<T[]> block(new T[n]());
            copyInto(block.get(), _block.get(), _count);
            _block = std::move(block);
            _count = n;
            _capacity = n;
        }
    }

    /// The block (null when there is none). The first size() elements are
    /// the array's; after a shrink the block holds more.
    T *storage() { return _block.get(); }
    const T *storage() const { return _block.get(); }

    /// The element at `i`, WITHOUT bounds check (the internal fast path):
    /// `i` must be below size(). An index at or beyond the block's end is
    /// undefined behaviour.
    T &operator[](unsigned i) { return _block[i]; }
    const T &operator[](unsigned i) const { return _block[i]; }

    /// Grows the count by one and copies `e` to the last place: in place when
    /// the block has room, else into a new block (see the class). `e` may be
    /// an element of this array.
    void append(const T &e)
    {
        const unsigned n = grownCount(1);
        if (roomFor(n)) {
            _block[n - 1] = e;
            _count = n;
            return;
        }
        const unsigned capacity = blockFor(n);
        std::unique_ptr<T[]> block = copyBlock(_block.get(), _count, capacity);
        block[n - 1] = e; // the old block, and so `e`, is still alive
        _block = std::move(block);
        _count = n;
        _capacity = capacity;
    }

    /// Appends a copy of every element of `other` (in place when the block
    /// has room, else with one reallocation). `other` may be this array:
    /// `a.append(a)` doubles it.
    void append(const qvl_cppUtil_Array &other)
    {
        const unsigned m = other._count;
        if (m == 0)
            return;
        const unsigned n = grownCount(m);
        const T *from = other._block.get();
        if (roomFor(n)) {
            // The places written lie beyond the count, so `other` (even this
            // array) keeps its elements while they are read.
            copyInto(_block.get() + _count, from, m);
            _count = n;
            return;
        }
        const unsigned capacity = blockFor(n);
        std::unique_ptr<T[]> block = copyBlock(_block.get(), _count, capacity);
        copyInto(block.get() + _count, from, m); // `from` lives until the swap below
        _block = std::move(block);
        _count = n;
        _capacity = capacity;
    }

private:
    /// A new block of `n` default-initialised elements (null for 0) whose
    /// first `used` are then assigned copies of `from`'s: the rest are
    /// assigned before they count, so numbers are not zeroed first.
    static std::unique_ptr<T[]> copyBlock(const T *from, unsigned used, unsigned n)
    {
        if (n == 0)
            return nullptr;
        std::unique_ptr<T[]> block(new T[n]);
        copyInto(block.get(), from, used < n ? used : n);
        return block;
    }

    static void copyInto(T *to, const T *from, unsigned n)
    {
        for (unsigned i = 0; i < n; ++i)
            to[i] = from[i];
    }

    /// True when the block can take `n` elements in place: appending fills
    /// the room only of blocks beyond the exact limit.
    bool roomFor(unsigned n) const { return _capacity > exactBlockLimit && n <= _capacity; }

    /// The block size for an append that grows the count to `n`.
    static unsigned blockFor(unsigned n)
    {
        if (n <= exactBlockLimit)
            return n;
        const unsigned most = std::numeric_limits<unsigned>::max();
        return n > most / 2 ? most : 2 * n;
    }

    /// The count after adding `m`, checked against the 32-bit count.
    unsigned grownCount(unsigned m) const
    {
        const std::uint64_t n = static_cast<std::uint64_t>(_count) + m;
        if (n > std::numeric_limits<unsigned>::max())
            throw std::length_error("qvl_cppUtil_Array: too many elements");
        return static_cast<unsigned>(n);
    }

    unsigned _count = 0;
    unsigned _capacity = 0; // elements in the block
    std::unique_ptr<T[]> _block;
};

namespace qvl_cppUtil {

/// The plain growable array of texts: lists of file names, lines and key
/// texts returned by the foundation's utility classes. Adds nothing to
/// `qvl_cppUtil_Array<String>` but its constructors.
class QVL_API StringArray : public qvl_cppUtil_Array<String> {
public:
    StringArray() = default;
    /// `n` empty texts.
    explicit StringArray(unsigned n) : qvl_cppUtil_Array<String>(n) {}
    /// A deep copy of a plain array of texts.
    StringArray(const qvl_cppUtil_Array<String> &other) : qvl_cppUtil_Array<String>(other) {}
    /// Takes a plain array's block.
    StringArray(qvl_cppUtil_Array<String> &&other) noexcept : qvl_cppUtil_Array<String>(std::move(other)) {}
    StringArray(const StringArray &) = default;
    StringArray(StringArray &&) noexcept = default;
    StringArray &operator=(const StringArray &) = default;
    StringArray &operator=(StringArray &&) noexcept = default;
    ~StringArray() = default;
};

} // namespace qvl_cppUtil

#endif
