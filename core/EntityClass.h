// The one definition of what every entity wrapper has beyond the remote
// class: its refusal of a null stub, its repository ID and entity type, its
// narrowing (of one entity and of an array), its construction from a
// stringified reference, and the state its copies carry.
//
// A new entity wrapper is its declaration (QVL_ENTITY_CLASS in the public
// header) and, in its source file, its texts, stated once as data, and one
// line:
//
//   constexpr auto kWellTexts = qvl_entity::Texts()
//       .narrowing("Could not narrow the given entity object to a well object. ",
//                  "The EpiWell::Well came back NULL. ")
//       .narrowingAll("Could not narrow the given list of entity objects to a list of well objects. ",
//                     "The given entity array contains other types of entities than wells. ")
//       .fromString("Couldn't create a well object from given stringified well. ",
//                   "The EpiWell::Well came back nil. ");
//   QVL_DEFINE_ENTITY_CLASS(qvl_Well, qvl_Entity, EpiWell, Well, kWellTexts)
//
// followed by its own members, each a site, a remote call and its rules
// (foundation/Failure.h); listings and creations use the frames of
// core/EntityFrames.h. A class that adds state names, with
// QVL_DEFINE_ENTITY_CLASS_WITH_STATE, what its copies and assignments do
// with it.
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

/// What `narrow` makes of a nil entity.
enum class NilEntity {
    /// It fails asking the entity for its reference (the wrapper's failure,
    /// chained under the narrowing's message).
    Fails,
    /// It is an entity of no type: a nil result, or the narrowing's failure
    /// when the caller insists.
    IsOfNoType,
};

/// The texts and ways of an entity class, as its family writes them (typos
/// included), stated once beside its definition. Every text must be given:
/// the definition refuses to compile otherwise.
struct Texts {
    /// narrow(entity): the message, and the inner failure when the entity
    /// is of another type and the caller insists.
    const char *narrowFailure = nullptr;
    const char *narrowNil = nullptr;
    /// The failure when the entity does not narrow to EpEntity::Entity, for
    /// a class that narrows through it first ("The EpEntity::Entity came back
    /// nil. "); nullptr: the entity is narrowed to the class's interface at
    /// once.
    const char *entityNil = nullptr;
    NilEntity nilEntity = NilEntity::Fails;
    /// narrow(entities): the message, and the inner failure when an entity
    /// is of another type and the caller insists.
    const char *narrowAllFailure = nullptr;
    const char *otherTypes = nullptr;
    /// getFromString: the message, the failure (and its kind) when the text
    /// names no object of the class, and whether the location names the text
    /// ("qvl_Project::getFromString method for: " + text) or not
    /// ("qvl_Well::getFromString method. ").
    const char *fromStringFailure = nullptr;
    const char *fromStringNil = nullptr;
    qvl_failure::Kind fromStringNilKind = qvl_failure::Kind::User;
    bool fromStringNamesText = false;

    constexpr Texts narrowing(const char *failure, const char *nil) const
    {
        return qvl_failure::changed(qvl_failure::changed(*this, &Texts::narrowFailure, failure), &Texts::narrowNil,
                                    nil);
    }
    constexpr Texts throughEntity(const char *nil) const { return qvl_failure::changed(*this, &Texts::entityNil, nil); }
    constexpr Texts nilEntityIsOfNoType() const
    {
        return qvl_failure::changed(*this, &Texts::nilEntity, NilEntity::IsOfNoType);
    }
    constexpr Texts narrowingAll(const char *failure, const char *others) const
    {
        return qvl_failure::changed(qvl_failure::changed(*this, &Texts::narrowAllFailure, failure), &Texts::otherTypes,
                                    others);
    }
    constexpr Texts fromString(const char *failure, const char *nil,
                               qvl_failure::Kind kind = qvl_failure::Kind::User) const
    {
        const Texts texts = qvl_failure::changed(qvl_failure::changed(*this, &Texts::fromStringFailure, failure),
                                                 &Texts::fromStringNil, nil);
        return qvl_failure::changed(texts, &Texts::fromStringNilKind, kind);
    }
    constexpr Texts fromStringNamingTheText() const
    {
        return qvl_failure::changed(*this, &Texts::fromStringNamesText, true);
    }

    /// Every text the definition needs is given.
    constexpr bool complete() const
    {
        return narrowFailure != nullptr && narrowNil != nullptr && narrowAllFailure != nullptr &&
               otherTypes != nullptr && fromStringFailure != nullptr && fromStringNil != nullptr;
    }
};

/// `entity` as `Class` (over `Interface`): nil when the entity is of another
/// type, unless `mustNarrow`, which throws qvl_SystemException with the
/// class's inner text. Failures leave through `site`.
template <class Class, class Interface>
Class narrow(const qvl_Entity &entity, bool mustNarrow, const qvl_failure::Site &site, const Texts &texts)
{
    return qvl_failure::run(site, [&] {
        const bool ofNoType = entity.isNil() && texts.nilEntity == NilEntity::IsOfNoType;
        CORBA::Object_ptr object = ofNoType ? CORBA::Object::_nil() : qvl_RemoteAccess::object(entity);
        typename Interface::_var_type typed;
        if (texts.entityNil != nullptr) {
            EpEntity::Entity_var asEntity = EpEntity::Entity::_narrow(object);
            qvl_failure::nonNil(asEntity.in(), texts.entityNil);
            typed = Interface::_narrow(asEntity.in());
        } else {
            typed = Interface::_narrow(object);
        }
        if (CORBA::is_nil(typed.in())) {
            if (mustNarrow)
                throw qvl_SystemException(texts.narrowNil);
            return Class();
        }
        return Class(qvl_RemoteAccess::stubOf(typed.in()), true);
    });
}

/// The entities of `entities` that are of `Class`, in their order, each
/// narrowed by Class::narrow(entity, false); with `mustNarrow` one of
/// another type throws qvl_SystemException `otherTypeText`. Failures leave
/// through `site`.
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
/// type throws the class's nil text (of its kind). Failures leave with the
/// class's message at `location` ("qvl_Well::getFromString method"),
/// followed by ". " or by " for: " and the text.
template <class Class, class Interface>
Class fromString(const qvl_cppUtil::String &text, const char *location, const Texts &texts)
{
    qvl_cppUtil::String where(location);
    if (texts.fromStringNamesText) {
        where += " for: ";
        where += text;
    } else {
        where += ". ";
    }
    return qvl_failure::run(qvl_failure::Site{texts.fromStringFailure, where.value()}, [&] {
        CORBA::Object_var object = qvl_util::connectionOrb()->string_to_object(text.value());
        typename Interface::_var_type typed = Interface::_narrow(object.in());
        qvl_failure::nonNil(typed.in(), texts.fromStringNil, nullptr, texts.fromStringNilKind);
        return Class(qvl_RemoteAccess::stubOf(typed.in()), true);
    });
}

/// The state step of a class that adds none.
struct NoState {
    template <class Class>
    void operator()(Class &, const Class &) const
    {
    }
};

} // namespace qvl_entity

/// Defines what QVL_ENTITY_CLASS declares: the remote class over
/// `Module::Interface` with `Base` as its base, and the entity statics, with
/// the failure texts of `texts` (a constant qvl_entity::Texts).
#define QVL_DEFINE_ENTITY_CLASS(Class, Base, Module, Interface, texts)                                                 \
    QVL_DEFINE_ENTITY_CLASS_WITH_STATE(Class, Base, Module, Interface, texts, ::qvl_entity::NoState{})

/// The same for a class that adds state: `step` (whose parameters must not
/// be named `other`), called as `step(*this, other)` after every copy (made with or without a count of
/// its own) and every assignment from `other`, and after the bases' own
/// steps, carries, clears or copies that state (a lambda written here has
/// the class's access). Constructors that copy nothing leave the state as
/// its members' own constructors make it.
#define QVL_DEFINE_ENTITY_CLASS_WITH_STATE(Class, Base, Module, Interface, texts, step)                                \
    static_assert((texts).complete(), "an entity class states every text of its narrowing and getFromString");         \
    QVL_DEFINE_REMOTE_CLASS_CARRYING(Class, Base, Module::Interface, ::qvl_entity::checkedStub, carryState(other))     \
    void Class::carryState(const Class &other)                                                                         \
    {                                                                                                                  \
        Base::carryState(other);                                                                                       \
        const auto carryStep = step;                                                                                   \
        carryStep(*this, other);                                                                                       \
    }                                                                                                                  \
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
        return ::qvl_entity::narrow<Class, Module::Interface>(entity, mustNarrow,                                      \
                                                              QVL_SITE(Class, narrow, (texts).narrowFailure), texts);  \
    }                                                                                                                  \
    qvl_Array<Class> Class::narrow(const qvl_Array<qvl_Entity> &entities, bool mustNarrow)                             \
    {                                                                                                                  \
        return ::qvl_entity::narrowAll<Class>(entities, mustNarrow, QVL_SITE(Class, narrow, (texts).narrowAllFailure), \
                                              (texts).otherTypes);                                                     \
    }                                                                                                                  \
    Class Class::getFromString(const qvl_cppUtil::String &reference)                                                   \
    {                                                                                                                  \
        return ::qvl_entity::fromString<Class, Module::Interface>(reference, #Class "::getFromString method", texts);  \
    }

#endif
