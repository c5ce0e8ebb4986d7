// The seven listener kinds as applications use them, through the public
// headers alone: an application derives from each kind and overrides its
// handler, written as applications have always written them; events sent on
// a testbed channel reach the callback and then that override, on the
// background handler's thread and inside the single-threaded handler's
// start. Copies take the callback, assignment only an existing one, and the
// callback may change while the background handler dispatches.
#include "tests/core/events/ListenerHarness.h"
#include "tests/support/CallbackSwap.h"

#include <qvl/cppUtil/Key.h>
#include <qvl/qvl_Coordinate.h>
#include <qvl/qvl_CursorLocationEvent.h>
#include <qvl/qvl_DataChangedEvent.h>
#include <qvl/qvl_DataSelectionEvent.h>
#include <qvl/qvl_EntitySelectionEvent.h>
#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_EventHandler.h>
#include <qvl/qvl_GridSelectionEvent.h>
#include <qvl/qvl_PointOfInterestEvent.h>
#include <qvl/qvl_PropertyEvent.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {
namespace application_listener_test {

using qvl_cppUtil::String;
using qvl_listener_test::Harness;

// ---- What reached the application ----

// One text per kind that tells its events apart.
std::string what(const qvl_CursorLocationEvent &event)
{
    // std::to_string prints six decimals, so the 1.5 set in sendOneOfEach reads "cursor at x
    // 1.500000".
    return "cursor at x " + std::to_string(event.getCursorLocation().point.x);
}
std::string what(const qvl_PointOfInterestEvent &event)
{
    return "point at y " + std::to_string(event.getCursorLocation().point.y);
}
std::string what(const qvl_DataSelectionEvent &event)
{
    std::string text = "selection";
    // The keys are appended in the order the event holds them. sendOneOfEach selects both the well
    // and the wellbore key, yet oneOfEach expects only the wellbore key. The test therefore
    // expects this listener, set up for the wellbore type alone, to pass on just that key.
    const qvl_Array<String> keys = event.getDataKeys();
    for (unsigned int i = 0; i < keys.size(); ++i)
        text += std::string(" ") + keys[i].value();
    return text;
}
std::string what(const qvl_EntitySelectionEvent &event)
{
    // The count of entities: 2 for the wellA and wellB entities that sendOneOfEach selects.
    return "entities " + std::to_string(event.getEntityArraySize());
}
std::string what(const qvl_DataChangedEvent &event)
{
    // The text is the event type itself, here the plain qvl_Event type
    // "EpiWell::WellBore::DATA_CHANGED" that sendOneOfEach sends.
    return std::string("change ") + event.getEventType().value();
}
std::string what(const qvl_PropertyEvent &event)
{
    // Only the first property name is read; harness.propertyChange("depth") gives "property
    // depth".
    return std::string("property ") + event.getPropertyNameArray()[0].value();
}
std::string what(const qvl_GridSelectionEvent &event)
{
    // Columns come before rows, so the 2 by 3 z-value array set in sendOneOfEach reads "grid H1
    // 2x3".
    return std::string("grid ") + event.getGridName().value() + " " + std::to_string(event.getNumCols()) + "x" +
           std::to_string(event.getNumRows());
}

// One run of a callback or an override: which of the two it was, the event's text, and the thread
// it ran on, which the thread test compares with its own.
struct Note {
    std::string step; // "callback" or "handler"
    std::string what;
    std::thread::id thread;
};

// The notes of callbacks and handlers, in the order they ran.
class Log {
public:
    // Handlers call this from the background handler's thread while the test waits in waitFor. The
    // push and the notify therefore happen under one mutex, and each waiter rechecks its count on
    // waking.
    template <class Event>
    void add(const char *step, const Event &event)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _notes.push_back({step, what(event), std::this_thread::get_id()});
        _added.notify_all();
    }

    bool waitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        // Returns false if fewer than count notes arrived within ten seconds, so a lost event
        // fails the test instead of hanging it. The predicate form also counts notes added before
        // the wait began.
        return _added.wait_for(lock, std::chrono::seconds(10), [&] { return _notes.size() >= count; });
    }

    std::vector<Note> notes()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Returns a copy taken under the lock, so callers can read it while handlers keep adding.
        return _notes;
    }

    // "step: what" of every note, sorted: what arrived, whatever the order
    // of the two channels.
    std::vector<std::string> sorted()
    {
        std::vector<std::string> texts;
        for (const Note &note : notes())
            texts.push_back(note.step + ": " + note.what);
        // Sorting makes the comparison independent of arrival order; "callback: ..." texts sort
        // ahead of "handler: ..." ones.
        std::sort(texts.begin(), texts.end());
        return texts;
    }

private:
    std::mutex _mutex;
    std::condition_variable _added;
    std::vector<Note> _notes;
};

// Has the plain-function shape the listeners' setCallBack takes. The void pointer is the Log given
// with setCallBack, cast back here, so that Log must outlive every listener holding it.
template <class Event>
void noteCallBack(const Event *event, void *log)
{
    static_cast<Log *>(log)->add("callback", *event);
}

// ---- The application's listeners ----
//
// As applications write them: a constructor handing the session or channel
// to the listener's own, the handler overridden, and the channel left first
// when the listener goes.

class CursorWatcher : public qvl_CursorLocationEventListener {
public:
    CursorWatcher(const qvl_Session &session, Log *log) : qvl_CursorLocationEventListener(session), _log(log) {}
    // Leaves the channel while the object is still whole, before the members its override uses are
    // destroyed; every watcher below does the same.
    ~CursorWatcher() override { leaveChannel(); }
    void handleCursorEvent(const qvl_CursorLocationEvent &event) override { _log->add("handler", event); }

private:
    // Not owned: the Log belongs to the test and must outlive the watcher.
    Log *_log;
};

class PointWatcher : public qvl_PointOfInterestEventListener {
public:
    // Built on a channel rather than a session; Watchers passes session.getEventChannel().
    PointWatcher(const qvl_EventChannel &channel, Log *log) : qvl_PointOfInterestEventListener(channel), _log(log) {}
    ~PointWatcher() override { leaveChannel(); }
    void handlePointOfInterestEvent(const qvl_PointOfInterestEvent &event) override { _log->add("handler", event); }

private:
    Log *_log;
};

class SelectionWatcher : public qvl_DataSelectionEventListener {
public:
    // The types array names the data types the selection listener is built for; Watchers passes
    // only the wellbore entity type.
    SelectionWatcher(const qvl_Session &session, const qvl_Array<String> &types, Log *log)
        : qvl_DataSelectionEventListener(session, types), _log(log)
    {
    }
    ~SelectionWatcher() override { leaveChannel(); }
    void handleDataSelectionEvent(const qvl_DataSelectionEvent &event) override { _log->add("handler", event); }

private:
    Log *_log;
};

// Built on no channel and attached to the session's afterwards.
class EntityWatcher : public qvl_EntitySelectionEventListener {
public:
    // The base is default-constructed on no channel; Watchers calls attach(session) right after
    // construction.
    explicit EntityWatcher(Log *log) : _log(log) {}
    ~EntityWatcher() override { leaveChannel(); }
    void handleEntitySelectionEvent(const qvl_EntitySelectionEvent &event) override { _log->add("handler", event); }

private:
    Log *_log;
};

class ChangeWatcher : public qvl_DataChangedEventListener {
public:
    ChangeWatcher(const qvl_Session &session, Log *log) : qvl_DataChangedEventListener(session), _log(log)
    {
        // The entity type is added in the constructor, before any registerListener call.
        addEntityType("EpiWell::WellBore");
    }
    ~ChangeWatcher() override { leaveChannel(); }
    void handleDataChangedEvent(const qvl_DataChangedEvent &event) override { _log->add("handler", event); }

private:
    Log *_log;
};

class PropertyWatcher : public qvl_PropertyEventListener {
public:
    PropertyWatcher(const qvl_Session &session, Log *log) : qvl_PropertyEventListener(session), _log(log) {}
    ~PropertyWatcher() override { leaveChannel(); }
    void handlePropertyEvent(const qvl_PropertyEvent &event) override { _log->add("handler", event); }

private:
    Log *_log;
};

class GridWatcher : public qvl_GridSelectionEventListener {
public:
    GridWatcher(const qvl_Session &session, Log *log) : qvl_GridSelectionEventListener(session), _log(log) {}
    ~GridWatcher() override { leaveChannel(); }
    void handleGridSelectionEvent(const qvl_GridSelectionEvent &event) override { _log->add("handler", event); }

private:
    Log *_log;
};

// The two keys differ only in their entity type. The selection event carries both, and the
// expected text names only the wellbore one.
const String wellBoreKey = qvl_cppUtil::Key("north", "EpiWell::WellBore", 1, "LogStore", "s").getXML();
const String wellKey = qvl_cppUtil::Key("north", "EpiWell::Well", 1, "LogStore", "s").getXML();

// Copies the vector into a qvl_Array in order; an empty vector gives an empty array.
qvl_Array<String> textsOf(std::vector<String> texts)
{
    qvl_Array<String> array;
    for (const String &text : texts)
        array.addElement(text);
    return array;
}

// One listener of each kind on one session's channels, every handler
// noting in `log`. Copies and assignment go listener by listener.
struct Watchers {
    // point takes the session's event channel while the others take the session, and entities
    // starts on no channel and is attached in the body. Between them they cover each way an
    // application builds a listener.
    Watchers(const qvl_Session &session, Log *log)
        : cursor(session, log), point(session.getEventChannel(), log),
          selection(session, textsOf({"EpiWell::WellBore"}), log), entities(log), change(session, log),
          property(session, log), grid(session, log)
    {
        entities.attach(session);
    }

    // Each kind's callback, noting in `log`.
    void setCallBacks(Log *log)
    {
        // The cursor callback goes through the listener's own CallBack type, so the template
        // function must convert to it; the rest pass the function's address directly.
        const qvl_CursorLocationEventListener::CallBack onCursor = &noteCallBack<qvl_CursorLocationEvent>;
        cursor.setCallBack(onCursor, log);
        point.setCallBack(&noteCallBack<qvl_PointOfInterestEvent>, log);
        selection.setCallBack(&noteCallBack<qvl_DataSelectionEvent>, log);
        entities.setCallBack(&noteCallBack<qvl_EntitySelectionEvent>, log);
        change.setCallBack(&noteCallBack<qvl_DataChangedEvent>, log);
        property.setCallBack(&noteCallBack<qvl_PropertyEvent>, log);
        grid.setCallBack(&noteCallBack<qvl_GridSelectionEvent>, log);
    }

    // The order matters: the copy test compares getEventType over this list against a fixed list
    // in the same order.
    std::vector<qvl_EventListener *> all()
    {
        return {&cursor, &point, &selection, &entities, &change, &property, &grid};
    }

    // Registration is a step of its own, done after construction and setCallBacks; in the copy
    // test it is also done only after copying.
    void registerAll()
    {
        for (qvl_EventListener *listener : all())
            listener->registerListener();
    }

    // Members are built in this order, so all exist before the constructor body attaches entities;
    // they are destroyed in reverse, each leaving its channel.
    CursorWatcher cursor;
    PointWatcher point;
    SelectionWatcher selection;
    EntityWatcher entities;
    ChangeWatcher change;
    PropertyWatcher property;
    GridWatcher grid;
};

// What one event of each kind, as sendOneOfEach sends them, looks like to
// the application.
const std::vector<std::string> oneOfEach{
    "change EpiWell::WellBore::DATA_CHANGED",
    "cursor at x 1.500000",
    "entities 2",
    "grid H1 2x3",
    "point at y 2.500000",
    "property depth",
    std::string("selection ") + wellBoreKey.value(),
};

// `step` noted once for each of oneOfEach, sorted as Log::sorted.
std::vector<std::string> notesOf(std::vector<std::string> steps)
{
    // Each step is paired with each of the seven kinds; {"callback", "handler"} gives 14 texts,
    // one per note the thread test waits for.
    std::vector<std::string> texts;
    for (const std::string &step : steps)
        for (const std::string &text : oneOfEach)
            texts.push_back(step + ": " + text);
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Sends one event of each kind through a session wrapper of its own.
void sendOneOfEach(const Harness &harness)
{
    // A new session wrapper from the harness, separate from the one the listeners were built with.
    const qvl_Session sender = harness.session();
    qvl_EventChannel cursorChannel = sender.getCursorEventChannel();
    qvl_Coordinate cursorAt;
    cursorAt.point.x = 1.5;
    // Cursor events go on the session's cursor channel, every other kind on its general event
    // channel.
    cursorChannel.send(qvl_CursorLocationEvent(cursorAt, qvl_Array<String>(), "application"));

    qvl_EventChannel channel = sender.getEventChannel();
    qvl_Coordinate pointAt;
    pointAt.point.y = 2.5;
    channel.send(qvl_PointOfInterestEvent(pointAt, qvl_MouseButtonPressed(), textsOf({"X", "Y"}), "application"));
    channel.send(qvl_DataSelectionEvent(textsOf({wellKey, wellBoreKey}), "application"));
    qvl_Array<qvl_Entity> selected;
    selected.addElement(harness.entity("wellA"));
    selected.addElement(harness.entity("wellB"));
    channel.send(qvl_EntitySelectionEvent(selected, "application"));
    // The data-changed event is sent as a plain qvl_Event carrying only its type string.
    channel.send(qvl_Event("EpiWell::WellBore::DATA_CHANGED"));
    channel.send(*harness.propertyChange("depth"));
    qvl_GridSelectionEvent grid;
    grid.setGridName("H1");
    grid.setZValues(qvl_GridSelectionEvent::FloatArray2d(2, 3));
    // The grid event sends itself on the channel instead of going through channel.send.
    grid.send(channel);
}

class ApplicationListenerTest : public testing::Test {
protected:
    Harness harness;
};

// ---- Received on either handler's thread ----

class ApplicationListenerThreadTest : public ApplicationListenerTest, public testing::WithParamInterface<bool> {};

TEST_P(ApplicationListenerThreadTest, EachKindReachesTheCallbackThenTheOverride)
{
    // true runs the single-threaded qvl_EventHandler, whose start dispatches on this thread until
    // the ORB shuts down; false runs the background qvl_MTEventHandler.
    const bool insideStart = GetParam();
    Log log;
    Watchers watchers(harness.session(), &log);
    watchers.setCallBacks(&log);
    watchers.registerAll();

    // Each event gives one callback note and one handler note: 2 × 7 = 14.
    const std::size_t expected = 2 * oneOfEach.size();
    if (insideStart) {
        sendOneOfEach(harness);
        // start blocks this thread, so a second thread waits for the 14 notes, or ten seconds, and
        // then shuts the ORB down to let start return.
        std::thread ender([&] {
            log.waitFor(expected);
            harness.shutDownOrb();
        });
        qvl_EventHandler handler;
        handler.start();
        ender.join();
    } else {
        // Started before sending, and stopped only once every note has arrived or the wait has
        // timed out.
        qvl_MTEventHandler handler;
        handler.start();
        sendOneOfEach(harness);
        EXPECT_TRUE(log.waitFor(expected));
        handler.stop(true);
    }

    // The sorted comparison checks what arrived; the loop below checks the order within each pair.
    EXPECT_EQ(notesOf({"callback", "handler"}), log.sorted());
    const std::vector<Note> notes = log.notes();
    ASSERT_EQ(expected, notes.size());
    // Notes come in pairs: for every event the callback's note directly precedes the override's
    // note with the same text.
    for (std::size_t i = 0; i < notes.size(); i += 2) {
        SCOPED_TRACE(notes[i].what);
        EXPECT_EQ("callback", notes[i].step);
        EXPECT_EQ("handler", notes[i + 1].step);
        EXPECT_EQ(notes[i].what, notes[i + 1].what);
    }
    // Inside start every note is made on the test's thread; otherwise every note is made on some
    // other thread.
    for (const Note &note : notes) {
        if (insideStart)
            EXPECT_EQ(std::this_thread::get_id(), note.thread);
        else
            EXPECT_NE(std::this_thread::get_id(), note.thread);
    }
}

INSTANTIATE_TEST_SUITE_P(Handlers, ApplicationListenerThreadTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &handler) {
                             // Names each instance after the handler it uses.
                             return handler.param ? "InsideStart" : "OnTheBackgroundThread";
                         });

// ---- Copies ----

TEST_F(ApplicationListenerTest, CopiesTakeTheCallbackAndAssignmentOnlyOneThatIsSet)
{
    Log first, second, third;
    const qvl_Session session = harness.session();
    Watchers original(session, &first);
    original.setCallBacks(&first);

    Watchers copied(original);
    Watchers keeper(session, &second);
    keeper.setCallBacks(&second);
    // Assigning from watchers without callbacks copies their _log (third) but leaves the keeper's
    // callback (second). As a result second gets seven callback notes and third seven handler
    // notes.
    keeper = Watchers(session, &third); // no callbacks: the keeper keeps its own
    Watchers taker(session, &third);
    taker.setCallBacks(&third);
    // The taker takes both the original's callback and its log, so its own callback on third is
    // gone.
    taker = original;

    // The type each kind reports, in the order of all().
    const std::vector<std::string> types{"CURSOR_LOCATION",
                                         "POINT_OF_INTEREST",
                                         "DATA_SELECTION",
                                         "OBJECT_SELECTION",
                                         "<ModuleName>::<EntityTypeName>::DATA_CHANGED_EVENT",
                                         "EpEntity::PROPERTY_(CHANGE|CREATE|DELETE)_EVENT",
                                         "GRID_SELECTION"};
    std::vector<std::string> copiedTypes;
    for (qvl_EventListener *listener : copied.all())
        copiedTypes.push_back(listener->getEventType().value());
    EXPECT_EQ(types, copiedTypes);

    // The original is never registered; only the copy, the keeper and the taker hear events, all
    // registered after the handler starts.
    qvl_MTEventHandler handler;
    handler.start();
    for (Watchers *watchers : {&copied, &keeper, &taker})
        watchers->registerAll();
    sendOneOfEach(harness);
    // The copy and the taker call the original's callback and note in its
    // log; the keeper calls its own and notes in the log it was assigned.
    EXPECT_TRUE(first.waitFor(4 * oneOfEach.size()));
    // The copy and the taker each log a callback note and a handler note per event in first,
    // giving the 4 × 7 awaited above.
    EXPECT_TRUE(second.waitFor(oneOfEach.size()));
    EXPECT_TRUE(third.waitFor(oneOfEach.size()));
    handler.stop(true);

    // Exact comparisons also show that nothing extra arrived; a callback note in third, for
    // instance, would mean the keeper's callback had been replaced.
    EXPECT_EQ(notesOf({"callback", "callback", "handler", "handler"}), first.sorted());
    EXPECT_EQ(notesOf({"callback"}), second.sorted());
    EXPECT_EQ(notesOf({"handler"}), third.sorted());
}

// ---- The callback changing while events arrive ----

qvl_test::CallbackTally firstTally;
// Both tallies are namespace-scope objects because swapCallBacks takes them as template arguments.
qvl_test::CallbackTally secondTally;

class CountingCursorListener : public qvl_CursorLocationEventListener {
public:
    using qvl_CursorLocationEventListener::qvl_CursorLocationEventListener;
    ~CountingCursorListener() override { leaveChannel(); }
    // Counts every dispatch whichever callback is set, so the total can be compared with what was
    // sent.
    void handleCursorEvent(const qvl_CursorLocationEvent &) override { ++handled; }

    // Atomic because the handler thread increments it while the test thread reads it.
    std::atomic<int> handled{0};
};

TEST_F(ApplicationListenerTest, TheCallbackChangesWhileTheBackgroundHandlerDispatches)
{
    // The tallies are globals, so they are reset to drop counts left from earlier runs.
    firstTally.reset();
    secondTally.reset();
    CountingCursorListener listener(harness.session());
    listener.registerListener();
    qvl_MTEventHandler handler;
    handler.start();

    std::atomic<bool> sending{true};
    std::atomic<int> sent{0};
    qvl_EventChannel channel = harness.session().getCursorEventChannel();
    const qvl_CursorLocationEvent event(qvl_Coordinate(), qvl_Array<String>(), "application");
    std::thread sender([&] {
        // Sends as fast as it can until the swaps finish, so the callback changes overlap
        // dispatch.
        while (sending) {
            channel.send(event);
            ++sent;
        }
    });
    // The checks below require at least 50 calls on each tally.
    qvl_test::swapCallBacks<qvl_CursorLocationEvent, firstTally, secondTally>(listener, 50);
    sending = false;
    sender.join();
    // Everything sent is dispatched before the handler stops.
    const auto drained = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls every 5 ms until the override count reaches the number sent, or ten seconds pass, so
    // stopping does not cut off queued events.
    while (listener.handled < sent && std::chrono::steady_clock::now() < drained)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    handler.stop(true);

    EXPECT_GE(firstTally.calls, 50);
    EXPECT_GE(secondTally.calls, 50);
    EXPECT_EQ(0, firstTally.foreign);
    EXPECT_EQ(0, secondTally.foreign);
    // Every event sent reached the override exactly once.
    EXPECT_EQ(sent.load(), listener.handled.load());
    // The two tallies together may count fewer calls than there were dispatches, but never more.
    EXPECT_LE(firstTally.calls + secondTally.calls, listener.handled);
}

} // namespace application_listener_test
} // namespace
