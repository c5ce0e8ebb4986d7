// The accessors of a 3-D volume at positions the application chooses:
// lines along one axis, and single samples at points.
#ifndef QVL_POSTSTACK3DTRACESETACCESSOR_H
#define QVL_POSTSTACK3DTRACESETACCESSOR_H

#include <qvl/Export.h>
#include <qvl/cppUtil/DataArray1d.h>
#include <qvl/cppUtil/DataArray2d.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_CoordPoint.h>
#include <qvl/qvl_Point2d.h>
#include <qvl/qvl_PostStack3d.h>
#include <qvl/qvl_PostStack3dAccessor.h>
#include <qvl/qvl_SeismicEnums.h>

/// Lines through the volume along one axis, bounded by the accessor's
/// range of that axis (the only range it lets the application change):
/// traces (qvl_SAMPLES; a position is an inline and a crossline number),
/// or lines along qvl_INLINE or qvl_CROSSLINE (x the other line number, y
/// a Z value in the accessor's Z unit). Lines are rows of a DataArray2d in
/// storage order 0, as long as the axis's range holds samples, received
/// straight into the result in chunks of whole lines through one
/// server-side accessor. Arrays to write
/// are chunked by their own data type and sent without a copy when in
/// storage order 0.
///
/// Failures throw qvl_UserException or qvl_SystemException with the
/// transfer's message ("getTraces from qvl_PostStack3dTraceSetAccessor
/// failed."...), the cause chained or named in the trace. Lines written
/// before a failing chunk stay written.
class QVL_API qvl_PostStack3dTraceSetAccessor : public qvl_PostStack3dBoundedAccessor {
public:
    /// An axis other than qvl_INLINE, qvl_CROSSLINE or qvl_SAMPLES throws
    /// qvl_UserException "Cannot create the PostStack accessor. " before
    /// any request.
    qvl_PostStack3dTraceSetAccessor(const qvl_PostStack3d &volume, qvl_BinGridAxis axis);
    qvl_PostStack3dTraceSetAccessor(const qvl_PostStack3dTraceSetAccessor &other);
    qvl_PostStack3dTraceSetAccessor &operator=(const qvl_PostStack3dTraceSetAccessor &other);
    ~qvl_PostStack3dTraceSetAccessor() override;

    /// Row i is the line at positions[i]. No positions are refused
    /// (qvl_UserException) before any request.
    qvl_cppUtil::DataArray2d getTraces(const qvl_Array<qvl_Point2d> &positions) const;
    /// Row i of `traces` to the line at positions[i]; a number of positions
    /// other than the rows is refused. No positions and no rows: nothing
    /// is sent.
    void setTraces(const qvl_Array<qvl_Point2d> &positions, const qvl_cppUtil::DataArray2d &traces);

protected:
    void createAccessor() const override;
};

/// Single samples at points (x an inline number, y a crossline number, z a
/// Z value in the accessor's Z unit), in one request whatever their number.
/// Failures as the trace-set accessor's
/// ("getPoints from qvl_PostStack3dPointSetAccessor failed."...).
class QVL_API qvl_PostStack3dPointSetAccessor : public qvl_PostStack3dAccessor {
public:
    explicit qvl_PostStack3dPointSetAccessor(const qvl_PostStack3d &volume);
    qvl_PostStack3dPointSetAccessor(const qvl_PostStack3dPointSetAccessor &other);
    qvl_PostStack3dPointSetAccessor &operator=(const qvl_PostStack3dPointSetAccessor &other);
    ~qvl_PostStack3dPointSetAccessor() override;

    /// One sample per point, of the type the server answers, over its reply
    /// (no copy). No points are refused (qvl_UserException) before any
    /// request; a reply of another count than the points is refused.
    qvl_cppUtil::DataArray1d getPoints(const qvl_Array<qvl_CoordPoint> &points) const;
    /// Sample i of `samples` to point i; the server compares the counts. No
    /// points are refused before any request.
    void setPoints(const qvl_Array<qvl_CoordPoint> &points, const qvl_cppUtil::DataArray1d &samples);

protected:
    void createAccessor() const override;
};

#endif
