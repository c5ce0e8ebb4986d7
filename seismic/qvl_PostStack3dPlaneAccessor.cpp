#include <qvl/qvl_PostStack3dPlaneAccessor.h>

#include "foundation/ResultBuffer.h"
#include "seismic/Seismic3dAccess.h"
#include "seismic/SeismicTransfer.h"

#include <qvl/qvl_Exception.h>

#include <EpiSeismic.hh>

namespace es = EpiSeismic;
using namespace qvl_seismic;

namespace {

const Creation planeCreation{"createAccessor from qvl_PostStack3dPlaneAccessor failed.",
                             "PostStack3dPlaneAccessor::createAccessor method. ",
                             "Failed to obtain BinGridPlanarAcessorFactory Object.",
                             "Failed to create BinGridPlanarAccessor.",
                             true,
                             &kPS3dPlaneAccessor};

const Creation subVolumeCreation{"createAccessor from qvl_PostStack3dSubVolumeAccessor failed.",
                                 "PostStack3dSubVolumeAccessor::createAccessor method. ",
                                 "Failed to obtain BinGridSubVolumeAcessorFactory Object.",
                                 "Failed to create BinGridSubVolumeAccessor.",
                                 true,
                                 &kPS3dSubVolumeAccessor};

// getPlane words its catches of the library's exceptions with the caught
// message after the location (`prefix`), chained.
struct MessageAfter {
    const char *prefix;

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
    axis = along;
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
    if (!accessorOutdated && !rangesChanged && holdsUsableAccessor())
        return;
    destroyAccessor();
    const DataType type = dataType;
    const es::ClipShiftScaleAttributes attributes = clipShiftScale(clipShiftScaleAttributes, type);
    const EpiTypes::BinGridAxisRange inlines = binGridRange(EpiTypes::INLINE, inlineRange.start, inlineRange.end);
    const EpiTypes::BinGridAxisRange crosslines = binGridRange(EpiTypes::CROSSLINE, xlineRange.start, xlineRange.end);
    EpiTypes::BinGridAxisRange u = inlines, v = crosslines;
    EpiTypes::BinGridAxis across = EpiTypes::SAMPLES;
    if (axis != qvl_SAMPLES) {
        const EpiTypes::BinGridAxisRange z = binGridZRange(zRange, binGridVerticalUnit, unitsZ);
        u = axis == qvl_INLINE ? crosslines : inlines;
        v = z;
        across = axis == qvl_INLINE ? EpiTypes::INLINE : EpiTypes::CROSSLINE;
    }
    accessor = accessorThrough<es::BinGridPlanarAccessorFactory>(
        dataset, planeCreation, [&](es::BinGridPlanarAccessorFactory_ptr factory) {
            return clipShiftScaleSet ? factory->createClipShiftScale(u, v, across, EpTypes::UV, attributes, true)
                                     : factory->createType(u, v, across, EpTypes::UV, attributes.outputDataType, true);
        });
    accessorOutdated = false;
    rangesChanged = false;
}

qvl_cppUtil::DataArray2d qvl_PostStack3dPlaneAccessor::getPlane(float position) const
{
    const char *const failure = "getPlane from qvl_PostStack3dPlaneAccessor failed.";
    return run3d(
        QVL_SITE_WITH(PostStack3dPlaneAccessor, getPlane, failure, accessor3dClauses),
        [&] {
            const std::uint64_t limit = requestBytes();
            const unsigned int size = elementSize(dataType);
            const double at = axis == qvl_SAMPLES ? binGridVerticalUnit.transform(position, unitsZ) : position;
            createAccessor();
            es::BinGridPlanarAccessor_ptr remote = accessor->as<es::BinGridPlanarAccessor>();
            EpTypes::Grid2dAccessOrder order = EpTypes::UV;
            CORBA::ULong numU = 0, numV = 0;
            onAccessor(*accessor, [&] {
                order = remote->order();
                numU = remote->numU();
                numV = remote->numV();
            });
            if (order != EpTypes::UV && order != EpTypes::VU)
                throw qvl_SystemException(failure, "Invalid access order ");
            const std::uint64_t count = arrayCount(product(numU, numV));
            Reply reply;
            if (product(size, count) <= limit) {
                onAccessor(*accessor, [&] { remote->getPlane(at, reply.slot()); });
                checkReply(reply.sequence(), dataType, count);
                if (order == EpTypes::UV)
                    return qvl_cppUtil::DataArray2d(numU, numV, DATA_STORAGE_ORDER_2D_12, reply.release());
                // Rows and columns swapped: rearranged where they lie.
                qvl_cppUtil::DataArray2d plane(numU, numV, DATA_STORAGE_ORDER_2D_21, reply.release());
                plane.setDataStorageOrder(DATA_STORAGE_ORDER_2D_12, true);
                return plane;
            }
            qvl_cppUtil::DataArray2d result = qvl_bulk::newResult(numU, numV, dataType);
            ChunkView view(result, dataType);
            RangeGuard guard(inlineRange, xlineRange, rangesChanged);
            forEachRowChunk(guard, axis == qvl_INLINE, numU, rowsPerRequest(limit, product(size, numV)),
                            [&](std::uint64_t u, std::uint64_t rows) {
                                createAccessor();
                                remote = accessor->as<es::BinGridPlanarAccessor>();
                                onAccessor(*accessor, [&] { remote->getPlane(at, reply.slot()); });
                                view.at(u * numV, rows, numV);
                                if (order == EpTypes::UV)
                                    view.take(reply.sequence());
                                else
                                    view.takeTransposed(reply.sequence());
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
          [&] {
              // Row after row, sized by the array's own type.
              const RowsToSend rows(plane, requestBytes());
              const double at = axis == qvl_SAMPLES ? binGridVerticalUnit.transform(position, unitsZ) : position;
              createAccessor();
              es::BinGridPlanarAccessor_ptr remote = accessor->as<es::BinGridPlanarAccessor>();
              EpTypes::DataSequence values;
              if (rows.rows() <= rows.perRequest()) {
                  rows.lend(values, 0, rows.rows());
                  onAccessor(*accessor, [&] { remote->setPlane(at, values); });
                  return;
              }
              RangeGuard guard(inlineRange, xlineRange, rangesChanged);
              forEachRowChunk(guard, axis == qvl_INLINE, rows.rows(), rows.perRequest(),
                              [&](std::uint64_t u, std::uint64_t count) {
                                  createAccessor();
                                  remote = accessor->as<es::BinGridPlanarAccessor>();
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
    EpiTypes::BinGridAxisRange u, v, w;
};

BoxRanges boxRanges(const qvl_NumericRange &inlines, const qvl_NumericRange &crosslines,
                    const EpiTypes::BinGridAxisRange &z)
{
    return BoxRanges{binGridRange(EpiTypes::INLINE, inlines.start, inlines.end),
                     binGridRange(EpiTypes::CROSSLINE, crosslines.start, crosslines.end), z};
}

} // namespace

void qvl_PostStack3dSubVolumeAccessor::createAccessor() const
{
    if (!accessorOutdated && !rangesChanged && holdsUsableAccessor())
        return;
    destroyAccessor();
    const es::ClipShiftScaleAttributes attributes = clipShiftScale(clipShiftScaleAttributes, dataType);
    const BoxRanges box = boxRanges(inlineRange, xlineRange, binGridZRange(zRange, binGridVerticalUnit, unitsZ));
    accessor = accessorThrough<es::BinGridSubVolumeAccessorFactory>(
        dataset, subVolumeCreation, [&](es::BinGridSubVolumeAccessorFactory_ptr factory) {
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
        [&] {
            const std::uint64_t limit = requestBytes();
            const unsigned int size = elementSize(dataType);
            const unsigned int numI = inlineRange.getCount(), numJ = xlineRange.getCount(), numK = zRange.getCount();
            const std::uint64_t count = arrayCount(product(product(numI, numJ), numK));
            const EpiTypes::BinGridAxisRange z = binGridZRange(zRange, binGridVerticalUnit, unitsZ);
            createAccessor();
            es::BinGridSubVolumeAccessor_ptr remote = accessor->as<es::BinGridSubVolumeAccessor>();
            Reply reply;
            if (product(size, count) <= limit) {
                const BoxRanges box = boxRanges(inlineRange, xlineRange, z);
                onAccessor(*accessor, [&] { remote->getSubVolumeWithRanges(box.u, box.v, box.w, reply.slot()); });
                // A box of no samples is empty, whatever came.
                if (count == 0)
                    return qvl_cppUtil::DataArray3d(numI, numJ, numK, dataType);
                checkReply(reply.sequence(), dataType, count);
                return qvl_cppUtil::DataArray3d(numI, numJ, numK, DATA_STORAGE_ORDER_3D_123, reply.release());
            }
            qvl_cppUtil::DataArray3d result = qvl_bulk::newResult(numI, numJ, numK, dataType);
            ChunkView view(result, dataType);
            // Each chunk names its ranges in its request: the server-side
            // accessor made for the whole box stays the one to use.
            bool keptAccessor = false;
            RangeGuard guard(inlineRange, xlineRange, keptAccessor);
            forEachSubVolumeChunk(
                guard, numI, numJ, numK, size, limit,
                [&](std::uint64_t offset, std::uint64_t rows, std::uint64_t columns) {
                    const BoxRanges box = boxRanges(inlineRange, xlineRange, z);
                    onAccessor(*accessor, [&] { remote->getSubVolumeWithRanges(box.u, box.v, box.w, reply.slot()); });
                    view.at(offset, rows, columns);
                    view.take(reply.sequence());
                });
            return result;
        });
}

void qvl_PostStack3dSubVolumeAccessor::setSubVolume(const qvl_cppUtil::DataArray3d &box)
{
    run3d(QVL_SITE_WITH(PostStack3dSubVolumeAccessor, setSubVolume,
                        "setSubVolume in qvl_PostStack3dSubVolumeAccessor failed.", accessor3dClauses),
          [&] {
              const std::uint64_t limit = requestBytes();
              const DataType type = box.dataType();
              const unsigned int size = elementSize(type);
              const std::uint64_t numI = box.numAxis1(), numJ = box.numAxis2(), numK = box.numAxis3();
              const std::uint64_t count = product(product(numI, numJ), numK);
              qvl_cppUtil::DataArray3d samples(box);
              samples.setDataStorageOrder(DATA_STORAGE_ORDER_3D_123, true);
              const unsigned char *stored = storedSamples(samples, count);
              const EpiTypes::BinGridAxisRange z = binGridZRange(zRange, binGridVerticalUnit, unitsZ);
              createAccessor();
              es::BinGridSubVolumeAccessor_ptr remote = accessor->as<es::BinGridSubVolumeAccessor>();
              EpTypes::DataSequence values;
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
                                        const BoxRanges ranges = boxRanges(inlineRange, xlineRange, z);
                                        lend(values, type, stored + offset * size, rows * columns);
                                        onAccessor(*accessor, [&] {
                                            remote->setSubVolumeWithRanges(ranges.u, ranges.v, ranges.w, values);
                                        });
                                    });
          });
}
