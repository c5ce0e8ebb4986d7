// qvl_PostStackAccessor: what every seismic sample accessor keeps, and the
// process-wide size that splits large transfers into bounded requests.
#ifndef QVL_POSTSTACKACCESSOR_H
#define QVL_POSTSTACKACCESSOR_H

#include <qvl/Export.h>
#include <qvl/cppUtil/DataType.h>
#include <qvl/qvl_ClipShiftScaleAttributes.h>
#include <qvl/qvl_NumericRange.h>
#include <qvl/qvl_SeismicDataset.h>
#include <qvl/qvl_Unit.h>

#include <memory>

/// The holder of one accessor on the server (the library's own).
class qvl_Accessor;

/// The base of the 2-D and 3-D sample accessors: the dataset they read and
/// write, the data type the server delivers (initially the dataset's
/// sample type), the Z window and unit of the requests, the clip, shift and
/// scale settings, and the accessor the server holds for them.
///
/// The server-side accessor is made by the first transfer and kept for the
/// next ones; setDataType, setUnitsZ and setClipShiftScaleAttributes only
/// mark it outdated (no request), so the next transfer destroys it on the
/// server and makes a new one. A transfer that could not make one, or that
/// found it gone from the server (a server restart), leaves the accessor
/// outdated: the next transfer makes a new one.
///
/// Large transfers are split into requests of at most getBulkRequestSize()
/// four-byte words of samples (a request carries at least one whole trace,
/// line or row). The size is process-wide; each transfer reads it once,
/// when it starts. The trace, line, plane and sub-volume reads receive their
/// samples from the connection straight into their place in the result,
/// whole or chunk by chunk; a result's memory is kept, once its arrays let
/// it go, for the next bulk result of about its size (a process-wide store,
/// bounded, given back when the ORB shuts down), so reads do not pay for
/// fresh memory on every call. Point reads come back over the server's
/// reply.
///
/// A copy (or an assigned accessor) takes the settings and a reference of
/// its own to the dataset, but no server-side accessor: it makes its own on
/// its first transfer. Destroying an accessor destroys its server-side
/// accessor (a failure there goes to the "qvl_Accessor" debug channel,
/// never to the caller); after a request to it went unanswered (a time-out,
/// a failed connection) the destroy is sent one way, without waiting. A
/// transfer whose destroy of the server-side accessor it replaces goes
/// unanswered fails there, with the transfer's message. One accessor is
/// used by one thread at a time.
class QVL_API qvl_PostStackAccessor {
public:
    /// Four-byte words of samples in one request: 1048576 when the library
    /// is loaded.
    static unsigned long getBulkRequestSize();
    /// Applies to every transfer that starts afterwards, of every accessor;
    /// 0 makes every split transfer go one trace, line or row at a time.
    static void setBulkRequestSize(unsigned long size);

    qvl_PostStackAccessor(const qvl_PostStackAccessor &other);
    /// Destroys this accessor's server-side accessor, then takes the
    /// other's settings as a copy does.
    qvl_PostStackAccessor &operator=(const qvl_PostStackAccessor &other);

    /// The data type the server delivers and expects from now on.
    void setDataType(const DataType &type);
    DataType getDataType() const;
    /// The dataset's storage type, read when the accessor was made.
    DataType getStorageDataType() const;
    /// The unit of the Z window and of the Z values the application gives.
    const qvl_Unit &getUnitsZ() const;
    /// The Z window's start and end converted into `unit` (positions), its
    /// increment by the units' scale alone (an offset moves positions, not
    /// the distance between samples). Throws as qvl_Unit::transform and
    /// qvl_Unit::transformToFactors do, changing nothing.
    void setUnitsZ(const qvl_Unit &unit);
    /// Used from the next transfer on by the 3-D accessors; the 2-D ones
    /// keep them without sending them.
    void setClipShiftScaleAttributes(const qvl_ClipShiftScaleAttributes &attributes);
    qvl_ClipShiftScaleAttributes getClipShiftScaleAttributes() const;

protected:
    /// Reads the dataset's sample and storage types, Z unit and Z range (in
    /// its own unit, the sample rate as increment). A dataset that holds no
    /// reference throws qvl_UserException "Cannot create the PostStack
    /// accessor. " before any request; the dataset's own failures pass
    /// unchanged.
    explicit qvl_PostStackAccessor(const qvl_SeismicDataset &dataset);
    virtual ~qvl_PostStackAccessor();

    /// Destroys the server-side accessor, if any, and forgets it.
    void destroyAccessor() const;
    /// A server-side accessor is held and was not found gone.
    bool holdsUsableAccessor() const;
    /// The index of the sample at `z` (in `unit`) in the dataset's Z range
    /// asked in `unit` (one range per call): the distance from the range's
    /// start in increments, rounded half down. Z values before the start
    /// give indices below 0. Throws as qvl_SeismicDataset::getZRange does;
    /// a range without a step, or an index beyond int, throws
    /// qvl_SystemException.
    int convertZ2SampleIndex(float z, const qvl_Unit &unit) const;
    /// Makes the server-side accessor when there is none usable, or the
    /// settings changed since it was made; runs at the start of every
    /// transfer.
    virtual void createAccessor() const = 0;

    qvl_SeismicDataset dataset;
    DataType dataType;
    DataType storageDataType;
    qvl_NumericRange zRange;
    qvl_Unit unitsZ;
    qvl_ClipShiftScaleAttributes clipShiftScaleAttributes;
    bool clipShiftScaleSet;
    /// The server-side accessor must be made anew before the next transfer.
    mutable bool accessorOutdated;
    /// The server-side accessor; none before the first transfer.
    mutable std::unique_ptr<qvl_Accessor> accessor;
    /// The dataset's own Z unit, read when the accessor was made: what the
    /// sample rate is counted in.
    qvl_Unit datasetUnitsZ;
};

#endif
