/*
 * Reads and writes sets of seismic lines and sets of single samples of a post-stack 3D volume
 * through line-set and point-set server accessors. A trace-set accessor is fixed at construction
 * to an axis the lines run along. createAccessor uses that axis's range as the line length and
 * makes the other axes positional, and linePositions converts a position's y into the bin-grid
 * vertical unit when it is a Z value. getTraces and setTraces split the positions into runs of as
 * many lines as fit requestBytes(). The point-set accessor has no ranges: it rebuilds only on
 * accessorOutdated and moves all points in one request, accepting replies of another type.
 */
#include <qvl/qvl_PostStack3dTraceSetAccessor.h>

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

// Texts handed to accessorThrough in the trace-set accessor's createAccessor.
const Creation traceSetCreation{"createAccessor from qvl_PostStack3dTraceSetAccessor failed.",
                                "PostStack3dTraceSetAccessor::createAccessor method. ",
                                "Failed to obtain BinGridLineSetAcessorFactory Object.",
                                "Failed to create BinGridLineSetAccessor.",
                                true,
                                &kPS3dTraceSetAccessor};

// Texts handed to accessorThrough in the point-set accessor's createAccessor.
const Creation pointSetCreation{
    "createAccessor from qvl_PostStack3dPointSetAccessor failed.",
    "PostStack3dPointSetAccessor::createAccessor method. ",
    "Failed to obtain PointSetAcessorFactory Object in the PostStack3dPointSetAccessor::createAccessor method. ",
    "Failed to create PointSetAccessor Object in the PostStack3dPointSetAccessor::getPoints method. ",
    false,
    &kPS3dPointSetAccessor};

// The positions `first` on, `count` of them, as the line-set accessor takes
// them: for lines along the inline or crossline axis y is a Z value.
EpiTypes::BinGrid2dPointSeq linePositions(const qvl_Array<qvl_Point2d> &positions, std::uint64_t first,
                                          std::uint64_t count, bool yIsZ, const ZConversion &toBinGrid)
{
    // The first line reserves count elements and the second sets the length, so the loop writes
    // every element.
    EpiTypes::BinGrid2dPointSeq result(static_cast<CORBA::ULong>(count));
    result.length(static_cast<CORBA::ULong>(count));
    for (CORBA::ULong i = 0; i < result.length(); ++i) {
        // For first = 200 and count = 3 the entries come from positions 200, 201 and 202.
        const qvl_Point2d &position = positions[static_cast<unsigned int>(first + i)];
        result[i].x = position.x;
        // With yIsZ false the conversion is never applied, which is why callers can pass a default
        // ZConversion then.
        result[i].y = yIsZ ? toBinGrid(position.y) : position.y;
    }
    return result;
}

EpiTypes::BinGrid3dPointSeq pointPositions(const qvl_Array<qvl_CoordPoint> &points, const ZConversion &toBinGrid)
{
    // x and y pass unchanged; only z goes into the bin-grid vertical unit.
    EpiTypes::BinGrid3dPointSeq result(points.size());
    result.length(points.size());
    for (CORBA::ULong i = 0; i < result.length(); ++i) {
        const qvl_CoordPoint &point = points[i];
        result[i].x = point.x;
        result[i].y = point.y;
        result[i].z = toBinGrid(point.z);
    }
    return result;
}

} // namespace

// ---- qvl_PostStack3dTraceSetAccessor ----

qvl_PostStack3dTraceSetAccessor::qvl_PostStack3dTraceSetAccessor(const qvl_PostStack3d &volume, qvl_BinGridAxis along)
    : qvl_PostStack3dBoundedAccessor(withAxis(volume, along))
{
    // Each of the three set calls receives true only for the axis the lines run along.
    axis = along;
    setInlineRange(along == qvl_INLINE);
    setXlineRange(along == qvl_CROSSLINE);
    setZRange(along == qvl_SAMPLES);
}
qvl_PostStack3dTraceSetAccessor::qvl_PostStack3dTraceSetAccessor(const qvl_PostStack3dTraceSetAccessor &other) =
    default;
qvl_PostStack3dTraceSetAccessor &
qvl_PostStack3dTraceSetAccessor::operator=(const qvl_PostStack3dTraceSetAccessor &other) = default;
qvl_PostStack3dTraceSetAccessor::~qvl_PostStack3dTraceSetAccessor() = default;

void qvl_PostStack3dTraceSetAccessor::createAccessor() const
{
    if (!accessorOutdated && !rangesChanged && holdsUsableAccessor())
        return;
    retire(accessor);
    const es::ClipShiftScaleAttributes attributes = clipShiftScale(clipShiftScaleAttributes, dataType);
    // The line runs along `along`, and v and w name the axes that locate each line. SAMPLES lines
    // are placed by inline and crossline. Inline or crossline lines are placed by Z (v = SAMPLES)
    // and the other lateral axis, which matches linePositions treating y as Z.
    EpiTypes::BinGridAxisRange along;
    EpiTypes::BinGridAxis v = EpiTypes::SAMPLES, w = EpiTypes::SAMPLES;
    if (axis == qvl_SAMPLES) {
        along = binGridZRange(zRange, binGridVerticalUnit, unitsZ);
        v = EpiTypes::INLINE;
        w = EpiTypes::CROSSLINE;
    } else if (axis == qvl_CROSSLINE) {
        along = binGridRange(EpiTypes::CROSSLINE, xlineRange.start, xlineRange.end);
        w = EpiTypes::INLINE;
    } else {
        along = binGridRange(EpiTypes::INLINE, inlineRange.start, inlineRange.end);
        w = EpiTypes::CROSSLINE;
    }
    accessor = accessorThrough<es::BinGridLineSetAccessorFactory>(
        dataset, traceSetCreation, [&](es::BinGridLineSetAccessorFactory_ptr factory) {
            // The last argument is the same in both branches; only the clip-shift-scale choice
            // differs.
            return clipShiftScaleSet ? factory->createClipShiftScale(along, v, w, attributes, true)
                                     : factory->createType(along, v, w, attributes.outputDataType, true);
        });
    accessorOutdated = false;
    rangesChanged = false;
}

qvl_cppUtil::DataArray2d qvl_PostStack3dTraceSetAccessor::getTraces(const qvl_Array<qvl_Point2d> &positions) const
{
    const char *const failure = "getTraces from qvl_PostStack3dTraceSetAccessor failed.";
    return run3d(QVL_SITE_WITH(PostStack3dTraceSetAccessor, getTraces, failure, accessor3dClauses), accessor, [&] {
        // An empty position list is refused here, whereas setTraces treats it as nothing to do.
        if (positions.size() == 0)
            throw qvl_UserException(
                failure, "Input point array is empty in the PostStack3dTraceSetAccessor::getTraces method. ");
        const std::uint64_t limit = requestBytes();
        const unsigned int size = elementSize(dataType);
        // A trace is as long as the Z range, a line along the inline or
        // crossline axis as that axis's range.
        std::uint64_t samples = 0;
        if (axis == qvl_SAMPLES) {
            // nonNil throws with the given text when the dataset does not narrow to a
            // SeismicDataset.
            es::SeismicDataset_var volume =
                qvl_failure::nonNil(narrowed<es::SeismicDataset>(dataset), "The dataset is no seismic dataset. ");
            samples = zWindowOf(volume.in(), unitsZ, datasetUnitsZ, zRange).samples(zRange);
        } else {
            // For a lateral axis the line length is the count of that axis's own range.
            samples = static_cast<std::uint64_t>((axis == qvl_INLINE ? inlineRange : xlineRange).getCount());
        }
        const std::uint64_t lines = positions.size();
        // Lines per request follow from the bytes of one line, product(size, samples).
        const std::uint64_t perChunk = rowsPerRequest(limit, product(size, samples));
        arrayCount(product(lines, samples));
        // One row per position, each `samples` long.
        qvl_cppUtil::DataArray2d result = qvl_bulk::newResult(arrayCount(lines), arrayCount(samples), dataType);
        auto *into = static_cast<unsigned char *>(result.rawStorage());
        const std::uint64_t lineBytes = product(size, samples);
        // Positions are converted from the accessor's Z unit only when their y is Z, meaning for
        // lines that do not run along SAMPLES.
        const ZConversion toBinGrid = axis == qvl_SAMPLES ? ZConversion() : ZConversion(binGridVerticalUnit, unitsZ);
        createAccessor();
        es::BinGridLineSetAccessor_ptr remote = accessor->as<es::BinGridLineSetAccessor>();
        // Each run covers positions t to t + count - 1, and the same server accessor serves every
        // run.
        forEachRun(lines, perChunk, [&](std::uint64_t t, std::uint64_t count) {
            const EpiTypes::BinGrid2dPointSeq asked =
                linePositions(positions, t, count, axis != qvl_SAMPLES, toBinGrid);
            // For example, 4-byte samples and 1000-sample lines give 4000-byte lines, so the run
            // at t = 262 lands 1048000 bytes into the result.
            LinesLanding received(into + t * lineBytes, dataType, count, samples);
            onAccessor(*accessor, [&] { qvl_seismic::getLineSet(remote, asked, received); });
            // Each run's reply is checked before the next run starts.
            received.check();
        });
        return result;
    });
}

void qvl_PostStack3dTraceSetAccessor::setTraces(const qvl_Array<qvl_Point2d> &positions,
                                                const qvl_cppUtil::DataArray2d &traces)
{
    const char *const failure = "setTraces in qvl_PostStack3dTraceSetAccessor failed.";
    run3d(QVL_SITE_WITH(PostStack3dTraceSetAccessor, setTraces, failure, accessor3dClauses), accessor, [&] {
        // Every position needs exactly one row of the traces array.
        if (positions.size() != traces.numAxis1())
            throw qvl_UserException(failure, ("Input points array has size " + std::to_string(positions.size()) +
                                              " points, but the data array has data for " +
                                              std::to_string(traces.numAxis1()) + " points.")
                                                 .c_str());
        if (positions.size() == 0)
            return;
        // Rows per request follow from the traces array's own type and the current request size.
        const RowsToSend rows(traces, requestBytes());
        const ZConversion toBinGrid = axis == qvl_SAMPLES ? ZConversion() : ZConversion(binGridVerticalUnit, unitsZ);
        createAccessor();
        es::BinGridLineSetAccessor_ptr remote = accessor->as<es::BinGridLineSetAccessor>();
        forEachRun(rows.rows(), rows.perRequest(), [&](std::uint64_t t, std::uint64_t count) {
            const EpiTypes::BinGrid2dPointSeq asked =
                linePositions(positions, t, count, axis != qvl_SAMPLES, toBinGrid);
            EpTypes::DataSequenceSeq chunk;
            // Rows t to t + count - 1 are lent, one data sequence per line.
            rows.lendEach(chunk, t, count);
            onAccessor(*accessor, [&] { remote->setLineSet(asked, chunk); });
        });
    });
}

// ---- qvl_PostStack3dPointSetAccessor ----

qvl_PostStack3dPointSetAccessor::qvl_PostStack3dPointSetAccessor(const qvl_PostStack3d &volume)
    : qvl_PostStack3dAccessor(volume)
{
}
qvl_PostStack3dPointSetAccessor::qvl_PostStack3dPointSetAccessor(const qvl_PostStack3dPointSetAccessor &other) =
    default;
qvl_PostStack3dPointSetAccessor &
qvl_PostStack3dPointSetAccessor::operator=(const qvl_PostStack3dPointSetAccessor &other) = default;
qvl_PostStack3dPointSetAccessor::~qvl_PostStack3dPointSetAccessor() = default;

void qvl_PostStack3dPointSetAccessor::createAccessor() const
{
    // No range flag is checked here, because this accessor is built from the type and
    // clip-shift-scale settings alone.
    if (!accessorOutdated && holdsUsableAccessor())
        return;
    retire(accessor);
    const es::ClipShiftScaleAttributes attributes = clipShiftScale(clipShiftScaleAttributes, dataType);
    accessor = accessorThrough<es::BinGridPointSetAccessorFactory>(
        dataset, pointSetCreation, [&](es::BinGridPointSetAccessorFactory_ptr factory) {
            return clipShiftScaleSet ? factory->createClipShiftScale(attributes, true)
                                     : factory->createType(attributes.outputDataType, true);
        });
    accessorOutdated = false;
}

qvl_cppUtil::DataArray1d qvl_PostStack3dPointSetAccessor::getPoints(const qvl_Array<qvl_CoordPoint> &points) const
{
    const char *const failure = "getPoints from qvl_PostStack3dPointSetAccessor failed.";
    return run3d(QVL_SITE_WITH(PostStack3dPointSetAccessor, getPoints, failure, accessor3dClauses), accessor, [&] {
        if (points.size() == 0)
            throw qvl_UserException(
                failure, "Input point array is empty in the PostStack3dPointSetAccessor::getPoints method. ");
        // x and y go as given; z is converted from the accessor's Z unit into the bin-grid
        // vertical unit.
        const EpiTypes::BinGrid3dPointSeq asked = pointPositions(points, ZConversion(binGridVerticalUnit, unitsZ));
        createAccessor();
        es::BinGridPointSetAccessor_ptr remote = accessor->as<es::BinGridPointSetAccessor>();
        // One sample a point, of the accessor's type, lands in place; the
        // server may answer another type, as long as it sends one a point.
        qvl_cppUtil::DataArray1d result = newSamples(points.size(), dataType);
        Landing received(result.rawStorage(), dataType, points.size());
        onAccessor(*accessor, [&] { qvl_seismic::getPointSet(remote, asked, received); });
        // When the reply matched the accessor's type it is already in `result`.
        if (received.placed())
            return result;
        // A reply of any type is accepted, but it must hold exactly one sample per point.
        checkReply(received.asItCame(), anyType, points.size());
        return samplesAsTheyCame(received.asItCame());
    });
}

void qvl_PostStack3dPointSetAccessor::setPoints(const qvl_Array<qvl_CoordPoint> &points,
                                                const qvl_cppUtil::DataArray1d &samples)
{
    const char *const failure = "setPoints from qvl_PostStack3dPointSetAccessor failed.";
    run3d(QVL_SITE_WITH(PostStack3dPointSetAccessor, setPoints, failure, accessor3dClauses), accessor, [&] {
        if (points.size() == 0)
            throw qvl_UserException(
                failure, "Input point array is empty in the PostStack3dPointSetAccessor::setPoints method. ");
        const EpiTypes::BinGrid3dPointSeq asked = pointPositions(points, ZConversion(binGridVerticalUnit, unitsZ));
        EpTypes::DataSequence values;
        // The values are lent in the samples array's own data type, not the accessor's.
        lend(values, samples.dataType(), storedSamples(samples, samples.size()), samples.size());
        createAccessor();
        es::BinGridPointSetAccessor_ptr remote = accessor->as<es::BinGridPointSetAccessor>();
        onAccessor(*accessor, [&] { remote->setPointSet(asked, values); });
    });
}
