/*
 * Reads and writes planes and sub-volumes of a post-stack 3D volume through server-side accessors
 * that factories on the dataset create. Each class's createAccessor keeps the held server accessor
 * unless the type or clip-shift-scale settings changed, the ranges changed, or the accessor is no
 * longer usable. It then rebuilds the accessor and clears both flags. Every get and set runs
 * inside run3d with a failure site. It compares the transfer's byte size with requestBytes() and
 * either sends one request or walks chunks of rows whose ranges a RangeGuard narrows. Samples that
 * the server orders VU instead of UV are received into a scratch block and transposed into place.
 */
#include <qvl/qvl_PostStack3dPlaneAccessor.h>

#include "foundation/BulkMemory.h"
#include "foundation/ResultBuffer.h"
#include "seismic/SampleReplies.h"
#include "seismic/Seismic3dAccess.h"
#include "seismic/SeismicTransfer.h"

#include <qvl/qvl_Exception.h>

#include <EpiSeismic.hh>

#include <string>

namespace es = EpiSeismic;
using namespace qvl_seismic;

namespace {

// Texts handed to accessorThrough in the plane accessor's createAccessor, for when the planar
// factory or the accessor cannot be obtained.
const Creation planeCreation{"createAccessor from qvl_PostStack3dPlaneAccessor failed.",
                             "PostStack3dPlaneAccessor::createAccessor method. ",
                             "Failed to obtain BinGridPlanarAcessorFactory Object.",
                             "Failed to create BinGridPlanarAccessor.",
                             true,
                             &kPS3dPlaneAccessor};

// The same set of texts for the sub-volume accessor's createAccessor.
const Creation subVolumeCreation{"createAccessor from qvl_PostStack3dSubVolumeAccessor failed.",
                                 "PostStack3dSubVolumeAccessor::createAccessor method. ",
                                 "Failed to obtain BinGridSubVolumeAcessorFactory Object.",
                                 "Failed to create BinGridSubVolumeAccessor.",
                                 true,
                                 &kPS3dSubVolumeAccessor};

// getPlane words its catches of the library's exceptions with the caught
// message after the location (`prefix`), chained.
struct MessageAfter {
    // Location text that is put in front of the caught message in the first trace entry.
    const char *prefix;

    // The Site argument is ignored, and the order is fixed. With prefix "P: ", message "m" and
    // trace [a, b], the result is ["P: m", "m", "a", "b"].
    qvl_Array<qvl_cppUtil::String> operator()(const qvl_Exception &e, const qvl_failure::Site &) const
    {
        qvl_Array<qvl_cppUtil::String> trace;
        trace.addElement(qvl_cppUtil::String(prefix) + e.message);
        trace.addElement(e.message);
        for (unsigned int i = 0; i < e.trace.size(); ++i)
            trace.addElement(e.trace[i]);
        return trace;
    }
};

} // namespace

// ---- qvl_PostStack3dPlaneAccessor ----

qvl_PostStack3dPlaneAccessor::qvl_PostStack3dPlaneAccessor(const qvl_PostStack3d &volume, qvl_BinGridAxis along)
    : qvl_PostStack3dBoundedAccessor(withAxis(volume, along))
{
    // Kept for createAccessor and getPlane, which choose the plane's U and V ranges and the
    // transfer's row and column ranges from it.
    axis = along;
    // Only the range of the axis the plane is taken across gets a set call here, always with
    // false.
    if (along == qvl_INLINE)
        setInlineRange(false);
    else if (along == qvl_CROSSLINE)
        setXlineRange(false);
    else
        setZRange(false);
}
qvl_PostStack3dPlaneAccessor::qvl_PostStack3dPlaneAccessor(const qvl_PostStack3dPlaneAccessor &other) = default;
qvl_PostStack3dPlaneAccessor &
qvl_PostStack3dPlaneAccessor::operator=(const qvl_PostStack3dPlaneAccessor &other) = default;
qvl_PostStack3dPlaneAccessor::~qvl_PostStack3dPlaneAccessor() = default;

void qvl_PostStack3dPlaneAccessor::createAccessor() const
{
    // Reuse is allowed only while nothing that shapes the server accessor has changed and the held
    // one still answers.
    if (!accessorOutdated && !rangesChanged && holdsUsableAccessor())
        return;
    // The old accessor is retired before any attempt to make its successor, so a failed creation
    // leaves none held.
    retire(accessor);
    const DataType type = dataType;
    const es::ClipShiftScaleAttributes attributes = clipShiftScale(clipShiftScaleAttributes, type);
    const EpiTypes::BinGridAxisRange inlines = binGridRange(EpiTypes::INLINE, inlineRange.start, inlineRange.end);
    const EpiTypes::BinGridAxisRange crosslines = binGridRange(EpiTypes::CROSSLINE, xlineRange.start, xlineRange.end);
    // For a slice across SAMPLES the plane is inlines by crosslines. Otherwise U is the other
    // lateral axis and V is Z; for example, axis INLINE gives U = crosslines, V = z, across =
    // INLINE.
    EpiTypes::BinGridAxisRange u = inlines, v = crosslines;
    EpiTypes::BinGridAxis across = EpiTypes::SAMPLES;
    if (axis != qvl_SAMPLES) {
        // Z is converted into the bin-grid system's vertical unit only for planes that have Z as
        // an axis.
        const EpiTypes::BinGridAxisRange z = binGridZRange(zRange, binGridVerticalUnit, unitsZ);
        u = axis == qvl_INLINE ? crosslines : inlines;
        v = z;
        across = axis == qvl_INLINE ? EpiTypes::INLINE : EpiTypes::CROSSLINE;
    }
    // Attributes that were set explicitly select a clip-shift-scale accessor; otherwise a plain
    // accessor of the attributes' output type is made. Both request UV order.
    accessor = accessorThrough<es::BinGridPlanarAccessorFactory>(
        dataset, planeCreation, [&](es::BinGridPlanarAccessorFactory_ptr factory) {
            return clipShiftScaleSet ? factory->createClipShiftScale(u, v, across, EpTypes::UV, attributes, true)
                                     : factory->createType(u, v, across, EpTypes::UV, attributes.outputDataType, true);
        });
    // This is reached only when creation succeeded. If accessorThrough throws, the flags stay set
    // and the next call tries again.
    accessorOutdated = false;
    rangesChanged = false;
}

qvl_cppUtil::DataArray2d qvl_PostStack3dPlaneAccessor::getPlane(float position) const
{
    const char *const failure = "getPlane from qvl_PostStack3dPlaneAccessor failed.";
    return run3d(
        QVL_SITE_WITH(PostStack3dPlaneAccessor, getPlane, failure, accessor3dClauses), accessor,
        [&] {
            // Byte budget of one request, which decides between the single transfer and the
            // chunked one below.
            const std::uint64_t limit = requestBytes();
            const unsigned int size = elementSize(dataType);
            // A SAMPLES plane position is a Z value, converted from the accessor's Z unit into the
            // bin-grid vertical unit. Inline and crossline numbers pass unchanged.
            const double at = axis == qvl_SAMPLES ? binGridVerticalUnit.transform(position, unitsZ) : position;
            // Must come before the cast below, because it may replace `accessor`.
            createAccessor();
            es::BinGridPlanarAccessor_ptr remote = accessor->as<es::BinGridPlanarAccessor>();
            EpTypes::Grid2dAccessOrder order = EpTypes::UV;
            CORBA::ULong numU = 0, numV = 0;
            // The server's order and counts are what size the result, not the local ranges.
            onAccessor(*accessor, [&] {
                order = remote->order();
                numU = remote->numU();
                numV = remote->numV();
            });
            // Any order other than UV or VU cannot be laid into a 2D array by the code below.
            if (order != EpTypes::UV && order != EpTypes::VU)
                throw qvl_SystemException(failure, "Invalid access order ");
            const std::uint64_t count = arrayCount(product(numU, numV));
            // The whole plane goes in one request when its bytes fit the limit. For example,
            // 4-byte samples at 500 × 400 make 800000 bytes, which fits a 1048576-byte limit.
            if (product(size, count) <= limit) {
                qvl_cppUtil::DataArray2d plane = qvl_bulk::newResult(numU, numV, dataType);
                if (order == EpTypes::UV) {
                    // UV order matches the result's layout, so samples land directly in its
                    // storage.
                    Landing samples(plane.rawStorage(), dataType, count);
                    onAccessor(*accessor, [&] { qvl_seismic::getPlane(remote, at, samples); });
                    // Checked only after the call returns, so a short or mistyped reply surfaces
                    // here and not as a half-filled plane.
                    samples.check();
                    return plane;
                }
                // Rows and columns swapped: received as they come, then
                // rearranged into place.
                const qvl_bulk::Block swapped(product(size, count));
                Landing samples(swapped.bytes(), dataType, count);
                onAccessor(*accessor, [&] { qvl_seismic::getPlane(remote, at, samples); });
                samples.check();
                // numU rows of numV samples, each `size` bytes, are moved from VU order into the
                // plane.
                transposeInto(plane.rawStorage(), swapped.bytes(), numU, numV, size);
                return plane;
            }
            // In chunks of rows, each of which narrows the accessor's range
            // of rows: the server's counts must lie within the accessor's
            // own ranges before a result is sized by them.
            const qvl_NumericRange &rowRange = axis == qvl_INLINE ? xlineRange : inlineRange;
            const qvl_NumericRange &columnRange = axis == qvl_SAMPLES ? xlineRange : zRange;
            const int rows = rowRange.getCount(), columns = columnRange.getCount();
            // Refusing counts larger than the local ranges keeps the result and the per-row
            // offsets below within what those ranges allow.
            if (numU > static_cast<unsigned int>(rows) || numV > static_cast<unsigned int>(columns))
                throw qvl_SystemException(("The server's plane of " + std::to_string(numU) + " x " +
                                           std::to_string(numV) + " samples is larger than the accessor's ranges of " +
                                           std::to_string(rows) + " x " + std::to_string(columns) + ". ")
                                              .c_str());
            qvl_cppUtil::DataArray2d result = qvl_bulk::newResult(numU, numV, dataType);
            auto *into = static_cast<unsigned char *>(result.rawStorage());
            // Bytes of one U row, numV samples long. Chunk u starts at u * rowBytes in the result.
            const std::uint64_t rowBytes = product(size, numV);
            // Number of whole rows that fit in one request of `limit` bytes.
            const std::uint64_t perChunk = rowsPerRequest(limit, rowBytes);
            // A chunk whose rows and columns come swapped is received as it
            // comes, then rearranged into place.
            qvl_bulk::Block swapped;
            // Sized for the largest chunk, min(perChunk, numU) rows; with 100 rows per chunk and
            // 250 rows in all it holds 100 rows.
            if (order != EpTypes::UV)
                swapped = qvl_bulk::Block(product(perChunk < numU ? perChunk : numU, rowBytes));
            // The guard takes the inline and crossline ranges with rangesChanged, so each chunk's
            // narrowing marks the accessor for rebuilding.
            RangeGuard guard(inlineRange, xlineRange, rangesChanged);
            forEachRowChunk(guard, axis == qvl_INLINE, numU, perChunk, [&](std::uint64_t u, std::uint64_t chunkRows) {
                // The accessor is rebuilt for this chunk's rows, so `remote` is fetched again from
                // the possibly new accessor.
                createAccessor();
                remote = accessor->as<es::BinGridPlanarAccessor>();
                // For example, with 1600-byte rows the chunk starting at u = 300 lands 480000
                // bytes into the result.
                unsigned char *place = into + u * rowBytes;
                // A UV chunk lands in place; a VU chunk lands in the scratch block and is then
                // transposed into `place`.
                Landing samples(order == EpTypes::UV ? place : swapped.bytes(), dataType, chunkRows * numV);
                onAccessor(*accessor, [&] { qvl_seismic::getPlane(remote, at, samples); });
                samples.check();
                if (order != EpTypes::UV)
                    transposeInto(place, swapped.bytes(), chunkRows, numV, size);
            });
            return result;
        },
        QVL_RAISE(
            qvl_UserException, User, qvl_failure::siteFailure,
            MessageAfter{"Caught an qvl_UserException exception in the PostStack3dPlaneAccessor::getPlane method:  "}),
        QVL_RAISE(qvl_SystemException, System, qvl_failure::siteFailure,
                  MessageAfter{
                      "Caught an qvl_SystemException exception in the PostStack3dPlaneAccessor::getPlane method: "}));
}

void qvl_PostStack3dPlaneAccessor::setPlane(float position, const qvl_cppUtil::DataArray2d &plane)
{
    run3d(QVL_SITE_WITH(PostStack3dPlaneAccessor, setPlane, "setPlane from qvl_PostStack3dPlaneAccessor failed.",
                        accessor3dClauses),
          accessor, [&] {
              // Row after row, sized by the array's own type.
              const RowsToSend rows(plane, requestBytes());
              // Same Z conversion as getPlane: only a SAMPLES plane position is a Z value.
              const double at = axis == qvl_SAMPLES ? binGridVerticalUnit.transform(position, unitsZ) : position;
              createAccessor();
              es::BinGridPlanarAccessor_ptr remote = accessor->as<es::BinGridPlanarAccessor>();
              EpTypes::DataSequence values;
              // When all rows fit one request the accessor keeps its full ranges and the whole
              // plane is sent at once.
              if (rows.rows() <= rows.perRequest()) {
                  rows.lend(values, 0, rows.rows());
                  onAccessor(*accessor, [&] { remote->setPlane(at, values); });
                  return;
              }
              // Each chunk narrows the ranges through the guard, so createAccessor rebuilds for
              // the chunk before its rows are lent.
              RangeGuard guard(inlineRange, xlineRange, rangesChanged);
              forEachRowChunk(guard, axis == qvl_INLINE, rows.rows(), rows.perRequest(),
                              [&](std::uint64_t u, std::uint64_t count) {
                                  createAccessor();
                                  remote = accessor->as<es::BinGridPlanarAccessor>();
                                  // Fills `values` with rows u to u + count - 1 of the plane.
                                  rows.lend(values, u, count);
                                  onAccessor(*accessor, [&] { remote->setPlane(at, values); });
                              });
          });
}

// ---- qvl_PostStack3dSubVolumeAccessor ----

qvl_PostStack3dSubVolumeAccessor::qvl_PostStack3dSubVolumeAccessor(const qvl_PostStack3d &volume)
    : qvl_PostStack3dBoundedAccessor(volume)
{
}
qvl_PostStack3dSubVolumeAccessor::qvl_PostStack3dSubVolumeAccessor(const qvl_PostStack3dSubVolumeAccessor &other) =
    default;
qvl_PostStack3dSubVolumeAccessor &
qvl_PostStack3dSubVolumeAccessor::operator=(const qvl_PostStack3dSubVolumeAccessor &other) = default;
qvl_PostStack3dSubVolumeAccessor::~qvl_PostStack3dSubVolumeAccessor() = default;

namespace {

// The three ranges of a sub-volume as the server takes them, Z in the
// bin-grid system's vertical unit.
struct BoxRanges {
    // u, v and w hold inlines, crosslines and Z, in the UVW order createAccessor requests.
    EpiTypes::BinGridAxisRange u, v, w;
};

// Inline and crossline ranges are built from the current start and end, so ranges a guard has
// narrowed give a smaller box.
BoxRanges boxRanges(const qvl_NumericRange &inlines, const qvl_NumericRange &crosslines,
                    const EpiTypes::BinGridAxisRange &z)
{
    return BoxRanges{binGridRange(EpiTypes::INLINE, inlines.start, inlines.end),
                     binGridRange(EpiTypes::CROSSLINE, crosslines.start, crosslines.end), z};
}

} // namespace

// Uses the same reuse rule as the plane accessor, but the server accessor spans the whole box of
// all three current ranges.
void qvl_PostStack3dSubVolumeAccessor::createAccessor() const
{
    if (!accessorOutdated && !rangesChanged && holdsUsableAccessor())
        return;
    retire(accessor);
    const es::ClipShiftScaleAttributes attributes = clipShiftScale(clipShiftScaleAttributes, dataType);
    // Z goes into the bin-grid vertical unit before the box is built.
    const BoxRanges box = boxRanges(inlineRange, xlineRange, binGridZRange(zRange, binGridVerticalUnit, unitsZ));
    accessor = accessorThrough<es::BinGridSubVolumeAccessorFactory>(
        dataset, subVolumeCreation, [&](es::BinGridSubVolumeAccessorFactory_ptr factory) {
            // Clip-shift-scale creation is used only when attributes were set; both forms request
            // UVW order.
            return clipShiftScaleSet
                       ? factory->createClipShiftScale(box.u, box.v, box.w, EpTypes::UVW, attributes, true)
                       : factory->createType(box.u, box.v, box.w, EpTypes::UVW, attributes.outputDataType, true);
        });
    accessorOutdated = false;
    rangesChanged = false;
}

qvl_cppUtil::DataArray3d qvl_PostStack3dSubVolumeAccessor::getSubVolume() const
{
    return run3d(
        QVL_SITE_WITH(PostStack3dSubVolumeAccessor, getSubVolume,
                      "getSubVolume from qvl_PostStack3dSubVolumeAccessor failed.", accessor3dClauses),
        accessor, [&] {
            const std::uint64_t limit = requestBytes();
            const unsigned int size = elementSize(dataType);
            // Counts a range cannot tell are refused here, never taken for
            // an empty box.
            const unsigned int numI = inlineRange.getCount(), numJ = xlineRange.getCount(), numK = zRange.getCount();
            // Total samples of the box; for example, 10 × 20 × 500 gives 100000.
            const std::uint64_t count = arrayCount(product(product(numI, numJ), numK));
            // Computed once, before chunking, so every chunk's box uses the full Z range.
            const EpiTypes::BinGridAxisRange z = binGridZRange(zRange, binGridVerticalUnit, unitsZ);
            createAccessor();
            es::BinGridSubVolumeAccessor_ptr remote = accessor->as<es::BinGridSubVolumeAccessor>();
            // Allocated before any request; every chunk writes into it at its own offset.
            qvl_cppUtil::DataArray3d result = qvl_bulk::newResult(numI, numJ, numK, dataType);
            auto *into = static_cast<unsigned char *>(result.rawStorage());
            // One request carrying the whole box's ranges when its bytes fit the limit.
            if (product(size, count) <= limit) {
                const BoxRanges box = boxRanges(inlineRange, xlineRange, z);
                Landing samples(into, dataType, count);
                onAccessor(*accessor,
                           [&] { qvl_seismic::getSubVolumeWithRanges(remote, box.u, box.v, box.w, samples); });
                // A box of no samples (a Z range without increment) is
                // empty, whatever came.
                if (count != 0)
                    samples.check();
                return result;
            }
            // Each chunk names its ranges in its request: the server-side
            // accessor made for the whole box stays the one to use.
            bool keptAccessor = false;
            RangeGuard guard(inlineRange, xlineRange, keptAccessor);
            // Each chunk gets a sample offset into the result and rows × columns samples; the
            // offset is multiplied by `size` to give bytes.
            forEachSubVolumeChunk(guard, numI, numJ, numK, size, limit,
                                  [&](std::uint64_t offset, std::uint64_t rows, std::uint64_t columns) {
                                      // Rebuilt per chunk from the ranges as the guard has
                                      // narrowed them, with the unchanged Z range.
                                      const BoxRanges box = boxRanges(inlineRange, xlineRange, z);
                                      Landing samples(into + offset * size, dataType, rows * columns);
                                      onAccessor(*accessor, [&] {
                                          qvl_seismic::getSubVolumeWithRanges(remote, box.u, box.v, box.w, samples);
                                      });
                                      samples.check();
                                  });
            return result;
        });
}

void qvl_PostStack3dSubVolumeAccessor::setSubVolume(const qvl_cppUtil::DataArray3d &box)
{
    run3d(QVL_SITE_WITH(PostStack3dSubVolumeAccessor, setSubVolume,
                        "setSubVolume in qvl_PostStack3dSubVolumeAccessor failed.", accessor3dClauses),
          accessor, [&] {
              // The size test uses the array's own data type, not the accessor's.
              const std::uint64_t limit = requestBytes();
              const DataType type = box.dataType();
              const unsigned int size = elementSize(type);
              // The box's extents come from the array, while the ranges sent come from the
              // accessor.
              const std::uint64_t numI = box.numAxis1(), numJ = box.numAxis2(), numK = box.numAxis3();
              const std::uint64_t count = product(product(numI, numJ), numK);
              qvl_cppUtil::DataArray3d samples(box);
              // The storage order is set before the bytes are taken, so sample offsets from the
              // chunker index `stored` in 123 order.
              samples.setDataStorageOrder(DATA_STORAGE_ORDER_3D_123, true);
              const unsigned char *stored = storedSamples(samples, count);
              const EpiTypes::BinGridAxisRange z = binGridZRange(zRange, binGridVerticalUnit, unitsZ);
              createAccessor();
              es::BinGridSubVolumeAccessor_ptr remote = accessor->as<es::BinGridSubVolumeAccessor>();
              EpTypes::DataSequence values;
              // The whole array is sent in one request with the accessor's full ranges when it
              // fits the limit.
              if (product(size, count) <= limit) {
                  const BoxRanges ranges = boxRanges(inlineRange, xlineRange, z);
                  lend(values, type, stored, count);
                  onAccessor(*accessor, [&] { remote->setSubVolumeWithRanges(ranges.u, ranges.v, ranges.w, values); });
                  return;
              }
              bool keptAccessor = false; // as in getSubVolume
              RangeGuard guard(inlineRange, xlineRange, keptAccessor);
              forEachSubVolumeChunk(guard, numI, numJ, numK, size, limit,
                                    [&](std::uint64_t offset, std::uint64_t rows, std::uint64_t columns) {
                                        // Each chunk sends the ranges narrowed for it together
                                        // with the matching slice of `stored`.
                                        const BoxRanges ranges = boxRanges(inlineRange, xlineRange, z);
                                        // The offset counts samples; multiplying by `size` gives
                                        // the byte position of the chunk's first sample.
                                        lend(values, type, stored + offset * size, rows * columns);
                                        onAccessor(*accessor, [&] {
                                            remote->setSubVolumeWithRanges(ranges.u, ranges.v, ranges.w, values);
                                        });
                                    });
          });
}
