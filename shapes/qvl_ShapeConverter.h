// The GIS layers of a feature-selection event between the library's values
// and the bytes of the event's anys: one output element per input element,
// in order; nothing is merged, filtered, transformed or checked for
// plausibility. A layer's coordinate system is the same remote system on
// both sides (a nil one stays nil). The values go to and from the anys'
// own bytes with no IDL value between them; the bytes are what the
// generated code of the layer sequences writes and reads.
// Internal: not installed, not exported.
#ifndef QVL_SHAPES_SHAPECONVERTER_H
#define QVL_SHAPES_SHAPECONVERTER_H

#include <qvl/qvl_GISLayers.h>

#include <omniORB4/CORBA.h>

class qvl_ShapeConverter {
public:
    /// `layers` into `out`, replacing its value, typed as the unnamed
    /// sequence of the layer record (qvl_util::layersToAny): written once,
    /// straight from the library's values (a list of points as one block),
    /// into the any's own stream, sized before the first byte is written.
    /// A layer whose system cannot be given fails with qvl_SystemException
    /// "Couldn't convert the qvl_PointLayerArray to EpShape::PointLayerSeq. "
    /// (the polyline and area layers' texts name their own types), the
    /// failure of the layer's own conversion ("Couldn't convert the
    /// qvl_PointLayer to EpShape::PointLayer.") chained; `out` is then
    /// untouched.
    static void putPointLayers(CORBA::Any &out, const qvl_PointLayerArray &layers);
    static void putPolylineLayers(CORBA::Any &out, const qvl_PolylineLayerArray &layers);
    static void putPolygonalArea2dLayers(CORBA::Any &out, const qvl_PolygonalArea2dLayerArray &layers);

    /// Whether a received layer's system may stand there (false refuses the
    /// layers that hold it).
    typedef bool (*SystemCheck)(CORBA::Object_ptr system);

    /// When `value` holds a sequence of the kind's layers (typed as the
    /// unnamed sequence or the typedef), reads it from the any's bytes
    /// straight into the library's values (a list of points as one block)
    /// and, unless `accept` refuses a layer's system, puts them into
    /// `layers` and answers true. Otherwise false, `layers` untouched.
    /// Each entry of a list is made as its bytes are read, so memory follows
    /// the bytes, never a count: a count the bytes left cannot hold throws
    /// CORBA::MARSHAL before anything is planned for it, as do bytes that
    /// do not decode as the value; memory that cannot be had throws
    /// CORBA::NO_MEMORY.
    static bool readPointLayers(const CORBA::Any &value, SystemCheck accept, qvl_PointLayerArray &layers);
    static bool readPolylineLayers(const CORBA::Any &value, SystemCheck accept, qvl_PolylineLayerArray &layers);
    static bool readPolygonalArea2dLayers(const CORBA::Any &value, SystemCheck accept,
                                          qvl_PolygonalArea2dLayerArray &layers);
};

#endif
