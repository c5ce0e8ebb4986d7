// The unit service as the unit wrappers reach it: its Finder and
// Declaration, each cached for the process and checked before reuse, and
// the conversion arithmetic applied to IDL sequences.
#ifndef QVL_UTIL_UNITSERVICE_H
#define QVL_UTIL_UNITSERVICE_H

#include <DosTypes.hh>
#include <EpTypes.hh>
#include <EpUnitOfMeasureService.hh>

namespace EpUnitOfMeasure {

/// The unit service's Finder; the caller owns the reference. A cached
/// Finder is first asked for the unit "m" (the answer is not used) and
/// forgotten when that raises anything; a missing one is looked up through
/// the shared server's factory finder. Throws
/// EpTypes::FailedOperationException "EpUnitOfMeasure::getFinder() cannot
/// resolve EpUnitOfMeasureService::Finder.\n" when none can be had.
EpUnitOfMeasureService::Finder_ptr getFinder();

/// The same for the Declaration, whose check is `_non_existent`; the text
/// is "EpUnitOfMeasure::getDeclaration() cannot resolve
/// EpUnitOfMeasureService::Declaration.\n".
EpUnitOfMeasureService::Declaration_ptr getDeclaration();

/// `Finder::findUnit(acronym)` on the cached Finder, unchecked (getFinder
/// first when none is cached); the caller owns the answer. When the cached
/// Finder is found gone by the call (TRANSIENT, COMM_FAILURE,
/// OBJECT_NOT_EXIST), it is dropped and the call made once more on the
/// Finder getFinder looks up. Every other exception of the call passes
/// unchanged, as do getFinder's.
EpUnitOfMeasureService::Unit_ptr findUnit(const char *acronym);

/// A new sequence of as many elements, element i being
/// (a + b·x) / (c + d·x) of element i of `values`, in double precision.
DosTypes::DoubleSeq transformValues(DosTypes::DoubleSeq values, double a, double b, double c, double d);

} // namespace EpUnitOfMeasure

#endif
