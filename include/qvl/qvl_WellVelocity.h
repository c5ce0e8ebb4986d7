// qvl_WellVelocity: one velocity function of a well bore.
#ifndef QVL_WELLVELOCITY_H
#define QVL_WELLVELOCITY_H

#include <qvl/Export.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Entity.h>

/// A velocity function: a persistent entity (qvl_Entity) of a well bore
/// that relates its times, depths and velocities.
///
/// Copies hold their own reference (see QVL_REMOTE_CLASS).
class QVL_API qvl_WellVelocity : public qvl_Entity {
    QVL_ENTITY_CLASS(qvl_WellVelocity)
};

extern template class QVL_API qvl_Array<qvl_WellVelocity>;

#endif
