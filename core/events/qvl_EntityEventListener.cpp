/*
 * Listener holding a list of entity names on top of the base listener's channel state.
 */
#include <qvl/qvl_EntityEventListener.h>

#include <functional>

qvl_EntityEventListener::qvl_EntityEventListener() = default;

qvl_EntityEventListener::qvl_EntityEventListener(const qvl_EventChannel &channel) : qvl_EventListener(channel) {}

qvl_EntityEventListener::qvl_EntityEventListener(const qvl_EntityEventListener &other)
    : qvl_EventListener(other), _entities(other._entities)
{
}

qvl_EntityEventListener &qvl_EntityEventListener::operator=(const qvl_EntityEventListener &other)
{
    if (&other != this) {
        qvl_EventListener::operator=(other);
        _entities = other._entities;
    }
    return *this;
}

qvl_EntityEventListener::~qvl_EntityEventListener()
{
    leaveChannel(); // before this listener's own part goes
}

bool qvl_EntityEventListener::operator==(const qvl_EntityEventListener &other) const
{
    // Requires the same object, so two distinct listeners never compare equal, even with equal
    // entity lists.
    return _entities == other._entities && this == &other;
}

bool qvl_EntityEventListener::operator<(const qvl_EntityEventListener &other) const
{
    // std::less gives a total order on pointers, which built-in < does not promise for unrelated
    // objects.
    return _entities.size() < other._entities.size() && std::less<const qvl_EntityEventListener *>()(this, &other);
}

qvl_Array<qvl_cppUtil::String> qvl_EntityEventListener::getEntities() const
{
    return _entities;
}

void qvl_EntityEventListener::setEntities(qvl_Array<qvl_cppUtil::String> entities)
{
    _entities = entities;
}
