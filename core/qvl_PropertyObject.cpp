/*
 * Base for objects backed by a remote reference. Each constructor hands a stub or another object
 * to qvl_RemoteObject, and the duplicate flag decides whether this wrapper also takes its own
 * count through qvl_RemoteAccess. Assignment runs inside qvl_failure::run, so its failures carry
 * the site message. Equality and ordering compare wrapper addresses, not remote identity, so two
 * wrappers of one remote object are unequal.
 */
#include <qvl/qvl_PropertyObject.h>

#include "foundation/Failure.h"
#include "foundation/RemoteAccess.h"

#include <functional>

qvl_PropertyObject::qvl_PropertyObject() = default;

qvl_PropertyObject::qvl_PropertyObject(const qvl_RemoteStub &stub, bool duplicate)
    : qvl_RemoteObject(qvl_RemoteAccess::nonNull(stub, "Can't instantiate an qvl_PropertyObject with a NULL pointer"),
                       qvl_RemoteAccess::internal())
{
    // Without the flag the stub's reference is adopted as it is. With it, the reference is
    // duplicated for this wrapper.
    if (duplicate)
        qvl_RemoteAccess::duplicate(*this);
}

qvl_PropertyObject::qvl_PropertyObject(const qvl_PropertyObject &other, bool duplicate)
    : qvl_RemoteObject(other, qvl_RemoteAccess::internal())
{
    // A copy shares the other's reference and takes a count of its own only when asked.
    if (duplicate)
        qvl_RemoteAccess::takeCount(*this);
}

qvl_PropertyObject &qvl_PropertyObject::operator=(const qvl_PropertyObject &other)
{
    return qvl_failure::run(
        QVL_SITE(qvl_PropertyObject, operator=, "Could not copy the provided property object. "),
        [&]() -> qvl_PropertyObject & {
            if (&other != this) {
                qvl_RemoteObject::operator=(other);
                // Once the base has copied the reference, this object takes its own count.
                // Self-assignment skips both steps, so no second count is taken on one object.
                qvl_RemoteAccess::takeCount(*this);
            }
            return *this;
        });
}

qvl_PropertyObject::~qvl_PropertyObject() = default;

qvl_PropertyObject::qvl_PropertyObject(const qvl_RemoteStub &stub, const qvl_Internal &internal)
    : qvl_RemoteObject(stub, internal)
{
}

qvl_PropertyObject::qvl_PropertyObject(const qvl_RemoteObject &other, const qvl_Internal &internal)
    : qvl_RemoteObject(other, internal)
{
}

bool qvl_PropertyObject::operator==(const qvl_PropertyObject &other) const
{
    return this == &other;
}

bool qvl_PropertyObject::operator<(const qvl_PropertyObject &other) const
{
    // std::less gives a total order even over unrelated objects' addresses, so wrappers can key
    // ordered containers.
    return std::less<const qvl_PropertyObject *>()(this, &other);
}
