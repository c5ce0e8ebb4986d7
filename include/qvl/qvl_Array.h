// qvl_Array<T>: the copy-on-write array of the whole public interface.
#ifndef QVL_ARRAY_H
#define QVL_ARRAY_H

#include <qvl/Export.h>
#include <qvl/cppUtil/DataType.h>
#include <qvl/cppUtil/Mutex.h>
#include <qvl/cppUtil/String.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

/// Thrown by value by every failed index or size check of a qvl_Array. It
/// carries no data: its type alone says that an index or a size lay outside
/// the array.
class QVL_API qvl_ArrayOutOfBoundsException {};

/// The shared, reference-counted storage behind qvl_Array handles. Internal:
/// applications only meet it through qvl_Array.
///
/// The storage is created for max(n, 1) value-initialised elements, or more
/// when the array grows by appending. The size may shrink in place
/// (qvl_Array::setSize) and, while one handle alone uses the representation,
/// grow in place into the spare elements by appending. Storage of plain
/// numbers (trivially copyable elements) lives in malloc'd memory, so that an
/// array used by one handle alone grows it with realloc: large blocks move
/// by remapping their pages instead of copying and touching every element.
/// The mutex guards every element store; the reference count is atomic so
/// that the decision to destroy the representation is one step.
///
/// The size is a plain field so that element reads compile to plain loads a
/// loop can keep in registers: it only changes under the handle's mutex, in
/// place for sharers only through setSize, whose readers on other handles the
/// owner of the shared elements guards.
template <class T>
class qvl_ArrayRep {
public:
    explicit qvl_ArrayRep(unsigned int n) : qvl_ArrayRep(n, n) {}

    /// Storage for max(capacity, n, 1) elements, of which the first n count.
    ///
    /// With spare room every element is only default-created, like the
    /// elements of an array `new` without an initialiser: numbers stay unset
    /// (and their memory untouched) until assigned. The caller assigns the
    /// first n before anyone reads them.
    qvl_ArrayRep(unsigned int n, unsigned int capacity)
        : _elements(allocate(storageFor(n, capacity), capacity <= n)), _count(1), _size(n),
          _capacity(storageFor(n, capacity))
    {
    }

    /// Adopts `storage`, room for `capacity` elements of which the first n
    /// count, given back with `giveBack(storage, bytes)` when the
    /// representation goes: for a library that fills its results in memory
    /// it keeps for reuse. Only for elements that need no destructor and are
    /// copied as bytes; the caller assigns the first n before anyone reads
    /// them. Should the representation not be made, the storage stays the
    /// caller's.
    qvl_ArrayRep(unsigned int n, T *storage, unsigned int capacity, void (*giveBack)(void *, std::size_t) noexcept,
                 std::size_t bytes)
        : _elements(storage, FreeStorage{giveBack, bytes}), _count(1), _size(n), _capacity(capacity)
    {
        static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                      "adopted storage holds elements that are plain bytes");
    }

    qvl_ArrayRep(const qvl_ArrayRep &) = delete;
    qvl_ArrayRep &operator=(const qvl_ArrayRep &) = delete;

    /// Assigns `value` to element `i` under this representation's mutex. No
    /// index check: callers have made it.
    void set(unsigned int i, const T &value)
    {
        qvl_cppUtil::MutexLock lock(_mutex);
        _elements[i] = value;
    }
    void set(unsigned int i, T &value)
    {
        qvl_cppUtil::MutexLock lock(_mutex);
        _elements[i] = value;
    }

    /// The storage, writable without a lock: for a derived array that fills
    /// a representation nobody else shares yet.
    T *elements() noexcept { return _elements.get(); }

    /// Gives up one share of `rep`, destroying it when this was the last: the
    /// decrement and the decision are one atomic step.
    static void release(qvl_ArrayRep *rep) noexcept
    {
        if (rep->_count.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete rep;
    }

private:
    template <class>
    friend class qvl_Array;

    /// Elements that are plain bytes: created, copied and destroyed as memory.
    static constexpr bool plainMemory = std::is_trivially_copyable<T>::value &&
                                        std::is_trivially_default_constructible<T>::value &&
                                        std::is_trivially_destructible<T>::value;

    /// How the storage goes: back to whoever lent it (adopted storage), or
    /// the way `allocate` made it.
    struct FreeStorage {
        void (*giveBack)(void *, std::size_t) noexcept = nullptr;
        std::size_t bytes = 0;

        void operator()(T *elements) const noexcept
        {
            if (giveBack != nullptr)
                giveBack(elements, bytes);
            else if constexpr (plainMemory)
                std::free(elements);
            else
                delete[] elements;
        }
    };

    /// Storage for `n` elements, value-initialised (numbers 0) when `zeroed`,
    /// otherwise only default-created.
    static T *allocate(unsigned int n, bool zeroed)
    {
        if constexpr (plainMemory) {
            void *storage = zeroed ? std::calloc(n, sizeof(T)) : std::malloc(std::size_t(n) * sizeof(T));
            if (storage == nullptr)
                throw std::bad_alloc();
            return static_cast<T *>(storage);
        } else {
            return zeroed ? new T[n]() : new T[n];
        }
    }

    /// Moves plain-number storage to room for `capacity` elements, keeping
    /// the first _size; the spare ones stay unset. Throws std::bad_alloc and
    /// keeps the storage as it was when there is no memory.
    void growStorage(unsigned int capacity)
    {
        static_assert(plainMemory, "only plain numbers grow their storage in place");
        const FreeStorage lender = _elements.get_deleter();
        if (lender.giveBack != nullptr) {
            // Adopted storage moves to storage of the array's own.
            T *own = static_cast<T *>(std::malloc(std::size_t(capacity) * sizeof(T)));
            if (own == nullptr)
                throw std::bad_alloc();
            std::memcpy(own, _elements.get(), std::size_t(_size) * sizeof(T));
            T *adopted = _elements.release();
            _elements.get_deleter() = FreeStorage();
            _elements.reset(own);
            lender(adopted);
            _capacity = capacity;
            return;
        }
        void *moved = std::realloc(_elements.get(), std::size_t(capacity) * sizeof(T));
        if (moved == nullptr)
            throw std::bad_alloc();
        (void)_elements.release(); // realloc has freed or kept it
        _elements.reset(static_cast<T *>(moved));
        _capacity = capacity;
    }

    /// Capacity for a representation that grows to `n` by appending.
    static unsigned int roomToGrow(unsigned int n)
    {
        const unsigned int most = ~0U;
        return n > most / 2 ? most : 2 * n;
    }

    static unsigned int storageFor(unsigned int n, unsigned int capacity)
    {
        const unsigned int wanted = capacity > n ? capacity : n;
        return wanted > 0 ? wanted : 1;
    }

    /// True when this handle alone uses the representation and its storage
    /// has room for `n` elements: the size can then grow in place.
    bool growsInPlaceTo(unsigned int n) const { return n <= _capacity && _count.load(std::memory_order_acquire) <= 1; }

    /// True when `value` lives in this representation's storage (and so dies
    /// with it).
    bool holds(const T *value) const
    {
        const T *first = _elements.get();
        return !std::less<const T *>()(value, first) && std::less<const T *>()(value, first + _capacity);
    }

    qvl_cppUtil::Mutex _mutex;
    std::unique_ptr<T[], FreeStorage> _elements;
    std::atomic<unsigned int> _count;
    unsigned int _size;
    unsigned int _capacity; // elements in the storage, live until destruction
};

/// An array of T passed and returned by value.
///
/// Copies and assignments share one representation and copy no element
/// (`count()` tells how many arrays share it). `set`, `addElement`,
/// `removeElement` and `resize` first give this array a representation of its
/// own, so the other copies keep their values; `setSize` is the one change
/// made in place for every array that shares the representation.
///
/// Changing operations lock this handle's mutex, then the representation's;
/// `get`, `operator[]`, `size`, `count`, `operator==` and `operator<` lock
/// nothing. A reference from `get` stays valid until this array next moves to
/// another representation (`addElement`, `removeElement`, `resize`,
/// assignment, a `set` while shared) or is destroyed.
///
/// Every bad index or size throws qvl_ArrayOutOfBoundsException and leaves the
/// array unchanged. A mutex that cannot be locked within its wait makes the
/// locking operations throw qvl_cppUtil::FailedOperationException.
template <class T>
class qvl_Array {
public:
    enum qvl_ReallocationMode {
        QVL_REALLOC_RESIZE = 0,
        QVL_REALLOC_DETACH = 1,
        QVL_REALLOC_GROW = 2,
        QVL_REALLOC_REMOVE = 3
    };

    /// An array of `n` default-created elements, empty by default (numbers
    /// start at zero).
    explicit qvl_Array(unsigned int n = 0) : _rep(new Rep(n)) {}

    /// Shares `other`'s elements; no element is copied.
    qvl_Array(const qvl_Array<T> &other) : _rep(other._rep) { _rep->_count.fetch_add(1, std::memory_order_relaxed); }

    ~qvl_Array() { Rep::release(_rep); }

    /// Shares `other`'s elements and gives up this array's former ones.
    qvl_Array<T> &operator=(const qvl_Array<T> &other)
    {
        if (&other != this) {
            Rep *previous = _rep;
            other._rep->_count.fetch_add(1, std::memory_order_relaxed);
            _rep = other._rep;
            Rep::release(previous);
        }
        return *this;
    }

    /// True for the very same array; otherwise equal sizes and every pair of
    /// elements equal (element == other element), in index order.
    bool operator==(const qvl_Array<T> &other) const
    {
        if (&other == this)
            return true;
        const unsigned int n = size();
        if (n != other.size())
            return false;
        const T *mine = _rep->_elements.get();
        const T *theirs = other._rep->_elements.get();
        for (unsigned int i = 0; i < n; ++i)
            if (!(mine[i] == theirs[i]))
                return false;
        return true;
    }

    /// Compares sizes only: true when this array has fewer elements.
    bool operator<(const qvl_Array<T> &other) const { return size() < other.size(); }

    /// Element `i`; throws qvl_ArrayOutOfBoundsException when i >= size().
    const T &get(unsigned int i) const
    {
        const Rep *rep = _rep;
        if (i >= rep->_size)
            throw qvl_ArrayOutOfBoundsException();
        return rep->_elements[i];
    }
    const T &operator[](unsigned int i) const { return get(i); }

    /// The number of elements.
    unsigned int size() const { return _rep->_size; }

    /// The number of arrays that share these elements (1 when none other does).
    unsigned int count() const { return _rep->_count.load(std::memory_order_acquire); }

    /// Assigns `value` to element `i`, first taking a representation of this
    /// array's own when the current one is shared.
    void set(unsigned int i, const T &value)
    {
        if (i >= size())
            throw qvl_ArrayOutOfBoundsException();
        qvl_cppUtil::MutexLock lock(_mutex);
        reallocate(size(), QVL_REALLOC_DETACH, 0);
        _rep->set(i, value);
    }

    /// Appends one element. `value` may be an element of this very array.
    ///
    /// Amortised constant time: an array that shares nothing grows into spare
    /// elements of its representation; otherwise it moves to a new one with
    /// room for about as many elements again. An element assignment that
    /// throws leaves the size as it was.
    void addElement(T &value) { addElement(static_cast<const T &>(value)); }
    void addElement(const T &value)
    {
        qvl_cppUtil::MutexLock lock(_mutex);
        const unsigned int n = _rep->_size;
        const T *from = &value;
        std::optional<T> kept;
        if (!_rep->growsInPlaceTo(n + 1) && _rep->holds(from)) {
            // `value` lives in the storage this array is about to leave.
            kept.emplace();
            *kept = value;
            from = &*kept;
        }
        reallocate(n + 1, QVL_REALLOC_GROW, 0);
        try {
            _rep->set(n, *from);
        } catch (...) {
            _rep->_size = n; // the representation is this array's alone
            throw;
        }
    }

    /// Removes element `i`; the later elements move down, in their order.
    void removeElement(unsigned int i)
    {
        if (i >= size())
            throw qvl_ArrayOutOfBoundsException();
        qvl_cppUtil::MutexLock lock(_mutex);
        reallocate(size() - 1, QVL_REALLOC_REMOVE, i);
    }

    /// Moves to `n` elements, keeping the first min(size(), n); new ones are
    /// default-created.
    void resize(unsigned int n)
    {
        qvl_cppUtil::MutexLock lock(_mutex);
        reallocate(n, QVL_REALLOC_RESIZE, 0);
    }

    /// Shrinks the shared representation in place: every array sharing it
    /// sees the new size. Throws when n > size().
    void setSize(unsigned int n)
    {
        if (n > size())
            throw qvl_ArrayOutOfBoundsException();
        qvl_cppUtil::MutexLock lock(_mutex);
        qvl_cppUtil::MutexLock repLock(_rep->_mutex);
        _rep->_size = n;
    }

    /// Index of the first element equal to `value` (element == value), or -1.
    /// Holds this array's mutex for the whole search.
    long findElement(T &value)
    {
        qvl_cppUtil::MutexLock lock(_mutex);
        const unsigned int n = size();
        for (unsigned int i = 0; i < n; ++i)
            if (_rep->_elements[i] == value)
                return static_cast<long>(i);
        return -1;
    }

    /// The same result; the mutex is held around each comparison only.
    long findElement(const T &value)
    {
        for (unsigned int i = 0; i < size(); ++i) {
            qvl_cppUtil::MutexLock lock(_mutex);
            if (i < size() && _rep->_elements[i] == value)
                return static_cast<long>(i);
        }
        return -1;
    }

protected:
    using Rep = qvl_ArrayRep<T>;

    /// Moves this array to a new representation of `n` elements (see the
    /// modes); the only operation that replaces the representation.
    ///
    /// Growing by appending (QVL_REALLOC_GROW) stays in the representation
    /// when this array alone uses it and it has a spare element, or, for
    /// plain numbers, once realloc has given its storage room for about twice
    /// the elements asked for; otherwise the new representation holds about
    /// twice the elements asked for, so that n appends cost on the order of n
    /// element copies.
    ///
    /// The new representation is built and filled while this array still
    /// holds its share of the old one, and only then is the old share given
    /// up: the old elements cannot be destroyed or changed in place while they
    /// are read, and a failed allocation leaves the array as it was.
    void reallocate(unsigned int n, qvl_ReallocationMode mode, unsigned int index)
    {
        Rep *old = _rep;
        if (mode == QVL_REALLOC_DETACH && old->_count.load(std::memory_order_acquire) <= 1)
            return;
        if (mode == QVL_REALLOC_GROW && old->_size < n && old->growsInPlaceTo(n)) {
            // Nobody else reads this size: the representation is this
            // handle's alone and the handle's mutex is held.
            old->_size = n;
            return;
        }
        if constexpr (Rep::plainMemory) {
            if (mode == QVL_REALLOC_GROW && old->_size < n && old->_count.load(std::memory_order_acquire) <= 1) {
                // The same for a representation this handle alone uses,
                // once its storage has room for about as many again.
                old->growStorage(Rep::roomToGrow(n));
                old->_size = n;
                return;
            }
        }

        std::unique_ptr<Rep> fresh(new Rep(n, mode == QVL_REALLOC_GROW ? Rep::roomToGrow(n) : n));
        T *to = fresh->_elements.get();
        {
            qvl_cppUtil::MutexLock oldLock(old->_mutex);
            const T *from = old->_elements.get();
            const unsigned int oldSize = old->_size;
            if (mode == QVL_REALLOC_REMOVE) {
                unsigned int k = 0;
                for (unsigned int j = 0; j < oldSize && k < n; ++j)
                    if (j != index)
                        to[k++] = from[j];
            } else {
                const unsigned int kept = oldSize < n ? oldSize : n;
                // Assignment element by element; for numbers one block move.
                std::copy(from, from + kept, to);
                // Storage with spare room starts unset: the counted places no
                // old element fills get a value-created one (numbers 0).
                if (std::is_trivially_default_constructible<T>::value && fresh->_capacity > n)
                    std::fill(to + kept, to + n, T());
            }
        }
        _rep = fresh.release();
        Rep::release(old);
    }

    // Derived arrays that copy element by element instead of sharing work on
    // the representation directly.
    qvl_cppUtil::Mutex _mutex;
    Rep *_rep;
};

// The instances the shared library exports; applications link against these
// instead of generating their own. Instances over the library's own element
// types are declared beside those types and defined in the source of the
// type; these here, and the foundation's, in foundation/ArrayInstances.cpp.
extern template class QVL_API qvl_Array<bool>;
extern template class QVL_API qvl_Array<short>;
extern template class QVL_API qvl_Array<unsigned short>;
extern template class QVL_API qvl_Array<int>;
extern template class QVL_API qvl_Array<unsigned int>;
extern template class QVL_API qvl_Array<long>;
extern template class QVL_API qvl_Array<unsigned long>;
extern template class QVL_API qvl_Array<float>;
extern template class QVL_API qvl_Array<double>;
extern template class QVL_API qvl_Array<qvl_Array<float>>;
extern template class QVL_API qvl_Array<DataType>;
extern template class QVL_API qvl_Array<qvl_cppUtil::String>;

#endif
