// GIS layer sequences of the generated types in anys as a peer's event
// carries them: typed as the unnamed sequence of their record, written and
// read by the generated marshalling (util/LayerAny.h moves the bytes).
#ifndef QVL_TESTS_SUPPORT_LAYERANYS_H
#define QVL_TESTS_SUPPORT_LAYERANYS_H

#include "util/LayerAny.h"

#include <omniORB4/CORBA.h>
#include <omniORB4/cdrStream.h>

#include <EpShape.hh>

namespace qvl_test {

inline qvl_util::LayerKind kindOf(const EpShape::PointLayerSeq &)
{
    return qvl_util::LayerKind::Point;
}

inline qvl_util::LayerKind kindOf(const EpShape::PolylineLayerSeq &)
{
    return qvl_util::LayerKind::Polyline;
}

inline qvl_util::LayerKind kindOf(const EpShape::PolygonalArea2dLayerSeq &)
{
    return qvl_util::LayerKind::Area;
}

/// `layers` put into `any` as their kind, replacing its value.
template <class LayerSeq>
void putLayers(CORBA::Any &any, const LayerSeq &layers)
{
    qvl_util::layersToAny(any, kindOf(layers), [&](cdrStream &stream) { layers >>= stream; });
}

/// `layers` in a new any (putLayers).
template <class LayerSeq>
CORBA::Any unnamedAny(const LayerSeq &layers)
{
    CORBA::Any any;
    putLayers(any, layers);
    return any;
}

/// `layers` taken from `any` when it holds their kind; false otherwise.
template <class LayerSeq>
bool takeLayers(const CORBA::Any &any, LayerSeq &layers)
{
    return qvl_util::layersFromAny(any, kindOf(layers), [&](cdrStream &stream) { layers <<= stream; });
}

} // namespace qvl_test

#endif
