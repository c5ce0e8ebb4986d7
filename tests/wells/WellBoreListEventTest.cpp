// The change events of bore lists: what the testbed's lists announce when a
// bore joins or leaves reaches a session's listener on either handler, the
// callback first, then its handler, never the data-changed handler; events
// decoded as they come, malformed ones dropped (also when they come through
// the testbed's channel: the good event after each still arrives whole),
// failures of the application's callback reported as the dispatch's.
#include "tests/support/PublicFailure.h"
#include "tests/support/CallbackSwap.h"
#include "tests/support/DomainTest.h"

#include "core/events/EventKinds.h"
#include "foundation/Orb.h"

#include <qvl/qvl_EventHandler.h>
#include <qvl/qvl_WellBoreListDataChangedEvent.h>

#include <EpiWell.hh>
#include <omniORB4/cdrStream.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using qvl_test::Failure;
using qvl_test::failureOf;

// What reached an application's listener, in order.
struct Received {
    std::string step; // "callback", "handler" or "data changed"
    // Set to -1 for entries made by addStep, which carry no event, so no change type can be
    // mistaken for them.
    int changeType;
    std::string bore; // the bore's UUID, or "nil"
    // The bore as read from the change struct, kept apart from `bore` (read through getBore) so
    // the tests can check that both accessors give the same answer.
    std::string changeBore;
    std::string list; // the sender's UUID
};

// A record shared by the dispatching thread and the test thread: add and addStep append under the
// mutex and wake any waitFor, and received hands out a copy.
class Log {
public:
    void add(const std::string &step, const qvl_WellBoreListDataChangedEvent &event)
    {
        // The ids are read before the lock is taken, so the mutex guards only the vector and not
        // the entity lookups.
        Received received{step, event.getChangeType(), idOf(event.getBore()), idOf(event.getWellBoreListChange().bore),
                          idOf(event.getEntity())};
        // Every event that reaches a receiver must report the same change type through both
        // accessors; a mismatch fails the test at once, on whichever thread dispatched.
        EXPECT_EQ(event.getChangeType(), event.getWellBoreListChange().changeType);
        std::lock_guard<std::mutex> lock(_mutex);
        _received.push_back(received);
        // Wakes waitFor so it re-checks the count; notify_all in case more than one thread waits.
        _added.notify_all();
    }

    void addStep(const std::string &step)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // The -1 and the empty ids mark an entry that has no event behind it, such as the generic
        // data-changed handler.
        _received.push_back(Received{step, -1, "", "", ""});
        _added.notify_all();
    }

    // Gives false if fewer than `count` entries exist after 20 seconds. The predicate form also
    // returns at once when the entries came before the wait began, and it copes with spurious
    // wakeups.
    bool waitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        return _added.wait_for(lock, std::chrono::seconds(20), [&] { return _received.size() >= count; });
    }

    std::vector<Received> received()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // A copy, so the caller can check it while the dispatch keeps appending.
        return _received;
    }

private:
    // What the entity answers, or "no id": a receiver that is handed
    // something that is no such entity is still seen to have run.
    static std::string idOf(const qvl_Entity &entity)
    {
        try {
            // A nil entity gives "nil" without being asked for its id.
            return entity.isNil() ? "nil" : entity.getId().value();
        } catch (const qvl_Exception &) {
            return "no id";
        }
    }

    std::mutex _mutex;
    std::condition_variable _added;
    std::vector<Received> _received;
};

// Has the callback's shape; `log` is the user data handed to setCallBack, which must be a Log that
// outlives the watcher.
void logCallBack(const qvl_WellBoreListDataChangedEvent *event, void *log)
{
    static_cast<Log *>(log)->add("callback", *event);
}

void throwingCallBack(const qvl_WellBoreListDataChangedEvent *, void *)
{
    // Raised from inside the dispatch so a test can check how the listener reports a failure in
    // the application's callback.
    throw qvl_UserException("The application refused the change. ");
}

// A change with a nil bore whose change type reads `type` on the wire: an
// enumerator the type does not have makes bytes that travel as the change's
// type code says but never decode as a change.
CORBA::Any changeOnTheWire(CORBA::ULong type)
{
    EpiWell::WellBoreList::WellBoreListChange change;
    // The bore is left nil, so the value ends in the fixed sixteen bytes that the offset below
    // relies on.
    change.changeType = EpiWell::WellBoreList::WBLCT_REMOVED;
    CORBA::Any removed;
    removed <<= change;
    cdrMemoryStream encoded;
    removed >>= encoded; // type code, then the value
    std::vector<unsigned char> bytes(static_cast<const unsigned char *>(encoded.bufPtr()),
                                     static_cast<const unsigned char *>(encoded.bufPtr()) + encoded.bufSize());
    // The value ends the encoding: the change type (four bytes), then the
    // nil bore (an empty type ID of one byte's length, padding, no
    // profiles): sixteen bytes.
    const std::size_t at = bytes.size() - 16;
    // Reads the old change type before overwriting it. If the encoding's layout shifts, the
    // expectation fails instead of the wrong bytes being patched silently.
    CORBA::ULong before = 0;
    std::memcpy(&before, &bytes[at], sizeof before);
    EXPECT_EQ(CORBA::ULong(EpiWell::WellBoreList::WBLCT_REMOVED), before) << "the change's layout moved";
    // Writes `type` in the same byte order as the check above read it. For example,
    // changeOnTheWire(7) leaves 7 where WBLCT_REMOVED stood, while the type code still names the
    // change struct.
    std::memcpy(&bytes[at], &type, sizeof type);
    cdrMemoryStream patched;
    // The patched bytes go into a fresh stream, which `value <<=` reads back as type code then
    // value.
    patched.put_octet_array(bytes.data(), static_cast<CORBA::ULong>(bytes.size()));
    CORBA::Any value;
    value <<= patched;
    return value;
}

// `change`'s members under a type of another name: no change.
CORBA::Any lookAlike(const CORBA::Any &change)
{
    // Same member names and member types as the change, under its own repository id and name, so
    // extracting it as the change has to fail on the type code alone.
    CORBA::StructMemberSeq members;
    members.length(2);
    members[0].name = "changeType";
    members[0].type = CORBA::TypeCode::_duplicate(EpiWell::WellBoreList::_tc_WellBoreListChangeType);
    members[1].name = "bore";
    members[1].type = CORBA::TypeCode::_duplicate(EpiWell::_tc_WellBore);
    CORBA::TypeCode_var type =
        qvl_util::getOrb()->create_struct_tc("IDL:qvl.org/Test/BoreChange:1.0", "BoreChange", members);
    cdrMemoryStream encoded;
    CORBA::TypeCode::marshalTypeCode(type.in(), encoded);
    // Only the change's value is written after the new type code, so the any holds the change's
    // bytes unchanged under the look-alike's type.
    change.NP_marshalDataOnly(encoded);
    CORBA::Any value;
    value <<= encoded;
    return value;
}

// An application's listener; it also exposes the dispatch of one event.
class ListWatcher : public qvl_WellBoreListDataChangedEventListener {
public:
    using qvl_WellBoreListDataChangedEventListener::handleEvent;

    // No session and no log: a watcher built this way only counts handled events, for tests that
    // call handleEvent directly.
    ListWatcher() = default;
    ListWatcher(const qvl_Session &session, Log *log) : qvl_WellBoreListDataChangedEventListener(session), _log(log) {}
    // Leaves the channel while the watcher is still whole. In every test the Log is declared
    // before the watcher, so it outlives this.
    ~ListWatcher() override { leaveChannel(); }

    void handleWellBoreListDataChangedEvent(const qvl_WellBoreListDataChangedEvent &event) override
    {
        // _log is null for watchers built without one; `handled` still counts.
        if (_log != nullptr)
            _log->add("handler", event);
        ++handled;
    }
    // Recorded so that any run of the generic data-changed handler shows up as an extra step and
    // breaks the tests' expected sequences.
    void handleDataChangedEvent(const qvl_DataChangedEvent &) override
    {
        if (_log != nullptr)
            _log->addStep("data changed");
    }

    // Atomic because the handler's thread increments it while the test thread reads it.
    std::atomic<int> handled{0};

private:
    Log *_log = nullptr;
};

class WellBoreListEventTest : public qvl_test::DomainTest {
protected:
    void SetUp() override
    {
        DomainTest::SetUp();
        qvl_util::prepareAnyCopies();
    }

    static qvl_WellBoreList list(const char *name)
    {
        return fixtureObject<qvl_WellBoreList, EpiWell::WellBoreList>(name);
    }
    static qvl_WellBore bore(const char *name) { return fixtureObject<qvl_WellBore, EpiWell::WellBore>(name); }
    // The bore's UUID string, in the form that Received stores.
    static std::string id(const char *name) { return bore(name).getId().value(); }

    // A change event as the lists send it, its "ChangedData" holding `data`.
    static CosNotification::StructuredEvent incoming(const CORBA::Any *data)
    {
        CosNotification::StructuredEvent event;
        event.header.fixed_header.event_type.domain_name = CORBA::string_dup("ExplorationProduction");
        event.header.fixed_header.event_type.type_name = CORBA::string_dup("EpiWell::WellBoreList::DATA_CHANGED");
        event.header.fixed_header.event_name = CORBA::string_dup("test_#0");
        event.header.variable_header.length(1);
        event.header.variable_header[0].name = CORBA::string_dup("Sender");
        // The producers list is the sender; Log reads it back through getEntity, and the tests
        // compare it with the list's id.
        event.header.variable_header[0].value <<= qvl_testbed_client::object<EpiWell::WellBoreList>("producers");
        // With a null `data` the event has no filterable data at all.
        // AChangeIsReadWithItsBoreOrNone shows that such an event is still dispatched, as an added
        // change with a nil bore.
        if (data != nullptr) {
            event.filterable_data.length(1);
            event.filterable_data[0].name = CORBA::string_dup("ChangedData");
            event.filterable_data[0].value = *data;
        }
        return event;
    }

    static CORBA::Any changeOf(EpiWell::WellBoreList::WellBoreListChangeType type, const char *boreName)
    {
        // A null name gives a nil reference, which the change then carries as its bore.
        EpiWell::WellBore_var bore =
            boreName == nullptr ? EpiWell::WellBore::_nil() : qvl_testbed_client::object<EpiWell::WellBore>(boreName);
        return changeWith(type, bore.in());
    }
    static CORBA::Any changeWith(EpiWell::WellBoreList::WellBoreListChangeType type, EpiWell::WellBore_ptr bore)
    {
        EpiWell::WellBoreList::WellBoreListChange change;
        change.changeType = type;
        // Duplicated because the struct's member releases what it holds, and `bore` is only
        // borrowed from the caller.
        change.bore = EpiWell::WellBore::_duplicate(bore);
        CORBA::Any data;
        data <<= change;
        return data;
    }

    /// Sends `event` through the lists' channel; the channel's consumers
    /// have it when this returns.
    void push(const CosNotification::StructuredEvent &event)
    {
        CORBA::Any wrapped;
        wrapped <<= event;
        control_->pushEvent("domainChannel", wrapped);
    }
};

// ---- Events announced by the lists ----

class WellBoreListHandlerTest : public WellBoreListEventTest, public testing::WithParamInterface<bool> {};

TEST_P(WellBoreListHandlerTest, AJoiningAndALeavingBoreReachTheCallbackThenTheHandler)
{
    // true: qvl_EventHandler::start blocks the test thread until `ender` shuts the ORB down.
    // false: qvl_MTEventHandler dispatches on its own thread while the test waits.
    const bool insideStart = GetParam();
    Log log;
    ListWatcher watcher(session(), &log);
    watcher.setCallBack(&logCallBack, &log);
    watcher.registerListener();
    qvl_WellBoreList producers = list("producers");
    const qvl_WellBore joining = bore("boreA2");

    if (insideStart) {
        // Both changes are made before the blocking start, which must then deliver them.
        producers.addBore(joining);
        producers.removeBore(joining);
        std::thread ender([&] {
            // The result is ignored: the ORB is shut down after four entries or after 20 seconds,
            // so start always returns, and a short count is caught by the ASSERT below.
            log.waitFor(4);
            qvl_util::shutdownOrb();
        });
        qvl_EventHandler handler;
        handler.start();
        ender.join();
    } else {
        qvl_MTEventHandler handler;
        handler.start();
        producers.addBore(joining);
        producers.removeBore(joining);
        EXPECT_TRUE(log.waitFor(4));
        handler.stop(true);
    }

    const std::vector<Received> received = log.received();
    ASSERT_EQ(4u, received.size());
    const std::string boreId = id("boreA2");
    const std::string listId = list("producers").getId().value();
    const struct {
        const char *step;
        int changeType;
    } expected[] = {{"callback", 0}, {"handler", 0}, {"callback", 1}, {"handler", 1}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].step, received[i].step);
        EXPECT_EQ(expected[i].changeType, received[i].changeType);
        EXPECT_EQ(boreId, received[i].bore);
        EXPECT_EQ(boreId, received[i].changeBore);
        EXPECT_EQ(listId, received[i].list);
    }
}

INSTANTIATE_TEST_SUITE_P(BothHandlers, WellBoreListHandlerTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool> &param) {
                             // Names the two instances after where the dispatch runs.
                             return param.param ? "InsideStart" : "BackgroundThread";
                         });

// ---- One event decoded and dispatched ----

TEST_F(WellBoreListEventTest, AChangeIsReadWithItsBoreOrNone)
{
    Log log;
    ListWatcher watcher(session(), &log);
    // Never registered: the events are fed by calling handleEvent on the test thread, so the log
    // is complete as soon as each call returns.
    watcher.setCallBack(&logCallBack, &log);

    const CORBA::Any removed = changeOf(EpiWell::WellBoreList::WBLCT_REMOVED, "boreA1");
    const CORBA::Any addedNil = changeOf(EpiWell::WellBoreList::WBLCT_ADDED, nullptr);
    // Three events: a removed bore, an added nil bore, and no ChangedData at all. The last one is
    // still read as an added change with no bore.
    for (const CORBA::Any *data : {&removed, &addedNil, static_cast<const CORBA::Any *>(nullptr)}) {
        CosNotification::StructuredEvent event = incoming(data);
        watcher.handleEvent(&event);
    }

    const std::vector<Received> received = log.received();
    // Six entries: a callback entry and a handler entry for each of the three events.
    ASSERT_EQ(6u, received.size());
    const std::string boreId = id("boreA1");
    EXPECT_EQ(1, received[0].changeType);
    EXPECT_EQ(boreId, received[0].bore);
    EXPECT_EQ(boreId, received[0].changeBore);
    EXPECT_EQ("handler", received[1].step);
    // Entries 2 and 4 are the callbacks of the second and third events; the handler's entry
    // follows each one.
    for (std::size_t i : {2u, 4u}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(0, received[i].changeType);
        EXPECT_EQ("nil", received[i].bore);
        EXPECT_EQ("nil", received[i].changeBore);
        EXPECT_EQ("callback", received[i].step);
        EXPECT_EQ("handler", received[i + 1].step);
    }
}

TEST_F(WellBoreListEventTest, EveryEventDecodedWritesItsLine)
{
    // No callback and no log, so all that is seen is what the listener prints and `handled`.
    ListWatcher watcher;
    const CORBA::Any added = changeOf(EpiWell::WellBoreList::WBLCT_ADDED, "boreA1");
    CosNotification::StructuredEvent event = incoming(&added);
    testing::internal::CaptureStdout();
    watcher.handleEvent(&event);
    watcher.handleEvent(&event);
    // Every decoded event prints its class name on its own line, even the same event twice.
    EXPECT_EQ("qvl_WellBoreListDataChangedEvent\nqvl_WellBoreListDataChangedEvent\n",
              testing::internal::GetCapturedStdout());
    EXPECT_EQ(2, watcher.handled.load());
}

TEST_F(WellBoreListEventTest, AMalformedChangeReachesNoReceiver)
{
    Log log;
    ListWatcher watcher(session(), &log);
    watcher.setCallBack(&logCallBack, &log);
    // A string, a long and a list reference: none of them is a change, so handleEvent must return
    // quietly and no receiver may run.
    CORBA::Any text;
    text <<= "boreA1 was added";
    CORBA::Any number;
    number <<= CORBA::Long(0);
    EpiWell::WellBoreList_var aList = qvl_testbed_client::object<EpiWell::WellBoreList>("producers");
    CORBA::Any reference;
    reference <<= aList.in();
    for (const CORBA::Any *data : {&text, &number, &reference}) {
        CosNotification::StructuredEvent event = incoming(data);
        EXPECT_NO_THROW(watcher.handleEvent(&event));
    }
    EXPECT_TRUE(log.received().empty());
    EXPECT_EQ(0, watcher.handled.load());
}

TEST_F(WellBoreListEventTest, NoReceiverRunsForAMalformedChangeThroughTheChannelAndTheNextGoodOneArrivesWhole)
{
    // A well where the change names a bore: a reference of another
    // interface, typed as a bore on the wire.
    EpiWell::Well_var well = qvl_testbed_client::object<EpiWell::Well>("wellA");
    // _unchecked_narrow asks the well nothing, so the well's reference travels typed as a bore
    // inside the change.
    EpiWell::WellBore_var aWell = EpiWell::WellBore::_unchecked_narrow(well.in());
    EpiWell::WellBoreList_var aList = qvl_testbed_client::object<EpiWell::WellBoreList>("producers");
    const CORBA::Any good = changeOf(EpiWell::WellBoreList::WBLCT_REMOVED, "boreA1");
    CORBA::Any text;
    text <<= "boreA1 was removed";
    CORBA::Any number;
    number <<= CORBA::ULong(EpiWell::WellBoreList::WBLCT_REMOVED);
    CORBA::Any type;
    type <<= EpiWell::WellBoreList::WBLCT_REMOVED;
    CORBA::Any aBore;
    aBore <<= EpiWell::WellBore_var(qvl_testbed_client::object<EpiWell::WellBore>("boreA1")).in();
    CORBA::Any theList;
    theList <<= aList.in();

    using Event = CosNotification::StructuredEvent;
    // The std::function keeps its own copy of the any, so each case rebuilds a fresh event from it
    // every time it is called.
    auto holding = [](const CORBA::Any &data) { return [data] { return incoming(&data); }; };
    const struct {
        const char *what;
        std::function<Event()> event;
    } cases[] = {
        {"a text", holding(text)},
        {"a number", holding(number)},
        {"the change type alone", holding(type)},
        {"an empty any", holding(CORBA::Any())},
        {"a bore alone", holding(aBore)},
        {"the list itself", holding(theList)},
        {"a look-alike of the change", holding(lookAlike(good))},
        {"a change type of no enumerator", holding(changeOnTheWire(7))},
        {"a change type far beyond the enumerators", holding(changeOnTheWire(0x80000000u))},
        {"a bore of another interface", holding(changeWith(EpiWell::WellBoreList::WBLCT_ADDED, aWell.in()))},
        {"the change after another field",
         [&] {
             // ChangedData comes second here, after a text field; the case counts as malformed, so
             // no receiver may run for it.
             Event event = incoming(&text);
             event.filterable_data.length(2);
             event.filterable_data[1].name = "ChangedData";
             event.filterable_data[1].value = good;
             return event;
         }},
        {"no sender",
         [&] {
             Event event = incoming(&good);
             // Drops the Sender header and keeps the good change, so the only thing wrong is the
             // missing sender.
             event.header.variable_header.length(0);
             return event;
         }},
    };

    const std::string boreId = id("boreA1");
    const std::string listId = list("producers").getId().value();
    Log log;
    ListWatcher watcher(session(), &log);
    watcher.setCallBack(&logCallBack, &log);
    watcher.registerListener();
    qvl_MTEventHandler handler;
    handler.start();
    std::size_t expected = 0;
    for (const auto &malformed : cases) {
        SCOPED_TRACE(malformed.what);
        // Each malformed event is followed by a good removal. Only the good one may add entries,
        // two per round.
        push(malformed.event());
        push(incoming(&good));
        expected += 2;
        ASSERT_TRUE(log.waitFor(expected));
        // Dispatched in order: a malformed event that reached a receiver
        // would stand here in the good one's place.
        const std::vector<Received> received = log.received();
        // The newest two entries must both be the good removal of boreA1, sent by the producers
        // list.
        for (std::size_t i = expected - 2; i < expected; ++i) {
            // Each round adds exactly two entries, so even indexes are callbacks and odd ones are
            // handlers.
            EXPECT_EQ(i % 2 == 0 ? "callback" : "handler", received[i].step);
            EXPECT_EQ(1, received[i].changeType);
            EXPECT_EQ(boreId, received[i].bore);
            EXPECT_EQ(boreId, received[i].changeBore);
            EXPECT_EQ(listId, received[i].list);
        }
    }
    handler.stop(true);
    // No stray entry arrived after the last round was checked.
    EXPECT_EQ(expected, log.received().size());
}

TEST_F(WellBoreListEventTest, AThrowingCallbackFailsTheDispatchAndKeepsTheHandlerOut)
{
    ListWatcher watcher;
    // Null user data, since throwingCallBack never reads it.
    watcher.setCallBack(&throwingCallBack, nullptr);
    const CORBA::Any added = changeOf(EpiWell::WellBoreList::WBLCT_ADDED, "boreA1");
    CosNotification::StructuredEvent event = incoming(&added);
    // The failure's kind, its message and the nested messages, the last of which is the callback's
    // own text.
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Could not dispatch the received Quorvel Data Changed Event. ",
                       {"Caught an qvl_UserException exception in the qvl_DataChangedEventListener::handleEvent "
                        "method. ",
                        "The application refused the change. "}}),
              failureOf([&] { watcher.handleEvent(&event); }));
    // The callback threw first, so the handler never ran.
    EXPECT_EQ(0, watcher.handled.load());
}

TEST_F(WellBoreListEventTest, TheListenerListensForTheBoreListsChangesOnly)
{
    ListWatcher watcher;
    // Only the bore list's event type matches, not the bore's.
    EXPECT_TRUE(watcher.matches("EpiWell::WellBoreList::DATA_CHANGED"));
    EXPECT_FALSE(watcher.matches("EpiWell::WellBore::DATA_CHANGED"));
    const qvl_Array<qvl_cppUtil::String> types = watcher.getEventTypes();
    ASSERT_EQ(1u, types.size());
    // The single type reported is the IDL constant itself.
    EXPECT_STREQ(EpiWell::WellBoreList::DATA_CHANGED, types[0].value());
}

TEST_F(WellBoreListEventTest, ADefaultEventHasNoBoreAndCannotBeCompared)
{
    // A default event holds an added change type (0) and a nil bore, both directly and inside its
    // change struct.
    const qvl_WellBoreListDataChangedEvent event;
    EXPECT_EQ(0, event.getChangeType());
    EXPECT_TRUE(event.getBore().isNil());
    EXPECT_EQ(0, event.getWellBoreListChange().changeType);
    EXPECT_TRUE(event.getWellBoreListChange().bore.isNil());
    const qvl_WellBoreList::WellBoreListChange change;
    EXPECT_EQ(0, change.changeType);
    EXPECT_TRUE(change.bore.isNil());
    // Comparing an event even with its own copy raises a system exception; the message speaks of
    // wellbores.
    const Failure compared = failureOf([&] { (void)(event == qvl_WellBoreListDataChangedEvent(event)); });
    EXPECT_EQ("qvl_SystemException", compared.kind);
    EXPECT_EQ("Could not compare this wellbore with given wellbore. ", compared.message);
}

// ---- A callback set while events are dispatched ----

qvl_test::CallbackTally firstTally;
// At namespace scope because the tallies are passed as reference template arguments, which need
// static storage.
qvl_test::CallbackTally secondTally;

TEST_F(WellBoreListEventTest, TheCallbackChangesWhileTheBackgroundHandlerDispatches)
{
    // Reset because these globals keep their counts from any earlier run in the same process.
    firstTally.reset();
    secondTally.reset();
    // No log: this test looks only at `handled` and the tallies.
    ListWatcher watcher(session(), nullptr);
    watcher.registerListener();
    qvl_MTEventHandler handler;
    handler.start();

    std::atomic<bool> sending{true};
    std::atomic<int> sent{0};
    // Keeps adding and removing boreA2 until the swapping ends. Each call is one event, so `sent`
    // counts the events the handler should see.
    std::thread sender([&] {
        qvl_WellBoreList producers = list("producers");
        const qvl_WellBore joining = bore("boreA2");
        while (sending) {
            producers.addBore(joining);
            producers.removeBore(joining);
            sent += 2;
        }
    });
    // Afterwards each tally is expected to hold at least 20 calls.
    qvl_test::swapCallBacks<qvl_WellBoreListDataChangedEvent, firstTally, secondTally>(watcher, 20);
    sending = false;
    sender.join();
    const auto drained = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Gives the background handler up to 10 seconds to catch up with `sent` before it is stopped.
    while (watcher.handled < sent && std::chrono::steady_clock::now() < drained)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    handler.stop(true);

    EXPECT_GE(firstTally.calls, 20);
    EXPECT_GE(secondTally.calls, 20);
    EXPECT_EQ(0, firstTally.foreign);
    EXPECT_EQ(0, secondTally.foreign);
    // Every change sent reached the handler exactly once, whichever callback was set when it came.
    EXPECT_EQ(sent.load(), watcher.handled.load());
}

} // namespace
