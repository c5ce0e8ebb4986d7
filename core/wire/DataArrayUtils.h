// Samples between the typed data arrays and the IDL data sequences the
// servers send and receive. Every function copies: an array and a sequence
// never share memory afterwards (a buffer that shares is
// qvl_DataArrayEpTypesDataSequenceBuffer). Element types convert by value
// (DataType 0 to 5 is EpTypes::DataType 0 to 5) and the samples' bytes move
// unchanged, so a signed char -1 travels as the octet 255 and back.
//
// Copies run as one block copy wherever the order of the samples allows,
// and element by element only where they reorder (the normalising forms of
// an array that is not in storage order 0).
//
// Sequences received from a server are not trusted: their discriminator and
// length are checked against what the caller expects before a byte is
// copied. Nothing locks; an array being converted must not be changed by
// another thread meanwhile. dataTypeSize (the element size of a DataType)
// is declared in <qvl/cppUtil/DataType.h>.
#ifndef QVL_CORE_DATAARRAYUTILS_H
#define QVL_CORE_DATAARRAYUTILS_H

#include <qvl/cppUtil/DataArray1d.h>
#include <qvl/cppUtil/DataArray2d.h>
#include <qvl/cppUtil/DataArray3d.h>
#include <qvl/cppUtil/DataType.h>

#include <EpTypes.hh>

/// The array's samples 0 to n - 1 as a sequence of its type. An array whose
/// data type lies outside 0 to 5 leaves the sequence unchanged.
void dataArrayToDataSeq(const qvl_cppUtil::DataArray1d &array, EpTypes::DataSequence &sequence);

/// The array's N1 × N2 samples as stored (address order), so storage order 1
/// gives axis 2 outermost. Throws qvl_SystemException "Invalid dataType in
/// dataArrayToDataSeq" for a data type outside 0 to 5.
void dataArrayToDataSeq(const qvl_cppUtil::DataArray2d &array, EpTypes::DataSequence &sequence);

/// The array's N1 × N2 × N3 samples as stored. A data type outside 0 to 5
/// leaves the sequence unchanged.
void dataArrayToDataSeq(const qvl_cppUtil::DataArray3d &array, EpTypes::DataSequence &sequence);

/// The samples in normalised order: sample (i1, i2) at position i1·N2 + i2
/// whatever the storage order. Throws qvl_SystemException "Invalid dataType
/// in dataArrayToDataSeq" for a data type outside 0 to 5.
void dataArrayToDataSeqNormalizeOrder(const qvl_cppUtil::DataArray2d &array, EpTypes::DataSequence &sequence);

/// The samples in normalised order: sample (i1, i2, i3) at position
/// (i1·N2 + i2)·N3 + i3. Throws as the 2-D form.
void dataArrayToDataSeqNormalizeOrder(const qvl_cppUtil::DataArray3d &array, EpTypes::DataSequence &sequence);

/// The sequence's samples as a u × v array of the sequence's type, copied
/// into the array's storage in address order (the array keeps its storage
/// order). Throws qvl_SystemException, each message ending with a line feed,
/// "qvl/DataArrayUtils::dataSeqToDataArray - Internal coding error - u cannot
/// be zero." (u is 0), "... - v cannot be zero." (v is 0), "... - u*v must
/// equal input data sequence length" (a negative u or v counts as a length
/// mismatch); the array is then unchanged. A discriminator outside 0 to 5
/// leaves the array as it was, without error. The sequence is only read; it
/// may even be the one an array's buffer lives in.
void dataSeqToDataArray(int u, int v, const EpTypes::DataSequence &sequence, qvl_cppUtil::DataArray2d &array);

/// One sequence per axis-1 index: element i holds the N2 samples that follow
/// storage position i·N2 (the rows of an array in storage order 0). An array
/// whose data type is outside 0 to 5 gives N1 newly made elements that hold
/// no member.
void dataArrayToDataSeqSeq(const qvl_cppUtil::DataArray2d &array, EpTypes::DataSequenceSeq &sequences);

/// Rows to a 2-D array in storage order 0: m sequences of r elements (the
/// first sequence's type and length) give an m × r array, sample (i, j)
/// being element j of sequence i. No sequences at all give a 0 × 0 array of
/// the array's current type. A row of another type than the first, or one
/// shorter than the first, throws qvl_SystemException (the array is then
/// unchanged); elements beyond r of a longer row are ignored.
void dataSeqSeqToDataArray(const EpTypes::DataSequenceSeq &sequences, qvl_cppUtil::DataArray2d &array);

/// The members of a data sequence as raw elements, shared by the conversions
/// and the data-sequence buffer. A union that never had a member set (a
/// default-constructed DataSequence) has no discriminator to read; every
/// sequence given here must hold a member.
namespace qvl_dataSequence {

/// The active member's first element and element count; false, leaving both
/// alone, for a discriminator outside 0 to 5. The address may be null when
/// the count is 0.
bool activeElements(const EpTypes::DataSequence &sequence, const void *&elements, CORBA::ULong &count);

/// Makes the member of `type` the active one with `count` elements whose
/// values are not set, and answers its first element (null for a count of
/// 0). For a type outside 0 to 5 the sequence is left alone and the answer
/// is null.
void *makeMember(EpTypes::DataSequence &sequence, DataType type, CORBA::ULong count);

} // namespace qvl_dataSequence

#endif
