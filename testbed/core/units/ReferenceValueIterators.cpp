// The four iterators of the reference-value service. Each is activated on
// the root POA when a listing operation hands it out, which leaves the
// testbed's named objects (and the tests' view of them) alone: its
// requests show in the journal with an empty target and its label as the
// argument "iterator". `destroy` deactivates it, and the POA then releases
// the servant. Iterators a client never destroys go when the ORB is
// destroyed.
//
// `nextN` answers true while it hands out items; asked for none it raises
// BAD_PARAM, so a client cannot loop forever on an iterator that never
// moves.
#include "ReferenceValueFixture.h"

#include <EpReferenceValueServiceDefaults.hh>

#include <mutex>

namespace qvl_testbed {
namespace refvalue {
namespace {

namespace RV = EpReferenceValueService;

// Shared base of the four iterators: a fixed item list and a cursor, guarded by a mutex so that
// concurrent requests on one servant cannot hand out the same item twice. Subclasses only convert
// the taken items into their IDL replies.
template <class Base, class Item>
class ListIterator : public Base, public TransientObject {
public:
    // The argument name "iterator" and the label go to TransientObject, which records them with
    // every request.
    ListIterator(std::vector<Item> items, std::string label)
        : TransientObject("iterator", std::move(label)), items_(std::move(items))
    {
    }

    void reset() override
    {
        // The label is recorded before the rewind. After the rewind, next and nextN hand out the
        // whole list again from the first item.
        noteLabel();
        std::lock_guard<std::mutex> lock(mutex_);
        position_ = 0;
    }

    void destroy() override { end(); }

protected:
    // The next `howMany` items at most, past which the iterator moves.
    std::vector<Item> take(CORBA::ULong howMany)
    {
        noteLabel();
        note("howMany", std::to_string(howMany));
        // Zero is rejected before the lock is taken, so the cursor does not move and the request
        // is still recorded.
        if (howMany == 0)
            throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
        std::lock_guard<std::mutex> lock(mutex_);
        // position_ never passes items_.size(), so the subtraction cannot wrap. For example, with
        // 5 items at position 3, asking for 10 gives count 2 (items 3 and 4) and position 5. The
        // next call gets count 0 and an empty result.
        const std::size_t count = std::min<std::size_t>(howMany, items_.size() - position_);
        std::vector<Item> result(items_.begin() + static_cast<std::ptrdiff_t>(position_),
                                 items_.begin() + static_cast<std::ptrdiff_t>(position_ + count));
        position_ += count;
        return result;
    }

    bool takeOne(Item &item)
    {
        noteLabel();
        std::lock_guard<std::mutex> lock(mutex_);
        // At the end, item is left untouched and the cursor stays put, so further calls keep
        // answering false.
        if (position_ == items_.size())
            return false;
        item = items_[position_++];
        return true;
    }

private:
    std::mutex mutex_;
    const std::vector<Item> items_;
    std::size_t position_ = 0;
};

class ValueIterator : public ListIterator<qvl_defaults::EpReferenceValueService_ReferenceValueIterator, Value> {
public:
    using ListIterator::ListIterator;

    CORBA::Boolean next(RV::ReferenceValue_out item) override
    {
        Value value;
        const bool found = takeOne(value);
        // An empty struct is still allocated when nothing is left, because an out parameter must
        // hold a value on return.
        item = found ? new RV::ReferenceValue(value.idl()) : new RV::ReferenceValue;
        return found;
    }

    CORBA::Boolean nextN(CORBA::ULong howMany, RV::ReferenceValueSeq_out items) override
    {
        const std::vector<Value> taken = take(howMany);
        RV::ReferenceValueSeq_var result = new RV::ReferenceValueSeq;
        result->length(static_cast<CORBA::ULong>(taken.size()));
        for (CORBA::ULong i = 0; i < result->length(); ++i)
            result[i] = taken[i].idl();
        // _retn hands ownership of the sequence to the out parameter.
        items = result._retn();
        // The answer turns false only once the list is exhausted, because take has already
        // rejected a request for zero items.
        return !taken.empty();
    }
};

class BindingIterator
    : public ListIterator<qvl_defaults::EpReferenceValueService_ReferenceValueBindingIterator, Binding> {
public:
    using ListIterator::ListIterator;

    CORBA::Boolean next(RV::ReferenceValueBinding_out item) override
    {
        Binding binding;
        const bool found = takeOne(binding);
        item = found ? new RV::ReferenceValueBinding(binding.idl()) : new RV::ReferenceValueBinding;
        return found;
    }

    CORBA::Boolean nextN(CORBA::ULong howMany, RV::ReferenceValueBindingSeq_out items) override
    {
        const std::vector<Binding> taken = take(howMany);
        RV::ReferenceValueBindingSeq_var result = new RV::ReferenceValueBindingSeq;
        result->length(static_cast<CORBA::ULong>(taken.size()));
        for (CORBA::ULong i = 0; i < result->length(); ++i)
            result[i] = taken[i].idl();
        items = result._retn();
        return !taken.empty();
    }
};

class DescriptionIterator
    : public ListIterator<qvl_defaults::EpReferenceValueService_SetDescriptionIterator, Description> {
public:
    using ListIterator::ListIterator;

    CORBA::Boolean next(RV::Identification_out item, CORBA::String_out itemDescription) override
    {
        Description description;
        const bool found = takeOne(description);
        item = found ? new RV::Identification(description.id.idl()) : new RV::Identification;
        // Past the end, description is default-constructed, so the reply carries an empty string.
        itemDescription = CORBA::string_dup(description.text.c_str());
        return found;
    }

    CORBA::Boolean nextN(CORBA::ULong howMany, RV::IdentificationSeq_out items,
                         RV::AuthoritySeq_out itemDescriptions) override
    {
        const std::vector<Description> taken = take(howMany);
        RV::IdentificationSeq_var ids = new RV::IdentificationSeq;
        RV::AuthoritySeq_var texts = new RV::AuthoritySeq;
        ids->length(static_cast<CORBA::ULong>(taken.size()));
        texts->length(ids->length());
        for (CORBA::ULong i = 0; i < ids->length(); ++i) {
            ids[i] = taken[i].id.idl();
            texts[i] = taken[i].text.c_str();
        }
        items = ids._retn();
        itemDescriptions = texts._retn();
        return !taken.empty();
    }
};

class SetIterator : public ListIterator<qvl_defaults::EpReferenceValueService_ReferenceValueSetIterator, std::string> {
public:
    SetIterator(std::vector<std::string> items, std::string label, Testbed &testbed)
        : ListIterator(std::move(items), std::move(label)), testbed_(testbed)
    {
    }

    CORBA::Boolean next(RV::ReferenceValueSet_out item) override
    {
        std::string object;
        const bool found = takeOne(object);
        // The reference is resolved from the fixture name when it is handed out, not when the
        // iterator is created. At the end, a nil reference is returned.
        item = found ? testbed_.referenceAs<RV::ReferenceValueSet>(object) : RV::ReferenceValueSet::_nil();
        return found;
    }

    CORBA::Boolean nextN(CORBA::ULong howMany, RV::ReferenceValueSetSeq_out items) override
    {
        const std::vector<std::string> taken = take(howMany);
        RV::ReferenceValueSetSeq_var result = new RV::ReferenceValueSetSeq;
        result->length(static_cast<CORBA::ULong>(taken.size()));
        for (CORBA::ULong i = 0; i < result->length(); ++i)
            result[i] = testbed_.referenceAs<RV::ReferenceValueSet>(taken[i]);
        items = result._retn();
        return !taken.empty();
    }

private:
    // The testbed must outlive the iterator, which can last until the ORB is destroyed.
    Testbed &testbed_;
};

} // namespace

RV::ReferenceValueIterator_ptr serveValueIterator(std::vector<Value> items, const std::string &label)
{
    // The servant takes its own vector of items, so later reloads of the directory do not change
    // what it hands out.
    return activateTransient<RV::ReferenceValueIterator>(new ValueIterator(std::move(items), label));
}

RV::ReferenceValueBindingIterator_ptr serveBindingIterator(std::vector<Binding> items, const std::string &label)
{
    return activateTransient<RV::ReferenceValueBindingIterator>(new BindingIterator(std::move(items), label));
}

RV::SetDescriptionIterator_ptr serveDescriptionIterator(std::vector<Description> items, const std::string &label)
{
    return activateTransient<RV::SetDescriptionIterator>(new DescriptionIterator(std::move(items), label));
}

RV::ReferenceValueSetIterator_ptr serveSetIterator(Testbed &testbed, std::vector<std::string> setObjects,
                                                   const std::string &label)
{
    return activateTransient<RV::ReferenceValueSetIterator>(new SetIterator(std::move(setObjects), label, testbed));
}

} // namespace refvalue
} // namespace qvl_testbed
