/*
 * Wraps a well velocity held by a remote server: it finds and creates velocities, reads and writes
 * their scalar attributes, reads and writes their samples, and converts depths, times and
 * velocities through the server. Every public method runs its work inside qvl_failure::run with a
 * site text and the exception rules listed after the lambda. Sample readers build their requests
 * by hand through readSamples, receive the reply into the Received structs, check that the columns
 * have equal counts with sameCount, and then convert them into quantities tagged with the units
 * the request named. Writers and conversions go the other way, turning the caller's values into
 * the servers' forms before the call. Each overload without a unit argument takes its unit from
 * the default unit set and calls the overload that takes one.
 */
#include <qvl/qvl_WellVelocity.h>

#include "core/EntityClass.h"
#include "core/EntityFrames.h"
#include "core/wire/IdlText.h"
#include "core/wire/qvl_DataQuantityConverter.h"
#include "core/wire/qvl_EnumConverter.h"
#include "foundation/DirectCall.h"
#include "foundation/FreshArray.h"
#include "wells/WellValues.h"
#include "wells/qvl_CoordinateConverter.h"
#include "wells/qvl_WellEnumConverter.h"

#include <qvl/qvl_Project.h>
#include <qvl/qvl_Session.h>
#include <qvl/qvl_UnitMeasure.h>
#include <qvl/qvl_UnitMeasureSet.h>
#include <qvl/qvl_WellBore.h>

#include <EpiWell.hh>

#include <cstring>
#include <string>

// Explicit instantiation of the array template for this class, so the array returned by
// getWellVelocitiesInProject has its code generated in this unit.
template class qvl_Array<qvl_WellVelocity>;

namespace {

// Failure texts for narrowing, reaching the entity, narrowing a list and parsing a string; where
// two texts are given, the first names the step that failed and the second its cause. Being
// constexpr, the set is built at compile time and handed to the class definition below.
constexpr auto kWellVelocityTexts =
    qvl_entity::Texts()
        .narrowing("Could not narrow the given entity object to a well velocity object. ",
                   "The EpiWell::WellVelocity came back nil. ")
        .throughEntity("The EpEntity::Entity came back nil. ")
        .narrowingAll("Could not narrow the given list of entity objects to a list of well velocity objects. ",
                      "The given entity array contains other types of entities than well velocities. ")
        .fromString("Couldn't create a well velocity object from given stringified well velocity. ",
                    "The EpiWell::WellVelocity came back nil. ");

} // namespace

QVL_DEFINE_ENTITY_CLASS(qvl_WellVelocity, qvl_Entity, EpiWell, WellVelocity, kWellVelocityTexts)

// The servers count samples in an unsigned long: every count must come back
// as it is, never as a negative number.
static_assert(sizeof(long) > sizeof(CORBA::ULong), "a long holds every sample count");

using qvl_idl::fromIdl;
using Converter = qvl_WellEnumConverter;
using Quantities = qvl_DataQuantityConverter;
using IdlVelocity = EpiWell::WellVelocity;

/// What the readers of samples may meet: a data type or unit the server
/// cannot answer in, the store's failure.
#define QVL_VELOCITY_READ_RULES                                                                                        \
    QVL_AS_SYSTEM(EpTypes::InvalidDataTypeException), QVL_AS_SYSTEM(EpUnitOfMeasureService::ConversionException),      \
        QVL_STORE_FAILURE

namespace {

// The servers' refusal of pairs: their texts have always named it with two
// blanks before "exception".
auto pairsRefused()
{
    // The rule for InvalidDataPairException, used by setVelocityData and by the three pair
    // writers; the text is prefixed so the reason follows the servers' own wording.
    return QVL_AS_SYSTEM_TEXT(EpiWell::WellVelocity::InvalidDataPairException,
                              qvl_failure::prefixed("Caught an EpiWell::WellVelocity::InvalidDataPairException  "
                                                    "exception in the ",
                                                    qvl_failure::Reason()));
}

auto conversionNotSupported()
{
    // ConversionNotSupportedException is reported with no detail; only the two conversions between
    // depths and times list this rule, while convertTimesToVelocities uses the read rules.
    return QVL_AS_SYSTEM_WITH(EpiWell::WellVelocity::ConversionNotSupportedException, qvl_failure::NoDetail());
}

qvl_Unit defaultUnit(const qvl_cppUtil::String &measureType)
{
    // Fetches the default unit set on every call and picks the unit for measureType from it; the
    // overloads without a unit use it for times and velocities, while depths go through
    // qvl_wells::defaultDepthUnit.
    return qvl_UnitMeasureSet::getDefaultUnits().getUnit(measureType);
}

// ---- Values to and from the servers' forms ----

IdlVelocity::WellVelocityData idlDataOf(const qvl_WellVelocity::WellVelocityData &data)
{
    // Each of the five columns is converted on its own through makeDataQuantities; no count check
    // happens on the way out, unlike dataOf on the way back.
    IdlVelocity::WellVelocityData sent;
    sent.twoWayTime = Quantities::makeDataQuantities(data.twoWayTime);
    sent.md = Quantities::makeDataQuantities(data.md);
    sent.tvd = Quantities::makeDataQuantities(data.tvd);
    sent.Vi = Quantities::makeDataQuantities(data.Vi);
    sent.Ve = Quantities::makeDataQuantities(data.Ve);
    return sent;
}

// ---- Samples read straight from the replies ----
//
// The readers' replies are read from the reply's stream by a direct call
// (foundation/DirectCall.h): each column lands where the result hands it
// out, without a second copy. Columns of one table, and the two halves of a
// pair, hold one value per sample: a reply whose columns disagree is short
// and refused.

// What the sample readers' requests raise besides system exceptions, as
// their stubs declare it.
using SampleReadRaises = qvl_direct::Raises<EpDataStore::StoreException, EpTypes::InvalidDataTypeException,
                                            EpUnitOfMeasureService::ConversionException>;

// A column that holds another number of values than `first`, the table's
// first column, is refused.
void sameCount(const qvl_ReceivedQuantities &first, const char *firstName, const qvl_ReceivedQuantities &column,
               const char *name)
{
    // Counts are taken from the columns' float arrays. For example, 120 times against 119 depths
    // makes given 119 and expected 120, and the text reads "The EpiWell::WellVelocity gave 119
    // depths for 120 times. ".
    const unsigned int expected = first.values.floats.size();
    const unsigned int given = column.values.floats.size();
    if (given != expected)
        throw qvl_SystemException(qvl_cppUtil::String("The EpiWell::WellVelocity gave ") +
                                  std::to_string(given).c_str() + " " + name + " for " +
                                  std::to_string(expected).c_str() + " " + firstName + ". ");
}

// Receives the reply of getVelocityData: five columns read one after another from the stream.
struct ReceivedTable {
    void read(cdrStream &in)
    {
        // The columns must be read in declaration order because the stream carries no field names;
        // a column read out of order would land in the wrong member.
        for (qvl_ReceivedQuantities &column : columns)
            column.read(in);
    }

    // twoWayTime, md, tvd, Vi, Ve: the reply's order.
    qvl_ReceivedQuantities columns[5];
};

// One half of a time pair: the values come first on the stream, then the time kind, which stays
// UNKNOWN_TIME until it is read.
struct ReceivedTimes {
    void read(cdrStream &in)
    {
        values.read(in);
        type <<= in;
    }

    qvl_ReceivedQuantities values;
    EpiWell::TimeType type = EpiWell::UNKNOWN_TIME;
};

// The depth half, read in the same order as the times: values first, then the kind.
struct ReceivedDepths {
    void read(cdrStream &in)
    {
        values.read(in);
        type <<= in;
    }

    qvl_ReceivedQuantities values;
    EpiWell::DepthType type = EpiWell::UNKNOWN_DEPTH;
};

// The velocity half: values, then a velocity kind that starts as UNKNOWN_VELOCITY.
struct ReceivedVelocities {
    void read(cdrStream &in)
    {
        values.read(in);
        type <<= in;
    }

    qvl_ReceivedQuantities values;
    IdlVelocity::VelocityType type = IdlVelocity::UNKNOWN_VELOCITY;
};

// Reads the two halves back to back, first then second; the template arguments fix which halves a
// reader expects, and they must follow the order in which the reply carries them.
template <class First, class Second>
struct ReceivedPairs {
    void read(cdrStream &in)
    {
        first.read(in);
        second.read(in);
    }

    First first;
    Second second;
};

// One sample reader's request: `operation` on `velocity`, its arguments
// written by `write`, its reply read into `reply`.
template <class Reply, class Write>
void readSamples(IdlVelocity::_ptr_type velocity, const char *operation, Reply &reply, Write write)
{
    // The write lambda puts the arguments on the request stream and the reply lambda fills `reply`
    // from the answer stream, so the result is complete once invoke returns. Besides system
    // exceptions, only those in SampleReadRaises are expected from the request.
    qvl_direct::invoke<SampleReadRaises>(velocity, operation, write, [&](cdrStream &in) { reply.read(in); });
}

// Checks that all five columns have the first column's count before converting any of them, then
// tags the times with `time`, both depth columns with `depth` and both velocity columns with
// `velocity`.
qvl_WellVelocity::WellVelocityData dataOf(const ReceivedTable &given, const qvl_Unit &time, const qvl_Unit &depth,
                                          const qvl_Unit &velocity)
{
    // A reference to the array avoids copying the five received columns.
    const qvl_ReceivedQuantities(&columns)[5] = given.columns;
    // The names follow the column order and appear only in the text of a count mismatch.
    static const char *const names[] = {"two-way times", "measured depths", "true vertical depths",
                                        "interval velocities", "effective velocities"};
    // Column 0, the two-way times, is the measure the others are checked against. For example, 10
    // times and 9 interval velocities stop at i == 3 with "gave 9 interval velocities for 10
    // two-way times. ".
    for (int i = 1; i < 5; ++i)
        sameCount(columns[0], names[0], columns[i], names[i]);
    // Positional: columns 1 and 2 take the depth unit, columns 3 and 4 the velocity unit.
    return qvl_WellVelocity::WellVelocityData{
        Quantities::makeQvlFloatQuantities(columns[0], time), Quantities::makeQvlFloatQuantities(columns[1], depth),
        Quantities::makeQvlFloatQuantities(columns[2], depth), Quantities::makeQvlFloatQuantities(columns[3], velocity),
        Quantities::makeQvlFloatQuantities(columns[4], velocity)};
}

// Tags the received values with the unit the request asked for and maps the server's time kind to
// this library's kind.
qvl_WellTypes::Times timesOf(const ReceivedTimes &given, const qvl_Unit &asked)
{
    qvl_WellTypes::Times times;
    times.values = Quantities::makeQvlFloatQuantities(given.values, asked);
    times.type = Converter::makeQvlTimeType(given.type);
    return times;
}

qvl_WellTypes::Depths depthsOf(const ReceivedDepths &given, const qvl_Unit &asked)
{
    qvl_WellTypes::Depths depths;
    depths.values = Quantities::makeQvlFloatQuantities(given.values, asked);
    depths.type = Converter::makeQvlDepthType(given.type);
    return depths;
}

// Same as timesOf, but the result's fields are named velocities and velocityType.
qvl_WellVelocity::Velocities velocitiesOf(const ReceivedVelocities &given, const qvl_Unit &asked)
{
    qvl_WellVelocity::Velocities velocities;
    velocities.velocities = Quantities::makeQvlFloatQuantities(given.values, asked);
    velocities.velocityType = Converter::makeQvlVelocityType(given.type);
    return velocities;
}

// Server form of a time list, used by deleteTimes and by the two conversions that start from
// times; kind and values are converted separately.
EpiWell::Times idlTimesOf(const qvl_WellTypes::Times &times)
{
    EpiWell::Times sent;
    sent.type = Converter::makeEpiWellTimeType(times.type);
    sent.values = Quantities::makeDataQuantities(times.values);
    return sent;
}

// Server form of a depth list; only convertDepthsToTimes uses it.
EpiWell::Depths idlDepthsOf(const qvl_WellTypes::Depths &depths)
{
    EpiWell::Depths sent;
    sent.type = Converter::makeEpiWellDepthType(depths.type);
    sent.values = Quantities::makeDataQuantities(depths.values);
    return sent;
}

// The conversions' replies, taken column by column (takeQvlFloatQuantities:
// each column's memory reused by the next) in the unit the request asked
// for, which needs no request of its own.
qvl_WellTypes::Times timesOf(EpiWell::Times &given, const qvl_Unit &asked)
{
    qvl_WellTypes::Times times;
    times.values = Quantities::takeQvlFloatQuantities(given.values, asked);
    times.type = Converter::makeQvlTimeType(given.type);
    return times;
}

qvl_WellTypes::Depths depthsOf(EpiWell::Depths &given, const qvl_Unit &asked)
{
    qvl_WellTypes::Depths depths;
    depths.values = Quantities::takeQvlFloatQuantities(given.values, asked);
    depths.type = Converter::makeQvlDepthType(given.type);
    return depths;
}

qvl_WellVelocity::Velocities velocitiesOf(IdlVelocity::Velocities &given, const qvl_Unit &asked)
{
    qvl_WellVelocity::Velocities velocities;
    velocities.velocities = Quantities::takeQvlFloatQuantities(given.velocities_rename_me, asked);
    velocities.velocityType = Converter::makeQvlVelocityType(given.velocityType_rename_me);
    return velocities;
}

// The order in which a pair writer converts the fields of its pairs: a
// field that cannot be sent is reported as the first one found.
enum class KindsFirst { No, Yes };

// setWellVelocityPairs asks for kinds first; insertWellVelocityPairs and updateWellVelocityPairs
// ask for values first.
IdlVelocity::VelocityDataPairs idlPairsOf(const qvl_WellVelocity::VelocityDataPairs &pairs, KindsFirst order)
{
    IdlVelocity::VelocityDataPairs sent;
    // Both lambdas write into `sent` by reference, so when neither throws either order yields the
    // same struct.
    const auto values = [&] {
        sent.times = Quantities::makeDataQuantities(pairs.times);
        sent.others = Quantities::makeDataQuantities(pairs.others);
    };
    const auto kinds = [&] {
        sent.timeType_rename_me = Converter::makeEpiWellTimeType(pairs.timeType);
        sent.otherType = Converter::makeEpiVelocityOtherType(pairs.otherType);
    };
    if (order == KindsFirst::Yes) {
        kinds();
        values();
    } else {
        values();
        kinds();
    }
    return sent;
}

// Copies the floats into a server sequence: the constructor reserves n elements, length(n) makes
// them count, and memcpy fills the buffer in one step.
DosTypes::FloatSeq floatSequenceOf(const qvl_Array<float> &values)
{
    const unsigned int n = values.size();
    DosTypes::FloatSeq sequence(n);
    sequence.length(n);
    // The guard keeps memcpy from being called for an empty array; an empty sequence of length 0
    // is still returned.
    if (n != 0)
        std::memcpy(sequence.get_buffer(), qvl_util::elementsOf(values), n * sizeof(float));
    return sequence;
}

// An extend velocity in `unit`, which the server converts into: `ask(unit
// reference, answer)` sends the getter (deep or shallow) for a float.
template <class Ask>
qvl_FloatQuantity extendVelocity(const qvl_Unit &unit, Ask ask)
{
    // The unit goes to the server, which answers in it, and the answer is read back as a quantity
    // labelled with that same `unit`.
    EpUnitOfMeasureService::Unit_var wanted = qvl_EnumConverter::makeEpUnit(unit);
    // The _var holders own the unit reference and the answer and release both when the function
    // returns.
    EpiTypes::DataQuantity_var answer;
    ask(wanted.in(), answer.out());
    return Quantities::makeQvlFloatQuantity(answer.in(), unit);
}

} // namespace

// ---- Finding and making velocities ----

qvl_Array<qvl_WellVelocity> qvl_WellVelocity::getWellVelocitiesInProject(const qvl_Project &project)
{
    // Lists the velocities of the project through the shared entity helper; the site text is what
    // a failure reports.
    return qvl_entity::listInProject<qvl_WellVelocity>(
        project,
        QVL_SITE(qvl_WellVelocity, getWellVelocitiesInProject,
                 "Couldn't return any well velocity objects for given project. "),
        qvl_entity::kProjectNameClause);
}

// Makes a velocity with a factory taken through the session (FactoryIn::Session), where
// createNewWellVelocity takes its factory from the parent's store.
qvl_WellVelocity qvl_WellVelocity::createStorelessWellVelocity(const qvl_WellBore &bore,
                                                               const qvl_cppUtil::String &first,
                                                               const qvl_cppUtil::String &second,
                                                               const qvl_FloatQuantity &datum,
                                                               const WellVelocityData &data, const qvl_Session &session)
{
    return qvl_entity::createThroughFactory<qvl_WellVelocity, EpiWell::StorelessWellVelocityFactory>(
        bore, session, qvl_entity::FactoryIn::Session,
        QVL_SITE(qvl_WellVelocity, createStorelessWellVelocity,
                 "Could not create a storeless well velocity from given inputs. "),
        {"The EpiWell::StorelessWellVelocityFactory came back nil", "The EpiWell::WellVelocity came back NULL. "},
        [&](const auto &factory, EpSession::Session_ptr sessionReference) {
            // The table and the datum are converted before factory() is called, so values that
            // cannot be converted fail before any factory is asked for.
            const IdlVelocity::WellVelocityData table = idlDataOf(data);
            const EpiTypes::DataQuantity reference = Quantities::makeDataQuantity(datum);
            const auto storeless = factory();
            // The two strings go in the order given, followed by the datum, the table and the
            // session reference.
            return storeless->createWellVelocity(qvl_RemoteAccess::reference<EpiWell::WellBore>(bore), first.value(),
                                                 second.value(), reference, table, sessionReference);
        },
        QVL_STORE_FAILURE);
}

qvl_WellVelocity qvl_WellVelocity::createNewWellVelocity(const qvl_WellBore &bore, const qvl_cppUtil::String &first,
                                                         const qvl_cppUtil::String &second,
                                                         const qvl_FloatQuantity &datum, const WellVelocityData &data,
                                                         const qvl_Session &session)
{
    // Same steps as the storeless creation, with the factory found through FactoryIn::ParentStore
    // and its own nil texts.
    return qvl_entity::createThroughFactory<qvl_WellVelocity, EpiWell::NewWellVelocityFactory>(
        bore, session, qvl_entity::FactoryIn::ParentStore,
        QVL_SITE(qvl_WellVelocity, createNewWellVelocity, "Could not create a new well velocity from given inputs. "),
        {"The EpiWell::newWellVelocityFactory came back NULL. ", "The EpiWell::WellVelocity came back NULL. "},
        [&](const auto &factory, EpSession::Session_ptr sessionReference) {
            const IdlVelocity::WellVelocityData table = idlDataOf(data);
            const EpiTypes::DataQuantity reference = Quantities::makeDataQuantity(datum);
            const auto newVelocities = factory();
            return newVelocities->createWellVelocity(qvl_RemoteAccess::reference<EpiWell::WellBore>(bore),
                                                     first.value(), second.value(), reference, table, sessionReference);
        },
        QVL_STORE_FAILURE);
}

// ---- Identity and navigation ----

bool qvl_WellVelocity::operator==(const qvl_WellVelocity &other) const
{
    // Compares by id through the entity helper rather than by the handles themselves.
    return qvl_entity::sameId(
        *this, other,
        QVL_SITE(qvl_WellVelocity, operator==, "Could not compare this well velocity with given well velocity. "));
}

// Orders by the same id that operator== compares.
bool qvl_WellVelocity::operator<(const qvl_WellVelocity &other) const
{
    return qvl_entity::idBefore(
        *this, other,
        QVL_SITE(qvl_WellVelocity, operator<, "Could not compare this well velocity with given well velocity. "));
}

qvl_Project qvl_WellVelocity::getProject() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, getProject, "Could not return the project which this well velocity belongs to. "),
        [&] {
            // The _var owns the returned reference and releases it after wrapOrNil has built the
            // wrapper.
            EpiProject::Project_var project = remote()->getProject();
            return wrapOrNil<qvl_Project>(project.in());
        },
        QVL_STORE_FAILURE);
}

qvl_WellBore qvl_WellVelocity::getBore() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, getBore, "Could not return the well bore which this well velocity belongs to. "),
        [&] {
            EpiWell::WellBore_var bore = remote()->getBore();
            return wrapOrNil<qvl_WellBore>(bore.in());
        },
        QVL_STORE_FAILURE);
}

// ---- Scalar attributes ----

bool qvl_WellVelocity::getCheckshot() const
{
    // The server's answer is compared with 0, so any nonzero value reads as true.
    return qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, getCheckshot, "Could not return the checkshot attibute. "),
        [&] { return remote()->getCheckshot() != 0; }, QVL_STORE_FAILURE);
}

void qvl_WellVelocity::setCheckshot(bool checkshot)
{
    // Like the other scalar setters except the extend velocity setters, this one lists
    // qvl_wells::refused() before the store failure rule.
    qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, setCheckshot, "Could not update the checkshot attibute. "),
        [&] { remote()->setCheckshot(checkshot); }, qvl_wells::refused(), QVL_STORE_FAILURE);
}

qvl_cppUtil::String qvl_WellVelocity::getComment() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, getComment, "Could not return the general comment about this velocity. "),
        [&] { return fromIdl(remote()->getComment()); }, QVL_STORE_FAILURE);
}

void qvl_WellVelocity::setComment(const qvl_cppUtil::String &comment)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, setComment, "Could not update the general comment about this velocity. "),
        [&] { remote()->setComment(comment.value()); }, qvl_wells::refused(), QVL_STORE_FAILURE);
}

qvl_cppUtil::String qvl_WellVelocity::getDataSource() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, getDataSource,
                 "Could not return the name of the source supplying the information about this velocity. "),
        [&] { return fromIdl(remote()->getDataSource()); }, QVL_STORE_FAILURE);
}

void qvl_WellVelocity::setDataSource(const qvl_cppUtil::String &source)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, setDataSource,
                 "Could not update the name of the source supplying the information about this velocity. "),
        [&] { remote()->setDataSource(source.value()); }, qvl_wells::refused(), QVL_STORE_FAILURE);
}

qvl_cppUtil::String qvl_WellVelocity::getWellVelocityName() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, getWellVelocityName, "Could not return the name given to this well velocity. "),
        [&] { return fromIdl(remote()->getWellVelocityName()); }, QVL_STORE_FAILURE);
}

void qvl_WellVelocity::setWellVelocityName(const qvl_cppUtil::String &name)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, setWellVelocityName, "Could not update the name of this well velocity. "),
        [&] { remote()->setWellVelocityName(name.value()); }, qvl_wells::refused(), QVL_STORE_FAILURE);
}

long qvl_WellVelocity::getNumSamples() const
{
    // The server's unsigned count is widened to long, which the static_assert above shows to be
    // wider; for example, a count of 4000000000 comes back positive.
    return qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, getNumSamples, "Could not return the number of samples in this well velocity. "),
        [&] { return static_cast<long>(remote()->getNumSamples()); }, QVL_STORE_FAILURE);
}

qvl_Date qvl_WellVelocity::getLastModified(const qvl_cppUtil::String &selector) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, getLastModified, "Could not return the date the well velocity was last modified. "),
        [&] {
            // The String_var owns the returned text and frees it once dateOf has read it; here
            // refused() comes after the store failure rule, the reverse of the setters.
            CORBA::String_var text = remote()->getLastModified(selector.value());
            return qvl_wells::dateOf(text.in());
        },
        QVL_STORE_FAILURE, qvl_wells::refused());
}

// ---- Datum and extend velocities ----

qvl_FloatQuantity qvl_WellVelocity::getDatum(const qvl_Unit &unit) const
{
    // The server returns the datum with no unit asked for, and it is converted locally into `unit`
    // by qvl_wells::inUnit; the extend velocities instead send their unit to the server.
    return qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, getDatum, "Could not return the reference elevation for depth values: "),
        [&] {
            EpiTypes::DataQuantity_var datum = remote()->getDatum();
            return qvl_wells::inUnit(Quantities::makeQvlFloatQuantity(datum.in()), unit);
        },
        QVL_STORE_FAILURE);
}

qvl_FloatQuantity qvl_WellVelocity::getDatum() const
{
    // Delegates to getDatum(unit) with the default depth unit, so both overloads share one path to
    // the server.
    return qvl_failure::run(
        QVL_SITE_WITH(qvl_WellVelocity, getDatum,
                      "Could not return the reference elevation for depth values using the default vertical unit. ",
                      qvl_failure::corbaAsUnknown),
        [&] { return getDatum(qvl_wells::defaultDepthUnit()); });
}

void qvl_WellVelocity::setDatum(const qvl_FloatQuantity &datum)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, setDatum, "Could not update the reference elevation for depth values. "),
        [&] {
            // The datum is sent with whatever unit it carries; no unit argument is involved on
            // this path.
            const EpiTypes::DataQuantity sent = Quantities::makeDataQuantity(datum);
            remote()->setDatum(sent);
        },
        qvl_wells::refused(), QVL_STORE_FAILURE);
}

qvl_FloatQuantity qvl_WellVelocity::getExtendViDeep(const qvl_Unit &unit) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, getExtendViDeep, "Could not return the extend interval velocity on the deep end. "),
        [&] {
            // The lambda asks for a float answer in the wanted unit; extendVelocity holds both the
            // unit reference and the answer.
            return extendVelocity(unit,
                                  [&](EpUnitOfMeasureService::Unit_ptr wanted, EpiTypes::DataQuantity_out answer) {
                                      remote()->getExtendViDeep(EpTypes::FLOAT_TYPE, wanted, answer);
                                  });
        },
        QVL_AS_SYSTEM(EpUnitOfMeasureService::ConversionException), QVL_AS_SYSTEM(EpTypes::InvalidDataTypeException),
        QVL_STORE_FAILURE);
}

// Uses the default velocity unit and delegates to the overload that takes one.
qvl_FloatQuantity qvl_WellVelocity::getExtendViDeep() const
{
    return qvl_failure::run(
        QVL_SITE_WITH(qvl_WellVelocity, getExtendViDeep,
                      "Could not return the extend interval velocity on the deep end using default vertical unit. ",
                      qvl_failure::corbaAsUnknown),
        [&] { return getExtendViDeep(defaultUnit(qvl_UnitMeasure::velocityType)); });
}

// Unlike the other setters, this one lists only the store failure rule.
void qvl_WellVelocity::setExtendViDeep(const qvl_FloatQuantity &velocity)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, setExtendViDeep, "Could not update the extend interval velocity on the deep end. "),
        [&] {
            const EpiTypes::DataQuantity sent = Quantities::makeDataQuantity(velocity);
            remote()->setExtendViDeep(sent);
        },
        QVL_STORE_FAILURE);
}

// Mirrors getExtendViDeep, calling the shallow getter on the server.
qvl_FloatQuantity qvl_WellVelocity::getExtendViShallow(const qvl_Unit &unit) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, getExtendViShallow,
                 "Could not return the extend interval velocity on the shallow end. "),
        [&] {
            return extendVelocity(unit,
                                  [&](EpUnitOfMeasureService::Unit_ptr wanted, EpiTypes::DataQuantity_out answer) {
                                      remote()->getExtendViShallow(EpTypes::FLOAT_TYPE, wanted, answer);
                                  });
        },
        QVL_AS_SYSTEM(EpUnitOfMeasureService::ConversionException), QVL_AS_SYSTEM(EpTypes::InvalidDataTypeException),
        QVL_STORE_FAILURE);
}

qvl_FloatQuantity qvl_WellVelocity::getExtendViShallow() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, getExtendViShallow,
                 "Could not return the extend interval velocity on the shallow end using default vertical unit. "),
        [&] { return getExtendViShallow(defaultUnit(qvl_UnitMeasure::velocityType)); });
}

// Mirrors setExtendViDeep, with the store failure as its only rule.
void qvl_WellVelocity::setExtendViShallow(const qvl_FloatQuantity &velocity)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, setExtendViShallow,
                 "Could not update the extend interval velocity on the shallow end. "),
        [&] {
            const EpiTypes::DataQuantity sent = Quantities::makeDataQuantity(velocity);
            remote()->setExtendViShallow(sent);
        },
        QVL_STORE_FAILURE);
}

// ---- Reading samples ----

qvl_WellVelocity::WellVelocityData qvl_WellVelocity::getVelocityData(const qvl_Unit &timeUnit,
                                                                     const qvl_Unit &depthUnit,
                                                                     const qvl_Unit &velocityUnit) const
{
    // Sends FLOAT_TYPE and three unit references, reads the five columns straight from the reply,
    // then checks and converts them in dataOf.
    return qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, getVelocityData,
                 "Could not return the well velocities' time, depth and velocity values. "),
        [&] {
            // The unit references are made before the request and held by _var, so they stay alive
            // while the arguments are written.
            EpUnitOfMeasureService::Unit_var time = qvl_EnumConverter::makeEpUnit(timeUnit);
            EpUnitOfMeasureService::Unit_var depth = qvl_EnumConverter::makeEpUnit(depthUnit);
            EpUnitOfMeasureService::Unit_var velocity = qvl_EnumConverter::makeEpUnit(velocityUnit);
            const IdlVelocity::_ptr_type target = remote().in();
            ReceivedTable table;
            // The string is the operation's name on the wire, and the arguments written below must
            // follow that operation's parameter order, since nothing here checks them.
            readSamples(target, "getVelocityData", table, [&](cdrStream &out) {
                EpTypes::FLOAT_TYPE >>= out;
                EpUnitOfMeasureService::Unit::_marshalObjRef(time.in(), out);
                EpUnitOfMeasureService::Unit::_marshalObjRef(depth.in(), out);
                EpUnitOfMeasureService::Unit::_marshalObjRef(velocity.in(), out);
            });
            // The units passed on are the ones that were sent, so each column is labelled with the
            // unit the server was asked to convert into.
            return dataOf(table, timeUnit, depthUnit, velocityUnit);
        },
        QVL_VELOCITY_READ_RULES);
}

qvl_WellVelocity::WellVelocityData qvl_WellVelocity::getVelocityData() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, getVelocityData,
                 "Could not return the well velocities' time, depth and velocity values using default units. "),
        [&] {
            // One fetch of the default set supplies all three units: time, vertical distance for
            // both depth columns, and velocity.
            const qvl_UnitMeasureSet units = qvl_UnitMeasureSet::getDefaultUnits();
            return getVelocityData(units.getUnit(qvl_UnitMeasure::timeType),
                                   units.getUnit(qvl_UnitMeasure::verticalDistanceType),
                                   units.getUnit(qvl_UnitMeasure::velocityType));
        });
}

qvl_WellVelocity::TimeDepthPairs qvl_WellVelocity::getTimeDepths(const qvl_Unit &timeUnit, const qvl_Unit &depthUnit,
                                                                 qvl_WellTypes::TimeType timeType,
                                                                 qvl_WellTypes::DepthType depthType) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, getTimeDepths,
                 "Could not return the well velocities' time values and corresponding array of depth values. "),
        [&] {
            EpUnitOfMeasureService::Unit_var time = qvl_EnumConverter::makeEpUnit(timeUnit);
            EpUnitOfMeasureService::Unit_var depth = qvl_EnumConverter::makeEpUnit(depthUnit);
            // Both kinds are converted before the request, so a kind that cannot be converted
            // fails before anything is sent.
            const EpiWell::TimeType timeKind = Converter::makeEpiWellTimeType(timeType);
            const EpiWell::DepthType depthKind = Converter::makeEpiWellDepthType(depthType);
            const IdlVelocity::_ptr_type target = remote().in();
            ReceivedPairs<ReceivedTimes, ReceivedDepths> pairs;
            // Arguments go out as FLOAT_TYPE, time unit, depth unit, time kind, depth kind.
            readSamples(target, "getTimeDepths", pairs, [&](cdrStream &out) {
                EpTypes::FLOAT_TYPE >>= out;
                EpUnitOfMeasureService::Unit::_marshalObjRef(time.in(), out);
                EpUnitOfMeasureService::Unit::_marshalObjRef(depth.in(), out);
                timeKind >>= out;
                depthKind >>= out;
            });
            // Times and depths must pair one to one; for example, 50 times with 48 depths throws
            // "gave 48 depths for 50 times. ".
            sameCount(pairs.first.values, "times", pairs.second.values, "depths");
            TimeDepthPairs result;
            // Each half is labelled with the unit the request named, not with a unit read from the
            // reply.
            result.times = timesOf(pairs.first, timeUnit);
            result.depths = depthsOf(pairs.second, depthUnit);
            return result;
        },
        QVL_VELOCITY_READ_RULES);
}

// Depths use the vertical distance unit of the default set, times the time unit.
qvl_WellVelocity::TimeDepthPairs qvl_WellVelocity::getTimeDepths(qvl_WellTypes::TimeType timeType,
                                                                 qvl_WellTypes::DepthType depthType) const
{
    return qvl_failure::run(
        QVL_SITE_WITH(qvl_WellVelocity, getTimeDepths,
                      "Could not return the well velocities' time values and corresponding array of depth values. ",
                      qvl_failure::corbaAsUnknown),
        [&] {
            const qvl_UnitMeasureSet units = qvl_UnitMeasureSet::getDefaultUnits();
            return getTimeDepths(units.getUnit(qvl_UnitMeasure::timeType),
                                 units.getUnit(qvl_UnitMeasure::verticalDistanceType), timeType, depthType);
        });
}

qvl_WellVelocity::TimeVelocityPairs qvl_WellVelocity::getTimeVelocities(const qvl_Unit &timeUnit,
                                                                        const qvl_Unit &velocityUnit,
                                                                        qvl_WellTypes::TimeType timeType,
                                                                        VelocityType velocityType) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, getTimeVelocities,
                 "Could not return the well velocities' time values and velocity values. "),
        [&] {
            EpUnitOfMeasureService::Unit_var time = qvl_EnumConverter::makeEpUnit(timeUnit);
            EpUnitOfMeasureService::Unit_var velocity = qvl_EnumConverter::makeEpUnit(velocityUnit);
            const EpiWell::TimeType timeKind = Converter::makeEpiWellTimeType(timeType);
            const IdlVelocity::VelocityType velocityKind = Converter::makeEpiVelocityType(velocityType);
            const IdlVelocity::_ptr_type target = remote().in();
            // Same shape as getTimeDepths, with velocities as the second half and a velocity kind
            // in place of the depth kind.
            ReceivedPairs<ReceivedTimes, ReceivedVelocities> pairs;
            readSamples(target, "getTimeVelocities", pairs, [&](cdrStream &out) {
                EpTypes::FLOAT_TYPE >>= out;
                EpUnitOfMeasureService::Unit::_marshalObjRef(time.in(), out);
                EpUnitOfMeasureService::Unit::_marshalObjRef(velocity.in(), out);
                timeKind >>= out;
                velocityKind >>= out;
            });
            // For example, 12 times with 12 velocities pass, while 12 with 11 throw "gave 11
            // velocities for 12 times. ".
            sameCount(pairs.first.values, "times", pairs.second.values, "velocities");
            TimeVelocityPairs result;
            result.times = timesOf(pairs.first, timeUnit);
            result.velocities = velocitiesOf(pairs.second, velocityUnit);
            return result;
        },
        QVL_VELOCITY_READ_RULES);
}

qvl_WellVelocity::TimeVelocityPairs qvl_WellVelocity::getTimeVelocities(qvl_WellTypes::TimeType timeType,
                                                                        VelocityType velocityType) const
{
    return qvl_failure::run(QVL_SITE_WITH(qvl_WellVelocity, getTimeVelocities,
                                          "Could not return the well velocities' time values and velocity values. ",
                                          qvl_failure::corbaAsUnknown),
                            [&] {
                                const qvl_UnitMeasureSet units = qvl_UnitMeasureSet::getDefaultUnits();
                                // Times use the default time unit and velocities the default
                                // velocity unit.
                                return getTimeVelocities(units.getUnit(qvl_UnitMeasure::timeType),
                                                         units.getUnit(qvl_UnitMeasure::velocityType), timeType,
                                                         velocityType);
                            });
}

// ---- Writing samples ----

void qvl_WellVelocity::setVelocityData(const WellVelocityData &data)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, setVelocityData,
                 "Could not set the well velocities' time, depth and velocity values. "),
        [&] {
            // The whole table is converted before the call; a refusal of pairs by the server is
            // reported through pairsRefused.
            const IdlVelocity::WellVelocityData table = idlDataOf(data);
            remote()->setVelocityData(table);
        },
        pairsRefused(), QVL_STORE_FAILURE);
}

void qvl_WellVelocity::insertWellVelocityPairs(const VelocityDataPairs &pairs, const qvl_Array<float> &values)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, insertWellVelocityPairs,
                 "Could not insert data into the current list of well velocity data samples. "),
        [&] {
            // The loose values are copied first and the pairs converted after them, values before
            // kinds; InvalidNumSamplesException is listed only for this writer.
            const DosTypes::FloatSeq sentValues = floatSequenceOf(values);
            const IdlVelocity::VelocityDataPairs sent = idlPairsOf(pairs, KindsFirst::No);
            remote()->insertWellVelocityPairs(sent, sentValues);
        },
        QVL_AS_SYSTEM(EpiWell::WellVelocity::InvalidNumSamplesException), pairsRefused(), QVL_STORE_FAILURE);
}

void qvl_WellVelocity::updateWellVelocityPairs(const VelocityDataPairs &pairs)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, updateWellVelocityPairs,
                 "Could not replace the current well velocity data samples. "),
        [&] {
            // Values before kinds, as in insertWellVelocityPairs.
            const IdlVelocity::VelocityDataPairs sent = idlPairsOf(pairs, KindsFirst::No);
            remote()->updateWellVelocityPairs(sent);
        },
        pairsRefused(), QVL_STORE_FAILURE);
}

void qvl_WellVelocity::setWellVelocityPairs(const VelocityDataPairs &pairs)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, setWellVelocityPairs,
                 "Could not update/replace the entire well velocity data samples with the supplied ones. "),
        [&] {
            // Kinds first here, so a kind that cannot be sent is reported before any value column
            // that cannot.
            const IdlVelocity::VelocityDataPairs sent = idlPairsOf(pairs, KindsFirst::Yes);
            remote()->setWellVelocityPairs(sent);
        },
        pairsRefused(), QVL_STORE_FAILURE);
}

void qvl_WellVelocity::deleteTimes(const qvl_WellTypes::Times &times)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, deleteTimes,
                 "Could not remove well velocity data samples based upon the supplied times. "),
        [&] {
            // TimeNotFoundException is listed for this call alongside the store failure rule.
            const EpiWell::Times sent = idlTimesOf(times);
            remote()->deleteTimes(sent);
        },
        QVL_AS_SYSTEM(EpiWell::WellVelocity::TimeNotFoundException), QVL_STORE_FAILURE);
}

// ---- Anisotropy ----

qvl_Array<float> qvl_WellVelocity::getAnisotropy() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, getAnisotropy, "Could not return the the p-wave anisotropy factors. "),
        [&] {
            // The factors are asked for as floats; the _var owns the sequence until it has been
            // turned into a float array.
            EpTypes::DataSequence_var factors;
            remote()->getAnisotropy(EpTypes::FLOAT_TYPE, factors.out());
            return qvl_CoordinateConverter::makeQvlFloatArray(factors.in());
        },
        QVL_AS_SYSTEM(EpTypes::InvalidDataTypeException), QVL_STORE_FAILURE);
}

// The position is checked before the factors are converted. For example, -1 or 4294967296 throws a
// user exception, while 0 and 4294967295 are sent unchanged.
void qvl_WellVelocity::setAnisotropy(long position, const qvl_Array<float> &factors)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, setAnisotropy,
                 "Could not update the the p-wave anisotropy factors at given position. "),
        [&] {
            const auto velocity = remote();
            // The position travels as an unsigned long: one it cannot hold
            // would reach the server as another position.
            if (position < 0 || static_cast<unsigned long>(position) > 4294967295UL)
                throw qvl_UserException(("The position cannot take the value " + std::to_string(position) +
                                         ": an unsigned long value travels in 32 bits.")
                                            .c_str());
            const EpTypes::DataSequence sent = qvl_CoordinateConverter::makeDataSequence(factors);
            // After the range check the cast to CORBA::ULong keeps the value.
            velocity->setAnisotropy(static_cast<CORBA::ULong>(position), sent);
        },
        QVL_STORE_FAILURE);
}

// ---- Conversions through the velocity function ----

qvl_WellTypes::Times qvl_WellVelocity::convertDepthsToTimes(const qvl_WellTypes::Depths &depths, const qvl_Unit &unit,
                                                            qvl_WellTypes::TimeType timeType) const
{
    // The server converts the depths through this velocity into times of the asked kind and unit,
    // and timesOf takes the reply column by column.
    return qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, convertDepthsToTimes,
                 "Could not return the well velocities' time values and corresponding array of depth values. "),
        [&] {
            EpUnitOfMeasureService::Unit_var wanted = qvl_EnumConverter::makeEpUnit(unit);
            const EpiWell::TimeType kind = Converter::makeEpiWellTimeType(timeType);
            const EpiWell::Depths given = idlDepthsOf(depths);
            EpiWell::Times_var converted;
            // Arguments in order: the depths, FLOAT_TYPE, the wanted unit, the time kind, then the
            // out holder for the reply.
            remote()->convertDepthsToTimes(given, EpTypes::FLOAT_TYPE, wanted.in(), kind, converted.out());
            // inout() hands timesOf a modifiable reply, which the take overload needs in order to
            // reuse its memory.
            return timesOf(converted.inout(), unit);
        },
        QVL_AS_SYSTEM(EpTypes::InvalidDataTypeException), QVL_AS_SYSTEM(EpUnitOfMeasureService::ConversionException),
        conversionNotSupported(), QVL_STORE_FAILURE);
}

// Uses the default time unit and delegates to the overload that takes a unit.
qvl_WellTypes::Times qvl_WellVelocity::convertDepthsToTimes(const qvl_WellTypes::Depths &depths,
                                                            qvl_WellTypes::TimeType timeType) const
{
    return qvl_failure::run(
        QVL_SITE_WITH(qvl_WellVelocity, convertDepthsToTimes,
                      "Could not convert the depth values to time using the supplied arguments and default unit. ",
                      qvl_failure::corbaAsUnknown),
        [&] { return convertDepthsToTimes(depths, defaultUnit(qvl_UnitMeasure::timeType), timeType); });
}

// Mirrors convertDepthsToTimes: times go out, and depths of the asked kind come back in `unit`.
qvl_WellTypes::Depths qvl_WellVelocity::convertTimesToDepths(const qvl_WellTypes::Times &times, const qvl_Unit &unit,
                                                             qvl_WellTypes::DepthType depthType) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, convertTimesToDepths,
                 "Could not convert the time values to depth using the supplied arguments. "),
        [&] {
            EpUnitOfMeasureService::Unit_var wanted = qvl_EnumConverter::makeEpUnit(unit);
            const EpiWell::DepthType kind = Converter::makeEpiWellDepthType(depthType);
            const EpiWell::Times given = idlTimesOf(times);
            EpiWell::Depths_var converted;
            remote()->convertTimesToDepths(given, EpTypes::FLOAT_TYPE, wanted.in(), kind, converted.out());
            // As with times, inout() lets depthsOf take the reply's columns.
            return depthsOf(converted.inout(), unit);
        },
        QVL_AS_SYSTEM(EpTypes::InvalidDataTypeException), QVL_AS_SYSTEM(EpUnitOfMeasureService::ConversionException),
        conversionNotSupported(), QVL_STORE_FAILURE);
}

// Uses qvl_wells::defaultDepthUnit, the same depth default as getDatum().
qvl_WellTypes::Depths qvl_WellVelocity::convertTimesToDepths(const qvl_WellTypes::Times &times,
                                                             qvl_WellTypes::DepthType depthType) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, convertTimesToDepths,
                 "Could not convert the depth values to depth using the supplied arguments and default unit. "),
        [&] { return convertTimesToDepths(times, qvl_wells::defaultDepthUnit(), depthType); });
}

// Times go out, and velocities of the asked kind come back in `unit`; the failures are those of
// the sample readers.
qvl_WellVelocity::Velocities qvl_WellVelocity::convertTimesToVelocities(const qvl_WellTypes::Times &times,
                                                                        const qvl_Unit &unit,
                                                                        VelocityType velocityType) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellVelocity, convertTimesToVelocities,
                 "Could not convert the times values to velocities using the supplied arguments. "),
        [&] {
            EpUnitOfMeasureService::Unit_var wanted = qvl_EnumConverter::makeEpUnit(unit);
            const IdlVelocity::VelocityType kind = Converter::makeEpiVelocityType(velocityType);
            const EpiWell::Times given = idlTimesOf(times);
            IdlVelocity::Velocities_var converted;
            remote()->convertTimesToVelocities(given, EpTypes::FLOAT_TYPE, wanted.in(), kind, converted.out());
            // velocitiesOf takes the reply's columns through inout(), as the other conversions do.
            return velocitiesOf(converted.inout(), unit);
        },
        QVL_VELOCITY_READ_RULES);
}

// Uses the default velocity unit and delegates to the overload that takes a unit.
qvl_WellVelocity::Velocities qvl_WellVelocity::convertTimesToVelocities(const qvl_WellTypes::Times &times,
                                                                        VelocityType velocityType) const
{
    return qvl_failure::run(
        QVL_SITE_WITH(qvl_WellVelocity, convertTimesToVelocities,
                      "Could not convert the time values to velocities using the supplied argument and default unit. ",
                      qvl_failure::corbaAsUnknown),
        [&] { return convertTimesToVelocities(times, defaultUnit(qvl_UnitMeasure::velocityType), velocityType); });
}
