// The bases of the 3-D sample accessors: the volume's vertical unit, and
// the inline, crossline and Z ranges that bound planes, sub-volumes and
// lines.
#ifndef QVL_POSTSTACK3DACCESSOR_H
#define QVL_POSTSTACK3DACCESSOR_H

#include <qvl/Export.h>
#include <qvl/qvl_NumericRange.h>
#include <qvl/qvl_PostStack3d.h>
#include <qvl/qvl_PostStackAccessor.h>
#include <qvl/qvl_SeismicEnums.h>
#include <qvl/qvl_Unit.h>

/// An accessor of a 3-D volume. Every Z value goes to the server in the
/// vertical unit of the volume's bin-grid system of its domain, read when
/// the accessor is made (nil when it could not be read: the accessor is
/// made anyway, and Z values then convert as qvl_Unit::transform does into
/// a nil unit). The server-side accessor comes from the volume's accessor
/// factory of the accessor's kind: with the clip, shift and scale settings
/// once they were set, else in the accessor's data type.
class QVL_API qvl_PostStack3dAccessor : public qvl_PostStackAccessor {
public:
    qvl_PostStack3dAccessor(const qvl_PostStack3dAccessor &other);
    qvl_PostStack3dAccessor &operator=(const qvl_PostStack3dAccessor &other);

    /// The volume. Throws as qvl_PostStack3d::narrow(volume, true).
    qvl_PostStack3d postStack3d() const;

protected:
    explicit qvl_PostStack3dAccessor(const qvl_PostStack3d &volume);
    ~qvl_PostStack3dAccessor() override;

    qvl_Unit binGridVerticalUnit;
};

/// A 3-D accessor bounded by an inline, a crossline and a Z range
/// (annotation values: inline and crossline numbers, Z in the accessor's
/// Z unit), initially the volume's. The concrete accessors fix the ranges
/// their kind does not let the application change. Changing a range
/// outdates the server-side accessor.
///
/// Split transfers narrow a range to each chunk and set it back before
/// they return, failures included; they leave the server-side accessor
/// outdated.
class QVL_API qvl_PostStack3dBoundedAccessor : public qvl_PostStack3dAccessor {
public:
    qvl_PostStack3dBoundedAccessor(const qvl_PostStack3dBoundedAccessor &other);
    qvl_PostStack3dBoundedAccessor &operator=(const qvl_PostStack3dBoundedAccessor &other);

    qvl_NumericRange getInlineRange() const;
    qvl_NumericRange getXlineRange() const;
    qvl_NumericRange getZRange() const;

    /// Start and end; the increment keeps its size and points from start
    /// to end (positive for start = end). On an accessor that fixes the
    /// range throws qvl_SystemException "setInlineRange is not allowed for
    /// this Accessor. " (resp. "setXlineRange ...") and changes nothing.
    void setInlineRange(float start, float end);
    void setXlineRange(float start, float end);
    /// Start and end in the accessor's Z unit; the increment stays. On an
    /// accessor that fixes it throws qvl_SystemException "setZRange is not
    /// allowed for this Accessor. "; maxZ below minZ throws
    /// qvl_UserException "minZ can not be greater than maxZ. ". Either
    /// failure changes nothing.
    void setZRange(float minZ, float maxZ);

protected:
    /// Reads the volume's inline and crossline ranges (as
    /// qvl_PostStack3d::getInlineRange and getXlineRange do). Every range
    /// may be changed.
    explicit qvl_PostStack3dBoundedAccessor(const qvl_PostStack3d &volume);
    ~qvl_PostStack3dBoundedAccessor() override;

    /// Whether the application may change the range; nothing else changes.
    void setInlineRange(bool allowed);
    void setXlineRange(bool allowed);
    void setZRange(bool allowed);

    /// Gives `range` (inlineRange or xlineRange) `start` and `end` (stored
    /// as floats), its increment of the same size pointing from start to
    /// end, and outdates the server-side accessor: what the public setters
    /// and the split transfers do.
    void setRange(qvl_NumericRange &range, double start, double end) const;

    mutable qvl_NumericRange inlineRange;
    mutable qvl_NumericRange xlineRange;
    qvl_BinGridAxis axis;
    mutable bool rangesChanged;
    bool inlineRangeAllowed;
    bool xlineRangeAllowed;
    bool zRangeAllowed;
};

#endif
