// A remote wrapper over EpBase::BaseObject, written the way the library's
// wrappers are, for the tests of the remote-object base.
#ifndef QVL_TESTS_TESTWRAPPER_H
#define QVL_TESTS_TESTWRAPPER_H

#include <qvl/qvl_Exception.h>
#include <qvl/qvl_RemoteObject.h>

#include "foundation/RemoteAccess.h"

#include "foundation/Failure.h"

#include <EpBase.hh>

#include <array>

namespace qvl_test {

class TestWrapper : public qvl_RemoteObject {
public:
    TestWrapper() = default;
    // Builds the wrapper on a stub and refuses one whose object pointer is null. With duplicate
    // set, it also calls qvl_RemoteAccess::duplicate on the new wrapper.
    TestWrapper(const qvl_RemoteStub &stub, bool duplicate) : qvl_RemoteObject(stub)
    {
        if (stub.object() == nullptr)
            throw qvl_SystemException("Trying to instantiate an qvl_TestWrapper using a NULL pointer.");
        if (duplicate)
            qvl_RemoteAccess::duplicate(*this);
    }
    // After the base copy, takeNarrowed is given the other wrapper, so this one holds its
    // reference as an EpBase::BaseObject.
    TestWrapper(const TestWrapper &other) : qvl_RemoteObject(other)
    {
        qvl_RemoteAccess::takeNarrowed<EpBase::BaseObject>(*this, other);
    }
    TestWrapper &operator=(const TestWrapper &other)
    {
        // Self-assignment is skipped, so the wrapper never takes a reference from itself.
        if (&other != this) {
            qvl_RemoteObject::operator=(other);
            qvl_RemoteAccess::takeNarrowed<EpBase::BaseObject>(*this, other);
        }
        return *this;
    }
    ~TestWrapper() override = default;

    /// The object's identifier, read the way a wrapper method reads one.
    std::array<unsigned char, 16> getId() const
    {
        // The body runs inside qvl_failure::run, which gets the two message pieces used for a
        // failure.
        return qvl_failure::run({"Couldn't return the id of this object. ", "qvl_TestWrapper::getId method. "}, [&] {
            DosTypes::UUID_var id = reference()->id();
            std::array<unsigned char, 16> bytes{};
            // Copies the 16 bytes of the identifier one by one from the UUID_var into a plain
            // array returned by value.
            for (CORBA::ULong i = 0; i < bytes.size(); ++i)
                bytes[i] = id[i];
            return bytes;
        });
    }

    EpBase::BaseObject_ptr reference() const { return qvl_RemoteAccess::reference<EpBase::BaseObject>(*this); }
    qvl_RemoteStub stub() const { return getRemoteStub(); }
    // These expose the base's duplicate and release, so the tests can move the object's count by
    // hand.
    void *takeCount() const { return duplicate(); }
    void giveBack() { release(); }

protected:
    void *getBaseObject() const override { return qvl_RemoteAccess::baseObject<EpBase::BaseObject>(*this); }
    qvl_cppUtil::String getClassName() const override { return "qvl_TestWrapper"; }
};

} // namespace qvl_test

#endif
