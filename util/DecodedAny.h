// A value from outside read out of an any into the caller's own, so that
// nothing is lost when its bytes do not decode: the ORB's extraction loses
// what it made whenever decoding fails part way, once per such value.
// Internal: not installed, not exported.
#ifndef QVL_UTIL_DECODEDANY_H
#define QVL_UTIL_DECODEDANY_H

#include <omniORB4/CORBA.h>
#include <omniORB4/cdrStream.h>

namespace qvl_util {

/// Whether `value` holds a value of `type` (equivalent type codes, so an
/// alias and what it names alike); `out` then receives it, decoded. False,
/// `out` untouched, for a value of any other type. Bytes that do not decode
/// as one throw CORBA::MARSHAL; what `out` then holds is not to be used.
template <class Value>
bool decodedAny(const CORBA::Any &value, CORBA::TypeCode_ptr type, Value &out)
{
    CORBA::TypeCode_var held = value.type();
    if (!held->equivalent(type))
        return false;
    cdrMemoryStream bytes;
    value.NP_marshalDataOnly(bytes);
    out <<= bytes;
    return true;
}

} // namespace qvl_util

#endif
