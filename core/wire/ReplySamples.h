// Samples read from a reply straight into their place: the data sequences
// of the bulk replies, read by a direct call (foundation/DirectCall.h)
// into the memory of the result they belong to instead of into sequences
// of the ORB's making. A reply that is not what was asked for is read as it
// came, for the caller to word what is wrong with it.
// Internal: not installed, not exported.
#ifndef QVL_CORE_REPLYSAMPLES_H
#define QVL_CORE_REPLYSAMPLES_H

#include <qvl/cppUtil/DataType.h>

#include <omniORB4/CORBA.h>

#include <EpTypes.hh>

#include <cstdint>

namespace qvl_dataSequence {

/// Reads the length of a sequence of elements of `elementSize` bytes that
/// follows in `in` (aligned to `alignment`), refusing, with CORBA::MARSHAL,
/// one longer than the rest of the reply or than 2 GiB before anyone plans
/// memory for it. Every reader of a reply's sequence reads its length so:
/// the stream's own check multiplies in 32 bits, so that a length of 2^30
/// four-byte elements passes it as four bytes.
CORBA::ULong readLength(cdrStream &in, CORBA::ULong elementSize, omni::alignment_t alignment);

/// Reads the discriminator and the length of the EpTypes::DataSequence that
/// follows in `in`: `type` its element type (a discriminator of no element
/// type throws CORBA::MARSHAL, as the stub does), the answer its length,
/// checked as readLength checks it for elements of that type.
CORBA::ULong readHeader(cdrStream &in, EpTypes::DataType &type);

/// Reads `count` elements of `type` that follow in `in` into `to`, as the
/// stub reads them (characters through the code-set conversion). The
/// caller has checked the count (readHeader).
void readElements(cdrStream &in, EpTypes::DataType type, void *to, CORBA::ULong count);

/// Where one data sequence of a reply belongs: room for `count` elements
/// of `type` at `at`.
struct Place {
    void *at;
    DataType type;
    std::uint64_t count;
};

/// Reads one EpTypes::DataSequence from `in`. When it holds `place.count`
/// elements of `place.type`, they go straight to `place.at` and the answer
/// is true. Otherwise the sequence is read as it came into `other` and the
/// answer is false. Either way the stream moves past the sequence. A length
/// longer than the rest of the reply throws CORBA::MARSHAL, as the stub
/// does, before any memory is planned for it.
bool read(cdrStream &in, const Place &place, EpTypes::DataSequence &other);

} // namespace qvl_dataSequence

#endif
