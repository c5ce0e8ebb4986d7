/*
 * Implements the well wrapper. Each member calls the remote EpiWell::Well through remote() inside
 * qvl_failure::run. The run's site supplies the member's message, and its trailing rules say which
 * remote exceptions are mapped and how. Getters list only the store failure, while setters also
 * map the store's validation refusal through qvl_wells::refused(). Values cross through the
 * helpers of wells/WellValues.h and the coordinate converter. The defaulting overloads of
 * getWaterDepth and getLocation call their unit or system overloads. Listing, creation and
 * comparison are handed to the qvl_entity templates.
 */
#include <qvl/qvl_Well.h>

#include "core/EntityClass.h"
#include "core/EntityFrames.h"
#include "core/wire/IdlText.h"
#include "core/wire/qvl_DataQuantityConverter.h"
#include "core/wire/qvl_EnumConverter.h"
#include "wells/WellValues.h"
#include "wells/qvl_CoordinateConverter.h"

#include <qvl/qvl_Project.h>
#include <qvl/qvl_Session.h>

#include <EpiWell.hh>

// Explicit instantiation, so every member of qvl_Array<qvl_Well> is generated in this file.
template class qvl_Array<qvl_Well>;

namespace {

// Passed to QVL_DEFINE_ENTITY_CLASS below. Each call pairs the outer failure text with the text
// for the specific cause: a nil well for narrowing and from-string, and a foreign entity type for
// a whole list.
constexpr auto kWellTexts =
    qvl_entity::Texts()
        .narrowing("Could not narrow the given entity object to a well object. ", "The EpiWell::Well came back NULL. ")
        .narrowingAll("Could not narrow the given list of entity objects to a list of well objects. ",
                      "The given entity array contains other types of entities than wells. ")
        .fromString("Couldn't create a well object from given stringified well. ", "The EpiWell::Well came back nil. ");

} // namespace

// Ties qvl_Well to EpiWell::Well with qvl_Entity as the base, and uses kWellTexts for its
// messages.
QVL_DEFINE_ENTITY_CLASS(qvl_Well, qvl_Entity, EpiWell, Well, kWellTexts)

using qvl_idl::fromIdl;

qvl_Array<qvl_Well> qvl_Well::getWellsInProject(const qvl_Project &project)
{
    // Lists through the shared project query with the project-name clause; the site's text covers
    // every failure of the listing.
    return qvl_entity::listInProject<qvl_Well>(
        project, QVL_SITE(qvl_Well, getWellsInProject, "Couldn't return any Well objects for given project. "),
        qvl_entity::kProjectNameClause);
}

qvl_Well qvl_Well::createStorelessWell(const qvl_Project &project, const qvl_StringPair &identifier,
                                       const qvl_Session &session)
{
    // The storeless factory is found through the session (FactoryIn::Session). The pair of texts
    // covers a nil factory and a nil well.
    return qvl_entity::createThroughFactory<qvl_Well, EpiWell::StorelessWellFactory>(
        project, session, qvl_entity::FactoryIn::Session,
        QVL_SITE(qvl_Well, createStorelessWell, "Could not create a storeless well from given inputs. "),
        {"The EpiWell::StorelessWellFactory came back NULL. ", "The EpiWell::Well came back NULL. "},
        [&](const auto &factory, EpSession::Session_ptr sessionReference) {
            // factory is called to get the reference the creation is made on. The identifier goes
            // out as a property whose any holds the pair's value as a string.
            const auto storeless = factory();
            return storeless->createWell(qvl_RemoteAccess::reference<EpiProject::Project>(project),
                                         qvl_wells::propertyOf(identifier), sessionReference);
        },
        QVL_WELL_CREATION_RULES);
}

qvl_Well qvl_Well::createNewWell(const qvl_Project &project, const qvl_cppUtil::String &name,
                                 const qvl_StringPair &identifier, const qvl_Session &session)
{
    // Unlike createStorelessWell, the factory is found in the parent store. Besides the shared
    // creation rules, any other CORBA user exception from createWell is reported as a system
    // failure without detail.
    return qvl_entity::createThroughFactory<qvl_Well, EpiWell::NewWellFactory>(
        project, session, qvl_entity::FactoryIn::ParentStore,
        QVL_SITE(qvl_Well, createNewWell, "Could not create a new well from given inputs. "),
        {"The EpiWell::NewWellFactory came back nil. ", "The EpiWell::Well came back nil. "},
        [&](const auto &factory, EpSession::Session_ptr sessionReference) {
            const auto newWells = factory();
            return newWells->createWell(qvl_RemoteAccess::reference<EpiProject::Project>(project), name.value(),
                                        qvl_wells::propertyOf(identifier), sessionReference);
        },
        QVL_WELL_CREATION_RULES, QVL_AS_SYSTEM_WITH(CORBA::UserException, qvl_failure::NoDetail()));
}

bool qvl_Well::operator==(const qvl_Well &other) const
{
    // Equality is by identifier through sameId rather than by object reference, so two wrappers of
    // one stored well compare equal.
    return qvl_entity::sameId(*this, other,
                              QVL_SITE(qvl_Well, operator==, "Could not compare this well with given well. "));
}

bool qvl_Well::operator<(const qvl_Well &other) const
{
    // Orders by identifier in the same way, consistent with operator==, so wells can be sorted or
    // used as ordered keys.
    return qvl_entity::idBefore(*this, other,
                                QVL_SITE(qvl_Well, operator<, "Could not compare this well with given well. "));
}

// ---- Texts ----

qvl_cppUtil::String qvl_Well::getCountry() const
{
    // fromIdl turns the returned server string into the library's string. Getters list no refusal
    // rule, only the store failure.
    return qvl_failure::run(
        QVL_SITE(qvl_Well, getCountry, "Could not return the name of the country in which this well was drilled. "),
        [&] { return fromIdl(remote()->getCountry()); }, QVL_STORE_FAILURE);
}

void qvl_Well::setCountry(const qvl_cppUtil::String &country)
{
    // The setters send value() of the string. The store's ValidationException becomes a user
    // exception under this site's message, and other store failures are mapped by
    // QVL_STORE_FAILURE.
    qvl_failure::run(
        QVL_SITE(qvl_Well, setCountry, "Could not update the name of the country in which the well was drilled. "),
        [&] { remote()->setCountry(country.value()); }, qvl_wells::refused(), QVL_STORE_FAILURE);
}

qvl_cppUtil::String qvl_Well::getCounty() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Well, getCounty, "Could not return the name of the county in which the well was drilled. "),
        [&] { return fromIdl(remote()->getCounty()); }, QVL_STORE_FAILURE);
}

void qvl_Well::setCounty(const qvl_cppUtil::String &county)
{
    qvl_failure::run(
        QVL_SITE(qvl_Well, setCounty, "Could not update the name of the county in which the well was drilled. "),
        [&] { remote()->setCounty(county.value()); }, qvl_wells::refused(), QVL_STORE_FAILURE);
}

qvl_cppUtil::String qvl_Well::getCurrentOperator() const
{
    // The same read pattern as getCountry; the name comes back as the server's text, unchanged.
    return qvl_failure::run(
        QVL_SITE(qvl_Well, getCurrentOperator,
                 "Could not return the name of the company that currently operates the well. "),
        [&] { return fromIdl(remote()->getCurrentOperator()); }, QVL_STORE_FAILURE);
}

void qvl_Well::setCurrentOperator(const qvl_cppUtil::String &currentOperator)
{
    qvl_failure::run(
        QVL_SITE(qvl_Well, setCurrentOperator,
                 "Could not update the name of the company that currently operates the well. "),
        [&] { remote()->setCurrentOperator(currentOperator.value()); }, qvl_wells::refused(), QVL_STORE_FAILURE);
}

qvl_cppUtil::String qvl_Well::getField() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Well, getField, "Could not return the name of the field in which the well was drilled. "),
        [&] { return fromIdl(remote()->getField()); }, QVL_STORE_FAILURE);
}

void qvl_Well::setField(const qvl_cppUtil::String &field)
{
    qvl_failure::run(
        QVL_SITE(qvl_Well, setField, "Could not update the name of the field in which the well was drilled. "),
        [&] { remote()->setField(field.value()); }, qvl_wells::refused(), QVL_STORE_FAILURE);
}

qvl_cppUtil::String qvl_Well::getPlatformIdentifier() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Well, getPlatformIdentifier,
                 "Could not return the identifier of the platform from which the well was "
                 "drilled. "),
        [&] { return fromIdl(remote()->getPlatformIdentifier()); }, QVL_STORE_FAILURE);
}

void qvl_Well::setPlatformIdentifier(const qvl_cppUtil::String &platformIdentifier)
{
    qvl_failure::run(
        QVL_SITE(qvl_Well, setPlatformIdentifier,
                 "Could not update the identifier of the platform from which the well was drilled. "),
        [&] { remote()->setPlatformIdentifier(platformIdentifier.value()); }, qvl_wells::refused(), QVL_STORE_FAILURE);
}

qvl_cppUtil::String qvl_Well::getStateOrProvince() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Well, getStateOrProvince,
                 "Could not return the name of the state or province in which this well is "
                 "located. "),
        [&] { return fromIdl(remote()->getStateOrProvince()); }, QVL_STORE_FAILURE);
}

void qvl_Well::setStateOrProvince(const qvl_cppUtil::String &stateOrProvince)
{
    qvl_failure::run(
        QVL_SITE(qvl_Well, setStateOrProvince,
                 "Could not update the name of the state or province in which this well is located. "),
        [&] { remote()->setStateOrProvince(stateOrProvince.value()); }, qvl_wells::refused(), QVL_STORE_FAILURE);
}

qvl_cppUtil::String qvl_Well::getWellStatus() const
{
    // The status is passed through as the server's code text; no translation of codes happens
    // here.
    return qvl_failure::run(
        QVL_SITE(qvl_Well, getWellStatus, "Could not return the code representing the operational state of the well. "),
        [&] { return fromIdl(remote()->getWellStatus()); }, QVL_STORE_FAILURE);
}

void qvl_Well::setWellStatus(const qvl_cppUtil::String &wellStatus)
{
    qvl_failure::run(
        QVL_SITE(qvl_Well, setWellStatus, "Could not update the code representing the operational state of the well. "),
        [&] { remote()->setWellStatus(wellStatus.value()); }, qvl_wells::refused(), QVL_STORE_FAILURE);
}

// ---- Date, identifier, aliases ----

qvl_Date qvl_Well::getSpudDate() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Well, getSpudDate, "Could not return this well's spud date. "),
        [&] {
            // The String_var owns the returned text, so it is freed after dateOf has read it, also
            // when dateOf throws.
            CORBA::String_var text = remote()->getSpudDate();
            return qvl_wells::dateOf(text.in());
        },
        QVL_STORE_FAILURE);
}

void qvl_Well::setSpudDate(const qvl_Date &spudDate)
{
    qvl_failure::run(
        QVL_SITE(qvl_Well, setSpudDate, "Could not update this well's spud date. "),
        [&] { remote()->setSpudDate(qvl_wells::dateText(spudDate).value()); }, qvl_wells::refused(), QVL_STORE_FAILURE);
}

qvl_StringPair qvl_Well::getIdentifier() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Well, getIdentifier, "Could not return this well's primary identifier. "),
        [&] {
            // The Property_var frees the returned property after pairOf has copied its name and
            // turned its any into text.
            CosPropertyService::Property_var identifier = remote()->getIdentifier();
            return qvl_wells::pairOf(identifier.in());
        },
        QVL_STORE_FAILURE);
}

qvl_Array<qvl_StringPair> qvl_Well::getWellAliases() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Well, getWellAliases, "Could not return a list of this well's aliases. "),
        [&] {
            // The Properties_var owns the returned sequence; pairsOf copies each entry before it
            // is freed.
            CosPropertyService::Properties_var aliases = remote()->getWellAliases();
            return qvl_wells::pairsOf(aliases.in());
        },
        QVL_STORE_FAILURE);
}

void qvl_Well::setWellAliases(const qvl_Array<qvl_StringPair> &aliases)
{
    qvl_failure::run(
        QVL_SITE(qvl_Well, setWellAliases, "Could not update this well's list of aliases. "),
        [&] {
            // The whole list is converted before the remote call, so a failing conversion sends
            // nothing to the server.
            const CosPropertyService::Properties properties = qvl_wells::propertiesOf(aliases);
            remote()->setWellAliases(properties);
        },
        qvl_wells::refused(), QVL_STORE_FAILURE);
}

// ---- Water depth ----

qvl_FloatQuantity qvl_Well::getWaterDepth(const qvl_Unit &unit) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Well, getWaterDepth, "Could not return the depth of the water. "),
        [&] { return qvl_wells::inUnit(remote()->getWaterDepth(), unit); }, QVL_STORE_FAILURE);
}

qvl_FloatQuantity qvl_Well::getWaterDepth() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Well, getWaterDepth, "Could not return the depth of the water using default units. "),
        [&] { return getWaterDepth(qvl_wells::defaultDepthUnit()); }, QVL_STORE_FAILURE);
}

void qvl_Well::setWaterDepth(const qvl_FloatQuantity &waterDepth)
{
    qvl_failure::run(
        QVL_SITE(qvl_Well, setWaterDepth, "Could not update the water depth. "),
        [&] {
            // Built before the remote call, so a quantity that cannot be converted is reported
            // before anything is sent.
            const EpiTypes::DataQuantity depth = qvl_DataQuantityConverter::makeDataQuantity(waterDepth);
            remote()->setWaterDepth(depth);
        },
        qvl_wells::refused(), QVL_STORE_FAILURE);
}

// ---- Location ----

qvl_Coordinate qvl_Well::getLocation(const qvl_CoordSystem &system) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Well, getLocation, "Could not return this well's surface coordinate location. "),
        [&] {
            // The server is asked to answer in the requested system. When it knows no transform to
            // that system, the NoKnownTransformException is mapped to a system failure.
            EpCoordinateService::System_var asked = qvl_EnumConverter::makeEpCoordinateSystem(system);
            EpCoordinateService::Coordinate_var location = remote()->getLocation(asked.in());
            // The converter would accept a nil system, but here a nil system in the answer fails
            // with this text, so a returned location has a system.
            qvl_failure::nonNil(location->cs.in(), "The EpCoordinateService::System came back nil. ");
            return qvl_CoordinateConverter::makeQvlCoordinate(location.in());
        },
        QVL_AS_SYSTEM(EpCoordinateService::NoKnownTransformException), QVL_STORE_FAILURE);
}

qvl_Coordinate qvl_Well::getLocation() const
{
    // Uses the default coordinate system and then the system overload, whose rules map the remote
    // exceptions.
    return qvl_failure::run(
        QVL_SITE(qvl_Well, getLocation, "Could not return this well's surface coordinate location. "),
        [&] { return getLocation(qvl_CoordSystem::getDefaultSystem()); });
}

void qvl_Well::setLocation(const qvl_Coordinate &location)
{
    qvl_failure::run(
        QVL_SITE(qvl_Well, setLocation, "Could not update the well's surface coordinate location. "),
        [&] {
            EpCoordinateService::Coordinate coordinate;
            // The library's system is turned into the server's reference, and the point is copied
            // field by field into the IDL point.
            coordinate.cs = qvl_EnumConverter::makeEpCoordinateSystem(location.cs);
            coordinate.point = EpTypes::Point{location.point.x, location.point.y, location.point.z};
            remote()->setLocation(coordinate);
        },
        qvl_wells::refused(), QVL_STORE_FAILURE);
}

qvl_Project qvl_Well::getProject() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Well, getProject, "Could not return the project which this well belongs to. "),
        [&] {
            // The Project_var releases the returned reference after wrapOrNil has made the
            // wrapper; a nil project gives a nil qvl_Project rather than an error.
            EpiProject::Project_var project = remote()->getProject();
            return wrapOrNil<qvl_Project>(project.in());
        },
        QVL_STORE_FAILURE);
}
