// qvl_Grid2dShape: a shape that is a regular grid of rows and columns.
#ifndef QVL_GRID2DSHAPE_H
#define QVL_GRID2DSHAPE_H

#include <qvl/Export.h>
#include <qvl/cppUtil/DataType.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_BaseShape.h>
#include <qvl/qvl_CoordPoint.h>
#include <qvl/qvl_CoordPoint2dArray.h>
#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_Entity.h>
#include <qvl/qvl_Grid2dValues.h>
#include <qvl/qvl_Unit.h>

#include <atomic>

/// A regular grid of nodes over a map, rows by columns, carrying named
/// properties with one value per node (a horizon's depths or times). Its
/// values move between the server and a qvl_cppUtil::DataArray2d whole or
/// as a rectangular, optionally decimated subset, split into requests of
/// about the bulk request size. Everything shapes share comes from
/// qvl_BaseShape, whose texts and copies it keeps.
///
/// Transfers. A transfer reads the bulk request size B once, at its start.
/// A read arrives in the grid's order: storage order 0 for a ROW_COLUMN
/// grid, 1 otherwise, in the data type the server answers in. Fewer than B
/// values go in one request; more are split into runs of whole rows
/// (ROW_COLUMN) or columns, each moved through a subset accessor of the
/// grid that is destroyed however the exchange ends. Every answer is
/// checked against what was asked (order, rows and columns, value count,
/// the first chunk's data type) before a value of it is used. A write
/// sends the values in the grid's order, rearranged in a copy when they
/// are stored the other way: the caller's array never changes. A chunked
/// write that fails part-way leaves the chunks already sent written.
///
/// Each member throws qvl_SystemException (qvl_UserException for
/// arguments it or the server refuses) with its own message ("Could not
/// getValues from Grid2dShape. "...), the cause chained or named in the
/// trace.
class QVL_API qvl_Grid2dShape : public qvl_BaseShape {
    QVL_REMOTE_CLASS(qvl_Grid2dShape)
public:
    /// The same remote object as a grid: nil for a nil entity or one that
    /// is no grid; with mustNarrow the latter throws qvl_SystemException
    /// "Could not narrow the given entity object to a qvl_Grid2dShape
    /// object. ", "The EpShape::Grid2d came back NULL. " chained.
    static qvl_Grid2dShape narrow(const qvl_Entity &entity, bool mustNarrow);

    /// The bulk request size in values, 1048576 when the library loads:
    /// a transfer of that many values or more goes in chunks. Process-wide,
    /// separate from the seismic accessors' one; a change is seen by the
    /// transfers that start after it. Never throws.
    static void setBulkRequestSize(unsigned long size);
    static unsigned long getBulkRequestSize();

    /// "getNumRows() call failed. " (one request).
    unsigned int getNumRows() const;
    /// "getNumColumns() call failed. " (one request).
    unsigned int getNumColumns() const;
    /// "ROW_COLUMN", or "COLUMN_ROW" for any other order.
    qvl_cppUtil::String getGridOrder() const;
    qvl_cppUtil::String getPrimaryZPropertyName() const;

    /// The node of each point, in order; the points' system is sent as it
    /// is (nil included), and `flag` too.
    qvl_Array<qvl_Grid2dNodes> convertToNodes(qvl_CoordPoint2dArray points, bool flag) const;
    /// The location of each node in `cs` (sent as it is). The answer's
    /// system is nil, although its points are in `cs`.
    qvl_CoordPoint2dArray getLocationsByNodes(const qvl_Array<qvl_Grid2dNodes> &nodes, const qvl_CoordSystem &cs) const;
    /// (x, y, value) of every node that holds a value of `property`, in
    /// `cs` (a nil system: the default one, qvl_CoordSystem::getDefaultSystem()).
    qvl_Array<qvl_CoordPoint> getNonNullValues(const qvl_cppUtil::String &property, const qvl_CoordSystem &cs) const;

    /// Every value of `property`, in `unit` (nil: the property's own), as
    /// `dataType`. A grid of no rows or no columns fails before any value
    /// is asked for.
    qvl_Grid2dValues getValues(const qvl_cppUtil::String &property, const qvl_Unit &unit, DataType dataType) const;
    /// The values of rows minRow, minRow + rowDecimationFactor, ... up to
    /// maxRow and of the columns chosen the same way. After the two
    /// dimension requests and before any value moves, refuses with
    /// qvl_UserException "Could not getValuesGridSubset from Grid2dShape. "
    /// maxRow at or beyond the rows or above minRow ("Invalid minRow/maxRow
    /// input in the qvl_Grid2dShape::getValuesGridSubset method. " chained),
    /// the same of the columns ("Invalid minCol/maxCol input in the ...")
    /// and a factor of 0 ("Invalid DecimationFactor input in the ...").
    qvl_Grid2dValues getValuesGridSubset(const qvl_cppUtil::String &property, unsigned int minRow, unsigned int maxRow,
                                         unsigned int minCol, unsigned int maxCol, unsigned int rowDecimationFactor,
                                         unsigned int columnDecimationFactor, const qvl_Unit &unit,
                                         DataType dataType) const;
    /// Writes `values` over the whole grid, sent with their own sizes (the
    /// grid's are not asked) and their null value as a float.
    void setValues(const qvl_cppUtil::String &property, const qvl_Grid2dValues &values, const qvl_Unit &unit);
    /// Writes `values` over rows minRow..maxRow and columns minCol..maxCol.
    /// The row and column checks of getValuesGridSubset come first, then
    /// an array that is not (maxRow - minRow + 1) x (maxCol - minCol + 1)
    /// is refused ("Invalid values input in the
    /// qvl_Grid2dShape::setValuesGridSubset method. "), all before any
    /// value moves. A part of the grid always goes through subset
    /// accessors; the whole grid below the bulk size in one setValues.
    void setValuesGridSubset(const qvl_cppUtil::String &property, const qvl_Grid2dValues &values, unsigned int minRow,
                             unsigned int maxRow, unsigned int minCol, unsigned int maxCol, const qvl_Unit &unit);

protected:
    /// The bulk request size (see setBulkRequestSize).
    static std::atomic<unsigned long> _maxBulkRequestSize;
};

#endif
