// Kinds "WellPick" and "WellVelocity": entities that entity queries find
// as "EpiWell_WellPick" and "EpiWell_WellVelocity". Their attributes are
// kept under their property words (WellModels.h; "bore" and "project" name
// objects).
//
// WellPick: "pickValue" and "originalPickValue" ({ "value": a quantity,
//   "reference": "MD"... }) answer getPickValue whatever reference is asked
//   (recorded as "reference") and getOriginalPickValue; setPickValue keeps
//   a new "pickValue" ("occurrence" is a number). getLocation(cs, v) (cs
//   and v recorded) answers the location of its bore ("bore") at the pick
//   value taken as a measured depth, in the system asked, as the bore's own
//   getLocation answers it; with "locationWithoutSystem": true the answer
//   carries a nil system. A nil velocity is InsufficientDataException.
// WellVelocity: "velocityData" { "twoWayTime", "md", "tvd", "Vi", "Ve" }
//   (parallel lists, two-way times rising) in "timeUnit", "depthUnit" and
//   "velocityUnit"; "anisotropy" (numbers); the attributes "datum",
//   "extendViDeep" and "extendViShallow" (quantities). Readers record the
//   data type, the units asked ("nil" for none) and the kinds asked by
//   enumerator name, and answer in the data type and units asked (nil: the
//   velocity's own, which the answer then names):
//   - getVelocityData: the five columns; getNumSamples their length;
//   - getTimeDepths: the two-way times (halved for ONE_WAY_TIME) and the
//     MD, TVD or TVDSS (TVD minus the datum) of each (UNKNOWN_DEPTH: MD);
//     getTimeVelocities: the times and Vi (INTERVAL, UNKNOWN_VELOCITY) or
//     Ve (EFFECTIVE); each answer names the kinds asked;
//   - getExtendViDeep, getExtendViShallow: the attribute in the data type
//     and unit asked; getAnisotropy: the factors.
//   Writers: setVelocityData keeps the five columns given in any
//   convertible units, refusing lists of unequal lengths with
//   InvalidDataPairException. The pair writers take times (ONE_WAY_TIME
//   doubled into two-way ones) and one other value per time into the
//   column their otherType names (MD, TVD, TVDSS as TVD plus the datum, VI,
//   VE); unequal counts, UNKNOWN_TIME and UNKNOWN_OTHER are
//   InvalidDataPairException. A sample a pair makes takes its other columns
//   interpolated linearly over the samples before the call, by time (held
//   beyond the ends). insertWellVelocityPairs adds one sample per pair
//   (a time the table holds already: InvalidDataPairException) and records
//   its float values ("values", %.9g, comma-separated; a count other than
//   the pairs' is InvalidNumSamplesException); updateWellVelocityPairs sets
//   the other value of the samples at the pairs' times (a time the table
//   lacks: InvalidDataPairException); setWellVelocityPairs replaces the
//   table with one sample per pair. deleteTimes removes the samples at the
//   times given, or none when one of them is missing
//   (TimeNotFoundException). Times match within a millionth of their size.
//   setAnisotropy(position, factors) records both and writes the factors
//   from the position on, growing the list; a position beyond its end is
//   InvalidNumSamplesException. Every write and its refusal are recorded
//   ("samples", "timeType", "otherType", "position", "factors").
//   Conversions interpolate linearly over the table (held beyond the
//   ends): convertDepthsToTimes and convertTimesToDepths between MD, TVD or
//   TVDSS and one-way or two-way times, refusing UNKNOWN_DEPTH and
//   UNKNOWN_TIME on either side with ConversionNotSupportedException;
//   convertTimesToVelocities to Vi or Ve as getTimeVelocities picks them
//   (UNKNOWN_TIME read as two-way). Each records "from", "to", the data type
//   and "unit".
#include "shapes/ShapeModels.h"
#include "WellModels.h"

#include <EpiWellDefaults.hh>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace qvl_testbed {
namespace well {
namespace {

using Unit_ptr = EpUnitOfMeasureService::Unit_ptr;

// ---- Picks ----

class WellPick : public WellEntity<qvl_defaults::EpiWell_WellPick> {
public:
    WellPick(const Json &entry, FixtureContext &context)
        : WellEntity(entry, context, "EpiWell_WellPick"),
          withoutSystem_(flag(entry, "locationWithoutSystem", false, context))
    {
    }

    EpiWell::WellBore_ptr getBore() override { return getObject<EpiWell::WellBore>(testbed_, "bore"); }
    char *getComment() override { return getText("comment"); }
    void setComment(const char *value) override { setText("comment", value); }
    char *getConfFactor() override { return getText("confFactor"); }
    void setConfFactor(const char *value) override { setText("confFactor", value); }

    EpiWell::WellPick::PickValue *getPickValue(EpiWell::WellPick::PickReference reference) override
    {
        note("reference", enumName(pickReferenceNames, reference));
        return pickValue("pickValue");
    }

    void setPickValue(const EpiWell::WellPick::PickValue &value) override
    {
        noteQuantity(testbed_, "pickValue", value.value);
        note("reference", enumName(pickReferenceNames, value.reference));
        keep("pickValue",
             {{"value", quantityJson(testbed_, value.value)},
              {"reference", enumName(pickReferenceNames, value.reference)}},
             value);
    }

    EpiTypes::DataQuantity *getDipAngle() override { return getQuantity(testbed_, "dipAngle"); }
    void setDipAngle(const EpiTypes::DataQuantity &value) override { setQuantity(testbed_, "dipAngle", value); }
    EpiTypes::DataQuantity *getDipAzimuth() override { return getQuantity(testbed_, "dipAzimuth"); }
    void setDipAzimuth(const EpiTypes::DataQuantity &value) override { setQuantity(testbed_, "dipAzimuth", value); }
    char *getInterpreter() override { return getText("interpreter"); }
    void setInterpreter(const char *value) override { setText("interpreter", value); }

    void setOccurrence(CORBA::Long value) override
    {
        note("occurrence", std::to_string(value));
        keep("occurrence", value, value);
    }
    CORBA::Long getOccurrence() override
    {
        const Json value = attributes_.get("occurrence");
        return value.is_number_integer() ? value.get<CORBA::Long>() : 0;
    }

    char *getPickDate() override { return getText("pickDate"); }
    void setPickDate(const char *value) override { setText("pickDate", value); }
    char *getPickName() override { return getText("pickName"); }
    void setPickName(const char *value) override { setText("pickName", value); }
    char *getQualifier() override { return getText("qualifier"); }
    void setQualifier(const char *value) override { setText("qualifier", value); }
    char *getPickSource() override { return getText("pickSource"); }
    void setPickSource(const char *value) override { setText("pickSource", value); }
    char *getPickType() override { return getText("pickType"); }
    EpiProject::Project_ptr getProject() override { return getObject<EpiProject::Project>(testbed_, "project"); }
    char *getPickColor() override { return getText("pickColor"); }
    void setPickColor(const char *value) override { setText("pickColor", value); }
    EpiWell::WellPick::PickValue *getOriginalPickValue() override { return pickValue("originalPickValue"); }

    EpCoordinateService::Coordinate *getLocation(EpCoordinateService::System_ptr cs,
                                                 EpiWell::WellVelocity_ptr velocity) override
    {
        note("cs", describe(testbed_, cs));
        note("velocity", describe(testbed_, velocity));
        if (CORBA::is_nil(velocity))
            throw EpTypes::InsufficientDataException("A pick is located through a velocity function.");
        EpiWell::WellPick::PickValue_var value = pickValue("pickValue");
        EpiTypes::DataQuantities depth;
        depth.values = shape::dataSequence(EpTypes::DOUBLE_TYPE, {shape::number(value->value.value)});
        depth.measure = EpUnitOfMeasureService::Unit::_duplicate(value->value.measure.in());
        EpiWell::WellBore_var bore = getObject<EpiWell::WellBore>(testbed_, "bore");
        EpCoordinateService::Coordinates_var found;
        {
            const NotesAside bores;
            found = bore->getLocation(depth, cs, velocity);
        }
        EpCoordinateService::Coordinate_var result = new EpCoordinateService::Coordinate;
        if (!withoutSystem_)
            result->cs = EpCoordinateService::System::_duplicate(found->cs.in());
        result->point = found->points[0];
        return result._retn();
    }

private:
    EpiWell::WellPick::PickValue *pickValue(const char *word) const
    {
        const Json stored = attributes_.get(word);
        auto result = new EpiWell::WellPick::PickValue;
        EpiTypes::DataQuantity_var value =
            quantityOf(testbed_, stored.is_object() ? stored.value("value", Json()) : Json());
        result->value = value.in();
        result->reference = static_cast<EpiWell::WellPick::PickReference>(
            enumValue(pickReferenceNames, 7, stored.is_object() ? stored.value("reference", Json()) : Json()));
        return result;
    }

    const bool withoutSystem_;
};

// ---- Velocities ----

using Velocity = EpiWell::WellVelocity;

const char *const velocityTypeNames[3] = {"EFFECTIVE", "INTERVAL", "UNKNOWN_VELOCITY"};
const char *const otherTypeNames[6] = {"MD", "TVD", "TVDSS", "VI", "VE", "UNKNOWN_OTHER"};

// The table: one row per sample, two-way times rising.
struct VelocityColumns {
    std::vector<double> twoWayTime, md, tvd, vi, ve;
};

using Column = std::vector<double> VelocityColumns::*;

struct VelocityValues {
    std::string time, depth, velocity;
    std::vector<double> anisotropy;
};

const Fields<VelocityValues> &velocityFields()
{
    static const Fields<VelocityValues> table = {
        objectName("timeUnit", &VelocityValues::time),
        objectName("depthUnit", &VelocityValues::depth),
        objectName("velocityUnit", &VelocityValues::velocity),
        field("anisotropy", &VelocityValues::anisotropy,
              [](const Json &holder, const char *name, FixtureContext &context) {
                  return numbers(holder, name, context);
              }),
    };
    return table;
}

VelocityColumns readColumns(const Json &entry, FixtureContext &context)
{
    return parallelColumns<VelocityColumns>(entry, "velocityData",
                                            {{"twoWayTime", &VelocityColumns::twoWayTime},
                                             {"md", &VelocityColumns::md},
                                             {"tvd", &VelocityColumns::tvd},
                                             {"Vi", &VelocityColumns::vi},
                                             {"Ve", &VelocityColumns::ve}},
                                            context, "the velocity columns must have equal lengths");
}

constexpr Column kColumns[] = {&VelocityColumns::twoWayTime, &VelocityColumns::md, &VelocityColumns::tvd,
                               &VelocityColumns::vi, &VelocityColumns::ve};

bool sameTime(double a, double b)
{
    return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(a));
}

// The row of `columns` at the two-way time `time`, or its count.
std::size_t rowAt(const VelocityColumns &columns, double time)
{
    std::size_t row = 0;
    while (row < columns.twoWayTime.size() && !sameTime(columns.twoWayTime[row], time))
        ++row;
    return row;
}

// Pairs as received: two-way times in the velocity's time unit and the
// other values in the unit of their column.
struct Pairs {
    std::vector<double> times;
    std::vector<double> others;
    Column column = nullptr;
};

// A sample at the two-way time `time`, its columns interpolated over `old`.
void addRow(VelocityColumns &table, const VelocityColumns &old, double time)
{
    const std::size_t at = static_cast<std::size_t>(
        std::lower_bound(table.twoWayTime.begin(), table.twoWayTime.end(), time) - table.twoWayTime.begin());
    for (Column column : kColumns) {
        const double value =
            column == &VelocityColumns::twoWayTime ? time : interpolate(old.twoWayTime, old.*column, time);
        (table.*column).insert((table.*column).begin() + static_cast<std::ptrdiff_t>(at), value);
    }
}

class WellVelocity : public WellEntity<qvl_defaults::EpiWell_WellVelocity> {
public:
    WellVelocity(const Json &entry, FixtureContext &context)
        : WellEntity(entry, context, "EpiWell_WellVelocity"), values_(readFields(entry, context, velocityFields())),
          columns_(readColumns(entry, context)), anisotropy_(values_.anisotropy)
    {
    }

    EpiWell::WellBore_ptr getBore() override { return getObject<EpiWell::WellBore>(testbed_, "bore"); }
    CORBA::Boolean getCheckshot() override { return getFlag("checkshot"); }
    void setCheckshot(CORBA::Boolean value) override { setFlag("checkshot", value); }
    char *getComment() override { return getText("comment"); }
    void setComment(const char *value) override { setText("comment", value); }
    char *getDataSource() override { return getText("dataSource"); }
    void setDataSource(const char *value) override { setText("dataSource", value); }
    EpiTypes::DataQuantity *getDatum() override { return getQuantity(testbed_, "datum"); }
    void setDatum(const EpiTypes::DataQuantity &value) override { setQuantity(testbed_, "datum", value); }

    CORBA::ULong getNumSamples() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<CORBA::ULong>(columns_.twoWayTime.size());
    }

    EpiProject::Project_ptr getProject() override { return getObject<EpiProject::Project>(testbed_, "project"); }
    char *getWellVelocityName() override { return getText("wellVelocityName"); }
    void setWellVelocityName(const char *value) override { setText("wellVelocityName", value); }

    // ---- Extend velocities and anisotropy ----

    void getExtendViDeep(EpTypes::DataType type, Unit_ptr wanted, EpiTypes::DataQuantity_out velocity) override
    {
        velocity = extendVelocity("extendViDeep", type, wanted);
    }
    void setExtendViDeep(const EpiTypes::DataQuantity &value) override { setQuantity(testbed_, "extendViDeep", value); }
    void getExtendViShallow(EpTypes::DataType type, Unit_ptr wanted, EpiTypes::DataQuantity_out velocity) override
    {
        velocity = extendVelocity("extendViShallow", type, wanted);
    }
    void setExtendViShallow(const EpiTypes::DataQuantity &value) override
    {
        setQuantity(testbed_, "extendViShallow", value);
    }

    void getAnisotropy(EpTypes::DataType type, EpTypes::DataSequence_out factors) override
    {
        note("dataType", dataTypeName(type));
        std::vector<double> copy;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            copy = anisotropy_;
        }
        factors = new EpTypes::DataSequence(shape::dataSequence(type, copy));
    }

    void setAnisotropy(CORBA::ULong position, const EpTypes::DataSequence &factors) override
    {
        const std::vector<double> given = values(factors);
        note("position", std::to_string(position));
        note("factors", joined(given));
        std::lock_guard<std::mutex> lock(mutex_);
        if (position > anisotropy_.size())
            throw Velocity::InvalidNumSamplesException("The position lies beyond the factors.");
        if (position + given.size() > anisotropy_.size())
            anisotropy_.resize(position + given.size());
        std::copy(given.begin(), given.end(), anisotropy_.begin() + position);
    }

    // ---- Reading the table ----

    void getVelocityData(EpTypes::DataType type, Unit_ptr timeUnit, Unit_ptr depthUnit, Unit_ptr velocityUnit,
                         Velocity::WellVelocityData_out data) override
    {
        note("dataType", dataTypeName(type));
        note("timeUnit", acronym(testbed_, timeUnit));
        note("depthUnit", acronym(testbed_, depthUnit));
        note("velocityUnit", acronym(testbed_, velocityUnit));
        Velocity::WellVelocityData_var result = new Velocity::WellVelocityData;
        {
            // Answered from the table itself, without a copy of it: a large
            // table's answer costs one pass.
            std::lock_guard<std::mutex> lock(mutex_);
            answerColumn(testbed_, result->twoWayTime, type, columns_.twoWayTime, values_.time, timeUnit);
            answerColumn(testbed_, result->md, type, columns_.md, values_.depth, depthUnit);
            answerColumn(testbed_, result->tvd, type, columns_.tvd, values_.depth, depthUnit);
            answerColumn(testbed_, result->Vi, type, columns_.vi, values_.velocity, velocityUnit);
            answerColumn(testbed_, result->Ve, type, columns_.ve, values_.velocity, velocityUnit);
        }
        data = result._retn();
    }

    void getTimeDepths(EpTypes::DataType type, Unit_ptr timeUnit, Unit_ptr depthUnit, EpiWell::TimeType timeKind,
                       EpiWell::DepthType depthKind, Velocity::TimeDepthPairs_out pairs) override
    {
        note("dataType", dataTypeName(type));
        note("timeUnit", acronym(testbed_, timeUnit));
        note("depthUnit", acronym(testbed_, depthUnit));
        note("timeType", enumName(timeTypeNames, timeKind));
        note("depthType", enumName(depthTypeNames, depthKind));
        const VelocityColumns copy = table();
        Velocity::TimeDepthPairs_var result = new Velocity::TimeDepthPairs;
        answerColumn(testbed_, result->times.values, type, timesOfKind(copy.twoWayTime, timeKind), values_.time,
                     timeUnit);
        result->times.type = timeKind;
        answerColumn(testbed_, result->depths.values, type, depthsOfKind(copy, depthKind), values_.depth, depthUnit);
        result->depths.type = depthKind;
        pairs = result._retn();
    }

    void getTimeVelocities(EpTypes::DataType type, Unit_ptr timeUnit, Unit_ptr velocityUnit, EpiWell::TimeType timeKind,
                           Velocity::VelocityType velocityKind, Velocity::TimeVelocityPairs_out pairs) override
    {
        note("dataType", dataTypeName(type));
        note("timeUnit", acronym(testbed_, timeUnit));
        note("velocityUnit", acronym(testbed_, velocityUnit));
        note("timeType", enumName(timeTypeNames, timeKind));
        note("velocityType", enumName(velocityTypeNames, velocityKind));
        const VelocityColumns copy = table();
        Velocity::TimeVelocityPairs_var result = new Velocity::TimeVelocityPairs;
        answerColumn(testbed_, result->times_rename_me.values, type, timesOfKind(copy.twoWayTime, timeKind),
                     values_.time, timeUnit);
        result->times_rename_me.type = timeKind;
        answerColumn(testbed_, result->velocities_rename_me.velocities_rename_me, type,
                     copy.*velocityColumn(velocityKind), values_.velocity, velocityUnit);
        result->velocities_rename_me.velocityType_rename_me = velocityKind;
        pairs = result._retn();
    }

    // ---- Writing the table ----

    void setVelocityData(const Velocity::WellVelocityData &data) override
    {
        const CORBA::ULong n = shape::lengthOf(data.twoWayTime.values);
        note("samples", std::to_string(n));
        if (!sameLengths({&data.twoWayTime, &data.md, &data.tvd, &data.Vi, &data.Ve}))
            throw Velocity::InvalidDataPairException("The velocity columns differ in length.");
        VelocityColumns columns;
        columns.twoWayTime = receivedColumn(testbed_, data.twoWayTime, values_.time);
        columns.md = receivedColumn(testbed_, data.md, values_.depth);
        columns.tvd = receivedColumn(testbed_, data.tvd, values_.depth);
        columns.vi = receivedColumn(testbed_, data.Vi, values_.velocity);
        columns.ve = receivedColumn(testbed_, data.Ve, values_.velocity);
        std::lock_guard<std::mutex> lock(mutex_);
        columns_ = columns;
    }

    void insertWellVelocityPairs(const Velocity::VelocityDataPairs &given, const DosTypes::FloatSeq &floats) override
    {
        const Pairs pairs = received(given);
        std::vector<double> listed;
        for (CORBA::ULong i = 0; i < floats.length(); ++i)
            listed.push_back(floats[i]);
        note("values", joined(listed));
        if (listed.size() != pairs.times.size())
            throw Velocity::InvalidNumSamplesException("One value per pair is needed.");
        std::lock_guard<std::mutex> lock(mutex_);
        const VelocityColumns old = columns_;
        VelocityColumns table = columns_;
        for (std::size_t i = 0; i < pairs.times.size(); ++i) {
            if (rowAt(table, pairs.times[i]) != table.twoWayTime.size())
                throw Velocity::InvalidDataPairException("The table holds a sample at that time already.");
            addRow(table, old, pairs.times[i]);
            (table.*pairs.column)[rowAt(table, pairs.times[i])] = pairs.others[i];
        }
        columns_ = table;
    }

    void updateWellVelocityPairs(const Velocity::VelocityDataPairs &given) override
    {
        const Pairs pairs = received(given);
        std::lock_guard<std::mutex> lock(mutex_);
        VelocityColumns table = columns_;
        for (std::size_t i = 0; i < pairs.times.size(); ++i) {
            const std::size_t row = rowAt(table, pairs.times[i]);
            if (row == table.twoWayTime.size())
                throw Velocity::InvalidDataPairException(
                    ("The table holds no sample at the time " + text(pairs.times[i]) + ".").c_str());
            (table.*pairs.column)[row] = pairs.others[i];
        }
        columns_ = table;
    }

    void setWellVelocityPairs(const Velocity::VelocityDataPairs &given) override
    {
        const Pairs pairs = received(given);
        std::lock_guard<std::mutex> lock(mutex_);
        VelocityColumns table;
        for (std::size_t i = 0; i < pairs.times.size(); ++i) {
            addRow(table, columns_, pairs.times[i]);
            (table.*pairs.column)[rowAt(table, pairs.times[i])] = pairs.others[i];
        }
        columns_ = table;
    }

    void deleteTimes(const EpiWell::Times &given) override
    {
        note("timeType", enumName(timeTypeNames, given.type));
        note("samples", std::to_string(shape::lengthOf(given.values.values)));
        const std::vector<double> times = twoWayTimes(given.values, given.type);
        std::lock_guard<std::mutex> lock(mutex_);
        VelocityColumns table = columns_;
        for (double time : times) {
            const std::size_t row = rowAt(table, time);
            if (row == table.twoWayTime.size())
                throw Velocity::TimeNotFoundException(
                    ("The table holds no sample at the time " + text(time) + ".").c_str());
            for (Column column : kColumns)
                (table.*column).erase((table.*column).begin() + static_cast<std::ptrdiff_t>(row));
        }
        columns_ = table;
    }

    // ---- Conversions ----

    void convertDepthsToTimes(const EpiWell::Depths &depths, EpTypes::DataType type, Unit_ptr wanted,
                              EpiWell::TimeType kind, EpiWell::Times_out converted) override
    {
        noteConversion(enumName(depthTypeNames, depths.type), enumName(timeTypeNames, kind), type, wanted);
        if (depths.type == EpiWell::UNKNOWN_DEPTH || kind == EpiWell::UNKNOWN_TIME)
            throw Velocity::ConversionNotSupportedException();
        std::vector<double> found = receivedColumn(testbed_, depths.values, values_.depth);
        const double datum = datumInDepthUnit();
        const VelocityColumns copy = table();
        const Column along = depths.type == EpiWell::MD ? &VelocityColumns::md : &VelocityColumns::tvd;
        for (double &value : found) {
            const double depth = depths.type == EpiWell::TVDSS ? value + datum : value;
            value = interpolate(copy.*along, copy.twoWayTime, depth);
        }
        EpiWell::Times_var result = new EpiWell::Times;
        answerColumn(testbed_, result->values, type, timesOfKind(found, kind), values_.time, wanted);
        result->type = kind;
        converted = result._retn();
    }

    void convertTimesToDepths(const EpiWell::Times &times, EpTypes::DataType type, Unit_ptr wanted,
                              EpiWell::DepthType kind, EpiWell::Depths_out converted) override
    {
        noteConversion(enumName(timeTypeNames, times.type), enumName(depthTypeNames, kind), type, wanted);
        if (times.type == EpiWell::UNKNOWN_TIME || kind == EpiWell::UNKNOWN_DEPTH)
            throw Velocity::ConversionNotSupportedException();
        std::vector<double> found = twoWayTimes(times.values, times.type);
        const double datum = datumInDepthUnit();
        const VelocityColumns copy = table();
        for (double &value : found) {
            const double md = interpolate(copy.twoWayTime, copy.md, value);
            const double tvd = interpolate(copy.twoWayTime, copy.tvd, value);
            value = kind == EpiWell::MD ? md : (kind == EpiWell::TVD ? tvd : tvd - datum);
        }
        EpiWell::Depths_var result = new EpiWell::Depths;
        answerColumn(testbed_, result->values, type, found, values_.depth, wanted);
        result->type = kind;
        converted = result._retn();
    }

    void convertTimesToVelocities(const EpiWell::Times &times, EpTypes::DataType type, Unit_ptr wanted,
                                  Velocity::VelocityType kind, Velocity::Velocities_out converted) override
    {
        noteConversion(enumName(timeTypeNames, times.type), enumName(velocityTypeNames, kind), type, wanted);
        std::vector<double> found = twoWayTimes(times.values, times.type);
        const VelocityColumns copy = table();
        for (double &value : found)
            value = interpolate(copy.twoWayTime, copy.*velocityColumn(kind), value);
        Velocity::Velocities_var result = new Velocity::Velocities;
        answerColumn(testbed_, result->velocities_rename_me, type, found, values_.velocity, wanted);
        result->velocityType_rename_me = kind;
        converted = result._retn();
    }

private:
    void noteConversion(const std::string &from, const std::string &to, EpTypes::DataType type, Unit_ptr wanted)
    {
        note("from", from);
        note("to", to);
        note("dataType", dataTypeName(type));
        note("unit", acronym(testbed_, wanted));
    }

    VelocityColumns table()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return columns_;
    }

    static std::string joined(const std::vector<double> &numbers)
    {
        std::string result;
        for (double number : numbers)
            result += (result.empty() ? "" : ",") + text(number);
        return result;
    }

    static std::vector<double> timesOfKind(std::vector<double> twoWay, EpiWell::TimeType kind)
    {
        if (kind == EpiWell::ONE_WAY_TIME) {
            for (double &time : twoWay)
                time /= 2.0;
        }
        return twoWay;
    }

    static Column velocityColumn(Velocity::VelocityType kind)
    {
        return kind == Velocity::EFFECTIVE ? &VelocityColumns::ve : &VelocityColumns::vi;
    }

    std::vector<double> depthsOfKind(const VelocityColumns &table, EpiWell::DepthType kind)
    {
        if (kind == EpiWell::TVD)
            return table.tvd;
        if (kind != EpiWell::TVDSS)
            return table.md;
        const double datum = datumInDepthUnit();
        std::vector<double> result = table.tvd;
        for (double &depth : result)
            depth -= datum;
        return result;
    }

    // The datum attribute's number in the velocity's depth unit.
    double datumInDepthUnit()
    {
        EpiTypes::DataQuantity_var datum = getQuantity(testbed_, "datum");
        EpUnitOfMeasureService::Unit_var own = served<EpUnitOfMeasureService::Unit>(testbed_, values_.depth);
        return shape::unitConversion(testbed_, datum->measure.in(), own.in())(shape::number(datum->value));
    }

    // Times received, as two-way times in the velocity's time unit
    // (UNKNOWN_TIME read as two-way).
    std::vector<double> twoWayTimes(const EpiTypes::DataQuantities &given, EpiWell::TimeType kind)
    {
        std::vector<double> times = receivedColumn(testbed_, given, values_.time);
        if (kind == EpiWell::ONE_WAY_TIME) {
            for (double &time : times)
                time *= 2.0;
        }
        return times;
    }

    Pairs received(const Velocity::VelocityDataPairs &given)
    {
        note("timeType", enumName(timeTypeNames, given.timeType_rename_me));
        note("otherType", enumName(otherTypeNames, given.otherType));
        note("samples", std::to_string(shape::lengthOf(given.times.values)));
        if (shape::lengthOf(given.times.values) != shape::lengthOf(given.others.values))
            throw Velocity::InvalidDataPairException("The times and the other values differ in number.");
        if (given.timeType_rename_me == EpiWell::UNKNOWN_TIME)
            throw Velocity::InvalidDataPairException("The times are of no known kind.");
        Pairs pairs;
        const std::string *unit = &values_.depth;
        switch (given.otherType) {
        case Velocity::MD:
            pairs.column = &VelocityColumns::md;
            break;
        case Velocity::TVD:
        case Velocity::TVDSS:
            pairs.column = &VelocityColumns::tvd;
            break;
        case Velocity::VI:
            pairs.column = &VelocityColumns::vi;
            unit = &values_.velocity;
            break;
        case Velocity::VE:
            pairs.column = &VelocityColumns::ve;
            unit = &values_.velocity;
            break;
        default:
            throw Velocity::InvalidDataPairException("The other values are of no known kind.");
        }
        pairs.times = twoWayTimes(given.times, given.timeType_rename_me);
        pairs.others = receivedColumn(testbed_, given.others, *unit);
        if (given.otherType == Velocity::TVDSS) {
            const double datum = datumInDepthUnit();
            for (double &depth : pairs.others)
                depth += datum;
        }
        return pairs;
    }

    EpiTypes::DataQuantity *extendVelocity(const char *word, EpTypes::DataType type, Unit_ptr wanted)
    {
        note("dataType", dataTypeName(type));
        note("unit", acronym(testbed_, wanted));
        EpiTypes::DataQuantity_var own = getQuantity(testbed_, word);
        const shape::Conversion convert = shape::unitConversion(testbed_, own->measure.in(), wanted);
        EpiTypes::DataQuantity_var result = new EpiTypes::DataQuantity;
        result->value = shape::dataValue(type, convert(shape::number(own->value)));
        result->measure = EpUnitOfMeasureService::Unit::_duplicate(CORBA::is_nil(wanted) ? own->measure.in() : wanted);
        return result._retn();
    }

    const VelocityValues values_;
    std::mutex mutex_;
    VelocityColumns columns_;
    std::vector<double> anisotropy_;
};

const bool wellPickVelocityServantsRegistered[] = {
    registerKind<WellPick>("WellPick"),
    registerKind<WellVelocity>("WellVelocity"),
};

} // namespace
} // namespace well
} // namespace qvl_testbed
