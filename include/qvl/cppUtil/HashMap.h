// qvl_cppUtil_HashMap<K,V>: the foundation's keyed hash map, its iterator,
// the prime bucket table behind it, and qvl_cppUtil::IntegerHashKey.
#ifndef QVL_CPPUTIL_HASHMAP_H
#define QVL_CPPUTIL_HASHMAP_H

#include <qvl/Export.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

/// The first prime of the bucket table (5, 11, 23, 53, 97, ... 4294967291)
/// that is not below `n`; `n` itself when it is above the last one. Never
/// throws.
QVL_API unsigned int qvl_cppUtil_HashMap_sizeQuantum(unsigned int n);

template <class K, class V>
class qvl_cppUtil_HashMap;
template <class K, class V>
class qvl_cppUtil_HashMapIterator;

/// One link of a bucket chain of `qvl_cppUtil_HashMap<K,V>`. Used only by
/// the map and its iterator.
///
/// A bucket head lives in the map's bucket array: it is empty when `next`
/// points to itself, otherwise it holds the first entry of its bucket. Later
/// entries of the bucket are allocated one by one and linked directly behind
/// the head, the last with a null `next`.
template <class K, class V>
class qvl_cppUtil_HashMapElement {
public:
    /// An empty bucket head (default key and value).
    qvl_cppUtil_HashMapElement() : _next(this), _key(), _value() {}
    ~qvl_cppUtil_HashMapElement() = default;

    qvl_cppUtil_HashMapElement(const qvl_cppUtil_HashMapElement &) = delete;
    qvl_cppUtil_HashMapElement &operator=(const qvl_cppUtil_HashMapElement &) = delete;

private:
    friend class qvl_cppUtil_HashMap<K, V>;
    friend class qvl_cppUtil_HashMapIterator<K, V>;

    qvl_cppUtil_HashMapElement(const K &key, const V &value, qvl_cppUtil_HashMapElement *next)
        : _next(next), _key(key), _value(value)
    {
    }

    bool isEmpty() const { return _next == this; }

    /// The element of this bucket that holds `key`, or null.
    qvl_cppUtil_HashMapElement *find(const K &key)
    {
        if (isEmpty())
            return nullptr;
        for (qvl_cppUtil_HashMapElement *e = this; e != nullptr; e = e->_next) {
            if (e->_key == key)
                return e;
        }
        return nullptr;
    }

    /// Inserts a new entry: into an empty head, otherwise directly behind the
    /// head (so a bucket delivers A, C, B for keys added A, B, C).
    void put(const K &key, const V &value)
    {
        if (isEmpty()) {
            _key = key;
            _value = value;
            _next = nullptr; // the head counts as holding an entry only now
        } else {
            _next = new qvl_cppUtil_HashMapElement(key, value, _next);
        }
    }

    /// Removes the entry with `key` from this bucket; false when absent.
    bool remove(const K &key)
    {
        if (isEmpty())
            return false;
        if (_key == key) {
            if (_next != nullptr) {
                qvl_cppUtil_HashMapElement *follower = _next;
                _key = follower->_key;
                _value = follower->_value;
                _next = follower->_next;
                delete follower;
            } else {
                _key = K();
                _value = V();
                _next = this;
            }
            return true;
        }
        for (qvl_cppUtil_HashMapElement *prev = this; prev->_next != nullptr; prev = prev->_next) {
            qvl_cppUtil_HashMapElement *e = prev->_next;
            if (e->_key == key) {
                prev->_next = e->_next;
                delete e;
                return true;
            }
        }
        return false;
    }

    /// Makes this empty head a copy of `other` and its chain, in order. When
    /// an allocation fails the chain built so far stays linked (and is freed
    /// by the owner's `deleteChain`).
    void copyChain(const qvl_cppUtil_HashMapElement &other)
    {
        if (other.isEmpty())
            return;
        _key = other._key;
        _value = other._value;
        _next = nullptr;
        qvl_cppUtil_HashMapElement *tail = this;
        for (const qvl_cppUtil_HashMapElement *e = other._next; e != nullptr; e = e->_next) {
            tail->_next = new qvl_cppUtil_HashMapElement(e->_key, e->_value, nullptr);
            tail = tail->_next;
        }
    }

    /// Frees every element behind the head; the head belongs to the array.
    void deleteChain()
    {
        if (isEmpty())
            return;
        qvl_cppUtil_HashMapElement *e = _next;
        while (e != nullptr) {
            qvl_cppUtil_HashMapElement *following = e->_next;
            delete e;
            e = following;
        }
        _next = nullptr;
    }

    qvl_cppUtil_HashMapElement *_next;
    K _key;
    V _value;
};

/// Walks the entries of a `qvl_cppUtil_HashMap<K,V>`: bucket by bucket in
/// ascending bucket index, within a bucket the head first and then along the
/// chain.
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
    bool next()
    {
        if (_current != nullptr) {
            if (_current->_next != nullptr) {
                _current = _current->_next;
                return true;
            }
            ++_index;
            _current = nullptr;
        }
        while (_index < _bucketCount) {
            const Element &head = _buckets[_index];
            if (!head.isEmpty()) {
                _current = &head;
                return true;
            }
            ++_index;
        }
        return false;
    }

    /// The key of the current entry. Throws `std::logic_error` when there is
    /// none (before the first `next()` or after the last).
    const K &getKey() const { return current()._key; }
    /// The value of the current entry. Throws `std::logic_error` when there
    /// is none.
    const V &getValue() const { return current()._value; }

private:
    friend class qvl_cppUtil_HashMap<K, V>;
    typedef qvl_cppUtil_HashMapElement<K, V> Element;

    qvl_cppUtil_HashMapIterator(unsigned int bucketCount, const Element *buckets)
        : _bucketCount(bucketCount), _buckets(buckets), _index(0), _current(nullptr)
    {
    }

    const Element &current() const
    {
        if (_current == nullptr)
            throw std::logic_error("qvl_cppUtil_HashMapIterator: no current entry");
        return *_current;
    }

    unsigned int _bucketCount;
    const Element *_buckets;
    unsigned int _index;
    const Element *_current;
};

/// A hash map from keys to values by separate chaining: a prime number of
/// buckets (`qvl_cppUtil_HashMap_sizeQuantum`), the first entry of each bucket
/// stored in the bucket array itself.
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
    explicit qvl_cppUtil_HashMap(unsigned int initialSize = 10)
        : _entryCount(0), _bucketCount(0), _buckets(nullptr)
    {
        allocate(qvl_cppUtil_HashMap_sizeQuantum(initialSize));
    }

    /// A deep copy with the other's bucket count, chain order and so
    /// iteration order.
    qvl_cppUtil_HashMap(const qvl_cppUtil_HashMap &other)
        : _entryCount(0), _bucketCount(0), _buckets(nullptr)
    {
        allocate(other._bucketCount);
        try {
            for (unsigned int i = 0; i < _bucketCount; ++i)
                _buckets[i].copyChain(other._buckets[i]);
        } catch (...) {
            deallocate();
            throw;
        }
        _entryCount = other._entryCount;
    }

    /// Destroys every entry and the bucket array.
    virtual ~qvl_cppUtil_HashMap() { deallocate(); }

    /// Becomes a deep copy of `other` (as the copy constructor); assigning a
    /// map to itself does nothing.
    qvl_cppUtil_HashMap &operator=(const qvl_cppUtil_HashMap &other)
    {
        if (this != &other) {
            qvl_cppUtil_HashMap copy(other);
            takeTable(copy);
        }
        return *this;
    }

    /// Stores `value` under `key`. A present key gets the new value by
    /// assignment and the result is true (size and table unchanged).
    /// Otherwise the table first grows when the entry count has reached the
    /// bucket count, the entry is added and the result is false.
    bool put(const K &key, const V &value)
    {
        Element *found = getElement(key);
        if (found != nullptr) {
            found->_value = value;
            return true;
        }
        if (_entryCount >= _bucketCount) {
            // `key` or `value` may live in this map; growth destroys the old
            // entries, so insert from copies taken before.
            const K keyCopy(key);
            const V valueCopy(value);
            expand(1);
            getBucket(keyCopy.hashCode()).put(keyCopy, valueCopy);
        } else {
            getBucket(key.hashCode()).put(key, value);
        }
        ++_entryCount;
        return false;
    }

    /// Adds every entry of `other`, replacing the values of keys present in
    /// both. The table is rebuilt first, with the size quantum of both entry
    /// counts added as its bucket count, even when no key is new. A map may
    /// be put into itself.
    void put(const qvl_cppUtil_HashMap &other)
    {
        expand(other._entryCount);
        // Read `other` only now: when it is this map, its table was just
        // rebuilt.
        Iterator it = other.getIterator();
        while (it.next())
            put(it.getKey(), it.getValue());
    }

    /// Whether `key` is present.
    bool contains(const K &key) const { return getElement(key) != nullptr; }

    /// Assigns the value of `key` to `value` and returns true; false, with
    /// `value` untouched, when the key is absent.
    bool get(const K &key, V &value) const
    {
        const Element *found = getElement(key);
        if (found == nullptr)
            return false;
        value = found->_value;
        return true;
    }

    /// Removes `key` and its value; false when absent. The bucket count stays.
    bool remove(const K &key)
    {
        if (!getBucket(key.hashCode()).remove(key))
            return false;
        --_entryCount;
        return true;
    }

    /// Removes every entry and returns to the default 11 buckets.
    void clear()
    {
        qvl_cppUtil_HashMap empty;
        takeTable(empty);
    }

    /// The number of entries.
    unsigned int size() const { return _entryCount; }

    /// The number of buckets of the current table.
    unsigned int bucketCount() const { return _bucketCount; }

    /// An iterator positioned before the first entry.
    Iterator getIterator() const { return Iterator(_bucketCount, _buckets); }

private:
    /// `n` empty heads; the map must hold no array.
    void allocate(unsigned int n)
    {
        _buckets = new Element[n];
        _bucketCount = n;
    }

    /// Frees every chain and the array; everything becomes 0.
    void deallocate()
    {
        for (unsigned int i = 0; i < _bucketCount; ++i)
            _buckets[i].deleteChain();
        delete[] _buckets;
        _buckets = nullptr;
        _bucketCount = 0;
        _entryCount = 0;
    }

    /// Exchanges the whole table with `other`'s.
    void takeTable(qvl_cppUtil_HashMap &other)
    {
        std::swap(_entryCount, other._entryCount);
        std::swap(_bucketCount, other._bucketCount);
        std::swap(_buckets, other._buckets);
    }

    /// Rebuilds the table with room for `extra` more entries: every entry is
    /// copied, in iteration order and by the insertion rules, into a table of
    /// `qvl_cppUtil_HashMap_sizeQuantum(size() + extra)` buckets.
    void expand(unsigned int extra)
    {
        const std::uint64_t wanted = static_cast<std::uint64_t>(_entryCount) + extra;
        if (wanted > std::numeric_limits<unsigned int>::max())
            throw std::length_error("qvl_cppUtil_HashMap: too many entries");
        qvl_cppUtil_HashMap grown(static_cast<unsigned int>(wanted));
        Iterator it = getIterator();
        while (it.next())
            grown.put(it.getKey(), it.getValue());
        takeTable(grown);
    }

    Element &getBucket(unsigned int hash) const { return _buckets[hash % _bucketCount]; }

    Element *getElement(const K &key) const { return getBucket(key.hashCode()).find(key); }

    unsigned int _entryCount;
    unsigned int _bucketCount;
    Element *_buckets;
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
