// Malformed bore-list change events sent through the testbed's channel to
// a listener on the multi-threaded handler: whatever the "ChangedData" holds
// that is no change (another type, bytes that do not decode as one, a bore
// that is another kind of object), and events the data-changed part
// refuses, reach neither the callback nor the handler; the dispatch goes on
// and the good event sent after each arrives whole.
#include "tests/support/DomainTest.h"

#include "core/events/EventKinds.h"
#include "foundation/Orb.h"

#include <qvl/qvl_EventHandler.h>
#include <qvl/qvl_WellBoreListDataChangedEvent.h>

#include <CosNotification.hh>
#include <EpiWell.hh>
#include <omniORB4/cdrStream.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {
namespace well_bore_list_malformed_event_test {

// What reached the listener's receivers, in order: the step and a copy of
// the event (read on the test's thread, after the dispatch).
struct Reached {
    std::string step;
    qvl_WellBoreListDataChangedEvent event;
};

class Receivers : public qvl_WellBoreListDataChangedEventListener {
public:
    explicit Receivers(const qvl_Session &session) : qvl_WellBoreListDataChangedEventListener(session)
    {
        setCallBack(&Receivers::callBack, this);
    }
    ~Receivers() override { leaveChannel(); }

    void handleWellBoreListDataChangedEvent(const qvl_WellBoreListDataChangedEvent &event) override
    {
        note("handler", event);
    }
    void handleDataChangedEvent(const qvl_DataChangedEvent &) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        reached_.push_back(Reached{"data changed", qvl_WellBoreListDataChangedEvent()});
        arrived_.notify_all();
    }

    bool waitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::seconds(20), [&] { return reached_.size() >= count; });
    }

    std::vector<Reached> reached()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return reached_;
    }

private:
    static void callBack(const qvl_WellBoreListDataChangedEvent *event, void *self)
    {
        static_cast<Receivers *>(self)->note("callback", *event);
    }

    void note(const char *step, const qvl_WellBoreListDataChangedEvent &event)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        reached_.push_back(Reached{step, event});
        arrived_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Reached> reached_;
};

// A change event as a bore list sends it, sent by the list "producers";
// `fill` writes its filterable data.
CosNotification::StructuredEvent listEvent(const std::function<void(CosNotification::FilterableEventBody &)> &fill)
{
    CosNotification::StructuredEvent event;
    event.header.fixed_header.event_type.domain_name = "ExplorationProduction";
    event.header.fixed_header.event_type.type_name = "EpiWell::WellBoreList::DATA_CHANGED";
    event.header.fixed_header.event_name = "producers_#1";
    event.header.variable_header.length(1);
    event.header.variable_header[0].name = "Sender";
    EpiWell::WellBoreList_var sender = qvl_testbed_client::object<EpiWell::WellBoreList>("producers");
    event.header.variable_header[0].value <<= sender.in();
    fill(event.filterable_data);
    return event;
}

void append(CosNotification::FilterableEventBody &body, const char *name, const CORBA::Any &value)
{
    const CORBA::ULong at = body.length();
    body.length(at + 1);
    body[at].name = name;
    body[at].value = value;
}

// The change {type, bore} as the lists put it in an any.
CORBA::Any changeOf(CORBA::ULong type, EpiWell::WellBore_ptr bore)
{
    EpiWell::WellBoreList::WellBoreListChange change;
    change.changeType = static_cast<EpiWell::WellBoreList::WellBoreListChangeType>(type);
    change.bore = EpiWell::WellBore::_duplicate(bore);
    CORBA::Any value;
    value <<= change;
    return value;
}

// A change with a nil bore whose change type reads `type` on the wire: an
// enumerator the type does not have makes bytes that travel as the change's
// type code says but never decode as a change.
CORBA::Any changeOnTheWire(CORBA::ULong type)
{
    const CORBA::Any removed = changeOf(EpiWell::WellBoreList::WBLCT_REMOVED, EpiWell::WellBore::_nil());
    cdrMemoryStream encoded;
    removed >>= encoded; // type code, then the value
    std::vector<unsigned char> bytes(static_cast<const unsigned char *>(encoded.bufPtr()),
                                     static_cast<const unsigned char *>(encoded.bufPtr()) + encoded.bufSize());
    // The value ends the encoding: the change type (four bytes), then the
    // nil bore (an empty type ID of one byte's length, padding, no
    // profiles): sixteen bytes.
    const std::size_t at = bytes.size() - 16;
    CORBA::ULong before = 0;
    std::memcpy(&before, &bytes[at], sizeof before);
    EXPECT_EQ(CORBA::ULong(EpiWell::WellBoreList::WBLCT_REMOVED), before) << "the change's layout moved";
    std::memcpy(&bytes[at], &type, sizeof type);
    cdrMemoryStream patched;
    patched.put_octet_array(bytes.data(), static_cast<CORBA::ULong>(bytes.size()));
    CORBA::Any value;
    value <<= patched;
    return value;
}

// The change's members under another name: no change.
CORBA::Any lookAlike(EpiWell::WellBore_ptr bore)
{
    CORBA::StructMemberSeq members;
    members.length(2);
    members[0].name = "changeType";
    members[0].type = CORBA::TypeCode::_duplicate(EpiWell::WellBoreList::_tc_WellBoreListChangeType);
    members[1].name = "bore";
    members[1].type = CORBA::TypeCode::_duplicate(EpiWell::_tc_WellBore);
    CORBA::TypeCode_var type =
        qvl_util::getOrb()->create_struct_tc("IDL:qvl.org/Test/BoreChange:1.0", "BoreChange", members);
    const CORBA::Any real = changeOf(EpiWell::WellBoreList::WBLCT_ADDED, bore);
    cdrMemoryStream encoded;
    CORBA::TypeCode::marshalTypeCode(type.in(), encoded);
    real.NP_marshalDataOnly(encoded);
    CORBA::Any value;
    value <<= encoded;
    return value;
}

class WellBoreListMalformedEventTest : public qvl_test::DomainTest {
protected:
    void SetUp() override
    {
        DomainTest::SetUp();
        qvl_util::prepareAnyCopies();
    }

    void push(const CosNotification::StructuredEvent &event)
    {
        CORBA::Any wrapped;
        wrapped <<= event;
        control_->pushEvent("domainChannel", wrapped);
    }

    static EpiWell::WellBore_ptr bore(const char *name) { return qvl_testbed_client::object<EpiWell::WellBore>(name); }
    static std::string idOf(const char *name)
    {
        return fixtureObject<qvl_WellBore, EpiWell::WellBore>(name).getId().value();
    }
};

TEST_F(WellBoreListMalformedEventTest, NoReceiverRunsForAMalformedChangeAndTheNextGoodOneArrivesWhole)
{
    EpiWell::WellBore_var boreA1 = bore("boreA1");
    // A well where the change names a bore: a reference of another
    // interface, typed as a bore on the wire.
    EpiWell::WellBore_var aWell =
        EpiWell::WellBore::_unchecked_narrow(CORBA::Object_var(qvl_testbed_client::object<CORBA::Object>("wellA")));
    EpiWell::WellBoreList_var aList = qvl_testbed_client::object<EpiWell::WellBoreList>("producers");

    using Fill = std::function<void(CosNotification::FilterableEventBody &)>;
    auto changedData = [](const CORBA::Any &value) -> Fill {
        return [value](CosNotification::FilterableEventBody &body) { append(body, "ChangedData", value); };
    };
    CORBA::Any text;
    text <<= "boreA1 was removed";
    CORBA::Any number;
    number <<= CORBA::ULong(EpiWell::WellBoreList::WBLCT_REMOVED);
    CORBA::Any type;
    type <<= EpiWell::WellBoreList::WBLCT_REMOVED;
    CORBA::Any aBore;
    aBore <<= boreA1.in();
    CORBA::Any theList;
    theList <<= aList.in();
    const CORBA::Any good = changeOf(EpiWell::WellBoreList::WBLCT_REMOVED, boreA1.in());

    const struct {
        const char *what;
        Fill fill;
        bool withSender;
    } cases[] = {
        {"a text", changedData(text), true},
        {"a number", changedData(number), true},
        {"the change type alone", changedData(type), true},
        {"an empty any", changedData(CORBA::Any()), true},
        {"a bore alone", changedData(aBore), true},
        {"the list itself", changedData(theList), true},
        {"a look-alike of the change", changedData(lookAlike(boreA1.in())), true},
        {"a change type of no enumerator", changedData(changeOnTheWire(7)), true},
        {"a change type far beyond the enumerators", changedData(changeOnTheWire(0x80000000u)), true},
        {"a bore of another interface", changedData(changeOf(EpiWell::WellBoreList::WBLCT_ADDED, aWell.in())), true},
        {"the change after another field",
         [&](CosNotification::FilterableEventBody &body) {
             append(body, "Before", text);
             append(body, "ChangedData", good);
         },
         true},
        {"no sender", changedData(good), false},
    };

    Receivers receivers(session());
    receivers.registerListener();
    qvl_MTEventHandler handler;
    handler.start();
    std::size_t expected = 0;
    for (const auto &malformed : cases) {
        SCOPED_TRACE(malformed.what);
        CosNotification::StructuredEvent event = listEvent(malformed.fill);
        if (!malformed.withSender)
            event.header.variable_header.length(0);
        push(event);
        push(listEvent(changedData(good)));
        expected += 2;
        // The events are dispatched in order: once the good one is in,
        // the malformed one was dispatched before it.
        ASSERT_TRUE(receivers.waitFor(expected));
        EXPECT_EQ(expected, receivers.reached().size());
    }
    handler.stop(true);

    const std::vector<Reached> reached = receivers.reached();
    ASSERT_EQ(2 * std::size(cases), reached.size());
    const std::string boreId = idOf("boreA1");
    const std::string listId = fixtureObject<qvl_WellBoreList, EpiWell::WellBoreList>("producers").getId().value();
    for (std::size_t i = 0; i < reached.size(); ++i) {
        SCOPED_TRACE(cases[i / 2].what);
        EXPECT_EQ(i % 2 == 0 ? "callback" : "handler", reached[i].step);
        const qvl_WellBoreListDataChangedEvent &event = reached[i].event;
        EXPECT_EQ(1, event.getChangeType());
        EXPECT_EQ(1, event.getWellBoreListChange().changeType);
        EXPECT_EQ(boreId, event.getBore().getId().value());
        EXPECT_EQ(boreId, event.getWellBoreListChange().bore.getId().value());
        EXPECT_EQ(listId, event.getEntity().getId().value());
    }
}

} // namespace well_bore_list_malformed_event_test
} // namespace
