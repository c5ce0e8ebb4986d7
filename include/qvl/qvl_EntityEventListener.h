// qvl_EntityEventListener: a listener that carries a list of entity names.
#ifndef QVL_ENTITYEVENTLISTENER_H
#define QVL_ENTITYEVENTLISTENER_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_EventListener.h>

/// A listener with a list of entity names, empty by default and set by the
/// application; the kinds built on it hand the list to the decoding of
/// their events. Registration and copies behave as qvl_EventListener's.
class QVL_API qvl_EntityEventListener : public qvl_EventListener {
public:
    /// A nil channel, not registered, no names.
    qvl_EntityEventListener();
    /// A copy of `channel`, not registered, no names.
    explicit qvl_EntityEventListener(const qvl_EventChannel &channel);
    /// The listener part as qvl_EventListener's copy, and the other's names.
    qvl_EntityEventListener(const qvl_EntityEventListener &other);
    /// Self-assignment does nothing.
    qvl_EntityEventListener &operator=(const qvl_EntityEventListener &other);
    ~qvl_EntityEventListener() override;

    /// The same object (with, necessarily, the same names).
    bool operator==(const qvl_EntityEventListener &other) const;
    /// Fewer names than the other and a lower address.
    bool operator<(const qvl_EntityEventListener &other) const;

    /// A copy of the names.
    virtual qvl_Array<qvl_cppUtil::String> getEntities() const;
    /// Replaces the names.
    virtual void setEntities(qvl_Array<qvl_cppUtil::String> entities);

private:
    qvl_Array<qvl_cppUtil::String> _entities;
};

#endif
