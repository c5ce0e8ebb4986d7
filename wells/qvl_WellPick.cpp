/*
 * Wraps a remote well pick behind qvl_WellPick. Each accessor calls the CORBA reference from
 * remote(), converts between IDL and library types, and runs inside qvl_failure::run, which pairs
 * a site message with the server exceptions it turns into library exceptions. Picks are created
 * through a storeless or a new-pick factory, and both build the same IDL pick value from the
 * caller's PickValue. Pick values, dips and locations go through shared converters for references,
 * quantities, units and coordinates. The getters that take no unit or coordinate system look up a
 * default and pass it to the overload that takes one.
 */
#include <qvl/qvl_WellPick.h>

#include "core/EntityClass.h"
#include "core/EntityFrames.h"
#include "core/wire/IdlText.h"
#include "core/wire/qvl_DataQuantityConverter.h"
#include "core/wire/qvl_EnumConverter.h"
#include "util/ReferenceValues.h"
#include "wells/WellValues.h"
#include "wells/qvl_CoordinateConverter.h"
#include "wells/qvl_WellEnumConverter.h"

#include <qvl/qvl_Project.h>
#include <qvl/qvl_Session.h>
#include <qvl/qvl_UnitMeasure.h>
#include <qvl/qvl_UnitMeasureSet.h>
#include <qvl/qvl_WellBore.h>
#include <qvl/qvl_WellVelocity.h>

#include <EpiWell.hh>

#include <string>

// An explicit instantiation definition, so the members of qvl_Array<qvl_WellPick> returned by
// getWellPicksInProject are emitted in this translation unit.
template class qvl_Array<qvl_WellPick>;

namespace {

// Failure texts for the entity class, built at compile time. Each builder call supplies a general
// message and, where two are given, a more specific cause for the narrowing, entity, list and
// string conversions.
constexpr auto kWellPickTexts =
    qvl_entity::Texts()
        .narrowing("Could not narrow the given entity object to a well pick object. ",
                   "The EpiWell::WellPick came back nil. ")
        .throughEntity("The EpEntity::Entity came back nil. ")
        .narrowingAll("Could not narrow the given list of entity objects to a list of well pick objects. ",
                      "The given entity array contains other types of entities than well picks. ")
        .fromString("Couldn't create a well pick object from given stringified wellpick. ",
                    "The EpiWell::WellPick came back nil. ");

} // namespace

// Registers qvl_WellPick as an entity class over qvl_Entity, backed by EpiWell::WellPick, using
// the texts above.
QVL_DEFINE_ENTITY_CLASS(qvl_WellPick, qvl_Entity, EpiWell, WellPick, kWellPickTexts)

using qvl_idl::fromIdl;

namespace {

// A pick value as the servers hold it, its reference converted by `reference`
// (the converter, or the original value's own check).
template <class Reference>
qvl_WellPick::PickValue pickValueOf(const EpiWell::WellPick::PickValue &given, Reference reference)
{
    qvl_WellPick::PickValue value;
    // The IDL enum is widened to CORBA::ULong so one callable signature serves both the converter
    // in getPickValue and the range check in getOriginalPickValue.
    value.reference = reference(static_cast<CORBA::ULong>(given.reference));
    value.value = qvl_DataQuantityConverter::makeQvlFloatQuantity(given.value);
    return value;
}

// A dip a getter returned (the caller owns it), in `unit`.
qvl_FloatQuantity dipIn(EpiTypes::DataQuantity *returned, const qvl_Unit &unit)
{
    // The _var takes ownership of the returned pointer, so the quantity is released on return and
    // also when the conversion or inUnit throws.
    EpiTypes::DataQuantity_var dip(returned);
    return qvl_wells::inUnit(qvl_DataQuantityConverter::makeQvlFloatQuantity(dip.in()), unit);
}

qvl_Unit defaultAngleUnit()
{
    // Resolved on every call from the default unit set, so the unit-less dip getters follow
    // whatever that set currently holds.
    return qvl_UnitMeasureSet::getDefaultUnits().getUnit(qvl_UnitMeasure::angleType);
}

const char *const kNotImplemented = "Not implemented yet.";

} // namespace

// ---- Finding and making picks ----

qvl_Array<qvl_WellPick> qvl_WellPick::getWellPicksInProject(const qvl_Project &project)
{
    // Lists every well pick in the project through the shared entity helper, using the
    // project-name clause for the lookup.
    return qvl_entity::listInProject<qvl_WellPick>(
        project,
        QVL_SITE(qvl_WellPick, getWellPicksInProject, "Couldn't return any well pick objects for given project. "),
        qvl_entity::kProjectNameClause);
}

qvl_WellPick qvl_WellPick::createStorelessWellPick(const qvl_WellBore &bore, const qvl_cppUtil::String &first,
                                                   const qvl_cppUtil::String &second, const qvl_cppUtil::String &third,
                                                   const PickValue &value, const qvl_Session &session)
{
    // Builds a pick through EpiWell::StorelessWellPickFactory, with the factory resolved via the
    // session (FactoryIn::Session). The creation rules and the two nil messages cover a missing
    // factory and a missing pick.
    return qvl_entity::createThroughFactory<qvl_WellPick, EpiWell::StorelessWellPickFactory>(
        bore, session, qvl_entity::FactoryIn::Session,
        QVL_SITE(qvl_WellPick, createStorelessWellPick, "Could not create a storeless well pick from given inputs. "),
        {"The EpiWell::StorelessWellPickFactory came back nil. ", "The EpiWell::WellPick came back nil. "},
        [&](const auto &factory, EpSession::Session_ptr sessionReference) {
            // The IDL value is built inside the lambda, so a failing reference or quantity
            // conversion is reported under this creation site.
            EpiWell::WellPick::PickValue sent;
            sent.reference = qvl_WellEnumConverter::makeEpiPickReference(value.reference);
            sent.value = qvl_DataQuantityConverter::makeDataQuantity(value.value);
            // The lambda calls the factory accessor given by the helper to get the remote factory.
            // It then passes the bore's remote reference, the three strings as raw text, the
            // converted value and the session reference.
            const auto storeless = factory();
            return storeless->createPick(qvl_RemoteAccess::reference<EpiWell::WellBore>(bore), first.value(),
                                         second.value(), third.value(), sent, sessionReference);
        },
        QVL_WELL_CREATION_RULES);
}

qvl_WellPick qvl_WellPick::createNewWellPick(const qvl_WellBore &bore, const qvl_cppUtil::String &first,
                                             const qvl_cppUtil::String &second, const qvl_cppUtil::String &third,
                                             const PickValue &value, const qvl_Session &session)
{
    // Same steps as createStorelessWellPick, except the factory type is NewWellPickFactory and it
    // is resolved through the parent's store (FactoryIn::ParentStore) rather than the session.
    return qvl_entity::createThroughFactory<qvl_WellPick, EpiWell::NewWellPickFactory>(
        bore, session, qvl_entity::FactoryIn::ParentStore,
        QVL_SITE(qvl_WellPick, createNewWellPick, "Could not create a new well pick from given inputs. "),
        {"The EpiWell::NewWellPickFactory came back nil. ", "The EpiWell::WellPick came back nil. "},
        [&](const auto &factory, EpSession::Session_ptr sessionReference) {
            EpiWell::WellPick::PickValue sent;
            sent.value = qvl_DataQuantityConverter::makeDataQuantity(value.value);
            sent.reference = qvl_WellEnumConverter::makeEpiPickReference(value.reference);
            const auto newPicks = factory();
            return newPicks->createPick(qvl_RemoteAccess::reference<EpiWell::WellBore>(bore), first.value(),
                                        second.value(), third.value(), sent, sessionReference);
        },
        QVL_WELL_CREATION_RULES);
}

qvl_Array<qvl_cppUtil::String> qvl_WellPick::getFromRVS(const qvl_cppUtil::String &setName)
{
    // Reads the value names of the named reference value set. FailedOperationException and
    // NotFoundException from the service are reported as system exceptions under this site.
    return qvl_failure::run(
        QVL_SITE(qvl_WellPick, getFromRVS,
                 "Could not create a list of reference values from the Reference Value Service. "),
        [&] {
            // The second argument is the message used when the service returns a null set.
            return qvl_util::valueNames(setName.value(), "EpReferenceValueService::ReferenceValueSet came back NULL");
        },
        QVL_AS_SYSTEM(EpTypes::FailedOperationException), QVL_AS_SYSTEM(EpReferenceValueService::NotFoundException));
}

qvl_Array<qvl_cppUtil::String> qvl_WellPick::getValidConfidenceFactors()
{
    // Confidence factors are the reference value set named "ConfidenceFactor". This outer site
    // also marks CORBA failures as unknown, through corbaAsUnknown, around the inner getFromRVS
    // call.
    return qvl_failure::run(QVL_SITE_WITH(qvl_WellPick, getValidConfidenceFactors,
                                          "Could not return a list of valid confidence factors. ",
                                          qvl_failure::corbaAsUnknown),
                            [&] { return getFromRVS("ConfidenceFactor"); });
}

// ---- Identity and navigation ----

bool qvl_WellPick::operator==(const qvl_WellPick &other) const
{
    // Two wrappers are equal when their entity ids match, not when they hold the same remote
    // reference.
    return qvl_entity::sameId(
        *this, other, QVL_SITE(qvl_WellPick, operator==, "Could not compare this well pick with given well pick. "));
}

bool qvl_WellPick::operator<(const qvl_WellPick &other) const
{
    // Ordering is by id as well, matching operator==, so picks can key ordered containers.
    return qvl_entity::idBefore(
        *this, other, QVL_SITE(qvl_WellPick, operator<, "Could not compare this well pick with given well pick. "));
}

qvl_Project qvl_WellPick::getProject() const
{
    // Besides store failures, any CORBA::UserException from this call becomes a system exception
    // carrying no detail.
    return qvl_failure::run(
        QVL_SITE(qvl_WellPick, getProject, "Could not return the project which this well pick belongs to. "),
        [&] {
            // The _var owns the returned reference. wrapOrNil gives a nil qvl_Project when the
            // server returns nil, so no exception is raised for that case.
            EpiProject::Project_var project = remote()->getProject();
            return wrapOrNil<qvl_Project>(project.in());
        },
        QVL_STORE_FAILURE, QVL_AS_SYSTEM_WITH(CORBA::UserException, qvl_failure::NoDetail()));
}

qvl_WellBore qvl_WellPick::getBore() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellPick, getBore, "Could not return the well bore which this well pick belongs to. "),
        [&] {
            // A nil bore reply becomes a nil qvl_WellBore, the same as getProject.
            EpiWell::WellBore_var bore = remote()->getBore();
            return wrapOrNil<qvl_WellBore>(bore.in());
        },
        QVL_STORE_FAILURE);
}

// ---- Texts ----

qvl_cppUtil::String qvl_WellPick::getComment() const
{
    // fromIdl turns the server's string into a qvl_cppUtil::String. Only store failures are mapped
    // for the text getters.
    return qvl_failure::run(
        QVL_SITE(qvl_WellPick, getComment, "Could not return the interpreter comment on this well pick. "),
        [&] { return fromIdl(remote()->getComment()); }, QVL_STORE_FAILURE);
}

void qvl_WellPick::setComment(const qvl_cppUtil::String &comment)
{
    // Unlike the getters, every setter also passes qvl_wells::refused(), so a server refusing the
    // update is reported under this site.
    qvl_failure::run(
        QVL_SITE(qvl_WellPick, setComment, "Could not update the interpreter comment on this well pick. "),
        [&] { remote()->setComment(comment.value()); }, qvl_wells::refused(), QVL_STORE_FAILURE);
}

qvl_cppUtil::String qvl_WellPick::getConfidenceFactor() const
{
    // The confidence code comes from getConfFactor. Valid codes are listed by
    // getValidConfidenceFactors.
    return qvl_failure::run(
        QVL_SITE(qvl_WellPick, getConfidenceFactor,
                 "Could not return the code indicating a confidence factor or reliability of the pick. "),
        [&] { return fromIdl(remote()->getConfFactor()); }, QVL_STORE_FAILURE);
}

void qvl_WellPick::setConfidenceFactor(const qvl_cppUtil::String &factor)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellPick, setConfidenceFactor,
                 "Could not update the code indicating a confidence factor or reliability of this well pick. "),
        [&] { remote()->setConfFactor(factor.value()); }, qvl_wells::refused(), QVL_STORE_FAILURE);
}

qvl_cppUtil::String qvl_WellPick::getInterpreter() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellPick, getInterpreter,
                 "Could not return the identity used by the interpreter when this pick was created. "),
        [&] { return fromIdl(remote()->getInterpreter()); }, QVL_STORE_FAILURE);
}

void qvl_WellPick::setInterpreter(const qvl_cppUtil::String &interpreter)
{
    // The string is sent as-is, with no check against any reference set.
    qvl_failure::run(
        QVL_SITE(qvl_WellPick, setInterpreter,
                 "Could not update the identity used by the interpreter when this pick was created. "),
        [&] { remote()->setInterpreter(interpreter.value()); }, qvl_wells::refused(), QVL_STORE_FAILURE);
}

qvl_cppUtil::String qvl_WellPick::getPickName() const
{
    // Reads the pick's own name, which is separate from the three strings given at creation.
    return qvl_failure::run(
        QVL_SITE(qvl_WellPick, getPickName, "Could not return the name of this pick. "),
        [&] { return fromIdl(remote()->getPickName()); }, QVL_STORE_FAILURE);
}

void qvl_WellPick::setPickName(const qvl_cppUtil::String &name)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellPick, setPickName, "Could not update the name of this pick. "),
        [&] { remote()->setPickName(name.value()); }, qvl_wells::refused(), QVL_STORE_FAILURE);
}

qvl_cppUtil::String qvl_WellPick::getPickSource() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellPick, getPickSource,
                 "Could not return the code indicating the source for information pertaining to the pick. "),
        [&] { return fromIdl(remote()->getPickSource()); }, QVL_STORE_FAILURE);
}

void qvl_WellPick::setPickSource(const qvl_cppUtil::String &source)
{
    // Sends the source code string unchanged, refusals and store failures mapped as in the other
    // setters.
    qvl_failure::run(
        QVL_SITE(qvl_WellPick, setPickSource,
                 "Could not update the code indicating the source for information pertaining to the pick. "),
        [&] { remote()->setPickSource(source.value()); }, qvl_wells::refused(), QVL_STORE_FAILURE);
}

qvl_cppUtil::String qvl_WellPick::getPickType() const
{
    // Read-only here: no setter for the pick type is defined.
    return qvl_failure::run(
        QVL_SITE(qvl_WellPick, getPickType, "Could not return the type of this pick. "),
        [&] { return fromIdl(remote()->getPickType()); }, QVL_STORE_FAILURE);
}

// ---- Date, colour, occurrence ----

qvl_Date qvl_WellPick::getPickDate() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellPick, getPickDate, "Could not return the date and time when this pick was interpreted. "),
        [&] {
            // The server keeps the date as text. The getter parses it with qvl_wells::dateOf and
            // the setter sends qvl_Date::toString, so the two formats must stay in step.
            CORBA::String_var text = remote()->getPickDate();
            return qvl_wells::dateOf(text.in());
        },
        QVL_STORE_FAILURE);
}

void qvl_WellPick::setPickDate(const qvl_Date &date)
{
    // toString() yields a temporary String. Its value() pointer stays valid until the full
    // expression ends, after the remote call returns.
    qvl_failure::run(
        QVL_SITE(qvl_WellPick, setPickDate, "Could not update the date and time when this pick was interpreted. "),
        [&] { remote()->setPickDate(date.toString().value()); }, qvl_wells::refused(), QVL_STORE_FAILURE);
}

qvl_Color qvl_WellPick::getPickColor() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellPick, getPickColor, "Could not return the color of this pick. "),
        [&] {
            CORBA::String_var name = remote()->getPickColor();
            // An empty name gives a default-constructed qvl_Color instead of a lookup. Any
            // non-empty name is passed to qvl_Color::getColor as stored.
            return name.in()[0] == '\0' ? qvl_Color() : qvl_Color::getColor(name.in());
        },
        QVL_STORE_FAILURE);
}

void qvl_WellPick::setPickColor(const qvl_Color &color)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellPick, setPickColor, "Could not update the color of this pick. "),
        [&] {
            // The name is held in a local so the pointer from value() stays valid for the whole
            // remote call.
            const qvl_cppUtil::String name = color.getColorName();
            remote()->setPickColor(name.value());
        },
        qvl_wells::refused(), QVL_STORE_FAILURE);
}

qvl_Date qvl_WellPick::getLastModified(const qvl_cppUtil::String &selector) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellPick, getLastModified, "Could not return the last modified date of this well pick. "),
        [&] {
            // The selector is sent unchanged. This getter also maps refusals, listed after store
            // failures.
            CORBA::String_var text = remote()->getLastModified(selector.value());
            return qvl_wells::dateOf(text.in());
        },
        QVL_STORE_FAILURE, qvl_wells::refused());
}

unsigned long qvl_WellPick::getOccurrence() const
{
    throw qvl_UserException(kNotImplemented);
}

void qvl_WellPick::setOccurrence(unsigned long)
{
    throw qvl_UserException(kNotImplemented);
}

// ---- Pick values ----

qvl_WellPick::PickValue qvl_WellPick::getPickValue(PickReference reference) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellPick, getPickValue, "Could not return the pick value in the specified PickReference. "),
        [&] {
            // The requested reference goes out as the IDL enum. The reply's reference, which need
            // not equal the one asked for, comes back through makeQvlPickReference.
            const EpiWell::WellPick::PickReference wanted = qvl_WellEnumConverter::makeEpiPickReference(reference);
            EpiWell::WellPick::PickValue_var value = remote()->getPickValue(wanted);
            return pickValueOf(value.in(),
                               [](CORBA::ULong given) { return qvl_WellEnumConverter::makeQvlPickReference(given); });
        },
        QVL_STORE_FAILURE);
}

qvl_WellPick::PickValue qvl_WellPick::getOriginalPickValue() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellPick, getOriginalPickValue, "Could not return the original pick value. "),
        [&] {
            // The original value is whatever the pick was first created with, regardless of later
            // setPickValue calls.
            EpiWell::WellPick::PickValue_var value = remote()->getOriginalPickValue();
            // omniORB refuses an enumerator beyond the seven while it reads
            // the reply; this check holds should another reader let one by.
            return pickValueOf(value.in(), [](CORBA::ULong given) {
                // Numbers up to UNKNOWN_PICK_REFERENCE are cast straight to PickReference, which
                // relies on both enums sharing their numbering. Anything larger throws a system
                // exception naming the number.
                if (given > UNKNOWN_PICK_REFERENCE)
                    throw qvl_SystemException(
                        qvl_cppUtil::String("The given pickValue.reference couldn't be mapped: ") +
                        std::to_string(given).c_str());
                return static_cast<PickReference>(given);
            });
        },
        QVL_STORE_FAILURE);
}

void qvl_WellPick::setPickValue(const PickValue &value)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellPick, setPickValue, "Could not update the pick value. "),
        [&] {
            // This is the same IDL value the factories build for creation: the reference goes
            // through makeEpiPickReference and the quantity through makeDataQuantity.
            EpiWell::WellPick::PickValue sent;
            sent.reference = qvl_WellEnumConverter::makeEpiPickReference(value.reference);
            sent.value = qvl_DataQuantityConverter::makeDataQuantity(value.value);
            remote()->setPickValue(sent);
        },
        qvl_wells::refused(), QVL_STORE_FAILURE);
}

// ---- Dips ----

qvl_FloatQuantity qvl_WellPick::getDipAngle(const qvl_Unit &unit) const
{
    // The server's dip is converted into the requested unit by qvl_wells::inUnit before it is
    // returned.
    return qvl_failure::run(
        QVL_SITE(qvl_WellPick, getDipAngle, "Could not return the angle of dip from horizontal for this pick. "),
        [&] { return dipIn(remote()->getDipAngle(), unit); }, QVL_STORE_FAILURE);
}

qvl_FloatQuantity qvl_WellPick::getDipAngle() const
{
    // Looks up the default angle unit and calls the unit overload. Failures inside it carry that
    // overload's site, wrapped by this one.
    return qvl_failure::run(QVL_SITE(qvl_WellPick, getDipAngle,
                                     "Could not return the angle of dip from horizontal for this pick using default "
                                     "unit. "),
                            [&] { return getDipAngle(defaultAngleUnit()); });
}

void qvl_WellPick::setDipAngle(const qvl_FloatQuantity &angle)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellPick, setDipAngle, "Could not update the angle of dip from horizontal for this pick. "),
        [&] {
            // The angle is sent as given. Unlike the getter, no unit conversion is done here.
            const EpiTypes::DataQuantity sent = qvl_DataQuantityConverter::makeDataQuantity(angle);
            remote()->setDipAngle(sent);
        },
        qvl_wells::refused(), QVL_STORE_FAILURE);
}

qvl_FloatQuantity qvl_WellPick::getDipAzimuth(const qvl_Unit &unit) const
{
    // Converted into `unit` through dipIn, the same as getDipAngle.
    return qvl_failure::run(
        QVL_SITE(qvl_WellPick, getDipAzimuth, "Could not return the direction of dip of this pick. "),
        [&] { return dipIn(remote()->getDipAzimuth(), unit); }, QVL_STORE_FAILURE);
}

qvl_FloatQuantity qvl_WellPick::getDipAzimuth() const
{
    // The default unit is the same angle default as for getDipAngle.
    return qvl_failure::run(QVL_SITE(qvl_WellPick, getDipAzimuth,
                                     "Could not return the direction of dip of this pick using default unit. "),
                            [&] { return getDipAzimuth(defaultAngleUnit()); });
}

void qvl_WellPick::setDipAzimuth(const qvl_FloatQuantity &azimuth)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellPick, setDipAzimuth, "Could not update the direction of dip of this pick. "),
        [&] {
            // Sent as given, like setDipAngle.
            const EpiTypes::DataQuantity sent = qvl_DataQuantityConverter::makeDataQuantity(azimuth);
            remote()->setDipAzimuth(sent);
        },
        qvl_wells::refused(), QVL_STORE_FAILURE);
}

// ---- Location ----

qvl_Coordinate qvl_WellPick::getLocation(const qvl_CoordSystem &system, const qvl_WellVelocity &velocity) const
{
    // Insufficient data, unit conversion and missing transform exceptions are all reported as
    // system exceptions, beside the usual store failures.
    return qvl_failure::run(
        QVL_SITE(qvl_WellPick, getLocation, "Could not return this pick's location. "),
        [&] {
            // The _var owns the converted coordinate system and releases it after the call.
            EpCoordinateService::System_var asked = qvl_EnumConverter::makeEpCoordinateSystem(system);
            // A nil velocity wrapper is sent as a nil IDL reference instead of being dereferenced.
            EpiWell::WellVelocity_ptr through = velocity.isNil()
                                                    ? EpiWell::WellVelocity::_nil()
                                                    : qvl_RemoteAccess::reference<EpiWell::WellVelocity>(velocity);
            // The reply is the caller's on every path, the refusal below too.
            EpCoordinateService::Coordinate_var location = remote()->getLocation(asked.in(), through);
            // A reply whose coordinate system is nil throws here, before any conversion of the
            // location.
            qvl_failure::nonNil(location->cs.in(), "The EpCoordinateService::Coordinate came bcak nil. ");
            return qvl_CoordinateConverter::makeQvlCoordinate(location.in());
        },
        QVL_AS_SYSTEM(EpTypes::InsufficientDataException), QVL_AS_SYSTEM(EpUnitOfMeasureService::ConversionException),
        QVL_AS_SYSTEM(EpCoordinateService::NoKnownTransformException), QVL_STORE_FAILURE);
}

qvl_Coordinate qvl_WellPick::getLocation(const qvl_WellVelocity &velocity) const
{
    // Uses qvl_CoordSystem::getDefaultSystem and calls the overload above, with CORBA failures
    // marked as unknown at this outer site.
    return qvl_failure::run(QVL_SITE_WITH(qvl_WellPick, getLocation,
                                          "Could not return this pick's location using default coordinate system. ",
                                          qvl_failure::corbaAsUnknown),
                            [&] { return getLocation(qvl_CoordSystem::getDefaultSystem(), velocity); });
}
