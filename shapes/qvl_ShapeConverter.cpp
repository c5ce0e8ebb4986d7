#include "shapes/qvl_ShapeConverter.h"

#include "core/wire/PointValues.h"
#include "core/wire/qvl_EnumConverter.h"
#include "foundation/Failure.h"
#include "foundation/FreshArray.h"
#include "foundation/RemoteAccess.h"
#include "shapes/ShapeValues.h"
#include "util/LayerAny.h"

#include <omniORB4/cdrStream.h>
#include <omniORB4/minorCode.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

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
        [&] { return qvl_points::fromIdl(points); });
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
            EpTypes::PointSeq_var sequence = new EpTypes::PointSeq;
            qvl_points::toIdl(points, sequence.inout());
            return sequence;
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

// ---- Layers between the library's values and an any's bytes ----

namespace {
namespace layer_wire {

using System_var = EpCoordinateService::System_var;

// Points are copied to and from the wire as one block where the library's
// point is the wire's record (three, or two, doubles and nothing between:
// core/wire/PointValues.h states it of the 3-D point) and the stream keeps
// this host's byte order; else value by value.
static_assert(std::is_standard_layout<qvl_Point2d>::value && sizeof(qvl_Point2d) == 2 * sizeof(double) &&
                  offsetof(qvl_Point2d, y) == sizeof(double),
              "a 2-D point is laid out as its wire record");

// The least bytes one element of each list takes on the wire: a text or a
// count 4, a reference 8 (its type text and its profile count), so a count
// of elements that could not fit in what is left is refused before any
// memory is planned for it.
constexpr std::size_t kLeastCount = 4;
constexpr std::size_t kLeastText = 4;
constexpr std::size_t kLeastReference = 8;
constexpr std::size_t kLeastLayer = kLeastText + kLeastReference + kLeastCount;
constexpr std::size_t kLeastFeature = kLeastText + kLeastCount;
constexpr std::size_t kLeastArea = 2 * kLeastCount;

// The ORB takes blocks of at most an int's bytes: larger ones go in pieces,
// each on an 8-byte boundary as the first is, so no padding comes between.
constexpr std::size_t kBlockPiece = std::size_t{1} << 30;

void writeValues(cdrStream &stream, const qvl_CoordPoint &point)
{
    point.x >>= stream;
    point.y >>= stream;
    point.z >>= stream;
}

void writeValues(cdrStream &stream, const qvl_Point2d &point)
{
    point.x >>= stream;
    point.y >>= stream;
}

void readValues(cdrStream &stream, qvl_CoordPoint &point)
{
    point.x <<= stream;
    point.y <<= stream;
    point.z <<= stream;
}

void readValues(cdrStream &stream, qvl_Point2d &point)
{
    point.x <<= stream;
    point.y <<= stream;
}

template <class Point>
void writePoints(cdrStream &stream, const qvl_Array<Point> &points)
{
    const CORBA::ULong n = points.size();
    n >>= stream;
    if (n == 0)
        return;
    const Point *at = qvl_util::elementsOf(points);
    if (stream.marshal_byte_swap()) {
        for (CORBA::ULong i = 0; i < n; ++i)
            writeValues(stream, at[i]);
        return;
    }
    const auto *bytes = reinterpret_cast<const CORBA::Octet *>(at);
    for (std::size_t done = 0, size = std::size_t(n) * sizeof(Point); done < size; done += kBlockPiece)
        stream.put_octet_array(bytes + done, static_cast<int>(std::min(kBlockPiece, size - done)), omni::ALIGN_8);
}

template <class Point>
void writeLists(cdrStream &stream, const qvl_Array<qvl_Array<Point>> &lists)
{
    const CORBA::ULong n = lists.size();
    n >>= stream;
    const qvl_Array<Point> *list = qvl_util::elementsOf(lists);
    for (CORBA::ULong i = 0; i < n; ++i)
        writePoints(stream, list[i]);
}

void writeFeature(cdrStream &stream, const qvl_PointFeature &feature)
{
    stream.marshalString(feature.getName().value(), 0);
    writePoints(stream, feature.getPoints());
}

void writeFeature(cdrStream &stream, const qvl_PolylineFeature &feature)
{
    stream.marshalString(feature.getName().value(), 0);
    writeLists(stream, feature.getLines());
}

void writeFeature(cdrStream &stream, const qvl_PolygonalArea2dFeature &feature)
{
    stream.marshalString(feature.getName().value(), 0);
    const qvl_Array<qvl_PolygonalArea2d> areas = feature.getAreas();
    const CORBA::ULong n = areas.size();
    n >>= stream;
    const qvl_PolygonalArea2d *area = qvl_util::elementsOf(areas);
    for (CORBA::ULong i = 0; i < n; ++i) {
        writePoints(stream, area[i].getOuterBoundary());
        writeLists(stream, area[i].getInnerBoundaries());
    }
}

// The layers, each with its system's reference as `systems` holds it.
template <class Feature>
void writeLayers(cdrStream &stream, const qvl_Array<qvl_GISLayer<Feature>> &layers,
                 const std::vector<System_var> &systems)
{
    const CORBA::ULong n = layers.size();
    n >>= stream;
    for (CORBA::ULong i = 0; i < n; ++i) {
        const qvl_GISLayer<Feature> &layer = layers.get(i);
        stream.marshalString(layer.getName().value(), 0);
        EpCoordinateService::System_Helper::marshalObjRef(systems[i].in(), stream);
        const qvl_Array<Feature> features = layer.getFeatures();
        const CORBA::ULong m = features.size();
        m >>= stream;
        const Feature *feature = qvl_util::elementsOf(features);
        for (CORBA::ULong j = 0; j < m; ++j)
            writeFeature(stream, feature[j]);
    }
}

// The layers into `out`, their systems first taken one by one, each under
// the site of the layer's own conversion (`layerSite`), so that a failure
// arrives worded as the sequence's conversion words it.
template <class Feature>
void putLayers(CORBA::Any &out, qvl_util::LayerKind kind, const qvl_Array<qvl_GISLayer<Feature>> &layers,
               const qvl_failure::Site &layerSite)
{
    std::vector<System_var> systems(layers.size());
    for (unsigned int i = 0; i < layers.size(); ++i)
        systems[i] = qvl_failure::run(
            layerSite, [&] { return qvl_EnumConverter::makeEpCoordinateSystem(layers.get(i).getCoordinateSystem()); });
    qvl_util::layersToAny(out, kind, [&](cdrStream &stream) { writeLayers(stream, layers, systems); });
}

// A count read from outside, refused (CORBA::MARSHAL, as the ORB refuses a
// sequence longer than its message) when `leastEach` bytes an element
// would not fit in the bytes left.
CORBA::ULong receivedCount(cdrStream &stream, std::size_t leastEach)
{
    CORBA::ULong n;
    n <<= stream;
    const std::uint64_t least = std::uint64_t{n} * leastEach;
    if (least > 0xFFFFFFFFu || !stream.checkInputOverrun(1, static_cast<CORBA::ULong>(least)))
        throw CORBA::MARSHAL(omni::MARSHAL_PassEndOfMessage, CORBA::COMPLETED_NO);
    return n;
}

qvl_cppUtil::String readText(cdrStream &stream)
{
    CORBA::String_var text = stream.unmarshalString(0);
    return qvl_cppUtil::String(text.in());
}

// Points whose bytes may be written directly go in one block into kept
// memory (a bulk list's next call finds its pages in place); others value
// by value into a fresh array.
template <class Point>
qvl_Array<Point> readPoints(cdrStream &stream)
{
    const CORBA::ULong n = receivedCount(stream, sizeof(Point));
    if constexpr (std::is_trivially_copyable<Point>::value) {
        if (!stream.unmarshal_byte_swap()) {
            qvl_util::FreshArray<Point> points = qvl_util::FreshArray<Point>::kept(n);
            auto *bytes = reinterpret_cast<CORBA::Octet *>(points.elements());
            for (std::size_t done = 0, size = std::size_t(n) * sizeof(Point); done < size; done += kBlockPiece)
                stream.get_octet_array(bytes + done, static_cast<int>(std::min(kBlockPiece, size - done)),
                                       omni::ALIGN_8);
            return points;
        }
    }
    qvl_util::FreshArray<Point> points(n);
    Point *at = points.elements();
    for (CORBA::ULong i = 0; i < n; ++i)
        readValues(stream, at[i]);
    return points;
}

template <class Point>
qvl_Array<qvl_Array<Point>> readLists(cdrStream &stream)
{
    const CORBA::ULong n = receivedCount(stream, kLeastCount);
    qvl_util::FreshArray<qvl_Array<Point>> lists(n);
    qvl_Array<Point> *list = lists.elements();
    for (CORBA::ULong i = 0; i < n; ++i)
        list[i] = readPoints<Point>(stream);
    return lists;
}

template <class Feature>
Feature readFeature(cdrStream &stream);

template <>
qvl_PointFeature readFeature<qvl_PointFeature>(cdrStream &stream)
{
    const qvl_cppUtil::String name = readText(stream);
    return qvl_PointFeature(name, readPoints<qvl_CoordPoint>(stream));
}

template <>
qvl_PolylineFeature readFeature<qvl_PolylineFeature>(cdrStream &stream)
{
    const qvl_cppUtil::String name = readText(stream);
    return qvl_PolylineFeature(name, readLists<qvl_CoordPoint>(stream));
}

template <>
qvl_PolygonalArea2dFeature readFeature<qvl_PolygonalArea2dFeature>(cdrStream &stream)
{
    const qvl_cppUtil::String name = readText(stream);
    const CORBA::ULong n = receivedCount(stream, kLeastArea);
    qvl_util::FreshArray<qvl_PolygonalArea2d> areas(n);
    qvl_PolygonalArea2d *area = areas.elements();
    for (CORBA::ULong i = 0; i < n; ++i) {
        const qvl_Array<qvl_Point2d> outer = readPoints<qvl_Point2d>(stream);
        area[i] = qvl_PolygonalArea2d(outer, readLists<qvl_Point2d>(stream));
    }
    return qvl_PolygonalArea2dFeature(name, areas);
}

// The whole sequence is read before a system is judged, so bytes that do
// not decode fail the same way wherever a refused system stands.
template <class Feature>
bool readLayers(cdrStream &stream, qvl_ShapeConverter::SystemCheck accept,
                qvl_GISLayerArray<qvl_GISLayer<Feature>> &layers)
{
    const CORBA::ULong n = receivedCount(stream, kLeastLayer);
    qvl_GISLayerArray<qvl_GISLayer<Feature>> read(n);
    bool accepted = true;
    for (CORBA::ULong i = 0; i < n; ++i) {
        const qvl_cppUtil::String name = readText(stream);
        const System_var system = EpCoordinateService::System_Helper::unmarshalObjRef(stream);
        accepted = accepted && accept(system.in());
        const CORBA::ULong m = receivedCount(stream, kLeastFeature);
        qvl_util::FreshArray<Feature> features(m);
        Feature *feature = features.elements();
        for (CORBA::ULong j = 0; j < m; ++j)
            feature[j] = readFeature<Feature>(stream);
        read.set(i, qvl_GISLayer<Feature>(name, systemOf(system.in()), features));
    }
    if (!accepted)
        return false;
    layers = read;
    return true;
}

template <class Feature>
bool takeLayers(const CORBA::Any &value, qvl_util::LayerKind kind, qvl_ShapeConverter::SystemCheck accept,
                qvl_GISLayerArray<qvl_GISLayer<Feature>> &layers)
{
    bool accepted = false;
    return qvl_util::layersFromAny(value, kind,
                                   [&](cdrStream &stream) { accepted = readLayers(stream, accept, layers); }) &&
           accepted;
}

} // namespace layer_wire
} // namespace

void qvl_ShapeConverter::putPointLayers(CORBA::Any &out, const qvl_PointLayerArray &layers)
{
    qvl_failure::run(
        QVL_CONVERTER_SITE(makePointLayerSeq, "Couldn't convert the qvl_PointLayerArray to EpShape::PointLayerSeq. "),
        [&] {
            layer_wire::putLayers(
                out, qvl_util::LayerKind::Point, layers,
                QVL_CONVERTER_SITE(makePointLayer, "Couldn't convert the qvl_PointLayer to EpShape::PointLayer."));
        });
}

void qvl_ShapeConverter::putPolylineLayers(CORBA::Any &out, const qvl_PolylineLayerArray &layers)
{
    qvl_failure::run(QVL_CONVERTER_SITE(makePolylineLayerSeq,
                                        "Couldn't convert the qvl_PolylineLayerArray to EpShape::PolylineLayerSeq. "),
                     [&] {
                         layer_wire::putLayers(
                             out, qvl_util::LayerKind::Polyline, layers,
                             QVL_CONVERTER_SITE(makePolylineLayer,
                                                "Couldn't convert the qvl_PolylineLayer to EpShape::PolylineLayer."));
                     });
}

void qvl_ShapeConverter::putPolygonalArea2dLayers(CORBA::Any &out, const qvl_PolygonalArea2dLayerArray &layers)
{
    qvl_failure::run(
        QVL_CONVERTER_SITE(makePolygonalArea2dLayerSeq,
                           "Couldn't convert the qvl_PolygonalArea2dLayerArray to EpShape::PolygonalArea2dLayerSeq. "),
        [&] {
            layer_wire::putLayers(out, qvl_util::LayerKind::Area, layers,
                                  QVL_CONVERTER_SITE(makePolygonalArea2dLayer,
                                                     "Couldn't convert the qvl_PolygonalArea2dLayer to "
                                                     "EpShape::PolygonalArea2dLayer."));
        });
}

bool qvl_ShapeConverter::readPointLayers(const CORBA::Any &value, SystemCheck accept, qvl_PointLayerArray &layers)
{
    return layer_wire::takeLayers(value, qvl_util::LayerKind::Point, accept, layers);
}

bool qvl_ShapeConverter::readPolylineLayers(const CORBA::Any &value, SystemCheck accept, qvl_PolylineLayerArray &layers)
{
    return layer_wire::takeLayers(value, qvl_util::LayerKind::Polyline, accept, layers);
}

bool qvl_ShapeConverter::readPolygonalArea2dLayers(const CORBA::Any &value, SystemCheck accept,
                                                   qvl_PolygonalArea2dLayerArray &layers)
{
    return layer_wire::takeLayers(value, qvl_util::LayerKind::Area, accept, layers);
}
