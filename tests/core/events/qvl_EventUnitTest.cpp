// The event base without a server: unique event ids, the fixed header and
// filterable data an event writes, and the decoding of received structured
// events, malformed ones included. Entity events and their listeners' local
// rules.
#include "TestEvent.h"
#include "tests/support/PublicFailure.h"

#include "foundation/Orb.h"

#include <qvl/qvl_EntityEvent.h>
#include <qvl/qvl_EntityEventListener.h>
#include <qvl/qvl_Event.h>
#include <qvl/qvl_EventListener.h>

#include <CosNotification.hh>
#include <EpTypes.hh>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {
namespace event_unit_test {

using qvl_test::Failure;
using qvl_test::failureOf;

using qvl_test::TestEvent;

// Exposes qvl_EntityEvent's constructors so the tests can build entity events.
class TestEntityEvent : public qvl_EntityEvent {
public:
    using qvl_EntityEvent::qvl_EntityEvent;
};

// A well-formed structured event as another process sends it.
CosNotification::StructuredEvent wellFormed()
{
    CosNotification::StructuredEvent event;
    // The domain must be exactly this text; the domain test rejects any variant.
    event.header.fixed_header.event_type.domain_name = "ExplorationProduction";
    event.header.fixed_header.event_type.type_name = "CURSOR_LOCATION";
    event.header.fixed_header.event_name = "1b4e28ba-2fa1-41d2-883f-0016d3cca427_#12";
    CosNotification::OptionalHeaderFields &header = event.header.variable_header;
    header.length(8);
    // Entry 0 gets a name but no value; decoding neither checks nor reads it.
    header[0].name = "Sender";
    EpTypes::Date date;
    date.year = 2024;
    date.month = 2;
    // February 29 of a leap year must pass the date check, unlike month 13 below.
    date.day = 29;
    date.hour = 23;
    date.minute = 5;
    date.second = 9;
    date.timezone = "";
    header[1].name = "Timestamp";
    header[1].value <<= date;
    const char *const names[] = {"ServerType", "ServiceName", "UserName", "HostName", "HostType", "UserID"};
    // Entries 2 to 7: sender id, sender name, user, host, host type and a user ID as text.
    const char *const values[] = {
        "1b4e28ba-2fa1-41d2-883f-0016d3cca427", "viewer", "tester", "ws12.example.org", "UNIX", "7"};
    for (CORBA::ULong i = 2; i < 8; ++i) {
        header[i].name = names[i - 2];
        header[i].value <<= values[i - 2];
    }
    return event;
}

// Taking the event by value gives each decoding its own copy; failureOf reports kind "none" when
// nothing is thrown.
Failure decodingFailure(CosNotification::StructuredEvent event)
{
    return failureOf([&] { TestEvent decoded(&event); });
}

Failure rejected(const std::string &reason)
{
    // Each rejection has this message and a two-entry trace: the constructor's note, then the
    // specific reason.
    return Failure{"qvl_SystemException",
                   "Could not construct a base Quorvel Event object. ",
                   {"Caught an qvl_SystemException exception in the qvl_Event::qvl_Event constructor. ", reason}};
}

class EventUnitTest : public testing::Test {
protected:
    // The tests build anys that hold texts, which needs the ORB's code sets.
    void SetUp() override { qvl_util::prepareAnyCopies(); }
};

TEST_F(EventUnitTest, UniqueIdsAreTheSenderIdAndACounterFromZero)
{
    const std::string sender = qvl_Event::getThisSenderId().value();
    // The sender id is five groups of lower-case hex, 8-4-4-4-12 characters long, and stays the
    // same across calls.
    EXPECT_TRUE(std::regex_match(sender, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")))
        << sender;
    // Ids are "<sender>_#<counter>", and consecutive calls increase the counter by one.
    EXPECT_EQ(qvl_Event::getUniqueEventId().value(), sender + "_#0");
    EXPECT_EQ(qvl_Event::getUniqueEventId().value(), sender + "_#1");
    EXPECT_EQ(qvl_Event::getThisSenderId().value(), sender);
}

TEST_F(EventUnitTest, TheFixedHeaderNamesTheDomainTheTypeAndAFreshIdOnEverySend)
{
    const TestEvent event("CURSOR_LOCATION", "viewer");
    // Building the struct twice uses up two counter values, _#0 and _#1: a fresh id on every
    // build.
    const auto first = event.eventStruct();
    const auto second = event.eventStruct();
    EXPECT_STREQ(first->header.fixed_header.event_type.domain_name.in(), "ExplorationProduction");
    EXPECT_STREQ(first->header.fixed_header.event_type.type_name.in(), "CURSOR_LOCATION");
    const std::string sender = qvl_Event::getThisSenderId().value();
    EXPECT_EQ(std::string(first->header.fixed_header.event_name.in()), sender + "_#0");
    EXPECT_EQ(std::string(second->header.fixed_header.event_name.in()), sender + "_#1");
    // The base writes no variable header, filterable data or body; subclasses or the send path
    // fill these in.
    EXPECT_EQ(first->header.variable_header.length(), 0u);
    EXPECT_EQ(first->filterable_data.length(), 0u);
    CORBA::TypeCode_var remainder = first->remainder_of_body.type();
    EXPECT_EQ(remainder->kind(), CORBA::tk_null);
    EXPECT_EQ(event.filterableData()->length(), 0u);
    // Building structs never sets the event's own id.
    EXPECT_STREQ(event.getEventId().value(), "");
}

TEST_F(EventUnitTest, UniqueIdsOfConcurrentSendersNeverRepeat)
{
    std::vector<std::vector<std::string>> ids(8);
    std::vector<std::thread> threads;
    for (auto &mine : ids)
        threads.emplace_back([&mine] {
            // Eight threads take 200 ids each, all at once.
            for (int i = 0; i < 200; ++i)
                mine.push_back(qvl_Event::getUniqueEventId().value());
        });
    for (std::thread &thread : threads)
        thread.join();
    std::set<std::string> all;
    for (const auto &mine : ids)
        all.insert(mine.begin(), mine.end());
    // 1600 distinct ids, with _#1599 among them, show the counter neither repeated nor skipped
    // under contention.
    EXPECT_EQ(all.size(), 1600u);
    EXPECT_EQ(all.count(qvl_Event::getThisSenderId().value() + std::string("_#1599")), 1u);
}

TEST_F(EventUnitTest, AWellFormedEventDecodesEveryHeaderEntry)
{
    CosNotification::StructuredEvent event = wellFormed();
    const TestEvent decoded(&event);
    EXPECT_STREQ(decoded.getEventId().value(), "1b4e28ba-2fa1-41d2-883f-0016d3cca427_#12");
    EXPECT_STREQ(decoded.getEventType().value(), "CURSOR_LOCATION");
    // The date decodes zero-padded as "YYYY-MM-DD hh:mm:ss": 23, 5, 9 become "23:05:09".
    EXPECT_STREQ(decoded.getTimestamp().value(), "2024-02-29 23:05:09");
    EXPECT_STREQ(decoded.getSenderId().value(), "1b4e28ba-2fa1-41d2-883f-0016d3cca427");
    EXPECT_STREQ(decoded.getSenderName().value(), "viewer");
    EXPECT_STREQ(decoded.getUserName().value(), "tester");
    EXPECT_STREQ(decoded.getHostName().value(), "ws12.example.org");
    EXPECT_STREQ(decoded.getHostType().value(), "UNIX");
    EXPECT_EQ(decoded.getUserID(), 7);
}

TEST_F(EventUnitTest, EntryZeroIsNeitherTestedNorRead)
{
    // Any name and a value of any type at entry 0 decode with no failure.
    for (const char *name : {"", "Anything", "sender"}) {
        CosNotification::StructuredEvent event = wellFormed();
        event.header.variable_header[0].name = name;
        event.header.variable_header[0].value <<= CORBA::Long(3);
        EXPECT_EQ(decodingFailure(event).kind, "none") << name;
    }
}

TEST_F(EventUnitTest, ATimestampKeepsItsZoneAfterABlank)
{
    CosNotification::StructuredEvent event = wellFormed();
    EpTypes::Date date{2001, 12, 31, 0, 0, 0, {}};
    date.timezone = "CET";
    event.header.variable_header[1].value <<= date;
    // A non-empty zone follows the time after one blank.
    EXPECT_STREQ(TestEvent(&event).getTimestamp().value(), "2001-12-31 00:00:00 CET");
}

TEST_F(EventUnitTest, TheDomainMustBeExact)
{
    const char *const reason = "An Invalid Quorvel Event was received.  event_name : "
                               "1b4e28ba-2fa1-41d2-883f-0016d3cca427_#12 type_name : CURSOR_LOCATION";
    // Trailing blanks, a change of case, an empty domain and a prefix all fail with the same
    // reason, which names the event and its type.
    for (const char *domain : {"ExplorationProduction ", "explorationproduction", "", "Exploration"}) {
        CosNotification::StructuredEvent event = wellFormed();
        event.header.fixed_header.event_type.domain_name = domain;
        EXPECT_EQ(decodingFailure(event), rejected(reason)) << '"' << domain << '"';
    }
}

TEST_F(EventUnitTest, AMisnamedHeaderEntryIsRejectedWithItsPositionsText)
{
    struct Case {
        CORBA::ULong position;
        const char *name;
        const char *reason;
    };
    // Each position has its own ordinal and field name in the reason, then the offending name is
    // appended: position 3 gives "4th ... service name ... [3].name: ServiceNames".
    const Case cases[] = {
        {1, "timestamp", "The 2nd element of the variable header property does not contain the timestamp. "},
        {2, "Server Type", "The 3rd element of the variable header property does not contain the server type. "},
        {3, "ServiceNames", "The 4th element of the variable header property does not contain the service name. "},
        {4, "", "The 5th element of the variable header property does not contain the user name. "},
        {5, "HostName ", "The 6th element of the variable header property does not contain the host name. "},
        {6, "HOSTTYPE", "The 7th element of the variable header property does not contain the host type. "},
        {7, "UserId", "The 8th element of the variable header property does not contain the user ID. "},
    };
    for (const Case &c : cases) {
        CosNotification::StructuredEvent event = wellFormed();
        event.header.variable_header[c.position].name = c.name;
        const std::string reason = std::string("An Invalid Quorvel Event was received. ") + c.reason +
                                   "event->header.variable_header[" + std::to_string(c.position) + "].name: " + c.name;
        EXPECT_EQ(decodingFailure(event), rejected(reason)) << c.position;
    }
}

TEST_F(EventUnitTest, TheFirstBadEntryIsTheOneReported)
{
    CosNotification::StructuredEvent event = wellFormed();
    event.header.variable_header[3].name = "Service";
    event.header.variable_header[6].name = "Host";
    // Entries are checked in order, so the bad entry at 3 is reported and the one at 6 is never
    // reached.
    EXPECT_EQ(decodingFailure(event).trace.at(1),
              "An Invalid Quorvel Event was received. The 4th element of the variable header property does not "
              "contain the service name. event->header.variable_header[3].name: Service");
}

TEST_F(EventUnitTest, AShortHeaderDecodesAsUnknown)
{
    // A header shorter than eight entries is not checked at all: even a renamed entry 1 at length
    // 7 passes, and every sender field reads "UNKNOWN".
    for (CORBA::ULong length : {0u, 1u, 7u}) {
        CosNotification::StructuredEvent event = wellFormed();
        event.header.variable_header.length(length);
        if (length > 1)
            event.header.variable_header[1].name = "anything";
        const TestEvent decoded(&event);
        EXPECT_STREQ(decoded.getEventId().value(), "1b4e28ba-2fa1-41d2-883f-0016d3cca427_#12");
        EXPECT_STREQ(decoded.getEventType().value(), "CURSOR_LOCATION");
        for (const qvl_cppUtil::String &text : {decoded.getSenderId(), decoded.getSenderName(), decoded.getUserName(),
                                                decoded.getHostName(), decoded.getHostType()})
            EXPECT_STREQ(text.value(), "UNKNOWN") << length;
        // With no header to read, the user ID is 0 and the timestamp is the current time in the
        // usual format.
        EXPECT_EQ(decoded.getUserID(), 0);
        EXPECT_TRUE(std::regex_match(decoded.getTimestamp().value(),
                                     std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}")));
    }
}

TEST_F(EventUnitTest, EntriesBeyondTheEighthAreIgnored)
{
    CosNotification::StructuredEvent event = wellFormed();
    // A ninth entry is neither checked nor read.
    event.header.variable_header.length(9);
    event.header.variable_header[8].name = "Extra";
    EXPECT_EQ(TestEvent(&event).getUserID(), 7);
}

TEST_F(EventUnitTest, TheUserIdIsReadLikeAtolAndRefusedBeyondItsRange)
{
    const struct {
        const char *text;
        long id;
    } read[] = {{"42abc", 42},
                {"abc", 0},
                {"", 0},
                {" 12", 12},
                {"-5", -5},
                {"+8x", 8},
                {"2147483647", 2147483647},
                {"-2147483648", -2147483647L - 1},
                {"0042", 42}};
    for (const auto &c : read) {
        CosNotification::StructuredEvent event = wellFormed();
        event.header.variable_header[7].value <<= c.text;
        EXPECT_EQ(TestEvent(&event).getUserID(), c.id) << c.text;
    }
    // Anything outside the signed 32-bit range is refused rather than wrapped: 2147483648 is one
    // beyond the top, and -2147483649 one beyond the bottom.
    for (const char *text : {"2147483648", "-2147483649", "99999999999999999999999"}) {
        CosNotification::StructuredEvent event = wellFormed();
        event.header.variable_header[7].value <<= text;
        EXPECT_EQ(decodingFailure(event),
                  rejected(std::string("An Invalid Quorvel Event was received. The 8th element of the variable header "
                                       "property holds a user ID out of range. "
                                       "event->header.variable_header[7].value: ") +
                           text))
            << text;
    }
}

TEST_F(EventUnitTest, ValuesOfTheWrongTypeAreRejected)
{
    CosNotification::StructuredEvent noDate = wellFormed();
    // Only the message is compared: a text in place of a date, an impossible month, or a number
    // where a text belongs each fail the construction.
    noDate.header.variable_header[1].value <<= "2024-02-29 23:05:09";
    EXPECT_EQ(decodingFailure(noDate).message, "Could not construct a base Quorvel Event object. ");

    CosNotification::StructuredEvent badDate = wellFormed();
    EpTypes::Date date{2024, 13, 1, 0, 0, 0, {}};
    date.timezone = "";
    badDate.header.variable_header[1].value <<= date;
    EXPECT_EQ(decodingFailure(badDate).message, "Could not construct a base Quorvel Event object. ");

    for (CORBA::ULong position = 2; position < 8; ++position) {
        CosNotification::StructuredEvent event = wellFormed();
        event.header.variable_header[position].value <<= CORBA::Long(7);
        EXPECT_EQ(decodingFailure(event).message, "Could not construct a base Quorvel Event object. ") << position;
    }
}

TEST_F(EventUnitTest, EventsCompareByTheirTextsOnly)
{
    CosNotification::StructuredEvent event = wellFormed();
    const TestEvent first(&event);
    // The user ID alone changes here, and equality ignores it.
    event.header.variable_header[7].value <<= "8";
    const TestEvent otherUser(&event);
    EXPECT_TRUE(first == otherUser);
    EXPECT_EQ(otherUser.getUserID(), 8);

    TestEvent copy(first);
    EXPECT_TRUE(copy == first);
    EXPECT_EQ(copy.getUserID(), 7);
    // Changing a text such as the sender name makes the copy unequal.
    copy.setSenderName("other");
    EXPECT_FALSE(copy == first);
    // Assignment carries the user ID across, and the texts stay equal.
    copy = otherUser;
    EXPECT_EQ(copy.getUserID(), 8);
    EXPECT_TRUE(copy == first);

    // Less only when every text is less: one equal field is enough to fail.
    const qvl_Event a("A"), b("B");
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(first < otherUser);
}

TEST_F(EventUnitTest, AnEntityEventCarriesItsEntitiesLocally)
{
    // Nil entities only: comparing two of them would ask a server for ids.
    TestEntityEvent event("OBJECT_SELECTION");
    EXPECT_EQ(event.getEntityArraySize(), 0);
    EXPECT_STREQ(event.getEventType().value(), "OBJECT_SELECTION");
    TestEntityEvent same("OBJECT_SELECTION");
    EXPECT_TRUE(event == same);
    EXPECT_FALSE(event < same);

    // Two default entities; sizes that differ make the events unequal.
    event.setEntityArray(qvl_Array<qvl_Entity>(2));
    EXPECT_EQ(event.getEntityArraySize(), 2);
    EXPECT_EQ(event.getEntityArray().size(), 2u);
    EXPECT_FALSE(event == same);

    TestEntityEvent copy(event);
    EXPECT_EQ(copy.getEntityArraySize(), 2);
    same = event;
    EXPECT_EQ(same.getEntityArraySize(), 2);
    // Assigning through an alias assigns the event to itself, which must keep its two entities.
    TestEntityEvent &alias = same;
    same = alias;
    EXPECT_EQ(same.getEntityArraySize(), 2);
}

} // namespace event_unit_test
} // namespace
