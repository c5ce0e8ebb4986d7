#include <qvl/qvl_WellVelocity.h>

#include "core/EntityClass.h"

#include <EpiWell.hh>

template class qvl_Array<qvl_WellVelocity>;

QVL_DEFINE_ENTITY_CLASS(qvl_WellVelocity, qvl_Entity, EpiWell, WellVelocity,
                        "Could not narrow the given entity object to a well velocity object. ",
                        "Couldn't create a well velocity object from given stringified well velocity. ")
