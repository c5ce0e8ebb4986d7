// Data values and quantities between their IDL and library forms. Every
// element, of a single value or of a sequence, becomes a float by one rule:
// integers and doubles to the nearest float, BYTE_TYPE read as a signed
// byte (-128..127) and UBYTE_TYPE as an unsigned one (0..255), whatever
// their IDL carriers (an octet and a char). No member has state.
#ifndef QVL_CORE_DATAQUANTITYCONVERTER_H
#define QVL_CORE_DATAQUANTITYCONVERTER_H

#include <qvl/qvl_Quantity.h>

#include <EpTypes.hh>
#include <EpiTypes.hh>

#include <cstdint>

/// The values of one EpTypes::DataSequence of a reply, read straight from
/// the reply's stream (a direct call, foundation/DirectCall.h) into kept
/// memory (foundation/FreshArray.h), the array the result hands out:
/// FLOAT_TYPE values land there as they come, values of another element
/// type are converted by the element rule as they are read, a piece at a
/// time, into the same array.
struct qvl_ReceivedValues {
    /// Reads one data sequence. A length beyond the rest of the reply
    /// throws CORBA::MARSHAL before any memory is planned for it
    /// (qvl_dataSequence::readHeader, core/wire/ReplySamples.h), a
    /// discriminator of no element type too (as the stubs do); nothing else
    /// is thrown but CORBA system exceptions.
    void read(cdrStream &in);

    qvl_Array<float> floats;
};

/// One EpiTypes::DataQuantities of a reply, read as qvl_ReceivedValues.
struct qvl_ReceivedQuantities {
    void read(cdrStream &in);

    qvl_ReceivedValues values;
    EpUnitOfMeasureService::Unit_var measure;
};

/// One EpiTypes::DataQuantitiesSeq of a reply, each sequence read as
/// qvl_ReceivedValues into the array of arrays the result hands out.
struct qvl_ReceivedQuantitiesSeq {
    /// The number of sequences is checked against the rest of the reply as
    /// the lengths are. Each sequence that holds values is made as its
    /// bytes are read (qvl_reply::readEntries, core/wire/ReplyEntries.h);
    /// the arrays of all the sequences are made once every sequence has
    /// come, the empty ones with them: what is made follows the bytes that
    /// arrived, never the count the reply claims.
    void read(cdrStream &in);
    /// How many values all the sequences hold together.
    std::uint64_t valueCount() const { return _valueCount; }

    qvl_Array<qvl_Array<float>> values;
    EpUnitOfMeasureService::Unit_var measure;

private:
    std::uint64_t _valueCount = 0;
};

/// Failures throw qvl_SystemException (qvl_UserException) with the
/// member's message, the cause chained. The conversions towards the
/// library read the unit's acronym of a non-nil measure (one request) and
/// take the unit from the process's unit cache; a nil measure gives the
/// member's own unit. The conversions towards the IDL copy the values as
/// FLOAT_TYPE.
class qvl_DataQuantityConverter {
public:
    /// The value as a float. Throws qvl_SystemException "Could not convert
    /// an EpTypes::DataValue object to a float. " for a discriminator that
    /// names no element type.
    static float makeQvlFloat(const EpTypes::DataValue &value);

    /// A FLOAT_TYPE data value holding `value`. Throws qvl_SystemException
    /// "Couldn't convert a float to a DataValue" should the union refuse it.
    static EpTypes::DataValue makeDataValue(float value);

    /// The value in its unit; a nil measure gives a unit without a
    /// reference and with an empty acronym.
    static qvl_FloatQuantity makeQvlFloatQuantity(const EpiTypes::DataQuantity &quantity);
    /// The same for an answer in the unit `asked` of the request: a measure
    /// that is that unit's own remote object (compared here) is taken as it
    /// is, without a request; any other is found by its acronym as above.
    static qvl_FloatQuantity makeQvlFloatQuantity(const EpiTypes::DataQuantity &quantity, const qvl_Unit &asked);

    /// The quantity with the unit's own reference (nil for a unit without
    /// one); no request.
    static EpiTypes::DataQuantity makeDataQuantity(const qvl_FloatQuantity &quantity);

    /// The values in their unit, in one copy; a nil measure gives the
    /// dimensionless unit.
    static qvl_FloatQuantities makeQvlFloatQuantities(const EpiTypes::DataQuantities &quantities);
    /// The same for an answer in the unit `asked` (see makeQvlFloatQuantity).
    static qvl_FloatQuantities makeQvlFloatQuantities(const EpiTypes::DataQuantities &quantities,
                                                      const qvl_Unit &asked);
    /// The same, giving the values' memory back at once: `quantities` keeps
    /// its unit and an empty FLOAT_TYPE sequence. For the columns of a reply
    /// converted one after the other, each column's array then takes the
    /// memory the previous one gave back instead of fresh pages: a reply is
    /// converted with one column's worth of memory more than it holds, not
    /// twice as much.
    static qvl_FloatQuantities takeQvlFloatQuantities(EpiTypes::DataQuantities &quantities, const qvl_Unit &asked);
    /// makeQvlFloatQuantities of values read straight from a reply: the
    /// values are handed out where they landed (no copy). The same unit rule
    /// and texts.
    static qvl_FloatQuantities makeQvlFloatQuantities(const qvl_ReceivedQuantities &quantities);
    /// The same for an answer in the unit `asked` (see makeQvlFloatQuantity).
    static qvl_FloatQuantities makeQvlFloatQuantities(const qvl_ReceivedQuantities &quantities, const qvl_Unit &asked);

    /// The values as one FLOAT_TYPE sequence, in one copy, and the unit of
    /// the same acronym as the unit service finds it (one request: an
    /// acronym it does not know fails here).
    static EpiTypes::DataQuantities makeDataQuantities(const qvl_FloatQuantities &quantities);

    /// One float array per sequence, each sequence of its own element type;
    /// a nil measure gives a unit without a reference. One sequence of no
    /// element type fails the whole conversion.
    static qvl_FloatQuantitiesSeq makeQvlFloatQuantitiesSeq(const EpiTypes::DataQuantitiesSeq &quantities);
    /// The same of sequences read straight from a reply: the arrays are
    /// handed out as they were read (no copy, no other array).
    static qvl_FloatQuantitiesSeq makeQvlFloatQuantitiesSeq(const qvl_ReceivedQuantitiesSeq &quantities);

    /// One FLOAT_TYPE sequence per array, and the unit as in
    /// makeDataQuantities.
    static EpiTypes::DataQuantitiesSeq makeDataQuantitiesSeq(const qvl_FloatQuantitiesSeq &quantities);

    /// makeDataQuantities written into `target`, whose sequence lends the
    /// values' storage instead of copying it: for a request sent while
    /// `quantities` lives unchanged; `target` must not outlive it.
    static void lendDataQuantities(const qvl_FloatQuantities &quantities, EpiTypes::DataQuantities &target);
    /// The same for makeDataQuantitiesSeq.
    static void lendDataQuantitiesSeq(const qvl_FloatQuantitiesSeq &quantities, EpiTypes::DataQuantitiesSeq &target);
};

/// The element rule alone, for the other families' conversions of bare
/// sequences (no unit, no failure text of their own).
namespace qvl_floatElements {

/// The elements of `sequence` as floats, in one pass; false (and `floats`
/// unchanged) for a discriminator that names no element type.
bool read(const EpTypes::DataSequence &sequence, qvl_Array<float> &floats);

/// `sequence` becomes a FLOAT_TYPE sequence holding a copy of `values` (one
/// block copy).
void write(EpTypes::DataSequence &sequence, const qvl_Array<float> &values);

} // namespace qvl_floatElements

#endif
