/*
 * Defines three test wrappers, each level bound by QVL_DEFINE_REMOTE_CLASS to its parent wrapper,
 * its IDL interface and the text used when it is built from a null pointer. Each method runs one
 * remote call inside qvl_failure::run, under a QVL_SITE naming the class, the method and the
 * message that opens its failure. The project's methods also pass QVL_STORE_FAILURE, and
 * setDescription also passes EpEntity::ValidationException through QVL_AS_USER.
 */
#include "TestWrapper.h"

#include "foundation/Failure.h"
#include "foundation/RemoteAccess.h"

#include <EpiProject.hh>

QVL_DEFINE_REMOTE_CLASS(qvl_TestWrapper, qvl_RemoteObject, EpBase::BaseObject,
                        "Trying to instantiate an qvl_TestWrapper using a NULL pointer.")

std::array<unsigned char, 16> qvl_TestWrapper::getId() const
{
    return qvl_failure::run(QVL_SITE(qvl_TestWrapper, getId, "Couldn't return the id of this object. "), [&] {
        DosTypes::UUID_var id = remote()->id();
        // Zero-filled first, then the loop copies elements 0 to 15 of the returned id, one byte
        // each.
        std::array<unsigned char, 16> bytes{};
        for (CORBA::ULong i = 0; i < bytes.size(); ++i)
            bytes[i] = id[i];
        return bytes;
    });
}

void *qvl_TestWrapper::typedReference() const
{
    return remote().in();
}

QVL_DEFINE_REMOTE_CLASS(qvl_TestEntity, qvl_TestWrapper, EpEntity::Entity,
                        "Trying to instantiate an qvl_TestEntity using a NULL pointer.")

qvl_cppUtil::String qvl_TestEntity::getKeyString() const
{
    // The CORBA::String_var takes the returned string and frees it once qvl_cppUtil::String has
    // copied its text.
    return qvl_failure::run(QVL_SITE(qvl_TestEntity, getKeyString, "Couldn't return the key of this entity. "),
                            [&] { return qvl_cppUtil::String(CORBA::String_var(remote()->keyString()).in()); });
}

qvl_cppUtil::String qvl_TestEntity::getStoreName() const
{
    return qvl_failure::run(QVL_SITE(qvl_TestEntity, getStoreName, "Couldn't return the store name. "),
                            [&] { return qvl_cppUtil::String(CORBA::String_var(remote()->storeName()).in()); });
}

bool qvl_TestEntity::isReadOnly() const
{
    // Comparing with 0 turns the CORBA::Boolean into a bool.
    return qvl_failure::run(QVL_SITE(qvl_TestEntity, isReadOnly, "Couldn't tell whether this entity is read-only. "),
                            [&] { return remote()->isReadOnly() != 0; });
}

// A new wrapper class: its declaration line, then one site, one remote call
// and its rules per method.
QVL_DEFINE_REMOTE_CLASS(qvl_TestProject, qvl_TestEntity, EpiProject::Project,
                        "Trying to instantiate an qvl_TestProject using a NULL pointer.")

qvl_cppUtil::String qvl_TestProject::getName() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_TestProject, getName, "Couldn't return the project's name. "),
        [&] { return qvl_cppUtil::String(CORBA::String_var(remote()->getName()).in()); }, QVL_STORE_FAILURE);
}

qvl_cppUtil::String qvl_TestProject::getDescription() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_TestProject, getDescription, "Couldn't return the project's description. "),
        [&] { return qvl_cppUtil::String(CORBA::String_var(remote()->getDescription()).in()); }, QVL_STORE_FAILURE);
}

void qvl_TestProject::setDescription(const qvl_cppUtil::String &text)
{
    // Besides store failures, a validation refusal from the server is passed through QVL_AS_USER
    // rather than handled as a plain remote failure.
    qvl_failure::run(
        QVL_SITE(qvl_TestProject, setDescription, "Couldn't set the project's description. "),
        [&] { remote()->setDescription(text.value()); }, QVL_STORE_FAILURE, QVL_AS_USER(EpEntity::ValidationException));
}

qvl_TestProject qvl_TestProject::narrow(const qvl_TestWrapper &other)
{
    return qvl_failure::run(QVL_SITE(qvl_TestProject, narrow, "Couldn't narrow to a project. "), [&] {
        qvl_TestProject project;
        // The project stays as constructed above unless takeNarrowed sets it from other's
        // reference narrowed to EpiProject::Project.
        qvl_RemoteAccess::takeNarrowed<EpiProject::Project>(project, other);
        return project;
    });
}
