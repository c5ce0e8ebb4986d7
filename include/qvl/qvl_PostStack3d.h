// qvl_PostStack3d and qvl_BrickVolume: 3-D post-stack volumes on a survey's
// bins, and volumes stored in bricks.
#ifndef QVL_POSTSTACK3D_H
#define QVL_POSTSTACK3D_H

#include <qvl/Export.h>
#include <qvl/cppUtil/DataType.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_CoordinateArray.h>
#include <qvl/qvl_NumericRange.h>
#include <qvl/qvl_SeismicDataset.h>
#include <qvl/qvl_SeismicEnums.h>
#include <qvl/qvl_SeismicGeometry.h>
#include <qvl/qvl_Session.h>
#include <qvl/qvl_Unit.h>

/// A seismic dataset whose traces lie on the bins of a 3-D survey: its
/// storage layout, inline and crossline counts, extent and annotation
/// ranges; and the creation of a volume from annotation values.
///
/// A wrapper whose object is no volume answers 0 counts, a nil geometry, an
/// empty extent and zero ranges without a request; its storage order and
/// organisation fail with their messages.
class QVL_API qvl_PostStack3d : public qvl_SeismicDataset {
    QVL_ENTITY_CLASS(qvl_PostStack3d)
public:
    bool operator==(const qvl_PostStack3d &other) const;
    bool operator<(const qvl_PostStack3d &other) const;

    static qvl_Array<qvl_PostStack3d> getPostStack3dsInProject(const qvl_Project &project);

    /// A new volume stored trace by trace (slice by slice) on `geometry`.
    /// The inline and crossline ranges are annotation values of the
    /// geometry's time bin grid, turned into first indices, counts and
    /// decimation steps; the Z values, the compression and the sample unit
    /// pass unchanged. The name and the decimation are checked against the
    /// factory's limits for trace storage. `ijk` asks for the IJK storage
    /// order, else JIK. A nil session, geometry or Z unit is refused before
    /// any request; every other failure throws "Could not create new
    /// PostStack3d. " with its cause chained.
    static qvl_PostStack3d createTraceVolume(const qvl_Session &session, const qvl_SeismicGeometry3d &geometry,
                                             const qvl_cppUtil::String &name, const qvl_cppUtil::String &sampleKind,
                                             const qvl_Unit &sampleUnit, bool ijk, const DataType &sampleType,
                                             unsigned short precision, float firstInline, float lastInline,
                                             float deltaInline, float firstXline, float lastXline, float deltaXline,
                                             float firstZ, float lastZ, float intervalZ, const qvl_Unit &zUnit,
                                             float compression);
    static qvl_PostStack3d createSliceVolume(const qvl_Session &session, const qvl_SeismicGeometry3d &geometry,
                                             const qvl_cppUtil::String &name, const qvl_cppUtil::String &sampleKind,
                                             const qvl_Unit &sampleUnit, bool ijk, const DataType &sampleType,
                                             unsigned short precision, float firstInline, float lastInline,
                                             float deltaInline, float firstXline, float lastXline, float deltaXline,
                                             float firstZ, float lastZ, float intervalZ, const qvl_Unit &zUnit,
                                             float compression);

    /// The survey; nil when the volume has none or one that is not 3-D.
    qvl_SeismicGeometry3d getSeismicGeometry3d() const;
    qvl_VolumeStorageOrder getStorageOrder() const;
    qvl_VolumeStorageType getStorageOrganization() const;
    /// An answer of fewer than two counts fails with the member's message.
    unsigned int getNumInlines() const;
    unsigned int getNumXlines() const;
    /// The volume's corners in `cs`, or in its survey's bin-grid system of
    /// its own domain when `cs` is nil; the result carries the system used.
    qvl_CoordinateArray getExtent(const qvl_CoordSystem &cs) const;
    qvl_CoordinateArray getActualExtent(const qvl_CoordSystem &cs) const;
    /// Start, end and step of the inline (crossline) annotation, from the
    /// extent's corners 0 and 1 (0 and 2) and the count. A single line
    /// steps by 1.
    qvl_NumericRange getInlineRange() const;
    qvl_NumericRange getXlineRange() const;
};

/// A volume stored in bricks: its brick size besides everything a volume
/// has.
class QVL_API qvl_BrickVolume : public qvl_PostStack3d {
    QVL_ENTITY_CLASS(qvl_BrickVolume)
public:
    bool operator==(const qvl_BrickVolume &other) const;
    bool operator<(const qvl_BrickVolume &other) const;

    static qvl_Array<qvl_BrickVolume> getBrickVolumesInProject(const qvl_Project &project);

    /// A new brick volume, as createTraceVolume (without the storage order)
    /// with the brick size, which travels as IDL longs: a dimension above
    /// 2147483647 is refused. Failures throw "Could not create new
    /// BrickVolume. ".
    static qvl_BrickVolume createBrickVolume(const qvl_Session &session, const qvl_SeismicGeometry3d &geometry,
                                             const qvl_cppUtil::String &name, const qvl_cppUtil::String &sampleKind,
                                             const qvl_Unit &sampleUnit, const DataType &sampleType, short precision,
                                             float firstInline, float lastInline, float deltaInline, float firstXline,
                                             float lastXline, float deltaXline, float firstZ, float lastZ,
                                             float intervalZ, const qvl_Unit &zUnit, unsigned int inlinesPerBrick,
                                             unsigned int xlinesPerBrick, unsigned int zPerBrick, float compression);

    /// 0, without a request, for a wrapper of no brick volume; an answer of
    /// fewer than three dimensions fails with the member's message.
    unsigned int getNumInlinesPerBrick() const;
    unsigned int getNumXlinesPerBrick() const;
    unsigned int getNumZPerBrick() const;
};

extern template class QVL_API qvl_Array<qvl_PostStack3d>;
extern template class QVL_API qvl_Array<qvl_BrickVolume>;

#endif
