#include <qvl/qvl_WellBore.h>

#include "core/EntityClass.h"
#include "core/wire/IdlText.h"
#include "core/wire/qvl_DataQuantityConverter.h"
#include "wells/WellValues.h"
#include "wells/qvl_WellEnumConverter.h"

#include <qvl/qvl_Project.h>
#include <qvl/qvl_Session.h>
#include <qvl/qvl_Well.h>

#include <EpiWell.hh>

template class qvl_Array<qvl_WellBore>;

QVL_DEFINE_ENTITY_CLASS(qvl_WellBore, qvl_Entity, EpiWell, WellBore,
                        "Could not narrow the given entity object to a wellbore object. ",
                        "Couldn't create a wellbore object from given stringified wellbore. ")

using qvl_idl::fromIdl;

namespace {

auto refused()
{
    return QVL_AS_USER(EpEntity::ValidationException);
}

// A depth a bore's getter returned (the caller owns it), in `unit`.
qvl_FloatQuantity depthIn(EpiTypes::DataQuantity *returned, const qvl_Unit &unit)
{
    EpiTypes::DataQuantity_var depth(returned);
    return qvl_wells::inUnit(qvl_DataQuantityConverter::makeQvlFloatQuantity(depth.in()), unit);
}

} // namespace

bool qvl_WellBore::operator==(const qvl_WellBore &other) const
{
    return qvl_failure::run(QVL_SITE(qvl_WellBore, operator==, "Could not compare this wellbore with given wellbore. "),
                            [&] {
                                const qvl_cppUtil::String theirs = other.getId();
                                return getId() == theirs;
                            });
}

bool qvl_WellBore::operator<(const qvl_WellBore &other) const
{
    return qvl_failure::run(QVL_SITE(qvl_WellBore, operator<, "Could not compare this wellbore with given wellbore. "),
                            [&] {
                                const qvl_cppUtil::String theirs = other.getId();
                                return getId() < theirs;
                            });
}

qvl_Project qvl_WellBore::getProject() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getProject, "Could not return the project which this wellbore belongs to. "),
        [&] {
            EpiProject::Project_var project = remote()->getProject();
            if (CORBA::is_nil(project.in()))
                return qvl_Project();
            return qvl_Project(qvl_RemoteAccess::stubOf(project.in()), true);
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
        [&] { remote()->setBoreStatus(status.value()); }, QVL_STORE_FAILURE, refused());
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
        [&] { remote()->setFlowDirection(direction.value()); }, refused(), QVL_STORE_FAILURE);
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
        [&] { remote()->setFluidType(type.value()); }, refused(), QVL_STORE_FAILURE);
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
        [&] { remote()->setShowType(type.value()); }, refused(), QVL_STORE_FAILURE);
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
        QVL_STORE_FAILURE, refused());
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
        QVL_STORE_FAILURE, refused());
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
        QVL_STORE_FAILURE, refused());
}

qvl_Date qvl_WellBore::getLastModified(qvl_cppUtil::String selector) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getLastModified, "Could not return the last modified date of the wellbore. "),
        [&] {
            CORBA::String_var text = remote()->getLastModified(selector.value());
            return qvl_wells::dateOf(text.in());
        },
        QVL_STORE_FAILURE, refused());
}

// ---- Default velocity ----

qvl_WellVelocity qvl_WellBore::getDefaultWellVelocity() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getDefaultWellVelocity, "Could not return this wellbore's default velocity object. "),
        [&] {
            EpiWell::WellVelocity_var velocity = remote()->getDefaultWellVelocity();
            if (CORBA::is_nil(velocity.in()))
                return qvl_WellVelocity();
            return qvl_WellVelocity(qvl_RemoteAccess::stubOf(velocity.in()), true);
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
        QVL_STORE_FAILURE, refused());
}

// ---- Depths ----

qvl_FloatQuantity qvl_WellBore::getPlugBackTotalDepth(const qvl_Unit &unit) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getPlugBackTotalDepth,
                 "Could not return the depth represents the measured depth of this wellbore "
                 "after drilling has been completed. "),
        [&] { return depthIn(remote()->getPlugBackTotalDepth(), unit); }, QVL_STORE_FAILURE);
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
        refused(), QVL_STORE_FAILURE);
}

qvl_FloatQuantity qvl_WellBore::getTotalDepth(const qvl_Unit &unit) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getTotalDepth, "Could not return the measured depth from well datum to bottom hole. "),
        [&] { return depthIn(remote()->getTotalDepth(), unit); }, QVL_STORE_FAILURE);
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
        QVL_STORE_FAILURE, refused());
}

qvl_FloatQuantity qvl_WellBore::getElevation(const qvl_Unit &unit) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBore, getElevation, "Could not return the distance from the regional vertical datum. "),
        [&] { return depthIn(remote()->getElevation(), unit); }, QVL_STORE_FAILURE);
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
        QVL_STORE_FAILURE, refused());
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
        QVL_STORE_FAILURE, refused());
}
