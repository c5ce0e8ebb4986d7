/*
 * Wraps a remote EpProject::ProjectSet reference and reaches the server's project-set manager
 * through the user's profile whenever a set is changed or looked up by name. Reads go straight to
 * remote(), with remote exceptions translated by qvl_failure::run. Writes instead look up the
 * manager, ask it for an administrator of this set by name, and call the setter on that
 * administrator. The qvl_projectset helpers hold this lookup chain and the texts used when the
 * server refuses a request for lack of permission, an unknown name or a duplicate name. Static
 * functions check for, fetch, create or rebuild sets from a stringified reference, and the event
 * channel is obtained through qvl_channels::cached with the _eventChannel member.
 */
#include <qvl/qvl_ProjectSet.h>

#include "core/objects/ChannelCache.h"
#include "core/units/UnitPreferences.h"
#include "core/wire/IdlText.h"
#include "core/wire/InfoValues.h"
#include "core/objects/ProjectSetLookup.h"
#include "foundation/Failure.h"
#include "foundation/Orb.h"
#include "foundation/RemoteAccess.h"
#include "util/UserProfile.h"

#include <qvl/qvl_UnitMeasure.h>

#include <EpCoordinateService.hh>
#include <EpGeometry.hh>
#include <EpProject.hh>
#include <EpUnitOfMeasureService.hh>

// Explicitly instantiates qvl_Array for project sets here, so the template's members are compiled
// once in this file.
template class qvl_Array<qvl_ProjectSet>;

// Ties qvl_ProjectSet to the EpProject::ProjectSet interface, with qvl_PropertyObject named
// alongside it; the text is the failure for construction from a null pointer.
QVL_DEFINE_REMOTE_CLASS(qvl_ProjectSet, qvl_PropertyObject, EpProject::ProjectSet,
                        "Can't instantiate an qvl_PropertyObject with a NULL pointer")

// ---- The lookups and refusal texts the set's sources share ----

namespace qvl_projectset {

Manager lookupManager(qvl_failure::Kind nilKind)
{
    Manager found;
    // The profile is kept in the result because every manager call in this file takes it together
    // with the set name.
    found.profile = qvl_util::getUserProfile();
    qvl_failure::nonNil(found.profile.in(), "The EpUser::UserProfile came back NULL. ");
    CORBA::Object_var object = found.profile->projectSetMgr();
    // Each step is checked for nil before the next one uses it. nilKind sets the failure kind for
    // the object and manager checks, while a nil profile always uses nonNil's default kind.
    qvl_failure::nonNil(object.in(), "The CORBA::Object came back NULL. ", nullptr, nilKind);
    found.manager = EpProject::ProjectSetManager::_narrow(object.in());
    qvl_failure::nonNil(found.manager.in(), "The EpProject::ProjectSetManager came back NULL. ", nullptr, nilKind);
    return found;
}

EpProject::ProjectSetAdministrator_ptr administratorOf(const Manager &manager, const qvl_cppUtil::String &setName)
{
    EpProject::ProjectSetAdministrator_var administrator =
        manager.manager->getProjectSetAdministrator(setName.value(), manager.profile.in());
    qvl_failure::nonNil(administrator.in(), "The EpProject::ProjectSetAdministrator came back NULL. ", nullptr,
                        qvl_failure::Kind::User);
    // _retn gives ownership of the reference to the caller, who holds it in a _var; without it,
    // the local _var would release the reference on return.
    return administrator._retn();
}

EpProject::ProjectSetAdministrator_ptr administratorFor(const qvl_ProjectSet &set)
{
    // The whole chain of profile, manager and administrator is looked up again on every call, so
    // nothing is shared between two setters.
    const Manager manager = lookupManager();
    const qvl_cppUtil::String name = set.getName();
    return administratorOf(manager, name);
}

qvl_cppUtil::String PermissionText::operator()(const EpProject::PermissionDeniedException &e,
                                               const qvl_failure::Site &site) const
{
    // The text is the caught prefix, the site location, then the three exception fields, for
    // example "userid = u1. projectSetName = S. reason = r".
    qvl_cppUtil::String text(caught);
    text += site.location;
    text += "userid = ";
    text += e.userid.in();
    text += ". projectSetName = ";
    text += e.projectSetName.in();
    text += ". reason = ";
    text += e.reason.in();
    return text;
}

qvl_cppUtil::String PermissionByNameText::operator()(const EpProject::PermissionDeniedException &e,
                                                     const qvl_failure::Site &site) const
{
    // Gives the same three fields as PermissionText but separated by " # ", passed to caughtText
    // as the detail under the exception's name.
    qvl_cppUtil::String detail("userId = ");
    detail += e.userid.in();
    detail += " # projectSetName = ";
    detail += e.projectSetName.in();
    detail += " # reason = ";
    detail += e.reason.in();
    return qvl_failure::caughtText("EpProject::PermissionDeniedException", site.location, detail.value());
}

qvl_cppUtil::String SetNameText::text(const char *name, const qvl_failure::Site &site) const
{
    // When forName is false, the set name is the whole detail and is appended after the unchanged
    // location.
    if (!forName)
        return qvl_failure::caughtText(exceptionName, site.location, name);
    // "qvl_ProjectSet::remove method. " becomes "qvl_ProjectSet::remove method for: ".
    std::string location(site.location);
    const std::string methodEnd(". ");
    // The size check keeps compare in range for locations shorter than two characters. A location
    // that does not end in ". " keeps its full text and still gains " for: ".
    if (location.size() >= methodEnd.size() &&
        location.compare(location.size() - methodEnd.size(), methodEnd.size(), methodEnd) == 0)
        location.erase(location.size() - methodEnd.size());
    location += " for: ";
    return qvl_failure::caughtText(exceptionName, location.c_str(), name);
}

} // namespace qvl_projectset

namespace {

using qvl_projectset::administratorFor;
using qvl_projectset::lookupManager;

// The refusals every change of an existing set reports by name.
#define QVL_PROJECTSET_CHANGE_RULES                                                                                    \
    QVL_PROJECTSET_NOT_EXIST(false), QVL_PROJECTSET_PERMISSION, QVL_AS_USER(EpTypes::BadArgumentsException),           \
        QVL_AS_SYSTEM(EpTypes::FailedOperationException)

// The refusals of the lookups and removal by name.
#define QVL_PROJECTSET_BY_NAME_RULES                                                                                   \
    QVL_PROJECTSET_PERMISSION_BY_NAME, QVL_PROJECTSET_NOT_EXIST(true), QVL_AS_USER(EpTypes::BadArgumentsException),    \
        QVL_AS_SYSTEM(EpTypes::FailedOperationException)

qvl_CoordSystem wrappedOr(EpCoordinateService::System_ptr system, qvl_CoordSystem (*fallback)())
{
    // A nil system from the server is replaced by fallback()'s preferred system, so these getters
    // never hand out a nil system built from a nil reply; a non-nil one is wrapped.
    return CORBA::is_nil(system) ? fallback() : wrapOrNil<qvl_CoordSystem>(system);
}

} // namespace

// ---- Comparison ----

bool qvl_ProjectSet::operator==(const qvl_ProjectSet &other) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, operator==, "Could not compare this ProjectSet with given ProjectSet. "), [&] {
            const qvl_cppUtil::String theirs = other.getName();
            return getName() == theirs;
        });
}

bool qvl_ProjectSet::operator<(const qvl_ProjectSet &other) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, operator<, "Could not compare this ProjectSet with given ProjectSet. "), [&] {
            const qvl_cppUtil::String theirs = other.getName();
            return getName() < theirs;
        });
}

// ---- Attributes ----

qvl_cppUtil::String qvl_ProjectSet::getName() const
{
    return qvl_failure::run(QVL_SITE(qvl_ProjectSet, getName, "Could not return the name of this ProjectSet. "),
                            [&] { return qvl_idl::fromIdl(remote()->name()); });
}

qvl_cppUtil::String qvl_ProjectSet::getDescription() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, getDescription, "Could not return the description of this ProjectSet. "),
        [&] { return qvl_idl::fromIdl(remote()->description()); });
}

qvl_cppUtil::String qvl_ProjectSet::getOwner() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, getOwner, "Could not return the name of the owner of this ProjectSet. "),
        [&] { return qvl_idl::fromIdl(remote()->ownerUserid()); });
}

bool qvl_ProjectSet::getPublicReadAccess() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, getPublicReadAccess, "Could not determine the public read access flag. "),
        [&] { return remote()->publicReadAccess() != 0; });
}

qvl_Date qvl_ProjectSet::getCreatedDate() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, getCreatedDate, "Could not return the date when this ProjectSet was created. "), [&] {
            // The _var owns the returned date and frees it after toDate has converted it.
            EpTypes::Date_var date = remote()->creationDate();
            return qvl_info::toDate(date.in());
        });
}

qvl_Date qvl_ProjectSet::getModifiedDate() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, getModifiedDate, "Could not return the date when this ProjectSet was last modified. "),
        [&] {
            EpTypes::Date_var date = remote()->lastModifiedDate();
            return qvl_info::toDate(date.in());
        });
}

qvl_CoordSystem qvl_ProjectSet::getPreferredDepthSystem() const
{
    return qvl_failure::run(QVL_SITE(qvl_ProjectSet, getPreferredDepthSystem,
                                     "Could not return the preferred depth coordinate system set on this ProjectSet. "),
                            [&] {
                                EpCoordinateService::System_var system = remote()->depthCoordinateSystem();
                                return wrappedOr(system.in(), &qvl_CoordSystem::getPreferredDepthSystem);
                            });
}

qvl_CoordSystem qvl_ProjectSet::getPreferredTimeSystem() const
{
    return qvl_failure::run(QVL_SITE(qvl_ProjectSet, getPreferredTimeSystem,
                                     "Could not return the preferred time coordinate system set on this ProjectSet. "),
                            [&] {
                                EpCoordinateService::System_var system = remote()->timeCoordinateSystem();
                                return wrappedOr(system.in(), &qvl_CoordSystem::getPreferredTimeSystem);
                            });
}

qvl_UnitMeasureSet qvl_ProjectSet::getPreferredUnits() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, getPreferredUnits, "Could not return the Preferred Units set on this ProjectSet. "),
        [&] {
            EpUnitOfMeasureService::UnitPreferences_var preferences = remote()->preferredUnits();
            // The default unit set is fetched on every call and passed to fromPreferences together
            // with the server's preferences.
            return qvl_units::fromPreferences(preferences.in(), qvl_UnitMeasureSet::getDefaultUnits());
        });
}

qvl_SpatialExtent qvl_ProjectSet::getSpatialExtent() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, getSpatialExtent, "Could not return this ProjectSet's Spatial Extent. "), [&] {
            EpGeometry::SpatialExtent_var extent = remote()->extentOfInterest();
            // Without a system the corners mean nothing.
            if (CORBA::is_nil(extent->cs.in()))
                return qvl_SpatialExtent();
            // A non-nil system is wrapped straight from its stub here instead of through
            // wrapOrNil, as the project extent does.
            return qvl_SpatialExtent(qvl_CoordSystem(qvl_RemoteAccess::stubOf(extent->cs.in()), true),
                                     qvl_CoordPoint(extent->min.x, extent->min.y, extent->min.z),
                                     qvl_CoordPoint(extent->max.x, extent->max.y, extent->max.z));
        });
}

// ---- Changes ----

void qvl_ProjectSet::setPublicReadAccess(const bool &flag)
{
    qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, setPublicReadAccess, "Could not update the public read access flag. "),
        [&] {
            // Changes go through an administrator fetched by this set's name, not through
            // remote(). The change rules report a missing set and denied permission with their
            // texts, bad arguments as a user failure and a failed operation as a system failure.
            EpProject::ProjectSetAdministrator_var administrator = administratorFor(*this);
            administrator->setPublicReadAccess(flag);
        },
        QVL_PROJECTSET_CHANGE_RULES);
}

void qvl_ProjectSet::setDescription(const qvl_cppUtil::String &description)
{
    qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, setDescription, "Could not update the description of this ProjectSet. "),
        [&] {
            EpProject::ProjectSetAdministrator_var administrator = administratorFor(*this);
            administrator->setDescription(description.value());
        },
        QVL_PROJECTSET_CHANGE_RULES);
}

void qvl_ProjectSet::setPreferredDepthSystem(const qvl_CoordSystem &system)
{
    qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, setPreferredDepthSystem,
                 "Could not update this ProjectSet's preferred depth coordinate system. "),
        [&] {
            EpProject::ProjectSetAdministrator_var administrator = administratorFor(*this);
            // The converted system is held in a _var, so the reference is released after the
            // setter returns. This setter and the next two list only the permission rule, not the
            // full change rules.
            EpCoordinateService::System_var sent = qvl_EnumConverter::makeEpCoordinateSystem(system);
            administrator->setDepthCoordinateSystem(sent.in());
        },
        QVL_PROJECTSET_PERMISSION);
}

void qvl_ProjectSet::setPreferredTimeSystem(const qvl_CoordSystem &system)
{
    qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, setPreferredTimeSystem,
                 "Could not update this ProjectSet's preferred time coordinate system. "),
        [&] {
            EpProject::ProjectSetAdministrator_var administrator = administratorFor(*this);
            EpCoordinateService::System_var sent = qvl_EnumConverter::makeEpCoordinateSystem(system);
            administrator->setTimeCoordinateSystem(sent.in());
        },
        QVL_PROJECTSET_PERMISSION);
}

void qvl_ProjectSet::setPreferredUnits(const qvl_UnitMeasureSet &units)
{
    qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, setPreferredUnits, "Could not update this ProjectSet's set of preferred units. "),
        [&] {
            // Built before the lookup: a unit that cannot be sent costs no request.
            const EpUnitOfMeasureService::UnitPreferences preferences = qvl_units::toPreferences(units);
            EpProject::ProjectSetAdministrator_var administrator = administratorFor(*this);
            administrator->setUnitPreferences(preferences);
        },
        QVL_PROJECTSET_PERMISSION);
}

void qvl_ProjectSet::setSpatialExtent(const qvl_SpatialExtent &extent)
{
    qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, setSpatialExtent, "Could not update the Spatial Extent of this ProjectSet. "),
        [&] {
            EpProject::ProjectSetAdministrator_var administrator = administratorFor(*this);
            if (extent.cs.isNil())
                throw qvl_UserException("The supplied Spatial Extent's coordinate system is nil. ");
            EpGeometry::SpatialExtent sent;
            // _duplicate is needed because sent.cs releases its reference when sent is destroyed;
            // storing only the borrowed pointer would release a reference that belongs to
            // extent.cs.
            sent.cs = EpCoordinateService::System::_duplicate(
                qvl_RemoteAccess::reference<EpCoordinateService::System>(extent.cs));
            sent.min.x = extent.min.x;
            sent.min.y = extent.min.y;
            sent.min.z = extent.min.z;
            sent.max.x = extent.max.x;
            sent.max.y = extent.max.y;
            sent.max.z = extent.max.z;
            administrator->setExtentOfInterest(sent);
        },
        QVL_PROJECTSET_CHANGE_RULES);
}

// ---- Whole sets ----

void qvl_ProjectSet::remove()
{
    qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, remove, "Could not remove this ProjectSet from Quorvel. "),
        [&] {
            // Removal asks the manager directly by name instead of going through an administrator,
            // and uses the by-name refusal texts.
            const qvl_projectset::Manager found = lookupManager();
            const qvl_cppUtil::String name = getName();
            found.manager->removeProjectSetFromStore(name.value(), found.profile.in());
        },
        QVL_PROJECTSET_BY_NAME_RULES);
}

bool qvl_ProjectSet::projectSetExist(const qvl_cppUtil::String &name)
{
    return qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, projectSetExist,
                 "Could not determine if a ProjectSet exist, within Quorvel, for given name. "),
        [&] {
            const qvl_projectset::Manager found = lookupManager();
            EpProject::ProjectSet_var set;
            try {
                // The manager reports an unknown name by throwing. That exception is caught here
                // to answer false, which is why the not-exist rule is absent from this method's
                // list; a nil reply also counts as absent.
                set = found.manager->getProjectSet(name.value(), found.profile.in());
            } catch (const EpProject::ProjectSetNotExistException &) {
                return false;
            }
            return !CORBA::is_nil(set.in());
        },
        QVL_PROJECTSET_PERMISSION_BY_NAME, QVL_AS_USER(EpTypes::BadArgumentsException),
        QVL_AS_SYSTEM(EpTypes::FailedOperationException));
}

qvl_ProjectSet qvl_ProjectSet::getProjectSet(const qvl_cppUtil::String &name)
{
    return qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, getProjectSet, "Could not return a ProjectSet object for given name. "),
        [&] {
            const qvl_projectset::Manager found = lookupManager();
            EpProject::ProjectSet_var set = found.manager->getProjectSet(name.value(), found.profile.in());
            // A nil set returned without an exception becomes a user failure rather than a nil
            // wrapper.
            qvl_failure::nonNil(set.in(), "The EpProject::ProjectSet came back NULL. ", nullptr,
                                qvl_failure::Kind::User);
            return qvl_ProjectSet(qvl_RemoteAccess::stubOf(set.in()), true);
        },
        QVL_PROJECTSET_BY_NAME_RULES);
}

qvl_ProjectSet qvl_ProjectSet::createProjectSet(const qvl_cppUtil::String &name, const qvl_cppUtil::String &description)
{
    // A DuplicateNameException uses SetNameText with forName true, so the site location
    // "qvl_ProjectSet::createProjectSet method. " becomes "qvl_ProjectSet::createProjectSet method
    // for: " followed by the set name.
    return qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, createProjectSet,
                 "Could not create a ProjectSet object, within Quorvel, for given name. "),
        [&] {
            const qvl_projectset::Manager found = lookupManager();
            // The administrator returned by creation is used only to set the description; the set
            // itself is then fetched again by name.
            EpProject::ProjectSetAdministrator_var administrator =
                found.manager->createProjectSet(name.value(), found.profile.in());
            qvl_failure::nonNil(administrator.in(), "The EpProject::ProjectSetAdministrator came back NULL. ", nullptr,
                                qvl_failure::Kind::User);
            if (description != "")
                administrator->setDescription(description.value());
            // Handed out as the lookup by name hands it out, read side only.
            return getProjectSet(name);
        },
        QVL_AS_USER_TEXT(EpProject::DuplicateNameException,
                         (qvl_projectset::SetNameText{"EpProject::DuplicateNameException", true})),
        QVL_AS_USER(EpTypes::BadArgumentsException), QVL_AS_SYSTEM(EpTypes::FailedOperationException));
}

qvl_ProjectSet qvl_ProjectSet::getFromString(const qvl_cppUtil::String &ior)
{
    // The location quotes the stringified reference itself, so a failure names the text that could
    // not be turned into a set.
    const qvl_cppUtil::String location = qvl_cppUtil::String("qvl_ProjectSet::getFromString method for: ") + ior;
    return qvl_failure::run(
        qvl_failure::Site{"Couldn't create a ProjectSet object from given stringified ProjectSet. ", location.value()},
        [&] {
            CORBA::Object_var object = qvl_util::connectionOrb()->string_to_object(ior.value());
            // _narrow yields nil for an object that is not a project set, and nonNil turns that
            // into a user failure.
            EpProject::ProjectSet_var set = EpProject::ProjectSet::_narrow(object.in());
            qvl_failure::nonNil(set.in(), "The EpProject::ProjectSet came back nil. ", nullptr,
                                qvl_failure::Kind::User);
            return qvl_ProjectSet(qvl_RemoteAccess::stubOf(set.in()), true);
        });
}

qvl_EventChannel qvl_ProjectSet::getEventChannel() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_ProjectSet, getEventChannel, "Could not return this ProjectSet's Event Channel. "), [&] {
            // _eventChannel is passed to qvl_channels::cached together with a lambda that asks the
            // server for the data store's event channel, and with the text to use for a null
            // channel.
            return qvl_channels::cached(*this, _eventChannel,
                                        "The CosNotifyChannelAdmin::EventChannel came back null. ",
                                        [&] { return remote()->dataStoreEventChannel(); });
        });
}
