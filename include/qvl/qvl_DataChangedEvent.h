// qvl_DataChangedEvent and its listener: persistent data of an entity
// changed.
#ifndef QVL_DATACHANGEDEVENT_H
#define QVL_DATACHANGEDEVENT_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Entity.h>
#include <qvl/qvl_Event.h>
#include <qvl/qvl_EventListenerOf.h>

class qvl_EventChannel;
class qvl_Session;

/// A received announcement that an entity's data changed: the entity that
/// sent it (nil when the sender is no entity), the received event type (an
/// entity type followed by "::DATA_CHANGED") and, when the event described
/// the change, the IDL type name of that description. The library sends
/// these events without a body. Copies hold their own entity reference.
class QVL_API qvl_DataChangedEvent : public qvl_Event {
public:
    /// Empty type, nil entity, no data.
    qvl_DataChangedEvent();
    qvl_DataChangedEvent(const qvl_DataChangedEvent &other);
    ~qvl_DataChangedEvent() override;
    /// Throws qvl_SystemException "Could not copy the Data Changed Event
    /// object. " when the copy fails.
    qvl_DataChangedEvent &operator=(const qvl_DataChangedEvent &other);
    /// Entities, texts, flags and event parts equal. Comparing entities
    /// asks their servers and throws as qvl_Entity::operator== does.
    bool operator==(const qvl_DataChangedEvent &other) const;
    /// Every field less and event part less: all must hold.
    bool operator<(const qvl_DataChangedEvent &other) const;

    /// The entity that sent the event; nil when it is no entity.
    qvl_Entity getEntity() const;
    /// The type name of the received event.
    qvl_cppUtil::String getEventType() const;
    /// The IDL type name of the "ChangedData" value; empty without one.
    qvl_cppUtil::String getDataTypeName() const;
    /// True when the event carried "ChangedData".
    bool isContainingData() const;

protected:
    /// Decodes a received structured event; also the base of derived kinds.
    /// Throws qvl_SystemException "Could not construct a Data Changed Event
    /// object. " when the first header entry is not a non-nil "Sender" or a
    /// body does not start with "ChangedData".
    explicit qvl_DataChangedEvent(void *structuredEvent);
    /// No body (null).
    void *createFilterableData() const override;

private:
    friend class qvl_DataChangedEventListener;
    qvl_cppUtil::String _eventType;
    qvl_cppUtil::String _dataTypeName;
    bool _containingData = false;
    qvl_Entity _entity;
};

extern template class QVL_API qvl_EventListenerOf<qvl_DataChangedEvent>;

/// Receives data-changed events of the event types in its list: the
/// callback first (when set), then handleDataChangedEvent. A listener with
/// an empty list receives nothing. Its constructors (each with an empty
/// list), its copies (which copy the list too) and setCallBack are
/// qvl_EventListenerOf's.
class QVL_API qvl_DataChangedEventListener : public qvl_EventListenerOf<qvl_DataChangedEvent> {
public:
    using qvl_EventListenerOf::qvl_EventListenerOf;
    ~qvl_DataChangedEventListener() override;

    /// Appends `entityType` followed by "::DATA_CHANGED" to the event types.
    void addEntityType(qvl_cppUtil::String entityType);
    /// Replaces the event types with the given full type names.
    void setEventTypes(qvl_Array<qvl_cppUtil::String> eventTypes);
    /// The event types (sharing the list, copy-on-write).
    qvl_Array<qvl_cppUtil::String> getEventTypes() const;

    /// Subscribes every event type of the list and lists the listener.
    /// Throws as qvl_EventListener::registerListener.
    void registerListener() override;
    /// True when `typeName` is one entry of the list exactly.
    bool matches(const char *typeName) override;
    /// "<ModuleName>::<EntityTypeName>::DATA_CHANGED_EVENT": a description
    /// of the form, never matched.
    qvl_cppUtil::String getEventType() const override;

    /// Does nothing; override it to receive events.
    virtual void handleDataChangedEvent(const qvl_DataChangedEvent &event);

protected:
    /// Decodes and hands on; any failure leaves as "Could not dispatch the
    /// received Quorvel Data Changed Event. ".
    void handleEvent(void *structuredEvent) override;

private:
    qvl_Array<qvl_cppUtil::String> _eventTypes;
};

#endif
