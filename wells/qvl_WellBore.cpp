/*
 * Wraps a remote wellbore object of the EpiWell servers as qvl_WellBore. Each member gets the
 * remote reference through remote(), makes one server call, and converts strings, enums,
 * quantities, dates and references into the library's own types, or back again for setters. Every
 * call runs inside qvl_failure::run with a site naming the member and a failure text, followed by
 * the server exceptions that member maps. Overloads without a unit or a system pass default units
 * or preferred systems to the full overload. The path members do the most work: a polyline's
 * points arrive as a first reply plus an iterator for the rest, are drained in batches and checked
 * against the polyline's stated count, then converted.
 */
#include <qvl/qvl_WellBore.h>

#include "core/EntityClass.h"
#include "core/EntityFrames.h"
#include "core/wire/IdlText.h"
#include "core/wire/qvl_DataQuantityConverter.h"
#include "core/wire/qvl_EnumConverter.h"
#include "foundation/DirectCall.h"
#include "foundation/FreshArray.h"
#include "util/Iterators.h"
#include "util/ReferenceValues.h"
#include "wells/WellValues.h"
#include "wells/qvl_CoordinateConverter.h"
#include "wells/qvl_WellEnumConverter.h"

#include <qvl/qvl_Project.h>
#include <qvl/qvl_Session.h>
#include <qvl/qvl_UnitMeasure.h>
#include <qvl/qvl_UnitMeasureSet.h>
#include <qvl/qvl_Well.h>

#include <EpGeometry.hh>
#include <EpiWell.hh>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

// Explicit instantiation, so the array code for wellbores is emitted in this translation unit and
// callers can use qvl_Array<qvl_WellBore> without instantiating it themselves.
template class qvl_Array<qvl_WellBore>;

namespace {

// Failure texts for the generic entity conversions (narrowing one entity, reaching the underlying
// entity, narrowing a whole list, rebuilding from a string). Each pair is a general failure
// followed by the specific cause. They are built at compile time and handed to the class
// definition macro below.
constexpr auto kWellBoreTexts =
    qvl_entity::Texts()
        .narrowing("Could not narrow the given entity object to a wellbore object. ",
                   "The EpiWell::WellBore came back nil. ")
        .throughEntity("The EpEntity::Entity came back nil. ")
        .narrowingAll("Could not narrow the given list of entity objects to a list of wellbore objects. ",
                      "The given entity array contains other types of entities than wellbores. ")
        .fromString("Couldn't create a wellbore object from given stringified wellbore. ",
                    "The EpiWell::WellBore came back nil. ");

} // namespace

// Ties qvl_WellBore, derived from qvl_Entity, to the remote EpiWell WellBore interface, with the
// texts above used when those conversions fail.
QVL_DEFINE_ENTITY_CLASS(qvl_WellBore, qvl_Entity, EpiWell, WellBore, kWellBoreTexts)

using qvl_idl::fromIdl;

namespace {

// The velocity as the servers take it: nil for a velocity without a
// reference (not duplicated).
EpiWell::WellVelocity_ptr sentVelocity(const qvl_WellVelocity &velocity)
{
    // Testing isNil first keeps a nil wrapper from being asked for its reference. The nil branch
    // gives the server an explicit nil, which the path and location members read as "use the
    // bore's default velocity".
    return velocity.isNil() ? EpiWell::WellVelocity::_nil()
                            : qvl_RemoteAccess::reference<EpiWell::WellVelocity>(velocity);
}

} // namespace

// Static. The generic project lister collects every wellbore of the project, using the shared
// project-name clause in its failure texts.
qvl_Array<qvl_WellBore> qvl_WellBore::getWellBoresInProject(const qvl_Project &project)
{
    // On failure, the site's text names this member and says that no wellbores could be returned.
    return qvl_entity::listInProject<qvl_WellBore>(
        project,
        QVL_SITE(qvl_WellBore, getWellBoresInProject, "Couldn't return any WellBore objects for given project. "),
        qvl_entity::kProjectNameClause);
}

// Static. Builds a wellbore under `well` through the storeless factory. The factory is sought in
// the session (FactoryIn::Session), not in the parent's store as createNewWellBore does.
qvl_WellBore qvl_WellBore::createStorelessWellBore(const qvl_Well &well, const qvl_StringPair &identifier,
                                                   const qvl_Session &session)
{
    // The two texts are used when the factory comes back nil and when the created bore comes back
    // nil, in that order. QVL_WELL_CREATION_RULES supplies the exception mappings shared by the
    // well creators.
    return qvl_entity::createThroughFactory<qvl_WellBore, EpiWell::StorelessWellBoreFactory>(
        well, session, qvl_entity::FactoryIn::Session,
        QVL_SITE(qvl_WellBore, createStorelessWellBore, "Could not create a storeless wellbore from given inputs. "),
        {"The EpiWell::StorelessWellBoreFactory came back nil. ", "The EpiWell::WellBore came back nil. "},
        [&](const auto &factory, EpSession::Session_ptr sessionReference) {
            // `factory` is called to get the factory reference. The bore is then made from the
            // well's remote reference, the identifier converted to a property, and the session
            // reference the helper resolved.
            const auto storeless = factory();
            return storeless->createBore(qvl_RemoteAccess::reference<EpiWell::Well>(well),
                                         qvl_wells::propertyOf(identifier), sessionReference);
        },
        QVL_WELL_CREATION_RULES);
}

// Static. Same shape as createStorelessWellBore, but the factory is located through the parent
// well's store (FactoryIn::ParentStore).
qvl_WellBore qvl_WellBore::createNewWellBore(const qvl_Well &well, const qvl_StringPair &identifier,
                                             const qvl_Session &session)
{
    return qvl_entity::createThroughFactory<qvl_WellBore, EpiWell::NewWellBoreFactory>(
        well, session, qvl_entity::FactoryIn::ParentStore,
        QVL_SITE(qvl_WellBore, createNewWellBore, "Could not create a new wellbore from given inputs. "),
        {"The EpiWell::NewWellBoreFactory came back nil. ", "The EpiWell::WellBore came back nil. "},
        [&](const auto &factory, EpSession::Session_ptr sessionReference) {
            // The identifier pair becomes a property, just as in the storeless creator, so both
            // creators take identifiers in the same form.
            const auto newBores = factory();
            return newBores->createBore(qvl_RemoteAccess::reference<EpiWell::Well>(well),
                                        qvl_wells::propertyOf(identifier), sessionReference);
        },
        QVL_WELL_CREATION_RULES);
}

// Equality is by entity id, not by reference identity, so two wrappers of the same remote wellbore
// compare equal.
bool qvl_WellBore::operator==(const qvl_WellBore &other) const
{
    return qvl_entity::sameId(
        *this, other, QVL_SITE(qvl_WellBore, operator==, "Could not compare this wellbore with given wellbore. "));
}

// Ordering by entity id gives a strict weak ordering consistent with operator==, so wellbores can
// serve as keys in ordered containers.
bool qvl_WellBore::operator<(const qvl_WellBore &other) const
{
    return qvl_entity::idBefore(
        *this, other, QVL_SITE(qvl_WellBore, operator<, "Could not compare this wellbore with given wellbore. "));
}

// A nil project reply becomes a nil qvl_Project rather than a failure, unlike getWell below, which
// refuses nil.
qvl_Project qvl_WellBore::getProject() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getProject, "Could not return the project which this wellbore belongs to. "),
        [&] {
            // The _var owns the returned reference and releases it when the lambda ends; wrapOrNil
            // is given the borrowed in() pointer.
            EpiProject::Project_var project = remote()->getProject();
            return wrapOrNil<qvl_Project>(project.in());
        },
        QVL_STORE_FAILURE);
}

// The identifier comes back as a property. pairOf turns it into the same name/value pair that the
// creators take.
qvl_StringPair qvl_WellBore::getIdentifier() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getIdentifier, "Could not return this well bore's identifier. "),
        [&] {
            // Property_var owns the returned property for the duration of the conversion.
            CosPropertyService::Property_var identifier = remote()->getIdentifier();
            return qvl_wells::pairOf(identifier.in());
        },
        QVL_STORE_FAILURE);
}

// ---- Texts ----

qvl_cppUtil::String qvl_WellBore::getBoreStatus() const
{
    // Each text getter converts the returned server string with fromIdl. The setters pass the
    // text's value() straight through, and some also map the server's refusal through
    // qvl_wells::refused().
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getBoreStatus,
                 "Could not return the code representing the operational state of this "
                 "wellbore. "),
        [&] { return fromIdl(remote()->getBoreStatus()); }, QVL_STORE_FAILURE);
}

// Besides store failures, the server's refusal of the value is mapped here. getValidBoreStatuses
// lists the accepted codes.
void qvl_WellBore::setBoreStatus(const qvl_cppUtil::String &status)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellBore, setBoreStatus,
                 "Could not update the code representing the operational state of this wellbore. "),
        [&] { remote()->setBoreStatus(status.value()); }, QVL_STORE_FAILURE, qvl_wells::refused());
}

// The accepted values are listed by getValidFlowDirections.
qvl_cppUtil::String qvl_WellBore::getFlowDirection() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getFlowDirection, "Could not return the flow direction of the wellbore. "),
        [&] { return fromIdl(remote()->getFlowDirection()); }, QVL_STORE_FAILURE);
}

// Maps the same two failures as setBoreStatus, listed in the other order.
void qvl_WellBore::setFlowDirection(const qvl_cppUtil::String &direction)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellBore, setFlowDirection, "Could not update the flow direction of the wellbore. "),
        [&] { remote()->setFlowDirection(direction.value()); }, qvl_wells::refused(), QVL_STORE_FAILURE);
}

// The accepted values are listed by getValidFluidTypes.
qvl_cppUtil::String qvl_WellBore::getFluidType() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getFluidType, "Could not return the fluid type of the wellbore. "),
        [&] { return fromIdl(remote()->getFluidType()); }, QVL_STORE_FAILURE);
}

// The converted string is passed through unchanged. Any check against the valid list is left to
// the server.
void qvl_WellBore::setFluidType(const qvl_cppUtil::String &type)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellBore, setFluidType, "Could not update the fluid type of the wellbore. "),
        [&] { remote()->setFluidType(type.value()); }, qvl_wells::refused(), QVL_STORE_FAILURE);
}

// The accepted values are listed by getValidShowTypes.
qvl_cppUtil::String qvl_WellBore::getShowType() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getShowType, "Could not return the show type of the wellbore. "),
        [&] { return fromIdl(remote()->getShowType()); }, QVL_STORE_FAILURE);
}

// Store failures and refusals are mapped as in the other text setters.
void qvl_WellBore::setShowType(const qvl_cppUtil::String &type)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellBore, setShowType, "Could not update the show type of the wellbore. "),
        [&] { remote()->setShowType(type.value()); }, qvl_wells::refused(), QVL_STORE_FAILURE);
}

// ---- Enumerations ----

qvl_WellBore::TotalDepthReference qvl_WellBore::getTotalDepthType() const
{
    // The server enum is mapped into the class's TotalDepthReference through the well enum
    // converter.
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getTotalDepthType,
                 "Could not return the type of bottom hole referenced by totalDepth. "),
        [&] { return qvl_WellEnumConverter::makeQvlTotalDepthReference(remote()->getTotalDepthType()); },
        QVL_STORE_FAILURE);
}

// The reverse mapping, from the class enum back to the server enum, is done before the call.
void qvl_WellBore::setTotalDepthType(TotalDepthReference reference)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellBore, setTotalDepthType,
                 "Could not update the type of bottom hole referenced by totalDepth. "),
        [&] {
            // The reference is fetched once into a local, then used for the call.
            const auto bore = remote();
            bore->setTotalDepthType(qvl_WellEnumConverter::makeEpiTotalDepthReference(reference));
        },
        QVL_STORE_FAILURE, qvl_wells::refused());
}

// Read-only here. The server's calculation method enum is mapped into CalculationMethod.
qvl_WellBore::CalculationMethod qvl_WellBore::getCalcMethod() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getCalcMethod,
                 "Could not return the method used to compute the geometry of the well path. "),
        [&] { return qvl_WellEnumConverter::makeQvlCalculationMethod(remote()->getCalcMethod()); }, QVL_STORE_FAILURE);
}

// The datum enum is converted like the other enumerations. It is paired with setElevationDatum
// below.
qvl_WellBore::WellDepthDatum qvl_WellBore::getElevationDatum() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getElevationDatum, "Could not return this wellbore's depth datum. "),
        [&] { return qvl_WellEnumConverter::makeQvlWellDepthDatum(remote()->getElevationDatum()); }, QVL_STORE_FAILURE);
}

// Besides store failures, the server's refusal of the datum is mapped.
void qvl_WellBore::setElevationDatum(WellDepthDatum datum)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellBore, setElevationDatum, "Could not update this wellbore's depth datum. "),
        [&] {
            // Same two-step shape as setTotalDepthType: fetch the reference, then send the
            // converted enum.
            const auto bore = remote();
            bore->setElevationDatum(qvl_WellEnumConverter::makeEpiWellDepthDatum(datum));
        },
        QVL_STORE_FAILURE, qvl_wells::refused());
}

// ---- Dates ----

qvl_Date qvl_WellBore::getCompletionDate() const
{
    // Dates travel as text. The reply string is owned by a String_var and parsed by
    // qvl_wells::dateOf.
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getCompletionDate, "Could not return the wellbore's completion date. "),
        [&] {
            // String_var frees the server's string after dateOf has read it.
            CORBA::String_var text = remote()->getCompletionDate();
            return qvl_wells::dateOf(text.in());
        },
        QVL_STORE_FAILURE);
}

// The date is turned into text by qvl_wells::dateText before sending.
void qvl_WellBore::setCompletionDate(const qvl_Date &date)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellBore, setCompletionDate, "Could not update the wellbore's completion date. "),
        [&] {
            // The text is held in a named local, so the buffer handed to the server through
            // value() lives for the whole call.
            const qvl_cppUtil::String text = qvl_wells::dateText(date);
            remote()->setCompletionDate(text.value());
        },
        QVL_STORE_FAILURE, qvl_wells::refused());
}

// `selector` is passed to the server unchanged, so which modification date is meant is the
// server's choice. Unlike the other getters, a refusal is also mapped.
qvl_Date qvl_WellBore::getLastModified(qvl_cppUtil::String selector) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getLastModified, "Could not return the last modified date of the wellbore. "),
        [&] {
            // The reply is parsed exactly as in getCompletionDate.
            CORBA::String_var text = remote()->getLastModified(selector.value());
            return qvl_wells::dateOf(text.in());
        },
        QVL_STORE_FAILURE, qvl_wells::refused());
}

// ---- Default velocity ----

qvl_WellVelocity qvl_WellBore::getDefaultWellVelocity() const
{
    // A bore without a default velocity yields a nil qvl_WellVelocity rather than a failure.
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getDefaultWellVelocity, "Could not return this wellbore's default velocity object. "),
        [&] {
            // The _var releases the returned reference after wrapping.
            EpiWell::WellVelocity_var velocity = remote()->getDefaultWellVelocity();
            return wrapOrNil<qvl_WellVelocity>(velocity.in());
        },
        QVL_STORE_FAILURE);
}

// A nil velocity is sent as a nil reference through sentVelocity, so the wrapper is never asked
// for a reference it lacks.
void qvl_WellBore::setDefaultWellVelocity(const qvl_WellVelocity &velocity)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellBore, setDefaultWellVelocity, "Could not update this wellbore's default velocity object. "),
        [&] { remote()->setDefaultWellVelocity(sentVelocity(velocity)); }, QVL_STORE_FAILURE, qvl_wells::refused());
}

// ---- Depths ----

qvl_FloatQuantity qvl_WellBore::getPlugBackTotalDepth(const qvl_Unit &unit) const
{
    // The server's quantity is converted to `unit` by qvl_wells::inUnit. The unit conversion
    // happens on this side, after the reply.
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getPlugBackTotalDepth,
                 "Could not return the depth represents the measured depth of this wellbore "
                 "after drilling has been completed. "),
        [&] { return qvl_wells::inUnit(remote()->getPlugBackTotalDepth(), unit); }, QVL_STORE_FAILURE);
}

// Delegates with qvl_wells::defaultDepthUnit(). The inner call runs under its own site, so a
// failure carries both sites' texts.
qvl_FloatQuantity qvl_WellBore::getPlugBackTotalDepth() const
{
    // No exception mappings are listed here: the inner overload already maps the store failures.
    return qvl_failure::run(QVL_SITE(qvl_WellBore, getPlugBackTotalDepth,
                                     "Could not return the depth represents the measured depth of this wellbore "
                                     "after drilling has been completed using a default unit. "),
                            [&] { return getPlugBackTotalDepth(qvl_wells::defaultDepthUnit()); });
}

// The quantity is converted to a server DataQuantity before the call. Its refusal mapping is
// listed first here, unlike setTotalDepth.
void qvl_WellBore::setPlugBackTotalDepth(const qvl_FloatQuantity &depth)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellBore, setPlugBackTotalDepth,
                 "Could not update the depth represents the measured depth of this wellbore after "
                 "drilling has been completed. "),
        [&] {
            // The converted quantity is kept in a local so it outlives the call that borrows it.
            const EpiTypes::DataQuantity sent = qvl_DataQuantityConverter::makeDataQuantity(depth);
            remote()->setPlugBackTotalDepth(sent);
        },
        qvl_wells::refused(), QVL_STORE_FAILURE);
}

// Measured depth from the well datum to the bottom hole, converted into `unit` after the reply.
qvl_FloatQuantity qvl_WellBore::getTotalDepth(const qvl_Unit &unit) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getTotalDepth, "Could not return the measured depth from well datum to bottom hole. "),
        [&] { return qvl_wells::inUnit(remote()->getTotalDepth(), unit); }, QVL_STORE_FAILURE);
}

// Default-unit form, delegating in the same way as getPlugBackTotalDepth().
qvl_FloatQuantity qvl_WellBore::getTotalDepth() const
{
    return qvl_failure::run(QVL_SITE(qvl_WellBore, getTotalDepth,
                                     "Could not return the measured depth from well datum to bottom hole using "
                                     "default unit. "),
                            [&] { return getTotalDepth(qvl_wells::defaultDepthUnit()); });
}

// Maps store failures and refusals. The quantity is sent through the same converter as the other
// depth setters.
void qvl_WellBore::setTotalDepth(const qvl_FloatQuantity &depth)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellBore, setTotalDepth, "Could not update the measured depth from well datum to bottom hole. "),
        [&] {
            const EpiTypes::DataQuantity sent = qvl_DataQuantityConverter::makeDataQuantity(depth);
            remote()->setTotalDepth(sent);
        },
        QVL_STORE_FAILURE, qvl_wells::refused());
}

// Elevation uses the same depth unit path: the reply is converted by inUnit.
qvl_FloatQuantity qvl_WellBore::getElevation(const qvl_Unit &unit) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getElevation, "Could not return the distance from the regional vertical datum. "),
        [&] { return qvl_wells::inUnit(remote()->getElevation(), unit); }, QVL_STORE_FAILURE);
}

// Also uses defaultDepthUnit(), not a vertical or horizontal distance unit.
qvl_FloatQuantity qvl_WellBore::getElevation() const
{
    return qvl_failure::run(QVL_SITE(qvl_WellBore, getElevation,
                                     "Could not return the distance from the regional vertical datum using default "
                                     "unit. "),
                            [&] { return getElevation(qvl_wells::defaultDepthUnit()); });
}

// The elevation quantity is converted exactly as the depths are.
void qvl_WellBore::setElevation(const qvl_FloatQuantity &elevation)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellBore, setElevation, "Could not update the distance from the regional vertical datum. "),
        [&] {
            const EpiTypes::DataQuantity sent = qvl_DataQuantityConverter::makeDataQuantity(elevation);
            remote()->setElevation(sent);
        },
        QVL_STORE_FAILURE, qvl_wells::refused());
}

// ---- Aliases ----

qvl_Array<qvl_StringPair> qvl_WellBore::getBoreAliases() const
{
    // Aliases come back as a property sequence. pairsOf turns it into an array of name/value
    // pairs, one for each property.
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getBoreAliases, "Could not return a list of this wellbore's aliases. "),
        [&] {
            // Properties_var owns the sequence while it is converted.
            CosPropertyService::Properties_var aliases = remote()->getBoreAliases();
            return qvl_wells::pairsOf(aliases.in());
        },
        QVL_STORE_FAILURE);
}

// The whole alias list is replaced by the given array. An empty array sends an empty sequence.
void qvl_WellBore::setBoreAliases(const qvl_Array<qvl_StringPair> &aliases)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellBore, setBoreAliases, "Could not update this wellbore's list of aliases. "),
        [&] {
            // Each pair becomes a property. The sequence is built before the call and outlives it.
            const CosPropertyService::Properties properties = qvl_wells::propertiesOf(aliases);
            remote()->setBoreAliases(properties);
        },
        QVL_STORE_FAILURE, qvl_wells::refused());
}

// ---- Valid values ----

qvl_Array<qvl_cppUtil::String> qvl_WellBore::getFromRVS(const qvl_cppUtil::String &setName)
{
    // Static. Reads the names in the reference value set `setName`. The nil text is reported when
    // the service hands back no set.
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getFromRVS,
                 "Could not create a list of reference values from the Reference Value Service. "),
        [&] {
            // A failed operation or an unknown set name in the reference value service is mapped
            // as a system exception, not a user one.
            return qvl_util::valueNames(setName.value(), "EpReferenceValueService::ReferenceValueSet came back nil");
        },
        QVL_AS_SYSTEM(EpTypes::FailedOperationException), QVL_AS_SYSTEM(EpReferenceValueService::NotFoundException));
}

// Static. Reads the "FlowDirection" set.
qvl_Array<qvl_cppUtil::String> qvl_WellBore::getValidFlowDirections()
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getValidFlowDirections, "Could not return a list of valid flow directions. "),
        [&] { return getFromRVS("FlowDirection"); });
}

// Static. Reads the "WellboreStatus" set.
qvl_Array<qvl_cppUtil::String> qvl_WellBore::getValidBoreStatuses()
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getValidBoreStatuses, "Could not return a list of valid bore statuses. "),
        [&] { return getFromRVS("WellboreStatus"); });
}

// Static. Reads the "GenericFluidComponent" set.
qvl_Array<qvl_cppUtil::String> qvl_WellBore::getValidFluidTypes()
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getValidFluidTypes, "Could not return a list of valid fluid types. "),
        [&] { return getFromRVS("GenericFluidComponent"); });
}

// Static. Reads the same "GenericFluidComponent" set as getValidFluidTypes, so both lists are the
// same.
qvl_Array<qvl_cppUtil::String> qvl_WellBore::getValidShowTypes()
{
    return qvl_failure::run(QVL_SITE(qvl_WellBore, getValidShowTypes, "Could not return a list of valid show types. "),
                            [&] { return getFromRVS("GenericFluidComponent"); });
}

// ---- Path stations, paths, locations and depths ----

// The sites of the members whose location names the overload, as the
// bore's texts always have ("qvl_WellBore::getPath (coordSystem) method. ").
#define QVL_BORE_SITE(label, failureText) (::qvl_failure::Site{failureText, "qvl_WellBore::" label " method. "})

namespace {

// Shared failure texts. Several overloads use them, and the site's location text tells those
// overloads apart.
const char *const kPathFailure = "Could not return the well path for this wellbore. ";
// Used by getLocation(md, velocity, coordSystem) and getLocation(md, pathType).
const char *const kLocationFailure = "Could not return the coordinates for the given measured depths. ";

// What the path, location and depth members meet of the server's refusals.
auto noTransform()
{
    // Each helper returns one exception mapping for qvl_failure::run. Defining each once keeps the
    // mappings the same across the path, location and depth members.
    return QVL_AS_SYSTEM(EpCoordinateService::NoKnownTransformException);
}
auto notConverted()
{
    // A unit conversion failure on the server side, mapped as a system exception.
    return QVL_AS_SYSTEM(EpUnitOfMeasureService::ConversionException);
}
auto insufficientData()
{
    // Raised when the bore lacks the data to compute locations, for example without path stations.
    return QVL_AS_SYSTEM(EpTypes::InsufficientDataException);
}
// A missing default velocity is the caller's to mend: a user exception.
auto noDefaultVelocity()
{
    // User exception without detail. The path and location members list it where a nil velocity
    // falls back on the default velocity.
    return QVL_AS_USER_WITH(EpiWell::WellBore::NoDefaultWellVelocityException, qvl_failure::NoDetail());
}

// The default units the bore's data are asked in.
struct DefaultUnits {
    // The members are initialised in declaration order, so `set` is ready before the three units
    // are read from it. Reordering the fields would read from an unbuilt set.
    DefaultUnits()
        : set(qvl_UnitMeasureSet::getDefaultUnits()), horizontal(set.getUnit(qvl_UnitMeasure::horizontalDistanceType)),
          vertical(set.getUnit(qvl_UnitMeasure::verticalDistanceType)), time(set.getUnit(qvl_UnitMeasure::timeType))
    {
    }

    // The process-wide default unit set, read once per DefaultUnits.
    const qvl_UnitMeasureSet set;
    // Default unit for horizontal distances. It serves as the distance unit in getBoreData() and
    // as the x and y axis unit of local systems.
    const qvl_Unit horizontal;
    // Default unit for vertical distances. It serves as the depth unit in getBoreData() and as the
    // third axis unit of local systems.
    const qvl_Unit vertical;
    // Only getBoreData() uses the time unit.
    const qvl_Unit time;
};

// A local system the bore makes (`create` is given the units of its three
// axes: the default horizontal distance unit twice, the default vertical
// distance unit); nil when the server answers none.
template <class Create>
qvl_CoordSystem localSystem(Create create)
{
    // A fresh DefaultUnits is read on each call, so a change to the default units applies to the
    // next local system made.
    const DefaultUnits units;
    // The units are converted once and owned by _var holders while `create` borrows them through
    // in().
    const EpUnitOfMeasureService::Unit_var horizontal = qvl_EnumConverter::makeEpUnit(units.horizontal);
    const EpUnitOfMeasureService::Unit_var vertical = qvl_EnumConverter::makeEpUnit(units.vertical);
    // The horizontal unit fills both the first and second axes.
    EpCoordinateService::System_var system = create(horizontal.in(), horizontal.in(), vertical.in());
    // wrapOrNil turns a nil reply into a nil qvl_CoordSystem.
    return wrapOrNil<qvl_CoordSystem>(system.in());
}

// The count of points a path's replies gave against the count it names.
[[noreturn]] void refuseCount(CORBA::ULong given, CORBA::ULong counted)
{
    // Always throws. For example, 3 points given against 5 counted reads "gave 3 points of the 5
    // it counts".
    throw qvl_SystemException(qvl_cppUtil::String("The EpGeometry::Polyline gave ") + std::to_string(given).c_str() +
                              " points of the " + std::to_string(counted).c_str() + " it counts. ");
}

// The first reply of a path's points: every point in one reply, read
// straight into the array the result hands out (qvl_ReceivedCoordinates),
// and the iterator of any rest.
struct FirstPoints {
    // The reply's fields are read in the order they arrive on the stream: the point sequence
    // first, then the iterator reference.
    void read(cdrStream &in)
    {
        // The points go straight into the array that makeQvlCoordinateArray later reads, with no
        // intermediate copy.
        points.read(in);
        // A nil reference here means the first reply held every point the server would send.
        rest = EpGeometry::PointSetIterator::_unmarshalObjRef(in);
    }

    // Owns the received points. Its `points` member may be replaced with the full array gathered
    // by restOfPath.
    qvl_ReceivedCoordinates points;
    // The _var releases the iterator reference when the FirstPoints goes out of scope, whether or
    // not the iterator was destroyed.
    EpGeometry::PointSetIterator_var rest;
};

// getAllPoints of `path` in `system`, `count` points asked for.
void askAllPoints(EpGeometry::Polyline_ptr path, EpCoordinateService::System_ptr system, CORBA::ULong count,
                  FirstPoints &first)
{
    // A direct call: the system reference and the count are written in parameter order, and the
    // reply is read by FirstPoints::read. The server's NoKnownTransformException is declared as
    // the one it may raise.
    qvl_direct::invoke<qvl_direct::Raises<EpCoordinateService::NoKnownTransformException>>(
        path, "getAllPoints",
        [&](cdrStream &out) {
            // The system goes first, then the count, matching the order of the operation's
            // arguments.
            EpCoordinateService::System_Helper::marshalObjRef(system, out);
            count >>= out;
        },
        [&](cdrStream &in) { first.read(in); });
}

// This check is what makes the memcpy in restOfPath valid. If either type's layout changed, the
// copies would corrupt points, so the build stops instead.
static_assert(sizeof(EpTypes::Point) == sizeof(qvl_CoordPoint) && std::is_trivially_copyable<qvl_CoordPoint>::value,
              "a point of the servers is a point here, byte for byte");

// The rest of a path's points after the first reply's `first`, from the
// iterator that came with them, read to its end and destroyed (one way
// when the reading failed). They must make `count` points with the first.
qvl_Array<qvl_CoordPoint> restOfPath(const qvl_Array<qvl_CoordPoint> &first, EpGeometry::PointSetIterator_ptr rest,
                                     EpCoordinateService::System_ptr system, CORBA::ULong count)
{
    // The parts are gathered as they come (never sized from the count the
    // path claims), then made the result in one copy.
    std::vector<qvl_CoordPoint> all(qvl_util::elementsOf(first), qvl_util::elementsOf(first) + first.size());
    // The lambda reads one batch per call and returns whether to go on. It asks for exactly the
    // points still missing. With count 10 and 4 already held, it asks for 6. A batch of 7 is
    // refused as 11 of 10. A batch of 3 gives 7 held, and the next request asks for 3.
    qvl_util::drainIterator(rest, [&](EpGeometry::PointSetIterator_ptr iterator) {
        // `all` never exceeds `count`, so the narrowing cast and `count - have` cannot wrap.
        const auto have = static_cast<CORBA::ULong>(all.size());
        EpCoordinateService::Coordinates_var batch;
        // The batch comes back in `system`, the same system the first reply used.
        const CORBA::Boolean more = iterator->getNextNPointsSetToNext(count - have, system, batch.out());
        // The batch length is checked before any copy, so an oversized batch never reaches the
        // buffer.
        const CORBA::ULong given = batch->points.length();
        if (given > count - have)
            refuseCount(have + given, count);
        // A point of the reply is a point of the result, byte for byte.
        all.resize(all.size() + given);
        // A zero-length batch is not copied, since its buffer may be null.
        if (given != 0)
            std::memcpy(static_cast<void *>(all.data() + have), batch->points.get_buffer(),
                        std::size_t(given) * sizeof(qvl_CoordPoint));
        // An iterator that claims more but gives nothing has ended.
        return more && given != 0 && all.size() < count;
    });
    // Covers an iterator that ended early. For example, 7 of 10 points when `more` went false is
    // refused as 7 of 10.
    if (all.size() != count)
        refuseCount(static_cast<CORBA::ULong>(all.size()), count);
    // The result array is sized from `count` only after the gathered size has been checked equal
    // to it.
    qvl_util::FreshArray<qvl_CoordPoint> points = qvl_util::FreshArray<qvl_CoordPoint>::kept(count);
    // The memcpy is skipped for an empty path.
    if (count != 0)
        std::memcpy(static_cast<void *>(points.elements()), all.data(), all.size() * sizeof(qvl_CoordPoint));
    return points;
}

// Every point of a path the bore handed out, in `system`: the point count
// the path names, as many points in one reply as the server gives, then
// the rest from the iterator that came with them, read to its end and
// destroyed (only destroyed when the reply held every point). The replies
// must give exactly the count; an iterator that came with a reply refused
// is destroyed too (one way: nothing more is waited for).
qvl_CoordinateArray pathPoints(EpGeometry::Polyline_ptr path, EpCoordinateService::System_ptr system)
{
    // Both getPath overloads end here, so a nil polyline fails here with its own text, whichever
    // overload made it.
    qvl_failure::nonNil(path, "The EpGeometry::Polyline came back nil. ");
    // Everything after this is checked against the polyline's own count.
    const CORBA::ULong count = path->numPoints();
    FirstPoints first;
    // One round trip gives the first batch and, when needed, an iterator for the rest.
    askAllPoints(path, system, count, first);
    // The number of points the first reply actually held.
    const CORBA::ULong given = first.points.points.size();
    // Checked once, because the reply's iterator reference decides every branch below.
    const bool hasRest = !CORBA::is_nil(first.rest.in());
    // Too many points in the first reply: the iterator is destroyed one way, so nothing more is
    // waited on, and the counts are refused.
    if (given > count) {
        if (hasRest)
            qvl_direct::sendOneWay(first.rest.in(), "destroy");
        refuseCount(given, count);
    }
    // With 5 counted and 5 given plus an iterator, the iterator is only destroyed. With 2 given,
    // the other 3 are read from it. With 2 given and no iterator, the final check refuses 2 of 5.
    if (hasRest) {
        if (given == count)
            first.rest->destroy();
        else
            first.points.points = restOfPath(first.points.points, first.rest.in(), system, count);
    }
    // Also catches a first reply short of points that came without an iterator.
    if (first.points.points.size() != count)
        refuseCount(first.points.points.size(), count);
    // The full set of points, now exactly `count` long, is converted once into the library's
    // array.
    return qvl_CoordinateConverter::makeQvlCoordinateArray(first.points);
}

// The locations a bore gave for `asked` measured depths: one for each. What
// it gives for no depth at all is passed on as it came.
qvl_CoordinateArray locationsOf(const EpCoordinateService::Coordinates &found, unsigned int asked)
{
    // With 3 depths asked and 2 locations given, this throws. With no depths asked, whatever came
    // back is converted as it is.
    const CORBA::ULong given = found.points.length();
    if (asked != 0 && given != asked)
        throw qvl_SystemException(qvl_cppUtil::String("The EpiWell::WellBore gave ") + std::to_string(given).c_str() +
                                  " locations for " + std::to_string(asked).c_str() + " measured depths. ");
    // The result has one location per asked depth, in the order of the depths.
    return qvl_CoordinateConverter::makeQvlCoordinateArray(found);
}

} // namespace

// Asks the stations as floats, in the three given units, and copies the five columns (x offset, y
// offset, tvd, md, time) into PathData, one converted quantity sequence each.
qvl_WellBore::PathData qvl_WellBore::getBoreData(const qvl_Unit &distanceUnit, const qvl_Unit &depthUnit,
                                                 const qvl_Unit &timeUnit) const
{
    return qvl_failure::run(
        QVL_BORE_SITE("getBoreData(distanceUnit, depthUnit, timeUnit)",
                      "Could not return the structure describing the path of the bore. "),
        [&] {
            // Each unit is converted once. The _var holders keep them alive for the call.
            const EpUnitOfMeasureService::Unit_var distance = qvl_EnumConverter::makeEpUnit(distanceUnit);
            const EpUnitOfMeasureService::Unit_var depth = qvl_EnumConverter::makeEpUnit(depthUnit);
            const EpUnitOfMeasureService::Unit_var time = qvl_EnumConverter::makeEpUnit(timeUnit);
            // Filled by the server through out(). The _var frees it after the columns are copied.
            EpiWell::WellBore::PathData_var stations;
            remote()->getBoreData(EpTypes::FLOAT_TYPE, distance.in(), depth.in(), time.in(), stations.out());
            // Each column is converted independently. Their lengths are not compared here.
            PathData data;
            data.xoffset = qvl_DataQuantityConverter::makeQvlFloatQuantities(stations->xoffset);
            data.yoffset = qvl_DataQuantityConverter::makeQvlFloatQuantities(stations->yoffset);
            data.tvd = qvl_DataQuantityConverter::makeQvlFloatQuantities(stations->tvd);
            data.md = qvl_DataQuantityConverter::makeQvlFloatQuantities(stations->md);
            data.time = qvl_DataQuantityConverter::makeQvlFloatQuantities(stations->time);
            return data;
        },
        QVL_STORE_FAILURE);
}

// Uses the default units: horizontal for distance, vertical for depth, and time.
qvl_WellBore::PathData qvl_WellBore::getBoreData() const
{
    return qvl_failure::run(QVL_SITE(qvl_WellBore, getBoreData,
                                     "Could not return the structure describing the path of the bore using default "
                                     "units. "),
                            [&] {
                                // Reads the default units fresh for this call.
                                const DefaultUnits units;
                                return getBoreData(units.horizontal, units.vertical, units.time);
                            });
}

// Sends all five columns at once, replacing the bore's stations.
void qvl_WellBore::setBoreData(const PathData &data)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellBore, setBoreData, "Could not update the raw well path data. "),
        [&] {
            // Built fully before the call, so a failed column conversion leaves the server
            // untouched.
            EpiWell::WellBore::PathData stations;
            stations.xoffset = qvl_DataQuantityConverter::makeDataQuantities(data.xoffset);
            stations.yoffset = qvl_DataQuantityConverter::makeDataQuantities(data.yoffset);
            stations.tvd = qvl_DataQuantityConverter::makeDataQuantities(data.tvd);
            stations.md = qvl_DataQuantityConverter::makeDataQuantities(data.md);
            stations.time = qvl_DataQuantityConverter::makeDataQuantities(data.time);
            // A mismatch in sample counts is reported by the server as InvalidNumSamplesException,
            // mapped as a system exception below.
            remote()->setBoreData(stations);
        },
        notConverted(), QVL_AS_SYSTEM(EpiWell::WellBore::InvalidNumSamplesException), QVL_STORE_FAILURE);
}

// Chooses the kind of path from the system. A non-nil time system gets a time path on the default
// velocity; any other system, nil included, gets a depth path in that system. The points are then
// read in `system`.
qvl_CoordinateArray qvl_WellBore::getPath(const qvl_CoordSystem &coordSystem) const
{
    return qvl_failure::run(
        QVL_BORE_SITE("getPath (coordSystem)", kPathFailure),
        [&] {
            // The converted system is used both to create a depth path and to read the points.
            const EpCoordinateService::System_var system = qvl_EnumConverter::makeEpCoordinateSystem(coordSystem);
            // The nil check comes first, so isTimeSystem is never asked of a nil system.
            const bool inTime = !coordSystem.isNil() && coordSystem.isTimeSystem();
            // A nil velocity asks for the bore's default one.
            EpGeometry::Polyline_var path =
                inTime ? remote()->createTimePath(EpiWell::WellVelocity::_nil()) : remote()->createPath(system.in());
            // pathPoints checks the polyline for nil, so neither branch needs its own check.
            return pathPoints(path.in(), system.in());
        },
        noTransform(), QVL_STORE_FAILURE);
}

// Always makes a time path on `velocity`. The polyline is made and checked for nil before the
// system is converted, and a non-nil depth system is refused only after that.
qvl_CoordinateArray qvl_WellBore::getPath(const qvl_WellVelocity &velocity, const qvl_CoordSystem &coordSystem) const
{
    return qvl_failure::run(
        QVL_BORE_SITE("getPath(velocity, coordSystem)", kPathFailure),
        [&] {
            // A nil velocity falls back on the default, hence the noDefaultVelocity mapping.
            EpGeometry::Polyline_var path = remote()->createTimePath(sentVelocity(velocity));
            // Checked here as well as in pathPoints.
            qvl_failure::nonNil(path.in(), "The EpGeometry::Polyline came back nil. ");
            const EpCoordinateService::System_var system = qvl_EnumConverter::makeEpCoordinateSystem(coordSystem);
            // A nil system passes this check and goes on to pathPoints as converted.
            if (!coordSystem.isNil() && !coordSystem.isTimeSystem())
                throw qvl_SystemException("The coordinate system is not in the time domain. ");
            // The points are read in the converted system.
            return pathPoints(path.in(), system.in());
        },
        noDefaultVelocity(), noTransform(), QVL_STORE_FAILURE);
}

// pathSystem may create a local system on the server for each call (the three LOCAL_ types).
qvl_CoordinateArray qvl_WellBore::getPath(PathType pathType) const
{
    // An unmapped pathType throws from pathSystem and is reported under this site.
    return qvl_failure::run(QVL_BORE_SITE("getPath(pathType)", kPathFailure),
                            [&] { return getPath(pathSystem(pathType)); });
}

// Uses the preferred time system, so the two-argument overload's time-domain check always passes
// here.
qvl_CoordinateArray qvl_WellBore::getPath(const qvl_WellVelocity &velocity) const
{
    return qvl_failure::run(QVL_BORE_SITE("getPath (velocity)", kPathFailure),
                            [&] { return getPath(velocity, qvl_CoordSystem::getPreferredTimeSystem()); });
}

// Locations for each measured depth in `coordSystem`. A nil velocity asks for the bore's default,
// which is why a missing default is mapped as the user's exception.
qvl_CoordinateArray qvl_WellBore::getLocation(const qvl_FloatQuantities &md, const qvl_CoordSystem &coordSystem) const
{
    return qvl_failure::run(
        QVL_BORE_SITE("getLocation(md, coordSystem)",
                      "Could not return the coordinates for the given measured depths in the given coordinate "
                      "system. "),
        [&] {
            // Depths are converted before the system, so a depth conversion failure comes first.
            const EpiTypes::DataQuantities depths = qvl_DataQuantityConverter::makeDataQuantities(md);
            const EpCoordinateService::System_var system = qvl_EnumConverter::makeEpCoordinateSystem(coordSystem);
            // The _var owns the returned coordinates until locationsOf has converted them.
            EpCoordinateService::Coordinates_var found =
                remote()->getLocation(depths, system.in(), EpiWell::WellVelocity::_nil());
            // The depth count checks the reply. Zero depths leave the reply unchecked.
            return locationsOf(found.in(), md.values.size());
        },
        notConverted(), insufficientData(), noDefaultVelocity(), noTransform(), QVL_STORE_FAILURE);
}

// As the two-argument form, but with the given velocity. A nil velocity still falls back on the
// default.
qvl_CoordinateArray qvl_WellBore::getLocation(const qvl_FloatQuantities &md, const qvl_WellVelocity &velocity,
                                              const qvl_CoordSystem &coordSystem) const
{
    return qvl_failure::run(
        QVL_BORE_SITE("getLocation(md, velocity, coordSystem)", kLocationFailure),
        [&] {
            // The same conversions as the other overload, in the same order.
            const EpiTypes::DataQuantities depths = qvl_DataQuantityConverter::makeDataQuantities(md);
            const EpCoordinateService::System_var system = qvl_EnumConverter::makeEpCoordinateSystem(coordSystem);
            // The velocity goes through sentVelocity, so a nil wrapper sends nil.
            EpCoordinateService::Coordinates_var found =
                remote()->getLocation(depths, system.in(), sentVelocity(velocity));
            // The same count check as the other overload.
            return locationsOf(found.in(), md.values.size());
        },
        notConverted(), insufficientData(),
        // No blank between "exception" and "in": this member has always
        // worded it so.
        QVL_AS_USER_TEXT(
            EpiWell::WellBore::NoDefaultWellVelocityException,
            qvl_failure::prefixed("Caught an EpiWell::WellBore::NoDefaultWellVelocityException exceptionin "
                                  "the ",
                                  qvl_failure::NoDetail())),
        noTransform(), QVL_STORE_FAILURE);
}

// Converts the path type to a system, then delegates to getLocation(md, coordSystem).
qvl_CoordinateArray qvl_WellBore::getLocation(const qvl_FloatQuantities &md, PathType pathType) const
{
    // The local-system path types make a new server system on each call.
    return qvl_failure::run(QVL_BORE_SITE("getLocation(md, pathType)", kLocationFailure),
                            [&] { return getLocation(md, pathSystem(pathType)); });
}

// Uses the preferred time system with the given velocity.
qvl_CoordinateArray qvl_WellBore::getLocation(const qvl_FloatQuantities &md, const qvl_WellVelocity &velocity) const
{
    // The failure text is this overload's own, not kLocationFailure.
    return qvl_failure::run(
        QVL_BORE_SITE("getLocation(md, velocity)", "Could not return the coordinates for the given measured depths . "),
        [&] { return getLocation(md, velocity, qvl_CoordSystem::getPreferredTimeSystem()); });
}

// Only the last path point is asked for, in the converted system, and converted into a single
// coordinate.
qvl_Coordinate qvl_WellBore::getPathLastPoint(const qvl_CoordSystem &coordSystem) const
{
    return qvl_failure::run(
        QVL_BORE_SITE("getPathLastPoint(coordSystem)",
                      "Could not return the last point in the well path for the desired coordinate system. "),
        [&] {
            // The system is converted, then owned for the call.
            const EpCoordinateService::System_var system = qvl_EnumConverter::makeEpCoordinateSystem(coordSystem);
            // The _var frees the server's coordinate after conversion.
            EpCoordinateService::Coordinate_var last = remote()->getPathLastPoint(system.in());
            return qvl_CoordinateConverter::makeQvlCoordinate(last.in());
        },
        noTransform(), QVL_STORE_FAILURE);
}

// Converts the path type with pathSystem, then delegates.
qvl_Coordinate qvl_WellBore::getPathLastPoint(PathType pathType) const
{
    // Errors from pathSystem and from the inner call both surface under this site.
    return qvl_failure::run(
        QVL_BORE_SITE("getPathLastPoint(pathType)", "Could not return the last point in the well path. "),
        [&] { return getPathLastPoint(pathSystem(pathType)); });
}

// Sends the depths with their own type, and asks for them as floats in `unit` with `depthType`.
// The answer's values and type are copied back.
qvl_WellTypes::Depths qvl_WellBore::convertDepths(const qvl_WellTypes::Depths &depths, const qvl_Unit &unit,
                                                  const qvl_WellTypes::DepthType &depthType) const
{
    return qvl_failure::run(
        QVL_BORE_SITE("convertDepths()", "Couldn't convert the input set of Depths. "),
        [&] {
            // Converts the wanted unit for the server.
            const EpUnitOfMeasureService::Unit_var wanted = qvl_EnumConverter::makeEpUnit(unit);
            // The input depths are rebuilt in server form, their type first, then their values.
            EpiWell::Depths given;
            given.type = qvl_WellEnumConverter::makeEpiWellDepthType(depths.type);
            given.values = qvl_DataQuantityConverter::makeDataQuantities(depths.values);
            // The wanted type is converted separately from the input type.
            const EpiWell::DepthType wantedType = qvl_WellEnumConverter::makeEpiWellDepthType(depthType);
            EpiWell::Depths_var converted;
            // Whether the server converted is its own affair: the answer
            // states the type the depths are of.
            remote()->convertDepths(given, EpTypes::FLOAT_TYPE, wanted.in(), wantedType, converted.out());
            // The result's type comes from the reply, so it can differ from `depthType`.
            qvl_WellTypes::Depths result;
            result.values = qvl_DataQuantityConverter::makeQvlFloatQuantities(converted->values);
            result.type = qvl_WellEnumConverter::makeQvlDepthType(converted->type);
            return result;
        },
        notConverted(), QVL_STORE_FAILURE);
}

// Delegates with qvl_wells::defaultDepthUnit().
qvl_WellTypes::Depths qvl_WellBore::convertDepths(const qvl_WellTypes::Depths &depths,
                                                  const qvl_WellTypes::DepthType &depthType) const
{
    // Failures of the inner overload carry both sites.
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, convertDepths, "Couldn't convert the input set of Depths using default unit. "),
        [&] { return convertDepths(depths, qvl_wells::defaultDepthUnit(), depthType); });
}

// ---- Local systems ----

qvl_CoordSystem qvl_WellBore::createLocalXYTvd() const
{
    // Each local-system creator passes localSystem a lambda. localSystem supplies the default
    // horizontal unit twice and the default vertical unit, then wraps the reply.
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, createLocalXYTvd, "Could not create a local XYTvd coordinate system. "),
        [&] {
            // The server call is made inside localSystem, after the units are converted.
            return localSystem(
                [&](auto first, auto second, auto third) { return remote()->createLocalXYTvd(first, second, third); });
        },
        QVL_STORE_FAILURE);
}

// Same pattern, for the DxDyMd system.
qvl_CoordSystem qvl_WellBore::createLocalDxDyMd() const
{
    // The unit conversion and the nil handling are shared with the other creators through
    // localSystem.
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, createLocalDxDyMd, "Could not create a local DxDyMd coordinate system. "),
        [&] {
            // The three axis units arrive in the order localSystem passes them.
            return localSystem(
                [&](auto first, auto second, auto third) { return remote()->createLocalDxDyMd(first, second, third); });
        },
        QVL_STORE_FAILURE);
}

// Same pattern, for the DxDyTvd system.
qvl_CoordSystem qvl_WellBore::createLocalDxDyTvd() const
{
    // Maps only the store failures, like the other two creators.
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, createLocalDxDyTvd, "Could not create a local DxDyTvd coordinate system. "),
        [&] {
            // The lambda forwards the three units unchanged.
            return localSystem([&](auto first, auto second, auto third) {
                return remote()->createLocalDxDyTvd(first, second, third);
            });
        },
        QVL_STORE_FAILURE);
}

// Maps each PathType to a system: the two REGION_ types to the preferred depth or time system, and
// the three LOCAL_ types to a newly created local system.
qvl_CoordSystem qvl_WellBore::pathSystem(PathType pathType) const
{
    // There is no default case; any value outside the five cases falls through to the throw below.
    switch (pathType) {
    case REGION_XYD:
        return qvl_CoordSystem::getPreferredDepthSystem();
    case REGION_XYT:
        return qvl_CoordSystem::getPreferredTimeSystem();
    case LOCAL_XY_TVD:
        return createLocalXYTvd();
    case LOCAL_DXDY_MD:
        return createLocalDxDyMd();
    case LOCAL_DXDY_TVD:
        return createLocalDxDyTvd();
    }
    // The numeric value is appended. An unmapped value of 7 gives "...couldn't be mapped. 7".
    throw qvl_SystemException(qvl_cppUtil::String("The given pathType couldn't be mapped. ") +
                              std::to_string(static_cast<int>(pathType)).c_str());
}

// ---- Related objects ----

qvl_Well qvl_WellBore::getWell() const
{
    // Unlike getProject, a nil well is a failure here.
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getWell, "Could not return the well which this wellbore belongs to. "),
        [&] {
            // The _var releases the reference after it is wrapped.
            EpiWell::Well_var well = remote()->getWell();
            // Fails with this text before any wrapper is made.
            qvl_failure::nonNil(well.in(), "The EpiWell::Well came back nil. ");
            // The wrapper is built from the reference's stub, with the flag given as true.
            return qvl_Well(qvl_RemoteAccess::stubOf(well.in()), true);
        },
        QVL_STORE_FAILURE);
}

// Static. Lists the bores of `well` by asking the well for them.
qvl_Array<qvl_WellBore> qvl_WellBore::getWellBoresOfWell(const qvl_Well &well)
{
    // The site is built once, so that the nil check and the run share its text.
    const qvl_failure::Site site =
        QVL_SITE(qvl_WellBore, getWellBoresOfWell, "Couldn't return any WellBore objects for the given well. ");
    // A nil well is refused with the site's failure text before any remote call, outside run.
    qvl_entity::refuseNil(well, site.failure);
    return qvl_failure::run(site, [&] {
        // A reference is taken from the well wrapper, and getBores is called on it.
        EpiWell::WellBoreSeq_var bores = qvl_RemoteAccess::reference<EpiWell::Well>(well)->getBores();
        // wrapAll wraps each bore in the sequence, so the result has one element per bore
        // returned.
        return wrapAll<qvl_WellBore>(bores.in());
    });
}

// Wraps each log trace returned.
qvl_Array<qvl_WellLogTrace> qvl_WellBore::getLogTraces() const
{
    // Store failures are mapped. An empty sequence gives an empty array.
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getLogTraces, "Could not return the well log objects for this wellbore. "),
        [&] {
            // The _var owns the sequence while it is wrapped.
            EpiWell::WellLogTraceSeq_var traces = remote()->getLogTraces();
            return wrapAll<qvl_WellLogTrace>(traces.in());
        },
        QVL_STORE_FAILURE);
}

// Wraps each pick returned.
qvl_Array<qvl_WellPick> qvl_WellBore::getPicks() const
{
    // Mapped like getLogTraces.
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getPicks, "Could not return the well pick objects for this wellbore. "),
        [&] {
            // The sequence is released after wrapping.
            EpiWell::WellPickSeq_var picks = remote()->getPicks();
            return wrapAll<qvl_WellPick>(picks.in());
        },
        QVL_STORE_FAILURE);
}

// Wraps each velocity returned. Any of them can be passed to getPath or getLocation.
qvl_Array<qvl_WellVelocity> qvl_WellBore::getWellVelocities() const
{
    // Mapped like the other related-object getters.
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getWellVelocities, "Could not return he well velocity objects for this wellbore. "),
        [&] {
            // The _var frees the sequence when the lambda returns.
            EpiWell::WellVelocitySeq_var velocities = remote()->getWellVelocities();
            return wrapAll<qvl_WellVelocity>(velocities.in());
        },
        QVL_STORE_FAILURE);
}
