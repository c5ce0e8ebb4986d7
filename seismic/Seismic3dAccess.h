// What the 3-D sample accessors share: their catches, the making of a
// server-side accessor through the volume's accessor factory, the ranges
// they send, and the narrowing of a range to one chunk of a split
// transfer, set back on every exit.
#ifndef QVL_SEISMIC_SEISMIC3DACCESS_H
#define QVL_SEISMIC_SEISMIC3DACCESS_H

#include "seismic/SeismicAccess.h"
#include "seismic/SeismicTransfer.h"
#include "seismic/qvl_Accessor.h"

#include "core/wire/qvl_EnumConverter.h"
#include "foundation/Failure.h"

#include <qvl/qvl_ClipShiftScaleAttributes.h>
#include <qvl/qvl_NumericRange.h>
#include <qvl/qvl_PostStack3d.h>
#include <qvl/qvl_SeismicEnums.h>
#include <qvl/qvl_SeismicDataset.h>

#include <EpiSeismic.hh>
#include <EpiTypes.hh>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <memory>

namespace qvl_seismic {

/// The words of the 3-D transfers' generic catches: anything unexpected is
/// "Caught an unknown exception in the " + location.
inline constexpr qvl_failure::Clauses accessor3dClauses =
    qvl_failure::standardClauses.wordedAs(qvl_failure::Other, "Caught an unknown exception in the ");

/// `body`, a transfer through the server-side accessor `held`, through the
/// catches of a 3-D transfer, after `rules` of its own.
template <class Body, class... Rules>
auto run3d(const qvl_failure::Site &site, const std::unique_ptr<qvl_Accessor> &held, Body &&body, const Rules &...rules)
    -> decltype(body())
{
    return qvl_failure::run(site, watched(held, body), rules..., QVL_STORE_FAILURE,
                            QVL_AS_USER(EpTypes::BadArgumentsException),
                            QVL_AS_SYSTEM_WITH(EpiSeismic::UnknownAccessorTypeException, qvl_failure::NoDetail()));
}

inline EpiTypes::BinGridAxisRange binGridRange(EpiTypes::BinGridAxis axis, double first, double last)
{
    EpiTypes::BinGridAxisRange range;
    range.axis = axis;
    range.firstNode = first;
    range.lastNode = last;
    return range;
}

/// The Z range `z` (in `unitsZ`) as the server takes it: its ends in the
/// bin-grid system's vertical unit.
inline EpiTypes::BinGridAxisRange binGridZRange(const qvl_NumericRange &z, const qvl_Unit &vertical,
                                                const qvl_Unit &unitsZ)
{
    return binGridRange(EpiTypes::SAMPLES, vertical.transform(z.start, unitsZ), vertical.transform(z.end, unitsZ));
}

/// `volume` for a plane or trace-set accessor along `axis`, which must be
/// one of the three: checked before anything is asked of the volume
/// (qvl_UserException "Cannot create the PostStack accessor. ").
inline const qvl_PostStack3d &withAxis(const qvl_PostStack3d &volume, qvl_BinGridAxis axis)
{
    if (axis != qvl_INLINE && axis != qvl_CROSSLINE && axis != qvl_SAMPLES)
        throw qvl_UserException("Cannot create the PostStack accessor. ",
                                "The bin-grid axis is none of INLINE, CROSSLINE and SAMPLES. ");
    return volume;
}

/// How one kind of 3-D accessor reports a failed creation.
struct Creation {
    const char *failure;    // "createAccessor from qvl_PostStack3dPlaneAccessor failed."
    const char *context;    // "PostStack3dPlaneAccessor::createAccessor method. "
    const char *noFactory;  // "Failed to obtain BinGridPlanarAcessorFactory Object."
    const char *noAccessor; // "Failed to create BinGridPlanarAccessor."
    bool toStandardError;   // the two texts go to standard error first
    const qvl_Accessor::Kind *holder;
};

/// `text` as the kind's failure, written to standard error first by the
/// kinds that do.
[[noreturn]] inline void refuseCreation(const Creation &c, const char *text)
{
    if (c.toStandardError)
        std::cerr << text << std::endl;
    throw qvl_SystemException(c.failure, text);
}

/// A new server-side accessor of the volume held by `dataset`, made by
/// `create` through the volume's factory of interface `Factory`.
template <class Factory, class Create>
std::unique_ptr<qvl_Accessor> accessorThrough(const qvl_SeismicDataset &dataset, const Creation &c, Create create)
{
    EpiSeismic::PostStack3d_var volume = narrowed<EpiSeismic::PostStack3d>(dataset);
    if (CORBA::is_nil(volume.in()))
        throw qvl_SystemException(c.failure,
                                  qvl_cppUtil::String("Failed to obtain PostStack3d Object in the ") + c.context);
    EpiSeismic::VolumeAccessorFactory_var found = volume->getVolumeAccessorFactory(Factory::_PD_repoId);
    typename Factory::_var_type factory = Factory::_narrow(found.in());
    if (CORBA::is_nil(factory.in()))
        refuseCreation(c, c.noFactory);
    CORBA::Object_var made = create(factory.in());
    if (CORBA::is_nil(made.in()))
        refuseCreation(c, c.noAccessor);
    return std::make_unique<qvl_Accessor>(made.in(), *c.holder);
}

/// The accessor's settings as the factories take them: the clip, shift
/// and scale attributes with the output type.
inline EpiSeismic::ClipShiftScaleAttributes clipShiftScale(const qvl_ClipShiftScaleAttributes &a, DataType type)
{
    EpiSeismic::ClipShiftScaleAttributes attributes;
    attributes.minClip = a.minClip();
    attributes.maxClip = a.maxClip();
    attributes.shift = a.shift();
    attributes.scale = a.scale();
    attributes.outputDataType = qvl_EnumConverter::makeEpDataType(type);
    return attributes;
}

/// `range` given `start` and `end` as floats, its increment of the same
/// size pointing from start to end (positive when they are equal).
void setDirected(qvl_NumericRange &range, double start, double end);

/// The inline and crossline ranges of a bounded accessor during a split
/// transfer: narrowed to one chunk's rows at a time, and set back exactly
/// as they were when the guard goes, whatever way the transfer leaves.
/// Each narrowing outdates the server-side accessor, and so does setting
/// them back: the accessor left served the last chunk.
class RangeGuard {
public:
    RangeGuard(qvl_NumericRange &inlines, qvl_NumericRange &crosslines, bool &rangesChanged);
    ~RangeGuard();
    RangeGuard(const RangeGuard &) = delete;
    RangeGuard &operator=(const RangeGuard &) = delete;

    /// The inline (crossline) range narrowed to its rows `first` to
    /// `last`, counted from the start it had when the guard was made.
    void inlines(std::uint64_t first, std::uint64_t last);
    void crosslines(std::uint64_t first, std::uint64_t last);

private:
    void narrow(qvl_NumericRange &range, const qvl_NumericRange &saved, std::uint64_t first, std::uint64_t last);

    qvl_NumericRange &inlines_;
    qvl_NumericRange &crosslines_;
    bool &rangesChanged_;
    const qvl_NumericRange savedInlines_;
    const qvl_NumericRange savedCrosslines_;
    bool narrowed_ = false;
};

/// The chunks of `rows` rows, `perChunk` a request, in order: for each,
/// the rows' range (the crossline range when `crosslineRows`, else the
/// inline range) is narrowed to them, then `chunk(first, count)` moves
/// them.
template <class Chunk>
void forEachRowChunk(RangeGuard &guard, bool crosslineRows, std::uint64_t rows, std::uint64_t perChunk, Chunk chunk)
{
    forEachRun(rows, perChunk, [&](std::uint64_t first, std::uint64_t count) {
        if (crosslineRows)
            guard.crosslines(first, first + count - 1);
        else
            guard.inlines(first, first + count - 1);
        chunk(first, count);
    });
}

/// The chunks of a sub-volume of `numI` × `numJ` × `numK` samples of
/// `size` bytes: runs of whole inlines when one inline fits `limit`, else
/// runs of crosslines within one inline. For each, `guard` is narrowed and
/// `chunk(offset, rows, columns)` sends or receives the samples from
/// element `offset` on, `rows` × `columns` of them.
template <class Chunk>
void forEachSubVolumeChunk(RangeGuard &guard, std::uint64_t numI, std::uint64_t numJ, std::uint64_t numK,
                           unsigned int size, std::uint64_t limit, Chunk chunk)
{
    const std::uint64_t slice = product(numJ, numK);
    const std::uint64_t sliceBytes = product(slice, size);
    if (sliceBytes <= limit) {
        forEachRowChunk(guard, false, numI, rowsPerRequest(limit, sliceBytes),
                        [&](std::uint64_t i, std::uint64_t rows) { chunk(i * slice, rows, slice); });
        return;
    }
    const std::uint64_t perRun = rowsPerRequest(limit, product(numK, size));
    for (std::uint64_t i = 0; i < numI; ++i) {
        guard.inlines(i, i);
        forEachRowChunk(guard, true, numJ, perRun,
                        [&](std::uint64_t j, std::uint64_t runs) { chunk(i * slice + j * numK, runs, numK); });
    }
}

} // namespace qvl_seismic

#endif
