// qvl_EntityEvent: an event that carries a list of entities.
#ifndef QVL_ENTITYEVENT_H
#define QVL_ENTITYEVENT_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Entity.h>
#include <qvl/qvl_Event.h>

/// An event with a list of entities, empty by default. The entities are not
/// sent by this class (its filterable data is the base's empty one); the
/// kinds built on it send what they need of them.
///
/// Copies hold copies of the entity wrappers (each with a reference of its
/// own).
class QVL_API qvl_EntityEvent : public qvl_Event {
public:
    /// An event of type `eventType` without entities.
    explicit qvl_EntityEvent(const qvl_cppUtil::String &eventType);
    qvl_EntityEvent(const qvl_EntityEvent &other);
    /// Copies the event part and the entities; self-assignment does nothing.
    /// Throws qvl_SystemException "Could not copy the provided entity event
    /// object. ".
    qvl_EntityEvent &operator=(const qvl_EntityEvent &other);
    ~qvl_EntityEvent() override;

    /// The entity lists are equal element by element and the event parts
    /// are equal.
    bool operator==(const qvl_EntityEvent &other) const;
    /// Fewer entities than the other and the event part less than the
    /// other's.
    bool operator<(const qvl_EntityEvent &other) const;

    /// A copy of the entities.
    virtual qvl_Array<qvl_Entity> getEntityArray() const;
    /// Replaces the entities.
    virtual void setEntityArray(const qvl_Array<qvl_Entity> &entities);
    /// The number of entities.
    virtual long getEntityArraySize() const;

protected:
    /// The entities, an event of type `eventType` sent under `senderName`.
    qvl_EntityEvent(const qvl_Array<qvl_Entity> &entities, const qvl_cppUtil::String &eventType,
                    const qvl_cppUtil::String &senderName);
    /// The event part of a received structured event (see qvl_Event's
    /// decoding constructor); no entities.
    explicit qvl_EntityEvent(void *structuredEvent);

private:
    qvl_Array<qvl_Entity> _entities;
};

#endif
