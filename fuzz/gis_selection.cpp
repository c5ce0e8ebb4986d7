// The decoding of received GIS feature-selection events, from outside
// bytes: filterable data of any length whose properties carry the three
// layer names, look-alikes or made-up ones, with values of the right kind
// of layers (of any count, names, features and points, nil systems), of
// another kind of layers, or of other types, or bytes decoded as a layer
// sequence, or bytes an any of layers holds as they came, unchecked.
// Decoding must either give an event or fail with the library's own
// exception; a property of the three names holding anything but its
// own kind of layers always fails it, and an event that decodes holds the
// layers of the last property of each name, which it sends again as layers
// that decode to the same.
#include "FuzzAny.h"
#include "FuzzCheck.h"

#include "util/LayerAny.h"

#include <qvl/qvl_Exception.h>
#include <qvl/qvl_GISFeatureSelectionEvent.h>

#include <CosNotification.hh>
#include <EpShape.hh>
#include <omniORB4/anyStream.h>
#include <omniORB4/cdrStream.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <memory>
#include <string>

namespace {

// Opens the protected decoding constructor and the body a sent event
// carries.
class Decoded : public qvl_GISFeatureSelectionEvent {
public:
    explicit Decoded(CosNotification::StructuredEvent &event) : qvl_GISFeatureSelectionEvent(&event) {}
    explicit Decoded(const qvl_GISFeatureSelectionEvent &event) : qvl_GISFeatureSelectionEvent(event) {}
    CosNotification::FilterableEventBody *body() const
    {
        return static_cast<CosNotification::FilterableEventBody *>(createFilterableData());
    }
};

// The same layers by kind, name and feature count (points may be NaN, which
// equals nothing).
template <class Layers>
bool sameLayers(const Layers &a, const Layers &b)
{
    if (a.size() != b.size())
        return false;
    for (unsigned int i = 0; i < a.size(); ++i)
        if (!(a[i].getName() == b[i].getName()) || a[i].getFeatures().size() != b[i].getFeatures().size())
            return false;
    return true;
}

const char *const kNames[] = {"GISPointLayers", "GISPolylineLayers", "GISAreaLayers"};
// The typedef of each kind's sequence (read when called: the stubs set
// their type codes when they load).
CORBA::TypeCode_ptr layerType(int kind)
{
    switch (kind) {
    case 1:
        return EpShape::_tc_PolylineLayerSeq;
    case 2:
        return EpShape::_tc_PolygonalArea2dLayerSeq;
    default:
        return EpShape::_tc_PointLayerSeq;
    }
}

EpShape::PointLayerSeq pointLayers(FuzzedDataProvider &data)
{
    EpShape::PointLayerSeq layers;
    layers.length(data.ConsumeIntegralInRange<CORBA::ULong>(0, 3));
    for (CORBA::ULong i = 0; i < layers.length(); ++i) {
        layers[i].name = data.ConsumeRandomLengthString(12).c_str();
        layers[i].features.length(data.ConsumeIntegralInRange<CORBA::ULong>(0, 3));
        for (CORBA::ULong j = 0; j < layers[i].features.length(); ++j) {
            layers[i].features[j].points.length(data.ConsumeIntegralInRange<CORBA::ULong>(0, 4));
            for (CORBA::ULong k = 0; k < layers[i].features[j].points.length(); ++k)
                layers[i].features[j].points[k].x = data.ConsumeFloatingPoint<double>();
        }
    }
    return layers;
}

EpShape::PolylineLayerSeq polylineLayers(FuzzedDataProvider &data)
{
    EpShape::PolylineLayerSeq layers;
    layers.length(data.ConsumeIntegralInRange<CORBA::ULong>(0, 3));
    for (CORBA::ULong i = 0; i < layers.length(); ++i) {
        layers[i].features.length(data.ConsumeIntegralInRange<CORBA::ULong>(0, 2));
        for (CORBA::ULong j = 0; j < layers[i].features.length(); ++j)
            layers[i].features[j].lines.length(data.ConsumeIntegralInRange<CORBA::ULong>(0, 3));
    }
    return layers;
}

EpShape::PolygonalArea2dLayerSeq areaLayers(FuzzedDataProvider &data)
{
    EpShape::PolygonalArea2dLayerSeq layers;
    layers.length(data.ConsumeIntegralInRange<CORBA::ULong>(0, 2));
    for (CORBA::ULong i = 0; i < layers.length(); ++i) {
        layers[i].features.length(data.ConsumeIntegralInRange<CORBA::ULong>(0, 2));
        for (CORBA::ULong j = 0; j < layers[i].features.length(); ++j) {
            EpShape::PolygonalArea2dSeq &areas = layers[i].features[j].areas;
            areas.length(data.ConsumeIntegralInRange<CORBA::ULong>(0, 2));
            for (CORBA::ULong k = 0; k < areas.length(); ++k) {
                areas[k].outerBoundary.length(data.ConsumeIntegralInRange<CORBA::ULong>(0, 3));
                for (CORBA::ULong p = 0; p < areas[k].outerBoundary.length(); ++p)
                    areas[k].outerBoundary[p] = {data.ConsumeFloatingPoint<double>(), 0.0};
                areas[k].innerBoundaries.length(data.ConsumeIntegralInRange<CORBA::ULong>(0, 2));
            }
        }
    }
    return layers;
}

// `layers` in an any as a peer's event carries them: typed as the unnamed
// sequence of their record, written by the generated marshalling.
template <class Layers>
void putLayers(CORBA::Any &value, qvl_util::LayerKind kind, const Layers &layers)
{
    qvl_util::layersToAny(value, kind, [&](cdrStream &stream) { layers >>= stream; });
}

// A value for a property named `kind` (0 to 2: the three names' own kinds);
// `fits` says whether it is the kind's own layers.
void fillValue(FuzzedDataProvider &data, int kind, CORBA::Any &value, bool &fits)
{
    fits = false;
    switch (data.ConsumeIntegralInRange<int>(0, 6)) {
    case 0:
        putLayers(value, qvl_util::LayerKind::Point, pointLayers(data));
        fits = kind == 0;
        break;
    case 1:
        putLayers(value, qvl_util::LayerKind::Polyline, polylineLayers(data));
        fits = kind == 1;
        break;
    case 2:
        putLayers(value, qvl_util::LayerKind::Area, areaLayers(data));
        fits = kind == 2;
        break;
    case 3:
        value <<= data.ConsumeRandomLengthString(20).c_str();
        break;
    case 4: {
        // Outside bytes read as a sequence of the kind's layers: what the
        // ORB refuses never arrives, what it accepts must be decoded.
        const std::string bytes = data.ConsumeRandomLengthString(64);
        if (anyFromBytes(value, layerType(kind), reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()))
            fits = kind >= 0;
        break;
    }
    case 5: {
        // Outside bytes as the encoding an any of the kind's layers holds,
        // which nobody checked: the decoder reads them where they lie and
        // must refuse what does not decode, hostile counts among it.
        const std::string bytes = data.ConsumeRandomLengthString(96);
        value.replace(layerType(kind), nullptr);
        value.PR_streamToWrite().put_octet_array(reinterpret_cast<const CORBA::Octet *>(bytes.data()),
                                                 static_cast<int>(bytes.size()));
        fits = kind >= 0;
        break;
    }
    default:
        break; // empty
    }
    if (kind < 0)
        fits = true; // a name the decoder ignores
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    static const bool ready = [] {
        startOfflineOrb();
        return true;
    }();
    (void)ready;

    FuzzedDataProvider data(bytes, size);
    CosNotification::StructuredEvent event;
    event.header.fixed_header.event_type.domain_name = "ExplorationProduction";
    event.header.fixed_header.event_type.type_name = "GIS_FEATURE_SELECTION";
    event.header.fixed_header.event_name = data.ConsumeRandomLengthString(20).c_str();

    const CORBA::ULong length = data.ConsumeIntegralInRange<CORBA::ULong>(0, 8);
    event.filterable_data.length(length);
    bool malformed = false;
    for (CORBA::ULong i = 0; i < length; ++i) {
        int kind = -1;
        std::string name;
        if (data.ConsumeProbability<float>() < 0.8f) {
            kind = data.ConsumeIntegralInRange<int>(0, 2);
            name = kNames[kind];
        } else {
            name = data.ConsumeRandomLengthString(20).c_str();
            for (int k = 0; k < 3; ++k)
                if (name == kNames[k])
                    kind = k;
        }
        event.filterable_data[i].name = name.c_str();
        bool fits = false;
        fillValue(data, kind, event.filterable_data[i].value, fits);
        malformed = malformed || !fits;
    }

    try {
        Decoded decoded(event);
        FUZZ_CHECK(!malformed);
        const qvl_GISFeatureSelectionEvent copy(decoded);
        FUZZ_CHECK(copy.getPointLayers().size() == decoded.getPointLayers().size());
        // Sent again and received again: the same layers, through the
        // converter both ways.
        CosNotification::StructuredEvent resent = event;
        std::unique_ptr<CosNotification::FilterableEventBody> body(Decoded(copy).body());
        resent.filterable_data = *body;
        const Decoded again(resent);
        FUZZ_CHECK(sameLayers(again.getPointLayers(), decoded.getPointLayers()));
        FUZZ_CHECK(sameLayers(again.getPolylineLayers(), decoded.getPolylineLayers()));
        FUZZ_CHECK(sameLayers(again.getPolygonalArea2dLayers(), decoded.getPolygonalArea2dLayers()));
    } catch (const qvl_Exception &) {
        // Refused as the library refuses.
    } catch (...) {
        FUZZ_CHECK(!"only the library's exceptions may leave the decoder");
    }
    return 0;
}
