// A grid window read in chunks, from outside answers: the window (rows and
// columns from any first node, any step), the grid's order, the bulk size
// and both ways of counting lines choose the chunks; the data type asked
// for may or may not be the one the grid answers in; each chunk's answer is
// what the grid sent, right or off in its order, rows, columns, data type
// or length, read off the wire as the reply of a direct call is, sometimes
// cut short. The chunks must cover the window once, in order, in whole
// lines; a reply cut short must fail as the ORB's MARSHAL; an answer that
// does not fit must be refused with the library's system exception, and a
// read whose every answer fits must hold every value where the window puts
// it.
#include "FuzzAny.h"
#include "FuzzCheck.h"
#include "FuzzSamples.h"

#include "core/wire/DataArrayUtils.h"
#include "shapes/GridTransfer.h"

#include <qvl/qvl_Exception.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using qvl_grid::Axis;
using qvl_grid::Chunk;

Axis axis(FuzzedDataProvider &data)
{
    Axis result;
    result.first = data.ConsumeIntegralInRange<std::uint32_t>(0, 50);
    result.step = data.ConsumeIntegralInRange<std::uint32_t>(1, 6);
    result.last = result.first + result.step * data.ConsumeIntegralInRange<std::uint32_t>(0, 9) +
                  data.ConsumeIntegralInRange<std::uint32_t>(0, result.step - 1);
    return result;
}

// `count` samples of `type` from the input's bytes (zero when it runs
// out) into `sequence`; their bytes are appended to `image`.
void fill(EpTypes::DataSequence &sequence, int type, CORBA::ULong count, FuzzedDataProvider &data,
          std::vector<unsigned char> &image)
{
    std::vector<unsigned char> bytes(std::size_t(count) * sampleSize(type));
    const std::vector<unsigned char> given = data.ConsumeBytes<unsigned char>(bytes.size());
    if (!given.empty())
        std::memcpy(bytes.data(), given.data(), given.size());
    image.insert(image.end(), bytes.begin(), bytes.end());
    sequence = samplesOf(type, bytes);
}

// The chunks cover the window's lines once, in order, each a run of whole
// lines at the window's step, no more of them than the bulk size allows.
void checkChunks(const std::vector<Chunk> &chunks, const Axis &rows, const Axis &columns, bool rowsOuter,
                 std::uint64_t bulk, qvl_grid::Lines lines)
{
    const Axis &outer = rowsOuter ? rows : columns;
    const Axis &inner = rowsOuter ? columns : rows;
    const std::uint64_t lineLength = inner.count();
    std::uint64_t most = bulk / lineLength;
    if (lines == qvl_grid::Lines::OneMoreThanBulk)
        ++most;
    if (most < 1)
        most = 1;
    std::uint64_t line = 0;
    for (const Chunk &chunk : chunks) {
        const Axis &part = rowsOuter ? chunk.rows : chunk.columns;
        const Axis &whole = rowsOuter ? chunk.columns : chunk.rows;
        FUZZ_CHECK(whole.first == inner.first && whole.last == inner.last && whole.step == inner.step);
        FUZZ_CHECK(part.step == outer.step);
        FUZZ_CHECK(part.first == outer.first + line * outer.step);
        FUZZ_CHECK(part.last >= part.first && part.last <= outer.last);
        FUZZ_CHECK(part.count() <= most);
        FUZZ_CHECK(chunk.offset == line * lineLength);
        line += part.count();
    }
    FUZZ_CHECK(line == outer.count());
}

// `answer` on the wire, the first `keep` bytes of it (all of them when
// `keep` is larger), read as the reply for `chunk`; false when the ORB
// refuses what it read.
bool readAnswer(qvl_grid::ReadValues &read, const Chunk &chunk, const EpShape::Grid2dValues &answer, std::size_t keep)
{
    cdrMemoryStream whole;
    answer >>= whole;
    cdrMemoryStream wire;
    wire.put_octet_array(static_cast<const CORBA::Octet *>(whole.bufPtr()),
                         static_cast<CORBA::ULong>(std::min<std::size_t>(keep, whole.bufSize())));
    qvl_grid::Answer reply = read.expect(chunk);
    try {
        reply.read(wire);
    } catch (const CORBA::MARSHAL &) {
        FUZZ_CHECK(keep < whole.bufSize());
        return false;
    } catch (...) {
        FUZZ_CHECK(!"a reply's reader throws nothing but the ORB's MARSHAL");
    }
    FUZZ_CHECK(keep >= whole.bufSize());
    read.take(reply);
    return true;
}

} // namespace

// Replies of chars are read with the ORB's code sets.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    startOfflineOrb();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const Axis rows = axis(data);
    const Axis columns = axis(data);
    const bool rowsOuter = data.ConsumeBool();
    const EpShape::Grid2dDataOrder order = rowsOuter ? EpShape::ROW_COLUMN : EpShape::COLUMN_ROW;
    const std::uint64_t bulk = data.ConsumeIntegralInRange<std::uint64_t>(0, 150);
    const qvl_grid::Lines lines = data.ConsumeBool() ? qvl_grid::Lines::AtMostBulk : qvl_grid::Lines::OneMoreThanBulk;

    std::vector<Chunk> chunks;
    qvl_grid::ChunkWalk walk(rows, columns, rowsOuter, bulk, lines);
    for (Chunk chunk; walk.next(chunk);)
        chunks.push_back(chunk);
    checkChunks(chunks, rows, columns, rowsOuter, bulk, lines);

    // The data type asked for, and the one the grid answers in: the first
    // chunk's sets what the later ones must bring.
    const int askedType = data.ConsumeIntegralInRange<int>(0, 5);
    qvl_grid::ReadValues read(rows, columns, order, static_cast<EpTypes::DataType>(askedType));
    const int answerType = data.ConsumeBool() ? askedType : data.ConsumeIntegralInRange<int>(0, 5);
    int firstType = -1;
    std::vector<unsigned char> image; // the window's bytes as the answers carried them
    for (const Chunk &chunk : chunks) {
        const CORBA::ULong chunkRows = static_cast<CORBA::ULong>(chunk.rows.count());
        const CORBA::ULong chunkColumns = static_cast<CORBA::ULong>(chunk.columns.count());
        std::unique_ptr<EpShape::Grid2dValues> answer(new EpShape::Grid2dValues);
        answer->order = order;
        answer->numRows = chunkRows;
        answer->numColumns = chunkColumns;
        int type = firstType < 0 ? answerType : firstType;
        CORBA::ULong length = chunkRows * chunkColumns;
        bool fits = true;
        // What the grid got wrong in this answer, if anything.
        switch (data.ConsumeIntegralInRange<int>(0, 9)) {
        case 0:
            answer->order = rowsOuter ? EpShape::COLUMN_ROW : EpShape::ROW_COLUMN;
            fits = false;
            break;
        case 1:
            answer->numRows = data.ConsumeIntegral<CORBA::ULong>();
            fits = answer->numRows == chunkRows;
            break;
        case 2:
            answer->numColumns = data.ConsumeIntegral<CORBA::ULong>();
            fits = answer->numColumns == chunkColumns;
            break;
        case 3:
            type = data.ConsumeIntegralInRange<int>(0, 5);
            fits = firstType < 0 || type == firstType;
            break;
        case 4:
            length = data.ConsumeIntegralInRange<CORBA::ULong>(0, 2 * length + 2);
            fits = length == chunkRows * chunkColumns;
            break;
        default:
            break;
        }
        const std::size_t before = image.size();
        fill(answer->data, type, length, data, image);
        answer->nullValue.floatValue(data.ConsumeFloatingPoint<float>());
        // Mostly whole; sometimes cut short anywhere.
        const std::size_t keep =
            data.ConsumeIntegralInRange<int>(0, 7) == 0 ? data.ConsumeIntegral<std::uint16_t>() : SIZE_MAX;
        try {
            if (!readAnswer(read, chunk, *answer, keep))
                return 0;
            FUZZ_CHECK(fits);
        } catch (const qvl_SystemException &) {
            FUZZ_CHECK(!fits);
            return 0;
        } catch (...) {
            FUZZ_CHECK(!"only the library's system exception may refuse an answer");
        }
        FUZZ_CHECK(image.size() - before == std::size_t(chunkRows) * chunkColumns * sampleSize(type));
        firstType = type;
    }

    const qvl_Grid2dValues values = read.values();
    const std::uint64_t nodes = rows.count() * columns.count();
    FUZZ_CHECK(image.size() == nodes * sampleSize(firstType));
    FUZZ_CHECK(values.values.dataType() == static_cast<DataType>(firstType));
    FUZZ_CHECK(values.values.numAxis1() == rows.count() && values.values.numAxis2() == columns.count());
    FUZZ_CHECK(std::memcmp(values.values.rawStorage(), image.data(), image.size()) == 0);
    return 0;
}
