/*
 * Holds the raw remote object behind a qvl_RemoteObject as an untyped pointer, null for a nil
 * wrapper, and hands out the connection's ORB and object adapter as untyped pointers.
 */
#include <qvl/qvl_CORBAObject.h>
#include <qvl/qvl_Connection.h>
#include <qvl/qvl_RemoteObject.h>

#include "foundation/RemoteAccess.h"

qvl_CORBAObject::qvl_CORBAObject() : _object(nullptr) {}

qvl_CORBAObject::qvl_CORBAObject(const qvl_RemoteObject &wrapper)
    : _object(wrapper.isNil() ? nullptr : qvl_RemoteAccess::anyBaseObject(wrapper))
{
}

qvl_CORBAObject &qvl_CORBAObject::operator=(const qvl_RemoteObject &wrapper)
{
    _object = wrapper.isNil() ? nullptr : qvl_RemoteAccess::anyBaseObject(wrapper);
    return *this;
}

qvl_CORBAObject &qvl_CORBAObject::operator=(const qvl_CORBAObject &other)
{
    // Only the pointer is copied; both objects then point at the same remote object.
    _object = other._object;
    return *this;
}

void *qvl_CORBAObject::getCORBAObject() const
{
    return _object;
}

void *qvl_CORBAObject::getOrb() const
{
    return qvl_Connection::getOrb();
}

void *qvl_CORBAObject::getPoa() const
{
    return qvl_Connection::getOa();
}
