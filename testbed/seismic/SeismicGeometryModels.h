// The seismic geometries of the fixture as data: what a survey's or a
// line's servant answers, and what the dataset servants look up by the
// geometry's fixture name (index ranges, the line and trace numbers that
// place them, the coordinate systems) without sending a request.
//
// The geometry servants (kinds "SeismicGeometry3d" and "LineGeometry2d",
// SeismicGeometryServants.cpp) register their model when the fixture is
// loaded; a reload replaces every model with the fixture's. A dataset
// names its geometry by fixture name and asks:
//
//   std::shared_ptr<const GeometryModel> g = geometryModel("survey");
//   if (!g) ... // the fixture serves no seismic geometry of that name
//   g->inlines.number(i)  // the inline number of index i
//   EpiSeismic::SeismicGeometry_var ref = geometryReference(testbed, "survey");
//
// A 3-D survey's grid: index i runs over the inlines, index j over the
// crosslines, both from 0; the bin-grid (annotation) systems number them
// `first + step * index`. The fixture's CoordinateTransform from each
// annotation system to its index system is the inverse of that.
// A 2-D line counts its trace positions from 0 to numTraces - 1.
#ifndef QVL_TESTBED_SEISMICGEOMETRYMODELS_H
#define QVL_TESTBED_SEISMICGEOMETRYMODELS_H

#include "Testbed.h"

#include <EpiSeismic.hh>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qvl_testbed {
namespace seismic {

// One grid axis of a survey: `count` indices from 0, numbered from `first`
// by `step` (a negative step numbers backwards).
struct LineNumbering {
    double first = 0;
    double step = 1;
    std::uint32_t count = 0;

    double number(std::uint32_t index) const { return first + step * index; }
    double last() const { return count == 0 ? first : number(count - 1); }
};

// One trace position of a 2-D line as the fixture gives it.
struct TraceAnnotation {
    std::uint32_t traceIndex = 0;
    double x = 0;
    double y = 0;
    float cdp = 0;
    std::string shotPoint;
};

struct GeometryModel {
    std::string object; // the fixture name the geometry is served under
    bool threeDimensional = true;
    std::string name;    // what getName answers
    std::string project; // fixture name of the project that holds it
    std::string projectName;
    std::string shape; // fixture name of its shape (empty: nil)

    // Fixture names of the coordinate systems (empty: nil).
    std::string mapTimeSystem;
    std::string mapDepthSystem;
    std::string annotationTimeSystem; // 3-D: SeismicBinGridSystem
    std::string annotationDepthSystem;
    std::string indexTimeSystem; // 3-D: IJKSystem
    std::string indexDepthSystem;

    // 3-D surveys: I across the inlines, J across the crosslines.
    LineNumbering inlines;
    LineNumbering crosslines;
    bool iAxisIsLine = true;

    // 2-D lines: the trace positions and the set that holds the line.
    std::uint32_t numTraces = 0;
    std::vector<TraceAnnotation> annotations;
    std::string lineSet;
};

// A float as the journal shows it.
inline std::string floatText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// The four corners (first I, first J), (last I, first J), (first I, last
// J), (last I, last J) with Z 0: an extent on a survey's grid.
inline EpTypes::PointSeq *gridCorners(double firstI, double lastI, double firstJ, double lastJ)
{
    const EpTypes::Point points[] = {{firstI, firstJ, 0}, {lastI, firstJ, 0}, {firstI, lastJ, 0}, {lastI, lastJ, 0}};
    auto result = new EpTypes::PointSeq(4);
    result->length(4);
    for (CORBA::ULong i = 0; i < 4; ++i)
        (*result)[i] = points[i];
    return result;
}

// The lowest and the highest corner of the box around the annotations of
// the trace indices from `first` to `last`; empty without any.
inline EpTypes::PointSeq *annotationBox(const std::vector<TraceAnnotation> &annotations, std::uint32_t first,
                                        std::uint32_t last)
{
    auto result = new EpTypes::PointSeq;
    for (const TraceAnnotation &annotation : annotations) {
        if (annotation.traceIndex < first || annotation.traceIndex > last)
            continue;
        if (result->length() == 0) {
            result->length(2);
            (*result)[0] = EpTypes::Point{annotation.x, annotation.y, 0};
            (*result)[1] = (*result)[0];
        }
        EpTypes::Point &low = (*result)[0];
        EpTypes::Point &high = (*result)[1];
        low.x = std::min(low.x, annotation.x);
        low.y = std::min(low.y, annotation.y);
        high.x = std::max(high.x, annotation.x);
        high.y = std::max(high.y, annotation.y);
    }
    return result;
}

// The entity types that queries find a seismic entity of `entityType` under
// besides its own: those of its interface's bases.
inline std::vector<std::string> seismicBaseTypes(const std::string &entityType)
{
    static const std::map<std::string, std::vector<std::string>> bases = {
        {"EpiSeismic_PostStack3d", {"EpiSeismic_SeismicDataset"}},
        {"EpiSeismic_BrickVolume", {"EpiSeismic_PostStack3d", "EpiSeismic_SeismicDataset"}},
        {"EpiSeismic_PostStack2d", {"EpiSeismic_SeismicDataset"}},
        {"EpiSeismic_SeismicGeometry3d", {"EpiSeismic_SeismicGeometry"}},
        {"EpiSeismic_LineGeometry2d", {"EpiSeismic_SeismicGeometry"}},
    };
    const auto found = bases.find(entityType);
    return found == bases.end() ? std::vector<std::string>() : found->second;
}

[[noreturn]] inline void noKnownTransform()
{
    throw EpCoordinateService::NoKnownTransformException("No transform into the requested coordinate system is known.");
}

namespace detail {
struct GeometryRegistry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const GeometryModel>> models;
};
inline GeometryRegistry &geometryRegistry()
{
    static GeometryRegistry registry;
    return registry;
}
} // namespace detail

// Files the model under its `object` name, replacing an earlier one (the
// geometry servants call it as the fixture is loaded).
inline void registerGeometryModel(std::shared_ptr<const GeometryModel> model)
{
    detail::GeometryRegistry &registry = detail::geometryRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.models[model->object] = std::move(model);
}

// Forgets every model (before a reload serves the fixture again).
inline void clearGeometryModels()
{
    detail::GeometryRegistry &registry = detail::geometryRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.models.clear();
}

// The model of the geometry served as `object`; null when the fixture
// serves no seismic geometry of that name.
inline std::shared_ptr<const GeometryModel> geometryModel(const std::string &object)
{
    detail::GeometryRegistry &registry = detail::geometryRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto found = registry.models.find(object);
    return found == registry.models.end() ? nullptr : found->second;
}

// A new reference to the geometry served as `object`, typed as the base
// every dataset returns (nil for an empty name); throws
// QvlTestbed::UnknownObject for a name the testbed does not serve.
inline EpiSeismic::SeismicGeometry_ptr geometryReference(Testbed &testbed, const std::string &object)
{
    if (object.empty())
        return EpiSeismic::SeismicGeometry::_nil();
    CORBA::Object_var reference = testbed.reference(object);
    return EpiSeismic::SeismicGeometry::_unchecked_narrow(reference.in());
}

} // namespace seismic
} // namespace qvl_testbed

#endif
