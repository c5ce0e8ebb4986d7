// The GIS features and layers between the shape module's IDL values and the
// library's: one output element per input element, in order; nothing is
// merged, filtered, transformed or checked for plausibility. A layer's
// coordinate system is the same remote system on both sides (a nil one
// stays nil).
//
// The readers (makeQvl...) return the library value; the writers (make...)
// a newly allocated IDL value the caller owns. Each function fails with a
// qvl_UserException or qvl_SystemException of its own message, whatever it
// met chained (or named, for a failure that is no library exception), so a
// failure deep inside arrives wrapped once per level; nothing half-built
// is left.
// Internal: not installed, not exported.
#ifndef QVL_SHAPES_SHAPECONVERTER_H
#define QVL_SHAPES_SHAPECONVERTER_H

#include <qvl/qvl_GISLayers.h>

#include <omniORB4/CORBA.h>

#include <EpShape.hh>
#include <EpTypes.hh>

class qvl_ShapeConverter {
public:
    static qvl_Point2d makeQvlPoint2d(const EpTypes::Point2d &point);
    static qvl_Array<qvl_Point2d> makeQvlPoint2dArray(const EpTypes::Point2dSeq &points);
    static qvl_Array<qvl_CoordPoint> makeQvlCoordPointArray(const EpTypes::PointSeq &points);
    static qvl_Array<qvl_Array<qvl_Point2d>> makeQvlPoint2dArrayArray(const EpTypes::Point2dSeqSeq &lists);
    static qvl_Array<qvl_Array<qvl_CoordPoint>> makeQvlCoordPointArrayArray(const EpTypes::PointSeqSeq &lists);
    static qvl_PointFeature makeQvlPointFeature(const EpShape::PointFeature &feature);
    static qvl_PolylineFeature makeQvlPolylineFeature(const EpShape::PolylineFeature &feature);
    static qvl_PolygonalArea2d makeQvlPolygonalArea2d(const EpShape::PolygonalArea2d &area);
    static qvl_Array<qvl_PolygonalArea2d> makeQvlPolygonalArea2dArray(const EpShape::PolygonalArea2dSeq &areas);
    static qvl_PolygonalArea2dFeature makeQvlPolygonalArea2dFeature(const EpShape::PolygonalArea2dFeature &feature);
    static qvl_PointLayer makeQvlPointLayer(const EpShape::PointLayer &layer);
    static qvl_PolylineLayer makeQvlPolylineLayer(const EpShape::PolylineLayer &layer);
    static qvl_PolygonalArea2dLayer makeQvlPolygonalArea2dLayer(const EpShape::PolygonalArea2dLayer &layer);
    static qvl_PointLayerArray makeQvlPointLayerArray(const EpShape::PointLayerSeq &layers);
    static qvl_PolylineLayerArray makeQvlPolylineLayerArray(const EpShape::PolylineLayerSeq &layers);
    static qvl_PolygonalArea2dLayerArray
    makeQvlPolygonalArea2dLayerArray(const EpShape::PolygonalArea2dLayerSeq &layers);

    static EpTypes::Point2dSeq_var makePoint2dSeq(const qvl_Array<qvl_Point2d> &points);
    static EpTypes::PointSeq_var makePointSeq(const qvl_Array<qvl_CoordPoint> &points);
    static EpTypes::Point2dSeqSeq_var makePoint2dSeqSeq(const qvl_Array<qvl_Array<qvl_Point2d>> &lists);
    static EpTypes::PointSeqSeq_var makePointSeqSeq(const qvl_Array<qvl_Array<qvl_CoordPoint>> &lists);
    static EpShape::PointFeature_var makePointFeature(const qvl_PointFeature &feature);
    static EpShape::PolylineFeature_var makePolylineFeature(const qvl_PolylineFeature &feature);
    static EpShape::PolygonalArea2d_var makePolygonalArea2d(const qvl_PolygonalArea2d &area);
    static EpShape::PolygonalArea2dSeq_var makePolygonalArea2dSeq(const qvl_Array<qvl_PolygonalArea2d> &areas);
    static EpShape::PolygonalArea2dFeature_var makePolygonalArea2dFeature(const qvl_PolygonalArea2dFeature &feature);
    static EpShape::PointLayer_var makePointLayer(const qvl_PointLayer &layer);
    static EpShape::PolylineLayer_var makePolylineLayer(const qvl_PolylineLayer &layer);
    static EpShape::PolygonalArea2dLayer_var makePolygonalArea2dLayer(const qvl_PolygonalArea2dLayer &layer);
    static EpShape::PointLayerSeq_var makePointLayerSeq(const qvl_PointLayerArray &layers);
    static EpShape::PolylineLayerSeq_var makePolylineLayerSeq(const qvl_PolylineLayerArray &layers);
    static EpShape::PolygonalArea2dLayerSeq_var
    makePolygonalArea2dLayerSeq(const qvl_PolygonalArea2dLayerArray &layers);

    // The layers in the anys of a feature-selection event, moved between the
    // library's values and the any's bytes with no IDL value between them.

    /// `layers` into `out` as the value make...LayerSeq makes, typed as the
    /// unnamed sequence of the layer record (qvl_util::layersToAny): written
    /// once, straight from the library's values (a list of points as one
    /// block where the point is laid out as on the wire), into the any's own
    /// stream, sized before the first byte is written. Fails as
    /// make...LayerSeq does, with its texts.
    static void putPointLayers(CORBA::Any &out, const qvl_PointLayerArray &layers);
    static void putPolylineLayers(CORBA::Any &out, const qvl_PolylineLayerArray &layers);
    static void putPolygonalArea2dLayers(CORBA::Any &out, const qvl_PolygonalArea2dLayerArray &layers);

    /// Whether a received layer's system may stand there (false refuses the
    /// layers that hold it).
    typedef bool (*SystemCheck)(CORBA::Object_ptr system);

    /// When `value` holds a sequence of the kind's layers (typed as the
    /// unnamed sequence or the typedef), reads it from the any's bytes
    /// straight into the library's values (the layers makeQvl...LayerArray
    /// makes of it; a list of points as one block where the point is laid
    /// out as on the wire) and, unless `accept` refuses a layer's system,
    /// puts them into `layers` and answers true. Otherwise false, `layers`
    /// untouched. Every count read is checked against the bytes left before
    /// anything is planned for it: bytes that do not decode as the value
    /// throw CORBA::MARSHAL.
    static bool readPointLayers(const CORBA::Any &value, SystemCheck accept, qvl_PointLayerArray &layers);
    static bool readPolylineLayers(const CORBA::Any &value, SystemCheck accept, qvl_PolylineLayerArray &layers);
    static bool readPolygonalArea2dLayers(const CORBA::Any &value, SystemCheck accept,
                                          qvl_PolygonalArea2dLayerArray &layers);
};

#endif
