/*
 * Holds the header fields of an event and converts them to and from the notification service's
 * structured event. Reading checks the domain, then reads the eight-entry variable header in wire
 * order. Sending builds the fixed header with a fresh unique id in createEventStruct, and a
 * variable header from this process's sender id, the sender name and the local user and host
 * details in createOptionalHeader. Event ids are the process sender id plus a counter; both are
 * guarded by _mutex and reset by a registered process-state reset.
 */
#include <qvl/qvl_Event.h>

#include <qvl/qvl_Date.h>
#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_Exception.h>

#include "core/wire/qvl_Converter.h"
#include "core/events/qvl_EventHelper.h"
#include "foundation/Failure.h"
#include "foundation/Orb.h"
#include "util/ServiceLookup.h"
#include "util/Uuid.h"

#include <CosNotification.hh>
#include <EpTypes.hh>

#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstring>

// The counter, sender id and mutex are shared by every event in the process.
long qvl_Event::_eventIdCounter = 0;
qvl_cppUtil::Mutex qvl_Event::_mutex;
qvl_Event::String qvl_Event::_thisSenderId;
qvl_Event::String qvl_Event::defaultSenderName;
qvl_Debug qvl_Event::debug("qvl_Event", true);

namespace {

const char *const domainName = "ExplorationProduction";
const char *const invalidEvent = "An Invalid Quorvel Event was received. ";
const char *const unknown = "UNKNOWN";

// Set once the sender id is made, so that a reader on another thread never
// reads the text while it is being written.
std::atomic<bool> senderIdMade{false};

// The variable header's entries after the sender's own, in their order on
// the wire, with what a receiver says when one is misnamed.
struct HeaderEntry {
    const char *name;
    const char *misnamed;
    const char *label;
};
// headerEntries[k] describes wire position k+1, since position 0 belongs to the channel.
const HeaderEntry headerEntries[] = {
    {"Timestamp", "The 2nd element of the variable header property does not contain the timestamp. ",
     "event->header.variable_header[1].name: "},
    {"ServerType", "The 3rd element of the variable header property does not contain the server type. ",
     "event->header.variable_header[2].name: "},
    {"ServiceName", "The 4th element of the variable header property does not contain the service name. ",
     "event->header.variable_header[3].name: "},
    {"UserName", "The 5th element of the variable header property does not contain the user name. ",
     "event->header.variable_header[4].name: "},
    {"HostName", "The 6th element of the variable header property does not contain the host name. ",
     "event->header.variable_header[5].name: "},
    {"HostType", "The 7th element of the variable header property does not contain the host type. ",
     "event->header.variable_header[6].name: "},
    {"UserID", "The 8th element of the variable header property does not contain the user ID. ",
     "event->header.variable_header[7].name: "},
};
// Position 0 plus the seven entries above.
const CORBA::ULong headerLength = 8;

// Builds the message from the invalid-event prefix, the reason, the label and the offending text,
// then throws it; it never returns.
[[noreturn]] void reject(const char *reason, const char *label, const char *found)
{
    qvl_cppUtil::String text(invalidEvent);
    text += reason;
    text += label;
    text += found;
    throw qvl_SystemException(text);
}

// The user ID as the C library's atol reads it (blanks, a sign, the leading
// digits; 0 when there are none), except that a number beyond the 32 bits a
// user ID has is refused rather than left undefined.
long readUserId(const char *text)
{
    const char *p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // The limit for negatives is one larger: -INT32_MIN is 2147483648, while INT32_MAX is
    // 2147483647. Working in 64 bits keeps that negation from overflowing.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT32_MIN) : INT32_MAX;
    std::int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Checked after each digit, so the value never overflows 64 bits. For example, 99999999999
        // is refused at its tenth digit, where the value first exceeds 2147483647.
        if (value > limit)
            reject("The 8th element of the variable header property holds a user ID out of range. ",
                   "event->header.variable_header[7].value: ", text);
    }
    return static_cast<long>(negative ? -value : value);
}

// A fresh process has made no event id yet.
void forgetEventIds()
{
    qvl_cppUtil::MutexLock lock(qvl_Event::_mutex);
    qvl_Event::_eventIdCounter = 0;
    qvl_Event::_thisSenderId = "";
    senderIdMade.store(false, std::memory_order_release);
}
// Registered during static initialization; the constant only keeps the call's result.
const bool eventIdsResetRegistered = qvl_util::registerProcessStateReset(&forgetEventIds);

} // namespace

qvl_Event::qvl_Event(const String &eventType) : _eventType(eventType), _userId(0) {}

qvl_Event::qvl_Event(const String &eventType, const String &senderName)
    : _eventType(eventType), _senderName(senderName), _userId(0)
{
}

qvl_Event::qvl_Event(void *structuredEvent) : _userId(0)
{
    // Fills the fields from a CosNotification::StructuredEvent passed as void*, and any failure is
    // rethrown through qvl_failure::run with this site.
    qvl_failure::run(
        qvl_failure::Site{"Could not construct a base Quorvel Event object. ", "qvl_Event::qvl_Event constructor. "},
        [&] {
            if (structuredEvent == nullptr)
                throw qvl_SystemException(String(invalidEvent) + "No structured event was given. ");
            const CosNotification::StructuredEvent &event =
                *static_cast<const CosNotification::StructuredEvent *>(structuredEvent);
            const CosNotification::FixedEventHeader &fixed = event.header.fixed_header;
            // Events from another domain are refused, and the message names their event and type
            // names.
            if (std::strcmp(fixed.event_type.domain_name.in(), domainName) != 0) {
                String text(invalidEvent);
                text += " event_name : ";
                text += fixed.event_name.in();
                text += " type_name : ";
                text += fixed.event_type.type_name.in();
                throw qvl_SystemException(text);
            }
            _eventId = fixed.event_name.in();
            _eventType = fixed.event_type.type_name.in();
            _userId = 0;

            const CosNotification::OptionalHeaderFields &header = event.header.variable_header;
            // A short header is not refused: the timestamp becomes the current date, the text
            // fields get the placeholder, and the user ID stays 0.
            if (header.length() < headerLength) {
                _timestamp = qvl_Date::getCurrentDate().toString();
                _senderId = _senderName = _userName = _hostName = _hostType = unknown;
                return;
            }
            // Each entry is tested, then read, in wire order, so the first
            // bad entry is the one reported. Entry 0 names the sending channel
            // and is left to the kinds that want it.
            String *const texts[] = {&_senderId, &_senderName, &_userName, &_hostName, &_hostType};
            // texts[i - 2] matches wire positions 2 to 6; position 7 holds the user ID.
            for (CORBA::ULong i = 1; i < headerLength; ++i) {
                const HeaderEntry &entry = headerEntries[i - 1];
                const CosNotification::Property &property = header[i];
                if (std::strcmp(property.name.in(), entry.name) != 0)
                    reject(entry.misnamed, entry.label, property.name.in());
                if (i == 1) {
                    const EpTypes::Date *date = nullptr;
                    // Position 1 must hold an EpTypes::Date, and the Any keeps ownership of the
                    // extracted pointer.
                    if (!(property.value >>= date))
                        reject("The 2nd element of the variable header property does not hold a date. ", entry.label,
                               property.name.in());
                    _timestamp = qvl_Date(date->year, date->month, date->day, date->hour, date->minute, date->second,
                                          String(date->timezone.in()))
                                     .toString();
                } else if (i < headerLength - 1) {
                    *texts[i - 2] = qvl_Converter::convertAnyToString(property.value);
                } else {
                    // The last position is read as text and turned into a number by readUserId,
                    // which may reject it as out of range.
                    _userId = readUserId(qvl_Converter::convertAnyToString(property.value).value());
                }
            }
        });
}

qvl_Event::qvl_Event(const qvl_Event &other) = default;

qvl_Event &qvl_Event::operator=(const qvl_Event &other)
{
    if (&other != this) {
        _eventId = other._eventId;
        _eventType = other._eventType;
        _timestamp = other._timestamp;
        _senderName = other._senderName;
        _senderId = other._senderId;
        _userId = other._userId;
        _userName = other._userName;
        _hostName = other._hostName;
        _hostType = other._hostType;
    }
    return *this;
}

qvl_Event::~qvl_Event() = default;

bool qvl_Event::operator==(const qvl_Event &other) const
{
    // Compares all the text fields; the user ID takes no part.
    return _eventId == other._eventId && _eventType == other._eventType && _timestamp == other._timestamp &&
           _senderName == other._senderName && _senderId == other._senderId && _userName == other._userName &&
           _hostName == other._hostName && _hostType == other._hostType;
}

bool qvl_Event::operator<(const qvl_Event &other) const
{
    // Holds only when each text field of this is less than the other's.
    return _eventId < other._eventId && _eventType < other._eventType && _timestamp < other._timestamp &&
           _senderName < other._senderName && _senderId < other._senderId && _userName < other._userName &&
           _hostName < other._hostName && _hostType < other._hostType;
}

qvl_Event::String qvl_Event::getEventId() const
{
    return _eventId;
}
qvl_Event::String qvl_Event::getEventType() const
{
    return _eventType;
}
qvl_Event::String qvl_Event::getTimestamp() const
{
    return _timestamp;
}
qvl_Event::String qvl_Event::getSenderName() const
{
    return _senderName;
}
qvl_Event::String qvl_Event::getSenderId() const
{
    return _senderId;
}
qvl_Event::String qvl_Event::getUserName() const
{
    return _userName;
}
qvl_Event::String qvl_Event::getHostName() const
{
    return _hostName;
}
qvl_Event::String qvl_Event::getHostType() const
{
    return _hostType;
}
long qvl_Event::getUserID() const
{
    return _userId;
}

void qvl_Event::setSenderName(const String &senderName)
{
    _senderName = senderName;
}
void qvl_Event::setEventType(const String &eventType)
{
    _eventType = eventType;
}

qvl_Event::String qvl_Event::getThisSenderId()
{
    // Made under the id counter's lock (recursive, so the send path, which
    // already holds it, passes), so two threads never make two ids.
    if (!senderIdMade.load(std::memory_order_acquire)) {
        qvl_cppUtil::MutexLock lock(_mutex);
        // Checked again under the lock, because another thread may have made the id between the
        // first check and taking the lock.
        if (!senderIdMade.load(std::memory_order_relaxed)) {
            qvl_util::String text;
            // The sender id text comes from a new Uuid.
            qvl_util::Uuid(true).toString(text);
            _thisSenderId = text.c_str();
            senderIdMade.store(true, std::memory_order_release);
        }
    }
    return _thisSenderId;
}

qvl_Event::String qvl_Event::getUniqueEventId()
{
    return qvl_failure::run(QVL_SITE(qvl_Event, getUniqueEventId, "Could not construct a unique event id... "), [&] {
        qvl_cppUtil::MutexLock lock(_mutex);
        // The counter is read before it is incremented, so the third id made in a process ends
        // with _#2.
        const long sequence = _eventIdCounter++;
        String id = getThisSenderId();
        id += "_#";
        id << sequence;
        return id;
    });
}

void qvl_Event::send(qvl_EventChannel &channel) const
{
    channel.send(*this);
}

void *qvl_Event::createEventStruct() const
{
    // Returns a new structured event on the heap, released from the _var by _retn, which the
    // caller then owns. Each call takes a new unique id.
    return qvl_failure::run(QVL_SITE(qvl_Event, createEventStruct, "Could not create an event structure. "), [&] {
        qvl_util::prepareAnyCopies();
        CosNotification::StructuredEvent_var event = new CosNotification::StructuredEvent;
        event->header.fixed_header.event_type.domain_name = CORBA::string_dup(domainName);
        event->header.fixed_header.event_type.type_name = CORBA::string_dup(_eventType.value());
        event->header.fixed_header.event_name = CORBA::string_dup(getUniqueEventId().value());
        return static_cast<void *>(event._retn());
    });
}

void *qvl_Event::createFilterableData() const
{
    // The base kind sends an empty body; kinds with data, such as the selection event, build their
    // own.
    return qvl_failure::run(QVL_SITE(qvl_Event, createFilterableData, "Could not create a filterableData structure. "),
                            [&] { return static_cast<void *>(new CosNotification::FilterableEventBody); });
}

void *qvl_Event::createOptionalHeader() const
{
    // Mirrors what the constructor reads: position 1 holds the current date, and positions 2 to 7
    // hold the sender id, sender name, user name, host name, host type and user ID.
    return qvl_failure::run(
        QVL_SITE(qvl_Event, createOptionalHeader, "Could not create an optionalHeader structure. "), [&] {
            qvl_util::prepareAnyCopies();
            CosNotification::OptionalHeaderFields_var header = new CosNotification::OptionalHeaderFields;
            header->length(headerLength);
            // Position 0 stays unnamed: the channel names itself there.
            header[1].name = CORBA::string_dup(headerEntries[0].name);
            header[1].value <<= qvl_util::makeCurrentDate();
            const String texts[] = {getThisSenderId(),
                                    _senderName,
                                    qvl_EventHelper::getUserName(),
                                    qvl_EventHelper::getHostName(),
                                    qvl_EventHelper::getHostType(),
                                    qvl_EventHelper::getUserID()};
            for (CORBA::ULong i = 2; i < headerLength; ++i) {
                header[i].name = CORBA::string_dup(headerEntries[i - 1].name);
                // Every value is inserted as a string, including the user ID, which the reading
                // side turns back into a number.
                header[i].value <<= texts[i - 2].value();
            }
            return static_cast<void *>(header._retn());
        });
}
