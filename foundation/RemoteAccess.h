// What the library's wrappers use of qvl_RemoteObject's internals, and the
// one definition of every wrapper class's common members.
//
// A wrapper keeps its reference as a CORBA::Object. A typed reference enters
// a wrapper only through stubOf (an upcast the compiler checks) and comes
// back only through reference<Interface> (a checked downcast), so a wrapper
// that derives from another reads through the right interface at every
// level of the ORB's virtual inheritance.
#ifndef QVL_FOUNDATION_REMOTEACCESS_H
#define QVL_FOUNDATION_REMOTEACCESS_H

#include <qvl/qvl_Array.h>
#include <qvl/qvl_Exception.h>
#include <qvl/qvl_RemoteObject.h>

#include <omniORB4/CORBA.h>

class qvl_RemoteAccess {
public:
    static qvl_Internal internal() { return qvl_Internal(); }

    /// A stub holding `typed` seen as CORBA::Object: the one way a typed
    /// reference becomes a stub. Not duplicated.
    static qvl_RemoteStub stubOf(CORBA::Object_ptr typed) { return qvl_RemoteStub(typed); }

    /// `stub` itself; throws qvl_SystemException(`nullText`) when it holds
    /// nothing (a wrapper's stub constructor checks this before its bases
    /// are built, so the text names the class being built).
    static const qvl_RemoteStub &nonNull(const qvl_RemoteStub &stub, const char *nullText)
    {
        if (stub.object() == nullptr)
            throw qvl_SystemException(nullText);
        return stub;
    }

    /// The reference of `wrapper` (not duplicated). Throws
    /// qvl_SystemException for a nil wrapper.
    static CORBA::Object_ptr object(const qvl_RemoteObject &wrapper)
    {
        // The erased pointer only ever holds a CORBA::Object (see stubOf).
        return static_cast<CORBA::Object_ptr>(wrapper.getRemoteObject(internal()));
    }

    /// The reference of `wrapper` as `Interface` (not duplicated), by a
    /// checked conversion that makes no remote call. Throws
    /// qvl_SystemException for a nil wrapper and for a reference that is
    /// not of the interface.
    template <class Interface>
    static typename Interface::_ptr_type reference(const qvl_RemoteObject &wrapper)
    {
        CORBA::Object_ptr held = object(wrapper);
        typename Interface::_ptr_type typed = dynamic_cast<typename Interface::_ptr_type>(held);
        if (typed == nullptr)
            throw qvl_SystemException(wrapper.getClassName() + " holds no " + Interface::_PD_repoId + " reference.");
        return typed;
    }

    /// The reference of any wrapper seen as CORBA::Object (not duplicated);
    /// throws as the wrapper's getBaseObject.
    static void *anyBaseObject(const qvl_RemoteObject &wrapper) { return wrapper.getBaseObject(); }

    /// A wrapper copy's second step: `self` holds a view of the same
    /// reference and now takes a count of its own (nothing for a nil one, or
    /// for one that owns its count already, as an assigned wrapper does).
    static void takeCount(const qvl_RemoteObject &self)
    {
        if (!self.isNil() && self._base == nullptr)
            self.duplicate();
    }

    /// Makes `self` hold `other`'s reference narrowed to `Interface`, owning
    /// exactly the one count the narrowing gave. A nil `other`, or one that
    /// is not of the interface, leaves `self` nil. Narrowing a reference
    /// whose type the ORB already knows makes no remote call.
    template <class Interface>
    static void takeNarrowed(qvl_RemoteObject &self, const qvl_RemoteObject &other)
    {
        if (&self == &other)
            return;
        // The narrowing's count first: `other` may be a view of `self`'s
        // own reference, which giving back `self`'s count would free.
        typename Interface::_var_type narrowed;
        if (!other.isNil())
            narrowed = Interface::_narrow(object(other));
        self.release();
        self.makeNil();
        if (CORBA::is_nil(narrowed.in()))
            return;
        CORBA::Object_ptr owned = narrowed._retn();
        self._remote = owned;
        self._base = owned;
    }

    /// Takes one count on `self`'s reference (the constructors' `duplicate`
    /// step).
    static void duplicate(const qvl_RemoteObject &self) { self.duplicate(); }

    /// The class name of `wrapper` ("qvl_Project"); no request.
    static qvl_cppUtil::String className(const qvl_RemoteObject &wrapper) { return wrapper.getClassName(); }
};

/// The stub of a reference a server handed back: null for a nil one (the
/// ORB's nil object is no null pointer), so that a wrapper's own check
/// refuses it.
inline qvl_RemoteStub stubOrNull(CORBA::Object_ptr typed)
{
    return CORBA::is_nil(typed) ? qvl_RemoteStub() : qvl_RemoteAccess::stubOf(typed);
}

/// A reference a server handed back as a `Class` wrapper: a nil one stays a
/// nil wrapper, any other is wrapped with a count of its own.
template <class Class>
Class wrapOrNil(CORBA::Object_ptr reference)
{
    if (CORBA::is_nil(reference))
        return Class();
    return Class(qvl_RemoteAccess::stubOf(reference), true);
}

/// The references of a sequence a server handed back as `Class` wrappers, in
/// its order, each with a count of its own. A nil element fails the whole
/// call with the class's own refusal of a null stub (a qvl_SystemException).
template <class Class, class Sequence>
qvl_Array<Class> wrapAll(const Sequence &references)
{
    qvl_Array<Class> wrapped(references.length());
    for (CORBA::ULong i = 0; i < references.length(); ++i)
        wrapped.set(i, Class(stubOrNull(references[i]), true));
    return wrapped;
}

/// The same, the refusal of a nil element chained under
/// qvl_SystemException `nilText`.
template <class Class, class Sequence>
qvl_Array<Class> wrapAll(const Sequence &references, const char *nilText)
{
    try {
        return wrapAll<Class>(references);
    } catch (const qvl_SystemException &refusal) {
        throw qvl_SystemException(nilText, refusal);
    }
}

/// Defines, in the class's source file, what QVL_REMOTE_CLASS declares:
///
///     QVL_DEFINE_REMOTE_CLASS(qvl_Session, qvl_PropertyObject, EpSession::Session,
///                             "Trying to instantiate an qvl_Session using a NULL pointer.")
///
/// `Base` is the direct base class (qvl_RemoteObject or another wrapper),
/// `Interface` the IDL interface the class talks through, `nullText` the
/// message for a null stub. Inside the class's methods `remote()` is the
/// reference as `Interface`: `remote()->name()`.
#define QVL_DEFINE_REMOTE_CLASS(Class, Base, Interface, nullText)                                                      \
    QVL_DEFINE_REMOTE_CLASS_CHECKED(Class, Base, Interface,                                                            \
                                    [](const qvl_RemoteStub &given) -> const qvl_RemoteStub & {                        \
                                        return qvl_RemoteAccess::nonNull(given, nullText);                             \
                                    })

/// The same, with `check` (a callable taking and returning the stub, which
/// throws for a null one) in place of the null-stub text: for a family of
/// classes that share their base's refusal.
#define QVL_DEFINE_REMOTE_CLASS_CHECKED(Class, Base, Interface, check)                                                 \
    QVL_DEFINE_REMOTE_CLASS_CARRYING(Class, Base, Interface, check, static_cast<void>(other))

/// The same for a class whose copies carry state of their own: `carry` is a
/// statement run, with `other` in scope, after every copy (with or without a
/// count of its own) and every assignment.
#define QVL_DEFINE_REMOTE_CLASS_CARRYING(Class, Base, Interface, check, carry)                                         \
    struct Class::Remote {                                                                                             \
        Interface::_ptr_type reference;                                                                                \
        Interface::_ptr_type operator->() const { return reference; }                                                  \
        Interface::_ptr_type in() const { return reference; }                                                          \
    };                                                                                                                 \
    Class::Class() = default;                                                                                          \
    Class::Class(const qvl_RemoteStub &stub, bool duplicate) : Base((check)(stub), qvl_RemoteAccess::internal())       \
    {                                                                                                                  \
        if (duplicate)                                                                                                 \
            qvl_RemoteAccess::duplicate(*this);                                                                        \
    }                                                                                                                  \
    Class::Class(const Class &other) : Base(other, qvl_RemoteAccess::internal())                                       \
    {                                                                                                                  \
        qvl_RemoteAccess::takeCount(*this);                                                                            \
        carry;                                                                                                         \
    }                                                                                                                  \
    Class::Class(const Class &other, bool duplicate) : Base(other, qvl_RemoteAccess::internal())                       \
    {                                                                                                                  \
        if (duplicate)                                                                                                 \
            qvl_RemoteAccess::takeCount(*this);                                                                        \
        carry;                                                                                                         \
    }                                                                                                                  \
    Class &Class::operator=(const Class &other)                                                                        \
    {                                                                                                                  \
        if (&other != this) {                                                                                          \
            qvl_RemoteObject::operator=(other);                                                                        \
            carry;                                                                                                     \
        }                                                                                                              \
        return *this;                                                                                                  \
    }                                                                                                                  \
    Class::~Class() = default;                                                                                         \
    Class::Class(const qvl_RemoteStub &stub, const qvl_Internal &internal) : Base(stub, internal) {}                   \
    Class::Class(const qvl_RemoteObject &other, const qvl_Internal &internal) : Base(other, internal) {}               \
    void *Class::getBaseObject() const                                                                                 \
    {                                                                                                                  \
        return qvl_RemoteAccess::object(*this);                                                                        \
    }                                                                                                                  \
    qvl_cppUtil::String Class::getClassName() const                                                                    \
    {                                                                                                                  \
        return #Class;                                                                                                 \
    }                                                                                                                  \
    Class::Remote Class::remote() const                                                                                \
    {                                                                                                                  \
        return Remote{qvl_RemoteAccess::reference<Interface>(*this)};                                                  \
    }

#endif
