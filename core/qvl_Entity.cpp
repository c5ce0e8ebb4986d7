/*
 * Base wrapper for a remote EpEntity::Entity. Construction checks the stub through checkedStub, so
 * a wrapper never holds a null object. Equality and ordering compare the UUID text that getId
 * fetches remotely. getSession narrows the remote owner and returns an empty qvl_Session when the
 * owner is not a session.
 */
#include <qvl/qvl_Entity.h>

#include "core/EntityClass.h"
#include "core/IdlText.h"

#include <qvl/qvl_Project.h>
#include <qvl/qvl_Session.h>

#include <EpSession.hh>

template class qvl_Array<qvl_Entity>;
template class qvl_Array<qvl_Entity::qvl_KeyException>;

qvl_Debug qvl_Entity::debug("qvl_Entity", true);

const qvl_RemoteStub &qvl_entity::checkedStub(const qvl_RemoteStub &stub)
{
    static const char *const text = "Trying to instantiate an Entity object using a NULL pointer";
    // The message goes to the debug channel before the exception is raised, so the failure is
    // logged even if a caller discards it.
    if (stub.object() == nullptr) {
        qvl_Entity::debug.print(text);
        throw qvl_SystemException(text);
    }
    return stub;
}

QVL_DEFINE_REMOTE_CLASS_CHECKED(qvl_Entity, qvl_RemoteObject, EpEntity::Entity, qvl_entity::checkedStub)

qvl_cppUtil::String qvl_Entity::getRepositoryId()
{
    // The repository ID is read from the IDL type code rather than from any instance.
    return EpEntity::_tc_Entity->id();
}

qvl_cppUtil::String qvl_Entity::getEntityType()
{
    return "EpEntity_Entity";
}

bool qvl_Entity::operator==(const qvl_Entity &other) const
{
    // Each comparison makes two remote id() calls, one on each entity.
    const qvl_cppUtil::String theirs = other.getId();
    return getId() == theirs;
}

bool qvl_Entity::operator<(const qvl_Entity &other) const
{
    const qvl_cppUtil::String theirs = other.getId();
    return getId() < theirs;
}

qvl_cppUtil::String qvl_Entity::getId() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Entity, getId, "Could not return the entity's UUID identification. "), [&] {
            DosTypes::UUID_var id = remote()->id();
            // The remote UUID is turned into text, so entities compare by string.
            return qvl_idl::uuidText(id.in());
        });
}

qvl_Session qvl_Entity::getSession() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Entity, getSession, "Couldn't return the session object this entity belongs to. "), [&] {
            EpBase::BaseObject_var owner = remote()->owner();
            EpSession::Session_var session = EpSession::Session::_narrow(owner.in());
            // An owner that is nil or not a session gives a default qvl_Session instead of an
            // exception.
            if (CORBA::is_nil(session.in()))
                return qvl_Session();
            return qvl_Session(qvl_RemoteAccess::stubOf(session.in()), true);
        });
}

qvl_Project qvl_Entity::getProject() const
{
    return qvl_Project();
}
