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
//     number of elements (each sample has as many); they travel as k runs
//     (TraceData::trace holds one value sequence per element, each as long
//     as the index)
//   iterator: what createWellLogTraceIterator answers
//   indexInOwnUnit: true makes the index readers answer in the trace's own
//     index unit whatever unit is asked (a server that does not convert)
// What the trace computes, so tests can work out the answers:
//   - Index values come in the kind asked (a kind the trace has no list
//     for is ImpossibleConversionException) and in the unit asked (nil:
//     the trace's own; ConversionException when the unit service cannot
//     convert). Of the two data types of the TraceData readers the first
//     types the index, the second the trace values; TraceData::trace holds
//     one run per element, in the trace unit.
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
//     other kinds' lists. Both refuse a run whose length differs from the
//     index's, and addNValues another number of runs than the trace has,
//     with InvalidNumSamplesException.
//   - createWellLogTraceIterator answers "iterator" for a kind the trace
//     has, InvalidIndexException for another.
//   - A trace a factory creates takes the samples and the null value the
//     factory was sent (seedLogTrace), as setTraceData and setNullValue
//     would keep them, without a request of its own.
// The journal shows the unit acronyms ("unit", "low", "high"), data types
// ("indexType", "traceType" or "dataType"), index kinds ("kind"), the
// decimation "step" and the number of "samples" sent.
#include "shapes/ShapeModels.h"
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
    bool indexInOwnUnit = false;
};

const Fields<TraceValues> &traceFields()
{
    static const Fields<TraceValues> table = {
        objectName("indexUnit", &TraceValues::indexUnit),      objectName("timeIndexUnit", &TraceValues::timeIndexUnit),
        objectName("iterator", &TraceValues::iterator),        field("nativeIndexKind", &TraceValues::nativeKind),
        field("indexInOwnUnit", &TraceValues::indexInOwnUnit),
    };
    return table;
}

// The samples of a trace and their indexes by kind. The values are held as
// they travel: one run per element, each as long as the index.
struct Samples {
    std::map<CORBA::ULong, std::vector<double>> indexes; // by IndexKind
    std::size_t count = 0;
    std::vector<std::vector<double>> runs;

    std::size_t elements() const { return runs.size(); }
    double first(std::size_t i, double fallback) const { return runs.empty() ? fallback : runs.front()[i]; }
};

Samples readSamples(const Json &entry, FixtureContext &context)
{
    Samples samples;
    const Json &listed = array(entry, "samples", context);
    for (const Json &sample : listed) {
        if (!sample.is_array())
            context.fail(entry, "'samples' must be an array of arrays of numbers");
        const Json holder = {{"values", sample}};
        const std::vector<double> values = numbers(holder, "values", context);
        if (samples.count == 0)
            samples.runs.resize(values.size());
        else if (values.size() != samples.elements())
            context.fail(entry, "every sample must have as many values");
        for (std::size_t e = 0; e < values.size(); ++e)
            samples.runs[e].push_back(values[e]);
        ++samples.count;
    }
    const Json &indexes = member(entry, "indexes", context);
    for (auto kind = indexes.begin(); kind != indexes.end(); ++kind) {
        const auto known = std::find(std::begin(indexKindNames), std::end(indexKindNames), kind.key());
        if (known == std::end(indexKindNames))
            context.fail(entry, "unknown index kind '" + kind.key() + "'");
        const Json holder = {{"values", kind.value()}};
        std::vector<double> values = numbers(holder, "values", context);
        if (values.size() != samples.count)
            context.fail(entry, "every index list must have one value per sample");
        samples.indexes[static_cast<CORBA::ULong>(known - std::begin(indexKindNames))] = std::move(values);
    }
    return samples;
}

// The values of a run as it came (any data type).
std::vector<double> runOf(const EpTypes::DataSequence &sequence)
{
    if (sequence._d() != EpTypes::FLOAT_TYPE)
        return shape::numbers(sequence);
    const DosTypes::FloatSeq &floats = sequence.floatValues();
    return std::vector<double>(floats.get_buffer(), floats.get_buffer() + floats.length());
}

bool timeKind(IndexKind kind)
{
    return kind == EpiWell::WellLogTrace::ZOWT || kind == EpiWell::WellLogTrace::ZTWT;
}

class WellLogTrace;
using Traces = Registry<WellLogTrace>;

class WellLogTrace : public WellEntity<qvl_defaults::EpiWell_WellLogTrace> {
public:
    WellLogTrace(const Json &entry, FixtureContext &context)
        : WellEntity(entry, context, "EpiWell_WellLogTrace"), values_(readFields(entry, context, traceFields())),
          samples_(readSamples(entry, context))
    {
        Traces::add(object_, this);
    }
    ~WellLogTrace() override { Traces::remove(object_, this); }

    // What a factory made the trace with (seedLogTrace).
    void seed(const EpiWell::WellLogTrace::TraceData &data, const EpTypes::DataValue &nullValue)
    {
        Samples samples = converted(data);
        keep("nullValue", shape::number(nullValue), nullValue);
        std::lock_guard<std::mutex> lock(mutex_);
        samples_ = std::move(samples);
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
        return static_cast<CORBA::ULong>(samples_.count == 0 ? 0 : samples_.elements());
    }
    CORBA::ULong getNumSamples() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<CORBA::ULong>(samples_.count);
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
        EpUnitOfMeasureService::Unit_var target = answeredIn(unit, kind);
        const double from = shape::unitConversion(testbed_, low.measure.in(), target.in())(shape::number(low.value));
        const double to = shape::unitConversion(testbed_, high.measure.in(), target.in())(shape::number(high.value));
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
        if (samples_.count != 0 && added.count != 0 && added.elements() != samples_.elements())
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
        if (samples_.count == 0)
            samples_.runs.resize(added.elements());
        for (std::size_t e = 0; e < added.elements(); ++e)
            samples_.runs[e].insert(samples_.runs[e].end(), added.runs[e].begin(), added.runs[e].end());
        samples_.count += added.count;
    }

    void removeAllValues() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto &index : samples_.indexes)
            index.second.clear();
        for (auto &run : samples_.runs)
            run.clear();
        samples_.count = 0;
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

    // The unit the index of `kind` is answered in when `unit` is asked: that
    // unit, or the trace's own when nil is asked or the trace does not
    // convert.
    EpUnitOfMeasureService::Unit_ptr answeredIn(Unit_ptr unit, IndexKind kind)
    {
        if (CORBA::is_nil(unit) || values_.indexInOwnUnit)
            return indexUnit(kind);
        return EpUnitOfMeasureService::Unit::_duplicate(unit);
    }

    static EpiTypes::DataQuantity *quantity(EpTypes::DataType type, double value, Unit_ptr measure)
    {
        auto result = new EpiTypes::DataQuantity;
        result->value = shape::dataValue(type, value);
        result->measure = EpUnitOfMeasureService::Unit::_duplicate(measure);
        return result;
    }

    // The index of `kind` in the unit it is answered in (answeredIn),
    // recording the request's arguments; `measure` receives that unit.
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
        measure = answeredIn(unit, kind);
        const shape::Conversion convert = shape::unitConversion(testbed_, own.in(), measure.in());
        if (!convert.identity()) {
            for (double &value : index)
                value = convert(value);
        }
        return index;
    }

    // The samples `keep(sample, index, firstValue)` selects (the index in
    // the unit it is answered in), filled into the reply in place, in one
    // pass per sequence: no copy of the index or of the runs on the way, so
    // that a large trace's answer costs what its reply holds.
    template <class Keep>
    EpiWell::WellLogTrace::TraceData *select(Unit_ptr unit, EpTypes::DataType indexType, EpTypes::DataType traceType,
                                             IndexKind kind, Keep keep)
    {
        note("unit", acronym(testbed_, unit));
        note("indexType", dataTypeName(indexType));
        note("kind", enumName(indexKindNames, kind));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (samples_.indexes.find(kind) == samples_.indexes.end())
                throw EpiWell::WellLogTrace::ImpossibleConversionException(
                    ("The trace has no index of kind " + enumName(indexKindNames, kind) + ".").c_str());
        }
        EpUnitOfMeasureService::Unit_var own = indexUnit(kind);
        EpUnitOfMeasureService::Unit_var measure = answeredIn(unit, kind);
        const shape::Conversion convert = shape::unitConversion(testbed_, own.in(), measure.in());
        note("traceType", dataTypeName(traceType));
        EpiWell::WellLogTrace::TraceData_var data = new EpiWell::WellLogTrace::TraceData;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const std::vector<double> &index = samples_.indexes.at(kind);
            const std::size_t n = std::min(index.size(), samples_.count);
            const auto indexAt = [&](std::size_t i) { return convert.identity() ? index[i] : convert(index[i]); };
            const auto kept = [&](std::size_t i) { return keep(i, indexAt(i), samples_.first(i, 0.0)); };
            CORBA::ULong count = 0;
            for (std::size_t i = 0; i < n; ++i)
                count += kept(i) ? 1 : 0;
            shape::fillDataSequence(data->index.values, indexType, count, [&](auto put) {
                for (std::size_t i = 0; i < n; ++i) {
                    if (kept(i))
                        put(indexAt(i));
                }
            });
            data->trace.values.length(static_cast<CORBA::ULong>(samples_.elements()));
            for (std::size_t e = 0; e < samples_.elements(); ++e) {
                const std::vector<double> &run = samples_.runs[e];
                shape::fillDataSequence(data->trace.values[static_cast<CORBA::ULong>(e)], traceType, count,
                                        [&](auto put) {
                                            for (std::size_t i = 0; i < n; ++i) {
                                                if (kept(i))
                                                    put(run[i]);
                                            }
                                        });
            }
        }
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
            for (const std::vector<double> &run : samples_.runs) {
                for (double value : run) {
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
            for (std::size_t i = 0; i < samples_.count; ++i)
                firsts.push_back(samples_.first(i, null));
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

    // Samples as sent, recorded in the journal; see converted.
    Samples incoming(const EpiWell::WellLogTrace::TraceData &data)
    {
        note("samples", std::to_string(shape::lengthOf(data.index.values)));
        note("kind", enumName(indexKindNames, data.ikind));
        note("unit", acronym(testbed_, data.index.measure.in()));
        return converted(data);
    }

    // Samples as sent, index in the trace's own unit of its kind, values in
    // the trace's unit; checks their counts.
    Samples converted(const EpiWell::WellLogTrace::TraceData &data)
    {
        std::vector<double> index = values(data.index.values);
        Samples samples;
        samples.count = index.size();
        EpUnitOfMeasureService::Unit_var ownIndex = indexUnit(data.ikind);
        const shape::Conversion toIndex = shape::unitConversion(testbed_, data.index.measure.in(), ownIndex.in());
        if (!toIndex.identity()) {
            for (double &value : index)
                value = toIndex(value);
        }
        samples.indexes[data.ikind] = std::move(index);
        EpUnitOfMeasureService::Unit_var ownTrace = getTraceUnit();
        const shape::Conversion toTrace = shape::unitConversion(testbed_, data.trace.measure.in(), ownTrace.in());
        for (CORBA::ULong e = 0; e < data.trace.values.length(); ++e) {
            std::vector<double> run = runOf(data.trace.values[e]);
            if (run.size() != samples.count)
                throw EpiWell::WellLogTrace::InvalidNumSamplesException(
                    "The index has another number of values than there are samples.");
            if (!toTrace.identity()) {
                for (double &value : run)
                    value = toTrace(value);
            }
            samples.runs.push_back(std::move(run));
        }
        return samples;
    }

    const TraceValues values_;
    std::mutex mutex_;
    Samples samples_;
};

const bool wellLogTraceServantRegistered = registerKind<WellLogTrace>("WellLogTrace");

} // namespace

void seedLogTrace(const std::string &trace, const EpiWell::WellLogTrace::TraceData &data,
                  const EpTypes::DataValue &nullValue)
{
    if (WellLogTrace *servant = Traces::find(trace))
        servant->seed(data, nullValue);
}

} // namespace well
} // namespace qvl_testbed
