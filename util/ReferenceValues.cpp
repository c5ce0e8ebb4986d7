/*
 * Reads every item of a reference-value set or map. readWhole asks the source for its count and
 * requests that many in one first call. It then pulls whatever the returned iterator still holds
 * in batches of kItemsPerBatch. SetValues and MapBindings supply the item types and the first
 * request, so one template serves both. valueNames joins the cached service lookup with this
 * reading to list a set's value names.
 */
#include "util/ReferenceValues.h"

#include "foundation/Failure.h"
#include "util/Iterators.h"
#include "util/ServiceLookup.h"

#include <algorithm>
#include <climits>

namespace RV = EpReferenceValueService;

namespace qvl_util {

namespace {

// How many items one request to an iterator asks for.
const CORBA::ULong kItemsPerBatch = 256;

// What reading a set and a map whole differ in: the request for the first
// items, the items and their iterator.
struct SetValues {
    typedef RV::ReferenceValue Item;
    typedef RV::ReferenceValueSeq_var Items;
    typedef RV::ReferenceValueIterator_var Rest;
    static void first(RV::ReferenceValueSet_ptr set, CORBA::Long wanted, Items &items, Rest &rest)
    {
        set->getAllValues(wanted, items.out(), rest.out());
    }
};

struct MapBindings {
    typedef RV::ReferenceValueBinding Item;
    typedef RV::ReferenceValueBindingSeq_var Items;
    typedef RV::ReferenceValueBindingIterator_var Rest;
    static void first(RV::ReferenceValueMap_ptr map, CORBA::Long wanted, Items &items, Rest &rest)
    {
        map->getAllBindings(wanted, items.out(), rest.out());
    }
};

template <class Kind, class Source>
std::vector<typename Kind::Item> readWhole(Source source)
{
    std::vector<typename Kind::Item> whole;
    const auto keep = [&](const auto &items) {
        for (CORBA::ULong i = 0; i < items.length(); ++i)
            whole.push_back(items[i]);
    };
    const CORBA::ULong count = source->count();
    // The request takes a signed Long, so the count is capped: a count of 3000000000 asks for
    // 2147483647.
    const CORBA::Long wanted = static_cast<CORBA::Long>(std::min<CORBA::ULong>(count, INT32_MAX));
    typename Kind::Items items;
    typename Kind::Rest rest;
    Kind::first(source, wanted, items, rest);
    keep(items.in());
    // A nil iterator means the first reply already held everything.
    if (!CORBA::is_nil(rest.in())) {
        drainIterator(rest.in(), [&](auto iterator) {
            typename Kind::Items batch;
            const CORBA::Boolean more = iterator->nextN(kItemsPerBatch, batch.out());
            keep(batch.in());
            // The loop stops when the server reports no more or hands back an empty batch. This
            // way a server that keeps answering true with nothing cannot make it loop forever.
            return more && batch->length() > 0;
        });
    }
    return whole;
}

} // namespace

RV::Identification quorvelIdentification(const char *name)
{
    RV::Identification id;
    id.authority_rename_me = "Quorvel";
    id.name = name;
    return id;
}

std::vector<RV::ReferenceValue> allValues(RV::ReferenceValueSet_ptr set)
{
    return readWhole<SetValues>(set);
}

std::vector<RV::ReferenceValueBinding> allBindings(RV::ReferenceValueMap_ptr map)
{
    return readWhole<MapBindings>(map);
}

qvl_Array<qvl_cppUtil::String> valueNames(const char *setName, const char *nilText)
{
    RV::ReferenceValueService_var service = getReferenceValueService();
    RV::ReferenceValueSet_var set = service->getSet(quorvelIdentification(setName));
    // A nil set stops here, before any attempt to read it.
    qvl_failure::nonNil(set.in(), nilText);
    const std::vector<RV::ReferenceValue> values = allValues(set.in());
    // The array is sized once from the vector and filled by index, keeping the server's order.
    qvl_Array<qvl_cppUtil::String> names(static_cast<unsigned int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        names.set(static_cast<unsigned int>(i), qvl_cppUtil::String(values[i].name.in()));
    return names;
}

} // namespace qvl_util
