/*
 * Wraps a remote EpSession::Session reference as qvl_Session. Each member reaches the remote
 * object through remote() inside qvl_failure::run, together with a site text for its failures and,
 * where given, how particular remote exceptions are raised. The preferred systems fall back from
 * the session's own setting to its project set and then to the process-wide default, and the
 * preferred units are resolved from the session's preferences with a fallback drawn from the
 * project set or the defaults. Static members reach the user's sessions through the session
 * manager, the user profile or a stringified reference. Identity and ordering compare UUID text,
 * which costs one remote call per side.
 */
#include <qvl/qvl_Session.h>

#include "core/objects/ChannelCache.h"
#include "core/units/UnitPreferences.h"
#include "core/wire/IdlText.h"
#include "core/wire/InfoValues.h"
#include "foundation/Failure.h"
#include "foundation/Orb.h"
#include "foundation/RemoteAccess.h"
#include "util/SessionManager.h"
#include "util/UserProfile.h"

#include <qvl/qvl_EntityQuery.h>
#include <qvl/qvl_Project.h>
#include <qvl/qvl_ProjectSet.h>
#include <qvl/qvl_UnitMeasure.h>
#include <qvl/qvl_User.h>

#include <EpSession.hh>
#include <EpiTypes.hh>

// Explicit instantiation, so qvl_Array's code for session elements is emitted here.
template class qvl_Array<qvl_Session>;

// Binds qvl_Session to the remote type EpSession::Session, with qvl_PropertyObject as its base.
// The text is the failure used for a null pointer.
QVL_DEFINE_REMOTE_CLASS(qvl_Session, qvl_PropertyObject, EpSession::Session,
                        "Can't instantiate an qvl_PropertyObject with a NULL pointer")

// ---- Comparison and identity ----

bool qvl_Session::operator==(const qvl_Session &other) const
{
    return qvl_failure::run(QVL_SITE(qvl_Session, operator==, "Could not compare myself with given Session."), [&] {
        // The other session's id is fetched first and then this one's. Each fetch is a remote
        // call.
        const qvl_cppUtil::String theirs = other.getId();
        return getId() == theirs;
    });
}

bool qvl_Session::operator<(const qvl_Session &other) const
{
    return qvl_failure::run(QVL_SITE(qvl_Session, operator<, "Could not compare myself with given Session."), [&] {
        const qvl_cppUtil::String theirs = other.getId();
        // Orders sessions by UUID text, so sorted containers of sessions follow that order.
        return getId() < theirs;
    });
}

qvl_cppUtil::String qvl_Session::getId() const
{
    return qvl_failure::run(QVL_SITE(qvl_Session, getId, "Could not return this Session's identification (UUID). "),
                            [&] {
                                // The _var frees the returned UUID once it has been turned into
                                // text.
                                DosTypes::UUID_var id = remote()->id();
                                return qvl_idl::uuidText(id.in());
                            });
}

// ---- Readers ----

qvl_cppUtil::String qvl_Session::getName() const
{
    return qvl_failure::run(QVL_SITE(qvl_Session, getName, "Could not return the name of this Session. "),
                            [&] { return qvl_idl::fromIdl(remote()->name()); });
}

qvl_cppUtil::String qvl_Session::getDescription() const
{
    return qvl_failure::run(QVL_SITE(qvl_Session, getDescription, "Could not return the description of this Session. "),
                            [&] { return qvl_idl::fromIdl(remote()->description()); });
}

qvl_Date qvl_Session::getCreatedDate() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Session, getCreatedDate, "Could not return the date when this Session was created. "), [&] {
            // The _var owns the returned date and frees it after the conversion.
            EpTypes::Date_var date = remote()->creationDate();
            return qvl_info::toDate(date.in());
        });
}

qvl_Date qvl_Session::getModifiedDate() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Session, getModifiedDate, "Could not return the date when this Session was last modified. "), [&] {
            EpTypes::Date_var date = remote()->lastModifiedDate();
            return qvl_info::toDate(date.in());
        });
}

qvl_ProjectSet qvl_Session::getProjectSet() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Session, getProjectSet, "Could not return this Session's associated ProjectSet."), [&] {
            EpProject::ProjectSet_var set = remote()->projects();
            // A nil project set gives a nil qvl_ProjectSet rather than a failure. getOwner, by
            // contrast, throws on nil.
            if (CORBA::is_nil(set.in()))
                return qvl_ProjectSet();
            return qvl_ProjectSet(qvl_RemoteAccess::stubOf(set.in()), true);
        });
}

qvl_User qvl_Session::getOwner() const
{
    return qvl_failure::run(QVL_SITE(qvl_Session, getOwner, "Could not return this Session's owner obejct. "), [&] {
        EpUser::UserProfile_var user = remote()->user();
        qvl_failure::nonNil(user.in(), "The EpUser::UserProfile came back nil");
        return qvl_User(qvl_RemoteAccess::stubOf(user.in()), true);
    });
}

qvl_CoordSystem qvl_Session::getPreferredDepthSystem() const
{
    return qvl_failure::run(QVL_SITE(qvl_Session, getPreferredDepthSystem,
                                     "Could not return the preferred depth coordinate system set on this Session. "),
                            [&] {
                                // First the session's own system. Failing that, the project set's
                                // preferred system if the session has a project set. Otherwise
                                // qvl_CoordSystem's default.
                                EpCoordinateService::System_var own = remote()->depthCoordinateSystem();
                                if (!CORBA::is_nil(own.in()))
                                    return wrapOrNil<qvl_CoordSystem>(own.in());
                                const qvl_ProjectSet set = getProjectSet();
                                if (!set.isNil())
                                    return set.getPreferredDepthSystem();
                                // Reached only when the session has neither a system of its own
                                // nor a project set.
                                return qvl_CoordSystem::getPreferredDepthSystem();
                            });
}

qvl_CoordSystem qvl_Session::getPreferredTimeSystem() const
{
    return qvl_failure::run(QVL_SITE(qvl_Session, getPreferredTimeSystem,
                                     "Could not return the preferred time coordinate system set on this Session. "),
                            [&] {
                                EpCoordinateService::System_var own = remote()->timeCoordinateSystem();
                                if (!CORBA::is_nil(own.in()))
                                    return wrapOrNil<qvl_CoordSystem>(own.in());
                                const qvl_ProjectSet set = getProjectSet();
                                if (!set.isNil())
                                    return set.getPreferredTimeSystem();
                                return qvl_CoordSystem::getPreferredTimeSystem();
                            });
}

qvl_UnitMeasureSet qvl_Session::getPreferredUnits() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Session, getPreferredUnits, "Could not return the Preferred Units set on this Session. "), [&] {
            EpUnitOfMeasureService::UnitPreferences_var own = remote()->preferredUnits();
            // Both fallbacks are asked every time, whatever the session holds.
            qvl_UnitMeasureSet fallback = qvl_UnitMeasureSet::getDefaultUnits();
            const qvl_ProjectSet set = getProjectSet();
            if (!set.isNil())
                fallback = set.getPreferredUnits();
            // Builds the result from the session's own preferences, with the fallback from the
            // project set, or the default units when there is none.
            return qvl_units::fromPreferences(own.in(), fallback);
        });
}

qvl_Array<qvl_Project> qvl_Session::getProjects() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Session, getProjects, "Couldn't return the Projects this object's ProjectSet contains. "), [&] {
            // Runs an entity query over this session for the project entity type and narrows the
            // entity results to projects.
            qvl_EntityQuery query(*this, qvl_Project::getEntityType());
            query.execute();
            return qvl_Project::narrow(query.getEntityResult(), true);
        });
}

qvl_Array<qvl_cppUtil::String>
qvl_Session::getPreferredInterpreters(const qvl_Array<qvl_ProjectIdentifier> &identifiers) const
{
    return qvl_failure::run(
        QVL_SITE_WITH(qvl_Session, getPreferredInterpreters, "Could not return a list of preferred interpreters.",
                      qvl_failure::corbaAsUnknown),
        [&] {
            // The result has one entry per identifier, in the same order. An identifier with no
            // match keeps a default String.
            qvl_Array<qvl_cppUtil::String> interpreters(identifiers.size());
            const CosPropertyService::Properties roles = qvl_util::Session::getInterpreter(remote().in());
            for (unsigned int k = 0; k < identifiers.size(); ++k) {
                const qvl_ProjectIdentifier &wanted = identifiers[k];
                bool found = false;
                // Each role is named after a data-store installation and holds a CosNaming::Name.
                // The entry's id is a project name and its kind is the interpreter. The search
                // stops at the first matching project, but a role whose projects do not match
                // moves it on to later roles.
                for (CORBA::ULong i = 0; i < roles.length() && !found; ++i) {
                    if (!(wanted.dataStoreInstallationName == roles[i].property_name.in()))
                        continue;
                    const CosNaming::Name *projects = nullptr;
                    // Extracting into a pointer to const leaves the Any owning the Name. A value
                    // of another type throws a qvl_SystemException.
                    if (!(roles[i].property_value >>= projects))
                        throw qvl_SystemException("Unable to extract CosNaming::Name from CORBA::Any ",
                                                  "The property value is not of type CosNaming::Name");
                    for (CORBA::ULong j = 0; j < projects->length(); ++j) {
                        if (wanted.projectName == (*projects)[j].id.in()) {
                            interpreters.set(k, qvl_cppUtil::String((*projects)[j].kind.in()));
                            found = true;
                            break;
                        }
                    }
                }
            }
            return interpreters;
        },
        QVL_RAISE(EpTypes::FailedOperationException, User, qvl_failure::reasonText,
                  qvl_failure::text("Failed to retrieve interpreter property from session")));
}

qvl_Array<qvl_cppUtil::String> qvl_Session::getSourcePriority(const qvl_ProjectIdentifier &identifier) const
{
    return qvl_failure::run(
        QVL_SITE_WITH(qvl_Session, getSourcePriority, "Could not return the source priority.",
                      qvl_failure::corbaAsUnknown),
        [&] {
            // The _var frees the sequence after takeTexts has taken its texts.
            DosTypes::StringSeq_var interpreters = qvl_util::Session::getSourcePriority(
                remote().in(), identifier.dataStoreInstallationName.value(), identifier.projectName.value());
            return qvl_info::takeTexts(interpreters.inout());
        },
        QVL_RAISE(EpTypes::FailedOperationException, User, qvl_failure::reasonText,
                  qvl_failure::text("Failed to retrieve source priority from session")));
}

// ---- Changes ----

void qvl_Session::setDescription(const qvl_cppUtil::String &description)
{
    qvl_failure::run(QVL_SITE(qvl_Session, setDescription, "Could not update the description of this Session. "),
                     [&] { remote()->description(description.value()); });
}

void qvl_Session::setProjectSet(const qvl_ProjectSet &projectSet)
{
    qvl_failure::run(
        QVL_SITE(qvl_Session, setProjectSet, "Could not associate the provided ProjectSet with this Session."),
        [&] {
            // A nil project set is refused before any remote call.
            if (projectSet.isNil())
                throw qvl_UserException("The provided qvl_ProjectSet is not initialized. ");
            // An EpSession::ProjectSetAlreadyExistException from this call is raised as a user
            // failure without a trace.
            remote()->setProjectSet(qvl_RemoteAccess::reference<EpProject::ProjectSet>(projectSet));
        },
        // The entry is the message, and nothing follows it.
        QVL_RAISE(EpSession::ProjectSetAlreadyExistException, User,
                  qvl_failure::caught("EpSession::ProjectSetAlreadyExistException", qvl_failure::NoDetail()),
                  qvl_failure::noTrace));
}

void qvl_Session::setPreferredUnits(const qvl_UnitMeasureSet &units)
{
    qvl_failure::run(
        QVL_SITE(qvl_Session, setPreferredUnits, "Could not update this Session's set of preferred units. "),
        [&] { remote()->preferredUnits(qvl_units::toPreferences(units)); });
}

void qvl_Session::setPreferredDepthSystem(const qvl_CoordSystem &system)
{
    qvl_failure::run(QVL_SITE(qvl_Session, setPreferredDepthSystem,
                              "Could not update this Session's preferred depth coordinate system. "),
                     [&] {
                         // The converted system is freed by its _var after the remote call.
                         EpCoordinateService::System_var sent = qvl_EnumConverter::makeEpCoordinateSystem(system);
                         remote()->depthCoordinateSystem(sent.in());
                     });
}

void qvl_Session::setPreferredTimeSystem(const qvl_CoordSystem &system)
{
    qvl_failure::run(QVL_SITE(qvl_Session, setPreferredTimeSystem,
                              "Could not update this Session's preferred time coordinate system. "),
                     [&] {
                         EpCoordinateService::System_var sent = qvl_EnumConverter::makeEpCoordinateSystem(system);
                         remote()->timeCoordinateSystem(sent.in());
                     });
}

void qvl_Session::remove()
{
    qvl_failure::run(
        QVL_SITE(qvl_Session, remove, "Could not remove this Session from Quorvel. "),
        [&] {
            // The local reference is released and made nil only after the remote remove succeeds.
            // CosLifeCycle::NotRemovable is raised as a system failure.
            remote()->remove();
            release();
            makeNil();
        },
        QVL_AS_SYSTEM_WITH(CosLifeCycle::NotRemovable, qvl_failure::NoDetail()));
}

// ---- The user's sessions ----

bool qvl_Session::sessionExist(const qvl_cppUtil::String &name)
{
    return qvl_failure::run(
        QVL_SITE(qvl_Session, sessionExist, "Could not determine if a Session exist, within Quorvel, for given name. "),
        [&] {
            // A missing session answers false instead of failing. Bad arguments are raised as a
            // user failure and a failed operation as a system failure.
            try {
                EpSession::Session_var session = qvl_util::getSession(name.value());
                return !CORBA::is_nil(session.in());
            } catch (const EpSession::SessionNotExistException &) {
                return false;
            }
        },
        QVL_AS_USER(EpTypes::BadArgumentsException), QVL_AS_SYSTEM(EpTypes::FailedOperationException));
}

qvl_Session qvl_Session::getSession(const qvl_cppUtil::String &name)
{
    return qvl_failure::run(
        QVL_SITE(qvl_Session, getSession, "Could not return a session object for given name. "),
        [&] {
            // Asks the profile for its manager every time: the cached manager
            // is not used on this road.
            EpUser::UserProfile_var profile = qvl_util::getUserProfile();
            // sessionMgr returns a plain object reference, so it is narrowed, and a nil result
            // fails.
            CORBA::Object_var attribute = profile->sessionMgr();
            EpSession::SessionManager_var manager = EpSession::SessionManager::_narrow(attribute.in());
            qvl_failure::nonNil(manager.in(), "The EpSession::SessionManager came back nil...");
            EpSession::Session_var session = manager->getSession(name.value());
            qvl_failure::nonNil(session.in(), "The EpSession::Session came back null. ");
            return qvl_Session(qvl_RemoteAccess::stubOf(session.in()), true);
        },
        QVL_AS_USER_WITH(EpSession::SessionNotExistException, qvl_failure::NoDetail()),
        QVL_AS_USER(EpTypes::BadArgumentsException), QVL_AS_SYSTEM(EpTypes::FailedOperationException));
}

qvl_Session qvl_Session::createSession(const qvl_cppUtil::String &name, const qvl_cppUtil::String &description)
{
    return qvl_failure::run(
        QVL_SITE(qvl_Session, createSession, "Could not create a Session object, within Quorvel, for given name. "),
        [&] {
            EpSession::SessionManager_var manager = qvl_util::getSessionManager();
            // Created with no project set. setProjectSet attaches one later. The description is
            // set in a second remote call.
            EpSession::Session_var session = manager->createSession(name.value(), EpProject::ProjectSet::_nil());
            qvl_failure::nonNil(session.in(), "The EpSession::Session came back NULL");
            session->description(description.value());
            return qvl_Session(qvl_RemoteAccess::stubOf(session.in()), true);
        },
        QVL_AS_USER_WITH(EpSession::DuplicateNameException, qvl_failure::NoDetail()),
        QVL_AS_USER(EpTypes::BadArgumentsException), QVL_AS_SYSTEM(EpTypes::FailedOperationException));
}

qvl_Session qvl_Session::getFromString(const qvl_cppUtil::String &reference)
{
    // The failure location includes the reference text itself.
    const qvl_cppUtil::String location = qvl_cppUtil::String("qvl_Session::getFromString method for: ") + reference;
    return qvl_failure::run(
        qvl_failure::Site{"Couldn't create a Session object from given stringified Session. ", location.value()}, [&] {
            CORBA::Object_var object = qvl_util::connectionOrb()->string_to_object(reference.value());
            EpSession::Session_var session = EpSession::Session::_narrow(object.in());
            // A reference that does not narrow to a session counts as a user failure.
            qvl_failure::nonNil(session.in(), "Nil reference in getFromString. ", nullptr, qvl_failure::Kind::User);
            return qvl_Session(qvl_RemoteAccess::stubOf(session.in()), true);
        });
}

qvl_Array<qvl_SessionInfo> qvl_Session::getSessionInfo()
{
    return qvl_failure::run(
        QVL_SITE(qvl_Session, getSessionInfo, "Could not return a list of SessionInfo objects."),
        [&] {
            EpSession::SessionManager_var manager = qvl_util::getSessionManager();
            // The _var frees the sequence after toInfos has converted it.
            EpSession::SessionInfoSeq_var infos = manager->getSessionInfo();
            return qvl_info::toInfos(infos.in());
        },
        QVL_AS_SYSTEM_TEXT(
            EpTypes::FailedOperationException,
            ::qvl_failure::prefixed("Caught an EpTypes::FailedOperationExceptionn in the ", ::qvl_failure::Reason())));
}

qvl_EventChannel qvl_Session::getEventChannel() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Session, getEventChannel, "Could not return this Session's Event Channel. "), [&] {
            // Hands qvl_channels::cached the member that keeps the channel, the nil failure text
            // and the remote fetch to use.
            return qvl_channels::cached(*this, _eventChannel, "The CosNotifyChannelAdmin::EventChannel came back nil. ",
                                        [&] { return remote()->evtChannel(); });
        });
}

qvl_EventChannel qvl_Session::getCursorEventChannel() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Session, getCursorEventChannel, "Could not return this Session's Cursor Event Channel. "), [&] {
            // Same as getEventChannel, but for the cursor channel, kept in its own member.
            return qvl_channels::cached(*this, _cursorChannel,
                                        "The CosNotifyChannelAdmin::EventChannel came back nil. ",
                                        [&] { return remote()->cursorChannel(); });
        });
}
