// Fault segments read from a reply as they come, each made as its bytes
// are read (qvl_reply::Arrived, core/wire/ReplyEntries.h), and made the
// library's once the reply is read.
// Internal: not installed, not exported.
#ifndef QVL_INTERPRETATION_FAULTSEGMENTS_H
#define QVL_INTERPRETATION_FAULTSEGMENTS_H

#include "core/wire/ReplyEntries.h"

#include <qvl/qvl_FaultPolylineSet.h>

#include <omniORB4/CORBA.h>

#include <CosPropertyService.hh>

#include <memory>

namespace qvl_interpretation {

/// One EpiInterpretation::FaultSegment as it was read: its polyline in the
/// library's form, its origin as the server's properties (their values
/// become texts once the reply is read, which may ask the servers).
struct ReceivedSegment {
    qvl_PolylineData polyline;
    /// None for an origin of no properties.
    std::unique_ptr<CosPropertyService::Properties> origin;
};

/// The segments of a reply (an EpiInterpretation::FaultSegmentSeq) read
/// from `in` as they come: each polyline as qvl_shapes::readPolyline reads
/// it, each origin's properties made one by one as their bytes are read
/// (qvl_reply::Arrived again), a segment of no id, no vertices and no
/// origin kept as none. A count of segments or of properties that the
/// bytes left cannot hold throws CORBA::MARSHAL before anything is planned
/// for them. Read under qvl_direct::readReply, as a reply is, it throws
/// nothing but CORBA system exceptions (the ORB's decoding of an origin's
/// values may assert on bytes it should refuse).
qvl_reply::Arrived<ReceivedSegment> readSegments(cdrStream &in);

/// The segments read, in order, each origin as originPairs reads it (a
/// request per seismic geometry), each received segment let go of once it
/// is converted. Throws what originPairs throws.
qvl_Array<qvl_FaultSegment> segmentsOf(qvl_reply::Arrived<ReceivedSegment> received);

} // namespace qvl_interpretation

#endif
