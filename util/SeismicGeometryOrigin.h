// The property list that names a seismic geometry as the origin of data
// sent to a server, as the interpretation wrappers hand it on with fault
// segments picked on that geometry.
// Internal: not installed, not exported.
#ifndef QVL_UTIL_SEISMICGEOMETRYORIGIN_H
#define QVL_UTIL_SEISMICGEOMETRYORIGIN_H

#include <CosPropertyService.hh>
#include <EpiSeismic.hh>

namespace qvl_util {

/// A new list of exactly one property, "SeismicGeometry", whose any holds
/// `geometry` typed as EpiSeismic::SeismicGeometry; the any keeps its own
/// duplicate, the caller keeps its reference and owns the list. A nil
/// geometry is stored as a nil reference of that type (omniORB then
/// answers false when it is extracted: read that as nil). Throws what
/// allocation or the ORB's any insertion raise; nothing is returned half
/// built.
CosPropertyService::Properties *makeSeismicGeometryOrigin(EpiSeismic::SeismicGeometry_ptr geometry);

} // namespace qvl_util

#endif
