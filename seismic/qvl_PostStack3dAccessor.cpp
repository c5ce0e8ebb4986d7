/*
 * Supplies the pieces the 3D post-stack accessors build on. setDirected gives a range an increment
 * whose sign follows its direction, and RangeGuard narrows the inline and crossline ranges chunk
 * by chunk, then puts the caller's ranges back when it is destroyed. The accessor reads the
 * bin-grid vertical unit once, at construction. The bounded accessor starts from the volume's full
 * inline and crossline ranges. Its setters obey per-axis allowed flags and mark rangesChanged
 * whenever a range is altered.
 */
#include <qvl/qvl_PostStack3dAccessor.h>

#include "seismic/Seismic3dAccess.h"

#include <qvl/qvl_Debug.h>
#include <qvl/qvl_Exception.h>
#include <qvl/qvl_SeismicGeometry.h>

#include <cmath>

namespace {

// A function-local static, so the channel is built once, on first use.
const qvl_Debug &accessor3dDebug()
{
    static const qvl_Debug channel("qvl_PostStack3dAccessor", true);
    return channel;
}

// The vertical unit of the volume's bin-grid system of its domain; nil when
// it cannot be read, which leaves the accessor usable for whatever needs no
// Z conversion.
qvl_Unit binGridVerticalUnitOf(const qvl_PostStack3d &volume)
{
    // Any failure, of the library's own type or any other, is only logged, and the accessor is
    // built with a nil unit.
    try {
        const qvl_SeismicGeometry3d survey = volume.getSeismicGeometry3d();
        const qvl_SeismicBinGridSystem system =
            volume.getDomainType() == qvl_DEPTH ? survey.getSeismicBinGridDepthCS() : survey.getSeismicBinGridTimeCS();
        return system.verticalUnit();
    } catch (const qvl_Exception &e) {
        accessor3dDebug().printf("No bin-grid vertical unit: %s\n", e.message.value());
    } catch (...) {
        accessor3dDebug().print("No bin-grid vertical unit\n");
    }
    return qvl_Unit();
}

} // namespace

namespace qvl_seismic {

// Keeps the increment's size and sets its sign from the direction, e.g. start 300, end 100,
// increment 2 becomes -2.
void setDirected(qvl_NumericRange &range, double start, double end)
{
    range.start = static_cast<float>(start);
    range.end = static_cast<float>(end);
    const float step = std::fabs(range.increment);
    range.increment = range.start > range.end ? -step : step;
}

// Copies of both ranges are taken here, before any narrowing, and the destructor restores them.
RangeGuard::RangeGuard(qvl_NumericRange &inlines, qvl_NumericRange &crosslines, bool &rangesChanged)
    : inlines_(inlines), crosslines_(crosslines), rangesChanged_(rangesChanged), savedInlines_(inlines),
      savedCrosslines_(crosslines)
{
}

RangeGuard::~RangeGuard()
{
    inlines_ = savedInlines_;
    crosslines_ = savedCrosslines_;
    // The server-side accessor left behind served the last chunk's range.
    if (narrowed_)
        rangesChanged_ = true;
}

// first and last are step counts from the saved start, not annotation values.
void RangeGuard::inlines(std::uint64_t first, std::uint64_t last)
{
    narrow(inlines_, savedInlines_, first, last);
}

void RangeGuard::crosslines(std::uint64_t first, std::uint64_t last)
{
    narrow(crosslines_, savedCrosslines_, first, last);
}

void RangeGuard::narrow(qvl_NumericRange &range, const qvl_NumericRange &saved, std::uint64_t first, std::uint64_t last)
{
    // Counted from the saved start, in extended precision, so the chunks of
    // a long range do not drift.
    long double step = std::fabs(static_cast<long double>(saved.increment));
    // The step's sign follows the saved direction. For example, saved 100 to 300 by 2 with first
    // 10 and last 19 gives 120 to 138.
    if (saved.start > saved.end)
        step = -step;
    const long double start = saved.start;
    setDirected(range, static_cast<double>(start + step * static_cast<long double>(first)),
                static_cast<double>(start + step * static_cast<long double>(last)));
    // Every narrowing marks the ranges changed, so the next read sends the chunk's range.
    rangesChanged_ = true;
    narrowed_ = true;
}

} // namespace qvl_seismic

// ---- qvl_PostStack3dAccessor ----

qvl_PostStack3dAccessor::qvl_PostStack3dAccessor(const qvl_PostStack3d &volume)
    : qvl_PostStackAccessor(volume), binGridVerticalUnit(binGridVerticalUnitOf(volume))
{
}
qvl_PostStack3dAccessor::qvl_PostStack3dAccessor(const qvl_PostStack3dAccessor &other) = default;
qvl_PostStack3dAccessor &qvl_PostStack3dAccessor::operator=(const qvl_PostStack3dAccessor &other) = default;
qvl_PostStack3dAccessor::~qvl_PostStack3dAccessor() = default;

qvl_PostStack3d qvl_PostStack3dAccessor::postStack3d() const
{
    return qvl_PostStack3d::narrow(dataset, true);
}

// ---- qvl_PostStack3dBoundedAccessor ----

qvl_PostStack3dBoundedAccessor::qvl_PostStack3dBoundedAccessor(const qvl_PostStack3d &volume)
    : qvl_PostStack3dAccessor(volume), inlineRange(volume.getInlineRange()), xlineRange(volume.getXlineRange()),
      axis(qvl_SAMPLES), rangesChanged(false), inlineRangeAllowed(true), xlineRangeAllowed(true), zRangeAllowed(true)
{
}
qvl_PostStack3dBoundedAccessor::qvl_PostStack3dBoundedAccessor(const qvl_PostStack3dBoundedAccessor &other) = default;
qvl_PostStack3dBoundedAccessor &
qvl_PostStack3dBoundedAccessor::operator=(const qvl_PostStack3dBoundedAccessor &other) = default;
qvl_PostStack3dBoundedAccessor::~qvl_PostStack3dBoundedAccessor() = default;

qvl_NumericRange qvl_PostStack3dBoundedAccessor::getInlineRange() const
{
    return inlineRange;
}

qvl_NumericRange qvl_PostStack3dBoundedAccessor::getXlineRange() const
{
    return xlineRange;
}

qvl_NumericRange qvl_PostStack3dBoundedAccessor::getZRange() const
{
    return zRange;
}

// Refused outright when disallowed. A reversed start and end is accepted and gets a negative
// increment.
void qvl_PostStack3dBoundedAccessor::setInlineRange(float start, float end)
{
    if (!inlineRangeAllowed)
        throw qvl_SystemException("setInlineRange is not allowed for this Accessor. ");
    setRange(inlineRange, start, end);
}

void qvl_PostStack3dBoundedAccessor::setXlineRange(float start, float end)
{
    if (!xlineRangeAllowed)
        throw qvl_SystemException("setXlineRange is not allowed for this Accessor. ");
    setRange(xlineRange, start, end);
}

void qvl_PostStack3dBoundedAccessor::setZRange(float minZ, float maxZ)
{
    if (!zRangeAllowed)
        throw qvl_SystemException("setZRange is not allowed for this Accessor. ");
    // Unlike the inline and crossline setters, Z must be given low to high. Its increment is left
    // unchanged.
    if (maxZ < minZ)
        throw qvl_UserException("minZ can not be greater than maxZ. ");
    rangesChanged = true;
    zRange.start = minZ;
    zRange.end = maxZ;
}

// Only flips the permission; a range that was set earlier stays in place.
void qvl_PostStack3dBoundedAccessor::setInlineRange(bool allowed)
{
    inlineRangeAllowed = allowed;
}

void qvl_PostStack3dBoundedAccessor::setXlineRange(bool allowed)
{
    xlineRangeAllowed = allowed;
}

void qvl_PostStack3dBoundedAccessor::setZRange(bool allowed)
{
    zRangeAllowed = allowed;
}

// Assigns rangesChanged inside a const method, so that member must be mutable.
void qvl_PostStack3dBoundedAccessor::setRange(qvl_NumericRange &range, double start, double end) const
{
    qvl_seismic::setDirected(range, start, end);
    rangesChanged = true;
}
