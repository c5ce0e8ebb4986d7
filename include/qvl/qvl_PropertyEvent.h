// qvl_PropertyEvent and its listener: named properties of an entity were
// changed, created or deleted.
#ifndef QVL_PROPERTYEVENT_H
#define QVL_PROPERTYEVENT_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Entity.h>
#include <qvl/qvl_Event.h>
#include <qvl/qvl_EventListenerOf.h>

class qvl_EventChannel;
class qvl_Session;

/// A received property event: its type ("EpEntity::PROPERTY_CHANGE_EVENT",
/// "EpEntity::PROPERTY_CREATE_EVENT" or "EpEntity::PROPERTY_DELETE_EVENT",
/// the event part's type), the names of the properties concerned and the
/// entity that sent it (nil when the sender is no entity). The library sends
/// these events without a body. Copies hold their own sender reference and
/// share the name array (copy-on-write).
class QVL_API qvl_PropertyEvent : public qvl_Event {
public:
    /// Empty type, no names, nil sender.
    qvl_PropertyEvent();
    qvl_PropertyEvent(const qvl_PropertyEvent &other);
    ~qvl_PropertyEvent() override;
    /// Throws qvl_SystemException "Could not copy the Property Event
    /// object. " when the copy fails.
    qvl_PropertyEvent &operator=(const qvl_PropertyEvent &other);
    /// Names and event parts equal; the sender takes no part.
    bool operator==(const qvl_PropertyEvent &other) const;
    /// Fewer names and event part less.
    bool operator<(const qvl_PropertyEvent &other) const;

    /// The entity that sent the event; nil when it is no entity.
    qvl_Entity getSender() const;
    /// The property names, in the order received.
    qvl_Array<qvl_cppUtil::String> getPropertyNameArray() const;

protected:
    /// Decodes a received structured event. Throws qvl_SystemException
    /// "Could not construct an Property Event object. " when the first header
    /// entry is not a non-nil "Sender", the body does not start with
    /// "ChangedData" of the sequence the type names, or the type is none of
    /// the three.
    explicit qvl_PropertyEvent(void *structuredEvent);
    /// No body (null).
    void *createFilterableData() const override;

private:
    friend class qvl_PropertyEventListener;
    qvl_Array<qvl_cppUtil::String> _propertyNames;
    qvl_Entity _sender;
};

extern template class QVL_API qvl_EventListenerOf<qvl_PropertyEvent>;

/// Receives the three property event types: the callback first (when set),
/// then handlePropertyEvent. Its constructors, its copies and setCallBack
/// are qvl_EventListenerOf's.
class QVL_API qvl_PropertyEventListener : public qvl_EventListenerOf<qvl_PropertyEvent> {
public:
    using qvl_EventListenerOf::qvl_EventListenerOf;
    ~qvl_PropertyEventListener() override;

    /// Subscribes the three property event types and lists the listener.
    /// Throws as qvl_EventListener::registerListener.
    void registerListener() override;
    /// True for each of the three property event types exactly.
    bool matches(const char *typeName) override;
    /// "EpEntity::PROPERTY_(CHANGE|CREATE|DELETE)_EVENT": a description of
    /// the three types, never matched.
    qvl_cppUtil::String getEventType() const override;

    /// Does nothing; override it to receive events.
    virtual void handlePropertyEvent(const qvl_PropertyEvent &event);

protected:
    /// Decodes and hands on; any failure leaves as "Could not dispatch the
    /// received Quorvel Property Event. ".
    void handleEvent(void *structuredEvent) override;
};

#endif
