// qvl_cppUtil_HashMap<K,V>: the foundation's keyed hash map, its iterator,
// the prime bucket table behind it, and qvl_cppUtil::IntegerHashKey.
#ifndef QVL_CPPUTIL_HASHMAP_H
#define QVL_CPPUTIL_HASHMAP_H

#include <qvl/Export.h>
#include <qvl/cppUtil/HashTable.h>

#include <stdexcept>

/// The first prime of the bucket table (5, 11, 23, 53, 97, ... 4294967291)
/// that is not below `n`; `n` itself when it is above the last one. Never
/// throws.
QVL_API unsigned int qvl_cppUtil_HashMap_sizeQuantum(unsigned int n);

template <class K, class V>
class qvl_cppUtil_HashMap;
template <class K, class V>
class qvl_cppUtil_HashMapIterator;

/// One entry of a `qvl_cppUtil_HashMap<K,V>`: a key, its value and the link
/// to the next entry of its bucket. Made and destroyed only by the map.
///
/// The first entry of a bucket is its head; later entries of the bucket are
/// linked directly behind the head (see `qvl_cppUtil_HashMapIterator` for
/// the order that gives).
template <class K, class V>
class qvl_cppUtil_HashMapElement : public qvl_cppUtil::detail::HashLink<qvl_cppUtil::detail::HashEntry<K, V>> {
private:
    template <class, class>
    friend class qvl_cppUtil::detail::HashTable;
    typedef qvl_cppUtil::detail::HashLink<qvl_cppUtil::detail::HashEntry<K, V>> Base;

    template <class... Fields>
    explicit qvl_cppUtil_HashMapElement(unsigned int hash, const Fields &...fields) : Base(hash, fields...)
    {
    }
    ~qvl_cppUtil_HashMapElement() = default;
};

namespace qvl_cppUtil {
namespace detail {

/// The growth rule and wording of the map's table.
struct HashMapTraits {
    static unsigned int sizeQuantum(unsigned int n) { return qvl_cppUtil_HashMap_sizeQuantum(n); }
    static const char *tooMany() { return "qvl_cppUtil_HashMap: too many entries"; }
};

} // namespace detail
} // namespace qvl_cppUtil

/// Walks the entries of a `qvl_cppUtil_HashMap<K,V>`: bucket by bucket in
/// ascending bucket index, within a bucket the head first and then along the
/// chain (so a bucket delivers A, C, B for keys added A, B, C).
///
/// The iterator points into the map's storage: it stays valid only while the
/// map's buckets stay in place. `put` of a new key, `put` of a whole map,
/// `remove`, `clear`, assignment and destruction of the map end its validity.
/// Copies are independent positions over the same storage.
template <class K, class V>
class qvl_cppUtil_HashMapIterator {
public:
    /// Moves to the next entry and returns true; false when no entry is left
    /// (the iterator then has no current entry, and later calls stay false).
    bool next() { return _cursor.next(); }

    /// The key of the current entry. Throws `std::logic_error` when there is
    /// none (before the first `next()` or after the last).
    const K &getKey() const { return current().key; }
    /// The value of the current entry. Throws `std::logic_error` when there
    /// is none.
    const V &getValue() const { return current().value; }

private:
    friend class qvl_cppUtil_HashMap<K, V>;
    typedef qvl_cppUtil::detail::HashCursor<qvl_cppUtil_HashMapElement<K, V>> Cursor;

    explicit qvl_cppUtil_HashMapIterator(const Cursor &cursor) : _cursor(cursor) {}

    const qvl_cppUtil::detail::HashEntry<K, V> &current() const
    {
        const qvl_cppUtil::detail::HashEntry<K, V> *entry = _cursor.current();
        if (entry == nullptr)
            throw std::logic_error("qvl_cppUtil_HashMapIterator: no current entry");
        return *entry;
    }

    Cursor _cursor;
};

/// A hash map from keys to values by separate chaining: a prime number of
/// buckets (`qvl_cppUtil_HashMap_sizeQuantum`). An empty bucket is a null
/// pointer; each entry is allocated once, keeps the hash of its key (compared
/// before the keys themselves) and is relinked, never copied, when the table
/// grows.
///
/// K provides `unsigned int hashCode() const` and `==`, and is default- and
/// copy-constructible and assignable (`qvl_cppUtil::String` is the usual
/// key). V is default- and copy-constructible and assignable; values are
/// stored by copy, and a pointer value is stored as the pointer (the map
/// never frees what it points to).
///
/// The table grows to the next prime of the bucket table when a new key
/// arrives while the entry count has reached the bucket count (11 buckets
/// grow to 23 at the 12th key). Iteration order, which copies keep, is part
/// of the contract: see `qvl_cppUtil_HashMapIterator`.
///
/// A plain value class: copies are deep (each holds its own keys and
/// values), nothing is locked. A failed allocation (`std::bad_alloc`) leaves
/// the map as it was, except inside a throwing K or V assignment.
template <class K, class V>
class qvl_cppUtil_HashMap {
public:
    typedef qvl_cppUtil_HashMapElement<K, V> Element;
    typedef qvl_cppUtil_HashMapIterator<K, V> Iterator;

    /// An empty map with `qvl_cppUtil_HashMap_sizeQuantum(initialSize)`
    /// buckets: 11 by default, 5 for 0.
    explicit qvl_cppUtil_HashMap(unsigned int initialSize = 10) : _table(qvl_cppUtil_HashMap_sizeQuantum(initialSize))
    {
    }

    /// A deep copy with the other's bucket count, chain order and so
    /// iteration order.
    qvl_cppUtil_HashMap(const qvl_cppUtil_HashMap &other) : _table(other._table) {}

    /// Destroys every entry and the bucket array.
    virtual ~qvl_cppUtil_HashMap() = default;

    /// Becomes a deep copy of `other` (as the copy constructor); assigning a
    /// map to itself does nothing.
    qvl_cppUtil_HashMap &operator=(const qvl_cppUtil_HashMap &other)
    {
        if (this != &other) {
            Table copy(other._table);
            _table.swap(copy);
        }
        return *this;
    }

    /// Stores `value` under `key`. A present key gets the new value by
    /// assignment and the result is true (size and table unchanged).
    /// Otherwise the table first grows when the entry count has reached the
    /// bucket count, the entry is added and the result is false.
    bool put(const K &key, const V &value) { return _table.put(key, value); }

    /// Adds every entry of `other`, replacing the values of keys present in
    /// both. The table is rebuilt first, with the size quantum of both entry
    /// counts added as its bucket count, even when no key is new. A map may
    /// be put into itself.
    void put(const qvl_cppUtil_HashMap &other)
    {
        _table.grow(other.size());
        // Read `other` only now: when it is this map, its table was just
        // rebuilt.
        Iterator it = other.getIterator();
        while (it.next())
            put(it.getKey(), it.getValue());
    }

    /// Whether `key` is present.
    bool contains(const K &key) const { return _table.find(key) != nullptr; }

    /// Assigns the value of `key` to `value` and returns true; false, with
    /// `value` untouched, when the key is absent.
    bool get(const K &key, V &value) const
    {
        const qvl_cppUtil::detail::HashEntry<K, V> *found = _table.find(key);
        if (found == nullptr)
            return false;
        value = found->value;
        return true;
    }

    /// Removes `key` and its value; false when absent. The bucket count stays.
    bool remove(const K &key) { return _table.remove(key); }

    /// Removes every entry and returns to the default 11 buckets.
    void clear()
    {
        qvl_cppUtil_HashMap empty;
        _table.swap(empty._table);
    }

    /// The number of entries.
    unsigned int size() const { return _table.size(); }

    /// The number of buckets of the current table.
    unsigned int bucketCount() const { return _table.bucketCount(); }

    /// An iterator positioned before the first entry.
    Iterator getIterator() const { return Iterator(_table.cursor()); }

private:
    typedef qvl_cppUtil::detail::HashTable<qvl_cppUtil::detail::HashMapTraits, Element> Table;

    Table _table;
};

namespace qvl_cppUtil {

/// An unsigned integer usable as a hash-map key: its hash code is its value.
class QVL_API IntegerHashKey {
public:
    /// The key with `value` (0 by default).
    IntegerHashKey(unsigned int value = 0) : _value(value) {}
    IntegerHashKey(const IntegerHashKey &other) = default;
    IntegerHashKey &operator=(const IntegerHashKey &other) = default;
    /// Sets the value; returns the key.
    IntegerHashKey &operator=(unsigned int value)
    {
        _value = value;
        return *this;
    }
    ~IntegerHashKey() = default;

    /// Whether the values are equal.
    bool operator==(const IntegerHashKey &other) const { return _value == other._value; }
    /// The value itself.
    unsigned int hashCode() const { return _value; }
    unsigned int value() const { return _value; }

private:
    unsigned int _value;
};

} // namespace qvl_cppUtil

#endif
