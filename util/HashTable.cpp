/*
 * Implements the chained table: each bucket is a singly linked list of nodes holding the caller's
 * hash, the element and the next node. insert puts a node at the head of its bucket and, when
 * growthDue allows, relinks every node into a larger array from the prime list, using each node's
 * stored hash. find walks one bucket and can unlink what it finds, adjusting _cursor so that next
 * still reaches every remaining node. next moves from _cursor along its chain, then through the
 * later buckets; growth waits while _cursor is set.
 */
#include "util/HashTable.h"

namespace qvl_util {

namespace {

// Primes, so that string hashes spread well under the modulo; each roughly
// doubles the one before, which keeps one to two elements per bucket.
const std::uint32_t kBucketSizes[] = {3,   5,    11,   23,   41,    83,    199,   373,
                                      727, 1499, 2999, 5987, 12007, 24001, 49999, 100003};
const std::uint8_t kLargestIndex = 15;

static_assert(sizeof kBucketSizes / sizeof kBucketSizes[0] == kLargestIndex + 1, "one size per index");

} // namespace

// The largest index whose following size n still exceeds, capped at 15: n = 12 passes 5 and 11 but
// not 23, giving index 2 (11 buckets).
std::uint8_t HashTable::sizeIndexFor(std::uint32_t n)
{
    std::uint8_t index = 0;
    while (index < kLargestIndex && n > kBucketSizes[index + 1])
        ++index;
    return index;
}

HashTable::HashTable(bool freeOnDestroy, unsigned sizeHint)
    : _sizeIndex(sizeIndexFor(sizeHint)), _freeOnDestroy(freeOnDestroy)
{
    _buckets.reset(new Node *[kBucketSizes[_sizeIndex]]());
}

HashTable::~HashTable()
{
    removeAll(false);
}

std::uint32_t HashTable::bucketCount() const
{
    return kBucketSizes[_sizeIndex];
}

HashTable::Node *&HashTable::bucketOf(std::uint32_t hash) const
{
    return _buckets[hash % kBucketSizes[_sizeIndex]];
}

bool HashTable::growthDue() const
{
    // Evaluated after insert has counted the new element: at 3 buckets the table grows when the
    // count reaches 6, to sizeIndexFor(6), 5 buckets.
    return _sizeIndex < kLargestIndex && _count > kBucketSizes[_sizeIndex + 1] && _cursor == nullptr;
}

bool HashTable::insert(std::uint32_t hash, void *element, const void *key)
{
    // A reference into the current array; it is written before relink, which then moves the new
    // node like any other.
    Node *&head = bucketOf(hash);
    if (key != nullptr) {
        for (Node *node = head; node != nullptr; node = node->next)
            if (matches(node->value, key))
                return false;
    }

    // Everything this insertion may allocate is allocated before the table
    // changes, so a failed allocation leaves it as it was.
    ++_count;
    const bool grow = growthDue();
    const std::uint8_t newIndex = grow ? sizeIndexFor(_count) : _sizeIndex;
    std::unique_ptr<Node *[]> newBuckets;
    std::unique_ptr<Node> node;
    try {
        if (newIndex != _sizeIndex)
            newBuckets.reset(new Node *[kBucketSizes[newIndex]]());
        node.reset(new Node{hash, element, head});
    } catch (...) {
        // Takes back the early increment so the count again matches the unchanged table.
        --_count;
        throw;
    }
    head = node.release();
    if (newBuckets)
        relink(std::move(newBuckets), newIndex);
    return true;
}

void HashTable::relink(std::unique_ptr<Node *[]> buckets, std::uint8_t index)
{
    const std::uint32_t oldSize = kBucketSizes[_sizeIndex];
    const std::uint32_t newSize = kBucketSizes[index];
    for (std::uint32_t b = 0; b < oldSize; ++b) {
        while (Node *node = _buckets[b]) {
            _buckets[b] = node->next;
            // Nodes are placed by their stored hash; pushing onto the new head reverses the order
            // of nodes that land in one bucket.
            Node *&target = buckets[node->hash % newSize];
            node->next = target;
            target = node;
        }
    }
    _buckets = std::move(buckets);
    _sizeIndex = index;
}

void *HashTable::find(std::uint32_t hash, const void *key, bool identityOnly, bool remove)
{
    Node *&head = bucketOf(hash);
    Node *previous = nullptr;
    Node *node = head;
    for (; node != nullptr; previous = node, node = node->next) {
        if (node->value == key || (!identityOnly && matches(node->value, key)))
            break;
    }
    if (node == nullptr)
        return nullptr;
    void *element = node->value;
    if (!remove)
        return element;

    if (previous == nullptr) {
        if (_cursor == node) {
            // Back to the last node of the nearest earlier non-empty bucket,
            // so that the next `next` finds this bucket's new head.
            _cursor = nullptr;
            // The test runs before the decrement, so the scan starts at the bucket just before
            // this one and ends after bucket 0; with no earlier node the cursor stays null and
            // next restarts at bucket 0, reaching this bucket again.
            for (std::uint32_t b = hash % bucketCount(); b-- > 0;) {
                if (Node *last = _buckets[b]) {
                    while (last->next != nullptr)
                        last = last->next;
                    _cursor = last;
                    break;
                }
            }
        }
        head = node->next;
    } else {
        // The predecessor now links to the node that followed, so the next call to next returns
        // that node.
        if (_cursor == node)
            _cursor = previous;
        previous->next = node->next;
    }
    --_count;
    delete node;
    return element;
}

void HashTable::removeAll(bool freeElements)
{
    const std::uint32_t size = bucketCount();
    for (std::uint32_t b = 0; b < size; ++b) {
        while (Node *node = _buckets[b]) {
            _buckets[b] = node->next;
            void *element = node->value;
            delete node;
            if (freeElements)
                freeElement(element);
        }
    }
    _count = 0;
    _cursor = nullptr;
}

void HashTable::resetIterator()
{
    _cursor = nullptr;
}

bool HashTable::next(void *&element)
{
    if (_cursor != nullptr && _cursor->next != nullptr) {
        _cursor = _cursor->next;
        element = _cursor->value;
        return true;
    }
    const std::uint32_t size = bucketCount();
    // The cursor's stored hash gives its bucket, so the scan resumes at the bucket after it.
    for (std::uint32_t b = _cursor != nullptr ? _cursor->hash % size + 1 : 0; b < size; ++b) {
        if (_buckets[b] != nullptr) {
            _cursor = _buckets[b];
            element = _cursor->value;
            return true;
        }
    }
    // Clearing the cursor makes a following next start again at bucket 0 and lets a held-back
    // growth happen at the next insert.
    _cursor = nullptr;
    return false;
}

} // namespace qvl_util
