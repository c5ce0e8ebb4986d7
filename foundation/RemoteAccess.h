// What the library's wrappers use of qvl_RemoteObject's internals: the typed
// reference behind a wrapper, and the one way a wrapper takes its own count
// on another wrapper's reference.
#ifndef QVL_FOUNDATION_REMOTEACCESS_H
#define QVL_FOUNDATION_REMOTEACCESS_H

#include <qvl/qvl_RemoteObject.h>

#include <omniORB4/CORBA.h>

class qvl_RemoteAccess {
public:
    static qvl_Internal internal() { return qvl_Internal(); }

    /// The typed reference of `wrapper` (not duplicated). Throws
    /// qvl_SystemException for a nil wrapper.
    template <class Interface>
    static typename Interface::_ptr_type reference(const qvl_RemoteObject &wrapper)
    {
        return static_cast<typename Interface::_ptr_type>(wrapper.getRemoteObject(internal()));
    }

    /// The typed reference of `wrapper` seen as CORBA::Object, as a wrapper's
    /// getBaseObject returns it.
    template <class Interface>
    static void *baseObject(const qvl_RemoteObject &wrapper)
    {
        return static_cast<CORBA::Object_ptr>(reference<Interface>(wrapper));
    }

    /// The reference of any wrapper seen as CORBA::Object (not duplicated);
    /// throws as the wrapper's getBaseObject.
    static void *anyBaseObject(const qvl_RemoteObject &wrapper) { return wrapper.getBaseObject(); }

    /// A wrapper's own assignment step: narrows `other`'s reference to
    /// `Interface`, holds the result and owns exactly one count on it. A nil
    /// `other`, or one that is not of the interface, leaves `self` nil.
    template <class Interface>
    static void takeNarrowed(qvl_RemoteObject &self, const qvl_RemoteObject &other)
    {
        self.release();
        self.makeNil();
        if (other.isNil())
            return;
        typename Interface::_var_type narrowed =
            Interface::_narrow(static_cast<CORBA::Object_ptr>(other.getBaseObject()));
        if (CORBA::is_nil(narrowed.in()))
            return;
        self._remote = narrowed.in();
        try {
            self.duplicate();
        } catch (...) {
            self.makeNil();
            throw;
        }
    }

    /// Makes `self` hold `typed` and own one count on it (the constructors'
    /// `duplicate` step).
    static void duplicate(const qvl_RemoteObject &self) { self.duplicate(); }
};

#endif
