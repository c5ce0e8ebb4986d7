// qvl_util::HashTable: the utility layer's chained hash table of untyped
// elements, and its two typed subclasses. Internal: not installed, not
// exported.
#ifndef QVL_UTIL_HASHTABLE_H
#define QVL_UTIL_HASHTABLE_H

#include <cstdint>
#include <memory>

namespace qvl_util {

/// A chained hash table of element pointers filed under hash codes that the
/// caller computes and passes with every call; the table never hashes
/// anything itself. A subclass says when a stored element is the one a key
/// designates (`matches`) and how an element is released (`freeElement`).
///
/// Bucket counts are taken from a fixed list of sixteen primes (3 to
/// 100003). The table grows when its element count passes the next size of
/// the list, but never while an iteration is in progress, so that the
/// bucket layout an iteration walks stays put; growth skipped during an
/// iteration happens at the first insertion after it ended.
///
/// No lock: callers that share a table hold their own mutex around every
/// call. No operation reports an error of its own; a failed allocation
/// throws `std::bad_alloc` and leaves the table as it was. Not copyable.
class HashTable {
public:
    /// An empty table whose bucket count is the largest size of the list
    /// below `sizeHint`, at least 3 (a hint of 0 to 5 gives 3, 6 to 11 gives
    /// 5, 51 gives 41). `freeOnDestroy` is kept for the subclasses'
    /// destructors; this base never releases an element on destruction.
    HashTable(bool freeOnDestroy, unsigned sizeHint);
    /// Frees the nodes and the buckets, not the elements.
    virtual ~HashTable();

    HashTable(const HashTable &) = delete;
    HashTable &operator=(const HashTable &) = delete;

    /// Files `element` under `hash`, newest first in its bucket. With a
    /// `key`, nothing is stored and the answer is false when an element of
    /// the bucket `matches` the key; without one, equal elements may be
    /// stored more than once. True when the element was stored.
    bool insert(std::uint32_t hash, void *element, const void *key);

    /// The element of `hash`'s bucket that is `key` itself or, unless
    /// `identityOnly`, that `matches` it; null when there is none. With
    /// `remove` the element is also taken out of the table (not released);
    /// an iteration standing on it goes on with the element that followed.
    void *find(std::uint32_t hash, const void *key, bool identityOnly, bool remove);

    /// Empties the table and ends any iteration; with `freeElements` each
    /// element is handed to `freeElement`. The bucket count stays.
    void removeAll(bool freeElements);

    /// Ends any iteration: the next `next` starts at the first bucket.
    void resetIterator();
    /// Stores the next element of the iteration (bucket by bucket, newest
    /// first within a bucket) into `element`; false, with `element`
    /// untouched, when none is left, which also ends the iteration.
    bool next(void *&element);

    /// The number of stored elements.
    std::uint32_t count() const { return _count; }
    /// The current number of buckets.
    std::uint32_t bucketCount() const;
    /// Whether the subclass destructor releases the elements.
    bool freeOnDestroy() const { return _freeOnDestroy; }

protected:
    /// True when the stored `element` is the one that `key` designates.
    virtual bool matches(const void *element, const void *key) const = 0;
    /// Releases one element.
    virtual void freeElement(void *element) = 0;

private:
    struct Node {
        std::uint32_t hash; // kept so that growing needs no callback
        void *value;
        Node *next;
    };

    static std::uint8_t sizeIndexFor(std::uint32_t n);
    Node *&bucketOf(std::uint32_t hash) const;
    bool growthDue() const;
    // Moves every node into `buckets`, sized by `index`; cannot fail.
    void relink(std::unique_ptr<Node *[]> buckets, std::uint8_t index);

    // Nodes are linked by raw pointers (a chain may be long once the table
    // stops growing, and unlinking must not recurse); the table frees them
    // in removeAll and find.
    std::unique_ptr<Node *[]> _buckets;
    Node *_cursor = nullptr; // the node `next` returned last
    std::uint32_t _count = 0;
    std::uint8_t _sizeIndex = 0;
    bool _freeOnDestroy;
};

} // namespace qvl_util

/// A hash table of `T` elements, compared with `T::operator==` (the stored
/// element on the left, the key, also a `T`, on the right) and released with
/// `delete`. Destroying it releases the elements still stored when it was
/// built with `freeOnDestroy` true.
template <class T>
class QVL_UTIL_HashTableTmpl : public qvl_util::HashTable {
public:
    using qvl_util::HashTable::HashTable;
    ~QVL_UTIL_HashTableTmpl() override { removeAll(freeOnDestroy()); }

protected:
    bool matches(const void *element, const void *key) const override
    {
        return *static_cast<const T *>(element) == *static_cast<const T *>(key);
    }
    void freeElement(void *element) override { delete static_cast<T *>(element); }
};

/// A hash table of `E` elements looked up by keys of another type `K`:
/// an element matches a key when `element == key` holds for an
/// `operator==(const E &, const K &)`. Elements are released with `delete`;
/// destroying the table releases those still stored when it was built with
/// `freeOnDestroy` true.
template <class E, class K>
class QVL_UTIL_HashTableKeyTmpl : public qvl_util::HashTable {
public:
    using qvl_util::HashTable::HashTable;
    ~QVL_UTIL_HashTableKeyTmpl() override { removeAll(freeOnDestroy()); }

protected:
    bool matches(const void *element, const void *key) const override
    {
        return *static_cast<const E *>(element) == *static_cast<const K *>(key);
    }
    void freeElement(void *element) override { delete static_cast<E *>(element); }
};

#endif
