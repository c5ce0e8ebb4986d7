// The base of every wrapper of a remote object, and the opaque holder by
// which a typed remote reference is handed to a wrapper.
#ifndef QVL_REMOTEOBJECT_H
#define QVL_REMOTEOBJECT_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>

/// Holds a typed remote reference (a pointer to an IDL interface object of
/// the ORB) without owning it, so that wrappers can be built from one
/// without CORBA types in the public interface.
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

/// The base of every remote wrapper: holds the typed reference the wrapper
/// talks through and owns at most one reference count on the remote object.
///
/// A wrapper is nil when it holds no reference. Copying or assigning through
/// this base gives a non-owning view of the same reference; the wrapper
/// classes' own copies then take a count of their own, so one count is
/// never given back twice.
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

    /// Gives back this wrapper's own count, then holds `other`'s reference
    /// without owning a count. Self-assignment does nothing.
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

    /// The typed reference. Throws qvl_SystemException for a nil wrapper.
    virtual void *getRemoteObject(const qvl_Internal &) const;

protected:
    /// Takes one more count on the remote object and records it as this
    /// wrapper's own when none is recorded yet. Throws qvl_SystemException
    /// for a nil wrapper.
    virtual void *duplicate() const;
    /// Gives back the owned count (never throws) and makes the wrapper nil;
    /// does nothing when no count is owned.
    virtual void release();
    /// The typed reference seen as CORBA::Object; throws as getRemoteObject.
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

    void *_remote;       // the typed reference; null in a nil wrapper
    mutable void *_base; // the owned count as CORBA::Object; null when none
};

#endif
