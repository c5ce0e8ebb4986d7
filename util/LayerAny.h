// The GIS layer sequences in `any` values, as the feature-selection event
// carries them: typed as the unnamed sequence of the layer record, which
// is what peers of other ORBs put there and expect to find.
//
// An any of layers holds them in their marshalled form only: the value is
// written once, into a stream sized before the first byte goes in, and
// read where it lies. Copies of the any share that stream, and sending it
// copies the bytes to the wire as they are.
// Internal: not installed, not exported.
#ifndef QVL_UTIL_LAYERANY_H
#define QVL_UTIL_LAYERANY_H

#include <omniORB4/CORBA.h>

#include <functional>

namespace qvl_util {

/// The three kinds of layers, by the record their sequences hold.
enum class LayerKind { Point, Polyline, Area };

/// Writes a sequence of layers in its marshalled form (what the generated
/// `>>=` of the kind's sequence writes) into the stream it is given.
using LayersWriter = std::function<void(cdrStream &)>;

/// Reads a sequence of layers from its marshalled form, in place.
using LayersReader = std::function<void(cdrStream &)>;

/// Puts the layers `write` writes into `out`, replacing its value, typed as
/// the unnamed sequence (kind tk_sequence, bound 0) of `kind`'s layer
/// record, not as the typedef's alias. `write` runs twice: into a stream
/// that only counts the bytes, then into the any's own stream, which holds
/// exactly that many bytes before the first is written (so it never grows,
/// and nothing is copied afterwards); both runs must write the same value.
/// Prepares the process for copying anys first (prepareAnyCopies), so it
/// may be called before any connection. Throws what `write` throws and
/// what the ORB raises while setting the ORB up.
void layersToAny(CORBA::Any &out, LayerKind kind, const LayersWriter &write);

/// True when `value` holds a sequence of `kind`'s layer record, typed as
/// the unnamed sequence or as the typedef; `read` then reads it from the
/// bytes the any holds, where they lie (no copy). False, `read` not
/// called, for any other value (another layer kind among them). Throws
/// what `read` throws, as a reply's reader passes it
/// (qvl_direct::readReply: memory `read` cannot have throws
/// CORBA::NO_MEMORY, the ORB's own word for it).
bool layersFromAny(const CORBA::Any &value, LayerKind kind, const LayersReader &read);

} // namespace qvl_util

#endif
