#include <qvl/qvl_WellBore.h>

#include "core/EntityClass.h"

#include <EpiWell.hh>

template class qvl_Array<qvl_WellBore>;

QVL_DEFINE_ENTITY_CLASS(qvl_WellBore, qvl_Entity, EpiWell, WellBore,
                        "Could not narrow the given entity object to a wellbore object. ",
                        "Couldn't create a wellbore object from given stringified wellbore. ")
