// qvl_PolylineData: one polyline of a shape, its identifier and vertices.
#ifndef QVL_POLYLINEDATA_H
#define QVL_POLYLINEDATA_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_CoordPoint.h>

/// A polyline: the identifier text its shape gave it and its points in
/// order.
///
/// A plain value: copies share the vertex array copy-on-write.
class QVL_API qvl_PolylineData {
public:
    /// An empty identifier and no vertices.
    qvl_PolylineData();
    qvl_PolylineData(const qvl_PolylineData &other);
    ~qvl_PolylineData();
    qvl_PolylineData &operator=(const qvl_PolylineData &other);

    /// Equal identifiers (byte-wise) and vertices point by point.
    bool operator==(const qvl_PolylineData &other) const;

    qvl_cppUtil::String id;
    qvl_Array<qvl_CoordPoint> vertices;
};

extern template class QVL_API qvl_Array<qvl_PolylineData>;

#endif
