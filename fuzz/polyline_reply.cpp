// A polyline set's polylines and a fault polyline set's segments read from
// a reply as they come (qvl_shapes::readPolylines, shapes/ShapeValues.h;
// qvl_interpretation::readSegments, interpretation/FaultSegments.h), from
// the same outside bytes in either byte order, as a reply is read
// (qvl_direct::readReply). Only CORBA system exceptions escape; each
// reader takes exactly what the ORB's own decoding of the same bytes as an
// EpShape::PolylineDataSeq or an EpiInterpretation::FaultSegmentSeq takes,
// ending at the same byte, with the same ids, the same vertices bit for
// bit and the same origin properties; a segment left unmade is one the ORB
// decodes as empty; and the vertices kept are never more than the bytes
// read.
#include "FuzzAny.h"
#include "FuzzCheck.h"
#include "FuzzLosses.h"

#include "foundation/DirectCall.h"
#include "interpretation/FaultSegments.h"
#include "shapes/ShapeValues.h"

#include <omniORB4/CORBA.h>
#include <omniORB4/cdrStream.h>

#include <EpShape.hh>
#include <EpiInterpretation.hh>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The bytes as a stream of the given byte order, read from its start.
struct Input {
    const std::uint8_t *bytes;
    std::size_t size;
    bool littleEndian;

    void into(cdrMemoryStream &stream) const
    {
        stream.setByteSwapFlag(littleEndian);
        stream.put_octet_array(bytes, static_cast<CORBA::ULong>(size));
    }
};

// `read(ours)`, as a reply is read, and the ORB's decoding of the same
// bytes into `decoded`: true when both take them, after checking that they
// agree on that and on where they end.
template <class Read, class Decoded>
bool bothRead(const Input &input, Read read, Decoded &decoded)
{
    cdrMemoryStream ours;
    input.into(ours);
    bool took = true;
    try {
        qvl_direct::readReply(read, ours);
    } catch (const CORBA::SystemException &) {
        took = false;
    }
    cdrMemoryStream theirs;
    input.into(theirs);
    bool decodedToo = true;
    try {
        decoded <<= theirs;
    } catch (const CORBA::SystemException &) {
        decodedToo = false;
    } catch (const omniORB::fatalException &) {
        // The ORB asserts on some values it should refuse (a fixed-point
        // value of no digits), which a reply's reading refuses as MARSHAL.
        decodedToo = false;
    }
    FUZZ_CHECK(took == decodedToo);
    FUZZ_CHECK(!took || ours.currentInputPtr() == theirs.currentInputPtr());
    return took;
}

// The polyline read is the one decoded; answers the bytes of its vertices.
std::size_t samePolyline(const qvl_PolylineData &polyline, const EpShape::PolylineData &decoded)
{
    FUZZ_CHECK(std::string(polyline.id.value()) == decoded.id.in());
    const CORBA::ULong points = decoded.vertices.length();
    FUZZ_CHECK(polyline.vertices.size() == points);
    FUZZ_CHECK(points == 0 || std::memcmp(&polyline.vertices.get(0), decoded.vertices.get_buffer(),
                                          points * sizeof(qvl_CoordPoint)) == 0);
    return std::size_t{points} * sizeof(qvl_CoordPoint);
}

// Two values of the same type and encoding: the values as the ORB writes
// them, each into a stream that clears the memory it takes, so that the
// padding it skips compares equal.
bool sameValue(const CORBA::Any &one, const CORBA::Any &other)
{
    const auto encoded = [](const CORBA::Any &value) {
        cdrMemoryStream stream(0, true);
        value.NP_marshalDataOnly(stream);
        return std::string(static_cast<const char *>(stream.bufPtr()), stream.bufSize());
    };
    const CORBA::TypeCode_var type = one.type();
    const CORBA::TypeCode_var otherType = other.type();
    return type->equal(otherType.in()) && encoded(one) == encoded(other);
}

bool emptyOrigin(const CosPropertyService::Properties &origin)
{
    return origin.length() == 0;
}

void checkPolylines(const Input &input)
{
    qvl_Array<qvl_PolylineData> read;
    EpShape::PolylineDataSeq decoded;
    if (!bothRead(
            input, [&](cdrStream &in) { read = qvl_shapes::readPolylines(in); }, decoded))
        return;
    FUZZ_CHECK(read.size() == decoded.length());
    std::size_t kept = 0;
    for (CORBA::ULong i = 0; i < decoded.length(); ++i)
        kept += samePolyline(read[i], decoded[i]);
    FUZZ_CHECK(kept <= input.size);
}

void checkSegments(const Input &input)
{
    qvl_reply::Arrived<qvl_interpretation::ReceivedSegment> read;
    EpiInterpretation::FaultSegmentSeq decoded;
    if (!bothRead(
            input, [&](cdrStream &in) { read = qvl_interpretation::readSegments(in); }, decoded))
        return;
    FUZZ_CHECK(read.size() == decoded.length());
    std::size_t kept = 0;
    CORBA::ULong next = 0;
    const auto unmadeUpTo = [&](CORBA::ULong end) {
        for (; next < end; ++next)
            FUZZ_CHECK(samePolyline(qvl_PolylineData(), decoded[next].polyline) == 0 &&
                       emptyOrigin(decoded[next].origin));
    };
    read.drain([&](CORBA::ULong place, const qvl_interpretation::ReceivedSegment &segment) {
        FUZZ_CHECK(place >= next && place < decoded.length());
        unmadeUpTo(place);
        const EpiInterpretation::FaultSegment &expected = decoded[place];
        kept += samePolyline(segment.polyline, expected.polyline);
        const CosPropertyService::Properties none;
        const CosPropertyService::Properties &origin = segment.origin ? *segment.origin : none;
        FUZZ_CHECK(!segment.origin || !emptyOrigin(*segment.origin));
        FUZZ_CHECK(origin.length() == expected.origin.length());
        for (CORBA::ULong j = 0; j < origin.length(); ++j) {
            FUZZ_CHECK(std::string(origin[j].property_name.in()) == expected.origin[j].property_name.in());
            FUZZ_CHECK(sameValue(origin[j].property_value, expected.origin[j].property_value));
        }
        next = place + 1;
    });
    unmadeUpTo(decoded.length());
    FUZZ_CHECK(kept <= input.size);
}

} // namespace

// Beside the ORB's losses every target meets, what it loses when a type
// code in an origin's value does not decode: the type code it was making,
// and its parts (a type code's parameters are read into the object being
// made, which the throw leaves behind), named by the functions that make
// them. Both readers meet it alike. This target holds type codes only in
// the anys of the properties it reads, whose loss would still show as
// their own.
extern "C" const char *qvl_fuzz_target_losses()
{
    return "leak:omni::TypeCode_*::NP_unmarshalComplexParams\n"
           "leak:omni::TypeCode_*::TypeCode_*\n";
}

// omniORB reserves the size a type code's encapsulation claims before it
// reads the encapsulation: up to 4 GiB of address space, never touched
// when the bytes are not there, which both readers meet in an origin's
// value. One allocation may be that large here; resident memory keeps its
// limit. The flag goes first, so that one on the command line wins.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static char limit[] = "-malloc_limit_mb=4160";
    static std::vector<char *> arguments;
    arguments.assign(*argv, *argv + *argc);
    arguments.insert(arguments.begin() + 1, limit);
    arguments.push_back(nullptr);
    *argc = static_cast<int>(arguments.size() - 1);
    *argv = arguments.data();
    startOfflineOrb();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const Input input{data + 1, size - 1, (data[0] & 1u) != 0};
    checkPolylines(input);
    checkSegments(input);
    return 0;
}
