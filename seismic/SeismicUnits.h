// A unit a seismic server hands out, as the server specifies it.
#ifndef QVL_SEISMIC_SEISMICUNITS_H
#define QVL_SEISMIC_SEISMICUNITS_H

#include "foundation/RemoteAccess.h"

#include <qvl/qvl_Unit.h>
#include <qvl/qvl_UnitFactors.h>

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

/// `step`, an interval in `from`, as an interval in `to`: converted by
/// the units' scale alone, since an offset moves positions, not the
/// distance between them. Unchanged for units of one acronym.
inline float stepIn(const qvl_Unit &to, float step, const qvl_Unit &from)
{
    if (to.getAcronym() == from.getAcronym().value())
        return step;
    const qvl_UnitFactors factors = to.transformToFactors(from);
    return static_cast<float>(qvl_Unit::transform(static_cast<double>(step), factors) -
                              qvl_Unit::transform(0.0, factors));
}

} // namespace qvl_seismic

#endif
