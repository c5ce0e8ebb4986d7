// Texts that come back from the servers, as library texts.
#ifndef QVL_CORE_IDLTEXT_H
#define QVL_CORE_IDLTEXT_H

#include "util/String.h"
#include "util/Uuid.h"

#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>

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

/// The texts of a sequence of strings (of any string sequence type: names,
/// polyline ids...), in its order; a null element is the empty text.
template <class Sequence>
qvl_Array<qvl_cppUtil::String> textsOf(const Sequence &sequence)
{
    qvl_Array<qvl_cppUtil::String> texts(sequence.length());
    for (CORBA::ULong i = 0; i < sequence.length(); ++i) {
        const char *sent = sequence[i];
        texts.set(i, qvl_cppUtil::String(sent != nullptr ? sent : ""));
    }
    return texts;
}

/// `texts` as a sequence of strings of the type `Sequence`, in their order.
template <class Sequence>
Sequence sequenceOf(const qvl_Array<qvl_cppUtil::String> &texts)
{
    Sequence sequence;
    sequence.length(texts.size());
    for (CORBA::ULong i = 0; i < sequence.length(); ++i)
        sequence[i] = texts[i].value();
    return sequence;
}

} // namespace qvl_idl

#endif
