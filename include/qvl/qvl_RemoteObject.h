// The base of every wrapper of a remote object, and the opaque holder by
// which a typed remote reference is handed to a wrapper.
#ifndef QVL_REMOTEOBJECT_H
#define QVL_REMOTEOBJECT_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>

/// Holds a remote reference without owning it, so that wrappers can be
/// built from one without CORBA types in the public interface. The pointer
/// is always the reference seen as a CORBA::Object (the library makes
/// stubs only from typed references it converts to that base), so any
/// wrapper can take it and convert it back to its own interface by a
/// checked conversion.
class QVL_API qvl_RemoteStub {
public:
    qvl_RemoteStub() : _object(nullptr) {}
    explicit qvl_RemoteStub(void *object) : _object(object) {}

    /// The held reference, or null.
    void *object() const { return _object; }

    /// The same pointer.
    bool operator==(const qvl_RemoteStub &other) const { return _object == other._object; }
    /// This pointer lies below the other's.
    bool operator<(const qvl_RemoteStub &other) const;

private:
    void *_object;
};

/// A tag only the library can make: it alone may ask a wrapper for its typed
/// reference.
class QVL_API qvl_Internal {
private:
    qvl_Internal() = default;
    friend class qvl_RemoteAccess;
};

/// The base of every remote wrapper: holds the reference the wrapper talks
/// through and owns at most one reference count on the remote object.
///
/// The reference is kept as a CORBA::Object; each wrapper class gets its own
/// interface back by a checked conversion, so a wrapper that derives from
/// another reads through the right interface at every level.
///
/// A wrapper is nil when it holds no reference. Copying through this base
/// gives a non-owning view of the same reference, from which the wrapper
/// classes' own copies then take a count of their own; assigning through it
/// takes that count at once. One count is never given back twice.
///
/// Wrapper classes are declared with QVL_REMOTE_CLASS (below) and defined
/// with the library's matching definition macro.
class QVL_API qvl_RemoteObject {
public:
    /// A nil wrapper.
    qvl_RemoteObject();
    /// Holds the stub's reference without owning a count.
    explicit qvl_RemoteObject(const qvl_RemoteStub &stub);
    /// Holds `other`'s reference without owning a count.
    qvl_RemoteObject(const qvl_RemoteObject &other);
    /// Gives back the owned count, if any.
    virtual ~qvl_RemoteObject();

    /// Holds `other`'s reference and owns a count of its own on it (nil for
    /// a nil `other`), taken before this wrapper's own count is given back,
    /// so that assigning a view of the same reference keeps it alive.
    /// Self-assignment does nothing.
    qvl_RemoteObject &operator=(const qvl_RemoteObject &other);

    /// True when the wrapper holds no reference.
    bool isNil() const;

    /// The stringified object reference. Throws qvl_SystemException ("Couldn't
    /// return a stringified representaion of this remote object. ") for a nil
    /// wrapper or when there is no ORB.
    qvl_cppUtil::String getIor() const;

    /// True for any two wrappers: classes that compare define their own.
    bool operator==(const qvl_RemoteObject &other) const;
    bool operator<(const qvl_RemoteObject &other) const;

    /// The reference, a CORBA::Object pointer. Throws qvl_SystemException
    /// for a nil wrapper.
    virtual void *getRemoteObject(const qvl_Internal &) const;

protected:
    /// Holds the stub's reference without owning a count and without
    /// checking it: the first step of a wrapper's stub constructor.
    qvl_RemoteObject(const qvl_RemoteStub &stub, const qvl_Internal &);
    /// A non-owning view of `other`'s reference (nil when `other` is nil):
    /// the first step of every wrapper copy, which then takes its own count.
    qvl_RemoteObject(const qvl_RemoteObject &other, const qvl_Internal &);

    /// Takes one more count on the remote object and records it as this
    /// wrapper's own when none is recorded yet. Throws qvl_SystemException
    /// for a nil wrapper.
    virtual void *duplicate() const;
    /// Gives back the owned count (never throws) and makes the wrapper nil;
    /// does nothing when no count is owned.
    virtual void release();
    /// The reference seen as CORBA::Object; throws as getRemoteObject.
    virtual void *getBaseObject() const = 0;
    /// A stub holding the typed reference. Throws qvl_SystemException for a
    /// nil wrapper.
    virtual qvl_RemoteStub getRemoteStub() const;
    /// The wrapper class's name, e.g. "qvl_Session".
    virtual qvl_cppUtil::String getClassName() const = 0;
    /// Forgets the reference without giving back the count.
    virtual void makeNil();

private:
    friend class qvl_RemoteAccess;

    void *_remote;       // the reference as CORBA::Object; null in a nil wrapper
    mutable void *_base; // the owned count as CORBA::Object; null when none
};

/// Declares what every wrapper class has, inside the class body:
///
///     class QVL_API qvl_Session : public qvl_PropertyObject {
///         QVL_REMOTE_CLASS(qvl_Session)
///     public:
///         qvl_cppUtil::String getName() const;
///     };
///
/// - a nil wrapper: `Class()`;
/// - `Class(const qvl_RemoteStub &stub, bool duplicate)`: holds the stub's
///   reference, owning a count of its own when `duplicate` is true. Throws
///   qvl_SystemException with the class's own text for a null stub;
/// - copy and assignment: the copy holds the same reference and owns a
///   count of its own (a nil wrapper copies to a nil wrapper);
///   `Class(const Class &other, bool duplicate)` with `duplicate` false
///   makes a view that owns no count and must not outlive `other`;
/// - the class name and the base object the base class asks for;
/// - `remote()`, the reference as the class's own interface (for the
///   library's definition of the class only).
///
/// The macro leaves the class body in private access.
#define QVL_REMOTE_CLASS(Class)                                                                                        \
public:                                                                                                                \
    Class();                                                                                                           \
    Class(const qvl_RemoteStub &stub, bool duplicate);                                                                 \
    Class(const Class &other);                                                                                         \
    Class(const Class &other, bool duplicate);                                                                         \
    Class &operator=(const Class &other);                                                                              \
    ~Class() override;                                                                                                 \
                                                                                                                       \
protected:                                                                                                             \
    Class(const qvl_RemoteStub &stub, const qvl_Internal &internal);                                                   \
    Class(const qvl_RemoteObject &other, const qvl_Internal &internal);                                                \
    void *getBaseObject() const override;                                                                              \
    qvl_cppUtil::String getClassName() const override;                                                                 \
    struct Remote;                                                                                                     \
    QVL_LOCAL Remote remote() const;                                                                                   \
                                                                                                                       \
private:

#endif
