// A nil object reference inside an any.
#ifndef QVL_CORE_NILREFERENCE_H
#define QVL_CORE_NILREFERENCE_H

#include <omniORB4/CORBA.h>
#include <omniORB4/anyStream.h>
#include <omniORB4/cdrStream.h>

namespace qvl_idl {

/// Puts a nil `Interface` reference into `value`, under the interface's
/// type code. omniORB cannot marshal a copy of an any that holds a nil
/// reference inserted as such (a channel copies an event's body before it
/// sends it); an any read back from its own marshalled form copies and
/// marshals like any other. Reading it back, omniORB refuses to extract a
/// nil reference: a failed extraction under the interface's type code is
/// that nil reference.
template <class Interface>
void putNil(CORBA::Any &value)
{
    CORBA::Any inserted;
    inserted <<= Interface::_nil();
    cdrMemoryStream stream;
    inserted >>= stream;
    value <<= stream;
}

} // namespace qvl_idl

#endif
