/*
 * Holds an array of entities on top of the base event's header fields. Copying and equality cover
 * both the base part and the array; the structured event constructor fills only the base part, so
 * a subclass sets the entities, for example through setEntityArray.
 */
#include <qvl/qvl_EntityEvent.h>

#include "foundation/Failure.h"

qvl_EntityEvent::qvl_EntityEvent(const qvl_cppUtil::String &eventType) : qvl_Event(eventType) {}

qvl_EntityEvent::qvl_EntityEvent(const qvl_Array<qvl_Entity> &entities, const qvl_cppUtil::String &eventType,
                                 const qvl_cppUtil::String &senderName)
    : qvl_Event(eventType, senderName), _entities(entities)
{
}

qvl_EntityEvent::qvl_EntityEvent(void *structuredEvent) : qvl_Event(structuredEvent) {}

qvl_EntityEvent::qvl_EntityEvent(const qvl_EntityEvent &other) = default;

qvl_EntityEvent &qvl_EntityEvent::operator=(const qvl_EntityEvent &other)
{
    // Self-assignment is skipped; failures while copying are reported with this site.
    if (&other != this)
        qvl_failure::run(QVL_SITE(qvl_EntityEvent, operator=, "Could not copy the provided entity event object. "),
                         [&] {
                             qvl_Event::operator=(other);
                             _entities = other._entities;
                         });
    return *this;
}

qvl_EntityEvent::~qvl_EntityEvent() = default;

bool qvl_EntityEvent::operator==(const qvl_EntityEvent &other) const
{
    return _entities == other._entities && qvl_Event::operator==(other);
}

bool qvl_EntityEvent::operator<(const qvl_EntityEvent &other) const
{
    // True only when this has fewer entities and the base comparison also holds.
    return _entities.size() < other._entities.size() && qvl_Event::operator<(other);
}

qvl_Array<qvl_Entity> qvl_EntityEvent::getEntityArray() const
{
    return _entities;
}

void qvl_EntityEvent::setEntityArray(const qvl_Array<qvl_Entity> &entities)
{
    _entities = entities;
}

// The size is converted to long for callers.
long qvl_EntityEvent::getEntityArraySize() const
{
    return static_cast<long>(_entities.size());
}
