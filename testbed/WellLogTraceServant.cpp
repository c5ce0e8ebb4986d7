// Kind "WellLogTrace": an EpiWell::WellLogTrace, an entity that entity
// queries find as "EpiWell_WellLogTrace". Its attributes are kept under
// their property words (WellModels.h; "bore", "project", "traceUnit" name
// objects, "traceProcess" an enumerator, "traceVersion" and "nullValue"
// numbers, "traceType" a data type name, default "FLOAT_TYPE"). Fields:
//   indexUnit: the unit of the depth indexes; timeIndexUnit: of the time
//     indexes (ZOWT, ZTWT)
//   indexes: { "ZMD": [...], "ZTVD": [...], ... }: the index values of
//     every sample, one list per index kind the trace can be read against
//   nativeIndexKind: one of them (getNativeIndexKind; another name, or
//     none, is InvalidIndexException)
//   samples: [[v1, ..., vk], ...]: the values of each sample, k the
//     number of elements (each sample has as many)
//   iterator: what createWellLogTraceIterator answers
// What the trace computes, so tests can work out the answers:
//   - Index values come in the kind asked (a kind the trace has no list
//     for is ImpossibleConversionException) and in the unit asked (nil:
//     the trace's own; ConversionException when the unit service cannot
//     convert). Of the two data types of the TraceData readers the first
//     types the index, the second the trace values; TraceData::trace holds
//     one value sequence per sample, in the trace unit.
//   - getIndexInfo answers the increment (second index minus first; 0 for
//     fewer than two samples), the minimum, the maximum, and whether the
//     increment is the same between every two samples.
//   - getDecimatedTraceData(k) keeps every k-th sample from the first (0
//     counts as 1); getLogTraceByIndexRange keeps the samples whose index
//     lies within the two bounds (given in any convertible unit),
//     getLogTraceByTraceRange those whose first value does.
//   - getMinTraceValue and getMaxTraceValue skip the null value; the
//     index readers of the extremes answer every index value at which the
//     first value takes its extreme.
//   - setTraceData keeps the samples with the index of the kind they come
//     in (the other kinds' lists go); addNValues appends in a kind the
//     trace has (else InvalidIndexException), index values strictly rising
//     beyond the last one (else NonMonotonicIndexException), and drops the
//     other kinds' lists. Both refuse an index whose length differs from
//     the number of samples, or samples with another number of elements,
//     with InvalidNumSamplesException.
//   - createWellLogTraceIterator answers "iterator" for a kind the trace
//     has, InvalidIndexException for another.
// The journal shows the unit acronyms ("unit", "low", "high"), data types
// ("indexType", "traceType" or "dataType"), index kinds ("kind"), the
// decimation "step" and the number of "samples" sent.
#include "ShapeModels.h"
#include "WellModels.h"

#include <EpiWellDefaults.hh>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace qvl_testbed {
namespace well {
namespace {

using Unit_ptr = EpUnitOfMeasureService::Unit_ptr;
using IndexKind = EpiWell::WellLogTrace::IndexKind;

const char *const dataTypeNames[] = {"BYTE_TYPE", "SHORT_TYPE", "LONG_TYPE", "FLOAT_TYPE", "DOUBLE_TYPE", "UBYTE_TYPE"};

struct TraceValues {
    std::string indexUnit;
    std::string timeIndexUnit;
    std::string iterator;
    std::string nativeKind;
};

const Fields<TraceValues> &traceFields()
{
    static const Fields<TraceValues> table = {
        objectName("indexUnit", &TraceValues::indexUnit),
        objectName("timeIndexUnit", &TraceValues::timeIndexUnit),
        objectName("iterator", &TraceValues::iterator),
        field("nativeIndexKind", &TraceValues::nativeKind),
    };
    return table;
}

// The samples of a trace and their indexes by kind.
struct Samples {
    std::map<CORBA::ULong, std::vector<double>> indexes; // by IndexKind
    std::vector<std::vector<double>> values;
};

Samples readSamples(const Json &entry, FixtureContext &context)
{
    Samples samples;
    const Json &listed = array(entry, "samples", context);
    for (const Json &sample : listed) {
        if (!sample.is_array())
            context.fail(entry, "'samples' must be an array of arrays of numbers");
        const Json holder = {{"values", sample}};
        samples.values.push_back(numbers(holder, "values", context));
        if (samples.values.back().size() != samples.values.front().size())
            context.fail(entry, "every sample must have as many values");
    }
    const Json &indexes = member(entry, "indexes", context);
    for (auto kind = indexes.begin(); kind != indexes.end(); ++kind) {
        const auto known = std::find(std::begin(indexKindNames), std::end(indexKindNames), kind.key());
        if (known == std::end(indexKindNames))
            context.fail(entry, "unknown index kind '" + kind.key() + "'");
        const Json holder = {{"values", kind.value()}};
        std::vector<double> values = numbers(holder, "values", context);
        if (values.size() != samples.values.size())
            context.fail(entry, "every index list must have one value per sample");
        samples.indexes[static_cast<CORBA::ULong>(known - std::begin(indexKindNames))] = std::move(values);
    }
    return samples;
}

bool timeKind(IndexKind kind)
{
    return kind == EpiWell::WellLogTrace::ZOWT || kind == EpiWell::WellLogTrace::ZTWT;
}

class WellLogTrace : public WellEntity<qvl_defaults::EpiWell_WellLogTrace> {
public:
    WellLogTrace(const Json &entry, FixtureContext &context)
        : WellEntity(entry, context, "EpiWell_WellLogTrace"), values_(readFields(entry, context, traceFields())),
          samples_(readSamples(entry, context))
    {
    }

    EpiWell::WellBore_ptr getBore() override { return getObject<EpiWell::WellBore>(testbed_, "bore"); }
    char *getComment() override { return getText("comment"); }
    void setComment(const char *value) override { setText("comment", value); }
    char *getCreationDate() override { return getText("creationDate"); }
    char *getDataSource() override { return getText("dataSource"); }
    void setDataSource(const char *value) override { setText("dataSource", value); }
    EpiTypes::DataQuantity *getMaxTraceValue() override { return extreme(true); }
    EpiTypes::DataQuantity *getMinTraceValue() override { return extreme(false); }

    EpTypes::DataValue getNullValue() override { return shape::dataValue(traceType(), nullValue()); }
    void setNullValue(const EpTypes::DataValue &value) override
    {
        note("nullValue", text(shape::number(value)));
        note("dataType", dataTypeName(value._d()));
        keep("nullValue", shape::number(value), value);
    }

    CORBA::ULong getNumElements() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return samples_.values.empty() ? 0 : static_cast<CORBA::ULong>(samples_.values.front().size());
    }
    CORBA::ULong getNumSamples() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<CORBA::ULong>(samples_.values.size());
    }
    EpiProject::Project_ptr getProject() override { return getObject<EpiProject::Project>(testbed_, "project"); }
    char *getSoftSource() override { return getText("softSource"); }
    void setSoftSource(const char *value) override { setText("softSource", value); }
    char *getTraceKind() override { return getText("traceKind"); }
    void setTraceKind(const char *value) override { setText("traceKind", value); }
    char *getTraceName() override { return getText("traceName"); }
    void setTraceName(const char *value) override { setText("traceName", value); }
    EpiWell::WellLogTrace::TraceProcessState getTraceProcess() override
    {
        return getEnum<EpiWell::WellLogTrace::TraceProcessState>("traceProcess", traceProcessStateNames);
    }
    void setTraceProcess(EpiWell::WellLogTrace::TraceProcessState value) override
    {
        setEnum("traceProcess", traceProcessStateNames, value);
    }
    EpTypes::DataType getTraceType() override { return traceType(); }
    EpUnitOfMeasureService::Unit_ptr getTraceUnit() override
    {
        return getObject<EpUnitOfMeasureService::Unit>(testbed_, "traceUnit");
    }
    void setTraceUnit(Unit_ptr value) override
    {
        note("unit", acronym(testbed_, value));
        setObject(testbed_, "traceUnit", value);
    }
    CORBA::ULong getTraceVersion() override
    {
        const Json version = attributes_.get("traceVersion");
        return version.is_number_unsigned() ? version.get<CORBA::ULong>() : 0;
    }
    char *getUser() override { return getText("user"); }
    void setUser(const char *value) override { setText("user", value); }

    IndexKind getNativeIndexKind() override
    {
        const auto known = std::find(std::begin(indexKindNames), std::end(indexKindNames), values_.nativeKind);
        if (known == std::end(indexKindNames))
            throw EpiWell::WellLogTrace::InvalidIndexException("The trace has no native index kind.");
        return static_cast<IndexKind>(known - std::begin(indexKindNames));
    }

    void getIndexInfo(Unit_ptr unit, EpTypes::DataType type, IndexKind kind, EpiTypes::DataQuantity_out increment,
                      EpiTypes::DataQuantity_out minimum, EpiTypes::DataQuantity_out maximum,
                      CORBA::Boolean &regular) override
    {
        EpUnitOfMeasureService::Unit_var measure;
        const std::vector<double> index = indexIn(unit, type, kind, measure);
        double step = index.size() < 2 ? 0.0 : index[1] - index[0];
        regular = true;
        for (std::size_t i = 1; i < index.size(); ++i) {
            if (std::fabs((index[i] - index[i - 1]) - step) > 1e-9 * std::max(1.0, std::fabs(step)))
                regular = false;
        }
        const auto range = std::minmax_element(index.begin(), index.end());
        increment = quantity(type, step, measure.in());
        minimum = quantity(type, index.empty() ? 0.0 : *range.first, measure.in());
        maximum = quantity(type, index.empty() ? 0.0 : *range.second, measure.in());
    }

    EpiTypes::DataQuantity *getBottomIndex(Unit_ptr unit, EpTypes::DataType type, IndexKind kind) override
    {
        EpUnitOfMeasureService::Unit_var measure;
        const std::vector<double> index = indexIn(unit, type, kind, measure);
        return quantity(type, index.empty() ? 0.0 : index.back(), measure.in());
    }

    EpiTypes::DataQuantity *getTopIndex(Unit_ptr unit, EpTypes::DataType type, IndexKind kind) override
    {
        EpUnitOfMeasureService::Unit_var measure;
        const std::vector<double> index = indexIn(unit, type, kind, measure);
        return quantity(type, index.empty() ? 0.0 : index.front(), measure.in());
    }

    void getTraceData(Unit_ptr unit, EpTypes::DataType indexType, EpTypes::DataType traceType, IndexKind kind,
                      EpiWell::WellLogTrace::TraceData_out data) override
    {
        data = select(unit, indexType, traceType, kind, [](std::size_t, double, double) { return true; });
    }

    void getDecimatedTraceData(Unit_ptr unit, EpTypes::DataType indexType, EpTypes::DataType traceType, IndexKind kind,
                               CORBA::ULong step, EpiWell::WellLogTrace::TraceData_out data) override
    {
        note("step", std::to_string(step));
        const std::size_t every = step == 0 ? 1 : step;
        data =
            select(unit, indexType, traceType, kind, [every](std::size_t i, double, double) { return i % every == 0; });
    }

    void getLogTraceByIndexRange(Unit_ptr unit, EpTypes::DataType indexType, EpTypes::DataType traceType,
                                 IndexKind kind, const EpiTypes::DataQuantity &low, const EpiTypes::DataQuantity &high,
                                 EpiWell::WellLogTrace::TraceData_out data) override
    {
        note("low", text(shape::number(low.value)) + " " + acronym(testbed_, low.measure.in()));
        note("high", text(shape::number(high.value)) + " " + acronym(testbed_, high.measure.in()));
        // The bounds in the unit the index comes in.
        EpUnitOfMeasureService::Unit_var own = indexUnit(kind);
        Unit_ptr target = CORBA::is_nil(unit) ? own.in() : unit;
        const double from = shape::unitConversion(testbed_, low.measure.in(), target)(shape::number(low.value));
        const double to = shape::unitConversion(testbed_, high.measure.in(), target)(shape::number(high.value));
        data = select(unit, indexType, traceType, kind,
                      [from, to](std::size_t, double index, double) { return index >= from && index <= to; });
    }

    void getLogTraceByTraceRange(Unit_ptr unit, EpTypes::DataType indexType, EpTypes::DataType traceType,
                                 IndexKind kind, const EpiTypes::DataQuantity &low, const EpiTypes::DataQuantity &high,
                                 EpiWell::WellLogTrace::TraceData_out data) override
    {
        note("low", text(shape::number(low.value)) + " " + acronym(testbed_, low.measure.in()));
        note("high", text(shape::number(high.value)) + " " + acronym(testbed_, high.measure.in()));
        EpUnitOfMeasureService::Unit_var own = getTraceUnit();
        const double from = shape::unitConversion(testbed_, low.measure.in(), own.in())(shape::number(low.value));
        const double to = shape::unitConversion(testbed_, high.measure.in(), own.in())(shape::number(high.value));
        data = select(unit, indexType, traceType, kind,
                      [from, to](std::size_t, double, double value) { return value >= from && value <= to; });
    }

    EpiTypes::DataQuantities *getMaxTraceIndexValue(Unit_ptr unit, EpTypes::DataType type, IndexKind kind) override
    {
        return indexOfExtreme(unit, type, kind, true);
    }

    EpiTypes::DataQuantities *getMinTraceIndexValue(Unit_ptr unit, EpTypes::DataType type, IndexKind kind) override
    {
        return indexOfExtreme(unit, type, kind, false);
    }

    void setTraceData(const EpiWell::WellLogTrace::TraceData &data) override
    {
        Samples samples = incoming(data);
        std::lock_guard<std::mutex> lock(mutex_);
        samples_ = std::move(samples);
    }

    void addNValues(const EpiWell::WellLogTrace::TraceData &data) override
    {
        Samples added = incoming(data);
        std::lock_guard<std::mutex> lock(mutex_);
        auto index = samples_.indexes.find(data.ikind);
        if (index == samples_.indexes.end())
            throw EpiWell::WellLogTrace::InvalidIndexException("The trace has no index of that kind.");
        if (!samples_.values.empty() && !added.values.empty() &&
            added.values.front().size() != samples_.values.front().size())
            throw EpiWell::WellLogTrace::InvalidNumSamplesException(
                "The samples have another number of elements than the trace.");
        double last = index->second.empty() ? -HUGE_VAL : index->second.back();
        for (double value : added.indexes[data.ikind]) {
            if (!(value > last))
                throw EpiWell::WellLogTrace::NonMonotonicIndexException(
                    "The index values do not rise beyond the trace's last one.");
            last = value;
        }
        std::vector<double> kept = index->second;
        kept.insert(kept.end(), added.indexes[data.ikind].begin(), added.indexes[data.ikind].end());
        samples_.indexes.clear();
        samples_.indexes[data.ikind] = std::move(kept);
        samples_.values.insert(samples_.values.end(), added.values.begin(), added.values.end());
    }

    void removeAllValues() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto &index : samples_.indexes)
            index.second.clear();
        samples_.values.clear();
    }

    EpiWell::WellLogTraceIterator_ptr createWellLogTraceIterator(IndexKind kind) override
    {
        note("kind", enumName(indexKindNames, kind));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (samples_.indexes.count(kind) == 0)
                throw EpiWell::WellLogTrace::InvalidIndexException("The trace has no index of that kind.");
        }
        return served<EpiWell::WellLogTraceIterator>(testbed_, values_.iterator);
    }

private:
    using Keep = std::function<bool(std::size_t sample, double index, double firstValue)>;

    EpTypes::DataType traceType() const
    {
        return static_cast<EpTypes::DataType>(
            enumValue(dataTypeNames, 6,
                      attributes_.get("traceType").is_null() ? Json("FLOAT_TYPE") : attributes_.get("traceType")));
    }

    double nullValue() const
    {
        const Json value = attributes_.get("nullValue");
        return value.is_number() ? value.get<double>() : -999.25;
    }

    EpUnitOfMeasureService::Unit_ptr indexUnit(IndexKind kind)
    {
        return served<EpUnitOfMeasureService::Unit>(testbed_,
                                                    timeKind(kind) ? values_.timeIndexUnit : values_.indexUnit);
    }

    static EpiTypes::DataQuantity *quantity(EpTypes::DataType type, double value, Unit_ptr measure)
    {
        auto result = new EpiTypes::DataQuantity;
        result->value = shape::dataValue(type, value);
        result->measure = EpUnitOfMeasureService::Unit::_duplicate(measure);
        return result;
    }

    // The index of `kind` in `unit`, recording the request's arguments;
    // `measure` receives the unit the values are in.
    std::vector<double> indexIn(Unit_ptr unit, EpTypes::DataType type, IndexKind kind,
                                EpUnitOfMeasureService::Unit_var &measure, const char *typeRole = "dataType")
    {
        note("unit", acronym(testbed_, unit));
        note(typeRole, dataTypeName(type));
        note("kind", enumName(indexKindNames, kind));
        std::vector<double> index;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto found = samples_.indexes.find(kind);
            if (found == samples_.indexes.end())
                throw EpiWell::WellLogTrace::ImpossibleConversionException(
                    ("The trace has no index of kind " + enumName(indexKindNames, kind) + ".").c_str());
            index = found->second;
        }
        EpUnitOfMeasureService::Unit_var own = indexUnit(kind);
        const shape::Conversion convert = shape::unitConversion(testbed_, own.in(), unit);
        for (double &value : index)
            value = convert(value);
        measure = EpUnitOfMeasureService::Unit::_duplicate(CORBA::is_nil(unit) ? own.in() : unit);
        return index;
    }

    EpiWell::WellLogTrace::TraceData *select(Unit_ptr unit, EpTypes::DataType indexType, EpTypes::DataType traceType,
                                             IndexKind kind, const Keep &keep)
    {
        EpUnitOfMeasureService::Unit_var measure;
        const std::vector<double> index = indexIn(unit, indexType, kind, measure, "indexType");
        note("traceType", dataTypeName(traceType));
        std::vector<std::vector<double>> values;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            values = samples_.values;
        }
        std::vector<double> keptIndex;
        EpiWell::WellLogTrace::TraceData_var data = new EpiWell::WellLogTrace::TraceData;
        for (std::size_t i = 0; i < index.size() && i < values.size(); ++i) {
            if (!keep(i, index[i], values[i].empty() ? 0.0 : values[i].front()))
                continue;
            keptIndex.push_back(index[i]);
            const CORBA::ULong n = data->trace.values.length();
            data->trace.values.length(n + 1);
            data->trace.values[n] = shape::dataSequence(traceType, values[i]);
        }
        data->index.values = shape::dataSequence(indexType, keptIndex);
        data->index.measure = measure._retn();
        data->trace.measure = getTraceUnit();
        data->ikind = kind;
        return data._retn();
    }

    EpiTypes::DataQuantity *extreme(bool largest)
    {
        const double null = nullValue();
        double found = 0.0;
        bool any = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (const std::vector<double> &sample : samples_.values) {
                for (double value : sample) {
                    if (value == null)
                        continue;
                    if (!any || (largest ? value > found : value < found))
                        found = value;
                    any = true;
                }
            }
        }
        EpUnitOfMeasureService::Unit_var unit = getTraceUnit();
        return quantity(traceType(), found, unit.in());
    }

    EpiTypes::DataQuantities *indexOfExtreme(Unit_ptr unit, EpTypes::DataType type, IndexKind kind, bool largest)
    {
        EpUnitOfMeasureService::Unit_var measure;
        const std::vector<double> index = indexIn(unit, type, kind, measure);
        const double null = nullValue();
        std::vector<double> firsts;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (const std::vector<double> &sample : samples_.values)
                firsts.push_back(sample.empty() ? null : sample.front());
        }
        double best = 0.0;
        bool any = false;
        for (double value : firsts) {
            if (value != null && (!any || (largest ? value > best : value < best))) {
                best = value;
                any = true;
            }
        }
        std::vector<double> at;
        for (std::size_t i = 0; any && i < firsts.size() && i < index.size(); ++i) {
            if (firsts[i] == best)
                at.push_back(index[i]);
        }
        auto result = new EpiTypes::DataQuantities;
        result->values = shape::dataSequence(type, at);
        result->measure = measure._retn();
        return result;
    }

    // Samples as sent, index in the trace's own unit of its kind; checks
    // their counts.
    Samples incoming(const EpiWell::WellLogTrace::TraceData &data)
    {
        const CORBA::ULong count = data.trace.values.length();
        note("samples", std::to_string(count));
        note("kind", enumName(indexKindNames, data.ikind));
        note("unit", acronym(testbed_, data.index.measure.in()));
        if (shape::lengthOf(data.index.values) != count)
            throw EpiWell::WellLogTrace::InvalidNumSamplesException(
                "The index has another number of values than there are samples.");
        Samples samples;
        EpUnitOfMeasureService::Unit_var ownIndex = indexUnit(data.ikind);
        const shape::Conversion toIndex = shape::unitConversion(testbed_, data.index.measure.in(), ownIndex.in());
        std::vector<double> index = values(data.index.values);
        for (double &value : index)
            value = toIndex(value);
        samples.indexes[data.ikind] = index;
        EpUnitOfMeasureService::Unit_var ownTrace = getTraceUnit();
        const shape::Conversion toTrace = shape::unitConversion(testbed_, data.trace.measure.in(), ownTrace.in());
        for (CORBA::ULong i = 0; i < count; ++i) {
            std::vector<double> sample = values(data.trace.values[i]);
            if (!samples.values.empty() && sample.size() != samples.values.front().size())
                throw EpiWell::WellLogTrace::InvalidNumSamplesException(
                    "The samples have different numbers of elements.");
            for (double &value : sample)
                value = toTrace(value);
            samples.values.push_back(std::move(sample));
        }
        return samples;
    }

    const TraceValues values_;
    std::mutex mutex_;
    Samples samples_;
};

const bool registered = registerKind<WellLogTrace>("WellLogTrace");

} // namespace
} // namespace well
} // namespace qvl_testbed
