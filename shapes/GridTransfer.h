// How a grid's values move in bounded requests: the chunks a window is cut
// into, the subset exchanges that move one chunk, and the one array a read
// is assembled in or a write is sent from.
//
// A window is a rectangle of grid nodes, every step-th row and column from
// the first to the last. Its values lie in one array in the grid's order:
// rows one after the other (ROW_COLUMN) or columns (COLUMN_ROW). A chunk is
// a run of whole rows (or columns) of the window, so its values are one
// contiguous stretch of that array: they are received straight into it and
// sent straight from it, through a view over that stretch, one copy each.
//
// Sizes are counted in 64 bits and every reply is checked against what was
// asked before a value of it is placed.
// Internal: not installed, not exported.
#ifndef QVL_SHAPES_GRIDTRANSFER_H
#define QVL_SHAPES_GRIDTRANSFER_H

#include <qvl/cppUtil/DataArray2d.h>
#include <qvl/qvl_Grid2dShape.h>
#include <qvl/qvl_Grid2dValues.h>

#include <EpShape.hh>
#include <EpTypes.hh>
#include <EpUnitOfMeasureService.hh>

#include <cstdint>
#include <vector>

namespace qvl_grid {

/// The nodes along one axis: first, first + step, ... up to last, both
/// included (step at least 1, first at most last).
struct Axis {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::uint32_t step = 1;

    std::uint64_t count() const { return (std::uint64_t(last) - first) / step + 1; }
};

/// Every node of an axis of `length` nodes.
Axis whole(std::uint32_t length);

/// A chunk: the rows and columns one exchange moves, and where its values
/// begin in the window's array (in elements).
struct Chunk {
    Axis rows;
    Axis columns;
    std::uint64_t offset = 0;
};

/// How many whole lines (rows or columns) a chunk of a window holds for a
/// bulk size B.
enum class Lines {
    /// B / line length, at least one: at most B values unless a single line
    /// is longer (whole-grid transfers and subset writes).
    AtMostBulk,
    /// B / line length + 1 (subset reads).
    OneMoreThanBulk,
};

/// The chunks of a window, in order: runs of whole rows when `rowsOuter`
/// (ROW_COLUMN), else of whole columns; the last is shortened to what is
/// left. Never more lines per chunk than the window has, so no count
/// overflows whatever the bulk size (0 included).
std::vector<Chunk> chunks(const Axis &rows, const Axis &columns, bool rowsOuter, std::uint64_t bulk, Lines lines);

/// Whether the grid answers in ROW_COLUMN order: one request, through the
/// wrapper's own getGridOrder (its failures chain under the caller's
/// message); any other answer is COLUMN_ROW.
EpShape::Grid2dDataOrder orderOf(const qvl_Grid2dShape &grid);

/// What a read asks every exchange for: the property's values in a unit
/// and data type.
struct Reading {
    const char *property;
    EpUnitOfMeasureService::Unit_var unit;
    EpTypes::DataType dataType;
};

/// One subset exchange that reads `chunk`: a subset accessor over it, the
/// grid's order (which must still be `order`), the accessor's values in
/// that order, the accessor destroyed. The accessor is destroyed on every
/// exit. The caller owns the answer.
EpShape::Grid2dValues *readChunk(const qvl_Grid2dShape &grid, const Chunk &chunk, EpShape::Grid2dDataOrder order,
                                 const Reading &reading);

/// One subset exchange that writes `values` (the chunk's) into `chunk`, the
/// same way.
void writeChunk(const qvl_Grid2dShape &grid, const Chunk &chunk, EpShape::Grid2dDataOrder order, const char *property,
                const EpShape::Grid2dValues &values, EpUnitOfMeasureService::Unit_ptr unit);

/// The array a read is assembled in: the window's values in the grid's
/// order, of the data type the first chunk came in.
class ReadValues {
public:
    /// Refuses a window larger than one data array holds.
    ReadValues(const Axis &rows, const Axis &columns, EpShape::Grid2dDataOrder order);
    ReadValues(const ReadValues &) = delete;
    ReadValues &operator=(const ReadValues &) = delete;

    /// Takes the answer for `chunk` and copies it into its place, after
    /// checking it holds what was asked: the order, the chunk's rows and
    /// columns and as many values, of a known data type, the first chunk's
    /// when it is not the first. The answer's null value, read as a float,
    /// becomes the read's. An answer for the whole window is taken over
    /// without a copy. Throws qvl_SystemException for an answer that does
    /// not fit.
    void place(const Chunk &chunk, EpShape::Grid2dValues *answer);

    /// The assembled values (shared) and the last null value.
    qvl_Grid2dValues values();

private:
    std::uint64_t _rows;
    std::uint64_t _columns;
    EpShape::Grid2dDataOrder _order;
    bool _started = false;
    DataType _type = DATA_TYPE_DOUBLE;
    qvl_cppUtil::DataArray2d _array;
    double _nullValue = 0;
};

/// The array a write is sent from: the caller's values, laid out in the
/// grid's order (rearranged in a copy of their own when they are stored in
/// the other order), and their null value as a float.
class WrittenValues {
public:
    /// Refuses, before any request, values of no rows or no columns
    /// (qvl_UserException), of a data type outside 0 to 5, of a storage
    /// order other than 0 and 1, or whose buffer holds fewer elements than
    /// they need (qvl_SystemException).
    explicit WrittenValues(const qvl_Grid2dValues &values);

    std::uint32_t rows() const { return _array.numAxis1(); }
    std::uint32_t columns() const { return _array.numAxis2(); }

    /// Lays the values out in `order`; the caller's array stays as it was.
    void layOut(EpShape::Grid2dDataOrder order);

    /// The values of `chunk` as the grid takes them: copied once from their
    /// place, with the order, the chunk's rows and columns and the null
    /// value.
    EpShape::Grid2dValues chunkValues(const Chunk &chunk) const;

private:
    qvl_cppUtil::DataArray2d _array;
    EpTypes::DataValue _nullValue;
    EpShape::Grid2dDataOrder _order = EpShape::ROW_COLUMN;
};

} // namespace qvl_grid

#endif
