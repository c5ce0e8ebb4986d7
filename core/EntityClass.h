// The one definition of what every entity wrapper has beyond the remote
// class: its refusal of a null stub, its repository ID and entity type, its
// narrowing and its construction from a stringified reference.
//
// A new entity wrapper is its declaration (QVL_ENTITY_CLASS in the public
// header) and, in its source file, one line:
//
//   QVL_DEFINE_ENTITY_CLASS(qvl_Project, qvl_Entity, EpiProject, Project,
//                           "Could not narrow the given entity object to a project object. ",
//                           "Couldn't create a project object from given stringified project. ")
//
// followed by its own members, each a site, a remote call and its rules.
#ifndef QVL_CORE_ENTITYCLASS_H
#define QVL_CORE_ENTITYCLASS_H

#include "foundation/Failure.h"
#include "foundation/Orb.h"
#include "foundation/RemoteAccess.h"

#include <qvl/qvl_Entity.h>

#include <EpEntity.hh>

namespace qvl_entity {

/// `stub` itself. A null one is printed on the "qvl_Entity" channel and
/// refused with qvl_SystemException "Trying to instantiate an Entity object
/// using a NULL pointer": every entity class shares its base's refusal.
const qvl_RemoteStub &checkedStub(const qvl_RemoteStub &stub);

/// `entity` as `Class` (over `Interface`): nil when the entity is of another
/// type, unless `mustNarrow`, which throws qvl_SystemException `nilText`.
/// Failures leave through `site`.
template <class Class, class Interface>
Class narrow(const qvl_Entity &entity, bool mustNarrow, const qvl_failure::Site &site, const char *nilText)
{
    return qvl_failure::run(site, [&] {
        EpEntity::Entity_var asEntity = EpEntity::Entity::_narrow(qvl_RemoteAccess::object(entity));
        qvl_failure::nonNil(asEntity.in(), "The EpEntity::Entity came back NULL. ");
        typename Interface::_var_type typed = Interface::_narrow(asEntity.in());
        if (CORBA::is_nil(typed.in())) {
            if (mustNarrow)
                throw qvl_SystemException(nilText);
            return Class();
        }
        return Class(qvl_RemoteAccess::stubOf(typed.in()), true);
    });
}

/// The entities of `entities` that are of `Class`, in their order; with
/// `mustNarrow` another type throws qvl_SystemException `otherTypeText`.
/// Failures leave through `site`.
template <class Class>
qvl_Array<Class> narrowAll(const qvl_Array<qvl_Entity> &entities, bool mustNarrow, const qvl_failure::Site &site,
                           const char *otherTypeText)
{
    return qvl_failure::run(site, [&] {
        qvl_Array<Class> result(entities.size());
        unsigned int kept = 0;
        for (unsigned int i = 0; i < entities.size(); ++i) {
            Class narrowed = Class::narrow(entities[i], false);
            if (!narrowed.isNil())
                result.set(kept++, narrowed);
            else if (mustNarrow)
                throw qvl_SystemException(otherTypeText);
        }
        if (kept < result.size())
            result.setSize(kept);
        return result;
    });
}

/// The `Class` object of a stringified reference. A reference of another
/// type throws qvl_UserException "Nil reference in getFromString. ".
/// Failures leave with `failure` and the location `locationPrefix` + `text`.
template <class Class, class Interface>
Class fromString(const qvl_cppUtil::String &text, const char *failure, const char *locationPrefix)
{
    const qvl_cppUtil::String location = qvl_cppUtil::String(locationPrefix) + text;
    return qvl_failure::run(qvl_failure::Site{failure, location.value()}, [&] {
        CORBA::Object_var object = qvl_util::connectionOrb()->string_to_object(text.value());
        typename Interface::_var_type typed = Interface::_narrow(object.in());
        qvl_failure::nonNil(typed.in(), "Nil reference in getFromString. ", nullptr, qvl_failure::Kind::User);
        return Class(qvl_RemoteAccess::stubOf(typed.in()), true);
    });
}

} // namespace qvl_entity

/// Defines what QVL_ENTITY_CLASS declares: the remote class over
/// `Module::Interface` with `Base` as its base, and the entity statics.
/// `narrowText` and `fromStringText` are the failure texts of `narrow` and
/// `getFromString`.
#define QVL_DEFINE_ENTITY_CLASS(Class, Base, Module, Interface, narrowText, fromStringText)                            \
    QVL_DEFINE_REMOTE_CLASS_CHECKED(Class, Base, Module::Interface, ::qvl_entity::checkedStub)                         \
    qvl_cppUtil::String Class::getRepositoryId()                                                                       \
    {                                                                                                                  \
        return Module::_tc_##Interface->id();                                                                          \
    }                                                                                                                  \
    qvl_cppUtil::String Class::getEntityType()                                                                         \
    {                                                                                                                  \
        return #Module "_" #Interface;                                                                                 \
    }                                                                                                                  \
    Class Class::narrow(const qvl_Entity &entity, bool mustNarrow)                                                     \
    {                                                                                                                  \
        return ::qvl_entity::narrow<Class, Module::Interface>(entity, mustNarrow, QVL_SITE(Class, narrow, narrowText), \
                                                              "The " #Module "::" #Interface                           \
                                                              "::_narrow came back NULL. ");                           \
    }                                                                                                                  \
    Class Class::getFromString(const qvl_cppUtil::String &reference)                                                   \
    {                                                                                                                  \
        return ::qvl_entity::fromString<Class, Module::Interface>(reference, fromStringText,                           \
                                                                  #Class "::getFromString method for: ");              \
    }

#endif
