// The prime bucket table of qvl_cppUtil_HashMap and qvl_cppUtil_HashSet,
// and the instances of the two templates that the library holds.
#include <qvl/cppUtil/HashMap.h>
#include <qvl/cppUtil/HashSet.h>
#include <qvl/cppUtil/String.h>

#include <iterator>

namespace {

/// Primes, from 53 on each close to twice its predecessor; the last is the
/// largest prime below 2^32.
const unsigned int kPrimes[] = {
    5U,         11U,        23U,        53U,        97U,         193U,        389U,        769U,
    1543U,      3079U,      6151U,      12289U,     24593U,      49157U,      98317U,      196613U,
    393241U,    786433U,    1572869U,   3145739U,   6291469U,    12582917U,   25165843U,   50331653U,
    100663319U, 201326611U, 402653189U, 805306457U, 1610612741U, 3221225473U, 4294967291U,
};

unsigned int sizeQuantum(unsigned int n)
{
    for (unsigned int prime : kPrimes) {
        if (prime >= n)
            return prime;
    }
    return n; // above the last prime: used as requested
}

static_assert(std::size(kPrimes) == 31, "the bucket table holds 31 primes");

} // namespace

unsigned int qvl_cppUtil_HashMap_sizeQuantum(unsigned int n)
{
    return sizeQuantum(n);
}

unsigned int qvl_cppUtil_HashSet_sizeQuantum(unsigned int n)
{
    return sizeQuantum(n);
}

// The instances the library's own classes hold, compiled here once so that
// every member is checked for its element types. The instances over
// qvl_Unit and qvl_ProjectIdentifier come with those classes.
template class qvl_cppUtil_HashMap<qvl_cppUtil::String, void *>;
template class qvl_cppUtil_HashMapIterator<qvl_cppUtil::String, void *>;
template class qvl_cppUtil_HashSet<qvl_cppUtil::String>;
template class qvl_cppUtil_HashSetIterator<qvl_cppUtil::String>;
template class qvl_cppUtil_HashMap<qvl_cppUtil::String, qvl_cppUtil_HashSet<qvl_cppUtil::String>>;
template class qvl_cppUtil_HashMapIterator<qvl_cppUtil::String, qvl_cppUtil_HashSet<qvl_cppUtil::String>>;
