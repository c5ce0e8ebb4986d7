#include "shapes/qvl_ShapeConverter.h"

#include "core/wire/qvl_EnumConverter.h"
#include "foundation/Failure.h"
#include "foundation/FreshArray.h"
#include "foundation/RemoteAccess.h"
#include "shapes/ShapeValues.h"

#include <memory>

#define QVL_CONVERTER_SITE(function, failure) QVL_SITE(qvl_ShapeConverter, function, failure)

namespace {

// One library element per IDL element, in order, written straight into a
// fresh array: a selection of 10^4 points would otherwise take the array's
// lock 10^4 times.
template <class Element, class Sequence, class Convert>
qvl_Array<Element> arrayOf(const Sequence &sequence, Convert convert)
{
    qvl_util::FreshArray<Element> result(sequence.length());
    Element *elements = result.elements();
    for (CORBA::ULong i = 0; i < sequence.length(); ++i)
        elements[i] = convert(sequence[i]);
    return result;
}

// One IDL element per library element, in order, into a new sequence; the
// half-built one goes should an element fail.
template <class Sequence, class Array, class Convert>
Sequence *sequenceOf(const Array &array, Convert convert)
{
    std::unique_ptr<Sequence> result(new Sequence);
    result->length(array.size());
    for (CORBA::ULong i = 0; i < result->length(); ++i)
        convert(array.get(i), (*result)[i]);
    return result.release();
}

// The layer's system: the same remote one, nil for nil.
qvl_CoordSystem systemOf(EpCoordinateService::System_ptr system)
{
    return CORBA::is_nil(system) ? qvl_CoordSystem() : qvl_CoordSystem(qvl_RemoteAccess::stubOf(system), true);
}

template <class Feature, class IdlLayer, class Convert>
qvl_GISLayer<Feature> layerOf(const IdlLayer &layer, Convert convert)
{
    return qvl_GISLayer<Feature>(layer.name.in(), systemOf(layer.cs.in()), arrayOf<Feature>(layer.features, convert));
}

template <class IdlLayer, class Feature, class Convert>
IdlLayer *idlLayerOf(const qvl_GISLayer<Feature> &layer, Convert convert)
{
    std::unique_ptr<IdlLayer> result(new IdlLayer);
    result->name = layer.getName().value();
    result->cs = qvl_EnumConverter::makeEpCoordinateSystem(layer.getCoordinateSystem());
    const qvl_Array<Feature> features = layer.getFeatures();
    result->features.length(features.size());
    for (CORBA::ULong i = 0; i < result->features.length(); ++i)
        result->features[i] = convert(features.get(i)).in();
    return result.release();
}

} // namespace

// ---- Readers ----

qvl_Point2d qvl_ShapeConverter::makeQvlPoint2d(const EpTypes::Point2d &point)
{
    return qvl_failure::run(QVL_CONVERTER_SITE(makeQvlPoint2d, "Couldn't convert the EpTypes::Point2d to qvl_Point2d."),
                            [&] { return qvl_Point2d(point.x, point.y); });
}

qvl_Array<qvl_Point2d> qvl_ShapeConverter::makeQvlPoint2dArray(const EpTypes::Point2dSeq &points)
{
    return qvl_failure::run(
        QVL_CONVERTER_SITE(makeQvlPoint2dArray, "Couldn't convert the EpTypes::Point2dSeq to qvl_Point2dArray."),
        [&] { return arrayOf<qvl_Point2d>(points, makeQvlPoint2d); });
}

qvl_Array<qvl_CoordPoint> qvl_ShapeConverter::makeQvlCoordPointArray(const EpTypes::PointSeq &points)
{
    return qvl_failure::run(
        QVL_CONVERTER_SITE(makeQvlCoordPointArray, "Couldn't convert the EpTypes::PointSeq to qvl_CoordPointArray."),
        [&] { return qvl_shapes::pointsOf(points); });
}

qvl_Array<qvl_Array<qvl_Point2d>> qvl_ShapeConverter::makeQvlPoint2dArrayArray(const EpTypes::Point2dSeqSeq &lists)
{
    return qvl_failure::run(QVL_CONVERTER_SITE(makeQvlPoint2dArrayArray,
                                               "Couldn't convert the EpTypes::Point2dSeq to qvl_Point2dArrayArray."),
                            [&] { return arrayOf<qvl_Array<qvl_Point2d>>(lists, makeQvlPoint2dArray); });
}

qvl_Array<qvl_Array<qvl_CoordPoint>> qvl_ShapeConverter::makeQvlCoordPointArrayArray(const EpTypes::PointSeqSeq &lists)
{
    return qvl_failure::run(QVL_CONVERTER_SITE(makeQvlCoordPointArrayArray,
                                               "Couldn't convert the EpTypes::Point2dSeq to qvl_CoordPointArrayArray."),
                            [&] { return arrayOf<qvl_Array<qvl_CoordPoint>>(lists, makeQvlCoordPointArray); });
}

qvl_PointFeature qvl_ShapeConverter::makeQvlPointFeature(const EpShape::PointFeature &feature)
{
    return qvl_failure::run(
        QVL_CONVERTER_SITE(makeQvlPointFeature, "Couldn't convert the EpShape::PointFeature to qvl_PointFeature."),
        [&] { return qvl_PointFeature(feature.name.in(), makeQvlCoordPointArray(feature.points)); });
}

qvl_PolylineFeature qvl_ShapeConverter::makeQvlPolylineFeature(const EpShape::PolylineFeature &feature)
{
    return qvl_failure::run(
        QVL_CONVERTER_SITE(makeQvlPolylineFeature,
                           "Couldn't convert the EpShape::PolylineFeature to qvl_PolylineFeature."),
        [&] { return qvl_PolylineFeature(feature.name.in(), makeQvlCoordPointArrayArray(feature.lines)); });
}

qvl_PolygonalArea2d qvl_ShapeConverter::makeQvlPolygonalArea2d(const EpShape::PolygonalArea2d &area)
{
    return qvl_failure::run(QVL_CONVERTER_SITE(makeQvlPolygonalArea2d,
                                               "Couldn't convert the EpShape::PolygonalArea2d to qvl_PolygonalArea2d."),
                            [&] {
                                return qvl_PolygonalArea2d(makeQvlPoint2dArray(area.outerBoundary),
                                                           makeQvlPoint2dArrayArray(area.innerBoundaries));
                            });
}

qvl_Array<qvl_PolygonalArea2d> qvl_ShapeConverter::makeQvlPolygonalArea2dArray(const EpShape::PolygonalArea2dSeq &areas)
{
    return qvl_failure::run(
        QVL_CONVERTER_SITE(makeQvlPolygonalArea2dArray,
                           "Couldn't convert the EpShape::PolygonalArea2dSeq to qvl_PolygonalArea2dArray."),
        [&] { return arrayOf<qvl_PolygonalArea2d>(areas, makeQvlPolygonalArea2d); });
}

qvl_PolygonalArea2dFeature
qvl_ShapeConverter::makeQvlPolygonalArea2dFeature(const EpShape::PolygonalArea2dFeature &feature)
{
    return qvl_failure::run(
        QVL_CONVERTER_SITE(makeQvlPolygonalArea2dFeature,
                           "Couldn't convert the EpShape::PolygonalArea2dFeature to qvl_PolygonalArea2dFeature."),
        [&] { return qvl_PolygonalArea2dFeature(feature.name.in(), makeQvlPolygonalArea2dArray(feature.areas)); });
}

qvl_PointLayer qvl_ShapeConverter::makeQvlPointLayer(const EpShape::PointLayer &layer)
{
    return qvl_failure::run(
        QVL_CONVERTER_SITE(makeQvlPointLayer, "Couldn't convert the EpShape::PointLayer to qvl_PointLayer."),
        [&] { return layerOf<qvl_PointFeature>(layer, makeQvlPointFeature); });
}

qvl_PolylineLayer qvl_ShapeConverter::makeQvlPolylineLayer(const EpShape::PolylineLayer &layer)
{
    return qvl_failure::run(
        QVL_CONVERTER_SITE(makeQvlPolylineLayer, "Couldn't convert the EpShape::PolylineLayer to qvl_PolylineLayer."),
        [&] { return layerOf<qvl_PolylineFeature>(layer, makeQvlPolylineFeature); });
}

qvl_PolygonalArea2dLayer qvl_ShapeConverter::makeQvlPolygonalArea2dLayer(const EpShape::PolygonalArea2dLayer &layer)
{
    return qvl_failure::run(
        QVL_CONVERTER_SITE(makeQvlPolygonalArea2dLayer,
                           "Couldn't convert the EpShape::PolygonalArea2dLayer to qvl_PolygonalArea2dLayer."),
        [&] { return layerOf<qvl_PolygonalArea2dFeature>(layer, makeQvlPolygonalArea2dFeature); });
}

namespace {

// A layer array filled layer by layer, sharing nothing with another.
template <class LayerArray, class Sequence, class Convert>
LayerArray layerArrayOf(const Sequence &layers, Convert convert)
{
    LayerArray result(layers.length());
    for (CORBA::ULong i = 0; i < layers.length(); ++i)
        result.set(i, convert(layers[i]));
    return result;
}

} // namespace

qvl_PointLayerArray qvl_ShapeConverter::makeQvlPointLayerArray(const EpShape::PointLayerSeq &layers)
{
    return qvl_failure::run(QVL_CONVERTER_SITE(makeQvlPointLayerArray,
                                               "Couldn't convert the EpShape::PointLayerSeq to qvl_PointLayerArray. "),
                            [&] { return layerArrayOf<qvl_PointLayerArray>(layers, makeQvlPointLayer); });
}

qvl_PolylineLayerArray qvl_ShapeConverter::makeQvlPolylineLayerArray(const EpShape::PolylineLayerSeq &layers)
{
    return qvl_failure::run(
        QVL_CONVERTER_SITE(makeQvlPolylineLayerArray,
                           "Couldn't convert the EpShape::PolylineLayerSeq to qvl_PolylineLayerArray. "),
        [&] { return layerArrayOf<qvl_PolylineLayerArray>(layers, makeQvlPolylineLayer); });
}

qvl_PolygonalArea2dLayerArray
qvl_ShapeConverter::makeQvlPolygonalArea2dLayerArray(const EpShape::PolygonalArea2dLayerSeq &layers)
{
    return qvl_failure::run(
        QVL_CONVERTER_SITE(makeQvlPolygonalArea2dLayerArray,
                           "Couldn't convert the EpShape::PolygonalArea2dLayerSeq to qvl_PolygonalArea2dLayerArray. "),
        [&] { return layerArrayOf<qvl_PolygonalArea2dLayerArray>(layers, makeQvlPolygonalArea2dLayer); });
}

// ---- Writers ----

EpTypes::Point2dSeq_var qvl_ShapeConverter::makePoint2dSeq(const qvl_Array<qvl_Point2d> &points)
{
    return qvl_failure::run(
        QVL_CONVERTER_SITE(makePoint2dSeq, "Couldn't convert the qvl_Point2dArray to EpTypes::Point2dArray. "), [&] {
            return EpTypes::Point2dSeq_var(
                sequenceOf<EpTypes::Point2dSeq>(points, [](const qvl_Point2d &p, EpTypes::Point2d &out) {
                    out = EpTypes::Point2d{p.x, p.y};
                }));
        });
}

EpTypes::PointSeq_var qvl_ShapeConverter::makePointSeq(const qvl_Array<qvl_CoordPoint> &points)
{
    return qvl_failure::run(
        QVL_CONVERTER_SITE(makePointSeq, "Couldn't convert the qvl_CoordPointArray to EpTypes::PointSeq. "), [&] {
            return EpTypes::PointSeq_var(
                sequenceOf<EpTypes::PointSeq>(points, [](const qvl_CoordPoint &p, EpTypes::Point &out) {
                    out = EpTypes::Point{p.x, p.y, p.z};
                }));
        });
}

EpTypes::Point2dSeqSeq_var qvl_ShapeConverter::makePoint2dSeqSeq(const qvl_Array<qvl_Array<qvl_Point2d>> &lists)
{
    return qvl_failure::run(
        QVL_CONVERTER_SITE(makePoint2dSeqSeq, "Couldn't convert the qvl_Point2dArrayArray to EpTypes::Point2dSeqSeq. "),
        [&] {
            return EpTypes::Point2dSeqSeq_var(sequenceOf<EpTypes::Point2dSeqSeq>(
                lists,
                [](const qvl_Array<qvl_Point2d> &list, EpTypes::Point2dSeq &out) { out = makePoint2dSeq(list).in(); }));
        });
}

EpTypes::PointSeqSeq_var qvl_ShapeConverter::makePointSeqSeq(const qvl_Array<qvl_Array<qvl_CoordPoint>> &lists)
{
    return qvl_failure::run(
        QVL_CONVERTER_SITE(makePointSeqSeq, "Couldn't convert the qvl_CoordPointArrayArray to EpTypes::PointSeqSeq. "),
        [&] {
            return EpTypes::PointSeqSeq_var(
                sequenceOf<EpTypes::PointSeqSeq>(lists, [](const qvl_Array<qvl_CoordPoint> &list,
                                                           EpTypes::PointSeq &out) { out = makePointSeq(list).in(); }));
        });
}

EpShape::PointFeature_var qvl_ShapeConverter::makePointFeature(const qvl_PointFeature &feature)
{
    return qvl_failure::run(
        QVL_CONVERTER_SITE(makePointFeature, "Couldn't convert the qvl_PointFeature to EpShape::PointFeature. "), [&] {
            std::unique_ptr<EpShape::PointFeature> result(new EpShape::PointFeature);
            result->name = feature.getName().value();
            result->points = makePointSeq(feature.getPoints()).in();
            return EpShape::PointFeature_var(result.release());
        });
}

EpShape::PolylineFeature_var qvl_ShapeConverter::makePolylineFeature(const qvl_PolylineFeature &feature)
{
    return qvl_failure::run(
        QVL_CONVERTER_SITE(makePolylineFeature,
                           "Couldn't convert the qvl_PolylineFeature to EpShape::PolylineFeature. "),
        [&] {
            std::unique_ptr<EpShape::PolylineFeature> result(new EpShape::PolylineFeature);
            result->name = feature.getName().value();
            result->lines = makePointSeqSeq(feature.getLines()).in();
            return EpShape::PolylineFeature_var(result.release());
        });
}

EpShape::PolygonalArea2d_var qvl_ShapeConverter::makePolygonalArea2d(const qvl_PolygonalArea2d &area)
{
    return qvl_failure::run(QVL_CONVERTER_SITE(makePolygonalArea2d,
                                               "Couldn't convert the qvl_PolygonalArea2d to EpShape::PolygonalArea2d."),
                            [&] {
                                std::unique_ptr<EpShape::PolygonalArea2d> result(new EpShape::PolygonalArea2d);
                                result->outerBoundary = makePoint2dSeq(area.getOuterBoundary()).in();
                                result->innerBoundaries = makePoint2dSeqSeq(area.getInnerBoundaries()).in();
                                return EpShape::PolygonalArea2d_var(result.release());
                            });
}

EpShape::PolygonalArea2dSeq_var qvl_ShapeConverter::makePolygonalArea2dSeq(const qvl_Array<qvl_PolygonalArea2d> &areas)
{
    return qvl_failure::run(
        QVL_CONVERTER_SITE(makePolygonalArea2dSeq,
                           "Couldn't convert the qvl_PolygonalArea2dArray to EpShape::PolygonalArea2dSeq. "),
        [&] {
            return EpShape::PolygonalArea2dSeq_var(sequenceOf<EpShape::PolygonalArea2dSeq>(
                areas, [](const qvl_PolygonalArea2d &area, EpShape::PolygonalArea2d &out) {
                    out = makePolygonalArea2d(area).in();
                }));
        });
}

EpShape::PolygonalArea2dFeature_var
qvl_ShapeConverter::makePolygonalArea2dFeature(const qvl_PolygonalArea2dFeature &feature)
{
    return qvl_failure::run(
        QVL_CONVERTER_SITE(makePolygonalArea2dFeature,
                           "Couldn't convert the qvl_PolygonalArea2dFeature to EpShape::PolygonalArea2dFeature. "),
        [&] {
            std::unique_ptr<EpShape::PolygonalArea2dFeature> result(new EpShape::PolygonalArea2dFeature);
            result->name = feature.getName().value();
            result->areas = makePolygonalArea2dSeq(feature.getAreas()).in();
            return EpShape::PolygonalArea2dFeature_var(result.release());
        });
}

EpShape::PointLayer_var qvl_ShapeConverter::makePointLayer(const qvl_PointLayer &layer)
{
    return qvl_failure::run(
        QVL_CONVERTER_SITE(makePointLayer, "Couldn't convert the qvl_PointLayer to EpShape::PointLayer."),
        [&] { return EpShape::PointLayer_var(idlLayerOf<EpShape::PointLayer>(layer, makePointFeature)); });
}

EpShape::PolylineLayer_var qvl_ShapeConverter::makePolylineLayer(const qvl_PolylineLayer &layer)
{
    return qvl_failure::run(
        QVL_CONVERTER_SITE(makePolylineLayer, "Couldn't convert the qvl_PolylineLayer to EpShape::PolylineLayer."),
        [&] { return EpShape::PolylineLayer_var(idlLayerOf<EpShape::PolylineLayer>(layer, makePolylineFeature)); });
}

EpShape::PolygonalArea2dLayer_var qvl_ShapeConverter::makePolygonalArea2dLayer(const qvl_PolygonalArea2dLayer &layer)
{
    return qvl_failure::run(
        QVL_CONVERTER_SITE(makePolygonalArea2dLayer,
                           "Couldn't convert the qvl_PolygonalArea2dLayer to EpShape::PolygonalArea2dLayer."),
        [&] {
            return EpShape::PolygonalArea2dLayer_var(
                idlLayerOf<EpShape::PolygonalArea2dLayer>(layer, makePolygonalArea2dFeature));
        });
}

EpShape::PointLayerSeq_var qvl_ShapeConverter::makePointLayerSeq(const qvl_PointLayerArray &layers)
{
    return qvl_failure::run(
        QVL_CONVERTER_SITE(makePointLayerSeq, "Couldn't convert the qvl_PointLayerArray to EpShape::PointLayerSeq. "),
        [&] {
            return EpShape::PointLayerSeq_var(
                sequenceOf<EpShape::PointLayerSeq>(layers, [](const qvl_PointLayer &layer, EpShape::PointLayer &out) {
                    out = makePointLayer(layer).in();
                }));
        });
}

EpShape::PolylineLayerSeq_var qvl_ShapeConverter::makePolylineLayerSeq(const qvl_PolylineLayerArray &layers)
{
    return qvl_failure::run(
        QVL_CONVERTER_SITE(makePolylineLayerSeq,
                           "Couldn't convert the qvl_PolylineLayerArray to EpShape::PolylineLayerSeq. "),
        [&] {
            return EpShape::PolylineLayerSeq_var(sequenceOf<EpShape::PolylineLayerSeq>(
                layers, [](const qvl_PolylineLayer &layer, EpShape::PolylineLayer &out) {
                    out = makePolylineLayer(layer).in();
                }));
        });
}

EpShape::PolygonalArea2dLayerSeq_var
qvl_ShapeConverter::makePolygonalArea2dLayerSeq(const qvl_PolygonalArea2dLayerArray &layers)
{
    return qvl_failure::run(
        QVL_CONVERTER_SITE(makePolygonalArea2dLayerSeq,
                           "Couldn't convert the qvl_PolygonalArea2dLayerArray to EpShape::PolygonalArea2dLayerSeq. "),
        [&] {
            return EpShape::PolygonalArea2dLayerSeq_var(sequenceOf<EpShape::PolygonalArea2dLayerSeq>(
                layers, [](const qvl_PolygonalArea2dLayer &layer, EpShape::PolygonalArea2dLayer &out) {
                    out = makePolygonalArea2dLayer(layer).in();
                }));
        });
}
