/*
 * Wraps a remote EpiSeismic::SeismicDataset and exposes its name, sample and storage types,
 * counts, z range, units, comments and statistics. Most members narrow the entity through
 * datasetOf and run the request inside qvl_failure::run, with a site and handlers that word each
 * failure kind. getNumTraces and getNumSamplesPerTrace instead answer 0 for an entity that is not
 * a dataset. The sample minimum and maximum come from a single remote call made by
 * loadSampleMinMaxCache the first time either is asked for. They are kept in sampleMin, sampleMax
 * and sampleCacheLoaded, which the copy hook resets.
 */
#include <qvl/qvl_SeismicDataset.h>

#include "seismic/SeismicAccess.h"
#include "seismic/SeismicEntity.h"
#include "seismic/SeismicSites.h"
#include "seismic/SeismicUnits.h"

#include "core/wire/qvl_DataQuantityConverter.h"
#include "core/wire/qvl_EnumConverter.h"

#include <EpStatistics.hh>
#include <EpUnitOfMeasureService.hh>
#include <EpiSeismic.hh>

// Explicit instantiation of the array of datasets.
template class qvl_Array<qvl_SeismicDataset>;

namespace es = EpiSeismic;
using qvl_failure::Corba;
using qvl_failure::Library;
using qvl_failure::Other;
using qvl_failure::Remote;
using qvl_failure::standardClauses;
using qvl_seismic::narrowed;

namespace {

// Texts for a failed narrowing of one entity or a list, a mixed entity array, and a failed
// creation from a stringified reference.
constexpr auto kDatasetTexts =
    QVL_SEISMIC_ENTITY_TEXTS(SeismicDataset, "Could not narrow the given entity object to a SeismicDataset object. ",
                             "Could not narrow the given list of entity objects to a list of SeismicDataset objects. ",
                             "The given entity array contains other types of entities than SeismicDataset. ",
                             "Couldn't create a SeismicDataset object from given stringified reference. ");

} // namespace

// Every copy and assignment starts without the sample minimum and maximum.
QVL_DEFINE_ENTITY_CLASS_WITH_STATE(qvl_SeismicDataset, qvl_Entity, EpiSeismic, SeismicDataset, kDatasetTexts,
                                   [](qvl_SeismicDataset &self, const qvl_SeismicDataset &) {
                                       // Clearing only the flag is enough, because getSampleMin
                                       // and getSampleMax reload before reading sampleMin or
                                       // sampleMax.
                                       self.sampleCacheLoaded = false;
                                   })
QVL_SEISMIC_ENTITY_MEMBERS(qvl_SeismicDataset, "Could not compare this SeismicDataset with given SeismicDataset. ",
                           "Could not compare this SeismicDataset with given SeismicDataset. ",
                           getSeismicDatasetsInProject,
                           "Couldn't return any SeismicDataset objects for given project. ")

namespace {

// A dataset member's site: its failure text and a location of its own
// ("qvl_SeismicDataset::getComments method ", without a full stop).
qvl_failure::Site site(const char *failure, const char *location,
                       qvl_failure::Clauses clauses = qvl_failure::standardClauses)
{
    // Uses the standard clauses unless a member passes its own.
    return qvl_failure::Site{failure, location, clauses};
}

// The dataset's reference, or the refusal a dataset that is none gets.
es::SeismicDataset_ptr datasetOf(const qvl_SeismicDataset &dataset)
{
    // Refuses an entity that does not narrow, so every caller below works with a non-nil dataset.
    // Callers hold the result in a _var.
    es::SeismicDataset_ptr typed = narrowed<es::SeismicDataset>(dataset);
    if (CORBA::is_nil(typed))
        throw qvl_SystemException("Could not narrow to EpiSeismic::SeismicDataset. ");
    return typed;
}

// A count the server answers; counts are signed on the wire.
unsigned int count(CORBA::Long answered)
{
    // Refuses any negative answer instead of letting the cast wrap it: -1 throws, 5 gives 5u.
    if (answered < 0)
        throw qvl_SystemException("The server answered a negative count. ");
    return static_cast<unsigned int>(answered);
}

// EpUnitOfMeasureService::ConversionException, worded "Caught a
// ConversionException exception in the " + location + reason.
template <qvl_failure::Kind kind>
auto conversionFailure()
{
    // The kind decides how the failure is reported: getZUnit uses System, since the caller chose
    // no unit, and getZRange uses User, since the caller supplied one.
    return qvl_failure::rule<EpUnitOfMeasureService::ConversionException>(
        kind, qvl_failure::prefixed("Caught a ConversionException exception in the ", qvl_failure::Reason()));
}

} // namespace

qvl_cppUtil::String qvl_SeismicDataset::getDatasetName() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_SeismicDataset, getDatasetName, "getDatasetName call failed. "),
        [&] {
            es::SeismicDataset_var dataset = datasetOf(*this);
            // The name is read into a String_var, which owns the returned string.
            CORBA::String_var name = dataset->getDatasetName();
            return qvl_cppUtil::String(name.in());
        },
        qvl_seismic::storeAn());
}

qvl_cppUtil::String qvl_SeismicDataset::getSeismicElevationReference() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_SeismicDataset, getSeismicElevationReference, "getSeismicElevationReference call failed. "),
        [&] {
            es::SeismicDataset_var dataset = datasetOf(*this);
            CORBA::String_var reference = dataset->getSeismicElevationReference();
            return qvl_cppUtil::String(reference.in());
        },
        qvl_seismic::storeAn());
}

qvl_FloatQuantity qvl_SeismicDataset::getSeismicElevationDatum() const
{
    const char *const location = "qvl_SeismicDataset::getSeismicElevationDatum method ";
    // Library and IDL failures are placed at the "... method " location, and others at "...: ".
    return qvl_failure::run(
        site("Could not return SeismicElevationDatum for this SeismicDataset. ",
             "qvl_SeismicDataset::getSeismicElevationDatum: ",
             standardClauses.locatedAt(Library, location).idlLocatedAt(location)),
        [&] {
            es::SeismicDataset_var dataset = datasetOf(*this);
            EpiTypes::DataQuantity_var datum = dataset->getSeismicElevationDatum();
            // The wire value is converted to float, and its unit comes from the quantity's own
            // measure.
            const float value = qvl_DataQuantityConverter::makeQvlFloat(datum->value);
            return qvl_FloatQuantity(qvl_seismic::unitFromReference(datum->measure.in()), value);
        },
        qvl_seismic::storeAn());
}

qvl_cppUtil::String qvl_SeismicDataset::getSampleKind() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_SeismicDataset, getSampleKind, "getSampleKind call failed. "),
        [&] {
            es::SeismicDataset_var dataset = datasetOf(*this);
            CORBA::String_var kind = dataset->getSampleKind();
            return qvl_cppUtil::String(kind.in());
        },
        qvl_seismic::storeAn());
}

DataType qvl_SeismicDataset::getSampleDataType() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_SeismicDataset, getSampleDataType, "getSampleDataType call failed. "),
        [&] {
            es::SeismicDataset_var dataset = datasetOf(*this);
            return qvl_EnumConverter::makeQvlDataType(dataset->getSampleDataType());
        },
        qvl_seismic::storeAn());
}

DataType qvl_SeismicDataset::getStorageDataType() const
{
    const qvl_failure::Site here =
        QVL_SITE(qvl_SeismicDataset, getStorageDataType, "Could not getStorageDataType from this SeismicDataset. ");
    return qvl_failure::run(
        here,
        [&] {
            es::SeismicDataset_var dataset = datasetOf(*this);
            const CORBA::ULong type = dataset->getStorageDataType();
            // Any value above UBYTE_TYPE is refused; all others are cast straight to DataType with
            // their numeric value unchanged.
            if (type > EpTypes::UBYTE_TYPE)
                throw qvl_SystemException(here.failure,
                                          qvl_cppUtil::String("Invalid storage data type in the ") + here.location);
            return static_cast<DataType>(type);
        },
        qvl_seismic::storeAn());
}

unsigned short qvl_SeismicDataset::getStorageDataNumBitsPrecision() const
{
    const qvl_failure::Site here = QVL_SITE(qvl_SeismicDataset, getStorageDataNumBitsPrecision,
                                            "Could not getStorageDataNumBitsPrecision from this SeismicDataset. ");
    return qvl_failure::run(
        here,
        [&]() -> unsigned short {
            es::SeismicDataset_var dataset = datasetOf(*this);
            // Bit counts: BYTE_TYPE gives 8, SHORT_TYPE 16, LONG_TYPE and FLOAT_TYPE 32. Every
            // other precision is refused.
            switch (dataset->getStorageDataTypePrecision()) {
            case EpTypes::BYTE_TYPE:
                return 8;
            case EpTypes::SHORT_TYPE:
                return 16;
            case EpTypes::LONG_TYPE:
            case EpTypes::FLOAT_TYPE:
                return 32;
            default:
                throw qvl_SystemException(here.failure,
                                          qvl_cppUtil::String("Invalid storage data type in the ") + here.location);
            }
        },
        qvl_seismic::storeAn());
}

unsigned int qvl_SeismicDataset::getNumTraces() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_SeismicDataset, getNumTraces, "Could not getNumTraces from this SeismicDataset. "),
        [&]() -> unsigned int {
            // Unlike the other members, this one skips datasetOf, so an entity that is not a
            // dataset gives 0 rather than a failure.
            es::SeismicDataset_var dataset = narrowed<es::SeismicDataset>(*this);
            return CORBA::is_nil(dataset.in()) ? 0 : count(dataset->getNumTraces());
        },
        qvl_seismic::storeAn());
}

unsigned int qvl_SeismicDataset::getNumSamplesPerTrace() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_SeismicDataset, getNumSamplesPerTrace,
                 "Could not getNumSamplesPerTrace from this SeismicDataset. "),
        [&]() -> unsigned int {
            es::SeismicDataset_var dataset = narrowed<es::SeismicDataset>(*this);
            // Same nil rule as getNumTraces; the remote member is getNumSamples.
            return CORBA::is_nil(dataset.in()) ? 0 : count(dataset->getNumSamples());
        },
        qvl_seismic::storeAn());
}

qvl_SeismicGeometry qvl_SeismicDataset::getSeismicGeometry() const
{
    return qvl_failure::run(
        site("getSeismicGeometry call failed. ", "qvl_SeismicDataset::getSeismicGeometry method "),
        [&] {
            es::SeismicDataset_var dataset = datasetOf(*this);
            es::SeismicGeometry_var geometry = dataset->getSeismicGeometry();
            return wrapOrNil<qvl_SeismicGeometry>(geometry.in());
        },
        qvl_seismic::storeAn());
}

qvl_Project qvl_SeismicDataset::getProject() const
{
    // Goes through the geometry, so a failure is worded either by getSeismicGeometry's site or by
    // the geometry's own getProject.
    return getSeismicGeometry().getProject();
}

qvl_VerticalDomainType qvl_SeismicDataset::getDomainType() const
{
    return qvl_failure::run(
        site("getDomainType call failed. ", "qvl_SeismicDataset::getDomainType method "),
        [&] {
            es::SeismicDataset_var dataset = datasetOf(*this);
            // The switch has no default, so any value other than TIME or DEPTH falls through to
            // the throw below.
            switch (dataset->getDomainType()) {
            case es::TIME:
                return qvl_TIME;
            case es::DEPTH:
                return qvl_DEPTH;
            }
            throw qvl_SystemException("Invalid domain type in the qvl_SeismicDataset::getDomainType method. ");
        },
        qvl_seismic::storeAn());
}

float qvl_SeismicDataset::getCompressionFactor() const
{
    return qvl_failure::run(
        site("Could not return CompressionFactor for this SeismicDataset. ",
             "qvl_SeismicDataset::getCompressionFactor: ",
             standardClauses.locatedAt(Library, "qvl_SeismicDataset::getCompressionFactor  ")
                 .idlLocatedAt("qvl_SeismicDataset::getCompressionFactor:  ")),
        [&] {
            es::SeismicDataset_var dataset = datasetOf(*this);
            // The compression factor is returned as the server answers it.
            return dataset->getCompressionFactor();
        },
        qvl_seismic::storeAn());
}

qvl_Unit qvl_SeismicDataset::getZUnit() const
{
    return qvl_failure::run(
        site("Could not return ZUnit for this SeismicDataset. ", "qvl_SeismicDataset::getZUnit method "),
        [&] {
            es::SeismicDataset_var dataset = datasetOf(*this);
            // Asking with a nil unit makes the range come back in the dataset's own unit, and that
            // unit is what this member reports.
            es::ZRange_var range = dataset->getZRange(EpUnitOfMeasureService::Unit::_nil());
            return qvl_seismic::unitFromReference(range->unit.in());
        },
        qvl_seismic::storeAn(), conversionFailure<qvl_failure::Kind::System>());
}

qvl_NumericRange qvl_SeismicDataset::getZRange(const qvl_Unit &unit) const
{
    return qvl_failure::run(
        site("Could not return ZRange for this SeismicDataset. ", "qvl_SeismicDataset::getZRange: ",
             standardClauses.locatedAt(Library, "qvl_SeismicDataset::getZRange method ")),
        [&] {
            es::SeismicDataset_var dataset = datasetOf(*this);
            EpUnitOfMeasureService::Unit_var asked = qvl_EnumConverter::makeEpUnit(unit);
            // The range is requested in the given unit, but the sample rate is read without one.
            // The step is therefore converted from getZUnit() to the given unit, and a nil unit
            // leaves the step as read. This costs a second remote request through getZUnit.
            es::ZRange_var range = dataset->getZRange(asked.in());
            float increment = static_cast<float>(dataset->getSampleRate());
            if (!unit.isNil())
                increment = qvl_seismic::stepIn(unit, increment, getZUnit());
            return qvl_NumericRange(range->minZ, range->maxZ, increment);
        },
        conversionFailure<qvl_failure::Kind::User>(),
        QVL_AS_SYSTEM_TEXT(EpDataStore::StoreException,
                           qvl_failure::caughtAt("EpDataStore::StoreException",
                                                 "qvl_SeismicDataset::getZRange:  ", qvl_failure::ReasonAndDetail())));
}

qvl_Unit qvl_SeismicDataset::getSampleUnit() const
{
    return qvl_failure::run(
        site("Could not return SampleUnit for this SeismicDataset. ", "qvl_SeismicDataset::getSampleUnit: ",
             standardClauses.locatedAt(Library, "qvl_SeismicDataset::getSampleUnit  ")
                 .idlLocatedAt("qvl_SeismicDataset::getSampleUnit:  ")),
        [&] {
            es::SeismicDataset_var dataset = datasetOf(*this);
            EpiTypes::DataQuantities_var range = dataset->getSampleValueRange();
            // The sample unit is taken from the value range's measure; the values themselves are
            // not read here.
            return qvl_seismic::unitFromReference(range->measure.in());
        },
        qvl_seismic::storeAn());
}

void qvl_SeismicDataset::loadSampleMinMaxCache() const
{
    // The locations name getSampleMin even when getSampleMax triggered the load.
    qvl_failure::run(
        site("Could not get the minimum or maximum value for this SeismicDataset. ",
             "qvl_SeismicDataset::getSampleMinMax: ",
             standardClauses.locatedAt(Library, "qvl_SeismicDataset::getSampleMinMax:  ")
                 .idlLocatedAt("qvl_SeismicDataset::getSampleMinMax:  ")),
        [&] {
            es::SeismicDataset_var dataset = datasetOf(*this);
            EpiTypes::DataQuantities_var range = dataset->getSampleValueRange();
            // The range is two doubles; any other answer cannot be read.
            if (range->values._d() != EpTypes::DOUBLE_TYPE || range->values.doubleValues().length() < 2)
                throw qvl_SystemException("The sample value range holds fewer than two double values. ");
            // Element 0 is stored as the minimum and element 1 as the maximum, both narrowed to
            // float.
            sampleMin = static_cast<float>(range->values.doubleValues()[0]);
            sampleMax = static_cast<float>(range->values.doubleValues()[1]);
            // The flag is set only after both values are stored, so a failed load leaves the cache
            // unloaded and the next call asks again.
            sampleCacheLoaded = true;
        },
        qvl_seismic::storeAn());
}

float qvl_SeismicDataset::getSampleMin() const
{
    // Only the first call, or the first after a copy or a failed load, makes a remote request.
    if (!sampleCacheLoaded)
        loadSampleMinMaxCache();
    return sampleMin;
}

float qvl_SeismicDataset::getSampleMax() const
{
    if (!sampleCacheLoaded)
        loadSampleMinMaxCache();
    return sampleMax;
}

qvl_cppUtil::String qvl_SeismicDataset::getComments() const
{
    return qvl_failure::run(
        site("getComments call failed. ", "qvl_SeismicDataset::getComments method "),
        [&] {
            es::SeismicDataset_var dataset = datasetOf(*this);
            return qvl_seismic::commentsOf(dataset.in());
        },
        qvl_seismic::storeAn());
}

void qvl_SeismicDataset::setComments(const qvl_cppUtil::String &text)
{
    qvl_failure::run(
        QVL_SITE(qvl_SeismicDataset, setComments, "Could not update the general comment of qvl_SeismicDataset. "),
        [&] { remote()->setComments(qvl_seismic::commentLines(text)); }, qvl_seismic::storeAn());
}

qvl_Array<qvl_Statistic> qvl_SeismicDataset::getStatistics(const qvl_Array<qvl_cppUtil::String> &names,
                                                           float percent) const
{
    const char *const idl = "qvl_SeismicDataset::getStatistics:  ";
    return qvl_failure::run(
        site("Could not return Statistics for this SeismicDataset. ", "qvl_SeismicDataset::getStatistics: ",
             standardClauses.locatedAt(qvl_failure::User, "qvl_SeismicDataset::getStatistics  ")
                 .locatedAt(qvl_failure::System, "qvl_SeismicDataset::getStatistics ")
                 .idlLocatedAt(idl)),
        [&] {
            es::SeismicDataset_var dataset = datasetOf(*this);
            // The sequence is sized to the names, and a name whose value is null is sent as an
            // empty string.
            DosTypes::StringSeq asked(names.size());
            asked.length(names.size());
            for (unsigned int i = 0; i < names.size(); ++i)
                asked[i] = names[i].value() == nullptr ? "" : names[i].value();
            EpStatistics::StatisticSeq_var answered = dataset->getStatistics(asked, percent);
            qvl_Array<qvl_Statistic> statistics(answered->length());
            // Each answered statistic is copied field by field, keeping the server's order and
            // count, which need not match the names asked for.
            for (CORBA::ULong i = 0; i < answered->length(); ++i) {
                const EpStatistics::Statistic &one = answered[i];
                qvl_Statistic statistic;
                statistic.name = one.name.in();
                qvl_Array<double> values(one.values.length());
                for (CORBA::ULong v = 0; v < one.values.length(); ++v)
                    values.set(v, one.values[v]);
                statistic.values = values;
                statistic.percentSampled = one.percentSampled;
                // The server's date string is parsed into a qvl_Date.
                statistic.dateCalculated = qvl_Date::fromString(one.dateCalculated.in());
                statistics.set(i, statistic);
            }
            return statistics;
        },
        qvl_seismic::storeAn(), QVL_AS_USER(EpTypes::BadArgumentsException));
}
