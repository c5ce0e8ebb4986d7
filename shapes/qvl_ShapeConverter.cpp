#include "shapes/qvl_ShapeConverter.h"

#include "core/wire/PointValues.h"
#include "core/wire/ReplyEntries.h"
#include "core/wire/qvl_EnumConverter.h"
#include "foundation/Failure.h"
#include "foundation/FreshArray.h"
#include "foundation/RemoteAccess.h"
#include "util/LayerAny.h"

#include <omniORB4/cdrStream.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#define QVL_CONVERTER_SITE(function, failure) QVL_SITE(qvl_ShapeConverter, function, failure)

namespace {

// A received layer's system: the same remote one, nil for nil.
qvl_CoordSystem systemOf(EpCoordinateService::System_ptr system)
{
    return CORBA::is_nil(system) ? qvl_CoordSystem() : qvl_CoordSystem(qvl_RemoteAccess::stubOf(system), true);
}

} // namespace

// ---- Layers between the library's values and an any's bytes ----

namespace {
namespace layer_wire {

using System_var = EpCoordinateService::System_var;

// The least bytes one entry of each list takes on the wire: a text or a
// count 4, a reference 8 (its type text and its profile count). A count of
// entries that could not fit in what is left is refused at once.
constexpr CORBA::ULong kLeastCount = 4;
constexpr CORBA::ULong kLeastText = 4;
constexpr CORBA::ULong kLeastReference = 8;
constexpr CORBA::ULong kLeastLayer = kLeastText + kLeastReference + kLeastCount;
constexpr CORBA::ULong kLeastFeature = kLeastText + kLeastCount;
constexpr CORBA::ULong kLeastArea = 2 * kLeastCount;

// The ORB takes blocks of at most an int's bytes: larger ones go in pieces,
// each on an 8-byte boundary as the first is, so no padding comes between.
constexpr std::size_t kBlockPiece = std::size_t{1} << 30;

// A point's doubles, for a stream of the other byte order.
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

// The points as one block where the stream keeps this host's byte order
// (a point is its doubles, core/wire/PointValues.h), else value by value.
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

// ---- Reading: each entry made as its bytes are read (qvl_reply::readEntries)

// A text, and whether it is empty.
struct Text {
    CORBA::String_var value;
    bool empty() const { return value[0] == '\0'; }
};

Text readText(cdrStream &stream)
{
    return Text{stream.unmarshalString(0)};
}

template <class Point>
qvl_Array<qvl_Array<Point>> readLists(cdrStream &stream)
{
    return qvl_reply::readEntries<qvl_Array<Point>>(stream, kLeastCount, qvl_points::readList<Point>);
}

// Each feature, none for a nameless one that holds nothing.
template <class Feature>
std::optional<Feature> readFeature(cdrStream &stream);

template <>
std::optional<qvl_PointFeature> readFeature<qvl_PointFeature>(cdrStream &stream)
{
    const Text name = readText(stream);
    const std::optional<qvl_Array<qvl_CoordPoint>> points = qvl_points::readList<qvl_CoordPoint>(stream);
    if (name.empty() && !points)
        return std::nullopt;
    return qvl_PointFeature(name.value.in(), points ? *points : qvl_Array<qvl_CoordPoint>());
}

template <>
std::optional<qvl_PolylineFeature> readFeature<qvl_PolylineFeature>(cdrStream &stream)
{
    const Text name = readText(stream);
    const qvl_Array<qvl_Array<qvl_CoordPoint>> lines = readLists<qvl_CoordPoint>(stream);
    if (name.empty() && lines.size() == 0)
        return std::nullopt;
    return qvl_PolylineFeature(name.value.in(), lines);
}

std::optional<qvl_PolygonalArea2d> readArea(cdrStream &stream)
{
    const std::optional<qvl_Array<qvl_Point2d>> outer = qvl_points::readList<qvl_Point2d>(stream);
    const qvl_Array<qvl_Array<qvl_Point2d>> holes = readLists<qvl_Point2d>(stream);
    if (!outer && holes.size() == 0)
        return std::nullopt;
    return qvl_PolygonalArea2d(outer ? *outer : qvl_Array<qvl_Point2d>(), holes);
}

template <>
std::optional<qvl_PolygonalArea2dFeature> readFeature<qvl_PolygonalArea2dFeature>(cdrStream &stream)
{
    const Text name = readText(stream);
    const qvl_Array<qvl_PolygonalArea2d> areas =
        qvl_reply::readEntries<qvl_PolygonalArea2d>(stream, kLeastArea, readArea);
    if (name.empty() && areas.size() == 0)
        return std::nullopt;
    return qvl_PolygonalArea2dFeature(name.value.in(), areas);
}

// The whole sequence is read before a system is judged, so bytes that do
// not decode fail the same way wherever a refused system stands.
template <class Feature>
bool readLayers(cdrStream &stream, qvl_ShapeConverter::SystemCheck accept,
                qvl_GISLayerArray<qvl_GISLayer<Feature>> &layers)
{
    using Layer = qvl_GISLayer<Feature>;
    bool accepted = true;
    const qvl_Array<Layer> read =
        qvl_reply::readEntries<Layer>(stream, kLeastLayer, [&](cdrStream &from) -> std::optional<Layer> {
            const Text name = readText(from);
            const System_var system = EpCoordinateService::System_Helper::unmarshalObjRef(from);
            accepted = accepted && accept(system.in());
            const qvl_Array<Feature> features =
                qvl_reply::readEntries<Feature>(from, kLeastFeature, readFeature<Feature>);
            if (name.empty() && CORBA::is_nil(system.in()) && features.size() == 0)
                return std::nullopt;
            return Layer(name.value.in(), systemOf(system.in()), features);
        });
    if (!accepted)
        return false;
    // The layers read are nobody else's: taken as they are, not copied
    // layer by layer.
    layers.qvl_Array<Layer>::operator=(read);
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
