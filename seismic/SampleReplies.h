// The sample reads of the accessors, their replies received straight into
// the result: each request is the one the generated stub sends, and the
// samples of its reply go from the socket to their place in the result,
// with no sequence of the ORB's making in between. A reply that is not as
// asked is read as it came and refused after the call, in the words of the
// reply checks (SeismicTransfer.h).
#ifndef QVL_SEISMIC_SAMPLEREPLIES_H
#define QVL_SEISMIC_SAMPLEREPLIES_H

#include "core/wire/ReplySamples.h"

#include <qvl/cppUtil/DataType.h>

#include <EpTypes.hh>
#include <EpiSeismic.hh>

#include <cstdint>

namespace qvl_seismic {

/// Where the samples of one reply sequence go: `count` samples of `type`
/// at `at`.
class Landing {
public:
    Landing(void *at, DataType type, std::uint64_t count);
    Landing(const Landing &) = delete;
    Landing &operator=(const Landing &) = delete;

    /// Reads the reply's sequence: into place when it is as asked, else as
    /// it came.
    void read(cdrStream &in);
    /// The samples are in place.
    bool placed() const { return placed_; }
    /// The sequence as it came, when it was not as asked.
    const EpTypes::DataSequence &asItCame() const { return other_; }
    /// After the call: a reply not as asked throws qvl_SystemException in
    /// checkReply's words.
    void check() const;

private:
    qvl_dataSequence::Place place_;
    EpTypes::DataSequence other_;
    bool placed_ = false;
};

/// Where a reply of one sequence per line goes: `lines` rows of `samples`
/// samples of `type`, row after row from `at`.
class LinesLanding {
public:
    LinesLanding(void *at, DataType type, std::uint64_t lines, std::uint64_t samples);
    LinesLanding(const LinesLanding &) = delete;
    LinesLanding &operator=(const LinesLanding &) = delete;

    /// Reads the reply's sequence of lines, each into its row when it is as
    /// asked; the first line that is not is kept as it came.
    void read(cdrStream &in);
    /// After the call: a reply of another number of lines, or with a line
    /// not as asked, throws qvl_SystemException in the words of refuseLineCount and checkLine.
    void check() const;

private:
    unsigned char *at_;
    DataType type_;
    std::uint64_t lines_, samples_, rowBytes_;
    CORBA::ULong came_ = 0;
    bool odd_ = false;
    CORBA::ULong oddLine_ = 0;
    EpTypes::DataSequence oddSamples_;
};

/// getPlane(position): the plane's samples into `samples`.
void getPlane(EpiSeismic::BinGridPlanarAccessor_ptr accessor, CORBA::Double position, Landing &samples);

/// getSubVolumeWithRanges(u, v, w): the box's samples into `samples`.
void getSubVolumeWithRanges(EpiSeismic::BinGridSubVolumeAccessor_ptr accessor, const EpiTypes::BinGridAxisRange &u,
                            const EpiTypes::BinGridAxisRange &v, const EpiTypes::BinGridAxisRange &w, Landing &samples);

/// getLineSet(positions): one line per position into `lines`.
void getLineSet(EpiSeismic::BinGridLineSetAccessor_ptr accessor, const EpiTypes::BinGrid2dPointSeq &positions,
                LinesLanding &lines);

/// getPointSet(points): one sample per point into `samples`.
void getPointSet(EpiSeismic::BinGridPointSetAccessor_ptr accessor, const EpiTypes::BinGrid3dPointSeq &points,
                 Landing &samples);

/// getPointSet(positions, zValues, unitOfZ) of a 2-D line: one sample per
/// point into `samples`.
void getPointSet(EpiSeismic::PostStack2dAccessor_ptr accessor, const DosTypes::ULongSeq &positions,
                 const DosTypes::FloatSeq &zValues, EpUnitOfMeasureService::Unit_ptr unitOfZ, Landing &samples);

/// getTraceRange(first, last, range): the traces into `samples`; the
/// server's count of samples per trace into `count`.
void getTraceRange(EpiSeismic::PostStack2dAccessor_ptr accessor, CORBA::ULong first, CORBA::ULong last,
                   const EpiSeismic::ZRange &range, Landing &samples, CORBA::ULong &count);

/// getTraces(positions, range): one trace per position into `traces`.
void getTraces(EpiSeismic::PostStack2dAccessor_ptr accessor, const DosTypes::ULongSeq &positions,
               const EpiSeismic::ZRange &range, LinesLanding &traces);

} // namespace qvl_seismic

#endif
