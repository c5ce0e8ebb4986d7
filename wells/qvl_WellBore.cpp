#include <qvl/qvl_WellBore.h>

#include "core/EntityClass.h"
#include "core/EntityFrames.h"
#include "core/wire/IdlText.h"
#include "core/wire/qvl_DataQuantityConverter.h"
#include "util/ReferenceValues.h"
#include "wells/WellValues.h"
#include "wells/qvl_WellEnumConverter.h"

#include <qvl/qvl_Project.h>
#include <qvl/qvl_Session.h>
#include <qvl/qvl_Well.h>

#include <EpiWell.hh>

template class qvl_Array<qvl_WellBore>;

namespace {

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

QVL_DEFINE_ENTITY_CLASS(qvl_WellBore, qvl_Entity, EpiWell, WellBore, kWellBoreTexts)

using qvl_idl::fromIdl;

qvl_Array<qvl_WellBore> qvl_WellBore::getWellBoresInProject(const qvl_Project &project)
{
    return qvl_entity::listInProject<qvl_WellBore>(
        project,
        QVL_SITE(qvl_WellBore, getWellBoresInProject, "Couldn't return any WellBore objects for given project. "),
        qvl_entity::kProjectNameClause);
}

qvl_WellBore qvl_WellBore::createStorelessWellBore(const qvl_Well &well, const qvl_StringPair &identifier,
                                                   const qvl_Session &session)
{
    return qvl_entity::createThroughFactory<qvl_WellBore, EpiWell::StorelessWellBoreFactory>(
        well, session, qvl_entity::FactoryIn::Session,
        QVL_SITE(qvl_WellBore, createStorelessWellBore, "Could not create a storeless wellbore from given inputs. "),
        {"The EpiWell::StorelessWellBoreFactory came back nil. ", "The EpiWell::WellBore came back nil. "},
        [&](const auto &factory, EpSession::Session_ptr sessionReference) {
            const auto storeless = factory();
            return storeless->createBore(qvl_RemoteAccess::reference<EpiWell::Well>(well),
                                         qvl_wells::propertyOf(identifier), sessionReference);
        },
        QVL_WELL_CREATION_RULES);
}

qvl_WellBore qvl_WellBore::createNewWellBore(const qvl_Well &well, const qvl_StringPair &identifier,
                                             const qvl_Session &session)
{
    return qvl_entity::createThroughFactory<qvl_WellBore, EpiWell::NewWellBoreFactory>(
        well, session, qvl_entity::FactoryIn::ParentStore,
        QVL_SITE(qvl_WellBore, createNewWellBore, "Could not create a new wellbore from given inputs. "),
        {"The EpiWell::NewWellBoreFactory came back nil. ", "The EpiWell::WellBore came back nil. "},
        [&](const auto &factory, EpSession::Session_ptr sessionReference) {
            const auto newBores = factory();
            return newBores->createBore(qvl_RemoteAccess::reference<EpiWell::Well>(well),
                                        qvl_wells::propertyOf(identifier), sessionReference);
        },
        QVL_WELL_CREATION_RULES);
}

bool qvl_WellBore::operator==(const qvl_WellBore &other) const
{
    return qvl_failure::run(QVL_SITE(qvl_WellBore, operator==, "Could not compare this wellbore with given wellbore. "),
                            [&] { return qvl_wells::compareIds(*this, other) == 0; });
}

bool qvl_WellBore::operator<(const qvl_WellBore &other) const
{
    return qvl_failure::run(QVL_SITE(qvl_WellBore, operator<, "Could not compare this wellbore with given wellbore. "),
                            [&] { return qvl_wells::compareIds(*this, other) < 0; });
}

qvl_Project qvl_WellBore::getProject() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getProject, "Could not return the project which this wellbore belongs to. "),
        [&] {
            EpiProject::Project_var project = remote()->getProject();
            return wrapOrNil<qvl_Project>(project.in());
        },
        QVL_STORE_FAILURE);
}

qvl_StringPair qvl_WellBore::getIdentifier() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getIdentifier, "Could not return this well bore's identifier. "),
        [&] {
            CosPropertyService::Property_var identifier = remote()->getIdentifier();
            return qvl_wells::pairOf(identifier.in());
        },
        QVL_STORE_FAILURE);
}

// ---- Texts ----

qvl_cppUtil::String qvl_WellBore::getBoreStatus() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getBoreStatus,
                 "Could not return the code representing the operational state of this "
                 "wellbore. "),
        [&] { return fromIdl(remote()->getBoreStatus()); }, QVL_STORE_FAILURE);
}

void qvl_WellBore::setBoreStatus(const qvl_cppUtil::String &status)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellBore, setBoreStatus,
                 "Could not update the code representing the operational state of this wellbore. "),
        [&] { remote()->setBoreStatus(status.value()); }, QVL_STORE_FAILURE, qvl_wells::refused());
}

qvl_cppUtil::String qvl_WellBore::getFlowDirection() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getFlowDirection, "Could not return the flow direction of the wellbore. "),
        [&] { return fromIdl(remote()->getFlowDirection()); }, QVL_STORE_FAILURE);
}

void qvl_WellBore::setFlowDirection(const qvl_cppUtil::String &direction)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellBore, setFlowDirection, "Could not update the flow direction of the wellbore. "),
        [&] { remote()->setFlowDirection(direction.value()); }, qvl_wells::refused(), QVL_STORE_FAILURE);
}

qvl_cppUtil::String qvl_WellBore::getFluidType() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getFluidType, "Could not return the fluid type of the wellbore. "),
        [&] { return fromIdl(remote()->getFluidType()); }, QVL_STORE_FAILURE);
}

void qvl_WellBore::setFluidType(const qvl_cppUtil::String &type)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellBore, setFluidType, "Could not update the fluid type of the wellbore. "),
        [&] { remote()->setFluidType(type.value()); }, qvl_wells::refused(), QVL_STORE_FAILURE);
}

qvl_cppUtil::String qvl_WellBore::getShowType() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getShowType, "Could not return the show type of the wellbore. "),
        [&] { return fromIdl(remote()->getShowType()); }, QVL_STORE_FAILURE);
}

void qvl_WellBore::setShowType(const qvl_cppUtil::String &type)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellBore, setShowType, "Could not update the show type of the wellbore. "),
        [&] { remote()->setShowType(type.value()); }, qvl_wells::refused(), QVL_STORE_FAILURE);
}

// ---- Enumerations ----

qvl_WellBore::TotalDepthReference qvl_WellBore::getTotalDepthType() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getTotalDepthType,
                 "Could not return the type of bottom hole referenced by totalDepth. "),
        [&] { return qvl_WellEnumConverter::makeQvlTotalDepthReference(remote()->getTotalDepthType()); },
        QVL_STORE_FAILURE);
}

void qvl_WellBore::setTotalDepthType(TotalDepthReference reference)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellBore, setTotalDepthType,
                 "Could not update the type of bottom hole referenced by totalDepth. "),
        [&] {
            const auto bore = remote();
            bore->setTotalDepthType(qvl_WellEnumConverter::makeEpiTotalDepthReference(reference));
        },
        QVL_STORE_FAILURE, qvl_wells::refused());
}

qvl_WellBore::CalculationMethod qvl_WellBore::getCalcMethod() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getCalcMethod,
                 "Could not return the method used to compute the geometry of the well path. "),
        [&] { return qvl_WellEnumConverter::makeQvlCalculationMethod(remote()->getCalcMethod()); }, QVL_STORE_FAILURE);
}

qvl_WellBore::WellDepthDatum qvl_WellBore::getElevationDatum() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getElevationDatum, "Could not return this wellbore's depth datum. "),
        [&] { return qvl_WellEnumConverter::makeQvlWellDepthDatum(remote()->getElevationDatum()); }, QVL_STORE_FAILURE);
}

void qvl_WellBore::setElevationDatum(WellDepthDatum datum)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellBore, setElevationDatum, "Could not update this wellbore's depth datum. "),
        [&] {
            const auto bore = remote();
            bore->setElevationDatum(qvl_WellEnumConverter::makeEpiWellDepthDatum(datum));
        },
        QVL_STORE_FAILURE, qvl_wells::refused());
}

// ---- Dates ----

qvl_Date qvl_WellBore::getCompletionDate() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getCompletionDate, "Could not return the wellbore's completion date. "),
        [&] {
            CORBA::String_var text = remote()->getCompletionDate();
            return qvl_wells::dateOf(text.in());
        },
        QVL_STORE_FAILURE);
}

void qvl_WellBore::setCompletionDate(const qvl_Date &date)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellBore, setCompletionDate, "Could not update the wellbore's completion date. "),
        [&] {
            const qvl_cppUtil::String text = qvl_wells::dateText(date);
            remote()->setCompletionDate(text.value());
        },
        QVL_STORE_FAILURE, qvl_wells::refused());
}

qvl_Date qvl_WellBore::getLastModified(qvl_cppUtil::String selector) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getLastModified, "Could not return the last modified date of the wellbore. "),
        [&] {
            CORBA::String_var text = remote()->getLastModified(selector.value());
            return qvl_wells::dateOf(text.in());
        },
        QVL_STORE_FAILURE, qvl_wells::refused());
}

// ---- Default velocity ----

qvl_WellVelocity qvl_WellBore::getDefaultWellVelocity() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getDefaultWellVelocity, "Could not return this wellbore's default velocity object. "),
        [&] {
            EpiWell::WellVelocity_var velocity = remote()->getDefaultWellVelocity();
            return wrapOrNil<qvl_WellVelocity>(velocity.in());
        },
        QVL_STORE_FAILURE);
}

void qvl_WellBore::setDefaultWellVelocity(const qvl_WellVelocity &velocity)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellBore, setDefaultWellVelocity, "Could not update this wellbore's default velocity object. "),
        [&] {
            EpiWell::WellVelocity_ptr sent = velocity.isNil()
                                                 ? EpiWell::WellVelocity::_nil()
                                                 : qvl_RemoteAccess::reference<EpiWell::WellVelocity>(velocity);
            remote()->setDefaultWellVelocity(sent);
        },
        QVL_STORE_FAILURE, qvl_wells::refused());
}

// ---- Depths ----

qvl_FloatQuantity qvl_WellBore::getPlugBackTotalDepth(const qvl_Unit &unit) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getPlugBackTotalDepth,
                 "Could not return the depth represents the measured depth of this wellbore "
                 "after drilling has been completed. "),
        [&] { return qvl_wells::inUnit(remote()->getPlugBackTotalDepth(), unit); }, QVL_STORE_FAILURE);
}

qvl_FloatQuantity qvl_WellBore::getPlugBackTotalDepth() const
{
    return qvl_failure::run(QVL_SITE(qvl_WellBore, getPlugBackTotalDepth,
                                     "Could not return the depth represents the measured depth of this wellbore "
                                     "after drilling has been completed using a default unit. "),
                            [&] { return getPlugBackTotalDepth(qvl_wells::defaultDepthUnit()); });
}

void qvl_WellBore::setPlugBackTotalDepth(const qvl_FloatQuantity &depth)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellBore, setPlugBackTotalDepth,
                 "Could not update the depth represents the measured depth of this wellbore after "
                 "drilling has been completed. "),
        [&] {
            const EpiTypes::DataQuantity sent = qvl_DataQuantityConverter::makeDataQuantity(depth);
            remote()->setPlugBackTotalDepth(sent);
        },
        qvl_wells::refused(), QVL_STORE_FAILURE);
}

qvl_FloatQuantity qvl_WellBore::getTotalDepth(const qvl_Unit &unit) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getTotalDepth, "Could not return the measured depth from well datum to bottom hole. "),
        [&] { return qvl_wells::inUnit(remote()->getTotalDepth(), unit); }, QVL_STORE_FAILURE);
}

qvl_FloatQuantity qvl_WellBore::getTotalDepth() const
{
    return qvl_failure::run(QVL_SITE(qvl_WellBore, getTotalDepth,
                                     "Could not return the measured depth from well datum to bottom hole using "
                                     "default unit. "),
                            [&] { return getTotalDepth(qvl_wells::defaultDepthUnit()); });
}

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

qvl_FloatQuantity qvl_WellBore::getElevation(const qvl_Unit &unit) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getElevation, "Could not return the distance from the regional vertical datum. "),
        [&] { return qvl_wells::inUnit(remote()->getElevation(), unit); }, QVL_STORE_FAILURE);
}

qvl_FloatQuantity qvl_WellBore::getElevation() const
{
    return qvl_failure::run(QVL_SITE(qvl_WellBore, getElevation,
                                     "Could not return the distance from the regional vertical datum using default "
                                     "unit. "),
                            [&] { return getElevation(qvl_wells::defaultDepthUnit()); });
}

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
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getBoreAliases, "Could not return a list of this wellbore's aliases. "),
        [&] {
            CosPropertyService::Properties_var aliases = remote()->getBoreAliases();
            return qvl_wells::pairsOf(aliases.in());
        },
        QVL_STORE_FAILURE);
}

void qvl_WellBore::setBoreAliases(const qvl_Array<qvl_StringPair> &aliases)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellBore, setBoreAliases, "Could not update this wellbore's list of aliases. "),
        [&] {
            const CosPropertyService::Properties properties = qvl_wells::propertiesOf(aliases);
            remote()->setBoreAliases(properties);
        },
        QVL_STORE_FAILURE, qvl_wells::refused());
}

// ---- Valid values ----

qvl_Array<qvl_cppUtil::String> qvl_WellBore::getFromRVS(const qvl_cppUtil::String &setName)
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getFromRVS,
                 "Could not create a list of reference values from the Reference Value Service. "),
        [&] {
            return qvl_util::valueNames(setName.value(), "EpReferenceValueService::ReferenceValueSet came back nil");
        },
        QVL_AS_SYSTEM(EpTypes::FailedOperationException), QVL_AS_SYSTEM(EpReferenceValueService::NotFoundException));
}

qvl_Array<qvl_cppUtil::String> qvl_WellBore::getValidFlowDirections()
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getValidFlowDirections, "Could not return a list of valid flow directions. "),
        [&] { return getFromRVS("FlowDirection"); });
}

qvl_Array<qvl_cppUtil::String> qvl_WellBore::getValidBoreStatuses()
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getValidBoreStatuses, "Could not return a list of valid bore statuses. "),
        [&] { return getFromRVS("WellboreStatus"); });
}

qvl_Array<qvl_cppUtil::String> qvl_WellBore::getValidFluidTypes()
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getValidFluidTypes, "Could not return a list of valid fluid types. "),
        [&] { return getFromRVS("GenericFluidComponent"); });
}

qvl_Array<qvl_cppUtil::String> qvl_WellBore::getValidShowTypes()
{
    return qvl_failure::run(QVL_SITE(qvl_WellBore, getValidShowTypes, "Could not return a list of valid show types. "),
                            [&] { return getFromRVS("GenericFluidComponent"); });
}
