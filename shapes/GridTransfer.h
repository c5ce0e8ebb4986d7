// How a grid's values move in bounded requests: the chunks a window is cut
// into, the subset exchanges that move one chunk, and the one array a read
// is assembled in or a write is sent from.
//
// A window is a rectangle of grid nodes, every step-th row and column from
// the first to the last. Its values lie in one array in the grid's order:
// rows one after the other (ROW_COLUMN) or columns (COLUMN_ROW). A chunk is
// a run of whole rows (or columns) of the window, so its values are one
// contiguous stretch of that array. A read receives each reply's samples
// from the socket straight into that stretch (a direct call reads the reply
// itself, foundation/DirectCall.h), in memory kept from one read to the
// next; a write sends each chunk copied once from its stretch.
//
// Sizes are counted in 64 bits; the window is checked against what one
// array holds before anything is planned, chunks are worked out one at a
// time, and every reply is checked against what was asked before the read
// takes it: a reply that is not as asked never lands in the array.
// Internal: not installed, not exported.
#ifndef QVL_SHAPES_GRIDTRANSFER_H
#define QVL_SHAPES_GRIDTRANSFER_H

#include <qvl/cppUtil/DataArray2d.h>
#include <qvl/qvl_Grid2dShape.h>
#include <qvl/qvl_Grid2dValues.h>

#include "core/wire/ReplySamples.h"

#include <EpShape.hh>
#include <EpTypes.hh>
#include <EpUnitOfMeasureService.hh>

#include <cstdint>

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

/// The chunks of a window, in order, each worked out when it is asked for
/// (a window may claim billions of lines: nothing is planned ahead): runs
/// of whole rows when `rowsOuter` (ROW_COLUMN), else of whole columns; the
/// last is shortened to what is left. Never more lines per chunk than the
/// window has, so no count overflows whatever the bulk size (0 included).
class ChunkWalk {
public:
    ChunkWalk(const Axis &rows, const Axis &columns, bool rowsOuter, std::uint64_t bulk, Lines lines);

    /// The next chunk into `chunk`; false once every line has had its chunk.
    bool next(Chunk &chunk);

private:
    Axis _rows;
    Axis _columns;
    bool _rowsOuter;
    std::uint64_t _lineLength;
    std::uint64_t _lineCount;
    std::uint64_t _perChunk;
    std::uint64_t _line = 0;
};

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

/// One getValues answer (an EpShape::Grid2dValues) as it is read from the
/// reply: its samples straight into their place in the read's array when
/// the answer is as asked, else as they came, for the checks to word what
/// is wrong with them.
class Answer {
public:
    /// Reads the answer from `in` (order, rows, columns, data, null value):
    /// the samples go to their place when the order, rows and columns are
    /// the chunk's and the data hold as many values of the place's type.
    /// Throws nothing but CORBA system exceptions (MARSHAL for a reply that
    /// is shorter than it claims), so the stream stays in step.
    void read(cdrStream &in);

private:
    friend class ReadValues;
    Answer(const Chunk &chunk, EpShape::Grid2dDataOrder order, const qvl_dataSequence::Place &place)
        : _chunk(chunk), _asked(order), _place(place)
    {
    }

    Chunk _chunk;
    EpShape::Grid2dDataOrder _asked;
    qvl_dataSequence::Place _place;
    EpShape::Grid2dDataOrder _order = EpShape::ROW_COLUMN;
    CORBA::ULong _numRows = 0;
    CORBA::ULong _numColumns = 0;
    bool _placed = false;
    EpTypes::DataSequence _other;
    EpTypes::DataValue _nullValue;
};

/// The array a read is assembled in: the window's values in the grid's
/// order, in memory kept from one read to the next (qvl_bulk::ResultBuffer),
/// of the data type the first chunk came in.
class ReadValues {
public:
    /// Refuses a window larger than one data array holds, before anything
    /// is asked or planned. `asked` is the data type the read asks for.
    ReadValues(const Axis &rows, const Axis &columns, EpShape::Grid2dDataOrder order, EpTypes::DataType asked);
    ReadValues(const ReadValues &) = delete;
    ReadValues &operator=(const ReadValues &) = delete;

    /// What the answer for `chunk` is read into: its place in the array (made
    /// at the first chunk, of the asked data type), of the first chunk's data
    /// type once one came.
    Answer expect(const Chunk &chunk);

    /// Takes the answer read, after checking it holds what was asked: the
    /// order, the chunk's rows and columns and as many values, of a known
    /// data type, the first chunk's when it is not the first. A first chunk
    /// in another data type than asked makes the array of its type, its
    /// values copied into place once. The answer's null value, read as a
    /// float, becomes the read's. Throws qvl_SystemException for an answer
    /// that does not fit.
    void take(const Answer &answer);

    /// The assembled values (shared) and the last null value.
    qvl_Grid2dValues values();

private:
    // A new array of `type` for the whole window, in the grid's order.
    void make(DataType type);

    std::uint64_t _rows;
    std::uint64_t _columns;
    EpShape::Grid2dDataOrder _order;
    DataType _asked;
    bool _made = false;
    bool _started = false;
    DataType _type = DATA_TYPE_DOUBLE;
    qvl_cppUtil::DataArray2d _array;
    double _nullValue = 0;
};

/// One getValues of `target` (the grid, or a subset accessor of it) for
/// `chunk`, read straight into its place in `result` and taken there. The
/// request is the stub's; its exceptions are the stub's.
void receive(EpShape::Grid2d_ptr target, const Chunk &chunk, EpShape::Grid2dDataOrder order, const Reading &reading,
             ReadValues &result);

/// One subset exchange that reads `chunk` into `result`: a subset accessor
/// over it, the grid's order (which must still be `order`), the accessor's
/// values in that order, the accessor destroyed. A failed exchange tells
/// the accessor to go without waiting for an answer: the server may be the
/// reason it failed.
void readChunk(const qvl_Grid2dShape &grid, const Chunk &chunk, EpShape::Grid2dDataOrder order, const Reading &reading,
               ReadValues &result);

/// One subset exchange that writes `values` (the chunk's) into `chunk`, the
/// same way.
void writeChunk(const qvl_Grid2dShape &grid, const Chunk &chunk, EpShape::Grid2dDataOrder order, const char *property,
                const EpShape::Grid2dValues &values, EpUnitOfMeasureService::Unit_ptr unit);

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
