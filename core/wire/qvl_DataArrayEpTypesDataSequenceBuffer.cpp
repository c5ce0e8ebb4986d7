/*
 * Implements a data-array buffer whose elements are the active member of an IDL data sequence it
 * owns. Type and size changes go through setDataTypeAndSize, which either resizes the active
 * member in place with resizeMember or switches the union to a zeroed member of the new type with
 * zeroMember. size and storage ask the sequence again on every call. A null slot, left by
 * takeSequence, reads as empty with type -1.
 */
#include "core/wire/qvl_DataArrayEpTypesDataSequenceBuffer.h"

#include "core/wire/DataArrayUtils.h"

#include <cstring>
#include <memory>

namespace {

// New elements of a grown member are left unset by the sequence; the buffer
// promises zeros.
template <class Seq>
void resizeMember(Seq &member, CORBA::ULong count)
{
    // The length call keeps the first `kept` values and leaves the rest unset, so only the tail is
    // zeroed. Growing 3 shorts to 5 zeroes 2 * sizeof(short) bytes.
    const CORBA::ULong kept = member.length();
    member.length(count);
    if (count > kept)
        std::memset(member.get_buffer() + kept, 0, (count - kept) * sizeof(member[0]));
}

// `count` zeros of `type` as the active member; false for a type the union
// cannot hold.
bool zeroMember(EpTypes::DataSequence &sequence, DataType type, CORBA::ULong count)
{
    // dataTypeSize gives 0 for a type with no union member, so the check runs before makeMember
    // and nothing changes.
    if (dataTypeSize(type) == 0)
        return false;
    // Zeroes count * element size bytes, only when makeMember returns storage. For example, 4
    // elements of size 4 zero 16 bytes.
    if (void *elements = qvl_dataSequence::makeMember(sequence, type, count))
        std::memset(elements, 0, static_cast<std::size_t>(count) * dataTypeSize(type));
    return true;
}

// The unique_ptr frees the new sequence if zeroMember throws; callers release it into the slot.
std::unique_ptr<EpTypes::DataSequence> zeros(DataType type, CORBA::ULong count)
{
    auto sequence = std::make_unique<EpTypes::DataSequence>();
    zeroMember(*sequence, type, count);
    return sequence;
}

} // namespace

// A new buffer holds one signed-char zero, so it has an active member before any type is set.
qvl_DataArrayEpTypesDataSequenceBuffer::qvl_DataArrayEpTypesDataSequenceBuffer()
    : _sequence(zeros(DATA_TYPE_SIGNED_CHAR, 1).release())
{
}

// Delegating first makes the sequence exist before setDataTypeAndSize reads its type.
qvl_DataArrayEpTypesDataSequenceBuffer::qvl_DataArrayEpTypesDataSequenceBuffer(DataType type, unsigned int count)
    : qvl_DataArrayEpTypesDataSequenceBuffer()
{
    setDataTypeAndSize(type, count);
}

// The base part is copied by DataArrayMemoryBuffer's copy constructor, and the sequence is cloned
// so each buffer owns its own.
qvl_DataArrayEpTypesDataSequenceBuffer::qvl_DataArrayEpTypesDataSequenceBuffer(
    const qvl_DataArrayEpTypesDataSequenceBuffer &other)
    : qvl_cppUtil::DataArrayMemoryBuffer(other),
      _sequence(other._sequence == nullptr ? nullptr : new EpTypes::DataSequence(*other._sequence))
{
}

qvl_DataArrayEpTypesDataSequenceBuffer &
qvl_DataArrayEpTypesDataSequenceBuffer::operator=(const qvl_DataArrayEpTypesDataSequenceBuffer &other)
{
    // Self-assignment returns early and skips a copy of the sequence.
    if (this == &other)
        return *this;
    // The copy is made before the old sequence goes, so a failed copy
    // leaves this buffer as it was.
    std::unique_ptr<EpTypes::DataSequence> copy;
    if (other._sequence != nullptr)
        copy = std::make_unique<EpTypes::DataSequence>(*other._sequence);
    delete _sequence;
    _sequence = copy.release();
    return *this;
}

qvl_DataArrayEpTypesDataSequenceBuffer::~qvl_DataArrayEpTypesDataSequenceBuffer()
{
    delete _sequence;
}

DataType qvl_DataArrayEpTypesDataSequenceBuffer::dataType() const
{
    // Discriminator numbers equal DataType values, so the cast maps them directly.
    return _sequence == nullptr ? static_cast<DataType>(-1) : static_cast<DataType>(_sequence->_d());
}

void qvl_DataArrayEpTypesDataSequenceBuffer::setDataType(DataType type)
{
    if (type != dataType())
        setDataTypeAndSize(type, size());
}

void qvl_DataArrayEpTypesDataSequenceBuffer::setDataTypeAndSize(DataType type, unsigned int count)
{
    // For the same type only the length may change, and setSize keeps the values that fit.
    if (type == dataType()) {
        if (count != size())
            setSize(count, false);
        return;
    }
    // A type the union cannot hold leaves even an empty slot empty.
    if (dataTypeSize(type) == 0)
        return;
    if (_sequence == nullptr) {
        _sequence = zeros(type, count).release();
        return;
    }
    // The old member's values are dropped, not converted.
    zeroMember(*_sequence, type, count);
}

void qvl_DataArrayEpTypesDataSequenceBuffer::setSize(unsigned int count, bool)
{
    if (_sequence == nullptr) {
        _sequence = zeros(DATA_TYPE_SIGNED_CHAR, count).release();
        return;
    }
    // A discriminator that matches no case leaves the sequence unchanged.
    switch (_sequence->_d()) {
    case EpTypes::BYTE_TYPE:
        return resizeMember(_sequence->byteValues(), count);
    case EpTypes::SHORT_TYPE:
        return resizeMember(_sequence->shortValues(), count);
    case EpTypes::LONG_TYPE:
        return resizeMember(_sequence->longValues(), count);
    case EpTypes::FLOAT_TYPE:
        return resizeMember(_sequence->floatValues(), count);
    case EpTypes::DOUBLE_TYPE:
        return resizeMember(_sequence->doubleValues(), count);
    case EpTypes::UBYTE_TYPE:
        return resizeMember(_sequence->ubyteValues(), count);
    }
}

unsigned int qvl_DataArrayEpTypesDataSequenceBuffer::size() const
{
    const void *elements = nullptr;
    CORBA::ULong count = 0;
    // When activeElements returns false, the size also reads as 0.
    if (_sequence == nullptr || !qvl_dataSequence::activeElements(*_sequence, elements, count))
        return 0;
    return count;
}

void *qvl_DataArrayEpTypesDataSequenceBuffer::storage() const
{
    const void *elements = nullptr;
    CORBA::ULong count = 0;
    // A zero-length member gives null rather than its buffer pointer.
    if (_sequence == nullptr || !qvl_dataSequence::activeElements(*_sequence, elements, count) || count == 0)
        return nullptr;
    // The buffer owns the sequence; its elements are writable.
    return const_cast<void *>(elements);
}

qvl_cppUtil::DataArrayMemoryBuffer *qvl_DataArrayEpTypesDataSequenceBuffer::spawn(DataType type,
                                                                                  unsigned int count) const
{
    // The new buffer starts as one signed-char zero; an unsupported type leaves it that way.
    return new qvl_DataArrayEpTypesDataSequenceBuffer(type, count);
}

void *qvl_DataArrayEpTypesDataSequenceBuffer::dataSequenceVarPtr() const
{
    // Returns the address of the member pointer itself so the ORB can store a sequence into the
    // slot; the const_cast is needed because this method is const.
    return const_cast<EpTypes::DataSequence **>(&_sequence);
}

void qvl_DataArrayEpTypesDataSequenceBuffer::takeSequence()
{
    // Deleting before nulling means the sequence the ORB stores next does not leak the old one.
    delete _sequence;
    _sequence = nullptr;
}
