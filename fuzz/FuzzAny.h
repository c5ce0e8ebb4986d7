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
