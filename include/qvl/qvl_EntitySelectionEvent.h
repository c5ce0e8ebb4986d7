// qvl_EntitySelectionEvent and its listener: the persistent objects the user
// selected, as live references.
#ifndef QVL_ENTITYSELECTIONEVENT_H
#define QVL_ENTITYSELECTIONEVENT_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Entity.h>
#include <qvl/qvl_EntityEvent.h>
#include <qvl/qvl_EntityEventListener.h>
#include <qvl/qvl_EventListenerOf.h>

class qvl_EventChannel;
class qvl_Session;

/// The selected entities (the entity array of qvl_EntityEvent), sent as
/// "OBJECT_SELECTION". Copies hold copies of the entity wrappers.
class QVL_API qvl_EntitySelectionEvent : public qvl_EntityEvent {
public:
    /// No entities.
    qvl_EntitySelectionEvent();
    qvl_EntitySelectionEvent(const qvl_Array<qvl_Entity> &entities, const qvl_cppUtil::String &senderName);
    qvl_EntitySelectionEvent(const qvl_EntitySelectionEvent &other);
    ~qvl_EntitySelectionEvent() override;
    /// Throws qvl_SystemException "Could not copy the Entity Selection Event
    /// object. " when the copy fails.
    qvl_EntitySelectionEvent &operator=(const qvl_EntitySelectionEvent &other);
    /// Entities equal element by element and event parts equal.
    bool operator==(const qvl_EntitySelectionEvent &other) const;
    /// Fewer entities and event part less.
    bool operator<(const qvl_EntitySelectionEvent &other) const;

protected:
    /// Decodes a received structured event: the entity references of a first
    /// "Selection" value, in order; nil references and references to other
    /// kinds of objects are left out. `entityTypes` is the listener's list;
    /// it does not restrict the entities. Throws qvl_SystemException "Could
    /// not construct an Entity Selection Event object. ".
    qvl_EntitySelectionEvent(void *structuredEvent, qvl_Array<qvl_cppUtil::String> entityTypes);
    /// One value, "Selection": an entity reference per entity. Throws
    /// "Could not construct Filterable Data for this Entity Selection
    /// Event. " (for example for a nil entity), so nothing is sent.
    void *createFilterableData() const override;

private:
    friend class qvl_EntitySelectionEventListener;
};

extern template class QVL_API qvl_EventListenerOf<qvl_EntitySelectionEvent, qvl_EntityEventListener>;

/// Receives entity-selection events: the callback first (when set), then
/// handleEntitySelectionEvent. Its constructors (no names), its copies
/// (which copy the names too) and setCallBack are qvl_EventListenerOf's.
class QVL_API qvl_EntitySelectionEventListener
    : public qvl_EventListenerOf<qvl_EntitySelectionEvent, qvl_EntityEventListener> {
public:
    using qvl_EventListenerOf::qvl_EventListenerOf;
    ~qvl_EntitySelectionEventListener() override;

    /// "OBJECT_SELECTION".
    qvl_cppUtil::String getEventType() const override;
    /// Does nothing; override it to receive events.
    virtual void handleEntitySelectionEvent(const qvl_EntitySelectionEvent &event);

protected:
    /// Decodes and hands on; any failure leaves as "Could not dispatch the
    /// received Quorvel Entity Selection Event. ".
    void handleEvent(void *structuredEvent) override;
};

#endif
