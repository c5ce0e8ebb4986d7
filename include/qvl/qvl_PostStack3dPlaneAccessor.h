// The block accessors of a 3-D volume: one plane at a time, or the box of
// the accessor's three ranges.
#ifndef QVL_POSTSTACK3DPLANEACCESSOR_H
#define QVL_POSTSTACK3DPLANEACCESSOR_H

#include <qvl/Export.h>
#include <qvl/cppUtil/DataArray2d.h>
#include <qvl/cppUtil/DataArray3d.h>
#include <qvl/qvl_PostStack3d.h>
#include <qvl/qvl_PostStack3dAccessor.h>
#include <qvl/qvl_SeismicEnums.h>

/// Planes across one axis of the volume, bounded by the accessor's ranges
/// of the two others: an inline plane (rows crosslines, columns Z), a
/// crossline plane (rows inlines, columns Z) or a slice at one Z (rows
/// inlines, columns crosslines), as a DataArray2d in storage order 0 of the
/// accessor's data type. The range of the plane's own axis is fixed.
///
/// A plane is received straight into its result, in one request or, when
/// larger, in chunks of whole rows, the row range narrowed to each chunk
/// (one server-side accessor per chunk) and set back before the transfer
/// returns, failures included. A plane to be split whose server-side
/// counts of rows or columns exceed the accessor's own ranges is refused
/// before any memory is planned for it. Arrays to
/// write are chunked by their own data type and sent without a copy when
/// in storage order 0.
///
/// Failures throw qvl_UserException or qvl_SystemException with the
/// transfer's message ("getPlane from qvl_PostStack3dPlaneAccessor
/// failed."...), the cause chained or named in the trace. A reply of
/// another length or type than asked is a qvl_SystemException, nothing
/// returned. Rows written before a failing chunk stay written.
class QVL_API qvl_PostStack3dPlaneAccessor : public qvl_PostStack3dBoundedAccessor {
public:
    /// An axis other than qvl_INLINE, qvl_CROSSLINE or qvl_SAMPLES throws
    /// qvl_UserException "Cannot create the PostStack accessor. " before
    /// any request.
    qvl_PostStack3dPlaneAccessor(const qvl_PostStack3d &volume, qvl_BinGridAxis axis);
    qvl_PostStack3dPlaneAccessor(const qvl_PostStack3dPlaneAccessor &other);
    qvl_PostStack3dPlaneAccessor &operator=(const qvl_PostStack3dPlaneAccessor &other);
    ~qvl_PostStack3dPlaneAccessor() override;

    /// The plane at `position`: an inline or crossline number, or a Z value
    /// in the accessor's Z unit for a slice.
    qvl_cppUtil::DataArray2d getPlane(float position) const;
    void setPlane(float position, const qvl_cppUtil::DataArray2d &plane);

protected:
    void createAccessor() const override;
};

/// The box of the accessor's inline, crossline and Z ranges as a
/// DataArray3d (inline, crossline, Z; storage order 0) of the accessor's
/// data type, received straight into the result: in one request when it
/// fits, else in runs of whole inlines, or of crosslines within one inline
/// when a single inline is too large, through one server-side accessor.
/// A range whose count cannot be told (qvl_NumericRange::getCount) fails
/// the read before any request. Failures as qvl_PostStack3dPlaneAccessor's.
class QVL_API qvl_PostStack3dSubVolumeAccessor : public qvl_PostStack3dBoundedAccessor {
public:
    explicit qvl_PostStack3dSubVolumeAccessor(const qvl_PostStack3d &volume);
    qvl_PostStack3dSubVolumeAccessor(const qvl_PostStack3dSubVolumeAccessor &other);
    qvl_PostStack3dSubVolumeAccessor &operator=(const qvl_PostStack3dSubVolumeAccessor &other);
    ~qvl_PostStack3dSubVolumeAccessor() override;

    /// A Z range without an increment holds no sample: an empty box, read
    /// in one request whatever the reply holds.
    qvl_cppUtil::DataArray3d getSubVolume() const;
    void setSubVolume(const qvl_cppUtil::DataArray3d &box);

protected:
    void createAccessor() const override;
};

#endif
