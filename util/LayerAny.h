// The GIS layer sequences in `any` values, as the feature-selection event
// carries them: typed as the unnamed sequence of the layer record, which
// is what peers of other ORBs put there and expect to find.
// Internal: not installed, not exported.
#ifndef QVL_UTIL_LAYERANY_H
#define QVL_UTIL_LAYERANY_H

#include <omniORB4/CORBA.h>

#include <EpShape.hh>

namespace qvl_util {

/// Puts a copy of `layers` into `out`, replacing its value; the caller
/// keeps its sequence. The type code `out` then carries is the unnamed
/// sequence (kind tk_sequence, bound 0) of the layer record's type code,
/// not the typedef's alias. Prepares the process for copying anys first
/// (prepareAnyCopies), so it may be called before any connection. Throws
/// what the ORB raises while setting the ORB up or copying the value.
void layersToAny(CORBA::Any &out, const EpShape::PointLayerSeq &layers);
void layersToAny(CORBA::Any &out, const EpShape::PolylineLayerSeq &layers);
void layersToAny(CORBA::Any &out, const EpShape::PolygonalArea2dLayerSeq &layers);

/// True when `value` holds a sequence of the layer record, typed as the
/// unnamed sequence or as the typedef; `layers` then receives a copy.
/// False, `layers` untouched, for any other value (another layer kind
/// among them). Throws what the ORB raises while reading the value.
bool layersFromAny(const CORBA::Any &value, EpShape::PointLayerSeq &layers);
bool layersFromAny(const CORBA::Any &value, EpShape::PolylineLayerSeq &layers);
bool layersFromAny(const CORBA::Any &value, EpShape::PolygonalArea2dLayerSeq &layers);

} // namespace qvl_util

#endif
