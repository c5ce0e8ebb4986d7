// qvl_PropertyObject: the base of the wrappers whose remote objects carry
// named properties (sessions, project sets, users).
#ifndef QVL_PROPERTYOBJECT_H
#define QVL_PROPERTYOBJECT_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_RemoteObject.h>
#include <qvl/qvl_StringPair.h>

/// Reads and writes the named properties of a remote property set: string
/// properties, string-array properties and lists of string pairs. Values of
/// other types read as their display text.
///
/// Nothing is cached: every member asks the server. A failure throws
/// qvl_UserException (a property that does not exist, a name or value the
/// server refuses) or qvl_SystemException with the member's message.
///
/// Abstract: the derived wrappers supply their interface, which is always a
/// property set. Two wrappers compare equal only when they are the same
/// wrapper object.
class QVL_API qvl_PropertyObject : public qvl_RemoteObject {
public:
    /// A nil wrapper.
    qvl_PropertyObject();
    /// Holds the stub's reference, owning a count of its own when
    /// `duplicate` is true. Throws qvl_SystemException "Can't instantiate an
    /// qvl_PropertyObject with a NULL pointer" for a null stub.
    qvl_PropertyObject(const qvl_RemoteStub &stub, bool duplicate);
    /// The same reference, owning a count of its own when `duplicate` is
    /// true (otherwise a view that must not outlive `other`).
    qvl_PropertyObject(const qvl_PropertyObject &other, bool duplicate = true);
    qvl_PropertyObject &operator=(const qvl_PropertyObject &other);
    ~qvl_PropertyObject() override;

    /// The same wrapper object.
    bool operator==(const qvl_PropertyObject &other) const;
    /// This wrapper object's address below the other's.
    bool operator<(const qvl_PropertyObject &other) const;

    /// The property's value: a string as it is, any other value as its
    /// display text.
    qvl_cppUtil::String getStringProperty(const qvl_cppUtil::String &name) const;
    void setStringProperty(const qvl_cppUtil::String &name, const qvl_cppUtil::String &value);
    /// The elements of a sequence property: strings as they are, the values
    /// of a property list as their display texts; empty for a sequence of
    /// anything else. Throws when the property is no sequence.
    qvl_Array<qvl_cppUtil::String> getStringArrayProperty(const qvl_cppUtil::String &name) const;
    void setStringArrayProperty(const qvl_cppUtil::String &name, const qvl_Array<qvl_cppUtil::String> &values);
    /// Defines one string property per pair, in one request. When the server
    /// refuses some, the qvl_UserException's trace has one entry per refused
    /// property.
    void setStringPropertyPairs(const qvl_Array<qvl_StringPair> &pairs);
    /// The property names in the server's order.
    qvl_Array<qvl_cppUtil::String> getPropertyNames() const;
    /// One (name, text) pair per property, in name order.
    qvl_Array<qvl_StringPair> getStringPropertyPairs() const;

protected:
    qvl_PropertyObject(const qvl_RemoteStub &stub, const qvl_Internal &internal);
    qvl_PropertyObject(const qvl_RemoteObject &other, const qvl_Internal &internal);
};

#endif
