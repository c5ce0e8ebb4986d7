#include "util/LayerAny.h"

#include "foundation/DirectCall.h"
#include "foundation/Orb.h"

#include <EpShape.hh>

#include <omniORB4/anyStream.h>
#include <omniORB4/cdrStream.h>

namespace qvl_util {

namespace {

// The sequence type of each kind as the event's fields carry it: the
// unnamed sequence of the layer record, an equivalent of the typedef's
// alias. NP_sequence_tc is what ORB::create_sequence_tc builds, without
// needing the ORB itself. Made once and kept for the process's life (a
// type code belongs to no ORB).
CORBA::TypeCode_ptr unnamedSequence(LayerKind kind)
{
    static CORBA::TypeCode_ptr const types[] = {
        CORBA::TypeCode::NP_sequence_tc(0, EpShape::_tc_PointLayer),
        CORBA::TypeCode::NP_sequence_tc(0, EpShape::_tc_PolylineLayer),
        CORBA::TypeCode::NP_sequence_tc(0, EpShape::_tc_PolygonalArea2dLayer),
    };
    return types[static_cast<int>(kind)];
}

// The typedef each kind is read as (an unnamed sequence is its equivalent).
CORBA::TypeCode_ptr namedSequence(LayerKind kind)
{
    switch (kind) {
    case LayerKind::Point:
        return EpShape::_tc_PointLayerSeq;
    case LayerKind::Polyline:
        return EpShape::_tc_PolylineLayerSeq;
    case LayerKind::Area:
        break;
    }
    return EpShape::_tc_PolygonalArea2dLayerSeq;
}

// Runs in the any's own, new stream: counts the value's bytes, makes room
// for all of them at once, then writes them. The any's stream starts
// aligned as the counting one does, so the count is exact.
void writeSized(cdrStream &stream, void *writer)
{
    const LayersWriter &write = *static_cast<const LayersWriter *>(writer);
    cdrCountingStream counting(stream.TCS_C(), stream.TCS_W(), 0);
    write(counting);
    if (cdrMemoryStream *memory = cdrMemoryStream::downcast(&stream))
        memory->maybeReserveOutputSpace(omni::ALIGN_8, counting.total());
    write(stream);
}

} // namespace

void layersToAny(CORBA::Any &out, LayerKind kind, const LayersWriter &write)
{
    prepareAnyCopies();
    out.PR_insert(unnamedSequence(kind), &writeSized, const_cast<LayersWriter *>(&write));
}

bool layersFromAny(const CORBA::Any &value, LayerKind kind, const LayersReader &read)
{
    if (!value.NP_type()->equivalent(namedSequence(kind)))
        return false;
    // A read-only view of the any's bytes: nothing is copied, and the any
    // keeps them for its other readers.
    cdrAnyMemoryStream bytes(value.PR_streamToRead(), true);
    qvl_direct::readReply(read, bytes);
    return true;
}

} // namespace qvl_util
