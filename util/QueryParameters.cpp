/*
 * Keeps named CORBA any values in a hash table keyed by String, hashing with String::hash and
 * matching entries through the operator== defined here. NVPList calls prepareAnyCopies before it
 * builds the table, and it owns every NVP it inserts. QueryParameters wraps one NVPList and writes
 * the fixed keys "Session", "Limit" and "ResultType" as typed anys. toProperties copies the table
 * into a CosPropertyService sequence in the table's iteration order.
 */
#include "util/QueryParameters.h"

#include "foundation/Orb.h"

#include <EpTypes.hh>

#include <cstring>

namespace qvl_util {

NVP::NVP(const char *text, const CORBA::Any &any) : name(CORBA::string_dup(text)), value(any) {}

bool operator==(const NVP &element, const String &key)
{
    const char *name = element.name.in();
    // A null stored name compares as the empty string, so strcmp is never given a null pointer.
    return std::strcmp(name != nullptr ? name : "", key.c_str()) == 0;
}

namespace {

// A query carries a handful of parameters: 41 buckets are plenty.
const unsigned kParameterTableHint = 51;

std::uint32_t hashOf(const String &name)
{
    // add and get both hash through this function, so one String always lands in the same bucket.
    return static_cast<std::uint32_t>(name.hash());
}

} // namespace

NVPList::NVPList()
{
    prepareAnyCopies();
    _table = std::make_unique<Table>(false, kParameterTableHint);
}

NVPList::NVPList(const CosPropertyService::Property *list, unsigned count) : NVPList()
{
    if (list == nullptr)
        return;
    for (unsigned i = 0; i < count; ++i)
        add(list[i].property_name.in(), list[i].property_value);
}

NVPList::~NVPList()
{
    _table->removeAll(true);
}

void NVPList::add(const char *name, const CORBA::Any &value)
{
    const String key(name);
    const std::uint32_t hash = hashOf(key);
    // Passing true here takes any earlier entry of the same name out of the table. Its unique_ptr
    // then deletes it, which keeps each name stored at most once.
    std::unique_ptr<NVP> replaced(static_cast<NVP *>(_table->find(hash, &key, false, true)));
    replaced.reset();
    auto element = std::make_unique<NVP>(key.c_str(), value);
    // The table takes ownership only when insert reports success. Otherwise the unique_ptr frees
    // the new element when it goes out of scope.
    if (_table->insert(hash, element.get(), &key))
        element.release();
}

CORBA::Any *NVPList::get(const char *name) const
{
    const String key(name);
    const auto *found = static_cast<const NVP *>(_table->find(hashOf(key), &key, false, false));
    // A missing name yields an empty any rather than null, so callers always get an object they
    // must delete.
    return found != nullptr ? new CORBA::Any(found->value) : new CORBA::Any;
}

CosPropertyService::Properties *NVPList::toProperties() const
{
    // The count is read before iterating, and the result is sized to it.
    const CORBA::ULong count = _table->count();
    CosPropertyService::Properties_var list = new CosPropertyService::Properties(count);
    list->length(count);
    _table->resetIterator();
    try {
        CORBA::ULong i = 0;
        void *element = nullptr;
        // Runs until `next` says no, which ends the iteration: one left in
        // progress would hold the table's growth back.
        while (_table->next(element)) {
            // If the iteration yields more elements than were counted, the extra ones are skipped
            // rather than written past the sequence's length.
            if (i < count) {
                const auto *parameter = static_cast<const NVP *>(element);
                list[i].property_name = parameter->name.in();
                list[i].property_value = parameter->value;
            }
            ++i;
        }
    } catch (...) {
        // The iterator is reset before rethrowing, so a failed copy does not leave an iteration in
        // progress; Properties_var frees the partial list.
        _table->resetIterator();
        throw;
    }
    return list._retn();
}

QueryParameters::QueryParameters() : _list(std::make_unique<NVPList>()) {}

QueryParameters::QueryParameters(const CosPropertyService::Property *list, unsigned count)
    : _list(std::make_unique<NVPList>(list, count))
{
}

void QueryParameters::set(const char *name, const CORBA::Any &value)
{
    _list->add(name, value);
}

void QueryParameters::setString(const char *name, const char *value)
{
    CORBA::Any any;
    // A null value is stored as the empty string.
    any <<= value != nullptr ? value : "";
    set(name, any);
}

void QueryParameters::setSession(EpSession::Session_ptr session)
{
    CORBA::Any any;
    any <<= session; // duplicates; a nil reference keeps the session type
    set("Session", any);
}

EpSession::Session_ptr QueryParameters::getSession() const
{
    CORBA::Any_var value = _list->get("Session");
    // omniORB refuses to extract a nil reference: that reads as nil too.
    EpSession::Session_ptr session = EpSession::Session::_nil(); // owned by the any
    // The extracted reference stays owned by the any, so it is duplicated before Any_var releases
    // the value.
    if (value.in() >>= session)
        return EpSession::Session::_duplicate(session);
    return EpSession::Session::_nil();
}

void QueryParameters::setLimit(unsigned long limit)
{
    CORBA::Any any;
    // Worked example: a limit of 4294967295 becomes ULong 4294967295 and then Long -1, and
    // getLimit casts -1 back to 4294967295. Where unsigned long is 64 bits, 4294967296 is stored
    // as 0.
    any <<= static_cast<CORBA::Long>(static_cast<CORBA::ULong>(limit));
    set("Limit", any);
}

unsigned long QueryParameters::getLimit() const
{
    try {
        CORBA::Any_var value = _list->get("Limit");
        CORBA::Long limit = 0;
        // A value of any other type fails extraction, and the method falls through to 0.
        if (value.in() >>= limit)
            return static_cast<CORBA::ULong>(limit);
    } catch (const CORBA::SystemException &) {
        // A value the ORB cannot read is no limit.
    }
    return 0;
}

void QueryParameters::setDefaultResultType()
{
    setString("ResultType", "EpEntity::EntitySeq");
}

CosPropertyService::Properties *QueryParameters::toProperties() const
{
    return _list->toProperties();
}

} // namespace qvl_util
