#include "seismic/SampleReplies.h"

#include "seismic/SeismicTransfer.h"

#include "foundation/DirectCall.h"

#include <EpDataStore.hh>

#include <limits>

namespace qvl_seismic {

namespace {

// What every sample read declares.
using SampleReadRaises = qvl_direct::Raises<EpDataStore::StoreException, EpTypes::BadArgumentsException>;

// No place: a sequence read with it always comes as it came (no length
// equals it).
constexpr std::uint64_t kNowhere = std::numeric_limits<std::uint64_t>::max();

} // namespace

// ---- Landing ----

Landing::Landing(void *at, DataType type, std::uint64_t count) : place_{at, type, count} {}

void Landing::read(cdrStream &in)
{
    placed_ = qvl_dataSequence::read(in, place_, other_);
}

void Landing::check() const
{
    if (!placed_)
        checkReply(other_, place_.type, place_.count);
}

// ---- LinesLanding ----

LinesLanding::LinesLanding(void *at, DataType type, std::uint64_t lines, std::uint64_t samples)
    : at_(static_cast<unsigned char *>(at)), type_(type), lines_(lines), samples_(samples),
      rowBytes_(product(samples, dataTypeSize(type)))
{
}

void LinesLanding::read(cdrStream &in)
{
    // Each line is at least its type and its length: a count the rest of
    // the reply cannot hold is the stub's MARSHAL, before anything is read.
    // Nothing is planned for the lines: each lands in its row as it comes.
    constexpr CORBA::ULong leastLine = 8;
    const CORBA::ULong lines = qvl_dataSequence::readLength(in, leastLine, omni::ALIGN_4);
    came_ = lines;
    EpTypes::DataSequence passing;
    for (CORBA::ULong i = 0; i < lines; ++i) {
        // Lines beyond those asked for have no row: they are read and let go
        // (the reply is refused for its count of lines).
        const bool hasRow = i < lines_;
        const qvl_dataSequence::Place row{hasRow ? at_ + i * rowBytes_ : nullptr, type_, hasRow ? samples_ : kNowhere};
        EpTypes::DataSequence &other = hasRow && !odd_ ? oddSamples_ : passing;
        if (!qvl_dataSequence::read(in, row, other) && hasRow && !odd_) {
            odd_ = true;
            oddLine_ = i;
        }
    }
}

void LinesLanding::check() const
{
    if (came_ != lines_)
        refuseLineCount(came_, lines_);
    if (odd_)
        checkLine(oddLine_, oddSamples_, type_, samples_);
}

// ---- The reads ----

void getPlane(EpiSeismic::BinGridPlanarAccessor_ptr accessor, CORBA::Double position, Landing &samples)
{
    qvl_direct::invoke<SampleReadRaises>(
        accessor, "getPlane", [&](cdrStream &out) { position >>= out; }, [&](cdrStream &in) { samples.read(in); });
}

void getPointSet(EpiSeismic::BinGridPointSetAccessor_ptr accessor, const EpiTypes::BinGrid3dPointSeq &points,
                 Landing &samples)
{
    qvl_direct::invoke<SampleReadRaises>(
        accessor, "getPointSet", [&](cdrStream &out) { points >>= out; }, [&](cdrStream &in) { samples.read(in); });
}

void getPointSet(EpiSeismic::PostStack2dAccessor_ptr accessor, const DosTypes::ULongSeq &positions,
                 const DosTypes::FloatSeq &zValues, EpUnitOfMeasureService::Unit_ptr unitOfZ, Landing &samples)
{
    qvl_direct::invoke<SampleReadRaises>(
        accessor, "getPointSet",
        [&](cdrStream &out) {
            positions >>= out;
            zValues >>= out;
            EpUnitOfMeasureService::Unit::_marshalObjRef(unitOfZ, out);
        },
        [&](cdrStream &in) { samples.read(in); });
}

void getSubVolumeWithRanges(EpiSeismic::BinGridSubVolumeAccessor_ptr accessor, const EpiTypes::BinGridAxisRange &u,
                            const EpiTypes::BinGridAxisRange &v, const EpiTypes::BinGridAxisRange &w, Landing &samples)
{
    qvl_direct::invoke<SampleReadRaises>(
        accessor, "getSubVolumeWithRanges",
        [&](cdrStream &out) {
            u >>= out;
            v >>= out;
            w >>= out;
        },
        [&](cdrStream &in) { samples.read(in); });
}

void getLineSet(EpiSeismic::BinGridLineSetAccessor_ptr accessor, const EpiTypes::BinGrid2dPointSeq &positions,
                LinesLanding &lines)
{
    qvl_direct::invoke<SampleReadRaises>(
        accessor, "getLineSet", [&](cdrStream &out) { positions >>= out; }, [&](cdrStream &in) { lines.read(in); });
}

void getTraceRange(EpiSeismic::PostStack2dAccessor_ptr accessor, CORBA::ULong first, CORBA::ULong last,
                   const EpiSeismic::ZRange &range, Landing &samples, CORBA::ULong &count)
{
    qvl_direct::invoke<SampleReadRaises>(
        accessor, "getTraceRange",
        [&](cdrStream &out) {
            first >>= out;
            last >>= out;
            range >>= out;
        },
        [&](cdrStream &in) {
            samples.read(in);
            count <<= in;
        });
}

void getTraces(EpiSeismic::PostStack2dAccessor_ptr accessor, const DosTypes::ULongSeq &positions,
               const EpiSeismic::ZRange &range, LinesLanding &traces)
{
    qvl_direct::invoke<SampleReadRaises>(
        accessor, "getTraces",
        [&](cdrStream &out) {
            positions >>= out;
            range >>= out;
        },
        [&](cdrStream &in) { traces.read(in); });
}

} // namespace qvl_seismic
