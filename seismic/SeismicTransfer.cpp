/*
 * Sizes, checks and moves the samples of the seismic transfers. requestBytes, elementSize, product
 * and rowsPerRequest decide how many rows one request carries, and throw qvl_UserException rather
 * than wrap on overflow. checkReply and checkLine test replies and word a mismatch through
 * refuseReply and refuseLineCount; copyElements and samplesAsTheyCame copy samples out of a reply.
 * lend, lendRows and RowsToSend point outgoing DataSequence members at the caller's storage
 * instead of copying it. The Z helpers turn Z values into sample indices and read the dataset's Z
 * range and sample rate.
 */
#include "seismic/SeismicTransfer.h"

#include "seismic/SeismicUnits.h"

#include "core/wire/DataArrayUtils.h"
#include "foundation/ResultBuffer.h"
#include "core/wire/qvl_EnumConverter.h"
#include "foundation/cppUtil/DataArrayBytes.h"

#include <qvl/qvl_Exception.h>
#include <qvl/qvl_PostStackAccessor.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace qvl_seismic {

namespace {

// Shared by every refusal of a count that overflows 64 bits, unsigned int or CORBA::ULong.
const char *const kTooMany = "The samples asked for are more than one data array or request holds. ";

const char *typeName(int type)
{
    // Indexed by the sequence discriminator's integer value; any value outside 0 to 5 reads as "no
    // sample type".
    static const char *const names[] = {"BYTE_TYPE",  "SHORT_TYPE",  "LONG_TYPE",
                                        "FLOAT_TYPE", "DOUBLE_TYPE", "UBYTE_TYPE"};
    return type >= 0 && type < 6 ? names[type] : "no sample type";
}

// "8 samples of FLOAT_TYPE".
std::string samplesText(std::uint64_t count, int type)
{
    std::string text = std::to_string(count) + " samples";
    // With anyType only the count is given, e.g. "3 samples".
    if (type != anyType)
        text += std::string(" of ") + typeName(type);
    return text;
}

// The type and element count of a received sequence; false for a union the
// library cannot read (no sample type).
bool received(const EpTypes::DataSequence &reply, int &type, std::uint64_t &count, const void **elements = nullptr)
{
    const void *first = nullptr;
    CORBA::ULong length = 0;
    // A false return leaves type and count untouched, so callers keep the defaults they passed in.
    if (!qvl_dataSequence::activeElements(reply, first, length))
        return false;
    type = static_cast<int>(reply._d());
    count = length;
    if (elements != nullptr)
        *elements = first;
    return true;
}

} // namespace

// ---- Sizes ----

std::uint64_t requestBytes()
{
    // getBulkRequestSize counts four-byte words; the product saturates at the largest 64-bit value
    // instead of wrapping.
    const std::uint64_t words = qvl_PostStackAccessor::getBulkRequestSize();
    return words > std::numeric_limits<std::uint64_t>::max() / 4 ? std::numeric_limits<std::uint64_t>::max()
                                                                 : words * 4;
}

unsigned int elementSize(DataType type)
{
    // dataTypeSize gives 0 for a type outside the six, which would make every row hold no bytes.
    const unsigned int size = dataTypeSize(type);
    if (size == 0)
        throw qvl_UserException("The data type is none of the six sample types. ");
    return size;
}

std::uint64_t product(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t result = 0;
    // The compiler builtin reports an overflowing product, so 2^32 × 2^32 is refused rather than
    // read as 0.
    if (__builtin_mul_overflow(a, b, &result))
        throw qvl_UserException(kTooMany);
    return result;
}

unsigned int arrayCount(std::uint64_t count)
{
    // DataArray1d counts in unsigned int, so a larger 64-bit count is refused.
    if (count > std::numeric_limits<unsigned int>::max())
        throw qvl_UserException(kTooMany);
    return static_cast<unsigned int>(count);
}

std::uint64_t rowsPerRequest(std::uint64_t requestBytes, std::uint64_t rowBytes)
{
    if (rowBytes == 0)
        throw qvl_UserException("A trace, line or row of the transfer holds no sample. ");
    // For example, 1000 request bytes and rows of 300 bytes give 3 rows; a row larger than the
    // request still goes, one row per request.
    const std::uint64_t rows = requestBytes / rowBytes;
    return rows < 1 ? 1 : rows;
}

// ---- Replies ----

void refuseReply(int came, std::uint64_t length, int type, std::uint64_t count)
{
    // The reply had no readable type, so only what was asked is worded.
    if (came == anyType)
        throw qvl_SystemException(
            ("The server answered no samples of a known type where " + samplesText(count, type) + " were asked for. ")
                .c_str());
    throw qvl_SystemException(("The server answered " + samplesText(length, came) + " where " +
                               samplesText(count, type) + " were asked for. ")
                                  .c_str());
}

void checkReply(const EpTypes::DataSequence &reply, int type, std::uint64_t count)
{
    int came = anyType;
    std::uint64_t length = 0;
    // An unreadable union is refused with nothing said about what came.
    if (!received(reply, came, length))
        refuseReply(anyType, 0, type, count);
    // A type of anyType accepts any sample type and checks only the length.
    if (length != count || (type != anyType && came != type))
        refuseReply(came, length, type, count);
}

void refuseLineCount(std::uint64_t came, std::uint64_t lines)
{
    throw qvl_SystemException(
        ("The server answered " + std::to_string(came) + " lines where " + std::to_string(lines) + " were asked for. ")
            .c_str());
}

void checkLine(std::uint64_t line, const EpTypes::DataSequence &reply, DataType type, std::uint64_t samples)
{
    try {
        // A mismatch is caught and rethrown as a failure that names the line, built with the
        // caught exception.
        checkReply(reply, type, samples);
    } catch (const qvl_SystemException &mismatch) {
        throw qvl_SystemException(
            ("Line " + std::to_string(line) + " of the server's answer is not as asked for. ").c_str(), mismatch);
    }
}

void copyElements(void *to, const EpTypes::DataSequence &reply, std::uint64_t count)
{
    const void *elements = nullptr;
    CORBA::ULong length = 0;
    // The return is not looked at, so callers check the reply first and never ask for more samples
    // than it holds.
    qvl_dataSequence::activeElements(reply, elements, length);
    if (count != 0)
        std::memcpy(to, elements, count * dataTypeSize(static_cast<DataType>(reply._d())));
}

qvl_cppUtil::DataArray1d samplesAsTheyCame(const EpTypes::DataSequence &reply)
{
    // replyLength throws for an unreadable reply before any array is made.
    const unsigned int count = arrayCount(replyLength(reply));
    qvl_cppUtil::DataArray1d result = newSamples(count, static_cast<DataType>(reply._d()));
    copyElements(result.rawStorage(), reply, count);
    return result;
}

qvl_cppUtil::DataArray1d newSamples(unsigned int count, DataType type)
{
    return qvl_cppUtil::DataArray1d(count, type, new qvl_bulk::ResultBuffer(type, count));
}

std::uint64_t replyLength(const EpTypes::DataSequence &reply)
{
    int type = anyType;
    std::uint64_t count = 0;
    if (!received(reply, type, count))
        throw qvl_SystemException("The server answered no samples of a known type. ");
    return count;
}

// ---- Requests ----

const unsigned char *storedSamples(const qvl_cppUtil::AbstractDataArray &array, std::uint64_t count)
{
    // A buffer smaller than the axes say would let lend read past its end.
    if (array.dataBuffer()->size() < count)
        throw qvl_UserException("The data array's buffer holds fewer samples than its axes say. ");
    return static_cast<const unsigned char *>(array.rawStorage());
}

namespace {

template <class Member>
void lendTo(Member &member, const void *samples, CORBA::ULong count)
{
    // Element is the member's element type, taken from its get_buffer pointer. Passing false as
    // the release flag means the sequence neither copies nor frees the samples, so the storage
    // must outlive the request.
    typedef typename std::remove_pointer<decltype(member.get_buffer())>::type Element;
    // Marshalling only reads the samples; the sequence never writes them.
    member.replace(count, count, static_cast<Element *>(const_cast<void *>(samples)), false);
}

} // namespace

void lend(EpTypes::DataSequence &sequence, DataType type, const void *samples, std::uint64_t count)
{
    if (count > std::numeric_limits<CORBA::ULong>::max())
        throw qvl_UserException(kTooMany);
    const CORBA::ULong length = static_cast<CORBA::ULong>(count);
    // The member is set to the type before the empty check, so an empty transfer still goes as an
    // empty sequence of the right type.
    qvl_dataSequence::makeMember(sequence, type, 0);
    if (length == 0)
        return;
    switch (type) {
    case DATA_TYPE_SIGNED_CHAR:
        return lendTo(sequence.byteValues(), samples, length);
    case DATA_TYPE_SHORT:
        return lendTo(sequence.shortValues(), samples, length);
    case DATA_TYPE_INT:
        return lendTo(sequence.longValues(), samples, length);
    case DATA_TYPE_FLOAT:
        return lendTo(sequence.floatValues(), samples, length);
    case DATA_TYPE_DOUBLE:
        return lendTo(sequence.doubleValues(), samples, length);
    case DATA_TYPE_UNSIGNED_CHAR:
        return lendTo(sequence.ubyteValues(), samples, length);
    }
    // Reached only for a type that none of the cases match.
    throw qvl_UserException("The data type is none of the six sample types. ");
}

void lendRows(EpTypes::DataSequenceSeq &sequences, DataType type, const unsigned char *samples, std::uint64_t rows,
              std::uint64_t columns)
{
    // Checked before length() so the row count fits CORBA::ULong; each row gets `columns` samples
    // at its own byte offset.
    if (rows > std::numeric_limits<CORBA::ULong>::max())
        throw qvl_UserException(kTooMany);
    const std::uint64_t rowBytes = product(columns, elementSize(type));
    sequences.length(static_cast<CORBA::ULong>(rows));
    for (CORBA::ULong i = 0; i < sequences.length(); ++i)
        lend(sequences[i], type, samples + i * rowBytes, columns);
}

// An array with no rows takes 1 per request without calling rowsPerRequest, so it is not refused
// for rows that hold no samples.
RowsToSend::RowsToSend(const qvl_cppUtil::DataArray2d &array, std::uint64_t requestBytes)
    : ordered_(array), type_(array.dataType()), rows_(array.numAxis1()), columns_(array.numAxis2()),
      rowBytes_(product(columns_, elementSize(type_))),
      perRequest_(rows_ == 0 ? 1 : rowsPerRequest(requestBytes, rowBytes_)), stored_(nullptr)
{
    // Set before storedSamples, so stored_ points at the samples in the order lend and lendEach
    // read them: row after row, rowBytes_ apart.
    ordered_.setDataStorageOrder(DATA_STORAGE_ORDER_2D_12, true);
    stored_ = storedSamples(ordered_, product(rows_, columns_));
}

void RowsToSend::lend(EpTypes::DataSequence &sequence, std::uint64_t first, std::uint64_t count) const
{
    // `count` rows go as one sequence of count × columns samples.
    qvl_seismic::lend(sequence, type_, stored_ + first * rowBytes_, count * columns_);
}

void RowsToSend::lendEach(EpTypes::DataSequenceSeq &sequences, std::uint64_t first, std::uint64_t count) const
{
    // Each of the `count` rows goes as its own sequence.
    lendRows(sequences, type_, stored_ + first * rowBytes_, count, columns_);
}

// ---- Samples rearranged ----

void transposeInto(void *to, const void *from, std::uint64_t rows, std::uint64_t columns, unsigned int size)
{
    const auto *source = static_cast<const unsigned char *>(from);
    auto *target = static_cast<unsigned char *>(to);
    // Element (c, r) of the source is (r, c) of the target.
    for (std::uint64_t c = 0; c < columns; ++c) {
        // For example, with 2 rows and 3 columns, source element c=1, r=0 sits at source offset 2
        // × size and lands at target offset 1 × size.
        for (std::uint64_t r = 0; r < rows; ++r)
            std::memcpy(target + (r * columns + c) * size, source + (c * rows + r) * size, size);
    }
}

// ---- Z values ----

int sampleIndex(float z, float start, float increment)
{
    if (increment == 0)
        throw qvl_SystemException("The Z range has no increment: no sample index can be worked out. ");
    // Rounds to nearest by adding just under one half and then truncating: z 10, start 0 and
    // increment 4 give q 2.5, then 2.9999999999, then index 2.
    const float q = (z - start) / increment;
    const double index = static_cast<double>(q) + 0.4999999999;
    // The negated test also refuses a NaN quotient, which fails both comparisons; anything
    // strictly inside the bounds truncates to a value that fits in int.
    if (!(index > static_cast<double>(std::numeric_limits<int>::min()) - 1.0 &&
          index < static_cast<double>(std::numeric_limits<int>::max()) + 1.0))
        throw qvl_UserException("The Z value lies too far from the Z range for a sample index. ");
    return static_cast<int>(index);
}

std::uint32_t samplesBetween(int from, int to)
{
    // Worked out in 64 bits so that to − from + 1 cannot overflow int: from 3 to 7 gives 5
    // samples, and a `to` below `from` is refused.
    const std::int64_t samples = static_cast<std::int64_t>(to) - from + 1;
    if (samples < 1)
        throw qvl_UserException("The Z range of the transfer holds no sample. ");
    return static_cast<std::uint32_t>(samples);
}

std::uint32_t ZWindow::samples(const qvl_NumericRange &zRange) const
{
    // Both ends use the window's start and increment, which zWindowOf gives in unitsZ.
    return samplesBetween(sampleIndex(zRange.start, start, increment), sampleIndex(zRange.end, start, increment));
}

namespace {

EpiSeismic::ZRange answeredRange(EpiSeismic::SeismicDataset_ptr dataset, const qvl_Unit &unitsZ)
{
    EpUnitOfMeasureService::Unit_var unit = qvl_EnumConverter::makeEpUnit(unitsZ);
    // The _var owns the answered structure; returning in() by value copies it before the _var
    // frees it.
    EpiSeismic::ZRange_var answered = dataset->getZRange(unit.in());
    return answered.in();
}

} // namespace

EpiSeismic::ZRange zRangeOf(EpiSeismic::SeismicDataset_ptr dataset, const qvl_Unit &unitsZ,
                            const qvl_NumericRange &zRange)
{
    EpiSeismic::ZRange range = answeredRange(dataset, unitsZ);
    // Only the ends are replaced; every other field stays as the server answered it.
    range.minZ = zRange.start;
    range.maxZ = zRange.end;
    return range;
}

ZWindow zWindowOf(EpiSeismic::SeismicDataset_ptr dataset, const qvl_Unit &unitsZ, const qvl_Unit &datasetUnits,
                  const qvl_NumericRange &zRange)
{
    ZWindow window{answeredRange(dataset, unitsZ), 0, 0};
    window.start = window.range.minZ;
    // The sample rate comes in the dataset's units and is converted into unitsZ only when unitsZ
    // is not nil; start is already in unitsZ from the answered range.
    window.increment = static_cast<float>(dataset->getSampleRate());
    if (!unitsZ.isNil())
        window.increment = stepIn(unitsZ, window.increment, datasetUnits);
    window.range.minZ = zRange.start;
    window.range.maxZ = zRange.end;
    return window;
}

// Units with the same acronym count as the same, and no factors are worked out for them.
ZConversion::ZConversion(const qvl_Unit &to, const qvl_Unit &from) : same_(to.getAcronym() == from.getAcronym().value())
{
    // Otherwise factors_ holds the factors from `from` into `to`, as transformToFactors gives
    // them.
    if (!same_)
        factors_ = to.transformToFactors(from);
}

} // namespace qvl_seismic
