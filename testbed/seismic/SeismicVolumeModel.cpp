/*
 * Moves sample values between a dataset's sample cube and the data-sequence unions that carry them
 * to and from clients. Reads go through deliver or deliverEach, which pick the union branch of the
 * requested type and let fill lend a dense cube's contiguous run to the reply, copy its stored
 * bytes straight in, or convert value by value. Writes go through storeOne or storeEach, which
 * check every sequence's type and length against its region before writing any of them, so one bad
 * sequence leaves the cube untouched. sizeText measures a sequence for the journal.
 */
#include "SeismicVolumeModel.h"

#include <limits>
#include <type_traits>

namespace qvl_testbed {
namespace seismic {

namespace {

// Fills a sequence of the reply in place: a plane of several MiB is never
// copied on its way out.
template <class Sequence, class Element>
void fill(Sequence &sequence, const DatasetModel &model, const Region &region, SampleType type,
          const Conversion &conversion, Element (*element)(double))
{
    // A sequence's length is a CORBA::ULong, so a region of more than 4294967295 nodes cannot be
    // carried in one reply and is refused before anything is allocated.
    const std::uint64_t count = region.size();
    if (count > std::numeric_limits<CORBA::ULong>::max())
        throw EpTypes::BadArgumentsException("The region holds more values than one sequence can carry.");
    // Raw bytes can be reused only when nothing is converted and the requested type is the one the
    // cube stores; every other case goes value by value through doubles.
    const bool asStored = conversion.kind == Conversion::Kind::None && type == model.cube->storedType();
    // A dense cube's samples in one run go out as they lie, lent to the
    // reply: the server then costs what moving the bytes does.
    if (asStored && model.cube->dense()) {
        // A null result means the region's samples do not lie in one run, and the copy path below
        // runs instead.
        if (const unsigned char *run = model.cube->contiguous(region)) {
            using Stored = typename std::remove_pointer<decltype(sequence.get_buffer())>::type;
            const auto length = static_cast<CORBA::ULong>(count);
            // With release false the sequence borrows the cube's memory without owning it, so the
            // reply does not free it; the const_cast only satisfies replace's signature.
            sequence.replace(length, length, reinterpret_cast<Stored *>(const_cast<unsigned char *>(run)), false);
            return;
        }
    }
    // Setting the length allocates all count elements up front, so the callbacks below can write
    // by index.
    sequence.length(static_cast<CORBA::ULong>(count));
    auto *buffer = sequence.get_buffer();
    // n advances once per value, in the order read visits the region's nodes, so the buffer
    // follows the region's order.
    CORBA::ULong n = 0;
    // A dense cube of the requested type whose region is not one run still skips the doubles:
    // readStored copies the stored bytes straight into the buffer.
    if (asStored && model.cube->dense())
        model.cube->readStored(region, reinterpret_cast<unsigned char *>(buffer));
    else if (asStored)
        model.cube->read(region, [&](double value) { buffer[n++] = element(value); });
    else
        model.cube->read(region, [&](double value) { buffer[n++] = element(inType(type, conversion.apply(value))); });
}

// Byte samples are signed: the value passes through signed char, so -1 goes out as octet 255;
// received reverses this.
CORBA::Octet byteOf(double value)
{
    return static_cast<CORBA::Octet>(static_cast<signed char>(value));
}
// UByte samples keep 0 to 255 through unsigned char.
CORBA::Char ubyteOf(double value)
{
    return static_cast<CORBA::Char>(static_cast<unsigned char>(value));
}
// The integer conversions truncate toward zero, so 3.7 goes out as 3 and -3.7 as -3.
CORBA::Short shortOf(double value)
{
    return static_cast<CORBA::Short>(value);
}
CORBA::Long longOf(double value)
{
    return static_cast<CORBA::Long>(value);
}
CORBA::Float floatOf(double value)
{
    return static_cast<CORBA::Float>(value);
}
CORBA::Double doubleOf(double value)
{
    return value;
}

// Converts every element of a CORBA sequence to a double, in order, giving a vector of the same
// length.
template <class Sequence, class Convert>
std::vector<double> numbers(const Sequence &sequence, Convert convert)
{
    std::vector<double> result(sequence.length());
    for (CORBA::ULong i = 0; i < sequence.length(); ++i)
        result[i] = convert(sequence[i]);
    return result;
}

} // namespace

// Maps by numeric value alone, so SampleType and EpTypes::DataType must list their types in the
// same order.
SampleType sampleType(EpTypes::DataType type)
{
    return static_cast<SampleType>(static_cast<int>(type));
}

// The inverse of sampleType, by the same shared numbering.
EpTypes::DataType dataType(SampleType type)
{
    return static_cast<EpTypes::DataType>(static_cast<int>(type));
}

namespace {

// The region's values as the member of `type` of `result`, filled in place.
void deliverInto(EpTypes::DataSequence &result, const DatasetModel &model, const Region &region, SampleType type,
                 const Conversion &conversion)
{
    // Each case first installs an empty sequence, which makes that branch the union's active
    // member, then fills the member through the reference it returns, so the filled data is never
    // copied again.
    switch (type) {
    case SampleType::Byte:
        result.byteValues(DosTypes::ByteSeq());
        fill(result.byteValues(), model, region, type, conversion, byteOf);
        break;
    case SampleType::Short:
        result.shortValues(DosTypes::ShortSeq());
        fill(result.shortValues(), model, region, type, conversion, shortOf);
        break;
    case SampleType::Long:
        result.longValues(DosTypes::LongSeq());
        fill(result.longValues(), model, region, type, conversion, longOf);
        break;
    case SampleType::Float:
        result.floatValues(DosTypes::FloatSeq());
        fill(result.floatValues(), model, region, type, conversion, floatOf);
        break;
    case SampleType::Double:
        result.doubleValues(DosTypes::DoubleSeq());
        fill(result.doubleValues(), model, region, type, conversion, doubleOf);
        break;
    case SampleType::UByte:
        result.ubyteValues(EpTypes::UByteSeq());
        fill(result.ubyteValues(), model, region, type, conversion, ubyteOf);
        break;
    }
}

} // namespace

// The _var frees the new sequence if fill throws; _retn hands ownership to the caller only on
// success.
EpTypes::DataSequence *deliver(const DatasetModel &model, const Region &region, SampleType type,
                               const Conversion &conversion)
{
    EpTypes::DataSequence_var result = new EpTypes::DataSequence;
    deliverInto(result.inout(), model, region, type, conversion);
    return result._retn();
}

// The outer sequence gets its full length before any line is visited, so each line's element
// already exists and is filled in place.
EpTypes::DataSequenceSeq *deliverEach(const DatasetModel &model, const LineSet &lines, SampleType type,
                                      const Conversion &conversion)
{
    EpTypes::DataSequenceSeq_var result = new EpTypes::DataSequenceSeq;
    result->length(static_cast<CORBA::ULong>(lines.size()));
    lines.forEachLine([&](std::size_t n, const Region &line) {
        // n is the line's index in the line set, so replies keep the order of the lines.
        deliverInto(result[static_cast<CORBA::ULong>(n)], model, line, type, conversion);
    });
    return result._retn();
}

namespace {

// The elements and count of the values' active member.
const unsigned char *activeElements(const EpTypes::DataSequence &values, CORBA::ULong &count)
{
    // When the discriminator matches no case, the result stays null and count keeps the value the
    // caller passed in.
    const void *elements = nullptr;
    switch (values._d()) {
    case EpTypes::BYTE_TYPE:
        elements = values.byteValues().get_buffer();
        count = values.byteValues().length();
        break;
    case EpTypes::SHORT_TYPE:
        elements = values.shortValues().get_buffer();
        count = values.shortValues().length();
        break;
    case EpTypes::LONG_TYPE:
        elements = values.longValues().get_buffer();
        count = values.longValues().length();
        break;
    case EpTypes::FLOAT_TYPE:
        elements = values.floatValues().get_buffer();
        count = values.floatValues().length();
        break;
    case EpTypes::DOUBLE_TYPE:
        elements = values.doubleValues().get_buffer();
        count = values.doubleValues().length();
        break;
    case EpTypes::UBYTE_TYPE:
        elements = values.ubyteValues().get_buffer();
        count = values.ubyteValues().length();
        break;
    }
    return static_cast<const unsigned char *>(elements);
}

// The values' elements and count, when they are of `type`.
const unsigned char *elementsOf(const EpTypes::DataSequence &values, SampleType type, std::uint64_t &count)
{
    // The type check comes first, so a sequence of the wrong branch is refused before any of its
    // members is read.
    if (values._d() != dataType(type))
        throw EpTypes::BadArgumentsException("The values are not of the accessor's data type.");
    CORBA::ULong length = 0;
    const unsigned char *elements = activeElements(values, length);
    // Widened to 64 bits so it compares directly with Region::size.
    count = length;
    return elements;
}

} // namespace

namespace {

// Writes the values of each region, `count` of them, when all fit.
template <class ForEach>
void storeRegions(DatasetModel &model, std::size_t count, ForEach forEach,
                  const std::vector<const EpTypes::DataSequence *> &values, SampleType type)
{
    // Exactly one sequence per region is required, checked before any region is visited.
    if (values.size() != count)
        throw EpTypes::BadArgumentsException("One sequence of values per line or trace is expected.");
    // A dense cube takes bytes of its own type as they come.
    if (model.cube->dense() && type == model.cube->storedType()) {
        // The first pass checks every sequence's type and length and keeps its element pointer;
        // only after all pass does the second pass write, so a bad third line leaves the first two
        // unwritten.
        std::vector<const unsigned char *> elements(count);
        forEach([&](std::size_t n, const Region &region) {
            std::uint64_t length = 0;
            elements[n] = elementsOf(*values[n], type, length);
            if (length != region.size())
                throw EpTypes::BadArgumentsException("The number of values does not match the region.");
        });
        forEach([&](std::size_t n, const Region &region) { model.cube->writeStored(region, elements[n]); });
        return;
    }
    // Otherwise every sequence becomes doubles first, with received checking type and count, and
    // only then are all of them stored.
    std::vector<std::vector<double>> all(count);
    forEach([&](std::size_t n, const Region &region) { all[n] = received(*values[n], type, region.size()); });
    forEach([&](std::size_t n, const Region &region) { store(model, region, all[n]); });
}

} // namespace

void storeEach(DatasetModel &model, const LineSet &lines, const std::vector<const EpTypes::DataSequence *> &values,
               SampleType type)
{
    // Adapts the line set to the forEach storeRegions expects, passing each line's index and
    // region through.
    storeRegions(
        model, lines.size(), [&](auto visit) { lines.forEachLine(visit); }, values, type);
}

void storeOne(DatasetModel &model, const Region &region, const EpTypes::DataSequence &values, SampleType type)
{
    // A single region is treated as a line set of one, index 0, with its one sequence.
    storeRegions(
        model, 1, [&](auto visit) { visit(0, region); }, {&values}, type);
}

std::vector<double> received(const EpTypes::DataSequence &values, SampleType type, std::uint64_t count)
{
    if (values._d() != dataType(type))
        throw EpTypes::BadArgumentsException("The values are not of the accessor's data type.");
    std::vector<double> result;
    switch (type) {
    case SampleType::Byte:
        // Octets are read back as signed, so 255 becomes -1, mirroring byteOf.
        result = numbers(values.byteValues(), [](CORBA::Octet v) { return double(static_cast<signed char>(v)); });
        break;
    case SampleType::Short:
        result = numbers(values.shortValues(), [](CORBA::Short v) { return double(v); });
        break;
    case SampleType::Long:
        result = numbers(values.longValues(), [](CORBA::Long v) { return double(v); });
        break;
    case SampleType::Float:
        result = numbers(values.floatValues(), [](CORBA::Float v) { return double(v); });
        break;
    case SampleType::Double:
        result = numbers(values.doubleValues(), [](CORBA::Double v) { return v; });
        break;
    case SampleType::UByte:
        // Chars are read as unsigned, so 200 stays 200.
        result = numbers(values.ubyteValues(), [](CORBA::Char v) { return double(static_cast<unsigned char>(v)); });
        break;
    }
    // The count is checked after conversion, against the number of nodes the caller expects the
    // region to hold.
    if (result.size() != count)
        throw EpTypes::BadArgumentsException("The number of values does not match the region.");
    return result;
}

// write asks the generator once per node, in region order, and each call takes the next value; the
// caller supplies as many values as nodes, which received checks.
void store(DatasetModel &model, const Region &region, const std::vector<double> &values)
{
    std::size_t n = 0;
    model.cube->write(region, [&] { return values[n++]; });
}

std::string sizeText(const EpTypes::DataSequence &values)
{
    CORBA::ULong count = 0;
    activeElements(values, count);
    // The byte count is the value count times the sample size of the active branch's type.
    const std::size_t bytes = count * sampleSize(sampleType(values._d()));
    return std::string(sampleTypeName(sampleType(values._d()))) + " " + std::to_string(count) + " values, " +
           std::to_string(bytes) + " bytes";
}

} // namespace seismic
} // namespace qvl_testbed
