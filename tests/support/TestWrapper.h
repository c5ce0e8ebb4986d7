// Model wrappers for the tests of the remote-object base, written the way
// the library's wrapper classes are: three levels over the IDL hierarchy
// EpiProject::Project -> EpEntity::Entity -> EpBase::BaseObject.
#ifndef QVL_TESTS_SUPPORT_TESTWRAPPER_H
#define QVL_TESTS_SUPPORT_TESTWRAPPER_H

#include <qvl/qvl_Exception.h>
#include <qvl/qvl_RemoteObject.h>

#include <array>

/// Over EpBase::BaseObject.
class qvl_TestWrapper : public qvl_RemoteObject {
    QVL_REMOTE_CLASS(qvl_TestWrapper)
public:
    /// The object's identifier.
    std::array<unsigned char, 16> getId() const;

    // What the tests look at of the base's internals.
    qvl_RemoteStub stub() const { return getRemoteStub(); }
    void *takeCount() const { return duplicate(); }
    void giveBack() { release(); }
    /// The reference as EpBase::BaseObject (an EpBase::BaseObject_ptr).
    void *typedReference() const;
};

/// Over EpEntity::Entity.
class qvl_TestEntity : public qvl_TestWrapper {
    QVL_REMOTE_CLASS(qvl_TestEntity)
public:
    qvl_cppUtil::String getKeyString() const;
    qvl_cppUtil::String getStoreName() const;
    bool isReadOnly() const;
};

/// Over EpiProject::Project.
class qvl_TestProject : public qvl_TestEntity {
    QVL_REMOTE_CLASS(qvl_TestProject)
public:
    qvl_cppUtil::String getName() const;
    qvl_cppUtil::String getDescription() const;
    void setDescription(const qvl_cppUtil::String &text);

    /// `other` narrowed to a project: nil when it is nil or no project.
    static qvl_TestProject narrow(const qvl_TestWrapper &other);
};

namespace qvl_test {
using TestWrapper = qvl_TestWrapper;
}

#endif
