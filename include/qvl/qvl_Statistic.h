// qvl_Statistic and qvl_ShapePropertyStatistics: named statistics of sample
// or property values, as a server computed them.
#ifndef QVL_STATISTIC_H
#define QVL_STATISTIC_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Date.h>

/// One named statistic: a scalar (one value) or a histogram (several), the
/// share of the data sampled for it and when it was computed.
///
/// A plain value: copies share the values array copy-on-write and copy the
/// rest. Nothing is checked; nothing throws but the copies of the date.
class QVL_API qvl_Statistic {
public:
    /// Empty name and values, 0 percent sampled, computed now (qvl_Date(),
    /// which throws qvl_SystemException when the clock cannot be read).
    qvl_Statistic();
    qvl_Statistic(const qvl_Statistic &other);
    ~qvl_Statistic();
    qvl_Statistic &operator=(const qvl_Statistic &other);

    /// The names a caller asks a server's statistics for.
    static const qvl_cppUtil::String MINIMUM;
    static const qvl_cppUtil::String MAXIMUM;
    static const qvl_cppUtil::String MEAN;
    static const qvl_cppUtil::String STANDARD_DEVIATION;
    static const qvl_cppUtil::String ROOT_MEAN_SQUARE;
    static const qvl_cppUtil::String HISTOGRAM_FREQUENCY;
    static const qvl_cppUtil::String HISTOGRAM_MINVALUE;
    static const qvl_cppUtil::String HISTOGRAM_BINSIZE;

    qvl_cppUtil::String name;
    qvl_Array<double> values;
    float percentSampled = 0;
    qvl_Date dateCalculated;
};

/// Equal names (byte-wise), values, percentages (a NaN equals nothing) and
/// dates (qvl_Date::operator==, the zone aside).
QVL_API bool operator==(const qvl_Statistic &left, const qvl_Statistic &right);

extern template class QVL_API qvl_Array<qvl_Statistic>;

/// The statistics of one property of a shape.
///
/// A plain value: copies share the statistics array copy-on-write.
class QVL_API qvl_ShapePropertyStatistics {
public:
    /// Empty name and statistics, 0 percent null.
    qvl_ShapePropertyStatistics();
    qvl_ShapePropertyStatistics(const qvl_ShapePropertyStatistics &other);
    ~qvl_ShapePropertyStatistics();
    qvl_ShapePropertyStatistics &operator=(const qvl_ShapePropertyStatistics &other);

    /// Equal names, statistics pair by pair and percentages.
    bool operator==(const qvl_ShapePropertyStatistics &other) const;

    qvl_cppUtil::String propertyName;
    qvl_Array<qvl_Statistic> statistics;
    float percentageNull = 0;
};

extern template class QVL_API qvl_Array<qvl_ShapePropertyStatistics>;

#endif
