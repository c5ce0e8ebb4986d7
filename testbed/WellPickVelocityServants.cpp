// Kinds "WellPick" and "WellVelocity": entities that entity queries find
// as "EpiWell_WellPick" and "EpiWell_WellVelocity". They answer stored
// values only: their attributes are kept under their property words
// (WellModels.h; "bore" and "project" name objects), what converts or
// locates answers NO_IMPLEMENT.
//
// WellPick: "pickValue" and "originalPickValue" ({ "value": a quantity,
//   "reference": "MD"... }) answer getPickValue whatever reference is asked
//   (recorded as "reference") and getOriginalPickValue; setPickValue keeps
//   a new "pickValue" ("occurrence" is a number).
// WellVelocity: "velocityData" { "twoWayTime", "md", "tvd", "Vi", "Ve" }
//   (parallel lists) in "timeUnit", "depthUnit" and "velocityUnit";
//   getVelocityData answers them in the data type and units asked (nil:
//   the velocity's own), getNumSamples their length; setVelocityData keeps
//   new ones, refusing lists of unequal lengths with
//   InvalidDataPairException.
#include "ShapeModels.h"
#include "WellModels.h"

#include <EpiWellDefaults.hh>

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
    // The third argument is the name entity queries find a pick under; the base class reads the
    // entry's attributes, and a pick adds no state of its own.
    WellPick(const Json &entry, FixtureContext &context) : WellEntity(entry, context, "EpiWell_WellPick") {}

    EpiWell::WellBore_ptr getBore() override { return getObject<EpiWell::WellBore>(testbed_, "bore"); }
    char *getComment() override { return getText("comment"); }
    void setComment(const char *value) override { setText("comment", value); }
    char *getConfFactor() override { return getText("confFactor"); }
    void setConfFactor(const char *value) override { setText("confFactor", value); }

    // The asked reference is only recorded: the stored "pickValue" comes back with its own stored
    // reference and no conversion. For example, a pick stored as 1200 with reference "MD" answers
    // 1200 and "MD" even when another reference is asked.
    EpiWell::WellPick::PickValue *getPickValue(EpiWell::WellPick::PickReference reference) override
    {
        note("reference", enumName(pickReferenceNames, reference));
        return pickValue("pickValue");
    }

    // The value is kept as a JSON quantity plus the reference's enumerator name, the same shape
    // pickValue reads back. "originalPickValue" is never touched here, so getOriginalPickValue
    // keeps answering the fixture's value after any number of sets.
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

    // The number goes to the journal first and is then kept as a JSON integer, which getOccurrence
    // reads back unchanged.
    void setOccurrence(CORBA::Long value) override
    {
        note("occurrence", std::to_string(value));
        keep("occurrence", value, value);
    }
    // A missing "occurrence", or one that is not an integer (such as 2.5 or "two"), answers 0
    // rather than failing.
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

private:
    // A missing attribute, or one that is not an object, gives both quantityOf and enumValue a
    // null JSON instead of failing. The quantity is built in a _var, so it is released once its
    // copy sits in the returned PickValue, which the caller owns.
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
};

// ---- Velocities ----

struct VelocityColumns {
    // Five parallel lists: entry i of each belongs to sample i. readColumns and setVelocityData
    // both refuse unequal lengths, so the lengths always match.
    std::vector<double> twoWayTime, md, tvd, vi, ve;
};

// Object names of the units the columns are stored in. md and tvd share the depth unit, and Vi and
// Ve share the velocity unit.
struct VelocityUnits {
    std::string time, depth, velocity;
};

// The table is built once, on the first call, and is shared by every velocity.
const Fields<VelocityUnits> &velocityFields()
{
    static const Fields<VelocityUnits> table = {
        objectName("timeUnit", &VelocityUnits::time),
        objectName("depthUnit", &VelocityUnits::depth),
        objectName("velocityUnit", &VelocityUnits::velocity),
    };
    return table;
}

// Unequal column lengths fail the fixture load with the given message, so a velocity never starts
// with ragged columns.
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

class WellVelocity : public WellEntity<qvl_defaults::EpiWell_WellVelocity> {
public:
    // units_ is declared before columns_, so it is read first, and the columns are read without
    // needing it.
    WellVelocity(const Json &entry, FixtureContext &context)
        : WellEntity(entry, context, "EpiWell_WellVelocity"), units_(readFields(entry, context, velocityFields())),
          columns_(readColumns(entry, context))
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

    // The length of twoWayTime stands for all five columns because they are kept equal in length.
    CORBA::ULong getNumSamples() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<CORBA::ULong>(columns_.twoWayTime.size());
    }

    EpiProject::Project_ptr getProject() override { return getObject<EpiProject::Project>(testbed_, "project"); }
    char *getWellVelocityName() override { return getText("wellVelocityName"); }
    void setWellVelocityName(const char *value) override { setText("wellVelocityName", value); }

    // The columns are copied under the lock and converted outside it, so a concurrent
    // setVelocityData cannot change them midway and no unit conversion runs while the mutex is
    // held. The depth unit asked converts both md and tvd, and the velocity unit both Vi and Ve.
    void getVelocityData(EpTypes::DataType type, Unit_ptr timeUnit, Unit_ptr depthUnit, Unit_ptr velocityUnit,
                         EpiWell::WellVelocity::WellVelocityData_out data) override
    {
        note("dataType", dataTypeName(type));
        note("timeUnit", acronym(testbed_, timeUnit));
        note("depthUnit", acronym(testbed_, depthUnit));
        note("velocityUnit", acronym(testbed_, velocityUnit));
        VelocityColumns copy;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            copy = columns_;
        }
        EpiWell::WellVelocity::WellVelocityData_var result = new EpiWell::WellVelocity::WellVelocityData;
        answerColumn(testbed_, result->twoWayTime, type, copy.twoWayTime, units_.time, timeUnit);
        answerColumn(testbed_, result->md, type, copy.md, units_.depth, depthUnit);
        answerColumn(testbed_, result->tvd, type, copy.tvd, units_.depth, depthUnit);
        answerColumn(testbed_, result->Vi, type, copy.vi, units_.velocity, velocityUnit);
        answerColumn(testbed_, result->Ve, type, copy.ve, units_.velocity, velocityUnit);
        data = result._retn();
    }

    void setVelocityData(const EpiWell::WellVelocity::WellVelocityData &data) override
    {
        // The count is taken from twoWayTime and recorded before the length check, so the journal
        // shows it even when the data are refused.
        const CORBA::ULong n = shape::lengthOf(data.twoWayTime.values);
        note("samples", std::to_string(n));
        // The check runs before any conversion or store, so a refused call leaves the stored
        // columns as they were.
        if (!sameLengths({&data.twoWayTime, &data.md, &data.tvd, &data.Vi, &data.Ve}))
            throw EpiWell::WellVelocity::InvalidDataPairException("The velocity columns differ in length.");
        // Every column is converted into the velocity's own unit in a local copy. If a conversion
        // throws, columns_ keeps its old values, and the other columns are never half replaced.
        VelocityColumns columns;
        columns.twoWayTime = receivedColumn(testbed_, data.twoWayTime, units_.time);
        columns.md = receivedColumn(testbed_, data.md, units_.depth);
        columns.tvd = receivedColumn(testbed_, data.tvd, units_.depth);
        columns.vi = receivedColumn(testbed_, data.Vi, units_.velocity);
        columns.ve = receivedColumn(testbed_, data.Ve, units_.velocity);
        // The lock covers only the final assignment, so readers see either all the old columns or
        // all the new ones.
        std::lock_guard<std::mutex> lock(mutex_);
        columns_ = columns;
    }

private:
    const VelocityUnits units_;
    std::mutex mutex_;
    VelocityColumns columns_;
};

// Both kinds register during static initialization. The array exists only so that the two
// registerKind calls run.
const bool registered[] = {
    registerKind<WellPick>("WellPick"),
    registerKind<WellVelocity>("WellVelocity"),
};

} // namespace
} // namespace well
} // namespace qvl_testbed
