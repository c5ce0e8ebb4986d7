// The table behind qvl_cppUtil_HashMap<K,V> and qvl_cppUtil_HashSet<K>:
// separate chaining over a prime number of buckets, the first entry of each
// bucket stored in the bucket array itself. Both containers are this table
// with a different entry (a key and a value, or a key alone), so their
// growth, iteration order and removal cannot drift apart. Not for use on its
// own: include HashMap.h or HashSet.h.
#ifndef QVL_CPPUTIL_HASHTABLE_H
#define QVL_CPPUTIL_HASHTABLE_H

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace qvl_cppUtil {
namespace detail {

/// What one entry of a table holds: a key and the values that go with it.
/// A map's entry has one value, a set's none.
template <class K, class... V>
struct HashEntry;

/// The entry of a set: the key alone.
template <class K>
struct HashEntry<K> {
    typedef K Key;

    HashEntry() : key() {}
    explicit HashEntry(const K &key_) : key(key_) {}

    /// Takes the fields of a new entry.
    void assign(const K &key_) { key = key_; }
    /// A key that is present again is re-assigned: the set keeps the latest.
    void replace(const K &key_) { key = key_; }
    /// Back to the default key, as an empty bucket head holds it.
    void reset() { key = K(); }
    /// Calls `f` with the fields, in the order the constructor takes them.
    template <class F>
    void visit(F &&f) const
    {
        f(key);
    }

    K key;
};

/// The entry of a map: a key and its value.
template <class K, class V>
struct HashEntry<K, V> {
    typedef K Key;

    HashEntry() : key(), value() {}
    HashEntry(const K &key_, const V &value_) : key(key_), value(value_) {}

    /// Takes the fields of a new entry.
    void assign(const K &key_, const V &value_)
    {
        key = key_;
        value = value_;
    }
    /// A key that is present again keeps its stored key and takes the value.
    void replace(const K &, const V &value_) { value = value_; }
    /// Back to the default key and value, as an empty bucket head holds them.
    void reset()
    {
        key = K();
        value = V();
    }
    /// Calls `f` with the fields, in the order the constructor takes them.
    template <class F>
    void visit(F &&f) const
    {
        f(key, value);
    }

    K key;
    V value;
};

template <class Traits, class Head>
class HashTable;
template <class Head>
class HashCursor;

/// One link of a bucket chain. A bucket head lives in the table's bucket
/// array: it is empty when `next` points to itself, otherwise it holds the
/// first entry of its bucket. Later entries of the bucket are allocated one
/// by one and linked directly behind the head, the last with a null `next`.
template <class E>
class HashLink {
public:
    /// An empty bucket head (default entry).
    HashLink() : _next(this), _entry() {}
    ~HashLink() = default;

    HashLink(const HashLink &) = delete;
    HashLink &operator=(const HashLink &) = delete;

private:
    template <class, class>
    friend class HashTable;
    template <class>
    friend class HashCursor;

    typedef E Entry;
    typedef HashLink Link;
    typedef typename E::Key Key;

    template <class... Fields>
    explicit HashLink(HashLink *next, const Fields &...fields) : _next(next), _entry(fields...)
    {
    }

    bool isEmpty() const { return _next == this; }

    /// The entry of this bucket that holds `key`, or null.
    Entry *find(const Key &key)
    {
        if (isEmpty())
            return nullptr;
        for (HashLink *e = this; e != nullptr; e = e->_next) {
            if (e->_entry.key == key)
                return &e->_entry;
        }
        return nullptr;
    }

    /// Inserts a new entry: into an empty head, otherwise directly behind the
    /// head (so a bucket delivers A, C, B for keys added A, B, C).
    template <class... Fields>
    void put(const Fields &...fields)
    {
        if (isEmpty()) {
            _entry.assign(fields...);
            _next = nullptr; // the head counts as holding an entry only now
        } else {
            _next = new HashLink(_next, fields...);
        }
    }

    /// Removes the entry with `key` from this bucket; false when absent.
    bool remove(const Key &key)
    {
        if (isEmpty())
            return false;
        if (_entry.key == key) {
            if (_next != nullptr) {
                HashLink *follower = _next;
                _entry = follower->_entry;
                _next = follower->_next;
                delete follower;
            } else {
                _entry.reset();
                _next = this;
            }
            return true;
        }
        for (HashLink *prev = this; prev->_next != nullptr; prev = prev->_next) {
            HashLink *e = prev->_next;
            if (e->_entry.key == key) {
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
    void copyChain(const HashLink &other)
    {
        if (other.isEmpty())
            return;
        _entry = other._entry;
        _next = nullptr;
        HashLink *tail = this;
        for (const HashLink *e = other._next; e != nullptr; e = e->_next) {
            tail->_next = new HashLink(nullptr, e->_entry);
            tail = tail->_next;
        }
    }

    /// Frees every link behind the head; the head belongs to the array.
    void deleteChain()
    {
        if (isEmpty())
            return;
        HashLink *e = _next;
        while (e != nullptr) {
            HashLink *following = e->_next;
            delete e;
            e = following;
        }
        _next = nullptr;
    }

    HashLink *_next;
    Entry _entry;
};

/// Walks the entries of a table: bucket by bucket in ascending bucket index,
/// within a bucket the head first and then along the chain. Points into the
/// table's storage, so it stays valid only while the buckets stay in place.
/// Copies are independent positions over the same storage.
template <class Head>
class HashCursor {
public:
    typedef typename Head::Link Link;
    typedef typename Head::Entry Entry;

    HashCursor(unsigned int bucketCount, const Head *buckets)
        : _bucketCount(bucketCount), _buckets(buckets), _index(0), _current(nullptr)
    {
    }

    /// Moves to the next entry and returns true; false when no entry is left
    /// (the cursor then has no current entry, and later calls stay false).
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
            const Link &head = _buckets[_index];
            if (!head.isEmpty()) {
                _current = &head;
                return true;
            }
            ++_index;
        }
        return false;
    }

    /// The current entry, or null before the first `next()` and after the
    /// last.
    const Entry *current() const { return _current != nullptr ? &_current->_entry : nullptr; }

private:
    unsigned int _bucketCount;
    const Head *_buckets;
    unsigned int _index;
    const Link *_current;
};

/// The bucket table of a container whose bucket heads are `Head` (a
/// `HashLink` of the container's entry). `Traits` gives the container's
/// growth rule and wording:
///   static unsigned int sizeQuantum(unsigned int n): the bucket count for n
///       entries;
///   static const char *tooMany(): the message of the std::length_error
///       when the entry count would pass 2^32 - 1.
///
/// A plain value: copies are deep, with the other's bucket count and chain
/// order and so its iteration order. A failed allocation (`std::bad_alloc`)
/// leaves the table as it was, except inside a throwing key or value
/// assignment.
template <class Traits, class Head>
class HashTable {
public:
    typedef typename Head::Link Link;
    typedef typename Head::Entry Entry;
    typedef typename Entry::Key Key;
    typedef HashCursor<Head> Cursor;

    /// `bucketCount` empty buckets.
    explicit HashTable(unsigned int bucketCount) : _entryCount(0), _bucketCount(0), _buckets(nullptr)
    {
        allocate(bucketCount);
    }

    HashTable(const HashTable &other) : _entryCount(0), _bucketCount(0), _buckets(nullptr)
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

    ~HashTable() { deallocate(); }

    HashTable &operator=(const HashTable &) = delete;

    /// Exchanges the whole table with `other`'s.
    void swap(HashTable &other)
    {
        std::swap(_entryCount, other._entryCount);
        std::swap(_bucketCount, other._bucketCount);
        std::swap(_buckets, other._buckets);
    }

    /// The entry that holds `key`, or null.
    Entry *find(const Key &key) const { return bucketOf(key).find(key); }

    /// Stores an entry with `key` and the other `fields`. A present key takes
    /// them by the entry's `replace` and the result is true (size and table
    /// unchanged). Otherwise the table first grows when the entry count has
    /// reached the bucket count, the entry is added and the result is false.
    template <class... Fields>
    bool put(const Key &key, const Fields &...fields)
    {
        Entry *found = find(key);
        if (found != nullptr) {
            found->replace(key, fields...);
            return true;
        }
        if (_entryCount >= _bucketCount) {
            // `key` or the other fields may live in this table; growth
            // destroys the old entries, so insert from copies taken before.
            const Key keyCopy(key);
            const std::tuple<Fields...> fieldCopies(fields...);
            grow(1);
            std::apply([this, &keyCopy](const Fields &...copies) { add(keyCopy, copies...); }, fieldCopies);
        } else {
            add(key, fields...);
        }
        return false;
    }

    /// Removes the entry with `key`; false when absent. The bucket count
    /// stays.
    bool remove(const Key &key)
    {
        if (!bucketOf(key).remove(key))
            return false;
        --_entryCount;
        return true;
    }

    /// Rebuilds the table with room for `extra` more entries: every entry is
    /// copied, in iteration order and by the insertion rules, into a table of
    /// `Traits::sizeQuantum(size() + extra)` buckets.
    void grow(unsigned int extra)
    {
        const std::uint64_t wanted = static_cast<std::uint64_t>(_entryCount) + extra;
        if (wanted > std::numeric_limits<unsigned int>::max())
            throw std::length_error(Traits::tooMany());
        HashTable grown(Traits::sizeQuantum(static_cast<unsigned int>(wanted)));
        // The keys are distinct and the new table has room for them all, so
        // each goes straight into its bucket.
        Cursor it = cursor();
        while (it.next())
            it.current()->visit([&grown](const auto &...fields) { grown.add(fields...); });
        swap(grown);
    }

    /// The number of entries.
    unsigned int size() const { return _entryCount; }

    /// The number of buckets.
    unsigned int bucketCount() const { return _bucketCount; }

    /// A cursor positioned before the first entry.
    Cursor cursor() const { return Cursor(_bucketCount, _buckets); }

private:
    /// `n` empty heads; the table must hold no array.
    void allocate(unsigned int n)
    {
        _buckets = new Head[n];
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

    /// Adds an entry whose key is absent, without growing.
    template <class... Fields>
    void add(const Key &key, const Fields &...fields)
    {
        bucketOf(key).put(key, fields...);
        ++_entryCount;
    }

    Link &bucketOf(const Key &key) const { return _buckets[key.hashCode() % _bucketCount]; }

    unsigned int _entryCount;
    unsigned int _bucketCount;
    Head *_buckets;
};

} // namespace detail
} // namespace qvl_cppUtil

#endif
