#include <qvl/qvl_WellPick.h>

#include "core/EntityClass.h"

#include <EpiWell.hh>

template class qvl_Array<qvl_WellPick>;

QVL_DEFINE_ENTITY_CLASS(qvl_WellPick, qvl_Entity, EpiWell, WellPick,
                        "Could not narrow the given entity object to a well pick object. ",
                        "Couldn't create a well pick object from given stringified wellpick. ")
