// qvl_WellPick: one pick of a well bore.
#ifndef QVL_WELLPICK_H
#define QVL_WELLPICK_H

#include <qvl/Export.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Entity.h>

/// A pick: a persistent entity (qvl_Entity) marking a depth of a well bore.
///
/// Copies hold their own reference (see QVL_REMOTE_CLASS).
class QVL_API qvl_WellPick : public qvl_Entity {
    QVL_ENTITY_CLASS(qvl_WellPick)
};

extern template class QVL_API qvl_Array<qvl_WellPick>;

#endif
