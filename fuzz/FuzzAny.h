// What the fuzz targets that read anys share: an ORB that never connects
// anywhere, and an input's bytes laid out as a value of a chosen type
// arrives in an any.
#ifndef QVL_FUZZ_FUZZANY_H
#define QVL_FUZZ_FUZZANY_H

#include "foundation/Orb.h"

#include <omniORB4/CORBA.h>

#include <cstddef>
#include <cstdint>

// Anys of strings need the ORB's code sets, which it sets up when it
// starts; these arguments keep it from ever opening a connection.
inline void offlineOrbArguments()
{
    qvl_cppUtil_Array<qvl_cppUtil::String> args;
    for (const char *arg : {"-ORBclientTransportRule", "* none", "-ORBtraceLevel", "0"})
        args.append(qvl_cppUtil::String(arg));
    qvl_util::setConnectionArgs(args);
}

// The process ORB, which never connects, with the code sets that anys of
// strings and replies of chars are read with.
inline void startOfflineOrb()
{
    offlineOrbArguments();
    qvl_util::prepareAnyCopies();
}

// Writes `type`'s type code, then `bytes` as its value's encoding: what
// `any <<= stream` reads, as the ORB reads an any off the wire.
inline void encodeAny(cdrMemoryStream &stream, CORBA::TypeCode_ptr type, const std::uint8_t *bytes, std::size_t size)
{
    CORBA::TypeCode::marshalTypeCode(type, stream);
    stream.put_octet_array(bytes, static_cast<CORBA::ULong>(size));
}

// Leak suppressions for what the ORB itself loses when it refuses bytes,
// for a target's __lsan_default_suppressions:
// - a reference whose IIOP profile does not decode: omniObjRef::_unMarshal
//   makes the reference's IOR (and its profile list) and drops it when the
//   profile's decoding throws;
// - a string without its closing zero, in a reference or a type code:
//   cdrStream::unmarshalRawString makes it, then throws without freeing it.
// Each names the function that itself allocates what is lost: the frame
// right above the allocator, which the fast unwinder (the default for
// malloc stacks) always finds, while frames further up are lost in the
// ORB's library, built without frame pointers. Under the slow unwinder
// they match more and still hide nothing of ours: beneath _unMarshal lie
// references and their parts, and the ORB keeps every live reference on a
// list of its own, so that no lost reference is ever reported anyway;
// beneath unmarshalRawString lies only its string, which the ORB keeps
// inside its own objects (a type code the library loses is reported as
// the type code).
#define QVL_FUZZ_ORB_LOSSES                                                                                            \
    "leak:omniObjRef::_unMarshal\n"                                                                                    \
    "leak:cdrStream::unmarshalRawString\n"

// `bytes` read into `value` as a value of `type` off the wire; false, and
// `value` untouched, when the ORB refuses them before anyone reads them.
inline bool anyFromBytes(CORBA::Any &value, CORBA::TypeCode_ptr type, const std::uint8_t *bytes, std::size_t size)
{
    cdrMemoryStream stream;
    encodeAny(stream, type, bytes, size);
    try {
        value <<= stream;
        return true;
    } catch (const CORBA::SystemException &) {
        return false;
    }
}

#endif
