// qvl_GISFeatureSelectionEvent and its listener: features a user selected
// on a map, announced to the other applications of a session.
#ifndef QVL_GISFEATURESELECTIONEVENT_H
#define QVL_GISFEATURESELECTIONEVENT_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Event.h>
#include <qvl/qvl_EventListenerOf.h>
#include <qvl/qvl_GISLayers.h>

class qvl_EventChannel;
class qvl_Session;

/// The selected point, polyline and polygonal-area features, in layers
/// that carry their coordinate systems, sent as "GIS_FEATURE_SELECTION".
/// Its filterable data holds "GISPointLayers", "GISPolylineLayers" and
/// "GISAreaLayers", in that order, each only when its layers are not
/// empty; the receiver's layers refer to the same remote systems.
///
/// Copies and assignments copy the layer arrays layer by layer (see
/// qvl_GISLayerArray); the getters return such copies.
class QVL_API qvl_GISFeatureSelectionEvent : public qvl_Event {
public:
    /// No layers.
    qvl_GISFeatureSelectionEvent();
    qvl_GISFeatureSelectionEvent(const qvl_PointLayerArray &pointLayers, const qvl_PolylineLayerArray &polylineLayers,
                                 const qvl_PolygonalArea2dLayerArray &areaLayers,
                                 const qvl_cppUtil::String &senderName);
    qvl_GISFeatureSelectionEvent(const qvl_GISFeatureSelectionEvent &other);
    ~qvl_GISFeatureSelectionEvent() override;
    /// Throws qvl_SystemException "Could not copy the GIS Feature Selection
    /// Event object. " when the copy fails.
    qvl_GISFeatureSelectionEvent &operator=(const qvl_GISFeatureSelectionEvent &other);
    /// The three layer arrays equal (layer equality asks the systems'
    /// servers and throws as qvl_GISLayer::operator== does) and the event
    /// parts equal.
    bool operator==(const qvl_GISFeatureSelectionEvent &other) const;
    /// Fewer layers of each of the three kinds and the event part less.
    bool operator<(const qvl_GISFeatureSelectionEvent &other) const;

    qvl_PointLayerArray getPointLayers() const;
    qvl_PolylineLayerArray getPolylineLayers() const;
    qvl_PolygonalArea2dLayerArray getPolygonalArea2dLayers() const;
    void setPointLayers(const qvl_PointLayerArray &layers);
    void setPolylineLayers(const qvl_PolylineLayerArray &layers);
    void setPolygonalArea2dLayers(const qvl_PolygonalArea2dLayerArray &layers);

protected:
    /// Decodes a received structured event: the event part as qvl_Event
    /// reads it (its failures leave as they are), then every property of
    /// the three names in order, a later one replacing the layers of an
    /// earlier one of its name; other names, and names that differ in case
    /// or length, are ignored. Throws qvl_SystemException "Could not
    /// construct an GIS Feature Selection Event object. " when a property of
    /// the three names holds no layers of its kind, or they cannot be read.
    explicit qvl_GISFeatureSelectionEvent(void *structuredEvent);
    /// Throws "Could not construct Filterable Data for this GIS Feature
    /// Selection Event. ".
    void *createFilterableData() const override;

private:
    friend class qvl_GISFeatureSelectionEventListener;
    qvl_PointLayerArray _pointLayers;
    qvl_PolylineLayerArray _polylineLayers;
    qvl_PolygonalArea2dLayerArray _areaLayers;
};

extern template class QVL_API qvl_EventListenerOf<qvl_GISFeatureSelectionEvent>;

/// Receives GIS feature-selection events: the callback first (when set),
/// then handleGISFeatureSelectionEvent, with the same event. An event a
/// property of whose three names holds no layers of its kind is malformed:
/// dropped with a line on the listener's diagnostic channel, neither the
/// callback nor the handler sees it. Its constructors, its copies and
/// setCallBack are qvl_EventListenerOf's.
class QVL_API qvl_GISFeatureSelectionEventListener : public qvl_EventListenerOf<qvl_GISFeatureSelectionEvent> {
public:
    using qvl_EventListenerOf::qvl_EventListenerOf;
    ~qvl_GISFeatureSelectionEventListener() override;

    /// "GIS_FEATURE_SELECTION".
    qvl_cppUtil::String getEventType() const override;
    /// Does nothing; override it to receive events.
    virtual void handleGISFeatureSelectionEvent(const qvl_GISFeatureSelectionEvent &event);

protected:
    /// Decodes and hands on; any failure leaves as "Could not dispatch the
    /// received Quorvel GIS Feature Selection Event. ".
    void handleEvent(void *structuredEvent) override;
};

#endif
