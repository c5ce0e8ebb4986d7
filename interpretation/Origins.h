// The origins of representations and fault segments, between the pairs
// callers hold and the property lists servers take: the one reading rule
// and the one writing rule every interpretation class uses.
// Internal: not installed, not exported.
#ifndef QVL_INTERPRETATION_ORIGINS_H
#define QVL_INTERPRETATION_ORIGINS_H

#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Entity.h>
#include <qvl/qvl_StringPair.h>

#include <CosPropertyService.hh>

#include <cstdint>

namespace qvl_interpretation {

/// The property list of `origin` as `owner` (an earth model, a fault
/// polyline set) sends it: one property per pair keyed exactly
/// "SeismicGeometry", "AxisName" or "AxisIndex", in their order; other pairs
/// are left out. A geometry's data-key text becomes the reference of the
/// entity it names, found through the owner's session (asked anew for each
/// such pair), nil when that entity is no seismic geometry; an axis name
/// goes as a string, an axis index as a double (axisIndex). Throws what the
/// session and key lookups throw, and qvl_UserException for an axis index
/// beyond 32 bits.
CosPropertyService::Properties originProperties(const qvl_Array<qvl_StringPair> &origin, const qvl_Entity &owner);

/// The pairs of a received property list, in its order, keyed by the
/// property names: a seismic geometry as its data-key text (one request; a
/// nil one as the empty text), a double as numberText, anything else as the
/// string it holds (qvl_Converter::convertAnyToString, which throws for a
/// value that is no string).
qvl_Array<qvl_StringPair> originPairs(const CosPropertyService::Properties &properties);

/// `text` read as C's atoi reads it (leading white space, an optional sign,
/// the digits up to the first other character; no digits: 0), but a value
/// beyond 32 bits throws qvl_UserException instead of wrapping.
std::int32_t axisIndex(const qvl_cppUtil::String &text);

/// The text of a number: its exact digits when it is integral (and within
/// the range a double holds every integer of), else the default stream
/// form.
qvl_cppUtil::String numberText(double value);

} // namespace qvl_interpretation

#endif
