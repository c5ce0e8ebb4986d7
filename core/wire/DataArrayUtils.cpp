/*
 * Moves samples between typed data arrays and IDL data sequences in both directions, always by
 * copying. Toward a sequence, each conversion checks the data type, checks with requireElements
 * that the array's buffer holds every element the axes reach, makes the matching union member with
 * makeMember and then copies bytes, either in one block or through gather when the order must
 * change. Toward an array, activeElements reads the discriminator and buffer, lengths are checked,
 * the array is resized and its storage checked, and only then are bytes copied. makeMember must
 * come before any write into a sequence, and requireElements must come after each resize of an
 * array.
 */
#include "core/wire/DataArrayUtils.h"

#include "foundation/cppUtil/DataArrayBytes.h"
#include "foundation/cppUtil/DataArrayLayout.h"

#include <qvl/cppUtil/Exception.h>
#include <qvl/qvl_Exception.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// The samples' bytes cross unchanged, so each IDL element must be exactly
// as wide as the array element of the same number.
static_assert(sizeof(CORBA::Octet) == 1 && sizeof(CORBA::Char) == 1, "byte members hold one byte per element");
static_assert(sizeof(CORBA::Short) == sizeof(short), "short members match the arrays' short");
static_assert(sizeof(CORBA::Long) == sizeof(int), "long members match the arrays' int");
static_assert(sizeof(CORBA::Float) == sizeof(float), "float members match the arrays' float");
static_assert(sizeof(CORBA::Double) == sizeof(double), "double members match the arrays' double");

namespace qvl_dataSequence {

// The buffer is handed back as void, so callers take the element width from the discriminator,
// through dataTypeSize on the matching DataType.
bool activeElements(const EpTypes::DataSequence &sequence, const void *&elements, CORBA::ULong &count)
{
    switch (sequence._d()) {
    case EpTypes::BYTE_TYPE:
        elements = sequence.byteValues().get_buffer();
        count = sequence.byteValues().length();
        return true;
    case EpTypes::SHORT_TYPE:
        elements = sequence.shortValues().get_buffer();
        count = sequence.shortValues().length();
        return true;
    case EpTypes::LONG_TYPE:
        elements = sequence.longValues().get_buffer();
        count = sequence.longValues().length();
        return true;
    case EpTypes::FLOAT_TYPE:
        elements = sequence.floatValues().get_buffer();
        count = sequence.floatValues().length();
        return true;
    case EpTypes::DOUBLE_TYPE:
        elements = sequence.doubleValues().get_buffer();
        count = sequence.doubleValues().length();
        return true;
    case EpTypes::UBYTE_TYPE:
        elements = sequence.ubyteValues().get_buffer();
        count = sequence.ubyteValues().length();
        return true;
    }
    return false;
}

namespace {

// Activating an empty member first and growing it in place writes the
// elements once, where handing the union a filled sequence would copy them
// a second time.
template <class Seq, class Setter, class Getter>
void *grow(Setter set, Getter get, CORBA::ULong count)
{
    set(Seq());
    // The member is reached again through the getter, because the empty Seq() passed to the setter
    // is a temporary that is gone once the setter returns.
    Seq &member = get();
    // Allocates count elements and leaves their values unset; every caller overwrites all of them
    // right away.
    member.length(count);
    return count == 0 ? nullptr : member.get_buffer();
}

} // namespace

// DataType names map to the IDL members by width: DATA_TYPE_INT goes to longValues and
// DATA_TYPE_SIGNED_CHAR to the octet member, as the static_asserts above require.
void *makeMember(EpTypes::DataSequence &sequence, DataType type, CORBA::ULong count)
{
    switch (type) {
    case DATA_TYPE_SIGNED_CHAR:
        return grow<DosTypes::ByteSeq>([&](const DosTypes::ByteSeq &s) { sequence.byteValues(s); },
                                       [&]() -> DosTypes::ByteSeq & { return sequence.byteValues(); }, count);
    case DATA_TYPE_SHORT:
        return grow<DosTypes::ShortSeq>([&](const DosTypes::ShortSeq &s) { sequence.shortValues(s); },
                                        [&]() -> DosTypes::ShortSeq & { return sequence.shortValues(); }, count);
    case DATA_TYPE_INT:
        return grow<DosTypes::LongSeq>([&](const DosTypes::LongSeq &s) { sequence.longValues(s); },
                                       [&]() -> DosTypes::LongSeq & { return sequence.longValues(); }, count);
    case DATA_TYPE_FLOAT:
        return grow<DosTypes::FloatSeq>([&](const DosTypes::FloatSeq &s) { sequence.floatValues(s); },
                                        [&]() -> DosTypes::FloatSeq & { return sequence.floatValues(); }, count);
    case DATA_TYPE_DOUBLE:
        return grow<DosTypes::DoubleSeq>([&](const DosTypes::DoubleSeq &s) { sequence.doubleValues(s); },
                                         [&]() -> DosTypes::DoubleSeq & { return sequence.doubleValues(); }, count);
    case DATA_TYPE_UNSIGNED_CHAR:
        return grow<EpTypes::UByteSeq>([&](const EpTypes::UByteSeq &s) { sequence.ubyteValues(s); },
                                       [&]() -> EpTypes::UByteSeq & { return sequence.ubyteValues(); }, count);
    }
    return nullptr;
}

} // namespace qvl_dataSequence

namespace {

const char *const kInvalidDataType = "Invalid dataType in dataArrayToDataSeq";
// These messages end in a line feed and carry the function name, unlike kInvalidDataType.
const char *const kUZero = "qvl/DataArrayUtils::dataSeqToDataArray - Internal coding error - u cannot be zero.\n";
const char *const kVZero = "qvl/DataArrayUtils::dataSeqToDataArray - Internal coding error - v cannot be zero.\n";
const char *const kLengthMismatch = "qvl/DataArrayUtils::dataSeqToDataArray - Internal coding error - u*v must equal "
                                    "input data sequence length\n";

// A type counts as known exactly when dataTypeSize gives it a nonzero width.
bool knownType(DataType type)
{
    return dataTypeSize(type) != 0;
}

// Storage the conversions read or write must hold every element the axes
// describe: another array sharing the buffer (copy-on-write off) may have
// shrunk it.
void requireElements(const qvl_cppUtil::AbstractDataArray &array, std::uint64_t count)
{
    // The comparison is in elements, not bytes, since every caller passes an element count; a 3 ×
    // 4 array needs at least 12.
    if (array.dataBuffer()->size() < count)
        throw qvl_cppUtil::BadArgumentsException(qvl_dataArray::kBufferTooSmall);
}

// The array's first `count` elements as stored, into a new member of its type.
void copyStored(const qvl_cppUtil::AbstractDataArray &array, std::uint64_t count, EpTypes::DataSequence &sequence)
{
    // The check runs before makeMember, so a refused array leaves the sequence as it was.
    requireElements(array, count);
    const DataType type = array.dataType();
    // The count comes from array.size() and is narrowed to the IDL length type here.
    void *to = qvl_dataSequence::makeMember(sequence, type, static_cast<CORBA::ULong>(count));
    // Stored order is copied as is, so no axis deltas are consulted; for 12 ints this is
    // byteLength of 12 elements of that type.
    qvl_dataArray::copyBytes(to, array.rawStorage(), qvl_dataArray::byteLength(type, count));
}

// rows × cols elements of `size` bytes, written row after row to `to`, read
// from `from` at row·rowDelta + col·colDelta. Runs along the source's
// storage are copied whole; a reordering copy walks tiles small enough for
// both sides to stay in cache.
template <std::size_t size>
void gatherElements(unsigned char *to, const unsigned char *from, std::size_t rows, std::size_t cols,
                    std::size_t rowDelta, std::size_t colDelta)
{
    if (colDelta == 1) {
        // A row delta equal to the column count means rows lie back to back; deltas (4, 1) on a 3
        // × 4 array of 4-byte elements copy 48 bytes at once.
        if (rowDelta == cols) {
            std::memcpy(to, from, rows * cols * size);
            return;
        }
        // Rows are contiguous but spaced apart, so each row of cols elements is copied on its own
        // from offset r·rowDelta.
        for (std::size_t r = 0; r < rows; ++r)
            std::memcpy(to + r * cols * size, from + r * rowDelta * size, cols * size);
        return;
    }
    // With 8-byte elements a 64 × 64 tile touches 32 KiB on the output side.
    constexpr std::size_t tile = 64;
    for (std::size_t r0 = 0; r0 < rows; r0 += tile) {
        const std::size_t r1 = std::min(rows, r0 + tile);
        for (std::size_t c0 = 0; c0 < cols; c0 += tile) {
            const std::size_t c1 = std::min(cols, c0 + tile);
            for (std::size_t r = r0; r < r1; ++r) {
                // Output rows are dense at r·cols, while input rows start at r·rowDelta and step
                // by colDelta inside the row.
                unsigned char *out = to + r * cols * size;
                const unsigned char *in = from + r * rowDelta * size;
                for (std::size_t c = c0; c < c1; ++c)
                    std::memcpy(out + c * size, in + c * colDelta * size, size);
            }
        }
    }
}

// Picks a fixed-width copy for each element size; a size other than 1, 2, 4 or 8 falls through and
// writes nothing.
void gather(unsigned int size, unsigned char *to, const unsigned char *from, std::size_t rows, std::size_t cols,
            std::size_t rowDelta, std::size_t colDelta)
{
    switch (size) {
    case 1:
        return gatherElements<1>(to, from, rows, cols, rowDelta, colDelta);
    case 2:
        return gatherElements<2>(to, from, rows, cols, rowDelta, colDelta);
    case 4:
        return gatherElements<4>(to, from, rows, cols, rowDelta, colDelta);
    case 8:
        return gatherElements<8>(to, from, rows, cols, rowDelta, colDelta);
    }
}

// One past the farthest element the deltas reach, for the storage check.
std::uint64_t reach(const unsigned int *lengths, const unsigned int *deltas, int rank)
{
    // Lengths {3, 4} with deltas {1, 3} give last = 2·1 + 3·3 = 11, so 12 elements must be stored.
    std::uint64_t last = 0;
    for (int axis = 0; axis < rank; ++axis) {
        // An empty axis means no element is reached at all, so no storage is required.
        if (lengths[axis] == 0)
            return 0;
        last += static_cast<std::uint64_t>(lengths[axis] - 1) * deltas[axis];
    }
    return last + 1;
}

std::string rowText(CORBA::ULong row)
{
    return std::to_string(row);
}

} // namespace

// Unlike the 2-D form, an unknown type returns quietly here and makes no member.
void dataArrayToDataSeq(const qvl_cppUtil::DataArray1d &array, EpTypes::DataSequence &sequence)
{
    if (!knownType(array.dataType()))
        return;
    copyStored(array, array.size(), sequence);
}

void dataArrayToDataSeq(const qvl_cppUtil::DataArray2d &array, EpTypes::DataSequence &sequence)
{
    // The 2-D form alone of the three stored-order copies throws on an unknown type.
    if (!knownType(array.dataType()))
        throw qvl_SystemException(kInvalidDataType);
    copyStored(array, array.size(), sequence);
}

void dataArrayToDataSeq(const qvl_cppUtil::DataArray3d &array, EpTypes::DataSequence &sequence)
{
    if (!knownType(array.dataType()))
        return;
    copyStored(array, array.size(), sequence);
}

void dataArrayToDataSeqNormalizeOrder(const qvl_cppUtil::DataArray2d &array, EpTypes::DataSequence &sequence)
{
    using qvl_cppUtil::AbstractDataArray;
    const DataType type = array.dataType();
    if (!knownType(type))
        throw qvl_SystemException(kInvalidDataType);
    const unsigned int lengths[2] = {array.numAxis1(), array.numAxis2()};
    const unsigned int deltas[2] = {array.axisDelta(AbstractDataArray::AXIS1),
                                    array.axisDelta(AbstractDataArray::AXIS2)};
    // The storage check uses the farthest reached element, not the product of the lengths, because
    // strided deltas can reach past N1·N2.
    requireElements(array, reach(lengths, deltas, 2));
    // The product is formed in 64 bits, then narrowed to the IDL length when the member is made.
    const std::uint64_t count = static_cast<std::uint64_t>(lengths[0]) * lengths[1];
    auto *to =
        static_cast<unsigned char *>(qvl_dataSequence::makeMember(sequence, type, static_cast<CORBA::ULong>(count)));
    // The member is still made with no elements, so an empty array yields an active, empty
    // sequence.
    if (count == 0)
        return;
    // Axis 1 is the outer loop; storage order 0 gives deltas (N2, 1) and so one block copy inside
    // gather.
    gather(dataTypeSize(type), to, static_cast<const unsigned char *>(array.rawStorage()), lengths[0], lengths[1],
           deltas[0], deltas[1]);
}

void dataArrayToDataSeqNormalizeOrder(const qvl_cppUtil::DataArray3d &array, EpTypes::DataSequence &sequence)
{
    using qvl_cppUtil::AbstractDataArray;
    const DataType type = array.dataType();
    if (!knownType(type))
        throw qvl_SystemException(kInvalidDataType);
    const unsigned int lengths[3] = {array.numAxis1(), array.numAxis2(), array.numAxis3()};
    const unsigned int deltas[3] = {array.axisDelta(AbstractDataArray::AXIS1),
                                    array.axisDelta(AbstractDataArray::AXIS2),
                                    array.axisDelta(AbstractDataArray::AXIS3)};
    requireElements(array, reach(lengths, deltas, 3));
    const std::uint64_t plane = static_cast<std::uint64_t>(lengths[1]) * lengths[2];
    const std::uint64_t count = plane * lengths[0];
    auto *to =
        static_cast<unsigned char *>(qvl_dataSequence::makeMember(sequence, type, static_cast<CORBA::ULong>(count)));
    if (count == 0)
        return;
    const unsigned int size = dataTypeSize(type);
    const auto *from = static_cast<const unsigned char *>(array.rawStorage());
    // A 2 × 3 × 4 array in storage order 0 has deltas (12, 4, 1), so every sample is already in
    // normalised order.
    if (deltas[2] == 1 && deltas[1] == lengths[2] && deltas[0] == plane) {
        std::memcpy(to, from, count * size);
        return;
    }
    // Each axis-1 index writes one dense plane of N2·N3 samples at offset i1·plane and gathers it
    // from i1·deltas[0] in the source.
    for (std::size_t i1 = 0; i1 < lengths[0]; ++i1)
        gather(size, to + i1 * plane * size, from + i1 * deltas[0] * size, lengths[1], lengths[2], deltas[1],
               deltas[2]);
}

void dataSeqToDataArray(int u, int v, const EpTypes::DataSequence &sequence, qvl_cppUtil::DataArray2d &array)
{
    // Both zero checks run before the sequence is read, so they throw even for an unknown
    // discriminator.
    if (u == 0)
        throw qvl_SystemException(kUZero);
    if (v == 0)
        throw qvl_SystemException(kVZero);
    const void *elements = nullptr;
    CORBA::ULong length = 0;
    // An unknown discriminator returns without error and leaves the array untouched.
    if (!qvl_dataSequence::activeElements(sequence, elements, length))
        return;
    // Negative axis counts describe no sequence at all; their product could
    // still come out positive, so they are refused before it is formed.
    if (u < 0 || v < 0 || static_cast<std::uint64_t>(u) * static_cast<std::uint64_t>(v) != length)
        throw qvl_SystemException(kLengthMismatch);
    // The cast relies on DataType and EpTypes::DataType sharing the numbers 0 to 5.
    const auto type = static_cast<DataType>(sequence._d());
    // Resizing may replace the array's buffer, so storage is checked and its address taken only
    // after this call.
    array.setDataTypeAndSize(type, static_cast<unsigned int>(u), static_cast<unsigned int>(v));
    requireElements(array, length);
    void *to = array.rawStorage();
    // The sequence may be the very one an array's buffer lives in; asked
    // again once the array is settled, its elements are where they are now.
    const CORBA::ULong expected = length;
    // Both elements and length are read again after the resize; copying the smaller of the new and
    // the checked length never writes past the u·v checked storage.
    qvl_dataSequence::activeElements(sequence, elements, length);
    qvl_dataArray::copyBytes(to, elements, qvl_dataArray::byteLength(type, std::min(length, expected)));
}

void dataArrayToDataSeqSeq(const qvl_cppUtil::DataArray2d &array, EpTypes::DataSequenceSeq &sequences)
{
    const unsigned int rows = array.numAxis1();
    const unsigned int cols = array.numAxis2();
    // Elements left over from earlier contents would not be newly made.
    sequences.length(0);
    // Each of the rows elements is then reset to a default DataSequence, which holds no member
    // until makeMember sets one.
    sequences.length(rows);
    for (CORBA::ULong i = 0; i < rows; ++i)
        sequences[i] = EpTypes::DataSequence();
    const DataType type = array.dataType();
    // For an unknown type or zero rows the elements stay memberless; cols of 0 still gives each
    // row an empty member.
    if (!knownType(type) || rows == 0)
        return;
    const std::uint64_t count = static_cast<std::uint64_t>(rows) * cols;
    requireElements(array, count);
    // Row i is read from byte offset i·rowBytes in storage, whatever the array's storage order.
    const std::size_t rowBytes = qvl_dataArray::byteLength(type, cols);
    const auto *from = static_cast<const unsigned char *>(array.rawStorage());
    for (CORBA::ULong i = 0; i < rows; ++i)
        qvl_dataArray::copyBytes(qvl_dataSequence::makeMember(sequences[i], type, cols), from + i * rowBytes, rowBytes);
}

void dataSeqSeqToDataArray(const EpTypes::DataSequenceSeq &sequences, qvl_cppUtil::DataArray2d &array)
{
    const CORBA::ULong rows = sequences.length();
    // With no rows the array keeps its current data type and becomes 0 × 0 in storage order 0.
    if (rows == 0) {
        array.setDataStorageOrder(DATA_STORAGE_ORDER_2D_12, false);
        array.setDataTypeAndSize(array.dataType(), 0, 0);
        return;
    }
    const void *first = nullptr;
    CORBA::ULong cols = 0;
    // An unknown discriminator in row 0 returns before the array is touched, so the other rows go
    // unchecked.
    if (!qvl_dataSequence::activeElements(sequences[0], first, cols))
        return;
    const EpTypes::DataType wireType = sequences[0]._d();
    // Every row is checked before the array changes: a row of another type
    // or a shorter one would be read past its end.
    for (CORBA::ULong i = 1; i < rows; ++i) {
        const void *elements = nullptr;
        CORBA::ULong length = 0;
        // The activeElements test catches an unknown discriminator; the type comparison then
        // catches a known but different one.
        if (!qvl_dataSequence::activeElements(sequences[i], elements, length) || sequences[i]._d() != wireType)
            throw qvl_SystemException(("qvl/DataArrayUtils::dataSeqSeqToDataArray - Row " + rowText(i) +
                                       " holds another data type than row 0.\n")
                                          .c_str());
        if (length < cols)
            throw qvl_SystemException(("qvl/DataArrayUtils::dataSeqSeqToDataArray - Row " + rowText(i) +
                                       " holds fewer elements than row 0.\n")
                                          .c_str());
    }
    const auto type = static_cast<DataType>(wireType);
    // Refuses m × r beyond what an array holds before the order changes.
    qvl_dataArray::checkedElementCount(rows, cols);
    // Storage order 0 makes address order equal row order, so each row lands at i·rowBytes.
    array.setDataStorageOrder(DATA_STORAGE_ORDER_2D_12, false);
    array.setDataTypeAndSize(type, rows, cols);
    const std::uint64_t count = static_cast<std::uint64_t>(rows) * cols;
    requireElements(array, count);
    if (count == 0)
        return;
    const std::size_t rowBytes = qvl_dataArray::byteLength(type, cols);
    auto *to = static_cast<unsigned char *>(array.rawStorage());
    for (CORBA::ULong i = 0; i < rows; ++i) {
        const void *elements = nullptr;
        CORBA::ULong length = 0;
        // Each row's buffer is fetched again because the pointers from the check loop went out of
        // scope; only cols elements are copied even from a longer row.
        qvl_dataSequence::activeElements(sequences[i], elements, length);
        qvl_dataArray::copyBytes(to + i * rowBytes, elements, rowBytes);
    }
}
