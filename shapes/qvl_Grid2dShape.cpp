/*
 * Client side of a remote EpShape::Grid2d. It answers the grid's size, order and primary Z
 * property, converts positions to nodes and back, and moves property values in and out. Each
 * public method runs its work inside qvl_failure::run with a Site and a set of rules that turn the
 * remote exceptions into qvl exceptions. A value transfer reads the shared bulk size once, checks
 * the requested window, and then either makes one request for the whole window or walks it in
 * chunks with qvl_grid::ChunkWalk and the grid's subset accessors. The bulk size is one atomic
 * value shared by all grids in the process.
 */
#include <qvl/qvl_Grid2dShape.h>

#include "core/DomainRules.h"
#include "core/EntityClass.h"
#include "core/wire/IdlText.h"
#include "core/wire/PointValues.h"
#include "core/wire/qvl_EnumConverter.h"
#include "foundation/RemoteAccess.h"
#include "shapes/GridTransfer.h"
#include "shapes/ShapeValues.h"

#include <EpShape.hh>
#include <EpUnitOfMeasureService.hh>

#include <cstdint>
#include <utility>

QVL_DEFINE_REMOTE_CLASS_CHECKED(qvl_Grid2dShape, qvl_BaseShape, EpShape::Grid2d, qvl_shapes::checkedStub)

std::atomic<unsigned long> qvl_Grid2dShape::_maxBulkRequestSize{1048576};

namespace {

using qvl_grid::Axis;
using qvl_grid::Chunk;

// The failures a value transfer expects, worded as the grid's family words
// them.
#define QVL_GRID_VALUE_RULES                                                                                           \
    qvl_domain::badArguments(), qvl_domain::storeFailureWithA(),                                                       \
        QVL_AS_SYSTEM_TEXT(                                                                                            \
            EpTypes::InvalidDataTypeException,                                                                         \
            qvl_failure::prefixed("Caught a EpTypes::InvalidDataTypeException exception in ", qvl_failure::Reason())), \
        QVL_AS_SYSTEM_TEXT(EpUnitOfMeasureService::ConversionException,                                                \
                           qvl_failure::prefixed("Caught a EpUnitOfMeasureService::ConversionException exception in ", \
                                                 qvl_failure::Reason()))

// A refused argument of a subset transfer: `detail` names it, the site's
// location follows.
[[noreturn]] void refuse(const qvl_failure::Site &site, const char *detail)
{
    // Throws a qvl_UserException that carries the Site's failure text, with the detail followed by
    // the Site's location.
    throw qvl_UserException(site.failure, qvl_failure::locationText(detail, site));
}

// With count 10: min 0 and max 9 pass, max 10 is refused, and min 5 with max 4 is refused. min
// equal to max selects a single line. When count is 0 every window is refused, because max >= 0
// always holds.
void refuseOutside(const qvl_failure::Site &site, unsigned int min, unsigned int max, unsigned int count,
                   const char *detail)
{
    if (max >= count || min > max)
        refuse(site, detail);
}

// Only getValues needs this check, because a subset transfer already refuses an empty grid through
// refuseOutside.
void refuseNoNodes(unsigned int rows, unsigned int columns)
{
    if (rows == 0 || columns == 0)
        throw qvl_SystemException("The grid has no rows or no columns. ");
}

// Rows and columns, as the grid answers them in one request.
std::pair<unsigned int, unsigned int> dimensions(EpShape::Grid2d_ptr grid)
{
    // One getDimension call fills both values.
    CORBA::ULong rows = 0, columns = 0;
    grid->getDimension(rows, columns);
    return {rows, columns};
}

// Every order other than ROW_COLUMN counts as columns on the outside.
bool rowsOuter(EpShape::Grid2dDataOrder order)
{
    return order == EpShape::ROW_COLUMN;
}

// The window's values into `result`, chunk by chunk through subset
// accessors.
qvl_Grid2dValues readInChunks(const qvl_Grid2dShape &grid, EpShape::Grid2dDataOrder order,
                              const qvl_grid::Reading &reading, qvl_grid::ChunkWalk walk, qvl_grid::ReadValues &result)
{
    // walk.next fills the next chunk and answers false when the window is covered. Each chunk is
    // read by qvl_grid::readChunk into the same result, which is returned once at the end.
    for (Chunk chunk; walk.next(chunk);)
        qvl_grid::readChunk(grid, chunk, order, reading, result);
    return result.values();
}

// The window's values, from their place in `written`: in one setValues of
// the grid itself, or chunk by chunk through subset accessors.
void writeWindow(const qvl_Grid2dShape &grid, EpShape::Grid2d_ptr remote, const char *property,
                 const qvl_grid::WrittenValues &written, const Axis &rows, const Axis &columns,
                 EpShape::Grid2dDataOrder order, std::uint64_t bulk, EpUnitOfMeasureService::Unit_ptr unit,
                 bool inOneCall)
{
    // The whole window goes in a single setValues call with a nil data type converter, laid out as
    // a chunk that covers both axes from offset 0.
    if (inOneCall) {
        remote->setValues(property, written.chunkValues(Chunk{rows, columns, 0}), unit,
                          EpTypesService::DataTypeConverter::_nil());
        return;
    }
    // Uses the same Lines::AtMostBulk walk as a whole-grid read, with each chunk written through
    // qvl_grid::writeChunk.
    qvl_grid::ChunkWalk walk(rows, columns, rowsOuter(order), bulk, qvl_grid::Lines::AtMostBulk);
    for (Chunk chunk; walk.next(chunk);)
        qvl_grid::writeChunk(grid, chunk, order, property, written.chunkValues(chunk), unit);
}

} // namespace

qvl_Grid2dShape qvl_Grid2dShape::narrow(const qvl_Entity &entity, bool mustNarrow)
{
    constexpr auto texts = qvl_entity::Texts()
                               .narrowing("Could not narrow the given entity object to a qvl_Grid2dShape object. ",
                                          "The EpShape::Grid2d came back NULL. ")
                               .nilEntityIsOfNoType();
    return qvl_entity::narrow<qvl_Grid2dShape, EpShape::Grid2d>(
        entity, mustNarrow, QVL_SITE(qvl_Grid2dShape, narrow, texts.narrowFailure), texts);
}

// This is a process-wide atomic. Each transfer loads it once at its start, so a change made during
// a transfer affects only the transfers that begin afterwards.
void qvl_Grid2dShape::setBulkRequestSize(unsigned long size)
{
    _maxBulkRequestSize.store(size);
}

unsigned long qvl_Grid2dShape::getBulkRequestSize()
{
    return _maxBulkRequestSize.load();
}

unsigned int qvl_Grid2dShape::getNumRows() const
{
    // getDimension answers both sizes, but only the rows are kept. getNumColumns makes a separate
    // request, so a caller that needs both sizes makes two remote calls.
    return qvl_failure::run(
        QVL_SITE(qvl_Grid2dShape, getNumRows, "getNumRows() call failed. "),
        [&] { return dimensions(remote().in()).first; }, qvl_domain::storeFailureWithA());
}

unsigned int qvl_Grid2dShape::getNumColumns() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Grid2dShape, getNumColumns, "getNumColumns() call failed. "),
        [&] { return dimensions(remote().in()).second; }, qvl_domain::storeFailureWithA());
}

qvl_cppUtil::String qvl_Grid2dShape::getGridOrder() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Grid2dShape, getGridOrder, "getGridOrder() call failed. "),
        [&] {
            // Every order other than ROW_COLUMN is reported as "COLUMN_ROW".
            return qvl_cppUtil::String(remote()->getGridOrder() == EpShape::ROW_COLUMN ? "ROW_COLUMN" : "COLUMN_ROW");
        },
        qvl_domain::storeFailureWithA());
}

qvl_cppUtil::String qvl_Grid2dShape::getPrimaryZPropertyName() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Grid2dShape, getPrimaryZPropertyName, "getPrimaryZPropertyName() call failed. "),
        [&] { return qvl_idl::fromIdl(remote()->getPrimaryZPropertyName()); }, qvl_domain::storeFailureWithA());
}

qvl_Array<qvl_Grid2dNodes> qvl_Grid2dShape::convertToNodes(qvl_CoordPoint2dArray points, bool flag) const
{
    // The points are copied into an IDL sequence and their system is turned into a reference with
    // systemAsGiven. flag is passed to the remote call unchanged. The answered nodes are copied in
    // order into a result of the same length.
    return qvl_failure::run(
        QVL_SITE(qvl_Grid2dShape, convertToNodes, "Could not convertToNodes from Grid2dShape. "),
        [&] {
            EpTypes::Point2dSeq positions;
            positions.length(points.points.size());
            for (CORBA::ULong i = 0; i < positions.length(); ++i)
                positions[i] = EpTypes::Point2d{points.points[i].x, points.points[i].y};
            EpCoordinateService::System_var system = qvl_shapes::systemAsGiven(points.cs);
            EpShape::Grid2dNodeSeq_var nodes = remote()->convertToNodes(positions, system.in(), flag);
            qvl_Array<qvl_Grid2dNodes> result(nodes->length());
            for (CORBA::ULong i = 0; i < nodes->length(); ++i)
                result.set(i, qvl_Grid2dNodes{nodes[i].row, nodes[i].column});
            return result;
        },
        qvl_domain::noTransform("Caught a EpCoordinateService::NoKnownTransformException exception in "),
        qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
}

qvl_CoordPoint2dArray qvl_Grid2dShape::getLocationsByNodes(const qvl_Array<qvl_Grid2dNodes> &nodes,
                                                           const qvl_CoordSystem &cs) const
{
    // Each requested node becomes an IDL node. The remote locations come back in the same order,
    // and the result is filled with their x and y.
    return qvl_failure::run(
        QVL_SITE(qvl_Grid2dShape, getLocationsByNodes, "Could not getLocationsByNodes from Grid2dShape. "),
        [&] {
            EpShape::Grid2dNodeSeq asked;
            asked.length(nodes.size());
            for (CORBA::ULong i = 0; i < asked.length(); ++i)
                asked[i] = EpShape::Grid2dNode{nodes[i].row, nodes[i].column};
            EpCoordinateService::System_var system = qvl_shapes::systemAsGiven(cs);
            EpTypes::Point2dSeq_var locations = remote()->getLocationsByNodes(asked, system.in());
            // The points are in `cs`, but the answer names no system.
            qvl_CoordPoint2dArray result;
            result.points = qvl_Array<qvl_Point2d>(locations->length());
            for (CORBA::ULong i = 0; i < locations->length(); ++i)
                result.points.set(i, qvl_Point2d(locations[i].x, locations[i].y));
            return result;
        },
        qvl_domain::noTransform("Caught a EpCoordinateService::NoKnownTransformException exception in "),
        qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
}

qvl_Array<qvl_CoordPoint> qvl_Grid2dShape::getNonNullValues(const qvl_cppUtil::String &property,
                                                            const qvl_CoordSystem &cs) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Grid2dShape, getNonNullValues, "Could not getNonNullValues from Grid2dShape. "),
        [&] {
            // This uses systemOrDefault, where the node and location conversions use
            // systemAsGiven.
            EpCoordinateService::System_var system = qvl_shapes::systemOrDefault(cs);
            EpTypes::PointSeq_var points = remote()->getNonNullValues(property.value(), system.in());
            return qvl_points::fromIdl(points.in());
        },
        qvl_domain::storeFailureWithA(),
        QVL_AS_USER_TEXT(
            EpTypes::BadArgumentsException,
            qvl_failure::prefixed("Caught a EpTypes::BadArgumentException exception in the ", qvl_failure::Reason())),
        qvl_domain::noTransform());
}

qvl_Grid2dValues qvl_Grid2dShape::getValues(const qvl_cppUtil::String &property, const qvl_Unit &unit,
                                            DataType dataType) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Grid2dShape, getValues, "Could not getValues from Grid2dShape. "),
        [&] {
            // The bulk size is loaded once, so the one-request test and the chunk walk below both
            // use the same limit.
            const std::uint64_t bulk = _maxBulkRequestSize.load();
            const qvl_grid::Reading reading{property.value(), qvl_EnumConverter::makeEpUnit(unit),
                                            qvl_EnumConverter::makeEpDataType(dataType)};
            const unsigned int numRows = getNumRows();
            const unsigned int numColumns = getNumColumns();
            const EpShape::Grid2dDataOrder order = qvl_grid::orderOf(*this);
            // The size and order are asked for first. The check then refuses a grid with no rows
            // or no columns before any values are requested.
            refuseNoNodes(numRows, numColumns);
            const Axis rows = qvl_grid::whole(numRows), columns = qvl_grid::whole(numColumns);
            qvl_grid::ReadValues result(rows, columns, order, reading.dataType);
            // With the default bulk of 1048576, a 1000 by 1000 window (1000000 values) goes in one
            // request, while 1024 by 1024 (exactly 1048576) is read in chunks.
            if (rows.count() * columns.count() < bulk) {
                qvl_grid::receive(remote().in(), Chunk{rows, columns, 0}, order, reading, result);
                return result.values();
            }
            return readInChunks(*this, order, reading,
                                qvl_grid::ChunkWalk(rows, columns, rowsOuter(order), bulk, qvl_grid::Lines::AtMostBulk),
                                result);
        },
        QVL_GRID_VALUE_RULES);
}

qvl_Grid2dValues qvl_Grid2dShape::getValuesGridSubset(const qvl_cppUtil::String &property, unsigned int minRow,
                                                      unsigned int maxRow, unsigned int minCol, unsigned int maxCol,
                                                      unsigned int rowDecimationFactor,
                                                      unsigned int columnDecimationFactor, const qvl_Unit &unit,
                                                      DataType dataType) const
{
    const qvl_failure::Site site =
        QVL_SITE(qvl_Grid2dShape, getValuesGridSubset, "Could not getValuesGridSubset from Grid2dShape. ");
    return qvl_failure::run(
        site,
        [&] {
            const std::uint64_t bulk = _maxBulkRequestSize.load();
            const qvl_grid::Reading reading{property.value(), qvl_EnumConverter::makeEpUnit(unit),
                                            qvl_EnumConverter::makeEpDataType(dataType)};
            const unsigned int numRows = getNumRows();
            const unsigned int numColumns = getNumColumns();
            // Both ranges are checked against the grid's actual size, which is fetched first with
            // two remote requests, before the decimation factors are checked.
            refuseOutside(site, minRow, maxRow, numRows, "Invalid minRow/maxRow input in the ");
            refuseOutside(site, minCol, maxCol, numColumns, "Invalid minCol/maxCol input in the ");
            // A factor of 0 is refused, because each Axis takes its factor as its step.
            if (rowDecimationFactor == 0 || columnDecimationFactor == 0)
                refuse(site, "Invalid DecimationFactor input in the ");
            const Axis rows{minRow, maxRow, rowDecimationFactor}, columns{minCol, maxCol, columnDecimationFactor};
            const EpShape::Grid2dDataOrder order = qvl_grid::orderOf(*this);
            qvl_grid::ReadValues result(rows, columns, order, reading.dataType);
            // Below B one chunk covers the whole subset: a subset is always
            // read through an accessor.
            return readInChunks(
                *this, order, reading,
                qvl_grid::ChunkWalk(rows, columns, rowsOuter(order), bulk, qvl_grid::Lines::OneMoreThanBulk), result);
        },
        QVL_GRID_VALUE_RULES);
}

void qvl_Grid2dShape::setValues(const qvl_cppUtil::String &property, const qvl_Grid2dValues &values,
                                const qvl_Unit &unit)
{
    qvl_failure::run(
        QVL_SITE(qvl_Grid2dShape, setValues, "Could not setValues of Grid2dShape. "),
        [&] {
            // The values to send come only from the arguments. The grid is asked only for its
            // order.
            const std::uint64_t bulk = _maxBulkRequestSize.load();
            const EpUnitOfMeasureService::Unit_var sentUnit = qvl_EnumConverter::makeEpUnit(unit);
            // The values' own sizes: the grid's are not asked.
            qvl_grid::WrittenValues written(values);
            const Axis rows = qvl_grid::whole(written.rows()), columns = qvl_grid::whole(written.columns());
            const EpShape::Grid2dDataOrder order = qvl_grid::orderOf(*this);
            // The values are arranged in the grid's own order before any chunk is taken from them.
            written.layOut(order);
            // A whole-grid write goes in one setValues call when the window holds fewer values
            // than the bulk size; otherwise it is sent in chunks.
            writeWindow(*this, remote().in(), property.value(), written, rows, columns, order, bulk, sentUnit.in(),
                        rows.count() * columns.count() < bulk);
        },
        QVL_GRID_VALUE_RULES);
}

void qvl_Grid2dShape::setValuesGridSubset(const qvl_cppUtil::String &property, const qvl_Grid2dValues &values,
                                          unsigned int minRow, unsigned int maxRow, unsigned int minCol,
                                          unsigned int maxCol, const qvl_Unit &unit)
{
    const qvl_failure::Site site =
        QVL_SITE(qvl_Grid2dShape, setValuesGridSubset, "Could not setValuesGridSubset of Grid2dShape. ");
    qvl_failure::run(
        site,
        [&] {
            const std::uint64_t bulk = _maxBulkRequestSize.load();
            const EpUnitOfMeasureService::Unit_var sentUnit = qvl_EnumConverter::makeEpUnit(unit);
            // The grid's size is fetched so that the window can be checked against it.
            const unsigned int numRows = getNumRows();
            const unsigned int numColumns = getNumColumns();
            refuseOutside(site, minRow, maxRow, numRows, "Invalid minRow/maxRow input in the ");
            refuseOutside(site, minCol, maxCol, numColumns, "Invalid minCol/maxCol input in the ");
            // Writes use a step of 1, so every node in the window is written.
            const Axis rows{minRow, maxRow, 1}, columns{minCol, maxCol, 1};
            // Exactly the window's values, or nothing is sent.
            if (values.values.numAxis1() != rows.count() || values.values.numAxis2() != columns.count())
                refuse(site, "Invalid values input in the ");
            qvl_grid::WrittenValues written(values);
            const EpShape::Grid2dDataOrder order = qvl_grid::orderOf(*this);
            written.layOut(order);
            // One setValues call is used only when the window is the whole grid and holds fewer
            // values than the bulk size. Every other window is written through the subset
            // accessors, in chunks.
            const bool wholeGrid = rows.count() == numRows && columns.count() == numColumns;
            writeWindow(*this, remote().in(), property.value(), written, rows, columns, order, bulk, sentUnit.in(),
                        wholeGrid && rows.count() * columns.count() < bulk);
        },
        QVL_GRID_VALUE_RULES);
}
