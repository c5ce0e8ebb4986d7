#include "util/LayerAny.h"

#include "foundation/Orb.h"
#include "util/DecodedAny.h"

namespace qvl_util {

namespace {

// The generated insertion types the any by the typedef's alias; the event's
// fields carry the unnamed sequence, an equivalent type code the any accepts
// in its place. NP_sequence_tc is what ORB::create_sequence_tc builds,
// without needing the ORB itself.
template <class Sequence>
void insert(CORBA::Any &out, const Sequence &layers, CORBA::TypeCode_ptr element)
{
    prepareAnyCopies();
    out <<= layers;
    CORBA::TypeCode_var unnamed = CORBA::TypeCode::NP_sequence_tc(0, element);
    out.type(unnamed.in());
}

} // namespace

void layersToAny(CORBA::Any &out, const EpShape::PointLayerSeq &layers)
{
    insert(out, layers, EpShape::_tc_PointLayer);
}

void layersToAny(CORBA::Any &out, const EpShape::PolylineLayerSeq &layers)
{
    insert(out, layers, EpShape::_tc_PolylineLayer);
}

void layersToAny(CORBA::Any &out, const EpShape::PolygonalArea2dLayerSeq &layers)
{
    insert(out, layers, EpShape::_tc_PolygonalArea2dLayer);
}

bool layersFromAny(const CORBA::Any &value, EpShape::PointLayerSeq &layers)
{
    return decodedAny(value, EpShape::_tc_PointLayerSeq, layers);
}

bool layersFromAny(const CORBA::Any &value, EpShape::PolylineLayerSeq &layers)
{
    return decodedAny(value, EpShape::_tc_PolylineLayerSeq, layers);
}

bool layersFromAny(const CORBA::Any &value, EpShape::PolygonalArea2dLayerSeq &layers)
{
    return decodedAny(value, EpShape::_tc_PolygonalArea2dLayerSeq, layers);
}

} // namespace qvl_util
