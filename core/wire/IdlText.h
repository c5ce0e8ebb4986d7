// Texts that come back from the servers, as library texts.
#ifndef QVL_CORE_IDLTEXT_H
#define QVL_CORE_IDLTEXT_H

#include "util/String.h"
#include "util/Uuid.h"

#include <qvl/cppUtil/String.h>

#include <omniORB4/CORBA.h>

namespace qvl_idl {

/// A string a remote call returned (the caller owns it), as a library text;
/// the string is freed.
inline qvl_cppUtil::String fromIdl(char *returned)
{
    CORBA::String_var held(returned);
    return qvl_cppUtil::String(held.in());
}

/// The 16 octets of an identifier as 8-4-4-4-12 lower-case hexadecimal text.
inline qvl_cppUtil::String uuidText(const CORBA::Octet *octets)
{
    qvl_util::String text;
    qvl_util::Uuid(octets).toString(text);
    return qvl_cppUtil::String(text.c_str());
}

} // namespace qvl_idl

#endif
