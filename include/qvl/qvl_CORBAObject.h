// qvl_CORBAObject: the raw object reference behind a wrapper, for
// applications that talk to the ORB themselves.
#ifndef QVL_CORBAOBJECT_H
#define QVL_CORBAOBJECT_H

#include <qvl/Export.h>

class qvl_RemoteObject;

/// Holds the object reference of a wrapper (a CORBA::Object pointer, handed
/// out as void * so that this header needs no ORB headers) without taking
/// a count of its own: it stays valid only while that wrapper lives and
/// holds it. A copy holds the same pointer.
class QVL_API qvl_CORBAObject {
public:
    /// Holds nothing (a null pointer).
    qvl_CORBAObject();
    /// Holds `wrapper`'s object reference, or nothing for a nil wrapper.
    /// Throws qvl_SystemException when the wrapper cannot give it.
    qvl_CORBAObject(const qvl_RemoteObject &wrapper);
    qvl_CORBAObject(const qvl_CORBAObject &other) = default;

    /// The same as constructing from `wrapper`.
    qvl_CORBAObject &operator=(const qvl_RemoteObject &wrapper);
    /// Holds `other`'s pointer.
    qvl_CORBAObject &operator=(const qvl_CORBAObject &other);

    /// The held reference (a CORBA::Object pointer; null when none).
    void *getCORBAObject() const;
    /// The process ORB: qvl_Connection::getOrb(), which throws.
    void *getOrb() const;
    /// The root POA: qvl_Connection::getOa(), which throws.
    void *getPoa() const;

private:
    void *_object;
};

#endif
