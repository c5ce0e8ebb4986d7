/*
 * Wraps a remote well log trace and covers how traces are found, created and compared, how their
 * attributes are read and written, and how their samples and index extremes are read and written.
 * Each public method runs its remote call through qvl_failure::run, which pairs a site message
 * with the exception translations that call needs. The sample readers go through `reading`, which
 * adds the unit and index exceptions and retries once when the unit sent has gone. The trace
 * readers skip the generated stubs: readTrace writes the arguments and reads the reply itself, and
 * traceDataOf checks the reply and converts it. The writers lend the caller's samples to an IDL
 * struct through lendTraceData, so that struct must die before the data it borrows.
 */
#include <qvl/qvl_WellLogTrace.h>

#include "core/EntityClass.h"
#include "core/EntityFrames.h"
#include "core/units/LiveUnits.h"
#include "core/wire/IdlText.h"
#include "core/wire/qvl_DataQuantityConverter.h"
#include "core/wire/qvl_EnumConverter.h"
#include "foundation/DirectCall.h"
#include "wells/WellValues.h"
#include "wells/qvl_WellEnumConverter.h"

#include <qvl/qvl_Project.h>
#include <qvl/qvl_Session.h>
#include <qvl/qvl_UnitMeasure.h>
#include <qvl/qvl_UnitMeasureSet.h>
#include <qvl/qvl_WellBore.h>

#include <EpiWell.hh>

#include <cstdint>
#include <limits>
#include <string>

// Explicitly instantiates qvl_Array for this type, so its member definitions are emitted in this
// translation unit.
template class qvl_Array<qvl_WellLogTrace>;

namespace {

// The messages handed to QVL_DEFINE_ENTITY_CLASS below, one group for each way of getting a trace
// from other objects. Being constexpr, they are built at compile time.
constexpr auto kWellLogTraceTexts =
    qvl_entity::Texts()
        .narrowing("Could not narrow the given entity object to a well logTrace object. ",
                   "The EpiWell::WellLogTrace came back nil. ")
        .throughEntity("The EpEntity::Entity came back nil. ")
        .narrowingAll("Could not narrow the given list of entity objects to a list of well logTrace objects. ",
                      "The given entity array contains other types of entities than well logTrace lists. ")
        .fromString("Couldn't create a well logTrace object from given stringified well logTrace. ",
                    "The EpiWell::WellLogTrace came back nil. ");

} // namespace

// Ties qvl_WellLogTrace to its base qvl_Entity and to the remote EpiWell::WellLogTrace interface,
// with the messages above.
QVL_DEFINE_ENTITY_CLASS(qvl_WellLogTrace, qvl_Entity, EpiWell, WellLogTrace, kWellLogTraceTexts)

using qvl_idl::fromIdl;

namespace {

using TraceData = qvl_WellLogTrace::TraceData;
using IdlTraceData = EpiWell::WellLogTrace::TraceData;

// Index and trace values are always asked for, and sent, as floats.
constexpr EpTypes::DataType kFloat = EpTypes::FLOAT_TYPE;

// What a reader asks the server in: the unit's reference (nil for a unit
// without one) and the kind, converted in that order. The unit is sent
// through the readers' retry of gone units (see reading).
struct IndexRequest {
    // Members are initialised in declaration order, not in the order written here, so `unit` being
    // declared before `kind` is what puts the unit lookup ahead of the kind conversion. Each body
    // builds its request inside `reading`, so a retry after a gone unit builds a new one and sends
    // a fresh reference.
    IndexRequest(const qvl_Unit &wanted, qvl_WellLogTrace::IndexKind wantedKind)
        : unit(qvl_EnumConverter::makeEpUnit(qvl_units::sent(wanted))),
          kind(qvl_WellEnumConverter::makeEpiIndexKind(wantedKind))
    {
    }

    // Owns the unit reference for as long as the request lives. Callers pass it on with `.in()`,
    // which lends it without giving up ownership.
    const EpUnitOfMeasureService::Unit_var unit;
    const EpiWell::WellLogTrace::IndexKind kind;
};

// A reader's body run through `site` with the exceptions the sample
// readers raise: the server's conversions, a kind it cannot give, the
// store's failure. A body that fails because the unit it sent is gone (the
// unit service was restarted) is made once more with the unit looked up
// again.
template <class Body>
auto reading(const qvl_failure::Site &site, Body &&body) -> decltype(body())
{
    // The retry wraps only the body, so each attempt's failure passes through the same
    // translations. Conversion and invalid-index exceptions become system exceptions with their
    // default wording. ImpossibleConversionException gets the prefixed text. Store failures go
    // through QVL_STORE_FAILURE. Whatever the body returns comes back unchanged.
    return qvl_failure::run(
        site, [&] { return qvl_units::retryingGoneUnits(qvl_units::Effect::Reads, body); },
        QVL_AS_SYSTEM(EpUnitOfMeasureService::ConversionException),
        // Two blanks before "exception": the readers have always worded it so.
        QVL_AS_SYSTEM_TEXT(
            EpiWell::WellLogTrace::ImpossibleConversionException,
            qvl_failure::prefixed("Caught an EpiWell::WellLogTrace::ImpossibleConversionException  exception in the ",
                                  qvl_failure::Reason())),
        QVL_AS_SYSTEM(EpiWell::WellLogTrace::InvalidIndexException), QVL_STORE_FAILURE);
}

// What the default-unit readers do with a kind beyond the five.
enum class OtherKinds {
    // Refused here, before any request.
    Refused,
    // Asked in the vertical distance unit: the kind's conversion refuses it.
    AskedInDepth,
};

// The unit of the default units that the index of `kind` is asked in: the
// vertical distance unit for depths, the time unit for times; one without a
// remote reference is replaced by the dimensionless unit, so that no reader
// sends a nil default.
qvl_Unit defaultIndexUnit(qvl_WellLogTrace::IndexKind kind, OtherKinds others)
{
    // ZOWT and ZTWT are the time kinds, and ZMD, ZTVD and ZSSEA are the depth kinds. A kind that
    // is neither is handled according to `others`.
    const bool time = kind == qvl_WellLogTrace::ZOWT || kind == qvl_WellLogTrace::ZTWT;
    const bool depth =
        kind == qvl_WellLogTrace::ZMD || kind == qvl_WellLogTrace::ZTVD || kind == qvl_WellLogTrace::ZSSEA;
    // Only the Refused readers stop here, and their message ends with the kind's number. Under
    // AskedInDepth the kind passes on, and the index-kind conversion in IndexRequest refuses it
    // later, with that converter's message instead of this one.
    if (!time && !depth && others == OtherKinds::Refused)
        throw qvl_SystemException(qvl_cppUtil::String("The given kind couldn't be mapped: ") +
                                  std::to_string(static_cast<int>(kind)).c_str());
    // Any kind that is not a time kind, including a stray kind under AskedInDepth, gets the
    // vertical distance unit. For example, ZTWT takes the default time unit and ZSSEA the default
    // vertical distance unit.
    const qvl_Unit unit = qvl_UnitMeasureSet::getDefaultUnits().getUnit(time ? qvl_UnitMeasure::timeType
                                                                             : qvl_UnitMeasure::verticalDistanceType);
    // If the default set has no unit of that type, the dimensionless unit is asked for instead, so
    // the request never carries a nil unit from this path.
    return unit.isNil() ? qvl_Unit::getUnit(qvl_Unit::unitless) : unit;
}

// A trace reply as it is read from the reply's stream (a direct call,
// foundation/DirectCall.h): the index and every run of values land where
// the result hands them out, without a second copy.
struct ReceivedTrace {
    // Reads in the order the reply carries its parts: index, then trace runs, then kind. Changing
    // the order would misread the stream, because nothing marks the boundaries between them.
    void read(cdrStream &in)
    {
        index.read(in);
        trace.read(in);
        ikind <<= in; // a kind beyond the five throws MARSHAL, as in the stub
    }

    // Filled in place from the stream. traceDataOf converts from here without an intermediate IDL
    // copy.
    qvl_ReceivedQuantities index;
    qvl_ReceivedQuantitiesSeq trace;
    // The ZMD default only holds until read() overwrites it. A reply whose kind fails to decode
    // throws and never reaches traceDataOf.
    EpiWell::WellLogTrace::IndexKind ikind = EpiWell::WellLogTrace::ZMD;
};

// A trace reply in the library's form: its kind, its index, its values. A
// trace holds at least one value per index value (several when the trace has
// more than one element, however the server lays them out); a reply with
// fewer is short and refused before its units are looked up.
TraceData traceDataOf(const ReceivedTrace &reply)
{
    // Both counts are widened to 64 bits so the comparison is not affected by the types the
    // containers report.
    const std::uint64_t indexValues = reply.index.values.floats.size();
    const std::uint64_t traceValues = reply.trace.valueCount();
    // The check only asks for at least one trace value per index value. For example, 100 index
    // values with 50 trace values throws "…gave 50 trace values for 100 index values. ", while 100
    // index values with 200 trace values (two elements) passes. Nothing here checks that the count
    // is a multiple.
    if (traceValues < indexValues)
        throw qvl_SystemException(qvl_cppUtil::String("The EpiWell::WellLogTrace gave ") +
                                  std::to_string(traceValues).c_str() + " trace values for " +
                                  std::to_string(indexValues).c_str() + " index values. ");
    TraceData data;
    // The kind is converted first, so an unknown kind fails before either quantity set has its
    // units looked up.
    data.ikind = qvl_WellEnumConverter::makeQvlIndexKind(reply.ikind);
    data.index = qvl_DataQuantityConverter::makeQvlFloatQuantities(reply.index);
    data.trace = qvl_DataQuantityConverter::makeQvlFloatQuantitiesSeq(reply.trace);
    return data;
}

// What the trace readers' requests raise besides system exceptions, as
// their stubs declare it.
using TraceReadRaises = qvl_direct::Raises<EpDataStore::StoreException, EpUnitOfMeasureService::ConversionException,
                                           EpiWell::WellLogTrace::ImpossibleConversionException,
                                           EpiWell::WellLogTrace::InvalidIndexException>;

// One trace reader's request: `operation` on `trace` with the unit, the two
// data types and the kind of `asked`, then what `writeMore` writes (the
// reader's further arguments); its TraceData read straight into place.
template <class WriteMore>
TraceData readTrace(EpiWell::WellLogTrace_ptr trace, const char *operation, const IndexRequest &asked,
                    WriteMore writeMore)
{
    // Lives until the reply is fully read, because the reply callback below writes straight into
    // its fields.
    ReceivedTrace reply;
    qvl_direct::invoke<TraceReadRaises>(
        trace, operation,
        [&](cdrStream &out) {
            // Arguments are written in the operation's order: unit reference, index data type,
            // trace data type, kind, then whatever `writeMore` appends. A mismatch with the
            // server's signature would be misread on its side.
            EpUnitOfMeasureService::Unit::_marshalObjRef(asked.unit.in(), out);
            // Both data types are always float: the first is for the index, the second for the
            // trace values.
            kFloat >>= out;
            kFloat >>= out;
            asked.kind >>= out;
            // Appends the reader's extra arguments after the common four. The full read writes
            // nothing here, the decimated read writes the step, and the range reads write the two
            // bounds.
            writeMore(out);
        },
        [&](cdrStream &in) { reply.read(in); });
    // Converted only after the call returns. The size check and the kind conversion therefore
    // apply to every trace reader alike.
    return traceDataOf(reply);
}

// The samples as the servers take them, lending the values (`sent` must not
// outlive `data`): the kind first, so that a kind beyond the five is refused
// before the units are looked up.
void lendTraceData(const TraceData &data, IdlTraceData &sent)
{
    // Converting the kind can throw. Because it runs first, `sent` is never left with lent
    // quantities under a refused kind.
    sent.ikind = qvl_WellEnumConverter::makeEpiIndexKind(data.ikind);
    // Lends rather than copies: `sent.index` and `sent.trace` point into `data`'s storage, so
    // `data` must stay alive and unchanged until `sent` is destroyed.
    qvl_DataQuantityConverter::lendDataQuantities(data.index, sent.index);
    qvl_DataQuantityConverter::lendDataQuantitiesSeq(data.trace, sent.trace);
}

// The samples `operation` (a range reader of the trace) selects between the
// bounds, each sent in its own unit.
TraceData inRange(EpiWell::WellLogTrace_ptr trace, const char *operation, const IndexRequest &asked,
                  const qvl_FloatQuantity &from, const qvl_FloatQuantity &to)
{
    // Both bounds are converted before the request is made, each keeping its own unit, so `from`
    // and `to` need not share a unit with each other or with `asked`.
    const EpiTypes::DataQuantity low = qvl_DataQuantityConverter::makeDataQuantity(from);
    const EpiTypes::DataQuantity high = qvl_DataQuantityConverter::makeDataQuantity(to);
    return readTrace(trace, operation, asked, [&](cdrStream &out) {
        // The low bound is written before the high bound, after the four common arguments.
        low >>= out;
        high >>= out;
    });
}

// The decimation step as it travels: in 32 bits, never cut.
CORBA::ULong decimationStep(unsigned long step)
{
    // unsigned long may be wider than the 32-bit wire type. For example, a step of 4294967296
    // would become 0 if cast, so any step above 4294967295 is refused as a user error instead.
    // Where unsigned long is 32 bits this test never fires.
    if (step > std::numeric_limits<CORBA::ULong>::max())
        throw qvl_UserException(qvl_cppUtil::String("The decimation step cannot be ") + std::to_string(step).c_str() +
                                ": a step travels in 32 bits.");
    return static_cast<CORBA::ULong>(step);
}

// A trace made by a factory of `Factory` that the session finds for the
// bore, holding the given samples and null value.
template <class Factory>
qvl_WellLogTrace createTrace(const qvl_WellBore &bore, const qvl_cppUtil::String &text1,
                             const qvl_cppUtil::String &text2, const qvl_cppUtil::String &text3, const TraceData &data,
                             float nullValue, const qvl_Session &session, qvl_entity::FactoryIn where,
                             const qvl_failure::Site &site, const char *factoryNil)
{
    // `where` decides where the factory is looked up: the session for storeless traces, the bore's
    // store for new ones. The two messages cover a nil factory and a nil created trace.
    return qvl_entity::createThroughFactory<qvl_WellLogTrace, Factory>(
        bore, session, where, site, {factoryNil, "The EpiWell::WellLogTrace came back nil. "},
        [&](const auto &factory, EpSession::Session_ptr sessionReference) {
            // Declared inside the lambda after `data`, so the lent samples die before the caller's
            // data does.
            IdlTraceData samples;
            // Lending comes before `factory()` is called, so a kind beyond the five is refused
            // before any factory is asked for.
            lendTraceData(data, samples);
            const auto traces = factory();
            // The null value travels as a DataValue converted from the float, just as in
            // setNullValue.
            const EpTypes::DataValue null = qvl_DataQuantityConverter::makeDataValue(nullValue);
            // The three texts are passed through unchanged in the order given, after the bore's
            // remote reference.
            return traces->createLogTrace(qvl_RemoteAccess::reference<EpiWell::WellBore>(bore), text1.value(),
                                          text2.value(), text3.value(), samples, null, sessionReference);
        },
        QVL_WELL_CREATION_RULES);
}

} // namespace

// ---- Finding and making ----

qvl_Array<qvl_WellLogTrace> qvl_WellLogTrace::getWellLogTracesInProject(const qvl_Project &project)
{
    // Lists through the shared entity helper with the project-name clause, and failures carry this
    // site's message.
    return qvl_entity::listInProject<qvl_WellLogTrace>(
        project,
        QVL_SITE(qvl_WellLogTrace, getWellLogTracesInProject,
                 "Couldn't return any well logTrace objects for given project. "),
        qvl_entity::kProjectNameClause);
}

qvl_WellLogTrace qvl_WellLogTrace::createStorelessWellLogTrace(const qvl_WellBore &bore,
                                                               const qvl_cppUtil::String &text1,
                                                               const qvl_cppUtil::String &text2,
                                                               const qvl_cppUtil::String &text3, const TraceData &data,
                                                               float nullValue, const qvl_Session &session)
{
    // A storeless trace comes from a factory found in the session.
    return createTrace<EpiWell::StorelessWellLogTraceFactory>(
        bore, text1, text2, text3, data, nullValue, session, qvl_entity::FactoryIn::Session,
        QVL_SITE(qvl_WellLogTrace, createStorelessWellLogTrace,
                 "Could not create a storeless well logTrace from given inputs. "),
        "The EpiWell::StorelessWellLogTraceFactory came back nil. ");
}

qvl_WellLogTrace qvl_WellLogTrace::createNewWellLogTrace(const qvl_WellBore &bore, const qvl_cppUtil::String &text1,
                                                         const qvl_cppUtil::String &text2,
                                                         const qvl_cppUtil::String &text3, const TraceData &data,
                                                         float nullValue, const qvl_Session &session)
{
    // A new trace comes from a factory found in the bore's parent store. Apart from that, and the
    // messages, it is the same path as createStorelessWellLogTrace.
    return createTrace<EpiWell::NewWellLogTraceFactory>(
        bore, text1, text2, text3, data, nullValue, session, qvl_entity::FactoryIn::ParentStore,
        QVL_SITE(qvl_WellLogTrace, createNewWellLogTrace, "Could not create a new well logTrace from given inputs. "),
        "The EpiWell::NewWellLogTraceFactory came back nil. ");
}

bool qvl_WellLogTrace::operator==(const qvl_WellLogTrace &other) const
{
    // Equality compares entity ids through qvl_entity::sameId. A failure to get an id is raised
    // with this site's message rather than answered as false.
    return qvl_entity::sameId(
        *this, other,
        QVL_SITE(qvl_WellLogTrace, operator==, "Could not compare this well logTrace with given well logTrace. "));
}

bool qvl_WellLogTrace::operator<(const qvl_WellLogTrace &other) const
{
    // Orders by entity id through qvl_entity::idBefore, the same id that operator== compares.
    return qvl_entity::idBefore(
        *this, other,
        QVL_SITE(qvl_WellLogTrace, operator<, "Could not compare this well logTrace with given well logTrace. "));
}

// ---- Related objects ----

qvl_Project qvl_WellLogTrace::getProject() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, getProject, "Could not return the project which this well logTrace belongs to. "),
        [&] {
            // The _var releases the returned reference when the lambda ends. A nil reference is
            // handed to wrapOrNil rather than refused here.
            EpiProject::Project_var project = remote()->getProject();
            return wrapOrNil<qvl_Project>(project.in());
        },
        QVL_STORE_FAILURE);
}

qvl_WellBore qvl_WellLogTrace::getBore() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, getBore, "Could not return the Bore the well logTrace belongs to. "),
        [&] {
            EpiWell::WellBore_var bore = remote()->getBore();
            return wrapOrNil<qvl_WellBore>(bore.in());
        },
        QVL_STORE_FAILURE);
}

// ---- Attributes ----

qvl_cppUtil::String qvl_WellLogTrace::getComment() const
{
    // The getters translate only store failures. The setters, and getLastModified, also add
    // qvl_wells::refused().
    return qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, getComment, "Could not return the general comment about this well logTrace. "),
        [&] { return fromIdl(remote()->getComment()); }, QVL_STORE_FAILURE);
}

void qvl_WellLogTrace::setComment(const qvl_cppUtil::String &comment)
{
    // Passes the String's value to the server unchanged. There is no local check on empty or
    // duplicate text.
    qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, setComment, "Could not update the general comment about this well logTrace. "),
        [&] { remote()->setComment(comment.value()); }, QVL_STORE_FAILURE, qvl_wells::refused());
}

qvl_Date qvl_WellLogTrace::getCreationDate() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, getCreationDate,
                 "Could not return the date and time this log trace was interpreted. "),
        [&] {
            // The String_var owns the returned text, which stays valid while dateOf parses it.
            CORBA::String_var text = remote()->getCreationDate();
            return qvl_wells::dateOf(text.in());
        },
        QVL_STORE_FAILURE);
}

qvl_cppUtil::String qvl_WellLogTrace::getDataSource() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, getDataSource,
                 "Could not return the name of the source supplying the information about this "
                 "well logTrace. "),
        [&] { return fromIdl(remote()->getDataSource()); }, QVL_STORE_FAILURE);
}

void qvl_WellLogTrace::setDataSource(const qvl_cppUtil::String &source)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, setDataSource,
                 "Could not update the name of the source supplying the information about this well "
                 "logTrace. "),
        [&] { remote()->setDataSource(source.value()); }, QVL_STORE_FAILURE, qvl_wells::refused());
}

float qvl_WellLogTrace::getNullValue() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, getNullValue,
                 "Could not return the value used to denote missing, unknown, or null value. "),
        [&] {
            // The server's DataValue is turned back into a float by the quantity converter.
            const EpTypes::DataValue value = remote()->getNullValue();
            return qvl_DataQuantityConverter::makeQvlFloat(value);
        },
        QVL_STORE_FAILURE);
}

void qvl_WellLogTrace::setNullValue(float value)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, setNullValue,
                 "Could not update the value used to denote missing, unknown, or null value. "),
        [&] {
            // The float is wrapped as a DataValue before it is sent, the same form used at
            // creation.
            const EpTypes::DataValue sent = qvl_DataQuantityConverter::makeDataValue(value);
            remote()->setNullValue(sent);
        },
        QVL_STORE_FAILURE, qvl_wells::refused());
}

long qvl_WellLogTrace::getNumElements() const
{
    // The remote count is widened to long. A trace with more than one element reports several
    // trace values per index value here.
    return qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, getNumElements, "Could not return the number of trace values per index value. "),
        [&] { return static_cast<long>(remote()->getNumElements()); }, QVL_STORE_FAILURE);
}

long qvl_WellLogTrace::getNumSamples() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, getNumSamples, "Could not return the number of samples in the trace. "),
        [&] { return static_cast<long>(remote()->getNumSamples()); }, QVL_STORE_FAILURE);
}

qvl_cppUtil::String qvl_WellLogTrace::getSoftSource() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, getSoftSource,
                 "Could not return the name of the application program that created this well "
                 "logTrace. "),
        [&] { return fromIdl(remote()->getSoftSource()); }, QVL_STORE_FAILURE);
}

void qvl_WellLogTrace::setSoftSource(const qvl_cppUtil::String &program)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, setSoftSource,
                 "Could not update the name of the application program that created this well "
                 "logTrace. "),
        [&] { remote()->setSoftSource(program.value()); }, QVL_STORE_FAILURE, qvl_wells::refused());
}

qvl_cppUtil::String qvl_WellLogTrace::getTraceKind() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, getTraceKind, "Could not return the kind of the trace (eg GR, RHOB). "),
        [&] { return fromIdl(remote()->getTraceKind()); }, QVL_STORE_FAILURE);
}

void qvl_WellLogTrace::setTraceKind(const qvl_cppUtil::String &kind)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, setTraceKind, "Could not update the kind of the trace (eg GR, RHOB). "),
        [&] { remote()->setTraceKind(kind.value()); }, QVL_STORE_FAILURE, qvl_wells::refused());
}

qvl_cppUtil::String qvl_WellLogTrace::getTraceName() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, getTraceName, "Could not return the name of this well logTrace. "),
        [&] { return fromIdl(remote()->getTraceName()); }, QVL_STORE_FAILURE);
}

void qvl_WellLogTrace::setTraceName(const qvl_cppUtil::String &name)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, setTraceName, "Could not update the name of the trace. "),
        [&] { remote()->setTraceName(name.value()); }, QVL_STORE_FAILURE, qvl_wells::refused());
}

qvl_WellLogTrace::TraceProcessState qvl_WellLogTrace::getTraceProcess() const
{
    // Converting the state can throw for a number the library lacks. Because it runs inside run,
    // that failure carries this site's message.
    return qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, getTraceProcess,
                 "Could not return the trace process state (Raw, Edited, DepthAjusted, Corrected,...).  "),
        [&] { return qvl_WellEnumConverter::makeQvlTraceProcessState(remote()->getTraceProcess()); },
        QVL_STORE_FAILURE);
}

void qvl_WellLogTrace::setTraceProcess(TraceProcessState state)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, setTraceProcess,
                 "Could not update the trace process state (Raw, Edited, DepthAjusted, Corrected,...).  "),
        [&] {
            // Converted inside run, so a state the server does not know is raised with this site's
            // message before any remote call.
            const EpiWell::WellLogTrace::TraceProcessState sent =
                qvl_WellEnumConverter::makeEpiTraceProcessState(state);
            remote()->setTraceProcess(sent);
        },
        QVL_STORE_FAILURE, qvl_wells::refused());
}

qvl_Unit qvl_WellLogTrace::getTraceUnit() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, getTraceUnit, "Could not return the unit of measure of the trace values. "),
        [&] {
            EpUnitOfMeasureService::Unit_var unit = remote()->getTraceUnit();
            // A nil unit from the server is refused here rather than dereferenced on the next
            // line.
            qvl_failure::nonNil(unit.in(), "The EpUnitOfMeasureService::Unit came back nil. ");
            // The local unit is found by the remote unit's acronym, not by the reference itself.
            CORBA::String_var acronym = unit->acronym();
            return qvl_Unit::getUnit(acronym.in());
        },
        QVL_STORE_FAILURE);
}

void qvl_WellLogTrace::setTraceUnit(const qvl_Unit &unit)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, setTraceUnit, "Could not update the unit of measure of the trace values. "),
        [&] {
            // A nil unit is refused before conversion, so no remote call is made with it.
            if (unit.isNil())
                throw qvl_SystemException("The provided unit is nil. ");
            const EpUnitOfMeasureService::Unit_var sent = qvl_EnumConverter::makeEpUnit(unit);
            remote()->setTraceUnit(sent.in());
        },
        QVL_STORE_FAILURE, qvl_wells::refused());
}

long qvl_WellLogTrace::getTraceVersion() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, getTraceVersion, "Could not return the trace version of this well logTrace. "),
        [&] { return static_cast<long>(remote()->getTraceVersion()); }, QVL_STORE_FAILURE);
}

qvl_cppUtil::String qvl_WellLogTrace::getUser() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, getUser,
                 "Could not return the user id of the user who created this well logTrace. "),
        [&] { return fromIdl(remote()->getUser()); }, QVL_STORE_FAILURE);
}

void qvl_WellLogTrace::setUser(const qvl_cppUtil::String &user)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, setUser,
                 "Could not update the user id of the user who created this well logTrace. "),
        [&] { remote()->setUser(user.value()); }, QVL_STORE_FAILURE, qvl_wells::refused());
}

qvl_WellLogTrace::IndexKind qvl_WellLogTrace::getNativeIndexKind() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, getNativeIndexKind, "Could not return this well logTrace's  native index kind. "),
        [&] { return qvl_WellEnumConverter::makeQvlIndexKind(remote()->getNativeIndexKind()); }, QVL_STORE_FAILURE);
}

qvl_Date qvl_WellLogTrace::getLastModified(const qvl_cppUtil::String &selector) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, getLastModified, "Could not return the last modified date of this well logTrace. "),
        [&] {
            // The selector is sent as given, and the returned text is parsed into a date like the
            // creation date.
            CORBA::String_var text = remote()->getLastModified(selector.value());
            return qvl_wells::dateOf(text.in());
        },
        QVL_STORE_FAILURE, qvl_wells::refused());
}

// ---- Reading the samples ----

TraceData qvl_WellLogTrace::getTraceData(const qvl_Unit &unit, IndexKind kind) const
{
    return reading(QVL_SITE(qvl_WellLogTrace, getTraceData,
                            "Could not return the trace data and the index for supplied indexKind and unit. "),
                   [&] {
                       // Built inside the body so that a retry after a gone unit looks the unit up
                       // again.
                       const IndexRequest asked(unit, kind);
                       const EpiWell::WellLogTrace_ptr trace = remote().in();
                       // The full read takes no further arguments, so nothing is appended.
                       return readTrace(trace, "getTraceData", asked, [](cdrStream &) {});
                   });
}

TraceData qvl_WellLogTrace::getTraceData(IndexKind kind) const
{
    // Both the default-unit choice and the inner read run under this site. A kind beyond the five
    // is therefore refused before any request and carries this message.
    return qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, getTraceData,
                 "Could not return the trace data and the index with default unit and supplied indexKind. "),
        [&] { return getTraceData(defaultIndexUnit(kind, OtherKinds::Refused), kind); });
}

TraceData qvl_WellLogTrace::getDecimatedTraceData(const qvl_Unit &unit, IndexKind kind, unsigned long step) const
{
    return reading(QVL_SITE(qvl_WellLogTrace, getDecimatedTraceData,
                            "Could not return the trace data for supplied unit, indexKind and decimation step. "),
                   [&] {
                       const IndexRequest asked(unit, kind);
                       // The order of steps is unit lookup, kind conversion, then the step check.
                       // A step that is too large is refused without any remote call.
                       const CORBA::ULong every = decimationStep(step);
                       const EpiWell::WellLogTrace_ptr trace = remote().in();
                       // The step is the only extra argument, written after the kind.
                       return readTrace(trace, "getDecimatedTraceData", asked, [&](cdrStream &out) { every >>= out; });
                   });
}

TraceData qvl_WellLogTrace::getDecimatedTraceData(IndexKind kind, unsigned long step) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, getDecimatedTraceData,
                 "Could not return the trace data with default unit, supplied indexKind and decimation step. "),
        [&] { return getDecimatedTraceData(defaultIndexUnit(kind, OtherKinds::Refused), kind, step); });
}

TraceData qvl_WellLogTrace::getLogTraceByIndexRange(const qvl_Unit &unit, IndexKind kind, qvl_FloatQuantity from,
                                                    qvl_FloatQuantity to) const
{
    return reading(QVL_SITE(qvl_WellLogTrace, getLogTraceByIndexRange,
                            "Could not return the trace data in the index range using the supplied arguments. "),
                   [&] {
                       const IndexRequest asked(unit, kind);
                       // Same request shape as the trace-range read; only the operation name
                       // differs.
                       return inRange(remote().in(), "getLogTraceByIndexRange", asked, from, to);
                   });
}

TraceData qvl_WellLogTrace::getLogTraceByIndexRange(IndexKind kind, qvl_FloatQuantity from, qvl_FloatQuantity to) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, getLogTraceByIndexRange,
                 "Could not return the trace data in the index range using default unit, supplied arguments. "),
        [&] { return getLogTraceByIndexRange(defaultIndexUnit(kind, OtherKinds::Refused), kind, from, to); });
}

TraceData qvl_WellLogTrace::getLogTraceByTraceRange(const qvl_Unit &unit, IndexKind kind, qvl_FloatQuantity from,
                                                    qvl_FloatQuantity to) const
{
    return reading(QVL_SITE(qvl_WellLogTrace, getLogTraceByTraceRange,
                            "Could not return the trace data in the index range using the supplied arguments. "),
                   [&] {
                       const IndexRequest asked(unit, kind);
                       // Same request shape as the index-range read; only the operation name
                       // differs. Both bounds keep their own units.
                       return inRange(remote().in(), "getLogTraceByTraceRange", asked, from, to);
                   });
}

TraceData qvl_WellLogTrace::getLogTraceByTraceRange(IndexKind kind, qvl_FloatQuantity from, qvl_FloatQuantity to) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, getLogTraceByTraceRange,
                 "Could not return the trace data in the index range using default unit, supplied arguments. "),
        [&] { return getLogTraceByTraceRange(defaultIndexUnit(kind, OtherKinds::Refused), kind, from, to); });
}

// ---- Index information and extremes ----

void qvl_WellLogTrace::getIndexInfo(const qvl_Unit &unit, IndexKind kind, qvl_FloatQuantity &increment,
                                    qvl_FloatQuantity &minimum, qvl_FloatQuantity &maximum, bool &flag) const
{
    reading(QVL_SITE(qvl_WellLogTrace, getIndexInfo,
                     "Could not return the index increment, minimum and maximum values for the supplied IndexKind. "),
            [&] {
                const IndexRequest asked(unit, kind);
                EpiTypes::DataQuantity_var first;
                EpiTypes::DataQuantity_var second;
                EpiTypes::DataQuantity_var third;
                CORBA::Boolean answered = false;
                // Uses the generated stub rather than the direct call. The data type is sent once
                // here, as float.
                remote()->getIndexInfo(asked.unit.in(), kFloat, asked.kind, first.out(), second.out(), third.out(),
                                       answered);
                // The caller's references are written only after the remote call returns, one
                // after another, and the flag is written last.
                increment = qvl_DataQuantityConverter::makeQvlFloatQuantity(first.in());
                minimum = qvl_DataQuantityConverter::makeQvlFloatQuantity(second.in());
                maximum = qvl_DataQuantityConverter::makeQvlFloatQuantity(third.in());
                flag = answered;
            });
}

void qvl_WellLogTrace::getIndexInfo(IndexKind kind, qvl_FloatQuantity &increment, qvl_FloatQuantity &minimum,
                                    qvl_FloatQuantity &maximum, bool &flag) const
{
    qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, getIndexInfo,
                 "Could not return the index increment, minimum and maximum values for the supplied IndexKind. "),
        [&] {
            // Uses AskedInDepth: a kind beyond the five is not refused here but is asked in the
            // vertical distance unit. It then fails in the kind conversion inside the unit
            // overload.
            getIndexInfo(defaultIndexUnit(kind, OtherKinds::AskedInDepth), kind, increment, minimum, maximum, flag);
        });
}

qvl_FloatQuantity qvl_WellLogTrace::getTopIndex(const qvl_Unit &unit, IndexKind kind) const
{
    return reading(QVL_SITE(qvl_WellLogTrace, getTopIndex,
                            "Could not return the first index value in the trace for the supplied index kind and "
                            "unit. "),
                   [&] {
                       const IndexRequest asked(unit, kind);
                       // The returned quantity is passed with the unit the caller asked for to
                       // qvl_wells::inUnit.
                       return qvl_wells::inUnit(remote()->getTopIndex(asked.unit.in(), kFloat, asked.kind), unit);
                   });
}

qvl_FloatQuantity qvl_WellLogTrace::getTopIndex(IndexKind kind) const
{
    return qvl_failure::run(QVL_SITE(qvl_WellLogTrace, getTopIndex,
                                     "Could not return the first index value that exists in the trace for the "
                                     "supplied index kind. "),
                            [&] { return getTopIndex(defaultIndexUnit(kind, OtherKinds::AskedInDepth), kind); });
}

qvl_FloatQuantity qvl_WellLogTrace::getBottomIndex(const qvl_Unit &unit, IndexKind kind) const
{
    return reading(QVL_SITE(qvl_WellLogTrace, getBottomIndex,
                            "Could not return the last index value in the trace for the supplied index kind and "
                            "unit. "),
                   [&] {
                       const IndexRequest asked(unit, kind);
                       return qvl_wells::inUnit(remote()->getBottomIndex(asked.unit.in(), kFloat, asked.kind), unit);
                   });
}

qvl_FloatQuantity qvl_WellLogTrace::getBottomIndex(IndexKind kind) const
{
    return qvl_failure::run(QVL_SITE(qvl_WellLogTrace, getBottomIndex,
                                     "Could not return the last index value that exists in the trace for the "
                                     "supplied index kind. "),
                            [&] { return getBottomIndex(defaultIndexUnit(kind, OtherKinds::AskedInDepth), kind); });
}

qvl_FloatQuantities qvl_WellLogTrace::getMaxTraceIndexValue(const qvl_Unit &unit, IndexKind kind) const
{
    return reading(QVL_SITE(qvl_WellLogTrace, getMaxTraceIndexValue,
                            "Could not return the index value(s) at which the maximum trace value occurs. "),
                   [&] {
                       const IndexRequest asked(unit, kind);
                       // The reply may hold more than one index value, one for each place the
                       // trace reaches its maximum.
                       EpiTypes::DataQuantities_var at =
                           remote()->getMaxTraceIndexValue(asked.unit.in(), kFloat, asked.kind);
                       return qvl_DataQuantityConverter::makeQvlFloatQuantities(at.in());
                   });
}

qvl_FloatQuantities qvl_WellLogTrace::getMaxTraceIndexValue(IndexKind kind) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, getMaxTraceIndexValue,
                 "Could not return the index value(s) at which the maximum trace value occurs using default unit. "),
        [&] { return getMaxTraceIndexValue(defaultIndexUnit(kind, OtherKinds::Refused), kind); });
}

qvl_FloatQuantities qvl_WellLogTrace::getMinTraceIndexValue(const qvl_Unit &unit, IndexKind kind) const
{
    return reading(QVL_SITE(qvl_WellLogTrace, getMinTraceIndexValue,
                            "Could not return the index value(s) at which the minimum trace value occurs. "),
                   [&] {
                       const IndexRequest asked(unit, kind);
                       EpiTypes::DataQuantities_var at =
                           remote()->getMinTraceIndexValue(asked.unit.in(), kFloat, asked.kind);
                       return qvl_DataQuantityConverter::makeQvlFloatQuantities(at.in());
                   });
}

qvl_FloatQuantities qvl_WellLogTrace::getMinTraceIndexValue(IndexKind kind) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, getMinTraceIndexValue,
                 "Could not return the index value(s) at which the minimum trace value occurs using default unit. "),
        [&] { return getMinTraceIndexValue(defaultIndexUnit(kind, OtherKinds::Refused), kind); });
}

qvl_FloatQuantity qvl_WellLogTrace::getMaxTraceValue() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, getMaxTraceValue,
                 "Could not return the maximum amplitude value that exists in this well logTrace. "),
        [&] {
            // No unit or kind is sent, so this call skips `reading` and translates only store
            // failures.
            EpiTypes::DataQuantity_var value = remote()->getMaxTraceValue();
            return qvl_DataQuantityConverter::makeQvlFloatQuantity(value.in());
        },
        QVL_STORE_FAILURE);
}

qvl_FloatQuantity qvl_WellLogTrace::getMinTraceValue() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, getMinTraceValue,
                 "Could not return the minimum amplitude value that exists in this well logTrace. "),
        [&] {
            EpiTypes::DataQuantity_var value = remote()->getMinTraceValue();
            return qvl_DataQuantityConverter::makeQvlFloatQuantity(value.in());
        },
        QVL_STORE_FAILURE);
}

// ---- Writing the samples ----

void qvl_WellLogTrace::setTraceData(const TraceData &data)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, setTraceData, "Could not update the supplied trace data and the index. "),
        [&] {
            // Declared inside the lambda, so the lent samples are destroyed before the caller's
            // data can go away.
            IdlTraceData sent;
            lendTraceData(data, sent);
            remote()->setTraceData(sent);
        },
        QVL_AS_USER(EpiWell::WellLogTrace::InvalidNumSamplesException), QVL_STORE_FAILURE);
}

void qvl_WellLogTrace::addNValues(const TraceData &data)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, addNValues, "Could not add N values in the LogTrace for the trace and the index. "),
        [&] {
            IdlTraceData sent;
            // Lending can refuse a kind beyond the five before anything is sent.
            lendTraceData(data, sent);
            remote()->addNValues(sent);
        },
        QVL_AS_USER(EpiWell::WellLogTrace::InvalidNumSamplesException),
        QVL_AS_USER(EpiWell::WellLogTrace::NonMonotonicIndexException),
        QVL_AS_USER(EpiWell::WellLogTrace::ImpossibleConversionException),
        QVL_AS_USER(EpiWell::WellLogTrace::InvalidIndexException), QVL_STORE_FAILURE);
}

void qvl_WellLogTrace::removeAllValues()
{
    // Takes no data and can fail only as a store failure. It does not add qvl_wells::refused() the
    // way the setters do.
    qvl_failure::run(
        QVL_SITE(qvl_WellLogTrace, removeAllValues, "Could not remove all values in the well logTrace. "),
        [&] { remote()->removeAllValues(); }, QVL_STORE_FAILURE);
}
