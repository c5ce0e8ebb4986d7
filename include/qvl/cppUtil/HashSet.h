// qvl_cppUtil_HashSet<K>: the foundation's hash set of keys and its
// iterator. The same table as qvl_cppUtil_HashMap<K,V>, without values.
#ifndef QVL_CPPUTIL_HASHSET_H
#define QVL_CPPUTIL_HASHSET_H

#include <qvl/Export.h>
#include <qvl/cppUtil/HashTable.h>

#include <stdexcept>

/// The first prime of the bucket table (5, 11, 23, 53, 97, ... 4294967291)
/// that is not below `n`; `n` itself when it is above the last one. Gives
/// the same results as `qvl_cppUtil_HashMap_sizeQuantum`. Never throws.
QVL_API unsigned int qvl_cppUtil_HashSet_sizeQuantum(unsigned int n);

template <class K>
class qvl_cppUtil_HashSet;
template <class K>
class qvl_cppUtil_HashSetIterator;

/// One key of a `qvl_cppUtil_HashSet<K>` and the link to the next key of
/// its bucket: the first key of a bucket is its head, later keys are linked
/// directly behind it. Made and destroyed only by the set.
template <class K>
class qvl_cppUtil_HashSetElement : public qvl_cppUtil::detail::HashLink<qvl_cppUtil::detail::HashEntry<K>> {
private:
    template <class, class>
    friend class qvl_cppUtil::detail::HashTable;
    typedef qvl_cppUtil::detail::HashLink<qvl_cppUtil::detail::HashEntry<K>> Base;

    template <class... Fields>
    explicit qvl_cppUtil_HashSetElement(unsigned int hash, const Fields &...fields) : Base(hash, fields...)
    {
    }
    ~qvl_cppUtil_HashSetElement() = default;
};

namespace qvl_cppUtil {
namespace detail {

/// The growth rule and wording of the set's table.
struct HashSetTraits {
    static unsigned int sizeQuantum(unsigned int n) { return qvl_cppUtil_HashSet_sizeQuantum(n); }
    static const char *tooMany() { return "qvl_cppUtil_HashSet: too many keys"; }
};

} // namespace detail
} // namespace qvl_cppUtil

/// Walks the keys of a `qvl_cppUtil_HashSet<K>` in the order of the map's
/// iterator: bucket by bucket, within a bucket the head first, then along
/// the chain. Valid only while the set's buckets stay in place (`put` of a
/// new key, `remove`, `clear`, assignment and destruction end it).
template <class K>
class qvl_cppUtil_HashSetIterator {
public:
    /// Moves to the next key and returns true; false when none is left (the
    /// iterator then has no current key, and later calls stay false).
    bool next() { return _cursor.next(); }

    /// The current key. Throws `std::logic_error` when there is none (before
    /// the first `next()` or after the last).
    const K &getKey() const
    {
        const qvl_cppUtil::detail::HashEntry<K> *entry = _cursor.current();
        if (entry == nullptr)
            throw std::logic_error("qvl_cppUtil_HashSetIterator: no current key");
        return entry->key;
    }

private:
    friend class qvl_cppUtil_HashSet<K>;
    typedef qvl_cppUtil::detail::HashCursor<qvl_cppUtil_HashSetElement<K>> Cursor;

    explicit qvl_cppUtil_HashSetIterator(const Cursor &cursor) : _cursor(cursor) {}

    Cursor _cursor;
};

/// A hash set of keys with the table of `qvl_cppUtil_HashMap<K,V>`: prime
/// bucket counts from `qvl_cppUtil_HashSet_sizeQuantum`, growth to the next
/// prime when a new key arrives while the key count has reached the bucket
/// count, and the same iteration order.
///
/// K provides `unsigned int hashCode() const` and `==`, and is default- and
/// copy-constructible and assignable. A plain value class: copies are deep,
/// nothing is locked. A failed allocation (`std::bad_alloc`) leaves the set
/// as it was.
template <class K>
class qvl_cppUtil_HashSet {
public:
    typedef qvl_cppUtil_HashSetElement<K> Element;
    typedef qvl_cppUtil_HashSetIterator<K> Iterator;

    /// An empty set with `qvl_cppUtil_HashSet_sizeQuantum(initialSize)`
    /// buckets: 11 by default, 5 for 0.
    explicit qvl_cppUtil_HashSet(unsigned int initialSize = 10) : _table(qvl_cppUtil_HashSet_sizeQuantum(initialSize))
    {
    }

    /// A deep copy with the other's bucket count and iteration order.
    qvl_cppUtil_HashSet(const qvl_cppUtil_HashSet &other) : _table(other._table) {}

    /// Destroys every key and the bucket array.
    virtual ~qvl_cppUtil_HashSet() = default;

    /// Becomes a deep copy of `other`; assigning a set to itself does
    /// nothing.
    qvl_cppUtil_HashSet &operator=(const qvl_cppUtil_HashSet &other)
    {
        if (this != &other) {
            Table copy(other._table);
            _table.swap(copy);
        }
        return *this;
    }

    /// Adds `key`. A present key is re-assigned from `key` and the result is
    /// true. Otherwise the set first grows when the key count has reached the
    /// bucket count, the key is added and the result is false.
    bool put(const K &key) { return _table.put(key); }

    /// Whether `key` is present.
    bool contains(const K &key) const { return _table.find(key) != nullptr; }

    /// Removes `key`; false when absent. The bucket count stays.
    bool remove(const K &key) { return _table.remove(key); }

    /// Removes every key and returns to the default 11 buckets.
    void clear()
    {
        qvl_cppUtil_HashSet empty;
        _table.swap(empty._table);
    }

    /// The number of keys.
    unsigned int size() const { return _table.size(); }

    /// The number of buckets of the current table.
    unsigned int bucketCount() const { return _table.bucketCount(); }

    /// An iterator positioned before the first key.
    Iterator getIterator() const { return Iterator(_table.cursor()); }

private:
    typedef qvl_cppUtil::detail::HashTable<qvl_cppUtil::detail::HashSetTraits, Element> Table;

    Table _table;
};

#endif
