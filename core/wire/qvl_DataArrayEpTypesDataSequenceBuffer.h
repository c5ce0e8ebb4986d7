// A data-array buffer whose elements live inside an IDL data sequence, so
// that samples a server sends become a data array without being copied.
#ifndef QVL_CORE_DATAARRAYEPTYPESDATASEQUENCEBUFFER_H
#define QVL_CORE_DATAARRAYEPTYPESDATASEQUENCEBUFFER_H

#include <qvl/cppUtil/DataArrayMemoryBuffer.h>
#include <qvl/cppUtil/DataType.h>

#include <EpTypes.hh>

/// The elements of the sequence's active member are the buffer's elements:
/// its discriminator is the buffer's data type (the numbers agree) and its
/// elements' bytes are the samples, so a signed-char array over byteValues
/// sees the octets' bit patterns and an unsigned-char array over
/// ubyteValues the chars'.
///
/// The buffer owns one sequence through a slot, a pointer to it whose
/// address dataSequenceVarPtr hands out. Filling the buffer from a server:
/// create a buffer, free the sequence in the slot and set the slot to null
/// (takeSequence does both), pass the slot as the out argument (or receive
/// the return value into it), then build a data array over the buffer with
/// the expected axis counts; the array's last reference frees buffer and
/// sequence. Between emptying the slot and refilling it the buffer reports
/// no elements, a null storage and data type -1.
///
/// The ORB may replace the sequence behind the buffer's back, so the buffer
/// never records its storage address with the base class: every access asks
/// storage().
///
/// A copy (construction or assignment) gets a sequence of its own holding a
/// copy of the other's elements; two buffers never own one sequence.
/// Nothing locks (see DataArrayMemoryBuffer).
class qvl_DataArrayEpTypesDataSequenceBuffer : public qvl_cppUtil::DataArrayMemoryBuffer {
public:
    /// A new sequence whose active member is byteValues of length 1 holding
    /// 0 (data type 0, size 1); reference count 0.
    qvl_DataArrayEpTypesDataSequenceBuffer();
    /// As the default constructor, then setDataTypeAndSize(type, count).
    qvl_DataArrayEpTypesDataSequenceBuffer(DataType type, unsigned int count);
    /// A new buffer (reference count 0) holding a copy of the other's
    /// sequence; an empty slot is copied as an empty slot.
    qvl_DataArrayEpTypesDataSequenceBuffer(const qvl_DataArrayEpTypesDataSequenceBuffer &other);
    /// Replaces this buffer's sequence by a copy of the other's; the slot's
    /// address and the reference count stay. Arrays over this buffer see the
    /// new elements.
    qvl_DataArrayEpTypesDataSequenceBuffer &operator=(const qvl_DataArrayEpTypesDataSequenceBuffer &other);
    /// Frees the sequence in the slot.
    ~qvl_DataArrayEpTypesDataSequenceBuffer() override;

    /// The sequence's discriminator; -1 for an empty slot.
    DataType dataType() const override;
    /// Nothing for the current type; otherwise setDataTypeAndSize(type,
    /// size()).
    void setDataType(DataType type) override;
    /// Nothing when type and count are unchanged; for the current type
    /// setSize(count, false); otherwise the member of `type` becomes the
    /// active one with `count` zeros (values are not converted). A type
    /// outside 0 to 5, which the union cannot hold, changes nothing.
    void setDataTypeAndSize(DataType type, unsigned int count) override;
    /// Gives the active member `count` elements: kept elements keep their
    /// values, added ones are 0. The flag is not used. On an empty slot a
    /// new sequence of `count` signed-char zeros is made.
    void setSize(unsigned int count, bool keep) override;
    /// The active member's element count; 0 for an empty slot.
    unsigned int size() const override;
    /// The active member's first element; null when it has none or the slot
    /// is empty.
    void *storage() const override;
    /// A new buffer of this class built with (type, count), reference count
    /// 0, owned by the caller.
    qvl_cppUtil::DataArrayMemoryBuffer *spawn(DataType type, unsigned int count) const override;

    /// The address of the slot, an EpTypes::DataSequence * the buffer owns.
    void *dataSequenceVarPtr() const;
    /// The slot itself, typed: what an out argument of an IDL operation
    /// takes (EpTypes::DataSequence_out converts from it).
    EpTypes::DataSequence *&sequenceSlot() { return _sequence; }
    /// Frees the sequence in the slot and leaves the slot empty, ready for a
    /// server's answer.
    void takeSequence();

private:
    EpTypes::DataSequence *_sequence;
};

#endif
