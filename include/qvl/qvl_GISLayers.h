// The GIS features and layers of a map selection: point, polyline and
// polygonal-area features, grouped in named layers with their coordinate
// system, and the arrays of layers a feature-selection event carries.
#ifndef QVL_GISLAYERS_H
#define QVL_GISLAYERS_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_CoordPoint.h>
#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_Point2d.h>

// Plain values: copies share their lists copy-on-write (qvl_Array) and
// refer to the same remote coordinate system (a reference of their own);
// nothing locks. Getters return copies, setters replace the member;
// assigning a value to itself does nothing.
//
// operator== compares member by member, lists element by element and
// points exactly. operator< holds only when every component is less (the
// name, then the size of each list; for layers the coordinate system too):
// two values of equal names are never ordered either way. Layers compare
// their coordinate systems by asking the servers for their ids: a nil
// system then throws qvl_SystemException, so two layers of equal names
// (operator==) or ordered names (operator<) cannot be compared while
// either system is nil.

/// A named list of points.
class QVL_API qvl_PointFeature {
public:
    /// An empty name, no points.
    qvl_PointFeature();
    qvl_PointFeature(const qvl_cppUtil::String &name, const qvl_Array<qvl_CoordPoint> &points);
    qvl_PointFeature(const qvl_PointFeature &other);
    ~qvl_PointFeature();
    qvl_PointFeature &operator=(const qvl_PointFeature &other);
    bool operator==(const qvl_PointFeature &other) const;
    bool operator<(const qvl_PointFeature &other) const;

    qvl_cppUtil::String getName() const;
    void setName(const qvl_cppUtil::String &name);
    qvl_Array<qvl_CoordPoint> getPoints() const;
    void setPoints(const qvl_Array<qvl_CoordPoint> &points);

private:
    qvl_cppUtil::String _name;
    qvl_Array<qvl_CoordPoint> _points;
};

extern template class QVL_API qvl_Array<qvl_PointFeature>;

/// A named list of lines, each a list of points.
class QVL_API qvl_PolylineFeature {
public:
    /// An empty name, no lines.
    qvl_PolylineFeature();
    qvl_PolylineFeature(const qvl_cppUtil::String &name, const qvl_Array<qvl_Array<qvl_CoordPoint>> &lines);
    qvl_PolylineFeature(const qvl_PolylineFeature &other);
    ~qvl_PolylineFeature();
    qvl_PolylineFeature &operator=(const qvl_PolylineFeature &other);
    bool operator==(const qvl_PolylineFeature &other) const;
    bool operator<(const qvl_PolylineFeature &other) const;

    qvl_cppUtil::String getName() const;
    void setName(const qvl_cppUtil::String &name);
    qvl_Array<qvl_Array<qvl_CoordPoint>> getLines() const;
    void setLines(const qvl_Array<qvl_Array<qvl_CoordPoint>> &lines);
    unsigned int getNumLines() const;
    /// Keeps the first min(n, lines) lines; new ones are empty.
    void setNumLines(unsigned int n);
    /// Line i; qvl_ArrayOutOfBoundsException at or beyond the lines.
    qvl_Array<qvl_CoordPoint> getLine(unsigned int i) const;
    /// Sets line i, first growing the lines to i + 1 with empty ones.
    void setLine(unsigned int i, const qvl_Array<qvl_CoordPoint> &line);

private:
    qvl_cppUtil::String _name;
    qvl_Array<qvl_Array<qvl_CoordPoint>> _lines;
};

extern template class QVL_API qvl_Array<qvl_PolylineFeature>;

/// An area of the map: its outer boundary and its holes.
class QVL_API qvl_PolygonalArea2d {
public:
    /// No boundaries.
    qvl_PolygonalArea2d();
    qvl_PolygonalArea2d(const qvl_Array<qvl_Point2d> &outerBoundary,
                        const qvl_Array<qvl_Array<qvl_Point2d>> &innerBoundaries);
    qvl_PolygonalArea2d(const qvl_PolygonalArea2d &other);
    ~qvl_PolygonalArea2d();
    qvl_PolygonalArea2d &operator=(const qvl_PolygonalArea2d &other);
    bool operator==(const qvl_PolygonalArea2d &other) const;
    /// A shorter outer boundary and fewer holes.
    bool operator<(const qvl_PolygonalArea2d &other) const;

    qvl_Array<qvl_Point2d> getOuterBoundary() const;
    void setOuterBoundary(const qvl_Array<qvl_Point2d> &boundary);
    qvl_Array<qvl_Array<qvl_Point2d>> getInnerBoundaries() const;
    void setInnerBoundaries(const qvl_Array<qvl_Array<qvl_Point2d>> &boundaries);
    unsigned int getNumInnerBoundaries() const;
    /// Keeps the first min(n, holes) holes; new ones are empty.
    void setNumInnerBoundaries(unsigned int n);
    /// Hole i; qvl_ArrayOutOfBoundsException at or beyond the holes.
    qvl_Array<qvl_Point2d> getInnerBoundary(unsigned int i) const;
    /// Sets hole i, first growing the holes to i + 1 with empty ones.
    void setInnerBoundary(unsigned int i, const qvl_Array<qvl_Point2d> &boundary);

private:
    qvl_Array<qvl_Point2d> _outerBoundary;
    qvl_Array<qvl_Array<qvl_Point2d>> _innerBoundaries;
};

extern template class QVL_API qvl_Array<qvl_PolygonalArea2d>;

/// A named list of areas.
class QVL_API qvl_PolygonalArea2dFeature {
public:
    /// An empty name, no areas.
    qvl_PolygonalArea2dFeature();
    qvl_PolygonalArea2dFeature(const qvl_cppUtil::String &name, const qvl_Array<qvl_PolygonalArea2d> &areas);
    qvl_PolygonalArea2dFeature(const qvl_PolygonalArea2dFeature &other);
    ~qvl_PolygonalArea2dFeature();
    qvl_PolygonalArea2dFeature &operator=(const qvl_PolygonalArea2dFeature &other);
    bool operator==(const qvl_PolygonalArea2dFeature &other) const;
    bool operator<(const qvl_PolygonalArea2dFeature &other) const;

    qvl_cppUtil::String getName() const;
    void setName(const qvl_cppUtil::String &name);
    qvl_Array<qvl_PolygonalArea2d> getAreas() const;
    void setAreas(const qvl_Array<qvl_PolygonalArea2d> &areas);

private:
    qvl_cppUtil::String _name;
    qvl_Array<qvl_PolygonalArea2d> _areas;
};

extern template class QVL_API qvl_Array<qvl_PolygonalArea2dFeature>;

/// A named layer of features of one kind in one coordinate system: the
/// point, polyline and polygonal-area layers. Default: an empty name, a nil
/// system, no features.
template <class Feature>
class qvl_GISLayer {
public:
    qvl_GISLayer();
    qvl_GISLayer(const qvl_cppUtil::String &name, const qvl_CoordSystem &cs, const qvl_Array<Feature> &features);
    qvl_GISLayer(const qvl_GISLayer &other);
    ~qvl_GISLayer();
    qvl_GISLayer &operator=(const qvl_GISLayer &other);
    /// Names, coordinate systems (their ids: requests) and features equal;
    /// the systems are compared only when the names are equal.
    bool operator==(const qvl_GISLayer &other) const;
    /// Name less, system less (requests) and fewer features.
    bool operator<(const qvl_GISLayer &other) const;

    qvl_cppUtil::String getName() const;
    void setName(const qvl_cppUtil::String &name);
    /// A copy holding its own reference to the same system.
    qvl_CoordSystem getCoordinateSystem() const;
    void setCoordinateSystem(const qvl_CoordSystem &cs);
    qvl_Array<Feature> getFeatures() const;
    void setFeatures(const qvl_Array<Feature> &features);

private:
    qvl_cppUtil::String _name;
    qvl_CoordSystem _cs;
    qvl_Array<Feature> _features;
};

typedef qvl_GISLayer<qvl_PointFeature> qvl_PointLayer;
typedef qvl_GISLayer<qvl_PolylineFeature> qvl_PolylineLayer;
typedef qvl_GISLayer<qvl_PolygonalArea2dFeature> qvl_PolygonalArea2dLayer;

extern template class QVL_API qvl_GISLayer<qvl_PointFeature>;
extern template class QVL_API qvl_GISLayer<qvl_PolylineFeature>;
extern template class QVL_API qvl_GISLayer<qvl_PolygonalArea2dFeature>;
extern template class QVL_API qvl_Array<qvl_PointLayer>;
extern template class QVL_API qvl_Array<qvl_PolylineLayer>;
extern template class QVL_API qvl_Array<qvl_PolygonalArea2dLayer>;

/// An array of layers whose copies and assignments copy layer by layer:
/// two arrays never share their elements (count() stays 1 for each),
/// while the layers' own lists are shared handles and their systems
/// references to the same remote systems. Every other operation is
/// qvl_Array's.
template <class Layer>
class qvl_GISLayerArray : public qvl_Array<Layer> {
public:
    /// `n` default layers.
    explicit qvl_GISLayerArray(unsigned int n = 0);
    qvl_GISLayerArray(const qvl_GISLayerArray &other);
    virtual ~qvl_GISLayerArray();
    virtual qvl_GISLayerArray &operator=(const qvl_GISLayerArray &other);
};

typedef qvl_GISLayerArray<qvl_PointLayer> qvl_PointLayerArray;
typedef qvl_GISLayerArray<qvl_PolylineLayer> qvl_PolylineLayerArray;
typedef qvl_GISLayerArray<qvl_PolygonalArea2dLayer> qvl_PolygonalArea2dLayerArray;

extern template class QVL_API qvl_GISLayerArray<qvl_PointLayer>;
extern template class QVL_API qvl_GISLayerArray<qvl_PolylineLayer>;
extern template class QVL_API qvl_GISLayerArray<qvl_PolygonalArea2dLayer>;

#endif
