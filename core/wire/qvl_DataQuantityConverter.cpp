#include "core/wire/qvl_DataQuantityConverter.h"

#include "core/wire/DataArrayUtils.h"
#include "core/wire/ReplyEntries.h"
#include "core/wire/ReplySamples.h"
#include "foundation/Failure.h"
#include "foundation/FreshArray.h"
#include "foundation/RemoteAccess.h"
#include "util/UnitService.h"

#include <cstring>
#include <new>
#include <optional>
#include <vector>

namespace {

// ---- The element rule ----
//
// IDL octets and chars are both unsigned bytes in this ORB's mapping, so
// the signedness comes from the discriminator: BYTE_TYPE holds signed
// bytes, UBYTE_TYPE unsigned ones.

struct SignedByte {
    float operator()(CORBA::Octet element) const { return static_cast<float>(static_cast<signed char>(element)); }
};
struct UnsignedByte {
    float operator()(CORBA::Char element) const { return static_cast<float>(static_cast<unsigned char>(element)); }
};
// Shorts and longs to the nearest float, doubles rounded, floats unchanged.
struct Nearest {
    template <class Element>
    float operator()(Element element) const
    {
        return static_cast<float>(element);
    }
};

// Converted values go to kept memory (foundation/BulkMemory.h): a bulk
// result then finds its pages in place on the next call.
template <class Sequence, class Rule>
qvl_Array<float> floatsOf(const Sequence &sequence, Rule rule)
{
    const CORBA::ULong n = sequence.length();
    qvl_util::FreshArray<float> floats = qvl_util::FreshArray<float>::kept(n);
    if (n == 0)
        return floats;
    float *to = floats.elements();
    const auto *from = sequence.get_buffer();
    for (CORBA::ULong i = 0; i < n; ++i)
        to[i] = rule(from[i]);
    return floats;
}

qvl_Array<float> floatsOf(const DosTypes::FloatSeq &sequence, Nearest)
{
    const CORBA::ULong n = sequence.length();
    qvl_util::FreshArray<float> floats = qvl_util::FreshArray<float>::kept(n);
    if (n != 0)
        std::memcpy(floats.elements(), sequence.get_buffer(), n * sizeof(float));
    return floats;
}

// The elements of `sequence` as floats; false for a discriminator that
// names no element type.
bool floatsOf(const EpTypes::DataSequence &sequence, qvl_Array<float> &floats)
{
    switch (sequence._d()) {
    case EpTypes::BYTE_TYPE:
        floats = floatsOf(sequence.byteValues(), SignedByte());
        return true;
    case EpTypes::SHORT_TYPE:
        floats = floatsOf(sequence.shortValues(), Nearest());
        return true;
    case EpTypes::LONG_TYPE:
        floats = floatsOf(sequence.longValues(), Nearest());
        return true;
    case EpTypes::FLOAT_TYPE:
        floats = floatsOf(sequence.floatValues(), Nearest());
        return true;
    case EpTypes::DOUBLE_TYPE:
        floats = floatsOf(sequence.doubleValues(), Nearest());
        return true;
    case EpTypes::UBYTE_TYPE:
        floats = floatsOf(sequence.ubyteValues(), UnsignedByte());
        return true;
    }
    return false;
}

// The values of a reply read in place, as they landed.
bool floatsOf(const qvl_ReceivedValues &received, qvl_Array<float> &floats)
{
    floats = received.floats;
    return true;
}

// The same for a single value.
bool floatOf(const EpTypes::DataValue &value, float &result)
{
    switch (value._d()) {
    case EpTypes::BYTE_TYPE:
        result = SignedByte()(value.byteValue());
        return true;
    case EpTypes::SHORT_TYPE:
        result = Nearest()(value.shortValue());
        return true;
    case EpTypes::LONG_TYPE:
        result = Nearest()(value.longValue());
        return true;
    case EpTypes::FLOAT_TYPE:
        result = value.floatValue();
        return true;
    case EpTypes::DOUBLE_TYPE:
        result = Nearest()(value.doubleValue());
        return true;
    case EpTypes::UBYTE_TYPE:
        result = UnsignedByte()(value.ubyteValue());
        return true;
    }
    return false;
}

const char *const kUnsupported = "Unsupported data type";

// ---- Units ----

// The unit of a measure the server sent: `asked` when the measure is that
// unit's own remote object (compared here: a reference a reply brings is a
// new one, whose first request omniORB precedes by a locate request);
// otherwise its acronym asked and the unit taken from the process's cache;
// `nilUnit` for a nil one.
template <class NilUnit>
qvl_Unit unitOf(EpUnitOfMeasureService::Unit_ptr measure, NilUnit nilUnit, const qvl_Unit *asked = nullptr)
{
    if (CORBA::is_nil(measure))
        return nilUnit();
    if (asked != nullptr && !asked->isNil() &&
        measure->_is_equivalent(qvl_RemoteAccess::reference<EpUnitOfMeasureService::Unit>(*asked)))
        return *asked;
    CORBA::String_var acronym = measure->acronym();
    return qvl_Unit::getUnit(acronym.in());
}

qvl_Unit noUnit()
{
    return qvl_Unit();
}

qvl_Unit unitless()
{
    return qvl_Unit::getUnit(qvl_Unit::unitless);
}

// The servers' unit of the quantity's acronym: a request to the unit finder.
EpUnitOfMeasureService::Unit_ptr foundUnit(const qvl_Unit &unit)
{
    return EpUnitOfMeasure::findUnit(unit.getAcronym().value());
}

// How values reach an IDL sequence: copied into storage of its own, or lent
// (the sequence reads the array's storage, for as long as the array lives
// unchanged).
enum class Values { Copied, Lent };

// A FLOAT_TYPE sequence holding `values`.
void putFloats(EpTypes::DataSequence &sequence, const qvl_Array<float> &values, Values how)
{
    const unsigned int n = values.size();
    if (how == Values::Lent) {
        sequence.floatValues(DosTypes::FloatSeq());
        // Never written through: a lent sequence is only marshalled.
        auto *lent = const_cast<CORBA::Float *>(qvl_util::elementsOf(values));
        sequence.floatValues().replace(n, n, lent, false);
        return;
    }
    void *to = qvl_dataSequence::makeMember(sequence, DATA_TYPE_FLOAT, n);
    if (n != 0)
        std::memcpy(to, qvl_util::elementsOf(values), n * sizeof(float));
}

// The unit finder refuses an acronym with a reason that follows the
// location; the text names the exception the way these conversions always
// have.
auto unitRefused()
{
    return QVL_AS_SYSTEM_TEXT(
        EpTypes::BadArgumentsException,
        qvl_failure::prefixed("Caught a EpTypes::BadArgumentsException exception in the ", qvl_failure::Reason()));
}

} // namespace

float qvl_DataQuantityConverter::makeQvlFloat(const EpTypes::DataValue &value)
{
    return qvl_failure::run(QVL_SITE(qvl_DataQuantityConverter, makeQvlFloat,
                                     "Could not convert an EpTypes::DataValue object to a float. "),
                            [&] {
                                float result = 0.0f;
                                if (!floatOf(value, result))
                                    throw qvl_SystemException(kUnsupported);
                                return result;
                            });
}

EpTypes::DataValue qvl_DataQuantityConverter::makeDataValue(float value)
{
    return qvl_failure::run(
        QVL_SITE(qvl_DataQuantityConverter, makeDataValue, "Couldn't convert a float to a DataValue"), [&] {
            EpTypes::DataValue result;
            result.floatValue(value);
            return result;
        });
}

qvl_FloatQuantity qvl_DataQuantityConverter::makeQvlFloatQuantity(const EpiTypes::DataQuantity &quantity)
{
    return makeQvlFloatQuantity(quantity, qvl_Unit());
}

qvl_FloatQuantity qvl_DataQuantityConverter::makeQvlFloatQuantity(const EpiTypes::DataQuantity &quantity,
                                                                  const qvl_Unit &asked)
{
    static const char *const failure =
        "Could not convert an EpiTypes::DataQuantity object to an qvl_FloatQuantity object. ";
    return qvl_failure::run(QVL_SITE(qvl_DataQuantityConverter, makeQvlFloatQuantity, failure), [&] {
        const qvl_Unit unit = unitOf(quantity.measure.in(), noUnit, &asked);
        float value = 0.0f;
        if (!floatOf(quantity.value, value))
            throw qvl_SystemException(failure, kUnsupported);
        return qvl_FloatQuantity(unit, value);
    });
}

EpiTypes::DataQuantity qvl_DataQuantityConverter::makeDataQuantity(const qvl_FloatQuantity &quantity)
{
    return qvl_failure::run(
        QVL_SITE(qvl_DataQuantityConverter, makeDataQuantity,
                 "Could not convert an qvl_FloatQuantity object to an EpiTypes::DataQuantity object. "),
        [&] {
            EpiTypes::DataQuantity result;
            if (!quantity.unit.isNil())
                result.measure = EpUnitOfMeasureService::Unit::_duplicate(
                    qvl_RemoteAccess::reference<EpUnitOfMeasureService::Unit>(quantity.unit));
            result.value.floatValue(quantity.value);
            return result;
        });
}

qvl_FloatQuantities qvl_DataQuantityConverter::makeQvlFloatQuantities(const EpiTypes::DataQuantities &quantities)
{
    return makeQvlFloatQuantities(quantities, qvl_Unit());
}

namespace {

// The quantities of a reply, as it came or read in place: the unit, then
// the values by the element rule.
template <class Quantities>
qvl_FloatQuantities floatQuantitiesOf(const Quantities &quantities, const qvl_Unit &asked)
{
    return qvl_failure::run(
        QVL_SITE(qvl_DataQuantityConverter, makeQvlFloatQuantities,
                 "Could not convert an EpiTypes::DataQuantities object to an qvl_FloatQuantities object. "),
        [&] {
            const qvl_Unit unit = unitOf(quantities.measure.in(), unitless, &asked);
            qvl_Array<float> values;
            if (!floatsOf(quantities.values, values))
                throw qvl_SystemException(kUnsupported);
            return qvl_FloatQuantities(unit, values);
        });
}

} // namespace

qvl_FloatQuantities qvl_DataQuantityConverter::makeQvlFloatQuantities(const EpiTypes::DataQuantities &quantities,
                                                                      const qvl_Unit &asked)
{
    return floatQuantitiesOf(quantities, asked);
}

qvl_FloatQuantities qvl_DataQuantityConverter::makeQvlFloatQuantities(const qvl_ReceivedQuantities &quantities)
{
    return makeQvlFloatQuantities(quantities, qvl_Unit());
}

qvl_FloatQuantities qvl_DataQuantityConverter::makeQvlFloatQuantities(const qvl_ReceivedQuantities &quantities,
                                                                      const qvl_Unit &asked)
{
    return floatQuantitiesOf(quantities, asked);
}

namespace {

// makeDataQuantities into `target`, the values `how` they reach it.
void quantitiesInto(const qvl_FloatQuantities &quantities, EpiTypes::DataQuantities &target, Values how)
{
    qvl_failure::run(
        QVL_SITE(qvl_DataQuantityConverter, makeDataQuantities,
                 "Could not convert an qvl_FloatQuantities object to an EpiTypes::DataQuantities object. "),
        [&] {
            target.measure = foundUnit(quantities.unit);
            putFloats(target.values, quantities.values, how);
        },
        unitRefused());
}

// makeDataQuantitiesSeq into `target`, the values `how` they reach it.
void quantitiesSeqInto(const qvl_FloatQuantitiesSeq &quantities, EpiTypes::DataQuantitiesSeq &target, Values how)
{
    qvl_failure::run(
        QVL_SITE(qvl_DataQuantityConverter, makeDataQuantitiesSeq,
                 "Could not convert an qvl_FloatQuantitiesSeq object to an EpiTypes::DataQuantitiesSeq object. "),
        [&] {
            target.measure = foundUnit(quantities.unit);
            const unsigned int n = quantities.values.size();
            target.values.length(n);
            for (unsigned int i = 0; i < n; ++i)
                putFloats(target.values[i], quantities.values[i], how);
        },
        unitRefused());
}

} // namespace

qvl_FloatQuantities qvl_DataQuantityConverter::takeQvlFloatQuantities(EpiTypes::DataQuantities &quantities,
                                                                      const qvl_Unit &asked)
{
    qvl_FloatQuantities taken = makeQvlFloatQuantities(quantities, asked);
    quantities.values.floatValues(DosTypes::FloatSeq());
    return taken;
}

EpiTypes::DataQuantities qvl_DataQuantityConverter::makeDataQuantities(const qvl_FloatQuantities &quantities)
{
    EpiTypes::DataQuantities result;
    quantitiesInto(quantities, result, Values::Copied);
    return result;
}

void qvl_DataQuantityConverter::lendDataQuantities(const qvl_FloatQuantities &quantities,
                                                   EpiTypes::DataQuantities &target)
{
    quantitiesInto(quantities, target, Values::Lent);
}

namespace {

const char *const kSeqFailure =
    "Could not convert an EpiTypes::DataQuantitiesSeq object to an qvl_FloatQuantitiesSeq object. ";

} // namespace

qvl_FloatQuantitiesSeq
qvl_DataQuantityConverter::makeQvlFloatQuantitiesSeq(const EpiTypes::DataQuantitiesSeq &quantities)
{
    return qvl_failure::run(QVL_SITE(qvl_DataQuantityConverter, makeQvlFloatQuantitiesSeq, kSeqFailure), [&] {
        const qvl_Unit unit = unitOf(quantities.measure.in(), noUnit);
        const CORBA::ULong n = quantities.values.length();
        qvl_util::FreshArray<qvl_Array<float>> arrays(n);
        for (CORBA::ULong i = 0; i < n; ++i) {
            if (!floatsOf(quantities.values[i], arrays.elements()[i]))
                throw qvl_SystemException(kSeqFailure, kUnsupported);
        }
        return qvl_FloatQuantitiesSeq(unit, arrays);
    });
}

qvl_FloatQuantitiesSeq qvl_DataQuantityConverter::makeQvlFloatQuantitiesSeq(const qvl_ReceivedQuantitiesSeq &quantities)
{
    return qvl_failure::run(QVL_SITE(qvl_DataQuantityConverter, makeQvlFloatQuantitiesSeq, kSeqFailure), [&] {
        return qvl_FloatQuantitiesSeq(unitOf(quantities.measure.in(), noUnit), quantities.values);
    });
}

EpiTypes::DataQuantitiesSeq qvl_DataQuantityConverter::makeDataQuantitiesSeq(const qvl_FloatQuantitiesSeq &quantities)
{
    EpiTypes::DataQuantitiesSeq result;
    quantitiesSeqInto(quantities, result, Values::Copied);
    return result;
}

void qvl_DataQuantityConverter::lendDataQuantitiesSeq(const qvl_FloatQuantitiesSeq &quantities,
                                                      EpiTypes::DataQuantitiesSeq &target)
{
    quantitiesSeqInto(quantities, target, Values::Lent);
}

namespace qvl_floatElements {

bool read(const EpTypes::DataSequence &sequence, qvl_Array<float> &floats)
{
    return floatsOf(sequence, floats);
}

void write(EpTypes::DataSequence &sequence, const qvl_Array<float> &values)
{
    putFloats(sequence, values, Values::Copied);
}

} // namespace qvl_floatElements

// ---- Values read straight from a reply ----

namespace {

// The most elements of another type than float read at once before they
// are converted: their memory as they came is bounded by it, whatever the
// sequence's length.
constexpr CORBA::ULong kPiece = 4096;

// `n` elements of `type` (Element) that follow in `in`, converted by `rule`
// into `to`, a piece at a time.
template <class Element, class Rule>
void convertPieces(cdrStream &in, EpTypes::DataType type, CORBA::ULong n, Rule rule, float *to)
{
    std::vector<Element> piece(n < kPiece ? n : kPiece);
    for (CORBA::ULong done = 0; done < n;) {
        const CORBA::ULong m = n - done < kPiece ? n - done : kPiece;
        qvl_dataSequence::readElements(in, type, piece.data(), m);
        for (CORBA::ULong i = 0; i < m; ++i)
            to[done + i] = rule(piece[i]);
        done += m;
    }
}

// The `n` elements of `type` that follow in `in`, as floats in kept memory.
qvl_Array<float> floatsRead(cdrStream &in, EpTypes::DataType type, CORBA::ULong n)
{
    qvl_util::FreshArray<float> floats = qvl_util::FreshArray<float>::kept(n);
    if (n == 0)
        return floats;
    float *to = floats.elements();
    switch (type) {
    case EpTypes::FLOAT_TYPE:
        qvl_dataSequence::readElements(in, type, to, n);
        break;
    case EpTypes::BYTE_TYPE:
        convertPieces<CORBA::Octet>(in, type, n, SignedByte(), to);
        break;
    case EpTypes::SHORT_TYPE:
        convertPieces<CORBA::Short>(in, type, n, Nearest(), to);
        break;
    case EpTypes::LONG_TYPE:
        convertPieces<CORBA::Long>(in, type, n, Nearest(), to);
        break;
    case EpTypes::DOUBLE_TYPE:
        convertPieces<CORBA::Double>(in, type, n, Nearest(), to);
        break;
    case EpTypes::UBYTE_TYPE:
        convertPieces<CORBA::Char>(in, type, n, UnsignedByte(), to);
        break;
    }
    return floats;
}

} // namespace

void qvl_ReceivedValues::read(cdrStream &in)
{
    EpTypes::DataType type = EpTypes::BYTE_TYPE;
    const CORBA::ULong n = qvl_dataSequence::readHeader(in, type);
    floats = floatsRead(in, type, n);
}

void qvl_ReceivedQuantities::read(cdrStream &in)
{
    values.read(in);
    measure = EpUnitOfMeasureService::Unit::_unmarshalObjRef(in);
}

void qvl_ReceivedQuantitiesSeq::read(cdrStream &in)
{
    // Each sequence takes its discriminator and its length at least.
    constexpr CORBA::ULong leastSequence = 2 * sizeof(CORBA::ULong);
    std::uint64_t count = 0;
    values = qvl_reply::readEntries<qvl_Array<float>>(
        in, leastSequence, [&](cdrStream &from) -> std::optional<qvl_Array<float>> {
            EpTypes::DataType type = EpTypes::BYTE_TYPE;
            const CORBA::ULong length = qvl_dataSequence::readHeader(from, type);
            if (length == 0)
                return std::nullopt;
            count += length;
            return floatsRead(from, type, length);
        });
    measure = EpUnitOfMeasureService::Unit::_unmarshalObjRef(in);
    _valueCount = count;
}
