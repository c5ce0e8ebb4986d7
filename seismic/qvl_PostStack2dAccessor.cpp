/*
 * Reads and writes the samples of a 2-D post-stack dataset through an accessor object on the
 * server: whole trace ranges, listed trace positions, and single (trace, Z) points. createAccessor
 * builds that accessor lazily and rebuilds it when accessorOutdated is set or the held one is
 * unusable. Each transfer calls it after its own checks and before its server calls. Every
 * transfer runs its body through reasonAsMessage or reasonAfterLocation, which differ only in how
 * refused arguments and unknown accessor types are reported. Trace transfers are split by
 * forEachRun into runs of rows under requestBytes(), each landing at its row offset, and use the Z
 * window made from zRange and the Z units.
 */
#include <qvl/qvl_PostStack2dAccessor.h>

#include "foundation/ResultBuffer.h"
#include "seismic/SampleReplies.h"
#include "seismic/SeismicAccess.h"
#include "seismic/SeismicTransfer.h"
#include "seismic/qvl_Accessor.h"

#include "core/wire/DataArrayUtils.h"
#include "core/wire/qvl_EnumConverter.h"
#include "foundation/Failure.h"

#include <EpiSeismic.hh>

#include <cmath>
#include <cstring>

namespace es = EpiSeismic;
using qvl_seismic::narrowed;
using qvl_seismic::onAccessor;
using qvl_seismic::retire;

namespace {

// A refused argument as most transfers report it: the server's reason as
// message, "Caught an EpTypes::BadArgumentsException exception in the" run
// into the location.
auto badArgumentsAsReason()
{
    return QVL_RAISE(
        EpTypes::BadArgumentsException, User, qvl_failure::reasonText,
        qvl_failure::prefixed("Caught an EpTypes::BadArgumentsException exception in the", qvl_failure::NoDetail()));
}

// The catches of the transfers whose refusals carry the server's reason as
// message; `run` runs the transfer's body through them.
template <class Body>
auto reasonAsMessage(const qvl_failure::Site &site, const std::unique_ptr<qvl_Accessor> &held, Body body)
    -> decltype(body())
{
    // The catches follow the body in this order: store failures, then a refused argument with the
    // server's reason, then an unknown accessor type as a system failure without detail. The
    // result type is the body's.
    return qvl_failure::run(site, qvl_seismic::watched(held, body), QVL_STORE_FAILURE, badArgumentsAsReason(),
                            QVL_AS_SYSTEM_WITH(es::UnknownAccessorTypeException, qvl_failure::NoDetail()));
}

// The catches of setTraces and setPoints: the reasons follow the location.
template <class Body>
auto reasonAfterLocation(const qvl_failure::Site &site, const std::unique_ptr<qvl_Accessor> &held, Body body)
    -> decltype(body())
{
    // The body and store catch are the same as in reasonAsMessage, but the refused argument and
    // the unknown accessor type go through the plain QVL_AS_USER and QVL_AS_SYSTEM forms.
    return qvl_failure::run(site, qvl_seismic::watched(held, body), QVL_STORE_FAILURE,
                            QVL_AS_USER(EpTypes::BadArgumentsException),
                            QVL_AS_SYSTEM(es::UnknownAccessorTypeException));
}

es::SeismicDataset_ptr datasetOf(const qvl_SeismicDataset &dataset)
{
    return qvl_failure::nonNil(narrowed<es::SeismicDataset>(dataset), "The dataset is no seismic dataset. ");
}

// A point's trace position: x truncated toward zero, which must be a trace
// position (0 to 4294967295).
CORBA::ULong tracePosition(double x)
{
    // The negated test also refuses NaN, which fails both comparisons. Examples: −0.5 truncates to
    // trace 0 and passes, −1.0 is refused, 4294967295.9 gives 4294967295, and 4294967296.0 is
    // refused.
    if (!(x > -1.0 && x < 4294967296.0))
        throw qvl_UserException("A point's trace position is no number or lies outside 0 to 4294967295. ");
    return static_cast<CORBA::ULong>(std::trunc(x));
}

// The positions `first` to `first` + `count` − 1 as the server takes them.
DosTypes::ULongSeq positionsFrom(const qvl_Array<unsigned int> &positions, std::uint64_t first, std::uint64_t count)
{
    // Example: first 4 and count 3 give positions[4], positions[5] and positions[6].
    return qvl_seismic::unsignedLongs(count,
                                      [&](CORBA::ULong i) { return positions[static_cast<unsigned int>(first + i)]; });
}

// The trace positions and Z values of points, in their order.
void pointSequences(const qvl_Array<qvl_Point2d> &points, DosTypes::ULongSeq &traces, DosTypes::FloatSeq &zs)
{
    // Both sequences take the points' count first, so point i fills index i of each.
    traces.length(points.size());
    zs.length(points.size());
    for (unsigned int i = 0; i < points.size(); ++i) {
        const qvl_Point2d &point = points[i];
        traces[i] = tracePosition(point.x);
        // y is the Z value, narrowed from double to CORBA::Float.
        zs[i] = static_cast<CORBA::Float>(point.y);
    }
}

// A whole trace-range read answered in a shape or type of the server's own:
// `traces` rows of `count` samples, as many as the reply must hold, of its
// type.
qvl_cppUtil::DataArray2d asItCame(const EpTypes::DataSequence &reply, unsigned int traces, CORBA::ULong count)
{
    using namespace qvl_seismic;
    // checkReply with anyType accepts the reply's own element type and checks it against traces
    // times count; for example, 3 traces of count 250 need 750 elements.
    checkReply(reply, anyType, product(traces, count));
    // The result's type is the reply's discriminator, not the accessor's dataType.
    qvl_cppUtil::DataArray2d result = qvl_bulk::newResult(traces, count, static_cast<DataType>(reply._d()));
    copyElements(result.rawStorage(), reply, product(traces, count));
    return result;
}

} // namespace

// ---- qvl_PostStack2dAccessor ----

qvl_PostStack2dAccessor::qvl_PostStack2dAccessor(const qvl_PostStack2d &line) : qvl_PostStackAccessor(line) {}
qvl_PostStack2dAccessor::qvl_PostStack2dAccessor(const qvl_PostStack2dAccessor &other) = default;
qvl_PostStack2dAccessor &qvl_PostStack2dAccessor::operator=(const qvl_PostStack2dAccessor &other) = default;
qvl_PostStack2dAccessor::~qvl_PostStack2dAccessor() = default;

qvl_PostStack2d qvl_PostStack2dAccessor::postStack2d() const
{
    return qvl_PostStack2d::narrow(dataset, true);
}

void qvl_PostStack2dAccessor::createAccessor() const
{
    // An accessor is kept across transfers until accessorOutdated is set or the held one is no
    // longer usable.
    if (!accessorOutdated && holdsUsableAccessor())
        return;
    // The old accessor is retired before a new one replaces it in accessor.
    retire(accessor);
    const char *const failure = "createAccessor from qvl_PostStack2dAccessor failed.";
    // The server builds the accessor for dataType, converted to the IDL enum.
    const EpTypes::DataType type = qvl_EnumConverter::makeEpDataType(dataType);
    es::PostStack2d_var line = narrowed<es::PostStack2d>(dataset);
    if (CORBA::is_nil(line.in()))
        throw qvl_SystemException(failure, "Failed to obtain PostStack2d Object in the "
                                           "PostStack2dTraceSetAccessor::getTraceRange method. ");
    es::PostStack2dAccessorFactory_var factory = line->get2dAccessorFactory();
    if (CORBA::is_nil(factory.in()))
        throw qvl_SystemException(failure, "Failed to obtain PostStack2dAccessorFactory Object.");
    es::PostStack2dAccessor_var made = factory->createType(type);
    accessor = std::make_unique<qvl_Accessor>(made.in(), qvl_seismic::kPS2dAccessor);
    // Cleared last, once the new accessor is held.
    accessorOutdated = false;
}

// ---- qvl_PostStack2dTraceSetAccessor ----

qvl_PostStack2dTraceSetAccessor::qvl_PostStack2dTraceSetAccessor(const qvl_PostStack2d &line)
    : qvl_PostStack2dAccessor(line)
{
}
qvl_PostStack2dTraceSetAccessor::qvl_PostStack2dTraceSetAccessor(const qvl_PostStack2dTraceSetAccessor &other) =
    default;
qvl_PostStack2dTraceSetAccessor &
qvl_PostStack2dTraceSetAccessor::operator=(const qvl_PostStack2dTraceSetAccessor &other) = default;
qvl_PostStack2dTraceSetAccessor::~qvl_PostStack2dTraceSetAccessor() = default;

void qvl_PostStack2dTraceSetAccessor::setZRange(float minZ, float maxZ)
{
    // Equal ends are allowed. The range is only stored here; each transfer later turns it into a Z
    // window against the dataset and unitsZ.
    if (minZ > maxZ)
        throw qvl_UserException("minZ can not be greater than maxZ");
    zRange.start = minZ;
    zRange.end = maxZ;
}

// Reads traces first to last inclusive, running downward when last < first; first 10 and last 7
// read 10, 9, 8 and 7 into rows 0 to 3. One request is made when the whole read fits under
// requestBytes(). Otherwise runs of rows that fit are read straight into their place in the
// result.
qvl_cppUtil::DataArray2d qvl_PostStack2dTraceSetAccessor::getTraceRange(unsigned int first, unsigned int last) const
{
    using namespace qvl_seismic;
    return reasonAsMessage(
        QVL_SITE(PostStack2dTraceSetAccessor, getTraceRange,
                 "getTraceRange from qvl_PostStack2dTraceSetAccessor failed."),
        accessor, [&] {
            const std::uint64_t limit = requestBytes();
            const unsigned int size = elementSize(dataType);
            const bool down = last < first;
            // The +1 is done in 64 bits, so first 0 and last 4294967295 count 4294967296 traces
            // instead of wrapping to 0 before arrayCount sees them.
            const std::uint64_t traces = arrayCount((down ? first - last : last - first) + std::uint64_t{1});
            es::SeismicDataset_var line = datasetOf(dataset);
            const ZWindow window = zWindowOf(line.in(), unitsZ, datasetUnitsZ, zRange);
            std::uint64_t samples = window.samples(zRange);
            // The result is dropped: the call is made so that traces times samples passes
            // arrayCount before anything is allocated or requested.
            arrayCount(product(traces, samples));
            // The accessor is built only after the sizes pass, so a bad range or Z window fails
            // without touching it.
            createAccessor();
            es::PostStack2dAccessor_ptr remote = accessor->as<es::PostStack2dAccessor>();
            qvl_cppUtil::DataArray2d result = qvl_bulk::newResult(arrayCount(traces), arrayCount(samples), dataType);
            auto *into = static_cast<unsigned char *>(result.rawStorage());
            // Example: 4-byte samples, 500 to a trace, over 100 traces make 200000 bytes, which go
            // in one request when that is under the limit.
            if (product(product(size, samples), traces) < limit) {
                Landing received(into, dataType, product(traces, samples));
                CORBA::ULong count = 0;
                onAccessor(*accessor,
                           [&] { qvl_seismic::getTraceRange(remote, first, last, window.range, received, count); });
                // When the reply landed in place with the expected count per trace, result already
                // holds every sample.
                if (received.placed() && count == samples)
                    return result;
                // The server's count of samples per trace shapes the result,
                // and its samples may be of another type, as long as they
                // are as many as the traces times that count.
                if (received.placed())
                    refuseReply(dataType, product(traces, samples), anyType, product(traces, count));
                return asItCame(received.asItCame(), arrayCount(traces), count);
            }
            forEachRun(
                traces, rowsPerRequest(limit, product(size, samples)), [&](std::uint64_t done, std::uint64_t rows) {
                    // Example, running downward from first 10: done 2 and rows 2 give from 8 and
                    // to 7.
                    const auto from = static_cast<CORBA::ULong>(down ? first - done : first + done);
                    const auto to = static_cast<CORBA::ULong>(down ? from - (rows - 1) : from + (rows - 1));
                    // Each run lands at byte done × samples × size of the result, which is its
                    // rows' place in row order.
                    Landing received(into + product(product(done, samples), size), dataType, product(rows, samples));
                    CORBA::ULong count = 0;
                    onAccessor(*accessor,
                               [&] { qvl_seismic::getTraceRange(remote, from, to, window.range, received, count); });
                    // The server's count of samples per trace stands for the
                    // whole read once its first chunk has come, and only
                    // once that chunk's samples bear it out: the result is
                    // sized by it.
                    if (done == 0 && count != samples) {
                        if (received.placed())
                            refuseReply(dataType, product(rows, samples), dataType, product(rows, count));
                        checkReply(received.asItCame(), dataType, product(rows, count));
                        samples = count;
                        // Resizing can move the storage, so into is taken again; later runs then
                        // place their rows using the new samples count.
                        result.resize(arrayCount(traces), arrayCount(samples));
                        arrayCount(product(traces, samples));
                        into = static_cast<unsigned char *>(result.rawStorage());
                        // This first run arrived in the server's shape and is copied in here, so
                        // it returns before received.check().
                        copyElements(into, received.asItCame(), product(rows, samples));
                        return;
                    }
                    // Every other run, and a first run whose count matched, goes through
                    // received.check().
                    received.check();
                });
            return result;
        });
}

// Writes the rows of data to consecutive traces from first, downward when last < first. last sets
// only the direction; the number of traces written is data's row count.
void qvl_PostStack2dTraceSetAccessor::setTraceRange(unsigned int first, unsigned int last,
                                                    const qvl_cppUtil::DataArray2d &data)
{
    using namespace qvl_seismic;
    reasonAsMessage(QVL_SITE(PostStack2dTraceSetAccessor, setTraceRange,
                             "setTraceRange in qvl_PostStack2dTraceSetAccessor failed."),
                    accessor, [&] {
                        // Each trace's samples side by side.
                        const RowsToSend rows(data, requestBytes());
                        const bool down = last < first;
                        const std::uint64_t traces = rows.rows();
                        // traces != 0 keeps traces − 1 from wrapping. Example: writing 4 rows
                        // downward from first 2 needs first ≥ 3, so it is refused; writing 7 rows
                        // upward from 4294967290 leaves room for only 5 more, so it is refused
                        // too.
                        if (traces != 0 && (down ? first < traces - 1 : 4294967295u - first < traces - 1))
                            throw qvl_UserException(down
                                                        ? "The traces to write run below trace position 0. "
                                                        : "The traces to write run beyond trace position 4294967295. ");
                        es::SeismicDataset_var line = datasetOf(dataset);
                        // Unlike the reads, the write works out no sample count per trace from the
                        // window.
                        const es::ZRange window = zRangeOf(line.in(), unitsZ, zRange);
                        createAccessor();
                        es::PostStack2dAccessor_ptr remote = accessor->as<es::PostStack2dAccessor>();
                        forEachRun(traces, rows.perRequest(), [&](std::uint64_t done, std::uint64_t count) {
                            const auto from = static_cast<CORBA::ULong>(down ? first - done : first + done);
                            // Each run's trace positions are found as in getTraceRange: from and
                            // to step with done and count in the chosen direction.
                            const auto to = static_cast<CORBA::ULong>(down ? from - (count - 1) : from + (count - 1));
                            EpTypes::DataSequence chunk;
                            rows.lend(chunk, done, count);
                            onAccessor(*accessor, [&] { remote->setTraceRange(from, to, window, chunk); });
                        });
                    });
}

// Reads one trace for each entry of positions, in the array's order, so row i of the result holds
// the samples of positions[i].
qvl_cppUtil::DataArray2d qvl_PostStack2dTraceSetAccessor::getTraces(const qvl_Array<unsigned int> &positions) const
{
    using namespace qvl_seismic;
    return reasonAsMessage(
        QVL_SITE(PostStack2dTraceSetAccessor, getTraces, "getTraces from qvl_PostStack2dTraceSetAccessor failed."),
        accessor, [&] {
            const std::uint64_t limit = requestBytes();
            const unsigned int size = elementSize(dataType);
            const std::uint64_t traces = positions.size();
            es::SeismicDataset_var line = datasetOf(dataset);
            const ZWindow window = zWindowOf(line.in(), unitsZ, datasetUnitsZ, zRange);
            const std::uint64_t samples = window.samples(zRange);
            // A run holds as many traces as fit under requestBytes(), at size × samples bytes
            // each.
            const std::uint64_t perChunk = rowsPerRequest(limit, product(size, samples));
            qvl_cppUtil::DataArray2d result = qvl_bulk::newResult(arrayCount(traces), arrayCount(samples), dataType);
            auto *into = static_cast<unsigned char *>(result.rawStorage());
            const std::uint64_t traceBytes = product(size, samples);
            createAccessor();
            es::PostStack2dAccessor_ptr remote = accessor->as<es::PostStack2dAccessor>();
            forEachRun(traces, perChunk, [&](std::uint64_t done, std::uint64_t count) {
                const DosTypes::ULongSeq asked = positionsFrom(positions, done, count);
                // Each run lands its count rows starting at row done.
                LinesLanding lines(into + done * traceBytes, dataType, count, samples);
                onAccessor(*accessor, [&] { qvl_seismic::getTraces(remote, asked, window.range, lines); });
                lines.check();
            });
            return result;
        });
}

void qvl_PostStack2dTraceSetAccessor::setTraces(const qvl_Array<unsigned int> &positions,
                                                const qvl_cppUtil::DataArray2d &data)
{
    using namespace qvl_seismic;
    const char *const failure = "setTraces in qvl_PostStack2dTraceSetAccessor failed.";
    // This is checked before the run, so a mismatch is thrown as is with the failure text; for
    // example, 5 positions against 4 rows of data are refused.
    if (positions.size() != data.numAxis1())
        throw qvl_UserException(failure, ("Input trace positions array has size " + std::to_string(positions.size()) +
                                          " positions, but the data array has data for " +
                                          std::to_string(data.numAxis1()) + " positions.")
                                             .c_str());
    reasonAfterLocation(QVL_SITE(PostStack2dTraceSetAccessor, setTraces, failure), accessor, [&] {
        const RowsToSend rows(data, requestBytes());
        es::SeismicDataset_var line = datasetOf(dataset);
        const es::ZRange window = zRangeOf(line.in(), unitsZ, zRange);
        createAccessor();
        es::PostStack2dAccessor_ptr remote = accessor->as<es::PostStack2dAccessor>();
        forEachRun(rows.rows(), rows.perRequest(), [&](std::uint64_t done, std::uint64_t count) {
            const DosTypes::ULongSeq asked = positionsFrom(positions, done, count);
            EpTypes::DataSequenceSeq chunk;
            // Each trace is lent as its own sequence in chunk, whereas setTraceRange sends one
            // flat sequence per run.
            rows.lendEach(chunk, done, count);
            onAccessor(*accessor, [&] { remote->setTraces(asked, window, chunk); });
        });
    });
}

// ---- qvl_PostStack2dPointSetAccessor ----

qvl_PostStack2dPointSetAccessor::qvl_PostStack2dPointSetAccessor(const qvl_PostStack2d &line)
    : qvl_PostStack2dAccessor(line)
{
}
qvl_PostStack2dPointSetAccessor::qvl_PostStack2dPointSetAccessor(const qvl_PostStack2dPointSetAccessor &other) =
    default;
qvl_PostStack2dPointSetAccessor &
qvl_PostStack2dPointSetAccessor::operator=(const qvl_PostStack2dPointSetAccessor &other) = default;
qvl_PostStack2dPointSetAccessor::~qvl_PostStack2dPointSetAccessor() = default;

qvl_cppUtil::DataArray1d qvl_PostStack2dPointSetAccessor::getPoints(const qvl_Array<qvl_Point2d> &points) const
{
    using namespace qvl_seismic;
    return reasonAsMessage(
        QVL_SITE(PostStack2dPointSetAccessor, getPoints, "getPoints from qvl_PostStack2dPointSetAccessor failed."),
        accessor, [&] {
            // The points are converted before the accessor is built, so a bad x fails first. All
            // points go in one request, with no splitting by requestBytes().
            DosTypes::ULongSeq traces;
            DosTypes::FloatSeq zs;
            pointSequences(points, traces, zs);
            createAccessor();
            es::PostStack2dAccessor_ptr remote = accessor->as<es::PostStack2dAccessor>();
            // The Z values are sent in unitsZ, converted to the server's unit object.
            EpUnitOfMeasureService::Unit_var unit = qvl_EnumConverter::makeEpUnit(unitsZ);
            // One sample a point, of the accessor's type, lands in place;
            // otherwise as many samples, and of the type, the server sent.
            qvl_cppUtil::DataArray1d result = newSamples(points.size(), dataType);
            Landing received(result.rawStorage(), dataType, points.size());
            onAccessor(*accessor, [&] { qvl_seismic::getPointSet(remote, traces, zs, unit.in(), received); });
            return received.placed() ? result : samplesAsTheyCame(received.asItCame());
        });
}

void qvl_PostStack2dPointSetAccessor::setPoints(const qvl_Array<qvl_Point2d> &points,
                                                const qvl_cppUtil::DataArray1d &data)
{
    using namespace qvl_seismic;
    reasonAfterLocation(
        QVL_SITE(PostStack2dPointSetAccessor, setPoints, "setPoints in qvl_PostStack2dPointSetAccessor failed."),
        accessor, [&] {
            DosTypes::ULongSeq traces;
            DosTypes::FloatSeq zs;
            pointSequences(points, traces, zs);
            EpTypes::DataSequence samples;
            // data is sent in its own dataType, which may differ from the accessor's.
            lend(samples, data.dataType(), storedSamples(data, data.size()), data.size());
            createAccessor();
            es::PostStack2dAccessor_ptr remote = accessor->as<es::PostStack2dAccessor>();
            EpUnitOfMeasureService::Unit_var unit = qvl_EnumConverter::makeEpUnit(unitsZ);
            // All points and their samples go in a single setPointSet call.
            onAccessor(*accessor, [&] { remote->setPointSet(traces, zs, unit.in(), samples); });
        });
}
