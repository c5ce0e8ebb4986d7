// The wells' bulk replies read straight into place (log traces, velocity
// tables, path points: core/wire/qvl_DataQuantityConverter.h,
// wells/qvl_CoordinateConverter.h), from outside bytes in either byte
// order: a data sequence, a quantities structure, a sequence of them, or
// coordinates. The readers throw nothing but CORBA system exceptions; what
// they take, the ORB's own decoding of the same bytes takes too, ending at
// the same byte, with the same values bit for bit (the floats and points
// where they landed, other element types by the element rule, as the
// converters make them of the ORB's sequences), the same nil references;
// and nothing they keep holds more values than the bytes they read.
#include "FuzzAny.h"
#include "FuzzCheck.h"

#include "core/wire/qvl_DataQuantityConverter.h"
#include "wells/qvl_CoordinateConverter.h"

#include <omniORB4/CORBA.h>
#include <omniORB4/cdrStream.h>

#include <EpCoordinateService.hh>
#include <EpTypes.hh>
#include <EpiTypes.hh>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The bytes the elements of `sequence` took on the wire (any element type).
std::size_t bytesOf(const EpTypes::DataSequence &sequence)
{
    switch (sequence._d()) {
    case EpTypes::BYTE_TYPE:
        return sequence.byteValues().length();
    case EpTypes::SHORT_TYPE:
        return std::size_t{sequence.shortValues().length()} * sizeof(CORBA::Short);
    case EpTypes::LONG_TYPE:
        return std::size_t{sequence.longValues().length()} * sizeof(CORBA::Long);
    case EpTypes::FLOAT_TYPE:
        return std::size_t{sequence.floatValues().length()} * sizeof(CORBA::Float);
    case EpTypes::DOUBLE_TYPE:
        return std::size_t{sequence.doubleValues().length()} * sizeof(CORBA::Double);
    case EpTypes::UBYTE_TYPE:
        return sequence.ubyteValues().length();
    }
    return 0;
}

bool sameBytes(const void *a, const void *b, std::size_t bytes)
{
    return bytes == 0 || std::memcmp(a, b, bytes) == 0;
}

// What the reader placed is what the ORB decoded, by the element rule.
void checkValues(const qvl_Array<float> &received, const EpTypes::DataSequence &decoded, std::size_t input)
{
    qvl_Array<float> expected;
    FUZZ_CHECK(qvl_floatElements::read(decoded, expected));
    const unsigned int n = expected.size();
    FUZZ_CHECK(received.size() == n);
    FUZZ_CHECK(bytesOf(decoded) <= input);
    FUZZ_CHECK(n == 0 || sameBytes(&received.get(0), &expected.get(0), n * sizeof(float)));
}

template <class Ours, class Theirs>
bool sameNil(const Ours &a, const Theirs &b)
{
    return CORBA::is_nil(a.in()) == CORBA::is_nil(b.in());
}

// Reads the input as `Decoded` with the library's reader `Received`, then,
// when it took the bytes, with the ORB's; `check(received, decoded)`
// compares them.
template <class Received, class Decoded, class Check>
void compare(const std::uint8_t *bytes, std::size_t size, bool littleEndian, Check check)
{
    cdrMemoryStream ours;
    ours.setByteSwapFlag(littleEndian);
    ours.put_octet_array(bytes, static_cast<CORBA::ULong>(size));
    Received received;
    try {
        received.read(ours);
    } catch (const CORBA::SystemException &) {
        return; // refused: nothing more to compare
    }
    cdrMemoryStream theirs;
    theirs.setByteSwapFlag(littleEndian);
    theirs.put_octet_array(bytes, static_cast<CORBA::ULong>(size));
    Decoded decoded;
    bool decodedToo = true;
    try {
        decoded <<= theirs;
    } catch (const CORBA::SystemException &) {
        decodedToo = false;
    }
    FUZZ_CHECK(decodedToo);
    FUZZ_CHECK(ours.currentInputPtr() == theirs.currentInputPtr());
    check(received, decoded);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    startOfflineOrb();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const unsigned choice = data[0] & 3u;
    const bool littleEndian = (data[0] & 4u) != 0;
    const std::uint8_t *bytes = data + 1;
    const std::size_t n = size - 1;
    switch (choice) {
    case 0:
        compare<qvl_ReceivedValues, EpTypes::DataSequence>(
            bytes, n, littleEndian, [&](const qvl_ReceivedValues &received, const EpTypes::DataSequence &decoded) {
                checkValues(received.floats, decoded, n);
            });
        break;
    case 1:
        compare<qvl_ReceivedQuantities, EpiTypes::DataQuantities>(
            bytes, n, littleEndian,
            [&](const qvl_ReceivedQuantities &received, const EpiTypes::DataQuantities &decoded) {
                checkValues(received.values.floats, decoded.values, n);
                FUZZ_CHECK(sameNil(received.measure, decoded.measure));
            });
        break;
    case 2:
        compare<qvl_ReceivedQuantitiesSeq, EpiTypes::DataQuantitiesSeq>(
            bytes, n, littleEndian,
            [&](const qvl_ReceivedQuantitiesSeq &received, const EpiTypes::DataQuantitiesSeq &decoded) {
                FUZZ_CHECK(received.values.size() == decoded.values.length());
                std::uint64_t count = 0;
                for (CORBA::ULong i = 0; i < decoded.values.length(); ++i) {
                    checkValues(received.values[i], decoded.values[i], n);
                    count += received.values[i].size();
                }
                FUZZ_CHECK(received.valueCount() == count);
                FUZZ_CHECK(sameNil(received.measure, decoded.measure));
            });
        break;
    default:
        compare<qvl_ReceivedCoordinates, EpCoordinateService::Coordinates>(
            bytes, n, littleEndian,
            [&](const qvl_ReceivedCoordinates &received, const EpCoordinateService::Coordinates &decoded) {
                const CORBA::ULong points = decoded.points.length();
                FUZZ_CHECK(received.points.size() == points);
                FUZZ_CHECK(std::size_t{points} * sizeof(qvl_CoordPoint) <= n);
                FUZZ_CHECK(points == 0 || sameBytes(&received.points.get(0), decoded.points.get_buffer(),
                                                    points * sizeof(qvl_CoordPoint)));
                FUZZ_CHECK(sameNil(received.cs, decoded.cs));
            });
        break;
    }
    return 0;
}
