#include "core/wire/ReplySamples.h"

#include <omniORB4/CORBA.h>

#include <cstdint>

namespace qvl_dataSequence {

namespace {

// The length of the sequence that follows, checked against the rest of the
// stream: at least `elementSize` bytes an element must still be there.
CORBA::ULong lengthOf(cdrStream &in, CORBA::ULong elementSize, omni::alignment_t alignment)
{
    CORBA::ULong length = 0;
    length <<= in;
    // The stream's own check multiplies in 32 bits, which lets a length of
    // 2^30 four-byte elements or more pass: no message holds 4 GiB.
    if (length != 0 &&
        (std::uint64_t{length} * elementSize > 0xffffffffu || !in.checkInputOverrun(elementSize, length, alignment)))
        OMNIORB_THROW(MARSHAL, omni::MARSHAL_PassEndOfMessage, static_cast<CORBA::CompletionStatus>(in.completion()));
    return length;
}

// `length` elements of the stream's sequence into `to`.
void elementsInto(cdrStream &in, EpTypes::DataType type, void *to, CORBA::ULong length)
{
    const int n = static_cast<int>(length);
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

CORBA::ULong sizeOf(EpTypes::DataType type)
{
    return static_cast<CORBA::ULong>(dataTypeSize(static_cast<DataType>(type)));
}

omni::alignment_t alignmentOf(EpTypes::DataType type)
{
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
    member.length(length);
    if (length != 0)
        elementsInto(in, type, member.get_buffer(), length);
}

void readAsItCame(cdrStream &in, EpTypes::DataType type, CORBA::ULong length, EpTypes::DataSequence &other)
{
    switch (type) {
    case EpTypes::BYTE_TYPE:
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

bool read(cdrStream &in, const Place &place, EpTypes::DataSequence &other)
{
    EpTypes::DataType type = EpTypes::BYTE_TYPE;
    type <<= in; // a discriminator of no type throws MARSHAL
    const CORBA::ULong length = lengthOf(in, sizeOf(type), alignmentOf(type));
    if (static_cast<int>(type) == static_cast<int>(place.type) && length == place.count) {
        if (length != 0)
            elementsInto(in, type, place.at, length);
        return true;
    }
    readAsItCame(in, type, length, other);
    return false;
}

} // namespace qvl_dataSequence
