// The table behind qvl_cppUtil_HashMap<K,V> and qvl_cppUtil_HashSet<K>:
// separate chaining over a prime number of buckets, each entry allocated
// once and relinked, never copied, when the table grows. Both containers
// are this table with a different entry (a key and a value, or a key
// alone), so their growth, iteration order and removal cannot drift apart.
// Not for use on its own: include HashMap.h or HashSet.h.
#ifndef QVL_CPPUTIL_HASHTABLE_H
#define QVL_CPPUTIL_HASHTABLE_H

#include <cstdint>
#include <limits>
#include <stdexcept>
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

    /// A key that is present again is re-assigned: the set keeps the latest.
    void replace(const K &key_) { key = key_; }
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

    /// A key that is present again keeps its stored key and takes the value.
    void replace(const K &, const V &value_) { value = value_; }
    /// Calls `f` with the fields, in the order the constructor takes them.
    template <class F>
    void visit(F &&f) const
    {
        f(key, value);
    }

    K key;
    V value;
};

/// Reduces hash codes modulo a fixed bucket count by two multiplications
/// instead of a division, which would cost more than the rest of a lookup.
/// Exact for every 32-bit hash and every non-zero bucket count.
class BucketIndex {
public:
    explicit BucketIndex(unsigned int count = 1)
        : _count(count), _inverse(std::numeric_limits<std::uint64_t>::max() / count + 1)
    {
    }

    unsigned int operator()(unsigned int hash) const
    {
        __extension__ typedef unsigned __int128 Wide;
        const std::uint64_t fraction = _inverse * hash;
        return static_cast<unsigned int>((static_cast<Wide>(fraction) * _count) >> 64);
    }

private:
    std::uint64_t _count;
    std::uint64_t _inverse;
};

template <class Traits, class Head>
class HashTable;
template <class Head>
class HashCursor;

/// One entry of a table together with its link to the next entry of its
/// bucket and the full hash code of its key. The bucket array holds only a
/// pointer to the first entry of each bucket, so an empty bucket costs a null
/// pointer and nothing is constructed for it; entries are allocated one by
/// one and never move, so growth relinks them without copying a key.
///
/// A bucket's first entry is its head: later entries of the bucket are
/// linked directly behind it (so a bucket delivers A, C, B for keys added A,
/// B, C), the last with a null `next`.
template <class E>
class HashLink {
public:
    typedef E Entry;
    typedef HashLink Link;
    typedef typename E::Key Key;

    HashLink(const HashLink &) = delete;
    HashLink &operator=(const HashLink &) = delete;

protected:
    /// An unlinked entry built from `fields` (the entry's constructor
    /// arguments, or another entry to copy), with the hash of its key.
    template <class... Fields>
    explicit HashLink(unsigned int hash, const Fields &...fields) : _next(nullptr), _hash(hash), _entry(fields...)
    {
    }
    ~HashLink() = default;

private:
    template <class, class>
    friend class HashTable;
    template <class>
    friend class HashCursor;

    /// Whether this entry holds `key`, whose hash is `hash`. The cached hash
    /// settles almost every mismatch without reading the key's text.
    bool holds(unsigned int hash, const Key &key) const { return _hash == hash && _entry.key == key; }

    HashLink *_next;
    unsigned int _hash;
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

    HashCursor(unsigned int bucketCount, Link *const *buckets)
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
            const Link *head = _buckets[_index];
            if (head != nullptr) {
                _current = head;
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
    Link *const *_buckets;
    unsigned int _index;
    const Link *_current;
};

/// The bucket table of a container whose entries are `Head` objects (a
/// `HashLink` of the container's entry, adding nothing). `Traits` gives the
/// container's growth rule and wording:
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
            for (unsigned int i = 0; i < _bucketCount; ++i) {
                Link **tail = &_buckets[i];
                for (const Link *e = other._buckets[i]; e != nullptr; e = e->_next) {
                    *tail = newLink(e->_hash, e->_entry);
                    tail = &(*tail)->_next;
                }
            }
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
        std::swap(_index, other._index);
        std::swap(_buckets, other._buckets);
    }

    /// The entry that holds `key`, or null.
    Entry *find(const Key &key) const
    {
        Link *found = findLink(key.hashCode(), key);
        return found != nullptr ? &found->_entry : nullptr;
    }

    /// Stores an entry with `key` and the other `fields`. A present key takes
    /// them by the entry's `replace` and the result is true (size and table
    /// unchanged). Otherwise the table first grows when the entry count has
    /// reached the bucket count, the entry is added and the result is false.
    template <class... Fields>
    bool put(const Key &key, const Fields &...fields)
    {
        const unsigned int hash = key.hashCode();
        Link *found = findLink(hash, key);
        if (found != nullptr) {
            found->_entry.replace(key, fields...);
            return true;
        }
        // The entry is built before the table grows, so that a failed
        // allocation leaves the table as it was. Growth moves no entry, so
        // `key` and `fields` may live in this table.
        Link *added = newLink(hash, key, fields...);
        if (_entryCount >= _bucketCount) {
            try {
                grow(1);
            } catch (...) {
                deleteLink(added);
                throw;
            }
        }
        link(_buckets, _index, added);
        ++_entryCount;
        return false;
    }

    /// Removes the entry with `key`; false when absent. The bucket count
    /// stays. When the head of a chain goes, the entry behind it becomes the
    /// head.
    bool remove(const Key &key)
    {
        const unsigned int hash = key.hashCode();
        for (Link **at = &_buckets[_index(hash)]; *at != nullptr; at = &(*at)->_next) {
            Link *e = *at;
            if (e->holds(hash, key)) {
                *at = e->_next;
                deleteLink(e);
                --_entryCount;
                return true;
            }
        }
        return false;
    }

    /// Rebuilds the table with room for `extra` more entries: every entry is
    /// moved, in iteration order and by the insertion rules, into a table of
    /// `Traits::sizeQuantum(size() + extra)` buckets. Entries are relinked,
    /// not copied: no key or value is constructed, assigned or destroyed.
    void grow(unsigned int extra)
    {
        const std::uint64_t wanted = static_cast<std::uint64_t>(_entryCount) + extra;
        if (wanted > std::numeric_limits<unsigned int>::max())
            throw std::length_error(Traits::tooMany());
        const unsigned int count = Traits::sizeQuantum(static_cast<unsigned int>(wanted));
        Link **buckets = new Link *[count]();
        const BucketIndex index(count);
        for (unsigned int i = 0; i < _bucketCount; ++i) {
            Link *e = _buckets[i];
            while (e != nullptr) {
                Link *following = e->_next;
                link(buckets, index, e);
                e = following;
            }
        }
        delete[] _buckets;
        _buckets = buckets;
        _bucketCount = count;
        _index = index;
    }

    /// The number of entries.
    unsigned int size() const { return _entryCount; }

    /// The number of buckets.
    unsigned int bucketCount() const { return _bucketCount; }

    /// A cursor positioned before the first entry.
    Cursor cursor() const { return Cursor(_bucketCount, _buckets); }

private:
    /// `n` empty buckets; the table must hold no array.
    void allocate(unsigned int n)
    {
        _buckets = new Link *[n]();
        _bucketCount = n;
        _index = BucketIndex(n);
    }

    /// Frees every entry and the array; everything becomes 0.
    void deallocate()
    {
        for (unsigned int i = 0; i < _bucketCount; ++i) {
            Link *e = _buckets[i];
            while (e != nullptr) {
                Link *following = e->_next;
                deleteLink(e);
                e = following;
            }
        }
        delete[] _buckets;
        _buckets = nullptr;
        _bucketCount = 0;
        _entryCount = 0;
    }

    template <class... Fields>
    static Link *newLink(unsigned int hash, const Fields &...fields)
    {
        return new Head(hash, fields...);
    }

    static void deleteLink(Link *e) { delete static_cast<Head *>(e); }

    /// Links the unlinked entry `e` into its bucket of `buckets`: as the head
    /// of an empty bucket, otherwise directly behind the head.
    static void link(Link **buckets, const BucketIndex &index, Link *e)
    {
        Link *&head = buckets[index(e->_hash)];
        if (head == nullptr) {
            e->_next = nullptr;
            head = e;
        } else {
            e->_next = head->_next;
            head->_next = e;
        }
    }

    Link *findLink(unsigned int hash, const Key &key) const
    {
        for (Link *e = _buckets[_index(hash)]; e != nullptr; e = e->_next) {
            if (e->holds(hash, key))
                return e;
        }
        return nullptr;
    }

    unsigned int _entryCount;
    unsigned int _bucketCount;
    Link **_buckets;
    BucketIndex _index;
};

} // namespace detail
} // namespace qvl_cppUtil

#endif
