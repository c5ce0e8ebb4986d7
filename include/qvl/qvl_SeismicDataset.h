// qvl_SeismicDataset: what every seismic dataset has, 2-D line datasets
// and 3-D volumes alike.
#ifndef QVL_SEISMICDATASET_H
#define QVL_SEISMICDATASET_H

#include <qvl/Export.h>
#include <qvl/cppUtil/DataType.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Entity.h>
#include <qvl/qvl_NumericRange.h>
#include <qvl/qvl_Project.h>
#include <qvl/qvl_Quantity.h>
#include <qvl/qvl_SeismicEnums.h>
#include <qvl/qvl_SeismicGeometry.h>
#include <qvl/qvl_Statistic.h>
#include <qvl/qvl_Unit.h>

/// A body of seismic samples in a data store, laid out on a seismic
/// geometry: its names, kinds and types, counts, vertical domain and Z
/// range, sample unit and value range, comments and statistics. Every
/// reader asks the server, except the sample minimum and maximum, fetched
/// together once and kept by the wrapper.
///
/// Copies and assignments hold a reference of their own and start without
/// the minimum and maximum: the next getSampleMin or getSampleMax fetches
/// them again. One wrapper is not to be used from two threads at once.
///
/// Failures throw qvl_UserException or qvl_SystemException with the
/// member's message ("getDatasetName call failed. "...), the cause chained
/// or named in the trace.
class QVL_API qvl_SeismicDataset : public qvl_Entity {
    QVL_ENTITY_CLASS(qvl_SeismicDataset)
public:
    bool operator==(const qvl_SeismicDataset &other) const;
    bool operator<(const qvl_SeismicDataset &other) const;

    /// The datasets of `project`, 2-D and 3-D. A nil project is refused
    /// before any request.
    static qvl_Array<qvl_SeismicDataset> getSeismicDatasetsInProject(const qvl_Project &project);

    qvl_cppUtil::String getDatasetName() const;
    qvl_cppUtil::String getSeismicElevationReference() const;
    /// The datum with its unit. Byte values read signed (-128..127),
    /// unsigned-byte values 0..255, others converted to float.
    qvl_FloatQuantity getSeismicElevationDatum() const;
    qvl_cppUtil::String getSampleKind() const;
    DataType getSampleDataType() const;
    DataType getStorageDataType() const;
    /// 8, 16 or 32 for a BYTE, SHORT, LONG or FLOAT storage precision.
    unsigned short getStorageDataNumBitsPrecision() const;
    /// 0, without a request, for a wrapper of no dataset; a negative count
    /// fails with the member's message.
    unsigned int getNumTraces() const;
    unsigned int getNumSamplesPerTrace() const;
    /// Nil when the server answers none.
    qvl_SeismicGeometry getSeismicGeometry() const;
    /// The project of the dataset's geometry.
    qvl_Project getProject() const override;
    qvl_VerticalDomainType getDomainType() const;
    float getCompressionFactor() const;
    qvl_Unit getZUnit() const;
    /// The first and last Z in `unit` (nil: the dataset's own), and the
    /// sample rate converted into `unit` by the unit's scale alone: a step
    /// has no offset.
    qvl_NumericRange getZRange(const qvl_Unit &unit) const;
    qvl_Unit getSampleUnit() const;
    /// The minimum and maximum sample values, fetched together with the
    /// first of the two calls (one request) and kept. A range of fewer than
    /// two doubles fails with "Could not get the minimum or maximum value
    /// for this SeismicDataset. " and is fetched again next time.
    float getSampleMin() const;
    float getSampleMax() const;
    /// Each comment line followed by one blank; empty for none.
    qvl_cppUtil::String getComments() const;
    /// Sends `text` as the one comment line.
    void setComments(const qvl_cppUtil::String &text);
    /// The statistics of `names` (sent as given) over `percent` of the
    /// samples, in the server's order; dates as qvl_Date::fromString.
    qvl_Array<qvl_Statistic> getStatistics(const qvl_Array<qvl_cppUtil::String> &names, float percent) const;

private:
    void loadSampleMinMaxCache() const;

    mutable float sampleMin = 0;
    mutable float sampleMax = 0;
    mutable bool sampleCacheLoaded = false;
};

extern template class QVL_API qvl_Array<qvl_SeismicDataset>;

#endif
