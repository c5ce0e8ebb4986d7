// qvl_Event: the base of every event kind, and the one structured-event
// format every event of the library travels in.
#ifndef QVL_EVENT_H
#define QVL_EVENT_H

#include <qvl/Export.h>
#include <qvl/cppUtil/Mutex.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Debug.h>

class qvl_EventChannel;
class qvl_ProducerEventChannel;

/// An event of one type, as an application builds it to send, or as a
/// listener rebuilds it from a received structured event.
///
/// On the wire every event is one structured notification event: domain
/// "ExplorationProduction", the event's type as type name, a fresh unique
/// event id as event name, eight variable-header entries in a fixed order
/// ("Sender", "Timestamp", "ServerType", "ServiceName", "UserName",
/// "HostName", "HostType", "UserID") and the kind's own values as
/// filterable data. The header always describes this process and the
/// moment of sending, never the event object's own fields.
///
/// An event built by the application carries only its type and, if set,
/// its sender name; the other fields describe a received event. An event
/// is a plain value: copies are independent and sending changes nothing.
///
/// Kinds derive from this class: they pass their type name to a base
/// constructor, override `createFilterableData`, and offer a decoding
/// constructor that runs this class's one first.
class QVL_API qvl_Event {
public:
    typedef qvl_cppUtil::String String;

    /// Sequence number of the next unique event id; only grows.
    static long _eventIdCounter;
    /// Guards `_eventIdCounter`.
    static qvl_cppUtil::Mutex _mutex;
    /// The process's sender id once made; empty before.
    static String _thisSenderId;
    /// A sender name offered to applications; the library never reads it.
    static String defaultSenderName;
    /// The diagnostic channel "qvl_Event" (the library writes nothing to it).
    static qvl_Debug debug;

    /// An event of type `eventType`; every other text empty, user ID 0.
    explicit qvl_Event(const String &eventType);
    /// Copies every field, the user ID included.
    qvl_Event(const qvl_Event &other);
    /// Copies every field; self-assignment does nothing.
    qvl_Event &operator=(const qvl_Event &other);
    virtual ~qvl_Event();

    /// The eight text fields are equal pair by pair (the user ID takes no
    /// part).
    bool operator==(const qvl_Event &other) const;
    /// True only when EACH of the eight text fields is less than the other
    /// event's: no ordering of events.
    bool operator<(const qvl_Event &other) const;

    /// The event name of a received event; empty otherwise.
    String getEventId() const;
    String getEventType() const;
    /// The sender's time of a received event, "YYYY-MM-DD hh:mm:ss" and,
    /// when the sender gave one, a blank and its zone.
    String getTimestamp() const;
    String getSenderName() const;
    /// The sending process's sender id of a received event.
    String getSenderId() const;
    String getUserName() const;
    String getHostName() const;
    String getHostType() const;
    /// The sending user's ID of a received event; 0 otherwise.
    long getUserID() const;

    void setSenderName(const String &senderName);

    /// The identity of this process as an event sender: 36 lower-case
    /// hexadecimal characters in groups of 8-4-4-4-12, made on the first
    /// call and the same for the life of the process. It takes no lock of
    /// its own; the first call is serialised when made through
    /// `getUniqueEventId`.
    static String getThisSenderId();
    /// The sender id, "_#" and the next sequence number (from 0): a new
    /// text on every call, never the same for two threads. Throws
    /// qvl_SystemException "Could not construct a unique event id... ".
    static String getUniqueEventId();

    /// Sends this event through `channel` (its `send`); failures pass
    /// unchanged.
    virtual void send(qvl_EventChannel &channel) const;

protected:
    /// An event of type `eventType` sent under `senderName`.
    qvl_Event(const String &eventType, const String &senderName);
    /// Rebuilds the event a structured event carries; `structuredEvent`
    /// points to a received CosNotification::StructuredEvent and is only
    /// read. A wrong domain or a misnamed header entry throws
    /// qvl_SystemException "Could not construct a base Quorvel Event
    /// object. " with the reason ("An Invalid Quorvel Event was received.
    /// ...") chained. A header of fewer than eight entries decodes with the
    /// receiver's present time, "UNKNOWN" texts and user ID 0.
    explicit qvl_Event(void *structuredEvent);

    void setEventType(const String &eventType);

    /// A new CosNotification::StructuredEvent with its fixed header filled
    /// (a fresh unique event id as event name); the caller owns it. Throws
    /// qvl_SystemException "Could not create an event structure. ".
    virtual void *createEventStruct() const;
    /// A new CosNotification::FilterableEventBody with the kind's values
    /// (empty here); the caller owns it. Throws qvl_SystemException "Could
    /// not create a filterableData structure. ".
    virtual void *createFilterableData() const;
    /// A new CosNotification::OptionalHeaderFields of eight entries,
    /// positions 1 to 7 filled; position 0 is left for the channel to name
    /// itself. The caller owns it. Throws qvl_SystemException "Could not
    /// create an optionalHeader structure. " (for example when no user
    /// server answers the first time the user is needed).
    virtual void *createOptionalHeader() const;

private:
    // The channel's sending side asks an event for its three pieces.
    friend class qvl_ProducerEventChannel;

    String _eventId;
    String _eventType;
    String _timestamp;
    String _senderName;
    String _senderId;
    long _userId;
    String _userName;
    String _hostName;
    String _hostType;
};

#endif
