// A grid window read in chunks, from outside answers: the window (rows and
// columns from any first node, any step), the grid's order, the bulk size
// and both ways of counting lines choose the chunks; each chunk's answer is
// what the grid sent, right or off in its order, rows, columns, data type
// or length. The chunks must cover the window once, in order, in whole
// lines; an answer that does not fit must be refused with the library's
// system exception before any of its values lands, and a read whose every
// answer fits must hold every value where the window puts it.
#include "FuzzCheck.h"
#include "FuzzSamples.h"

#include "core/wire/DataArrayUtils.h"
#include "shapes/GridTransfer.h"

#include <qvl/qvl_Exception.h>

#include <fuzzer/FuzzedDataProvider.h>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const Axis rows = axis(data);
    const Axis columns = axis(data);
    const bool rowsOuter = data.ConsumeBool();
    const EpShape::Grid2dDataOrder order = rowsOuter ? EpShape::ROW_COLUMN : EpShape::COLUMN_ROW;
    const std::uint64_t bulk = data.ConsumeIntegralInRange<std::uint64_t>(0, 150);
    const qvl_grid::Lines lines = data.ConsumeBool() ? qvl_grid::Lines::AtMostBulk : qvl_grid::Lines::OneMoreThanBulk;

    const std::vector<Chunk> chunks = qvl_grid::chunks(rows, columns, rowsOuter, bulk, lines);
    checkChunks(chunks, rows, columns, rowsOuter, bulk, lines);

    qvl_grid::ReadValues read(rows, columns, order);
    // The data type the grid answers in; the first chunk's sets what the
    // later ones must bring.
    const int answerType = data.ConsumeIntegralInRange<int>(0, 5);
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
        try {
            read.place(chunk, answer.release());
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
