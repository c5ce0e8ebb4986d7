/*
 * Carries a GIS feature selection as three layer arrays (point, polyline and polygonal-area
 * layers) and converts it to and from a structured event body that holds each array as a
 * marshalled sequence under a fixed property name. On sending, createFilterableData writes one
 * property for each non-empty array. On receiving, the listener's handleEvent first checks only
 * the type codes with malformedProperty and drops an event that fails, printing a debug message.
 * Otherwise it builds the event from the structured event, whose constructor decodes the layers
 * through readLayers and throws if a property cannot be read. Properties with other names are
 * ignored in both directions.
 */
#include <qvl/qvl_GISFeatureSelectionEvent.h>

#include "core/events/EventKinds.h"
#include "shapes/qvl_ShapeConverter.h"

#include <qvl/qvl_Debug.h>
#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_Session.h>

#include <EpCoordinateService.hh>
#include <EpShape.hh>

#include <cstring>
#include <string>

using qvl_cppUtil::String;
using namespace qvl_eventkinds;

namespace {

// Passed to qvl_Event as the event type and also returned by the listener's getEventType, so
// events and listeners match on the same text.
const char *const typeName = "GIS_FEATURE_SELECTION";
// These three names are both written by createFilterableData and matched by kindOf when reading,
// so a peer that uses other names has its layers ignored.
const char *const pointName = "GISPointLayers";
const char *const polylineName = "GISPolylineLayers";
const char *const areaName = "GISAreaLayers";

// Only the listener uses this, to report dropped events, and it prints only while isTurnedOn
// answers true.
const qvl_Debug listenerDebug("qvl_GISFeatureSelectionEventListener", true);

// Which of the three a property is, by its whole name exactly.
enum class Kind { Point, Polyline, Area, Other };

// The match uses strcmp on the whole string, so a name that differs in case or has a suffix is
// Other and gets skipped. The name must not be null, because strcmp requires a valid string.
Kind kindOf(const char *name)
{
    if (std::strcmp(name, pointName) == 0)
        return Kind::Point;
    if (std::strcmp(name, polylineName) == 0)
        return Kind::Polyline;
    if (std::strcmp(name, areaName) == 0)
        return Kind::Area;
    return Kind::Other;
}

// A received layer's system is taken when it may be a coordinate system:
// a reference that names another kind of object makes the layers no layers
// of their kind.
bool mayBeSystem(CORBA::Object_ptr system)
{
    // This is the system check handed to each qvl_ShapeConverter reader. It tests the reference
    // against the repository id of EpCoordinateService::System.
    return mayBeOf(system, EpCoordinateService::System::_PD_repoId);
}

// Reads every property of the three names, in order; answers the name of
// the first that holds no layers of its kind (the layers then read so far
// are not to be used), or null.
const char *readLayers(const Body &body, qvl_PointLayerArray &points, qvl_PolylineLayerArray &polylines,
                       qvl_PolygonalArea2dLayerArray &areas)
{
    // Properties are visited in body order. A property of another name leaves read at true and is
    // passed over. Only a failed read ends the loop early.
    for (CORBA::ULong i = 0; i < body.length(); ++i) {
        const char *name = body[i].name.in();
        bool read = true;
        switch (kindOf(name)) {
        case Kind::Point:
            read = qvl_ShapeConverter::readPointLayers(body[i].value, mayBeSystem, points);
            break;
        case Kind::Polyline:
            read = qvl_ShapeConverter::readPolylineLayers(body[i].value, mayBeSystem, polylines);
            break;
        case Kind::Area:
            read = qvl_ShapeConverter::readPolygonalArea2dLayers(body[i].value, mayBeSystem, areas);
            break;
        case Kind::Other:
            break;
        }
        if (!read)
            return name;
    }
    return nullptr;
}

// An event whose property of one of the three names holds no layers of its
// kind: the name, else null. Only type codes are compared.
const char *malformedProperty(const Body &body)
{
    // Each value is judged only by its CORBA type code, so a value of the right sequence type
    // passes here even if its contents later fail to decode in readLayers.
    for (CORBA::ULong i = 0; i < body.length(); ++i) {
        const CORBA::Any &value = body[i].value;
        // TypeCode_var releases the type code that value.type() hands back when it goes out of
        // scope at the end of each iteration.
        CORBA::TypeCode_var type = value.type();
        bool fits = true;
        switch (kindOf(body[i].name.in())) {
        case Kind::Point:
            // CORBA's equivalent compares type codes while looking through aliases, so an aliased
            // sequence type of the same structure is accepted.
            fits = type->equivalent(EpShape::_tc_PointLayerSeq);
            break;
        case Kind::Polyline:
            fits = type->equivalent(EpShape::_tc_PolylineLayerSeq);
            break;
        case Kind::Area:
            fits = type->equivalent(EpShape::_tc_PolygonalArea2dLayerSeq);
            break;
        case Kind::Other:
            break;
        }
        if (!fits)
            return body[i].name.in();
    }
    return nullptr;
}

} // namespace

// Gives empty layer arrays and no sender name; the type is still set, so the event can be sent as
// is.
qvl_GISFeatureSelectionEvent::qvl_GISFeatureSelectionEvent() : qvl_Event(typeName) {}

qvl_GISFeatureSelectionEvent::qvl_GISFeatureSelectionEvent(const qvl_PointLayerArray &pointLayers,
                                                           const qvl_PolylineLayerArray &polylineLayers,
                                                           const qvl_PolygonalArea2dLayerArray &areaLayers,
                                                           const String &senderName)
    : qvl_Event(typeName, senderName), _pointLayers(pointLayers), _polylineLayers(polylineLayers),
      _areaLayers(areaLayers)
{
}

qvl_GISFeatureSelectionEvent::qvl_GISFeatureSelectionEvent(const qvl_GISFeatureSelectionEvent &other)
    : qvl_Event(other), _pointLayers(other._pointLayers), _polylineLayers(other._polylineLayers),
      _areaLayers(other._areaLayers)
{
}

// The layers are decoded straight into the members. If readLayers names a failing property, the
// exception goes through qvl_failure::run with this Site's texts, and the construction does not
// complete.
qvl_GISFeatureSelectionEvent::qvl_GISFeatureSelectionEvent(void *structuredEvent) : qvl_Event(structuredEvent)
{
    qvl_failure::run(qvl_failure::Site{"Could not construct an GIS Feature Selection Event object. ",
                                       "qvl_GISFeatureSelectionEvent::qvl_GISFeatureSelectionEvent method. "},
                     [&] {
                         if (const char *name = readLayers(structured(structuredEvent).filterable_data, _pointLayers,
                                                           _polylineLayers, _areaLayers))
                             throw qvl_SystemException(
                                 ("The property '" + std::string(name) + "' holds no layers of its kind. ").c_str());
                     });
}

qvl_GISFeatureSelectionEvent::~qvl_GISFeatureSelectionEvent() = default;

// The three arrays are copied first and the base part last, all inside qvl_failure::run, so a
// failing copy is reported with this method's text.
qvl_GISFeatureSelectionEvent &qvl_GISFeatureSelectionEvent::operator=(const qvl_GISFeatureSelectionEvent &other)
{
    if (&other == this)
        return *this;
    qvl_failure::run(
        QVL_SITE(qvl_GISFeatureSelectionEvent, operator=, "Could not copy the GIS Feature Selection Event object. "),
        [&] {
            _pointLayers = other._pointLayers;
            _polylineLayers = other._polylineLayers;
            _areaLayers = other._areaLayers;
            qvl_Event::operator=(other);
        });
    return *this;
}

// All three arrays and the base event must compare equal. The arrays are compared with their own
// operator==.
bool qvl_GISFeatureSelectionEvent::operator==(const qvl_GISFeatureSelectionEvent &other) const
{
    return _pointLayers == other._pointLayers && _polylineLayers == other._polylineLayers &&
           _areaLayers == other._areaLayers && qvl_Event::operator==(other);
}

// The result is true only when every one of the three counts is strictly smaller and the base
// comparison also holds. For example, counts 1,1,1 against 2,2,2 depend on the base; 1,2,1 against
// 2,2,2 gives false.
bool qvl_GISFeatureSelectionEvent::operator<(const qvl_GISFeatureSelectionEvent &other) const
{
    return _pointLayers.size() < other._pointLayers.size() && _polylineLayers.size() < other._polylineLayers.size() &&
           _areaLayers.size() < other._areaLayers.size() && qvl_Event::operator<(other);
}

// Returns a copy of the array, so changing the result leaves the event unchanged; the same holds
// for the other two getters.
qvl_PointLayerArray qvl_GISFeatureSelectionEvent::getPointLayers() const
{
    return _pointLayers;
}

qvl_PolylineLayerArray qvl_GISFeatureSelectionEvent::getPolylineLayers() const
{
    return _polylineLayers;
}

qvl_PolygonalArea2dLayerArray qvl_GISFeatureSelectionEvent::getPolygonalArea2dLayers() const
{
    return _areaLayers;
}

void qvl_GISFeatureSelectionEvent::setPointLayers(const qvl_PointLayerArray &layers)
{
    _pointLayers = layers;
}

void qvl_GISFeatureSelectionEvent::setPolylineLayers(const qvl_PolylineLayerArray &layers)
{
    _polylineLayers = layers;
}

void qvl_GISFeatureSelectionEvent::setPolygonalArea2dLayers(const qvl_PolygonalArea2dLayerArray &layers)
{
    _areaLayers = layers;
}

// An empty array writes no property at all, so a receiver finds no such name and its array stays
// empty. The Body is released to the caller, who then owns it.
void *qvl_GISFeatureSelectionEvent::createFilterableData() const
{
    return qvl_failure::run(QVL_SITE(qvl_GISFeatureSelectionEvent, createFilterableData,
                                     "Could not construct Filterable Data for this GIS Feature Selection Event. "),
                            [&] {
                                std::unique_ptr<Body> body = newBody();
                                // Each any holds its layers marshalled, written once from the
                                // arrays; the body's copy shares those bytes.
                                if (_pointLayers.size() > 0) {
                                    CORBA::Any value;
                                    qvl_ShapeConverter::putPointLayers(value, _pointLayers);
                                    append(*body, pointName, value);
                                }
                                if (_polylineLayers.size() > 0) {
                                    CORBA::Any value;
                                    qvl_ShapeConverter::putPolylineLayers(value, _polylineLayers);
                                    append(*body, polylineName, value);
                                }
                                if (_areaLayers.size() > 0) {
                                    CORBA::Any value;
                                    qvl_ShapeConverter::putPolygonalArea2dLayers(value, _areaLayers);
                                    append(*body, areaName, value);
                                }
                                return static_cast<void *>(body.release());
                            });
}

// Explicitly instantiates the listener base for this event type, so its code is compiled in this
// unit.
template class qvl_EventListenerOf<qvl_GISFeatureSelectionEvent>;

qvl_GISFeatureSelectionEventListener::~qvl_GISFeatureSelectionEventListener()
{
    leaveChannel(); // before this listener's own part goes
}

String qvl_GISFeatureSelectionEventListener::getEventType() const
{
    return typeName;
}

// Does nothing with the event, so a listener that leaves this in place receives events and ignores
// them.
void qvl_GISFeatureSelectionEventListener::handleGISFeatureSelectionEvent(const qvl_GISFeatureSelectionEvent &) {}

// The factory lambda returns an empty pointer for a malformed event, or a newly built event. The
// dispatch call gets the factory, the current callback and the handler that forwards to
// handleGISFeatureSelectionEvent.
void qvl_GISFeatureSelectionEventListener::handleEvent(void *structuredEvent)
{
    dispatch<qvl_GISFeatureSelectionEvent>(
        QVL_SITE(qvl_GISFeatureSelectionEventListener, handleEvent,
                 "Could not dispatch the received Quorvel GIS Feature Selection Event. "),
        [&] {
            std::unique_ptr<qvl_GISFeatureSelectionEvent> event;
            // A malformed event is no event: nobody is told of it.
            if (const char *name = malformedProperty(structured(structuredEvent).filterable_data)) {
                // The message text is built only when debugging is on, so a dropped event costs
                // nothing more when it is off.
                if (listenerDebug.isTurnedOn())
                    listenerDebug.print(("A GIS Feature Selection Event was dropped: its property '" +
                                         std::string(name) + "' holds no layers of its kind.\n")
                                            .c_str());
                return event;
            }
            event.reset(new qvl_GISFeatureSelectionEvent(structuredEvent));
            return event;
        },
        currentCallBack(), [&](const qvl_GISFeatureSelectionEvent &event) { handleGISFeatureSelectionEvent(event); });
}
