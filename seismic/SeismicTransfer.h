// What the sample accessors' transfers share: the bounded request size and
// the checked sizes of chunks, the check of every reply before its samples
// are used, samples lent to a request without a copy, and Z values
// converted between units.
#ifndef QVL_SEISMIC_SEISMICTRANSFER_H
#define QVL_SEISMIC_SEISMICTRANSFER_H

#include <qvl/cppUtil/AbstractDataArray.h>
#include <qvl/cppUtil/DataArray1d.h>
#include <qvl/cppUtil/DataArray2d.h>
#include <qvl/cppUtil/DataArrayMemoryBuffer.h>
#include <qvl/cppUtil/DataType.h>
#include <qvl/qvl_NumericRange.h>
#include <qvl/qvl_Unit.h>
#include <qvl/qvl_UnitFactors.h>

#include <EpTypes.hh>
#include <EpiSeismic.hh>

#include <cstdint>

namespace qvl_seismic {

// ---- Sizes ----

/// The bytes of samples one request may carry: the bulk request size (in
/// four-byte words) as it is now. A transfer asks once, when it starts.
std::uint64_t requestBytes();

/// The element size of `type`. A type outside the six sample types throws
/// qvl_UserException: nothing can be sized in it.
unsigned int elementSize(DataType type);

/// a × b; a product beyond 64 bits throws qvl_UserException (no request
/// can carry it).
std::uint64_t product(std::uint64_t a, std::uint64_t b);

/// `count` samples as one data array holds them: more than 4294967295
/// throws qvl_UserException.
unsigned int arrayCount(std::uint64_t count);

/// Rows of `rowBytes` each that one request carries: requestBytes /
/// rowBytes, at least one (a row is never split). A row of no bytes throws
/// qvl_UserException: there is nothing to size a chunk by.
std::uint64_t rowsPerRequest(std::uint64_t requestBytes, std::uint64_t rowBytes);

/// Calls chunk(first, count) for the runs of `perChunk` rows (the last one
/// shorter) that cover rows 0 to `total` − 1 in order; `perChunk` ≥ 1.
template <class Chunk>
void forEachRun(std::uint64_t total, std::uint64_t perChunk, Chunk chunk)
{
    for (std::uint64_t first = 0; first < total; first += perChunk)
        chunk(first, total - first < perChunk ? total - first : perChunk);
}

// ---- Replies ----

/// The check of a reply before a sample of it is copied or viewed: it must
/// hold `count` elements, and of type `type` unless `type` is anyType.
/// Otherwise throws qvl_SystemException naming what came and what was
/// asked. Only the sequence is read.
constexpr int anyType = -1;
void checkReply(const EpTypes::DataSequence &reply, int type, std::uint64_t count);

/// What checkReply throws for a reply of `length` samples of `came` (or of
/// no known type, anyType) where `count` of `type` were asked for.
[[noreturn]] void refuseReply(int came, std::uint64_t length, int type, std::uint64_t count);

/// What a reply of one sequence per line throws when it brings `came`
/// lines where `lines` were asked for.
[[noreturn]] void refuseLineCount(std::uint64_t came, std::uint64_t lines);

/// checkReply of line `line` of a reply of one sequence per line, its
/// failure named by the line.
void checkLine(std::uint64_t line, const EpTypes::DataSequence &reply, DataType type, std::uint64_t samples);

/// The number of samples `reply` holds; a union of no sample type throws
/// qvl_SystemException.
std::uint64_t replyLength(const EpTypes::DataSequence &reply);

/// The elements of `reply` (of any sample type) copied to `to`, `count` of
/// them, which the reply was checked to hold.
void copyElements(void *to, const EpTypes::DataSequence &reply, std::uint64_t count);

/// A new result holding the samples of `reply` in its own type and
/// length (kept memory, foundation/ResultBuffer.h); a union of no sample
/// type throws qvl_SystemException.
qvl_cppUtil::DataArray1d samplesAsTheyCame(const EpTypes::DataSequence &reply);

/// A new result of `count` samples of `type` in kept memory.
qvl_cppUtil::DataArray1d newSamples(unsigned int count, DataType type);

// ---- Requests ----

/// The first `count` samples of `array` for reading, in storage order. The
/// array's buffer must hold them (another array sharing it with
/// copy-on-write off may have shrunk it): qvl_UserException otherwise.
const unsigned char *storedSamples(const qvl_cppUtil::AbstractDataArray &array, std::uint64_t count);

/// `count` samples of `type` at `samples` as the member of `sequence`,
/// lent: the sequence neither copies nor frees them, and must not outlive
/// them. A count beyond one sequence throws qvl_UserException.
void lend(EpTypes::DataSequence &sequence, DataType type, const void *samples, std::uint64_t count);

/// Rows of `columns` samples of `type` from `samples` (row after row), one
/// lent sequence per row.
void lendRows(EpTypes::DataSequenceSeq &sequences, DataType type, const unsigned char *samples, std::uint64_t rows,
              std::uint64_t columns);

/// The rows of a 2-D array as a write sends them: row after row (the
/// array's own samples in storage order 0, else a reordered copy; the
/// caller's array never changes), sized by the array's own data type, so
/// many rows a request. Checked before any request: a data type of no
/// size, rows without samples, a buffer shrunk below the axes.
class RowsToSend {
public:
    RowsToSend(const qvl_cppUtil::DataArray2d &array, std::uint64_t requestBytes);

    DataType type() const { return type_; }
    std::uint64_t rows() const { return rows_; }
    std::uint64_t columns() const { return columns_; }
    std::uint64_t perRequest() const { return perRequest_; }
    /// `count` rows from row `first` on, lent to one sequence.
    void lend(EpTypes::DataSequence &sequence, std::uint64_t first, std::uint64_t count) const;
    /// The same, one lent sequence per row.
    void lendEach(EpTypes::DataSequenceSeq &sequences, std::uint64_t first, std::uint64_t count) const;

private:
    qvl_cppUtil::DataArray2d ordered_;
    DataType type_;
    std::uint64_t rows_, columns_, rowBytes_, perRequest_;
    const unsigned char *stored_;
};

/// `count` unsigned longs taken from the array by `at(i)`.
template <class At>
DosTypes::ULongSeq unsignedLongs(std::uint64_t count, At at)
{
    DosTypes::ULongSeq result(static_cast<CORBA::ULong>(count));
    result.length(static_cast<CORBA::ULong>(count));
    for (CORBA::ULong i = 0; i < result.length(); ++i)
        result[i] = at(i);
    return result;
}

// ---- Samples rearranged ----

/// `rows` × `columns` samples of `size` bytes to `to`, row after row, from
/// `from`, where they lie column after column (rows and columns swapped).
void transposeInto(void *to, const void *from, std::uint64_t rows, std::uint64_t columns, unsigned int size);

// ---- Z values ----

/// The index of the sample at `z` in a range starting at `start` with
/// steps of `increment`: (z − start) / increment rounded to float, plus
/// 0.4999999999, truncated toward zero. A step of 0 throws
/// qvl_SystemException, an index beyond int qvl_UserException.
int sampleIndex(float z, float start, float increment);

/// The samples of a trace from `from` to `to` (indices), both included: a
/// window of none throws qvl_UserException.
std::uint32_t samplesBetween(int from, int to);

/// What the trace transfers send and size by: the dataset's Z range in the
/// accessor's unit with the window's ends (the request's ZRange), and the
/// range's start and step in that unit.
struct ZWindow {
    EpiSeismic::ZRange range;
    float start;
    float increment;

    /// The samples of the window from `zRange`'s start to its end.
    std::uint32_t samples(const qvl_NumericRange &zRange) const;
};

/// Asks `dataset` for its Z range in `unitsZ` (one request): the request's
/// ZRange, its ends those of `zRange`.
EpiSeismic::ZRange zRangeOf(EpiSeismic::SeismicDataset_ptr dataset, const qvl_Unit &unitsZ,
                            const qvl_NumericRange &zRange);

/// The same and the sample rate (two requests); the rate, in the dataset's
/// own unit `datasetUnits`, is converted by the units' scale.
ZWindow zWindowOf(EpiSeismic::SeismicDataset_ptr dataset, const qvl_Unit &unitsZ, const qvl_Unit &datasetUnits,
                  const qvl_NumericRange &zRange);

/// Z values from one unit into another, the factors looked up once: one
/// array transform, however many values.
class ZConversion {
public:
    /// Values unchanged.
    ZConversion() : same_(true) {}
    /// Into `to` from `from`; no lookup for units of one acronym. Throws as
    /// qvl_Unit::transformToFactors.
    ZConversion(const qvl_Unit &to, const qvl_Unit &from);
    double operator()(double z) const { return same_ ? z : qvl_Unit::transform(z, factors_); }

private:
    bool same_;
    qvl_UnitFactors factors_;
};

} // namespace qvl_seismic

#endif
