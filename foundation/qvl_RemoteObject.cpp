/*
 * Wraps an omniORB object reference held as an untyped pointer, in two fields. `_remote` is the
 * reference the wrapper stands for. `_base` is set only once the wrapper holds a reference count
 * of its own, taken by assignment or by duplicate(). Building from a stub or another wrapper
 * shares the pointer without taking a count, so destroying such a wrapper gives nothing back.
 * release() returns the count through CORBA::release and clears both fields; makeNil() clears them
 * without returning it.
 */
#include <qvl/qvl_RemoteObject.h>

#include <qvl/qvl_Exception.h>

#include "foundation/Failure.h"
#include "foundation/Orb.h"

#include <omniORB4/CORBA.h>

#include <functional>
#include <iostream>

bool qvl_RemoteStub::operator<(const qvl_RemoteStub &other) const
{
    // std::less gives a total order over pointers, even unrelated ones where the built-in < is
    // unspecified, so stubs can key ordered containers.
    return std::less<void *>()(_object, other._object);
}

qvl_RemoteObject::qvl_RemoteObject() : _remote(nullptr), _base(nullptr) {}

qvl_RemoteObject::qvl_RemoteObject(const qvl_RemoteStub &stub) : _remote(stub.object()), _base(nullptr) {}

qvl_RemoteObject::qvl_RemoteObject(const qvl_RemoteObject &other) : _remote(other._remote), _base(nullptr) {}

qvl_RemoteObject::qvl_RemoteObject(const qvl_RemoteStub &stub, const qvl_Internal &)
    : _remote(stub.object()), _base(nullptr)
{
}

qvl_RemoteObject::qvl_RemoteObject(const qvl_RemoteObject &other, const qvl_Internal &)
    : _remote(other._remote), _base(nullptr)
{
}

qvl_RemoteObject::~qvl_RemoteObject()
{
    // The qualified call runs this class's own release, not any override; it gives nothing back
    // unless `_base` is set.
    if (_remote != nullptr)
        qvl_RemoteObject::release();
}

qvl_RemoteObject &qvl_RemoteObject::operator=(const qvl_RemoteObject &other)
{
    if (&other != this) {
        // The new count first: `other` may be a view of this wrapper's own
        // reference, which giving back this wrapper's count would free.
        void *taken = other._remote;
        if (taken != nullptr)
            CORBA::Object::_duplicate(static_cast<CORBA::Object_ptr>(taken));
        release();
        _remote = taken;
        // Setting `_base` marks the count duplicated above as this wrapper's, for release() and
        // the destructor to give back.
        _base = taken;
    }
    return *this;
}

bool qvl_RemoteObject::isNil() const
{
    return _remote == nullptr;
}

qvl_cppUtil::String qvl_RemoteObject::getIor() const
{
    return qvl_failure::run(
        {"Couldn't return a stringified representaion of this remote object. ", "qvl_RemoteObject::getIor method. "},
        [&] {
            CORBA::ORB_ptr orb = qvl_util::connectionOrb();
            CORBA::String_var ior = orb->object_to_string(static_cast<CORBA::Object_ptr>(getBaseObject()));
            return qvl_cppUtil::String(ior.in());
        });
}

bool qvl_RemoteObject::operator==(const qvl_RemoteObject &) const
{
    return true;
}

bool qvl_RemoteObject::operator<(const qvl_RemoteObject &) const
{
    return true;
}

void *qvl_RemoteObject::getRemoteObject(const qvl_Internal &) const
{
    if (isNil())
        throw qvl_SystemException(getClassName() + " has not been initialized in qvl_RemoteObject::getRemoteObject.");
    return _remote;
}

void *qvl_RemoteObject::duplicate() const
{
    return qvl_failure::run(
        {"Couldn't duplicate this remote object's wrapped CORBA reference. ", "qvl_RemoteObject::duplicate method. "},
        [&] {
            if (isNil()) {
                const qvl_cppUtil::String text = getClassName() + " has not been initialized, can not duplicated.";
                std::cerr << text << std::endl;
                throw qvl_SystemException(text);
            }
            CORBA::Object_ptr object = static_cast<CORBA::Object_ptr>(getBaseObject());
            if (!CORBA::is_nil(object))
                CORBA::Object::_duplicate(object);
            // Only the first duplicated pointer is recorded here, while each call adds one more
            // count to the reference.
            if (_base == nullptr)
                _base = object;
            return _base;
        });
}

void qvl_RemoteObject::release()
{
    if (_base == nullptr)
        return;
    try {
        CORBA::release(static_cast<CORBA::Object_ptr>(_base));
    } catch (...) {
        // The count is given back or lost with the ORB; either way this
        // wrapper no longer owns it.
    }
    // Both fields are cleared, so the wrapper then reads as nil and a second release() returns at
    // once.
    _remote = nullptr;
    _base = nullptr;
}

qvl_RemoteStub qvl_RemoteObject::getRemoteStub() const
{
    if (isNil())
        throw qvl_SystemException(getClassName() + " has not been initialized in qvl_RemoteObject::getRemoteStub.");
    return qvl_RemoteStub(_remote);
}

void qvl_RemoteObject::makeNil()
{
    _remote = nullptr;
    _base = nullptr;
}
