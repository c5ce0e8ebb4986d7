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
/// Growth is exact: every `append` and every `size(n)` with a larger `n`
/// allocates a block of exactly the new count, copies the current elements
/// into it and frees the old block. Shrinking only lowers the count: the block
/// and the elements beyond the count stay (they are destroyed with the block,
/// at `size(0)`, the next growth, assignment or destruction).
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
    /// An empty array with no block.
    qvl_cppUtil_Array() = default;

    /// `n` default elements (no block when `n` is 0).
    explicit qvl_cppUtil_Array(unsigned n) : _count(n), _block(n ? new T[n]() : nullptr) {}

    /// A new block of the other's count holding a copy of each element.
    qvl_cppUtil_Array(const qvl_cppUtil_Array &other)
        : _count(other._count), _block(copyBlock(other._block.get(), other._count, other._count))
    {
    }

    /// Takes the other's block; the other is left empty with no block.
    qvl_cppUtil_Array(qvl_cppUtil_Array &&other) noexcept
        : _count(std::exchange(other._count, 0U)), _block(std::move(other._block))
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
        }
        return *this;
    }

    /// Takes the other's block; the other is left empty with no block.
    qvl_cppUtil_Array &operator=(qvl_cppUtil_Array &&other) noexcept
    {
        if (this != &other) {
            _block = std::move(other._block);
            _count = std::exchange(other._count, 0U);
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
        } else if (n < _count) {
            _count = n;
        } else if (n > _count) {
            _block = copyBlock(_block.get(), _count, n);
            _count = n;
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

    /// Grows the count by one (a block of exactly the new count) and copies
    /// `e` to the last place. `e` may be an element of this array.
    void append(const T &e)
    {
        const unsigned n = grownCount(1);
        std::unique_ptr<T[]> block = copyBlock(_block.get(), _count, n);
        block[n - 1] = e; // the old block, and so `e`, is still alive
        _block = std::move(block);
        _count = n;
    }

    /// Appends a copy of every element of `other` (one exact reallocation).
    /// `other` may be this array: `a.append(a)` doubles it.
    void append(const qvl_cppUtil_Array &other)
    {
        const unsigned m = other._count;
        if (m == 0)
            return;
        const unsigned n = grownCount(m);
        std::unique_ptr<T[]> block = copyBlock(_block.get(), _count, n);
        const T *from = other._block.get(); // still alive until the swap below
        for (unsigned i = 0; i < m; ++i)
            block[_count + i] = from[i];
        _block = std::move(block);
        _count = n;
    }

private:
    /// A new block of `n` elements (null for 0) whose first `used` are
    /// copies of `from`'s.
    static std::unique_ptr<T[]> copyBlock(const T *from, unsigned used, unsigned n)
    {
        if (n == 0)
            return nullptr;
        std::unique_ptr<T[]> block(new T[n]());
        for (unsigned i = 0; i < used && i < n; ++i)
            block[i] = from[i];
        return block;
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
