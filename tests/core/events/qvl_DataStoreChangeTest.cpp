// Data-store change events and their listener: the event's filterable data
// written and read back (names in any order, what makes an event not
// valid), and listeners registered with the testbed's data-store event
// manager, found through the shared server: one registration per
// installation, the filters applied to the changes the manager pushes, the
// callback before the handler, failures reported word for word, and a
// registration that fails leaving nothing registered.
#include "tests/support/DebugLog.h"
#include "tests/support/PublicFailure.h"
#include "tests/support/IdlTest.h"
#include "tests/support/Reason.h"
#include "tests/support/RoadTest.h"

#include "core/events/EventQueue.h"
#include "foundation/Orb.h"

#include <qvl/cppUtil/Key.h>
#include <qvl/qvl_DataStoreChangeEvent.h>
#include <qvl/qvl_DataStoreChangeEventListener.h>
#include <qvl/qvl_EventHandler.h>
#include <qvl/qvl_Exception.h>

#include <CosLifeCycle.hh>
#include <CosNotification.hh>
#include <EpQuery.hh>
#include <EpTypes.hh>
#include <QvlTestbed.hh>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {
namespace data_store_change_test {

using qvl_test::debugLog;

using qvl_cppUtil::String;
using qvl_test::Failure;
using qvl_test::failureOf;
// The change event under test, named short because the file uses it everywhere.
typedef qvl_DataStoreChangeEvent Change;
typedef std::vector<std::string> Texts;

// Copies each text into a new array in the given order; an empty vector gives an empty array.
qvl_Array<String> arrayOf(const Texts &texts)
{
    qvl_Array<String> array;
    for (const std::string &text : texts)
        array.addElement(String(text.c_str()));
    return array;
}

// The reverse of arrayOf, reading elements 0 to size()-1 so results compare directly with Texts
// literals.
Texts textsOf(const qvl_Array<String> &array)
{
    Texts texts;
    for (unsigned int i = 0; i < array.size(); ++i)
        texts.emplace_back(array[i].value());
    return texts;
}

// Takes its argument by value and returns it sorted, for lists whose order the listener does not
// fix, such as installations taken from key strings.
Texts sorted(Texts texts)
{
    std::sort(texts.begin(), texts.end());
    return texts;
}

// The event's protected road: decoding, setters and the body it writes.
class Exposed : public Change {
public:
    // A fresh event has nothing set; the writing test shows it is not valid and reports query type
    // 0.
    Exposed() = default;
    // Decodes through the change event's decoding constructor; a domain other than
    // "ExplorationProduction" makes the base part throw, as the domain test shows.
    explicit Exposed(CosNotification::StructuredEvent &event) : Change(&event) {}
    using Change::isValid;
    using Change::setColumnNames;
    using Change::setInstallationName;
    using Change::setKeyStrings;
    using Change::setProjectName;
    using Change::setQueryType;
    using Change::setTableName;

    // Wraps the body the event would send, owned by the caller.
    std::unique_ptr<CosNotification::FilterableEventBody> body() const
    {
        return std::unique_ptr<CosNotification::FilterableEventBody>(
            static_cast<CosNotification::FilterableEventBody *>(createFilterableData()));
    }
};

// One name/value record of an event's filterable data.
struct Property {
    std::string name;
    CORBA::Any value;
};

// Puts the text into the Any as a CORBA string.
CORBA::Any text(const char *value)
{
    CORBA::Any any;
    any <<= value;
    return any;
}

// Each element is string_dup'ed so the sequence owns its copies before the Any takes it.
CORBA::Any strings(const Texts &texts)
{
    CORBA::StringSeq sequence;
    sequence.length(static_cast<CORBA::ULong>(texts.size()));
    for (CORBA::ULong i = 0; i < sequence.length(); ++i)
        sequence[i] = CORBA::string_dup(texts[i].c_str());
    CORBA::Any any;
    any <<= sequence;
    return any;
}

// Stores the enum itself, the form the decoder expects for a query type.
CORBA::Any queryType(EpQuery::QueryType type)
{
    CORBA::Any any;
    any <<= type;
    return any;
}

// Builds an event as the manager sends it: type name "DataStoreChangeEvent" in the given domain,
// and the records in the given order, duplicates and unknown names included, so the decoding cases
// can feed it anything.
CosNotification::StructuredEvent received(const std::vector<Property> &body,
                                          const char *domain = "ExplorationProduction")
{
    CosNotification::StructuredEvent event;
    event.header.fixed_header.event_type.domain_name = domain;
    event.header.fixed_header.event_type.type_name = "DataStoreChangeEvent";
    event.header.fixed_header.event_name = "store_#1";
    event.filterable_data.length(static_cast<CORBA::ULong>(body.size()));
    for (CORBA::ULong i = 0; i < body.size(); ++i) {
        event.filterable_data[i].name = body[i].name.c_str();
        event.filterable_data[i].value = body[i].value;
    }
    return event;
}

// The six properties of a change, in the order given by `order`.
std::vector<Property> change(EpQuery::QueryType type, const char *installation, const char *project, const char *table,
                             const Texts &keys, const Texts &columns = {"DEPTH"})
{
    // Written in the order the event itself writes: query type, installation, project, table,
    // keys, then columns, which default to {"DEPTH"}.
    return {{"DataStoreChangeQueryType", queryType(type)}, {"DataStoreInstallationName", text(installation)},
            {"DataStoreProjectName", text(project)},       {"DataStoreTableName", text(table)},
            {"DataStoreKeyStrings", strings(keys)},        {"DataStoreColumnNames", strings(columns)}};
}

// Every field a decoded event exposes, so one EXPECT_EQ checks a whole case; queryType is an int
// because the cases expect raw numbers, such as 2 for QT_UPDATE and 3 for QT_DELETE.
struct Decoded {
    bool valid;
    int queryType;
    std::string installation, project, table;
    Texts keys, columns;

    bool operator==(const Decoded &o) const
    {
        return valid == o.valid && queryType == o.queryType && installation == o.installation && project == o.project &&
               table == o.table && keys == o.keys && columns == o.columns;
    }
};

// Prints the counts of keys and columns, not their texts.
std::ostream &operator<<(std::ostream &out, const Decoded &d)
{
    return out << "valid " << d.valid << " type " << d.queryType << " " << d.installation << "/" << d.project << "/"
               << d.table << " keys " << d.keys.size() << " columns " << d.columns.size();
}

// The structured event lives only in this call, so every field is copied out into std types before
// it goes.
Decoded decode(const std::vector<Property> &body)
{
    CosNotification::StructuredEvent event = received(body);
    Exposed decoded(event);
    return Decoded{decoded.isValid(),
                   static_cast<int>(decoded.getQueryType()),
                   decoded.getInstallationName().value(),
                   decoded.getProjectName().value(),
                   decoded.getTableName().value(),
                   textsOf(decoded.getKeyStrings()),
                   textsOf(decoded.getColumnNames())};
}

class DataStoreChangeEventTest : public testing::Test {
protected:
    void SetUp() override { qvl_util::prepareAnyCopies(); }
};

// Cases cover any order of the six names, an empty body, unknown and near-miss names, query types
// a change may not carry, values of a wrong type, and a repeated name.
TEST_F(DataStoreChangeEventTest, DecodesTheFilterableDataAsThePropertiesSay)
{
    CORBA::Any number;
    number <<= CORBA::Long(42);
    CORBA::Any notStrings;
    notStrings <<= CORBA::Long(7);
    // Names that come as a reference or a composite: the event is from
    // outside, so nothing is called out to for a text (the reference leads
    // to a port where no server listens).
    int argc = 0;
    CORBA::ORB_var orb = CORBA::ORB_init(argc, nullptr); // the process's ORB, made by prepareAnyCopies
    CORBA::Object_var elsewhere = orb->string_to_object("corbaloc::127.0.0.1:1/Nobody");
    CORBA::Any reference;
    reference <<= elsewhere.in();
    EpTypes::Point where;
    where.x = where.y = where.z = 1;
    CORBA::Any point;
    point <<= where;
    // Reversed, the records come columns first, yet every field still decodes, with QT_DELETE as
    // 3.
    std::vector<Property> reversed = change(EpQuery::QT_DELETE, "S1", "P1", "WELLS", {"K1", "K2"}, {"A", "B"});
    std::reverse(reversed.begin(), reversed.end());

    // Per the expectations: an unknown name makes the event not valid and leaves later records
    // unread, so the table after "DataStoreOwner" stays empty; select, lock, unlock or a type
    // given as text give not valid with type 0; a number reads as its text ("42"); a reference or
    // a struct where a name belongs gives not valid.
    struct Case {
        const char *what;
        std::vector<Property> body;
        Decoded expected;
    } cases[] = {
        {"six names in order",
         change(EpQuery::QT_UPDATE, "S1", "P1", "WELLS", {"K1"}, {"A"}),
         {true, 2, "S1", "P1", "WELLS", {"K1"}, {"A"}}},
        {"six names in reverse order", reversed, {true, 3, "S1", "P1", "WELLS", {"K1", "K2"}, {"A", "B"}}},
        {"no filterable data", {}, {true, 0, "", "", "", {}, {}}},
        {"an unknown name stops the walk",
         {{"DataStoreChangeQueryType", queryType(EpQuery::QT_INSERT)},
          {"DataStoreOwner", text("me")},
          {"DataStoreTableName", text("WELLS")}},
         {false, 1, "", "", "", {}, {}}},
        {"query type QT_SELECT",
         {{"DataStoreChangeQueryType", queryType(EpQuery::QT_SELECT)}},
         {false, 0, "", "", "", {}, {}}},
        {"query type QT_LOCK",
         {{"DataStoreChangeQueryType", queryType(EpQuery::QT_LOCK)}},
         {false, 0, "", "", "", {}, {}}},
        {"query type QT_UNLOCK",
         {{"DataStoreTableName", text("WELLS")}, {"DataStoreChangeQueryType", queryType(EpQuery::QT_UNLOCK)}},
         {false, 0, "", "", "WELLS", {}, {}}},
        {"a query type that is no query type",
         {{"DataStoreChangeQueryType", text("2")}},
         {false, 0, "", "", "", {}, {}}},
        {"a number as table name", {{"DataStoreTableName", number}}, {true, 0, "", "", "42", {}, {}}},
        {"a reference as installation name",
         {{"DataStoreInstallationName", reference}, {"DataStoreTableName", text("T")}},
         {false, 0, "", "", "", {}, {}}},
        {"a point as project name", {{"DataStoreProjectName", point}}, {false, 0, "", "", "", {}, {}}},
        {"key strings that are no strings",
         {{"DataStoreKeyStrings", notStrings}, {"DataStoreTableName", text("T")}},
         {false, 0, "", "", "", {}, {}}},
        {"column names that are no strings",
         {{"DataStoreKeyStrings", strings({"K1"})}, {"DataStoreColumnNames", text("A")}},
         {false, 0, "", "", "", {"K1"}, {}}},
        {"a name given twice takes the later value",
         {{"DataStoreProjectName", text("P1")}, {"DataStoreProjectName", text("P2")}},
         {true, 0, "", "P2", "", {}, {}}},
        {"names compare in full", {{"DataStoreTableNames", text("WELLS")}}, {false, 0, "", "", "", {}, {}}},
    };
    // Each case decodes on its own; the streamed text names the case that failed.
    for (const Case &c : cases)
        EXPECT_EQ(c.expected, decode(c.body)) << c.what;
}

// Only the domain differs from a good event, and the failure is the base event's, not the change
// part's.
TEST_F(DataStoreChangeEventTest, AnEventOfAnotherDomainIsRefusedByTheEventPart)
{
    CosNotification::StructuredEvent event = received({}, "Elsewhere");
    const Failure failure = failureOf([&] { Exposed decoded(event); });
    EXPECT_EQ("qvl_SystemException", failure.kind);
    EXPECT_EQ("Could not construct a base Quorvel Event object. ", failure.message);
}

// Column names are the one optional record: the body holds five records until they are set, then
// six.
TEST_F(DataStoreChangeEventTest, WritesFiveRecordsWithoutColumnNamesAndSixWithThem)
{
    Exposed event;
    EXPECT_FALSE(event.isValid());
    EXPECT_EQ(0, static_cast<int>(event.getQueryType()));
    event.setKeyStrings(arrayOf({"K1"}));
    // With only keys set the body still has five records, in the fixed order of `names`.
    std::unique_ptr<CosNotification::FilterableEventBody> body = event.body();
    ASSERT_EQ(5u, body->length());
    const char *const names[] = {"DataStoreChangeQueryType", "DataStoreInstallationName", "DataStoreProjectName",
                                 "DataStoreTableName",       "DataStoreKeyStrings",       "DataStoreColumnNames"};
    for (CORBA::ULong i = 0; i < 5; ++i)
        EXPECT_STREQ(names[i], (*body)[i].name.in());
    // No query type: the record holds no value.
    CORBA::TypeCode_var type = (*body)[0].value.type();
    EXPECT_EQ(CORBA::tk_null, type->kind());

    event.setColumnNames(arrayOf({"DEPTH"}));
    body = event.body();
    ASSERT_EQ(6u, body->length());
    EXPECT_STREQ(names[5], (*body)[5].name.in());
    // Extracting into a const pointer borrows the sequence inside the Any, so `body` must outlive
    // every read through `columns`.
    const CORBA::StringSeq *columns = nullptr;
    ASSERT_TRUE((*body)[5].value >>= columns);
    ASSERT_EQ(1u, columns->length());
    EXPECT_STREQ("DEPTH", (*columns)[0].in());
}

// Writes every field, moves the written body into a received event, and decodes it back.
TEST_F(DataStoreChangeEventTest, WrittenAndReadBackGivesTheSameFields)
{
    Exposed sent;
    sent.setQueryType(Change::QT_UPDATE);
    sent.setInstallationName("S1");
    sent.setProjectName("P1");
    sent.setTableName("WELLS");
    sent.setKeyStrings(arrayOf({"K1", "K2"}));
    sent.setColumnNames(arrayOf({"DEPTH", "NAME"}));
    std::unique_ptr<CosNotification::FilterableEventBody> body = sent.body();
    // received({}) supplies a valid header with an empty body, which the written body then
    // replaces.
    CosNotification::StructuredEvent event = received({});
    event.filterable_data = *body;

    Exposed back(event);
    EXPECT_TRUE(back.isValid());
    EXPECT_EQ(Change::QT_UPDATE, back.getQueryType());
    EXPECT_STREQ("S1", back.getInstallationName().value());
    EXPECT_STREQ("P1", back.getProjectName().value());
    EXPECT_STREQ("WELLS", back.getTableName().value());
    EXPECT_EQ((Texts{"K1", "K2"}), textsOf(back.getKeyStrings()));
    EXPECT_EQ((Texts{"DEPTH", "NAME"}), textsOf(back.getColumnNames()));

    // A copy is equal; one that differs only in its project is neither
    // equal nor less, either way.
    Exposed copy;
    // Assigns through the base, where all the fields live; Exposed adds no state of its own.
    static_cast<Change &>(copy) = back;
    EXPECT_TRUE(copy == back);
    // The copy constructor must give the same equality as assignment.
    Change other(back);
    EXPECT_TRUE(other == back);
    copy.setProjectName("P2");
    EXPECT_FALSE(copy == back);
    EXPECT_FALSE(copy < back);
    EXPECT_FALSE(back < copy);
}

// ---- The listener against the testbed's manager ----

// A listener that records what reaches it: "callback <table>" and
// "handler <table>", in order. The ORB's thread writes, the test reads: the
// list has a lock of its own.
class Recording : public qvl_DataStoreChangeEventListener {
public:
    using qvl_DataStoreChangeEventListener::qvl_DataStoreChangeEventListener;

    // Unregisters in its destructor so no test leaves a registration behind a destroyed listener.
    ~Recording() override { unregisterListener(); }

    // Static so that it fits setCallBack's function pointer, with `self` the Recording passed
    // beside it; it records before it throws, so a refused call still shows up as "callback B".
    static void callBack(const qvl_DataStoreChangeEvent *event, void *self)
    {
        auto *recording = static_cast<Recording *>(self);
        recording->note(std::string("callback ") + event->getTableName().value());
        if (recording->throwing)
            throw qvl_UserException("The callback refuses. ");
    }

    void handleDataStoreChangeEvent(const qvl_DataStoreChangeEvent &event) override
    {
        note(std::string("handler ") + event.getTableName().value());
    }

    // Returns a copy taken under the lock, so the test compares a snapshot while deliveries may go
    // on.
    std::vector<std::string> calls()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

    // Atomic because the test thread sets it while the delivering thread reads it.
    std::atomic<bool> throwing{false};

private:
    // Every delivery path appends here under the lock, keeping arrival order.
    void note(const std::string &call)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(call);
    }

    std::mutex mutex_;
    std::vector<std::string> calls_;
};

// The XML of a key for entity 1 of `project` in a store of kind "STORE" named `store`; the
// listener takes its installation and project from it.
std::string keyOf(const char *store, const char *project, const char *entity = "EpiWell::Well")
{
    return qvl_cppUtil::Key(project, entity, 1, "STORE", store).getXML().value();
}

// Tests against the testbed's data-store event manager "dsManager", found through "sharedFinder".
class DataStoreChangeListenerTest : public qvl_test::RoadTest {
protected:
    // Has the testbed make dsManager push the event; a CORBA exception becomes a test failure
    // rather than ending the test.
    void push(const std::vector<Property> &body, const char *domain = "ExplorationProduction")
    {
        CORBA::Any event;
        event <<= received(body, domain);
        try {
            control_->pushEvent("dsManager", event);
        } catch (const CORBA::Exception &e) {
            ADD_FAILURE() << "pushEvent raised " << e._name();
        }
        // The manager pushes before pushEvent returns; the event then waits
        // in the library's queue for an event handler's thread, which this
        // test's thread plays here.
        while (qvl_events::deliverNext(std::chrono::milliseconds(0))) {
        }
    }

    // The requests the testbed recorded for `operation` on dsManager, in the order they came.
    std::vector<QvlTestbed::Request> journalOf(const char *operation)
    {
        return qvl_idl_test::journalOf(control_.in(), "dsManager", operation);
    }

    // One named argument from each recorded request, in request order; two registrations give two
    // entries.
    std::vector<std::string> arguments(const char *operation, const char *name)
    {
        std::vector<std::string> values;
        for (const QvlTestbed::Request &request : journalOf(operation))
            values.push_back(qvl_idl_test::argument(request, name));
        return values;
    }
};

// Two installations give two registerEventListener calls, each with both projects joined as
// "P1,P2" and empty entity and query-type filters; each gets its own id, and both ids are
// deregistered.
TEST_F(DataStoreChangeListenerTest, RegistersOncePerInstallationAndDeregistersEveryId)
{
    Recording listener(qvl_Array<Change::QueryType>(), arrayOf({"S1", "S2"}), arrayOf({"P1", "P2"}),
                       qvl_Array<String>());
    listener.registerListener();
    // A second call on a registered listener makes no new request.
    listener.registerListener(); // a registered listener registers no more
    EXPECT_TRUE(listener.registered());
    EXPECT_EQ((Texts{"S1", "S2"}), arguments("registerEventListener", "dataSource"));
    EXPECT_EQ((Texts{"P1,P2", "P1,P2"}), arguments("registerEventListener", "projects"));
    EXPECT_EQ((Texts{"", ""}), arguments("registerEventListener", "entities"));
    EXPECT_EQ((Texts{"", ""}), arguments("registerEventListener", "queryTypes"));
    EXPECT_EQ((Texts{"set", "set"}), arguments("registerEventListener", "consumer"));
    // One find_factories: both installations used one lookup of the manager.
    EXPECT_EQ(1u, requests("sharedFinder", "find_factories"));

    listener.unregisterListener();
    EXPECT_FALSE(listener.registered());
    EXPECT_EQ((Texts{"listener-1", "listener-2"}), arguments("deregisterEventListener", "listener"));
    // The manager was kept: found once, probed before each later use.
    EXPECT_EQ(1u, requests("sharedFinder", "find_factories"));
}

// Plain "K1" yields no installation, so registering sends nothing yet still marks the listener
// registered.
TEST_F(DataStoreChangeListenerTest, AListenerOfKeyStringsAloneRegistersNothing)
{
    Recording listener(arrayOf({"K1"}));
    EXPECT_EQ(Texts{}, textsOf(listener.getInstallationNames()));
    listener.registerListener();
    EXPECT_TRUE(listener.registered());
    EXPECT_TRUE(journalOf("registerEventListener").empty());
}

// K3 is of another entity than the filter's keys; a change passes only if one of its keys equals a
// filter key, its type is update or delete, its table is listed, and it names a project.
TEST_F(DataStoreChangeListenerTest, PushedChangesPassTheFiltersAsTheyPromise)
{
    // Keys of S1 give the installation S1, the projects P1 and P2, and the
    // query types QT_UPDATE and QT_DELETE.
    const std::string K1 = keyOf("S1", "P1", "EpiWell::Well");
    const std::string K2 = keyOf("S1", "P2", "EpiWell::Well");
    const std::string K3 = keyOf("S1", "P1", "EpiWell::Log");
    Recording listener;
    listener.setTableNames(arrayOf({"WELLS", "LOGS"}));
    listener.setKeyStrings(arrayOf({K1, K2}));
    listener.registerListener();
    EXPECT_EQ((Texts{"S1"}), arguments("registerEventListener", "dataSource"));

    // change() writes the project third, so erasing index 2 drops just that record.
    std::vector<Property> withoutProject = change(EpQuery::QT_UPDATE, "S1", "P1", "NOPROJECT", {K1});
    withoutProject.erase(withoutProject.begin() + 2);
    struct Case {
        const char *what;
        std::vector<Property> body;
        bool delivered;
    } cases[] = {
        {"every filter passes", change(EpQuery::QT_UPDATE, "S1", "P1", "WELLS", {K3, K2}), true},
        {"the filter's first key", change(EpQuery::QT_DELETE, "S1", "P2", "LOGS", {K1}), true},
        {"only another key", change(EpQuery::QT_UPDATE, "S1", "P1", "OTHERKEY", {K3}), false},
        {"no key at all", change(EpQuery::QT_UPDATE, "S1", "P1", "NOKEY", {}), false},
        {"another query type", change(EpQuery::QT_INSERT, "S1", "P1", "INSERTED", {K1}), false},
        {"another table", change(EpQuery::QT_UPDATE, "S1", "P1", "ZONES", {K1}), false},
        {"no project", withoutProject, false},
        {"not valid", {{"DataStoreInstallationName", text("S1")}, {"Unknown", text("INVALID")}}, false},
    };
    // Only rows marked delivered add an entry, each "handler " plus that row's table; no callback
    // is set, so nothing else is recorded.
    std::vector<std::string> expected;
    for (const Case &c : cases) {
        push(c.body);
        if (c.delivered) {
            std::string table;
            for (const Property &p : c.body) {
                const char *value = nullptr;
                // Extraction into const char* succeeds only for a string value; the table record
                // is the only one kept.
                if (p.name == "DataStoreTableName" && (p.value >>= value))
                    table = value;
            }
            expected.push_back("handler " + table);
        }
    }
    // Both what was delivered and its order must match.
    EXPECT_EQ(expected, listener.calls());
}

// The listener is for S2 with every other filter empty, and it is suspended across all three
// pushes.
TEST_F(DataStoreChangeListenerTest, EmptyFiltersPassEveryChangeAndSuspensionChangesNothing)
{
    Recording listener(qvl_Array<Change::QueryType>(), String("S2"), qvl_Array<String>(), qvl_Array<String>());
    listener.registerListener();
    listener.suspendListener();
    push(change(EpQuery::QT_INSERT, "S2", "ANY", "T1", {}));
    push(change(EpQuery::QT_UPDATE, "S1", "ANY", "OTHERSTORE", {})); // the manager sends it to no one
    push(change(EpQuery::QT_DELETE, "S2", "ANY", "T2", {"K9"}), "OtherDomain");
    listener.resumeListener();
    // T1 still arrives although suspended; the other domain's change is not delivered.
    EXPECT_EQ((std::vector<std::string>{"handler T1"}), listener.calls());
    const std::string log = debugLog();
    // The refused domain leaves a debug log line naming it.
    EXPECT_NE(std::string::npos, log.find("The domain name is not recognized. Inform the user: OtherDomain")) << log;
}

// Both listeners watch S1, and only `first` has a callback.
TEST_F(DataStoreChangeListenerTest, TheCallBackComesBeforeTheHandlerAndAFailingOneIsReported)
{
    Recording first(qvl_Array<Change::QueryType>(), String("S1"), qvl_Array<String>(), qvl_Array<String>());
    Recording second(qvl_Array<Change::QueryType>(), String("S1"), qvl_Array<String>(), qvl_Array<String>());
    first.setCallBack(&Recording::callBack, &first);
    first.registerListener();
    second.registerListener();

    push(change(EpQuery::QT_UPDATE, "S1", "P1", "A", {}));
    first.throwing = true;
    push(change(EpQuery::QT_UPDATE, "S1", "P1", "B", {}));

    // When the callback throws on B, first's handler for B is skipped.
    EXPECT_EQ((std::vector<std::string>{"callback A", "handler A", "callback B"}), first.calls());
    // The other listener still gets B: one listener's failing callback stops only its own
    // delivery.
    EXPECT_EQ((std::vector<std::string>{"handler A", "handler B"}), second.calls());
    const std::string log = debugLog();
    // The adjacent literals join into one line, including the ". when" the library writes.
    EXPECT_NE(std::string::npos,
              log.find("Caught an qvl_UserException exception in the qvl_DSEventConsumer::push_structured_event "
                       "method. when processing a DataStoreChangeEvent event. "))
        << log;
    EXPECT_NE(std::string::npos, log.find("Could not dispatch the received Quorvel Data Store Changed Event. ")) << log;
}

// With a background handler started, push() is not used: delivery happens on the handler's thread,
// whose id the callback records.
TEST_F(DataStoreChangeListenerTest, ChangesReachTheListenerOnTheBackgroundHandlersThread)
{
    // Callback state shared with the delivering thread, so every access takes the mutex.
    struct Seen {
        std::mutex mutex;
        std::vector<std::thread::id> threads;
        static void callBack(const qvl_DataStoreChangeEvent *, void *self)
        {
            auto *seen = static_cast<Seen *>(self);
            std::lock_guard<std::mutex> lock(seen->mutex);
            seen->threads.push_back(std::this_thread::get_id());
        }
        std::size_t count()
        {
            std::lock_guard<std::mutex> lock(mutex);
            return threads.size();
        }
    } seen;
    qvl_MTEventHandler handler;
    handler.start();
    Recording listener(qvl_Array<Change::QueryType>(), String("S1"), qvl_Array<String>(), qvl_Array<String>());
    listener.setCallBack(&Seen::callBack, &seen);
    listener.registerListener();

    CORBA::Any event;
    event <<= received(change(EpQuery::QT_INSERT, "S1", "P1", "T1", {}), "ExplorationProduction");
    control_->pushEvent("dsManager", event);
    // Polls at most 400 times at 5 ms, about two seconds, and stops as soon as one call is seen.
    for (int i = 0; i < 400 && seen.count() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    handler.stop(true);

    ASSERT_EQ(1u, seen.count());
    // The callback ran on a thread other than the test's own.
    EXPECT_NE(std::this_thread::get_id(), seen.threads[0]);
    EXPECT_EQ((std::vector<std::string>{"handler T1"}), listener.calls());
}

// Three keys give installations S1 and S2 with no repeats, projects P1, P1 and P2, one per key,
// and the query types update then delete.
TEST_F(DataStoreChangeListenerTest, KeyStringsGiveTheirStoresProjectsAndTheChangingQueryTypes)
{
    Recording listener;
    listener.setTableNames(arrayOf({"WELLS"}));
    listener.setKeyStrings(arrayOf({keyOf("S1", "P1"), keyOf("S1", "P2"), keyOf("S2", "P1")}));
    EXPECT_EQ((Texts{"S1", "S2"}), sorted(textsOf(listener.getInstallationNames())));
    EXPECT_EQ((Texts{"P1", "P1", "P2"}), sorted(textsOf(listener.getProjectNames())));
    EXPECT_EQ(3u, listener.getKeyStrings().size());
    ASSERT_EQ(2u, listener.getQueryTypes().size());
    EXPECT_EQ(Change::QT_UPDATE, listener.getQueryTypes()[0]);
    EXPECT_EQ(Change::QT_DELETE, listener.getQueryTypes()[1]);

    // An empty list empties the keys and leaves the rest.
    listener.setKeyStrings(qvl_Array<String>());
    // Clearing the keys leaves the installations, query types and tables taken from them.
    EXPECT_EQ(0u, listener.getKeyStrings().size());
    EXPECT_EQ(2u, listener.getInstallationNames().size());
    EXPECT_EQ(2u, listener.getQueryTypes().size());
    EXPECT_EQ(Texts{"WELLS"}, textsOf(listener.getTableNames()));

    listener.registerListener();
    // Registration uses the installations kept after the keys were cleared.
    EXPECT_EQ((Texts{"S1", "S2"}), sorted(arguments("registerEventListener", "dataSource")));
}

// setProjects only stores the projects before registration; once registered it registers afresh,
// deregistering the old id listener-1.
TEST_F(DataStoreChangeListenerTest, NewProjectsRegisterAfreshOnlyARegisteredListener)
{
    Recording listener;
    listener.setProjects(arrayOf({"S1"}), arrayOf({"P1"}));
    EXPECT_TRUE(journalOf("registerEventListener").empty());
    listener.registerListener();
    qvl_Array<qvl_ProjectIdentifier> projects;
    projects.addElement(qvl_ProjectIdentifier("STORE", "S2", "P7"));
    projects.addElement(qvl_ProjectIdentifier("STORE", "S2", "P7"));
    listener.setProjects(projects);
    EXPECT_EQ((Texts{"S1", "S2"}), arguments("registerEventListener", "dataSource"));
    // The project given twice appears once, as "P7".
    EXPECT_EQ((Texts{"P1", "P7"}), arguments("registerEventListener", "projects"));
    EXPECT_EQ((Texts{"listener-1"}), arguments("deregisterEventListener", "listener"));
}

// "UNKNOWN" is refused after S1 was already registered as listener-1, and that registration is
// undone.
TEST_F(DataStoreChangeListenerTest, ARefusedRegistrationLeavesNothingRegistered)
{
    Recording listener(qvl_Array<Change::QueryType>(), arrayOf({"S1", "UNKNOWN"}), qvl_Array<String>(),
                       qvl_Array<String>());
    EXPECT_EQ("Unknown data source 'UNKNOWN'.", qvl_test::reasonOf([&] { listener.registerListener(); }));
    EXPECT_FALSE(listener.registered());
    EXPECT_EQ((Texts{"listener-1"}), arguments("deregisterEventListener", "listener"));

    // Nothing of it receives changes.
    push(change(EpQuery::QT_UPDATE, "S1", "P1", "A", {}));
    // So a change for S1 reaches nothing.
    EXPECT_TRUE(listener.calls().empty());
}

// An empty factory list and a NoFactory exception give the same failure, and no registration is
// sent.
TEST_F(DataStoreChangeListenerTest, AManagerThatCannotBeFoundIsReported)
{
    const std::string missing =
        "Problem retrieving DataStoreEventMgr in DataStoreChangeEventListener::connect:  No DataStoreEventMgr in "
        "SharedServer";
    // An empty Factories sequence, the answer of a finder that knows no manager.
    CORBA::Any none;
    none <<= CosLifeCycle::Factories();
    CORBA::Any noFactory;
    noFactory <<= CosLifeCycle::NoFactory(CosLifeCycle::Key());

    struct Case {
        const char *what;
        std::function<void()> inject;
    } cases[] = {
        {"an empty answer", [&] { control_->injectReply("sharedFinder", "find_factories", none, 1); }},
        {"NoFactory", [&] { control_->injectException("sharedFinder", "find_factories", noFactory, 1); }},
    };
    // Each case injects, then a new listener tries to register and must stay unregistered.
    for (const Case &c : cases) {
        c.inject();
        Recording listener(qvl_Array<Change::QueryType>(), String("S1"), qvl_Array<String>(), qvl_Array<String>());
        const Failure failure = failureOf([&] { listener.registerListener(); });
        EXPECT_EQ((Failure{"qvl_SystemException", missing, {}}), failure) << c.what;
        EXPECT_FALSE(listener.registered()) << c.what;
    }
    EXPECT_TRUE(journalOf("registerEventListener").empty());
}

// After the manager is killed, a later registration fails with a CORBA system exception and makes
// a second lookup; once restarted, registration succeeds.
TEST_F(DataStoreChangeListenerTest, AManagerThatWentAwayIsLookedUpAgain)
{
    Recording first(qvl_Array<Change::QueryType>(), String("S1"), qvl_Array<String>(), qvl_Array<String>());
    first.registerListener();
    control_->killObject("dsManager");
    Recording second(qvl_Array<Change::QueryType>(), String("S1"), qvl_Array<String>(), qvl_Array<String>());
    EXPECT_THROW(second.registerListener(), CORBA::SystemException);
    EXPECT_FALSE(second.registered());
    EXPECT_EQ(2u, requests("sharedFinder", "find_factories"));
    control_->restartObject("dsManager");
    second.registerListener();
    EXPECT_TRUE(second.registered());
}

// The copy takes the filters and reports registered, but destroying it leaves the original's
// delivery working.
TEST_F(DataStoreChangeListenerTest, ACopyTakesTheFiltersButNeverTheConsumer)
{
    auto copy =
        std::make_unique<Recording>(qvl_Array<Change::QueryType>(), String("S1"), qvl_Array<String>(), arrayOf({"A"}));
    Recording original(qvl_Array<Change::QueryType>(), String("S1"), qvl_Array<String>(), arrayOf({"A"}));
    original.registerListener();
    // Assigns through the listener base, the part that holds the filters and registration.
    static_cast<qvl_DataStoreChangeEventListener &>(*copy) = original;
    EXPECT_TRUE(copy->registered());
    EXPECT_EQ(Texts{"A"}, textsOf(copy->getTableNames()));
    copy.reset(); // leaves the original's subscription and consumer alone
    push(change(EpQuery::QT_UPDATE, "S1", "P1", "A", {}));
    EXPECT_EQ((std::vector<std::string>{"handler A"}), original.calls());
}

} // namespace data_store_change_test
} // namespace
