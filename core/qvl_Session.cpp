/*
 * Wraps a remote EpSession::Session. Each accessor makes its request inside qvl_failure::run, so
 * any failure carries the site message. Sessions compare by their UUID text, which is fetched
 * remotely for both sides on every comparison. getProjectSet wraps the session's project set and
 * gives the wrapper its own duplicated reference.
 */
#include <qvl/qvl_Session.h>

#include "core/IdlText.h"
#include "foundation/Failure.h"
#include "foundation/RemoteAccess.h"

#include <qvl/qvl_ProjectSet.h>

#include <EpSession.hh>

QVL_DEFINE_REMOTE_CLASS(qvl_Session, qvl_PropertyObject, EpSession::Session,
                        "Can't instantiate an qvl_PropertyObject with a NULL pointer")

bool qvl_Session::operator==(const qvl_Session &other) const
{
    return qvl_failure::run(QVL_SITE(qvl_Session, operator==, "Could not compare myself with given Session."), [&] {
        // The other side's id is fetched first, so each comparison costs two remote requests.
        const qvl_cppUtil::String theirs = other.getId();
        return getId() == theirs;
    });
}

bool qvl_Session::operator<(const qvl_Session &other) const
{
    return qvl_failure::run(QVL_SITE(qvl_Session, operator<, "Could not compare myself with given Session."), [&] {
        const qvl_cppUtil::String theirs = other.getId();
        return getId() < theirs;
    });
}

qvl_cppUtil::String qvl_Session::getName() const
{
    return qvl_failure::run(QVL_SITE(qvl_Session, getName, "Could not return the name of this Session. "),
                            [&] { return qvl_idl::fromIdl(remote()->name()); });
}

qvl_cppUtil::String qvl_Session::getId() const
{
    return qvl_failure::run(QVL_SITE(qvl_Session, getId, "Could not return this Session's identification (UUID). "),
                            [&] {
                                // The _var holder releases the returned UUID at scope exit, so
                                // only its text form outlives the lambda.
                                DosTypes::UUID_var id = remote()->id();
                                return qvl_idl::uuidText(id.in());
                            });
}

qvl_ProjectSet qvl_Session::getProjectSet() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Session, getProjectSet, "Could not return this Session's associated ProjectSet."), [&] {
            EpProject::ProjectSet_var set = remote()->projects();
            // A nil remote set yields a default-constructed qvl_ProjectSet, never a wrapper built
            // from a null stub.
            if (CORBA::is_nil(set.in()))
                return qvl_ProjectSet();
            // true duplicates the reference, so the wrapper still holds it after set's _var
            // releases the one returned.
            return qvl_ProjectSet(qvl_RemoteAccess::stubOf(set.in()), true);
        });
}
