/*
 * Reads the data sequences of a reply directly from the CDR stream. Every length goes through
 * readLength, which checks it in 64 bits against the bytes left before any buffer is sized.
 * readHeader adds the discriminator and picks the element size and alignment for its type, and
 * readElements unmarshals a run of one type into raw memory. read writes a sequence into the
 * caller's Place when its type and count match. Otherwise it fills the union member the
 * discriminator names, so either way the stream ends up past the sequence.
 */
#include "core/wire/ReplySamples.h"

#include <omniORB4/CORBA.h>

#include <cstdint>
#include <limits>

namespace qvl_dataSequence {

namespace {

CORBA::ULong sizeOf(EpTypes::DataType type)
{
    // The cast treats the enumerator values of EpTypes::DataType and the library's DataType as
    // matching.
    return static_cast<CORBA::ULong>(dataTypeSize(static_cast<DataType>(type)));
}

omni::alignment_t alignmentOf(EpTypes::DataType type)
{
    // The alignment follows the element size: 8-byte doubles align to 8, while bytes and
    // characters fall to ALIGN_1.
    switch (sizeOf(type)) {
    case 2:
        return omni::ALIGN_2;
    case 4:
        return omni::ALIGN_4;
    case 8:
        return omni::ALIGN_8;
    default:
        return omni::ALIGN_1;
    }
}

// The member of `type` in `other`, `length` long, filled from the stream.
template <class Sequence>
void readMember(cdrStream &in, EpTypes::DataType type, CORBA::ULong length, Sequence &member)
{
    // The length is set first so that get_buffer holds room for every element that readElements
    // writes.
    member.length(length);
    if (length != 0)
        readElements(in, type, member.get_buffer(), length);
}

void readAsItCame(cdrStream &in, EpTypes::DataType type, CORBA::ULong length, EpTypes::DataSequence &other)
{
    switch (type) {
    case EpTypes::BYTE_TYPE:
        // Each case first selects the union member by assigning an empty sequence, then sizes and
        // fills it through the accessor.
        other.byteValues(DosTypes::ByteSeq());
        return readMember(in, type, length, other.byteValues());
    case EpTypes::SHORT_TYPE:
        other.shortValues(DosTypes::ShortSeq());
        return readMember(in, type, length, other.shortValues());
    case EpTypes::LONG_TYPE:
        other.longValues(DosTypes::LongSeq());
        return readMember(in, type, length, other.longValues());
    case EpTypes::FLOAT_TYPE:
        other.floatValues(DosTypes::FloatSeq());
        return readMember(in, type, length, other.floatValues());
    case EpTypes::DOUBLE_TYPE:
        other.doubleValues(DosTypes::DoubleSeq());
        return readMember(in, type, length, other.doubleValues());
    case EpTypes::UBYTE_TYPE:
        other.ubyteValues(EpTypes::UByteSeq());
        return readMember(in, type, length, other.ubyteValues());
    }
}

} // namespace

CORBA::ULong readLength(cdrStream &in, CORBA::ULong elementSize, omni::alignment_t alignment)
{
    CORBA::ULong length = 0;
    length <<= in;
    // Counted in 64 bits: the stream's own check multiplies in 32.
    const std::uint64_t bytes = std::uint64_t(length) * elementSize;
    // Capping bytes at the int maximum also keeps the count within the int that readElements
    // passes on, and zero bytes skip the overrun check.
    if (bytes > std::uint64_t(std::numeric_limits<int>::max()) ||
        (bytes != 0 && !in.checkInputOverrun(1, static_cast<CORBA::ULong>(bytes), alignment)))
        OMNIORB_THROW(MARSHAL, omni::MARSHAL_PassEndOfMessage, static_cast<CORBA::CompletionStatus>(in.completion()));
    return length;
}

CORBA::ULong readHeader(cdrStream &in, EpTypes::DataType &type)
{
    type <<= in; // a discriminator of no type throws MARSHAL
    return readLength(in, sizeOf(type), alignmentOf(type));
}

void readElements(cdrStream &in, EpTypes::DataType type, void *to, CORBA::ULong count)
{
    // The cast cannot overflow once readLength has passed the count, since each element takes at
    // least one byte.
    const int n = static_cast<int>(count);
    switch (type) {
    case EpTypes::BYTE_TYPE:
        in.get_octet_array(static_cast<CORBA::Octet *>(to), n, omni::ALIGN_1);
        return;
    case EpTypes::SHORT_TYPE:
        in.unmarshalArrayShort(static_cast<CORBA::Short *>(to), n);
        return;
    case EpTypes::LONG_TYPE:
        in.unmarshalArrayLong(static_cast<CORBA::Long *>(to), n);
        return;
    case EpTypes::FLOAT_TYPE:
        in.unmarshalArrayFloat(static_cast<CORBA::Float *>(to), n);
        return;
    case EpTypes::DOUBLE_TYPE:
        in.unmarshalArrayDouble(static_cast<CORBA::Double *>(to), n);
        return;
    case EpTypes::UBYTE_TYPE:
        // Characters pass the code-set conversion, as in the stub.
        in.unmarshalArrayChar(static_cast<CORBA::Char *>(to), n);
        return;
    }
}

bool read(cdrStream &in, const Place &place, EpTypes::DataSequence &other)
{
    EpTypes::DataType type = EpTypes::BYTE_TYPE;
    const CORBA::ULong length = readHeader(in, type);
    // The sequence goes straight to the place only when both the type (compared as ints across the
    // two enums) and the exact count match; a place for 100 doubles and a reply of 99 doubles go
    // to other, and the answer is false.
    if (static_cast<int>(type) == static_cast<int>(place.type) && length == place.count) {
        if (length != 0)
            readElements(in, type, place.at, length);
        return true;
    }
    // On a mismatch the elements are still read, so the stream stays in step for whatever follows.
    readAsItCame(in, type, length, other);
    return false;
}

} // namespace qvl_dataSequence
