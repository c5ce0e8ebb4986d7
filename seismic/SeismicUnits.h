// A unit a seismic server hands out, as the server specifies it.
#ifndef QVL_SEISMIC_SEISMICUNITS_H
#define QVL_SEISMIC_SEISMICUNITS_H

#include "foundation/RemoteAccess.h"

#include <qvl/qvl_Unit.h>

#include <EpUnitOfMeasureService.hh>

namespace qvl_seismic {

/// `unit` with the acronym, name and description its specify() answers,
/// holding a reference of its own (one request); nil for a nil unit.
inline qvl_Unit unitFromReference(EpUnitOfMeasureService::Unit_ptr unit)
{
    if (CORBA::is_nil(unit))
        return qvl_Unit();
    EpUnitOfMeasureService::Unit::Specification_var described = unit->specify();
    return qvl_Unit(described->acronym.in(), described->name.in(), described->description.in(),
                    qvl_RemoteAccess::stubOf(unit), true);
}

} // namespace qvl_seismic

#endif
