// The sample accessors of a 2-D post-stack dataset: whole traces by a run
// of trace positions or a list of them, and single samples at (trace, Z)
// points.
#ifndef QVL_POSTSTACK2DACCESSOR_H
#define QVL_POSTSTACK2DACCESSOR_H

#include <qvl/Export.h>
#include <qvl/cppUtil/DataArray1d.h>
#include <qvl/cppUtil/DataArray2d.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Point2d.h>
#include <qvl/qvl_PostStack2d.h>
#include <qvl/qvl_PostStackAccessor.h>

/// The accessors of one 2-D dataset. The server-side accessor comes from
/// the dataset's accessor factory, in the accessor's data type (see
/// qvl_PostStackAccessor).
class QVL_API qvl_PostStack2dAccessor : public qvl_PostStackAccessor {
public:
    qvl_PostStack2dAccessor(const qvl_PostStack2dAccessor &other);
    qvl_PostStack2dAccessor &operator=(const qvl_PostStack2dAccessor &other);

    /// The dataset. Throws as qvl_PostStack2d::narrow(dataset, true).
    qvl_PostStack2d postStack2d() const;

protected:
    explicit qvl_PostStack2dAccessor(const qvl_PostStack2d &dataset);
    ~qvl_PostStack2dAccessor() override;

    /// Failures throw qvl_SystemException "createAccessor from
    /// qvl_PostStack2dAccessor failed." (a dataset that is no 2-D dataset,
    /// no accessor factory, no accessor), or the remote failure.
    void createAccessor() const override;
};

/// Whole traces inside the Z window: rows of a DataArray2d (one trace a
/// row, storage order 0), in the accessor's data type.
///
/// Reads receive their samples straight into the result, in one request or
/// in chunks of whole traces. Writes send the caller's samples without a copy when
/// the array is in storage order 0 (a private reordered copy otherwise; the
/// caller's array never changes).
///
/// Failures throw qvl_UserException or qvl_SystemException with the
/// transfer's message ("getTraceRange from qvl_PostStack2dTraceSetAccessor
/// failed."...), the cause chained or named in the trace; a refused
/// argument (EpTypes::BadArgumentsException) of getTraceRange,
/// setTraceRange and getTraces becomes a qvl_UserException whose message is
/// the server's reason. A reply of another length or type than asked is a
/// qvl_SystemException, nothing returned. Traces written before a failing
/// chunk stay written.
class QVL_API qvl_PostStack2dTraceSetAccessor : public qvl_PostStack2dAccessor {
public:
    explicit qvl_PostStack2dTraceSetAccessor(const qvl_PostStack2d &dataset);
    qvl_PostStack2dTraceSetAccessor(const qvl_PostStack2dTraceSetAccessor &other);
    qvl_PostStack2dTraceSetAccessor &operator=(const qvl_PostStack2dTraceSetAccessor &other);
    ~qvl_PostStack2dTraceSetAccessor() override;

    /// The Z window of later trace requests, in the accessor's Z unit. minZ
    /// above maxZ throws qvl_UserException "minZ can not be greater than
    /// maxZ" and changes nothing. No request.
    void setZRange(float minZ, float maxZ);

    /// The traces `first` to `last`, both included, in that direction: row
    /// k is trace first + k (first − k when last < first). Its columns are
    /// the samples per trace the server answers.
    qvl_cppUtil::DataArray2d getTraceRange(unsigned int first, unsigned int last) const;
    /// Row k of `data` to trace first + k (first − k when last < first):
    /// `last` gives only the direction. Traces that would run below 0 or
    /// beyond 4294967295 are refused (qvl_UserException) before any request.
    void setTraceRange(unsigned int first, unsigned int last, const qvl_cppUtil::DataArray2d &data);
    /// Row i is the trace at positions[i].
    qvl_cppUtil::DataArray2d getTraces(const qvl_Array<unsigned int> &positions) const;
    /// Row i of `data` to the trace at positions[i]. A number of positions
    /// other than the rows throws qvl_UserException "setTraces in
    /// qvl_PostStack2dTraceSetAccessor failed." before any request.
    void setTraces(const qvl_Array<unsigned int> &positions, const qvl_cppUtil::DataArray2d &data);
};

/// Single samples at points (x the trace position, truncated toward zero;
/// y a Z value in the accessor's Z unit), in one request whatever their
/// number. A point whose x is no number or truncates below 0 or above
/// 4294967295 is refused (qvl_UserException) before any request. Failures
/// otherwise as qvl_PostStack2dTraceSetAccessor's.
class QVL_API qvl_PostStack2dPointSetAccessor : public qvl_PostStack2dAccessor {
public:
    explicit qvl_PostStack2dPointSetAccessor(const qvl_PostStack2d &dataset);
    qvl_PostStack2dPointSetAccessor(const qvl_PostStack2dPointSetAccessor &other);
    qvl_PostStack2dPointSetAccessor &operator=(const qvl_PostStack2dPointSetAccessor &other);
    ~qvl_PostStack2dPointSetAccessor() override;

    /// One sample per point, as many and of the type the server answers,
    /// over its reply (no copy).
    qvl_cppUtil::DataArray1d getPoints(const qvl_Array<qvl_Point2d> &points) const;
    /// Sample i of `data` to point i; the server compares the counts.
    void setPoints(const qvl_Array<qvl_Point2d> &points, const qvl_cppUtil::DataArray1d &data);
};

#endif
