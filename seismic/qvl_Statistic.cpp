/*
 * Defines the statistic names as string constants, defaulted copy members, and equality for one
 * statistic and for a shape property's statistics.
 */
#include <qvl/qvl_Statistic.h>

// Explicit instantiations emit the array code for both types here.
template class qvl_Array<qvl_Statistic>;
template class qvl_Array<qvl_ShapePropertyStatistics>;

// Each constant is built during static initialisation, so reading one from another file's static
// initialiser depends on initialisation order.
const qvl_cppUtil::String qvl_Statistic::MINIMUM("minimum");
const qvl_cppUtil::String qvl_Statistic::MAXIMUM("maximum");
const qvl_cppUtil::String qvl_Statistic::MEAN("mean");
const qvl_cppUtil::String qvl_Statistic::STANDARD_DEVIATION("standardDeviation");
const qvl_cppUtil::String qvl_Statistic::ROOT_MEAN_SQUARE("rootMeanSquare");
const qvl_cppUtil::String qvl_Statistic::HISTOGRAM_FREQUENCY("histogramFrequency");
const qvl_cppUtil::String qvl_Statistic::HISTOGRAM_MINVALUE("histogramMinValue");
const qvl_cppUtil::String qvl_Statistic::HISTOGRAM_BINSIZE("histogramBinSize");

qvl_Statistic::qvl_Statistic() = default;
qvl_Statistic::qvl_Statistic(const qvl_Statistic &other) = default;
qvl_Statistic::~qvl_Statistic() = default;
qvl_Statistic &qvl_Statistic::operator=(const qvl_Statistic &other) = default;

bool operator==(const qvl_Statistic &left, const qvl_Statistic &right)
{
    // name is compared through the right side's value(), while values, percentSampled and
    // dateCalculated use their own ==.
    return left.name == right.name.value() && left.values == right.values &&
           left.percentSampled == right.percentSampled && left.dateCalculated == right.dateCalculated;
}

qvl_ShapePropertyStatistics::qvl_ShapePropertyStatistics() = default;
qvl_ShapePropertyStatistics::qvl_ShapePropertyStatistics(const qvl_ShapePropertyStatistics &other) = default;
qvl_ShapePropertyStatistics::~qvl_ShapePropertyStatistics() = default;
qvl_ShapePropertyStatistics &qvl_ShapePropertyStatistics::operator=(const qvl_ShapePropertyStatistics &other) = default;

bool qvl_ShapePropertyStatistics::operator==(const qvl_ShapePropertyStatistics &other) const
{
    // Equal only when propertyName, the statistics arrays and percentageNull all match.
    return propertyName == other.propertyName.value() && statistics == other.statistics &&
           percentageNull == other.percentageNull;
}
