// Reading a bore list's change from the "ChangedData" of a received event,
// from outside bytes: a value of a chosen type (the change itself, other
// structs, a string, a long, an object reference) laid out from the input
// as the ORB reads it off the wire. The reader must either take the change
// (a change type of 0 or 1, a bore that is nil exactly when the value's is)
// or refuse it, leaving the change it was given alone, and nothing but the
// library's exceptions may leave it.
#include "FuzzAny.h"
#include "FuzzCheck.h"
#include "wells/ListChange.h"

#include <qvl/qvl_Exception.h>
#include <qvl/qvl_WellBoreListDataChangedEvent.h>

#include <EpiWell.hh>

#include <CosNotification.hh>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Opens the protected decoding constructor.
class Received : public qvl_WellBoreListDataChangedEvent {
public:
    explicit Received(CosNotification::StructuredEvent &event) : qvl_WellBoreListDataChangedEvent(&event) {}
};

// A listener without a channel whose receivers count what reaches them.
class Counting : public qvl_WellBoreListDataChangedEventListener {
public:
    using qvl_WellBoreListDataChangedEventListener::handleEvent;
    void handleWellBoreListDataChangedEvent(const qvl_WellBoreListDataChangedEvent &) override { ++handled; }
    int handled = 0;
};

// A bore list's change event as the lists send it; the sender is a list
// that is never asked anything.
CosNotification::StructuredEvent eventOf(const CORBA::Any &changedData)
{
    static CORBA::Object_var list = EpiWell::WellBoreList::_unchecked_narrow(
        CORBA::Object_var(qvl_util::getOrb()->string_to_object("corbaloc::127.0.0.1:9/list")).in());
    CosNotification::StructuredEvent event;
    event.header.fixed_header.event_type.domain_name = "ExplorationProduction";
    event.header.fixed_header.event_type.type_name = "EpiWell::WellBoreList::DATA_CHANGED";
    event.header.fixed_header.event_name = "fuzz_#0";
    event.header.variable_header.length(1);
    event.header.variable_header[0].name = "Sender";
    event.header.variable_header[0].value <<= list.in();
    event.filterable_data.length(1);
    event.filterable_data[0].name = "ChangedData";
    event.filterable_data[0].value = changedData;
    return event;
}

std::vector<CORBA::TypeCode_var> &types()
{
    static std::vector<CORBA::TypeCode_var> list;
    return list;
}

void makeTypes()
{
    types().emplace_back(CORBA::TypeCode::_duplicate(EpiWell::WellBoreList::_tc_WellBoreListChange));
    types().emplace_back(CORBA::TypeCode::_duplicate(EpiWell::WellBoreList::_tc_WellBoreListChangeType));
    types().emplace_back(CORBA::TypeCode::_duplicate(EpiWell::_tc_WellBore));
    types().emplace_back(CORBA::TypeCode::_duplicate(CORBA::_tc_string));
    types().emplace_back(CORBA::TypeCode::_duplicate(CORBA::_tc_long));
    // The change's shape under another name: not the change.
    CORBA::StructMemberSeq members;
    members.length(2);
    members[0].name = "changeType";
    members[0].type = CORBA::TypeCode::_duplicate(CORBA::_tc_ulong);
    members[1].name = "bore";
    members[1].type = CORBA::TypeCode::_duplicate(EpiWell::_tc_WellBore);
    types().emplace_back(qvl_util::getOrb()->create_struct_tc("IDL:qvl.org/Fuzz/Change:1.0", "Change", members));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    startOfflineOrb();
    makeTypes();
    // Every event built writes its line; here nobody reads them.
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    CORBA::TypeCode_ptr type = types()[data[0] % types().size()].in();
    CORBA::Any value;
    if (!anyFromBytes(value, type, data + 1, size - 1))
        return 0; // the ORB refused the bytes before the reader saw them

    qvl_WellBoreList::WellBoreListChange change;
    change.changeType = 7;
    try {
        const bool read = qvl_wells::readListChange(value, change);
        const EpiWell::WellBoreList::WellBoreListChange *held = nullptr;
        bool isChange = false;
        try {
            isChange = value >>= held;
        } catch (const CORBA::MARSHAL &) {
            // Bytes that do not decode as a change.
        }
        // A change is refused only when it is none, or its bore names an
        // interface that is no bore.
        FUZZ_CHECK(read == isChange ||
                   (isChange && !read && !CORBA::is_nil(held->bore.in()) &&
                    std::strcmp(held->bore->_PR_getobj()->_mostDerivedRepoId(), EpiWell::WellBore::_PD_repoId) != 0));
        if (read) {
            FUZZ_CHECK(change.changeType == 0 || change.changeType == 1);
            FUZZ_CHECK(held != nullptr);
            FUZZ_CHECK(change.bore.isNil() == CORBA::is_nil(held->bore.in()));
        } else {
            FUZZ_CHECK(change.changeType == 7 && change.bore.isNil());
        }

        CosNotification::StructuredEvent event = eventOf(value);
        const Received built(event);
        if (read) {
            FUZZ_CHECK(built.getChangeType() == change.changeType);
            FUZZ_CHECK(built.getWellBoreListChange().changeType == change.changeType);
            FUZZ_CHECK(built.getBore().isNil() == change.bore.isNil());
            FUZZ_CHECK(built.getWellBoreListChange().bore.isNil() == change.bore.isNil());
        } else {
            FUZZ_CHECK(built.getBore().isNil() && built.getWellBoreListChange().bore.isNil());
        }
        Counting listener;
        listener.handleEvent(&event);
        FUZZ_CHECK(listener.handled == (read ? 1 : 0));
    } catch (const qvl_Exception &) {
        // Refused as the library refuses.
    } catch (...) {
        FUZZ_CHECK(!"only the library's exceptions may leave the reader");
    }
    return 0;
}
