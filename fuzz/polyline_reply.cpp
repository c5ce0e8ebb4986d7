// A polyline set's polylines read from a reply as they come
// (qvl_shapes::readPolylines, shapes/ShapeValues.h), from outside bytes in
// either byte order. Only CORBA system exceptions escape; the reader takes
// exactly what the ORB's own decoding of the same bytes as an
// EpShape::PolylineDataSeq takes, ending at the same byte, with the same ids
// and the same vertices bit for bit; and the vertices it keeps are never
// more than the bytes it read.
#include "FuzzAny.h"
#include "FuzzCheck.h"

#include "shapes/ShapeValues.h"

#include <omniORB4/CORBA.h>
#include <omniORB4/cdrStream.h>

#include <EpShape.hh>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    startOfflineOrb();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const bool littleEndian = (data[0] & 1u) != 0;
    const std::uint8_t *bytes = data + 1;
    const std::size_t n = size - 1;

    cdrMemoryStream ours;
    ours.setByteSwapFlag(littleEndian);
    ours.put_octet_array(bytes, static_cast<CORBA::ULong>(n));
    qvl_Array<qvl_PolylineData> read;
    bool took = true;
    try {
        read = qvl_shapes::readPolylines(ours);
    } catch (const CORBA::SystemException &) {
        took = false;
    }

    cdrMemoryStream theirs;
    theirs.setByteSwapFlag(littleEndian);
    theirs.put_octet_array(bytes, static_cast<CORBA::ULong>(n));
    EpShape::PolylineDataSeq decoded;
    bool decodedToo = true;
    try {
        decoded <<= theirs;
    } catch (const CORBA::SystemException &) {
        decodedToo = false;
    }
    FUZZ_CHECK(took == decodedToo);
    if (!took)
        return 0;
    FUZZ_CHECK(ours.currentInputPtr() == theirs.currentInputPtr());
    FUZZ_CHECK(read.size() == decoded.length());
    std::size_t kept = 0;
    for (CORBA::ULong i = 0; i < decoded.length(); ++i) {
        const qvl_PolylineData &polyline = read[i];
        FUZZ_CHECK(std::string(polyline.id.value()) == decoded[i].id.in());
        const CORBA::ULong points = decoded[i].vertices.length();
        FUZZ_CHECK(polyline.vertices.size() == points);
        FUZZ_CHECK(points == 0 || std::memcmp(&polyline.vertices.get(0), decoded[i].vertices.get_buffer(),
                                              points * sizeof(qvl_CoordPoint)) == 0);
        kept += std::size_t{points} * sizeof(qvl_CoordPoint);
    }
    FUZZ_CHECK(kept <= n);
    return 0;
}
