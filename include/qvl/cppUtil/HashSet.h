// qvl_cppUtil_HashSet<K>: the foundation's hash set of keys and its
// iterator. The same table as qvl_cppUtil_HashMap<K,V>, without values.
#ifndef QVL_CPPUTIL_HASHSET_H
#define QVL_CPPUTIL_HASHSET_H

#include <qvl/Export.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

/// The first prime of the bucket table (5, 11, 23, 53, 97, ... 4294967291)
/// that is not below `n`; `n` itself when it is above the last one. Gives
/// the same results as `qvl_cppUtil_HashMap_sizeQuantum`. Never throws.
QVL_API unsigned int qvl_cppUtil_HashSet_sizeQuantum(unsigned int n);

template <class K>
class qvl_cppUtil_HashSet;
template <class K>
class qvl_cppUtil_HashSetIterator;

/// One link of a bucket chain of `qvl_cppUtil_HashSet<K>`: a bucket head
/// (empty when `next` points to itself) or an element linked behind one.
/// Used only by the set and its iterator.
template <class K>
class qvl_cppUtil_HashSetElement {
public:
    /// An empty bucket head (default key).
    qvl_cppUtil_HashSetElement() : _next(this), _key() {}
    ~qvl_cppUtil_HashSetElement() = default;

    qvl_cppUtil_HashSetElement(const qvl_cppUtil_HashSetElement &) = delete;
    qvl_cppUtil_HashSetElement &operator=(const qvl_cppUtil_HashSetElement &) = delete;

private:
    friend class qvl_cppUtil_HashSet<K>;
    friend class qvl_cppUtil_HashSetIterator<K>;

    qvl_cppUtil_HashSetElement(const K &key, qvl_cppUtil_HashSetElement *next) : _next(next), _key(key) {}

    bool isEmpty() const { return _next == this; }

    /// The element of this bucket that holds `key`, or null.
    qvl_cppUtil_HashSetElement *find(const K &key)
    {
        if (isEmpty())
            return nullptr;
        for (qvl_cppUtil_HashSetElement *e = this; e != nullptr; e = e->_next) {
            if (e->_key == key)
                return e;
        }
        return nullptr;
    }

    /// Inserts a new key: into an empty head, otherwise directly behind the
    /// head.
    void put(const K &key)
    {
        if (isEmpty()) {
            _key = key;
            _next = nullptr;
        } else {
            _next = new qvl_cppUtil_HashSetElement(key, _next);
        }
    }

    /// Removes `key` from this bucket; false when absent.
    bool remove(const K &key)
    {
        if (isEmpty())
            return false;
        if (_key == key) {
            if (_next != nullptr) {
                qvl_cppUtil_HashSetElement *follower = _next;
                _key = follower->_key;
                _next = follower->_next;
                delete follower;
            } else {
                _key = K();
                _next = this;
            }
            return true;
        }
        for (qvl_cppUtil_HashSetElement *prev = this; prev->_next != nullptr; prev = prev->_next) {
            qvl_cppUtil_HashSetElement *e = prev->_next;
            if (e->_key == key) {
                prev->_next = e->_next;
                delete e;
                return true;
            }
        }
        return false;
    }

    /// Makes this empty head a copy of `other` and its chain, in order.
    void copyChain(const qvl_cppUtil_HashSetElement &other)
    {
        if (other.isEmpty())
            return;
        _key = other._key;
        _next = nullptr;
        qvl_cppUtil_HashSetElement *tail = this;
        for (const qvl_cppUtil_HashSetElement *e = other._next; e != nullptr; e = e->_next) {
            tail->_next = new qvl_cppUtil_HashSetElement(e->_key, nullptr);
            tail = tail->_next;
        }
    }

    /// Frees every element behind the head; the head belongs to the array.
    void deleteChain()
    {
        if (isEmpty())
            return;
        qvl_cppUtil_HashSetElement *e = _next;
        while (e != nullptr) {
            qvl_cppUtil_HashSetElement *following = e->_next;
            delete e;
            e = following;
        }
        _next = nullptr;
    }

    qvl_cppUtil_HashSetElement *_next;
    K _key;
};

/// Walks the keys of a `qvl_cppUtil_HashSet<K>` in the order of the map's
/// iterator: bucket by bucket, within a bucket the head first, then along
/// the chain. Valid only while the set's buckets stay in place (`put` of a
/// new key, `remove`, `clear`, assignment and destruction end it).
template <class K>
class qvl_cppUtil_HashSetIterator {
public:
    /// Moves to the next key and returns true; false when none is left (the
    /// iterator then has no current key, and later calls stay false).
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

    /// The current key. Throws `std::logic_error` when there is none (before
    /// the first `next()` or after the last).
    const K &getKey() const
    {
        if (_current == nullptr)
            throw std::logic_error("qvl_cppUtil_HashSetIterator: no current key");
        return _current->_key;
    }

private:
    friend class qvl_cppUtil_HashSet<K>;
    typedef qvl_cppUtil_HashSetElement<K> Element;

    qvl_cppUtil_HashSetIterator(unsigned int bucketCount, const Element *buckets)
        : _bucketCount(bucketCount), _buckets(buckets), _index(0), _current(nullptr)
    {
    }

    unsigned int _bucketCount;
    const Element *_buckets;
    unsigned int _index;
    const Element *_current;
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
    explicit qvl_cppUtil_HashSet(unsigned int initialSize = 10)
        : _entryCount(0), _bucketCount(0), _buckets(nullptr)
    {
        allocate(qvl_cppUtil_HashSet_sizeQuantum(initialSize));
    }

    /// A deep copy with the other's bucket count and iteration order.
    qvl_cppUtil_HashSet(const qvl_cppUtil_HashSet &other)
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

    /// Destroys every key and the bucket array.
    virtual ~qvl_cppUtil_HashSet() { deallocate(); }

    /// Becomes a deep copy of `other`; assigning a set to itself does
    /// nothing.
    qvl_cppUtil_HashSet &operator=(const qvl_cppUtil_HashSet &other)
    {
        if (this != &other) {
            qvl_cppUtil_HashSet copy(other);
            takeTable(copy);
        }
        return *this;
    }

    /// Adds `key`. A present key is re-assigned from `key` and the result is
    /// true. Otherwise the set first grows when the key count has reached the
    /// bucket count, the key is added and the result is false.
    bool put(const K &key)
    {
        Element *found = getElement(key);
        if (found != nullptr) {
            found->_key = key;
            return true;
        }
        if (_entryCount >= _bucketCount) {
            const K keyCopy(key); // `key` may live in this set
            expand(1);
            getBucket(keyCopy.hashCode()).put(keyCopy);
        } else {
            getBucket(key.hashCode()).put(key);
        }
        ++_entryCount;
        return false;
    }

    /// Whether `key` is present.
    bool contains(const K &key) const { return getElement(key) != nullptr; }

    /// Removes `key`; false when absent. The bucket count stays.
    bool remove(const K &key)
    {
        if (!getBucket(key.hashCode()).remove(key))
            return false;
        --_entryCount;
        return true;
    }

    /// Removes every key and returns to the default 11 buckets.
    void clear()
    {
        qvl_cppUtil_HashSet empty;
        takeTable(empty);
    }

    /// The number of keys.
    unsigned int size() const { return _entryCount; }

    /// The number of buckets of the current table.
    unsigned int bucketCount() const { return _bucketCount; }

    /// An iterator positioned before the first key.
    Iterator getIterator() const { return Iterator(_bucketCount, _buckets); }

private:
    void allocate(unsigned int n)
    {
        _buckets = new Element[n];
        _bucketCount = n;
    }

    void deallocate()
    {
        for (unsigned int i = 0; i < _bucketCount; ++i)
            _buckets[i].deleteChain();
        delete[] _buckets;
        _buckets = nullptr;
        _bucketCount = 0;
        _entryCount = 0;
    }

    void takeTable(qvl_cppUtil_HashSet &other)
    {
        std::swap(_entryCount, other._entryCount);
        std::swap(_bucketCount, other._bucketCount);
        std::swap(_buckets, other._buckets);
    }

    /// Rebuilds the table with room for `extra` more keys, copying every key
    /// in iteration order by the insertion rules.
    void expand(unsigned int extra)
    {
        const std::uint64_t wanted = static_cast<std::uint64_t>(_entryCount) + extra;
        if (wanted > std::numeric_limits<unsigned int>::max())
            throw std::length_error("qvl_cppUtil_HashSet: too many keys");
        qvl_cppUtil_HashSet grown(static_cast<unsigned int>(wanted));
        Iterator it = getIterator();
        while (it.next())
            grown.put(it.getKey());
        takeTable(grown);
    }

    Element &getBucket(unsigned int hash) const { return _buckets[hash % _bucketCount]; }

    Element *getElement(const K &key) const { return getBucket(key.hashCode()).find(key); }

    unsigned int _entryCount;
    unsigned int _bucketCount;
    Element *_buckets;
};

#endif
