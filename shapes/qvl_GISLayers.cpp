/*
 * Defines value types for GIS data: named point, polyline and polygonal-area features,
 * two-dimensional polygonal areas with one outer and any number of inner boundaries, layers
 * templated on the feature type that carry a name, a coordinate system and features, and arrays of
 * such layers. Explicit instantiations of qvl_Array, qvl_GISLayer and qvl_GISLayerArray compile
 * those templates once in this unit. Index setters for nested lists grow the outer list through
 * setList before storing. Equality compares every field. The < operators compare names or counts,
 * never coordinates. Copying a qvl_GISLayerArray builds new elements instead of sharing the
 * source's.
 */
#include <qvl/qvl_GISLayers.h>

// These explicit instantiations compile the element arrays used by the features, areas and layers
// below, so other units can use them without instantiating them again.
template class qvl_Array<qvl_PointFeature>;
template class qvl_Array<qvl_PolylineFeature>;
template class qvl_Array<qvl_PolygonalArea2d>;
template class qvl_Array<qvl_PolygonalArea2dFeature>;
template class qvl_Array<qvl_PointLayer>;
template class qvl_Array<qvl_PolylineLayer>;
template class qvl_Array<qvl_PolygonalArea2dLayer>;

namespace {

// A list of lists grown to hold index i (new lists empty), then list i set.
template <class T>
void setList(qvl_Array<qvl_Array<T>> &lists, unsigned int i, const qvl_Array<T> &list)
{
    // For example, with lists of size 2 and i = 4, the list is resized to 5, entries 2 and 3 are
    // left empty and entry 4 is set. When i is already inside the list, its entry is just
    // replaced.
    if (i >= lists.size())
        lists.resize(i + 1);
    lists.set(i, list);
}

} // namespace

// ---- qvl_PointFeature ----

qvl_PointFeature::qvl_PointFeature() = default;
qvl_PointFeature::qvl_PointFeature(const qvl_cppUtil::String &name, const qvl_Array<qvl_CoordPoint> &points)
    : _name(name), _points(points)
{
}
qvl_PointFeature::qvl_PointFeature(const qvl_PointFeature &other) = default;
qvl_PointFeature::~qvl_PointFeature() = default;
qvl_PointFeature &qvl_PointFeature::operator=(const qvl_PointFeature &other) = default;

bool qvl_PointFeature::operator==(const qvl_PointFeature &other) const
{
    // The name must match and the point arrays must be equal under qvl_Array's ==.
    return _name == other._name.value() && _points == other._points;
}

bool qvl_PointFeature::operator<(const qvl_PointFeature &other) const
{
    // Both conditions must hold: the name is smaller and there are strictly fewer points. If the
    // names are ordered but the point counts are equal, the result is false.
    return _name < other._name.value() && _points.size() < other._points.size();
}

qvl_cppUtil::String qvl_PointFeature::getName() const
{
    return _name;
}
void qvl_PointFeature::setName(const qvl_cppUtil::String &name)
{
    _name = name;
}
qvl_Array<qvl_CoordPoint> qvl_PointFeature::getPoints() const
{
    return _points;
}
void qvl_PointFeature::setPoints(const qvl_Array<qvl_CoordPoint> &points)
{
    _points = points;
}

// ---- qvl_PolylineFeature ----

qvl_PolylineFeature::qvl_PolylineFeature() = default;
qvl_PolylineFeature::qvl_PolylineFeature(const qvl_cppUtil::String &name,
                                         const qvl_Array<qvl_Array<qvl_CoordPoint>> &lines)
    : _name(name), _lines(lines)
{
}
qvl_PolylineFeature::qvl_PolylineFeature(const qvl_PolylineFeature &other) = default;
qvl_PolylineFeature::~qvl_PolylineFeature() = default;
qvl_PolylineFeature &qvl_PolylineFeature::operator=(const qvl_PolylineFeature &other) = default;

bool qvl_PolylineFeature::operator==(const qvl_PolylineFeature &other) const
{
    return _name == other._name.value() && _lines == other._lines;
}

bool qvl_PolylineFeature::operator<(const qvl_PolylineFeature &other) const
{
    return _name < other._name.value() && _lines.size() < other._lines.size();
}

qvl_cppUtil::String qvl_PolylineFeature::getName() const
{
    return _name;
}
void qvl_PolylineFeature::setName(const qvl_cppUtil::String &name)
{
    _name = name;
}
qvl_Array<qvl_Array<qvl_CoordPoint>> qvl_PolylineFeature::getLines() const
{
    return _lines;
}
void qvl_PolylineFeature::setLines(const qvl_Array<qvl_Array<qvl_CoordPoint>> &lines)
{
    _lines = lines;
}
unsigned int qvl_PolylineFeature::getNumLines() const
{
    return _lines.size();
}
// Resizing keeps the leading lines. Shrinking drops the lines at the end, and growing adds empty
// lines.
void qvl_PolylineFeature::setNumLines(unsigned int n)
{
    _lines.resize(n);
}
qvl_Array<qvl_CoordPoint> qvl_PolylineFeature::getLine(unsigned int i) const
{
    // Unlike setLine, this does not grow the list; the index goes straight to qvl_Array::get.
    return _lines.get(i);
}
void qvl_PolylineFeature::setLine(unsigned int i, const qvl_Array<qvl_CoordPoint> &line)
{
    // An index past the end grows the line list, leaving any skipped lines empty, so setLine(5,
    // line) on a feature with two lines leaves it with six.
    setList(_lines, i, line);
}

// ---- qvl_PolygonalArea2d ----

qvl_PolygonalArea2d::qvl_PolygonalArea2d() = default;
qvl_PolygonalArea2d::qvl_PolygonalArea2d(const qvl_Array<qvl_Point2d> &outerBoundary,
                                         const qvl_Array<qvl_Array<qvl_Point2d>> &innerBoundaries)
    : _outerBoundary(outerBoundary), _innerBoundaries(innerBoundaries)
{
}
qvl_PolygonalArea2d::qvl_PolygonalArea2d(const qvl_PolygonalArea2d &other) = default;
qvl_PolygonalArea2d::~qvl_PolygonalArea2d() = default;
qvl_PolygonalArea2d &qvl_PolygonalArea2d::operator=(const qvl_PolygonalArea2d &other) = default;

bool qvl_PolygonalArea2d::operator==(const qvl_PolygonalArea2d &other) const
{
    // The areas are equal only when the outer boundary and every inner boundary are equal in
    // order.
    return _outerBoundary == other._outerBoundary && _innerBoundaries == other._innerBoundaries;
}

bool qvl_PolygonalArea2d::operator<(const qvl_PolygonalArea2d &other) const
{
    // Only the number of outer points and the number of inner boundaries are compared, and both
    // must be strictly smaller.
    return _outerBoundary.size() < other._outerBoundary.size() &&
           _innerBoundaries.size() < other._innerBoundaries.size();
}

qvl_Array<qvl_Point2d> qvl_PolygonalArea2d::getOuterBoundary() const
{
    return _outerBoundary;
}
void qvl_PolygonalArea2d::setOuterBoundary(const qvl_Array<qvl_Point2d> &boundary)
{
    _outerBoundary = boundary;
}
qvl_Array<qvl_Array<qvl_Point2d>> qvl_PolygonalArea2d::getInnerBoundaries() const
{
    return _innerBoundaries;
}
void qvl_PolygonalArea2d::setInnerBoundaries(const qvl_Array<qvl_Array<qvl_Point2d>> &boundaries)
{
    _innerBoundaries = boundaries;
}
unsigned int qvl_PolygonalArea2d::getNumInnerBoundaries() const
{
    return _innerBoundaries.size();
}
void qvl_PolygonalArea2d::setNumInnerBoundaries(unsigned int n)
{
    // Works like setNumLines: shrinking drops trailing boundaries, and growing adds empty ones.
    _innerBoundaries.resize(n);
}
qvl_Array<qvl_Point2d> qvl_PolygonalArea2d::getInnerBoundary(unsigned int i) const
{
    return _innerBoundaries.get(i);
}
void qvl_PolygonalArea2d::setInnerBoundary(unsigned int i, const qvl_Array<qvl_Point2d> &boundary)
{
    // Grows the boundary list through setList when i is at or past the end, so boundaries can be
    // set in any order.
    setList(_innerBoundaries, i, boundary);
}

// ---- qvl_PolygonalArea2dFeature ----

qvl_PolygonalArea2dFeature::qvl_PolygonalArea2dFeature() = default;
qvl_PolygonalArea2dFeature::qvl_PolygonalArea2dFeature(const qvl_cppUtil::String &name,
                                                       const qvl_Array<qvl_PolygonalArea2d> &areas)
    : _name(name), _areas(areas)
{
}
qvl_PolygonalArea2dFeature::qvl_PolygonalArea2dFeature(const qvl_PolygonalArea2dFeature &other) = default;
qvl_PolygonalArea2dFeature::~qvl_PolygonalArea2dFeature() = default;
qvl_PolygonalArea2dFeature &qvl_PolygonalArea2dFeature::operator=(const qvl_PolygonalArea2dFeature &other) = default;

bool qvl_PolygonalArea2dFeature::operator==(const qvl_PolygonalArea2dFeature &other) const
{
    // The name and every area must match, the areas compared by qvl_PolygonalArea2d's ==.
    return _name == other._name.value() && _areas == other._areas;
}

bool qvl_PolygonalArea2dFeature::operator<(const qvl_PolygonalArea2dFeature &other) const
{
    return _name < other._name.value() && _areas.size() < other._areas.size();
}

qvl_cppUtil::String qvl_PolygonalArea2dFeature::getName() const
{
    return _name;
}
void qvl_PolygonalArea2dFeature::setName(const qvl_cppUtil::String &name)
{
    _name = name;
}
qvl_Array<qvl_PolygonalArea2d> qvl_PolygonalArea2dFeature::getAreas() const
{
    return _areas;
}
void qvl_PolygonalArea2dFeature::setAreas(const qvl_Array<qvl_PolygonalArea2d> &areas)
{
    _areas = areas;
}

// ---- Layers ----

template <class Feature>
qvl_GISLayer<Feature>::qvl_GISLayer() = default;

template <class Feature>
qvl_GISLayer<Feature>::qvl_GISLayer(const qvl_cppUtil::String &name, const qvl_CoordSystem &cs,
                                    const qvl_Array<Feature> &features)
    : _name(name), _cs(cs), _features(features)
{
}

template <class Feature>
qvl_GISLayer<Feature>::qvl_GISLayer(const qvl_GISLayer &other) = default;

template <class Feature>
qvl_GISLayer<Feature>::~qvl_GISLayer() = default;

// Assigning a layer to itself does nothing. Otherwise the name, the coordinate system and the
// features are copied in that order.
template <class Feature>
qvl_GISLayer<Feature> &qvl_GISLayer<Feature>::operator=(const qvl_GISLayer &other)
{
    if (&other != this) {
        _name = other._name;
        _cs = other._cs;
        _features = other._features;
    }
    return *this;
}

template <class Feature>
bool qvl_GISLayer<Feature>::operator==(const qvl_GISLayer &other) const
{
    // The coordinate system takes part too, so two layers with the same features in different
    // systems are unequal.
    return _name == other._name.value() && _cs == other._cs && _features == other._features;
}

template <class Feature>
bool qvl_GISLayer<Feature>::operator<(const qvl_GISLayer &other) const
{
    // All three must be strictly smaller, the coordinate systems compared with their own <.
    return _name < other._name.value() && _cs < other._cs && _features.size() < other._features.size();
}

template <class Feature>
qvl_cppUtil::String qvl_GISLayer<Feature>::getName() const
{
    return _name;
}

template <class Feature>
void qvl_GISLayer<Feature>::setName(const qvl_cppUtil::String &name)
{
    _name = name;
}

template <class Feature>
qvl_CoordSystem qvl_GISLayer<Feature>::getCoordinateSystem() const
{
    return _cs;
}

template <class Feature>
void qvl_GISLayer<Feature>::setCoordinateSystem(const qvl_CoordSystem &cs)
{
    _cs = cs;
}

template <class Feature>
qvl_Array<Feature> qvl_GISLayer<Feature>::getFeatures() const
{
    return _features;
}

template <class Feature>
void qvl_GISLayer<Feature>::setFeatures(const qvl_Array<Feature> &features)
{
    _features = features;
}

// Instantiated for exactly the three feature kinds that the layer types above are built from.
template class qvl_GISLayer<qvl_PointFeature>;
template class qvl_GISLayer<qvl_PolylineFeature>;
template class qvl_GISLayer<qvl_PolygonalArea2dFeature>;

// ---- Layer arrays ----

template <class Layer>
qvl_GISLayerArray<Layer>::qvl_GISLayerArray(unsigned int n) : qvl_Array<Layer>(n)
{
}

// The base starts empty and then takes elements copied one by one, so the new array never shares
// its elements with the source.
template <class Layer>
qvl_GISLayerArray<Layer>::qvl_GISLayerArray(const qvl_GISLayerArray &other) : qvl_Array<Layer>()
{
    // The virtual assignment, not qvl_Array's sharing copy.
    qvl_GISLayerArray::operator=(other);
}

template <class Layer>
qvl_GISLayerArray<Layer>::~qvl_GISLayerArray() = default;

template <class Layer>
qvl_GISLayerArray<Layer> &qvl_GISLayerArray<Layer>::operator=(const qvl_GISLayerArray &other)
{
    if (&other == this)
        return *this;
    // Layer by layer into elements nobody else holds; then this array
    // gives up its own and takes them.
    qvl_Array<Layer> fresh(other.size());
    for (unsigned int i = 0; i < fresh.size(); ++i)
        fresh.set(i, other.get(i));
    // The base assignment replaces this array's contents with fresh. Since nothing else holds
    // fresh's elements, this array ends up with elements of its own.
    qvl_Array<Layer>::operator=(fresh);
    return *this;
}

// Instantiated for exactly the three layer kinds whose element arrays were instantiated at the
// top.
template class qvl_GISLayerArray<qvl_PointLayer>;
template class qvl_GISLayerArray<qvl_PolylineLayer>;
template class qvl_GISLayerArray<qvl_PolygonalArea2dLayer>;
