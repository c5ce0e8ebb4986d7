#include <qvl/qvl_WellLogTrace.h>

#include "core/EntityClass.h"

#include <EpiWell.hh>

QVL_DEFINE_ENTITY_CLASS(qvl_WellLogTrace, qvl_Entity, EpiWell, WellLogTrace,
                        "Could not narrow the given entity object to a well logTrace object. ",
                        "Couldn't create a well logTrace object from given stringified well logTrace. ")
