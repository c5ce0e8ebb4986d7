// Data sequences as a server might send them, into data arrays: any member,
// any length, any axis counts u and v, rows of sequences of mixed types and
// lengths. A conversion either refuses with the library's exception and
// leaves the array as it was, or gives an array whose samples are exactly
// the sequence's bytes; nothing is read past a sequence. Arrays of any
// shape and storage order also go out normalised and are checked sample by
// sample.
#include "FuzzCheck.h"

#include "core/wire/DataArrayUtils.h"

#include <qvl/cppUtil/DataArray2d.h>
#include <qvl/cppUtil/Exception.h>
#include <qvl/qvl_Exception.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Upper bound on the element count the input may choose, which keeps each sequence's buffer at
// most kMaxLength times its type's size.
constexpr CORBA::ULong kMaxLength = 4096;

// A sequence of a member chosen by the input, filled with its bytes.
EpTypes::DataSequence sequenceFrom(FuzzedDataProvider &input)
{
    // The member is picked as a DataType value from 0 to 5, so each of those six values gets
    // tried.
    const auto type = static_cast<DataType>(input.ConsumeIntegralInRange<int>(0, 5));
    const auto length = input.ConsumeIntegralInRange<CORBA::ULong>(0, kMaxLength);
    EpTypes::DataSequence sequence;
    // makeMember sets the union to the chosen member with length elements and returns that
    // member's buffer, which is then written as raw bytes.
    auto *elements = static_cast<unsigned char *>(qvl_dataSequence::makeMember(sequence, type, length));
    const std::size_t bytes = static_cast<std::size_t>(length) * dataTypeSize(type);
    // ConsumeBytes may return fewer bytes than asked once the input runs short, for example 4 of
    // 16. The buffer is zeroed first so the 12 bytes left over are defined and the sequence stays
    // reproducible.
    const std::vector<unsigned char> fill = input.ConsumeBytes<unsigned char>(bytes);
    if (bytes != 0) {
        std::memset(elements, 0, bytes);
        if (!fill.empty())
            std::memcpy(elements, fill.data(), fill.size());
    }
    return sequence;
}

// Copies the storage as it lies in memory, size() samples of dataTypeSize bytes each, so two
// arrays compare equal only with the same bytes in the same storage order.
std::vector<unsigned char> bytesOf(const qvl_cppUtil::DataArray2d &array)
{
    const auto *from = static_cast<const unsigned char *>(array.rawStorage());
    return std::vector<unsigned char>(from,
                                      from + static_cast<std::size_t>(array.size()) * dataTypeSize(array.dataType()));
}

// State of an array before a conversion, used to show that a refused conversion left the type,
// both axis counts and every stored byte untouched.
struct Snapshot {
    DataType type;
    unsigned int length1;
    unsigned int length2;
    std::vector<unsigned char> bytes;

    explicit Snapshot(const qvl_cppUtil::DataArray2d &array)
        : type(array.dataType()), length1(array.numAxis1()), length2(array.numAxis2()), bytes(bytesOf(array))
    {
    }
    bool matches(const qvl_cppUtil::DataArray2d &array) const
    {
        return type == array.dataType() && length1 == array.numAxis1() && length2 == array.numAxis2() &&
               bytes == bytesOf(array);
    }
};

void oneSequence(FuzzedDataProvider &input)
{
    // u and v are taken as any int, negatives and zero included, so the refusal paths get
    // exercised.
    const int u = input.ConsumeIntegral<int>();
    const int v = input.ConsumeIntegral<int>();
    const EpTypes::DataSequence sequence = sequenceFrom(input);
    const void *elements = nullptr;
    CORBA::ULong length = 0;
    // A sequence just built from a valid member must report its active elements.
    FUZZ_CHECK(qvl_dataSequence::activeElements(sequence, elements, length));
    // The conversion should succeed exactly when u and v are positive and their product equals the
    // element count. For example, u 3 and v 4 fit a 12-element sequence, while u -3 and v -4 do
    // not. The product is taken in 64 bits so large ints cannot wrap into a match.
    const bool fits = u > 0 && v > 0 && static_cast<std::uint64_t>(u) * static_cast<std::uint64_t>(v) == length;

    // A non-empty array of another type, sometimes in the other storage order, so the
    // unchanged-on-refusal check has something that could be lost.
    qvl_cppUtil::DataArray2d array(2, 2, DATA_TYPE_SHORT);
    if (input.ConsumeBool())
        array.setDataStorageOrder(DATA_STORAGE_ORDER_2D_21, false);
    const Snapshot before(array);
    try {
        dataSeqToDataArray(u, v, sequence, array);
    } catch (const qvl_SystemException &) {
        FUZZ_CHECK(!fits);
        FUZZ_CHECK(before.matches(array));
        return;
    }
    FUZZ_CHECK(fits);
    // On success the array takes the sequence's member as its type, whatever type it held before.
    FUZZ_CHECK(array.dataType() == static_cast<DataType>(sequence._d()));
    FUZZ_CHECK(array.numAxis1() == static_cast<unsigned int>(u) && array.numAxis2() == static_cast<unsigned int>(v));
    const std::vector<unsigned char> bytes = bytesOf(array);
    // The samples must be the sequence's bytes in order, compared over the array's own length
    // only, so nothing past the sequence is read.
    FUZZ_CHECK(bytes.empty() || std::memcmp(bytes.data(), elements, bytes.size()) == 0);
}

void rowsOfSequences(FuzzedDataProvider &input)
{
    // Up to eight rows, zero included, each with its own member and length.
    const auto rows = input.ConsumeIntegralInRange<CORBA::ULong>(0, 8);
    EpTypes::DataSequenceSeq sequences;
    sequences.length(rows);
    for (CORBA::ULong i = 0; i < rows; ++i)
        sequences[i] = sequenceFrom(input);

    bool consistent = true;
    const void *first = nullptr;
    CORBA::ULong columns = 0;
    // The first row's element count sets the column count that every row is held to.
    if (rows != 0)
        qvl_dataSequence::activeElements(sequences[0], first, columns);
    for (CORBA::ULong i = 1; i < rows; ++i) {
        const void *elements = nullptr;
        CORBA::ULong length = 0;
        qvl_dataSequence::activeElements(sequences[i], elements, length);
        // Each later row must share the first row's member and hold at least columns elements. A
        // longer row is accepted, and only its first columns elements are expected in the array.
        // Lengths 4, 6, 4 are consistent; lengths 4, 3 are not.
        consistent = consistent && sequences[i]._d() == sequences[0]._d() && length >= columns;
    }

    // Starts from another type and shape so that a successful conversion visibly replaces both.
    qvl_cppUtil::DataArray2d array(3, 1, DATA_TYPE_DOUBLE);
    const Snapshot before(array);
    try {
        dataSeqSeqToDataArray(sequences, array);
    } catch (const qvl_SystemException &) {
        FUZZ_CHECK(!consistent);
        FUZZ_CHECK(before.matches(array));
        return;
    }
    FUZZ_CHECK(consistent);
    // Rows come out in storage order 12, each row contiguous, which is what lets row i be found at
    // i times rowBytes below.
    FUZZ_CHECK(array.getDataStorageOrder() == DATA_STORAGE_ORDER_2D_12);
    FUZZ_CHECK(array.numAxis1() == rows && array.numAxis2() == columns);
    // With no rows there is nothing to compare, and the array is expected to be 0 by 0.
    if (rows == 0)
        return;
    const std::size_t rowBytes = static_cast<std::size_t>(columns) * dataTypeSize(array.dataType());
    const auto *stored = static_cast<const unsigned char *>(array.rawStorage());
    for (CORBA::ULong i = 0; i < rows; ++i) {
        const void *elements = nullptr;
        CORBA::ULong length = 0;
        qvl_dataSequence::activeElements(sequences[i], elements, length);
        FUZZ_CHECK(rowBytes == 0 || std::memcmp(stored + i * rowBytes, elements, rowBytes) == 0);
    }

    // And back: the rows of an array in storage order 0 are the rows given.
    EpTypes::DataSequenceSeq back;
    // Converting back must give one sequence per row, each exactly columns long, even where an
    // input row was longer.
    dataArrayToDataSeqSeq(array, back);
    FUZZ_CHECK(back.length() == rows);
    for (CORBA::ULong i = 0; i < rows; ++i) {
        const void *elements = nullptr;
        CORBA::ULong length = 0;
        FUZZ_CHECK(qvl_dataSequence::activeElements(back[i], elements, length));
        FUZZ_CHECK(length == columns && (rowBytes == 0 || std::memcmp(stored + i * rowBytes, elements, rowBytes) == 0));
    }
}

// An array of any small shape, type and storage order, normalised: sample
// (i, j) lands at i·N2 + j.
void normalised(FuzzedDataProvider &input)
{
    // Each axis runs from 0 to 70, so empty arrays and up to 4900 samples are covered.
    const auto length1 = input.ConsumeIntegralInRange<unsigned int>(0, 70);
    const auto length2 = input.ConsumeIntegralInRange<unsigned int>(0, 70);
    const auto type = static_cast<DataType>(input.ConsumeIntegralInRange<int>(0, 5));
    qvl_cppUtil::DataArray2d array(length1, length2, type);
    array.indexFill();
    // The order is set with true as its second argument, unlike oneSequence. The check below finds
    // stored samples through axisDelta, so it holds for either order.
    array.setDataStorageOrder(input.ConsumeBool() ? DATA_STORAGE_ORDER_2D_21 : DATA_STORAGE_ORDER_2D_12, true);
    EpTypes::DataSequence sequence;
    dataArrayToDataSeqNormalizeOrder(array, sequence);
    const void *elements = nullptr;
    CORBA::ULong length = 0;
    FUZZ_CHECK(qvl_dataSequence::activeElements(sequence, elements, length));
    FUZZ_CHECK(length == length1 * length2);
    const unsigned int size = dataTypeSize(type);
    const auto *stored = static_cast<const unsigned char *>(array.rawStorage());
    const auto *out = static_cast<const unsigned char *>(elements);
    // axisDelta gives each axis's stride in storage, so sample (i, j) sits at i·delta1 + j·delta2.
    // The output must hold that sample at i·N2 + j; with N2 of 3, sample (1, 2) goes to 5.
    const std::size_t delta1 = array.axisDelta(qvl_cppUtil::AbstractDataArray::AXIS1);
    const std::size_t delta2 = array.axisDelta(qvl_cppUtil::AbstractDataArray::AXIS2);
    for (std::size_t i = 0; i < length1; ++i)
        for (std::size_t j = 0; j < length2; ++j)
            FUZZ_CHECK(std::memcmp(out + (i * length2 + j) * size, stored + (i * delta1 + j * delta2) * size, size) ==
                       0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    // One selector picks which check this input drives; any value other than 0 or 1 runs the
    // normalisation check.
    switch (input.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
        oneSequence(input);
        break;
    case 1:
        rowsOfSequences(input);
        break;
    default:
        normalised(input);
        break;
    }
    return 0;
}
